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
  Genstk& g = GENSTK;
  g.np0 = 0;
  g.np = 1;
  g.kpart[1] = ij;
  g.plr[1] = pla;
  g.tki[1] = ekin;
  g.cxr[1] = txx;
  g.cyr[1] = tyy;
  g.czr[1] = tzz;
  g.cxrpol[1] = txxpol;
  g.cyrpol[1] = tyypol;
  g.czrpol[1] = tzzpol;
  g.wei[1] = wee;
  g.agesec[1] = -1.0;
  g.tv = 0.0;
}

}  // namespace zqora
