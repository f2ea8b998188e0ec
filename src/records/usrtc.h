// USRTC / USTCH: USRTRACK and USRCOLL estimators (one numbering and one
// table for both kinds), indexed by estimator number 1..MXUSTC.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXUSTC = 2500;  // estimators of both kinds together

struct Usrtc {
  // Energy limits (GeV) and width; log10 of them for logarithmic binnings
  // between the set-up and the end-of-run writer.
  Array<double, 1, MXUSTC> etclow{}, etchgh{}, detcbn{};
  Array<double, 1, MXUSTC> vusrtc{};  // detector volume (cm3)
  Array<int, 1, MXUSTC> iustrk{};     // estimator numbers of the track-length estimators
  Array<int, 1, MXUSTC> iuscll{};     // estimator numbers of the collision estimators
  Array<int, 1, MXUSTC> netcbn{};     // energy bins
  Array<int, 1, MXUSTC> nrustc{};     // region
  Array<int, 1, MXUSTC> itustc{};     // +-1 track length, +-2 collision; negative logarithmic
  Array<int, 1, MXUSTC> idustc{};     // particle or generalized-particle code
  Array<int, 1, MXUSTC> jdustc{};     // AUXSCORE filter (0 none)
  Array<int, 1, MXUSTC> kbustc{};     // gmstor index of the first accumulator
  Array<int, 1, MXUSTC> ipustc{};     // output unit; < 0 unformatted on |unit|
  Array<int, 1, MXUSTC> igmutc{};     // low-energy neutron groups scored (0 none)
  Array<int, 1, MXUSTC> kdcyut{};     // cooling-time index (0 none)
  Array<bool, 1, MXUSTC> llnutc{};    // low-energy neutrons scored group by group
  int nusrtc = 0;                     // estimators defined
  int nustrk = 0, nuscll = 0;         // of each kind
  bool lusrtc = false;                // some estimator card was read
  bool lustrk = false, luscll = false;
  bool ltrken = false, lcllen = false;  // energy is kinetic energy per nucleon
};
inline Usrtc USRTC;

struct Ustch {
  Array<FString<10>, 1, MXUSTC> titutc;  // estimator names
  Array<FString<10>, 1, MXUSTC> dequtc;  // fluence-to-dose conversion sets
};
inline Ustch USTCH;

}  // namespace zqora
