// The working state of one nucleon-nucleon elastic collision attempt,
// shared by its steps and by the potential matching of the two outgoing
// nucleons. Energies in GeV, momenta in GeV/c.
#pragma once

#include "cascade/vec3.h"

namespace zqora::incoll {

struct NnPair {
  // The nucleons: codes, kind indices (1 proton, 2 neutron) and masses.
  int kproj = 0, ktarg = 0, kindp = 0, kindt = 0;
  bool same = false;
  double m1 = 0, m2 = 0;
  // Pair four-momentum, boost and invariant mass.
  V3 pres;
  double eres = 0, ptres = 0, umo = 0, umosm2 = 0;
  V3 eta;
  double gamcm = 1, etacm = 0;
  // Centre-of-mass state: before (pcms0) and after scattering.
  double ecmspr = 0, ecmsnu = 0;
  V3 pcms, pcms0, dir;  // dir: the scattered direction
  double costhe = 1, sinthe = 0, omcost = 0, cosphi = 1, sinphi = 0;
  // Laboratory energies of the first and second outgoing nucleon and the
  // boost factors of their momenta.
  double e1 = 0, e2 = 0, phelpp = 1, phelpt = 1;
  // Potentials: totals, nuclear parts, Coulomb at start and end points.
  double vprwll = 0, vtrwll = 0, vprncl = 0, vtrncl = 0;
  double vcprji = 0, vctrgi = 0, vcprjo = 0, vctrgo = 0;
  double bndnuc = 0, bnenrt = 0;  // binding terms of the first and second
  // End bins and their local Fermi energies.
  int isfprj = 0, isftrg = 0;
  double ekfprj = 0, ekftrg = 0;
  // Energies relative to the Fermi level, now and at the start.
  double efabpr = 0, efabtr = 0, efabpi = 0, efabti = 0;
  double ekfexj = 0;
  // Matching options.
  int nitedv = 0, kitedv = 0, mitedv = 0;
  bool lpauli = false;
};

// Potential of a nucleon of kind `kind` at energy efab relative to the
// Fermi level, at bin `bin` with local Fermi energy ekf (0 on a single
// nucleon, which has no tables).
double nn_well(int kind, double efab, double ekf, int bin);
// Coulomb value of bin `bin` (0 on a single nucleon).
double nn_coulomb(int bin);
// The direction (sin t cos f, sin t sin f, cos t) about the direction of v,
// turned into the frame of that direction.
V3 rotate_about(V3 v, double sinth, double costh, double cosphi, double sinphi);

// The matching of the two outgoing energies to the end-point potentials.
void match_energy_dependent(NnPair& s);
void match_iterative(NnPair& s);
void match_plain(NnPair& s);

}  // namespace zqora::incoll
