// The cosmic-ray source: one primary per call, on the empty main stack.
#pragma once

namespace zqora {

// Source of the run when SPECSOUR chose "GCR-..." or "SPE-...": nomore = 0.
void gcrspe(int& nomore);
// The set-up of its first call.
void gcrspe_first_call();
// Stormer cut-off: the cut-off momentum pcutof (GeV/c) of charge iz at
// distance r (cm) and geomagnetic latitude (cos, sin), arriving at the
// angle whose sine sinthe is the direction's component along the local
// west (0 for a vertical arrival, 1 for a horizontal one from the east);
// true when the particle of momentum p cannot arrive.
bool lcostr(int iz, double p, double coslam, double sinlam, double sinthe, double r, double& pcutof);

}  // namespace zqora
