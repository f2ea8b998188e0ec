// Whole runs on the fissile and xenon media of the group library: thermal
// neutrons in a uranium-235 sphere leave fission fragments that a RESNUCLE
// estimator records with the two humps of the mass distribution, and emit
// the library's nu-bar of fission neutrons with the Watt spectrum's mean
// energy; thermal neutrons captured by xenon-134 emit the xenon-135
// cascade, which releases the capture Q value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

std::string sphere_deck(const std::string& title, const std::string& medium, const std::vector<std::string>& material,
                        const std::string& radius, const std::string& extra, const std::string& primaries = "300.0") {
  return card("TITLE") + title + "\n" + card("BEAM", {"-2.53E-11"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 A sphere\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH s 0.0 0.0 0.0 " +
         radius + "\nEND\nblkhole 5 +blkbody -s\nsreg 5 +s\nEND\nGEOEND\n" + card("MATERIAL", material, medium) +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {medium, "sreg"}) + extra +
         card("START", {primaries}) + card("STOP");
}

float real_at(const usrdump::Record& r, std::size_t i) {
  float f;
  std::memcpy(&f, r.data() + 4 * i, 4);
  return f;
}
int int_at(const usrdump::Record& r, std::size_t byte) {
  int v;
  std::memcpy(&v, r.data() + byte, 4);
  return v;
}

// Mass distribution of the residual nuclei of a RESNUCLE result file: the
// cell of (Z, j) holds the nuclei with N - Z = j - 5.
std::map<int, double> mass_distribution(const std::string& path) {
  const auto recs = usrdump::read_records(path);
  std::map<int, double> a;
  if (recs.size() < 3) return a;
  const int columns = int_at(recs[1], 26), rows = int_at(recs[1], 30);
  for (int j = 1; j <= columns; ++j)
    for (int z = 1; z <= rows; ++z) {
      const float c = real_at(recs[2], static_cast<std::size_t>(z - 1 + rows * (j - 1)));
      if (c > 0) a[2 * z + j - 5] += c;
    }
  return a;
}

TEST(FissionRun, ThermalFissionOfUranium235LeavesTheTwoHumpsOfFragments) {
  TempDir dir;
  const std::string deck = sphere_deck("Uranium-235 sphere", "U-235", {"92.0", "235.04", "19.1"}, "2.0",
                                       card("RESNUCLE", {"3.0", "-25.0", "", "", "sreg"}, "nuclei"));
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find(" Starting location in blank common of fiss. yield data:"), std::string::npos);
  EXPECT_NE(out.find(" *** XNLOAN: Space used "), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "xnloan.dat"));

  const std::map<int, double> a = mass_distribution((dir / "fort.25").string());
  double light = 0, light_a = 0, heavy = 0, heavy_a = 0, valley = 0;
  for (auto [m, w] : a) {
    if (m >= 70 && m < 118) light += w, light_a += w * m;
    if (m > 118 && m <= 165) heavy += w, heavy_a += w * m;
    if (m >= 112 && m <= 124) valley += w;
  }
  ASSERT_GT(light, 0);
  ASSERT_GT(heavy, 0);
  // Binary fission: as many light as heavy fragments.
  EXPECT_NEAR(light / heavy, 1.0, 0.05);
  EXPECT_NEAR(light_a / light, 95.5, 1.5);
  EXPECT_NEAR(heavy_a / heavy, 138.5, 1.5);
  EXPECT_LT(valley, 0.05 * (light + heavy));
  // Captures leave uranium-236.
  EXPECT_GT(a.count(236), 0u);
}

// Thermal neutrons absorbed at the centre of a uranium-235 bead of 3 mm,
// in the analogue mode: the fission neutrons, counted by the run summary,
// per fission (half the fragments of the RESNUCLE estimator) are the
// library's nu-bar, 2.43 at thermal energy and 0.13 more per MeV for the
// 4 % of fissions by fast neutrons on their way out (2.441); the fast
// neutrons leaving the bead, which hardly slow down in it, have the mean
// energy of the Watt spectrum exp(-E/a) sinh(sqrt(b E)) of thermal
// fission, a = 0.988 MeV and b = 2.249 /MeV: 3a/2 + a^2 b/4 = 2.031 MeV
// (2.032 with the middle of each group for its energies).
TEST(FissionRun, ThermalFissionOfUranium235HasItsNuBarAndWattSpectrum) {
  TempDir dir;
  const std::string cards =
      card("GLOBAL", {"", "-1.0"}) + card("RESNUCLE", {"2.0", "-25.0", "", "", "sreg"}, "nuclei") +
      card("USRBDX", {"-1.0", "NEUTRON", "-22.0", "sreg", "blkhole", "1.0"}, "leaving") +
      card("USRBDX", {"0.002", "1.0E-14"}, "&");
  const ChildResult r =
      run_zqora(dir.path(), sphere_deck("Uranium-235 bead", "U-235", {"92.0", "235.04", "19.1"}, "0.3", cards, "30000.0"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  const auto s = out.find("fission  NEUTRON", out.find(" Number of secondaries created by low energy neutron"));
  ASSERT_NE(s, std::string::npos);
  const double neutrons = std::stod(out.substr(out.rfind('\n', s) + 1, 13));
  double fragments = 0;
  for (auto [m, w] : mass_distribution((dir / "fort.25").string()))
    if (m >= 60 && m <= 175) fragments += w;
  ASSERT_GT(fragments, 1.5);
  // The multiplicity is Poisson (spread 1.56 per fission, 0.012 on the
  // mean of 27,000 fissions).
  EXPECT_NEAR(neutrons / (0.5 * fragments), 2.441, 0.04);

  const auto recs = usrdump::read_records((dir / "fort.22").string());
  ASSERT_GE(recs.size(), 4u);
  std::int32_t ng = 0;
  std::memcpy(&ng, recs[2].data(), 4);
  ASSERT_EQ(ng, 260);
  std::vector<float> edges(ng + 1);
  std::memcpy(edges.data(), recs[2].data() + 4, 4 * edges.size());
  const std::vector<float> v = usrdump::reals(recs[3]);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(ng));
  double fast = 0, energy = 0;
  for (int g = 0; g < ng && edges[g + 1] > 1e-5; ++g) {
    const double n = v[g] * (edges[g] - edges[g + 1]) * 2.0 * 3.14159265358979324;
    fast += n;
    energy += n * 0.5 * (edges[g] + edges[g + 1]);
  }
  // Nearly every fission neutron leaves.
  EXPECT_NEAR(fast / neutrons, 1.0, 0.05);
  // Spread of the mean about 0.007 MeV.
  EXPECT_NEAR(energy / fast, 2.032e-3, 0.025e-3);
}

// Natural uranium is a library medium without a mass number of its own
// (second identifier -2). Its thermal fissions are those of uranium-235:
// every fission leaves its two fragments in the RESNUCLE estimator (none
// was recorded when the element's identifier was taken for a mass number,
// and each fission wrote an "Out-of-bound fission yield" line instead).
TEST(FissionRun, ThermalFissionOfNaturalUraniumLeavesTheFragmentsOfUranium235) {
  TempDir dir;
  const std::string deck = sphere_deck("Natural uranium sphere", "URANIUM", {"92.0", "238.03", "19.0"}, "2.0",
                                       card("RESNUCLE", {"2.0", "-25.0", "", "", "sreg"}, "nuclei"), "2000.0");
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(out.find("Out-of-bound fission yield"), std::string::npos);
  const auto s = out.find("fission  NEUTRON", out.find(" Number of secondaries created by low energy neutron"));
  ASSERT_NE(s, std::string::npos);
  // Thermal fissions of uranium-235: 2.43 neutrons each.
  const double fissions = std::stod(out.substr(out.rfind('\n', s) + 1, 13)) / 2.43;
  ASSERT_GT(fissions, 0.2);
  double light = 0, light_a = 0, heavy = 0, heavy_a = 0;
  for (auto [m, w] : mass_distribution((dir / "fort.25").string())) {
    if (m >= 70 && m < 118) light += w, light_a += w * m;
    if (m > 118 && m <= 165) heavy += w, heavy_a += w * m;
  }
  // About 700 fissions: the count of fission neutrons is known to 3 %.
  EXPECT_NEAR(light / fissions, 1.0, 0.1);
  EXPECT_NEAR(heavy / fissions, 1.0, 0.1);
  ASSERT_GT(light, 0);
  ASSERT_GT(heavy, 0);
  EXPECT_NEAR(light_a / light, 95.5, 1.5);
  EXPECT_NEAR(heavy_a / heavy, 138.5, 1.5);
}

TEST(XenonRun, CapturesOnXenon134ReleaseTheQValueThroughTheCascade) {
  TempDir dir;
  // The cascade's photons are transported by the shower and absorbed in the
  // sphere. Captures are non-analogue (the neutron survives each collision
  // with a reduced weight and the cascade carries the absorbed share), so
  // the number of cascades per primary fluctuates around one: with 30,000
  // primaries its mean still moves by about 1 % from one random sequence
  // to another (as the photon cross sections change what the shower draws).
  const std::string deck = sphere_deck("Xenon-134 sphere", "XE-134", {"54.0", "133.905", "3.0"}, "900.0",
                                       card("LOW-NEUT", {"", "", "", "", "", "1.0"}), "30000.0");
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  // Every neutron is captured: the energy released per primary is the
  // capture Q value of xenon-134, M(134) + m(n) - M(135) = 6.364 MeV.
  const auto m = out.find(" GeV missing");
  ASSERT_NE(m, std::string::npos);
  const double missing = std::stod(out.substr(out.rfind('\n', m) + 1, 13));
  EXPECT_NEAR(-missing, 6.364e-3, 0.02 * 6.364e-3);
  // The group data would give three photons per capture; the cascade
  // gives its own multiplicity.
  const auto s = out.find("PHOTON", out.find(" Number of secondaries created by low energy neutron"));
  ASSERT_NE(s, std::string::npos);
  const double photons = std::stod(out.substr(out.rfind('\n', s) + 1, 13));
  EXPECT_GT(photons, 1.0);
  EXPECT_LT(photons, 2.9);
}

}  // namespace
}  // namespace zqtest
