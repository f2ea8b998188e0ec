// The deep-inelastic cross section d2sigma/dx dy and d2sigma/dx dQ2 with the
// lepton-mass terms and the boson propagator (nundcs, without G_F^2), and
// the integrands over ln x and ln Q2 of the generator: fqxnun, fd2sdx,
// fd2sdq, with the valence or sea share of the struck quark fvfnun.
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kMw2 = 6465.7681, kMw4 = 41806157.1229776;   // M_W^2 and its square (GeV2, GeV4)
constexpr double kMz2 = 8315.068969, kMz4 = 69140371.95922673;  // M_Z^2 and its square
constexpr double kPi = 3.141592653589793;
constexpr double kScale = 1e20;  // the integrands' factor, taken out by their callers

double fqxnun_last = 0.0;  // the value fqxnun returns when no mode is set

// y of the point inside its limits, and W2 (stored) inside [w2lo, w2mxnk].
bool inside_limits(double x, double w2lo) {
  const Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  int ixychk = 0;
  nunyin(0, x, ixychk);
  if (ixychk == 1 || nu.yinela < nu.yinmin || nu.yinela > nu.yinmax) return false;
  n.w2nikn = (1.0 - x) * n.q2nikn / x + n.amtnik * n.amtnik;
  return n.w2nikn >= w2lo && n.w2nikn <= n.w2mxnk;
}

}  // namespace

void nundcs(int, double x) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  const double y = nu.yinela, e = n.eneink, am = n.amtnik, m2 = n.amlnik * n.amlnik;
  const double r = m2 / (2.0 * am * e);
  const double a1 = y * (x * y + r);
  const double a2 = 1.0 - m2 / (4.0 * e * e) - (1.0 + am * x / (2.0 * e)) * y;
  double a3 = y * (x * (1.0 - y / 2.0) - m2 / (4.0 * am * e));
  if (n.isnikn == 1) a3 = -a3;
  const double a4 = r * (r / x + y);
  const double a5 = -r;
  double factor = 0.0;
  if (n.icnikn == 1) {
    const double d = n.q2nikn + kMw2;
    factor = kMw4 / (d * d);
  } else if (n.icnikn == 0) {
    const double d = n.q2nikn + kMz2;
    factor = kMz4 / (d * d);
  } else {
    zqabrt("NUNDCS", "ICNIKN not 1 or 0");
  }
  nu.a1nund = a1, nu.a2nund = a2, nu.a3nund = a3;
  const double sum = a1 * nu.f1nund + a2 * nu.f2nund + a3 * nu.f3nund + a4 * nu.f4nund + a5 * nu.f5nund;
  nu.d2sdxy = factor * (am * e / kPi) * sum;
  if (n.iwrsds == 2) nu.d2sdxy *= fw2thr(n.w2nikn, 1);
  nu.d2sdxq = nu.d2sdxy / (2.0 * am * e * x);
}

double fqxnun(double xgfunc) {
  const Nuncom& nu = NUNCOM;
  double x = std::exp(xgfunc);
  nunsel(0, x);
  if (nu.lintpd) {
    double v = 0.0;
    if (inside_limits(x, NIKNCM.w2mnnk)) {
      nundcs(0, x);
      v = x * nu.d2sdxq;
    }
    fqxnun_last = kScale * v;
  } else if (nu.lintpe) {
    fqxnun_last = kScale * x * nu.uvdchk;
  } else if (nu.lintpf) {
    fqxnun_last = kScale * x * nu.dvdchk;
  }
  return fqxnun_last;
}

double fd2sdx(double xgfunc) {
  const Nuncom& nu = NUNCOM;
  double x = std::exp(xgfunc);
  if (!inside_limits(x, nu.w2mnhq)) return 0.0;
  nunsel(0, x);
  const double share = fvfnun(0);
  nundcs(0, x);
  return nu.d2sdxq * kScale * share * x;
}

double fd2sdq(double q2intv) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  nu.intrdx = 0;
  const double q2 = n.q2nikn = std::exp(q2intv);
  nu.xbjmax = 1.0;
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (xmax < xmin) zqabrt("FD2SDQ", "xmin > xmax, impossible!");
  nu.xbjmax = xmax;
  nu.xbjmin = xmin;
  double sum = zqgau2(fd2sdx, std::log(nu.xbjmin), std::log(nu.xbjmax), 1e-6, 2, 0);
  while (std::fabs(sum) <= 1e-30 && nu.intrdx <= 5) {
    ++nu.intrdx;
    nu.xbjmin = 0.5 * (nu.xbjmin + nu.xbjmax);
    sum = zqgau2(fd2sdx, std::log(nu.xbjmin), std::log(nu.xbjmax), 1e-6, 2, 0);
  }
  return sum * q2;
}

double fvfnun(int) {
  const Nikncm& n = NIKNCM;
  const auto& p = NUNCOM.pdfval;
  if (n.npfink != 1 && n.npfink != 2) {
    if (n.lvcknk) zqabrt("FVFNUN", "Not allowed valence quark");
    return 1.0;
  }
  if (n.icnikn == 1 && n.ktnikn != 1 && n.ktnikn != 8) return 0.0;
  // The proton's u positions judge a struck u, except for a neutron in the
  // charged current, whose u is the proton's d (and the other way round).
  const bool exchanged = n.icnikn == 1 && n.ktnikn == 8;
  const bool upos = (n.npfink == 1) != exchanged;
  const double num = upos ? p[23] : p[24], den = upos ? p[1] : p[2];
  if (n.lvcknk) return den <= 1e-30 ? 1.0 : num / den;
  return den <= 1e-30 ? 0.0 : 1.0 - num / den;
}

}  // namespace zqora
