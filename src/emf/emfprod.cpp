// Steps shared by the interaction samplers of the shower.
#include "emf/emfprod.h"

#include "emf/emfint.h"

#include <string>

#include "records/emfstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

void emf_trial_warning(const char* routine) {
  write_free(15, {" *** " + std::string(routine) + ":", kMaxEmfTrials, "trials, the last candidate taken"});
}

void emf_unpolarise(int np) {
  EMFSTK.upol[np] = -2.0;
  EMFSTK.vpol[np] = 0.0;
  EMFSTK.wpol[np] = 0.0;
}

void emf_stack_full(std::string_view who) {
  write_free(11, {" EMF stack too small! Stop in " + std::string(who)});
  zqstop_error();
}

// Guarantees room for one more entry only; npemf equal to MXEMST already stops the run.
void emf_stack_room(std::string_view who) {
  if (EMFSTK.npemf > MXEMST - 1) emf_stack_full(who);
}

// Charge, energy, direction and polarisation are not copied, so the caller has to set them.
void emf_copy_parent(int from, int to) {
  Emfstk& s = EMFSTK;
  s.xemf[to] = s.xemf[from];
  s.yemf[to] = s.yemf[from];
  s.zemf[to] = s.zemf[from];
  s.iremf[to] = s.iremf[from];
  s.wtemf[to] = s.wtemf[from];
  s.dnear[to] = s.dnear[from];
  s.agemf[to] = s.agemf[from];
  s.lloemf[to] = s.lloemf[from];
  s.irlatt[to] = s.irlatt[from];
  s.lrdemf[to] = s.lrdemf[from];
  s.rdlyem[to] = s.rdlyem[from];
}

void weighted_azimuth(double& y, bool cosine, double& cphi, double& sphi, const char* routine) {
  for (long trial = 1;; ++trial) {
    sample_azimuth(cphi, sphi);
    const double f = cosine ? cphi * cphi : sphi * sphi;
    // The strict test never accepts f = 0, so the division is defined, and y / f is again uniform:
    // y = 0.1 at f = 0.25 becomes 0.4.
    if (y < f) {
      y /= f;
      return;
    }
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning(routine);
      return;
    }
    // A rejected y lies in [f, 1), which keeps the divisor positive: y = 0.7 at f = 0.25 becomes
    // 0.6.
    y = (y - f) / (1.0 - f);
  }
}

void emf_unit_length(Vec3& v, std::string_view tag) {
  const double n2 = dot(v, v), t = n2 - 1.0;
  if (std::abs(t) <= 2e-15) return;
  if (!tag.empty() && std::abs(t) > 1e-12) write_free(15, {tag, " TXYZ:", n2, " U,V,W", v.x, v.y, v.z});
  // The factor is a series in t, accurate only for lengths already near 1.
  const double f = emf_unit_factor(t);
  v = {v.x * f, v.y * f, v.z * f};
}

double emf_perpendicular(const Vec3& k, Vec3& e) {
  const double t = dot(k, e);
  if (std::abs(t) <= 2e-15) return t;
  e = {e.x - t * k.x, e.y - t * k.y, e.z - t * k.z};
  // For unit k and e the remainder has squared length 1 - t^2; t = 0.01 gives the factor 1.00005.
  const double f = emf_unit_factor(dot(e, e) - 1.0);
  e = {e.x * f, e.y * f, e.z * f};
  return t;
}

}  // namespace zqora
