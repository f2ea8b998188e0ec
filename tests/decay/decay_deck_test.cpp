// Whole runs of beams that decay at rest in a vacuum sphere: the energy the
// neutrinos carry away from muon decays, the muon spectrum of pion decays,
// and the decay table of kaon decays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

// A beam of 1e-9 GeV (below every threshold: it drifts and decays) at the
// centre of a vacuum sphere of the given radius, with extra cards.
std::string vacuum_deck(const std::string& beam, int primaries, const std::string& radius,
                        const std::string& extra = "") {
  return "TITLE\nDecays at rest\nGLOBAL\n" + card("BEAM", {"-1.0E-9"}, beam) + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 vacuum sphere\nSPH blkbody 0.0 0.0 0.0 1.0E8\nSPH void 0.0 0.0 0.0 " +
         radius + "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void\nEND\nGEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) + extra +
         card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
}

// First number of the summary line that ends with `label`.
double first_number(const cardtest::DeckRun& r, const std::string& label) {
  for (const auto& l : r.lines())
    if (l.size() >= label.size() && l.compare(l.size() - label.size(), label.size(), label) == 0)
      return std::stod(l.substr(0, 13));
  ADD_FAILURE() << "no line " << label;
  return -1.0;
}

// Muons at rest: the neutrinos take M - <E_e> = 0.65 M = 0.06868 GeV per
// decay (plain phase space would give 0.0704), discarded; the rest goes to
// the positron, and the balance closes.
TEST(DecayDecks, MuonDecayAtRest) {
  const auto r = cardtest::run_deck(vacuum_deck("MUON+", 20000, "1000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(first_number(r, "GeV particles discarded"), 0.06868, 0.0004);
  EXPECT_NEAR(first_number(r, "GeV missing"), 0.0, 1e-9);
  EXPECT_TRUE(r.contains("(-0.0%)                      GeV missing") ||
              r.contains("( 0.0%)                      GeV missing"));
}

// Pions at rest: every muon has 4.119 MeV, so a USRTRACK spectrum of muons
// in the vacuum in 0.1 MeV bins up to 10 MeV has all its track length in the
// bin from 4.1 to 4.2 MeV.
TEST(DecayDecks, PionDecayGivesMonoenergeticMuons) {
  const std::string track = card("USRTRACK", {"1.0", "MUON+", "-22.0", "vacuum", "1.0", "100.0"}, "muons") +
                            card("USRTRACK", {"0.01", "0.0"}, "&");
  zqtest::TempDir dir;
  const auto run = zqtest::run_zqora(dir.path(), vacuum_deck("PION+", 200, "1000.0", track));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto recs = usrdump::read_records((dir / "fort.22").string());
  ASSERT_GE(recs.size(), 3u);
  const auto& cells = recs.back();
  ASSERT_EQ(cells.size(), 4u * 100);
  usrdump::Fields f(cells);
  std::vector<float> v;
  for (int i = 0; i < 100; ++i) v.push_back(f.r4());
  for (int i = 0; i < 100; ++i) {
    if (i == 41) {
      EXPECT_GT(v[i], 0.0f);
    } else {
      EXPECT_EQ(v[i], 0.0f) << "bin " << i;
    }
  }
}

// Kaons at rest, in a sphere large enough for every pion to decay: every
// kaon decays, and the positive pions per kaon are (0.2113 + 2 x 0.0576 +
// 0.0173) / 1.0019155 = 0.343.
TEST(DecayDecks, KaonDecayTable) {
  const auto r = cardtest::run_deck(vacuum_deck("KAON+", 10000, "1.0E6"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto v = r.lines();
  std::size_t at = 0;
  while (at < v.size() && v[at].find("Number of particles decayed per beam particle:") == std::string::npos) ++at;
  ASSERT_LT(at, v.size());
  double pions = -1.0, kaons = -1.0;
  for (std::size_t j = at + 1; j < v.size() && j < at + 80; ++j) {
    if (v[j].size() < 8) continue;
    const std::string name = v[j].substr(v[j].size() - 8);
    if (name == "PION+   ") pions = std::stod(v[j].substr(0, 13));
    if (name == "KAON+   ") kaons = std::stod(v[j].substr(0, 13));
  }
  EXPECT_NEAR(pions, 0.343, 0.015);
  EXPECT_NEAR(kaons, 1.0, 1e-9);
}

// The stand-ins of the hadronic tau and charmed-hadron decays say once on
// the main output what they stand in for.
TEST(DecayDecks, StandInsSayWhatTheyAre) {
  struct Case {
    const char* beam;
    const char* line;
  } cases[] = {{"TAU-", " *** Hadronic tau decays not available yet: the dominant hadronic channel by phase space,"
                        " unpolarised ***"},
               {"D+", " *** Charmed-hadron decays not available yet: the dominant channel by phase space ***"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beam);
    const auto r = cardtest::run_deck(vacuum_deck(c.beam, 20, "1000.0"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto v = r.lines();
    EXPECT_EQ(std::count(v.begin(), v.end(), std::string(c.line)), 1);
  }
}

}  // namespace
