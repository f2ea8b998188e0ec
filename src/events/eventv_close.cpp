// Product transfer and residual closure of the interaction dispatcher: the
// products of each model are moved onto GENSTK in the common form with the
// balance sums of CMBLNC, charge, baryon number and energy are checked, the
// residual nucleus is formed (mass, excitation, recoil, angular momentum)
// and handed to de-excitation, and, when de-excitation changed nothing, the
// final kinematic balance is restored.
#include <cmath>

#include "events/events.h"
#include "events/eventv_state.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/finlsp.h"
#include "records/genstk.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Used just for the rough excitation estimate ua in residual_closure; the real mass comes from
// nuclear_mass.
constexpr double kAmu = 0.9312389069362119;
constexpr double kElectron = 0.00051099906;

// Both hydrogen closings end here, since no nucleus is left to excite; amnres, ammres and ptres2
// keep their previous values.
void empty_residual() {
  Resnuc& r = RESNUC;
  r.ktarp = 1;
  r.anow = r.znow = 0.0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.eres = r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
}

// Adds the kinematics of GENSTK entry i (total energy e) to the sums.
void add_product(int i, double e, double& se, double& sx, double& sy, double& sz) {
  // Momentum is rebuilt from the stacked modulus and cosines, so entry i must already be filled,
  // and the sums reflect what was stored on GENSTK.
  const Genstk& g = GENSTK;
  se += e;
  sx += g.plr[i] * g.cxr[i], sy += g.plr[i] * g.cyr[i], sz += g.plr[i] * g.czr[i];
}

// Declared ahead because close_voskev and close_nucevv both finish through it.
Closing residual_closure(EventvCall& c);

}  // namespace

Closing close_hydrogen_resonance(EventvCall& c) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  Hadflg& h = HADFLG;
  const Part& p = PART;
  g.tv = 0.0;
  // Drops whatever was stacked after np0, so products of a rejected attempt do not pile up.
  g.np = g.np0;
  // The elastic channel is the transport's own process of a hadron; for a
  // neutral pion standing for a photon it is photoproduction (gamma p to
  // pi0 p, two thirds of the Delta's decays) and stays open.
  h.ielflg = c.lphotn ? 0 : 1;
  h.icxflg = h.istflg = h.ianflg = 0;
  PAREVT.lhadri = true;
  hadriv(c.kproj, c.poo, c.elab, c.txi, c.tyi, c.tzi, c.itta);
  // The flags set above apply to the hadriv call alone and are replaced as soon as it returns.
  h.ielflg = -1, h.icxflg = -1, h.istflg = h.ianflg = 0;
  Finlsp& f = FINLSP;
  // With a lone product the missing partner is inferred: if entry 1 is the projectile the partner
  // is code 1, if entry 1 is code 1 it is the projectile, and anything else adds nothing. The
  // partner is added at rest, with energy equal to its mass, so t is 0 below and it is stacked
  // like the others.
  if (f.ir <= 1) {
    const int partner = f.itr[1] == c.kproj ? 1 : f.itr[1] == 1 ? c.kproj : 0;
    if (partner != 0) {
      const int j = ++f.ir;
      f.itr[j] = partner;
      f.elr[j] = p.am[partner];
      f.plr[j] = 0.0;
      f.cxr[j] = c.txi, f.cyr[j] = c.tyi, f.czr[j] = c.tzi;
    }
  }
  for (int j = 1; j <= f.ir; ++j) {
    const int kp = f.itr[j];
    const double m = p.am[kp];
    const double t = f.elr[j] - m;
    if (t >= 0.0) {
      const int i = stack_product(kp, m, f.elr[j], f.plr[j] * f.cxr[j], f.plr[j] * f.cyr[j], f.plr[j] * f.czr[j], c.we,
                                  " **** Charmed particle produced in Hadriv");
      add_product(i, f.elr[j], b.enucr, b.pxnucr, b.pynucr, b.pznucr);
    } else if (std::abs(t) <= 5e-16) {
      // A kinetic energy below zero by mere rounding gives no stack entry, but its energy, charge
      // and baryon number still count. A larger deficit skips all the sums, so its energy shows up
      // as a mismatch in eotest.
      b.enucr += f.elr[j];
    } else {
      continue;
    }
    b.icnucr += p.ich[kp];
    b.ibnucr += p.ibar[kp];
  }
  empty_residual();
  b.eotest -= b.enucr;
  if (std::abs(b.eotest) > b.eteps) {
    write_free(15, {" Eventv: eotest failure with Hadriv", b.eotest});
    return Closing::resample;
  }
  return Closing::accepted;
}

Closing close_hydrogen_chain(EventvCall& c) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  const Part& p = PART;
  CMSRES.nres = CMSRES.nvrres = 0;
  r.ancoll = 1.0;
  int n = 0;
  // Target charge 1 gives code 1, charge 0 gives code 8.
  const int ktarg = 8 - 7 * r.ichtar;
  c.kproj = c.ij;
  // Invariant mass in factored form: at high energy ettot and pttot nearly coincide, and
  // subtracting their squares would lose digits.
  const double w = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  const double p4t[4] = {0.0, 0.0, 0.0, p.am[ktarg]};
  hhflev(n, c.kproj, ktarg, b.pttot, b.ettot, b.pxttot, b.pyttot, b.pzttot, w, 0.0, true, p4t);
  if (b.lresmp) {
    for (int unit : {11, 15})
      write_free(unit, {" *** Eventv: something went wrong into ...evv: resample ", c.kproj, ktarg, w, b.levdif,
                        b.lschai, " ***"});
    return Closing::resample;
  }
  Genstk& g = GENSTK;
  // The index range of the chain products must be taken before stacking moves np: with np = 2 and
  // n = 5 it is 3 to 7.
  r.ipdpm0 = g.np + 1;
  r.ipdpm1 = g.np + n;
  const Hadpar& h = HADPAR;
  for (int j = 1; j <= n; ++j) {
    const int i = stack_product(h.nreh[j], h.amh[j], h.heph[j], h.pxh[j], h.pyh[j], h.pzh[j], c.we,
                                " **** Charmed particle produced in Hdhdev/Difevv");
    if (i == 0) continue;
    add_product(i, h.heph[j], b.euz, b.pux, b.puy, b.puz);
    b.icu += h.ichh[j];
    b.ibu += h.ibarh[j];
  }
  b.eotest -= b.euz;
  empty_residual();
  // Unlike the resonance closure, a mismatch here is reported but the event is still accepted.
  if (std::abs(b.eotest) > b.eteps) write_free(15, {" Eventv: eotest failure with", " Hdhdev/Difevv", b.eotest});
  return Closing::accepted;
}

// The products already sit on GENSTK and are converted in place. Nothing is added to the balance
// sums here, so they must be complete on entry.
Closing close_voskev(EventvCall& c) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  b.tveuz = 0.0;
  // Must precede the reset of tv, from which it is derived.
  b.tvgre0 = g.tv - b.tvgrey;
  g.tv = 0.0;
  if (g.np > MXP) genstk_overflow();
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int kp = g.kpart[i];
    // The mass is looked up with the model's code, before the entry is renumbered below; a zero in
    // kptoip keeps the code as it is.
    const double m = PART.am[kp];
    const int ip = PART.kptoip[kp];
    g.kpart[i] = ip != 0 ? ip : kp;
    g.wei[i] = c.we;
    // On entry tki holds the total energy; from here on it is kinetic.
    g.tki[i] -= m;
    double t = g.cxr[i] * g.cxr[i] + g.cyr[i] * g.cyr[i] + g.czr[i] * g.czr[i];
    if (std::abs(t - 1.0) > 1e-13) {
      write_free(15, {" **** Badly normalized cosines from Voskev!!!", i, t, g.cxr[i], g.cyr[i], g.czr[i]});
      // Second-order expansion of 1/sqrt(t), which leaves an error of about 5/8 (t-1)^3 in the
      // norm. A deviation of 1e-5 is repaired to about 6e-16, while 2e-4 leaves about 5e-12, fails
      // the second test and resamples.
      const double f = 1.0 - (t - 1.0) / 2.0 + 0.375 * (t - 1.0) * (t - 1.0);
      g.cxr[i] *= f, g.cyr[i] *= f, g.czr[i] *= f;
      t = g.cxr[i] * g.cxr[i] + g.cyr[i] * g.cyr[i] + g.czr[i] * g.czr[i];
      if (std::abs(t - 1.0) > 1e-13) return Closing::resample;
    }
    if (g.tki[i] < 0.0) g.tki[i] = g.plr[i] = 0.0;
    g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
    g.agesec[i] = 0.0;
  }
  return residual_closure(c);
}

Closing close_nucevv(EventvCall& c, int n) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  r.ipdpm0 = g.np + 1;
  r.ipdpm1 = g.np + n;
  const Nucpar& u = NUCPAR;
  for (int j = 1; j <= n; ++j) {
    const int i = stack_product(u.nrenu[j], u.amnu[j], u.hepnu[j], u.pxnu[j], u.pynu[j], u.pznu[j], c.we,
                                " **** Charmed particle produced in Nucevv");
    if (i != 0) continue;
    write_free(15, {" Eventv: Kin en. < 0 from nucevv", u.hepnu[j] - u.amnu[j]});
    // The sums arrive with all n products included, so one that was not stacked is taken out
    // again. Its energy and momentum then fall to the residual; if it carried charge or baryon
    // number, the comparison with znow and anow in residual_closure is shifted by that amount.
    b.euz -= u.hepnu[j];
    b.pux -= u.pxnu[j], b.puy -= u.pynu[j], b.puz -= u.pznu[j];
    b.icu -= u.ichnu[j];
    b.ibu -= u.ibarnu[j];
  }
  return residual_closure(c);
}

namespace {

// The residual's excitation and recoil from its energy eres and momentum
// (already in RESNUC) against the reference mass mref; false to resample.
bool excitation_and_recoil(const EventvCall& c, double mref) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  const bool lvoske = PAREVT.lvoske;
  if (r.eres - mref <= 0.0) {
    write_free(15, {" Eventv: negative kinetic energy for", " the residual nucleus!!", r.icres, r.ibres,
                    static_cast<float>(r.eres - mref), lvoske});
    // A deficit up to 0.003 is absorbed by leaving the residual cold and at rest; a larger one
    // rejects the event.
    if (r.eres - mref < -0.003) return false;
    r.ekres = g.tvrecl = g.tvcms = 0.0;
    r.ptres2 = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
    return true;
  }
  const double p2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres2 = p2;
  const double m2 = r.eres * r.eres - p2;
  double t;
  // Excitation is the invariant mass above mref, and recoil is the energy left over. With mref =
  // 10, eres = 10.012 and momentum 0.2, mstar is about 10.010, giving 0.010 of excitation and
  // 0.002 of recoil.
  if (m2 >= mref * mref) {
    const double mstar = std::sqrt(m2);
    g.tvcms = mstar - mref;
    t = r.eres - mstar;
  } else {
    t = r.eres - mref;
    if (2e-8 * m2 > mref * mref - m2) {
      g.tvcms = 0.0;
    } else if (m2 <= 0.0) {
      // Tested before the branches below take the square root of m2.
      write_free(15,
                 {" Eventv: immaginary mass for", " the residual nucleus!!", r.icres, r.ibres, static_cast<float>(m2)});
      return false;
    } else if (mref - std::sqrt(m2) < 1e-8) {
      g.tvcms = 0.0;
    } else {
      write_free(15, {" Eventv: negative excitation energy for", " the residual nucleus!!", r.icres, r.ibres,
                      static_cast<float>(std::sqrt(m2) - mref), lvoske});
      if (std::sqrt(m2) - mref < -0.003) return false;
      g.tvcms = 0.0;
      t = r.eres - mref;
      // Keeps the energy and shrinks the momentum until the mass equals mref. For mref = 10, eres
      // = 10.002 and p2 = 0.05, the new square is 20.002 * 0.002 = 0.040004, so h is about 0.894.
      // The caller recomputes ptres from ptres2.
      const double h = std::sqrt((mref + r.eres) * t / p2);
      r.pxres *= h, r.pyres *= h, r.pzres *= h;
      r.ptres2 *= h * h;
    }
  }
  g.tvrecl = t;
  (void)c;
  return true;
}

// The consistency warning of the excitation when evaporation is off.
void excitation_warning(double us, double ua) {
  // The zero test protects the division below; the function reports and does not alter the event.
  if (PAREVT.levprt || !PAREVT.linctv || ua == 0.0) return;
  if (std::abs((us - ua) / ua) <= 3.0e7) return;
  const Resnuc& r = RESNUC;
  write_free(15, {" Eventv: excitation energy very different", " from the approximate one!!", r.icres, r.ibres,
                  static_cast<float>(us), static_cast<float>(ua), PAREVT.lvoske});
}

// The residual's angular momentum, then de-excitation, and the final
// balance when de-excitation changed nothing; false to resample.
bool deexcite(const EventvCall& c) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  // Snapshot against which the result of evevap is compared further down.
  r.ibestr = r.ibres, r.icestr = r.icres;
  const int np_before = g.np;
  r.ptres = std::sqrt(r.ptres2);
  r.tvestr = g.tvcms;
  r.anxres = r.anyres = r.anzres = 0.0;
  if (b.llprct >= 0) {
    // The residual keeps the share of axprct, ayprct and azprct that its excitation has in tvestr
    // + ekprct: 0.03 against 0.01 gives 0.75. Each axis adds its own random term, so reordering
    // the draws changes the random sequence.
    const double f = r.tvestr / (r.tvestr + b.ekprct);
    double z;
    zqnrrn(z), r.anxres = f * b.axprct + 0.394654106 * z;
    zqnrrn(z), r.anyres = f * b.ayprct + 0.394654106 * z;
    zqnrrn(z), r.anzres = f * b.azprct + 0.394654106 * z;
  }
  r.angres = r.anestr = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  FHEAVY.npheav = 0;
  evevap(c.we);
  if (b.lresmp) return false;
  if (r.ibres != r.ibestr || r.icres != r.icestr || g.np != np_before) return true;
  // Nothing to restore if excitation remains or there was practically none before. Otherwise it
  // vanished without any product, and the residual is put on its ground-state mass shell before
  // fixkin rebalances the event.
  if (g.tvcms >= 5e-16 || r.tvestr < 5e-16 * b.ettot) return true;
  r.eres = r.amnres + r.ekres;
  const double p = std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
  if (r.ptres > 0.0) {
    const double f = p / r.ptres;
    r.pxres *= f, r.pyres *= f, r.pzres *= f;
  }
  r.ptres = p;
  r.ptres2 = p * p;
  g.tvcms = 0.0;
  fixkin();
  return !b.lresmp;
}

Closing residual_closure(EventvCall& c) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  Genstk& g = GENSTK;
  const bool lvoske = PAREVT.lvoske;
  // The residual is whatever the three groups of sums leave of the totals, so every product must
  // be booked before this point.
  r.icres = b.ichtot - b.icu - b.icnucr - b.icintr;
  r.ibres = b.ibtot - b.ibu - b.ibnucr - b.ibintr;
  r.pxres = b.pxttot - b.pux - b.pxnucr - b.pxintr;
  r.pyres = b.pyttot - b.puy - b.pynucr - b.pyintr;
  r.pzres = b.pzttot - b.puz - b.pznucr - b.pzintr;
  const double er = b.ettot - b.euz - b.enucr - b.eintr;
  const int zn = static_cast<int>(std::lround(r.znow)), an = static_cast<int>(std::lround(r.anow));
  if (r.icres != zn || r.ibres != an) {
    write_free(15, {" Eventv: charge/baryon conservation", lvoske ? " failure with Voskel" : " failure with Nucevt", zn,
                    r.icres, an, r.ibres});
    return Closing::resample;
  }
  r.ismres = r.ihyres = 0;
  double t0 = 0.0;
  if (r.ibres < 1) {
    r.amnres = r.ammres = r.eres = r.ekres = r.ptres = 0.0;
    g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
  } else {
    r.eres = er;
    r.amnres = nuclear_mass(an, zn);
    r.ammres = amnama(r.amnres, r.ibres, r.icres);
    // Taken on the nuclear mass scale, before the atomic shift below, because the energy test at
    // the end uses that scale.
    t0 = r.eres - r.amnres;
    double mref = r.amnres;
    if (PAREVT.latmss) {
      // Moves the energy to atomic masses: adds the target's atomic minus nuclear mass and removes
      // the electrons of the charge lost. From target charge 26 to residual charge 25, one
      // electron mass is subtracted.
      r.eres += r.ammtar - r.amntar - (r.ichtar - r.znow) * kElectron;
      mref = r.ammres;
    }
    double ua = r.eres - r.anow * kAmu;
    if (lvoske) ua += r.amntar - r.ibtar * kAmu;
    const double us = b.tvgrey + b.tvgre0 + b.tveuz;
    if (!excitation_and_recoil(c, mref)) return Closing::resample;
    r.ptres = std::sqrt(r.ptres2);
    excitation_warning(us, ua);
    g.tv = 0.0;
    r.ekres = g.tvrecl;
  }
  // With a residual, t0 + amnres equals er, so the subtracted terms add up to ettot; without one,
  // the products alone must carry all the energy.
  b.eotest -= b.euz + b.enucr + b.eintr + t0 + (r.ibres < 1 ? 0.0 : r.amnres);
  if (std::abs(b.eotest) > b.eteps) {
    write_free(15, {lvoske ? " Eventv: eotest failure with Voskev" : " Eventq: eotest failure with Nucevv", b.eotest});
    return Closing::resample;
  }
  if (r.ibres == 0) return Closing::accepted;
  // With evaporation off the excitation stays in tvcms and the event is accepted as it stands.
  if (!PAREVT.levprt) {
    g.tvheav = 0.0;
    return Closing::accepted;
  }
  return deexcite(c) ? Closing::accepted : Closing::resample;
}

}  // namespace

}  // namespace zqora
