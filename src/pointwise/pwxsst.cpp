// Set-up of the built-in point-wise media: hydrogen-1 (free or bound) with
// its thermal tables of total, elastic and capture cross sections,
// Doppler-broadened to the medium's temperature, and lithium-6 (its range
// only). Each request of a new (ZA code, bound code, temperature) opens a
// data set.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kBoltzmann = 8.617385e-14;  // GeV/K
constexpr double kProtonMass = 0.93827231;   // GeV
constexpr double kNeutronMass = 0.93956563;
constexpr double kTwoNeutronMasses = 1.87913126;
constexpr double kThermalTop = 4000.0;        // top of the thermal range, in kT
constexpr int kMaxBroadened = 1000;           // points xsbrdn can take
constexpr int kCosines = 41, kTargetEnergies = 201;
constexpr std::size_t kMaxSharedTables = 2;  // tables xsbrdn_shared broadens in one pass

int existing_set(int iaziso, int itemp, int ibound) {
  const Lwnpwx& p = LWNPWX;
  for (int i = 1; i <= p.nmpwxs; ++i)
    if (p.iazpwx[i] == iaziso && p.kbnpwx[i] == ibound && std::fabs(itemp - p.tmppwx[i]) < 0.01) return i;
  return 0;
}

// Lower ends of the set's range and of its thermal tables; bound hydrogen
// says below which energy its data are missing.
void hydrogen_range(int n, int ibound) {
  Lwnpwx& p = LWNPWX;
  if (ibound == 0) {
    p.emnpwx[n] = p.emnfrg;
    p.thmnpw(1, n) = p.emnpwx[n];
    return;
  }
  p.emnpwx[n] = p.emnsab;
  if (p.emnpwx[n] < 3e-9) p.thmnpw(1, n) = p.emnpwx[n];
  else p.thmnpw(1, n) = LOWNEU.nmgp == 260 ? 3.059023e-9 : 4.14e-10;
  write_fmt(11, "(/,1X,' **** No bound pointwise H cross sections below ',1P,G10.3,' GeV ****',/)",
            {p.thmnpw(1, n)});
}

// The three tables' grid (shared), their places from word k0 on, and the
// room for them.
int hydrogen_grid(int n, std::int64_t k0) {
  Lwnpwx& p = LWNPWX;
  const int m = static_cast<int>(std::lround(9.0 * std::log10(p.emxpwx[n] / p.emnpwx[n]))) + 1;
  p.mthpwx(1, n) = m;
  p.dlthpw(1, n) = (std::log(p.thmxpw(1, n)) - std::log(p.thmnpw(1, n))) / (m - 1);
  p.kthpwx(1, n) = static_cast<std::int32_t>(k0 / 2);
  const int channels[] = {1, 2, 6};
  for (int j = 2; j <= 3; ++j) {
    p.nthpwx[n] = j;
    p.ithpwx(j, n) = channels[j - 1];
    p.thmxpw(j, n) = p.thmxpw(1, n);
    p.thmnpw(j, n) = p.thmnpw(1, n);
    p.dlthpw(j, n) = p.dlthpw(1, n);
    p.mthpwx(j, n) = m;
    p.kthpwx(j, n) = static_cast<std::int32_t>((k0 + 4 * static_cast<std::int64_t>(m) * (j - 1)) / 2);
  }
  const std::int64_t last = k0 + 12 * static_cast<std::int64_t>(m);
  if (last > ADDRCM.mblnmx) {
    for (int unit : {11, 15}) {
      write_free(unit);
      write_free(unit, {" **** Blank common exhausted in Pwxsst ****"});
    }
    zqstop_error();
  }
  ADDRCM.kblnkl = static_cast<std::int32_t>(last);
  return m;
}

// Cold cross sections from the built-in tables, broadened, then as logarithms.
void hydrogen_tables(int n, int m, int itemp) {
  Lwnpwx& p = LWNPWX;
  const std::int64_t k1 = p.kthpwx(1, n), k2 = p.kthpwx(2, n), k3 = p.kthpwx(3, n);
  Blnkcm& b = BLNKCM;
  for (int i = 1; i <= m; ++i) {
    const double e = std::exp(std::log(p.thmnpw(1, n)) + (i - 1) * p.dlthpw(1, n));
    int ie = 0, ip = 0, flag = 0;
    double tot = 0, el = 0, cap = 0;
    sg1hpw(e, std::log(e), ie, ip, tot, el, cap, flag, -1);
    b.gmstor(k1 + i) = e, b.gmstor(k1 + m + i) = tot;
    b.gmstor(k2 + i) = e, b.gmstor(k2 + m + i) = el;
    b.gmstor(k3 + i) = e, b.gmstor(k3 + m + i) = cap;
  }
  // The elastic and capture tables share their energies: one pass broadens both.
  double* const tables[] = {b.double_ptr(k2 + m + 1), b.double_ptr(k3 + m + 1)};
  xsbrdn_shared(b.double_ptr(k2 + 1), tables, m, itemp, kProtonMass, true, 1.000000000000001 * p.thmxpw(2, n));
  for (int i = 1; i <= m; ++i) {
    b.gmstor(k1 + i) = std::log(b.gmstor(k1 + i));
    b.gmstor(k1 + m + i) = std::log(b.gmstor(k2 + m + i) + b.gmstor(k3 + m + i));
    for (std::int64_t k : {k2, k3}) {
      b.gmstor(k + i) = std::log(b.gmstor(k + i));
      b.gmstor(k + m + i) = std::log(b.gmstor(k + m + i));
    }
  }
}

void hydrogen(int n, int itemp, int ibound, std::int64_t k0) {
  Lwnpwx& p = LWNPWX;
  p.emxpwx[n] = 0.02;
  p.nthpwx[n] = 1;
  p.ithpwx(1, n) = 1;
  p.thmxpw(1, n) = kThermalTop * itemp * kBoltzmann;
  hydrogen_range(n, ibound);
  const double emnpsv = p.emnpwx[n];
  if (p.thmxpw(1, n) > p.emnpwx[n]) {
    p.emnpwx[n] = std::min(p.emnpwx[n], 1e-14);
    p.thmnpw(1, n) = std::min(p.thmnpw(1, n), 1e-14);
  }
  const double thmnsv = p.thmnpw(1, n);
  const int m = hydrogen_grid(n, k0);
  hydrogen_tables(n, m, itemp);
  p.emnpwx[n] = emnpsv;
  for (int j = 1; j <= 3; ++j) p.thmnpw(j, n) = thmnsv;
}

}  // namespace

void pwxsst(int iaziso, int itemp, int ibound, int medpwx, int nrepwx, int& kpwxs) {
  Lwnpwx& p = LWNPWX;
  if (const int i = existing_set(iaziso, itemp, ibound); i > 0) {
    kpwxs = 1000 * i;
    return;
  }
  if (p.nmpwxs >= MXPWXS) zqabrt("PWXSST", "?????");
  const int kind = kpwxs;
  const int n = ++p.nmpwxs;
  std::int64_t k0 = ADDRCM.kblnkl;
  if (k0 % 2 != 0) ++k0;
  p.iazpwx[n] = iaziso;
  p.tmppwx[n] = itemp;
  p.kbnpwx[n] = ibound;
  p.kmdpwx[n] = medpwx;
  p.nrcpwx[n] = nrepwx;
  p.kbgpwx[n] = static_cast<std::int32_t>(k0);
  kpwxs = 1000 * n;
  if (kind == 1) {
    hydrogen(n, itemp, ibound, k0);
  } else if (kind == 6) {
    p.emxpwx[n] = 0.02;
    p.emnpwx[n] = 1e-14;
  } else {
    zqabrt("PWXSST", "??? UNKNOWN SPECIAL INDEX");
  }
}

void xsbrdn(const double* e, double* xs, int np, double t, double amtarg, bool leqspc, double ekmax) {
  double* const tables[] = {xs};
  xsbrdn_shared(e, tables, np, t, amtarg, leqspc, ekmax);
}

void xsbrdn_shared(const double* e, std::span<double* const> xs, int np, double t, double amtarg, bool leqspc,
                   double ekmax) {
  if (np > kMaxBroadened) zqabrt("XSBRDN", "NP > MXHLPT");
  if (xs.size() > kMaxSharedTables) zqabrt("XSBRDN", "TOO MANY TABLES");
  const std::size_t nt = xs.size();
  const double kt = t * kBoltzmann;
  std::array<double, kMaxBroadened> lne{};
  std::array<std::array<double, kMaxBroadened>, kMaxSharedTables> lnxs{};
  for (int i = 0; i < np; ++i) {
    lne[i] = std::log(e[i]);
    for (std::size_t n = 0; n < nt; ++n) lnxs[n][i] = std::log(xs[n][i]);
  }
  const double x0 = lne[0], dx = np > 1 ? lne[1] - lne[0] : 1.0;
  // Target energies 0 .. 10 kT: momenta and Maxwellian weights.
  std::array<double, kTargetEnergies> et{}, pt{}, w{};
  for (int j = 0; j < kTargetEnergies; ++j) {
    et[j] = j * kt / 20.0;
    pt[j] = std::sqrt(2.0 * amtarg * et[j]);
    w[j] = 0.5641895835477563 / kt * std::sqrt(et[j] / kt) * std::exp(-et[j] / kt);
  }
  const double de = kt / 20.0;
  // The weight integral over the target energies: the same at every
  // cosine and every energy.
  double wk = 0.0;
  for (int j = 1; j < kTargetEnergies; ++j) wk += de * (w[j - 1] + w[j]) / 2.0;
  double sum_w = 0.0;
  for (int k = 1; k < kCosines; ++k) sum_w += (wk + wk) / 2.0;
  for (int i = 0; i < np; ++i) {
    const double e0 = e[i];
    if (e0 > ekmax) continue;
    const double pn = std::sqrt(kTwoNeutronMasses * e0);
    // The relative energy is a_j - b_j mu at target energy j.
    std::array<double, kTargetEnergies> a{}, b{};
    for (int j = 0; j < kTargetEnergies; ++j) {
      a[j] = kNeutronMass / amtarg * et[j] + e0;
      b[j] = pt[j] * pn / amtarg;
    }
    // Per cosine: the weighted integral of every table.
    std::array<std::array<double, kCosines>, kMaxSharedTables> sk{};
    for (int k = 0; k < kCosines; ++k) {
      const double mu = (k - 20) / 20.0;
      std::array<double, kMaxSharedTables> s_prev{};
      for (int j = 0; j < kTargetEnergies; ++j) {
        double er = a[j] - b[j] * mu;
        // A relative energy at or below zero (only at the forward cosine)
        // is taken just above it: sigma times the relative speed stays finite.
        if (er <= 0.0) er = 1e-12 * e0;
        const double x = std::log(er), speed = std::sqrt(kTwoNeutronMasses * er);
        // The tables share their energies: x has one place on them.
        const EqualStepPlace place = leqspc ? ye2int_place(x, dx, x0, np) : EqualStepPlace{};
        for (std::size_t n = 0; n < nt; ++n) {
          const double* ln = lnxs[n].data();
          const double lsig = leqspc ? ye2int_at(place, ln) : yd2int(x, lne.data(), ln, np);
          const double s = std::exp(lsig) * speed / pn;
          if (j > 0) sk[n][k] += de * (w[j - 1] * s_prev[n] + w[j] * s) / 2.0;
          s_prev[n] = s;
        }
      }
    }
    for (std::size_t n = 0; n < nt; ++n) {
      double sum_s = 0.0;
      for (int k = 1; k < kCosines; ++k) sum_s += (sk[n][k - 1] + sk[n][k]) / 2.0;
      xs[n][i] = sum_s / sum_w;
    }
  }
}

}  // namespace zqora
