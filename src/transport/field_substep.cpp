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
#include "transport/field_helix.h"

namespace zqora::fieldstep {

namespace {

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

}  // namespace

// --- track points ---------------------------------------------------------------

void buffer_full_warning(int& warn) {
  if (warn >= 10) return;
  ++warn;
  for (int unit : {11, 15})
    write_free(unit, {" **** Trackr common is full!!,", " increase the Mxtrck parameter in",
                      " the Trackr include module!! ****"});
}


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
