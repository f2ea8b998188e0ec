// Single scattering near boundaries (MULSOPT GLOBHAD, WHAT(4) = 1) run by
// the real program: 200 MeV protons in a water cylinder scatter as much as
// without the option (the single scatterings replace multiple scattering
// only close to the boundaries), so the lateral profile of the energy
// deposited at 20 to 26 cm depth stays the same within statistics, and the
// summary counts the single scatterings.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/records.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;

struct Profile {
  int status = -1;
  double mean_radius = -1.0;  // energy-weighted mean radius at 20-26 cm (cm)
  double multiple = -1.0, single = -1.0;  // scatterings counted in the summary
};

Profile lateral_profile(const std::string& option) {
  const std::string deck = card("TITLE") + "Lateral spread of 200 MeV protons\n" + card("GLOBAL") +
                           card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                           zqtest::water_cylinder_cards() + option +
                           // 20 rings of 1 mm to 2 cm around the axis, one depth bin from 20 to 26 cm.
                           card("USRBIN", {"11.0", "ENERGY", "-21.0", "2.0", "0.0", "26.0"}, "lateral") +
                           card("USRBIN", {"0.0", "0.0", "20.0", "20.0", "1.0", "1.0"}, "&") +
                           card("START", {"1000.0"}) + card("STOP");
  zqtest::TempDir dir;
  Profile p;
  p.status = zqtest::run_zqora(dir.path(), deck).status;
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  if (recs.size() == 3) {
    const std::vector<float> dose = zqtest::reals_of(recs[2]);
    double e = 0.0, er = 0.0;
    for (std::size_t i = 0; i < dose.size(); ++i) {
      const double r0 = 0.1 * i, r1 = 0.1 * (i + 1);
      const double de = dose[i] * (r1 * r1 - r0 * r0);  // times pi times the depth: common to all rings
      e += de;
      er += de * 0.5 * (r0 + r1);
    }
    if (e > 0.0) p.mean_radius = er / e;
  }
  const std::string out = zqtest::slurp(dir / "fort.11");
  std::smatch m;
  if (std::regex_search(out, m,
                        std::regex(R"(Total multiple scatterings: *([0-9.E+-]+): Total single scatterings: *([0-9.E+-]+))"))) {
    p.multiple = std::stod(m[1]);
    p.single = std::stod(m[2]);
  }
  return p;
}

TEST(SingleScatteringRun, BoundaryOptionKeepsTheLateralProfile) {
  const Profile plain = lateral_profile("");
  const Profile with = lateral_profile(card("MULSOPT", {"", "", "", "1.0"}, "GLOBHAD"));
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(with.status, 0);
  // A 200 MeV pencil beam has spread to a few millimetres at this depth.
  EXPECT_GT(plain.mean_radius, 0.3);
  EXPECT_LT(plain.mean_radius, 1.0);
  // The mean radius of 200 protons moved by 10 to 20 % with the random
  // sequence alone (0.665 / 0.759 and 0.618 / 0.745 cm without and with the
  // option on two sequences); with 1000 by about 5 % (0.665 / 0.699, 0.666 /
  // 0.695), with 4000 by 0.1-1.6 %.
  EXPECT_NEAR(with.mean_radius, plain.mean_radius, 0.15 * plain.mean_radius);
  // Multiple scattering still does the work away from the boundaries; the
  // single scatterings are counted.
  EXPECT_EQ(plain.single, 0.0);
  EXPECT_GT(with.single, 0.0);
  EXPECT_GT(with.multiple, 0.8 * plain.multiple);
}

}  // namespace
