// The inelastic interaction of a hadron, muon or ion: the survival biasing
// of the interaction (a weighted copy of the projectile kept as entry 1 of
// GENSTK), then the event generator in use.
#include "records/genflg.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/paprop.h"
#include "run/outside.h"
#include "runtime/random.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

// Private state of the last call.
double weprod = 0.0;  // weight of the interaction products
double rndkil = 0.0;  // random number of the roulette
int ihhion = 0, imhion = 0;  // hypernucleus and isomer digits of an ion code

}  // namespace

void eventx(int ij, double poo, double eke, double txi, double tyi, double tzi, double txipol, double tyipol,
            double tzipol, double we, int imat, double& biaine) {
  Genstk& g = GENSTK;
  ihhion = imhion = 0;
  const auto survivor = [&](double w) {
    g.kpart[1] = ij == -2 ? -(100000 * PAPROP.ichrge[-2] + 100 * PAPROP.ibarch[-2] + 10000000 * imhion +
                              1000000000 * ihhion + 30)
                          : ij;
    g.cxr[1] = txi;
    g.cyr[1] = tyi;
    g.czr[1] = tzi;
    g.cxrpol[1] = txipol;
    g.cyrpol[1] = tyipol;
    g.czrpol[1] = tzipol;
    g.agesec[1] = 0.0;
    g.tki[1] = eke;
    g.plr[1] = poo;
    g.wei[1] = w;
  };
  if (biaine > 5e-16) {
    g.np0 = 1;
    survivor(we * (1.0 - biaine));
    weprod = biaine * we;
  } else if (biaine < -5e-16) {
    biaine = -biaine;
    weprod = biaine * we;
    rndkil = zqrndm();
    if (rndkil < biaine) {
      g.np0 = 0;
    } else {
      g.np0 = 1;
      survivor(we);
    }
  } else {
    g.np0 = 0;
    weprod = we;
  }
  g.np = g.np0;
  PAREVT.lnoevt = false;
  if (GENFLG.laltgn) eventu(ij, poo, eke, txi, tyi, tzi, weprod, imat);
  else if (GENFLG.levpgn) eventv(ij, poo, eke, txi, tyi, tzi, weprod, imat);
}

}  // namespace zqora
