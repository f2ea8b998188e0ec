// The momentum of a chain hadron of known energy and mass: its transverse
// momentum sampled or given, the longitudinal momentum from the energy, the
// azimuth at random or shared with the neighbour through the quark pair
// created between them; and the common turn of the transverse momenta of a
// list of hadrons that fixes how the chain's transverse motion shares energy
// among the hadrons holding its end quarks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/fragment.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kPi = std::numbers::pi;
constexpr int kMaxEndHadrons = 10;  // hadrons with end quarks that stoqpt lists

// The correlation memory of the current chain side.
struct Memory {
  double pprjet = 0, uprjet = 1, vprjet = 0, aprjet = 0;
  int iprjet = 0, llpjet = -1;
  bool lcrrpt = false;
  double esmax = 0, y1 = 1;
};
Memory mem;

double wrapped(double a) { return a >= kPi ? a - 2.0 * kPi : a; }

void bookkeeping(const ImpulsArgs& a) {
  if (a.icrrpt < 1) {
    mem.lcrrpt = false, mem.llpjet = -1, mem.iprjet = 0;
    return;
  }
  mem.lcrrpt = a.icrjet >= 2;
  if (mem.lcrrpt && (a.icrjet != mem.iprjet + 1 || (a.ll != mem.llpjet && !a.lswpll)))
    write_free(15, {" *** Impuls: Iprjet, Icrjet, Ll, Llpjet", mem.iprjet, a.icrjet, a.ll, mem.llpjet});
  mem.iprjet = a.icrjet, mem.llpjet = a.ll;
}

// A given transverse momentum; false when the call ends here.
bool given_momentum(ImpulsArgs& a) {
  const double mt = std::hypot(a.hma, a.hps);
  if (mt < a.he) {
    const double s = a.hpz < 0.0 ? -1.0 : 1.0;
    a.hpz = mem.y1 * s * std::sqrt(a.he * a.he - mt * mt);
  } else {
    const double hps_in = a.hps;
    a.hpz = 0.0;
    a.hps = std::sqrt(a.he * a.he - a.hma * a.hma);
    // The components shrink with the modulus: a caller that keeps them (lctsqs)
    // would otherwise get a hadron off its mass shell.
    if (hps_in > 0.0) a.hpx *= a.hps / hps_in, a.hpy *= a.hps / hps_in;
    if (mt > 1.000000000000001 * a.he) {
      write_free(11, {" *** IMPULS:EKTRN,HE,HMA,HPS", mt, a.he, a.hma, hps_in});
      write_free(15, {" *** IMPULS:EKTRN,HE,HMA,HPS", mt, a.he, a.hma, hps_in});
    }
  }
  return !a.lctsqs;
}

void sampled_momentum(ImpulsArgs& a) {
  double ektrn = 0.0, plong = 0.0;
  if (!mem.lcrrpt && a.icrrpt == 3) {
    // Drawn at the momentum itself, with the slope q3 b3.
    double pe = std::sqrt(mem.esmax * (mem.esmax + 2.0 * a.hma)), ptmax = pe;
    a.hps = ptintr(a.q3 * a.b3, a.e3, 0.0, pe, ektrn, ptmax, plong, a.iptsrl);
  } else {
    double ptmax = -mem.esmax;
    a.hps = ptintr(a.b3, a.e3, a.hma, a.he, ektrn, ptmax, plong, a.iptsrl);
  }
  a.hpz = mem.y1 * plong;
}

void random_azimuth(ImpulsArgs& a) {
  if (a.icrrpt == 2) zqrndm();  // drawn and not used
  const double phi = 2.0 * kPi * zqrndm() - kPi;
  if (a.icrrpt == 2) {
    a.hps /= a.q3;
    a.hpz = mem.y1 * std::sqrt(a.he * a.he - a.hma * a.hma - a.hps * a.hps);
  }
  a.hpx = a.hps * std::cos(phi), a.hpy = a.hps * std::sin(phi);
  if (a.icrrpt >= 1) mem.pprjet = a.hps, mem.uprjet = -std::cos(phi), mem.vprjet = -std::sin(phi), mem.aprjet = wrapped(phi + kPi);
}

// The hadron takes the previous pair's transverse momentum and a new pair's.
void correlated_azimuth(ImpulsArgs& a) {
  const double pp = std::max(mem.pprjet, kTiny), ratio = a.hps / pp;
  double un, vn, alpha, pnew;
  if (ratio >= 1.0) {
    alpha = 2.0 * kPi * zqrndm() - kPi;
    un = std::cos(alpha), vn = std::sin(alpha);
    const double c = un * mem.uprjet + vn * mem.vprjet, s2 = std::max(0.0, 1.0 - c * c);
    pnew = std::sqrt(std::max(0.0, a.hps * a.hps - mem.pprjet * mem.pprjet * s2)) - mem.pprjet * c;
  } else {
    const double t0 = std::asin(ratio), theta = kPi - t0 + 2.0 * t0 * zqrndm();
    const double c = std::cos(theta), s = std::sin(theta);
    un = mem.uprjet * c - mem.vprjet * s, vn = mem.uprjet * s + mem.vprjet * c;
    alpha = wrapped(theta + mem.aprjet);
    const double root = std::sqrt(std::max(0.0, a.hps * a.hps - mem.pprjet * mem.pprjet * s * s));
    pnew = zqrndm() < t0 / kPi ? root - mem.pprjet * c : -mem.pprjet * c - root;
  }
  const double tx = pnew * un + mem.pprjet * mem.uprjet, ty = pnew * vn + mem.pprjet * mem.vprjet;
  const double t = std::hypot(tx, ty);
  if (t > 0.0) a.hpx = tx * a.hps / t, a.hpy = ty * a.hps / t;
  else a.hpx = a.hps, a.hpy = 0.0;
  mem.pprjet = pnew, mem.uprjet = -un, mem.vprjet = -vn, mem.aprjet = wrapped(alpha + kPi);
}

// The angle theta that puts a transverse vector at angle theta to the chain's velocity.
double theta_min(double A, double B) {
  if (B > std::fabs(A)) return std::acos(A / B);
  return A < 0.0 ? kPi : 0.0;
}

void rotate_all(int it, double* pxf, double* pyf, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < it; ++i) {
    const double x = pxf[i], y = pyf[i];
    pxf[i] = x * c - y * s, pyf[i] = x * s + y * c;
  }
}

struct Group {
  double e = 0, px = 0, py = 0;
};

}  // namespace

void impuls(ImpulsArgs& a) {
  bookkeeping(a);
  const bool given = a.iptsrl < -999;
  mem.esmax = a.he - a.hma;
  const int jptsrl = given ? std::abs(a.iptsrl) : std::abs(a.iptsrl) % 10;
  if (a.ll == 0) mem.y1 = 1.0;
  else if (a.ll == 1) mem.y1 = -1.0;
  if (!given && mem.esmax <= 0.05 && jptsrl <= 2) {
    const double p = std::sqrt((a.he - a.hma) * (a.he + a.hma));
    a.hpz = (1.0 - zqrndm()) * p * mem.y1;
    a.hps = std::sqrt(std::max(0.0, p * p - a.hpz * a.hpz));
  } else if (given) {
    if (!given_momentum(a)) return;
  } else {
    sampled_momentum(a);
  }
  if (mem.lcrrpt) correlated_azimuth(a);
  else random_azimuth(a);
}

void stoqpt(int it, const double* hef, double* pxf, double* pyf, const double*, const int*, const int*,
            const int* noqrk, int ioqrpt, int joqrpt, double etatx, double etaty, double, double gammtr,
            double amchai) {
  int itoqrk[kMaxEndHadrons];
  int moqrk = 0;
  Group all;
  for (int i = 0; i < it; ++i) {
    if (noqrk[i] <= 0) continue;
    if (moqrk < kMaxEndHadrons) itoqrk[moqrk] = i;
    ++moqrk;
    all.e += hef[i], all.px += pxf[i], all.py += pyf[i];
  }
  const double etatrn = std::hypot(etatx, etaty), toward = std::atan2(etaty, etatx);
  if (moqrk < it && ioqrpt != 3) {
    if (ioqrpt < 1) return;
    const double ref = ioqrpt == 1 ? 0.0 : amchai;
    const double A = -(all.e - ref) * gammtr, B = etatrn * std::hypot(all.px, all.py);
    rotate_all(it, pxf, pyf, theta_min(A, B) - std::atan2(all.py, all.px) + toward);
    return;
  }
  const bool difference = moqrk < it || joqrpt == 3;
  if (moqrk == it && joqrpt < 1) return;
  // The two groups, as positions in the list of end-quark hadrons.
  static constexpr int kThree[3][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  static constexpr int kFour[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
  int first[2] = {0, 0}, second[2] = {1, 1}, n1 = 1, n2 = 1;
  if (moqrk == 3) {
    const int* g = kThree[std::min(static_cast<int>(3.0 * zqrndm()), 2)];
    first[0] = g[0], second[0] = g[1], second[1] = g[2], n2 = 2;
  } else if (moqrk == 4) {
    const int* g = kFour[std::min(static_cast<int>(3.0 * zqrndm()), 2)];
    first[0] = g[0], first[1] = g[1], second[0] = g[2], second[1] = g[3], n1 = n2 = 2;
  } else if (moqrk != 2) {
    zqstop_error(" STOP:STOQPT-MOQRK > 4");
  }
  Group g1, g2;
  for (int k = 0; k < n1; ++k) {
    const int i = itoqrk[first[k]];
    g1.e += hef[i], g1.px += pxf[i], g1.py += pyf[i];
  }
  for (int k = 0; k < n2; ++k) {
    const int i = itoqrk[second[k]];
    g2.e += hef[i], g2.px += pxf[i], g2.py += pyf[i];
  }
  const double A = -(g1.e - g2.e) * gammtr;
  double angle;
  if (difference) {
    const double dx = g1.px - g2.px, dy = g1.py - g2.py;
    angle = theta_min(A, etatrn * std::hypot(dx, dy)) - std::atan2(dy, dx) + toward;
  } else if (joqrpt == 1) {
    angle = theta_min(A, 2.0 * etatrn * std::hypot(g1.px, g1.py)) - std::atan2(g1.py, g1.px) + toward;
  } else {
    zqstop_error(" STOP:STOQPT:UNKNOWN-OPTION-JOQRPT");
  }
  rotate_all(it, pxf, pyf, angle);
}

}  // namespace zqora
