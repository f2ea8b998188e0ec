// Operations the hadron transport driver calls for cross sections, step
// limits, boundary biasing, interactions and decays. The definitions live in
// the transport area; those standing in for physics not yet available say
// so on the main output at their first call.
#pragma once

#include "decay/decay.h"  // dcayev, the decay in flight or at rest
#include "records/array.h"
#include "xsection/emd.h"

namespace zqora {

// Total macroscopic cross section for stepping (1/cm at nominal density).
double sgttot(int ij, double pla, double eke, double elke, int mmat, double sfrhio, double sfrhot,
              bool large0, bool lenold);

// Partial macroscopic cross sections at the particle's energy (1/cm).
double sgtinl(int ij, double eke, double elke, int mmat, bool lenold);
double sgtels(int ij, double eke, double elke, int mmat, bool lenold);
double sgtbre(int ij, double eke, double elke, int mmat, bool lenold);
double sgtpai(int ij, double eke, double elke, int mmat, bool lenold);

// Hadronic cross sections: mean microscopic cross section (mb) and
// interaction length (g/cm2, 1e30 for none); tabulation at set-up.
void siginm(int ij, int mmat, double ekin, double poo, double& sine, double& ainl);
void sigelm(int ij, int mmat, double ekin, double poo, double& si, double& aeln);
void sigtab();
// Energy per nucleon of node ie (from 1) of the grid of those tables (GeV).
double sigtab_node_energy(int ie);
// Electromagnetic-dissociation cross section: xsection/emd.h.
// Delta-ray production cross section above the material's threshold (1/cm).
double deltas(int ij, double eke, double pla, int imat);
// Explicit pair production (heapai) is declared in dedx/dedxtab.h.

// Step-length optimisation.
double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0,
              double tstep, double sfrhot, double& tmxs, double& tmxsef, double& tmxssn, double& sigmlr,
              double& rhalf, bool& lrhalf);
// A lower bound (0 where none is formed) of the step limit of the nuclear
// size, betam2 arg^2 / (bn efblcc f) with arg = 2 em betam sqrt(efblcc)
// asin(an) / dn and bn = max(4.5, 2 ln arg), without the arcsine and the
// logarithm; stepop leaves the limit out where the bound already puts it
// clearly above the others.
double nuclear_size_lower_bound(double em, double betam, double betam2, double efblcc, double an, double dn,
                                double f);
double omegah(int ipartj, double zeffct, double ekin, double pla, double ttstep, double dpdx0,
              int medium, double rhof);

// Importance biasing at a region boundary and the push of its copies.
void dohimb(int ij, double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx,
            double tyy, double tzz, double& wee);
void zqnwst(int ispltt, int irclon, int ltclon, bool lrsign, double ekin, double dhnear, double xxx,
            double yyy, double zzz);

// Inelastic interaction: the products go to GENSTK.
void eventx(int ij, double poo, double eke, double txi, double tyi, double tzi, double txipol,
            double tyipol, double tzipol, double we, int imat, double& biaine);


// Target element of a compound for a particle at rest: cumulative weights
// over the components in slot order and their total.
void stcppr(int ij, int mmat, double& sgitot, Array<double, 1, 90>& cumsgi);
// Free-decay and capture rates (1/s) of a stopped negative muon in an
// element, with the A and Z of the capturing nucleus.
void mumrat(int mmat, int& iacap, int& izcap, double& ratdec, double& ratcap);

// Photonuclear interactions of photons. pphcho: the macroscopic
// photonuclear cross section (1/cm) of material mmat at ekin GeV, summed
// over its isotopes; with lpphch it also chooses the target (ibtar, ichtar
// of RESNUC, icriso(1) of NCSFTA). pphemf: the same for the shower, with
// the photon interaction-biasing factor |biasin(7)| and whether the
// material is biased.
void pphcho(double ekin, int mmat, double& pphnsg, bool lpphch);
void pphemf(double ekin, int mmat, double& pphnsg, bool lpphch, double& biaemf, bool& libemf);

// A shower photon of ekin GeV (direction, polarisation, position, region,
// lattice cell, weight, safety distance, age, generation, user flag, the
// 11 user reals and integers, navigation-history slot, photonuclear cross
// section sgphnc) handed to the main stack for a forced photonuclear
// interaction; lpsurv true when it also goes on in the shower, whose
// weight wee a biased hand-over lowers.
void pphnev(double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol, double tzzpol, double xx,
            double yy, double zz, int mreg, int mmlatt, double& wee, double dunear, double agehlp, int llo,
            int llouhl, const double* spauhl, const int* ispuhl, int& ihsptr, double sgphnc, bool& lpsurv);

// Muon pair made by a shower photon of engamm GeV, arguments as for
// pphnev: the muons, sampled from the table of PHMPCM on the target of
// RESNUC, go on the main stack; the target's recoil momentum is left in
// pxres, pyres, pzres of RESNUC in the shower unit.
void pmupev(double engamm, double txx, double tyy, double tzz, double txxpol, double tyypol, double tzzpol,
            double xx, double yy, double zz, int mreg, int mmlatt, double& wee, double dunear, double agehlp,
            int llo, int llouhl, const double* spauhl, const int* ispuhl, int& ihsptr, double sgphnc,
            bool& lpsurv);
}  // namespace zqora
