// The single-nucleon final state of a charged-current muon-neutrino event
// (nu_mu n -> mu- p): ponfin stores both products on GENSTK, the muon with
// the longitudinal polarisation of the event along its new direction, the
// proton unpolarised, and one random number drawn for the muon only.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cascade/cascade.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/ndnicm.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

struct Product {
  int kp;  // generator code
  double px, py, pz;
};

struct PonfinPolarisation : ::testing::Test {
  void SetUp() override {
    static const Parnuc parnuc{};
    PARNUC = parnuc;
    CMBLNC = Cmblnc{};
    RESNUC = Resnuc{};
    GENSTK.np = GENSTK.np0 = 0;
  }
  void TearDown() override {
    static const Parnuc parnuc{};
    PARNUC = parnuc;
    CMBLNC = Cmblnc{};
    RESNUC = Resnuc{};
    NDNICM.polprl = 0.0;
    zqrndm_script({});
    GENSTK.np = GENSTK.np0 = 0;
  }

  // The products of projectile kproj on a neutron, with the initial state
  // they balance exactly.
  static void set_event(int kproj, const std::array<Product, 2>& products) {
    Parnuc& p = PARNUC;
    Cmblnc& b = CMBLNC;
    p.kpori = kproj;
    p.npnuc = 2;
    RESNUC.ibtar = 1, RESNUC.ichtar = 0;
    for (int k = 1; k <= 2; ++k) {
      const Product& q = products[k - 1];
      const double pp = std::sqrt(q.px * q.px + q.py * q.py + q.pz * q.pz);
      p.kpnucl[k] = q.kp;
      p.pxnucl[k] = q.px, p.pynucl[k] = q.py, p.pznucl[k] = q.pz, p.pnucl[k] = pp;
      p.ennuc[k] = std::sqrt(pp * pp + PART.am[q.kp] * PART.am[q.kp]);
      b.pxttot += q.px, b.pyttot += q.py, b.pzttot += q.pz, b.ettot += p.ennuc[k];
    }
  }
};

TEST_F(PonfinPolarisation, ChargedLeptonCarriesTheEventPolarisation) {
  set_event(27, {{{11, 0.3, 0.4, 1.2}, {1, -0.1, -0.2, 0.4}}});
  NDNICM.polprl = -0.97;
  const std::array<double, 2> rnd{0.5, 0.25};
  zqrndm_script(rnd);
  ponfin(1.0);
  ASSERT_FALSE(CMBLNC.lresmp);
  const Genstk& g = GENSTK;
  ASSERT_EQ(g.np, 2);
  EXPECT_EQ(zqrndm_script_left(), 1);
  ASSERT_EQ(g.kpart[1], 11);
  EXPECT_NEAR(g.cxrpol[1], -0.3 / 1.3, 1e-15);
  EXPECT_NEAR(g.cyrpol[1], -0.4 / 1.3, 1e-15);
  EXPECT_NEAR(g.czrpol[1], -1.2 / 1.3, 1e-15);
  ASSERT_EQ(g.kpart[2], 1);
  EXPECT_EQ(g.cxrpol[2], -2.0);
  EXPECT_EQ(g.cyrpol[2], 0.0);
  EXPECT_EQ(g.czrpol[2], 0.0);
}

// The same products after a hadron projectile (a neutral long-lived kaon,
// so that charge and baryon number still balance): nothing polarised, no
// draw.
TEST_F(PonfinPolarisation, HadronProjectileLeavesTheLeptonUnpolarised) {
  set_event(12, {{{11, 0.3, 0.4, 1.2}, {1, -0.1, -0.2, 0.4}}});
  NDNICM.polprl = -1.0;
  const std::array<double, 1> rnd{0.0};
  zqrndm_script(rnd);
  ponfin(1.0);
  ASSERT_FALSE(CMBLNC.lresmp);
  EXPECT_EQ(zqrndm_script_left(), 1);
  EXPECT_EQ(GENSTK.cxrpol[1], -2.0);
  EXPECT_EQ(GENSTK.cxrpol[2], -2.0);
}

}  // namespace
