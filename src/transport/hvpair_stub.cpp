// Stand-ins of explicit pair production and bremsstrahlung by muons,
// hadrons and ions until they exist: no pair or photon is emitted, the
// projectile leaves unchanged as secondary 1, so no energy is lost.
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said_pair = false, said_brem = false;
}  // namespace

void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int, double) {
  standin_note(said_pair, " *** HVPAIR: explicit pair production not available yet: the particle goes on ***");
  standin_projectile_only(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int, int) {
  standin_note(said_brem, " *** HVBREM: explicit bremsstrahlung not available yet: the particle goes on ***");
  standin_projectile_only(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

}  // namespace zqora
