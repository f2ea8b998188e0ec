// LWNPWX: point-wise low-energy neutron treatment (the members the LOW-NEUT
// card sets).
#pragma once

namespace zqora {

struct Lwnpwx {
  double emnsab = 0.0;  // lower energy limits of the point-wise thermal treatment (GeV)
  double emnfrg = 0.0;
};
inline Lwnpwx LWNPWX;

}  // namespace zqora
