// An optical photon at a boundary: the medium behind it (from its material,
// or from the user routine of a special boundary), the surface normal
// (tilted on a rough surface), the photon's polarisation state relative to
// the plane of incidence, and Fresnel reflection or refraction of that
// state, with total internal reflection, metals and sides without optical
// properties; a rough surface gets a second pass when the first result
// points the wrong way.
#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "optical/optical.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/field.h"

namespace zqora {

namespace {

struct Vec {
  double x = 0.0, y = 0.0, z = 0.0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(Vec a) { return std::sqrt(dot(a, a)); }
Vec unit(Vec a) {
  const double n = norm(a);
  return n > 0.0 ? (1.0 / n) * a : a;
}
// The part of p perpendicular to k, normalised.
Vec perpendicular(Vec p, Vec k) { return unit(p - dot(p, k) * k); }

constexpr int kMaxRoughDraws = 1000000;

// The special boundary between two regions, searched from the first entry.
bool special_boundary(int mreg, int newreg) {
  const Opphcm& o = OPPHCM;
  for (int i = 1; i <= o.nxopbx; ++i) {
    if (o.m1rgbx[i] == mreg && (o.m2rgbx[i] == newreg || o.m2rgbx[i] == -1)) return true;
    if (o.m1rgbx[i] == newreg && (o.m2rgbx[i] == mreg || o.m2rgbx[i] == -1)) return true;
  }
  return false;
}

// The two sides of the surface during one pass.
struct Sides {
  double na, nb, sigaba, sigabb, sigdfa, sigdfb;
};

// The photon projected on a polarisation state of the plane of incidence.
struct State {
  Vec p;
  bool lparpl = false;
  double xsipol = 1.0, usrpol = 0.0, aktpol = 0.0;
};

State polarisation_state(Vec p, Vec k, Vec n, Vec t, Vec xi) {
  State s;
  const double rho = zqrndm();
  bool sstate;
  if (std::fabs(p.x) > 1.000000000000001) {
    sstate = rho < 0.5;
    if (rho < 0.25) s.p = -1.0 * xi;
    else if (rho < 0.5) s.p = xi;
    else if (rho < 0.75) s.p = cross(k, xi);
    else s.p = cross(xi, k);
  } else {
    // The photon is found in the s-state with the probability of the
    // square of its projection on it (the share of the intensity, as for
    // a polariser), in the p-state otherwise.
    const double pi = dot(p, xi);
    sstate = rho < pi * pi;
    if (sstate) s.p = (pi < 0.0 ? -1.0 : 1.0) * xi;
    else s.p = unit(p - pi * xi);
  }
  if (sstate) return s;
  s.lparpl = true;
  s.xsipol = 0.0;
  s.usrpol = dot(s.p, n);
  s.aktpol = dot(s.p, t);
  return s;
}

// The transmission probability of the state; may set nb (and the
// diffusion behind a metal) for the directions that follow.
double transmission(Sides& sd, double& sigdnw, double siganw, double wvlngt, double cosi, double sini, bool lparpl) {
  if (std::fabs(sd.nb) > 1e15) {
    const double p = sd.sigdfb;
    sigdnw = 0.0;
    sd.nb = sd.na;
    return p;
  }
  if (std::fabs(sd.nb - 1.0) < 2e-15 && siganw > 0.3333333333333333 / wvlngt) {
    sd.nb = sd.na;
    return 1.0;
  }
  if (std::fabs(sd.na - sd.nb) < 5e-16 * std::fabs(sd.na)) return 1.0;
  const double sint = sd.na / sd.nb * sini;
  if (sint >= 1.0) return 0.0;
  const double cost = std::sqrt((1.0 - sint) * (1.0 + sint));
  const double tau = lparpl ? 2.0 * sd.na * cosi / (sd.nb * cosi + sd.na * cost)
                            : 2.0 * sd.na * cosi / (sd.na * cosi + sd.nb * cost);
  return cost * tau * tau * sd.nb / (sd.na * cosi);
}

}  // namespace

void srfrgh(double txx, double tyy, double tzz, double& ux, double& uy, double& uz, int mreg, int newreg, int mmat,
            int mmatnw, bool& lrghns) {
  const Opphcm& o = OPPHCM;
  double r = -1.0;
  for (int i = 1; i <= o.nxoppb && r < 0.0; ++i) {
    if ((o.m1rghn[i] == mmat && (o.m2rghn[i] == mmatnw || o.m2rghn[i] == -1)) ||
        (o.m1rghn[i] == mmatnw && (o.m2rghn[i] == mmat || o.m2rghn[i] == -1)))
      r = o.rghnss[i];
  }
  if (r < 0.0) r = frghns(txx, tyy, tzz, ux, uy, uz, mreg, newreg, mmat, mmatnw);
  lrghns = r >= 5e-16;
  if (!lrghns) return;
  r = std::min(r, 0.5);
  const bool along_z = ux * ux + uy * uy <= 2.5e-31;
  const double cost0 = uz;
  double sint0 = 0.0, cosp0 = 1.0, sinp0 = 0.0;
  Vec d;
  if (along_z) {
    d = {-txx, -tyy, -cost0 * tzz};
  } else {
    sint0 = std::sqrt(ux * ux + uy * uy);
    cosp0 = ux / sint0;
    sinp0 = uy / sint0;
    const double h = cosp0 * txx + sinp0 * tyy;
    d = {-cost0 * h + sint0 * tzz, sinp0 * txx - cosp0 * tyy, -cost0 * tzz - sint0 * h};
  }
  for (int tries = 0; tries < kMaxRoughDraws; ++tries) {
    double g;
    zqnrrn(g);
    const double cose = 1.0 - g * r;
    if (std::fabs(cose) >= 1.0) continue;
    const double sine = std::sqrt((1.0 - cose) * (1.0 + cose));
    double sfe, cfe;
    sfecfe(sfe, cfe);
    const Vec u{sine * cfe, sine * sfe, cose};
    if (dot(u, d) <= 0.0) continue;
    if (along_z) {
      ux = u.x, uy = u.y, uz = cost0 * u.z;
    } else {
      ux = u.x * cosp0 * cost0 - u.y * sinp0 + u.z * cosp0 * sint0;
      uy = u.x * sinp0 * cost0 + u.y * cosp0 + u.z * sinp0 * sint0;
      uz = u.z * cost0 - u.x * sint0;
    }
    return;
  }
  // No tilt was found: the untilted normal serves.
}

BoundaryResult opbndx(double& txx, double& tyy, double& tzz, double& txpol, double& typol, double& tzpol,
                      double omgpho, double wvlngt, int mreg, int newreg, int mmat, const OpticalSide& here) {
  BoundaryResult res;
  OpticalSide& nw = res.beyond;
  const int mmatnw = ZQXMAT.medzqx(newreg, TRACKR.iprodc == 2 ? 2 : 1);
  if (special_boundary(mreg, newreg)) {
    ophbdx(omgpho, wvlngt, mreg, newreg, nw.sigmab, nw.sigmdf, nw.rfindx, nw.vgroup, res.lphkll);
    if (res.lphkll) return res;
  } else {
    cmoppr(omgpho, wvlngt, mmatnw, nw.sigmab, nw.sigmdf, nw.rfindx, nw.vgroup);
  }
  const Vec nn{MULBOU.unorml, MULBOU.vnorml, MULBOU.wnorml};
  Vec n = nn;
  bool rough = false;
  srfrgh(txx, tyy, tzz, n.x, n.y, n.z, mreg, newreg, mmat, mmatnw, rough);
  Sides sd{here.rfindx, nw.rfindx, here.sigmab, nw.sigmab, here.sigmdf, nw.sigmdf};
  if (std::fabs(sd.na) > 1e15 && std::fabs(nw.rfindx) <= 1e15) sd.nb = sd.na;
  Vec k{txx, tyy, tzz};
  Vec p{txpol, typol, tzpol};
  for (;;) {
    ++res.passes;
    const double usclrk = dot(k, n);
    Vec t = k - usclrk * n;
    if (norm(t) < 5e-16) {
      Vec r;
      raco(r.x, r.y, r.z);
      t = r - dot(r, n) * n;
    }
    // Near normal incidence t is a small difference of nearly equal vectors:
    // its rounding error along n, grown by the normalisation, would tilt the
    // refracted polarisation off the new direction. A second projection
    // keeps t perpendicular to n.
    t = unit(t - dot(t, n) * n);
    const double aksclk = dot(k, t);
    const Vec xi = cross(n, t);
    const State st = polarisation_state(p, k, n, t, xi);
    res.lparpl = st.lparpl;
    p = st.p;
    const double pk = dot(p, k);
    if (std::fabs(pk) > 2e-13) write_fmt(15, "(A,1PG23.15,A)", {" *** Kasoph: bad polarization before surface", pk, " ***"});
    p = perpendicular(p, k);
    const double cosi = std::min(std::fabs(usclrk), 1.0);
    const double sini = std::sqrt((1.0 - cosi) * (1.0 + cosi));
    const double prob = transmission(sd, nw.sigmdf, nw.sigmab, wvlngt, cosi, sini, st.lparpl);
    bool into_old;
    if (zqrndm() < prob) {
      res.lrflct = false;
      const double r = sd.na / sd.nb;
      if (std::fabs(r - 1.0) >= 5e-16) {
        const double q = std::sqrt((aksclk / usclrk) * (aksclk / usclrk) * (1.0 - r) * (1.0 + r) + 1.0);
        k = r * aksclk * t + usclrk * q * n;
        p = q * st.aktpol * t + r * st.usrpol * n + st.xsipol * xi;
      }
      into_old = lbxrfl(newreg, mreg, k.x, k.y, k.z) != res.lswapn;
      if (!into_old || !rough || res.passes > 1) break;
      n = -1.0 * nn;
      sd = {nw.rfindx, here.rfindx, nw.sigmab, here.sigmab, nw.sigmdf, here.sigmdf};
      res.lswapn = true;
    } else {
      res.lrflct = true;
      k = aksclk * t - usclrk * n;
      p = st.usrpol * n - st.aktpol * t + st.xsipol * xi;
      into_old = lbxrfl(newreg, mreg, k.x, k.y, k.z) != res.lswapn;
      if (into_old || !rough || res.passes > 1) break;
      n = nn;
    }
  }
  mgcsnr(k.x, k.y, k.z, "  KASOPH", "_TXX");
  mgcsnr(p.x, p.y, p.z, "  KASOPH", "_POL");
  const double pk = dot(p, k);
  if (std::fabs(pk) > 2e-13) {
    write_fmt(15, "(A,1P,3(G23.15),0P,3L2,A)",
              {" *** Kasoph: bad polarization after surface ", pk, sd.na, sd.nb, res.lrflct, res.lswapn, res.lparpl,
               " ***"});
  }
  p = perpendicular(p, k);
  txx = k.x, tyy = k.y, tzz = k.z;
  txpol = p.x, typol = p.y, tzpol = p.z;
  res.cross = res.lswapn == res.lrflct;
  return res;
}

}  // namespace zqora
