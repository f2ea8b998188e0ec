// Stand-in of the interaction dispatcher until the hadron-nucleus models
// exist: an inelastic interaction produces no secondaries. The projectile's
// kinetic energy is left as the recoil energy of a residual that is not
// stacked, so that the transport counts the star and deposits that energy
// where it happened; the projectile's charge stays at the star. The rest
// energy an annihilation or an absorption at rest releases is carried by
// nothing. The main output says so once.
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void eventv(int ij, double, double eke, double, double, double, double, int) {
  standin_note(said, " *** Nuclear interactions not available yet: the kinetic energy of an inelastic interaction is"
                     " deposited on the spot ***");
  GENSTK.tvrecl = eke;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  r.ichbln = PAPROP.ichrge[ij];
}

}  // namespace zqora
