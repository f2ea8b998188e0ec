// One peripheral nucleus-nucleus collision at the current impact parameter:
// the overlap counted nucleon by nucleon decides between inelastic
// scattering, transfer, incomplete fusion and the three-body break-up;
// the chosen mechanism writes its bodies to the event record, or hands the
// middle source to pre-equilibrium emission.
#include <cmath>

#include "ionion/ionion.h"
#include "ionion/percol.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/dtevt.h"
#include "records/excsha.h"
#include "records/ionpbm.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;

// Both lines on the print unit (when printing is on) and on the error log.
void both_logs(const char* a, const char* b) {
  // The print unit gets the lines only with lprbme on, while unit 15 gets them in either case, so
  // these errors leave a trace in runs without printing.
  const Outmer& o = OUTMER;
  if (o.lprbme) {
    write_free(o.lunbme, {a});
    write_free(o.lunbme, {b});
  }
  write_free(15, {a});
  write_free(15, {b});
}

void print_two(const char* a, const char* b) {
  const Outmer& o = OUTMER;
  if (!o.lprbme) return;
  write_free(o.lunbme, {a});
  write_free(o.lunbme, {b});
}

void mechanism_header(const char* name) {
  const Outmer& o = OUTMER;
  if (!o.lprbme) return;
  write_free(o.lunbme, {name});
  write_free(o.lunbme, {" impact parameter [fm] ", DENOVE.bimpar});
}

// The limits are 200 neutrons and 130 protons. Each caller tests its middle source here before
// bme_ground_mass is asked for its mass, and resamples when the test is true.
bool too_heavy(int a, int z) { return a - z > 200 || z > 130; }

// A spectator's momentum: drawn about its mean, or the mean itself when it
// is the whole parent (drawn = false).
double spectator_momentum(const BmeCm& cm, int a0, int ax, int aother, double theta, int option, double cut,
                          bool drawn) {
  const double e = IONPBM.elabpn;
  double pmax = 0.0;
  // bme_mean_momentum also fills pmax, so it has to run before the truncated draw, which uses pmax
  // as its upper limit.
  const double p0 = bme_mean_momentum(cm, a0, ax, theta, option, pmax);
  if (!drawn) return p0;
  // The last argument of fsigma selects the width, -1 for the side below p0 and 1 for the side
  // above it. The draw stays between cut times p0 and pmax.
  return bme_truncated_momentum(p0, pmax, fsigma(a0, ax, aother, e, -1), fsigma(a0, ax, aother, e, 1), cut);
}

// A sign of -1 turns round all three components, so two bodies given the same phi and opposite
// signs leave on opposite sides of the beam in one plane.
void set_momentum(BmeBody& b, double p, double theta, double phi, double sign) {
  b.p[0] = sign * p * std::sin(theta) * std::cos(phi);
  b.p[1] = sign * p * std::sin(theta) * std::sin(phi);
  b.p[2] = sign * p * std::cos(theta);
}

// Maps 0 to 0 and 1 to 1 and lifts the values between: a middle source with half of the nucleons,
// f = 0.5, gets 0.75 of the excitation energy.
double fraction_share(double f) { return 1.0 - (1.0 - f) * (1.0 - f); }

// A two-body final state of a spectator X (direction redir) and MS: angle,
// momentum, sharing, laboratory conversion; false to resample.
bool spectator_and_source(const BmeCm& cm, BmeBody& x, BmeBody& ms, int a0, int a0ms, double redir, BmeTag tag,
                          int option, bool drawn, double eesha1) {
  const double k = bme_angle_slope(bme_k0(0.46, 0.85), x.a, a0, tag);
  const double theta = bme_polar_draw(k);
  const double p = spectator_momentum(cm, a0, x.a, a0ms, theta, option, 0.001, drawn);
  const double phi = kTwoPi * zqrndm();
  set_momentum(x, p, theta, phi, 1.0);
  // Only the beam component changes sign for a target residue. The transverse part can stay, since
  // phi is uniform over the full circle.
  x.p[2] *= redir;
  for (int i = 0; i < 3; ++i) ms.p[i] = -x.p[i];
  Excsha& s = EXCSHA;
  // Case 2 is the two-body balance. One squared momentum is enough because both bodies carry the
  // same magnitude p. These fields must be filled before bme_share_excitation, which solves the
  // balance from them.
  s.iicase = 2;
  s.fmfirs = x.m0, s.fmseco = ms.m0, s.p2firs = p * p;
  s.eesha1 = eesha1;
  // The array holds copies, so the rescaled momenta have to be copied back to x and ms below. On
  // failure x and ms keep the momenta from before the scaling.
  BmeBody bodies[2] = {x, ms};
  double exctot = 0.0;
  if (!bme_share_excitation(bodies, 2, false, exctot)) return false;
  x.p[0] = bodies[0].p[0], x.p[1] = bodies[0].p[1], x.p[2] = bodies[0].p[2];
  for (int i = 0; i < 3; ++i) ms.p[i] = bodies[1].p[i];
  // The excitation energies must be set before bme_to_lab, because mass() includes them and the
  // laboratory energy is built from that mass.
  ms.exc = eesha1 * exctot;
  x.exc = (1.0 - eesha1) * exctot;
  bme_to_lab(x, cm);
  bme_to_lab(ms, cm);
  return true;
}

void middle_source_entry(int i, const BmeBody& ms, bool nucleon_if_single) {
  DTEVT1.nhkk = i;
  bme_write_entry(i, ms, nucleon_if_single);
}

void transfer(const BmeCm& cm, int idap, int idat, bool& lresampl, bool lms2buf) {
  const Ionpbm& p = IONPBM;
  mechanism_header(" TRANSFER REACTION");
  BmeBody re, ms;
  double redir = 1.0;
  int a0 = 0, a0ms = 0;
  // The nucleus that lies wholly in the middle source has no residue, so the residue comes from
  // the other one. With the whole projectile inside, the residue is cut from the target and redir
  // = -1 sends it backwards in the centre of mass.
  if (idap == p.iapbme) {
    if (idat == 0) {
      both_logs(" PERCOL: PROJ INSIDE", " THE TARGET BUT TARGET-LIKE=TARGET !!");
      zqstop_error();
    }
    // With both nuclei wholly absorbed no residue is left to form a two-body state.
    if (idat == p.iatbme) {
      print_two(" RESAMPLING! Complete fusion ", "because of an impact parameter too low");
      lresampl = true;
      return;
    }
    re.a = p.iatbme - idat;
    re.z = bme_charge_draw(re.a, p.iatbme, p.iztbme);
    redir = -1.0, a0 = p.iatbme, a0ms = p.iapbme;
  } else if (idat == p.iatbme) {
    if (idap == 0) {
      both_logs(" PERCOL: TARGET INSIDE", " THE PROJ BUT PROJ-LIKE=PROJ !!");
      zqstop_error();
    }
    re.a = p.iapbme - idap;
    re.z = bme_charge_draw(re.a, p.iapbme, p.izpbme);
    a0 = p.iapbme, a0ms = p.iatbme;
  } else {
    // Not reached from the decision tree; the event is drawn again.
    both_logs(" PERCOL: TRANSFER REACTION", " WITHOUT FULL INCLUSION ?!");
    lresampl = true;
    return;
  }
  // The middle source takes every nucleon and charge not in the residue. A projectile of 12 on a
  // target of 40 with idat = 10 gives a residue of 30 and a source of 12 + 40 - 30 = 22.
  ms.a = p.iapbme + p.iatbme - re.a;
  ms.z = p.izpbme + p.iztbme - re.z;
  if (too_heavy(ms.a, ms.z)) {
    print_two(" RESAMPLING! Middle source ", "too heavy");
    lresampl = true;
    return;
  }
  re.m0 = bme_ground_mass(re.a, re.z);
  ms.m0 = bme_ground_mass(ms.a, ms.z);
  // A share of 1 leaves nothing for a single nucleon, which cannot be excited. For the source of
  // 22 among 52 nucleons the share is 1 - (30/52)^2, about 0.67.
  const double eesha1 = re.a <= 1 ? 1.0 : fraction_share(static_cast<double>(ms.a) / (p.iapbme + p.iatbme));
  if (!spectator_and_source(cm, re, ms, a0, a0ms, redir, BmeTag::RE, 1, true, eesha1)) {
    lresampl = true;
    return;
  }
  bme_table_header();
  bme_table_line(re, re.exc);
  bme_table_line(ms, ms.exc);
  OUTMER.ltrans = true;
  // The residue is recorded first, as entry 1. The middle source becomes entry 2 only when it is
  // not handed over to pre-equilibrium emission.
  DTEVT1.nhkk = 1;
  bme_write_entry(1, re, true);
  // redir still tells which nucleus lost the residue, so its nucleons are subtracted from that
  // side and zeros are passed for the other.
  const bool proj_side = redir > 0.0;
  if (lms2buf && bme_hand_over(ms, proj_side ? re.a : 0, proj_side ? re.z : 0, proj_side ? 0 : re.a,
                               proj_side ? 0 : re.z, " Second fragment (MS) is going through", " pre-equilibrium"))
    return;
  middle_source_entry(2, ms, false);
}

void incomplete_fusion(const BmeCm& cm, const BmeBody& pl, const BmeBody& tl, BmeBody ms, bool absorb_pl,
                       bool& lresampl, bool lms2buf) {
  const Ionpbm& p = IONPBM;
  BmeBody cf = absorb_pl ? tl : pl;
  const BmeBody& absorbed = absorb_pl ? pl : tl;
  const double redir = absorb_pl ? -1.0 : 1.0;
  const int a0 = absorb_pl ? p.iatbme : p.iapbme, a0ms = absorb_pl ? p.iapbme : p.iatbme;
  // ms came by value, so adding the absorbed spectator leaves the caller's source as it was. The
  // size test has to follow, since the sum can exceed limits that the source alone met.
  ms.a += absorbed.a, ms.z += absorbed.z;
  if (too_heavy(ms.a, ms.z)) {
    print_two(" RESAMPLING! Middle source ", "too heavy (IF)");
    lresampl = true;
    return;
  }
  cf.m0 = bme_ground_mass(cf.a, cf.z);
  ms.m0 = bme_ground_mass(ms.a, ms.z);
  const double eesha1 = cf.a < 2 ? 1.0 : fraction_share(static_cast<double>(ms.a) / (p.iapbme + p.iatbme));
  // When cf is the whole parent nucleus, cf.a equals a0 and its momentum is the mean rather than a
  // draw.
  if (!spectator_and_source(cm, cf, ms, a0, a0ms, redir, BmeTag::CF, 2, cf.a < a0, eesha1)) {
    lresampl = true;
    return;
  }
  // The exact comparison works because bme_to_lab assigns this same value, 2 pi, as a marker for
  // zero laboratory momentum.
  if (cf.thlab == kTwoPi) write_free(15, {"BME/PERCOL: zero lab momentum for CF "});
  if (ms.thlab == kTwoPi) write_free(15, {"BME/PERCOL: zero lab momentum for MS", " (3B-IF)"});
  if (OUTMER.lprbme) write_free(OUTMER.lunbme, {" Incomplete fusion"});
  bme_table_header();
  bme_table_line(cf, cf.exc);
  bme_table_line(ms, ms.exc);
  OUTMER.l3bifu = true;
  DTEVT1.nhkk = 1;
  bme_write_entry(1, cf, true);
  const bool proj_side = !absorb_pl;
  if (lms2buf && bme_hand_over(ms, proj_side ? cf.a : 0, proj_side ? cf.z : 0, proj_side ? 0 : cf.a,
                               proj_side ? 0 : cf.z, " Second fragment (MS+P/TL) is going",
                               " through pre-equilibrium"))
    return;
  middle_source_entry(2, ms, false);
}

// The target-like angle is the projectile-like one shifted up or down by a Gaussian amount in
// degrees. For rewems = 0.2 the scale is 375^0.25, about 4.4 degrees. Shifts reaching thpl are
// drawn again, which keeps the lower angle above zero.
double correlated_tl_angle(double thpl, double rewems) {
  double theshi = 0.0;
  do {
    double g = 0.0;
    zqnrrn(g);
    theshi = std::abs(g) * std::pow(1875.0 * rewems, 0.25) * kPi / 180.0;
  } while (theshi >= thpl);
  const double solang = std::cos(thpl - theshi) - std::cos(thpl + theshi);
  // A vanishing band would make the division below meaningless, so the unshifted angle is
  // returned.
  if (solang < 5e-16) return thpl;
  // The lower angle is chosen with the inner band's part of the solid angle. For thpl = 60 and a
  // shift of 30 degrees this is (0.866 - 0.5) / 0.866, about 0.42.
  const double chox = (std::cos(thpl - theshi) - std::cos(thpl)) / solang;
  return zqrndm() < chox ? thpl - theshi : thpl + theshi;
}

// Share of the spectators' excitation energy that goes to the target-like one; a single nucleon
// gets none.
double tl_share(const BmeBody& pl, const BmeBody& tl) {
  if (tl.a == 1) return 0.0;
  if (pl.a == 1) return 1.0;
  const double e = static_cast<double>(tl.a) / (pl.a + tl.a);
  double g = 0.0;
  do zqnrrn(g);
  while (!(std::abs(g) < 3.0));
  // The smaller distance to 0 or 1 scales the fluctuation, so with |g| < 3 the result stays
  // between them. For 10 target-like and 30 projectile-like nucleons e is 0.25 and the share lies
  // between 0 and 0.5.
  return e + std::min(e, 1.0 - e) * g / 3.0;
}

void three_body_breakup(const BmeCm& cm, BmeBody pl, BmeBody tl, BmeBody ms, bool& lresampl, bool lms2buf) {
  const Ionpbm& p = IONPBM;
  pl.m0 = bme_ground_mass(pl.a, pl.z);
  tl.m0 = bme_ground_mass(tl.a, tl.z);
  ms.m0 = bme_ground_mass(ms.a, ms.z);
  const double k0 = bme_k0(0.46, 0.85);
  const double thpl = bme_polar_draw(bme_angle_slope(k0, pl.a, p.iapbme, BmeTag::PL));
  const double ppl = spectator_momentum(cm, p.iapbme, pl.a, p.iatbme, thpl, 1, 0.0, pl.a < p.iapbme);
  const double rewems = static_cast<double>(ms.a) / (p.iapbme + p.iatbme);
  const double thtl = bme_tl_correlated(rewems) ? correlated_tl_angle(thpl, rewems)
                                             : bme_polar_draw(bme_angle_slope(k0, tl.a, p.iatbme, BmeTag::TL));
  const double ptl = spectator_momentum(cm, p.iatbme, tl.a, p.iapbme, thtl, 1, 0.0, tl.a < p.iatbme);
  const double phi = kTwoPi * zqrndm();
  set_momentum(pl, ppl, thpl, phi, 1.0);
  set_momentum(tl, ptl, thtl, phi, -1.0);
  // The middle source balances the two spectators, which keeps the total centre-of-mass momentum
  // zero.
  for (int i = 0; i < 3; ++i) ms.p[i] = -(pl.p[i] + tl.p[i]);
  Excsha& s = EXCSHA;
  s.iicase = 1;
  s.p2firs = ppl * ppl, s.p2seco = ptl * ptl;
  s.p2thir = ms.p[0] * ms.p[0] + ms.p[1] * ms.p[1] + ms.p[2] * ms.p[2];
  s.fmfirs = pl.m0, s.fmseco = tl.m0, s.fmthir = ms.m0;
  // A middle source of one nucleon gets no excitation energy, and it gets the whole when both
  // spectators are single nucleons.
  s.eesha1 = ms.a == 1 ? 0.0 : (pl.a == 1 && tl.a == 1 ? 1.0 : fraction_share(rewems));
  s.eesha2 = tl_share(pl, tl);
  BmeBody bodies[3] = {pl, tl, ms};
  double exctot = 0.0;
  if (!bme_share_excitation(bodies, 3, true, exctot)) {
    lresampl = true;
    return;
  }
  // The three shares add up to exctot. With eesha1 = 0.75 and eesha2 = 0.4 they are 0.15, 0.10 and
  // 0.75 of it.
  bodies[0].exc = (1.0 - s.eesha2) * (1.0 - s.eesha1) * exctot;
  bodies[1].exc = s.eesha2 * (1.0 - s.eesha1) * exctot;
  bodies[2].exc = s.eesha1 * exctot;
  bme_table_header();
  for (BmeBody& b : bodies) {
    bme_to_lab(b, cm);
    bme_table_line(b, b.exc);
  }
  OUTMER.l3body = true;
  DTEVT1.nhkk = 2;
  bme_write_entry(1, bodies[0], true);
  bme_write_entry(2, bodies[1], true);
  if (lms2buf && bme_hand_over(bodies[2], pl.a, pl.z, tl.a, tl.z, " Third fragment (MS) is going through",
                               " pre-equilibrium"))
    return;
  middle_source_entry(3, bodies[2], true);
}

void three_body_branch(const BmeCm& cm, int idap, int idat, bool& lresampl, bool lms2buf) {
  const Ionpbm& p = IONPBM;
  mechanism_header(" THREE BODY SCATTERING");
  BmeBody pl, tl, ms;
  pl.a = p.iapbme - idap;
  pl.z = bme_charge_draw(pl.a, p.iapbme, p.izpbme);
  tl.a = p.iatbme - idat;
  tl.z = bme_charge_draw(tl.a, p.iatbme, p.iztbme);
  // Subtracting both spectators from the totals conserves nucleon number and charge.
  ms.a = p.iapbme + p.iatbme - pl.a - tl.a;
  ms.z = p.izpbme + p.iztbme - pl.z - tl.z;
  if (too_heavy(ms.a, ms.z)) {
    print_two(" RESAMPLING! Middle source ", "too heavy");
    lresampl = true;
    return;
  }
  double plifpr = 0.0, tlifpr = 0.0;
  msinfu(p.elabpn, pl.a, tl.a, plifpr, tlifpr);
  const double r = zqrndm();
  // One uniform decides both questions: tlifpr is the total probability of incomplete fusion and
  // plifpr its part for absorbing PL. At 25 MeV/n, with 4 and 12 spectator nucleons, r below 0.092
  // absorbs PL, r up to 0.368 absorbs TL, and the rest is break-up.
  if (r < tlifpr) {
    incomplete_fusion(cm, pl, tl, ms, r < plifpr, lresampl, lms2buf);
    return;
  }
  three_body_breakup(cm, pl, tl, ms, lresampl, lms2buf);
}

// The ibigge correction: the nucleons outside the overlap of the nucleus
// whose centre lies in it; true when some are left (three-body branch).
bool outside_overlap(double da, int a, int& id) {
  // da is read as 1000 minus the mean number of nucleons left outside: 997.4 means 2.6, so n is 3
  // in 60% of the draws and 2 otherwise. With n = 0 the nucleus counts as wholly inside.
  const int n = bme_stochastic_int(1000.0 - da);
  id = n > 0 ? a - n : a;
  return n > 0;
}

}  // namespace

bool bme_hand_over(const BmeBody& ms, int proj_a, int proj_z, int targ_a, int targ_z, const char* line1,
                   const char* line2) {
  Ionpbm& p = IONPBM;
  // IONPBM is rewritten in place, starting before the tests, so callers must take what they need
  // of the original pair before this call.
  p.iapbme -= proj_a;
  p.iatbme -= targ_a;
  if (p.iapbme <= 3 || p.iatbme <= 3 || (p.iapbme <= 4 && p.iatbme <= 4)) return false;
  p.izpbme -= proj_z;
  p.iztbme -= targ_z;
  const double fmvp = proj_a > 0 ? bme_ground_mass(p.iapbme, p.izpbme) : p.fmproj;
  const double fmvt = targ_a > 0 ? bme_ground_mass(p.iatbme, p.iztbme) : p.fmtarg;
  const int neutrons = p.iapbme - p.izpbme + p.iatbme - p.iztbme, protons = p.izpbme + p.iztbme;
  if (neutrons <= 2 || protons <= 2) return false;
  Predee& d = PREDEE;
  d.eetot0 = ms.tlab + ms.mass();
  // The energy above the two ground-state masses, per projectile nucleon and in MeV: 0.24 GeV with
  // 12 nucleons gives 20 MeV/n. The lower bound tested next is the energy below which totmul
  // returns zero multiplicity.
  p.elabpn = (d.eetot0 - fmvp - fmvt) / p.iapbme * 1000.0;
  if (!(p.elabpn >= 12.0 && p.elabpn <= 101.0)) return false;
  d.eexccn = ms.exc;
  d.pxtot0 = ms.lab[0], d.pytot0 = ms.lab[1], d.pztot0 = ms.lab[2];
  d.thlacn = ms.thlab;
  d.phlacn = std::atan2(d.pytot0, d.pxtot0);
  d.ajs0ms = 0.0;
  d.mseqcn = 1;
  print_two(line1, line2);
  bme_order_partners(fmvp > fmvt);
  buffal();
  return true;
}

bool bme_tl_correlated(double rewems) {
  if (rewems < 0.25) return true;
  if (rewems >= 1.0 / 3.0) return false;
  // The probability of correlation falls linearly from 1 at a share of 0.25 to 0 at one third; at
  // 0.30 it is 40%. The uniform is used up only inside this interval.
  return zqrndm() > 12.0 * (rewems - 0.25);
}

void percol(bool& lresampl, bool lms2buf) {
  lresampl = false;
  const BmeCm cm = bme_cm_kinematics();
  midsou();
  const Ionpbm& p = IONPBM;
  const Denove& d = DENOVE;
  int idap = bme_stochastic_int(d.daproj);
  int idat = bme_stochastic_int(d.datarg);
  if (d.daproj < 0.0 || (idap == 0 && idat == 0)) {
    bme_inelastic(cm, lresampl);
    return;
  }
  if (d.ibigge > 0 || idap == p.iapbme || idat == p.iatbme) {
    // The nucleons left outside the overlap by the nucleus whose centre lies
    // in it make a three-body state only when the other nucleus keeps a
    // spectator too. When that one lies wholly in the middle source as well
    // (two light nuclei of nearly the same size), there is no spectator on
    // its side: the outside nucleons are the residue of a transfer.
    if (d.ibigge == 2 && outside_overlap(d.daproj, p.iapbme, idap) && idat < p.iatbme) {
      // outside_overlap replaces idap even when this condition fails, and the transfer below then
      // works with the new count. The call therefore has to stay ahead of the idat test, which
      // would otherwise skip it.
      three_body_branch(cm, idap, idat, lresampl, lms2buf);
      return;
    }
    if (d.ibigge == 1 && outside_overlap(d.datarg, p.iatbme, idat) && idap < p.iapbme) {
      three_body_branch(cm, idap, idat, lresampl, lms2buf);
      return;
    }
    transfer(cm, idap, idat, lresampl, lms2buf);
    return;
  }
  three_body_branch(cm, idap, idat, lresampl, lms2buf);
}

}  // namespace zqora
