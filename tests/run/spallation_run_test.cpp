// Whole runs of 1.2 GeV protons through 1 cm of lead, each interaction of a
// primary written by the user dump of a test build (tests/programs/stars.cpp):
// - every event conserves energy (the products' total energies, the
//   residual's mass, recoil and excitation against the projectile's total
//   energy and the target's mass), charge and baryon number;
// - the evaporation stage shows in the products as it does in measured
//   spectra of heavy targets: neutrons below 10 MeV with a Maxwellian-like
//   spectrum E exp(-E/T) whose inverse slope over 2-8 MeV lies near the
//   nuclear temperature of lead residues at 100-150 MeV of excitation,
//   sqrt(U/a) with a = A/10 MeV^-1, between 1.2 and 2.6 MeV (the run gives
//   1.8); isotropic below 5 MeV, but for the slow recoil of the residual;
//   alphas cut off by the Coulomb barrier of the residual,
//   1.44 MeV fm x 2 x 80 / (1.5 fm (4^(1/3) + 200^(1/3))) = 20.7 MeV,
//   their most populated 2 MeV bin between 16 and 26 MeV, hardly any below
//   12 MeV; protons hardly ever below 3 MeV (their barrier is near 9 MeV,
//   tunnelling reaches down to about half of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

struct Product {
  int code = 0, a = 0, z = 0;
  double ekin = 0.0, cz = 0.0;  // GeV, direction cosine along the beam
};

struct Star {
  int a = 0, z = 0;
  double e_in = 0.0, e_out = 0.0;
  int charge_in = 0, charge_out = 0, baryons_in = 0, baryons_out = 0;
  std::vector<Product> products;
};

std::string lead_deck(int primaries) {
  return card("TITLE") + "1.2 GeV protons on a lead foil\n" + card("GLOBAL") + card("DEFAULTS", {}, "PRECISIO") +
         card("BEAM", {"-1.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 foil\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 5000.0\n"
         "RCC foil 0.0 0.0 0.0 0.0 0.0 1.0 50.0\nEND\n"
         "blkhole 5 +blkbody -void\nvacuum 5 +void -foil\ntarget 5 +foil\nEND\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"LEAD", "target"}) + card("USERDUMP", {"100.0", "", "7.0", "1.0"}) +
         card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
}

std::vector<Star> read_stars(const std::string& listing) {
  std::vector<Star> stars;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string tag;
    f >> tag;
    if (tag == "star:") {
      Star s;
      f >> s.a >> s.z >> s.e_in >> s.e_out >> s.charge_in >> s.charge_out >> s.baryons_in >> s.baryons_out;
      stars.push_back(s);
    } else if (tag == "product:" && !stars.empty()) {
      Product p;
      f >> p.code >> p.a >> p.z >> p.ekin >> p.cz;
      stars.back().products.push_back(p);
    }
  }
  return stars;
}

class SpallationRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), lead_deck(4000), {}, ZQORA_STARS_BIN);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    stars_ = new std::vector<Star>(read_stars(slurp(dir / "fort.11")));
  }
  static void TearDownTestSuite() {
    delete stars_;
    stars_ = nullptr;
  }
  // The kinetic energies (MeV) and direction cosines of the products of
  // particle code `code` below `emax` MeV, over all events.
  static std::vector<Product> below(int code, double emax) {
    std::vector<Product> v;
    for (const Star& s : *stars_)
      for (const Product& p : s.products)
        if (p.code == code && p.ekin * 1000.0 < emax) v.push_back({p.code, p.a, p.z, p.ekin * 1000.0, p.cz});
    return v;
  }
  static std::vector<Star>* stars_;
};
std::vector<Star>* SpallationRun::stars_ = nullptr;

constexpr int kNeutron = 8, kProton = 1, kAlpha = -6;  // codes of GENSTK and FHEAVY

TEST_F(SpallationRun, EveryEventConservesEnergyChargeAndBaryonNumber) {
  ASSERT_NE(stars_, nullptr);
  // About one primary in seventeen interacts in 1 cm of lead.
  ASSERT_GT(stars_->size(), 150u);
  for (const Star& s : *stars_) {
    ASSERT_EQ(s.z, 82);
    EXPECT_NEAR(s.e_out, s.e_in, 1e-9 * s.e_in) << "target A " << s.a;
    EXPECT_EQ(s.charge_out, s.charge_in);
    EXPECT_EQ(s.baryons_out, s.baryons_in);
  }
}

TEST_F(SpallationRun, EvaporationNeutronsAreMaxwellianAndIsotropic) {
  ASSERT_NE(stars_, nullptr);
  const std::vector<Product> n = below(kNeutron, 10.0);
  // Inverse slope of ln(dN/dE / E) over 2-8 MeV in 0.5 MeV bins.
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  int counts[12] = {};
  for (const Product& p : n)
    if (p.ekin >= 2.0 && p.ekin < 8.0) ++counts[static_cast<int>((p.ekin - 2.0) / 0.5)];
  for (int b = 0; b < 12; ++b) {
    ASSERT_GT(counts[b], 0) << "bin " << b;
    const double x = 2.25 + 0.5 * b, y = std::log(counts[b] / x);
    s += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double t = -(s * sxx - sx * sx) / (s * sxy - sx * sy);
  EXPECT_GT(t, 1.2);
  EXPECT_LT(t, 2.6);
  double cz = 0;
  int slow = 0;
  for (const Product& p : n)
    if (p.ekin < 5.0) cz += p.cz, ++slow;
  ASSERT_GT(slow, 1000);
  EXPECT_LT(std::fabs(cz / slow), 0.08);
}

TEST_F(SpallationRun, ChargedEvaporationProductsStopAtTheCoulombBarrier) {
  ASSERT_NE(stars_, nullptr);
  const std::vector<Product> a = below(kAlpha, 40.0);
  ASSERT_GT(a.size(), 50u);
  int bins[20] = {}, low = 0;
  for (const Product& p : a) {
    ++bins[static_cast<int>(p.ekin / 2.0)];
    low += p.ekin < 12.0;
  }
  const int peak = static_cast<int>(std::max_element(bins, bins + 20) - bins);
  EXPECT_GE(2.0 * peak, 16.0);
  EXPECT_LE(2.0 * peak, 24.0);
  EXPECT_LT(low, 0.03 * a.size());
  const std::vector<Product> p = below(kProton, 30.0);
  ASSERT_GT(p.size(), 100u);
  const auto slow = std::count_if(p.begin(), p.end(), [](const Product& x) { return x.ekin < 3.0; });
  EXPECT_LT(slow, 0.01 * p.size());
}

}  // namespace
}  // namespace zqtest
