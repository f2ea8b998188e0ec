// The evaporation of excited residual nuclei and the Fermi break-up tables,
// as the de-excitation set-up calls them.
#pragma once

#include "nuclear/structure.h"
#include "records/array.h"

namespace zqora {

// Evaporation of one excited nucleus (MeV units); A = Z = -1 makes the
// one-time initialisation, any A < 1 or Z < 0 returns at once.
void evprtn(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar, double& pxstar,
            double& pystar, double& pzstar, double& anstar, double& axstar, double& aystar, double& azstar,
            int& istres, int& ismres, int& ihyres, Array<int, 1, 5>& khyres, Array<double, 1, 5>& bhyres, int jfiss,
            int iacmp0, int izcmp0, int kproj0, int npemi0, int lproj0);

// The evaporation's own state across calls, settled by its start-up (the
// call with A = Z = -1): the event counter, the digit pairs of ifssbr
// (barrier model, transmission model, level-density variant of the
// saddle), the last digit of itmcrr, the key, the last ejectile row, the
// level-density option words, the spectrum-shape constants, the
// barrier-curvature energies (MeV) of p and d, t, 3He, alpha and heavy
// fragments, and the fixed switches.
struct EvprtnState {
  bool started = false;
  int ievevp = 0;
  int jfssbr = 0, kfssbr = 0, lfssbr = 0;
  int jtmcrr = 0;
  int ifkey = 0;
  int jevprd = 0;
  LevelDensityMode ilvflg{};
  double semmin = 0.0, expsmn = 0.0;
  double hbomep = 0.0, hbomh3 = 0.0, hbome3 = 0.0, hbomea = 0.0, hbomeh = 0.0;
  bool lnwpbr = false, lnwome = false, lmsccr = false;
};
const EvprtnState& evprtn_state();
// The event counter and the key, which the evaporation chain advances.
int& evprtn_event_counter();
int& evprtn_key();
// Test-only: forget the start-up, so that the next call with A = Z = -1
// makes it again.
void reset_evprtn_state();

// The ejectile table of EVAPRD: the light rows 1 to 6 and, with lhvevp of
// EVAFLG, one row per usable level of the break-up level list; jevprd
// returns the last row written.
void sthvev(int& jevprd);

// Spins (2J) and parities. jspipr: the ground state of (iares, izres),
// igrnd its nuclide-table column (negative: looked up). jsprnd: a spin of
// the excited nucleus (level-density parameter asmall, mass amresd and
// excitation excres in MeV) from the spin cut-off distribution relative to
// jsgrnd. jspcho: a spin within jspmin..jspmax for the moment of inertia
// rgbdin (MeV fm^2). jspslc: a spin within jjsmin..jjsmax by 2J + 1
// weights.
void jspipr(int izres, int iares, int igrnd, int& jsgrnd, int& ipgrnd);
int jsprnd(int iares, int izres, double asmall, double amresd, double excres, int jsgrnd, int ipgrnd);
int jspcho(double rgbdin, double asmall, double excres, int jspmin, int jspmax, int jsgrnd);
int jspslc(int jjsmin, int jjsmax);

// Fission: the barrier (MeV) of (z, a) with the hump difference db; the
// transmission through the double-humped barrier ebfiss, dbfiss at
// excitation u; the fission probability of (z, a) at excitation u, which
// for Z <= 87 leaves the barrier in ebfiss and dbfiss of HIGFIS. se and
// lncmss of fssbrr are not used.
double fssbrr(double z, double a, double se, double& db, bool lncmss);
// True when the fission-barrier tables hold the nucleus (A, Z, N).
bool fission_tables_cover(int ia, int iz, int in);
double fsbrtr(int ja, int jz, double ebfiss, double dbfiss, double u);
double fprob(double z, double a, double u, bool lncmss, const LevelDensityMode& ilvflg);

// Fission of (ja, jz) at excitation u into two fragments appended to
// HIGFIS, the heavy one first: umo is its rest mass with the excitation,
// gamcm and etacm its Lorentz factor and momentum over mass along coslf0
// of HIGFIS, ekrs its kinetic energy (recorded only); fragment masses from
// the mass excesses in the convention lncmss with the unit amumev. Called
// with lhefss of HIGFIS set; a split not found clears it. The hypernucleus
// data are not used.
void fisfra(int ja, int jz, double u, double ekrs, double umo, double gamcm, double etacm, double amumev,
            bool lncmss, int ihyres, const Array<int, 1, 5>& khyres, const Array<double, 1, 5>& bhyres);

// The Fermi break-up level and channel tables in the mass convention lnchlp
// (true: nuclear masses); lprint false suppresses the printout.
void frbkin(bool lnchlp, bool lprint);

}  // namespace zqora
