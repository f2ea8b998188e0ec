// The steps the photonuclear and muon-pair hand-overs of shower photons
// share.
#include "transport/photon_handover.h"

#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "records/rdcycm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kRoomLimit = 69970;  // entries above which a hand-over is not made
constexpr int kMaxLosses = 1000;
constexpr double kTiny = 5e-16;

}  // namespace

int handover_material(int mreg) { return ZQXMAT.medzqx(mreg, TRACKR.iprodc); }

// The weight is conserved on average for either sign. With wee = 1, b = 0.25 gives w = 0.25 and
// leaves wee = 0.75; b = -0.25 gives w = 0.25, keeps wee = 1 and lets the photon survive with
// probability 0.75.
bool handover_share(double b, bool primaries_only, int llo, double& wee, double& w, bool& lpsurv) {
  if (std::fabs(b) > kTiny && primaries_only && llo > 1) {
    if (zqrndm() >= std::fabs(b)) {
      lpsurv = true;
      return false;
    }
    // The draw has already applied the factor, so b is cleared: the product then takes the full
    // wee and the photon ends, instead of being biased twice.
    b = 0.0;
  }
  if (b > kTiny) {
    lpsurv = true;
    w = b * wee;
    wee = (1.0 - b) * wee;
  } else if (b < -kTiny) {
    w = -b * wee;
    lpsurv = !(zqrndm() < -b);
  } else {
    lpsurv = false;
    w = wee;
  }
  return true;
}

bool handover_room(const char* what, const char* stop_text, int& lost) {
  // Tested once per hand-over, not per entry: a muon pair accepted at 69970 fills the stack up to
  // 69972.
  if (ZQXSTK.npzqxa <= kRoomLimit) return true;
  for (int unit : {11, 15}) write_free(unit, {what, " because of missing room in ZQORA stack ***"});
  // The count is raised before the test, so loss 1001 is the one that stops.
  if (++lost > kMaxLosses) zqstop_error(stop_text);
  return false;
}

// Does not test for room itself; handover_room must have returned true first.
int push_handover(const HandoverSite& site, double w, int llo) {
  Zqxstk& z = ZQXSTK;
  const Sumcou& c = SUMCOU;
  const int k = ++z.npzqxa;
  z.nstmax = std::max(z.nstmax, z.npzqxa);
  z.numpar[k] = ++z.nparma;
  z.nevent[k] = c.numdec + c.ntstar + c.neulow;
  z.xzqx[k] = site.xx, z.yzqx[k] = site.yy, z.zzqx[k] = site.zz;
  z.dfnear[k] = site.dunear;
  z.agestk[k] = site.agehlp;
  z.lozqx[k] = llo;
  z.louse[k] = site.llouhl;
  z.nrgzqx[k] = site.mreg;
  z.nlattc[k] = site.mmlatt;
  z.wtzqx[k] = w;
  z.igroup[k] = 0;
  z.aknshr[k] = -2.0;
  z.raddly[k] = RDCYCM.dlrdcy;
  z.lraddc[k] = RDCYCM.lrddcy;
  // Fields the shower does not carry start cleared, not from the slot's
  // last use.
  z.cmpath[k] = 0.0;
  z.dchzqx[k] = 0.0;
  z.lchzqx[k] = false;
  z.txnor[k] = -2.0;
  z.tynor[k] = z.tznor[k] = 0.0;
  z.lfrphn[k] = false;
  z.frcphn[k] = 0.0;
  geohsm(*site.ihsptr, 1, -11, site.mmlatt);
  // Read only after geohsm, which may have changed the slot number.
  z.nhspnt[k] = *site.ihsptr;
  for (int i = 1; i <= MKBMX1; ++i) z.sparek(i, k) = site.spauhl[i - 1];
  for (int i = 1; i <= MKBMX2; ++i) z.ispark(i, k) = site.ispuhl[i - 1];
  return k;
}

}  // namespace zqora
