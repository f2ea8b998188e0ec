// The break-up of a system decaying inside the nucleus: the phase-space
// decay at rest with and without further decays, the product count limit,
// the boost to the nucleus frame with the neutral-kaon pairing and the
// forbidden products, and the share of the potential energy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/indecay.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/ndnicm.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace zqora {
namespace {

constexpr int kPositron = 4, kPiZero = 23, kOmega = 35, kKzeroS = 19, kKminus = 16, kAntiproton = 2, kProton = 1;

class InDecay : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(1 << 16);
    CURRPT.iptcur = 2;
    NUCGE3.kprin = 30;
    NUCGE3.isfcol = 1;
    NUCGEO.knucij(1, 2) = kProton;
    NUCGEO.bnenrg(1, 2) = 0.008, NUCGEO.bnenrg(2, 2) = 0.009;
    NUCGE2.potinc = 0;
    PARNUC.npnuc = 0;
    zq64in(12345, 0, 0, 0);
  }
  void TearDown() override {
    zqrndm_script({});
    blnk_reset(kBlnkWords);  // the run's work area again for the later tests of the process
  }
  // The request of products `codes` from a system of mass m moving with p along z.
  static void request(const std::vector<int>& codes, double m, double pz) {
    Ndnicm& n = NDNICM;
    n.ncdcsc = static_cast<int>(codes.size());
    for (std::size_t k = 0; k < codes.size(); ++k) n.kncdcs[static_cast<int>(k) + 1] = codes[k];
    Resnuc& r = RESNUC;
    r.pxres = 0, r.pyres = 0, r.pzres = pz, r.ptres = std::abs(pz), r.ptres2 = pz * pz;
    r.eres = std::sqrt(m * m + pz * pz);
  }
};

double rest_energy(const DecayProducts& d) {
  double e = 0;
  for (int k = 1; k <= d.npexpl; ++k) e += d.etexpl[k];
  return e;
}

TEST_F(InDecay, PhaseSpaceWithAndWithoutFurtherDecays) {
  const double m = PART.am[kProton];
  struct Case {
    std::vector<int> codes;
    bool further;
  };
  for (const Case& c : {Case{{kPositron, kPiZero}, false}, Case{{kPositron, kOmega}, true}}) {
    request(c.codes, m, 0.2);
    DecayProducts d;
    decay_at_rest(m, d);
    EXPECT_EQ(d.lrsnnc, c.further);
    EXPECT_EQ(d.nres, 2);
    EXPECT_EQ(d.n1strs, c.further ? 2 : 10000);
    EXPECT_EQ(d.npexpl > 2, c.further);
    EXPECT_NEAR(rest_energy(d), m, 1e-12);
    double px = 0, py = 0, pz = 0;
    for (int k = 1; k <= d.npexpl; ++k) {
      px += d.pxexpl[k], py += d.pyexpl[k], pz += d.pzexpl[k];
      EXPECT_GE(PART.kptoip[d.idexpl[k]], 1) << "product " << k << " not carried by the transport";
    }
    EXPECT_NEAR(std::hypot(px, py, pz), 0.0, 1e-12);
    // The record holds the system and the products before the further decays.
    EXPECT_EQ(NDNICM.etndni[0], m);
    EXPECT_EQ(NDNICM.pzndni[0], 0.2);
    EXPECT_EQ(NDNICM.amndni[1], PART.am[kPositron]);
    EXPECT_NEAR(NDNICM.etndni[1] + NDNICM.etndni[2], m, 1e-12);
  }
}

TEST_F(InDecay, MoreThanTenProductsAbort) {
  request(std::vector<int>(11, 7), 1.0, 0.0);
  DecayProducts d;
  zqtest::expect_abort([&] { decay_at_rest(1.0, d); }, "NUCDCY", "MORE THAN 10 PRODUCTS");
}

// A decay of the system at rest along z given by hand: the products in
// PARNUC carry the system's energy and momentum.
DecayProducts two_body(int k1, int k2, double m) {
  DecayProducts d;
  d.npexpl = d.nres = 2;
  const double m1 = PART.am[k1], m2 = PART.am[k2];
  const double p = std::sqrt((m * m - (m1 + m2) * (m1 + m2)) * (m * m - (m1 - m2) * (m1 - m2))) / (2 * m);
  d.idexpl[1] = k1, d.idexpl[2] = k2;
  d.amexpl[1] = m1, d.amexpl[2] = m2;
  d.etexpl[1] = std::hypot(p, m1), d.etexpl[2] = std::hypot(p, m2);
  d.pxexpl[1] = 0.6 * p, d.pzexpl[1] = 0.8 * p;
  d.pxexpl[2] = -0.6 * p, d.pzexpl[2] = -0.8 * p;
  return d;
}

TEST_F(InDecay, ProductsBoostedAndCounted) {
  const double m = PART.am[kProton];
  request({kPositron, kPiZero}, m, 0.3);
  const DecayProducts d = two_body(kPositron, kPiZero, m);
  DecayEntry e;
  ASSERT_TRUE(decay_products_into_parnuc(d, decay_boost(m), 3, 1, e));
  const Parnuc& p = PARNUC;
  ASSERT_EQ(p.npnuc, 2);
  EXPECT_NEAR(p.ennuc[1] + p.ennuc[2], RESNUC.eres, 1e-12);
  EXPECT_NEAR(p.pxnucl[1] + p.pxnucl[2], 0.0, 1e-12);
  EXPECT_NEAR(p.pznucl[1] + p.pznucl[2], 0.3, 1e-12);
  EXPECT_EQ(p.krfnuc[1], 4);
  EXPECT_EQ(e.ileppr, 1);
  EXPECT_EQ(e.ipiopr, 1);
  // Code 30 as the table has it (no charge, no baryon number) and the
  // proton against e+ pi0.
  EXPECT_EQ(e.iccu, 0);
  EXPECT_EQ(e.ibbu, 1);
  EXPECT_FALSE(e.lrshnc);
  // Leptons carry the kinetic-energy sum on unchanged.
  EXPECT_EQ(e.ekesum[1], 0.0);
  EXPECT_NEAR(e.ekesum[2], p.ennuc[2] - PART.am[kPiZero], 1e-15);
  EXPECT_NEAR(e.taucms[1], PART.am[kPositron] * PARNUC.tfrdcy / d.etexpl[1], 1e-18);
}

TEST_F(InDecay, NeutralKaonPairingAndForbiddenProducts) {
  const double m = 1.2;
  struct Case {
    int k1, k2;
    std::vector<double> draws;
    int c1, c2;
    bool forbidden;
  };
  const Case cases[] = {
      {kKzeroS, kKzeroS, {0.3}, 24, 25, false},  // a pair: K0 and anti-K0, neither stops the run
      {kKzeroS, kPiZero, {0.7}, 25, kPiZero, false},  // a single anti-K0 of the pairing: placed, no stop
      {kKminus, 15, {}, kKminus, 15, true},           // a genuine antikaon stops the run
  };
  for (const Case& c : cases) {
    PARNUC.npnuc = 0;
    request({c.k1, c.k2}, m, 0.0);
    zqrndm_script(c.draws);
    DecayEntry e;
    ASSERT_TRUE(decay_products_into_parnuc(two_body(c.k1, c.k2, m), decay_boost(m), 0, 1, e));
    EXPECT_EQ(PARNUC.kpnucl[1], c.c1);
    EXPECT_EQ(PARNUC.kpnucl[2], c.c2);
    EXPECT_EQ(e.lrshnc, c.forbidden);
  }
}

TEST_F(InDecay, ForbiddenStopsEndWithStatusOne) {
  request({kAntiproton, kProton}, 2.5, 0.0);
  DecayEntry e;
  try {
    decay_products_into_parnuc(two_body(kAntiproton, kProton, 2.5), decay_boost(2.5), 0, 1, e);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "NUCDCY_IANCPR");
    EXPECT_EQ(s.status(), 1);
  }
  e.lrshnc = true;
  e.ikbapr = 1;
  try {
    decay_forbidden_stop(e);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "STOP:NUCDCY-LRSHNC");
    EXPECT_EQ(s.status(), 1);
  }
  for (const std::string& out : {cap.out(), cap.err()})
    EXPECT_NE(out.find(" $$$ NUCDCY_RES:IAHYPR,IHYPPR,IKBAPR,IKAOPR,ILEPPR"), std::string::npos) << out;
}

TEST_F(InDecay, PotentialShare) {
  const double m = PART.am[kProton];
  // A nucleon product: its binding goes into potinc of this decay only.
  for (int call = 0; call < 2; ++call) {
    PARNUC.npnuc = 0;
    NUCGE2.potinc = -0.01;
    request({kProton, kPiZero}, 1.3, 0.0);
    const DecayProducts d = two_body(kProton, kPiZero, 1.3);
    DecayEntry e;
    ASSERT_TRUE(decay_products_into_parnuc(d, decay_boost(1.3), 0, 1, e));
    decay_potential_share(d, 0, e);
    EXPECT_DOUBLE_EQ(e.bndsum, 0.008);
    EXPECT_DOUBLE_EQ(NUCGE2.potinc, -0.01 + 0.008);
    EXPECT_FALSE(e.llppot);
    EXPECT_DOUBLE_EQ(e.potfac, NUCGE2.potinc / e.ekesum[2]);
  }
  // Leptons and photons only: they take the share by their kinetic energies.
  PARNUC.npnuc = 0;
  NUCGE2.potinc = -0.02;
  request({kPositron, 7}, m, 0.0);
  const DecayProducts d = two_body(kPositron, 7, m);
  DecayEntry e;
  ASSERT_TRUE(decay_products_into_parnuc(d, decay_boost(m), 0, 1, e));
  decay_potential_share(d, 0, e);
  EXPECT_TRUE(e.llppot);
  const double t = (PARNUC.ennuc[1] - PART.am[kPositron]) + PARNUC.ennuc[2];
  EXPECT_NEAR(e.ekesum[2], t, 1e-15);
  EXPECT_DOUBLE_EQ(e.potfac, -0.02 / e.ekesum[2]);
}

}  // namespace
}  // namespace zqora
