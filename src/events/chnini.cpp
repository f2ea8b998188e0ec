// The chain-model parameters: the DPM-PARA card chninp (a version check
// that installs the default set), the resolution of the Pomeron values of
// the diffraction chnini, and heegdf, which installs the chain-model and
// fragmentation defaults where no card did.
#include "events/chnini.h"

#include "chain/chain.h"
#include "records/chncmm.h"
#include "records/difsct.h"
#include "records/global.h"
#include "records/inpdat.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

bool lsetup = false;  // the defaults have been installed

void install_defaults() {
  const Chncmm c{};
  const bool installed = CHNCMM.lchinc;
  CHNCMM = c;
  CHNCMM.lchinc = installed;
  PMRNCM = Pmrncm{};
  Difsct& d = DIFSCT;
  d.iflgdf = 5112, d.nlwmdf = 2;
  d.lmcldf = true, d.lmndfs = false, d.lmndft = false, d.lrsdif = true, d.lscdif = true;
  d.b0podf = -1.0, d.aprdff = -1.0, d.epsdff = 0.0;
  d.crvesc = 7.0, d.zbdff0 = 2.0, d.dfcoml = 2.0;
  d.acsgdf = 0.9, d.bcsgdf = 36.0, d.ccsgdf = 36.0;
}

}  // namespace

void chninp(const Array<double, 1, 6>&, std::string_view sdum) {
  CHNCMM.lchinc = true;
  lsetup = true;
  // The card is a version check: it re-applies the defaults of this version only.
  if (!(GLOBCH.crvrfl == sdum)) zqabrt("CHNINI", "OPTION RESERVED FOR DEVELOPMENT");
  install_defaults();
}

void chnini() {
  Difsct& d = DIFSCT;
  const Pmrncm& p = PMRNCM;
  if (d.b0podf < -5e-16) d.b0podf = p.b0popp;
  if (d.aprdff < -5e-16) d.aprdff = p.aprpom;
  if (d.epsdff < -5e-16) d.epsdff = p.epspom;
}

void heegdf() {
  const FString<8> sdum = GLOBCH.crvrfl;
  if (!CHNCMM.lchinc) chninp(Array<double, 1, 6>{}, sdum.view());
  if (!INPDAT.lhdinc) hdrinp(Array<double, 1, 6>{}, sdum.view());
}

}  // namespace zqora
