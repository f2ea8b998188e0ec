// Private interface of the deep-inelastic routines: the scales of the
// analytic parton sets, their evolution variable, and the resets of the
// module state the tests start from.
#pragma once

namespace zqora {

struct Grv94Scales {
  double mu2;   // input scale mu^2 (GeV2)
  double lam2;  // Lambda^2 (GeV2)
};
inline constexpr Grv94Scales kGrv94Lo{0.23, 0.05391684};   // Lambda = 0.2322 GeV
inline constexpr Grv94Scales kGrv94Nlo{0.34, 0.061504};    // Lambda = 0.248 GeV

// The evolution variable s of the analytic sets at Q2 (lo: the
// leading-order set, with its low-Q2 rule when Q2 is left below the range).
double grv94_evolution(double q2, bool lo);

// The grids are read again at their next use.
void reset_parton_grids();

// What the last fnunev call handed to the chain generator.
struct FnunevTrace {
  bool valence = false;               // one chain of three quarks (else a sea pair)
  int chain[3] = {0, 0, 0};           // its quarks, or the pair's quark and antiquark
  double fraction[2] = {0.0, 0.0};    // the pair members' shares of the meson momentum
  double urminn = 0.0;                // the pair's minimum chain mass (GeV)
  int failures = 0;                   // chain attempts that asked to be made again
  int nhad = 0;                       // hadrons of the accepted attempt
};
const FnunevTrace& fnunev_trace();
// The event counter and last x of the event driver back to their start.
void reset_dis_events();

}  // namespace zqora
