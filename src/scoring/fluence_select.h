// Particle selection shared by the fluence estimators (track length,
// collision and boundary crossing) and the track-length mesh binnings.
#pragma once

namespace zqora {

// The response factors of one scoring call (silicon damage, high-energy
// hadron and thermal-neutron equivalents), each computed at most once and
// shared by every estimator of the call that asks for it.
struct ResponseCache {
  double w1meve = -1e30;  // below -5e-16: not yet computed
  double hehdeq = -1e30;
  double thneeq = -1e30;

  // The factor of response quantity id (236, 249, 250) for particle ij of
  // kinetic energy econtr in neutron group ktruck (0 for other particles).
  double get(int id, int ij, double econtr, int ktruck);
};

// True when particle ij (generation llo, kinetic energy econtr in GeV,
// neutron group ktruck) counts for an estimator of particle or generalised
// particle `id`. The factor of a response quantity multiplies rulll.
bool fluence_particle(int ij, int id, int llo, double econtr, int ktruck, ResponseCache& responses, double& rulll);

}  // namespace zqora

namespace zqora {

// The user's fluence weighting function for a contribution without a
// direction (track length, collision, mesh fluence): lsczer is cleared
// first, and the function sees minus the kinetic energy ekin (GeV).
double fluence_user_weight(int ij, double ekin, double rull, double xa, double ya, double za, int mreg, int llo,
                           int icall);

}  // namespace zqora
