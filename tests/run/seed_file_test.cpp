// The seed files of a whole run: a run continued from the seed file of an
// earlier one ends in the state of one run of both lengths, and a run killed
// at any moment leaves whole seed files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "support/child.h"

namespace {

namespace fs = std::filesystem;

// The example deck (200 MeV protons on water) with `primaries` primaries.
std::string example_deck(const std::string& primaries) {
  std::string deck = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  std::string start = "START     " + std::string(10 - primaries.size(), ' ') + primaries;
  deck.replace(deck.find("START         100.0"), 19, start);
  return deck;
}

// The same deck with 200 MeV positive muons, which make no nuclear
// interaction: the first nuclear interaction of a run draws a random number
// kept for the run, so that only a run without nuclear interactions
// continues as one run of both lengths.
std::string muon_deck(const std::string& primaries) {
  std::string deck = example_deck(primaries);
  deck.replace(deck.find("PROTON"), 6, "MUON+ ");
  return deck;
}

TEST(SeedFile, RunContinuedFromTheSeedFileEndsAsOneRunOfBothLengths) {
  zqtest::TempDir first, second, whole;
  ASSERT_EQ(zqtest::run_zqora(first.path(), muon_deck("1000.0")).status, 0);
  // The second run reads the state the first one left on unit 2.
  fs::copy_file(first / "fort.2", second / "fort.1");
  ASSERT_EQ(zqtest::run_zqora(second.path(), "RANDOMIZ         1.0\n" + muon_deck("1000.0")).status, 0);
  ASSERT_EQ(zqtest::run_zqora(whole.path(), muon_deck("2000.0")).status, 0);
  const std::string after_both = zqtest::slurp(second / "fort.2");
  EXPECT_EQ(zqtest::lines_of(after_both).size(), 27u);
  EXPECT_EQ(after_both, zqtest::slurp(whole / "fort.2"));
  EXPECT_FALSE(fs::exists(whole / "fort.2.tmp"));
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
