// Exchange sorts with their origin vectors, and index decomposition.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/numerics.h"
#include "runtime/units.h"
#include "support/capture.h"
#include "support/child.h"

using namespace zqora;
using zqtest::Capture;
using zqtest::expect_abort;

namespace {

// Exercises the exchange sorts iordin and rordin, which order an array in place and record where
// each element came from, and arrndx, which turns a linear element number into one index per
// dimension. The origins in icorr count from 1, as do the indices of arrndx. The sort tests
// compare both the sorted values and the exact origins, so they also pin the order in which equal
// keys end up. The arrndx tests check its messages through a Capture of the output.
struct SortCase {
  const char* why;
  std::vector<int> in, sorted, icorr;
};

TEST(Sorting, IntegerExchangeSortRecordsOrigins) {
  const SortCase cases[] = {
      {"three distinct", {3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
      {"ties are not stable", {2, 2, 1}, {1, 2, 2}, {3, 2, 1}},
      {"already ascending", {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"descending", {4, 3, 2, 1}, {1, 2, 3, 4}, {4, 3, 2, 1}},
      {"all equal", {5, 5, 5}, {5, 5, 5}, {1, 2, 3}},
      {"negative keys", {0, -7, 3, -7}, {-7, -7, 0, 3}, {2, 4, 1, 3}},
      {"one element", {9}, {9}, {1}},
      {"empty", {}, {}, {}},
  };
  for (const SortCase& c : cases) {
    std::vector<int> v = c.in, icorr(c.in.size(), -1);
    iordin(v.data(), icorr.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, c.sorted) << c.why;
    EXPECT_EQ(icorr, c.icorr) << c.why;
    // The origin vector must lead back to the input: in the first case icorr[0] = 2 and c.in[1] =
    // 1, the smallest key.
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k], c.in[icorr[k] - 1]) << c.why;
  }
}

TEST(Sorting, RealSortMatchesAndLeavesNotANumberInPlace) {
  std::vector<double> v = {0.5, -1.25, 0.5, 3.0, -1.25};
  std::vector<int> icorr(5);
  rordin(v.data(), icorr.data(), 5);
  EXPECT_EQ(v, (std::vector<double>{-1.25, -1.25, 0.5, 0.5, 3.0}));
  // The 0.5 from position 3 ends ahead of the one from position 1, because the first 0.5 was
  // exchanged towards the back to make room for a -1.25.
  EXPECT_EQ(icorr, (std::vector<int>{2, 5, 3, 1, 4}));
  // Comparisons with a not-a-number are false: it stays where it is.
  std::vector<double> w = {2.0, std::nan(""), 1.0};
  // Only the first three entries of icorr belong to this sort; the vector keeps its five from
  // above.
  rordin(w.data(), icorr.data(), 3);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_TRUE(std::isnan(w[1]));
  EXPECT_EQ(w[2], 2.0);
  EXPECT_EQ(icorr[1], 2);
}


TEST(ArrayIndex, DecomposesLinearElementNumbers) {
  const int dims[3] = {2, 3, 4};
  int idim[3];
  arrndx(6, 2, dims, idim);
  EXPECT_EQ(idim[0], 2);
  EXPECT_EQ(idim[1], 3);
  // Every element of a 2x3x4 array, first index fastest.
  int j = 0;
  for (int k = 1; k <= 4; ++k)
    for (int l = 1; l <= 3; ++l)
      for (int i = 1; i <= 2; ++i) {
        // The element number is i + 2(l - 1) + 6(k - 1), so number 8 is (2, 1, 2).
        arrndx(++j, 3, dims, idim);
        EXPECT_EQ(idim[0], i);
        EXPECT_EQ(idim[1], l);
        EXPECT_EQ(idim[2], k);
      }
  const int one[1] = {7};
  for (int jj = 1; jj <= 7; ++jj) {
    arrndx(jj, 1, one, idim);
    EXPECT_EQ(idim[0], jj);
  }
}

TEST(ArrayIndex, ReportsBadArgumentsAndReturnsZeros) {
  const int dims[2] = {2, 3};
  {
    Capture cap;
    int idim[2] = {9, 9};
    arrndx(7, 2, dims, idim);
    EXPECT_EQ(idim[0], 0);
    EXPECT_EQ(idim[1], 0);
    // The first number is the array's size, 2 * 3 = 6, which the index 7 exceeds.
    EXPECT_EQ(cap.out(), " *** Arrndx: Ncum, Nindx, Indx       6       2       7\n");
    EXPECT_EQ(cap.err(), cap.out());
  }
  {
    Capture cap;
    int idim[2] = {9, 9};
    arrndx(0, 2, dims, idim);
    EXPECT_EQ(idim[0], 0);
    EXPECT_EQ(idim[1], 0);
    // An index below 1 gets the shorter message, without the size.
    EXPECT_EQ(cap.out(), " *** Arrndx: Nindx, Indx       2       0\n");
  }
  {
    Capture cap;
    std::vector<int> big(101, 1), idim(101, 9);
    arrndx(1, 101, big.data(), idim.data());
    // The last of the 101 entries is cleared as well, although this many dimensions are refused.
    EXPECT_EQ(idim[100], 0);
    EXPECT_EQ(cap.err(), " *** Arrndx: Nindx, Indx     101       1\n");
  }
}

}  // namespace
