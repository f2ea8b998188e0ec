// K fluorescence of lead through the whole program, against values worked
// out by hand from the X-ray library (photoelectric K share, K fluorescence
// yield, line rates, attenuation): the K x-rays leaving a thin lead foil hit
// by 100 keV photons, and the narrow-beam attenuation just below the K edge,
// where the medium's photon table straddles the edge and the photoelectric
// cross section must be the exact sum over the elements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

constexpr double kPi = 3.141592653589793;

// Photons of `energy` (GeV) along z onto a lead slab from z = 0 to
// `thickness` (cm), 1000 cm wide, with fluorescence, Rayleigh scattering and
// bound Compton scattering; `scoring` adds the estimators.
std::string lead_slab(const std::string& energy, const std::string& thickness, const std::string& extra_bodies,
                      const std::string& extra_regions, const std::string& scoring, const std::string& primaries) {
  return card("TITLE") + "Photons on a lead slab with fluorescence\n" + card("BEAM", {energy}, "PHOTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Lead slab\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -500.0 500.0 -500.0 500.0 0.0 " + thickness + "\n" + extra_bodies +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab" + (extra_regions.empty() ? "" : " -detect") + "\n" +
         "slab 5 +slab\n" + extra_regions + "END\n" + card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"LEAD", "slab"}) +
         (extra_regions.empty() ? "" : card("ASSIGNMA", {"VACUUM", "detector"})) + card("EMF") +
         card("EMFCUT", {"-0.000001", "0.000001", "1.0", "LEAD", "LEAD"}, "PROD-CUT") +
         card("EMFCUT", {"-0.000001", "0.000001", "0.0", "slab", "slab"}) + card("EMFRAY", {"1.0", "slab", "slab"}) +
         card("EMFFLUO", {"1.0", "LEAD"}) + scoring + card("START", {primaries}) + card("STOP");
}

// 100 keV photons on 10 um of lead (6 % of them interact). The photons
// leaving the foil are counted in 0.1 keV bins from 70 to 90 keV; the K
// lines (Ka2 72.80, Ka1 74.97, Kb3 84.45, Kb1 84.94, Kb2 87.24-87.37 keV)
// stand far above the Compton continuum in their bins.
//
// Per incident photon, the K x-rays escaping are the integral over the depth
// z of mu exp(-mu z) (tau_K / mu) omega_K r_line (E2(mu_l z) + E2(mu_l (t -
// z))) / 2 over the lines: mu = 5.549 cm2/g, tau_K = 4.169 cm2/g (K share
// 0.796 of the photoelectric 5.237), omega_K = 0.963, rates 0.293 (Ka2),
// 0.492 (Ka1), 0.110, 0.057, 0.041 (Kb), each line attenuated by its own
// mu_l. That gives 0.0408 x-rays, 0.0202 of them Ka1; primaries scattered
// along the foil and absorbed there add about 1 %.
TEST(FluorescenceRun, KLinesOfAThinLeadFoil) {
  const std::string scoring = card("USRBDX", {"1.0", "PHOTON", "-23.0", "slab", "vacuum", "1.0"}, "xrays") +
                              card("USRBDX", {"9.0E-05", "7.0E-05", "200.0", "0.0", "0.0", "1.0"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_slab("-1.0E-04", "0.001", "", "", scoring, "50000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.23"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> v = zqtest::reals_of(recs[2]);
  ASSERT_EQ(v.size(), 200u);
  // Current per GeV and per unit solid angle, over one 2 pi bin: photons
  // per primary in a bin of 1e-7 GeV.
  auto photons = [&](int bin) { return v.at(bin) * 1e-7 * 2.0 * kPi; };
  // Ka2, Ka1, Kb3, Kb1 and the two bins of Kb2.
  double k = 0.0;
  for (int bin : {28, 49, 144, 149, 172, 173}) k += photons(bin);
  // 50,000 primaries: some 2,100 x-rays, 2.2 % statistics.
  EXPECT_NEAR(k / 0.0412, 1.0, 0.07) << "K x-rays per photon " << k;
  EXPECT_NEAR(photons(49) / k, 0.0202 / 0.0408, 0.04) << "Ka1 share";
  // Between the lines only the Compton continuum: less than a tenth of Ka1.
  EXPECT_LT(photons(100), 0.1 * photons(49));
}

// 87.5 keV photons, 0.5 keV below the K edge of lead (88.0 keV), through
// 0.0455 cm of lead onto a small detector 100 cm behind: the fluence in a
// +-0.1 % bin around the beam energy is the unscattered fraction. The mass
// attenuation there is 1.937 cm2/g (X-ray library, coherent scattering
// included); the medium's photon table, interpolated between grid points on
// both sides of the edge, would give some 5.7 cm2/g, and the exact
// photoelectric sum of a medium with fluorescence must replace it.
TEST(FluorescenceRun, AttenuationJustBelowTheKEdge) {
  const std::string scoring = card("USRTRACK", {"1.0", "PHOTON", "21.0", "detector", "1.0", "1.0"}, "transmit") +
                              card("USRTRACK", {"8.7587E-05", "8.7412E-05"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r =
      zqtest::run_zqora(dir.path(), lead_slab("-8.750E-05", "0.0455", "RCC detect 0.0 0.0 102.0 0.0 0.0 1.0 0.1\n",
                                              "detector 5 +detect\n", scoring, "10000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = zqtest::slurp(dir / "fort.21");
  const std::size_t end = text.find_last_not_of(" \n");
  ASSERT_NE(end, std::string::npos);
  const std::size_t begin = text.find_last_of(" \n", end) + 1;
  // The summed fluence over the 1 cm3 detector: the transmitted fraction.
  const double t = std::stod(text.substr(begin, end + 1 - begin)) * (8.7587E-05 - 8.7412E-05);
  ASSERT_GT(t, 0.0);
  const double mu = -std::log(t) / (0.0455 * 11.35);
  // 10,000 primaries, 37 % transmitted: 1.3 % statistics on mu.
  EXPECT_NEAR(mu / 1.937, 1.0, 0.05) << "transmission " << t;
}

// Narrow-beam attenuation just above the L3 and L2 edges of lead (13.035
// and 15.200 keV), where the photoelectric cross section of a medium with
// fluorescence is the sum over the subshell tables: the new subshell must
// start at the full jump of the total. Mass attenuation from the X-ray
// library, coherent scattering included; the slab is one mean free path.
TEST(FluorescenceRun, AttenuationJustAboveTheLEdges) {
  struct Case {
    const char* energy;  // GeV
    const char* hi;      // the +-0.1 % bin around it
    const char* lo;
    const char* thickness;
    double mu;           // cm2/g
  };
  const Case cases[] = {
      {"-1.310E-05", "1.3113E-05", "1.3087E-05", "5.507E-04", 160.0},  // 0.5 % above L3
      {"-1.530E-05", "1.5315E-05", "1.5285E-05", "6.025E-04", 146.2},  // 0.7 % above L2
  };
  for (const Case& c : cases) {
    const std::string scoring = card("USRTRACK", {"1.0", "PHOTON", "21.0", "detector", "1.0", "1.0"}, "transmit") +
                                card("USRTRACK", {c.hi, c.lo}, "&");
    zqtest::TempDir dir;
    const zqtest::ChildResult r =
        zqtest::run_zqora(dir.path(), lead_slab(c.energy, c.thickness, "RCC detect 0.0 0.0 101.0 0.0 0.0 1.0 0.1\n",
                                                "detector 5 +detect\n", scoring, "20000.0"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = zqtest::slurp(dir / "fort.21");
    const std::size_t end = text.find_last_not_of(" \n");
    ASSERT_NE(end, std::string::npos);
    const std::size_t begin = text.find_last_of(" \n", end) + 1;
    const double t = std::stod(text.substr(begin, end + 1 - begin)) * (std::stod(c.hi) - std::stod(c.lo));
    ASSERT_GT(t, 0.0);
    const double mu = -std::log(t) / (std::stod(c.thickness) * 11.35);
    // 20,000 primaries, 37 % transmitted: 0.9 % statistics on mu. Subshell
    // tables that start at the library's partial at the edge (about half
    // the jump of L3 and of L2) give 13 % and 5 % less.
    EXPECT_NEAR(mu / c.mu, 1.0, 0.03) << c.energy << " GeV: transmission " << t;
  }
}

}  // namespace
