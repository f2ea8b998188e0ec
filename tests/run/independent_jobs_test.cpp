// The README's recipe for independent jobs: each job in its own folder with
// a seed file (any one will do) and its own seed on RANDOMIZ. The seed file
// of another seed is refused and the job starts from its own seed, so two
// jobs give different results that agree within their statistics. Without
// a seed file RANDOMIZ stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/child.h"

namespace {

namespace fs = std::filesystem;

// The example deck (200 MeV protons into 30 cm of water) with `cards`
// before START and 300 primaries.
std::string deck(const std::string& cards) {
  std::string d = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  d.replace(d.find("START         100.0"), 19, cards + "START         300.0");
  return d;
}

double number_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + label.size()));
}

// The value at the start of the line that ends with `label`.
double line_value(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(text.substr(text.rfind('\n', at) + 1));
}

TEST(IndependentJobs, SeedFileAndOwnSeedInEachFolder) {
  zqtest::TempDir first, job1, job2, fresh;
  // Any run leaves a seed file (fort.1) that serves every job.
  ASSERT_EQ(zqtest::run_zqora(first.path(), deck("")).status, 0);
  struct Job {
    const zqtest::TempDir& dir;
    const char* seed;
    double stars = 0, dedx = 0;
  } jobs[] = {{job1, "1001.0"}, {job2, "2002.0"}};
  for (Job& j : jobs) {
    fs::copy_file(first / "fort.1", j.dir / "fort.1");
    const std::string randomiz = "RANDOMIZ         1.0" + std::string(10 - std::string(j.seed).size(), ' ') + j.seed + "\n";
    const zqtest::ChildResult r = zqtest::run_zqora(j.dir.path(), deck(randomiz));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(j.dir / "fort.11");
    EXPECT_NE(out.find(" Seed file not accepted: or corrupted or main seed not matching the requested one "),
              std::string::npos);
    EXPECT_NE(out.find("  ZQRM64 INITIALIZED 0 0 " + std::to_string(std::stoi(j.seed)) + " 12345"), std::string::npos);
    j.stars = number_after(out, "Total number of inelastic interactions (stars):");
    j.dedx = line_value(out, "GeV hadron and muon dE/dx");
  }
  // Different histories: different final states and deposits.
  EXPECT_NE(zqtest::slurp(job1 / "fort.2"), zqtest::slurp(job2 / "fort.2"));
  EXPECT_NE(jobs[0].dedx, jobs[1].dedx);
  // The same physics: about 0.27 stars per proton (counts within four
  // standard deviations of each other), and the ionisation share of the
  // 0.2 GeV within four spreads of a difference (one job's figure spreads
  // by 0.0017 GeV over eight seeds).
  EXPECT_NEAR(jobs[0].stars / 300.0, 0.27, 0.08);
  EXPECT_LT(std::fabs(jobs[0].stars - jobs[1].stars), 4.0 * std::sqrt(jobs[0].stars + jobs[1].stars));
  EXPECT_NEAR(jobs[0].dedx, jobs[1].dedx, 4.0 * std::sqrt(2.0) * 0.0017);
  // In a fresh folder RANDOMIZ finds no seed file and stops the run.
  const zqtest::ChildResult r = zqtest::run_zqora(fresh.path(), deck("RANDOMIZ         1.0    1001.0\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(fresh / "fort.11").find("NO RANDOM FILE"), std::string::npos);
}

}  // namespace
