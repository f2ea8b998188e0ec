// Level schemes of the capture-gamma cascades. Xenon-135 and the listed
// cadmium-114 levels and capture branches are the evaluated data as they
// stand. The other xenon compounds and the remaining cadmium-114 branches
// are approximate: the well-known low-lying levels of each compound, further
// levels spaced evenly above them up to half the separation energy, and
// branches to lower levels weighted like E1 transitions (cube of the photon
// energy), the first excited level favoured by a factor three.
#include <algorithm>
#include <array>
#include <numeric>

#include "lowneut/capgam.h"

namespace zqora {

namespace {

// Builds the constant level schemes that a cascade walks down and hands them out by reference or
// pointer. A builder fills a LevelScheme in a fixed order: blank table, then energies, then
// branches, since smooth_branches derives its weights from the energies. Levels count from 1 while
// the energy vector counts from 0, so level i sits at e[i - 1]. Each table is built on the first
// call of its accessor and then kept for the life of the program.
struct Branch {
  int to;
  // Running total up to and including this branch, not the branch's own share.
  double cum;
};

struct XenonSpec {
  // n counts the ground state, the known levels, the filler levels and the capture state, so it
  // must be at least low.size() + 2.
  int target, n, cols;
  double ecap;  // capture state (keV)
  int ncap;     // branches of the capture state
  std::vector<double> low;  // known excited levels (keV), ascending
};

// Weighted branches of level i to lower levels, at most `maxb` of them (the
// strongest), in descending order of the final level, cumulated to 1.
void smooth_branches(LevelScheme& s, int i, int maxb) {
  // Example, level 3 of target 124 (0, 111.8, 252.6 keV): to level 1 the weight is 0.2526^3 =
  // 0.01612, to level 2 it is 3 * 0.1408^3 = 0.00837. Stored are level 2 with 0.342, then level 1
  // with 1.0.
  std::vector<std::pair<double, int>> w;
  for (int k = 1; k < i; ++k) {
    // Energies must ascend with the level number, or the cube turns negative and the running sum
    // no longer rises. The scale factor cancels in the division by tot.
    const double eg = (s.e[i - 1] - s.e[k - 1]) * 1e-3;
    w.push_back({eg * eg * eg * (k == 2 ? 3.0 : 1.0), k});
  }
  std::stable_sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The cut comes before the sum, so the branches kept are renormalised among themselves.
  if (static_cast<int>(w.size()) > maxb) w.resize(static_cast<std::size_t>(maxb));
  std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  double tot = 0;
  for (const auto& x : w) tot += x.first;
  double run = 0;
  int j = 0;
  for (const auto& x : w) {
    run += x.first;
    ++j;
    s.f(j, i) = x.second;
    // The last entry is set to exactly 1 because the rounded quotient could fall just short and
    // leave a gap at the top.
    s.b(j, i) = j == static_cast<int>(w.size()) ? 1.0 : run / tot;
  }
}

// Stores the values as given, with no normalising or bounds check: the list must be cumulative
// already and fit in cols. For level 5 of xenon-135, 0.030068 then 1.0 means 3% to level 2 and 97%
// to level 1.
void set_branches(LevelScheme& s, int i, std::initializer_list<Branch> br) {
  int j = 0;
  for (const Branch& x : br) {
    ++j;
    s.f(j, i) = x.to;
    s.b(j, i) = x.cum;
  }
}

LevelScheme empty_scheme(int n, int cols) {
  LevelScheme s;
  s.n = n;
  s.cols = cols;
  s.e.assign(static_cast<std::size_t>(n), 0.0);
  // The -1 and 0 fill doubles as the end mark, as the branch writers touch just the columns they
  // use.
  s.fin.assign(static_cast<std::size_t>(n * cols), -1);
  s.cum.assign(static_cast<std::size_t>(n * cols), 0.0);
  return s;
}

LevelScheme build_xenon(const XenonSpec& x) {
  LevelScheme s = empty_scheme(x.n, x.cols);
  const int nlow = static_cast<int>(x.low.size());
  for (int k = 0; k < nlow; ++k) s.e[static_cast<std::size_t>(k + 1)] = x.low[static_cast<std::size_t>(k)];
  const double top = 0.5 * x.ecap;
  // Needs at least one known level, since back() on an empty vector is undefined.
  const double last = x.low.back();
  const int nfill = x.n - 2 - nlow;
  // The last filler, level n - 1, lands on half the capture energy. For target 124, 74 fillers
  // climb from 381.1 to 3801.7 keV in steps of 46.2 keV. With nfill 0 the loop is skipped and
  // nothing is divided by zero.
  for (int k = 1; k <= nfill; ++k) s.e[static_cast<std::size_t>(nlow + k)] = last + (top - last) * k / nfill;
  s.e[static_cast<std::size_t>(x.n - 1)] = x.ecap;
  // One column fewer than the table has, so that an end mark remains even for a level with many
  // branches.
  for (int i = 2; i < x.n; ++i) smooth_branches(s, i, x.cols - 1);
  smooth_branches(s, x.n, x.ncap);
  return s;
}

LevelScheme build_xe135() {
  LevelScheme s = empty_scheme(15, 8);
  // Replaces the whole zeroed vector, so the list must hold exactly n energies.
  s.e = {0.0,      288.455,  526.551,  1131.512, 1260.416, 1448.36, 1457.566, 1565.288,
         1678.065, 1927.294, 2092.943, 2151.52,  2255.479, 2477.87, 6382.51835};
  set_branches(s, 2, {{1, 1.0}});
  set_branches(s, 3, {{1, 1.0}});
  set_branches(s, 4, {{1, 1.0}});
  set_branches(s, 5, {{2, 0.030068}, {1, 1.0}});
  set_branches(s, 6, {{2, 0.24812}, {1, 1.0}});
  set_branches(s, 7, {{5, 0.0034386}, {4, 0.0037101}, {2, 0.095105}, {1, 1.0}});
  set_branches(s, 8, {{5, 0.0037254}, {4, 0.068641}, {3, 1.0}});
  set_branches(s, 9, {{8, 0.00056733}, {7, 0.079219}, {6, 0.090063}, {5, 0.24866}, {4, 0.57014}, {3, 0.57021},
                      {1, 1.0}});
  set_branches(s, 10, {{5, 0.36842}, {4, 0.4152}, {1, 1.0}});
  set_branches(s, 11, {{10, 0.017662}, {9, 0.18771}, {4, 0.27018}, {3, 1.0}});
  set_branches(s, 12, {{1, 1.0}});
  set_branches(s, 13, {{11, 0.0020568}, {8, 0.029481}, {7, 0.066047}, {6, 0.07595}, {5, 0.10871}, {4, 0.8705},
                       {1, 1.0}});
  set_branches(s, 14, {{2, 0.90009}, {1, 1.0}});
  set_branches(s, 15, {{14, 0.2459}, {13, 0.3665}, {12, 1.0}});
  return s;
}

// Target 134 is absent because build_xe135 supplies its compound. The row order matters, as
// xenon_scheme_table picks rows by position.
const std::vector<XenonSpec>& xenon_specs() {
  static const std::vector<XenonSpec> specs = {
      {124, 80, 25, 7603.33441, 24, {111.8, 252.6, 274.8, 381.1}},
      {126, 46, 13, 7223.0054, 12, {124.6, 297.1, 412.0}},
      {128, 28, 10, 6907.78783, 9, {39.578, 236.14, 318.18, 321.71}},
      {129, 72, 46, 9255.80479, 45, {536.09, 1122.13, 1204.57, 1632.6}},
      {130, 19, 7, 6605.14542, 6, {80.185, 163.93, 341.1, 364.49}},
      {131, 30, 19, 8935.18455, 18, {667.715, 1297.95, 1440.32, 1803.8}},
      {132, 13, 6, 6440.08468, 4, {233.22, 262.8, 529.9}},
      {136, 32, 29, 4025.4659, 28, {601.08, 986.1, 1218.3}},
  };
  return specs;
}

LevelScheme build_cd114() {
  LevelScheme s = empty_scheme(67, 32);
  s.e = {0.0,    558.46, 1134.5, 1209.7, 1283.7, 1305.6, 1364.3, 1732.2, 1841.9, 1859.7, 1864.3, 1932.1,
         1958.1, 1990.3, 2048.0, 2152.3, 2204.6, 2218.9, 2298.9, 2317.1, 2384.8, 2387.3, 2391.5, 2400.2,
         2412.5, 2437.6, 2456.0, 2460.8, 2465.2, 2525.4, 2535.8, 2553.9, 2580.4, 2636.5, 2650.1, 2660.9,
         2669.3, 2701.1, 2749.3, 2756.9, 2767.9, 2788.5, 2800.0, 2806.6, 2812.1, 2820.2, 2936.1, 2953.2,
         2957.3, 2999.6, 3002.2, 3052.9, 3077.4, 3108.6, 3143.3, 3157.2, 3167.1, 3206.0, 3213.2, 3218.6,
         3258.1, 3315.7, 3445.1, 3501.1, 3609.6, 3711.3, 9042.7};
  // Levels 2 to 4, 7 and 67 get listed branches below. The cap of 31 bites from level 33 up, where
  // more than 31 lower levels exist.
  for (int i = 5; i <= 66; ++i)
    if (i != 7) smooth_branches(s, i, 31);
  set_branches(s, 2, {{1, 1.0}});
  set_branches(s, 3, {{2, 1.0}});
  set_branches(s, 4, {{3, 1.4729e-06}, {2, 0.77519}, {1, 1.0}});
  set_branches(s, 7, {{5, 4.6479e-05}, {4, 0.00096572}, {3, 0.013618}, {2, 0.53005}, {1, 1.0}});
  // The total stops at 0.1126 instead of 1; the remaining 0.8874 is the end value of
  // cd114_continuum_table. The 31 branches leave the last of the 32 columns as end mark.
  set_branches(s, 67, {{65, 0.0116},   {61, 0.0197},   {60, 0.0492},   {58, 0.0521},   {56, 0.0535},
                       {54, 0.0615},   {53, 0.06202},  {52, 0.06335},  {50, 0.06529},  {45, 0.06761},
                       {43, 0.06854},  {42, 0.06972},  {41, 0.07024},  {39, 0.07049},  {36, 0.07164},
                       {35, 0.07196},  {34, 0.07255},  {33, 0.07514},  {32, 0.07539},  {30, 0.07753},
                       {27, 0.08077},  {26, 0.08484},  {18, 0.09084},  {15, 0.09213},  {9, 0.0924},
                       {7, 0.0987},    {6, 0.10182},   {4, 0.10479},   {3, 0.10533},   {2, 0.11013},
                       {1, 0.1126}});
  return s;
}

}  // namespace

const LevelScheme* xenon_scheme_table(int target) {
  static const std::array<LevelScheme, 9> schemes = [] {
    std::array<LevelScheme, 9> a;
    const auto& sp = xenon_specs();
    for (std::size_t k = 0; k < 7; ++k) a[k] = build_xenon(sp[k]);
    a[7] = build_xe135();
    // Row 7 of the specs is target 136, moved one place on because xenon-135 takes slot 7.
    a[8] = build_xenon(sp[7]);
    return a;
  }();
  // Must run parallel to the slots filled above; a swapped entry would return another compound's
  // scheme without any error.
  static constexpr std::array<int, 9> targets = {124, 126, 128, 129, 130, 131, 132, 134, 136};
  for (std::size_t k = 0; k < targets.size(); ++k)
    if (targets[k] == target) return &schemes[k];
  return nullptr;
}

const LevelScheme& cd114_scheme_table() {
  static const LevelScheme s = build_cd114();
  return s;
}

const std::vector<double>& cd114_continuum_table() {
  // An entry equal to the one before it adds no probability, as with the second 0.5724. Adding the
  // capture state's 0.1126 to the final 0.8874 gives 1.
  static const std::vector<double> x = {
      0.017311, 0.18135, 0.20925, 0.30622, 0.33409, 0.36576, 0.4388,  0.44668, 0.48714, 0.49752, 0.52488, 0.53144,
      0.5724,   0.5724,  0.59886, 0.60127, 0.61885, 0.63858, 0.63858, 0.63858, 0.65341, 0.65341, 0.65588, 0.65588,
      0.65588,  0.65992, 0.69937, 0.70444, 0.70444, 0.71595, 0.71595, 0.72057, 0.73521, 0.74012, 0.74987, 0.75706,
      0.75706,  0.76187, 0.76827, 0.77061, 0.78818, 0.79553, 0.80888, 0.81198, 0.81949, 0.82052, 0.8254,  0.83316,
      0.84208,  0.8461,  0.84921, 0.85548, 0.85932, 0.87301, 0.87301, 0.88126, 0.88126, 0.88221, 0.88221, 0.88661,
      0.88694,  0.88694, 0.88694, 0.88694, 0.8874,  0.8874,  0.8874};
  return x;
}

}  // namespace zqora
