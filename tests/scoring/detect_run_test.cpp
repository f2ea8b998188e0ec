// Whole runs of the DETECT and RESNUCLE estimators: 200 MeV protons stop
// in a water cylinder with the nuclear interactions off, so each event
// leaves its whole 0.2 GeV there and one residual nucleus, the stopped
// proton itself (1H). The energy
// histogram of the cylinder peaks at 0.2 GeV / (0.25 GeV / 1024) = 819.2;
// a trigger region behind the stopping point receives nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr int kPrimaries = 200;

// The cylinder is two regions along the beam: "front" (0 to 40 cm), where
// the protons stop, and "back" (40 to 50 cm).
std::string water_deck(const std::string& estimators) {
  return card("TITLE") + "200 MeV protons stopping in water\n" + card("GLOBAL") + card("BEAM", {"-0.2"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::two_water_cylinders_cards({"A water cylinder in vacuum", "10.0", "40.0", "10.0"}) +
         card("THRESHOL", {"", "", "1.0", "1.0"}) + estimators + card("START", {std::to_string(kPrimaries) + ".0"}) +
         card("STOP");
}

std::vector<int> channels(const usrdump::Record& r) {
  std::vector<int> c;
  usrdump::Fields f(r);
  for (size_t k = 0; k < r.size() / 4; ++k) c.push_back(f.i4());
  return c;
}

std::vector<size_t> sizes(const std::vector<usrdump::Record>& recs) {
  std::vector<size_t> s;
  for (const auto& r : recs) s.push_back(r.size());
  return s;
}

TEST(DetectRun, EnergyOfEachEventAndResidualNucleiOfTheCylinder) {
  const std::string estimators = card("DETECT", {"0.0", "0.0", "0.25", "", "", "front"}, "cylinder") +
                                 card("DETECT", {"0.0", "", "", "", "", "back"}, "&") +
                                 card("RESNUCLE", {"3.0", "-25.0", "", "", "front"}, "nuclei");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), water_deck(estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const auto det = usrdump::read_records((dir / "fort.17").string());
  ASSERT_EQ(sizes(det), (std::vector<size_t>{128, 30, 4096}));
  const std::vector<int> c = channels(det[2]);
  EXPECT_EQ(std::accumulate(c.begin(), c.end(), 0), kPrimaries);
  EXPECT_GE(c[818] + c[819], 0.95 * kPrimaries);

  // Default sizes from hydrogen and oxygen: 12 Z rows, 11 N - Z columns;
  // the only nucleus left is the stopped proton, one per primary in the
  // cell of Z = 1, N - Z = -1 (Z running fastest, N - Z from -4).
  const auto res = usrdump::read_records((dir / "fort.25").string());
  ASSERT_EQ(sizes(res), (std::vector<size_t>{128, 38, 528}));
  usrdump::Fields d(res[1]);
  EXPECT_EQ(d.i4(), 1);
  EXPECT_EQ(d.chars(10), "nuclei");
  EXPECT_EQ(d.i4(), 3);
  EXPECT_EQ(d.i4(), 3);  // region front
  d.r4();
  EXPECT_EQ(d.i4(), 11);
  EXPECT_EQ(d.i4(), 12);
  const std::vector<float> cells = usrdump::reals(res[2]);
  ASSERT_EQ(cells.size(), 132u);
  for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(cells[k], k == 3 * 12 ? 1.0f : 0.0f) << k;

  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find("   Res. nuclei n.   1  \"nuclei    \" ,  all         products, region n.     3\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("      energy deposition in   2 regions, (n.:   3,   4,\n"), std::string::npos) << out;
}

TEST(DetectRun, TriggerBehindTheStoppingPoint) {
  // Both detectors sum the front and trigger on the back at 0.01 GeV:
  // in coincidence no event counts, in anti-coincidence all do.
  const std::string estimators = card("DETECT", {"0.0", "0.0", "0.25", "0.01", "1.0", "front"}, "coinc") +
                                 card("DETECT", {"0.0", "-4.0"}, "&") +
                                 card("DETECT", {"0.0", "0.0", "0.25", "0.01", "0.0", "front"}, "anti") +
                                 card("DETECT", {"0.0", "-4.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), water_deck(estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto det = usrdump::read_records((dir / "fort.17").string());
  ASSERT_EQ(sizes(det), (std::vector<size_t>{128, 30, 4096, 30, 4096}));
  const std::vector<int> coinc = channels(det[2]), anti = channels(det[4]);
  EXPECT_EQ(std::accumulate(coinc.begin(), coinc.end(), 0), 0);
  EXPECT_EQ(std::accumulate(anti.begin(), anti.end(), 0), kPrimaries);
  EXPECT_GE(anti[818] + anti[819], 0.95 * kPrimaries);
  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find("          in anti-coincidence with\n      energy deposition in   1 regions, (n.:   4)\n"),
            std::string::npos)
      << out;
}

// 1 MeV photons from a point source at the centre of a sphere that is the
// detector: 1,024 channels of 1.5 MeV / 1,024 put the full energy in
// channel 682 (1 / 1.46484 = 682.7) and an event without any deposit in
// channel 0. A photon that leaves without interacting deposits nothing:
// its share is exp(-mu R), with mu/rho at 1 MeV without the coherent
// scattering (which deposits nothing) 0.0707 cm2/g in water and 0.0700 in
// lead. Through 1 cm of water 93 % leave so; 10 cm of lead (8 mean free
// paths) absorb all but a few in 10^4, nearly all in the full-energy peak.
TEST(DetectRun, PhotonsLeavingWithoutDepositAndFullyAbsorbed) {
  struct Row {
    const char* material;
    double mu, r;  // 1/cm, cm
    int primaries;
    double min_peak;  // smallest share in the full-energy channel
  } rows[] = {{"WATER", 0.0707, 1.0, 50000, 0.0}, {"LEAD", 0.0700 * 11.35, 10.0, 20000, 0.997}};
  for (const Row& row : rows) {
    const std::string deck = card("TITLE") + "1 MeV photons at the centre of a sphere\n" + card("GLOBAL") +
                             card("BEAM", {"0.001"}, "PHOTON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
                             card("GEOBEGIN", {}, "COMBNAME") +
                             "  0 0 A sphere in vacuum\n"
                             "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                             "SPH void 0.0 0.0 0.0 100.0\n"
                             "SPH ball 0.0 0.0 0.0 " +
                             cardtest::number(row.r) +
                             "\n"
                             "END\n"
                             "blkhole 5 +blkbody -void\n"
                             "vacuum 5 +void -ball\n"
                             "ball 5 +ball\n"
                             "END\n" +
                             card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                             card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {row.material, "ball"}) +
                             card("DETECT", {"0.0", "0.0", "0.0015", "", "", "ball"}, "absorbed") +
                             card("START", {std::to_string(row.primaries) + ".0"}) + card("STOP");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto det = usrdump::read_records((dir / "fort.17").string());
    ASSERT_EQ(sizes(det), (std::vector<size_t>{128, 30, 4096})) << row.material;
    const std::vector<int> c = channels(det[2]);
    const double n = row.primaries, escape = std::exp(-row.mu * row.r);
    EXPECT_EQ(std::accumulate(c.begin(), c.end(), 0), row.primaries) << row.material;
    EXPECT_NEAR(c[0] / n, escape, 4 * std::sqrt(escape * (1 - escape) / n)) << row.material;
    EXPECT_GE(c[682] / n, row.min_peak) << row.material;
    const std::string out = slurp(dir / "fort.11");
    EXPECT_NE(out.find("   Detector n.   1  \"absorbed  \" , Ecutoff = 0.000E+00 GeV\n"
                       "    1024 energy bins 1.465E-06 GeV wide, from 0.000E+00 to 1.500E-03 GeV\n"),
              std::string::npos)
        << out;
  }
}

}  // namespace
}  // namespace zqtest
