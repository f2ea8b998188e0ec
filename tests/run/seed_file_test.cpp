// The seed files of a whole run: a run continued from the seed file of an
// earlier one is the same run as one of both lengths, history for history,
// and a run killed at any moment leaves whole seed files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "support/child.h"
#include "support/records.h"

namespace {

namespace fs = std::filesystem;

// The example deck (200 MeV protons on water) with `primaries` primaries.
std::string example_deck(const std::string& primaries) {
  std::string deck = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  std::string start = "START     " + std::string(10 - primaries.size(), ' ') + primaries;
  deck.replace(deck.find("START         100.0"), 19, start);
  return deck;
}

// A deck of the source tree with its START card replaced by one of
// `primaries` primaries, `reserve` seconds reserved for the end of the run,
// the seeds after every primary when `every` is set, and a CPU-time limit
// of `cpu` seconds (none when 0).
std::string deck_with_start(const char* file, int primaries, double reserve, bool every, double cpu) {
  std::string deck = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / file);
  const std::size_t at = deck.find("\nSTART");
  const std::size_t end = deck.find('\n', at + 1);
  char start[81];
  std::snprintf(start, sizeof start, "START     %10.1f%10.1f%10.1f%10.1f%10.1f%10.1f", double(primaries), 0.0, reserve,
                0.0, every ? 1.0 : 0.0, cpu);
  deck.replace(at + 1, end - at - 1, start);
  return deck;
}

// The same with the seeds after every primary and no limit of time.
std::string deck_with_seeds_per_primary(const char* file, int primaries) {
  return deck_with_start(file, primaries, 0.0, true, 0.0);
}

struct RunFiles {
  std::string seeds;                             // the seed file left on unit 2
  std::vector<std::string> next_seeds;           // the seeds line after each primary
  std::map<int, std::vector<std::string>> est;   // the records of each estimator file (unit 21 on)
  long long stars = 0;
};

RunFiles files_of(const zqtest::TempDir& dir) {
  RunFiles f;
  f.seeds = zqtest::slurp(dir / "fort.2");
  for (const std::string& l : zqtest::lines_of(zqtest::slurp(dir / "fort.11"))) {
    if (l.rfind(" NEXT SEEDS:", 0) == 0) f.next_seeds.push_back(l);
    if (l.find("Total number of inelastic interactions (stars):") != std::string::npos)
      f.stars = std::stoll(l.substr(l.rfind(' ') + 1));
  }
  for (int unit = 21; unit < 100; ++unit) {
    const fs::path p = dir / ("fort." + std::to_string(unit));
    if (fs::exists(p)) f.est[unit] = zqtest::records_of(zqtest::slurp(p));
  }
  return f;
}

// n1 primaries, then n2 more started from the first run's seed file,
// against n1 + n2 in one run: every history of the second run is the
// history of the same number in the single run (the seeds after each
// primary agree), both end in the same seed file byte for byte, and each
// estimator file of the single run is the mean of the two halves (the
// binning records byte for byte, every cell to the rounding of its single
// precision). Both halves must make nuclear interactions.
void expect_continued_run_is_one_run(const char* file, int n1, int n2) {
  zqtest::TempDir first, second, whole;
  ASSERT_EQ(zqtest::run_zqora(first.path(), deck_with_seeds_per_primary(file, n1)).status, 0);
  fs::copy_file(first / "fort.2", second / "fort.1");
  ASSERT_EQ(zqtest::run_zqora(second.path(), "RANDOMIZ         1.0\n" + deck_with_seeds_per_primary(file, n2)).status, 0);
  ASSERT_EQ(zqtest::run_zqora(whole.path(), deck_with_seeds_per_primary(file, n1 + n2)).status, 0);
  const RunFiles a = files_of(first), b = files_of(second), w = files_of(whole);
  EXPECT_GT(a.stars, 0);
  EXPECT_GT(b.stars, 0);
  EXPECT_EQ(a.stars + b.stars, w.stars);

  // One seeds line at the start and one after every primary.
  ASSERT_EQ(w.next_seeds.size(), std::size_t(n1 + n2 + 1));
  ASSERT_EQ(b.next_seeds.size(), std::size_t(n2 + 1));
  for (int k = 0; k <= n2; ++k)
    ASSERT_EQ(b.next_seeds[k], w.next_seeds[n1 + k]) << "the histories part after primary " << n1 + k;
  EXPECT_EQ(zqtest::lines_of(b.seeds).size(), 27u);
  EXPECT_EQ(b.seeds, w.seeds);
  EXPECT_FALSE(fs::exists(whole / "fort.2.tmp"));

  EXPECT_EQ(a.est.size(), w.est.size());
  for (const auto& [unit, recs] : w.est) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    ASSERT_TRUE(a.est.count(unit) && b.est.count(unit));
    ASSERT_EQ(a.est.at(unit).size(), recs.size());
    ASSERT_EQ(b.est.at(unit).size(), recs.size());
    // Record 1 is the title, date and primaries; the last holds the cells.
    for (std::size_t r = 1; r + 1 < recs.size(); ++r) EXPECT_EQ(recs[r], b.est.at(unit)[r]);
    const std::vector<float> cw = zqtest::reals_of(recs.back()), ca = zqtest::reals_of(a.est.at(unit).back()),
                             cb = zqtest::reals_of(b.est.at(unit).back());
    ASSERT_EQ(cw.size(), cb.size());
    for (std::size_t i = 0; i < cw.size(); ++i) {
      const double mean = (double(ca[i]) * n1 + double(cb[i]) * n2) / (n1 + n2);
      EXPECT_NEAR(cw[i], mean, 2.5e-7 * std::abs(mean)) << "cell " << i;
    }
  }
}

// A depth-dose binning and a fluence spectrum; about 250 stars in each half.
TEST(SeedFile, BraggPeakContinuedFromTheSeedFileIsOneRunOfBothLengths) {
  expect_continued_run_is_one_run("examples/bragg_peak.inp", 1000, 1000);
}

// No estimator; about 1,600 stars of 10 GeV protons in each half.
TEST(SeedFile, ProtonsOnIronContinuedFromTheSeedFileAreOneRunOfBothLengths) {
  expect_continued_run_is_one_run("bench/proton_iron.inp", 200, 200);
}

// A run ended early, from outside by the stop file or by its CPU-time
// limit, leaves the seed file of its last completed primary (its progress
// lines are not every primary): continued from it for 30 more primaries,
// it goes on with the history after that one, the same histories as one
// run of both lengths.
TEST(SeedFile, RunEndedEarlyContinuesWithItsNextHistory) {
  struct Case {
    const char* why;
    const char* stop_file;  // present from the start, or none
    double cpu;             // CPU-time limit, seconds
  } cases[] = {{"stop file", "rzqora.stop", 0.0}, {"time limit", nullptr, 0.8}};
  const char* file = "examples/example.inp";
  constexpr int more = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    zqtest::TempDir first, second, whole;
    if (c.stop_file) zqtest::spit(first / c.stop_file, "stop\n");
    ASSERT_EQ(zqtest::run_zqora(first.path(), deck_with_start(file, 100000, 0.1, false, c.cpu)).status, 0);
    // The primaries done: the count of the last progress line, the one
    // before the last seeds line.
    const std::vector<std::string> out = zqtest::lines_of(zqtest::slurp(first / "fort.11"));
    int done = 0;
    for (std::size_t i = 1; i < out.size(); ++i)
      if (out[i].rfind(" NEXT SEEDS:", 0) == 0) done = std::atoi(out[i - 1].c_str());
    ASSERT_GT(done, 0);
    ASSERT_LT(done, 100000);
    EXPECT_NE(zqtest::slurp(first / "fort.11").find(" Feeder ended due to timeout."), std::string::npos);

    fs::copy_file(first / "fort.2", second / "fort.1");
    ASSERT_EQ(zqtest::run_zqora(second.path(), "RANDOMIZ         1.0\n" + deck_with_seeds_per_primary(file, more)).status, 0);
    ASSERT_EQ(zqtest::run_zqora(whole.path(), deck_with_seeds_per_primary(file, done + more)).status, 0);
    const RunFiles b = files_of(second), w = files_of(whole);
    ASSERT_EQ(b.next_seeds.size(), std::size_t(more + 1));
    ASSERT_EQ(w.next_seeds.size(), std::size_t(done + more + 1));
    for (int k = 0; k <= more; ++k)
      ASSERT_EQ(b.next_seeds[k], w.next_seeds[done + k]) << "the histories part after primary " << done + k;
    EXPECT_EQ(b.seeds, w.seeds);
  }
}

// A whole seed file: 27 lines of 5, 4, 24 times 8 and 2 hexadecimal words
// of 8 columns.
bool whole_seed_file(const std::string& text) {
  const std::vector<std::string> lines = zqtest::lines_of(text);
  if (lines.size() != 27 || text.back() != '\n') return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t words = i == 0 ? 5 : i == 1 ? 4 : i == 26 ? 2 : 8;
    if (lines[i].size() != 8 * words) return false;
    if (lines[i].find_first_not_of(" 0123456789ABCDEF") != std::string::npos) return false;
  }
  return true;
}

// Kills the run at random moments over its whole length (set-up, the
// seed file of the start and the one rewritten after each of 99
// primaries): every seed file found afterwards is whole.
TEST(SeedFile, RunKilledAtRandomMomentsLeavesWholeSeedFiles) {
  const std::string deck = example_deck("99.0");
  std::mt19937 pick(20261221);
  double full_run = 0.0;  // seconds
  {
    zqtest::TempDir dir;
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(zqtest::run_zqora(dir.path(), deck).status, 0);
    full_run = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  int seed_files = 0;
  // Under a heavy load the run may not have written a seed file by the
  // moment a kill lands: beyond the 50 kills, the window widens until one
  // has been seen.
  for (int kill = 0; kill < 50 || (seed_files == 0 && kill < 200); ++kill) {
    const double window = full_run * (kill < 50 ? 1.0 : 1.0 + (kill - 50) / 10.0);
    zqtest::TempDir dir;
    zqtest::spit(dir / "deck.inp", deck);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0 || !std::freopen("deck.inp", "r", stdin) ||
          !std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
        _exit(125);
      unsetenv("ZQOPRO");
      execl(ZQORA_BIN, "zqora", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::uniform_real_distribution<>(0.0, window)(pick)));
    ::kill(pid, SIGKILL);
    int ws = 0;
    waitpid(pid, &ws, 0);
    for (const char* name : {"fort.1", "fort.2"}) {
      if (!fs::exists(dir / name)) continue;
      ++seed_files;
      EXPECT_TRUE(whole_seed_file(zqtest::slurp(dir / name))) << name << " after kill " << kill;
    }
  }
  EXPECT_GT(seed_files, 0);
}

}  // namespace
