// Logical units on top of C streams.
#include "runtime/units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "runtime/abort.h"

namespace zqora {

namespace {

enum class LastOp { None, Read, Write };

struct Unit {
  std::FILE* f = nullptr;
  std::string name;
  OpenSpec opts;
  bool standard = false;  // one of the process's standard streams
  bool scratch = false;
  LastOp last = LastOp::None;
  bool failed = false;  // a write failed and was reported: not reported again
  int pending = 0;      // errno of a write failure not reported yet (0: none)
};

// Write failures are held while an abort writes its own report; they are
// reported at the next flush outside it.
int hold_depth = 0;

std::map<int, Unit>& table() {
  static std::map<int, Unit> units;
  return units;
}

// The streams of the open files as a signal handler sees them. A handler
// may interrupt the unit table in the middle of a change (a node being
// added or erased, a stream being closed), so it reads this fixed list
// instead: a slot is filled once its stream is open and emptied before the
// stream is closed, and nothing here is allocated or freed.
struct SignalSlot {
  volatile std::sig_atomic_t unit = -1;
  std::FILE* volatile f = nullptr;
  const char* volatile name = nullptr;  // the file name held by the unit table
  volatile std::sig_atomic_t failed = 0;  // a write failure was reported already
};
constexpr int kSignalSlots = 128;
SignalSlot signal_slots[kSignalSlots];

void show_to_signals(int n, std::FILE* f, const char* name) {
  for (SignalSlot& s : signal_slots) {
    if (s.f != nullptr) continue;
    s.unit = n;
    s.name = name;
    s.failed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    s.f = f;
    return;
  }
}

void hide_from_signals(std::FILE* f) {
  for (SignalSlot& s : signal_slots) {
    if (s.f != f) continue;
    s.f = nullptr;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return;
  }
}

void failed_for_signals(std::FILE* f) {
  for (SignalSlot& s : signal_slots)
    if (s.f == f) s.failed = 1;
}

Unit* find(int n) {
  auto& t = table();
  auto it = t.find(n);
  if (it != t.end()) return &it->second;
  // The standard streams are connected from the start.
  if (n == kStdErr || n == kStdIn || n == kStdOut) {
    Unit u;
    u.f = n == kStdErr ? stderr : n == kStdIn ? stdin : stdout;
    u.standard = true;
    u.opts.status = FileStatus::Old;
    return &t.emplace(n, u).first->second;
  }
  return nullptr;
}

// A unit nobody connected is connected to "fort.N" at its first use.
Unit& use(int n, FileForm form) {
  if (Unit* u = find(n)) return *u;
  OpenSpec opts;
  opts.status = FileStatus::Unknown;
  opts.form = form;
  std::string why;
  std::string name = "fort." + std::to_string(n);
  if (!unit_open(n, name, opts, &why)) zqabrt("UNITS", "CANNOT OPEN " + name + ": " + why);
  return *find(n);
}

// The file of a unit as a write-error report names it.
std::string file_of(const Unit& u, int n) {
  if (!u.name.empty()) return u.name;
  if (u.standard) return n == kStdErr ? "standard error" : n == kStdIn ? "standard input" : "standard output";
  return "scratch file";
}

[[noreturn]] void report_write_error(int n, const std::string& file, int err) {
  zqabrt("UNITS", "WRITE ERROR ON UNIT " + std::to_string(n) + ", FILE " + file + ": " + std::strerror(err));
}

// Every write, flush and close of a unit ends here with its outcome: a
// failure (the data are lost) aborts the run naming the unit and its file,
// once per unit; while an abort is being reported the failure waits.
void check(Unit& u, int n, bool ok) {
  if (ok || u.failed) return;
  const int err = errno != 0 ? errno : EIO;
  u.failed = true;
  if (hold_depth > 0) {
    u.pending = err;
    return;
  }
  failed_for_signals(u.f);
  report_write_error(n, file_of(u, n), err);
}

// A failure held during an abort, reported now.
void report_pending(Unit& u, int n) {
  if (u.pending == 0 || hold_depth > 0) return;
  const int err = u.pending;
  u.pending = 0;
  failed_for_signals(u.f);
  report_write_error(n, file_of(u, n), err);
}

void put(Unit& u, int n, const void* data, std::size_t len) {
  if (len == 0) return;
  errno = 0;
  check(u, n, std::fwrite(data, 1, len, u.f) == len);
}

void flush(Unit& u, int n) {
  errno = 0;
  check(u, n, std::fflush(u.f) == 0);
}

bool regular(std::FILE* f) {
  struct stat st;
  return fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// Switch the stream between reading and writing as C streams require, and
// make a write on a sequential file its last record.
void before_write(Unit& u, int n) {
  if (u.last == LastOp::Read || u.last == LastOp::None) {
    if (!u.standard && regular(u.f)) {
      off_t pos = ftello(u.f);
      std::fseek(u.f, 0, SEEK_CUR);
      if (u.opts.access != FileAccess::Direct && pos >= 0) {
        flush(u, n);
        if (ftruncate(fileno(u.f), pos) != 0) { /* read-only or special file: keep the content */ }
        fseeko(u.f, pos, SEEK_SET);
      }
    }
  }
  u.last = LastOp::Write;
}

// A named pipe opened for reading and writing holds a write end of its own:
// a read then waits for ever when nobody else writes, and never meets the
// end of the data. Before its first read the pipe is taken again for
// reading only, so that a pipe without a writer reads as an empty file and
// one with a writer as what it sends until the writer closes.
void read_pipe_alone(Unit& u, int n) {
  struct stat st;
  if (u.standard || u.name.empty() || fstat(fileno(u.f), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
  if ((fcntl(fileno(u.f), F_GETFL) & O_ACCMODE) != O_RDWR) return;
  // Opened without waiting for a writer, then read in the ordinary way.
  const int fd = ::open(u.name.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return;
  std::FILE* g = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? fdopen(fd, "r") : nullptr;
  if (!g) {
    ::close(fd);
    return;
  }
  hide_from_signals(u.f);
  std::fclose(u.f);
  u.f = g;
  show_to_signals(n, u.f, u.name.c_str());
}

void before_read(Unit& u, int n) {
  if (u.last == LastOp::None) read_pipe_alone(u, n);
  if (u.last == LastOp::Write && !u.standard) {
    flush(u, n);
    std::fseek(u.f, 0, SEEK_CUR);
  }
  u.last = LastOp::Read;
}

std::FILE* open_stream(const std::string& name, const OpenSpec& opts, std::string* why) {
  struct stat st;
  bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    if (why) *why = "is a directory";
    return nullptr;
  }
  std::FILE* f = nullptr;
  auto open_existing = [&]() -> std::FILE* {
    std::FILE* g = nullptr;
    if (!opts.readonly) g = std::fopen(name.c_str(), "r+");
    if (!g && (opts.readonly || errno == EACCES || errno == EROFS)) g = std::fopen(name.c_str(), "r");
    return g;
  };
  switch (opts.status) {
    case FileStatus::Old:
      if (!exists) {
        if (why) *why = "no such file";
        return nullptr;
      }
      f = open_existing();
      break;
    case FileStatus::New: {
      if (exists) {
        if (why) *why = "file exists";
        return nullptr;
      }
      int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        f = fdopen(fd, "w+");
        if (!f) ::close(fd);
      }
      break;
    }
    case FileStatus::Unknown:
      f = exists ? open_existing() : std::fopen(name.c_str(), "w+");
      break;
    case FileStatus::Replace:
      f = std::fopen(name.c_str(), "w+");
      break;
    case FileStatus::Scratch:
      f = std::tmpfile();
      break;
  }
  if (!f && why) *why = std::strerror(errno);
  return f;
}

}  // namespace

bool unit_open(int n, const std::string& name, const OpenSpec& opts, std::string* why) {
  unit_close(n);
  std::FILE* f = open_stream(name, opts, why);
  if (!f) return false;
  Unit u;
  u.f = f;
  u.name = opts.status == FileStatus::Scratch ? std::string() : name;
  u.opts = opts;
  u.scratch = opts.status == FileStatus::Scratch;
  if (opts.access == FileAccess::Append) std::fseek(f, 0, SEEK_END);
  // Appending continues after the existing records; nothing is cut off.
  u.last = opts.access == FileAccess::Append ? LastOp::Write : LastOp::None;
  Unit& kept = table()[n] = u;
  show_to_signals(n, kept.f, kept.name.empty() ? "scratch file" : kept.name.c_str());
  return true;
}

void unit_close(int n, bool remove) {
  auto& t = table();
  auto it = t.find(n);
  if (it == t.end()) return;
  Unit& u = it->second;
  if (u.standard) {
    flush(u, n);
    return;
  }
  // The unit is gone before a failure is reported, so that the abort's own
  // writing never meets the closed stream.
  hide_from_signals(u.f);
  errno = 0;
  const bool closed = std::fclose(u.f) == 0;
  const int err = u.pending != 0 ? u.pending : (closed || u.failed) ? 0 : (errno != 0 ? errno : EIO);
  const std::string file = file_of(u, n);
  if (remove && !u.name.empty()) std::remove(u.name.c_str());
  t.erase(it);
  if (err != 0 && hold_depth == 0) report_write_error(n, file, err);
}

bool unit_is_open(int n) { return find(n) != nullptr; }

std::optional<UnitInfo> unit_inquire(int n) {
  Unit* u = find(n);
  if (!u) return std::nullopt;
  return UnitInfo{u->name, u->opts.form, u->opts.access, u->scratch, u->opts.readonly};
}

int unit_of_file(const std::string& name) {
  for (auto& [n, u] : table())
    if (!u.standard && !u.name.empty() && u.name == name) return n;
  return 0;
}

void unit_rewind(int n) {
  Unit* u = find(n);
  if (!u || u->standard) return;
  flush(*u, n);
  std::rewind(u->f);
  u->last = LastOp::None;
}

void unit_backspace(int n) {
  Unit* u = find(n);
  if (!u || u->standard) return;
  flush(*u, n);
  off_t pos = ftello(u->f);
  if (pos <= 0) return;
  int fd = fileno(u->f);
  if (u->opts.form == FileForm::Unformatted) {
    std::uint32_t len = 0;
    if (pread(fd, &len, 4, pos - 4) != 4) return;
    off_t start = pos - 8 - static_cast<off_t>(len);
    fseeko(u->f, start < 0 ? 0 : start, SEEK_SET);
  } else {
    // Step over the line end of the previous record, then back to the one before it.
    off_t p = pos - 1;
    char c;
    while (p > 0) {
      if (pread(fd, &c, 1, p - 1) != 1) break;
      if (c == '\n') break;
      --p;
    }
    fseeko(u->f, p, SEEK_SET);
  }
  u->last = LastOp::None;
}

void unit_write(int n, std::string_view line) {
  Unit& u = use(n, FileForm::Formatted);
  before_write(u, n);
  put(u, n, line.data(), line.size());
  put(u, n, "\n", 1);
}

void unit_write_lines(int n, std::string_view text) {
  Unit& u = use(n, FileForm::Formatted);
  before_write(u, n);
  put(u, n, text.data(), text.size());
}

bool unit_read(int n, std::string& line) {
  Unit& u = use(n, FileForm::Formatted);
  before_read(u, n);
  line.clear();
  // One line at a time into a buffer kept between calls (a read allocates
  // only when a line is longer than any before it).
  static char* buf = nullptr;
  static std::size_t cap = 0;
  const ssize_t got = getline(&buf, &cap, u.f);
  if (got <= 0) return false;
  std::size_t len = static_cast<std::size_t>(got);
  if (buf[len - 1] == '\n') --len;
  line.assign(buf, len);
  return true;  // a last line without its line end still counts
}

void unit_write_record(int n, const void* data, std::size_t len) {
  Unit& u = use(n, FileForm::Unformatted);
  before_write(u, n);
  if (len > 0x7fffffffu) zqabrt("UNITS", "RECORD TOO LONG");
  std::uint32_t l = static_cast<std::uint32_t>(len);
  unsigned char b[4] = {static_cast<unsigned char>(l), static_cast<unsigned char>(l >> 8),
                        static_cast<unsigned char>(l >> 16), static_cast<unsigned char>(l >> 24)};
  put(u, n, b, 4);
  put(u, n, data, len);
  put(u, n, b, 4);
}

namespace {

template <class Buffer>
bool read_record_into(int n, Buffer& buf, std::size_t& len) {
  Unit& u = use(n, FileForm::Unformatted);
  before_read(u, n);
  unsigned char b[4];
  if (std::fread(b, 1, 4, u.f) != 4) return false;
  std::uint32_t l = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  if (l > 0x7fffffffu) return false;
  // A damaged length must not make us allocate more than the file still holds.
  if (regular(u.f)) {
    struct stat st;
    off_t pos = ftello(u.f);
    if (fstat(fileno(u.f), &st) != 0 || pos < 0 || static_cast<off_t>(l) + 4 > st.st_size - pos) return false;
  }
  // The buffer only grows: bytes beyond the record are left as they are.
  if (buf.size() < l) buf.resize(l);
  if (l && std::fread(buf.data(), 1, l, u.f) != l) return false;
  unsigned char e[4];
  if (std::fread(e, 1, 4, u.f) != 4 || std::memcmp(b, e, 4) != 0) return false;
  len = l;
  return true;
}

}  // namespace

bool unit_read_record(int n, std::vector<unsigned char>& rec) {
  std::size_t len = 0;
  if (!read_record_into(n, rec, len)) return false;
  rec.resize(len);
  return true;
}

bool unit_read_record_into(int n, RecordBuffer& buf, std::size_t& len) { return read_record_into(n, buf, len); }

long unit_damaged_frame(int n) {
  Unit& u = use(n, FileForm::Unformatted);
  before_read(u, n);
  std::fflush(u.f);
  struct stat st;
  const int fd = fileno(u.f);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  const off_t size = st.st_size;
  off_t pos = 0;
  long nrec = 0;
  while (pos < size) {
    ++nrec;
    unsigned char b[4], e[4];
    if (size - pos < 8 || pread(fd, b, 4, pos) != 4) return nrec;
    const std::uint32_t l = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    if (l > 0x7fffffffu || static_cast<off_t>(l) > size - pos - 8) return nrec;
    if (pread(fd, e, 4, pos + 4 + static_cast<off_t>(l)) != 4 || std::memcmp(b, e, 4) != 0) return nrec;
    pos += 8 + static_cast<off_t>(l);
  }
  unit_rewind(n);
  return 0;
}

bool unit_at_end(int n) {
  Unit& u = use(n, FileForm::Unformatted);
  before_read(u, n);
  const int c = std::fgetc(u.f);
  if (c == EOF) return true;
  std::ungetc(c, u.f);
  return false;
}

bool unit_read_direct(int n, long recno, void* data, std::size_t recl) {
  Unit& u = use(n, FileForm::Unformatted);
  before_read(u, n);
  if (recno < 1) return false;
  if (fseeko(u.f, static_cast<off_t>(recno - 1) * static_cast<off_t>(recl), SEEK_SET) != 0) return false;
  return std::fread(data, 1, recl, u.f) == recl;
}

void unit_write_direct(int n, long recno, const void* data, std::size_t recl) {
  Unit& u = use(n, FileForm::Unformatted);
  u.last = LastOp::Write;
  if (recno < 1) zqabrt("UNITS", "INVALID RECORD NUMBER");
  fseeko(u.f, static_cast<off_t>(recno - 1) * static_cast<off_t>(recl), SEEK_SET);
  put(u, n, data, recl);
}

void flush_all_units() {
  find(kStdOut);
  find(kStdErr);
  for (auto& [n, u] : table()) {
    if (!u.f || n == kStdIn) continue;
    flush(u, n);
    report_pending(u, n);
  }
}

bool close_all_units() {
  auto& t = table();
  bool all_written = true;
  for (auto it = t.begin(); it != t.end();) {
    Unit& u = it->second;
    if (!u.standard) hide_from_signals(u.f);
    errno = 0;
    const bool ok = (u.standard ? std::fflush(u.f) == 0 : std::fclose(u.f) == 0) || u.failed;
    if (!ok || u.pending != 0) {
      // The run has ended: the failure can only be told on standard error.
      const int err = u.pending != 0 ? u.pending : errno != 0 ? errno : EIO;
      std::fprintf(stderr, " *** Write error on unit %d, file %s: %s ***\n", it->first, file_of(u, it->first).c_str(),
                   std::strerror(err));
      all_written = false;
      u.pending = 0;
    }
    it = u.standard ? std::next(it) : t.erase(it);
  }
  return all_written;
}

namespace {

void say_on_stderr(const char* text) {
  const std::size_t len = std::strlen(text);
  if (::write(STDERR_FILENO, text, len) != static_cast<ssize_t>(len)) return;
}

// A unit number in decimal, into a buffer of the caller's.
const char* decimal(int v, char (&buf)[16]) {
  char* p = buf + sizeof buf - 1;
  *p = '\0';
  const bool negative = v < 0;
  unsigned m = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do *--p = static_cast<char>('0' + m % 10); while ((m /= 10) != 0);
  if (negative) *--p = '-';
  return p;
}

}  // namespace

// The streams are written out without taking their locks: the handler may
// have interrupted a write that holds one, and would wait for it for ever.
bool flush_units_on_signal() {
  bool all_written = fflush_unlocked(stdout) == 0;
  for (const SignalSlot& s : signal_slots) {
    std::FILE* const f = s.f;
    if (f == nullptr) continue;
    errno = 0;
    if (fflush_unlocked(f) == 0 || s.failed) continue;
    const int err = errno != 0 ? errno : EIO;
    char buf[16];
    say_on_stderr(" *** Write error on unit ");
    say_on_stderr(decimal(s.unit, buf));
    say_on_stderr(", file ");
    say_on_stderr(s.name != nullptr ? s.name : "?");
    say_on_stderr(": ");
    say_on_stderr(std::strerror(err));
    say_on_stderr(" ***\n");
    all_written = false;
  }
  return all_written;
}

bool unit_write_report(int n, std::string_view line) {
  Unit* u = find(n);
  if (!u) {
    OpenSpec opts;
    opts.status = FileStatus::Unknown;
    std::string why;
    const std::string name = "fort." + std::to_string(n);
    if (!unit_open(n, name, opts, &why)) {
      // Told once: the next line of the report meets the same failure.
      static std::vector<int> told;
      if (std::find(told.begin(), told.end(), n) == told.end()) {
        told.push_back(n);
        std::fprintf(stderr, " *** Cannot open unit %d, file %s: %s ***\n", n, name.c_str(), why.c_str());
      }
      return false;
    }
    u = find(n);
  }
  if (u->failed) return false;
  before_write(*u, n);
  errno = 0;
  const bool ok = std::fwrite(line.data(), 1, line.size(), u->f) == line.size() && std::fputc('\n', u->f) != EOF;
  if (ok) return true;
  // The failure is told here and not again.
  const int err = errno != 0 ? errno : EIO;
  u->failed = true;
  u->pending = 0;
  std::fprintf(stderr, " *** Write error on unit %d, file %s: %s ***\n", n, file_of(*u, n).c_str(), std::strerror(err));
  return false;
}

UnitFailureHold::UnitFailureHold() { ++hold_depth; }
UnitFailureHold::~UnitFailureHold() { --hold_depth; }

void reset_units() {
  close_all_units();
  table().clear();
}

RecordWriter& RecordWriter::i4(std::int32_t v) { return bytes(&v, 4); }
RecordWriter& RecordWriter::r4(float v) { return bytes(&v, 4); }
RecordWriter& RecordWriter::r8(double v) { return bytes(&v, 8); }
RecordWriter& RecordWriter::chars(std::string_view s, std::size_t width) {
  std::size_t m = s.size() < width ? s.size() : width;
  buf_.insert(buf_.end(), s.begin(), s.begin() + static_cast<long>(m));
  buf_.insert(buf_.end(), width - m, static_cast<unsigned char>(' '));
  return *this;
}
RecordWriter& RecordWriter::bytes(const void* p, std::size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  buf_.insert(buf_.end(), c, c + n);
  return *this;
}

std::int32_t RecordReader::i4() {
  std::int32_t v = 0;
  if (remaining() < 4) { ok_ = false; return 0; }
  std::memcpy(&v, rec_.data() + pos_, 4);
  pos_ += 4;
  return v;
}
float RecordReader::r4() {
  float v = 0;
  if (remaining() < 4) { ok_ = false; return 0; }
  std::memcpy(&v, rec_.data() + pos_, 4);
  pos_ += 4;
  return v;
}
double RecordReader::r8() {
  double v = 0;
  if (remaining() < 8) { ok_ = false; return 0; }
  std::memcpy(&v, rec_.data() + pos_, 8);
  pos_ += 8;
  return v;
}
std::string RecordReader::chars(std::size_t width) {
  if (remaining() < width) { ok_ = false; return std::string(); }
  std::string s(reinterpret_cast<const char*>(rec_.data() + pos_), width);
  pos_ += width;
  return s;
}

}  // namespace zqora
