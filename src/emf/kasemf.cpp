// The shower stack and its entry from the hadron transport: kasemf pushes an
// electron, positron or photon and runs the shower on the top entry until
// the stack is empty or the shower must pause because the main stack is
// nearly full; em2fls hands one waiting entry back to the main stack;
// emnwnp clones the top entry; premhs gives the products of an interaction
// their navigation-history record.
#include <algorithm>

#include "emf/shower.h"
#include "geometry/navigation.h"
#include "records/cmmdnr.h"
#include "records/crytrn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "transport/kaskad_standins.h"

namespace zqora {

namespace {

constexpr int kMainStack = 70000;     // entries of the main stack
constexpr int kMainLimit = 58334;     // main-stack top above which a shower pauses
constexpr int kEarlyMargin = 25;      // early pause this far below the limit
constexpr int kEarlyDepth = 49;       // shower depth that allows the early pause
constexpr int kEarlyDepthFull = 65;   // the same when the main stack is fuller still

// State kept between calls.
bool lemfst = false;  // the last call ended by a pause
int npelst = 0;       // npemf when the last call returned
int lstini = 0;       // main-stack top at the start of the current call
bool lrdcy0 = false;  // decay phase of the particles of the current loop

int charge_of(int ij) {
  if (ij == 3) return -1;
  if (ij == 4) return 1;
  if (ij == 7) return 0;
  write_fmt(11, "(' Stopped in Kasemf with IJ = ',I2,' which is not',' an electron (IJ = 3), positron (IJ=4), or "
                "photon (IJ=7) ')",
            {ij});
  zqstop_error();
}

void push_particle(int ich, double eo, double po, double xx, double yy, double zz, double txi, double tyi,
                   double tzi, double wee, double age, int mreg, int mlattc, int llo) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  if (s.npemf >= MXEMST) zqabrt("KASEMF", "SHOWER STACK FULL (100 ENTRIES)");
  const int n = ++s.npemf;
  s.ichemf[n] = ich;
  s.etemf[n] = EMFSWT.gv2emf * eo;
  s.pmemf[n] = EMFSWT.gv2emf * po;
  s.uemf[n] = txi, s.vemf[n] = tyi, s.wemf[n] = tzi;
  s.upol[n] = t.txxpol(), s.vpol[n] = t.tyypol(), s.wpol[n] = t.tzzpol();
  s.xemf[n] = xx, s.yemf[n] = yy, s.zemf[n] = zz;
  s.iremf[n] = mreg;
  s.irlatt[n] = mlattc;
  s.lloemf[n] = llo;
  s.louemf[n] = t.llouse;
  s.lrdemf[n] = RDCYCM.lrddcy;
  s.wtemf[n] = wee;
  s.agemf[n] = age;
  s.cmpemf[n] = t.cmtrck;
  s.dnear[n] = std::max(CMMDNR.ddnear, 0.0);
  s.rdlyem[n] = RDCYCM.dlrdcy;
  s.lchemf[n] = CRYTRN.lchnnl;
  s.dchemf[n] = CRYTRN.dechnl;
  s.usnrml[n] = s.vsnrml[n] = s.wsnrml[n] = 0.0;
  geohsm(t.ihspnt, 1, -1, 0);
  s.nhpemf[n] = t.ihspnt;
  for (int k = 1; k <= MKEMSP; ++k) {
    s.espark(k, n) = t.spausr[k];
    s.iespak(k, n) = t.ispusr[k];
  }
}

// The early pause: the main stack is close to its limit and the shower is
// still shallow.
bool early_pause() {
  const int top = ZQXSTK.npzqxa, depth = EMFSTK.npemf;
  if (top <= kMainLimit - kEarlyMargin) return false;
  return depth <= kEarlyDepth || (kMainStack - top < (kMainStack - kMainLimit) / 2 && depth <= kEarlyDepthFull);
}

// Discards the top entry into the energy balance (kinetic energy, plus both
// rest masses for a positron).
void discard_top(int n) {
  Emfstk& s = EMFSTK;
  const double e = s.etemf[n] + s.ichemf[n] * EMFSWT.ameemf;
  SUMCOU.edpsco(6, TRACKR.iprodc) += e * s.wtemf[n] * EMFSWT.emf2gv;
  --s.npemf;
}

void transport_top() {
  Emfstk& s = EMFSTK;
  const int n = s.npemf;
  TRACKR.iprodc = s.lrdemf[n] ? 2 : 1;
  georst();
  const int ij = ijemf(s.ichemf[n]);
  if (PAPROP.ijdisc[ij] > 0) {
    discard_top(n);
    return;
  }
  if (s.ichemf[n] == 0) {
    photon();
    return;
  }
  electr();
  if (OPPHST.lstopp > 0) kasoph(0);
}

void finish(bool pause) {
  lemfst = pause;
  npelst = EMFSTK.npemf;
  rsevfl();
}

}  // namespace

void kasemf(int ij, double eo, double po, double xx, double yy, double zz, double txi, double tyi, double tzi,
            double wee, double age, int mreg, int mlattc, int llo) {
  Emfstk& s = EMFSTK;
  lstini = ZQXSTK.npzqxa;
  MULBOU.llda = MULBOU.lagain = MULBOU.lstnew = false;
  const int ich = charge_of(ij);
  TRACKR.lfsssc = false;
  if (!(s.npemf == npelst || (lemfst && s.npemf == npelst - 1))) zqabrt("KASEMF", "NPEMF != NPELST");
  push_particle(ich, eo, po, xx, yy, zz, txi, tyi, tzi, wee, age, mreg, mlattc, llo);
  if (early_pause()) return finish(true);
  lrdcy0 = RDCYCM.lrddcy;
  if (OPPHST.lstopp > 0) kasoph(0);
  while (true) {
    transport_top();
    if (ZQXSTK.npzqxa > kMainLimit && ZQXSTK.npzqxa != lstini) return finish(true);
    if (s.npemf > 0 && s.lrdemf[s.npemf] != lrdcy0) return finish(true);
    lemfst = false;
    if (s.npemf <= 0) return finish(false);
  }
}

void em2fls() {
  Emfstk& s = EMFSTK;
  if (s.npemf <= 0 || !EMFSWT.lemfon) return;
  Zqxstk& z = ZQXSTK;
  const Sumcou& c = SUMCOU;
  const int n = s.npemf;
  ++z.nparma;
  const int k = ++z.npzqxa;
  z.nstmax = std::max(z.nstmax, z.npzqxa);
  const int ij = ijemf(s.ichemf[n]);
  z.ilozqx[k] = ij;
  z.numpar[k] = z.nparma;
  z.nevent[k] = c.numdec + c.ntstar + c.neulow;
  z.pmozqx[k] = EMFSWT.emf2gv * s.pmemf[n];
  z.tkezqx[k] = EMFSWT.emf2gv * s.etemf[n] - PAPROP.am[ij];
  z.xzqx[k] = s.xemf[n], z.yzqx[k] = s.yemf[n], z.zzqx[k] = s.zemf[n];
  z.dfnear[k] = s.dnear[n];
  z.agestk[k] = s.agemf[n];
  z.txzqx[k] = s.uemf[n], z.tyzqx[k] = s.vemf[n], z.tzzqx[k] = s.wemf[n];
  z.txpol[k] = s.upol[n], z.typol[k] = s.vpol[n], z.tzpol[k] = s.wpol[n];
  // Fields the shower does not carry are cleared, not left from the slot's
  // last use.
  z.txnor[k] = -2.0;
  z.tynor[k] = z.tznor[k] = 0.0;
  z.lchzqx[k] = false;
  z.dchzqx[k] = 0.0;
  z.lozqx[k] = s.lloemf[n];
  z.louse[k] = s.louemf[n];
  z.nrgzqx[k] = s.iremf[n];
  z.nlattc[k] = s.irlatt[n];
  z.wtzqx[k] = s.wtemf[n];
  z.igroup[k] = 0;
  z.aknshr[k] = -2.0;
  z.lfrphn[k] = false;
  z.frcphn[k] = 0.0;
  z.cmpath[k] = s.cmpemf[n];
  z.nhspnt[k] = s.nhpemf[n];
  z.lraddc[k] = s.lrdemf[n];
  z.raddly[k] = s.rdlyem[n];
  for (int i = 1; i <= MKEMSP; ++i) {
    z.sparek(i, k) = s.espark(i, n);
    z.ispark(i, k) = s.iespak(i, n);
  }
  --s.npemf;
}

void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, bool lrsign) {
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  // The copies must leave the last entry free (a depth of 98 takes one
  // copy, not two).
  if (s.npemf >= MXEMST - ncopy) zqabrt("EMNWNP", " STOP: EMNWNP-INSUFFICIENT-EMF-STACK");
  if (t.ihspnt < 1) geohsm(t.ihspnt, 0, -11, ltclon);
  geohsm(t.ihspnt, ncopy, 0, 0);
  s.nhpemf[s.npemf] = t.ihspnt;
  for (int c = 0; c < ncopy; ++c) {
    const int o = s.npemf, n = ++s.npemf;
    s.ichemf[n] = s.ichemf[o];
    s.etemf[n] = s.etemf[o];
    s.pmemf[n] = s.pmemf[o];
    s.xemf[n] = s.xemf[o], s.yemf[n] = s.yemf[o], s.zemf[n] = s.zemf[o];
    s.uemf[n] = s.uemf[o], s.vemf[n] = s.vemf[o], s.wemf[n] = s.wemf[o];
    s.upol[n] = s.upol[o], s.vpol[n] = s.vpol[o], s.wpol[n] = s.wpol[o];
    s.dnear[n] = s.dnear[o];
    s.agemf[n] = s.agemf[o];
    s.rdlyem[n] = s.rdlyem[o];
    s.lrdemf[n] = s.lrdemf[o];
    s.lloemf[n] = s.lloemf[o];
    s.wtemf[n] = wtnew;
    s.iremf[n] = irclon;
    s.irlatt[n] = ltclon;
    s.nhpemf[n] = t.ihspnt;
    s.louemf[n] = t.llouse;
    for (int k = 1; k <= MKEMSP; ++k) {
      s.espark(k, n) = t.spausr[k];
      s.iespak(k, n) = t.ispusr[k];
    }
    // Not carried by a clone: cleared rather than left from the slot's last use.
    s.cmpemf[n] = s.dchemf[n] = 0.0;
    s.lchemf[n] = false;
    s.usnrml[n] = s.vsnrml[n] = s.wsnrml[n] = 0.0;
    if (lrsign) s.iremf[o] = -s.iremf[o];
  }
}

void premhs(int& ihsint, int mlattc) {
  Emfstk& s = EMFSTK;
  geohsm(ihsint, s.npemf - s.npstrt + 1, -11, mlattc);
  for (int i = s.npstrt; i <= s.npemf; ++i) s.nhpemf[i] = ihsint;
}

void reset_shower_entry(int paused_depth) {
  lemfst = paused_depth > 0;
  npelst = paused_depth;
  lstini = 0;
  lrdcy0 = false;
}

}  // namespace zqora
