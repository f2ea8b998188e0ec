// Stand-in of elastic hadron-nucleus scattering until the elastic models
// exist: the projectile leaves unchanged as the only product, no recoil.
// (Not reached while the elastic cross sections are 0.)
#include "records/genstk.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}

void nucrel(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, int, double wee) {
  standin_note(said, " *** NUCREL: elastic scattering not available yet: the projectile goes on unscattered ***");
  standin_projectile_only(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
  GENSTK.tv = 0.0;
}

}  // namespace zqora
