// NUFEDE: nuclear density parameters of the ion-ion (BME) model by mass
// number (built-in, read only): radius parameter r0 (fm), ratio q of the
// sharp radius to the half-density radius, central density (fm^-3) and
// surface thickness (fm).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNUFE = 41;  // rows of the table

// A column whose rows all hold one value, the first row (A = 4) its own.
constexpr Array<double, 1, MXNUFE> nufede_column(double rest, double first) {
  Array<double, 1, MXNUFE> a{};
  for (int i = 1; i <= MXNUFE; ++i) a[i] = i == 1 ? first : rest;
  return a;
}

struct Nufede {
  Array<int, 1, MXNUFE> iaabme{{4,  5,  6,  8,  10, 11, 12, 13, 15, 16, 17, 20,  22,  24,  26,  28,  30,  32,  36,  40, 44,
                                46, 50, 52, 56, 60, 64, 70, 76, 80, 84, 90, 98, 110, 136, 152, 180, 200, 208, 226, 240}};
  Array<double, 1, MXNUFE> r0abme{{0.7,    0.825, 0.858,  0.903, 0.933, 0.944,  0.954, 0.9625, 0.977, 0.983, 0.988,
                                   1.002,  1.009, 1.015,  1.0205, 1.025, 1.0295, 1.033, 1.04,   1.045, 1.05,  1.052,
                                   1.0555, 1.057, 1.06,   1.063, 1.065, 1.0685, 1.071, 1.073,  1.074, 1.076, 1.079,
                                   1.082,  1.087, 1.089,  1.0925, 1.0945, 1.095, 1.0965, 1.097}};
  Array<double, 1, MXNUFE> ratbme{{2.75, 3.538, 1.85, 1.65, 1.55, 1.5,   1.45,  1.5,   1.5,   1.5,   1.5,
                                   1.5,  1.5,   1.5,  1.5,  1.5,  1.5,   1.5,   1.5,   1.5,   1.5,   1.5,
                                   1.5,  1.5,   1.5,  1.5,  1.5,  1.5,   1.5,   1.5,   1.5,   1.5,   1.463,
                                   1.438, 1.394, 1.382, 1.345, 1.324, 1.322, 1.305, 1.306}};
  Array<double, 1, MXNUFE> rh0bme = nufede_column(0.17, 0.3838);
  Array<double, 1, MXNUFE> tttbme = nufede_column(2.4, 1.4);
};
inline const Nufede NUFEDE;

}  // namespace zqora
