// Primary-ionisation set-up of a material: the card values corrected, and
// per table slot the restricted stopping power at beta*gamma = 3 that the
// relativistic rise of the clusters is measured against.
#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"

namespace zqora {

void psioin(int mm) {
  Dpdxcm& d = DPDXCM;
  const int mode = d.msdpdx[mm] % 10;
  if (mode < 1) {
    d.anpicm[mm] = 0.0;
    d.liopos[mm] = false;
  } else {
    d.anpicm[mm] *= 0.9;
  }
  d.aenioc[mm] = 0.0;
  d.ansicm[mm] = 0.0;
  d.lsecio[mm] = false;
  for (int ip = -2; ip <= MXPDPX; ++ip) {
    int ij = 0;
    bool found = false;
    if (d.ijdpdx[-6] == ip) ij = -6, found = true;
    for (int c = -5; c <= 64 && !found; ++c) {
      if (c == -1 || c == 0) continue;
      if (d.ijdpdx[c] == ip) ij = c, found = true;
    }
    // Slot 0 (no table) has no particle and nothing to prepare.
    if (ip == 0) continue;
    if (!found) zqabrt("PSIOIN", "1000 CONTINUE");
    if (d.dedxmp(ip, mm) != 0.0) zqabrt("PSIOIN", "DEDXMP (IP,MMAT)!=0");
    if (ij == -2 && PAPROP.am[-2] < 1e-30) {
      d.dedxmp(ip, mm) = -1e30;
      d.tmxmip(ip, mm) = -1e30;
      continue;
    }
    const double ekemip = PAPROP.am[ij] * 2.1622776601683795;
    const double t0 = ij == 3 ? ekemip / 2.0 : ij == 4 ? ekemip : 0.00919798308;
    d.tmxmip(ip, mm) = t0;
    d.dedxmp(ip, mm) = -dpdxre(ij, ekemip, t0, mm, true) * ZQXMAT.rho[mm];
  }
}

}  // namespace zqora
