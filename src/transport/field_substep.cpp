// Sub-steps of the field movers. Over each sub-step the particle follows
// the exact helix of the magnetic field taken at its start; under an
// electric field the motion in the combined fields is integrated by a
// classical fourth-order Runge-Kutta step in path length, the fields again
// taken at the start, and the energy gained is the charge times the
// potential difference along the sub-step.
#include "transport/field_substep.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/fheavy.h"
#include "records/mcshlp.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/stepsz.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "transport/field.h"

namespace zqora::fieldstep {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Momentum at the start of the sub-step: the loss along the path done, not
// below the floor, and the energy the electric field gave so far.
double momentum_now(const Motion& m) {
  double p = std::max(m.pfloor, m.p0 - m.done * m.dpdx);
  const double de = CMEMFL.denelf;
  if (de != 0.0) {
    const double e = std::hypot(p, m.mass) + de;
    p = e > m.mass ? std::sqrt((e - m.mass) * (e + m.mass)) : 0.0;
    p = std::max(p, m.pfloor);
  }
  return p;
}

[[gnu::always_inline]] inline void straight(Substep& s, double x, double y, double z, double u, double v, double w, double len) {
  s.straight = true;
  s.rk = false;
  s.len = len;
  s.de = 0.0;
  s.x1 = x + len * u;
  s.y1 = y + len * v;
  s.z1 = z + len * w;
  s.u1 = u;
  s.v1 = v;
  s.w1 = w;
}

// What the field at the start point allows.
enum class Field { none, weak, on };

// Magnetic and electric fields at the point into CMEMFL's current field:
// the uniform fields of the cards or the user routines point by point.
Field field_at(const Motion& m, double x, double y, double z, bool& electric) {
  Cmemfl& f = CMEMFL;
  electric = false;
  int idisc = 0;
  if (f.lmgfld) {
    if (f.lmgmap) {
      magfld(x, y, z, f.umgcur, f.vmgcur, f.wmgcur, f.bifcur, m.nreg, idisc);
      if (f.bifcur < 0.0) f.lmgfld = false;
    } else {
      f.bifcur = f.bifuni;
      f.umgcur = f.umgfld;
      f.vmgcur = f.vmgfld;
      f.wmgcur = f.wmgfld;
    }
  }
  if (f.lelfld) {
    if (f.lelmap) {
      elefld(x, y, z, f.uelcur, f.velcur, f.welcur, f.elfcur, m.nreg, idisc);
      if (f.elfcur < 0.0) f.lelfld = false;
    } else {
      f.elfcur = f.elfuni;
      f.uelcur = f.uelfld;
      f.velcur = f.velfld;
      f.welcur = f.welfld;
    }
  }
  if (!f.lmgfld && !f.lelfld) return Field::none;
  electric = f.lelfld && f.elfcur >= kTiny;
  const bool magnetic = f.lmgfld && f.bifcur >= kTiny;
  return electric || magnetic ? Field::on : Field::weak;
}

// Helix quantities of the magnetic field of the sub-step (steps 4 and 7).
[[gnu::always_inline]] inline void helix_quantities(Substep& s, double p, double zchrge, double u, double v, double w) {
  const Cmemfl& f = CMEMFL;
  s.b = f.bifcur;
  s.bx = f.umgcur;
  s.by = f.vmgcur;
  s.bz = f.wmgcur;
  s.gamma = kCurvature * zchrge * s.b / p;
  s.radcur = 1.0 / std::fabs(s.gamma);
  s.bdirsc = u * s.bx + v * s.by + w * s.bz;
  if (std::fabs(s.bdirsc) >= 1.0) {
    s.bdirsc = s.bdirsc > 0.0 ? 1.0 : -1.0;
    s.perpmd = 0.0;
  } else {
    s.perpmd = std::sqrt((1.0 + s.bdirsc) * (1.0 - s.bdirsc));
  }
  s.radpit = s.radcur * s.perpmd;
  if (s.perpmd > kTiny) {
    s.thx = (v * s.bz - w * s.by) / s.perpmd;
    s.thy = (w * s.bx - u * s.bz) / s.perpmd;
    s.thz = (u * s.by - v * s.bx) / s.perpmd;
    s.prx = s.by * s.thz - s.bz * s.thy;
    s.pry = s.bz * s.thx - s.bx * s.thz;
    s.prz = s.bx * s.thy - s.by * s.thx;
  } else {
    s.thx = s.thy = s.thz = s.prx = s.pry = s.prz = 0.0;
  }
}

// Length limits of a helix sub-step (step 5) and the near-resonance shift
// (step 6).
[[gnu::always_inline]] inline double helix_length(const Motion& m, const Substep& s, double len) {
  const Cmemfl& f = CMEMFL;
  const double angle_len = f.anglmg * s.radcur;
  const double alim = std::max(f.dstpmg, angle_len);
  if (!m.missctl) {
    len = std::min(len, alim);
  } else if (2.0 * s.radpit > m.miss) {
    len = std::min(len, alim);
    double sag;
    if (std::fabs(len - angle_len) <= kTiny * angle_len) {
      sag = s.radpit * f.onmcth;
    } else {
      const double a = len / s.radcur;
      sag = a <= kTwoPi ? s.radpit * (1.0 - std::cos(0.5 * a)) : 2.0 * s.radpit;
    }
    if (sag > m.miss) len = s.radcur * 2.0 * std::acos(1.0 - m.miss / s.radpit);
  } else if (f.lmgmap) {
    len = std::min(len, f.dstpmg);
  }
  // The nearest number of radii; below one half it is 0 (the common short
  // sub-step), found without the rounding call.
  const double q = len / s.radcur;
  const double n = q < 0.5 ? 0.0 : std::nearbyint(q);
  const double small = std::min(s.radcur, len);
  if (n >= 1.0 && std::fabs(len - n * s.radcur) < 0.01 * small) {
    len -= small * 3.0 * (std::abs(TRACKR.jtrack) + 11) / 8191.0;
  }
  return len;
}

// The tangent of half the turn. The turns of a weak field are tiny (a
// microradian for a GeV proton over 10 cm of the planet's field): below
// 1e-4 the series to the fifth power is the tangent to the last bit (the
// next term is below 1e-19 of it), and the call with the registers it
// clobbers costs more than the whole helix.
[[gnu::always_inline]] inline double half_turn_tangent(double h) {
  if (!(std::fabs(h) < 1e-4)) return std::tan(h);
  const double h2 = h * h;
  return h + h * h2 * (1.0 / 3.0 + h2 * (2.0 / 15.0));
}

// End point and direction of the helix over s.len (steps 8 to 10); a turn
// too small to resolve is a straight sub-step, shortened at planning.
[[gnu::always_inline]] inline void helix_end(Substep& s, double x, double y, double z, double u, double v, double w, bool planning) {
  s.thet0 = s.len * s.gamma;
  if (std::fabs(s.thet0) < 2.0000000000000003e-14) {
    double len = s.len;
    if (planning) len = std::min(len * 9.99999999999999e-16 / std::max(s.thet0, 1e-15), CMEMFL.dstpmg);
    straight(s, x, y, z, u, v, w, len);
    return;
  }
  s.straight = false;
  s.rk = false;
  s.de = 0.0;
  // fmod returns a turn of less than 2 pi unchanged; only a longer one needs it.
  const double theta = std::fabs(s.thet0) < kTwoPi ? s.thet0 : std::fmod(s.thet0, kTwoPi);
  double sn, cs, omc;
  if (theta < 0.5 && s.perpmd > kTiny) {
    const double t = half_turn_tangent(0.5 * theta), d = 1.0 + t * t;
    sn = 2.0 * t / d;
    cs = (1.0 - t) * (1.0 + t) / d;
    omc = 2.0 * t * t / d;
    s.u1 = u + omc * (s.bdirsc * s.bx - u) + sn * (v * s.bz - w * s.by);
    s.v1 = v + omc * (s.bdirsc * s.by - v) + sn * (w * s.bx - u * s.bz);
    s.w1 = w + omc * (s.bdirsc * s.bz - w) + sn * (u * s.by - v * s.bx);
  } else {
    cs = std::cos(theta);
    sn = std::sin(theta);
    omc = 1.0 - cs;
    s.u1 = s.bdirsc * s.bx + s.perpmd * (cs * s.prx + sn * s.thx);
    s.v1 = s.bdirsc * s.by + s.perpmd * (cs * s.pry + sn * s.thy);
    s.w1 = s.bdirsc * s.bz + s.perpmd * (cs * s.prz + sn * s.thz);
  }
  s.cth = cs;
  s.sth = sn;
  const double h = s.perpmd / s.thet0;
  s.x1 = x + s.len * (s.bdirsc * s.bx + h * sn * s.prx + h * omc * s.thx);
  s.y1 = y + s.len * (s.bdirsc * s.by + h * sn * s.pry + h * omc * s.thy);
  s.z1 = z + s.len * (s.bdirsc * s.bz + h * sn * s.prz + h * omc * s.thz);
}

// --- electric-field sub-steps ---------------------------------------------------

struct Fields {
  double ex, ey, ez;  // electric field, GV/cm
  double bx, by, bz;  // magnetic field, tesla
};

Fields current_fields(const Substep& s) {
  const Cmemfl& f = CMEMFL;
  const double e = f.lelfld ? f.elfcur : 0.0;
  return {e * f.uelcur, e * f.velcur, e * f.welcur, s.b * s.bx, s.b * s.by, s.b * s.bz};
}

// Derivative of position and momentum vector with respect to path length:
// dr/ds = p/|p|, dp/ds = z (E W/|p| + c (p/|p|) x B).
void motion_derivative(const Fields& f, double zq, double mass, const double* q, double* d) {
  const double px = q[3], py = q[4], pz = q[5];
  const double p = std::sqrt(px * px + py * py + pz * pz);
  const double ux = px / p, uy = py / p, uz = pz / p;
  const double wop = std::hypot(p, mass) / p;
  d[0] = ux;
  d[1] = uy;
  d[2] = uz;
  d[3] = zq * (f.ex * wop + kCurvature * (uy * f.bz - uz * f.by));
  d[4] = zq * (f.ey * wop + kCurvature * (uz * f.bx - ux * f.bz));
  d[5] = zq * (f.ez * wop + kCurvature * (ux * f.by - uy * f.bx));
}

// Curvature of the path in the combined fields, 1/cm.
double path_curvature(const Fields& f, double zq, double mass, double p, double u, double v, double w) {
  const double q[6] = {0.0, 0.0, 0.0, p * u, p * v, p * w};
  double d[6];
  motion_derivative(f, zq, mass, q, d);
  const double along = d[3] * u + d[4] * v + d[5] * w;
  const double cx = d[3] - along * u, cy = d[4] - along * v, cz = d[5] - along * w;
  return std::sqrt(cx * cx + cy * cy + cz * cz) / p;
}

// Length limits of an electric-field sub-step: delfrk, the angle anglrk
// and, under the miss-distance control, the sagitta rule.
double electric_length(const Motion& m, double kappa, double len) {
  const Cmemfl& f = CMEMFL;
  len = std::min(len, f.delfrk);
  if (!(kappa > 0.0)) return len;
  const double rc = 1.0 / kappa;
  const double angle_len = f.anglrk * rc;
  len = std::min(len, angle_len);
  if (!m.missctl) return len;
  const double sag =
      std::fabs(len - angle_len) <= kTiny * angle_len ? rc * f.onmcrk : rc * (1.0 - std::cos(0.5 * len / rc));
  if (sag > m.miss && m.miss < 2.0 * rc) len = rc * 2.0 * std::acos(1.0 - m.miss / rc);
  return len;
}

// The classical fourth-order Runge-Kutta step over s.len from momentum p;
// the energy gained is the charge times the potential difference.
void electric_end(const Motion& m, Substep& s, double x, double y, double z, double u, double v, double w,
                  double p) {
  const Fields f = current_fields(s);
  const double h = s.len;
  const double q0[6] = {x, y, z, p * u, p * v, p * w};
  double k1[6], k2[6], k3[6], k4[6], q[6];
  motion_derivative(f, m.zchrge, m.mass, q0, k1);
  for (int i = 0; i < 6; ++i) q[i] = q0[i] + 0.5 * h * k1[i];
  motion_derivative(f, m.zchrge, m.mass, q, k2);
  for (int i = 0; i < 6; ++i) q[i] = q0[i] + 0.5 * h * k2[i];
  motion_derivative(f, m.zchrge, m.mass, q, k3);
  for (int i = 0; i < 6; ++i) q[i] = q0[i] + h * k3[i];
  motion_derivative(f, m.zchrge, m.mass, q, k4);
  for (int i = 0; i < 6; ++i) q[i] = q0[i] + h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
  const double pe = std::sqrt(q[3] * q[3] + q[4] * q[4] + q[5] * q[5]);
  s.straight = false;
  s.rk = true;
  s.x1 = q[0];
  s.y1 = q[1];
  s.z1 = q[2];
  if (pe > 0.0) {
    s.u1 = q[3] / pe;
    s.v1 = q[4] / pe;
    s.w1 = q[5] / pe;
  } else {
    s.u1 = u;
    s.v1 = v;
    s.w1 = w;
  }
  s.de = m.zchrge * (f.ex * (s.x1 - x) + f.ey * (s.y1 - y) + f.ez * (s.z1 - z));
  // The turn of the direction, for the auxiliary vectors.
  s.cth = u * s.u1 + v * s.v1 + w * s.w1;
  s.sth = 0.0;
}

// --- auxiliary vectors ------------------------------------------------------------

// v turned about the field direction by the helix turn: its component
// across the field rotates towards v x field.
void turn_about_field(double& vx, double& vy, double& vz, const Substep& s) {
  double c = vx * s.bx + vy * s.by + vz * s.bz;
  double sn;
  if (std::fabs(c) >= 1.0) {
    c = c > 0.0 ? 1.0 : -1.0;
    sn = 0.0;
  } else {
    sn = std::sqrt((1.0 + c) * (1.0 - c));
  }
  if (!(sn > kTiny)) return;
  const double ax = (vy * s.bz - vz * s.by) / sn, ay = (vz * s.bx - vx * s.bz) / sn, az = (vx * s.by - vy * s.bx) / sn;
  const double bx = s.by * az - s.bz * ay, by = s.bz * ax - s.bx * az, bz = s.bx * ay - s.by * ax;
  vx = sn * (s.cth * bx + s.sth * ax) + c * s.bx;
  vy = sn * (s.cth * by + s.sth * ay) + c * s.by;
  vz = sn * (s.cth * bz + s.sth * az) + c * s.bz;
}

// v turned by the rotation that took the direction (u, v, w) to the end
// direction of an integrated sub-step, about their common normal.
void turn_with_direction(double& vx, double& vy, double& vz, const Substep& s, double u, double v, double w) {
  double nx = v * s.w1 - w * s.v1, ny = w * s.u1 - u * s.w1, nz = u * s.v1 - v * s.u1;
  const double sn = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(sn > kTiny)) return;
  nx /= sn;
  ny /= sn;
  nz /= sn;
  const double c = s.cth, dot = nx * vx + ny * vy + nz * vz;
  const double cx = ny * vz - nz * vy, cy = nz * vx - nx * vz, cz = nx * vy - ny * vx;
  vx = vx * c + cx * sn + nx * dot * (1.0 - c);
  vy = vy * c + cy * sn + ny * dot * (1.0 - c);
  vz = vz * c + cz * sn + nz * dot * (1.0 - c);
}

template <class Turn>
void turn_each(const Auxiliary& a, Turn&& turn) {
  if (a.mcs) turn(EMGTRN.umcsmg, EMGTRN.vmcsmg, EMGTRN.wmcsmg);
  if (a.mid) turn(MULBOU.umiddl, MULBOU.vmiddl, MULBOU.wmiddl);
  if (a.pol) turn(TRACKR.cxtrpl, TRACKR.cytrpl, TRACKR.cztrpl);
}

// --- track points ---------------------------------------------------------------

void buffer_full_warning(int& warn) {
  if (warn >= 10) return;
  ++warn;
  for (int unit : {11, 15})
    write_free(unit, {" **** Trackr common is full!!,", " increase the Mxtrck parameter in",
                      " the Trackr include module!! ****"});
}

// The end of the sub-step as a track point; a full buffer merges it into
// the last point (keeping a sense point there one place down).
[[gnu::always_inline]] inline void track_point(double x, double y, double z, double len, int& warn) {
  Trackr& t = TRACKR;
  Mulbou& mb = MULBOU;
  if (t.ntrack < MXTRCK) {
    ++t.ntrack;
    t.xtrack[t.ntrack] = x;
    t.ytrack[t.ntrack] = y;
    t.ztrack[t.ntrack] = z;
    t.ttrack[t.ntrack] = len;
    return;
  }
  buffer_full_warning(warn);
  const int n = t.ntrack;
  if (mb.lsense && mb.nssens == n) {
    t.xtrack[n - 1] = t.xtrack[n];
    t.ytrack[n - 1] = t.ytrack[n];
    t.ztrack[n - 1] = t.ztrack[n];
    t.ttrack[n - 1] += t.ttrack[n];
    t.ttrack[n] = 0.0;  // the segment from the sense point starts afresh
    --mb.nssens;
  }
  t.xtrack[n] = x;
  t.ytrack[n] = y;
  t.ztrack[n] = z;
  t.ttrack[n] += len;
}

}  // namespace

void derived_values(bool boundary_search) {
  Cmemfl& f = CMEMFL;
  f.bifcur = f.bifuni;
  f.umgcur = f.umgfld;
  f.vmgcur = f.vmgfld;
  f.wmgcur = f.wmgfld;
  f.elfcur = f.elfuni;
  f.uelcur = f.uelfld;
  f.velcur = f.velfld;
  f.welcur = f.welfld;
  f.lmgmap = f.bifuni <= 0.0;
  f.lelmap = f.elfuni <= 0.0;
  f.anglmg = std::min(f.anglmg, kPi);
  f.onmcth = 1.0 - std::cos(0.5 * f.anglmg);
  f.del000 = 0.05 * f.delfld;
  f.anglrk = std::min(kTwoPi * f.rkrfra, 0.16);
  if (boundary_search) {
    f.anglrk = std::min(f.anglrk, f.anglmg);
    f.lrkutt = false;
  }
  f.onmcrk = 1.0 - std::cos(0.5 * f.anglrk);
  f.dminmn = std::min(f.dmgfrk, f.delfrk);
  f.lfmgel = false;
}

double particle_mass() {
  const int j = TRACKR.jtrack;
  if (j >= -6 && j <= 64) return PAPROP.am[j];
  if (j < -6 && j >= -MXHEAV) return FHEAVY.amnhea[-j];
  return 0.0;
}

void Auxiliary::renormalise(const char* caller) {
  if (mcs) mgcsnr(EMGTRN.umcsmg, EMGTRN.vmcsmg, EMGTRN.wmcsmg, caller, "TXYZ_MCS");
  if (mid) mgcsnr(MULBOU.umiddl, MULBOU.vmiddl, MULBOU.wmiddl, caller, "TXYZ_MID");
  if (pol) mgcsnr(TRACKR.cxtrpl, TRACKR.cytrpl, TRACKR.cztrpl, caller, "TXYZ_POL");
}

double step_minimum(int nreg) {
  if (ADDRCM.ksmbgn <= 0 || nreg < 1 || nreg > ZQXMAT.nregs) return 0.0;
  return BLNKCM.gmstor(STEPSZ.ismbgn + nreg);
}

void plan(Motion& m, double x, double y, double z, double u, double v, double w, double proposed, Substep& s) {
  Cmemfl& f = CMEMFL;
  f.lrkutt = false;
  s.b = 0.0;
  s.kind = Substep::line;
  bool electric = false;
  const Field kind = field_at(m, x, y, z, electric);
  if (kind == Field::none) {
    straight(s, x, y, z, u, v, w, proposed);
    return;
  }
  const double p = momentum_now(m);
  if (kind == Field::weak || !(p > kTiny)) {
    straight(s, x, y, z, u, v, w, std::min(proposed, f.dstpmg));
    return;
  }
  const bool magnetic = f.lmgfld && f.bifcur >= kTiny;
  if (magnetic) helix_quantities(s, p, m.zchrge, u, v, w);
  bool rk = electric || (f.lrkuti && magnetic);
  // A tight magnetic turn is followed by the exact helix.
  if (rk && magnetic && s.radcur < f.dminmn) rk = false;
  if (rk) {
    const double kappa = path_curvature(current_fields(s), m.zchrge, m.mass, p, u, v, w);
    s.len = electric_length(m, kappa, proposed);
    f.lrkutt = true;
    s.kind = Substep::integrated;
    electric_end(m, s, x, y, z, u, v, w, p);
    return;
  }
  s.kind = Substep::helix;
  s.len = helix_length(m, s, proposed);
  helix_end(s, x, y, z, u, v, w, true);
}

void replan(const Motion& m, double x, double y, double z, double u, double v, double w, double len, bool flat,
            Substep& s) {
  if (flat || s.kind == Substep::line) {
    straight(s, x, y, z, u, v, w, len);
    return;
  }
  s.len = len;
  if (s.kind == Substep::integrated) {
    electric_end(m, s, x, y, z, u, v, w, momentum_now(m));
    return;
  }
  helix_end(s, x, y, z, u, v, w, false);
}

void turn_auxiliary(const Motion& m, const Substep& s, double u, double v, double w) {
  if (s.straight || !m.aux.any()) return;
  if (s.rk) {
    turn_each(m.aux, [&](double& a, double& b, double& c) { turn_with_direction(a, b, c, s, u, v, w); });
  } else if (s.b > 0.0) {
    turn_each(m.aux, [&](double& a, double& b, double& c) { turn_about_field(a, b, c, s); });
  }
}

void account(Motion& m, const Substep& s, double& u, double& v, double& w, const char* caller, int& warn) {
  turn_auxiliary(m, s, u, v, w);
  u = s.u1;
  v = s.v1;
  w = s.w1;
  m.done += s.len;
  if (s.rk) CMEMFL.denelf += s.de;
  if (++m.count >= kRenormalise) {
    mgcsnr(u, v, w, caller, "TXYZ_NTR");
    m.aux.renormalise(caller);
    m.count = 0;
  }
  track_point(s.x1, s.y1, s.z1, s.len, warn);
}

namespace {

// One sub-step in a magnetic field given point by point with no electric
// field and no numerical integration, the case of a planet's field: the
// same planning as plan() and the same accounting as account(), on a
// sub-step of its own that the expanded helpers keep in registers.
void magnetic_substep(Motion& m, double& x, double& y, double& z, double& u, double& v, double& w,
                      const char* caller, int& warn) {
  Cmemfl& f = CMEMFL;
  f.lrkutt = false;
  const double proposed = m.target - m.done;
  double bx, by, bz, b;
  int idisc = 0;
  magfld(x, y, z, bx, by, bz, b, m.nreg, idisc);
  f.umgcur = bx;
  f.vmgcur = by;
  f.wmgcur = bz;
  f.bifcur = b;
  Substep s;
  if (b < 0.0) {
    // Switched off here: the rest of the leg goes straight.
    f.lmgfld = false;
    straight(s, x, y, z, u, v, w, proposed);
  } else {
    // No electric field has acted, so nothing was gained from one.
    const double p = std::max(m.pfloor, m.p0 - m.done * m.dpdx);
    if (!(b >= kTiny) || !(p > kTiny)) {
      straight(s, x, y, z, u, v, w, std::min(proposed, f.dstpmg));
    } else {
      helix_quantities(s, p, m.zchrge, u, v, w);
      s.kind = Substep::helix;
      s.len = helix_length(m, s, proposed);
      helix_end(s, x, y, z, u, v, w, true);
    }
  }
  x = s.x1;
  y = s.y1;
  z = s.z1;
  if (m.aux.any() && !s.straight) {
    // A copy, so that the sub-step itself never leaves this routine.
    const Substep turned = s;
    turn_auxiliary(m, turned, u, v, w);
  }
  u = s.u1;
  v = s.v1;
  w = s.w1;
  m.done += s.len;
  if (++m.count >= kRenormalise) {
    mgcsnr(u, v, w, caller, "TXYZ_NTR");
    m.aux.renormalise(caller);
    m.count = 0;
  }
  track_point(s.x1, s.y1, s.z1, s.len, warn);
}

}  // namespace

void walk_leg(Motion& m, double& x, double& y, double& z, double& u, double& v, double& w, const char* routine,
              const char* caller, int& warn) {
  const Cmemfl& f = CMEMFL;
  const double end = m.target * kLegEnd;  // no sub-step moves the target
  while (m.done < end) {
    if (!m.bounded && ++m.total > kMaxSubsteps) bound_warning(m, routine);
    if (f.lmgfld && f.lmgmap && !f.lelfld && !f.lrkuti) {
      magnetic_substep(m, x, y, z, u, v, w, caller, warn);
      continue;
    }
    Substep s{};
    plan(m, x, y, z, u, v, w, m.target - m.done, s);
    x = s.x1;
    y = s.y1;
    z = s.z1;
    account(m, s, u, v, w, caller, warn);
  }
}

bool bound_reached(Motion& m, const char* routine) {
  if (m.bounded || ++m.total <= kMaxSubsteps) return false;
  return bound_warning(m, routine);
}

bool bound_warning(Motion& m, const char* routine) {
  m.bounded = true;
  CMEMFL.lmgfld = CMEMFL.lelfld = false;
  write_free(15, {" ***", routine, ": more than", static_cast<long>(kMaxSubsteps),
                  "sub-steps in one step, the rest goes straight. Code, region:", TRACKR.jtrack, m.nreg, "***"});
  return true;
}

}  // namespace zqora::fieldstep

namespace zqora {

void reset_field_step_counts() { fieldstep::buffer_warnings(0) = fieldstep::buffer_warnings(1) = 0; }

}  // namespace zqora
