// The explicit cascade of the driver: the reset and entrance of the
// projectile, the collision loop with its dispatch to the collision
// routines, and what follows a performed collision (the final state written
// by ponfin after the one collision on a single nucleon, the intermediate
// coalescence pass on a nucleus).
#include <cmath>
#include <string>

#include "cascade/cascade.h"
#include "cascade/collision_choice.h"
#include "cascade/virnak_steps.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/genstk.h"
#include "records/currpt.h"
#include "nuclear/structure.h"
#include "records/ioprcm.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/spcsmp.h"
#include "records/tmplev.h"
#include "deexcite/deexcite.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

enum class Next { collide, performed, done, fusion, surface, trapped };

// Reset of the cascade.
void reset_cascade(VirnakState& s) {
  s.icycl = 0;
  NUCGE3.npumfn = 0;
  s.lprcyc = true;
  s.lbchck = false;
  s.lbimpc = true;
  s.lblwbr = false;
  NUCFLG.clear_channels();
  s.ireint[1] = s.ireint[2] = 0;
  s.ekfrei[1] = s.ekfrei[2] = 0.0;
  s.rhorei = {};
  Nucgii& n = NUCGII;
  n.ekfexp[1] = n.ekfexp[2] = 0.0;
  n.rhoexp = {};
  NUCGE3.kprin = s.kproj;
  NUCGE3.akprin = PART.am[s.kproj];
  NUCGE2.ekecon = s.eke;
  NUCGE2.pnucco = s.pproj;
  s.krflin = 0;
  s.ikpmx = 0;
  s.erecld = s.bnprev = 0.0;
}

// The neutrino trial modes; false when the event is left.
bool neutrino_modes(VirnakState& s) {
  Nucflg& f = NUCFLG;
  Ndnicm& d = NDNICM;
  const bool v = f.lnusct && d.lnditp;
  if (SPCSMP.lspcrs) {
    bool w = v;
    if (f.lnusct) {
      ++s.inutri;
      f.lnusct = false;
      w = false;
    }
    d.lnditp = w;
    abandon_event(s);
    return false;
  }
  if (CMBLNC.lnupau) {
    ++s.inutri;
    abandon_event(s);
    f.lnusct = d.lnditp = false;
    return false;
  }
  d.lnditp = v;
  return true;
}

// Below the barrier, and the projectile's own nucleons.
Next below_barrier(VirnakState& s) {
  const int k = NUCGE3.kprin;
  if (k == 1 || k == 8 || k < -1) {
    if (s.lblwbr) {
      if (NUCFLG.lpnprj() || s.ibpres < 5) return Next::fusion;
      zqabrt("VIRNAK", " A-A BELOW BARRIER");
    }
    s.npro0 = PART.ich[k];
    s.nneu0 = PART.ibar[k] - PART.ich[k];
    return Next::collide;
  }
  if (s.lblwbr && (k == 24 || k == 15)) {
    pnotin(s.kproj, s.eke, s.pproj, s.txx, s.tyy, s.tzz, s.wee);
    return Next::done;
  }
  s.npro0 = s.nneu0 = 0;
  return Next::collide;
}

// The medium at the entrance.
void entrance_medium(VirnakState& s) {
  const int ipt = CURRPT.iptcur;
  s.wllpro = NUCGE2.wllred;
  Nucge2& g2 = NUCGE2;
  Nucge3& g3 = NUCGE3;
  Nucgeo& g = NUCGEO;
  if (NUCFLG.lpnncl[ipt]) {
    s.iaaft = s.izaft = 0;
    s.vcouse = 0.0;
    g3.bnproj = 0.0;
    s.qrcpre(0, ipt) = 0.0;
    g2.rhomem = g2.ekfmem = g2.eexmin = 0.0;
    g3.eexdel = g3.eexany = 0.0;
  } else {
    s.vcouse = 0.8 * NUCSFT.vcousv[ipt];
    g3.bnproj = s.wllpro * g3.bndnuc;
    s.qrcpre(0, ipt) = -g3.bnproj;
    g2.rhomem = 0.5 * (g2.rhoimt + g.rhoimp());
    g2.ekfmem = 0.5 * (g.ekfimp() + std::max(0.0, g.ekfpro[ipt]));
    const int k = g3.kprin;
    const Resnuc& r = RESNUC;
    s.iaaft = s.ibpres + r.ibres - PART.ibar[k];
    s.izaft = r.icres + IOPRCM.icpres - PART.ich[k];
    eexlvl(s.iaaft, s.izaft, g3.eexdel, g2.eexmin, s.eexcon);
    g3.eexany = g3.eexdel;
  }
  g.defnuc(1, ipt) = g.defnuc(2, ipt) = 0.0;
}

// 25.-26. Top of a collision: the configuration saved, the channel
// classified, the diffraction flags and the angular momentum taken.
void top_of_collision(VirnakState& s) {
  s.ltrnxt = s.lblwbr = false;
  Nucflg& f = NUCFLG;
  if (f.lftcur && !TMPNUC.nsavin) svcnfg(s.icycl, s.nhole);
  NUCGII.inindx = iclssf();
  s.lbimsv = s.lbimpc;
  svdffl(s.lbimpc);
  cmanmo();
}

// The neutrino collision with its opacity bookkeeping; false when the
// event is paused.
bool neutrino_collision(VirnakState& s) {
  const bool lntape = NDNICM.nuclid == -1;
  if (!lntape) ++s.inutri;
  nuncln(s.ikpmx, s.krflin, s.wee, s.erecmn, s.lbimpc, s.icycl, s.nhole, s.nprot, s.nneut, s.npro0, s.nneu0,
         s.ltrnxt, lntape);
  Cmblnc& b = CMBLNC;
  if (lntape) {
    s.eotest = b.ettot;
    b.umoini = std::sqrt(std::max((b.ettot - b.pttot) * (b.ettot + b.pttot), 0.0));
    return true;
  }
  if (SPCSMP.lspcrs || b.lnupau) {
    ++s.inupau;
    abandon_event(s);
    NUCFLG.lnusct = false;
    return false;
  }
  NUCGE2.opacty = 1.0 / s.inutri;
  NUCGE3.opnopa = static_cast<double>(s.inupau) / s.inutri;
  return true;
}


// A refused collision: the particle moves on along its path.
Next refused_collision(VirnakState& s) {
  s.lbchck = s.ltrhlp = false;
  Parnuc& p = PARNUC;
  const int k = s.ikpmx;
  // The collision routine left the particle as it was: its slot is given
  // its code back while the tracking moves it on, and is cleared again for
  // the next collision.
  if (!s.lbimpc && k > 0) p.kpnucl[k] = s.kpnuc, p.krsnce[k] = s.krssav;
  if (s.lbimpc) bimnxt(s.lbchck, s.lblwbr);
  else nwinxt(s.lbchck, s.ltrhlp);
  if (CMBLNC.lresmp) {
    abandon_event(s);
    return Next::done;
  }
  const int ipt = CURRPT.iptcur;
  if (NUCGEO.ntargt[ipt] < 0) {
    prcnfg(s.icycl, s.nhole);
    return Next::performed;
  }
  if (NUCGE2.bimpct > NUCPOT.radeff) return Next::surface;
  // Trapped on the way to a new point: there is no collision to make (no
  // channel was chosen); the particle is judged as one the tracking found
  // trapped.
  if (!s.lbimpc && s.ltrhlp) return Next::trapped;
  if (s.lblwbr) {
    const Next n = below_barrier(s);
    if (n != Next::collide) return n;
  }
  if (s.lbimpc) return Next::collide;
  const Nucge2& g = NUCGE2;
  p.kpnucl[k] = p.krsnce[k] = 0;
  p.xstnuc[k] = g.ximptr, p.ystnuc[k] = g.yimptr, p.zstnuc[k] = g.zimptr;
  p.rstnuc[k] = std::abs(g.rimptr);
  p.isfnuc[k] = NUCGE3.isfcol;
  if (NUCGE3.isfcol > NCSFTA.mcsfbn[ipt]) zqabrt("VIRNAK", "INVALID INT. POSITION");
  return Next::collide;
}

// A performed collision.
void performed_collision(VirnakState& s) {
  Nucflg& f = NUCFLG;
  f.lftcur = f.lftcmp;
  NUCGE3.ethrnd = 0.01 * (zqrndm() - 0.5);
  Resnuc& r = RESNUC;
  s.bbres = r.ibres, s.zzres = r.icres;
  if (s.lbimsv && PARNUC.ekori > 1e-6) entrance_angular_momentum();
  s.lbimpc = s.lbimsv = false;
  upanmo();
}

// The intermediate coalescence pass once enough particles have been
// emitted; false when it gives the event back.
bool coalescence_pass(VirnakState& s) {
  Clsccm& c = CLSCCM;
  const Genstk& g = GENSTK;
  if (c.l121cl) c.npclsc = g.np;
  NUCGII.nexpem[CURRPT.iptcur] = g.np - g.np0;
  const Resnuc& r = RESNUC;
  Cmcycl& y = CMCYCL;
  for (int j = 1; j <= r.igreyn; ++j) y.npcycl(j, 1) = 0;
  for (int j = 1; j <= r.igreyp; ++j) y.npcycl(j, 2) = 0;
  if (r.ibres > 1 && g.np - c.nsclsc + 1 > c.ndclsc) {
    clscst(s.wee, 0);
    if (CMBLNC.lresmp) {
      abandon_event(s);
      return false;
    }
  }
  return true;
}

// A collision routine refused a slot of a full record: the event is given back.
bool capacity_exceeded(VirnakState& s) {
  const char* record = capacity_refused();
  if (record == nullptr) return false;
  const std::string line = std::string(" *** VIRNAK: capacity of ") + record + " exceeded, event resampled";
  unit_write(15, line);
  CMBLNC.lresmp = true;
  abandon_event(s);
  return true;
}

// 25.-31. One collision and what follows it: performed when the next
// particle is to be chosen.
Next collision(VirnakState& s) {
  top_of_collision(s);
  if (!dispatch_collision(s)) return Next::done;
  if (capacity_exceeded(s)) return Next::done;
  rsdffl(s.lbimsv);
  if (s.ltrnxt) {
    const Next n = refused_collision(s);
    if (n != Next::performed) return n;
  }
  performed_collision(s);
  return after_collision(s) ? Next::performed : Next::done;
}

constexpr int kSearches = 1000;  // searches without a performed step

// The cascade on a nucleus from its first collision until no particle is
// left to follow.
void cascade_on_nucleus(VirnakState& s) {
  Step st = Step::collide;
  s.nsearch = 0;
  int np_seen = GENSTK.np, excitons_seen = s.nprot + s.nneut;
  for (;;) {
    switch (st) {
      case Step::collide: {
        const Next n = collision(s);
        if (n == Next::done) return;
        if (n == Next::fusion) {
          complete_fusion(s);
          return;
        }
        if (n == Next::surface) {
          s.ltrppd = s.ltrhlp;
          st = surface_outcome(s);
          continue;
        }
        if (n == Next::trapped) {
          s.ltrppd = true;
          st = trapped_in_tracking(s);
          continue;
        }
        if (n == Next::collide) continue;
        s.nsearch = 0;
        st = next_particle(s);
        continue;
      }
      case Step::ended:
        if (!after_collision(s)) return;
        // An emission or capture is progress; a reflection counts as a
        // search.
        if (GENSTK.np != np_seen || s.nprot + s.nneut != excitons_seen) {
          s.nsearch = 0;
        } else if (++s.nsearch > kSearches) {
          st = Step::search;
          continue;
        }
        np_seen = GENSTK.np, excitons_seen = s.nprot + s.nneut;
        st = next_particle(s);
        continue;
      case Step::search:
        if (++s.nsearch > kSearches) {
          unit_write(15, " *** VIRNAK: next-particle search did not end, event resampled");
          CMBLNC.lresmp = true;
          abandon_event(s);
          return;
        }
        st = next_particle(s);
        continue;
      case Step::end_cascade:
        end_of_cascade(s);
        return;
      case Step::done:
        if (CMBLNC.lresmp) abandon_event(s);
        return;
    }
  }
}

}  // namespace

bool after_collision(VirnakState& s) {
  NUCFLG.clear_channels();
  if (NUCFLG.lpntrg()) {
    ponfin(s.wee);
    return false;
  }
  if (CLSCCM.lclscn && !coalescence_pass(s)) return false;
  s.ektrex = 0.0;
  s.irfmn0 = 10000;
  s.ic2300 = 0;
  return true;
}

bool dispatch_collision(VirnakState& s) {
  const int family = PART.iptype[PART.kptoip[NUCGE3.kprin]];
  const CollisionChoice c = choose_collision(family, s.kproj);
  if (c.neutrino) return neutrino_collision(s);
  if (c.routine == nullptr) zqabrt("VIRNAK", c.none);
  c.routine(s.ikpmx, s.krflin, s.wee, s.erecmn, s.lbimpc, s.icycl, s.nhole, s.nprot, s.nneut, s.npro0, s.nneu0,
            s.ltrnxt);
  if (family == 1 && (c.routine == hdncin || c.routine == hdncgl)) RESNUC.ancoll = NUCGEO.ntargt[CURRPT.iptcur];
  return true;
}

void explicit_cascade(VirnakState& s) {
  reset_cascade(s);
  bimsel(s.kproj, s.txx, s.tyy, s.tzz, s.lbchck, s.lblwbr);
  if (!neutrino_modes(s)) return;
  if (CMBLNC.lresmp) {
    abandon_event(s);
    return;
  }
  Next n = below_barrier(s);
  if (n == Next::collide) {
    entrance_medium(s);
    if (!NUCFLG.lpntrg()) {
      cascade_on_nucleus(s);
      return;
    }
    while (n == Next::collide) n = collision(s);
  }
  if (n == Next::fusion) complete_fusion(s);
}

}  // namespace zqora
