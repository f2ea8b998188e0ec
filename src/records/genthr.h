// GENTHR: energy ranges of the event generators, the cascade limits per
// hadron family, the thresholds of the ion models and ion splitting.
#pragma once

#include "records/array.h"

namespace zqora {

// Chain threshold momenta on hydrogen, diffraction thresholds and the
// families that use the nuclear chain threshold, per transport code 1..64.
inline Array<double, 1, 64> genthr_pthrsh() {
  Array<double, 1, 64> a{};
  for (int k = 1; k <= 64; ++k) {
    const bool pion = k == 13 || k == 14 || k == 23 || k == 26;
    const bool hyperon = k == 17 || k == 18 || (k >= 20 && k <= 22) || (k >= 30 && k <= 39);
    a[k] = pion ? 3.5 : hyperon ? 2.5 : 5.0;
  }
  return a;
}
inline Array<double, 1, 64> genthr_pthdff() {
  Array<double, 1, 64> a{};
  for (int k = 1; k <= 64; ++k) a[k] = (k == 13 || k == 14 || k == 23 || k == 26) ? 3.5 : 5.0;
  return a;
}
inline Array<int, 1, 64> genthr_ijnucr() {
  Array<int, 1, 64> a{};
  for (int k = 1; k <= 64; ++k) a[k] = (k <= 16 || k == 19 || (k >= 23 && k <= 29)) ? 1 : 0;
  return a;
}

struct Genthr {
  // Thresholds of the outside generators and ion models (GeV, per nucleon for ions).
  double vqjhdt = 1e30, vqjiot = 1e30, qmdiot = 1e30, qmmiot = 1e30, bmeiot = 1e30;
  // Smearing widths of those thresholds.
  double dpqmsm = 0.5, zqdpsm = 10000.0, rqmdmy = 0.0, qmybme = 0.0, zqxiom = 0.0, rqmbme = 0.025;
  bool laasmr = true, lfdsmr = true, lqqsmr = false, lqbsmr = true, lvqjhp = false;
  // Splitting of ion projectiles into nucleons.
  bool lionsp = false;
  double emnspi = 0.1, emxspi = 5.0;
  int iamspi = 0, iaxspi = 0, iflspi = 0;
  // Upper energies of the intranuclear cascade per family (GeV).
  double viknct = 1e5, vikpit = 1e5, vikkat = 1e5, vikkbt = 1e5, vikant = 1e5, vikhyt = 1e5, vikaht = 1e5;
  // Momentum above which hadron-nucleus events use the chain models, and its smearing.
  double phaswt = 5.0, phasmr = 0.3, phnsmr = 0.3;
  bool lhasmr = true, lhnsmr = true;
  // Lowest kinetic energy per nucleon (GeV) at which every ion interacts
  // through one of the ion models (1e30: none is linked).
  double emnhio = 1e30;
  // The members the interaction dispatcher adds.
  double pldnct = 0.26;  // nucleons to the cascade below this energy when the cascade is off (GeV)
  double emxhio = 0.0;   // highest kinetic energy per nucleon of the ion models (GeV)
  double ppcmsx = 0.0;   // momentum limit of the hadron-nucleon models
  Array<double, 1, 64> pthrsh = genthr_pthrsh();
  Array<double, 1, 64> pthdff = genthr_pthdff();
  Array<int, 1, 64> ijnucr = genthr_ijnucr();
  int iqmdfc = 0, iqmdpr = 0;
  bool ldpmex = false, lrqmex = false;
};
inline Genthr GENTHR;

}  // namespace zqora
