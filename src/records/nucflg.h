// NUCFLG: switches of the intranuclear cascade and its nuclear model.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nucflg {
  bool lpreeq = true;  // intranuclear cascade with its pre-equilibrium stage
  int irdflg = 0;      // radius option word of the set-up
  Array<bool, 1, 2> lpnrho{{true, true}};  // proton- and neutron-resolved densities, per table set
  bool lnwrad = false;  // caps each kind's density edge by its mass radius
  Array<bool, 1, 2> lpnncl{};  // the nucleus of the table set is a single nucleon
  bool labrst = false;  // the current collision is an absorption at rest
  bool lprabs = false;  // the chosen in-nucleus interaction is an absorption
  bool lftcac = false;  // the saved collision list counts as taken
  int iftflg = -305310000;  // packed option word
  int idsclv = 0;           // positive: excitation terms cleared with probability fdsclv
  double fdsclv = 0;
  double fftflg = 1.0, aexcmx = 1000.0, fftctf = 1.0, sgmpre = 0.4, tsgpre = 1.0;
  int iexctf = 220007, iftctf = 3, iadflg = 4, igsflg = 3, icbflg = 1, itaucm = 5, icnbpr = 1001;
  bool lnphtc = true, lftcmp = true, lqecmp = true, lresft = true, lnwxan = true;

  bool& lpnprj() { return lpnncl[1]; }
  bool& lpntrg() { return lpnncl[2]; }
};
inline Nucflg NUCFLG;

}  // namespace zqora
