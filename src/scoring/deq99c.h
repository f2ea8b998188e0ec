// Fluence-to-dose conversion: the coefficient (pSv cm2) that turns a
// fluence contribution of a DOSE-EQ estimator into effective dose or
// ambient dose equivalent, by particle, kinetic energy and the estimator's
// conversion set.
#pragma once

#include "records/fstring.h"

namespace zqora {

// The conversion coefficient of particle iij (transport code) with pla the
// momentum in GeV/c when positive, minus the kinetic energy in GeV when
// negative (0 gives 0), under the conversion set of the estimator being
// scored (SCOHLP: iscrng 1 boundary crossing, 2 mesh, 3 or 4 track length or
// collision, 5 yield; any other iscrng gives 1). An iij below -10000 asks
// for set s and code c by number, iij = -(10000 s + c); llo then receives
// the code that stands for the kind of c (8, 1, 13, 14, 10, 7, 3), 0 for a
// code without coefficients, -1 for a set outside 1..8 or a code outside
// 1..40. Clears lsczer of SCOHLP. A set name whose first three characters
// name no set stops the run.
double deq99c(int iij, double pla, int& llo);

// The coefficient of one scoring call, shared by the estimators of the call
// and computed again only when an estimator names another conversion set.
struct DoseCache {
  double doseqc = -1e30;  // below -5e-16: not yet computed
  FString<10> dsqcsd;     // the set doseqc belongs to

  double get(int ij, double pla, int llo, const FString<10>& set) {
    if (doseqc < -5e-16 || !(dsqcsd == set)) {
      doseqc = deq99c(ij, pla, llo);
      dsqcsd = set;
    }
    return doseqc;
  }
};

}  // namespace zqora
