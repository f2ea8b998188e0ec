// Break-up of an 8Li or 8B ground state: the 8Be excitation from its
// tabulated distribution, the beta lepton for the endpoint it leaves, the
// three-body closure to the parent's mass, the two alpha particles of the
// excited 8Be, and the balance check of the four products.
#include <cmath>

#include "cascade/umfadj.h"
#include "decay/decay.h"
#include "decay/radiations.h"
#include "nuclear/nuclear.h"
#include "records/b8l8cm.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kNuclearUnit = 0.9312389069362119;  // nuclear mass unit (GeV)
constexpr double kMe = 0.00051099906;
constexpr double kStep = 0.00002;  // spacing of the excitation tables (GeV)
constexpr int kAlpha = -6;

double nuclear_mass(int ia, int iz) {
  int slot = 0;
  return exmsaz(ia, iz, true, slot) * 0.001 + ia * kNuclearUnit;
}

// Kinetic energy of mass m at momentum p, by the series at small p/m.
double kinetic(double m, double p) {
  const double x = p * p / (2.0 * m * m);
  if (x < 0.001) return m * x * (1.0 - (x / 2.0) * (1.0 - x * (1.0 - 1.25 * x)));
  return std::sqrt(m * m + p * p) - m;
}

// The 8Be excitation (GeV): an interval of the table by its trapezoid area,
// then a point inside it by rejection against the larger end value.
double excitation(bool li8) {
  const B8l8cm& b = B8L8CM;
  const Array<double, 1, MXB8L8>& f = li8 ? b.fsdli8 : b.fsdib8;
  const double t = zqrndm() * (li8 ? b.ainli8 : b.aintb8);
  double sum = 0.0;
  for (int i = 1; i < MXB8L8; ++i) {
    const double area = (f[i] + f[i + 1]) * 0.00001;
    if (sum + area <= t) {
      sum += area;
      continue;
    }
    double r = (t - sum) / area, a = 0.0, ex = 0.0;
    const double fmax = std::max(f[i], f[i + 1]);
    do {
      r = (r - a) / (1.0 - a);
      ex = (r + i - 1) * kStep;
      a = (f[i] + (f[i + 1] - f[i]) * r) / fmax;
      r = zqrndm();
    } while (r >= a);
    return ex;
  }
  zqabrt("SPDCEV", li8 ? "FAILED LI8 EXC SAMPLING" : "FAILED B8 EXC SAMPLING");
}

struct Product {
  int code;
  double t, p, m, x, y, z;  // kinetic energy, momentum, mass, momentum vector
};

void set_vector(Product& q, double p, double u, double v, double w) {
  q.p = p;
  q.x = p * u, q.y = p * v, q.z = p * w;
}

double length(const Product& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z); }

// Lepton, neutrino and excited 8Be closed to the parent's mass mp.
void three_bodies(Product q[3], double mstar, double eb, bool li8, double mp) {
  double t1 = 0.0, p1 = 0.0;
  smbtpm(t1, p1, eb, 0.0, li8 ? -4 : 4, 8, true, true, true, false);
  q[0].t = t1;
  q[1].t = eb - t1 - q[1].m;
  double u, v, w;
  raco(u, v, w);
  set_vector(q[0], p1, u, v, w);
  raco(u, v, w);
  set_vector(q[1], std::sqrt(q[1].t * (q[1].t + 2.0 * q[1].m)), u, v, w);
  q[2].x = -(q[0].x + q[1].x), q[2].y = -(q[0].y + q[1].y), q[2].z = -(q[0].z + q[1].z);
  q[2].p = length(q[2]);
  q[2].t = kinetic(mstar, q[2].p);
  double e[3], m[3], px[3], py[3], pz[3], sum = 0.0;
  for (int k = 0; k < 3; ++k) {
    e[k] = q[k].t + q[k].m, m[k] = q[k].m, px[k] = q[k].x, py[k] = q[k].y, pz[k] = q[k].z;
    sum += e[k];
  }
  umfadj(e, m, px, py, pz, 3, sum, mp);
  for (int k = 0; k < 3; ++k) {
    q[k].x = px[k], q[k].y = py[k], q[k].z = pz[k];
    q[k].p = length(q[k]);
    q[k].t = e[k] - q[k].m;
  }
  Resnuc& r = RESNUC;
  r.eres = e[2];
  r.ptres = q[2].p;
  r.pxres = q[2].x / q[2].p, r.pyres = q[2].y / q[2].p, r.pzres = q[2].z / q[2].p;
  r.ekres = kinetic(mstar, q[2].p);
}

// The excited 8Be into two alpha particles.
void alphas(Product q[4], double mstar) {
  const Resnuc& r = RESNUC;
  const double am[2] = {PART.am[kAlpha], PART.am[kAlpha]};
  double ek[2], pt[2], cx[2], cy[2], cz[2];
  gnbdcy(mstar, r.ptres, r.ekres, r.pxres, r.pyres, r.pzres, 2, am, ek, pt, cx, cy, cz, false);
  for (int k = 0; k < 2; ++k) {
    q[2 + k] = {kAlpha, ek[k], 0.0, am[0], 0.0, 0.0, 0.0};
    set_vector(q[2 + k], pt[k], cx[k], cy[k], cz[k]);
  }
}

void append(const Product& q, int infext, double we, double tdelay) {
  Genstk& g = GENSTK;
  const int kp = PART.kptoip[q.code];
  if (kp < -6) zqabrt("SPDCEV", "UNEXPECTED HEAVY");
  if (g.np >= MXP) zqabrt("SPDCEV", "GENSTK FULL");
  const int n = ++g.np;
  g.kpart[n] = kp;
  g.infext[n] = infext;
  g.tki[n] = q.t;
  g.plr[n] = q.p;
  g.cxr[n] = q.x / q.p, g.cyr[n] = q.y / q.p, g.czr[n] = q.z / q.p;
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = tdelay;
  g.wei[n] = we;
}

// The new entries taken from the parent's rest frame (mass mp) to the
// laboratory.
void to_laboratory(int first, double mp) {
  const Cmblnc& b = CMBLNC;
  Genstk& g = GENSTK;
  const double gam = b.ettot / mp, eta[3] = {b.pxttot / mp, b.pyttot / mp, b.pzttot / mp};
  for (int n = first + 1; n <= g.np; ++n) {
    const double m = PART.am[PART.iptokp[g.kpart[n]]];
    const double es = m + g.tki[n];
    const double ps[3] = {g.plr[n] * g.cxr[n], g.plr[n] * g.cyr[n], g.plr[n] * g.czr[n]};
    const double e = eta[0] * ps[0] + eta[1] * ps[1] + eta[2] * ps[2];
    double p[3];
    for (int k = 0; k < 3; ++k) p[k] = ps[k] + eta[k] * (e / (gam + 1.0) + es);
    g.plr[n] = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    g.tki[n] = m > 1e-30 ? kinetic(m, g.plr[n]) : g.plr[n];
    g.cxr[n] = p[0] / g.plr[n], g.cyr[n] = p[1] / g.plr[n], g.czr[n] = p[2] / g.plr[n];
  }
}

void check_balance(int first, int ia, int iz) {
  const Cmblnc& b = CMBLNC;
  const Genstk& g = GENSTK;
  double de = b.ettot, dx = b.pxttot, dy = b.pyttot, dz = b.pzttot;
  int dbar = ia, dch = iz;
  for (int n = first + 1; n <= g.np; ++n) {
    const int kp = PART.iptokp[g.kpart[n]];
    de -= g.tki[n] + PART.am[kp];
    dx -= g.plr[n] * g.cxr[n], dy -= g.plr[n] * g.cyr[n], dz -= g.plr[n] * g.czr[n];
    dbar -= PART.iibar[kp];
    dch -= PART.iich[kp];
    RESNUC.ichbln -= PART.iich[kp];
  }
  const double tol = 1e-8 * b.ettot;
  if (std::fabs(de) <= tol && std::fabs(dx) <= tol && std::fabs(dy) <= tol && std::fabs(dz) <= tol && dbar == 0 &&
      dch == 0)
    return;
  write_free(15, {" *** Spdcev failure !!!! ***"});
  write_free(15, {dbar, dch, de, dx, dy, dz});
}

}  // namespace

void spdcev(int ia, int iz, int is, double pla, double ekin, double txi, double tyi, double tzi, double we,
            double tdelay) {
  const int first = GENSTK.np;
  Resnuc& r = RESNUC;
  r.ibtar = ia, r.ichtar = iz;
  if (is > 0) zqabrt("SPDCEV", "ISOMER NOT YET SUPPORTED");
  const double mp = nuclear_mass(ia, iz);
  r.amntar = mp;
  r.ammtar = amnama(mp, ia, iz);
  Cmblnc& b = CMBLNC;
  b.ettot = mp + ekin;
  b.pttot = pla;
  b.pxttot = pla * txi, b.pyttot = pla * tyi, b.pzttot = pla * tzi;
  if (ia != 8 || (iz != 3 && iz != 5)) zqabrt("SPDCEV", "CALLED FOR AN UNKNOWN ISOTOPE");
  const bool li8 = iz == 3;
  const double mbe = nuclear_mass(8, 4);
  const double emax = mp - mbe - kMe;
  const double ex = excitation(li8);
  const double mstar = mbe + ex;
  Product q[4] = {{li8 ? 3 : 4, 0, 0, PART.am[li8 ? 3 : 4], 0, 0, 0},
                  {li8 ? 6 : 5, 0, 0, PART.am[li8 ? 6 : 5], 0, 0, 0},
                  {0, 0, 0, mstar, 0, 0, 0},
                  {}};
  three_bodies(q, mstar, emax - ex, li8, mp);
  alphas(q, mstar);
  r.ibres = r.icres = 0;
  r.eres = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  GENSTK.tvcms = 0.0;
  for (const Product& p : q) append(p, 1000 * iz + ia, we, tdelay);
  if (pla > 1e-30) to_laboratory(first, mp);
  check_balance(first, ia, iz);
}

}  // namespace zqora
