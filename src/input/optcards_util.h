// Small helpers shared by the option-card readers: integers from WHATs,
// counted ranges of materials, regions, particles and estimators, and the
// refusal of input that points outside a table.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "records/array.h"

namespace zqora::opt {

// The nearest integer, halves away from zero, clamped to the int range so
// that a huge WHAT never raises the invalid-operation trap.
inline int nint(double x) {
  if (!(x == x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483647.0) return -2147483647;
  return static_cast<int>(std::lround(x));
}

// The sum of two integers held in the int range.
inline int clamped_sum(int a, int b) {
  const long long s = static_cast<long long>(a) + b;
  return s > 2147483647LL ? 2147483647 : (s < -2147483647LL ? -2147483647 : static_cast<int>(s));
}

// Products (of any sign) and sums of non-negative values that stop at the
// largest double instead of overflowing (the overflow trap is on in the
// real program).
inline double capped_product(double a, double b) {
  constexpr double big = 1.7976931348623157e308;
  const double fa = std::fabs(a), fb = std::fabs(b);
  if (fa > 1.0 && fb > big / fa) return (a < 0) != (b < 0) ? -big : big;
  return a * b;
}
inline double capped_sum(double a, double b) {
  constexpr double big = 1.7976931348623157e308;
  if (a > big - b) return big;
  return a + b;
}

// A counted loop from `first` in steps of `step` with the pass count
// max(0, (last - first + step) / step), the division truncated toward zero.
struct Range {
  long long first = 0;
  long long step = 1;
  long long count = 0;
  int at(long long i) const { return static_cast<int>(first + i * step); }
  // Smallest and largest index the loop visits (only when count > 0).
  long long lowest() const { return step > 0 ? first : first + (count - 1) * step; }
  long long highest() const { return step > 0 ? first + (count - 1) * step : first; }
};
Range counted(long long first, long long last, long long step);

// The range of most option cards from WHAT(k), WHAT(k+1), WHAT(k+2): a first
// below 1 becomes `dflt` (written back into WHAT(k)), a last below 1 the
// first (WHAT(k+1) = WHAT(k)), a step below 1 becomes 1 (WHAT(k+2) = 1).
Range what_range(Array<double, 1, 6>& what, int k, int dflt);
// The same without writing the defaults back.
Range what_range_kept(const Array<double, 1, 6>& what, int k, int dflt);

// Lines written on the main output and then the same lines on the error log.
void write_main_and_log(std::initializer_list<std::string_view> lines);

// Refuse a card whose input points outside a table: a blank line, the
// reason and the termination line on units 11 and 15, then an error stop.
[[noreturn]] void refuse(std::string_view card, std::string_view why);
// The largest magnitude of a card value that is a length, a momentum or an
// energy (the bound of the body parameters too): the set-up and the
// transport square and sum such values, which must not overflow.
inline constexpr double kMaxCardValue = 1e30;
// The highest energy (GeV, per nucleon) the interaction models and the
// tables cover: the largest energy up to which the models guard their
// kinematics; above it the elastic kinematics lose all their digits.
inline constexpr double kMaxEnergy = 9.0e9;
// A value for a refusal message: 1P,E11.4 (E12.4E3 for a three-digit
// exponent) without its leading blanks.
std::string number_text(double x);
// Refuse the card when one of WHAT(first) .. WHAT(last) exceeds
// kMaxCardValue in magnitude.
void check_what_range(std::string_view card, const Array<double, 1, 6>& what, int first = 1, int last = 6);

// The bounds a WHAT must keep for what it holds (an integer code, a unit,
// an index, a factor, a quantity a result record stores), so that the
// reader keeps only values the set-up and the run can use without an
// overflow or a division by zero. Each refuses the card with a message
// naming the card, the field, the value and the bounds; `meaning` says
// what the field holds.
//   between: lo <= WHAT(i) <= hi.
//   size:    WHAT(i) = 0 (the field's default) or lo <= |WHAT(i)| <= hi.
void check_what_between(std::string_view card, const Array<double, 1, 6>& what, int i, double lo, double hi,
                        std::string_view meaning);
void check_what_size(std::string_view card, const Array<double, 1, 6>& what, int i, double lo, double hi,
                     std::string_view meaning);
// The same for a value the card stored elsewhere; `field` names it in the
// message ("WHAT(2) of the continuation card").
void check_value_between(std::string_view card, std::string_view field, double x, double lo, double hi,
                         std::string_view meaning);
void check_value_size(std::string_view card, std::string_view field, double x, double lo, double hi,
                      std::string_view meaning);
// The largest magnitude of a WHAT read as an integer code, a count or an
// index: the integer range the readers round into.
inline constexpr double kMaxCardInteger = 2147483647.0;
// The magnitudes a 4-byte real of a result record holds (normal numbers).
inline constexpr double kReal4Min = 1.1754943508222875e-38;
inline constexpr double kReal4Max = 3.4028234663852886e38;
// A value written into a result record as a 4-byte real: 0 or a normal
// 4-byte magnitude.
inline void check_what_real4(std::string_view card, const Array<double, 1, 6>& what, int i, std::string_view meaning) {
  check_what_size(card, what, i, kReal4Min, kReal4Max, meaning);
}
// A logical unit of an output: 0 (the default) or 1 to 99 in magnitude,
// the units the system hands out (the sign picks the form of the file).
inline constexpr double kMaxUnitNumber = 99.0;
void check_what_unit(std::string_view card, const Array<double, 1, 6>& what, int i);

// Refuse the card unless every index the range visits lies in 1..cap;
// `table` names the table in the message.
void check_range(const Range& r, int cap, std::string_view card, std::string_view table);
// The same for a table whose indices run from lo to hi.
void check_range(const Range& r, int lo, int hi, std::string_view card, std::string_view table);

}  // namespace zqora::opt
