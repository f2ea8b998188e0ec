// The reader of the biasing cards. Per-particle settings go straight into
// their records; per-region settings go into temporary tables of nxxrgn
// slots taken from the top of the work area (below ktmbgn), each created
// by the first card that needs it. The first call, before the first card
// after the leading TITLE, DEFAULTS, COMMENT and GLOBAL cards, places the
// per-region density scaling factors among the permanent tables.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "biasing/biasing.h"
#include "biasing/blnmod.h"
#include "input/optcards_util.h"
#include "input/runctl_util.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/emfswt.h"
#include "records/lowneu.h"
#include "records/rrcoun.h"
#include "records/wwindw.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kEps = kBiasEps;
constexpr int kGroups = 300;  // groups of the per-group biasing settings

using What = Array<double, 1, 6>;

bool sdum_is(std::string_view sdum, std::string_view word) { return trim8(sdum) == pad8(word); }

// --- the first call: density scaling factors ---------------------------------------

void density_factors() {
  Addrcm& a = ADDRCM;
  const int n = BLNTMP.nxxrgn;
  std::int64_t b = a.kblnkl;
  if (b % 2 != 0) ++b;
  const std::int64_t last = b + 4LL * n;
  a.krfbgn = static_cast<std::int32_t>(b);
  a.krflst = static_cast<std::int32_t>(last);
  // The factors may take at most the lower half of the work area.
  if (last > a.mblnmx / 2) biasing_space_stop("Blnini");
  report_table_place(" **** Density scaling factors start at location", b, last);
  a.kblnkl = a.krflst;
  for (int r = 1; r <= n; ++r) {
    BLNKCM.gmstor(b / 2 + 2 * r - 1) = 1.0;
    BLNKCM.gmstor(b / 2 + 2 * r) = 1.0;
  }
}

// --- temporary tables ------------------------------------------------------------------

// The temporary area must stay above everything allocated so far.
void space_test() {
  if (!(ADDRCM.ktmbgn > 0 && ADDRCM.ktmbgn - 1 > ADDRCM.kblnkl)) biasing_space_stop("Blnini");
}

void listed(int kind) {
  BiasingState& st = biasing_state();
  st.itmpls[++st.ntmpls] = kind;
}

// An integer table of nxxrgn slots below ktmbgn, every slot `value`.
int new_integer_table(int value) {
  ADDRCM.ktmbgn -= BLNTMP.nxxrgn;
  space_test();
  const int start = ADDRCM.ktmbgn;
  for (int r = 1; r <= BLNTMP.nxxrgn; ++r) BLNKCM.nstor(start + r) = value;
  return start;
}

// A double table of nxxrgn slots below ktmbgn on an even start word, every
// slot `value`; the index base is half the start word.
int new_double_table(double value) {
  std::int64_t start = static_cast<std::int64_t>(ADDRCM.ktmbgn) - 2LL * BLNTMP.nxxrgn;
  if (start % 2 != 0) --start;
  ADDRCM.ktmbgn = static_cast<std::int32_t>(start);
  space_test();
  for (int r = 1; r <= BLNTMP.nxxrgn; ++r) BLNKCM.gmstor(start / 2 + r) = value;
  return static_cast<int>(start);
}

// The four weight-window tables as one group: lower limits on an even start
// word, then upper limits, factors and profile indices below it, each
// double table as long as the space the lower limits took.
void new_window_tables() {
  Blntmp& t = BLNTMP;
  const int n = t.nxxrgn;
  int kwlotm = ADDRCM.ktmbgn - 2 * n;
  if (kwlotm % 2 != 0) --kwlotm;
  const int kww0 = ADDRCM.ktmbgn - kwlotm;
  t.kwlotm = kwlotm;
  t.kwhitm = kwlotm - kww0;
  t.kwmutm = t.kwhitm - kww0;
  t.kwshtm = t.kwmutm - n;
  ADDRCM.ktmbgn = t.kwshtm;
  biasing_state().lwwtmp = true;
  listed(kKindWindows);
  space_test();
  for (int r = 1; r <= n; ++r) {
    BLNKCM.gmstor(t.kwlotm / 2 + r) = -1.0;
    BLNKCM.gmstor(t.kwhitm / 2 + r) = 1.0e30;
    BLNKCM.gmstor(t.kwmutm / 2 + r) = 1.0;
    BLNKCM.nstor(t.kwshtm + r) = 1;
  }
}

void create_hadron_importances() {
  if (RRCOUN.limprh) return;
  BLNTMP.kihbtm = new_integer_table(0);
  RRCOUN.limprh = true;
  listed(kKindHadronImp);
}

void create_emf_importances() {
  if (EMFSWT.limpre) return;
  BLNTMP.kiebtm = new_integer_table(0);
  EMFSWT.limpre = true;
  listed(kKindEmfImp);
}

void create_lowneu_importances() {
  if (LOWNEU.limprn) return;
  BLNTMP.kinbtm = new_integer_table(0);
  LOWNEU.limprn = true;
  listed(kKindLowNeuImp);
}

void create_roulette_factors() {
  if (BLNTMP.krrbtm > 0) return;
  BLNTMP.krrbtm = new_double_table(0.0);
  biasing_state().krr0 = BLNTMP.krrbtm / 2;
  RRCOUN.lrroul = true;
  listed(kKindRoulette);
}

// --- per-particle cards ----------------------------------------------------------------

// The last code of the particle range of three WHATs as the biasing cards
// complete it: a blank last code is the first one, and with a blank first
// code too the range ends at 64.
int last_particle(double first, double last) {
  const int p0 = nint(first), p1 = nint(last);
  if (p0 != 0 && p1 == 0) return p0;
  return p1 == 0 ? 64 : p1;
}

// The particle range of three WHATs (first, last, step) as the biasing cards
// read it, handed to f code by code.
template <class F>
void particle_range(double first, double last, double step, F f) {
  int p0 = nint(first), pd = nint(step);
  const int p1 = last_particle(first, last);
  if (p0 == 0) p0 = 1;
  if (p0 < -6) p0 = -6;
  if (pd == 0) pd = 1;
  for_particle_codes(p0, p1, pd, f);
}

// BIASING with WHAT(1) < 0: importance modifying factors per particle.
void importance_factors(const What& what, std::string_view sdum) {
  const double v = what[2] >= -kEps ? what[2] : 1.0;
  particle_range(what[3], what[4], what[5], [&](int p) { RRCOUN.extimp[p] = v; });
  if (sdum_is(sdum, "PRIMARY")) RRCOUN.limppr = true;
  else if (sdum_is(sdum, "NOPRIMAR")) RRCOUN.limppr = false;
}

void biasing_sdum(std::string_view sdum) {
  Rrcoun& rr = RRCOUN;
  if (sdum_is(sdum, "PRINT")) rr.limpco = true;
  else if (sdum_is(sdum, "NOPRINT")) rr.limpco = false;
  else if (sdum_is(sdum, "USER")) rr.limpru = true;
  else if (sdum_is(sdum, "NOUSER")) rr.limpru = false;
  else if (sdum_is(sdum, "RRPRONLY")) rr.lrrprm = true;
}

// EXPTRANS with WHAT(1) < 0: the transform parameter per particle, or per
// group for the low-energy neutrons (code 40).
void exptrans_particles(What& what) {
  const double v = what[1] >= -1.0 ? std::fabs(what[1]) : 0.0;
  what[1] = v;
  particle_range(what[2], what[3], what[4], [&](int p) {
    if (p != 40) {
      RRCOUN.extext[p] = v;
      return;
    }
    if (nint(what[6]) <= 0) what[6] = what[5];
    if (nint(what[5]) <= 0) what[5] = 1.0;
    if (nint(what[6]) <= 0) what[6] = kGroups;
    const int g0 = std::min(nint(what[5]), kGroups), g1 = std::min(nint(what[6]), kGroups);
    for (int g = g0; g <= g1; ++g) LOWNEU.extetl[g] = v;
    LOWNEU.llowet = true;
  });
}

void ww_thresholds_of(int p, const What& what) {
  Wwindw& w = WWINDW;
  if (what[1] < -kEps) w.ethww1[p] = 0.0;
  else if (what[1] > kEps) w.ethww1[p] = what[1];
  w.ethww2[p] = (what[2] >= 0.0 && what[2] < w.ethww1[p]) ? what[2] : w.ethww1[p];
  if (what[3] > 0.1) w.wwexwd[p] = what[3];
  else if (what[3] < -kEps) w.extwwn[p] = -what[3];
}

// Code 40: the group thresholds of the low-energy neutron window.
void ww_groups(const What& what) {
  Lowneu& l = LOWNEU;
  const int ig = nint(what[1]);
  if (ig > 0) {
    l.iwwlwb = ig;
    const int it = nint(what[2]);
    l.iwwlwt = std::max(it > 0 ? it : l.iwwlwb, l.iwwlwb);
    l.llowww = true;
    if (what[3] > 0.1) l.wwamfl = what[3];
    else if (what[3] < -kEps) l.extwwl = -what[3];
  } else if (ig < 0) {
    l.iwwlwb = l.iwwlwt = 0;
    l.llowww = false;
  }
  if (ig >= 0) {
    if (what[3] > 0.1) WWINDW.wwexwd[40] = what[3];
    else if (what[3] < -kEps) WWINDW.extwwn[40] = -what[3];
  }
}

void ww_thres(const What& what, std::string_view sdum) {
  // Code 40 stands for the groups of the low-energy neutrons; they are set
  // by a range that ends at 40 (a blank last code after a first code of 40
  // included), not by one that runs through 40.
  const bool groups = last_particle(what[4], what[5]) == 40;
  particle_range(what[4], what[5], what[6], [&](int p) {
    if (p != 40) ww_thresholds_of(p, what);
    else if (groups) ww_groups(what);
  });
  if (sdum_is(sdum, "PRIMARY")) WWINDW.lwwprm = true;
  else if (sdum_is(sdum, "NOPRIMAR")) WWINDW.lwwprm = false;
}

// WW-PROFI: the low-energy neutron weight profiles and group importances.
void ww_profi(What& what) {
  if (nint(what[3]) <= 0) what[3] = 1.0;
  if (nint(what[4]) == 0) what[4] = what[3];
  if (nint(what[5]) == 0) what[5] = 1.0;
  if (nint(what[6]) <= 0) what[6] = 1.0;
  if (nint(what[6]) > 5) what[6] = 5.0;
  const int j = nint(what[6]);
  int g0 = nint(what[3]), g1 = nint(what[4]);
  const int gd = nint(what[5]);
  if (g0 > kGroups || g1 < 1 || g1 > kGroups) {
    unit_write(11, " *** WW-PROFI card: group numbers outside 1 to 300 are limited to that range ***");
    g0 = std::clamp(g0, 1, kGroups);
    g1 = std::clamp(g1, 1, kGroups);
  }
  const long long count = (static_cast<long long>(g1) - g0 + gd) / gd;
  for (long long i = 0; i < count; ++i) {
    const int g = static_cast<int>(g0 + i * gd);
    if (what[1] < -kEps) LOWNEU.wshpln(g, j) = 1.0;
    else if (what[1] > kEps) LOWNEU.wshpln(g, j) = what[1];
    if (what[2] < -kEps) LOWNEU.shpimp[g] = 1.0;
    else if (what[2] > kEps) LOWNEU.shpimp[g] = what[2];
  }
}

// --- per-region cards ------------------------------------------------------------------

struct Regions {
  int r0 = 2, r1 = 2, rd = 1;
  template <class F>
  void each(F f) const {
    const long long count = (static_cast<long long>(r1) - r0 + rd) / rd;
    for (long long i = 0; i < count; ++i) f(static_cast<int>(r0 + i * rd));
  }
};

// The region range of WHAT(4..6); region numbers beyond the slots stop the run.
Regions region_part(const What& what) {
  Regions g;
  g.r0 = nint(what[4]);
  if (g.r0 <= 0) g.r0 = 2;
  g.r1 = nint(what[5]);
  if (g.r1 <= 0) g.r1 = g.r0;
  g.rd = nint(what[6]);
  if (g.rd == 0) g.rd = 1;
  if (std::max({g.r0, g.r1, std::abs(g.rd)}) > BLNTMP.nxxrgn) {
    unit_write(11, "");
    write_fmt(11, "(' **** Zqora stopped in Blnini: meaningless region number',3I10,' ****')", {g.r0, g.r1, g.rd});
    zqstop_error();
  }
  return g;
}

int window_profile(std::string_view sdum) {
  if (trim8(sdum) == pad8("")) return 0;
  double x = 0.0;
  if (!read_free(sdum, {x})) return 0;
  return nint(x);
}

void ww_facto(const What& what, const Regions& g, int j) {
  const Blntmp& t = BLNTMP;
  j = std::min(j, 5);
  if (what[1] == 0.0 && what[2] == 0.0 && what[3] == 0.0 && j == 0) return;
  if (!biasing_state().lwwtmp) new_window_tables();
  const double upper_floor = std::max(opt::capped_product(1.7, what[1]), kEps);
  g.each([&](int r) {
    BLNKCM.gmstor(t.kwlotm / 2 + r) = what[1] < 0.0 ? -1.0 : what[1];
    double& up = BLNKCM.gmstor(t.kwhitm / 2 + r);
    if (what[2] > upper_floor) up = what[2];
    else if (what[2] != 0.0) up = 1.0e30;
    double& mult = BLNKCM.gmstor(t.kwmutm / 2 + r);
    if (what[3] > kEps) mult = what[3];
    else if (what[3] < -kEps) mult = 1.0;
    int& prof = BLNKCM.nstor(t.kwshtm + r);
    if (j > 0) prof = j;
    else if (j < 0) prof = 1;
  });
}

// BIASING codes 0..3: importances (and roulette factors for codes 0 and 1).
void importances(int code, const What& what, const Regions& g) {
  BiasingState& st = biasing_state();
  const int imp = nint(opt::capped_product(std::min(what[3], 100000.0), 10000.0));
  st.limtmp = imp > 0;
  st.lrrtmp = what[2] > 0.0;
  const bool hadrons = code == 0 || code == 1;
  if (st.limtmp) {
    if (code == 0) RRCOUN.limprt = true;
    if (hadrons) create_hadron_importances();
    if (code == 0 || code == 2) create_emf_importances();
    if (code == 0 || code == 3) create_lowneu_importances();
  }
  if (hadrons && st.lrrtmp) create_roulette_factors();
  space_test();
  const Blntmp& t = BLNTMP;
  g.each([&](int r) {
    if (hadrons && RRCOUN.limprh) BLNKCM.nstor(t.kihbtm + r) = imp;
    if ((code == 0 || code == 2) && EMFSWT.limpre) BLNKCM.nstor(t.kiebtm + r) = imp;
    if ((code == 0 || code == 3) && LOWNEU.limprn) BLNKCM.nstor(t.kinbtm + r) = imp;
    if (hadrons && t.krrbtm > 0) BLNKCM.gmstor(st.krr0 + r) = what[2];
  });
}

// LOW-BIAS: cut-off group, non-analogue absorption group limit, survival probability.
void low_bias(const What& what, const Regions& g) {
  BiasingState& st = biasing_state();
  Blntmp& t = BLNTMP;
  const int igc = nint(what[1]), igl = nint(what[2]);
  const double fna = std::clamp(what[3], 0.0, 1.0);
  st.llwtmp = igc > 0 || igl > 0 || fna > 0.0;
  if (st.llwtmp && !LOWNEU.lbiasn) {
    t.kgcbtm = new_integer_table(0);
    t.kglbtm = new_integer_table(0);
    t.knabtm = new_double_table(0.0);
    st.kna0 = t.knabtm / 2;
    LOWNEU.lbiasn = true;
  }
  space_test();
  if (!LOWNEU.lbiasn) return;
  g.each([&](int r) {
    BLNKCM.nstor(t.kgcbtm + r) = igc;
    BLNKCM.nstor(t.kglbtm + r) = igl;
    BLNKCM.gmstor(st.kna0 + r) = fna;
  });
}

// LOW-DOWN: biased down-scattering group limit and factor.
void low_down(const What& what, const Regions& g) {
  BiasingState& st = biasing_state();
  Blntmp& t = BLNTMP;
  const int igd = nint(what[1]);
  const double fdw = std::clamp(what[2], 0.0, 3.0);
  st.ldwtmp = igd > 0 || fdw > 0.0;
  if (st.ldwtmp && !LOWNEU.ldownn) {
    t.kgdwtm = new_integer_table(0);
    t.kbdwtm = new_double_table(0.0);
    st.kdw0 = t.kbdwtm / 2;
    LOWNEU.ldownn = true;
  }
  space_test();
  if (!LOWNEU.ldownn) return;
  g.each([&](int r) {
    BLNKCM.nstor(t.kgdwtm + r) = igd;
    BLNKCM.gmstor(st.kdw0 + r) = fdw;
  });
}

// The cards with a region part whose values are importances, roulette
// factors or low-energy biasing values; any other code stores nothing.
void region_card(int iarg, const What& what) {
  const Regions g = region_part(what);
  if (iarg >= 0 && iarg <= 3) importances(iarg, what, g);
  else if (iarg == kLowBias) low_bias(what, g);
  else if (iarg == kLowDown) low_down(what, g);
  else write_fmt(11, "(' **** Blnini: IARG out of range !!!',I8,' ****')", {iarg});
}

}  // namespace

void blnini(int iarg, What& what, std::string_view sdum) {
  if (iarg == kBlniniFirstCall) {
    density_factors();
  } else if (iarg < 0) {
    importance_factors(what, sdum);
  } else if (iarg <= 3) {
    biasing_sdum(sdum);
    region_card(iarg, what);
  } else if (iarg == kWwFacto) {
    const int j = window_profile(sdum);
    ww_facto(what, region_part(what), j);
  } else if (iarg == kExpTrans) {
    if (what[1] < 0.0) {
      exptrans_particles(what);
      return;
    }
    // A per-region transform has no table: the values are checked and the
    // card ends with the out-of-range notice.
    what[2] = std::copysign(std::min(std::fabs(what[2]), 0.98), what[2]);
    region_card(iarg, what);
  } else if (iarg == kWwThres) {
    ww_thres(what, sdum);
  } else if (iarg == kWwProfi) {
    ww_profi(what);
  } else {
    region_card(iarg, what);
  }
}

}  // namespace zqora
