// GENTHR: energy ranges of the event generators, the cascade limits per
// hadron family, the thresholds of the ion models and ion splitting.
#pragma once

namespace zqora {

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
};
inline Genthr GENTHR;

}  // namespace zqora
