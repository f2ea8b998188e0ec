// Stopping constants of a material: mean excitation energies, <Z/A>, plasma
// energy, density-effect parameters, delta-ray threshold and low-velocity
// constant, as the stopping-power table build fixes them for each medium.
#include <cmath>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/knwncm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
// Since 2 ln 10 = ln 100, this factor takes X, the base-ten logarithm of momentum over mass, to
// the natural-log scale of cbar.
constexpr double kLn100 = 4.605170185988091;
constexpr double kX0Slope = 0.3257208614274389;  // 1.5/ln 100
constexpr int kScratch = 104;                    // entry rewritten per computed medium

// Sternheimer entry of element Z whose density lies within 0.05 rho(m) of
// the actual density; the scratch entry when none does.
int element_entry(int z, double rho_act, double rho_m) {
  // indste[z] is the index of the last entry of Z, so the entries of Z follow that of Z - 1. The
  // first entry within tolerance wins, even if a later one lies nearer.
  for (int e = STNHCM.indste[z - 1] + 1; e <= STNHCM.indste[z]; ++e)
    if (std::fabs(STNHCM.sterho[e] - rho_act) <= 0.05 * rho_m) return e;
  return kScratch;
}

void write_match_line(int m, int kc) {
  unit_write(11, "");
  write_fmt(11, "(' Material n. ',I5,'(',A8,') matched to ',A8)",
            {m, CHZQXM.matnam[m].view(), KNWNCH.kwcnam[-kc].view()});
  unit_write(11, "");
}

}  // namespace

// Returns 0 on success, and 1 or 2 when no usable fit exists; a is then left unset. With ai = 75
// and hwp = 21.5 in a solid, cbar = 3.499, x0 = 0.2, x1 = 2, ms = 3 and a = 2.578 / 5.832 = 0.442.
int sternheimer_peierls(double ai, double hwp, bool gas, double prfac, double& cbar, double& x0, double& x1,
                        double& a, double& ms, double& d0) {
  d0 = 0.0;
  ms = 3.0;
  cbar = 2.0 * std::log(ai / hwp) + 1.0;
  if (!gas) {
    if (ai < 100.0) {
      x1 = 2.0;
      // The limits on cbar are where the sloped rule itself gives 0.2 (0.32572 * 3.68414 - 1 =
      // 0.2), so x0 has no jump there.
      x0 = cbar < 3.684136148790473 ? 0.2 : kX0Slope * cbar - 1.0;
    } else {
      x1 = 3.0;
      x0 = cbar < 5.21919287745317 ? 0.2 : kX0Slope * cbar - 1.5;
    }
  } else {
    // The gas rules hold at one atmosphere.
    if (prfac > 0.0) cbar += std::log(prfac);
    // hwp holds the true density, which lowers cbar by ln(prfac). Adding that back refers cbar to
    // one atmosphere; dpdx_material_constants moves the stored parameters to the actual pressure
    // afterwards.
    if (cbar < 10.0) {
      x0 = 1.6;
      x1 = 4.0;
      if (cbar / kLn100 <= 1.6) return 1;
    } else if (cbar < 10.5) {
      x0 = 1.7, x1 = 4.0;
    } else if (cbar < 11.0) {
      x0 = 1.8, x1 = 4.0;
    } else if (cbar < 11.5) {
      x0 = 1.9, x1 = 4.0;
    } else if (cbar < 12.280453829301576) {
      x0 = 2.0, x1 = 4.0;
    } else if (cbar < 13.815510557964274) {
      x0 = 2.0, x1 = 5.0;
    } else {
      x0 = kX0Slope * cbar - 2.5, x1 = 5.0;
    }
  }
  // At this floor (x1 - x0) / (xa - x0) is exactly 3, and a larger x0 below xa raises it. The
  // exponent therefore stays at 3, apart from rounding.
  x0 = std::max(x0, kX0Slope * (cbar + d0) - 0.5 * x1);
  const double xa = (cbar + d0) / kLn100;
  if (xa <= x0 * 1.000000000000001) return 2;
  ms = std::min(ms, (x1 - x0) / (xa - x0));
  // This a makes the density correction start from zero at x0: ln(100) * x0 - cbar + a * (x1 -
  // x0)^ms = 0, with d0 = 0.
  a = (cbar + d0 - x0 * kLn100) / std::pow(x1 - x0, ms);
  return 0;
}

// Tends to etdpdx[m] for eta near zero and to 1 for large eta. It needs etdpdx[m], so
// dpdx_material_constants(m) has to run first.
double dpdx_low_velocity_factor(double eta, int m) {
  const double e3 = eta * eta * eta;
  return (e3 + DPDXCM.etdpdx[m]) / (e3 + 1.0);
}

void dpdx_material_constants(int m) {
  Dpdxcm& d = DPDXCM;
  const bool gas = d.gaspfl[m] >= kTiny;
  double zoa = 0.0;
  double ait = 0.0;
  int entry = kScratch;
  if (ZQXMAT.icomp[m] < 1) {
    // Element: the first table entry of Z at the material's density.
    const int z = static_cast<int>(std::lround(ZQXMAT.ztar[m]));
    if (z < 1 || z > 100) zqabrt("DPDX", "Z OUTSIDE 1..100");
    zoa = ZQXMAT.ztar[m] / ZQXMAT.amss[m];
    const double rho_act = gas ? ZQXMAT.rho[m] / d.gaspfl[m] : ZQXMAT.rho[m] * d.rhorfl[m];
    entry = element_entry(z, rho_act, ZQXMAT.rho[m]);
    if (z <= 92) {
      ait = zgipot(z);
      if (entry == kScratch) STNHCM.stionp[kScratch] = ait;
    } else if (entry == kScratch) {
      ait = 9.76 * z + 58.8 * std::pow(static_cast<double>(z), -0.19);
      STNHCM.stionp[kScratch] = ait;
    } else {
      ait = STNHCM.stionp[entry];
    }
  } else {
    // Compound: Bragg additivity of ln I weighted by electrons, with the
    // bonded values of hydrogen, carbon and oxygen.
    double sum_c = 0.0, sum_z = 0.0;
    const int i0 = ZQXMAT.icomp[m];
    for (int i = i0; i < i0 + ZQXCMP.icompl[m]; ++i) {
      const int e = ZQXCMP.matnum[i];
      const int ze = static_cast<int>(std::lround(ZQXMAT.ztar[e]));
      double ic, iz;
      if (ze <= 92) {
        iz = zgipot(ze);
        if (d.aviont[e] <= kTiny) {
          d.aviont[e] = iz;
          // The minus sign marks an element whose constant is known but whose table is not yet
          // computed: dpdx() skips a medium in its last pass once d0dpdx is positive, and takes
          // absolute values at the end.
          d.d0dpdx[e] = -K2DPDX * ZQXMAT.ztar[e] / ZQXMAT.amss[e];
        }
        if (d.avionp[e] <= kTiny) d.avionp[e] = d.aviont[e];
        ic = d.avionp[e];
      } else {
        if (d.avionp[e] > kTiny) {
          ic = iz = d.avionp[e];
        } else {
          ic = iz = STNHCM.stionp[STNHCM.indste[std::min(ze, 100)]];
          d.avionp[e] = ic;
        }
        if (d.aviont[e] <= kTiny) {
          d.aviont[e] = ic;
          d.d0dpdx[e] = -K2DPDX * ZQXMAT.ztar[e] / ZQXMAT.amss[e];
        }
      }
      // The bonded values replace ic alone; iz and the element's own stored energies keep the
      // elemental values. Hydrogen is replaced in gases too.
      if (ze == 1) ic = 19.2;
      if (!gas && ze == 6) ic = 81.0;
      if (!gas && ze == 8) ic = 106.0;
      const double w = ZQXCMP.contnt[i] * ZQXMAT.ztar[e] / (ZQXMAT.amss[e] * ZQXMAT.rho[m]);
      zoa += w;
      sum_c += w * std::log(ic);
      sum_z += w * std::log(iz);
    }
    // A compound without electrons cannot be given constants.
    if (zoa <= 0.0) zqabrt("DPDX", "COMPOUND WITHOUT ELECTRONS");
    const double ic_mix = std::exp(sum_c / zoa);
    const double iz_mix = std::exp(sum_z / zoa);
    const int n = ickkwc(m);
    if (n > 0) zqabrt("DPDX", "INDMAT>0 FOR A COMPOUND");
    if (n < 0) {
      // A negative n indexes a tabulated compound; zero means no match, and the mixture rule is
      // used.
      if (d.avionp[m] < kTiny) d.avionp[m] = STNHCM.stionp[n];
      ait = zgipot(n);
      if (std::fabs(STNHCM.stionp[n] - ait) > 1e-5 * ait) zqabrt("DPDX", "STIONZ!=STIONP KW COMP");
      write_match_line(m, n);
      entry = n;
    } else {
      entry = kScratch;
      STNHCM.stionp[kScratch] = ic_mix;
      ait = iz_mix;
    }
  }
  d.kwdpdx[m] = entry;
  d.aviont[m] = ait;
  if (d.avionp[m] < kTiny) d.avionp[m] = STNHCM.stionp[entry];
  const int malt = d.maltmt[m];
  d.t0dpdx[m] = std::max(d.t0dpdx[m], 1e-6);
  if (malt > 0) d.t0dpdx[malt] = d.t0dpdx[m];
  // Plasma energy (eV) at the true density.
  const double hwp = 28.816 * std::sqrt(ZQXMAT.rho[m] * d.rhorfl[m] * zoa);
  ZQXCMP.plizqo[m] = 1e-9 * hwp;
  if (entry == kScratch) {
    double cbar, x0, x1, a, ms, d0;
    const int ierr = sternheimer_peierls(d.avionp[m], hwp, gas, d.rhorfl[m] * d.gaspfl[m], cbar, x0, x1, a, ms, d0);
    if (ierr == 1) zqabrt("DPDX", "NONSENSE GAS/PRESSURE");
    if (ierr == 2) zqabrt("DPDX", "NONSENSE GAS");
    STNHCM.stcbar[kScratch] = cbar;
    STNHCM.sterx0[kScratch] = x0;
    STNHCM.sterx1[kScratch] = x1;
    STNHCM.stafac[kScratch] = a;
    STNHCM.stersk[kScratch] = ms;
    STNHCM.sterd0[kScratch] = d0;
  }
  d.etdpdx[m] = std::pow(1.5e-9 * d.avionp[m] / 0.00051099906, 1.5);
  d.d0dpdx[m] = K2DPDX * zoa;
  // A nonzero ccster means the density parameters were supplied, and all six are kept. The sign
  // changes here: ccster is negative where cbar is positive.
  if (std::fabs(d.ccster[m]) <= kTiny) {
    d.ccster[m] = -STNHCM.stcbar[entry];
    d.xoster[m] = STNHCM.sterx0[entry];
    d.xester[m] = STNHCM.sterx1[entry];
    d.aaster[m] = STNHCM.stafac[entry];
    d.amster[m] = STNHCM.stersk[entry];
    d.d0ster[m] = STNHCM.sterd0[entry];
  }
  if (gas) {
    // The tabulated gas parameters hold at one atmosphere.
    const double g = std::log(d.gaspfl[m] * d.rhorfl[m]);
    // Twice the pressure gives g = 0.693: ccster rises by 0.693 and both X limits fall by 0.151.
    // This also acts on supplied parameters.
    d.ccster[m] += g;
    d.xoster[m] -= g / kLn100;
    d.xester[m] -= g / kLn100;
  }
  if (d.ldelta[m]) {
    // Delta rays are not produced below the mean excitation energy, here taken from eV to GeV.
    d.t0dpdx[m] = std::max(d.t0dpdx[m], 1e-9 * d.avionp[m]);
    if (malt > 0) d.t0dpdx[malt] = d.t0dpdx[m];
  } else {
    d.t0dpdx[m] = 1e30;
  }
}

}  // namespace zqora
