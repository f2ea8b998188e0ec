// The flavour choice at a string break: the new quark (or the two quarks of
// a new diquark) weighed by a tunnelling integral bounded by the energy each
// flavour leaves, with isospin factors, popcorn mass suppression and a cap on
// charm, and the new chain end it leaves at the broken side.
#include <algorithm>
#include <cmath>

#include "chain/fragment.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kCharmCap = 0.005;  // charm weight at most this share of u + d + s

// Sign of the third isospin component of a code.
int isspnz(int k) { return (k == 1 || k == 7) ? 1 : (k == 2 || k == 8) ? -1 : 0; }
bool is_charm(int k) { return k == 4 || k == 10; }

// fu and fd gather the factors put on pu and pd, so that second_flavour can apply them again to
// integrals it works out afresh.
struct Weights {
  double pu = 0, pd = 0, ps = 0, pc = 0;
  double fu = 1, fd = 1;  // isospin and suppression factors of u and d
  double sum() const { return pu + pd + ps + pc; }
  void scale_u(double f) { pu *= f, fu *= f; }
  void scale_d(double f) { pd *= f, fd *= f; }
  void scale_light(int f, double x) { f == 1 ? scale_u(x) : scale_d(x); }
};

// base is the vertex kind folded into 1..5: 2 makes two new flavours, 3 uses up both codes of the
// end, 4 only the first and 5 only the second. q is added to the quark mass in the lower
// integration limit.
struct Setting {
  int kx1 = 0, kx2 = 0, base = 1, ivx = 1;
  bool meson = true, popcorn = false, diquark_pair = false;
  double beta = 0, beta_c = 0, q = 0;
};

// The charm threshold of the vertex.
double charm_threshold(const Setting& s, bool lokfth) {
  const Inpdat& d = INPDAT;
  const auto mass = [&](int k, double quark) { return lokfth ? quark : PART.am[k]; };
  const double amsdms = mass(127, d.sqmsrl), amspsi = mass(129, d.cqmsrl), ams166 = mass(166, d.sqmsrl),
               ams169 = mass(169, d.sqmsrl), ams170 = mass(170, d.cqmsrl);
  switch (s.base) {
    case 2: return is_charm(s.kx1) ? ams170 : amsdms;
    case 3: {
      const int n = int(is_charm(s.kx1)) + int(is_charm(s.kx2));
      return n == 0 ? ams166 : n == 1 ? ams169 : ams170;
    }
    case 4:
    case 5: return is_charm(s.kx1) || is_charm(s.kx2) ? amspsi : amsdms;
    default: return is_charm(s.kx1) ? amspsi : amsdms;
  }
}

bool ud_symmetric(const FlavourLimits& rx) {
  const Inpdat& d = INPDAT;
  return std::fabs(d.uqmsrl - d.dqmsrl) + std::fabs(rx[1] - rx[2]) < 2e-15 * d.uqmsrl;
}

// zqbeta returns 0 when the limit is not above q plus the quark mass, so a flavour the end cannot
// afford drops out: with q = 0.1 and a mass of 0.3, a limit of 0.35 gives weight 0.
void light_weights(const FlavourLimits& rx, const Setting& s, Weights& w, bool strange) {
  const Inpdat& d = INPDAT;
  w.pu = zqbeta(rx[1], s.q + d.uqmsrl, s.beta);
  w.pd = ud_symmetric(rx) ? w.pu : zqbeta(rx[2], s.q + d.dqmsrl, s.beta);
  if (strange) w.ps = zqbeta(rx[3], s.q + d.sqmsrl, s.beta);
}

// The bare weights of the first flavour, with the fall-back from charm to
// strangeness to u and d when the end cannot afford them.
Weights bare_weights(const FlavourLimits& rx, const Setting& s, bool lokfth) {
  const Inpdat& d = INPDAT;
  Weights w;
  int isu = d.isusrz;
  // The tests cascade, so one call can go from 4 through 3 to 2. When charm passes, the strange
  // threshold is not tested.
  if (isu == 4 && charm_threshold(s, lokfth) >= rx[4]) isu = 3;
  if (isu == 3 && (lokfth ? d.sqmsrl : PART.am[96]) >= rx[3]) isu = 2;
  if (isu == 4 || isu == 3) {
    light_weights(rx, s, w, true);
    // Charm has to follow the light weights because they set its cap: a light sum of 1 holds it to
    // 0.005.
    if (isu == 4) w.pc = std::min(zqbeta(rx[4], s.q + d.cqmsrl, s.beta_c), kCharmCap * (w.pu + w.pd + w.ps));
  } else if (isu == 2) {
    // Symmetric u and d take fixed halves, which gives a sum above zero whatever the limits are.
    if (ud_symmetric(rx)) w.pu = w.pd = 0.5;
    else light_weights(rx, s, w, false);
  } else {
    w.pu = 1.0;
  }
  return w;
}

// The two factors add up to 2, so equal u and d weights keep their sum; the flavour the end
// already has is the one reduced.
void meson_isospin(int i, Weights& w) {
  if (i == 1) w.scale_u(2.0 / 3.0), w.scale_d(4.0 / 3.0);
  else if (i == -1) w.scale_d(2.0 / 3.0), w.scale_u(4.0 / 3.0);
}

// Isospin sum of the codes of the end that go into the hadron, and the isospin mode.
struct Isospin {
  bool none = true, lidqpp = false, liflpp = false;
  int sum = 0;
};

Isospin isospin(const Setting& s) {
  // The units digit gives the mode. At a popcorn vertex the tens digit steps in: 1 switches the
  // factors off, 2 keeps the mode but sums both codes, 3 leaves the work to popcorn_isospin, and
  // any other digit means mode 1.
  const int iud = INPDAT.iudsrl;
  const int units = std::abs(iud) % 10, tens = std::abs(iud) / 10 % 10;
  Isospin r;
  int mode = units;
  if (s.popcorn) {
    if (tens == 1) mode = 0;
    else if (tens == 2) r.lidqpp = true;
    else if (tens == 3) r.liflpp = true;
    else mode = 1;
  }
  if (r.liflpp) return r;
  if (mode < 1 || (mode == 2 && (!s.meson || r.lidqpp))) return r;
  r.none = false;
  if (r.lidqpp) r.sum = isspnz(s.kx1) + isspnz(s.kx2);
  else if (s.base == 5) r.sum = isspnz(s.kx2);
  else if (s.base == 3) r.sum = isspnz(s.kx1) + isspnz(s.kx2);
  else r.sum = isspnz(s.kx1);
  return r;
}

void isospin_factors(const Setting& s, const Isospin& iso, double b8help, Weights& w, double& prcud1) {
  if (iso.none) return;
  if (!s.meson || iso.lidqpp) {
    if (s.diquark_pair) prcud1 = 0.25;
    // f makes the two factors add up to 2: b8help = 0.5 gives f = 1.6, so a sum of 2 scales d by
    // 0.8 and u by 1.2. Sums of -1, 0 and 1 leave the weights alone here.
    const double f = 4.0 / (4.0 - 3.0 * b8help);
    if (iso.sum == 2) w.scale_d(f / 2.0), w.scale_u(1.5 * (1.0 - b8help) * f);
    else if (iso.sum == -2) w.scale_u(f / 2.0), w.scale_d(1.5 * (1.0 - b8help) * f);
  } else {
    meson_isospin(iso.sum, w);
  }
}

void popcorn_suppression(const Setting& s, const FlavourChoice& a, Weights& w) {
  if (!s.popcorn || !(a.lpopqx || a.etapop > kTiny)) return;
  const Inpdat& d = INPDAT;
  const int k = flavour_of(s.base == 5 ? s.kx2 : s.kx1);
  if (k < 1) return;
  const double mu = PART.am[d.imps(k, 1)], md = PART.am[d.imps(k, 2)], m = std::min(mu, md);
  if (a.lpopqx) {
    // The flavour of the lighter meson keeps its weight and the others lose by their mass excess:
    // etapop = 2 and an excess of 0.35 give exp(-0.7), about 0.5.
    if (mu < md) w.scale_d(std::exp(-a.etapop * (md - mu)));
    else w.scale_u(std::exp(-a.etapop * (mu - md)));
    if (w.ps > kTiny) w.ps *= std::exp(-a.etapop * (PART.am[d.imps(k, 3)] - m));
  }
  if (w.pc > kTiny) w.pc *= std::exp(-a.etapop * (PART.am[d.imps(k, 4)] - m));
}

void popcorn_isospin(const Setting& s, int isk12j, double prbud1, Weights& w, double& prcud1) {
  const int a = flavour_of(s.kx1), b = flavour_of(s.kx2);
  const double prbud0 = 1.0 - prbud1;
  if (a == b && a >= 1 && a <= 2) {
    // For prbud1 = 0.5, h is 0.25: the flavour of the end is scaled by 0.5, the other by 1.5, and
    // a mixed pair later gets spin class 2 with probability 1/3.
    const double h = prbud1 / 2.0;
    prcud1 = h / (prbud0 + h);
    w.scale_light(a, 2.0 * h);
    w.scale_light(3 - a, 2.0 * (prbud0 + h));
  } else if (a >= 1 && a <= 2 && b >= 1 && b <= 2) {
    if (isk12j == 0) {
      prcud1 = 1.0;
      return;
    }
    const double h = prbud1 / 2.0, u0 = prbud0 / (prbud0 + h), u1 = h / (prbud0 + h);
    w.scale_light(a, 2.0 * u0);
    w.scale_light(3 - a, 2.0 * u1);
    prcud1 = 0.0;
  } else if (s.base == 4 && a <= 2 && b > 2) {
    meson_isospin(isspnz(s.kx1), w);
  } else if (s.base == 5 && b <= 2 && a > 2) {
    meson_isospin(isspnz(s.kx2), w);
  }
}

// Takes shares of the total and walks their running sum; charm is the remainder and so is not
// passed. With pu = pd = 0.4, z = 0.7 selects 2.
int select(double z, double pu, double pd, double ps) {
  if (z <= pu) return 1;
  if (z <= pu + pd) return 2;
  if (z <= pu + pd + ps) return 3;
  return 4;
}

// The second flavour of a diquark pair whose first flavour is kf1.
int second_flavour(const FlavourChoice& a, const Setting& s, const Weights& w, double t, int kf1, double z2) {
  const Inpdat& d = INPDAT;
  const DiquarkLimits& dx = *a.dxfla;
  // A first charm quark bars a second one, so a pair holds at most one.
  double pu = w.pu / t, pd = w.pd / t, ps = w.ps / t, pc = kf1 == 4 ? 0.0 : w.pc / t;
  // With less than 0.05 of room above the threshold for u, d and s alike, the shares of the first
  // flavour are used again instead of new integrals.
  const bool crowded = dx(1, kf1) - d.uqmsrl - s.q < 0.05 && dx(2, kf1) - d.dqmsrl - s.q < 0.05 &&
                       dx(3, kf1) - d.sqmsrl - s.q < 0.05;
  if (!crowded) {
    const double u = zqbeta(dx(1, kf1), s.q + d.uqmsrl, s.beta) * w.fu / t;
    const double dd = zqbeta(dx(2, kf1), s.q + d.dqmsrl, s.beta) * w.fd / t;
    const double ss = zqbeta(dx(3, kf1), s.q + d.sqmsrl, s.beta);
    const double cc = kf1 < 4 ? std::min(zqbeta(dx(4, kf1), s.q + d.cqmsrl, s.beta_c), kCharmCap * (u + dd + ss)) : 0.0;
    // With no room for any second flavour the weights of the first stay.
    if (u + dd + ss + cc > 0.0) pu = u, pd = dd, ps = ss, pc = cc;
  }
  const double sum = pu + pd + ps + pc;
  if (!(sum > 0.0)) return 1;
  return select(z2, pu / sum, pd / sum, ps / sum);
}

int spin_class_single(int k) { return flavour_of(k) <= 2 && k != 0 ? 1 : 0; }

// Only an unequal u, d pair uses up a random number. Equal light codes give 2, one light code
// gives 1 and none gives 0.
int spin_class_pair(int k1, int k2, double prcud1) {
  const int a = flavour_of(k1), b = flavour_of(k2);
  const bool la = a <= 2, lb = b <= 2;
  if (la && lb) {
    if (a == b) return 2;
    return zqrndm() < prcud1 ? 2 : 0;
  }
  return la != lb ? 1 : 0;
}

// The new end of side ll at rank it.
void write_end(const FlavourChoice& a, const Setting& s, int kf1, int kf2, double prcud1, ValenceFlags& lvlqll,
               int& noqvtx) {
  // Row it is built from row it - 1, whose codes and flags must already be set. Codes that go into
  // the hadron clear their lvlqll entry, and noqvtx counts those among them with a set loq flag; a
  // code that stays carries its flag over.
  Sorlcm& r = SORLCM;
  const int it = a.it, ll = a.ll, j = it - 1;
  const bool left = ll == 1;
  const int v1 = r.loq1(j, ll) ? 1 : 0, v2 = r.loq2(j, ll) ? 1 : 0;
  int k1 = 0, k2 = 0;
  bool q1 = false, q2 = false;
  switch (s.base) {
    case 2:
      k1 = left ? kf1 : kf1 + 6, k2 = left ? kf2 : kf2 + 6;
      lvlqll(1, ll) = lvlqll(2, ll) = false, noqvtx = v1;
      break;
    case 3:
      k1 = left ? kf1 + 6 : kf1;
      lvlqll(1, ll) = lvlqll(2, ll) = false, noqvtx = v1 + v2;
      break;
    case 4:
      k1 = left ? kf1 : kf1 + 6, k2 = s.kx2, q2 = r.loq2(j, ll);
      lvlqll(1, ll) = false, noqvtx = v1;
      break;
    case 5:
      k1 = s.kx1, q1 = r.loq1(j, ll), k2 = left ? kf2 : kf2 + 6;
      lvlqll(2, ll) = false, noqvtx = v2;
      break;
    default:
      k1 = left ? kf1 + 6 : kf1;
      lvlqll(1, ll) = lvlqll(2, ll) = false, noqvtx = v1;
  }
  r.kfr1(it, ll) = k1, r.kfr2(it, ll) = k2;
  r.loq1(it, ll) = q1, r.loq2(it, ll) = q2;
  r.isk12(it, ll) = k2 == 0 ? spin_class_single(k1) : spin_class_pair(k1, k2, prcud1);
}

}  // namespace

void fflavr(const FlavourChoice& a, ValenceFlags& lvlqll, int& noqvtx) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const int j = a.it - 1;
  Setting s;
  s.kx1 = r.kfr1(j, a.ll), s.kx2 = r.kfr2(j, a.ll);
  // The vertex kind at rank it has to be stored before the call, while the end codes come from the
  // rank before. Kinds 6 to 10 behave as 1 to 5, so 7 is treated as 2.
  s.ivx = r.iv(a.it, a.ll);
  s.base = s.ivx > 5 ? s.ivx - 5 : s.ivx;
  s.meson = s.base == 1 || s.base == 4 || s.base == 5;
  s.popcorn = s.base == 4 || s.base == 5;
  s.diquark_pair = s.base == 2;
  if (s.meson) {
    s.beta = d.betmvx, s.beta_c = d.betmch;
  } else {
    s.beta = d.betbvx, s.beta_c = d.betbch, s.q = d.diqsrl;
    // The offset is split between the two new quarks: diqsrl = 0.2 becomes 0.1 for a pair, and
    // 0.05 if lokfth is set too.
    if (s.diquark_pair) s.q /= 2.0;
    if (a.lokfth) s.q /= 2.0;
  }
  const Isospin iso = isospin(s);
  // The draws come in a fixed order: z1, then z2 for a pair, then the spin draw in write_end.
  // Moving one changes the results for a given random sequence.
  const double z1 = zqrndm();
  Weights w = bare_weights(*a.rxfla, s, a.lokfth);
  double prcud1 = a.prbud1;
  if (!iso.liflpp) isospin_factors(s, iso, a.b8help, w, prcud1);
  popcorn_suppression(s, a, w);
  if (iso.liflpp) popcorn_isospin(s, r.isk12(j, a.ll), a.prbud1, w, prcud1);
  const double t = w.sum();
  // Nothing affordable at all: the lightest flavour.
  const int kf1 = t > 0.0 ? select(z1, w.pu / t, w.pd / t, w.ps / t) : 1;
  // Base 5 writes kf2 as its new second code, so a single new flavour has to be held in both
  // variables.
  int kf2 = kf1;
  if (s.diquark_pair) {
    const double z2 = zqrndm();
    kf2 = t > 0.0 ? second_flavour(a, s, w, t, kf1, z2) : 1;
  }
  write_end(a, s, kf1, kf2, prcud1, lvlqll, noqvtx);
}

}  // namespace zqora
