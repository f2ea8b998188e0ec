// Elastic (coherent) cross section of any hadron or ion in a material,
// summed over its natural isotopes, and on one nucleus: hydrogen targets
// from the hadron-nucleon elastic cross sections, nuclei from the family
// modules or the general elastic parametrisation; an ion scatters
// elastically on hydrogen-1 only, as a proton of its velocity on the ion's
// nucleus.
#include <cmath>

#include "records/paprop.h"
#include "xsection/nuclide_list.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

NuclideList elastic_list;
Array<double, 1, MXNUCL> seliso{};

double neutral_kaon_mean(double ekin, double poo, double z, double a) {
  return 0.5 * (sknael(24, ekin, poo, z, a) + sknael(25, ekin, poo, z, a));
}

double hydrogen(int kproj, double z, double ekin, double poo) {
  if (poo <= 3.0 && kproj > 10 && ekin < 0.015) return 0.0;
  const bool proton = z > 5e-16;
  const auto one = [&](int code) { return proton ? shpela(code, poo) : shnela(code, poo); };
  if (kproj == 12 || kproj == 19) return 0.5 * (one(24) + one(25));
  return one(kproj);
}

double nucleus(int kproj, int f, double z, double a, double ekin, double poo) {
  const int zi = static_cast<int>(std::lround(z));
  if (kproj == 1 || kproj == 8) {
    if (ekin < 0.01) return 0.0;
    return kproj == 1 ? seprnc(ekin, poo, a, zi) : senenc(ekin, poo, a, zi);
  }
  if (ekin < 0.02) return 0.0;
  if (f == 3 || f == 4) return spiael(kproj, ekin, poo, z, a);
  if (f == 5 || f == 6 || f == 9 || f == 10)
    return kproj == 12 || kproj == 19 ? neutral_kaon_mean(ekin, poo, z, a) : sknael(kproj, ekin, poo, z, a);
  if (kproj == 2 || kproj == 9) return sancae(kproj, ekin, poo, z, a);
  double v = 0.0, dummy = 0.0;
  sigelh(kproj, z, a, ekin, poo, v, dummy);
  return v;
}

// An ion on hydrogen-1: a proton at the ion's velocity on the ion's nucleus.
double ion_on_hydrogen(int kproj, double poo) {
  const Paprop& pp = PAPROP;
  if (pp.am[kproj] <= 0.0 || pp.ibarch[kproj] < 1) return 0.0;  // a heavy ion not described
  const double p = poo * 0.93827231 / pp.am[kproj];
  const double mp = pp.am[1];
  const double t = std::sqrt(p * p + mp * mp) - mp;
  if (t < 0.01) return 0.0;
  return seprnc(t, p, pp.ibarch[kproj], pp.ichrge[kproj]);
}

void finish(const NuclideList& l, double sigma, double& sel, double& zl) {
  if (sigma < 1e-30) {
    sel = 1e-30;
    zl = 1e30;
    return;
  }
  zl = l.rhomat / sigma;
  sel = sigma / l.anttot;
}

void sum_over(const NuclideList& l, int kproj, double ekin, double poo, double& sel, double& zl) {
  for (int k = 1; k <= l.n; ++k) seliso[k] = 0.0;
  const bool ion = kproj >= -6 && kproj <= -2;
  const int f = sigelh_family(kproj);
  if (f == 0 && !(ion && l.l1htrg)) return finish(l, 0.0, sel, zl);
  if (ion) {
    seliso[l.i1hiso] = ion_on_hydrogen(kproj, poo);
    return finish(l, l.antrgt[l.i1hiso] * seliso[l.i1hiso], sel, zl);
  }
  double sigma = 0.0;
  for (int k = 1; k <= l.n; ++k) {
    const double a = l.atargt[k];
    if (a < 0.99) continue;
    seliso[k] = a < 1.2 ? hydrogen(kproj, l.ztargt[k], ekin, poo) : nucleus(kproj, f, l.ztargt[k], a, ekin, poo);
    sigma += l.antrgt[k] * seliso[k];
  }
  finish(l, sigma, sel, zl);
}

}  // namespace

void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl) {
  build_nuclide_list("SIGELM", mmat, elastic_list);
  sum_over(elastic_list, kproj, ekin, poo, sel, zl);
}

void sigel(int kproj, double zzz, double aaa, double ekin, double poo, double& sel, double& zl) {
  single_nuclide_list(zzz, aaa, elastic_list);
  sum_over(elastic_list, kproj, ekin, poo, sel, zl);
}

}  // namespace zqora
