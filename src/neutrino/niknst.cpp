// niknst: the set-up of one neutrino-nucleon collision in NIKNCM (final-state
// particles, centre-of-mass quantities, Q2 and W2 limits, threshold), and
// fw2thr, the weight of the resonance-to-deep-inelastic transition.
#include <algorithm>
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuxsnc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Generator codes of the final-state particles.
constexpr int kProton = 1, kNeutron = 8, kElectron = 3, kPositron = 4, kMuMinus = 11, kMuPlus = 10;
constexpr int kPiPlus = 13, kPiMinus = 14, kPi0 = 23, kDMinus = 118, kAntiD0 = 119, kJPsi = 130;
constexpr int kLambdaC = 137;

// Particles of the charm and pion thresholds, kept from call to call.
int kpinkn = 0;
int kcnikn = 0;

// Transition limits w_s, w_e of fw2thr, taken at its first call.
bool fw2_started = false;
double fw2_ws = 0.0;
double fw2_we = 0.0;

// The codes here are those of PART.kptoip held in ipnikn, not the generator codes above; a
// generator code such as kElectron must be converted before it is tested.
bool is_neutrino(int ip) { return ip == 5 || ip == 27 || ip == 43; }
bool is_antineutrino(int ip) { return ip == 6 || ip == 28 || ip == 44; }

// Being noreturn, this can end a function that has a return value without a return after it.
[[noreturn]] void not_a_neutrino(const char* which) {
  const Nikncm& n = NIKNCM;
  write_free(11, {" *** Non-neutrino projectile", which, n.ipnikn, n.ktnikn, " ***"});
  zqstop_error(" STOP:NIKNST-NOT-A-NEUTRINO");
}

[[noreturn]] void unknown_interaction() {
  write_free(11, {" *** Unknown neutrino interaction ***"});
  zqstop_error(" STOP:NIKNST-UNKNOWN-NEUTRINO-INTERACTION");
}

// Energy, s and the projectile momentum in the centre of mass.
double set_energies(double ehelp, bool llabfr) {
  Nikncm& n = NIKNCM;
  const double am = n.amtnik;
  double umo = 0.0;
  if (llabfr) {
    n.eneink = ehelp;
    // With a massless projectile s = 2 M E + M^2, which is why niknst stops on a nonzero mass
    // before coming here. For M = 0.938 and E = 1, s = 1.876 + 0.880 = 2.756, umo = 1.660 and the
    // momentum is 0.938 / 1.660 = 0.565.
    n.umnksq = 2.0 * am * ehelp + am * am;
    umo = std::sqrt(n.umnksq);
    n.pcmink = am * ehelp / umo;
  } else {
    umo = ehelp;
    n.umnksq = umo * umo;
    n.eneink = (umo - am) * (umo + am) / (2.0 * am);
    n.pcmink = (umo - am) * (umo + am) / (2.0 * umo);
  }
  return umo;
}

// The charged-current final state; false when the channel is impossible.
bool charged_final_state() {
  Nikncm& n = NIKNCM;
  const int ip = n.ipnikn;
  if (is_neutrino(ip)) {
    // A neutrino turning into a negative lepton raises the hadronic charge by one. From a proton
    // that makes +2, which no single nucleon can carry, so the quasi-elastic channel does not
    // exist.
    if (n.ktnikn == kProton && n.idnikn == 1) return false;
    if (n.idnikn >= 4) kcnikn = kLambdaC;
    // The meson balances the charge: a neutron target gives +1, proton and pi0, and a proton
    // target +2, proton and pi+. In the charm channel the same meson goes with kLambdaC, also of
    // charge +1.
    kpinkn = n.ktnikn == kNeutron ? kPi0 : kPiPlus;
    n.isnikn = -1;
    n.kbnikn = kProton;
    n.klnikn = ip == 5 ? kElectron : ip == 27 ? kMuMinus : PART.iptokp[42];
    return true;
  }
  if (is_antineutrino(ip)) {
    if (n.ktnikn == kNeutron && n.idnikn == 1) return false;
    // For antineutrinos the hadronic charge drops by one, to 0 from a proton and -1 from a
    // neutron. The baryon is a neutron either way, so the meson alone carries that charge.
    if (n.ktnikn == kProton) {
      if (n.idnikn >= 4) {
        kcnikn = kNeutron;
        kpinkn = kAntiD0;
      } else {
        kpinkn = kPi0;
      }
    } else if (n.ktnikn == kNeutron) {
      if (n.idnikn >= 4) {
        kcnikn = kNeutron;
        kpinkn = kDMinus;
      } else {
        kpinkn = kPiMinus;
      }
    }
    n.isnikn = +1;
    n.kbnikn = kNeutron;
    n.klnikn = ip == 6 ? kPositron : ip == 28 ? kMuPlus : PART.iptokp[41];
    return true;
  }
  not_a_neutrino(" combination for neutrino CC");
}

// Lowest final hadronic mass W0 of the charged current.
double charged_w0() {
  const Nikncm& n = NIKNCM;
  const auto& am = PART.am;
  // Reads kbnikn, kpinkn and kcnikn, so charged_final_state must have run for this same collision.
  // A channel above 4 passes there as charm and is stopped only here.
  switch (n.idnikn) {
    case 1: return am[n.kbnikn];
    case 2:
    case 3: return am[n.kbnikn] + am[kpinkn] + 0.02;
    case 4: return am[kcnikn] + am[kpinkn] + 0.06;
    default: unknown_interaction();
  }
}

// Q2 limits of the charged current from the centre-of-mass momenta; the
// small-xi series keeps the lower limit accurate for a light lepton.
void charged_limits(double umo, double w0) {
  Nikncm& n = NIKNCM;
  const double m = n.amlnik;
  n.ecmlnk = ((umo - w0) * (umo + w0) + m * m) / (2.0 * umo);
  // Just above the threshold rounding can leave E at or slightly below m.
  n.pcmonk = std::sqrt(std::max(0.0, (n.ecmlnk - m) * (n.ecmlnk + m)));
  const double p = n.pcmink, pp = n.pcmonk;
  // At threshold pp can be exactly zero; xi = 1 then avoids the division and selects the direct
  // formula below.
  const double xi = pp > 0.0 ? (m / pp) * (m / pp) : 1.0;
  if (xi < 0.001) {
    n.q2mnnk = xi * pp * ((p - pp) - (0.3125 * xi * xi + (1.0 - xi)) * (0.25 * xi * p));
  } else {
    n.q2mnnk = 2.0 * p * (n.ecmlnk - pp) - m * m;
  }
  // Q2 is smallest with the lepton straight ahead and grows by 4 p pp when it is turned fully
  // backwards.
  n.q2mxnk = 4.0 * p * pp + n.q2mnnk;
  n.w2mnnk = w0 * w0;
  // Quasi-elastic scattering fixes W at the nucleon mass; otherwise W is largest when the lepton
  // is left at rest, taking only its mass from umo.
  n.w2mxnk = n.idnikn != 1 ? (umo - m) * (umo - m) : w0 * w0;
}

// Returns true when the collision cannot happen, the opposite sense of charged_final_state. An
// impossible channel also leaves umnikn at 0, while one below threshold keeps umo there. The
// limits are written only on a false return, so after true they may still belong to an earlier
// collision.
bool charged_current(double umo) {
  Nikncm& n = NIKNCM;
  n.umnikn = umo;
  if (!charged_final_state()) {
    n.umnikn = 0.0;
    return true;
  }
  n.amlnik = PART.am[n.klnikn];
  if (n.eneink <= n.amlnik + NUXSNC.e0nucc) return true;
  const double w0 = charged_w0();
  n.ambnik = w0;
  if (n.umnksq <= (n.amlnik + w0) * (n.amlnik + w0)) return true;
  charged_limits(umo, w0);
  return false;
}

bool neutral_current(double umo) {
  Nikncm& n = NIKNCM;
  const auto& am = PART.am;
  n.umnikn = umo;
  if (NUXSNC.e0nunc >= n.eneink) return true;
  n.klnikn = n.kpnikn;
  n.kbnikn = n.ktnikn;
  if (is_neutrino(n.ipnikn)) {
    n.isnikn = -1;
  } else if (is_antineutrino(n.ipnikn)) {
    n.isnikn = +1;
  } else {
    not_a_neutrino(" for neutrino QE NC");
  }
  n.amlnik = am[n.klnikn];
  double w0 = 0.0;
  switch (n.idnikn) {
    case 1: w0 = am[n.kbnikn]; break;
    case 2:
    case 3:
      kpinkn = kPi0;
      w0 = am[kPi0] + am[n.kbnikn] + 0.02;
      break;
    case 4:
      kcnikn = n.ktnikn == kProton ? kProton : kNeutron;
      kpinkn = kJPsi;
      w0 = am[kJPsi] + am[kcnikn] + 0.02;
      break;
    default: unknown_interaction();
  }
  n.ambnik = w0;
  if (w0 * w0 >= n.umnksq) return true;
  const double m = n.amlnik, p = n.pcmink;
  n.w2mnnk = w0 * w0;
  n.q2mnnk = 0.0;
  if (n.idnikn == 1) {
    n.w2mxnk = w0 * w0;
    // The outgoing neutrino is the massless incoming one and the nucleon keeps its mass, so energy
    // and momentum stay equal to p. For p = 0.565 the upper Q2 limit is 4 * 0.319 = 1.28.
    n.ecmlnk = n.pcmonk = p;
    n.q2mxnk = 4.0 * p * p;
  } else {
    n.w2mxnk = n.umnksq;
    n.ecmlnk = ((umo - w0) * (umo + w0) + m * m) / (2.0 * umo);
    n.pcmonk = std::sqrt((m + n.ecmlnk) * (n.ecmlnk - m));
    n.q2mxnk = 4.0 * p * n.pcmonk;
  }
  return false;
}

}  // namespace

void niknst(int kproj, int ktarg, int icccur, int idint, double ehelp, bool llabfr, bool& lblwth) {
  Nikncm& n = NIKNCM;
  n.kpnikn = kproj;
  n.ktnikn = ktarg;
  n.icnikn = icccur;
  n.idnikn = idint;
  n.ipnikn = PART.kptoip[kproj];
  if (ktarg == kProton) {
    n.itnikn = +1;
    n.xmtikn = 2.792847386;
  } else if (ktarg == kNeutron) {
    n.itnikn = -1;
    n.xmtikn = -1.91304275;
  }
  n.ampnik = PART.am[kproj];
  n.amtnik = PART.am[ktarg];
  if (n.ampnik > 1e-30) {
    write_free(6, {" KPNIKN,AM(KPNIKN)", n.kpnikn, n.ampnik});
    zqstop_error(" STOP:NINKST-NON-ZERO-NEUTRINO-MASS");
  }
  const double umo = set_energies(ehelp, llabfr);
  // Both branches compare eneink and umnksq with their thresholds and use pcmink, so set_energies
  // has to come first.
  lblwth = icccur != 0 ? charged_current(umo) : neutral_current(umo);
}

double fw2thr(double w2, int icall) {
  const Nikncm& n = NIKNCM;
  // The limits are frozen here for the rest of the run; wrsdsl and swrsds must have their final
  // values before the first call, whatever icall is.
  if (!fw2_started) {
    fw2_ws = n.wrsdsl * n.wrsdsl;
    fw2_we = n.swrsds * n.swrsds;
    fw2_started = true;
  }
  const double ws = fw2_ws, we = fw2_we;
  if (icall != 1 && icall != 2) return 1.0;
  switch (n.iwrsds) {
    case 0: return 1.0;
    case 1:
      if (icall == 1) return w2 < ws ? 0.0 : 1.0;
      return w2 <= ws ? 1.0 : 0.0;
    case 2:
      if (icall == 1) {
        if (n.w2mnnk >= ws || w2 >= ws) return 1.0;
        // Rises from 0 at w2mnnk to 1 at ws: with limits 1 and 3, W2 = 2 gives 1 - 1/2 = 0.5. The
        // test above keeps the denominator positive.
        return 1.0 - (ws - w2) / (ws - n.w2mnnk);
      }
      if (n.w2mnnk >= ws || w2 <= ws) return 1.0;
      // Falls from 1 at ws to 0 at we, and expects w2 no larger than we: with 3 and 5, W2 = 4
      // gives 0.5.
      return 1.0 - (w2 - ws) / (we - ws);
    default: return 1.0;
  }
}

}  // namespace zqora
