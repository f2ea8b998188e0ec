// A shower photon that interacts photonuclearly goes to the main stack,
// marked for a forced photonuclear interaction that the transport driver
// performs; with interaction biasing only a share of its weight does, and
// the photon may also go on in the shower.
#include <cmath>

#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "transport/kaskad_services.h"
#include "transport/photon_handover.h"

namespace zqora {

namespace {

int nmssrm = 0;  // interactions lost for lack of room in the run

}  // namespace

void pphnev(double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol, double tzzpol, double xx,
            double yy, double zz, int mreg, int mmlatt, double& wee, double dunear, double agehlp, int llo,
            int llouhl, const double* spauhl, const int* ispuhl, int& ihsptr, double sgphnc, bool& lpsurv) {
  RESNUC.ichbln = 0;
  const int m = handover_material(mreg);
  const double bias = PAPROP.biasin[7];
  const double b = std::fabs(bias) <= 5e-16 || !ZQXMAT.libsnm[m] ? 0.0 : bias;
  double w = 0.0;
  if (!handover_share(b, PAPROP.lprbsi, llo, wee, w, lpsurv)) return;
  if (!handover_room(" **** Photonuclear interaction not performed", "PPHNEV_NMSSRM", nmssrm)) return;
  const HandoverSite site{xx, yy, zz, mreg, mmlatt, dunear, agehlp, llo, llouhl, spauhl, ispuhl, &ihsptr};
  const int k = push_handover(site, w, llo);
  Zqxstk& z = ZQXSTK;
  z.ilozqx[k] = 7;
  z.pmozqx[k] = z.tkezqx[k] = ekin;
  z.txzqx[k] = txx, z.tyzqx[k] = tyy, z.tzzqx[k] = tzz;
  z.txpol[k] = txxpol, z.typol[k] = tyypol, z.tzpol[k] = tzzpol;
  z.lfrphn[k] = true;
  z.frcphn[k] = -sgphnc;
}

}  // namespace zqora
