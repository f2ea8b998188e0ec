// The single-diffraction cross sections of one hadron-nucleon collision:
// by excited side (1 projectile, 2 target), by mass class and by mass
// region (the Breit-Wigner region of the class resonance and the high-mass
// continuum), with every shape parameter the diffractive event and the
// differential densities read, all left in DIFSCT and DFXSTB. Nothing is
// tabulated: each call works the collision out from the hadron-nucleon
// cross sections and overwrites the values of the previous one.
#include <algorithm>
#include <cmath>

#include "events/diffraction.h"
#include "records/corinc.h"
#include "records/difsct.h"
#include "records/genthr.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

// The natural logarithm of 1e30. simple_model compares its tail exponent with this and takes the
// exponential as exactly 0 beyond it.
constexpr double kLn1e30 = 69.07755278982137;
constexpr double kLn900 = 6.80239476332431;
constexpr int kMaxLimitPasses = 200;

// The working values of one call.
struct Work {
  // ij is the second index of the projectile, used for thresholds and branchings, while kproj
  // selects its mass and baryon number.
  int kproj = 0, ktarg = 0, ij = 0;
  // omxdmx at 1 means no extra cut on the excited mass; one_side lowers ammxsq only when it is
  // below 1.
  double umo = 0, s = 0, pproj = 0, omxdmx = 1;
  Elastic pp, hn;
  // Arrays of three are indexed by side, 1 or 2; element 0 is unused.
  double rattpp[3] = {0, 0, 0}, dbslop[3] = {0, 0, 0};
  double ecmsh0[3] = {0, 0, 0};
  int kpndx[3] = {0, 0, 0}, ijndx[3] = {0, 0, 0};
  double hlpsg0 = 0, bsldrs = 0;
  DiffOptions opt;
  // Both are squared masses of the excited system: apmxsq is the kinematic limit and shapes the
  // spectrum, ammxsq adds the caller's omxdmx cut and only ends the integration.
  double apmxsq = 0, ammxsq = 0;
};

// No diffraction: the sums at 0.
double no_diffraction(double& prbdff) {
  // Only the sums are cleared. The shape parameters keep the values of an earlier call, so a
  // reader must look at sdftot or prbdff first.
  Difsct& d = DIFSCT;
  for (int i = 1; i <= d.nlwmdf; ++i) {
    d.sdflwm[i] = 0.0;
    for (int j = 1; j <= 2; ++j) d.sdfnrs(i, j) = 0.0, d.sdfres(i, j) = 0.0;
  }
  d.sdfprt[1] = d.sdfprt[2] = 0.0;
  d.sdftot = 0.0;
  prbdff = 0.0;
  return 0.0;
}

// The proton-proton reference at the equivalent point.
void pp_reference(Work& w, double eke) {
  const double amn = PART.am[1];
  double umopp = w.umo;
  double etprot = (w.s - 2.0 * amn * amn) / (2.0 * amn);
  double ekp = etprot - amn;
  // Below a kinetic energy of 1 the equal-umo point slides towards umors, which has the same
  // excess of s over threshold as the real pair. With ekp = 0.25, umopp is 0.25 umo + 0.75 umors;
  // with ekp at or below 0 it is umors alone. A proton-proton collision has ekp equal to eke and
  // skips this.
  if (ekp < 1.0 && std::fabs(ekp - eke) > 1e-6 * eke) {
    const double weigh = std::max(ekp, 0.0);
    const double amsum = PART.am[w.kproj] + PART.am[w.ktarg];
    const double umors = std::sqrt(w.s - amsum * amsum + 4.0 * amn * amn);
    umopp = weigh * w.umo + (1.0 - weigh) * umors;
    etprot = (umopp * umopp - 2.0 * amn * amn) / (2.0 * amn);
    ekp = etprot - amn;
  }
  const double pprot = std::sqrt(std::max(ekp * (ekp + 2.0 * amn), 0.0));
  w.pp = pp_elastic(pprot, umopp);
  w.pp.pla = pprot;
  w.pp.bslo = curved_slope(w.pp.bslo);
}

// The hadron-nucleon values of the collision.
void hn_values(Work& w) {
  // Equal particles take the reference values unchanged, so the ratios in side_ratios come out as
  // 1 and the slope shift as 0.
  if (w.kproj == w.ktarg) {
    w.hn = w.pp;
    return;
  }
  w.hn = hn_elastic(w.kproj, w.ktarg, w.ij, w.pproj, w.umo);
  w.hn.bslo = curved_slope(w.hn.bslo);
}

// The normalisation with the high-energy rescaling and the meson factor.
void normalisation(Work& w) {
  const Difsct& d = DIFSCT;
  const Part& p = PART;
  const double s = w.s;
  // The slope at the fixed reduced mass 0.05, about b0podf + 5.99 aprdff. hlpsg0 carries it as a
  // factor, and one_class divides it out again for mass models 0 and 1.
  w.bsldrs = d.b0podf - 2.0 * d.aprdff * std::log(0.05);
  w.hlpsg0 = d.acsgdf * (1.0 + d.bcsgdf / s) * w.bsldrs;
  if (w.umo > 10.0) {
    const double am1 = p.am[d.ijlwmd(1, 1)];
    double sdfhlp;
    if (w.opt.m <= 1) {
      // The reference continuum of both sides, integrated in M^2/s from the class 1 resonance up
      // to 0.15. Models 0 and 1 have a fixed slope, which gives one logarithm; in the other branch
      // the slope grows as the mass falls, which gives the logarithm of a logarithm.
      sdfhlp = 2.0 * w.hlpsg0 * std::log(0.15 * s / (am1 * am1)) / w.bsldrs;
    } else {
      const double amdfsq = w.opt.l >= 1 ? am1 * am1 - p.am[1] * p.am[1] : am1 * am1;
      const double beta0 = d.b0podf / (2.0 * d.aprdff);
      sdfhlp = (w.hlpsg0 / d.aprdff) * (std::log(std::log(s / amdfsq) + beta0) - std::log(beta0 - std::log(0.15)));
    }
    const double weight = high_energy_weight(w.umo);
    // sdfhlp is proportional to hlpsg0, so at weight 1 the old normalisation cancels and the
    // reference integral becomes 0.12 stppbr. At weight 0 hlpsg0 is unchanged.
    w.hlpsg0 *= weight * 0.12 * stppbr(w.pp.pla) / sdfhlp + (1.0 - weight);
  }
  // For baryon number 0 this swaps the bcsgdf energy factor already inside hlpsg0 for the one with
  // ccsgdf.
  if (p.ibar[w.kproj] == 0) w.hlpsg0 *= (1.0 + d.ccsgdf / s) / (1.0 + d.bcsgdf / s);
}

// The side ratios and the slope shifts.
void side_ratios(Work& w) {
  const Difsct& d = DIFSCT;
  w.rattpp[1] = w.hn.sigt / w.pp.sigt;
  // The option sets how side 2 scales from proton-proton. With total cross sections of 24 against
  // 40, option 1 gives 0.6 and option 2 gives 0.36 before the rho and slope factors; option 3 uses
  // the elastic ratio.
  switch (w.opt.j) {
    case 1:
      w.rattpp[2] = w.rattpp[1];
      break;
    case 2:
      w.rattpp[2] = w.rattpp[1] * w.rattpp[1] * (1.0 + w.hn.rho * w.hn.rho) / (1.0 + w.pp.rho * w.pp.rho);
      // Models 0 and 1 later divide by the fixed slope bsldrs, so the changed slope of side 2 has
      // to enter through this ratio. The other models carry it in b0sldf.
      if (w.opt.m <= 1) {
        const double bdifpp = d.b0podf - 2.0 * d.aprdff * std::log(0.05);
        w.rattpp[2] *= bdifpp / (bdifpp + w.hn.bslo - w.pp.bslo);
      }
      break;
    case 3:
      w.rattpp[2] = w.hn.sige / w.pp.sige;
      break;
    default:
      zqstop_error(" STOP:SDFXSC-UNKNOWN_SCALING_OPTION");
  }
  w.dbslop[1] = 0.0;
  w.dbslop[2] = w.opt.k != 0 ? w.hn.bslo - w.pp.bslo : 0.0;
}

// The smallest root above 5e-16 of a r^3 + b r^2 + c r + e = 0 (1e30: none).
double smallest_positive_root(double a, double b, double c, double e) {
  Array<double, 1, 3> x{};
  double x0 = 1.0;
  int nrad = 0;
  radcub(a, b, c, e, x, x0, nrad);
  double r = 1e30;
  for (int k = 1; k <= nrad; ++k)
    if (x[k] > 5e-16) r = std::min(r, x[k]);
  // With no root found the 1e30 is returned, which limit_aldmdf catches by its test against 1.
  return r;
}

// Mass models 0 and 1.
void simple_model(const Work& w, int i, int j, double almxxs, double alirdf, double zbmxxs, double zmncur) {
  Difsct& d = DIFSCT;
  const double s = w.s;
  const double mg = d.gadfrs(i, j) * d.amdfrs(i, j);
  d.almxdf(i, j) = std::max(std::min(d.almxdf(i, j), d.aldmdf(i, j) / 3.0), alirdf);
  // The continuum falls as 1/M^2 up to almxdf and then exponentially with almxdf as its scale,
  // ending at aldmdf. For almxdf = 0.1 and aldmdf = 0.3, e is 2, exdmdf is 0.135 and the tail
  // contributes 0.865.
  const double e = (d.aldmdf(i, j) - d.almxdf(i, j)) / d.almxdf(i, j);
  d.exdmdf(i, j) = e < kLn1e30 ? std::exp(-e) : 0.0;
  // The mass limit lies below the lower edge of the resonance, so nothing is left to integrate.
  if (zbmxxs <= -zmncur) {
    d.sdfres(i, j) = d.sdfnrs(i, j) = d.prdmdf(i, j) = 0.0;
    return;
  }
  const double zb = d.zbdiff(i, j);
  if (zbmxxs > zb) {
    // The factor zb^2 + 1 makes the Breit-Wigner equal to the continuum sg0hdf/M^2 at their
    // junction amdfms.
    d.sdfres(i, j) = (zb * zb + 1.0) * (d.atzmnd(i, j) + d.atzbdf(i, j)) * d.sg0hdf(i, j) * mg / d.amdfms(i, j);
    double promsq, prdmfc;
    if (d.almxdf(i, j) >= almxxs) {
      promsq = std::log(s * almxxs / d.amdfms(i, j));
      prdmfc = 0.0;
    } else if (almxxs < d.aldmdf(i, j)) {
      promsq = std::log(s * d.almxdf(i, j) / d.amdfms(i, j));
      const double e1 = (almxxs - d.almxdf(i, j)) / d.almxdf(i, j);
      prdmfc = e1 < kLn1e30 ? 1.0 - std::exp(-e1) : 1.0;
    } else {
      promsq = std::log(s * d.almxdf(i, j) / d.amdfms(i, j));
      prdmfc = 1.0 - d.exdmdf(i, j);
    }
    // The share of the exponential tail in the whole continuum: 0.5 in the tail and 4.5 below it
    // give 0.1.
    d.prdmdf(i, j) = prdmfc / (prdmfc + promsq);
    d.sdfnrs(i, j) = (prdmfc + promsq) * d.sg0hdf(i, j);
    return;
  }
  // The limit cuts the resonance region itself, so the limit takes the place of the junction in
  // the normalisation and there is no continuum.
  d.sdfres(i, j) = (zbmxxs * zbmxxs + 1.0) * (std::atan(zbmxxs) + d.atzmnd(i, j)) * d.sg0hdf(i, j) * mg /
                   (almxxs * s);
  d.sdfnrs(i, j) = d.prdmdf(i, j) = 0.0;
}

// The momentum-transfer limit on aldmdf, repeated until it holds.
void limit_aldmdf(const Work& w, int i, int j) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const double aldmd0 = d.aldmdf(i, j);
  const double mha2 = x.amdfha * x.amdfha, eh = x.ecmha0 / (2.0 * x.pcm0df);
  for (int pass = 0; pass < kMaxLimitPasses; ++pass) {
    // r is the reduced mass scaled so that hlpmax becomes slope times minimum momentum transfer,
    // which must not exceed 1.
    const double r = w.umo * d.aldmdf(i, j) / (2.0 * x.pcm0df);
    const double bzbmax = d.b0sldf(i, j) - 2.0 * d.aprdff * std::log(d.aldmdf(i, j));
    const double hlpmax = (1.0 + r * eh) * r * r * mha2 * bzbmax;
    if (hlpmax <= 1.0) return;
    // The cubic is hlpmax = 1 with the slope held at its current value. Lowering aldmdf raises
    // that slope, hence the repetition; the 1.98 in place of 2 goes 1% below the root so that the
    // next test can pass. A root above 1, or none, stops the program.
    const double rstar = smallest_positive_root(eh * mha2 * bzbmax, mha2 * bzbmax, 0.0, -1.0);
    if (rstar > 1.0) zqstop_error(" STOP:SDFXSC-RSMMAX-NOT-DEFINED");
    d.aldmdf(i, j) = std::min(aldmd0, 1.98 * rstar * x.pcm0df / w.umo);
  }
  zqstop_error(" STOP:SDFXSC-RSMMAX-NOT-DEFINED");
}

// The continuum shape coefficient of mass models 2 and above.
void continuum_coefficient(const Work& w, int i, int j, double alsqmx) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int n = w.opt.m;
  const double al = d.aldmdf(i, j), mha2 = x.amdfha * x.amdfha;
  if (n == 2) {
    d.exdmdf(i, j) = (1.0 / (mha2 * alsqmx)) /
                     (d.b0sldf(i, j) + 2.0 * d.aprdff * std::log(w.umo / (2.0 * x.pcm0df * al)));
  } else if (n >= 3 && n <= 5) {
    const double g = w.umo / (2.0 * x.pcm0df);
    // Solved so that the weight 1 - h - x^n b exdmdf is exactly 0 at x = aldmdf. limit_aldmdf has
    // kept h there at or below 1, so the coefficient is not negative.
    d.exdmdf(i, j) = std::pow(al, -n) / (d.b0sldf(i, j) - 2.0 * d.aprdff * std::log(al)) -
                     mha2 * g * g * std::pow(al, 2 - n) * (1.0 + w.umo * x.ecmha0 * al / (4.0 * x.pcm0df * x.pcm0df));
  } else if (n == 6) {
    d.exdmdf(i, j) = 1.0;
  }
}

// The continuum of mass models 2 and above up to xu, with its
// subtractions.
double continuum(const Work& w, int i, int j, double xu) {
  const Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int n = w.opt.m;
  const double beta = d.b0sldf(i, j) / (2.0 * d.aprdff);
  const double sg0 = d.sg0hdf(i, j), exd = d.exdmdf(i, j);
  // The integral of sg0 / (x b(x)) from the junction q to xu, where b(x) = b0sldf - 2 aprdff ln x.
  double sdfnrs = (sg0 / (2.0 * d.aprdff)) *
                  (std::log(std::log(w.s / d.amdfms(i, j)) + beta) - std::log(beta - std::log(xu)));
  const double q = d.amdfms(i, j) / w.s, g = w.umo / (2.0 * x.pcm0df);
  // Twice the integral of the h term. The slope in h cancels the one in the denominator, leaving
  // plain powers of x.
  const double dd = x.amdfha * x.amdfha * g * g * (xu - q) *
                    (xu + q + g * (x.ecmha0 / (3.0 * x.pcm0df)) * (xu * q + q * q + xu * xu));
  if (n == 2 || n == 6) sdfnrs -= 0.5 * sg0 * exd * dd;
  // Models 3 to 5 weigh the continuum by 1 - h - x^n b exdmdf: the h term
  // carries no exdmdf.
  else if (n >= 3 && n <= 5) sdfnrs -= 0.5 * sg0 * dd + sg0 * exd * (std::pow(xu, n) - std::pow(q, n)) / n;
  return sdfnrs;
}

// The resonance region and the continuum of mass models 2 and above.
void full_model(const Work& w, int i, int j, double almxxs, double zbmxxs, double zmncur) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int n = w.opt.m;
  d.aldmdf(i, j) = std::min({d.aldmdf(i, j), 1.0, d.dfcoml * d.almxdf(i, j)});
  const double aldmd0 = d.aldmdf(i, j);
  // Taken before limit_aldmdf lowers aldmdf, while continuum_coefficient reads the lowered value
  // as well; the order of these three steps matters.
  const double alsqmx = aldmd0 * aldmd0 * (1.0 + aldmd0 * x.ecmha0 / (2.0 * x.pcm0df));
  limit_aldmdf(w, i, j);
  continuum_coefficient(w, i, j, alsqmx);
  const double zbr = d.zbrhlp(i, j), zbm = d.zbmxdf(i, j), zb = d.zbdiff(i, j);
  const double bzbdff = d.b0sldf(i, j) + 2.0 * d.aprdff * std::log(w.s / d.amdfms(i, j));
  // The effective slope of the resonance, chosen so that the 1/M^2 piece ending at zb meets the
  // continuum there with the same height.
  d.bmaxdf(i, j) = (zb * zb + 1.0) * bzbdff * (zbm + zbr) / ((zbm * zbm + 1.0) * (zb + zbr));
  double& rsc1 = d.sdfrsc(1, i, j);
  double& rsc2 = d.sdfrsc(2, i, j);
  if (zbmxxs <= -zmncur) {
    rsc1 = rsc2 = d.sdfres(i, j) = d.sdfnrs(i, j) = 0.0;
  } else {
    const double r = d.sg0rdf(i, j) / d.bmaxdf(i, j);
    const double u = r * (zbm + zbr) / (zbm * zbm + 1.0);
    // The resonance region has two pieces: a Breit-Wigner up to zbm (rsc1) and a 1/M^2 fall from
    // zbm to zb (rsc2). The mass limit may end in either piece, or beyond zb, where the continuum
    // is added.
    if (zbmxxs <= zbm) {
      rsc1 = r * (std::atan(zbmxxs) + d.atzmnd(i, j));
      rsc2 = 0.0;
      d.sdfnrs(i, j) = 0.0;
    } else if (zbmxxs <= zb) {
      rsc1 = r * (d.atzmnd(i, j) + d.atzmxd(i, j));
      rsc2 = u * std::log((zbmxxs + zbr) / (zbm + zbr));
      d.sdfnrs(i, j) = 0.0;
    } else {
      rsc1 = r * (d.atzmnd(i, j) + d.atzmxd(i, j));
      rsc2 = u * std::log((zb + zbr) / (zbm + zbr));
      d.sdfnrs(i, j) = continuum(w, i, j, almxxs < d.aldmdf(i, j) ? almxxs : d.aldmdf(i, j));
    }
  }
  // The momentum-transfer correction (also when the parts are 0).
  const double rsmall = d.amdfms(i, j) / (2.0 * w.umo * x.pcm0df);
  // This is h, slope times minimum momentum transfer, evaluated at the junction mass.
  const double hlphlp =
      x.amdfha * x.amdfha * bzbdff * rsmall * rsmall * (1.0 + rsmall * x.ecmha0 / (2.0 * x.pcm0df));
  double tmnzbr = 1.0 - hlphlp;
  if (n == 2 || n == 6) {
    d.sg0rdf(i, j) *= tmnzbr, rsc1 *= tmnzbr, rsc2 *= tmnzbr;
    // The continuum already has the weight 1 - h exdmdf at the junction, so this factor brings it
    // to the resonance's 1 - h and keeps the two joined. In model 6 exdmdf is 1 and the factor is
    // 1.
    const double f = tmnzbr / (1.0 - hlphlp * d.exdmdf(i, j));
    d.sg0hdf(i, j) *= f, d.sdfnrs(i, j) *= f;
  } else if (n >= 3 && n <= 5) {
    // The same weight the continuum has at the junction in these models, so only the resonance
    // needs scaling.
    tmnzbr -= bzbdff * d.exdmdf(i, j) * std::pow(d.amdfms(i, j) / w.s, n);
    d.sg0rdf(i, j) *= tmnzbr, rsc1 *= tmnzbr, rsc2 *= tmnzbr;
  }
  d.sdfres(i, j) = rsc1 + rsc2;
}

// One class ilw of side idf; false when the class is empty.
void one_class(const Work& w, int i, int j) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const Part& p = PART;
  const int ijd = w.ijndx[j];
  const bool one = d.nlwmdf == 1;
  const double brhelp = one ? 1.0 : d.brlwmd(i, ijd);
  // A class without its resonance is empty (with one class as with two).
  if ((!one && brhelp < 5e-16) || d.ijlwmd(i, ijd) <= 0) {
    d.sg0rdf(i, j) = d.sg0hdf(i, j) = d.sdfnrs(i, j) = d.sdfres(i, j) = 0.0;
    return;
  }
  // Classes are visited in rising order, so this ends as the highest class of the side that has a
  // branching and a resonance.
  if (!one) d.mlwmdf[j] = i;
  const double s = w.s, adf2 = d.adfhlp(i, j) * d.adfhlp(i, j);
  const double almxxs = (w.ammxsq - adf2) / s;
  d.sg0hdf(i, j) = brhelp * w.hlpsg0 * w.rattpp[j];
  d.b0sldf(i, j) = std::max(1.5, d.b0podf + w.dbslop[j]);
  // A side switched off for this hadron gets zero cross sections, but its normalisation and slope
  // have already been set above.
  if (!PAREVT.ldiffr[ijd]) {
    d.sdfrsc(1, i, j) = d.sdfrsc(2, i, j) = d.sdfres(i, j) = d.sdfnrs(i, j) = 0.0;
    return;
  }
  d.aldmdf(i, j) = (w.apmxsq - adf2) / s;
  if (w.opt.m >= 2) {
    const double p1cmmn = 0.25 / (x.pcm0df * d.b0sldf(i, j));
    const double a = w.umo - std::sqrt(x.amdfha * x.amdfha + p1cmmn * p1cmmn);
    d.aldmdf(i, j) = (a * a - adf2) / s;
  }
  // When one_class subtracts the hadron's own squared mass, adf2 equals amdfhx squared and the
  // second term is 0.
  d.almxdf(i, j) = p.am[13] / x.amdfha + (x.amdfhx * x.amdfhx - adf2) / s;
  const int kres = d.ijdfpt(i, j) = d.ijlwmd(i, ijd);
  const double amr = d.amdfrs(i, j) = p.am[kres];
  const double gar = d.gadfrs(i, j) = p.ga[kres];
  d.zbrhlp(i, j) = (amr * amr - adf2) / (amr * gar);
  const double a2 = (amr + 2.0 * gar) * (amr + 2.0 * gar);
  // A floor for almxdf: it should reach two widths above the resonance, but not pass 0.5 or 80% of
  // aldmdf.
  const double alirdf = std::min({0.5, 0.8 * d.aldmdf(i, j), (a2 - adf2) / s});
  if (w.opt.m <= 1) {
    const double h = gar / amr;
    // The point where the Breit-Wigner has the same logarithmic slope as 1/M^2, so the curves join
    // without a kink. For h = 0.75 it is 1/3.
    d.zbdiff(i, j) = (std::sqrt(h * h + 1.0) - 1.0) / h;
    d.sg0hdf(i, j) /= w.bsldrs;
    d.almxdf(i, j) = std::max(std::min(d.almxdf(i, j), d.aldmdf(i, j) / 3.0), alirdf);
  } else {
    const double zb = d.zbdiff(i, j) = d.zbdff0, zbr = d.zbrhlp(i, j);
    d.almxdf(i, j) = std::max(d.almxdf(i, j), alirdf);
    d.sg0rdf(i, j) = (zb * zb + 1.0) * d.sg0hdf(i, j) / (zb + zbr);
    // The same smooth joining point with the subtracted mass included, written without a
    // difference of nearly equal numbers. For zbr = 0.75 it is 1 / (0.75 + 1.25) = 0.5.
    d.zbmxdf(i, j) = 1.0 / (zbr + std::sqrt(zbr * zbr + 1.0));
    d.atzmxd(i, j) = std::atan(d.zbmxdf(i, j));
  }
  double zmncur = 1.5;
  d.atzmnd(i, j) = std::atan(1.5);
  // The lower edge is 1.5 units of z below the peak, or the particle's own limit when that is
  // closer; the arctangent must change together with it.
  if (p.zmnabs[kres] <= 1.5) d.atzmnd(i, j) = p.atnmna[kres], zmncur = p.zmnabs[kres];
  const double amnrsq = amr * (amr - zmncur * gar);
  d.atzbdf(i, j) = std::atan(d.zbdiff(i, j));
  d.amdfms(i, j) = amr * gar * (d.zbrhlp(i, j) + d.zbdiff(i, j));
  // The class is empty when the junction lies above almxdf, or when even the lower edge of the
  // resonance cannot be reached.
  if (d.amdfms(i, j) > s * d.almxdf(i, j) || amnrsq >= w.apmxsq) {
    d.sdfres(i, j) = d.sdfnrs(i, j) = 0.0;
    return;
  }
  // The mass limit in the resonance variable z = (M^2 - amr^2) / (amr gar). For amr = 1.5, gar =
  // 0.1 and a limit of 2.4 in M^2 it is 0.15 / 0.15 = 1.
  const double zbmxxs = s * almxxs / (gar * amr) - d.zbrhlp(i, j);
  if (w.opt.m <= 1) simple_model(w, i, j, almxxs, alirdf, zbmxxs, zmncur);
  else full_model(w, i, j, almxxs, zbmxxs, zmncur);
}

// One side: the kinematics of the pair, then every class.
void one_side(Work& w, int j) {
  Difsct& d = DIFSCT;
  Dfxstb& x = DFXSTB;
  const Part& p = PART;
  // jdf is the side that stays intact. The DFXSTB values set here are overwritten by the second
  // side, so after a full call they describe side 2.
  const int jdf = 3 - j;
  d.idifpt = j;
  d.sdfprt[j] = 0.0;
  d.mlwmdf[j] = 0;
  x.ecmha0 = w.ecmsh0[jdf], x.ecmhx0 = w.ecmsh0[j];
  x.amdfha = p.am[w.kpndx[jdf]], x.amdfhx = p.am[w.kpndx[j]];
  w.apmxsq = (w.umo - x.amdfha) * (w.umo - x.amdfha);
  w.ammxsq = w.apmxsq;
  if (w.omxdmx < 1.0) {
    // The intact particle must keep at least this part of its momentum; omxdmx = 0.1 keeps 90%.
    // The largest squared mass then follows from what energy and momentum remain.
    const double pcm1df = (1.0 - w.omxdmx) * x.pcm0df;
    const double ecmha1 = std::sqrt(x.amdfha * x.amdfha + pcm1df * pcm1df);
    const double ecmhx1 = w.umo - ecmha1;
    w.ammxsq = ecmhx1 * ecmhx1 - pcm1df * pcm1df;
  }
  for (int i = 1; i <= d.nlwmdf; ++i) {
    d.ilwmdf = i;
    one_class(w, i, j);
    const double sum = d.sdfres(i, j) + d.sdfnrs(i, j);
    d.sdfprt[j] += sum;
    d.sdflwm[i] += sum;
  }
}

// The total and the probability; a negative total is reported and
// counts as no diffraction.
double totals(const Work& w, double& prbdff) {
  Difsct& d = DIFSCT;
  d.sdftot = d.sdfprt[1] + d.sdfprt[2];
  if (d.sdftot < 0.0) {
    write_free(15, {" *** Sdfxsc:sdfxsc,sdfres,sdfnrs,kproj,ktarg,umo,omxdmx", d.sdftot, d.sdfres(1, 1),
                    d.sdfres(2, 1), d.sdfres(1, 2), d.sdfres(2, 2), d.sdfnrs(1, 1), d.sdfnrs(2, 1), d.sdfnrs(1, 2),
                    d.sdfnrs(2, 2), w.kproj, w.ktarg, w.umo, w.omxdmx});
    prbdff = 0.0;
    return 0.0;
  }
  // The probability is relative to the inelastic cross section of the actual pair, not the
  // proton-proton one.
  prbdff = d.sdftot / w.hn.sigi;
  return d.sdftot;
}

}  // namespace

Elastic pp_elastic(double pprot, double umopp) {
  Elastic e;
  e.pla = pprot;
  e.sigi = shpine(1, pprot);
  e.sigt = shptot(1, pprot);
  e.sige = e.sigt - e.sigi;
  e.rho = rhoapx(1, 1, pprot, umopp, e.sigt);
  // The forward slope implied by the total and elastic cross sections: sigt = 40, sige = 8 and rho
  // = 0 give about 10.2. It needs a nonzero elastic part.
  e.bslo = e.sigt * e.sigt * (1.0 + e.rho * e.rho) / e.sige / 19.57235639143533;
  return e;
}

Elastic hn_elastic(int kproj, int ktarg, int ij, double pproj, double umo) {
  const Corinc& c = CORINC;
  Elastic e;
  e.pla = pproj;
  if (ktarg == 8) {
    // Projectile 30 reads its cross sections from CORINC, so they must be filled before the call;
    // its rho is set to 0.
    if (kproj == 30) e.sigi = c.sivmdn, e.sigt = c.stvmdn, e.rho = 0.0;
    else e.sigi = shnine(ij, pproj), e.sigt = shntot(ij, pproj), e.rho = rhoapx(kproj, 8, pproj, umo, e.sigt);
  } else {
    if (kproj == 30) e.sigi = c.sivmdp, e.sigt = c.stvmdp, e.rho = 0.0;
    else e.sigi = shpine(ij, pproj), e.sigt = shptot(ij, pproj), e.rho = rhoapx(kproj, 1, pproj, umo, e.sigt);
  }
  e.sige = e.sigt - e.sigi;
  e.bslo = e.sigt * e.sigt * (1.0 + e.rho * e.rho) / e.sige / 19.57235639143533;
  return e;
}

double curved_slope(double b) {
  const double c = DIFSCT.crvesc;
  if (c <= 5e-16) return b;
  const double q = c / (b * b);
  Array<double, 1, 3> x{};
  double x0 = 1.0;
  int nrad = 0;
  // Solves y^2 (y - 1) = 2q(q + 1). For q > 0 this has a single real root, above 1, so the first
  // root is enough and the slope only grows. With b = 5 and c = 25, q is 1, y is 2 and the result
  // is 10.
  radcub(1.0, -1.0, 0.0, -2.0 * q * (q + 1.0), x, x0, nrad);
  return b * x[1];
}

double stppbr(double pprot) {
  const double a = std::log(pprot);
  // Needs a momentum above 0; at pprot = 1 the logarithms vanish and it gives 77.6 + 38.4 = 116.
  return 77.6 / std::pow(pprot, 0.64) + 38.4 + 0.26 * a * a - 1.2 * a;
}

double high_energy_weight(double umo) {
  // Needs umo above 10, which normalisation checks. The weight is 0 at umo = 12, 0.4375 at 70 (ln
  // 30 is half of ln 900) and stays 1 from 1810 on.
  const double y = std::min(1.0, std::pow(std::log(umo / 2.0 - 5.0) / kLn900, 2));
  return 1.0 - (y - 1.0) * (y - 1.0);
}

DiffOptions diff_options(int iflgdf) {
  DiffOptions o;
  // The decimal digits are independent switches: j the side scaling, k the slope shift, l the mass
  // subtraction, m the mass model. 3112 gives j = 2, k = 1, l = 1, m = 3.
  o.j = iflgdf % 10;
  o.k = (iflgdf / 10) % 10;
  o.l = (iflgdf / 100) % 10;
  o.m = (iflgdf % 10000) / 1000;
  return o;
}

double sdfxsc(int iproj, int itarg, double umo, double omxdmx, double& prbdff) {
  Difsct& d = DIFSCT;
  Dfxstb& x = DFXSTB;
  const Part& p = PART;
  Work w;
  // A value above 9000 carries the second index plus 10000, so 10013 means ij = 13, and the
  // particle code is looked up from it.
  if (iproj <= 9000) w.kproj = iproj, w.ij = p.kptoip[iproj];
  else w.ij = iproj - 10000, w.kproj = p.iptokp[w.ij];
  w.ktarg = itarg;
  w.umo = umo, w.s = umo * umo, w.omxdmx = omxdmx;
  const double amp = p.am[w.kproj], amt = p.am[w.ktarg];
  const double eproj = (w.s - amp * amp - amt * amt) / (2.0 * amt);
  const double eke = eproj - amp;
  w.pproj = std::sqrt(std::max(eke * (eke + 2.0 * amp), 0.0));
  // Returns before any cross section is worked out: below the threshold momentum of this
  // projectile, or when both flags are set.
  if (w.pproj < GENTHR.pthdff[w.ij] || (d.lmcldf && PAREVT.lmlccr)) return no_diffraction(prbdff);
  pp_reference(w, eke);
  hn_values(w);
  // A massless projectile (the photon itself) or one without elastic
  // scattering has no intact-particle kinematics or slope: no diffraction.
  if (amp <= 0.0 || !(w.hn.sige > 0.0)) return no_diffraction(prbdff);
  // The slopes were already computed with the unlimited rho; the limit acts only on side scaling
  // option 2.
  w.pp.rho = std::clamp(w.pp.rho, -0.8, 0.8);
  w.hn.rho = std::clamp(w.hn.rho, -0.8, 0.8);
  w.opt = diff_options(d.iflgdf);
  normalisation(w);
  if (w.opt.l >= 1 && w.opt.m >= 2) {
    for (int i = 1; i <= d.nlwmdf; ++i) d.adfhlp(i, 1) = amp, d.adfhlp(i, 2) = amt;
  } else {
    // Models 0 and 1 do not subtract the hadron mass, so the option is cleared and adfhlp is 0;
    // their junction formula in one_class relies on that.
    w.opt.l = 0;
    for (int i = 1; i <= d.nlwmdf; ++i) d.adfhlp(i, 1) = d.adfhlp(i, 2) = 0.0;
  }
  side_ratios(w);
  w.kpndx[1] = w.kproj, w.kpndx[2] = w.ktarg;
  w.ijndx[1] = w.ij, w.ijndx[2] = w.ktarg;
  x.umodff = umo, x.umsqdf = w.s;
  // Energies of the two hadrons in the centre of mass; one_side needs these and pcm0df, so they
  // come before the loop over sides.
  w.ecmsh0[1] = (umo + (amp * amp - amt * amt) / umo) / 2.0;
  w.ecmsh0[2] = umo - w.ecmsh0[1];
  x.pcm0df = std::sqrt(std::max(w.ecmsh0[1] * w.ecmsh0[1] - amp * amp, 0.0));
  // one_side adds both sides into sdflwm, so it must start from 0 here rather than inside that
  // function.
  for (int i = 1; i <= d.nlwmdf; ++i) d.sdflwm[i] = 0.0;
  for (int j = 1; j <= 2; ++j) one_side(w, j);
  return totals(w, prbdff);
}

}  // namespace zqora
