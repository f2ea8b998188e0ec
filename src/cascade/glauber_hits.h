// The target hits of an inelastic collision on several nucleons of a
// Glauber configuration: the incoming state of every hit nucleon (its
// Coulomb energy, well and nuclear potential, the production point of its
// products and the hit list for the event generator), the hit whose
// elementary collision made a product, the rest frame of each hit, the
// even share of a Coulomb difference and the collision record with all
// struck nucleons. Energies in GeV, lengths in fm.
#pragma once

#include "cascade/glauber.h"
#include "records/array.h"

namespace zqora {

// Per target hit it = 1..n (n <= MXGLCL).
struct GlauberHits {
  int n = 0;
  Array<int, 1, MXGLCL> itfrmi{};  // nucleon kind: 1 proton, 2 neutron
  Array<double, 1, MXGLCL> vctrgi{}, vtrwll{}, vtrncl{};  // Coulomb energy, well, nuclear potential
  Array<double, 1, MXGLCL> vtrwl0{}, vtrnc0{};            // their copies for resampling
  Array<double, 1, MXGLCL> ximprd{}, yimprd{}, zimprd{}, rimprd{};  // production point
  Array<int, 1, MXGLCL> isfprd{};                                    // its radial bin
  Array2<double, 1, 2, 1, MXGLCL> rhoprd{};                          // its proton, neutron density
  // Rest frame of the hit nucleon (gamma, p/m and its length) and the
  // direction of the projectile's share of the collision in that frame.
  Array<double, 1, MXGLCL> gamtrg{}, etxtrg{}, etytrg{}, etztrg{}, etatrg{};
  Array<double, 1, MXGLCL> cxprtr{}, cyprtr{}, czprtr{};
};

// What the hits add to the incoming state of the collision.
struct HitSums {
  double couinc = 0;  // Coulomb energy (with lsaloc)
  double potinc = 0;  // potential
  double bndinc = 0;  // binding energy
  int iccu = 0, ibbu = 0;
};

// Every hit of the current nucleus: kind, Coulomb energy, well and
// nuclear potential, production point (lrhfl: moved by half the offset
// (xptdff, yptdff, zptdff) of the projectile from hit 1, pulled in to the
// last potential bin, its bin found downward; abort routine "1200" when
// none), the CHNGLB target entry; the hits' sums added to s.
void glauber_hits_incoming(GlauberHits& h, bool lsaloc, bool lrhfl, double xptdff, double yptdff, double zptdff,
                           HitSums& s, const char* routine);

// The hit (1..nhttrg) of whose elementary collision NUCPAR entry i is a
// product; abort "STOP:2400" as routine when none is.
int glauber_product_hit(int i, const char* routine);

// The rest frame of hit it and the projectile's share of its collision
// seen in it.
void glauber_hit_frame(GlauberHits& h, int it);

// The Coulomb difference dcou (couout - couinc) that no charged product can
// carry, shared equally among the projectile (vprncl) and every hit.
void glauber_share_coulomb(GlauberHits& h, double dcou, double& vprncl);

}  // namespace zqora
