// The break-off decision before a break of one chain side: a threshold mass
// for what the next break would make, a sampled mass and kinetic energy
// above it, and the side stops when their energy exceeds what the side has
// left, unless a lighter popcorn alternative still fits or the first break
// goes on by chance. Also the quark-mass reduction factors near threshold.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/fragment.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kPopcornFirst = 0.999999999999999;  // the popcorn number of the first break with mppflg 2

// Folds codes 7 to 12 onto 1 to 6, so 8 becomes 2; 0 stays 0 for an absent quark.
int quark_flavour(int k) { return k == 0 ? 0 : (k - 1) % 6 + 1; }

// Working values of one decision.
struct Decision {
  int j = 0, s = 0;
  int im0flg = 0, jm0flg = 0, ic0flg = 0, mppflg = 0, iptreo = 0;
  double rx = 0;
  int kx1 = 0, kx2 = 0, kx1oth = 0, kx2oth = 0, ky1 = 0, ky2 = 0, kx3 = 1;
  bool lsqrts = false, pair = false;
  double rm = 0, rmk = 0, dm = 0;
  double am01ll = 0, sqrsef = 0;
  // The default eneeps lets the extra energy test in decide pass; available_energy raises it only
  // for whole-chain decisions.
  double am0pop = 0, rxapop = 0, eneeps = -1e30;
  double b1use = 0, b2use = 0;
  double am = 0, eka = 0, ampop = 0, ekapop = 0;
};

// Reads the factors that thresholds sets, so it gives the final masses only after that call.
double reduced_mass(const AbbrchArgs& a, int k) { return (*a.frdqms)[k] * (*a.qrkmss)[k]; }

void thresholds(const AbbrchArgs& a, Decision& d) {
  const bool heavy_kind = (d.im0flg == 6 || d.im0flg == 7) && d.pair;
  if (heavy_kind) d.rm = 1.232, d.rmk = 1.385, d.dm = 2.29;
  else d.rm = 0.764, d.rmk = 0.891, d.dm = 1.87;
  QuarkFactors& fr = *a.frdqms;
  const double rxhlp = d.im0flg == 1 || d.im0flg == 5 || d.im0flg == 7 ? d.rx : (*a.e0)[d.s];
  bool low = rxhlp <= d.rmk - a.em0par;
  // Inside the band of half-width em0par around rmk the low set is drawn with probability 0.5 -
  // 0.5*sin. With em0par = 0.2 and an energy 0.1 above rmk that is 0.146. For em0par = 0 the band
  // is empty, so the division is not reached.
  if (!low && rxhlp < d.rmk + a.em0par)
    low = !(zqrndm() < 0.5 + 0.5 * std::sin((rxhlp - d.rmk) * (std::numbers::pi / 2.0) / a.em0par));
  if (low) {
    if (heavy_kind) d.rm = 0.96, d.rmk = 1.2;
    else d.rm = 0.17, d.rmk = 0.6;
    const bool plain = d.im0flg > 7;
    fr[1] = plain ? 1.0 : a.ur0par, fr[2] = plain ? 1.0 : a.dr0par, fr[3] = plain ? 1.0 : a.sr0par;
  } else {
    fr[1] = fr[2] = fr[3] = 1.0;
  }
  // The lighter of flavours 1 and 2 after reduction serves as the new quark; on a tie it is 2. The
  // factors must be final by now.
  d.kx3 = reduced_mass(a, 2) > reduced_mass(a, 1) ? 1 : 2;
}

// The lightest partner of the other side and the remaining chain mass (ic0flg 1, 2).
void other_side(const AbbrchArgs& a, Decision& d) {
  d.am01ll = reduced_mass(a, d.ky1) + reduced_mass(a, d.ky2) + reduced_mass(a, d.kx3);
  if (d.ic0flg != 2) d.am01ll += a.em0par;
  if (d.ky1 * d.ky2 > 0 && !d.pair) d.am01ll += a.dm0par;
  // The estimate for the other side may not exceed that side's own e0.
  d.am01ll = std::min(d.am01ll, (*a.e0)[1 - d.s]);
  const int j = d.j;
  const auto& rpx = *a.rpx;
  const auto& rpy = *a.rpy;
  const bool both = std::fabs(rpx(j, 0)) + std::fabs(rpy(j, 0)) >= kTiny &&
                    std::fabs(rpx(j, 1)) + std::fabs(rpy(j, 1)) >= kTiny;
  if (d.iptreo > 0 && a.it > 1 && both) {
    // Subtracting the transverse sizes treats the two ends as pointing in opposite directions.
    // With sizes 3 and 1, a summed pz of 1 and energy 10, the remaining mass is sqrt(100 - 5) =
    // 9.75.
    const double rptmin = std::hypot(rpx(j, 0), rpy(j, 0)) - std::hypot(rpx(j, 1), rpy(j, 1));
    const double rptot = std::hypot(rptmin, (*a.rpz)(j, 0) + (*a.rpz)(j, 1));
    const double e = (*a.re)(j, 0) + (*a.re)(j, 1);
    d.sqrsef = std::sqrt(std::max(0.0, e * e - rptot * rptot));
  } else {
    d.sqrsef = a.crsqrs;
  }
}

// Threshold of a quark-pair or single end from its quark masses m(k).
template <typename Mass>
void end_threshold(AbbrchArgs& a, Decision& d, Mass m, int kx3) {
  const double s = m(d.kx1) + m(d.kx2) + m(kx3);
  if (!d.pair) {
    a.am0 = d.am0pop = s;
    return;
  }
  a.am0 = s + a.dm0par;
  // The popcorn alternative drops the heavier quark of the pair and the pair surcharge. Masses
  // 0.34 and 0.50 with a new quark of 0.34 and dm0par = 0.2 give am0 = 1.38 and am0pop = 0.68.
  // Equal values tell decide that there is no alternative.
  d.am0pop = d.mppflg == 1 || d.mppflg == 2 ? std::min(m(d.kx1), m(d.kx2)) + m(kx3) : a.am0;
}

void threshold_mass(AbbrchArgs& a, Decision& d) {
  const auto reduced = [&](int k) { return reduced_mass(a, k); };
  const auto plain = [&](int k) { return (*a.qrkmss)[k]; };
  // The surcharge dm0par counts once for each end that is a pair, and the alternative saves one
  // only when both ends are.
  if (d.lsqrts) {
    const double x = reduced(d.kx3) + reduced(d.ky1) + reduced(d.ky2);
    const bool other_pair = d.kx1oth * d.kx2oth > 0;
    if (d.pair) {
      d.am0pop = other_pair ? x : x + a.dm0par;
      a.am0 = other_pair ? x + 2.0 * a.dm0par : x + a.dm0par;
    } else {
      a.am0 = d.am0pop = other_pair ? x + a.dm0par : x;
    }
  } else if (d.im0flg >= 4 && d.im0flg <= 7) {
    end_threshold(a, d, reduced, d.kx3);
  } else if (d.im0flg == 2 || d.im0flg == 3) {
    end_threshold(a, d, plain, (*a.qrkmss)[2] > (*a.qrkmss)[1] ? 1 : 2);
    if (d.im0flg == 3) {
      const double e = (*a.e0)[d.s];
      // Lowers the threshold for a side with little energy: e = 0 halves it, y = e gives 0.8*y,
      // and a large e leaves it almost unchanged.
      const auto lower = [e](double y) { return y / (1.0 + std::pow(y / (y + e), 2)); };
      a.am0 = lower(a.am0), d.am0pop = lower(d.am0pop);
    }
  } else {
    // The heavier quark of the end picks a fixed threshold; flavours above 4 stop the run.
    const int kfaa = std::max(d.kx1, d.kx2);
    if (kfaa == 1 || kfaa == 2) a.am0 = d.rm;
    else if (kfaa == 3) a.am0 = d.rmk;
    else if (kfaa == 4) a.am0 = d.dm;
    else zqstop_error("STOP:ABBRCH-UNKNOWN-QUARK");
    d.am0pop = a.am0;
  }
  // Smears the threshold unless bm0par is near zero or huge. One draw scales both masses, so their
  // order and ratio survive.
  if (a.bm0par > kTiny && a.bm0par < 999999.999999999) {
    double x = 0.0;
    zqnrrn(x);
    const double f = std::exp(x / a.bm0par);
    a.am0 *= f, d.am0pop *= f;
  }
}

void available_energy(AbbrchArgs& a, Decision& d) {
  d.eneeps = -1e30;
  if (d.lsqrts) {
    a.rxabbr = d.rxapop = a.crsqrs;
    d.eneeps = a.em0par;
  } else if (d.ic0flg == 1) {
    a.rxabbr = d.rxapop =
        std::max(0.0, (d.sqrsef - d.am01ll) * d.rx / ((*a.re)(d.j, 0) + (*a.re)(d.j, 1) - d.am01ll));
  } else if (d.ic0flg == 2) {
    // Without remaining mass the available energy is 0, which decide can only answer with a stop;
    // the return also avoids dividing by sqrsef.
    if (!(d.sqrsef > kTiny)) {
      a.rxabbr = d.rxapop = 0.0;
      return;
    }
    const auto share = [&](double m, double mo) {
      // Energy of one product of mass m in a two-body split of sqrsef, capped by what the side
      // has. For 10 into masses 2 and 1 it is (10 + 0.3) / 2 = 5.15. It needs am0, so
      // threshold_mass must run first.
      return std::min(d.rx, std::max(0.0, (d.sqrsef + (m * m - mo * mo) / d.sqrsef) / 2.0));
    };
    a.rxabbr = share(a.am0, d.am01ll);
    d.rxapop = a.am0 - d.am0pop > 2e-15 ? share(d.am0pop, d.am01ll + (d.ky1 * d.ky2 < 1 ? a.dm0par : 0.0)) : a.rxabbr;
  } else {
    a.rxabbr = d.rxapop = d.rx;
  }
}

void slopes(const AbbrchArgs& a, Decision& d) {
  // Only the sizes of the slopes are used as slopes; in sample the signs of b1par and b2par select
  // the form of the distribution.
  d.b1use = std::fabs(a.b1par), d.b2use = std::fabs(a.b2par);
  if (!(a.d12par > kTiny)) return;  // no energy scale: the plain slopes
  const bool own = (d.ic0flg == 1 || d.ic0flg == 2) && d.sqrsef > kTiny;
  const double w = own ? d.sqrsef : d.rx + (*a.rejtll)[1 - d.s];
  // The correction fades with the square of the energy: at twice d12par a quarter of c1par and
  // c2par is added.
  const double s = std::pow(w / a.d12par, 2);
  d.b1use += a.c1par / s, d.b2use += a.c2par / s;
}

// The mass and kinetic energy of the next break's product (and of its popcorn alternative).
void sample(const AbbrchArgs& a, Decision& d) {
  const double b1 = d.b1use, b2 = d.b2use, am0 = a.am0, ap0 = d.am0pop;
  // The excess above threshold is floored at 0, so the modes scaled by it then add nothing.
  const double delta = std::max(a.rxabbr - am0, 0.0), deltap = std::max(d.rxapop - ap0, 0.0);
  double x = 0, y = 0, z = 0, xx = 0;
  const int mode = d.jm0flg;
  // The number and order of draws depend on the mode, so moving a call changes the random sequence
  // for everything after it.
  if (mode >= 1 && mode <= 6) zqnrr2(x, y);
  if ((mode == 5 && a.b1par < 0.0) || (mode == 6 && a.b2par < 0.0)) zqnrrn(xx);
  if (mode == 9 || ((mode == 7 || mode == 8) && a.b1par < 0.0)) zqnrr2(x, y);
  if (mode >= 7 && mode <= 9) zqnrrn(z);
  switch (mode) {
    case 1:
    case 2:
    case 5:
    case 6:
      d.am = am0 + std::fabs(x) / b1, d.ampop = ap0 + std::fabs(x) / b1;
      break;
    case 3:
    case 4:
      d.am = am0 + std::fabs(x) * delta / b1, d.ampop = ap0 + std::fabs(x) * deltap / b1;
      break;
    case 7:
    case 8:
    case 9:
      d.am = am0, d.ampop = ap0;
      break;
    default: break;
  }
  switch (mode) {
    case 1:
    case 3: d.eka = d.ekapop = std::fabs(y) / b2; break;
    case 2:
    case 4: d.eka = std::fabs(y) * delta / b2, d.ekapop = std::fabs(y) * deltap / b2; break;
    case 5: d.eka = d.ekapop = (a.b1par < 0.0 ? std::hypot(xx, y) : std::exp(y)) / b2; break;
    case 6: {
      const double g = a.b2par < 0.0 ? std::hypot(xx, y) / (b2 * b2) : std::exp(y / b2) / b2;
      d.eka = g * a.rxabbr, d.ekapop = g * d.rxapop;
      break;
    }
    case 7:
    case 8: {
      if (a.b1par < 0.0) {
        // Here x, y and z act as momentum components, and eka becomes sqrt(m^2 + p^2) - m; a mass
        // of 3 with p^2 = 16 gives 2.
        const double p = std::pow(x / b1, 2) + std::pow(y / b1, 2) + std::pow(z / b2, 2);
        const double s = mode == 7 ? a.rxabbr * a.rxabbr : 1.0, sp = mode == 7 ? d.rxapop * d.rxapop : 1.0;
        d.eka = std::sqrt(d.am * d.am + p * s) - d.am;
        d.ekapop = std::sqrt(d.ampop * d.ampop + p * sp) - d.ampop;
      } else {
        const double g = std::exp(z / b1) / b2;
        d.eka = g, d.ekapop = mode == 7 ? g * a.rxabbr : g;
      }
      break;
    }
    case 9: {
      // x and y share the slope b1 while z uses b2, and the sign of each slope parameter decides
      // whether its part scales with the available energy.
      const double t = (x * x + y * y) / (b1 * b1), l = std::pow(z / b2, 2);
      const double ft = a.b1par < 0.0 ? a.rxabbr * a.rxabbr : 1.0, fl = a.b2par < 0.0 ? a.rxabbr * a.rxabbr : 1.0;
      const double ftp = a.b1par < 0.0 ? d.rxapop * d.rxapop : 1.0, flp = a.b2par < 0.0 ? d.rxapop * d.rxapop : 1.0;
      d.eka = std::sqrt(d.am * d.am + t * ft + l * fl) - d.am;
      d.ekapop = std::sqrt(ap0 * ap0 + t * ftp + l * flp) - ap0;
      break;
    }
    default: {
      double r[4];
      for (double& u : r) u = zqrndm();  // the second and fourth are not used
      // Exponential sampling by inversion; 1 - r keeps the logarithm finite for a draw of 0. A
      // draw of 0.5 with b1 = 4 adds 0.173.
      const double e = -std::log(1.0 - r[0]) / b1;
      d.am = am0 + e, d.ampop = ap0 + e;
      d.eka = d.ekapop = -std::log(1.0 - r[2]) / b2;
      break;
    }
  }
}

// True when the break goes on, trying the popcorn alternative once.
bool decide(AbbrchArgs& a, Decision& d) {
  for (;;) {
    // Converts the kinetic energy to a squared momentum on the threshold mass, then combines it
    // with the sampled mass. With eka = 0.5, am0 = 1 and am = 1.2, eab is sqrt(1.44 + 1.25) =
    // 1.64.
    const double psa = std::fabs(d.eka * (d.eka + 2.0 * a.am0));
    a.eab = std::sqrt(d.am * d.am + psa);
    if (a.rxabbr > a.eab && (a.lctsqs || d.rx > d.eneeps)) return true;
    if (!(a.am0 - d.am0pop > 2e-15 && (d.mppflg == 1 || d.mppflg == 2))) return false;
    // With mppflg 2 the first break uses a constant just below 1 instead of a draw, so the
    // alternative is tried unless poppar is practically 1.
    const double rndpop = d.mppflg == 1 || a.it > 1 ? zqrndm() : kPopcornFirst;
    if (!(rndpop >= a.poppar)) return false;
    a.lfrpop = true;
    // Making am0 equal to am0pop ends the loop: the next pass finds no difference and cannot try
    // again.
    a.am0 = d.am0pop, d.am = d.ampop, d.eka = d.ekapop, a.rxabbr = d.rxapop;
  }
}

// The first break of a side may go on although the energy says stop.
bool first_break_goes_on(const AbbrchArgs& a, const Decision& d) {
  if ((*a.labfll)[d.s] && a.it < 2) return true;
  if (a.it != 1 || a.iopt == 5) return false;
  const double e = (*a.e0)[d.s];
  double q;
  if (a.iopt == 4) {
    // For am0/e = 0.5 this branch gives q = 1/6, or 0.8 with iyy 1; the other branch gives 0.25,
    // or 0.667 with iyy 1.
    const double q1 = std::min(a.am0 / e, 1.0) / 3.0;
    q = a.iyy == 1 ? (2.0 / 3.0) * std::min(2.0 * a.am0 / e, 1.0) / (1.0 - q1) : q1;
  } else {
    q = std::min(a.am0 / e, 1.0) / 2.0;
    if (a.iyy == 1) q = 2.0 * q / (1.0 - q);
  }
  return zqrndm() < q;
}

}  // namespace

void abbrch(AbbrchArgs& a) {
  QuarkFactors& fr = *a.frdqms;
  fr[0] = fr[4] = fr[5] = fr[6] = 1.0;
  a.lfrpop = false;
  // A side that has already stopped only gets its factors reset to 1; its energies and threshold
  // are left alone.
  if (a.la == 1) {
    fr[1] = fr[2] = fr[3] = 1.0;
    return;
  }
  Decision d;
  // The state before break it sits at index it - 1; ll picks the side and 1 - ll the opposite one.
  d.j = a.it - 1, d.s = a.ll;
  d.im0flg = digit_of(a.im0hlp, 1), d.jm0flg = digit_of(a.im0hlp, 2), d.ic0flg = digit_of(a.im0hlp, 7);
  d.mppflg = digit_of(a.ipphlp, 5), d.iptreo = digit_of(a.i3par, 1);
  d.rx = (*a.re)(d.j, d.s);
  d.kx1 = (*a.kfr1)(d.j, d.s), d.kx2 = (*a.kfr2)(d.j, d.s);
  d.kx1oth = (*a.iqrkll)(1, 1 - d.s), d.kx2oth = (*a.iqrkll)(2, 1 - d.s);
  d.ky1 = quark_flavour(d.kx1oth), d.ky2 = quark_flavour(d.kx2oth);
  d.lsqrts = d.ic0flg == 9 || a.lctsqs;
  d.pair = d.kx1 * d.kx2 >= 1;
  thresholds(a, d);
  if (d.ic0flg == 1 || d.ic0flg == 2) other_side(a, d);
  // The codes are folded only now, because thresholds and other_side need d.pair from above, and
  // threshold_mass uses kx1 and kx2 as mass-table indices.
  if (d.kx1 > 6) d.kx1 -= 6;
  if (d.kx2 > 6) d.kx2 -= 6;
  threshold_mass(a, d);
  available_energy(a, d);
  slopes(a, d);
  sample(a, d);
  // The chance rule is asked, and its random number drawn, only after decide has refused. A break
  // that goes on this way keeps lfrpop and am0 as decide left them.
  if (decide(a, d) || first_break_goes_on(a, d)) return;
  a.lfrpop = false;
  a.la = 1;
}

}  // namespace zqora
