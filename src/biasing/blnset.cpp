// The permanent per-region biasing tables, made once at START from the
// temporary tables of the biasing cards: one entry per region of the
// geometry, every region that no card set given its default, each table's
// place reported on the main output, and the temporary area given back.
//
// A table is described by its start value B (the word before its first
// entry): region r of an integer table is word B + r, of a double table
// gmstor(B/2 + r). Double tables start on an even B, so that their entries
// cover the words B + 2r - 1 and B + 2r.
#include <cstdint>
#include <string>
#include <string_view>

#include "biasing/biasing.h"
#include "biasing/blnmod.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/emfswt.h"
#include "records/lowneu.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/wwindw.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

using i64 = std::int64_t;

int nregs() { return ZQXMAT.nregs; }

// --- stops ---------------------------------------------------------------------------

void region_capacity_test() {
  if (ZQXMAT.nregs <= BLNTMP.nxxrgn) return;
  unit_write(11, "");
  unit_write(11, " **** Zqora stopped in Blnset: insufficient allocated regions !!! ****");
  unit_write(11, " ***** Increase the Nxxrgn variable in the Blntmp include module ****");
  zqstop_error();
}

// The temporary area must still lie above the permanent tables.
void room_test() {
  if (ADDRCM.ktmbgn <= 0 || ADDRCM.ktmbgn - 2 <= ADDRCM.kblnkl) biasing_space_stop("Blnset");
}

[[noreturn]] void cells_missing(i64 missing) {
  unit_write(11, "");
  write_fmt(11, "(' **** Zqora stopped in Blnset: insufficient blank common dimension,',I8,' cells missing ****')",
            {missing});
  unit_write(11, " ***** Increase the Nblnmx parameter in the Blnkcm include module ****");
  zqstop_error();
}

void capacity_test(i64 last) {
  if (last >= ADDRCM.mblnmx) cells_missing(last - ADDRCM.mblnmx);
}

[[noreturn]] void false_flag(int kind) {
  unit_write(11, "");
  write_fmt(11, "(' **** Zqora stopped in Blnset: false logical flag for',I8,' kind of data ****')", {kind});
  zqstop_error();
}

// A table made from a temporary one must not reach it.
void temporary_room_test(int temporary_start) {
  if (temporary_start <= ADDRCM.kblnkl + 1) biasing_space_stop("Blnset");
  capacity_test(ADDRCM.kblnkl);
}

// --- placement -----------------------------------------------------------------------

struct Place {
  i64 start = 0, last = 0;
};

// A double table at the smallest even start word >= kblnkl + gap.
Place double_place(int gap) {
  Place p;
  p.start = ADDRCM.kblnkl + gap;
  if (p.start % 2 != 0) ++p.start;
  p.last = p.start + 2LL * nregs();
  return p;
}

void claim(const Place& p, std::int32_t& bgn, std::int32_t& lst, std::string_view text) {
  bgn = static_cast<std::int32_t>(p.start);
  lst = static_cast<std::int32_t>(p.last);
  report_table_place(text, p.start, p.last);
  ADDRCM.kblnkl = lst;
}

void claim_double(int gap, std::int32_t& bgn, std::int32_t& lst, int& base, std::string_view text) {
  const Place p = double_place(gap);
  base = static_cast<int>(p.start / 2);
  claim(p, bgn, lst, text);
}

void claim_integer(std::int32_t& bgn, std::int32_t& lst, std::string_view text) {
  claim({ADDRCM.kblnkl, ADDRCM.kblnkl + nregs()}, bgn, lst, text);
}

// --- low-energy neutron tables ---------------------------------------------------------

void low_energy_values() {
  Addrcm& a = ADDRCM;
  const Lowneu& l = LOWNEU;
  const Blntmp& t = BLNTMP;
  const BiasingState& st = biasing_state();
  const int n = nregs();
  // The permanent tables must not reach the temporary ones they are made from.
  room_test();
  for (int r = 1; r <= n; ++r) {
    double fna = l.fnadef;
    int igl = l.nmgp + l.ngnaof, igc = l.nmgp + 1;
    if (l.lbiasn) {
      if (const double v = BLNKCM.gmstor(st.kna0 + r); v >= kBiasEps) fna = v;
      if (const int v = BLNKCM.nstor(t.kglbtm + r); v > 0) igl = v;
      if (const int v = BLNKCM.nstor(t.kgcbtm + r); v > 0) igc = v;
    }
    BLNKCM.gmstor(l.inabgn + r) = fna;
    BLNKCM.nstor(a.kglbgn + r) = igl;
    BLNKCM.nstor(a.kgcbgn + r) = igc;
    double fdw = 1.5;
    int igd = 0;
    if (l.ldownn) {
      if (const double v = BLNKCM.gmstor(st.kdw0 + r); v >= kBiasEps) fdw = v;
      if (const int v = BLNKCM.nstor(t.kgdwtm + r); v > 0 && v <= l.nmgp) igd = v;
    }
    BLNKCM.gmstor(l.idwbgn + r) = fdw;
    BLNKCM.nstor(a.kgdbgn + r) = igd;
  }
}

void low_energy_tables() {
  Addrcm& a = ADDRCM;
  Lowneu& l = LOWNEU;
  claim_double(2, a.knabgn, a.knalst, l.inabgn, " **** Non analog absorption factors start     at location");
  claim_double(2, a.kdwbgn, a.kdwlst, l.idwbgn, " **** Biased downscattering factors start     at location");
  claim_integer(a.kglbgn, a.kgllst, " **** Non analog absorption group limits start at location");
  claim_integer(a.kgdbgn, a.kgdlst, " **** Biased downscattering group limits start at location");
  claim_integer(a.kgcbgn, a.kgclst, " **** Cut-off group limits start        at location");
  capacity_test(a.kblnkl);
  low_energy_values();
}

// --- tables in creation-list order -----------------------------------------------------

struct ImportanceKind {
  bool flag;
  int temporary;
  std::int32_t& bgn;
  std::int32_t& lst;
  int& counters;
  const char* text;
};

ImportanceKind importance_kind(int kind) {
  Addrcm& a = ADDRCM;
  Rrcoun& rr = RRCOUN;
  const Blntmp& t = BLNTMP;
  if (kind == kKindHadronImp)
    return {rr.limprh, t.kihbtm, a.kihbgn, a.kihlst, rr.ichbgn, " **** Zqora  particle importances start at location"};
  if (kind == kKindEmfImp)
    return {EMFSWT.limpre, t.kiebtm, a.kiebgn, a.kielst, rr.icebgn, " **** EM     particle importances start at location"};
  return {LOWNEU.limprn, t.kinbtm, a.kinbgn, a.kinlst, rr.icnbgn, " **** Low en. neutron importances start at location"};
}

// An importance table, followed by its six blocks of boundary-biasing
// counters when they are kept.
void importance_table(int kind) {
  const ImportanceKind k = importance_kind(kind);
  if (!k.flag) false_flag(kind);
  const int n = nregs();
  Place p{ADDRCM.kblnkl + 1, ADDRCM.kblnkl + 1 + n};
  i64 ic = 0;
  if (RRCOUN.limpco) {
    ic = p.last / 2 + p.last % 2;
    p.last = 2 * (ic + 6LL * n);
    k.counters = static_cast<int>(ic);
  }
  claim(p, k.bgn, k.lst, k.text);
  temporary_room_test(k.temporary);
  if (RRCOUN.limpco)
    for (i64 j = 1; j <= 6LL * n; ++j) BLNKCM.gmstor(ic + j) = 0.0;
  for (int r = 1; r <= n; ++r) {
    const int v = BLNKCM.nstor(k.temporary + r);
    BLNKCM.nstor(k.bgn + r) = v > 0 ? v : 10000;
  }
}

void roulette_table() {
  if (!RRCOUN.lrroul) false_flag(kKindRoulette);
  claim_double(1, ADDRCM.krrbgn, ADDRCM.krrlst, RRCOUN.irrbgn, " **** Russian Roulette    factors start at location");
  temporary_room_test(BLNTMP.krrbtm);
  const int k0 = biasing_state().krr0;
  for (int r = 1; r <= nregs(); ++r) {
    const double v = BLNKCM.gmstor(k0 + r);
    BLNKCM.gmstor(RRCOUN.irrbgn + r) = v > 0.0 ? v : RRCOUN.reduct;
  }
}

constexpr const char* kLowerText = " **** Lower Weight Window  limits start at location";
constexpr const char* kUpperText = " **** Upper Weight Window  limits start at location";
constexpr const char* kFactorText = " **** Multipl. factors for W.W.   start at location";
constexpr const char* kProfileText = " **** W.W. Weight profile indeces start at location";

// The places planned for the upper limits, the factors and (with low-energy
// neutrons) the profile indices after the lower limits, two words apart.
struct WindowPlan {
  Place upper, factor, profile;
  i64 end = 0;
};

WindowPlan plan_windows() {
  const int n = nregs();
  WindowPlan w;
  w.upper = {ADDRCM.kwllst + 2, ADDRCM.kwllst + 2 + 2LL * n};
  w.factor = {w.upper.last + 2, w.upper.last + 2 + 2LL * n};
  w.end = w.factor.last;
  if (THRSCM.llownt) {
    w.profile = {w.factor.last + 2, w.factor.last + 2 + n};
    w.end = w.profile.last;
  }
  return w;
}

// The upper-limit, factor and profile tables take their planned places.
void claim_planned(const WindowPlan& w) {
  Addrcm& a = ADDRCM;
  Wwindw& ww = WWINDW;
  claim(w.upper, a.kwhbgn, a.kwhlst, kUpperText);
  ww.iwhbgn = static_cast<int>(w.upper.start / 2);
  claim(w.factor, a.kwmbgn, a.kwmlst, kFactorText);
  ww.iwmbgn = static_cast<int>(w.factor.start / 2);
  if (THRSCM.llownt) claim(w.profile, a.kwsbgn, a.kwslst, kProfileText);
  a.kblnkl = static_cast<std::int32_t>(w.end);
}

// Copies the windows of every region; true when some region has an
// effective window.
bool copy_windows(const WindowPlan& w) {
  const Blntmp& t = BLNTMP;
  bool effective = false;
  for (int r = 1; r <= nregs(); ++r) {
    const double lo = BLNKCM.gmstor(t.kwlotm / 2 + r), up = BLNKCM.gmstor(t.kwhitm / 2 + r);
    BLNKCM.gmstor(WWINDW.iwlbgn + r) = lo;
    BLNKCM.gmstor(w.upper.start / 2 + r) = up;
    BLNKCM.gmstor(w.factor.start / 2 + r) = BLNKCM.gmstor(t.kwmutm / 2 + r);
    if (THRSCM.llownt) BLNKCM.nstor(w.profile.start + r) = BLNKCM.nstor(t.kwshtm + r);
    if (lo > 0.0 || up < 1.0e30) effective = true;
  }
  return effective;
}

void no_effective_window(const WindowPlan& w) {
  Addrcm& a = ADDRCM;
  Wwindw& ww = WWINDW;
  a.kwhbgn = a.kwhlst = a.kwmbgn = a.kwmlst = a.kwsbgn = a.kwslst = 0;
  ww.iwhbgn = ww.iwmbgn = 0;
  for (int r = 1; r <= nregs(); ++r) BLNKCM.gmstor(ww.iwlbgn + r) = -1.0;
  for (i64 k = a.kwllst + 1; k <= w.end; ++k) BLNKCM.nstor(k) = 0;
  a.kblnkl = a.kwllst;
}

void window_tables() {
  if (!biasing_state().lwwtmp) false_flag(kKindWindows);
  Addrcm& a = ADDRCM;
  claim_double(1, a.kwlbgn, a.kwllst, WWINDW.iwlbgn, kLowerText);
  const WindowPlan w = plan_windows();
  if (BLNTMP.kwshtm <= w.end + 1) {
    claim_planned(w);
    biasing_space_stop("Blnset");
  }
  if (w.end >= a.mblnmx) {
    claim_planned(w);
    cells_missing(w.end - a.mblnmx);
  }
  WWINDW.lwwndw = copy_windows(w);
  if (WWINDW.lwwndw) claim_planned(w);
  else no_effective_window(w);
}

void listed_table(int n, int kind) {
  if (kind == kKindLowNeuImp && !THRSCM.llownt) {
    unit_write(11, "");
    unit_write(11, " **** Warning: low energy neutron importances input, but no low energy neutron option ****");
  } else if (kind == kKindEmfImp && !EMFSWT.lemfon) {
    unit_write(11, "");
    unit_write(11, " **** Warning: EMF neutron importances input, but no EMF option ****");
  } else if (kind == kKindHadronImp || kind == kKindEmfImp || kind == kKindLowNeuImp) {
    importance_table(kind);
  } else if (kind == kKindRoulette) {
    roulette_table();
  } else if (kind == kKindWindows) {
    window_tables();
  } else {
    unit_write(11, "");
    write_fmt(11, "(' **** Zqora stopped in Blnset, index',I4,': false logical flag for',I8,' kind of data ****')",
              {n, kind});
    zqstop_error();
  }
}

// Without weight-window cards only the lower limits exist, all -1.
void lower_limits_only() {
  Addrcm& a = ADDRCM;
  Wwindw& ww = WWINDW;
  ww.lwwndw = false;
  claim_double(1, a.kwlbgn, a.kwllst, ww.iwlbgn, kLowerText);
  capacity_test(a.kwllst);
  a.kwhbgn = a.kwhlst = a.kwmbgn = a.kwmlst = 0;
  ww.iwhbgn = ww.iwmbgn = 0;
  for (int r = 1; r <= nregs(); ++r) BLNKCM.gmstor(ww.iwlbgn + r) = -1.0;
}

}  // namespace

void blnset() {
  region_capacity_test();
  room_test();
  if (!EMFSWT.lemfon) EMFSWT.limpre = EMFSWT.lexpte = false;
  if (!THRSCM.llownt) LOWNEU.limprn = LOWNEU.llowet = false;
  if (THRSCM.llownt) low_energy_tables();
  const BiasingState& st = biasing_state();
  for (int n = 1; n <= st.ntmpls; ++n) listed_table(n, st.itmpls[n]);
  if (!st.lwwtmp) lower_limits_only();
  ADDRCM.ktmbgn = ADDRCM.mblnmx;
}

}  // namespace zqora
