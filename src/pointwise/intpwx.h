// Interpolation in a single-precision point-wise table by one ENDF law.
#pragma once

namespace zqora {

// Values at e of a table of n points stored point after point with ncol
// values each (the first the energy, ascending), by the law (0 and 2
// linear, 1 histogram, 3 linear in ln E, 4 ln value linear in E, 5 ln-ln):
// the first point's values at or below the first energy, the last point's
// at or above the last; result receives the ncol - 1 values. Another law
// aborts. A table of one point gives that point's values.
void intpwx(double e, const float* table, int ncol, int n, int law, double* result);

}  // namespace zqora
