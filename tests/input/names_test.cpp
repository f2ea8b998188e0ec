// Names and defined values in WHAT fields, seen in the echo of the cards.
#include <gtest/gtest.h>

#include "deck_helpers.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// The echoed WHATs of the first card with this keyword.
std::string echo_of(const cardtest::DeckRun& r, const std::string& kw) {
  std::string k = kw;
  k = std::string(10 - k.size() < 10 ? 2 : 0, ' ') + k;
  k.resize(10, ' ');
  for (const auto& l : r.lines())
    if (l.rfind(" ***** Next control card ***** " + k, 0) == 0) return l.substr(41);
  return "";
}

// Six echoed WHAT fields as texts without their blanks.
std::vector<std::string> whats_of(const cardtest::DeckRun& r, const std::string& kw) {
  std::string e = echo_of(r, kw);
  std::vector<std::string> v;
  for (int j = 0; j < 6; ++j) {
    std::string f = e.size() >= static_cast<std::size_t>(12 * j + 12) ? e.substr(12 * j + 1, 11) : "";
    f.erase(0, f.find_first_not_of(' '));
    f.erase(f.find_last_not_of(' ') + 1);
    v.push_back(f);
  }
  return v;
}

TEST(Names, ParticleAndGeneralisedNames) {
  auto r = run_deck(card("DISCARD", {"TRITON", "-TRITON", "PROTON", "-PROTON", "<APROTON", "4-HELIUM"}) +
                    card("SCORE", {"ENERGY", "DOSE", "ALL-PART", "PROTON"}) + card("STOP"));
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(whats_of(r, "DISCARD"),
            (std::vector<std::string>{"1004.", "-1004.", "1.000", "-1.000", "2.000", "1006."}));
  EXPECT_EQ(whats_of(r, "SCORE"), (std::vector<std::string>{"208.0", "228.0", "201.0", "1.000", "0.0000E+00",
                                                           "0.0000E+00"}));
}

TEST(Names, EveryKindForSourceCards) {
  // Code -10000: particles and materials, regions and scoring particles,
  // estimators, transformations and estimator kinds, with a sign allowed.
  auto r = run_deck(card("SOURCE", {"-PROTON", "LEAD", "@ALLREGS", "USRBIN", "-DOSE", "+IRON"}) + card("STOP"));
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(whats_of(r, "SOURCE"), (std::vector<std::string>{"-1.000", "17.00", "-1.000", "2.000", "-228.0", "11.00"}));
}

TEST(Names, SpecialNamesAndMaterials) {
  auto r = run_deck(card("MATERIAL", {"", "", "1.0", "", "@LASTMAT"}, "MYMIX") +
                    card("PART-THR", {"", "@LASTPAR", "PION-"}) +
                    card("ASSIGNMA", {"LEAD", "@ALLREGS", "", "", "", "LEADXXXX1"}) +
                    card("COMPOUND", {"-1.0", "-LEAD", "-1.0", "-IRON"}, "MYMIX") + card("STOP"));
  ASSERT_EQ(r.status, 1) << r.main_out;  // "LEADXXXX1" is looked up as "LEADXXXX": no such material
  EXPECT_EQ(whats_of(r, "MATERIAL")[4], "710.0");
  EXPECT_EQ(whats_of(r, "PART-THR")[1], "64.00");
  EXPECT_EQ(whats_of(r, "PART-THR")[2], "14.00");
  EXPECT_TRUE(r.has_line(" *** Unable to resolve name element LEADXXXX1 in card ***")) << r.main_out;
  auto ok = run_deck(card("MATERIAL", {"", "", "1.0"}, "MYMIX") + card("ASSIGNMA", {"LEAD", "@ALLREGS", "@LASTREG"}) +
                     card("COMPOUND", {"-1.0", "-LEAD", "-1.0", "-IRON"}, "MYMIX") + card("STOP"));
  ASSERT_EQ(ok.status, 0) << ok.main_out;
  EXPECT_EQ(whats_of(ok, "ASSIGNMA")[0], "17.00");
  EXPECT_EQ(whats_of(ok, "ASSIGNMA")[1], "-1.000");
  EXPECT_EQ(whats_of(ok, "ASSIGNMA")[2], "4.000");  // the region count of the geometry at load
  EXPECT_EQ(whats_of(ok, "COMPOUND")[1], "-17.00");
  EXPECT_EQ(whats_of(ok, "COMPOUND")[3], "-11.00");
}

TEST(Names, UnresolvableNames) {
  struct Case {
    std::string deck;
    std::string element;
  };
  const Case cases[] = {
      {card("ASSIGNMA", {"+LEAD"}), "+LEAD"},        // code 2 allows no sign
      {card("DISCARD", {"NOPARTIC"}), "NOPARTIC"},   // no such particle
      {card("ASSIGNMA", {"", "REG1"}), "REG1"},      // no geometry: no region names
      {card("DISCARD", {"$UNDEF"}), "UNDEF"},        // an undefined name is resolved as itself
  };
  for (const auto& c : cases) {
    auto r = run_deck(c.deck + card("STOP"));
    EXPECT_EQ(r.status, 1) << c.element;
    auto v = r.lines();
    auto at = std::find(v.begin(), v.end(), " *** Unable to resolve name element " + c.element + " in card ***");
    ASSERT_NE(at, v.end()) << r.main_out;
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at + 1), " " + c.deck.substr(0, c.deck.find_last_not_of(" \n") + 1));
    EXPECT_EQ(*(at + 2), " *** run stopped ***");
    EXPECT_NE(r.err_log.find("Unable to resolve name element " + c.element), std::string::npos);
  }
  // A name where only numbers may stand.
  auto n = run_deck(card("BEAM", {"PROTON"}) + card("STOP"));
  EXPECT_EQ(n.status, 1);
  EXPECT_TRUE(n.has_line(" *** The 1th field     PROTON of the following input card ***")) << n.main_out;
  EXPECT_TRUE(n.has_line(" *** when one is expected ***"));
}

TEST(Names, AnEstimatorNameHeldTwiceIsRefused) {
  // Estimator names are kept in 10 characters and the look-up takes the
  // first that matches: DOSE_TARGET2 named the binning DOSE_TARGET1 (both
  // kept as DOSE_TARGE), so AUXSCORE filtered the wrong binning.
  auto deck = [](const std::string& first, const std::string& second, const std::string& named) {
    return "FREE\nUSRBIN 10 ENERGY -21 10 10 30 " + first + "\nUSRBIN -10 -10 0 10 10 10 &\n" +
           "USRBIN 10 ENERGY -22 10 10 30 " + second + "\nUSRBIN -10 -10 0 10 10 10 &\n" +
           "AUXSCORE 2 PROTON 0 " + named + " " + named + "\nSTOP\n";
  };
  for (const auto& [first, second] : {std::pair<std::string, std::string>{"DOSE_TARGET1", "DOSE_TARGET2"},
                                      {"DOSE", "DOSE"}}) {
    auto r = run_deck(deck(first, second, second));
    EXPECT_EQ(r.status, 1) << second;
    const std::string why = " *** Name element " + second + " is the name of more than one estimator in card ***";
    EXPECT_TRUE(r.has_line(why)) << r.main_out;
    EXPECT_NE(r.err_log.find(why), std::string::npos);
    EXPECT_EQ(r.echoed().back(), "USRBIN") << r.main_out;
  }
  // A name held once gives its own binning.
  auto ok = run_deck(deck("DOSE_A", "DOSE_B", "DOSE_B"));
  ASSERT_EQ(ok.status, 0) << ok.main_out;
  EXPECT_EQ(whats_of(ok, "AUXSCORE")[3], "2.000");
  EXPECT_EQ(whats_of(ok, "AUXSCORE")[4], "2.000");
}

TEST(Names, ANumberThatIsTheNameOfAnotherMaterialIsRefused) {
  // A field that is a number is read as one: a material named "5" could
  // never be reached by name, and ASSIGNMA 5 filled the region with
  // material 5 (beryllium) in place of the user's material 26.
  auto deck = [](const std::string& name) {
    return "FREE\nMATERIAL 1 0 0.0708 0 0 0 " + name + "\n" + cardtest::minimal_geometry(true) +
           "ASSIGNMA " + name + " vacuum\nSTOP\n";
  };
  auto r = run_deck(deck("5"));
  EXPECT_EQ(r.status, 1) << r.main_out;
  const std::string why = " *** Number element 5 is also the name of material n. 26 in card ***";
  EXPECT_TRUE(r.has_line(why)) << r.main_out;
  EXPECT_NE(r.err_log.find(why), std::string::npos);
  // A number that names the material of that very number is no ambiguity.
  auto same = run_deck(deck("26"));
  EXPECT_EQ(same.status, 0) << same.main_out;
  EXPECT_TRUE(same.contains("ASSIGNMA   26.00       2.000 ")) << same.main_out;
}

TEST(Names, DefinedValues) {
  std::string deck = "#define X 3\n#define Y -2\n#define P PROTON\n#define Q '12'\n" +
                     card("BEAM", {"$X", "-$X", "-$Y", "+$X", "$Q"}) + card("DISCARD", {"$P", "-$P"}) + card("STOP");
  auto r = run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(whats_of(r, "BEAM"),
            (std::vector<std::string>{"3.000", "-3.000", "2.000", "3.000", "12.00", "0.0000E+00"}));
  EXPECT_EQ(whats_of(r, "DISCARD")[0], "1.000");
  EXPECT_EQ(whats_of(r, "DISCARD")[1], "-1.000");
}

TEST(Names, SternheimerSdumNamesAMaterial) {
  auto r = run_deck(card("STERNHEI", {}, "LEAD") + card("STOP"));
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains("0.0000E+00      17    ")) << r.main_out;
}

}  // namespace
