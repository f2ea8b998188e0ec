// EVAFLG: options of the de-excitation models (the members the PHYSICS card
// sets; the de-excitation subsystem adds the rest).
#pragma once

namespace zqora {

struct Evaflg {
  double fdscst = 1.0;
  int ievfss = 2, ifsbcr = 6000100, imssfr = 0, jmssfr = 400, ilvmod = 6, jlvmod = 9;
  int mpmode = -13, msmode = 13, mumode = 1, mfmode = 17, mrmode = 200, ifssbr = 202;
  int mxzhev = 1000, mxahev = 1000;  // largest charge and mass of evaporated fragments
  bool loldev = false;  // older evaporation model
  bool lhvevp = false;  // evaporation of heavy fragments
  bool llvmod = false;  // Cook's pairing in the level density
};
inline Evaflg EVAFLG;

}  // namespace zqora
