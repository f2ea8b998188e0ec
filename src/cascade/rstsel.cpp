// Start points of particles that begin inside the current nucleus: pions,
// negative muons, antikaons and antinucleons at rest or below their
// barrier, particles that decay inside, neutrino events. rstsel classifies
// the particle, builds its radial sampling tables (nucleon pairs weighted
// by the isospin shares of Delta absorption, single nucleons by density,
// antinucleons by their shell annihilation probabilities) and draws the
// first start: point, one or two target nucleons with their Fermi motion,
// the channel, the particle in the well and the orbital angular momentum.
// rstnxt draws a new start for the same particle.
//
// Lengths in fm, densities in fm^-3, energies in GeV, momenta in GeV/c,
// cross sections in mb.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/encoded_entries.h"
#include "cascade/inmedium.h"
#include "cascade/nwisel_shared.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "cascade/track_plane.h"
#include "cascade/unfold.h"
#include "neutrino/neutrino.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nuinfo.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/spcsmp.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kBins = 100;        // highest radial bin of the sampling tables
constexpr int kRestarts = 10000;  // restarts of one call before the run stops
constexpr double kRange = 0.25043961347997645;  // fm: range of the position folding

enum class Family { none, pion, muon, kaon, antinucleon, decay, neutrino };

// The private state, kept from rstsel through the following rstnxt calls.
struct Rest {
  int kproj = 0;
  double bbtar = 0, zztar = 0;
  Family family = Family::none;
  bool lprest = false;
  // The four shares are filled by pair_weights and scaled to a sum of 4; antinucleon, decay and
  // neutrino starts do not use them.
  double briosw[3][3] = {};  // [partner][first nucleon], 1 proton 2 neutron
  double brionr = 0;
  // Running sums over the bins, the first for starts on a nucleon pair and the second for starts
  // on one nucleon; slot 0 holds 0 so that bin 1 has a lower edge.
  double rhsqtt[kBins + 1] = {}, rhotot[kBins + 1] = {};
  // The first four are reference cross sections at the innermost bin, later the denominators of
  // the acceptance; attpre is the fraction of antinucleons still alive on the way in.
  double sigps0 = 0, signs0 = 0, sigph0 = 0, signh0 = 0, attpre = 1;
  int krhfl1 = 0, nrhfl1 = 0, junrhf = 0;
  // Kinds are 1 for a proton and 2 for a neutron, not the particle codes 1 and 8 that go into
  // knucij.
  int itfrmi = 1, itfrm2 = 1, isfcl0 = 1;
  double frejec = 0, frejsp = 0;
};

// One shared instance, so only one particle can be in progress: a second rstsel overwrites what
// rstnxt would need for the first.
Rest r;

int ipt() { return CURRPT.iptcur; }
// Capped at kBins because the sampling tables have no room beyond it, even if the nucleus has more
// bins.
int mrs() { return std::min(NCSFTA.mrsfbn[ipt()], kBins); }
bool single() { return NUCFLG.lpnncl[ipt()]; }
double rhocpr(int ir) { return BLNKCM.gmstor(NCSFTA.isfrpc[ipt()] + ir); }
double rhocne(int ir) { return BLNKCM.gmstor(NCSFTA.isfrnc[ipt()] + ir); }
// Points at bin 1, so element 0 of the array handed to sigfer is the innermost bin.
const double* eff_p() { return &BLNKCM.gmstor(NCSFTA.isfrpp[ipt()] + 1); }
const double* eff_n() { return &BLNKCM.gmstor(NCSFTA.isfrnp[ipt()] + 1); }
// Equals b^3 - a^3, in a form that keeps its digits for thin shells: a = 1, b = 2 gives 1 * (4 + 2
// + 1) = 7. The factor 4 pi / 3 is left out, since the sampling divides by the total.
double shell_volume(int ir) {
  const double a = radtba(ir), b = radtbb(ir);
  return (b - a) * (b * b + b * a + a * a);
}
double mass() { return PART.am[r.kproj]; }
bool lrheff() { return r.nrhfl1 < 10; }

// --- Classification and tables ---------------------------------------

void direction_of_incoming_neutrino() {
  const Ndnicm& d = NDNICM;
  const double p = std::sqrt(d.pxndni[1] * d.pxndni[1] + d.pyndni[1] * d.pyndni[1] + d.pzndni[1] * d.pzndni[1]);
  // Without a momentum the direction already stored stays, and the division below is avoided.
  if (p <= 0.0) return;
  Nucge2& g = NUCGE2;
  g.cximpc = d.pxndni[1] / p, g.cyimpc = d.pyndni[1] / p, g.czimpc = d.pzndni[1] / p;
}

void pair_weights() {
  const Part& p = PART;
  const Cmpisg& c = CMPISG;
  const int k = r.kproj;
  // Picks the column of the channel table: a pion uses its own, code 25 borrows that of 23, and
  // the others that of 14.
  const int s = r.family == Family::pion ? c.kptojs[k] : k == 25 ? c.kptojs[23] : c.kptojs[14];
  const int q = r.family == Family::muon ? -1 : p.ich[k];
  // Extra weight of the unlike pairs, applied below to the neutron partner of a proton and the
  // proton partner of a neutron; like pairs keep their plain share.
  const double mix = r.family == Family::pion ? 1.3 : 40.0;
  r.brionr = 0;
  for (int jj = 1; jj <= 2; ++jj) {
    const int code = jj == 1 ? 1 : 8;
    // An index outside 1 to 10 means no entry in brrein, so that nucleon adds nothing.
    const int irel = c.ipirea(1, c.kptojs[code], s);
    // A Delta carries charge -1 to 2, and the clamp keeps the column inside the table: charge -1
    // on a neutron gives -1, on a proton 0.
    const int ichdel = std::clamp(q + p.ich[code], -1, 2);
    const double brehlp = irel >= 1 && irel <= 10 ? c.brrein[irel] : 0.0;
    r.briosw[1][jj] = brehlp * c.brdeou(1, ichdel);
    r.briosw[2][jj] = brehlp * c.brdeou(2, ichdel);
    (jj == 1 ? r.briosw[2][1] : r.briosw[1][2]) *= mix;
    r.brionr += r.briosw[1][jj] + r.briosw[2][jj];
  }
  // With no open channel the shares stay 0 and are not divided by their sum.
  if (r.brionr <= 0.0) return;
  // Scales the average share to 1: shares of 1, 2, 3 and 2 sum to 8 and are each multiplied by
  // 0.5.
  for (int a = 1; a <= 2; ++a)
    for (int b = 1; b <= 2; ++b) r.briosw[a][b] *= 4.0 / r.brionr;
}

// The particle codes are tested before the event flags, so a listed particle keeps its family even
// in a decay or neutrino event.
Family classify(int k) {
  if (k == 13 || k == 14 || k == 23) return Family::pion;
  if (k == 11) return Family::muon;
  if (k == 16 || k == 25) return Family::kaon;
  if (k == 2 || k == 9) return Family::antinucleon;
  if (NUCFLG.lncdcy) return Family::decay;
  if (NUCFLG.lnusct) return Family::neutrino;
  unit_write(11, " *** Rstsel stopped because of unknown projectile ***");
  zqabrt("RSTSEL", "STOP:RSTSEL-UNKNOWN-PROJECTILE");
}

// Density of pairs at one point, each product weighted by its share. With all shares 1 it is (rp +
// rn)^2: 0.08 and 0.09 give 0.0064 + 0.0081 + 0.0144 = 0.0289.
double pair_weight(double rp, double rn) {
  return rp * rp * r.briosw[1][1] + rn * rn * r.briosw[2][2] + rp * rn * (r.briosw[2][1] + r.briosw[1][2]);
}

// Cross sections at zero energy in bin 1. They weight the radial table and nucleon choice, and
// single_acceptance divides by them, so they must be set before any start is drawn.
void kaon_reference() {
  sigfer(PART.kptoip[r.kproj], 0.0, 0.0, false, eff_p(), eff_n(), 1, 1, false, false);
  r.sigps0 = NUCGE3.sigmps(), r.signs0 = NUCGE3.sigmns();
}

void antinucleon_reference() {
  // The reference energy falls with the size of the nucleus: 125 nucleons give 0.025 / 5 = 0.005
  // GeV.
  const double eke = 0.025 / std::cbrt(r.bbtar);
  const double pp = std::sqrt(eke * (eke + 2 * mass()));
  sigfer(PART.kptoip[r.kproj], eke, pp, false, eff_p(), eff_n(), 1, 1, false, false);
  r.sigph0 = NUCGE3.sigmph(), r.signh0 = NUCGE3.sigmnh();
}

// The annihilation probability in shell ir for the survivors down to it.
double shell_annihilation(int ir, double rp, double rn) {
  const double ra = radtba(ir), rb = radtbb(ir);
  // Converts mb times fm^-3 to fm^-1, as 1 mb is 0.1 fm^2: 100 mb at 0.16 fm^-3 gives 1.6 per fm.
  const double sigsig = 0.1 * (r.sigph0 * rp + r.signh0 * rn);
  // Splits the disc of the shell into the ring that misses the inner sphere and the part that
  // reaches it: radii 3 and 4 give 7/16 = 0.4375 for the ring.
  const double probb = rb > 0.0 ? (rb * rb - ra * ra) / (rb * rb) : 0.0, proba = 1 - probb;
  // The ring is given the half chord that touches the inner sphere as its path, sqrt(7) = 2.65 fm
  // for radii 3 and 4; the inner part is given 4/3 of the shell thickness.
  const double attacb = std::exp(-sigsig * std::sqrt(rb * rb - ra * ra));
  const double attaca = std::exp(-sigsig * 4.0 / 3.0 * (rb - ra));
  const double p = r.attpre * (probb * (1 - attacb) + proba * (1 - attaca));
  // Only those that reach the inner sphere unabsorbed go on to the next shell, so the calls must
  // run from the outermost bin inwards.
  r.attpre *= proba * attaca;
  return p;
}

void radial_weights() {
  const bool one = single();
  if (r.family == Family::kaon && !one) kaon_reference();
  if (r.family == Family::antinucleon && !one) antinucleon_reference();
  const Nuinfo& nu = NUINFO;
  // Cleared before the early return, so a single nucleon does not inherit the tables of the
  // nucleus before it.
  std::fill(std::begin(r.rhsqtt), std::end(r.rhsqtt), 0.0);
  std::fill(std::begin(r.rhotot), std::end(r.rhotot), 0.0);
  if (one) return;  // a single nucleon: the start is at its centre
  // Runs inwards because shell_annihilation carries the survivors from one call to the next; the
  // sums are formed outwards afterwards.
  for (int ir = mrs(); ir >= 1; --ir) {
    const double v = shell_volume(ir), rp = rhotpr(ir), rn = rhotne(ir);
    const double decay = v * (NDNICM.ndnitr == 1 ? rhocpr(ir) : rhocne(ir));
    // Antinucleons, decays and neutrinos keep the pair weight 1; their starts have one target
    // nucleon and draw from the other table.
    double pair = 1, one_n = 0;
    switch (r.family) {
      case Family::pion:
      // The one-nucleon start of a pion or muon is on a proton, so only the proton density enters
      // its weight.
      case Family::muon: pair = v * pair_weight(rp, rn), one_n = v * rp; break;
      case Family::kaon: {
        pair = v * pair_weight(rp, rn);
        const double s = r.sigps0 + r.signs0;
        // Mean density weighted with the reference cross sections of the two kinds, or 0 if both
        // vanish.
        one_n = s > 0.0 ? v * (r.sigps0 * rp + r.signs0 * rn) / s : 0.0;
        break;
      }
      case Family::antinucleon: one_n = shell_annihilation(ir, rp, rn); break;
      case Family::decay: one_n = decay; break;
      case Family::neutrino:
        // A negative nuclid means that the struck kind is already fixed by ndnitr, so only the
        // density of that kind counts.
        if (NDNICM.nuclid < 0) one_n = decay;
        else one_n = v * ((nu.sgrtcc[1] + nu.sgrtnc[1]) * rhocpr(ir) + (nu.sgrtcc[2] + nu.sgrtnc[2]) * rhocne(ir));
        break;
      case Family::none: break;
    }
    r.rhsqtt[ir] = pair, r.rhotot[ir] = one_n;
  }
  r.rhsqtt[0] = r.rhotot[0] = 0;
  // Turns the weights into running sums: 2, 3, 5 becomes 2, 5, 10.
  for (int ir = 1; ir <= mrs(); ++ir) r.rhsqtt[ir] += r.rhsqtt[ir - 1], r.rhotot[ir] += r.rhotot[ir - 1];
}

// --- One start ----------------------------------------------------------------

void first_nucleon(int kind) {
  r.itfrmi = kind;
  NUCGEO.knucij(1, ipt()) = kind == 1 ? 1 : 8;
}
void second_nucleon(int kind) {
  r.itfrm2 = kind;
  NUCGEO.knucij(2, ipt()) = kind == 1 ? 1 : 8;
}

// Number of target nucleons and channel.
void targets_and_channel() {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  Nucflg& f = NUCFLG;
  Nucgii& h = NUCGII;
  switch (r.family) {
    case Family::pion: {
      // Only code 14 can start on a single proton; the huge value closes that branch for the other
      // pions without using a random number.
      const double u = r.kproj == 14 ? zqrndm() : 1e30;
      // The chance falls towards 0.035 in heavy nuclei: 28 nucleons give 0.035 * 42 / 28 = 0.0525.
      if (u < 0.035 * (r.bbtar + 14) / r.bbtar) {
        g.ntargt[ip] = 1, first_nucleon(1), h.iprtyp = -14001;
      } else {
        g.ntargt[ip] = 2;
      }
      break;
    }
    case Family::muon: {
      const double u = zqrndm();
      // A single nucleon has no partner, so its limit of 1 rules out the pair branch.
      if (u < (single() ? 1.0 : 0.8)) g.ntargt[ip] = 1, first_nucleon(1), h.iprtyp = -11001;
      else g.ntargt[ip] = 2;
      break;
    }
    // Undoes the labrst that choose_start has just set; the struck kind and the channel code
    // follow in nucleon_kinds, once the point is known.
    case Family::kaon: g.ntargt[ip] = 1, f.labrst = false, f.lstexc = true; break;
    case Family::antinucleon: g.ntargt[ip] = 1, f.labrst = false, f.lannhl = true; break;
    case Family::decay:
      // Repeats the nucleon code in the channel code: 1 gives -1001 and 8 gives -8008.
      g.ntargt[ip] = 1, first_nucleon(NDNICM.ndnitr == 1 ? 1 : 2), h.iprtyp = -1001 * g.knucij(1, ip);
      break;
    case Family::neutrino:
      g.ntargt[ip] = 1;
      if (NDNICM.nuclid < 0) {
        first_nucleon(NDNICM.ndnitr == 1 ? 1 : 2);
        h.iprtyp = -(1000 * PART.kptoip[r.kproj] + g.knucij(1, ip));
      }
      break;
    case Family::none: zqabrt("RSTSEL", "???_rest");
  }
}

// The bin and radius of the point.
void interaction_point() {
  const int ip = ipt();
  Nucge3& g3 = NUCGE3;
  // Bin 1 and radius 0 stand for the centre; no table is read, as radial_weights left them at 0.
  if (single()) {
    g3.isfcol = NUCSFT.isfint = 1;
    NUCGEO.rimpcj(1, ip) = 0;
    return;
  }
  const bool pair = NUCGEO.ntargt[ip] == 2;
  NUCFLG.lprabs = pair;
  const double* t = pair ? r.rhsqtt : r.rhotot;
  const int n = mrs();
  const double x = zqrndm() * t[n];
  int bin = n;
  // Stays negative if no bin is found, as with a table that sums to 0; the outermost bin is then
  // kept and a fresh number gives the place in it.
  double u = -1;
  for (int ir = 1; ir <= n; ++ir)
    if (x < t[ir]) {
      bin = ir;
      // The rest of the same random number serves as the place in the bin: with sums 2, 5, 10 and
      // x = 3.5 the bin is 2 and u is 0.5.
      u = (x - t[ir - 1]) / (t[ir] - t[ir - 1]);
      break;
    }
  if (u < 0.0) u = zqrndm();
  g3.isfcol = NUCSFT.isfint = bin;
  const double a = radtba(bin), b = radtbb(bin);
  // Uniform in volume, not in radius: a = 1, b = 2 and u = 0.5 give the cube root of 4.5, 1.65.
  NUCGEO.rimpcj(1, ip) = std::cbrt(a * a * a + u * (b * b * b - a * a * a));
}

// The kinds of the target nucleons at the point.
void nucleon_kinds() {
  const int ip = ipt();
  const int b = NUCGE3.isfcol;
  const double rp = single() ? 0.0 : rhotpr(b), rn = single() ? 0.0 : rhotne(b);
  if (NUCGEO.ntargt[ip] == 2) {
    // These are the terms of pair_weight taken apart, so the kinds are drawn with the same weights
    // that chose the bin.
    const double pp = rp * rp * r.briosw[1][1], nn = rn * rn * r.briosw[2][2];
    const double pn = rp * rn * (r.briosw[2][1] + r.briosw[1][2]);
    const double x = zqrndm() * (pp + nn + pn);
    // For an unlike pair code 13 gets the neutron as its first nucleon and the others get the
    // proton.
    if (x < pp) first_nucleon(1), second_nucleon(1);
    else if (x < pp + pn && r.kproj == 13) first_nucleon(2), second_nucleon(1);
    else if (x < pp + pn) first_nucleon(1), second_nucleon(2);
    else first_nucleon(2), second_nucleon(2);
    const Nucgeo& g = NUCGEO;
    // The channel code packs projectile and both nucleons: 14 on codes 1 and 8 gives -(14000 + 10
    // + 8) = -14018.
    NUCGII.iprtyp = -(1000 * r.kproj + 10 * g.knucij(1, ip) + g.knucij(2, ip));
    return;
  }
  // For the remaining one-nucleon starts targets_and_channel has already fixed the kind.
  const bool chosen_here = (r.family == Family::neutrino && NDNICM.nuclid >= 0) || r.family == Family::kaon ||
                           r.family == Family::antinucleon;
  if (!chosen_here) return;
  double p = 0, n = 0;
  if (single()) {
    // The charge of the single nucleon decides: charge 1 gives p = 1 and n = 0.
    p = r.zztar, n = 1 - r.zztar;
  } else if (r.family == Family::neutrino) {
    const Nuinfo& nu = NUINFO;
    p = rp * (nu.sgrtcc[1] + nu.sgrtnc[1]), n = rn * (nu.sgrtcc[2] + nu.sgrtnc[2]);
  } else if (r.family == Family::kaon) {
    p = r.sigps0 * rp, n = r.signs0 * rn;
  } else {
    p = r.sigph0 * rp, n = r.signh0 * rn;
  }
  if (single() && r.family == Family::neutrino) {
    const Nuinfo& nu = NUINFO;
    p *= nu.sgrtcc[1] + nu.sgrtnc[1], n *= nu.sgrtcc[2] + nu.sgrtnc[2];
  }
  // If both weights are 0 the comparison fails and a neutron is taken.
  first_nucleon(zqrndm() * (p + n) < p ? 1 : 2);
  NUCGII.iprtyp = -(1000 * PART.kptoip[r.kproj] + NUCGEO.knucij(1, ip));
}

// The point's vector and the impact parameter of the start.
void point_vector() {
  const int ip = ipt();
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const double rr = NUCGEO.rimpcj(1, ip);
  g.rimptr = rr;
  g.ximptr = rr * g3.ubimpc, g.yimptr = rr * g3.vbimpc, g.zimptr = rr * g3.wbimpc;
  // At rest the flight direction lies along the radius, so the whole position vector is used as
  // the impact vector.
  if (r.lprest) {
    g.bimptr = g.bimpct = g.bimmem = rr;
    g.xbimpc = g.ximptr, g.ybimpc = g.yimptr, g.zbimpc = g.zimptr;
  } else {
    // Removes the part of the position along the flight direction: the point (1, 2, 3) with flight
    // along z leaves (1, 2, 0) and b = 2.24.
    const double s = g.cximpc * g.ximptr + g.cyimpc * g.yimptr + g.czimpc * g.zimptr;
    g.xbimpc = g.ximptr - s * g.cximpc, g.ybimpc = g.yimptr - s * g.cyimpc, g.zbimpc = g.zimptr - s * g.czimpc;
    const double b = std::sqrt(g.xbimpc * g.xbimpc + g.ybimpc * g.ybimpc + g.zbimpc * g.zbimpc);
    g.bimptr = g.bimpct = g.bimmem = b;
    // Keeps the division defined when the path goes through the centre; the unit vector is then 0.
    const double d = std::max(b, 1e-30);
    g3.ubimpc = g.xbimpc / d, g3.vbimpc = g.ybimpc / d, g3.wbimpc = g.zbimpc / d;
  }
  r.isfcl0 = g3.isfcol;
}

int table_of(int kind, bool folded_table) {
  const Ncsfta& t = NCSFTA;
  const int ip = ipt();
  if (folded_table) return kind == 1 ? t.isfrpc[ip] : t.isfrnc[ip];
  return kind == 1 ? t.isfrpt[ip] : t.isfrnt[ip];
}

// Nucleon j at the point, or folded around it.
void place_nucleon(int j, int kind) {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  const Nucge2& g = NUCGE2;
  // Folding needs its option and a nucleus with more than one nucleon; neutrino and decay events
  // keep the nucleon at the point itself.
  const bool fold = INCPOT.lrhfl1[ip] && !single() && !NUCFLG.lnusct && !NUCFLG.lncdcy;
  if (!fold) {
    n.isftaj(j, ip) = NUCGE3.isfcol;
    n.rimpcj(j, ip) = g.rimptr, n.ximpcj(j, ip) = g.ximptr, n.yimpcj(j, ip) = g.yimptr, n.zimpcj(j, ip) = g.zimptr;
    return;
  }
  const int start = table_of(kind, r.krhfl1 > 0);
  int bin = NUCGE3.isfcol;
  unfldg(NUCGE3.isfcol, bin, g.ximptr, g.yimptr, g.zimptr, g.rimptr, n.ximpcj(j, ip), n.yimpcj(j, ip),
         n.zimpcj(j, ip), n.rimpcj(j, ip), kRange, NCSFTA.mrsfbn[ip], &BLNKCM.gmstor(NCSFTA.isfrat[ip]),
         NUCSFT.dradsf[ip], &BLNKCM.gmstor(start + 1), 0.0, 0.0, std::max(1, r.junrhf));
  // The bin later indexes tables that have no range check, so it is held between 1 and the number
  // of bins.
  n.isftaj(j, ip) = std::clamp(bin, 1, NCSFTA.mrsfbn[ip]);
}

// The local quantities of nucleon 1 and of the point.
void local_quantities() {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  // A single nucleon has no radial tables to read, so its densities, Fermi values and well depth
  // are 0.
  if (single()) {
    n.pfrpro[ip] = n.ekfpro[ip] = g3.rhonct[1] = g3.rhonct[2] = g3.rhoint = g.rhoimt = 0;
    n.rhoncj(1, 1, ip) = n.rhoncj(1, 2, ip) = n.rhoimj(1, ip) = n.pfrimj(1, ip) = n.ekfimj(1, ip) = 0;
    g.vprwll = 0;
    return;
  }
  const int b = g3.isfcol;
  g3.rhonct[1] = rhotpr(b);
  g3.rhonct[2] = g3.rhoint = rhotne(b);
  g.rhoimt = g3.rhonct[1] + g3.rhonct[2];
  // The Fermi momentum table starts at kind 1, and a well index of 0 would read in front of it.
  const int well = std::max(1, g3.ipwell);
  n.pfrpro[ip] = fpfrnc(b, well), n.ekfpro[ip] = fekfnc(b, well);
  partner_local_quantities(1, r.itfrmi);
  // The well depth is minus the potential. In a repelling bin the floor just above -ekecon keeps
  // the kinetic energy positive: 0.01 GeV against 0.03 GeV ends slightly above 0.
  g.vprwll = r.family == Family::pion ? 0.0
                                        : std::max(-bin_potential("RSTSEL", b), -0.999999999999999 * g.ekecon);
}

// The particle inside the well.
void particle_in_well() {
  Nucge2& g = NUCGE2;
  // The decaying particle is the target nucleon itself, so no projectile momentum or energy is
  // added.
  if (r.family == Family::decay) {
    g.ekewll = g.vprwll = g.pprwll = g.pxproj = g.pyproj = g.pzproj = 0;
    return;
  }
  if (r.family == Family::neutrino) {
    g.vprwll = 0, g.ekewll = g.pprwll = g.ekecon;
  } else {
    // Below 2e-6 GeV the outside energy is dropped and the well depth alone is the kinetic energy.
    g.ekewll = g.ekecon < 2e-6 ? g.vprwll : g.ekecon + g.vprwll;
    g.pprwll = std::sqrt(std::max(g.ekewll * (g.ekewll + 2 * mass()), 0.0));
  }
  g.pxproj = g.pprwll * g.cximpc, g.pyproj = g.pprwll * g.cyimpc, g.pzproj = g.pprwll * g.czimpc;
}

// The Fermi motion of the target nucleons; false when a level is
// missing.
bool fermi_motion() {
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  n.pnfrmj(1, ip) = pfnclv(r.itfrmi, true);
  // A value below -100 is the sign of a missing level, not a momentum; choose_start then starts
  // again.
  if (n.pnfrmj(1, ip) < -100.0) return false;
  pfcscr(1);
  // Raises the local Fermi energy if needed, so that it is not below the nucleon's energy less its
  // ekfexj.
  n.ekfimj(1, ip) = std::max(n.ekfimj(1, ip), n.ekferj(1, ip) - n.ekfexj(1, ip));
  const int nt = n.ntargt[ip];
  if (nt == 2) {
    n.pnfrmj(2, ip) = pfnclv(r.itfrm2, false);
    if (n.pnfrmj(2, ip) < -100.0) return false;
    pfcscr(-2);
    n.ekfimj(2, ip) = std::max(n.ekfimj(2, ip), n.ekferj(2, ip) - n.ekfexj(2, ip));
  }
  const Nucge2& g = NUCGE2;
  Resnuc& s = RESNUC;
  // Sums projectile and target nucleons into the total four-momentum, from which single_acceptance
  // forms the invariant mass.
  s.eres = mass() + g.ekewll;
  s.pxres = g.pxproj, s.pyres = g.pyproj, s.pzres = g.pzproj;
  for (int j = 1; j <= nt; ++j) {
    s.eres += PART.am[n.knucij(j, ip)] + n.ekferj(j, ip);
    s.pxres += n.pxferj(j, ip), s.pyres += n.pyferj(j, ip), s.pzres += n.pzferj(j, ip);
  }
  s.ptres2 = s.pxres * s.pxres + s.pyres * s.pyres + s.pzres * s.pzres;
  s.ptres = std::sqrt(s.ptres2);
  return true;
}

// redraw asks for a new point with the same target choice; refused ends the call without a start.
enum class Accept { yes, redraw, refused };

Accept neutrino_acceptance(double umo, double mn) {
  const int kind = r.itfrmi;
  // Energy of a massless particle on a nucleon at rest with the same invariant mass, from umo^2 =
  // mn^2 + 2 mn E: mn = 1 and umo = 2 give 1.5.
  const double entrno = (umo * umo - mn * mn) / (2 * mn);
  double sgnunc[2] = {0, 0};
  nixsst(r.kproj, NUCGEO.knucij(1, ipt()), -1, -1, entrno, true, sgnunc);
  const Nuinfo& nu = NUINFO;
  const double ref = nu.sgrtnc[kind] + nu.sgrtcc[kind];
  r.frejec = ref >= 1e-30 ? sgnunc[kind - 1] / ref : 0.0;
  const Spcsmp& sp = SPCSMP;
  const double x1 = 1e11 * sp.xspcsm[kind];
  // Without lspcsm the limit lies just above 1, so a draw below 1 cannot reach it and lspcrs stays
  // false.
  r.frejsp = sp.lspcsm ? (x1 >= 1e-30 ? sgnunc[kind - 1] / x1 : 0.0) : 1.000000000000001;
  const double x = zqrndm();
  if (x < r.frejec) return Accept::yes;
  // The value -1 in both places marks that there is no target, and choose_start returns at once.
  NUCGEO.ntargt[ipt()] = -1;
  NUCGEO.knucij(1, ipt()) = -1;
  SPCSMP.lspcrs = x >= r.frejsp;
  CMBLNC.lnupau = !SPCSMP.lspcrs;
  return Accept::refused;
}

// The acceptance of a start on one nucleon.
Accept single_acceptance() {
  const int ip = ipt();
  const Resnuc& s = RESNUC;
  // The product form loses fewer digits than E^2 - p^2 when the two are close, and the floor keeps
  // rounding from giving the root a negative number.
  const double umo = std::sqrt(std::max((s.eres - s.ptres) * (s.eres + s.ptres), 0.0));
  const double mn = PART.am[NUCGEO.knucij(1, ip)], m = mass();
  if (r.family == Family::neutrino && NDNICM.nuclid >= 0) return neutrino_acceptance(umo, mn);
  if (r.family != Family::kaon && r.family != Family::antinucleon) return Accept::yes;
  // No rejection here: sigfer is called at a fixed small energy with zero densities, and the start
  // is accepted.
  if (single()) {
    const double eke = 1e-5, pp = std::sqrt(eke * (2 * m + eke));
    static const double zero[2] = {0.0, 0.0};
    sigfer(PART.kptoip[r.kproj], eke, pp, false, zero, zero, 1, 1, lrheff(), false);
    return Accept::yes;
  }
  // Kinetic energy on a nucleon at rest with the same invariant mass: both masses 1 and umo = 3
  // give 1 * 5 / 2 = 2.5. Below threshold it is 0.
  const double eke = std::max((umo - m - mn) * (umo + m + mn) / (2 * mn), 0.0);
  const double pp = std::sqrt(eke * (2 * m + eke));
  // An odd option passes the bins of the point and of the placed nucleon; an even one passes the
  // bin of the point twice.
  const bool odd = r.nrhfl1 % 2 == 1;
  const int b1 = odd ? NUCGE3.isfcol : r.isfcl0, b2 = odd ? NUCGEO.isftaj(1, ip) : r.isfcl0;
  sigfer(PART.kptoip[r.kproj], eke, pp, false, eff_p(), eff_n(), b1, b2, lrheff(), false);
  const bool proton = r.itfrmi == 1;
  const Nucge3& g3 = NUCGE3;
  double now = 0, ref = 0;
  if (r.family == Family::kaon) now = proton ? g3.sigmpr[5] : g3.sigmnu[5], ref = proton ? r.sigps0 : r.signs0;
  else now = proton ? g3.sigmpr[6] : g3.sigmnu[6], ref = proton ? r.sigph0 : r.signh0;
  r.frejec = ref > 1e-30 ? now / ref : 1.0;  // no reference: nothing to compare with
  // A ratio above 1 accepts every draw, so a cross section larger than the reference gains no
  // further weight.
  if (zqrndm() < r.frejec) return Accept::yes;
  NUCGEO.ntargt[ip] = 1;
  NUCGEO.knucij(1, ip) = -1;
  return Accept::redraw;
}

// The orbital angular momentum.
void angular_momentum() {
  Lbrctr& b = LBRCTR;
  // Outside neutrino events the start has zero angular momentum, and the axis is just a random
  // direction.
  if (r.family != Family::neutrino) {
    NUCPWI.lllact = 0;
    b.angmom = 0;
    raco(b.uangmo, b.vangmo, b.wangmo);
    return;
  }
  const Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  // Cross product of the unit impact vector and the flight direction; the two are perpendicular,
  // so the result has length 1 and repair_norm receives only the deviation.
  b.uangmo = g3.vbimpc * g.czimpc - g3.wbimpc * g.cyimpc;
  b.vangmo = g3.wbimpc * g.cximpc - g3.ubimpc * g.czimpc;
  b.wangmo = g3.ubimpc * g.cyimpc - g3.vbimpc * g.cximpc;
  const double t = b.uangmo * b.uangmo + b.vangmo * b.vangmo + b.wangmo * b.wangmo - 1.0;
  repair_norm({&b.uangmo, &b.vangmo, &b.wangmo}, t, 2e-11, " Rstsel, TXYZ:");
  b.angmom = g.bimpct * g.pprwll;
}

// The start of the particle; a missing level restarts from the choice of the
// target nucleons, a refused start on a kaon or antinucleon nucleon from the point.
void choose_start() {
  // True when the next pass must choose the target nucleons again, false when only the point is to
  // be redrawn.
  bool from_d2 = true;
  for (int n = 0; n < kRestarts; ++n) {
    if (n > 0) ++bimsel_diagnostics().rest_restarts;
    if (from_d2) {
      // Set before targets_and_channel, which clears it again for kaons and antinucleons.
      if (!NUCFLG.lncdcy && !NUCFLG.lnusct) NUCFLG.labrst = true;
      targets_and_channel();
    }
    interaction_point();
    nucleon_kinds();
    point_vector();
    place_nucleon(1, r.itfrmi);
    local_quantities();
    if (NUCGEO.ntargt[ipt()] == 2) {
      place_nucleon(2, r.itfrm2);
      if (!single()) partner_local_quantities(2, r.itfrm2);
    }
    particle_in_well();
    // Set back before the level test, so a missing level after a redraw also returns to the choice
    // of targets.
    from_d2 = true;
    if (!fermi_motion()) continue;
    if (NUCGEO.ntargt[ipt()] == 1) {
      const Accept a = single_acceptance();
      if (a == Accept::refused) return;
      if (a == Accept::redraw) {
        from_d2 = false;
        continue;
      }
    }
    angular_momentum();
    return;
  }
  zqabrt("RSTSEL", "NO START AFTER 10000 TRIALS");
}

// Takes single digits out of packed options: irhfl1 = 12345 gives krhfl1 = 4 and nrhfl1 = 12, and
// iunrhf = 27 gives junrhf = 7.
void decode_options() {
  const int w = INCPOT.irhfl1;
  r.junrhf = INCPOT.iunrhf % 10;
  r.krhfl1 = w / 10 % 10;
  r.nrhfl1 = w % 100000 / 1000;
}

}  // namespace

// The order matters: the options and family steer the weights, the pair weights go into the radial
// tables, and the tables must be complete before choose_start draws from them.
void rstsel(int jproj) {
  r.kproj = jproj;
  const Resnuc& s = RESNUC;
  r.bbtar = s.ibtar, r.zztar = s.ichtar;
  NUCGE2.ecmsbg = NUCGE2.pcmsbg = -1e30;
  NUCFLG.lftcur = false;
  decode_options();
  r.family = classify(jproj);
  if (r.family == Family::pion || r.family == Family::muon || r.family == Family::kaon) pair_weights();
  if (r.family == Family::antinucleon) r.brionr = 0;
  if (r.family == Family::neutrino && NDNICM.nuclid == -1) direction_of_incoming_neutrino();
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  r.lprest = g.ekecon <= 5e-16;
  if (r.lprest) {
    // A particle at rest gets a random direction and a point on the opposite side of the centre,
    // so it heads inwards.
    raco(g.cximpc, g.cyimpc, g.czimpc);
    g3.ubimpc = -g.cximpc, g3.vbimpc = -g.cyimpc, g3.wbimpc = -g.czimpc;
  } else {
    raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
  }
  // Must be 1 before each set of tables, or the survivors of the previous antinucleon would scale
  // the new ones.
  r.attpre = 1;
  radial_weights();
  choose_start();
}

// Reuses the family and tables of the last rstsel. Only a neutrino event with nuclid -1 is first
// drawn anew, with a new incoming direction and a new direction of the point.
void rstnxt() {
  if (NUCFLG.lnusct && NDNICM.nuclid == -1 && r.family == Family::neutrino) {
    int ij = r.kproj;
    double eke = NUCGE2.ekecon;
    bool lnupau = false;
    nuscti(ij, r.kproj, eke, -1, lnupau);
    direction_of_incoming_neutrino();
    raco(NUCGE3.ubimpc, NUCGE3.vbimpc, NUCGE3.wbimpc);
  }
  choose_start();
}

// Clears the family as well, so rstsel must run before the next rstnxt; with no family set,
// targets_and_channel aborts.
void rstsel_reset() { r = Rest{}; }

}  // namespace zqora
