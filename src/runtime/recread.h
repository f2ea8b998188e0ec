// Reader of a sequential unformatted data file, one record at a time: each
// read takes the listed items from the front of the record and skips the
// rest of it. A file that is not open, a premature end of file, a damaged
// frame or a record shorter than its list writes one line naming the file
// and the record on the main output and stops the run (exit status 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zqora {

class DataFileReader {
 public:
  DataFileReader(int unit, std::string file) : unit_(unit), file_(std::move(file)) {}

  // Move to the next record.
  void next();
  // Number of the record last read (from 1).
  int record() const { return nrec_; }
  // Data bytes of the record last read.
  std::size_t bytes() const { return rec_.size(); }
  // Items of the current record, in order.
  std::int32_t i4();
  float r4();
  double r8();
  bool l4() { return i4() != 0; }
  std::string chars(std::size_t n);
  void i4s(std::int32_t* p, std::size_t n);
  void r8s(double* p, std::size_t n);
  void l4s(bool* p, std::size_t n);
  // The next record as n items of one kind.
  void record_i4(std::int32_t* p, std::size_t n) { next(), i4s(p, n); }
  void record_r8(double* p, std::size_t n) { next(), r8s(p, n); }
  void record_l4(bool* p, std::size_t n) { next(), l4s(p, n); }
  // Stop the run with the reader's message and `why`.
  [[noreturn]] void fail(std::string_view why) const;

 private:
  const unsigned char* take(std::size_t n);

  int unit_;
  std::string file_;
  std::vector<unsigned char> rec_;
  std::size_t pos_ = 0;
  int nrec_ = 0;
};

}  // namespace zqora
