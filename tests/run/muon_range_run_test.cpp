// Whole runs of positive muons stopping in iron and water without multiple
// scattering, pair production, bremsstrahlung or photonuclear losses: the
// muons' track length in the target (a USRBIN of their fluence along the
// axis, times the bin area) against the range of the Bethe formula with
// the density effect, integrated independently of the program (midpoint
// rule in ln T from 0.5 MeV, 20,000 points; K = 0.307075 MeV cm2/mol, the
// exact largest energy transfer to an electron and its spin-1/2 term; the
// mean excitation energies and Sternheimer parameters the listing prints:
// iron I = 286 eV, Z/A = 26/55.845, 7.874 g/cm3; water I = 75 eV,
// Z/A = 0.55509, 1 g/cm3). The part below 0.5 MeV is under 0.01 % of
// these ranges; a mean excitation energy 10 % off moves them by about 1 %.
//
// With the loss fluctuations and the knock-on electrons on, the mean range
// stays the continuous-slowing-down one and the spread of the stopping
// depth is the first-order straggling of the whole free-electron spectrum,
// sigma_R^2 = int (K/2) (Z/A) W_max (1 - beta^2/2) / beta^2 / S^3 dE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using cardtest::number;

constexpr double kMuon = 105.6583755, kElectron = 0.51099895, kK = 0.307075;  // MeV, MeV cm2/mol
constexpr double kRadius = 50.0;

struct Medium {
  const char* name;
  double z_over_a, excitation, density;  // -, MeV, g/cm3
  double cbar, x0, x1, a, m, delta0;     // Sternheimer parameters
};

constexpr Medium kIron{"IRON", 26.0 / 55.845, 286.0e-6, 7.874, 4.2911, -0.0012, 3.1531, 0.1468, 2.9632, 0.12};
constexpr Medium kWater{"WATER", 0.55509, 75.0e-6, 1.0, 3.5017, 0.2400, 2.8004, 0.09116, 3.4773, 0.0};

double density_effect(const Medium& md, double betagamma) {
  const double x = std::log10(betagamma);
  if (x >= md.x1) return 2.0 * std::numbers::ln10 * x - md.cbar;
  if (x >= md.x0) return 2.0 * std::numbers::ln10 * x - md.cbar + md.a * std::pow(md.x1 - x, md.m);
  return md.delta0 * std::pow(10.0, 2.0 * (x - md.x0));
}

struct Kinematics {
  double beta2, betagamma, wmax, energy;
};

Kinematics kinematics(double t) {
  const double e = t + kMuon, g = e / kMuon, b2 = 1.0 - 1.0 / (g * g), bg = std::sqrt(b2) * g;
  const double r = kElectron / kMuon;
  return {b2, bg, 2.0 * kElectron * bg * bg / (1.0 + 2.0 * g * r + r * r), e};
}

// Mass stopping power (MeV cm2/g) of muons of kinetic energy t (MeV).
double stopping(const Medium& md, double t) {
  const Kinematics k = kinematics(t);
  const double l = 0.5 * std::log(2.0 * kElectron * k.betagamma * k.betagamma * k.wmax /
                                  (md.excitation * md.excitation)) -
                   k.beta2 - 0.5 * density_effect(md, k.betagamma) + k.wmax * k.wmax / (8.0 * k.energy * k.energy);
  return kK * md.z_over_a / k.beta2 * l;
}

// Range (cm) and first-order straggling (cm) from kinetic energy t0 (MeV).
std::pair<double, double> range_and_straggling(const Medium& md, double t0) {
  const int n = 20000;
  const double lo = std::log(0.5), h = (std::log(t0) - lo) / n;
  double range = 0.0, variance = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = std::exp(lo + (i + 0.5) * h), s = stopping(md, t);
    const Kinematics k = kinematics(t);
    range += t * h / s;
    variance += t * h * 0.5 * kK * md.z_over_a * k.wmax * (1.0 - 0.5 * k.beta2) / k.beta2 / (s * s * s);
  }
  return {range / md.density, std::sqrt(variance) / md.density};
}

struct Stopping {
  double mean = 0.0, rms = 0.0;
};

// Muons of kinetic energy `gev` into a cylinder of the medium `length` cm
// long; `cards` switch the processes. The fluence in `bins` depth bins
// times the bin area is the share of muons that reach each depth.
Stopping stop(const Medium& md, double gev, double length, int bins, const std::string& cards, int primaries) {
  const std::string mat = md.name;
  const std::string deck =
      card("TITLE") + "muons stopping\n" + card("GLOBAL") + card("BEAM", {number(-gev)}, "MUON+") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 cylinder\nSPH blkbody 0.0 0.0 0.0 100000.0\nSPH void 0.0 0.0 0.0 10000.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 " + number(length) + " " + number(kRadius) +
      "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\ntarget 5 +target\nEND\n" + card("GEOEND") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {mat, "target"}) + card("PAIRBREM", {"-3.0", "", "", mat}) +
      card("MULSOPT", {"", "3.0", "3.0", mat}) + cards +
      card("USRBIN", {"11.0", "MUON+", "-21.0", number(kRadius), "0.0", number(length)}, "depth") +
      card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", number(bins)}, "&") + card("START", {number(primaries)}) +
      card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  EXPECT_GE(recs.size(), 3u);
  if (recs.size() < 3) return {};
  const std::vector<float> fluence = usrdump::reals(recs[2]);
  EXPECT_EQ(fluence.size(), static_cast<std::size_t>(bins));
  const double dz = length / bins, area = std::numbers::pi * kRadius * kRadius;
  // The share at the middle of bin i falls from the share at the middle of
  // bin i - 1 by the muons that stop in between, at the edge i dz.
  Stopping s;
  double before = 1.0, sum = 0.0, sum2 = 0.0;
  for (std::size_t i = 0; i < fluence.size(); ++i) {
    const double share = fluence[i] * area, z = i * dz;
    s.mean += share * dz;
    sum += (before - share) * z;
    sum2 += (before - share) * z * z;
    before = share;
  }
  s.rms = std::sqrt(std::max(0.0, sum2 - sum * sum));
  return s;
}

// Continuous slowing down: the track length is the range, to the 0.1 %
// that the program's tables and the independent integral share.
TEST(MuonRangeRun, ContinuousSlowingDownRangeIsTheBetheRange) {
  const double iron = range_and_straggling(kIron, 1000.0).first;
  const double water = range_and_straggling(kWater, 10000.0).first;
  EXPECT_NEAR(iron, 81.41, 0.01);
  EXPECT_NEAR(water, 4291.5, 0.1);
  const auto csda = [](const Medium& md) {
    const std::string mat = md.name;
    return card("IONFLUCT", {"-1.0", "-1.0", "0.0", mat}) + card("DELTARAY", {"-1.0", "", "", mat});
  };
  EXPECT_NEAR(stop(kIron, 1.0, 100.0, 500, csda(kIron), 5).mean, iron, 0.001 * iron);
  EXPECT_NEAR(stop(kWater, 10.0, 5000.0, 500, csda(kWater), 5).mean, water, 0.001 * water);
}

// 1 GeV muons in iron with fluctuations and knock-on electrons: mean range
// 81.41 cm (statistical error 0.04 cm for 4000 muons) and straggling
// 2.51 cm (within 6 %, about four standard deviations of the rms of 4000
// stopping depths with the tail the large transfers give).
TEST(MuonRangeRun, StragglingOfOneGeVMuonsInIron) {
  const auto [range, sigma] = range_and_straggling(kIron, 1000.0);
  EXPECT_NEAR(sigma, 2.51, 0.01);
  const Stopping s = stop(kIron, 1.0, 100.0, 1000, "", 4000);
  EXPECT_NEAR(s.mean, range, 0.2);
  EXPECT_NEAR(s.rms, sigma, 0.06 * sigma);
}

}  // namespace
}  // namespace zqtest
