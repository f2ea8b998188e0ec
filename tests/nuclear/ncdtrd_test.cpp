// The reader of the nuclear data file: what a run prints, the tables it
// fills and derives, and what damaged or inconsistent files do.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "nuclear_fixture.h"
#include "records/blnkcm.h"
#include "records/cmshpr.h"
#include "records/comput.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/mttbjk.h"
#include "records/nuclev.h"
#include "records/phnccm.h"
#include "runtime/workarea.h"
#include "support/nuclear_tables.h"

namespace zqora {
namespace {

namespace fs = std::filesystem;

// The path comes from the source tree set at build time, so the working directory of the test does
// not matter.
const fs::path kFile = fs::path(ZQORA_SOURCE_DIR) / "data" / "nuclear.bin";

std::vector<unsigned char> file_bytes() {
  const std::string s = zqtest::slurp(kFile);
  return std::vector<unsigned char>(s.begin(), s.end());
}

// Copies four bytes in the byte order of the host. memcpy is used because a word in the file need
// not lie on a four-byte boundary.
std::int32_t word_at(const std::vector<unsigned char>& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Byte offset of the data of record n (from 1).
std::size_t record_data(const std::vector<unsigned char>& b, int n) {
  // A record is a four-byte length, its data and the length again, so the step to the next record
  // is the length plus 8. With 100 bytes in record 1, record 2 starts at byte 108 and its data at
  // 112. The lengths of the records before n must be intact.
  std::size_t at = 0;
  for (int k = 1; k < n; ++k) at += 8 + static_cast<std::size_t>(word_at(b, at));
  return at + 4;
}

// The file with the data of record n replaced (its frame follows).
std::vector<unsigned char> with_record(const std::vector<unsigned char>& b, int n,
                                       const std::vector<unsigned char>& data) {
  // Here at is the leading length word of record n, four bytes before its data, and len is the old
  // data length, still needed to find the record after it.
  const std::size_t at = record_data(b, n) - 4, len = static_cast<std::size_t>(word_at(b, at));
  std::vector<unsigned char> out(b.begin(), b.begin() + static_cast<long>(at));
  // The new length goes both before and after the data, so the frame is consistent and the reader
  // meets the changed content, not a broken frame.
  const auto frame = static_cast<std::int32_t>(data.size());
  const auto* f = reinterpret_cast<const unsigned char*>(&frame);
  out.insert(out.end(), f, f + 4);
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), f, f + 4);
  // The old record took 4 + len + 4 bytes. Copying resumes behind them, which leaves the later
  // records unchanged though they may have moved.
  out.insert(out.end(), b.begin() + static_cast<long>(at + 8 + len), b.end());
  return out;
}

// Overwrites one value in place and keeps the record length. The item counts from 0 in units of T,
// so it fits where the data before it fill a whole number of T: item 2 of a four-byte type is
// bytes 8 to 11 of the data.
template <class T>
void poke(std::vector<unsigned char>& b, int rec, int item, T v) {
  std::memcpy(b.data() + record_data(b, rec) + item * sizeof(T), &v, sizeof(T));
}

// What a child run leaves behind: its exit status and the text it wrote to unit 11.
struct Outcome {
  int status;
  std::string out;
};

// Read `bytes` as nuclear.bin in a child process.
Outcome read_in_child(const std::vector<unsigned char>* bytes, const std::function<void()>& before = {}) {
  // A null pointer leaves the directory without nuclear.bin, which is how the missing-file case is
  // made.
  zqtest::TempDir dir;
  if (bytes) zqtest::spit(dir / "nuclear.bin", std::string(bytes->begin(), bytes->end()));
  // This directory is not created, so the data directory set below cannot supply a nuclear.bin in
  // place of the one under test.
  const std::string inst = (dir.path() / "none").string() + "/";
  // The reader may stop the run, and it fills global records. In a child neither reaches the test
  // process or the next case.
  const auto r = zqtest::run_child(dir.path(), [&] {
    CHCMPT.hfldir = inst;
    // The length goes with the string and includes the closing slash; change the two together.
    COMPUT.kfldir = static_cast<int>(inst.size());
    reset_units();
    unit_open(11, "out11", OpenSpec{});
    unit_open(15, "out15", OpenSpec{});
    // The hook runs after the units are open and before the reader, so the options or work area it
    // sets are those the reader finds.
    if (before) before();
    // A repeated call of ncdtrd reads nothing, so the loaded state is cleared first to make the
    // child read its own file.
    reset_nuclear_data();
    const int st = run_program([] { ncdtrd(); });
    // Flushed after a stopped run too, since the messages of the failure are what the parent looks
    // for in out11.
    flush_all_units();
    return st;
  });
  return {r.status, zqtest::slurp(dir / "out11")};
}

// Compares whole lines, so leading blanks and closing asterisks must match as well.
bool has(const Outcome& o, const std::string& line) {
  for (const std::string& l : zqtest::lines_of(o.out))
    if (l == line) return true;
  return false;
}

TEST(NuclearFile, ARunPrintsTheReaderLinesOnce) {
  zqtest::TempDir dir;
  const std::string deck = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = zqtest::lines_of(zqtest::slurp(dir / "fort.11"));
  const std::vector<std::string> expected = {
      "  *** Reading evaporation and nuclear data from unit: 14",
      "",
      "Zqora nuclear data: masses, isotopes, decay data, levels and break-up tables",
      "",
      "Written by tools/nucdata/gennucdat.py, version    1.0",
      "",
      "Masses of the 1995 evaluation, abundances of 1997, fitted shell terms",
      "",
      "  *** Evaporation: using NNDC (1996) data ***",
      "",
      // After the density factors of the 1000 region slots (words 1 to 4000).
      " Starting location in blank common of LVL data:    4269",
      " Last location in blank common of LVL data:        5416",
      "",
      " Starting location in blank common of  CE   data:    5417",
      // Two conversion lines of two words each for 131I, 99mTc and 137mBa.
      " Last location in blank common of  CE   data:        5428",
  };
  std::size_t at = 0;
  while (at < lines.size() && lines[at] != expected[0]) ++at;
  // Also fails when the first line was not found, as at then equals the number of lines; it keeps
  // the indexing below in range.
  ASSERT_LT(at + expected.size(), lines.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[at + i], expected[i]) << i;
  // Each comparison adds 0 or 1; rfind with position 0 tests for a prefix. A second pass through
  // the reader would raise both counts.
  int starts = 0, reads = 0;
  for (const std::string& l : lines) {
    starts += l.rfind(" Starting location in blank common of ", 0) == 0;
    reads += l == expected[0];
  }
  EXPECT_EQ(starts, 7);
  EXPECT_EQ(reads, 1);
  // The search goes on from the block found above, so these lines must come after it.
  const std::vector<std::string> tail = {
      "  **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****",
      "  ****      RIPL-2 / Ignyatuk level density en. dep. used    ****",
      "  **** with Moller, Nix self-cons set of parameters for T=oo ****",
      "  ****       Original Gilbert/Cameron pairing energy used    ****",
  };
  while (at < lines.size() && lines[at] != tail[0]) ++at;
  ASSERT_LT(at + tail.size(), lines.size());
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[at + i], tail[i]);
}

TEST_F(NuclearData, TablesDerivedAfterReading) {
  const Isotop& t = ISOTOP;
  // Second call: nothing is read again.
  Isotop& w = ISOTOP;
  // The value 1.0 is a marker: a second reading would overwrite it with the mass from the file.
  // The true mass is put back because later tests in this process share the table.
  const double kept = w.waps(56, slot(56, 26));
  w.waps(56, slot(56, 26)) = 1.0;
  ncdtrd();
  EXPECT_EQ(t.waps(56, slot(56, 26)), 1.0);
  w.waps(56, slot(56, 26)) = kept;
  // Ejectile excesses (the reader's atomic ones replaced at the
  // evaporation's start-up by those of the mass convention in force),
  // option defaults, medium energies.
  EXPECT_EQ(EVAPRD.exmsev[1], excess(1, 0, FRBKCM.lncmss));
  EXPECT_EQ(EVAPRD.exmsev[6], excess(4, 2, FRBKCM.lncmss));
  EXPECT_EQ(EVAFLG.ilvmod, 6);
  EXPECT_EQ(EVAFLG.imssfr, 6);
  EXPECT_EQ(EVAFLG.jmssfr, 406);
  EXPECT_DOUBLE_EQ(CMSHPR.alpign, -0.1125);
  // The correction tables are in MeV and the derived ones in GeV, hence the factor 0.001. Second
  // index 1 belongs to protons, 2 to neutrons.
  EXPECT_DOUBLE_EQ(NUCLEV.shenuc(50, 1), (CMSHPR.cmppae[50] + CMSHPR.cmpspp[50]) * 0.001);
  EXPECT_DOUBLE_EQ(NUCLEV.paenuc(82, 2), CMSHPR.cmnpae[82] * 0.001);
  EXPECT_TRUE(FRBKCM.iposst > 3 && FRBKCM.ifrbkn[1] == 1 && FRBKCM.ifrbkz[2] == 1 && FRBKCM.ifrbkz[3] == 1);
  // The Mott tables are the kinematic factor the stopping tables assume.
  static Mttbjk read;
  // The tables as read are saved first, because the next call overwrites MTTBJK. The comparison is
  // byte for byte, without a tolerance, and the saved record is restored afterwards.
  read = MTTBJK;
  mttbjk_kinematic_only();
  EXPECT_EQ(std::memcmp(read.bjkmtt.data(), MTTBJK.bjkmtt.data(), sizeof(double) * read.bjkmtt.size()), 0);
  EXPECT_EQ(std::memcmp(read.cmttmx.data(), MTTBJK.cmttmx.data(), sizeof(double) * read.cmttmx.size()), 0);
  MTTBJK = read;
  // Metals and their conduction electrons.
  EXPECT_TRUE(element_is_metal(26));
  EXPECT_FALSE(element_is_metal(6));
  EXPECT_EQ(t.izmetl[29], 1);
  // Level blocks of the nuclides that carry one; the others have none.
  EXPECT_GE(t.kdxnuc(12, slot(12, 6)), ADDRCM.klvbgn);
  EXPECT_EQ(t.nexlev(12, slot(12, 6)), 3);
  // A pointer below the first word of the level data marks a nuclide without a level block.
  EXPECT_LT(t.kdxnuc(56, slot(56, 26)), ADDRCM.klvbgn);
  // Line pointers are offset even without lines; empty GDR pointers stay 0.
  EXPECT_EQ(t.kceism[1], ADDRCM.kcebgn);
  EXPECT_EQ(t.kgmlns(56, slot(56, 26)), ADDRCM.kggbgn);
  EXPECT_EQ(GDRDCM.igdrpn[1], 0);
}

TEST_F(NuclearData, StabilityLineAndAtomicWeights) {
  const Isotop& t = ISOTOP;
  standard_atomic_weights();
  // stalin writes its weights into the same table, so the standard ones must be copied between the
  // two calls.
  Array<double, 1, 100> standard = ISOTOP.amssst;
  stalin();
  double worst = 0.0;
  int worst_z = 0, without = 0;
  for (int z = 1; z <= 100; ++z) {
    // A last index below the first is an empty range: the element has no natural isotopes and its
    // weight stays 0. It is counted but kept out of the largest difference.
    if (t.isondx(2, z) < t.isondx(1, z)) {
      EXPECT_EQ(t.amssst[z], 0.0) << z;
      ++without;
      continue;
    }
    const double d = std::fabs(t.amssst[z] - standard[z]);
    if (d > worst) worst = d, worst_z = z;
  }
  std::printf("largest difference from the standard atomic weight: %.4f u (Z = %d)\n", worst, worst_z);
  EXPECT_LT(worst, 0.03);
  EXPECT_EQ(without, 16);
  // Masses without a stable isobar are interpolated: A = 5 and 8.
  EXPECT_NEAR(t.zstlin(1, 5), 0.5 * (t.zstlin(1, 4) + t.zstlin(1, 6)), 1e-12);
  EXPECT_NEAR(t.zstlin(1, 8), 0.5 * (t.zstlin(1, 7) + t.zstlin(1, 9)), 1e-12);
  // Long-lived isotopes follow the natural ones: 98Tc is entry 305.
  EXPECT_EQ(t.isqmnm[t.isqndx(1, 43)], 98);
  // The slot table holds the natural isotopes first, so an index into the long-lived list is
  // shifted by MXNATI here, but not in isqmnm.
  EXPECT_EQ(t.is2zwa[MXNATI + t.isqndx(1, 43)], slot(98, 43));
  // Isotope masses are in GeV: 1.00782503 u times 0.93149432 GeV per u is about 0.938783.
  EXPECT_NEAR(t.ammsti[1], 1.00782503 * 0.93149432, 1e-8);
}

// One way to spoil the file. The function gets its own copy of the bytes, so the cases do not add
// up, and line is a full output line that must appear.
struct Damage {
  const char* what;
  std::function<std::vector<unsigned char>(std::vector<unsigned char>)> change;
  const char* line;
};

TEST(NuclearFile, DamagedOrInconsistentFilesStopTheRun) {
  const std::vector<unsigned char> good = file_bytes();
  // The first five cases change a value and keep the frames, so the checks on content must catch
  // them. The premature end cuts the file 100 bytes into the data of record 30; the short record
  // has a valid frame around only 400 bytes.
  const Damage cases[] = {
      {"geometry check value", [](auto b) { poke<double>(b, 26, 0, 0.2); return b; },
       "  *** Inconsistent Nuclear Geometry data on file ***"},
      {"break-up size A", [](auto b) { poke<std::int32_t>(b, 40, 2, 17); return b; },
       "  *** Inconsistent Fermi BreakUp data in the Nuclear Data file ***"},
      {"break-up abort", [](auto b) { poke<std::int32_t>(b, 40, 2, 17); return b; },
       " STOP STOP:NCDTRD-INCONS-FERMI-BREAKUP-DATA"},
      {"transition cap", [](auto b) { poke<std::int32_t>(b, 51, 0, 51); return b; },
       " STOP STOP-INCONS-NEXMXB-VALUE"},
      {"title length", [](auto b) { poke<std::int32_t>(b, 1, 0, 81); return b; },
       " *** Error reading the data file nuclear.bin, record 1: title length outside 1..80 ***"},
      {"premature end", [](auto b) { b.resize(record_data(b, 30) + 100); return b; },
       " *** Error reading the data file nuclear.bin, record 30: the file is cut short or the frame of this record is "
       "damaged ***"},
      {"short record", [](auto b) { return with_record(b, 16, std::vector<unsigned char>(400, 0)); },
       " *** Error reading the data file nuclear.bin, record 16: record shorter than its list ***"},
  };
  for (const Damage& c : cases) {
    const auto bytes = c.change(good);
    const Outcome o = read_in_child(&bytes);
    EXPECT_EQ(o.status, 1) << c.what;
    EXPECT_TRUE(has(o, c.line)) << c.what << "\n" << o.out;
    // The announcement comes before the first record is read, so it is expected even when record 1
    // is the damaged one.
    EXPECT_TRUE(has(o, "  *** Reading evaporation and nuclear data from unit: 14")) << c.what;
  }
}

// A set of options applied in the child before reading, with the exit status and the lines it must
// give. The order of the lines is not checked.
struct Options {
  const char* what;
  std::function<void()> set;
  int status;
  std::vector<std::string> lines;
};

TEST(NuclearFile, OptionsOfTheDeexcitationModels) {
  const std::vector<unsigned char> good = file_bytes();
  const Options cases[] = {
      {"older evaporation with Cook's pairing",
       [] { EVAFLG.loldev = true, EVAFLG.llvmod = true, EVAFLG.ilvmod = 0, EVAFLG.imssfr = 0; }, 0,
       {"  **** Gilbert & Cameron T=0 N, Z-dep. level density used    ****",
        "  ****        Cook's modified pairing energy used            ****"}},
      {"no energy dependence", [] { EVAFLG.jlvmod = 0; }, 0,
       {"  **** No Excitation energy dependence for level densities   ****"}},
      {"unknown T=0 model", [] { EVAFLG.ilvmod = 7; }, 1,
       {"  ****       Unknown T=0 level density option requested      ****"}},
      {"unknown set for T=oo", [] { EVAFLG.jlvmod = 2; }, 1,
       {"  ****      Ignyatuk (1975, 1st) level density en. dep. used ****",
        "  ****      with UNKNOWN set of parameters for T=oo          ****"}},
      {"unknown T=oo model", [] { EVAFLG.jlvmod = 10; }, 1,
       {"  ****       Unknown T=oo level density option requested     ****"}},
  };
  for (const Options& c : cases) {
    const Outcome o = read_in_child(&good, c.set);
    EXPECT_EQ(o.status, c.status) << c.what;
    for (const std::string& l : c.lines) EXPECT_TRUE(has(o, l)) << c.what << ": " << l << "\n" << o.out;
  }
  // A sub-version above 9 takes two digits.
  std::vector<unsigned char> b = good;
  // Record 2 starts with the length of its text. Behind that word and the text comes one more
  // word, then the sub-version, at 4 + len + 4: byte 38 for a text of 30 bytes.
  const int len = word_at(b, record_data(b, 2));
  std::int32_t sub = 12;
  std::memcpy(b.data() + record_data(b, 2) + 8 + len, &sub, 4);
  EXPECT_TRUE(has(read_in_child(&b), "Written by tools/nucdata/gennucdat.py, version    1.12"));
}

TEST(NuclearFile, MissingFileAndSmallWorkArea) {
  // Two messages are expected, one from the failed opening and one from the attempt to read record
  // 1 of the unopened file.
  const Outcome missing = read_in_child(nullptr);
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(has(missing, " *** Impossible to open file ***"));
  EXPECT_TRUE(has(missing, " *** Error reading the data file nuclear.bin, record 1: the file is not open ***"));
  const std::vector<unsigned char> good = file_bytes();
  // The hook cuts blank common to 100 words before the reader allocates its level data there.
  const Outcome small = read_in_child(&good, [] { blnk_reset(100); });
  EXPECT_EQ(small.status, 1);
  EXPECT_TRUE(has(small, " ******* Stopped in ncdtrd: insufficient space for LVL allocation in blank common *******"))
      << small.out;
  // The 1148 words are the size of the level data, the same as from word 4269 to 5416 in the
  // printout of the full run.
  EXPECT_TRUE(has(small, " *******       100 I*4  memory position  available when      1148 needed *******"));
}

}  // namespace
}  // namespace zqora
