// ELSSCT / ELSCRT: the elastic amplitude tables of "elasct.bin" (the J0 and
// J1 integral families on the file's three grids, the 64 parameter values,
// the normalisation and damping constants), filled once by elsgrd, and the
// form-factor parameters the integrands read.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXELG0 = 152;  // points of grid 0 (0 - 0.75)
constexpr int MXELG1 = 153;  // points of grid 1 (0.7485 - 0.975)
constexpr int MXELG2 = 152;  // points of grid 2 (0.974834 - 0.9999)

struct Elssct {
  Array<double, 1, 64> r0elsc{};       // parameter values
  Array<double, 1, MXELG0> xelj00{};   // J0 family on grid 0
  Array<double, 1, MXELG1> xelj01{};   // J0 family on grid 1
  Array<double, 1, MXELG2> xelj02{};   // J0 family on grid 2
  Array<double, 1, MXELG0> xelj10{};   // J1 family on grid 0
  Array<double, 1, MXELG1> xelj11{};   // J1 family on grid 1
  Array<double, 1, MXELG2> xelj12{};   // J1 family on grid 2
  double anrmj0 = 0.0;                 // normalisation of the J0 family
  double aj0dmp = 0.0;                 // damping constant of fj0dmp
  double xj0max = 0.0;                 // largest value of the integration variable
};
inline Elssct ELSSCT;

struct Elscrt {
  Array<double, 1, 2> r0act{}, r0esco{}, vescou{};
  double proj0 = 0.0;
  double almj0 = 0.0;  // range parameter of the J0 form factor
  double almj1 = 0.0;  // range parameter of the J1 form factor (its sign counts)
  double r0eprj = 0.0;
  bool lrjj0 = false, lrjj1 = false, lcouj0 = false, lcouj1 = false, l2tnt4 = false;
};
inline Elscrt ELSCRT;

}  // namespace zqora
