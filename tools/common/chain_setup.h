// The chain generator and the tables behind it (particle properties, the
// resonance model's particles and channels, the chain-model and
// fragmentation parameters, the low-mass break-ups, the first
// production-mass call and the slope rescaling tables of the data folder),
// as the event set-up of a run installs them: shared by the test drivers
// zqnu and zqhadnuc and the neutrino benchmarks.
#pragma once

#include "chain/chain.h"
#include "chain/lowmass.h"
#include "events/chnini.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "xsection/elastic.h"

namespace zqtools {

inline void chain_setup() {
  using namespace zqora;
  heegdf();
  hdrini();
  hadden();
  rchanv();
  chanwt();
  chnini();
  if (CHNCMM.llwmjv) {
    derive_paprop();
    lmchin();
  }
  ampart(1, 1);
  elsgrd();
}

}  // namespace zqtools
