// Moller (e-e-) and Bhabha (e+e-) scattering of the charged particle at the
// top of the shower stack on an atomic electron: the energy sharing from
// the free-electron cross sections, the polar angles from two-body
// kinematics, both particles left on the stack, the lower energy on top.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Medium whose data the given medium uses.
int data_medium(int imat) { return EMFMAT.malemf[imat] > 0 ? EMFMAT.malemf[imat] : imat; }

// Fraction of the kinetic energy given to the lower-energy electron.
double moller_fraction(double gamma, double xmin) {
  const double gm1ogs = ((gamma - 1.0) / gamma) * ((gamma - 1.0) / gamma);
  const double tgm1og = (2.0 * (gamma - 1.0) + 1.0) / (gamma * gamma);
  const double ai1bar = gm1ogs * (0.5 - xmin);
  const double ai23ba = (1.0 - 2.0 * xmin) / (xmin * (1.0 - xmin)) - tgm1og * std::log((1.0 - xmin) / xmin);
  const double s = zqrndm() * (ai1bar + ai23ba);
  if (ai1bar > s) return xmin + (s / ai1bar) * (0.5 - xmin);
  double r = (s - ai1bar) / ai23ba, z = xmin;
  for (long trial = 1;; ++trial) {
    z = xmin * (1.0 - xmin) / ((1.0 - xmin) - r * (1.0 - 2.0 * xmin));
    const double f = (1.0 - tgm1og * z) / (1.0 - tgm1og * xmin);
    const double r1 = zqrndm();
    if (r1 < f) break;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("MOLLER");
      break;
    }
    r = (r1 - f) / (1.0 - f);
  }
  return z > 0.5 ? 1.0 - z : z;
}

// Fraction of the kinetic energy given to the electron.
double bhabha_fraction(double gamma, double xmin) {
  const double y = 1.0 / (gamma + 1.0), beta2 = (gamma - 1.0) * (gamma + 1.0) / (gamma * gamma);
  const double yp = (gamma - 1.0) * y;
  const double b1 = 2.0 - y * y, b2 = yp * (3.0 + y * y), b4 = yp * yp * yp, b3 = yp * yp + b4;
  double r = zqrndm(), x = xmin;
  for (long trial = 1;; ++trial) {
    x = xmin / (1.0 - r * (1.0 - xmin));
    const double f = 1.0 - beta2 * x * (b1 - x * (b2 - x * (b3 - x * b4)));
    const double r1 = zqrndm();
    if (r1 < f) return x;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("BHABHA");
      return x;
    }
    r = (r1 - f) / (1.0 - f);
  }
}

// Both particles from the fraction x of the lower-energy one: energies,
// momenta, directions on opposite sides of the primary direction.
void share(double x, const char* who) {
  emf_stack_room(who);
  Emfstk& s = EMFSTK;
  const int np = s.npemf, nt = np + 1;
  const double m = EMFSWT.ameemf, e = s.etemf[np], t = e - m;
  const double tl = x * t, th = t - tl, eh = e - tl, el = m + tl;
  const Vec3 d0{s.uemf[np], s.vemf[np], s.wemf[np]};
  s.etemf[np] = eh;
  s.pmemf[np] = std::sqrt(th * (th + 2.0 * m));
  s.etemf[nt] = el;
  s.pmemf[nt] = std::sqrt(tl * (tl + 2.0 * m));
  const double s2h = 2.0 * m * tl / (t * (eh + m)), s2l = 2.0 * m * th / (t * (el + m));
  const double sh = std::sqrt(s2h), sl = -std::sqrt(s2l);
  const double ch = std::sqrt(std::max(0.0, 1.0 - s2h)), cl = std::sqrt(std::max(0.0, 1.0 - s2l));
  double cphi = 0.0, sphi = 0.0;
  sample_azimuth(cphi, sphi);
  emf_unpolarise(np);
  emf_unpolarise(nt);
  ++s.lloemf[np];
  emf_copy_parent(np, nt);
  --s.lloemf[np];
  const Vec3 dh = emf_rotate(sh, ch, cphi, sphi, d0.x, d0.y, d0.z);
  const Vec3 dl = emf_rotate(sl, cl, cphi, sphi, d0.x, d0.y, d0.z);
  s.uemf[np] = dh.x, s.vemf[np] = dh.y, s.wemf[np] = dh.z;
  s.uemf[nt] = dl.x, s.vemf[nt] = dl.y, s.wemf[nt] = dl.z;
  s.npemf = nt;
  RESNUC.ichbln = 1;
  RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
}

double lower_limit(int imat, double& gamma) {
  const Emfstk& s = EMFSTK;
  const double m = EMFSWT.ameemf, e = s.etemf[s.npemf];
  gamma = e / m;
  return (EMFTHR.eepmin[data_medium(imat)] - m) / (e - m);
}

}  // namespace

void moller(int imat) {
  double gamma = 0.0;
  const double xmin = lower_limit(imat, gamma);
  const double x = moller_fraction(gamma, xmin);
  share(x, "Moller");
  Emfstk& s = EMFSTK;
  s.ichemf[s.npemf] = -1;
  s.cmpemf[s.npemf] = 0.0;
}

void bhabha(int imat) {
  double gamma = 0.0;
  const double xmin = lower_limit(imat, gamma);
  double x = bhabha_fraction(gamma, xmin);
  const bool electron_on_top = x < 0.5;
  if (!electron_on_top) x = 1.0 - x;
  if (x < 0.0) x = 0.0;
  Emfstk& s = EMFSTK;
  const double cmp = s.cmpemf[s.npemf];
  share(x, "Bhabha");
  const int np = s.npemf - 1, nt = s.npemf;
  const int electron = electron_on_top ? nt : np, positron = electron_on_top ? np : nt;
  s.ichemf[electron] = -1;
  s.ichemf[positron] = 1;
  s.cmpemf[electron] = cmp;
  s.cmpemf[positron] = 0.0;
}

}  // namespace zqora
