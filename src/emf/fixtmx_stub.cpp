// Stand-in of the e+/e- step tables of a medium: the fraction is clamped as
// the table builder clamps it and the grid ratio is recorded; no tables are
// built.
#include <cmath>

#include "emf/emfset.h"
#include "emf/emfstub_note.h"
#include "records/emfcmp.h"

namespace zqora {

namespace {
bool told = false;
}  // namespace

void fixtmx(double& estep1, int mmat, bool) {
  emf_standin_note(told, "FIXTMX", "e+/e- step tables of the EMF media");
  if (estep1 > 0.5) estep1 = 0.5;
  else if (estep1 <= 0.0) estep1 = 0.2;
  if (mmat >= 1 && mmat <= MXXMDE && ELEINP.eke1[mmat] != 0.0) ELEINP.ekrat[mmat] = std::exp(1.0 / ELEINP.eke1[mmat]);
}

}  // namespace zqora
