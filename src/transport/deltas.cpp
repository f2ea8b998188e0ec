// Delta-ray production cross sections: the macroscopic cross section of
// knock-on electrons above a threshold for charged hadrons, muons and ions
// (spin-dependent, with the Mott correction of heavy ions), the Moller and
// Bhabha cross sections of electrons and positrons, and the largest value
// of the cross section over the energies of a particle in a material.
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "transport/delta_rays.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kMeLit = 0.00051099906;
constexpr double kNone = 1e30;

bool mott_case(int ij) { return ij == -2 && DPDXCM.lhmott && PAPROP.ichrge[-2] > 2; }

// Moller cross section of an electron of kinetic energy t0 between t1 and
// min(t0/2, tf).
double moller(double t0, double pla, int mat, double t1, double tf) {
  const double t2 = std::min(t0 / 2.0, tf);
  if (t1 >= t2) return 0.0;
  const double e = t0 + PAPROP.am[3];
  const double b2 = (pla / e) * (pla / e);
  const double g = e / kMeLit;
  const double k = DPDXCM.d0dpdx[mat] * ZQXMAT.rho[mat] / b2;
  const double r = (g - 1.0) / g;
  return k * (1.0 / t1 - 1.0 / t2 + 1.0 / (t0 - t2) - 1.0 / (t0 - t1) + r * r * (t2 - t1) / (t0 * t0) -
              ((2.0 * g - 1.0) / (g * g * t0)) * std::log(t2 * (t0 - t1) / (t1 * (t0 - t2))));
}

// Bhabha cross section of a positron between t1 and min(t0, tf).
double bhabha(double t0, double pla, int mat, double t1, double tf) {
  const double t2 = std::min(t0, tf);
  if (t1 >= t2) return 0.0;
  const double e = t0 + PAPROP.am[4];
  const double b2 = (pla / e) * (pla / e);
  const double g = e / kMeLit;
  const double y = 1.0 / (g + 1.0);
  const double e1 = t1 / t0, e2 = t2 / t0;
  const double b1 = 2.0 - y * y;
  const double bb2 = 3.0 - y * (6.0 - y * (1.0 - 2.0 * y));
  const double b3 = 2.0 - y * (10.0 - 8.0 * y * (2.0 - y));
  const double b4 = 1.0 - y * (6.0 - 4.0 * y * (3.0 - 2.0 * y));
  const double k = DPDXCM.d0dpdx[mat] * ZQXMAT.rho[mat] / b2;
  const double c = b2 / t0;
  return k * ((1.0 / t1 - 1.0 / t2) - c * b1 * std::log(e2 / e1) + c * bb2 * (e2 - e1) -
              c * b3 * (e2 - e1) * (e1 + e2) / 2.0 + c * b4 * (e2 - e1) * (e1 * e1 + e1 * e2 + e2 * e2) / 3.0);
}

// Cross section of any other charged particle between t1 and min(Tmax, tf).
double heavy_projectile(int ij, double eke, double pla, int mat, double t1, double tf) {
  const double m = PAPROP.am[ij];
  const double e = m + eke;
  const double tmax = delta_tmax(m, pla, e);
  const double t2 = std::min(tmax, tf);
  if (t1 >= t2) return 1e-30;
  const double b2 = (pla / e) * (pla / e);
  const int z = PAPROP.ichrge[ij];
  const double k = z * z * DPDXCM.d0dpdx[mat] * ZQXMAT.rho[mat] / b2;
  if (mott_case(ij)) return k * sgdmtc(t1, t2, tmax, std::sqrt(b2), z, true, true) / t1;
  return k * delta_spectrum_integral(t1, t2, tmax, b2, e, delta_spin_half(ij));
}

double cross_section(int ij, double eke, double pla, int mat, double t1, double tf) {
  if (ij == 3) return moller(eke, pla, mat, t1, tf);
  if (ij == 4) return bhabha(eke, pla, mat, t1, tf);
  return heavy_projectile(ij, eke, pla, mat, t1, tf);
}

double momentum_of(double eke, double m) { return std::sqrt(eke * (2.0 * m + eke)); }

// The heavy-ion scans around the first estimate: the Mott factor moves the
// maximum away from the energy where the plain spectrum peaks.
void heavy_ion_scans(int ij, int mmat, double ekdlth, double& eksdmx, double& sgdlmx) {
  const double m = PAPROP.am[ij];
  auto sigma = [&](double e) { return deltas(ij, e, momentum_of(e, m), mmat); };
  double e0 = eksdmx;
  int k = 1;
  if (eksdmx > 5e29) {
    e0 = 2.0 * ekdlth;
    k = 0;
  }
  for (double f = std::pow(1.1, -k);; f /= 1.1) {
    const double e = e0 * f;
    const double s = sigma(e);
    if (!(s > sgdlmx)) break;
    sgdlmx = s;
    eksdmx = e;
  }
  double largest = sgdlmx, e = e0;
  for (double r = 1.1;; r *= 1.1) {
    e *= r;
    const double s = sigma(e);
    if (!(s > sgdlmx)) break;
    eksdmx = e;
    largest = s;
    if (r >= 15.0) break;
    sgdlmx = s;
  }
  sgdlmx = 1.05 * 1.05 * largest;
}

}  // namespace

double delta_tmax(double m, double p, double e) {
  const double me = PAPROP.am[3];
  return 2.0 * p * p / (me + m * m / me + 2.0 * e);
}

bool delta_spin_half(int ij) { return PAPROP.jspinp[ij] % 2 != 0; }

double delta_spectrum_integral(double t1, double t2, double tmax, double b2, double e, bool spin_half) {
  double s = (1.0 / t1 - 1.0 / t2) - (b2 / tmax) * std::log(t2 / t1);
  if (spin_half) s += (t2 - t1) / (2.0 * e * e);
  return s;
}

double deltas(int ij, double eke, double pla, int imat) {
  const Dpdxcm& d = DPDXCM;
  const int mat = d.maltmt[imat] > 0 ? d.maltmt[imat] : imat;
  const double t1 = (ij == 3 || ij == 4) ? d.tedpdx[mat] : d.t0dpdx[mat];
  return cross_section(ij, eke, pla, mat, t1, kNone);
}

double deltsg(int ij, double eke, double pla, int imat, double tidlta) {
  return cross_section(ij, eke, pla, imat, tidlta, kNone);
}

double dlts01(int ij, double eke, double pla, int imat, double tidlta, double tfdlta) {
  return cross_section(ij, eke, pla, imat, tidlta, tfdlta);
}

void mxsgdl(int ij, double& tdelta, int mmat, double& eksdmx, double& sgdlmx, double& ekdlth) {
  const Dpdxcm& d = DPDXCM;
  if (tdelta <= 5e-16) tdelta = d.t0dpdx[mmat];
  if (tdelta < 5e-16 || tdelta >= 9.99999999999999e29 || !d.ldelta[mmat]) {
    sgdlmx = 0.0;
    eksdmx = ekdlth = kNone;
    return;
  }
  if (ij == 3) zqabrt("MXSGDL", "IJ=3");
  if (ij == 4) zqabrt("MXSGDL", "IJ=4");
  const double m = PAPROP.am[ij], me = PAPROP.am[3];
  // The kinetic energy at which the largest transfer equals the threshold.
  const double c = 2.0 * tdelta * (m + me) * (m + me) / me, dd = 2.0 * m - tdelta;
  ekdlth = c / (2.0 * (dd + std::sqrt(c + dd * dd)));
  // Where the plain spectrum's cross section peaks: gamma^2 - 1 = g.
  double pmx;
  if (tdelta < 0.0010168881294) {
    const double g = 2.0 * tdelta / (0.00102199812 - tdelta);
    eksdmx = m * g / (std::sqrt(g + 1.0) + 1.0);
    pmx = momentum_of(eksdmx, m);
  } else {
    pmx = kNone;
    eksdmx = kNone - m;
  }
  const double s0 = deltas(ij, eksdmx, pmx, mmat);
  if (ij != -2) {
    sgdlmx = 1.05 * s0;
    return;
  }
  sgdlmx = s0;
  heavy_ion_scans(ij, mmat, ekdlth, eksdmx, sgdlmx);
}

}  // namespace zqora
