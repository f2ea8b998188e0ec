// PREDEE: hand-over record of the ion-ion composite-system de-excitation:
// the emitter given by the caller, the multiplicity steps, the current
// emitter and the log of the emission steps.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXPRST = 1500;  // emission steps of one emitter

struct Predee {
  Array2<double, 1, MXPRST, 1, 2> fmemcm{};  // ejectile momentum (reduced unit) and polar angle, emitter frame
  Array2<double, 1, MXPRST, 1, 3> fmelab{};  // ejectile momentum in the laboratory (reduced unit)
  double pxtot0 = 0.0, pytot0 = 0.0, pztot0 = 0.0;  // laboratory momentum of the emitter (GeV/c)
  double eetot0 = 0.0;                              // its laboratory total energy (GeV)
  double eexccn = 0.0;                              // its excitation energy (GeV)
  double thlacn = 0.0, phlacn = 0.0;                // its laboratory angles
  double ajs0ms = 0.0;                              // spin given by the caller
  double dmulti = 0.0, rmulti = 0.0;                // multiplicity step and share of the last step
  double pxresl = 0.0, pyresl = 0.0, pzresl = 0.0;  // momentum of the current emitter
  double ajsajs = 0.0;                              // its current spin
  Array<int, 1, MXPRST> memopt{};                   // list index emitted at each step (0: none)
  int mseqcn = 0;                                   // 0 complete-fusion nucleus, 1 middle source
};
inline Predee PREDEE;

}  // namespace zqora
