// Stand-ins of explicit pair production and bremsstrahlung by muons,
// hadrons and ions until they exist: no pair or photon is emitted, the
// projectile leaves unchanged as secondary 1, so no energy is lost.
#include "records/genstk.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said_pair = false, said_brem = false;

void projectile_only(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
                     double tyypol, double tzzpol, double wee) {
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
}

}  // namespace

void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int, double) {
  standin_note(said_pair, " *** HVPAIR: explicit pair production not available yet: the particle goes on ***");
  projectile_only(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int, int) {
  standin_note(said_brem, " *** HVBREM: explicit bremsstrahlung not available yet: the particle goes on ***");
  projectile_only(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

}  // namespace zqora
