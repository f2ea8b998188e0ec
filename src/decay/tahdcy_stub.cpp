// Stand-in of the hadronic tau decays: the dominant hadronic channel of the
// generator decay table by phase space, unpolarised. Says so once on the
// main output.
#include "decay/decay.h"
#include "decay/dominant_decay_stub.h"

namespace zqora {

namespace {
bool announced = false;
}

void tahdcy(int ij, double, double ekin, double txx, double tyy, double tzz, double&, double&, double&, double we) {
  dominant_channel_decay("TAHDCY",
                         " *** Hadronic tau decays not available yet: the dominant hadronic channel by phase space,"
                         " unpolarised ***",
                         announced, ij, ekin, txx, tyy, tzz, we, true);
}

}  // namespace zqora
