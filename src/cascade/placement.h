// Pieces of the product placement around an in-nucleus inelastic
// collision that every product-creating routine shares: the decoding of
// the potential options, the mass of a light residual nucleus, the family
// of a product and the pairing of neutral kaons of undefined strangeness.
// Energies in GeV.
#pragma once

#include "cascade/collision.h"

namespace zqora {

// The energy-dependent nucleon potential options of INCPOT iinvin: the
// millions part v; nitedv = v div 1000, kitedv = v mod 100. kitedv other
// than 0 or 99 aborts the run as routine `routine` with "LITEDV NOT
// IMPLEMENTED".
struct PotentialMode {
  int nitedv = 0;
  int kitedv = 0;
};
PotentialMode decode_potential_mode(int iinvin, const char* routine);

// Mass (GeV) of the residual nucleus (ia, iz) of a light target: above
// iaaft protons, the excess as positive pions at 1 MeV more each; below
// zero charge, the deficit as negative pions; else the nuclear mass.
double light_residual_mass(int ia, int iz);

// Product families as the placement counts and treats them.
enum class ProductFamily { Lepton, Nucleon, Antinucleon, Pion, Kaon, Antikaon, Hyperon, Antihyperon, Charmed, Resonance };
// The family of generator code kp (K0L and K0S must have been turned into
// K0 or anti-K0 before); a family value above 22 aborts the run as routine
// `routine` with "UNKNOWN JPTYPE".
ProductFamily product_family(int kp, const char* routine);

// K0L/K0S products turned into K0 (24) or anti-K0 (25): the odd ones of a
// collision draw r and take K0 when r < 0.5, the even ones use 1 - r of the
// previous draw, so that pairs come out as K0 + anti-K0.
struct NeutralKaonPairing {
  int seen = 0;
  double r = 0;
  int next();
};


// ===========================================================================
// The shared product-placement block of the product-creating collision
// routines. A routine runs the numbered steps below around its own event
// generation, in the order of their numbers, leaving out or replacing the
// steps its policy says it has not. Every step reads and writes the named
// records and the routine's BlockState; the per-routine differences are the
// fields of its BlockPolicy (a static constant of the routine).
//
// Typical use (the one-nucleon inelastic collision):
//   static BlockState s;                // working state kept between calls
//   CollisionArgs a{ikpmx, krflin, ...};
//   step01_entry(P, s, a); step02_nucleon_accounting(P, s);
//   step03_channel_flag(P, s, a); step04_projectile(P, s);
//   if (!step05_light_target(P, s, a)) return;     // refused
//   ... steps 6 to 12 ...
//   for (;;) { own event (step 13); steps 14 to 19;
//              if (!step20_balance(P, s)) break;
//              if (!step20_resample(P, s, a)) return; }  // limit reached
//   step21_conservation(P, s); step22_... ; step23_binding(P, s);
//   step24_place(P, s); step25_rescale(P, s);
//   if (step26_refusal(P, s, a)) return;
//   step27_record(P, s, a, standard_record(s)); step28_attributes(P, s, a);
//   step29_excitons(a); step30_configuration(P, s, a);
// A refusal anywhere goes through block_refuse, which leaves PARNUC as on
// entry and sets ltrnxt.
// ===========================================================================

struct Nucflg;

// The twelve arguments of every collision routine, by reference.
struct CollisionArgs {
  int& ikpmx;     // PARNUC slot of the colliding particle
  int& krflin;    // its generation; products get krflin + 1
  double& wee;    // weight (not read)
  double& erecmn; // energy handed back to the driver
  bool& lbimpc;   // the particle is still on its entrance path
  int& icycl;     // completed collisions
  int& nhole;     // holes left in the nucleus
  int& nprot;     // promoted protons (read only)
  int& nneut;     // promoted neutrons (read only)
  int& npro0;
  int& nneu0;
  bool& ltrnxt;   // true on return: refused, or the same particle goes on
};

// Which Coulomb accounting the routine uses (lsaloc): INCPOT lsacou or an
// active energy-dependent potential; INCPOT lsacou alone; always on.
enum class CoulombSwitch { Options, Lsacou, Always };
// What a resample request of step 20 does: generate the event again (up to
// resample_limit times in a row, then the collision is refused with the
// resample_text message), or refuse the collision at once.
enum class ResampleMode { Regenerate, Refuse };
// How families map onto the placement branches: charmed products (12-22)
// Coulomb-only and families above 22 aborting; or every family from 9
// upward as an antihyperon, no charmed branch and no abort.
enum class FamilyDispatch { Standard, AntihyperonFromNine, StandardKeepResonances };
// StandardKeepResonances: as Standard, but a resonance kept whole (family
// 25) is a hadron product placed with the baryon or meson resonance
// potential (ProductFamily::Resonance): it shares the kinetic-energy sums
// and the potential factor, is refused only when E <= m, is rescaled and
// gets the binding of the other particles.
// The formation-time form of step 28: the resonance-mother form with
// rtaufr/ftexal; the decay-length form times PARNUC textau for every
// product; the rtaufr form without ftexal, multiplied by PARNUC texnut.
enum class FormationForm { Resonance, DecayLength, Lepton };

struct BlockState;

// Everything that differs between the routines that share the block.
struct BlockPolicy {
  const char* routine = "HDNCIN";  // abort routine name (6 characters)
  bool Nucflg::*flag = nullptr;    // the routine's own channel flag (step 3)
  const char* flag_reason = nullptr;        // abort text when it is not set
  const char* conservation_text = nullptr;  // step 21 line text
  bool conservation_lchdcr = true;  // issu counts only while PAREVT lchdcr is false
  const char* bin_reason = nullptr;         // step 16: production bin off the table
  const char* deuteron_reason = nullptr;    // step 15: unsplit deuteron resonance
  const char* resample_text = nullptr;      // step 20: message when the limit is reached
  bool strict_floors = true;    // step 1 sets lschck/efpimn/efanmx (else the pion floor is efmsmn)
  bool light_target = true;     // steps 5 and 14 exist
  bool potential_options = true;  // step 7 exists (else kitedv = 0)
  bool energy_dependent = true;   // steps 9 and 22 (two-nucleon mode) exist
  bool deuteron_split = true;     // step 15 exists
  bool feasibility = true;        // the residual-mass test of step 20 (efabex)
  CoulombSwitch coulomb = CoulombSwitch::Options;
  ResampleMode resample = ResampleMode::Regenerate;
  int resample_limit = 1000;
  FamilyDispatch families = FamilyDispatch::Standard;
  FormationForm formation = FormationForm::Resonance;
  bool book_shell_levels = true;  // step 30 calls fxnclv on a completed collision
  // Optional override of the formation path taufpa of product slot kp
  // (place jp) in step 28; nullptr: the policy's FormationForm.
  double (*formation_time)(const BlockState& s, int kp, int jp, double rhonow) = nullptr;
  // additions
  bool resonances = true;  // false: steps 16-19, 24 take the event as without resonances
  // false: step 18 sets up no struck-nucleon frame (no CHNGLB read) and
  // leaves ptttra[jp] as the routine filled it.
  bool struck_frame = true;
  // true: a neutral lepton's kinetic energy for the refusal test of step 24
  // is E - vcousc(jp) - m (ekfnuc stays -1e30).
  bool lepton_kinetic_from_vcousc = false;
  // When set, decides whether a flavour imbalance issu counts in step 21
  // (in place of the PAREVT lchdcr test).
  bool (*flavour_counts)() = nullptr;
  // Abort text of step 23 when nothing with a nuclear potential carries
  // kinetic energy.
  const char* binding_reason = "NPPROD != ILEPPR+ICHRMD, EKESUM=0";
  // false: no abort in step 23; a final state whose products with a nuclear
  // potential carry no kinetic energy cannot take the potential energy and
  // is refused.
  bool zero_sum_abort = true;
  // true: step 28 takes for product jp the hit ithit[jp] (its bin, kind and
  // frame hitgam/hiteta*/hitc*[hit]) in place of the one struck nucleon.
  bool per_hit = false;
  // false: step 26 has no quasi-elastic-only refusal.
  bool quasi_elastic_refusal = true;
};

constexpr int kBlockProducts = 800;  // products of one collision

// The working state of one routine's block, re-set at each call. Public so
// that a routine's own steps can fill what the shared steps read.
struct BlockState {
  // entry (steps 1-7)
  CollisionFrame frame;  // npncld, isfsav
  int kncusd = 0, nactot = 0, nproac = 0, nneuac = 0;
  bool lschck = false;
  double efpimn = -1e30, efanmx = 1e30, emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  int kprtyp = 0, ipfrmi = 0, itfrmi = 0;
  double bnprin = 0;
  int nitedv = 0, kitedv = 0;
  bool lsaloc = false;
  // incoming potentials (step 8) and the energy-dependent set-up (step 9)
  double vcprji = 0, vctrgi = 0, ekfloc = 0, vcoloc = 0, rtmloc = 0;
  double vprncl = 0, vtrncl = 0, vprwll = 0, vtrwll = 0, couinc = 0;
  double efabpr = -1e30, efabtr = -1e30;
  double vexfrm = 0, vexfpr = 0, vexftr = 0, vexmns = 0, efabpi = 0, efabti = 0, efabav = 0, vnat00 = 0,
         dwdebf = 0, weitrg = 1;
  // totals (step 10) and the saved copy (step 12)
  double umo = 0, umo2 = 0;
  int issu = 0, iccu = 0, ibbu = 0, issusv = 0;
  struct Copy {
    double umo = 0, umo2 = 0, eres = 0, pxres = 0, pyres = 0, pzres = 0, ptres = 0, potinc = 0, couinc = 0,
           vprwll = 0, vtrwll = 0, vprncl = 0, vtrncl = 0;
  } copy;
  // the event (step 13) and what follows it
  int nhadrn = 0, ipibef = 0, iotbef = 0, resamplings = 0;
  bool ldeutr = false, lpauli = false, lrshnc = false, lsppot = false, lvpall = false;
  int npprod = 0, nreso1 = 0;
  double ximprd = 0, yimprd = 0, zimprd = 0, rimprd = 0, declen = -1;
  int isfprd = 0;
  double rhoprd[3] = {0, 0, 0};  // [1] protons, [2] neutrons
  double delre1 = -1, delre2 = -1, taure1 = 0, taure2 = 0;
  // frame of the struck nucleon (step 18)
  double gamtr = 1, etatrx = 0, etatry = 0, etatrz = 0, cxprtr = 0, cyprtr = 0, czprtr = 1;
  NeutralKaonPairing k0pair;
  // family counters and sums (step 19)
  int ileppr = 0, inclpr = 0, iancpr = 0, ipiopr = 0, ikaopr = 0, ikbapr = 0, ihyppr = 0, iahypr = 0, ichrmd = 0;
  int incpr1 = 0, nchre1 = 0, nchre2 = 0, icmstg = 0, ibmstg = 0;
  double bndsum = 0, amoutg = 0, amstgo = 0, couout = 0, efabex = 0;
  int npncpr[5] = {0, 0, 0, 0, 0};  // PARNUC slots of the first four product nucleons, [1..4]
  // per product, index jp = 1..npprod ([0] is the empty sum)
  double vcousc[kBlockProducts + 1] = {}, ekesum[kBlockProducts + 1] = {}, eksall[kBlockProducts + 1] = {},
         ekencl[kBlockProducts + 1] = {}, ptttra[kBlockProducts + 1] = {}, decfre[kBlockProducts + 1] = {},
         taucms[kBlockProducts + 1] = {};
  int imotrs[kBlockProducts + 1] = {};
  // the mass of each product: that of its code, or for a resonance kept
  // whole the mass the generator gave it (step 19)
  double amprod[kBlockProducts + 1] = {};
  // the two-nucleon mode (step 22)
  double vncre1 = 0, vncre2 = 0, vpire1 = 0, vncrpr = 0, vncrtr = 0;
  // binding and placement (steps 23-24)
  double bndinc = 0, bnddec = 0, potfac = 0;
  // the collision record (step 27)
  double agexin = 0;
  // additions
  int resample_messages = 0;  // resample-limit messages written (first 20)
  double vncrcr = 0, vexfcr = 0, weight = 0, qsqcur = 0;
  int jreso1 = 0, jreso2 = 0;  // HADFLG resonance codes of the event (step 16)
  // Per-hit data of a collision on several nucleons (policy per_hit): the
  // hit of each product, and the rest frame and projectile direction of
  // each hit (hit 1 may be the frame of step 18).
  static constexpr int kHits = 262;
  int ithit[kBlockProducts + 1] = {};
  double hitgam[kHits] = {}, hitetx[kHits] = {}, hitety[kHits] = {}, hitetz[kHits] = {};
  double hitcx[kHits] = {}, hitcy[kHits] = {}, hitcz[kHits] = {};
};

// The entry of the collision record of step 27.
struct RecordEntry {
  int nstruck = 1;      // struck nucleons: NUCGEO entries 1..nstruck of the current set
  int isctyp = 0;       // collision-type code
  double damcrea = 0;   // added to NUCGEO amcrea
};

// ---- Steps of the block. P is the routine's policy. ----
// 1: entry state (ltrnxt false, floors, npncld, isfsav, kncusd).
void step01_entry(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 2: nucleon accounting (nnucac with the struck nucleon) and its floors.
void step02_nucleon_accounting(const BlockPolicy& p, BlockState& s);
// 3: the channel flag checked (abort p.flag_reason) and cleared; erecmn 0.
void step03_channel_flag(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 4: projectile family and the projectile nucleon's binding.
void step04_projectile(const BlockPolicy& p, BlockState& s);
// 5: light-target thresholds (A <= 4). False: refused (ltrnxt true, PARNUC as on entry).
bool step05_light_target(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 6: pion floor raised to efmsmn; the first-collision memory when lbimpc.
void step06_floors(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 7: potential options (nitedv, kitedv, lsaloc by p.coulomb).
void step07_potential_options(const BlockPolicy& p, BlockState& s);
// 8: incoming potentials of the colliding particle and struck nucleon.
void step08_incoming_potentials(const BlockPolicy& p, BlockState& s);
// 9: the energy-dependent nucleon-pair potential set-up (off: all zero).
void step09_energy_dependent(const BlockPolicy& p, BlockState& s);
// 10: totals (ptres, umo, umo2) and the projectile's flavour count issu.
void step10_totals(const BlockPolicy& p, BlockState& s);
// 11: the CHNGLB hit list of the colliding particle and the struck nucleon
// (with_collision: also the one-entry collision list when lglcur is off).
void step11_hit_list(BlockState& s, bool with_collision = true);
// 12: the saved copy for resampling.
void step12_save(BlockState& s);
// 13 is the routine's own event; this sets the before-counts ipibef, iotbef.
void step13_before_counts(BlockState& s);
// 14: light-target mass re-test after the event (lschck and lbimpc).
void step14_light_retest(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 15: the deuteron split and the unsplit-deuteron abort.
void step15_deuteron(const BlockPolicy& p, BlockState& s);
// 16: flags, the production point and its bin (abort p.bin_reason).
void step16_production_point(const BlockPolicy& p, BlockState& s);
// 17: decay and formation lengths of the two resonances.
void step17_resonance_lengths(const BlockPolicy& p, BlockState& s);
// 18 and 19: every NUCPAR entry, last first, into PARNUC with the
// totals, Coulomb shares and family counts. The single-product pieces:
// step18_begin (frame of the struck nucleon, iccu/ibbu, counters 0),
// step18_product (NUCPAR entry i into the next slot, returns the slot),
// step19_count (Coulomb share and family count of place jp).
void step18_19_products(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
void step18_begin(const BlockPolicy& p, BlockState& s);
int step18_product(const BlockPolicy& p, BlockState& s, CollisionArgs& a, int i, int jp);
void step19_count(const BlockPolicy& p, BlockState& s, int jp);
// 20: Coulomb balance and the feasibility test. True: the event is to be
// thrown away (lrshnc); then step20_resample restores the copy and returns
// true to generate again, or refuses the collision (policy mode or the
// resample limit) and returns false.
bool step20_balance(const BlockPolicy& p, BlockState& s);
bool step20_resample(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 21: the conservation line on units 11 and 15 when a balance is off.
void step21_conservation(const BlockPolicy& p, const BlockState& s);
// 22: the two-nucleon mode and the energy-dependent iteration (hdncin);
// step22_off: the values of a routine without it.
void step22_two_nucleon_mode(const BlockPolicy& p, BlockState& s);
void step22_off(BlockState& s);
// 23: binding-energy bookkeeping and the potential factor potfac.
void step23_binding(const BlockPolicy& p, BlockState& s);
// 24: placement, potential and Pauli test of every product (lpauli set
// at the first refusal); step24_product: one slot, false when refused.
void step24_place(const BlockPolicy& p, BlockState& s);
bool step24_product(const BlockPolicy& p, BlockState& s, int kp);
// 25: momentum rescale to the new energies and bstnuc.
void step25_rescale(const BlockPolicy& p, BlockState& s);
// 26: the refusal exits (Pauli; quasi-elastic-only with ntargt -10000).
// True: refused and returned through block_refuse.
bool step26_refusal(const BlockPolicy& p, BlockState& s, CollisionArgs& a);
// 27: the collision record; standard_record: one struck nucleon, isctyp
// -1000 kprin - its code, amcrea += amoutg - m(kprin) - m(struck).
RecordEntry standard_record(const BlockState& s);
void step27_record(const BlockPolicy& p, BlockState& s, CollisionArgs& a, const RecordEntry& r);
// 28: transport attributes of every product (nstruck: the struck nucleons
// whose bins make the local density).
void step28_attributes(const BlockPolicy& p, BlockState& s, CollisionArgs& a, int nstruck = 1);
// 29: npro0, nneu0.
void step29_excitons(CollisionArgs& a);
// 30: configuration update (crcnfg with factors f) and exit.
void step30_configuration(const BlockPolicy& p, BlockState& s, CollisionArgs& a, const DeferFactors& f = {});
// The refusal exit: PARNUC npnuc back to npncld, ltrnxt true.
void block_refuse(BlockState& s, CollisionArgs& a);

// ---- Helpers ----
// (e, p) of the nucleus frame into the rest frame of the struck nucleon
// (set up by step18_begin); the momentum part.
void block_to_struck_frame(const BlockState& s, double e, double px, double py, double pz, double& qx, double& qy,
                           double& qz);
// Length of the momentum component transverse to the projectile
// direction, both in the struck nucleon's rest frame.
double block_transverse(const BlockState& s, double e, double px, double py, double pz);
// Conservation lines (step 21) written so far in the run.
int block_conservation_messages();
// The transverse momentum of (e, p) in the frame of hit `hit` (policy
// per_hit data of s).
double block_hit_transverse(const BlockState& s, int hit, double e, double px, double py, double pz);

}  // namespace zqora
