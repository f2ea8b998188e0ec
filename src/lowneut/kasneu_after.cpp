// What follows a low-energy neutron collision: the damage energy of an
// explicit recoil, the run counters, the user dump of the collision, the
// star, residual-nucleus and charge scoring, the heavy recoils, the local
// deposit with the nucleus it is scored with, the collision estimator and
// the secondaries onto the main stack (the last one first), then the
// surviving neutron's bookkeeping.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dedx/dedx.h"
#include "geometry/navigation.h"
#include "lowneut/kasneu_state.h"
#include "records/cmmdnr.h"
#include "records/fheavy.h"
#include "records/higfis.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "scoring/hooks.h"
#include "scoring/stprnc.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standins.h"
#include "transport/secondaries.h"

namespace zqora {

namespace {

constexpr double kAmuDamage = 0.93149432;  // GeV, the atomic mass unit of the damage energy

int light_products() {
  const Resnuc& r = RESNUC;
  return r.ibres + r.ievpro + r.ievdeu + r.ievtri + r.ievhe3 + r.ievalp;
}

// The user dump sees the surviving neutron as the last secondary.
void user_dump(const NeutronFlight& n, int npsecn) {
  Genstk& g = GENSTK;
  if (n.wate > 1e-30 && g.np < MXP) {
    const int k = g.np + 1;
    g.kpart[k] = 8;
    g.tki[k] = n.eklwnt;
    g.plr[k] = TRACKR.ptrack;
    g.cxr[k] = n.txx;
    g.cyr[k] = n.tyy;
    g.czr[k] = n.tzz;
    g.wei[k] = n.wate;
    g.cxrpol[k] = -2.0;
    g.cyrpol[k] = g.czrpol[k] = 0.0;
    g.agesec[k] = 0.0;
    g.np = k;
  }
  usdraw(300, n.mreg, n.xx, n.yy, n.zz);
  g.np = npsecn;
}

// The residual nucleus handed to the heavy-ion transport.
void residual_to_heavy_transport(NeutronFlight& n) {
  Resnuc& r = RESNUC;
  if (n.lexplc) {
    if (r.ibres > 0) stckrs(3, n.wrsnc);
    n.lrsncs = n.lrsncs && light_products() > 0;
    return;
  }
  if (TRACKR.lfsssc) return;
  r.ekres = GENSTK.tv;
  double rest = n.w0;
  if (n.lrsncs) {
    if (r.ibres > 0) stckrs(4, n.wrsnc);
    n.lrsncs = light_products() > 0;
    rest = n.w0 - n.wrsnc;
  }
  if (rest > 2e-15 * n.w0) {
    const int ib = r.ibres, ic = r.icres;
    r.ibres = r.icres = 0;
    stckrs(4, rest);
    r.ibres = ib;
    r.icres = ic;
  }
  r.ekres = 0.0;
}

// The residual nucleus scored.
void score_residual(const NeutronFlight& n) {
  const double w = TRACKR.lfsssc ? n.wfiss : n.wrsnc;
  const int icall = PAREVT.lheavy && n.lexplc ? 1006 : -1006;
  TRACKR.ltrack += 1;
  stprnc(n.xx, n.yy, n.zz, n.mreg, w, icall);
  TRACKR.ltrack -= 1;
  georsn(8, n.xx, n.yy, n.zz, n.mreg, w, icall, n.llo, n.ekin);
}

// Heavy recoils to the secondaries, or, when they are not
// transported, their energy, momentum and charge to the local deposit.
void heavy_recoils(const NeutronFlight& n, int& npsecn) {
  Fheavy& f = FHEAVY;
  const bool ltrnly = false;
  if (PAREVT.lheavy && f.npheav >= 1) {
    hv2stk(npsecn, ltrnly);
  }
  if (f.npheav <= 0 || PAREVT.lheavy) return;
  if (ZQGSCO.lniels) zqabrt("EVENEU", "LNIELS && !LHEAVY");
  Resnuc& r = RESNUC;
  double q = 0.0;
  for (int k = 1; k <= f.npheav; ++k) {
    GENSTK.tv += f.tkheav[k];
    r.pxres += f.pheavy[k] * f.cxheav[k];
    r.pyres += f.pheavy[k] * f.cyheav[k];
    r.pzres += f.pheavy[k] * f.czheav[k];
    q += f.icheav[f.kheavy[k]] * f.wheavy[k];
  }
  f.npheav = 0;
  if (ZQGSCO.lntchr) geochr(8, n.xx, n.yy, n.zz, n.mreg, q, 1003, n.llo, n.ekin, 0);
}

// The nucleus the local deposit is scored with: the target without a
// residual request, else the lightest fragment when no residual was made.
void deposit_nucleus(const NeutronFlight& n) {
  Resnuc& r = RESNUC;
  if (!n.lrsncs) {
    r.ibres = static_cast<int>(std::lround(ZQXMAT.amss[n.jmat]));
    r.icres = static_cast<int>(std::lround(ZQXMAT.ztar[n.jmat]));
    return;
  }
  if (r.ibres != 0) return;
  if (r.ievpro > 0) r.ibres = 1, r.icres = 1;
  else if (r.ievdeu > 0) r.ibres = 2, r.icres = 1;
  else if (r.ievtri > 0) r.ibres = 3, r.icres = 1;
  else if (r.ievhe3 > 0) r.ibres = 3, r.icres = 2;
  else if (r.ievalp > 0) r.ibres = 4, r.icres = 2;
  else if (HIGFIS.nfiss > 0) {
    const int k = static_cast<int>(1 + HIGFIS.nfiss * zqrndm() * 0.999999999999999);
    r.ibres = static_cast<int>(std::lround(HIGFIS.afiss[k]));
    r.icres = static_cast<int>(std::lround(HIGFIS.zfiss[k]));
  }
}

// The energy deposited on the spot.
void local_deposit(const NeutronFlight& n) {
  Trackr& t = TRACKR;
  const Resnuc& r = RESNUC;
  const double tv = GENSTK.tv;
  if (!(std::fabs(tv) > 1e-30 || (ZQGSCO.lniels && std::fabs(t.tkniel) > 1e-30) ||
        (ZQGSCO.lumomb && std::fabs(r.ptres) > 1e-30)))
    return;
  deposit_nucleus(n);
  t.j0trck = t.jtrack;
  t.jtrack = 308;
  const double e = tv * n.w0;
  SUMCOU.edpsco(8, n.phase) += e;
  t.mtrack = t.ntrack = 0;
  t.lt1trk = LTCLCM.mlattc;
  t.dptrck(1, 1) = r.pxres;
  t.dptrck(2, 1) = r.pyres;
  t.dptrck(3, 1) = r.pzres;
  score_deposit(n, e, n.w0, 1004, 30);
  t.jtrack = t.j0trck;
  t.j0trck = 0;
}

// The kind of the run summary's count of low-energy neutron secondaries
// for a particle put on the stack (0: not counted).
int stacked_kind(int code, int group) {
  switch (code) {
    case 8: return group >= 1 ? 1 : 2;
    case 7: return 4;
    case 1: return 3;
    case -3: return 5;
    case -4: return 6;
    case -5: return 7;
    case -6: return 8;
    default: return 0;
  }
}

// Secondary k onto the top of the main stack.
void push_secondary(const NeutronFlight& n, int k, int group) {
  const Genstk& g = GENSTK;
  Zqxstk& z = ZQXSTK;
  const Trackr& t = TRACKR;
  z.nparma += 1;
  const int s = ++z.npzqxa;
  z.nstmax = std::max(z.nstmax, s);
  z.ilozqx[s] = g.kpart[k];
  z.igroup[s] = group;
  z.numpar[s] = z.nparma;
  z.nevent[s] = SUMCOU.numdec + SUMCOU.ntstar + SUMCOU.neulow;
  z.pmozqx[s] = g.plr[k];
  z.tkezqx[s] = g.tki[k];
  z.xzqx[s] = n.xx;
  z.yzqx[s] = n.yy;
  z.zzqx[s] = n.zz;
  z.dfnear[s] = std::max(CMMDNR.ddnear, 0.0);
  z.agestk[s] = g.agesec[k] + t.atrack;
  z.cmpath[s] = 0.0;
  z.aknshr[s] = -2.0;
  z.txzqx[s] = g.cxr[k];
  z.tyzqx[s] = g.cyr[k];
  z.tzzqx[s] = g.czr[k];
  z.txpol[s] = -2.0;
  z.typol[s] = z.tzpol[s] = 0.0;
  z.txnor[s] = -2.0;
  z.tynor[s] = z.tznor[s] = 0.0;
  z.wtzqx[s] = g.wei[k];
  z.lozqx[s] = n.llo + 1;
  z.nrgzqx[s] = n.mreg;
  z.nlattc[s] = LTCLCM.mlattc;
  z.nhspnt[s] = n.ihsint;
  z.lraddc[s] = RDCYCM.lrddcy;
  z.raddly[s] = RDCYCM.dlrdcy;
  z.lchzqx[s] = false;
  z.dchzqx[s] = 0.0;
  z.frcphn[s] = 0.0;
  z.lfrphn[s] = false;
}

// The secondaries, the last first, so that the first is on top.
// False when the stack is full.
bool stack_secondaries(NeutronFlight& n, int npsecn) {
  Genstk& g = GENSTK;
  int* igsec = neutron_secondary_groups();
  mdstck(3, npsecn);
  geohsm(n.ihsint, 0, -11, LTCLCM.mlattc);
  for (int k = npsecn; k >= 1; --k) {
    if (g.tki[k] < 0.0) {
      write_free(15, {" Kasneu: negative kinetic energy!!!", g.tki[k], g.kpart[k], k});
      if (g.tki[k] <= -0.05) continue;
      g.tki[k] = g.plr[k] = 0.0;
    }
    const int code = g.kpart[k];
    const int c = std::max(code, -6);
    if (PAPROP.ijdisc[std::min(c, 64)] == 1) {
      const int kind = code == 8 ? 1 : code == 7 ? 4 : code == 1 ? 3 : 0;
      if (kind > 0) SUMCOU.wlwnsc(kind, n.phase) += g.wei[k];
      SUMCOU.edpsco(6, n.phase) += (PAPROP.amdisc[std::min(c, 64)] + g.tki[k]) * g.wei[k];
    } else {
      if (ZQXSTK.npzqxa >= MFSTCK) {
        n.ierr = 4;
        return false;
      }
      const int group = code == 8 ? igsec[k] : 0;
      if (code == 8) igsec[k] = 0;
      push_secondary(n, k, group);
      if (const int kind = stacked_kind(code, group); kind > 0) SUMCOU.wlwnsc(kind, n.phase) += g.wei[k];
      geohsm(n.ihsint, 1, 0, 0);
      stuprf(8, n.mreg, n.xx, n.yy, n.zz, k, 0);
    }
    g.cxrpol[k] = -2.0;
    g.agesec[k] = 0.0;
  }
  return true;
}

}  // namespace

void score_deposit(const NeutronFlight& n, double energy, double weight, int icall, int idraw) {
  geoden(208, n.xx, n.yy, n.zz, n.mreg, energy, icall, n.llo, energy, 0);
  if (MGDDCM.ledraw) endraw(idraw, n.mreg, energy, n.xx, n.yy, n.zz);
  if (!ZQGSCO.lumomb) return;
  for (int k = 1; k <= 3; ++k) {
    const double p = weight * TRACKR.dptrck(k, 1);
    geomom(230 + k, n.xx, n.yy, n.zz, n.mreg, p, icall, n.llo, p, 0);
  }
}

bool kasneu_after_collision(NeutronFlight& n) {
  Trackr& t = TRACKR;
  Resnuc& r = RESNUC;
  if (ZQGSCO.lniels && n.lexplc) {
    if (t.lfsssc) zqabrt("KASNEU", "LEXPLC && LFSSSC");
    if (r.ibres > 0) t.tkniel = t.tkrnie = t.tkedpa = fmniel(r.amnres / kAmuDamage, r.icres, n.mmat, r.ekres);
  }
  EVTFLG.llensc = true;
  t.mmtrck = n.jmat;
  SUMCOU.wneulw += n.w0;
  count_one(SUMCOU.neulow, SUMCOU.meulow);
  int npsecn = GENSTK.np;
  if (MGDDCM.ludraw) user_dump(n, npsecn);
  if (PAPROP.lsclwf || PAPROP.lscnbl) {
    if (!t.lfsssc) n.wfiss = 0.0;
    geostr(8, n.xx, n.yy, n.zz, n.mreg, n.wfiss, 1002, n.llo, n.ekin);
  }
  residual_to_heavy_transport(n);
  if (n.lrsncs) score_residual(n);
  if (ZQGSCO.lntchr && std::fabs(t.wcinou) >= 1e-30)
    geochr(8, n.xx, n.yy, n.zz, n.mreg, t.wcinou, 1002, n.llo, n.ekin, 0);
  heavy_recoils(n, npsecn);
  local_deposit(n);
  if (ZQGSCO.lclflx) {
    const double value = n.sigtot[0] >= 5e-16 ? n.w0 / n.sigtot[0] / n.sfrhot : 0.0;
    geocll(8, n.xx, n.yy, n.zz, n.mreg, value, 1005, n.llo, n.ekin);
  }
  n.ekin = n.eklwnt;
  if (npsecn > 0 && !stack_secondaries(n, npsecn)) return false;
  if (FHEAVY.npheav > 0) {
    kashea(n.mreg, n.llo + 1, t.atrack, CMMDNR.ddnear, n.xx, n.yy, n.zz, 1);
    EVTFLG.llensc = true;
  }
  if (n.ihsint > 0) {
    geohsm(n.ihsint, 0, 0, 0);
    n.ihsint = -1;
  }
  if (n.wate <= 1e-30) return false;
  SUMCOU.wlwnsc(1, n.phase) += n.wate;
  t.cmtrck = 0.0;
  n.llo += 1;
  return true;
}

}  // namespace zqora
