// Stand-in of the bremsstrahlung integrals of the per-medium tables: the
// radiative loss below the photon cut and the cross section above it are 0.
#include "emf/emfset.h"
#include "emf/emfstub_note.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

double brdedx(int, double) {
  emf_standin_note(told, "BRDEDX", "bremsstrahlung losses and cross sections of electrons and positrons");
  return 0.0;
}

double bremsg(int, double) { return 0.0; }

}  // namespace zqora
