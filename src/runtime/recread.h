// Reader of a sequential unformatted data file, one record at a time: each
// read takes the listed items from the front of the record and skips the
// rest of it. A file that is not open, a premature end of file, a damaged
// frame or a record shorter than its list writes one line naming the file
// and the record on the main output and stops the run (exit status 1).
//
// The reader also checks what the layout of a file allows, so that damage
// is found where the file is read and not later in the tables built from
// it: the frames of every record of the file (check_frames, at the open),
// the length of a record against the counts its header gives
// (expect_bytes), counts and indices within their ranges (count), and
// every real it hands out finite. A check that fails stops the run with
// the same line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/units.h"

namespace zqora {

class DataFileReader {
 public:
  DataFileReader(int unit, std::string file) : unit_(unit), file_(std::move(file)) {}

  // Move to the next record.
  void next();
  // Move to the next record; false, without a message, at the end of the
  // file (a damaged frame still stops the run).
  bool next_or_end();
  // Number of the record last read (from 1).
  int record() const { return nrec_; }
  // Data bytes of the record last read.
  std::size_t bytes() const { return len_; }
  // Bytes of the current record not read yet.
  std::size_t remaining() const { return len_ - pos_; }
  // The data of the current record from the next item on, n bytes of it
  // (the run stops when the record holds fewer).
  const unsigned char* raw(std::size_t n);
  // The whole data of the current record, for readers that address its
  // words themselves (after need_bytes or expect_bytes).
  const unsigned char* data() const { return rec_.data(); }
  // Step back over the record last read, so that it is read again next.
  void back();
  // Items of the current record, in order. Reals must be finite.
  std::int32_t i4();
  float r4();
  double r8();
  bool l4() { return i4() != 0; }
  std::string chars(std::size_t n);
  void i4s(std::int32_t* p, std::size_t n);
  void r4s(float* p, std::size_t n);
  void r8s(double* p, std::size_t n);
  void l4s(bool* p, std::size_t n);
  // The next record as n items of one kind.
  void record_i4(std::int32_t* p, std::size_t n) { next(), i4s(p, n); }
  void record_r8(double* p, std::size_t n) { next(), r8s(p, n); }
  void record_l4(bool* p, std::size_t n) { next(), l4s(p, n); }

  // The frames of the whole file, from its first record: every length
  // word before a record equal to the one after it and the file ending
  // with the last frame. Run right after the open, before the first read;
  // the file is read again from its first record after it.
  void check_frames();
  // The same check, for readers that stop in a way of their own: false,
  // after the reader's message, when a frame is damaged.
  bool frames_whole();
  // The current record holds exactly n data bytes (the counts of its
  // header give them), or at least n.
  void expect_bytes(std::size_t n);
  void need_bytes(std::size_t n);
  // An integer item that counts or indexes something: within lo .. hi.
  std::int32_t count(std::int32_t lo, std::int32_t hi, std::string_view what);
  // A value of the file outside lo .. hi (or not a number) stops the run.
  void check_value(double v, double lo, double hi, std::string_view what) const;
  // From now on every real handed out must also lie within -limit .. limit:
  // for files whose tables hold no larger value, so that a damaged exponent
  // is found here and not as an overflow in the tables built from it.
  void limit_reals(double limit) { limit_ = limit; }

  // The reader's message: the file, the current record and `why`.
  void report(std::string_view why) const;
  // Stop the run with the reader's message and `why`.
  [[noreturn]] void fail(std::string_view why) const;
  // The reader's message for damage found by the caller, then the abort
  // of that routine with that reason.
  [[noreturn]] void abort(std::string_view routine, std::string_view reason) const;

 private:
  const unsigned char* take(std::size_t n);
  void check_finite(double v) const;

  int unit_;
  std::string file_;
  RecordBuffer rec_;  // the current record at its front
  std::size_t len_ = 0;             // its length
  std::size_t pos_ = 0;
  int nrec_ = 0;
  double limit_ = 0.0;  // 0: finite is enough
};

}  // namespace zqora
