// Whole runs through thin slabs, checked against textbook values worked out
// by hand:
// - 1 GeV/c positive muons through 300 um of silicon: the energy deposited
//   per event peaks at the Landau-Vavilov most probable loss
//   xi (ln(2 me beta^2 gamma^2 / I) + ln(xi / I) + 0.2 - beta^2 - delta)
//   = 5.41 keV x 14.58 = 78.8 keV (beta gamma = 9.48, I = 173 eV, density
//   effect 1.25), with a full width at half maximum near 4 xi = 21.6 keV;
// - 1 GeV/c protons through 1 cm of iron: the projected angle has the
//   Highland width 13.6 MeV / (beta c p) sqrt(x/X0) (1 + 0.038 ln(x/(X0
//   beta^2))) = 14.1 mrad (X0 = 1.757 cm, beta = 0.7293), so 68 % of the
//   protons land within 14.1 cm of the axis 10 m downstream; the slab cut
//   into ten regions gives the same spread (no step-size artefact).
// - the same muons with the delta rays above 100 keV taken away deposit on
//   average the restricted loss K/2 (Z/A) rho x / beta^2 (ln(2 me beta^2
//   gamma^2 Tcut / I^2) - beta^2 (1 + Tcut/Tmax) - delta) with Tcut = 0.1
//   MeV, Tmax = 83.8 MeV, beta^2 = 0.98896, delta = 1.256: 93.51 keV;
// - the pulse height of those muons does not depend on where the line
//   between sampled and explicit delta rays is drawn (1 keV with the delta
//   rays followed, or 1 MeV), on the cutting of the layer into ten regions,
//   nor on the particle at the same velocity (a 1.321 GeV/c pion).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using cardtest::number;

// A name made of a prefix and a number ("s3").
std::string named(const char* prefix, int i) {
  std::string s = prefix;
  s += std::to_string(i);
  return s;
}

// Slabs of `material` between z = 0 and `thick` cut into `pieces` regions
// ("s0" ...), a vacuum gap and a 1 cm vacuum region "det" ending at `depth`.
std::string slab_deck(const std::string& beam, const std::string& particle, const std::string& material, double thick,
                      int pieces, double depth, const std::string& estimators, int primaries) {
  std::string geo = "  0 0 slabs\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 5000.0\n";
  geo += "RPP env -1000.0 1000.0 -1000.0 1000.0 0.0 ";
  geo += number(depth);
  geo += "\nRPP det -1000.0 1000.0 -1000.0 1000.0 ";
  geo += number(depth - 1.0);
  geo += " ";
  geo += number(depth);
  geo += "\n";
  for (int i = 1; i <= pieces; ++i) geo += "XYP " + named("p", i) + " " + number(thick * i / pieces) + "\n";
  geo += "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -env\n";
  for (int i = 0; i < pieces; ++i)
    geo += named("s", i) + " 5 +env +" + named("p", i + 1) + (i ? " -" + named("p", i) : "") + "\n";
  geo += "gap 5 +env -" + named("p", pieces) + " -det\nRdet 5 +det\nEND\n";
  return card("TITLE") + "thin slab\n" + card("GLOBAL") + card("BEAM", {beam}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geo + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "gap"}) + card("ASSIGNMA", {"VACUUM", "Rdet"}) +
         card("ASSIGNMA", {material, "s0", named("s", pieces - 1)}) +
         card("THRESHOL", {"", "", "100.0", "100.0"}) + estimators +
         card("START", {number(primaries)}) + card("STOP");
}

TEST(ThinSlabRun, MuonLossInSiliconPeaksAtTheLandauVavilovValue) {
  // 1,024 channels of 0.4883 keV from 0 to 0.5 MeV.
  const std::string det = card("DETECT", {"0.0", "0.0", "0.0005", "", "", "s0"}, "silicon");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), slab_deck("1.0", "MUON+", "SILICON", 0.03, 1, 10.0, det, 10000));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.17").string());
  ASSERT_EQ(recs.size(), 3u);
  usrdump::Fields f(recs[2]);
  std::vector<double> c(1024);
  for (double& v : c) v = f.i4();
  const double kev = 0.5e3 / 1024;
  std::vector<double> smooth(1024, 0.0);
  for (int i = 3; i < 1021; ++i) smooth[i] = std::accumulate(c.begin() + i - 3, c.begin() + i + 4, 0.0) / 7;
  int peak = 0;
  for (int i = 0; i < 1024; ++i)
    if (smooth[i] > smooth[peak]) peak = i;
  int lo = peak, hi = peak;
  while (lo > 0 && smooth[lo] > smooth[peak] / 2) --lo;
  while (hi < 1023 && smooth[hi] > smooth[peak] / 2) ++hi;
  EXPECT_NEAR((peak + 0.5) * kev, 78.8, 4.0);
  EXPECT_NEAR((hi - lo) * kev, 21.6, 5.0);
}

// The 1,024 channels of the first DETECT histogram of a run.
std::vector<double> pulse_heights(const std::string& deck) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.17").string());
  std::vector<double> c(1024, 0.0);
  EXPECT_GE(recs.size(), 3u);
  if (recs.size() < 3u) return c;
  usrdump::Fields f(recs[2]);
  for (double& v : c) v = f.i4();
  return c;
}

// Peak and full width at half maximum (keV) of a histogram of `kev`-wide
// channels, smoothed over seven channels.
struct Peak {
  double at = 0, fwhm = 0;
};

Peak peak_of(const std::vector<double>& c, double kev) {
  const int n = static_cast<int>(c.size());
  std::vector<double> smooth(n, 0.0);
  for (int i = 3; i < n - 3; ++i) smooth[i] = std::accumulate(c.begin() + i - 3, c.begin() + i + 4, 0.0) / 7;
  int top = 0;
  for (int i = 0; i < n; ++i)
    if (smooth[i] > smooth[top]) top = i;
  int lo = top, hi = top;
  while (lo > 0 && smooth[lo] > smooth[top] / 2) --lo;
  while (hi < n - 1 && smooth[hi] > smooth[top] / 2) ++hi;
  return {(top + 0.5) * kev, (hi - lo) * kev};
}

// Cards that make the delta rays of the silicon explicit above `threshold`
// GeV and follow electrons, positrons and photons down to 1 keV in regions
// s0 to `last`.
std::string delta_rays_followed(const char* threshold, const std::string& last) {
  return card("DELTARAY", {threshold, "", "", "SILICON"}) +
         card("EMFCUT", {"-1.0E-6", "1.0E-6", "1.0", "SILICON"}, "PROD-CUT") +
         card("EMFCUT", {"-1.0E-6", "1.0E-6", "0.0", "s0", last});
}

// A pulse-height estimator over the regions s0 to s(pieces - 1), 0 to 0.5
// MeV in 1,024 channels.
std::string silicon_detector(int pieces) {
  std::string d = card("DETECT", {"0.0", "0.0", "0.0005", "", "", "s0"}, "silicon");
  std::vector<std::string> more;
  for (int i = 1; i < pieces; ++i) more.push_back(named("s", i));
  for (std::size_t k = 0; k < more.size(); k += 5) {
    std::vector<std::string> w = {""};
    for (std::size_t j = k; j < std::min(more.size(), k + 5); ++j) w.push_back(more[j]);
    d += card("DETECT", w, "&");
  }
  return d;
}

TEST(ThinSlabRun, MuonDepositWithoutTheFastDeltaRaysIsTheRestrictedMeanLoss) {
  const std::string cards = delta_rays_followed("1.0E-4", "s0") + card("DISCARD", {"3.0", "4.0", "7.0"}) +
                            silicon_detector(1);
  const std::vector<double> c = pulse_heights(slab_deck("1.0", "MUON+", "SILICON", 0.03, 1, 10.0, cards, 20000));
  const double kev = 0.5e3 / 1024;
  double events = 0, sum = 0;
  for (int i = 0; i < 1024; ++i) {
    events += c[i];
    sum += c[i] * (i + 0.5) * kev;
  }
  // No event can pass 0.5 MeV: every transfer above 0.1 MeV left the layer.
  EXPECT_EQ(events, 20000);
  ASSERT_GT(events, 0);
  // The statistical error of the mean is 0.2 keV.
  EXPECT_NEAR(sum / events, 93.51, 0.9);
}

TEST(ThinSlabRun, SiliconPulseHeightIsTheSameWhateverTheDeltaRayThresholdRegionsOrParticle) {
  const std::string local = card("DELTARAY", {"1.0E-3", "", "", "SILICON"});
  const Peak ref = peak_of(pulse_heights(slab_deck("1.0", "MUON+", "SILICON", 0.03, 1, 10.0, local + silicon_detector(1),
                                                   20000)),
                           0.5e3 / 1024);
  struct Case {
    const char* what;
    const char* beam;
    const char* particle;
    int pieces;
    std::string cards;
  };
  const Case cases[] = {
      {"delta rays from 1 keV, followed", "1.0", "MUON+", 1, delta_rays_followed("1.0E-6", "s0") + silicon_detector(1)},
      {"ten regions", "1.0", "MUON+", 10, local + silicon_detector(10)},
      {"pion of the same velocity", "1.320959", "PION+", 1, local + silicon_detector(1)},
  };
  EXPECT_NEAR(ref.at, 80.0, 3.0);
  for (const Case& k : cases) {
    const Peak p = peak_of(pulse_heights(slab_deck(k.beam, k.particle, "SILICON", 0.03, k.pieces, 10.0, k.cards, 20000)),
                           0.5e3 / 1024);
    // The peak and the width of 20,000 events are known to about 0.6 keV.
    EXPECT_NEAR(p.at, ref.at, 2.5) << k.what;
    EXPECT_NEAR(p.fwhm, ref.fwhm, 3.0) << k.what;
  }
}

// Fraction of the protons that cross "det" within `radius` cm of the axis
// in x, from a one-dimensional fluence mesh of 200 bins over +-3 radius.
double fraction_within(const std::string& deck) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  EXPECT_FALSE(recs.empty());
  if (recs.empty()) return 0.0;
  const std::vector<float> x = usrdump::reals(recs.back());
  EXPECT_EQ(x.size(), 200u);
  if (x.size() != 200u) return 0.0;
  const double all = std::accumulate(x.begin(), x.end(), 0.0);
  const double inside = std::accumulate(x.begin() + 67, x.begin() + 133, 0.0);  // |x| < radius
  return inside / all;
}

TEST(ThinSlabRun, ProtonAngleAfterIronFollowsHighlandWhateverTheRegionSplit) {
  const double radius = 14.1;  // Highland width times 1,000 cm
  const std::string bins = card("USRBIN", {"10.0", "PROTON", "-21.0", number(3 * radius), "1000.0", "1000.0"}, "xfluence") +
                           card("USRBIN", {number(-3 * radius), "-1000.0", "999.0", "200.0", "1.0", "1.0"}, "&");
  const double one = fraction_within(slab_deck("1.0", "PROTON", "IRON", 1.0, 1, 1000.0, bins, 10000));
  const double ten = fraction_within(slab_deck("1.0", "PROTON", "IRON", 1.0, 10, 1000.0, bins, 10000));
  // 66 of 200 bins cover |x| < 0.99 radius: a Gaussian of the Highland
  // width puts 67.8 % there.
  EXPECT_NEAR(one, 0.678, 0.04);
  EXPECT_NEAR(ten, 0.678, 0.04);
  EXPECT_NEAR(one, ten, 0.025);
}

}  // namespace
}  // namespace zqtest
