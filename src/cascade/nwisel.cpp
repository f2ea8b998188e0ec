// Tracking of one cascade particle inside the nucleus to its next
// collision: nwisel prepares the particle and walks its curved path bin
// segment by bin segment, sampling the collision point from the in-medium
// cross sections and the local densities; the candidate is accepted or
// refused (own formation zone and correlation, earlier holes, cross-section
// ratio, Pauli blocking), its partners are placed and the channel flagged.
// nwinxt continues the same path after the collision routine refused the
// collision found last. Particles that cannot be where they stand are
// relocated, particles on bound paths that miss the nucleons take ghost
// paths, pions, antikaons and antinucleons at rest are captured, and
// whatever cannot go on is handed back as trapped. Every loop is bounded.
//
// Lengths in fm, energies in GeV, momenta in GeV/c, ages in fm/c; channel
// cross sections of NUCGE3 in mb, those of NUCGE2 in fm^2.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade.h"
#include "cascade/coalescence_hooks.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "cascade/nwisel_shared.h"
#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "cascade/track_plane.h"
#include "cascade/unfold.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
#include "records/clsccm.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/potart.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Turns a momentum into a reduced wavelength: at p = 0.2 GeV/c, 0.1973 / 0.2 gives 0.99 fm.
// Divided the other way round, it turns path times Fermi momentum into a dimensionless phase.
constexpr double kHbarc = 0.197327053;  // GeV fm
// Serves as the practical zero for lengths, cross sections and masses. Remaining paths are reduced
// by repeated subtraction, so tests compare with this value and not with 0, and a rounding residue
// counts as used up.
constexpr double kTiny = 5e-16;
// One fm^2 is 10 mb, so a 30 mb channel of NUCGE3 is 3 fm^2 in NUCGE2. Sums that mix the two
// records must convert first.
constexpr double kMbToFm2 = 0.1;
constexpr long kLoopBound = 100000;    // passes of a relocation or walk loop
constexpr int kCaptureRedraws = 1000;  // redraws of a capture point
constexpr long kStepBound = 1000000;  // transitions of one tracking call

// Where the tracking goes next.
enum class Go { path, radii, stepping, loop, ghost_end, collide, refused, leave, leave_far, done };

// The routine-local state, kept from nwisel through the following nwinxt.
struct Track {
  // ikpmx is the PARNUC slot being tracked, and all slot access goes through it. isfout is the
  // last bin that still belongs to the path, and isfsav keeps the bin of the last segment so that
  // a continuation can restore it.
  int ikpmx = 0, kproj = 0, jptype = 0, nactot = 0, ilincl = 0, isfout = 0, isfsav = 0;
  bool lfrmck = false, ltrprc = false, lbchck = false;
  // dltage is the age counted from the reference age of the particle's hole list, not the absolute
  // age. The slot's agenuc is derived from it by age_update. ekat00 is the kinetic energy where
  // the potential is zero, so a negative value means bound.
  double ekthrs = 0, dltage = 0, trelax = 0, ekenwi = 0, ekat00 = 0;
  double beproj = 0, betgvn = 1, etagvn = 1, rpronu = 0;
  double pdebro = 0, almbro = 0, almbrs = 0, debrls = 0, debrl0 = 0, almpro = 0;
  // The start value of rhobim equals no real density, which forces stepping_start to compute the
  // cross sections the first time it is reached.
  double rhocmp = 0, rhomin = 0, rhoexi = 0, rhobim = -1e30;
  double radout = 0, radncl = 0;
  // The cross sections the walk was stepped with. They stay fixed while the collision routines
  // overwrite NUCGE2 and NUCGE3 for the actual pair, because the acceptance ratio needs both
  // values.
  double sigmp0 = 0, sigmn0 = 0, sigdc0 = 0;
  double sigpa0 = 0, signa0 = 0, sigms0 = 0, sigps0 = 0, signs0 = 0, sigph0 = 0, signh0 = 0;
  // sbmfp is the number of mean free paths still to go before the next candidate, and sbbin the
  // number held by the current segment. A candidate lies in the segment when sbmfp is below it.
  double anmfp = 0, sbmfp = 0, sbbin = 0, sdbin = 0, dcurbn = 0, sbcom = 0, sdcom = 0, sdres = -1e30;
  // sacom and sabcm measure the formation zone of the segment in mean free paths, so that they
  // compare directly with sbmfp. pathfr and pablob are lengths in fm that are still to be walked.
  double sacom = 0, sabcm = 0, pathfr = 0, pablob = 0, pabltt = 0;
  double dcurac = 0, dcurab = 0, dcuuse = 0, steptt = 0;
  // Multipliers between 0 and 1 on groups of channels: felcxi on elastic, charge exchange and
  // inelastic, fstexc on strangeness exchange, fannhl on annihilation. felcrr multiplies all of
  // these at once, so felcrr = 0 leaves only absorption.
  double felcxi = 1, fstexc = 1, fannhl = 1, felcrr = 1;
  double gllncr = 0;
  // lescfr marks a particle that passes by without colliding, lghost a bound orbit outside the
  // nucleons, ltnnou one that has stopped interacting, and lpicpt one captured at rest.
  // path_start, path_radii and loop_pass branch on them.
  bool lescfr = false, lghost = false, ltnnou = false, lpicpt = false, lprblm = false, llmdbr = false;
  bool lrelax = false, lstrtr = false, lcblob = false, lnwnxt = false, lg2100 = false, lg4700 = false;
  bool lrcfst = false, lfscmp = true;
  int ighost = 0, ic2000 = 0, ic2100 = 0, ntrial = 0, ntripf = 0, mssfbn = 0;
  int jftflg = 0, junrhf = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, nrhfl1 = 0;
  bool lrheff = true;
  Array<double, 1, 2> sgunfl{};
  // The candidate collision.
  int itfrmi = 0, isfrtt = 0, isfrtc = 0;
  double sigmsa = 0, rndpau = 0, rndint = 0, sigmar = 1, rndrej = 0, proabs = 0;
  double ekesig = 0, pprsig = 0, almeff = 0;
  int isfcls = 1, isftrs = 1, iswave = 0;
  bool lmoved = false;  // the particle was placed at the candidate point
  double eref = 0;      // E + V of the current path
  double cand_path = 0;  // path in matter up to the candidate point
};

// One instance serves the whole program, so one particle is tracked at a time. nwinxt depends on
// what the preceding nwisel left here, and another nwisel call in between would replace it.
Track t;
NwiselDiagnostics diag;
double g_fixed_sigma = -1.0;  // test: fixed stepping cross section (fm^2), < 0 off

// --- Tables of the current nucleus -----------------------------------------

int ipt() { return CURRPT.iptcur; }
// Last bin that holds matter. rho_bin is zero beyond it, and partners are always clamped to bins 1
// to mrs().
int mrs() { return NCSFTA.mrsfbn[ipt()]; }
// Outer bin of the region followed for neutral particles; charged ones are followed further, up to
// mcs().
int mvs() { return NCSFTA.mvsfbn[ipt()]; }
int mcs() { return NCSFTA.mcsfbn[ipt()]; }
const double* table(int start) { return &BLNKCM.gmstor(start); }
// Entries b - 1 and b are the inner and outer edge of bin b, which is how
// radial_mean_fermi_momentum reads them.
const double* radii() { return table(NCSFTA.isfrat[ipt()]); }
const double* rho_p() { return table(NCSFTA.isfrpt[ipt()] + 1); }
const double* rho_n() { return table(NCSFTA.isfrnt[ipt()] + 1); }
double vpt(int i) { return bin_potential("NWISEL", i); }
double mass() { return track_mass(); }
// The slot's own binding value may differ from the one the potential was built with. Every local
// energy adds this difference, and leaving it out in one place would break the energy comparisons
// made elsewhere.
double binding_shift() { return NUCGE2.wllred * (PARNUC.bstnuc[t.ikpmx] - NUCGE3.bndpot); }
// Local total energy of the particle at bin i.
double energy_at(int i) { return mass() + NUCGE2.ekecon - vpt(i) + binding_shift(); }
// Bins outside 1 to mrs() give zero, so callers may pass a bin number beyond the matter without
// testing it first.
double rho_bin(int i) { return i >= 1 && i <= mrs() ? NUCPOT.rhoeff(i, 1) + NUCPOT.rhoeff(i, 2) : 0.0; }
double rho_central_avg(double sp, double sn) {
  const double r1 = NUCPOT.rhoeff(1, 1), r2 = NUCPOT.rhoeff(1, 2);
  return r1 + r2 > 0.0 ? (r1 * sp + r2 * sn) / (r1 + r2) : 0.0;
}

// Code 1 is the proton and 8 the neutron, while partner kinds are 1 and 2. The code follows from
// the kind as 7 * kind - 6, and the kind from the code as code / 8 + 1 in integer arithmetic: 8 /
// 8 + 1 = 2.
bool is_nucleon_code(int k) { return k == 1 || k == 8; }
bool pion() { return PNTFLG.lpions; }
bool antikaon() { return PNTFLG.lkbars; }
bool antinucleon() { return PNTFLG.lancls; }
// Depends on rpronu, so it has a meaning for the current particle only after
// velocities_and_smearing has run.
bool hadron() { return t.rpronu > kTiny; }
bool moving_in() { return NUCSFX.lingng; }

// A loop bound reached: the particle is handed back trapped.
Go trap_at_bound(bool& ltrppd) {
  ++diag.bound_hits;
  ltrppd = true;
  return Go::done;
}

// Has to follow each change of dltage, because the time limits and hole decay factors read the
// slot's agenuc and not dltage.
void age_update() { PARNUC.agenuc[t.ikpmx] = t.dltage + NUCGII.agexin(t.ilincl, ipt()); }

// The particle stops interacting: formation lengths taken infinite.
void stop_interacting() {
  // With lengths of 1e30 the formation zone computed by formation_zone covers the whole of each
  // segment. lescfr is cleared so that path_radii decides afresh whether the path gets out.
  t.ltnnou = true, t.lescfr = false;
  t.pathfr = t.pablob = t.pabltt = 1e30;
  PARNUC.taufpa[t.ikpmx] = PARNUC.freepa[t.ikpmx] = 1e30;
}

// Slot momentum rescaled to magnitude p.
void rescale_momentum(double p) {
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  // A slot at rest has no direction to scale, so the direction cosines of NUCGE2 are used instead.
  // They must already belong to this particle.
  const double old = s.pnucl[k];
  if (old > 0.0) {
    const double f = p / old;
    s.pxnucl[k] *= f, s.pynucl[k] *= f, s.pznucl[k] *= f;
  } else {
    s.pxnucl[k] = p * NUCGE2.cximpc, s.pynucl[k] = p * NUCGE2.cyimpc, s.pznucl[k] = p * NUCGE2.czimpc;
  }
  s.pnucl[k] = p;
}

// Slot position scaled radially to radius r.
void scale_position(double r_old, double r) {
  // r_old has to be the radius that the coordinates still have. The walks overwrite rstnuc with a
  // trial radius before they accept it, which is why the old radius is passed in and not read from
  // the slot.
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  const double f = r_old > 0.0 ? r / r_old : 0.0;
  s.xstnuc[k] *= f, s.ystnuc[k] *= f, s.zstnuc[k] *= f;
  s.rstnuc[k] = r;
}

// --- Preparation -----------------------------------------------------------

void decode_options() {
  // Values of 4 and above are folded back by 3, so 105 becomes 5 and then 2.
  const int f = std::abs(NUCFLG.iftflg % 100);
  t.jftflg = f >= 4 ? f - 3 : f;
  t.junrhf = INCPOT.iunrhf % 10;
  // The option is a packed decimal number. For 12345 the parts are jrhfl1 = 5, krhfl1 = 4, mrhfl1
  // = 3 and nrhfl1 = 12, and lrheff is false because 12 exceeds 9.
  const int w = INCPOT.irhfl1;
  t.jrhfl1 = w % 10;
  t.krhfl1 = w / 10 % 10;
  t.mrhfl1 = w / 100 % 10;
  t.nrhfl1 = w % 100000 / 1000;
  t.lrheff = t.nrhfl1 <= 9;
}

void clear_call_state(int ikn, bool& ltrppd, double ethres) {
  if (ipt() == 1) setrbm(radii(), mcs());
  t.lnwnxt = t.lg2100 = t.lg4700 = t.lrcfst = false;
  t.lfscmp = true;
  t.ntrial = t.ntripf = t.ic2000 = 0;
  TMPNUC.nsavin = 0;
  decode_options();
  TMPNUC.crrftp = TMPNUC.crrftn = 1e30, TMPNUC.pafrft = 0;
  NUCFLG.lftcac = NUCFLG.lprabs = NUCFLG.lqecur = false;
  CHNGLB.lglcur = CHNGLB.lglnow = CHNGLB.lcronn = false;
  t.gllncr = 0;
  PAREVT.lmlccr = false;
  // The sign of ikn is a switch and its magnitude the slot. A negative number turns on the
  // kinematic Pauli test in pauli_test; with a positive one that test accepts at once, unless
  // check mode is on.
  t.lfrmck = ikn < 0;
  t.ikpmx = std::abs(ikn);
  t.ekthrs = ethres;
  t.nactot = NUCLEV.nacnuc(1, ipt()) + NUCLEV.nacnuc(2, ipt());
  t.kproj = PARNUC.kpnucl[t.ikpmx];
  const int ip = PART.kptoip[t.kproj];
  const int k = t.kproj;
  PNTFLG.llepph = (k >= 3 && k <= 7) || k == 10 || k == 11 || k == 27 || k == 28 || (ip >= 41 && ip <= 44);
  PNTFLG.lneulp = PNTFLG.llepph && PART.ich[k] == 0;
  const Parnuc& s = PARNUC;
  // A particle at rest keeps the direction cosines already in NUCGE2, since its momentum gives
  // none and the division would fail.
  if (s.pnucl[t.ikpmx] > 0.0) {
    const double p = s.pnucl[t.ikpmx];
    NUCGE2.cximpc = s.pxnucl[t.ikpmx] / p, NUCGE2.cyimpc = s.pynucl[t.ikpmx] / p;
    NUCGE2.czimpc = s.pznucl[t.ikpmx] / p;
  }
  t.ilincl = s.ilinuc(t.ikpmx, ipt());
  // An age below the reference age of the hole list would give a negative interval, so it is cut
  // off at zero.
  t.dltage = std::max(0.0, s.agenuc[t.ikpmx] - NUCGII.agexin(t.ilincl, ipt()));
  t.lpicpt = false;
  // The argument carries information both ways. On entry it tells whether the particle was already
  // trapped, and that has to be saved in ltrprc before the argument is cleared to report the
  // outcome of this call.
  t.ltrprc = ltrppd;
  ltrppd = false;
  t.lprblm = t.lstrtr = t.lescfr = t.lghost = t.ltnnou = false;
  POTART.lbimmn = false;
  t.lcblob = INCPOT.liblob;
  t.ighost = 0;
  NUCGE2.ecmsbg = NUCGE2.pcmsbg = NUCGE2.sbres = -1e30;
  t.sdres = -1e30;
  t.steptt = 0;
  t.jptype = PART.iptype[ip];
}

// A particle below its mass shell can only be absorbed, exchange
// strangeness or annihilate.
void below_shell_multipliers() {
  // The absorption part of the cross sections is never multiplied, so with all three factors at
  // zero absorption is what remains. Types other than 2, 3 and 5 keep factors of one and their
  // formation lengths.
  t.felcxi = t.fstexc = t.fannhl = 1.0;
  const double m = mass();
  if (!(NUCGE2.ekecon < 0.0 || PARNUC.ennuc[t.ikpmx] < m)) return;
  bool set = true;
  if (t.jptype == 3) t.felcxi = t.fstexc = t.fannhl = 0.0;
  else if (t.jptype == 5) t.felcxi = 0.0, t.fstexc = 1.0, t.fannhl = 0.0;
  else if (t.jptype == 2) t.felcxi = t.fstexc = 0.0, t.fannhl = 1.0;
  else set = false;
  // The formation lengths are dropped together with the channels, so the particle may interact
  // from where it stands.
  if (set) PARNUC.freepa[t.ikpmx] = PARNUC.taufpa[t.ikpmx] = 0.0;
}

void region_radii() {
  // Charged particles are followed to mcs() and neutral ones to mvs(). Once a particle moving
  // outwards has passed isfout, loop_pass lets it leave.
  t.isfout = PART.ich[NUCGE3.kprin] != 0 ? mcs() : mvs();
  t.radout = radtbb(t.isfout);
}

void velocities_and_smearing() {
  const double m = mass(), p = PARNUC.pnucl[t.ikpmx], tk = NUCGE2.ekecon;
  region_radii();
  t.ekenwi = tk;
  t.beproj = p / (tk + m);
  // A massless particle has no finite p / m, so both factors are set to one. For the others etagvn
  // is p / m, which turns a proper formation time into a path length: at p = m a time of 1 fm/c is
  // 1 fm.
  t.betgvn = m >= kTiny ? t.beproj : 1.0;
  t.etagvn = m >= kTiny ? p / m : 1.0;
  t.rhobim = -1e30;
  const bool baryon = PART.ibar[t.kproj] != 0;
  t.rpronu = baryon || t.jptype != 0 ? 1.0 : 0.0;
  // The floor keeps the wavelength finite for a particle nearly at rest: at 0.01 GeV/c it is 19.7
  // fm, and the next step cuts it to half the matter radius anyway.
  t.pdebro = std::max(p, 0.01);
  t.almbro = kHbarc / t.pdebro;
  if (t.rpronu > kTiny) {
    t.almbrs = std::min(t.almbro, 0.5 * radtbb(mrs()));
    t.debrls = 0.5 * t.almbrs;
    t.almpro = 0.2525907427704613 * t.rpronu;
    const bool fold = INCPOT.lrhfl2[ipt()] || INCPOT.lrhfl1[ipt()] || t.jrhfl1 >= 5;
    NUCGE2.radpro = std::min((fold ? 0.875 : 1.75) * t.rpronu, 2.4);
  } else {
    t.almbrs = t.debrls = t.almpro = NUCGE2.radpro = 0.0;
    t.llmdbr = false;
  }
  // Kept as the reference for the forbidden-region walk, which gives up once its step width
  // exceeds ten times this value. debrls itself may grow in the meantime.
  t.debrl0 = t.debrls;
}

// Free reference cross sections and the family's potential tables.
void reference_cross_sections() {
  t.sgunfl = {};
  Array<double, 1, 2> sgsvpi{};
  const int ip = PART.kptoip[t.kproj];
  if (INCPOT.lrhfl1[ipt()] && t.jrhfl1 >= 1 && g_fixed_sigma < 0.0) {
    const double m = mass(), tk = NUCGE2.ekecon, ef = NUCGEO.ekfave[ipt()];
    // Adding the mean Fermi energy in quadrature gives even a particle at rest a usable energy.
    // With tk = 0.30 and ef = 0.04 GeV the result is 0.3027 GeV, so fast particles are hardly
    // changed.
    const double eke = std::sqrt(tk * tk + ef * ef);
    const double pp = std::sqrt(eke * (eke + 2.0 * m));
    NUCGEO.isftaj(1, ipt()) = 1;
    NUCPOT.rhoeff(1, 1) = NUCPOT.rhoeff(1, 2) = 0.0;
    NUCGE3.isfcol = 1;
    static const double zero[2] = {0.0, 0.0};
    sigfer(ip, eke, pp, false, zero, zero, 1, 1, t.lrheff, false);
    t.sgunfl[1] = NUCGE2.sigmap, t.sgunfl[2] = NUCGE2.sigman;
    // sgsvpi stays zero below option value 5, while sgunfl is kept in either case for the partner
    // placement in place_partner.
    if (t.jrhfl1 >= 5) sgsvpi = t.sgunfl;
  }
  if (g_fixed_sigma >= 0.0) return;  // a test: the tables stay as it built them
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  setvpi(t.kproj, vbarmx, sgsvpi, lblwbr, lbrblw, t.jptype, false);
}

// A neutral lepton or photon far out leaves at once.
bool neutral_lepton_leaves() {
  const Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  // All three conditions are needed: neutral, in the outermost bin, and with more than 100 fm of
  // free path left. A particle of this kind standing further in is walked like the others.
  if (!(PNTFLG.lneulp && s.isfnuc[k] == mcs() && s.freepa[k] > 100.0)) return false;
  Lbrctr& b = LBRCTR;
  b.vgiven = 0, b.pgiven = s.pnucl[k], b.egiven = s.ennuc[k];
  Nucsfx& x = NUCSFX;
  x.vpcrsf = 0, x.ecursf = s.ennuc[k];
  x.xcursf = s.xstnuc[k], x.ycursf = s.ystnuc[k], x.zcursf = s.zstnuc[k];
  // The tiny divisor only prevents a division by zero; a slot without momentum then gets direction
  // cosines of zero.
  const double p = std::max(s.pnucl[k], 1e-300);
  x.ucursf = s.pxnucl[k] / p, x.vcursf = s.pynucl[k] / p, x.wcursf = s.pznucl[k] / p;
  NUCGE2.bimpct = radtbb(s.isfnuc[k]) + 0.001;
  ++diag.leaves;
  return true;
}

void hole_densities_and_relaxation() {
  const int ip = ipt();
  // A list without holes counts as one, so that the comparison density does not vanish.
  const int n = std::max(1, NUCGII.nncexi(t.ilincl, ip));
  const double r0 = NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2);
  t.rhocmp = n * r0;
  double sum = 0.0;
  const int nh = NUCGII.nncexi(t.ilincl, ip);
  for (int k = 1; k <= nh; ++k) sum += rho_bin(NUCGII.isexin(k, t.ilincl, ip));
  if (nh < 1) sum = rho_bin(std::max(1, PARNUC.isfnuc[t.ikpmx]));
  // The floor keeps rhoexi away from zero, since path_start divides by it. The factor cbrt(rhocmp)
  // / rhoexi therefore cannot exceed cbrt(200) = 5.85 here.
  t.rhomin = 0.005 * t.rhocmp;
  t.rhoexi = std::cbrt(std::max(sum, t.rhomin));
  const double amnave = 0.5 * (PART.am[1] + PART.am[8]);
  const Nucgeo& g = NUCGEO;
  double tr = g.radtot[ip];
  if (g.pfrave[ip] > 0.0 && g.rhoave[ip] > 0.0)
    tr = std::min((amnave + g.ekfave[ip]) * 2.24 / g.pfrave[ip] * std::cbrt(g.rhocen[ip] / g.rhoave[ip]),
                  g.radtot[ip]);
  tr = std::max(tr, 0.01 * PARNUC.freepa[t.ikpmx]);
  // Clamped on both sides: relaxation takes no longer than 50 nuclear radii, and the lower limit
  // keeps exp(-dltage / trelax) from dividing by zero.
  t.trelax = std::max(std::min(tr, 50.0 * g.radtot[ip]), 1e-10);
  t.lrelax = false;
}

// The stepping cross sections taken from NUCGE2 and NUCGE3 (also in check mode).
void take_stepping_sections() {
  // A snapshot taken before any pair is formed. Collision candidates overwrite these records
  // later, and the stored values are the denominators of the acceptance ratio.
  Nucge3& g3 = NUCGE3;
  t.sigmp0 = NUCGE2.sigmap, t.sigmn0 = NUCGE2.sigman, t.sigdc0 = g3.sigmdc;
  t.sigpa0 = g3.sigmpa(), t.signa0 = g3.sigmna(), t.sigms0 = g3.sigmna() + g3.sigmpa();
  t.sigps0 = g3.sigmps(), t.signs0 = g3.sigmns(), t.sigph0 = g3.sigmph(), t.signh0 = g3.sigmnh();
  NUCGE2.sigmaa = rho_central_avg(t.sigmp0, t.sigmn0);
}

// sigfer, or the fixed elastic cross section of a test.
[[gnu::always_inline]] inline void cross_sections(double eke, double pp, bool lfermi, int isfcls, int isftrs,
                                                  bool lbchck) {
  // In a test all channels are cleared and the whole cross section is put into the elastic one. A
  // value of 3 fm^2 is stored as 30 mb, so the channel sums agree with the totals in both units.
  if (g_fixed_sigma >= 0.0) {
    Nucge3& g3 = NUCGE3;
    g3.sigmpr = {}, g3.sigmnu = {}, g3.sigmdc = 0.0;
    g3.sigmpe() = g3.sigmne() = g_fixed_sigma / kMbToFm2;
    NUCGE2.sigmap = NUCGE2.sigman = g_fixed_sigma;
    return;
  }
  sigfer(PART.kptoip[t.kproj], eke, pp, lfermi, rho_p(), rho_n(), isfcls, isftrs, t.lrheff, lbchck);
}

void check_mode_sections() {
  const int k = PARNUC.isfnuc[t.ikpmx];
  cross_sections(NUCGE2.ekecon, PARNUC.pnucl[t.ikpmx], false, k, k, true);
  take_stepping_sections();
  // take_stepping_sections has just copied the partial and decay values, so they are cleared only
  // now. sigmaa is then formed from the two totals alone.
  t.sigdc0 = t.sigms0 = t.sigpa0 = t.signa0 = t.sigps0 = t.signs0 = t.sigph0 = t.signh0 = 0.0;
  NUCGE2.sigmaa = rho_central_avg(t.sigmp0, t.sigmn0);
  t.rhobim = NUCGEO.rhocen[ipt()];
}

// --- Energy check and relocation --------------------------------------------

int bins_allowed(int last) {
  // A bin counts when the total energy there strictly exceeds the mass, which leaves some kinetic
  // energy. Callers want at least two such bins before they try to move the particle by smearing.
  int n = 0;
  const double m = mass();
  for (int i = 1; i <= last; ++i)
    if (m < energy_at(i)) ++n;
  return n;
}

void capture_rule_c() {
  // Setting lpicpt while clearing llmdbr makes nwisel skip the relocation, and path_start then
  // goes straight to capture_setup. The waiting time charged to the particle is one relaxation
  // time.
  t.lpicpt = true, t.llmdbr = false, t.lrelax = true;
  t.dltage += t.trelax;
  age_update();
}

void energy_check() {
  const double m = mass(), tk = NUCGE2.ekecon;
  t.ekat00 = tk + binding_shift();
  const int here = PARNUC.isfnuc[t.ikpmx];
  const double e = energy_at(std::min(here, kTrackBins));
  LBRCTR.egiven = e;
  const Nuclev& l = NUCLEV;
  // A slow pion needs two nucleons to be absorbed, and code 13 needs a neutron and code 14 a
  // proton among them. When that fails, lprblm rules out absorption and scattering is switched on
  // again, since it would otherwise have no channel left.
  if (pion() && t.ekat00 < 0.01) {
    const int np = l.nacnuc(1, ipt()), nn = l.nacnuc(2, ipt());
    const int kp = NUCGE3.kprin;
    t.lprblm = np + nn < 2 || (kp == 13 && nn < 1) || (kp == 14 && np < 1);
    if (t.lprblm) t.felcxi = t.fstexc = 1.0;
  }
  // Applies only to particles handed in as trapped. Below the mass shell they are relocated if two
  // bins could hold them and captured if not; just above it, up to 0.01 GeV for pions and 0.04 GeV
  // for antinucleons, they are captured directly.
  if (t.ltrprc && (pion() || antikaon() || antinucleon())) {
    if (e < m) {
      if (bins_allowed(mvs()) >= 2) t.llmdbr = true;
      else capture_rule_c();
      return;
    }
    if ((pion() && t.ekat00 > 0.0 && t.ekat00 < 0.01) ||
        (antinucleon() && t.ekat00 > 0.0 && t.ekat00 < 0.04 && t.nactot >= 1)) {
      capture_rule_c();
      return;
    }
  }
  // llmdbr decides whether nwisel relocates the particle before the walk. Baryons are judged by
  // the energy outside and the local energy, the others also by a kinetic energy of zero or less.
  if (t.ltnnou) t.llmdbr = true;
  else if (INCPOT.lrhfl2[ipt()]) t.llmdbr = false;
  else if (PART.ibar[t.kproj] != 0)
    t.llmdbr = (POTART.iflgpn < 1 && (PNTFLG.lnclns || antinucleon())) || t.ekat00 <= 0.0 || e <= m;
  else t.llmdbr = t.ekat00 <= 0.0 || e <= m || tk <= 0.0;
}

// Relocation with fewer than two allowed bins: put just outside, moving outwards.
void place_outside() {
  const double m = mass(), big_r = radtbb(mcs());
  t.dltage += 2.0 * t.trelax;
  age_update();
  Lbrctr& b = LBRCTR;
  // The potential is zero out here, so the total energy is ekat00 + m and the momentum follows
  // from it. ekat00 must not be negative, which relocate ensures by trapping the particle first.
  b.rgiven = big_r + 0.0001, b.vgiven = 0.0, b.egiven = t.ekat00 + m;
  b.pgiven = std::sqrt(t.ekat00 * (t.ekat00 + 2.0 * m));
  Nucsfx& x = NUCSFX;
  x.vpcrsf = 0, x.rcursf = b.rgiven, x.ecursf = b.egiven, x.pcursf = b.pgiven;
  rescale_momentum(b.pgiven);
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  s.rstnuc[k] = b.rgiven;
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  // A direction pointing against the momentum is mirrored, so the particle stands on the side it
  // is moving towards and leaves instead of crossing back through the nucleus.
  if (ux * s.pxnucl[k] + uy * s.pynucl[k] + uz * s.pznucl[k] < 0.0) ux = -ux, uy = -uy, uz = -uz;
  s.xstnuc[k] = b.rgiven * ux, s.ystnuc[k] = b.rgiven * uy, s.zstnuc[k] = b.rgiven * uz;
  s.isfnuc[k] = mcs() + 1;
  NUCGE2.bimpct = NUCGE2.radpro + NUCPOT.radeff + 0.0001;
  ++diag.leaves;
  clscn_track_exit(k, false, t.radout);
}

// A trial point of the relocation around the particle.
void relocation_trial(double (&pt)[3]) {
  const Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  double g1 = 0, g2 = 0;
  zqnrrn(g1);
  zqnrrn(g2);
  const double delong = t.debrls * g1, detran = t.almbrs * g2;
  double radext = 0.0;
  if (NUCGE2.radpro > kTiny) {
    double u[3];
    zqrnlp(u, 3);
    // The logarithm of a product of three uniform numbers is a sum of three exponential lengths.
    // Its mean is 3 * almpro, about 0.76 fm for almpro = 0.2526.
    radext = -t.almpro * std::log((1.0 - u[0]) * (1.0 - u[1]) * (1.0 - u[2]));
  }
  double x = 0, y = 0, q = 2;
  for (int i = 0; i < kLoopBound && (q > 1.0 || q == 0.0); ++i) {
    x = 2.0 * zqrndm() - 1.0, y = 2.0 * zqrndm() - 1.0;
    q = x * x + y * y;
  }
  if (q > 1.0 || q == 0.0) x = 1.0, y = 0.0, q = 1.0;
  // A point in the unit disc gives a random angle without trigonometric calls, by doubling its own
  // angle. For x = 0.6 and y = 0.3, q is 0.45 and the pair becomes 0.6 and 0.8.
  const double cphi = (x * x - y * y) / q, sphi = 2.0 * x * y / q;
  const double cx = NUCGE2.cximpc, cy = NUCGE2.cyimpc, cz = NUCGE2.czimpc;
  double ex = cphi, ey = sphi, ez = 0.0;
  // The transverse unit vector is built by rotating around the direction of motion. When that is
  // almost the z axis the sine is zero, and the vector already formed in the x-y plane is used.
  const double st2 = 1.0 - cz * cz;
  if (st2 >= 2.5e-31) {
    const double st = std::sqrt(st2), c0 = cx / st, s0 = cy / st;
    ex = cphi * c0 * cz - sphi * s0, ey = sphi * c0 + cphi * s0 * cz, ez = -cphi * st;
  }
  Nucge3& g3 = NUCGE3;
  g3.ubimpc = ex, g3.vbimpc = ey, g3.wbimpc = ez;
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  pt[0] = s.xstnuc[k] + delong * cx + detran * ex + radext * ux;
  pt[1] = s.ystnuc[k] + delong * cy + detran * ey + radext * uy;
  pt[2] = s.zstnuc[k] + delong * cz + detran * ez + radext * uz;
}

// The bin of radius r' searched from isfint; 0 when none.
int bin_from(int start, double r_now, double r) {
  // Searches from the present bin in the direction of the move, since most trials land near by.
  // Outwards, 0 means beyond the last bin and the caller discards the trial; inwards, bin 1 also
  // catches a radius of exactly zero.
  if (r_now < r) {
    for (int i = std::max(start, 1); i <= mcs(); ++i)
      if (radtbb(i) > r) return i;
    return 0;
  }
  for (int i = std::min(start, mcs()); i >= 1; --i)
    if (radtba(i) < r) return i;
  return 1;
}

void double_lengths(long pass, long from) {
  // The lengths double when the count is a multiple of 200 and has reached the given start. With a
  // start of 101 this happens first at 200, with 2000 at 2000. The caps keep the smearing within
  // the size of the nucleus.
  if (pass % 200 == 0 && pass >= from) {
    const double big_r = radtbb(mcs());
    t.debrls = std::min(2.0 * t.debrls, 0.5 * big_r);
    t.almbrs = std::min(2.0 * t.almbrs, 0.25 * big_r);
  }
}

// Relocation by de Broglie smearing. Returns true when the call ends
// (trapped or placed outside).
bool relocate(bool& ltrppd) {
  // The count survives only when the forbidden-region walk asks for it through lg2100. That walk
  // sets it to 1001, so the search begins in its second stage.
  t.ic2100 = t.lg2100 ? t.ic2100 : 0;
  const double m = mass();
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  for (long pass = 0; pass < kLoopBound; ++pass) {
    t.lg2100 = false;
    // The first 1000 landed trials are plain smearing. After that, some types and particles
    // without an absorption channel are checked for whether any relocation can succeed at all, and
    // are put outside or trapped if fewer than two bins allow them.
    const bool simple = t.ic2100 < 1001 || (std::abs(t.jptype) < 4 && !t.lprblm &&
                                            !(t.jptype == 2 && t.nactot < 1));
    if (simple) {
      double_lengths(t.ic2100, 101);
    } else {
      if (bins_allowed(std::min(mcs(), kTrackBins)) < 2) {
        if (t.ekat00 < kTiny) {
          ltrppd = true;
          return true;
        }
        place_outside();
        return true;
      }
      t.llmdbr = true;
      double_lengths(t.ic2100, 2000);
    }
    NUCSFT.isfint = s.isfnuc[k];
    double pt[3];
    relocation_trial(pt);
    const double r1 = std::sqrt(pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2]);
    const int i = bin_from(NUCSFT.isfint, s.rstnuc[k], r1);
    // Trials outside the tabulated bins are dropped without raising ic2100, but they still count
    // as passes, so the loop bound holds.
    if (i == 0 || i > kTrackBins) continue;
    NUCSFT.isfint = i;
    LBRCTR.vgiven = vpt(i);
    const double eloc = m + NUCGE2.ekecon - LBRCTR.vgiven;
    ++t.ic2100;
    LBRCTR.egiven = eloc + binding_shift();
    // The energy must strictly exceed the mass. Only after this test is the slot written, so a
    // rejected trial leaves the position untouched.
    if (m >= LBRCTR.egiven) continue;
    s.isfnuc[k] = i;
    t.lrcfst = false;
    s.xstnuc[k] = pt[0], s.ystnuc[k] = pt[1], s.zstnuc[k] = pt[2], s.rstnuc[k] = r1;
    LBRCTR.egiven = eloc;
    // The acceptance used the energy with the binding shift, the momentum is set without it. The
    // shifted energy can pass while eloc is not above the mass, and a small momentum then keeps
    // the direction defined.
    rescale_momentum(eloc > m ? std::sqrt((eloc + m) * (eloc - m)) : 1e-5);
    return false;
  }
  trap_at_bound(ltrppd);
  return true;
}

// After the energy check: the bin's potential for the path.
void settle_bin() {
  NUCSFT.isfint = PARNUC.isfnuc[t.ikpmx];
  NUCSFX.vpcrsf = vpt(std::min(NUCSFT.isfint, kTrackBins));
  NUCPOT.bnddff = binding_shift();
}

// --- Capture at rest (set-up of the absorption point) -----------------------

Go capture_setup(bool& ltrppd);

// --- The path ---------------------------------------------------------------

void turning_radius_calls(bool straight) {
  const double* r = radii();
  const double* vc = table(NCSFTA.isfcot[ipt()]);
  const double* vp = table(NCSFTA.isfvpt[ipt()]);
  auto call = [&]() { return straight ? bimstr(mrs(), mvs(), mcs(), r, vc, vp) : bimcal(mrs(), mvs(), mcs(), r, vc, vp); };
  NUCSFT.ibsfmn = 0, NUCSFT.ibsfmx = mcs() + 1;
  Potart& a = POTART;
  a.lpoart = a.ltrart = a.lbrpen = false;
  a.nsfart = a.nsfpen = 0;
  Nucge2& g = NUCGE2;
  const bool in = NUCSFX.lingng;
  // Finds the two turning radii, with bimpct the inner and bimptr the outer one. Each call follows
  // the direction in lingng, so the flag is reversed for the other radius and has to be restored,
  // because the stepping depends on it.
  g.bimptr = call();
  const double v_first = g.vprbim;
  if (in) {
    g.bimpct = g.bimptr;
    NUCSFX.lingng = false;
    g.bimptr = call();
    NUCSFX.lingng = true;
  } else {
    const int limit = straight ? mrs() + 1 : mcs();
    // A particle moving out of the region does not come back, so its present radius takes the
    // place of the inner turning radius. Otherwise the second call may change ibsfmx, which is
    // saved around it.
    if (NUCSFT.ibsfmx > limit) {
      g.bimpct = PARNUC.rstnuc[t.ikpmx];
      NUCSFT.ibsfmn = NUCSFT.isfint;
    } else {
      const int mx = NUCSFT.ibsfmx;
      NUCSFX.lingng = true;
      g.bimpct = call();
      NUCSFX.lingng = false;
      NUCSFT.ibsfmx = mx;
    }
  }
  g.vprbim = std::max(v_first, g.vprbim) + g.wllred * (NUCGE3.bndnuc - NUCGE3.bndpot);
}

void curved_setup(double angact, bool lrlbar) {
  Potart& a = POTART;
  const Lbrctr& b = LBRCTR;
  a.angact = angact, a.angasq = angact * angact, a.lrlbar = lrlbar;
  a.rdvvpo = b.rgiven;
}

void curved_path() {
  t.pablob = 0, t.lstrtr = false;
  const Lbrctr& b = LBRCTR;
  const int i = NUCSFT.isfint;
  const int j = std::max(1, b.rgiven >= bin_midpoint("NWISEL", i) ? i : i - 1);
  const double dj = bin_midpoint("NWISEL", j + 1) - bin_midpoint("NWISEL", j);
  // The potential is interpolated between bin midpoints. A quarter of the way from -0.04 to -0.03
  // GeV it is -0.0375 GeV. This gives the energy at the actual radius in place of the bin average.
  const double vact = dj != 0.0 ? vpt(j) + (b.rgiven - bin_midpoint("NWISEL", j)) * (vpt(j + 1) - vpt(j)) / dj
                                : vpt(j);
  const double eact = vpt(i) + b.egiven - vact, m = mass();
  // Angular momentum is proportional to momentum at a given radius, so it is rescaled by the ratio
  // of the interpolated momentum to the bin's. Without a real momentum on both sides the unscaled
  // value is used.
  if (eact > m && b.pgiven > 0.0)
    curved_setup(std::sqrt((eact - m) * (eact + m)) * b.angmom / b.pgiven, t.ltrprc);
  else
    curved_setup(b.angmom, true);
  turning_radius_calls(false);
  // While the turning-radius routine raises lpoart or lbrpen inside the outermost bin, the search
  // is repeated with the unscaled angular momentum, at most ten times.
  for (int n = 0; n < 10 && (POTART.lpoart || POTART.lbrpen) && NUCSFT.ibsfmx <= mcs(); ++n) {
    curved_setup(b.angmom, true);
    turning_radius_calls(false);
  }
}

void region_after_path() {
  NUCGE2.sbused = NUCGE2.sbtot = 0;
  region_radii();
  const int ip = ipt();
  const double r1 = NUCLEV.rusnuc(1, ip), r2 = NUCLEV.rusnuc(2, ip);
  t.radncl = pion() && t.ltrprc ? std::min(r1, r2) : std::max(r1, r2);
  if (t.isfout < NUCSFT.ibsfmn && NUCSFT.ibsfmn == NUCSFT.ibsfmx && moving_in()) ++NUCSFT.ibsfmx;
}

bool can_be_absorbed() { return t.nactot >= 1 && !t.lprblm; }

// The trapping test of a ghost path. A proton or neutron whose energy
// (averaged with its corrected value when no nucleon is active) lies below
// a threshold drawn between its Coulomb escape threshold and 0.05 GeV is
// trapped; the number is drawn for every particle.
bool ghost_traps_nucleon() {
  // With a threshold of 0.01 GeV the limit is spread evenly up to 0.05 GeV, so a draw of 0.5 gives
  // 0.03 GeV. A threshold above 0.05 GeV is used as it stands.
  const double ekrcmp = t.ekthrs + zqrndm() * (std::max(t.ekthrs, 0.05) - t.ekthrs);
  double ekcmpr = NUCGE2.ekecon;
  // For ekecon = 0.02 and ekat00 = 0.01 GeV the compared energy is 0.015 GeV. The minimum inside
  // means the correction can lower the energy but never raise it.
  if (is_nucleon_code(NUCGE3.kprin) && t.nactot < 1) ekcmpr = 0.5 * (ekcmpr + std::min(ekcmpr, t.ekat00));
  return is_nucleon_code(NUCGE3.kprin) && ekcmpr <= ekrcmp;
}

// The turning radii and where the path goes.
Go path_radii(bool& ltrppd) {
  // A second pass comes only after stop_interacting, which changes the lengths that decide between
  // a straight and a curved path, so the radii have to be found again.
  for (int pass = 0; pass < 100; ++pass) {
    const double m = mass();
    const Lbrctr& b = LBRCTR;
    couset(t.ikpmx);
    t.eref = b.egiven + b.vgiven;
    t.etagvn = m >= kTiny ? b.pgiven / m : 1.0;
    t.betgvn = m >= kTiny ? b.pgiven / b.egiven : 1.0;
    t.pabltt = std::max(t.etagvn * PARNUC.taufpa[t.ikpmx] * NUCPOT.ftblob, t.pablob);
    const double rv = radtbb(mvs());
    // Upper estimate of the way left to the edge of the potential region. At r = 3 and an edge of
    // 8 fm it is 11 fm moving in and 5 fm moving out. If the straight length exceeds it, the whole
    // crossing is taken as straight.
    const double len = moving_in() ? b.rgiven + rv : rv - b.rgiven;
    t.lcblob = t.lcblob || (len < t.pabltt && !PNTFLG.llepph);
    POTART.lbimmn = false;
    const bool straight = t.pabltt > kTiny && (t.lcblob || t.ltnnou) && !t.lpicpt && !t.lghost &&
                          NUCSFT.isfint <= mrs() && !t.lrelax;
    bool done_straight = false;
    if (straight) {
      POTART.lrlbar = false;
      turning_radius_calls(true);
      // The straight path holds up to this bin. When the inner bin is not below it, nothing is
      // left to walk straight and the curved path is used.
      t.mssfbn = std::min(NUCSFT.ibsfmx - 1, mrs() + 1);
      if (NUCSFT.ibsfmn < t.mssfbn) t.lstrtr = done_straight = true;
      else t.mssfbn = 0, t.pabltt = 0;
    }
    if (!done_straight) curved_path();
    region_after_path();
    Nucge2& g = NUCGE2;
    const double tol = 1.000000000000001 * t.radout;
    // A particle that has stopped interacting has to be able to get out. If its path turns back
    // inside, a hadron gets formation lengths of zero, and loop_pass then passes it to ghost_end
    // for a new position.
    if (t.ltnnou) {
      const bool leaves = t.lstrtr ? NUCSFT.ibsfmx > mrs() : g.bimptr >= tol;
      if (!leaves) {
        if (hadron()) {
          t.llmdbr = true, t.pathfr = t.pablob = 0, t.debrls *= 1.5;
          PARNUC.taufpa[t.ikpmx] = PARNUC.freepa[t.ikpmx] = 0;
        }
        return Go::stepping;
      }
    } else if (g.bimptr <= tol && !can_be_absorbed() && t.ekat00 > 0.0 && !t.ltrprc && !t.lpicpt &&
               !is_nucleon_code(NUCGE3.kprin)) {
      // Such a particle is on a closed orbit although its energy would let it out, and it has
      // nothing to be absorbed on. It is made non-interacting and its path worked out again.
      stop_interacting();
      continue;
    }
    // The path crosses the nucleons, so collisions are sampled along it. On a first call a nucleon
    // that turns back inside with no more than its threshold energy is trapped here; a
    // continuation leaves that decision to later rules.
    if (g.bimpct < 0.99999 * t.radncl || (t.ltnnou && t.lstrtr)) {
      if (g.bimptr < t.radout && !t.lnwnxt && is_nucleon_code(NUCGE3.kprin) && NUCGE2.ekecon <= t.ekthrs) {
        ltrppd = true;
        return Go::done;
      }
      t.lescfr = t.lghost = false;
      return Go::stepping;
    }
    // The path misses the nucleons and its outer turning radius lies beyond the region, so the
    // particle flies by without sampling collisions.
    if (g.bimptr > tol) {
      t.lescfr = true, t.lghost = false;
      return Go::stepping;
    }
    t.lescfr = false;
    if (can_be_absorbed() || t.ekat00 <= 0.0 || t.ltrprc || t.lpicpt || is_nucleon_code(NUCGE3.kprin)) {
      // A ghost path over the bound orbit that misses the nucleons.
      t.lghost = true;
      const double big_r = radtbb(mcs());
      // pi times the sum of the radii is the circumference at their mean. For radii of 6 and 10 fm
      // the orbit is walked for 50 to 101 fm, that is one to two turns.
      t.pathfr = (1.0 + zqrndm()) * std::numbers::pi * (g.bimptr + g.bimpct);
      // Gives back enough of the walked length for the ghost orbit to fit. After it the total is
      // at most 5 radii, below the 6 at which loop_pass applies the long-walk rule.
      t.steptt = std::min(t.steptt, 5.0 * big_r - t.pathfr);
      t.pablob = 0;
      PARNUC.taufpa[t.ikpmx] = PARNUC.freepa[t.ikpmx] = 0;
      ++t.ighost;
      if (ghost_traps_nucleon()) {
        ltrppd = true;
        return Go::done;
      }
      if (t.nactot <= 2) t.felcxi = 1.0;
      return Go::stepping;
    }
    stop_interacting();
  }
  return trap_at_bound(ltrppd);
}

// The forbidden-region walk. Returns the next step.
Go forbidden_walk(bool& ltrppd, double e) {
  ++t.ighost;
  const int ighext = PNTFLG.llepph || PNTFLG.lkaons || PNTFLG.lhyper ? 100 : 40;
  Parnuc& s = PARNUC;
  Nucsfx& x = NUCSFX;
  const int k = t.ikpmx;
  const double m = mass();
  // The entry state is kept in the cursor. Each trial is measured from this radius and energy, and
  // giving up restores them, as the slot is overwritten by trials that may all fail.
  x.ecursf = e, x.rcursf = s.rstnuc[k], x.pcursf = s.pnucl[k];
  t.radout = radtbb(mcs());
  const int isfin0 = NUCSFT.isfint;
  double w = t.debrls > 0.0 ? t.debrls : 0.1;
  int icount = 0;
  for (long trial = 0; trial < kLoopBound; ++trial) {
    ++icount;
    // The walk gives up when the width exceeds ten times the reference or after too many ghost
    // paths. Starting from the reference, the width doubles on every 21st trial and reaches 16
    // times after 84 of them. A particle with lprblm set keeps trying, as capture is closed to it.
    if ((w > 10.0 * t.debrl0 || t.ighost > ighext) && !t.lprblm) {
      s.rstnuc[k] = x.rcursf;
      NUCSFT.isfint = s.isfnuc[k] = isfin0;
      LBRCTR.egiven = e;
      if (pion() || antikaon() || antinucleon()) {
        capture_rule_c();
        return capture_setup(ltrppd);
      }
      s.pnucl[k] = LBRCTR.pgiven = x.pcursf;
      if (NUCFLG.lftcac) {
        NUCGEO.ntargt[ipt()] = -1000;
        return Go::done;
      }
      const bool nucleon = is_nucleon_code(NUCGE3.kprin);
      if (e <= m && !nucleon && t.ekat00 > 0.0) {
        // The relocation loop in its other case: placed where it fits, or
        // outside, or trapped.
        t.ic2100 = 1001, t.lprblm = true, t.lg2100 = true;
        return relocate(ltrppd) ? Go::done : Go::path;
      }
      if (e <= m || nucleon) {
        ltrppd = true;
        return Go::done;
      }
      stop_interacting();
      return Go::path;
    }
    // Widening the step lets the walk cross a forbidden zone broader than the wavelength.
    if (icount > 20) w *= 2.0, icount = 0;
    const double d = w * (2.0 * zqrndm() - 1.0);
    // Time is charged for rejected steps as well, so a long search ages the particle.
    t.dltage += std::abs(d) / std::max(t.betgvn, 1e-10);
    age_update();
    // A step past the centre comes out on the other side, and the absolute value keeps the radius
    // positive.
    s.rstnuc[k] = std::abs(x.rcursf + d);
    int i = mcs() + 1;
    double v = 0.0;
    for (int j = 1; j <= mcs(); ++j)
      if (radtbb(j) >= s.rstnuc[k]) {
        i = j, v = vpt(j);
        break;
      }
    s.isfnuc[k] = i;
    t.lrcfst = false;
    const double ehhelp = NUCGE2.ekecon - v + binding_shift() + m;
    // Two energies are formed for the trial bin. ew conserves energy from the point of departure,
    // ehhelp is built from ekecon. The first must reach the mass, the second only for a particle
    // whose ekecon is not negative.
    const double ew = x.ecursf + x.vpcrsf - v;
    if (ew < m) continue;
    if (!(NUCGE2.ekecon < 0.0) && !(ehhelp > m)) continue;
    LBRCTR.egiven = ew;
    x.vpcrsf = v;
    t.lghost = false;
    scale_position(x.rcursf, s.rstnuc[k]);
    rescale_momentum(ehhelp > m ? std::sqrt((ehhelp + m) * (ehhelp - m)) : NUCGE2.pnucco);
    s.ennuc[k] = ehhelp;
    if (ehhelp > m) t.ighost = 0;
    NUCSFT.isfint = i;
    if (i <= mcs()) return Go::path;
    // Outside the potential the two ways of computing the energy have to agree. A difference above
    // one part in 1e12 means the energy bookkeeping was broken on the way here, and the run stops.
    if (std::abs(ew - ehhelp) > 1e-12 * ew) zqabrt("NWISEL", "EHHELP!=EGIVEN");
    if (std::abs(ew - t.ekat00 - m) > 1e-12 * ew) zqabrt("NWISEL", "EHHELP!=EKAT00+AM");
    NUCSFX.lingng = false;
    // Beyond the last bin no turning radius is needed. The huge bimpct together with outward
    // motion makes stepping_start choose leave_far.
    NUCGE2.bimpct = 1e30;
    LBRCTR.rgiven = s.rstnuc[k], LBRCTR.pgiven = s.pnucl[k], LBRCTR.vgiven = 0;
    return Go::stepping;
  }
  return trap_at_bound(ltrppd);
}

// Attempt count, the bin check, direction and plane.
Go path_start(bool& ltrppd) {
  ++t.ic2000;
  // Only so many restarts of the path are granted. On the 21st, pions, antikaons and antinucleons
  // are treated as at rest and captured, except a pion with fewer than two nucleons around, which
  // stops interacting.
  if (t.ic2000 >= 21 && !t.ltnnou && (pion() || antikaon() || antinucleon())) {
    // Given up as a moving particle.
    if (pion() && t.nactot < 2) {
      stop_interacting();
    } else {
      t.dltage += t.trelax;
      age_update();
      t.lpicpt = !t.lprblm;
      t.llmdbr = true;
      t.pathfr = t.pablob = 0;
      PARNUC.freepa[t.ikpmx] = PARNUC.taufpa[t.ikpmx] = 0;
      // Scattering is shut when capture is possible, leaving the capture channel of each family.
      // If lprblm forbids capture, scattering stays open and the attempt counts as a ghost path.
      t.felcxi = t.lpicpt ? 0.0 : 1.0;
      if (pion()) t.fstexc = t.fannhl = 0;
      else if (antikaon()) t.fstexc = 1, t.fannhl = 0, t.felcrr = 1;
      else t.fstexc = 0, t.fannhl = 1, t.felcrr = 1;
      if (!t.lpicpt) ++t.ighost;
    }
  }
  NUCSFT.isfint = PARNUC.isfnuc[t.ikpmx];
  if (NUCSFT.isfint > kTrackBins) return Go::leave;
  NUCSFX.vpcrsf = vpt(NUCSFT.isfint);
  const double e = energy_at(NUCSFT.isfint);
  if (t.lpicpt) return capture_setup(ltrppd);
  // Not only forbidden bins lead to the walk: a particle that has collected 21 ghost paths goes
  // through it too, which breaks an endless sequence of orbits.
  if (!(mass() <= e && t.ighost < 21)) {
    const Go g = forbidden_walk(ltrppd, e);
    if (g != Go::path) return g;
    // The plane of motion set earlier is still valid, since no accepted move has cleared lrcfst,
    // and rcfset need not be repeated.
    if (t.ltnnou && t.lrcfst) return Go::radii;
  }
  LBRCTR.egiven = energy_at(NUCSFT.isfint);
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  const double p = s.pnucl[k];
  if (p > 0.0) NUCGE2.cximpc = s.pxnucl[k] / p, NUCGE2.cyimpc = s.pynucl[k] / p, NUCGE2.czimpc = s.pznucl[k] / p;
  auto inward = [&]() { return s.pxnucl[k] * s.xstnuc[k] + s.pynucl[k] * s.ystnuc[k] + s.pznucl[k] * s.zstnuc[k] < 0.0; };
  NUCSFX.lingng = inward();
  t.pathfr = s.freepa[k];
  if (!t.lcblob || t.lghost || t.ltrprc) {
    t.pablob = 0;
  } else {
    t.pablob = s.freepa[k] * NUCPOT.frblob;
    // The length is scaled by the cube root of a density ratio. If the density near the holes is
    // half the comparison value, the factor is cbrt(2) = 1.26. The other option setting applies
    // the inverse.
    if (INCPOT.iflgnc < 1 && INCPOT.lrhblb) t.pablob *= std::cbrt(t.rhocmp) / t.rhoexi;
    else if (INCPOT.iflgnc >= 1 && !INCPOT.lrhblb) t.pablob *= t.rhoexi / std::cbrt(t.rhocmp);
  }
  double bfcmax = 0;
  rcfset(false, t.llmdbr, k, bfcmax);
  t.lrcfst = true;
  // A purely radial path has no plane of motion. The point is shifted in steps of 1e-10 fm in a
  // random direction until it lies inside its bin, and the plane is then set again.
  if (LBRCTR.angmom < 2e-15) {
    const int i = NUCSFT.isfint;
    double ux = 0, uy = 0, uz = 0;
    raco(ux, uy, uz);
    for (int n = 0; n < kLoopBound; ++n) {
      s.xstnuc[k] += 1e-10 * ux, s.ystnuc[k] += 1e-10 * uy, s.zstnuc[k] += 1e-10 * uz;
      const double r = std::sqrt(s.xstnuc[k] * s.xstnuc[k] + s.ystnuc[k] * s.ystnuc[k] + s.zstnuc[k] * s.zstnuc[k]);
      s.rstnuc[k] = r;
      if (r > radtba(i) && r <= radtbb(i)) break;
    }
    NUCSFX.lingng = inward();
    rcfset(false, t.llmdbr, k, bfcmax);
  }
  return Go::radii;
}

// --- Stepping cross sections ---------------------------------------------------

void stepping_sections() {
  const int ip = ipt();
  int ibshlp = NUCGE3.isfcol;
  // The same bin rule as in stepping_start, so the cross sections belong to the density stored in
  // rhobim. A path that misses the matter takes a bin near its edge.
  const int ibsbim = mrs() < NUCSFT.ibsfmn ? mrs() - 2 : std::max(NUCSFT.ibsfmn, 1);
  ibshlp = ibsbim;
  if (INCPOT.lrhfl2[ip] || INCPOT.lrhfl1[ip] || t.jrhfl1 >= 5) {
    const double d = NUCSFT.dradsf[ip];
    // Folding lets the particle reach nucleons further in, so the Fermi momentum is taken deeper
    // by the folding width in bins. For a width of 1 fm, bins of 0.3 fm and ibsfmn = 10 the shift
    // is 3 and the bin is 6.
    const int shift = d > 0.0 ? static_cast<int>(NUCPOT.rmseff[ibsbim] / d) : 0;
    ibshlp = std::min(ibsbim, std::max(1, NUCSFT.ibsfmn - shift - 1));
  }
  const int itn = std::max(1, NUCGEO.itncmx[ip]);
  NUCGEO.pfrbim[ip] = fpfrnc(ibshlp, itn);
  double ekf = fekfnc(ibshlp, itn);
  if (INCPOT.lunrnf) {
    const double am = NUCDAT.amnucl[itn];
    const double ekfunr = std::pow(NUCPOT.funrnf * 0.0986635265, 2) / (2.0 * am);
    ekf = std::max(0.0, ekf + 4.0 * ekfunr);
    NUCGEO.pfrbim[ip] = std::sqrt(ekf * (ekf + 2.0 * am));
  } else {
    ekf = std::max(0.0, ekf);
  }
  NUCGEO.ekfbim[ip] = ekf;
  cross_sections(t.ekenwi, NUCGE2.pnucco, true, 1, 1, false);
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const double one = 1.0 - 1e-15;
  // Takes the closed part of each channel group out of the totals. With sigmap = 4 fm^2, felcxi =
  // 0 and 20 mb in these channels, 2 fm^2 remain. Absorption is not touched.
  if (t.felcxi < one) {
    g.sigmap -= (1.0 - t.felcxi) * kMbToFm2 * (g3.sigmpc() + g3.sigmpe() + g3.sigmpi());
    g.sigman -= (1.0 - t.felcxi) * kMbToFm2 * (g3.sigmnc() + g3.sigmne() + g3.sigmni());
  }
  if (t.fstexc < one && antikaon()) {
    g.sigmap -= (1.0 - t.fstexc) * kMbToFm2 * g3.sigmps();
    g.sigman -= (1.0 - t.fstexc) * kMbToFm2 * g3.sigmns();
  }
  if (t.fannhl < one && antinucleon()) {
    g.sigmap -= (1.0 - t.fannhl) * kMbToFm2 * g3.sigmph();
    g.sigman -= (1.0 - t.fannhl) * kMbToFm2 * g3.sigmnh();
  }
  // Subtracting nearly equal numbers can end slightly below zero, and a negative cross section
  // would spoil the partner choice.
  g.sigmap = std::max(g.sigmap, 0.0), g.sigman = std::max(g.sigman, 0.0);
  take_stepping_sections();
}

// The start of the stepping: leaving from far out, the cross sections at the
// impact-parameter density, and the first number of mean free paths.
Go stepping_start(bool& ltrppd) {
  if (NUCGE2.bimpct >= t.radout && !moving_in()) return Go::leave_far;
  // After a refusal the remaining mean free paths are already in sbmfp. Drawing a new number here
  // would throw them away, so lg4700 skips the draw; a particle passing by needs none.
  if (t.lescfr || t.lg4700) return Go::loop;
  if (t.lbchck) zqabrt("NWISEL", "NWISEL:RADOUT");
  const int ibsbim = mrs() < NUCSFT.ibsfmn ? mrs() - 2 : std::max(NUCSFT.ibsfmn, 1);
  const double rho = NUCPOT.rhoeff(ibsbim, 1) + NUCPOT.rhoeff(ibsbim, 2);
  // The cross sections are expensive and depend on the path through this density, so they are
  // recomputed only when it changes.
  if (rho != t.rhobim) {
    t.rhobim = rho;
    stepping_sections();
  }
  // Nothing can happen along this path. A ghost in a nucleus of fewer than five nucleons is
  // trapped; otherwise the particle passes by, unless it is a ghost or came in trapped.
  if (t.sigdc0 + NUCGE2.sigmaa <= 0.0) {
    if (t.lghost && t.nactot < 5) {
      ltrppd = true;
      return Go::done;
    }
    t.lescfr = !t.ltrprc && !t.lghost;
    NUCGE2.sigmap = NUCGE2.sigman = NUCGE3.sigmdc = 0.0;
    t.anmfp = t.sbmfp = 10.0;
    return Go::loop;
  }
  // Samples the exponential law with mean one: a draw of 0.5 gives 0.693 mean free paths. Using 1
  // - u avoids the logarithm of zero.
  t.anmfp = t.sbmfp = -std::log(1.0 - zqrndm());
  return Go::loop;
}

// --- The stepping loop ------------------------------------------------------------
// The small pieces of the loop are inline: they run for every chord and
// every collision candidate.

// Formation zone of a path piece of length len (in the stepping loop and in
// the continuation after a refusal).
[[gnu::always_inline]] inline void formation_zone(double len, double& extra) {
  // The zone lasts for the longer of the proper-time length and the remaining free path. For len =
  // 2, sbcom = 1 and a zone of 0.5 fm, sacom is 0.25, and a candidate before that point has no
  // normal collision.
  const double patftt = std::max(t.etagvn * PARNUC.taufpa[t.ikpmx], t.pathfr);
  if (patftt > kTiny) {
    t.dcurac = std::min(len, patftt);
    // The last frpmby of the zone is less strict unless latauf is set. With frpmby = 0.2 in a zone
    // of 0.5 fm, dcurab is 0.3 and sabcm 0.1, so collide refuses outright only up to 0.15 and
    // afterwards still allows absorption.
    t.dcurab = PARNUC.latauf[t.ikpmx] ? t.dcurac : std::min(std::max(patftt - PARNUC.frpmby, 0.0), len);
    if (len < 1e-30) t.sacom = t.sabcm = t.sbcom;
    else if (t.sigms0 > kTiny) t.sacom = t.sbcom * t.dcurac / len, t.sabcm = t.sbcom * (t.dcurac - t.dcurab) / len;
    else if (t.sigdc0 > kTiny) t.sacom = t.sbcom * t.dcurac / len, t.sabcm = 0;
    else t.sacom = t.sabcm = 0, extra += t.dcurac * (t.sbcom - t.sdcom) / len;
  } else {
    t.sacom = t.sabcm = 0, t.dcurac = t.dcurab = 0;
  }
}

[[gnu::always_inline]] inline void phases_grow(double len) {
  const int b = NUCGE3.isfcol;
  // Correlation phase since the last collision, kept for protons and neutrons separately. At a
  // Fermi momentum of 0.26 GeV/c one fm adds 1.32. The phase weakens the suppression of a new
  // collision close to the previous one.
  PARNUC.crrpap[t.ikpmx] += fpfrnc(b, 1) * len / kHbarc;
  PARNUC.crrpan[t.ikpmx] += fpfrnc(b, 2) * len / kHbarc;
}

// Time along len; true when the fast-cascade limit stops the call.
[[gnu::always_inline]] inline bool time_passes(double len) {
  t.gllncr -= len;
  // The time is the length divided by the velocity: 2 fm at half the speed of light takes 4 fm/c.
  // The lower limit covers a particle without velocity.
  t.dltage += len / std::max(t.betgvn, 1e-300);
  CHNGLB.lglnow = CHNGLB.lglcur && t.gllncr > 0.0;
  age_update();
  const double age = PARNUC.agenuc[t.ikpmx];
  // Once the age reaches agtrgt the call is stopped. The target is lowered to just under the
  // present age and ntargt = -1000 marks that no collision was found.
  if (NUCFLG.lftcac && age >= TMPNUC.agtrgt && !CHNGLB.lglnow) {
    TMPNUC.agtrgt = std::min(TMPNUC.agtrgt, 0.999999999999999 * age);
    NUCGEO.ntargt[ipt()] = -1000;
    return true;
  }
  return false;
}

void speed_from_track() {
  const double m = mass();
  t.etagvn = m >= kTiny ? NUCSFX.pcursf / m : 1.0;
  t.betgvn = m >= kTiny ? NUCSFX.pcursf / NUCSFX.ecursf : 1.0;
}

void next_segment() {
  const double zero = 0.0;
  sbcomp(t.dcurbn, t.sbbin, t.sdbin, NCSFTA.mrsfbn[ipt()], NCSFTA.mvsfbn[ipt()], NCSFTA.mcsfbn[ipt()],
         NCSFTA.nsfrht[ipt()], t.sigmp0, t.sigmn0, t.sigdc0, radii(), rho_p(), table(NCSFTA.isfrit[ipt()]),
         table(NCSFTA.isfcot[ipt()]), table(NCSFTA.isfvpt[ipt()]), t.lstrtr);
  (void)zero;
  // Saved because a candidate or a capture may change isfcol, while a continuation has to go on
  // from the bin of this segment.
  t.isfsav = NUCGE3.isfcol;
  t.steptt += t.dcurbn;
  if (NUCGE3.isfcol >= 1 && NUCGE3.isfcol <= mrs()) diag.matter_path += t.dcurbn;
  ++diag.segments;
  // E + V must stay constant along a path, so the largest relative deviation is recorded as a
  // check on the walk.
  if (t.eref > 0.0) {
    const double e = LBRCTR.egiven + LBRCTR.vgiven;
    diag.max_energy_drift = std::max(diag.max_energy_drift, std::abs(e - t.eref) / t.eref);
  }
}

// The long-walk rule; true when the call ends trapped.
bool long_walk(bool& ltrppd) {
  const double big_r = radtbb(mcs());
  t.lghost = t.llmdbr = true;
  Parnuc& s = PARNUC;
  // Cuts the age of these three families to 200 radii during their first ghost paths, so that the
  // age limit of 1000 radii below does not end them before capture has been tried.
  if ((pion() || antikaon() || antinucleon()) && t.ighost <= 2) s.agenuc[t.ikpmx] = std::min(s.agenuc[t.ikpmx], 200 * big_r);
  if (!t.lnwnxt && ((s.agenuc[t.ikpmx] > 1000 * big_r && t.ekat00 > 0.0 && (t.ighost >= 1 || t.nactot < 6)) || t.ltnnou)) {
    ltrppd = true;
    return true;
  }
  ++t.ighost;
  // In a continuation the trapping rule above does not apply, so a nucleon that keeps circling is
  // made non-interacting at its eleventh ghost path.
  if (t.lnwnxt && is_nucleon_code(NUCGE3.kprin) && t.ighost >= 11) t.ltnnou = true;
  return false;
}

void density_rescale() {
  if (!((INCPOT.iflgnc >= 1 || INCPOT.lrhblb) && std::max(t.pathfr, t.pablob) >= kTiny && !t.lghost)) return;
  const double old = t.rhoexi;
  const int n = std::max(1, NUCGII.nncexi(t.ilincl, ipt()));
  // The remaining lengths stretch by the cube root of the old over the new density: falling from
  // 0.16 to 0.02 doubles them. The floor rhomin bounds the stretch at the thin edge.
  t.rhoexi = std::cbrt(std::max(n * rho_bin(NUCGE3.isfcol), t.rhomin));
  if (t.rhoexi <= 0.0) return;
  if (INCPOT.iflgnc >= 1) t.pathfr *= old / t.rhoexi;
  if (INCPOT.lrhblb) t.pablob *= old / t.rhoexi;
}

// A particle passing by on its way out that the stepwise potential turns
// back inwards (a reflection at a bin boundary that the turning radii of
// its path did not foresee) is no longer on its way out: its path is set
// up again from where it turned, so that it can collide, be captured or
// be trapped as a bound particle, instead of crossing the nucleus without
// interacting for ever.
Go turned_back() {
  t.lescfr = false;
  // path_start reads the slot and not the cursor, so fscomp is called before the path begins
  // again.
  fscomp(t.ikpmx, true);
  return Go::path;
}

Go loop_pass(bool& ltrppd) {
  t.lg4700 = false;
  NUCGE2.sbused = 0;
  NUCGE2.sbres = t.sdres = -1e30;
  t.pablob = std::max(t.pablob, 0.0), t.pathfr = std::max(t.pathfr, 0.0);
  Parnuc& s = PARNUC;
  s.taufpa[t.ikpmx] = std::max(s.taufpa[t.ikpmx], 0.0);
  // The formation zone may also end by relaxation, with probability 1 - exp(-dltage / trelax),
  // which is 63 percent after one relaxation time. The random number is drawn only while some
  // length and age are left.
  if ((t.pathfr + t.pablob) * t.dltage > kTiny && !t.ltnnou && zqrndm() >= std::exp(-t.dltage / t.trelax)) {
    t.pathfr = t.pablob = 0;
    // A large phase stands for a particle that has gone far from its last collision.
    s.crrpap[t.ikpmx] = s.crrpan[t.ikpmx] = 100;
    s.freepa[t.ikpmx] = 0;
    t.lrelax = true;
  }
  t.pabltt = std::max(s.taufpa[t.ikpmx] * NUCPOT.ftblob, t.pablob);
  // The straight stretch ends when its length is spent, when its last bin is reached or on
  // relaxation. Setting lrelax keeps path_radii from choosing a straight path again, and the
  // curved one starts from the present point and direction.
  if (t.lstrtr && (t.pabltt <= kTiny || NUCSFT.isfint >= t.mssfbn || t.lrelax)) {
    t.lstrtr = false, t.lrelax = true, t.pablob = 0;
    NUCGE2.sbres = t.sdres = -1e30;
    fscomp(t.ikpmx, true);
    const double p = s.pnucl[t.ikpmx];
    s.pxnucl[t.ikpmx] = p * NUCSFX.ucursf, s.pynucl[t.ikpmx] = p * NUCSFX.vcursf, s.pznucl[t.ikpmx] = p * NUCSFX.wcursf;
    NUCGE2.cximpc = NUCSFX.ucursf, NUCGE2.cyimpc = NUCSFX.vcursf, NUCGE2.czimpc = NUCSFX.wcursf;
    NUCSFT.isfint = s.isfnuc[t.ikpmx];
    return Go::radii;
  }
  // A charged particle on its way out that has just left the potential
  // region: its coalescence candidate is taken here.
  if (CLSCCM.lclscn && PART.ich[NUCGE3.kprin] != 0 && !moving_in() && NUCSFT.isfint - 1 == mvs())
    clscn_track_edge(t.ikpmx);
  // Has to be read before the segment is walked, because the step can reverse the direction at a
  // turning point or a reflection.
  const bool was_moving_in = moving_in();
  next_segment();
  if (t.lescfr && !was_moving_in && moving_in()) return turned_back();
  if (t.steptt > 6.0 * radtbb(mcs()) && long_walk(ltrppd)) return Go::done;
  speed_from_track();
  if (!t.lescfr) {
    t.sdcom = t.sdbin;
    NUCGE2.sbtot += t.sbbin;
    t.sbcom = t.sbbin;
    // Comes before formation_zone, which uses the rescaled pathfr to find how much of this segment
    // is still in the zone.
    density_rescale();
    const double patftt = std::max(t.etagvn * s.taufpa[t.ikpmx], t.pathfr);
    formation_zone(t.dcurbn, t.sbmfp);
    if (patftt <= kTiny && (t.lghost || t.ltnnou)) return Go::ghost_end;
    // Jumps out before the lengths, phases and age are advanced. collide advances them itself, and
    // only up to the candidate point.
    if (t.sbmfp < t.sbcom) return Go::collide;
    t.pathfr -= t.dcurac;
    t.pablob -= t.dcurbn;
    // taufpa is a proper time, so the path is divided by p / m before it is subtracted.
    s.taufpa[t.ikpmx] -= t.dcurac / t.etagvn;
    phases_grow(t.dcurbn);
  }
  if (time_passes(t.dcurbn)) return Go::done;
  if (!moving_in() && t.isfout < NUCSFT.isfint) return Go::leave;
  // A particle with 1.5 mean free paths to go and a segment worth 0.4 enters the next one with
  // 1.1.
  t.sbmfp -= t.sbcom;
  // Outside the last nucleons, moving out and with no turning point ahead, nothing is left to hit,
  // so the remaining segments are walked without sampling.
  if (LBRCTR.rgiven > t.radncl && NUCGE2.bimptr > t.radout && !moving_in() && !t.lstrtr && !t.ltrprc) t.lescfr = true;
  return Go::loop;
}

// The smearing walk at the end of a ghost path.
Go ghost_end(bool& ltrppd) {
  fscomp(t.ikpmx, true);
  Parnuc& s = PARNUC;
  Nucsfx& x = NUCSFX;
  const int k = t.ikpmx;
  const double m = mass();
  // The floor is lower than at the start of the call, so a slow particle on an orbit may be
  // smeared over much greater distances: at 0.001 GeV/c the wavelength is 197 fm.
  t.pdebro = std::max(s.pnucl[k], 0.001);
  t.almbrs = kHbarc / t.pdebro;
  t.debrls = t.debrl0 = t.almbrs / 2.0;
  const int isfin0 = NUCSFT.isfint;
  x.rcursf = s.rstnuc[k];
  double w = t.debrls;
  int icount = 0;
  for (long trial = 0; trial < kLoopBound; ++trial) {
    ++icount;
    // A particle that came in trapped is captured on the first trial, any other when the step has
    // widened more than tenfold. capture_setup then traps the families it does not capture.
    if ((w > 10.0 * t.debrl0 || t.ltrprc) && !t.lprblm && !t.ltnnou) {
      t.lpicpt = t.lrelax = true;
      t.dltage += t.trelax;
      age_update();
      NUCSFT.isfint = s.isfnuc[k] = isfin0;
      s.rstnuc[k] = x.rcursf;
      LBRCTR.egiven = x.ecursf;
      return capture_setup(ltrppd);
    }
    if (icount > 20) w *= 2.0, icount = 0;
    const double d = w * (2.0 * zqrndm() - 1.0);
    t.lrcfst = false;
    t.dltage += std::abs(d) / std::max(t.betgvn, 1e-10);
    age_update();
    const double r = std::abs(x.rcursf + d);
    int i = 0;
    for (int j = 1; j <= mcs(); ++j)
      if (radtbb(j) >= r) {
        i = j;
        break;
      }
    if (i == 0) {
      // The trial lies outside all bins, so the total energy there is E + V at the old point. It
      // has to exceed the mass for the particle to leave.
      const double eout = x.vpcrsf + x.ecursf;
      if (eout <= m) continue;
      LBRCTR.egiven = eout, LBRCTR.vgiven = 0, LBRCTR.pgiven = std::sqrt((m + eout) * (eout - m));
      x.lingng = false;
      NUCGE2.bimpct = 1e30;
      NUCSFT.isfint = mcs() + 1;
      scale_position(x.rcursf, r);
      s.isfnuc[k] = mcs() + 1;
      return Go::stepping;
    }
    const double vh = vpt(i);
    const double eh = binding_shift() + NUCGE2.ekecon + m - vh;
    // A particle with negative ekecon may move only inwards, as an outward step would raise it
    // further out of its well.
    if (eh <= m || (NUCGE2.ekecon < 0.0 && r > x.rcursf)) continue;
    s.isfnuc[k] = i;
    const double p = eh > m ? std::sqrt((eh - m) * (eh + m)) : NUCGE2.pnucco;
    LBRCTR.vgiven = vh, LBRCTR.egiven = eh, LBRCTR.pgiven = p;
    x.vpcrsf = vh;
    t.lghost = false;
    t.betgvn = p / eh;
    scale_position(x.rcursf, r);
    rescale_momentum(p);
    s.ennuc[k] = eh;
    s.crrpap[k] = s.crrpan[k] = 100;
    // The walked length is cut by a factor that grows with the number of ghost paths: 0.5 after
    // the first, 0.625 after the third, towards 1 later. Repeated orbits thus come closer to the
    // long-walk limit.
    const double q = static_cast<double>(t.ighost - 1) / (t.ighost + 1);
    t.steptt = std::min(0.5 * (1.0 + q * q) * t.steptt, 5.0 * radtbb(mcs()));
    diag.last_ghost_steptt_factor = 0.5 * (1.0 + q * q);
    return Go::path;
  }
  return trap_at_bound(ltrppd);
}

// --- Leaving --------------------------------------------------------------------

Go leave_from_loop() {
  ++diag.leaves;
  NUCGE2.bimpct = NUCGE2.radpro + NUCPOT.radeff + 0.0001;
  if (t.lfscmp) fscomp(t.ikpmx, true);
  clscn_track_exit(t.ikpmx, false, t.radout);
  return Go::done;
}

Go leave_far() {
  if (NUCFLG.lftcac) {
    NUCGEO.ntargt[ipt()] = -1000;
    return Go::done;
  }
  ++diag.leaves;
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  Nucsfx& x = NUCSFX;
  // No segment was walked, so the cursor is filled from the slot here, whereas leave_from_loop
  // lets fscomp take the walked state. The momentum is then set to the value valid outside.
  LBRCTR.rgiven = x.rcursf = s.rstnuc[k];
  x.pcursf = LBRCTR.pgiven, x.ecursf = LBRCTR.egiven;
  x.xcursf = s.xstnuc[k], x.ycursf = s.ystnuc[k], x.zcursf = s.zstnuc[k];
  const double p = s.pnucl[k];
  if (p > 0.0) x.ucursf = s.pxnucl[k] / p, x.vcursf = s.pynucl[k] / p, x.wcursf = s.pznucl[k] / p;
  x.vpcrsf = 0;
  rescale_momentum(LBRCTR.pgiven);
  s.ennuc[k] = LBRCTR.egiven;
  clscn_track_exit(k, true, t.radout);
  return Go::done;
}

// --- Acceptance and partner choice ------------------------------------------

// The body of partner_local_quantities, inline at the collision candidate.
[[gnu::always_inline]] inline void local_quantities_of(int j, int kind) {
  const int ip = CURRPT.iptcur;
  Nucgeo& g = NUCGEO;
  // The partner's own bin is used, so place_partner or the capture set-up has to have filled
  // isftaj for this slot before.
  const int b = g.isftaj(j, ip);
  g.rhoncj(j, 1, ip) = rhotpr(b);
  g.rhoncj(j, 2, ip) = rhotne(b);
  g.rhoimj(j, ip) = g.rhoncj(j, 1, ip) + g.rhoncj(j, 2, ip);
  g.pfrimj(j, ip) = fpfrnc(b, kind);
  g.ekfimj(j, ip) = fekfnc(b, kind);
}

void partner_tables(int kind) {
  const Ncsfta& n = NCSFTA;
  const int ip = ipt();
  t.isfrtt = kind == 1 ? n.isfrpt[ip] : n.isfrnt[ip];
  t.isfrtc = kind == 1 ? n.isfrpc[ip] : n.isfrnc[ip];
}

// Partner j of kind `kind`: placement folded around the
// collision point.
void place_partner(int j, int kind, double excl_x, double excl_y, double excl_z, double excl_r, int excl_bin,
                   double exclrd) {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  const Nucge2& c = NUCGE2;
  const Ncsfta& n = NCSFTA;
  const int tt = kind == 1 ? n.isfrpt[ip] : n.isfrnt[ip];
  const int tc = kind == 1 ? n.isfrpc[ip] : n.isfrnc[ip];
  if (t.jrhfl1 < 1) {
    t.almeff = 0.25043961347997645;
  } else {
    double sig = t.sgunfl[kind];
    if (t.mrhfl1 >= 1)
      sig = kind == 1 ? std::min(10.0, c.sigmap / std::max(c.fexnuc[1], 1e-30))
                      : std::min(10.0, c.sigman / std::max(c.fexnuc[2], 1e-30));
    // The folding width grows with the cross section: 4 fm^2 gives sqrt(0.6366 + 0.0627) = 0.836
    // fm. A zero cross section gives 0.2504 fm, the fixed value of the other branch.
    t.almeff = std::sqrt(sig / (2.0 * std::numbers::pi) + 0.06272);
  }
  const int trun = t.krhfl1 < 1 ? tt : tc;
  const bool f2 = INCPOT.lrhfl2[ip], f1 = INCPOT.lrhfl1[ip];
  double x = c.ximptr, y = c.yimptr, z = c.zimptr, r = c.rimptr;
  int bin = NUCGE3.isfcol;
  // A positive exclusion radius moves the origin from the collision point to the excluded centre,
  // which is how a further partner is kept off the first.
  if (exclrd > 0.0) x = excl_x, y = excl_y, z = excl_z, r = excl_r, bin = excl_bin;
  int out = g.isftaj(j, ip);
  double xn = x, yn = y, zn = z, rn = r;
  const double dr = NUCSFT.dradsf[ip];
  const int kern = std::max(1, t.junrhf);
  if (f2) {
    const double a = NUCPOT.rmseff[std::max(bin, 1)] / 3.4641016151377544;
    unfldg(bin, out, x, y, z, r, xn, yn, zn, rn, a, mrs(), radii(), dr, table(tt + 1), exclrd, t.almbro, kern);
    if (f1) {
      // The second folding starts where the first ended. The intermediate point is copied because
      // the output variables are written again.
      const int b2 = out;
      const double x2 = xn, y2 = yn, z2 = zn, r2 = rn;
      unfldg(b2, out, x2, y2, z2, r2, xn, yn, zn, rn, t.almeff, mrs(), radii(), dr, table(trun + 1), exclrd,
             t.almbro, kern);
    }
  } else if (f1) {
    unfldg(bin, out, x, y, z, r, xn, yn, zn, rn, t.almeff, mrs(), radii(), dr, table(trun + 1), exclrd, t.almbro,
           kern);
  } else {
    // Without folding the first partner sits in the collision bin and the further ones share its
    // bin.
    out = j == 1 ? NUCGE3.isfcol : g.isftaj(1, ip);
  }
  // Later steps read density and Fermi tables at this bin, which exist for matter bins only.
  g.isftaj(j, ip) = std::clamp(out, 1, mrs());
  g.ximpcj(j, ip) = xn, g.yimpcj(j, ip) = yn, g.zimpcj(j, ip) = zn, g.rimpcj(j, ip) = rn;
}


// Veto by the holes of earlier collisions. Returns false on a
// refusal.
bool hole_veto() {
  // With felcrr at zero only absorption is left, and the holes do not veto it.
  if (t.felcrr <= kTiny) return true;
  const int ip = ipt();
  const Nucgii& h = NUCGII;
  if (!(h.nuscin[ip] >= 1 || h.nncexi(1, ip) >= 2)) return true;
  double frejet = 1.0;
  const int kpnuc = NUCGE3.kprin;
  const int i0 = NUCFLG.lftcac && t.jftflg >= 1 ? 0 : 1;
  const Nucgeo& g = NUCGEO;
  const double px = g.ximpcj(1, ip), py = g.yimpcj(1, ip), pz = g.zimpcj(1, ip), pr = g.rimpcj(1, ip);
  const double age = PARNUC.agenuc[t.ikpmx];
  const double rhocmm = NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2);
  const int own = PARNUC.ilinuc(t.ikpmx, ip);
  double harcrr[32];
  for (int i = i0; i <= h.nuscin[ip] && frejet > 0.0; ++i) {
    if (i == own) {
      if (t.lrelax) continue;
    } else {
      const double dt = age - h.agexin(i, ip);
      // A hole fades as the nucleus relaxes: after one relaxation time it counts in 37 percent of
      // the cases. Holes made later than the particle's present age are ignored.
      if (dt < 0.0 || zqrndm() >= std::exp(-dt / t.trelax)) continue;
    }
    // harcrr is indexed from 1 and has 32 entries, so at most 31 holes of a list are examined.
    const int nh = std::min(h.nncexi(i, ip), 31);
    for (int k = 1; k <= nh && frejet > 0.0; ++k) {
      const double rhonow = rho_bin(h.isexin(k, i, ip));
      harcrr[k] = rnccrr(kpnuc, rhonow, rhocmm, 0.0, false);
      const double dx = px - h.xexpin(k, i, ip), dy = py - h.yexpin(k, i, ip), dz = pz - h.zexpin(k, i, ip);
      const double d2 = dx * dx + dy * dy + dz * dz;
      const int kind = h.ncexpi(k, i, ip) / 8 + 1;
      const double rh = std::sqrt(h.xexpin(k, i, ip) * h.xexpin(k, i, ip) + h.yexpin(k, i, ip) * h.yexpin(k, i, ip) +
                                  h.zexpin(k, i, ip) * h.zexpin(k, i, ip));
      if (kind == t.itfrmi) {
        const double pf = radial_mean_fermi_momentum(rh, pr, t.itfrmi, std::max(1, h.isexin(k, i, ip)));
        // Holes of the partner's own kind suppress the collision by a factor that depends on
        // distance times mean Fermi momentum. The factors of several holes multiply.
        if (!(i == 0 && t.jftflg == 2)) frejet *= fpauco(std::sqrt(d2) / kHbarc * pf);
      }
      if (INCPOT.iflgnc >= 1)
        harcrr[k] = grown_correlation_radius(harcrr[k], h.isexin(k, i, ip), g.isftaj(1, ip), rh, pr, std::sqrt(d2),
                                             std::max(rhonow, 0.005 * rhocmm), 0.005 * rhocmm);
      // Inside the correlation radius the place is empty, so the collision probability is zero
      // whatever the kind of the hole.
      if (d2 <= harcrr[k] * harcrr[k] && (i >= 1 || t.jftflg != 3)) frejet = 0.0;
    }
    if (frejet > 0.0 && nh >= 2 && !(i == 0 && t.jftflg == 3) && inside_hole_cluster(i, nh, harcrr, px, py, pz))
      frejet = 0.0;
  }
  // Compares with the number already drawn for the particle's own correlation. A veto refuses the
  // candidate only if the partner has no absorption; otherwise felcrr = 0 keeps that channel
  // alone.
  if (frejet <= t.rndpau) {
    if (t.sigmsa < kTiny) return false;
    t.felcrr = 0.0;
  } else {
    t.felcrr = 1.0;
  }
  return true;
}

// The collision bin's densities (also for a decay) and the
// particle against the well.
void well_at_collision() {
  const int b = NUCGE3.isfcol, ip = ipt();
  Nucge3& g3 = NUCGE3;
  Nucge2& g = NUCGE2;
  g3.rhonct[1] = rho_bin(b) > 0.0 ? NUCPOT.rhoeff(std::min(b, mrs()), 1) : 0.0;
  g3.rhoint = rho_bin(b) > 0.0 ? NUCPOT.rhoeff(std::min(b, mrs()), 2) : 0.0;
  g.rhoimt = g3.rhonct[1] + g3.rhoint;
  const int well = std::max(1, g3.ipwell);
  NUCGEO.pfrpro[ip] = fpfrnc(b, well);
  NUCGEO.ekfpro[ip] = fekfnc(b, well);
  g.vprwll = g.wllred * (g3.bndnuc - g3.bndpot) - NUCSFX.vpcrsf;
  // The kinetic energy inside the well. With ekenwi = 0.1, a potential of -0.04 GeV and equal
  // binding values it is 0.14 GeV.
  g.ekewll = g.vprwll + t.ekenwi;
  if (!t.lbchck) {
    const double m = mass();
    // A negative kinetic energy has no real momentum, so zero is used.
    g.pprwll = g.ekewll >= 0.0 ? std::sqrt(g.ekewll * (g.ekewll + 2.0 * m)) : 0.0;
    g.pxproj = g.pprwll * NUCSFX.ucursf, g.pyproj = g.pprwll * NUCSFX.vcursf, g.pzproj = g.pprwll * NUCSFX.wcursf;
  }
}

double partner_mass(int j) { return PART.am[NUCGEO.knucij(j, ipt())]; }

// The channel multipliers on the pair's cross sections.
void pair_multipliers() {
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const double f = t.felcrr * t.felcxi, fs = t.felcrr * t.fstexc, fa = t.felcrr * t.fannhl;
  // The totals are rebuilt before the channels are scaled, because this formula needs the channels
  // unscaled. With sigmap = 5 fm^2, 10 mb of absorption and felcrr = 0, exactly 1 fm^2 remains.
  g.sigmap = kMbToFm2 * g3.sigmpa() + f * (g.sigmap - kMbToFm2 * (g3.sigmpa() + g3.sigmps() + g3.sigmph())) +
             kMbToFm2 * fs * g3.sigmps() + kMbToFm2 * fa * g3.sigmph();
  g.sigman = kMbToFm2 * g3.sigmna() + f * (g.sigman - kMbToFm2 * (g3.sigmna() + g3.sigmns() + g3.sigmnh())) +
             kMbToFm2 * fs * g3.sigmns() + kMbToFm2 * fa * g3.sigmnh();
  g3.sigmpe() *= f, g3.sigmpi() *= f, g3.sigmpc() *= f, g3.sigmps() *= fs, g3.sigmph() *= fa;
  g3.sigmne() *= f, g3.sigmni() *= f, g3.sigmnc() *= f, g3.sigmns() *= fs, g3.sigmnh() *= fa;
}

// The Pauli test; false on a refusal.
bool pauli_test() {
  const int ip = ipt(), b = NUCGE3.isfcol;
  const Nucgeo& g = NUCGEO;
  const double m = mass();
  const bool like = g.knucij(1, ip) == NUCGE3.kprin;
  if (t.lbchck) {
    const double p = averaged_pauli_factor(NUCGE2.ekewll, g.ekfimj(1, ip), b, like);
    // The number was accepted because it lies below sigmar, so the quotient is uniform between 0
    // and 1 again and saves a draw: 0.3 with sigmar = 0.6 becomes 0.5.
    t.rndrej /= t.sigmar;
    return p > t.rndrej;
  }
  if (!t.lfrmck) return true;
  const int kind = std::max(1, t.itfrmi);
  const double ekfprj = -vpt(std::min(b, kTrackBins)) - NUCGE3.bndpot + g.defnuc(std::max(1, NUCGE3.ipwell), ip);
  const double ekftar = g.defnuc(kind, ip) + g.ekfimj(1, ip) + g.ekfexj(1, ip);
  // If the pair together has no more energy than the two Fermi levels, two nucleons cannot both
  // end above them, and the collision is refused before any angle is considered.
  if (g.ekferj(1, ip) + NUCGE2.ekewll <= ekfprj + ekftar) return false;
  const Resnuc& r = RESNUC;
  // The projectile momentum relative to half the total one. With equal and opposite momenta in
  // that frame, the angle to the total momentum decides whether each outgoing particle clears its
  // Fermi sphere.
  const double qx = NUCGE2.pxproj - 0.5 * r.pxres, qy = NUCGE2.pyproj - 0.5 * r.pyres, qz = NUCGE2.pzproj - 0.5 * r.pzres;
  const double pcmssq = qx * qx + qy * qy + qz * qz;
  const double p2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  const double pprosq = ekfprj * (ekfprj + 2.0 * m);
  const double ptarsq = ekftar * (ekftar + 2.0 * NUCDAT.amnucl[kind]);
  const double hlphlp = pcmssq + 0.25 * p2, hlphl2 = std::max(pcmssq * p2, 1e-300);
  t.rndrej /= t.sigmar;
  // Cosine at which an outgoing momentum just touches a Fermi sphere, limited to one. cmn is the
  // lower limit from the projectile's level, ct the upper one from the target's.
  auto q = [&](double a, double c) { return std::sqrt(std::min(1.0, (a - c) * (a - c) / hlphl2)); };
  double ct = hlphlp > ptarsq ? q(hlphlp, ptarsq) : 0.0;
  double cmn = 0.0;
  if (pprosq > hlphlp) {
    cmn = q(pprosq, hlphlp);
  } else {
    cmn = pprosq == hlphlp ? 0.0 : -q(hlphlp, pprosq);
    if (hlphlp < ptarsq) ct = -q(ptarsq, hlphlp);
  }
  // The allowed angles form an empty interval, so every final state is occupied.
  if (cmn > ct) return false;
  double fblckd = 0.0;
  if (like) {
    // For isotropic scattering the blocked share is the part of the cosine range outside cmn to
    // ct. Limits of -0.5 and 0.7 give (-0.5 + 2 - 0.7) / 2 = 0.4.
    fblckd = (cmn + 2.0 - ct) / 2.0;
  } else {
    double lo = cmn, hi = ct;
    if (t.itfrmi == 2) lo = -ct, hi = -cmn;
    const double a = 0.8827835730772969;
    const double ekelab = std::sqrt(std::pow(2.0 * std::sqrt(pcmssq * (pcmssq + a)) / 0.93827231, 2) + a) - 0.93956563;
    fblckd = paufnp(ekelab, lo, hi);
  }
  diag.last_pauli_blocked = fblckd;
  // The rescaled number is uniform, so the collision passes with probability 1 - fblckd.
  return fblckd <= t.rndrej;
}

// --- Channels, further partners and capture -------------------------------

void set_pion_capture_table() {
  const int k = t.itfrmi;
  Cmpisg& c = CMPISG;
  // absorption_or_not scans these entries as rising thresholds and takes the first one above its
  // random number. The 1e30 entries are never reached, because the second row ends at 1.0.
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 4; ++i) c.sgabsr(k, j, i) = 1e30;
  c.sgabsr(k, 1, 1) = c.sgabsr(k, 2, 1) = 0.0;
  double proton_share = 0.0;
  switch (NUCGE3.kprin) {
    case 13: proton_share = k == 2 ? 5.0 / 6.0 : 0.0; break;
    case 14: proton_share = k == 1 ? 1.0 / 6.0 : 1.0; break;
    case 23: proton_share = k == 1 ? 1.0 / 3.0 : 2.0 / 3.0; break;
    default: zqabrt("NWISEL", "NWISEL_UNKNOWN_LPICPT");
  }
  // Chance that the second nucleon is a proton. For code 13 on a neutron it is 5/6: a draw of 0.5
  // picks a proton, 0.9 a neutron.
  c.sgabsr(k, 1, 2) = proton_share;
  c.sgabsr(k, 2, 2) = 1.0;
}

// Further partner j of kind `kind`; false when the collision is refused.
bool further_partner(int j, int kind) {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  const int tries = INCPOT.lrhfla ? 3 : 1;
  double pn = -1e30;
  for (int a = 1; a <= tries; ++a) {
    place_partner(j, kind, 0, 0, 0, 0, 0, 0.0);
    if (INCPOT.lrhfla) {
      // The partner is first placed freely, then again outside the correlation radius of the first
      // partner. Only the option with this exclusion gets up to three tries.
      const double excl = rnccrr(g.knucij(j, ip), 1.0, 1.0, 0.0, false);
      if (j == 3) t.almeff = 0.408047375243358;
      place_partner(j, kind, g.ximpcj(1, ip), g.yimpcj(1, ip), g.zimpcj(1, ip), g.rimpcj(1, ip), g.isftaj(1, ip),
                    std::max(excl, 1e-12));
    }
    local_quantities_of(j, kind);
    pn = pfnclv(kind, false);
    g.pnfrmj(j, ip) = pn;
    if (pn < -300.0) break;
    if (pn >= -100.0) break;
  }
  if (pn < -100.0) {
    // Failures to find a nucleon count five times as much here as in collide, and so bring the
    // ghost path in the continuation nearer.
    t.ntripf += 5;
    return false;
  }
  pfcscr(j);
  g.ekfimj(j, ip) = std::max(g.ekfimj(j, ip), g.ekferj(j, ip) - g.ekfexj(j, ip));
  return true;
}


// Absorption or not, and the partners of an absorption; false when refused.
bool absorption_or_not() {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  Nucflg& f = NUCFLG;
  if (f.lrsdcy) {
    g.ntargt[ip] = 0;
    f.lprabs = false;
    return true;
  }
  const Nucge2& c = NUCGE2;
  Nucge3& c3 = NUCGE3;
  // Absorption is a fraction of the pair's total cross section. For a captured pion the caller has
  // already set the fraction to one.
  if (!(t.lpicpt && pion()))
    t.proabs = t.itfrmi == 1 ? (c.sigmap > 0.0 ? kMbToFm2 * c3.sigmpa() / c.sigmap : 0.0)
                             : (c.sigman > 0.0 ? kMbToFm2 * c3.sigmna() / c.sigman : 0.0);
  if (t.rndint >= t.proabs) {
    g.ntargt[ip] = 1;
    f.lprabs = false;
    return true;
  }
  f.lprabs = true;
  // As with the Pauli number, a draw below proabs is stretched back to the full range and then
  // selects the channel.
  t.rndint /= t.proabs;
  int fi = 0, fj = 0;
  for (int i = 1; i <= 4 && fi == 0; ++i)
    for (int j = 1; j <= 2; ++j)
      if (t.rndint < CMPISG.sgabsr(t.itfrmi, j, i)) {
        fi = i, fj = j;
        break;
      }
  if (fi == 0) zqabrt("NWISEL", "NWISEL_PART_ABS_CHAN");
  int k2 = 0, k3 = 0;
  if (fi <= 2) {
    g.ntargt[ip] = 2, t.iswave = fi, k2 = fj, g.knucij(2, ip) = 7 * fj - 6;
  } else {
    // The first two values of fi mean two nucleons, 3 and 4 mean three. 7 * fi - 20 turns 3 into
    // code 1 and 4 into code 8.
    g.ntargt[ip] = 3, k2 = fi - 2, g.knucij(2, ip) = 7 * fi - 20, k3 = fj, g.knucij(3, ip) = 7 * fj - 6;
  }
  if (!further_partner(2, k2)) return false;
  const int kp = c3.kprin;
  int knfrst = 0;
  if (pion()) {
    // The nucleon that has to stand in slot 1: 99 - 7 * 13 = 8, a neutron, for code 13, and 99 - 7
    // * 14 = 1, a proton, for code 14. If another partner has that kind the slots are swapped, and
    // itfrmi must follow.
    if (kp == 13 || kp == 14) knfrst = 99 - 7 * kp;
    else if (kp == 23) knfrst = g.knucij(1, ip);
    else zqabrt("NWISEL", "NWISEL_KPRIN_ABS_2BODY");
    if (g.knucij(1, ip) != knfrst && g.knucij(2, ip) == knfrst) {
      swap_partner_slots(1, 2);
      t.itfrmi = knfrst / 8 + 1;
    }
  }
  if (g.ntargt[ip] == 3) {
    if (!further_partner(3, k3)) return false;
    if (pion()) {
      if (g.knucij(1, ip) != knfrst && g.knucij(3, ip) != knfrst) zqabrt("NWISEL", "NWISEL_3B_PI+/-_PRO/NEU");
      if (g.knucij(1, ip) != knfrst) swap_partner_slots(1, 3), t.itfrmi = knfrst / 8 + 1;
    }
  } else if (pion() && g.knucij(1, ip) != knfrst) {
    zqabrt("NWISEL", "NWISEL_2B_PI+/-_PRO/NEU");
  }
  Resnuc& r = RESNUC;
  // The total energy and momentum are summed afresh over all partners, since collide had formed
  // them with the first one only.
  r.eres = mass() + c.ekewll;
  r.pxres = c.pxproj, r.pyres = c.pyproj, r.pzres = c.pzproj;
  for (int j = 1; j <= g.ntargt[ip]; ++j) {
    r.eres += partner_mass(j) + g.ekferj(j, ip);
    r.pxres += g.pxferj(j, ip), r.pyres += g.pyferj(j, ip), r.pzres += g.pzferj(j, ip);
  }
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  return true;
}


void save_for_undo() {
  // A fast-cascade continuation takes these values back, so they must be those at the accepted
  // collision.
  Tmpnuc& m = TMPNUC;
  m.rhmnft = t.rhomin, m.rhcmft = t.rhocmp, m.rhexft = t.rhoexi, m.pafrft = t.pathfr;
  m.crrftp = PARNUC.crrpap[t.ikpmx], m.crrftn = PARNUC.crrpan[t.ikpmx];
}

// The partner kind; false when the call ends (trapped).
bool choose_partner_kind(bool& ltrppd) {
  const int b = NUCGE3.isfcol, ip = ipt();
  const double rp = b >= 1 && b <= mrs() ? NUCPOT.rhoeff(b, 1) : 0.0;
  const double rn = b >= 1 && b <= mrs() ? NUCPOT.rhoeff(b, 2) : 0.0;
  const double rho = rp + rn;
  // sigdc0 is a rate per length, so dividing by the density makes it comparable with cross
  // sections. Without matter the decay gets all the weight.
  double sp = t.sigmp0, sn = t.sigmn0, prdecy = rho > 1e-30 ? t.sigdc0 / rho : 1.0;
  if (t.lpicpt) {
    if (pion()) sp = t.sigpa0 * kMbToFm2, sn = t.signa0 * kMbToFm2;
    else if (antikaon()) sp = t.sigps0 * kMbToFm2, sn = t.signs0 * kMbToFm2;
    else if (antinucleon()) sp = t.sigph0 * kMbToFm2, sn = t.signh0 * kMbToFm2;
    else zqabrt("NWISEL", "2: LPICPT NO LPIONS NO LKBARS NO LPNBAR");
    prdecy = 0.0;
  }
  // Each kind is weighted by its share of the density. With densities 0.06 and 0.09 and sections 3
  // and 4 fm^2 the weights are 1.2 and 2.4, so a draw at 2.0 selects a neutron.
  const double prcolp = rho > 1e-30 ? rp * sp / rho : 0.0, prcoln = rho > 1e-30 ? rn * sn / rho : 0.0;
  NUCGE2.sigmaa = prcolp + prcoln + prdecy;
  if (NUCGE2.sigmaa < kTiny) {
    if (!t.lpicpt) zqabrt("NWISEL", "STOP:NWISEL-SIGMAA-LPICPT");
    // Reached by a capture whose channel has no cross section on the nucleons present: it can
    // never take place, and the particle is handed back trapped.
    ltrppd = true;
    return false;
  }
  const double x = zqrndm() * NUCGE2.sigmaa;
  Nucgeo& g = NUCGEO;
  Nucge3& g3 = NUCGE3;
  if (x < prcolp) t.itfrmi = 1, g.knucij(1, ip) = 1, t.sigmsa = g3.sigmpa(), partner_tables(1);
  else if (x < prcolp + prcoln) t.itfrmi = 2, g.knucij(1, ip) = 8, t.sigmsa = g3.sigmna(), partner_tables(2);
  else {
    t.itfrmi = 0, g.knucij(1, ip) = 0, t.sigmsa = 0, NUCFLG.lrsdcy = true;
    t.isfrtt = t.isfrtc = -100000000;
  }
  return true;
}

// The collision test, the acceptance, the partner choice and the channels
// for the candidate in the current (rest of the) segment. Returns Go::done
// when accepted or trapped, Go::refused otherwise.
Go collide(bool& ltrppd, double seglen) {
  Parnuc& s = PARNUC;
  const int k = t.ikpmx;
  if (!t.lpicpt) {
    // The candidate lies at the same fraction of the segment as of its mean free paths: 0.3 of 1.2
    // over 2 fm is 0.5 fm. A capture at rest has no path and skips all this.
    t.dcuuse = t.sbcom > 0.0 ? t.sbmfp / t.sbcom * seglen : 0.0;
    t.pathfr -= t.dcuuse, t.pablob -= t.dcuuse;
    if (time_passes(t.dcuuse)) return Go::done;
    s.taufpa[k] -= t.dcuuse / t.etagvn;
    phases_grow(t.dcuuse);
    NUCGE2.sbused += t.sbmfp;
    // What is left of the segment is kept, because a refusal continues from this point and not
    // from the next segment.
    NUCGE2.sbres = t.sbbin - NUCGE2.sbused;
    t.sdres = t.sdbin * NUCGE2.sbres / std::max(t.sbbin, 1e-30);
    t.cand_path = diag.matter_path - seglen + t.dcuuse;
  }
  NUCFLG.lrsdcy = false;
  if (!choose_partner_kind(ltrppd)) return Go::done;
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  bool capture_pion = t.lpicpt && pion();
  if (!t.lpicpt) {
    // Own formation zone and correlation.
    // The correlation factor is formed only when the number drawn is not
    // already below its floor (fpauco draws no numbers).
    double freje = 1.0;
    const bool correlated = !NUCFLG.lrsdcy && !(t.sacom > t.sbmfp);
    const double phase = t.itfrmi == 1 ? s.crrpap[k] : s.crrpan[k];
    if (!NUCFLG.lrsdcy && t.sacom > t.sbmfp) freje = 0.0;
    // Drawn for decays too, and used again by hole_veto, so the particle's own correlation and the
    // holes are judged with one number.
    t.rndpau = zqrndm();
    if (correlated && !(t.rndpau < fpauco_floor(phase))) freje = fpauco(phase);
    if (t.rndpau >= freje) {
      if (t.sigmsa < kTiny) return Go::refused;
      // A suppressed collision may still end as absorption, which felcrr = 0 selects, but not in
      // the strict part of the formation zone.
      t.felcrr = 0.0;
      if (freje < kTiny && t.sacom - t.sabcm > t.sbmfp) return Go::refused;
    } else {
      t.felcrr = 1.0;
    }
    // Places the particle at the candidate point and has to precede place_partner, which folds the
    // partner around that point.
    rscomp(t.sbbin, t.dcurbn);
    t.lmoved = true;
    if (!NUCFLG.lrsdcy) {
      place_partner(1, t.itfrmi, 0, 0, 0, 0, 0, 0.0);
      if (!hole_veto()) return Go::refused;
    }
  }
  const double m = mass();
  if (!NUCFLG.lrsdcy) local_quantities_of(1, t.itfrmi);
  well_at_collision();
  Resnuc& r = RESNUC;
  if (NUCFLG.lrsdcy) {
    const double p = NUCGE2.pprwll;
    r.pxres = NUCGE2.pxproj, r.pyres = NUCGE2.pyproj, r.pzres = NUCGE2.pzproj;
    r.eres = NUCGE2.ekewll + m, r.ptres2 = p * p, r.umo2 = m * m;
    t.ekesig = NUCGE2.ekewll;
  } else {
    g.pnfrmj(1, ip) = pfnclv(t.itfrmi, true);
    // A value below -100 signals that no nucleon could be drawn. The failure is counted, and
    // enough of them lead to a ghost path.
    if (g.pnfrmj(1, ip) < -100.0) {
      ++t.ntripf;
      return Go::refused;
    }
    pfcscr(1);
    const double mp = partner_mass(1);
    r.pxres = g.pxferj(1, ip) + NUCGE2.pxproj, r.pyres = g.pyferj(1, ip) + NUCGE2.pyproj;
    r.pzres = g.pzferj(1, ip) + NUCGE2.pzproj;
    r.eres = m + NUCGE2.ekewll + mp + g.ekferj(1, ip);
    r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
    r.umo2 = r.eres * r.eres - r.ptres2;
    // Converts the invariant mass of the pair into the kinetic energy on a partner at rest, the
    // form the cross sections are asked for. Two masses of 0.938 GeV and umo2 = 4.0 give 0.256
    // GeV.
    t.ekesig = (r.umo2 - m * m - mp * mp) / (2.0 * mp) - m;
    if (!(t.lpicpt && (pion() || antikaon()))) t.ekesig = std::max(t.ekesig, 0.0);
    else t.ekesig = std::max(t.ekesig, 0.0);
    g.ekfimj(1, ip) = std::max(g.ekfimj(1, ip), g.ekferj(1, ip) - g.ekfexj(1, ip));
  }
  // A captured pion is certain to be absorbed, so there is no cross-section ratio to test, and the
  // rejection number is set so that the tests on it have nothing to rescale.
  if (capture_pion) {
    t.rndint = zqrndm();
    t.proabs = 1.0;
    set_pion_capture_table();
    t.sigmar = 1.0, t.rndrej = 0.0;
  } else {
    t.pprsig = std::sqrt(t.ekesig * (t.ekesig + 2.0 * m));
    // Only an odd nrhfl1 evaluates the cross sections at the bins of this collision; otherwise the
    // bins set earlier remain in use.
    if (t.nrhfl1 % 2 == 1) t.isfcls = NUCGE3.isfcol, t.isftrs = g.isftaj(1, ip);
    cross_sections(t.ekesig, t.pprsig, false, t.isfcls, t.isftrs, t.lbchck);
    pair_multipliers();
    double ratio = 0.0;
    if (NUCFLG.lrsdcy) ratio = t.sigdc0 > 0.0 ? NUCGE3.sigmdc / t.sigdc0 : 1.0;
    else if (t.itfrmi == 1) ratio = t.sigmp0 > 0.0 ? NUCGE2.sigmap / t.sigmp0 : 1.0;
    else ratio = t.sigmn0 > 0.0 ? NUCGE2.sigman / t.sigmn0 : 1.0;
    // The path was sampled with the stepping cross section, and accepting with the ratio to the
    // actual one corrects for it. A ratio above one is cut, since a missing collision cannot be
    // made up here.
    t.sigmar = std::min(1.0, ratio);
    diag.max_sigmar = std::max(diag.max_sigmar, t.sigmar);
    t.rndrej = zqrndm();
    if (t.rndrej >= t.sigmar) return Go::refused;
    if (!t.lbchck && !t.lpicpt && !NUCFLG.lrsdcy) {
      const double umo = std::sqrt(std::max(r.umo2, 0.0)), mp = partner_mass(1);
      const double e = umo > 0.0 ? (r.umo2 + m * m - mp * mp) / (2.0 * umo) : 0.0;
      NUCGE2.ecmsbg = e > m ? e : -1e30;
      NUCGE2.pcmsbg = e > m ? std::sqrt(e * e - m * m) : -1e30;
    }
    t.rndint = t.rndrej / t.sigmar;
  }
  // The absorption choice has to come before the Pauli test: it may exchange the first partner and
  // rebuild the total momentum in RESNUC, and both enter that test.
  if (!absorption_or_not()) return Go::refused;
  if (!NUCFLG.lrsdcy && !pauli_test()) return Go::refused;
  if (!NUCFLG.lrsdcy) collision_channel_flags(NUCGEO.ntargt[ipt()], t.itfrmi, t.iswave);
  save_for_undo();
  if (t.lpicpt) ++diag.captures;
  if (diag.first_path < 0.0 && !t.lpicpt) diag.first_path = t.cand_path;
  return Go::done;
}

// The capture point and the cross sections at rest.
Go capture_setup(bool& ltrppd) {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  LBRCTR.egiven = energy_at(std::min(std::max(NUCSFT.isfint, 0), kTrackBins));
  t.ekesig = t.pprsig = 0;
  g.ekfimj(1, ip) = g.ekfcen(std::max(1, g.itncmx[ip]), ip);
  g.isftaj(1, ip) = 1;
  NUCGE3.isfcol = 1;
  t.isfcls = t.isftrs = 1;
  cross_sections(0.0, 0.0, false, 1, 1, true);
  // With no outer limit, the leaving tests of a continuation cannot fire, and a refused capture is
  // drawn again instead of escaping.
  t.isfout = 10000;
  t.radout = NUCPOT.radeff = 1e30;
  Nucge2& c = NUCGE2;
  c.bimpct = 0;
  const int n = mrs();
  int i = 0;
  for (int tries = 0; tries < kCaptureRedraws && i == 0; ++tries) {
    // rhittb is a running sum over the bins, so a uniform share of its last value picks a bin in
    // proportion to its content.
    const double target = zqrndm() * rhittb(n);
    for (int b = 1; b <= n; ++b)
      if (target < rhittb(b)) {
        i = b;
        break;
      }
    if (i == 0) zqabrt("NWISEL", "NWISEL_RHISFT");
    const double lo = i > 1 ? rhittb(i - 1) : 0.0;
    // Places the point inside the bin by the same draw. For sums of 0.2 and 0.6 at the edges and a
    // target of 0.3, it is a quarter of the way across.
    const double u = (target - lo) / (rhittb(i) - lo);
    c.rimptr = radtba(i) + (radtbb(i) - radtba(i)) * u;
    // The absorbing nucleon has to exist where the pion is put: a neutron for code 13, a proton
    // for code 14. Bins without it are drawn again.
    if ((NUCGE3.kprin == 13 && NUCPOT.rhoeff(i, 2) < 1e-30) || (NUCGE3.kprin == 14 && NUCPOT.rhoeff(i, 1) < 1e-30))
      i = 0;
  }
  if (i == 0) return trap_at_bound(ltrppd);
  if (NUCPOT.rhoeff(i, 1) < 1e-30) ++diag.proton_free_capture_bins;
  raco(c.cximpc, c.cyimpc, c.czimpc);
  Parnuc& s = PARNUC;
  const int isf_kept = s.isfnuc[t.ikpmx];
  s.isfnuc[t.ikpmx] = NUCSFT.isfint = NUCGE3.isfcol = i;
  s.agenuc[t.ikpmx] += t.trelax;
  c.ximptr = c.rimptr * c.cximpc, c.yimptr = c.rimptr * c.cyimpc, c.zimptr = c.rimptr * c.czimpc;
  g.isftaj(1, ip) = i;
  g.rimpcj(1, ip) = c.rimptr, g.ximpcj(1, ip) = c.ximptr, g.yimpcj(1, ip) = c.yimptr, g.zimpcj(1, ip) = c.zimptr;
  t.sbbin = t.sdbin = c.sbused = t.sbmfp = 0;
  NUCSFX.vpcrsf = vpt(i);
  NUCSFX.ucursf = c.cximpc, NUCSFX.vcursf = c.cyimpc, NUCSFX.wcursf = c.czimpc;
  t.felcxi = 0;
  Nucge3& c3 = NUCGE3;
  t.sigps0 = c3.sigmps(), t.sigpa0 = c3.sigmpa(), t.signa0 = c3.sigmna(), t.sigms0 = c3.sigmna() + c3.sigmpa();
  t.signs0 = c3.sigmns(), t.sigph0 = c3.sigmph(), t.signh0 = c3.sigmnh();
  c.sigmaa = rho_central_avg(c.sigmap, c.sigman);
  if (pion()) {
    t.fstexc = t.fannhl = 0, c3.sigmdc = 0, g.ntargt[ip] = 2;
  } else if (antikaon()) {
    t.fstexc = t.felcrr = 1, t.fannhl = 0;
    c3.sigmpe() = c3.sigmpc() = c3.sigmpi() = c3.sigmph() = 0;
    c3.sigmne() = c3.sigmnc() = c3.sigmni() = c3.sigmnh() = 0;
    // The absorption part is added to the total before it is cleared as a channel of its own on
    // the next line; the order matters. With ntargt = 1 the capture then proceeds as strangeness
    // exchange.
    c.sigmap = kMbToFm2 * (c3.sigmpa() + c3.sigmps()), c.sigman = kMbToFm2 * (c3.sigmna() + c3.sigmns());
    c3.sigmpa() = c3.sigmna() = c3.sigmdc = 0, g.ntargt[ip] = 1;
  } else if (antinucleon()) {
    t.fannhl = t.felcrr = 1, t.fstexc = 0;
    c3.sigmpe() = c3.sigmpc() = c3.sigmpi() = c3.sigmps() = c3.sigmpa() = 0;
    c3.sigmne() = c3.sigmnc() = c3.sigmni() = c3.sigmns() = c3.sigmna() = 0;
    c.sigmap = kMbToFm2 * c3.sigmph(), c.sigman = kMbToFm2 * c3.sigmnh();
    c3.sigmdc = 0, g.ntargt[ip] = 1;
  } else {
    // Not captured at rest: trapped where it stands. Its slot keeps the bin
    // of its position, which the capture point drawn above never became;
    // a particle tracked again from the slot would otherwise start with
    // the radius of one bin and the potential of another.
    s.isfnuc[t.ikpmx] = NUCSFT.isfint = isf_kept;
    ltrppd = true;
    return Go::done;
  }
  // Copied after the channels have been pruned. collide divides the pair's cross section by these,
  // and unpruned values would refuse captures for no reason.
  t.sigmp0 = c.sigmap, t.sigmn0 = c.sigman, t.sigdc0 = c3.sigmdc;
  return Go::collide;
}

// --- Continuation after a refusal ------------------------------------------------

Go continuation(bool& ltrppd) {
  NUCGE3.isfcol = t.isfsav;
  if (t.lpicpt && NUCFLG.lftcac) {
    NUCGEO.ntargt[ipt()] = -1000;
    return Go::done;
  }
  t.lg2100 = false;
  t.lnwnxt = true;
  PAREVT.lmlccr = false;
  if (NUCFLG.lftcac) {
    // The accepted collision was saved by save_for_undo. In a fast cascade the walk resumes with
    // those densities and that path, without a straight stretch.
    t.rhomin = TMPNUC.rhmnft, t.rhocmp = TMPNUC.rhcmft, t.rhoexi = TMPNUC.rhexft, t.pathfr = TMPNUC.pafrft;
    t.pablob = 0, t.ilincl = 0, t.lstrtr = false;
  }
  if (t.lescfr) zqabrt("NWISEL", "NWINXT_LESCFR");
  ++t.ntrial;
  ++diag.refusals;
  diag.max_call_refusals = std::max(diag.max_call_refusals, ++diag.call_refusals);
  if (t.lpicpt) return capture_setup(ltrppd);
  if (t.radout > NUCGE2.bimptr) {
    auto ghost = [&]() {
      t.lghost = true, t.lescfr = false, t.pathfr = t.pablob = 0;
      PARNUC.taufpa[t.ikpmx] = PARNUC.freepa[t.ikpmx] = 0;
      ++t.ighost;
      ++diag.ghosts_from_refusals;
    };
    // A bound nucleon whose collisions are refused over and over (Pauli
    // blocked, or below the threshold of its channels) goes on a ghost path,
    // and a ghost path traps a slow nucleon: without the test it would
    // circle under the Coulomb barrier until its age limit.
    const bool ghosted = t.ntrial >= 401 || t.ntripf >= 501;
    // The counter goes back to 250 and not to zero, so the next ghost path comes after 151 more
    // refusals, not 401.
    if (t.ntrial >= 401) ghost(), t.ntrial = 250;
    if (t.ntripf >= 501) ghost(), t.ntripf = 250;
    if (ghosted && ghost_traps_nucleon()) {
      ltrppd = true;
      return Go::done;
    }
  }
  // The exponential law has no memory, so the distance to the next candidate is drawn anew from
  // the refused point.
  t.anmfp = t.rhobim > kTiny ? -std::log(1.0 - zqrndm()) : 1e30;
  t.sdcom = t.sdres;
  t.sbcom = NUCGE2.sbres;
  const double sb = std::max(t.sbbin, 1e-30);
  // Length left in the segment, in proportion to its unused mean free paths: 0.9 of 1.2 over 2 fm
  // leaves 1.5 fm.
  const double dcuhlp = t.dcurbn * NUCGE2.sbres / sb;
  speed_from_track();
  if (NUCGE2.sbres > kTiny) {
    formation_zone(dcuhlp, t.anmfp);
  } else {
    t.sacom = t.sabcm = 0;
  }
  // One segment can hold several candidates. The next one is tried at once, with the rest of the
  // segment as its length.
  if (t.sbcom > t.anmfp) {
    t.sbmfp = t.anmfp;
    return collide(ltrppd, dcuhlp);
  }
  if (time_passes(dcuhlp)) return Go::done;
  if (t.isfout < NUCSFT.isfint) {
    t.sbmfp = t.anmfp;
    return Go::leave;
  }
  // No further candidate here: the rest of the segment is used up and the surplus goes into the
  // next one, which lg4700 protects from a new draw in stepping_start.
  t.sbmfp = t.anmfp - t.sbcom;
  t.pathfr -= t.dcurac, t.pablob -= dcuhlp;
  PARNUC.taufpa[t.ikpmx] -= t.dcurac / t.etagvn;
  phases_grow(dcuhlp);
  t.lg4700 = true;
  return Go::stepping;
}

// The state machine of one call.
void run(Go g, bool& ltrppd) {
  // Each handler returns the next state, so the restarts never nest deeply on the stack. The bound
  // catches cycles between states that the limits inside the handlers do not end.
  for (long n = 0; g != Go::done; ++n) {
    if (n > kStepBound) {
      trap_at_bound(ltrppd);
      return;
    }
    switch (g) {
      case Go::path: g = path_start(ltrppd); break;
      case Go::radii: g = path_radii(ltrppd); break;
      case Go::stepping: g = stepping_start(ltrppd); break;
      case Go::loop: g = loop_pass(ltrppd); break;
      case Go::ghost_end: g = ghost_end(ltrppd); break;
      case Go::collide: g = collide(ltrppd, t.dcurbn); break;
      case Go::refused: g = continuation(ltrppd); break;
      case Go::leave: g = leave_from_loop(); break;
      case Go::leave_far: g = leave_far(); break;
      case Go::done: break;
    }
  }
}

}  // namespace

// --- Shared with the projectile entry ----------------------------------------

void swap_partner_slots(int a, int b) {
  // Every per-partner quantity has to be exchanged together. One left behind would pair the
  // momentum or energy of one nucleon with the position of another.
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  std::swap(g.knucij(a, ip), g.knucij(b, ip));
  std::swap(g.isftaj(a, ip), g.isftaj(b, ip));
  std::swap(g.ximpcj(a, ip), g.ximpcj(b, ip));
  std::swap(g.yimpcj(a, ip), g.yimpcj(b, ip));
  std::swap(g.zimpcj(a, ip), g.zimpcj(b, ip));
  std::swap(g.rimpcj(a, ip), g.rimpcj(b, ip));
  std::swap(g.rhoncj(a, 1, ip), g.rhoncj(b, 1, ip));
  std::swap(g.rhoncj(a, 2, ip), g.rhoncj(b, 2, ip));
  std::swap(g.rhoimj(a, ip), g.rhoimj(b, ip));
  std::swap(g.pfrimj(a, ip), g.pfrimj(b, ip));
  std::swap(g.ekfimj(a, ip), g.ekfimj(b, ip));
  std::swap(g.pnfrmj(a, ip), g.pnfrmj(b, ip));
  std::swap(g.pxferj(a, ip), g.pxferj(b, ip));
  std::swap(g.pyferj(a, ip), g.pyferj(b, ip));
  std::swap(g.pzferj(a, ip), g.pzferj(b, ip));
  std::swap(g.ekferj(a, ip), g.ekferj(b, ip));
  std::swap(g.ekfexj(a, ip), g.ekfexj(b, ip));
  std::swap(NUCPOT.efabun(a, ip), NUCPOT.efabun(b, ip));
}


void partner_local_quantities(int j, int kind) { local_quantities_of(j, kind); }

double radial_mean_fermi_momentum(double r1, double r2, int kind, int bin) {
  const double lo = std::min(r1, r2), hi = std::max(r1, r2);
  // Two points at the same radius leave no interval to average over, so the value of the given bin
  // is returned.
  if (hi - lo <= 1e-12) return fpfrnc(bin, kind);
  // The bin edges rise outwards: the bins ending at or inside lo add
  // nothing, nor does any bin from the first that starts at or beyond hi.
  const double* edge = radii();
  const int n = mrs();
  int b = 1;
  while (b <= n && edge[b] <= lo) ++b;
  double sum = 0.0;
  for (; b <= n && edge[b - 1] < hi; ++b) {
    // Each bin counts with the part of it between the two radii. If 0.3 fm lie in a bin with 0.26
    // GeV/c and 0.1 fm in one with 0.22, the mean is 0.25 GeV/c.
    const double a = std::max(edge[b - 1], lo), c = std::min(edge[b], hi);
    if (c > a) sum += fpfrnc(b, kind) * (c - a);
  }
  return sum / (hi - lo);
}

double grown_correlation_radius(double harcrr, int from, int to, double r1, double r2, double dist, double rho_from,
                                double rhomin) {
  const double ra = std::min(r1, r2), rb = std::max(r1, r2), span = rb - ra;
  // Path length per fm of radius. The straight distance is spread over the bins as if the radius
  // changed evenly, and points at equal radius get no path at all.
  const double c = span > 1e-12 ? dist / span : 0.0;
  from = std::clamp(from, 1, mrs()), to = std::clamp(to, 1, mrs());
  const int step = to < from ? -1 : 1;
  double left = harcrr, walked = 0.0, q = 1.0, rho_old = rho_from;
  for (int b = from;; b += step) {
    const double dl = std::max(0.0, std::min(rb, radtbb(b)) - std::max(ra, radtba(b))) * c;
    // The remaining radius is stretched by q on entering each bin. Starting with 0.8 fm, 0.3 fm in
    // the first bin leave 0.5; if the density then falls to an eighth, q is 2 and the total can
    // reach 1.3 fm.
    if (dl >= q * left) return walked + q * left;
    left = q * left - dl;
    walked += dl;
    if (b == to) return walked + left;
    const double rho_new = std::max(rho_bin(b + step), rhomin);
    q = std::cbrt(rho_old / rho_new);
    rho_old = rho_new;
  }
}

bool inside_hole_cluster(int list, int nh, const double* harcrr, double x, double y, double z) {
  const Nucgii& h = NUCGII;
  const int ip = ipt();
  double bx = 0, by = 0, bz = 0;
  for (int k = 1; k <= nh; ++k) bx += h.xexpin(k, list, ip), by += h.yexpin(k, list, ip), bz += h.zexpin(k, list, ip);
  bx /= nh, by /= nh, bz /= nh;
  double cubes = 0.0;
  for (int k = 1; k <= nh; ++k) {
    const double dx = h.xexpin(k, list, ip) - bx, dy = h.yexpin(k, list, ip) - by, dz = h.zexpin(k, list, ip) - bz;
    // The holes count as one cluster only if each lies within its own radius of their common
    // centre. Scattered holes are left to the single tests.
    if (dx * dx + dy * dy + dz * dz > harcrr[k] * harcrr[k]) return false;
    cubes += harcrr[k] * harcrr[k] * harcrr[k];
  }
  const double d = std::sqrt((x - bx) * (x - bx) + (y - by) * (y - by) + (z - bz) * (z - bz));
  // The cluster excludes a sphere with the summed volume of its holes. Two radii of 0.8 fm add up
  // to 1.024 fm^3, which excludes points within 1.008 fm of the centre.
  return d * d * d <= cubes;
}

double averaged_pauli_factor(double ekewll, double ekfimj, int bin, bool like) {
  const double ekfptr = std::max(-bin_potential("NWISEL", std::min(bin, kTrackBins)) - NUCGE3.bndpot, kTiny);
  // z is the mean of the two Fermi energies over the projectile's energy. Two levels of 0.04 GeV
  // at 0.2 GeV give z = 0.2 and an allowed share of 0.72. The second formula takes over above 0.5.
  const double z = (ekfptr + ekfimj) / 2.0 / std::max(ekewll, 1e-30);
  double p = z <= 0.5 ? 1.0 - 1.4 * z : 1.0 - 1.4 * z + 0.4 * z * std::pow(std::max(2.0 - 1.0 / z, 0.0), 2.5);
  if (!like) p = 1.0 - paufnp(ekewll, -p, p);
  return p;
}

void collision_channel_flags(int n, int itfrmi, int iswave) {
  Nucflg& f = NUCFLG;
  if (n == 2) {
    f.labrst = iswave == 2, f.labsrp = !f.labrst;
    return;
  }
  if (n == 3) {
    f.labsth = true;
    return;
  }
  if (n != 1) return;
  const double x = zqrndm();
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const bool pr = itfrmi == 1;
  // Total of the non-absorptive channels in mb, the ten turning fm^2 into mb. Absorption is
  // excluded because it was decided before.
  const double s = pr ? 10.0 * g.sigmap - g3.sigmpa() : 10.0 * g.sigman - g3.sigmna();
  const double el = pr ? g3.sigmpe() : g3.sigmne(), cx = pr ? g3.sigmpc() : g3.sigmnc();
  const double sx = pr ? g3.sigmps() : g3.sigmns(), an = pr ? g3.sigmph() : g3.sigmnh();
  const double inv = s > 0.0 ? 1.0 / s : 0.0;
  // Running sums of the channel shares. With 20 mb elastic and 6 mb charge exchange of 40 mb the
  // limits are 0.5 and 0.65, so a draw of 0.6 is charge exchange. What no limit catches is
  // inelastic, which includes a total of zero.
  const double probel = el * inv, probcx = probel + cx * inv, probsx = probcx + sx * inv, proban = probsx + an * inv;
  (pr ? g.sigmap : g.sigman) = kMbToFm2 * s;
  if (x < probel) (PNTFLG.llepph && !PNTFLG.lneulp ? f.llpsct : f.lelstc) = true;
  else if (x < probcx) f.lchexc = true;
  else if (x < probsx) f.lstexc = true;
  else if (x < proban) f.lannhl = true;
  else f.linels = true;
}

void nwisel(int ikn, bool& lbchck, bool& ltrppd, double ethres) {
  ++diag.calls;
  diag.matter_path = 0, diag.first_path = -1, diag.call_refusals = 0;
  // The order of the set-up matters: the decoded slot comes first, then the multipliers, the sizes
  // and speeds, the potential tables, and last the energy check, which reads all of them.
  clear_call_state(ikn, ltrppd, ethres);
  clscn_track_start(t.ikpmx);
  t.lbchck = lbchck;
  below_shell_multipliers();
  velocities_and_smearing();
  reference_cross_sections();
  if (neutral_lepton_leaves()) return;
  hole_densities_and_relaxation();
  if (lbchck) check_mode_sections();
  t.lg2100 = false;
  // Particles without hadronic size are neither checked nor relocated, and go directly to their
  // path.
  if (hadron()) {
    energy_check();
    settle_bin();
    // A true result means the relocation has already settled the outcome, either trapped or placed
    // outside, so no path is started.
    if (t.llmdbr && relocate(ltrppd)) return;
  }
  run(Go::path, ltrppd);
}

// Valid only after an nwisel call that ended in a collision, whose state it continues. lbchck may
// change between the calls, while ltrppd is purely an output here.
void nwinxt(bool& lbchck, bool& ltrppd) {
  t.lbchck = lbchck;
  ltrppd = false;
  run(Go::refused, ltrppd);
}

NwiselDiagnostics& nwisel_diagnostics() { return diag; }
void nwisel_fixed_sigma(double sigma_fm2) { g_fixed_sigma = sigma_fm2; }

}  // namespace zqora
