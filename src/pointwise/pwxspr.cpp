// Printout of a point-wise data set read from a file: its elastic cross
// section and centre-of-mass angular distribution on a fixed grid of
// incident energies (20 per decade from 1 keV up to the top of the group
// treatment).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "nuclear/nuclear.h"
#include "pointwise/intpwx.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/lwnpwx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kNeutronMass = 0.93956563;
constexpr int kMaxLegendre = 50;

// Legendre coefficients c_0..c_L at energy e (c_0 = 0.5); a set without
// angular records is isotropic.
int coefficients(int n, double e, std::array<double, kMaxLegendre + 1>& c, std::vector<double>& work) {
  const Lwnpwx& p = LWNPWX;
  c.fill(0.0);
  c[0] = 0.5;
  if (p.nelsen[n] < 1 || p.nellcf[n] < 1) return 0;
  work.assign(static_cast<std::size_t>(p.nellcf[n]), 0.0);
  intpwx(e, &BLNKCM.siggtt(p.kelpwx[n] + 1), p.nellcf[n] + 1, p.nelsen[n], 0, work.data());
  const int l = std::min(p.nellcf[n], kMaxLegendre);
  for (int k = 1; k <= l; ++k) c[k] = work[k - 1];
  return l;
}

}  // namespace

void pwxspr(int kpwxs) {
  const Lwnpwx& p = LWNPWX;
  if (kpwxs < 1 || kpwxs > p.nmpwxs) zqabrt("PWXSPR", "KPWXS=<0 OR >NMPWXS");
  const int za = p.iazpwx[kpwxs];
  const int a = (za % 10000) / 10, z = za / 10000;
  int izz = 0;
  const double mass = 0.001 * exmsaz(a, z, true, izz) + a * 0.9312389069362119;
  std::array<double, 76> sig{};
  std::array<double, kMaxLegendre + 1> c{};
  std::array<double, kMaxLegendre + 1> pl{};
  std::vector<double> work;
  for (int j = 0; j <= 100; ++j) {
    const double e = std::pow(10.0, -6.0 + 0.05 * j);
    if (e > 0.02) continue;
    const double pn = std::sqrt(e * (e + 1.87913126));
    const double w = e + mass + kNeutronMass;
    const double u = std::sqrt((w - pn) * (w + pn));
    const double pcm = mass * pn / u;
    sgpwxs(e, kpwxs, sig.data(), 2, 6);
    sgpwxs(e, kpwxs, sig.data(), 48, 76);
    unit_write(11, "");
    write_fmt(11, "(' Energy',1P,E12.4,' keV, sigma',E12.4,' b')", {e * 1e6, sig[1]});
    unit_write(11, "    cos(theta)   T_rec (keV)    dP/dcos(theta) dP/dT_rec");
    const int l = coefficients(kpwxs, e, c, work);
    const double dmudt = mass / (pcm * pcm);
    for (int i = 0; i <= 80; ++i) {
      const double mu = 1.0 - i / 40.0;
      const double t = (1.0 - mu) / dmudt;
      zqgndr(mu, l, pl.data());
      double dp = 0.0;
      for (int k = 0; k <= l; ++k) dp += c[k] * pl[k];
      write_fmt(11, "(1P,4(1X,E14.7))", {mu, t * 1e6, dp, dp * dmudt});
    }
  }
}

}  // namespace zqora
