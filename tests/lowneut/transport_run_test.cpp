// Whole runs of the multigroup neutron transport against values worked out
// apart from it: the number of collisions that slow a neutron down in free
// hydrogen, the energy balance of the run summary, the 1/E fluence of the
// slowing down and the thermal peak of the track-length spectrum in water,
// the thermal diffusion length of water from a fluence mesh, and the clock
// of the transport (the thermal-neutron lifetime of water, the slowing-down
// time in free hydrogen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "usrtrack_groups.h"
#include "support/child.h"
#include "support/residuals.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;

// Neutrons of energy e (GeV) from the centre of a sphere of radius r (cm)
// of `material` (with its own definition cards) in a black hole, with the
// extra cards before START.
std::string sphere_deck(const std::string& e, const std::string& r, const std::string& material,
                        const std::string& definition, const std::string& extra, const std::string& primaries) {
  return card("TITLE") + "Neutrons from the centre of a sphere\n" + card("DEFAULTS", {}, "PRECISIO") +
         card("BEAM", {e}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 sphere\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "SPH target 0.0 0.0 0.0 " +
         r +
         "\n"
         "END\n"
         "blkhole 5 +blkbody -target\n"
         "target 5 +target\n"
         "END\n" +
         card("GEOEND") + definition + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {material, "target"}) + extra + card("START", {primaries}) + card("STOP");
}

std::string water() {
  return card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
}

// The number after `label` on the first line of the listing holding it.
double listed(const std::string& out, const std::string& label) {
  const std::size_t p = out.find(label);
  if (p == std::string::npos) return NAN;
  return std::stod(out.substr(p + label.size()));
}

// The first number of the summary line that ends with `tail`.
double summary_value(const std::string& out, const std::string& tail) {
  for (const std::string& l : lines_of(out))
    if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return std::stod(l);
  return NAN;
}

// The number of neutrons per beam particle in the block of the listing
// headed by `head`.
double neutrons_in_block(const std::string& out, const std::string& head) {
  const std::size_t p = out.find(head);
  if (p == std::string::npos) return NAN;
  const std::vector<std::string> ls = lines_of(out.substr(p, 4000));
  for (std::size_t i = 1; i < ls.size(); ++i) {
    const std::string l = ls[i].substr(0, ls[i].find_last_not_of(' ') + 1);
    if (l.size() >= 8 && l.compare(l.size() - 8, 8, " NEUTRON") == 0 && l.find("fission") == std::string::npos)
      return std::stod(l);
  }
  return NAN;
}

struct DeckResult {
  ChildResult r;
  std::string out;
  std::vector<usrdump::Record> recs;
};

DeckResult run(const std::string& deck, const char* result = nullptr) {
  TempDir dir;
  DeckResult x{run_zqora(dir.path(), deck), "", {}};
  x.out = slurp(dir / "fort.11");
  if (result) x.recs = usrdump::read_records((dir / result).string());
  return x;
}

// In free hydrogen every elastic collision leaves the neutron a fraction of
// its energy uniform in [0, 1], so ln E falls by 1 on average per collision
// (xi = 1) and a neutron of E0 needs 1 + ln(E0/Ec) collisions on average to
// fall below Ec.
TEST(NeutronTransportRun, SlowingDownInFreeHydrogenTakesOnePlusTheLogOfTheEnergyRatioCollisions) {
  const std::string h = card("MATERIAL", {"1.0", "1.0079", "0.0708"}, "LH2") +
                        card("LOW-MAT", {"LH2", "1.0", "-5.0", "296.0"}, "HYDROGEN");
  const DeckResult x = run(sphere_deck("-0.002", "5000.0", "LH2", h, card("PART-THR", {"-1.0E-8", "NEUTRON"}), "2000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double ec = listed(x.out, "corresponding to an energy threshold of:");
  const double n = listed(x.out, "Total number of low energy neutron interactions:") / 2000.0;
  const double expected = 1.0 + std::log(0.002 / ec);
  EXPECT_NEAR(ec, 1e-8, 0.05e-8);
  EXPECT_NEAR(n, expected, 0.05 * expected) << x.out;
  // Nothing leaves the sphere: the slowed-down neutrons stop at the cut-off.
  EXPECT_NEAR(summary_value(x.out, "GeV particles escaping the system"), 0.0, 1e-12);
}

// Without thermal captures (the neutrons stop at 1 keV) the energy given to
// the recoil protons, the local kerma and the stopped neutrons adds up to
// the beam energy: the library conserves energy on average per group only.
TEST(NeutronTransportRun, EnergyBalanceInWaterClosesAboveOneKeV) {
  const DeckResult x = run(sphere_deck("-0.002", "100.0", "WATER", water(), card("PART-THR", {"-1.0E-6", "NEUTRON"}), "1000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double missing = summary_value(x.out, "GeV missing");
  EXPECT_LT(std::fabs(missing), 0.02 * 0.002) << x.out;
  EXPECT_GT(summary_value(x.out, "GeV hadron and muon dE/dx"), 0.8 * 0.002);
  EXPECT_GT(summary_value(x.out, "GeV low energy neutrons"), 0.0);
}

// Scattering on hydrogen moves the struck proton (a recoil too soft to be
// followed deposits its energy on the spot) but makes no nucleus: the
// residual nuclei of the collisions inside the low-energy neutron
// transport (RESNUCLE kind 2) hold no hydrogen, though every neutron
// scatters many times. The run keeps the default settings (light
// fragments are not transported, so evaporated protons would count).
TEST(NeutronTransportRun, ScatteringOnHydrogenMakesNoResidualNucleus) {
  TempDir dir;
  std::string deck = sphere_deck("-0.002", "30.0", "WATER", water(),
                                 card("RESNUCLE", {"2.0", "25.0", "", "", "2.0"}, "collision"), "200.0");
  const std::size_t defaults = deck.find("DEFAULTS");
  deck.erase(defaults, deck.find('\n', defaults) + 1 - defaults);
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_GT(listed(out, "Total number of low energy neutron interactions:") / 200.0, 10.0);
  // Recoils below a fiftieth of the proton threshold are not followed.
  EXPECT_NEAR(listed(out, "Cut-off kinetic energy for PROTON   transport:"), 0.01, 1e-9);
  const Residuals res = residuals_of(slurp(dir / "fort.25"), "collision");
  ASSERT_TRUE(res.found);
  EXPECT_EQ(res.of(1, 1), 0.0);
}

// Thermal neutrons from the centre of a large sphere are all absorbed in
// it: the residual nuclei of the low-energy neutron collisions (RESNUCLE
// kind 2) make one nucleus per primary, shared as the isotopes capture,
// and a reaction that emits a charged particle scores its partner nucleus
// and the particle (both at rest).
// Iron (2.56 b of absorption against 11.6 b of scattering): iron-57 from
// iron-56 (0.9175 x 2.59 b of 2.56 b, 92 %), iron-55 from iron-54 (5 %).
// Water: deuterium from hydrogen (2 x 0.3326 b against oxygen's 0.19 mb).
// Cobalt: cobalt-60 from its one isotope, the usual activation product.
// Natural boron absorbs through 10B(n,alpha)7Li: a lithium-7 and an alpha
// per neutron. Natural lithium through 6Li(n,t)4He (70.46 b of 70.50 b):
// a triton and an alpha. Nitrogen under another name (no explicit proton
// production) through 14N(n,p)14C (1.83 b) and 14N(n,gamma)15N (0.075 b):
// 0.961 carbon-14 and proton, 0.039 nitrogen-15.
struct CaptureCase {
  const char* material;
  std::string definition;
  const char* radius;
  double total;  // nuclei per primary
  struct Share {
    int a, z;
    double share, tolerance;
  };
  std::vector<Share> shares;
};

TEST(NeutronTransportRun, ThermalAbsorptionsLeaveTheirNuclei) {
  const std::string cobalt = card("MATERIAL", {"27.0", "58.9332", "8.9"}, "COBALT");
  const std::string boron = card("MATERIAL", {"5.0", "10.811", "2.3"}, "BORON");
  const std::string lithium = card("MATERIAL", {"3.0", "6.941", "0.534"}, "LITHIUM");
  const std::string n2 = card("MATERIAL", {"7.0", "14.007", "1.0"}, "N2GAS") +
                         card("LOW-MAT", {"N2GAS", "7.0", "-2.0", "296.0"}, "NITROGEN");
  const CaptureCase cases[] = {
      {"IRON", "", "3000.0", 1.0, {{57, 26, 0.92, 0.02}, {55, 26, 0.05, 0.015}}},
      {"WATER", water(), "300.0", 1.0, {{2, 1, 1.0, 0.002}}},
      {"COBALT", cobalt, "300.0", 1.0, {{60, 27, 1.0, 1e-6}}},
      {"BORON", boron, "30.0", 2.0, {{7, 3, 0.5, 0.002}, {4, 2, 0.5, 0.002}}},
      {"LITHIUM", lithium, "100.0", 2.0, {{3, 1, 0.5, 0.002}, {4, 2, 0.5, 0.002}}},
      {"N2GAS", n2, "3000.0", 1.96, {{14, 6, 0.49, 0.01}, {1, 1, 0.49, 0.01}, {15, 7, 0.02, 0.006}}},
  };
  for (const CaptureCase& c : cases) {
    TempDir dir;
    const std::string deck = sphere_deck("-2.53E-11", c.radius, c.material, c.definition,
                                         card("RESNUCLE", {"2.0", "25.0", "", "", "2.0"}, "captures"), "2000.0");
    const ChildResult r = run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << c.material << r.err;
    const Residuals res = residuals_of(slurp(dir / "fort.25"), "captures");
    ASSERT_TRUE(res.found) << c.material;
    EXPECT_NEAR(res.total, c.total, 0.07 * c.total) << c.material;
    for (const CaptureCase::Share& x : c.shares)
      EXPECT_NEAR(res.of(x.a, x.z) / res.total, x.share, x.tolerance) << c.material << " A " << x.a;
  }
}

// Liquid nitrogen under a name that makes the 14N(n,p)14C protons and
// carbon-14 recoils explicitly: thermal neutrons absorbed in a large
// sphere emit 1.83/1.905 = 0.961 protons per primary, and leave in the
// residuals of the low-energy neutron collisions (RESNUCLE kind 2) the
// nitrogen-15 of the captures, 0.075/1.905 = 0.0394 per primary (both
// cross sections 1/v), without the carbon-14 that the recoils carry.
// The analogue, the standard (the mode of every biased run) and the
// biased collisions must agree; the biased one, whose neutrons survive
// some 200 collisions each with ever smaller weights, needs fewer
// primaries.
TEST(NeutronTransportRun, ExplicitNitrogenKeepsItsCaptureNucleiInEveryMode) {
  const std::string ln2 = card("MATERIAL", {"7.0", "14.007", "0.808"}, "NITRO") +
                          card("LOW-MAT", {"NITRO", "7.0", "-2.0", "296.0"}, "NITROGEN");
  const std::pair<const char*, const char*> modes[] = {{"-1.0", "10000.0"}, {"1.0", "10000.0"}, {"2.0", "1000.0"}};
  for (const auto& [mode, primaries] : modes) {
    TempDir dir;
    const std::string deck = card("GLOBAL", {"", mode}) +
                             sphere_deck("-2.53E-11", "100.0", "NITRO", ln2,
                                         card("RESNUCLE", {"2.0", "25.0", "", "", "2.0"}, "captures"), primaries);
    const ChildResult r = run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << mode << r.err;
    const std::string out = slurp(dir / "fort.11");
    const std::size_t block = out.find(" Number of secondaries created by low energy neutron per beam particle:");
    ASSERT_NE(block, std::string::npos) << mode;
    double protons = NAN;
    for (const std::string& l : lines_of(out.substr(block, 2000)))
      if (l.find("  PROTON") != std::string::npos) {
        protons = std::stod(l);
        break;
      }
    // The standard mode draws the protons of a collision apart from the
    // neutron's survival: their number per primary spreads by 0.013, that
    // of the analogue run by 0.002.
    EXPECT_NEAR(protons, 0.961, 0.05) << mode;
    const Residuals res = residuals_of(slurp(dir / "fort.25"), "captures");
    ASSERT_TRUE(res.found) << mode;
    // Spread 0.002 in the analogue run, less in the others.
    EXPECT_NEAR(res.of(15, 7), 0.0394, 0.008) << mode;
    EXPECT_EQ(res.of(14, 6), 0.0) << mode;
    EXPECT_EQ(res.of(1, 1), 0.0) << mode;
  }
}

// Values of a data record of n reals, and the groups' edges from the
// group record (its count, then the edges from the top).
std::vector<float> record_of(const std::vector<usrdump::Record>& recs, std::size_t n) {
  for (const auto& r : recs)
    if (r.size() == 4 * n) return usrdump::reals(r);
  return {};
}

// The neutron track-length spectrum of the target of a water sphere (the
// source energy, radius and primaries as sphere_deck takes them), per unit
// of the volume given.
GroupSpectrum water_spectrum(const char* energy, const char* radius, const char* volume, const char* primaries) {
  const std::string track = card("USRTRACK", {"-1.0", "NEUTRON", "-21.0", "target", volume, "10.0"}, "spectrum") +
                            card("USRTRACK", {"0.002", "1.0E-14"}, "&");
  const DeckResult x = run(sphere_deck(energy, radius, "WATER", water(), track, primaries), "fort.21");
  EXPECT_EQ(x.r.status, 0) << x.r.err;
  return group_spectrum(x.recs);
}

// The slowed-down neutrons come to equilibrium with the water at 296 K:
// the track-length spectrum dPhi/dE of a Maxwellian flux peaks at E = kT.
TEST(NeutronTransportRun, WaterSpectrumPeaksInTheGroupOfKT) {
  const GroupSpectrum s = water_spectrum("-0.002", "100.0", "4188790.2", "200.0");
  ASSERT_EQ(s.values.size(), 260u);
  const auto best = std::max_element(s.values.begin(), s.values.end()) - s.values.begin();
  const double centre = std::sqrt(static_cast<double>(s.edges[best]) * s.edges[best + 1]);
  EXPECT_GT(centre, 0.015e-9);
  EXPECT_LT(centre, 0.05e-9);
}

// Below the source energy and above the thermal groups an infinite
// moderator slows every neutron through each interval of lethargy once:
// the fluence integrated over the volume is 1/(E xi Sigma_s), flat in
// E dPhi/dE. Water between 3 eV and 1 keV (free-atom hydrogen 82.02 b x
// (A/(A+1))^2 = 20.49 b with xi = 1, oxygen 3.749 b with xi = 0.1199,
// 0.033428 molecules per cm barn): 1/(xi Sigma_s) = 0.7218 cm, less the
// 0.2 % of absorptions on the way down. The track-length spectrum of a
// sphere large enough to hold every neutron, with unit volume, is that
// integral.
TEST(NeutronTransportRun, SlowingDownFluenceInWaterFollowsOneOverE) {
  const GroupSpectrum s = water_spectrum("-0.001", "150.0", "1.0", "10000.0");
  ASSERT_EQ(s.values.size(), 260u);
  const int ng = 260;
  const std::vector<float>& edges = s.edges;
  const std::vector<float>& v = s.values;
  // E dPhi/dE averaged over lethargy, per decade and over the whole band.
  auto lethargy_mean = [&](double lo, double hi) {
    double track = 0, du = 0;
    for (int g = 0; g < ng; ++g) {
      const double top = edges[g], bottom = edges[g + 1];
      if (bottom < lo * 0.999 || top > hi * 1.001) continue;
      track += v[g] * (top - bottom);
      du += std::log(top / bottom);
    }
    return du > 0 ? track / du : NAN;
  };
  const double n = 1.0 * 0.602214076 / (2.0 * 1.00794 + 15.9994);
  const double a = 15.9994 / 1.00866491597, alpha = std::pow((a - 1.0) / (a + 1.0), 2);
  const double xi_o = 1.0 + alpha * std::log(alpha) / (1.0 - alpha);
  const double sigma_h = 82.02 * std::pow(1.00794 / (1.00794 + 1.00866491597), 2);
  const double sigma_o = 4.232 * std::pow(a / (a + 1.0), 2);
  const double expected = 0.998 / (n * (2.0 * sigma_h + xi_o * sigma_o));
  EXPECT_NEAR(expected, 0.7204, 0.0005);
  // One spread of the band is about 0.5 %; of one decade about 0.8 %.
  EXPECT_NEAR(lethargy_mean(3.06e-9, 1.0e-6), expected, 0.025 * expected);
  for (const double lo : {1e-8, 1e-7}) EXPECT_NEAR(lethargy_mean(lo, 10.0 * lo), expected, 0.04 * expected) << lo;
}

// A point source of thermal neutrons in water: in diffusion theory the
// fluence is exp(-r/L)/r and its r^2-weighted mean is 6 L^2, with the
// published L = 2.85 cm of water at 20 C. An R-Z mesh of the fluence gives
// the mean; the track length in the whole mesh is 1/Sigma_a.
TEST(NeutronTransportRun, ThermalDiffusionLengthOfWater) {
  const std::string mesh = card("USRBIN", {"11.0", "NEUTRON", "-31.0", "40.0", "0.0", "40.0"}, "radial") +
                           card("USRBIN", {"0.0", "0.0", "-40.0", "80.0", "1.0", "80.0"}, "&");
  const DeckResult x = run(sphere_deck("-2.53E-11", "200.0", "WATER", water(), mesh, "1000.0"), "fort.31");
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const int nr = 80, nz = 80;
  const std::vector<float> v = record_of(x.recs, nr * nz);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(nr * nz));
  double s0 = 0, s2 = 0;
  for (int iz = 0; iz < nz; ++iz) {
    const double c = -40.0 + iz, d = c + 1.0;
    for (int ir = 0; ir < nr; ++ir) {
      const double a = 0.5 * ir, b = a + 0.5;
      const double track = v[ir + nr * iz] * kPi * (b * b - a * a);
      s0 += track;
      // Mean of rho^2 over the annulus and of z^2 over the slice.
      s2 += track * ((a * a + b * b) / 2.0 + (c * c + c * d + d * d) / 3.0);
    }
  }
  const double six_l2 = 6.0 * 2.85 * 2.85;
  EXPECT_NEAR(s2 / s0, six_l2, 0.15 * six_l2);
  EXPECT_NEAR(1.0 / s0, 0.0197, 0.15 * 0.0197);
}

// Water absorbs as 1/v (hydrogen 0.3326 b, oxygen 0.19 mb at 2200 m/s), so
// a thermal neutron is captured at the rate N sigma_0 v_0 whatever its
// speed: the share still alive at the time cut-off t is exp(-t/tau), with
// tau = 204.4 us, from the first flight on. The survivors, thermalised by
// many collisions, have the density-weighted Maxwellian mean energy 1.5 kT
// of 296 K.
TEST(NeutronTransportRun, ThermalNeutronsInWaterLiveTheOneOverVLifetime) {
  const double t = 200e-6;
  const DeckResult x = run(sphere_deck("-2.53E-11", "300.0", "WATER", water(),
                                       card("TIME-CUT", {"200000.0", "", "", "8.0"}), "20000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double n = 1.0 * 0.602214076 / (2.0 * 1.00794 + 15.9994);  // molecules per cm barn
  const double v0 = 29979245800.0 * std::sqrt(2.0 * 2.53e-11 / 0.93956563);
  const double tau = 1.0 / (n * (2.0 * 0.3326 + 0.00019) * v0);
  const double alive = neutrons_in_block(x.out, "Number of particles killed for time cut-off per beam particle:");
  EXPECT_NEAR(tau, 204.4e-6, 0.1e-6);
  EXPECT_NEAR(alive, std::exp(-t / tau), 0.012) << x.out;  // 3.5 standard deviations
  const double kt = 8.617385e-14 * 296.0;
  EXPECT_NEAR(summary_value(x.out, "GeV particles out of time limit") / alive, 1.5 * kt, 0.03 * 1.5 * kt);
}

// Neutrons of 1 keV in free hydrogen (constant scattering of about 20.5 b,
// each collision leaving a share of the energy uniform in [0, 1]) until
// they fall below the 1 eV cut-off: the share still above it at 2 us
// against the same slowing-down worked out here (mean time 2 lambda/v_c -
// lambda/v_0, about 1.73 us).
TEST(NeutronTransportRun, SlowingDownTimeInFreeHydrogen) {
  const std::string h = card("MATERIAL", {"1.0", "1.0079", "0.0708"}, "LH2") +
                        card("LOW-MAT", {"LH2", "1.0", "-5.0", "296.0"}, "HYDROGEN");
  const std::string cuts = card("PART-THR", {"-1.0E-9", "NEUTRON"}) + card("TIME-CUT", {"2000.0", "", "", "8.0"});
  const DeckResult x = run(sphere_deck("-1.0E-6", "5000.0", "LH2", h, cuts, "20000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double ec = listed(x.out, "corresponding to an energy threshold of:");
  ASSERT_NEAR(ec, 9.0099e-10, 0.0001e-10);
  const double lambda = 1.0079 / (0.0708 * 0.602214076 * 20.5), m = 0.93956563, c = 29979245800.0;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int histories = 200000;
  int late = 0;
  for (int i = 0; i < histories; ++i) {
    double e = 1e-6, time = 0.0;
    while (e >= ec) {
      time += -std::log(1.0 - u(rng)) * lambda / (c * std::sqrt(2.0 * e / m));
      e *= u(rng);
    }
    if (time > 2e-6) ++late;
  }
  const double expected = static_cast<double>(late) / histories;
  EXPECT_NEAR(expected, 0.329, 0.005);
  EXPECT_NEAR(neutrons_in_block(x.out, "Number of particles killed for time cut-off per beam particle:"), expected, 0.015)
      << x.out;
}

// 2 MeV neutrons through 40 cm of concrete in four slabs (2 m wide): the
// fluence in the last slab from ten fixed seeds, analogue and with the
// biasing cards given (their region names slab1 to slab4). Splitting,
// roulette and weighted collisions leave the weighted mean unchanged.
// Seed 0: one primary and no RANDOMIZ card.
std::string slab_deck(int seed, const std::string& biasing) {
  std::string d = card("TITLE") + "Neutrons through concrete slabs\n" + card("DEFAULTS", {}, "PRECISIO") +
                  card("BEAM", {"-0.002"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                  card("GEOBEGIN", {}, "COMBNAME") + "  0 0 slabs\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n";
  for (int k = 1; k <= 4; ++k)
    d += "RPP s" + std::to_string(k) + " -100.0 100.0 -100.0 100.0 " + std::to_string(10 * (k - 1)) + ".0 " +
         std::to_string(10 * k) + ".0\n";
  d += "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -s1 -s2 -s3 -s4\n";
  for (int k = 1; k <= 4; ++k) d += "slab" + std::to_string(k) + " 5 +s" + std::to_string(k) + "\n";
  d += "END\n" + card("GEOEND") + card("MATERIAL", {"", "", "2.3"}, "CONCRETE") +
       card("COMPOUND", {"-0.01", "HYDROGEN", "-0.532", "OXYGEN", "-0.029", "SODIUM"}, "CONCRETE") +
       card("COMPOUND", {"-0.034", "ALUMINUM", "-0.337", "SILICON", "-0.044", "CALCIUM"}, "CONCRETE") +
       card("COMPOUND", {"-0.014", "IRON"}, "CONCRETE") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"CONCRETE", "slab1", "slab4"}) +
       card("USRTRACK", {"-1.0", "NEUTRON", "-21.0", "slab4", "400000.0", "10.0"}, "last") +
       card("USRTRACK", {"0.002", "1.0E-14"}, "&");
  d += biasing;
  if (seed > 0) d += card("RANDOMIZ", {"1.0", std::to_string(seed) + ".0"});
  return d + card("START", {seed > 0 ? "2000.0" : "1.0"}) + card("STOP");
}

// The fluence of the groups in the result file of the slab estimator.
double group_fluence(const std::vector<usrdump::Record>& recs) {
  if (recs.size() < 4) return NAN;
  const usrdump::Record& b = recs[2];
  std::int32_t ng = 0;
  std::memcpy(&ng, b.data(), 4);
  std::vector<float> edges(ng + 1);
  std::memcpy(edges.data(), b.data() + 4, 4 * edges.size());
  const std::vector<float> v = usrdump::reals(recs[3]);
  double s = 0;
  for (int g = 0; g < ng; ++g) s += v[v.size() - ng + g] * (static_cast<double>(edges[g]) - edges[g + 1]);
  return s;
}

// The last slab's fluence, analogue and with the biasing cards, over the
// ten seeds: means within three standard errors.
void expect_slab_fluence_kept(const std::string& biasing) {
  double mean[2] = {}, var[2] = {};
  for (int biased = 0; biased <= 1; ++biased) {
    TempDir dir;
    // A first run leaves the seed file the RANDOMIZ card opens.
    ASSERT_EQ(run_zqora(dir.path(), slab_deck(0, "")).status, 0);
    std::vector<double> f;
    for (int seed = 11; seed <= 20; ++seed) {
      // A result file already there is not overwritten.
      std::filesystem::remove(dir / "fort.21");
      const ChildResult r = run_zqora(dir.path(), slab_deck(seed, biased == 1 ? biasing : ""));
      ASSERT_EQ(r.status, 0) << r.err;
      f.push_back(group_fluence(usrdump::read_records((dir / "fort.21").string())));
    }
    for (double x : f) mean[biased] += x / f.size();
    for (double x : f) var[biased] += (x - mean[biased]) * (x - mean[biased]) / (f.size() - 1) / f.size();
  }
  EXPECT_GT(mean[0], 1e-6);
  EXPECT_NEAR(mean[1], mean[0], 3.0 * std::sqrt(var[0] + var[1])) << biasing;
}

TEST(NeutronTransportRun, LongRunningImportanceBiasingKeepsTheSlabFluence) {
  std::string cards;
  for (int k = 1; k <= 4; ++k)
    cards += card("BIASING", {"3.0", "1.0", std::to_string(1 << (k - 1)) + ".0", "slab" + std::to_string(k)});
  expect_slab_fluence_kept(cards);
}

// Non-analogue absorption (survival 0.8 in every group, the weight raised
// by the true over the forced survival probability) and biased
// downscattering (factor 1.5 per group below group 100, the weight
// divided by the factor of the group taken).
TEST(NeutronTransportRun, LowEnergyNeutronBiasingKeepsTheSlabFluence) {
  expect_slab_fluence_kept(card("LOW-BIAS", {"0.0", "1.0", "0.8", "slab1", "slab4"}) +
                           card("LOW-DOWN", {"100.0", "1.5", "", "slab1", "slab4"}));
}

}  // namespace
}  // namespace zqtest
