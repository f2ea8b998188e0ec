// Operations of the transport driver on the secondaries of an interaction
// and on nuclei: multiplicity biasing of GENSTK, the full codes of heavy
// ions and fragments, the radioactive residuals pushed on the main stack,
// and light ions split into nucleons.
#pragma once

namespace zqora {

// Russian roulette on the secondaries np0+1..npsecn of GENSTK with the
// multiplicity factor redctn (< 1), raised to at least 1/(count - 1) and
// written back; a killed secondary keeps its weight negated.
void rrinis(double& redctn, int npsecn);
// Splitting of the secondaries np0+1..npsecn into copies for the factor
// redctn (> 1); npsecn returns the new count of GENSTK.
void spinis(double redctn, int& npsecn);
// The full code of the current heavy ion (code -2), recorded as fragment
// kind 30 of FHEAVY.
void sthvio(int& ionid);
// The fragments of FHEAVY appended to GENSTK (last one first); FHEAVY is
// emptied and npsecn returns the new count of GENSTK. ltrnly is not used.
void hv2stk(int& npsecn, bool ltrnly);
// The radioactive nuclei waiting on RDPSTK pushed on the main stack (dropped
// when radioactive decay is not followed in the run).
void gtrdpr();
// Ion splitting: the ion (code ij) is replaced on the main stack by its
// protons and neutrons at its energy per nucleon, and its weight wee set to
// 0. mreg != newreg: at a boundary crossing; mreg < 0: away from a boundary
// with a valid safety distance.
void doiosp(int ij, double ekin, int mreg, int newreg, double xx, double yy, double zz, double& wee);
// Energy per nucleon (GeV) at which a deuteron of kinetic energy ekin
// breaks up in material mmat, 0 when it stops first.
double rndied(int kproj, double ekin, int mmat);

}  // namespace zqora
