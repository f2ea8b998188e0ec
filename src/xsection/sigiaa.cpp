// Nucleus-nucleus reaction cross sections: a nucleon partner goes to the
// hadron-nucleus dispatcher; two nuclei get the analytic low- and
// intermediate-energy parametrisation below sqrt(s) = 3 GeV (nucleon-nucleon
// centre of mass), the high-energy table above 6 GeV, a linear blend in
// between.
#include <algorithm>
#include <cmath>

#include "xsection/nucleus.h"
#include "xsection/nucleus_tables.h"

namespace zqora {

namespace {

// Turns charges, mass numbers and the projectile's total kinetic energy in GeV into a cross
// section in mb. sigiaa fills in absent masses, then either recasts the pair as a nucleon on a
// nucleus or uses sqrt(s) to choose between aalexs and dpmxs. aalexs orders the pair by mass
// number, gathers shared quantities in Partners and takes fitted terms from row_of before applying
// one closed formula. dpmxs interpolates between reference masses in dpm, the state kept between
// calls, which must be filled before pair_value reads it.
constexpr double kU = 0.9312389069362119;  // mass per nucleon when none is given
constexpr double kMp = 0.93827231, kMn = 0.93956563;
constexpr double kTwoMbar = 1.87783794, kFourMbar2 = 3.5262753289034436;
constexpr double kFourPiOver3 = 4.1887902047863905;
constexpr double kTenPiR0sq = 38.013271108436506;  // 10 pi (1.1 fm)^2 in mb
constexpr double kE2 = 1.439965177813656;          // MeV fm
constexpr double kSharpOverRms = 1.2909944487358058;

// A mass above 5e-16 GeV is kept; otherwise am is overwritten, so the caller sees the value used.
// A = 12 gives 12 * 0.93124 = 11.175 GeV.
void default_mass(int ja, int jz, double& am) {
  if (am > 5e-16) return;
  am = ja >= 2 ? ja * kU : jz == 1 ? kMp : kMn;
}

// rms radii (fm) by mass number 1..25; -1 where none.
constexpr double kRadrms[26] = {-1.0,  0.85,  2.095, 1.976, 1.671, -1.0,  2.57, 2.41,  -1.0,
                                2.519, 2.45,  2.42,  2.471, 2.44,  2.58,  2.611, 2.73, 2.662,
                                2.727, 2.9,   3.04,  -1.0,  2.969, 2.94,  3.075, 3.11};

// --- dpmxs -----------------------------------------------------------------

constexpr int kNg = 37, kAmax = 246;

// Group of each mass number 1..246 (-3: no reference mass).
struct Groups {
  int igpnt[kAmax + 1];
  constexpr Groups() : igpnt{} {
    constexpr int heavy[19] = {246, 225, 205, 186, 168, 151, 135, 120, 106, 93, 81, 70, 60, 51, 43, 36, 30, 25, 21};
    // Group numbers fall as mass rises: 246 is group 0, 21 is group 18, 18 is group 19 and 1 is
    // group 36. Masses between references, such as 19 and 20, keep -3.
    for (int a = 0; a <= kAmax; ++a) igpnt[a] = -3;
    for (int g = 0; g < 19; ++g) igpnt[heavy[g]] = g;
    for (int a = 1; a <= 18; ++a) igpnt[a] = 37 - a;
  }
};
constexpr Groups kGroups;

// The pair tables, made symmetric at the first call.
struct DpmTables {
  bool lfirst = true;
  int mblock[kNg][kNg];
  double zeroxs[kNg][kNg], slopxs[kNg][kNg];
};
DpmTables dpm;

// Reads just the lower triangle of the source tables, so entry (3, 10) is taken from [10][3] and
// the order of target and projectile does not matter.
void complete_symmetric() {
  for (int g1 = 0; g1 < kNg; ++g1)
    for (int g2 = 0; g2 < kNg; ++g2) {
      const bool lower = g1 >= g2;
      const int a = lower ? g1 : g2, b = lower ? g2 : g1;
      dpm.mblock[g1][g2] = nuctables::dpm_mblock[a][b];
      dpm.zeroxs[g1][g2] = nuctables::dpm_zeroxs[a][b];
      dpm.slopxs[g1][g2] = nuctables::dpm_slopxs[a][b];
    }
  dpm.lfirst = false;
}

double pair_value(int gt, int gp, double x) {
  // The block numbers count from 1, hence the -1; each block holds five coefficients of a quartic
  // in x = log10(sqrt(s) in GeV).
  const double* c = nuctables::dpm_px[dpm.mblock[gt][gp] - 1];
  return dpm.zeroxs[gt][gp] + dpm.slopxs[gt][gp] * (c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4]))));
}

// A mass number's bracketing references: itself twice when it has a group.
struct Bracket {
  int glo, ghi;
  double w;  // weight of the upper reference, linear in sqrt(A)
};

// Needs a within 1..246: both ends have a group, which is what stops the two searches. For a = 19
// the neighbours are 18 and 21, and w = (4.359 - 4.243) / (4.583 - 4.243) = 0.34.
Bracket bracket(int a) {
  const int g = kGroups.igpnt[a];
  if (g != -3) return {g, g, 0.0};
  int lo = a, hi = a;
  while (kGroups.igpnt[lo] == -3) --lo;
  while (kGroups.igpnt[hi] == -3) ++hi;
  const double w = (std::sqrt(a) - std::sqrt(lo)) / (std::sqrt(hi) - std::sqrt(lo));
  return {kGroups.igpnt[lo], kGroups.igpnt[hi], w};
}

// --- aalexs ------------------------------------------------------------------

// The partners' parameters: lighter partner P, heavier T.
struct Partners {
  int zp, ap, zt, at;
  // e is in MeV per mass unit and ecm in MeV; rhobar is the pair's mean density relative to
  // carbon-12, so it is 1 for carbon on carbon. m vanishes when the heavier partner has A = 2Z.
  double e, ecm, rhobar, sasym, ahard, m;
};

// A smooth step rising with e from 0 to 1, equal to 0.5 at e = e0.
double fermi(double e0, double e, double width) { return 1.0 / (1.0 + std::exp((e0 - e) / width)); }

// Transparency T1, the energy term D, the isospin term N and the Coulomb
// radius parameter of the lighter partner's row.
struct Row {
  double t1, d, n, rc;
};

// The isospin term fades as 1/e above 200 MeV per mass unit: at 400 it is half of m.
double scaled(const Partners& p) { return p.e > 200.0 ? p.m * 200.0 / p.e : p.m; }

double light_rule(const Partners& p) {
  const double ap = p.ap, at = p.at;
  double d;
  if (p.at <= 20) {
    const double f1 = 1.0 - (0.0234 * at - 0.01983 - 0.001012 * at * at);
    double f = 1.0;
    // Each partner of mass 8 halves the density term, so two of them quarter it; the branch for
    // heavier targets has no such reduction.
    if (p.at == 8) f *= 0.5;
    if (p.ap == 8) f *= 0.5;
    const double f2 = (0.142 * std::pow(ap, 0.49) + 0.005 * std::pow(at, 0.6)) * f / 1.75;
    const double e1 = std::sqrt(at / 20.0);
    const double ee = e1 + (1.0 - e1) * fermi(150.0, p.e, 70.0);
    d = 1.35 * ee / f1 + 1.75 * p.rhobar * f2;
  } else {
    // The factor is 1/1.75, as in the branch above.
    const double f2 = (0.142 * std::pow(ap, 0.49) + 0.005 * std::pow(at, 0.6)) * 0.5714285714285714;
    d = 1.35 + 1.75 * p.rhobar * f2;
  }
  if (p.ap == 6) d = (d - 0.1 + 0.05 * fermi(250.0, p.e, 75.0)) / (0.96 + 0.04 * at / 264.0);
  if (p.ap == 5) d /= 0.88 + 0.15 * std::sqrt(at / 246.0);
  return d;
}

// Once the step reaches 1 and the exponentials in aalexs have died out, this D makes the squared
// radius sum there equal (ahard + g)^2 / x, apart from the small ecm term. With the step near 0 it
// falls back to 1.75 * rhobar, the rule for masses 21 to 26.
double heavy_rule(const Partners& p) {
  const double g = 1.85 * p.sasym + p.m - 1.75 * p.rhobar;
  const double x = 0.78466 + 0.0266562 * (std::pow(p.ap, 0.4166666666666667) + std::pow(p.at, 0.30303030303030304));
  const double k = std::sqrt(x) * g / ((1.0 - std::sqrt(x)) * p.ahard + g);
  return 1.75 * p.rhobar - g * (1.0 / k - 1.0) * fermi(250.0, p.e, 75.0);
}

double coulomb_radius(const Partners& p) {
  if (p.ap == 2 && ((p.at == 2 && p.zt == 1) || (p.at == 4 && p.zt == 2))) return 13.5;
  if (p.ap == 4 && ((p.at == 181 && p.zt == 73) || (p.at == 197 && p.zt == 79))) return 0.6;
  return 1.0;
}

Row deuteron_row(const Partners& p) {
  const double at = p.at;
  const double t1 = 46.8837 + 0.257195 * at + 0.0144158 * at * at;
  if (p.at >= 25) {
    const double d1 = 1.85696 - 0.0108813 * at + 0.0000186769 * at * at;
    return {t1, d1 + (1.7 - d1) * fermi(500.0, p.e, 200.0), p.m, 0.0};
  }
  const double x1 = 0.243387 - 0.0101584 * at;
  double base = 1.6, rise = 0.1;
  if (p.at == 2 && p.zt == 1) base = 1.47, rise = 0.05;
  else if (p.at == 4 && p.zt == 2) base = 1.55;
  return {t1, (base + rise * fermi(500.0, p.e, 200.0)) / (1.0 - 0.65 * x1), scaled(p), 0.0};
}

Row row_of(const Partners& p) {
  const double at = p.at;
  // T1 = 40 and the unscaled isospin term set here stay in force for lighter partners above mass
  // 20, whose branches change just d.
  Row r{40.0, 0.0, p.m, 0.0};
  if (p.ap == 2) {
    r = deuteron_row(p);
  } else if (p.ap == 3) {
    if (p.at <= 24) r = {50.0, 1.55 / (1.0 - 0.65 * (0.243387 - 0.0101584 * at)), scaled(p), 0.0};
    else r = {36.9744 + 0.553795 * at - 0.000831515 * at * at, 1.55, p.m, 0.0};
  } else if (p.ap == 4) {
    const double da = 2.77 - 0.008 * at + 0.000018 * at * at - 0.8 * fermi(250.0, p.e, 400.0);
    if (p.at <= 27) r = {60.0, da, p.m, 0.0};
    else if (p.at <= 58) r = {70.0, da, p.m, 0.0};
    else r = {70.0, da * (1.0 + 0.0020557 * at - 0.19159 - 8.6154e-7 * at * at) + 0.35, p.m, 0.0};
  } else if (p.ap <= 20) {
    r = {p.ap == 6 ? 80.0 : 40.0, light_rule(p), scaled(p), 0.0};
  } else if (p.ap <= 26) {
    r.d = 1.75 * p.rhobar;
  } else {
    r.d = heavy_rule(p);
  }
  // Must come after the branches, as most of them reset rc to 0, which would remove the Coulomb
  // correction.
  r.rc = coulomb_radius(p);
  return r;
}

}  // namespace

// Converts an rms radius to that of a uniform sphere, a factor sqrt(5/3). Carbon-12 gives 2.471 *
// 1.291 = 3.19 fm; mass 8 has no table entry and uses 0.84 * 2 + 0.55 = 2.23 fm as its rms radius.
double rdaaxs(int iamass) {
  const int a = iamass;
  const double rms = a >= 1 && a <= 25 && kRadrms[a] >= 0.0 ? kRadrms[a] : 0.84 * std::cbrt(a) + 0.55;
  return rms * kSharpOverRms;
}

double aalexs(int jzproj, int japroj, double amproj, int jztarg, int jatarg, double amtarg, double ekproj) {
  if (ekproj <= 0.0) return 0.0;  // no reaction at rest: the Coulomb factor's limit
  const double mp = amproj, mt = amtarg;
  const double s = (mp + mt) * (mp + mt) + 2.0 * ekproj * mt;
  Partners p{};
  p.ecm = (std::sqrt(s) - mp - mt) * 1000.0;
  // Uses the real projectile's mass, before any swap; the relative velocity is the same whichever
  // partner is called P.
  p.e = 1000.0 * kU * ekproj / mp;
  p.zp = jzproj, p.ap = japroj, p.zt = jztarg, p.at = jatarg;
  // The fits are keyed on the lighter partner, so a lighter target takes the P role; equal masses
  // keep the given order.
  if (jatarg < japroj) p.zp = jztarg, p.ap = jatarg, p.zt = jzproj, p.at = japroj;
  const double rp = rdaaxs(p.ap), rt = rdaaxs(p.at), r12 = rdaaxs(12);
  const double rhop = p.ap / (kFourPiOver3 * rp * rp * rp), rhot = p.at / (kFourPiOver3 * rt * rt * rt);
  p.rhobar = (rhop + rhot) / (2.0 * (12.0 / (kFourPiOver3 * r12 * r12 * r12)));
  const double a3p = std::cbrt(p.ap), a3t = std::cbrt(p.at);
  p.ahard = a3p + a3t;
  p.sasym = std::cbrt(static_cast<double>(p.ap) * p.at) / p.ahard;
  p.m = 0.91 * (p.at - 2.0 * p.zt) * p.zp / p.at / p.ap;
  const Row r = row_of(p);
  const double ecm3 = std::cbrt(p.ecm);
  const double rclmb = rp + rt + 1.2 * p.ahard / ecm3;
  const double cefact = r.d * (1.0 - std::exp(-p.e / r.t1)) - 0.292 * std::exp(-p.e / 792.0) * std::cos(0.229 * std::pow(p.e, 0.453));
  const double ddelta = 1.85 * p.sasym + 0.16 * p.sasym / ecm3 - cefact + r.n;
  // Carbon on carbon at ecm = 8 MeV gives rclmb = 9.13 fm and a factor of 1 - 51.84 / 9.13 / 8 =
  // 0.29. At 1 MeV it is negative, which the final max turns into zero.
  const double clmbfc = 1.0 - kE2 * p.zp * p.zt * r.rc / rclmb / p.ecm;
  const double sigma = kTenPiR0sq * (p.ahard + ddelta) * (p.ahard + ddelta) * clmbfc;
  return std::max(sigma, 0.0);
}

double dpmxs(int itt, int ipp, double ecm) {
  const int it = std::clamp(itt, 1, kAmax), ip = std::clamp(ipp, 1, kAmax);
  double c = 1.0;
  // Masses outside the tables use the nearest end, rescaled by the squared ratio of the cube-root
  // sums: 250 on 12 is read as 246 on 12 and multiplied by about 1.008.
  if (it != itt || ip != ipp) {
    const double r = (std::cbrt(itt) + std::cbrt(ipp)) / (std::cbrt(it) + std::cbrt(ip));
    c = r * r;
  }
  if (dpm.lfirst) complete_symmetric();
  const double x = std::log10(ecm);
  const Bracket t = bracket(it), p = bracket(ip);
  // Interpolates over the projectile first, then over the target. A mass with its own group has w
  // = 0 and so takes its tabulated value directly.
  const auto over_projectile = [&](int gt) {
    const double lo = pair_value(gt, p.glo, x);
    return lo + (pair_value(gt, p.ghi, x) - lo) * p.w;
  };
  const double lo = over_projectile(t.glo);
  const double sigma = lo + (over_projectile(t.ghi) - lo) * t.w;
  return sigma * c;
}

void sigiaa(int jzproj, int japroj, double& amproj, int jztarg, int jatarg, double& amtarg, double ekproj,
            double& sine) {
  default_mass(japroj, jzproj, amproj);
  default_mass(jatarg, jztarg, amtarg);
  double zl = 0.0;
  if (japroj <= 1) {
    // 8 - 7 * Z maps charge 1 to code 1, the proton, and charge 0 to code 8, the neutron.
    nizlnw(8 - 7 * jzproj, jztarg, jatarg, ekproj, std::sqrt(ekproj * (2.0 * amproj + ekproj)), sine, zl);
    return;
  }
  if (jatarg <= 1) {
    // Swaps the frame: the target nucleon hits the projectile nucleus at the same relative
    // velocity, so kinetic energy scales with mass. Carbon-12 at 1.2 GeV on a proton becomes a
    // proton of about 0.101 GeV on carbon-12.
    const double t = ekproj * amtarg / amproj;
    nizlnw(8 - 7 * jztarg, jzproj, japroj, t, std::sqrt(t * (2.0 * amtarg + t)), sine, zl);
    return;
  }
  // ekproj is for the whole nucleus, hence the division by japroj. The limits 3 and 6 GeV
  // correspond to about 2.9 and 17.3 GeV per nucleon.
  const double sq = std::sqrt(kTwoMbar * ekproj / japroj + kFourMbar2);
  const auto low = [&] { return aalexs(jzproj, japroj, amproj, jztarg, jatarg, amtarg, ekproj); };
  if (sq < 3.0) {
    sine = low();
  } else if (sq < 6.0) {
    const double third = 1.0 / 3.0;
    // The weights sum to 1 and match the neighbouring branches at both ends; at sq = 4.5 each
    // model counts half.
    sine = low() * (third * (6.0 - sq)) + dpmxs(jatarg, japroj, sq) * (third * (sq - 3.0));
  } else {
    sine = dpmxs(jatarg, japroj, sq);
  }
}

}  // namespace zqora
