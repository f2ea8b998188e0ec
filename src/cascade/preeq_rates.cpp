// Level densities and inverse cross sections of the exciton stage.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/preeq.h"
#include "records/cmshpr.h"
#include "records/isotop.h"
#include "records/nuclev.h"
#include "records/xsepar.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

constexpr double kSixOverPi2 = 0.6079271018540267;
constexpr double kAmD = 2.0141017880388152;  // least reference mass of the scale factor

// Remembered between calls of fgsnlv.
struct LevelDensityMemory {
  double asmall = 0.0;  // level-density parameter (1/GeV) before 6/pi^2
  double gsnglv = 0.0;  // last result
  bool stored = false;  // asmall holds a computed value
};
LevelDensityMemory g_level;
double g_negxse = 0.0;

// Smallest distance of z or of n from a magic number, at most a.
int magic_distance(int z, int n, int a) {
  int d = a;
  for (int i = 1; i <= 8; ++i) {
    const int m = NUCLEV.magnum[i];
    d = std::min({d, std::abs(z - m), std::abs(n - m)});
  }
  return d;
}

// The level-density parameter (1/GeV) of (jz, jn) by the systematics modea.
double level_parameter(int jz, int jn, int modea) {
  const int a = jz + jn;
  if (modea == 3 && g_level.stored) return g_level.asmall;
  double amev;  // 1/MeV
  if (modea == 2 && a <= 250 && jz <= 98 && jn <= 150 && a >= 1) {
    const Cmshpr& c = CMSHPR;
    if (jn > 8 && jz > 8) {
      const double s = c.sncook[jn] + c.szcook[jz];
      amev = a * (0.143 + 0.0091 * (s - 0.23 * magic_distance(jz, jn, a)));
    } else {
      const double i = static_cast<double>(a - 2 * jz) / a;
      amev = (1.0 + c.y0evap * i * i) * c.aprime[a];
    }
  } else {
    amev = 0.114 * a + 0.098 * std::pow(static_cast<double>(a), 2.0 / 3.0);
  }
  g_level.asmall = amev / 0.001;
  g_level.stored = true;
  return g_level.asmall;
}

// Z and A of a residual as the fits index them.
int fit_element(double ztar) { return std::max(1, static_cast<int>(std::lround(ztar))); }
int fit_mass(double atar) { return std::clamp(static_cast<int>(std::lround(atar)), 1, 260); }

// Scale factor (A / A_Z)^(1/3) of the element's fit to mass number ia.
double fit_scale(int iz, int ia) {
  return std::cbrt(ia / std::max(ISOTOP.amssst[std::min(iz, 100)], kAmD));
}

}  // namespace

void reset_fgsnlv() { g_level = LevelDensityMemory{}; }

double fgsnlv(int jp, int jz, int jn, double eps, double ekfcen, double bndgen, double ekfpro, double ekfneu,
              int nodeg, int modea, int icall) {
  const int modeg = nodeg % 10;
  if (modeg < 1 || modeg > 7) {
    constexpr const char* kLine = " *** Undefined single particle level density option ***";
    unit_write(11, kLine);
    unit_write(15, kLine);
    zqabrt("FGSNLV", "FGSNLV");
  }
  const double n = jp == 1 ? jn : jz;
  const int a = jz + jn;
  const double root_e = std::sqrt((bndgen + eps + ekfcen) / ekfcen);
  const double root_diff = root_e - std::sqrt(std::max(eps, 0.0) / ekfcen);
  const double e_dep = icall == 1 ? 1.0 : root_e;
  double g = 0.0;
  if (modeg <= 3) {
    if (modeg == 1) g = n / 0.014;
    if (modeg == 2) g = 1.5 * n / ekfcen;
    if (modeg == 3) g = 1.5 * n / ekfcen * e_dep;
  } else {
    const double as = kSixOverPi2 * level_parameter(jz, jn, modea);
    const double ef = jp == 1 ? ekfneu : ekfpro;
    const double share = (modeg == 4 || modeg == 6) ? n / a : (n / ef) / (jn / ekfneu + jz / ekfpro);
    g = as * share * (modeg <= 5 ? root_diff : e_dep);
  }
  g_level.gsnglv = g;
  return g;
}

double xinneu(double e, double ztar, double atar, double /*eex*/, double bbetaa) {
  if (e <= 0.0) return 0.0;
  const int iz = fit_element(ztar), ia = fit_mass(atar);
  if (e > 0.1) return sitsao(1000.0 * e, iz, atar);
  const double zs = ISOTOP.zstlin(1, ia);
  const double em = std::max(0.015 * (1.0 + 1e-4 * zs * zs), 0.2 * XSEPAR.zznxse[std::min(iz, 100)]);
  const double s2 = std::pow(fit_scale(iz, ia), 2);
  double sigma;
  if (e < em)
    sigma = s2 * neutron_shape(iz, 10.0 * em) / (1.0 + bbetaa / em) * (1.0 + bbetaa / e);
  else if (e > 0.012)
    sigma = s2 * neutron_shape(iz, 10.0 * e);
  else
    sigma = 0.0;
  return std::max(sigma, 0.0);
}

double xinpro(double e, double ztar, double atar, double /*eex*/, double vcoul) {
  if (e <= 0.0) return 0.0;
  const int iz = fit_element(ztar), ia = fit_mass(atar);
  if (e > 0.1) return sitsao(1000.0 * e, iz, atar);
  const double s = fit_scale(iz, ia);
  const double xc = vcoul > 0.0 ? 10.0 * vcoul : XSEPAR.zzpxse[std::min(iz, 100)] / s;
  const double sigma = s * s * proton_shape(iz, 10.0 * e, xc);
  if (sigma < 0.0) {
    g_negxse = sigma;
    return 0.0;
  }
  return sigma;
}

double xinpro_negxse() { return g_negxse; }

}  // namespace zqora
