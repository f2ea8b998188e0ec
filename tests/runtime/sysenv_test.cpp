// System parameters from the environment, data-file opening, CPU time and date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "records/comput.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

// One row of the table: a variable, the value it gets, and the directory text and length cmsppr
// must leave behind. The texts are bare pointers, so whatever they point to has to live until the
// tests have run.
struct EnvCase {
  const char* var;
  const char* value;  // nullptr: unset
  const char* expect;
  int k;
};

// Runs cmsppr in a child with one variable changed and reports the field
// through the exit status (0 when it matched).
class Env : public ::testing::TestWithParam<EnvCase> {};

TEST_P(Env, DirectoryTexts) {
  const EnvCase c = GetParam();
  zqtest::TempDir dir;
  // The environment and the COMPUT and CHCMPT records are changed in the child alone, so one row
  // cannot disturb the next. The result comes back as printed text, not as a status.
  auto r = zqtest::run_child(dir.path(), [&] {
    if (c.value) setenv(c.var, c.value, 1);
    else unsetenv(c.var);
    reset_units();
    cmsppr();
    stop_heartbeat();
    std::string_view got;
    int k = 0;
    // The count kept in COMPUT cuts the field down to its text, so a count that is too short
    // spoils both halves of the output. A row for a variable other than these three needs a line
    // of its own here, or it would report an empty text and 0.
    if (std::string(c.var) == "PWD") { got = CHCMPT.pwddir.view().substr(0, COMPUT.kpwdir); k = COMPUT.kpwdir; }
    if (std::string(c.var) == "ZQOPRO") { got = CHCMPT.hfldir.view().substr(0, COMPUT.kfldir); k = COMPUT.kfldir; }
    if (std::string(c.var) == "HOME") { got = CHCMPT.homdir.view().substr(0, COMPUT.khmdir); k = COMPUT.khmdir; }
    std::printf("%.*s|%d", static_cast<int>(got.size()), got.data(), k);
    return 0;
  });
  EXPECT_EQ(r.out, std::string(c.expect) + "|" + std::to_string(c.k));
}

// A text of 200 characters leaves no room for the added slash: the last x gives way to it, so 199
// x and "/" are expected and the length stays 200. Both strings stand at namespace scope because
// the rows keep only their c_str() pointers.
const std::string k200(200, 'x');
const std::string k199slash = std::string(199, 'x') + "/";
// Without ZQOPRO the installation directory is the data folder of the source tree.
const std::string kDataDir = ZQORA_SOURCE_DIR "/data/";

// In the first row the last "/zqora_" starts after 12 characters, "/a/zqora_1/b"; with the slash
// put back the length is 13, and the earlier "/zqora_1" stays. The next two rows reach the same
// "/data/run/", once by cutting and once by adding the slash.
INSTANTIATE_TEST_SUITE_P(
    Cmsppr, Env,
    ::testing::Values(EnvCase{"PWD", "/a/zqora_1/b/zqora_2", "/a/zqora_1/b/", 13},  // cut before the last "/zqora_"
                      EnvCase{"PWD", "/data/run/zqora_4711", "/data/run/", 10},
                      EnvCase{"PWD", "/data/run", "/data/run/", 10},
                      EnvCase{"PWD", nullptr, "../", 3},
                      EnvCase{"HOME", "/home/u/", "/home/u//", 9},  // a slash is always added
                      EnvCase{"HOME", "", "~/", 2},                 // empty reads as unset
                      EnvCase{"ZQOPRO", nullptr, kDataDir.c_str(), static_cast<int>(kDataDir.size())},
                      EnvCase{"ZQOPRO", k200.c_str(), k199slash.c_str(), 200}));

// Runs setup, cmsppr and show in one child, in that order: cmsppr must find the environment
// already changed, and show must read the records in the process where cmsppr filled them.
std::string run_and_print(const std::function<void()>& setup, const std::function<std::string()>& show) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [&] {
    setup();
    reset_units();
    cmsppr();
    stop_heartbeat();
    std::string s = show();
    std::fwrite(s.data(), 1, s.size(), stdout);
    return 0;
  });
  return r.out;
}

TEST(Cmsppr, HostAndUserTexts) {
  auto host = run_and_print([] { setenv("HOST", "node7", 1); setenv("HOSTTYPE", "x86_64", 1); },
                            [] { return std::string(CHCMPT.hostnm.trimmed()); });
  EXPECT_EQ(host, " Host: node7 Type: x86_64");
  auto user = run_and_print([] { setenv("USER", "ana", 1); setenv("GROUP", "phys", 1); },
                            [] { return std::string(CHCMPT.usrzqx.trimmed()); });
  EXPECT_EQ(user, " User: ana Group: phys");
  // A host name of 65 characters still gets its type; 66 does not.
  std::string h65(65, 'h'), h66(66, 'h');
  // The line comes to 7 + 65 + 7 + 1 = 80 characters here. With 66 it would be 81, and then the
  // whole type part is left out instead of being cut.
  auto t65 = run_and_print([&] { setenv("HOST", h65.c_str(), 1); setenv("HOSTTYPE", "T", 1); },
                           [] { return std::string(CHCMPT.hostnm.trimmed()); });
  EXPECT_EQ(t65, " Host: " + h65 + " Type: T");
  auto t66 = run_and_print([&] { setenv("HOST", h66.c_str(), 1); setenv("HOSTTYPE", "T", 1); },
                           [] { return std::string(CHCMPT.hostnm.trimmed()); });
  EXPECT_EQ(t66, " Host: " + h66);
  auto none = run_and_print([] { unsetenv("HOST"); }, [] { return std::string(CHCMPT.hostnm.trimmed()); });
  EXPECT_EQ(none, "");
}

TEST(Cmsppr, CpuLimit) {
  auto good = run_and_print([] { setenv("CPULIMIT", "3600", 1); }, [] { return std::to_string(COMPUT.cpujob); });
  // The limit is not taken over whole: 3600 becomes 3420. Both sides pass through to_string, so
  // they carry the same decimals.
  EXPECT_EQ(good, std::to_string(3420.0));
  zqtest::TempDir dir;
  // The child is started directly because fort.11 is read afterwards, and the folder made inside
  // run_and_print is gone once that returns.
  auto r = zqtest::run_child(dir.path(), [] {
    setenv("CPULIMIT", "abc", 1);
    reset_units();
    cmsppr();
    stop_heartbeat();
    return COMPUT.cpujob == 0.0 ? 0 : 2;
  });
  EXPECT_EQ(r.status, 0);
  // The rejected value is echoed as a line of 80 columns: "abc" and 77 blanks.
  EXPECT_EQ(zqtest::slurp(dir / "fort.11"),
            "\n *** Error reading the CPULIMIT env. variable ***\nabc" + std::string(77, ' ') + "\n\n");
}

// In a child: the installation, home and user's directories of the search
// from the environment.
void take_directories(const std::filesystem::path& inst, const std::filesystem::path& home,
                      const std::filesystem::path& user) {
  setenv("ZQOPRO", inst.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  // PWD is only a text for cmsppr and does not move the child. The tests can therefore give a
  // user's directory that differs from the working folder.
  setenv("PWD", user.c_str(), 1);
  reset_units();
  cmsppr();
  stop_heartbeat();
}

TEST(Oauxfi, SearchesItsFourPlacesInTurn) {
  zqtest::TempDir dir;
  std::filesystem::create_directories(dir / "inst");
  std::filesystem::create_directories(dir / "home");
  std::filesystem::create_directories(dir / "work");
  zqtest::spit(dir / "inst" / "only-inst.dat", "inst\n");
  zqtest::spit(dir / "home" / "only-home.dat", "home\n");
  zqtest::spit(dir / "work" / "both.dat", "work\n");
  zqtest::spit(dir / "inst" / "both.dat", "inst\n");
  auto r = zqtest::run_child(dir / "work", [&] {
    // The user's directory does not exist, so the search has to pass over it. both.dat lies in the
    // working folder and in inst, and reading "work" from it shows that the name as given is tried
    // before the installation directory.
    take_directories(dir / "inst", dir / "home", dir / "nowhere");
    std::string out;
    for (const char* f : {"only-inst.dat", "only-home.dat", "both.dat"}) {
      int ierr = -1;
      oauxfi(f, 40, "OLD", ierr);
      std::string l;
      if (ierr == 0 && unit_read(40, l)) out += l + ",";
      // Unit 40 serves all three names, so it is closed before the next turn.
      unit_close(40);
    }
    int ierr = -1;
    // Blanks and a semicolon are part of the file name: it must come back unchanged in the
    // message, with ierr 1.
    oauxfi("nothing; rm -rf x", 41, "OLD", ierr);
    out += std::to_string(ierr);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  });
  EXPECT_EQ(r.out, "inst,home,work,1");
  EXPECT_EQ(zqtest::slurp(dir / "work" / "fort.11"),
            " *** Impossible to open file ***\n nothing; rm -rf x\n *** on unit   41 ***\n");
}

// The search of the directories serves reading: a file opened for writing
// is opened at the name given or not at all, and a file found in another
// directory is opened read-only.
TEST(Oauxfi, WritingOpensOnlyTheNameGiven) {
  namespace fs = std::filesystem;
  zqtest::TempDir dir;
  for (const char* d : {"inst", "home", "user", "work"}) fs::create_directories(dir / d);
  zqtest::spit(dir / "work" / "taken.dat", "work\n");
  zqtest::spit(dir / "inst" / "data.dat", "inst\n");
  auto r = zqtest::run_child(dir / "work", [&] {
    take_directories(dir / "inst", dir / "home", dir / "user");
    std::string out;
    struct Case {
      const char* name;
      const char* options;
    };
    for (const Case c : {Case{"taken.dat", "NEW "}, Case{"data.dat", "OLD APPEND"}, Case{"data.dat", "REPLACE "},
                         Case{"fresh.dat", "UNKNOWN "}, Case{"data.dat", "OLD"}}) {
      int ierr = -1;
      oauxfi(c.name, 44, c.options, ierr);
      out += std::to_string(ierr);
      // The unit is inquired only after a successful opening, and before it is closed.
      if (ierr == 0) out += unit_inquire(44)->readonly ? "r" : "w";
      unit_close(44);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  });
  // Read in the order of the cases: three refusals "1", "1", "1", then "0w" for fresh.dat created
  // in the working folder, and "0r" for data.dat found in inst.
  EXPECT_EQ(r.out, "1110w0r");
  EXPECT_TRUE(fs::exists(dir / "work" / "fresh.dat"));
  for (const char* d : {"inst", "home", "user"})
    for (const char* f : {"taken.dat", "fresh.dat"}) EXPECT_FALSE(fs::exists(dir / d / f)) << d << "/" << f;
  // The refused APPEND and REPLACE must not have touched the file in the installation directory.
  EXPECT_EQ(zqtest::slurp(dir / "inst" / "data.dat"), "inst\n");
}

TEST(Oauxfi, OptionWordsAndNewStatus) {
  zqtest::TempDir dir;
  zqtest::spit(dir / "old.dat", "x\n");
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    int e1 = -1, e2 = -1, e3 = -1;
    oauxfi("old.dat", 42, "new", e1);          // NEW refuses an existing file everywhere
    // This call has to come before the next one, which creates fresh.dat; afterwards an OLD
    // opening would find the file.
    oauxfi("fresh.dat", 43, "Unknown", e2);    // mixed case is no word: OLD, and it is missing
    oauxfi("fresh.dat", 43, "unknown", e3);    // lower case is: created
    std::printf("%d%d%d", e1, e2, e3);
    return 0;
  });
  EXPECT_EQ(r.out, "110");
  EXPECT_TRUE(std::filesystem::exists(dir / "fresh.dat"));
}

// The data files are found in the data folder from any working folder
// without ZQOPRO; ZQOPRO still names the installation directory.
TEST(DataFolder, DeckRunsFromAnEmptyFolderWithoutZqopro) {
  std::string deck = zqtest::slurp(std::filesystem::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  // Both texts are 19 characters long, so the columns of the card do not shift. If the deck no
  // longer holds the first one, find returns npos and replace throws.
  deck.replace(deck.find("START         100.0"), 19, "START           2.0");
  zqtest::TempDir dir, empty;
  auto r = zqtest::run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find("Total number of primaries run:"), std::string::npos);

  zqtest::TempDir other;
  // An explicit ZQOPRO is taken at its word: there is no falling back to the data folder of the
  // source tree.
  auto o = zqtest::run_zqora(other.path(), deck, {"ZQOPRO=" + empty.path().string()});
  EXPECT_EQ(o.status, 1);
  // An empty installation directory: the first data file of the set-up is missing.
  EXPECT_NE(zqtest::slurp(other / "fort.11").find(" *** Impossible to open file ***\n"), std::string::npos);
}

TEST(CpuTime, AllowanceAndReadings) {
  reset_cpu_accounting();
  COMPUT.cpujob = 3420;
  // An allowance already set can only be lowered: 1e30 leaves 3420, 1000 replaces it. An allowance
  // of 0 counts as none, so 77 is then taken as it is.
  dtimst(1e30);
  EXPECT_EQ(COMPUT.cpujob, 3420);
  dtimst(1000);
  EXPECT_EQ(COMPUT.cpujob, 1000);
  COMPUT.cpujob = 0;
  dtimst(77);
  EXPECT_EQ(COMPUT.cpujob, 77);
  double t = -1;
  dtimex(t);
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 0.5);
  double a, b;
  dtimed(a);
  dtimed(b);
  // The first reading goes unchecked; only the second, taken right after it, has a bound.
  EXPECT_LT(b, 0.1);
  double left;
  dtimel(left);
  // The bound is the allowance of 77 left by the last dtimst, so this reading depends on the calls
  // above.
  EXPECT_LE(left, 77.0);
  // This test runs in the test process itself, so the shared record is put back for the tests that
  // follow.
  COMPUT = Comput{};
}

TEST(DateTime, TwoColumnFields) {
  std::string d, t;
  // The arguments run from year to second, while the date comes out as month, day and year of the
  // century. Numbers below ten are padded with a blank, not a zero: 2009 gives " 9".
  format_date_time(2009, 12, 31, 23, 59, 59, d, t);
  EXPECT_EQ(d, "12/31/ 9");
  EXPECT_EQ(t, "23:59:59");
  format_date_time(2026, 1, 5, 9, 5, 3, d, t);
  EXPECT_EQ(d, " 1/ 5/26");
  EXPECT_EQ(t, " 9: 5: 3");
  format_date_time(2000, 7, 4, 0, 0, 0, d, t);
  EXPECT_EQ(d, " 7/ 4/ 0");
  // The current time cannot be predicted, so only the width is checked: three fields of two
  // columns and two separators make 8.
  datimf(d, t);
  EXPECT_EQ(d.size(), 8u);
  EXPECT_EQ(t.size(), 8u);
}

}  // namespace
