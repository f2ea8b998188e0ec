// Whole runs of hadrons on thin liquid-hydrogen targets, read against
// published hadron-proton physics: the attenuation of a pencil beam of
// pions at the Delta(1232) resonance gives the pi+ p and pi- p total cross
// sections, and the stars of 10 GeV/c protons on hydrogen-1 conserve charge
// and baryon number, with the inelastic cross section and the elastic
// diffraction peak of proton-proton scattering.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;
using zqtest::summary_table;

// Atoms per cm3 of liquid hydrogen of 0.0708 g/cm3 (A = 1.0079).
constexpr double kHydrogenAtoms = 0.0708 * 6.02214076e23 / 1.0079;

// A cylinder of hydrogen-1 (radius r, length l from z = 0) in vacuum, the
// beam starting 1 mm upstream, and a one-way current estimator on unit 47 of
// the particles `scored` that leave the target: `bins` solid-angle bins
// from 0 to `omega` sr around the boundary normal (the beam axis on the
// downstream face) and one kinetic-energy bin from `emin` to `emax` GeV.
std::string thin_target_deck(const std::string& beam, const std::string& r, const std::string& l,
                             const std::string& scored, const std::string& emax, const std::string& emin,
                             const std::string& omega, const std::string& bins, const std::string& primaries) {
  return card("TITLE") + "a pencil beam on a thin hydrogen target\n" + card("GLOBAL") + beam +
         card("BEAMPOS", {"0.0", "0.0", "-0.1"}) + zqtest::target_cylinder_geometry("target cylinder in vacuum", l, r, "400.0", "1000.0") +
         card("MATERIAL", {"1.0", "1.0079", "0.0708", "3.0", "0.0", "1.0"}, "HYDROGEN") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"HYDROGEN", "target"}) +
         card("USRBDX", {"1.0", scored, "47.0", "target", "vacuum", "1.0"}, "out") +
         card("USRBDX", {emax, emin, "1.0", omega, "0.0", bins}, "&") + card("START", {primaries}) + card("STOP");
}

int count_after(const std::string& out, const std::string& tag) {
  const std::size_t at = out.find(tag);
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + tag.size()));
}

// The values of the (only) estimator of a text estimator file, in the
// order of its matrix.
std::vector<double> estimator_values(const std::string& file) {
  std::vector<double> v;
  const std::size_t at = file.find("Data follow in a matrix");
  if (at == std::string::npos) return v;
  std::istringstream in(file.substr(file.find('\n', at) + 1));
  double x = 0;
  while (in >> x) v.push_back(x);
  return v;
}

// Charge and baryon number of every particle of the listing's particle table.
std::map<std::string, std::pair<int, int>> charges_and_baryons(const std::string& out) {
  std::map<std::string, std::pair<int, int>> t;
  const std::size_t at = out.find(" Particle  Number    Mass      Mean Life    Charge  Baryon");
  if (at == std::string::npos) return t;
  std::istringstream in(out.substr(at));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, life;
    int code = 0, charge = 0, baryon = 0;
    double mass = 0;
    if (!(words >> name >> code >> mass >> life >> charge >> baryon)) {
      if (!t.empty()) break;
      continue;
    }
    t[name] = {charge, baryon};
  }
  return t;
}

// Pions of 180 MeV kinetic energy, at the peak of the Delta(1232), through
// 8 cm of hydrogen-1. The pions that leave the downstream face within
// 0.01 sr of the axis and 10 MeV of the beam energy are the uncollided
// beam: exp(-n sigma L) times the survival against decay in flight over
// the 8.1 cm from the source. Coulomb scattering out of that cone costs
// about 1 mb, hadronic elastic scattering into it less. The published pi+ p
// total cross section there is about 200 mb, the pi- p one about 70 mb
// (isospin 3/2 makes them 3 to 1); pion production has barely opened, so
// pi+ p scatters elastically and pi- p in one case in three, charge
// exchange to pi0 n taking the rest.
TEST(HydrogenTargets, PionsAtTheDeltaResonance) {
  const double t = 0.180, m = 0.13957039, lmean = 2.6033e-8 * 2.99792458e10;
  const double p = std::sqrt(t * (t + 2 * m)), survival = std::exp(-8.1 / (p / m * lmean));
  const int n = 30000;
  struct Result {
    double sigma, sigma_error;
    int elastic, stars;
  };
  const auto run = [&](const std::string& pion) {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(
        dir.path(), thin_target_deck(card("BEAM", {"-0.18"}, pion), "1.0", "8.0", pion, "0.181", "0.170", "0.01",
                                     "1.0", std::to_string(n) + ".0"));
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const std::vector<double> v = estimator_values(zqtest::slurp(dir / "fort.47"));
    EXPECT_EQ(v.size(), 1u);
    // The current per GeV and sr per primary, times the bin.
    const double uncollided = v.empty() ? 0.0 : v[0] * 0.011 * 0.01, nl = kHydrogenAtoms * 8.0;
    return Result{-std::log(uncollided / survival) / nl * 1e27,
                  std::sqrt((1 - uncollided) / (uncollided * n)) / nl * 1e27,
                  count_after(out, "Total number of elastic interactions:"),
                  count_after(out, "Total number of inelastic interactions (stars):")};
  };
  const Result plus = run("PION+"), minus = run("PION-");
  // Statistical errors about 5 and 3 mb.
  EXPECT_GT(plus.sigma, 175.0) << plus.sigma << " +- " << plus.sigma_error;
  EXPECT_LT(plus.sigma, 225.0) << plus.sigma << " +- " << plus.sigma_error;
  EXPECT_GT(minus.sigma, 60.0) << minus.sigma << " +- " << minus.sigma_error;
  EXPECT_LT(minus.sigma, 82.0) << minus.sigma << " +- " << minus.sigma_error;
  EXPECT_NEAR(plus.sigma / minus.sigma, 3.0, 0.45);
  // Interactions: about 1900 of pi+, all elastic, and about 740 of pi-.
  EXPECT_GT(plus.elastic, 1500);
  EXPECT_LE(plus.stars, 5);
  const double share = static_cast<double>(minus.elastic) / (minus.elastic + minus.stars);
  EXPECT_GT(share, 0.25) << minus.elastic << " elastic, " << minus.stars << " stars";
  EXPECT_LT(share, 0.42) << minus.elastic << " elastic, " << minus.stars << " stars";
}

// 10 GeV/c protons through 5 cm of hydrogen-1 (no deuterium, whose stars
// would carry one baryon more). Every star takes the charge and baryon
// number of its projectile plus one of each from the target proton, and
// the secondaries of the stars carry exactly these sums. The stars give the
// inelastic cross section, published at about 30 mb (40 mb total less
// 10 mb elastic). The elastically scattered protons (kinetic energy within
// 0.3 GeV of the beam's) are spread in solid angle as the diffraction peak
// exp(-b |t|), |t| = p^2 theta^2, with b about 9 GeV^-2 at small |t|,
// flattening beyond: a straight fit of the log of the counts in 1 msr bins
// out to |t| = 0.5 GeV^2 gives an effective slope of 7 to 8 GeV^-2.
TEST(HydrogenTargets, TenGeVProtonsConserveChargeAndBaryonNumber) {
  const int n = 200000;
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), thin_target_deck(card("BEAM", {"10.0"}, "PROTON"), "20.0", "5.0",
                                                                "PROTON", "9.2", "8.8", "0.015", "15.0",
                                                                std::to_string(n) + ".0"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const auto particles = charges_and_baryons(out);
  ASSERT_GT(particles.size(), 40u);
  const auto sums = [&](const std::map<std::string, double>& table, int extra) {
    long charge = 0, baryon = 0, count = 0;
    for (const auto& [name, per_primary] : table) {
      const long k = std::lround(per_primary * n);
      if (k == 0) continue;
      const auto it = particles.find(name);
      EXPECT_NE(it, particles.end()) << name;
      if (it == particles.end()) continue;
      charge += k * (it->second.first + extra);
      baryon += k * (it->second.second + extra);
      count += k;
    }
    return std::vector<long>{charge, baryon, count};
  };
  const auto in = sums(summary_table(out, "Number of stars generated per beam particle:", ") generated by "), 1);
  const auto made =
      sums(summary_table(out, "Number of secondaries generated in inelastic interactions per beam particle:", ") "), 0);
  const int stars = count_after(out, "Total number of inelastic interactions (stars):");
  EXPECT_EQ(in[2], stars);
  EXPECT_EQ(made[0], in[0]) << "charge";
  EXPECT_EQ(made[1], in[1]) << "baryon number";
  // About 1270 stars, nearly all of primaries.
  const double sigma_inelastic = -std::log(1.0 - static_cast<double>(stars) / n) / (kHydrogenAtoms * 5.0) * 1e27;
  EXPECT_NEAR(sigma_inelastic, 30.0, 4.0);

  const std::vector<double> v = estimator_values(zqtest::slurp(dir / "fort.47"));
  ASSERT_EQ(v.size(), 15u);
  // Bin 1 holds the uncollided beam; the fit takes bins 2 to 15 with their
  // counts as weights.
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0, elastic = 0;
  for (int i = 1; i < 15; ++i) {
    const double count = v[i] * 0.4 * 0.001 * n;
    if (count < 0.5) continue;
    const double omega = 0.001 * (i + 0.5), theta = std::acos(1 - omega / 6.283185307179586), t = 100.0 * theta * theta;
    sw += count, sx += count * t, sy += count * std::log(count), sxx += count * t * t;
    sxy += count * t * std::log(count), elastic += count;
  }
  // About 300 elastic protons in the bins, for a slope error of about 0.5.
  EXPECT_GT(elastic, 200);
  const double slope = -(sw * sxy - sx * sy) / (sw * sxx - sx * sx);
  EXPECT_GT(slope, 5.5);
  EXPECT_LT(slope, 9.5);
}

}  // namespace
