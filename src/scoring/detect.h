// DETECT detectors: an energy deposit wtsc (GeV, weighted) in region mreg
// added to the detector sums of the current event.
#pragma once

namespace zqora {

void detect(int mreg, double wtsc, int ij);

}  // namespace zqora
