/*
 * Scans card fields character by character without converting them, and rounds WHAT values to
 * integers. Positions count from 1, so for a blank field the first position is greater than the
 * last, which lnumch uses to recognise it. lnumst and lunust share one scan and differ only in how
 * they take an all-blank field.
 */
#include "input/cardtext.h"

#include <cmath>

#include "records/global.h"

namespace zqora::cardtext {

int lfnbln(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] != ' ') return static_cast<int>(i) + 1;
  return static_cast<int>(s.size()) + 1;
}

int lnnbln(std::string_view s) {
  for (std::size_t i = s.size(); i > 0; --i)
    if (s[i - 1] != ' ') return static_cast<int>(i);
  return 0;
}

namespace {
// One scan shared by both number tests: counts every kind of character the
// grammar allows; the field is a number when every character was counted.
struct NumberScan {
  bool number = false;
  bool all_blank = false;
};

NumberScan scan_number(std::string_view s, int n) {
  if (n < 0) n = 0;
  if (n > static_cast<int>(s.size())) n = static_cast<int>(s.size());
  int dots = 0, exps = 0, signs = 0, digits = 0, blanks = 0;
  int f = 0, p = 0;
  for (int i = 1; i <= n; ++i) {
    char c = s[i - 1];
    if (f == 0 && c != ' ') f = i;
    if (c == '.') {
      ++dots;
    } else if (c == '+' || c == '-') {
      // A sign counts only as the first non-blank character or right after the first exponent
      // letter; elsewhere it stays uncounted and the total below fails.
      if (i == f || (p > 0 && i == p + 1)) ++signs;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'G' || c == 'g') {
      if (i != f && digits > 0) {
        ++exps;
        if (p == 0) p = i;
      }
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == ' ') {
      ++blanks;
    }
  }
  NumberScan r;
  // For -1.5E+3 with n = 7, 7 - 2 signs - 1 exponent - 1 dot leaves 3, the digit count, so it is a
  // number.
  r.number = dots <= 1 && exps <= 1 && signs <= 2 && digits >= 1 && n - signs - exps - dots - blanks == digits;
  r.all_blank = blanks == n;
  return r;
}
}  // namespace

bool lnumst(std::string_view s, int n) {
  NumberScan r = scan_number(s, n);
  return r.number || (r.all_blank && !GLOBAL.lfrfmt);
}

bool lunust(std::string_view s, int n) { return scan_number(s, n).number; }

bool lnumch(std::string_view s) {
  int f = lfnbln(s), l = lnnbln(s);
  if (l < f) return true;
  for (int i = f; i <= l; ++i) {
    char c = s[i - 1];
    bool digit = c >= '0' && c <= '9';
    bool sign = c == '+' || c == '-';
    if (digit) continue;
    // A lone sign is refused, since f equals l there.
    if (sign && i == f && f < l) continue;
    return false;
  }
  return true;
}

long nint_what(double x) {
  constexpr double kMax = 2147483647.0;
  // NaN fails both range comparisons below and would reach lround, so it becomes 0 here.
  if (!(x == x)) return 0;
  if (x >= kMax) return 2147483647L;
  if (x <= -kMax) return -2147483647L;
  return std::lround(x);
}

}  // namespace zqora::cardtext
