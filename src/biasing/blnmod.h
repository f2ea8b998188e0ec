// State and helpers shared by the three operations of the biasing module
// (blnini, blnset, blnpro). The state lives in blnmod.cpp; only the biasing
// module and its tests include this header.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/array.h"

namespace zqora {

// Kind codes of the creation list.
constexpr int kKindHadronImp = 1;
constexpr int kKindEmfImp = 2;
constexpr int kKindLowNeuImp = 3;
constexpr int kKindRoulette = 4;
constexpr int kKindWindows = 6;

constexpr double kBiasEps = 5.0e-16;  // a value at or below this counts as not given

struct BiasingState {
  // Index bases (start word / 2) of the temporary double tables of
  // Russian-roulette factors, non-analogue survival probabilities and
  // down-scattering factors.
  int krr0 = 0, kna0 = 0, kdw0 = 0;
  // The creation list: kind codes in the order the tables were created.
  Array<int, 1, 7> itmpls{};
  int ntmpls = 0;
  bool lwwtmp = false;  // the weight-window temporary tables exist
  // Scratch flags of the card being read.
  bool limtmp = false;  // a positive importance was given
  bool lrrtmp = false;  // a positive roulette factor was given
  bool llwtmp = false;  // some low-energy biasing value was given
  bool ldwtmp = false;  // some down-scattering value was given
};
BiasingState& biasing_state();

// The line that reports where a table lies: an empty line, the text, the
// first word (start value + 1), "and end at", the last word.
void report_table_place(std::string_view text, std::int64_t start, std::int64_t last);

// The two lines of an exhausted work area, after an empty line, and the
// stop of the run; `routine` is "Blnini" or "Blnset".
[[noreturn]] void biasing_space_stop(std::string_view routine);

// Calls f(code) for the particle codes first, first + step, ... up to last,
// within -6 .. 64: codes above 64 are passed over and a downward range ends
// at -6.
template <class F>
void for_particle_codes(long long first, long long last, long long step, F f) {
  if (step == 0) return;
  if (last > 64) last = 64;
  const long long count = (last - first + step) / step;
  long long i = 0;
  // A downward range that starts above 64 begins at the first code within.
  if (step < 0 && first > 64) i = (first - 64 + (-step) - 1) / (-step);
  for (; i < count; ++i) {
    const long long p = first + i * step;
    if (p < -6) return;
    f(static_cast<int>(p));
  }
}

}  // namespace zqora
