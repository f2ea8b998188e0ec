// A whole run whose field comes from the GCR-SPE set-up instead of
// MGNFIELD: the bundled bending deck with a dipole of 1 T on the planet's
// surface (option 3, vertical axis at latitude 0, so the axis lies along +x
// and the flat geometry sits on the dipole's equator, where the field is
// minus the axis times the surface field: 1 T along -x). The protons bend
// towards -y on the circle of the MGNFIELD deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/records.h"

namespace {

TEST(CosmicFieldDeck, VerticalAxisDipoleBendsTheBeam) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/magnetic_bend.inp");
  const auto at = deck.find("\nMGNFIELD ") + 1;
  ASSERT_NE(at, 0u);
  const auto eol = deck.find('\n', at);
  deck.replace(at, eol - at, "GCR-SPE      51003.0       0.0       0.0       0.0       1.0");
  // The scoring window moves to -16 .. -15 cm in y.
  const auto bin = deck.find("USRBIN          -5.0      15.0");
  ASSERT_NE(bin, std::string::npos);
  deck.replace(bin, 30, "USRBIN          -5.0     -16.0");
  const auto bin1 = deck.find("ENERGY     -21.0       5.0      16.0");
  ASSERT_NE(bin1, std::string::npos);
  deck.replace(bin1, 36, "ENERGY     -21.0       5.0     -15.0");

  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0) << r.err;
  EXPECT_NE(out.find(" *** Gcrini initialization terminated ***"), std::string::npos);

  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> dose = zqtest::reals_of(recs[2]);
  ASSERT_EQ(dose.size(), 200u);
  double sum = 0.0, moment = 0.0;
  for (std::size_t i = 0; i < dose.size(); ++i) {
    const double y = -16.0 + (i + 0.5) * 0.005;
    sum += dose[i];
    moment += dose[i] * y;
  }
  ASSERT_GT(sum, 0.0);
  // The centre of the MGNFIELD deck's deposit (15.50 cm), mirrored.
  EXPECT_NEAR(moment / sum, -15.50, 0.06);
}

}  // namespace
