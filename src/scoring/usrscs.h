// Mesh scoring of stars: an inelastic interaction of particle ij at
// (xb, yb, zb) in region kreg, of weight rul0, added to every USRBIN or
// EVENTBIN binning that counts stars of that particle, fissions or the
// neutron balance.
#pragma once

namespace zqora {

void usrscs(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

}  // namespace zqora
