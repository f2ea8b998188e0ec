// Region-importance biasing of the shower particle on top of the stack
// after a step: Russian roulette into a region of lower importance,
// splitting into one of higher importance, with the per-region counters of
// the run summary.
#include <algorithm>

#include "emf/shower.h"
#include "records/blnkcm.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/rrcoun.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kUserCap = 10.0;        // largest ratio taken from the user routine
constexpr double kMinSurvival = 0.2;     // smallest survival probability of the roulette
constexpr int kMostCopies = 5;           // most particles out of one split
constexpr int kStackRoom = 90;           // deepest stack a split may reach

// State of the last decision.
bool lnbdrx = false;  // the ratio came from the table at a region change
double fimp = 1.0;
int ispltt = 0;

int importance(int region) { return BLNKCM.nstor(ADDRCM.kiebgn + region); }

// Counter block b (0..5) of region r.
double& counter(int b, int r) { return BLNKCM.gmstor(RRCOUN.icebgn + b * ZQXMAT.nregs + r); }

void set_weight(double w) {
  EMFSTK.wtemf[EMFSTK.npemf] = w;
  TRACKR.wtrack = TRACKR.wscrng = w;
}

void roulette(double e, int irnew) {
  const int n = EMFSTK.npemf;
  const double w = EMFSTK.wtemf[n];
  fimp = e < 1.0 ? 1.0 - e * (1.0 - fimp) : fimp / e;
  const bool count = RRCOUN.limpco && lnbdrx;
  if (fimp > 0.9999) {
    if (count && e > 5e-16) {
      counter(0, irnew) += 1.0;
      counter(1, irnew) += w;
    }
    return;
  }
  fimp = std::max(fimp, kMinSurvival);
  const bool survives = zqrndm() <= fimp;
  if (count) {
    counter(0, irnew) += 1.0;
    counter(1, irnew) += w;
    if (!survives) counter(2, irnew) += w;
  }
  set_weight(survives ? w / fimp : 0.0);
}

void split(double e, bool labdrx, int irnew) {
  Emfstk& s = EMFSTK;
  const int n = s.npemf;
  const double w = s.wtemf[n];
  const bool count = RRCOUN.limpco && lnbdrx;
  const auto unsplit = [&] {
    counter(3, irnew) += 1.0;
    counter(4, irnew) += w;
    counter(5, irnew) += w;
  };
  fimp = e * (fimp - 1.0) + 1.0;
  if (fimp < 1.0001) {
    if (count && e > 5e-16) unsplit();
    return;
  }
  ispltt = static_cast<int>(fimp);
  if (zqrndm() < fimp - ispltt) ++ispltt;
  ispltt = std::min(ispltt, kMostCopies);
  if (ispltt <= 1) {
    if (count) unsplit();
    return;
  }
  if (s.npemf + ispltt > kStackRoom) {
    write_free(15, {"*** Doeimb: importance ", "splitting not performed for missing room ", "in Emf stack ***"});
    return;
  }
  const double wnew = w / ispltt;
  if (count) {
    counter(3, irnew) += 1.0;
    counter(4, irnew) += w;
    counter(5, irnew) += wnew;
  }
  set_weight(wnew);
  // Without a region change (a user ratio) a charged particle is marked to
  // start without the careful boundary approach.
  bool lrsign = false;
  s.iremf[n] = irnew;
  if (labdrx) s.dnear[n] = 0.0;
  else if (s.ichemf[n] != 0) {
    s.iremf[n] = -irnew;
    lrsign = true;
  }
  emnwnp(ispltt - 1, wnew, irnew, LTCLCM.newlat, lrsign);
}

}  // namespace

void doeimb() {
  if (!EMFSWT.limpre) zqabrt("DOEIMB", ".NOT.LIMPRE");
  if (TRACKR.ltrack == 1 && !RRCOUN.limppr) return;
  const int irold = EMFTRN.irold, irnew = EMFTRN.irnew;
  const bool labdrx = irnew != irold;
  if (RRCOUN.limpru) {
    lnbdrx = false;
    if (std::abs(importance(irnew) - 10000) < 1 && std::abs(importance(irold) - 10000) < 1) return;
    int mregus = irold, newrgu = irnew;
    usimbs(mregus, newrgu, fimp);
    fimp = std::min(fimp, kUserCap);
  } else {
    if (!labdrx) return;
    lnbdrx = true;
    const int old = importance(irold);
    if (old <= 0) zqabrt("DOEIMB", "ZERO IMPORTANCE OF THE REGION LEFT");
    fimp = static_cast<double>(importance(irnew)) / old;
  }
  const double e = RRCOUN.extimp[TRACKR.jtrack];
  if (fimp <= 1.0) roulette(e, irnew);
  else split(e, labdrx, irnew);
}

}  // namespace zqora
