// The pion data file as shipped (the pion-nucleon cross sections it gives,
// its look-ups at the edges of the grid) and the reader's answers to damaged
// or short files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "records/cmkbsg.h"
#include "records/cmpisg.h"
#include "records/comput.h"
#include "records/kaxscm.h"
#include "runtime/abort.h"
#include "support/child.h"
#include "xs_fixture.h"

namespace xstest {
namespace {

using namespace zqora;
namespace fs = std::filesystem;

class PionTables : public XsTest {};

TEST_F(PionTables, DeltaResonanceAndTheJoinToTheFits) {
  double peak = 0.0, at = 0.0;
  for (double p = 0.25; p <= 0.35; p += 0.005) {
    const double s = shptot(13, p);
    if (s > peak) peak = s, at = p;
  }
  EXPECT_NEAR(peak, 200.0, 25.0);
  EXPECT_NEAR(at, 0.30, 0.03);
  EXPECT_NEAR(shptot(14, 0.30), 70.0, 10.0);
  EXPECT_NEAR(shptot(14, 3.8), 30.7, 3.07);
  // Below the two-pion threshold a pi+ p collision is elastic.
  EXPECT_DOUBLE_EQ(shptot(13, 0.2), shpela(13, 0.2));
}

TEST_F(PionTables, TotalIsTheSumOfItsChannels) {
  const Cmpisg& c = CMPISG;
  for (double p : {0.01, c.pmnpis, 0.3, c.pmmpis, 1.0, 3.0}) {
    const double alg = std::log(p);
    double pr[7] = {0, 0, 0, 0, 0, 0, 7.0};
    const double tot = pincsg(14, 1, p, alg, pr);
    EXPECT_DOUBLE_EQ(tot, pr[0] + pr[1] + pr[2]) << p;
    EXPECT_DOUBLE_EQ(pr[0], piresg(2, p, alg)) << p;
    EXPECT_DOUBLE_EQ(pr[1], piresg(3, p, alg)) << p;
    EXPECT_EQ(pr[6], 7.0);  // the seventh value is not touched
    pincsg(13, 1, p, alg, pr);
    EXPECT_EQ(pr[1], 0.0) << "pi+ p has no charge exchange";
  }
  // Below the lowest grid momentum the value of the first point.
  double pr[7];
  EXPECT_DOUBLE_EQ(pincsg(13, 8, 1e-3, 0.0, pr), pincsg(13, 8, c.pmnpis, 0.0, pr));
  // A channel with a threshold gives 0 up to it.
  EXPECT_GT(c.ppithr[5], 0.0);
  EXPECT_EQ(piresg(5, c.ppithr[5], 0.0), 0.0);
  EXPECT_GT(piresg(5, c.ppithr[5] + 0.02, 0.0), 0.0);
}

TEST_F(PionTables, GridPointsAndTheEndOfTheGrid) {
  const Cmpisg& c = CMPISG;
  // At pmmpis the logarithmic part starts with point 21; at pmxpis the last point.
  const double v21 = c.sgpicu(20, 21, 1) + c.sgpiis(21, 1);
  EXPECT_DOUBLE_EQ(piresg(1, c.pmmpis, c.ammpis), v21);
  const double v68 = c.sgpicu(20, 68, 1) + c.spislo(68, 1);
  EXPECT_NEAR(piresg(1, c.pmxpis, c.amxpis), v68, 1e-12 * v68);
  EXPECT_EQ(cap.out(), "");
  // Beyond it the last value, with the message on both units.
  double pr[7];
  EXPECT_NEAR(piresg(1, 8.0, std::log(8.0)), v68, 1e-12 * v68);
  pincsg(13, 1, 8.0, std::log(8.0), pr);
  EXPECT_EQ(count(cap.out(), " *** Piresg:Pla,Pmxpis"), 1);
  EXPECT_EQ(count(cap.err(), " *** Pincsg:Pla,Pmxpis"), 1);
  // The inelastic part: 0 below point 15, the hadron-nucleon value beyond the grid.
  EXPECT_EQ(piinsg(14, 1, c.pmnpis + 13 * c.dppisg, 0.0), 0.0);
  EXPECT_GT(piinsg(14, 1, 0.6, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(piinsg(14, 8, 8.0, std::log(8.0)), shnine(14, 8.0));
}

// --- The reader on files of its own ----------------------------------------

std::string shipped() { return zqtest::slurp(std::string(zqtest::kDataDir) + "sigmapi.bin"); }

// Offsets of the records of an unformatted file.
std::vector<std::size_t> record_offsets(const std::string& f) {
  std::vector<std::size_t> at;
  for (std::size_t p = 0; p + 4 <= f.size();) {
    std::int32_t n;
    std::memcpy(&n, f.data() + p, 4);
    at.push_back(p);
    p += 8 + static_cast<std::size_t>(n);
  }
  return at;
}

struct ReadResult {
  int status;
  std::string out;  // the main output
  std::string values;
};

// pisgrd in a child whose installation directory holds `file` as
// sigmapi.bin (none when `file` is empty).
ReadResult read_file(const std::string& file) {
  zqtest::TempDir dir;
  if (!file.empty()) zqtest::spit(dir / "sigmapi.bin", file);
  auto r = zqtest::run_child(dir.path(), [&] {
    static const Cmkbsg fresh_kbar{};  // the records as at load
    static const Kaxscm fresh_kaon{};
    CMKBSG = fresh_kbar;
    KAXSCM = fresh_kaon;
    const std::string d = dir.path().string() + "/";
    CHCMPT.hfldir = d;
    COMPUT.kfldir = static_cast<int>(d.size());
    const int st = run_program([] { pisgrd(); });
    std::printf("%d %.17g %.17g %d\n", CMKBSG.nekbtb, CMPISG.pmxpis, KAXSCM.pkpmax[10], CMPISG.npirvr);
    return st;
  });
  return {r.status, zqtest::slurp(dir / "fort.11"), r.out};
}

TEST(PionFile, ShippedFileHasEveryPart) {
  ReadResult r = read_file(shipped());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.values, "200 6 2 1\n");
}

TEST(PionFile, FileEndingAfterThePionTablesIsAccepted) {
  const std::string f = shipped();
  ReadResult r = read_file(f.substr(0, record_offsets(f)[12]));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.values, "0 6 0 1\n");  // no antikaon rows, no kaon tables
}

TEST(PionFile, DamagedFilesEndTheRun) {
  const std::string f = shipped();
  const std::vector<std::size_t> at = record_offsets(f);
  std::string dims = f;
  dims[4] = 69;  // the first dimension
  std::string rows = f;
  const std::int32_t many = 201;
  std::memcpy(&rows[at[12] + 4], &many, 4);
  struct Case {
    const char* what;
    std::string file;
    const char* line;
  } cases[] = {
      {"missing", "", " **** Pisgrd: error in reading record   1 of the pion data file sigmapi.bin ****"},
      {"dimensions", dims, "  **** Inconsistent parameters in the pion cross section file ****"},
      {"short record 5", f.substr(0, at[4] + 1000),
       " **** Pisgrd: error in reading record   5 of the pion data file sigmapi.bin ****"},
      {"rows", rows, "  **** Inconsistent parameters in the pion cross section file ****"},
      {"no kaon tables", f.substr(0, at[at.size() - 4]),
       " **** Pisgrd: error in reading record 216 of the pion data file sigmapi.bin ****"},
  };
  for (const Case& c : cases) {
    ReadResult r = read_file(c.file);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << c.what << "\n" << r.out;
  }
}

}  // namespace
}  // namespace xstest
