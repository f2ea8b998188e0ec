// Private interface of the neutrino collision driver, for the test driver,
// the tests and the benchmarks: what the last nuncsc call did, the reset of
// its first-event flag, and its last step on its own (the polarisation).
#pragma once

namespace zqora {

struct NuncscTrace {
  int channel = -1;           // channel of the last call (0 QE CC ... 7 charm NC), -1 none
  long failures = 0;          // events that failed the balance check
  double polarisation = 0.0;  // |P| of the last charged lepton after its limit to 1
};
const NuncscTrace& nuncsc_trace();
void reset_nuncsc();

// The polarisation pol (|pol|^2 = pmod2) of the charged lepton in its rest
// frame, limited to length 1, into NDNICM in the frame where the lepton has
// energy el and momentum pl (mass m).
void polarisation_to_products(double* pol, double pmod2, double el, const double* pl, double m);

}  // namespace zqora
