// The chain-model parameters (CHNCMM, PMRNCM and the diffraction members
// of DIFSCT): the DPM-PARA card, the Pomeron values of the diffraction and
// the installation of the defaults where no card did.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// The DPM-PARA card: accepted only with the input-version tag as SDUM (any
// other aborts); installs the default chain-model set. WHAT is not read.
void chninp(const Array<double, 1, 6>& what, std::string_view sdum);
// Resolves the diffraction's Pomeron values left negative by the defaults.
void chnini();
// Installs the chain-model defaults unless CHNCMM lchinc, and the
// fragmentation defaults unless INPDAT lhdinc.
void heegdf();

}  // namespace zqora
