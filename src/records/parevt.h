// PAREVT: event-generation switches (the members written so far).
#pragma once

#include "records/array.h"

namespace zqora {

struct Parevt {
  bool lheavy = true;   // the interaction models emit heavy fragments on FHEAVY
  bool levprt = true;   // evaporation products are emitted
  bool ldeexg = true;   // de-excitation gammas are produced
  bool lchdcy = true;   // charmed hadrons of the event generators are decayed
  bool latmss = false;  // the models work with atomic masses
  bool lismrs = false;  // residual nuclei in isomeric states are scored in isomer cells
  // Per-event switches of the generators (set once per event).
  bool levfin = false;  // the event's switches are set
  bool lrvkin = false;  // the event is generated in a frame of its own (kinematics reversed)
  bool lvp2xx = false;
  bool lnwv2x = false;
  bool lv2xnw = true;   // the new vector-meson conversion scheme is requested
  double rnswtc = 0.0;  // the event's random switch
  // The members the interaction dispatcher adds.
  double dpower = -13.0;  // power exponent of grey-particle correlations
  double fsprd0 = 0.6, fshpfn = 0.0;
  double rn1gsc = -1.0, rn2gsc = -1.0;  // random numbers of the high-energy model, -1 per attempt
  Array<bool, 1, 64> ldiffr = [] {
    Array<bool, 1, 64> a{};
    for (int k = 1; k <= 64; ++k) a[k] = k == 1 || k == 2 || (k >= 8 && k <= 26) || (k >= 31 && k <= 39);
    return a;
  }();  // diffraction allowed, per transport code
  bool lpower = true;   // grey-particle correlations use dpower
  bool linctv = true;   // excitation-energy consistency warning
  bool lgdhpr = true, lpreex = true, lhlfix = false, lprfix = false, lparwv = true;
  bool lsngch = true;   // single-chain events allowed
  bool lschdf = true;
  bool lhadri = false, lvoske = false, lviknu = false, levbme = false, lphdrc = false;  // model of the event
  // No model takes the ion of the last interaction call: it left unchanged
  // as its only secondary, and nothing happened to it or to the target.
  bool lnoevt = false;
  bool lchdcr = false, lmlccr = false;
};
inline Parevt PAREVT;

}  // namespace zqora
