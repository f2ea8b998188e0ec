// Temporary definitions of the driver's services so that the driver links
// while they are being written; each is replaced by its real definition.
#include "transport/kaskad_services.h"

namespace zqora {

double sgttot(int, double, double, double, int, double, double, bool, bool) { return 0.0; }
double sgtinl(int, double, double, int, bool) { return 0.0; }
double sgtels(int, double, double, int, bool) { return 0.0; }
double sgtbre(int, double, double, int, bool) { return 0.0; }
double sgtpai(int, double, double, int, bool) { return 0.0; }
void siginm(int, int, double, double, double& sine, double& ainl) { sine = 0.0; ainl = 1e30; }
void sigelm(int, int, double, double, double& si, double& aeln) { si = 0.0; aeln = 1e30; }
void sigtab() {}
void xeldis(int, double, int, double& sgmdis) { sgmdis = 0.0; }
double deltas(int, double, double, int) { return 0.0; }
void pphcho(double, int, double& pphnsg, bool) { pphnsg = 0.0; }
double stepop(int, double, int, int, double, double, double, double tstep, double, double& tmxs,
              double& tmxsef, double& tmxssn, double& sigmlr, double&, bool&) {
  tmxs = tmxsef = tstep;
  tmxssn = 1e30;
  sigmlr = 1e-30;
  return tstep;
}
double omegah(int, double, double, double, double, double, int, double) { return 1.0; }
void dohimb(int, double, int, int, double, double, double, double, double, double, double&) {}
void zqnwst(int, int, int, bool, double, double, double, double, double) {}
void eventx(int, double, double, double, double, double, double, double, double, double, int, double&) {}
void dcayev(int, double, double, double, double, double, double, double, double, double, double) {}
void stcppr(int, int, double& sgitot, Array<double, 1, 90>& cumsgi) {
  cumsgi[1] = 1.0;
  sgitot = 1.0;
}
void mumrat(int, int& iacap, int& izcap, double& ratdec, double& ratcap) {
  iacap = izcap = 0;
  ratdec = 1.0 / 2.1969811e-6;
  ratcap = 0.0;
}
void stopph() {}

}  // namespace zqora
