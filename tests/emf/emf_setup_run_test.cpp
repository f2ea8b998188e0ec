// The electromagnetic set-up through the whole program: decks of water and
// lead with cuts, thresholds, Rayleigh and biasing requests, the listing's
// media summary and region table against values worked out by hand, and the
// refusals of bad EMFCUT and EMF-BIAS input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "water_lead.h"

namespace {

using cardtest::card;
using cardtest::DeckRun;

constexpr double kMass = 0.51099906;  // MeV

// Water (a compound) and lead slabs in vacuum, a 0.2 GeV proton beam, the
// shower on; `cards` go before START.
std::string deck(const std::string& cards, const std::string& defaults = "") {
  return emftest::water_lead_deck("-0.2", cards, defaults);
}

// The lines of the listing from the one starting with `first` up to the one
// before the line starting with `end`.
std::vector<std::string> section(const DeckRun& r, const std::string& first, const std::string& end) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : r.lines()) {
    if (!in && l.rfind(first, 0) == 0) in = true;
    else if (in && l.rfind(end, 0) == 0) break;
    if (in) out.push_back(l);
  }
  return out;
}

// The number after `label` on the line of `lines` that holds it (NaN when none).
double value_after(const std::vector<std::string>& lines, const std::string& label, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    const std::size_t p = lines[i].find(label);
    if (p != std::string::npos) return std::strtod(lines[i].c_str() + p + label.size(), nullptr);
  }
  return std::nan("");
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

int count_of(const DeckRun& r, const std::string& text) {
  int n = 0;
  for (const std::string& l : r.lines()) n += l.find(text) != std::string::npos;
  return n;
}

// The largest momentum the tables of a run with a proton beam of kinetic
// energy t cover (GeV/c): the beam momentum plus 1.3 GeV/c, or 1.5 times
// the momentum of an alpha particle of that kinetic energy when larger.
double largest_momentum(double t) {
  const double mp = 0.93827231, malpha = 3.7273803;
  const double p = std::sqrt(t * (t + 2.0 * mp)) + 1.3;
  const double e = std::sqrt(mp * mp + p * p) - mp;
  return std::max(p, 1.5 * std::sqrt(e * (e + 2.0 * malpha)));
}

TEST(EmfSetupRun, CutsThresholdsRayleighAndBiasingReachTheListing) {
  const std::string cards =
      card("EMFCUT", {"-0.0001", "0.0002", "0.0", "water"}) +
      card("EMFCUT", {"-0.00001", "0.00001", "1.0", "WATER"}, "PROD-CUT") +
      card("EMFCUT", {"0.0007", "0.00005", "1.0", "LEAD"}, "PROD-CUT") +
      card("EMFCUT", {"0.001", "0.000001", "", "WATER"}, "PHOT-THR") +
      card("EMFCUT", {"0.0001", "", "", "WATER"}, "ELPO-THR") + card("EMFRAY", {"1.0", "water"}) +
      card("EMF-BIAS", {"1022.0", "0.001", "0.002", "lead"});
  const DeckRun r = cardtest::run_deck(deck(cards));
  ASSERT_EQ(r.status, 0) << r.err << r.main_out;

  EXPECT_TRUE(r.has_line(" Rayleigh option requested for medium number    1"));
  // Water is stored oxygen first: 1 x 8^3.5 > 2 x 1^3.5.
  const std::vector<std::string> all = r.lines();
  const std::size_t o = index_of(all, "    Chem. sym. :  O, Z =  8., A =    15.999, PZ =  3.33333E-01 , RHOZ =  8.88102E-01");
  const std::size_t h = index_of(all, "    Chem. sym. :  H, Z =  1., A =     1.008, PZ =  6.66667E-01 , RHOZ =  1.11898E-01");
  EXPECT_LT(o, h);
  EXPECT_LT(h, all.size());
  EXPECT_TRUE(r.has_line("    Chem. sym. : Pb, Z = 82., A =   207.200, PZ =  1.00000E+00 , RHOZ =  1.13500E+01"));

  const auto media = section(r, "1 Quantities/Biasing associated with each media: ", "1 Correspondence");
  ASSERT_GT(media.size(), 10u) << r.main_out;
  const std::size_t lead = index_of(media, " LEAD                    ");
  ASSERT_LT(lead, media.size());
  EXPECT_EQ(media[4], " WATER                   ");
  // Radiation lengths of the standard tables: 36.08 g/cm2 and 6.37 g/cm2.
  EXPECT_NEAR(value_after(media, "Rlc="), 36.08, 0.01 * 36.08);
  EXPECT_NEAR(value_after(media, "Rlc=", lead), 6.37 / 11.35, 0.01 * 0.5612);
  EXPECT_NEAR(value_after(media, " Rho =", lead), 11.35, 1e-4);
  // Production limits: a kinetic cut plus the electron mass, a total cut as
  // given; photon cuts in MeV; the tables reach the largest beam momentum.
  EXPECT_NEAR(value_after(media, " Ae ="), 0.01 + kMass, 1e-6);
  EXPECT_NEAR(value_after(media, " Ae =", lead), 0.7, 1e-6);
  EXPECT_NEAR(value_after(media, " Ap ="), 0.01, 1e-8);
  EXPECT_NEAR(value_after(media, " Ap =", lead), 0.05, 1e-8);
  const double up = 1000.0 * largest_momentum(0.2);
  EXPECT_NEAR(value_after(media, " Up =", lead), up, 1e-5 * up);
  EXPECT_NEAR(value_after(media, " Ue =", lead), up + kMass, 1e-5 * up);
  // The thresholds at or above the limits are printed, the others are not.
  EXPECT_EQ(media[8], "      User Compton    threshold:     1.00000     MeV");
  EXPECT_EQ(media[9], "      User Bremmstrahlung (total) threshold:    0.610999     MeV");
  EXPECT_EQ(count_of(r, "User Photoel."), 0);
  EXPECT_EQ(media[10], "      dE/dx fluctuations activated for this medium, level  1");
  EXPECT_EQ(media[12], "     (up to  2I discrete levels, up to   2 K-edges)");

  const auto table = section(r, "1 Correspondence of regions and EMF-ZQORA material numbers and names:",
                             "1 === Output before the actual run");
  const std::vector<std::string> expected = {
      "1 Correspondence of regions and EMF-ZQORA material numbers and names:",
      "       Region          EMF                     ZQORA",
      "",
      "          1         0   VACUUM               1  BLCKHOLE",
      "     Ecut =  0.0000E+00 MeV,    Pcut =  0.0000E+00 MeV,    BIAS = F,   Ray. = F,   S(q,Z) = F,  Pz(q,Z) = F",
      "          2         0   VACUUM               2  VACUUM  ",
      "     Ecut =  0.0000E+00 MeV,    Pcut =  0.0000E+00 MeV,    BIAS = F,   Ray. = F,   S(q,Z) = F,  Pz(q,Z) = F",
      "          3         1   WATER               26  WATER   ",
      "     Ecut =  6.1100E-01 MeV,    Pcut =  2.0000E-01 MeV,    BIAS = F,   Ray. = T,   S(q,Z) = T,  Pz(q,Z) = F",
      "          4         2   LEAD                17  LEAD    ",
      "     Ecut =  7.0000E-01 MeV,    Pcut =  5.0000E-02 MeV,    BIAS = T,   Ray. = F,   S(q,Z) = T,  Pz(q,Z) = F",
      "            L.P.BIAS: E_TH =  1.000E+00 MeV,  P_TH =  2.000E+00 MeV,  BIT PATTERN = 111111111",
  };
  EXPECT_EQ(table, expected) << r.main_out;

  EXPECT_EQ(count_of(r, "***** EMF   tabulations in blank common start at  location"), 1);
  // The step tables are built: no stand-in line.
  EXPECT_EQ(count_of(r, "FIXTMX: e+/e- step tables"), 0);
  EXPECT_EQ(count_of(r, "HOSUEM:"), 0);
  EXPECT_EQ(count_of(r, "EMFMNB:"), 0);
  EXPECT_EQ(count_of(r, "media not mapped yet"), 0);
}

TEST(EmfSetupRun, DefaultLimitsStepFractionsAndScatteringOptions) {
  // No thresholds from the defaults; a region cut of 0.0008 GeV (total) on
  // lead; an EMFFIX fraction given negative.
  const std::string cards = card("EMFCUT", {"0.0008", "0.0002", "0.0", "lead"}) +
                            card("EMFFIX", {"LEAD", "-0.2"}, "PRINT");
  const DeckRun r = cardtest::run_deck(deck(cards, card("DEFAULTS", {}, "NEUTRONS")));
  ASSERT_EQ(r.status, 0) << r.err << r.main_out;
  const auto media = section(r, "1 Quantities/Biasing associated with each media: ", "1 Correspondence");
  const std::size_t lead = index_of(media, " LEAD                    ");
  ASSERT_LT(lead, media.size()) << r.main_out;
  EXPECT_EQ(media[6], "      Ae =    1.01100     MeV    Ue =    4881.91     MeV");
  EXPECT_EQ(media[7], "      Ap =   0.100000     MeV    Up =    4881.40     MeV");
  EXPECT_NEAR(value_after(media, " Ae =", lead) - kMass, 0.28900094, 1e-6);
  EXPECT_EQ(media[8], "      dE/dx fluctuations not activated for this medium");
  EXPECT_TRUE(r.has_line(" **** FIXTMX successfully called for EMF medium n.  2 (LEAD    )"));
  EXPECT_TRUE(r.has_line(" **** Maximum energy loss per step set to 0.200 of the total energy"));
  // No MULSOPT request: the nuclear-size correction is asked for, the
  // spin-relativistic one is not.
  const auto options = section(r, " ***** EMF   tabulations", "1 Quantities");
  EXPECT_EQ(std::count(options.begin(), options.end(), " **** Nuclear finite size effects requested and implemented ****"),
            2);
  EXPECT_EQ(count_of(r, "Born approx."), 0);
}

TEST(EmfSetupRun, BadCardsStopWithTheirMessages) {
  struct Case {
    const char* name;
    std::string cards;
    std::vector<std::string> lines;
  } cases[] = {
      {"production cut below the mass", card("EMFCUT", {"0.0005", "0.0001", "1.0", "WATER"}, "PROD-CUT"),
       {" *** Invalid e+/e- total prod. energy threshold 0.00050000 GeV, for material    26 ***",
        " Abort called from EMFCTS reason INVALID E+E- PROD CUT Run stopped!", " STOP INVALID E+E- PROD CUT"}},
      {"null photon cut", card("EMFCUT", {"0.001", "0.0", "0.0", "water"}),
       {"  *** Invalid null photon threshold ***", " Abort called from EMFCTS reason NULL GAMMA THRESHOLD Run stopped!"}},
      {"leading particle through EMFCUT", card("EMFCUT", {"0.001", "0.0001", "1.0", "water"}),
       {" Setting EMF leading particle biasing with What(3) of EMFCUT is deprecated!",
        " If you really want EMF leading particle biasing use the EMF-BIAS card instead"}},
      {"unknown EMF-BIAS keyword", card("EMF-BIAS", {"0.5", "0.5", "", "WATER"}, "XYZ"),
       {"  *** EMF-BIAS: UNKNOWN SDUM KEYWORD ***"}},
      {"photon interaction biasing", card("EMF-BIAS", {"0.5", "0.25", "3.0", "WATER"}, "LBRREMF"),
       {"      e+/e-  mean free path biased with reduction factor  0.5000000    ",
        "      for generations =<       3",
        "      Russian Roulette    played for the primary and/or secondary  e+/e- ",
        "      photon mean free path biased with reduction factor  0.2500000    "}},
  };
  for (const Case& c : cases) {
    const DeckRun r = cardtest::run_deck(deck(c.cards));
    EXPECT_EQ(r.status, 1) << c.name << r.err;
    for (const std::string& l : c.lines) EXPECT_TRUE(r.has_line(l)) << c.name << ": " << l << "\n" << r.main_out;
  }
  const DeckRun r = cardtest::run_deck(deck(cases[4].cards));
  EXPECT_NE(r.err.find("STOP:EMFIN-PHOTON-INT-BIASING-NOT-YET-IMPLEMENTED"), std::string::npos) << r.err;
  EXPECT_FALSE(r.contains("1 Correspondence of regions"));
}

}  // namespace

// High e+/e- production cuts make short energy grids whose last node, asked
// for at its own energy by the set-up, lands a rounding unit above the end
// of the tables: the runs must start and end as any other.
TEST(EmfSetupRun, HighProductionCutsKeepTheLastNodeOfTheGrid) {
  struct Case {
    const char* momentum;
    const char* cut;
  };
  for (const Case& c : {Case{"3.0", "-1.3023"}, Case{"1.6", "-2.5001"}}) {
    SCOPED_TRACE(c.cut);
    const std::string d =
        card("TITLE") + "high production cut\n" + card("GLOBAL") + card("BEAM", {c.momentum}, "PROTON") +
        card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
        cardtest::target_geometry("water cylinder", "RCC targ 0.0 0.0 0.0 0.0 0.0 30.0 10.0", "WATER") +
        card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
        card("EMFCUT", {c.cut, "0.001", "1.0", "WATER", "WATER"}, "PROD-CUT") + card("START", {"2.0"}) + card("STOP");
    const DeckRun r = cardtest::run_deck(d);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.contains("GTEMFF"));
    EXPECT_TRUE(r.contains("GeV missing"));
  }
}
