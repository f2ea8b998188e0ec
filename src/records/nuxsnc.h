// NUXSNC: the neutrino cross-section tables read at start-up and the
// built-in thresholds of the quasi-elastic channels. Each table holds, per
// energy point (0..160), target (1 proton, 2 neutron) and projectile
// (charged current: 1 nu_e, 2 anti-nu_e, 3 nu_mu, 4 anti-nu_mu, 5 nu_tau,
// 6 anti-nu_tau; neutral current: 1 neutrino, 2 antineutrino), the decimal
// logarithm of sigma/E in 1e-38 cm2/GeV (-30 for a vanishing value), with
// per target and projectile the energy of point 0, its logarithm, the
// logarithmic step, the first non-zero point and the last point read.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNUXS = 160;  // last energy point of the tables

struct Nuxsnc {
  double e0nucc = 0.02;  // lowest lepton-energy excess, quasi-elastic CC (GeV)
  double e0nunc = 0.01;  // lowest projectile energy, quasi-elastic NC (GeV)
  // The tables: resonance, deep-inelastic, charm; charged, neutral current.
  using CcTable = Array3<double, 0, MXNUXS, 1, 2, 1, 6>;
  using NcTable = Array3<double, 0, MXNUXS, 1, 2, 1, 2>;
  using CcReal = Array2<double, 1, 2, 1, 6>;
  using NcReal = Array2<double, 1, 2, 1, 2>;
  using CcInt = Array2<int, 1, 2, 1, 6>;
  using NcInt = Array2<int, 1, 2, 1, 2>;
  CcTable xsrscc{};
  NcTable xsrsnc{};
  CcTable xsdscc{};
  NcTable xsdsnc{};
  CcTable xschcc{};
  NcTable xschnc{};
  CcReal e0rscc{}, a0rscc{}, darscc{};
  NcReal e0rsnc{}, a0rsnc{}, darsnc{};
  CcReal e0dscc{}, a0dscc{}, dadscc{};
  NcReal e0dsnc{}, a0dsnc{}, dadsnc{};
  CcReal e0chcc{}, a0chcc{}, dachcc{};
  NcReal e0chnc{}, a0chnc{}, dachnc{};
  CcInt merscc{};
  NcInt mersnc{};
  CcInt medscc{};
  NcInt medsnc{};
  CcInt mechcc{};
  NcInt mechnc{};
  CcInt nerscc{};
  NcInt nersnc{};
  CcInt nedscc{};
  NcInt nedsnc{};
  CcInt nechcc{};
  NcInt nechnc{};
  bool lfrsds = false;  // the tables have been read
};
inline Nuxsnc NUXSNC;

}  // namespace zqora
