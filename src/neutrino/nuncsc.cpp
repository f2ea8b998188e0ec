// One neutrino-nucleon collision inside a nucleus: the channel chosen in
// proportion to the channel cross sections, its final state from the
// channel's generator, rotated and boosted into the caller's frame, the
// polarisation of the charged lepton, and the balance of energy, momentum,
// charge and baryon number; the products go to the start buffer NDNICM.
#include <algorithm>
#include <cmath>

#include "events/partbl.h"
#include "neutrino/collision_internal.h"
#include "neutrino/frames.h"
#include "neutrino/neutrino.h"
#include "records/cmsres.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nuinfo.h"
#include "records/part.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

bool first_event = true;
// The channel is set anew by each nuncsc call and is -1 when none was drawn; failures accumulate
// until reset_nuncsc, and polarisation is rewritten only by collisions that get as far as
// lepton_polarisation.
NuncscTrace trace;

struct ChannelOf {
  int type;
  int current;
  const char* stop;
};
// The row order must match the array s in choose_channel, whose index selects the row here.
constexpr ChannelOf kChannels[8] = {
    {1, 1, " STOP:NUNCSC-QE-CC-BELOW-THRESHOLD"},  {1, 0, " STOP:NUNCSC-QE-NC-BELOW-THRESHOLD"},
    {2, 1, " STOP:NUNCSC-RES-CC-BELOW-THRESHOLD"}, {2, 0, " STOP:NUNCSC-RES-NC-BELOW-THRESHOLD"},
    {3, 1, " STOP:NUNCSC-DIS-CC-BELOW-THRESHOLD"}, {3, 0, " STOP:NUNCSC-DIS-NC-BELOW-THRESHOLD"},
    {4, 1, " STOP:NUNCSC-CHA-CC-BELOW-THRESHOLD"}, {4, 0, " STOP:NUNCSC-CHA-NC-BELOW-THRESHOLD"},
};

// Channel (0..7) of r in the running sum of target t; -1 when all vanish.
int choose_channel(int t) {
  const Nuinfo& u = NUINFO;
  const double s[8] = {u.sgqecc[t], u.sgqenc[t], u.sgrscc[t], u.sgrsnc[t],
                       u.sgdscc[t], u.sgdsnc[t], u.sgchcc[t], u.sgchnc[t]};
  double total = 0.0;
  for (double v : s) total += v;
  // Written as a negation so that a NaN sum is refused as well as a zero one.
  if (!(total > 0.0)) return -1;
  const double r = zqrndm() * total;
  double run = 0.0;
  for (int k = 0; k < 7; ++k) {
    run += s[k];
    // The strict comparison passes over channels of zero weight: with s = 2, 0, 1, 0, 3, 0, 0, 0
    // and r = 2, the running sum stays at 2 for k = 0 and 1, reaches 3 at k = 2, and 2 is
    // returned.
    if (r < run) return k;
  }
  return 7;
}

void quasi_elastic(int kproj, int& ismpln) {
  const Nikncm& n = NIKNCM;
  if (n.lnuxok && first_event) {
    fnuxin(mpdgha(kproj), 3 - n.icnikn, 2.0, 1.0);
    fnuxfl();
  }
  if (NUINFO.lnuxqe) {
    doqanc(ismpln);
    return;
  }
  doqenc(ismpln);
  // The baryon gets the total energy less the lepton's, so the two energies add up to umnikn. The
  // doqanc branch returns before this step.
  back_to_back(n.klnikn, PART.am[n.klnikn], n.ecmlnk, n.kbnikn, PART.am[n.kbnikn], n.umnikn - n.ecmlnk, n.pcmonk,
               n.omcsnk);
}

// The channel's final state in NDNICM (centre of mass).
void generate(int kproj, int ktarg, int channel, double entrno, bool llabfr) {
  const ChannelOf& c = kChannels[channel];
  bool below = false;
  // The set-up is repeated for the drawn channel because computing the cross sections may have
  // left NIKNCM describing another one.
  niknst(kproj, ktarg, c.current, c.type, entrno, llabfr, below);
  if (below) zqstop_error(c.stop);
  int ismpln = 0;
  switch (c.type) {
    case 1: quasi_elastic(kproj, ismpln); break;
    case 2: dorsnc(ismpln); break;
    case 3: dodsnc(ismpln); break;
    default: dochnc(ismpln); break;
  }
}

// Must run before any boost, since the boost vectors are built along (txi, tyi, tzi) while the
// generators' momenta still refer to the z axis.
void rotate_all(double txi, double tyi, double tzi) {
  Ndnicm& d = NDNICM;
  for (int k = 1; k <= d.ncdcsc; ++k) rotate_to_direction(txi, tyi, tzi, d.pxndni[k], d.pyndni[k], d.pzndni[k]);
  Cmsres& c = CMSRES;
  for (int k = c.nres0 + 1; k <= c.nres; ++k) rotate_to_direction(txi, tyi, tzi, c.pxr[k], c.pyr[k], c.pzr[k]);
}

// The running balance of the products against the initial state.
struct Balance {
  int dq = 0, db = 0;
  double p[3] = {0.0, 0.0, 0.0};
  double e = 0.0;
  // Both tolerances have to be set by one of the two frame functions before failed() is called;
  // left at zero, the >= tests would report even a perfect balance.
  double tole = 0.0, tolp = 0.0;
  bool failed() const {
    return std::fabs(p[0]) >= tolp || std::fabs(p[1]) >= tolp || std::fabs(p[2]) >= tolp || std::fabs(e) >= tole ||
           dq != 0 || db != 0;
  }
};

// The four-vectors of the neutrino and the target nucleon for the
// polarisation (energy first).
struct Initial {
  double nu[4];
  double tg[4];
};

// Products and CMSRES hadrons boosted to the laboratory and put on their
// mass shells; slot 0 the projectile.
Initial to_laboratory(const double* t, Balance& b) {
  const Nikncm& n = NIKNCM;
  Ndnicm& d = NDNICM;
  const double amt = PART.am[n.ktnikn];
  // Gamma and eta of the centre of mass for a massless projectile on a nucleon at rest. With
  // nucleon mass 1 and energy 4, umnikn is 3, gamma 5/3 and eta 4/3, so gamma squared less eta
  // squared is 1.
  const double gam = (n.eneink + amt) / n.umnikn;
  const double eta[3] = {n.eneink * t[0] / n.umnikn, n.eneink * t[1] / n.umnikn, n.eneink * t[2] / n.umnikn};
  b.tole = (n.eneink + amt) * 1e-10;
  b.tolp = std::max(n.eneink, n.umnikn) * 1e-10;
  for (int j = 0; j < 3; ++j) b.p[j] = -n.eneink * t[j];
  b.e = -(n.eneink + amt);
  for (int k = 1; k <= d.ncdcsc; ++k) {
    lorentz_boost(gam, eta, d.etndni[k], d.pxndni[k], d.pyndni[k], d.pzndni[k]);
    onto_mass_shell(d.etndni[k], d.amndni[k], d.pxndni[k], d.pyndni[k], d.pzndni[k]);
    // Summed after the mass-shell step, so the balance tests the values that are actually stored.
    // The CMSRES hadrons below are transformed likewise but do not enter the sum.
    b.e += d.etndni[k];
    b.p[0] += d.pxndni[k], b.p[1] += d.pyndni[k], b.p[2] += d.pzndni[k];
  }
  Cmsres& c = CMSRES;
  for (int k = c.nres0 + 1; k <= c.nres; ++k) {
    lorentz_boost(gam, eta, c.her[k], c.pxr[k], c.pyr[k], c.pzr[k]);
    onto_mass_shell(c.her[k], c.amr[k], c.pxr[k], c.pyr[k], c.pzr[k]);
  }
  const double m = PART.am[n.kpnikn];
  // The factored form keeps precision when the energy is close to the mass, where subtracting the
  // squares would cancel digits.
  const double p0 = m > 1e-30 ? std::sqrt((n.eneink - m) * (n.eneink + m)) : n.eneink;
  d.etndni[0] = n.eneink;
  d.amndni[0] = m;
  d.pxndni[0] = p0 * t[0], d.pyndni[0] = p0 * t[1], d.pzndni[0] = p0 * t[2];
  return {{n.eneink, p0 * t[0], p0 * t[1], p0 * t[2]}, {n.amtnik, 0.0, 0.0, 0.0}};
}

// Products summed as they are; slot 0 the projectile, boosted to the
// laboratory.
Initial in_centre_of_mass(const double* t, Balance& b) {
  const Nikncm& n = NIKNCM;
  Ndnicm& d = NDNICM;
  b.tole = b.tolp = n.umnikn * 1e-10;
  // Only the energy starts from a nonzero value, because the total momentum vanishes in this
  // frame.
  b.e = -n.umnikn;
  for (int k = 1; k <= d.ncdcsc; ++k) {
    b.e += d.etndni[k];
    b.p[0] += d.pxndni[k], b.p[1] += d.pyndni[k], b.p[2] += d.pzndni[k];
  }
  const double amt = PART.am[n.ktnikn];
  const double gam = (n.eneink + amt) / n.umnikn;
  const double eta[3] = {n.eneink * t[0] / n.umnikn, n.eneink * t[1] / n.umnikn, n.eneink * t[2] / n.umnikn};
  const double pc = n.pcmink;
  double e = pc, px = pc * t[0], py = pc * t[1], pz = pc * t[2];
  lorentz_boost(gam, eta, e, px, py, pz);
  d.etndni[0] = e;
  d.amndni[0] = PART.am[n.kpnikn];
  d.pxndni[0] = px, d.pyndni[0] = py, d.pzndni[0] = pz;
  const double et = std::sqrt(pc * pc + n.amtnik * n.amtnik);
  // The returned vectors stay in the centre of mass, unlike slot 0, because lepton_polarisation
  // combines them with the products, which are still in that frame.
  return {{pc, pc * t[0], pc * t[1], pc * t[2]}, {et, -pc * t[0], -pc * t[1], -pc * t[2]}};
}

// (e, k) in the rest frame of a body moving with gamma gl, eta el.
void to_rest_frame(double gl, const double* el, const double* v, double* k) {
  const double ek = el[0] * v[1] + el[1] * v[2] + el[2] * v[3];
  // Check with the body's own vector, v = (gl, el): ek is gl squared less 1, ek / (gl + 1) is gl -
  // 1, the bracket becomes 1 and k comes out zero.
  for (int j = 0; j < 3; ++j) k[j] = v[j + 1] - el[j] * (v[0] - ek / (gl + 1.0));
}

void lepton_polarisation(const Initial& in) {
  const Nikncm& n = NIKNCM;
  Ndnicm& d = NDNICM;
  // Cleared first, so that a neutral-current collision, which returns below, does not keep the
  // previous lepton's values.
  d.pollpt[1] = d.pollpt[2] = d.pollpt[3] = 0.0;
  d.po0lpt = d.polprl = 0.0;
  trace.polarisation = 0.0;
  if (n.icnikn != 1 || n.idnikn < 1) return;
  // Product slot 1 must hold the charged lepton; its momentum defines the rest frame into which
  // target and neutrino are taken.
  const double m = n.amlnik, e = d.etndni[1];
  const double pl[3] = {d.pxndni[1], d.pyndni[1], d.pzndni[1]};
  const double gl = e / m;
  const double el[3] = {pl[0] / m, pl[1] / m, pl[2] / m};
  double kt[3], kn[3];
  to_rest_frame(gl, el, in.tg, kt);
  to_rest_frame(gl, el, in.nu, kn);
  double pol[3], pmod2 = 0.0;
  if (n.idnikn == 1) qeccpl(n.q2nikn, kt, kn, pol, pmod2);
  else dsccpl(n.q2nikn, n.w2nikn, kt, kn, pol, pmod2);
  polarisation_to_products(pol, pmod2, e, pl, m);
}

// Reports and counts the imbalance without stopping; the products remain in NDNICM as they are.
void report(int kproj, int ktarg, const Balance& b) {
  write_free(15, {" *** Nuncsc: failure!!!: NCDCSC, KPROJ, KTARG, UMNIKN: ", NDNICM.ncdcsc, kproj, ktarg,
                  NIKNCM.umnikn});
  write_free(15, {"  ICCHCK, IBCHCK: ", b.dq, b.db});
  write_free(15, {"  PXCHCK, PYCHCK, PZCHCK: ", b.p[0], b.p[1], b.p[2]});
  write_free(15, {"  ETCHCK: ", b.e});
  ++trace.failures;
}

}  // namespace

// Takes the polarisation vector in the lepton's rest frame, with pmod2 its squared length, and
// boosts it as a four-vector with zero time component. A vector longer than 1 is scaled to unit
// length in the caller's array.
void polarisation_to_products(double* pol, double pmod2, double el, const double* pl, double m) {
  Ndnicm& d = NDNICM;
  const double pabs = std::sqrt(pmod2);
  if (pabs > 1.0) {
    for (int j = 0; j < 3; ++j) pol[j] /= pabs;
  }
  trace.polarisation = std::min(pabs, 1.0);
  const double gl = el / m;
  const double eta[3] = {pl[0] / m, pl[1] / m, pl[2] / m};
  const double ep = pol[0] * eta[0] + pol[1] * eta[1] + pol[2] * eta[2];
  // For pol = 0.5 along the momentum with gl = 5/3 and eta = 4/3, ep is 2/3 and the component
  // grows to 0.5 + 1/3 = 5/6, which is gl times 0.5.
  for (int j = 0; j < 3; ++j) d.pollpt[j + 1] = pol[j] + eta[j] * ep / (gl + 1.0);
  d.po0lpt = ep;
  const double plen = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  double s = 0.0;
  // The subtracted term equals the one added by the boost, so polprl is the rest-frame
  // polarisation along the momentum, 0.5 in the same example, and zero for a lepton at rest.
  for (int j = 0; j < 3; ++j) s += pl[j] * (d.pollpt[j + 1] - ep * pl[j] / (el + m));
  d.polprl = plen > 0.0 ? s / plen : 0.0;
}

void nuncsc(int kproj, int ktarg, double entrno, double txi, double tyi, double tzi, bool llabfr, bool lxsini) {
  Ndnicm& d = NDNICM;
  Cmsres& c = CMSRES;
  d.ncdcsc = 0;
  d.ndnitr = ktarg;
  c.nres = c.nres0 = c.nvrres = 0;
  // Maps target code 1 (proton) to index 1 and 8 (neutron) to index 2, as the NUINFO arrays
  // expect.
  const int t = ktarg / 8 + 1;
  trace.channel = -1;
  if (!lxsini) {
    // The totals in sg are not used; the call is made for the channel values it leaves in NUINFO.
    // The arguments -1, -1 ask for both currents and all interaction types. With lxsini set, the
    // caller must have filled NUINFO for this target already.
    double sg[2] = {0.0, 0.0};
    nixsst(kproj, ktarg, -1, -1, entrno, llabfr, sg);
  }
  const int channel = choose_channel(t);
  // With no open channel the call ends with ncdcsc at zero, which tells the caller that no
  // collision took place.
  if (channel < 0) return;
  trace.channel = channel;
  generate(kproj, ktarg, channel, entrno, llabfr);
  first_event = false;
  if (d.ncdcsc == 0) return;
  rotate_all(txi, tyi, tzi);
  Balance b;
  // Charge and baryon number start at minus the initial state, so adding the products must bring
  // both to exactly zero.
  b.dq = -PART.ich[kproj] - PART.ich[ktarg];
  b.db = -PART.ibar[kproj] - PART.ibar[ktarg];
  for (int k = 1; k <= d.ncdcsc; ++k) {
    b.dq += PART.ich[d.kncdcs[k]];
    b.db += PART.ibar[d.kncdcs[k]];
  }
  const double dir[3] = {txi, tyi, tzi};
  const Initial in = llabfr ? to_laboratory(dir, b) : in_centre_of_mass(dir, b);
  lepton_polarisation(in);
  if (b.failed()) report(kproj, ktarg, b);
}

const NuncscTrace& nuncsc_trace() { return trace; }

void reset_nuncsc() {
  first_event = true;
  trace = NuncscTrace{};
}

}  // namespace zqora
