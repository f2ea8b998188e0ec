// The end of the cascade: the residual's baryon number and charge made to
// agree with what has left, its mass and four-momentum fixed, the exciton
// configuration handed to the pre-equilibrium stage when one remains, then
// the final stage: light fragments and the residual de-excited, the event's
// energy, charge and baryon number checked. An event that cannot be used
// is given back for resampling.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/closure.h"
#include "cascade/preeq.h"
#include "cascade/virnak_steps.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Control runs from end_of_cascade to final_stage, either directly or through
// preequilibrium_handover; the start without a cascade enters at these last two. The steps share
// the VirnakState and the global records: CMBLNC sums what has left, RESNUC holds the residual
// found by subtraction, and emitted particles lie on GENSTK above np0. Where false means that the
// event is given back, abandon_event has already been called and the caller only returns. The
// order matters: final_stage tests the energy with nuclear masses before reference_energy moves
// the reference to atomic ones, when those are in use, for final_balance.
constexpr double kElectron = 0.00051099906;

// For failures detected by the steps themselves, so lresmp has to be raised here. Where a called
// routine has already raised it, the steps call abandon_event alone.
void resample(VirnakState& s) {
  CMBLNC.lresmp = true;
  abandon_event(s);
}

// 1.-2. Quantum numbers and masses of the residual.
void residual_identity(VirnakState& s) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int ib = s.ibtot - b.ibintr - b.ibnucr, ic = s.ichtot - b.icintr - b.icnucr;
  if (r.ibres != ib || r.icres != ic) r.ibres = ib, r.icres = ic;
  // With no nucleon left there is no mass to look up. The zeros in anow and znow also steer later
  // divisions by anow to their fallback.
  if (r.ibres < 1) {
    s.bbres = s.zzres = r.anow = r.znow = 0.0;
    r.amnres = r.ammres = 0.0;
    return;
  }
  s.bbres = r.anow = r.ibres;
  s.zzres = r.znow = r.icres;
  residual_masses(r.ibres, r.icres, r.amnres, r.ammres);
}

// Counters of the emitted particles.
void emitted_counters() {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  NUCGII.nexpem[CURRPT.iptcur] = g.np - g.np0;
  Cmcycl& y = CMCYCL;
  for (int j = 1; j <= std::min(r.igreyn, 450); ++j) y.npcycl(j, 1) = 0;
  for (int j = 1; j <= std::min(r.igreyp, 450); ++j) y.npcycl(j, 2) = 0;
  if (CLSCCM.lclscn && CLSCCM.l121cl) CLSCCM.npclsc = g.np;
}

// The particles moved out without a closure, closed now; false when the
// event is given back.
bool close_pending(VirnakState& s) {
  Nucge3& g3 = NUCGE3;
  if (g3.npumfn <= 0) return true;
  Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  if (r.ibres < 1 || r.icres < 0) {
    // With no nucleon left or a negative charge, eexlvl is not asked for levels and a huge value
    // is used.
    g3.eexdel = NUCGE2.eexmin = 2e15;
  } else {
    double e2 = 0, ec = 0;
    eexlvl(r.ibres, r.icres, g3.eexdel, e2, ec);
    NUCGE2.eexmin = e2;
  }
  // Non-zero only if exactly one particle has left and it is of the projectile's kind; two
  // particles, or one of another kind, give 0.
  g3.eexany = g.np - g.np0 == 1 && PART.iptokp[g.kpart[g.np]] == s.kproj ? g3.eexdel : 0.0;
  bool trapped = false;
  double amn = r.amnres;
  umfnst(0, amn, trapped, 1);
  if (CMBLNC.lresmp) {
    abandon_event(s);
    return false;
  }
  // The closure may have changed the stack, so the count from emitted_counters is taken again.
  NUCGII.nexpem[CURRPT.iptcur] = g.np - g.np0;
  return true;
}

// The exciton averages, and the cycle closed or one more pair opened.
void exciton_averages(VirnakState& s) {
  const int ipt = CURRPT.iptcur;
  const Nucgii& n = NUCGII;
  Nucgeo& g = NUCGEO;
  const Parnuc& p = PARNUC;
  const int nptot = s.nprot + s.nneut;
  const int nh = n.nhlexp[ipt];
  // Here the recorded holes suffice and the sums are divided by their number, which the test keeps
  // above zero. In all other cases a further particle and hole are added below.
  if (s.lprcyc && nptot > 0 && nh > 0 && (p.nnucts[ipt] < 1 || (COSPRE.lnucsp && s.ireint[ipt] < 1))) {
    g.rhoncj(1, 1, ipt) = n.rhoexp(1, ipt) / nh;
    g.rhoncj(1, 2, ipt) = n.rhoexp(2, ipt) / nh;
    g.ekfimj(1, ipt) = n.ekfexp[ipt] / nh;
    g.rhoimj(1, ipt) = g.rhoncj(1, 1, ipt) + g.rhoncj(1, 2, ipt);
    // With icycl at 1, lemiss tells whether the stack has grown above np0, and without growth
    // icycl drops to 0. With any other value lemiss is false and icycl goes down by one.
    if (s.icycl == 1) {
      COSPRE.lemiss = GENSTK.np > GENSTK.np0;
      if (!COSPRE.lemiss) s.icycl = 0;
    } else {
      COSPRE.lemiss = false;
      --s.icycl;
    }
    return;
  }
  COSPRE.lemiss = false;
  // The new hole is counted before the averages because it belongs in their divisor. npro0 and
  // nneu0 keep the particle numbers from before the new particle is drawn.
  ++s.nhole;
  s.npro0 = s.nprot, s.nneu0 = s.nneut;
  const double a = s.bbtar, z = s.zztar;
  // Sums saved in ekfrei and rhorei supply the new hole's share if there are any; otherwise the
  // nuclear averages do, with the density split between protons and neutrons as z/a and (a - z)/a.
  if (s.ekfrei[ipt] > 5e-16) {
    for (int k = 1; k <= 2; ++k) g.rhoncj(1, k, ipt) = (n.rhoexp(k, ipt) + s.rhorei(k, ipt)) / s.nhole;
    g.ekfimj(1, ipt) = (s.ekfrei[ipt] + n.ekfexp[ipt]) / s.nhole;
  } else {
    g.rhoncj(1, 1, ipt) = (z / a * g.rhoave[ipt] + n.rhoexp(1, ipt)) / s.nhole;
    g.rhoncj(1, 2, ipt) = ((a - z) / a * g.rhoave[ipt] + n.rhoexp(2, ipt)) / s.nhole;
    g.ekfimj(1, ipt) = (g.ekfave[ipt] + n.ekfexp[ipt]) / s.nhole;
  }
  g.rhoimj(1, ipt) = g.rhoncj(1, 1, ipt) + g.rhoncj(1, 2, ipt);
  // One nucleon leaves the collision nucleus whatever its kind; zcoll goes down only if the draw
  // below gives a proton.
  g.acoll[ipt] -= 1.0;
  const Resnuc& r = RESNUC;
  double pn = r.anow > 0.0 ? r.znow / r.anow : 0.0;
  if (nptot > 0) {
    const double A = r.anow, Z = r.znow, pp = s.nprot, nn = s.nneut;
    // Pairs each excited particle with the nucleons not yet excited, an unlike pair weighing three
    // times a like one. With A = 20, Z = 10 and one excited proton, den is 3 * 10 + 9 = 39 and pn
    // is 9 / 39, about 0.23; with one excited neutron instead it is 30 / 39.
    const double den = pp * (3.0 * (A - nn - Z) + (Z - pp)) + nn * (A + 3.0 * (Z - pp) - nn - Z);
    pn = den != 0.0 ? (Z - pp) * (pp + 3.0 * nn) / den : (A > 0.0 ? Z / A : 0.0);
  }
  if (zqrndm() < pn) {
    ++s.nprot;
    g.zcoll[ipt] -= 1.0;
  } else {
    ++s.nneut;
  }
}

// 5.-8. The residual after the cascade; true when an exciton configuration
// is left for the pre-equilibrium stage.
bool residual_for_preequilibrium(VirnakState& s) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const Genstk& g = GENSTK;
  residual_from_accounts();
  if (r.ibres < 1) {
    if (std::abs(r.eres) > 1e-12 * b.ettot)
      for (int unit : {11, 15}) write_free(unit, {" ***VIRNAK: Ibres=0, Eres", r.eres});
    s.umo2 = 0.0;
    s.npcscd = g.np;
    return false;
  }
  s.umo2 = r.eres * r.eres - r.ptres2;
  // Below the ground-state mass there is no excitation to share out. The factor lets rounding
  // pass, and the line is written only for a shortage above the relative 1e-12.
  if (s.umo2 < 0.999999999999999 * r.amnres * r.amnres) {
    s.umo = std::sqrt(std::max(s.umo2, 0.0));
    if (r.amnres - s.umo > 1e-12 * (r.amnres + PARNUC.ekori))
      write_free(15, {" 2:UMO,AMNRES,IBRES,ICRES", s.umo, r.amnres, r.ibres, r.icres});
    s.npcscd = g.np;
    return false;
  }
  // The pre-equilibrium stage is passed over for negligible excitation, for two nucleons or fewer,
  // and when the excited particles reach ibres - 1: with ten nucleons, eight go on and nine do
  // not. npcscd is set on each such return because final_stage uses it as the limit of its
  // fragment loop.
  if (1e-8 * r.amnres > s.umo2 - r.amnres * r.amnres || s.nprot + s.nneut >= r.ibres - 1 || r.ibres <= 2) {
    s.umo = std::sqrt(s.umo2);
    s.npcscd = g.np;
    return false;
  }
  const int ipt = CURRPT.iptcur;
  if (s.nhole + s.ncrhl - NUCGEO.iabcou[ipt] != s.icycl) {
    write_free(11, {" *** KPORI, ICYCL, NHOLE, IABCOU", PARNUC.kpori, s.icycl, s.nhole, NUCGEO.iabcou[ipt]});
    s.icycl = s.nhole - NUCGEO.iabcou[ipt];
  }
  exciton_averages(s);
  return true;
}

// A residual of one nucleon written out as that nucleon; false when
// its mass is no nucleon's.
bool single_nucleon(VirnakState& s) {
  Resnuc& r = RESNUC;
  const double amnrnc = std::sqrt(std::max(r.eres * r.eres - r.ptres2, 0.0));
  // Charge 1 gives 1 and charge 0 gives 8. Charge 2 gives -6, which is moved to 64 so that the
  // table index stays positive; the test below then rejects it.
  int kp = 8 - 7 * r.icres;
  if (kp <= 0) kp = 64;
  if (!((kp == 1 || kp == 8) && std::abs(PART.am[kp] - amnrnc) <= 1e-10 * r.amnres)) {
    for (int unit : {11, 15})
      write_free(unit, {" *** Virnak p/n: final inconsistency", r.icres, r.ibres, amnrnc, PART.am[kp]});
    resample(s);
    return false;
  }
  Genstk& g = GENSTK;
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  g.kpart[i] = PART.kptoip[kp];
  g.tki[i] = std::max(r.eres - r.amnres, 0.0);
  g.plr[i] = r.ptres;
  double cx = 0, cy = 0, cz = 1;
  if (r.ptres > 0.0) cx = r.pxres / r.ptres, cy = r.pyres / r.ptres, cz = r.pzres / r.ptres;
  const double n = std::sqrt(cx * cx + cy * cy + cz * cz);
  g.cxr[i] = cx / n, g.cyr[i] = cy / n, g.czr[i] = cz / n;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  g.wei[i] = s.wee;
  Cmblnc& b = CMBLNC;
  // The nucleon now counts as emitted. Its whole energy must enter eintr, since clear_residual
  // removes the residual's share from the energy test in final_stage.
  r.igreyp += r.icres, r.igreyn += 1 - r.icres;
  b.ibintr += 1, b.icintr += r.icres;
  b.pxintr += r.pxres, b.pyintr += r.pyres, b.pzintr += r.pzres, b.eintr += r.eres;
  return true;
}

// ekr0 and amresd are cleared too, so that the energy test in final_stage has no residual term.
// After single_nucleon this must come last, as that step still reads the residual's momentum and
// energy.
void clear_residual(VirnakState& s) {
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.amnres = r.ammres = 0.0;
  r.eres = r.ekres = r.ptres = r.ptres2 = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  s.ekr0 = 0.0;
  s.amresd = 0.0;
  Genstk& g = GENSTK;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
}

// Sets the residual's momentum to the square p2 and keeps its direction. If p2 or the old momentum
// is practically zero there is nothing to rescale, and raco supplies the direction. A negative p2
// counts as zero; eres is left to the caller.
void scale_momentum(double p2) {
  Resnuc& r = RESNUC;
  const double p = std::sqrt(std::max(p2, 0.0));
  if (p2 < 2.5e-31 || r.ptres <= 0.0) {
    double x = 0, y = 0, z = 1;
    raco(x, y, z);
    r.pxres = p * x, r.pyres = p * y, r.pzres = p * z;
  } else {
    const double f = p / r.ptres;
    r.pxres *= f, r.pyres *= f, r.pzres *= f;
  }
  r.ptres2 = std::max(p2, 0.0);
  r.ptres = p;
}

void residual_line(const char* what, double v) {
  const Resnuc& r = RESNUC;
  write_free(15, {what, " the residual nucleus!!", r.icres, r.ibres, static_cast<float>(v)});
}

// A residual of two or more nucleons: excitation and recoil; false when
// the event is given back.
bool heavy_residual(VirnakState& s) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  s.amresd = r.amnres;
  const double deltu2 = r.eres * r.eres - r.ptres2 - s.amresd * s.amresd;
  // Judged on nuclear masses, before any change to atomic ones, with a tolerance that grows with
  // ekori.
  const bool ldeltu = deltu2 < -1e-12 * s.amresd * (1.0 + 0.01 * PARNUC.ekori);
  s.ekr0 = r.eres - s.amresd;
  double amstar = s.amresd;
  s.attnum = 0.0;
  if (PAREVT.latmss) {
    // Moves the residual's energy from nuclear to atomic masses. ekr0 and amresd keep their
    // nuclear values for the energy test in final_stage, while attnum is kept so that
    // reference_energy can add the same term to the event's side.
    amstar = r.ammres;
    s.attnum = NUCDAT.elbnde[r.ichtar] - NUCDAT.elbnde[std::clamp(r.icres, 0, 130)] -
               s.ekr0 * (amstar - s.amresd) / amstar;
    r.eres = s.attnum + r.eres + r.ammtar - r.amntar - (s.zztar - r.znow) * kElectron;
    r.ekres = r.eres - amstar;
  } else {
    r.ekres = s.ekr0;
  }
  g.tvcms = g.tvrecl = 0.0;
  // A deficit of up to 0.003 is tolerated by leaving the residual at rest and unexcited; a larger
  // one gives the event back.
  if (r.ekres <= 0.0) {
    residual_line(" Virnak: negative kinetic energy for", r.ekres);
    if (r.ekres < -0.003) {
      resample(s);
      return false;
    }
    r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0.0;
  } else {
    const double m2 = r.eres * r.eres - r.ptres2;
    double mass = amstar;
    bool recoil = true;
    // Mass above the ground state becomes excitation, and the recoil is then worked out with the
    // excited mass.
    if (m2 >= amstar * amstar) {
      g.tvcms = std::sqrt(m2) - amstar;
      mass = std::sqrt(m2);
    } else if (amstar * amstar - m2 < 2e-8 * m2) {
      // The shortage is within rounding, so the energy is raised to fit the ground-state mass at
      // the present momentum.
      r.eres = std::sqrt(r.ptres2 + amstar * amstar);
    } else if (m2 <= 0.0) {
      residual_line(" Virnak: immaginary mass for", m2);
      resample(s);
      return false;
    } else if (amstar - std::sqrt(m2) < 1e-8 || !ldeltu) {
      // Here the energy is kept and the momentum is changed to fit the ground-state mass, leaving
      // no excitation.
      g.tvrecl = r.eres - amstar;
      scale_momentum(g.tvrecl * (g.tvrecl + 2.0 * amstar));
      recoil = false;
    } else {
      residual_line(" Virnak: negative excitation energy for", std::sqrt(m2) - s.amresd);
      if (std::sqrt(m2) - s.amresd < -0.003) {
        resample(s);
        return false;
      }
      // A tolerated deficit is absorbed by the momentum: the energy stays and the excitation is
      // zero.
      scale_momentum(r.eres * r.eres - amstar * amstar);
      g.tvrecl = r.eres - amstar;
      recoil = false;
    }
    if (recoil) {
      g.tvrecl = r.eres - mass;
      // Uses p^2 = T (T + 2M), the same as E^2 - M^2: for M = 10 and T = 0.5 both give 10.25.
      scale_momentum(g.tvrecl * (g.tvrecl + 2.0 * (amstar + g.tvcms)));
    }
  }
  g.tvrecl = std::max(g.tvrecl, 0.0);
  r.ekres = g.tvrecl;
  g.tv = g.tvheav = 0.0;
  return true;
}

// De-excitation of the residual; false when the event is given back.
bool deexcite_residual(VirnakState& s) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  // Without de-excitation the excitation stays in tvcms, where final_balance still counts it.
  if (!PAREVT.levprt) {
    g.tvheav = 0.0;
    return true;
  }
  r.ibestr = r.ibres, r.icestr = r.icres;
  r.tvestr = g.tvcms, r.anestr = r.angres;
  const int npestr = g.np;
  // The starting excitation was saved in tvestr before this floor is applied, so the test after
  // evevap sees the true value.
  g.tvcms = std::max(g.tvcms, 1e-30);
  FHEAVY.npheav = 0;
  evevap(s.wee);
  if (CMBLNC.lresmp) {
    abandon_event(s);
    return false;
  }
  // The size of the recoil momentum from its components, which the
  // de-excitation leaves consistent with the recoil energy.
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  // Nothing was emitted, yet an appreciable excitation has gone. Energy and momentum are rebuilt
  // from the ground-state mass and the recoil energy before fixkin is called.
  if (r.ibres == r.ibestr && r.icres == r.icestr && g.np == npestr && g.tvcms < 5e-16 &&
      r.tvestr >= 5e-16 * CMBLNC.ettot) {
    r.eres = r.amnres + r.ekres;
    const double p = std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
    const double f = r.ptres > 0.0 ? p / r.ptres : 0.0;
    r.pxres *= f, r.pyres *= f, r.pzres *= f;
    r.ptres = p, r.ptres2 = p * p;
    g.tvcms = 0.0;
    fixkin();
    if (CMBLNC.lresmp) {
      abandon_event(s);
      return false;
    }
  }
  return true;
}

// The balance of the whole event: the energy line is a warning, a
// charge or baryon mismatch gives the event back.
void final_balance(VirnakState& s) {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  const Fheavy& f = FHEAVY;
  const bool atomic = PAREVT.latmss;
  double e = s.eotest;
  int ich = s.ichtot, ib = s.ibtot;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int kp = PART.iptokp[g.kpart[i]];
    double m = PART.am[kp];
    if (kp == 1) m = atomic ? f.amheav[2] : PART.am[1];
    else if (kp == 8) m = atomic ? f.amheav[1] : PART.am[8];
    e -= g.tki[i] + m;
    ich -= PART.ich[kp], ib -= PART.ibar[kp];
  }
  for (int j = 1; j <= f.npheav; ++j) {
    const int k = f.kheavy[j];
    e -= f.tkheav[j] + (atomic ? f.amheav[k] : f.amnhea[k]);
    ich -= f.icheav[k], ib -= f.ibheav[k];
  }
  // Excitation and recoil are counted apart from the mass, so e should end near zero whether or
  // not the residual was de-excited.
  e -= (atomic ? r.ammres : r.amnres) + g.tvcms + g.tvrecl;
  if (std::abs(e) > 1000.0 * s.eteps && (!NUCFLG.lpnprj() || !atomic))
    write_free(15, {" Virnak failure!!, Eotest,Ammres,Amnres,Tvrecl,Ibres,Icres", e, r.ammres, r.amnres, g.tvrecl,
                    r.ibres, r.icres});
  // A wrong charge or baryon number makes the event unusable: it is given
  // back after the line.
  if (ich != r.icres || ib != r.ibres) {
    write_free(15, {" Virnak failure!!, Ichtot, Icres, Ibtot, Ibres", ich, r.icres, ib, r.ibres});
    resample(s);
  }
}

// The reference energy with atomic masses.
void reference_energy(VirnakState& s) {
  const Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  s.eotest = b.ettot;
  if (!PAREVT.latmss) return;
  // The target's nuclear mass is exchanged for its atomic one. attnum comes from heavy_residual,
  // which must therefore have run for this event.
  s.eotest = r.ammtar + b.ettot - r.amntar + s.attnum;
  const Fheavy& f = FHEAVY;
  if (s.kproj == 1) s.eotest += f.amheav[2] - PART.am[1];
  else if (s.kproj == 8) s.eotest += f.amheav[1] - PART.am[8];
  else s.eotest += PART.ich[s.kproj] * kElectron;
}

// The light fragments on GENSTK de-excited; false when given back.
bool light_fragments(VirnakState& s) {
  const Genstk& g = GENSTK;
  // Entries of kind 0 or -2 go to hvfrev, and the loop resumes after the index it leaves in k. The
  // limit npcscd keeps out entries stacked later, and np is read afresh on each pass.
  for (int kp = g.np0 + 1; kp <= s.npcscd && kp <= g.np; ++kp) {
    if (g.kpart[kp] != 0 && g.kpart[kp] != -2) continue;
    int k = kp;
    hvfrev(k, s.wee);
    if (CMBLNC.lresmp) {
      abandon_event(s);
      return false;
    }
    kp = k;
  }
  return true;
}

// The count of the stack entries that can no longer pair in coalescence.
bool final_coalescence(VirnakState& s) {
  Clsccm& c = CLSCCM;
  if (!c.lclscn) return true;
  if (c.l121cl) c.npclsc = s.npcscd;
  if (c.npclsc - c.n0clsc > 0) {
    clscst(s.wee, 1);
    if (CMBLNC.lresmp) {
      abandon_event(s);
      return false;
    }
  }
  return true;
}

}  // namespace

// Coalescence comes before the fragments are de-excited, and the residual is taken from the
// accounts only after both. The saved lgdhpr and lhlfix are put back between them.
void final_stage(VirnakState& s) {
  NUCGE3.npumfn = 0;
  if (!final_coalescence(s)) return;
  NUCFLG.lcascd = false;
  PAREVT.lgdhpr = s.lgdhsv;
  PAREVT.lhlfix = s.lhlfsv;
  if (!light_fragments(s)) return;
  Resnuc& r = RESNUC;
  residual_from_accounts();
  if (r.ibres == 1) {
    if (!single_nucleon(s)) return;
    clear_residual(s);
  } else if (r.ibres < 1) {
    clear_residual(s);
  } else if (!heavy_residual(s)) {
    return;
  }
  // ekr0 + amresd is the residual's total energy with nuclear masses, matching eotest as it stands
  // before reference_energy. Both are zero when no residual is left.
  const double e = s.eotest - CMBLNC.eintr - CMBLNC.enucr - s.ekr0 - s.amresd;
  if (std::abs(e) > s.eteps) {
    write_free(15, {" Virnak: eotest failure", e});
    resample(s);
    return;
  }
  // No residual remains to be de-excited, so the event ends here without final_balance.
  if (r.ibres == 0) return;
  reference_energy(s);
  if (!deexcite_residual(s)) return;
  if (!NUCFLG.lpnprj()) rstppr(0);
  final_balance(s);
}

void preequilibrium_handover(VirnakState& s) {
  Clsccm& c = CLSCCM;
  const Genstk& g = GENSTK;
  if (c.lclscn && c.l121cl) c.npclsc = g.np;
  c.icycls = s.icycl;
  // Entries nsclsc to np are counted inclusively: nsclsc = 4 and np = 7 make four. clscst runs
  // once there are at least ndclsc of them.
  if (c.lclscn && g.np - c.nsclsc + 1 >= c.ndclsc) {
    clscst(s.wee, 1);
    if (CMBLNC.lresmp) {
      abandon_event(s);
      return;
    }
  }
  s.npcscd = g.np;
  NUCGE3.npumfn = 0;
  NUCFLG.lcascd = false;
  prepre(s.wee, s.nneut, s.nprot, s.nhole, s.ncrhl, s.nneu0, s.npro0, s.icycl);
  if (CMBLNC.lresmp) {
    abandon_event(s);
    return;
  }
  // Taken again after prepre so that final_stage also covers what was emitted in this stage.
  s.npcscd = g.np;
  final_stage(s);
}

// residual_identity runs twice: close_pending needs the residual's numbers and mass, and the
// closure may change the accounts from which they are derived.
void end_of_cascade(VirnakState& s) {
  residual_identity(s);
  emitted_counters();
  if (!close_pending(s)) return;
  residual_identity(s);
  if (residual_for_preequilibrium(s)) preequilibrium_handover(s);
  else final_stage(s);
}

}  // namespace zqora
