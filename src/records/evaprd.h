// EVAPRD: evaporation products (the ejectile mass excesses, then the
// emission lists of the current de-excitation, then the rest of the
// ejectile table and its index tables). MeV and MeV/c.
#pragma once

#include <initializer_list>

#include "records/array.h"

namespace zqora {

constexpr int MXEVPK = 400;  // stored emissions of one kind
constexpr int MXEVPR = 700;  // last row of the ejectile table
constexpr int MXEVPN = 600;  // emissions of one de-excitation

// A table over the ejectile rows -1..700 whose first rows hold the given
// values (rows -1 to 6: spare, gamma, n, p, d, t, 3He, alpha), the rest 0.
template <class T>
constexpr Array<T, -1, MXEVPR> ejectile_rows(std::initializer_list<T> first) {
  Array<T, -1, MXEVPR> a{};
  long i = -1;
  for (T x : first) a[i++] = x;
  return a;
}

struct Evaprd {
  // Mass excess (MeV) of ejectile row k: 0 photon, 1 neutron, 2 1H,
  // 3 2H, 4 3H, 5 3He, 6 4He, 7 and up a heavy fragment in one of its
  // levels (ground-state excess plus the level's excitation).
  Array<double, -1, MXEVPR> exmsev{};

  // The emissions by kind (0 photon, 1 n, 2 p, 3 d, 4 t, 5 3He, 6 alpha,
  // 7 heavy fragments): laboratory kinetic energy, momentum and direction.
  Array2<double, 1, MXEVPK, 0, 7> eprtev{};
  Array2<double, 1, MXEVPK, 0, 7> pprtev{};
  Array3<double, 1, 3, 1, MXEVPK, 0, 7> cosevp{};
  Array<double, 0, 7> smevpe{};  // kinetic energy emitted per kind
  double hevsum = 0;             // that of kinds 3 to 6
  Array2<int, 1, MXEVPK, 0, 7> iprtev{};  // table row of each emission
  Array<int, 0, 7> nprtev{};              // emissions stored per kind
  Array<int, 1, MXEVPN> ioprev{};         // kind of the n-th emission
  int npevap = 0;                         // emissions in the event

  // The ejectile table by row.
  Array<double, -1, MXEVPR> flaevp = ejectile_rows<double>({0, 0, 1, 1, 2, 3, 3, 4});  // A
  Array<double, -1, MXEVPR> flzevp = ejectile_rows<double>({0, 0, 0, 1, 1, 1, 2, 2});  // Z
  // Additive term of the Coulomb-barrier radius (units of the radius parameter).
  Array<double, -1, MXEVPR> rhoevp = ejectile_rows<double>({0, 0, 0, 0, 0.70588, 0.70588, 0.70588, 0.70588});
  Array<double, -1, MXEVPR> amevpr{};  // mass: A amumev + exmsev (MeV)
  Array<double, -1, MXEVPR> amevsq{};  // its square
  Array<double, -1, MXEVPR> bnmass{};  // binding energy (MeV)
  // Spin degeneracy 2J + 1 (times the level weight for a heavy fragment).
  Array<double, -1, MXEVPR> gspinj = ejectile_rows<double>({0, 2, 2, 2, 3, 2, 2, 1});
  Array<double, -1, MXEVPR> genevp{};  // width of the ejectile's level (MeV)
  double amumev = 0;  // mass unit of the convention in force (MeV)
  double qbrbe8 = 0;  // Q value of 8Be into two alphas (MeV)
  // Rows of each (N, Z): first and last; rows by A and by Z: first, last,
  // and the row of lowest mass excess.
  Array3<int, 0, 18, 0, 16, 1, 2> inzevp{};
  Array2<int, 0, 25, 1, 3> jaevpr{};
  Array2<int, 0, 16, 1, 3> jzevpr{};
  Array<int, -1, MXEVPR> iaevpr = ejectile_rows<int>({0, 0, 1, 1, 2, 3, 3, 4});
  Array<int, -1, MXEVPR> izevpr = ejectile_rows<int>({0, 0, 0, 1, 1, 1, 2, 2});
  Array<int, -1, MXEVPR> jjsevp = ejectile_rows<int>({0, 2, 1, 1, 2, 1, 1, 0});     // 2J
  Array<int, -1, MXEVPR> iprevp = ejectile_rows<int>({0, -1, 1, 1, 1, 1, 1, 1});    // parity
  Array<int, -1, MXEVPR> ievtkp = ejectile_rows<int>({-2, 7, 8, 1, -3, -4, -5, -6});  // transport code
  Array<int, -1, MXEVPR> kfbevp{};  // the row's level in the break-up level list
};
inline Evaprd EVAPRD;

}  // namespace zqora
