// Whole runs of the slowing down and thermalisation of neutrons against
// solutions worked out apart from the multigroup transport: the equilibrium
// spectrum of a free proton gas (the exact kernel of scattering on a free
// gas of unit mass, solved on a fine energy grid), group by group and with
// the point-wise hydrogen tables, and the spread of the slowing-down
// density of 2 MeV neutrons in water (a continuous-energy random walk).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"
#include "usrtrack_groups.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;
constexpr double kNeutronMass = 0.93956563, kProtonMass = 0.93827231;  // GeV
constexpr double kHbarC = 0.1973269804;                                // GeV fm
constexpr double kT296 = 8.617385e-14 * 296.0;                          // GeV
constexpr double k2200 = 2.53e-11;                                      // GeV

// n-p elastic cross section (b) from the s-wave effective-range expansion
// (triplet a = 5.424 fm, r = 1.759 fm; singlet a = -23.74 fm, r = 2.75 fm).
double np_elastic(double e) {
  const double mu = kNeutronMass * kProtonMass / (kNeutronMass + kProtonMass);
  const double k2 = 2.0 * mu * e * kProtonMass / (kNeutronMass + kProtonMass) / (kHbarC * kHbarC);
  auto wave = [k2](double a, double r) {
    const double kcot = -1.0 / a + 0.5 * r * k2;
    return 1.0 / (k2 + kcot * kcot);
  };
  return (3.0 * kPi * wave(5.424, 1.759) + kPi * wave(-23.74, 2.75)) / 100.0;
}

// Oxygen elastic (b): the free-atom 3.749 b joined to 2 pi (R + 1/k)^2.
double oxygen_elastic(double e) {
  const double a = 15.9994 / 1.00866491597;
  const double lambda = kHbarC / (std::sqrt(e * (e + 2.0 * kNeutronMass)) * a / (a + 1.0));
  const double radius = 1.25 * std::cbrt(15.9994);
  const double disk = 2.0 * kPi * (radius + lambda) * (radius + lambda) / 100.0;
  const double free = 4.232 * std::pow(a / (a + 1.0), 2);
  return std::pow(std::pow(free, -4.0) + std::pow(disk, -4.0), -0.25);
}

// 2 MeV neutrons, isotropic, from the centre of concentric spheres of
// `material` (regions r1 inside to rN outside, the radii given) in a black
// hole, with the extra cards before START.
std::string shell_deck(const std::vector<double>& radii, const std::string& material, const std::string& definition,
                       const std::string& extra, const std::string& primaries) {
  const std::string last = "r" + std::to_string(radii.size());
  std::string d = card("TITLE") + "Neutrons from the centre of a sphere\n" + card("DEFAULTS", {}, "PRECISIO") +
                  card("BEAM", {"-0.002", "", "7000.0"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
                  card("GEOBEGIN", {}, "COMBNAME") + "  0 0 spheres\nSPH blkbody 0.0 0.0 0.0 100000.0\n";
  for (std::size_t k = 0; k < radii.size(); ++k)
    d += "SPH s" + std::to_string(k + 1) + " 0.0 0.0 0.0 " + cardtest::number(radii[k]) + "\n";
  d += "END\nblkhole 5 +blkbody -s" + std::to_string(radii.size()) + "\n";
  for (std::size_t k = 0; k < radii.size(); ++k)
    d += "r" + std::to_string(k + 1) + " 5 +s" + std::to_string(k + 1) + (k > 0 ? " -s" + std::to_string(k) : "") + "\n";
  d += "END\n" + card("GEOEND") + definition + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {material, "r1", last});
  for (std::size_t k = 0; k < radii.size(); ++k)
    d += card("USRTRACK", {"-1.0", "NEUTRON", "-21.0", "r" + std::to_string(k + 1), "1.0", "10.0"}, "t" + std::to_string(k + 1)) +
         card("USRTRACK", {"0.002", "1.0E-14"}, "&");
  return d + extra + card("START", {primaries}) + card("STOP");
}

// The group spectra (track length per GeV per primary, unit volumes) of
// the USRTRACK estimators of a result file, in their order.
std::vector<GroupSpectrum> spectra(const std::vector<usrdump::Record>& recs) {
  std::vector<GroupSpectrum> out;
  for (std::size_t i = 1; i + 2 < recs.size(); ++i) {
    if (recs[i].size() != 50) continue;
    const std::vector<usrdump::Record> one{recs[0], recs[i], recs[i + 1], recs[i + 2]};
    out.push_back(group_spectrum(one));
  }
  return out;
}

// The equilibrium track-length spectrum of an infinite free gas of unit
// mass at 296 K (free-atom scattering sigma_s, absorption sigma_a at 2200
// m/s, 1/v), with every neutron slowed down from far above: one neutron per
// unit time enters below e_c with the flat first-collision density 1/e_c.
// The kernel of a unit-mass free gas is exact: from E to E' < E,
// sigma_s/E erf(sqrt(E'/kT)); to E' > E, sigma_s/E exp((E - E')/kT)
// erf(sqrt(E/kT)). On a grid of n bins in ln E the balance of each bin is
// solved by elimination. Returns the track length (cm) in [lo, hi) for an
// atom density atoms (per cm barn).
class ProtonGas {
 public:
  ProtonGas(double sigma_s, double sigma_a, double atoms, double entering) {
    const int n = kBins;
    const double a = std::log(1e-14), b = std::log(kTop);
    for (int i = 0; i <= n; ++i) edge_[i] = std::exp(a + (b - a) * i / n);
    std::vector<double> e(n), de(n), m(static_cast<std::size_t>(n) * n), rhs(n);
    for (int i = 0; i < n; ++i) {
      e[i] = std::sqrt(edge_[i] * edge_[i + 1]);
      de[i] = edge_[i + 1] - edge_[i];
    }
    auto kernel = [&](double from, double to) {
      return to < from ? sigma_s / from * std::erf(std::sqrt(to / kT296))
                       : sigma_s / from * std::exp((from - to) / kT296) * std::erf(std::sqrt(from / kT296));
    };
    for (int j = 0; j < n; ++j) {
      const double b2 = e[j] / kT296, beta = std::sqrt(b2);
      const double scatter = sigma_s * ((b2 + 0.5) * std::erf(beta) + beta * std::exp(-b2) / std::sqrt(kPi)) / b2;
      m[static_cast<std::size_t>(j) * n + j] += scatter + sigma_a * std::sqrt(k2200 / e[j]);
      for (int i = 0; i < n; ++i) {
        // The transfer into bin i, integrated over it on 8 nodes in ln E.
        double p = 0.0;
        for (int s = 0; s < 8; ++s) {
          const double x = edge_[i] * std::pow(edge_[i + 1] / edge_[i], (s + 0.5) / 8.0);
          p += kernel(e[j], x) * x * std::log(edge_[i + 1] / edge_[i]) / 8.0;
        }
        m[static_cast<std::size_t>(i) * n + j] -= p;
      }
      rhs[j] = entering * de[j] / kTop;
    }
    solve(m, rhs);
    for (int i = 0; i < n; ++i) track_[i] = rhs[i] / atoms;
    for (int i = 0; i < n; ++i) centre_[i] = e[i];
  }
  double track(double lo, double hi) const {
    double s = 0.0;
    for (int i = 0; i < kBins; ++i)
      if (centre_[i] >= lo && centre_[i] < hi) s += track_[i];
    return s;
  }

 private:
  static constexpr int kBins = 600;
  static constexpr double kTop = 1e-8;  // 10 eV: 390 kT, no upscatter above
  static void solve(std::vector<double>& m, std::vector<double>& r) {
    const int n = static_cast<int>(r.size());
    for (int k = 0; k < n; ++k) {
      int p = k;
      for (int i = k + 1; i < n; ++i)
        if (std::fabs(m[static_cast<std::size_t>(i) * n + k]) > std::fabs(m[static_cast<std::size_t>(p) * n + k])) p = i;
      for (int j = 0; j < n; ++j) std::swap(m[static_cast<std::size_t>(k) * n + j], m[static_cast<std::size_t>(p) * n + j]);
      std::swap(r[k], r[p]);
      for (int i = k + 1; i < n; ++i) {
        const double f = m[static_cast<std::size_t>(i) * n + k] / m[static_cast<std::size_t>(k) * n + k];
        if (f == 0.0) continue;
        for (int j = k; j < n; ++j) m[static_cast<std::size_t>(i) * n + j] -= f * m[static_cast<std::size_t>(k) * n + j];
        r[i] -= f * r[k];
      }
    }
    for (int k = n - 1; k >= 0; --k) {
      for (int j = k + 1; j < n; ++j) r[k] -= m[static_cast<std::size_t>(k) * n + j] * r[j];
      r[k] /= m[static_cast<std::size_t>(k) * n + k];
    }
  }
  double edge_[kBins + 1] = {};
  double track_[kBins] = {};
  double centre_[kBins] = {};
};

struct Result {
  ChildResult r;
  std::vector<GroupSpectrum> spectra;
};

Result run(const std::string& deck) {
  TempDir dir;
  Result x{run_zqora(dir.path(), deck), {}};
  if (x.r.status == 0) x.spectra = spectra(usrdump::read_records((dir / "fort.21").string()));
  return x;
}

// Track length (cm per primary) of groups whose lower edge is at or above
// lo and whose upper edge is at or below hi (GeV), summed over spectra.
double band_track(const std::vector<GroupSpectrum>& s, std::size_t first, std::size_t last, double lo, double hi,
                  const std::vector<double>* weights = nullptr) {
  double t = 0.0;
  for (std::size_t k = first; k < last; ++k)
    for (std::size_t g = 0; g < s[k].values.size(); ++g) {
      const double top = s[k].edges[g], bottom = s[k].edges[g + 1];
      if (bottom < lo * 0.999 || top > hi * 1.001) continue;
      t += s[k].values[g] * (top - bottom) * (weights ? (*weights)[k] : 1.0);
    }
  return t;
}

// 2 MeV neutrons slow down and thermalise in a 3 m sphere of hydrogen
// scattering as a free gas at 296 K (liquid density; the library's free
// hydrogen, LOW-MAT HYDROGEN 1 -5 296), group by group and with the
// point-wise tables (broadened on the same free gas). The track length in
// the thermal groups, integrated over the sphere, is the infinite-medium
// spectrum of ProtonGas: free-atom 20.478 b (the n-p scattering lengths at
// zero energy), capture 0.3326 b, and the neutrons entering below 10 eV
// those not captured on the way down, 1 - 2 x 0.3326 b sqrt(0.0253/10) /
// 20.478 b = 0.99837 (pure hydrogen: sigma_a/sigma_s per unit lethargy).
// Hydrogen is absorbed enough to harden the Maxwellian by 1.7 % (301 K);
// each band of the thermal peak and the mean energy below 0.5 eV must
// follow. The spread of a band over 5000 primaries is about 1.2 %.
TEST(ThermalisationRun, FreeProtonGasReachesTheExactEquilibriumSpectrum) {
  const double atoms = 0.0708 * 0.602214076 / 1.00794;
  const ProtonGas gas(np_elastic(0.0), 0.3326, atoms, 1.0 - 2.0 * 0.3326 * std::sqrt(k2200 / 1e-8) / np_elastic(0.0));
  const std::string h = card("MATERIAL", {"1.0", "1.00794", "0.0708"}, "HYDROGEN") +
                        card("LOW-MAT", {"HYDROGEN", "1.0", "-5.0", "296.0"}, "HYDROGEN");
  for (const char* pointwise : {"-1.0", "1.0"}) {
    const Result x = run(shell_deck({300.0}, "HYDROGEN", h, card("LOW-NEUT", {"", "", "", "", "", pointwise}), "5000.0"));
    ASSERT_EQ(x.r.status, 0) << x.r.err;
    ASSERT_EQ(x.spectra.size(), 1u);
    ASSERT_EQ(x.spectra[0].values.size(), 260u);
    const std::vector<float>& edges = x.spectra[0].edges;
    // The solution over exactly the groups of each band.
    auto exact = [&](double lo, double hi) {
      double t = 0.0;
      for (std::size_t g = 0; g + 1 < edges.size(); ++g)
        if (edges[g + 1] >= lo * 0.999 && edges[g] <= hi * 1.001) t += gas.track(edges[g + 1], edges[g]);
      return t;
    };
    for (const auto& [lo, hi] : {std::pair{5.5e-12, 1.9e-11}, {1.9e-11, 5.3e-11}, {5.3e-11, 1.8e-10}}) {
      const double expected = exact(lo, hi);
      EXPECT_GT(expected, 5.0);
      EXPECT_NEAR(band_track(x.spectra, 0, 1, lo, hi), expected, 0.04 * expected) << pointwise << " " << lo;
    }
    double t = 0.0, te = 0.0, w = 0.0, we = 0.0;
    for (std::size_t g = 0; g + 1 < edges.size(); ++g) {
      if (edges[g] > 5e-10 * 1.001) continue;
      const double centre = std::sqrt(static_cast<double>(edges[g]) * edges[g + 1]);
      const double track = x.spectra[0].values[g] * (edges[g] - edges[g + 1]);
      const double solution = gas.track(edges[g + 1], edges[g]);
      t += track;
      w += track * centre;
      te += solution;
      we += solution * centre;
    }
    EXPECT_NEAR(we / te, 0.0553e-9, 0.0005e-9);
    EXPECT_NEAR(w / t, we / te, 0.015 * we / te) << pointwise;
  }
}

// 2 MeV neutrons in water, followed down to 1 eV: the mean square distance
// from the source of the fluence between 3.06 and 10 eV (the slowing-down
// density near the thermal groups, a sixth of it the age, about 23 cm2
// here), and its level per unit lethargy 1/(xi Sigma_s), against a
// continuous-energy random walk with the library's smooth cross sections
// (n-p effective range, oxygen free-atom to black disk), isotropic
// scattering in the centre of mass on hydrogen and oxygen at rest. The
// multigroup transport replaces the exact angles by three discrete ones per
// transfer (the moment comes out about 1 % wide of the walk). Spreads over
// 30000 primaries: 0.9 % in the moment and the level; 0.3 % in the walk.
TEST(ThermalisationRun, SlowingDownDensityInWaterSpreadsAsAContinuousRandomWalk) {
  constexpr double lo = 3.059023e-9, hi = 1e-8;
  const double molecules = 0.602214076 / (2.0 * 1.00794 + 15.9994);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double ah = 1.00794 / 1.00866491597, ao = 15.9994 / 1.00866491597;
  double s0 = 0.0, s2 = 0.0;
  const int histories = 100000;
  for (int i = 0; i < histories; ++i) {
    double p[3] = {0, 0, 0}, d[3], e = 0.002;
    const double c0 = 2.0 * u(rng) - 1.0, f0 = 2.0 * kPi * u(rng);
    d[0] = std::sqrt(1.0 - c0 * c0) * std::cos(f0), d[1] = std::sqrt(1.0 - c0 * c0) * std::sin(f0), d[2] = c0;
    while (e >= lo) {
      const double sh = 2.0 * molecules * np_elastic(e), so = molecules * oxygen_elastic(e);
      const double s = -std::log(1.0 - u(rng)) / (sh + so);
      if (e < hi) {
        const double pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2], pd = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
        s0 += s, s2 += s * pp + s * s * pd + s * s * s / 3.0;
      }
      for (int k = 0; k < 3; ++k) p[k] += s * d[k];
      const double a = u(rng) * (sh + so) < sh ? ah : ao, mu = 2.0 * u(rng) - 1.0;
      const double q = a * a + 2.0 * a * mu + 1.0;
      e *= q / ((a + 1.0) * (a + 1.0));
      // New direction at the laboratory cosine c to the old one.
      const double c = (1.0 + a * mu) / std::sqrt(q), sn = std::sqrt(std::max(0.0, 1.0 - c * c)), phi = 2.0 * kPi * u(rng);
      const double r = std::sqrt(std::max(1e-30, 1.0 - d[2] * d[2]));
      double n[3];
      if (r > 1e-6) {
        n[0] = c * d[0] + sn * (d[0] * d[2] * std::cos(phi) - d[1] * std::sin(phi)) / r;
        n[1] = c * d[1] + sn * (d[1] * d[2] * std::cos(phi) + d[0] * std::sin(phi)) / r;
        n[2] = c * d[2] - sn * r * std::cos(phi);
      } else {
        n[0] = sn * std::cos(phi), n[1] = sn * std::sin(phi), n[2] = c * d[2];
      }
      for (int k = 0; k < 3; ++k) d[k] = n[k];
    }
  }
  const double walk_moment = s2 / s0, walk_level = s0 / histories / std::log(hi / lo);
  EXPECT_NEAR(walk_moment, 137.7, 2.0);

  std::vector<double> radii;
  for (int r = 1; r <= 40; ++r) radii.push_back(r);
  for (double r : {45.0, 50.0, 60.0, 80.0, 100.0}) radii.push_back(r);
  const std::string water = card("MATERIAL", {"", "", "1.0"}, "WATER") +
                            card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
  const Result x = run(shell_deck(radii, "WATER", water,
                               card("PART-THR", {"-1.0E-9", "NEUTRON"}) + card("LOW-NEUT", {"", "", "", "", "", "-1.0"}),
                               "30000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  ASSERT_EQ(x.spectra.size(), radii.size());
  // Mean of r^2 over each shell.
  std::vector<double> r2;
  for (std::size_t k = 0; k < radii.size(); ++k) {
    const double a = k > 0 ? radii[k - 1] : 0.0, b = radii[k];
    r2.push_back(0.6 * (std::pow(b, 5) - std::pow(a, 5)) / (std::pow(b, 3) - std::pow(a, 3)));
  }
  const double track = band_track(x.spectra, 0, radii.size(), lo, hi);
  const double moment = band_track(x.spectra, 0, radii.size(), lo, hi, &r2) / track;
  EXPECT_NEAR(moment, walk_moment, 0.045 * walk_moment);
  EXPECT_NEAR(track / std::log(hi / lo), walk_level, 0.04 * walk_level);
}

}  // namespace
}  // namespace zqtest
