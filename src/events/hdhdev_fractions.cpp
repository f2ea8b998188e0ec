// The two-chain event, second stage: how the light-cone momentum of each
// side is shared between the two chains, the chain masses, the chains too
// light to fragment replaced by a single hadron with the fractions made
// consistent with its mass, the antibaryon-baryon chains with their
// annihilating pair, and the chain four-momenta in the centre-of-mass
// frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chainkin.h"
#include "events/hdhdev_state.h"
#include "events/hnmodels.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora::twochain {

namespace {

constexpr int kMaxAttempts = 10000;
// Draws of the exact antibaryon region before the attempt is given up.
constexpr int kMaxRegionDraws = 1000;

// Lower limit halved, upper one moved half-way to 1.
void widen(double& lower, double& upper) {
  lower *= 0.5;
  upper = 1.0 - 0.5 * (1.0 - upper);
}
void relax(double& lower, double& upper) {
  if (lower >= 0.8 * upper) widen(lower, upper);
}

// The fraction limits by imnxfr.
void fraction_limits(State& s) {
  const int imnxfr = CHNCMM.imnxfr;
  s.xaproj = s.xbproj = s.xatarg = s.xbtarg = 0.0;
  if (imnxfr <= 0) {
    s.xmnpro = s.xmntar = 0.0;
    s.xmxpro = s.xmxtar = 1.0;
    return;
  }
  const double x1 = s.am1mna / s.umo, x2 = s.am2mna / s.umo;
  if (s.ixfchn[1][1] == 1) s.xmnpro = x1, s.xmxpro = 1.0 - x2;
  else s.xmnpro = x2, s.xmxpro = 1.0 - x1;
  if (s.ixfchn[2][1] == 1) s.xmntar = x1, s.xmxtar = 1.0 - x2;
  else s.xmntar = x2, s.xmxtar = 1.0 - x1;
  relax(s.xmnpro, s.xmxpro);
  relax(s.xmntar, s.xmxtar);
  if (imnxfr == 1) return;
  s.xaproj = s.xmnpro, s.xbproj = s.xmxpro, s.xatarg = s.xmntar, s.xbtarg = s.xmxtar;
  s.xmnpro = s.xmntar = 0.0;
  s.xmxpro = s.xmxtar = 1.0;
}

// The centre-of-mass kinematics of the two sides.
void cms_kinematics(State& s) {
  s.eprcms = (s.umo * s.umo + s.amprsq - s.amtasq) / (2.0 * s.umo);
  const double p = s.amprsq > 0.0 ? std::sqrt(std::max((s.eprcms - s.amproj) * (s.eprcms + s.amproj), 0.0))
                                  : std::sqrt(s.eprcms * s.eprcms - s.amprsq);
  if (s.lxreal) s.etrcms = s.umo - s.eprcms, s.ppcms = p;
  s.pp0cms = p;
  if (s.llabfr) return;
  s.eproj = s.eprcms, s.pproj = s.pp0cms;
  s.etarg = s.umo - s.eprcms, s.ptarg = -s.pp0cms;
}

// Baryon content and quark count of each chain from its end slots.
void chain_contents(State& s) {
  for (int k = 1; k <= 2; ++k) {
    s.ibchn[k] = s.iqchn[k] = 0;
    for (int j = 1; j <= 4; ++j) {
      s.ibchn[k] += QQUARK.iqbchr[s.iqbj[k][j]];
      s.iqchn[k] += s.iqbj[k][j] != 0 ? 1 : 0;
    }
  }
}

double map_into(double x, double a, double b) { return CHNCMM.imnxfr >= 2 ? a + x * (b - a) : x; }

// The fraction of a meson side whose end q1 takes it (q2 the other end).
double meson_fraction(int q1, int q2, double lo, double hi, double xmn) {
  const Chncmm& c = CHNCMM;
  const bool s1 = std::abs(q1) == 3, s2 = std::abs(q2) == 3;
  if (s1 && s2) return betrst(c.gamstr, c.unostr, lo, hi, xmn);
  if (s1 || s2) {
    const double x = betrst(c.gamstr, c.unomes, lo, hi, xmn);
    return s2 ? 1.0 - x : x;
  }
  const double x = betrst(c.gammes, c.unomes, lo, hi, xmn);
  return zqrndm() < 0.5 ? 1.0 - x : x;
}

// Given quarks rescaled to agree with the sampled fraction x of the first.
void rescale_quarks(double (&eq)[4], double (&pq)[4], double x, double x0) {
  eq[1] *= x / x0, pq[1] *= x / x0;
  const double f = (1.0 - x) / (1.0 - x0);
  for (int k = 2; k <= 3; ++k) eq[k] *= f, pq[k] *= f;
}

// The fraction of given quarks: the first quark's own.
double own_fraction(double xfp, double xfe) { return xfp > 0.5 * xfe ? 0.5 * (xfp + xfe) : xfe; }

// The projectile fraction xp.
double projectile_fraction(State& s) {
  if (s.lxproj && s.ixpxt <= 5) return own_fraction(s.pqp[1] / s.ppcms, s.eqp[1] / s.eprcms);
  const Chncmm& c = CHNCMM;
  double x = 0;
  if (s.ibproj == 0) x = meson_fraction(s.iff, s.ibf, s.xmnpro, s.xmxpro, s.xmtrmn);
  else x = betrst(c.gambar, c.unobar, s.xmnpro, s.xmxpro, s.xmtrmn);
  x = map_into(x, s.xaproj, s.xbproj);
  if (s.lxproj) rescale_quarks(s.eqp, s.pqp, x, 0.5 * (s.pqp[1] / s.ppcms + s.eqp[1] / s.eprcms));
  return x;
}

// The target fraction xt.
double target_fraction(State& s) {
  if (s.lxtarg && s.ixpxt <= 5) return own_fraction(-s.pqt[1] / s.ppcms, s.eqt[1] / s.etrcms);
  const Chncmm& c = CHNCMM;
  double x = 0;
  if (s.ibtarg == 0) x = meson_fraction(s.ibb, s.ifb, s.xmntar, s.xmxtar, s.xmtrmn);
  else x = betrst(c.gambar, c.unobar, s.xmntar, s.xmxtar, s.xmtrmn);
  x = map_into(x, s.xatarg, s.xbtarg);
  if (s.lxtarg) rescale_quarks(s.eqt, s.pqt, x, 0.5 * (s.eqt[1] / s.etrcms - s.pqt[1] / s.ppcms));
  return x;
}

void set_fractions(State& s, double xp, double xt) {
  s.xptfra[1][1] = xp, s.xptfra[2][1] = 1.0 - xp;
  s.xptfra[1][2] = xt, s.xptfra[2][2] = 1.0 - xt;
}

void share(State& s, int first, int other, int option) {
  const Chncmm& c = CHNCMM;
  xchkin(s.xpof(first), s.xtof(first), s.xpof(other), s.xtof(other), s.xchnsq[first], s.xchnsq[other], option,
         c.lxflip, c.lmnxch, c.lmcons, c.lpcons);
}

// Massive sides: the chain masses from the massive momenta, the
// fractions recomputed for them. False when a chain is not timelike.
bool massive_chains(State& s) {
  for (int k = 1; k <= 2; ++k) {
    const double e = s.xpof(k) * s.eprcms + s.xtof(k) * s.etrcms;
    const double p = (s.xpof(k) - s.xtof(k)) * s.ppcms;
    if (e <= std::fabs(p)) return false;
    s.amchn[k] = std::sqrt((e - p) * (e + p));
    s.xchnsq[k] = s.amchn[k] / s.umo;
  }
  share(s, 1, 2, 2);
  return true;
}

// The spin of the lowest candidates.
void choose_spins(State& s) {
  const bool l2 = CHNCMM.l2ndmp;
  double r = zqrndm();
  for (int k = 1; k <= 2; ++k) {
    const double p = std::abs(s.ibchn[k]) == 3 ? INPDAT.b8sorl : INPDAT.assorl;
    if (p > r) {
      s.ichmnb[k] = s.ichmna[k];
      if (!l2) s.ichmnc[k] = s.ichmna[k];
      r /= p;
    } else {
      s.ichmna[k] = s.ichmnb[k];
      if (l2) s.ichmnc[k] = s.ichmnb[k];
      r = (1.0 - r) / (1.0 - p);
    }
  }
}

// Candidate masses in ascending order.
void candidate_masses(State& s, int k) {
  s.amlowa[k] = ampart(s.ichmna[k], 3);
  s.amlowb[k] = s.ichmnb[k] != s.ichmna[k] ? ampart(s.ichmnb[k], 3) : s.amlowa[k];
  s.amlowc[k] = s.ichmnc[k] != s.ichmnb[k] ? ampart(s.ichmnc[k], 3) : s.amlowb[k];
  mordin(s.amlowa[k], s.amlowb[k], s.amlowc[k], s.ichmna[k], s.ichmnb[k], s.ichmnc[k]);
}

void massless_mass(State& s, int k) {
  s.xchnsq[k] = std::sqrt(s.xpof(k) * s.xtof(k));
  s.amchn[k] = s.xchnsq[k] * s.umo;
}

// A light chain whose lowest candidate is a nucleon (or a pion)
// collapses to it at the chosen level.
void collapse(State& s, int k, int level) {
  const int a = s.ichmna[k];
  const bool nucleon = a == 1 || a == 2 || a == 8 || a == 9;
  const bool pion = a == 13 || a == 14 || a == 23 || a == 26;
  if (!((level >= 3 && nucleon) || (level >= 1 && pion))) return;
  s.ichmnb[k] = s.ichmnc[k] = a;
  s.amlowb[k] = s.amlowc[k] = s.amlowa[k];
}

void fixed_thresholds(State& s, int k, double m) {
  s.amlowa[k] = s.amlowb[k] = s.amlowc[k] = s.amclow[k] = m;
}

// One chain examined at its mass; false when the attempt fails.
bool examine(State& s, int k, int other, bool first) {
  s.amchn[k] = s.umo * s.xchnsq[k];
  const double m = s.amchn[k];
  if (m < s.amlowa[k]) return false;
  if (m <= s.amlowb[k]) {
    s.amchn[k] = s.amlowa[k], s.nnchn[k] = -1, s.ichain[k] = s.ichmna[k];
  } else if (m <= s.amlowc[k]) {
    s.nnchn[k] = 1, s.ichain[k] = s.ichmnb[k];
  } else if (m <= s.amclow[k] && s.ichmnc[k] != 0) {
    s.nnchn[k] = s.ichmnc[k] != s.ichmnb[k] ? 10 : 1, s.ichain[k] = s.ichmnc[k];
  } else {
    s.amhdc1[k] = s.amlowa[k], s.amhdc2[k] = s.amlowb[k], s.amhdc3[k] = s.amlowc[k];
    return true;
  }
  s.xchnsq[k] = s.amchn[k] / s.umo;
  if (CHNCMM.lsuxkn && first) {
    share(s, k, other, 1);
    s.amchn[other] = s.umo * s.xchnsq[other];
  }
  return true;
}

// Both chains in a random order, then the readjustments.
bool examine_both(State& s) {
  const int a = zqrndm() < 0.5 ? 1 : 2, b = 3 - a;
  if (!examine(s, a, b, true) || !examine(s, b, a, false)) return false;
  const bool ha = s.nnchn[a] != 0, hb = s.nnchn[b] != 0;
  if (ha && hb) {
    share(s, a, b, 2);
  } else if (ha && !CHNCMM.lsuxkn) {
    share(s, a, b, 1);
    s.amchn[b] = s.umo * s.xchnsq[b];
  } else if (hb && !ha) {
    share(s, b, a, 1);
    s.amchn[a] = s.umo * s.xchnsq[a];
  }
  return true;
}

// The chains of a projectile that is not an antibaryon.
bool ordinary_chains(State& s) {
  for (int k = 1; k <= 2; ++k) {
    candidate_masses(s, k);
    massless_mass(s, k);
  }
  collapse(s, 1, s.nlwmj1);
  collapse(s, 2, s.nlwmj2);
  for (int k = 1; k <= 2; ++k)
    s.amclow[k] = s.amlowc[k] + std::max(s.gapamp * PART.ga[s.ichmnc[k]], s.gaextr);
  return examine_both(s);
}

// Fractions drawn exactly inside the region where the pair-pair chain
// passes amff0 and the other chain its lowest candidate.
bool draw_in_region(State& s) {
  const double s1 = (s.amff0 / s.umo) * (s.amff0 / s.umo);
  const double s2 = (s.amlowa[2] / s.umo) * (s.amlowa[2] / s.umo);
  const double h = 0.5 * (s1 + 1.0 - s2), d = std::sqrt(std::max(1.0 - s1 / (h * h), 0.0));
  double lower = std::max(s1, h * (1.0 - d));
  const double upper = std::min(1.0, h * (1.0 + d));
  for (int n = 0; n < kMaxRegionDraws; ++n) {
    const double xxp = lower + zqrndm() * (upper - lower), xp = 1.0 - xxp;
    const double a = s1 / xxp, b = 1.0 - s2 / xp;
    if (a > b) {
      lower = xxp;
      continue;
    }
    const double xxt = a + zqrndm() * (b - a);
    set_fractions(s, xp, 1.0 - xxt);
    massless_mass(s, 1);
    massless_mass(s, 2);
    return true;
  }
  return false;
}

// No annihilation partner below amlowa(2) + amff0: move the single
// antiquark (or the target's single quark) into the pair that has its partner.
Next rearrange(State& s, int& nhad) {
  if (!s.lmnmss) {
    s.lmnmss = true;
    return Next::candidates;
  }
  const double r = zqrndm();
  const bool target_first = static_cast<int>(r + 1.0) == 2;
  const auto projectile_side = [&] {
    if (-s.ibf != s.ifb1 && -s.ibf != s.ifb2) return false;
    std::swap(s.ibf, r < 0.5 ? s.iff1 : s.iff2);
    return true;
  };
  const auto target_side = [&] {
    if (s.ibb != -s.iff1 && s.ibb != -s.iff2) return false;
    std::swap(s.ibb, r < 0.5 ? s.ifb1 : s.ifb2);
    return true;
  };
  const bool moved = target_first ? (target_side() || projectile_side()) : (projectile_side() || target_side());
  if (moved) return Next::candidates;
  const std::initializer_list<FItem> line = {" *** Hdhdev, impossible interaction, kp,kt, Umo", s.lxproj, s.lxtarg,
                                             s.kproj, s.ktarg, s.umo};
  write_free(15, line);
  write_free(11, line);
  CMBLNC.lresmp = true;
  (void)nhad;
  return Next::give_back;
}

// An antibaryon projectile on a baryon: chain 1 the pair-pair
// chain (or, after the annihilation of a pair, a meson chain), chain 2 the
// antiquark-quark chain.
Next antibaryon_chains(State& s, int& nhad) {
  candidate_masses(s, 2);
  s.amclow[2] = s.amlowc[2] + std::max(s.gapamp * PART.ga[s.ichmnc[2]], 0.3);
  massless_mass(s, 2);
  const Part& p = PART;
  const double floor = s.amff0 - s.extrae;
  if (s.lannih) {
    candidate_masses(s, 1);
    const double amfps2 = ampart(s.ifps2, 3);
    const double amclow1 = std::max(s.amfv + std::max(s.gapamp * p.ga[s.ifv], 0.3),
                                    amfps2 + s.amfv + std::max(s.gapamp * (p.ga[s.ifps2] + p.ga[s.ifv]), 0.1));
    massless_mass(s, 1);
    const bool annihilates = s.amchn[1] <= s.amff0;
    for (int j = 1; j <= 4; ++j) s.iqbj[1][j] = 0, s.lqbj[1][j] = false;
    if (annihilates) {
      s.iqbj[1][1] = s.iaiff, s.lqbj[1][1] = s.liaiff;
      s.iqbj[1][3] = s.ifbalt, s.lqbj[1][3] = s.lvlifb;
      s.amclow[1] = amclow1;
    } else {
      s.iqbj[1][1] = s.iff1, s.iqbj[1][2] = s.iff2, s.iqbj[1][3] = s.ifb1, s.iqbj[1][4] = s.ifb2;
      for (int j = 1; j <= 4; ++j) s.lqbj[1][j] = j <= 2 ? s.lvlprj : s.lvltrg;
      fixed_thresholds(s, 1, floor);
    }
    chain_contents(s);
    return examine_both(s) ? Next::go_on : Next::attempt;
  }
  if (s.umo <= s.amlowa[2] + s.amff0) return rearrange(s, nhad);
  massless_mass(s, 1);
  const bool inside = s.amchn[1] > s.amff0 && s.xptfra[1][2] * s.xptfra[1][1] * s.umo * s.umo >
                                                   s.amlowa[2] * s.amlowa[2];
  if (!inside) {
    if (++s.ixpxt <= 4) return Next::attempt;
    if (!draw_in_region(s)) return Next::attempt;
  }
  fixed_thresholds(s, 1, floor);
  return examine_both(s) ? Next::go_on : Next::attempt;
}

// The chain four-momenta in the massless picture.
void chain_momenta(State& s) {
  const double pcms00 = 0.5 * s.umo;
  for (int k = 1; k <= 2; ++k) {
    s.pch[k] = pcms00 * (s.xpof(k) - s.xtof(k));
    s.ech[k] = pcms00 * (s.xpof(k) + s.xtof(k));
    s.gamch[k] = s.ech[k] / s.amchn[k];
    s.etch[k] = s.pch[k] / s.amchn[k];
  }
}

bool finite_chains(const State& s) {
  for (int k = 1; k <= 2; ++k)
    if (!std::isfinite(s.amchn[k]) || !(s.amchn[k] > 0.0) || !std::isfinite(s.xptfra[1][k])) return false;
  return true;
}

}  // namespace

void prepare_fractions(State& s) {
  fraction_limits(s);
  cms_kinematics(s);
  chain_contents(s);
  for (int k = 1; k <= 2; ++k) s.savea[k] = s.ichmna[k], s.saveb[k] = s.ichmnb[k], s.savec[k] = s.ichmnc[k];
}

Next sample_chains(State& s, int& nhad) {
  ++s.ixpxt;
  CMSRES.nres = s.nres0;
  for (int k = 1; k <= 2; ++k) {
    s.nnchn[k] = s.ichain[k] = 0;
    s.ichmna[k] = s.savea[k], s.ichmnb[k] = s.saveb[k], s.ichmnc[k] = s.savec[k];
  }
  if (s.ixpxt > kMaxAttempts) {
    give_back(s, nhad, " *** Hdhdev: no chance to get X fractions: resampling! ****");
    return Next::give_back;
  }
  if (s.ixpxt % 40 == 0) {
    s.lmnmss = true;
    return Next::candidates;
  }
  if (s.ixpxt % 20 == 0) {
    widen(s.xmnpro, s.xmxpro);
    widen(s.xmntar, s.xmxtar);
    widen(s.xaproj, s.xbproj);
    widen(s.xatarg, s.xbtarg);
  }
  const double xp = projectile_fraction(s);
  const double xt = target_fraction(s);
  set_fractions(s, xp, xt);
  if (s.lxreal && !massive_chains(s)) return Next::attempt;
  if (CHNCMM.lchspn) choose_spins(s);
  Next next = Next::go_on;
  if (s.ibproj < 0) next = antibaryon_chains(s, nhad);
  else if (!ordinary_chains(s)) next = Next::attempt;
  if (next != Next::go_on) return next;
  if (!finite_chains(s)) return Next::attempt;
  chain_momenta(s);
  return Next::go_on;
}

}  // namespace zqora::twochain
