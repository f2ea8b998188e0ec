// EMFSTK: the electromagnetic shower stack; EMFAUX: the particle being
// stepped; EMFTRN: the step being made. Declared with the members the set-up
// resets; the shower transport fills them.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXEMST = 100;  // entries of the shower stack
constexpr int MKEMSP = 11;   // user spares of an entry (reals and integers)

struct Emfstk {
  using PerEntry = Array<double, 1, MXEMST>;
  using IntPerEntry = Array<int, 1, MXEMST>;
  PerEntry etemf{};  // total energy (MeV)
  PerEntry pmemf{};  // momentum
  PerEntry xemf{}, yemf{}, zemf{};  // position (cm)
  PerEntry uemf{}, vemf{}, wemf{};  // direction cosines
  PerEntry dnear{};                 // distance to the nearest boundary
  PerEntry upol{}, vpol{}, wpol{};  // polarisation; upol = -2: unpolarised
  PerEntry wtemf{};   // weight
  PerEntry agemf{};   // age
  PerEntry cmpemf{};  // path length since the particle was created
  PerEntry rdlyem{};  // decay delay
  PerEntry dchemf{};
  IntPerEntry ichemf{};  // charge
  IntPerEntry iremf{};   // region
  IntPerEntry irlatt{};  // lattice cell
  IntPerEntry nhpemf{};
  IntPerEntry lloemf{};  // generation counter
  IntPerEntry louemf{};
  Array<bool, 1, MXEMST> lrdemf{};  // product of a radioactive decay
  Array<bool, 1, MXEMST> lchemf{};
  Array2<double, 1, MKEMSP, 1, MXEMST> espark{};  // user spares
  Array2<int, 1, MKEMSP, 1, MXEMST> iespak{};
  int npemf = 0;   // top entry
  int npstrt = 0;  // first entry added by the current interaction
};
inline Emfstk EMFSTK;

struct Emfaux {
  double eke = 0.0;     // kinetic energy (MeV)
  double elke = 0.0;    // its logarithm
  double beta2 = 0.0;
  double tstep = 0.0;   // distance to the next discrete interaction (cm)
  double tustep = 0.0;  // transport step (cm)
  double srhemi = 1.0;  // density factor of the stopping power and Moller/Bhabha
  double srhemo = 1.0;  // density factor of the other cross sections
};
inline Emfaux EMFAUX;

struct Emftrn {
  double edep = 0.0;    // energy deposited by the current interaction
  double dedxem = 0.0;  // mean stopping power of the step
  double rndrfl = 0.0;  // uniform number of the boundary charge scoring
  int intrck = 0;
};
inline Emftrn EMFTRN;

}  // namespace zqora
