// Unformatted sequential files exchanged with a Fortran program, both ways:
// what the unit layer writes is read by a gfortran-compiled reader, and what
// gfortran writes is read back by the unit layer. Skipped without gfortran.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/units.h"

namespace zqora {
namespace {

namespace fs = std::filesystem;

// The Fortran side: reads ours.bin, reports what it read in read.txt (bit
// patterns in hexadecimal, so that nothing is lost), and writes theirs.bin.
constexpr const char* kProgram = R"(program interop
  implicit none
  integer(4) :: i, k(3), ibits
  integer(8) :: dbits
  real(4) :: r
  real(8) :: d
  character(len=8) :: c
  open(10, file='ours.bin', form='unformatted', access='sequential', status='old')
  read(10) i, r, d, c
  read(10) k
  read(10)
  read(10) d
  close(10)
  open(11, file='read.txt', form='formatted', status='replace')
  write(11, '(I0)') i
  ibits = transfer(r, ibits)
  write(11, '(Z8.8)') ibits
  write(11, '(A)') c
  write(11, '(3(1X,I0))') k
  dbits = transfer(d, dbits)
  write(11, '(Z16.16)') dbits
  close(11)
  open(12, file='theirs.bin', form='unformatted', access='sequential', status='replace')
  write(12) -123456789_4, 1.25e-3_4, -2.5d300, 'fortran!'
  write(12) (/ 1_4, -2_4, 3_4 /)
  write(12)
  write(12) 'a longer character record of 40 chars.. '
  close(12)
end program
)";

// The compiler, from $FC or the usual places; empty when there is none.
std::string find_gfortran() {
  if (const char* fc = std::getenv("FC"); fc && *fc && fs::exists(fc)) return fc;
  if (fs::exists("/usr/bin/gfortran")) return "/usr/bin/gfortran";
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
      fs::path p = fs::path(dir) / "gfortran";
      if (!dir.empty() && fs::exists(p)) return p.string();
    }
  }
  return {};
}

// Run a program with arguments in `dir` (no shell); its exit status.
int run_in(const fs::path& dir, const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UnformattedInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    fc_ = find_gfortran();
    if (fc_.empty()) GTEST_SKIP() << "gfortran not found";
    dir_ = fs::temp_directory_path() / ("zq_interop_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    reset_units();
  }
  void TearDown() override {
    reset_units();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string fc_;
  fs::path dir_;
};

TEST_F(UnformattedInterop, FilesAreReadOnBothSides) {
  const float r = 3.14159274f;
  const double d = -1.0e-300 / 3.0;
  OpenSpec out;
  out.status = FileStatus::Replace;
  out.form = FileForm::Unformatted;
  ASSERT_TRUE(unit_open(21, (dir_ / "ours.bin").string(), out));
  RecordWriter w;
  w.i4(-2147483647 - 1).r4(r).r8(6.02214076e23).chars("abc", 8).write(21);
  w.clear();
  w.i4(7).i4(-8).i4(2147483647).write(21);
  w.clear();
  w.write(21);  // an empty record
  w.clear();
  w.r8(d).write(21);
  unit_close(21);

  { std::ofstream(dir_ / "interop.f90") << kProgram; }
  ASSERT_EQ(run_in(dir_, {fc_, "-o", "interop", "interop.f90"}), 0) << "compiling the Fortran reader failed";
  ASSERT_EQ(run_in(dir_, {(dir_ / "interop").string()}), 0) << "the Fortran reader failed on our file";

  // What the Fortran side read from our file.
  std::uint32_t rbits;
  std::memcpy(&rbits, &r, 4);
  std::uint64_t dbits;
  std::memcpy(&dbits, &d, 8);
  char rhex[16], dhex[24];
  std::snprintf(rhex, sizeof rhex, "%08X", rbits);
  std::snprintf(dhex, sizeof dhex, "%016llX", static_cast<unsigned long long>(dbits));
  std::ifstream in(dir_ / "read.txt");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<std::string> want = {"-2147483648", rhex, "abc     ", " 7 -8 2147483647", dhex};
  EXPECT_EQ(lines, want);

  // What the Fortran side wrote, read through the unit layer.
  OpenSpec old;
  old.status = FileStatus::Old;
  old.form = FileForm::Unformatted;
  old.readonly = true;
  ASSERT_TRUE(unit_open(22, (dir_ / "theirs.bin").string(), old));
  std::vector<unsigned char> rec;
  ASSERT_TRUE(unit_read_record(22, rec));
  {
    RecordReader rr(rec);
    EXPECT_EQ(rr.i4(), -123456789);
    EXPECT_EQ(rr.r4(), 1.25e-3f);
    EXPECT_EQ(rr.r8(), -2.5e300);
    EXPECT_EQ(rr.chars(8), "fortran!");
    EXPECT_TRUE(rr.ok());
    EXPECT_EQ(rr.remaining(), 0u);
  }
  ASSERT_TRUE(unit_read_record(22, rec));
  {
    RecordReader rr(rec);
    EXPECT_EQ(rr.i4(), 1);
    EXPECT_EQ(rr.i4(), -2);
    EXPECT_EQ(rr.i4(), 3);
    EXPECT_EQ(rr.remaining(), 0u);
  }
  ASSERT_TRUE(unit_read_record(22, rec));
  EXPECT_TRUE(rec.empty());
  ASSERT_TRUE(unit_read_record(22, rec));
  {
    RecordReader rr(rec);
    EXPECT_EQ(rr.chars(40), "a longer character record of 40 chars.. ");
    rr.i4();  // reading past the end of the record is reported, not undefined
    EXPECT_FALSE(rr.ok());
  }
  EXPECT_FALSE(unit_read_record(22, rec));  // end of file
  unit_close(22);
}

}  // namespace
}  // namespace zqora
