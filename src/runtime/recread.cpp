// Reader of sequential unformatted data files.
#include "runtime/recread.h"

#include <bit>
#include <cstring>

#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

void DataFileReader::fail(std::string_view why) const {
  unit_write(11, " *** Error reading the data file " + file_ + ", record " + std::to_string(nrec_) + ": " +
                     std::string(why) + " ***");
  zqstop_error();
}

void DataFileReader::next() {
  ++nrec_;
  pos_ = 0;
  if (!unit_is_open(unit_)) fail("the file is not open");
  if (!unit_read_record(unit_, rec_)) fail("premature end of file or damaged record");
}

const unsigned char* DataFileReader::take(std::size_t n) {
  if (rec_.size() - pos_ < n) fail("record shorter than its list");
  const unsigned char* p = rec_.data() + pos_;
  pos_ += n;
  return p;
}

std::int32_t DataFileReader::i4() {
  const unsigned char* p = take(4);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

float DataFileReader::r4() {
  const std::uint32_t u = static_cast<std::uint32_t>(i4());
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

double DataFileReader::r8() {
  const unsigned char* p = take(8);
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = u << 8 | p[i];
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

std::string DataFileReader::chars(std::size_t n) {
  const unsigned char* p = take(n);
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Arrays are one transfer on a little-endian host, item by item elsewhere.
void DataFileReader::i4s(std::int32_t* p, std::size_t n) {
  if (rec_.size() - pos_ < 4 * n) fail("record shorter than its list");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, take(4 * n), 4 * n);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = i4();
  }
}

void DataFileReader::r8s(double* p, std::size_t n) {
  if (rec_.size() - pos_ < 8 * n) fail("record shorter than its list");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, take(8 * n), 8 * n);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = r8();
  }
}

void DataFileReader::l4s(bool* p, std::size_t n) {
  if (rec_.size() - pos_ < 4 * n) fail("record shorter than its list");
  for (std::size_t i = 0; i < n; ++i) p[i] = l4();
}

}  // namespace zqora
