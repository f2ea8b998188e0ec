// Hadron-nucleus and nucleus-nucleus cross sections: the inelastic and
// elastic cross sections of any hadron or ion in a material (summed over its
// natural isotopes) and on one nucleus, the per-nucleus dispatcher, the
// pion, kaon and antinucleon tables, the low-energy nucleon-nucleus
// reaction cross sections, the nucleon-nucleus total and elastic cross
// sections, the general elastic parametrisation and the nucleus-nucleus
// reaction cross sections.
//
// Kinetic energies in GeV, momenta in GeV/c, cross sections in mb,
// densities in g/cm3, interaction lengths in g/cm2 (1e30: never). A target
// is given by its charge and mass number (doubles unless stated).
#pragma once

namespace zqora {

// --- Materials and single nuclei -------------------------------------------
// Mean inelastic cross section per target atom of material mmat and the
// inelastic interaction length rho / Sigma; the same on one nucleus at
// unit density.
void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl);
void siginh(int it, double zzz, double aaa, double ekin, double poo, double& sine, double& ainl);
// The elastic counterparts.
void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl);
void sigel(int kproj, double zzz, double aaa, double ekin, double poo, double& sel, double& zl);

// Inelastic cross section of one hadron on one nucleus or free nucleon
// (aah <= 1.2: a proton when zzh > 0, else a neutron).
void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl);
// Its projectile family of code it (-6..64): 1 proton-like, 2 neutron-like,
// 3 pi+ and pi0, 4 pi-, 5 K-, 6 K+, 7 antiproton-like, 8 antineutron-like,
// 9 anti-K0, 10 neutral kaons; 0 none, -1 light ions, -2 the heavy ion.
int nizlnw_family(int it);

// --- Tabulated families: total, inelastic, elastic ------------------------------
double spitnw(int ip, double eke, double pla, double z, double a);
double spiinw(int ip, double eke, double pla, double z, double a);
double spienw(int ip, double eke, double pla, double z, double a);
double spiatt(int ip, double eke, double pla, double z, double a);
double spiain(int ip, double eke, double pla, double z, double a);
double spiael(int ip, double eke, double pla, double z, double a);
double sknatt(int ip, double eke, double pla, double z, double a);
double sknain(int ip, double eke, double pla, double z, double a);
double sknael(int ip, double eke, double pla, double z, double a);
double sancat(int ip, double eke, double pla, double z, double a);
double sancai(int ip, double eke, double pla, double z, double a);
double sancae(int ip, double eke, double pla, double z, double a);
// Test-only: forget the kaon tables so that the next call builds them again.
void reset_kaon_nucleus_tables();

// --- Nucleon-nucleus reaction cross sections at low energy ------------------------
double xsepro(double e, double pla, double ztar, double atar);
double xseneu(double e, double pla, double ztar, double atar);
double sipash(double eke, double atar, int iztar);
double sinash(double eke, double atar, int iztar);
// Factor turning sigcmp, computed for charge ichcmp, into the value for
// particle ip on (iz, atar) at ekin.
double xcoucr(int ip, int ichcmp, int iz, double atar, double ekin, double sigcmp);
// Proton-nucleus inelastic systematics at e MeV.
double sitsao(double e, int iz, double a);
// The fitted low-energy nucleon shapes of element iz (clamped to 1..100) at
// x (units of 100 MeV), mb; the proton's with the threshold zeff (x units).
double neutron_shape(int iz, double x);
double proton_shape(int iz, double x, double zeff);


// --- Nucleon-nucleus total and elastic ---------------------------------------------
double sneunc(double eke, double pla, double atar, int iztar);
double senenc(double eke, double pla, double atar, int iztar);
double spronc(double eke, double pla, double atar, int iztar);
double seprnc(double eke, double pla, double atar, int iztar);
double stnash(double eke, double atar, int iztar);

// --- General elastic parametrisation -------------------------------------------------
void sigelh(int it, double zz, double aa, double ekin, double poo, double& sel, double& zl);
// The elastic family of code it (1..10), 0 for none.
int sigelh_family(int it);
// Its high-momentum model at q: the elastic-to-inelastic ratio at the
// effective hadron-proton cross section times nizl.
double sigelh_high(int it, double aa, double q);

// --- Nucleus-nucleus ----------------------------------------------------------------
// Reaction cross section sine of (jzproj, japroj) on (jztarg, jatarg) at the
// projectile's kinetic energy ekproj; a mass of 5e-16 or less is replaced by
// its default and written back.
void sigiaa(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg, double ekproj,
            double& sine);
double aalexs(int jzproj, int japroj, double amproj, int jztarg, int jatarg, double amtarg, double ekproj);
double dpmxs(int itt, int ipp, double ecm);
double rdaaxs(int iamass);

}  // namespace zqora
