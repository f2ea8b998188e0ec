// Negative kaons stopping in a grain of liquid hydrogen through the whole
// program: every kaon is captured by a proton and gives one hyperon and one
// pion, in the branching that the measured ratios give (Sigma- pi+ /
// Sigma+ pi- = 2.36, charged share 0.664 of all captures, Lambda share
// 0.189 of the neutral ones): Sigma- pi+ 0.466, Sigma+ pi- 0.198, Sigma0 pi0
// 0.272, Lambda pi0 0.064. The listing's table of secondaries of inelastic
// interactions counts them before any decay.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

std::string deck() {
  return card("TITLE", {}) + "K- at rest in a grain of liquid hydrogen\n" + card("BEAM", {"-1.0E-09"}, "KAON-") +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A grain of liquid hydrogen in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "SPH grain 0.0 0.0 0.0 1.0E-04\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -grain\n"
         "grain 5 +grain\n"
         "END\n" +
         card("GEOEND", {}) + card("MATERIAL", {"1.0", "", "0.0708"}, "HYDROGEN") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"HYDROGEN", "grain"}) + card("START", {"4000.0"}) + card("STOP", {});
}

// The value in the first 13 columns of the line holding `label`.
double line_value(const std::string& out, const std::string& label, std::size_t from) {
  const std::size_t at = out.find(label, from);
  return at == std::string::npos ? -1.0 : std::stod(out.substr(out.rfind('\n', at) + 1, 13));
}

TEST(KaonCaptureOnHydrogen, GivesOneHyperonAndOnePionInTheMeasuredBranching) {
  const auto r = cardtest::run_deck(deck());
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  const std::string tag = "Total number of inelastic interactions (stars):";
  ASSERT_NE(out.find(tag), std::string::npos);
  EXPECT_EQ(std::stoi(out.substr(out.find(tag) + tag.size())), 4000);
  const std::size_t table = out.find("Number of secondaries generated in inelastic interactions per beam particle:");
  ASSERT_NE(table, std::string::npos);
  // Two secondaries per capture, and nothing but the four pairs: each
  // charged sigma has its pion.
  EXPECT_NE(out.find("\n   2.0000E+00 (100.%)", table), std::string::npos) << out.substr(table, 300);
  struct Share {
    const char* label;
    double value, tol;  // 4-5 standard deviations at 4000 captures
  };
  const Share shares[] = {
      {") SIGMA-  ", 0.664 * 2.36 / 3.36, 0.035},
      {") SIGMA+  ", 0.664 / 3.36, 0.028},
      {") SIGMAZER", 0.811 * 0.336, 0.03},
      {") LAMBDA  ", 0.189 * 0.336, 0.018},
  };
  for (const Share& s : shares) EXPECT_NEAR(line_value(out, s.label, table), s.value, s.tol) << s.label;
  EXPECT_EQ(line_value(out, ") PION+   ", table), line_value(out, ") SIGMA-  ", table));
  EXPECT_EQ(line_value(out, ") PION-   ", table), line_value(out, ") SIGMA+  ", table));
  EXPECT_LT(line_value(out, ") PROTON  ", table), 1e-12);
}

}  // namespace
