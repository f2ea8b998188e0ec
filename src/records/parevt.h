// PAREVT: event-generation switches (the members written so far).
#pragma once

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
  bool lv2xnw = false;
  double rnswtc = 0.0;  // the event's random switch
};
inline Parevt PAREVT;

}  // namespace zqora
