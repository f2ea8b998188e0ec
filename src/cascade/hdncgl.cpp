// The inelastic collision of the current cascade hadron with all the
// target nucleons its Glauber configuration hits: the one-nucleon
// collision generalised to a list. The incoming state is summed over the
// projectile and every hit, one hadron-nucleon event is made for the whole
// list, each product is placed at the production point of the hit whose
// elementary collision made it, and a product of a sea collision that the
// Pauli test refuses drops that hit from the configuration and the
// collision starts again with the shorter list. Every struck nucleon
// becomes a hole of the collision record.
#include <cmath>
#include <cstdlib>

#include "cascade/cascade.h"
#include "cascade/glauber.h"
#include "cascade/glauber_hits.h"
#include "cascade/inelastic.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "cascade/rhohar.h"
#include "records/chnglb.h"
#include "records/corinc.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kResampleLimit = 10;  // resamplings of one pass before the Pauli exit

BlockState s;
GlauberHits h;
int ipauli = 0;      // hit of the product under the Pauli test (kept between calls)
int iccusv = 0, ibbusv = 0;
int iccu0 = 0, ibbu0 = 0;  // the balances of projectile and hits
bool lchrek = false;       // every product a lepton, photon or charmed particle

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "HDNCGL";
  p.flag = &Nucflg::linels;
  p.flag_reason = "STOP:HDNCGL-NOT-LINELS";
  p.conservation_text = " *** Hdncgl: Issu,Iccu,Ibbu";
  p.bin_reason = "HDNCGL_2000";
  p.light_target = false;
  p.deuteron_split = false;
  p.feasibility = false;
  p.resample_limit = 1 << 30;  // the routine keeps its own limit
  p.per_hit = true;
  return p;
}();

// Entry, the check of the hit counts, the first-collision memory over
// the projectile and all hits, the potential options without the
// energy-dependent potential.
void entry(CollisionArgs& a) {
  step01_entry(kPolicy, s, a);
  step02_nucleon_accounting(kPolicy, s);
  step03_channel_flag(kPolicy, s, a);
  const int ipt = CURRPT.iptcur;
  if (NUCGEO.ntargt[ipt] != CHNGLB.nhttrg) zqabrt("HDNCGL", "STOP:NTARGT.NE.NHTTRG");
  a.erecmn = 0.0;
  step04_projectile(kPolicy, s);
  step06_floors(kPolicy, s, a);
  if (a.lbimpc) {
    const int n = NUCGEO.ntargt[ipt];
    Nucge2& g = NUCGE2;
    double rho = g.rhoimt, ekf = std::max(NUCGEO.ekfpro[ipt], 0.0);
    for (int j = 1; j <= n; ++j) rho += NUCGEO.rhoimj(j, ipt), ekf += NUCGEO.ekfimj(j, ipt);
    g.rhomem = rho / (n + 1);
    g.ekfmem = ekf / (n + 1);
  }
  if (CHNGLB.nhttrg > 1) {
    s.nitedv = std::abs(INCPOT.iinvin) / 1000000 / 1000;
    s.kitedv = 0;
    s.lsaloc = INCPOT.lsacou;
  } else {
    step07_potential_options(kPolicy, s);
  }
}

// 6-9 (the restart point of a pass): the incoming state of the projectile
// and every hit, the hit list for the generator and the saved copy.
void incoming() {
  const int ipt = CURRPT.iptcur, kprin = NUCGE3.kprin;
  Nucge2& g = NUCGE2;
  s.vcprji = -PART.ich[kprin] * vcoutb(NUCGE3.isfcol);
  s.vprwll = g.vprwll;
  s.vprncl = g.vprwll - s.vcprji;
  s.bndinc = s.bnprin;
  s.couinc = s.lsaloc ? s.vcprji : 0.0;
  g.potinc = s.lsaloc ? s.vprncl : g.vprwll;
  s.vexfrm = 0.0;
  step10_totals(kPolicy, s);
  step11_hit_list(s, false);
  iccu0 = PART.ich[kprin], ibbu0 = PART.ibar[kprin];
  const Nucgeo& n = NUCGEO;
  const bool lrhfl = INCPOT.lrhfl2[ipt] || INCPOT.lrhfl1[ipt];
  double xd = 0, yd = 0, zd = 0;
  if (lrhfl) {
    xd = g.ximptr - n.ximpcj(1, ipt), yd = g.yimptr - n.yimpcj(1, ipt), zd = g.zimptr - n.zimpcj(1, ipt);
  }
  HitSums sums;
  glauber_hits_incoming(h, s.lsaloc, lrhfl, xd, yd, zd, sums, "HDNCGL");
  iccu0 += sums.iccu, ibbu0 += sums.ibbu;
  s.bndinc += sums.bndinc;
  s.couinc = s.lsaloc ? s.couinc + sums.couinc : 0.0;
  g.potinc += sums.potinc;
  s.vtrwll = h.vtrwll[1], s.vtrncl = h.vtrncl[1], s.vctrgi = h.vctrgi[1], s.itfrmi = h.itfrmi[1];
  step12_save(s);
  iccusv = iccu0, ibbusv = ibbu0;
  for (int it = 1; it <= h.n; ++it) h.vtrwl0[it] = h.vtrwll[it], h.vtrnc0[it] = h.vtrncl[it];
}

// One event for the whole hit list, the channel vetoes from the first
// hit. False: the generator gave the event up.
bool event() {
  s.nhadrn = 0;
  step13_before_counts(s);
  const Nucge3& g3 = NUCGE3;
  const bool proton = NUCGEO.knucij(1, CURRPT.iptcur) == 1;
  const auto& sg = proton ? g3.sigmpr : g3.sigmnu;
  bool lchxch = sg[2] < 5e-16, lstxch = sg[5] < 5e-16, lannih = sg[6] < 5e-16, lannly = false;
  int ntrght = NUCGEO.ntargt[CURRPT.iptcur];
  CORINC.nsea = ntrght - 1;
  int one = 1, one2 = 1, one3 = 1;
  return hncnev(one, one2, one3, ntrght, lchxch, lstxch, lannih, lannly, s.nhadrn);
}

// Flags, the production point of the first hit, the resonance lengths
// once the list is down to one hit.
void production() {
  const int nhttrg = CHNGLB.nhttrg;
  if (block_resonances().jreso[2] != 0 && nhttrg != 1) zqabrt("HDNCGL", "NHTTRG .NE. 1 .AND. JRESO2 > 0");
  s.ldeutr = false;
  step16_production_point(kPolicy, s);
  s.lsppot = INCPOT.linedp && s.iotbef == 0 && s.nhadrn <= 4 && nhttrg == 1;
  if (s.jreso2 != 0) {
    step17_resonance_lengths(kPolicy, s);
    return;
  }
  s.declen = -1.0;
  h.ximprd[1] = s.ximprd, h.yimprd[1] = s.yimprd, h.zimprd[1] = s.zimprd, h.rimprd[1] = s.rimprd;
  h.isfprd[1] = s.isfprd;
  h.rhoprd(1, 1) = s.rhoprd[1], h.rhoprd(2, 1) = s.rhoprd[2];
}

bool charmed(int kp) {
  const int f = PART.iptype[PART.kptoip[kp]];
  return f >= 12 && f <= 22;
}

// The frame of hit it as the frame in which step 18 takes a product's
// transverse momentum (and step 28 its mother's).
void use_hit_frame(int it) {
  s.gamtr = s.hitgam[it] = h.gamtrg[it];
  s.etatrx = s.hitetx[it] = h.etxtrg[it];
  s.etatry = s.hitety[it] = h.etytrg[it];
  s.etatrz = s.hitetz[it] = h.etztrg[it];
  s.cxprtr = s.hitcx[it] = h.cxprtr[it];
  s.cyprtr = s.hitcy[it] = h.cyprtr[it];
  s.czprtr = s.hitcz[it] = h.czprtr[it];
}

// Every product into PARNUC, attributed to its hit, counted; a light
// fragment asks for a new event on a nucleus.
void products(CollisionArgs& a) {
  const Nucpar& np = NUCPAR;
  lchrek = true;
  for (int i = 1; i <= s.nhadrn && lchrek; ++i) {
    const int f = PART.iptype[PART.kptoip[np.nrenu[i]]];
    lchrek = f == 0 || (f >= 12 && f <= 22);
  }
  for (int it = 1; it <= CHNGLB.nhttrg; ++it) glauber_hit_frame(h, it);
  step18_begin(kPolicy, s);
  s.iccu = iccu0, s.ibbu = ibbu0;
  const bool two = s.jreso2 != 0;
  const int ipt = CURRPT.iptcur;
  int jp = 0;
  for (int i = s.nhadrn; i >= 1; --i) {
    ++jp;
    const int it = glauber_product_hit(i, "HDNCGL");
    s.ithit[jp] = it;
    use_hit_frame(it);
    const int kp = step18_product(kPolicy, s, a, i, jp);
    if (two && it != 1) zqabrt("HDNCGL", "ITRGHD(JP) .NE. 1 JRESO2 > 0");
    if (!two) s.isfprd = h.isfprd[it];
    step19_count(kPolicy, s, jp);
    const int code = PARNUC.kpnucl[kp];
    const int f = PART.iptype[PART.kptoip[code]];
    const double eke = PARNUC.ennuc[kp] - PART.am[code];
    if (charmed(code) && lchrek) s.ekesum[jp] = s.ekesum[jp - 1] + eke;
    if (f <= -20) {
      s.ekesum[jp] = s.ekesum[jp - 1] + eke;
      s.lrshnc = !NUCFLG.lpnncl[ipt];
    }
  }
}

// A Coulomb difference that no charged product can carry is shared
// equally among the projectile and the hits (the charged case is the
// shared balance).
void coulomb_balance() {
  const double dcou = s.couout - s.couinc;
  if (!s.lsaloc || std::abs(dcou) <= 5e-16 || s.nchre1 + s.nchre2 >= 1) return;
  glauber_share_coulomb(h, dcou, s.vprncl);
  s.vtrncl = h.vtrncl[1];
  NUCGE2.potinc -= dcou;
  s.couinc = s.couout;
}

// The saved state back for another event of the same pass.
void restore() {
  s.resamplings = 0;
  for (int it = 1; it <= h.n; ++it) h.vtrwll[it] = h.vtrwl0[it], h.vtrncl[it] = h.vtrnc0[it];
  iccu0 = iccusv, ibbu0 = ibbusv;
}

// The binding-energy bookkeeping with the binding of the projectile
// and of every hit that went in (the shared step counts the first hit
// only: its potinc is given the difference first).
void binding() {
  const double mine = s.bndinc;
  NUCGE2.potinc += s.bnprin + NUCGEO.bnenrg(s.itfrmi, CURRPT.iptcur) - mine;
  step23_binding(kPolicy, s);
  s.bndinc = mine;
  s.bnddec = s.bndsum - mine;
}

// Leptons and photons never take a share of the potential energy; charmed
// products do when the final state holds nothing else.
void charm_share_before(int kp) {
  if (!lchrek || s.lvpall || !charmed(PARNUC.kpnucl[kp])) return;
  Parnuc& p = PARNUC;
  const double m = PART.am[p.kpnucl[kp]];
  p.ennuc[kp] -= s.potfac * (p.ennuc[kp] - m);
}

void charm_rescale() {
  if (!lchrek || s.lvpall) return;
  Parnuc& p = PARNUC;
  for (int kp = s.frame.npncld + 1; kp <= p.npnuc; ++kp) {
    if (!charmed(p.kpnucl[kp]) || p.pnucl[kp] <= 0.0) continue;
    const double m = PART.am[p.kpnucl[kp]];
    const double f = std::sqrt(std::max((p.ennuc[kp] - m) * (p.ennuc[kp] + m), 0.0)) / p.pnucl[kp];
    p.pxnucl[kp] *= f, p.pynucl[kp] *= f, p.pznucl[kp] *= f, p.pnucl[kp] *= f;
  }
}

// Placement, potential and Pauli test of every product at its hit's
// production point; false at the first refusal (ipauli its hit).
bool place() {
  const bool two = s.jreso2 != 0;
  const int ipt = CURRPT.iptcur;
  s.efabex = 0.0;
  s.lpauli = false;
  for (int kp = s.frame.npncld + 1; kp <= PARNUC.npnuc; ++kp) {
    const int jp = kp - s.frame.npncld, it = s.ithit[jp];
    ipauli = it;
    if (two) {
      h.isfprd[1] = jp <= s.nreso1 ? NUCGE3.isfcol : NUCGEO.isftaj(1, ipt);
      s.isfprd = h.isfprd[1];
    } else {
      s.ximprd = h.ximprd[it], s.yimprd = h.yimprd[it], s.zimprd = h.zimprd[it], s.rimprd = h.rimprd[it];
      s.isfprd = h.isfprd[it];
      s.rhoprd[1] = h.rhoprd(1, it), s.rhoprd[2] = h.rhoprd(2, it);
    }
    charm_share_before(kp);
    if (!step24_product(kPolicy, s, kp)) return false;
  }
  ipauli = 0;
  step25_rescale(kPolicy, s);
  charm_rescale();
  return true;
}

// A refused product of a sea collision drops its hit (true: start the
// collision again); of the valence collision, or with no such hit left,
// the collision is refused.
bool drop_hit(CollisionArgs& a) {
  if (ipauli <= 1 || ipauli > CHNGLB.nhttrg) {
    block_refuse(s, a);
    return false;
  }
  Resnuc& r = RESNUC;
  r.eres = s.copy.eres, r.pxres = s.copy.pxres, r.pyres = s.copy.pyres, r.pzres = s.copy.pzres;
  shftcl(ipauli, 1, true);
  s.lpauli = false;
  PARNUC.npnuc = s.frame.npncld;
  return true;
}

enum class Pass { Done, Again, Refused };

// One pass from the restart point: events until one passes the resample
// tests (at most kResampleLimit resamplings), then placement.
Pass pass(CollisionArgs& a) {
  incoming();
  int i1800 = 0;
  for (;;) {
    if (!event()) {
      block_refuse(s, a);
      return Pass::Refused;
    }
    production();
    products(a);
    coulomb_balance();
    if (!step20_balance(kPolicy, s)) break;
    if (++i1800 > kResampleLimit) {
      s.lpauli = true;
      return drop_hit(a) ? Pass::Again : Pass::Refused;
    }
    restore();
    if (!step20_resample(kPolicy, s, a)) return Pass::Refused;
  }
  step21_conservation(kPolicy, s);
  if (s.lsppot) step22_two_nucleon_mode(kPolicy, s);
  else step22_off(s);
  binding();
  if (!place()) return drop_hit(a) ? Pass::Again : Pass::Refused;
  return step26_refusal(kPolicy, s, a) ? Pass::Refused : Pass::Done;
}

// The cross section of the last collision is that of the first hit's
// kind for every product.
void first_hit_cross_section() {
  const bool proton = NUCGEO.knucij(1, CURRPT.iptcur) == 1;
  Parnuc& p = PARNUC;
  for (int kp = s.frame.npncld + 1; kp <= p.npnuc; ++kp) p.slcnuc[kp] = proton ? NUCGE2.sigmap : NUCGE2.sigman;
}

// The record with every struck nucleon.
RecordEntry glauber_record_entry() {
  const int ipt = CURRPT.iptcur, n = NUCGEO.ntargt[ipt], kprin = NUCGE3.kprin;
  double amtncl = 0.0;
  for (int it = 1; it <= n; ++it) amtncl += PART.am[NUCGEO.knucij(it, ipt)];
  RecordEntry r;
  r.nstruck = n;
  r.isctyp = -(1000 * kprin + NUCGEO.knucij(1, ipt));
  r.damcrea = s.amoutg - amtncl - PART.am[kprin];
  return r;
}

}  // namespace

void hdncgl(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  entry(a);
  Pass p = Pass::Again;
  while (p == Pass::Again) p = pass(a);
  if (p == Pass::Refused) return;
  step27_record(kPolicy, s, a, glauber_record_entry());
  step28_attributes(kPolicy, s, a, 1);
  first_hit_cross_section();
  step29_excitons(a);
  step30_configuration(kPolicy, s, a);
  if (NUCFLG.lftcac && (CHNGLB.nhttrg > 1 || CHNGLB.lglnow)) zqabrt("HDNCGL", "LFTCAC WHILE NHTTRG>1||LGLNOW");
}

}  // namespace zqora
