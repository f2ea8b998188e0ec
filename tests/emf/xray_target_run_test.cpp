// Thick targets of an X-ray tube through the whole program: 100 keV
// electrons stopping in tungsten and in copper, with production and
// transport cuts of 1 keV. The electrons leaving the entrance face give the
// backscatter coefficient, against the measured values (about 0.50 for
// tungsten, 0.30 for copper); with every photon interaction switched off
// (PHOT-THR, PHO2-THR) all the bremsstrahlung leaves the target, and its
// energy over the beam energy is the radiative yield, against the
// thick-target rule of about 1e-9 Z V (V the tube voltage in volts). The
// energy balance of the listing must close.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

constexpr double kPi = 3.141592653589793;

// A pencil beam of 100 keV electrons onto a 1 mm slab of `material`, 100 cm
// wide, in vacuum. Electrons leaving the slab: one bin from 0 to 100 keV on
// unit 31; photons leaving it: 100 bins of 1 keV on unit 32.
std::string tube_deck(const std::string& material, const std::string& primaries) {
  return card("TITLE") + "100 keV electrons on a thick target\n" + card("BEAM", {"-1.0E-04"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         cardtest::target_geometry("Thick target", "RPP targ -50.0 50.0 -50.0 50.0 0.0 0.1", material) + card("EMF") +
         card("EMFCUT", {"-1.0E-06", "1.0E-06", "1.0", material, material}, "PROD-CUT") +
         card("EMFCUT", {"-1.0E-06", "1.0E-06", "0.0", "target", "target"}) +
         card("EMFCUT", {"1.0", "1.0", "1.0", material, material}, "PHOT-THR") +
         card("EMFCUT", {"1.0", "1.0", "", material, material}, "PHO2-THR") +
         card("USRBDX", {"1.0", "ELECTRON", "-31.0", "target", "vacuum", "1.0"}, "electrons") +
         card("USRBDX", {"1.0E-04", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") +
         card("USRBDX", {"1.0", "PHOTON", "-32.0", "target", "vacuum", "1.0"}, "photons") +
         card("USRBDX", {"1.0E-04", "0.0", "100.0", "0.0", "0.0", "1.0"}, "&") + card("START", {primaries}) +
         card("STOP");
}

// "GeV missing" of the summary, as a fraction of the energy available.
double missing_fraction(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(([-0-9.E+]+) +\( *[-0-9.*]+ *%\) +GeV missing)"))) return 1e30;
  return std::stod(m[1]) / 1.0E-04;
}

TEST(XrayTargetRun, BackscatterAndRadiativeYieldOfThickTargetsAt100keV) {
  struct Case {
    const char* material;
    double z;
    double eta;  // measured backscatter coefficient at normal incidence
  };
  const Case cases[] = {{"TUNGSTEN", 74.0, 0.50}, {"COPPER", 29.0, 0.30}};
  for (const Case& c : cases) {
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), tube_deck(c.material, "15000.0"));
    ASSERT_EQ(r.status, 0) << c.material << ": " << r.err;
    // One-way currents per GeV and per unit solid angle over one 2 pi bin.
    const std::vector<float> e = zqtest::last_record_reals(zqtest::slurp(dir / "fort.31"));
    ASSERT_EQ(e.size(), 1u) << c.material;
    const double eta = e[0] * 1.0E-04 * 2.0 * kPi;
    const std::vector<float> p = zqtest::last_record_reals(zqtest::slurp(dir / "fort.32"));
    ASSERT_EQ(p.size(), 100u) << c.material;
    double photon_energy = 0.0;  // GeV per primary
    for (int i = 0; i < 100; ++i) photon_energy += p[i] * 1.0E-06 * 2.0 * kPi * (i + 0.5) * 1.0E-06;
    const double yield = photon_energy / 1.0E-04;
    // 15,000 primaries: 0.4 % statistics on eta; some 1,100 photons from
    // tungsten and 450 from copper, 4 and 6 % on the yield. The measured
    // coefficients are known to a few per cent, the rule to some 20 %.
    EXPECT_NEAR(eta, c.eta, 0.03) << c.material;
    EXPECT_NEAR(yield / (1e-9 * c.z * 1.0E+05), 1.0, 0.25) << c.material << ": radiative yield " << yield;
    EXPECT_LT(std::fabs(missing_fraction(zqtest::slurp(dir / "fort.11"))), 1e-6) << c.material;
  }
}

}  // namespace
