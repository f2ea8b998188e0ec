// Importance biasing at region boundaries (roulette, splitting, counters,
// the copies on the main stack) and the survival biasing of the inelastic
// interaction call.
#include <gtest/gtest.h>

#include <cmath>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/genflg.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"

namespace zqtest {
// What the alternative generator of this test binary was last handed.
int eventu_calls = 0;
double eventu_weight = -1.0;
}  // namespace zqtest

namespace zqora {
void eventu(int, double, double, double, double, double, double we, int) {
  ++zqtest::eventu_calls;
  zqtest::eventu_weight = we;
}
}  // namespace zqora

namespace {

using namespace zqora;

struct Importance : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(20000);
    ADDRCM.kihbgn = 101;
    RRCOUN = Rrcoun{};
    RRCOUN.limprh = RRCOUN.limpco = true;
    RRCOUN.ichbgn = 1001;
    RRCOUN.extimp.fill(1.0);
    ZQXMAT.nregs = 4;
    set_importance(1, 1.0);
    set_importance(2, 1.0);
    set_importance(3, 2.0);
    set_importance(4, 1.0);
    TRACKR = Trackr{};
    TRACKR.ltrack = 2;
    TRACKR.jtrack = 1;
    TRACKR.wtrack = 1.0;
    ZQXSTK.npzqxa = 0;
    reset_random_generator();
    zq64in(4321, 8765, 0, 0);
  }
  static void set_importance(int r, double imp) { BLNKCM.nstor(ADDRCM.kihbgn + r) = std::lround(imp * 10000); }
  static double counter(int j, int r) { return BLNKCM.gmstor(RRCOUN.ichbgn + (j - 1) * ZQXMAT.nregs + r); }
  // One crossing from `from` into `to` of a particle of weight w.
  static double cross(int from, int to, double w = 1.0, int ij = 1) {
    dohimb(ij, 0.5, from, to, 1.0, 2.0, 3.0, 0.0, 0.6, 0.8, w);
    return w;
  }
};

TEST_F(Importance, HalfImportanceKillsHalfAndDoublesTheSurvivors) {
  const int n = 20000;
  int survivors = 0;
  double total = 0.0;
  for (int i = 0; i < n; ++i) {
    const double w = cross(3, 4);
    if (w > 0.0) {
      ++survivors;
      EXPECT_EQ(w, 2.0);
      EXPECT_EQ(TRACKR.wtrack, 2.0);
    }
    total += w;
  }
  // Binomial with p = 1/2: 4 standard deviations are 283.
  EXPECT_NEAR(survivors, n / 2, 283);
  EXPECT_NEAR(total / n, 1.0, 283.0 * 2 / n);
  EXPECT_EQ(counter(1, 4), n);
  EXPECT_EQ(counter(2, 4), n);
  EXPECT_EQ(counter(3, 4), n - survivors);
  EXPECT_EQ(counter(1, 3), 0.0);  // counted on the region entered
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
}

TEST_F(Importance, RouletteSurvivalByStrength) {
  struct Case {
    double imp_new, extimp, survival;  // from importance 1
  } cases[] = {
      {0.01, 1.0, 0.2},  // never below 0.2
      {0.5, 0.5, 0.75},
      {0.5, 2.0, 0.25},
      {1.0, 2.0, 0.5},  // equal importances, sharpened
  };
  for (const Case& c : cases) {
    set_importance(4, c.imp_new);
    RRCOUN.extimp[1] = c.extimp;
    const int n = 8000;
    int alive = 0;
    for (int i = 0; i < n; ++i) {
      const double w = cross(1, 4);
      if (w > 0.0) {
        ++alive;
        EXPECT_NEAR(w, 1.0 / c.survival, 1e-12);
      }
    }
    const double sd = std::sqrt(n * c.survival * (1 - c.survival));
    EXPECT_NEAR(alive, n * c.survival, 4 * sd) << c.imp_new << " " << c.extimp;
  }
}

TEST_F(Importance, NothingHappens) {
  // Importance biasing off for the kind: no decision, no counter.
  RRCOUN.extimp[1] = 0.0;
  EXPECT_EQ(cross(3, 4), 1.0);
  EXPECT_EQ(cross(4, 3), 1.0);
  EXPECT_EQ(counter(1, 4) + counter(4, 3), 0.0);
  // A primary when primaries are exempt; the same region.
  RRCOUN.extimp[1] = 1.0;
  RRCOUN.limppr = false;
  TRACKR.ltrack = 1;
  EXPECT_EQ(cross(3, 4), 1.0);
  TRACKR.ltrack = 2;
  EXPECT_EQ(cross(3, 3), 1.0);
  // Almost equal importances (ratio 1.00005): no split, but the decision
  // is counted.
  set_importance(1, 2.0);
  BLNKCM.nstor(ADDRCM.kihbgn + 2) = 20001;  // region 2
  EXPECT_EQ(cross(1, 2), 1.0);
  EXPECT_EQ(counter(4, 2), 1.0);
  EXPECT_EQ(counter(5, 2), 1.0);
  EXPECT_EQ(counter(6, 2), 1.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
}

TEST_F(Importance, SplitIntoCopiesOnTheStack) {
  set_importance(2, 3.0);
  TRACKR.jtrack = -2;
  PAPROP.iparid[-2] = 601200;
  TRACKR.ptrack = 4.0;
  TRACKR.atrack = 1e-9;
  TRACKR.ispusr[3] = 7;
  ZQXSTK.nparma = 55;
  const double w = cross(1, 2, 0.9, -2);
  EXPECT_DOUBLE_EQ(w, 0.3);
  EXPECT_DOUBLE_EQ(TRACKR.wtrack, 0.3);
  EXPECT_EQ(TRACKR.cztrck, 0.8);
  ASSERT_EQ(ZQXSTK.npzqxa, 2);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(ZQXSTK.ilozqx[n], 601200);  // the full ion code
    EXPECT_EQ(ZQXSTK.nrgzqx[n], 2);       // entering across the boundary
    EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[n], 0.3);
    EXPECT_EQ(ZQXSTK.tkezqx[n], 0.5);
    EXPECT_EQ(ZQXSTK.pmozqx[n], 4.0);
    EXPECT_EQ(ZQXSTK.zzqx[n], 3.0);
    EXPECT_EQ(ZQXSTK.tyzqx[n], 0.6);
    EXPECT_EQ(ZQXSTK.dfnear[n], 0.0);
    EXPECT_EQ(ZQXSTK.agestk[n], 1e-9);
    EXPECT_EQ(ZQXSTK.numpar[n], 55);
    EXPECT_EQ(ZQXSTK.ispark(3, n), 7);
    EXPECT_FALSE(ZQXSTK.lfrphn[n]);
  }
  EXPECT_EQ(ZQXSTK.nstmax, 2);
  EXPECT_EQ(counter(4, 2), 1.0);
  EXPECT_EQ(counter(5, 2), 0.9);
  EXPECT_DOUBLE_EQ(counter(6, 2), 0.3);

  // Ratio 2.5: two or three entries, the total weight kept; ratio 40 is
  // at most five.
  set_importance(2, 2.5);
  int three = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    ZQXSTK.npzqxa = 0;
    const double wi = cross(1, 2);
    const int k = ZQXSTK.npzqxa + 1;
    ASSERT_TRUE(k == 2 || k == 3);
    EXPECT_NEAR(wi * k, 1.0, 1e-15);
    if (k == 3) ++three;
  }
  EXPECT_NEAR(three, n / 2, 4 * std::sqrt(n / 4.0));
  set_importance(2, 40.0);
  ZQXSTK.npzqxa = 0;
  EXPECT_DOUBLE_EQ(cross(1, 2), 0.2);
  EXPECT_EQ(ZQXSTK.npzqxa, 4);
}

TEST_F(Importance, SplitNeedsRoomOnTheStack) {
  set_importance(2, 3.0);
  ZQXSTK.npzqxa = 69897;
  EXPECT_DOUBLE_EQ(cross(1, 2), 1.0 / 3.0);  // reaches 69,900: allowed
  EXPECT_EQ(ZQXSTK.npzqxa, 69899);
  set_importance(2, 4.0);
  ZQXSTK.npzqxa = 69897;
  EXPECT_EQ(cross(1, 2), 1.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 69897);
  const auto err = zqtest::lines_of(cap.err());
  ASSERT_EQ(err.size(), 2u);  // the free-form layout breaks the line before column 80
  EXPECT_EQ(err[0], " *** Dohimb: importance splitting ");
  EXPECT_EQ(err[1], "  not performed for missing room in Zqora stack ***");
}

TEST_F(Importance, UserRatioAndRefusals) {
  // The default user routine answers 1: with both importances at 1 it is not
  // asked; between different ones its answer 1 means no split.
  RRCOUN.limpru = true;
  EXPECT_EQ(cross(1, 2), 1.0);
  EXPECT_EQ(cross(1, 3), 1.0);
  EXPECT_EQ(counter(4, 3), 0.0);  // user ratios are not counted
  RRCOUN.limpru = false;
  set_importance(1, 0.0);
  zqtest::expect_abort([] { cross(1, 2); }, "DOHIMB", "ZERO IMPORTANCE OF THE REGION LEFT");
  RRCOUN.limprh = false;
  zqtest::expect_abort([] { cross(3, 4); }, "DOHIMB", ".NOT.LIMPRH");
}

struct Inelastic : ::testing::Test {
  void SetUp() override {
    PAPROP = Paprop{};
    GENFLG = Genflg{};
    GENFLG.laltgn = true;
    zqtest::eventu_calls = 0;
    reset_random_generator();
    zq64in(11, 22, 0, 0);
  }
  static double call(int ij, double biaine, double we = 2.0) {
    eventx(ij, 3.0, 2.5, 0.0, 0.6, 0.8, -2.0, 0.0, 0.0, we, 12, biaine);
    return biaine;
  }
};

TEST_F(Inelastic, SurvivalBiasingKeepsAWeightedProjectile) {
  EXPECT_EQ(call(1, 0.3), 0.3);
  EXPECT_EQ(GENSTK.np0, 1);
  EXPECT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], 1);
  EXPECT_DOUBLE_EQ(GENSTK.wei[1], 1.4);
  EXPECT_EQ(GENSTK.tki[1], 2.5);
  EXPECT_EQ(GENSTK.plr[1], 3.0);
  EXPECT_EQ(GENSTK.czr[1], 0.8);
  EXPECT_EQ(GENSTK.cxrpol[1], -2.0);
  EXPECT_EQ(GENSTK.agesec[1], 0.0);
  EXPECT_DOUBLE_EQ(zqtest::eventu_weight, 0.6);

  // Below 5e-16: analogue, no random number drawn.
  const double before = zqrndm();
  reset_random_generator();
  zq64in(11, 22, 0, 0);
  EXPECT_EQ(call(1, 4e-16), 4e-16);
  EXPECT_EQ(GENSTK.np0, 0);
  EXPECT_EQ(zqtest::eventu_weight, 2.0);
  EXPECT_EQ(zqrndm(), before);

  // A heavy ion's copy carries its full ion code.
  PAPROP.ichrge[-2] = 6;
  PAPROP.ibarch[-2] = 12;
  call(-2, 0.5);
  EXPECT_EQ(GENSTK.kpart[1], -601230);
  EXPECT_EQ(zqtest::eventu_calls, 3);
}

TEST_F(Inelastic, RouletteOfTheProjectile) {
  int copies = 0;
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(call(1, -0.3), 0.3);  // handed back as its magnitude
    EXPECT_DOUBLE_EQ(zqtest::eventu_weight, 0.6);
    if (GENSTK.np0 == 1) {
      ++copies;
      EXPECT_EQ(GENSTK.wei[1], 2.0);
    }
    EXPECT_EQ(GENSTK.np, GENSTK.np0);
  }
  EXPECT_NEAR(copies, 0.7 * n, 4 * std::sqrt(n * 0.21));
  // Without any generator selected nothing is called.
  GENFLG.laltgn = GENFLG.levpgn = false;
  zqtest::eventu_calls = 0;
  call(1, 0.0);
  EXPECT_EQ(zqtest::eventu_calls, 0);
  EXPECT_EQ(GENSTK.np, 0);
}

}  // namespace
