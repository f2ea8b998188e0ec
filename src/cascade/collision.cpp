// The skeleton every in-nucleus collision routine follows: entry with the
// copy of the last list slot, the check of the channel flag it serves,
// rejection that leaves the list as it was, and the acceptance end with the
// formation-zone decision and the booking of the holes. Each routine adds
// its own physics, flag, texts and factors.
#include <algorithm>

#include "cascade/collision.h"
#include "cascade/struck.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "run/outside.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Only the fields listed here survive a rejection. The age, free path and last-collision fields of
// the slot are not copied, so whatever a routine writes there stays.
void copy_slot(int k, SlotCopy& s) {
  const Parnuc& p = PARNUC;
  s.kpnucl = p.kpnucl[k], s.isfnuc = p.isfnuc[k];
  s.pxnucl = p.pxnucl[k], s.pynucl = p.pynucl[k], s.pznucl = p.pznucl[k], s.pnucl = p.pnucl[k];
  s.ennuc = p.ennuc[k], s.ekfnuc = p.ekfnuc[k];
  s.xstnuc = p.xstnuc[k], s.ystnuc = p.ystnuc[k], s.zstnuc = p.zstnuc[k], s.rstnuc = p.rstnuc[k];
  s.bstnuc = p.bstnuc[k], s.rhnucp = p.rhnucl(k, 1), s.rhnucn = p.rhnucl(k, 2);
}

// Must mirror copy_slot field for field; a field added to one has to be added to the other.
void write_slot(int k, const SlotCopy& s) {
  Parnuc& p = PARNUC;
  p.kpnucl[k] = s.kpnucl, p.isfnuc[k] = s.isfnuc;
  p.pxnucl[k] = s.pxnucl, p.pynucl[k] = s.pynucl, p.pznucl[k] = s.pznucl, p.pnucl[k] = s.pnucl;
  p.ennuc[k] = s.ennuc, p.ekfnuc[k] = s.ekfnuc;
  p.xstnuc[k] = s.xstnuc, p.ystnuc[k] = s.ystnuc, p.zstnuc[k] = s.zstnuc, p.rstnuc[k] = s.rstnuc;
  p.bstnuc[k] = s.bstnuc, p.rhnucl(k, 1) = s.rhnucp, p.rhnucl(k, 2) = s.rhnucn;
}

}  // namespace

// The flag is good for one call: it must be set on entry, or the run aborts, and it is cleared
// here, so the caller has to raise it again before the next collision.
void collision_entry(CollisionFrame& c, bool& flag, const char* routine, const char* message, bool lbimpc,
                     bool& ltrnxt) {
  Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  if (g3.ievpre == -1)
    pstfdm(g.rhoimt, n.rhoimp(), n.ekfimj(1, ipt), n.ekfpro[ipt], g.ekewll, g.vprwll, 0, 0, 0, 0, 0, 0, 0, 0);
  ltrnxt = false;
  c.npncld = PARNUC.npnuc;
  c.isfsav = g3.isfcol;
  // With an empty list there is no slot to copy; collision_reject makes the same test on npncld,
  // so an unfilled copy is never written back.
  if (c.npncld >= 1) copy_slot(c.npncld, c.saved);
  if (!flag) zqabrt(routine, message);
  flag = false;
  if (!lbimpc) return;
  g.rhomem = 0.5 * (g.rhoimt + n.rhoimp());
  // A negative projectile Fermi energy counts as zero: 0.03 for the partner and -1 for the
  // projectile give 0.015.
  g.ekfmem = 0.5 * (n.ekfimj(1, ipt) + std::max(n.ekfpro[ipt], 0.0));
}

// Lowering npnuc drops the slots added since entry without clearing them. NUCGE3.isfcol is not put
// back here.
void collision_reject(const CollisionFrame& c, bool& ltrnxt) {
  ltrnxt = true;
  PARNUC.npnuc = c.npncld;
  if (c.npncld >= 1) write_slot(c.npncld, c.saved);
}

// Here kp is a slot and kpartner a particle code. The slot's position must already be set, and the
// collision already counted in nuscin, since both are copied.
void collision_slot_history(int kp, int kpartner, double age, double freepa) {
  Parnuc& p = PARNUC;
  const int ipt = CURRPT.iptcur;
  p.xlcnuc[kp] = p.xstnuc[kp], p.ylcnuc[kp] = p.ystnuc[kp], p.zlcnuc[kp] = p.zstnuc[kp];
  const bool proton = kpartner == 1;
  p.slcnuc[kp] = proton ? NUCGE2.sigmap : NUCGE2.sigman;
  p.agenuc[kp] = age;
  p.freepa[kp] = freepa;
  p.crrpap[kp] = proton ? 0.0 : 100.0;
  p.crrpan[kp] = proton ? 100.0 : 0.0;
  p.ilinuc(kp, ipt) = NUCGII.nuscin[ipt];
  p.latauf[kp] = false;
}

bool collision_accept(const CollisionFrame& c, int& icycl, int& nhole, int nprot, int nneut, int& npro0,
                      int& nneu0, bool& lbimpc, bool& ltrnxt, const DeferFactors& f,
                      const Array<double, 1, 5>& taucms) {
  // Running maxima, raised even when the collision is then deferred: npro0 = 3 with nprot = 2
  // stays 3.
  npro0 = std::max(npro0, nprot);
  nneu0 = std::max(nneu0, nneut);
  const Nucflg& fl = NUCFLG;
  if (fl.lftcur && !fl.lpnncl[CURRPT.iptcur]) {
    crcnfg(icycl, nhole, f.crrftc, f.delftc, f.decftc, f.harftc, taucms);
    // lftcac is tested only after this call. When it is set, the collision point's isfcol returns
    // to its entry value and lbimpc is left as it was.
    if (NUCFLG.lftcac) {
      ltrnxt = true;
      NUCGE3.isfcol = c.isfsav;
      return false;
    }
  }
  fxnclv();
  lbimpc = false;
  return true;
}

}  // namespace zqora
