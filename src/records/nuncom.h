// NUNCOM: the deep-inelastic neutrino generator: its options, the parton
// table and structure functions of the last (x, Q2) point, the kinematic
// limits and ranges of the parton-density set, the cross-section values,
// the outgoing lepton, and the per-event flags and run counts of the
// points that went beyond the set's ranges (GeV, GeV2).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int kNunPartons = 26;  // positions of the parton table

struct Nuncom {
  // Parton table of the proton (x f(x, Q2)) and its mask; positions: 1 u,
  // 2 d, 3 s, 4 ubar, 5 dbar, 6 sbar, 7 gluon, 15 c, 17 cbar, 23 u valence,
  // 24 d valence, 25 dbar - ubar, 26 ubar + dbar.
  Array<double, 1, kNunPartons> pdfval;
  Array<int, 1, kNunPartons> mfiprt;  // 1: the parton at the same position may take part
  // Raw output of the parton-density set.
  double uvdnun = 0.0;  // x u valence
  double dvdnun = 0.0;  // x d valence
  double delnun = 0.0;  // x (dbar - ubar)
  double udbnun = 0.0;  // x (ubar + dbar)
  double sbdnun = 0.0;  // x s = x sbar
  double glunun = 0.0;  // x g
  double ubdnun = 0.0;  // x ubar
  double dbdnun = 0.0;  // x dbar
  // Structure functions F1 .. F5.
  double f1nund = 0.0;
  double f2nund = 0.0;
  double f3nund = 0.0;
  double f4nund = 0.0;
  double f5nund = 0.0;
  double f2lg98 = 0.0;  // light-quark F2 of the F2 grids
  double f2cg98 = 0.0;  // charm F2
  double f2bg98 = 0.0;  // bottom F2
  double f2sg98 = 0.0;  // their sum
  double uvdchk = 0.0;  // u valence number density u_v(x) of the sum-rule check
  double dvdchk = 0.0;  // d valence number density d_v(x)
  // Ranges of the parton-density set.
  double pxbmin = 0.0;
  double pxbmax = 0.0;
  double pq2min = 0.0;
  double pq2max = 0.0;
  double penmin = 0.0;
  double penmax = 0.0;
  double q02isc = 0.0;  // input scale Q0^2 of the set
  double scamu2 = 0.0;  // scale mu^2
  double sclam2 = 0.0;  // Lambda^2
  // Kinematics of the current point.
  double xbfixd = 0.0;  // x of the simulation types with fixed x
  double xbjpur = 0.0;  // x given by the caller before the scaling-variable correction
  double xmsrch = 0.0;  // x of the plotting/search mode
  double xbjmin = 0.0;  // x limits at the current Q2
  double xbjmax = 0.0;
  double yinela = 0.0;  // y of the current point and its limits
  double yinmin = 0.0;
  double yinmax = 0.0;
  double yparaa = 0.0;  // centre of the y range
  double yparab = 0.0;  // half-width of the y range
  double q2fixd = 0.0;  // Q2 of the simulation types with fixed Q2
  double q2fumi = 0.0;  // envelope value at the lower Q2 end
  double q2fuma = 0.0;  // envelope value at the upper Q2 end
  // Cross section (without G_F^2).
  double a1nund = 0.0;
  double a2nund = 0.0;
  double a3nund = 0.0;
  double d2sdxy = 0.0;  // d2sigma/dx dy
  double d2sdxq = 0.0;  // d2sigma/dx dQ2
  // Partonic final state.
  double w2mnhq = 0.0;  // lower W2 limit of the flavour transition
  double enetpf = 0.0;  // threshold energies of the parton choice
  double enetp1 = 0.0;
  // Outgoing lepton.
  double elllab = 0.0;  // energy in the target rest frame
  double plmonk = 0.0;  // momentum in the target rest frame
  double costhl = 0.0;  // cos(theta) in the target rest frame
  double costhc = 0.0;  // cos(theta) in the centre of mass
  double gxfact = 0.0;  // factor G of the 1/x envelope
  // Selection windows in Q2 and x (-1: unset).
  double qselmi = 0.0;
  double qselma = 0.0;
  double xsemli = 0.0;
  double xsemla = 0.0;
  // Options.
  int ipdfid = 0;  // parton-density set 1 .. 10
  int isimid = 0;  // simulation type
  int iq2sam = 0;  // Q2 sampling envelope
  int iq2exp = 0;  // Q2 below the set's range: 0 raise, 1 leave, 2 freeze and rescale
  int ixcorr = 0;  // scaling variable: 0 x, 1 Nachtmann, 2 and 3 the two Bodek-Yang forms
  int if1cor = 0;  // F1: 0 Callan-Gross, 1 with R and the target-mass factor
  int irdcid = 0;  // channel family: 3 deep-inelastic, 4 charm, 5 both together
  int isetun = 0;  // sub-set handed to the grid readers
  int jbbspd = 0;  // parton kind requested from the BBS set
  int nunsil = 0;  // plotting option
  int nevtmx = 0;  // requested event count
  int ificlc = 0;  // switch of the event routine
  int ibreak = 0;  // 1: the event cannot be generated at this energy
  int icncid = 0;  // interaction type
  int inucid = 0;  // sampled nucleon type
  int intrdx = 0;  // retry counter of the x integral at fixed Q2
  // Run counts of samples beyond the lower and upper energy, Q2 and x limits.
  int nenmil = 0;
  int nenmal = 0;
  int nq2mil = 0;
  int nq2mal = 0;
  int nxbmil = 0;
  int nxbmal = 0;
  // Modes of the callers.
  bool lintpc = false;  // plot/search x
  bool lintpd = false;  // cross-section integration
  bool lintpe = false;  // u valence check
  bool lintpf = false;  // d valence check
  bool lmozer = false;  // a negative BBS charm density was zeroed
  bool lgprim = false;  // the linear Q2 envelope returns its primitive
  // The limits passed in this event.
  bool lenmil = false;
  bool lenmal = false;
  bool lq2mil = false;
  bool lq2mal = false;
  bool lxbmil = false;
  bool lxbmal = false;
  bool lyimil = false;
  bool lyimal = false;
};
inline Nuncom NUNCOM;

}  // namespace zqora
