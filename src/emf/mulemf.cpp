// Multiple Coulomb scattering of an electron or positron step: the Moliere
// parameters of the step, the deflection sampled with the spin-relativistic
// and nuclear-size corrections, the chord of the curved path (path-length
// correction and lateral displacement), its adaptation to a step that a
// boundary shortened, and the deflection applied at the end of the step;
// with the boundary fraction omegae.
#include <algorithm>
#include <cmath>

#include "emf/emfmcs.h"
#include "emf/emfstep.h"
#include "geometry/navigation.h"
#include "records/emfcmp.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/mcshlp.h"
#include "records/usplc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kFewOmega = 13.64953750828606;  // collisions of a few-collision deflection
constexpr double kFewBlc = 2.613705638880109;    // ln of that
constexpr double kFewB = 4.0;
constexpr double kSmallSint = 2.5e-31;
constexpr int kMostRejections = 100000;  // angle rejections of one sampling
constexpr int kMostChecks = 1000;        // boundary-check resamplings of one step

// The Moliere state of the step being made.
struct Step {
  int m = 0, q = -1;
  double blccc = 0, blccrc = 0, xccc2 = 0;
  double omega0 = 0, blc = 0, buc = 0, bucold = 0;
  double xr = 0, xr2 = 0;
  double theta = 0, anu = 0;
  double sindo = 0, cosdo = 1, tau1 = 0, tau2 = 0, p0u = 0, p1u = 0, p2u = 0;
  double alcc = 0, alcc2 = 0, rho = 0.5, rho2 = 0.25;
  double asstep = 0, pstorg = 0, sstorg = 0, ttstld = 0;
  double rms1 = 0, rmstmn = 0, rflip = 0, rndfmt = 0;
  double fmtot = 0, fmtotn = 0;
  int istnew = 0;
  bool lsamp = true, lsamph = true, lfmrej = false, lmolld = false;
  bool lbethc = true, lsrcrr = false;
  double srcrmx = 1, fcmul = 1;
  bool straight = false;  // the step goes straight: it may meet a boundary
};
Step s;

double efblcc(double e, double b2) {
  return s.blccc / (1.0 + std::sqrt(1.0 - EMFSWT.ameemf / e) * s.blccrc / b2);
}

// The place of b in the Moliere tables: the interval k and the fraction f
// within it, found once for every table read at the same b.
struct BlcPlace {
  int k;
  double f;
  explicit BlcPlace(double blc) {
    const Usplc& u = USPLC;
    k = std::min(static_cast<int>((1.0 / blc) / u.dblci), 299);
    f = u.dblc / blc - k;
  }
  double operator()(const MolTable& t) const { return (1.0 - f) * t[k] + f * t[k + 1]; }
};

// Value of a Moliere table at the current b.
double at_blc(const MolTable& t, double blc) { return BlcPlace(blc)(t); }

double chi2_of(double t, double rhof, double e, double b2) {
  return s.xccc2 * t * rhof * s.buc / ((b2 * e) * (b2 * e));
}

void set_charge(int m, int q) {
  const Eleinp& g = ELEINP;
  s.m = m, s.q = q;
  s.blccc = g.blcce[m];
  s.blccrc = g.blccre[m];
  s.xccc2 = g.xcce[m] * g.xcce[m];
}

// Set-up of the spin-relativistic factor.
void correction_setup(double beta2) {
  const Mults& mu = MULTS;
  if (!mu.lsrcre[s.m]) {
    s.lsrcrr = false, s.lbethc = true, s.fcmul = 1.0, s.srcrmx = 1.0;
    return;
  }
  const double b = std::sqrt(beta2), a = mu.alztle[s.m];
  if (s.q > 0 || a <= 0.0) {
    s.srcrmx = 1.0, s.lsrcrr = true, s.lbethc = false;
    return;
  }
  const double anusrm = 0.5 / (b / a + 1.0);
  if (15.0 * s.xr <= anusrm) {
    s.srcrmx = 1.0, s.lsrcrr = false, s.lbethc = true, s.fcmul = 1.0;
  } else {
    s.srcrmx = 1.0 + 0.5 * a * b * anusrm;
    s.lsrcrr = true, s.lbethc = false;
  }
}

// The deflection angle theta, ANU = sin(theta/2) and sinthe. Forced inline:
// every electron step samples one, and a call spills the step's state.
[[gnu::always_inline]] inline void sample_angle(double e, double beta2) {
  Mcshlp& h = MCSHLP;
  Emfrgn& r = EMFRGN;
  s.lfmrej = s.lfmrej && !s.lsamp;
  correction_setup(beta2);
  r.emsamp += 1.0;
  const double thrmax = 5.0 * (1.0 + (s.buc - s.blc) / 184.0);
  const double b = std::sqrt(beta2);
  for (int n = 0;; ++n) {
    s.theta = themol(s.lsamp, s.q, e, beta2, s.buc, s.xr, s.xr2, h.sinthe, s.lbethc);
    s.anu = std::sin(s.theta / 2.0);
    s.lmolld = false;
    double fsrcr = 1.0;
    if (s.lsrcrr) {
      if (s.anu <= 5e-16) {
        fsrcr = 1.0 / s.srcrmx;
      } else {
        const double x = (s.theta / 2.0 / s.anu) * (s.theta / 2.0 / s.anu);
        const double sot = h.sinthe / s.theta;
        fsrcr = (1.0 - s.anu * s.anu * beta2 - (1.0 - s.anu) * s.q * MULTS.alztle[s.m] * b * s.anu) * x * x * sot /
                s.srcrmx;
        s.fcmul = std::sqrt(sot) / s.srcrmx;
      }
    }
    double fnscr = 1.0, fcmin = 0.95;
    if (EMFTHR.ethnsz[s.m] < e) {
      fnscr = formfe(s.m, e, beta2, s.anu);
      fcmin = 0.9999;
    }
    const double fcorr = std::max(0.0, fnscr * fsrcr);
    const double fchck = std::min(s.fcmul, fcorr);
    const double thrdcd = s.theta / s.xr;
    double reje;
    if (fchck >= fcmin || thrdcd <= 0.7915417192231876) {
      if (s.lbethc) return;
      reje = s.fcmul;
    } else {
      double freje = 1.0;
      if (thrdcd < thrmax) {
        const double ps = 1.0 / (thrdcd * thrdcd);
        const double ftwosc = 1.0 - (1.0 - (1.0 - ps / 3.0) * ps / 2.0) * ps;
        s.fmtot = fmolie(thrdcd, s.buc);
        s.lmolld = true;
        const double d = 0.8569023337737541 / (s.buc * s.omega0) + thrdcd * thrdcd;
        freje = std::min(1.0, 2.0 * ftwosc / (d * d * s.fmtot * s.buc));
      }
      reje = (1.0 - freje) * s.fcmul + freje * fcorr;
    }
    if (s.rms1 <= reje) return;
    r.emreje += 1.0;
    s.rms1 = zqrndm();
    s.lsamp = true;
    if (n >= kMostRejections) {
      for (int u : {11, 15}) write_free(u, {" *** Mulemf: angle accepted after", n, "rejections, theta", s.theta});
      return;
    }
  }
}

// A new azimuth from the unit disc, or the stored one, with the frame of
// the start direction. Forced inline, as sample_angle: once per step.
[[gnu::always_inline]] inline void azimuth() {
  Mcshlp& h = MCSHLP;
  if (s.lsamph) {
    double c, sn;
    sample_azimuth(c, sn);
    h.sint02 = h.uold * h.uold + h.vold * h.vold;
    if (h.sint02 >= kSmallSint) {
      h.sinth0 = std::sqrt(h.sint02);
      h.cosph0 = h.uold / h.sinth0;
      h.sinph0 = h.vold / h.sinth0;
      h.lsmpan = false;
      if (h.wold < 0.0) c = -c;
    } else {
      h.lsmpan = true;
    }
    h.cosphi = c, h.sinphi = sn;
  } else {
    h.lsmpan = h.sint02 < kSmallSint;
  }
  h.uprime = h.sinthe * h.cosphi;
  h.vprime = h.sinthe * h.sinphi;
}

// (a, b, c) of the frame of the start direction carried into the lab.
void to_lab(double a, double b, double c, double& u, double& v, double& w) {
  const Mcshlp& h = MCSHLP;
  if (h.lsmpan) {
    u = a, v = b, w = h.wold * c;
    return;
  }
  u = h.uold * c + h.cosph0 * a * h.wold - h.sinph0 * b;
  v = h.vold * c + h.sinph0 * a * h.wold + h.cosph0 * b;
  w = h.wold * c - h.sinth0 * a;
}

void undeflected(bool& lmscat, bool& llda) {
  Mcshlp& h = MCSHLP;
  EMFRGN.noscat += 1;
  s.theta = 0.0;
  h.costhe = 1.0, h.sinthe = 0.0;
  lmscat = llda = false;
  EMGTRN.lmcsmg = false;
}

void straight_chord(double t, double z, double& pstep, double& sstep, bool& llda);

// Operation 1: the chord of the step.
void chord(double t, double& uu, double& vv, double& ww, double& pstep, double& sstep, bool& llda) {
  Mcshlp& h = MCSHLP;
  const double eta = s.theta * s.rho;
  const double ce = std::cos(eta), se = std::sin(eta);
  const double ck = ce * h.costhe + se * h.sinthe * s.cosdo;
  double z = t * (s.p0u + (1.0 - s.p0u) * ck + s.alcc * s.p1u + s.alcc2 * s.p2u);
  if (z <= 0.01 * t) z = std::max(0.01 * t * std::pow(10.0, (z - 0.01 * t) / t), 0.001 * t);
  z = std::min(z, t);
  if (z * se >= 1e-4 * t) {
    h.coseta = ce, h.sineta = se;
    if (t - z * ce >= 1e-4 * t) {
      pstep = z, sstep = z * ce, h.lplc = true;
    } else {
      pstep = t, sstep = t * ce, h.lplc = false;
    }
    llda = true;
    EMGTRN.lmcsmg = true;
    if (s.lsamph) s.rflip = zqrndm();
    double sd = s.rflip < 0.5 ? s.sindo : -s.sindo;
    if (!h.lsmpan && h.wold < 0.0) sd = -sd;
    const double co = s.cosdo * h.cosphi - h.sinphi * sd;
    const double so = h.sinphi * s.cosdo + h.cosphi * sd;
    h.uiprim = h.sineta * co, h.viprim = h.sineta * so;
    to_lab(h.uiprim, h.viprim, h.coseta, uu, vv, ww);
    to_lab(h.uprime, h.vprime, h.costhe, EMGTRN.umcsmg, EMGTRN.vmcsmg, EMGTRN.wmcsmg);
    s.pstorg = pstep, s.sstorg = sstep;
    return;
  }
  straight_chord(t, z, pstep, sstep, llda);
}

// Operation 1 for a step that a boundary may cut: no lateral displacement,
// and the straight part of length z along the start direction.
void straight_chord(double t, double z, double& pstep, double& sstep, bool& llda) {
  Mcshlp& h = MCSHLP;
  llda = false;
  EMGTRN.lmcsmg = false;
  h.coseta = 1.0, h.sineta = 0.0, h.uiprim = h.viprim = 0.0;
  if (t - z >= 1e-4 * t) {
    pstep = z, h.lplc = true;
  } else {
    pstep = t, h.lplc = false;
  }
  sstep = s.pstorg = s.sstorg = pstep;
}

// Operation 1: the step's preparation. Forced inline into mulemf_prepare,
// which every electron step calls, so that its arguments pass only once.
[[gnu::always_inline]] inline void prepare(double e, double beta2, double& uu, double& vv, double& ww, double t,
                                           double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda,
                                           bool lstnew, bool straight) {
  Mcshlp& h = MCSHLP;
  const Usplc& u = USPLC;
  s.straight = straight;
  h.uold = uu, h.vold = vv, h.wold = ww;
  h.laclda = false;
  s.omega0 = efblcc(e, beta2) * t * rhof / beta2;
  s.blc = std::log(s.omega0);
  if (s.omega0 <= u.atmne) {
    h.lstmn = h.lplc = false;
    llda = false;
    pstep = sstep = t;
    h.coseta = 1.0, h.sineta = 0.0;
    s.rmstmn = u.lesnsc ? 1e30 : zqrndm();
    if (s.omega0 / kFewOmega < s.rmstmn) {
      undeflected(lmscat, llda);
      s.lsamp = s.lsamph = false;
      s.pstorg = pstep, s.sstorg = sstep;
      return;
    }
    // The deflection of a block of kFewOmega collisions, made with the
    // probability omega0/kFewOmega: its angle scale is that of the path
    // holding kFewOmega collisions, not of the shorter step.
    const double block = t * rhof * kFewOmega / s.omega0;
    s.omega0 = kFewOmega, s.blc = kFewBlc, s.buc = kFewB;
    lmscat = true;
    s.lsamp = s.lsamph = true;
    s.rms1 = zqrndm();
    s.asstep = t;
    s.xr2 = 4.0 * s.xccc2 * block / ((beta2 * e) * (beta2 * e));
    s.xr = std::sqrt(s.xr2);
  } else {
    lmscat = true;
    h.lstmn = true;
    s.lsamp = !(lstnew && s.istnew <= 5);
    s.lsamph = s.lsamp;
    s.rms1 = zqrndm();
    if (s.blc > u.blcmax) {
      lmscat = false;
      for (int k : {11, 15}) write_fmt(k, "(' BLCMAX = ',1P,E8.2,' < BLC = ',1P,E8.2)", {u.blcmax, s.blc});
      return;
    }
    const BlcPlace at(s.blc);
    s.buc = s.blc * at(u.bucint);
    s.sindo = at(u.sindom);
    s.cosdo = std::sqrt((1.0 - s.sindo) * (1.0 + s.sindo));
    s.tau1 = at(u.tau1nt), s.tau2 = at(u.tau2nt);
    s.p0u = at(u.p0uint), s.p1u = at(u.p1uint), s.p2u = at(u.p2uint);
    s.rho = 0.5 / s.cosdo, s.rho2 = s.rho * s.rho;
    s.xr2 = chi2_of(t, rhof, e, beta2);
    s.xr = std::sqrt(s.xr2);
    s.alcc = s.xr2, s.alcc2 = s.xr2 * s.xr2;
    const double aceta = std::min(1.0, 1.0 - s.rho2 * s.alcc / 2.0 + s.rho2 * s.alcc2 * (s.rho2 + 1.0) / 12.0);
    s.asstep = t * std::min(1.0 - s.tau1 * s.alcc / 2.0 + 0.166666666666667 * s.tau2 * s.alcc2, aceta);
  }
  sample_angle(e, beta2);
  h.costhe = 1.0 - 2.0 * s.anu * s.anu;
  azimuth();
  if (!h.lstmn) {
    EMGTRN.lmcsmg = false;
    h.uiprim = h.viprim = 0.0;
    s.pstorg = pstep, s.sstorg = sstep;
    return;
  }
  // A step that a boundary may cut goes straight by its mean projection,
  // whatever its deflection: whether it meets the boundary must not depend
  // on the deflection sampled.
  if (s.straight) straight_chord(t, std::clamp(s.asstep, 0.001 * t, t), pstep, sstep, llda);
  else chord(t, uu, vv, ww, pstep, sstep, llda);
}

double norm_factor(double x) { return 0.8455686701969428 / x + 2.0 + 2.492929991902718 / (x * x); }

// The boundary check: the deflected direction must not lead back out of
// the region entered, nor would a single scattering there.
void boundary_check(double e, double beta2, double uu, double vv, double ww, bool lemagn, int nldrgn, int nnwrgn) {
  for (int n = 0; n < kMostChecks; ++n) {
    double hu = uu, hv = vv, hw = ww;
    if (lemagn) mcsfam(false, hu, hv, hw);
    else mcsfan(false, hu, hv, hw);
    bool again = lbxrfl(nnwrgn, nldrgn, hu, hv, hw);
    if (!again) {
      double nu = 0.0, nv = 0.0, nw = 0.0;
      lgtnor(nu, nv, nw);
      double pu = hu, pv = hv, pw = hw, dist = 0.0;
      emsnbk(s.q, s.m, e, beta2, dist, pu, pv, pw, true);
      again = nu * pu + nv * pv + nw * pw >= 0.0;
      if (!again) {
        if (!EMGTRN.lmcsmg) {
          EMGTRN.umcsmg = hu, EMGTRN.vmcsmg = hv, EMGTRN.wmcsmg = hw;
          EMGTRN.lmcsmg = true;
        }
        return;
      }
    }
    s.lsamp = s.lsamph = true;
    s.rms1 = zqrndm();
    sample_angle(e, beta2);
    Mcshlp& h = MCSHLP;
    h.costhe = 1.0 - 2.0 * s.anu * s.anu;
    azimuth();
    h.coseta = 1.0, h.sineta = 0.0;
  }
  for (int u : {11, 15}) write_free(u, {" *** Mulemf: boundary check given up after", kMostChecks, "resamplings"});
}

// The tail of operation 4 after a new angle.
void new_angle_tail(double e, double beta2, bool llda, double uu, double vv, double ww, bool lemagn, int nldrgn,
                    int nnwrgn) {
  Mcshlp& h = MCSHLP;
  if (llda && !h.laclda) write_free(15, {" Mulemf: iarg,llda!!", 4, llda});
  EMGTRN.lmcsmg = false;
  s.rms1 = zqrndm();
  sample_angle(e, beta2);
  h.costhe = 1.0 - 2.0 * s.anu * s.anu;
  azimuth();
  h.coseta = 1.0, h.sineta = 0.0;
  if (USPLC.lexmcs) boundary_check(e, beta2, uu, vv, ww, lemagn, nldrgn, nnwrgn);
}

void shortened(double& e, double& beta2, double& uu, double& vv, double& ww, double& t, double& pstep, double& sstep,
               double rhof, double dedx, bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn,
               int nldrgn, int nnwrgn) {
  Mcshlp& h = MCSHLP;
  const Usplc& u = USPLC;
  // A prepared chord of zero length: the travelled part counts as the whole.
  const double redps = s.pstorg > 0.0 ? pstep / s.pstorg : 1.0;
  if (redps > 0.98 && !u.lexmcs) {
    t *= redps;
    sstep = pstep * h.coseta;
    lagain = lstnew = false;
    return;
  }
  if (llda) {
    uu = h.uold, vv = h.vold, ww = h.wold;
    const double omerat = 1.5 * u.omemnm / s.omega0;
    EMGTRN.lmcsmg = false;
    if (omerat >= 0.5) {
      s.istnew = 0;
      lagain = true, lstnew = false, llda = false;
      const double l = s.sstorg >= 0.0 ? s.sstorg
                                       : 0.5 * s.asstep * std::min(1.0, 0.1 * s.asstep / std::fabs(s.sstorg));
      pstep = sstep = s.pstorg = l;
      h.coseta = 1.0, h.sineta = 0.0;
      return;
    }
    ++s.istnew;
    lagain = false, lstnew = true;
    const double r = std::max(omerat, std::min(0.5, 0.8 * redps));
    pstep = r;
    sstep = std::max(omerat, redps - r);
    return;
  }
  const double d2 = h.coseta * pstep;
  const double reduc = s.asstep > 0.0 ? d2 / s.asstep : 1.0;
  const double trtent = std::min(t, std::max(d2, d2 + (reduc * t - d2) * reduc * reduc * (1.0 + reduc) / 2.0));
  const double e1 = e + dedx * (t - trtent) / 2.0;
  const double b12 = 1.0 - e * e * (1.0 - beta2) / (e1 * e1);
  s.ttstld = t;
  const double om1 = efblcc(e1, b12) * rhof * trtent / b12;
  const double ds1bar = rhof * (trtent - d2);
  if (om1 <= u.atmne) {
    e = e1, beta2 = b12;
    t = sstep = pstep;
    s.istnew = 0;
    lagain = lstnew = false;
    s.lsamp = s.lsamph = false;
    if (!h.lstmn) {
      if (om1 / kFewOmega < s.rmstmn) undeflected(lmscat, llda);
      return;
    }
    h.lstmn = false, llda = false, h.lplc = false;
    EMGTRN.lmcsmg = false;
    s.rmstmn = u.lesnsc ? 1e30 : zqrndm();
    if (om1 / kFewOmega < s.rmstmn) {
      undeflected(lmscat, llda);
      return;
    }
    s.omega0 = kFewOmega, s.blc = kFewBlc, s.buc = kFewB;
    lmscat = true;
    const double e2 = e1 + dedx * (trtent - t) / 2.0;
    const double b22 = 1.0 - (1.0 - b12) * e1 * e1 / (e2 * e2);
    // The angle scale of the path holding kFewOmega collisions, as at the
    // start of a few-collision step.
    const double block = trtent * rhof * kFewOmega / om1;
    s.xr2 = 4.0 * s.xccc2 * block / ((b22 * e2) * (b22 * e2));
    s.xr = std::sqrt(s.xr2);
    sample_angle(e2, b22);
    h.costhe = 1.0 - 2.0 * s.anu * s.anu;
    azimuth();
    return;
  }
  sstep = d2;
  s.lsamp = s.lsamph = false;
  lagain = lstnew = false;
  e = e1, beta2 = b12;
  lmscat = true;
  h.lstmn = true;
  if (h.lplc) {
    const double b1 = std::log(om1);
    const BlcPlace at1(b1);
    const double bu1 = b1 * at1(u.bucint);
    const double t11 = at1(u.tau1nt), t21 = at1(u.tau2nt);
    const double tcrv1 = rhof * trtent;
    const double a1 = s.xccc2 * tcrv1 * bu1 / ((b12 * e1) * (b12 * e1));
    const double ds1 = (0.5 * t11 * a1 - 0.166666666666667 * t21 * a1 * a1) * tcrv1;
    const double dden = (1.0 - 0.5 * a1 + 0.166666666666667 * a1 * a1) * tcrv1;
    double tp = (1.0 + (ds1 - ds1bar) / dden) * tcrv1 / rhof;
    const double plcapl = s.ttstld <= 1.000000000000001 * s.asstep
                              ? 1.0
                              : (1.0 - u.atmne / om1) * (s.ttstld - s.sstorg) / (s.ttstld - s.asstep) + u.atmne / om1;
    tp = std::min(pstep + (tp - pstep) * plcapl, 0.999999 * s.ttstld);
    t = tp;
    const double e3 = e1 + dedx * (trtent - tp) / 2.0;
    const double b32 = 1.0 - (1.0 - b12) * e1 * e1 / (e3 * e3);
    e = e3, beta2 = b32;
    s.omega0 = efblcc(e3, b32) * rhof * tp / b32;
  } else {
    s.omega0 = om1;
    t = pstep;
  }
  // Keep-angle test.
  s.bucold = s.buc;
  const double xrold = s.xr;
  s.blc = std::log(s.omega0);
  s.buc = s.blc * at_blc(u.bucint, s.blc);
  s.xr2 = chi2_of(t, rhof, e, beta2);
  s.xr = std::sqrt(s.xr2);
  s.istnew = 0;
  // A straight step met the boundary independently of its deflection: the
  // deflection of the path travelled is sampled afresh.
  if (s.straight) {
    s.lsamp = true, s.lsamph = false;
    new_angle_tail(e, beta2, llda, uu, vv, ww, lemagn, nldrgn, nnwrgn);
    return;
  }
  if (!s.lmolld) s.fmtot = fmolie(s.theta / xrold, s.bucold);
  s.fmtotn = fmolie(s.theta / s.xr, s.buc);
  if (!s.lfmrej) {
    s.rndfmt = zqrndm();
    s.lfmrej = true;
  }
  const double freje = (s.fmtotn / s.fmtot) * norm_factor(s.bucold) / norm_factor(s.buc);
  if (freje <= s.rndfmt) {
    s.lsamp = true, s.lsamph = false;
    new_angle_tail(e, beta2, llda, uu, vv, ww, lemagn, nldrgn, nnwrgn);
    return;
  }
  if (!u.lexmcs) return;
  if (nnwrgn == nldrgn) write_free(15, {" Mulemf_2: Nnwrgn,Nldrgn", nnwrgn, nldrgn});
  boundary_check(e, beta2, uu, vv, ww, lemagn, nldrgn, nnwrgn);
}

}  // namespace

void mulemf(int mode, double& eusplc, double& beta2, int mmat, int iesgn, double& uu, double& vv, double& ww,
            double& ttstep, double& pstep, double& sstep, double rhof, double dedx, bool& lmscat, bool& llda,
            bool& lagain, bool& lstnew, bool lemagn, int nldrgn, int nnwrgn) {
  if (mode == 1) {
    mulemf_prepare(eusplc, beta2, mmat, iesgn, uu, vv, ww, ttstep, pstep, sstep, rhof, lmscat, llda, lstnew);
    return;
  }
  if (mode == 4) {
    shortened(eusplc, beta2, uu, vv, ww, ttstep, pstep, sstep, rhof, dedx, lmscat, llda, lagain, lstnew, lemagn,
              nldrgn, nnwrgn);
    return;
  }
  mulemf_turn(mode == 3, llda, uu, vv, ww, sstep, lagain, lstnew);
}

void mulemf_prepare(double eusplc, double beta2, int mmat, int iesgn, double& uu, double& vv, double& ww,
                    double ttstep, double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda,
                    bool lstnew, bool straight) {
  set_charge(mmat, iesgn);
  prepare(eusplc, beta2, uu, vv, ww, ttstep, pstep, sstep, rhof, lmscat, llda, lstnew, straight);
}

void mulemf_turn(bool field, bool llda, double& uu, double& vv, double& ww, double& sstep, bool& lagain,
                 bool& lstnew) {
  s.istnew = 0;
  lagain = lstnew = false;
  if (!llda && EMFRGN.nollda < 2000000000) ++EMFRGN.nollda;
  if (field) mcsfam(llda, uu, vv, ww);
  else mcsfan(llda, uu, vv, ww);
  sstep = MCSHLP.costhe;
  EMGTRN.lmcsmg = false;
}

double omegae(double eke, double ttstep, double dedxem, int medium, double rhof) {
  const double m = EMFSWT.ameemf;
  const double ekemul = eke - 0.5 * ttstep * dedxem;
  const double e = eke + m;
  const double b2 = 1.0 - m * m / (e * e);
  const Eleinp& g = ELEINP;
  const double ef = g.blcce[medium] / (g.blccre[medium] / b2 * std::sqrt(1.0 - m / e) + 1.0);
  const double om = ttstep * rhof * ef / b2;
  const double omemnm = USPLC.omemnm;
  if (om <= omemnm) return 1.0;
  const double a = ttstep * 0.5 * dedxem / ekemul;
  return std::max(0.010416666666666666, (a + 1.0) / (om / omemnm + a));
}

}  // namespace zqora
