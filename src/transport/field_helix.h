// The magnetic helix of one sub-step, its track point and the walk of the
// sub-steps of a leg: shared by the planning of both field movers and
// expanded in the in-region mover, whose walk over a step of one sub-step
// then costs no call.
#pragma once

#include <algorithm>
#include <cmath>

#include "records/cmemfl.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "run/user.h"
#include "transport/field.h"
#include "transport/field_substep.h"

namespace zqora::fieldstep {

constexpr double kTwoPi = 6.283185307179586;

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

// Helix quantities of the magnetic field of the sub-step: curvature,
// angle to the field and the helix frame.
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

// Length limits of a helix sub-step and the near-resonance shift.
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

// End point and direction of the helix over s.len; a turn too small to
// resolve is a straight sub-step, shortened at planning.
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

// The run's warning of a full track buffer (at most ten of each mover).
void buffer_full_warning(int& warn);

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

// One sub-step in a magnetic field given point by point with no electric
// field and no numerical integration, the case of a planet's field: the
// same planning as plan() and the same accounting as account(), on a
// sub-step of its own that the expanded helpers keep in registers.
[[gnu::always_inline]] inline void magnetic_substep(Motion& m, double& x, double& y, double& z, double& u,
                                                    double& v, double& w, const char* caller, int& warn) {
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

// Sub-steps from (x, y, z) along (u, v, w) until the leg's target is
// reached, each planned, moved to its end and accounted (routine and
// caller name the mover in the warnings).
[[gnu::always_inline]] inline void walk_leg(Motion& m, double& x, double& y, double& z, double& u, double& v,
                                            double& w, const char* routine, const char* caller, int& warn) {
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

}  // namespace zqora::fieldstep
