// Step physics of heavy fragments. Fragments of kinds 3 to 6 use their own
// tables; heavier kinds use the alpha tables scaled by the square of the
// ratio of effective charges, unless the fragment's own code is asked for
// (non-ionising scoring, nuclear stopping). The momentum falls by at most
// 7.5 % per step with the rates averaged over it.
#include "transport/kashea_step.h"

#include <algorithm>
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "dedx/thniel.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_standins.h"

namespace zqora::heavy {

namespace {

constexpr double kClight = 2.99792458e10;        // cm/s
constexpr double kNoDecision = 1000001378000000.1;  // distance without a delta-ray decision, cm
constexpr double kMaxLoss = 0.075;               // largest fraction of the momentum lost in one step
constexpr double kAmu = 0.93149432;              // atomic mass unit (GeV)
constexpr int kMaxShortenings = 1000;            // 0.9 shortenings of one trial step

// Momentum loss rate (per cm, positive for a loss) at momentum pm and its
// three non-ionising parts.
struct Rate {
  double d, nc, nr, nd;
};

Rate loss_rate(const Fragment& f, double pm) {
  double nl = 0.0, nr = 0.0, dp = 0.0;
  const bool niel = ZQGSCO.lniels;
  double v;
  if (f.r != f.code) {
    const double pref = pm / f.mass * PAPROP.am[f.r];
    v = dedx(f.r, pref, f.mmat, niel, niel, niel, nl, nr, dp) * f.zffsqr;
    nl *= f.zffsqr;
    nr *= f.zffsqr;
    dp *= f.zffsqr;
  } else {
    v = dedx(f.code, pm, f.mmat, niel, niel, niel, nl, nr, dp);
  }
  return {-f.sfrhio * v, -f.sfrhio * nl, -f.sfrhio * nr, -f.sfrhio * dp};
}

// The rates averaged over a step from the start rates to those at the end
// momentum pe: momentum loss, energy loss (each weighted by its velocity),
// and the non-ionising parts.
void average_rates(Fragment& f, double pe) {
  const Rate e = loss_rate(f, pe);
  const double b0 = f.pla / (f.mass + f.ekin);
  const double b1 = pe / std::hypot(pe, f.mass);
  f.adpdx = 0.5 * (f.d0 + e.d);
  f.adedx = 0.5 * (b0 * f.d0 + b1 * e.d);
  f.adexnc = 0.5 * (b0 * f.n0c + b1 * e.nc);
  f.adexnr = 0.5 * (b0 * f.n0r + b1 * e.nr);
  f.adexdp = 0.5 * (b0 * f.n0d + b1 * e.nd);
}

// The effective charge at the fragment's speed and its squared ratio to
// the reference particle's.
void effective_charge(Fragment& f) {
  Trackr& t = TRACKR;
  const double eta = f.pla / f.mass;
  const double ztarg = ZQXMAT.ztar[f.miat];
  t.zfftrk = zffctv(f.izproj, eta, ztarg);
  t.zfrttk = zffcrt(f.izproj, t.zfftrk);
  if (f.izproj == f.izpref) {
    f.zffsqr = 1.0;
  } else {
    const double q = t.zfftrk / zffctv(f.izpref, eta, ztarg);
    f.zffsqr = q * q;
  }
}

// The trial step: at most 7.5 % of the momentum at the start rate,
// shortened by factors 0.9 while it would take all of it.
double trial_step(Fragment& f) {
  double t = f.d0 > 0.0 ? std::min(f.rcmres, kMaxLoss * f.pla / f.d0) : f.rcmres;
  for (int n = 0; f.pla - f.d0 * t <= 0.0; ++n) {
    if (n >= kMaxShortenings) {
      write_free(15, {" *** Kashea: trial step shortened", kMaxShortenings, "times: kind, momentum, step", f.k,
                      f.pla, t, "***"});
      break;
    }
    t *= 0.9;
  }
  return t;
}

// Range-out below threshold: a constant energy loss rate over the range.
double range_step(Fragment& f) {
  if (!f.lrange) {
    const double z = TRACKR.zfftrk;
    f.rangij = rangex(f.miat, f.mass, f.pla) / std::max(z * z, 1e-30) / f.sfrhio;
    f.lrange = true;
    f.adedx = f.rangij > 0.0 ? f.ekin / f.rangij : 0.0;
    f.adpdx = f.pla > 0.0 ? f.adedx * 2.0 * TRACKR.etrack / f.pla : 0.0;
  }
  return std::min(f.rangij, f.rcmres);
}

// The remaining optical depth turned into a leg, at most the step limit.
void leg_from_depth(Fragment& f) {
  f.rcmevt = f.sigmct > 1e-30 ? f.amfprs / f.sigmct / f.sfrhot : kNoDecision;
  const double leg = std::min(f.rcmevt, f.stepmx);
  f.rcmres = leg;
  f.rcmeps = 5.000000000000001e-15 * leg;
}

double majorant(const Fragment& f, int mat) { return f.lsigma ? 2.0 * delths(f.k, f.ekin, f.pla, mat) : 0.0; }

}  // namespace

void identify(Fragment& f, int k) {
  const Fheavy& h = FHEAVY;
  f.k = k;
  f.code = -k;
  f.p = std::max(-k, -6);
  const bool own = ZQGSCO.lniels || DPDXCM.lncddx;
  f.r = own ? f.code : f.p;
  f.izproj = h.icheav[k];
  f.izpref = own ? h.icheav[k] : PAPROP.ichrge[f.p];
  f.mass = h.amnhea[k];
}

void reference(Fragment& f) {
  const double am = PAPROP.am[f.p];
  f.ekiref = ((f.mass + f.ekin) / f.mass - 1.0) * am;
  f.plaref = am * f.pla / f.mass;
}

void start_leg(Fragment& f) {
  f.lsigma = DPDXCM.ldelta[f.mmat] && f.ekiref > THRSCM.ethrij[f.p];
  if (f.lsigma) {
    f.sigmct = majorant(f, f.mmat);
    if (f.sigmct > 1e-30) {
      f.amfprs = -std::log(1.0 - zqrndm());
      f.rcmevt = f.amfprs / f.sigmct / f.sfrhot;
    } else {
      f.amfprs = 1e30;
      f.rcmevt = kNoDecision;
    }
  } else {
    f.sigmct = 0.0;
    f.amfprs = 1e30;
    f.rcmevt = kNoDecision;
  }
  const double leg = std::min(f.rcmevt, f.stepmx);
  f.rcmres = leg;
  f.rcmeps = 5.000000000000001e-15 * leg;
  f.ekin0 = f.ekin;
  f.pla0 = f.pla;
}

Plan plan_step(Fragment& f, double& step) {
  if (f.mmat == 2) {
    f.adpdx = f.adedx = f.adexnc = f.adexnr = f.adexdp = 0.0;
    step = f.rcmres;
    return Plan::step;
  }
  effective_charge(f);
  const double thr = THRSCM.ethrij[f.p];
  if (f.ekiref > thr && !f.lrange) {
    const Rate s = loss_rate(f, f.pla);
    f.d0 = s.d;
    f.n0c = s.nc;
    f.n0r = s.nr;
    f.n0d = s.nd;
    const double t = trial_step(f);
    average_rates(f, std::max(f.pla - f.d0 * t, 0.0));
    step = f.adpdx > 0.0 ? std::min(f.rcmres, kMaxLoss * f.pla / f.adpdx) : f.rcmres;
    return Plan::step;
  }
  if (!f.lrange && thr > 0.1 * PAPROP.ibarch[f.p]) return Plan::on_spot;
  step = range_step(f);
  return Plan::step;
}

void after_step(Fragment& f, double step, double ddnear) {
  Trackr& t = TRACKR;
  const double p_start = f.pla;
  f.dedxck = f.dedxsc = f.avddsc = 0.0;
  if (f.mmat == 2) {
    f.dool = 0.0;
    if (f.pla > 0.0) t.atrack += step * (f.mass + f.ekin) / (f.pla * kClight);
    return;
  }
  if (f.lrange) {
    f.dool = step * f.adedx;
  } else {
    average_rates(f, std::max(f.pla - step * f.adpdx, 0.0));
    f.dool = f.adedx * step;
  }
  if (f.dool < 0.0) {
    write_free(15, {" Kashea: Dool<0!!,", " DOOL,IJ,PLA,EKIN,TUSTEP,MMAT", f.dool, f.k, f.pla, f.ekin, step, f.mmat});
  }
  if (OPPHCM.lopphp[f.mmat]) {
    // The scintillation follows the step's deposit: the step record holds it.
    t.mtrack = 1;
    t.dtrack[1] = f.dool;
    propph(f.mreg, f.newreg, ddnear, f.lemagn, f.dedxck, f.dedxsc, f.avddsc, f.lrange ? 1 : 0, f.x, f.y, f.z);
    f.dool -= f.avddsc;
  }
  double e = f.ekin - f.dool - f.dedxck - f.dedxsc;
  // What would be left below the least energy worth carrying goes into the
  // deposit, so that the fragment's energy is all accounted for.
  if (e <= 5e-16) {
    f.dool += e;
    e = 0.0;
  }
  t.atrack += step * (2.0 * f.mass + f.dool + 2.0 * e) / (2.0 * p_start * kClight);
  if (f.lrange) f.rangij -= step;
  f.ekin = e;
  f.pla = e > 5e-16 ? std::sqrt(e * (e + 2.0 * f.mass)) : 0.0;
}

void niel_of_step(const Fragment& f, double step, double ekin_start, double p_start) {
  Trackr& t = TRACKR;
  if (!f.lrange) {
    t.tkniel = step * f.adexnc;
    t.tkrnie = step * f.adexnr;
    t.tkedpa = step * f.adexdp;
    return;
  }
  const double aproj = f.mass / kAmu;
  double tk = fmniel(aproj, f.izproj, f.miat, ekin_start);
  if (f.ekin > 1e-30) tk -= fmniel(aproj, f.izproj, f.miat, f.ekin);
  double p = p_start, nl = 0.0, nr = 0.0, dp = 0.0;
  thniel(f.code, p, f.mmat, nl, nr, dp);
  const double den = std::max(-nl, 1e-30);
  t.tkniel = tk;
  t.tkrnie = tk * std::min(1.0, std::max(-nr, 0.0) / den);
  t.tkedpa = tk * std::min(1.0, std::max(-dp, 0.0) / den);
}

Next after_step_in_region(Fragment& f, double step) {
  f.amfprs -= f.sfrhot * step * f.sigmct;
  f.rcmres -= step;
  f.lsigma = DPDXCM.ldelta[f.mmat] && f.ekiref > THRSCM.ethrij[f.p];
  if (f.amfprs < 5e-14) {
    const double now = f.lsigma ? delths(f.k, f.ekin, f.pla, f.mmat) : 0.0;
    if (zqrndm() < now / std::max(f.sigmct, 5e-16)) return Next::event;
    start_leg(f);
    return Next::leg;
  }
  const bool half_spent = !(f.ekin > 0.5 * f.ekin0);
  if (f.rcmres > f.rcmeps) {
    if (!half_spent) return Next::step;
    f.sigmct = majorant(f, f.mmat);
    leg_from_depth(f);
    f.ekin0 = f.ekin;
    f.pla0 = f.pla;
    return Next::leg;
  }
  if (half_spent) {
    f.sigmct = majorant(f, f.miat);
    f.ekin0 = f.ekin;
    f.pla0 = f.pla;
  }
  leg_from_depth(f);
  return Next::leg;
}

}  // namespace zqora::heavy
