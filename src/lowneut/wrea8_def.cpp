// wrea8: single-precision values of data files as doubles with six
// significant decimal digits.
//
// The decimal scale of a value depends on its magnitude alone and changes
// at most once within a binary octave of normal floats (an octave spans
// less than a decade), so it is kept per octave once found: the data
// readers convert hundreds of thousands of values at start-up, and the
// logarithm that finds the scale costs more than the rest of the rounding.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lowneut/lowneut.h"

namespace zqora {

namespace {

// 10^n by repeated squaring of 10 (of 0.1 for negative n), in double precision.
double power_of_ten(int n) {
  double base = n < 0 ? 0.1 : 10.0, r = 1.0;
  for (unsigned k = static_cast<unsigned>(std::abs(n)); k > 0; k >>= 1) {
    if (k & 1u) r *= base;
    base *= base;
  }
  return r;
}

// The exponent of ten that scales |x| to six significant digits: from the
// single-precision decimal logarithm truncated toward zero.
int scale_exponent(double ax) {
  const float l = static_cast<float>(std::log10(ax));
  const int ib = static_cast<int>(l);  // toward zero
  return ax < 1.0 ? 6 - ib : 5 - ib;
}

int scale_exponent_of_bits(std::uint32_t u) { return scale_exponent(std::bit_cast<float>(u)); }

// The scales of one octave of positive normal floats: scale_low below the
// magnitude bits split, scale_high from there on.
struct Octave {
  bool ready = false;
  std::uint32_t split = 0;
  double scale_low = 0.0, scale_high = 0.0;
};
Octave g_octaves[256];

// Found once per octave; kept out of line so that the conversion itself
// stays a short leaf.
[[gnu::cold, gnu::noinline]] void find_octave(Octave& o, std::uint32_t exponent_bits) {
  const std::uint32_t first = exponent_bits << 23, last = first | 0x7fffffu;
  const int low = scale_exponent_of_bits(first), high = scale_exponent_of_bits(last);
  // The first magnitude of the octave with the upper scale (the exponent
  // falls monotonically with the magnitude).
  std::uint32_t lo = first, hi = last;
  if (low == high) {
    hi = last + 1;
  } else {
    while (hi - lo > 1) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (scale_exponent_of_bits(mid) == low) lo = mid;
      else hi = mid;
    }
  }
  o.split = hi;
  o.scale_low = power_of_ten(low);
  o.scale_high = power_of_ten(high);
  o.ready = true;
}

const Octave& octave(std::uint32_t exponent_bits) {
  Octave& o = g_octaves[exponent_bits];
  if (!o.ready) find_octave(o, exponent_bits);
  return o;
}

// Rounding to the nearest integer, halves away from zero (std::round),
// without the library call: below 2^52 the truncation and the remainder
// are exact, from there on every double is an integer already.
double round_half_away(double y) {
  if (!(std::fabs(y) < 4503599627370496.0)) return y;
  const double t = static_cast<double>(static_cast<std::int64_t>(y));
  const double d = y - t;
  const double r = d >= 0.5 ? t + 1.0 : d <= -0.5 ? t - 1.0 : t;
  return std::copysign(r, y);  // -0.4 rounds to -0
}

}  // namespace

double wrea8(float rea4) {
  if (rea4 == 0.0f) return 0.0;
  const double x = rea4;
  const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(rea4) & 0x7fffffffu;
  const std::uint32_t e = magnitude >> 23;
  double scale;
  // Infinite or not a number: nothing to round (its logarithm has no
  // integer part).
  if (e == 255) return x;
  if (e == 0) {
    // Subnormal: the direct way.
    scale = power_of_ten(scale_exponent(std::fabs(x)));
  } else {
    const Octave& o = octave(e);
    scale = magnitude < o.split ? o.scale_low : o.scale_high;
  }
  return round_half_away(x * scale) / scale;
}

}  // namespace zqora
