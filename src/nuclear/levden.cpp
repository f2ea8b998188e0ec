// Fermi-gas level-density parameter (1/MeV): a low-energy value from one of
// six systematics, an asymptotic shell-free value, and the damping of the
// shell effects with excitation that joins them; the saddle-point value of
// fission from the ground-state one.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/structure.h"
#include "records/cmshpr.h"
#include "records/evapix.h"
#include "records/higfis.h"
#include "records/nuclev.h"

namespace zqora {

namespace {

// Turns a level-density parameter a into a single-particle level density g, from the Fermi-gas
// relation a = pi^2 g / 6.
constexpr double kSixOverPi2 = 0.6079271018540267;

enum class Entry { Nucleus, Saddle, SingleParticle };

// The digits of the option word.
struct Options {
  int m, mmode, mpmode, msmode, mumode, mfmode, kfmode, jfmode;
};

Options decode(const LevelDensityMode& mode) {
  Options o{};
  // Example: 12340506 gives mmode 6, mpmode 5, msmode 34, mumode 2 and mfmode 1, so kfmode 0 and
  // jfmode 1. A negative word makes only m and mmode negative; the sign of m later decides whether
  // pairing is taken off the excitation.
  o.m = mode[1];
  const int am = std::abs(o.m);
  o.mmode = o.m % 100;
  o.mpmode = (am % 10000) / 100;
  o.msmode = (am % 1000000) / 10000;
  o.mumode = (am % 10000000) / 1000000;
  o.mfmode = am / 10000000;
  o.kfmode = o.mfmode / 10;
  o.jfmode = o.mfmode % 10;
  return o;
}

// The values of one evaluation: per nucleon, the asymptotic (atilde) and
// the low-energy (asmald) parameter, the damping g and its constant.
struct State {
  int jz = 0, jn = 0, ja = 0;
  double aa = 0, zz = 0;
  double atilde = 0, asmald = 0, delpai = 0, ueff = 0, gamhlp = 0, gu = 1;
  double saddle_gamma = 0;  // damping constant at the saddle, 0 off it
};

// Saddle-to-ground ratio of the parameter by fission option and Z.
double saddle_ratio(int jfmode, int iz) {
  const double z = iz;
  switch (jfmode) {
    case 2: case 3:
      // The slope joins the two plateaus: Z = 85 gives 3 * 0.026667 + 1.14 = 1.22, and the line
      // meets 1.3 at Z = 82 and 1.14 at Z = 88.
      return iz <= 82 ? 1.3 : iz <= 87 ? (88 - z) * 0.026667 + 1.14 : 1.14;
    case 4: case 5:
      return iz <= 82 ? 1.18 : iz <= 86 ? (87 - z) * 0.032 + 1.02 : 1.02;
    case 6: case 7:
      if (HIGFIS.iafflg <= 9) return iz <= 80 ? (80 - z) * 0.012 + 1.16 : iz <= 85 ? (86 - z) * 0.0225 + 1.025 : 1.025;
      if (iz <= 73) return (74 - z) * 0.0194 + 1.287;
      if (iz <= 78) return (79 - z) * 0.0194 + 1.19;
      return iz <= 87 ? (88 - z) * 0.020222 + 1.008 : 1.008;
    case 8: case 9:
      return iz <= 82 ? 1.19 : iz <= 85 ? (86 - z) * 0.04 + 1.03 : 1.03;
    default:
      return iz <= 84 ? 1.08 : iz <= 88 ? (89 - z) * 0.01 + 1.04 : 1.04;
  }
}

// The blend factors of the barrier option: (afrdct, izrdct, dfrdct, gfrdct).
struct Blend {
  double afrdct;
  int izrdct;
  double dfrdct, gfrdct;
};

Blend barrier_blend() {
  const int f = HIGFIS.iafflg;
  switch (f % 10) {
    // With izrdct = -1000 no charge reaches the ramp in saddle_value, which also keeps the zero
    // dfrdct from being a divisor.
    case 0: return {1.0, -1000, 0.0, 1.0};
    case 1: return f <= 9 ? Blend{0.77, 83, 3.75, 1.0} : Blend{1.01, 80, 10.0, 1.0};
    default: return {f <= 9 ? 1.05 : 1.04, -1000, 0.0, 1.15};
  }
}

// The saddle parameter af from the residual's an (= acncur) and a0.
double saddle_value(const Options& o, const State& s, double u, double a0, double an, const Blend& b) {
  double af = saddle_ratio(o.jfmode, s.jz) * a0;
  const int j = o.jfmode;
  const bool last_row = j < 2 || j > 9;
  if (j == 4 || j == 5 || last_row) {
    const double x = s.zz * s.zz / s.aa;
    // Each term acts only below its own limit of Z^2/A. For Z = 80, A = 200, x is 32.0, so x1 =
    // -0.3, x2 = 0 and the factor is about 1.0009; above 32.3 it is exactly 1.
    const double x1 = std::min(x - 32.3, 0.0), x2 = std::min(x - 30.7, 0.0);
    af *= std::sqrt((1.0 + 0.021 * x1 * x1) / (1.0 + 0.01981132075471698 * x2 * x2));
    // An even mfmode makes getaf return this value without the damping step, so the fading with
    // excitation is applied here: the excess over an drops by a factor e for each 1176 or so of u.
    if (HIGFIS.lfprdc && o.mfmode % 2 == 0) af = an + (af - an) * std::exp(-0.00085 * u);
  }
  if ((j >= 4 && j <= 7) || last_row) {
    if (s.jz <= 49) af += (s.zz - 55.0) * (af - an) / 5.0;
  }
  double blend = b.afrdct;
  // Below izrdct the factor moves linearly from afrdct towards 1. With {0.77, 83, 3.75}, Z = 82
  // gives 0.77 + 0.23 / 3.75 = 0.831, so 83.1% of the excess of af over an is kept.
  if (s.jz < b.izrdct) blend = b.afrdct + (b.izrdct - s.zz) * (1.0 - b.afrdct) / b.dfrdct;
  return an + (af - an) * blend;
}

double saddle_damping(const State& s, const Blend& b) {
  const Cmshpr& c = CMSHPR;
  // The sign of gamfss selects the form: zero gives 0.2 / A^(1/3), as a21o3 holds cube roots (A =
  // 216 gives 0.033); a positive value is the constant itself; a negative one is an offset added
  // to the barrier, so a higher barrier damps more slowly.
  if (std::fabs(c.gamfss) < 5e-16) return 0.2 / EVAPIX.a21o3[s.ja];
  if (c.gamfss > 0.0) return c.gamfss;
  return b.gfrdct / (std::fabs(c.gamfss) + HIGFIS.ebfiss);
}

// Pairing energy, effective excitation and damping function.
void damping(Entry e, const Options& o, State& s, double u) {
  const Cmshpr& c = CMSHPR;
  // Without a damping constant the low-energy value holds at all excitations, which gu = 1 tells
  // result(). Pairing is then needed only by low_energy, and only when mumode is set.
  if (std::fabs(c.gamign) <= 5e-16 && std::fabs(s.saddle_gamma) <= 5e-16) {
    if (e != Entry::Saddle) s.atilde = 0.0;
    s.gu = 1.0;
    s.gamhlp = 0.0;
    s.ueff = u;
    if (o.mumode > 0) s.delpai = pairng(s.jz, s.jn, o.mpmode);
    return;
  }
  if (o.m > 0 || o.mumode > 0) {
    s.delpai = pairng(s.jz, s.jn, o.mpmode);
    if (e == Entry::Saddle) s.delpai = pai4fs(s.jz, s.jn, s.delpai);
  }
  s.ueff = o.m > 0 ? u - s.delpai : u;
  const double r = EVAPIX.a21o3[s.ja];
  // Only the size of alpign enters here; its sign picks a formula for gamhlp below. A powign of 0
  // stands for a term linear in A. At the saddle, atilde was set by getaf and must not be
  // overwritten.
  if (e != Entry::Saddle) s.atilde = std::fabs(c.alpign) + c.betign * (c.powign == 0.0 ? s.aa : std::pow(s.aa, c.powign));
  // A negative gamign asks for a mass-dependent constant. With gamign = -0.46, alpign = 0.111,
  // betign = 0.107, powign = -1/3 and A = 216, atilde is 0.1288 and gamhlp is 0.1288 / (0.46 * 6)
  // = 0.0467.
  if (s.saddle_gamma > 5e-16) s.gamhlp = s.saddle_gamma;
  else if (c.gamign > 0.0) s.gamhlp = c.gamign;
  else if (c.alpign <= 0.0) s.gamhlp = -c.gamign / r;
  else s.gamhlp = -s.atilde / (c.gamign * r);
  // The floor avoids 0/0 at zero excitation and a growing exponential when pairing exceeds u; gu
  // then stays just below 1.
  const double x = std::max(s.gamhlp * s.ueff, 1e-5);
  s.gu = (1.0 - std::exp(-x)) / x;
}

// Distance of the nucleus to the nearest magic number.
double magic_distance(const State& s) {
  double d = s.aa;
  for (int k = 1; k <= 8; ++k) {
    const int m = NUCLEV.magnum[k];
    d = std::min({d, static_cast<double>(std::abs(s.jz - m)), static_cast<double>(std::abs(s.jn - m))});
  }
  return d;
}

bool deformed(const State& s, bool lmssdr) {
  if (s.jz <= 98 && s.jn <= 150) return CMSHPR.ldefoz[s.jz] && CMSHPR.ldefon[s.jn] && !lmssdr;
  return s.jz >= 87 && s.jz <= 121 && s.jn >= 131 && s.jn <= 181;
}

double standard(const State& s) {
  const double i = (s.aa - 2.0 * s.zz) / s.aa;
  return (1.0 + CMSHPR.y0evap * i * i) / CMSHPR.b0evap;
}

double aprime_value(const State& s) {
  if (s.ja > 250) return standard(s);
  const Cmshpr& c = CMSHPR;
  double ap = c.aprime[std::min(s.ja, 240)];
  // Runs linearly from the last table value at A = 240 to 25 at A = 250, whatever that table value
  // is.
  if (s.ja > 240) ap = c.aprime[240] + (s.ja - 240) * (2.5 - 0.1 * c.aprime[240]);
  const double i = (s.aa - 2.0 * s.zz) / s.aa;
  return ap * (1.0 + c.y0evap * i * i) / s.aa;
}

// Low-energy parameter per nucleon by the systematics |mmode|.
double low_energy(const Options& o, State& s) {
  const int opt = std::abs(o.mmode);
  if (opt == 0 || opt == 1 || opt > 6) return standard(s);
  if (opt == 3) return aprime_value(s);
  const bool tables = s.jz <= 130 && s.jn <= 200;
  if ((opt == 2 || opt == 4 || opt == 5) && !tables) return standard(s);
  const int light = opt == 6 ? 7 : 8;
  // Options 5 and 6 with msmode above 10 use the shell term for light nuclei too; otherwise a
  // small Z or N falls back to the aprime table.
  if ((opt != 5 && opt != 6) || o.msmode <= 10) {
    if (s.jz <= light || s.jn <= light) return aprime_value(s);
  }
  double pairus = o.mumode > 0 ? s.delpai : -1000.0;
  bool lmssdr = false;
  const double sh = shlltr(s.jz, s.jn, pairus, o.msmode, lmssdr);
  const double d = lmssdr ? 0.0 : magic_distance(s);
  switch (opt) {
    case 2: return 0.00917 * sh + (deformed(s, lmssdr) ? 0.12 : 0.142);
    case 4: return 0.0091 * (sh - 0.23 * d) + 0.143;
    case 5: return ((sh - 0.23 * d) * s.gamhlp + 1.0) * s.atilde;
    // After mixing in result() this becomes atilde * (1 + sh * (1 - exp(-x)) / ueff) while neither
    // floor acts. The 0.05 keeps a strongly negative shell term from turning the parameter
    // negative.
    default: return std::max(sh * s.gamhlp + 1.0, 0.05) * s.atilde;
  }
}

double result(const State& s, double& aogumx, double& aogumn) {
  if (s.gu >= 0.999999999999999) {
    aogumx = aogumn = s.aa * s.asmald;
    return aogumx;
  }
  aogumx = s.aa * s.atilde;
  aogumn = s.aa * s.asmald;
  return s.aa * (s.asmald * s.gu + (1.0 - s.gu) * s.atilde);
}

State nucleus(int jz, int jn) {
  State s;
  s.jz = jz;
  s.jn = jn;
  s.ja = jz + jn;
  s.aa = s.ja;
  s.zz = jz;
  return s;
}

double ground_state(Entry e, double u, int jz, int jn, const LevelDensityMode& mode, double& aogumx,
                    double& aogumn) {
  const Options o = decode(mode);
  State s = nucleus(jz, jn);
  // Must run before low_energy, which reads the atilde, gamhlp and delpai set here.
  damping(e, o, s, u);
  s.asmald = low_energy(o, s);
  return result(s, aogumx, aogumn);
}

}  // namespace

double geta(double u, int jz, int jn, const LevelDensityMode& mode, int, double& aogumx, double& aogumn) {
  if (jz <= 0 || jn <= 0) {
    aogumx = aogumn = (jz + jn) / CMSHPR.b0evap;
    return aogumx;
  }
  return ground_state(Entry::Nucleus, u, jz, jn, mode, aogumx, aogumn);
}

double getg(double u, int jz, int jn, const LevelDensityMode& mode, int, double& aogumx, double& aogumn) {
  const double a = ground_state(Entry::SingleParticle, u, jz, jn, mode, aogumx, aogumn);
  aogumx *= kSixOverPi2;
  aogumn *= kSixOverPi2;
  return a * kSixOverPi2;
}

double getaf(double u, int jz, int jn, double acncur, double acninf, const LevelDensityMode& mode, int,
             double& aogumx, double& aogumn) {
  const Options o = decode(mode);
  State s = nucleus(jz, jn);
  const double a0 = o.kfmode >= 1 ? acninf : acncur;
  const Blend b = barrier_blend();
  const double af = saddle_value(o, s, u, a0, acncur, b);
  if (o.mfmode % 2 == 0) {
    aogumx = aogumn = af;
    return af;
  }
  s.atilde = a0 / s.aa;
  s.asmald = af / s.aa;
  // Has to be set before damping(), which prefers it to the ground-state constant gamign.
  s.saddle_gamma = saddle_damping(s, b);
  damping(Entry::Saddle, o, s, u);
  return result(s, aogumx, aogumn);
}

}  // namespace zqora
