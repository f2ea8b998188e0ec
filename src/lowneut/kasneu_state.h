// The state of the multigroup transport of one neutron (kasneu), shared
// by its flights and steps (kasneu.cpp) and the scoring and stacking after
// each collision (kasneu_after.cpp).
#pragma once

#include "lowneut/lowneut.h"
#include "records/array.h"
#include "records/genstk.h"

namespace zqora {

constexpr int kMaxCompoundElements = 90;  // elements of a compound treated one by one

struct NeutronFlight {
  // The arguments of the call, updated as the neutron goes.
  double ekin = 0, pla = 0, wate = 0;
  double txx = 0, tyy = 0, tzz = 1;
  double xx = 0, yy = 0, zz = 0;
  int llo = 0, mmreg = 0;
  bool ldcynt = false;
  int ierr = 0;

  int ig = 0;           // group (<= 0: to be found from the energy)
  double eklwnt = 0;    // energy of the transport and the collision
  int mreg = 0, mmat = 0, newreg = 0;
  int phase = 1;        // 1 prompt, 2 radioactive decay
  double sfrhio = 1, sfrhot = 1;
  bool lcnene = false;  // an exact energy other than the group's
  double vspeed = 0;    // cm/s
  int igxsec = 0;       // group of the cached cross sections (0: none)
  Array<double, 0, kMaxCompoundElements> sigtot, sigabs, pnab;
  Array<bool, 0, kMaxCompoundElements> lcnmat;
  double wratio = 1, spfact = 1e30;
  double xmfp = 0, ustep = 0, ustep0 = 0, sigmcd = 0;
  int ihsint = -1;
  int idisc = 0, nsurf = 0;
  int nrgbef = 0, nrgaft = 0;
  // Counts of the caps on runaway loops.
  long long steps = 0;
  int zero_steps = 0;

  // The collision in hand.
  int jmat = 0, jmed = 0;
  double w0 = 0;        // weight before the collision
  bool lrsncs = false, lexplc = false;
  double wfiss = 0, wrsnc = 0;
  LowCollision col;
};

// The weight floor at the start of a flight: a weight below 5e-16 survives
// a Russian roulette with probability wate / 2.5e-15 and then weighs
// 2.5e-15; false (wate = 0) when it is killed.
bool survives_weight_floor(double& wate);

// Splitting above the low-energy weight window (upper limit n.spfact):
// halves of the weight put on the main stack while the copy stays above 50
// times the limit, three at most; nothing when the stack is nearly full
// (above 69,897 entries in the relaxed window, 69,900 otherwise).
void window_split(NeutronFlight& n, bool relaxed);

// The groups of the secondaries of the collision, one slot per GENSTK entry.
int* neutron_secondary_groups();

// Energy left where the neutron is (the momentum per unit weight in
// dptrck of TRACKR): the deposit estimators with caller code icall, the
// user's end dump of kind idraw, and the momentum of the given weight.
void score_deposit(const NeutronFlight& n, double energy, double weight, int icall, int idraw);

// After a collision: damage energy, counters, user dump, star, residual,
// charge and heavy-recoil scoring, the local deposit, the collision
// estimator and the secondaries onto the main stack. False when the
// neutron does not go on (absorbed, or the stack is full: ierr = 4).
bool kasneu_after_collision(NeutronFlight& n);

}  // namespace zqora
