// Gauss-Legendre integration: an adaptive integrator that compares a lower
// and a higher rule on each piece and halves the piece when they disagree,
// a fixed-order integrator, the points and weights of the rules of order 4
// to 64 for callers' own sums, and the generalised Laguerre polynomials.
//
// Each integration keeps its working values on the stack of the call, so
// the two copies (zqgaus/zqgafx and zqgau2/zqgaf2) differ only in the names
// they report; an integrand integrated by one copy may use the other.
#include <cmath>

#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"
#include "runtime/numerics/quadrature_data.h"

namespace zqora {

namespace gt = gauss_tables;

namespace {

using gauss_adaptive::Rule;
using gauss_adaptive::rule6, gauss_adaptive::rule8, gauss_adaptive::rule10, gauss_adaptive::rule12;
using gauss_adaptive::rule16, gauss_adaptive::rule20;

struct CopyNames {
  const char* adaptive;
  const char* adaptive_message;
  const char* fixed;
  const char* fixed_message;
};
constexpr CopyNames copy1{"ZQGAUS", "ZQGAUS: too much accuracy required", "ZQGAFX",
                          "ZQGAFX: invalid quadrature order"};
constexpr CopyNames copy2{"ZQGAU2", "ZQGAU2: too much accuracy required", "ZQGAF2",
                          "ZQGAF2: invalid quadrature order"};

double adaptive(const CopyNames& names, NumFunc f, double xa, double xb, double epseps, int iopt, int nxexp) {
  return gauss_adaptive::adaptive(names.adaptive, names.adaptive_message, f, xa, xb, epseps, iopt, nxexp);
}

double fixed_order(const CopyNames& names, NumFunc f, double xa, double xb, int iorder, int nxexp) {
  if (xb == xa) return 0.0;
  // Half the order selects the rule; halves 1, 2, 7, 9 have none.
  static constexpr int points_of_half[10] = {0, 0, 6, 8, 10, 12, 0, 16, 0, 20};
  const int half = iorder / 2;
  const int points = (half >= 1 && half <= 10) ? points_of_half[half - 1] : 0;
  const double m = 0.5 * (xa + xb), h = 0.5 * (xb - xa);
  switch (points) {
    case 6: return gauss_adaptive::apply_rule<rule6>(f, m, h, nxexp);
    case 8: return gauss_adaptive::apply_rule<rule8>(f, m, h, nxexp);
    case 10: return gauss_adaptive::apply_rule<rule10>(f, m, h, nxexp);
    case 12: return gauss_adaptive::apply_rule<rule12>(f, m, h, nxexp);
    case 16: return gauss_adaptive::apply_rule<rule16>(f, m, h, nxexp);
    case 20: return gauss_adaptive::apply_rule<rule20>(f, m, h, nxexp);
    default: zqabrt(names.fixed, names.fixed_message);
  }
}

}  // namespace

double zqgaus(NumFunc finteg, double xa, double xb, double epseps, int iopt, int nxexp) {
  return adaptive(copy1, finteg, xa, xb, epseps, iopt, nxexp);
}

double zqgau2(NumFunc finteg, double xa, double xb, double epseps, int iopt, int nxexp) {
  return adaptive(copy2, finteg, xa, xb, epseps, iopt, nxexp);
}

double zqgafx(NumFunc finteg, double xa, double xb, int iorder, int nxexp) {
  return fixed_order(copy1, finteg, xa, xb, iorder, nxexp);
}

double zqgaf2(NumFunc finteg, double xa, double xb, int iorder, int nxexp) {
  return fixed_order(copy2, finteg, xa, xb, iorder, nxexp);
}

double dgausf(NumFunc finteg, double xa, double xb, double epseps) { return zqgaus(finteg, xa, xb, epseps, 2, 0); }
double dgaufx(NumFunc finteg, double xa, double xb) { return zqgafx(finteg, xa, xb, 16, 0); }
double dgaus2(NumFunc finteg, double xa, double xb, double epseps) { return zqgau2(finteg, xa, xb, epseps, 2, 0); }
double dgauf2(NumFunc finteg, double xa, double xb) { return zqgaf2(finteg, xa, xb, 16, 0); }

void zqgsqd(int ngssqd, double* xgssqd, double* wgssqd, double xa, double xb) {
  if (xa == xb) zqabrt("ZQGSQD", "XA=XB");
  if (ngssqd % 2 == 1) zqabrt("ZQGSQD", "NGSSQD ODD");
  if (ngssqd < 4 || ngssqd > 64) zqabrt("ZQGSQD", "NGSSQD OUT OF RANGE");
  // The rule of order 2m starts at entry m(m-1)/2 (counted from 1).
  const int m = ngssqd / 2;
  const double* t = gt::xgsqda + m * (m - 1) / 2 - 1;
  const double* w = gt::wgsqda + m * (m - 1) / 2 - 1;
  const double xbar = 0.5 * (xa + xb);
  for (int j = 1; j <= m; ++j) {
    xgssqd[j - 1] = xbar + (xa - xbar) * t[m - j];
    wgssqd[j - 1] = w[m - j];
  }
  for (int j = m + 1; j <= 2 * m; ++j) {
    xgssqd[j - 1] = xbar + (xb - xbar) * t[j - m - 1];
    wgssqd[j - 1] = w[j - m - 1];
  }
}

double zqagrr(double x, int n, double a, double* plag) {
  plag[0] = 1.0;
  if (n > 0) plag[1] = a + 1.0 - x;
  for (int i = 2; i <= n; ++i) plag[i] = ((2 * i - 1 + a - x) * plag[i - 1] - (i - 1 + a) * plag[i - 2]) / i;
  return n >= 0 ? plag[n] : plag[0];
}

}  // namespace zqora
