// No interaction: the projectile leaves as it came, counted as present
// before the interaction, and the residual is the target.
#include "cascade/cascade.h"
#include "events/events.h"
#include "records/genstk.h"
#include "records/nucge.h"
#include "records/part.h"
#include "records/pntrsn.h"
#include "records/resnuc.h"

namespace zqora {

void pnotin(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee) {
  Genstk& g = GENSTK;
  if (g.np0 >= MXP) genstk_overflow();
  g.np = ++g.np0;
  Resnuc& r = RESNUC;
  r.igreyp = kproj == 1 ? 1 : 0;
  r.igreyn = kproj == 8 ? 1 : 0;
  r.iother = kproj == 1 || kproj == 8 ? 0 : 1;
  const int i = g.np;
  g.kpart[i] = PART.kptoip[kproj];
  g.tki[i] = eke;
  g.plr[i] = pproj;
  g.cxr[i] = cxx, g.cyr[i] = cyy, g.czr[i] = czz;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.wei[i] = wee;
  g.agesec[i] = 0.0;
  g.tv = 0.0;
  r.ibres = r.ibtar, r.icres = r.ichtar;
  r.amnres = r.amntar, r.ammres = r.ammtar;
  r.eres = r.amntar;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
  NUCGE2.opacty = 10000.0;
  if (PNTRSN.lpntrs) unsrsn(0);
}

}  // namespace zqora
