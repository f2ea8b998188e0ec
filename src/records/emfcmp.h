// EMFCMP, ELEINP, MULTS, EMFTHR, BREANG: per-medium constants of the shower
// engine's Coulomb scattering (members written by the multiple-scattering
// set-up and read by the electron single scattering).
#pragma once

#include "records/array.h"
#include "records/zqxcmp.h"

namespace zqora {

using EmMedReal = Array<double, 1, 702>;  // per electromagnetic medium

struct Emfcmp {
  Array<int, 0, 702> metozq{};   // material of each medium
  EmMedReal zsqemf{};            // mean Z^2
  Array<int, 1, 702> ic0emf{};   // first element slot of the medium
  Array<int, 1, 702> iclemf{};   // number of element slots
  Array<double, 1, MXCMSL> zetemf{};  // Z of the slot
  Array<double, 1, MXCMSL> atwemf{};  // A of the slot
  Array<double, 1, MXCMSL> cnea13{};  // A^(1/3) of the slot
  Array<double, 1, MXCMSL> sumzme{};  // cumulative element probability of scattering
};
inline Emfcmp EMFCMP;

struct Eleinp {
  EmMedReal blcce{}, blccre{}, xcce{};  // Moliere constants for unit charge
  EmMedReal tfemf0{}, xr0emf{};
};
inline Eleinp ELEINP;

struct Mults {
  EmMedReal alztle{}, alzt2e{};  // alpha Z terms of the Mott correction
  EmMedReal ae1o3e{};            // A^(1/3)
  EmMedReal fudemf{};            // electron share xi
  Array<bool, 1, 702> lsrcre{}, lnscre{};
  Array<bool, -1, 1> lmlrge{{true, true, true}};  // screening velocity form per charge
};
inline Mults MULTS;

struct Emfthr {
  EmMedReal eepmin{};  // lowest e+/e- total energy of the tables
  EmMedReal ethnsz{};  // energy above which the nuclear form factor applies
};
inline Emfthr EMFTHR;

struct Breang {
  EmMedReal gmolie{}, accrit{};
};
inline Breang BREANG;

}  // namespace zqora
