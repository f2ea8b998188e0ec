// The transport driver of one history: loading of the secondaries of the
// last event onto the main stack, popping and dispatch of each entry, the
// set-up of the stepping in a region, straight and charged steps and the
// crossing of region boundaries. Event tests and channels and the ends of a
// particle are in kaskad_events*.cpp; the driver and they share KaskadState.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "decay/raddecay.h"
#include "dedx/dedxtab.h"
#include "dedx/dedx.h"
#include "emf/emfmcs.h"
#include "events/partbl.h"
#include "geometry/navigation.h"
#include "records/alldlt.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/crytrn.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/global.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/mulhd.h"
#include "records/multmp.h"
#include "records/mcshlp.h"
#include "records/opphcm.h"
#include "records/phnccm.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/rdpstk.h"
#include "records/resnuc.h"
#include "records/rrcoun.h"
#include "records/sgtbcm.h"
#include "records/stepsz.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/usplc.h"
#include "records/wwindw.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "scoring/hooks.h"
#include "scoring/stprnc.h"
#include "transport/kaskad_services.h"
#include "transport/kaskad_standins.h"
#include "transport/field.h"
#include "transport/field_in_region.h"
#include "transport/kaskad_state.h"
#include "transport/mulhad.h"
#include "transport/secondaries.h"

namespace zqora {

namespace {

// Where the driver goes next.
enum class Go {
  load,
  pop,
  region_setup,
  straight_continue,
  straight_step,
  charged_start,
  charged_step,
  boundary,
  event_test,
  escape,
  time_kill,
  below,
  ret,
};

KaskadState st;
int black_hole_messages = 0;  // of the run

constexpr double kInvSqrt2 = 0.7071067811865475;
constexpr int kDecayDaughter = 999999;  // caller code of the residual scoring for a decay daughter
constexpr int kMaxStepRepeats = 1000;  // repeats of one charged step (scattering restarts)
constexpr double kOnSpotInside = 1e-9;  // cm into the region where the light of a deposit on its boundary starts
constexpr int kMaxSameStep = 100000000;  // steps of one particle without progress of the history

Go from_next(KaskadNext n) {
  switch (n) {
    case KaskadNext::load: return Go::load;
    case KaskadNext::pop: return Go::pop;
    case KaskadNext::region_setup: return Go::region_setup;
    case KaskadNext::next_step: return Go::charged_step;
    case KaskadNext::straight_step: return Go::straight_continue;
    case KaskadNext::event_test: return Go::event_test;
    case KaskadNext::return_history: return Go::ret;
    case KaskadNext::boundary: return Go::boundary;
  }
  return Go::pop;
}

bool in_table(int ij) { return ij >= -6 && ij <= 64; }

double amdisc_of(int ij) { return in_table(ij) ? PAPROP.amdisc[ij] : 0.0; }

double mean_life(int ij) { return in_table(ij) ? PAPROP.tmnlf[ij] : 1e18; }

double step_limit(int mreg) {
  if (ADDRCM.ksxbgn <= 0 || mreg < 1) return 1e30;
  const double v = BLNKCM.gmstor(STEPSZ.isxbgn + mreg);
  return v > 0.0 ? v : 1e30;
}

// -ln(1 - xi) with xi uniform in [0, 1): never the log of 0.
double exp_sample() { return -std::log(1.0 - zqrndm()); }

// Material, energy-loss material, density factors, field flag and step
// limit of the current region.
// Material of region r in phase ph; 1 (black hole) outside 1..nregs.
int region_mat(int r, int ph) {
  if (r < 1 || r > std::min(ZQXMAT.nregs, MXXRGN)) return 1;
  const int m = ZQXMAT.medzqx(r, ph);
  return (m < 1 || m > MXXMDF) ? 1 : m;
}

// A region outside 1..nregs (the particle is outside the geometry) or
// without a material is treated as a black hole.
void region_material(KaskadState& s) {
  const bool inside = s.mreg >= 1 && s.mreg <= std::min(ZQXMAT.nregs, MXXRGN);
  s.mmat = inside ? ZQXMAT.medzqx(s.mreg, s.iprodc) : 1;
  if (s.mmat < 1 || s.mmat > MXXMDF) s.mmat = 1;
  const int malt = DPDXCM.maltmt[s.mmat];
  s.miat = (malt > 0 && s.izproj != 0) ? malt : s.mmat;
  // The factor table starts at word 0 of the work area when nothing was
  // allocated before it: whether it exists is told by its last word.
  if (inside && ADDRCM.krflst >= 1) {
    gtrhsc(s.mreg, s.sfrhio, s.sfrhot);
  } else {
    s.sfrhio = s.sfrhot = 1.0;
  }
  if (!inside) {
    s.lemagn = false;
    s.stepmx = 1e30;
    return;
  }
  s.lemagn = CMEMFL.lmgfon(s.mreg, s.iprodc) || CMEMFL.lelfon(s.mreg, s.iprodc);
  s.stepmx = step_limit(s.mreg);
}

// Ion effective charge at the start of a charged step.
void effective_charge(KaskadState& s) {
  if (std::abs(s.izproj) > 1 && s.mass > 1.87561339) {
    const double etanow = s.pla / s.mass;
    TRACKR.zfftrk = zffctv(s.izproj, etanow, ZQXMAT.ztar[s.miat]);
    TRACKR.zfrttk = zffcrt(s.izproj, TRACKR.zfftrk);
  } else {
    TRACKR.zfftrk = TRACKR.zfrttk = s.izproj;
  }
}

// The entry now in transport is forgotten: flags of the popped slot reset.
void kill_entry(int n) {
  Zqxstk& z = ZQXSTK;
  z.aknshr[n] = -2.0;
  z.lraddc[n] = false;
  z.igroup[n] = 0;
  z.lfrphn[n] = false;
  z.lchzqx[n] = false;
}

// The top entry leaves the stack: entry 0 keeps it as it was taken off,
// its flags are reset for the next push.
void pop_top() {
  Zqxstk& z = ZQXSTK;
  z.nstaol = 0;
  dplstk(z.npzqxa, 0);
  rsfstk();
  z.npzqxa -= 1;
}

void drop_top() {
  kill_entry(ZQXSTK.npzqxa);
  pop_top();
}

// Generation, user flag and user variables of entry k for the particle
// taken from it.
void take_user_fields(KaskadState& s, int k) {
  const Zqxstk& z = ZQXSTK;
  s.llo = z.lozqx[k];
  TRACKR.llouse = z.louse[k];
  for (int i = 1; i <= MKBMX1; ++i) TRACKR.spausr[i] = z.sparek(i, k);
  for (int i = 1; i <= MKBMX2; ++i) TRACKR.ispusr[i] = z.ispark(i, k);
}

void renormalise(double& u, double& v, double& w) {
  const double d = u * u + v * v + w * w - 1.0;
  if (std::fabs(d) > 2e-15) {
    const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
    u *= f;
    v *= f;
    w *= f;
  }
}

// --- start and loading ----------------------------------------------------------

void start_history(KaskadState& s) {
  GENSTK.np = GENSTK.np0 = 0;
  s.ierr = 0;
  s.npsecn = s.npprmr = 0;
  s.nrdcys = KASKAD_RDCY_START;
  s.llo = 0;
  s.ihsint = -1;
  LTCLCM.mlatm1 = LTCLCM.mlattc;
  rsevfl();
  EVTFLG.ntrcks = ZQXSTK.npzqxa;
  MULBOU.lagain = MULBOU.lsense = MULBOU.lplgnl = MULBOU.lbndrx = false;
  MULTMP.lmltmp = false;
  TRACKR.llouse = 0;
  TRACKR.ktrack = 0;
  TRACKR.spausr.fill(0.0);
  TRACKR.ispusr.fill(0);
}

// Repairs of a secondary whose code or energy a generator left unusable.
// Returns false when the secondary is dropped.
bool repair_secondary(KaskadState& s, int n) {
  Genstk& g = GENSTK;
  if (g.tki[n] < 0.0) {
    write_free(11, {" Kaskad: negative kinetic energy!!!", g.tki[n], g.kpart[n]});
    write_free(15, {" Kaskad: negative kinetic energy!!!", g.tki[n], g.kpart[n]});
    if (g.tki[n] <= -0.05) return false;
    g.tki[n] = 0.0;
    g.plr[n] = 0.0;
  }
  if (g.kpart[n] > 64) {
    const int kp = g.kpart[n];
    write_free(11, {" *** Kaskad: particle n.", kp, " !!!! ***"});
    write_free(15, {" *** Kaskad: particle n.", kp, " !!!! ***"});
    const double amg = rgpart(kp, 1, false);
    const double etot = std::sqrt(g.plr[n] * g.plr[n] + amg * amg);
    const int ich = igpart(kp, 1, false);
    const int ibar = igpart(kp, 2, false);
    int ij;
    if (ibar < 0) {
      ij = ich != 0 ? 2 : 18;
    } else if (ibar > 0) {
      ij = ich > 0 ? 21 : (ich < 0 ? 20 : 17);
    } else if (ich > 0) {
      ij = 4;
    } else if (ich < 0) {
      ij = 3;
    } else {
      ij = (kp == 133 || kp == 135) ? 27 : 28;
    }
    g.kpart[n] = ij;
    const double am = PAPROP.am[ij];
    const double ek = std::max(0.0, etot - am);
    g.tki[n] = ek;
    g.plr[n] = std::sqrt(ek * (ek + 2.0 * am));
  }
  if (g.kpart[n] == 26) {
    write_free(11, {" *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr", g.kpart[n], s.npsecn, s.nmxsec, s.npprmr});
    write_free(15, {" *** Kaskad: Kpart,Npsecn,Nmxsec,Npprmr", g.kpart[n], s.npsecn, s.nmxsec, s.npprmr});
    g.kpart[n] = 23;
  }
  return true;
}

// One push of the loading pass. Returns false when the stack is full.
bool push_secondary(KaskadState& s, int n, int kprodc, int nparma_saved, int& ihspnt) {
  Genstk& g = GENSTK;
  Zqxstk& z = ZQXSTK;
  if (z.npzqxa + 1 > MFSTCK) {
    s.ierr = 4;
    return false;
  }
  const int k = ++z.npzqxa;
  z.nstmax = std::max(z.nstmax, k);
  z.ilozqx[k] = g.kpart[n];
  z.nevent[k] = SUMCOU.numdec + SUMCOU.ntstar + SUMCOU.neulow;
  z.pmozqx[k] = g.plr[n];
  z.tkezqx[k] = g.tki[n];
  z.xzqx[k] = s.xx;
  z.yzqx[k] = s.yy;
  z.zzqx[k] = s.zz;
  z.dfnear[k] = std::max(0.0, s.dunear);
  z.agestk[k] = g.agesec[n] >= 0.0 ? s.ageevt + g.agesec[n] : s.ageevt;
  z.txzqx[k] = g.cxr[n];
  z.tyzqx[k] = g.cyr[n];
  z.tzzqx[k] = g.czr[n];
  z.txpol[k] = g.cxrpol[n];
  z.typol[k] = g.cyrpol[n];
  z.tzpol[k] = g.czrpol[n];
  z.txnor[k] = -2.0;
  z.tynor[k] = z.tznor[k] = 0.0;
  z.wtzqx[k] = g.wei[n];
  z.igroup[k] = 0;
  z.nrgzqx[k] = s.mreg;
  z.nlattc[k] = LTCLCM.mlattc;
  z.aknshr[k] = -2.0;
  z.frcphn[k] = 0.0;
  z.lfrphn[k] = false;
  z.nhspnt[k] = ihspnt;
  geohsm(ihspnt, 1, 0, 0);
  stuprf(s.ij, s.mreg, s.xx, s.yy, s.zz, s.npsecn, s.npprmr);
  if (s.npprmr < n) {
    z.nparma += 1;
    z.lozqx[k] = s.llo + 1;
    z.cmpath[k] = 0.0;
    z.lchzqx[k] = false;
    z.dchzqx[k] = 0.0;
    z.numpar[k] = z.nparma;
  } else {
    z.lozqx[k] = s.llo;
    z.numpar[k] = nparma_saved;
    z.cmpath[k] = TRACKR.cmtrck;
    z.lchzqx[k] = CRYTRN.lchnnl;
    z.dchzqx[k] = CRYTRN.dechnl;
    if (SGTBCM.lkaon0) z.aknshr[k] = TRACKR.akshrt;
  }
  if (kprodc == 2) {
    z.lraddc[k] = true;
    z.raddly[k] = g.agesec[n];
  } else {
    z.lraddc[k] = false;
    z.raddly[k] = 0.0;
  }
  return true;
}

Go load_pass(KaskadState& s) {
  georst();
  if (s.npsecn > 0) mdstck(1, s.npsecn);
  const int ph = s.iprodc;
  if (RRCOUN.lrroul && EVTFLG.linevt && PRVSDC.lpvdhm(2, ph) && (s.llo < 2 || !RRCOUN.lrrprm) &&
      RRCOUN.irrbgn > 0 && s.mreg >= 1) {
    // A copy: rrinis may raise the factor it uses.
    double factor = BLNKCM.gmstor(RRCOUN.irrbgn + s.mreg);
    if (factor < 0.999999999999999) {
      rrinis(factor, s.npsecn);
    } else if (factor > 1.000000000000001) {
      spinis(factor, s.npsecn);
    }
  }
  Genstk& g = GENSTK;
  s.nmxsec = s.npsecn;
  const int nparma_saved = ZQXSTK.nparma;
  int ihspnt = s.ihsint;
  const bool counted = EVTFLG.linevt || EVTFLG.lrdcay;
  for (int n = 1; n <= s.nmxsec; ++n) {
    s.npsecn = n;
    bool keep = g.wei[n] > 5e-16;
    if (keep && g.kpart[n] == -2) sthvio(g.kpart[n]);
    if (keep) keep = repair_secondary(s, n);
    if (keep) {
      const int kprodc = n >= s.nrdcys ? 2 : 1;
      const int kp = g.kpart[n];
      const int kd = kp < -6 ? -6 : kp;
      if (in_table(kd) && PAPROP.ijdisc[kd] == 1) {
        SUMCOU.edpsco(6, kprodc) += (g.tki[n] + PAPROP.amdisc[kd]) * g.wei[n];
      } else if (!push_secondary(s, n, kprodc, nparma_saved, ihspnt)) {
        return Go::ret;
      }
      if (counted && n > g.np0 && kp >= -6 && kp <= 64) SUMCOU.weprdc(kp, kprodc) += g.wei[n];
    }
    g.cxrpol[n] = -2.0;
    g.cyrpol[n] = g.czrpol[n] = 0.0;
    g.agesec[n] = 0.0;
    g.infext[n] = 0;
  }
  s.npsecn = 0;
  return Go::pop;
}

// --- popping -----------------------------------------------------------------------

// Weight window of the region at popping. Returns false when the particle
// was killed by Russian roulette (the entry is already popped).
bool weight_window_at_pop(KaskadState& s, int k) {
  Zqxstk& z = ZQXSTK;
  const Wwindw& w = WWINDW;
  if (!w.lwwndw || w.iwlbgn <= 0 || !PRVSDC.lpvdhm(3, s.iprodc) || s.mreg < 1) return true;
  const int ij = z.ilozqx[k];
  if (!in_table(ij)) return true;
  double wl = BLNKCM.gmstor(w.iwlbgn + s.mreg);
  if (wl < 0.0) return true;
  wl *= w.extwwn[ij];
  const double em = BLNKCM.gmstor(w.iwmbgn + s.mreg);
  const double ekrrsp = em > 0.0 ? z.tkezqx[k] / em : z.tkezqx[k];
  if (ekrrsp >= w.ethww1[ij]) return true;
  if (z.lozqx[k] < 2 && !w.lwwprm) return true;
  double wu = w.extwwn[ij] * BLNKCM.gmstor(w.iwhbgn + s.mreg);
  const double span = w.ethww1[ij] - w.ethww2[ij];
  double& wt = z.wtzqx[k];
  if (wt < wl) {
    if (ekrrsp > w.ethww2[ij] && span > 0.0 && w.wwexwd[ij] > 0.0) {
      wl *= 1.0 + (ekrrsp - w.ethww2[ij]) * (1.0 / w.wwexwd[ij] - 1.0) / span;
      if (wt >= wl) return true;
    }
    const double ws = 1.3 * wl;
    if (zqrndm() >= wt / ws) {
      drop_top();
      return false;
    }
    wt = ws;
  } else if (wt > wu) {
    if (ekrrsp > w.ethww2[ij] && span > 0.0) {
      wu *= 1.0 + (ekrrsp - w.ethww2[ij]) * (w.wwexwd[ij] - 1.0) / span;
      if (wt <= wu) return true;
    }
    if (z.npzqxa <= 69947) {
      for (int i = 0; i < 3; ++i) {
        const int top = z.npzqxa;
        z.wtzqx[top] *= 0.5;
        dplstk(top, top + 1);
        z.npzqxa = top + 1;
        z.nstmax = std::max(z.nstmax, z.npzqxa);
        if (z.wtzqx[z.npzqxa] <= 50.0 * wu) break;
      }
    } else {
      write_free(15, {"*** Kaskad: ", "splitting not performed for missing room ", "in ZQORA stack ***"});
    }
  }
  return true;
}

// Neutral-kaon state and mean life of the popped particle.
void kaon_state_at_pop(KaskadState& s, int k) {
  Zqxstk& z = ZQXSTK;
  Sgtbcm& b = SGTBCM;
  Trackr& t = TRACKR;
  const int ij = s.ij;
  if (ij == 24 || ij == 25) {
    b.ageka0 = z.agestk[k];
    if (z.aknshr[k] >= -1.0) {
      t.akshrt = z.aknshr[k];
      z.aknshr[k] = -2.0;
      t.aklong = std::sqrt(std::max(0.0, (1.0 - t.akshrt) * (1.0 + t.akshrt)));
    } else {
      t.aklong = kInvSqrt2;
      t.akshrt = (49 - 2 * ij) * kInvSqrt2;
    }
    b.lkaon0 = true;
    b.lkaosl = false;
    if (zqrndm() < t.akshrt * t.akshrt) {
      b.lkshrt = true;
      s.ttmnlf = mean_life(19);
      s.ijdc = 19;
    } else {
      b.lkshrt = false;
      s.ttmnlf = mean_life(12);
      s.ijdc = 12;
    }
  } else if (ij == 12 || ij == 19) {
    b.lkaosl = true;
    b.lkaon0 = false;
    b.ageka0 = z.agestk[k];
    s.ttmnlf = mean_life(ij);
    s.ijdc = ij;
    b.lk0bar = zqrndm() < 0.5;
  } else {
    b.lkaon0 = b.lkaosl = false;
    s.ttmnlf = mean_life(ij);
    s.ijdc = ij;
  }
}

// The energy left on the spot in a scintillating material gives its light
// as every other deposit does, and the light leaves the deposit: the
// scintillation of a point deposit of ed (GeV). A point lies in one lattice
// cell; it may lie on the boundary just crossed, so its photons start
// kOnSpotInside further along the flight, inside the region, with no
// safety.
double on_spot_light(const KaskadState& s, double ed) {
  if (!OPPHCM.lopphp[s.mmat]) return 0.0;
  Trackr& t = TRACKR;
  t.lt1trk = t.lt2trk = LTCLCM.mlattc;
  const double far = std::max({std::fabs(s.xx), std::fabs(s.yy), std::fabs(s.zz)});
  const double in = std::max(kOnSpotInside, 5e-14 * far);
  double dedxck = 0.0, dedxsc = ed, avddsc = 0.0;
  propph(s.mreg, s.mreg, 0.0, false, dedxck, dedxsc, avddsc, 2, s.xx + in * s.txx, s.yy + in * s.tyy,
         s.zz + in * s.tzz);
  return dedxck + dedxsc;
}

// Electron, positron or photon handed to the shower engine or deposited.
void electromagnetic(KaskadState& s) {
  const double ed = s.ekin + amdisc_of(s.ij);
  if (ed < 5e-16) return;
  if (EMFSWT.lemfon) {
    const double etot = s.ekin + s.mass;
    const int reg = s.lrhalf ? s.mreg : -s.mreg;
    kasemf(s.ij, etot, s.pla, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee, TRACKR.atrack, reg, LTCLCM.mlattc,
           s.llo);
    return;
  }
  const double light = on_spot_light(s, ed);
  const double dep = (ed - light) * s.wee;
  const int code = s.ekin < 0.2 ? 504 : 502;
  geoden(211, s.xx, s.yy, s.zz, s.mreg, dep, code, s.llo, dep, 0);
  SUMCOU.edpsco(2, s.iprodc) += dep;
  kaskad_momentum_left(s);
  if (MGDDCM.ledraw) endraw(12, s.mreg, dep, s.xx, s.yy, s.zz);
  if (ZQGSCO.lumomb) {
    geomom(231, s.xx, s.yy, s.zz, s.mreg, s.pla * s.txx * s.wee, code, s.llo, s.ekin, 0);
    geomom(232, s.xx, s.yy, s.zz, s.mreg, s.pla * s.tyy * s.wee, code, s.llo, s.ekin, 0);
    geomom(233, s.xx, s.yy, s.zz, s.mreg, s.pla * s.tzz * s.wee, code, s.llo, s.ekin, 0);
  }
  const double q = PAPROP.ichrge[s.ij] * s.wee;
  if (ZQGSCO.lntchr && std::fabs(q) >= 1e-30) geochr(211, s.xx, s.yy, s.zz, s.mreg, q, 12, s.llo, s.ekin, 0);
}

// The daughters of the decay just made, scored as residual nuclei at rest
// with their total branchings, each with its cooling-time weights in the
// activity mode. A daughter the activity evolution dropped as negligible
// (mass number -1) is no nucleus and is scored nowhere.
void score_daughters(const KaskadState& s) {
  const Rddgtr& t = RDDGTR;
  Resnuc& r = RESNUC;
  for (int m = 1; m <= t.ndaugh; ++m) {
    if (t.iadgtr[m] <= 0) continue;
    if (!RDCYCM.lardcy) stdcyw(m, 0);
    r.ibres = t.iadgtr[m];
    r.icres = t.izdgtr[m];
    r.ismres = t.isdgtr[m];
    r.ihyres = 0;
    const double w = s.wee * t.brctot[m];
    stprnc(s.xx, s.yy, s.zz, s.mreg, w, kDecayDaughter);
    georsn(s.ij, s.xx, s.yy, s.zz, s.mreg, w, kDecayDaughter, s.llo, 0.0);
  }
  r.ibres = r.icres = r.ismres = 0;
}

// The nucleus about to decay, for the user routines: its identity, region,
// lattice cell and position.
void remember_decaying_nucleus(const KaskadState& s, int ia, int iz, int im) {
  Rdcycm& r = RDCYCM;
  r.iardcy = ia, r.izrdcy = iz, r.isrdcy = im;
  r.mrrdcy = s.mreg, r.mlrdcy = LTCLCM.mlattc;
  r.xprdcy = s.xx, r.yprdcy = s.yy, r.zprdcy = s.zz;
}

// A radioactive nucleus taken from the stack decays into GENSTK.
Go radioactive_nucleus(KaskadState& s, int k) {
  Zqxstk& z = ZQXSTK;
  s.ij = z.ilozqx[k];
  GENSTK.np0 = GENSTK.np = 0;
  s.npprmr = 0;
  s.nrdcys = 0;
  s.xx = z.xzqx[k];
  s.yy = z.yzqx[k];
  s.zz = z.zzqx[k];
  s.mreg = std::abs(z.nrgzqx[k]);
  LTCLCM.mlattc = z.nlattc[k];
  take_user_fields(s, k);
  // The products are loaded with the event's safety and age: those of the
  // nucleus, not of whatever event came before it in the history.
  CMMDNR.ddnear = s.dunear = z.dfnear[k];
  s.wee = z.wtzqx[k];
  TRACKR.atrack = s.ageevt = z.agestk[k];
  const int g = -z.igroup[k];
  const int kindx = g % 1000000;
  TRACKR.ktrack = g / 1000000;
  const double t12 = -z.tkezqx[k];
  const double exc = z.pmozqx[k];
  kill_entry(k);
  rsfstk();
  z.nstaol = 0;
  z.npzqxa -= 1;
  s.ihspnt = -1;
  geohsm(s.ihspnt, 0, -11, LTCLCM.mlattc);
  s.ihsint = s.ihspnt;
  int ia = 0, iz = 0, im = 0;
  usrdci(s.ij, ia, iz, im);
  remember_decaying_nucleus(s, ia, iz, im);
  if (RDCYCM.lardcy) {
    double best = -1e30;
    for (int c : {3, 4, 5, 6, 7, -6}) best = std::max(best, CMTIME.tctffp[c] + CMTIME.tdelap[c]);
    s.tcutof = CMTIME.tstart + best;
  } else {
    s.tcutof = 1e30;
  }
  CMTIME.tcutof = s.tcutof;
  const bool ldordy = region_mat(s.mreg, 1) == region_mat(s.mreg, 2);
  rdcyev(ia, iz, im, t12, exc, kindx, s.wee, ldordy, false);
  if (MGDDCM.ludraw) usdraw(110, s.mreg, s.xx, s.yy, s.zz);
  EVTFLG.lrdcay = true;
  RDCYCM.lrddcy = true;
  s.npsecn = GENSTK.np;
  TRACKR.wtrack = s.wee;
  TRACKR.wcinou = iz * s.wee;
  if (ZQGSCO.lrnstp) score_daughters(s);
  if (ZQGSCO.lntchr) {
    const int ph = TRACKR.iprodc;
    TRACKR.iprodc = 2;
    geochr(s.ij, s.xx, s.yy, s.zz, s.mreg, TRACKR.wcinou, 999999, s.llo, 0.0, 0);
    TRACKR.iprodc = ph;
  }
  RDCYCM.lrddcy = false;
  TRACKR.ktrack = 0;
  return Go::load;
}

// Heavy fragment handed over to its own transport.
Go hand_to_kashea(KaskadState& s, int k) {
  Zqxstk& z = ZQXSTK;
  Fheavy& f = FHEAVY;
  s.tcutof = CMTIME.tctffp[1] + CMTIME.tstart + CMTIME.tdelap[1];
  f.npheav = 1;
  f.kheavy[1] = -z.ilozqx[k];
  f.tkheav[1] = z.tkezqx[k];
  f.pheavy[1] = z.pmozqx[k];
  f.cxheav[1] = z.txzqx[k];
  f.cyheav[1] = z.tyzqx[k];
  f.czheav[1] = z.tzzqx[k];
  f.wheavy[1] = z.wtzqx[k];
  f.agheav[1] = 0.0;
  take_user_fields(s, k);
  s.mreg = std::abs(z.nrgzqx[k]);
  LTCLCM.mlattc = z.nlattc[k];
  s.ageevt = z.agestk[k];
  s.xx = z.xzqx[k];
  s.yy = z.yzqx[k];
  s.zz = z.zzqx[k];
  s.dunear = z.dfnear[k];
  z.nstaol = 0;
  dplstk(k, 0);
  rsfstk();
  z.npzqxa -= 1;
  z.igroun = 0;
  s.lephad = 1;
  SGTBCM.lkaon0 = SGTBCM.lkaosl = false;
  TRACKR.akshrt = -2.0;
  s.txxpol = -2.0;
  s.tyypol = s.tzzpol = 0.0;
  s.ihspnt = -1;
  EMGTRN.lmcsmg = false;
  kashea(s.mreg, s.llo, s.ageevt, s.dunear, s.xx, s.yy, s.zz, false);
  return Go::load;
}

// The forced interaction of an entry pushed with lfrphn.
Go forced_interaction(KaskadState& s) {
  const std::string_view name = CHPPRP.prname[s.ij].view();
  const bool lntrno = name.find("NEUTRI") != std::string_view::npos;
  const bool lnwphn = !lntrno && s.mmat >= 1 && PHNCCM.ifphnc[s.mmat] >= 1;
  if (lntrno || lnwphn || s.lforin) {
    s.lforin = true;
    s.lmolsc = false;
    s.sigmce = s.sigmcd = s.sigmcr = 0.0;
    s.sigmci = s.sigmct = -s.cfrcph;
    s.lemagn = false;
    s.lekmax = false;
    s.amfprs = 0.0;
    return Go::event_test;
  }
  if (EMFSWT.lemfph) {
    double sine = 0.0, ainl = 1e30;
    siginm(s.ij, s.mmat, s.ekin, s.pla, sine, ainl);
    const double sig = ainl > 0.0 && ainl < 1e30 ? 1.0 / ainl : 0.0;
    s.sigmci = s.sigmct = sig;
    s.amfprs = s.sigmct * s.cfrcph * s.sfrhot;
    s.lforin = true;
    s.rcm = s.cfrcph;
    s.rcmevt = s.cfrcph;
    return Go::straight_step;
  }
  s.lcfrph = false;
  return Go::region_setup;
}

// First in a pop: the state of the previous particle is cleared.
void clear_for_pop(KaskadState& s) {
  Trackr& t = TRACKR;
  if (RDPSTK.nprdpr > 0) gtrdpr();
  MULBOU.lbndrx = false;
  t.lfsssc = false;
  rsevfl();
  s.rhalf = 1.0;
  GENSTK.np = GENSTK.np0 = 0;
  s.nsurf = 0;
  s.npsecn = s.npprmr = 0;
  s.nrdcys = KASKAD_RDCY_POP;
  if (s.ihsint > 0) geohsm(s.ihsint, 0, 0, 0);
  s.ihsint = -1;
  s.ihspnt = -1;
  if (OPPHST.lstopp > 0) {
    kasoph(0);
    s.nsurf = 0;
  }
}

// Channeling, radioactive-decay and history flags of the top entry.
void top_entry_flags(KaskadState& s, int k) {
  Zqxstk& z = ZQXSTK;
  CRYTRN.lchnnl = z.lchzqx[k];
  CRYTRN.dechnl = z.dchzqx[k];
  RDCYCM.lrddcy = z.lraddc[k];
  RDCYCM.dlrdcy = z.raddly[k];
  if (z.lraddc[k] && z.raddly[k] < -5e-16 && !RDCYCM.lardcy) stdcyw(static_cast<int>(std::lround(-z.raddly[k])), 1);
  s.iprodc = z.lraddc[k] ? 2 : 1;
  TRACKR.iprodc = s.iprodc;
  geohsm(z.nhspnt[k], -1, 1, z.nlattc[k]);
}

// A nucleus coded by its A, Z and state (a code beyond 99999): a
// radioactive nucleus decays, any other is turned into an ion code. True
// with the next step in go when the entry is done with.
bool nucleus_code_at_pop(KaskadState& s, int k, Go& go) {
  Zqxstk& z = ZQXSTK;
  if (std::abs(z.ilozqx[k]) > 99999) {
    if (z.lraddc[k] && z.igroup[k] < 0) {
      if (z.wtzqx[k] < 1e-30 || !RDCYCM.ldordc) {
        drop_top();
        go = Go::pop;
        return true;
      }
      go = radioactive_nucleus(s, k);
      return true;
    }
    int code = z.ilozqx[k];
    dcdion(code);
    z.ilozqx[k] = code;
  }
  if (z.wtzqx[k] < 1e-30 || (z.lraddc[k] && !RDCYCM.ldordc)) {
    drop_top();
    go = Go::pop;
    return true;
  }
  return false;
}

// A heavy ion above the ion-transport threshold becomes the generic ion;
// a heavy particle without its own transport goes to the heavy-fragment
// transport. True with the next step in go when it was handed over.
bool heavy_at_pop(KaskadState& s, int k, int& ij, Go& go) {
  Zqxstk& z = ZQXSTK;
  if (ij < -6 && THRSCM.liontr) {
    int kk = -ij;
    if (kk < 1) kk = 1;
    const double pth = FHEAVY.amnhea[std::min(kk, MXHEAV)] / PAPROP.am[-6] * THRSCM.pthrij[-6];
    if (z.pmozqx[k] > pth) {
      int code = ij;
      setion(code);
      z.ilozqx[k] = -2;
      ij = -2;
    }
  }
  if (THRSCM.lhvtrn && std::abs(ij) <= THRSCM.khvtrn) return false;
  if (PAREVT.lheavy) {
    if (ij < -6 || ij == -2 || ij == -1 || !THRSCM.lhvtrn) {
      if (ij == -2 && THRSCM.liontr) zqabrt("KASKAD", "STOP:KASKAD-ION-LIONTR");
      go = hand_to_kashea(s, k);
      return true;
    }
    zqabrt("KASKAD", "STOP:KASKAD-ILOZQX-LHVTRN");
  }
  write_free(11, {" *** \"Heavy\" on stack but no transport activated ***"});
  write_free(15, {" *** \"Heavy\" on stack but no transport activated ***"});
  zqabrt("KASKAD", "STOP:KASKAD-ILOZQX-LHEAVY");
}

// Ion-splitting window of the particle: the energies between which an
// ion is split into its nucleons.
void ion_splitting_window(KaskadState& s, int k, int ij) {
  const Zqxstk& z = ZQXSTK;
  s.lspion = false;
  const Genthr& gt = GENTHR;
  if (ij < 0 && gt.iflspi != 0 && s.amuprj >= gt.iamspi && s.amuprj <= gt.iaxspi) {
    if (gt.iflspi % 2 == 0) zqabrt("KASKAD", "IFLSPI==2 NOT IMPLEMENTED");
    s.lspion = true;
    if (gt.iflspi == 1 || ij != -3) {
      s.espimn = exp_sample() * gt.emnspi;
      s.espimx = gt.emxspi;
    } else {
      s.espimn = 0.5 * THRSCM.ethrij[-3];
      const int m = region_mat(std::abs(z.nrgzqx[k]), s.iprodc);
      s.espimx = m < 3 ? 0.0 : rndied(ij, std::min(2.0 * gt.emxspi, z.tkezqx[k]), m);
    }
  }
}

// Electromagnetic and group particles keep their kind; a hadron passes
// the user's medium routine and the weight window at its region. False
// when it is killed there; k follows a copy that splitting put on top.
bool class_at_pop(KaskadState& s, int& k, int ij) {
  Zqxstk& z = ZQXSTK;
  const bool em = ij == 3 || ij == 4 || ij == 7;
  const bool group = z.igroup[k] > 0;
  if (em || group) {
    s.lephad = em ? 2 : 1;
    s.ttmnlf = mean_life(ij);
    s.ijdc = ij;
    SGTBCM.lkaon0 = SGTBCM.lkaosl = false;
    return true;
  }
  const int mm = region_mat(s.mreg, s.iprodc);
  if (mm >= 1 && RRCOUN.lmducl[mm]) {
    double w = z.wtzqx[k];
    double u = z.txzqx[k], v = z.tyzqx[k], ww = z.tzzqx[k];
    usrmed(ij, s.ekin, z.pmozqx[k], w, s.mreg, s.mreg, z.xzqx[k], z.yzqx[k], z.zzqx[k], u, v, ww);
    if (w < 1e-30) {
      drop_top();
      return false;
    }
    z.wtzqx[k] = w;
  }
  if (!weight_window_at_pop(s, k)) return false;
  k = z.npzqxa;  // splitting leaves a copy on top: that one is transported now
  kaon_state_at_pop(s, k);
  s.lephad = 1;
  return true;
}

// Position, direction, polarisation, weight and the tracking record of
// the particle from its stack entry.
void track_from_entry(KaskadState& s, int k, int ij) {
  Zqxstk& z = ZQXSTK;
  Trackr& t = TRACKR;
  // CMTIME holds it too: the optical photons of the particle's steps end
  // where its time runs out.
  s.tcutof = CMTIME.tcutof = CMTIME.tctffp[ij] + CMTIME.tstart + CMTIME.tdelap[ij];
  s.pla = z.pmozqx[k];
  s.xx = z.xzqx[k];
  s.yy = z.yzqx[k];
  s.zz = z.zzqx[k];
  s.txx = z.txzqx[k];
  s.tyy = z.tyzqx[k];
  s.tzz = z.tzzqx[k];
  s.txxpol = z.txpol[k];
  s.tyypol = z.typol[k];
  s.tzzpol = z.tzpol[k];
  if (std::fabs(s.txxpol) > 1.000000000000001) s.tyypol = s.tzzpol = 0.0;
  t.cxtrpl = s.txxpol;
  t.cytrpl = s.tyypol;
  t.cztrpl = s.tzzpol;
  s.wee = z.wtzqx[k];
  CMMDNR.ddnear = z.dfnear[k];
  t.cmtrck = z.cmpath[k];
  t.etrack = s.ekin + s.mass;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  t.wtrack = t.wscrng = s.wee;
  t.jtrack = ij;
  t.j0trck = 0;
  t.lpkill = false;
  s.cfrcph = z.frcphn[k];
  s.lcfrph = z.lfrphn[k];
  z.lfrphn[k] = false;
}

// Where the loaded particle goes: out of a black hole, to a forced
// interaction, to the shower, killed by time or energy, or to its region.
Go dispatch_loaded(KaskadState& s, int ij) {
  if (s.mmat == 1) {
    if (black_hole_messages < 11 && s.mreg >= 1 && s.mreg <= ZQXMAT.nregs) {
      ++black_hole_messages;
      write_free(11, {});
      write_free(11, {" **** Stack particle in the black hole!! Type", ij, " Position", s.xx, s.yy, s.zz, " ****"});
    }
    s.newreg = s.mreg;
    return Go::escape;
  }
  rsevfl();
  s.lfordc = s.lforin = s.leldsi = false;
  s.lmumcp = false;
  if (s.lcfrph) return forced_interaction(s);
  if (s.lephad == 2 && (EMFSWT.lemfon || s.mmat > 2)) {
    electromagnetic(s);
    return Go::pop;
  }
  if (TRACKR.atrack >= s.tcutof) return Go::time_kill;
  if (s.ekin <= THRSCM.ethrij[ij] && (ij == 8 || s.mmat > 2)) return Go::below;
  return Go::region_setup;
}

Go pop_particle(KaskadState& s) {
  Zqxstk& z = ZQXSTK;
  Trackr& t = TRACKR;
  clear_for_pop(s);
  if (z.npzqxa == 0) em2fls();
  if (z.npzqxa == 0) return Go::ret;
  int k = z.npzqxa;
  top_entry_flags(s, k);
  Go go;
  if (nucleus_code_at_pop(s, k, go)) return go;
  int ij = z.ilozqx[k];
  if (ij < 0 && heavy_at_pop(s, k, ij, go)) return go;
  if (in_table(ij) && PAPROP.ijdisc[ij] != 0) {
    SUMCOU.edpsco(6, s.iprodc) += z.wtzqx[k] * (z.tkezqx[k] + PAPROP.amdisc[ij]);
    drop_top();
    return Go::pop;
  }
  if (!in_table(ij)) zqabrt("KASKAD", "STOP:KASKAD-UNKNOWN-PARTICLE-CODE");
  s.ij = ij;
  s.mass = PAPROP.am[ij];
  s.amuprj = std::max(1, std::abs(PAPROP.ibarch[ij]));
  ion_splitting_window(s, k, ij);
  // Current-particle state from the entry.
  take_user_fields(s, k);
  s.izproj = PAPROP.ichrge[ij];
  t.zfftrk = t.zfrttk = s.izproj;
  s.lrhalf = z.nrgzqx[k] > 0;
  s.mreg = std::abs(z.nrgzqx[k]);
  LTCLCM.mlattc = z.nlattc[k];
  t.atrack = z.agestk[k];
  t.akshrt = 0.0;
  z.igroun = z.igroup[k];
  t.ltrack = s.llo;
  s.ekin = z.tkezqx[k];
  if (!class_at_pop(s, k, ij)) return Go::pop;
  track_from_entry(s, k, ij);
  region_material(s);
  pop_top();
  MULBOU.lbndrx = false;
  s.nrgbef = s.nrgaft = s.newreg = s.mreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  s.nsurf = 0;
  s.idisc = 0;
  MULBOU.lnorml = false;
  // The sense request belongs to the shower step that made it: an electron
  // whose last step was a sensing step leaves it set, and these steps make
  // none. Left on, a field step here would stop at, and cut its artefact
  // retries to a share of, the electron's sense distance, which can exceed
  // the step asked for: the step then comes back "done" without having
  // moved, and is scored with no track segment.
  MULBOU.lsense = false;
  return dispatch_loaded(s, ij);
}

// --- set-up in a region ---------------------------------------------------------

// In the set-up: optical photons or the ion-splitting window.
// Returns false when splitting killed the particle.
bool setup_photons_and_splitting(KaskadState& s) {
  if (OPPHST.lstopp > 666) {
    kasoph(0);
    s.nsurf = 0;
  } else if (s.lspion && s.mmat > 2 && GENTHR.iflspi % 2 == 1 && s.amuprj * s.espimn < s.ekin &&
             s.ekin < s.amuprj * s.espimx) {
    doiosp(s.ij, s.ekin, -s.mreg, s.mreg, s.xx, s.yy, s.zz, s.wee);
    if (s.wee < 1e-30) return false;
  }
  return true;
}

void sample_free_paths(KaskadState& s) {
  if (s.sigmct > 1e-30 && s.sfrhot > 0.0) {
    s.amfprs = exp_sample();
    s.rcmevt = s.amfprs / s.sigmct / s.sfrhot;
  } else {
    s.amfprs = KASKAD_INFINITE;
    s.rcmevt = KASKAD_NO_EVENT;
  }
}

[[noreturn]] void refuse_without_scattering(const KaskadState& s) {
  const char* frame = " ****";
  if (s.lemagn) {
    write_free(11, {});
    write_free(11, {frame, "You are requesting an obsolete and somewhat", frame});
    write_free(11, {frame, "faulty magnetic field + ionization", "transport", frame});
    zqabrt("KASKAD", " STOP:KASKAD-OBSOLETE-MAG-FIELD-TRANSPORT-REQUESTED");
  }
  for (int u : {11, 15}) {
    write_free(u, {});
    write_free(u, {frame, "You are requesting an obsolete and somewhat", frame});
    write_free(u, {frame, "faulty charged particle/ionization", "transport", frame});
  }
  zqabrt("KASKAD", " STOP:KASKAD-OBSOLETE-IONIZATION-TRANSPORT-REQUESTED");
}

// A charged particle in a material without stopping-power tables cannot be
// stepped: its energy is left on the spot as ionisation, once with a
// warning on the main output.
Go no_stopping_tables(KaskadState& s) {
  static bool said = false;
  if (!said) {
    said = true;
    write_free(11, {" *** Kaskad: no stopping-power tables for material", s.mmat, " ***"});
    write_free(11, {" *** Charged particles in it deposit their energy on the spot ***"});
  }
  const double dep = s.wee * (s.ekin + amdisc_of(s.ij));
  SUMCOU.edpsco(1, s.iprodc) += dep;
  geoden(208, s.xx, s.yy, s.zz, s.mreg, dep, 131, s.llo, dep, 0);
  return Go::pop;
}

Go region_setup(KaskadState& s) {
  s.nrgbef = s.nrgaft = s.mreg;
  MULBOU.lbndrx = false;
  if (s.mmat == 1) {
    s.newreg = s.mreg;
    return Go::escape;
  }
  if (TRACKR.atrack >= s.tcutof) return Go::time_kill;
  if (s.ekin <= THRSCM.ethrij[s.ij] && s.mmat > 2) return Go::below;
  if (!setup_photons_and_splitting(s)) return Go::pop;
  s.sigmci = s.sigmce = s.sigmcd = s.sigmcr = s.sigmcp = s.sigmcb = s.sigmcm = 0.0;
  if (s.mmat == 2) {
    const bool stable = s.ij < 8 || s.ij == 27 || s.ij == 28 || s.ij == 43 || s.ij == 44;
    s.sigmcd = 0.0;
    if (!stable && s.mass > 0.0 && s.pla > 0.0) {
      s.dmnlf = kaskad_decay_length(s);
      if (s.dmnlf > 0.0) s.sigmcd = 1.0 / s.dmnlf;
    }
    if (s.sigmcd >= 1e-30) {
      s.amfprs = exp_sample();
      s.rcmevt = s.amfprs * s.dmnlf;
    } else {
      s.amfprs = KASKAD_INFINITE;
      s.rcmevt = KASKAD_NO_EVENT;
    }
    s.sigmct = s.sigmcd;
    s.rcm = s.izproj != 0 ? std::min(s.rcmevt, s.stepmx) : s.rcmevt;
    s.lmolsc = s.lekmax = false;
    return Go::straight_step;
  }
  const double elke = std::log(std::max(s.ekin, 1e-300));
  if (s.izproj != 0) {
    s.lmolsc = s.llo <= 1 ? MULHD.lmcspr : MULHD.lmcssc;
    if (!s.lmolsc) refuse_without_scattering(s);
    if (DPDXCM.nbdpdx[s.mmat] < 2) return no_stopping_tables(s);
    s.lekmax = s.lmolsc;
    s.sigmct = sgttot(s.ij, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, s.lekmax, false);
    s.jprsec = std::clamp(s.llo, 1, 2);
    s.lhlsnt = USPLC.lhsnth && MULHD.ecutm(s.mmat, s.ij, s.jprsec) <= 2e15;
    sample_free_paths(s);
    s.rcm = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
    return Go::charged_start;
  }
  s.lmolsc = s.lekmax = false;
  if (SGTBCM.lkaon0) {
    s.sgtkao24 = sgttot(24, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
    s.sgtkao25 = sgttot(25, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, false, true);
    s.sigmct = std::max(s.sgtkao24, s.sgtkao25);
  } else {
    s.sigmct = sgttot(s.ij, s.pla, s.ekin, elke, s.mmat, s.sfrhio, s.sfrhot, false, false);
  }
  if (s.sigmct > 1e-30 && s.sfrhot > 0.0) {
    s.cijmfp = 1.0 / s.sigmct / s.sfrhot;
    s.amfprs = exp_sample();
    s.rcmevt = s.amfprs * s.cijmfp;
  } else {
    s.cijmfp = KASKAD_INFINITE;
    s.amfprs = KASKAD_INFINITE;
    s.rcmevt = KASKAD_NO_EVENT;
  }
  s.rcm = s.rcmevt;
  if (RRCOUN.limpru && RRCOUN.limprh && PRVSDC.lpvdhm(3, s.iprodc) && s.mmat > 2) {
    double tt = s.cijmfp;
    usimst(s.mreg, tt);
    s.rcm = std::min(s.rcm, tt);
  }
  return Go::straight_step;
}

// --- steps ---------------------------------------------------------------------

[[gnu::always_inline]] inline void open_step_record(KaskadState& s) {
  Trackr& t = TRACKR;
  t.ntrack = 0;
  t.mtrack = 0;
  t.lt1trk = LTCLCM.mlattc;
  t.jtrack = s.ij;
  t.ltrack = s.llo;
  t.etrack = s.ekin + s.mass;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  t.wtrack = t.wscrng = s.wee;
  t.xtrack[0] = s.xx;
  t.ytrack[0] = s.yy;
  t.ztrack[0] = s.zz;
  Mulbou& m = MULBOU;
  // The list of lattice cells crossed along the step starts in the cell of
  // the start point.
  m.nulttc = 0;
  m.tslttc[0] = 0.0;
  m.multtc[0] = LTCLCM.mlattc;
  m.xold = s.xx;
  m.yold = s.yy;
  m.zold = s.zz;
  m.uold = s.txx;
  m.vold = s.tyy;
  m.wold = s.tzz;
}

using StepStart = KaskadStepStart;

StepStart remember_start(const KaskadState& s) {
  return {s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.txxpol, s.tyypol, s.tzzpol, LTCLCM.mlattc};
}

void back_to_start(KaskadState& s, const StepStart& b) {
  if (s.xx != b.x || s.yy != b.y || s.zz != b.z || s.txx != b.u || s.tyy != b.v || s.tzz != b.w) s.nsurf = 0;
  s.xx = b.x;
  s.yy = b.y;
  s.zz = b.z;
  s.txx = b.u;
  s.tyy = b.v;
  s.tzz = b.w;
  s.txxpol = b.pu;
  s.tyypol = b.pv;
  s.tzzpol = b.pw;
  LTCLCM.mlattc = b.lat;
}

// A step that came back negative or zero: report it when it is clearly
// negative, return to the start point and redo the set-up in the region the
// tracker found.
Go repair_step(KaskadState& s, const StepStart& b, double step, const char* what, const char* tag) {
  if (step < -0.0001) {
    write_fmt(15, "(A,G20.10)", {what, step});
    write_fmt(15, "(A,A,A,2I5,5X,A,1P,E15.5,/,A,3E15.5,A,3E15.5)",
              {" Kaskad: ", tag, " IJ,MREG=", s.ij, s.mreg, "E=", s.ekin, "     Position = ", s.xx, s.yy, s.zz,
               " Direction = ", s.txx, s.tyy, s.tzz});
  }
  const int newlat = LTCLCM.newlat;
  back_to_start(s, b);
  if (s.newreg >= 1) {
    s.mreg = s.newreg;
    LTCLCM.mlattc = newlat;
  }
  region_material(s);
  CMMDNR.ddnear = 0.0;
  s.idisc = 0;
  return Go::region_setup;
}

// Proper-time evolution of a neutral-kaon state over the step just made:
// the short-lived amplitude falls behind the long-lived one by
// exp(-(tau / tau_S - tau / tau_L) / 2).
void kaon_evolution(KaskadState& s) {
  Trackr& t = TRACKR;
  Sgtbcm& b = SGTBCM;
  const double tau = (t.atrack - b.ageka0) * s.mass / (s.ekin + s.mass);
  const double x = (tau / mean_life(12) - tau / mean_life(19)) / 2.0;
  double sh = x < -69.07755278982137 ? 0.0 : std::exp(x) * t.akshrt;
  double lo = t.aklong;
  const double norm = std::sqrt(sh * sh + lo * lo);
  if (norm > 0.0) {
    sh /= norm;
    lo /= norm;
  }
  t.akshrt = sh;
  t.aklong = lo;
  b.akaon0 = (sh + lo) * kInvSqrt2;
  b.ak0bar = (sh - lo) * kInvSqrt2;
  s.ij = zqrndm() < b.akaon0 * b.akaon0 ? 24 : 25;
  t.jtrack = s.ij;
  b.ageka0 = t.atrack;
}

// The move of a charged particle over a step in a field: mageas within
// the safety distance (expanded here), magnew otherwise, the polarisation
// carried through TRACKR. Expanded in the straight step, which in a vacuum
// with a field makes one such move every few centimetres.
[[gnu::always_inline]] inline void field_move(KaskadState& s, double& step, double p0, double dpdx, double charge,
                                              int nfrom) {
  Trackr& t = TRACKR;
  t.cxtrpl = s.txxpol;
  t.cytrpl = s.tyypol;
  t.cztrpl = s.tzzpol;
  if (CMMDNR.ddnear > step) {
    fieldstep::in_region_move(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, s.mreg, p0, dpdx, charge);
  } else {
    magnew(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, step, s.mreg, s.idisc, s.newreg, p0, dpdx, charge, nfrom);
  }
  s.txxpol = t.cxtrpl;
  s.tyypol = t.cytrpl;
  s.tzzpol = t.cztrpl;
  s.nsurf = 0;
}

// The particle's time runs out within the step it has just made: the step
// ends where the time cut-off is reached, at the given share of its length,
// in the region (and lattice cell) it was crossing there, short of the
// boundary or interaction point it was heading for. What the step scores
// is then the part the particle lives through.
void end_step_at_time_cut(KaskadState& s, double share) {
  Trackr& t = TRACKR;
  shorten_step_record(share, s.xx, s.yy, s.zz);
  t.atrack = s.tcutof;
  s.newreg = s.mreg;
  s.idisc = 0;
  s.nsurf = 0;
  MULBOU.lbndrx = false;
  LTCLCM.newlat = cell_at_length(step_record_length());
  t.lt2trk = LTCLCM.newlat;
}

Go straight_step(KaskadState& s) {
  Trackr& t = TRACKR;
  open_step_record(s);
  if (s.pla < 5e-16) return Go::below;
  const StepStart b = remember_start(s);
  s.idisc = 0;
  s.newreg = s.mreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  if (s.lemagn && s.izproj != 0) {
    field_move(s, s.rcm, s.pla, 0.0, s.izproj, 3);
    CMMDNR.ddnear -= s.rcm;
    t.cmtrck += s.rcm;
    kaskad_field_energy(s);
  } else {
    if (CMMDNR.ddnear > s.rcm) {
      // A move the tracker does not see: its next line starts afresh.
      s.nsurf = 0;
      MULBOU.tslttc[MULBOU.nulttc] += s.rcm;
    } else {
      int nfrom = 3;
      geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.rcm, s.idisc, s.newreg, s.nsurf, nfrom);
    }
    if (s.idisc > 0) return Go::escape;
    if (s.rcm <= 0.0) return repair_step(s, b, s.rcm, " Negative rcm=", "negative rcm!!:");
    CMMDNR.ddnear -= s.rcm;
    prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.rcm, true, false);
  }
  if (s.idisc > 0) return Go::escape;
  if (s.rcm <= 0.0) return repair_step(s, b, s.rcm, " Negative rcm=", "negative rcm!!:");
  t.lt2trk = LTCLCM.newlat;
  const double age0 = t.atrack;
  // An electric field against the motion may have taken all the kinetic
  // energy: the particle has stopped, and the next step sees it at rest.
  if (s.pla > 0.0) t.atrack += s.rcm * ((s.ekin + s.mass) / s.pla) / KASKAD_CLIGHT;
  if (t.atrack > s.tcutof) {
    const double share = time_cut_share(age0, t.atrack, s.tcutof);
    end_step_at_time_cut(s, share);
    t.cmtrck -= (1.0 - share) * s.rcm;
    s.rcm *= share;
  }
  if (s.ekin > THRSCM.ethrij[s.ij] && in_table(s.ijdc)) {
    SUMCOU.deccts(s.ijdc, s.iprodc) += s.rcm * s.mass / s.pla * s.wee;
  }
  if (SGTBCM.lkaon0) kaon_evolution(s);
  t.ctrack = s.rcm;
  MULBOU.lbndrx = s.newreg != s.mreg;
  if (MGDDCM.lddraw) mgdraw(1, s.mreg);
  if (ZQGSCO.ltrflx) geotrk(s.ij, s.xx, s.yy, s.zz, s.mreg, s.rcm * s.wee, 180, s.llo, s.ekin);
  if (s.newreg != s.mreg) {
    s.rhalf = 0.01;
    return Go::boundary;
  }
  s.lrhalf = false;
  s.rhalf = 1.0;
  if (t.atrack >= s.tcutof) return Go::time_kill;
  // In vacuum the decay cross section was set for the momentum the particle
  // entered the region with; an electric field changes that momentum from
  // step to step, and the decay length follows it: the step takes the mean
  // of the cross sections at its two ends (a muon accelerated over a long
  // gap otherwise decays all along as often as at its entry momentum).
  double sigma = s.sigmct;
  if (s.mmat == 2 && s.lemagn && s.izproj != 0 && CMEMFL.denelf != 0.0 && s.sigmcd > 0.0 && s.pla > 0.0) {
    s.dmnlf = kaskad_decay_length(s);
    if (s.dmnlf > 0.0) {
      s.sigmcd = 1.0 / s.dmnlf;
      sigma = 0.5 * (s.sigmct + s.sigmcd);
      s.sigmct = s.sigmcd;
    }
  }
  s.amfprs -= sigma * s.rcm * s.sfrhot;
  if (s.amfprs < 5e-14) return Go::event_test;
  return Go::straight_continue;
}

// Continuation of straight stepping without an event.
Go straight_continue(KaskadState& s) {
  if (RRCOUN.limpru && RRCOUN.limprh && PRVSDC.lpvdhm(3, s.iprodc)) {
    dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
    if (s.wee < 1e-30) return Go::pop;
  }
  s.rcmevt = s.sigmct > 1e-30 && s.sfrhot > 0.0 ? s.amfprs / s.sigmct / s.sfrhot : KASKAD_NO_EVENT;
  if (s.izproj == 0) {
    s.rcm = s.rcmevt;
  } else if (s.mmat == 2) {
    s.rcm = std::min(s.rcmevt, s.stepmx);
  } else {
    s.rcm = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
  }
  return Go::straight_step;
}

// Start of charged stepping in a region.
Go charged_start(KaskadState& s) {
  const int nm = USPLC.mhsnsc[s.mmat];
  MULBOU.lsnsct = s.lrhalf ? (USPLC.lhsnsc && nm > 0) : nm > 1000;
  if (MULBOU.lsnsct) s.nsnsct = std::max(1, nm);
  s.tmxssn = 0.0;
  s.lbndry = false;
  s.ibndry = 0;
  s.jprsec = std::clamp(s.llo, 1, 2);
  s.pla0 = s.pla;
  s.ekin0 = s.ekin;
  open_step_record(s);
  s.rcmres = s.rcm;
  s.rcmeps = s.rcm * 5e-15;
  if (TRACKR.atrack >= s.tcutof) return Go::time_kill;
  if (s.ekin0 <= THRSCM.ethrij[s.ij]) return Go::below;
  s.lrhalf = s.rhalf < 0.6;
  s.lnxstp = false;
  return Go::charged_step;
}

double neg_dedx(const KaskadState& s, double p) { return -dedx_ionisation(s.ij, p, s.mmat) * s.sfrhio; }

// Single-scattering free path at the total energy e.
void single_scattering_path(KaskadState& s, double e) {
  const double beta2 = std::max(1e-8, (1.0 - s.mass / e) * (1.0 + s.mass / e));
  smlhad(s.ij, TRACKR.zfftrk, s.mmat, e, beta2, s.sigmlr, false);
  s.tmxssn = s.sigmlr > 0.0 ? exp_sample() / s.sigmlr / s.sfrhot : 1e30;
}

// --- charged steps -------------------------------------------------------------------
//
// A charged step is planned in passes: each pass sets the true length of the
// step and the energy at which the scattering is sampled, chooses the
// multiple or single scattering and moves the geometric step; a boundary met
// on the way may have the geometric step travelled again, or the pass
// restarted with a new true length or in single scattering. The step then
// loses its energy, scatters at its end, deposits and scores, and the driver
// goes on from where it ended.

// The working values of one charged step, shared by its phases. Only what
// the first pass needs is set at the start; each phase sets the values it
// hands on before a later phase reads them (this is the hottest path of
// the transport: nothing is cleared twice).
struct ChargedStep {
  explicit ChargedStep(int phase) : ph(phase) {}
  int ph;                     // the transport phase of the scores
  bool given_tustep = false;  // a restart fixed the true length of the step
  bool back_at_start = false; // a restart already put the particle back at the start point
  bool give_up;               // too many passes: the step is taken without scattering
  StepStart start;            // the start point, for repeats and repairs
  double dnrold;              // the safety distance at the start
  double etot0;               // total energy at the start
  double rate0;               // velocity times loss rate at the start
  double eusplc;              // total energy at which the scattering is sampled
  double adedx;               // mean energy loss per unit length over the step
  double ekold;               // kinetic energy at the start
  double tvstep;              // true length handed to the energy loss
  double loss;                // energy lost along the step
  double age0;                // age at the start
  double oldu, oldv, oldw;    // direction before the scattering at the end
};

// How a phase of the planning ends.
enum class Pass {
  taken,    // the step is taken as it now stands
  replan,   // a new pass from the start point
  retrack,  // the geometric step travelled again from the start point
  leave,    // the particle leaves the step (escape or repair)
};

// Before the step: optical photons waiting on a full stack are transported
// first, and importance biasing may act at every step; false when it
// killed the particle.
bool before_charged_step(KaskadState& s, const ChargedStep& c) {
  if (OPPHCM.lopphp[s.mmat] && OPPHST.lstopp > 1333) kasoph(0);
  if (s.lnxstp && RRCOUN.limpru && PRVSDC.lpvdhm(3, c.ph)) {
    dohimb(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
    if (s.wee < 1e-30) return false;
  }
  return true;
}

// The step record opened, the ion's effective charge, the step block still
// left and the loss rate at the start; the start point kept for the passes.
void begin_charged_step(KaskadState& s, ChargedStep& c) {
  open_step_record(s);
  effective_charge(s);
  s.tstep = s.rcmres;
  s.dpdx0 = neg_dedx(s, s.pla);
  c.etot0 = s.mass + s.ekin;
  c.rate0 = (s.pla / c.etot0) * s.dpdx0;
  c.start = remember_start(s);
  c.dnrold = CMMDNR.ddnear;
}

// The true length of pass number `pass`: from the step optimisation unless
// a restart fixed it, never beyond the step block (itself below 1.5 times
// the region's step limit). After too many passes the step is taken
// without scattering.
void true_step_length(KaskadState& s, ChargedStep& c, int pass) {
  c.give_up = pass > kMaxStepRepeats;
  if (c.give_up) {
    if (pass == kMaxStepRepeats + 1) {
      write_free(15, {" Kaskad: step restarted too often, taken without scattering", s.ij, s.mreg, s.ekin});
    }
    MULBOU.lsnsct = false;
  } else if (!c.given_tustep) {
    s.tustep = stepop(s.ij, TRACKR.zfftrk, s.mmat, s.jprsec, s.pla, s.ekin, s.dpdx0, s.tstep, s.sfrhot, s.tmxs,
                      s.tmxsef, s.tmxssn, s.sigmlr, s.rhalf, s.lrhalf);
  }
  c.given_tustep = false;
  if (!(s.tustep > 0.0) || s.tustep > s.tstep) s.tustep = s.tstep;
}

// The mean energy loss per unit length over the true length (the mean of
// the rates at its start and at its end, the end found with the start's
// momentum loss), and the total energy at which the scattering is sampled:
// halfway through the energy lost. The start's values serve every pass:
// the passes change neither the energy nor the loss rate at the start.
void mean_loss_over_step(KaskadState& s, ChargedStep& c) {
  const double planew = std::max(0.0, s.pla - s.tustep * s.dpdx0);
  s.dpdx1 = planew > 0.0 ? neg_dedx(s, planew) : s.dpdx0;
  const double enew = std::sqrt(planew * planew + s.mass * s.mass);
  c.adedx = (c.rate0 + (enew > 0.0 ? planew / enew : 0.0) * s.dpdx1) / 2.0;
  s.edep0 = s.tustep * c.adedx;
  c.eusplc = c.etot0 - s.edep0 / 2.0;
  if (c.eusplc <= s.mass) c.eusplc = s.mass + 0.5 * s.ekin;
}

// Every pass moves from the start point. The first pass is there already:
// the start was just remembered and the record opened, and the step
// optimisation and the loss rates change neither.
void back_to_step_start(KaskadState& s, ChargedStep& c, int pass) {
  s.lmscat = false;
  if (pass == 1) return;
  // A restart moved it back already, and the planning since moves nothing.
  if (!c.back_at_start) back_to_start(s, c.start);
  c.back_at_start = false;
  CMMDNR.ddnear = c.dnrold;
  open_step_record(s);
}

// The multiple scattering of the pass: none after too many passes or below
// the scattering cut-off (where single scattering takes over when it is
// asked for), otherwise the geometric length and the deflection sampled by
// the multiple-scattering model. False when the pass must be planned again
// in single scattering.
bool multiple_scattering(KaskadState& s, ChargedStep& c) {
  // Only the model displaces a step (and says so); a pass it does not
  // scatter has no displacement, whatever the step before had. Left on,
  // the field stepping takes a step standing on a boundary it has just
  // met for a displaced one pointing out through it, cuts it without
  // moving, and the unscattered step is then taken with no track segment.
  MULBOU.llda = false;
  if (c.give_up) {
    s.ustep = s.tustep;
    return true;
  }
  if (MULBOU.lsnsct) return true;
  if (c.eusplc <= MULHD.ecutm(s.mmat, s.ij, s.jprsec)) {
    if (s.lhlsnt) {
      MULBOU.lsnsct = true;
      s.nsnsct = 1000;
      return false;
    }
    s.ustep = s.tustep;
    return true;
  }
  Mulbou& mb = MULBOU;
  mulhad_start(c.eusplc, s.mmat, s.ij, s.txx, s.tyy, s.tzz, TRACKR.zfftrk, s.tustep, s.ustep, s.sstep, s.sfrhot,
               s.lmscat, mb.llda, mb.lstnew);
  if (!s.lmscat && USPLC.lhsnsc) {
    MULHD.nfscat -= 1;
    MULBOU.lsnsct = true;
    s.nsnsct = std::max(1, 3 * USPLC.mhsnsc[s.mmat]);
    return false;
  }
  if (!s.lmscat) s.ustep = s.tustep;
  if (s.txx != c.start.u || s.tyy != c.start.v || s.tzz != c.start.w) s.nsurf = 0;  // a displaced direction
  if (USPLC.lhplgn && s.ustep < s.tustep) splgnl(s.tustep, s.ustep, s.sstep, s.txx, s.tyy, s.tzz);
  return true;
}

// In single scattering the step ends where the next single scattering
// happens.
void single_scattering_limit(KaskadState& s, const ChargedStep& c) {
  if (!MULBOU.lsnsct) return;
  if (s.tmxssn <= 0.0) single_scattering_path(s, c.eusplc);
  s.tustep = std::min(s.tustep, s.tmxssn);
  s.ustep = s.tustep;
}

// The particle leaves the step when it escaped, or when the step came
// back negative or zero and the set-up is redone; go says where the
// driver goes then.
bool leaves_step(KaskadState& s, const ChargedStep& c, Go& go) {
  if (s.idisc > 0) {
    go = Go::escape;
    return true;
  }
  if (s.ustep <= 0.0) {
    go = repair_step(s, c.start, s.ustep, " Negative ustep=", "negative ustep!!:");
    return true;
  }
  return false;
}

// One geometric step of length ustep: in a field through the field
// stepping, within the safety distance without the tracker, otherwise
// through the tracker. False when the particle leaves the step.
bool track_geometric_step(KaskadState& s, const ChargedStep& c, Go& go) {
  s.idisc = 0;
  s.newreg = s.mreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  if (s.lemagn) {
    kaskad_field_move(s, s.ustep, s.pla, (s.dpdx0 + s.dpdx1) / 2.0, TRACKR.zfftrk, 21);
  } else if (CMMDNR.ddnear > s.ustep) {
    s.nsurf = 0;
    MULBOU.tslttc[MULBOU.nulttc] += s.ustep;
    prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.ustep, false, false);
  } else {
    int nfrom = 21;
    geofar(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.ustep, s.idisc, s.newreg, s.nsurf, nfrom);
    if (leaves_step(s, c, go)) return false;
    prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.ustep, false, false);
  }
  return !leaves_step(s, c, go);
}

// Travel again from the start point over the geometric length the
// scattering returned, in the lattice cell of the start point (the step
// that stopped at a boundary left the cell beyond it).
void travel_again(KaskadState& s, const ChargedStep& c) {
  s.xx = c.start.x;
  s.yy = c.start.y;
  s.zz = c.start.z;
  LTCLCM.mlattc = c.start.lat;
  s.nsurf = 0;
  CMMDNR.ddnear = c.dnrold;
  open_step_record(s);
}

// A new pass with the true length the scattering returned and the step
// block scaled down.
void restart_with_true_length(KaskadState& s, ChargedStep& c) {
  back_to_start(s, c.start);
  c.back_at_start = true;
  s.tustep *= s.ustep;
  s.tstep *= s.sstep;
  c.given_tustep = true;
}

// A new pass in single scattering: as many single scatterings as the
// free path gives over the step (within 2 to 10 times the option's
// number), the step ending at the first.
void restart_in_single_scattering(KaskadState& s, ChargedStep& c) {
  back_to_start(s, c.start);
  c.back_at_start = true;
  MULBOU.lsnsct = true;
  single_scattering_path(s, s.mass + s.ekin);
  const int mh = USPLC.mhsnsc[s.mmat];
  const int guess = static_cast<int>(std::lround(std::min(1e9, s.sfrhot * s.sigmlr * s.tustep)));
  s.nsnsct = std::max(1, std::min(10 * mh, std::max(2 * mh, guess)));
  s.tmxsef = std::min(s.tmxs, s.tmxssn);
  s.tustep = std::min(s.tstep, s.tmxsef);
  c.given_tustep = true;
}

// Single scatterings carry the particle over the boundary: the step ends
// short of it by a part of the single-scattering free path, in the region
// and cell it was in there, and goes on in single scattering.
void single_scatterings_over_boundary(KaskadState& s, const ChargedStep& c) {
  single_scattering_path(s, std::max(s.mass + s.ekin - s.tustep * c.adedx, s.mass + 1e-12));
  const double tmxb = std::min(zqrndm() * s.tmxssn, 2.0 / 3.0 * s.ustep);
  s.ustep -= tmxb;
  s.tustep -= tmxb;
  prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, -tmxb, false, true);
  s.newreg = s.mreg;
  s.idisc = 0;
  LTCLCM.newlat = LTCLCM.mlattc = cell_at_length(s.ustep);
  s.nsurf = 0;
  MULBOU.lsnsct = true;
  s.nsnsct = std::max(1, USPLC.mhsnsc[s.mmat]);
}

// The geometric step stopped at a boundary short of its planned length:
// the boundary's normal is computed (once a crossing) and the steps after
// it start short; with multiple scattering, the model decides at the
// boundary whether the step is travelled again, planned again or taken as
// it stands. A step travelled again or planned again moves from its start
// point, which forgets the normal unread; so, in the program's own geometry
// and outside a field, the normal is computed only for a step taken as it
// stands, from the point and the direction at the boundary (the model asks
// for it itself when it tests a deflection against the boundary, and
// nothing else moves or reads the geometry in between). The field stepping
// of the next pass reads the normal of the last boundary met, and an
// outside geometry may keep state of its own: there it is computed at once.
Pass stopped_at_boundary(KaskadState& s, ChargedStep& c, int again) {
  Mulbou& mb = MULBOU;
  const bool crossing = !mb.lnorml;
  const bool deferred = crossing && !s.lemagn && GLOBAL.lflgeo;
  const double u = s.txx, v = s.tyy, w = s.tzz;
  const auto taken_normal = [&] {
    if (deferred) lbxrfl(s.newreg, s.mreg, u, v, w);
  };
  if (crossing) {
    s.lbndry = true;
    if (!deferred) lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz);
    s.ibndry = 1;
  }
  s.lrhalf = true;
  s.rhalf = 0.01;
  if (!s.lmscat) {
    taken_normal();
    s.tustep = s.ustep;
    return Pass::taken;
  }
  mulhad(4, c.eusplc, s.mmat, s.ij, s.txx, s.tyy, s.tzz, TRACKR.zfftrk, s.tustep, s.ustep, s.sstep, s.sfrhot,
         c.adedx, s.lmscat, mb.llda, mb.lagain, mb.lstnew, s.lemagn, s.mreg, s.newreg);
  if (mb.lagain && again < kMaxStepRepeats) return Pass::retrack;
  if (mb.lstnew && !c.give_up) {
    restart_with_true_length(s, c);
    return Pass::replan;
  }
  if (!s.lmscat && USPLC.lhsnsc && !c.give_up) {
    restart_in_single_scattering(s, c);
    return Pass::replan;
  }
  taken_normal();
  if (!s.lmscat) s.tustep = s.ustep;
  if (USPLC.lhsnsc && !s.lemagn && !MULBOU.lsnsct && USPLC.mhsnsc[s.mmat] > 0) single_scatterings_over_boundary(s, c);
  return Pass::taken;
}

// The geometric step of the pass, travelled again from the start point as
// often as the scattering at a boundary asks for it.
Pass move_geometric_step(KaskadState& s, ChargedStep& c, Go& go) {
  for (int again = 0;; ++again) {
    const double planned = s.ustep;
    if (!track_geometric_step(s, c, go)) return Pass::leave;
    if (s.ustep >= planned) {
      // Steps that reach their length count away from the last boundary:
      // after enough of them the particle is no longer near it.
      if (s.lbndry && ++s.ibndry > USPLC.mhsnsc[s.mmat] + 10) s.lbndry = false;
      return Pass::taken;
    }
    const Pass p = stopped_at_boundary(s, c, again);
    if (p != Pass::retrack) return p;
    travel_again(s, c);
  }
}

// The passes of the planning until one takes the step; false when the
// particle leaves the step (go says where the driver goes).
bool plan_and_move(KaskadState& s, ChargedStep& c, Go& go) {
  for (int pass = 1;; ++pass) {
    true_step_length(s, c, pass);
    mean_loss_over_step(s, c);
    back_to_step_start(s, c, pass);
    if (!multiple_scattering(s, c)) continue;
    single_scattering_limit(s, c);
    switch (move_geometric_step(s, c, go)) {
      case Pass::taken: return true;
      case Pass::leave: return false;
      case Pass::replan:
      case Pass::retrack: break;
    }
  }
}

// A particle that stops before the end of its true length: the geometric
// step is cut back in proportion, in the cell it started in, short of any
// boundary it was heading for.
void stopped_by_loss(KaskadState& s, const ChargedStep& c) {
  const double back = (c.tvstep - s.tustep) * s.ustep / c.tvstep;
  prtstp(s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, -back, false, true);
  s.nsurf = 0;
  s.ustep -= back;
  LTCLCM.newlat = LTCLCM.mlattc = c.start.lat;
  if (s.newreg != s.mreg) {
    s.newreg = s.mreg;
    s.idisc = 0;
  }
  write_free(15, {" Kaskad: Tustep < Tvstep !!", s.tustep, c.tvstep, s.ij, s.pla});
  if (s.tustep < 0.9 * c.tvstep) write_free(15, {" Kaskad: Tustep < .9 Tvstep !!", s.tustep, c.tvstep, s.ij, s.pla});
}

// Continuous energy loss over the true length, with its fluctuations (and
// the non-ionising parts); the true length comes back shorter when the
// particle stops on the way.
void continuous_loss(KaskadState& s, ChargedStep& c) {
  s.plaold = s.pla;
  c.ekold = s.ekin;
  c.tvstep = s.tustep;
  double scaled = s.tustep * s.sfrhio;
  enion(s.ij, TRACKR.zfftrk, s.pla, s.ekin, scaled, s.mmat, s.dool, s.doolnl, s.doolnr, s.dooldp);
  s.tustep = scaled / s.sfrhio;
  if (s.dool < 0.0) {
    write_free(15, {" Kaskad: Dool<0!!,"});
    write_free(15, {" DOOL,IJ,PLA,PLAOLD,EKIN,TUSTEP,TVSTEP,MMAT", s.dool, s.ij, s.pla, s.plaold, s.ekin, s.tustep,
                    c.tvstep, s.mmat});
    write_free(15, {" A: ", PAPROP.ibarch[s.ij], " Z: ", PAPROP.ichrge[s.ij], " m: ", s.mass});
  }
  if (c.tvstep > s.tustep) {
    stopped_by_loss(s, c);
  } else if (c.tvstep < s.tustep) {
    write_free(15, {" Kaskad: Tustep > Tvstep !!", s.tustep, c.tvstep});
  }
}

// Optical photons of the step in a producing material: their energies
// (Cherenkov, scintillation) come out of the deposit.
void optical_photons_of_step(KaskadState& s) {
  if (OPPHCM.lopphp[s.mmat]) {
    TRACKR.mtrack = 1;  // the step's deposit, which the scintillation follows
    TRACKR.dtrack[1] = s.dool;
    propph(s.mreg, s.newreg, CMMDNR.ddnear, s.lemagn, s.dedxck, s.dedxsc, s.avddsc, 0, s.xx, s.yy, s.zz);
    s.dool -= s.avddsc;
  } else {
    s.dedxck = s.dedxsc = s.avddsc = 0.0;
  }
}

// The step is taken: the safety distance and track length, the optical
// photons, the energy and momentum at the end, the age and the decay
// counter.
void advance_over_step(KaskadState& s, ChargedStep& c) {
  Trackr& t = TRACKR;
  CMMDNR.ddnear -= s.ustep;
  t.ctrack = s.tustep;
  t.cmtrck += s.tustep;
  MULBOU.lbndrx = s.newreg != s.mreg;
  optical_photons_of_step(s);
  c.oldu = s.txx;
  c.oldv = s.tyy;
  c.oldw = s.tzz;
  c.loss = s.dool + s.dedxck + s.dedxsc;
  s.ekin = std::max(0.0, c.ekold - c.loss);
  if (s.avddsc + s.dedxck + s.dedxsc > 1e-30) s.pla = std::sqrt(s.ekin * (s.ekin + 2.0 * s.mass));
  if (s.lemagn) kaskad_field_energy(s);
  c.age0 = t.atrack;
  if (c.loss > 1e-30) {
    t.atrack += (s.plaold - s.pla) * s.tustep / c.loss / KASKAD_CLIGHT;
  } else if (s.pla > 0.0) {
    t.atrack += s.tustep * ((s.ekin + s.mass) / s.pla) / KASKAD_CLIGHT;
  }
  if (s.ekin > THRSCM.ethrij[s.ij] && in_table(s.ijdc)) {
    SUMCOU.deccts(s.ijdc, c.ph) += s.tustep * s.wee * 2.0 * s.mass / (s.plaold + s.pla);
  }
}

// Scattering at the end of the step: the multiple-scattering deflection
// (a deflection that leads back into the region cancels the crossing), or
// a single scattering where its free path runs out. True when the
// particle was scattered. A cancelled crossing leaves the particle in the
// lattice cell it was in at the boundary: the step may have crossed from
// one cell into another of the same region before it met the boundary.
bool scatter_at_end(KaskadState& s) {
  Mulbou& mb = MULBOU;
  if (s.lmscat) {
    mulhad_turn(s.lemagn, mb.llda, s.txx, s.tyy, s.tzz, s.sstep, mb.lagain, mb.lstnew);
    if (s.newreg != s.mreg && (!s.lemagn || mb.lmgnor) && lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz)) {
      s.newreg = s.mreg;
      s.idisc = 0;
      LTCLCM.newlat = LTCLCM.mlattc = cell_at_length(s.ustep);
    }
    return true;
  }
  if (!MULBOU.lsnsct) return false;
  if (s.tustep >= 0.999999999999999 * s.tmxssn) {
    const double e = s.mass + s.ekin;
    const double beta2 = std::max(1e-8, (1.0 - s.mass / e) * (1.0 + s.mass / e));
    double cossct = 1.0;
    bool ok = false;
    hmsnsc(s.ij, TRACKR.zfftrk, s.mmat, e, beta2, s.sigmlr, s.txx, s.tyy, s.tzz, cossct, ok);
    s.tmxssn = 0.0;
    if (ok && --s.nsnsct <= 0) MULBOU.lsnsct = false;
    return true;
  }
  s.tmxssn -= s.tustep;
  return false;
}

// After a deflection the direction is renormalised and the polarisation is
// lost with a probability growing with the angle.
void after_deflection(KaskadState& s, const ChargedStep& c) {
  renormalise(s.txx, s.tyy, s.tzz);
  const double cost = s.txx * c.oldu + s.tyy * c.oldv + s.tzz * c.oldw;
  if (std::fabs(s.txxpol) <= 1.0 && zqrndm() >= cost) {
    s.txxpol = -2.0;
    s.tyypol = s.tzzpol = 0.0;
  }
}

// A charged step that outlives the time cut-off ends where it is reached
// (on the step's own time of flight, over which the particle slows down),
// before the scattering at its end: the lengths, the continuous loss (and
// its non-ionising parts) shrink with the share of the step lived through,
// and the particle keeps the energy it did not lose and its direction at
// the start. The draws of the whole step have been made all the same, so
// the random sequence of the later particles does not change.
void end_charged_step_at_time_cut(KaskadState& s, ChargedStep& c) {
  Trackr& t = TRACKR;
  const double share = slowing_time_cut_share(c.age0, t.atrack, s.tcutof, s.plaold, s.pla, s.mass);
  end_step_at_time_cut(s, share);
  t.cmtrck -= (1.0 - share) * s.tustep;
  s.tustep *= share;
  s.ustep *= share;
  t.ctrack = s.tustep;
  const double unlost = (1.0 - share) * s.dool;
  s.dool -= unlost;
  c.loss -= unlost;
  s.doolnl *= share;
  s.doolnr *= share;
  s.dooldp *= share;
  s.ekin += unlost;
  s.pla = std::sqrt(s.ekin * (s.ekin + 2.0 * s.mass));
  s.txx = c.oldu;
  s.tyy = c.oldv;
  s.tzz = c.oldw;
}

// The energy deposit and the scores of the step at its midpoint, with the
// step record the user routines and the estimators read.
void score_charged_step(KaskadState& s, const ChargedStep& c) {
  Trackr& t = TRACKR;
  const double dep = s.dool * s.wee;
  SUMCOU.edpsco(1, c.ph) += dep;
  const double xm = 0.5 * (t.xtrack[0] + s.xx), ym = 0.5 * (t.ytrack[0] + s.yy), zm = 0.5 * (t.ztrack[0] + s.zz);
  t.lt2trk = LTCLCM.newlat;
  t.mtrack = 1;
  t.dtrack[1] = s.dool;  // the step record holds the unweighted deposit
  const double dpx = s.plaold * c.oldu - s.pla * s.txx, dpy = s.plaold * c.oldv - s.pla * s.tyy,
               dpz = s.plaold * c.oldw - s.pla * s.tzz;
  t.dptrck(1, 1) = dpx;
  t.dptrck(2, 1) = dpy;
  t.dptrck(3, 1) = dpz;
  t.etrack = s.ekin + s.mass;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  if (ZQGSCO.lniels) {
    t.tkniel = s.doolnl;
    t.tkrnie = s.doolnr;
    t.tkedpa = s.dooldp;
  }
  if (ZQGSCO.ltrflx) {
    geotrk(s.ij, xm, ym, zm, s.mreg, s.wee * s.tustep, 121, s.llo, s.ekin + c.loss / 2.0);
  }
  geoden(208, xm, ym, zm, s.mreg, dep, 131, s.llo, dep, 0);
  if (MGDDCM.lddraw) mgdraw(1, s.mreg);
  if (ZQGSCO.lumomb) {
    geomom(231, xm, ym, zm, s.mreg, dpx * s.wee, 131, s.llo, s.ekin, 0);
    geomom(232, xm, ym, zm, s.mreg, dpy * s.wee, 131, s.llo, s.ekin, 0);
    geomom(233, xm, ym, zm, s.mreg, dpz * s.wee, 131, s.llo, s.ekin, 0);
  }
  ALLDLT.nalldl = 0;
}

// Where the driver goes after the step: the boundary crossed, the time
// cut, the transport threshold, the black hole, the ion-splitting window,
// or the event test with what is left of the step block and of the mean
// free paths.
Go after_charged_step(KaskadState& s) {
  if (s.newreg != s.mreg) {
    s.lrhalf = true;
    s.rhalf = 0.01;
    return Go::boundary;
  }
  if (TRACKR.atrack >= s.tcutof) return Go::time_kill;
  if (s.ekin <= THRSCM.ethrij[s.ij]) return Go::below;
  if (s.idisc < 0) return Go::escape;
  if (s.lspion && s.amuprj * s.espimn < s.ekin && s.ekin < s.amuprj * s.espimx) {
    doiosp(s.ij, s.ekin, s.mreg, s.mreg, s.xx, s.yy, s.zz, s.wee);
    if (s.wee < 1e-30) return Go::pop;
  }
  s.rcmres -= s.tustep;
  s.amfprs -= s.sfrhot * s.tustep * s.sigmct;
  return Go::event_test;
}

// One charged step: planned and moved, then the energy loss, the
// scattering at its end and the scores.
Go charged_step(KaskadState& s) {
  const DedxStepMemo same_step;  // the step asks the tables several times at one momentum
  ChargedStep c(s.iprodc);
  if (!before_charged_step(s, c)) return Go::pop;
  begin_charged_step(s, c);
  // A negative particle slow enough for the stopping formula to give no
  // loss at all (at such velocities in the heaviest elements the Bethe
  // logarithm is itself negative and the Barkas term of a negative charge
  // outweighs the rest) has an atomic-scale range left: its track ends as
  // below the transport threshold, where it ranges out and stops.
  if (!(s.dpdx0 > 0.0) && s.izproj < 0) return Go::below;
  Go go = Go::pop;
  if (!plan_and_move(s, c, go)) return go;
  if (MULBOU.lsnsct) s.tustep = s.ustep;
  continuous_loss(s, c);
  advance_over_step(s, c);
  const bool scattered = scatter_at_end(s);
  if (scattered) after_deflection(s, c);
  if (s.lemagn || scattered) s.nsurf = 0;
  if (TRACKR.atrack > s.tcutof) end_charged_step_at_time_cut(s, c);
  score_charged_step(s, c);
  return after_charged_step(s);
}

// --- boundary crossing -------------------------------------------------------------

Go boundary(KaskadState& s) {
  if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(19, s.mreg, s.newreg, s.xx, s.yy, s.zz);
  if (ZQGSCO.lbxflx) {
    geobdx(s.ij, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.mreg, s.newreg, s.wee, 201, s.llo, s.ekin);
  }
  if (s.idisc == -1) return Go::escape;
  if (TRACKR.atrack >= s.tcutof) return Go::time_kill;
  const int newmat = region_mat(s.newreg, s.iprodc);
  if (newmat >= 1 && RRCOUN.lmducl[newmat]) {
    const double u0 = s.txx, v0 = s.tyy, w0 = s.tzz;
    int nreg = s.newreg;
    usrmed(s.ij, s.ekin, s.pla, s.wee, s.mreg, nreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz);
    if (s.wee < 1e-30) return Go::pop;
    if (s.txx != u0 || s.tyy != v0 || s.tzz != w0) s.nsurf = 0;
  }
  if (s.newreg >= 1 && s.newreg <= 20000) {
    if (CMEMFL.icryon[s.newreg] == 0) {
      CRYTRN.lchnnl = false;
    } else if (s.izproj != 0) {
      if (!MULBOU.lnorml) lbxrfl(s.newreg, s.mreg, s.txx, s.tyy, s.tzz);
      CRYTRN.lchnnl = lcrchn();
    } else {
      CRYTRN.lchnnl = false;
    }
  }
  if (s.lephad == 2) {
    s.mreg = s.newreg;
    LTCLCM.mlattc = LTCLCM.newlat;
    region_material(s);
    if (s.mmat > 2) {
      electromagnetic(s);
      return Go::pop;
    }
    return Go::region_setup;
  }
  if (s.ekin > THRSCM.ethrij[s.ij]) {
    if (RRCOUN.limprh && newmat > 1 && PRVSDC.lpvdhm(3, s.iprodc)) {
      dohimb(s.ij, s.ekin, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.txx, s.tyy, s.tzz, s.wee);
      if (s.wee < 1e-30) return Go::pop;
    }
    if (s.lspion) {
      if (GENTHR.iflspi == 3 && s.ij == -3) {
        s.espimx = newmat < 3 ? 0.0 : rndied(s.ij, std::min(2.0 * GENTHR.emxspi, s.ekin), newmat);
      }
      if (s.amuprj * s.espimn < s.ekin && s.ekin < s.amuprj * s.espimx) {
        doiosp(s.ij, s.ekin, s.mreg, s.newreg, s.xx, s.yy, s.zz, s.wee);
        if (s.wee < 1e-30) return Go::pop;
      }
    }
    s.mreg = s.newreg;
    LTCLCM.mlattc = LTCLCM.newlat;
    region_material(s);
    return Go::region_setup;
  }
  s.mreg = s.newreg;
  LTCLCM.mlattc = LTCLCM.newlat;
  region_material(s);
  if (s.mmat > 2) return Go::below;
  return Go::region_setup;
}

// End of a history: the end-of-event dump and the return code.
void finish(KaskadState& s, int& ierr) {
  ierr = s.ierr;
  if (MGDDCM.lddraw || MGDDCM.ledraw || MGDDCM.lsdraw || MGDDCM.ludraw) eedraw(ierr);
}

}  // namespace

bool kaskad_weight_window(KaskadState& s, int k) { return weight_window_at_pop(s, k); }

void kaskad_kaon_state(KaskadState& s, int k) { kaon_state_at_pop(s, k); }

void kaskad_kaon_evolution(KaskadState& s) { kaon_evolution(s); }

void kaskad_region_material(KaskadState& s) { region_material(s); }

KaskadNext kaskad_load(KaskadState& s) {
  return load_pass(s) == Go::ret ? KaskadNext::return_history : KaskadNext::pop;
}

void kaskad_field_move(KaskadState& s, double& step, double p0, double dpdx, double charge, int nfrom) {
  field_move(s, step, p0, dpdx, charge, nfrom);
}

KaskadStepStart kaskad_remember_start(const KaskadState& s) { return remember_start(s); }

void kaskad_back_to_start(KaskadState& s, const KaskadStepStart& b) { back_to_start(s, b); }

int kaskad_material_of(int reg, int phase) { return region_mat(reg, phase); }

double kaskad_step_limit(int mreg) { return step_limit(mreg); }

void kaskad_field_energy(KaskadState& s) {
  const double de = CMEMFL.denelf;
  if (de == 0.0) return;
  s.ekin = std::max(0.0, s.ekin + de);
  s.pla = std::sqrt(s.ekin * (s.ekin + 2.0 * s.mass));
}

double kaskad_decay_length(const KaskadState& s) {
  double d = s.mass > 0.0 ? s.ttmnlf * KASKAD_CLIGHT * s.pla / s.mass : 1e30;
  const int k = s.ijdc;
  if (!in_table(k)) return d;
  const double b = std::fabs(PAPROP.biasdc[k]);
  if (PAPROP.lbsdcy[k]) {
    d = std::min(d, b);
  } else if (b > 5e-16) {
    d *= b;
  }
  return d;
}

}  // namespace zqora

namespace zqora {

void kaskad(int& ierr) {
  KaskadState& s = st;
  const DedxTrackMemo same_tables;  // the steps of the history resolve each stopping-power table once
  start_history(s);
  Go go = Go::load;
  long long steps = 0;
  while (true) {
    switch (go) {
      case Go::load: go = load_pass(s); break;
      case Go::pop:
        steps = 0;
        go = pop_particle(s);
        break;
      case Go::region_setup: go = region_setup(s); break;
      case Go::straight_continue: go = straight_continue(s); break;
      case Go::straight_step: go = straight_step(s); break;
      case Go::charged_start: go = charged_start(s); break;
      case Go::charged_step: go = charged_step(s); break;
      case Go::boundary: go = boundary(s); break;
      case Go::event_test: go = from_next(kaskad_event_test(s)); break;
      case Go::escape: go = from_next(kaskad_escape(s)); break;
      case Go::time_kill: go = from_next(kaskad_time_kill(s)); break;
      case Go::below: go = from_next(kaskad_below_threshold(s)); break;
      case Go::ret:
        finish(s, ierr);
        return;
    }
    if (++steps > kMaxSameStep) {
      write_free(11, {" *** Kaskad: particle abandoned after too many steps: code, region, energy", s.ij, s.mreg,
                      s.ekin, " ***"});
      write_free(15, {" *** Kaskad: particle abandoned after too many steps: code, region, energy", s.ij, s.mreg,
                      s.ekin, " ***"});
      SUMCOU.edpsco(4, s.iprodc) += s.wee * (s.ekin + amdisc_of(s.ij));
      steps = 0;
      go = Go::pop;
    }
  }
}

}  // namespace zqora
