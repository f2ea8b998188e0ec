// Fixed-bound arrays indexed by the system's own indices.
//
// The system numbers its tables from 1, or over signed ranges such as the
// particle codes -6..64. These templates keep that numbering at every call
// site: a[k] is the element the text calls k, whatever the lower bound.
// Indices are checked when ZQORA_CHECK_BOUNDS is defined or in builds
// without NDEBUG.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if !defined(NDEBUG) && !defined(ZQORA_CHECK_BOUNDS)
#define ZQORA_CHECK_BOUNDS 1
#endif

namespace zqora {

[[noreturn]] inline void array_bound_failure(long i, long lo, long hi) {
  std::fprintf(stderr, "zqora: index %ld outside %ld..%ld\n", i, lo, hi);
  std::abort();
}

#if defined(ZQORA_CHECK_BOUNDS) && ZQORA_CHECK_BOUNDS
#define ZQORA_BOUND(i, lo, hi) \
  do { if ((i) < (lo) || (i) > (hi)) ::zqora::array_bound_failure((i), (lo), (hi)); } while (0)
#else
#define ZQORA_BOUND(i, lo, hi) do { } while (0)
#endif

// The offset of element i (i, j; i, j, k) from the first element, first
// index fastest, with the bound checks: the indexing of every array below.
template <long Lo, long Hi>
constexpr long offset_of(long i) {
  ZQORA_BOUND(i, Lo, Hi);
  return i - Lo;
}
template <long Lo1, long Hi1, long Lo2, long Hi2>
constexpr long offset_of(long i, long j) {
  ZQORA_BOUND(i, Lo1, Hi1);
  ZQORA_BOUND(j, Lo2, Hi2);
  return (i - Lo1) + (j - Lo2) * (Hi1 - Lo1 + 1);
}
template <long Lo1, long Hi1, long Lo2, long Hi2, long Lo3, long Hi3>
constexpr long offset_of(long i, long j, long k) {
  ZQORA_BOUND(i, Lo1, Hi1);
  ZQORA_BOUND(j, Lo2, Hi2);
  ZQORA_BOUND(k, Lo3, Hi3);
  return (i - Lo1) + (Hi1 - Lo1 + 1) * ((j - Lo2) + (Hi2 - Lo2 + 1) * (k - Lo3));
}

// One-dimensional array with indices Lo..Hi inclusive.
template <class T, long Lo, long Hi>
struct Array {
  static_assert(Hi >= Lo, "empty index range");
  static constexpr long lo = Lo;
  static constexpr long hi = Hi;
  static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

  T v[count]{};

  constexpr T& operator[](long i) { return v[offset_of<Lo, Hi>(i)]; }
  constexpr const T& operator[](long i) const { return v[offset_of<Lo, Hi>(i)]; }
  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  constexpr T* begin() { return v; }
  constexpr T* end() { return v + count; }
  constexpr const T* begin() const { return v; }
  constexpr const T* end() const { return v + count; }
  static constexpr std::size_t size() { return count; }
  void fill(const T& x) { std::fill(v, v + count, x); }
  // Pointer to element i, for routines that take the tail of a table.
  T* at(long i) {
    ZQORA_BOUND(i, Lo, Hi);
    return v + (i - Lo);
  }
};

// Two-dimensional array; the first index varies fastest (the storage order of
// the work area and of the result files), so a(i, j) and a(i+1, j) are adjacent.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2>
struct Array2 {
  static_assert(Hi1 >= Lo1 && Hi2 >= Lo2, "empty index range");
  static constexpr long n1 = Hi1 - Lo1 + 1;
  static constexpr long n2 = Hi2 - Lo2 + 1;
  static constexpr std::size_t count = static_cast<std::size_t>(n1 * n2);

  T v[count]{};

  constexpr T& operator()(long i, long j) { return v[offset_of<Lo1, Hi1, Lo2, Hi2>(i, j)]; }
  constexpr const T& operator()(long i, long j) const { return v[offset_of<Lo1, Hi1, Lo2, Hi2>(i, j)]; }
  // Column j as a contiguous run of n1 elements starting at index Lo1.
  T* column(long j) {
    ZQORA_BOUND(j, Lo2, Hi2);
    return v + (j - Lo2) * n1;
  }
  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  static constexpr std::size_t size() { return count; }
  void fill(const T& x) { std::fill(v, v + count, x); }
};

// Three-dimensional array, first index fastest.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2, long Lo3, long Hi3>
struct Array3 {
  static constexpr long n1 = Hi1 - Lo1 + 1;
  static constexpr long n2 = Hi2 - Lo2 + 1;
  static constexpr long n3 = Hi3 - Lo3 + 1;
  static constexpr std::size_t count = static_cast<std::size_t>(n1 * n2 * n3);

  T v[count]{};

  constexpr T& operator()(long i, long j, long k) { return v[offset_of<Lo1, Hi1, Lo2, Hi2, Lo3, Hi3>(i, j, k)]; }
  constexpr const T& operator()(long i, long j, long k) const {
    return v[offset_of<Lo1, Hi1, Lo2, Hi2, Lo3, Hi3>(i, j, k)];
  }
  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  static constexpr std::size_t size() { return count; }
  void fill(const T& x) { std::fill(v, v + count, x); }
};

// Four-dimensional array, first index fastest.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2, long Lo3, long Hi3, long Lo4, long Hi4>
struct Array4 {
  static constexpr long n1 = Hi1 - Lo1 + 1;
  static constexpr long n2 = Hi2 - Lo2 + 1;
  static constexpr long n3 = Hi3 - Lo3 + 1;
  static constexpr long n4 = Hi4 - Lo4 + 1;
  static constexpr std::size_t count = static_cast<std::size_t>(n1 * n2 * n3 * n4);

  T v[count]{};

  constexpr T& operator()(long i, long j, long k, long l) {
    ZQORA_BOUND(i, Lo1, Hi1);
    ZQORA_BOUND(j, Lo2, Hi2);
    ZQORA_BOUND(k, Lo3, Hi3);
    ZQORA_BOUND(l, Lo4, Hi4);
    return v[(i - Lo1) + n1 * ((j - Lo2) + n2 * ((k - Lo3) + n3 * (l - Lo4)))];
  }
  constexpr const T& operator()(long i, long j, long k, long l) const {
    ZQORA_BOUND(i, Lo1, Hi1);
    ZQORA_BOUND(j, Lo2, Hi2);
    ZQORA_BOUND(k, Lo3, Hi3);
    ZQORA_BOUND(l, Lo4, Hi4);
    return v[(i - Lo1) + n1 * ((j - Lo2) + n2 * ((k - Lo3) + n3 * (l - Lo4)))];
  }
  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  static constexpr std::size_t size() { return count; }
  void fill(const T& x) { std::fill(v, v + count, x); }
};

// Large tables of the records (the particle stacks, the per-slot and
// per-material tables): the same indexing as Array, Array2 and Array3, but
// no initialiser of their own. A record member of these types that is zero
// at load is declared without one, so that the program's instance (static
// storage, zero already) is not written at start-up and its pages are not
// touched until the run uses them; a value-initialised one (`x{}`, and
// every member of `Rec{}`, the record having no constructor of its own) is
// zero as well. A local one declared without braces is not initialised.
template <class T, long Lo, long Hi>
struct BulkArray {
  static_assert(Hi >= Lo, "empty index range");
  static constexpr std::size_t count = static_cast<std::size_t>(Hi - Lo + 1);

  T v[count];

  constexpr T& operator[](long i) { return v[offset_of<Lo, Hi>(i)]; }
  constexpr const T& operator[](long i) const { return v[offset_of<Lo, Hi>(i)]; }
  constexpr T* data() { return v; }
  constexpr const T* data() const { return v; }
  constexpr T* begin() { return v; }
  constexpr T* end() { return v + count; }
  constexpr const T* begin() const { return v; }
  constexpr const T* end() const { return v + count; }
  static constexpr std::size_t size() { return count; }
  // Pointer to element i, for routines that take the tail of a table.
  T* at(long i) {
    ZQORA_BOUND(i, Lo, Hi);
    return v + (i - Lo);
  }
  // Load values are written with this once at start-up, over megabytes.
  void fill(const T& x) {
#pragma GCC unroll 8
    for (std::size_t i = 0; i < count; ++i) v[i] = x;
  }
};

template <class T, long Lo1, long Hi1, long Lo2, long Hi2>
struct BulkArray2 {
  static_assert(Hi1 >= Lo1 && Hi2 >= Lo2, "empty index range");
  static constexpr long n1 = Hi1 - Lo1 + 1;
  static constexpr std::size_t count = static_cast<std::size_t>(n1 * (Hi2 - Lo2 + 1));

  T v[count];

  constexpr T& operator()(long i, long j) { return v[offset_of<Lo1, Hi1, Lo2, Hi2>(i, j)]; }
  constexpr const T& operator()(long i, long j) const { return v[offset_of<Lo1, Hi1, Lo2, Hi2>(i, j)]; }
  constexpr T* data() { return v; }
  static constexpr std::size_t size() { return count; }
};

template <class T, long Lo1, long Hi1, long Lo2, long Hi2, long Lo3, long Hi3>
struct BulkArray3 {
  static constexpr long n1 = Hi1 - Lo1 + 1;
  static constexpr long n2 = Hi2 - Lo2 + 1;
  static constexpr std::size_t count = static_cast<std::size_t>(n1 * n2 * (Hi3 - Lo3 + 1));

  T v[count];

  constexpr T& operator()(long i, long j, long k) { return v[offset_of<Lo1, Hi1, Lo2, Hi2, Lo3, Hi3>(i, j, k)]; }
  constexpr const T& operator()(long i, long j, long k) const {
    return v[offset_of<Lo1, Hi1, Lo2, Hi2, Lo3, Hi3>(i, j, k)];
  }
  constexpr T* data() { return v; }
  static constexpr std::size_t size() { return count; }
};

}  // namespace zqora
