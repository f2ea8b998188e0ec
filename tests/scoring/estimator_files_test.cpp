// The unformatted result files of a run with two USRBIN binnings on one
// unit, a reduced-memory binning, a zero-skipping EVENTBIN binning and a
// USRTRACK and USRCOLL estimator: record lengths and contents, read back by
// our dump tool and by a separately compiled Fortran reader.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <sstream>

#include "estim_fixture.h"
#include "scoring/newplo.h"
#include "scoring/ubrmsm.h"

namespace zqtest {
namespace {

using namespace zqora;
namespace fs = std::filesystem;

// Shared by the two tests that check the same files, once through the dump tool and once through
// the Fortran reader, so a changed value in run_full_setup must be changed in both sets of
// expectations.
class FilesTest : public EstimTest {
 protected:
  // Define, allocate, score known values, run two events and the end of run.
  void run_full_setup() {
    // The first card gives the kind, the quantity, the unit and the upper edges, the "&" card the
    // lower edges and the bin counts. Here that is x 0..2, y 0..1 and z 0..3 in 2, 1 and 3 bins:
    // six cells of volume 1.
    usrbin(W(0, 208, -21, 2, 1, 3), "first");
    usrbin(W(0, 0, 0, 2, 1, 3), "&");
    // Same unit as the first binning, so both end up in fort.21 behind a single header record.
    usrbin(W(1, 208, -21, 2, 0, 1), "second");
    usrbin(W(0, 0, 0, 2, 1, 1), "&");
    usrbin(W(0, 208, -22, 1000, 2, 1), "reduced");
    usrbin(W(0, 0, 0, 1000, 1, 1), "&");
    extpar(2, W(500, 0, 0, 3, 3, 0), "");
    // The negative sign asks for zero cells to be skipped: the file shows kind 10 with nonzero=1
    // and holds pairs of cell number and value.
    evtbin(W(-10, 208, -23, 4, 1, 1), "events");
    evtbin(W(0, 0, 0, 4, 1, 1), "&");
    // The two definitions are interleaved on purpose of the check: each "&" card has to reach the
    // estimator of its own routine, giving 0.001..10 to "trk" and 0..1 to "coll", although the
    // USRCOLL card comes in between.
    usrtrk(W(-1, 201, -24, 3, 2.0, 5), "trk");
    usrcll(W(2, 1, -24, 2, 0.5, 4), "coll");
    usrtrk(W(10, 0.001), "&");
    usrcll(W(1, 0), "&");
    // Storage is laid out only once all cards are in. The start addresses in kbusbn, kausbn and
    // kbustc are therefore read after these calls.
    usbset();
    utcset();
    usbpro();
    utcpro();
    usevst();
    // Event 1 hits cells 2 and 4 of the EVENTBIN binning, one of them negative.
    CASLIM.ncase = 1;
    // weipri is the running total of primary weight, not the weight of one event. It goes 1, then
    // 2, and each event record holds the increase, so both show weight=1, while the end of run
    // divides by the total of 2.
    SUMCOU.weipri = 1.0;
    // Cells count from 1 and the first one lies at ke itself, so cell 2 is at ke + 1 and cell 4 at
    // ke + 3.
    const int ke = USRBN.kbusbn[4];
    BLNKCM.gmstor(ke + 1) = 2.5;
    BLNKCM.gmstor(ke + 3) = -1.0;
    usevpr();
    // Event 2 hits nothing.
    CASLIM.ncase = 2;
    SUMCOU.weipri = 2.0;
    usevpr();
    for (int c = 1; c <= 6; ++c) BLNKCM.gmstor(USRBN.kbusbn[1] + c - 1) = c;
    // The values are chosen to give round results: pi / (pi * 2) = 0.5 in the inner ring and 6 pi
    // / (3 pi * 2) = 1 in the outer one.
    BLNKCM.gmstor(USRBN.kbusbn[2]) = std::numbers::pi;
    BLNKCM.gmstor(USRBN.kbusbn[2] + 1) = 6 * std::numbers::pi;
    // Reduced list: cell 7 scored twice in a row (one pair), cell 3 once, and
    // a second pair of cell 7 as the list holds it after older insertions.
    const int kb = USRBN.kbusbn[3];
    // ubrmsm takes the address the cell would have in a full mesh, so kb + 6 means cell 7. The
    // score itself goes to the next free slot of the list, or is added to a pair found there.
    ubrmsm(3, kb + 6, 1.0);
    ubrmsm(3, kb + 2, 4.0);
    ubrmsm(3, kb + 6, 2.0);
    EXPECT_EQ(USRBN.nusdbn[3], 2);
    // A slot is a cell number at kausbn + k and its value at kb + k, and nusdbn counts the slots
    // in use, so all three are set together. Cell 7 then holds 1 + 2 + 5 = 8, written as 8 / (2 *
    // 2) = 2, and cell 3 gives 4 / 4 = 1.
    BLNKCM.nstor(USRBN.kausbn[3] + 2) = 7;
    BLNKCM.gmstor(kb + 2) = 5.0;
    USRBN.nusdbn[3] = 3;
    for (int k = 0; k < 5; ++k) BLNKCM.gmstor(USRTC.kbustc[1] + k) = 1.0;
    // Divided by volume 0.5, weight 2 and bin width 0.25, a product of 0.25, the scores 1 to 4 are
    // written as 4, 8, 12 and 16.
    for (int k = 0; k < 4; ++k) BLNKCM.gmstor(USRTC.kbustc[2] + k) = k + 1;
    newplo();
  }
};

// Title and time must match the texts set in EstimTest::reset, including the leading blank and the
// two blanks after the comma.
const char* kHeader = "header title=\"Test of the estimator files\" date=\" DATE: 21/12/26,  TIME: 21:00:00\"";

TEST_F(FilesTest, RecordLengthsAndContents) {
  run_full_setup();
  // The header is 80 + 32 characters and four 4-byte words, 128 in all. A binning record is a
  // 10-character name and nineteen 4-byte words, 86 in all. The cells follow as 4 bytes each.
  EXPECT_EQ(record_sizes("fort.21"), (std::vector<size_t>{128, 86, 24, 86, 8}));
  EXPECT_EQ(record_sizes("fort.22"), (std::vector<size_t>{128, 86, 4, 16}));
  // The event file is opened before any totals exist, so its header stops at 112 bytes. Each event
  // gives a 12-byte record (binning, ncase, weight) and one with the pair count and 8 bytes per
  // pair; the empty second event still writes its count of 0.
  EXPECT_EQ(record_sizes("fort.23"), (std::vector<size_t>{112, 86, 12, 4 + 16, 12, 4}));
  EXPECT_EQ(record_sizes("fort.24"), (std::vector<size_t>{128, 50, 20, 50, 16}));

  const std::string h = std::string(kHeader) + " weight=2 ncase=2 mcase=0 one=1\n";
  // Cartesian cells of volume 1 per primary weight 2; R-Z rings of volume
  // pi and 3 pi (radii 0..1 and 1..2, height 1).
  EXPECT_EQ(dump("fort.21"),
            h +
                "binning 1 \"first\" kind=0 quantity=208 x=0..2/2(1) y=0..1/1(1) z=0..3/3(1) nonzero=0 birks=0,0 tcut=1e+30\n"
                "cells 6: 0.5 1 1.5 2 2.5 3\n"
                "binning 2 \"second\" kind=1 quantity=208 x=0..2/2(1) y=-3.141593..3.141593/1(6.283185) z=0..1/1(1) "
                "nonzero=0 birks=0,0 tcut=1e+30\n"
                "cells 2: 0.5 1\n");
  // The three pairs merge into two; cell volume 2, weight 2.
  EXPECT_EQ(dump("fort.22"),
            h +
                "binning 3 \"reduced\" kind=0 quantity=208 x=0..1000/1000(1) y=0..2/1(2) z=0..1/1(1) nonzero=1 birks=0,0 "
                "tcut=1e+30\n"
                "count 2\npairs 2: 7=2 3=1\n");
  EXPECT_EQ(dump("fort.23"),
            std::string(kHeader) +
                "\n"
                "binning 4 \"events\" kind=10 quantity=208 x=0..4/4(1) y=0..1/1(1) z=0..1/1(1) nonzero=1 birks=0,0 "
                "tcut=1e+30\n"
                "event binning=4 ncase=1 weight=1\npairs 2: 2=2.5 4=-1\n"
                "event binning=4 ncase=2 weight=1\npairs 0:\n");
  // Track length: 1 per bin over volume 2, weight 2 and the logarithmic
  // width 0.001 (r^k - r^(k-1)), r = 10^0.8. Collision: linear width 0.25.
  std::string trk = "values 5:";
  // Four decades, 0.001 to 10, in five bins make the ratio of neighbouring edges 10^(4/5).
  const double r = std::pow(10.0, 0.8);
  for (int k = 1; k <= 5; ++k)
    trk += " " + usrdump::num(static_cast<float>(1.0 / (4.0 * 0.001 * (std::pow(r, k) - std::pow(r, k - 1)))));
  EXPECT_EQ(dump("fort.24"),
            h + "track/coll 1 \"trk\" type=-1 particle=201 region=3 volume=2 groups=0 e=0.001..10/5(" +
                usrdump::num(static_cast<float>(r)) + ")\n" + trk +
                "\n"
                "track/coll 2 \"coll\" type=2 particle=1 region=2 volume=0.5 groups=0 e=0..1/4(0.25)\n"
                "values 4: 4 8 12 16\n");
  // Every EVENTBIN value is cleared after its event.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(BLNKCM.gmstor(USRBN.kbusbn[4] + k), 0.0);
}

// ---------------------------------------------------------------------------
// The same files read by a Fortran program of its own.

constexpr const char* kReader = R"(program rd
  implicit none
  character(len=80) :: tit
  character(len=32) :: tim
  character(len=10) :: nam
  real(4) :: w, c(6), x(12), v(5)
  integer(4) :: nc, mc, one, nb, kind, id, nx, ny, nz, lz, n, cells(2), i
  real(4) :: xl, xh, dx, yl, yh, dy, zl, zh, dz, b1, b2, tc, pv(2)
  open(10, file='fort.21', form='unformatted', status='old')
  read(10) tit, tim, w, nc, mc, one
  write(*,'(A)') trim(tit)
  write(*,'(Z8.8,3(1X,I0))') transfer(w, 1), nc, mc, one
  read(10) nb, nam, kind, id, xl, xh, nx, dx, yl, yh, ny, dy, zl, zh, nz, dz, lz, b1, b2, tc
  write(*,'(I0,1X,A,8(1X,I0))') nb, trim(nam), kind, id, nx, ny, nz, lz
  read(10) c
  write(*,'(6(1X,Z8.8))') (transfer(c(i), 1), i = 1, 6)
  read(10) nb, nam, kind
  write(*,'(I0,1X,A,1X,I0)') nb, trim(nam), kind
  read(10) c(1:2)
  write(*,'(2(1X,Z8.8))') (transfer(c(i), 1), i = 1, 2)
  close(10)
  open(10, file='fort.22', form='unformatted', status='old')
  read(10) tit
  read(10) nb
  read(10) n
  read(10) (cells(i), pv(i), i = 1, n)
  write(*,'(I0,1X,I0,2(1X,I0,1X,Z8.8))') nb, n, (cells(i), transfer(pv(i), 1), i = 1, n)
  close(10)
  open(10, file='fort.23', form='unformatted', status='old')
  read(10) tit, tim
  read(10) nb, nam, kind
  read(10) nb, nc, w
  read(10) n, (cells(i), pv(i), i = 1, n)
  write(*,'(3(I0,1X),Z8.8,1X,I0,2(1X,I0,1X,Z8.8))') nb, nc, kind, transfer(w, 1), n, &
       (cells(i), transfer(pv(i), 1), i = 1, n)
  close(10)
  open(10, file='fort.24', form='unformatted', status='old')
  read(10) tit
  read(10) nb, nam, kind, id, nx, w, lz, xl, xh, ny, dx
  read(10) v
  write(*,'(I0,1X,A,5(1X,I0),3(1X,Z8.8))') nb, trim(nam), kind, id, nx, lz, ny, transfer(w, 1), &
       transfer(xh, 1), transfer(dx, 1)
  read(10) nb
  read(10) x(1:4)
  write(*,'(4(1X,Z8.8))') (transfer(x(i), 1), i = 1, 4)
  close(10)
end program
)";

std::string find_gfortran() {
  // FC counts only if it names an existing file, since execv does not search PATH. An empty result
  // makes the caller skip its test.
  if (const char* fc = std::getenv("FC"); fc && *fc && fs::exists(fc)) return fc;
  for (const char* p : {"/usr/bin/gfortran", "/usr/local/bin/gfortran"})
    if (fs::exists(p)) return p;
  return {};
}

// Runs argv[0] in dir with its standard output sent to out, and waits for it. Returns the exit
// status, 127 if the child could not set itself up or start the program, and -1 if fork failed or
// the child did not exit normally.
int run_in(const fs::path& dir, const std::vector<std::string>& argv, const fs::path& out) {
  // Output still buffered here would be copied into the child by fork and written a second time
  // when freopen flushes stdout.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!freopen(out.c_str(), "w", stdout)) _exit(127);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv needs the null pointer as the end of the list. The other entries point into argv,
    // which outlives the call.
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit leaves without running the exit handlers and buffer
    // flushes inherited from the test process.
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string hex(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  char b[16];
  std::snprintf(b, sizeof b, "%08X", u);
  return b;
}

TEST_F(FilesTest, ReadByAFortranProgram) {
  const std::string fc = find_gfortran();
  if (fc.empty()) GTEST_SKIP() << "gfortran not available";
  run_full_setup();
  // The reader is built in a directory of its own but run in cap.dir, because it opens the fort.NN
  // files by bare name.
  TempDir build;
  spit(build.path() / "rd.f90", kReader);
  ASSERT_EQ(run_in(build.path(), {fc, "-o", "rd", "rd.f90"}, build.path() / "cc.out"), 0) << slurp(build.path() / "cc.out");
  ASSERT_EQ(run_in(cap.dir.path(), {(build.path() / "rd").string()}, build.path() / "rd.out"), 0);
  const double r = std::pow(10.0, 0.8);
  // One entry per write statement of kReader, in its order. The leading blanks come from the 1X in
  // its formats. For fort.23 only the first event is read.
  std::vector<std::string> want = {
      "Test of the estimator files",
      hex(2.0f) + " 2 0 1",
      "1 first 0 208 2 1 3 0",
      " " + hex(0.5f) + " " + hex(1.0f) + " " + hex(1.5f) + " " + hex(2.0f) + " " + hex(2.5f) + " " + hex(3.0f),
      "2 second 1",
      " " + hex(0.5f) + " " + hex(1.0f),
      "3 2 7 " + hex(2.0f) + " 3 " + hex(1.0f),
      "4 1 10 " + hex(1.0f) + " 2 2 " + hex(2.5f) + " 4 " + hex(-1.0f),
      "1 trk -1 201 3 0 5 " + hex(2.0f) + " " + hex(10.0f) + " " + hex(static_cast<float>(r)),
      " " + hex(4.0f) + " " + hex(8.0f) + " " + hex(12.0f) + " " + hex(16.0f),
  };
  EXPECT_EQ(lines_of(slurp(build.path() / "rd.out")), want);
}

// ---------------------------------------------------------------------------

TEST_F(FilesTest, NeutronEstimatorBelowTheGroupLimitGetsGroupSlots) {
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.02;
  usrtrk(W(-1, 8, -25, 1, 1.0, 10), "neu");
  // The lower edge lies far below ennmax, so the range spans both the ordinary bins and the
  // neutron groups.
  usrtrk(W(1.0, 1e-14), "&");
  utcset();
  // log10 range -14..0 in 10 bins: the 8 whole bins below log10(0.02) go,
  // the remaining range is re-divided into 2 bins.
  EXPECT_EQ(USRTC.netcbn[1], 2);
  EXPECT_NEAR(USRTC.etclow[1], std::log10(0.02), 1e-12);
  EXPECT_NEAR(USRTC.detcbn[1], -std::log10(0.02) / 2, 1e-12);
  EXPECT_TRUE(USRTC.llnutc[1]);
  EXPECT_EQ(USRTC.igmutc[1], 260);  // the group holding 1e-14 GeV is the last
  EXPECT_NE(cap.out().find("stand-in structure of  260 groups"), std::string::npos);
  SUMCOU.weipri = 1.0;
  utcend();
  // The third record holds the group count and the 261 bounds of 260 groups, the fourth the 2
  // remaining bins followed by 260 group values. Both come to 1048 bytes.
  EXPECT_EQ(record_sizes("fort.25"), (std::vector<size_t>{128, 50, 4 + 261 * 4, (2 + 260) * 4}));
}

TEST_F(FilesTest, ReducedEventbinWritesMergedPairsAndEmptiesItsList) {
  evtbin(W(0, 208, -23, 100, 10, 1), "evred");
  evtbin(W(0, 0, 0, 100, 10, 1), "&");
  extpar(2, W(1000, 0, 0, 1, 0, 0), "");  // 10 per mille of 1000 cells: 20 slots
  usbset();
  ASSERT_EQ(USRBN.narmbn[1], 20);
  usevst();
  const int kb = USRBN.kbusbn[1];
  // Slots 0 and 1 are filled here for cells 10 and 1. With the pair added by hand in slot 2, cell
  // 10 totals 1.5 + 0.5 = 2 and keeps its place ahead of cell 1.
  ubrmsm(1, kb + 9, 1.5);
  ubrmsm(1, kb + 0, 2.0);
  BLNKCM.nstor(USRBN.kausbn[1] + 2) = 10;  // a second pair of cell 10
  BLNKCM.gmstor(kb + 2) = 0.5;
  USRBN.nusdbn[1] = 3;
  CASLIM.ncase = 7;
  // A nonzero mcase adds a fourth word to the event record, which is then 16 bytes long instead of
  // 12.
  CASLIM.mcase = 1;
  SUMCOU.weipri = 3.0;
  usevpr();
  EXPECT_EQ(USRBN.nusdbn[1], 0);
  // Cell numbers and values must both be zero again, in the merged-away slot too, so that nothing
  // of this event is left for the next one.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(BLNKCM.nstor(USRBN.kausbn[1] + k), 0);
    EXPECT_EQ(BLNKCM.gmstor(kb + k), 0.0);
  }
  usbend();
  EXPECT_EQ(record_sizes("fort.23"), (std::vector<size_t>{112, 86, 16, 4 + 16}));
  // The pairs are raw sums: with a weight of 3 they still read 2 and 2.
  EXPECT_NE(dump("fort.23").find("event binning=1 ncase=7 weight=3 mcase=1\npairs 2: 10=2 1=2\n"), std::string::npos)
      << dump("fort.23");
}

TEST_F(FilesTest, MeshOf10MillionCellsLivesInTheWorkArea) {
  // The mesh takes two units of the work area per cell, 20000000 in all, more than the 2000000 the
  // fixture provides.
  blnk_reset(25000000);
  // Resident memory of the process in bytes: the second field of statm counts pages. The result is
  // 0 if the file cannot be read.
  auto resident = [] {
    long pages = 0, res = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
      if (std::fscanf(f, "%ld %ld", &pages, &res) != 2) res = 0;
      std::fclose(f);
    }
    return res * sysconf(_SC_PAGESIZE);
  };
  usrbin(W(0, 208, -21, 1000, 100, 100), "big");
  usrbin(W(0, 0, 0, 1000, 100, 100), "&");
  // Taken after the cards, so the difference covers usbset alone.
  const long before = resident();
  usbset();
  const long after = resident();
  EXPECT_EQ(static_cast<long>(USRBN.nxbin[1]) * USRBN.nybin[1] * USRBN.nzbin[1], 10000000);
  EXPECT_GE(ADDRCM.kublst, 20000000);
  // Allows 8 bytes for each of the 10000000 cells plus 2 MiB of slack, so a second copy of the
  // mesh touched in usbset would exceed it.
  EXPECT_LE(after - before, 8L * 10000000 + (2L << 20));
}

}  // namespace
}  // namespace zqtest
