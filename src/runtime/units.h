// Logical units: unit number to an open file, formatted or unformatted.
//
// Every file of the run is reached through a unit number. Formatted units
// carry text records (lines); unformatted sequential units carry records
// framed before and after by their length in bytes as a 4-byte
// little-endian integer. A unit that nothing has connected is connected at
// its first use to "fort.N" in the working directory.
//
// Units 0, 5 and 6 are standard error, standard input and standard output.
// Writing a record on a sequential file makes it the last record of the
// file, as sequential files behave: whatever followed is cut off.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zqora {

enum class FileStatus { Old, New, Unknown, Scratch, Replace };
enum class FileForm { Formatted, Unformatted };
enum class FileAccess { Sequential, Direct, Append };

struct OpenSpec {
  FileStatus status = FileStatus::Unknown;
  FileForm form = FileForm::Formatted;
  FileAccess access = FileAccess::Sequential;
  int recl = 0;           // record length in bytes for direct access (0: not given)
  bool readonly = false;  // open for reading only
};

struct UnitInfo {
  std::string name;  // file name as opened (empty for a scratch file or a standard stream)
  FileForm form;
  FileAccess access;
  bool scratch;
  bool readonly;
};

constexpr int kStdErr = 0;
constexpr int kStdIn = 5;
constexpr int kStdOut = 6;
constexpr int kMaxUnit = 99;  // highest unit number the system hands out

// Connect unit n to file `name`. An open unit is closed first. On failure
// nothing is left behind, the unit stays unconnected, and `why` (when given)
// receives the system's reason.
bool unit_open(int n, const std::string& name, const OpenSpec& opts, std::string* why = nullptr);
// Close unit n; with `remove` the file is deleted. Closing an unconnected unit does nothing.
void unit_close(int n, bool remove = false);
bool unit_is_open(int n);
std::optional<UnitInfo> unit_inquire(int n);
// The unit connected to a file of this name, or 0.
int unit_of_file(const std::string& name);
void unit_rewind(int n);
// Step back over the last record read or written.
void unit_backspace(int n);
// Write one formatted record (a line end is added).
void unit_write(int n, std::string_view line);
// Write several formatted records at once: `text` holds each record
// followed by its line end (the bytes of as many unit_write calls).
void unit_write_lines(int n, std::string_view text);
// Read one formatted record without its line end; false at end of file.
bool unit_read(int n, std::string& line);
// Write one unformatted record of `len` bytes.
void unit_write_record(int n, const void* data, std::size_t len);
// Read one unformatted record; false at end of file or on a damaged frame.
bool unit_read_record(int n, std::vector<unsigned char>& rec);
// Storage that leaves the bytes it grows by unset (the record read into
// them writes them), for buffers of whole records.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using RecordBuffer = std::vector<unsigned char, UnsetAllocator<unsigned char>>;
// The same into the front of buf, which grows to hold the record and
// never shrinks; len is the record's length.
bool unit_read_record_into(int n, RecordBuffer& buf, std::size_t& len);
// The frames of every record of the unformatted file on unit n, from its
// start: the length before each record equal to the one after it, and the
// file ending with the last frame. 0 when they are whole, else the number
// of the first damaged record (from 1). The unit is rewound after.
long unit_damaged_frame(int n);
// Whether a sequential read of unit n would meet the end of the file.
bool unit_at_end(int n);
// Direct access: read or write record `recno` (from 1) of `recl` bytes.
bool unit_read_direct(int n, long recno, void* data, std::size_t recl);
void unit_write_direct(int n, long recno, const void* data, std::size_t recl);
// Flush every open output unit (the system's fflush).
void flush_all_units();
// Close every unit (at process end); keeps the standard streams. A unit
// whose last data cannot be written is named on standard error and the
// result is false.
bool close_all_units();
// For the signal handlers that end the process: write out what every open
// file holds, touching neither the unit table nor the heap (the handler may
// have interrupted either); the process then ends without closing them. A
// file whose data cannot be written is named on standard error and the
// result is false.
bool flush_units_on_signal();

// Every write, flush and close of a unit is checked: a failure (a full
// disk, a closed pipe) aborts the run through zqabrt naming the unit and
// its file, once per unit. While an object of this class lives (the abort
// writing its own report), failures are kept and reported at the next
// flush_all_units.
class UnitFailureHold {
 public:
  UnitFailureHold();
  ~UnitFailureHold();
  UnitFailureHold(const UnitFailureHold&) = delete;
  UnitFailureHold& operator=(const UnitFailureHold&) = delete;
};
// Write one line of the abort report on unit n, connecting it first if
// nothing did. Never aborts: when the unit cannot be opened, or the line
// cannot be written, the failure is told on standard error (once per
// unit) and the result is false, so that the report writes the line on
// standard error instead.
bool unit_write_report(int n, std::string_view line);
// Test-only: forget every connection and close the files.
void reset_units();

// The 4-byte real a record stores for x: a value beyond the 4-byte range
// becomes the largest 4-byte real of its sign instead of overflowing (the
// overflow trap is on in the real program); a NaN stays a NaN.
inline float real4(double x) {
  constexpr double big = 3.4028234663852886e38;
  if (x > big) return static_cast<float>(big);
  if (x < -big) return static_cast<float>(-big);
  return static_cast<float>(x);
}

// Builder of one unformatted record: values are appended little-endian.
class RecordWriter {
 public:
  RecordWriter& i4(std::int32_t v);
  RecordWriter& r4(float v);
  RecordWriter& r8(double v);
  RecordWriter& l4(bool v) { return i4(v ? 1 : 0); }
  // A character field of exactly `width` bytes, blank-padded or cut.
  RecordWriter& chars(std::string_view s, std::size_t width);
  RecordWriter& bytes(const void* p, std::size_t n);
  const std::vector<unsigned char>& data() const { return buf_; }
  std::size_t size() const { return buf_.size(); }
  void write(int unit) const { unit_write_record(unit, buf_.data(), buf_.size()); }
  void clear() { buf_.clear(); }

 private:
  std::vector<unsigned char> buf_;
};

// Reader of one unformatted record, in the order the values were written.
class RecordReader {
 public:
  explicit RecordReader(const std::vector<unsigned char>& rec) : rec_(rec) {}
  bool ok() const { return ok_; }
  std::size_t remaining() const { return rec_.size() - pos_; }
  std::int32_t i4();
  float r4();
  double r8();
  bool l4() { return i4() != 0; }
  std::string chars(std::size_t width);

 private:
  const std::vector<unsigned char>& rec_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace zqora
