// Working state of the hadron, muon and ion transport driver `kaskad`, shared
// by its parts: loading and dispatch, one step and boundary crossing, the
// event test and channels, and the ends of a particle (stopping, escape,
// time cut). The single instance lives in kaskad.cpp and is passed by
// reference; the driver is not re-entrant.
#pragma once

namespace zqora {

constexpr double KASKAD_CLIGHT = 2.99792458e10;       // speed of light, cm/s
constexpr double KASKAD_NO_EVENT = 1000001378000000.1;  // distance to an event that cannot happen, cm
constexpr double KASKAD_INFINITE = 1.0e30;            // no event, no limit
constexpr int KASKAD_RDCY_START = 1000000000;         // nrdcys at the start of a history
constexpr int KASKAD_RDCY_POP = 1000000;              // nrdcys after each pop

struct KaskadState {
  // --- current particle -----------------------------------------------------
  int ij = 0;             // particle code
  double pla = 0.0;       // momentum (GeV/c)
  double ekin = 0.0;      // kinetic energy (GeV)
  double xx = 0.0, yy = 0.0, zz = 0.0;     // position (cm)
  double txx = 0.0, tyy = 0.0, tzz = 1.0;  // direction
  double txxpol = -2.0, tyypol = 0.0, tzzpol = 0.0;  // polarisation; x -2: none
  double wee = 1.0;       // weight
  int mreg = 0;           // region
  int mmat = 0;           // material of the region in the particle's phase
  int miat = 0;           // material used for energy loss
  int llo = 0;            // generation
  int iprodc = 1;         // 1 prompt, 2 product of radioactive decay
  int lephad = 1;         // 1 transported here (or group neutron), 2 electron/positron/photon
  double amuprj = 1.0;    // mass number used for per-nucleon thresholds
  int izproj = 0;         // charge
  int ijdc = 0;           // code used for the decay length
  double ttmnlf = 0.0;    // mean life used (s)
  double tcutof = 1e30;   // time limit of this particle (s)
  double sfrhio = 1.0;    // density factor of the region for ionisation
  double sfrhot = 1.0;    // density factor for all other processes
  bool lcfrph = false;    // forced to interact (from the entry)
  double cfrcph = 0.0;    // minus the stored macroscopic cross section / forced path
  double mass = 0.0;      // rest mass of the current code (GeV)

  // --- loading of secondaries -------------------------------------------------
  int npsecn = 0;         // secondaries waiting / index being loaded
  int nmxsec = 0;         // number of secondaries to load
  int npprmr = 0;         // leading secondaries that continue the projectile
  int nrdcys = KASKAD_RDCY_START;  // first secondary that is a radioactive-decay product
  int ihsint = -1;        // navigation-history slot saved at the last event
  int ihspnt = -1;        // navigation-history slot in use
  double ageevt = 0.0;    // age at the last event (s)
  double dunear = 0.0;    // safety distance at the last event (cm)
  int ierr = 0;           // return code of the history

  // --- geometry of the step --------------------------------------------------
  // (the lattice cells before and after the step are mlattc, newlat of LTCLCM)
  int newreg = 0;         // region after the step
  int idisc = 0;          // >0 left the geometry, -1 outside at a boundary
  int nsurf = 0;          // surface memory of the tracker
  int nrgbef = 0, nrgaft = 0;  // regions before and after a boundary
  bool lemagn = false;    // field in the region

  // --- event and end flags -----------------------------------------------------
  bool lforin = false;    // forced interaction pending
  bool lfordc = false;    // forced decay pending
  bool leldsi = false;    // electromagnetic dissociation chosen
  bool lmumcp = false;    // stopped negative muon captured
  int matmuc = 0;         // element capturing the muon
  bool lspion = false;    // ion-splitting window active
  double espimn = 0.0, espimx = 0.0;  // ion-splitting window per nucleon (GeV)

  // --- stepping ----------------------------------------------------------------
  double amfprs = 0.0;    // mean free paths left before the next event
  double sigmct = 0.0;    // stepping macroscopic cross section (1/cm at unit density factor)
  double sigmci = 0.0, sigmce = 0.0, sigmcd = 0.0, sigmcr = 0.0;  // inelastic, elastic, decay, delta ray
  double sigmcp = 0.0, sigmcb = 0.0, sigmcm = 0.0;  // pair, bremsstrahlung, e.m. dissociation
  double sigmld = 0.0;    // stepping cross section of the last steps
  double sigtot = 0.0;    // (sigmci + sigmce) * sfrhot, for collision scoring
  double cijmfp = 0.0;    // mean free path of a neutral particle (cm)
  double dmnlf = 0.0;     // decay length (cm)
  double sgtkao24 = 0.0, sgtkao25 = 0.0;  // stepping cross sections of the two kaon codes
  double rcmevt = 0.0;    // distance to the next event (cm)
  double rcm = 0.0;       // proposed straight step (cm)
  double rcmres = 0.0;    // remaining length of the charged step block (cm)
  double rcmeps = 0.0;    // rcmres * 5e-15
  double tstep = 0.0;     // step asked of the optimiser (cm)
  double tustep = 0.0;    // path length of a charged step (cm)
  double ustep = 0.0;     // geometric length of a charged step (cm)
  double sstep = 0.0;     // lateral displacement of multiple scattering
  double tmxs = 0.0, tmxsef = 0.0, tmxssn = 0.0, sigmlr = 0.0;  // step-optimiser limits
  double ekin0 = 0.0;     // kinetic energy at the start of the step block
  double pla0 = 0.0;      // momentum at the start of the step block
  double plaold = 0.0;    // momentum at the start of the step
  double dool = 0.0, doolnl = 0.0, doolnr = 0.0, dooldp = 0.0;  // energy lost in the step and its parts
  double dedxck = 0.0, dedxsc = 0.0, avddsc = 0.0;  // energy given to optical photons
  double dpdx0 = 0.0, dpdx1 = 0.0;  // momentum loss per cm at start and end
  double edep0 = 0.0;     // energy loss estimated over the planned step
  double rhalf = 1.0;     // 0.01 just after a boundary crossing, else 1
  bool lrhalf = false;    // rhalf < 0.6
  bool lmolsc = false;    // multiple scattering on for this particle
  bool lekmax = false;    // stepping cross section is the maximum over the energy range
  bool lnxstp = false;    // importance biasing due at the next step
  int nsnsct = 0;         // single-scattering steps left
  bool lhlsnt = false;    // single scattering below the multiple-scattering limit allowed
  bool lmscat = false;    // multiple scattering applied in this step
  bool lbndry = false;    // near a boundary
  int ibndry = 0;         // steps since the last boundary
  int jprsec = 0;         // min(llo, 2)
  double stepmx = 1e30;   // maximum step of the region (cm)

  // --- members appended by the event and end-of-particle handling ----------------
  double taudcy = 1e30;   // proper time left before a decay at rest or below threshold (s)
  double rang = 0.0;      // residual range of a particle below threshold (cm)
  double ekchck = 0.0;    // threshold above which a particle is deposited on the spot (GeV)
  double biaine = 0.0;    // interaction biasing passed to the interaction
  double biadec = 0.0;    // decay biasing passed to the decay
  double sigmsv = 0.0;    // stepping cross section saved during a neutral event test
  int mtrest = 0;         // element chosen for an annihilation or absorption at rest (0: none)
  bool lnobsi = false;    // the next interaction or decay is not biased (at rest, forced)
};

// Where control goes after an event or end-of-particle function returns.
enum class KaskadNext {
  load,            // loading pass of the secondaries left in GENSTK
  pop,             // the particle is finished: next entry of the stack
  region_setup,    // redo the set-up in the current region (fresh amfprs as set)
  next_step,       // continue with the next charged step (rcmres, sigmct as set)
  straight_step,   // continue straight stepping: rcmevt and rcm from amfprs and sigmct
  event_test,      // the particle moves on to an event test at its point
  boundary,        // the particle reached region newreg during its range-out or drift:
                   // cross the boundary as after a step
  return_history,  // ierr set: leave kaskad
};

// End of a step with amfprs below 5e-14 or continuation of a charged step
// without an event: the event test of charged particles in matter (with
// rejection against the total at the present energy), of neutral particles,
// the choice of the channel and the continuation rules.
KaskadNext kaskad_event_test(KaskadState& s);
// Inelastic interaction branch (also annihilation or capture at rest).
KaskadNext kaskad_inelastic(KaskadState& s);
// Decay branch; `biased` false for forced decays and decays at rest.
KaskadNext kaskad_decay(KaskadState& s, bool biased);
// Kinetic energy at or below the transport threshold: group neutrons, local
// deposit for high thresholds, range-out of charged particles, rest.
KaskadNext kaskad_below_threshold(KaskadState& s);
// The particle left the geometry or entered a black-hole region.
KaskadNext kaskad_escape(KaskadState& s);
// The particle's age passed its time cut.
KaskadNext kaskad_time_kill(KaskadState& s);
// A particle that ends here hands its whole momentum vector to the medium:
// the step record's momentum deposit, in place before the user dump and the
// scoring read it (otherwise they would see that of an earlier step).
void kaskad_momentum_left(const KaskadState& s);

// Loading pass of the s.npsecn secondaries waiting in GENSTK onto the main
// stack, with multiplicity biasing, repairs of unusable secondaries, discard
// and production accounting. Returns pop, or return_history with s.ierr = 4
// when a push found the stack full. kaskad itself runs it after every event
// that returns `load`.
KaskadNext kaskad_load(KaskadState& s);

// Checks of popping, for the entry k at the top of the main stack whose
// code is s.ij, in region s.mreg of phase s.iprodc: the weight window of
// the region (false when Russian roulette killed and popped the particle;
// splitting pushes copies above k), and the neutral-kaon state with the mean
// life and code of the decay length (s.ttmnlf, s.ijdc).
bool kaskad_weight_window(KaskadState& s, int k);
void kaskad_kaon_state(KaskadState& s, int k);
// The neutral-kaon state of s carried from SGTBCM.ageka0 to TRACKR.atrack,
// and the code (24 or 25) drawn from it.
void kaskad_kaon_evolution(KaskadState& s);

// Material (s.mmat, 1 outside the geometry or without one), energy-loss
// material, density factors, field flag and step limit of region s.mreg in
// phase s.iprodc.
void kaskad_region_material(KaskadState& s);

// A step of path length `step` through the field movers: mageas within
// the safety distance, magnew otherwise (nfrom names the caller), from
// momentum p0 losing dpdx per cm with the given charge; the polarisation
// turns with the particle and the tracker's line memory is given up.
void kaskad_field_move(KaskadState& s, double& step, double p0, double dpdx, double charge, int nfrom);
// The energy the electric field gave over the last field step (denelf of
// CMEMFL) added to the particle's kinetic energy and momentum.
void kaskad_field_energy(KaskadState& s);

// Saved start of a step (point, direction, polarisation, lattice cell),
// for repairs of negative steps and restarts.
struct KaskadStepStart {
  double x, y, z, u, v, w, pu, pv, pw;
  int lat;
};
KaskadStepStart kaskad_remember_start(const KaskadState& s);
// The particle put back at the saved start (the tracker's line memory is
// given up when it had moved).
void kaskad_back_to_start(KaskadState& s, const KaskadStepStart& b);

// Material of region reg in phase `phase`; 1 (black hole) outside the
// regions or without a material.
int kaskad_material_of(int reg, int phase);
// The STEPSIZE maximum of region mreg (1e30 without one).
double kaskad_step_limit(int mreg);

// Decay length with biasing (cm): the mean life `ttmnlf` boosted by pla/mass,
// limited or scaled by the decay biasing of `ijdc`.
double kaskad_decay_length(const KaskadState& s);

}  // namespace zqora
