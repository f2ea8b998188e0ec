// The scoring hooks: every transport reports each energy deposit, star,
// track segment, boundary crossing, collision, momentum deposit, residual
// nucleus production and charge deposit here, and each hook passes the
// event to the scoring operation of every estimator kind that the input
// defined, then (for deposits, stars, momentum and charge) to the per-region
// scoring of the SCORE card. The hooks hold no estimator data.
#include <cmath>

#include "records/detct.h"
#include "records/rsnccm.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "records/zqxmat.h"
#include "run/run.h"
#include "runtime/fortfmt.h"
#include "scoring/detect.h"
#include "scoring/geoden.h"
#include "scoring/hooks.h"
#include "scoring/usrscs.h"
#include "scoring/usrsct.h"
#include "scoring/usrscx.h"
#include "scoring/usrscy.h"
#include "scoring/usrsrn.h"
#include "scoring/usrstb.h"

namespace zqora {
namespace {

constexpr int kMaxVacuumWarnings = 10;
constexpr int kVacuum = 2;  // material number of vacuum

// Vacuum-deposit warnings written so far in the run (shared by geoden and
// geomom).
int ivcerr = 0;

// Kind of the current event: 0 deposit, star or momentum deposit; 1 track
// segment; 2 boundary crossing; 3 collision; 4 residual nuclei; -5 charge.
int iest = 0;

void clear_context() {
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

// A negative contribution energy is reported on the error log and the event
// is dropped (nothing scored, SCOHLP untouched).
bool negative_contribution(double econtr, int icall, int ij, int mreg, int newreg) {
  if (!(econtr < 0.0)) return false;
  write_fmt(15,
            "(/,'   GEODEN: negative Econtr: ',G15.5,'   Icall = ',I5,'  Ij = ',I4,'  Mreg,Newreg = ',2I8,"
            "'   Iest  = ',I3,/)",
            {econtr, icall, ij, mreg, newreg, iest});
  return true;
}

// Whether a deposit in region mreg is still to be reported as one in vacuum.
bool vacuum_to_report(int mreg) {
  return mreg >= 1 && mreg <= MXXRGN && ZQXMAT.medzqx(mreg, TRACKR.iprodc == 2 ? 2 : 1) == kVacuum &&
         ivcerr < kMaxVacuumWarnings;
}

// A deposit in a vacuum region is reported (at most ten times in the run)
// and scored all the same.
void vacuum_warning(const char* text11, const char* text15, int ij, double xa, double ya, double za, int mreg,
                    double wtsc, int icall, int llo, double econtr, int icntr) {
  if (!vacuum_to_report(mreg)) return;
  ++ivcerr;
  const char* texts[2] = {text11, text15};
  const int units[2] = {11, 15};
  for (int k = 0; k < 2; ++k) {
    write_free(units[k], {texts[k]});
    write_free(units[k], {"  IJ,XA,YA,ZA,MREG,WTSC,ICALL,LLO,ECONTR,ICNTR", ij, xa, ya, za, mreg, wtsc, icall, llo,
                          econtr, icntr});
  }
}

}  // namespace

void geoden_reset() {
  ivcerr = 0;
  iest = 0;
}

namespace {

// The non-ionising parts of the step record are read by the scoring of the
// deposit only: cleared once it is done.
void clear_non_ionising() {
  TRACKR.tkniel = 0.0;
  TRACKR.tkrnie = 0.0;
  TRACKR.tkedpa = 0.0;
}

// Whether a deposit needs more than the per-region scoring: a negative
// contribution to report, a deposit in vacuum to warn of, a binning or a
// detector to pass it to.
bool deposit_needs_checks(int mreg, int icall, double econtr) {
  return (icall != 1004 && econtr < 0.0) || vacuum_to_report(mreg) || USRBN.lusbin || DETCT.ldtctr;
}

// A deposit with those checks. Kept out of geoden, which every charged step
// calls: the common deposit then goes straight on to the per-region scoring.
[[gnu::noinline]] void checked_deposit(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall,
                                       int llo, double econtr, int icntr) {
  const bool lgeodn = true;
  const int newreg = mreg;
  // Deposits of caller 1004 may be zero or negative by construction.
  if (icall != 1004 && negative_contribution(econtr, icall, ij, mreg, newreg)) return;
  if (vacuum_to_report(mreg))
    vacuum_warning("  *** Energy deposition in vacuum !!! ", "  *** Energy deposition in vacuum !!! ", ij, xa, ya,
                   za, mreg, wtsc, icall, llo, econtr, icntr);
  const int icontr = icntr;
  const bool lscore = icontr == 0;
  if (USRBN.lusbin && lscore) usrsco(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  if (DETCT.ldtctr && mreg >= 1 && mreg <= MXDTRG && DETCT.idtreg[mreg] != 0) detect(mreg, wtsc, ij);
  clear_non_ionising();
  clear_context();
  const double wtsco = wtsc;
  gensco(ij, wtsco, lgeodn, mreg, iest, llo);
}

}  // namespace

void geoden(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr,
            int icntr) {
  iest = 0;
  if (deposit_needs_checks(mreg, icall, econtr)) {
    checked_deposit(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr, icntr);
    return;
  }
  clear_non_ionising();
  clear_context();
  gensco(ij, wtsc, true, mreg, iest, llo);
}

void geostr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr) {
  iest = 0;
  const bool lgeodn = false;
  const int newreg = mreg;
  if (negative_contribution(econtr, icall, ij, mreg, newreg)) return;
  if (USRBN.lusbin) usrscs(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
  const double wtsco = wtsc;
  gensco(ij, wtsco, lgeodn, mreg, iest, llo);
}

void geotrk(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr) {
  iest = 1;
  const int newreg = mreg;
  if (negative_contribution(econtr, icall, ij, mreg, newreg)) return;
  if (USRBN.lustkb) usrstb(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  if (USRTC.lustrk) usrsct(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
}

void geobdx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg, int nwreg,
            double wtsc, int icall, int llo, double econtr) {
  iest = 2;
  const int newreg = nwreg;
  if (negative_contribution(econtr, icall, ij, mreg, newreg)) return;
  if (USRBX.lusbdx) usrscx(ij, xa, ya, za, txx, tyy, tzz, mreg, nwreg, wtsc, icall, llo, econtr);
  if (USRYL.lusryl) {
    clear_context();
    const double pcontr = TRACKR.ptrack;
    usrscy(ij, xa, ya, za, txx, tyy, tzz, mreg, nwreg, wtsc, icall, llo, econtr, pcontr);
  }
  clear_context();
}

void geocll(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr) {
  iest = 3;
  const int newreg = mreg;
  if (negative_contribution(econtr, icall, ij, mreg, newreg)) return;
  if (USRTC.luscll) usrscc(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
}

void geomom(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr,
            int icntr) {
  if (std::fabs(wtsc) < 1e-30) return;
  iest = 0;
  const bool lgeodn = true;
  vacuum_warning("  MOM. DEPOSIT. IN VACUUM HERE", "  DEPOSIT. IN VACUUM HERE", ij, xa, ya, za, mreg, wtsc, icall,
                 llo, econtr, icntr);
  // Squared momentum handed to the medium at the start and, for a step of
  // several segments, at the end of the step.
  auto norm2 = [](int i) {
    const double px = TRACKR.dptrck(1, i), py = TRACKR.dptrck(2, i), pz = TRACKR.dptrck(3, i);
    return px * px + py * py + pz * pz;
  };
  double dp2 = norm2(1);
  if (TRACKR.ntrack > 1 && TRACKR.ntrack <= MXTRCK) dp2 += norm2(TRACKR.ntrack);
  const int icontr = icntr;
  const bool lscore = icontr == 0 && dp2 > 5e-16;
  if (USRBN.lusbin && lscore &&
      ((ij == 231 && USRBN.lusmxb) || (ij == 232 && USRBN.lusmyb) || (ij == 233 && USRBN.lusmzb)))
    usrsmb(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
  const double wtsco = wtsc;
  gensco(ij, wtsco, lgeodn, mreg, iest, llo);
}

void georsn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr) {
  if (RSNCCM.nprsdl == 0) return;
  iest = 4;
  if (USRSNC.lursnc) usrsrn(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  if (USRBN.lusact) usract(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
}

void geochr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr,
            int icntr) {
  iest = -5;
  const int icontr = icntr;
  const bool lscore = icontr == 0;
  if (USRBN.luschr && lscore) usrchr(ij, xa, ya, za, mreg, wtsc, icall, llo, econtr);
  clear_context();
  const bool lgeodn = false;
  const double wtsco = wtsc;
  gensco(ij, wtsco, lgeodn, mreg, iest, llo);
}

}  // namespace zqora
