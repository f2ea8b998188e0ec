// The inelastic hadron-nucleon event inside the nucleus. One projectile on
// one target nucleon: the resonance model below the switching mass of the
// projectile's generator, the chain model above it. One projectile on
// several target nucleons: the valence collision on the first, sea
// collisions on the others. The products, in the frame of the nucleus,
// are appended to NUCPAR; a generator's resample request starts the whole
// event again.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/inelastic.h"
#include "events/hadnuc.h"
#include "records/chnglb.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finlsp.h"
#include "records/genthr.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

int given_up_said = 0;  // given-up events whose message was written

// Refused: the resonance model found no open channel the collision allows
// and fell back on the elastic one; the collision cannot take place.
enum class Outcome { Stored, Resample, Refused };

// Boost of the target nucleon: gamma and eta = p/m.
struct Boost {
  double gam = 1, ex = 0, ey = 0, ez = 0;
};

Boost target_boost(double e, double px, double py, double pz, double m) {
  return {e / m, px / m, py / m, pz / m};
}

// (e, p) from the target's rest frame back to the frame of the nucleus.
void boost_back(const Boost& b, double& e, double& px, double& py, double& pz) {
  const double ep = b.ex * px + b.ey * py + b.ez * pz;
  const double f = e + ep / (b.gam + 1.0);
  const double eo = b.gam * e + ep;
  px += b.ex * f, py += b.ey * f, pz += b.ez * f;
  e = eo;
}

// The stored code: the neutrino generator indices map to 27 and 28.
int stored_code(int k) {
  const auto& ip = PART.kptoip;
  if (ip[k] == ip[27]) return 27;
  if (ip[k] == ip[28]) return 28;
  return k;
}

// HADPAR 1..nhad to NUCPAR from nhadr0+1. Returns false when it would not fit.
bool store(int nhadr0, int nhad, int infonu) {
  if (nhadr0 + nhad > MXFINP) return false;
  const Hadpar& h = HADPAR;
  Nucpar& n = NUCPAR;
  for (int i = 1; i <= nhad; ++i) {
    const int j = nhadr0 + i;
    n.pxnu[j] = h.pxh[i], n.pynu[j] = h.pyh[i], n.pznu[j] = h.pzh[i];
    n.hepnu[j] = h.heph[i], n.amnu[j] = h.amh[i];
    CHNCPR.annu[j] = CHHDPR.anh[i];
    n.ichnu[j] = h.ichh[i], n.ibarnu[j] = h.ibarh[i];
    n.nrenu[j] = stored_code(h.nreh[i]);
    for (int k = 1; k <= 3; ++k) n.ichnnu(k, j) = h.ichnh(k, i);
    n.infonu[j] = infonu;
  }
  return true;
}

// The resonance data of HADFLG cleared (chain events keep none).
void clear_resonances(bool widths) {
  Hadflg& f = HADFLG;
  f.jresoj[1] = f.jresoj[2] = 0;
  f.nreso1 = f.nreso2 = 0;
  if (widths) f.gresoj[1] = f.gresoj[2] = 0;
  f.lsyman = false;
}

// The resonance model in the target's rest frame, with the channel
// switches of this collision and the local densities; the caller's
// switches are put back afterwards.
void resonance_model(int kproj, int ktarg, const double (&pp)[4], const Boost& b, bool lchexc, bool lstexc,
                     bool lannih, bool lannly, double& pproj) {
  PAREVT.lhadri = true;
  const double ep = b.ex * pp[0] + b.ey * pp[1] + b.ez * pp[2];
  const double eprojx = b.gam * pp[3] - ep;
  const double f = pp[3] - ep / (b.gam + 1.0);
  double ux = pp[0] - b.ex * f, uy = pp[1] - b.ey * f, uz = pp[2] - b.ez * f;
  pproj = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (pproj > 5e-16) {
    ux /= pproj, uy /= pproj, uz /= pproj;
  } else {
    raco(ux, uy, uz);
  }
  Hadflg& h = HADFLG;
  const int s_el = h.ielflg, s_cx = h.icxflg, s_st = h.istflg, s_an = h.ianflg;
  const double s_rp = h.rhresp, s_rn = h.rhresn;
  h.ielflg = 1;
  if (!lchexc) h.icxflg = 1;
  if (!lstexc) h.istflg = 1;
  if (!lannih) h.ianflg = 1;
  if (lannly) h.ianflg = -1;
  const Chnglb& c = CHNGLB;
  h.rhresp = 0.5 * (c.rhtrgp[1] + c.rhprjp[1]);
  h.rhresn = 0.5 * (c.rhtrgn[1] + c.rhprjn[1]);
  FINLSP.ir = 0;
  hadriv(kproj, pproj, eprojx, ux, uy, uz, ktarg);
  h.ielflg = s_el, h.icxflg = s_cx, h.istflg = s_st, h.ianflg = s_an;
  h.rhresp = s_rp, h.rhresn = s_rn;
}

// Only the projectile came back: the target nucleon joins it at rest.
void complete_one_particle(int kproj, int ktarg) {
  Finlsp& fl = FINLSP;
  if (fl.ir != 1 || fl.itr[1] != kproj) return;
  fl.ir = 2;
  fl.itr[2] = ktarg;
  fl.cxr[2] = 0, fl.cyr[2] = 0, fl.czr[2] = 1;
  fl.elr[2] = PART.am[ktarg];
  fl.plr[2] = 0;
  Hadflg& h = HADFLG;
  h.jresoj[2] = ktarg;
  h.nreso2 = 1;
  h.gresoj[2] = 0;
  h.aresoj[2] = PART.am[ktarg];
  h.lsyman = false;
}

// FINLSP into HADPAR in the frame of the nucleus, with the resonance
// four-momenta; the product counts must add up.
void resonance_products(const Boost& b, int kproj, int ktarg, double pproj) {
  const Finlsp& fl = FINLSP;
  Hadflg& h = HADFLG;
  if (h.jresoj[2] == 0) h.nreso1 = fl.ir;
  Hadpar& hp = HADPAR;
  for (int i = 1; i <= fl.ir; ++i) {
    const int k = fl.itr[i];
    double e = fl.elr[i], px = fl.plr[i] * fl.cxr[i], py = fl.plr[i] * fl.cyr[i], pz = fl.plr[i] * fl.czr[i];
    boost_back(b, e, px, py, pz);
    hp.heph[i] = e, hp.pxh[i] = px, hp.pyh[i] = py, hp.pzh[i] = pz;
    hp.nreh[i] = k;
    hp.amh[i] = PART.am[k];
    CHHDPR.anh[i] = CHPART.aname[k];
    hp.ichh[i] = PART.ich[k];
    hp.ibarh[i] = PART.ibar[k];
    hp.ichnh(1, i) = -10000, hp.ichnh(2, i) = -10, hp.ichnh(3, i) = -10000;
  }
  if (h.nreso1 + h.nreso2 != fl.ir) {
    for (int unit : {11, 15})
      write_free(unit, {" *** HNCNEV:", "NRESO1,NRESO2,JRESO1,JRESO2,IR,NHAD,KPROJ,KTARG,PPROJ", h.nreso1, h.nreso2,
                        h.jresoj[1], h.jresoj[2], fl.ir, fl.ir, kproj, ktarg, pproj});
    zqstop("HNCNEV:NRESO1-NRESO2", 1);
  }
  for (int r = 1; r <= 2; ++r) boost_back(b, h.eresoj[r], h.pxresj[r], h.pyresj[r], h.pzresj[r]);
}

// One projectile on one target nucleon.
Outcome single(int& nhadrn, int nhadr0, bool lchexc, bool lstexc, bool lannih, bool lannly, bool& lchdsv) {
  Chnglb& c = CHNGLB;
  c.nhtcll = 1;
  const int kproj = c.ihtprj[1], ktarg = c.ihttrg[1];
  const double pp[4] = {c.phprjx[1], c.phprjy[1], c.phprjz[1], c.ehtprj[1]};
  const double pt[4] = {c.phtrgx[1], c.phtrgy[1], c.phtrgz[1], c.ehttrg[1]};
  const double px = pp[0] + pt[0], py = pp[1] + pt[1], pz = pp[2] + pt[2], es = pp[3] + pt[3];
  const double psq = px * px + py * py + pz * pz;
  const double umosq = es * es - psq;
  const double mp = PART.am[kproj], mt = PART.am[ktarg];
  const double p0 = GENTHR.pthrsh[PART.kptoip[kproj]];
  const double eswitc = std::sqrt(mp * mp + p0 * p0);
  const double umoswt = (eswitc + mt) * (eswitc + mt) - p0 * p0;
  int nhad = 0;
  if (umosq < umoswt) {
    const Boost b = target_boost(pt[3], pt[0], pt[1], pt[2], mt);
    double pproj = 0;
    resonance_model(kproj, ktarg, pp, b, lchexc, lstexc, lannih, lannly, pproj);
    // An elastic final state is no inelastic collision: below the threshold
    // of every allowed channel (a partner moving with the projectile) the
    // pair cannot collide this way.
    if (hadriv_forced_elastic()) return Outcome::Refused;
    complete_one_particle(kproj, ktarg);
    resonance_products(b, kproj, ktarg, pproj);
    nhad = FINLSP.ir;
  } else {
    PAREVT.lhadri = false;
    const bool cronin = c.icrnef > 0 && c.lglnow;
    c.lcronn = cronin;
    const double crndst = cronin ? c.dscrcl[1] : 0.0;
    const double p4targ[4] = {pt[0], pt[1], pt[2], pt[3]};
    hhflev(nhad, kproj, ktarg, std::sqrt(psq), es, px, py, pz, std::sqrt(umosq), crndst, true, p4targ);
    lchdsv = lchdsv || PAREVT.lchdcr;
    clear_resonances(true);
  }
  if (CMBLNC.lresmp || !store(nhadr0, nhad, 0)) return Outcome::Resample;
  nhadrn = nhadr0 + nhad;
  c.nhtrpr(1, 1, 1) = nhadr0 + 1;
  c.nhtrpr(2, 1, 1) = nhadrn;
  return Outcome::Stored;
}

// The valence flavours of the projectile: a baryon in one of six
// orderings, a meson its two flavours (pi0 and code 26 share theirs).
void valence_flavours(int kproj, int& q1, int& q2, int& q3) {
  static constexpr int order[6][3] = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {1, 3, 2}, {2, 1, 3}, {3, 2, 1}};
  const auto& mq = QQUARK.mquark;
  if (PART.ibar[kproj] != 0) {
    const int ip = PART.kptoip[kproj];
    const int o = std::min(static_cast<int>(6.0 * zqrndm()), 5);
    q1 = mq(order[o][0], ip), q2 = mq(order[o][1], ip), q3 = mq(order[o][2], ip);
    return;
  }
  int k = kproj;
  if (k == 23 || k == 26) k = zqrndm() < 0.5 ? 23 : 26;
  const int ip = PART.kptoip[k];
  q1 = mq(1, ip), q2 = mq(2, ip), q3 = 0;
}

// The valence collision on the first target nucleon.
void valence(int& nhad, int iprj, int ll, int kproj, int ktarg, const double (&p4targ)[4]) {
  Chnglb& c = CHNGLB;
  const double xq = c.xqkprj[iprj], xd = c.xdqprj[iprj], xv = xq + xd;
  const double ev = c.ehtprj[iprj] + (xv - 1) * c.exfprj[iprj];
  const double vx = c.phprjx[iprj] + (xv - 1) * c.pxprjx[iprj];
  const double vy = c.phprjy[iprj] + (xv - 1) * c.pxprjy[iprj];
  const double vz = c.phprjz[iprj] + (xv - 1) * c.pxprjz[iprj];
  const double fq = xq / xv, fd = xd / xv;
  int q1 = 0, q2 = 0, q3 = 0;
  valence_flavours(kproj, q1, q2, q3);
  const double umo = std::sqrt(c.shtcll[ll]);
  const bool cronin = c.icrnef > 0 && c.lglnow;
  c.lcronn = cronin;
  const double crndst = cronin ? c.dscrcl[ll] : 0.0;
  if (c.ivvxfr == 0) {
    const double px = c.phtclx[ll], py = c.phtcly[ll], pz = c.phtclz[ll];
    hhflev(nhad, kproj, ktarg, std::sqrt(px * px + py * py + pz * pz), c.ehtcll[ll], px, py, pz, umo, crndst, true,
           p4targ);
  } else {
    vvflev(nhad, q1, q2, q3, kproj, ktarg, fq * ev, fq * vx, fq * vy, fq * vz, fd * ev, fd * vx, fd * vy, fd * vz,
           umo, crndst, true, p4targ);
  }
  kpdffl();
}

// A sea collision on target nucleon isea + 1.
void sea(int& nhad, int iprj, int isea, int ll, int ktarg, const double (&p4targ)[4]) {
  Chnglb& c = CHNGLB;
  const double xs = c.xseprj(isea, iprj), xa = c.xasprj(isea, iprj);
  const double ef = c.exfprj[iprj], fx = c.pxprjx[iprj], fy = c.pxprjy[iprj], fz = c.pxprjz[iprj];
  const int iq = c.iqsprj(isea, iprj);
  const double umo = std::sqrt(c.shtcll[ll]), umomn = std::sqrt(c.smnhtc[ll]);
  const bool cronin = c.icrnef > 0 && c.lglnow;
  c.lcronn = cronin;
  const double crndst = cronin ? c.dscrcl[ll] : 0.0;
  svflev(nhad, iq % 10, iq / 10, ktarg, xs * ef, xs * fx, xs * fy, xs * fz, xa * ef, xa * fx, xa * fy, xa * fz, umo,
         umomn, crndst, true, false, p4targ);
}

// One projectile on several target nucleons.
Outcome several(int& nhadrn, int nhad00, bool& lchdsv) {
  Chnglb& c = CHNGLB;
  const int iprj = 1, kproj = c.ihtprj[1];
  int nhadr0 = nhad00;
  for (int it = 1; it <= c.nhttrg; ++it) {
    int nhad = 0;
    const int ktarg = c.ihttrg[it];
    const double p4targ[4] = {c.phtrgx[it], c.phtrgy[it], c.phtrgz[it], c.ehttrg[it]};
    const int ll = (c.nhtprj - 1) * iprj + it;
    if (it == 1) {
      valence(nhad, iprj, ll, kproj, ktarg, p4targ);
    } else {
      sea(nhad, iprj, it - 1, ll, ktarg, p4targ);
    }
    if (CMBLNC.lresmp || !store(nhadr0, nhad, it - 1)) return Outcome::Resample;
    lchdsv = lchdsv || PAREVT.lchdcr;
    clear_resonances(false);
    nhadrn = nhadr0 + nhad;
    c.nhtrpr(1, it, iprj) = nhadr0 + 1;
    c.nhtrpr(2, it, iprj) = nhadrn;
    nhadr0 = nhadrn;
  }
  return Outcome::Stored;
}

void say_given_up() {
  if (given_up_said >= 20) return;
  ++given_up_said;
  for (int unit : {11, 15}) write_free(unit, {" *** HNCNEV: 1000 resamplings, collision refused"});
}

}  // namespace

bool hncnev(int& /*kprjh1*/, int& /*kprjh2*/, int& /*ktrgh1*/, int& /*ktrgh2*/, bool& lchexc, bool& lstexc,
            bool& lannih, bool& lannly, int& nhadrn) {
  const int nhad00 = nhadrn;
  bool lchdsv = false;
  Cmsres& cm = CMSRES;
  cm.nres = cm.nres0 = cm.nvrres = 0;
  const Chnglb& c = CHNGLB;
  for (int pass = 0; pass <= kHncnevRestarts; ++pass) {
    cm.nres0 = cm.nres = 0;
    Outcome o = Outcome::Stored;
    if (c.nhtprj == 1 && c.nhttrg == 1) {
      o = single(nhadrn, nhad00, lchexc, lstexc, lannih, lannly, lchdsv);
    } else if (c.nhtprj == 1 && c.nhttrg > 1) {
      o = several(nhadrn, nhad00, lchdsv);
    } else if (c.nhtprj > 1 && c.nhttrg > 0) {
      zqabrt("HNCNEV", "MULT.PROJ MULT.TARG NOT IMPLEMENTED");
    }
    if (o == Outcome::Stored) {
      PAREVT.lchdcr = lchdsv;
      return true;
    }
    if (o == Outcome::Refused) {
      nhadrn = nhad00;
      PAREVT.lchdcr = false;
      return false;
    }
    CMBLNC.lresmp = false;
    lchdsv = false;
    nhadrn = nhad00;
  }
  say_given_up();
  PAREVT.lchdcr = false;
  return false;
}

void reset_hncnev_for_tests() { given_up_said = 0; }

}  // namespace zqora
