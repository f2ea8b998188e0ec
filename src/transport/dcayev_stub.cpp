// Stand-in of the decay of a particle in flight or at rest: the decay
// biasing as the transport asks for it, then the dominant channel of the
// particle table that yields two or three transportable products, drawn
// from plain phase space (isotropic, no matrix element, no polarisation)
// in the rest frame and boosted to the laboratory. The products go to
// GENSTK. Says on the main output, once, that it stands in for the decay
// generators.
#include <algorithm>
#include <array>
#include <cmath>

#include "records/genstk.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxWarnings = 1000;
constexpr int kMaxPhaseSpaceTries = 10000;

bool announced = false;
int nwarn = 0;

struct Vec4 {
  double e, x, y, z;
};

// Momentum of either product of a two-body decay of mass m.
double two_body_momentum(double m, double m1, double m2) {
  const double a = (m - m1 - m2) * (m + m1 + m2) * (m - m1 + m2) * (m + m1 - m2);
  return a > 0.0 ? std::sqrt(a) / (2.0 * m) : 0.0;
}

void isotropic(double& u, double& v, double& w) {
  w = 2.0 * zqrndm() - 1.0;
  const double s = std::sqrt(std::max(0.0, 1.0 - w * w));
  const double phi = kTwoPi * zqrndm();
  u = s * std::cos(phi);
  v = s * std::sin(phi);
}

// Lorentz boost of q by velocity (bx, by, bz).
Vec4 boost(const Vec4& q, double bx, double by, double bz) {
  const double b2 = bx * bx + by * by + bz * bz;
  if (b2 <= 0.0) return q;
  const double g = 1.0 / std::sqrt(1.0 - b2);
  const double bq = bx * q.x + by * q.y + bz * q.z;
  const double c = (g - 1.0) * bq / b2 + g * q.e;
  return {g * (q.e + bq), q.x + c * bx, q.y + c * by, q.z + c * bz};
}

// Back-to-back pair of masses m1, m2 in the rest frame of mass m.
void two_body(double m, double m1, double m2, Vec4& a, Vec4& b) {
  const double p = two_body_momentum(m, m1, m2);
  double u, v, w;
  isotropic(u, v, w);
  a = {std::sqrt(p * p + m1 * m1), p * u, p * v, p * w};
  b = {std::sqrt(p * p + m2 * m2), -p * u, -p * v, -p * w};
}

// Three-body phase space in the rest frame of mass m: the mass of the
// (1, 2) pair is drawn with the phase-space weight by rejection.
void three_body(double m, const double* mm, Vec4* out) {
  const double lo = mm[0] + mm[1], hi = m - mm[2];
  const double wmax = two_body_momentum(m, lo, mm[2]) * two_body_momentum(hi, mm[0], mm[1]);
  double m12 = lo;
  for (int k = 0; k < kMaxPhaseSpaceTries; ++k) {
    m12 = lo + (hi - lo) * zqrndm();
    const double w = two_body_momentum(m, m12, mm[2]) * two_body_momentum(m12, mm[0], mm[1]);
    if (zqrndm() * wmax <= w) break;
  }
  Vec4 pair, c;
  two_body(m, m12, mm[2], pair, c);
  Vec4 a, b;
  two_body(m12, mm[0], mm[1], a, b);
  const double bx = pair.x / pair.e, by = pair.y / pair.e, bz = pair.z / pair.e;
  out[0] = boost(a, bx, by, bz);
  out[1] = boost(b, bx, by, bz);
  out[2] = c;
}

// The products (generator codes) of channel n.
int channel_products(int n, std::array<int, 6>& p) {
  int k = 0;
  for (int j = 1; j <= 3; ++j) {
    const int word = DECAYC.nzk(n, j);
    p[j - 1] = word % 1000;
    p[j + 2] = word / 1000;
  }
  for (int j = 0; j < 6; ++j)
    if (p[j] != 0) ++k;
  return k;
}

// The dominant channel of generator code kp with two or three products that
// are transport particles and fit in the mass; 0 when there is none.
int dominant_channel(int kp, std::array<int, 3>& codes, std::array<double, 3>& masses, int& nprod) {
  int best = 0;
  double wbest = -1.0;
  if (kp < KPLOW || kp > KPHIGH) return 0;
  for (int n = PART.k1[kp]; n >= -6 && n <= PART.k2[kp] && n <= MXCHAN; ++n) {
    std::array<int, 6> p{};
    const int k = channel_products(n, p);
    if (k < 2 || k > 3 || p[0] == kp || DECAYC.wt[n] <= wbest) continue;
    double sum = 0.0;
    bool ok = true;
    for (int j = 0; j < k; ++j) {
      const int g = p[j];
      if (g < KPLOW || g > KPHIGH || PART.kptoip[g] == 0) ok = false;
      else sum += PART.am[g];
    }
    if (!ok || sum >= PART.am[kp]) continue;
    best = n;
    wbest = DECAYC.wt[n];
    nprod = k;
    for (int j = 0; j < k; ++j) {
      codes[j] = PART.kptoip[p[j]];
      masses[j] = PART.am[p[j]];
    }
  }
  return best;
}

void warn(const char* text, int ij, double eke) {
  if (nwarn >= kMaxWarnings) return;
  ++nwarn;
  write_free(11, {text, ij, eke});
  write_free(15, {text, ij, eke});
}

// Entry `i` of GENSTK: code, lab direction, energies, weight.
void put(int i, int code, double tx, double ty, double tz, double tki, double plr, double wei) {
  Genstk& g = GENSTK;
  g.kpart[i] = code;
  g.cxr[i] = tx;
  g.cyr[i] = ty;
  g.czr[i] = tz;
  g.cxrpol[i] = -2.0;
  g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.tki[i] = tki;
  g.plr[i] = plr;
  g.wei[i] = wei;
  g.agesec[i] = 0.0;
}

}  // namespace

void dcayev(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txpol, double typol,
            double tzpol, double wee, double biadec) {
  Genstk& g = GENSTK;
  if (!announced) {
    announced = true;
    unit_write(11, " *** Decay generators not available yet: decays into the dominant channel by phase space,"
                   " without matrix elements or polarisation ***");
  }

  // Decay biasing: a surviving copy of the parent as entry 1.
  double wdcpro = wee;
  g.np0 = 0;
  const auto survivor = [&](double w) {
    g.np0 = 1;
    put(1, ij, txx, tyy, tzz, ekin, pla, w);
    g.cxrpol[1] = txpol;
    g.cyrpol[1] = typol;
    g.czrpol[1] = tzpol;
  };
  if (biadec > 5e-16) {
    survivor((1.0 - biadec) * wee);
    wdcpro = biadec * wee;
  } else if (biadec < -5e-16) {
    const double b = -biadec;
    wdcpro = b * wee;
    if (!(zqrndm() < b)) survivor(wee);
  }
  g.np = g.np0;

  // A neutral kaon in its strangeness state decays as K-short or K-long.
  int code = ij;
  if (ij == 24 || ij == 25) {
    warn(" *** K0/K0bar in dcayev!!", ij, ekin);
    code = zqrndm() > 0.5 ? 12 : 19;
    ++g.np;
    put(g.np, code, txx, tyy, tzz, ekin, pla, wdcpro);
    return;
  }

  const int kp = ij >= -6 && ij <= 64 ? PART.iptokp[ij] : 0;
  std::array<int, 3> codes{};
  std::array<double, 3> masses{};
  int nprod = 0;
  const int chan = dominant_channel(kp, codes, masses, nprod);
  if (chan == 0) {
    warn(" *** Dcayev: stable particle asked for decay ", ij, ekin);
    ++g.np;
    put(g.np, ij, txx, tyy, tzz, ekin, pla, wdcpro);
    g.cxrpol[g.np] = txpol;
    g.cyrpol[g.np] = typol;
    g.czrpol[g.np] = tzpol;
    return;
  }

  const double m = PART.am[kp];
  Vec4 q[3];
  if (nprod == 2) two_body(m, masses[0], masses[1], q[0], q[1]);
  else three_body(m, masses.data(), q);

  // Boost along the flight direction.
  const double etot = ekin + m;
  const double b = etot > 0.0 ? pla / etot : 0.0;
  for (int j = 0; j < nprod; ++j) {
    const Vec4 l = boost(q[j], b * txx, b * tyy, b * tzz);
    const double p = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    double tx = 0.0, ty = 0.0, tz = 1.0;
    if (p > 0.0) {
      tx = l.x / p;
      ty = l.y / p;
      tz = l.z / p;
    } else {
      isotropic(tx, ty, tz);
    }
    const double mj = masses[j];
    const double tki = mj > 0.0 ? p * p / (std::sqrt(p * p + mj * mj) + mj) : p;
    ++g.np;
    put(g.np, codes[j], tx, ty, tz, tki, p, wdcpro);
  }
}

}  // namespace zqora
