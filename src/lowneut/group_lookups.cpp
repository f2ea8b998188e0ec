// Look-ups of the multigroup transport: the group of an energy, the group
// cross sections of a medium and the energy a stopped neutron leaves.
#include <cmath>
#include <cstdint>

#include "lowneut/lowneut.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

int igsttn(double ekin, int ingmin, int nmgp, const double* engmax) {
  // engmax[g - 1] is the upper limit of group g. The scan starts at the
  // middle group and runs towards the energy (a single group is its own middle).
  const int ingave = nmgp / 2 > 0 ? nmgp / 2 : 1;
  if (engmax[ingave - 1] >= ekin) {
    for (int g = ingave + 1; g <= nmgp; ++g)
      if (ekin > engmax[g - 1]) return g - 1;
    return nmgp;
  }
  for (int g = ingave - 1; g >= ingmin; --g)
    if (engmax[g - 1] >= ekin) return g;
  for (int unit : {15, 11}) write_free(unit, {" **** Kasneu: above max. en. neutron", ekin});
  return 1;
}

void xtlwnt(int ig, double ekneu, bool lcnene, int jmed, double& xstot, double& prnabs, bool& lcnmed) {
  lcnmed = LOWNEU.icnmed[jmed] > 0;
  if (lcnmed && lcnene) {
    const int n = LOWNEU.icnmed[jmed] / 1000;
    if (n < 1 || n > LWNPWX.nmpwxs) zqabrt("XTLWNT", "POINT-XSEC-NOT-IMPLEMENTED-FOR-THIS-MEDIUM");
    if (ekneu >= LWNPWX.emnpwx[n] && ekneu <= LWNPWX.emxpwx[n]) {
      // Point-wise values; prnabs is the non-absorption probability.
      int ieofst = 0, ipofst = 0;
      double elastic = 0, capture = 0;
      switch (LOWNEU.icnmed[jmed] % 1000) {
        case 1: {
          int ithflg = 1000;
          sg1hpw(ekneu, std::log(ekneu), ieofst, ipofst, xstot, elastic, capture, ithflg, n);
          prnabs = 1.0 - capture / xstot;
          return;
        }
        case 6: {
          double triton = 0, proton = 0;
          s6lipw(ekneu, std::log(ekneu), ieofst, ipofst, xstot, elastic, capture, triton, proton, n);
          prnabs = 1.0 - (triton + capture + proton) / xstot;
          return;
        }
        default: {
          double sigma[76];
          sgpwxs(ekneu, n, sigma, 1, 1);
          xstot = sigma[0];
          prnabs = 1.0;
          return;
        }
      }
    }
  }
  const std::int64_t o = static_cast<std::int64_t>(LOWNPT.jxffst[jmed]) + ig;
  prnabs = BLNKCM.siggtt(o + LOWNPT.jnvctg[jmed]);
  xstot = BLNKCM.siggtt(o + LOWNPT.jxstlc[jmed]);
}

void lowres(int ig, int /*nreg*/, int noutgo, double& ekerma, double& ewbind, double& delage) {
  ewbind = 0.0;
  delage = 0.0;
  ekerma = noutgo < 0 ? BLNKCM.gmstor(LOWNEU.isenav + ig) : 0.0;
}

}  // namespace zqora
