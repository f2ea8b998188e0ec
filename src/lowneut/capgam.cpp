// Capture-gamma cascades of xenon targets (xengam) and of cadmium-113
// (cd113a): the compound nucleus formed by the capture decays level by level
// through its tabulated scheme, one photon per transition with exact
// two-body kinematics and recoil, down to the ground state.
#include <cmath>
#include <optional>
#include <string>

#include "lowneut/capgam.h"
#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "records/genstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Follows a neutron capture down to the ground state and puts each photon on the GENSTK stack.
// capture_state forms the moving compound nucleus, choose_level picks the next level, and
// emit_photon adds one photon and leaves the recoiling nucleus in the Emitter for the next
// transition. Level tables and masses are prepared at first use and kept, in GeV; levels count
// from 1, the ground state, up to n, the capture state.
constexpr double kAmu = 0.9312389069362119;  // GeV, nuclear mass scale of the group library
constexpr double kNeutronMass = 0.93956563;  // GeV

double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return 0.001 * exmsaz(a, z, true, izz0) + a * kAmu;
}

double norm3(const double* p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

double invariant_mass(double e, const double* p) {
  const double pp = norm3(p);
  // The product form avoids the cancellation of e * e - pp * pp when the two are close.
  return std::sqrt((e - pp) * (e + pp));
}

// The final level of a transition from level i for the uniform number xi,
// or 0 when no column qualifies.
int choose_level(const LevelScheme& s, int i, double xi) {
  // The b columns are cumulative, so the first one above xi decides. For 0.3, 0.8, 1.0 and xi =
  // 0.5 the second is taken.
  for (int j = 1; j <= s.cols; ++j)
    if (xi < s.b(j, i)) return s.f(j, i);
  return 0;
}

// --- Xenon ------------------------------------------------------------------

struct XenonState {
  LevelScheme scheme[9];
  double mass[14];  // A = 124 .. 137
};

int xenon_slot(int target) {
  static constexpr int targets[9] = {124, 126, 128, 129, 130, 131, 132, 134, 136};
  for (int k = 0; k < 9; ++k)
    if (targets[k] == target) return k;
  return -1;
}

const XenonState& xenon_state() {
  static const XenonState st = [] {
    XenonState x;
    static constexpr int targets[9] = {124, 126, 128, 129, 130, 131, 132, 134, 136};
    for (int k = 0; k < 9; ++k) {
      x.scheme[k] = *xenon_scheme_table(targets[k]);
      for (double& e : x.scheme[k].e) e *= 1e-6;
    }
    // Runs one past the heaviest target because a capture on 136 leaves 137.
    for (int a = 124; a <= 137; ++a) x.mass[a - 124] = nuclear_mass(a, 54);
    return x;
  }();
  return st;
}

// --- Cadmium ----------------------------------------------------------------

struct CadmiumState {
  LevelScheme scheme;
  double xcd114[67];
  double m113 = 0, m114 = 0;
};

// Optional so that reset_cd113a can force a rebuild, log line included; references from
// cadmium_state do not survive the reset.
std::optional<CadmiumState> cadmium;

const CadmiumState& cadmium_state() {
  if (cadmium) return *cadmium;
  cadmium = [] {
    CadmiumState c;
    c.scheme = cd114_scheme_table();
    for (double& e : c.scheme.e) e *= 1e-6;
    double h = c.scheme.b(32, 67);
    if (h < 5e-16) {
      h = c.scheme.b(31, 67);
      c.scheme.b(32, 67) = h;
    }
    const std::vector<double>& x = cd114_continuum_table();
    // Adding h, the discrete part of the capture level, makes the continuum sums carry on where
    // the discrete columns end. Both are then divided by the last sum: with h = 0.2 and a last
    // table value of 0.6, the discrete part ends at 0.25 and the continuum at 1.
    for (int k = 0; k < 67; ++k) c.xcd114[k] = x[static_cast<std::size_t>(k)] + h;
    write_free(11, {" *** XCD114 (NCD114) ", c.xcd114[66]});
    const double sum = c.xcd114[66];
    for (int j = 1; j <= 32; ++j) c.scheme.b(j, 67) /= sum;
    for (double& v : c.xcd114) v /= sum;
    c.m113 = nuclear_mass(113, 48);
    c.m114 = nuclear_mass(114, 48);
    return c;
  }();
  return *cadmium;
}

// First photon energy of the two-photon step: density g^3 (D - g)^3 on
// [0, D], proposals D b^(1/4) accepted with probability (1 - g/D)^3, the
// rejected number rescaled into the next proposal.
double two_photon_energy(double d) {
  double r = zqrndm();
  double o = 0.0;
  for (;;) {
    // A rejected r lies uniformly between o and 1, so this stretches it back to 0 to 1. With f =
    // 0.4 and r = 0.7 the next b is 0.5. On the first pass o is 0 and r is used as drawn.
    const double b = (r - o) / (1.0 - o);
    const double g = d * std::pow(b, 0.25);
    const double t = (d - g) / d;
    const double f = t * t * t;
    r = zqrndm();
    if (r < f) return g;
    o = f;
  }
}

}  // namespace

Emitter capture_state(double mtarget, double ekn, double pln, double tx, double ty, double tz) {
  Emitter s;
  s.e = mtarget + kNeutronMass + ekn;
  s.p[0] = pln * tx;
  s.p[1] = pln * ty;
  s.p[2] = pln * tz;
  s.u = invariant_mass(s.e, s.p);
  return s;
}

void emit_photon(Emitter& s, double mfinal, double wgout, int* igsec, const char* who) {
  Genstk& g = GENSTK;
  // Checked before np is raised, so no write goes beyond entry MXP.
  if (g.np + 1 > MXP) {
    write_free(11, {std::string(" **** ") + who + ": overflow of Genstk common", " during gamma generation !!! **** "});
    zqstop_error();
  }
  const int n = ++g.np;
  const double gam = s.e / s.u;
  const double eta[3] = {s.p[0] / s.u, s.p[1] / s.u, s.p[2] / s.u};
  // Photon energy in the rest frame of the nucleus; it is slightly below s.u - mfinal because the
  // recoil takes a share.
  const double q = (s.u - mfinal) * (s.u + mfinal) / (2.0 * s.u);
  const double er = s.u - q;
  double u, v, w;
  raco(u, v, w);
  const double sdot = eta[0] * q * u + eta[1] * q * v + eta[2] * q * w;
  const double h = q + sdot / (gam + 1.0);
  const double p[3] = {q * u + h * eta[0], q * v + h * eta[1], q * w + h * eta[2]};
  const double pp = norm3(p);
  g.cxr[n] = p[0] / pp;
  g.cyr[n] = p[1] / pp;
  g.czr[n] = p[2] / pp;
  g.tki[n] = pp;
  g.plr[n] = pp;
  g.kpart[n] = 7;
  g.wei[n] = wgout;
  igsec[n] = 0;
  // No direction cosine can be -2, so the value cannot be mistaken for a real polarisation.
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = 0.0;
  // The recoil moves against the photon in the rest frame, so sdot and the q terms change sign
  // here; photon and recoil then add up to the energy and momentum before the emission.
  const double hr = er - sdot / (gam + 1.0);
  s.e = gam * er - sdot;
  s.p[0] = hr * eta[0] - q * u;
  s.p[1] = hr * eta[1] - q * v;
  s.p[2] = hr * eta[2] - q * w;
  s.u = invariant_mass(s.e, s.p);
}

void xengam(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec, int iatrgt) {
  const int slot = xenon_slot(iatrgt);
  if (slot < 0) zqabrt("XENGAM", "XENGAM-INVALID-XE-ISOTOPE");
  const XenonState& st = xenon_state();
  const LevelScheme& s = st.scheme[slot];
  const double mfin = st.mass[iatrgt + 1 - 124];
  Emitter em = capture_state(st.mass[iatrgt - 124], ekneu, planeu, u, v, w);
  int level = s.n;
  while (level > 1) {
    const double xi = zqrndm();
    const int f = choose_level(s, level, xi);
    if (f <= 0) zqabrt("XENGAM", "XENGAM-XE" + std::to_string(iatrgt + 1) + "-NO-IFINLV-SELECTED");
    emit_photon(em, mfin + s.e[static_cast<std::size_t>(f - 1)], wgout, igsec, "XENGAM");
    level = f;
  }
}

void cd113a(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec) {
  const CadmiumState& st = cadmium_state();
  const LevelScheme& s = st.scheme;
  Emitter em = capture_state(st.m113, ekneu, planeu, u, v, w);
  int level = s.n;
  int pending = 0;  // level the second photon of a two-photon step reaches
  // The pending test keeps the loop going after the first photon of a pair, when level is 0, even
  // if the second one leads straight to the ground state.
  while (pending > 0 || level > 1) {
    double efinal;
    if (pending > 0) {
      level = pending;
      pending = 0;
      efinal = s.e[static_cast<std::size_t>(level - 1)];
    } else {
      const double xi = zqrndm();
      int f = choose_level(s, level, xi);
      if (f > 0) {
        level = f;
        efinal = s.e[static_cast<std::size_t>(f - 1)];
      } else if (level == s.n) {
        // The same xi is reused: it has passed all discrete columns, and the continuum sums start
        // from their end.
        f = 1;
        while (f < 67 && !(xi < st.xcd114[f - 1])) ++f;
        // Excitation energy of the nucleus. The first photon takes part of the gap d above level
        // f, leaving efinal between levels; the next pass emits the rest to reach f.
        const double x = em.u - st.m114;
        const double d = x - s.e[static_cast<std::size_t>(f - 1)];
        efinal = x - two_photon_energy(d);
        pending = f;
        level = 0;
      } else {
        zqstop_error(" STOP:CD113-NO-IFINLV-SELECTED");
      }
    }
    emit_photon(em, st.m114 + efinal, wgout, igsec, "Cd113a");
  }
}

void reset_cd113a() { cadmium.reset(); }

}  // namespace zqora
