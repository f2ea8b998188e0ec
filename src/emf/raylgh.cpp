// Coherent (Rayleigh) scattering of the top photon of the shower stack:
// the element and the momentum transfer from an integrable majorant of
// (1 + cos^2 theta)/2 F^2(q, Z) with two rejection tests, the azimuth from
// the linear polarisation, the new direction and polarisation, the recoil
// of the atom.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf/emfprod.h"
#include "records/array.h"
#include "records/atffac.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kMajorant = 1.06;

// Per element of the medium: Z, the majorant's integral up to the q^2
// limit, its kind, the cumulative weights.
struct Element {
  int iz = 0;
  double s = 0.0;
  bool atan_kind = false;
};
Array<Element, 1, MXEMEL> elem{};
Array<double, 0, MXEMEL> cum{};

int weigh_elements(int mmat, double q2max, double zs) {
  const Emfcmp& c = EMFCMP;
  const double xx2qq = 2.479684880237295e-05 * EMFSWT.gv2emf;
  const int i0 = c.ic0emf[mmat], n = c.iclemf[mmat];
  cum[0] = 0.0;
  for (int j = 1; j <= n; ++j) {
    Element& el = elem[j];
    el.iz = static_cast<int>(std::lround(c.zetemf[i0 + j]));
    const double ql = xx2qq * std::exp(ATFFAC.xifqzt(6, el.iz));
    const double q = std::min(q2max, ql * ql), z2 = kMajorant * el.iz * el.iz;
    el.atan_kind = el.iz <= zs;
    if (el.atan_kind) {
      const double a1 = ATFFAC.a1fqzt[el.iz];
      el.s = z2 * std::atan(a1 * q) / a1;
    } else {
      const double a0 = ATFFAC.a0fqzt[el.iz];
      el.s = z2 * std::log1p(a0 * q) / a0;
    }
    cum[j] = cum[j - 1] + el.s * c.aocmbe[i0 + j];
  }
  return n;
}

// q^2 where the majorant's integral reaches the fraction r of el.s, and the
// majorant there.
double majorant_q2(const Element& el, double r, double& mj) {
  const double z2 = kMajorant * el.iz * el.iz;
  if (el.atan_kind) {
    const double a1 = ATFFAC.a1fqzt[el.iz], q2 = std::tan(r * el.s * a1 / z2) / a1;
    mj = z2 / (1.0 + (a1 * q2) * (a1 * q2));
    return q2;
  }
  const double a0 = ATFFAC.a0fqzt[el.iz], q2 = std::expm1(r * el.s * a0 / z2) / a0;
  mj = z2 / (1.0 + a0 * q2);
  return q2;
}

// The squared momentum transfer; r is left as the part of the accepting
// number below the form-factor test (in [0, 1) after division by f).
double sample_q2(int n, double q2max, double& racc) {
  double r = zqrndm(), f = 0.0, q2 = 0.0;
  long trial = 0;
  for (;;) {
    r = (r - f) / (1.0 - f);
    const double x = r * cum[n];
    int j = 1;
    while (j <= n && !(cum[j] > x)) ++j;
    if (j > n) zqabrt("RAYLGH", "3500");
    r = (x - cum[j - 1]) / (cum[j] - cum[j - 1]);
    for (;;) {
      double mj;
      q2 = majorant_q2(elem[j], r, mj);
      const double y = q2 / q2max, fa = 1.0 - 2.0 * y * (1.0 - y);
      const double r2 = zqrndm(), rp = (r2 - fa) / std::max(1.0 - fa, 1e-30);
      if (++trial >= kMaxEmfTrials) {
        emf_trial_warning("RAYLGH");
        racc = 0.0;
        return q2;
      }
      if (rp >= 0.0) {
        r = rp;
        continue;
      }
      r = r2 / fa;
      const double ff = atelff(std::sqrt(q2), elem[j].iz);
      f = ff * ff / mj;
      if (f > 1.0) zqabrt("RAYLGH", "FREJEC");
      if (r < f) {
        racc = r / f;
        return q2;
      }
      break;
    }
  }
}

// Polarised photon: azimuth from the polarisation, new direction and
// polarisation (p the recycled uniform number).
void turn_polarised(int np, double cth, double sth, double p) {
  Emfstk& st = EMFSTK;
  const Vec3 k{st.uemf[np], st.vemf[np], st.wemf[np]}, e{st.upol[np], st.vpol[np], st.wpol[np]};
  const Vec3 eta = cross(k, e);
  const double pw = sth * sth / (2.0 * cth * cth + sth * sth);
  double cphi, sphi;
  if (p >= pw) {
    p = (p - pw) / (1.0 - pw);
    sample_azimuth(cphi, sphi);
  } else {
    p /= pw;
    weighted_azimuth(p, false, cphi, sphi, "RAYLGH");
  }
  const double c = sth * cphi, b = sth * sphi;
  Vec3 k1{cth * k.x + c * e.x + b * eta.x, cth * k.y + c * e.y + b * eta.y, cth * k.z + c * e.z + b * eta.z};
  const double nn = std::sqrt((1.0 - c) * (1.0 + c));
  Vec3 e1;
  if (nn > 0.0) {
    const double a = (p >= 0.5 ? 1.0 : -1.0) / nn, bb = -c * a;
    e1 = {a * e.x + bb * k1.x, a * e.y + bb * k1.y, a * e.z + bb * k1.z};
  } else {
    // New direction along the old polarisation: the old direction's part
    // perpendicular to the new one.
    const double t = dot(k, k1);
    e1 = {k.x - t * k1.x, k.y - t * k1.y, k.z - t * k1.z};
    const double a = 1.0 / std::sqrt(dot(e1, e1));
    e1 = {a * e1.x, a * e1.y, a * e1.z};
  }
  emf_unit_length(k1, " Rayleigh_1:");
  emf_unit_length(e1, " Rayleigh_2:");
  const double t = emf_perpendicular(k1, e1);
  if (std::abs(t) > 1e-12) write_free(15, {" Rayleigh_p:", " TXYZ:", t});
  st.uemf[np] = k1.x;
  st.vemf[np] = k1.y;
  st.wemf[np] = k1.z;
  st.upol[np] = e1.x;
  st.vpol[np] = e1.y;
  st.wpol[np] = e1.z;
}

}  // namespace

void raylgh(int mmat) {
  Emfstk& st = EMFSTK;
  const int np = st.npemf;
  const double p0 = st.pmemf[np];
  const Vec3 u0{st.uemf[np], st.vemf[np], st.wemf[np]};
  RESNUC.ichbln = 0;
  st.lloemf[np] += 1;
  const double e = st.etemf[np], q2max = 4.0 * e * e;
  const double zs = 2.5 * std::log10(e * EMFSWT.emf2mv) + 6.2;
  const int n = weigh_elements(mmat, q2max, zs);
  double racc;
  const double q2 = sample_q2(n, q2max, racc);
  const double s2 = q2 / q2max;  // sin^2(theta/2)
  const double cth = 1.0 - 2.0 * s2, sth = std::sqrt(std::max(0.0, (1.0 - cth) * (1.0 + cth)));
  if (emf_polarised(np)) {
    turn_polarised(np, cth, sth, racc);
  } else {
    double cphi, sphi;
    sample_azimuth(cphi, sphi);
    const Vec3 d = emf_rotate(sth, cth, cphi, sphi, u0.x, u0.y, u0.z);
    st.uemf[np] = d.x;
    st.vemf[np] = d.y;
    st.wemf[np] = d.z;
  }
  const double p1 = st.pmemf[np];
  RESNUC.pxres = p0 * u0.x - p1 * st.uemf[np];
  RESNUC.pyres = p0 * u0.y - p1 * st.vemf[np];
  RESNUC.pzres = p0 * u0.z - p1 * st.wemf[np];
}

}  // namespace zqora
