// The table look-ups of the placement block: values of the current
// nucleus's radial tables at a bin, 0 on a single free nucleon (which has
// no tables) or outside the bins.
#pragma once

#include "cascade/medium.h"
#include "cascade/placement.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucpot.h"

namespace zqora {

inline bool block_single() { return NUCFLG.lpnncl[CURRPT.iptcur]; }
inline bool block_in_potential(int bin) {
  return !block_single() && bin >= 1 && bin <= NCSFTA.mvsfbn[CURRPT.iptcur];
}
inline bool block_in_density(int bin) { return !block_single() && bin >= 1 && bin <= NCSFTA.mrsfbn[CURRPT.iptcur]; }
// Coulomb potential of a unit positive charge at bin.
inline double block_coulomb(int bin) {
  return !block_single() && bin >= 1 && bin <= NCSFTA.mcsfbn[CURRPT.iptcur] ? vcoutb(bin) : 0.0;
}
inline double block_ratio(int bin, int kind) { return block_in_potential(bin) ? rtmdtb(bin, kind) : 0.0; }
inline double block_nucleon_well(int kind, double efab, double ekf, int bin, double vcoul, double rtm) {
  return block_in_potential(bin) ? vponuc(kind, efab, ekf, vcoul, rtm) : 0.0;
}
// Effective density of nucleon kind k (1 protons, 2 neutrons) at bin.
inline double block_density(int bin, int k) { return block_in_density(bin) ? NUCPOT.rhoeff(bin, k) : 0.0; }

// Flavour count of code kp: its strange, charmed and bottom valence quarks
// +1 each, their antiquarks -1.
int flavour_count(int kp);

}  // namespace zqora

namespace zqora {

// The resonance data of the last event (HADFLG), elements 1 and 2 ([0]
// unused). HADFLG and PARNUC cannot be seen in one file (both name their
// own MXRSDC), so the block reads HADFLG through this copy.
struct BlockResonances {
  int jreso[3] = {0, 0, 0};
  int nreso1 = 0;
  double areso[3] = {}, greso[3] = {}, ereso[3] = {}, pxres[3] = {}, pyres[3] = {}, pzres[3] = {}, cmszr[3] = {};
};
BlockResonances block_resonances();
// HADFLG nreso1 raised by one (the deuteron split).
void block_raise_nreso1();

}  // namespace zqora

namespace zqora {

struct BlockPolicy;
struct BlockState;
// The energy of product slot kp (place jp), a nucleon or a pion, in the
// two-nucleon mode of the energy-dependent pair potential.
double two_nucleon_energy(const BlockPolicy& p, BlockState& s, int kp, int jp, bool nucleon);

}  // namespace zqora

namespace zqora {

// The placement branch of product code kp under policy p.
ProductFamily block_family(const BlockPolicy& p, int kp);
// Step 18's counters and sums back to 0 and the initial balances.
void step18_counters(BlockState& s);

}  // namespace zqora
