// Elastic collisions of hadrons and ions: on a free proton by exact two-body
// kinematics with the hadron-nucleon angular samplers (nuprel), otherwise
// by a two-term diffraction formula in the laboratory angle followed by
// exact two-body kinematics; an ion on hydrogen is computed in the ion's
// rest frame (the proton moving) and both particles are sent back to the
// laboratory. The recoiling nucleus is stacked when its transport is on.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/cmpisg.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069;   // nuclear mass unit of this routine (GeV)
constexpr double kMp = 0.93827231;      // proton mass (GeV)
constexpr int kMaxTries = 1000;         // angle draws before the forward angle is taken

// Projectile class of the diffraction formula by particle code 1..64.
int elastic_class(int code) {
  switch (code) {
    case 1: case 8: case 17: case 20: case 21: case 22: case 30: case 34: case 36: case 38: return 1;
    case 2: case 9: case 18: case 31: case 32: case 33: case 35: case 37: case 39: return 2;
    case 13: case 23: case 26: return 3;
    case 14: return 4;
    case 12: case 15: case 19: case 24: return 5;
    case 16: case 25: return 6;
    default: return 0;
  }
}

constexpr double kShp[7] = {0, 40, 40, 25, 25, 20, 20};   // hadron-nucleon total (mb)
constexpr double kBp[7] = {0, 12, 12, 10, 10, 10, 10};    // hadron-nucleon slope (GeV^-2)
constexpr double kAtw[7] = {0, 9.01, 12.01, 26.98, 63.55, 118.69, 207.19};  // Be C Al Cu Sn Pb
constexpr double kXna[7] = {0, 3.5, 3.4, 4.5, 6.7, 8.2, 9.5};
constexpr double kXnn[7][7] = {{0},
                               {0, 256.6, 335.3, 755.1, 1656.0, 3005.0, 5123.0},
                               {0, 240.5, 355.0, 1344.0, 1886.0, 2559.0, 5444.0},
                               {0, 181.0, 241.0, 506.0, 1104.0, 2112.0, 4071.0},
                               {0, 167.1, 229.7, 480.8, 1144.0, 2068.0, 3391.0},
                               {0, 144.0, 181.5, 431.0, 914.0, 1723.0, 3368.0},
                               {0, 139.0, 196.0, 403.0, 939.0, 1791.0, 3168.0}};
constexpr double kBa[7][7] = {{0},
                              {0, 72.0, 72.3, 119.4, 201.0, 311.0, 454.0},
                              {0, 69.3, 75.9, 128.7, 212.0, 315.0, 448.0},
                              {0, 65.2, 65.5, 107.3, 188.9, 286.0, 435.0},
                              {0, 63.4, 63.1, 105.0, 183.0, 277.0, 397.0},
                              {0, 60.0, 59.5, 105.6, 179.0, 270.0, 416.0},
                              {0, 65.6, 68.1, 98.8, 178.0, 266.0, 403.0}};

// Working values of one collision.
struct Collision {
  bool lptswp = false;           // ion projectile: the frame is the ion's
  double gamprj = 1.0;           // Lorentz factor of the ion
  double eta[3] = {0, 0, 0};     // its gamma-beta vector
  int ionid = 0;                 // sub-identifier of a heavy ion
  int it = 0;                    // working projectile code
  double plab = 0.0, ekin = 0.0; // its momentum and kinetic energy
  double dir[3] = {0, 0, 1};     // its direction
  double c = 0, e = 0, ds = 0, fs = 0, fcor = 1;  // diffraction parameters
};

void set_entry(int n, int code, double t, double p, const double* d, double wee) {
  Genstk& g = GENSTK;
  g.kpart[n] = code;
  g.tki[n] = t;
  g.plr[n] = p;
  g.cxr[n] = d[0];
  g.cyr[n] = d[1];
  g.czr[n] = d[2];
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.wei[n] = wee;
  g.agesec[n] = 0.0;
}

void no_polarisation(double& cxpol, double& cypol, double& czpol) {
  cxpol = -2.0;
  cypol = czpol = 0.0;
}

// An ion on hydrogen becomes a proton on the ion at rest.
void swap_frame(int ip, double pproj, double ekproj, const double* dir, int mimat, Collision& k) {
  if (std::lround(ZQXMAT.ztar[mimat]) != 1 || std::lround(ZQXMAT.amss[mimat]) != 1)
    zqabrt("NUCREL", "ION ELASTIC ON A>1");
  const Paprop& pp = PAPROP;
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  k.lptswp = true;
  const double mi = pp.am[ip];
  k.gamprj = (ekproj + mi) / mi;
  for (int i = 0; i < 3; ++i) k.eta[i] = pproj / mi * dir[i];
  k.plab = pproj * kMp / mi;
  k.ekin = std::sqrt(k.plab * k.plab + kMp * kMp) - kMp;
  const double ep = k.gamprj * kMp;
  const double px = -k.eta[0] * kMp, py = -k.eta[1] * kMp, pz = -k.eta[2] * kMp;
  const double pt = std::sqrt(px * px + py * py + pz * pz);
  const double tol = 2e-14 * (ekproj + mi);
  if (std::fabs(ep - k.ekin - kMp) > tol) zqabrt("NUCREL", "ETPART!=EKIN+AMTRGT");
  if (std::fabs(pt - k.plab) > tol) zqabrt("NUCREL", "PTTOT!=PLAB");
  b.pxttot = px;
  b.pyttot = py;
  b.pzttot = pz;
  b.pttot = pt;
  k.it = 1;
  k.dir[0] = px / pt;
  k.dir[1] = py / pt;
  k.dir[2] = pz / pt;
  r.amntar = mi;
  r.ibtar = pp.ibarch[ip];
  r.ichtar = pp.ichrge[ip];
  r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  if (ip == -2) {
    const int id = pp.iparid[-2];
    r.ihyres = id / 1000000000;
    r.ismres = id % 1000000000 / 10000000;
    r.icres = id % 10000000 / 100000;
    r.ibres = id % 100000 / 100;
    k.ionid = id % 100;
  } else {
    r.ibres = pp.ibarch[ip];
    r.icres = pp.ichrge[ip];
    r.ismres = r.ihyres = 0;
    k.ionid = 0;
  }
}

// The target nucleus of a hadron, its isotope drawn from the
// natural composition when the material is not one isotope.
void draw_target(int mimat, const Collision& k) {
  const Zqxmat& m = ZQXMAT;
  const Isotop& is = ISOTOP;
  Resnuc& r = RESNUC;
  const int z = static_cast<int>(std::lround(m.ztar[mimat]));
  r.ichtar = z;
  int a = 1;
  if (m.mssnum[mimat] >= 1) {
    a = m.mssnum[mimat];
  } else if (z >= 1) {
    double x = zqrndm();
    int pick = is.isondx(2, z);
    for (int i = is.isondx(1, z); i < is.isondx(2, z); ++i) {
      x -= is.abuiso[i];
      if (x < 0.0) {
        pick = i;
        break;
      }
    }
    a = is.isomnm[pick];
  }
  r.ibtar = a;
  if (a != 1) {
    int izz = 0;
    r.amntar = a * kAmu + 0.001 * exmsaz(a, z, true, izz);
    r.ammtar = amnama(r.amntar, a, z);
  } else {
    r.amntar = r.ammtar = PAPROP.am[8 - 7 * z];
  }
  CMBLNC.ettot = r.amntar + k.ekin + PAPROP.am[k.it];
}

// The diffraction parameters of the class on a target of mass A.
void diffraction_parameters(int cls, double anuc, Collision& k) {
  const double p2 = k.plab * k.plab;
  if (cls == 1 && k.plab <= 20.0) {
    const double a3 = std::cbrt(anuc);
    if (anuc <= 62.0) {
      k.c = 12.5 * std::pow(anuc, 1.63);
      k.e = 17.5 * a3;
      k.ds = 14.5 * a3 * a3 * p2;
    } else {
      k.c = 50.0 * a3 * anuc;
      k.e = 20.0 * std::pow(anuc, 0.4);
      k.ds = 60.0 * a3 * p2;
    }
    k.fs = 10.0 * p2;
    const double beta = k.plab / (k.ekin + PAPROP.am[k.it]);
    k.ds /= std::pow(beta, 0.4);
    double fscr = 1.0;
    if (a3 > 2.5) {
      fscr = 1.0 + 0.045 * (a3 - 2.5) / k.ekin;
      k.fs /= std::pow(beta, 0.15 * (a3 - 2.5) + 1.0 / 3.0);
    } else {
      k.fs /= std::cbrt(beta);
    }
    const double fdmp = std::exp(-(k.ekin / 1.5) * (k.ekin / 1.5));
    const double weig = fdmp * std::min(1.0, 2.3 / a3);
    const double x = std::min(1.0, 0.035 * std::pow(0.15 / k.ekin, 1.2));
    k.fcor = ((1.0 - weig) * (1.0 - x) + x * weig) * fscr;
    return;
  }
  int i = 7;
  for (int j = 1; j <= 6; ++j)
    if (anuc <= kAtw[j]) {
      i = j;
      break;
    }
  int lo = i - 1, hi = i;
  if (i == 1) {
    lo = anuc <= 8.5 ? 2 : 1;
    hi = lo + 1;
  } else if (i == 7) {
    lo = 5;
    hi = 6;
  }
  const double f = (anuc - kAtw[lo]) / (kAtw[hi] - kAtw[lo]);
  const double xn = kXnn[cls][lo] + f * (kXnn[cls][hi] - kXnn[cls][lo]);
  k.c = xn * xn;
  const double expo = std::log(kBa[cls][hi] / kBa[cls][lo]) / std::log(kAtw[hi] / kAtw[lo]);
  k.ds = p2 * kBa[cls][lo] * std::pow(anuc / kAtw[lo], expo);
  k.e = (kXna[lo] + f * (kXna[hi] - kXna[lo])) * kShp[cls] * kShp[cls];
  k.fs = p2 * kBp[cls];
  k.fcor = 1.0;
}

// 1 - cos of the laboratory angle from c exp(-2 ds x) + fcor e exp(-2 fs x).
double diffraction_angle(const Collision& k) {
  const double eds = k.ds < 20.0 ? std::exp(-2.0 * k.ds) : 0.0;
  const double efs = k.fs < 20.0 ? std::exp(-2.0 * k.fs) : 0.0;
  const double dd = (1.0 - eds * eds) * k.c / k.ds;
  const double ff = k.fcor * (1.0 - efs * efs) * k.e / k.fs;
  const double b = zqrndm() * (dd + ff) > dd ? k.fs : k.ds;
  for (int n = 0; n < kMaxTries; ++n) {
    const double v = log_uniform(zqrndm()) / (2.0 * b);
    if (std::fabs(v) <= 2.0) return v;
  }
  for (int u : {11, 15}) write_free(u, {" *** Nucrel: no angle within the limit, forward angle taken, slope", b});
  return 0.0;
}

void angle_exhausted() {
  for (int u : {11, 15}) write_free(u, {" *** Nucrel: angle beyond the kinematic limit, forward angle taken ***"});
}

// A hadron on a free proton by the diffraction formula.
void hydrogen_branch(Collision& k, double wee) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  const double m = PAPROP.am[k.it], e = k.ekin + m, mt = PAPROP.am[1], p = k.plab;
  g.np = 2;
  double v = 0.0, sint = 0.0, sst = 0.0, cst = 1.0, q = p;
  const double w = e + mt, s = w * w - p * p, gam = w / std::sqrt(s), eta = p / std::sqrt(s), pst = eta * mt;
  for (int n = 0;; ++n) {
    v = n < kMaxTries ? diffraction_angle(k) : 0.0;
    if (n == kMaxTries) angle_exhausted();
    const double cost = 1.0 + v;
    sint = std::sqrt(std::fmax(-(2.0 + v) * v, 0.0));
    const double h = mt * mt - (m * sint) * (m * sint);
    if (h < 0.0) continue;
    q = p * (w * std::sqrt(h) + (e * mt + m * m) * cost) / (s + p * p * sint * sint);
    sst = q * sint / pst;
    if (std::fabs(sst) > 1.0) continue;
    const double ep = std::sqrt(q * q + m * m);
    cst = std::copysign(std::sqrt(1.0 - sst * sst), gam * q * cost - ep * eta);
    break;
  }
  b.ettot = w;
  b.pttot = p;
  const double th = std::atan2(sst, cst), t2 = std::tan(th / 2.0) * std::tan(th / 2.0);
  const double t2k = 2.0 * pst * pst * t2 / (t2 + 1.0) / mt;
  const double t1 = k.ekin - t2k, p1 = std::sqrt(t1 * (2.0 * m + t1)), p2 = std::sqrt(t2k * (2.0 * mt + t2k));
  double sfe = 0.0, cfe = 0.0, d1[3], d2[3];
  sfecfe(sfe, cfe);
  ttrans(k.dir[0], k.dir[1], k.dir[2], 1.0 + v, sint, sfe, cfe, d1[0], d1[1], d1[2]);
  const double s2 = p2 > 0.0 ? std::min(p1 * sint / p2, 1.0) : 0.0;
  ttrans(k.dir[0], k.dir[1], k.dir[2], std::sqrt((1.0 - s2) * (1.0 + s2)), s2, -sfe, -cfe, d2[0], d2[1], d2[2]);
  set_entry(1, k.it, t1, p1, d1, wee);
  set_entry(2, 1, t2k, p2, d2, wee);
}

// Kinetic energy of a nucleus of mass mt at rest struck elastically by a
// particle of mass m, total energy e and momentum p that leaves at 1 + v
// of the cosine of its angle. In the frame of an ion the proton comes in
// with the ion's Lorentz factor and the recoil is a tiny difference of huge
// momenta; here every term is a sum of terms of one sign: with the
// denominator D and numerator N of the scattered momentum q = p N / D,
// D - N = -v (p^2 (2 + v) + e mt + m^2) + w m^2 sin^2 / (mt + sqrt(h)), and
// the recoil is e - e_out = (p - q)(p + q) / (e + e_out).
double ion_frame_recoil(double m, double e, double p, double mt, double v) {
  const double w = mt + e, cost = 1.0 + v, sin2 = std::fmax(-(2.0 + v) * v, 0.0);
  const double root = std::sqrt(std::fmax(mt * mt - m * m * sin2, 0.0));
  const double d = (mt + m * m / (e + p) - p * v) * (w + p * cost);
  const double d_minus_n = -v * (p * p * (2.0 + v) + e * mt + m * m) + w * m * m * sin2 / (mt + root);
  const double p_minus_q = p * d_minus_n / d;
  const double q = p - p_minus_q;
  return std::max(p_minus_q * (p + q) / (e + std::sqrt(m * m + q * q)), 0.0);
}

// The scattered momentum on a nucleus and the energy it keeps.
void nucleus_kinematics(Collision& k, double anuc, double v) {
  Genstk& g = GENSTK;
  const double m = PAPROP.am[k.it], e = k.ekin + m, p = k.plab;
  const double mt = std::max(anuc * kAmu, m), cost = 1.0 + v, sin2 = std::fmax(-(2.0 + v) * v, 0.0);
  const double h = mt * mt - m * m * sin2, w = mt + e;
  const double q = p * (w * std::sqrt(std::fmax(h, 0.0)) + (e * mt + m * m) * cost) / (w * w - p * p * cost * cost);
  const double eout = std::sqrt(m * m + q * q) - m;
  double tv = 0.0;
  if (k.lptswp) {
    tv = ion_frame_recoil(m, e, p, mt, v);
  } else if (m * m < 0.001 * p * q && k.ekin - eout < 1e-7 * k.ekin) {
    const double hh = m * m / (p * q);
    tv = (p - q) * (1.0 - hh / 2.0 * (1.0 - (q * q + p * q + p * p) * (hh / 4.0) / (p * q)));
  } else {
    tv = k.ekin - eout;
  }
  g.tv = std::max(tv, 0.0);
  k.ekin -= g.tv;
  k.plab = std::sqrt(k.ekin * (2.0 * m + k.ekin));
  if (q <= 0.0)
    for (int u : {11, 15}) write_free(u, {" *** Nucrel: plab", k.plab, " ***"});
}

// The scattered projectile's entry and the recoil.
void scattered_and_recoil(Collision& k, double v, double wee) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  double sfe = 0.0, cfe = 0.0, d[3];
  sfecfe(sfe, cfe);
  ttrans(k.dir[0], k.dir[1], k.dir[2], 1.0 + v, std::sqrt(std::fmax(-(2.0 + v) * v, 0.0)), sfe, cfe, d[0], d[1],
         d[2]);
  const int n = k.lptswp ? 2 : 1;
  g.np = std::max(g.np, n);
  set_entry(n, k.it, k.ekin, k.plab, d, wee);
  for (int i = 0; i < 3; ++i) k.dir[i] = d[i];
  r.ekres = g.tv;
  g.tvrecl = g.tv;
  r.pxres = b.pxttot - k.plab * d[0];
  r.pyres = b.pyttot - k.plab * d[1];
  r.pzres = b.pzttot - k.plab * d[2];
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

// The ion comes back as entry 1, the proton as entry 2. Boosting the ion
// frame's momenta back would multiply their rounding by the ion's Lorentz
// factor (a 9E9 GeV helium-4 lost three quarters of its energy so); the
// laboratory state follows instead from the invariants of the collision:
// the momentum transfer, t = -2 M T(recoil in the ion frame) = -2 m_p
// T(proton), and the azimuth, the same in both frames. The ion loses what
// the proton takes, and the proton leaves at the angle of two-body
// kinematics on a target at rest.
void back_from_ion_frame(int ip, Collision& k, double& pproj, double& ekproj, double& cx, double& cy, double& cz,
                         double wee) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const double mi = PAPROP.am[ip];
  const int code = ip == -2 ? -PAPROP.iparid[-2] : ip;
  const double axis[3] = {cx, cy, cz};
  const double tp = std::min(r.ekres * mi / kMp, ekproj);
  const double pr = std::sqrt(tp * (tp + 2.0 * kMp));
  const double cosr = pr > 0.0 ? std::min(tp * (ekproj + mi + kMp) / (pproj * pr), 1.0) : 1.0;
  const double sinr = std::sqrt((1.0 - cosr) * (1.0 + cosr));
  // The transverse direction of the proton: that of its scattered
  // direction in the ion frame, whose axis is opposite to the ion's.
  const double *d = k.dir, along = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2];
  double n[3] = {d[0] - along * axis[0], d[1] - along * axis[1], d[2] - along * axis[2]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& x : n) x = nn > 0.0 ? x / nn : 0.0;
  double dp[3], di[3];
  for (int i = 0; i < 3; ++i) {
    dp[i] = cosr * axis[i] + sinr * n[i];
    di[i] = pproj * axis[i] - pr * dp[i];
  }
  const double pi = std::sqrt(di[0] * di[0] + di[1] * di[1] + di[2] * di[2]);
  for (double& x : di) x /= pi;
  const double ti = ekproj - tp;
  set_entry(1, code, ti, std::sqrt(ti * (ti + 2.0 * mi)), di, wee);
  set_entry(2, 1, tp, pr, dp, wee);
  g.np = 2;
  r.amntar = r.ammtar = kMp;
  r.ibtar = PAPROP.ibarch[1];
  r.ichtar = PAPROP.ichrge[1];
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = 0.0;
  g.tvrecl = g.tv = 0.0;
  ekproj = g.tki[1];
  pproj = g.plr[1];
  cx = g.cxr[1];
  cy = g.cyr[1];
  cz = g.czr[1];
  r.ichbln = -r.ichtar;
}

// The recoil nucleus as a particle when its transport is on.
void stack_recoil(double wee) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const Thrscm& t = THRSCM;
  const int a = r.ibres, z = r.icres;
  int kind = 0;
  double threshold = 0.0;
  if (a >= 5) {
    threshold = a * t.ethrij[-6] / 4.0;
  } else if (a == 4) {
    if (z != 2) zqabrt("NUCREL", "IATRG=4&&IZTRG!=2");
    kind = 6;
  } else if (a == 3) {
    if (z != 1 && z != 2) zqabrt("NUCREL", "IATRG=3&&IZTRG!=1/2");
    kind = z == 2 ? 5 : 4;
  } else if (a == 2) {
    if (z != 1) zqabrt("NUCREL", "IATRG=2&&IZTRG!=1");
    kind = 3;
  } else {
    zqabrt("NUCREL", "??? IBRES<=4");
  }
  if (kind > 0) threshold = t.ethrij[-kind];
  const bool on = kind == 0 ? t.liontr : (t.lhvtrn && t.khvtrn >= kind);
  if (!on || r.ekres < threshold || r.ptres <= 0.0) return;
  const int n = ++g.np;
  const double d[3] = {r.pxres / r.ptres, r.pyres / r.ptres, r.pzres / r.ptres};
  const int code = kind > 0 ? -kind : -(r.ihyres * 1000000000 + r.ismres * 10000000 + z * 100000 + a * 100);
  set_entry(n, code, r.ekres, r.ptres, d, wee);
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = 0.0;
  g.tvrecl = g.tv = 0.0;
}

// Every momentum from its kinetic energy and mass.
void consistent_momenta(int ip) {
  Genstk& g = GENSTK;
  for (int n = 1; n <= g.np; ++n) {
    const int code = g.kpart[n];
    const double m = (code >= -6 && code <= 64) ? PAPROP.am[code] : (n == 1 ? PAPROP.am[ip] : RESNUC.amnres);
    g.plr[n] = std::sqrt(g.tki[n] * (2.0 * m + g.tki[n]));
  }
}

}  // namespace

void nucrel(int ip, double& pproj, double& ekproj, double& cx, double& cy, double& cz, double& cxpol,
            double& cypol, double& czpol, int mimat, double wee) {
  Collision k;
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  const double dir0[3] = {cx, cy, cz};
  if (ip < 0) {
    swap_frame(ip, pproj, ekproj, dir0, mimat, k);
  } else {
    k.it = ip;
    k.plab = pproj;
    k.ekin = ekproj;
    for (int i = 0; i < 3; ++i) k.dir[i] = dir0[i];
    r.ismres = r.ihyres = 0;
  }
  FHEAVY.npheav = 0;
  g.np = 1;
  g.tv = g.tvrecl = g.tvheav = 0.0;
  r.lfragm = r.lrnfss = false;
  if (!k.lptswp) draw_target(mimat, k);
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  g.tvcms = 0.0;
  r.istres = 0;
  const double anuc = r.amntar / kAmu;
  if (k.it == 30 || k.it == -2) {
    write_free(11, {" *** No heavy ion elastic scattering implemented ***"});
    zqstop("", 1);
  }
  if (anuc < 0.99) {
    set_entry(1, k.it, k.ekin, k.plab, k.dir, wee);
    g.cxrpol[1] = cxpol;
    g.cyrpol[1] = cypol;
    g.czrpol[1] = czpol;
    r.ibres = r.ibtar;
    r.icres = r.ichtar;
    return;
  }
  b.pxttot = k.plab * k.dir[0];
  b.pyttot = k.plab * k.dir[1];
  b.pzttot = k.plab * k.dir[2];
  if (!k.lptswp) r.ichbln = -r.ichtar;
  if (anuc < 1.2) {
    r.ibres = r.icres = r.ismres = r.ihyres = 0;
    const int it = k.it;
    if (it == 1 || it == 2 || it == 8 || it == 9 || it == 13 || it == 14 || it == 23 ||
        ((it == 15 || it == 24) && k.plab < 1.5) || ((it == 16 || it == 25) && k.plab < 1.8)) {
      nuprel(it, k.ekin, k.plab, k.dir[0], k.dir[1], k.dir[2], cxpol, cypol, czpol, wee);
      return;
    }
  } else if (!k.lptswp) {
    r.ibres = r.ibtar;
    r.icres = r.ichtar;
  }
  const int cls = elastic_class(k.it);
  if (cls == 0) zqabrt("NUCREL", "NO ELASTIC CLASS");
  diffraction_parameters(cls, anuc, k);
  if (anuc < 1.2) {
    hydrogen_branch(k, wee);
    return;
  }
  const double v = diffraction_angle(k);
  nucleus_kinematics(k, anuc, v);
  scattered_and_recoil(k, v, wee);
  no_polarisation(cxpol, cypol, czpol);
  if (k.lptswp) {
    back_from_ion_frame(ip, k, pproj, ekproj, cx, cy, cz, wee);
  } else {
    ekproj = k.ekin;
    pproj = k.plab;
    stack_recoil(wee);
  }
  consistent_momenta(ip);
}

void nuprel(int kproj, double& ekin, double& plab, double ctx, double cty, double ctz, double& cxpol,
            double& cypol, double& czpol, double wee) {
  Cmblnc& b = CMBLNC;
  Genstk& g = GENSTK;
  const double mt = PAPROP.am[1], m = PAPROP.am[kproj];
  b.ettot = mt + m + ekin;
  const double s = 2.0 * ekin * mt + (mt + m) * (mt + m), rs = std::sqrt(s);
  const double gam = b.ettot / rs;
  const double eta[3] = {plab * ctx / rs, plab * cty / rs, plab * ctz / rs};
  const double e1 = (s + (mt + m) * (m - mt)) / (2.0 * rs), e2 = rs - e1;
  const double pst = std::sqrt(std::fmax((e1 + m) * (e1 - m), 0.0));
  double cst = 0.0, omc = 0.0, sst = 0.0;
  switch (PAPROP.iparid[kproj]) {
    case 1:
      sst = ssncnc(kproj, 1, ekin, plab, cst, omc);
      if (kproj == 1 && cst < 0.0) {
        cst = -cst;
        omc = 1.0 - cst;
      }
      break;
    case 2:
      sst = ssncnc(kproj == 2 ? 8 : 1, 1, ekin, plab, cst, omc);
      break;
    default:
      if (PAPROP.iparid[kproj] == 3) {
        CMPISG.prrsdl = -2.0;
        cst = pinccs(kproj, 1, plab, plab >= CMPISG.pmmpis ? std::log(plab) : 0.0, omc);
      } else if (kproj == 15 || kproj == 24) {
        cst = cskanc(kproj, 1, plab, ekin, omc);
      } else if (kproj == 16 || kproj == 25) {
        cst = cskbnc(kproj, 1, plab, ekin);
        omc = 1.0 - cst;
      } else {
        for (int u : {11, 15}) write_free(u, {" *** Nuprel called with an unsupported projectile:", kproj, " ***"});
        zqabrt("NUPREL", "UNSUPPORTED-PROJECTILE");
      }
      sst = std::sqrt(std::fmax((1.0 + cst) * omc, 0.0));
  }
  double sfe = 0.0, cfe = 0.0, u[3];
  sfecfe(sfe, cfe);
  ttrans(ctx, cty, ctz, cst, sst, sfe, cfe, u[0], u[1], u[2]);
  const double pv = pst * (eta[0] * u[0] + eta[1] * u[1] + eta[2] * u[2]);
  double p1[3], p2[3];
  for (int i = 0; i < 3; ++i) {
    p1[i] = pst * u[i] + eta[i] * (e1 + pv / (gam + 1.0));
    p2[i] = -pst * u[i] + eta[i] * (e2 - pv / (gam + 1.0));
  }
  const double en1 = pv + gam * e1, en2 = gam * e2 - pv;
  g.np0 = 0;
  g.np = 2;
  const double t1 = en1 - m, t2 = en2 - mt;
  const double a1 = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
  const double a2 = std::sqrt(p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
  const double d1[3] = {p1[0] / a1, p1[1] / a1, p1[2] / a1};
  const double d2[3] = {p2[0] / a2, p2[1] / a2, p2[2] / a2};
  set_entry(1, kproj, t1, std::sqrt(std::fmax(t1 * (t1 + 2.0 * m), 0.0)), d1, wee);
  set_entry(2, 1, t2, std::sqrt(std::fmax(t2 * (t2 + 2.0 * mt), 0.0)), d2, wee);
  g.tv = 0.0;
  no_polarisation(cxpol, cypol, czpol);
  ekin = g.tki[1];
  plab = g.plr[1];
}

void elnnuc(int, double, double, double, double, double, double, double, double, double, double, int, bool) {
  zqabrt("ELNNUC", "NOT YET IMPLEMENTED");
}

}  // namespace zqora
