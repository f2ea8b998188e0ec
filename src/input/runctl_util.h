// Small helpers shared by the run-control card readers.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/units.h"

namespace zqora {

// The nearest integer, halves away from zero, clamped to the int range so
// that a huge WHAT never raises the invalid-operation trap.
inline int nint(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483647.0) return -2147483647;
  return static_cast<int>(std::lround(x));
}

// Momentum of a particle of mass m and kinetic energy t >= 0,
// sqrt(t (t + 2m)), in a form that no card value can overflow.
inline double momentum_from_kinetic(double t, double m) { return t > 0.0 ? t * std::sqrt(1.0 + 2.0 * m / t) : 0.0; }

// Lines written on the main output and then the same lines on the error log.
inline void write_main_and_log(std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) unit_write(11, l);
  for (std::string_view l : lines) unit_write(15, l);
}

// The first 8 characters of a text, blank-padded.
inline std::string pad8(std::string_view s) {
  std::string r(s.substr(0, std::min<std::size_t>(8, s.size())));
  r.resize(8, ' ');
  return r;
}

// A text without its leading and trailing blanks, left-justified in 8 columns.
inline std::string trim8(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::string(8, ' ');
  std::size_t b = s.find_last_not_of(' ');
  return pad8(s.substr(a, b - a + 1));
}

// Stop the run on input that points outside a table's capacity.
[[noreturn]] void stop_outside_table(std::string_view card, std::string_view what);

}  // namespace zqora
