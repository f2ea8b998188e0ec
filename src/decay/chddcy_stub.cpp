// Stand-in of the charmed-hadron decays: the dominant channel of the
// generator decay table by phase space. Says so once on the main output.
#include "decay/decay.h"
#include "decay/dominant_decay_stub.h"

namespace zqora {

namespace {
bool announced = false;
}

void chddcy(int ij, double, double ekin, double txx, double tyy, double tzz, double&, double&, double&, double we) {
  dominant_channel_decay("CHDDCY", " *** Charmed-hadron decays not available yet: the dominant channel by phase space ***",
                         announced, ij, ekin, txx, tyy, tzz, we, false);
}

}  // namespace zqora
