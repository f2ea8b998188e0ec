// Kaon-nucleus total, inelastic and elastic cross sections of the four kaons
// from the kaon-nucleus tables of the pion data file (built at the first
// call), log-log in momentum and a power law in the mass number, with the
// Coulomb barrier of the positive kaon, joined to nizl and sigelh between
// 0.9 and 1.5 GeV/c.
#include <cmath>

#include "records/array.h"
#include "records/kaxscm.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "xsection/family_interp.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

constexpr double kLn15 = 0.405465108108164, kLn15o09 = 0.5108256237659901;
constexpr double kE2k = 0.0011519721384931215;  // 0.8 e^2 (GeV fm)

// Totals and inelastic values on the charged-kaon grid, by reference
// nucleus and kind (1 K+, 2 K0, 3 K-, 4 anti-K0).
struct Tables {
  bool built = false;
  Array<double, 1, 7> alnkna{};
  Array3<double, 1, 10, 1, 7, 1, 4> sttkna{};
  Array3<double, 1, 10, 1, 7, 1, 4> sinkna{};
};
Tables tables;

int kind_of(int ip) {
  switch (ip) {
    case 15: return 1;
    case 24: return 2;
    case 16: return 3;
    case 25: return 4;
    default: zqabrt("SKNATT", "UNKNOWN KAON(BAR)");
  }
}

// The point of the neutral-kaon grid at momentum p.
int neutral_point(double p) {
  for (int l = 1; l <= 11; ++l)
    if (std::fabs(KAXSCM.pkloax[l] - p) <= 1e-10) return l;
  zqabrt("SKNATT", "NO PKLOAX MATCH");
}

void build() {
  const Kaxscm& x = KAXSCM;
  if (x.akaxsc[1] <= 0.0) zqabrt("SKNATT", "NO KAON TABLES IN THE PION DATA FILE");
  Tables& t = tables;
  for (int n = 1; n <= 7; ++n) {
    t.alnkna[n] = std::log(x.akaxsc[n]);
    for (int m = 1; m <= 10; ++m) {
      const int l = neutral_point(x.pkpmax[m]);
      const double ep = x.xskpla(m, 1, n), ip = x.xskpla(m, 2, n);
      const double em = x.xskmia(m, 1, n), im = x.xskmia(m, 2, n);
      const double e0 = x.xskloa(l, 1, n), i0 = x.xskloa(l, 2, n);
      const double dt = ((ep + ip) - (em + im)) / 2.0, di = (ip - im) / 2.0;
      t.sttkna(m, n, 1) = ep + ip;
      t.sttkna(m, n, 3) = em + im;
      t.sttkna(m, n, 2) = e0 + i0 + dt;
      t.sttkna(m, n, 4) = e0 + i0 - dt;
      t.sinkna(m, n, 1) = ip;
      t.sinkna(m, n, 3) = im;
      t.sinkna(m, n, 2) = i0 + di;
      t.sinkna(m, n, 4) = i0 - di;
    }
  }
  t.built = true;
}

using family::Entry;

// Log-log interpolation in momentum between grid points m and m+1.
double log_log(double v0, double v1, double f) {
  if (v0 <= 0.0 || v1 <= 0.0) return v0 + (v1 - v0) * f;  // no logarithm of an empty value
  return v0 * std::pow(v1 / v0, f);
}

// The table value of kind kk at nucleus n, momentum pla in bracket m.
double at_nucleus(Entry k, int kk, int n, int m, double f) {
  const Tables& t = tables;
  const double tot = log_log(t.sttkna(m, n, kk), t.sttkna(m + 1, n, kk), f);
  const double in = log_log(t.sinkna(m, n, kk), t.sinkna(m + 1, n, kk), f);
  switch (k) {
    case Entry::Total: return tot;
    case Entry::Inelastic: return in;
    case Entry::Elastic: break;
  }
  return tot - in;
}

double kaon(Entry k, int ip, double eke, double pla, double z, double a) {
  const int kk = kind_of(ip);
  if (!tables.built) build();
  const Kaxscm& x = KAXSCM;
  const double b = PAPROP.ichrge[ip] * z * kE2k / (1.12 * std::cbrt(a));
  if (b > 5e-16 && eke <= b) return 0.0;  // at or below the positive kaon's barrier
  double w = 1.0, h = 0.0;
  if (pla > 0.9) {
    h = family::high_momentum(k, ip, eke, pla, z, a);
    w = pla >= 1.5 ? 0.0 : (kLn15 - std::log(pla)) / kLn15o09;
  }
  double s = 0.0;
  if (w > 0.0 && pla > 0.0) {
    int i = 1, m = 1;
    for (int n = 2; n <= 6; ++n)
      if (x.akaxsc[n] <= a) i = n;
    for (int p = 2; p <= 9; ++p)
      if (x.pkpmax[p] <= pla) m = p;
    const double f = std::log(pla / x.pkpmax[m]) / std::log(x.pkpmax[m + 1] / x.pkpmax[m]);
    const double y = (std::log(a) - tables.alnkna[i]) / (tables.alnkna[i + 1] - tables.alnkna[i]);
    s = family::power_law(at_nucleus(k, kk, i, m, f), at_nucleus(k, kk, i + 1, m, f), y);
  }
  double r = w * s + (1.0 - w) * h;
  if (b > 5e-16) r *= 1.0 - b / eke;
  return std::max(r, 0.0);
}

}  // namespace

double sknatt(int ip, double eke, double pla, double z, double a) { return kaon(Entry::Total, ip, eke, pla, z, a); }
double sknain(int ip, double eke, double pla, double z, double a) {
  return kaon(Entry::Inelastic, ip, eke, pla, z, a);
}
double sknael(int ip, double eke, double pla, double z, double a) {
  return kaon(Entry::Elastic, ip, eke, pla, z, a);
}

void reset_kaon_nucleus_tables() { tables = Tables{}; }

}  // namespace zqora
