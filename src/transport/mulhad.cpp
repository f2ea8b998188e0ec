// Multiple Coulomb scattering of charged hadrons, muons and ions over one
// transport step (condensed history on the Moliere theory). Mode 1 samples
// the deflection of the full step, turns the true length into a shorter
// geometric one and moves the particle along a laterally displaced
// direction; mode 4 rescales the sample when the geometry shortened the
// step, or asks for a repeat or a restart; modes 2 and 3 turn the direction
// at the end of the step.
#include <cmath>

#include "emf/emfmcs.h"
#include "geometry/navigation.h"
#include "records/dpdxcm.h"
#include "records/mcshlp.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/usplc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/mulhad.h"

namespace zqora {
namespace {

constexpr double kMe = 0.00051099906;      // electron mass, GeV
constexpr double kOmegaB4 = 13.64953750828606;  // Omega0 at which B = 4
constexpr double kBlcB4 = 2.613705638880109;    // its logarithm
constexpr double kExp1m2g = 0.8569023337737541;
// Hard limits of the loops that could otherwise repeat without bound.
constexpr int kMaxRejections = 100000;  // Moliere samples of one step
constexpr int kMaxBoundaryTries = 1000; // new samples after failed boundary tests
constexpr int kMaxRestarts = 200;       // consecutive restarts of one step

// Step state kept from mode 1 to the next mode 1.
struct Step {
  double beta2 = 0, zeffct = 0, amprtc = 0, chrge2 = 0;
  int icproj = 0;
  double blccc = 0, blccrc = 0, xccc2 = 0, tcreff = 0, efblcc = 0, fanouc = 1;
  double omega0 = 0, blc = 0, buc = 0, bucold = 0, xr2 = 0, xr = 0, theta = 0, coskap = 1;
  double ttstld = 0, asstep = 0, pstorg = 0, sstorg = 0;
  double tau1 = 0, tau2 = 0, p0u = 0, p1u = 0, p2u = 0, alcc = 0, alcc2 = 0;
  double sindo = 0, cosdo = 1, rho = 0, rho2 = 0;
  double rms1 = 0, rmstmn = 0, rflip = 0;
  int istnew = 0, nrestart = 0;
  bool lsamp = true, lsamph = true, lfmrej = false, lmolld = false, lsrcrr = false, lbethc = true;
  double fmtot = 0, rndfmt = 0;
};
Step st;

// The interval and weight of ln Omega0 = l in the tables of the Moliere
// parameters (spaced evenly in 1/l), found once for all the tables read
// at that l.
struct MolPoint {
  int i;
  double d;
};

MolPoint mol_point(double l) {
  const double inv = 1.0 / l;
  int i = static_cast<int>(inv / USPLC.dblci);
  if (i > 299) i = 299;
  if (i < 0) i = 0;
  return {i, USPLC.dblc / l - i};
}

double lookup(const MolTable& t, const MolPoint& m) { return m.d * t[m.i + 1] + (1.0 - m.d) * t[m.i]; }

// Largest kinetic-energy transfer to an electron in units of its mass.
double fano_taumax(double e, double m, double beta2) {
  const double gamma = e / m, r = kMe / m;
  return beta2 * gamma * gamma / (r * r + 2.0 * gamma * r + 1.0);
}

// Effective screening constant at energy e and beta2, with the Fano factor.
// Inline: every scattered step forms it at its start.
[[gnu::always_inline]] inline double effective_blcc(const char* label, double e, double beta2, int medium,
                                                    int ipartj) {
  const Mulhd& mh = MULHD;
  const double m = st.amprtc;
  const double s = mh.lmlrgh ? 1.0 : std::sqrt(std::max(0.0, 1.0 - m / e));
  double ef = st.blccc / (1.0 + st.blccrc / beta2 * s);
  st.fanouc = 1.0;
  if (mh.lhfano[medium] && m > 0.0 && mh.zdfano[medium] > 0.0) {
    const double tau0 = DPDXCM.t0dpdx[medium] * 0.5 / kMe;
    // The largest transfer is at most tau0: none without a positive tau0.
    const double taumax = tau0 > 0.0 ? std::min(tau0, fano_taumax(e, m, beta2)) : tau0;
    if (taumax > 0.0) {
      st.fanouc = std::exp((std::log(taumax) + mh.fanolc[medium] - beta2 / 2.0) / mh.zdfano[medium]);
      if (st.fanouc < 1.0 && taumax > 0.01) write_free(15, {label, st.fanouc, e, taumax, medium, ipartj});
    }
    st.fanouc = std::max(st.fanouc, 1.0);
    ef *= st.fanouc;
  }
  return ef;
}

// Moliere sampling of the polar angle with the Mott, form-factor and
// single-scattering-tail rejections. Inline: the start of every scattered
// charged step samples one.
[[gnu::always_inline]] inline void sample_angle(double e, double beta2, int medium, int ipartj) {
  const Mulhd& mh = MULHD;
  Mcshlp& m = MCSHLP;
  const int k = std::abs(PAPROP.jspinp[ipartj] % 2);
  st.lfmrej = st.lfmrej && !st.lsamp;
  double srcrmx = 1.0, fcmul = 1.0;
  const double beta = std::sqrt(beta2);
  const double alp = mh.alpztl(medium, k);
  if (!mh.lsrcrh[medium]) {
    st.lsrcrr = false;
    st.lbethc = true;
  } else if (st.icproj > 0 || alp <= 5e-16) {
    st.lsrcrr = true;
    st.lbethc = false;
  } else {
    const double anusrm = 0.5 / (1.0 - beta / alp / st.icproj);
    if (10.0 * st.xr > anusrm) {
      srcrmx = 1.0 - anusrm * beta * alp * st.icproj / 2.0;
      st.lsrcrr = true;
      st.lbethc = false;
    } else {
      st.lsrcrr = false;
      st.lbethc = true;
    }
  }
  MULHD.hmsamp += 1.0;
  const double thrmax = 5.0 * (1.0 + (st.buc - st.blc) / 184.0);
  for (int it = 0;; ++it) {
    st.theta = themol(st.lsamp, st.icproj, e, beta2, st.buc, st.xr, st.xr2, m.sinthe, st.lbethc);
    const double nu = std::sin(st.theta / 2.0);
    st.lmolld = false;
    double fsrcr = 1.0;
    if (st.lsrcrr) {
      if (nu > 5e-16) {
        const double q = (st.theta / 2.0) / nu;
        fsrcr = m.sinthe * q * q * q * q / st.theta *
                (1.0 - nu * nu * beta2 - (1.0 - nu) * nu * st.icproj * alp * beta) / srcrmx;
      } else {
        fsrcr = 1.0 / srcrmx;
      }
      fcmul = (st.theta > 0.0 ? std::sqrt(m.sinthe / st.theta) : 1.0) / srcrmx;
    }
    // The form factor enters only the rejection of the wider angles: below
    // them its value is not wanted (its draw is made all the same).
    const double x = st.xr > 0.0 ? st.theta / st.xr : 0.0;
    const bool wide = x > 0.7915417192231876;
    double fnscr = 1.0, fcmin = 0.95;
    if (e > mh.hthnsz(medium, ipartj)) {
      fnscr = formfh(ipartj, medium, e, beta2, nu, wide);
      fcmin = 0.9999;
    }
    const double fcorr = std::max(0.0, fnscr * fsrcr);
    const double fchck = std::min(fcorr, fcmul);
    double level;
    if (fchck < fcmin && wide) {
      double freje = 1.0;
      if (x < thrmax) {
        const double p = 1.0 / (x * x);
        const double ftwosc = 1.0 - p * (1.0 - p / 2.0 * (1.0 - p / 3.0));
        st.fmtot = fmolie(x, st.buc);
        st.lmolld = true;
        const double den = x * x + kExp1m2g / (st.buc * st.omega0);
        const double fb = st.fmtot * st.buc * den * den;
        freje = fb > 0.0 ? std::min(1.0, 2.0 * ftwosc / fb) : 1.0;
      }
      level = freje * fcorr + (1.0 - freje) * fcmul;
    } else {
      level = st.lbethc ? 1.0 : fcmul;
    }
    if (st.rms1 > level && it < kMaxRejections) {
      MULHD.hmreje += 1.0;
      st.rms1 = zqrndm();
      st.lsamp = true;
      continue;
    }
    if (it >= kMaxRejections)
      write_free(15, {" *** Mulhad: sample accepted after too many rejections, medium, ipartj", medium, ipartj});
    m.costhe = 1.0 - 2.0 * nu * nu;
    return;
  }
}

// Start frame and (when asked) a new azimuth of the deflection; inline in
// the start of every scattered step.
[[gnu::always_inline]] inline void azimuth_and_frame() {
  Mcshlp& m = MCSHLP;
  m.sint02 = m.uold * m.uold + m.vold * m.vold;
  m.lsmpan = m.sint02 < 2.5e-31;
  if (!m.lsmpan) {
    m.sinth0 = std::sqrt(m.sint02);
    m.sinph0 = m.vold / m.sinth0;
    m.cosph0 = m.uold / m.sinth0;
  }
  if (st.lsamph) {
    sample_azimuth(m.cosphi, m.sinphi);
    if (!m.lsmpan && m.wold < 0.0) m.cosphi = -m.cosphi;
  }
  m.uprime = m.sinthe * m.cosphi;
  m.vprime = m.sinthe * m.sinphi;
}

// Lab components of a vector (a, b, c) given in the frame of the start direction.
void to_lab(double a, double b, double c, double& x, double& y, double& z) {
  const Mcshlp& m = MCSHLP;
  x = m.wold * m.cosph0 * a - m.sinph0 * b + m.uold * c;
  y = m.vold * c + m.cosph0 * b + m.wold * m.sinph0 * a;
  z = m.wold * c - m.sinth0 * a;
}

void restore_start(double& uu, double& vv, double& ww) {
  uu = MCSHLP.uold;
  vv = MCSHLP.vold;
  ww = MCSHLP.wold;
}

void factor_rule(double w, double v, double& pstep, double& sstep) {
  pstep = std::max(w, std::min(v, 0.5));
  sstep = std::max(w, pstep / 2.0);
}

void repeat_rule(double& pstep, double& sstep, bool& lagain, bool& lstnew, bool& llda) {
  lagain = true;
  st.istnew = 0;
  st.nrestart = 0;
  lstnew = llda = false;
  EMGTRN.lmcsmg = false;
  const double len = st.sstorg >= 0.0
                         ? st.sstorg
                         : 0.5 * st.asstep * std::min(1.0, 0.1 * st.asstep / std::fabs(st.sstorg));
  pstep = sstep = st.pstorg = len;
  MCSHLP.coseta = 1.0;
  MCSHLP.sineta = 0.0;
}

// A restart is allowed while the step has not been restarted too often.
bool may_restart(int medium, int ipartj) {
  if (st.nrestart < kMaxRestarts) return true;
  write_free(15, {" *** Mulhad: too many restarts, step repeated, medium, ipartj", medium, ipartj});
  return false;
}

// The end-of-step direction tested against the boundary: true when the
// sample must be drawn again.
bool boundary_fails(const char* label, bool lemagn, bool llda, double uu, double vv, double ww, int nldrgn,
                    int nnwrgn, int medium, int ipartj, double e, double beta2) {
  double cu = uu, cv = vv, cw = ww;
  if (lemagn) {
    mcsfam(llda, cu, cv, cw);
  } else {
    mcsfan(llda, cu, cv, cw);
  }
  if (nnwrgn == nldrgn) write_free(15, {label, nnwrgn, nldrgn});
  if (lbxrfl(nnwrgn, nldrgn, cu, cv, cw)) return true;
  double su = cu, sv = cv, sw = cw;
  hmsnbk(ipartj, st.zeffct, medium, e, beta2, su, sv, sw, true);
  // Without a boundary normal the single-scattered copy cannot be tested.
  double un = 0, vn = 0, wn = 0;
  if (lgtnor(un, vn, wn) && su * un + sv * vn + sw * wn >= 0.0) return true;
  if (!EMGTRN.lmcsmg) {
    EMGTRN.lmcsmg = true;
    EMGTRN.umcsmg = cu;
    EMGTRN.vmcsmg = cv;
    EMGTRN.wmcsmg = cw;
  }
  return false;
}

// A new sample in mode 4 without displacement: the azimuth is reused unless
// asked for, the direction stays the start direction.
void resample_undisplaced(double e, double beta2, int medium, int ipartj, bool new_azimuth) {
  Mcshlp& m = MCSHLP;
  sample_angle(e, beta2, medium, ipartj);
  EMGTRN.lmcsmg = false;
  if (new_azimuth) {
    sample_azimuth(m.cosphi, m.sinphi);
    if (!m.lsmpan && m.wold < 0.0) m.cosphi = -m.cosphi;
  }
  m.uprime = m.sinthe * m.cosphi;
  m.vprime = m.sinthe * m.sinphi;
  m.coseta = 1.0;
  m.sineta = 0.0;
}

// The boundary test after a kept or new sample of mode 4, drawing new
// samples while it fails (a bounded number of times).
void boundary_loop(const char* label, bool lemagn, bool llda, double uu, double vv, double ww, int nldrgn,
                   int nnwrgn, int medium, int ipartj, double e, double beta2) {
  if (!USPLC.lhxmcs) return;
  for (int it = 0;; ++it) {
    if (!boundary_fails(label, lemagn, llda, uu, vv, ww, nldrgn, nnwrgn, medium, ipartj, e, beta2)) return;
    if (it >= kMaxBoundaryTries) {
      write_free(15, {" *** Mulhad: boundary test failed too often, sample kept, medium, ipartj", medium, ipartj});
      return;
    }
    st.lsamp = st.lsamph = true;
    st.rms1 = zqrndm();
    resample_undisplaced(e, beta2, medium, ipartj, true);
  }
}

// Scattering constants of the particle in the medium for a step of true
// length ttstep, and the Omega0 (mean number of collisions) of the step.
void load_step_constants(double e, double beta2, int medium, int ipartj, double ttstep, double rhof, bool lstnew) {
  const Mulhd& mh = MULHD;
  st.icproj = PAPROP.ichrge[ipartj];
  st.amprtc = PAPROP.am[ipartj];
  st.chrge2 = st.zeffct * st.zeffct;
  st.blccrc = st.chrge2 * mh.blccra[medium];
  st.blccc = st.chrge2 * mh.blcc[medium];
  st.xccc2 = st.chrge2 * mh.xcc[medium] * mh.xcc[medium];
  st.tcreff = rhof * ttstep;
  if (!lstnew) {
    st.istnew = 0;
    st.nrestart = 0;
  }
  st.efblcc = effective_blcc(" *** Mulhad: fanouc,eusplc,taumax,medium,ipartj", e, beta2, medium, ipartj);
  st.omega0 = st.efblcc * st.tcreff / beta2;
}

// Too few collisions for the Moliere theory: the step is straight unless a
// single scattering (with probability Omega0 over its value at B = 4) is
// sampled at B = 4.
void few_collisions_step(double e, double beta2, int medium, int ipartj, double ttstep, double& pstep,
                         double& sstep, bool& lmscat, bool& llda) {
  Mcshlp& m = MCSHLP;
  m.lstmn = m.lplc = false;
  llda = false;
  pstep = sstep = ttstep;
  m.coseta = 1.0;
  m.sineta = 0.0;
  st.rmstmn = USPLC.lhsnsc ? 1e30 : zqrndm();
  st.sstorg = sstep;
  st.pstorg = pstep;
  if (st.omega0 > 0.0 && st.rmstmn <= st.omega0 / kOmegaB4) {
    lmscat = st.lsamp = st.lsamph = true;
    st.rms1 = zqrndm();
    st.omega0 = kOmegaB4;
    st.blc = kBlcB4;
    st.buc = 4.0;
    st.asstep = ttstep;
    st.xr2 = 4.0 * st.xccc2 / ((beta2 * e) * (beta2 * e)) * st.tcreff;
    st.xr = std::sqrt(st.xr2);
    sample_angle(e, beta2, medium, ipartj);
    azimuth_and_frame();
    EMGTRN.lmcsmg = false;
    m.uiprim = m.viprim = 0.0;
    return;
  }
  MULHD.nfscat += 1;
  m.sinthe = 0.0;
  m.costhe = 1.0;
  st.theta = 0.0;
  lmscat = llda = false;
  EMGTRN.lmcsmg = false;
  st.lsamp = st.lsamph = false;
}

// Not scattered (ln Omega0 beyond the tables): the geometry gets the full
// straight step.
void unscattered_step(double ttstep, double& pstep, double& sstep, bool& lmscat, bool& llda) {
  Mcshlp& m = MCSHLP;
  lmscat = llda = false;
  EMGTRN.lmcsmg = false;
  pstep = sstep = st.pstorg = st.sstorg = st.asstep = ttstep;
  m.coseta = 1.0;
  m.sineta = 0.0;
  m.sinthe = 0.0;
  m.costhe = 1.0;
  m.uprime = m.vprime = 0.0;
  st.theta = 0.0;
  write_fmt(11, "(' BLCMAX = ',1P,E8.2,' < BLC = ',1P,E8.2)", {USPLC.blcmax, st.blc});
  write_fmt(15, "(' BLCMAX = ',1P,E8.2,' < BLC = ',1P,E8.2)", {USPLC.blcmax, st.blc});
}

// The Moliere parameters at ln Omega0 = blc, the angular scale of the step
// and the mean geometric length of its projection.
void moliere_parameters(double e, double beta2, double ttstep) {
  const double l = st.blc;
  const MolPoint lp = mol_point(l);
  st.buc = l * lookup(USPLC.bucint, lp);
  st.sindo = lookup(USPLC.sindom, lp);
  st.cosdo = std::sqrt(std::max(0.0, 1.0 - st.sindo * st.sindo));
  st.tau1 = lookup(USPLC.tau1nt, lp);
  st.tau2 = lookup(USPLC.tau2nt, lp);
  st.p0u = lookup(USPLC.p0uint, lp);
  st.p1u = lookup(USPLC.p1uint, lp);
  st.p2u = lookup(USPLC.p2uint, lp);
  st.rho = 0.5 / st.cosdo;
  st.rho2 = st.rho * st.rho;
  st.xr2 = st.buc * st.xccc2 / ((beta2 * e) * (beta2 * e)) * st.tcreff;
  st.xr = std::sqrt(st.xr2);
  st.alcc = st.xr2;
  st.alcc2 = st.alcc * st.alcc;
  const double acseta =
      std::min(1.0, 1.0 - st.alcc * st.rho2 / 2.0 + st.alcc2 * st.rho2 * (st.rho2 + 1.0) / 12.0);
  st.asstep = std::min(ttstep * (1.0 - st.alcc * st.tau1 / 2.0 + st.alcc2 * st.tau2 * 0.166666666666667),
                       ttstep * acseta);
}

// Path-length correction: the geometric length g of the true step t and
// the lateral displacement angle eta; a displacement too small to matter
// leaves the direction unchanged.
void path_length_correction(double ttstep, double& pstep, double& sstep, bool& llda) {
  Mcshlp& m = MCSHLP;
  const double t = ttstep;
  const double eta = st.theta * st.rho;
  const double ceta = std::cos(eta), seta = std::sin(eta);
  st.coskap = ceta * m.costhe + st.cosdo * m.sinthe * seta;
  double g = t * (st.alcc2 * st.p2u + st.alcc * st.p1u + st.p0u + st.coskap * (1.0 - st.p0u));
  const double e1 = 0.01 * t;
  if (e1 >= g) g = std::max(e1 * std::pow(10.0, (g - e1) / t), 0.1 * e1);
  g = std::min(g, t);
  const double e4 = 1e-4 * t;
  if (e4 > g * seta) {
    llda = false;
    EMGTRN.lmcsmg = false;
    m.coseta = 1.0;
    m.sineta = 0.0;
    m.uiprim = m.viprim = 0.0;
    if (e4 > t - g) {
      m.lplc = false;
      pstep = t;
    } else {
      pstep = g;
      m.lplc = true;
    }
    sstep = pstep;
    return;
  }
  m.coseta = ceta;
  m.sineta = seta;
  const double h = ceta * g;
  if (e4 > t - h) {
    m.lplc = false;
    pstep = t;
    sstep = ceta * t;
  } else {
    pstep = g;
    sstep = h;
    m.lplc = true;
  }
  llda = true;
  EMGTRN.lmcsmg = true;
}

// The direction of the displaced chord (uu, vv, ww), turned by the azimuth
// of the displacement, and the end-of-step direction kept for the boundary.
void displaced_direction(double& uu, double& vv, double& ww) {
  Mcshlp& m = MCSHLP;
  if (st.lsamph) st.rflip = zqrndm();
  if (st.rflip >= 0.5) st.sindo = -st.sindo;
  if (!m.lsmpan && m.wold < 0.0) st.sindo = -st.sindo;
  const double cosomg = m.cosphi * st.cosdo - st.sindo * m.sinphi;
  const double sinomg = m.cosphi * st.sindo + st.cosdo * m.sinphi;
  m.uiprim = cosomg * m.sineta;
  m.viprim = sinomg * m.sineta;
  if (m.lsmpan) {
    uu = m.uiprim;
    vv = m.viprim;
    ww = m.coseta * m.wold;
    EMGTRN.umcsmg = m.uprime;
    EMGTRN.vmcsmg = m.vprime;
    EMGTRN.wmcsmg = m.wold * m.costhe;
  } else {
    to_lab(m.uiprim, m.viprim, m.coseta, uu, vv, ww);
    to_lab(m.uprime, m.vprime, m.costhe, EMGTRN.umcsmg, EMGTRN.vmcsmg, EMGTRN.wmcsmg);
  }
}

// beta^2 of the particle at total energy e, at least 1e-8.
double velocity_squared(int ipartj, double e) {
  const double am = PAPROP.am[ipartj];
  return std::max(1e-8, (1.0 - am / e) * (1.0 + am / e));
}

void mode1(double eusplc, int medium, int ipartj, double& uu, double& vv, double& ww, double ttstep,
           double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda, bool lstnew) {
  Mcshlp& m = MCSHLP;
  const double e = eusplc, beta2 = st.beta2;
  m.uold = uu;
  m.vold = vv;
  m.wold = ww;
  m.laclda = false;
  load_step_constants(e, beta2, medium, ipartj, ttstep, rhof, lstnew);
  if (st.omega0 <= USPLC.atmnh) {
    few_collisions_step(e, beta2, medium, ipartj, ttstep, pstep, sstep, lmscat, llda);
    return;
  }
  lmscat = true;
  m.lstmn = true;
  // A restart keeps the azimuth of the abandoned sample but draws a new
  // polar angle: only samples whose lateral displacement matters are ever
  // restarted, so their quantile is biased towards wide angles and reusing
  // it widens the scattering of every step cut short by a boundary.
  st.lsamp = true;
  st.lsamph = !(lstnew && st.istnew < 6);
  st.rms1 = zqrndm();
  st.blc = std::log(st.omega0);
  if (st.blc > USPLC.blcmax) {
    unscattered_step(ttstep, pstep, sstep, lmscat, llda);
    return;
  }
  moliere_parameters(e, beta2, ttstep);
  sample_angle(e, beta2, medium, ipartj);
  azimuth_and_frame();
  path_length_correction(ttstep, pstep, sstep, llda);
  displaced_direction(uu, vv, ww);
  st.sstorg = sstep;
  st.pstorg = pstep;
}

// The arguments of one mode-4 call and the values it started with, which
// a repeated step restores.
struct Mode4 {
  double& eusplc;
  int medium, ipartj;
  double &uu, &vv, &ww, &ttstep, &pstep, &sstep;
  double rhof, dedx;
  bool &lmscat, &llda, &lagain, &lstnew;
  bool lemagn;
  int nldrgn, nnwrgn;
  double eussav, be2sav, fansav, redps;
};

void restore_saved(Mode4& c) {
  c.ttstep = st.ttstld;
  c.eusplc = c.eussav;
  st.beta2 = c.be2sav;
  st.fanouc = c.fansav;
}

void restart(Mode4& c, double w, double v) {
  c.lstnew = true;
  c.lagain = false;
  EMGTRN.lmcsmg = false;
  st.nrestart += 1;
  factor_rule(w, v, c.pstep, c.sstep);
}

// The step goes back to its start: restarted shorter when Omega0 allows
// (omerat below 1/8, factors w and v of the restart rule), else repeated.
// Returns without restoring the saved values when restarting.
void restart_or_repeat(Mode4& c, double omerat, int istnew_add, double v, bool restore_on_repeat,
                       bool back_to_old_step) {
  if (omerat < 0.125 && may_restart(c.medium, c.ipartj)) {
    st.istnew += istnew_add;
    restart(c, omerat, v);
    if (back_to_old_step) c.ttstep = st.ttstld;
    return;
  }
  if (restore_on_repeat) restore_saved(c);
  repeat_rule(c.pstep, c.sstep, c.lagain, c.lstnew, c.llda);
}

// True length of the shortened step (trtent) and its effective geometric
// length (streff), from the ratio to the sampled step.
void shortened_true_length(const Mode4& c, double& trtent, double& streff) {
  const Mcshlp& m = MCSHLP;
  const double y = m.coseta * c.pstep;
  const double t = c.ttstep;
  if (c.llda) {
    const double r = c.pstep / st.pstorg;
    trtent = std::min(t, c.pstep + r * r / 2.0 * (1.0 + r) * (r * t - c.pstep));
    streff = c.rhof * c.pstep;
  } else {
    const double r = st.asstep > 0.0 ? y / st.asstep : 1.0;
    trtent = std::min(t, std::max(y, y + r * r / 2.0 * (1.0 + r) * (r * t - y)));
    streff = c.rhof * y;
  }
}

// Too few collisions in the shortened step: a displaced step restarts or
// repeats; otherwise the step is straight or, once, a single scattering
// at B = 4 is sampled.
void few_collisions_shortened(Mode4& c, double e1, double beta1, double b0, double trtent, double omeg01) {
  Mcshlp& m = MCSHLP;
  if (c.llda) {
    restore_start(c.uu, c.vv, c.ww);
    const double omerat = (beta1 / b0) * USPLC.omemnm / st.omega0;
    restart_or_repeat(c, omerat, 1, 0.8 * c.redps, true, false);
    return;
  }
  st.istnew = 0;
  st.nrestart = 0;
  c.ttstep = c.sstep = c.pstep;
  st.beta2 = beta1;
  if (m.lstmn) {
    m.lstmn = c.llda = false;
    EMGTRN.lmcsmg = false;
    st.rmstmn = USPLC.lhsnsc ? 1e30 : zqrndm();
    if (omeg01 > 0.0 && st.rmstmn <= omeg01 / kOmegaB4) {
      st.omega0 = kOmegaB4;
      st.blc = kBlcB4;
      st.buc = 4.0;
      c.lmscat = true;
      const double e2 = e1 + c.dedx * 0.5 * (trtent - c.ttstep);
      c.eusplc = e2;
      const double beta2n = std::max(1e-8, 1.0 - (1.0 - beta1) * e1 * e1 / (e2 * e2));
      st.beta2 = beta2n;
      st.tcreff = c.ttstep * c.rhof;
      st.xr2 = 4.0 * st.tcreff * st.xccc2 / ((beta2n * e2) * (beta2n * e2));
      st.xr = std::sqrt(st.xr2);
      resample_undisplaced(e2, beta2n, c.medium, c.ipartj, false);
      boundary_loop(" Mulhad_2: Nnwrgn,Nldrgn", c.lemagn, c.llda, c.uu, c.vv, c.ww, c.nldrgn, c.nnwrgn, c.medium,
                    c.ipartj, e2, beta2n);
      return;
    }
  } else if (omeg01 / kOmegaB4 >= st.rmstmn) {
    return;  // the sample of the small-Omega0 step stands
  }
  MULHD.nfscat += 1;
  st.theta = 0.0;
  m.sinthe = 0.0;
  m.costhe = 1.0;
  c.lmscat = false;
  EMGTRN.lmcsmg = false;
}

// New true length of the step whose geometric length the boundary cut,
// by inverting the path-length correction at the shortened step's
// Omega0; sets the new Omega0 and returns the end energy and beta2.
void rescaled_true_length(Mode4& c, double e1, double beta1, double trtent, double tcrv1, double ds1bar,
                          double omeg01, double& tnew, double& enew, double& b2new) {
  const Mcshlp& m = MCSHLP;
  if (!m.lplc) {
    st.omega0 = omeg01;
    tnew = c.pstep;
    c.ttstep = c.pstep;
    st.tcreff = c.rhof * c.pstep;
    enew = e1;
    b2new = beta1;
    return;
  }
  const double l1 = std::log(omeg01);
  const MolPoint lp1 = mol_point(l1);
  const double buc1 = l1 * lookup(USPLC.bucint, lp1);
  const double tau11 = lookup(USPLC.tau1nt, lp1), tau21 = lookup(USPLC.tau2nt, lp1);
  const double alcc1 = buc1 * st.xccc2 / ((beta1 * e1) * (beta1 * e1)) * tcrv1;
  const double alcc21 = alcc1 * alcc1;
  double ds1, dden;
  if (c.llda) {
    const double p0u1 = lookup(USPLC.p0uint, lp1), p1u1 = lookup(USPLC.p1uint, lp1),
                 p2u1 = lookup(USPLC.p2uint, lp1);
    ds1 = tcrv1 * (1.0 - (1.0 - p0u1) * st.coskap - p0u1 - alcc1 * p1u1 - p2u1 * alcc21);
    dden = tcrv1 * st.coskap;
  } else {
    ds1 = tcrv1 * (alcc1 * tau11 / 2.0 - alcc1 * alcc1 * tau21 * 0.166666666666667);
    dden = tcrv1 * (alcc1 * alcc1 * 0.166666666666667 + 1.0 - alcc1 / 2.0);
  }
  tnew = dden != 0.0 ? tcrv1 * (1.0 + (ds1 - ds1bar) / dden) / c.rhof : trtent;
  if (!c.llda) {
    double plcapl = 1.0;
    if (st.ttstld > 1.000000000000001 * st.asstep) {
      const double q = USPLC.atmnh / omeg01;
      plcapl = q + (st.ttstld - st.sstorg) / (st.ttstld - st.asstep) * (1.0 - q);
    }
    tnew = c.pstep + plcapl * (tnew - c.pstep);
  }
  tnew = std::min(tnew, 0.999999 * st.ttstld);
  c.ttstep = tnew;
  st.tcreff = c.rhof * tnew;
  enew = e1 + c.dedx * 0.5 * (trtent - tnew);
  c.eusplc = enew;
  b2new = std::max(1e-8, 1.0 - (1.0 - beta1) * e1 * e1 / (enew * enew));
  st.efblcc =
      effective_blcc(" *** Mulhad_3: fanouc,eusplc,taumax,medium,ipartj", enew, b2new, c.medium, c.ipartj);
  st.omega0 = st.efblcc * st.tcreff / b2new;
}

// The angle of the rescaled step: an undisplaced step draws a new one; a
// displaced step re-tests its sample against the distribution of the
// rescaled step (the ratio of the Moliere densities at the new and the old
// B) and restarts or repeats when the test fails.
void retest_angle(Mode4& c, double omegao, double tnew, double enew, double b2new) {
  st.bucold = st.buc;
  st.blc = st.omega0 > 0.0 ? std::log(st.omega0) : 0.0;
  const double lb = std::max(st.blc, 1.0);
  st.buc = lb * lookup(USPLC.bucint, mol_point(lb));
  st.xr2 = st.buc * st.xccc2 / ((b2new * enew) * (b2new * enew)) * st.tcreff;
  if (!c.llda) {
    // Without displacement the sample is drawn anew for the shortened step.
    // The kept sample is one whose displacement was negligible, i.e. a small
    // angle of the longer step, and re-testing it against the density of
    // the shorter step would keep too many small angles.
    st.xr = std::sqrt(st.xr2);
    st.istnew = 0;
    st.nrestart = 0;
    st.lsamp = true;
    st.lsamph = false;
    st.rms1 = zqrndm();
    resample_undisplaced(enew, b2new, c.medium, c.ipartj, false);
    boundary_loop(" Mulhad_2: Nnwrgn,Nldrgn", c.lemagn, c.llda, c.uu, c.vv, c.ww, c.nldrgn, c.nnwrgn, c.medium,
                  c.ipartj, enew, b2new);
    return;
  }
  if (!st.lmolld) st.fmtot = fmolie(st.xr > 0.0 ? st.theta / st.xr : 0.0, st.bucold);
  const double xrold = st.xr;
  st.xr = std::sqrt(st.xr2);
  const double fmtotn = fmolie(st.xr > 0.0 ? st.theta / st.xr : 0.0, st.buc);
  if (!st.lfmrej) {
    st.rndfmt = zqrndm();
    st.lfmrej = true;
  }
  const double bo = st.bucold, bn = st.buc;
  const double freje = st.fmtot > 0.0 ? (fmtotn / st.fmtot) *
                                            (2.492929991902718 / (bo * bo) + 0.8455686701969428 / bo + 2.0) /
                                            (0.8455686701969428 / bn + 2.0 + 2.492929991902718 / (bn * bn))
                                      : 1.0;
  if (st.rndfmt < freje) return;
  restore_start(c.uu, c.vv, c.ww);
  const double omerat = (b2new / c.be2sav) * USPLC.omemnm / omegao;
  st.omega0 = omegao;
  st.buc = st.bucold;
  st.xr = xrold;
  st.xr2 = st.xr * st.xr;
  restart_or_repeat(c, omerat, 1, 0.8 * tnew / st.ttstld, true, true);
}

void mode4(double& eusplc, int medium, int ipartj, double& uu, double& vv, double& ww, double& ttstep,
           double& pstep, double& sstep, double rhof, double dedx, bool& lmscat, bool& llda, bool& lagain,
           bool& lstnew, bool lemagn, int nldrgn, int nnwrgn) {
  Mcshlp& m = MCSHLP;
  Mode4 c{eusplc, medium,  ipartj, uu,     vv,     ww,     ttstep,    pstep,     sstep,
          rhof,   dedx,    lmscat, llda,   lagain, lstnew, lemagn,    nldrgn,    nnwrgn,
          eusplc, st.beta2, st.fanouc, st.pstorg > 0.0 ? pstep / st.pstorg : 1.0};

  // Small reduction: the sampled deflection stands.
  if (c.redps > 0.98 && !USPLC.lhxmcs) {
    ttstep *= c.redps;
    sstep = pstep * m.coseta;
    lagain = lstnew = false;
    return;
  }
  // A displaced step cannot be shortened: restart it shorter or repeat it.
  if (llda && c.redps < 100.0) {
    restore_start(uu, vv, ww);
    restart_or_repeat(c, 1.5 * USPLC.omemnm / st.omega0, 1, 0.8 * c.redps, false, false);
    return;
  }
  lagain = lstnew = st.lsamp = st.lsamph = false;
  sstep = m.coseta * pstep;
  double trtent, streff;
  shortened_true_length(c, trtent, streff);
  st.ttstld = ttstep;

  // Mid-step energy of the shortened step and its screening.
  const double e0 = eusplc, b0 = st.beta2;
  const double e1 = e0 + dedx * 0.5 * (st.ttstld - trtent);
  eusplc = e1;
  double beta1 = 1.0 - (1.0 - b0) * e0 * e0 / (e1 * e1);
  beta1 = std::max(beta1, 1e-8);
  st.efblcc = effective_blcc(" *** Mulhad_2: fanouc,eusplc,taumax,medium,ipartj", e1, beta1, medium, ipartj);
  const double tcrv1 = rhof * trtent;
  const double ds1bar = tcrv1 - streff;
  const double omeg01 = st.efblcc * tcrv1 / beta1;
  if (omeg01 <= USPLC.atmnh) {
    few_collisions_shortened(c, e1, beta1, b0, trtent, omeg01);
    return;
  }

  lmscat = m.lstmn = true;
  const double omegao = st.omega0;
  if (USPLC.lhxmcs && llda &&
      boundary_fails(" Mulhad: Nnwrgn,Nldrgn", lemagn, llda, uu, vv, ww, nldrgn, nnwrgn, medium, ipartj, e1,
                     beta1)) {
    restore_start(uu, vv, ww);
    const double omerat = (beta1 / b0) * USPLC.omemnm / omegao;
    restart_or_repeat(c, omerat, 100, 0.8 * trtent / st.ttstld, true, true);
    return;
  }
  double tnew, enew, b2new;
  rescaled_true_length(c, e1, beta1, trtent, tcrv1, ds1bar, omeg01, tnew, enew, b2new);
  st.beta2 = b2new;
  retest_angle(c, omegao, tnew, enew, b2new);
}

}  // namespace

void mulhad_start(double eusplc, int medium, int ipartj, double& uu, double& vv, double& ww, double zpffct,
                  double ttstep, double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda, bool lstnew) {
  st.zeffct = zpffct;
  st.beta2 = velocity_squared(ipartj, eusplc);
  mode1(eusplc, medium, ipartj, uu, vv, ww, ttstep, pstep, sstep, rhof, lmscat, llda, lstnew);
}

void mulhad_turn(bool lemagn, bool llda, double& uu, double& vv, double& ww, double& sstep, bool& lagain,
                 bool& lstnew) {
  lagain = lstnew = false;
  st.istnew = 0;
  st.nrestart = 0;
  if (!llda && MULHD.nfllda < 2000000000) MULHD.nfllda += 1;
  if (!lemagn) {
    mcsfan(llda, uu, vv, ww);
  } else {
    mcsfam(llda, uu, vv, ww);
  }
  sstep = MCSHLP.costhe;
  EMGTRN.lmcsmg = false;
}

void mulhad(int iarg, double& eusplc, int medium, int ipartj, double& uu, double& vv, double& ww,
            double zpffct, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn, int nnwrgn) {
  st.zeffct = zpffct;
  // The turn at the end of the step does not need the velocity (every
  // other mode forms it anew).
  if (iarg != 2 && iarg != 3) st.beta2 = velocity_squared(ipartj, eusplc);
  switch (iarg) {
    case 1:
      mode1(eusplc, medium, ipartj, uu, vv, ww, ttstep, pstep, sstep, rhof, lmscat, llda, lstnew);
      break;
    case 2:
    case 3:
      mulhad_turn(iarg == 3, llda, uu, vv, ww, sstep, lagain, lstnew);
      break;
    case 4:
      mode4(eusplc, medium, ipartj, uu, vv, ww, ttstep, pstep, sstep, rhof, dedx, lmscat, llda, lagain, lstnew,
            lemagn, nldrgn, nnwrgn);
      break;
    default:
      break;
  }
}

}  // namespace zqora
