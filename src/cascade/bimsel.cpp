// Entry of the cascade projectile into the target nucleus and its first
// collision. bimsel makes the nuclei current, sets up the potential of the
// projectile's family, chooses impact parameters (partial waves weighted
// by 2b, smeared by the projectile's size) and follows each one in on its
// Coulomb and refracted path; the path is walked bin by bin until the
// sampled number of mean free paths is used up. There the partner is
// chosen and placed, and the collision is tested (formation path,
// correlation, the holes of the fast cascade, the local against the path
// cross section, in locate-only mode an averaged Pauli factor); an
// accepted one gets its channel, or two or three absorbing nucleons. A
// free nucleon is hit at once; particles that start inside are handed to
// rstsel. bimnxt continues the same path after the collision routine
// refused the collision found. The opacity weights make up for trials
// that missed and for the shortened paths of a transparent nucleus.
//
// Lengths in fm, energies in GeV, momenta in GeV/c, ages in fm/c; channel
// cross sections of NUCGE3 in mb, those of NUCGE2 in fm^2.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade.h"
#include "cascade/glauber.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "cascade/nwisel_shared.h"
#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "cascade/sfblock.h"
#include "cascade/struck.h"
#include "cascade/track_plane.h"
#include "cascade/unfold.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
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
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/pnldcm.h"
#include "records/potart.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;  // GeV fm
constexpr double kTiny = 5e-16;
// One millibarn is 0.1 fm^2, so a 40 mb channel section enters sigmap or sigman as 4 fm^2.
// Differences between the two records must pass through this factor.
constexpr double kMbToFm2 = 0.1;
constexpr double kRest = 2e-6;          // GeV: below this a projectile is at rest
constexpr int kStuckTrials = 20000;     // trials after which a projectile is given up
// When run() has used up this many state changes it ends through stuck(), so a particle that keeps
// cycling between set-up and trials cannot hang the program.
constexpr long kTransitions = 5000000;  // state changes of one call

// Where the entry goes next.
enum class Go { setup, trial, bin_step, collide, reject, pauli_reject, rest, done };

// The module state, kept from bimsel through the following bimnxt calls.
struct Entry {
  // ntrial counts impact parameters and nnpaul shadows it. A Pauli refusal outside the fast
  // cascade pushes nnpaul one ahead, and the next trial sees the mismatch, adds one to inpaul and
  // levels the two again. Several refusals on one path therefore count once. inpaul starts at 1
  // for the collision finally accepted.
  int kproj = 0, kpsav = 0, jptype = 0, ntrial = 0, inpaul = 1, nnpaul = 0, ilincl = -1, isfsav = 1;
  // wtrial sums the weights of the trials and becomes the denominator of both opacities. wpacty is
  // at least 1 and shortens the sampled free path in a very transparent nucleus.
  double wtrial = 0, wpacty = 1;
  bool lwpcty = false, lqeint = false, lbrblw = false, lbchck = false;
  double vbarmx = 0, bfcmax = 0, rpronu = 0, almpro = 0, pdebro = 0, almbar = 0;
  int jftflg = 0, kftflg = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, nrhfl1 = 0, junrhf = 0;
  bool lrheff = true;
  double gllnc0 = 0, gllncr = 0, bslohp = 0, curvhp = 0, rhofhp = 0, bslohn = 0, curvhn = 0, rhofhn = 0;
  Array<double, 1, 2> sgunfl{}, sgsvpi{};
  double sigmp0 = 0, sigmn0 = 0, sigdc0 = 0, sigms0 = 0, rhobim = -1e30;
  // sbmfp is what is left of the sampled number of mean free paths, and sbcom the depth of the
  // current chord in the same unit. The walk collides as soon as sbmfp is below sbcom. pathfr is
  // the formation length still to run, in fm.
  double sbmfp = 0, dcurbn = 0, sbbin = 0, sdbin = 0, sbcom = 0, pathfr = 0, rhrusf = 1;
  double betgvn = 1, etagvn = 1, sacom = 0, sabcm = 0, dcurac = 0, dcurab = 0, dcuhlp = 0;
  int setup_raises = 0;   // barrier raises of the set-up in this call
  bool headon_raised = false;
  // The candidate collision.
  int itfrmi = 1, isfrtt = 0, isfrtc = 0, isfcl0 = 1, iswave = 0, itfrm2 = 1, itfrm3 = 1;
  // rndpau, rndrej and rndint are kept because later tests use them again: the hole test compares
  // with rndpau, and rndint is rescaled from rndrej to choose the absorption channel. Drawing new
  // numbers in between would break these links and shift the random sequence.
  double sigmsa = 0, rndpau = 0, felcrr = 1, sigmar = 1, rndrej = 0, rndint = 0, proabs = 0;
  double umo2 = 0, ekesig = 0, pprsig = 0;
  double ximhlp = 0, yimhlp = 0, zimhlp = 0, rimhlp = 0;
  int isfhlp = 1;
};

// One shared state serves both entry points, so calls cannot be nested, and bimnxt is meaningful
// just after a bimsel that left its path here.
Entry e;
BimselDiagnostics diag;
double g_fixed_sigma = -1.0;  // test: fixed elastic cross section (mb), < 0 off

// --- Tables of the current nucleus -----------------------------------------

int ipt() { return CURRPT.iptcur; }
int mrs() { return NCSFTA.mrsfbn[ipt()]; }
int mvs() { return NCSFTA.mvsfbn[ipt()]; }
int mcs() { return NCSFTA.mcsfbn[ipt()]; }
// The accessors return pointers into the shared work area for the current table set and copy
// nothing. They are asked again at each use, so a change of iptcur takes effect at once; a pointer
// held across such a change would still show the old nucleus.
const double* table(int start) { return &BLNKCM.gmstor(start); }
const double* radii() { return table(NCSFTA.isfrat[ipt()]); }
const double* eff_p() { return table(NCSFTA.isfrpp[ipt()] + 1); }
const double* eff_n() { return table(NCSFTA.isfrnp[ipt()] + 1); }
// Bins outside 1 to mrs() give zero density instead of a read outside the table, so callers may
// pass a bin of the outer potential region directly.
double rho_eff(int b, int kind) { return b >= 1 && b <= mrs() ? NUCPOT.rhoeff(b, kind) : 0.0; }
bool folded() { return INCPOT.lrhfl2[ipt()] || INCPOT.lrhfl1[ipt()] || e.jrhfl1 >= 5; }
bool fast() { return NUCFLG.lftcac; }
bool at_rest_or_neutrino() { return NUCGE2.ekecon < kRest || e.lbrblw || PNTFLG.lntrno; }

void cross_sections(int kp, double eke, double pp, bool lfermi, const double* rp, const double* rn, int b1, int b2,
                    bool lrheff, bool lbchck) {
  // With a fixed section the other channels are cleared and both nucleon kinds get the same
  // elastic value, so tests do not depend on energy or density. A value of 0 also counts as
  // switched on; a negative one is needed to reach sigfer.
  if (g_fixed_sigma >= 0.0) {
    Nucge3& g3 = NUCGE3;
    g3.sigmpr = {}, g3.sigmnu = {}, g3.sigmdc = 0.0;
    g3.sigmpe() = g3.sigmne() = g_fixed_sigma;
    NUCGE2.sigmap = NUCGE2.sigman = kMbToFm2 * g_fixed_sigma;
    NUCGE2.fexnuc = {1.0, 1.0};
    return;
  }
  sigfer(kp, eke, pp, lfermi, rp, rn, b1, b2, lrheff, lbchck);
}
[[gnu::always_inline]] inline void sections_here(double eke, double pp, bool lfermi, int b1, int b2, bool lbchck) {
  cross_sections(PART.kptoip[e.kproj], eke, pp, lfermi, eff_p(), eff_n(), b1, b2, e.lrheff, lbchck);
}
void sections_free(double eke, double pp, bool lrheff) {
  // Zero densities at bin 1 stand in for the nuclear tables, which gives sections without a medium
  // around the nucleon.
  static const double zero[2] = {0.0, 0.0};
  cross_sections(PART.kptoip[e.kproj], eke, pp, false, zero, zero, 1, 1, lrheff, false);
}

// sigmap/sigman less their elastic parts, unless elastic collisions may
// happen at the first collision.
void remove_elastic() {
  // The channel entries are in mb and the sums in fm^2, hence the conversion. Zeroing the elastic
  // entries afterwards makes a second call harmless, since it then subtracts nothing, and keeps
  // the channel list in step with the sums.
  if (e.lqeint) return;
  Nucge3& g3 = NUCGE3;
  NUCGE2.sigmap -= kMbToFm2 * g3.sigmpe();
  NUCGE2.sigman -= kMbToFm2 * g3.sigmne();
  g3.sigmpe() = g3.sigmne() = 0.0;
}

double central_average(double sp, double sn) {
  // The weights are the proton and neutron densities of the innermost bin. With equal densities,
  // sections of 4 and 2 fm^2 average to 3 fm^2; an empty centre gives 0 instead of a division by
  // zero.
  const double rp = NUCPOT.rhoeff(1, 1), rn = NUCPOT.rhoeff(1, 2);
  return rp + rn > 0.0 ? (sp * rp + sn * rn) / (rp + rn) : 0.0;
}

// --- Start of a call and the current nuclei -------------------------

bool lepton_or_photon(int k) {
  const int ip = PART.kptoip[k];
  return (k >= 3 && k <= 7) || k == 10 || k == 11 || k == 27 || k == 28 || (ip >= 41 && ip <= 44);
}

void decode_options() {
  // The options are packed as decimal digits. An iftflg of 1203 gives jftflg 3 and kftflg 12. An
  // irhfl1 of 12345 gives jrhfl1 5, krhfl1 4, mrhfl1 3 and nrhfl1 12, and since 12 is not below
  // 10, lrheff becomes false.
  const int f = NUCFLG.iftflg;
  e.jftflg = std::abs(f % 100);
  e.kftflg = std::abs(f % 10000) / 100;
  const int w = INCPOT.irhfl1;
  e.junrhf = INCPOT.iunrhf % 10;
  e.jrhfl1 = w % 10;
  e.krhfl1 = w / 10 % 10;
  e.mrhfl1 = w / 100 % 10;
  e.nrhfl1 = std::abs(w % 100000) / 1000;
  e.lrheff = e.nrhfl1 < 10;
}

void start_of_call(int jproj, double tx, double ty, double tz, bool& lblwbr) {
  // Everything a former call may have left is reset here before any table is touched. The -1e30
  // values are markers no real quantity reaches: rhobim, for instance, then differs from the first
  // density met, which forces entry_sections to compute its sections.
  e.kproj = e.kpsav = jproj;
  e.rhrusf = 1.0;
  Pntflg& pf = PNTFLG;
  pf.llepph = lepton_or_photon(jproj);
  pf.lneulp = pf.llepph && PART.iich[jproj] == 0;
  e.lqeint = NUCFLG.lqecmp || pf.llepph;
  NUCFLG.lqecur = false;
  Chnglb& c = CHNGLB;
  c.lglcur = c.lglaub && !pf.llepph;
  c.lglnow = c.lglcur;
  c.nseapr = c.nse0pr = c.nse0tr = c.nseatr = c.nhtprj = c.nhttrg = 0;
  c.lcronn = false;
  PAREVT.lmlccr = false;
  Nucge2& g = NUCGE2;
  g.cximpc = tx, g.cyimpc = ty, g.czimpc = tz;
  e.wtrial = 0, e.wpacty = 1, e.lwpcty = false, e.ilincl = -1, e.ntrial = 0;
  TMPNUC.nsavin = 0;
  e.nnpaul = 0, e.inpaul = 1;
  decode_options();
  if (jproj != 0 && c.lglcur && !NUCFLG.lftcur) zqabrt("BIMSEL", "!LFTCUR&&LGLCUR");
  Tmpnuc& m = TMPNUC;
  m.agtrgt = m.crrftp = m.crrftn = m.pafrft = 0.0;
  NUCFLG.lftcac = NUCFLG.lprabs = false;
  lblwbr = false;
  POTART.lbimmn = false;
  e.lbrblw = false;
  e.rhobim = -1e30;
  e.pathfr = 0;
  NUCSFT.ibsfmn = NUCSFT.ibsfmx = -1000;
  LBRCTR.biat00 = g.ecmsbg = g.pcmsbg = g.sbres = -1e30;
  e.setup_raises = 0;
  e.headon_raised = false;
}

// Slot s of the work area holds the stored tables of (a, z).
bool holds(int s, int a, int z) {
  // The range test comes first because slot numbers taken from icriso may not name a slot yet, and
  // a start offset of 0 marks an empty one. Only then may the header be read and compared.
  if (s < 1 || s > MXSFTB) return false;
  const int k0 = NCSFTA.kasftb[s];
  return k0 > 0 && BLNKCM.nstor(k0 + kHdA) == a && BLNKCM.nstor(k0 + kHdZ) == z;
}

// The tables of (a, z) made current in the current table set. A caller
// that chose the nucleus without naming its slot gets the slot that holds
// it; a nucleus stored nowhere is stored now.
void load_current(int a, int z) {
  // The slot already noted for this set is tried first, then all others; the loop condition ends
  // the search at the first match.
  const int set = ipt();
  int slot = NCSFTA.icriso[set];
  for (int s = 1; s <= MXSFTB && !holds(slot, a, z); ++s)
    if (holds(s, a, z)) slot = s;
  if (!holds(slot, a, z)) {
    // The set-up works on table sets and projectile records of its own.
    const Currpt keep = CURRPT;
    // isotope_tables overwrites these common records, so they are copied before and put back
    // after. NCSFTA is left out on purpose of the restore: the slot just stored must stay known.
    // Adding a record that the build changes and the caller still needs means extending both
    // lines.
    const Nucge2 keep2 = NUCGE2;
    const Nucge3 keep3 = NUCGE3;
    const Nucflg keepf = NUCFLG;
    const Nucgeo keepg = NUCGEO;  // the separation energies the driver set
    slot = isotope_tables(a, z);
    CURRPT = keep, NUCGE2 = keep2, NUCGE3 = keep3, NUCFLG = keepf, NUCGEO = keepg;
  }
  // The slot is noted after the restore, under the set number read at the start, and before the
  // two calls that make the nucleus current.
  NCSFTA.icriso[set] = slot;
  rtwstp(a, z);
  nclvst(a, z);
}

void make_current(int set, int a, int z) {
  Currpt& c = CURRPT;
  c.iptcur = set, c.ibcur = a, c.ichcur = z;
  c.abcur = a, c.zzcur = z;
}

// A target of one nucleon: no tables, every table start at the empty block.
void free_nucleon_tables(int a, int z) {
  // A proton target (1, 1) gives one proton and no neutron, a neutron (1, 0) the reverse. All
  // table starts point at one common block, so the accessors still return a valid address although
  // there are no tables; the bin limits 1, 2, 3 keep their usual order.
  NUCLEV.nacpro() = z, NUCLEV.nacneu() = a - z;
  NUCGEO.itncmx[2] = 1;
  Ncsfta& t = NCSFTA;
  t.mrsfbn[2] = 1, t.mvsfbn[2] = 2, t.mcsfbn[2] = 3;
  const int p = t.isfpon;
  t.isfrat[2] = t.isfrpt[2] = t.isfrnt[2] = t.isfvpt[2] = t.isfcot[2] = t.isflpt[2] = p;
  t.isfvet[2] = t.isfrpp[2] = t.isfrnp[2] = t.isfrpc[2] = t.isfrnc[2] = p;
  NUCSFT.vcousv[2] = 0, NUCSFT.zbourd[2] = 0;
  NUCGE2.opacty = NUCGE3.opnopa = 1.0;
}

void make_nuclei_current() {
  // The projectile nucleus is handled first, in set 1, and the target second, in set 2, so that
  // the target is current when this returns; the rest of the entry relies on that. Tables are
  // reloaded only when mass or charge number differs from the last one recorded in PNLDCM.
  Pnldcm& o = PNLDCM;
  const Parnuc& p = PARNUC;
  if (!NUCFLG.lpnprj() && (p.ibori != o.ibpold || p.ichori != o.icpold)) {
    make_current(1, p.ibori, p.ichori);
    load_current(p.ibori, p.ichori);
    o.ibpold = p.ibori, o.icpold = p.ichori;
  }
  // Every ion goes on as a nucleon (no potential family takes an ion);
  // kpsav keeps its code.
  if (!NUCFLG.lpnprj() && e.kproj != 0) e.kproj = 1;
  const Resnuc& r = RESNUC;
  make_current(2, r.ibtar, r.ichtar);
  NUCGII.nncexi(0, 2) = 0;
  if (r.ibtar != o.ibtold || r.ichtar != o.ictold) {
    ++diag.table_loads;
    if (r.ibtar >= 2) {
      NUCSFX.rcursf = NUCSFX.rpcrsf = -1e30;
      load_current(r.ibtar, r.ichtar);
      setrbm(radii(), mcs());
    } else {
      free_nucleon_tables(r.ibtar, r.ichtar);
    }
    o.ibtold = r.ibtar, o.ictold = r.ichtar;  // after a store on demand, which clears the record
  }
  // The Coulomb maximum is taken afresh from its saved value on each call, also when the tables
  // were not reloaded, so a change made during an earlier call does not carry over.
  NUCSFT.vcoumx[ipt()] = NUCSFT.vcousv[ipt()];
}

// --- Projectiles that start inside ----------------------------------------

void start_flag() {
  Nucflg& f = NUCFLG;
  if (PNTFLG.lntrno) f.lnusct = true;
  else if (e.kproj == 30) f.lncdcy = true;
  else f.labrst = true;
}

// No path is followed here. The opacities are set to 2, a value accepted() cannot give because its
// results do not exceed 1, so a start inside can be told from a sampled collision. Energies below
// kRest are set to exactly zero before rstsel takes over.
Go start_inside() {
  NUCGE3.agepri = 0;
  Nucge2& g = NUCGE2;
  if (g.ekecon < kRest) g.ekecon = g.pnucco = 0.0;
  start_flag();
  g.radpro = 0, NUCPWI.lllact = 0, NUCGE3.debrlm = 0;
  g.radmax = NUCGEO.radtot[ipt()];
  g.radsig = NUCGEO.radtot[ipt()] * NUCGE3.bfclmb;
  g.opacty = NUCGE3.opnopa = 2.0;
  rstsel(e.kproj);
  return Go::done;
}

// --- A free nucleon -------------------------------------------------------

void free_nucleon_collision(bool lbchck, bool& lblwbr) {
  // The partner is at rest and unbound, so there is no path, Fermi motion or well. The channel is
  // drawn from the free sections, and the pair totals are simply the projectile plus the mass of
  // the nucleon.
  const int ip = ipt();
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  Nucgeo& n = NUCGEO;
  g.opacty = g3.opnopa = 1.0;
  n.isftaj(1, ip) = 1;
  g3.isfcol = 1;
  static const double zero[2] = {0.0, 0.0};
  cross_sections(PART.kptoip[e.kproj], g.ekecon, g.pnucco, false, zero, zero, 1, 1, e.lrheff, lbchck);
  const double z = RESNUC.ichtar;
  g3.sigmpe() = g3.sigmne() = g3.sigmpa() = g3.sigmna() = 0.0;
  // z is 1 or 0 here, so the factors keep the sections of the nucleon that is present and wipe
  // those of the other kind. Elastic and absorption parts were cleared just before, which leaves
  // charge exchange, inelastic, strangeness exchange and annihilation in the sum.
  for (int c : {2, 3, 5, 6}) g3.sigmpr[c] *= z, g3.sigmnu[c] *= 1.0 - z;
  g.sigmap = kMbToFm2 * (g3.sigmpc() + g3.sigmpi() + g3.sigmps() + g3.sigmph());
  g.sigman = kMbToFm2 * (g3.sigmnc() + g3.sigmni() + g3.sigmns() + g3.sigmnh());
  const double t = g.sigmap + g.sigman;
  if (!(t > 0.0)) {  // no channel left on the nucleon
    lblwbr = true;
    return;
  }
  const double probcx = kMbToFm2 * (g3.sigmpc() + g3.sigmnc()) / t;
  const double probin = kMbToFm2 * (g3.sigmpi() + g3.sigmni()) / t;
  const double probsx = kMbToFm2 * (g3.sigmps() + g3.sigmns()) / t;
  // One number picks the channel from cumulated probabilities, with annihilation as the remainder.
  // With 0.1, 0.7 and 0.05, a draw of 0.5 lies between 0.1 and 0.8 and gives an inelastic event.
  const double r = zqrndm();
  Nucflg& f = NUCFLG;
  if (r < probcx) f.lchexc = true;
  else if (r < probcx + probin) f.linels = true;
  else if (r < probcx + probin + probsx) f.lstexc = true;
  else f.lannhl = true;
  // This is the radius of a disc whose area is the total section: 4 fm^2 gives about 1.13 fm.
  g.radsig = std::sqrt(t / std::numbers::pi);
  // Charge 1 gives particle code 1, charge 0 gives code 8; dividing by 8 and adding 1 below turns
  // these into kinds 1 and 2.
  n.knucij(1, ip) = static_cast<int>(8 - 7 * z);
  n.ntargt[ip] = 1;
  e.itfrmi = n.knucij(1, ip) / 8 + 1;
  const double p = g.pnucco;
  g.pxproj = p * g.cximpc, g.pyproj = p * g.cyimpc, g.pzproj = p * g.czimpc;
  n.ekferj(1, ip) = n.ekfexj(1, ip) = n.pxferj(1, ip) = n.pyferj(1, ip) = n.pzferj(1, ip) = 0.0;
  NUCPOT.efabun(1, ip) = 0.0;
  g.vprwll = 0.0;
  Resnuc& s = RESNUC;
  s.eres = PART.am[e.kproj] + g.ekewll + PART.am[n.knucij(1, ip)];
  s.pxres = g.pxproj, s.pyres = g.pyproj, s.pzres = g.pzproj;
  s.ptres2 = p * p;
}

// The nuclear records are zeroed first because later code reads densities and Fermi energies
// without asking whether the target is a single nucleon. A particle at rest, below the barrier or
// flagged lntrno goes to rstsel; the others collide at once.
Go single_nucleon(bool lbchck, bool& lblwbr) {
  const int ip = ipt();
  PNTFLG.lntrno = PNTFLG.lneulp && e.kproj != 7;
  CHNGLB.lglcur = false;
  Nucsft& s = NUCSFT;
  Nucgeo& n = NUCGEO;
  Nucge2& g = NUCGE2;
  s.bnvpsf(1, ip) = s.bnvpsf(2, ip) = 0;
  NUCPOT.rhoeff(1, 1) = NUCPOT.rhoeff(1, 2) = 0;
  n.rhoimj(1, ip) = g.rhoimt = e.gllnc0 = e.gllncr = 0;
  n.ekfimj(1, ip) = n.ekfpro[ip] = n.defnuc(1, ip) = n.defnuc(2, ip) = 0;
  g.ekewll = g.ekecon, g.pprwll = g.pnucco;
  NUCGE3.ipwell = e.kproj == 1 || e.kproj == 8 ? e.kproj / 8 + 1 : n.itncmx[ip];
  g.wllred = 1.0;
  NUCGE3.bndnuc = NUCGE3.bndpot = n.bnenrg(NUCGE3.ipwell, ip);
  if (g.ekecon < kRest || e.lbrblw || PNTFLG.lntrno) {
    start_flag();
    g.opacty = NUCGE3.opnopa = 2.0;
    rstsel(e.kproj);
    return Go::done;
  }
  free_nucleon_collision(lbchck, lblwbr);
  return Go::done;
}

// --- Glauber length, projectile size, free cross sections ---------------

void length_and_size() {
  // A Glauber length of practically zero switches the Glauber mode off for this call. That must be
  // settled before jftflg is reduced, because the reduction depends on it: a jftflg of 5 becomes 0
  // with Glauber on and 2 with it off.
  Chnglb& c = CHNGLB;
  if (c.lglcur) {
    e.gllnc0 = e.gllncr =
        gllngt(e.kproj, NUCGE2.pnucco, e.bslohp, e.curvhp, e.rhofhp, e.bslohn, e.curvhn, e.rhofhn);
    c.lglcur = e.gllnc0 > kTiny;
  } else {
    e.gllnc0 = e.gllncr = 0;
  }
  c.lglnow = c.lglcur;
  if (e.jftflg >= 4) e.jftflg = c.lglcur ? 0 : e.jftflg - 3;
  e.rpronu = PART.iibar[e.kproj] != 0 || !PNTFLG.llepph ? 1.0 : 0.0;
  Nucge2& g = NUCGE2;
  double r = 0;
  if (e.rpronu > kTiny) {
    // The momentum floor bounds the reduced wavelength: at 0.01 GeV/c almbar is 0.1973 / 0.01,
    // about 19.7 fm. Without it a slow projectile would give a huge wavelength, or a division by
    // zero at rest.
    e.pdebro = std::max(g.pnucco, 0.01);
    e.almbar = kHbarc / e.pdebro;
    NUCGE3.debrlm = e.almbar / 2;
    e.almpro = 0.2525907427704613 * e.rpronu;
    r = (folded() ? 0.875 : 1.75) * e.rpronu;
  } else {
    e.pdebro = std::max(g.pnucco, 0.001);
    e.almbar = kHbarc / e.pdebro;
    NUCGE3.debrlm = e.almpro = 0;
  }
  g.radpro = PART.iibar[e.kproj] == 0 ? std::min(r, 2.4) : r;
}

void free_unfolding_sections() {
  const int ip = ipt();
  Nucge2& g = NUCGE2;
  if (INCPOT.lrhfl1[ip] && e.jrhfl1 >= 1 && (g.ekecon > kRest || e.kproj != 30)) {
    const double ef = NUCGEO.ekfave[ip], m = PART.am[e.kproj];
    // Adding the energies in quadrature keeps the result at or above the mean Fermi energy, even
    // for a projectile at rest: 0.04 and 0.03 GeV give 0.05 GeV. The free sections found with it
    // set the folding range, and sgsvpi is handed on to setvpi, so this runs before the potential
    // set-up.
    const double eke = std::sqrt(g.ekecon * g.ekecon + ef * ef);
    const double pp = std::sqrt(eke * (eke + 2 * m));
    NUCPOT.rhoeff(1, 1) = NUCPOT.rhoeff(1, 2) = 0;
    NUCLEV.nacnuc(1, ip) = NUCLEV.nacnuc(2, ip) = 100;
    NUCGEO.ekfimj(1, ip) = ef;
    sections_free(eke, pp, true);
    e.sgunfl[1] = g.sigmap, e.sgunfl[2] = g.sigman;
    e.sgsvpi = e.jrhfl1 >= 5 ? e.sgunfl : Array<double, 1, 2>{};
  } else {
    g.sigmap = g.sigman = 0;
    e.sgunfl = {}, e.sgsvpi = {};
  }
}

// --- Potential set-up ------------------------------------------------------

void impact_direction() {
  // A point drawn in the unit disc gives the cosine and sine of twice its angle without
  // trigonometric calls, so the azimuth is uniform. The point (0.6, 0.3) has s = 0.45 and yields
  // 0.6 and 0.8. A point at the origin is drawn again, as s is a divisor.
  double r1 = 0, r2 = 0, s = 2;
  while (s > 1.0 || s == 0.0) {
    r1 = 2 * zqrndm() - 1, r2 = 2 * zqrndm() - 1;
    s = r1 * r1 + r2 * r2;
  }
  const double cph = (r1 * r1 - r2 * r2) / s, sph = 2 * r1 * r2 / s;
  const Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const double cx = g.cximpc, cy = g.cyimpc, cz = g.czimpc;
  const double s02 = cx * cx + cy * cy;
  // For motion along the z axis the transverse part is nearly zero and s0 could not be divided by,
  // so the azimuth is used directly in the x-y plane. Otherwise the vector is turned to stand
  // perpendicular to the direction of flight.
  if (s02 < 2.5e-31) {
    g3.ubimpc = cph, g3.vbimpc = sph, g3.wbimpc = 0;
  } else {
    const double s0 = std::sqrt(s02), sp0 = cy / s0, cp0 = cx / s0;
    g3.ubimpc = cz * cph * cp0 - sph * sp0;
    g3.vbimpc = cz * cph * sp0 + sph * cp0;
    g3.wbimpc = -cph * s0;
  }
  const double t = g3.ubimpc * g3.ubimpc + g3.vbimpc * g3.vbimpc + g3.wbimpc * g3.wbimpc - 1.0;
  if (std::abs(t) > 2e-11)
    write_free(15, {FItem(" Bimsel, TXYZ:"), FItem(std::sqrt(1.0 + t)), FItem(g3.ubimpc), FItem(g3.vbimpc),
                    FItem(g3.wbimpc), FItem(s02)});
  // This is the series of 1/sqrt(1 + t) to second order, enough to restore unit length because t
  // is normally at rounding level. Larger deviations are reported first and corrected all the
  // same.
  const double f = 1.0 - t / 2 + 0.375 * t * t;
  g3.ubimpc *= f, g3.vbimpc *= f, g3.wbimpc *= f;
}

// Locate-only calls skip entry_sections, so the reference sections for the walk are fixed here
// once, at the outermost nuclear bin. Deuteron and absorption parts stay zero.
void locate_only_sections() {
  Nucge2& g = NUCGE2;
  sections_here(g.ekecon, g.pnucco, false, mrs(), mrs(), true);
  e.sigmp0 = g.sigmap, e.sigmn0 = g.sigman, e.sigdc0 = e.sigms0 = 0;
  g.sigmaa = central_average(g.sigmap, g.sigman);
  e.rhobim = NUCGEO.rhocen[ipt()];
}

// The new limit lies 1 MeV above the projectile energy and acts only through setvpi, so each
// caller must go back to Go::setup afterwards.
void raise_barrier() { e.vbarmx = NUCGE2.ekecon + 0.001; }

Go potential_setup(bool& lblwbr) {
  // setvpi may set lbrblw, which is why the test for rest follows it. The energy, barrier and
  // potential radius it leaves are also what the impact-parameter limits below are built from.
  setvpi(e.kproj, e.vbarmx, e.sgsvpi, lblwbr, e.lbrblw, e.jptype, true);
  if (lblwbr) return Go::done;
  nclvin();
  if (at_rest_or_neutrino()) return Go::rest;
  if (e.lbchck) locate_only_sections();
  Nucge2& g = NUCGE2;
  g.radmax = INCPOT.lrhfl2[ipt()] || e.jrhfl1 >= 5 ? NUCPOT.radeff : NUCGEO.radtot[ipt()] + g.radpro;
  impact_direction();
  // The Coulomb factor is wanted for the particle as it came in, which may be an ion, while the
  // walk treats it as a nucleon. kprin is therefore switched to kpsav for this one call and must
  // be switched back before anything else reads it.
  NUCGE3.kprin = e.kpsav;
  rcfset(true, false, 0, e.bfcmax);
  NUCGE3.kprin = e.kproj;
  if (e.bfcmax * NUCSFT.ravpot[ipt()] < 0.05) {
    // Nothing can come in: a second raise in one call ends the search.
    if (++e.setup_raises >= 2) {
      lblwbr = true;
      return Go::done;
    }
    raise_barrier();
    return Go::setup;
  }
  // The partial waves run from 0 to lllmax, and the disc sampled covers all of them. With bimmax 8
  // fm and almbar 0.1973 fm, 40.5 is cut to 40, so radsig is 41 wavelengths, about 8.09 fm, and
  // siggeo about 206 fm^2.
  NUCPWI.lllmax = static_cast<int>(NUCPWI.bimmax / e.almbar);
  g.radsig = e.almbar * (NUCPWI.lllmax + 1);
  g.siggeo = std::numbers::pi * g.radsig * g.radsig;
  return Go::trial;
}

// --- Impact-parameter trials -------------------------------------------------

bool barrier_tested() { return e.kproj == 1 || e.kproj == 8 || PNTFLG.lpions || PNTFLG.lkbars; }

Go stuck(bool& lblwbr) {
  // Giving up is reported through lblwbr, the same flag the other no-interaction exits use, and a
  // message is written so that the case leaves a trace.
  lblwbr = true;
  const bool kaon = e.kproj == 15 || e.kproj == 24;
  write_free(15, {FItem(kaon ? " BIMSEL:K0/K+ STUCK,KPROJ,EKECON,IBCUR,ICHCUR"
                             : " BIMSEL:PROJECTILE STUCK,KPROJ,EKECON,IBCUR,ICHCUR"),
                  FItem(e.kproj), FItem(NUCGE2.ekecon), FItem(CURRPT.ibcur), FItem(CURRPT.ichcur)});
  return Go::done;
}

void projectile_size() {
  if (folded() || NUCGE2.radpro <= kTiny) return;
  double radext = 1e30;
  for (int n = 0; n < 100000 && radext > NUCGE2.radpro; ++n) {
    double r[3];
    zqrnlp(r, 3);
    // The negative logarithm of a product of three uniform numbers is a sum of three exponentials,
    // so the radius follows r^2 exp(-r / almpro). Values beyond radpro are drawn again, and the
    // clamp after the loop covers the case that the loop runs out.
    radext = -e.almpro * std::log((1 - r[0]) * (1 - r[1]) * (1 - r[2]));
  }
  radext = std::min(radext, NUCGE2.radpro);
  const double cosext = 2 * zqrndm() - 1;
  // The projected offset may be larger than the impact parameter itself; the absolute value keeps
  // the result a distance. An impact parameter of 0.3 fm with an offset of -0.5 fm becomes 0.2 fm.
  LBRCTR.biat00 = std::abs(LBRCTR.biat00 + cosext * radext);
}

void reset_path_corrections() {
  // bimcal reads and extends these records, so correction entries of the previous path would bend
  // the new one if they stayed. The call must come before bimcal and after the steps that fix
  // angmom, which is copied here as actual and squared value.
  Potart& a = POTART;
  a.ltrart = a.lpoart = a.lrlbar = a.lbrpen = a.lbimmn = false;
  a.nsfart = a.nsfpen = 0;
  a.angact = LBRCTR.angmom;
  a.angasq = LBRCTR.angmom * LBRCTR.angmom;
  a.rdvvpo = 0;
  NUCSFT.ibsfmn = 0;
  NUCSFT.ibsfmx = mcs() + 1;
}

void entry_sections(bool& lblwbr) {
  const int ip = ipt();
  const int bmin = std::clamp(NUCSFT.ibsfmn, 1, mrs());
  // The exact comparison is intended: paths that reach the same innermost density share their
  // sections, and the costly call is skipped when the density has not changed.
  const double rhosav = e.rhobim;
  e.rhobim = NUCPOT.rhoeff(bmin, 1) + NUCPOT.rhoeff(bmin, 2);
  if (e.rhobim == rhosav) return;
  int ibshlp = bmin;
  if (folded()) {
    const double d = NUCSFT.dradsf[ip];
    // With folded densities the Fermi values are taken further inside, by the folding radius in
    // whole bins plus one. Bin 10 with a radius of 0.9 fm and a bin width of 0.25 fm gives 10 - 3
    // - 1 = 6.
    ibshlp = std::max(1, bmin - (d > 0.0 ? static_cast<int>(NUCPOT.rmseff[bmin] / d) : 0) - 1);
  }
  const int itn = std::max(1, NUCGEO.itncmx[ip]);
  NUCGEO.pfrbim[ip] = fpfrnc(ibshlp, itn);
  double ekf = fekfnc(ibshlp, itn);
  if (INCPOT.lunrnf) {
    const double am = NUCDAT.amnucl[itn];
    // The constant is half of kHbarc, so four times ekfunr is (funrnf kHbarc)^2 / (2 am), the
    // kinetic energy at wave number funrnf. The Fermi momentum is then recomputed from the changed
    // energy so that the two stay consistent.
    const double ekfunr = std::pow(NUCPOT.funrnf * 0.0986635265, 2) / 2 / am;
    ekf = std::max(0.0, ekf + 4 * ekfunr);
    NUCGEO.pfrbim[ip] = std::sqrt(ekf * (ekf + 2 * am));
  } else {
    ekf = std::max(0.0, ekf);
  }
  NUCGEO.ekfbim[ip] = ekf;
  Nucge2& g = NUCGE2;
  sections_here(g.ekecon, g.pnucco, true, 1, 1, e.lbchck);
  remove_elastic();
  g.sigmaa = central_average(g.sigmap, g.sigman);
  if (!e.lwpcty) {
    const double inv = g.sigmap * NUCPOT.rhoeff(1, 1) + g.sigman * NUCPOT.rhoeff(1, 2);
    if (!(inv > 0.0)) {  // nothing to collide with: no interaction
      lblwbr = true;
      return;
    }
    const double parmfp = 1.0 / inv;
    // The ratio compares the mean free path at the centre with the sampled disc. A path of 2000 fm
    // against 8 fm gives 250 and so a weight of 2.5: free paths are drawn 2.5 times shorter, and
    // later trials add 2.5 to wtrial to make up for it. lwpcty keeps the weight fixed for the rest
    // of the call.
    e.wpacty = parmfp / g.radsig > 100.0 ? parmfp / g.radsig / 100.0 : 1.0;
    e.lwpcty = true;
  }
  e.sigmp0 = g.sigmap, e.sigmn0 = g.sigman, e.sigdc0 = NUCGE3.sigmdc;
  e.sigms0 = NUCGE3.sigmna() + NUCGE3.sigmpa();
}

Go trial(bool& lblwbr) {
  PAREVT.lmlccr = false;
  // In the fast cascade a path that ends is not replaced by a new impact parameter. The value
  // -1000 in ntargt reports that no collision was found.
  if (fast()) {
    NUCGEO.ntargt[ipt()] = -1000;
    return Go::done;
  }
  e.gllncr = e.gllnc0;
  CHNGLB.lglnow = CHNGLB.lglcur && e.gllnc0 > 0;
  const int ip = ipt();
  const double ravpot = NUCSFT.ravpot[ip];
  // After 100 trials a nearly head-on path is tested. If it too starts outside the potential
  // radius, the barrier is raised and the set-up repeated; ntrial is left unchanged, so the next
  // arrival here finds headon_raised set and gives up.
  if (e.ntrial == 100) {
    if (e.headon_raised) return stuck(lblwbr);
    ++diag.headon_tests;
    LBRCTR.biat00 = 0.01;
    couini();
    if (ravpot * (1 + 1e-15) < LBRCTR.rgiven) {
      e.headon_raised = true;
      raise_barrier();
      return Go::setup;
    }
  } else if (e.ntrial >= 2000 && e.ntrial % 100 == 0) {
    if (e.ntrial >= kStuckTrials && (e.kproj == 15 || e.kproj == 24 || !barrier_tested())) return stuck(lblwbr);
    // The count has to move on before the set-up is repeated, otherwise the same multiple of 100
    // would send the next trial straight back here. The weight is added as well, so that wtrial
    // keeps pace with ntrial.
    ++e.ntrial;
    e.wtrial += e.wpacty;
    raise_barrier();
    return Go::setup;
  }
  NUCGE3.agepri = 0;
  NUCGE2.sbused = NUCGE2.sbtot = 0;
  if (e.ntrial != e.nnpaul) ++e.inpaul, e.nnpaul = e.ntrial;
  ++e.ntrial, ++e.nnpaul;
  e.wtrial += e.wpacty;
  ++diag.trials;
  // The larger of two uniform numbers has density 2x, the weight of a ring of radius b in a disc.
  // With lllmax 40 and x = 0.5, rndlll is 20.5: partial wave 20 and an impact parameter of 20.5
  // almbar.
  const double x = std::max(zqrndm(), zqrndm());
  const double rndlll = x * (NUCPWI.lllmax + 1);
  NUCPWI.lllact = static_cast<int>(rndlll);
  e.pathfr = 0;
  LBRCTR.biat00 = NUCGE2.bimmem = rndlll * e.almbar;
  diag.b_sum += NUCGE2.bimmem;
  projectile_size();
  // Misses are drawn again, but wtrial has already counted them; this is how the share of paths
  // that pass by enters the opacity.
  if (LBRCTR.biat00 > e.bfcmax * ravpot) {
    ++diag.misses;
    return Go::trial;
  }
  couini();
  if (CHNGLB.lglcur) glaadj(e.gllncr);
  if (!NUCFLG.lpnprj()) stiopr(e.kpsav);
  reset_path_corrections();
  Nucge2& g = NUCGE2;
  if (ravpot * (1 + 1e-15) < NUCSFX.rcursf) {
    ++diag.misses;
    return Go::trial;
  }
  g.bimptr = bimcal(mrs(), mvs(), mcs(), radii(), table(NCSFTA.isfcot[ip]), table(NCSFTA.isfvpt[ip]));
  if (g.bimptr >= NUCPOT.radeff * (1 - 1e-15)) {
    ++diag.misses;
    return Go::trial;
  }
  g.bimpct = g.bimptr;
  if (!e.lbchck) {
    entry_sections(lblwbr);
    if (lblwbr) return Go::done;
  }
  // An exponential number of mean free paths, cut by wpacty. Taking 1 minus the draw keeps a draw
  // of 0 away from the logarithm.
  e.sbmfp = -std::log(1 - zqrndm()) / e.wpacty;
  return Go::bin_step;
}

// --- The walk along the path ----------------------------------------------
// The small pieces of the walk are inline: they run for every chord and
// every collision candidate.

[[gnu::always_inline]] inline void phases_grow(double len) {
  // The phase is Fermi momentum times path over kHbarc, gathered apart for protons and neutrons:
  // 0.25 GeV/c over 0.8 fm adds about 1.0. candidate() feeds it to fpauco. Callers reduce pathfr
  // first, because its current value is saved here as the one a refused collision returns to.
  if (!fast()) return;
  TMPNUC.pafrft = e.pathfr;
  const int b = NUCGE3.isfcol;
  TMPNUC.crrftp += fpfrnc(b, 1) * len / kHbarc;
  TMPNUC.crrftn += fpfrnc(b, 2) * len / kHbarc;
}

// Path len run; true when the fast-cascade time limit ends the call.
[[gnu::always_inline]] inline bool time_passes(double len) {
  // The length also uses up the Glauber length, and while some of that is left the time limit is
  // not applied. agtrgt ends just below the age reached, and -1000 in ntargt lets collide() tell a
  // timeout from an ordinary refusal.
  e.gllncr -= len;
  CHNGLB.lglnow = CHNGLB.lglcur && e.gllncr > 0;
  Nucge3& g3 = NUCGE3;
  g3.agepri += len / std::max(e.betgvn, 1e-300);
  if (fast() && g3.agepri >= TMPNUC.agtrgt && !CHNGLB.lglnow) {
    TMPNUC.agtrgt = std::min(TMPNUC.agtrgt, 0.999999999999999 * g3.agepri);
    NUCGEO.ntargt[ipt()] = -1000;
    return true;
  }
  return false;
}

// The formation part of a path piece of length len and depth depth.
[[gnu::always_inline]] inline void formation_part(double len, double depth) {
  // When absorption is impossible, the depth of the formation part is added to sbmfp, so nothing
  // can happen there: a 2 fm piece of depth 0.4 with 0.5 fm still to form adds 0.1. Otherwise the
  // depths are kept for candidate(). Callers must clear sacom and sabcm first, since the outer
  // else branch leaves them alone.
  if (e.pathfr > kTiny && len > 0.0) {
    e.dcurac = std::min(len, e.pathfr);
    e.dcurab = std::min(std::max(e.pathfr - PARNUC.frpmby, 0.0), len);
    if (e.sigms0 > kTiny) {
      e.sacom = e.dcurac * depth / len;
      e.sabcm = depth * (e.dcurac - e.dcurab) / len;
    } else {
      e.sacom = e.sabcm = 0;
      e.sbmfp += e.dcurac * depth / len;
    }
  } else {
    e.dcurac = e.dcurab = 0;
  }
}

Go bin_step() {
  Nucge2& g = NUCGE2;
  g.sbused = 0;
  const int ip = ipt();
  sbcomp(e.dcurbn, e.sbbin, e.sdbin, NCSFTA.mrsfbn[ip], NCSFTA.mvsfbn[ip], NCSFTA.mcsfbn[ip], NCSFTA.nsfrht[ip],
         e.sigmp0, e.sigmn0, e.sigdc0, radii(), table(NCSFTA.isfrpt[ip] + 1), table(NCSFTA.isfrit[ip]),
         table(NCSFTA.isfcot[ip]), table(NCSFTA.isfvpt[ip]), false);
  e.isfsav = NUCGE3.isfcol;
  const double m = PART.am[NUCGE3.kprin];
  e.betgvn = m >= kTiny ? NUCSFX.pcursf / NUCSFX.ecursf : 1.0;
  e.etagvn = m >= kTiny ? NUCSFX.pcursf / m : 1.0;
  g.sbtot += e.sbbin;
  e.sbcom = e.sdbin + (e.sbbin - e.sdbin) * e.rhrusf;
  e.sacom = e.sabcm = 0;
  if (INCPOT.iflgnc >= 1 && e.pathfr > kTiny) {
    if (!fast()) zqabrt("BIMSEL", "STOP:BIMSEL-LFTCAC-RHEXFT");
    const double old = TMPNUC.rhexft;
    // The formation length is held in units that go with the cube root of the local density times
    // the exciton count. Entering a region where that product is 8 times larger halves what is
    // left of pathfr; rhmnft bounds the product from below.
    const int b = NUCGE3.isfcol;
    const double s = std::max(1, NUCGII.nncexi(std::max(e.ilincl, 0), ip)) * (rho_eff(b, 1) + rho_eff(b, 2));
    TMPNUC.rhexft = std::cbrt(std::max(s, TMPNUC.rhmnft));
    if (TMPNUC.rhexft > 0.0) e.pathfr = old * e.pathfr / TMPNUC.rhexft;
  }
  e.dcuhlp = e.dcurbn;
  formation_part(e.dcurbn, e.sbcom);
  if (e.sbmfp < e.sbcom) return Go::collide;
  // The whole bin is crossed.
  const bool out = !NUCSFX.lingng;
  // On the way out the walk stops beyond bin mesfbn. The next test looks at the bin just past the
  // closest approach: the way out crosses the same shells as the way in, so a remainder above the
  // depth gathered so far cannot be used up, and the path is dropped early.
  if (out && INCPOT.mesfbn < NUCSFT.isfint) return Go::trial;
  if (out && NUCSFT.isfint == NUCSFT.ibsfmn + 1 && e.sbmfp >= e.rhrusf * g.sbtot) return Go::trial;
  // The order matters: the age is advanced and may end the walk, then the formation length
  // shrinks, and only then do the phases grow, because phases_grow stores the reduced pathfr.
  e.sbmfp -= e.sbcom;
  if (time_passes(e.dcurbn)) return Go::done;
  e.pathfr = std::max(0.0, e.pathfr - e.dcurac);
  phases_grow(e.dcurbn);
  return Go::bin_step;
}

// --- The collision ------------------------------------------------------------

void partner_kind(int kind) {
  const int ip = ipt();
  const Ncsfta& n = NCSFTA;
  e.itfrmi = kind;
  NUCGEO.knucij(1, ip) = kind == 1 ? 1 : 8;
  e.isfrtt = kind == 1 ? n.isfrpt[ip] : n.isfrnt[ip];
  e.isfrtc = kind == 1 ? n.isfrpc[ip] : n.isfrnc[ip];
  e.sigmsa = kind == 1 ? NUCGE3.sigmpa() : NUCGE3.sigmna();
}

// Range of the folding of a nucleon of kind `kind` around its origin.
double unfold_range(int kind) {
  // The constant is sqrt(0.06272), the value the formula below gives for a zero section. A section
  // of 4 fm^2 gives sqrt(0.6366 + 0.0627), about 0.84 fm, and the cap of 10 fm^2 on current
  // sections limits the range to about 1.29 fm.
  if (e.jrhfl1 < 1) return 0.25043961347997645;
  const Nucge2& g = NUCGE2;
  double s = e.sgunfl[kind];
  if (e.mrhfl1 >= 1)
    s = kind == 1 ? std::min(10.0, g.sigmap / std::max(g.fexnuc[1], 1e-30))
                  : std::min(10.0, g.sigman / std::max(g.fexnuc[2], 1e-30));
  return std::sqrt(s / (2 * std::numbers::pi) + 0.06272);
}

struct Point {
  double x = 0, y = 0, z = 0, r = 0;
  int bin = 1;
};

Point collision_point() {
  const Nucge2& g = NUCGE2;
  return {g.ximptr, g.yimptr, g.zimptr, g.rimptr, NUCGE3.isfcol};
}
Point slot_point(int j) {
  const Nucgeo& n = NUCGEO;
  const int ip = ipt();
  return {n.ximpcj(j, ip), n.yimpcj(j, ip), n.zimpcj(j, ip), n.rimpcj(j, ip), n.isftaj(j, ip)};
}
void set_slot(int j, const Point& p) {
  Nucgeo& n = NUCGEO;
  const int ip = ipt();
  n.ximpcj(j, ip) = p.x, n.yimpcj(j, ip) = p.y, n.zimpcj(j, ip) = p.z, n.rimpcj(j, ip) = p.r;
  // The coordinates are stored as they are, but the bin is forced into the nuclear range so that
  // later density and level lookups in this slot stay inside the tables.
  n.isftaj(j, ip) = std::clamp(p.bin, 1, mrs());
}

Point unfold(const Point& from, double range, int density_start, double exclrd, int kernel) {
  Point to = from;
  unfldg(from.bin, to.bin, from.x, from.y, from.z, from.r, to.x, to.y, to.z, to.r, range, mrs(), radii(),
         NUCSFT.dradsf[ipt()], table(density_start + 1), exclrd, e.almbar, std::max(1, kernel));
  return to;
}

void place_first_partner() {
  const int ip = ipt();
  // Up to two foldings are undone, one after the other: first the one of the effective density,
  // then the one of the interaction range. The point between them is kept in the ximhlp group
  // because absorption_partner starts the further nucleons from it.
  const bool f2 = INCPOT.lrhfl2[ip], f1 = INCPOT.lrhfl1[ip];
  const Point c = collision_point();
  const int t1 = e.krhfl1 < 1 ? e.isfrtt : e.isfrtc;
  if (f2) {
    const Point p = unfold(c, NUCPOT.rmseff[std::max(c.bin, 1)] / std::sqrt(12.0), e.isfrtt, 0, e.junrhf);
    e.ximhlp = p.x, e.yimhlp = p.y, e.zimhlp = p.z, e.rimhlp = p.r, e.isfhlp = p.bin;
    set_slot(1, f1 ? unfold(p, unfold_range(e.itfrmi), t1, 0, e.junrhf) : p);
  } else if (f1) {
    set_slot(1, unfold(c, unfold_range(e.itfrmi), t1, 0, e.junrhf));
  } else {
    set_slot(1, c);
  }
}

// The holes of the fast cascade; false when the collision is refused.
bool fast_cascade_holes() {
  const int ip = ipt();
  const Nucgii& h = NUCGII;
  const Nucgeo& n = NUCGEO;
  // The count is cut to 31 because harcrr has 32 places and the holes are numbered from 1.
  const int nh = std::min(h.nncexi(0, ip), 31);
  const double rhoc = NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2), rmin = 0.005 * rhoc;
  const Point s = slot_point(1);
  double harcrr[32] = {};
  double frejet = 1.0;
  for (int k = 1; k <= nh && frejet > 0.0; ++k) {
    const int bk = h.isexin(k, 0, ip);
    double rhonow = rho_eff(bk, 1) + rho_eff(bk, 2);
    harcrr[k] = rnccrr(NUCGE3.kprin, rhonow, rhoc, 0.0, false);
    rhonow = std::max(rhonow, rmin);
    const double hx = h.xexpin(k, 0, ip), hy = h.yexpin(k, 0, ip), hz = h.zexpin(k, 0, ip);
    const double d2 = (s.x - hx) * (s.x - hx) + (s.y - hy) * (s.y - hy) + (s.z - hz) * (s.z - hz);
    const double re = std::sqrt(hx * hx + hy * hy + hz * hz);
    // Holes of the partner's own kind lower the acceptance by a Pauli correlation factor each,
    // whereas a hole of either kind within its correlation radius forbids the place altogether.
    // jftflg 2 switches off the first effect and 3 the second.
    if (h.ncexpi(k, 0, ip) == n.knucij(1, ip)) {
      const double pf = radial_mean_fermi_momentum(s.r, re, e.itfrmi, std::clamp(bk, 1, mrs()));
      if (e.jftflg != 2) frejet *= fpauco(std::sqrt(d2) * pf / kHbarc);
    }
    if (INCPOT.iflgnc >= 1)
      harcrr[k] = grown_correlation_radius(harcrr[k], bk, n.isftaj(1, ip), re, s.r, std::sqrt(d2), rhonow, rmin);
    if (d2 <= harcrr[k] * harcrr[k] && e.jftflg != 3) frejet = 0;
  }
  if (frejet > 0.0 && nh >= 2 && e.jftflg != 3 && inside_hole_cluster(0, nh, harcrr, s.x, s.y, s.z)) frejet = 0;
  // The factor is compared with the number candidate() already drew. A failed test still lets
  // absorption through if its section is not zero: felcrr 0 removes the other channels later.
  if (frejet <= e.rndpau) {
    if (e.sigmsa < kTiny) return false;
    e.felcrr = 0;
  } else {
    e.felcrr = 1;
  }
  return true;
}

// The densities and Fermi quantities of slot 1 and of the point.
[[gnu::always_inline]] inline void local_quantities(int bin_point, int bin_slot) {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  partner_local_quantities(1, e.itfrmi);
  // The slot was filled for its own bin. When another bin is asked for, its densities and Fermi
  // values replace those, while the place of the nucleon stays unchanged.
  if (bin_slot != n.isftaj(1, ip)) {
    n.rhoncj(1, 1, ip) = rhotpr(bin_slot), n.rhoncj(1, 2, ip) = rhotne(bin_slot);
    n.rhoimj(1, ip) = n.rhoncj(1, 1, ip) + n.rhoncj(1, 2, ip);
    n.pfrimj(1, ip) = fpfrnc(bin_slot, e.itfrmi), n.ekfimj(1, ip) = fekfnc(bin_slot, e.itfrmi);
  }
  Nucge3& g3 = NUCGE3;
  g3.rhonct[1] = rho_eff(bin_point, 1);
  g3.rhonct[2] = g3.rhoint = rho_eff(bin_point, 2);
  NUCGE2.rhoimt = g3.rhonct[1] + g3.rhonct[2];
  const int well = std::max(1, g3.ipwell);
  n.pfrpro[ip] = fpfrnc(bin_point, well);
  n.ekfpro[ip] = fekfnc(bin_point, well);
}

void pair_totals(int ntargt) {
  const int ip = ipt();
  const Nucgeo& n = NUCGEO;
  const Nucge2& g = NUCGE2;
  Resnuc& r = RESNUC;
  // The totals are rebuilt from the projectile each time, so they are right for one, two or three
  // partners and can be formed again after absorption has added nucleons.
  r.eres = PART.am[e.kproj] + g.ekewll;
  r.pxres = g.pxproj, r.pyres = g.pyproj, r.pzres = g.pzproj;
  for (int j = 1; j <= ntargt; ++j) {
    r.eres += PART.am[n.knucij(j, ip)] + n.ekferj(j, ip);
    r.pxres += n.pxferj(j, ip), r.pyres += n.pyferj(j, ip), r.pzres += n.pzferj(j, ip);
  }
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

// In normal mode: the projectile's momentum, the partner's Fermi
// momentum and the pair; false when no level can take the partner.
bool pair_kinematics() {
  const int ip = ipt();
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  const double m = PART.am[e.kproj];
  g.pprwll = g.ekewll > 0.0 ? std::sqrt(g.ekewll * (g.ekewll + 2 * m)) : 0.0;
  g.pxproj = g.pprwll * NUCSFX.ucursf, g.pyproj = g.pprwll * NUCSFX.vcursf, g.pzproj = g.pprwll * NUCSFX.wcursf;
  n.pnfrmj(1, ip) = pfnclv(e.itfrmi, true);
  // A momentum below -100 is pfnclv's sign for no available level, not a physical value, and must
  // be caught before pfcscr uses the slot.
  if (n.pnfrmj(1, ip) < -100.0) return false;
  pfcscr(1);
  pair_totals(1);
  const Resnuc& r = RESNUC;
  e.umo2 = r.eres * r.eres - r.ptres2;
  const double mt = PART.am[n.knucij(1, ip)];
  // This is the projectile's kinetic energy as seen from the partner at rest, got from the squared
  // invariant mass. With both masses 0.938 and no relative motion umo2 is 1.876^2, and the result
  // is 0.938 - 0.938 = 0.
  e.ekesig = (e.umo2 - m * m - mt * mt) / (2 * mt) - m;
  n.ekfimj(1, ip) = std::max(n.ekferj(1, ip) - n.ekfexj(1, ip), n.ekfimj(1, ip));
  return true;
}

// --- Absorption on two or three nucleons ---------------------------

// Nucleon j of kind `kind` placed and given a level; false when refused.
bool absorption_partner(int j, int kind) {
  const int ip = ipt();
  const Ncsfta& t = NCSFTA;
  Nucgeo& n = NUCGEO;
  const int tt = kind == 1 ? t.isfrpt[ip] : t.isfrnt[ip];
  const int tc = kind == 1 ? t.isfrpc[ip] : t.isfrnc[ip];
  const bool f2 = INCPOT.lrhfl2[ip], f1 = INCPOT.lrhfl1[ip];
  // With lrhfla on, a nucleon that finds no level is placed again, up to three times. With it off,
  // the counter is pushed past the limit, since a second try would bring nothing new. A momentum
  // below -300 ends the search at once.
  for (int it = 1;; ++it) {
    if (f1) {
      const Point from = f2 ? Point{e.ximhlp, e.yimhlp, e.zimhlp, e.rimhlp, e.isfhlp} : collision_point();
      set_slot(j, unfold(from, unfold_range(kind), e.krhfl1 < 1 ? tt : tc, 0, e.junrhf));
    } else {
      set_slot(j, f2 ? slot_point(1) : collision_point());
    }
    if (INCPOT.lrhfla) {
      const double exclrd = rnccrr(n.knucij(j, ip), 1.0, 1.0, 0.0, false);
      set_slot(j, unfold(slot_point(1), 0.408047375243358, e.isfrtt, exclrd, 1));
    } else {
      it += 3;
    }
    partner_local_quantities(j, kind);
    n.pnfrmj(j, ip) = pfnclv(kind, false);
    const double pn = n.pnfrmj(j, ip);
    if (pn < -300.0 || (pn < -100.0 && it >= 3)) return false;
    if (pn >= -100.0) break;
  }
  pfcscr(j);
  n.ekfimj(j, ip) = std::max(n.ekferj(j, ip) - n.ekfexj(j, ip), n.ekfimj(j, ip));
  return true;
}

bool absorption() {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  int fi = 0, fj = 0;
  for (int i = 1; i <= 4 && fi == 0; ++i)
    for (int j = 1; j <= 2; ++j)
      if (e.rndint < CMPISG.sgabsr(e.itfrmi, j, i)) {
        fi = i, fj = j;
        break;
      }
  if (fi == 0) zqabrt("BIMSEL", "BIMSEL_PART_ABS_CHAN");
  if (fi <= 2) {
    // The product 7 fj - 6 maps kind 1 to code 1 and kind 2 to code 8. For triples 7 fi - 20 does
    // the same with rows 3 and 4.
    n.ntargt[ip] = 2, e.itfrm2 = fj, e.iswave = fi, n.knucij(2, ip) = 7 * fj - 6;
  } else {
    n.ntargt[ip] = 3, e.itfrm2 = fi - 2, n.knucij(2, ip) = 7 * fi - 20;
    e.itfrm3 = fj, n.knucij(3, ip) = 7 * fj - 6;
  }
  if (!absorption_partner(2, e.itfrm2)) return false;
  const int kp = NUCGE3.kprin;
  int itfrst = 0, knfrst = 0;
  if (kp == 13) itfrst = 2, knfrst = 8;
  else if (kp == 14) itfrst = 1, knfrst = 1;
  else if (kp == 23) knfrst = n.knucij(1, ip);
  else zqabrt("BIMSEL", "BIMSEL_KPRIN_ABS_2BODY");
  // Slot 1 must hold the nucleon able to take the pion's charge: code 8 for projectile 13, code 1
  // for 14, either for 23. The second partner is placed before any swap, because its placement may
  // start from slot 1.
  if (n.knucij(1, ip) != knfrst && n.knucij(2, ip) == knfrst) {
    swap_partner_slots(1, 2);
    e.itfrmi = e.itfrm2 = itfrst;
  }
  if (n.ntargt[ip] == 3) {
    if (!absorption_partner(3, e.itfrm3)) return false;
    if (knfrst != n.knucij(1, ip)) {
      if (n.knucij(3, ip) != knfrst) zqabrt("BIMSEL", "BIMSEL_3B_PI+/-_PRO/NEU");
      swap_partner_slots(1, 3);
      e.itfrmi = e.itfrm3 = itfrst;
    }
    // The negative code packs the projectile and partners into decimal digits. Projectile 13 on 8,
    // 1, 1 gives -13811; the pair form below gives -1418 for projectile 14 on 1 and 8. The sign
    // sets absorption apart from the positive codes of candidate().
    NUCGII.iprtyp = -(1000 * kp + 100 * n.knucij(1, ip) + 10 * n.knucij(2, ip) + n.knucij(3, ip));
  } else {
    if (knfrst != n.knucij(1, ip)) zqabrt("BIMSEL", "BIMSEL_2B_PI+/-_PRO/NEU");
    NUCGII.iprtyp = -(100 * kp + 10 * n.knucij(1, ip) + n.knucij(2, ip));
  }
  pair_totals(n.ntargt[ip]);
  return true;
}

// --- The accepted collision, its channel and the collision candidate ----------------

Go accepted() {
  // Ten trials of weight 1, two of them left after a Pauli refusal, give opacty 0.1 and opnopa 3 /
  // 10: the second figure tells how often a collision would have been found without Pauli
  // blocking.
  NUCGE2.opacty = 1.0 / e.wtrial;
  NUCGE3.opnopa = e.inpaul / e.wtrial;
  TMPNUC.pafrft = e.pathfr;
  return Go::done;
}

Go channel() {
  const int ip = ipt();
  collision_channel_flags(NUCGEO.ntargt[ip], e.itfrmi, e.iswave);
  Nucflg& f = NUCFLG;
  if (f.linels && e.gllncr > 0)
    stglau(e.kproj, e.ekesig, e.pprsig, e.gllncr, e.bslohp, e.bslohn, e.sgunfl, e.isfsav);
  // An elastic collision that the caller does not want ends the path and a new impact parameter is
  // tried; the trial stays counted in wtrial.
  if (f.linels && f.lqenly) {
    f.linels = false;
    return Go::trial;
  }
  return accepted();
}

Go locate_only() {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  ++diag.pauli_tests;
  const double pzita =
      averaged_pauli_factor(NUCGE2.ekewll, n.ekfimj(1, ip), NUCGE3.isfcol, n.knucij(1, ip) == NUCGE3.kprin);
  // rndrej is known to be below sigmar, so the quotient is again uniform between 0 and 1 and can
  // decide the Pauli test without a new draw.
  e.rndrej /= e.sigmar;
  if (pzita <= e.rndrej) {
    ++diag.pauli_rejections;
    return Go::pauli_reject;
  }
  if (e.nrhfl1 % 10 < 2 && e.isfcl0 != n.isftaj(1, ip)) {
    int isfusd = std::min(e.isfcl0, mrs());
    // At the surface the chosen bin may have no Fermi energy left; one bin further in is then
    // used, but not below bin 1.
    if (fekfnc(isfusd, e.itfrmi) < 5e-16) isfusd = std::max(1, isfusd - 1);
    local_quantities(e.isfcl0, isfusd);
  }
  Nucge2& g = NUCGE2;
  g.pxproj = e.pprsig * NUCSFX.ucursf, g.pyproj = e.pprsig * NUCSFX.vcursf, g.pzproj = e.pprsig * NUCSFX.wcursf;
  if (NUCFLG.linels && NUCFLG.lqenly) {
    NUCFLG.linels = false;
    return Go::trial;
  }
  return accepted();
}

// The point in the bin, the partner kind and the correlation test;
// false when the collision is refused there.
bool candidate() {
  // The point lies along the chord in proportion to the depth used. With a chord of 1 fm, depth
  // 0.5 and 0.2 left in sbmfp, the collision comes after 0.4 fm. sbres keeps the other 0.3 for
  // refusal().
  const double dcuuse = e.dcurbn * e.sbmfp / (e.rhrusf * e.sbbin);
  if (time_passes(dcuuse)) return false;
  e.pathfr -= dcuuse;
  phases_grow(dcuuse);
  Nucge2& g = NUCGE2;
  g.sbused += e.sbmfp / e.rhrusf;
  g.sbres = e.sbbin - g.sbused;
  const int b = NUCGE3.isfcol;
  const double rp = rho_eff(b, 1), rn = rho_eff(b, 2);
  e.rndint = zqrndm();
  if (!(rp + rn > 0.0)) return false;
  g.sigmaa = (rp * e.sigmp0 + rn * e.sigmn0) / (rp + rn);
  const double prcolp = g.sigmaa > 0.0 ? rp * e.sigmp0 / (rp + rn) / g.sigmaa : 0.0;
  diag.last_prcolp = prcolp;
  ++diag.candidates;
  partner_kind(e.rndint < prcolp ? 1 : 2);
  NUCGII.iprtyp = 1000 * e.kproj + NUCGEO.knucij(1, ipt());
  // The correlation factor is formed only when the number drawn is not
  // already below its floor (fpauco draws no numbers).
  double freje = 1;
  const bool correlated = !(e.sacom > e.sbmfp) && fast();
  const double phase = e.itfrmi == 1 ? TMPNUC.crrftp : TMPNUC.crrftn;
  // sacom is the depth within the formation length, so a collision point before its end has no
  // ordinary interaction. Such a candidate can survive only as an absorption, with felcrr 0.
  if (e.sacom > e.sbmfp) freje = 0;
  e.rndpau = zqrndm();
  if (correlated && !(e.rndpau < fpauco_floor(phase))) freje = fpauco(phase);
  if (e.rndpau < freje) {
    e.felcrr = 1;
    return true;
  }
  if (e.sigmsa < kTiny) return false;
  e.felcrr = 0;
  // Even absorption is refused in the early part of the formation length. sacom - sabcm is the
  // depth up to where frpmby of that length remains, so absorption is open in this last stretch.
  return !(freje < kTiny && e.sacom - e.sabcm > e.sbmfp);
}

Go collide() {
  const int ip = ipt();
  // ntargt is cleared first, so that finding -1000 after a failed candidate() means the time limit
  // was reached and not a left-over from before.
  NUCGEO.ntargt[ip] = 0;
  if (!candidate()) return NUCGEO.ntargt[ip] == -1000 ? Go::done : Go::reject;
  rscomp(e.sbbin, e.dcurbn);
  e.isfcl0 = NUCGE3.isfcol;
  place_first_partner();
  if (fast() && NUCGII.nncexi(0, ip) >= 2 && e.felcrr > kTiny && e.jftflg != 0 && !fast_cascade_holes())
    return Go::reject;
  local_quantities(NUCGE3.isfcol, NUCGEO.isftaj(1, ip));
  Nucge2& g = NUCGE2;
  // Inside the well the kinetic energy is the outside one less the local potential: an attraction
  // of -0.04 GeV raises 0.10 to 0.14 GeV. rscomp must have run, since it sets the values at the
  // collision point.
  g.vprwll = -NUCSFX.vpcrsf;
  g.ekewll = g.ekecon - NUCSFX.vpcrsf;
  const double m = PART.am[e.kproj];
  if (e.lbchck) e.ekesig = g.ekewll;
  else if (!pair_kinematics()) return Go::reject;
  e.pprsig = e.ekesig > 0.0 ? std::sqrt(e.ekesig * (e.ekesig + 2 * m)) : 0.0;
  const bool odd = e.nrhfl1 % 2 == 1;
  const int b1 = odd ? NUCGE3.isfcol : e.isfcl0, b2 = odd ? NUCGEO.isftaj(1, ip) : e.isfcl0;
  sections_here(std::max(e.ekesig, 0.0), e.pprsig, false, b1, b2, false);
  remove_elastic();
  Nucge3& g3 = NUCGE3;
  // felcrr is 1 or 0. At 0 just the absorption part survives: with 4 fm^2 in all and 0.5 fm^2
  // absorption, the sum falls to 0.5.
  g.sigmap = kMbToFm2 * g3.sigmpa() + e.felcrr * (g.sigmap - kMbToFm2 * g3.sigmpa());
  g.sigman = kMbToFm2 * g3.sigmna() + e.felcrr * (g.sigman - kMbToFm2 * g3.sigmna());
  const bool proton = e.itfrmi == 1;
  // The walk used the path sections, and the local ones correct it by rejection: 3 against 4 fm^2
  // accepts three candidates in four. A local section above the path one is cut at 1, as a
  // probability cannot exceed it.
  e.sigmar = std::min(1.0, proton ? g.sigmap / e.sigmp0 : g.sigman / e.sigmn0);
  e.rndrej = zqrndm();
  if (e.rndrej >= e.sigmar) return Go::reject;
  if (!e.lbchck) {
    const double umo = std::sqrt(e.umo2), mt = PART.am[NUCGEO.knucij(1, ip)];
    g.ecmsbg = (e.umo2 + (m - mt) * (m + mt)) / (2 * umo);
    g.pcmsbg = std::sqrt(std::max((g.ecmsbg - m) * (g.ecmsbg + m), 0.0));
  }
  // The accepted number is stretched back to the full range twice. With sigmar 0.8, rndrej 0.2
  // becomes 0.25; a proabs of 0.5 then selects absorption and 0.25 becomes 0.5, which picks the
  // channel in absorption().
  e.rndint = e.rndrej / e.sigmar;
  const double sig = proton ? g.sigmap : g.sigman;
  e.proabs = sig > 0.0 ? kMbToFm2 * (proton ? g3.sigmpa() : g3.sigmna()) / sig : 0.0;
  if (e.proabs <= e.rndint) {
    NUCGEO.ntargt[ip] = 1;
    NUCFLG.lprabs = false;
  } else {
    NUCFLG.lprabs = true;
    e.rndint /= e.proabs;
    if (!absorption()) return Go::reject;
  }
  return e.lbchck ? locate_only() : channel();
}

// --- A refused collision ------------------------------------------------------------

void pauli_refusal() {
  PAREVT.lmlccr = false;
  // In the fast cascade the formation length returns to the value saved at the last step of the
  // path. Otherwise it is dropped, and nnpaul moves ahead so that the next trial counts this one
  // in inpaul.
  if (fast()) {
    e.ilincl = 0;
    e.pathfr = TMPNUC.pafrft;
  } else {
    ++e.nnpaul;
    e.pathfr = 0;
    TMPNUC.crrftp = TMPNUC.crrftn = 1e30;
    TMPNUC.pafrft = 0;
  }
}

Go refusal() {
  const Nucge2& g = NUCGE2;
  // A new exponential number may be drawn for the rest of the chord, because an exponential law
  // has no memory of the depth already crossed. With a chord of 1 fm, depth 0.5 and sbres 0.3, the
  // rest is 0.6 fm.
  const double a = -std::log(1 - zqrndm());
  const double s = g.sbres * e.rhrusf;
  const double l = e.sbbin > 0.0 ? e.dcurbn * g.sbres / e.sbbin : 0.0;
  e.sbcom = s;
  e.sbmfp = a / e.wpacty;
  e.sacom = e.sabcm = 0;
  if (e.pathfr > kTiny && g.sbres > kTiny) formation_part(l, s);
  else e.dcurac = e.dcurab = 0;
  e.dcuhlp = l;
  if (e.sbmfp < s) return Go::collide;
  // When the rest is crossed without a collision the walk goes on with the next bin, with the same
  // steps as a full bin. Past mesfbn the path ends, which in the fast cascade means no collision
  // and otherwise a new trial.
  if (INCPOT.mesfbn >= NUCSFT.isfint) {
    e.sbmfp -= s;
    if (time_passes(l)) return Go::done;
    e.pathfr -= e.dcurac;
    phases_grow(l);
    return Go::bin_step;
  }
  if (fast()) {
    NUCGEO.ntargt[ipt()] = -1000;
    return Go::done;
  }
  return Go::trial;
}

void run(Go g, bool& lblwbr) {
  // Each state function returns the next state, so the path may go back from a refusal to the walk
  // or the set-up without recursion. A Pauli refusal first does its bookkeeping and then falls
  // into the ordinary refusal.
  for (long n = 0; n < kTransitions; ++n) {
    switch (g) {
      case Go::setup: g = potential_setup(lblwbr); break;
      case Go::trial: g = trial(lblwbr); break;
      case Go::bin_step: g = bin_step(); break;
      case Go::collide: g = collide(); break;
      case Go::pauli_reject: pauli_refusal(); [[fallthrough]];
      case Go::reject: g = refusal(); break;
      case Go::rest: g = start_inside(); break;
      case Go::done: return;
    }
  }
  stuck(lblwbr);
}

}  // namespace

void bimsel(int jproj, double txx, double tyy, double tzz, bool& lbchck, bool& lblwbr) {
  // The order is fixed: the options and counters are reset, then the nuclei are made current,
  // which may turn an ion into a nucleon, and only after that is the type of kproj read. A jproj
  // of 0 stops once the tables are current, with the opacities at 2.
  start_of_call(jproj, txx, tyy, tzz, lblwbr);
  e.lbchck = lbchck;
  make_nuclei_current();
  e.vbarmx = 0;
  if (jproj == 0) {
    NUCPWI.lllmax = -1, NUCPWI.lllact = 0;
    NUCGE2.opacty = NUCGE3.opnopa = 2.0;
    return;
  }
  e.jptype = PART.iptype[PART.kptoip[e.kproj]];
  NUCGE3.kprin = e.kproj;
  if (NUCFLG.lpnncl[ipt()]) {
    single_nucleon(lbchck, lblwbr);
    return;
  }
  length_and_size();
  free_unfolding_sections();
  run(Go::setup, lblwbr);
}

void bimnxt(bool& lbchck, bool& lblwbr) {
  lblwbr = false;
  e.lbchck = lbchck;
  // A value below -9999 left by the caller asks for a new impact parameter instead of a
  // continuation of the old path.
  if (NUCGEO.ntargt[ipt()] < -9999) {
    run(Go::trial, lblwbr);
    return;
  }
  // The walk resumes in the bin where the collision was found, so the bin saved by bin_step
  // replaces whatever isfcol holds now. Everything else about the path comes from the state bimsel
  // left.
  NUCGE3.isfcol = e.isfsav;
  if (at_rest_or_neutrino()) {
    if (fast()) {
      NUCGEO.ntargt[ipt()] = -1000;
      return;
    }
    start_flag();
    rstnxt();
    return;
  }
  // A refusal by the collision routine is treated like a Pauli refusal, so it enters the trial
  // counts in the same way and the search goes on along the rest of the chord.
  run(Go::pauli_reject, lblwbr);
}

bool bimsel_absorption_for_tests(int itfrmi, double rndint) {
  // This prepares just the part of the state that absorption() reads from here; kprin, the slots
  // and the tables must already be set by the test.
  e.kproj = NUCGE3.kprin;
  e.itfrmi = itfrmi;
  e.rndint = rndint;
  partner_kind(itfrmi);
  decode_options();
  return absorption();
}

BimselDiagnostics& bimsel_diagnostics() { return diag; }
// The value stays in force for later calls until a negative one is given, so a test has to reset
// it.
void bimsel_fixed_sigma(double sigma_mb) { g_fixed_sigma = sigma_mb; }

}  // namespace zqora
