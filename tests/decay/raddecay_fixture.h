// Set-up shared by the radioactive-decay tests: the nuclear data file read,
// the decay records fresh, an irradiation profile and cooling times filled
// as their cards fill them, the activity tables of one nuclide computed as
// the decay event computes them, and temporary changes of the decay data
// of a nuclide.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "decay/raddecay.h"
#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmdaug.h"
#include "records/isotop.h"
#include "records/parevt.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/rddgxb.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace raddecaytest {

using namespace zqora;

// The large records are reset from one static copy each (see the
// architecture note on resetting large records).
template <class Rec>
void reset_record(Rec& r) {
  static const Rec fresh{};
  r = fresh;
}

inline void reset_decay_records() {
  reset_record(RDCYCM);
  reset_record(RDDGTR);
  reset_record(RDDGXB);
  reset_record(CMDAUG);
  reset_record(PAREVT);
}

// Intervals (length s, intensity p/s) appended as IRRPROFI appends them.
inline void set_profile(std::initializer_list<std::pair<double, double>> intervals) {
  Rdcycm& r = RDCYCM;
  r.nirrdt = 0;
  r.tirrdt[0] = r.cirrdt[0] = 0.0;
  for (const auto& [len, b] : intervals) {
    const int n = ++r.nirrdt;
    r.tirrdt[n] = r.tirrdt[n - 1] + len;
    r.birrdt[n] = b;
    r.cirrdt[n] = r.cirrdt[n - 1] + len * b;
  }
}

inline void set_cooling(std::initializer_list<double> times) {
  Rdcycm& r = RDCYCM;
  r.ntrdcy = 0;
  for (double t : times) r.tirdcy[++r.ntrdcy] = t;
}

// The activity work array with the extents the decay event gives it.
inline ActivView activ_view() {
  const Rdcycm& r = RDCYCM;
  return ActivView{RDDGTR.activr, std::max(1, r.nirrdt), std::max(1, r.ntrdcy), r.nxidau};
}

// The evolution of (ia, iz, is) into RDDGTR, with nxidau as the set-up
// sizes it in the activity mode.
inline void evolve(int ia, int iz, int is = 0) {
  Rdcycm& r = RDCYCM;
  r.nxidau = std::min(MXRDAU, (MXACTV / std::max(1, r.nirrdt)) / std::max(1, r.ntrdcy));
  Rddgtr& t = RDDGTR;
  zqlact(ia, iz, is, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, activ_view(), t.brctot, MXRDAU);
}

// ACTIV(IR, ID, ND) of the last evolution.
inline double activ(int ir, int id, int nd) { return activ_view()(ir, id, nd); }

// The tables of a nuclide as the decay event makes them: the evolution,
// the profile sums into actxbm, then the store into the cache.
inline void compute_and_store(int ia, int iz, int is = 0) {
  evolve(ia, iz, is);
  Rddgtr& t = RDDGTR;
  const Rdcycm& r = RDCYCM;
  t.iacact = ia, t.izcact = iz, t.iscact = is;
  t.ndcact = t.ndaugh;
  for (int nd = 1; nd <= t.ndaugh; ++nd)
    for (int id = 1; id <= r.ntrdcy; ++id) {
      double s = 0.0;
      for (int ir = 1; ir <= r.nirrdt; ++ir) s += r.birrdt[ir] * activ(ir, id, nd);
      t.actxbm(id, nd) = s;
    }
  svdmtx(ia, iz, is);
}

// The ground-state decay data of (a, z) changed for the lifetime of the
// object: half-life, and up to four modes with the branchings of the first
// three (the fourth takes the rest).
class DecayDataEdit {
 public:
  DecayDataEdit(int a, int z, double t12, std::vector<std::pair<int, double>> modes) : a_(a) {
    exmsaz(a, z, false, slot_);
    Isotop& t = ISOTOP;
    t12_ = t.t12nuc(a, slot_);
    for (int i = 1; i <= 4; ++i) mode_[i - 1] = t.idcnuc(i, a, slot_);
    for (int i = 1; i <= 3; ++i) br_[i - 1] = t.brdecy(i, a, slot_);
    t.t12nuc(a, slot_) = t12;
    const int n = static_cast<int>(modes.size());
    for (int i = 1; i <= 4; ++i) t.idcnuc(i, a, slot_) = i <= n ? modes[i - 1].first : -1;
    for (int i = 1; i <= 3; ++i) t.brdecy(i, a, slot_) = i <= n ? modes[i - 1].second : 0.0;
  }
  ~DecayDataEdit() {
    Isotop& t = ISOTOP;
    t.t12nuc(a_, slot_) = t12_;
    for (int i = 1; i <= 4; ++i) t.idcnuc(i, a_, slot_) = mode_[i - 1];
    for (int i = 1; i <= 3; ++i) t.brdecy(i, a_, slot_) = br_[i - 1];
  }
  DecayDataEdit(const DecayDataEdit&) = delete;
  DecayDataEdit& operator=(const DecayDataEdit&) = delete;

 private:
  int a_ = 0, slot_ = 0;
  double t12_ = 0.0;
  int mode_[4] = {};
  double br_[3] = {};
};

// Decay-mode codes of the nuclear data: isomeric transition (for a ground
// state: to itself), decay to Z - 1, beta-minus decay.
constexpr int kModeIT = 1, kModeZm1 = 14, kModeBminus = 20;

// The nuclear data the process read once live in the work area: a test
// that resets the area leaves a fresh one of the start-up size with the
// data read into it again, for the tests that follow in the same process.
inline void restore_work_area() {
  blnk_reset(kBlnkWords);
  load_nuclear_data(true);
}

struct RadDecayTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    load_nuclear_data();
    reset_decay_records();
    reset_random_generator();
    zq64in(2718, 3141, 0, 0);
  }
  void TearDown() override { reset_decay_records(); }
};

}  // namespace raddecaytest
