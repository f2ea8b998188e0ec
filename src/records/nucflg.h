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
  // The members the cascade driver adds.
  double dftabs = 0.0, bexcmx = 0.0, eexcmx = 0.0, dsgpre = 0.0;
  int ialflg = 0, irsrei = 0;
  int ihlfxf = 0;  // hole option: last two digits not 00 switch PAREVT lhlfix on for the event
  bool lqenly = false;  // quasi-elastic only
  bool lftcur = false;  // formation-time treatment active for the current collision
  bool lqecur = false;  // quasi-elastic treatment active for the current collision
  // Channel flags: the transport sets one for the collision it chooses.
  bool lelstc = false, linels = false, lchexc = false, lstexc = false, lannhl = false;
  bool labsrp = false, labsth = false, lncdcy = false, lnusct = false, llpsct = false;
  bool ldeust = false, lrsdcy = false, lrs2nn = false;
  bool lrsrei = false;  // resonance re-interaction switch
  bool lcascd = false;  // an explicit cascade is running

  // Clears every channel flag.
  void clear_channels() {
    labrst = lelstc = linels = lchexc = lstexc = lannhl = labsrp = labsth = false;
    lncdcy = lnusct = llpsct = lprabs = ldeust = lrsdcy = lrs2nn = false;
  }

  bool& lpnprj() { return lpnncl[1]; }
  bool& lpntrg() { return lpnncl[2]; }
};
inline Nucflg NUCFLG;

}  // namespace zqora
