// NUXSNC: the neutrino cross-section tables. Only the built-in thresholds
// of the quasi-elastic channels are held so far; the tables read at start-up
// join them when their reader is built.
#pragma once

namespace zqora {

struct Nuxsnc {
  double e0nucc = 0.02;  // lowest lepton-energy excess, quasi-elastic CC (GeV)
  double e0nunc = 0.01;  // lowest projectile energy, quasi-elastic NC (GeV)
};
inline Nuxsnc NUXSNC;

}  // namespace zqora
