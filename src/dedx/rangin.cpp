// Range tables: per tabulated material, log10 of the CSDA range of the
// proton at 54 momenta spaced evenly in log10 p, integrated once at
// initialisation; other particles of unit charge are scaled by mass at
// equal velocity.
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kPoints = 54;
bool first_call = true;
double pmomin = 0.0, prgxmx = 0.0, dllog = 0.0, oampro = 0.0;
Array<double, 0, kPoints - 1> rmolog{};
Array<int, 1, MXXMDF> krangt{};
// Arguments of the integrand.
int kproj_i = 1, mmat_i = 1;
bool l0dedx_i = false;

double value_of(int m, int k) { return BLNKCM.gmstor(krangt[m] + k); }

}  // namespace

double drangi(int kproj, int mmat, bool l0dedx) {
  kproj_i = kproj;
  mmat_i = mmat;
  l0dedx_i = l0dedx;
  return M_PI;
}

double drange(double pla) { return -1e10 / dpdxio(kproj_i, pla, mmat_i, l0dedx_i); }

double rangin(int mmat) {
  if (first_call) {
    first_call = false;
    pmomin = std::pow(10.0, -2.4);
    prgxmx = 0.0;
    for (int c = -6; c <= 64; ++c) {
      if (PAPROP.am[c] <= 0.0 || PAPROP.ichrge[c] == 0) continue;
      prgxmx = std::max(prgxmx, PAPROP.am[1] * THRSCM.pthrij[c] / PAPROP.am[c]);
    }
    prgxmx = std::max(std::min(2.0 * prgxmx, 1.778279), 0.3);
    unit_write(11, "");
    write_free(11, {" *** Range: P_max:", static_cast<float>(prgxmx), " P_min", static_cast<float>(pmomin), " ***"});
    dllog = (std::log10(prgxmx) + 2.4) / (kPoints - 1);
    krangt = Array<int, 1, MXXMDF>{};
    oampro = 1.0 / PAPROP.am[1];
    // The range area starts like the dp/dx area: kblnkl raised to an even
    // number at least 2 higher, the first table on the next (odd) word.
    ADDRCM.kblnkl += ADDRCM.kblnkl % 2 == 0 ? 2 : 3;
    ADDRCM.krgbgn = ADDRCM.kblnkl + 1;
    ADDRCM.krglst = ADDRCM.kblnkl;
    for (int k = 0; k < kPoints; ++k) rmolog[k] = k * dllog;
  }
  if (krangt[mmat] > 0) return M_PI;
  krangt[mmat] = ADDRCM.kblnkl / 2 + 1;
  if (static_cast<std::int64_t>(ADDRCM.kblnkl) + 2 * kPoints >= ADDRCM.mblnmx) {
    unit_write(11, "");
    write_fmt(11, "(1X,'***** Insufficient residual storage in blank',' common for range tabulations *****')");
    write_fmt(11, "(1X,'***** Zqora stopped in rangin at material n. : ',I3,' *****')", {mmat});
    zqstop_error();
  }
  ADDRCM.kblnkl += 2 * kPoints;
  ADDRCM.krglst = ADDRCM.kblnkl;
  drangi(1, mmat, false);
  const int a = DPDXCM.maltmt[mmat] >= 1 ? DPDXCM.maltmt[mmat] : mmat;
  const double rho = ZQXMAT.rho[a];
  // Below the first point the range grows in proportion to the momentum:
  // the segment (p/5, p) is extended to (0, p).
  double r = zqgaus(drange, pmomin / 5.0, pmomin, 1e-5, 2, 0) * 1e-10 * pmomin / (pmomin - pmomin / 5.0) / rho;
  BLNKCM.gmstor(krangt[mmat]) = std::log10(r);
  double plo = pmomin;
  for (int k = 1; k < kPoints; ++k) {
    const double phi = pmomin * std::pow(10.0, k * dllog);
    r += zqgaus(drange, plo, phi, 1e-5, 2, 0) * 1e-10 / rho;
    BLNKCM.gmstor(krangt[mmat] + k) = std::log10(r);
    plo = phi;
  }
  return M_PI;
}

double rangex(int mmat, double ampro, double pla) {
  const double q = pla * PAPROP.am[1] / ampro;
  double r;
  if (q <= pmomin) {
    r = std::pow(10.0, value_of(mmat, 0)) * q / pmomin;
  } else {
    const double u = std::log10(q / pmomin);
    const int k = std::min(static_cast<int>(u / dllog), kPoints - 2);
    const double v0 = value_of(mmat, k), v1 = value_of(mmat, k + 1);
    r = std::pow(10.0, v0 + (v1 - v0) * (u - rmolog[k]) / (rmolog[k + 1] - rmolog[k]));
  }
  return r * ampro * oampro;
}

// The momentum at which rangex gives `range`: the same log-log
// interpolation of the table, solved for the momentum.
double range_momentum(int mmat, double ampro, double range) {
  if (!(range > 0.0)) return 0.0;
  const double r = range / (ampro * oampro);
  const double v = std::log10(r);
  if (v <= value_of(mmat, 0)) return pmomin * r / std::pow(10.0, value_of(mmat, 0)) * ampro / PAPROP.am[1];
  int k = 0;
  while (k < kPoints - 2 && value_of(mmat, k + 1) <= v) ++k;
  const double v0 = value_of(mmat, k), v1 = value_of(mmat, k + 1);
  const double u = rmolog[k] + (v - v0) * (rmolog[k + 1] - rmolog[k]) / (v1 - v0);
  return pmomin * std::pow(10.0, u) * ampro / PAPROP.am[1];
}

// Test-only: forget the range grid and the tables' positions.
void reset_range_tables() {
  first_call = true;
  krangt = Array<int, 1, MXXMDF>{};
}

}  // namespace zqora
