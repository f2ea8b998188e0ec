// EMFSWT: switches and energy units of the electromagnetic shower transport.
#pragma once

#include "records/array.h"

namespace zqora {

struct Emfswt {
  double emfeth = 0, emfpth = 0;  // global transport thresholds (GeV)
  double ameemf = 0.51099906;     // electron mass in the shower's unit
  double gv2emf = 1000.0;         // shower units per GeV
  double emf2gv = 0.001;          // GeV per shower unit
  double em2emf = 1.0;            // shower units per MeV
  double emf2mv = 1.0;            // MeV per shower unit
  Array<double, 1, 710> t0emfp{}, p0emfp{};
  double tmnemf = 0.00015, pmnemf = 0.0001;
  bool lemfon = false;  // the electromagnetic shower engine is on
  bool lemfph = false, lemfeh = false;
  bool limpre = false;  // the electromagnetic importance table exists
  bool lexpte = false;  // electromagnetic exponential transform
  double algv2e = 6.907755278982137;  // ln gv2emf
};
inline Emfswt EMFSWT;

}  // namespace zqora
