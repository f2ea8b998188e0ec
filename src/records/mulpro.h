// MULPRO: coefficients of the ion-ion pre-equilibrium multiplicity and of
// the emission probabilities of pairs without a fit of their own, at the
// five tabulated energies (MeV per nucleon).
#pragma once

#include "records/array.h"

namespace zqora {

struct Mulpro {
  using Row = Array<double, 1, 5>;
  Row enpenp{{12.0, 30.0, 50.0, 70.0, 100.0}};
  Row aaaatm{{0.935408, 1.5665981, 1.81737, 1.74025, 1.183097}};
  Row bbbbtm{{0.3426342, 0.724205, 1.03592, 1.2811, 1.55108}};
  Row cccctm{{-0.008615, -0.013714, -0.015859, -0.01561, -0.012296}};
  Row fnepr0{{-0.0313383, 0.0469184, 0.0971286, 0.127462, 0.148513}};
  Row propr0{{0.0329307, 0.0862013, 0.121249, 0.142302, 0.155918}};
  Row deupr0{{0.0672757, 0.0902489, 0.100686, 0.106261, 0.110638}};
  Row tripr0{{-0.156145, -0.173628, -0.159705, -0.143606, -0.122751}};
  Row he3pr0{{-0.017592, -0.0169989, -0.0153008, -0.0157738, -0.0176587}};
  Row alppr0{{-0.0878755, -0.0429598, -0.0103287, 0.0107964, 0.0356549}};
  Row fnepr1{{1.68115, 1.28309, 1.08817, 0.981644, 0.898693}};
  Row propr1{{0.133265, 0.0994225, 0.0837574, 0.0749486, 0.0675312}};
  Row deupr1{{6.48501e-05, 5.75437e-05, 4.94672e-05, 4.44278e-05, 4.07244e-05}};
  Row tripr1{{0.127331, 0.149521, 0.144397, 0.136406, 0.127079}};
  Row he3pr1{{0.0317367, 0.0417219, 0.0450361, 0.0486457, 0.0551098}};
  Row alppr1{{6.32664, 5.00211, 3.40172, 2.25419, 1.08176}};
};
inline Mulpro MULPRO;

}  // namespace zqora
