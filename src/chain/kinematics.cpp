// The kinematic services of the two-chain event: light-cone fractions of
// two chains, mass order of candidates, the hadrons of a chain into the
// collision frame and a single hadron standing in for a chain.
#include <cmath>
#include <utility>

#include "chain/chainkin.h"
#include "events/hadnuc.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/part.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// |a| with the sign of b (+ for b = 0).
double with_sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// The first chain's fractions from their sum s and signed difference d,
// the other chain's as the complements.
void set_fractions(double& xp, double& xt, double& xxp, double& xxt, double s, double d) {
  // The sum s is xp + xt and d is xp - xt, so a positive d gives xp the larger share.
  xp = 0.5 * (s + d), xt = 0.5 * (s - d);
  xxp = 1.0 - xp, xxt = 1.0 - xt;
}

// The exact share of the two sides between the reduced masses xsq (the
// other chain) and xxsq (the first).
void exact_share(double& xp, double& xt, double& xxp, double& xxt, double xxsq, double xsq) {
  const double a = xsq * xsq, b = xxsq * xxsq;
  // h + 1 equals (1 - a - b)^2 - 4ab, the square of the difference between the two fractions, and
  // s below works out as 1 + a - b. With xsq = 0.5 and xxsq = 0.3, d = 0.588, s = 1.16, alpha =
  // 0.874 and beta = 0.286, so alpha * beta = 0.25 = a and (1 - alpha)(1 - beta) = 0.09 = b.
  double h = a * (a - 2.0) + b * (b - 2.0) - 2.0 * a * b;
  double d = 0.0;
  // When xsq + xxsq = 1, rounding can put h just under -1. Pinning it there keeps s free of the
  // rounding error and leaves d = 0, so both sides get equal shares.
  if (h >= -1.000000000000002 && h <= -1.0) h = -1.0;
  else d = std::sqrt(h + 1.0);
  const double s = std::sqrt(4.0 * a + h + 1.0);
  const double alpha = 0.5 * (s + d), beta = 0.5 * (s - d);
  // The incoming order of xxp and xxt decides which side gets the larger root; a tie gives it to
  // xxt.
  if (xxp > xxt) xxp = alpha, xxt = beta;
  else xxt = alpha, xxp = beta;
  xp = 1.0 - xxp, xt = 1.0 - xxt;
}

// Copies identity and chain codes only; the callers fill the momentum and energy of slot j
// themselves.
void copy_entry(int i, int j) {
  const Finpar& f = FINPAR;
  Auxpar& a = AUXPAR;
  a.ama[j] = f.amf[i], a.icha[j] = f.ichf[i], a.ibara[j] = f.ibarf[i], a.nrea[j] = f.nref[i];
  CHAXPR.ana[j] = CHFNPR.anf[i];
  for (int k = 1; k <= 3; ++k) a.ichnfa(k, j) = f.ichnf(k, i);
}

// E' = gamma E + eta.p, p' = p + eta (eta.p/(gamma + 1) + E).
struct Boost {
  double gam = 1, ex = 0, ey = 0, ez = 0;
  void apply(double& e, double& x, double& y, double& z) const {
    const double ep = ex * x + ey * y + ez * z;
    const double f = ep / (gam + 1.0) + e;
    // f already holds the old energy, so e may be overwritten only from here on.
    e = gam * e + ep;
    x += ex * f, y += ey * f, z += ez * f;
  }
};

// The transverse boost, then the longitudinal one, of a chain of mass m and
// momentum (px, py, pz).
void chain_boosts(double m, double px, double py, double pz, Boost& bt, Boost& bl) {
  // Applied in this order to a chain at rest, the boosts give back its momentum: m = 3 with (4, 0,
  // 12) has et = 5 and el = 13, so the energy goes 3, 5, 13. The mass must not be zero.
  const double et = std::sqrt(m * m + px * px + py * py);
  bt = Boost{et / m, px / m, py / m, 0.0};
  const double el = std::sqrt(et * et + pz * pz);
  bl = Boost{el / et, 0.0, 0.0, pz / et};
}

}  // namespace

// Gives the first chain the reduced mass xxsq, that is xp * xt = xxsq^2. With iopxkn = 1 the first
// true flag decides what else is kept, in the order tested; with no flag set the sum xp + xt is
// kept.
void xchkin(double& xp, double& xt, double& xxp, double& xxt, double xxsq, double& xsq, int iopxkn, bool lxflip,
            bool lmnxch, bool lmcons, bool lpcons) {
  if (iopxkn != 1) {
    exact_share(xp, xt, xxp, xxt, xxsq, xsq);
    return;
  }
  const double m2 = xxsq * xxsq;
  if (lxflip) {
    if (zqrndm() < 0.5) xp = m2 / xt, xxp = 1.0 - xp;
    else xt = m2 / xp, xxt = 1.0 - xt;
  } else if (lmnxch) {
    // A common factor keeps the ratio xp / xt: 0.4 and 0.1 with xxsq = 0.3 give f = 1.5, hence 0.6
    // and 0.15, whose product is 0.09.
    const double f = xxsq / std::sqrt(xp * xt);
    xp *= f, xt *= f;
    xxp = 1.0 - xp, xxt = 1.0 - xt;
  } else if (lmcons) {
    // This s solves (1 - xp)(1 - xt) = xsq^2, so the incoming xsq must still be intact here.
    const double s = 1.0 + m2 - xsq * xsq;
    set_fractions(xp, xt, xxp, xxt, s, with_sign(std::sqrt(s * s - 4.0 * m2), xp - xt));
  } else if (lpcons) {
    const double d = xp - xt;
    set_fractions(xp, xt, xxp, xxt, std::sqrt(d * d + 4.0 * m2), d);
  } else {
    const double s = xp + xt;
    set_fractions(xp, xt, xxp, xxt, s, with_sign(std::sqrt(s * s - 4.0 * m2), xp - xt));
  }
  xsq = std::sqrt(xxp * xxt);
}

// Sorts the masses into ascending order in place, each code moving with its mass: 5, 3, 4 becomes
// 3, 5, 4 and then 3, 4, 5.
void mordin(double& amlwa, double& amlwb, double& amlwc, int& icmna, int& icmnb, int& icmnc) {
  double* am[3] = {&amlwa, &amlwb, &amlwc};
  int* ic[3] = {&icmna, &icmnb, &icmnc};
  for (int i = 0; i < 2; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (*am[i] > *am[j]) std::swap(*am[i], *am[j]), std::swap(*ic[i], *ic[j]);
}

void lrbsch(int n, int naux, double amchai, double pxchai, double pychai, double pzchai, double pxend1,
            double pyend1, double pzend1) {
  const double px2 = pxchai - pxend1, py2 = pychai - pyend1, pz2 = pzchai - pzend1;
  // The axis runs from the end with the smaller pz to the other, so tz is never negative and the
  // positive root for cth below is the right one.
  const bool first_forward = pzend1 > pz2;
  const double tx = first_forward ? pxend1 - px2 : px2 - pxend1;
  const double ty = first_forward ? pyend1 - py2 : py2 - pyend1;
  const double tz = first_forward ? pzend1 - pz2 : pz2 - pzend1;
  const double tt2 = tx * tx + ty * ty, t2 = tt2 + tz * tz;
  const double sin2 = t2 < 5e-16 * (amchai * amchai + pzchai * pzchai) ? 0.0 : tt2 / t2;
  const bool turned = sin2 >= 2.5e-31;
  double sth = 0, cth = 1, cph = 1, sph = 0;
  double qx = pxchai, qy = pychai, qz = pzchai;
  if (turned) {
    sth = std::sqrt(sin2);
    cth = std::sqrt((1.0 + sth) * (1.0 - sth));
    const double t = std::sqrt(t2);
    cph = tx / (sth * t), sph = ty / (sth * t);
    // Turns the chain momentum into the frame whose z axis is the chain axis. An axis (3, 0, 4)
    // has sth = 0.6 and cth = 0.8 and would become (0, 0, 5).
    const double h = pxchai * cph + pychai * sph;
    qx = h * cth - pzchai * sth;
    qy = pychai * cph - pxchai * sph;
    qz = h * sth + pzchai * cth;
  }
  Boost bt, bl;
  chain_boosts(amchai, qx, qy, qz, bt, bl);
  const Finpar& f = FINPAR;
  Auxpar& a = AUXPAR;
  for (int i = 1; i <= n; ++i) {
    const int j = i + naux - 1;
    copy_entry(i, j);
    double e = f.hef[i], x = f.pxf[i], y = f.pyf[i], z = f.pzf[i];
    bt.apply(e, x, y, z);
    bl.apply(e, x, y, z);
    a.hepa[j] = e;
    if (!turned) {
      a.pxa[j] = x, a.pya[j] = y, a.pza[j] = z;
      continue;
    }
    // The inverse of the rotation above, needed because the boosts were made in the turned frame.
    a.pxa[j] = x * cph * cth - y * sph + z * cph * sth;
    a.pya[j] = z * sph * sth + y * cph + x * sph * cth;
    a.pza[j] = z * cth - x * sth;
  }
}

void lortra(int n, int naux, double gamcm, double etax, double etay, double etaz) {
  const Finpar& f = FINPAR;
  Auxpar& a = AUXPAR;
  for (int i = 1; i <= n; ++i) {
    // Hadron 1 lands in slot naux, so n = 3 and naux = 5 fill slots 5 to 7.
    const int j = i + naux - 1;
    copy_entry(i, j);
    double po = 0.0;
    lorntz(gamcm, etax, etay, etaz, f.pxf[i], f.pyf[i], f.pzf[i], f.hef[i], po, a.pxa[j], a.pya[j], a.pza[j],
           a.hepa[j], true);
  }
}

void parjet(int& ihad, int i, double amchn) {
  Finpar& f = FINPAR;
  const Part& p = PART;
  ihad = 1;
  f.pxf[1] = f.pyf[1] = f.pzf[1] = 0.0;
  // The hadron takes the chain's mass, not its table mass, so that standing at rest it carries the
  // whole chain energy.
  f.hef[1] = f.amf[1] = amchn;
  f.nref[1] = i;
  f.ichf[1] = p.ich[i], f.ibarf[1] = p.ibar[i];
  CHFNPR.anf[1] = CHPART.aname[i];
  f.noqrk[1] = p.ibar[i] == 0 ? 2 : 3;
  f.ichnf(1, 1) = -10, f.ichnf(2, 1) = f.noqrk[1], f.ichnf(3, 1) = 0;
}

}  // namespace zqora
