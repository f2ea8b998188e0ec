// The joining of the last two chain ends: what remains of the chain (the two
// ends, and for a single-quark end one hadron already made) becomes two
// hadrons whose four-momenta balance the chain exactly.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "chain/fragment.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kExpFloor = -69.07755278982137;  // ln 1e-30
constexpr int kMaxRounds = 100;                   // re-selections of the z-fraction rejection
constexpr double kUnplaced = 1e30;                // transverse mass of a candidate that cannot be placed
constexpr double kPi = 3.141592653589793;


// One FINPAR entry, to save and restore.
struct Entry {
  double px, py, pz, e, m;
  int ich, ibar, nref, noqrk, ipz;
  Array<int, 1, 3> ichn;
  FString<8> name;
};
Entry save_entry(int i) {
  const Finpar& f = FINPAR;
  Entry e{f.pxf[i], f.pyf[i], f.pzf[i], f.hef[i], f.amf[i], f.ichf[i], f.ibarf[i], f.nref[i], f.noqrk[i], f.ipzf[i],
          {}, CHFNPR.anf[i]};
  for (int k = 1; k <= 3; ++k) e.ichn[k] = f.ichnf(k, i);
  return e;
}
void restore_entry(int i, const Entry& e) {
  Finpar& f = FINPAR;
  f.pxf[i] = e.px, f.pyf[i] = e.py, f.pzf[i] = e.pz, f.hef[i] = e.e, f.amf[i] = e.m;
  f.ichf[i] = e.ich, f.ibarf[i] = e.ibar, f.nref[i] = e.nref, f.noqrk[i] = e.noqrk, f.ipzf[i] = e.ipz;
  for (int k = 1; k <= 3; ++k) f.ichnf(k, i) = e.ichn[k];
  CHFNPR.anf[i] = e.name;
}

struct Pair {
  int i1 = 0, i2 = 0;        // slots of the first and second hadron
  double hm1 = 0, hm2 = 0;   // masses
  double hm1tr = 0, hm2tr = 0, px1 = 0, py1 = 0, px2 = 0, py2 = 0, sgnpln = 1;
  double he1 = 0, he2 = 0;
  bool transverse = false;   // transverse values come from the hadron choice
};

struct System {
  double e = 0, px = 0, py = 0, pz = 0, p = 0, m = 0;
};

bool newer_choice() {
  const Inpdat& d = INPDAT;
  return d.ifrsrl % 100 > 0 || d.bzmsrl > kTiny || d.bzbsrl > kTiny;
}

// The hadron choice of the joining of the system s; the slot it writes first is *a.it.
void choose(VereinArgs& a, bool lmnmss, const System& s) {
  ChainEnds ends{a.kr1r, a.kr2r, a.kr1l, a.kr2l, a.loqr1r, a.loqr2r, a.loqr1l, a.loqr2l};
  int noqvtx = 0;
  if (newer_choice()) {
    HdstinArgs h = hdstin_arguments();
    h.it = a.it, h.lt = a.lt, h.la = std::max(a.la, 1), h.iak = a.iak, h.ll = a.ll, h.ends = &ends, h.w = a.w;
    h.iopt = a.iopt, h.rx = s.m, h.rxmnm = 0.0;
    h.cplght = s.e + s.pz, h.cmlght = s.e - s.pz, h.cxlght = s.px, h.cylght = s.py;
    h.lmnmss = lmnmss, h.noqvtx = noqvtx, h.lctsqs = a.lctsqs;
    hdstin(h);
  } else {
    hklass(*a.it, a.lt, std::max(a.la, 1), a.ll, SORLCM.kfr1, SORLCM.kfr2, ends, SORLCM.iv, a.w, lmnmss, noqvtx);
  }
}

void two_body(Pair& p, const System& s) {
  p.he1 = (p.hm1 * p.hm1 + s.m * s.m - p.hm2 * p.hm2) / (2.0 * s.m);
  p.he2 = s.m - p.he1;
}

// Transverse masses and momenta of the pair (step of the two-body energies).
void transverse_values(Pair& p, bool single_quark) {
  const Finpar& f = FINPAR;
  const bool given = digit_of(INPDAT.ifrsrl, 4) > 1 && newer_choice();
  p.transverse = given;
  if (!given) {
    p.hm1tr = p.hm1, p.hm2tr = p.hm2;
    p.px1 = p.py1 = p.px2 = p.py2 = 0.0;
    p.sgnpln = 1.0;
    return;
  }
  p.hm2tr = f.hef[p.i2], p.px2 = f.pxf[p.i2], p.py2 = f.pyf[p.i2];
  p.sgnpln = f.pzf[p.i2] < 0.0 ? -1.0 : 1.0;
  if (single_quark) {
    p.px1 = -p.px2, p.py1 = -p.py2;
    p.hm1tr = std::sqrt(p.hm1 * p.hm1 + p.px2 * p.px2 + p.py2 * p.py2);
  } else {
    p.hm1tr = f.hef[p.i1], p.px1 = f.pxf[p.i1], p.py1 = f.pyf[p.i1];
  }
}

double bracket(double num_exp, double den_exp) {
  if (num_exp <= kExpFloor) return 1.0;
  const double den = den_exp <= kExpFloor ? 1.0 : 1.0 - std::exp(den_exp);
  return (1.0 - std::exp(num_exp)) / den;
}

// The acceptance weight of the z fractions of a pair from two quark-pair ends.
double zfraction_weight(const Pair& p, const System& s, bool lctsqs) {
  const Inpdat& d = INPDAT;
  const int kind = d.ifrsrl % 10;
  double z1 = 1.0, z2 = 1.0;
  if (lctsqs) {
    z1 = (p.he1 + std::sqrt(std::max(0.0, p.he1 * p.he1 - p.hm1tr * p.hm1tr))) / s.m;
    z2 = (p.he2 + std::sqrt(std::max(0.0, p.he2 * p.he2 - p.hm2tr * p.hm2tr))) / s.m;
  }
  const double amteff = d.anmsrl > kTiny && d.anmsrl < 10000.0 ? d.anmsrl : 2.0;
  double f = 1.0;
  if (d.bzmsrl > kTiny) {
    if (digit_of(d.ifrsrl, 4) == 0) {
      const double p2 = p.he1 * p.he1 - p.hm1 * p.hm1;
      const double b = bracket(-p2 * p2 * d.bzmsrl / z1, -(s.m * s.m - p.hm1 * p.hm1) * d.bzmsrl) *
                       bracket(-p2 * p2 * d.bzmsrl / z2, -(s.m * s.m - p.hm2 * p.hm2) * d.bzmsrl);
      const double x = -(1.0 - z1) * p.hm1 * p.hm1 * d.bzmsrl - (1.0 - z2) * p.hm2 * p.hm2 * d.bzbsrl;
      f = x <= kExpFloor ? 0.0 : b * std::exp(x);
    } else {
      for (const auto& [y, z] : {std::pair{p.hm1tr * p.hm1tr * d.bzmsrl, z1}, {p.hm2tr * p.hm2tr * d.bzmsrl, z2}}) {
        const double m = std::min(y, 1.0);
        if (m > 0.0) f *= (m / z) * std::exp(y * (z - m) / (z * m));
      }
    }
  }
  const double r1 = 1.0 - (p.hm1tr / s.m) * (p.hm1tr / s.m), r2 = 1.0 - (p.hm2tr / s.m) * (p.hm2tr / s.m);
  if (kind == 2) {
    const double x1 = p.hm1tr / (s.m - p.hm2tr), x2 = p.hm2tr / (s.m - p.hm1tr);
    f *= std::pow(std::max(0.0, (1.0 - x1 * x1) / r1), amteff) * std::pow(std::max(0.0, (1.0 - x2 * x2) / r2), amteff);
  } else if (kind > 2) {
    const double x1 = p.hm1tr / (lctsqs ? s.m : s.m - p.hm2tr), x2 = p.hm2tr / (lctsqs ? s.m : s.m - p.hm1tr);
    f *= std::pow(std::max(0.0, (1.0 - std::min(x1 * x1 / z1, 1.0)) / r1), amteff) *
         std::pow(std::max(0.0, (1.0 - std::min(x2 * x2 / z2, 1.0)) / r2), amteff);
  }
  return f;
}

// The z-fraction rejection of a pair from two quark-pair ends: the pair
// either stays or is replaced by a re-selected one whose energies fit.
void zfraction_rejection(VereinArgs& a, Pair& p, const System& s) {
  Finpar& f = FINPAR;
  for (int round = 0; round < kMaxRounds; ++round) {
    if (zqrndm() < zfraction_weight(p, s, a.lctsqs)) return;
    const Entry old1 = save_entry(p.i1), old2 = save_entry(p.i2);
    bool lmnmss = false;
    hdsmpl(p.i1, 0, 1, lmnmss);
    lmnmss = false;
    hdsmpl(p.i2, 0, 2, lmnmss);
    const bool fits = f.hef[p.i1] + f.hef[p.i2] < s.m;
    const bool same = f.nref[p.i1] == old1.nref && f.nref[p.i2] == old2.nref;
    if (!fits) {
      restore_entry(p.i1, old1), restore_entry(p.i2, old2);
      return;
    }
    if (same) return;
    p.hm1 = f.amf[p.i1], p.hm2 = f.amf[p.i2];
    transverse_values(p, false);
    two_body(p, s);
  }
}

double slope_of(int i, int end_index) {
  const Inpdat& d = INPDAT;
  const Crqrks& q = CRQRKS;
  double b = d.b3sorl;
  if (FINPAR.ibarf[i] != 0) b *= d.f3sorl;
  for (int k : {q.iqurk1[end_index], q.iqurk2[end_index], q.iqurk3[end_index]})
    if (k != 0 && k % 6 == 4) {
      b *= d.ch3srl;
      break;
    }
  return b;
}

// Momenta of the pair in the system's rest frame.
void pair_momenta(VereinArgs& a, Pair& p, bool single_quark, int& isgnzi, Array<double, 1, 2>& pz,
                  Array<double, 1, 2>& px, Array<double, 1, 2>& py) {
  const Inpdat& d = INPDAT;
  const bool first = zqrndm() < 0.5;
  ImpulsArgs m;
  m.he = first ? p.he1 : p.he2, m.hma = first ? p.hm1 : p.hm2, m.ll = a.ll;
  m.hpx = p.transverse ? (first ? p.px1 : p.px2) : 0.0;
  m.hpy = p.transverse ? (first ? p.py1 : p.py2) : 0.0;
  m.hps = std::hypot(m.hpx, m.hpy);
  m.iptsrl = p.transverse ? -d.iptsrl - 10000 : d.iptsrl;
  const int i = first ? p.i1 : p.i2;
  const int end_index = first ? (single_quark ? -(*a.illf)[p.i1] : 1) : (single_quark ? 1 : 2);
  m.b3 = slope_of(i, end_index), m.e3 = d.e3sorl, m.q3 = d.q3sorl, m.t3 = d.t3sorl;
  const int ivk = single_quark ? SORLCM.iv(std::min(p.i1, KMXJCM), (*a.illf)[p.i1]) : 0;
  const int base = ivk > 5 ? ivk - 5 : ivk;
  m.p3 = first && single_quark && (base == 4 || base == 5) ? d.p3sorl : 0.0;
  m.lctsqs = a.lctsqs || (d.r3sorl >= kTiny && digit_of(d.ifrsrl, 8) == 4);
  m.icrrpt = digit_of(d.i3sorl, 2), m.lswpll = a.lswpll;
  impuls(m);
  if (m.hpz * (1 - 2 * a.ll) <= -kTiny) isgnzi = -isgnzi;
  const double z = std::fabs(m.hpz);
  const double sx = first ? 1.0 : -1.0;
  px[1] = sx * m.hpx, py[1] = sx * m.hpy, px[2] = -px[1], py[2] = -py[1];
  pz[1] = -isgnzi * z, pz[2] = isgnzi * z;
}

int direction_sign(const VereinArgs& a, int ll0, bool lrght, int iak, int it_before) {
  const bool right_single = a.kr1r * a.kr2r < 1, left_single = a.kr1l * a.kr2l < 1;
  if (right_single && left_single) return lrght ? -1 : 1;
  const bool lrdiq = right_single ? ll0 != 0 : ll0 == 0;
  if (lrdiq != lrght) return lrdiq ? 1 : -1;
  int s;
  if (FINPAR.ibarf[iak] != 0) {
    s = zqrndm() < 0.5 ? 1 : -1;
    if (lrght) s = -s;
  } else {
    s = lrght ? 1 : -1;
  }
  if (zqrndm() < 0.5 && it_before == 1) s = lrght ? -1 : 1;
  return s;
}

void boost(const System& s, Array<double, 1, 2>& e, Array<double, 1, 2>& px, Array<double, 1, 2>& py,
           Array<double, 1, 2>& pz) {
  const double g = s.e / s.m, bx = s.px / s.m, by = s.py / s.m, bz = s.pz / s.m;
  for (int k = 1; k <= 2; ++k) {
    const double q = bx * px[k] + by * py[k] + bz * pz[k];
    const double f = e[k] + q / (g + 1.0);
    px[k] += bx * f, py[k] += by * f, pz[k] += bz * f;
    e[k] = g * e[k] + q;
  }
}

// The pair turned about the axis for the system's transverse motion (the
// difference of the two hadrons' energies in the chain frame is fixed).
void pair_transverse_motion(const Pair& p, const System& s, const Array<double, 1, 2>& e, Array<double, 1, 2>& px,
                            Array<double, 1, 2>& py, const Array<double, 1, 2>& pz) {
  const Finpar& f = FINPAR;
  const int nref[2] = {f.nref[p.i1], f.nref[p.i2]}, ibar[2] = {f.ibarf[p.i1], f.ibarf[p.i2]};
  const int noqrk[2] = {f.noqrk[p.i1], f.noqrk[p.i2]};
  stoqpt(2, &e[1], &px[1], &py[1], &pz[1], nref, ibar, noqrk, 2, 0, s.px / s.m, s.py / s.m, 0.0,
         std::sqrt(s.px * s.px + s.py * s.py + s.m * s.m) / s.m, s.m);
}

// ---- Transverse-momentum reordering of the hadrons made before the joining ----

constexpr int kReorderMax = 120;  // hadrons the reordering handles
constexpr int kBatchMax = 8;

// The list of the reordering: hadron index and transverse momentum per
// position, the batch boundaries (batch b holds positions k0[b-1]+1..k0[b])
// and the batch sums.
struct Reorder {
  int n = 0, nb = 0;
  int ktois[kReorderMax + 1] = {};
  double pxs[kReorderMax + 1] = {}, pys[kReorderMax + 1] = {}, pts[kReorderMax + 1] = {};
  int k0[kBatchMax + 1] = {};
  double pxb[kBatchMax + 1] = {}, pyb[kBatchMax + 1] = {};
  double ptb(int b) const { return std::hypot(pxb[b], pyb[b]); }
  void sum(int b) {
    pxb[b] = pyb[b] = 0.0;
    for (int k = k0[b - 1] + 1; k <= k0[b]; ++k) pxb[b] += pxs[k], pyb[b] += pys[k];
  }
};

// A list position drawn in 1..n: the nearest integer to (1 - r) n + 0.5.
int drawn_position(int n) {
  const int k = static_cast<int>(std::lround((1.0 - zqrndm()) * n + 0.5));
  return std::clamp(k, 1, n);
}

// Consecutive batches of about n/nb hadrons, the fractional part of n/nb
// deciding at random whether a batch takes one more while enough remain.
void split_batches(Reorder& r) {
  r.k0[0] = 0;
  if (r.n == r.nb) {
    for (int b = 1; b <= r.nb; ++b) r.k0[b] = b;
  } else {
    const double q = static_cast<double>(r.n) / r.nb;
    const int iq = static_cast<int>(q);
    const double fq = q - iq;
    for (int b = 1; b < r.nb; ++b) {
      r.k0[b] = r.k0[b - 1] + iq;
      const int rest = r.n - r.k0[b];
      if (rest > std::max(1, (r.nb - b) * iq) && zqrndm() < fq) ++r.k0[b];
    }
    r.k0[r.nb] = r.n;
  }
  for (int b = 1; b <= r.nb; ++b) r.sum(b);
}

// Batches m < n exchanged in the list: their hadrons trade places, the
// batches in between shift, every batch keeps its inner order.
void exchange_batches(Reorder& r, int m, int n) {
  int kt[kReorderMax + 1];
  double px[kReorderMax + 1], py[kReorderMax + 1], pt[kReorderMax + 1];
  int j = r.k0[m - 1];
  const auto copy = [&](int b) {
    for (int k = r.k0[b - 1] + 1; k <= r.k0[b]; ++k) ++j, kt[j] = r.ktois[k], px[j] = r.pxs[k], py[j] = r.pys[k], pt[j] = r.pts[k];
  };
  int sizes[kBatchMax + 1];
  for (int b = 1; b <= r.nb; ++b) sizes[b] = r.k0[b] - r.k0[b - 1];
  copy(n);
  for (int b = m + 1; b < n; ++b) copy(b);
  copy(m);
  for (int k = r.k0[m - 1] + 1; k <= r.k0[n]; ++k) r.ktois[k] = kt[k], r.pxs[k] = px[k], r.pys[k] = py[k], r.pts[k] = pt[k];
  std::swap(sizes[m], sizes[n]);
  for (int b = m; b <= n; ++b) r.k0[b] = r.k0[b - 1] + sizes[b];
  std::swap(r.pxb[m], r.pxb[n]);
  std::swap(r.pyb[m], r.pyb[n]);
}

// The batches in decreasing order of the modulus of their sums.
void order_batches(Reorder& r) {
  for (int m = 1; m < r.nb; ++m)
    for (int n = m + 1; n <= r.nb; ++n)
      if (r.ptb(n) > r.ptb(m)) exchange_batches(r, m, n);
}

// The second batch of every neighbouring pair turned towards the direction
// opposite to the first one's sum; true when a batch was turned.
bool turn_pairs(Reorder& r, double ptsbeg, double ptbmn, double prreor) {
  bool turned = false;
  for (int b = 1; b + 1 <= r.nb; b += 2) {
    const int c = b + 1;
    const double p1 = r.ptb(b), p2 = r.ptb(c);
    if (p1 < ptbmn || p2 < ptbmn) continue;
    const double ptorig = std::hypot(r.pxb[b] + r.pxb[c], r.pyb[b] + r.pyb[c]);
    const double ptmini = std::fabs(p1 - p2);
    if (ptorig - ptmini < ptbmn) continue;
    // Angle of the second sum relative to the first, in (-pi, pi].
    double alpha = std::atan2(r.pxb[b] * r.pyb[c] - r.pyb[b] * r.pxb[c], r.pxb[b] * r.pxb[c] + r.pyb[b] * r.pyb[c]);
    if (alpha <= -kPi) alpha += 2.0 * kPi;
    const double target = alpha < 0.0 ? -kPi : kPi;
    const double turn =
        (target - alpha) * (1.0 - std::exp(-(ptorig - ptmini) / std::max(ptsbeg, kTiny)) * (1.0 - prreor));
    const double cs = std::cos(turn), sn = std::sin(turn);
    for (int k = r.k0[c - 1] + 1; k <= r.k0[c]; ++k) {
      const double x = r.pxs[k], y = r.pys[k];
      r.pxs[k] = cs * x - sn * y, r.pys[k] = sn * x + cs * y;
    }
    r.sum(c);
    turned = true;
  }
  return turned;
}

// The transverse momenta of the hadrons made so far rearranged in batches
// so that the two chain ends are left with as little transverse momentum
// as possible; the ends then balance the hadrons of their sides.
void reorder_transverse(VereinArgs& a, int iptreo) {
  Finpar& f = FINPAR;
  const int it = *a.it;
  Reorder r;
  r.n = std::min(it, kReorderMax);
  double sx = 0, sy = 0, spt = 0, pzstot = 0;
  for (int k = 1; k <= r.n; ++k) {
    r.ktois[k] = k, r.pxs[k] = f.pxf[k], r.pys[k] = f.pyf[k], r.pts[k] = std::hypot(f.pxf[k], f.pyf[k]);
    sx += r.pxs[k], sy += r.pys[k], spt += r.pts[k], pzstot += f.pzf[k];
  }
  const double ptsbeg = std::hypot(sx, sy), ptsave = spt / r.n;
  if (iptreo <= 3) {
    for (int e = 0; e < r.n; ++e) {
      const int i = drawn_position(r.n), j = drawn_position(r.n);
      std::swap(r.ktois[i], r.ktois[j]), std::swap(r.pxs[i], r.pxs[j]), std::swap(r.pys[i], r.pys[j]);
      std::swap(r.pts[i], r.pts[j]);
    }
  } else {
    iptreo -= 3;
  }
  const double c = ptsbeg > kTiny ? 2.0 * ptsbeg / (ptsave + std::min(ptsave, std::fabs(pzstot))) : 0.0;
  const double prreor = 1.0 - std::exp(-c);
  const double ptbmn = std::max(0.01 * ptsbeg, kTiny);
  const int threshold = iptreo < 2 ? 4000 : 4;
  int levels = 1;
  r.nb = 2;
  if (!(it <= threshold || prreor < 0.5)) {
    r.nb = it < 17 ? 4 : 8;
    levels = it < 17 ? 2 : 3;
  }
  split_batches(r);
  bool turned = false;
  for (int level = 1; level <= levels; ++level) {
    if (level > 1) {
      for (int b = 1; 2 * b <= r.nb; ++b) {
        r.k0[b] = r.k0[2 * b];
        r.pxb[b] = r.pxb[2 * b - 1] + r.pxb[2 * b], r.pyb[b] = r.pyb[2 * b - 1] + r.pyb[2 * b];
      }
      r.nb /= 2;
    }
    if (iptreo > 2 && r.nb > 2) order_batches(r);
    turned = turn_pairs(r, ptsbeg, ptbmn, prreor) || turned;
  }
  if (!turned) return;
  for (int k = 1; k <= r.n; ++k) {
    const double m = std::hypot(r.pxs[k], r.pys[k]);
    const double scale = m < kTiny ? 1.0 : r.pts[k] / m;
    f.pxf[r.ktois[k]] = r.pxs[k] * scale, f.pyf[r.ktois[k]] = r.pys[k] * scale;
  }
  double rx = 0, ry = 0, lx = 0, ly = 0;
  for (int i = 1; i <= it; ++i) (i <= a.iar ? rx : lx) += f.pxf[i], (i <= a.iar ? ry : ly) += f.pyf[i];
  a.rpxr = -rx, a.rpyr = -ry, a.rpxl = -lx, a.rpyl = -ly;
}

void quark_count_check(int it, int iopt) {
  int n = 0;
  for (int i = 1; i <= it; ++i) n += FINPAR.noqrk[i];
  if (n != iopt - 1) write_free(15, {" *** Verein:ntoqrk,iopt,it", n, iopt, it});
}

}  // namespace

void verein(VereinArgs& a) {
  const Inpdat& d = INPDAT;
  Finpar& f = FINPAR;
  int& it = *a.it;
  int& ihad = *a.ihad;
  if (it == 0) {
    ihad = 1, a.la = 2;
    return;
  }
  const int ioqrpt = digit_of(d.i3sorl, 3), joqrpt = digit_of(d.i3sorl, 4), jfjnpt = digit_of(d.i3sorl, 6);
  const double etatrn = std::hypot(a.pxsrlt, a.pysrlt) / a.amchai;
  const bool lxtrpt = (ioqrpt > 0 || joqrpt > 0) && a.iopt > 2 && etatrn >= 2e-15;
  const int it_before = it;
  const int iptreo = digit_of(d.i3sorl, 1);
  if (it > 1 && iptreo > 0) reorder_transverse(a, iptreo);
  const bool single_quark = a.kr1r * a.kr2r * a.kr1l * a.kr2l < 1;
  System s{a.rer + a.rel, a.rpxr + a.rpxl, a.rpyr + a.rpyl, a.rpzr + a.rpzl};
  Pair p;
  int isgnzi = 1, ll0 = 0;
  bool lrght = false;
  if (!single_quark) {
    a.iak = 0;
    isgnzi = zqrndm() < 0.5 ? 1 : -1;
  } else {
    ll0 = a.iopt == 5 || (a.iopt == 4 && a.kfa1 > 6) ? 1 : 0;
    a.iak = it;
    double proiar;
    if (a.iar == it) proiar = 1.0;
    else if (a.lswpll) proiar = 0.0;
    else proiar = ((*a.illf)[it] == 1 ? a.rel : a.rer) / (a.rer + a.rel) * std::min(a.iar, 1);
    if (a.iar == it && std::fabs(f.pzf[it]) > kTiny) lrght = f.ipzf[it] > 0;
    if (zqrndm() < proiar) a.iak = a.iar;
    if (!(a.iar == it && std::fabs(f.pzf[it]) > kTiny)) lrght = ll0 == (*a.illf)[a.iak];
    s.e += f.hef[a.iak], s.px += f.pxf[a.iak], s.py += f.pyf[a.iak], s.pz += f.pzf[a.iak];
  }
  s.p = std::sqrt(s.px * s.px + s.py * s.py + s.pz * s.pz);
  if (s.p > s.e) {
    a.la = 3;
    return;
  }
  s.m = std::sqrt((s.e - s.p) * (s.e + s.p));
  if (single_quark) isgnzi = direction_sign(a, ll0, lrght, a.iak, it_before);
  ++it;
  // Choice of the hadrons of the joining, with attempts at lighter ones.
  for (int iklass = 1;; ++iklass) {
    const bool lmnmss = iklass >= 2 && d.ikmsrl > 9;
    choose(a, lmnmss, s);
    p.i1 = single_quark ? a.iak : it - 1, p.i2 = it;
    p.hm1 = f.amf[p.i1], p.hm2 = f.amf[p.i2];
    // A hadron the choice could not place in the system (its transverse mass
    // carries the 1e30 marker) fails the attempt like a pair too heavy.
    const bool placed = f.hef[p.i2] < kUnplaced && (single_quark || f.hef[p.i1] < kUnplaced);
    if (p.hm1 + p.hm2 <= s.m && placed) break;
    if (iklass > d.ikmsrl || lmnmss) {
      a.la = 3;
      return;
    }
    if (!single_quark) --it;
  }
  transverse_values(p, single_quark);
  two_body(p, s);
  if (!single_quark && d.ifrsrl % 10 >= 1) zfraction_rejection(a, p, s);
  Array<double, 1, 2> e{}, px{}, py{}, pz{};
  pair_momenta(a, p, single_quark, isgnzi, pz, px, py);
  e[1] = p.he1, e[2] = p.he2;
  if (s.p > 0.0) {
    if (jfjnpt >= 1 && it >= 3) pair_transverse_motion(p, s, e, px, py, pz);
    boost(s, e, px, py, pz);
  }
  const int slots[2] = {p.i1, p.i2};
  for (int k = 1; k <= 2; ++k) {
    const int i = slots[k - 1];
    f.hef[i] = e[k], f.pxf[i] = px[k], f.pyf[i] = py[k], f.pzf[i] = pz[k];
    f.ipzf[i] = pz[k] >= 0.0 ? 1 : -1;
  }
  if (single_quark) {
    f.ichnf(1, p.i1) += 10;
    f.ichnf(1, p.i2) = 100 * p.i2 + 40 + 10 * f.ibarf[p.i2], f.ichnf(2, p.i2) = f.noqrk[p.i2], f.ichnf(3, p.i2) = 0;
    ihad += 1;
  } else {
    for (int i : slots) f.ichnf(1, i) = 100 * i + 60, f.ichnf(2, i) = f.noqrk[i], f.ichnf(3, i) = 0;
    ihad += 2;
  }
  quark_count_check(it, a.iopt);
  if (lxtrpt && it > 2)
    stoqpt(it, &f.hef[1], &f.pxf[1], &f.pyf[1], &f.pzf[1], &f.nref[1], &f.ibarf[1], &f.noqrk[1], ioqrpt, joqrpt,
           a.pxsrlt / a.amchai, a.pysrlt / a.amchai, 0.0, a.etrnsv / a.amchai, a.amchai);
}

}  // namespace zqora
