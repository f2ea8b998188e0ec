// How far the path of the current particle reaches in the direction it
// moves: inward the closest approach (or the radius of the step that
// reflects it), outward the radius that turns it back. The stepwise
// potential is corrected where its steps would treat a path differently
// from the smooth potential they sample: a grazing path gets its own
// angular momentum in the innermost bin, a boundary the steps close but
// the interpolated potential leaves open gets a correction entry, and a
// bin the steps leave open but the interpolated potential closes is closed.
#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/track_plane.h"
#include "records/lbrctr.h"
#include "records/nucge.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/potart.h"

namespace zqora {

namespace {

constexpr const char* kBimcal = "BIMCAL";

// The energy and squared momentum of the path in bin j.
struct BinState {
  double e = 0, p2 = 0;
};
BinState in_bin(std::string_view routine, int j, double m) {
  const Lbrctr& b = LBRCTR;
  const double e = b.egiven + b.vgiven - bin_potential(routine, j);
  return {e, momentum_sq(e, m)};
}

struct Turning {
  double result = 0;
  bool reflected = false;
  double upot = 0;
};

// The bin in which the inward path turns, or the step that
// reflects it.
Turning find_turning_bin(const double* radsft, double m) {
  const Lbrctr& b = LBRCTR;
  Nucsft& f = NUCSFT;
  const double l2 = b.angmom * b.angmom;
  for (int j = f.isfint; j >= 1; --j) {
    const BinState s = in_bin(kBimcal, j, m);
    const double rin = radsft[j - 1];
    if (s.p2 > 0.0 && l2 / s.p2 >= rin * rin) {
      const double bb = std::sqrt(l2 / s.p2);
      if (bb > radsft[j]) {
        f.ibsfmn = j + 1;
        return {radsft[j], true, bin_potential(kBimcal, j + 1)};
      }
      f.ibsfmn = j;
      return {bb, false, bin_potential(kBimcal, j)};
    }
    if (s.p2 <= 0.0 && !(s.p2 == 0.0 && l2 == 0.0)) {
      f.ibsfmn = j + 1;
      return {radsft[j], true, bin_potential(kBimcal, j + 1)};
    }
  }
  zqabrt(kBimcal, "BIMCAL-100");
}

// The weight of the step-corrected radial momentum against the plain one.
double correction_weight(double delta, double dmean) {
  const double ad = std::abs(delta), am = std::abs(dmean);
  return ad > 4.0 * am ? 1.0 : (ad - 2.0 * am) * 0.5 / am;
}

// The radial momentum of squared momentum po2 at radius rnext (angular
// momentum l), and the mean of its value scaled to the step radius (where
// the tangential momentum is sqrt(pt2)) and the radial momentum pr there.
struct Radial {
  double pra = 0, pm = 0;
};
Radial radial_near_step(double l, double rnext, double po2, double pt2, double pr) {
  const double pa = l / rnext;
  const double pra = std::sqrt(po2 - pa * pa);
  return {pra, (pa * pra / std::sqrt(pt2) + pr) * 0.5};
}

// A grazing reflection at the step R(n - 1) into the closed bin
// n - 1 is let in with the angular momentum the smooth potential gives.
double correct_grazing_reflection(const double* radsft, double m, double result) {
  const Lbrctr& b = LBRCTR;
  Potart& a = POTART;
  const int n = NUCSFT.ibsfmn;
  const double l = b.angmom;
  const double du = bin_potential(kBimcal, n) - bin_potential(kBimcal, n - 1);
  const double rs = radsft[n - 1];
  const double pt2 = l * l / (rs * rs);
  const BinState o = in_bin(kBimcal, n, m);
  const double pr2 = o.p2 - pt2;
  a.lbimmn = false;
  if (o.p2 <= 0.0 || pr2 / o.p2 >= 0.04 || pr2 < 0.0) return result;
  const double pr = std::sqrt(pr2);
  const double delta = -pr;
  const Radial rn = radial_near_step(l, radsft[n], o.p2, pt2, pr);
  const double pra = rn.pra;
  const double dmean = (2.0 * o.e * du + du * du) / (2.0 * rn.pm);
  if (std::abs(delta) <= 2.0 * std::abs(dmean) || pr + dmean <= 0.1 * pr) return result;
  const BinState i = in_bin(kBimcal, n - 1, m);
  if (i.p2 <= 0.0) return result;
  a.lbimmn = true;
  const double w = correction_weight(delta, dmean);
  const double d = delta * (pr + dmean) / pra;
  const double pi = std::sqrt(i.p2);
  const double pe = pr + w * d + (1.0 - w) * (0.0 - pr);
  const double q = std::sqrt((pi - pe) * (pi + pe));
  a.anbimn[1] = q * rs;
  a.anbimn[2] = l;
  NUCSFT.ibsfmn = n - 1;
  return std::clamp(std::sqrt(a.anbimn[1] * a.anbimn[1] / i.p2), radsft[n - 2], rs);
}

// A path turning just inside the step at R(n) gets the angular
// momentum in bin n that the smooth potential gives.
double correct_grazing_turn(const double* radsft, double m, double result) {
  const Lbrctr& b = LBRCTR;
  Potart& a = POTART;
  const int n = NUCSFT.ibsfmn;
  const double l = b.angmom;
  const double du = bin_potential(kBimcal, n + 1) - bin_potential(kBimcal, n);
  a.lbimmn = false;
  if (std::abs(du) <= 5e-16) return result;
  const double rs = radsft[n];
  const double pt2 = l * l / (rs * rs);
  const BinState o = in_bin(kBimcal, n + 1, m);
  const double pr2 = o.p2 - pt2;
  if (o.p2 <= 0.0 || pr2 / o.p2 >= 0.04 || pr2 < 0.0 || NUCSFT.isfint <= n) return result;
  const double pr = std::sqrt(pr2);
  const double dsq = 2.0 * o.e * du + du * du;
  const double delta = dsq / (pr + std::sqrt(pr2 + dsq));
  const Radial rn = radial_near_step(l, radsft[n + 1], o.p2, pt2, pr);
  const double pra = rn.pra;
  const double dmean = dsq / (2.0 * rn.pm);
  if (std::abs(delta) <= 2.0 * std::abs(dmean)) return result;
  a.lbimmn = true;
  const double w = correction_weight(delta, dmean);
  const double d = delta * (pr + dmean) / pra;
  const BinState i = in_bin(kBimcal, n, m);
  const double pi = std::sqrt(i.p2);
  const double pt = l / rs;
  const double po = std::sqrt((pi - pt) * (pi + pt));
  const double pe = pr + w * d + (1.0 - w) * (po - pr);
  const double q = std::sqrt((pi - pe) * (pi + pe));
  a.anbimn[1] = q * rs;
  a.anbimn[2] = l;
  return std::sqrt(a.anbimn[1] * a.anbimn[1] / i.p2);
}

double bimcal_inward(const double* radsft, double m) {
  const Turning t = find_turning_bin(radsft, m);
  NUCGE2.vprbim = -t.upot;
  return t.reflected ? correct_grazing_reflection(radsft, m, t.result) : correct_grazing_turn(radsft, m, t.result);
}

// The potential interpolated linearly between the mid-points of bins
// jlo and jlo + 1: K + s rho.
struct Line {
  double s = 0, k = 0;
};
Line interpolate(int jlo) {
  const double d0 = bin_midpoint(kBimcal, jlo), d1 = bin_midpoint(kBimcal, jlo + 1);
  const double u0 = bin_potential(kBimcal, jlo), u1 = bin_potential(kBimcal, jlo + 1);
  const double s = (u1 - u0) / (d1 - d0);
  return {s, u0 - d0 * s};
}

// Whether the interpolated potential between the mid-points of bins jlo
// and jlo + 1 turns back a path of squared angular momentum G; gfac scales
// G in the reference-point test (types 2 to 4 of the barrier tests). Inline:
// the barrier scan asks it bin by bin.
[[gnu::always_inline]] inline bool interpolated_barrier(const Line& ln, int jlo, double m, double g, double gfac) {
  const Lbrctr& b = LBRCTR;
  const double rdvvpo = POTART.rdvvpo;
  const double ev_tot = b.egiven + b.vgiven;
  const double d0 = bin_midpoint(kBimcal, jlo), d1 = bin_midpoint(kBimcal, jlo + 1);
  double rho = d0, eo = ev_tot - bin_potential(kBimcal, jlo);
  if (d0 < rdvvpo) rho = rdvvpo, eo = ev_tot - ln.k - ln.s * rdvvpo;
  if (g * gfac >= rho * rho * momentum_sq(eo, m)) return true;
  const double ev = ev_tot - ln.k;
  const double rz = (ev - m) / ln.s;
  if (d0 <= rz && rz <= d1) return true;
  if (ev / ln.s > d1) return false;
  const double rt = (3.0 * ev + std::sqrt(8.0 * m * m + ev * ev)) * 0.25 / ln.s;
  if (rt < d0 || rt > d1) return false;
  const double et = ev_tot - (ln.k + ln.s * rt);
  return rt * rt * momentum_sq(et, m) <= g * (1.0 + 1e-15);
}

// A correction entry for entering bin j; the squared angular momentum
// to use from there on.
double add_correction_entry(const double* radsft, const Line& ln, int j, double pj2, double m) {
  const Lbrctr& b = LBRCTR;
  Potart& a = POTART;
  a.lpoart = true;
  if (a.nsfart >= MXSFAR) zqabrt(kBimcal, "NSFART>20");
  const int n = ++a.nsfart;
  a.isfart(1, n) = j - 1, a.isfart(2, n) = j;
  a.vpxart[n] = ln.k + ln.s * radsft[j - 1];
  a.epxart[n] = b.egiven + b.vgiven - a.vpxart[n];
  const double px2 = momentum_sq(a.epxart[n], m);
  if (px2 * radsft[j - 1] * radsft[j - 1] <= a.angasq) zqabrt(kBimcal, "BIMCAL_ANGASQ");
  const double aa = a.angasq * pj2 / px2;
  a.anmxar[n] = std::sqrt(aa);
  return aa;
}

// Whether the smooth potential, interpolated below bin j, turns the
// path back before it although the steps let it in.
bool smooth_closes_before(int j, double m) {
  const double g = POTART.angasq;
  const double d = bin_midpoint(kBimcal, j - 1);
  if (g >= d * d * in_bin(kBimcal, j - 1, m).p2) return true;
  if (j - 1 == 1) return false;
  const Line ln = interpolate(j - 2);
  if (!(ln.s > 0.0)) return false;
  return interpolated_barrier(ln, j - 2, m, g, 1.0 - 1e-15);
}

// Turned back at the inner radius of bin j.
double turned_back(const double* radsft, int j) {
  NUCSFT.ibsfmx = j - 1;
  return radsft[j - 1];
}

double bimcal_outward(const double* radsft, int mcsfbn, double m) {
  const Lbrctr& b = LBRCTR;
  Potart& a = POTART;
  Nucsft& f = NUCSFT;
  NUCGE2.vprbim = -b.vgiven;
  const double g = a.angasq;
  double aa = b.angmom * b.angmom;
  for (int j = f.isfint + 1; j <= mcsfbn; ++j) {
    const BinState s = in_bin(kBimcal, j, m);
    const double w = s.p2 * radsft[j - 1] * radsft[j - 1];
    if (aa >= w) {
      if (a.lrlbar) return turned_back(radsft, j);
      const double dj = bin_midpoint(kBimcal, j);
      bool real = g >= s.p2 * dj * dj;
      Line ln;
      if (!real) {
        ln = interpolate(j - 1);
        if (ln.s <= 0.0) zqabrt(kBimcal, "BIMCAL_VFPOTA");
        real = interpolated_barrier(ln, j - 1, m, g, 1.0);
      }
      if (real) {
        a.lrlbar = true;
        return turned_back(radsft, j);
      }
      aa = add_correction_entry(radsft, ln, j, s.p2, m);
      continue;
    }
    if (bin_midpoint(kBimcal, j - 1) >= a.rdvvpo && !a.lbrpen && !a.lrlbar && smooth_closes_before(j, m)) {
      a.lrlbar = a.ltrart = true;
      return turned_back(radsft, j);
    }
  }
  f.ibsfmx = mcsfbn + 1;
  return 1e30;
}

}  // namespace

double bimcal(const int& mrsfbn, const int& mvsfbn, const int& mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft) {
  (void)mrsfbn, (void)mvsfbn, (void)vcosft, (void)vposft;
  const double m = track_mass();
  if (NUCSFX.lingng) return bimcal_inward(radsft, m);
  return bimcal_outward(radsft, mcsfbn, m);
}

}  // namespace zqora

namespace zqora {

double bimstr(const int& mrsfbn, const int& mvsfbn, const int& mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft) {
  (void)mvsfbn, (void)mcsfbn, (void)vcosft, (void)vposft;
  constexpr const char* kBimstr = "BIMSTR";
  const Lbrctr& b = LBRCTR;
  Nucsft& f = NUCSFT;
  POTART.lbimmn = false;
  const double m = track_mass();
  const double b2 = b.angmom * b.angmom / (b.pgiven * b.pgiven);
  if (NUCSFX.lingng) {
    for (int j = f.isfint; j >= 1; --j) {
      if (in_bin(kBimstr, j, m).p2 < 0.0) {
        f.ibsfmn = j + 1;
        NUCGE2.vprbim = -bin_potential(kBimstr, j + 1);
        return radsft[j];
      }
      if (radsft[j - 1] * radsft[j - 1] <= b2) {
        f.ibsfmn = j;
        NUCGE2.vprbim = -bin_potential(kBimstr, j);
        return std::sqrt(b2);
      }
    }
    zqabrt(kBimstr, "BIMSTR-100");
  }
  NUCGE2.vprbim = -b.vgiven;
  for (int j = f.isfint + 1; j <= mrsfbn + 2; ++j) {
    if (in_bin(kBimstr, j, m).p2 < 5e-16) {
      f.ibsfmx = j - 1;
      return radsft[j - 1];
    }
  }
  f.ibsfmx = mrsfbn + 2;
  return radsft[mrsfbn + 2];
}

}  // namespace zqora
