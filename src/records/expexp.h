// Records of the interpolation with exponential fits.
#pragma once

namespace zqora {

// Switches of the stored exponential fits of the table end: set by finter
// when it computes a fit, cleared by the caller when it starts on another
// table.
struct Expexp {
  bool lexnp = false;   // fit through points np-2, np-1, np is stored
  bool lxnpm1 = false;  // fit through points np-3, np-2, np-1 is stored
};
inline Expexp EXPEXP{};

// The equation of the fit exponent: exp(l x3) - ff exp(l x2) - omff = 0,
// abscissae measured from the first of the three points.
struct Cexpon {
  double x2 = 0.0;
  double x3 = 0.0;
  double ff = 0.0;
  double omff = 0.0;
};
inline Cexpon CEXPON{};

}  // namespace zqora
