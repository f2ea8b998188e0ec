// Whole runs in which particles scatter elastically next to a boundary: an
// iron cylinder followed by a water cylinder in vacuum, the beam running
// parallel to the iron's side half a centimetre inside it. Whatever the
// particles do, everything they deposit lies inside the two cylinders, and
// the tracker never loses the region a particle is in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

// The values of the first binning of a formatted USRBIN file.
std::vector<double> binning_values(const std::string& text) {
  std::vector<double> v;
  std::istringstream in(text.substr(text.find("Data follow")));
  std::string line;
  std::getline(in, line);
  double x = 0.0;
  while (in >> x) v.push_back(x);
  return v;
}

// Deposits booked by position: unit 21 the space around the cylinders
// (R from 10.003 to 50 cm, z from -50 to 90 cm), unit 22 the axis column
// R < 10.003 cm in four slices of 20.0015 cm from z = -20.003 cm: the first
// and the last lie beyond the ends of the cylinders, the middle two cover
// the iron (0 to 20 cm) and the water (20 to 40 cm).
std::string deck(const std::string& particle, const std::string& energy) {
  return card("TITLE") + "Elastic scattering along the side of an iron cylinder\n" +
         card("BEAM", {"-" + energy}, particle) + card("BEAMPOS", {"9.5", "0.0", "0.5"}) +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Iron then water, end to end, in vacuum\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RCC iron 0.0 0.0 0.0 0.0 0.0 20.0 10.0\n"
         "RCC water 0.0 0.0 20.0 0.0 0.0 20.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -iron -water\n"
         "ironreg 5 +iron\n"
         "waterreg 5 +water\n"
         "END\n"
         "GEOEND\n" +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "ironreg"}) + card("ASSIGNMA", {"WATER", "waterreg"}) +
         card("USRBIN", {"1.0", "ENERGY", "21.0", "50.0", "0.0", "90.0"}, "outside") +
         card("USRBIN", {"10.003", "0.0", "-50.0", "1.0", "1.0", "1.0"}, "&") +
         card("USRBIN", {"1.0", "ENERGY", "22.0", "10.003", "0.0", "60.003"}, "column") +
         card("USRBIN", {"0.0", "0.0", "-20.003", "1.0", "1.0", "4.0"}, "&") + card("START", {"1000.0"}) +
         card("STOP");
}

// One run: nothing deposited outside the cylinders, no tracker failure.
void expect_kept_inside(const char* particle, const char* energy) {
  SCOPED_TRACE(particle);
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck(particle, energy));
  const std::string log = zqtest::slurp(dir / "fort.15");
  ASSERT_EQ(r.status, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_EQ(log.find("is now causing trouble"), std::string::npos) << log.substr(0, 3000);
  EXPECT_EQ(binning_values(zqtest::slurp(dir / "fort.21")), std::vector<double>{0.0});
  const std::vector<double> column = binning_values(zqtest::slurp(dir / "fort.22"));
  ASSERT_EQ(column.size(), 4u);
  EXPECT_EQ(column[0], 0.0);
  EXPECT_EQ(column[3], 0.0);
  EXPECT_GT(column[1], 0.0);
  EXPECT_GT(column[2], 0.0);
}

// Neutrons take straight steps between their collisions, protons charged
// steps; both scatter elastically on iron many times before they leave.
TEST(BoundaryTracking, ElasticScatteringNextToABoundaryKeepsTheRegion) {
  expect_kept_inside("NEUTRON", "0.1");
  expect_kept_inside("PROTON", "0.2");
}

}  // namespace
