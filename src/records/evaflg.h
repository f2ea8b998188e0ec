// EVAFLG: options of the de-excitation models (the members the PHYSICS card
// sets, then those the evaporation normalises at its start-up).
#pragma once

#include "records/array.h"

namespace zqora {

struct Evaflg {
  double fdscst = 1.0;
  int ievfss = 2, ifsbcr = 6000100, imssfr = 0, jmssfr = 400, ilvmod = 6, jlvmod = 9;
  int mpmode = -13, msmode = 13, mumode = 1, mfmode = 17, mrmode = 200, ifssbr = 202;
  int mxzhev = 1000, mxahev = 1000;  // largest charge and mass of evaporated fragments
  bool loldev = false;  // older evaporation model
  bool lhvevp = false;  // evaporation of heavy fragments
  bool llvmod = false;  // Cook's pairing in the level density
  int memode = 0;       // option of the pairing shift at the fission saddle

  // The older barrier-penetration form of charged ejectiles.
  Array<double, 1, 3> brpnfr{}, ebrpfr{}, emvbrp{};
  int jsipfl = 0;  // spin treatment: > 0 parities of discrete levels match, > 1 spins coupled
  int ifhvfl = 0;
  int ifkymx = 0;  // passes of the key loop of an evaporation step
  int igmcmp = 0;
  int itmcrr = 0;  // temperature correction of the heavy-fragment Coulomb barrier
  int iasycr = 0;  // form of the fissility correction of the light-ejectile barriers
  bool lufull = false;  // full level-density form in the width integrals
  bool lnwlow = false;  // with lufull, rejection by the level-density prefactor
  bool lasmen = false;  // level-density parameter re-evaluated at the sampled excitation
  bool lgmcmp = false;  // gamma emission competes in the evaporation step
  bool lgdrft = false;  // alternative giant-resonance parameters of the gamma width
  bool ldsclv = false;
  bool ldscgm = false;  // gamma emission to discrete final levels
  bool lndsld = false;  // neutron emission to discrete levels with 1 + beta/e
  bool lmnjpr = false;  // fixed level data of very light residuals, parity checks
  bool lbrpen = false;  // barrier penetration of charged ejectiles
  bool lnwbrp = false;  // parabolic-barrier form of the penetration
  bool lifkey = false;  // further passes of the key loop
  bool loldsm = false;  // older energy sampling
  bool lnaipr = false;  // first levels of the residual at 12/sqrt(A) MeV and twice that
  bool lguspr = false;  // the level-density service is not called
  bool lzqxco = false;  // Coulomb barrier factors from the barrier-factor service
  bool lhvecn = false;
  bool lhvcal = false;  // heavy-fragment Coulomb barrier form
  bool lhvral = false;  // heavy-fragment barrier radius form
  bool lhvsgf = false;  // heavy-fragment inverse cross-section variant
  bool ltmcrr = false;  // temperature-dependent barrier correction active
  bool lbzzcr = false;  // alternative heavy-fragment barrier correction
  bool lqcskp = false;
  bool leexlv = true;   // discrete levels of the residual are looked up
  bool lgexlv = true;   // read by the gamma de-excitation
};
inline Evaflg EVAFLG;

}  // namespace zqora
