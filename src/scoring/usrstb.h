// Mesh scoring of steps and deposits. Track-length scoring of the current
// step (TRACKR) shares the step's polyline over the cells it crosses.
#pragma once

namespace zqora {

// rul0: the step's weighted track length (cm); ekcont: kinetic energy (GeV).
void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

// An energy deposit rul0 (GeV) at (xb, yb, zb): into the cell of the point,
// or shared along the step's track for track-kind meshes while the step
// carries deposits (mtrack > 0).
void usrsco(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

// A momentum deposit rul0 (GeV/c, one component) into the momentum binnings,
// shared along the track by the component's own deposits.
void usrsmb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

// The activity of the nucleus produced in the current interaction (RSNCCM)
// into the ACTIVITY and ACTOMASS binnings, while decay radiation is scored
// by cooling time.
void usract(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

// A charge deposit rul0 (charge times weight) into the NET-CHRG binnings.
void usrchr(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont);

}  // namespace zqora
