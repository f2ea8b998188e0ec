// Activity evolution of decay chains over an irradiation profile, checked
// against the closed solutions of one- and two-member chains worked out
// here, on the half-lives of the nuclear data file; the chain tree, the
// merging of paths and channels, and the limits that stop the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "raddecay_fixture.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "support/capture.h"

namespace {

using namespace zqora;
using namespace raddecaytest;

double half_life(int a, int z, int is = 0) {
  Array<int, 1, 4> ka{}, kz{}, mode{};
  Array<double, 1, 4> t12{}, br{};
  return tim1o2(a, z, ka, kz, t12, br, mode, is);
}

double lambda_of(int a, int z, int is = 0) { return std::numbers::ln2 / half_life(a, z, is); }

// The profile and cooling times of the run at START: 3,600 s at 1e10 p/s,
// 600 s off, 86,400 s at 5e9; one cooling time during the last interval.
void issue_profile() {
  set_profile({{3600.0, 1e10}, {600.0, 0.0}, {86400.0, 5e9}});
  set_cooling({-600.0, 0.0, 3600.0, 86400.0});
}

// Calls f(ir, id, ti, td, none) for every interval and cooling time of the
// profile: the interval's length TI and the time TD from its end to the
// cooling time as the production of that interval sees them (a cooling time
// inside the irradiation cuts the interval it falls in), `none` when the
// interval starts after the cooling time.
template <class F>
void each_interval_and_time(F f) {
  const Rdcycm& r = RDCYCM;
  for (int ir = 1; ir <= r.nirrdt; ++ir)
    for (int id = 1; id <= r.ntrdcy; ++id) {
      const double ta = r.tirdcy[id] + r.tirrdt[r.nirrdt];
      f(ir, id, std::min(ta, r.tirrdt[ir]) - r.tirrdt[ir - 1], std::max(0.0, ta - r.tirrdt[ir]),
        r.tirrdt[ir - 1] > ta);
    }
}

using RadioactiveChain = RadDecayTest;

// 89Sr decays to stable 89Y: A = exp(-lambda TD) (1 - exp(-lambda TI)) for
// every interval and cooling time, the head its only daughter.
TEST_F(RadioactiveChain, ChildlessHeadFollowsOneMemberSolution) {
  issue_profile();
  evolve(89, 38);
  const Rddgtr& t = RDDGTR;
  ASSERT_EQ(t.ndaugh, 1);
  EXPECT_EQ(t.iadgtr[1], 89);
  EXPECT_EQ(t.izdgtr[1], 38);
  EXPECT_EQ(t.isdgtr[1], 0);
  EXPECT_EQ(t.brctot[1], 1.0);
  const double lam = lambda_of(89, 38);
  each_interval_and_time([&](int ir, int id, double ti, double td, bool none) {
    const double want = none ? 0.0 : std::exp(-lam * td) * -std::expm1(-lam * ti);
    EXPECT_NEAR(activ(ir, id, 1), want, 1e-12 * want) << "interval " << ir << " cooling time " << id;
  });
}

// 90Sr -> 90Y -> 90Zr: the daughter's activity against the two-member
// solution for production at unit rate during TI, then decay for TD.
TEST_F(RadioactiveChain, TwoMemberChainFollowsBatemanSolution) {
  issue_profile();
  evolve(90, 38);
  const Rddgtr& t = RDDGTR;
  ASSERT_EQ(t.ndaugh, 2);
  EXPECT_EQ(t.iadgtr[2], 90);
  EXPECT_EQ(t.izdgtr[2], 39);
  EXPECT_DOUBLE_EQ(t.brctot[2], 1.0);
  const double l1 = lambda_of(90, 38), l2 = lambda_of(90, 39);
  each_interval_and_time([&](int ir, int id, double ti, double td, bool none) {
    // Atoms at the end of the production, then after TD.
    const double n1 = -std::expm1(-l1 * ti) / l1;
    const double n2 = -std::expm1(-l2 * ti) / l2 - (std::expm1(-l1 * ti) - std::expm1(-l2 * ti)) / (l2 - l1);
    const double n2d = n2 * std::exp(-l2 * td) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * td) - std::exp(-l2 * td));
    const double want = none ? 0.0 : l2 * n2d;
    EXPECT_NEAR(activ(ir, id, 2), want, 1e-10 * want) << "interval " << ir << " cooling time " << id;
  });
}

// After a year of irradiation and 30 days of cooling, 90Y is in secular
// equilibrium with 90Sr: A_Y / A_Sr = lambda_Y / (lambda_Y - lambda_Sr).
TEST_F(RadioactiveChain, DaughterReachesSecularEquilibrium) {
  set_profile({{365.25 * 86400.0, 1e8}});
  set_cooling({30.0 * 86400.0});
  evolve(90, 38);
  const double l1 = lambda_of(90, 38), l2 = lambda_of(90, 39);
  const double ratio = activ(1, 1, 2) / activ(1, 1, 1);
  EXPECT_NEAR(ratio, l2 / (l2 - l1), 1e-5);
  EXPECT_NEAR(ratio, 1.00025, 1e-5);
}

// A stable head has no daughters and leaves the tables alone.
TEST_F(RadioactiveChain, StableHeadHasNoDaughters) {
  issue_profile();
  RDDGTR.activr[1] = 7.0;
  evolve(90, 40);
  EXPECT_EQ(RDDGTR.ndaugh, 0);
  EXPECT_EQ(RDDGTR.activr[1], 7.0);
}

// A cooling time before the irradiation started: no atoms, no activity.
TEST_F(RadioactiveChain, CoolingTimeBeforeIrradiationGivesZero) {
  set_profile({{3600.0, 1e10}, {3600.0, 1e10}});
  set_cooling({-1e4, -3600.0, 0.0});
  evolve(90, 38);
  for (int nd = 1; nd <= 2; ++nd)
    for (int ir = 1; ir <= 2; ++ir) EXPECT_EQ(activ(ir, 1, nd), 0.0);
  // Half-way through: the second interval has not started yet.
  EXPECT_EQ(activ(2, 2, 1), 0.0);
  EXPECT_GT(activ(1, 2, 1), 0.0);
}

// 99mTc: the isomer decays into the ground state, a daughter of its own.
TEST_F(RadioactiveChain, IsomerAndGroundStateAreDaughtersApart) {
  issue_profile();
  evolve(99, 43, 1);
  const Rddgtr& t = RDDGTR;
  ASSERT_EQ(t.ndaugh, 2);
  EXPECT_EQ(t.isdgtr[1], 1);
  EXPECT_EQ(t.iadgtr[2], 99);
  EXPECT_EQ(t.izdgtr[2], 43);
  EXPECT_EQ(t.isdgtr[2], 0);
}

// 242mAm reaches 234U through 238U (isomeric transition, 99.55 %) and
// through 238Pu (alpha decay, 0.45 %); on the 238U side 234mPa reaches it
// directly and through its ground state (isomeric transition, 0.16 %), so
// three paths: one daughter with the summed branching, whose activity is
// the sum of what each mode of the head alone gives.
TEST_F(RadioactiveChain, DaughterOfTwoPathsSumsThem) {
  set_profile({{1e7, 1e10}});
  set_cooling({1e8, 1e10});
  auto daughter = [](int a, int z) {
    for (int nd = 1; nd <= RDDGTR.ndaugh; ++nd)
      if (RDDGTR.iadgtr[nd] == a && RDDGTR.izdgtr[nd] == z) return nd;
    return 0;
  };
  auto u234 = [&](int id) { return activ(1, id, daughter(234, 92)); };
  evolve(242, 95, 1);
  int paths = 0;
  for (int i = 1; i <= 200; ++i) paths += CMDAUG.kasav[i] == 234 && CMDAUG.kzsav[i] == 92;
  EXPECT_EQ(paths, 3);
  ASSERT_GT(daughter(234, 92), 0);
  EXPECT_NEAR(RDDGTR.brctot[daughter(234, 92)], 1.0, 1e-15);
  const double both[2] = {u234(1), u234(2)};

  // Each path alone, from the isomer decaying by one mode only.
  int a = 242, z = 95, is = 1, k = 0, jsp = 0, jpt = 0;
  double t12 = 0.0, exm = 0.0;
  ismrch(a, z, is, k, t12, exm, jsp, jpt);
  ASSERT_GT(k, 0);
  Isotop& tab = ISOTOP;
  const double br1 = tab.brdism(1, k), br2 = tab.brdism(2, k);
  const int mode1 = tab.idcism(1, k), mode2 = tab.idcism(2, k);
  double alone[2][2];
  for (int path = 0; path < 2; ++path) {
    tab.idcism(1, k) = path == 0 ? mode1 : mode2;
    tab.brdism(1, k) = 1.0;
    tab.idcism(2, k) = -1;
    tab.brdism(2, k) = 0.0;
    evolve(242, 95, 1);
    alone[path][0] = u234(1);
    alone[path][1] = u234(2);
  }
  tab.idcism(1, k) = mode1;
  tab.idcism(2, k) = mode2;
  tab.brdism(1, k) = br1;
  tab.brdism(2, k) = br2;
  for (int id = 0; id < 2; ++id) {
    const double want = br1 * alone[0][id] + (1.0 - br1) * alone[1][id];
    EXPECT_NEAR(both[id], want, 1e-9 * std::fabs(want)) << "cooling time " << id + 1;
    EXPECT_GT(both[id], 0.0);
  }
}

// Two channels of 90Sr to 90Y become one entry with the summed branching;
// the activities are those of the single channel.
TEST_F(RadioactiveChain, ChannelsToOneDaughterMerge) {
  issue_profile();
  evolve(90, 38);
  const double single = activ(3, 4, 2);
  DecayDataEdit sr(90, 38, half_life(90, 38), {{kModeBminus, 0.6}, {kModeBminus, 0.4}});
  evolve(90, 38);
  EXPECT_EQ(CMDAUG.kasav[1], 90);
  EXPECT_EQ(CMDAUG.kzsav[1], 39);
  EXPECT_DOUBLE_EQ(CMDAUG.brdsav[1], 1.0);
  EXPECT_EQ(CMDAUG.kzsav[2], 40);  // 90Zr, the next generation
  EXPECT_EQ(CMDAUG.kasav[3], -1);  // no third entry
  EXPECT_DOUBLE_EQ(RDDGTR.brctot[2], 1.0);
  EXPECT_NEAR(activ(3, 4, 2), single, 1e-14 * single);
}

// Equal decay constants along a path: the solution stays finite and
// continuous, close to the degenerate form lambda^2 t exp(-lambda t) of one
// atom of the parent.
TEST_F(RadioactiveChain, EqualDecayConstantsStayFinite) {
  const double t12 = half_life(90, 38);
  DecayDataEdit y(90, 39, t12, {{kModeBminus, 1.0}});
  set_profile({{1.0, 1.0}});
  set_cooling({1e9});
  evolve(90, 38);
  const double lam = std::numbers::ln2 / t12, t = 1e9;
  // One interval of 1 s at unit rate is one atom produced at its end,
  // to within lambda x 1 s.
  const double want = lam * lam * t * std::exp(-lam * t) * (1.0 - std::exp(-lam)) / lam;
  EXPECT_TRUE(std::isfinite(activ(1, 1, 2)));
  EXPECT_NEAR(activ(1, 1, 2), want, 1e-6 * want);
}

// A daughter that never reaches 2e-15 of the mean intensity loses its
// identity but keeps its place; without particles every daughter stays.
TEST_F(RadioactiveChain, NegligibleDaughterIsDropped) {
  // A head of 100 s half-life made during 100 s has gone 2e6 s later;
  // its daughter 90Y (64 h) has not.
  set_profile({{100.0, 1.0}});
  set_cooling({2e6});
  DecayDataEdit sr(90, 38, 100.0, {{kModeBminus, 1.0}});
  evolve(90, 38);
  const Rddgtr& t = RDDGTR;
  ASSERT_EQ(t.ndaugh, 2);
  EXPECT_EQ(t.iadgtr[1], -1);
  EXPECT_EQ(t.izdgtr[1], -1);
  EXPECT_EQ(t.isdgtr[1], -1);
  EXPECT_EQ(t.brctot[1], 1.0);
  EXPECT_EQ(t.iadgtr[2], 90);
  EXPECT_EQ(t.izdgtr[2], 39);
  EXPECT_GT(activ(1, 1, 2), 1e-7);

  set_profile({{100.0, 0.0}});
  evolve(90, 38);
  EXPECT_EQ(t.iadgtr[1], 90);
  EXPECT_EQ(t.iadgtr[2], 90);
}

// Limits: the atom table (tree entries x negative cooling times x
// intervals), the daughters of the activity table, the tree, a path.
TEST_F(RadioactiveChain, LimitsStopTheRun) {
  // 90Sr: 3 entries x 15 blocks x 2,500 intervals > 105,000.
  RDCYCM.nirrdt = 2500;
  for (int ir = 1; ir <= 2500; ++ir) RDCYCM.tirrdt[ir] = ir, RDCYCM.birrdt[ir] = 1.0, RDCYCM.cirrdt[ir] = ir;
  RDCYCM.ntrdcy = 14;
  for (int id = 1; id <= 14; ++id) RDCYCM.tirdcy[id] = -id;
  zqtest::expect_abort([] { evolve(90, 38); }, "ZQLACT", "ANIRR TOO SMALL");

  // Room for one daughter only: 90Y does not fit.
  issue_profile();
  zqtest::expect_abort(
      [] {
        RDCYCM.nxidau = 1;
        Rddgtr& t = RDDGTR;
        zqlact(90, 38, 0, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, activ_view(), t.brctot, MXRDAU);
      },
      "ZQLACT", "ACTIV TOO SMALL");
  // No room at all: not even the head.
  set_profile({{1.0, 1.0}, {1.0, 1.0}});
  RDCYCM.ntrdcy = 0;
  zqtest::expect_abort(
      [] {
        RDCYCM.nxidau = 0;
        Rddgtr& t = RDDGTR;
        zqlact(89, 38, 0, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, activ_view(), t.brctot, MXRDAU);
      },
      "ZQLACT", "ACTIV TOO SMALL");

  // 90Y decaying back into 90Sr: the path grows without end.
  issue_profile();
  {
    DecayDataEdit y(90, 39, 1e5, {{kModeZm1, 1.0}});
    zqtest::expect_abort([] { evolve(90, 38); }, "ZQLACT", "DECAY PATH TOO LONG");
    // 90Sr also decaying into itself: the tree doubles at every step.
    DecayDataEdit sr(90, 38, 1e6, {{kModeIT, 0.5}, {kModeBminus, 0.5}});
    zqtest::expect_abort([] { evolve(90, 38); }, "ZQLACT", "CMDAUG TOO SMALL");
  }
}

// The abort ends the run with status 1.
TEST_F(RadioactiveChain, AbortEndsRunWithStatusOne) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_child(dir.path(), [] {
    return run_program([] {
      reset_units();
      issue_profile();
      RDCYCM.nxidau = 1;
      Rddgtr& t = RDDGTR;
      zqlact(90, 38, 0, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, activ_view(), t.brctot, MXRDAU);
    });
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ACTIV TOO SMALL"), std::string::npos) << r.out;
}

}  // namespace
