// Track-length (USRTRACK) and collision (USRCOLL) fluence scoring: one
// track segment or one collision added to every estimator that covers it.
#pragma once

namespace zqora {

// rul0: weighted track length (cm) for usrsct, weight over the macroscopic
// total cross section for usrscc; ekcont: kinetic energy (GeV).
void usrsct(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);
void usrscc(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

}  // namespace zqora
