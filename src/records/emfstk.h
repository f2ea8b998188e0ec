// EMFSTK: the electromagnetic shower stack; EMFAUX: the particle being
// stepped; EMFTRN: the step being made, shared by the transports, the
// geometry step and the shower scoring.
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
  PerEntry usnrml{}, vsnrml{}, wsnrml{};  // boundary normal (reserved, never read)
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
  double ustep = 0.0;   // straight (geometric) length of the step (cm)
};
inline Emfaux EMFAUX;

struct Emftrn {
  double edep = 0.0;    // energy deposited by the current interaction
  double dedxem = 0.0;  // mean stopping power of the step
  double rndrfl = 0.0;  // uniform number of the boundary charge scoring
  int intrck = 0;       // position of the step in the user-dump track record
  double xemfld = 0.0, yemfld = 0.0, zemfld = 0.0;  // position at the end of a field step
  double uemfld = 0.0, vemfld = 0.0, wemfld = 0.0;  // direction at the end of a field step
  double demelf = 0.0;  // energy taken from the electric field over the step
  bool lemagn = false;  // the step was tracked in a field
  bool lrflbx = false;  // the particle was turned back through the boundary just crossed
  int irold = 0;        // region at the start of the step
  int irnew = 0;        // region after the step
  int idisc = 0;        // geometry discard flag: > 0 black hole at once, < 0 after the step
};
inline Emftrn EMFTRN;

}  // namespace zqora
