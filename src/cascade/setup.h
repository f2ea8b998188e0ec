// The nuclear model set-up of the run: the isotope list (setitb, declared
// with the other set-up routines in run/setup_services.h), the per-isotope
// model wstoap that computes and stores each isotope's block, the radial
// zones of the level radii, and the pion optical potential.
#pragma once

#include "records/array.h"
#include "records/nuclev.h"

namespace zqora {

// The slot of the stored tables of the nucleus (a, z), the tables computed
// and stored now when the run's isotope list did not hold it (a target
// that only the cascade reaches).
int isotope_tables(int a, int z);

// Whether a region has material imat (or a compound with it), or it is a
// projectile material.
bool material_in_use(int imat);
// Whether the run's own settings prove that no particle of the run can
// reach the intranuclear cascade (cascade/reach.cpp); the run's isotopes
// then go without tables until a target is met all the same.
bool cascade_out_of_reach();
// Whether they prove that the cascade cannot meet a nucleus of atomic
// number z; such isotopes go without tables in the same way.
bool element_out_of_reach(int z);

// The arguments of setrmx. Tables are taken as the caller lays them out:
// radsft and rhisfj from entry 0 (radsft[ir] the outer edge of bin ir,
// rhisfj[ir] the nucleons inside it), the level tables from level 1
// (rlvsft[il - 1] the radius of level il).
struct SetrmxArgs {
  int nlvlnz = 0;        // levels of the kind, 1..MXNCLV
  int mrsfbn = 0;        // radial bins in use, 1..100
  double weilev = 0;     // nucleons of each level below the last
  double weilst = 0;     // nucleons of the last level
  const double* radsft = nullptr;
  double* rlvsft = nullptr;        // rewritten with the adjusted radii
  double* rexsft = nullptr;        // passed through
  double* eexsft = nullptr;        // passed through
  const double* rhisfj = nullptr;
  int lout = 0;          // test print unit; none when not positive
  double rmslvl = 0;     // passed through
  bool lexrlv = false;   // passed through
};
void setrmx(const SetrmxArgs& a);

// Compute and store the tables of the isotopes (iaiso[i], iziso[i]) in the
// slots iiiso[i], i = 0..niso-1 (Fortran's 1..niso).
void wstoap(int niso, const int* iaiso, const int* iziso, const int* iiiso, bool lrmsch, bool lrdhlp, bool ltrasp,
            int lout);

// The potential energy (GeV, Coulomb included) of the pion of entry jsp
// (3 pi+, 4 pi-, 5 pi0) of kinetic energy ekefre at a point of the local
// proton and neutron densities, unit-charge Coulomb potential and
// Laplacians of the nucleon density and of its square.
double vpopio(int jsp, double ekefre, double rhplcl, double rhnlcl, double vcolcl, double rlploc, double rlsloc);
// The isospin-weighted densities of the pion of entry jsp and charge q
// on rp protons and rn neutrons per fm^3: those forming a Delta with a
// proton and with a neutron, the density of the p-wave term and its
// two-nucleon square, and (rn - rp)/(rp + rn).
struct PionDensities {
  double brhhlp, brhhln, rhopwv, rhspwv, deltrh;
};
PionDensities pion_densities(int jsp, int q, double rp, double rn);
// The medium widths of the Delta at the pion's reduced momentum k (fm^-1)
// and x = kinetic energy over mass in the nucleus, with the squared
// density rhorel relative to the reference density: the quasi-elastic and
// total reduced widths, the second width term and the two density powers.
struct PionMediumWidths {
  double gam1qe, gam1ss, caim2, betim1, betim2;
};
PionMediumWidths pion_medium_widths(double k, double x, double rhorel);
// The fit of the energy-dependent parameters of vpopio.
double cfiti(double en, const double par[4], double placm, double paulfa);
// The radial tables of the pion NUCGE3 kprin in the current table set.
void piovpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double* vposft,
            const double* rhosft, const double* radsft, const double* rlpsft, const Array<double, 1, 2>& sgrhfl);

}  // namespace zqora
