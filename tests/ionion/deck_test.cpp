// A whole run of the real program in which ion-ion interactions happen:
// alphas of 50 MeV per nucleon stopping in graphite, with the per-event
// report of the ion-ion model on unit 21.
#include <regex>

#include "bme_fixture.h"
#include "support/balance.h"

namespace zqtest {
namespace {

namespace fs = std::filesystem;

TEST(BmeDeck, AlphasInGraphiteGoThroughTheIonIonModel) {
  TempDir dir;
  const std::string deck = slurp(fs::path(ZQORA_TEST_INPUTS) / "bme_graphite.inp");
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(dir / "fort.11"), report = slurp(dir / "fort.21");
  EXPECT_EQ(out.find(" *** EVEBME:"), std::string::npos);
  int mechanisms = 0;
  for (const char* line : {" INELASTIC SCATTERING", " TRANSFER REACTION", " THREE BODY SCATTERING", " COMPLETE FUSION"})
    mechanisms += report.find(line) != std::string::npos;
  EXPECT_GE(mechanisms, 3) << report;
  EXPECT_NE(report.find(" A   Z      Estar           T           theta"), std::string::npos);
  // What the run cannot account for is the binding energy the reactions
  // and the evaporation spend.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(\(\s*([0-9.]+)%\)\s+GeV missing)"))) << out;
  EXPECT_LT(std::stod(m[1]), 100.0 * kBindingShare);
}

// Alphas of 149 MeV per nucleon in lithium: in central collisions of these
// two nuclei of nearly the same size one lies wholly inside the overlap and
// the other leaves a few nucleons outside it. Those make the residue of a
// transfer; they were taken for a three-body state with an empty spectator,
// whose momentum draw divided zero by zero and ended the run on a
// floating-point trap. The target's reaction cross section of 356 mb gives
// 1 - exp(-10 cm / 60.6 cm) = 15 % of the 1000 alphas an interaction.
TEST(BmeDeck, AlphasInLithiumInteractAndTheRunEnds) {
  TempDir dir;
  const std::string deck = slurp(fs::path(ZQORA_TEST_INPUTS) / "bme_lithium.inp");
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.signal, 0) << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(out.find(" *** EVEBME:"), std::string::npos);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(Total number of inelastic interactions \(stars\):\s+(\d+))"))) << out;
  EXPECT_GE(std::stoi(m[1]), 75);
  EXPECT_LE(std::stoi(m[1]), 300);
}

}  // namespace
}  // namespace zqtest
