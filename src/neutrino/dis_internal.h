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
// The envelope-building and test modes (simulation types 82, 44, 45) of
// nunki2 at the collision in NIKNCM: the Q2 scan and the (Q2, x) scan
// write their fitted envelope on unit 3 (the x scan sets xbjork to 0.01);
// the test compares d2sigma/dx dQ2 at the current Q2 with the envelope
// (a, b).
void scan_q2_envelope();
void scan_x_envelope(double& xbjork);
void test_x_envelope(double a, double b);
// What the last of them found.
struct EnvelopeScan {
  bool q2 = false;    // the Q2 scan (else an x scan or the test)
  double fmax = 0.0;  // largest distribution value (the test: largest ratio to the envelope)
  double vmax = 0.0;  // the Q2 or x where it was found
  double a = 0.0;     // fitted height and width
  double b = 0.0;
};
const EnvelopeScan& envelope_scan();

// The event counter and last x of the event driver back to their start.
void reset_dis_events();

}  // namespace zqora
