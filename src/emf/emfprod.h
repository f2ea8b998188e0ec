// Steps shared by the interaction samplers of the shower: the stack test
// and the copy of a product's inherited fields, the rotation of a
// direction out of the frame of a reference direction, the azimuth by
// rejection against sin^2 or cos^2, and the renormalisation of direction
// and polarisation vectors.
#pragma once

#include <cmath>
#include <string_view>

#include "emf/emfmcs.h"
#include "records/emfstk.h"

namespace zqora {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A polarisation whose first component is above this in magnitude means
// an unpolarised particle (the stack writes -2 for it).
constexpr double kUnpolarised = 1.000000000000001;
inline bool emf_polarised(int np) { return std::abs(EMFSTK.upol[np]) <= kUnpolarised; }
// Writes (-2, 0, 0), the unpolarised mark, into entry np.
void emf_unpolarise(int np);

// Stops the run when the stack has no entry left above npemf: the stack
// message naming the sampler on the main output, exit status 1.
void emf_stack_room(std::string_view who);
[[noreturn]] void emf_stack_full(std::string_view who);
// Entry to gets from entry from the fields every product inherits: position,
// region, weight, safety distance, age, generation counter, lattice cell,
// the radioactive-decay flag and the decay delay.
void emf_copy_parent(int from, int to);

// The direction of polar angle theta and azimuth phi about the reference
// direction (u, v, w), in the laboratory (the shared rotation of
// turn_direction; the unit-disk azimuth is sample_azimuth, emf/emfmcs.h).
inline Vec3 emf_rotate(double sinth, double costh, double cphi, double sphi, double u, double v, double w) {
  turn_direction(costh, sinth, cphi, sphi, u, v, w);
  return {u, v, w};
}

// Azimuth distributed as sin^2 phi (cos^2 phi when cosine) by rejection
// against uniform azimuths, reusing the part of y in [0, 1) that decided a
// test; on return y holds the part below the accepting value, rescaled.
// After kMaxEmfTrials trials the last azimuth is taken with a warning
// naming routine.
void weighted_azimuth(double& y, bool cosine, double& cphi, double& sphi, const char* routine);

// Brings v back to unit length when |v|^2 - 1 exceeds 2e-15, writing first
// on the error log, when it exceeds 1e-12, the line tag, " TXYZ:", |v|^2,
// " U,V,W" and the components (nothing is written for an empty tag).
void emf_unit_length(Vec3& v, std::string_view tag);
// Removes from e its component t = k.e along the unit vector k when |t|
// exceeds 2e-15 and brings e back to unit length; returns t.
double emf_perpendicular(const Vec3& k, Vec3& e);
// The factor 1 - t/2 + 3t^2/8 that scales a vector of squared length 1 + t
// back to unit length.
inline double emf_unit_factor(double t) { return 1.0 - 0.5 * t + 0.375 * t * t; }

}  // namespace zqora
