// One step of the evaporation chain, shared by the chain (evprtn_chain.cpp),
// the emission widths (evap_widths.cpp) and the channel choice with its
// sampling (evap_sampling.cpp): the current nucleus, the per-step channel
// tables and the emission that a step chooses. MeV, MeV/c, MeV fm.
#pragma once

#include "records/evaprd.h"

namespace zqora {

constexpr double kClosed = 1e30;  // threshold of a closed channel
constexpr int kSubChannels = 5;   // ground, 1st, 2nd level, continuum, tunnelling

// The nucleus that decays in the current pass of the chain.
struct EvapNucleus {
  int ia = 0, iz = 0, in = 0;
  double amresd = 0, u = 0, umo = 0;         // ground-state mass, excitation, total mass
  double ekstar = 0, px = 0, py = 0, pz = 0;  // motion in the laboratory
  double an = 0, ax = 0, ay = 0, az = 0;      // angular momentum
  double gamcm = 1, etax = 0, etay = 0, etaz = 0;  // Lorentz factor and momentum over mass
  double exmres = 0;                         // mass excess
  int igrcur = 0;                            // nuclide-table column
  int jjscur = -1, jjsmin = -1, jjsmax = -1;  // 2J and its allowed range (-1: open)
  int iprcur = 0;                            // parity (0: not known)
  int istlev = -1;                           // discrete level, -1 in the continuum
  double rgires = 0;                         // rigid moment of inertia, MeV fm^2
  double asmres = 0, asmrmx = 0, delprs = -1e30;  // cached level-density parameter and pairing
  bool lfswdt = false, lfscur = false;       // fission competes (from the probability, from the barrier)
  bool first_emission = false;               // the compound nucleus before its first emission
  int kproj = 0;                             // projectile's transport code
  double tmevpr = 0;                         // emission clock of the chain, s
};

// The channels of one row of the ejectile table for the current nucleus.
struct RowChannels {
  int iaaftr = 0, izaftr = 0, inaftr = 0, igrsta = 0;
  double exmaft = 0, qevprt = kClosed, amrdcd = 0;
  double kcoul = 0, coumlt = 1, vcoul = 0, coubrr = 0, etainv = 0, akainv = 0, f1sgxi = 0, epsmin = 0, eps1 = 1;
  double cfactor = 1;                      // charged-particle factor 1 + C_j
  double eex1st = 0, eex2nd = 0, delpai = 0;
  double gwdhlp = 0;                       // prefactor of the row's widths
  double thresh[kSubChannels + 1] = {}, qtilde[kSubChannels + 1] = {};
  double argexp[kSubChannels + 1] = {}, asmumx[kSubChannels + 1] = {}, asmumn[kSubChannels + 1] = {};
  double azero[kSubChannels + 1] = {};     // level-density parameter at zero excitation
  double semiss[kSubChannels + 1] = {}, tlower[kSubChannels + 1] = {};
  double gwidth[kSubChannels + 1] = {};
  int jjsnew[kSubChannels + 1] = {}, jjsnmx[kSubChannels + 1] = {}, iprnew[kSubChannels + 1] = {};
  double tm2dcy = kClosed;                 // decay time of an unstable ejectile, s
  bool unstable = false, open = false;
};

// Every row of one step, the total width and the common exponent offset.
struct StepTables {
  RowChannels rows[MXEVPR + 2];  // rows -1..700 at index row + 1
  int first = 0, last = 0;       // rows of this step
  double gwdtot = 0, gwdncl = 0, soffst = 0;
  bool unstable_rows = false;

  RowChannels& row(int j) { return rows[j + 1]; }
  const RowChannels& row(int j) const { return rows[j + 1]; }
};
StepTables& step_tables();

// The widths of every channel of n (step tables above); the total width
// is returned, below 1e-30 when no channel is open. fissioned: the chain
// has fissioned already.
double evaporation_widths(EvapNucleus& n, bool fissioned);

// The emission a step chooses: row (-1 fission), sub-channel, excitation
// left in the residual, its spin range and parity, and whether the residual
// stays on a tabulated level with gamma transitions (the chain ends there).
struct Emission {
  int row = 0, sub = 0;
  double uexnew = 0;
  int jjs = -1, jjsmn = -1, jjsmx = -1, ipr = 0;
  int level = -1;
  bool ends_chain = false;
};

// Chooses and samples one emission of n from the step tables; false when
// every channel was removed (no channel open).
bool choose_emission(EvapNucleus& n, Emission& e);

// The tabulated level of (ia, iz) closest to the excitation u (MeV), the
// distance to each neighbour counted per state, or -1 when u lies above
// the complete levels; loads the levels of (ia, iz) into RSNCLV.
int nearest_level(int ia, int iz, double u);
// Whether a nucleus left on level l of RSNCLV stops evaporating there (its
// gamma branching, with one uniform number when partial); with
// weight_test also when the level has no weight in the table.
bool level_ends_chain(int ia, int iz, int l, bool weight_test);

// Ground-state 2J (fallback when not tabulated) and parity (0 when not
// tabulated) of mass number a in nuclide-table column `column`.
int nuclide_ground_spin(int a, int column, int fallback);
int nuclide_ground_parity(int a, int column);

// Level-density integrals in t = 2 sqrt(a x) of the continuum: g0, g1, g2
// are the integrals from 0 to t of t'^(2k) rho(t') with rho = e^t t^(-3/2),
// held at its form c t below t = 2.5; each is multiplied by exp(-soffst).
struct LevelIntegrals {
  double g0 = 0, g1 = 0, g2 = 0;
};
LevelIntegrals level_integrals(double t, double soffst);
// The level density per unit of t (the constant 2^(3/2) / (12 sqrt(pi))).
constexpr double kLevelNorm = 0.047015798628979685 * 2.8284271247461903;

}  // namespace zqora
