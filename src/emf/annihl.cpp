// Annihilation of the positron at the top of the shower stack into two
// photons: in flight on an atomic electron at rest (angle from the
// two-photon cross section in the centre-of-mass frame, boosted to the
// laboratory) and at rest (back to back, one electron mass each, isotropic
// or biased about a preferred direction, with perpendicular polarisations).
#include <cmath>

#include "decay/decay.h"
#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "records/dcdrbs.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Cosine of the photon angle in the centre-of-mass frame (forward hemisphere).
double cms_cosine(double beta) {
  const double a = 1.0 / beta, ratio = (a + 1.0) / (a - 1.0);
  const double norm = a * a + 2.0 / (1.0 + beta * beta);
  double f = 0.0, r = zqrndm(), c = 0.0;
  for (long trial = 1;; ++trial) {
    const double x = std::pow(ratio, (r - f) / (1.0 - f));
    c = a * (x - 1.0) / (x + 1.0);
    const double s2 = 1.0 - c * c;
    f = (c * c + a * a + 2.0 * s2 * (1.0 - beta) * (1.0 + beta) / ((1.0 - beta * c) * (1.0 + beta * c))) / norm;
    r = zqrndm();
    if (r < f) return c;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("ANNFLG");
      return c;
    }
  }
}

// A photon of the boosted momentum in entry np.
void boosted_photon(int np, const Vec3& k, const Vec3& eta, double gamcms, double ecms) {
  Emfstk& s = EMFSTK;
  const double ek = dot(eta, k), f = ek / (1.0 + gamcms) + ecms;
  const Vec3 p{k.x + eta.x * f, k.y + eta.y * f, k.z + eta.z * f};
  const double pn = std::sqrt(dot(p, p));
  s.etemf[np] = s.pmemf[np] = gamcms * ecms + ek;
  s.uemf[np] = p.x / pn;
  s.vemf[np] = p.y / pn;
  s.wemf[np] = p.z / pn;
  s.ichemf[np] = 0;
  s.cmpemf[np] = 0.0;
  emf_unpolarise(np);
}

// The axis and polar angle of the first photon at rest, and its weight factor.
Vec3 rest_axis(double& costh, double& sinth) {
  Emfstk& s = EMFSTK;
  const int np = s.npemf;
  const Dcdrbs& d = DCDRBS;
  if (!d.ldcdrb[4]) {
    costh = 2.0 * zqrndm() - 1.0;
    sinth = std::sqrt((1.0 - costh) * (1.0 + costh));
    return {0.0, 0.0, s.wemf[np] >= 0.0 ? 1.0 : -1.0};
  }
  stdcdb(4, 7, 7, 0, 0.0, 0.0, 0.0, 1.0, true);
  const Vec3 axis{d.sth0dc * d.cph0dc, d.sth0dc * d.sph0dc, d.cth0dc};
  const double r = zqrndm();
  if (!d.ldcdbc) {
    costh = 2.0 * r - 1.0;
    sinth = std::sqrt((1.0 - costh) * (1.0 + costh));
    return axis;
  }
  const double lambda = d.aldcdc, e1 = std::exp(-1.0 / lambda), y = r * (1.0 - e1);
  const double omc = y < 1e-5 ? lambda * y * (1.0 + y * (0.5 + y * (1.0 / 3.0 + y / 4.0)))
                              : -lambda * std::log((1.0 - r) + r * e1);
  costh = 1.0 - omc;
  sinth = std::sqrt(std::max(0.0, omc * (2.0 - omc)));
  s.wtemf[np] *= (1.0 - e1) * lambda / (r * e1 + 1.0 - r);
  return axis;
}

// Perpendicular linear polarisations of the two photons at rest.
void rest_polarisations(int n1, int n2) {
  Emfstk& s = EMFSTK;
  const Vec3 d{s.uemf[n2], s.vemf[n2], s.wemf[n2]};
  const double a = kTwoPi * zqrndm();
  Vec3 r{std::sin(a), std::cos(a), 0.0};
  if (std::fabs(d.x) > 0.5) {
    r = {0.0, std::cos(a), std::sin(a)};
  } else if (std::fabs(d.y) > 0.5) {
    r = {std::cos(a), 0.0, std::sin(a)};
  }
  Vec3 p1 = cross(r, d);
  const double n = std::sqrt(dot(p1, p1));
  p1 = {p1.x / n, p1.y / n, p1.z / n};
  const double sign = zqrndm() < 0.5 ? 1.0 : -1.0;
  const Vec3 c = cross(d, p1);
  s.upol[n1] = p1.x, s.vpol[n1] = p1.y, s.wpol[n1] = p1.z;
  s.upol[n2] = sign * c.x, s.vpol[n2] = sign * c.y, s.wpol[n2] = sign * c.z;
}

}  // namespace

void annflg(int /*mmat*/) {
  Emfstk& s = EMFSTK;
  const int np = s.npemf;
  RESNUC.ichbln = 1;
  const double m = EMFSWT.ameemf, e = s.etemf[np], p = s.pmemf[np], et = e + m;
  const double mass = std::sqrt((et - p) * (et + p));
  const double gamcms = et / mass, etacms = p / mass, ecms = mass / 2.0;
  const Vec3 dir{s.uemf[np], s.vemf[np], s.wemf[np]};
  const Vec3 eta{etacms * dir.x, etacms * dir.y, etacms * dir.z};
  const double c = cms_cosine(etacms / gamcms), sn = std::sqrt(std::max(0.0, 1.0 - c * c));
  double cphi = 0.0, sphi = 0.0;
  sample_azimuth(cphi, sphi);
  const Vec3 u = emf_rotate(sn, c, cphi, sphi, dir.x, dir.y, dir.z);
  const Vec3 k{ecms * u.x, ecms * u.y, ecms * u.z};
  ++s.lloemf[np];
  boosted_photon(np, k, eta, gamcms, ecms);
  emf_stack_room("Annflg");
  emf_copy_parent(np, np + 1);
  boosted_photon(np + 1, {-k.x, -k.y, -k.z}, eta, gamcms, ecms);
  s.npemf = np + 1;
  RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
}

void annrst() {
  Emfstk& s = EMFSTK;
  const int np = s.npemf;
  RESNUC.ichbln = 1;
  const double m = EMFSWT.ameemf;
  s.etemf[np] = s.pmemf[np] = m;
  s.ichemf[np] = 0;
  double costh = 1.0, sinth = 0.0;
  const Vec3 axis = rest_axis(costh, sinth);
  emf_unpolarise(np);
  s.cmpemf[np] = 0.0;
  ++s.lloemf[np];
  double cphi = 0.0, sphi = 0.0;
  sample_azimuth(cphi, sphi);
  const Vec3 d = emf_rotate(sinth, costh, cphi, sphi, axis.x, axis.y, axis.z);
  s.uemf[np] = d.x, s.vemf[np] = d.y, s.wemf[np] = d.z;
  emf_stack_room("Electr");
  const int nt = np + 1;
  emf_copy_parent(np, nt);
  s.etemf[nt] = s.pmemf[nt] = m;
  s.ichemf[nt] = 0;
  s.cmpemf[nt] = s.cmpemf[np];
  s.uemf[nt] = -d.x, s.vemf[nt] = -d.y, s.wemf[nt] = -d.z;
  s.npemf = nt;
  rest_polarisations(np, nt);
  RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
}

}  // namespace zqora
