// The printout of the per-region biasing tables in the first printout of
// the run settings. Every region's values go through the user hook ubsset
// first, so that a user routine can change them before the run starts;
// what is printed is the value after the hook. Any biasing effect seen on
// the way clears the analogue-run flag.
#include <algorithm>
#include <cmath>
#include <vector>

#include "biasing/biasing.h"
#include "biasing/blnmod.h"
#include "records/blnkcm.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/wwindw.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// The values of one region as the hook receives them. Each member holds the
// region's table entry where that table exists and 0 otherwise; only the
// members a call names are written back.
struct RegionValues {
  int ir = 0;
  double rrhadr = 0.0;
  int imphad = 0, implow = 0, impemf = 0;
  int igcuto = 0, ignona = 0;
  double pnonan = 0.0;
  int igdwsc = 0;
  double fdowsc = 0.0;
  int jwshpp = 0;
  double wwlow = 0.0, wwhig = 0.0, wwmul = 0.0;
  double exptr = 0.0, elecut = 0.0, gamcut = 0.0;
  int lpemf = 0;
  double elpemf = 0.0, plpemf = 0.0;
};

bool windows_tabled() { return WWINDW.iwhbgn > 0; }

RegionValues values_of(int r) {
  const Addrcm& a = ADDRCM;
  RegionValues v;
  v.ir = r;
  if (RRCOUN.limprh) v.imphad = BLNKCM.nstor(a.kihbgn + r);
  if (LOWNEU.limprn) v.implow = BLNKCM.nstor(a.kinbgn + r);
  if (EMFSWT.limpre) v.impemf = BLNKCM.nstor(a.kiebgn + r);
  if (RRCOUN.lrroul) v.rrhadr = BLNKCM.gmstor(RRCOUN.irrbgn + r);
  if (THRSCM.llownt) {
    v.igcuto = BLNKCM.nstor(a.kgcbgn + r);
    v.ignona = BLNKCM.nstor(a.kglbgn + r);
    v.pnonan = BLNKCM.gmstor(LOWNEU.inabgn + r);
    v.igdwsc = BLNKCM.nstor(a.kgdbgn + r);
    v.fdowsc = BLNKCM.gmstor(LOWNEU.idwbgn + r);
  }
  if (WWINDW.iwlbgn > 0) v.wwlow = BLNKCM.gmstor(WWINDW.iwlbgn + r);
  if (windows_tabled()) {
    v.wwhig = BLNKCM.gmstor(WWINDW.iwhbgn + r);
    v.wwmul = BLNKCM.gmstor(WWINDW.iwmbgn + r);
    if (a.kwsbgn > 0) v.jwshpp = BLNKCM.nstor(a.kwsbgn + r);
  }
  return v;
}

void call_hook(RegionValues& v) {
  int ir = v.ir;
  ubsset(ir, v.rrhadr, v.imphad, v.implow, v.impemf, v.igcuto, v.ignona, v.pnonan, v.igdwsc, v.fdowsc, v.jwshpp,
         v.wwlow, v.wwhig, v.wwmul, v.exptr, v.elecut, v.gamcut, v.lpemf, v.elpemf, v.plpemf);
}

// --- the first table: importances and low-energy neutron biasing ---------------------

enum class Importance { hadron, emf, lowneu };

// One call of the hook for one importance family of region r, with the
// roulette factor and the low-energy values bound when they are printed.
void hook_importance(int r, Importance kind) {
  const Addrcm& a = ADDRCM;
  RegionValues v = values_of(r);
  call_hook(v);
  if (kind == Importance::hadron) BLNKCM.nstor(a.kihbgn + r) = v.imphad;
  if (kind == Importance::emf) BLNKCM.nstor(a.kiebgn + r) = v.impemf;
  if (kind == Importance::lowneu) BLNKCM.nstor(a.kinbgn + r) = v.implow;
  if (RRCOUN.lrroul) BLNKCM.gmstor(RRCOUN.irrbgn + r) = v.rrhadr;
  if (THRSCM.llownt) {
    BLNKCM.nstor(a.kgcbgn + r) = v.igcuto;
    BLNKCM.nstor(a.kglbgn + r) = v.ignona;
    BLNKCM.gmstor(LOWNEU.inabgn + r) = v.pnonan;
    BLNKCM.nstor(a.kgdbgn + r) = v.igdwsc;
    BLNKCM.gmstor(LOWNEU.idwbgn + r) = v.fdowsc;
  }
}

double importance_of(bool table, std::int64_t word) { return table ? BLNKCM.nstor(word) / 10000.0 : 1.0; }

bool differs_from_one(double x) { return std::fabs(x - 1.0) > 0.001; }

void first_table_row(int r) {
  const Addrcm& a = ADDRCM;
  const bool low = THRSCM.llownt, rr = RRCOUN.lrroul;
  if (RRCOUN.limprh) hook_importance(r, Importance::hadron);
  if (EMFSWT.limpre) hook_importance(r, Importance::emf);
  if (LOWNEU.limprn) hook_importance(r, Importance::lowneu);
  const double had = importance_of(RRCOUN.limprh, a.kihbgn + r);
  const double emf = importance_of(EMFSWT.limpre, a.kiebgn + r);
  const double lown = importance_of(LOWNEU.limprn, a.kinbgn + r);
  const double rrf = rr ? BLNKCM.gmstor(RRCOUN.irrbgn + r) : 1.0;
  bool biased = (rr && differs_from_one(rrf)) || differs_from_one(had) || differs_from_one(emf);
  if (low) {
    const int igc = BLNKCM.nstor(a.kgcbgn + r), igl = BLNKCM.nstor(a.kglbgn + r), igd = BLNKCM.nstor(a.kgdbgn + r);
    const double fna = BLNKCM.gmstor(LOWNEU.inabgn + r), fdw = BLNKCM.gmstor(LOWNEU.idwbgn + r);
    const int nmgp = LOWNEU.nmgp;
    biased = biased || differs_from_one(lown) || igl <= nmgp || (igd >= 1 && igd <= nmgp);
    if (rr)
      write_fmt(11, "(/,1X,I7,2X,F10.4,1X,F10.4,1X,F10.4,5X,1P,E9.3,0P,2X,I6,4X,I6,7X,1P,E9.3,0P,2X,I6,7X,1P,E9.3)",
                {r, had, emf, lown, rrf, igc, igl, fna, igd, fdw});
    else
      write_fmt(11, "(/,1X,I7,2X,F10.4,1X,F10.4,1X,F10.4,5X,9X,2X,I6,4X,I6,7X,1P,E9.3,0P,2X,I6,7X,1P,E9.3)",
                {r, had, emf, lown, igc, igl, fna, igd, fdw});
  } else if (rr) {
    write_fmt(11, "(/,1X,I7,2X,F10.4,1X,F10.4,1X,10X,5X,1P,E9.3)", {r, had, emf, rrf});
  } else if (RRCOUN.limprh || EMFSWT.limpre) {
    write_fmt(11, "(/,1X,I7,2X,F10.4,1X,F10.4)", {r, had, emf});
  } else {
    return;
  }
  if (biased) GLOBAL.lgbana = false;
}

void first_table() {
  write_fmt(11,
            "('1',/,'  Region        Particle   importances         RR factor   Cut off  N.A. abs.   N.A. abs.  "
            "Bias. Dow.  Bias. Dow.',/,'  number  Zqora part.   EM part.  Low en. n.                group     "
            "group      factor       group      factor',/)");
  for (int r = 1; r <= ZQXMAT.nregs; ++r) first_table_row(r);
}

// --- the weight-window table -------------------------------------------------------

// The hook on the window values of region r, written back into the tables.
void hook_windows(int r, bool profiles) {
  RegionValues v = values_of(r);
  call_hook(v);
  BLNKCM.gmstor(WWINDW.iwlbgn + r) = v.wwlow;
  BLNKCM.gmstor(WWINDW.iwhbgn + r) = v.wwhig;
  BLNKCM.gmstor(WWINDW.iwmbgn + r) = v.wwmul;
  if (profiles) BLNKCM.nstor(ADDRCM.kwsbgn + r) = v.jwshpp;
}

// Ten groups to a block: the group numbers, then the values.
void group_blocks(int j) {
  const int nmgp = std::min(LOWNEU.nmgp, 300);
  for (int g0 = 1; g0 <= nmgp; g0 += 10) {
    const int g1 = std::min(g0 + 9, nmgp);
    std::vector<FItem> groups, values;
    for (int g = g0; g <= g1; ++g) {
      groups.emplace_back(g);
      values.emplace_back(LOWNEU.wshpln(g, j));
    }
    write_fmt(11, "(/,2X,' Group',10(2X,I6,2X))", groups);
    write_fmt(11, "(8X,1P,10(1X,E9.3))", values);
  }
}

void window_table() {
  const Wwindw& w = WWINDW;
  GLOBAL.lgbana = false;
  if (!THRSCM.llownt) {
    write_fmt(11, "('1',/,'  Region       Weight Window          Threshold mult.  ',/,"
                  "'  number    lower limit   upper limit     factor')");
    for (int r = 1; r <= ZQXMAT.nregs; ++r) {
      hook_windows(r, false);
      write_fmt(11, "(/,1X,I7,5X,1P,E9.3,5X,E9.3,6X,E9.3)",
                {r, BLNKCM.gmstor(w.iwlbgn + r), BLNKCM.gmstor(w.iwhbgn + r), BLNKCM.gmstor(w.iwmbgn + r)});
    }
    return;
  }
  write_fmt(11, "('1',/,'  Region       Weight Window          Threshold mult.  Group prof.',/,"
                "'  number    lower limit   upper limit     factor         index')");
  int most = 0;
  for (int r = 1; r <= ZQXMAT.nregs; ++r) {
    hook_windows(r, true);
    const int prof = BLNKCM.nstor(ADDRCM.kwsbgn + r);
    write_fmt(11, "(/,1X,I7,5X,1P,E9.3,5X,E9.3,6X,E9.3,6X,0P,I4)",
              {r, BLNKCM.gmstor(w.iwlbgn + r), BLNKCM.gmstor(w.iwhbgn + r), BLNKCM.gmstor(w.iwmbgn + r), prof});
    most = std::max(most, prof);
  }
  write_fmt(11, "('1')");
  // A profile index is a column of the five profiles.
  most = std::min(most, 5);
  for (int j = 1; j <= most; ++j) {
    write_fmt(11, "('   Weight Profile for Low Energy Neutrons Groups #',I3)", {j});
    group_blocks(j);
  }
}

}  // namespace

void blnpro() {
  const int extra = WWINDW.lwwndw ? 1 : 0;
  if (biasing_state().ntmpls > extra || THRSCM.llownt) first_table();
  if (WWINDW.lwwndw) window_table();
}

}  // namespace zqora
