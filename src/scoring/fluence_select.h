// Particle selection shared by the fluence estimators (track length,
// collision and boundary crossing).
#pragma once

namespace zqora {

// True when particle ij (generation llo, kinetic energy econtr in GeV)
// counts for an estimator of particle or generalised particle `id`. The
// response factor of a response quantity multiplies rulll.
bool fluence_particle(int ij, int id, int llo, double econtr, double& rulll);

}  // namespace zqora

namespace zqora {

// The user's fluence weighting function for a contribution without a
// direction (track length, collision, mesh fluence): lsczer is cleared
// first, and the function sees minus the kinetic energy ekin (GeV).
double fluence_user_weight(int ij, double ekin, double rull, double xa, double ya, double za, int mreg, int llo,
                           int icall);

}  // namespace zqora
