// The physics of one step of a heavy fragment in the heavy-fragment
// transport kashea: the reference particle whose tables stand in for it,
// its effective charge, the step length from the stopping power, the mean
// loss rates over the step, the range-out below the transport threshold,
// the energy and time after the step, its non-ionising energy and the
// sampling of explicit delta rays with a majorant of twice their cross
// section.
#pragma once

namespace zqora::heavy {

// One fragment in transport.
struct Fragment {
  // Identity.
  int k = 0;       // fragment kind (1..30)
  int code = 0;    // transport code -k
  int p = 0;       // property code: the larger of -k and -6
  int r = 0;       // reference code for the stopping power
  int izproj = 0;  // charge
  int izpref = 0;  // charge of the reference particle
  double mass = 0.0;  // nuclear mass (GeV)
  // State.
  double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0, w = 1.0;
  double ekin = 0.0, pla = 0.0, wee = 1.0;
  double tcutof = 1e30;
  int mreg = 0, mmat = 0, miat = 0, llo = 0;
  double sfrhio = 1.0, sfrhot = 1.0;
  double stepmx = 1e30;
  bool lemagn = false;
  int newreg = 0, idisc = 0;
  // Reference energy and momentum (the same Lorentz factor).
  double ekiref = 0.0, plaref = 0.0;
  double zffsqr = 1.0;  // squared effective-charge ratio to the reference particle
  // Delta-ray sampling.
  bool lsigma = false;
  double sigmct = 0.0, amfprs = 0.0, rcmevt = 0.0, rcmres = 0.0, rcmeps = 0.0, ekin0 = 0.0, pla0 = 0.0;
  // Loss rates of the step (per cm, positive for a loss).
  double adpdx = 0.0, adedx = 0.0, adexnc = 0.0, adexnr = 0.0, adexdp = 0.0;
  double d0 = 0.0, n0c = 0.0, n0r = 0.0, n0d = 0.0;  // momentum loss rate and its parts at the step start
  double dool = 0.0, dedxck = 0.0, dedxsc = 0.0, avddsc = 0.0;
  bool lrange = false;  // ranging out below threshold
  double rangij = 0.0;  // range left
};

// Codes, reference particle and charges of kind k.
void identify(Fragment& f, int k);
// Reference kinetic energy and momentum.
void reference(Fragment& f);
// Start of a leg: the distance to the next delta-ray decision from a fresh
// majorant, and the leg, at most the region's step limit.
void start_leg(Fragment& f);

// The step length and loss rates of the next step.
enum class Plan { step, on_spot };
Plan plan_step(Fragment& f, double& step);

// Energy, momentum, age and range after a step of length `step` (the step
// made may be shorter than planned); ddnear is the safety distance handed
// to the optical photons.
void after_step(Fragment& f, double step, double ddnear);

// Non-ionising energies of the step into TRACKR (ekin_start and p_start the
// state at its start).
void niel_of_step(const Fragment& f, double step, double ekin_start, double p_start);

// Delta-ray bookkeeping after a step that stayed in the region.
enum class Next { step, leg, event };
Next after_step_in_region(Fragment& f, double step);

}  // namespace zqora::heavy
