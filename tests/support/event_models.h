// Test support: the start-up tables the hadron-nucleus models read, set up
// in-process once: the transport particle table, the hadron-nucleon cross
// sections with the pion tables of the data directory, the resonance
// model's tables, the chain-model and fragmentation parameters with the
// low-mass break-ups, and the nuclear-medium constants of the
// de-excitation set-up (which needs the nuclear data file).
#pragma once

#include <cmath>

#include "chain/chain.h"
#include "chain/lowmass.h"
#include "events/chnini.h"
#include "events/events.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "events/resonance_tables.h"
#include "input/paprop.h"
#include "nuclear/structure.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "nuclear/nuclear.h"
#include "records/resnuc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/zqxmat.h"
#include "transport/interaction_services.h"
#include "records/parevt.h"
#include "runtime/units.h"
#include "support/datadir.h"
#include "support/nuclear_load.h"
#include "xsection/xsection.h"

namespace zqora {

// The resonance model's tables built again as a run builds them (hadden,
// rchanv, chanwt on the generator decay table as at load), with the
// transport particle table and the cross sections it reads.
inline void resonance_model_ready() {
  static bool pion_tables = false;
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  if (!pion_tables) {
    zqtest::use_data_directory();
    pisgrd();
    pion_tables = true;
  }
  zqtest::reset_resonance_records();
  hadden();
  rchanv();
  chanwt();
}

inline void prepare_event_models() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
  if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
  load_nuclear_data();
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  zqtest::use_data_directory();
  resonance_model_ready();
  // The chain-model and fragmentation parameters and the low-mass break-ups,
  // as the event set-up of a run installs them.
  heegdf();
  hdrini();
  chnini();
  if (CHNCMM.llwmjv) lmchin();
  const Parevt saved = PAREVT;
  incini();
  PAREVT = saved;
  // The collision-number tables, as the generator set-up builds them.
  double aseasq = 0.0, apower = PAREVT.dpower, przero = 0.0, rndbim = 0.0, frmfct = 0.0;
  nudisv(1.0, 1, 0.0, aseasq, apower, przero, rndbim, 0.0, frmfct);
}

// The records as the dispatcher leaves them before corevt, for generator
// code kp of momentum p along +z on (A, Z); returns its kinetic energy.
inline double prepare_high_energy(int kp, double p, int a, int z) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const double m = PART.am[kp];
  int izz = 0;
  r.ibtar = a, r.ichtar = z;
  r.amntar = 0.9312389069362119 * a + 0.001 * exmsaz(a, z, true, izz);
  r.anow = a, r.znow = z;
  r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
  b = Cmblnc{};
  b.ptprct = b.pzprct = b.pttot = b.pzttot = p;
  b.ettot = std::sqrt(p * p + m * m) + r.amntar;
  return std::sqrt(p * p + m * m) - m;
}

// One interaction of transport code ij with kinetic energy eke along +z
// on the nucleus (A, Z), through the dispatcher on the scratch material.
inline void interact_on_nucleus(int ij, double eke, int a, int z) {
  constexpr int kScratch = 710;
  Zqxmat& m = ZQXMAT;
  m.ztar[kScratch] = z;
  m.mssnum[kScratch] = a;
  m.msindx[kScratch] = 0;
  m.rho[kScratch] = 1.0;
  GENSTK.np0 = GENSTK.np = 0;
  const double mass = PART.am[PART.iptokp[ij]];
  eventv(ij, std::sqrt(eke * (eke + 2.0 * mass)), eke, 0.0, 0.0, 1.0, 1.0, kScratch);
}

// The chain-model and fragmentation parameters and tables, the cumulative
// decay weights and the first production-mass call, once, for tests that
// reach the hadron-nucleon generators without the other tables.
inline void prepare_chain_models() {
  static bool done = false;
  if (done) return;
  done = true;
  heegdf();
  hdrini();
  DECAYC = Decayc{};
  chanwt();
  ampart(1, 1);
  if (CHNCMM.llwmjv) lmchin();
}

}  // namespace zqora
