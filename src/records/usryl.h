// USRYL / USYCH: USRYIELD estimators, one slot per estimator 1..MXUSYL,
// and the reference beam, target and frames shared by all of them.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXUSYL = 1000;  // USRYIELD estimators

struct Usryl {
  int nusryl = 0;  // estimators defined
  bool lusryl = false;  // some USRYIELD estimator is defined
  Array<int, 1, MXUSYL> jdusyl{};  // AUXSCORE filter, 0 none
  Array<int, 1, MXUSYL> kdcyuy{};  // cooling-time index (DCYSCORE), 0 prompt
  // Limits and bin width of the first variable (radians for angles); log10
  // of them between the set-up and the end-of-run writer for a logarithmic
  // binning.
  Array<double, 1, MXUSYL> eyllow{}, eylhgh{}, deylbn{};
  Array<double, 1, MXUSYL> usnryl{};  // user normalisation factor
  Array<double, 1, MXUSYL> sgusyl{};  // normalising cross section (mb), 1 when none
  Array<double, 1, MXUSYL> ayllow{}, aylhgh{};  // interval of the second variable
  Array<int, 1, MXUSYL> neylbn{};  // bins of the first variable
  Array<int, 1, MXUSYL> nr1uyl{}, nr2uyl{};  // region left, entered (-1, -2: interactions)
  Array<int, 1, MXUSYL> ixusyl{};  // scoring kind and target material
  Array<int, 1, MXUSYL> itusyl{};  // first kind + 100 * second kind
  Array<int, 1, MXUSYL> idusyl{};  // particle or generalised particle
  Array<int, 1, MXUSYL> kbusyl{};  // slots at gmstor(kbusyl + 1) onward
  Array<int, 1, MXUSYL> ipusyl{};  // output unit; < 1 unformatted on |unit|
  Array<int, 1, MXUSYL> igmuyl{};  // low-energy neutron groups scored
  Array<int, 1, MXUSYL> ieusyl{};  // first variable kind (negative: logarithmic)
  Array<int, 1, MXUSYL> iausyl{};  // second variable kind
  Array<int, 1, MXUSYL> jmtuyl{};  // material of the cross section and the LET
  Array<bool, 1, MXUSYL> llnuyl{};  // low-energy neutrons scored by group
  // Reference beam and target (BEAMDEF), and the frames they define.
  int ijusyl = 0, jtusyl = 0;  // projectile and target codes
  double pusryl = 0.0, pusryt = 0.0;  // projectile momentum; the one of the card or the beam
  double eusryl = 0.0, eusryt = 0.0;  // total energies
  double uusryl = 0.0, vusryl = 0.0, wusryl = 0.0;  // beam axis
  double sqsuyl = 0.0;  // centre-of-mass energy sqrt(s)
  double gamuyl = 0.0;  // Lorentz factor of the centre-of-mass frame
  double etxuyl = 0.0, etyuyl = 0.0, etzuyl = 0.0;  // its gamma*beta
  double pcmuyl = 0.0;  // projectile momentum in the centre-of-mass frame
  double ucmuyl = 0.0, vcmuyl = 0.0, wcmuyl = 0.0;  // its direction there
  bool lscuyl = false;  // some estimator scores interactions (both regions left out)
  bool lusydf = false;  // the momentum came from the BEAMDEF card
};
inline Usryl USRYL;

struct Usych {
  Array<FString<10>, 1, MXUSYL> tituyl;  // estimator names
  Array<FString<10>, 1, MXUSYL> dequyl;  // conversion-set names (AUXSCORE)
};
inline Usych USYCH;

}  // namespace zqora
