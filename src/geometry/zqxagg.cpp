// Ray-body intersections: for one body and the current line x + t u, the
// inside stretch [rin, rout], the faces crossed at its ends and a safety
// distance, with a per-body cache valid for one value of the line counter.
//
// Distances are measured from the line's origin and may be negative; the
// geometry's infinity is PAREM pinf. An empty answer is rin = pinf,
// rout = -pinf; the whole line inside is (-pinf, pinf). A general quadric
// may occupy the line outside an interval: it is computed as an inverted
// pair, returned as the interval with the zone term's sign nbo negated.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "geometry/bodies.h"
#include "geometry/transform.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// The line in the body's frame, components indexed 1..3.
struct Line {
  double x[4];
  double u[4];
};

// Working state of one fresh computation.
struct Work {
  double pinf;
  double dsmall;  // a crossing nearer than this ahead of the origin has already happened
  double epscgm;
  double rin, rout, bnnear;
  int lri, lro;
  int itype;
  bool ldnear;

  void empty() { rin = pinf; rout = -pinf; }
  void whole() { rin = -pinf; rout = pinf; }
};

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The answer of a body with a lean path of its own (sphere, RPP, RCC),
// computed from the line x + t u (x, u: three components each) in the
// body's frame. An empty answer is {pinf, -pinf}.
// Three shapes of answer are known at the return that makes them and skip
// the checks of the common end that cannot apply: a miss {pinf, -pinf}
// without faces, a stretch from minus infinity to an exit rout > -pinf with
// no entry face, and a stretch with rin < rout. A fourth is not yet an
// answer: the cylinder's end caps decide, rin and rout being the distances
// to the cap the line enters through and to the one it leaves through,
// lri and lro their faces.
struct Answer {
  enum Shape : unsigned char { any, miss, exit_only, ordered, caps };
  double rin, rout, bnnear;
  int lri, lro;
  Shape shape = any;
  static Answer missed(double pinf, double bn) { return {pinf, -pinf, bn, 0, 0, miss}; }
  static Answer exit_at(double pinf, double rout, double bn, int lro) { return {-pinf, rout, bn, 0, lro, exit_only}; }
};

inline void take(const Answer& a, Work& w) {
  w.rin = a.rin;
  w.rout = a.rout;
  w.bnnear = a.bnnear;
  w.lri = a.lri;
  w.lro = a.lro;
}

// ---------------------------------------------------------------------------
// PLA: the half-space n.X + d <= 0 with a unit normal n.
void plane_general(const double* P, const Line& L, Work& w) {
  const double f = P[1] * L.x[1] + P[2] * L.x[2] + P[3] * L.x[3] + P[4];
  const double c = P[1] * L.u[1] + P[2] * L.u[2] + P[3] * L.u[3];
  if (f <= 0.0) {
    // origin inside or on the plane
    w.bnnear = -f;
    if (c == 0.0) { w.whole(); return; }
    const double t = -f / c;
    if (t < 0.0) {
      w.whole();
    } else if (t >= w.dsmall) {
      w.rin = -w.pinf;
      w.rout = t;
      w.lro = 1;
    } else if (c < 0.0) {
      w.whole();
    } else {
      w.empty();  // leaving through the plane right at the origin: already out
    }
  } else {
    w.bnnear = f;
    if (c == 0.0) { w.empty(); return; }
    const double t = -f / c;
    if (t < 0.0) {
      w.empty();
    } else if (t >= w.dsmall) {
      w.rin = t;
      w.rout = w.pinf;
      w.lri = 1;
    } else {
      w.whole();  // entering right at the origin: already in
    }
  }
}

// XYP, XZP, YZP: the half-space x(a) <= P1 with a the axis number in P2.
void plane_axis(const double* P, const Line& L, Work& w) {
  const int a = static_cast<int>(std::lround(P[2]));
  const double e = P[1] - L.x[a];
  const double c = L.u[a];
  if (c == 0.0) {
    if (e > 0.0) { w.bnnear = e; w.whole(); }
    else { w.bnnear = -e; w.empty(); }
    return;
  }
  const double t = e / c;
  if (e <= 0.0) {
    // outside or on the plane
    w.bnnear = -e;
    if (t >= 0.0) {
      w.lri = 1;
      if (t >= w.dsmall) { w.rin = t; w.rout = w.pinf; }
      else if (c < 0.0) w.whole();
      else w.empty();
    } else {
      w.empty();
    }
  } else {
    w.bnnear = e;
    if (t > 0.0 && t >= w.dsmall) {
      w.rin = -w.pinf;
      w.rout = t;
      w.lro = 1;
    } else if (t > 0.0) {
      w.empty();  // leaving within dsmall: already out
    } else {
      w.whole();
    }
  }
}

// ---------------------------------------------------------------------------
// ARB: convex polyhedron of up to six faces (n_j, d_j), n_j.X + d_j >= 0
// inside. Each face crossing is accepted when the crossing point lies on the
// inner side of every other face; the first two accepted crossings bound the
// stretch.
void polyhedron(const double* P, const Line& L, Work& w, double epscg2) {
  w.ldnear = false;
  const int nside = std::clamp(static_cast<int>(std::lround(P[26])), 0, 6);
  const double dmin = epscg2 * P[25];
  for (int j = 1; j <= nside; ++j) {
    const double* nj = P + 4 * j - 3;
    const double c = -dot3(nj, L.u + 1);
    if (std::fabs(c) <= epscg2) continue;  // line parallel to the face
    const double t = (dot3(nj, L.x + 1) + nj[3]) / c;
    const double X[3] = {L.x[1] + t * L.u[1], L.x[2] + t * L.u[2], L.x[3] + t * L.u[3]};
    bool accepted = true;
    for (int m = 1; m <= nside; ++m) {
      if (m == j) continue;
      const double* nm = P + 4 * m - 3;
      if (!(dot3(nm, X) + nm[3] > -dmin)) { accepted = false; break; }
    }
    if (!accepted) continue;
    if (t > w.rout) {
      const double old = w.rout;
      w.rin = old;
      w.lri = w.lro;
      w.rout = t;
      w.lro = j;
      if (old > -w.pinf) break;
    } else {
      w.rin = t;
      w.lri = j;
      break;
    }
  }
}

// SPH: centre P1..P3, radius P4, R^2 in P5.
[[gnu::always_inline]] inline Answer sphere_answer(const double* P, const double* x, const double* u, bool ldnear,
                                                   double pinf) {
  const double d[3] = {x[0] - P[1], x[1] - P[2], x[2] - P[3]};
  const double b = dot3(d, u);
  double c = dot3(d, d);
  const double bn = ldnear ? std::fabs(std::sqrt(c) - P[4]) : 0.0;
  c = c - P[5];
  const double D = b * b - c;
  double sD = 0.0;
  // A miss, or a tangent line.
  if (D < 0.0 || (sD = std::sqrt(D)) < 2e-15 * std::fabs(b)) return Answer::missed(pinf, bn);
  return {-b - sD, -b + sD, bn, 1, 1};
}

void sphere(const double* P, const Line& L, Work& w) { take(sphere_answer(P, L.x + 1, L.u + 1, w.ldnear, w.pinf), w); }

// ELL: ellipsoid of revolution, foci P1..P3 and P4..P6, major axis P7.
// On the surface |X - F2| = a t + b, which squared against |X - F2|^2 gives
// the quadratic t^2 + 2 p t + q = 0.
void ellipsoid(const double* P, const Line& L, Work& w) {
  w.ldnear = false;
  const double el = P[7];
  const double f12[3] = {P[4] - P[1], P[5] - P[2], P[6] - P[3]};
  // A length not above the focal distance leaves no interior.
  if (!(el * el > dot3(f12, f12))) { w.empty(); return; }
  const double d1[3] = {L.x[1] - P[1], L.x[2] - P[2], L.x[3] - P[3]};
  const double d2[3] = {L.x[1] - P[4], L.x[2] - P[5], L.x[3] - P[6]};
  const double a1 = 2.0 * dot3(L.u + 1, d1), b1 = dot3(d1, d1);
  const double a2 = 2.0 * dot3(L.u + 1, d2), b2 = dot3(d2, d2);
  const double a = (a2 - a1) / (2.0 * el);
  const double b = (b2 + el * el - b1) / (2.0 * el);
  const double A = a * a - 1.0;
  if (!(A < 0.0)) { w.empty(); return; }  // only rounding can bring a line of a needle here
  const double p = (a * b - 0.5 * a2) / A;
  const double q = (b * b - b2) / A;
  const double D = p * p - q;
  if (D < 0.0) { w.empty(); return; }
  const double sD = std::sqrt(D);
  w.rin = -p - sD;
  w.rout = -p + sD;
  w.lri = 1;
  w.lro = 1;
}

// ---------------------------------------------------------------------------
// REC: elliptical cylinder, base centre V, height H, semi-axes A, B.
void elliptic_cylinder(const double* P, const Line& L, Work& w) {
  w.ldnear = false;
  const double* V = P + 1;
  const double* H = P + 4;
  const double* Av = P + 7;
  const double* Bv = P + 10;
  const double d[3] = {V[0] - L.x[1], V[1] - L.x[2], V[2] - L.x[3]};
  const double aa = dot3(Av, Av), bb = dot3(Bv, Bv);
  const double a4 = aa * aa, b4 = bb * bb;
  const double pa = dot3(Av, d), pb = dot3(Bv, d);
  const double wa = dot3(Av, L.u + 1), wb = dot3(Bv, L.u + 1);
  // X(t) lies inside the elliptic section when den t^2 - 2 m t + g <= 0.
  const double den = b4 * wa * wa + a4 * wb * wb;
  const double m = b4 * pa * wa + a4 * pb * wb;
  const double g = b4 * pa * pa + a4 * pb * pb - a4 * b4;
  double r1, r2;
  if (b4 * a4 * w.epscgm >= std::fabs(den)) {
    r1 = -w.pinf;  // line parallel to the axis
    r2 = w.pinf;
  } else {
    const double p = m / den;
    const double D = p * p - g / den;
    if (D <= 0.0) { w.empty(); return; }
    const double sD = std::sqrt(D);
    r1 = p - sD;
    r2 = p + sD;
  }
  // End planes: the axial coordinate along the line is s(t) = wh t - vh.
  const double hh = dot3(H, H), wh = dot3(H, L.u + 1), vh = dot3(H, d);
  double tm, tp;
  int fm, fp;
  if (wh < 0.0) {
    if (vh >= 0.0) { w.empty(); return; }
    tp = vh / wh; fp = 1;
    tm = (hh + vh) / wh; fm = 2;
  } else if (wh > 0.0) {
    if (hh + vh <= 0.0) { w.empty(); return; }
    tm = vh / wh; fm = 1;
    tp = (hh + vh) / wh; fp = 2;
  } else {
    tm = -w.pinf; fm = 0;
    tp = w.pinf; fp = 0;
  }
  const bool lateral_in = r1 >= tm;
  const double entry = lateral_in ? r1 : tm;
  const bool lateral_out = !(tp <= r2);
  const double exit = lateral_out ? r2 : tp;
  if (entry >= exit) { w.empty(); return; }
  auto in_slab = [&](double t) {
    const double s = wh * t - vh;
    return s >= 0.0 && s <= hh;
  };
  auto in_section = [&](double t) { return den * t * t - 2.0 * m * t + g <= 0.0; };
  const bool exit_ok = lateral_out ? in_slab(exit) : in_section(exit);
  const bool entry_ok = exit_ok && (lateral_in ? in_slab(entry) : in_section(entry));
  if (!entry_ok) { w.empty(); return; }
  w.rin = entry;
  w.rout = exit;
  w.lri = lateral_in ? 3 : fm;
  w.lro = lateral_out ? 3 : fp;
}

// The constant term um of the lateral quadratic: hh (dd - rr^2) - vh^2,
// formed as a product of sums when the first term is positive.
inline double lateral_constant(double dd, double rr, double vh, double hh, double hm) {
  const double q = dd - rr * rr;
  if (q > 0.0) {
    const double sq = std::sqrt(q) * hm;
    return (sq - vh) * (sq + vh);
  }
  return hh * q - vh * vh;
}

// The two lateral roots of den t^2 - 2 m t + um = 0 (p = m / den,
// D > 0 the discriminant over den^2), formed without cancellation, and
// whether each lies between the end planes (axial offset s = t wh - vh in
// [0, hh]).
struct LateralRoots {
  double r1, r2;
  bool c1, c2;
};

inline LateralRoots lateral_roots(double p, double D, double um, double den, double wh, double vh, double hh) {
  const double s = std::sqrt(D);
  double r1, r2;
  if (p > 0.0) {
    r2 = p + s;
    r1 = um / (den * r2);
  } else {
    r1 = p - s;
    r2 = -um / (den * (s - p));
  }
  const double s1 = r1 * wh - vh, s2 = r2 * wh - vh;
  return {r1, r2, s1 >= 0.0 && s1 <= hh, s2 >= 0.0 && s2 <= hh};
}

// The body and the line as the cone's steps see them: d = V - x, the
// products with H, and the cone's radius rr at the origin's height.
struct ConeFrame {
  const double* V;
  const double* H;
  const double* u;
  double rb, rt, dr;
  bool trc;
  double d[3];
  double dd, du, wh, vh, hh, hm, rr, tp0;
};

// The top radius; a TRC whose radii differ by less than the rounding of
// the top one is a cylinder for the rest of the call.
inline double cone_top_radius(const double* P, Work& w) {
  const double rb = P[7];
  double rt = w.itype == 5 ? P[8] : rb;
  if (w.itype == 5 && rt * 5e-16 > std::fabs(rt - rb)) {
    w.itype = 3;  // equal radii: a cylinder
    rt = rb;
  }
  return rt;
}

// The frame up to the height: false for a body of zero height.
inline bool cone_frame(const double* P, const Line& L, const Work& w, double rt, ConeFrame& c) {
  c.V = P + 1;
  c.H = P + 4;
  c.u = L.u + 1;
  c.rb = P[7];
  c.rt = rt;
  c.trc = w.itype == 5;
  for (int k = 0; k < 3; ++k) c.d[k] = c.V[k] - L.x[k + 1];
  c.dd = dot3(c.d, c.d);
  c.du = dot3(c.d, c.u);
  c.wh = dot3(c.H, c.u);
  c.vh = dot3(c.H, c.d);
  c.hh = dot3(c.H, c.H);
  if (!(c.hh > 0.0)) return false;
  c.hm = std::sqrt(c.hh);
  c.dr = rt - c.rb;
  c.rr = c.rb - c.dr * c.vh / c.hh;
  c.tp0 = c.hh + c.vh;
  return true;
}

// Distance to the lateral surface from a point at distance rho from the
// axis (positive outside), along the surface's normal.
inline double cone_lateral_distance(const ConeFrame& c, double rho) {
  return -(c.rr - rho) * std::sqrt(c.hh / (c.dr * c.dr + c.hh));
}

// Safety distance from below the base (a > 0): the base plane over the
// disc, else the lateral surface of a cone widening upwards when its
// normal through the point misses the rim, else the base rim.
inline double cone_safety_below(const ConeFrame& c, double a, double rho) {
  if (!(rho * rho > c.rb * c.rb)) return a;
  bool lateral = false;
  if (c.trc && c.dr > 0.0) {
    const double tan_g = c.dr / c.hm, tan_b = -(rho - c.rb) / a;
    lateral = tan_b < -1.0 / tan_g;
  }
  return lateral ? cone_lateral_distance(c, rho) : std::sqrt(std::max(0.0, c.rb * c.rb + c.dd - 2.0 * rho * c.rb));
}

// Safety distance from above the top (at < 0), the mirror of the base's
// with a cone narrowing upwards.
inline double cone_safety_above(const ConeFrame& c, double at, double rho) {
  if (!(rho * rho > c.rt * c.rt)) return -at;
  bool lateral = false;
  if (c.trc && c.dr < 0.0) {
    const double tan_g = c.dr / c.hm, tan_b = (c.rt - rho) / at;
    lateral = tan_b > -1.0 / tan_g;
  }
  return lateral ? cone_lateral_distance(c, rho)
                 : std::sqrt(std::max(0.0, c.rt * c.rt + at * at + rho * rho - 2.0 * rho * c.rt));
}

// Safety distance of the origin, less a rounding margin of the body's size.
inline double cone_safety(const ConeFrame& c) {
  const double a = c.vh / c.hm;     // minus the origin's axial coordinate
  const double at = c.tp0 / c.hm;   // axial distance to the top plane
  const double rho = std::sqrt(std::max(0.0, c.dd - a * a));
  double s;
  if (a > 0.0) {
    s = cone_safety_below(c, a, rho);
  } else if (at < 0.0) {
    s = cone_safety_above(c, at, rho);
  } else {
    double e = c.rr - rho;
    if (c.trc) e *= std::sqrt(c.hh / (c.dr * c.dr + c.hh));
    s = e >= 0.0 ? std::min(e, std::min(at, -a)) : -e;
  }
  return s - (c.rt + c.rb + c.hm) * 2e-14;
}

// The lateral quadratic den t^2 - 2 m t + um = 0 and hw = hm - |wh|.
struct ConeQuadratic {
  double um, m, hw, den;
};

inline ConeQuadratic cone_quadratic(const ConeFrame& c) {
  const double* H = c.H;
  const double* u = c.u;
  const double* d = c.d;
  const double hm = c.hm, wh = c.wh, dr = c.dr;
  ConeQuadratic q;
  q.um = lateral_constant(c.dd, c.rr, c.vh, c.hh, hm);
  const double l1[3] = {H[1] * u[2] - H[2] * u[1], H[2] * u[0] - H[0] * u[2], H[0] * u[1] - H[1] * u[0]};
  const double l2[3] = {H[1] * d[2] - H[2] * d[1], H[2] * d[0] - H[0] * d[2], H[0] * d[1] - H[1] * d[0]};
  q.m = wh * dr * c.rr + dot3(l1, l2);
  // hm - |wh| without cancellation
  if (wh >= 0.0) {
    const double g[3] = {H[0] - hm * u[0], H[1] - hm * u[1], H[2] - hm * u[2]};
    q.hw = dot3(H, g) / hm;
  } else {
    const double g[3] = {H[0] + hm * u[0], H[1] + hm * u[1], H[2] + hm * u[2]};
    q.hw = dot3(H, g) / hm;
  }
  q.den = q.hw < 0.1 * hm ? dot3(l1, l1) : (hm - wh) * (hm + wh);
  if (std::fabs(dr) >= 1e-30) {
    const double sd = std::sqrt(q.den), e = dr * wh / hm;
    q.den = (sd - e) * (sd + e);
  }
  return q;
}

// The stretch as the lateral surface leaves it for the caps to complete.
struct ConeStretch {
  double rin, rout;
  int lri = 0, lro = 0;
  bool found = false;     // one lateral crossing from the degenerate quadratic
  bool one_root = false;  // one of two lateral roots lies between the end planes
  double r = 0.0, o = 0.0;  // that root and the other one
  bool r_larger = false;
  bool shallow = false;  // the line is less steep than the side (den > 0)
};

// A quadratic degenerate to a line: one crossing at most, on a cone only,
// an exit where the cone narrows along the line.
inline void cone_degenerate_crossing(const ConeFrame& c, const ConeQuadratic& q, ConeStretch& s) {
  if (c.dr == 0.0 || q.m == 0.0) return;
  const double t = q.um / (2.0 * q.m);
  const double ax = t * c.wh - c.vh;
  if (!(ax >= 0.0 && ax <= c.hh)) return;
  s.found = true;
  if (c.dr * c.wh <= 0.0) { s.rout = t; s.lro = 3; }
  else { s.rin = t; s.lri = 3; }
}

// The lateral crossings. True when they end the call (w holds the answer):
// a line that misses the surface from outside it, or two roots between the
// end planes.
inline bool cone_lateral(const ConeFrame& c, const ConeQuadratic& q, Work& w, ConeStretch& s) {
  const bool parallel_inside =
      std::fabs(q.hw) <= w.epscgm * c.hm && std::min(c.rt, c.rb) * std::min(c.rt, c.rb) > c.dd - c.du * c.du;
  if (parallel_inside) return false;
  if (w.epscgm * c.hh >= std::fabs(q.den)) {
    cone_degenerate_crossing(c, q, s);
    return false;
  }
  const double p = q.m / q.den;
  const double D = p * p - q.um / q.den;
  if (D < 0.0) {
    if (!(c.rr * c.rr <= c.dd - c.vh * c.vh / c.hh)) return false;  // origin inside: the caps decide
    w.empty();  // origin outside the lateral surface and the line misses it
    return true;
  }
  if (!(D > 0.0)) return false;
  const auto [r1, r2, c1, c2] = lateral_roots(p, D, q.um, q.den, c.wh, c.vh, c.hh);
  if (c1 && c2) {
    if (r1 == r2) {
      w.empty();
    } else {
      w.rin = std::min(r1, r2);
      w.rout = std::max(r1, r2);
      w.lri = 3;
      w.lro = 3;
    }
    return true;
  }
  if (c1 || c2) {
    s.one_root = true;
    s.r = c1 ? r1 : r2;
    s.o = c1 ? r2 : r1;
    s.r_larger = !c1;
    s.shallow = q.den > 0.0;
    s.rin = s.rout = s.r;
    s.lri = s.lro = 3;
  }
  return false;
}

// The end caps in the order the line meets them: tb and tt the distances
// to the base and top planes, the cap the line enters through first.
struct ConeCaps {
  double t_in, t_out;      // entry cap, exit cap
  int f_in, f_out;
  double r_in, r_out;      // radii of the entry and exit caps
  const double* c_in;      // centre offset of the entry cap (0 or H)
  const double* c_out;
  bool widens_to_entry;    // the cone is wider at the entry cap
};

// False when the line runs parallel to the caps or away from the slab.
inline bool cone_caps(const ConeFrame& c, ConeCaps& k) {
  static const double zero3[3] = {0.0, 0.0, 0.0};
  if (c.wh < 0.0 && c.vh < 0.0) {
    k.t_in = c.tp0 / c.wh; k.f_in = 2; k.r_in = c.rt; k.c_in = c.H;
    k.t_out = c.vh / c.wh; k.f_out = 1; k.r_out = c.rb; k.c_out = zero3;
    k.widens_to_entry = c.dr > 0.0;
    return true;
  }
  if (c.wh > 0.0 && c.tp0 >= 0.0) {
    k.t_in = c.vh / c.wh; k.f_in = 1; k.r_in = c.rb; k.c_in = zero3;
    k.t_out = c.tp0 / c.wh; k.f_out = 2; k.r_out = c.rt; k.c_out = c.H;
    k.widens_to_entry = c.dr < 0.0;
    return true;
  }
  return false;
}

// One lateral root: the other end is the entry or the exit cap. On a cone
// crossed steeply (den < 0: inside the surface before the smaller root and
// after the larger) the other root decides through where the line reaches
// the apex's plane (a root beyond it lies on the mirror cone). A line less
// steep than the surface (den > 0) is inside it only between its two roots,
// which lie on one nappe: the larger root is the exit, the smaller the entry,
// also when rounding puts the roots of a line through a pointed end on
// either side of the apex's plane.
inline void cone_cap_of_one_root(const ConeFrame& c, const ConeCaps& k, ConeStretch& s) {
  bool enter_by_cap;
  if (!c.trc || c.dr == 0.0 || s.shallow) {
    enter_by_cap = s.r_larger;
  } else {
    const double tb = c.vh / c.wh, tt = c.tp0 / c.wh;
    // where the line reaches the plane of the apex
    const double va = c.dr > 0.0 ? tb + (tb - tt) * c.rb / c.dr : tt + (tb - tt) * c.rt / c.dr;
    enter_by_cap = k.widens_to_entry ? (s.r_larger || s.o >= va) : (s.r_larger && s.o > va);
  }
  if (enter_by_cap) { s.rin = k.t_in; s.lri = k.f_in; }
  else { s.rout = k.t_out; s.lro = k.f_out; }
}

// Without a lateral root the caps make the stretch, each crossing counted
// inside its disc: the exit cap first (enough after a degenerate crossing),
// then the entry cap. False when the entry cap is needed and missed.
inline bool cone_caps_only(const ConeFrame& c, const Line& L, const ConeCaps& k, ConeStretch& s) {
  auto in_disc = [&](double t, const double* o, double rad) {
    const double X[3] = {L.x[1] + t * c.u[0] - c.V[0] - o[0], L.x[2] + t * c.u[1] - c.V[1] - o[1],
                         L.x[3] + t * c.u[2] - c.V[2] - o[2]};
    return dot3(X, X) <= rad * rad;
  };
  if (in_disc(k.t_out, k.c_out, k.r_out)) {
    s.rout = k.t_out;
    s.lro = k.f_out;
    if (s.found) return true;
  }
  if (!in_disc(k.t_in, k.c_in, k.r_in)) return false;
  s.rin = k.t_in;
  s.lri = k.f_in;
  return true;
}

// RCC and TRC: base centre V, height H, base radius rb, top radius rt. The
// lateral crossings are the roots of den t^2 - 2 m t + um = 0, formed from
// cross products and products of sums to avoid cancellation; the end caps
// complete the stretch the lateral surface leaves open. Inlined into the
// dispatch, as the compiler chose for it before the shallow-line test.
[[gnu::always_inline]] inline void cone(const double* P, const Line& L, Work& w) {
  const double rt = cone_top_radius(P, w);
  ConeFrame c;
  if (!cone_frame(P, L, w, rt, c)) {
    // A body of zero height has no interior.
    w.rin = 0.0;
    w.rout = -w.pinf;
    return;
  }
  if (w.ldnear) w.bnnear = cone_safety(c);
  const ConeQuadratic q = cone_quadratic(c);
  ConeStretch s;
  s.rin = w.pinf;
  s.rout = -w.pinf;
  if (cone_lateral(c, q, w, s)) return;
  ConeCaps k;
  if (!cone_caps(c, k)) {
    w.rin = 0.0;
    w.rout = -w.pinf;
    return;
  }
  if (s.one_root) {
    cone_cap_of_one_root(c, k, s);
  } else if (!cone_caps_only(c, L, k, s)) {
    w.empty();
    return;
  }
  w.rin = s.rin;
  w.rout = s.rout;
  w.lri = s.lri;
  w.lro = s.lro;
}

// RCC: the cylinder of cone() with rt = rb, without the cone's terms. The
// operations are cone()'s, so the answer is the same to the bit. With the
// axis H along a coordinate axis (Along<a>: its other two components +0)
// the products with H keep only the terms that are not exactly zero,
// summed in the order of the general products: a term that is exactly zero
// changes neither a non-zero sum nor any decision taken on a zero one, and
// the one product whose zero sign reaches an answer, the origin's axial
// offset vh (through the cap distance vh / wh), is taken in full when it
// is zero and divided (its other uses do not see the sign of a zero).
// Along<3> is any orientation.
template <int A>
struct Along {
  // The index of H's component and the other two, k1 first as the general
  // sums take them.
  static constexpr int k1 = A == 2 ? 1 : 2, k2 = A == 0 ? 1 : 0;
  static double dot(const double* H, const double* v) { return A == 3 ? dot3(H, v) : H[A] * v[A]; }
  // Whether the line is steep to the axis, wh^2 <= 0.64 hh: along a
  // coordinate axis, the square of the direction's component along it at
  // most 0.64.
  static bool steep(const double* u, double wh, double hh) {
    if constexpr (A == 3) {
      return wh * wh <= 0.64 * hh;
    } else {
      return u[A] * u[A] <= 0.64;
    }
  }
  static double axial_offset(const double* H, const double* d) {
    if constexpr (A == 3) {
      return dot3(H, d);
    } else {
      const double v = H[A] * d[A];
      return v != 0.0 ? v : dot3(H, d);
    }
  }
  // The dot products of H x u with H x d and with itself.
  static void crosses(const double* H, const double* u, const double* d, double& l1l2, double& l1l1) {
    if constexpr (A == 3) {
      const double l1[3] = {H[1] * u[2] - H[2] * u[1], H[2] * u[0] - H[0] * u[2], H[0] * u[1] - H[1] * u[0]};
      const double l2[3] = {H[1] * d[2] - H[2] * d[1], H[2] * d[0] - H[0] * d[2], H[0] * d[1] - H[1] * d[0]};
      l1l2 = dot3(l1, l2);
      l1l1 = dot3(l1, l1);
    } else {
      const double h = H[A];
      const double a1 = h * u[k1], a2 = h * u[k2];
      l1l2 = a1 * (h * d[k1]) + a2 * (h * d[k2]);
      l1l1 = a1 * a1 + a2 * a2;
    }
  }
  // H . (H - s u) with s = +-hm.
  static double along_minus(const double* H, const double* u, double s) {
    if constexpr (A == 3) {
      const double g[3] = {H[0] - s * u[0], H[1] - s * u[1], H[2] - s * u[2]};
      return dot3(H, g);
    } else {
      return H[A] * (H[A] - s * u[A]);
    }
  }
  // |X - V - c|^2 for X = x + t u on a cap, c = H when `top`.
  static double cap_distance2(const double* x, const double* u, const double* V, const double* H, double t, bool top) {
    double X[3];
    for (int i = 0; i < 3; ++i) {
      X[i] = x[i] + t * u[i] - V[i];
      if (top && (A == 3 || i == A)) X[i] -= H[i];
    }
    return dot3(X, X);
  }
};

// (V - x) . u, for the rare line parallel to the axis.
inline double offset_along(const double* V, const double* x, const double* u) {
  const double d[3] = {V[0] - x[0], V[1] - x[1], V[2] - x[2]};
  return dot3(d, u);
}

// One lateral root r between the end planes, the larger of the two
// (Larger) or the smaller: the cap the line enters through (for the larger
// root) or leaves through (for the smaller) makes the other end. wh, vh:
// the line's and the origin's products with the axis (vh up to the sign of
// a zero, which the division by wh takes from the full offset of d = V - x),
// tp0 = hh + vh; a line parallel to the caps or moving away from the slab
// between them has no stretch. Moving against the axis the line enters
// through the top (face 2) and leaves through the base (face 1), along it
// the other way round.
template <bool Larger, class G>
[[gnu::always_inline]] inline Answer rcc_one_root(double r, double wh, double vh, double tp0, const double* H,
                                                  const double* d, double bnnear, double pinf) {
  if (wh < 0.0) {
    if (!(vh < 0.0)) return {0.0, -pinf, bnnear, 0, 0};
    if (Larger) return {tp0 / wh, r, bnnear, 2, 3};
    return {r, G::axial_offset(H, d) / wh, bnnear, 3, 1};
  }
  if (!(wh > 0.0 && tp0 >= 0.0)) return {0.0, -pinf, bnnear, 0, 0};
  if (Larger) return {G::axial_offset(H, d) / wh, r, bnnear, 1, 3};
  return {r, tp0 / wh, bnnear, 3, 2};
}

// No lateral crossing: the end caps in the order the line meets them
// (shape caps), or no stretch for a line parallel to the caps or moving
// away from the slab between them.
template <class G>
[[gnu::always_inline]] inline Answer rcc_caps(double wh, double vh, double tp0, const double* H, const double* d,
                                              double bnnear, double pinf) {
  if (wh < 0.0 && vh < 0.0) return {tp0 / wh, G::axial_offset(H, d) / wh, bnnear, 2, 1, Answer::caps};
  if (wh > 0.0 && tp0 >= 0.0) return {G::axial_offset(H, d) / wh, tp0 / wh, bnnear, 1, 2, Answer::caps};
  return {0.0, -pinf, bnnear, 0, 0};
}

// The caps of a (shape caps) decide: each crossing counts inside its disc,
// the exit cap first, then the entry cap, which must count.
template <class G>
inline Answer rcc_caps_decide(const double* x, const double* u, const double* V, const double* H, double rb,
                              double pinf, const Answer& a) {
  const bool top_in = a.lri == 2;
  double rout = -pinf;
  int lro = 0;
  if (G::cap_distance2(x, u, V, H, a.rout, !top_in) <= rb * rb) {
    rout = a.rout;
    lro = a.lro;
  }
  if (!(G::cap_distance2(x, u, V, H, a.rin, top_in) <= rb * rb)) return Answer::missed(pinf, a.bnnear);
  return {a.rin, rout, a.bnnear, a.lri, lro};
}

// A height whose square lies in the ordinary range of doubles, where the
// rounding of the products formed from it is the relative one.
inline bool ordinary_height(double hh) { return hh >= 1e-300 && !(hh > 1e300); }

// Steep: lines steep to the axis take the short cut below (the caller has
// made sure that the body's height is ordinary).
template <int A, bool Steep>
[[gnu::always_inline]] inline Answer rcc_answer(const double* P, const double* x, const double* u, bool ldnear,
                                                double pinf) {
  using G = Along<A>;
  const double* V = P + 1;
  const double* H = P + 4;
  // The cone's radius at the origin's height, rb - (rt - rb) vh / hh, is rb
  // (up to the sign of a zero radius, which reaches no answer).
  const double rb = P[7], rt = rb, rr = rb;
  const double wh = G::dot(H, u), hh = G::dot(H, H);
  // A body of zero height has no interior.
  if (!Steep && !(hh > 0.0)) return {0.0, -pinf, 0.0, 0, 0};
  const double hm = std::sqrt(hh);
  const double d[3] = {V[0] - x[0], V[1] - x[1], V[2] - x[2]};
  const double vh = G::dot(H, d);
  const double dd = dot3(d, d);
  const double tp0 = hh + vh;

  double bnnear = 0.0;
  if (ldnear) {
    const double a = vh / hm;    // minus the origin's axial coordinate
    const double at = tp0 / hm;  // axial distance to the top plane
    const double rho = std::sqrt(std::max(0.0, dd - a * a));
    double s;
    if (a > 0.0) {
      s = rho * rho > rb * rb ? std::sqrt(std::max(0.0, rb * rb + dd - 2.0 * rho * rb)) : a;  // below the base
    } else if (at < 0.0) {
      // above the top
      s = rho * rho > rt * rt ? std::sqrt(std::max(0.0, rt * rt + at * at + rho * rho - 2.0 * rho * rt)) : -at;
    } else {
      const double e = rr - rho;
      s = e >= 0.0 ? std::min(e, std::min(at, -a)) : -e;
    }
    bnnear = s - (rt + rb + hm) * 2e-14;
  }

  // The quadratic's leading coefficient, from hw = hm - |wh| (formed
  // without cancellation): |H x u|^2 for a line nearly along the axis, else
  // (hm - wh)(hm + wh). A line along the axis inside the lateral surface,
  // and a line parallel to the axis (the quadratic degenerate), meet no
  // lateral surface.
  // A steep line on a body of ordinary height has hw at least 0.2 hm, less
  // rounding: the second form, no line along the axis (epscgm is far below
  // 0.1), and den at least 0.36 hh, far above epscgm hh. It skips hw and
  // both tests, which cannot change its answer.
  double den;
  bool lateral;
  if (Steep && G::steep(u, wh, hh)) {
    den = (hm - wh) * (hm + wh);
    lateral = true;
  } else {
    const double eps = COMEPS.epscgm;
    const double hw = (wh >= 0.0 ? G::along_minus(H, u, hm) : G::along_minus(H, u, -hm)) / hm;
    if (hw < 0.1 * hm) {
      double l1l2;
      G::crosses(H, u, d, l1l2, den);
    } else {
      den = (hm - wh) * (hm + wh);
    }
    const bool parallel_inside =
        std::fabs(hw) <= eps * hm && rb * rb > dd - offset_along(V, x, u) * offset_along(V, x, u);
    lateral = !parallel_inside && !(eps * hh >= std::fabs(den));
  }

  // Without a lateral crossing between the end planes the caps make the
  // stretch.
  if (lateral) {
    double m, l1l1;  // the cone's term wh dr rr of m is zero
    G::crosses(H, u, d, m, l1l1);
    const double um = lateral_constant(dd, rr, vh, hh, hm);
    const double p = m / den;
    const double D = p * p - um / den;
    if (D < 0.0) {
      // origin outside the lateral surface and the line misses it
      if (rr * rr <= dd - vh * vh / hh) return Answer::missed(pinf, bnnear);
    } else if (D > 0.0) {
      const auto [r1, r2, c1, c2] = lateral_roots(p, D, um, den, wh, vh, hh);
      if (c1 && c2) {
        if (r1 == r2) return Answer::missed(pinf, bnnear);
        return {std::min(r1, r2), std::max(r1, r2), bnnear, 3, 3, Answer::ordered};
      }
      if (c1) return rcc_one_root<false, G>(r1, wh, vh, tp0, H, d, bnnear, pinf);
      if (c2) return rcc_one_root<true, G>(r2, wh, vh, tp0, H, d, bnnear, pinf);
    }
  }
  return rcc_caps<G>(wh, vh, tp0, H, d, bnnear, pinf);
}

// ---------------------------------------------------------------------------
// BOX: corner V and edge vectors H1, H2, H3; clipped slab by slab.
void box(const double* P, const Line& L, Work& w) {
  static const int ibox[4] = {0, 2, 1, 3};  // face pair of each edge vector
  w.ldnear = false;
  const double* V = P + 1;
  const double e[3] = {V[0] - L.x[1], V[1] - L.x[2], V[2] - L.x[3]};
  double entry = -w.pinf, exit = w.pinf;
  int fe = 0, fx = 0;
  for (int i = 1; i <= 3; ++i) {
    const double* Hi = P + 3 * i + 1;
    const double wi = dot3(Hi, L.u + 1), v = dot3(Hi, e), a = dot3(Hi, Hi);
    if (wi != 0.0) {
      const double t0 = v / wi, t1 = (a + v) / wi;
      const int lower = 2 * ibox[i] - 1, upper = 2 * ibox[i];
      double tx, te;
      int ix, ie;
      if (wi < 0.0) {
        if (t0 <= 0.0) { w.empty(); return; }
        tx = t0; ix = lower; te = t1; ie = upper;
      } else {
        if (t1 <= 0.0) { w.empty(); return; }
        tx = t1; ix = upper; te = t0; ie = lower;
      }
      if (tx < exit) { exit = tx; fx = ix; }
      if (te > entry) { entry = te; fe = ie; }
    } else if (v > 0.0 || -v - a > 0.0) {
      w.empty();  // parallel to the slab and outside it
      return;
    }
  }
  w.rin = entry;
  w.rout = exit;
  w.lri = fe;
  w.lro = fx;
}

// RPP: axis-parallel box, clipped axis by axis (z, y, x) with early exits.
// The safety distance is always produced.
[[gnu::always_inline]] inline Answer rpp_clipped(const double* P, const double* x, const double* u, bool ldnear,
                                                 double pinf, double csneps, double dstps) {
  double te = -pinf, tx = pinf;
  int fe = 0, fx = 0;
  double bn = pinf;
  // One axis: limits lo, hi, faces flo, fhi. Returns false when the line misses.
  auto axis = [&](double xc, double uc, double lo, double hi, int flo, int fhi, bool first) {
    const bool counts = std::fabs(uc) > csneps;
    if (xc < lo || xc > hi) {
      const bool below = xc < lo;
      const double dn = below ? lo - xc : xc - hi;
      bn = first ? dn : std::min(bn, dn);
      if (!counts || (below ? uc < 0.0 : uc > 0.0)) return false;
      const double ce = ((below ? lo : hi) - xc) / uc;
      const double cx = ((below ? hi : lo) - xc) / uc;
      const int ge = below ? flo : fhi, gx = below ? fhi : flo;
      if (first) {
        te = ce; fe = ge;
        tx = cx; fx = gx;
        return true;
      }
      if (ce >= tx) return false;
      if (ce > te) { te = ce; fe = ge; }
      if (cx <= te) return false;
      if (cx < tx) { tx = cx; fx = gx; }
      return true;
    }
    const double dn = std::min(xc - lo, hi - xc);
    bn = first ? dn : std::min(bn, dn);
    if (counts) {
      const double cx = uc > 0.0 ? (hi - xc) / uc : (lo - xc) / uc;
      const int gx = uc > 0.0 ? fhi : flo;
      if (first) {
        tx = cx; fx = gx;
      } else {
        if (cx <= te) return false;
        if (cx < tx) { tx = cx; fx = gx; }
      }
    }
    return true;
  };
  auto stop_early = [&](bool y_examined) {
    if (ldnear) {
      if (!y_examined) bn = std::min(bn, std::min(std::fabs(x[1] - P[3]), std::fabs(x[1] - P[4])));
      bn = std::min(bn, std::min(std::fabs(x[0] - P[1]), std::fabs(x[0] - P[2])));
    }
    return Answer::missed(pinf, bn);
  };
  if (!axis(x[2], u[2], P[5], P[6], 5, 6, true)) return stop_early(false);
  if (!axis(x[1], u[1], P[3], P[4], 1, 2, false)) return stop_early(true);
  if (!axis(x[0], u[0], P[1], P[2], 3, 4, false)) return Answer::missed(pinf, bn);
  // Leaving within dsmall: already out.
  const double dsmall = std::max(dstps, COMEPS.epso10);
  if (x[0] >= P[1] && x[0] <= P[2] && tx < dsmall) return Answer::missed(pinf, bn);
  // Entering within dsmall: already in, as for the other bodies. Without
  // it a point just short of a face that two boxes share, heading through
  // it, would be out of the box it leaves and not yet in the one it enters:
  // in no region at all.
  if (te >= 0.0 && te < dsmall) te = -dsmall;
  return {te, tx, bn, fe, fx};
}

// The RPP with an origin between the faces of every axis, the usual start
// of a step inside a box, takes a shorter path to the clipping's answer: no
// entry face, the nearest exit ahead, and the distance to the nearest face.
// The axes come in the clipping's order z, y, x, so that the same exit wins
// a tie. False for any other origin, which is clipped.
[[gnu::always_inline]] inline bool rpp_inside(const double* P, const double* x, const double* u, double pinf,
                                              double csneps, double dsmall, Answer& a) {
  // Axis by axis: the distance to the nearer face, negative outside the
  // slab, and the face ahead where the direction component counts beyond
  // csneps (which is positive) on either side.
  const double ncs = -csneps;
  const double zh = P[6] - x[2], dz = std::min(x[2] - P[5], zh);
  if (dz < 0.0) return false;
  double tx = pinf;
  int fx = 0;
  if (u[2] > csneps) {
    tx = zh / u[2];
    fx = 6;
  } else if (u[2] < ncs) {
    tx = (P[5] - x[2]) / u[2];
    fx = 5;
  }
  const double yh = P[4] - x[1], dy = std::min(x[1] - P[3], yh);
  if (dy < 0.0) return false;
  if (u[1] > csneps) {
    const double t = yh / u[1];
    if (t < tx) { tx = t; fx = 2; }
  } else if (u[1] < ncs) {
    const double t = (P[3] - x[1]) / u[1];
    if (t < tx) { tx = t; fx = 1; }
  }
  const double xh = P[2] - x[0], dx = std::min(x[0] - P[1], xh);
  if (dx < 0.0) return false;
  if (u[0] > csneps) {
    const double t = xh / u[0];
    if (t < tx) { tx = t; fx = 4; }
  } else if (u[0] < ncs) {
    const double t = (P[1] - x[0]) / u[0];
    if (t < tx) { tx = t; fx = 3; }
  }
  // The clipping's safety distance: the first of equal values wins.
  const double bn = std::min(std::min(dz, dy), dx);
  // Leaving within dsmall: already out.
  a = tx < dsmall ? Answer::missed(pinf, bn) : Answer::exit_at(pinf, tx, bn, fx);
  return true;
}

void rpp(const double* P, const Line& L, Work& w, double csneps, double dstps) {
  Answer a;
  if (!rpp_inside(P, L.x + 1, L.u + 1, w.pinf, csneps, std::max(dstps, COMEPS.epso10), a))
    a = rpp_clipped(P, L.x + 1, L.u + 1, w.ldnear, w.pinf, csneps, dstps);
  take(a, w);
}

// WED: right-angled wedge, vertex V, legs H1, H2, height H3.
void wedge(const double* P, const Line& L, Work& w) {
  w.ldnear = false;
  const double e[3] = {L.x[1] - P[1], L.x[2] - P[2], L.x[3] - P[3]};
  double g[4], p[4], q[4];
  for (int i = 1; i <= 3; ++i) {
    const double* Hi = P + 3 * i + 1;
    g[i] = dot3(Hi, L.u + 1);
    p[i] = dot3(Hi, e);
    q[i] = dot3(Hi, Hi);
  }
  double entry = -w.pinf, exit = w.pinf;
  int fe = 0, fx = 0;
  auto enter = [&](double t, int f) { if (t > entry) { entry = t; fe = f; } };
  auto leave = [&](double t, int f) { if (t < exit) { exit = t; fx = f; } };
  // the two legs: inside p_i >= 0
  for (int i = 1; i <= 2; ++i) {
    const int face = i == 1 ? 3 : 1;
    if (g[i] < 0.0) {
      if (p[i] <= 0.0) { w.empty(); return; }
      leave(-p[i] / g[i], face);
    } else if (g[i] > 0.0) {
      if (p[i] < 0.0) enter(-p[i] / g[i], face);
    } else if (p[i] <= 0.0 || p[i] >= q[i]) {
      w.empty();
      return;
    }
  }
  // base and top: inside 0 <= p_3 <= q_3
  if (g[3] < 0.0) {
    if (p[3] > q[3]) enter((q[3] - p[3]) / g[3], 6);
    if (p[3] <= 0.0) { w.empty(); return; }
    leave(-p[3] / g[3], 5);
  } else if (g[3] > 0.0) {
    if (p[3] < 0.0) enter(-p[3] / g[3], 5);
    if (q[3] - p[3] <= 0.0) { w.empty(); return; }
    leave((q[3] - p[3]) / g[3], 6);
  } else if (!(p[3] > 0.0 && p[3] <= q[3])) {
    w.empty();
    return;
  }
  // the slanted face: inside q_2 p_1 + q_1 p_2 <= q_1 q_2
  const double ag = q[1] * g[2] + q[2] * g[1];
  const double top = q[1] * q[2] - (q[2] * p[1] + q[1] * p[2]);
  if (ag < 0.0) {
    enter(top / ag, 2);
  } else if (ag > 0.0) {
    if (top < 0.0) { w.empty(); return; }
    leave(top / ag, 2);
  } else if (q[2] * p[1] + q[1] * p[2] <= 0.0 || top <= 0.0) {
    w.empty();
    return;
  }
  if (exit < w.pinf && exit > 0.0 && exit > entry) {
    w.rin = entry;
    w.rout = exit;
    w.lri = fe;
    w.lro = fx;
  } else {
    w.empty();
  }
}

// ZCC/ZEC (axis z), XCC/XEC (axis x), YCC/YEC (axis y): centre (c1, c2) in
// the two transverse coordinates, A^2, B^2, max(A, B), min(A, B).
void infinite_cylinder(const double* P, const Line& L, Work& w, int i1, int i2, int i3) {
  const double a2 = P[3], b2 = P[4], lmax = P[5], lmin = P[6];
  const double dx = L.x[i1] - P[1], dy = L.x[i2] - P[2];
  const double u1 = L.u[i1], u2 = L.u[i2], u3 = L.u[i3];
  const double rho = std::sqrt(dx * dx + dy * dy);
  if (a2 == 0.0 || b2 == 0.0) {
    // A cylinder of zero radius has no interior.
    if (w.ldnear) w.bnnear = rho - lmax;
    w.empty();
    return;
  }
  const double a = u1 * u1 / a2 + u2 * u2 / b2;
  const double f = dx * dx / a2 + dy * dy / b2 - 1.0;
  if (a < w.epscgm / (a2 + b2 + u3 * u3 + 100.0)) {
    // line parallel to the axis
    if (f < 0.0) {
      w.whole();
      if (w.ldnear) w.bnnear = lmin - rho;
    } else {
      w.empty();
      if (w.ldnear) w.bnnear = rho - lmax;
    }
    return;
  }
  const double b = (dx * u1 / a2 + dy * u2 / b2) / a;
  const double D = b * b - f / a;
  if (f <= 0.0) {
    if (w.ldnear) w.bnnear = lmin - rho;
    const double sD = std::sqrt(D);
    const double r1 = -b - sD, r2 = sD - b;
    if (r2 < w.dsmall) {
      w.empty();  // leaving within dsmall: already out
    } else {
      w.rin = r1;
      w.rout = r2;
      w.lro = 1;
    }
  } else {
    if (w.ldnear) w.bnnear = rho - lmax;
    if (D <= 0.0 || b > 0.0) { w.empty(); return; }
    const double sD = std::sqrt(D);
    const double r1 = -b - sD, r2 = sD - b;
    w.rout = r2;
    w.rin = r1 < w.dsmall ? -w.dsmall : r1;
    w.lri = 1;
    w.lro = 1;
  }
}

// QUA: general quadric Q(X) <= 0 with normalised coefficients; along the
// line Q = A t^2 + B t + C.
void quadric(const double* P, const Line& L, Work& w) {
  const double x = L.x[1], y = L.x[2], z = L.x[3];
  const double u = L.u[1], v = L.u[2], s3 = L.u[3];
  const double C = P[1] * x * x + P[2] * y * y + P[3] * z * z + P[4] * x * y + P[5] * x * z +
                   P[6] * y * z + P[7] * x + P[8] * y + P[9] * z + P[10];
  const double G[3] = {2.0 * P[1] * x + P[4] * y + P[5] * z + P[7],
                       2.0 * P[2] * y + P[4] * x + P[6] * z + P[8],
                       2.0 * P[3] * z + P[5] * x + P[6] * y + P[9]};
  const double B = G[0] * u + G[1] * v + G[2] * s3;
  const double A = P[1] * u * u + P[2] * v * v + P[3] * s3 * s3 + P[4] * u * v + P[5] * u * s3 + P[6] * v * s3;
  const double ds = w.dsmall, pinf = w.pinf;
  if (w.ldnear) {
    // the smallest distance over which Q can change by |C|, less a margin
    const double c = std::fabs(C), g = std::sqrt(dot3(G, G));
    const double S = P[1] * P[1] + P[2] * P[2] + P[3] * P[3] + 0.5 * (P[4] * P[4] + P[5] * P[5] + P[6] * P[6]);
    const double dn = std::sqrt(g * g + 4.0 * c * std::sqrt(S)) + g;
    w.bnnear = (dn > 0.0 ? 2.0 * c / dn * 0.999999999999999 : 0.0) - ds;
  }
  const double disc = B * B - 4.0 * A * C;
  if (disc < 0.0 || std::fabs(C) * 5e-17 > std::fabs(B) + std::fabs(A)) {
    // no usable root: the line stays on the side of its origin
    if (C <= 0.0) w.whole(); else w.empty();
    return;
  }
  double t1, t2;
  if (std::fabs(A) < (std::fabs(B) + std::fabs(C)) * 5e-16) {
    if (B == 0.0) {
      if (C <= 0.0) w.whole(); else w.empty();
      return;
    }
    const double t0 = -C / B;
    if (B < 0.0) { t1 = t0; t2 = pinf; }
    else { t1 = -pinf; t2 = t0; }
  } else {
    const double s = std::sqrt(disc);
    double ra, rb;
    if (B <= 0.0) {
      if (s - B == 0.0) {
        // origin on the surface, line tangent to it: the sign of A gives the side
        if (A > 0.0) w.empty(); else w.whole();
        return;
      }
      ra = (s - B) / (2.0 * A);
      rb = 2.0 * C / (s - B);
    } else {
      ra = (-B - s) / (2.0 * A);
      rb = -2.0 * C / (B + s);
    }
    t1 = std::min(ra, rb);
    t2 = std::max(ra, rb);
  }
  // Crossings within dsmall of the origin count as already happened; a
  // result with rin > rout means the body occupies the line outside [rout, rin].
  double ri, ro;
  int fi = 0, fo = 0;
  if (C >= 0.0 && B >= 0.0) {
    if (t2 < ds) { ri = std::min(t1, -2.0 * ds); ro = std::min(t2, -ds); }
    else if (t1 >= ds) { ri = t1; ro = t2; fi = 1; }
    else { ri = t2; ro = std::min(t1, -ds); fi = 1; }
  } else if (C < 0.0 && B < 0.0) {
    if (t2 < -ds) { ri = t2; ro = std::min(t1, -2.0 * ds); }
    else if (t2 < ds) { ri = -ds / 2.0; ro = pinf; }
    else if (t1 < ds) { ri = std::min(t1, -ds); ro = t2; fo = 1; }
    else { ri = t2; ro = t1; fo = 1; }
  } else if (C < 0.0) {
    if (t2 < ds) { ri = pinf; ro = -pinf; }
    else if (t1 < -ds) { ri = -pinf; ro = t2; fo = 1; }
    else if (t1 < ds) { ri = t2; ro = -pinf / 2.0; }
    else { ri = t2; ro = t1; fo = 1; }
  } else {
    if (t2 < ds) { ri = -pinf; ro = pinf; }
    else if (t1 < -ds) { ri = t2; ro = -pinf / 2.0; fi = 1; }
    else if (t1 < ds) { ri = -pinf; ro = t2; }
    else { ri = t1; ro = t2; fi = 1; }
  }
  w.rin = ri;
  w.rout = ro;
  w.lri = fi;
  w.lro = fo;
}

// ---------------------------------------------------------------------------
// A body's record, ma[locat + i] as rec[i] (rec[1] the loop mark of the
// cached answer, rec[2] the type, rec[3] and rec[4] the cached faces,
// rec[6] the parameter index k, rec[7] the transformation), and its cached
// answer, fpd[k - 1 + i] as val[i] (the safety distance, rin, rout),
// followed by the body's parameters (fpd[k + 1 + n] is parameter n).
struct Cache {
  std::int32_t* rec;
  double* val;
};

Cache cache_of(std::int32_t locat, WorkTable<std::int32_t> ma, WorkTable<double> fpd) {
  ZQORA_BOUND(locat + 7, 1, ma.n);
  std::int32_t* rec = &ma[locat];
  return {rec, &fpd[std::int64_t{rec[6]} - 1]};
}

// An end within the snapping distance dstps of the search start dist is
// moved onto it. Snap is false on a search from the line's origin (dist 0,
// so dstps 0), where no end can snap.
template <bool Snap>
[[gnu::always_inline]] inline double snapped(double t, double dist, double dstps) {
  if constexpr (Snap) {
    if (std::fabs(t - dist) < dstps) return dist;
  }
  return t;
}

// The common end of a fresh computation: snap ends lying within dstps of
// dist onto it, turn an inverted pair of a convex body into the empty
// answer, widen a stretch of zero length, cache, and apply the complement
// convention of the quadric (the only body whose answer can stay inverted:
// a convex body's inverted pair has become empty by then).
template <bool Snap = true>
[[gnu::always_inline]] inline void finish(const Cache& c, std::int32_t itype, double dist, double dstps,
                                          double rin, double rout, double bnnear, int lri, int lro) {
  c.rec[3] = lri;
  c.rec[4] = lro;
  rin = snapped<Snap>(rin, dist, dstps);
  rout = snapped<Snap>(rout, dist, dstps);
  const bool quadric = itype == 15;
  if (rin > rout && !quadric) {
    rout = -PAREM.pinf;
  } else if (rin == rout) {
    // Widen towards larger distances whatever the sign, so that a stretch of
    // zero length behind the origin (a line through an edge) stays a stretch.
    rout = rout >= 0.0 ? rout * COMEPS.epsp1 : rout / COMEPS.epsp1;
  }
  c.val[0] = bnnear;
  c.val[1] = rin;
  c.val[2] = rout;
  if (quadric && rin > rout && rout > -PAREM.pinfmn) {
    PAREM.nbo = -PAREM.nbo;
    std::swap(rin, rout);
  }
  PAREM.rin = rin;
  PAREM.rout = rout;
  PAREM.lri = lri;
  PAREM.lro = lro;
  CMNEAR.bnnear = bnnear;
}

// The common end of a miss {pinf, -pinf}: only the end at pinf can lie
// within the snapping distance of dist (which is never negative where it
// snaps), and the pair stays inverted, so it becomes the empty answer.
template <bool Snap>
[[gnu::always_inline]] inline void finish_miss(const Cache& c, double dist, double dstps, double rin, double bnnear) {
  rin = snapped<Snap>(rin, dist, dstps);
  const double rout = -PAREM.pinf;
  c.val[0] = bnnear;
  c.val[1] = rin;
  c.val[2] = rout;
  PAREM.rin = rin;
  PAREM.rout = rout;
  PAREM.lri = 0;
  PAREM.lro = 0;
  CMNEAR.bnnear = bnnear;
  c.rec[3] = 0;
  c.rec[4] = 0;
}

// The common end of a stretch (-pinf, rout] with rout > -pinf: the end at
// -pinf never snaps, and the stretch is neither inverted nor of zero length.
template <bool Snap>
[[gnu::always_inline]] inline void finish_exit(const Cache& c, double dist, double dstps, double rin, double rout,
                                               double bnnear, int lro) {
  rout = snapped<Snap>(rout, dist, dstps);
  c.val[0] = bnnear;
  c.val[1] = rin;
  c.val[2] = rout;
  PAREM.rin = rin;
  PAREM.rout = rout;
  PAREM.lri = 0;
  PAREM.lro = lro;
  CMNEAR.bnnear = bnnear;
  c.rec[3] = 0;
  c.rec[4] = lro;
}

// The common end of a stretch with rin < rout when no end snaps: it is
// neither inverted nor of zero length.
[[gnu::always_inline]] inline void finish_ordered(const Cache& c, double rin, double rout, double bnnear, int lri,
                                                  int lro) {
  c.val[0] = bnnear;
  c.val[1] = rin;
  c.val[2] = rout;
  PAREM.rin = rin;
  PAREM.rout = rout;
  PAREM.lri = lri;
  PAREM.lro = lro;
  CMNEAR.bnnear = bnnear;
  c.rec[3] = lri;
  c.rec[4] = lro;
}

// The common end of a lean path's answer, by its shape.
template <bool Snap>
[[gnu::always_inline]] inline void finish(const Cache& c, std::int32_t itype, double dist, double dstps,
                                          const Answer& a) {
  switch (a.shape) {
    case Answer::miss: return finish_miss<Snap>(c, dist, dstps, a.rin, a.bnnear);
    case Answer::exit_only: return finish_exit<Snap>(c, dist, dstps, a.rin, a.rout, a.bnnear, a.lro);
    case Answer::ordered:
      if (!Snap) return finish_ordered(c, a.rin, a.rout, a.bnnear, a.lri, a.lro);
      break;
    case Answer::any:
    case Answer::caps: break;
  }
  finish<Snap>(c, itype, dist, dstps, a.rin, a.rout, a.bnnear, a.lri, a.lro);
}

// The bodies with a lean path of their own, in the global frame: the line
// read where the tracker keeps it, the answer straight to the common end.
// Each is a function of its own, so that none pays for the registers of
// another; each comes with and without the snapping of its ends.
template <bool Snap>
[[gnu::noinline]] void sphere_path(std::int32_t* rec, double* val, double dist, double dstps) {
  const Answer a = sphere_answer(val + 2, COMLAT.sb.data(), COMLAT.ub.data(), CMNEAR.ldnear, PAREM.pinf);
  finish<Snap>({rec, val}, 2, dist, dstps, a);
}

template <bool Snap>
[[gnu::noinline]] void rpp_clipped_path(std::int32_t* rec, double* val, double dist, double dstps) {
  const Answer a = rpp_clipped(val + 2, COMLAT.sb.data(), COMLAT.ub.data(), CMNEAR.ldnear, PAREM.pinf,
                               COMEPS.csneps, dstps);
  finish<Snap>({rec, val}, 9, dist, dstps, a);
}

template <bool Snap>
[[gnu::noinline]] void rpp_path(std::int32_t* rec, double* val, double dist, double dstps) {
  // dsmall, max(dstps, epso10), is the positive epso10 when dstps is 0.
  const double dsmall = Snap ? std::max(dstps, COMEPS.epso10) : COMEPS.epso10;
  Answer a;
  if (!rpp_inside(val + 2, COMLAT.sb.data(), COMLAT.ub.data(), PAREM.pinf, COMEPS.csneps, dsmall, a))
    return rpp_clipped_path<Snap>(rec, val, dist, dstps);
  finish<Snap>({rec, val}, 9, dist, dstps, a);
}

// The RCC's caps decide, apart from the rest so that the cylinder's path need
// not keep what they need: t_in, t_out the distances to the entry and exit
// caps, f_in the entry face (the exit face is the other one).
template <int A, bool Snap>
[[gnu::noinline]] void rcc_caps_path(std::int32_t* rec, double* val, double dist, double dstps, double t_in,
                                     double t_out, int f_in, double bnnear) {
  const double* P = val + 2;
  const double pinf = PAREM.pinf;
  const Answer a = rcc_caps_decide<Along<A>>(COMLAT.sb.data(), COMLAT.ub.data(), P + 1, P + 4, P[7], pinf,
                                             {t_in, t_out, bnnear, f_in, 3 - f_in, Answer::caps});
  finish<Snap>({rec, val}, 3, dist, dstps, a);
}

// Steep: a body of ordinary height, whose steep lines take the short cut;
// any other, zero height included, takes the plain path.
template <int A, bool Snap, bool Steep = true>
[[gnu::noinline]] void rcc_path(std::int32_t* rec, double* val, double dist, double dstps) {
  if constexpr (Steep) {
    const double* H = val + 2 + 4;
    if (!ordinary_height(Along<A>::dot(H, H))) return rcc_path<A, Snap, false>(rec, val, dist, dstps);
  }
  const Answer a =
      rcc_answer<A, Steep>(val + 2, COMLAT.sb.data(), COMLAT.ub.data(), CMNEAR.ldnear, PAREM.pinf);
  if (a.shape == Answer::caps) return rcc_caps_path<A, Snap>(rec, val, dist, dstps, a.rin, a.rout, a.lri, a.bnnear);
  finish<Snap>({rec, val}, 3, dist, dstps, a);
}

// Whether both components are zero (of either sign), from their bits.
inline bool both_zero(double a, double b) {
  return ((std::bit_cast<std::uint64_t>(a) | std::bit_cast<std::uint64_t>(b)) << 1) == 0;
}

// RCC: along a coordinate axis, or in any orientation.
template <bool Snap>
inline void rcc_path(std::int32_t* rec, double* val, double dist, double dstps) {
  const double* H = val + 2 + 4;
  if (both_zero(H[0], H[1])) return rcc_path<2, Snap>(rec, val, dist, dstps);
  if (both_zero(H[1], H[2])) return rcc_path<0, Snap>(rec, val, dist, dstps);
  if (both_zero(H[0], H[2])) return rcc_path<1, Snap>(rec, val, dist, dstps);
  rcc_path<3, Snap>(rec, val, dist, dstps);
}

// The lean path of a body without a transformation, if it has one.
template <bool Snap>
[[gnu::always_inline]] inline bool lean_path(std::int32_t itype, std::int32_t* rec, double* val, double dist,
                                             double dstps) {
  if (itype == 9) return rpp_path<Snap>(rec, val, dist, dstps), true;
  if (itype == 3) return rcc_path<Snap>(rec, val, dist, dstps), true;
  if (itype == 2) return sphere_path<Snap>(rec, val, dist, dstps), true;
  return false;
}

// Every other body, and every body with a transformation: the line brought
// into the body's frame and the body's own intersection.
[[gnu::noinline]] void fresh_general(std::int32_t* rec, double* val, double dist, double dstps) {
  const Cache c{rec, val};
  const std::int32_t itype = c.rec[2], ntr = c.rec[7];
  const double pinf = PAREM.pinf;
  Work w;
  w.pinf = pinf;
  w.dsmall = std::max(dstps, COMEPS.epso10);
  w.epscgm = COMEPS.epscgm;
  w.rin = pinf;
  w.rout = -pinf;
  w.bnnear = 0.0;
  w.lri = 0;
  w.lro = 0;
  w.itype = itype;
  w.ldnear = CMNEAR.ldnear;

  Line L;
  for (int i = 1; i <= 3; ++i) {
    L.x[i] = COMLAT.sb[i];
    L.u[i] = COMLAT.ub[i];
  }
  if (ntr != 0) {
    if (ntr > 0) {
      undotr(1, &L.x[1], &L.x[2], &L.x[3], ntr);
      undrto(1, &L.u[1], &L.u[2], &L.u[3], ntr);
    } else {
      dotrsf(1, &L.x[1], &L.x[2], &L.x[3], -ntr);
      dortno(1, &L.u[1], &L.u[2], &L.u[3], -ntr);
    }
    COMEPS.dxbabs = std::max(COMEPS.dxbabs, std::fabs(L.x[1]) + std::fabs(L.x[2]) + std::fabs(L.x[3]));
  }

  // P[n] is the body's n-th stored parameter.
  const double* P = c.val + 2;
  switch (itype) {
    case 1: polyhedron(P, L, w, COMEPS.epscg2); break;
    case 2: sphere(P, L, w); break;
    case 3: {
      Answer a = rcc_answer<3, false>(P, L.x + 1, L.u + 1, w.ldnear, pinf);
      if (a.shape == Answer::caps) a = rcc_caps_decide<Along<3>>(L.x + 1, L.u + 1, P + 1, P + 4, P[7], pinf, a);
      take(a, w);
      break;
    }
    case 5: cone(P, L, w); break;
    case 4: elliptic_cylinder(P, L, w); break;
    case 6: ellipsoid(P, L, w); break;
    case 7: box(P, L, w); break;
    case 8: wedge(P, L, w); break;
    case 9: rpp(P, L, w, COMEPS.csneps, dstps); break;
    case 10: infinite_cylinder(P, L, w, 1, 2, 3); break;
    case 11: plane_axis(P, L, w); break;
    case 12: plane_general(P, L, w); break;
    case 13: infinite_cylinder(P, L, w, 2, 3, 1); break;
    case 14: infinite_cylinder(P, L, w, 3, 1, 2); break;
    case 15: quadric(P, L, w); break;
    default:
      write_fmt(COMLIO.iout, "(' IN ZQXAGG ITYPE=',I5,5X,'IR=',I5,5X,'NBO=',I5)", {itype, PAREM.ir, PAREM.nbo});
      zqabrt("ZQXAGG", "UNKNOWN BODY TYPE");
  }
  CMNEAR.ldnear = w.ldnear;
  PAREM.itype = w.itype;
  finish(c, itype, dist, dstps, w.rin, w.rout, w.bnnear, w.lri, w.lro);
}

// The cached answer of this line.
// An inverted cached pair: the complement of a quadric (of any other body
// only within the snapping distance).
[[gnu::noinline]] void cached_inverted(const std::int32_t* rec, double rin, double rout) {
  if (rec[2] != 15 && rin - rout > PAREM.dist * COMEPS.epscgm) zqabrt("ZQXAGG", "CONCAVE-1!=QUA");
  PAREM.nbo = -PAREM.nbo;
  PAREM.rin = rout;
  PAREM.rout = rin;
}

void cached_answer(const Cache& c) {
  PAREM.lri = c.rec[3];
  PAREM.lro = c.rec[4];
  CMNEAR.bnnear = c.val[0];
  const double rin = c.val[1], rout = c.val[2];
  if (rin > rout && rout > -PAREM.pinfmn) return cached_inverted(c.rec, rin, rout);
  PAREM.rin = rin;
  PAREM.rout = rout;
}

}  // namespace

void zqxagg(std::int32_t locat, WorkTable<std::int32_t> ma, WorkTable<double> fpd) {
  const Cache c = cache_of(locat, ma, fpd);
  const std::int32_t loop = c.rec[1];
  const std::int32_t itype = c.rec[2];
  PAREM.loop = loop;
  PAREM.itype = itype;
  if (loop == PAREM.kloop) return cached_answer(c);

  // A fresh computation, cached under this line. The bodies with a lean
  // path of their own take it when they carry no transformation.
  c.rec[1] = PAREM.kloop;
  const double dist = PAREM.dist;
  if (c.rec[7] == 0) {
    // Most searches start at the line's origin, where no end can snap: dist
    // is zero, of either sign.
    if (std::bit_cast<std::uint64_t>(dist) << 1 == 0) {
      if (lean_path<false>(itype, c.rec, c.val, 0.0, 0.0)) return;
    } else if (lean_path<true>(itype, c.rec, c.val, dist, dist * COMEPS.epscgm)) {
      return;
    }
  }
  fresh_general(c.rec, c.val, dist, dist * COMEPS.epscgm);  // the snapping distance
}

}  // namespace zqora
