// The sub-step machinery shared by the two field movers mageas and magnew:
// the once-per-run derived values, the field at the start of a sub-step,
// the choice of its length, the exact helix of a magnetic field (or the
// numerical integration under an electric field), the vectors turned with
// the particle, the track points and the renormalisation of directions.
#pragma once

#include <cmath>

#include "records/cmemfl.h"
#include "records/mcshlp.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/trackr.h"

namespace zqora::fieldstep {

constexpr double kTiny = 5e-16;
constexpr double kCurvature = 0.00299792458;  // curvature per (charge x tesla / (GeV/c)), 1/cm
constexpr double kLegEnd = 1.0 - 5.000000000000001e-15;  // a leg is done at this fraction of its target
constexpr long kMaxSubsteps = 1000000;  // sub-steps of one call; the rest then goes straight
constexpr int kRenormalise = 100;       // sub-steps between renormalisations

// The derived values of CMEMFL, at the first call of either mover
// (`boundary_search` when it is magnew).
void derived_values(bool boundary_search);

// The vectors turned with the particle: the multiple-scattering direction,
// the second leg of a polygonal step and the polarisation.
struct Auxiliary {
  bool mcs = false, mid = false, pol = false;
  void select();
  void renormalise(const char* caller);
  bool any() const { return mcs || mid || pol; }
};

// One sub-step from the current point: its length, the field it was
// planned in, the helix (or the integrated path) and its end. `Substep s{}`
// starts from zeros; the magnetic sub-step of the walk fills every field it
// reads and so starts from nothing.
struct Substep {
  enum Kind { line, helix, integrated };
  Kind kind;       // how it was planned (a helix may still come out straight)
  double len;      // path length
  bool straight;   // along the unchanged direction
  bool rk;         // an electric-field sub-step (integrated numerically)
  double b;        // magnetic field strength (0: none)
  double bx, by, bz;  // its direction
  double gamma;    // signed curvature per unit path, 1/cm
  double radcur;   // radius of curvature
  double bdirsc, perpmd;  // cosine and sine between direction and field
  double radpit;   // helix radius
  double thet0;    // signed turning angle
  double thx, thy, thz;  // helix frame: (direction x field)/sine
  double prx, pry, prz;  // and field x that
  double cth, sth;  // cosine and sine of the turn
  double x1, y1, z1, u1, v1, w1;  // end point and direction
  double de;       // energy gained from the electric field
};

// The state of one call of a mover that the sub-steps share. `Motion m{}`
// starts from zeros; the in-region step, which runs at every step of a
// charged particle through a field, sets each field itself before the
// sub-steps and so declares it without the clearing.
struct Motion {
  double p0, dpdx, zchrge;  // momentum at the start, its loss per cm, charge
  double pfloor;  // the momentum is never taken below this
  double mass;    // of the particle, for the electric field
  int nreg;
  double done;    // path length done
  double target;  // end of the leg in progress
  double full;    // the whole step
  bool missctl;   // lengths held to the miss distance
  double miss;    // the miss distance
  int count;      // sub-steps since the last renormalisation
  long total;     // sub-steps of the call
  bool bounded;   // the sub-step bound was reached: the rest goes straight
  Auxiliary aux;
};

// Which vectors the particle in transport carries (set once per call,
// inline: both movers call it at every step).
inline void Auxiliary::select() {
  mcs = EMGTRN.lmcsmg;
  mid = MULBOU.lplgnl && MULBOU.iplgnl == 1;
  pol = false;
  const int j = TRACKR.jtrack;
  if (j >= -6 && j <= 64 && std::fabs(TRACKR.cxtrpl) <= 1.000000000000001) pol = PAPROP.jspinp[j] > 0;
}

// Rest mass of the particle in transport.
double particle_mass();

// Field flags of the region for the particle in transport (TRACKR iprodc),
// the momentum floor and the particle's mass.
inline void start_motion(Motion& m, int nreg, double p0, double dpdx, double zchrge, double step) {
  Cmemfl& f = CMEMFL;
  m.nreg = nreg;
  m.p0 = p0;
  m.dpdx = dpdx;
  m.zchrge = zchrge;
  m.pfloor = 0.5 * p0;
  m.full = step;
  m.done = 0.0;
  const bool in = nreg >= 1 && nreg <= 20000;
  const int column = TRACKR.iprodc == 2 ? 2 : 1;
  f.lmgfld = in && f.lmgfon(nreg, column);
  f.lelfld = in && f.lelfon(nreg, column);
  // The mass enters only the numerically integrated sub-steps.
  m.mass = f.lelfld || f.lrkuti ? particle_mass() : 0.0;
}

// Plans the next sub-step from (x, y, z) along (u, v, w) over at most
// `proposed`: the field there, the length limits and the end of the
// helix, the integrated path or the straight line.
void plan(Motion& m, double x, double y, double z, double u, double v, double w, double proposed, Substep& s);

// The same sub-step worked out again for the length `len`, as it was
// planned (a helix with the same curvature, the same integration, a
// straight line), or straight when `flat`.
void replan(const Motion& m, double x, double y, double z, double u, double v, double w, double len, bool flat,
            Substep& s);

// The auxiliary vectors turned as the particle turned over the sub-step
// from the direction (u, v, w).
void turn_auxiliary(const Motion& m, const Substep& s, double u, double v, double w);

// Bookkeeping of an accepted sub-step: path length, energy gained, the
// periodic renormalisation (caller's name), the track point (warn counts
// the run's buffer-full warnings of the caller).
void account(Motion& m, const Substep& s, double& u, double& v, double& w, const char* caller, int& warn);

// The sub-step bound of one call: true (once, with its warning) when the
// call has made kMaxSubsteps sub-steps; the fields are then switched off.
bool bound_reached(Motion& m, const char* routine);

// Its warning: the fields are switched off for the rest of the call.
bool bound_warning(Motion& m, const char* routine);


// The run's buffer-full warnings of mageas (0) and magnew (1).
inline int buffer_warning_counts[2] = {0, 0};
inline int& buffer_warnings(int routine) { return buffer_warning_counts[routine]; }

// Stepsize minimum of region nreg (0 without the table).
double step_minimum(int nreg);

}  // namespace zqora::fieldstep
