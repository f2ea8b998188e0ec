// Reader of sequential unformatted data files.
#include "runtime/recread.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

void DataFileReader::report(std::string_view why) const {
  unit_write(11, " *** Error reading the data file " + file_ + ", record " + std::to_string(nrec_) + ": " +
                     std::string(why) + " ***");
}

void DataFileReader::fail(std::string_view why) const {
  report(why);
  zqstop_error();
}

void DataFileReader::abort(std::string_view routine, std::string_view reason) const {
  report(reason);
  zqabrt(routine, reason);
}

void DataFileReader::next() {
  if (!next_or_end()) fail("premature end of file or damaged record");
}

bool DataFileReader::next_or_end() {
  ++nrec_;
  pos_ = 0;
  if (!unit_is_open(unit_)) fail("the file is not open");
  if (unit_at_end(unit_)) {
    len_ = 0;
    return false;
  }
  if (!unit_read_record_into(unit_, rec_, len_)) fail("premature end of file or damaged record");
  return true;
}

void DataFileReader::back() {
  unit_backspace(unit_);
  --nrec_;
  len_ = 0;
  pos_ = 0;
}

void DataFileReader::check_frames() {
  if (!frames_whole()) zqstop_error();
}

bool DataFileReader::frames_whole() {
  if (!unit_is_open(unit_)) {
    nrec_ = 1;
    fail("the file is not open");
  }
  const long bad = unit_damaged_frame(unit_);
  if (bad == 0) return true;
  nrec_ = static_cast<int>(bad);
  report("the file is cut short or the frame of this record is damaged");
  nrec_ = 0;
  return false;
}

void DataFileReader::expect_bytes(std::size_t n) {
  if (len_ == n) return;
  fail("the record holds " + std::to_string(len_) + " bytes where its counts give " + std::to_string(n));
}

void DataFileReader::need_bytes(std::size_t n) {
  if (len_ >= n) return;
  fail("the record holds " + std::to_string(len_) + " bytes where at least " + std::to_string(n) +
       " are needed");
}

std::int32_t DataFileReader::count(std::int32_t lo, std::int32_t hi, std::string_view what) {
  const std::int32_t v = i4();
  if (v >= lo && v <= hi) return v;
  fail(std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
}

void DataFileReader::check_value(double v, double lo, double hi, std::string_view what) const {
  if (v >= lo && v <= hi) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  fail(std::string(what) + " " + text + " is outside the range the file may hold");
}

void DataFileReader::check_finite(double v) const {
  if (!std::isfinite(v)) fail("a real item is not a finite number");
  if (limit_ > 0.0 && std::fabs(v) > limit_) {
    char text[64];
    std::snprintf(text, sizeof text, "a real item %.6g is beyond %.1e in magnitude", v, limit_);
    fail(text);
  }
}

const unsigned char* DataFileReader::take(std::size_t n) {
  if (len_ - pos_ < n) fail("record shorter than its list");
  const unsigned char* p = rec_.data() + pos_;
  pos_ += n;
  return p;
}

const unsigned char* DataFileReader::raw(std::size_t n) { return take(n); }

std::int32_t DataFileReader::i4() {
  const unsigned char* p = take(4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

float DataFileReader::r4() {
  const std::uint32_t u = static_cast<std::uint32_t>(i4());
  float f;
  std::memcpy(&f, &u, 4);
  check_finite(f);
  return f;
}

double DataFileReader::r8() {
  const unsigned char* p = take(8);
  double d;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&d, p, 8);
  } else {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
    std::memcpy(&d, &u, 8);
  }
  check_finite(d);
  return d;
}

std::string DataFileReader::chars(std::size_t n) {
  const unsigned char* p = take(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Arrays are one transfer on a little-endian host, item by item elsewhere.
void DataFileReader::i4s(std::int32_t* p, std::size_t n) {
  if (len_ - pos_ < 4 * n) fail("record shorter than its list");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, take(4 * n), 4 * n);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = i4();
  }
}

namespace {

// Whether every value of the list is finite and, with a limit, within it
// in magnitude. The magnitudes of floating-point values order as their bit
// patterns without the sign (a NaN's above the infinity's), so those
// patterns are compared with that of the largest value allowed, as
// integers (a comparison of a NaN as a number would trap), over the whole
// list without an early exit. Float patterns without the sign fit a
// signed 32-bit integer, so that several of them are compared at once.
template <class T>
bool all_within(const T* p, std::size_t n, double limit) {
  T top = std::numeric_limits<T>::max();
  if (limit > 0.0 && limit < static_cast<double>(top)) {
    top = static_cast<T>(limit);
    if (static_cast<double>(top) > limit) top = std::nextafter(top, T{0});
  }
  if constexpr (sizeof(T) == 4) {
    const std::int32_t bound = std::bit_cast<std::int32_t>(top);
    std::int32_t outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t bits;
      std::memcpy(&bits, p + i, sizeof bits);
      outside |= static_cast<std::int32_t>((bits & 0x7fffffff) > bound);
    }
    return outside == 0;
  } else {
    constexpr std::uint64_t magnitude = ~std::uint64_t{0} >> 1;
    const std::uint64_t bound = std::bit_cast<std::uint64_t>(top);
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t bits;
      std::memcpy(&bits, p + i, sizeof bits);
      largest = std::max(largest, bits & magnitude);
    }
    return largest <= bound;
  }
}

}  // namespace

void DataFileReader::r4s(float* p, std::size_t n) {
  if (len_ - pos_ < 4 * n) fail("record shorter than its list");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, take(4 * n), 4 * n);
    // A list that fails the quick check is checked value by value for the
    // message of its first bad value.
    if (!all_within(p, n, limit_))
      for (std::size_t i = 0; i < n; ++i) check_finite(p[i]);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = r4();
  }
}

void DataFileReader::r8s(double* p, std::size_t n) {
  if (len_ - pos_ < 8 * n) fail("record shorter than its list");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, take(8 * n), 8 * n);
    if (!all_within(p, n, limit_))
      for (std::size_t i = 0; i < n; ++i) check_finite(p[i]);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = r8();
  }
}

void DataFileReader::l4s(bool* p, std::size_t n) {
  if (len_ - pos_ < 4 * n) fail("record shorter than its list");
  for (std::size_t i = 0; i < n; ++i) p[i] = l4();
}

}  // namespace zqora
