// The shell-level scheme of the current nucleus: the levels of each nucleon
// kind built from the stored level tables, the per-event bookkeeping, the
// choice of a struck nucleon's level and momentum, and the booking of the
// holes of an accepted collision.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/tmplev.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kNotInReach = -1e30;  // no nucleon of the level can be taken
constexpr double kExhausted = -200;    // the window holds no free nucleon
constexpr int kMaxListed = 31;         // nucleons of one collision the hole booking keeps
constexpr int kMaxRedraws = 10000;     // uniform redraws and absorption refusals
constexpr int kMaxNormals = 1000;      // normals of one level-energy smearing
constexpr double kSpreadWidth = 0.0986635265;  // GeV/c, divided by funrnf

// Excitation sums of the current collision and, per table set, the
// momentum of the last nucleon accepted.
struct Working {
  Array<double, 1, 2> defpai{}, defshe{};
  Array<double, 1, 2> pfnold{};
};
Working W;

bool paired(int k, int ipt) { return !NUCLEV.lunprl(k, ipt); }

// The top level holds a single nucleon of the pair.
bool single_top(int j, int k, int ipt) {
  const Nuclev& l = NUCLEV;
  return paired(k, ipt) && j == l.navnuc(k, ipt) && l.nlsnuc(k, ipt) == 1;
}

// The weight an earlier nucleon of kind k in level j has taken.
double taken_weight(int j, int k, int ipt) {
  const double w = NUCLEV.cumrad(j, k, ipt) - NUCLEV.cumrad(j - 1, k, ipt);
  return !paired(k, ipt) || single_top(j, k, ipt) ? w : 0.5 * w;
}

// Earlier nucleons of the collision of kind k whose level lies in lo..hi.
int earlier_in(int k, int lo, int hi, int ipt) {
  const Nuclev& l = NUCLEV;
  int n = 0;
  for (int m = 1; m <= l.nprnuc[ipt]; ++m)
    if (l.iprnuc(m, ipt) == k && l.jprnuc(m, ipt) >= lo && l.jprnuc(m, ipt) <= hi) ++n;
  return n;
}

// The weight taken by earlier nucleons in lo..hi. This and the other small
// pieces of the level choice marked inline run for every collision
// candidate.
[[gnu::always_inline]] inline double earlier_weight(int k, int lo, int hi, int ipt) {
  const Nuclev& l = NUCLEV;
  double u = 0;
  for (int m = 1; m <= l.nprnuc[ipt]; ++m) {
    const int j = l.jprnuc(m, ipt);
    if (l.iprnuc(m, ipt) == k && j >= lo && j <= hi) u += taken_weight(j, k, ipt);
  }
  return u;
}

// --- nclvst -----------------------------------------------------------------

// The levels of kind k from the stored tables behind offset.
void build_kind(int k, int ipt, long offset) {
  Nuclev& l = NUCLEV;
  const Ncsfta& s = NCSFTA;
  Blnkcm& w = BLNKCM;
  const int n = l.ntanuc(k, ipt), nav = l.navnuc(k, ipt);
  const double occupation = paired(k, ipt) ? 2 : 1;
  l.hlanuc(k, ipt) = 0;
  l.nconuc(k, ipt) = l.nsknuc(k, ipt) = l.nhanuc(k, ipt) = 0;
  for (int j = 1; j <= nav; ++j) {
    l.ennclv(j, k, ipt) = w.gmstor(s.isflvt[ipt] + offset + j);
    l.ranclv(j, k, ipt) = w.gmstor(s.isfrlt[ipt] + offset + j);
    l.rexclv(j, k, ipt) = w.gmstor(s.isfret[ipt] + offset + j);
    l.eexclv(j, k, ipt) = w.gmstor(s.isfeet[ipt] + offset + j);
    l.jusnuc(j, k, ipt) = 0;
    const double weight = j < nav ? occupation : l.nlsnuc(k, ipt);
    const double r = l.ranclv(j, k, ipt);
    l.cumrad(j, k, ipt) = l.cumrad(j - 1, k, ipt) + weight / (r * r * r);
    l.hlanuc(k, ipt) += weight * l.ennclv(j, k, ipt);
    if (r <= NUCGEO.radiu0[ipt])
      l.nconuc(k, ipt) = j;
    else if (r <= NUCGEO.radiu1[ipt])
      l.nsknuc(k, ipt) = j;
    else
      l.nhanuc(k, ipt) = j;
  }
  if (n > 0) l.hlanuc(k, ipt) /= n;
  int m = 1;
  while (m < 8 && n > l.magnum[m]) ++m;
  l.magnuc(k, ipt) = m;
}

// --- pfnclv -------------------------------------------------------------------

// The levels of sub-shell s of kind i: first(s) .. last(s), last capped at
// jmax.
int first_level(int s, int i, int ipt) {
  if (s == 1) return 1;
  const int c = NUCLEV.mgssnc(s - 1, i, ipt);
  return paired(i, ipt) ? c / 2 + 1 : c + 1;
}
int last_level(int s, int i, int ipt, int jmax) {
  const int c = NUCLEV.mgssnc(s, i, ipt);
  return std::min(paired(i, ipt) ? c / 2 : c, jmax);
}

// The first of the levels lo..hi whose radius exceeds r (hi when none).
int first_beyond(int lo, int hi, double r, int i, int ipt) {
  for (int j = lo; j <= hi; ++j)
    if (NUCLEV.ranclv(j, i, ipt) > r) return j;
  return hi;
}

// The first level of the window of a nucleon at inner radius r.
// A sub-shell that starts past the top level ends the search at the top.
int window_start(double r, int i, int ipt, int jmax) {
  const Nuclev& l = NUCLEV;
  if (r < l.ranclv(1, i, ipt)) return 1;
  const bool by_subshell = l.leqsbl[ipt];
  if (!by_subshell) {
    const int last = last_level(1, i, ipt, jmax);
    if (l.ranclv(last, i, ipt) > r) return first_beyond(std::min(2, last), last, r, i, ipt);
  }
  int jmin = 1;
  for (int s = 2; s <= l.nsbshl(i, ipt); ++s) {
    jmin = first_level(s, i, ipt);
    if (jmin >= jmax) return jmax;
    if (l.ranclv(jmin, i, ipt) > r) return jmin;
    if (!by_subshell) {
      const int last = last_level(s, i, ipt, jmax);
      if (l.ranclv(last, i, ipt) > r) return first_beyond(jmin + 1, last, r, i, ipt);
    }
  }
  return jmin;
}

// The nucleons the window still offers to this collision.
double availability(int i, int ipt, int jmin, int jmax) {
  double prochk = jmax - jmin + 1;
  if (single_top(jmax, i, ipt)) prochk -= 0.5;
  prochk -= earlier_in(i, jmin, jmax, ipt) * (paired(i, ipt) ? 0.5 : 1.0);
  return prochk;
}

// Weighted choice: bisection on the level weights less those the
// earlier nucleons of the collision took.
int weighted_level(int i, int ipt, int jmin, int jmax) {
  const Nuclev& l = NUCLEV;
  double cmin = l.cumrad(jmin - 1, i, ipt);
  const double u_taken = earlier_weight(i, jmin, jmax, ipt);
  double x = zqrndm() * (l.cumrad(jmax, i, ipt) - cmin - u_taken);
  int lo = jmin, hi = jmax;
  while (lo != hi) {
    const int mid = std::max(lo, (lo + hi) / 2);
    const double c = l.cumrad(mid, i, ipt);
    double d = c - cmin;
    if (u_taken > kTiny) d -= earlier_weight(i, lo, mid, ipt);
    if (d > x) {
      hi = mid;
    } else {
      x -= d;
      cmin = c;
      lo = mid + 1;
    }
  }
  return lo;
}

// Uniform choice; 0 when the redraws run out.
int uniform_level(int i, int ipt, int jmin, int jmax) {
  const double h = single_top(jmax, i, ipt) ? 0.5 : 0.0;
  for (int tries = 0; tries < kMaxRedraws; ++tries) {
    const double x = zqrndm() * (jmax - jmin + 1 - h);
    const int j = std::min(jmin + static_cast<int>(x), jmax);
    if (earlier_in(i, j, j, ipt) == 0) return j;
    if (paired(i, ipt) && x < j - jmin + 0.5 && !single_top(j, i, ipt)) return j;
  }
  return 0;
}

// The formation-time field of NUCFLG iftflg that decides whether the
// saved collision list counts as taken.
bool saved_list_counts() {
  const Nucflg& f = NUCFLG;
  if (!f.lftcac) return false;
  const int field = (std::abs(f.iftflg) % 1000000) / 10000;
  return field != 1 && (!CHNGLB.lglcur || field == 0);
}

// Checks of the chosen level j and its pairing term (in *pairing);
// 0 when the nucleon can be taken, else the result of pfnclv.
double check_level(int i, int j, int ipt, double& pairing) {
  const Nuclev& l = NUCLEV;
  const int inuclv = l.inuclv[ipt];
  const int marker = l.jusnuc(j, i, ipt);
  const bool two = paired(i, ipt);
  if (marker == inuclv) return kNotInReach;
  const bool touched = marker == -inuclv || marker == -1;
  int a = touched ? (two ? 1 : 0) : (two ? 2 : 1);
  if (single_top(j, i, ipt)) a = std::min(a, 1);
  const int a_tot = a;
  const int npre = l.nprnuc[ipt];
  a -= earlier_in(i, j, j, ipt);
  const int a0 = a;
  if (saved_list_counts()) {
    const Tmpnuc& t = TMPNUC;
    for (int m = 1; m <= t.nprnsv; ++m)
      if (t.iprnsv[m] == i && t.jprnsv[m] == j) --a;
  }
  if (a <= 0) {
    if (npre == 0) return kNotInReach;
    return zqrndm() * a_tot < npre ? kExhausted : kNotInReach;
  }
  const int n = l.ntanuc(i, ipt);
  const double term = n >= 1 && n <= 200 ? l.paenuc(n, i) : 0.0;
  pairing = 0;
  if (!two) {
    int partner = 0;
    if (j % 2 == 1 && j < n) partner = j + 1;
    if (j % 2 == 0) partner = j - 1;
    if (partner > 0 && l.jusnuc(partner, i, ipt) > 0 && earlier_in(i, partner, partner, ipt) == 0) pairing = term;
  } else {
    if (a == 1 && marker != -1 && (!(NUCFLG.lprabs || CHNGLB.lglcur) || marker == -inuclv)) {
      if (zqrndm() < 0.5) return kNotInReach;
      a = a0;
    }
    if (a >= 2) pairing = term;
  }
  W.defpai[i] += pairing;
  return 0;
}

// The kinetic energy of a nucleon of kind i at level energy e in bin isf.
[[gnu::always_inline]] inline double level_kinetic(int i, int isf, double e, double ekfchc) {
  const double vcoloc = i == 1 ? vcoutb(isf) : 0.0;
  return ekfrnc(i, -e, ekfchc, vcoloc, rtmdtb(isf, i)) - e;
}

// The kinetic energies of the unsmeared levels, kept per table set and
// kind: a struck nucleon's level energy, bin and local Fermi energy recur
// from candidate to candidate, and the potential parameters ekfrnc reads
// change only where nclvst builds the levels of a newly loaded nucleus,
// which clears them. An entry answers only for the very arguments it was
// computed with, so the same double comes out.
struct KineticEntry {
  int j = 0, isf = -1;
  std::uint64_t e = 0, ekfchc = 0, vcoloc = 0, rtmloc = 0;
  double value = 0;
};
constexpr int kKineticSlots = 256;
KineticEntry g_kinetic[2][2][kKineticSlots];

void clear_level_kinetics(int ipt) {
  if (ipt < 1 || ipt > 2) return;
  for (auto& kind : g_kinetic[ipt - 1])
    for (KineticEntry& x : kind) x.isf = -1;
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

double level_kinetic_kept(int i, int j, int ipt, int isf, double ekfchc) {
  const double e = NUCLEV.ennclv(j, i, ipt);
  if (ipt < 1 || ipt > 2 || i < 1 || i > 2) return level_kinetic(i, isf, e, ekfchc);
  const double vcoloc = i == 1 ? vcoutb(isf) : 0.0, rtmloc = rtmdtb(isf, i);
  KineticEntry& x = g_kinetic[ipt - 1][i - 1][static_cast<unsigned>(j * 61 + isf) % kKineticSlots];
  const std::uint64_t be = bits(e), bf = bits(ekfchc), bc = bits(vcoloc), br = bits(rtmloc);
  if (x.isf == isf && x.j == j && x.e == be && x.ekfchc == bf && x.vcoloc == bc && x.rtmloc == br) return x.value;
  x.j = j, x.isf = isf, x.e = be, x.ekfchc = bf, x.vcoloc = bc, x.rtmloc = br;
  x.value = ekfrnc(i, -e, ekfchc, vcoloc, rtmloc) - e;
  return x.value;
}

// The level energy e smeared by a normal of width at most
// srtdgn spauni, kept inside the kinetic energy t and, for e above zero,
// above zero.
double smeared_energy(int i, int ipt, double e, double t) {
  const double s = NUCLEV.srtdgn * NUCPOT.spauni(i, ipt);
  const bool positive = e >= 1e-30;
  const double sigma = positive ? std::min({s, t / 2, e / 2}) : std::min(s, t / 2);
  for (int tries = 0; tries < kMaxNormals; ++tries) {
    double g;
    zqnrrn(g);
    const double d = g * sigma;
    if (d >= t || std::fabs(g) > 3) continue;
    if (positive) {
      if (-d < e) return e + d;
    } else {
      return d > 0 ? e + d : e;
    }
  }
  return e;
}

// Book the nucleon as entry n of the collision with level
// j and return its momentum.
double book_momentum(int i, int j, int n, int ipt, int isf, double ekfchc) {
  Nucgeo& g = NUCGEO;
  const Nuclev& l = NUCLEV;
  double e = l.ennclv(j, i, ipt);
  NUCPOT.efabun(n, ipt) = -e;
  g.ekferj(n, ipt) = level_kinetic_kept(i, j, ipt, isf, ekfchc);
  if (l.irtdgn == 1 && g.ekferj(n, ipt) > 1e-30 && j < l.navnuc(i, ipt)) {
    const double smeared = smeared_energy(i, ipt, e, g.ekferj(n, ipt));
    if (smeared != e) {
      e = smeared;
      NUCPOT.efabun(n, ipt) = -e;
      g.ekferj(n, ipt) = level_kinetic(i, isf, e, ekfchc);
    }
  }
  const double m = NUCDAT.amnucl[i];
  double t = g.ekferj(n, ipt);
  double p = 0;
  if (t >= 0) {
    p = std::min(std::sqrt(t * (t + 2 * m)), g.pfrimj(n, ipt));
  } else {
    t = g.ekferj(n, ipt) = 0;
  }
  g.ekfexj(n, ipt) = 0;
  if (INCPOT.lunrnf) {
    const double width = kSpreadWidth / NUCPOT.funrnf;
    double sx, sy, sz;
    zqnrrn(sx);
    zqnrrn(sy);
    zqnrrn(sz);
    sx *= width, sy *= width, sz *= width;
    const double p2 = (p - sz) * (p - sz) + sx * sx + sy * sy;
    p = std::sqrt(p2);
    g.ekferj(n, ipt) = std::sqrt(m * m + p2) - m;
    g.ekfexj(n, ipt) = g.ekferj(n, ipt) - t;
  }
  return p;
}

// The second nucleon of an absorption at rest is accepted with a
// probability that favours momenta close to the first one's.
bool absorption_accepts(int n, int ipt, double p) {
  if (n != 2 || !NUCFLG.labrst) return true;
  const double old = W.pfnold[ipt];
  const double prelmn = std::max(0.05, old - NUCGEO.pfrimj(n, ipt));
  const double prelat = std::max(prelmn, std::fabs(p - old));
  return zqrndm() * prelat < prelmn;
}

// What fxnclv needs of entry n.
void keep_for_holes(int i, int j, int n, int ipt) {
  Nuclev& l = NUCLEV;
  Tmplev& t = TMPLEV;
  const bool two = paired(i, ipt);
  const bool top = j == l.navnuc(i, ipt);
  t.radscb(n, ipt) = j == 1 ? kTiny : l.ranclv(j - 1, i, ipt);
  t.nlevel[ipt] = !two ? 1 : top ? l.nlsnuc(i, ipt) : 2;
  const int jn = !two ? j : top ? 2 * j - 2 + l.nlsnuc(i, ipt) : 2 * j;
  l.iprnuc(n, ipt) = i;
  l.jprnuc(n, ipt) = j;
  int m = l.magnuc(i, ipt);
  while (m > 1 && l.magnum[m - 1] >= jn) --m;
  t.nmshll(n, ipt) = m;
}

// The shell term of kind k: the relative gap to the next oscillator level
// in units of the level spacing; 0 beyond the oscillator tables.
[[gnu::always_inline]] inline double shell_term(int k, int ipt) {
  const Nuclev& l = NUCLEV;
  const int n = l.ntanuc(k, ipt);
  const int size = k == 1 ? MXPRLV : MXNELV;
  if (n < 1 || n + 1 > size) return 0.0;
  const double en = k == 1 ? l.enplvl[n] : l.ennlvl[n];
  const double en1 = k == 1 ? l.enplvl[n + 1] : l.ennlvl[n + 1];
  return (en1 - en) / en * NUCPOT.spauni(k, ipt);
}

// The excitation of both kinds.
void excitation(int i, int ipt, bool linnew) {
  W.defshe[i] = shell_term(i, ipt);
  if (linnew) W.defshe[3 - i] = shell_term(3 - i, ipt);
  for (int k = 1; k <= 2; ++k) NUCGEO.defnuc(k, ipt) = std::max(0.0, W.defpai[k] + W.defshe[k]);
  if (NUCFLG.idsclv > 0 && zqrndm() < NUCFLG.fdsclv) NUCGEO.defnuc(1, ipt) = NUCGEO.defnuc(2, ipt) = 0;
}

void single_nucleon(int ipt) {
  NUCPOT.efabun(1, ipt) = 0;
  NUCGEO.ekferj(1, ipt) = NUCGEO.ekfexj(1, ipt) = 0;
  NUCGEO.defnuc(1, ipt) = NUCGEO.defnuc(2, ipt) = 0;
}

// fxnclv for entry n: the level loses a nucleon.
void empty_level(int n, int i, int j, int ipt) {
  Nuclev& l = NUCLEV;
  int& marker = l.jusnuc(j, i, ipt);
  const int inuclv = l.inuclv[ipt];
  bool lowered = false;
  if (paired(i, ipt)) {
    if (marker == -inuclv || marker == -1) {
      marker = inuclv;
      lowered = l.jmxnuc(i, ipt) <= 2 * j;
    } else {
      marker = -inuclv;
    }
  } else {
    marker = inuclv;
    lowered = l.jmxnuc(i, ipt) <= j;
  }
  if (lowered) {
    l.jmxnuc(i, ipt) -= TMPLEV.nlevel[ipt];
    l.rusnuc(i, ipt) = TMPLEV.radscb(n, ipt);
  }
}

}  // namespace

void nclvst(int na, int nz) {
  const int ipt = CURRPT.iptcur;
  Nuclev& l = NUCLEV;
  l.ntanuc(1, ipt) = nz;
  l.ntanuc(2, ipt) = na - nz;
  for (int k = 1; k <= 2; ++k) {
    const int n = l.ntanuc(k, ipt);
    l.navnuc(k, ipt) = paired(k, ipt) ? (n + 1) / 2 : n;
    l.nlsnuc(k, ipt) = paired(k, ipt) ? 2 - n % 2 : 1;
  }
  l.cumrad(0, 1, ipt) = l.cumrad(0, 2, ipt) = 0;
  build_kind(1, ipt, 0);
  build_kind(2, ipt, l.navnuc(1, ipt));
  clear_level_kinetics(ipt);
  if (NUCPOT.frmano(1, ipt) > kTiny || NUCPOT.frmano(2, ipt) > kTiny) NUCPOT.franmx = 1;
}

void nclvin() {
  const int ipt = CURRPT.iptcur;
  Nuclev& l = NUCLEV;
  l.inuclv[ipt] += 1;
  l.iprnuc(1, ipt) = l.iprnuc(2, ipt) = l.jprnuc(1, ipt) = l.jprnuc(2, ipt) = 0;
  l.nprnuc[ipt] = 0;
  for (int k = 1; k <= 2; ++k) {
    const int n = l.ntanuc(k, ipt), nav = l.navnuc(k, ipt);
    l.rusnuc(k, ipt) = nav > 0 ? l.ranclv(nav, k, ipt) : kTiny;
    l.nusnuc(k, ipt) = 0;
    l.nacnuc(k, ipt) = n;
    if (paired(k, ipt) && l.nlsnuc(k, ipt) < 2) l.jusnuc(nav, k, ipt) = -1;
    l.jmxnuc(k, ipt) = n;
    l.defrmi(k, ipt) = n > 0 ? 2.0 / 3.0 * NUCGEO.ekfcen(k, ipt) / n : 0.0;
    l.defmag(k, ipt) = 0;
    for (int m = 1; m <= l.magnuc(k, ipt); ++m) {
      l.mgsnuc(m, k, ipt) = l.magnum[m] > n ? -2 : 0;
      if (l.magnum[m] == n) l.defmag(k, ipt) = std::max(0.0, l.shenuc(n + 1, k) - l.shenuc(n, k) + l.paenuc(n, k));
    }
  }
  NUCGEO.pxfevt[ipt] = NUCGEO.pyfevt[ipt] = NUCGEO.pzfevt[ipt] = 0;
}

double pfnclv(int inc, bool linnew) {
  const int ipt = CURRPT.iptcur;
  const int i = inc;
  Nuclev& l = NUCLEV;
  if (NUCFLG.lpnncl[ipt]) {
    single_nucleon(ipt);
    return 0;
  }
  if (linnew) {
    l.nprnuc[ipt] = 0;
    W.defpai = {};
    W.defshe = {};
  }
  const int slot = l.nprnuc[ipt] + 1;
  if (slot > kMaxListed) return kExhausted;
  const double ekfchc = NUCGEO.ekfimj(slot, ipt);
  const int isfcmp = NUCGEO.isftaj(slot, ipt);
  const double rimcmp = radtba(isfcmp);
  if (rimcmp > 0.999999999999999 * l.rusnuc(i, ipt)) return kNotInReach;
  const int jmax = l.navnuc(i, ipt);
  const int jmin = window_start(rimcmp, i, ipt, jmax);
  if (availability(i, ipt, jmin, jmax) < 0.49) return kExhausted;
  for (int tries = 0; tries < kMaxRedraws; ++tries) {
    const int j = l.lclvsl[ipt] ? weighted_level(i, ipt, jmin, jmax) : uniform_level(i, ipt, jmin, jmax);
    if (j == 0) return kExhausted;
    double pairing = 0;
    if (const double refused = check_level(i, j, ipt, pairing); refused != 0) return refused;
    const int n = ++l.nprnuc[ipt];
    const double p = book_momentum(i, j, n, ipt, isfcmp, ekfchc);
    if (!absorption_accepts(n, ipt, p)) {
      W.defpai[i] -= pairing;
      --l.nprnuc[ipt];
      continue;
    }
    W.pfnold[ipt] = p;
    keep_for_holes(i, j, n, ipt);
    excitation(i, ipt, linnew);
    return p;
  }
  return kExhausted;
}

double fxnclv(double /*dummy*/) {
  const int ipt = CURRPT.iptcur;
  if (NUCFLG.lpnncl[ipt]) return 0;
  Nuclev& l = NUCLEV;
  Nucgeo& g = NUCGEO;
  for (int n = 1; n <= l.nprnuc[ipt]; ++n) {
    const int i = l.iprnuc(n, ipt), j = l.jprnuc(n, ipt);
    int& shell = l.mgsnuc(TMPLEV.nmshll(n, ipt), i, ipt);
    if (shell % 2 == 0) shell += 1;
    empty_level(n, i, j, ipt);
    l.nusnuc(i, ipt) += 1;
    l.nacnuc(i, ipt) -= 1;
    g.pxfevt[ipt] += g.pxferj(n, ipt);
    g.pyfevt[ipt] += g.pyferj(n, ipt);
    g.pzfevt[ipt] += g.pzferj(n, ipt);
    if (l.nacnuc(i, ipt) <= 0) l.rusnuc(i, ipt) = kTiny;
  }
  return 0;
}

}  // namespace zqora
