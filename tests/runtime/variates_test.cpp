// Random variates, directions, positions and Legendre sampling: the numbers
// each routine draws (counted, and fed with chosen uniforms through a seed
// file), the guards against uniforms of exactly 0, the aborts, and the
// distributions' moments for fixed seeds.
#include "runtime/variates.h"

#include <gtest/gtest.h>

#include <cfenv>

#include <cmath>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/abort.h"
#include "runtime/system.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

constexpr double kPi = 3.14159265358979323846;
// This is 2^53. Dividing an integer below it by it is exact in a double, so kCd and kCm are exact
// multiples of 2^-53 and the arithmetic in force_next loses no bits.
constexpr double kTwo53 = 9007199254740992.0;
// The step and wrap-around of the arithmetic sequence that the generator takes off its lagged
// difference. force_next has to follow the same sequence, or the numbers that come out are not the
// ones asked for.
constexpr double kCd = 362436069876.0 / kTwo53;
constexpr double kCm = (kTwo53 - 111.0) / kTwo53;

// The count comes back in two ints, with n2 counting billions. The LL constant makes the sum 64
// bits wide, where an int product would overflow from n2 = 3 on.
long long drawn() {
  int s1, s2, n1, n2;
  zqrnoc(s1, s2, n1, n2);
  return n1 + 1000000000LL * n2;
}

// The generator, the units and the volume samplers keep state between calls, so each test starts
// and ends by resetting them. Tests run inside a temporary directory, which is why the relative
// names "main.out" and "forced.txt" are enough.
class Variates : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // The traps of the real program: no path may divide by zero, take the
    // logarithm of 0 or overflow.
    trapfpe();
    reset_units();
    reset_random_generator();
    reset_volume_samplers();
    OpenSpec opts;
    opts.status = FileStatus::Replace;
    ASSERT_TRUE(unit_open(11, "main.out", opts));
  }
  // Floating-point traps and the current directory belong to the process, not to the fixture, and
  // would carry over into later tests. Units are reset and the old directory restored here because
  // dir_ is destroyed only after TearDown returns.
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    reset_units();
    reset_random_generator();
    reset_volume_samplers();
    std::filesystem::current_path(old_);
  }

  // Load a generator state whose next numbers are exactly `w` (multiples of
  // 2^-53, at most 30 of them), through a hand-made seed file: with the
  // entries at the subtracted lag positions 0, entry 97 - m is the value
  // that number m needs before the arithmetic sequence is taken off.
  void force_next(std::initializer_list<double> w) {
    // Number m uses entry 97 - m, so 30 numbers reach down to entry 68. The limit keeps the
    // entries that are set apart from the ones that must stay 0 to be subtracted.
    ASSERT_LE(w.size(), 30u);
    double u[98] = {};
    double c = 0.5;
    const double c0 = c;
    int m = 0;
    for (double x : w) {
      // Multiplying by 2^53 only changes the exponent, so the floor comparison is an exact test
      // that x is a multiple of 2^-53. Any other value could not come out of the generator
      // unchanged.
      ASSERT_TRUE(x >= 0.0 && x < 1.0 && std::floor(x * kTwo53) == x * kTwo53) << x;
      // The generator steps its sequence before using it, so c moves first here too. The wrap by
      // kCm keeps c from going negative.
      c -= kCd;
      if (c < 0.0) c += kCm;
      // Inverts the generator's last step, x = u - c with 1 added if negative. With c = 0.49996, x
      // = 0.75 gives u = 0.24996; the generator then forms -0.25 and returns 0.75. Taking 1 off x
      // before adding c keeps the sum below 1, where multiples of 2^-53 are still exact.
      u[97 - m] = x < 1.0 - c ? x + c : (x - 1.0) + c;
      ++m;
    }
    // Writes a double as two 8-character hexadecimal fields, low 32 bits first and padded with
    // blanks. That is 16 characters, and s has one more for the terminating null.
    auto words = [](double d) {
      const auto b = std::bit_cast<std::uint64_t>(d);
      char s[17];
      std::snprintf(s, sizeof s, "%8X%8X", static_cast<unsigned>(b & 0xFFFFFFFFu), static_cast<unsigned>(b >> 32));
      return std::string(s);
    };
    // The header takes c0, the value before any step, because the loop above has already moved c
    // on by one step per number.
    std::string file = "       0       0       1       0FFFFFFFF\n      61      21" + words(c0) + "\n";
    // Entries go four to a line. As 97 = 4 * 24 + 1, the last line holds a single entry and needs
    // its own line end.
    for (int i = 1; i <= 97; ++i) file += words(u[i]) + (i % 4 == 0 || i == 97 ? "\n" : "");
    zqtest::spit("forced.txt", file);
    OpenSpec opts;
    opts.status = FileStatus::Old;
    // Unit 30 is left connected, and the next call opens the same unit again on the rewritten
    // file.
    ASSERT_TRUE(unit_open(30, "forced.txt", opts));
    bool lseedi = false;
    zq64rd(30, -1, lseedi);
    ASSERT_TRUE(lseedi);
    // The file carries zero counts, so a load also restarts the count. Callers must take their
    // starting value of drawn() after force_next.
    ASSERT_EQ(drawn(), 0);
  }

  zqtest::TempDir dir_;
  std::filesystem::path old_;
};

// Checks the helper that the next test relies on, including both ends of the range: 0 and the
// largest value below 1, 1 - 2^-53. The comparisons are exact because a single wrong bit would
// mean the state was built wrongly.
TEST_F(Variates, ForcedUniformsComeOutInOrder) {
  force_next({0.0, 0.5, 0.25, 1.0 - 1.0 / kTwo53});
  EXPECT_EQ(zqrndm(), 0.0);
  EXPECT_EQ(zqrndm(), 0.5);
  EXPECT_EQ(zqrndm(), 0.25);
  EXPECT_EQ(zqrndm(), 1.0 - 1.0 / kTwo53);
}

// Each routine fed with chosen uniforms: how many it draws, and what it
// makes of them (which also shows the order in which it uses them).
TEST_F(Variates, DrawsExactlyTheNumbersOfItsMethod) {
  const double ln2 = std::log(2.0);
  // As the first uniform of a pair this makes a deviate far outside the usual range, which forces
  // a rejection in ipoids and norred.
  const double tiny = std::ldexp(1.0, -40);  // gives a normal deviate of about 7.45
  struct Case {
    const char* what;
    std::vector<double> uniforms;
    long long draws;
    std::function<void()> check;
  };
  // The uniforms are mostly binary fractions whose logarithm, sine or root is known in closed
  // form. For example, 0.5 and 0.25 give sqrt(-2 ln 0.5) * sin(pi/2) = sqrt(2 ln 2) = 1.177.
  // Different values in different positions make a swapped order of use show up in the result.
  const std::vector<Case> cases = {
      {"zqnrrn", {0.5, 0.25}, 2, [&] {
         double z;
         zqnrrn(z);
         EXPECT_DOUBLE_EQ(z, std::sqrt(2 * ln2));
       }},
      {"zqnrrn redraws the pair when its first uniform is 0", {0.0, 0.75, 0.5, 0.25}, 4, [&] {
         double z;
         zqnrrn(z);
         // The discarded 0.75 would have given a sine of -1. The positive result shows that both
         // numbers of the pair were replaced, not just the 0.
         EXPECT_DOUBLE_EQ(z, std::sqrt(2 * ln2));
       }},
      {"zqnrr2", {0.5, 0.125}, 2, [&] {
         double a, b;
         zqnrr2(a, b);
         EXPECT_DOUBLE_EQ(a, std::sqrt(ln2));
         // 0.125 is an eighth of a turn, where sine and cosine are both sqrt(1/2), so each deviate
         // is sqrt(2 ln 2) * sqrt(1/2) = sqrt(ln 2).
         EXPECT_DOUBLE_EQ(b, std::sqrt(ln2));
       }},
      {"zqnrr2 redraws the pair when its first uniform is 0", {0.0, 0.125, 0.5, 0.25}, 4, [&] {
         double a, b;
         zqnrr2(a, b);
         EXPECT_DOUBLE_EQ(a, std::sqrt(2 * ln2));
         // The cosine of a quarter turn is not exactly 0 in floating point, so this one needs a
         // tolerance.
         EXPECT_NEAR(b, 0.0, 1e-15);
       }},
      {"zqrngd(3)", {0.5, 0.5, 0.5}, 3, [&] { EXPECT_DOUBLE_EQ(zqrngd(3), std::sqrt(3 * ln2)); }},
      {"zqrngd(1) of a 0 is 0", {0.0}, 1, [&] { EXPECT_EQ(zqrngd(1), 0.0); }},
      {"zqrnxn(2)", {0.5, 0.5, 0.75}, 3, [&] { EXPECT_DOUBLE_EQ(zqrnxn(2), 4 * ln2); }},
      {"zqrnxn(0) is an exponential", {0.75}, 1, [&] { EXPECT_DOUBLE_EQ(zqrnxn(0), 2 * ln2); }},
      {"zqrnxe(2): a rejected pair, an accepted pair, two more", {0.75, 0.75, 0.5, 0.5, 0.5, 0.5}, 6, [&] {
         // 0.75^2 + 0.75^2 = 1.125 lies outside the unit circle and is rejected. The pair 0.5, 0.5
         // has s = 0.5 and gives -ln(s) * 0.25 / s = 0.5 ln 2; each of the two further uniforms
         // adds ln 2.
         EXPECT_DOUBLE_EQ(zqrnxe(2), 0.5 * ln2 + 2 * ln2);
       }},
      {"zqrnxe(-3) acts as order 1/2; a pair of zeros is drawn again", {0.0, 0.0, 0.5, 0.5}, 4, [&] {
         EXPECT_DOUBLE_EQ(zqrnxe(-3), 0.5 * ln2);
       }},
      {"zqrnge(0)", {0.5, 0.5}, 2, [&] { EXPECT_DOUBLE_EQ(zqrnge(0), std::sqrt(0.5 * ln2)); }},
      {"smstud(2): gamma, then the normal", {0.5, 0.5, 0.25}, 3, [&] { EXPECT_DOUBLE_EQ(smstud(2), std::sqrt(2.0)); }},
      {"smstud(1): polar pair, then the normal", {0.5, 0.5, 0.5, 0.25}, 4, [&] {
         // The polar pair gives a gamma value g = 0.5 ln 2 and the normal is z = sqrt(2 ln 2), so
         // z * sqrt(n / (2g)) with n = 1 is sqrt(2).
         EXPECT_DOUBLE_EQ(smstud(1), std::sqrt(2.0));
       }},
      {"smstud(2) draws its gamma again when it is 0", {0.0, 0.5, 0.5, 0.25}, 4, [&] {
         // The gamma value ends up as a divisor, so a 0 has to be drawn again or the division
         // would trap.
         EXPECT_DOUBLE_EQ(smstud(2), std::sqrt(2.0));
       }},
      {"ipoids(3): one uniform", {0.5}, 1, [&] { EXPECT_EQ(ipoids(3.0), 3); }},
      {"ipoids(8): still the inversion", {0.5}, 1, [&] { EXPECT_EQ(ipoids(8.0), 8); }},
      {"ipoids(0) and ipoids(1e-31) draw nothing", {}, 0, [&] {
         EXPECT_EQ(ipoids(0.0), 0);
         EXPECT_EQ(ipoids(1e-31), 0);
       }},
      {"ipoids(8.5): one normal deviate", {0.5, 0.25}, 2, [&] {
         const double z = std::sqrt(2 * ln2), s = std::sqrt(8.5);
         // A normal approximation with correction terms, rounded to the nearest integer. With z =
         // 1.177 and s = 2.915 it is 8.5 + 3.433 + 0.064 - 0.034 = 11.96, hence 12.
         EXPECT_EQ(ipoids(8.5), static_cast<int>(std::round(8.5 + s * z + (z * z - 1) / 6 - z / (12 * s))));
       }},
      {"ipoids(8.5) rejects a deviate below -2.1 sigma", {tiny, 0.75, 0.5, 0.25}, 4, [&] {
         // The first pair gives z = -7.45 and is thrown away; the second is the pair of the case
         // above and gives the same 12.
         EXPECT_EQ(ipoids(8.5), 12);
       }},
      {"kpoids(0): one uniform, 0", {0.5}, 1, [&] { EXPECT_EQ(kpoids(0.0), 0); }},
      {"kpoids(1000): e^-1000 underflows", {0.5}, 1, [&] { EXPECT_EQ(kpoids(1000.0), 20001); }},
      {"kpoids of a negative mean is 0", {0.5}, 1, [&] { EXPECT_EQ(kpoids(-1000.0), 0); }},
      {"norred(-2): normal rejection", {tiny, 0.25, 0.5, 0.25}, 4, [&] {
         double z, sig = -2.0;
         norred(z, sig);
         // norred takes the limit by reference and hands back its absolute value. The first
         // deviate, 7.45, exceeds 2 and is rejected; the second, 1.177, is kept.
         EXPECT_EQ(sig, 2.0);
         EXPECT_DOUBLE_EQ(z, std::sqrt(2 * ln2));
       }},
      {"norred(1): uniform rejection", {0.75, 0.96875, 0.75, 0.5}, 4, [&] {
         double z, sig = 1.0;
         norred(z, sig);
         // Both pairs propose z = 2 * 0.75 - 1 = 0.5, whose acceptance limit is exp(-0.125) =
         // 0.8825. The test value 0.96875 fails it and 0.5 passes.
         EXPECT_EQ(z, 0.5);
       }},
      {"s2scrh", {0.5}, 1, [&] { EXPECT_DOUBLE_EQ(s2scrh(1.0), 1.0 / 6.0); }},
      {"s2scrh of a 0 uniform", {0.0}, 1, [&] { EXPECT_EQ(s2scrh(3.0), 0.0); }},
      {"sfecfe: outside the disc, at its centre, then inside", {0.9375, 0.9375, 0.5, 0.5, 0.75, 0.5}, 6, [&] {
         double s, c;
         sfecfe(s, c);
         // Each uniform maps to 2u - 1. The first pair falls at (0.875, 0.875), outside the disc;
         // the second at the centre, which has no direction; the third at (0.5, 0), which gives
         // the angle 0 exactly.
         EXPECT_EQ(s, 0.0);
         EXPECT_EQ(c, 1.0);
       }},
      {"cosi", {0.5, 0.75}, 2, [&] {
         double s, c;
         cosi(s, c);
         EXPECT_EQ(s, 0.0);
         EXPECT_EQ(c, -1.0);
       }},
      {"raco: azimuth, then the cosine; a 0 gives -1", {0.75, 0.5, 0.0}, 3, [&] {
         double x, y, z;
         raco(x, y, z);
         EXPECT_EQ(z, -1.0);
         EXPECT_EQ(x, 0.0);
         EXPECT_EQ(y, 0.0);
       }},
      {"udplth of a 0 is -1", {0.0}, 1, [&] {
         double c, s;
         udplth(c, s);
         EXPECT_EQ(c, -1.0);
         EXPECT_EQ(s, 0.0);
       }},
      {"sflood: point, azimuth, cosine, azimuth", {0.5, 0.75, 0.5, 0.25, 0.75, 0.5}, 6, [&] {
         double x, y, z, u, v, w;
         sflood(x, y, z, u, v, w);
         EXPECT_DOUBLE_EQ(x, 1.0);
         EXPECT_EQ(y, 0.0);
         EXPECT_EQ(z, 0.0);
         // The uniform 0.25 is the squared sine of the angle to the inward normal, so the cosine
         // is sqrt(0.75). The point is (1, 0, 0), which makes the inward normal -x.
         EXPECT_DOUBLE_EQ(u, -std::sqrt(0.75));
         EXPECT_NEAR(v, 0.0, 1e-16);
         EXPECT_DOUBLE_EQ(w, 0.5);
       }},
      {"rncrvl: part, then two coordinates", {0.25, 0.5, 0.75}, 3, [&] {
         double x, y, z;
         rncrvl(x, y, z, 0, 2, 0, 4, 0, 6, true);  // whole box: only the x walls have volume
         // One uniform both picks the wall and sets the depth in it: 0.25 of the way through the
         // total width 2 is -1 + 0.5 = -0.5.
         EXPECT_DOUBLE_EQ(x, -0.5);
         EXPECT_DOUBLE_EQ(y, 0.0);
         EXPECT_DOUBLE_EQ(z, 1.5);
       }},
      {"rncyvl: part, azimuth, height", {0.25, 0.75, 0.5, 0.75}, 4, [&] {
         double x, y, z;
         rncyvl(x, y, z, 0, 2, 0, 4, true);  // whole cylinder: the two ends are its halves
         // 0.25 falls in the first end, which holds half the volume, and is half way through it.
         // That remainder is used again for the radius: r^2 = 0.5 * 4 = 2. The last uniform sets
         // the height in the lower half, -2 + 0.75 * 2 = -0.5.
         EXPECT_DOUBLE_EQ(x, std::sqrt(2.0));
         EXPECT_EQ(y, 0.0);
         EXPECT_DOUBLE_EQ(z, -0.5);
       }},
      {"rnspvl: direction, then radius", {0.75, 0.5, 0.5, 0.5}, 4, [&] {
         double x, y, z;
         rnspvl(x, y, z, 1.0, 3.0);
         // The cube of the radius is uniform between 1 and 27, so 0.5 gives 1 + 0.5 * 26 = 14.
         EXPECT_DOUBLE_EQ(x, std::cbrt(14.0));
         EXPECT_EQ(y, 0.0);
         EXPECT_EQ(z, 0.0);
       }},
      {"cosleg with a(1) = a(2) = 0", {0.75}, 1, [&] {
         double a[3] = {1.0, 0.0, 0.0};
         EXPECT_EQ(cosleg(a), 0.5);
       }},
      {"cosleg with f proportional to 1 + mu", {0.25}, 1, [&] {
         double a[3] = {0.7, 0.7, 0.0};
         EXPECT_NEAR(cosleg(a), 0.0, 1e-15);
       }},
      {"cslgnd(0)", {0.25}, 1, [&] {
         double a[1] = {3.0};
         EXPECT_EQ(cslgnd(0, a), -0.5);
       }},
      {"xsitox draws nothing", {}, 0, [&] {
         Array<double, 1, 6> g{};
         g[3] = 0.6;
         // The first bracket is g[3] * (xi^2 - 1) / 6, which at xi = 0 is -0.6 / 6 = -0.1.
         EXPECT_DOUBLE_EQ(xsitox(0.0, g, 1), -0.1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left in the generator, so the cases do not depend on their
    // order.
    reset_random_generator();
    if (!c.uniforms.empty()) {
      // initializer_list cannot be built at run time: feed through a copy.
      switch (c.uniforms.size()) {
        case 1: force_next({c.uniforms[0]}); break;
        case 2: force_next({c.uniforms[0], c.uniforms[1]}); break;
        case 3: force_next({c.uniforms[0], c.uniforms[1], c.uniforms[2]}); break;
        case 4: force_next({c.uniforms[0], c.uniforms[1], c.uniforms[2], c.uniforms[3]}); break;
        case 6:
          force_next({c.uniforms[0], c.uniforms[1], c.uniforms[2], c.uniforms[3], c.uniforms[4], c.uniforms[5]});
          break;
        // A case with a number of uniforms not listed above, such as 5, ends the test here, so a
        // new length needs its own branch.
        default: FAIL() << "unexpected count";
      }
    } else {
      // Nothing is forced for these cases, but the generator still gets a defined state, so that
      // the count before and after can be compared.
      zq64in(1, 0, 0, 0);
    }
    const long long before = drawn();
    c.check();
    EXPECT_EQ(drawn() - before, c.draws);
  }
}

TEST_F(Variates, OrdersOutsideTheirRangeAbort) {
  struct Case {
    std::function<void()> call;
    const char* routine;
  };
  // The expected name is that of the routine that refuses the order. smstud passes its degrees of
  // freedom on as a gamma order: 22 becomes zqrnxn(10) and 23 becomes zqrnxe(11), each one past
  // its limit, so the abort carries the inner name. Only 0 is refused by smstud itself.
  const Case cases[] = {
      {[] { zqrngd(0); }, "ZQRNGN"}, {[] { zqrngd(11); }, "ZQRNGN"}, {[] { zqrnxn(-1); }, "ZQRNXN"},
      {[] { zqrnxn(10); }, "ZQRNXN"}, {[] { zqrnge(11); }, "ZQRNGE"}, {[] { zqrnxe(11); }, "ZQRNXE"},
      {[] { smstud(0); }, "SMSTUD"},  {[] { smstud(22); }, "ZQRNXN"}, {[] { smstud(23); }, "ZQRNXE"},
  };
  zq64in(1, 0, 0, 0);
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.routine << " did not abort";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), c.routine);
      EXPECT_EQ(e.reason(), "INVALID N");
    }
  }
  EXPECT_EQ(drawn(), 0) << "a refused order draws nothing";
}

// Sample moments against the distribution's, within 5 standard errors.
struct Moments {
  double n = 0, s1 = 0, s2 = 0;
  void add(double x) {
    n += 1;
    s1 += x;
    s2 += x * x;
  }
  double mean() const { return s1 / n; }
  double var() const { return s2 / n - mean() * mean(); }
};
// sigma2 is the theoretical variance of one sample, not the one measured. With 100000 samples of
// variance 1 the tolerance is 5 * sqrt(1/100000) = 0.016. Being a plain EXPECT_NEAR, it accepts a
// streamed message.
#define EXPECT_MEAN(m, mu, sigma2) EXPECT_NEAR((m).mean(), (mu), 5.0 * std::sqrt((sigma2) / (m).n))

TEST_F(Variates, NormalGammaStudentAndTruncatedMoments) {
  zq64in(2024, 0, 0, 0);
  const int n = 100000;
  Moments g1, g2, prod;
  for (int k = 0; k < n; ++k) {
    double a, b;
    zqnrrn(a);
    g1.add(a);
    zqnrr2(a, b);
    g2.add(a);
    g2.add(b);
    prod.add(a * b);
  }
  EXPECT_MEAN(g1, 0.0, 1.0);
  // The variance of n normal values itself has a standard error of sqrt(2/n). g2 holds two values
  // per turn, hence 2 * n below.
  EXPECT_NEAR(g1.var(), 1.0, 5.0 * std::sqrt(2.0 / n));
  EXPECT_MEAN(g2, 0.0, 1.0);
  EXPECT_NEAR(g2.var(), 1.0, 5.0 * std::sqrt(2.0 / (2 * n)));
  EXPECT_MEAN(prod, 0.0, 1.0);  // the pair is uncorrelated

  // Gamma variates of order k have mean and variance k.
  for (int order : {1, 4, 10}) {
    Moments x, y;
    for (int k = 0; k < 40000; ++k) {
      // zqrngd returns the square root of a gamma variate, so it is squared here. zqrnxn returns
      // the variate itself and counts its order from 0, so order - 1 asks for the same
      // distribution.
      const double r = zqrngd(order);
      x.add(r * r);
      y.add(zqrnxn(order - 1));
    }
    EXPECT_MEAN(x, order, order) << "zqrngd " << order;
    EXPECT_NEAR(x.var(), order, 0.05 * order) << "zqrngd " << order;
    EXPECT_MEAN(y, order, order) << "zqrnxn " << order - 1;
  }
  for (int m : {0, 3, 10}) {
    const double order = m + 0.5;
    Moments x, y;
    for (int k = 0; k < 40000; ++k) {
      const double r = zqrnge(m);
      x.add(r * r);
      y.add(zqrnxe(m));
    }
    EXPECT_MEAN(x, order, order) << "zqrnge " << m;
    EXPECT_MEAN(y, order, order) << "zqrnxe " << m;
    EXPECT_NEAR(y.var(), order, 0.05 * order) << "zqrnxe " << m;
  }

  // Student t: variance n/(n-2); with one degree of freedom (Cauchy) half
  // of the values lie within +-1.
  for (int dof : {10, 15, 21}) {
    Moments t;
    for (int k = 0; k < 40000; ++k) t.add(smstud(dof));
    const double v = dof / (dof - 2.0);
    EXPECT_MEAN(t, 0.0, v) << dof;
    EXPECT_NEAR(t.var(), v, 0.1 * v) << dof;
  }
  // The Cauchy distribution has no finite mean or variance, so the moments above cannot be used
  // for it and a probability is checked instead.
  int inside = 0;
  for (int k = 0; k < 40000; ++k) inside += std::fabs(smstud(1)) < 1.0;
  EXPECT_NEAR(inside / 40000.0, 0.5, 5.0 * 0.5 / std::sqrt(40000.0));

  // Truncated normal: variance 1 - 2 s phi(s) / (2 Phi(s) - 1).
  for (double s : {0.5, 1.0, 2.0, 3.5}) {
    const double phi = std::exp(-0.5 * s * s) / std::sqrt(2 * kPi);
    const double v = 1.0 - 2 * s * phi / std::erf(s / std::sqrt(2.0));
    Moments t;
    for (int k = 0; k < 40000; ++k) {
      // norred may change its limit argument, so each draw gets a fresh copy of s. The widths
      // cover both of its methods: uniform proposals at 1 and normal ones at 2.
      double z, sig = s;
      norred(z, sig);
      ASSERT_LE(std::fabs(z), s);
      t.add(z);
    }
    EXPECT_MEAN(t, 0.0, v) << s;
    EXPECT_NEAR(t.var(), v, 0.05 * v) << s;
  }
}

TEST_F(Variates, PoissonScreenedRutherfordAndCornishFisher) {
  zq64in(77, 0, 0, 0);
  // 8 and 8.5 lie on either side of the change in ipoids from inversion to the normal
  // approximation.
  for (double a : {0.3, 3.0, 8.0, 8.5, 30.0, 400.0}) {
    Moments p, q;
    for (int k = 0; k < 40000; ++k) {
      p.add(ipoids(a));
      q.add(kpoids(a));
    }
    EXPECT_MEAN(p, a, a) << "ipoids " << a;
    EXPECT_NEAR(p.var(), a, 0.05 * a) << "ipoids " << a;
    EXPECT_MEAN(q, a, a) << "kpoids " << a;
    EXPECT_NEAR(q.var(), a, 0.05 * a) << "kpoids " << a;
  }
  // x with density proportional to 1/(x + b)^2 on [0, 1], b = a/4.
  for (double a : {0.01, 1.0, 20.0}) {
    const double b = a / 4;
    const double mean = b * (1 + b) * (std::log((1 + b) / b) - 1 / (1 + b));
    const double m2 = b * (1 + b) * (1 - 2 * b * std::log((1 + b) / b) + b / (1 + b));
    Moments x;
    for (int k = 0; k < 40000; ++k) {
      const double v = s2scrh(a);
      ASSERT_GE(v, 0.0);
      ASSERT_LT(v, 1.0);
      x.add(v);
    }
    EXPECT_MEAN(x, mean, m2 - mean * mean) << a;
  }
  Array<double, 1, 6> none{};
  for (int level = 0; level <= 5; ++level) EXPECT_EQ(xsitox(1.7, none, level), 1.7);
  // Each order adds its bracket: with only gamma2 = 1 and xi = 2 the second
  // bracket is (8 - 6)/24; the third and fourth add nothing.
  Array<double, 1, 6> g{};
  g[4] = 1.0;
  EXPECT_DOUBLE_EQ(xsitox(2.0, g, 1), 2.0);
  EXPECT_DOUBLE_EQ(xsitox(2.0, g, 2), 2.0 + 2.0 / 24);
  // Level 9 is accepted and takes in all the terms. gamma2 then also enters squared, with -(96 -
  // 192 + 58) / 384 = +38/384, so the result is about 2.182.
  EXPECT_DOUBLE_EQ(xsitox(2.0, g, 9), 2.0 + 2.0 / 24 - 1.0 * (96.0 - 192.0 + 58.0) / 384);
}

TEST_F(Variates, DirectionsAreUnitAndIsotropic) {
  zq64in(99, 0, 0, 0);
  const int n = 100000;
  Moments cf, sf, c2, tx, tz, tz2, pc, inward, px;
  for (int k = 0; k < n; ++k) {
    double s, c;
    sfecfe(s, c);
    ASSERT_NEAR(s * s + c * c, 1.0, 1e-14);
    cf.add(c);
    sf.add(s);
    c2.add(c * c);
    double x, y, z;
    raco(x, y, z);
    ASSERT_NEAR(x * x + y * y + z * z, 1.0, 1e-14);
    // The cosine is 2u - 1 with u below 1, so +1 itself is not reached, while -1 is.
    ASSERT_LT(z, 1.0);
    tx.add(x);
    tz.add(z);
    tz2.add(z * z);
    double ct, st;
    udplth(ct, st);
    ASSERT_NEAR(ct * ct + st * st, 1.0, 1e-15);
    ASSERT_GE(st, 0.0);
    pc.add(ct);
    double u, v, w;
    sflood(x, y, z, u, v, w);
    ASSERT_NEAR(x * x + y * y + z * z, 1.0, 1e-14);
    ASSERT_NEAR(u * u + v * v + w * w, 1.0, 1e-14);
    const double dot = x * u + y * v + z * w;
    // The starting point is also the outward normal, so an inward direction has a negative
    // product. The small allowance is for rounding in directions that graze the surface.
    ASSERT_LE(dot, 1e-15) << "the direction points into the sphere";
    inward.add(-dot);
    px.add(x);
  }
  EXPECT_MEAN(cf, 0.0, 0.5);
  EXPECT_MEAN(sf, 0.0, 0.5);
  EXPECT_MEAN(c2, 0.5, 0.125);
  EXPECT_MEAN(tx, 0.0, 1.0 / 3);
  EXPECT_MEAN(tz, 0.0, 1.0 / 3);
  EXPECT_MEAN(tz2, 1.0 / 3, 4.0 / 45);
  EXPECT_MEAN(pc, 0.0, 1.0 / 3);
  EXPECT_MEAN(inward, 2.0 / 3, 1.0 / 18);  // cosine law: density 2c on [0, 1]
  EXPECT_MEAN(px, 0.0, 1.0 / 3);
}

TEST_F(Variates, BoxShell) {
  zq64in(5, 0, 0, 0);
  const int n = 60000;
  // Inner widths 0: the whole 2 x 4 x 6 box.
  Moments x, y, z;
  for (int k = 0; k < n; ++k) {
    double a, b, c;
    // Only the first call passes true, which makes the sampler take over the dimensions; the later
    // calls use what it stored.
    rncrvl(a, b, c, 0, 2, 0, 4, 0, 6, k == 0);
    ASSERT_LE(std::fabs(a), 1.0);
    ASSERT_LE(std::fabs(b), 2.0);
    ASSERT_LE(std::fabs(c), 3.0);
    x.add(a);
    y.add(b);
    z.add(c);
  }
  // A uniform coordinate over a width w has variance w^2 / 12. The tolerance is 2 percent of it.
  EXPECT_NEAR(x.var(), 4.0 / 12, 0.02 * 4 / 12);
  EXPECT_NEAR(y.var(), 16.0 / 12, 0.02 * 16 / 12);
  EXPECT_NEAR(z.var(), 36.0 / 12, 0.02 * 36 / 12);
  // Inner widths equal to the outer ones: on the faces of a 2 x 2 x 1 box,
  // in proportion to their areas (half of them on the two 2 x 2 faces).
  int on_z_faces = 0, on_x_faces = 0;
  for (int k = 0; k < n; ++k) {
    double a, b, c;
    rncrvl(a, b, c, 2, 2, 2, 2, 1, 1, k == 0);
    const bool fx = std::fabs(a) == 1.0, fy = std::fabs(b) == 1.0, fz = std::fabs(c) == 0.5;
    ASSERT_TRUE(fx || fy || fz) << a << " " << b << " " << c;
    on_z_faces += fz;
    on_x_faces += fx;
  }
  // The two z faces have area 8 of a total of 16, the x faces 4. The factors 0.5 and 0.433 are
  // sqrt(p(1 - p)) for p = 1/2 and 1/4.
  EXPECT_NEAR(on_z_faces / double(n), 0.5, 5 * 0.5 / std::sqrt(n));
  EXPECT_NEAR(on_x_faces / double(n), 0.25, 5 * 0.433 / std::sqrt(n));
  // A shell 4 x 4 x 4 outside 2 x 2 x 2: uniform, so an eighth of its
  // volume (8 of 56) lies in the octant x, y, z > 1 ... (corner cubes) and
  // no point inside the inner box.
  int corner = 0;
  for (int k = 0; k < n; ++k) {
    double a, b, c;
    rncrvl(a, b, c, 2, 4, 2, 4, 2, 4, k == 0);
    ASSERT_TRUE(std::fabs(a) >= 1.0 || std::fabs(b) >= 1.0 || std::fabs(c) >= 1.0);
    ASSERT_TRUE(std::fabs(a) <= 2.0 && std::fabs(b) <= 2.0 && std::fabs(c) <= 2.0);
    corner += std::fabs(a) > 1.0 && std::fabs(b) > 1.0 && std::fabs(c) > 1.0;
  }
  EXPECT_NEAR(corner / double(n), 8.0 / 56, 5 * std::sqrt(8.0 / 56 * 48 / 56 / n));
  // New dimensions without the flag: the old box is kept.
  double a, b, c;
  rncrvl(a, b, c, 0, 100, 0, 100, 0, 100, false);
  EXPECT_LE(std::fabs(a), 2.0);
  rncrvl(a, b, c, 0, 100, 0, 100, 0, 100, true);
  int outside = 0;
  for (int k = 0; k < 100; ++k) {
    rncrvl(a, b, c, 0, 1, 0, 1, 0, 1, false);
    outside += std::fabs(a) > 2.0;
  }
  // The stored box reaches from -50 to 50, so about 96 of 100 points should have |x| > 2. Had the
  // last dimensions been taken over, none would.
  EXPECT_GT(outside, 50);
}

TEST_F(Variates, CylindricalAndSphericalShells) {
  zq64in(6, 0, 0, 0);
  const int n = 60000;
  // The surface of a cylinder of radius 1 and height 2: side 4 pi, ends 2 pi.
  int on_ends = 0;
  for (int k = 0; k < n; ++k) {
    double x, y, z;
    rncyvl(x, y, z, 1, 1, 2, 2, k == 0);
    const double r = std::hypot(x, y);
    const bool end = std::fabs(z) == 1.0;
    ASSERT_TRUE(end || std::fabs(r - 1.0) < 1e-12) << r << " " << z;
    ASSERT_LE(r, 1.0 + 1e-12);
    on_ends += end;
  }
  // The ends hold 2 pi of the total 6 pi, and 0.4714 is sqrt(1/3 * 2/3).
  EXPECT_NEAR(on_ends / double(n), 1.0 / 3, 5 * 0.4714 / std::sqrt(n));
  // The full cylinder: r^2 uniform on [0, R^2], z uniform.
  Moments r2, z2;
  for (int k = 0; k < n; ++k) {
    double x, y, z;
    rncyvl(x, y, z, 0, 3, 0, 4, k == 0);
    ASSERT_LE(std::fabs(z), 2.0);
    r2.add(x * x + y * y);
    z2.add(z * z);
  }
  EXPECT_MEAN(r2, 4.5, 81.0 / 12);
  EXPECT_MEAN(z2, 4.0 / 3, 16.0 / 5 - 16.0 / 9);
  // Spheres: the shell of radius 1 is the unit sphere; the ball of radius 2
  // has r^3 uniform on [0, 8].
  Moments r3;
  for (int k = 0; k < n; ++k) {
    double x, y, z;
    rnspvl(x, y, z, 1.0, 1.0);
    ASSERT_NEAR(x * x + y * y + z * z, 1.0, 1e-14);
    // rnspvl has no flag for new dimensions, so the two radii can alternate within one loop.
    rnspvl(x, y, z, 0.0, 2.0);
    r3.add(std::pow(x * x + y * y + z * z, 1.5));
  }
  EXPECT_MEAN(r3, 4.0, 64.0 / 12);
}

TEST_F(Variates, LegendreExpansions) {
  zq64in(11, 0, 0, 0);
  // With a(0) = 1/2 the moments are E[Pk] = a(k) 2/(2k+1).
  struct Case {
    std::vector<double> a;
    const char* why;
  };
  const Case cases[] = {
      {{0.5, 0.3, 0.4}, "quadratic"},
      {{1.0, -0.6, 0.2, 0.3, -0.1}, "fourth order, rescaled from a(0) = 1"},
      {{2.0, 0.0, 1.0, 0.0, 0.5, 0.0, 0.2}, "even, peaked at both ends"},
      {{0.5, 0.6, 0.3, 0.1}, "forward peaked; a(1) > a(0) leaves no flat part"},
  };
  for (const Case& c : cases) {
    const int l = static_cast<int>(c.a.size()) - 1;
    double a0 = c.a[0];
    std::vector<double> norm(c.a);
    // Scales a(0) to 1/2, which makes the density integrate to 1 over [-1, 1] and is the form the
    // samplers are expected to leave behind.
    for (double& v : norm) v *= 0.5 / a0;
    Moments p[4];
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
      // The samplers rescale the coefficients in place, so every draw starts from a fresh copy;
      // otherwise only the first one would see the original scale.
      std::vector<double> a(c.a);
      const double mu = l == 2 ? cosleg(a.data()) : cslgnd(l, a.data());
      ASSERT_GE(mu, -1.0);
      ASSERT_LE(mu, 1.0);
      if (k == 0) {
        for (int j = 0; j <= l; ++j) EXPECT_DOUBLE_EQ(a[j], norm[j]) << c.why << ": coefficients rescaled in place";
      }
      double pm2 = 1, pm1 = mu;
      p[1].add(mu);
      for (int j = 2; j <= 3; ++j) {
        // The recurrence j Pj = (2j - 1) mu P(j-1) - (j - 1) P(j-2), started from P0 = 1 and P1 =
        // mu.
        const double pj = ((2 * j - 1) * mu * pm1 - (j - 1) * pm2) / j;
        p[j].add(pj);
        pm2 = pm1;
        pm1 = pj;
      }
    }
    for (int j = 1; j <= 3; ++j) {
      // For the quadratic case E[P1] = 0.3 * 2/3 = 0.2. Orders above the expansion's own must
      // average to 0.
      const double expected = j <= l ? norm[j] * 2.0 / (2 * j + 1) : 0.0;
      // The Pk stay within [-1, 1], so 1 is an upper bound for their variance and the tolerance, 5
      // / sqrt(40000) = 0.025, is on the wide side.
      EXPECT_MEAN(p[j], expected, 1.0) << c.why << " P" << j;
    }
  }
  // The linear inverse: f proportional to 1 + mu gives 2 sqrt(xi) - 1.
  Moments lin;
  for (int k = 0; k < 40000; ++k) {
    double a[3] = {0.3, 0.3, 1e-16};
    lin.add(cosleg(a));
    EXPECT_EQ(a[0], 0.3) << "the linear case leaves the coefficients alone";
  }
  EXPECT_MEAN(lin, 1.0 / 3, 2.0 / 9);
  // Negligible top coefficients lower the order: relative in cslgnd,
  // absolute in cosleg.
  const long long before = drawn();
  // 4e-26 is 4e-16 of a(0), small enough to be dropped. The zeros below it then take the order
  // down to 0, where one uniform is enough and the coefficients stay as they are.
  double a[4] = {1e-10, 0.0, 0.0, 4e-26};
  cslgnd(3, a);
  EXPECT_EQ(drawn() - before, 1) << "order 0: one uniform";
  EXPECT_EQ(a[0], 1e-10);
  double b[3] = {1e-10, 0.0, 1e-15};  // 1e-15/1e-10 is far from negligible, but cosleg's test is absolute
  cosleg(b);
  EXPECT_EQ(b[0], 0.5) << "the quadratic case rescales";
}

}  // namespace
