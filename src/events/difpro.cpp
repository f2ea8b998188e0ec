// The probability that an inelastic hadron-nucleon collision is a single
// diffraction. It leaves the cross sections and shape parameters of the
// collision in DIFSCT (and DFXSTB) for the diffractive event that may
// follow: through sdfxsc for the mass models 1 and above, or by the older
// model of mass model 0 worked out here.
#include <algorithm>
#include <cmath>

#include "events/diffraction.h"
#include "events/hadnuc.h"
#include "records/difsct.h"
#include "records/genthr.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kLn1e30 = 69.07755278982137;

// The values mass model 0 keeps from one call to the next.
Array2<double, 1, 2, 1, 2> alirdf{};
double rattpp[3] = {0, 0, 0}, dbslop[3] = {0, 0, 0};

// The normalisation with the high-energy rescaling.
double normalisation(double umo, double ppp) {
  const Difsct& d = DIFSCT;
  const double s = umo * umo;
  double g = d.acsgdf * (1.0 + d.bcsgdf / s);
  if (umo > 10.0) {
    const double m1 = PART.am[d.ijlwmd(1, 1)];
    const double big = 2.0 * g * std::log(0.15 * s / (m1 * m1));
    const double w = high_energy_weight(umo);
    g *= 1.0 - w + w * 0.12 * stppbr(ppp) / big;
  }
  return g;
}

// The side ratios and slope shifts of the option digits.
void side_ratios(const Elastic& pp, const Elastic& hn) {
  const DiffOptions o = diff_options(DIFSCT.iflgdf);
  rattpp[1] = hn.sigt / pp.sigt;
  switch (o.j) {
    case 1:
      rattpp[2] = rattpp[1];
      break;
    case 2:
      rattpp[2] = (6.5 / (hn.bslo + 6.5 - pp.bslo)) * ((hn.rho * hn.rho + 1.0) / (pp.rho * pp.rho + 1.0)) *
                  rattpp[1] * rattpp[1];
      break;
    case 3:
      rattpp[2] = hn.sige / pp.sige;
      break;
    default:
      zqstop_error(" STOP:DIFPRO-UNKNOWN_SCALING_OPTION");
  }
  dbslop[1] = 0.0;
  dbslop[2] = o.k != 0 ? hn.bslo - pp.bslo : 0.0;
}

// One class i of side j: kx excited, ka kept, ijx the excited's index.
void one_class(int i, int j, int kx, int ka, int ijx, double umo, double g) {
  Difsct& d = DIFSCT;
  const Part& p = PART;
  const double s = umo * umo;
  const bool one = d.nlwmdf == 1;
  const double wi = one ? 1.0 : d.brlwmd(i, ijx);
  // A class without its resonance is empty (with one class as with two).
  if ((!one && wi < 5e-16) || d.ijlwmd(i, ijx) <= 0) {
    d.sg0hdf(i, j) = d.sdfnrs(i, j) = d.sdfres(i, j) = 0.0;
    return;
  }
  if (!one) d.mlwmdf[j] = i;
  const int kres = d.ijlwmd(i, ijx);
  const double ma = p.am[ka], mx = p.am[kx];
  const double xmax = p.am[13] / ma + mx * mx / s;
  d.aldmdf(i, j) = (1.0 - ma / umo) * (1.0 - ma / umo);
  const double a2 = (p.am[kres] + 2.0 * p.ga[kres]) * (p.am[kres] + 2.0 * p.ga[kres]);
  alirdf(i, j) = std::min(0.5, std::min(0.8 * d.aldmdf(i, j), a2 / s));
  d.almxdf(i, j) = std::max(std::min(xmax, d.aldmdf(i, j) / 3.0), alirdf(i, j));
  const double e = (d.aldmdf(i, j) - d.almxdf(i, j)) / d.almxdf(i, j);
  d.exdmdf(i, j) = e < kLn1e30 ? std::exp(-e) : 0.0;
  d.sg0hdf(i, j) = wi * g * rattpp[j];
  d.b0sldf(i, j) = dbslop[j] + d.b0podf;
  d.sdfres(i, j) = d.sdfnrs(i, j) = 0.0;
  if (!PAREVT.ldiffr[ijx]) return;
  d.ijdfpt(i, j) = kres;
  const double amr = d.amdfrs(i, j) = p.am[kres];
  const double gar = d.gadfrs(i, j) = p.ga[kres];
  const double h = gar / amr;
  const double zb = d.zbdiff(i, j) = (std::sqrt(h * h + 1.0) - 1.0) / h;
  d.atzmnd(i, j) = p.zmnabs[kres] > 1.5 ? std::atan(1.5) : p.atnmna[kres];
  d.atzbdf(i, j) = std::atan(zb);
  d.amdfms(i, j) = amr * (gar * zb + amr);
  if (d.amdfms(i, j) > s * d.almxdf(i, j)) return;
  d.sdfres(i, j) = (1.0 + zb * zb) * (d.atzmnd(i, j) + d.atzbdf(i, j)) * d.sg0hdf(i, j) * gar * amr / d.amdfms(i, j);
  const double l = std::log(s * d.almxdf(i, j) / d.amdfms(i, j));
  d.prdmdf(i, j) = (1.0 - d.exdmdf(i, j)) / (l + 1.0 - d.exdmdf(i, j));
  d.sdfnrs(i, j) = (l + 1.0 - d.exdmdf(i, j)) * d.sg0hdf(i, j);
}

// The mass model 0: the diffractive probability from the elastic data.
double simple_probability(int kproj, int ktarg, double pproj, double umo) {
  Difsct& d = DIFSCT;
  const Part& p = PART;
  const int ij = p.kptoip[kproj];
  if (pproj < GENTHR.pthdff[ij] || (d.lmcldf && PAREVT.lmlccr)) return 0.0;
  const double mp = p.am[1], s = umo * umo;
  const double tp = (s - 4.0 * mp * mp) / (2.0 * mp);
  const double ppp = std::sqrt(std::max(tp * (tp + 2.0 * mp), 0.0));
  Elastic pp = pp_elastic(ppp, umo);
  Elastic hn = kproj == ktarg ? pp : hn_elastic(kproj, ktarg, ij, pproj, umo);
  // A massless projectile or one without elastic scattering: no diffraction.
  if (p.am[kproj] <= 0.0 || !(hn.sige > 0.0)) return 0.0;
  pp.rho = std::clamp(pp.rho, -0.4, 0.4);
  hn.rho = std::clamp(hn.rho, -0.4, 0.4);
  const double g = normalisation(umo, ppp);
  side_ratios(pp, hn);
  for (int i = 1; i <= d.nlwmdf; ++i) d.sdflwm[i] = 0.0;
  for (int j = 1; j <= 2; ++j) {
    d.idifpt = j;
    d.sdfprt[j] = 0.0;
    const int kx = j == 1 ? kproj : ktarg, ka = j == 1 ? ktarg : kproj, ijx = j == 1 ? ij : ktarg;
    for (int i = 1; i <= d.nlwmdf; ++i) {
      d.ilwmdf = i;
      one_class(i, j, kx, ka, ijx, umo, g);
      const double sum = d.sdfres(i, j) + d.sdfnrs(i, j);
      d.sdfprt[j] += sum;
      d.sdflwm[i] += sum;
    }
  }
  d.sdftot = d.sdfprt[1] + d.sdfprt[2];
  const double r = d.sdftot / hn.sigi;
  if (r >= 0.0) return r;
  write_free(15, {" *** Difpro:difpro,sdfres,sdfnrs,kproj,ktarg,umo", r, d.sdfres(1, 1), d.sdfres(2, 1),
                  d.sdfres(1, 2), d.sdfres(2, 2), d.sdfnrs(1, 1), d.sdfnrs(2, 1), d.sdfnrs(1, 2), d.sdfnrs(2, 2),
                  kproj, ktarg, umo});
  return 0.0;
}

}  // namespace

double difpro(int kproj, int ktarg, double pproj, double, double umo) {
  if (diff_options(DIFSCT.iflgdf).m <= 0) return simple_probability(kproj, ktarg, pproj, umo);
  double prbdff = 0.0;
  DIFSCT.sdftot = sdfxsc(kproj, ktarg, umo, 1.0, prbdff);
  return prbdff;
}

}  // namespace zqora
