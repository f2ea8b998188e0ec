// CMSHPR: shell, pairing and level-density parameters. The file's tables
// (aprime, cmppae/cmnpae, cmpspp/cmnspp) are read by the nuclear-data
// reader; the six named sets are preset data (cmshpr_sets.h).
#pragma once

#include <initializer_list>
#include <utility>

#include "records/array.h"
#include "records/cmshpr_sets.h"

namespace zqora {

// An array numbered from 1 holding a preset table.
template <long N>
Array<double, 1, N> preset_table(const double (&t)[N]) {
  Array<double, 1, N> a{};
  for (long i = 1; i <= N; ++i) a[i] = t[i - 1];
  return a;
}

// Deformed-nucleus flags: true on the ranges given, by Z or N from 1.
template <long N>
Array<bool, 1, N> deformed_flags(std::initializer_list<std::pair<int, int>> ranges) {
  Array<bool, 1, N> a{};
  for (auto [lo, hi] : ranges)
    for (int i = lo; i <= hi; ++i) a[i] = true;
  return a;
}

struct Cmshpr {
  double alpign = 0, betign = 0, gamign = 0, powign = 0;  // energy dependence of the level-density parameter
  double gamfss = -15.21;
  double pwafss = 0, y0evap = 1.5, b0evap = 8.0;
  Array<double, 1, 250> aprime{};
  Array<double, 1, 130> cmppae{};  // pairing energies by Z (file)
  Array<double, 1, 200> cmnpae{};  // pairing energies by N (file)
  Array<double, 1, 130> cmpspp{};  // shell terms by Z (file)
  Array<double, 1, 200> cmnspp{};  // shell terms by N (file)
  // The six preset sets, shell terms "sz"/"sn" and pairing terms "pz"/"pn".
  Array<double, 1, 130> szcamr = preset_table(cmshpr_sets::szcamr);
  Array<double, 1, 200> sncamr = preset_table(cmshpr_sets::sncamr);
  Array<double, 1, 130> pzcamr = preset_table(cmshpr_sets::pzcamr);
  Array<double, 1, 200> pncamr = preset_table(cmshpr_sets::pncamr);
  Array<double, 1, 130> szmysw = preset_table(cmshpr_sets::szmysw);
  Array<double, 1, 200> snmysw = preset_table(cmshpr_sets::snmysw);
  Array<double, 1, 130> dzmysw{};
  Array<double, 1, 200> dnmysw{};
  Array<double, 1, 98> szcook = preset_table(cmshpr_sets::szdrop);
  Array<double, 1, 150> sncook = preset_table(cmshpr_sets::sndrop);
  Array<double, 1, 98> pzcook = preset_table(cmshpr_sets::pzdrop);
  Array<double, 1, 150> pncook = preset_table(cmshpr_sets::pndrop);
  Array<double, 1, 98> szgica = preset_table(cmshpr_sets::szdrop);
  Array<double, 1, 150> sngica = preset_table(cmshpr_sets::sndrop);
  Array<double, 1, 98> pzgica = preset_table(cmshpr_sets::pzdrop);
  Array<double, 1, 150> pngica = preset_table(cmshpr_sets::pndrop);
  Array<double, 1, 98> szginw = preset_table(cmshpr_sets::szdrop);
  Array<double, 1, 150> snginw = preset_table(cmshpr_sets::sndrop);
  Array<double, 1, 98> pzginw = preset_table(cmshpr_sets::pzdrop);
  Array<double, 1, 150> pnginw = preset_table(cmshpr_sets::pndrop);
  Array<double, 1, 98> szgiex = preset_table(cmshpr_sets::szdrop);
  Array<double, 1, 150> sngiex = preset_table(cmshpr_sets::sndrop);
  Array<double, 1, 98> pzgiex = preset_table(cmshpr_sets::pzdrop);
  Array<double, 1, 150> pngiex = preset_table(cmshpr_sets::pndrop);
  Array<bool, 1, 98> ldefoz = deformed_flags<98>({{54, 78}, {86, 98}});
  Array<bool, 1, 150> ldefon = deformed_flags<150>({{88, 116}, {134, 150}});
};
inline Cmshpr CMSHPR;

}  // namespace zqora
