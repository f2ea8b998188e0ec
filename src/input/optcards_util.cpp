/*
 * Turns the numeric fields of option cards into counted index ranges and stops the run when a
 * value or an index lies outside its bounds. Readers build a Range first, which may still point
 * outside a table, and pass it to check_range before indexing with it. The checks return silently
 * on good input; otherwise they format the value and end in refuse, which does not return, so code
 * after a check can rely on the bounds.
 */
#include "input/optcards_util.h"

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora::opt {

// A zero step counts as 1, which avoids a division by zero. From 1 to 10 in steps of 4 the count
// is 13 / 4 = 3, visiting 1, 5 and 9; from 5 to 3 in steps of 1 it is -1, held at 0.
Range counted(long long first, long long last, long long step) {
  Range r;
  r.first = first;
  r.step = step == 0 ? 1 : step;
  long long n = (last - first + r.step) / r.step;
  r.count = n > 0 ? n : 0;
  return r;
}

// The order matters: the last index falls back on a first that already has its default. Fields of
// 0, 0, 0 with dflt 3 become 3, 3, 1 and give one pass. A fractional field of 1 or more is rounded
// for the range but stays unrounded in the array.
Range what_range(Array<double, 1, 6>& what, int k, int dflt) {
  if (nint(what[k]) < 1) what[k] = dflt;
  if (nint(what[k + 1]) < 1) what[k + 1] = what[k];
  if (nint(what[k + 2]) < 1) what[k + 2] = 1.0;
  return counted(nint(what[k]), nint(what[k + 1]), nint(what[k + 2]));
}

Range what_range_kept(const Array<double, 1, 6>& what, int k, int dflt) {
  int first = nint(what[k]);
  if (first < 1) first = dflt;
  int last = nint(what[k + 1]);
  if (last < 1) last = first;
  int step = nint(what[k + 2]);
  if (step < 1) step = 1;
  return counted(first, last, step);
}

void write_main_and_log(std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) unit_write(11, l);
  for (std::string_view l : lines) unit_write(15, l);
}

void refuse(std::string_view card, std::string_view why) {
  const std::string l1 = " *** " + std::string(card) + ": " + std::string(why) + " ***";
  write_main_and_log({"", l1, " *** Execution terminated ***"});
  zqstop_error();
}

std::string number_text(double x) {
  const double a = std::fabs(x);
  // From 9.99995e99 the four decimals round up to 1.0000E+100, so the wider exponent is needed
  // just below 1e100 already.
  const bool wide = a >= 9.99995e99 || (a > 0.0 && a < 1e-99);  // three exponent digits
  const std::vector<std::string> v = format_fmt(wide ? "(1P,E12.4E3)" : "(1P,E11.4)", {x});
  if (v.empty()) return std::string();
  const std::size_t b = v[0].find_first_not_of(' ');
  return b == std::string::npos ? std::string() : v[0].substr(b);
}

void check_what_range(std::string_view card, const Array<double, 1, 6>& what, int first, int last) {
  for (int i = first; i <= last; ++i) {
    // A NaN fails this comparison and is refused as well.
    if (std::fabs(what[i]) <= kMaxCardValue) continue;
    refuse(card, "WHAT(" + std::to_string(i) + ") = " + number_text(what[i]) + " is beyond 1.0E+30 in magnitude");
  }
}

void check_range(const Range& r, int cap, std::string_view card, std::string_view table) {
  check_range(r, 1, cap, card, table);
}

// An empty range passes, since it visits no index. Comparing lowest and highest also covers
// negative steps.
void check_range(const Range& r, int lo, int hi, std::string_view card, std::string_view table) {
  if (r.count <= 0) return;
  const long long a = r.lowest(), b = r.highest();
  if (a >= lo && b <= hi) return;
  // One index is reported, the low end first when both ends are outside.
  const long long bad = a < lo ? a : b;
  refuse(card, std::string(table) + " " + std::to_string(bad) + " outside the table of " + std::to_string(lo) +
                   " to " + std::to_string(hi));
}

namespace {

std::string bound_text(double x) {
  // Whole bounds as integers (codes, units, indices), others as reals.
  if (std::fabs(x) < 1e15 && x == std::floor(x)) return std::to_string(static_cast<long long>(x));
  // Whole values from 1e15 up also come here, which keeps the integer cast above in range.
  return number_text(x);
}

}  // namespace

void check_value_between(std::string_view card, std::string_view field, double x, double lo, double hi,
                         std::string_view meaning) {
  if (x >= lo && x <= hi) return;
  refuse(card, std::string(field) + " = " + number_text(x) + " is outside " + bound_text(lo) + " to " + bound_text(hi) +
                   " (" + std::string(meaning) + ")");
}

void check_value_size(std::string_view card, std::string_view field, double x, double lo, double hi,
                      std::string_view meaning) {
  const double a = std::fabs(x);
  if (a == 0.0 || (a >= lo && a <= hi)) return;
  refuse(card, std::string(field) + " = " + number_text(x) + " is neither 0 nor within " + bound_text(lo) + " to " +
                   bound_text(hi) + " in magnitude (" + std::string(meaning) + ")");
}

void check_what_between(std::string_view card, const Array<double, 1, 6>& what, int i, double lo, double hi,
                        std::string_view meaning) {
  check_value_between(card, "WHAT(" + std::to_string(i) + ")", what[i], lo, hi, meaning);
}

void check_what_size(std::string_view card, const Array<double, 1, 6>& what, int i, double lo, double hi,
                     std::string_view meaning) {
  check_value_size(card, "WHAT(" + std::to_string(i) + ")", what[i], lo, hi, meaning);
}

void check_what_unit(std::string_view card, const Array<double, 1, 6>& what, int i) {
  // The field is read as the nearest integer: 99.5 is unit 100.
  if (std::fabs(what[i]) < kMaxUnitNumber + 0.5) return;
  refuse(card, "WHAT(" + std::to_string(i) + ") = " + number_text(what[i]) +
                   " is outside -99 to 99 (the logical unit of the results)");
}

}  // namespace zqora::opt
