// B8L8CM: the distributions of the 8Be excitation energy reached in the
// beta decays of 8B and 8Li, per GeV at Ex = (i - 1) x 0.00002 GeV
// (i = 1..851, 0 to 17 MeV), with their trapezoid integrals. Fixed data
// (records/b8l8cm_data.h, written by tools/decay/genb8l8.py).
#pragma once

#include "records/array.h"
#include "records/b8l8cm_data.h"

namespace zqora {

constexpr int MXB8L8 = 851;  // points of each distribution

struct B8l8cm {
  static constexpr Array<double, 1, MXB8L8> table(const double (&v)[MXB8L8]) {
    Array<double, 1, MXB8L8> a{};
    for (int i = 0; i < MXB8L8; ++i) a.v[i] = v[i];
    return a;
  }
  Array<double, 1, MXB8L8> fsdib8 = table(kFsdib8);  // 8B decay
  Array<double, 1, MXB8L8> fsdli8 = table(kFsdli8);  // 8Li decay
  double aintb8 = kAintb8;  // sum over the intervals of (f(i) + f(i+1)) x 0.00001
  double ainli8 = kAinli8;
};
inline B8l8cm B8L8CM;

}  // namespace zqora
