// The choice of one hadron among the candidates prepared for a side of a
// break: by weight, or the lightest one.
#include <string>

#include "chain/chain.h"
#include "records/finpar.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kForbidden = 1e30;  // a candidate mass at or above it may not be taken

// The first candidate whose running sum of weights exceeds u times the sum; 0 when none does.
int by_weight(const Hdslcm& h, int icrr) {
  const int n = h.nidsel[icrr];
  double sum = 0.0;
  for (int id = 1; id <= n; ++id) sum += h.pidsel(id, icrr);
  const double r = zqrndm() * sum;
  double run = 0.0;
  for (int id = 1; id <= n; ++id) {
    run += h.pidsel(id, icrr);
    if (run > r) return id;
  }
  return 0;
}

// The lightest admissible candidate (the first of equal ones); 0 when none is.
int lightest(const Hdslcm& h, int icrr) {
  int best = 0;
  for (int id = 1; id <= h.nidsel[icrr]; ++id) {
    const double m = h.aidsel(id, icrr);
    if (m < kForbidden && (best == 0 || m < h.aidsel(best, icrr))) best = id;
  }
  return best;
}

}  // namespace

void hdsmpl(int i, int lt, int icrr, bool& lmnmss) {
  if (icrr < 1 || icrr > 2 || i < 1 || i > MXFINP) zqabrt("HDSMPL", "INDEX OUT OF RANGE");
  Hdslcm& h = HDSLCM;
  int id = 0;
  if (!lmnmss) {
    id = by_weight(h, icrr);
    if (id == 0) lmnmss = true;
  }
  if (lmnmss) id = lightest(h, icrr);
  // With no admissible candidate the previous choice stays and is written again.
  if (id == 0) id = h.jidsel[icrr];
  if (id < 1 || id > MXDSEL) return;
  const int k = h.kidsel(id, icrr);
  if (lt != 0) write_fmt(11, "('0',I3,'=INDEX')", {k});
  h.jidsel[icrr] = id;
  Finpar& f = FINPAR;
  f.noqrk[i] = h.nqdsel[icrr];
  f.hef[i] = h.atdsel(id, icrr);
  f.pxf[i] = h.pxdsel(id, icrr);
  f.pyf[i] = h.pydsel(id, icrr);
  f.pzf[i] = h.pzdsel(id, icrr);
  f.amf[i] = h.aidsel(id, icrr);
  CHFNPR.anf[i] = CHPART.aname[k];
  f.ichf[i] = PART.ich[k];
  f.ibarf[i] = PART.ibar[k];
  f.nref[i] = k;
  if (lt != 0)
    write_fmt(11, "(1X,A7,1X,F6.3,1X,3(I3,1X),A)",
              {std::string(CHFNPR.anf[i].view().substr(0, 7)), f.amf[i], f.ichf[i], f.ibarf[i], k,
               "NAME,MASS,Q,BQ,NR"});
}

}  // namespace zqora
