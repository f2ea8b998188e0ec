// The configuration of the current nucleus around a collision: the light
// save taken before it, the decision after it (stand, undo, or keep its
// outcome as the deferred collision of a particle still inside its
// formation zone, and undo), and the restore that makes the deferred
// collision take place. One light save and one deferred collision exist at
// a time; all refer to table set CURRPT iptcur.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/struck.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/tmplev.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Masses up to this value count as zero, and the age formulas then divide by an energy or a
// momentum in place of the mass.
constexpr double kMassless = 5.0e-16;

// The light save.
struct LightSave {
  // npncld is the PARNUC count before the collision, so the products are slots npncld + 1 to npnuc
  // in the storing, the age test and the restore.
  int npncld = 0, icycld = 0, nholld = 0, iabcld = 0, nhexld = 0;
  double ekexld = 0, amcrld = 0;
  double rhexld[2] = {0, 0};
};
LightSave light;
int nhexsv = 0;
// A negative value means that no projectile age was kept with the deferred collision;
// undone_by_age tests for this, and projectile_age therefore clamps its reduced ages at zero.
double agproj = -1.0;

// The option digits of |iftflg|.
struct Options {
  int kftflg = 0, nftflg = 0, niftfl = 0, jftflg = 0;
  bool lqutmn = false, lqucmp = false, ltmvsd = false;
};

// The sign is dropped here and tested separately in crcnfg. Example: 212100501 gives jftflg 1,
// kftflg 5, nftflg 12, niftfl 2 (distance form), and a sixth digit from the right of 1, which sets
// both lqutmn and lqucmp. The fifth digit from the right is not read.
Options decode(int iftflg) {
  const long a = std::labs(static_cast<long>(iftflg));
  Options o;
  o.kftflg = static_cast<int>((a % 10000) / 100);
  const int d5 = static_cast<int>((a / 100000) % 10);
  o.lqutmn = d5 % 2 == 1;
  // The two switches share one digit: 1 sets both, 2 sets lqucmp alone, 3 sets lqutmn alone, and 0
  // or 6 sets neither.
  o.lqucmp = d5 % 3 > 0;
  o.nftflg = static_cast<int>((a % 100000000) / 1000000);
  o.niftfl = static_cast<int>((a % 1000000000) / 100000000);
  o.ltmvsd = o.niftfl % 3 == 0;
  o.jftflg = static_cast<int>(a % 100);
  return o;
}

// Class codes up to 9 are quasi-elastic and 100 to 499 are absorption; codes from 10 to 99 belong
// to neither group.
bool quasi_elastic(int c) { return c <= 9; }
bool absorption(int c) { return c / 100 >= 1 && c / 100 <= 4; }

// The undo step: the light save back, the collision's record given up.
void undo(int& icycl, int& nhole) {
  const int ipt = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  // Lowering the count drops the products without clearing their slots. The light save itself is
  // left as it is.
  PARNUC.npnuc = light.npncld;
  nhole = light.nholld;
  icycl = light.icycld;
  NUCGEO.iabcou[ipt] = light.iabcld;
  // This is relative, unlike the other lines, which write saved values back: a second undo for the
  // same collision would drop an earlier record as well.
  --h.nuscin[ipt];
  h.rhoexp(1, ipt) = light.rhexld[0];
  h.rhoexp(2, ipt) = light.rhexld[1];
  h.nhlexp[ipt] = light.nhexld;
  h.ekfexp[ipt] = light.ekexld;
  NUCGEO.amcrea[ipt] = light.amcrld;
}

// Copy collision record `from` into record `to` of table set ipt.
void copy_record(int from, int to, int ipt) {
  Nucgii& h = NUCGII;
  h.isctyp(to, ipt) = h.isctyp(from, ipt);
  h.agexin(to, ipt) = h.agexin(from, ipt);
  h.nncexi(to, ipt) = h.nncexi(from, ipt);
  // The lists are copied up to MXCPRT entries, while nncexi keeps its full count; a reader of the
  // copy has to clip it again, as record_densities does.
  const int n = std::min(h.nncexi(from, ipt), MXCPRT);
  for (int ic = 1; ic <= n; ++ic) {
    h.isexin(ic, to, ipt) = h.isexin(ic, from, ipt);
    h.ncexpi(ic, to, ipt) = h.ncexpi(ic, from, ipt);
    h.xexpin(ic, to, ipt) = h.xexpin(ic, from, ipt);
    h.yexpin(ic, to, ipt) = h.yexpin(ic, from, ipt);
    h.zexpin(ic, to, ipt) = h.zexpin(ic, from, ipt);
  }
}

// The quantities of the collision that every age formula reads.
struct Collision {
  Options o;
  int c = 0, cs = 0;  // class codes of the current and the pending collision
  double m = 0;       // projectile mass
  double v = 1;       // projectile velocity factor of the distance form
  double f = 1;       // NUCFLG fftflg
  double delftc = 0, decftc = 0;
  double dtaucr = 0;
};

// Age of new particle kp (time or distance form).
double product_age(const Collision& k, int kp) {
  const Parnuc& p = PARNUC;
  const Nucge2& g = NUCGE2;
  const double e = p.ennuc[kp], pm = p.pnucl[kp], tau = p.taufpa[kp], a = p.agenuc[kp];
  const double am = PART.am[p.kpnucl[kp]];
  // In the time form the proper formation time tau is stretched by e / mu. With f 1, no delftc or
  // decftc, age 2, e 2, mu 1 and tau 1, the result is 2 + 2 = 4.
  if (k.o.ltmvsd) {
    const double mu = am > kMassless ? am : e;
    // The decay path is crossed at the product's velocity; without a path
    // there is nothing to add, also for a product left at rest.
    const double path = k.decftc != 0.0 ? k.decftc / pm : 0.0;
    return a - k.f * k.delftc + k.f * e * (tau / mu + path);
  }
  const double mu = am > kMassless ? am : pm;
  double cs = 1.0;
  // For niftfl 2, 5 or 8 the product's path is projected on the projectile's direction by the
  // cosine between the two momenta; otherwise, or with a projectile momentum near zero, the full
  // path counts.
  if (k.o.niftfl % 3 == 2 && g.pprwll > kMassless)
    cs = (g.pxproj * p.pxnucl[kp] + g.pyproj * p.pynucl[kp] + g.pzproj * p.pznucl[kp]) / (pm * g.pprwll);
  return k.v * (a - k.f * k.delftc) + k.f * (pm * tau / mu + k.decftc) * cs;
}

// Min, max or mean of the product ages by nftflg.
struct AgeFold {
  int nftflg;
  double value;
  int n = 0;
  // The start value is also the result for an empty product list: 1e30 for the minimum, 0 for the
  // maximum and the mean. Ages 2, 5 and 8 give 2 for nftflg 5, 8 for 15 and 5 for 25.
  explicit AgeFold(int nf) : nftflg(nf), value(nf <= 9 ? 1e30 : 0.0) {}
  void add(double a) {
    ++n;
    if (nftflg <= 9) value = std::min(value, a);
    else if (nftflg <= 19) value = std::max(value, a);
    else value += a;
  }
  double result() const { return nftflg >= 20 ? (n > 0 ? value / n : 0.0) : value; }
};

// The formation time of the current collision.
double formation_time(const Collision& k, const Array<double, 1, 5>& taucms) {
  const Nucge3& g3 = NUCGE3;
  const Nucge2& g2 = NUCGE2;
  const Nucflg& fl = NUCFLG;
  const double t3 = taucms[3], t5 = taucms[5];
  double dtau = k.m * t3;
  if (k.c > 9) {
    // A collision that is not quasi-elastic gets a hugely negative time, which also keeps it out
    // of the corrections below.
    dtau = -1.0e30;
  } else if (g3.kprin == 1 || g3.kprin == 8) {
    // With t3 = 3 and t5 = 2 the factor becomes 3 * 2 / (3 - 2) = 6 in place of 3. It applies when
    // the projectile's code differs from the one recorded in knucij.
    if (g3.kprin != NUCGEO.knucij(1, CURRPT.iptcur) && k.o.lqutmn && 2 * t5 > t3) dtau = k.m * t3 * t5 / (t3 - t5);
    if (fl.iftctf % 1000 > 100 && dtau > 1e-30 && g2.pcmsbg > 1e-30) {
      const double dzlbar = 0.197327053 * fl.fftctf * g2.pprwll / (g2.pcmsbg * g2.pcmsbg);
      const double dtlbar = (g2.ekewll + k.m) * dzlbar / g2.pprwll;
      if (fl.iftctf % 10 > 3) zqabrt("CRCNFG", "UNKNOWN RNCCRR");
      const double tlbprj = (g2.ekewll + k.m) * dtau / k.m;
      // With x = tlbprj / dtlbar the factor is (1 - exp(-x)) / x: close to 1 for short times,
      // 0.632 at x = 1, and falling as 1 / x for long ones, so that the laboratory time saturates
      // at dtlbar.
      dtau *= (1.0 - std::exp(-tlbprj / dtlbar)) * dtlbar / tlbprj;
    }
  }
  // Up to niftfl 2 the time is fixed. Above that it is sampled from an exponential with mean dtau,
  // a draw of 0.5 giving 0.693 dtau, and one more random number is used up.
  if (k.o.niftfl <= 2) return dtau;
  return -std::log(1.0 - zqrndm()) * dtau;
}

// True when the comparison with the pending collision undoes it.
bool undone_by_comparison(const Collision& k) {
  const bool lgl = CHNGLB.lglnow;
  const int kf = k.o.kftflg;
  const bool same = k.c == k.cs;
  const bool both_qe = quasi_elastic(k.c) && quasi_elastic(k.cs);
  const bool both_abs = absorption(k.c) && absorption(k.cs);
  // These modes undo a collision that resembles the pending one. Codes 3 and 7 are alike as two
  // quasi-elastic ones in mode 1 but not in mode 4, which asks for equal codes or two absorptions.
  if (kf == 1 || kf == 4 || ((kf == 2 || kf == 3) && lgl)) return same || (kf != 4 && both_qe) || both_abs;
  // Mode 2 without lglnow is the reverse: the collision is undone when it does not resemble the
  // pending one.
  if (kf == 2) return !(same || both_qe || both_abs);
  if (kf == 5) {
    const bool glauber_inel = lgl && (k.c == 10 || k.cs == 10);
    const bool alike = both_qe || (k.c == 10 && k.cs == 10);
    // Mode 5 undoes two alike collisions when the first entry of the struck list differs from the
    // saved one, unless lglnow is on and a code is 10.
    return !glauber_inel && alike && NUCLEV.iprnuc(1, CURRPT.iptcur) != TMPNUC.iprnsv[1];
  }
  // Other modes, and mode 3 without lglnow, leave the decision to the age test.
  return false;
}

// True when the age test undoes the collision; agdiff otherwise.
bool undone_by_age(const Collision& k, double& agdiff) {
  const int ipt = CURRPT.iptcur;
  const Nucgii& h = NUCGII;
  const Nucge2& g = NUCGE2;
  const Tmpnuc& t = TMPNUC;
  const int nf = k.o.nftflg;
  const int ns = h.nuscin[ipt];
  double agcmpr;
  // An odd nftflg compares the projectile's age in place of the products' ages. nftflg 11 does so
  // for a quasi-elastic collision; nftflg 5 also needs a quasi-elastic pending collision and a
  // kept agproj.
  if (nf % 2 == 1 && quasi_elastic(k.c) && (nf % 10 <= 3 || (quasi_elastic(k.cs) && agproj >= 0))) {
    if (k.o.ltmvsd) agcmpr = h.agexin(ns, ipt) + k.f * (k.m + g.ekewll) * k.decftc / g.pprwll;
    else agcmpr = k.v * h.agexin(ns, ipt) + k.f * k.decftc;
  } else {
    AgeFold fold(nf);
    for (int kp = light.npncld + 1; kp <= PARNUC.npnuc; ++kp) fold.add(product_age(k, kp));
    agcmpr = fold.result();
  }
  // When the last digit of nftflg is above 3 and either collision is not quasi-elastic, the
  // reference is the fold over the pending products; otherwise it is agtrgt, which may hold the
  // projectile's age.
  const double d = nf % 10 > 3 && (k.c > 9 || k.cs > 9) ? agcmpr - t.agscnd : agcmpr - t.agtrgt;
  // Only a strictly later age undoes the collision; on a tie it goes on and may replace the
  // pending one.
  if (d > 0) return true;
  if (quasi_elastic(k.c) && quasi_elastic(k.cs) && k.o.lqucmp && k.dtaucr > t.dtausv) return true;
  // Record 0 still holds the pending collision here. The difference has to be taken before
  // store_deferred copies the new record over it.
  agdiff = h.agexin(ns, ipt) - h.agexin(0, ipt);
  return false;
}

// The scalars and lists kept with the deferred collision.
void save_scalars(int icycl, int nhole) {
  const int ipt = CURRPT.iptcur;
  Tmpnuc& t = TMPNUC;
  const Nucgii& h = NUCGII;
  const Nucge2& g = NUCGE2;
  const Nuclev& l = NUCLEV;
  // These are the values after the collision, since the undo follows the storing; prcnfg writes
  // them back to make the collision take place.
  t.nholsv = nhole, t.icycsv = icycl, t.ininsv = h.inindx;
  t.rhexsv[1] = h.rhoexp(1, ipt), t.rhexsv[2] = h.rhoexp(2, ipt);
  t.iabcsv = NUCGEO.iabcou[ipt];
  nhexsv = h.nhlexp[ipt];
  // One hole entry is kept, the last one counted; with a count outside 1 to MXHOLE nothing is read
  // from the list, and prcnfg repeats the same range test.
  t.hlexsv = nhexsv >= 1 && nhexsv <= MXHOLE ? h.holexp(nhexsv, ipt) : 0.0;
  t.ekexsv = h.ekfexp[ipt], t.amcrsv = NUCGEO.amcrea[ipt];
  t.rhmesv = g.rhomem, t.ekmesv = g.ekfmem, t.bimesv = g.bimmem;
  t.llacsv = NUCPWI.lllact;
  const Parnuc& p = PARNUC;
  t.angxtm = p.angxin, t.angytm = p.angyin, t.angztm = p.angzin;
  t.npansv = p.npanmo;
  t.nprnsv = std::min(l.nprnuc[ipt], MXTMPL);
  if (l.nprnuc[ipt] > MXTMPL) record_room(false, "TMPNUC");
  t.nlvlsv = TMPLEV.nlevel[ipt];
  for (int n = 1; n <= t.nprnsv; ++n) {
    t.rdscsv[n] = TMPLEV.radscb(n, ipt), t.nmshsv[n] = TMPLEV.nmshll(n, ipt);
    t.iprnsv[n] = l.iprnuc(n, ipt), t.jprnsv[n] = l.jprnuc(n, ipt);
  }
}

// Copy PARNUC slot kp into TMPNUC slot lp, and back.
void store_product(int kp, int lp, int ipt) {
  const Parnuc& p = PARNUC;
  Tmpnuc& t = TMPNUC;
  t.enctm[lp] = p.ennuc[kp], t.pnctm[lp] = p.pnucl[kp], t.ekfntm[lp] = p.ekfnuc[kp];
  t.xstntm[lp] = p.xstnuc[kp], t.ystntm[lp] = p.ystnuc[kp], t.zstntm[lp] = p.zstnuc[kp];
  t.pxnctm[lp] = p.pxnucl[kp], t.pynctm[lp] = p.pynucl[kp], t.pznctm[lp] = p.pznucl[kp];
  t.rstntm[lp] = p.rstnuc[kp], t.frpntm[lp] = p.freepa[kp];
  t.crnntm[lp] = p.crrpan[kp], t.crpntm[lp] = p.crrpap[kp];
  t.bstntm[lp] = p.bstnuc[kp], t.agnctm[lp] = p.agenuc[kp], t.tfpntm[lp] = p.taufpa[kp];
  t.slcntm[lp] = p.slcnuc[kp];
  t.rhnctm(lp, 1) = p.rhnucl(kp, 1), t.rhnctm(lp, 2) = p.rhnucl(kp, 2);
  t.kpnctm[lp] = p.kpnucl[kp], t.krfntm[lp] = p.krfnuc[kp];
  t.ilintm[lp] = p.ilinuc(kp, ipt), t.intntm[lp] = p.inucts(kp, ipt);
  t.isfntm[lp] = p.isfnuc[kp], t.latatm[lp] = p.latauf[kp];
  t.kiontm[lp] = p.kionpr[kp], t.krsntm[lp] = p.krsnce[kp];
}

void restore_product(int lp, int kp, int ipt) {
  Parnuc& p = PARNUC;
  const Tmpnuc& t = TMPNUC;
  p.ennuc[kp] = t.enctm[lp], p.pnucl[kp] = t.pnctm[lp], p.ekfnuc[kp] = t.ekfntm[lp];
  // The track start and the xlcnuc, ylcnuc, zlcnuc position are both set from the one stored
  // point, so they agree after a restore.
  p.xstnuc[kp] = p.xlcnuc[kp] = t.xstntm[lp];
  p.ystnuc[kp] = p.ylcnuc[kp] = t.ystntm[lp];
  p.zstnuc[kp] = p.zlcnuc[kp] = t.zstntm[lp];
  p.pxnucl[kp] = t.pxnctm[lp], p.pynucl[kp] = t.pynctm[lp], p.pznucl[kp] = t.pznctm[lp];
  p.rstnuc[kp] = t.rstntm[lp], p.freepa[kp] = t.frpntm[lp];
  p.crrpan[kp] = t.crnntm[lp], p.crrpap[kp] = t.crpntm[lp];
  p.bstnuc[kp] = t.bstntm[lp], p.agenuc[kp] = t.agnctm[lp], p.taufpa[kp] = t.tfpntm[lp];
  p.slcnuc[kp] = t.slcntm[lp];
  p.rhnucl(kp, 1) = t.rhnctm(lp, 1), p.rhnucl(kp, 2) = t.rhnctm(lp, 2);
  p.kpnucl[kp] = t.kpnctm[lp], p.krfnuc[kp] = t.krfntm[lp];
  p.ilinuc(kp, ipt) = t.ilintm[lp], p.inucts(kp, ipt) = t.intntm[lp];
  p.isfnuc[kp] = t.isfntm[lp], p.latauf[kp] = t.latatm[lp];
  p.kionpr[kp] = t.kiontm[lp], p.krsnce[kp] = t.krsntm[lp];
}

// The products reduced by agdiff where asked, their ages
// folded into agscnd, copied into TMPNUC.
void store_products(const Collision& k, double agdiff) {
  const int ipt = CURRPT.iptcur;
  Parnuc& p = PARNUC;
  Tmpnuc& t = TMPNUC;
  const int jf5 = INCPOT.jflgft(5, 1);
  AgeFold fold(k.o.nftflg);
  int lp = 0;
  for (int kp = light.npncld + 1; kp <= p.npnuc; ++kp) {
    const double am = PART.am[p.kpnucl[kp]];
    // With jflgft(5, 1) equal to 1 the path is shortened before the fold, so agscnd holds the
    // reduced ages; with -1 it is shortened afterwards, and agscnd keeps the unreduced ones. Both
    // stop at zero.
    if (jf5 == 1) p.taufpa[kp] = std::max(p.taufpa[kp] - am * agdiff / p.ennuc[kp], 0.0);
    fold.add(product_age(k, kp));
    if (jf5 == -1) {
      const double mu = am > kMassless ? am : (k.o.ltmvsd ? p.ennuc[kp] : p.pnucl[kp]);
      p.taufpa[kp] = std::max(p.taufpa[kp] - mu * agdiff / p.ennuc[kp], 0.0);
    }
    if (!record_room(lp < MXTMPN, "TMPNUC")) break;
    store_product(kp, ++lp, ipt);
  }
  t.agscnd = fold.result();
  t.npntm = lp;
}

// The projectile's formation age of the deferred collision.
void projectile_age(const Collision& k, const Array<double, 1, 5>& taucms, double agdiff) {
  const int ipt = CURRPT.iptcur;
  const Parnuc& p = PARNUC;
  const Nucge2& g = NUCGE2;
  Tmpnuc& t = TMPNUC;
  // Without a usable projectile age the target becomes the fold over the products, so
  // store_products has to run first. Last digits 0, 3, 6 and 9 of nftflg take this way out.
  if (!((k.o.nftflg % 10) % 3 > 0 && quasi_elastic(k.c) && taucms[3] >= 0)) {
    agproj = -1.0;
    t.agtrgt = t.agscnd;
    return;
  }
  const int first = light.npncld + 1;
  if (p.npnuc - light.npncld != 2) zqabrt("CRCNFG", "NPNUC-NPNCLD>2");
  int lead = first;
  // For two products of the same code the more energetic one leads, otherwise the first. The
  // choice enters the abort test on its mass or energy, not the age itself.
  if (p.kpnucl[first] == p.kpnucl[first + 1] && p.ennuc[first + 1] > p.ennuc[first]) lead = first + 1;
  const double ml = PART.am[p.kpnucl[lead]];
  if ((ml > kMassless ? ml : p.ennuc[lead]) <= kMassless) zqabrt("CRCNFG", "AMKP==0");
  const double age = NUCGII.agexin(NUCGII.nuscin[ipt], ipt);
  const bool massive = k.m > kMassless;
  if (k.o.ltmvsd) {
    const double mt = massive ? k.m : g.ekewll;
    agproj = age + k.f * (k.m + g.ekewll) * (k.dtaucr / mt + k.decftc / g.pprwll);
  } else {
    const double md = massive ? k.m : g.pprwll;
    agproj = k.v * age + k.f * (k.dtaucr * g.pprwll / md + k.decftc);
  }
  if (INCPOT.jflgft(5, 1) == 1) {
    const double w = k.o.ltmvsd || !massive ? 1.0 : g.pprwll / (k.m + g.ekewll);
    agproj = std::max(agproj - w * agdiff, 0.0);
  }
  t.agtrgt = agproj;
}

// Correlation and free-path allowances.
void allowances(const Collision& k, double harftc, double crrftc) {
  Tmpnuc& t = TMPNUC;
  const Parnuc& p = PARNUC;
  int j = k.o.jftflg;
  // Values 4, 5 and 6 mean 1, 2 and 3 with lglnow off, and no allowance at all with it on.
  if (CHNGLB.lglnow && j > 3) j = 0;
  else if (j > 3) j -= 3;
  const int n = p.npnuc;
  // These defaults mean no extra free path and no correlation limit; the lines below replace them
  // from the last product slot.
  t.pafrft = 0, t.crrftp = t.crrftn = 1e30;
  if (j == 1 || j == 2) t.pafrft = harftc + p.freepa[n];
  if (j == 1 || j == 3) t.crrftp = p.crrpap[n] - crrftc, t.crrftn = p.crrpan[n] - crrftc;
}

// Densities at the struck nucleons of the current record.
void record_densities() {
  const int ipt = CURRPT.iptcur;
  const Nucgii& h = NUCGII;
  const Nucpot& np = NUCPOT;
  Tmpnuc& t = TMPNUC;
  const int ns = h.nuscin[ipt];
  const int n = std::clamp(h.nncexi(ns, ipt), 1, MXCPRT);
  double r = 0;
  for (int ic = 1; ic <= n; ++ic) {
    // An entry without a valid bin is read as bin 1, and the clamp above reads at least one entry,
    // so the sum has a term even for an empty record.
    const int b = std::max(h.isexin(ic, ns, ipt), 1);
    r += np.rhoeff(b, 1) + np.rhoeff(b, 2);
  }
  t.rhcmft = n * (np.rhoeff(1, 1) + np.rhoeff(1, 2));
  // The floor is half a percent of n times the density in bin 1: for two struck nucleons and a bin
  // 1 total of 0.2, rhcmft is 0.4 and the floor 0.002.
  t.rhmnft = 0.005 * t.rhcmft;
  t.rhexft = std::cbrt(std::max(r, t.rhmnft));
}

// The current collision becomes the pending deferred one.
void store_deferred(const Collision& k, int icycl, int nhole, bool pending, double agdiff, double harftc,
                    double crrftc, const Array<double, 1, 5>& taucms) {
  const int ipt = CURRPT.iptcur;
  Tmpnuc& t = TMPNUC;
  NUCFLG.lftcac = true;
  if (pending) t.dtausv = k.dtaucr;
  // A positive nsavin is what marks a deferred collision as pending, and it also tells prcnfg
  // which record to refill.
  t.nsavin = NUCGII.nuscin[ipt];
  copy_record(t.nsavin, 0, ipt);
  save_scalars(icycl, nhole);
  store_products(k, agdiff);
  // This reads agscnd from store_products and, like the steps around it, the product slots and the
  // record count of the collision, so the caller undoes the collision only after this function.
  projectile_age(k, taucms, agdiff);
  allowances(k, harftc, crrftc);
  record_densities();
}

}  // namespace

void svcnfg(int icycl, int nhole) {
  const int ipt = CURRPT.iptcur;
  const Nucgii& h = NUCGII;
  // The save has to come before the collision adds its products, since this count marks where they
  // begin.
  light.npncld = PARNUC.npnuc;
  light.icycld = icycl, light.nholld = nhole;
  light.iabcld = NUCGEO.iabcou[ipt];
  light.nhexld = h.nhlexp[ipt];
  light.ekexld = h.ekfexp[ipt];
  light.amcrld = NUCGEO.amcrea[ipt];
  light.rhexld[0] = h.rhoexp(1, ipt), light.rhexld[1] = h.rhoexp(2, ipt);
}

void rscnfg(int& icycl, int& nhole) { undo(icycl, nhole); }

void prcnfg(int& icycl, int& nhole) {
  const int ipt = CURRPT.iptcur;
  Tmpnuc& t = TMPNUC;
  Nucgii& h = NUCGII;
  NUCFLG.lftcac = false;
  h.nuscin[ipt] = t.nsavin;
  // The deferred record comes back from index 0 to its old number; later collisions may have
  // written over that place in the meantime.
  copy_record(0, t.nsavin, ipt);
  if (t.nsavin == 1) h.iprtyp = h.isctyp(1, ipt);
  nhole = t.nholsv, icycl = t.icycsv;
  NUCGEO.iabcou[ipt] = t.iabcsv;
  h.inindx = t.ininsv;
  h.rhoexp(1, ipt) = t.rhexsv[1], h.rhoexp(2, ipt) = t.rhexsv[2];
  h.nhlexp[ipt] = nhexsv;
  if (nhexsv >= 1 && nhexsv <= MXHOLE) h.holexp(nhexsv, ipt) = t.hlexsv;
  h.ekfexp[ipt] = t.ekexsv;
  NUCGEO.amcrea[ipt] = t.amcrsv;
  Nucge2& g = NUCGE2;
  g.rhomem = t.rhmesv, g.ekfmem = t.ekmesv, g.bimmem = t.bimesv;
  NUCPWI.lllact = t.llacsv;
  Parnuc& p = PARNUC;
  p.angxin = t.angxtm, p.angyin = t.angytm, p.angzin = t.angztm;
  p.npanmo = t.npansv;
  NUCLEV.nprnuc[ipt] = t.nprnsv;
  TMPLEV.nlevel[ipt] = t.nlvlsv;
  for (int n = 1; n <= t.nprnsv; ++n) {
    TMPLEV.radscb(n, ipt) = t.rdscsv[n], TMPLEV.nmshll(n, ipt) = t.nmshsv[n];
    NUCLEV.iprnuc(n, ipt) = t.iprnsv[n], NUCLEV.jprnuc(n, ipt) = t.jprnsv[n];
  }
  // The call follows the restore of the shell and nucleon lists, so that it works on the restored
  // state.
  fxnclv();
  // The products go behind the count of the latest light save, not behind the one at the time of
  // the deferral, so svcnfg has to match the present particle list.
  p.npnuc = light.npncld + t.npntm;
  for (int lp = 1; lp <= t.npntm; ++lp) restore_product(lp, light.npncld + lp, ipt);
  // Clearing nsavin ends the pending state, so the next collision reaching the decision in crcnfg
  // is not compared with this one.
  t.nsavin = 0;
  t.agtrgt = t.agscnd = 1.0e30;
}

void crcnfg(int& icycl, int& nhole, double crrftc, double delftc, double decftc, double harftc,
            const Array<double, 1, 5>& taucms) {
  const int ipt = CURRPT.iptcur;
  const Nucflg& fl = NUCFLG;
  const Nucgii& h = NUCGII;
  const Nucge2& g = NUCGE2;
  if (NUCGE3.ievpre == -1)
    pstfdm(g.rhoimt, g.rhomem, g.ekfmem, g.potinc, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const int c = h.inindx % 10000000;
  // A negative iftflg allows the treatment for the first recorded collision alone; later ones
  // stand, as do class codes above 99999. The flag lftcac is left as it was.
  if ((h.nuscin[ipt] > 1 && fl.iftflg < 0) || c > 99999) return;
  Collision k;
  k.o = decode(fl.iftflg);
  k.c = c;
  k.cs = TMPNUC.ininsv % 10000000;
  k.m = PART.am[NUCGE3.kprin];
  // Momentum over total energy is the velocity as a fraction of that of light; a massless
  // projectile gets 1.
  k.v = k.m > kMassless ? g.pnucco / (k.m + g.ekecon) : 1.0;
  k.f = fl.fftflg;
  k.delftc = delftc, k.decftc = decftc;
  k.dtaucr = formation_time(k, taucms);
  Tmpnuc& t = TMPNUC;
  // Code 10 under lglnow stands at once, and a pending deferred collision is given up with it.
  if (c == 10 && CHNGLB.lglnow) {
    t.nsavin = 0;
    NUCFLG.lftcac = false;
    return;
  }
  const bool pending = t.nsavin > 0;
  double agdiff = 0;
  // The age test runs only if the comparison did not already undo the collision. For a first
  // deferral neither runs and agdiff stays 0, so no path is shortened.
  if (pending && (undone_by_comparison(k) || undone_by_age(k, agdiff))) {
    // The new collision is dropped without being stored, so the pending one stays unchanged in
    // TMPNUC and record 0.
    undo(icycl, nhole);
    return;
  }
  store_deferred(k, icycl, nhole, pending, agdiff, harftc, crrftc, taucms);
  undo(icycl, nhole);
}

void reset_configuration_for_tests() {
  light = LightSave{};
  nhexsv = 0;
  agproj = -1.0;
}

}  // namespace zqora
