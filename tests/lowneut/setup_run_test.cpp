// The low-energy neutron set-up through the whole program: water and iron
// with the installed library at the print levels 0 to 4, the printed
// group cross sections against the thermal data they come from, the
// temperature rescaling of a MAT-PROP material against a quadrature of the
// Maxwellian, and the refusals of inconsistent input or a damaged library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "lowneut/lowneut_fixture.h"

namespace {

using cardtest::card;
using cardtest::DeckRun;

// The raw string starts right after its opening parenthesis, so GEOBEGIN stands in the first
// column, and it ends with a line break, so the card that deck() appends begins a new line. The
// water is 10 cm thick and the iron behind it 2 cm.
const char* kGeometry = R"(GEOBEGIN                                                              COMBNAME
  0 0 Water and iron
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RPP water -10.0 10.0 -10.0 10.0 0.0 10.0
RPP iron -10.0 10.0 -10.0 10.0 10.0 12.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -water -iron
water 5 +water
iron 5 +iron
END
GEOEND
)";

// Water and iron slabs in vacuum under a 10 MeV neutron beam; `cards` go
// before START.
std::string deck(const std::string& cards) {
  // The extra cards follow the ASSIGNMA cards, which lets a test put another material in the iron
  // region, as the LH2 test does. The region names and the material order matter to the tests:
  // hydrogen, oxygen and iron become the cross-section media 1, 2 and 3.
  return card("TITLE") + "Water and iron\n" + card("BEAM", {"-0.01"}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + kGeometry + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
         card("ASSIGNMA", {"IRON", "iron"}) + cards + card("START", {"1.0"}) + card("STOP");
}

// The print level is the fourth field of LOW-NEUT; the three before it stay blank. level(2) writes
// 2.0.
std::string level(int k) { return card("LOW-NEUT", {"", "", "", std::to_string(k) + ".0"}); }

int count_starting(const DeckRun& r, const std::string& head) {
  int n = 0;
  // rfind with start position 0 can match only at the beginning of the line, so this is a prefix
  // test; its bool result adds 0 or 1.
  for (const std::string& l : r.lines()) n += l.rfind(head, 0) == 0;
  return n;
}

// The numbers of a line after its first `skip` characters.
std::vector<double> numbers(const std::string& line, std::size_t skip = 0) {
  // Reading stops at the first token that is not a number, so a line of text gives an empty or
  // short vector. short_table relies on this to tell rows from headings. `skip` must not exceed
  // the line length, or substr throws.
  std::istringstream s(line.substr(skip));
  std::vector<double> v;
  double x;
  while (s >> x) v.push_back(x);
  return v;
}

// Group limits from the group-structure printout: upper[g], g = 1..261.
std::vector<double> group_limits(const DeckRun& r) {
  // Index 0 is unused. The limits fall as g rises, and each group's lower limit is the upper limit
  // of the next, so index 261 exists only to close group 260. Limits that are not found in the
  // printout stay 0.
  std::vector<double> upper(262, 0.0);
  const std::vector<std::string> lines = r.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("     Neutron group n.:", 0) == 0) {
      // The heading text is 22 characters long, so the group number follows it; atoi skips the
      // padding blanks.
      const int g = std::atoi(l.c_str() + 22);
      upper[g] = std::strtod(l.c_str() + l.find("upper limit") + 11, nullptr);
      // The last group has no successor to supply its lower limit, which is read from the third
      // line after its heading.
      if (g == 260) upper[261] = std::strtod(lines[i + 3].c_str() + lines[i + 3].find("lower limit") + 11, nullptr);
    }
  }
  return upper;
}

// A group holds its upper limit but not its lower one, so an energy equal to upper[g] belongs to g
// and not to g - 1. The result is 0 for an energy outside all groups, and also when no limits were
// read.
int group_of(const std::vector<double>& upper, double e) {
  for (int g = 1; g <= 260; ++g)
    if (e <= upper[g] && e > upper[g + 1]) return g;
  return 0;
}

// The short table of medium `i`: by group, SIGT, SIGST, PNUP, PNABS, GAMGEN,
// NU*FIS, EDEP and the six partial probabilities.
std::map<int, std::vector<double>> short_table(const DeckRun& r, int i) {
  std::map<int, std::vector<double>> t;
  const std::vector<std::string> lines = r.lines();
  // The medium number is right-aligned in five columns: medium 3 gets four blanks before the
  // digit. The whole line must match.
  const std::string head = "1                     Cross sections for media " + std::string(5 - std::to_string(i).size(), ' ') +
                           std::to_string(i);
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != head) ++k;
  // If the heading is missing, k is already past the end and the map comes back empty. The stop at
  // 260 groups keeps the rows of the next medium from overwriting these.
  for (k += 1; k < lines.size() && t.size() < 260; ++k) {
    const std::vector<double> v = numbers(lines[k]);
    // A row has the group number and 13 values. The number becomes the key, so the indices start
    // after it: SIGT is 0, PNABS is 3, and the partial probabilities are 7 to 12.
    if (v.size() == 14) t[static_cast<int>(v[0])] = std::vector<double>(v.begin() + 1, v.end());
  }
  return t;
}

class SetupRun : public ::testing::Test {
 protected:
  static const DeckRun& level_one() {
    // The local static runs the program at the first call and keeps the result, so the tests that
    // read the level 1 output in one process share a single run. It is const because they share
    // it.
    static const DeckRun r = cardtest::run_deck(deck(level(1)));
    return r;
  }
};

TEST_F(SetupRun, LevelOnePrintsTheGroupStructureTheCorrespondenceAndOneTablePerMedium) {
  const DeckRun& r = level_one();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has_line(" ***** Neutron Xsec: group limits, average energies, velocities and momenta *****"));
  EXPECT_EQ(count_starting(r, " ***** start at location "), 1);
  EXPECT_EQ(count_starting(r, "     Neutron group n.:"), 260);
  EXPECT_EQ(count_starting(r, "     Neutron group n.:    1  upper limit 2.0000E-02 GeV,  average energy "), 1);
  EXPECT_EQ(count_starting(r, "     Gamma   group n.:"), 42);
  EXPECT_TRUE(r.has_line("     Gamma   group n.:    1  upper limit 2.0000E-02 GeV"));
  EXPECT_TRUE(r.has_line("                          lower limit 1.0000E-06 GeV"));
  EXPECT_EQ(count_starting(r, " Group cross sections storage starts at "), 1);
  EXPECT_EQ(count_starting(r, " Last location used for group xsecs "), 1);
  EXPECT_TRUE(r.has_line("                    *** Values read from the cross section file ***"));
  // The counts must agree with one another: 260 neutron groups and 42 gamma groups make the 302
  // combined groups.
  for (const char* l : {" Number of primary groups           260", " Number of primary upscatters        30",
                        " Number of secondary groups          42", " Number of neutron+gamma groups     302",
                        " Number of media read               104", " Number of discrete angles            3"})
    EXPECT_TRUE(r.has_line(l)) << l;
  // Threshold 261 is one past the last group, the same index under which group_limits keeps the
  // bottom of group 260.
  EXPECT_TRUE(r.has_line("  *** Zqora low energy group transport threshold:  261"));
  EXPECT_TRUE(r.has_line("      corresponding to an energy threshold of: 1.00000E-14 GeV"));
  // Hydrogen and oxygen as the elements of water (no density of their
  // own), iron with its own.
  for (const char* l : {"         3        HYDROGEN         1         0.0000E+00               1            1          296",
                        "         8        OXYGEN           2         0.0000E+00               8           -2          296",
                        "        11        IRON             3         8.4911E-02              26           -2          296",
                        "         1        BLCKHOLE         0         0.0000E+00               0            0            0",
                        "         2        VACUUM        1000         0.0000E+00               0            0            0"})
    EXPECT_TRUE(r.has_line(l)) << l;
  // Groups 230 to 260 are 31 lines, counting both ends. The next check fixes the first of them.
  EXPECT_EQ(count_starting(r, "   296K: Group #  "), 31);
  EXPECT_EQ(count_starting(r, "   296K: Group #  230,"), 1);
  EXPECT_TRUE(r.has_line(" *** Recoil proton production activated for Xsec mat. #    1 ***"));
  EXPECT_EQ(count_starting(r, " ZQORA material #"), 4) << "hydrogen, oxygen, iron and water";
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(short_table(r, i).size(), 260u) << i;
  EXPECT_TRUE(r.has_line("                      (Residual nuclei informations available)"));
  EXPECT_FALSE(r.contains("DOWNSCATTER MATRIX"));
  EXPECT_FALSE(r.contains("LOWSET: set-up")) << "the stand-in line is gone";
}

TEST_F(SetupRun, PrintedCrossSectionsFollowTheThermalData) {
  const DeckRun& r = level_one();
  const std::vector<double> upper = group_limits(r);
  // The energies are in GeV: 2.53e-11 is 0.0253 eV, the thermal point, and 1e-6 is 1 keV. The
  // asserts that follow stop the test if the group limits were misread, before the tables are
  // indexed.
  const int thermal = group_of(upper, 2.53e-11), kev = group_of(upper, 1e-6);
  ASSERT_EQ(thermal, 241);
  ASSERT_EQ(kev, 145);
  const auto h = short_table(r, 1), o = short_table(r, 2), fe = short_table(r, 3);
  // PNABS is the probability of not being absorbed, so the absorbed share of the total is 1 -
  // PNABS. A total of 10 b with PNABS 0.75 would give 2.5 b.
  auto capture = [](const std::vector<double>& v) { return v[0] * (1.0 - v[3]); };
  // The reference is the value at one energy while the table holds one for the whole group, hence
  // the wide margin: 0.266 to 0.399 b passes for hydrogen.
  EXPECT_NEAR(capture(h.at(thermal)), 0.3326, 0.2 * 0.3326);
  EXPECT_NEAR(capture(fe.at(thermal)), 2.56, 0.2 * 2.56);
  EXPECT_NEAR(h.at(kev)[0], 20.34, 0.05 * 20.34);
  EXPECT_NEAR(o.at(kev)[0], 3.745, 0.08 * 3.745);
  // Capture is all the absorption of these media: PNEL = PNGAM = 1 - PNABS.
  EXPECT_NEAR(fe.at(thermal)[7], 1.0 - fe.at(thermal)[3], 1.5e-3);
  EXPECT_NEAR(fe.at(thermal)[10], fe.at(thermal)[7], 1.5e-3);
}

TEST_F(SetupRun, EachLevelAddsItsTables) {
  struct Case {
    int level;
    bool groups, shorts, downscatter, gammas, angles, residuals;
  } cases[] = {{0, false, false, false, false, false, false},
               {2, true, false, true, true, false, false},
               {3, true, false, true, true, true, false},
               {4, true, false, true, true, true, true}};
  // Each case is a full run of its own; level 1 has its own test above. A failed status assert
  // ends the whole test, not just that case.
  for (const Case& c : cases) {
    const DeckRun r = cardtest::run_deck(deck(level(c.level)));
    ASSERT_EQ(r.status, 0) << c.level;
    // Comparing two truth values checks both directions: the tables must appear where the case
    // says true and be absent where it says false.
    EXPECT_EQ(count_starting(r, "     Neutron group n.:") == 260, c.groups) << c.level;
    EXPECT_EQ(r.contains(" **** Group limits, average energies, velocities and momenta start at location"), !c.groups);
    EXPECT_EQ(r.contains("1                     Cross sections for media     3"), c.level > 0) << c.level;
    EXPECT_EQ(r.contains("   EDEP      DOWNSCATTER MATRIX"), c.downscatter) << c.level;
    EXPECT_EQ(r.contains("1           Neutron to gamma transfers for media     3"), c.gammas) << c.level;
    EXPECT_EQ(r.contains("1 Scattering Probabilities and Angles for Media Number     3"), c.angles) << c.level;
    EXPECT_EQ(r.contains("1     Residual nuclei informations for medium    4"), c.residuals) << c.level;
    EXPECT_EQ(r.contains("1     Residual nuclei informations for medium    3"), c.residuals) << "hydrogen's deuterium";
    if (c.angles) {
      EXPECT_TRUE(r.has_line("     Gr to Gr   Prob   Angle    Prob   Angle    Prob   Angle "));
    }
    if (c.residuals) {
      // Oxygen captures leave oxygen-17, -18 and -19.
      EXPECT_TRUE(r.contains("\n Group:  241   A     Z    Prob \n              17     8    "));
    }
  }
}

TEST_F(SetupRun, ADifferentGroupCountStopsOnBothUnits) {
  const DeckRun r = cardtest::run_deck(deck(card("LOW-NEUT", {"250.0"})));
  EXPECT_EQ(r.status, 1);
  // Both outputs must hold the same two-line block. The leading line break in the pattern requires
  // the message to begin on a new line. In it 250 comes from the card and 260 from the library.
  for (const std::string* unit : {&r.main_out, &r.err_log}) {
    EXPECT_NE(unit->find("\n *** Zqora stopped in Xsread: group number disagreement between input and xsec file ****\n"
                         " *** Nmgp =    260, Nmgp0 =    250, Nmtg =    302, Nmtg0 =    250 ***\n"),
              std::string::npos)
        << *unit;
  }
}

TEST_F(SetupRun, SeventyTwoGroupsFindNoLibrary) {
  // The group count enters the file name, so 72 is refused when neuxsc-ind_72.bin is opened, not
  // by the comparison of group counts that stops 250.
  const DeckRun r = cardtest::run_deck(deck(card("LOW-NEUT", {"72.0"})));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains(" *** Impossible to open file ***\n neuxsc-ind_72.bin\n"));
  EXPECT_TRUE(r.contains("ERROR OPENING XSEC FILE"));
}

TEST_F(SetupRun, ALibraryWithoutItsLayoutTagIsRefused) {
  std::vector<std::string> recs = zqtest::records_of(lowtest::installed_library());
  // The replacement has the same five letters in length, so the record keeps its size and only the
  // tag differs. If the tag were not found, replace would throw instead of letting an unchanged
  // library through.
  recs[0].replace(recs[0].find("Indep"), 5, "Other");
  const DeckRun r = cardtest::run_deck(deck(level(0)), {{"neuxsc.bin", lowtest::write_records(recs)}});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains("!LNWFMT || !LINFMT")) << r.main_out;
}

TEST_F(SetupRun, AMediumThatTheLibraryLacksStopsWithItsName) {
  // Material 11 is iron, as the correspondence table of the level 1 run shows. The message prints
  // the name padded to eight characters.
  const DeckRun r = cardtest::run_deck(deck(card("LOW-MAT", {"11.0", "", "", "", "", ""}, "NOSUCH")));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains("  **** Low energy neutron xsec not found for some media  2 3 ****\n NOSUCH  \n")) << r.main_out;
}

// Liquid hydrogen has no medium of its name: the refusal names it and gives
// the LOW-MAT card that maps it to the free hydrogen of the library, and
// with that card the run passes START. An element named as the library
// names it (boron, gadolinium, uranium) finds its medium without a card.
TEST_F(SetupRun, AMaterialWithoutAMediumOfItsNameGetsTheLowMatCardThatMapsIt) {
  const std::string lh2 = card("MATERIAL", {"1.0", "1.00794", "0.0708"}, "LH2") + card("ASSIGNMA", {"LH2", "iron"});
  const DeckRun r = cardtest::run_deck(deck(lh2));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains(" LH2     \n"
                         " **** A LOW-MAT card maps it to the library medium HYDROGEN (Z =   1, Id. 2 =   -5,   296 K):\n"
                         "LOW-MAT          LH2        1.       -5.      296.        0.        0.HYDROGEN\n"))
      << r.main_out;
  // The card repeats the values that the refusal printed (1, -5, 296, HYDROGEN), so this run
  // proves that the suggested card works as given.
  const DeckRun mapped = cardtest::run_deck(deck(lh2 + card("LOW-MAT", {"LH2", "1.0", "-5.0", "296.0", "0.0", "0.0"}, "HYDROGEN")));
  EXPECT_EQ(mapped.status, 0) << mapped.main_out;
  EXPECT_FALSE(mapped.contains("xsec not found")) << mapped.main_out;
  for (const char* element : {"BORON", "GADOLINI", "URANIUM"}) {
    // GADOLINI is the case left when neither comparison holds, so a further element needs its own
    // branch or it would get Z = 64.
    const std::string z = std::string(element) == "BORON" ? "5.0" : std::string(element) == "URANIUM" ? "92.0" : "64.0";
    const DeckRun e = cardtest::run_deck(deck(card("MATERIAL", {z, "", "2.0"}, element) + card("ASSIGNMA", {element, "iron"})));
    EXPECT_EQ(e.status, 0) << element << e.main_out;
    EXPECT_FALSE(e.contains("xsec not found")) << element;
  }
}

TEST_F(SetupRun, AnotherTreatmentLimitAborts) {
  // The third field, 0.019 GeV, lies below the 0.02 GeV upper limit of group 1 and is refused.
  const DeckRun r = cardtest::run_deck(deck(card("LOW-NEUT", {"", "", "0.019"})));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains("IMPROPER N GROUP TREATMENT LIMIT"));
}

// Iron at twice its data temperature, its 31 thermal groups rescaled: the
// absorption follows 1/v, so it scales with the inverse mean speed of the
// group's neutrons, worked out here by quadrature of the two Maxwellians.
TEST_F(SetupRun, TemperatureRescalingReproducesOneOverVAbsorption) {
  // The factor 2 turns 296 K into 592 K. Rescaling the last 31 of 260 groups starts at 260 - 31 +
  // 1 = 230, and 11 is the material number of iron.
  const DeckRun r = cardtest::run_deck(deck(level(1) + card("MAT-PROP", {"2.0", "31.0", "", "11.0"}, "LOWNTEMP")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.has_line(" Temperature rescaling requested and applied to ZQORA material #   11 (IRON    ) :"));
  EXPECT_TRUE(r.has_line("   Actual temperature  592.0 K, original temperature 296.0 K"));
  EXPECT_TRUE(r.has_line("   Rescaling applied from group  230"));
  const std::vector<double> upper = group_limits(r);
  const auto fe = short_table(r, 3);
  // With x = sqrt(E/kT), proportional to speed, x^2 exp(-x^2) is the Maxwellian neutron density
  // per unit speed. Averaging 1/v over the flux gives n/nv, the inverse of the mean speed returned
  // here. The group limits are fixed in energy, so a and b change with t, and sqrt(t) puts both
  // temperatures on one speed scale. The step width and other constants cancel in the ratios.
  auto mean_speed = [&](int g, double t) {
    const double kt = 8.617385e-14 * t, a = std::sqrt(upper[g + 1] / kt), b = std::sqrt(upper[g] / kt);
    double n = 0, nv = 0;
    for (int i = 0; i < 4000; ++i) {
      const double x = a + (b - a) * (i + 0.5) / 4000, d = x * x * std::exp(-x * x);
      n += d;
      nv += d * x * std::sqrt(t);
    }
    return nv / n;
  };
  int checked = 0;
  for (const std::string& l : r.lines()) {
    if (l.rfind("   Group # ", 0) != 0 || l.find("rescaling factor") == std::string::npos) continue;
    const int g = std::atoi(l.c_str() + 11);
    const double ab = std::strtod(l.c_str() + l.find("prob. rescaling factor") + 22, nullptr);
    const double st = std::strtod(l.c_str() + l.find("Sigma_tot rescaling factor") + 26, nullptr);
    if (g < 236 || g > 252) continue;  // groups with a share of the Maxwellian
    const double a = mean_speed(g, 296.0) / mean_speed(g, 592.0);
    const double p0 = fe.at(g)[3];
    // Only the absorbed share 1 - p0 scales with a; the rest of the total stays. With p0 = 0.8 and
    // a = 0.98 the total scales by 0.996 and the absorption probability by 0.98 / 0.996 = 0.984.
    const double st_expected = p0 + (1.0 - p0) * a;
    EXPECT_NEAR(st, st_expected, 0.01 * st_expected) << g;
    EXPECT_NEAR(ab, a / st_expected, 0.01 * a / st_expected) << g;
    // The product is the factor of the absorption cross section itself, which must equal a
    // whatever the scattering share.
    EXPECT_NEAR(ab * st, a, 0.01 * a) << g;
    ++checked;
  }
  // Groups 236 to 252 are 17. Without this count the test would pass with nothing compared if the
  // printed lines no longer matched the filter.
  EXPECT_EQ(checked, 17);
}

}  // namespace
