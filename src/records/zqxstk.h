// ZQXSTK: the main particle stack of the hadron, muon and ion transport;
// EVTFLG: what happened in the current step, for the user hooks.
//
// Entries 1..npzqxa wait to be transported, npzqxa on top. Entry 0 is the
// scratch copy of the particle just popped; entry 70,000 is a normal entry
// and also the scratch entry of estprf.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MFSTCK = 70000;  // capacity of the main stack
constexpr int MKBMX1 = 11;     // user real variables per particle
constexpr int MKBMX2 = 11;     // user integer variables per particle

struct Zqxstk {
  // The load values that are not zero are the initialisers below; every
  // other member is zero at load and has none, so that the program's
  // instance (static storage, zero already) is not written at start-up
  // beyond those (see BulkArray). Zqxstk{} is the load state as well.
  using Real = BulkArray<double, 0, MFSTCK>;
  using Int = BulkArray<int, 0, MFSTCK>;
  using Bool = BulkArray<bool, 0, MFSTCK>;
  static Real filled(double v) {
    Real a;
    a.fill(v);
    return a;
  }
  static Int filled_int(int v) {
    Int a;
    a.fill(v);
    return a;
  }

  Real xzqx = filled(-1e30), yzqx = filled(-1e30), zzqx = filled(-1e30);  // position
  Real txzqx = filled(-2.0), tyzqx, tzzqx;                                // direction
  Real txpol = filled(-2.0), typol, tzpol;  // polarisation; txpol -2: none
  Real txnor = filled(-2.0), tynor, tznor;  // last boundary normal; txnor -2: unset
  Real wtzqx = filled(-1e30);               // weight
  Real pmozqx = filled(-1e30);              // momentum (GeV/c)
  Real tkezqx = filled(-1e30);              // kinetic energy (GeV)
  Real dfnear;                              // safe distance to the nearest boundary
  Real agestk;                              // age (s)
  Real aknshr = filled(-2.0);               // K0-short amplitude; -2 no neutral kaon
  Real raddly;                              // decay delay of a radioactive product (s)
  Real cmpath;                              // cumulative path length
  Real frcphn;                              // minus the forced photonuclear cross section
  Real dchzqx;                              // crystal-channelling length
  BulkArray2<double, 1, MKBMX1, 0, MFSTCK> sparek;  // user reals
  BulkArray2<int, 1, MKBMX2, 0, MFSTCK> ispark;     // user integers
  Int ilozqx = filled_int(-2147483647);     // particle code or full ion code
  Int igroup;                               // low-energy neutron group
  Int lozqx = filled_int(2147483647);       // generation
  Int louse;                                // user flag
  Int nrgzqx;                               // region
  Int nlattc;                               // lattice cell
  Int nhspnt;                               // navigation-history slot
  Int nevent;                               // serial number of the producing interaction
  Int numpar;                               // serial number of the particle in the run
  Bool lraddc;                              // product of radioactive decay
  Bool lfrphn;                              // forced to interact
  Bool lchzqx;                              // in crystal channelling

  int nparma = 0;  // last serial number given out
  int nstmax = 0;  // highest occupancy of the run
  int npzqxa = 0;  // top entry; 0 empty
  int nstaol = 0;  // slot of the particle now in transport
  int igroun = 0;  // energy group of the particle now in transport
};
inline Zqxstk ZQXSTK;

struct Evtflg {
  bool lelevt = false;  // elastic interaction
  bool linevt = false;  // inelastic interaction
  bool ldecay = false;  // decay
  bool ldltry = false;  // delta ray
  bool lpairp = false;  // pair production
  bool lbrmsp = false;  // bremsstrahlung
  bool lannrs = false;  // annihilation at rest
  bool lannfl = false;  // annihilation in flight
  bool lphoel = false;  // photoelectric effect
  bool lcmptn = false;  // Compton scattering
  bool lcohsc = false;  // coherent scattering
  bool llensc = false;  // low-energy neutron interaction
  bool loppsc = false;  // optical-photon interaction
  bool leldis = false;  // electromagnetic dissociation
  bool lrdcay = false;  // radioactive decay
  int ntrcks = 0;       // stack occupancy when the history started
};
inline Evtflg EVTFLG;

// Copy stack entry lstkld into entry lstknw.
void dplstk(int lstkld, int lstknw);
// Give the particle in transport the user variables a new secondary at the
// same place would get from the stack-profile hook.
void estprf(int ij, int mreg, double xx, double yy, double zz);
// Reset the flags of the top entry.
void rsfstk();
// Clear the fifteen event flags.
void rsevfl();

}  // namespace zqora
