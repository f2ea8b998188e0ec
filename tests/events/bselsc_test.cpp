// Coherent vector-meson photoproduction: the recoiling target as a light
// fragment, a heavy fragment, the residual or a nucleon, with the event's
// energy and momentum balanced; the slope of the momentum transfer.
#include <gtest/gtest.h>

#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"

namespace zqora {
namespace {

constexpr int kKaon = 15;  // a meson that stays undecayed

class Bselsc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    zq64in(2468013, 0, 0, 0);
    PAREVT = Parevt{};
    THRSCM.ethrij[1] = 1e-4;
  }
  void TearDown() override {
    THRSCM.ethrij[1] = 0.0;
    PAREVT = Parevt{};
  }
  // A photon of energy eg along (ux, uy, uz) plus the target (A, Z) at rest.
  static void initial(double eg, int a, int z, double ux = 0.0, double uy = 0.0, double uz = 1.0) {
    Resnuc& r = RESNUC;
    r.ibtar = a, r.ichtar = z;
    r.amntar = nuclear_mass(a, z);
    r.ammtar = a == 1 ? r.amntar : amnama(r.amntar, a, z);
    Cmblnc& b = CMBLNC;
    b.ettot = eg + r.amntar;
    b.pttot = eg;
    b.pxttot = eg * ux, b.pyttot = eg * uy, b.pzttot = eg * uz;
    GENSTK.np0 = GENSTK.np = 0;
  }
  // Largest relative imbalance of energy and momentum over the products.
  static double imbalance() {
    const Genstk& g = GENSTK;
    const Fheavy& f = FHEAVY;
    const Resnuc& r = RESNUC;
    const Cmblnc& b = CMBLNC;
    double s[4] = {0, 0, 0, 0};
    const auto add = [&](double e, double p, double cx, double cy, double cz) {
      s[0] += e, s[1] += p * cx, s[2] += p * cy, s[3] += p * cz;
    };
    for (int i = 1; i <= g.np; ++i)
      add(g.tki[i] + PART.am[PART.iptokp[g.kpart[i]]], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
    // The recoil fragment is the target: its energy is counted with the
    // target's mass (the light kinds' table masses differ in the 7th digit).
    for (int i = 1; i <= f.npheav; ++i)
      add(f.tkheav[i] + r.amntar, f.pheavy[i], f.cxheav[i], f.cyheav[i], f.czheav[i]);
    if (r.ibres > 0) s[0] += r.eres, s[1] += r.pxres, s[2] += r.pyres, s[3] += r.pzres;
    const double want[4] = {b.ettot, b.pxttot, b.pyttot, b.pzttot};
    double worst = 0.0;
    for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(s[k] - want[k]) / b.ettot);
    return worst;
  }
};

TEST_F(Bselsc, RecoilingTargetAndBalance) {
  struct Case {
    const char* what;
    int a, z;
    double eg, slope;
    int kind;  // 0: residual, -1: nucleon on GENSTK
  };
  const Case cases[] = {
      {"helium-4 recoils as kind 6", 4, 2, 10.0, 1.0, 6},
      {"carbon-12 above the threshold: kind 7", 12, 6, 10.0, 1.0, 7},
      {"lead below the threshold: residual", 208, 82, 3.0, 400.0, 0},
      {"proton target: recoil proton", 1, 1, 5.0, 8.0, -1},
      {"neutron target: recoil neutron", 1, 0, 5.0, 8.0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    initial(c.eg, c.a, c.z, 0.6, 0.0, 0.8);
    bselsc(kKaon, c.slope, 0.5);
    const Fheavy& f = FHEAVY;
    const Resnuc& r = RESNUC;
    if (c.kind > 0) {
      ASSERT_EQ(f.npheav, 1);
      EXPECT_EQ(f.kheavy[1], c.kind);
      EXPECT_EQ(f.ibheav[c.kind], c.a);
      EXPECT_EQ(f.icheav[c.kind], c.z);
      EXPECT_EQ(r.ibres, 0);
      EXPECT_EQ(r.ichbln, -c.z);
      EXPECT_DOUBLE_EQ(f.wheavy[1], 0.5);
    } else if (c.kind == 0) {
      EXPECT_EQ(f.npheav, 0);
      EXPECT_EQ(r.ibres, c.a);
      EXPECT_DOUBLE_EQ(r.amnres, r.amntar);
      EXPECT_DOUBLE_EQ(GENSTK.tvrecl, r.ekres);
    } else {
      ASSERT_EQ(GENSTK.np, 2);
      EXPECT_EQ(GENSTK.kpart[2], c.z == 1 ? 1 : 8);
      EXPECT_EQ(r.ibres, 0);
    }
    EXPECT_EQ(GENSTK.kpart[1], PART.kptoip[kKaon]);
    EXPECT_LT(imbalance(), 1e-12);
  }
}

// Along z the rotation takes the degenerate branch; the momentum transfer
// follows exp(-b |t|): the mean |t| is 1/b when 4 pcms^2 is far above it.
TEST_F(Bselsc, MomentumTransferFollowsTheSlope) {
  const double slope = 10.0;
  double sum = 0.0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    initial(20.0, 12, 6);
    bselsc(kKaon, slope, 1.0);
    const Genstk& g = GENSTK;
    const double e = g.tki[1] + PART.am[kKaon];
    const double px = g.plr[1] * g.cxr[1], py = g.plr[1] * g.cyr[1], pz = g.plr[1] * g.czr[1];
    const double q0 = 20.0 - e, t = q0 * q0 - px * px - py * py - (20.0 - pz) * (20.0 - pz);
    sum += -t;
    ASSERT_LT(imbalance(), 1e-12);
  }
  // |t| is approximately the transverse part; its mean is 1/b within 5 %.
  EXPECT_NEAR(sum / n, 1.0 / slope, 0.05 / slope);
}

// A single-nucleon target with a charge no nucleon has stops the run.
TEST_F(Bselsc, InconsistentNucleonTargetStops) {
  initial(5.0, 1, 1);
  RESNUC.ichtar = 2;
  try {
    bselsc(kKaon, 8.0, 1.0);
    ADD_FAILURE() << "no abort";
  } catch (const RunAborted& e) {
    EXPECT_EQ(e.routine(), "BSELSC");
    EXPECT_EQ(e.reason(), "STOP:BSELSC-IBTAR-ICHTAR");
  }
}

}  // namespace
}  // namespace zqora
