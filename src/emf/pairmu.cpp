// Muon-pair production by the top photon of the shower stack: the element
// and isotope of the medium that produce it; the muons themselves are
// made on the main stack by the muon side, which may keep the photon.
#include <cmath>

#include "emf/emfint.h"
#include "records/array.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/isotop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

Array<double, 0, MXEMEL> xshelp{};

// Mass number of a natural element z drawn by abundance.
int natural_isotope(int z) {
  const Isotop& t = ISOTOP;
  double r = zqrndm();
  int k = t.isondx(1, z);
  for (; k < t.isondx(2, z); ++k) {
    r -= t.abuiso[k];
    if (r < 0.0) break;
  }
  return t.isomnm[k];
}

// Macroscopic muon-pair cross section of the element of slot s in the
// medium: the element's own table is for its density as a material (a gas
// or a solid), scaled here to its partial density in the medium.
double element_share(int s, double e, double le, bool same_energy) {
  const Emfcmp& c = EMFCMP;
  const int mat = c.memfmt[s];
  const double rho = ZQXMAT.rho[mat];
  if (!(rho > 0.0)) return 0.0;
  return sgtels(7, e, le, mat, same_energy) * c.rhozef[s] / rho;
}

}  // namespace

void pairmu(int mmat, int, bool& lrejec) {
  lrejec = false;
  // The pair takes no charge from the atom; the photon's scoring after the
  // event must not count the charge left by an earlier interaction again.
  RESNUC.ichbln = 0;
  Emfstk& st = EMFSTK;
  const Emfcmp& c = EMFCMP;
  const int np = st.npemf;
  const double e = st.etemf[np] * EMFSWT.emf2gv, le = std::log(e);
  const int i0 = c.ic0emf[mmat], n = c.iclemf[mmat];
  xshelp[0] = 0.0;
  for (int j = 1; j <= n; ++j) xshelp[j] = xshelp[j - 1] + element_share(i0 + j, e, le, j > 1);
  const double x = zqrndm() * xshelp[n];
  int j = 1;
  while (j <= n && !(x < xshelp[j])) ++j;
  if (j > n) {
    if (xshelp[n] < 1e-30) return;
    zqabrt("PAIRMU", "2500 CONTINUE");
  }
  const int iz = static_cast<int>(std::lround(c.zetemf[i0 + j]));
  int ia = ZQXMAT.mssnum[c.memfmt[i0 + j]];
  if (ia <= 0) ia = natural_isotope(iz);
  double xsgmu;
  sigpmu(e, iz, ia, xsgmu);
  if (xsgmu < 1e-30) return;
  bool lpsurv = false;
  pmupev(e, st.uemf[np], st.vemf[np], st.wemf[np], st.upol[np], st.vpol[np], st.wpol[np], st.xemf[np],
         st.yemf[np], st.zemf[np], st.iremf[np], st.irlatt[np], st.wtemf[np], st.dnear[np], st.agemf[np],
         st.lloemf[np], st.louemf[np], &st.espark(1, np), &st.iespak(1, np), st.nhpemf[np], xsgmu, lpsurv);
  if (!lpsurv) st.npemf = np - 1;
}

}  // namespace zqora
