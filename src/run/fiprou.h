// The initialisation printout: the account of the run's settings written on
// the main output at the end of the set-up, with its last checks.
#pragma once

namespace zqora {

void fiprou();
// Particle properties and biasing (clears the analogue flag under biasing).
void prprpr();
// Beam properties.
void prbmpr();

}  // namespace zqora
