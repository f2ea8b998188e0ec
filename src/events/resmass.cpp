// The mass samplers of the resonance model: a quick bell-shaped spread
// (amga), a Breit-Wigner in the squared mass truncated by the arctangent
// method (amganw), the Delta(1232) with its momentum-dependent width
// (amdlta), other resonances with a running width (amrsnc), and the
// isotropic two-body decay of a Delta at rest (deldcy).
//
// amdlta and amrsnc sample a Breit-Wigner majorant, accept by the ratio of
// the line shape to it and then by the phase space the other particle
// leaves; a rejected number is rescaled and reused. Both are bounded: a
// rescaled number that repeats exactly is replaced by a fresh one, and
// after kMaxPasses passes the nominal mass, limited to the threshold and
// the largest allowed mass, is returned with the nominal width.
#include <algorithm>
#include <cmath>

#include "cascade/medium.h"
#include "events/hadnuc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kGasuni[14] = {-1.0, -0.98, -0.95, -0.87, -0.72, -0.48, -0.17,
                                0.17, 0.48,  0.72,  0.87,  0.95,  0.98,  1.0};
constexpr double kGaunon = 2.4;
constexpr double kGamapp = 0.1522;  // width of the Delta majorant
constexpr double kFextra = 1.46;    // height factor of the Delta majorant
constexpr double kWidthFactor = 1.3, kHeightFactor = 1.9;  // majorant of the other resonances
constexpr long kMaxPasses = 100000;

long irscll = 0;  // calls of amrsnc

// Kinetic energy of the pion on the nucleon at rest for invariant mass u.
double pion_kinetic(double u, double mn, double mpi) { return (u - mpi - mn) * (mn + mpi + u) / (2.0 * mn); }

// Momentum of the other particle when the pair has mass m in a system of
// total energy ecm (0 when it cannot be made).
double pair_momentum(double m, double ecm, double other) {
  const double e = ((m + ecm) * (ecm - m) + other * other) / (2.0 * ecm);
  return other >= e ? 0.0 : std::sqrt((e - other) * (e + other));
}

// The sampling loop shared by amdlta and amrsnc. The majorant is a
// Breit-Wigner of width gmaj in m^2 between xmin and xmax (reduced
// variables); ratio(m, p) gives the accepted fraction at mass m with decay
// momentum p and sets the width there.
template <class Ratio>
bool sample_loop(double amres, double gmaj, double xmin, double xmax, double mn, double mpi, double ecmtot,
                 double amothr, double pmax, Ratio ratio, double& mass) {
  const double a0 = std::atan(xmin), a1 = std::atan(xmax);
  double r = zqrndm(), f = 0.0, last = -1.0;
  for (long pass = 0; pass < kMaxPasses; ++pass) {
    double rr = f < 1.0 ? (r - f) / (1.0 - f) : zqrndm();
    if (rr == last || rr < 0.0 || rr > 1.0) rr = zqrndm();
    last = rr;
    const double m = std::sqrt(amres * amres + amres * gmaj * std::tan(a0 + rr * (a1 - a0)));
    const double t = pion_kinetic(m, mn, mpi);
    if (!(t > 0.0)) {
      r = rr, f = 0.0;
      continue;
    }
    const double p = mn * std::sqrt(t * (t + 2.0 * mpi)) / m;
    f = ratio(m, p);
    r = zqrndm();
    if (r > f) continue;
    r /= f;
    f = pair_momentum(m, ecmtot, amothr) / pmax;
    if (r <= f) {
      mass = m;
      return true;
    }
  }
  return false;
}

// A mass between the threshold and the upper limit u: at or below the
// pion-nucleon threshold of u the larger of the two with width 0, else
// sampled; when the loop gives up, the nominal mass within the limits with
// the nominal width.
template <class Ratio>
double sample_mass(double amres, double gmaj, double mn, double mpi, double threshold, double u, double ecmtot,
                   double amothr, double width, Ratio ratio, double& gamact) {
  if (pion_kinetic(u, mn, mpi) <= 0.0) {
    gamact = 0.0;
    return std::max(threshold, u);
  }
  const double pmax = pair_momentum(threshold, ecmtot, amothr);
  const double scale = gmaj * amres;
  const double xmin = (threshold * threshold - amres * amres) / scale, xmax = (u * u - amres * amres) / scale;
  double m = 0.0;
  if (sample_loop(amres, gmaj, xmin, xmax, mn, mpi, ecmtot, amothr, pmax > 0.0 ? pmax : 1.0, ratio, m)) return m;
  gamact = width;
  return std::clamp(amres, threshold, std::max(threshold, u));
}

}  // namespace

double amga(double am, double ga) {
  if (am < kTiny) return 0.0;
  if (ga < kTiny) return am;
  const double v = 2.0 * zqrndm() - 1.0;
  int i = 1;
  while (i < 13 && v > kGasuni[i]) ++i;
  return am + ((v - kGasuni[i - 1]) / (kGasuni[i] - kGasuni[i - 1]) + i - 7.5) * kGaunon * ga / 13.0;
}

double amganw(double am, double ga, int iopt, double ammax) {
  if (ga < kTiny) return am;
  const double x = iopt / 2.0;
  const double atnmn = std::atan(x), atnmx = std::atan(std::min(x, (ammax * ammax / am - am) / ga));
  const double z = std::tan(zqrndm() * (atnmn + atnmx) - atnmn);
  return std::sqrt(am * (am + z * ga));
}

double amdlta(int icdlta, double amdlrs, double amdlmx, double ecmtot, double amothr, double& gamact) {
  const Part& p = PART;
  double mn = 0.0, mpi = 0.0;
  switch (icdlta) {
    case 2: mn = p.am[1], mpi = p.am[13]; break;
    case 1: mn = p.am[8], mpi = p.am[13]; break;
    case 0: mn = p.am[1], mpi = p.am[14]; break;
    case -1: mn = p.am[8], mpi = p.am[14]; break;
    default: zqabrt("AMDLTA", " STOP:AMDLTA-UNKNOWN-DELTA");
  }
  const auto ratio = [&](double m, double q) {
    gamact = fgamgn(q);
    const double b = m * m - amdlrs * amdlrs;
    const double shape = gamact * amdlrs / (gamact * gamact * amdlrs * amdlrs + b * b);
    const double major = amdlrs * kGamapp * kFextra / (b * b + amdlrs * amdlrs * kGamapp * kGamapp);
    return shape / major;
  };
  return sample_mass(amdlrs, kGamapp, mn, mpi, mn + mpi, amdlmx, ecmtot, amothr, p.ga[53], ratio, gamact);
}

double amrsnc(int icrsnc, int ibrsnc, int, int jsrsnc, double amrsrs, double garsnc, double amrsmx, double ecmtot,
              double amothr, double& gamact) {
  ++irscll;
  if (garsnc < kTiny) {
    gamact = 0.0;
    return amrsrs;
  }
  const Part& p = PART;
  double anpiav = 0.0, amip = 0.0, amip2 = 0.0, dlcosq = 0.0;
  int kqterm = 0, kcterm = 0, kmterm = 0;
  if (ibrsnc == 1 || ibrsnc == -1) {
    const int c = ibrsnc * icrsnc;  // the antibaryon's partners mirror the baryon's
    const int n = ibrsnc == 1 ? 1 : 2, nn = ibrsnc == 1 ? 8 : 9, pip = ibrsnc == 1 ? 13 : 14;
    const int pim = ibrsnc == 1 ? 14 : 13;
    switch (c) {
      case 2: anpiav = p.am[n], amip = p.am[pip]; break;
      case 1: anpiav = p.am[nn], amip = p.am[pip]; break;
      case 0: anpiav = p.am[n], amip = p.am[pim]; break;
      case -1: anpiav = p.am[nn], amip = p.am[pim]; break;
      default:
        zqabrt("AMRSNC", ibrsnc == 1 ? " STOP:AMRSNC-UNKNOWN-BAR-RSNC" : " STOP:AMRSNC-UNKNOWN-ABAR-RSNC");
    }
    amip2 = amrsrs > 1.3 ? p.am[23] : 0.0;
    const int l = jsrsnc <= 0 ? 1 : (jsrsnc - 1) / 2;
    kqterm = 2 * l + 1, kcterm = l + 1, kmterm = 0;
    dlcosq = garsnc * garsnc / 4.0 + (amrsrs - anpiav - amip) * (amrsrs - anpiav - amip);
  } else if (ibrsnc == 0) {
    switch (icrsnc) {
      case 1: anpiav = p.am[13], amip = p.am[23]; break;
      case -1: anpiav = p.am[14], amip = p.am[23]; break;
      case 0: anpiav = p.am[13], amip = p.am[14]; break;
      default: zqabrt("AMRSNC", " STOP:AMRSNC-UNKNOWN-MES-RSNC");
    }
    const int j = jsrsnc < 0 ? 1 : jsrsnc;
    kqterm = 2 * j + 1, kcterm = 1, kmterm = 1;
    dlcosq = 0.3;
  } else {
    zqabrt("AMRSNC", " STOP:AMRSNC-UNKNOWN-BARYON-NUMBER");
  }
  const double amrsmn = amip2 + amip + anpiav;
  const double epi = (amip * amip + amrsrs * amrsrs - anpiav * anpiav) / (2.0 * amrsrs);
  const double ppires = std::sqrt(std::max((epi - amip) * (epi + amip), 0.0));
  const double gmaj = kWidthFactor * garsnc;
  const auto ratio = [&](double m, double q) {
    gamact = garsnc * std::pow(q / ppires, kqterm) * std::pow(amrsrs / m, kmterm) *
             std::pow((dlcosq + ppires * ppires) / (dlcosq + q * q), kcterm);
    const double b = m * m - amrsrs * amrsrs;
    const double shape = amrsrs * gamact / (amrsrs * amrsrs * gamact * gamact + b * b);
    const double major = amrsrs * kHeightFactor * gmaj / (b * b + amrsrs * amrsrs * gmaj * gmaj);
    return shape / major;
  };
  return sample_mass(amrsrs, gmaj, anpiav, amip, amrsmn, amrsmx, ecmtot, amothr, garsnc, ratio, gamact);
}

void deldcy(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1, double& cof1,
            double& sif1, double& cod2, double& cof2, double& sif2, double am1, double am2, double, bool& lfailr) {
  ecm1 = (umo * umo + am1 * am1 - am2 * am2) / (2.0 * umo);
  ecm2 = umo - ecm1;
  const double w = (ecm1 - am1) * (ecm1 + am1);
  lfailr = w < 0.0;
  pcm1 = pcm2 = std::sqrt(std::fabs(w));
  sfecfe(sif1, cof1);
  cod1 = 2.0 * zqrndm() - 1.0;
  (void)zqrndm();  // the second number of the isotropic cosine, always accepted
  cod2 = -cod1, cof2 = -cof1, sif2 = -sif1;
}

long amrsnc_calls() { return irscll; }

}  // namespace zqora
