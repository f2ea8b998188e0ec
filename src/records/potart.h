// POTART: potential flags of the intranuclear transport and the corrections
// of the stepwise potential along the current track (correction entries for
// boundaries the steps close although a smooth potential would not, the
// angular momenta of the innermost bin).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSFAR = 20;  // correction entries of one track

struct Potart {
  double fbrpen = 1.0;
  int iflgpn = 1;
  // The corrections of the current track (filled by bimcal, read by sbcomp).
  Array<double, 1, MXSFAR> epxart{};  // energy E + V - vpxart at the corrected boundary
  Array<double, 1, MXSFAR> vpxart{};  // potential used there
  Array<double, 1, MXSFAR> anmxar{};  // angular momentum on entering the entry's bin
  double angact = 0;                  // angular momentum at the start of the track
  Array<double, 1, 2> anbimn{};       // innermost bin: angular momentum inside, and restored on leaving
  double angasq = 0;                  // reference squared angular momentum of the outer barrier tests
  double rdvvpo = 0;                  // starting radius of a particle that begins inside (0 for a projectile)
  Array2<int, 1, 2, 1, MXSFAR> isfpen{};  // bin pairs of penetrated barriers
  int nsfpen = 0;
  Array2<int, 1, 2, 1, MXSFAR> isfart{};  // per entry (k - 1, k): applies to entering bin k
  int nsfart = 0;
  bool lrlbar = false;  // a real outer barrier was found
  bool lpoart = false;  // correction entries exist
  bool ltrart = false;  // the outermost bin is closed by an interpolated turning point
  bool lbrpen = false;  // a barrier was penetrated
  bool lbimmn = false;  // the innermost-bin angular momenta apply
};
inline Potart POTART;

}  // namespace zqora
