// Straggling of 1 GeV electrons and positrons in a thin silicon layer
// through the whole program: the energy each primary leaves in 300 um of
// silicon, from an EVENTBIN over the layer, against the Landau-Vavilov
// most probable loss and the Landau width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

// 300 um of silicon, 10 x 10 cm, in vacuum; production cuts of 1 MeV
// (e+/e- kinetic) and 10 keV (photons), the transport cut raised to them;
// loss fluctuations of e+/e- on; the energy of each event in one cell.
std::string layer_deck(const std::string& particle, const std::string& primaries) {
  return card("TITLE") + "1 GeV " + particle + " through 300 um of silicon\n" + card("BEAM", {"-1.0"}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Silicon layer\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP layer -5.0 5.0 -5.0 5.0 0.0 0.03\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -layer\n"
         "layer 5 +layer\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"SILICON", "layer"}) + card("EMF") +
         card("EMFCUT", {"-0.001", "0.00001", "1.0", "SILICON", "SILICON"}, "PROD-CUT") +
         card("EMFCUT", {"-0.001", "0.00001", "0.0", "layer", "layer"}) +
         card("IONFLUCT", {"0.0", "1.0", "1.0", "SILICON", "SILICON"}) +
         card("EVENTBIN", {"10.0", "ENERGY", "-21.0", "5.0", "5.0", "0.03"}, "layer") +
         card("EVENTBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "1.0"}, "&") + card("START", {primaries}) +
         card("STOP");
}

// The energy (keV) of every event: the one cell of each event's record,
// in GeV.
std::vector<double> event_energies(const std::string& particle, int primaries) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), layer_deck(particle, std::to_string(primaries) + ".0"));
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<double> e;
  for (const std::string& rec : zqtest::records_of(zqtest::slurp(dir / "fort.21")))
    if (rec.size() == 4) e.push_back(zqtest::real_word(rec, 0) * 1e6);
  return e;
}

struct Shape {
  double mpv = 0, fwhm = 0, above = 0;  // keV; share of events above 3 times the peak
};

// The peak of a histogram of 1 keV bins smoothed over 5 bins, and the
// width at half its height.
Shape shape_of(const std::vector<double>& e) {
  std::vector<double> h(400, 0.0), s(400, 0.0);
  for (double x : e)
    if (x >= 0 && x < 400) h[static_cast<int>(x)] += 1;
  for (int i = 2; i < 398; ++i) s[i] = (h[i - 2] + h[i - 1] + h[i] + h[i + 1] + h[i + 2]) / 5;
  const int peak = static_cast<int>(std::max_element(s.begin(), s.end()) - s.begin());
  int lo = peak, hi = peak;
  while (lo > 0 && s[lo] > s[peak] / 2) --lo;
  while (hi < 399 && s[hi] > s[peak] / 2) ++hi;
  Shape sh;
  sh.mpv = peak + 0.5;
  sh.fwhm = hi - lo;
  sh.above = static_cast<double>(std::count_if(e.begin(), e.end(), [&](double x) { return x > 3 * sh.mpv; })) / e.size();
  return sh;
}

// xi = 5.35 keV, I = 173 eV, beta gamma = 1957 with the density effect of
// silicon at the plateau: Delta_p = xi (ln(2 m beta^2 gamma^2 / I) +
// ln(xi / I) + 0.200 - beta^2 - delta) = 84 keV.
TEST(Straggling, ThinSiliconLayerHasTheLandauMostProbableLoss) {
  double electron_mpv = 0;
  for (const std::string particle : {"ELECTRON", "POSITRON"}) {
    const std::vector<double> e = event_energies(particle, 20000);
    ASSERT_EQ(e.size(), 20000u) << particle;
    const Shape s = shape_of(e);
    EXPECT_NEAR(s.mpv, 84.0, 0.05 * 84.0) << particle;
    EXPECT_GE(s.fwhm, 3.5 * 5.35) << particle;
    EXPECT_LE(s.fwhm, 2.0 * 4.02 * 5.35) << particle;
    // The Landau tail: a few per cent of the events lose three times the peak.
    EXPECT_GT(s.above, 0.01) << particle;
    if (particle == "ELECTRON") electron_mpv = s.mpv;
    else EXPECT_NEAR(s.mpv, electron_mpv, 0.05 * electron_mpv);
  }
}

}  // namespace
