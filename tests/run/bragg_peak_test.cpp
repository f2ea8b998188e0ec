// The first complete scored run: the bundled deck of 200 MeV protons on a
// water cylinder with an R-Z binning of the energy deposited along the
// tracks (1 mm depth bins over the whole cylinder) and a USRTRACK proton
// fluence spectrum. The depth-dose curve must put its distal 80 % point at
// the continuous-slowing-down range of 200 MeV protons in water (25.96 cm,
// published), its maximum just short of it, and its integral must equal
// the energy the run summary says was deposited. The fluence spectrum
// integrated over energy, times the volume, is the proton track length per
// primary: the same range, lengthened a little by the scattering detour,
// and shortened by the protons that end at a star on the way (about a fifth
// of them over 26 cm of water).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "support/balance.h"
#include "support/child.h"

namespace {

constexpr double kCsdaRange = 25.96;  // cm, 200 MeV protons in water

std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> recs;
  std::size_t p = 0;
  while (p + 4 <= file.size()) {
    std::int32_t n = 0;
    std::memcpy(&n, file.data() + p, 4);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > file.size()) break;
    recs.push_back(file.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  return recs;
}

std::vector<float> reals_of(const std::string& r) {
  std::vector<float> v(r.size() / 4);
  std::memcpy(v.data(), r.data(), v.size() * 4);
  return v;
}

using zqtest::balance_value;

TEST(BraggPeak, DepthDoseRangeAndEnergyIntegral) {
  const std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/bragg_peak.inp");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

  // Energy deposited per primary according to the summary: ionisation,
  // showers deposited on the spot, recoils, residual excitation and
  // particles stopped below threshold; only the binding energy the nuclear
  // interactions spend is missing.
  const double deposited = zqtest::deposited_in_matter(out);
  ASSERT_GT(deposited, 0.18);
  EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), zqtest::kBindingShare * 0.2);

  // Depth-dose: one radial bin of 10 cm, 300 depth bins of 1 mm, GeV/cm3
  // per primary.
  const auto recs = records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> dose = reals_of(recs[2]);
  ASSERT_EQ(dose.size(), 300u);
  const double dz = 0.1, bin_volume = std::numbers::pi * 100.0 * dz;
  double integral = 0.0;
  std::size_t imax = 0;
  for (std::size_t i = 0; i < dose.size(); ++i) {
    EXPECT_GE(dose[i], 0.0f);
    integral += dose[i] * bin_volume;
    if (dose[i] > dose[imax]) imax = i;
  }
  EXPECT_NEAR(integral, deposited, 1e-3 * deposited);

  const double zmax = (imax + 0.5) * dz;
  EXPECT_LE(zmax, kCsdaRange);
  EXPECT_GE(zmax, 0.98 * kCsdaRange);
  // Distal 80 % point, interpolated between bin centres.
  const double level = 0.8 * dose[imax];
  double z80 = -1.0;
  for (std::size_t i = imax + 1; i < dose.size(); ++i) {
    if (dose[i] < level) {
      const double f = (dose[i - 1] - level) / (dose[i - 1] - dose[i]);
      z80 = (i - 0.5 + f) * dz;
      break;
    }
  }
  EXPECT_NEAR(z80, kCsdaRange, 0.01 * kCsdaRange);

  // Stars per primary: published about 20 % of 200 MeV protons interact
  // in water; the nucleons a star gives back interact too.
  const std::string tag = "Total number of inelastic interactions (stars):";
  ASSERT_NE(out.find(tag), std::string::npos);
  const double f = std::stod(out.substr(out.find(tag) + tag.size())) / 1000.0;
  EXPECT_GT(f, 0.15);
  EXPECT_LT(f, 0.35);

  // Fluence spectrum: 200 linear bins of 1 MeV, per GeV per cm2 per primary.
  // With a removal rate nearly constant along the track, the mean track
  // length would be the range times f / -ln(1 - f) (within 3 %); the
  // protons a star gives back add to it, up to the range itself.
  const auto trk = records_of(zqtest::slurp(dir / "fort.22"));
  ASSERT_GE(trk.size(), 3u);
  const std::vector<float> fluence = reals_of(trk[2]);
  ASSERT_EQ(fluence.size(), 200u);
  double track_length = 0.0;
  for (float v : fluence) track_length += v * 0.001 * 9424.778;
  const double survival = f / -std::log(1.0 - f);
  EXPECT_GT(track_length, 0.97 * 0.99 * kCsdaRange * survival);
  EXPECT_LT(track_length, 1.03 * 1.02 * kCsdaRange);
}

}  // namespace

namespace {

// A beam that neither interacts nor loses energy: 1 GeV neutrons (elastic
// and inelastic interactions switched off below 2 GeV by THRESHOL, a decay
// length of some 10^13 cm) along the axis of the water cylinder. Every
// neutron crosses the 30 cm of water, so
// the USRTRACK spectrum, integrated over energy, is 30 cm over the volume
// per unit primary weight, and all of it lies in the bin of 1 GeV.
TEST(FluenceSpectrum, UnscatteredBeamFillsItsOwnBin) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/bragg_peak.inp");
  auto replace_line = [&](const std::string& start, const std::string& line) {
    const std::size_t at = deck.find("\n" + start);
    ASSERT_NE(at, std::string::npos) << start;
    deck.replace(at + 1, deck.find('\n', at + 1) - at - 1, line);
  };
  replace_line("BEAM ", "BEAM          -1.0                                                    NEUTRON");
  // 20 linear bins of 0.1 GeV up to 2 GeV; 200 primaries.
  replace_line("USRTRACK         1.0    PROTON",
               "USRTRACK         1.0   NEUTRON     -22.0    target  9424.778      20.0nfluence");
  replace_line("USRTRACK         0.2", "USRTRACK         2.0       0.0                                        &");
  replace_line("START ", "THRESHOL         0.0       0.0       2.0       2.0\nSTART         200.0");

  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  // Header, description, the edges of the low-energy neutron groups, then
  // the values: the 20 energy bins first, the groups after them (empty).
  const auto trk = records_of(zqtest::slurp(dir / "fort.22"));
  ASSERT_EQ(trk.size(), 4u);
  const std::vector<float> fluence = reals_of(trk[3]);
  ASSERT_GE(fluence.size(), 20u);
  const double volume = 9424.778, width = 0.1;
  for (std::size_t i = 0; i < fluence.size(); ++i) {
    if (i == 10) {
      EXPECT_NEAR(fluence[i] * width * volume, 30.0, 30.0 * 1e-6);
    } else {
      EXPECT_EQ(fluence[i], 0.0f) << "bin " << i;
    }
  }
}

}  // namespace

namespace {

// Protons that stop in the water hand all their momentum to it: a Z-MOMENT
// binning over the whole cylinder holds the beam momentum over the volume
// per primary, and an X-MOMENT binning (the beam has no x component) holds
// almost nothing. Nuclear interactions are switched off (THRESHOL): while
// the nuclear models are missing, the momentum of an interacting proton
// goes nowhere.
TEST(MomentumDeposits, StoppedBeamLeavesItsMomentum) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/bragg_peak.inp");
  const std::string binnings =
      "USRBIN           1.0  Z-MOMENT     -23.0      10.0       0.0      30.0zmom\n"
      "USRBIN           0.0       0.0       0.0       1.0       1.0       1.0&\n"
      "USRBIN           1.0  X-MOMENT     -23.0      10.0       0.0      30.0xmom\n"
      "USRBIN           0.0       0.0       0.0       1.0       1.0       1.0&\n";
  const std::size_t at = deck.find("\nSTART ");
  ASSERT_NE(at, std::string::npos);
  deck.insert(at + 1, binnings + "THRESHOL         0.0       0.0       1.0       1.0\n");
  deck.replace(deck.find("START        1000.0"), 18, "START         100.0");

  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  // Header, then description and cells of each binning.
  const auto recs = records_of(zqtest::slurp(dir / "fort.23"));
  ASSERT_EQ(recs.size(), 5u);
  const double volume = std::numbers::pi * 100.0 * 30.0;
  const double p0 = std::sqrt(0.2 * (0.2 + 2.0 * 0.93827208));
  const std::vector<float> z = reals_of(recs[2]), x = reals_of(recs[4]);
  ASSERT_EQ(z.size(), 1u);
  ASSERT_EQ(x.size(), 1u);
  EXPECT_NEAR(z[0] * volume, p0, 5e-3 * p0);
  EXPECT_LT(std::fabs(x[0] * volume), 0.02 * p0);
}

}  // namespace
