// TRACKR: the step a transport has just made (polyline, deposits and the
// particle's state), read by scoring, the user hooks and the user dump.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXTRCK = 2500;  // segments and deposits per step

struct Trackr {
  Array<double, 0, MXTRCK> xtrack{}, ytrack{}, ztrack{};  // track points, 0 the start
  Array<double, 1, MXTRCK> ttrack{};                      // segment lengths
  Array<double, 1, MXTRCK> dtrack{};                      // energy deposits
  Array2<double, 1, 3, 1, MXTRCK> dptrck{};               // momentum handed to the medium
  double etrack = 0.0;  // total energy at the start of the step
  double ptrack = 0.0;  // momentum at the start of the step
  double cxtrck = 0.0, cytrck = 0.0, cztrck = 0.0;  // direction
  double wtrack = 0.0;                              // weight
  double cxtrpl = 0.0, cytrpl = 0.0, cztrpl = 0.0;  // polarisation; cxtrpl -2: none
  double zfftrk = 0.0;  // effective charge
  double zfrttk = 0.0;  // sampled charge state
  double atrack = 0.0;  // age (s)
  double ctrack = 0.0;  // length of the step
  double cmtrck = 0.0;  // cumulative path length of the particle
  double akshrt = 0.0, aklong = 0.0;  // neutral-kaon amplitudes
  double wscrng = 0.0;  // scoring weight
  double wninou = 0.0;  // weight of the neutrons of the last interaction
  Array<double, 1, 11> spausr{};  // user reals of the particle
  double sttrck = 0.0;  // total cross section of a low-energy neutron step
  double satrck = 0.0;  // absorption cross section of the same step
  double tkniel = 0.0;  // non-ionising energy loss of the step
  double tkrnie = 0.0;  // restricted part of it
  double tkedpa = 0.0;  // damage energy of the step
  double wcinou = 0.0;  // charge times weight
  int ntrack = 0;  // segments recorded
  int mtrack = 0;  // deposits recorded
  int ifltrk = 0;  // key of the step for the scoring routines
  int jtrack = 0;  // particle code
  int j0trck = 0;  // code a local deposit is attributed to
  int ktrack = 0;  // group code / 1e6 of a decaying radioactive nucleus
  int mmtrck = 0;  // target material of the last low-energy neutron collision
  int lt1trk = 0;  // lattice cell at the start of the step
  int lt2trk = 0;  // lattice cell at the end of the step
  int ihspnt = 0;  // navigation-history pointer
  int ltrack = 0;  // generation
  int llouse = 0;  // user flag
  int iprodc = 0;  // 1 prompt, 2 radioactive decay
  Array<int, 1, 11> ispusr{};  // user integers of the particle
  bool lfsssc = false;  // the residual nucleus of the last interaction fissioned
  bool lpkill = false;

  // Second names of some fields.
  double& txxpol() { return cxtrpl; }
  double& tyypol() { return cytrpl; }
  double& tzzpol() { return cztrpl; }
  double& ageage() { return atrack; }
  double& spause() { return spausr[1]; }
  int& ispuse() { return ispusr[1]; }
};
inline Trackr TRACKR;

// Append one straight segment to the step while moving (x, y, z) along it.
void prtstp(double& x, double& y, double& z, double xd, double yd, double zd, double dist, bool lctrck,
            bool lstbck);

// Share of a step of time of flight age0 to age1 that a particle with the
// time cut-off tcut lives through: 1 when the step ends before the cut-off,
// otherwise the part up to the cut-off (the speed taken as constant over the
// step).
double time_cut_share(double age0, double age1, double tcut);

// The same for a step over which a particle of the given mass loses energy
// at a constant rate, from momentum p0 to p1: its momentum falls linearly
// in time and its energy linearly in length, so the share of the length is
// found from the momentum at the cut-off (the time of flight the transport
// gives such a step).
double slowing_time_cut_share(double age0, double age1, double tcut, double p0, double p1, double mass);

// The lattice cell the step's list of cells crossed (MULBOU) gives at path
// length t along the step.
int cell_at_length(double t);

// Length of the polyline of the step just recorded.
double step_record_length();

// Shorten the step just recorded to the given share of its length along
// the polyline: the track ends there and (x, y, z) is moved to the new end.
// The lengths of the step (ctrack, cmtrck) are the caller's.
void shorten_step_record(double share, double& x, double& y, double& z);

}  // namespace zqora
