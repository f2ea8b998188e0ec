// Maximum step lengths of electrons and positrons: at set-up each medium
// gets two tables on its energy grid, bounded by the fractional energy loss
// per step, the range, and the validity of the Moliere theory (minimum
// number of collisions, small angles, spin-relativistic and nuclear-size
// corrections).
#include <algorithm>
#include <cmath>
#include <string>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "emf/emfset.h"
#include "emf/emfstep.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/usplc.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// The table builder walks up the energy grid; at each node paths gives the path for the chosen
// energy loss and tmxmol the scattering limits that may shorten it. tmxmol picks a validity
// window, then limits iterates for a minimum step and bisects for a maximum, first for the
// electron and then for the positron. The values in ecopt, tmxold and tmnopt belong to the medium
// in mdmold and are rebuilt when another medium comes in. Nodes must be taken in rising order,
// because an entry is stored one pass late and the next pass may replace it.
constexpr double kOmegaMin = 2.98779271355871;   // e^1.5 / 1.5 (B = 1.5)
constexpr double kOmegaOpt = 6.695178974395889;  // e^3 / 3 (B = 3)
constexpr double kExpMin = 4.481689070338065;    // e^1.5
constexpr double kExpOpt = 20.085536923187668;   // e^3
constexpr int kMostIterations = 200;             // fixed-point and bisection passes

// Medium handled last by tmxmol, its optimum energy and minimum steps.
int mdmold = 0;
double ecopt = 0.0;
// Holds the minimum step at the Moliere threshold until window first reaches the optimum range,
// then tmnopt; limits scales it for energies below the threshold.
double tmxold = 0.0;
double tmnopt = 0.0;

double mass() { return EMFSWT.ameemf; }

// Squared velocity at total energy e.
double beta2_at(double e) {
  // The product form keeps precision near rest, where r is close to 1 and 1 - r * r would lose
  // digits.
  const double r = mass() / e;
  return (1.0 - r) * (1.0 + r);
}

// Effective screening constant at total energy e for charge q.
double beff(int m, double e, int q) {
  const double b2 = beta2_at(e);
  const Eleinp& g = ELEINP;
  if (MULTS.lmlrge[q]) return g.blcce[m] / (1.0 + g.blccre[m] / b2);
  // The root equals sqrt(1 - sqrt(1 - b2)), because mass / e is sqrt(1 - b2); moliere_energy,
  // tmxsre and tmxnse write it in that second form.
  return g.blcce[m] / (1.0 + std::sqrt((e - mass()) / e) * g.blccre[m] / b2);
}

double stopping(int m, bool positron, double t) {
  const double l = std::log(t);
  return positron ? pdedxt(l, m) : ededxt(l, m);
}

// The energy at which the Moliere B reaches ln(expb) at the minimum step
// (chi2 the squared angular constant, omega the collision number there);
// tmin returns that step. A negative result is out of bounds.
// The second check compares tmax chi2 factor / (E beta2)^2 with want.
double moliere_energy(int m, double chi2, double expb, double omega, const char* which, const char* tag, double factor,
                      double want, double& tmin) {
  const Eleinp& g = ELEINP;
  const double am = mass();
  // The condition solved is beff * b2 * E^2 / chi2 = expb. With E^2 = mass^2 / (1 - b2) only b2
  // remains unknown, and the minimum and maximum steps coincide there.
  const double a = am * am * g.blcce[m] / (chi2 * expb);
  const double l = g.blccre[m];
  double b2;
  if (MULTS.lmlrge[-1]) {
    // Positive root of (a + 1) b2^2 - (1 - l) b2 - l = 0, the closed form of that condition when
    // beff has no square-root factor.
    b2 = (1.0 - l + std::sqrt(4.0 * l * a + (l + 1.0) * (l + 1.0))) / (2.0 * (a + 1.0));
  } else {
    b2 = 1.0 / (a / (l + 1.0) + 1.0);
    int k = 0;
    for (; k < kMostIterations; ++k) {
      // The square-root factor rules out the closed form, so b2 is iterated from the value it has
      // with c = 1, until it changes by no more than one part in a million.
      const double c = std::sqrt(1.0 - std::sqrt(1.0 - b2)) / b2;
      const double n = 1.0 / (a / (c * l + 1.0) + 1.0);
      const bool done = std::fabs(n - b2) <= 1e-6 * n;
      b2 = n;
      if (done) break;
    }
    if (k == kMostIterations)
      for (int u : {11, 15}) write_free(u, {" *** Tmxmol: no convergence for", which, "in medium", m, b2});
  }
  // Values from 1 up have no finite energy. A tiny negative value passes as rounding and is set to
  // zero below.
  if (b2 < -1e-14 || b2 >= 1.0) {
    write_free(11, {std::string(" *** ") + which + " for multiple scattering", " out of bounds for media", m, ":", b2});
    tmin = 0.0;
    return -1.0;
  }
  b2 = std::max(b2, 0.0);
  const double e = am / std::sqrt(1.0 - b2);
  const double bf = beff(m, e, -1);
  const double bb = beta2_at(e);
  const double tmax = e * e * bb * bb / (chi2 * std::log(bf * bb * e * e / chi2));
  tmin = bb * omega / bf;
  if (std::fabs(tmax - tmin) / tmax > 1e-4)
    write_free(11, {std::string(" *** Error 1 in ") + tag + " calculation ! ***", tmax, tmin});
  // At the solution tmax * chi2 / (E * beta2)^2 is 1 / ln(expb). For the threshold that is 1 /
  // 1.5, times 1.5 * atmxe gives atmxe; for the optimum 1 / 3 times 3 gives 1. A mismatch is only
  // reported.
  const double h = tmax * chi2 * factor / ((e * bb) * (e * bb));
  if (std::fabs(h - want) / want > 1e-4)
    write_free(11, {std::string(" *** Error 2 in ") + tag + " calculation ! ***", h, want});
  return e;
}

// The medium's Moliere threshold and optimum energies (first call for a medium).
void new_medium(int m, bool lprint) {
  const Eleinp& g = ELEINP;
  EMFTHR.ethnsz[m] = thnsze(m);
  const double chi2 = g.xcce[m] * g.xcce[m] / USPLC.atmxe;
  double tmin = 0.0;
  const double e = moliere_energy(m, chi2, kExpMin, kOmegaMin, "Beta2min", "Ecutm", 1.5 * USPLC.atmxe,
                                  USPLC.atmxe, tmin);
  tmxold = tmin;
  // A larger threshold already stored is kept, and the -1 of a failed solution counts as zero.
  EMFTHR.ecutme[m] = std::max(EMFTHR.ecutme[m], std::max(e, 0.0));
  const double eo = moliere_energy(m, g.xcce[m] * g.xcce[m], kExpOpt, kOmegaOpt, "Beta2opt", "Ecopt", 3.0, 1.0,
                                   tmnopt);
  // Must follow the update of ecutme, so that the optimum never lies below the threshold.
  ecopt = std::max(std::max(eo, 0.0), EMFTHR.ecutme[m]);
  if (lprint) write_free(11, {" Ecopt = ", ecopt});
  mdmold = m;
}

// tbeth: largest step for small Moliere angles at total energy x.
double tbeth(int m, double x, double chi2, int q) {
  const double b2 = beta2_at(x);
  // The logarithm's argument must exceed 1 for a positive step; at the Moliere threshold it is
  // e^1.5.
  return x * x * b2 * b2 / (chi2 * std::log(b2 * x * x * beff(m, x, q) / chi2));
}

struct Window {
  double ef;      // lowest final kinetic energy
  double chi2;    // squared angular constant of the validity limits
  double omega;   // collisions of the minimum step
  bool lbethe;
};

// Minimum Moliere step of one particle, from the start value t.
double minimum_step(int m, bool positron, double e, const Window& w, double t) {
  const int q = positron ? 1 : -1;
  const double am = mass();
  double sbar = stopping(m, positron, e);
  const double e1 = std::exp((1.0 - ELEINP.eke0[m]) / ELEINP.eke1[m]);
  for (int k = 0; k < kMostIterations; ++k) {
    // The step, the energy left after it and the screening at the mean energy depend on each
    // other, hence the iteration. The final energy is held at w.ef or above.
    const double ep = std::max(w.ef, e - sbar * t);
    const double em = am + (ep + e) / 2.0;
    const double tn = beta2_at(em) * w.omega / beff(m, em, q);
    if (k >= 1 && std::fabs(tn - t) < 1e-4 * t) return tn;
    // At or below the first grid node the previous mean stopping power is kept, so the table is
    // not read under its lower end.
    if (ep > e1) sbar = (stopping(m, positron, ep) + stopping(m, positron, e)) / 2.0;
    t = tn;
  }
  return t;
}

// The smallest of the three limits at total energy x.
double allowed(int m, double x, double chi2, int q, double tmin, double floor_) {
  const double b2 = beta2_at(x);
  // The two correction limits are raised to the minimum step, the small-angle limit is not: with
  // tmin 0.5, a spin limit of 0.3 counts as 0.5, but tbeth at 0.4 still gives 0.4.
  const double sr = std::max(std::max(tmxsre(m, x, b2, q), tmin), floor_);
  const double ns = std::max(std::max(tmxnse(m, x, b2, q), tmin), floor_);
  return std::min({sr, tbeth(m, x, chi2, q), ns});
}

// Maximum step of one particle under the Moliere limits (bisection on the
// final energy), with tmin its minimum step.
double maximum_step(int m, bool positron, double e, double de, double er, const Window& w, double tmin) {
  const int q = positron ? 1 : -1;
  const double am = mass();
  const double e1 = std::exp((1.0 - ELEINP.eke0[m]) / ELEINP.eke1[m]);
  const double se = stopping(m, positron, e);
  double sbar = (stopping(m, positron, w.ef) + se) / 2.0;
  const double tran0 = (e - w.ef) * 0.9998 / sbar;
  tmin *= 1.02;
  const double tmax0 = allowed(m, am + (w.ef + e) / 2.0, w.chi2, q, tmin, 0.0);
  // If even the full loss down to w.ef is allowed, the loss sets the step and no search is needed.
  if (tmax0 >= tran0) return tran0;
  double lo = w.ef, hi = e, ep = 0.5 * (lo + hi), eold = e, tran = 0.0, r = 0.0;
  for (int k = 0; k < kMostIterations; ++k) {
    ep = 0.5 * (lo + hi);
    if (ep > e1) sbar = (stopping(m, positron, ep) + se) / 2.0;
    tran = (e - ep) / sbar;
    // A loss below 5 % of the allowed one never limits the step.
    const double floor_ = e - ep < 0.05 * de ? tran + (ep + 0.05 * de - e) / sbar : 0.0;
    r = allowed(m, am + (ep + e) / 2.0, w.chi2, q, tmin, floor_);
    // An allowed step longer than the path to ep means the particle may lose more, so the final
    // energy is searched lower; otherwise higher.
    if (r > tran) hi = ep;
    else lo = ep;
    // The energy tolerance is the tightest of half a grid interval, 2e-4 of ep, half the distance
    // to eepmin and the loss over 2e-4 of the step.
    const double derr =
        std::min({(er - 1.0) * ep / 2.0, 2e-4 * ep, std::fabs(EMFTHR.eepmin[m] - ep - am) / 2.0, 2e-4 * r * sbar});
    const bool settled = std::fabs(ep - eold) < derr && std::fabs(r - tran) < 2e-4 * std::min(tran, r);
    eold = ep;
    if (k >= 2 && settled) break;
  }
  if (std::fabs(r - tran) > 2e-4 * r) write_free(11, {" Failure in Tmax calculation!!!", r - tran, r});
  return r;
}

// The applicability window of the Moliere theory at kinetic energy e.
Window window(int m, double e, double de) {
  const Eleinp& g = ELEINP;
  const double am = mass(), et = e + am, ec = EMFTHR.ecutme[m];
  Window w{e - de, g.xcce[m] * g.xcce[m] / USPLC.atmxe, kOmegaMin, false};
  if (ec >= et) return w;
  const double ebar = am + (w.ef + e) / 2.0;
  // The start is above the threshold but the mean energy is not. Raising the final energy puts the
  // mean exactly on it, if over a fifth of the loss remains. In kinetic energies, e = 10, de = 4
  // and threshold 9 give a final energy of 8; threshold 9.7 leaves only 0.6, under 0.8, and the
  // theory is not used.
  if (ec > ebar) {
    w.lbethe = 2.0 * (et - ec) > 0.2 * de;
    if (w.lbethe) w.ef = 2.0 * ec - et - am;
  } else if (ebar < ecopt) {
    w.lbethe = true;
  } else {
    w.lbethe = true;
    w.chi2 = g.xcce[m] * g.xcce[m];
    w.omega = kOmegaOpt;
    tmxold = tmnopt;
  }
  return w;
}

// The step limits of one particle: its maximum step, its minimum step in tmn.
double limits(int m, bool positron, double e, double de, double er, const Window& w, double& tmn) {
  const int q = positron ? 1 : -1;
  if (w.lbethe) {
    // The positron starts from the value the caller passes in tmn, the electron from the estimate
    // at its initial energy.
    const double t0 = positron ? tmn : beta2_at(e + mass()) * w.omega / beff(m, e + mass(), q);
    tmn = minimum_step(m, positron, e, w, t0);
    return maximum_step(m, positron, e, de, er, w, tmn);
  }
  const double sbar = (stopping(m, positron, w.ef) + stopping(m, positron, e)) / 2.0;
  const double tran0 = (e - w.ef) * 0.9998 / sbar;
  // With tmxold = 0.001 and tran0 = 0.1, 1e-7 is raised to 5e-4 and the next line caps it at 1e-4.
  const double t = std::clamp(1e-4 * tmxold, 0.005 * tran0, tran0);
  tmn = std::min(0.1 * tmxold, t);
  return tran0;
}

}  // namespace

double thnsze(int mediu) {
  // Momentum at which the nu of tmxnse equals sin(pi/4), about 0.707; above the resulting total
  // energy nu is smaller.
  const double p = 0.197327053 * EMFSWT.gv2emf * 0.273861278752583 /
                   (std::sin(0.7853981633974483) * 1.12 * MULTS.ae1o3e[mediu]);
  return std::sqrt(p * p + mass() * mass());
}

double tmxsre(int mediu, double e, double beta2, int iq) {
  const Mults& mu = MULTS;
  if (!mu.lsrcre[mediu]) return 1.0e30;
  const double a = mu.alztle[mediu], a2 = mu.alzt2e[mediu];
  const double b = std::sqrt(beta2);
  // The tolerated deviation grows with a beyond 0.45: a = 0.6 allows 0.0667 instead of 0.05.
  const double eps = a <= 0.45 ? 0.05 : 0.05 * a / 0.45;
  double nup, num;
  if (iq < 1) {
    const double h = beta2 + b * a;
    double d = beta2 * a2 - 4.0 * eps * h;
    // For electrons the correction is first sought at 1 + eps. Without a real root there, the sign
    // is turned and the crossing at 1 - eps is used.
    if (d < 0.0) d = 4.0 * eps * h + beta2 * a2;
    nup = (std::sqrt(d) + b * a) / (2.0 * h);
    num = (b * a - std::sqrt(d)) / (2.0 * h);
  } else {
    const double f = b * a;
    // When b equals a the quadratic term vanishes, and dividing by h would fail; the linear
    // equation f * nu = eps gives the root.
    if (std::fabs(b - a) > 1.0e-15) {
      const double h = beta2 - f;
      const double d = 4.0 * eps * h + beta2 * a2;
      // No real root means the correction never reaches the tolerance, so a huge step stands for
      // no limit.
      if (d < 0.0) return 1.0e20;
      nup = (std::sqrt(d) - f) / (2.0 * h);
      num = (-f - std::sqrt(d)) / (2.0 * h);
    } else {
      nup = 1.0e20;
      num = eps / f;
    }
  }
  double nu = nup > 0.0 && nup < 1.0 ? nup : 1.0e20;
  if (num > 0.0 && num < 1.0 && num < nu) nu = num;
  if (nu >= 1.0) return 1.0e20;
  const Eleinp& g = ELEINP;
  const double bf = mu.lmlrge[iq < 1 ? -1 : 1]
                        ? g.blcce[mediu] / (1.0 + g.blccre[mediu] / beta2)
                        : g.blcce[mediu] / (1.0 + (g.blccre[mediu] / beta2) * std::sqrt(1.0 - std::sqrt(1.0 - beta2)));
  // The angle of the smallest valid root becomes a Moliere B of at least 4.5. The step then
  // follows as beta2 * (e^B / B) / bf, the same form as the minimum step.
  const double bmax = std::max(4.5, 2.0 * std::log(std::asin(nu) * std::sqrt(bf) * b * 2.0 * e / (2.0 * g.xcce[mediu])));
  const double lim = beta2 * std::exp(bmax) / (bf * bmax);
  // Puts the root back into the correction; a mismatch is written out but the limit is still
  // returned.
  const double corr = 1.0 - beta2 * nu * nu - (1.0 - nu) * b * nu * iq * a;
  if (std::fabs(std::fabs(1.0 - corr) - eps) > 1.0e-6 * eps)
    write_free(11, {" Tmxsre failure !!! E, Tmxsre, Themax, Corr, Iq", e, lim, 2.0 * std::asin(std::min(nu, 1.0)),
                    static_cast<float>(corr), iq});
  return lim;
}

double tmxnse(int mediu, double e, double beta2, int) {
  // Below the threshold from thnsze, or with the correction switched off for the medium, the
  // nuclear size sets no limit.
  if (e < EMFTHR.ethnsz[mediu] || !MULTS.lnscre[mediu]) return 1.0e30;
  const Eleinp& g = ELEINP;
  const double b = std::sqrt(beta2);
  const double bf = g.blcce[mediu] / ((g.blccre[mediu] / beta2) * std::sqrt(1.0 - std::sqrt(1.0 - beta2)) + 1.0);
  const double hbarc = 0.197327053 * EMFSWT.gv2emf;
  const double nu = hbarc * 0.273861278752583 / (b * 1.12 * e * MULTS.ae1o3e[mediu]);
  if (nu >= 1.0) return 1.0e30;
  const double bmax = std::max(4.5, 2.0 * std::log(std::asin(nu) * 2.0 * e * b * std::sqrt(bf) / (2.5 * g.xcce[mediu])));
  return std::exp(bmax) * beta2 / (bmax * bf);
}

void tmxmol(int mediu, int, double e, double, double& sme, double& tmine, double& smp, double& tminp, double de,
            double er, bool& lbethe, bool lprint) {
  if (mediu != mdmold) new_medium(mediu, lprint);
  const Window w = window(mediu, e, de);
  lbethe = w.lbethe;
  sme = limits(mediu, false, e, de, er, w, tmine);
  // The electron must come first, as its minimum step seeds the positron iteration when the caller
  // has none yet.
  if (lbethe && tminp <= 0.0) tminp = tmine;
  smp = limits(mediu, true, e, de, er, w, tminp);
}

namespace {

// Counts of grid intervals over which the stopping power varies slowly.
void slow_counts(int m) {
  const int mx = EMFMAT.mxtbek[m];
  for (int q = 1; q <= 2; ++q) {
    const int tab = q == 1 ? ELEINP.ieddxt[m] : ELEINP.ipddxt[m];
    const double* s = BLNKCM.double_ptr(tab);
    int n = 6;
    for (int i = 2; i <= mx; ++i)
      for (int j = i - 1; j >= std::max(1, i - n); --j)
        if (std::fabs(s[j] - s[i]) > 0.15 * s[i]) {
          // The count only shrinks: a change above 15 % four nodes away makes it 4 for all later
          // nodes, and 3 is stored.
          n = std::min(n, i - j);
          break;
        }
    ELEINP.nldedx(q, m) = std::max(n - 1, 2);
  }
}

double node_energy(int m, int i) { return std::exp((i - ELEINP.eke0[m]) / ELEINP.eke1[m]); }

// Path over which a particle at node energy en (node i + 1) loses de, and
// the range path of that loss.
struct Paths {
  double path, range;
};

Paths paths(int m, bool positron, int inode, double en, double de, double ake, bool lbethe_prev) {
  const double s = stopping(m, positron, en), s2 = stopping(m, positron, en - de);
  auto exact = [&] {
    return positron ? fpdedx(inode, m, en, s, de, 1.0) : fededx(inode, m, en, s, de, 1.0);
  };
  const double mean = 2.0 * de / (s + s2);
  const bool steep = std::fabs(s2 - s) > 0.1 * s;
  // Averaging the two end values is accurate only where the stopping power varies little, so a
  // change above 10 % or a low energy calls for the integrated path.
  Paths p{steep || en < 10.0 * ake ? exact() : mean, 0.0};
  if (en < 0.05 || ((!lbethe_prev || en <= 10.0 * ake) && steep)) {
    double r = exact();
    const double si = stopping(m, positron, node_energy(m, inode - 1));
    // Shortens the path by 0.01 % to 10 %, according to how much the stopping power changes
    // towards the node below; en * (1 - 1 / ekrat) is the distance to that node.
    r -= std::max(1e-4 * r, std::min(0.1 * r, (1.0 - 1.0 / ELEINP.ekrat[m]) * (en / s) * 2.0 * std::fabs(si - s) / s));
    p.range = r;
  } else {
    p.range = 0.9999 * mean;
  }
  return p;
}

void print_table(int m, double ecutml, double ekthr) {
  const Eleinp& g = ELEINP;
  write_free(11, {" Ecutml:", ecutml});
  write_free(11, {"   Ecutm:", EMFTHR.ecutme[m]});
  write_free(11, {" Ethnsz:", EMFTHR.ethnsz[m]});
  write_free(11, {" Minimum starting kinetic energy:", ekthr});
  write_fmt(11, "(2A)", {"    Energy         Tmxs-el        Tmxs-po   ", "     dE/dx-el       dE/dx-po       Xr-el"});
  write_fmt(11, "(2A)", {"     (MeV)           (cm)           (cm)    ", "     (MeV/cm)       (MeV/cm)       (rad)"});
  const Usplc& u = USPLC;
  const double* te = BLNKCM.double_ptr(g.itxset[m]);
  const double* tp = BLNKCM.double_ptr(g.itxspt[m]);
  for (int i = 1; i <= EMFMAT.mxtbek[m]; ++i) {
    const double en = node_energy(m, i), l = std::log(en);
    const double se = ededxt(l, m), sp = pdedxt(l, m), t = te[i];
    const double et = en - se * t / 2.0 + mass();
    const double b2 = beta2_at(et), bf = beff(m, et, -1);
    const double om = t * bf / b2;
    double xr = 0.0;
    // Node 1 has a zero step, so the test avoids the logarithm of zero and leaves its angle at 0.
    const double blc = om > 0.0 ? std::min(std::log(om), u.blcmax) : 0.0;
    if (blc > 1.0) {
      const double x = u.dblc / blc;
      // The cap keeps k + 1 within index 300 of the interpolation table.
      const int k = std::min(static_cast<int>(x), 299);
      const double d = x - k;
      const double b = blc * (d * u.bucint[k + 1] + (1.0 - d) * u.bucint[k]);
      xr = std::sqrt(b * t * g.xcce[m] * g.xcce[m] / ((et * b2) * (et * b2)));
    }
    write_fmt(11, "(6(3X,1P,G12.5))", {en, t, tp[i], se, sp, xr});
  }
}

}  // namespace

void fixtmx(double& estep1, int mmat, bool lprint) {
  if (mmat > MXXMDE) {
    write_fmt(11, "(A,I4,A)", {" MMAT=", mmat, " in FIXTMX is too large"});
    return;
  }
  EMFMAT.lfxtmx = true;
  // The fraction is returned to the caller as used: 0.8 becomes 0.5, zero or a negative value
  // becomes 0.2, and 0.1 stays.
  const double estep0 = estep1 > 0.5 ? 0.5 : estep1 <= 0.0 ? 0.2 : estep1;
  Eleinp& g = ELEINP;
  const int mx = EMFMAT.mxtbek[mmat];
  g.ekrat[mmat] = std::exp(1.0 / g.eke1[mmat]);
  slow_counts(mmat);
  // Space is requested only when the medium has none, so a repeated call refills the same tables.
  if (g.itxset[mmat] <= 0) g.itxset[mmat] = maletb(mx);
  if (g.itxspt[mmat] <= 0) g.itxspt[mmat] = maletb(mx);
  double* te = BLNKCM.double_ptr(g.itxset[mmat]);
  double* tp = BLNKCM.double_ptr(g.itxspt[mmat]);
  const double am = mass();
  const double e1 = node_energy(mmat, 1);
  const double ake = e1 + 0.01 * (EMFTHR.eepmin[mmat] - am);
  te[0] = tp[0] = 0.0;
  double ak0 = e1;
  double wait_e = 0.0, wait_p = 0.0;  // values computed for the current node
  double max_e = 0.0, max_p = 0.0;    // Moliere maxima carried to the next node
  double tmine = 0.0, tminp = 0.0;
  double ecutml = 0.0, ekthr = e1;
  bool lbethe_prev = false, any_bethe = false;
  for (int i = 1; i <= mx - 1; ++i) {
    const double en = node_energy(mmat, i + 1);
    double de;
    if (en > ake) {
      // Keeps the final energy clear of the grid's low end. With estep0 = 0.2, ake = 1 and ak0 =
      // 0.9 the floor is 0.95: en = 10 may lose 2, but en = 1.1 only 0.15 instead of 0.22.
      de = std::min(estep0 * en, en - std::max(0.9 * ake, (ake + ak0) / 2.0));
    } else {
      ak0 = en;
      de = std::min((en - e1) / 2.0, estep0 * en);
    }
    Paths pe = paths(mmat, false, i + 1, en, de, ake, lbethe_prev);
    Paths pp = paths(mmat, true, i + 1, en, de, ake, lbethe_prev);
    double sme = 0.0, smp = 0.0;
    bool lbethe = false;
    tmxmol(mmat, i + 1, en, std::log(en), sme, tmine, smp, tminp, de, g.ekrat[mmat], lbethe, false);
    const double free_e = pe.path, free_p = pp.path;
    if (lbethe) {
      pe.path = std::min(pe.path, sme);
      pp.path = std::min(pp.path, smp);
      if (!lbethe_prev && i >= 2) {
        // Mean total energy of the step at the first node where the theory holds; below that node
        // each pass moves the value up.
        ecutml = en + am - de / 2.0;
        ekthr = en;
        wait_e = max_e, wait_p = max_p;
      }
      any_bethe = true;
    } else {
      if (any_bethe) write_free(11, {" *** FIXTMX: FAILURE IN ECUTM CALCULATION"});
      ecutml = en + am - de / 2.0;
      ekthr = en;
      pe.path = std::min(pe.path, tmine);
      pp.path = std::min(pp.path, tminp);
      if (i >= 2) wait_e = max_e, wait_p = max_p;
    }
    if (EMFMAT.ltmin[mmat]) {
      auto raise = [&](double p, double tmn, double rng) {
        // Lengthens a step towards the minimum step, but not past the range path, 15 times itself
        // or a loss fraction near one half: with estep0 = 0.2 the factor is at most 2.5.
        return std::max(p, std::min({tmn, rng, 15.0 * p, p * 0.5 / estep0}));
      };
      pe.path = raise(pe.path, tmine, pe.range);
      pp.path = raise(pp.path, tminp, pp.range);
    }
    // Stores the value of node i, computed one pass earlier for en at i + 1. If that node was
    // below the threshold, its carried maximum has just replaced it.
    te[i] = wait_e;
    tp[i] = wait_p;
    if (i == 1) te[1] = tp[1] = 0.0;
    wait_e = pe.path;
    wait_p = pp.path;
    if (lbethe) {
      max_e = sme, max_p = smp;
    } else {
      // Lets the loss path grow at most twofold: estep0 = 0.2 gives 2, estep0 = 0.4 gives 1.25.
      const double f = std::min(0.5 / estep0, 2.0);
      max_e = std::min(pe.range, free_e * f);
      max_p = std::min(pp.range, free_p * f);
    }
    lbethe_prev = lbethe;
  }
  if (mx >= 3) {
    // The last node is extrapolated linearly from the two before it: 1.0 and 1.2 give 1.4.
    te[mx] = 2.0 * te[mx - 1] - te[mx - 2];
    tp[mx] = 2.0 * tp[mx - 1] - tp[mx - 2];
  }
  EMFTHR.ecutme[mmat] = std::max(EMFTHR.ecutme[mmat], ecutml);
  estep1 = estep0;
  if (lprint) print_table(mmat, ecutml, ekthr);
}

}  // namespace zqora
