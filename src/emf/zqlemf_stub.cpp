// Stand-in of the per-medium e+/e- and photon tables: the two energy grids
// of the medium are laid (the photon grid places the K edges of the
// fluorescence, the e+/e- grid gives the step tables their ratio), no table
// is reserved or filled.
#include <algorithm>
#include <cmath>

#include "emf/emfset.h"
#include "emf/emfstub_note.h"
#include "input/optcards_util.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

bool told = false;

// The grids are worked out in logarithms, so that no limit of any size
// overflows on the way.

// Kinetic-energy grid: at least two 3 % steps below the lowest energy,
// points spaced exactly from twice the lowest energy to the highest.
void electron_grid(int m) {
  const double lmin = std::log(EMFTHR.eepmin[m] - EMFSWT.ameemf), lmax = std::log(EMFTHR.eepmax[m] - EMFSWT.ameemf);
  const double l103 = std::log(1.03);
  const int iextra = std::max(opt::nint(-std::log(0.85) / l103) + 1, 5);
  int& mx = EMFMAT.mxtbek[m];
  mx = std::max(opt::clamped_sum(opt::nint((lmax - lmin) / l103), iextra + 1), 300);
  double lcur = (lmax - (lmin - iextra * l103)) / mx;  // ln of the point ratio
  const double lanchor = std::log(2.0) + lmin;        // twice the lowest energy
  const int nphelp = lcur != 0.0 ? opt::nint((lmax - lanchor) / lcur) : 0;
  if (nphelp == 0) zqabrt("ZQLEMF", "INVALID ELECTRON GRID");
  lcur = (lmax - lanchor) / nphelp;
  const double letbmin = lanchor - (static_cast<double>(mx) - nphelp) * lcur;
  if (letbmin > lmin - std::log(1.0609)) zqabrt("ZQLEMF", "INVALID ELECTRON GRID");
  if (letbmin > lmin + std::log(0.92)) zqabrt("ZQLEMF", "2:INVALID ELECTRON GRID");
  ELEINP.eke1[m] = 1.0 / lcur;
  ELEINP.eke0[m] = -letbmin * ELEINP.eke1[m];
}

// Photon-energy grid: 2 % steps from three steps below the photon cut.
void photon_grid(int m) {
  const double lmin = std::log(EMFTHR.ephmin[m]), lmax = std::log(EMFTHR.ephmax[m]);
  int& mx = EMFMAT.mxtbge[m];
  mx = std::max(opt::clamped_sum(opt::nint((lmax - lmin) / std::log(1.02)), 4), 300);
  const double letbmin = lmin - std::log(1.061208);
  PHOINP.ge1[m] = mx / (lmax - letbmin);
  PHOINP.ge0[m] = -letbmin * PHOINP.ge1[m];
}

}  // namespace

void zqlemf(int iflag) {
  emf_standin_note(told, "ZQLEMF", "electron and photon cross-section tables of the EMF media");
  const int m = CMPEMF.mdpmf;
  if (iflag != 0) electron_grid(m);
  if (iflag <= 0) photon_grid(m);
}

}  // namespace zqora
