// Residual-nuclei scoring: the nuclei of the current interaction (RSNCCM)
// are added to every RESNUCLE estimator that accepts the interaction, each
// with its share of the interaction's weight.
#include "scoring/usrsrn.h"

#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/parevt.h"
#include "records/rsnccm.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrsnc.h"
#include "run/user.h"
#include "scoring/filters.h"

namespace zqora {

namespace {

constexpr int kResidualNuclei = 3;  // kind of the scoring seen by comscw

// Whether estimator n takes nuclei of region mreg from the current
// transport: kind 1 outside the low-energy neutron transport, kind 2
// inside it, any other kind always.
bool accepts(int n, int mreg) {
  const Usrsnc& r = USRSNC;
  if (r.nrursn[n] != mreg && r.nrursn[n] >= 0) return false;
  const bool low = TRACKR.ktrack > 0;
  if (r.itursn[n] == 1 && low) return false;
  if (r.itursn[n] == 2 && !low) return false;
  return true;
}

// Whether entry i lies inside the Z and N - Z bins of estimator n.
bool in_bins(int n, int i) {
  const int iz = RSNCCM.izrsdl[i];
  const int m = RSNCCM.iarsdl[i] - 2 * iz + 5;
  return m >= 1 && m <= USRSNC.imrhgh[n] && iz >= 1 && iz <= USRSNC.izrhgh[n];
}

// The gmstor index of the cell of entry i in estimator n: its matrix cell,
// or with isomer scoring the cell of its isomer; 0 for an isomer beyond
// the estimator's isomer cells.
long cell_of(int n, int i) {
  const Usrsnc& r = USRSNC;
  int ia = RSNCCM.iarsdl[i], iz = RSNCCM.izrsdl[i], is = RSNCCM.isrsdl[i];
  const long base = r.kbursn[n];
  if (!(PAREVT.lismrs && is > 0)) return base + iz + static_cast<long>(r.izrhgh[n]) * (ia - 2 * iz + 4);
  int k = 0, jsp = 0, jpt = 0;
  double t12 = 0.0, exm = 0.0;
  ismrch(ia, iz, is, k, t12, exm, jsp, jpt);
  if (k < 1 || k > r.nismrs[n]) return 0;
  return base + static_cast<long>(r.izrhgh[n]) * r.imrhgh[n] + k;
}

// The user weighting of a contribution; false when the routine drops it.
bool user_weight(double& w, int ij, double xb, double yb, double zb, int nreg, double rull, int llo, int icall) {
  SCOHLP.lsczer = false;
  w *= comscw(ij, xb, yb, zb, nreg, rull, llo, icall);
  return !SCOHLP.lsczer;
}

}  // namespace

void usrsrn(int ij, double xb, double yb, double zb, int nreg, double wtrn, int icall, int llo, double /*econtr*/) {
  SCOHLP.iscrng = kResidualNuclei;
  for (int n = 1; n <= USRSNC.nursnc; ++n) {
    SCOHLP.jscrng = n;
    double w = wtrn;
    RSNCCM.iprsdl = 0;
    if (SCEXFL.lufden && !user_weight(w, ij, xb, yb, zb, nreg, wtrn, llo, icall)) continue;
    if (!accepts(n, nreg)) continue;
    if (!ldcyok(USRSNC.kdcyur[n], w)) continue;
    for (int i = 1; i <= RSNCCM.nprsdl; ++i) {
      RSNCCM.iprsdl = i;
      if (!in_bins(n, i)) continue;
      // Each entry keeps its share of the interaction's weight.
      double c = wtrn != 0.0 ? w * RSNCCM.wersdl[i] / wtrn : 0.0;
      if (SCEXFL.lufdeo && !user_weight(c, ij, xb, yb, zb, nreg, c, llo, icall)) continue;
      const long cell = cell_of(n, i);
      if (cell != 0) BLNKCM.gmstor(cell) += c;
    }
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace zqora
