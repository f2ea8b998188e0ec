// XCFISB: index of the fission-yield table in the work area, and XCTAB1: the
// last record head read from a fission-yield file.
#pragma once

#include <array>
#include <cstdint>

namespace zqora {

struct Xcfisb {
  // izapnt(i, j, k), first index fastest: for the fissioning nucleus
  // Z = i + 85, A = j + 2Z, k = 1 the block offset from kfybgn, 2 the number
  // of incident energies (0: no data), 3 the number of product entries.
  std::array<std::int32_t, 3600> izapnt{};
  std::int32_t& at(int i, int j, int k) { return izapnt[static_cast<std::size_t>((i - 1) + 20 * (j - 1) + 1200 * (k - 1))]; }
};
inline Xcfisb XCFISB;

struct Xctab1 {
  float c1 = 0, c2 = 0;
  int l1 = 0, l2 = 0, n1 = 0, n2 = 0;
  int math = 0, mfh = 0, mth = 0;
  std::array<int, 10> nbt{}, int_{};  // interpolation table of a TAB1 record (not filled)
};
inline Xctab1 XCTAB1;

}  // namespace zqora
