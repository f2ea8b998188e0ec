// Logical units: formatted and unformatted sequential files, open statuses,
// positioning and the default "fort.N" connection.
#include "runtime/units.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "runtime/abort.h"
#include "runtime/recread.h"
#include "support/child.h"

using namespace zqora;
using zqtest::slurp;
using zqtest::spit;

namespace {

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_units();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    reset_units();
    std::filesystem::current_path(old_);
  }
  std::string p(const std::string& n) { return (dir_ / n).string(); }
  zqtest::TempDir dir_;
  std::filesystem::path old_;
};

OpenSpec opts(FileStatus s, FileForm f = FileForm::Formatted, FileAccess a = FileAccess::Sequential) {
  OpenSpec o;
  o.status = s;
  o.form = f;
  o.access = a;
  return o;
}

TEST_F(Units, FormattedWriteRewindReadBackspace) {
  ASSERT_TRUE(unit_open(20, p("a.txt"), opts(FileStatus::New)));
  unit_write(20, "first");
  unit_write(20, "");
  unit_write(20, "third  ");
  unit_rewind(20);
  std::string l;
  ASSERT_TRUE(unit_read(20, l));
  EXPECT_EQ(l, "first");
  ASSERT_TRUE(unit_read(20, l));
  EXPECT_EQ(l, "");
  unit_backspace(20);
  ASSERT_TRUE(unit_read(20, l));
  EXPECT_EQ(l, "");
  ASSERT_TRUE(unit_read(20, l));
  EXPECT_EQ(l, "third  ");
  EXPECT_FALSE(unit_read(20, l));
  unit_close(20);
  EXPECT_EQ(slurp(p("a.txt")), "first\n\nthird  \n");
}

TEST_F(Units, WritingMakesTheRecordTheLastOne) {
  spit(p("b.txt"), "one\ntwo\nthree\n");
  ASSERT_TRUE(unit_open(21, p("b.txt"), opts(FileStatus::Old)));
  std::string l;
  ASSERT_TRUE(unit_read(21, l));
  unit_write(21, "TWO");
  unit_close(21);
  EXPECT_EQ(slurp(p("b.txt")), "one\nTWO\n");
}

TEST_F(Units, OpenStatuses) {
  // OLD needs the file, NEW refuses an existing one; failures leave nothing behind.
  std::string why;
  EXPECT_FALSE(unit_open(22, p("missing"), opts(FileStatus::Old), &why));
  EXPECT_FALSE(std::filesystem::exists(p("missing")));
  EXPECT_FALSE(unit_is_open(22));
  spit(p("exists"), "x\n");
  EXPECT_FALSE(unit_open(22, p("exists"), opts(FileStatus::New)));
  EXPECT_EQ(slurp(p("exists")), "x\n");
  // UNKNOWN keeps the existing content until the first write.
  ASSERT_TRUE(unit_open(22, p("exists"), opts(FileStatus::Unknown)));
  std::string l;
  ASSERT_TRUE(unit_read(22, l));
  EXPECT_EQ(l, "x");
  // APPEND continues after the existing records.
  ASSERT_TRUE(unit_open(22, p("exists"), opts(FileStatus::Old, FileForm::Formatted, FileAccess::Append)));
  unit_write(22, "y");
  unit_close(22);
  EXPECT_EQ(slurp(p("exists")), "x\ny\n");
  // A directory is no file.
  EXPECT_FALSE(unit_open(22, dir_.path().string(), opts(FileStatus::Old)));
  // SCRATCH has no name and vanishes.
  ASSERT_TRUE(unit_open(23, "", opts(FileStatus::Scratch)));
  unit_write(23, "tmp");
  unit_rewind(23);
  ASSERT_TRUE(unit_read(23, l));
  EXPECT_EQ(l, "tmp");
  EXPECT_TRUE(unit_inquire(23)->scratch);
  unit_close(23);
}

TEST_F(Units, CloseWithDeleteAndInquire) {
  ASSERT_TRUE(unit_open(24, p("d.bin"), opts(FileStatus::New, FileForm::Unformatted)));
  auto info = unit_inquire(24);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->form, FileForm::Unformatted);
  EXPECT_EQ(unit_of_file(p("d.bin")), 24);
  unit_close(24, true);
  EXPECT_FALSE(std::filesystem::exists(p("d.bin")));
  EXPECT_FALSE(unit_inquire(24));
}

TEST_F(Units, UnconnectedUnitUsesFortFile) {
  unit_write(37, "hello");
  unit_close(37);
  EXPECT_EQ(slurp(p("fort.37")), "hello\n");
}

TEST_F(Units, UnformattedRecordsAreFramedByTheirLength) {
  RecordWriter w;
  w.i4(7).r4(1.5f).r8(-2.25).chars("AB", 4);
  w.write(30);
  RecordWriter e;
  e.write(30);  // an empty record is two zero lengths
  unit_close(30);
  std::string raw = slurp(p("fort.30"));
  ASSERT_EQ(raw.size(), 4u + 20u + 4u + 8u);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 20);
  EXPECT_EQ(raw.substr(0, 4), raw.substr(24, 4));
  EXPECT_EQ(raw.substr(20, 4), "AB  ");

  OpenSpec o = opts(FileStatus::Old, FileForm::Unformatted);
  ASSERT_TRUE(unit_open(30, p("fort.30"), o));
  std::vector<unsigned char> rec;
  ASSERT_TRUE(unit_read_record(30, rec));
  RecordReader r(rec);
  EXPECT_EQ(r.i4(), 7);
  EXPECT_EQ(r.r4(), 1.5f);
  EXPECT_EQ(r.r8(), -2.25);
  EXPECT_EQ(r.chars(4), "AB  ");
  EXPECT_TRUE(r.ok());
  r.i4();
  EXPECT_FALSE(r.ok());  // reading past the record is noticed, not a crash
  ASSERT_TRUE(unit_read_record(30, rec));
  EXPECT_TRUE(rec.empty());
  EXPECT_FALSE(unit_read_record(30, rec));
  // Backspace twice returns to the first record.
  unit_backspace(30);
  unit_backspace(30);
  ASSERT_TRUE(unit_read_record(30, rec));
  EXPECT_EQ(rec.size(), 20u);
}

// The data file reader keeps one buffer for all records: each record is
// still taken at its own length after a longer one.
TEST_F(Units, DataReaderTakesEachRecordAtItsOwnLength) {
  RecordWriter a;
  a.r8(1.0).r8(2.0).r8(3.0);
  a.write(34);
  RecordWriter b;
  b.i4(5);
  b.write(34);
  RecordWriter c;
  c.write(34);
  RecordWriter d;
  d.r4(0.5f).r4(-0.25f);
  d.write(34);
  unit_close(34);
  ASSERT_TRUE(unit_open(34, p("fort.34"), opts(FileStatus::Old, FileForm::Unformatted)));
  DataFileReader in(34, "fort.34");
  in.next();
  double v[3] = {};
  in.r8s(v, 3);
  EXPECT_EQ(in.bytes(), 24u);
  EXPECT_EQ(v[2], 3.0);
  in.next();
  EXPECT_EQ(in.bytes(), 4u);
  EXPECT_EQ(in.remaining(), 4u);
  EXPECT_EQ(in.i4(), 5);
  EXPECT_EQ(in.remaining(), 0u);
  in.next();
  EXPECT_EQ(in.bytes(), 0u);
  in.next();
  float f[2] = {};
  in.r4s(f, 2);
  EXPECT_EQ(in.bytes(), 8u);
  EXPECT_EQ(f[1], -0.25f);
  EXPECT_FALSE(in.next_or_end());
  EXPECT_EQ(in.bytes(), 0u);
  unit_close(34);
}

TEST_F(Units, DamagedUnformattedFrameIsRefused) {
  spit(p("bad.bin"), std::string("\x08\x00\x00\x00" "abcdefgh" "\x09\x00\x00\x00", 16));
  ASSERT_TRUE(unit_open(31, p("bad.bin"), opts(FileStatus::Old, FileForm::Unformatted)));
  std::vector<unsigned char> rec;
  EXPECT_FALSE(unit_read_record(31, rec));
}

TEST_F(Units, DirectAccessRecords) {
  OpenSpec o = opts(FileStatus::New, FileForm::Unformatted, FileAccess::Direct);
  ASSERT_TRUE(unit_open(32, p("dir.bin"), o));
  int a = 11, b = 22, c = 0;
  unit_write_direct(32, 2, &b, 4);
  unit_write_direct(32, 1, &a, 4);
  ASSERT_TRUE(unit_read_direct(32, 2, &c, 4));
  EXPECT_EQ(c, 22);
  ASSERT_TRUE(unit_read_direct(32, 1, &c, 4));
  EXPECT_EQ(c, 11);
  EXPECT_FALSE(unit_read_direct(32, 3, &c, 4));
}

}  // namespace

namespace {

TEST_F(Units, DamagedLengthDoesNotAllocateBeyondTheFile) {
  // A frame claiming a record of 2 GB in a file of 12 bytes.
  spit(p("huge.bin"), std::string("\xff\xff\xff\x7f" "abcd" "\xff\xff\xff\x7f", 12));
  ASSERT_TRUE(unit_open(33, p("huge.bin"), opts(FileStatus::Old, FileForm::Unformatted)));
  std::vector<unsigned char> rec;
  EXPECT_FALSE(unit_read_record(33, rec));
  EXPECT_LT(rec.capacity(), 1024u);
}

}  // namespace

namespace {

// A write that the system refuses (a full device) aborts the run naming the
// unit and its file, once; during an abort's own report it waits for the
// next flush.
TEST_F(Units, WriteErrorsAbortNamingTheUnitAndItsFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  auto reason_of = [](auto&& fn) {
    try {
      fn();
    } catch (const RunAborted& a) {
      return a.reason();
    }
    return std::string("no abort");
  };
  const std::string full = ": No space left on device";
  ASSERT_TRUE(unit_open(34, "/dev/full", opts(FileStatus::Old)));
  unit_write(34, "lost");
  EXPECT_EQ(reason_of([] { flush_all_units(); }), "WRITE ERROR ON UNIT 34, FILE /dev/full" + full);
  EXPECT_EQ(reason_of([] { flush_all_units(); }), "no abort");  // reported once
  unit_close(34);

  ASSERT_TRUE(unit_open(35, "/dev/full", opts(FileStatus::Old, FileForm::Unformatted)));
  RecordWriter().i4(7).write(35);
  EXPECT_EQ(reason_of([] { unit_close(35); }), "WRITE ERROR ON UNIT 35, FILE /dev/full" + full);
  EXPECT_FALSE(unit_is_open(35));

  ASSERT_TRUE(unit_open(36, "/dev/full", opts(FileStatus::Old)));
  {
    const UnitFailureHold hold;
    unit_write(36, "lost while an abort reports");
    EXPECT_EQ(reason_of([] { flush_all_units(); }), "no abort");
  }
  EXPECT_EQ(reason_of([] { flush_all_units(); }), "WRITE ERROR ON UNIT 36, FILE /dev/full" + full);
  unit_close(36);

  ASSERT_TRUE(unit_open(37, "/dev/full", opts(FileStatus::Old)));
  unit_write(37, "lost at the end");
  EXPECT_FALSE(close_all_units());
  EXPECT_TRUE(close_all_units());
}

}  // namespace

namespace {

// A named pipe read through a unit: without a writer it reads as an empty
// file, with one as what the writer sent, up to its close; neither waits
// for ever. The reads run in a child that an alarm ends if they hang.
TEST_F(Units, NamedPipeReadsAsWhatItsWritersSendThenEnds) {
  ASSERT_EQ(mkfifo(p("pipe").c_str(), 0600), 0);
  struct Case {
    const char* what;
    const char* sent;  // nullptr: no writer
    FileForm form;
  };
  const Case cases[] = {{"formatted, no writer", nullptr, FileForm::Formatted},
                        {"unformatted, no writer", nullptr, FileForm::Unformatted},
                        {"formatted, two lines sent", "abc\ndef\n", FileForm::Formatted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = p("pipe");
    const zqtest::ChildResult r = zqtest::run_child(dir_.path(), [&]() -> int {
      alarm(10);
      reset_units();
      if (!unit_open(40, name, opts(FileStatus::Old, c.form))) return 2;
      if (c.sent) {
        // The writer finds the unit's own end open, writes and leaves.
        const pid_t w = fork();
        if (w == 0) {
          const int fd = ::open(name.c_str(), O_WRONLY);
          const ssize_t n = ::write(fd, c.sent, std::strlen(c.sent));
          _exit(n > 0 ? 0 : 1);
        }
        int ws = 0;
        waitpid(w, &ws, 0);
      }
      std::string got, line;
      if (c.form == FileForm::Formatted) {
        while (unit_read(40, line)) got += line + "|";
      } else {
        std::vector<unsigned char> rec;
        if (unit_read_record(40, rec)) got = "a record";
      }
      std::printf("%s", got.c_str());
      return 0;
    });
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.sent ? "abc|def|" : "");
  }
}

}  // namespace
