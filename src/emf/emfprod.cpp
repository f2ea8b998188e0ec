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

void emf_stack_room(std::string_view who) {
  if (EMFSTK.npemf > MXEMST - 1) emf_stack_full(who);
}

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

void disk_azimuth(double& cphi, double& sphi) {
  double a, b, r2;
  do {
    a = 2.0 * zqrndm() - 1.0;
    b = 2.0 * zqrndm() - 1.0;
    r2 = a * a + b * b;
  } while (r2 > 1.0 || r2 <= 0.0);
  cphi = (a * a - b * b) / r2;
  sphi = 2.0 * a * b / r2;
}

Vec3 emf_rotate(double sinth, double costh, double cphi, double sphi, double u, double v, double w) {
  const double s2 = u * u + v * v;
  if (s2 < 2.5e-31) return {sinth * cphi, sinth * sphi, w * costh};
  if (w < 0.0) cphi = -cphi;
  const double s = std::sqrt(s2), c = u / s, d = v / s;
  const double a = sinth * cphi, b = sinth * sphi;
  return {w * c * a - d * b + s * c * costh, w * d * a + c * b + s * d * costh, w * costh - s * a};
}

void emf_unit_length(Vec3& v, std::string_view tag) {
  const double n2 = dot(v, v), t = n2 - 1.0;
  if (std::abs(t) <= 2e-15) return;
  if (std::abs(t) > 1e-12) write_free(15, {tag, " TXYZ:", n2, " U,V,W", v.x, v.y, v.z});
  const double f = emf_unit_factor(t);
  v = {v.x * f, v.y * f, v.z * f};
}

double emf_perpendicular(const Vec3& k, Vec3& e) {
  const double t = dot(k, e);
  if (std::abs(t) <= 2e-15) return t;
  e = {e.x - t * k.x, e.y - t * k.y, e.z - t * k.z};
  const double f = emf_unit_factor(dot(e, e) - 1.0);
  e = {e.x * f, e.y * f, e.z * f};
  return t;
}

}  // namespace zqora
