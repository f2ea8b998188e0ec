// The real cube root of a double, inline, for the integrands that take one
// at every point of a quadrature (the Fermi momentum of a local density).
// The result lies within about half a unit in the last place of the exact
// root (the tests bound it); it is not always the double std::cbrt gives.
//
// How it is formed:
//  - |x| = m 2^(3q + r) with m in [1, 2) and r in {0, 1, 2}, read from the
//    bits of x (a subnormal x is first made normal by the exact factor
//    2^54, whose root 2^18 is taken back out of q). The root of
//    a = m 2^r lies in [1, 2);
//  - a first root y0 is a quadratic in m times 2^(r/3): the quadratic
//    through t^(1/3) at the Chebyshev nodes 3/2 + cos((2k + 1) pi/6)/2,
//    k = 0, 1, 2, of [1, 2] (solved to 40 digits and rounded); its largest
//    relative error on [1, 2] is 8.9e-4;
//  - y0 is cut to 17 significant bits, so that its cube c = y0^3 (51 bits)
//    and a - c are exact, and d = a/c - 1 carries one rounding only;
//  - the root is y0 (1 + d)^(1/3) with the binomial series
//    1 + d/3 - d^2/9 + 5 d^3/81 - 10 d^4/243 + 22 d^5/729: with |d| below
//    3 (8.9e-4 + 2^-16) = 2.7e-3 the first term left out, 154 d^6/6561,
//    is below 1e-17, a twentieth of the last place of a root in [1, 2).
//    The correction y0 (d/3 - ...) is small against y0, so that only the
//    final sum rounds to the last place;
//  - the sign of x and the factor 2^q go back into the bits exactly.
// Zeros, infinities and NaN come back as they are; a negative x gives the
// negative root.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace zqora {

namespace cube_root_detail {

// The quadratic start of the root of a = m 2^r as a polynomial in a for
// each r: 2^(r/3) (c0 + c1 a 2^-r + c2 a^2 4^-r).
struct Start {
  double c0, c1, c2;
};
inline constexpr double kC0 = 0.62568722656414701, kC1 = 0.43356059182365823, kC2 = -0.058361720776134435;
inline constexpr Start kStart[3] = {
    {kC0, kC1, kC2},
    {1.2599210498948732 * kC0, 1.2599210498948732 * kC1 / 2.0, 1.2599210498948732 * kC2 / 4.0},
    {1.5874010519681994 * kC0, 1.5874010519681994 * kC1 / 4.0, 1.5874010519681994 * kC2 / 16.0},
};

}  // namespace cube_root_detail

inline double cube_root(double x) {
  constexpr std::uint64_t kCut = ~((std::uint64_t{1} << 36) - 1);  // keeps 17 significant bits
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  // The sign and exponent fields: 1 to 2046 for a positive normal x.
  const unsigned top = static_cast<unsigned>(bits >> 52);
  if (top - 1u >= 0x7feu) [[unlikely]] {
    // NaN, zero, infinity; tested without arithmetic, which would raise
    // the invalid-operation trap for an infinity.
    if (x != x || x == 0.0 || std::isinf(x)) return x;
    if (x < 0.0) return -cube_root(-x);
    return cube_root(x * 0x1p54) * 0x1p-18;  // subnormal
  }
  // The exponent plus 1200 (a multiple of 3) is positive, so that the
  // quotient and remainder by 3 are those of the floor division:
  // exponent = 3q + r with q = third - 400.
  const unsigned shifted = top - 1023u + 1200u;
  const unsigned third = shifted / 3u;
  const unsigned r = shifted - 3u * third;
  // a = x 2^-3q, by its exponent field.
  const std::int64_t q = static_cast<std::int64_t>(third) - 400;
  const double a = std::bit_cast<double>(bits - (static_cast<std::uint64_t>(3 * q) << 52));
  const cube_root_detail::Start& s = cube_root_detail::kStart[r];
  const double start = s.c0 + a * (s.c1 + a * s.c2);
  const double y0 = std::bit_cast<double>(std::bit_cast<std::uint64_t>(start) & kCut);
  const double c = y0 * y0 * y0;
  const double d = (a - c) / c;
  const double series =
      d * (1.0 / 3.0 + d * (-1.0 / 9.0 + d * (5.0 / 81.0 + d * (-10.0 / 243.0 + d * (22.0 / 729.0)))));
  const double y = y0 + y0 * series;
  // y lies in [1, 2] (or just below 1): adding q to its exponent field
  // scales it by 2^q exactly.
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(y) + (static_cast<std::uint64_t>(q) << 52));
}

}  // namespace zqora
