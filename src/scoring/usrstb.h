// Track-length scoring of the current step (TRACKR) into the track-length
// mesh binnings: the step's polyline is shared over the cells it crosses.
#pragma once

namespace zqora {

// rul0: the step's weighted track length (cm); ekcont: kinetic energy (GeV).
void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

}  // namespace zqora
