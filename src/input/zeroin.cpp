// Start-up initialisation. Every value set here is a default that a card
// may change later; members not named keep their load values.
#include "input/zeroin.h"

#include <cmath>
#include <string>

#include "emf/emfset.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/lowneu.h"
#include "records/blntmp.h"
#include "records/brprhv.h"
#include "records/cmemfl.h"
#include "records/cexpck.h"
#include "records/dcdrbs.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/mulhd.h"
#include "records/phnccm.h"
#include "records/usplc.h"
#include "records/cmphnu.h"
#include "records/ctitle.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/global.h"
#include "records/mathcm.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/wwindw.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/pending_services.h"
#include "scoring/rotdefi.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

namespace zqora {

void zeroin() {
  GLOBAL.loflts = false;
  GLOBAL.lgbias = false;
  GLOBAL.lgbana = true;
  GLOBAL.lzqora = false;
  GLOBAL.lflgeo = true;
  GLOBAL.kflgeo = 0;
  GLOBAL.kfldnr = 0;
  BLNTMP.nxxrgn = 1000;

  cmsppr();

  MATHCM.fctnum[0] = 1.0;
  for (int n = 1; n <= 25; ++n) MATHCM.fctnum[n] = n * MATHCM.fctnum[n - 1];

  // The work area is zero-filled when it is first used and nothing has
  // written to it yet: its clear is already done.

  for (int r = 1; r <= MXXRGN; ++r) {
    ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = -1;
    for (int c = 1; c <= 2; ++c) CMEMFL.lmgfon(r, c) = CMEMFL.lelfon(r, c) = false;
    CMEMFL.icryon[r] = 0;
  }

  for (int k = 1; k <= MXXMDF; ++k) {
    BRPRHV.lhpair[k] = BRPRHV.lhbrem[k] = true;
    BRPRHV.t0pair[k] = -1.0;
    BRPRHV.t0brem[k] = 0.0;

    DPDXCM.nbdpdx[k] = 0;
    DPDXCM.ldelta[k] = false;
    DPDXCM.t0dpdx[k] = 0.0;
    for (int p = 1; p <= 33; ++p) DPDXCM.p1dpdx(p, k) = 0.0;
    DPDXCM.maltmt[k] = 0;
    DPDXCM.kwdpdx[k] = -10000;
    DPDXCM.faltmt[k] = 1.0;
    DPDXCM.avionp[k] = 0.0;
    DPDXCM.ccster[k] = 0.0;
    DPDXCM.rhorfl[k] = 1.0;
    // A thin element at load is a gas at 1 atm.
    DPDXCM.gaspfl[k] = (k >= 3 && ZQXMAT.ztar[k] > 0.0 && ZQXMAT.rho[k] <= 0.01) ? 1.0 : 0.0;
    RRCOUN.lmducl[k] = false;

    ZQXCMP.plizqo[k] = 0.0;
    ENLSSF.landfl[k] = ENLSSF.lanhlp[k] = false;

    LOWNEU.tmrtln[k] = 1.0;
    LOWNEU.tmnmln[k] = THRSCM.llmcnp ? 293.6057 : -1.0;

    ZQXMAT.icomp[k] = ZQXMAT.imetal[k] = ZQXMAT.mssnum[k] = ZQXMAT.msindx[k] = 0;
    ZQXMAT.lcmpnd[k] = ZQXMAT.libsnm[k] = false;
    ZQXMAT.aocmbm[k] = ZQXMAT.eocmbm[k] = ZQXMAT.cberho[k] = 0.0;
    ZQXMAT.dmgene[k] = 3.0e-8;

    CMPHNU.jflphn[k] = 0;
    PHNCCM.ifphnc[k] = 0;
    PHMPCM.ifphmp[k] = 0;
    PHMPCM.biphmp[k] = 0.0;
    EMFSWT.t0emfp[k] = EMFSWT.p0emfp[k] = 0.0;
    BRPRHV.cstbre[k] = BRPRHV.vcr0br[k] = 0.0;
    LOWNEU.atolow[k] = 0.0;
    LOWNEU.lcompn[k] = false;
    LOWNEU.neumed[k] = LOWNEU.id1med[k] = LOWNEU.id2med[k] = LOWNEU.id3med[k] = 0;

    MULHD.parnsr[k] = 1.224744871;  // sqrt(1.5)
    MULHD.heesli[k] = 0.012;
    MULHD.lhfano[k] = true;
    // Atomic electrons add to the Coulomb scattering of electrons and
    // positrons, Z(Z + 1) in place of Z^2; for other charged particles
    // the Fano correction takes their share.
    MULHD.elmcsf(k, 1) = 0.0;
    MULHD.elmcsf(k, 2) = 1.0;
    USPLC.mhsnsc[k] = USPLC.mesnsc[k] = -1;
  }
  FLUOXR.flyldk[100] = -1.0;
  BRPRHV.lhvipr = BRPRHV.lhvibr = true;

  ENLSSF.ilvlfl = ENLSSF.ilvlhl = 1;
  ENLSSF.nerzqx = ENLSSF.nerhlp = 2;
  ENLSSF.nkdgfl = ENLSSF.nkdghl = 2;

  // Neither the black hole nor the vacuum radiates.
  for (int k = 1; k <= 2; ++k) BRPRHV.lhbrem[k] = BRPRHV.lhpair[k] = false;
  BRPRHV.iofnbr = 4;
  BRPRHV.iofcbr = 1;

  // Muon photonuclear model: weighting and contribution factors, fractions.
  CMPHNU.yess1t = CMPHNU.yess2t = CMPHNU.yess1l = CMPHNU.yess2l = 1.0;
  CMPHNU.phnord = CMPHNU.phnexo = CMPHNU.phnstr = CMPHNU.phnexs = 1.0;
  CMPHNU.fr1phn = 0.75;
  CMPHNU.fr2phn = 0.25;
  CMPHNU.xlnphn = 0.25;

  CEXPCK.iopout = 0;

  rtmtxi();

  for (int ip = -6; ip <= 64; ++ip) {
    THRSCM.pthrij[ip] = 0.0;
    RRCOUN.extext[ip] = RRCOUN.extimp[ip] = 1.0;
    WWINDW.ethww1[ip] = WWINDW.ethww2[ip] = 0.0;
    WWINDW.wwexwd[ip] = 10.0;
    WWINDW.extwwn[ip] = 1.0;
    PAPROP.biasdc[ip] = PAPROP.biasin[ip] = 0.0;
    PAPROP.lbsdcy[ip] = false;
    DCDRBS.ldcdrb[ip] = false;
    CMTIME.tctffp[ip] = 1.0e30;
    CMTIME.tdelap[ip] = 0.0;
  }
  THRSCM.ethstr = 0.0;
  // Every group and weight profile of the low-energy neutrons unbiased.
  LOWNEU.shpimp.fill(1.0);
  LOWNEU.extetl.fill(1.0);
  LOWNEU.wshpln.fill(1.0);

  compute_discard_energies();
  derive_paprop();

  ampart(1, 1);
  shxini(1);

  // Logarithm of the mass of the particle of each stopping-power slot.
  for (int p = 1; p <= 33; ++p) {
    for (int ip = 1; ip <= 64; ++ip) {
      if (DPDXCM.ijdpdx[ip] != p) continue;
      if (PAPROP.am[ip] > 0.0) DPDXCM.almass[p] = std::log(PAPROP.am[ip]);
      break;
    }
  }

  zeremf();
}

void zqoram_start_up(int kflgeo) {
  std::string date, time;
  double tdiff = 0.0;
  datimf(date, time);
  dtimed(tdiff);
  zeroin();
  GLOBAL.lzqora = true;
  GLOBAL.kflgeo = kflgeo;
  GLOBAL.lflgeo = kflgeo == 0 || kflgeo == -1;
  THRSCM.ennmax = 0.0;

  // The banner: a framed block of three parts, then the run date.
  const std::string rule = " " + std::string(72, '*');
  const std::string side = " *" + std::string(70, ' ') + "*";
  auto boxed = [](std::string_view t) {
    std::string l = " *  " + std::string(t);
    l.resize(72, ' ');
    return l + "*";
  };
  for (const std::string& l :
       {rule, side, boxed("Monte Carlo simulation of the passage of particles through matter"), side, rule, side,
        boxed("Hadrons, ions, muons, electromagnetic showers and low-energy neutrons"),
        boxed("transported through a combinatorial geometry"), side, rule, side,
        boxed("Input: keyword cards on standard input; results on the main output"), side, rule})
    unit_write(11, l);
  unit_write(11, "");
  CTITLE.runtim = " DATE: " + date.substr(0, 8) + ",  TIME: " + time.substr(0, 8);
  unit_write(11, " " + CTITLE.runtim.str());
  CTITLE.runtit.clear();
}

}  // namespace zqora
