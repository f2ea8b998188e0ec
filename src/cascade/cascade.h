// The intranuclear cascade: its bookkeeping services, the collision
// routines it dispatches to and the transport steps it calls. Lengths in
// fm, energies in GeV, momenta in GeV/c.
#pragma once

namespace zqora {

// ---- Bookkeeping services of the driver ----
// Class code of the current collision from the first channel flag of
// NUCFLG that is set, plus 10,000,000 x |NUCGE3 kprin|; aborts "ICLSSF"
// when none is set.
int iclssf();
// True when a channel flag of NUCFLG is set (a collision has been chosen).
bool channel_selected();
// Probability of leaving the cascade at kinetic energy eke: prbcum up to
// 0.03 GeV, 1 from 0.05 GeV, a sine ramp between.
double prbctf(double eke, double prbcum);
// The projectile leaves unchanged: one GENSTK entry counted before the
// interaction (np0 and np raised), the residual is the target.
void pnotin(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee);
// The final state of a collision on a single-nucleon target: every live
// PARNUC slot to GENSTK, the balance checked (lresmp on failure).
void ponfin(double wee);
// Angular momentum of the colliding system before a collision, and its
// replacement by that of the products after the first performed one.
void cmanmo();
void upanmo();
// Save, keep and restore the diffraction flags around a collision.
void svdffl(bool lbimpc);
void kpdffl();
void rsdffl(bool lbimpc);

// ---- Collision routines: one collision of the current particle (PARNUC
// slot ikpmx, 0 for the projectile before it entered the list; code
// NUCGE3 kprin) with the partner the transport chose. ltrnxt comes back
// true when the collision did not take place. ----
#define ZQORA_COLLISION_ARGS                                                                            \
  int &ikpmx, int &krflin, double &wee, double &erecmn, bool &lbimpc, int &icycl, int &nhole, int &nprot, \
      int &nneut, int &npro0, int &nneu0, bool &ltrnxt
void nucnuc(ZQORA_COLLISION_ARGS);
void ancnuc(ZQORA_COLLISION_ARGS);
void anncan(ZQORA_COLLISION_ARGS);
void pioabs(ZQORA_COLLISION_ARGS);
void pionuc(ZQORA_COLLISION_ARGS);
void piabth(ZQORA_COLLISION_ARGS);
void kaonuc(ZQORA_COLLISION_ARGS);
void kbanuc(ZQORA_COLLISION_ARGS);
void kbsnuc(ZQORA_COLLISION_ARGS);
void rsnnuc(ZQORA_COLLISION_ARGS);
void hdncin(ZQORA_COLLISION_ARGS);
void hdncgl(ZQORA_COLLISION_ARGS);
void muoabs(ZQORA_COLLISION_ARGS);
void nucdcy(ZQORA_COLLISION_ARGS);
void deustr(ZQORA_COLLISION_ARGS);
void lpncln(ZQORA_COLLISION_ARGS);
// The neutrino collision; lntape: take the stored external event.
void nuncln(ZQORA_COLLISION_ARGS, bool lntape);
#undef ZQORA_COLLISION_ARGS

// Save and restore the nucleus configuration around a collision (TMPNUC
// nsavin), and give back the particle-table slots lent to resonances.
void svcnfg(int icycl, int nhole);
void prcnfg(int& icycl, int& nhole);
void unsrsn(int mode);

// ---- Transport steps ----
// Entrance of the projectile kproj along (tx, ty, tz): impact parameter,
// first collision point and partner (NUCGE2, NUCGEO ntargt, knucij) and its
// channel flag; lblwbr comes back set below the Coulomb barrier.
void bimsel(int kproj, double tx, double ty, double tz, bool& lbchck, bool& lblwbr);
// The projectile on to its next candidate collision on the entrance path,
// and any other particle on to its next collision.
void bimnxt(bool& lbchck, bool& lblwbr);
void nwinxt(bool& lbchck, bool& ltrhlp);
// ---- Tracking to the next collision ----
// Particle of PARNUC slot |ikn| (ikn < 0: with the Fermi-level check of a
// nucleon) carried on its curved path to its next accepted collision
// (NUCGEO ntargt and partners, NUCFLG channel), out of the nucleus (NUCGE2
// bimpct >= the outer radius) or handed back trapped (ltrppd); ethres is
// its Coulomb escape threshold (GeV). nwinxt continues the same path after
// a refused collision.
void nwisel(int ikn, bool& lbchck, bool& ltrppd, double ethres);
// What the tracking counted since the last reset (for the test driver and
// the test suites; nothing reads it in a run).
struct NwiselDiagnostics {
  long calls = 0, segments = 0, refusals = 0, captures = 0, bound_hits = 0, ghosts_from_refusals = 0;
  long proton_free_capture_bins = 0;
  double max_energy_drift = 0;      // relative drift of E + V along the paths
  double max_sigmar = 0;            // largest acceptance ratio taken
  double last_pauli_blocked = -1;   // blocked fraction of the last Pauli test
  double last_ghost_steptt_factor = 0;  // factor on the walked path of the last smearing walk
  long leaves = 0;                  // particles that left the nucleus
  long call_refusals = 0;           // refused candidates of the last nwisel call and its continuations
  long max_call_refusals = 0;       // the most of them in one call
  double matter_path = 0;           // path walked in bins with nucleons, last nwisel call
  double first_path = -1;           // that path up to its first accepted collision (-1: none)
};
NwiselDiagnostics& nwisel_diagnostics();
// Test only: stepping and pair cross sections fixed at sigma_fm2 (fm^2, pure
// elastic) in place of the in-medium ones; a negative value restores them.
void nwisel_fixed_sigma(double sigma_fm2);
// ---- Projectile entry and starts inside ----
// What the entry counted since the last reset (for the test driver and the
// test suites; nothing reads it in a run).
struct BimselDiagnostics {
  long trials = 0;            // impact-parameter trials
  long misses = 0;            // trials whose path missed the density
  long candidates = 0;        // collision points found on the entry paths
  long pauli_tests = 0, pauli_rejections = 0;  // averaged Pauli tests of the locate-only mode
  long table_loads = 0;       // targets whose tables were made current anew
  long headon_tests = 0;      // head-on tests of the entry (at the 100th trial)
  double b_sum = 0;           // unsmeared impact parameters of the trials (fm)
  double last_prcolp = -1;    // proton share of the last candidate's partner choice
  long rest_restarts = 0;     // starts inside drawn again (missing level, refused start)
};
BimselDiagnostics& bimsel_diagnostics();
// Test only: every cross section of the entry fixed at sigma_mb elastic on
// both nucleon kinds; a negative value restores the in-medium ones.
void bimsel_fixed_sigma(double sigma_mb);
// Test only: the absorption of the current particle (NUCGE3 kprin) at the
// collision point of NUCGE2 with the first partner of kind itfrmi in slot 1
// and the rescaled random number rndint; false when it is refused.
bool bimsel_absorption_for_tests(int itfrmi, double rndint);
// A particle that starts inside the current nucleus (at rest, below its
// barrier, decaying, a neutrino): its start point, target nucleons, channel
// and kinematics (generator code jproj). rstnxt draws a new start for the
// same particle after the caller refused the last one.
void rstsel(int jproj);
void rstnxt();
// Test only: forget the particle of the last rstsel.
void rstsel_reset();
// Records the reaction-frame rotation and the given entry point of an ion
// projectile in IOPRCM; kproj is not used (cascade/htncsw.cpp).
void stiopr(int kproj = 0);
// The absorption point of a photon (NUCGE3 kprin 7) in the current
// nucleus, the radial bins weighted by brprot brneut rho_p^powpro
// rho_n^powneu per unit volume, with the collision geometry, the local
// densities and Fermi quantities and the photon's angular momentum there.
void phanmo(double brprot, double powpro, double brneut, double powneu);

// ---- Capacities of the in-nucleus records ----
// The slot allocators of the collision routines: a slot number, or 0 with
// the event flagged when the record is full (PARNUC slot 1000 is the
// driver's backup slot and is never given out).
int parnuc_slot();
int resonance_slot();
bool collision_record_room(int ipt);
bool participant_room(int n);
bool hole_room(int n);
// Any other record: ok, or the event flagged with its name.
bool record_room(bool ok, const char* record);
bool ion_nucleon_room(int n);
// The record whose capacity an allocator refused since the last clear, or
// nullptr; cleared at the start of every event.
const char* capacity_refused();
void clear_capacity();

// ---- Resonance slots (PNTRSN) ----
// Lend transport code ijtmp (at most 30) to the resonance of generator code
// kpori, of mass amtmp and width gatmp (<= 5e-16: the table values); iqtmp
// the flavour of a neutral meson's pair (below 1: drawn). ikpmx must be
// <= 0. unsrsn(ijtmp) gives the code back.
void stprsn(int ikpmx, int ijtmp, int kpori, double amtmp, double gatmp, int iqtmp);

}  // namespace zqora
