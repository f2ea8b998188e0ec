// Kinematics and product bookkeeping shared by the point-wise collisions:
// kinetic energy from momentum, Lorentz boosts, rotations, nuclear masses,
// and the GENSTK and FHEAVY entries with their capacity tests.
#pragma once

#include <array>
#include <cmath>
#include <string>

#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora::pwkin {

constexpr double kMn = 0.93956563;        // neutron mass (GeV)
constexpr double kMp = 0.93827231;        // proton mass (GeV)
constexpr double kTwoMn = 1.87913126;
constexpr double kBoltz = 8.617385e-14;   // GeV/K
constexpr double kUnitMass = 0.9312389069362119;

using Vec = std::array<double, 3>;

inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// Kinetic energy of momentum p for mass m (series for small p/m).
inline double ekin(double p, double m) {
  const double y = p * p / (2.0 * m * m);
  if (y >= 0.001) return std::sqrt(p * p + m * m) - m;
  return m * y * (1.0 - 0.5 * y * (1.0 - y * (1.0 - 1.25 * y)));
}

// Nuclear mass (GeV) of (A, Z) from the mass excess.
inline double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * kUnitMass + 0.001 * exmsaz(a, z, true, izz0);
}

// The frame of a system of energy e and momentum p: gamma, eta = p/M.
struct Frame {
  double gamma = 1.0;
  Vec eta{};
  Frame() = default;
  Frame(double e, const Vec& p, double m) : gamma(e / m), eta{p[0] / m, p[1] / m, p[2] / m} {}
  // Laboratory momentum of a centre-of-mass momentum ps of energy es.
  Vec lab(const Vec& ps, double es) const {
    const double f = dot(eta, ps) / (gamma + 1.0) + es;
    return {ps[0] + eta[0] * f, ps[1] + eta[1] * f, ps[2] + eta[2] * f};
  }
  double lab_energy(const Vec& ps, double es) const { return gamma * es + dot(eta, ps); }
  // Laboratory momentum and energy of the partner of ps (momentum -ps, energy es).
  Vec partner(const Vec& ps, double es) const {
    const double f = es - dot(eta, ps) / (gamma + 1.0);
    return {eta[0] * f - ps[0], eta[1] * f - ps[1], eta[2] * f - ps[2]};
  }
  double partner_energy(const Vec& ps, double es) const { return gamma * es - dot(eta, ps); }
};

// The vector of polar cosine ct and azimuth (cf, sf) about the axis a (unit).
inline Vec rotate(const Vec& a, double ct, double cf, double sf) {
  const double st = std::sqrt(std::max(0.0, (1.0 - ct) * (1.0 + ct)));
  const double s2 = a[0] * a[0] + a[1] * a[1];
  if (s2 < 2.5e-31) return {st * cf, st * sf, ct * a[2]};
  const double s = std::sqrt(s2);
  const double cp = a[0] / s, sp = a[1] / s;
  return {st * cf * a[2] * cp - st * sf * sp + ct * a[0], st * cf * a[2] * sp + st * sf * cp + ct * a[1],
          -st * cf * s + ct * a[2]};
}

// Room for n more GENSTK entries, or the two overflow lines and a stop.
inline void genstk_room(int n, const char* routine, const char* step) {
  if (GENSTK.np + n <= MXP) return;
  write_free(11, {std::string(" **** ") + routine + ": overflow of Genstk common", step});
  zqstop_error();
}

// A new GENSTK entry (room tested by the caller); returns its index.
inline int put_secondary(int kpart, double tki, double plr, const Vec& dir, double wei, int* igsec) {
  Genstk& g = GENSTK;
  const int k = ++g.np;
  g.kpart[k] = kpart;
  g.tki[k] = tki;
  g.plr[k] = plr;
  g.cxr[k] = dir[0];
  g.cyr[k] = dir[1];
  g.czr[k] = dir[2];
  g.wei[k] = wei;
  g.cxrpol[k] = -2.0;
  g.cyrpol[k] = g.czrpol[k] = 0.0;
  g.agesec[k] = 0.0;
  if (igsec) igsec[k] = 0;
  return k;
}

// A new FHEAVY entry of kind kind, or the overflow lines and a stop.
inline int put_heavy(int kind, double tk, double p, const Vec& dir, double wei, const char* routine) {
  Fheavy& f = FHEAVY;
  if (f.npheav + 1 > 100) {
    write_free(11, {std::string(" **** ") + routine + ": overflow of Fheavy common", " during fragment generation !!! **** "});
    zqstop_error();
  }
  const int k = ++f.npheav;
  f.kheavy[k] = kind;
  f.tkheav[k] = tk;
  f.pheavy[k] = p;
  f.cxheav[k] = dir[0];
  f.cyheav[k] = dir[1];
  f.czheav[k] = dir[2];
  f.wheavy[k] = wei;
  f.agheav[k] = 0.0;
  f.infhea[k] = 0;
  return k;
}

// Kind 7 of FHEAVY set to the nucleus (A, Z) of nuclear mass amn.
inline void set_kind7(int a, int z, double amn, double amm) {
  Fheavy& f = FHEAVY;
  f.icheav[7] = z;
  f.ibheav[7] = a;
  f.imheav[7] = 0;
  f.ihheav[7] = 0;
  f.amnhea[7] = amn;
  f.amheav[7] = amm;
}

inline Vec unit(const Vec& p) {
  const double n = norm(p);
  if (n <= 0.0) return {0.0, 0.0, 1.0};
  return {p[0] / n, p[1] / n, p[2] / n};
}

}  // namespace zqora::pwkin
