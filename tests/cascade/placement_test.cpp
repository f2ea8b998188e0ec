// Shared pieces of product placement: the potential options of iinvin
// with their accepted and refused endings, the three-way mass of a light
// residual nucleus, the family of a product by code, and the pairing of
// neutral kaons into K0 + anti-K0.
#include <gtest/gtest.h>

#include <vector>

#include "cascade/placement.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"
#include "support/nuclear_load.h"

namespace zqora {
namespace {

struct Placement : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    resonance_model_ready();
    load_nuclear_data();
  }
};

TEST_F(Placement, PotentialOptionsAcceptOnlyOffAndNinetyNine) {
  struct Case {
    int iinvin, nitedv, kitedv;
  };
  for (const Case& c : {Case{99000000, 0, 99}, Case{1099000000, 1, 99}, Case{-99000000, 0, 99},
                        Case{999999, 0, 0}, Case{0, 0, 0}, Case{2000000000 / 2, 1, 0}}) {
    SCOPED_TRACE(c.iinvin);
    const PotentialMode m = decode_potential_mode(c.iinvin, "HDNCIN");
    EXPECT_EQ(m.nitedv, c.nitedv);
    EXPECT_EQ(m.kitedv, c.kitedv);
  }
  for (int iinvin : {5000000, 1000000, 98000000, 1198000000})
    zqtest::expect_abort([&] { decode_potential_mode(iinvin, "HDNCIN"); }, "HDNCIN", "LITEDV NOT IMPLEMENTED");
}

TEST_F(Placement, LightResidualMassTakesPionsForImpossibleCharges) {
  const double mpip = PART.am[13], mpim = PART.am[14];
  EXPECT_NEAR(light_residual_mass(2, 3), 2 * 0.93827231 + (mpip + 0.001), 1e-12);
  EXPECT_NEAR(light_residual_mass(2, -2), 2 * 0.93956563 + 2 * (mpim + 0.001), 1e-12);
  // Helium-3 and the deuteron from their mass excesses (nuclear masses
  // 2.80839 and 1.87561 GeV).
  EXPECT_NEAR(light_residual_mass(3, 2), 2.80839, 1e-3);
  EXPECT_NEAR(light_residual_mass(2, 1), 1.87561, 1e-3);
}

TEST_F(Placement, ProductFamiliesByCode) {
  struct Case {
    int kp;
    ProductFamily f;
  };
  for (const Case& c : {Case{1, ProductFamily::Nucleon}, Case{8, ProductFamily::Nucleon},
                        Case{2, ProductFamily::Antinucleon}, Case{9, ProductFamily::Antinucleon},
                        Case{13, ProductFamily::Pion}, Case{23, ProductFamily::Pion}, Case{15, ProductFamily::Kaon},
                        Case{24, ProductFamily::Kaon}, Case{16, ProductFamily::Antikaon},
                        Case{25, ProductFamily::Antikaon}, Case{17, ProductFamily::Hyperon},
                        Case{18, ProductFamily::Antihyperon}, Case{7, ProductFamily::Lepton},
                        Case{3, ProductFamily::Lepton}, Case{27, ProductFamily::Lepton}}) {
    SCOPED_TRACE(c.kp);
    EXPECT_EQ(product_family(c.kp, "HDNCIN"), c.f);
  }
}

TEST_F(Placement, NeutralKaonsComeOutInPairs) {
  const std::vector<double> r{0.3, 0.7, 0.5};
  zqrndm_script(r);
  NeutralKaonPairing k;
  EXPECT_EQ(k.next(), 24);  // r = 0.3
  EXPECT_EQ(k.next(), 25);  // 1 - 0.3
  EXPECT_EQ(k.next(), 25);  // r = 0.7
  EXPECT_EQ(k.next(), 24);  // 1 - 0.7
  EXPECT_EQ(k.next(), 25);  // r = 0.5
  EXPECT_EQ(zqrndm_script_left(), 0);
}

}  // namespace
}  // namespace zqora
