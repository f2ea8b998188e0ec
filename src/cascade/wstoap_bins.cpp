// The radial bins of the isotope in hand with their densities, potentials,
// Coulomb potential and Fermi momenta, the averages and per-mass-number
// entries, the single-particle levels, and the store of the block with the
// invalidation of the scratch table set.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/density.h"
#include "cascade/medium.h"
#include "cascade/setup.h"
#include "cascade/sfblock.h"
#include "cascade/wstoap_steps.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgid.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPi3 = 4.1887902047863905;
constexpr double kHbarc = 0.197327053;
// The three counts share one edge array, radsft[0..32]: density bins end at index 16, potential
// bins at 22, Coulomb bins at 32. The divisors 15, 6 and 10 in bin_geometry follow from these
// counts and must change with them.
constexpr int kDensityBins = 16, kPotentialBins = 22, kCoulombBins = 32;

// The integrals of the bins; a callable object is integrated on its own type.
template <class F>
double integral(const F& f, double lo, double hi) {
  return 1e-5 * zqgaus_of(f, lo, hi, 1e-10, 2, 0);
}
// Used as a divisor, so the caller must pass rb > ra.
double shell_volume(double ra, double rb) { return kFourPi3 * (rb * rb * rb - ra * ra * ra); }

// The density definitions in use besides 1 and 5.
bool folded_in_use() { return INCPOT.lrhfl2[CURRPT.iptcur] || INCPOT.irhfl1 > 0; }
bool pion_in_use() { return INCPOT.lrhfl3[CURRPT.iptcur]; }

// Fills defs in ascending order and returns how many are used. The six places are just enough for
// 1, 2 to 4, 5 and 6, and definition 1 always comes first, which further_densities relies on when
// it starts at index 1.
int definitions_in_use(int defs[6]) {
  int n = 0;
  defs[n++] = 1;
  if (folded_in_use())
    for (int j = 2; j <= 4; ++j) defs[n++] = j;
  defs[n++] = 5;
  if (pion_in_use()) defs[n++] = 6;
  return n;
}

// --- Phase 9 ---
void bin_geometry(WstIsotope& w) {
  const int t = w.ipt;
  Nucgeo& g = NUCGEO;
  Nucsft& f = NUCSFT;
  const Ncdnvp& n = NCDNVP;
  NUCGE2.wllred = 1.0;
  NUCSFX.asfhlf = NUCSFX.aparsf[t] / 2.0;
  // The potential range starts from the larger well radius and is never less than radtot; the
  // definitions in use other than 1 and 5 can only push it further out.
  double ravpot = std::max({f.ravpsf(1, t), f.ravpsf(2, t), g.radtot[t]});
  int defs[6];
  const int nd = definitions_in_use(defs);
  for (int i = 0; i < nd; ++i) {
    const int j = defs[i];
    if (j == 1 || j == 5) continue;
    ravpot = std::max({ravpot, n.rhrdsf(1, j), n.rhrdsf(2, j)});
  }
  f.ravpot[t] = ravpot;
  double core = 1e30;
  for (int i = 0; i < nd; ++i) {
    const int j = defs[i];
    // The flat core ends at the smallest value over kinds and definitions. Outside the shell model
    // that is three diffusenesses inside the half-density parameter: c = 4.0 and a = 0.5 give 2.5.
    const double c = n.lshmdu ? std::fmin(n.rhcpsf(1, j), n.rhcpsf(2, j))
                              : std::fmin(n.rhcpsf(1, j) - 3.0 * n.rhapsf(1, j), n.rhcpsf(2, j) - 3.0 * n.rhapsf(2, j));
    // The floor of 0.1 keeps the first bin, from 0 to core, wider than zero when c - 3a is small
    // or negative, as in a light nucleus.
    core = std::fmin(core, std::fmax(c, 0.1));
  }
  // In the shell model the core could reach the outer radius; the cap leaves at least a tenth of
  // radiu1 for the other density bins.
  if (n.lshmdu) core = std::fmin(core, 0.9 * g.radiu1[t]);
  g.radiu0[t] = core;
  g.skindp[t] = g.radiu1[t] - core;
  Ncsfta& s = NCSFTA;
  s.mrsfbn[t] = kDensityBins, s.mvsfbn[t] = kPotentialBins, s.mcsfbn[t] = kCoulombBins;
  // The first density bin is the core itself, so 15 equal bins cover the rest: core 2.0 and radtot
  // 9.5 give a step of 0.5, with edges 2.0, 2.5, 3.0 and so on.
  f.dradsf[t] = (g.radtot[t] - core) / 15.0;
  // If ravpot equals radtot this step is zero, and the width check at the end aborts. In the same
  // way the Coulomb radius must lie beyond ravpot.
  f.dravsf[t] = (ravpot - g.radtot[t]) / 6.0;
  const double dcou = (w.ravcou - ravpot) / 10.0;
  IsotopeTables& tb = *w.t;
  tb.radsft[0] = 0.0;
  tb.radsft[1] = core;
  for (int i = 2; i <= kDensityBins; ++i) tb.radsft[i] = core + (i - 1) * f.dradsf[t];
  // Set directly, because core plus 15 rounded steps may miss radtot by a last digit; the edge at
  // ravpot is set for the same reason.
  tb.radsft[kDensityBins] = g.radtot[t];
  for (int i = kDensityBins + 1; i <= kPotentialBins; ++i) tb.radsft[i] = g.radtot[t] + (i - kDensityBins) * f.dravsf[t];
  tb.radsft[kPotentialBins] = ravpot;
  for (int i = kPotentialBins + 1; i <= kCoulombBins; ++i) tb.radsft[i] = ravpot + (i - kPotentialBins) * dcou;
  // A bin of no width (or a negative one) has no volume to average over.
  for (int i = 1; i <= kCoulombBins; ++i)
    if (!(tb.radsft[i] > tb.radsft[i - 1])) zqabrt("WSTOAP", " UFFA ");
}

// Mean of the integrand f over [ra, rb]: per volume, or per length with
// lexphl.
template <class F>
double mean(const F& f, double ra, double rb) {
  const double v = integral(f, ra, rb);
  // The divisor must match the weight inside the integrand, and both depend on lexphl.
  return CMWS.lexphl ? v / (rb - ra) : v / shell_volume(ra, rb);
}

// Mean of the Coulomb potential over [ra, rb].
double coulomb_mean(double ra, double rb) {
  // The template flag is the condition that mean tests for its divisor; the two must stay in step.
  return CMWS.lexphl ? mean(WeightedCoulomb<true>(), ra, rb) : mean(WeightedCoulomb<false>(), ra, rb);
}

// --- Phase 10 ---
void potentials_of_bin(WstIsotope& w, int is, bool density_bin) {
  const int t = w.ipt;
  IsotopeTables& tb = *w.t;
  const double ra = tb.radsft[is - 1], rb = tb.radsft[is];
  for (int k = 1; k <= 2; ++k) {
    // Selects the kind before the slots are compared and integrated; wstoap puts the caller's
    // value back when it ends.
    NUCGE3.ipwell = k;
    const double rd = NUCGEO.rdttnc(k, t);
    // In a density bin that the kind's outer radius cuts, the average stops at that radius: edges
    // 4.0 and 5.0 with rd = 4.6 average over 4.0 to 4.6. A positive density shows that rd > ra,
    // since density_bin stores zero otherwise, so the interval is never empty. This is why the
    // density must be stored first.
    const double top = density_bin && tb.rhosfj(is, 1, k) > 0.0 && rd < rb ? rd : rb;
    // Two slots of one shape have one integral.
    const WeightedPotential p1(1, k);
    const double v1 = mean(p1, ra, top);
    double v2 = v1;
    if (!slots_agree(k)) {
      const WeightedPotential p2(2, k);
      v2 = mean(p2, ra, top);
    }
    // The second slot is stored as a ratio to the first, which cannot express a non-zero value
    // over zero, so that case aborts.
    if (v1 == 0.0 && v2 != 0.0) {
      write_free(std::abs(w.lout), {" *** LEXPHL,ISFT,IPWELL,VPOSFT,VPESFT,RB,RA,RAVPSF,RAVPRD", CMWS.lexphl, is, k, v1,
                                    v2, rb, ra, NUCSFT.ravpsf(k, t), NUCPOT.ravprd[k]});
      zqabrt("WSTOAP", "WSTOAP:VPESFT");
    }
    tb.vposft(is, k) = v1;
    // With v1 = -0.050 and v2 = -0.040 the stored factor is 0.8; readers multiply it by vposft to
    // get the second slot back. Two zero slots give 0.
    tb.vpesft(is, k) = v1 == 0.0 ? 0.0 : v2 / v1;
  }
}

// Turns the bin's mean potential into a Fermi momentum, so it must run after vcosft and vposft of
// the bin are filled. It may also rewrite vposft, which the levels and the stored block then use.
void fermi_momenta(WstIsotope& w, int is) {
  const int t = w.ipt;
  IsotopeTables& tb = *w.t;
  const double ra = tb.radsft[is - 1];
  const double r0 = NUCPOT.runrnf, radtot = NUCGEO.radtot[t];
  for (int k = 1; k <= 2; ++k) {
    const double b = NUCSFT.bnvpsf(k, t);
    // Only protons feel the Coulomb term, scaled by zbourd, which is (Z - 1)/Z under lbnzm1 and 1
    // otherwise.
    const double c = k == 1 ? tb.vcosft[is] * NUCSFT.zbourd[t] : 0.0;
    // Kinetic energy left at the top of the well: a potential of -0.045 with binding 0.008 and no
    // Coulomb term leaves 0.037.
    double e = -tb.vposft(is, k) - b - c;
    if (e < 0.0) {
      // Equals r0 * radtot / (r0 + radtot), so the shift stays below both: r0 = 1 and radtot = 9
      // give 0.9.
      const double shift = r0 > 0.0 ? r0 / (r0 / radtot + 1.0) : 0.0;
      if (INCPOT.lunrnf && NUCGEO.rdttnc(k, t) <= ra + shift) {
        // A bin starting at or beyond the kind's radius, less the shift, holds no Fermi sea under
        // lunrnf; its potential is left as averaged.
        tb.pfrsft(is, k) = 0.0;
        continue;
      }
      e = std::fmax(0.1 * (-tb.vposft(is, k) - b - c), 0.0);
      // Rewrites the potential so that -V - b - c gives back e, which keeps it consistent with the
      // momentum stored below.
      tb.vposft(is, k) = -e - b - c;
    }
    const double m = NUCDAT.amnucl[k];
    // Relativistic momentum from kinetic energy: e = 0.037 and m = 0.939 give sqrt(0.037 * 1.915),
    // about 0.266.
    tb.pfrsft(is, k) = std::sqrt(e * (e + 2.0 * m));
  }
}

void density_bin(WstIsotope& w, int is) {
  const int t = w.ipt;
  IsotopeTables& tb = *w.t;
  Ncdnvp& n = NCDNVP;
  const double ra = tb.radsft[is - 1], rb = tb.radsft[is];
  const double volnor = 1.0 / shell_volume(ra, rb);
  n.jrhodn = 1;
  for (int k = 1; k <= 2; ++k) {
    // The kind and definition are set before the integrand is built, since it takes no argument
    // saying which density it stands for.
    n.jnrhvp = k;
    const double rd = NUCGEO.rdttnc(k, t);
    const WeightedDensity rho;
    // The density is cut at the kind's outer radius: a bin wholly outside gives zero, and a bin
    // that straddles it counts only the inner part.
    const double inside = ra >= rd ? 0.0 : integral(rho, ra, std::fmin(rb, rd));
    // A running total from the centre, so bins must be done in ascending order, starting from the
    // zero that wst_bins puts at index 0.
    w.sums[k][is] = w.sums[k][is - 1] + inside;
    // Divided by the volume of the whole bin even when the density is cut inside it, so mean
    // density times bin volume still gives the nucleons. The potential average instead uses the
    // shortened interval.
    tb.rhosfj(is, 1, k) = volnor * inside;
  }
  n.jnrhvp = 1;
  // From here the order matters: potentials_of_bin reads the density just stored, and
  // fermi_momenta reads both potentials.
  tb.vcosft[is] = coulomb_mean(ra, rb);
  potentials_of_bin(w, is, true);
  fermi_momenta(w, is);
}

// The further density definitions and the Laplacian integrals.
void further_densities(WstIsotope& w, int is) {
  IsotopeTables& tb = *w.t;
  Ncdnvp& n = NCDNVP;
  const double ra = tb.radsft[is - 1], rb = tb.radsft[is];
  const double volnor = 1.0 / shell_volume(ra, rb);
  int defs[6];
  const int nd = definitions_in_use(defs);
  // Starts at 1 to skip definition 1, which wst_bins has already filled. Unlike that one, these
  // densities are not cut at rdttnc.
  for (int i = 1; i < nd; ++i) {
    const int d = defs[i];
    n.jrhodn = d;
    for (int k = 1; k <= 2; ++k) {
      // Protons are done first, so their value is ready to copy when both kinds have bit-identical
      // profile parameters.
      if (k == 2 && kinds_share_profile(d)) {
        tb.rhosfj(is, d, 2) = tb.rhosfj(is, d, 1);
        continue;
      }
      n.jnrhvp = k;
      const WeightedDensity rho;
      tb.rhosfj(is, d, k) = volnor * integral(rho, ra, rb);
    }
  }
  // The Laplacian terms below belong to definition 1, so the selector must return to it after the
  // loop.
  n.jrhodn = 1;
  // The neutrons' Laplacian terms are the protons' under one profile.
  const bool shared = kinds_share_profile(1);
  double lap = 0.0, lapsq = 0.0, lap1 = 0.0, lapsq1 = 0.0;
  for (int k = 1; k <= 2; ++k) {
    n.jnrhvp = k;
    const double l = k == 2 && shared ? lap1 : mean(fllppn, ra, rb);
    const double lsq = k == 2 && shared ? lapsq1 : mean(fllspn, ra, rb);
    // The stored values are sums over both kinds; lap1 and lapsq1 keep the last kind's own terms,
    // so a shared profile adds the proton terms twice.
    lap += l;
    lapsq += lsq;
    lap1 = l, lapsq1 = lsq;
  }
  n.jnrhvp = 1;
  tb.rlpsft(is, 1) = lap;
  tb.rlpsft(is, 2) = lapsq;
}

void averages(WstIsotope& w) {
  const int t = w.ipt;
  Nucgeo& g = NUCGEO;
  const double r00 = CMWS.r00;
  NCDNVP.jrhodn = 1;
  if (w.ltrasp) {
    // Only this branch divides, and only the density; the other averages are taken as the
    // integrals give them.
    g.rhoave[t] = integral(fcolsf, 0.0, r00) / g.radtot[t];
    g.pfrave[t] = integral(fpfcav, 0.0, r00);
    g.ekfave[t] = integral(fefcav, 0.0, r00);
  } else {
    g.rhoave[t] = integral(frhave, 0.0, r00);
    g.pfrave[t] = integral(fpfrav, 0.0, r00);
    g.ekfave[t] = integral(fekfav, 0.0, r00);
  }
  if (w.lout > 0) {
    // Nucleons of the truncated density inside the Woods-Saxon and the
    // symmetrised Fermi radius, and between each and the outer radius.
    const double all = frhinc(g.radtot[t]);
    // Capped at the outer radius so that the remainder printed as all - in_ws is not taken from
    // beyond it.
    const double in_ws = frhinc(std::min(g.cparws[t], g.radtot[t]));
    const double in_sf = frhinc(std::min(NUCSFX.cparsf[t], g.radtot[t]));
    write_free(w.lout, {"I_0c_ws:", in_ws, " I_0c_sf:", in_sf, " I_coo_ws:", all - in_ws, " I_coo_sf:", all - in_sf});
    write_free(w.lout, {"<rho>:", g.rhoave[t], " <p_f>:", g.pfrave[t], " <Ek_f>:", g.ekfave[t]});
  }
  const Incpot& p = INCPOT;
  NCSFTA.nsfrht[t] = density_layout(p.lrhfl1[t], p.lrhfl2[t], p.lrhfl3[t], p.irhfl1).nsfrht;
  Nucgid& d = NUCGID;
  // These tables are indexed by mass number alone, so a later isotope of the same A replaces the
  // earlier entry. They are filled before wst_store overwrites rhocen with the mean of the first
  // bin.
  d.rhotab[w.ia] = g.rhocen[t];
  d.radtab[w.ia] = g.radtot[t];
  // Fermi momentum of matter with equal numbers of both kinds: a density of 0.17 gives cbrt(2.517)
  // * 0.1973, about 0.268 GeV/c.
  d.pfrtab[w.ia] = std::cbrt(1.5 * kPi * kPi * g.rhocen[t]) * kHbarc;
}

// One density bin: the nucleons inside its outer edge, its mean density,
// the density at both edges, and how far the mean lies from the mean of
// the edge values (per cent of the bin's mean).
void bin_print(const WstIsotope& w, int is) {
  const IsotopeTables& tb = *w.t;
  const double rho = tb.rhosfj(is, 1, 1) + tb.rhosfj(is, 1, 2);
  const double ra_rho = frhosf(tb.radsft[is - 1]), rb_rho = frhosf(tb.radsft[is]);
  // An empty bin prints 0 instead of dividing by zero.
  const double differ = rho > 0.0 ? 100.0 * (rho - 0.5 * (ra_rho + rb_rho)) / rho : 0.0;
  write_free(w.lout, {"   Interval n.:", is, " Integral:", w.sums[1][is] + w.sums[2][is], " Rho_tb:", rho,
                      " Rho_ra:", ra_rho, " % differ:", differ, " Rho_rb:", rb_rho});
  const double ra = tb.radsft[is - 1], rb = tb.radsft[is];
  write_free(w.lout, {"V_tb:", tb.vposft(is, 1), tb.vposft(is, 2), " V_ra:", fvposf(ra, 1), fvposf(ra, 2), " V_rb:",
                      fvposf(rb, 1), fvposf(rb, 2), " Pf_tb:", tb.pfrsft(is, 1), tb.pfrsft(is, 2)});
}

// Both slots of both kinds, the Coulomb potential and the reduction
// factors on 101 radii.
void potential_print(const WstIsotope& w) {
  const double ravpot = NUCSFT.ravpot[w.ipt];
  for (int j = 0; j <= 100; ++j) {
    const double r = j * ravpot / 100.0;
    write_free(w.lout, {r, fvposf(r, 1), fvposf(r, 2), fvpesf(r, 1), fvpesf(r, 2), fvcoul(r), ftmrad(r, 1),
                        ftmrad(r, 2)});
  }
}

// The pion potentials of the nucleus at 20 and 140 MeV on 101 radii.
void pion_print(const WstIsotope& w) {
  const double ravpot = NUCSFT.ravpot[w.ipt];
  NCDNVP.jrhodn = 1;
  for (const double ek : {0.02, 0.14}) {
    write_free(w.lout, {ek < 0.1 ? "  *** Potential test printout (E_k= 20 MeV): ***"
                                 : "  *** Potential test printout (E_k=140 MeV): ***"});
    write_free(w.lout, {"    R    V_tot_pi+     V_tot_pi0      V_tot_pi-"});
    for (int j = 0; j <= 100; ++j) {
      const double r = j * ravpot / 100.0;
      const double rp = frhopn(r, 1), rn = frhopn(r, 2), lap = flapsf(r), lapsq = flpssf(r), vc = fvcoul(r);
      // Codes 3, 5 and 4 fill the columns pi+, pi0 and pi- of the heading, in that order.
      write_free(w.lout, {r, vpopio(3, ek, rp, rn, vc, lap, lapsq), vpopio(5, ek, rp, rn, vc, lap, lapsq),
                          vpopio(4, ek, rp, rn, vc, lap, lapsq)});
    }
  }
}

// --- Phase 11 ---
double level_energy(int k, int n) {
  const Nuclev& l = NUCLEV;
  return k == 1 ? l.enplvl[std::clamp(n, 1, MXPRLV)] : l.ennlvl[std::clamp(n, 1, MXNELV)];
}

// level_energy clamps its index and would silently repeat the last entry for a larger n, so
// kind_levels asks here first and falls back to Fermi-gas levels.
bool oscillator_table_holds(int k, int n) { return n <= (k == 1 ? MXPRLV : MXNELV); }

void barrier(WstIsotope& w) {
  const int t = w.ipt;
  const IsotopeTables& tb = *w.t;
  Nucsft& f = NUCSFT;
  // Finds the highest sum of nuclear and Coulomb potential for protons over the potential bins.
  // The strict comparison keeps the innermost bin on a tie.
  f.vcoumx[t] = tb.vposft(1, 1) + tb.vcosft[1];
  f.ivcomx[t] = 1;
  for (int is = 2; is <= kPotentialBins; ++is)
    if (tb.vposft(is, 1) + tb.vcosft[is] > f.vcoumx[t]) {
      f.vcoumx[t] = tb.vposft(is, 1) + tb.vcosft[is];
      f.ivcomx[t] = is;
    }
}

// The largest bin edge not above r.
double edge_below(const IsotopeTables& tb, double r) {
  // With edges 0, 2.0, 2.5 and 3.0, r = 2.7 gives 2.5. A radius beyond the density bins gives the
  // last density edge, and a negative one gives 0.
  double e = tb.radsft[0];
  for (int is = 1; is <= kDensityBins; ++is)
    if (tb.radsft[is] <= r) e = tb.radsft[is];
  return e;
}

void kind_levels(WstIsotope& w, int k) {
  const int t = w.ipt;
  IsotopeTables& tb = *w.t;
  const Nuclev& l = NUCLEV;
  const int n = k == 1 ? w.iz : w.in;
  const bool unpaired = l.lunprl(k, t);
  // Paired levels hold two nucleons, with the odd one alone in the last: n = 7 gives 4 levels, n =
  // 8 also 4.
  const int levels = unpaired ? n : (n + 1) / 2;
  const double ec = NUCSFT.evsfmx(k, t), cc = k == 1 ? NUCGEO.vcoucn[t] : 0.0, rc = ftmrad(0.0, k);
  const double c1 = k == 1 ? tb.vcosft[1] : 0.0;
  // The same balance as in fermi_momenta, taken for the innermost bin after any rewrite of its
  // potential; it serves only the check on gj below.
  const double e1 = -tb.vposft(1, k) - NUCSFT.bnvpsf(k, t) - (k == 1 ? NUCSFT.zbourd[t] * tb.vcosft[1] : 0.0);
  const double r1 = tb.vpesft(1, k);
  if (k == 1 && w.unpaired_dgn[1]) {
    bool found = false;
    // The search only proves that one of the 19 entries reaches Z; the entry found is not used
    // further.
    for (int s = 1; s <= 19 && !found; ++s) found = NUCLEV.mgssnc(s, 1, t) >= w.iz;
    if (!found) zqabrt("WSTOAP", "4600");
  }
  const bool fermi_gas = l.lflvsl[t] || n < l.nmnsbs[k] || !oscillator_table_holds(k, n);
  // One kind on Fermi-gas levels is enough to mark the whole isotope; set_up clears the flag and
  // wst_store copies it into the block.
  if (fermi_gas) w.fermi_gas_levels = true;
  const double r0 = NUCPOT.runrnf, radtot = NUCGEO.radtot[t], rd = NUCGEO.rdttnc(k, t);
  for (int j = 1; j <= levels; ++j) {
    // The number of nucleons filled up to level j; the minimum handles an odd n, where level 4 of
    // 7 nucleons ends at 7, not 8.
    const int nj = unpaired ? j : std::min(2 * j, n);
    // Energy relative to the Fermi level, so the last level is at 0 in both schemes. For the Fermi
    // gas with 8 levels, level 1 has (1/8)^(2/3) - 1 = -0.75 of ec.
    const double e = fermi_gas ? (std::pow(static_cast<double>(j) / levels, 2.0 / 3.0) - 1.0) * ec
                               : -(level_energy(k, n) - level_energy(k, nj)) * NUCPOT.spauni(k, t);
    const double fj = ekfrnc(k, e, ec, cc, rc) + e, gj = ekfrnc(k, e, e1, c1, r1) + e;
    // This check and the next only write a message; the level is stored all the same.
    if (gj < 0.0) write_free(std::abs(w.lout), {" *** Ekfchk,Ekfjnc:", gj, fj});
    if (fj > 1.000000000000001 * ec) write_free(std::abs(w.lout), {" *** Inconsistent Fermi energy:", fj, ec, k, nj});
    double r = frdpft(e, k, tb.radsft.data(), tb.vposft.data(), tb.vcosft.data(), tb.vpesft.data());
    if (INCPOT.lunrnf) {
      if (r0 > 0.0) r += r0 / (r0 / radtot + 1.0);
      // Moves the radius in to a bin edge after the shift; the last level is then stretched to at
      // least the kind's outer radius.
      r = edge_below(tb, r);
      if (j == levels) r = std::fmax(rd, r);
    }
    // Stored with the sign turned, as a depth below the Fermi level that is zero for the last
    // level.
    tb.elvsft(j, k) = -e;
    tb.rlvsft(j, k) = r;
    // Neutral defaults, which stand when lrlvsl is off and setrmx is not called.
    tb.rexsft(j, k) = 1.0;
    tb.eexsft(j, k) = 0.0;
    if (w.lout > 0) write_free(w.lout, {"  Nucleon", k, "  Level", j, "  Energy", -e, "  Radius", r});
  }
  if (!l.lrlvsl[t]) return;
  SetrmxArgs a;
  a.nlvlnz = levels;
  a.mrsfbn = kDensityBins;
  a.weilev = unpaired ? 1.0 : 2.0;
  // Occupancy of the last paired level: 7 nucleons in 4 levels give 1, and 8 give 2.
  a.weilst = unpaired ? 1.0 : n - 2.0 * levels + 2.0;
  a.radsft = tb.radsft.data();
  a.rlvsft = &tb.rlvsft(1, k);
  a.rexsft = &tb.rexsft(1, k);
  a.eexsft = &tb.eexsft(1, k);
  // The running nucleon totals from index 0, so wst_bins must have completed them.
  a.rhisfj = w.sums[k];
  a.lout = w.lout;
  a.rmslvl = l.rmslvl[k];
  a.lexrlv = l.lexrlv[t];
  setrmx(a);
}

// --- Phase 12 ---
void invalidate(const WstIsotope& w) {
  constexpr double kUnset = -1e30;
  constexpr int kNoCount = -100000;
  NUCGE2.ekecon = NUCGE2.radpro = kUnset;
  NUCGE3.bndpot = NUCGE3.bndnuc = kUnset;
  Nucpot& p = NUCPOT;
  Nucsft& f = NUCSFT;
  Nucgeo& g = NUCGEO;
  Ncsfta& s = NCSFTA;
  for (int t = 1; t <= 2; ++t) {
    // The first call clears both table sets; later calls clear only the set they work on.
    if (t != w.ipt && !w.first_call) continue;
    for (int k = 1; k <= 2; ++k) {
      // Clearing the options of this set is harmless to the next isotope because set_up restores
      // them from the saved values first.
      if (w.first_call && t == w.ipt) {
        p.spauni(k, t) = p.spunrd(k, t) = p.vpsqmx(k, t) = p.vpemax(k, t) = kUnset;
        p.vqmxrd(k, t) = p.vpmxrd(k, t) = kUnset;
        f.cparvp(k, t) = f.aparvp(k, t) = p.frmano(k, t) = kUnset;
      }
      g.rdttnc(k, t) = g.bnenrg(k, t) = kUnset;
      f.v0cesf(k, t) = f.evsfmx(k, t) = f.bnvpsf(k, t) = p.vpedge(k, t) = kUnset;
    }
    g.radtot[t] = f.vcoumx[t] = f.v0ccou[t] = g.vcoucn[t] = kUnset;
    NUCSFX.aparsf[t] = NUCSFX.cparsf[t] = kUnset;
    g.rhoave[t] = g.pfrave[t] = g.ekfave[t] = kUnset;
    s.nsfrht[t] = s.isfrpp[t] = s.isfrnp[t] = s.isfrpc[t] = s.isfrnc[t] = kNoCount;
  }
  f.bparvp[1] = f.bparvp[2] = kUnset;
  NCDNVP.lshmdu = false;
}

// The proton of 0.1 GeV on the stored tables of the block just written.
void proton_tables(const WstIsotope& w, const SfStarts& s) {
  const int t = w.ipt;
  const Incpot& o = INCPOT;
  Nucgeo& g = NUCGEO;
  // Must precede invalidate, which unsets bnvpsf and the copy made here.
  for (int k = 1; k <= 2; ++k) g.bnenrg(k, t) = NUCSFT.bnvpsf(k, t);
  NUCGE2.radpro = o.lrhfl2[t] || o.lrhfl1[t] || o.irhfl1 % 10 > 4 ? 0.875 : 1.75;
  NUCGE3.kprin = 1;
  NUCGE3.bndpot = NUCGE3.bndnuc = g.bnenrg(1, t);
  NUCGE2.ekecon = 0.1;
  Blnkcm& b = BLNKCM;
  const Array<double, 1, 2> sgrhfl{};
  // Per-bin tables are passed from entry 1, since bins count from 1, but the radii from entry 0,
  // the inner edge of the first bin. The pointers lead into the stored block, so wstblk must have
  // run.
  nucvpi(kDensityBins, kPotentialBins, kCoulombBins, static_cast<int>(s.nsfrht), &b.gmstor(s.isfcot + 1),
         &b.gmstor(s.isfvpt + 1), &b.gmstor(s.isfvet + 1), &b.gmstor(s.isfrpt + 1), &b.gmstor(s.isfrat), sgrhfl);
  if (w.lout <= 0) return;
  // The test print: the tables of a proton and a neutron at 0.1 GeV and at
  // the central Fermi level, then the proton at 0.1 GeV again, so that the
  // tables left behind are those of the run without the print.
  const auto build = [&](int kind, double ekecon) {
    NUCGE3.kprin = kind == 1 ? 1 : 8;
    NUCGE3.bndpot = NUCGE3.bndnuc = g.bnenrg(kind, t);
    NUCGE2.ekecon = ekecon;
    nucvpi(kDensityBins, kPotentialBins, kCoulombBins, static_cast<int>(s.nsfrht), &b.gmstor(s.isfcot + 1),
           &b.gmstor(s.isfvpt + 1), &b.gmstor(s.isfvet + 1), &b.gmstor(s.isfrpt + 1), &b.gmstor(s.isfrat), sgrhfl);
  };
  const auto table = [&](const char* title) {
    write_free(w.lout, {title});
    for (int i = 0; i <= kCoulombBins; ++i) write_free(w.lout, {i, b.gmstor(s.isfrat + i), NUCPOT.vptbpr[i]});
  };
  table(" *** Proton 100 MeV, potential test ***");
  build(1, NUCSFT.evsfmx(1, t));
  table(" *** Proton Fermi level, potential test ***");
  build(2, 0.1);
  table(" *** Neutron 100 MeV, potential test ***");
  build(2, NUCSFT.evsfmx(2, t));
  table(" *** Neutron Fermi level, potential test ***");
  build(1, 0.1);
}

}  // namespace

// Fills the tables from the centre outwards: the geometry first, since every average needs the
// edges, then the density bins, the outer potential bins and the Coulomb-only bins.
void wst_bins(WstIsotope& w) {
  bin_geometry(w);
  IsotopeTables& tb = *w.t;
  for (int k = 1; k <= 2; ++k) w.sums[k][0] = 0.0;
  for (int is = 1; is <= kDensityBins; ++is) density_bin(w, is);
  for (int is = kDensityBins + 1; is <= kPotentialBins; ++is) {
    // The density is set to zero here because density_bin does not run beyond radtot; no Fermi
    // momentum is written for these bins either.
    for (int k = 1; k <= 2; ++k) tb.rhosfj(is, 1, k) = 0.0;
    tb.vcosft[is] = coulomb_mean(tb.radsft[is - 1], tb.radsft[is]);
    potentials_of_bin(w, is, false);
  }
  for (int is = kPotentialBins + 1; is <= kCoulombBins; ++is)
    tb.vcosft[is] = coulomb_mean(tb.radsft[is - 1], tb.radsft[is]);
  for (int is = 1; is <= kPotentialBins; ++is) further_densities(w, is);
  if (w.lout > 0) {
    potential_print(w);
    for (int is = 1; is <= kDensityBins; ++is) bin_print(w, is);
    pion_print(w);
  }
  averages(w);
}

// Needs the finished tables of wst_bins, including potentials that fermi_momenta has rewritten.
void wst_levels(WstIsotope& w) {
  barrier(w);
  kind_levels(w, 1);
  kind_levels(w, 2);
}

void wst_store(WstIsotope& w) {
  const int t = w.ipt;
  IsotopeTables& tb = *w.t;
  Nucgeo& g = NUCGEO;
  NUCSFT.v0ccou[t] = fvcoul(g.radtot[t]);
  // From here the central density is the mean of the first bin, no longer the profile's value at
  // the centre.
  g.rhocen[t] = tb.rhosfj(1, 1, 1) + tb.rhosfj(1, 1, 2);
  g.radiu0[t] = tb.radsft[1];
  g.skindp[t] = g.radiu1[t] - tb.radsft[1];
  for (int is = 0; is <= kDensityBins; ++is) tb.rhinsd[is] = w.sums[1][is] + w.sums[2][is];
  IsotopeBlock b;
  b.slot = w.slot, b.ia = w.ia, b.iz = w.iz, b.ipt = t;
  b.mrsfbn = kDensityBins, b.mvsfbn = kPotentialBins, b.mcsfbn = kCoulombBins;
  b.fermi_gas_levels = w.fermi_gas_levels;
  b.lout = w.lout;
  // The layout is worked out from kblnkl before the block is written, so that its offsets refer to
  // this block and not to the space after it.
  const SfStarts s = wstblk_layout(b, ADDRCM.kblnkl);
  wstblk(b, tb);
  proton_tables(w, s);
  // Comes last, because the block and the proton tables are built from the values it unsets.
  invalidate(w);
}

}  // namespace zqora
