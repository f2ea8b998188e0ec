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

}  // namespace
}  // namespace zqtest
