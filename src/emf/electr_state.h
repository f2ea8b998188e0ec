// The transport state of the electron and positron transport, shared by its
// three parts: the driver (electr.cpp), the step control (electr_step.cpp)
// and the discrete events with their biasing (electr_event.cpp). The state
// lives for the whole run; nothing in it is reset between events.
#pragma once

#include "records/emfstk.h"

namespace zqora {

// Where the driver goes next.
enum class Eflow {
  new_paths,  // new number of mean free paths (and cross section)
  step,       // the next step with the same paths
  tally,      // the interaction test after a step in a medium
  loss,       // the step was made in a medium: energy loss and end of step
  vacuum,     // the step was made in vacuum
  zero,       // zero step
  escape,     // escape exit (black hole or discard)
  time_cut,   // time-cut exit
  cut,        // below threshold: the cut exit
  removed,    // the particle is gone without scoring (weight 0)
  event,      // a real interaction filled the stack
  done,       // electr returns
};

struct Estate {
  // The particle and where it is.
  double etele = 0.0;  // total energy
  int iesgn = -1;      // charge
  int ircur = 0, irnew0 = 0;
  int mmat = 0, miat = 0, matzqo = 0;
  double thrmul = 0.0;
  bool lhlsnt = false;
  double tcutof = 1e30;
  int lelke = 1;
  // Interaction counting.
  double demfp = 0.0, sig0 = 0.0, sig = 0.0;
  int ilbmed = 0;
  double xlbmed = 1.0;
  bool lrrmed = false;
  double ebr0 = 0.0, pbr0 = 0.0;
  // Step limits and the boundary approach.
  double tmxs = 0.0, trange = 0.0, tmxsef = 0.0, trtrue = 0.0;
  double rhalf = 1.0, rhnew = 1.0;
  int nsense = 5;
  bool lrhalf = false;
  bool lbndry = false;
  int ibndry = 0;
  double dbndry = 1e30;
  double xbndry = 0, ybndry = 0, zbndry = 0, ubndry = 0, vbndry = 0, wbndry = 1;
  double denear = 0.0;
  double skin = 0.0;  // the skin step near the nearest boundary, 0 outside the skin
  int jopsns = 1;
  bool lopsns = false;
  // Scattering.
  bool lmscat = false;
  int nsnsct = 0;
  double sigmlr = 0.0, tmxssn = 0.0, cossct = 1.0, sstep = 0.0;
  // Losses of the step.
  double dedx0 = 0.0, dedxn0 = 0.0, dedxr0 = 0.0, dedxd0 = 0.0;
  double deniel = 0.0, denire = 0.0, derdpa = 0.0;
  double tudedx = 0.0, edep0 = 0.0, eusplc = 0.0;
  double dedxck = 0.0, dedxsc = 0.0, avddsc = 0.0;
  double eold = 0.0, enew = 0.0;
  // Geometry step.
  double ustep0 = 0.0, ddsave = 0.0;
  double uplold = 0.0, vplold = 0.0, wplold = 0.0;
  int mmatld = 0;
  double srhrld = 1.0;
  bool lmdnew = false;
  int iarex = 0, iarg = 1;
  int ihsint = -1;
  // Guards of loops the physics leaves open.
  int zero_steps = 0;  // consecutive zero steps of the particle
  int restarts = 0;    // restarts of the current step
  long long steps = 0;  // steps of the particle since it started
  // Steps of one particle after which it is abandoned: far above any real
  // track (those of a 100 GeV shower in lead take under 200), reached only
  // by a particle that never ends, such as one on a closed orbit in a
  // magnetic field in vacuum, which loses nothing and meets nothing.
  long long most_steps = 100000000;
};

// The one transport state, reached inline by the three parts (each step
// asks for it many times).
namespace electr_detail {
inline Estate state;
}  // namespace electr_detail
inline Estate& estate() { return electr_detail::state; }

// The top entry.
inline int etop() { return EMFSTK.npemf; }

// Medium update for the current region (ircur).
void emedium_update();
// Region update to irnew of EMFTRN.
void eregion_update();
// The particle on top is below its threshold.
bool ebelow_threshold();
// Single-scattering count and mode at a region entry for the current medium.
void esingle_at_entry();
// The user medium hook and the importance biasing of a particle that entered
// the region irnew of EMFTRN from the region from by a zero step; false when
// one of them removed the particle (popped). A region change made by the
// hook is taken over, irold and irnew0 included.
bool euser_medium_entry(int from);
bool eimportance_entry(int from);

// Step control: the step of a particle in a medium, its geometry step and
// outcome (flow: loss, zero, escape), the deflection at its end.
Eflow emedium_step();
// The geometry step of a vacuum step (flow: vacuum, zero, escape).
Eflow evacuum_step();
void edeflect(double e);

// Events and biasing: the weight window at the start (false: killed), the
// biasing mode and factor of a pass, the interaction point (flow:
// new_paths after a fictitious one, event, done), the annihilation at rest.
bool eweight_window();
void ebias_pass();
Eflow einteract();
void eannihilate_at_rest();

}  // namespace zqora
