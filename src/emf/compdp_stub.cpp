// Stand-in of Compton scattering with binding and Doppler broadening until
// it is written: the scattering takes the incoherent scattering function
// instead, said once on the main output.
#include "emf/emfint.h"
#include "emf/shower.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void compdp(bool, double, double, bool& lrejec, int mmat) {
  standin_note(said,
               " *** Compton scattering with Doppler broadening not available yet: the incoherent scattering function "
               "is used ***");
  comptn(true, lrejec, mmat);
}

}  // namespace zqora
