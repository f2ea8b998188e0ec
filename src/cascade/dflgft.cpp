// The digit fields of the packed option words of INCPOT.
#include <cstdlib>

#include "cascade/medium.h"
#include "records/incpot.h"

namespace zqora {

namespace {

// The field of unit u taken from r: the nearest integer to |r|/u with the
// sign of r.
int nearest_field(int r, int u) {
  const int m = (std::abs(r) + u / 2) / u;
  return r < 0 ? -m : m;
}

// Keep the last two digits of a word with its sign; the magnitude of the
// rest, divided by 100, is returned.
int split_high(int& w) {
  const int high = std::abs(w) / 100;
  if (high > 0) w += w > 0 ? -100 * high : 100 * high;
  return high;
}

}  // namespace

std::array<int, 5> dflgft_fields(int w) {
  std::array<int, 5> f{};
  int r = w;
  f[4] = std::abs(r) >= 40000000 ? nearest_field(r, 100000000) : 0;
  r -= 100000000 * f[4];
  f[3] = std::abs(r) >= 400000 ? nearest_field(r, 1000000) : 0;
  r -= 1000000 * f[3];
  f[2] = std::abs(r) >= 4000 ? nearest_field(r, 10000) : 0;
  r -= 10000 * f[2];
  // Two last digits of 70 or more count as the next hundred less their
  // complement.
  if (std::abs(r) >= 70) {
    const int m = std::abs(r) / 100 + (std::abs(r) % 100 >= 70 ? 1 : 0);
    f[1] = r < 0 ? -m : m;
  }
  r -= 100 * f[1];
  f[0] = r;
  return f;
}

void dflgft() {
  Incpot& p = INCPOT;
  const int words[2] = {p.iflgft, p.nflgft};
  for (int j = 1; j <= 2; ++j) {
    const std::array<int, 5> f = dflgft_fields(words[j - 1]);
    for (int i = 1; i <= 5; ++i) p.jflgft(i, j) = f[i - 1];
  }
  p.jflgnc = split_high(p.iflgnc);
  p.kflgnc = split_high(p.nflgnc);
}

}  // namespace zqora
