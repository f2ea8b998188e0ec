// The biasing cards through to the permanent tables: card values in, table
// entries and per-particle settings out, over the edge cases of the cards
// and of the conversion at START; the places and parities of the tables;
// the stops of the reader and of the conversion.
#include <string>
#include <vector>

#include "biasing/biascards.h"
#include "biasing_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

// One call of blnini. As the case names below show, codes 1, 2 and 3 set the importances of
// hadrons, of the electromagnetic family and of low-energy neutrons, and 0 sets all three. Codes 4
// to 9 are LOW-BIAS, LOW-DOWN, WW-FACTO, EXPTRANS, WW-THRES and WW-PROFI, and -1 the per-particle
// importance factors.
struct Card {
  int code;
  // WHAT(1) onwards, at most six values because the loop below copies them into an array of six. A
  // shorter list leaves the rest 0, which is how a blank field reaches the reader.
  std::vector<double> what;
  const char* sdum = "";
};

// One value checked after the conversion, looked up through value() and compared exactly, without
// a tolerance.
struct Expect {
  const char* name;  // a table (see entry()) or a setting
  // Ignored by the scalar settings and flags, where the cases write 0. Particle codes may be
  // negative: extimp is checked down to -6.
  int index;         // region, particle code or group
  // Importances are stored multiplied by 10000, so a card value of 3 is expected as 30000; flags
  // are expected as 0 or 1.
  double value;
};

// The cards are read in order before a single conversion, so a later card can override an earlier
// one within the same case.
struct Case {
  const char* what;
  std::vector<Card> cards;
  std::vector<Expect> expect;
};

// A per-particle or per-group setting, a flag, or a table entry.
double value(const std::string& name, int i) {
  if (name == "extimp") return RRCOUN.extimp[i];
  if (name == "extext") return RRCOUN.extext[i];
  if (name == "ethww1") return WWINDW.ethww1[i];
  if (name == "ethww2") return WWINDW.ethww2[i];
  if (name == "wwexwd") return WWINDW.wwexwd[i];
  if (name == "extwwn") return WWINDW.extwwn[i];
  // Indexed by energy group, not by particle. An EXPTRANS card of -0.5 on particle 40 with groups
  // 5 to 10 sets extetl[5..10] to 0.5 and leaves extext[40] at 1.
  if (name == "extetl") return LOWNEU.extetl[i];
  if (name == "shpimp") return LOWNEU.shpimp[i];
  // The group comes first and the profile second. A WW-PROFI card {0.25, 0, 30} has a blank last
  // group and a blank profile, so it sets group 30 of profile 1 alone and group 31 stays at 1.
  if (name == "wshpln 1") return LOWNEU.wshpln(i, 1);
  if (name == "wshpln 2") return LOWNEU.wshpln(i, 2);
  // From here to ntmpls the index plays no part and a flag converts to 0 or 1. A WW-THRES card on
  // 40..40 is checked through these group thresholds, while ethww1[40] stays 0.
  if (name == "iwwlwb") return LOWNEU.iwwlwb;
  if (name == "iwwlwt") return LOWNEU.iwwlwt;
  if (name == "wwamfl") return LOWNEU.wwamfl;
  if (name == "extwwl") return LOWNEU.extwwl;
  if (name == "llowww") return LOWNEU.llowww;
  if (name == "llowet") return LOWNEU.llowet;
  if (name == "lwwndw") return WWINDW.lwwndw;
  if (name == "lwwprm") return WWINDW.lwwprm;
  if (name == "iwhbgn") return WWINDW.iwhbgn;
  if (name == "limprt") return RRCOUN.limprt;
  if (name == "limppr") return RRCOUN.limppr;
  if (name == "limpco") return RRCOUN.limpco;
  if (name == "lrrprm") return RRCOUN.lrrprm;
  if (name == "lrroul") return RRCOUN.lrroul;
  if (name == "limpre") return EMFSWT.limpre;
  // Length of the creation list itmpls. A code 0 card with a roulette factor adds four entries:
  // three importance tables and the roulette table. LOW-BIAS tables are not listed, so that case
  // expects 0.
  if (name == "ntmpls") return biasing_state().ntmpls;
  // A name not matched above is taken as a region table, so a misspelt setting also ends up here.
  return BiasingTest::entry(name, i);
}

class BiasingCards : public BiasingTest {};

TEST_F(BiasingCards, CardValuesBecomeTableEntries) {
  // The number of groups that the defaults depend on: a region without LOW-BIAS values gets
  // cut-off 261 and group limit 260. A LOW-DOWN group of 300 lies above it and becomes 0, but an
  // EXPTRANS group of 290 is still stored.
  const int nmgp = 260;
  // Region cards give value, first region, last region and step in WHAT(3) to WHAT(6). For example
  // {1, 0, 2e5, 3, 6, 3} touches regions 3 and 6 but not 4, and the importance is cut to 100,000,
  // stored as 1e9.
  const std::vector<Case> cases = {
      {"BIASING with blank regions acts on region 2",
       {{1, {1, 0, 3}}},
       {{"hadron", 1, 10000}, {"hadron", 2, 30000}, {"hadron", 3, 10000}, {"ntmpls", 0, 1}, {"lrroul", 0, 0}}},
      {"importances above 100,000 are cut",
       {{1, {1, 0, 2e5, 3, 6, 3}}},
       {{"hadron", 3, 1e9}, {"hadron", 4, 10000}, {"hadron", 6, 1e9}}},
      {"importance 0 restores 1 and the roulette factor follows the card",
       {{0, {0, 0.5, 3, 2, 4}}, {0, {0, 0, 0, 3}}},
       {{"hadron", 2, 30000}, {"hadron", 3, 10000}, {"emf", 3, 10000}, {"lowneu", 3, 10000}, {"lowneu", 4, 30000},
        {"roulette", 2, 0.5}, {"roulette", 3, 1.0}, {"roulette", 4, 0.5}, {"roulette", 5, 1.0}, {"limprt", 0, 1},
        {"ntmpls", 0, 4}}},
      {"code 2 after code 1 changes only the electromagnetic table",
       {{1, {1, 0.5, 2, 2}}, {2, {2, 0.25, 4, 2}}},
       {{"hadron", 2, 20000}, {"emf", 2, 40000}, {"emf", 3, 10000}, {"roulette", 2, 0.5}, {"limprt", 0, 0}}},
      {"the SDUM of the region cards",
       {{1, {1, 0, 2}, "PRINT"}, {1, {1, 0, 2}, "RRPRONLY"}, {3, {3, 0, 2}, "USER"}},
       {{"limpco", 0, 1}, {"lrrprm", 0, 1}, {"lowneu", 2, 20000}}},
      {"WW-FACTO 0/0/0 with a blank SDUM creates nothing",
       {{6, {0, 0, 0, 2, 6}}},
       {{"ntmpls", 0, 0}, {"lwwndw", 0, 0}, {"lower", 2, -1.0}, {"iwhbgn", 0, 0}}},
      {"WW-FACTO 0/0/0 with SDUM 3 sets the profile",
       {{6, {0, 0, 0, 2, 3}, "3"}, {6, {0.1, 0.5, 0, 3}}},
       {{"ntmpls", 0, 1}, {"lwwndw", 0, 1}, {"profile", 2, 3}, {"profile", 3, 3}, {"profile", 4, 1},
        {"lower", 3, 0.1}, {"upper", 3, 0.5}, {"factor", 3, 1.0}, {"lower", 2, 0.0}, {"upper", 2, 1e30}}},
      {"WW-FACTO upper limit too close to the lower one, factor and profile rules",
       {{6, {1, 1.5, 2, 2, 3}, "9"}, {6, {0, 0, -1, 3}, "-2"}, {6, {-3, 4, 0, 5}}},
       {{"lower", 2, 1.0}, {"upper", 2, 1e30}, {"factor", 2, 2.0}, {"profile", 2, 5}, {"lower", 3, 0.0},
        {"upper", 3, 1e30}, {"factor", 3, 1.0}, {"profile", 3, 1}, {"lower", 5, -1.0}, {"upper", 5, 4.0},
        {"lwwndw", 0, 1}}},
      {"WW-FACTO windows that are all ineffective leave only the lower limits",
       {{6, {-1, 0, 2, 2, 6}}},
       {{"lwwndw", 0, 0}, {"lower", 2, -1.0}, {"iwhbgn", 0, 0}}},
      {"WW-THRES over 1..64 leaves code 40",
       {{8, {5, 1, 2, 1, 64}}, {8, {4, 7, -3, 2, 2}, "NOPRIMAR"}},
       {{"ethww1", 1, 5}, {"ethww2", 1, 1}, {"wwexwd", 1, 2}, {"ethww1", 2, 4}, {"ethww2", 2, 4}, {"extwwn", 2, 3},
        {"ethww1", 40, 0}, {"wwexwd", 40, 10}, {"iwwlwb", 0, 1e8}, {"llowww", 0, 0}, {"lwwprm", 0, 0}}},
      {"WW-THRES on 40..40 sets the group thresholds",
       {{8, {10, 5, 3, 40, 40}}},
       {{"iwwlwb", 0, 10}, {"iwwlwt", 0, 10}, {"wwamfl", 0, 3}, {"wwexwd", 40, 3}, {"llowww", 0, 1},
        {"ethww1", 40, 0}}},
      {"WW-THRES on 40 with a blank last code sets the group thresholds; a range through 40 does not",
       {{8, {10, 5, 3, 40}}, {8, {20, 25, 4, 30, 50, 10}}},
       {{"iwwlwb", 0, 10}, {"iwwlwt", 0, 10}, {"wwamfl", 0, 3}, {"wwexwd", 40, 3}, {"llowww", 0, 1},
        {"ethww1", 30, 20}, {"ethww1", 50, 20}, {"ethww1", 40, 0}}},
      {"WW-THRES on 40..40 with a negative width and a later switch-off",
       {{8, {10, 100, -2, 40, 40}}, {8, {-1, 0, 0, 40, 40}}},
       {{"iwwlwb", 0, 0}, {"iwwlwt", 0, 0}, {"extwwl", 0, 2}, {"extwwn", 40, 2}, {"llowww", 0, 0}}},
      {"EXPTRANS per particle and per group",
       {{7, {-2, 8, 9}}, {7, {-0.5, 40, 40, 0, 5, 10}}, {7, {-0.25, 40, 40, 0, 290}}},
       {{"extext", 8, 0}, {"extext", 9, 0}, {"extext", 10, 1}, {"extetl", 4, 1}, {"extetl", 5, 0.5},
        {"extetl", 10, 0.5}, {"extetl", 11, 1}, {"extetl", 290, 0.25}, {"extetl", 291, 1}, {"llowet", 0, 1},
        {"extext", 40, 1}}},
      {"EXPTRANS per region stores nothing",
       {{7, {1, 1.5, 2, 2}}},
       {{"ntmpls", 0, 0}, {"extext", 1, 1}}},
      {"LOW-BIAS values and the defaults of the regions without them",
       {{4, {250, 200, 0.9, 2, 5}}, {4, {0, 0, 7, 5}}},
       {{"cut-off", 2, 250}, {"group limit", 2, 200}, {"survival", 2, 0.9}, {"cut-off", 1, nmgp + 1},
        {"group limit", 1, nmgp}, {"survival", 1, 0.85}, {"survival", 5, 1.0}, {"cut-off", 5, nmgp + 1},
        {"ntmpls", 0, 0}}},
      {"LOW-DOWN group above the library's groups becomes 0",
       {{5, {300, 2, 0, 3}}, {5, {150, 5, 0, 4}}},
       {{"down group", 3, 0}, {"down factor", 3, 2.0}, {"down group", 4, 150}, {"down factor", 4, 3.0},
        {"down group", 2, 0}, {"down factor", 2, 1.5}}},
      {"per-particle importance factors",
       {{-1, {-1, 0.5, 1, 8}, "NOPRIMAR"}, {-1, {-1, -3, 3, 3}}, {-1, {-1, 0, 40}}},
       {{"extimp", 1, 0.5}, {"extimp", 8, 0.5}, {"extimp", 9, 1}, {"extimp", 3, 1}, {"extimp", 40, 0},
        {"limppr", 0, 0}, {"ntmpls", 0, 0}}},
      {"a downward particle range ends at -6",
       {{-1, {-1, 0.3, 2, -10, -1}}, {-1, {-1, 0.7, 100, 60, -1}}},
       {{"extimp", 2, 0.3}, {"extimp", 0, 0.3}, {"extimp", -6, 0.3}, {"extimp", 64, 0.7}, {"extimp", 60, 0.7},
        {"extimp", 59, 1}}},
      {"WW-PROFI profiles and group importances",
       {{9, {0.5, 2, 1, 20, 0, 2}}, {9, {0.25, 0, 30}}, {9, {-1, -1, 10, 10, 0, 2}}},
       {{"wshpln 2", 1, 0.5}, {"wshpln 2", 10, 1.0}, {"wshpln 2", 20, 0.5}, {"wshpln 2", 21, 1.0},
        {"shpimp", 10, 1.0}, {"shpimp", 20, 2}, {"wshpln 1", 30, 0.25}, {"wshpln 1", 31, 1.0}}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh state: without it the tables and the ntmpls count of the previous
    // case would carry over. The framework has already called SetUp once before the first case.
    SetUp();
    for (const Card& k : c.cards) {
      // Indexed from 1 like the card's WHAT fields, hence the shift by one in the copy. The braces
      // zero the fields that the case does not give.
      Array<double, 1, 6> what{};
      for (std::size_t i = 0; i < k.what.size(); ++i) what[static_cast<long>(i) + 1] = k.what[i];
      blnini(k.code, what, k.sdum);
    }
    // The conversion runs once, after the last card, because the expected defaults and permanent
    // entries exist only from then on.
    blnset();
    for (const Expect& e : c.expect) EXPECT_EQ(value(e.name, e.index), e.value) << c.what << ": " << e.name << "(" << e.index << ")";
  }
}

// Groups 250 to 400 are cut to 250 to 300, not rejected: the last valid group receives the value,
// group 249 keeps 1 and a message is printed.
TEST_F(BiasingCards, GroupsOfWwProfiBeyondTheTableAreLimited) {
  bias(kWwProfi, {0.5, 0, 250, 400});
  EXPECT_EQ(LOWNEU.wshpln(300, 1), 0.5);
  EXPECT_EQ(LOWNEU.wshpln(249, 1), 1.0);
  EXPECT_NE(cap.out().find(" *** WW-PROFI card: group numbers outside 1 to 300 are limited to that range ***"),
            std::string::npos);
}

// Where every table goes, in the temporary area and among the permanent
// tables, with an odd number of slots: double tables start on even words
// except the upper limits and factors of the weight-window group.
TEST_F(BiasingCards, PlacesAndParitiesOfTheTables) {
  // The order of the cards fixes the layout, since each new temporary table is placed below the
  // previous one. With 11 slots an integer table takes 11 words and a double table 22.
  bias(kLowBias, {250, 200, 0.9, 2, 6});
  bias(1, {1, 0, 2, 3}, "PRINT");
  bias(kLowDown, {100, 1.2, 0, 2});
  bias(kWwFacto, {0.1, 0.5, 2, 4});
  // A reference, so it also shows the second layout after SetUp is called again below.
  const Blntmp& t = BLNTMP;
  const int top = kWords;
  EXPECT_EQ(t.kgcbtm, top - 11);
  EXPECT_EQ(t.kglbtm, top - 22);
  EXPECT_EQ(t.knabtm, top - 44);           // even already
  EXPECT_EQ(t.kihbtm, top - 55);           // odd
  EXPECT_EQ(t.kgdwtm, top - 66);
  EXPECT_EQ(t.kbdwtm, top - 88);           // even
  EXPECT_EQ(t.kwlotm, top - 110);          // 22 words below the top of the group
  EXPECT_EQ(t.kwhitm, top - 132);          // then tables of the same 22 words
  EXPECT_EQ(t.kwmutm, top - 154);
  EXPECT_EQ(t.kwshtm, top - 165);
  // The lower end of the temporary area follows the table created last.
  EXPECT_EQ(ADDRCM.ktmbgn, t.kwshtm);
  // From an odd top the upper limits and the factors start on odd words.
  SetUp();
  bias(1, {1, 0, 2, 3});
  bias(kWwFacto, {0.1, 0.5, 2, 4});
  // The integer importances take 11 words and leave an odd position, so the next double table
  // needs a padding word.
  EXPECT_EQ(t.kihbtm, top - 11);
  // 11 + 22 = 33 would be odd, so the lower limits move down to 34. That distance of 23 words is
  // then repeated for the upper limits and the factors: 34, 57, 80.
  EXPECT_EQ(t.kwlotm, top - 34);           // 23 words below the top
  EXPECT_EQ(t.kwhitm, top - 57);           // odd
  EXPECT_EQ(t.kwmutm, top - 80);
  EXPECT_EQ(t.kwshtm, top - 91);
  // Halving the odd position rounds down, so the upper limits really begin at word offset top -
  // 58. The factors fill top - 80 to top - 58 and so just touch them without overlapping. Region 1
  // has no card and shows the default 1e30.
  EXPECT_EQ(BLNKCM.gmstor(t.kwhitm / 2 + 1), 1e30);
  EXPECT_EQ(BLNKCM.gmstor(t.kwhitm / 2 + 4), 0.5);
  EXPECT_EQ(BLNKCM.gmstor(t.kwlotm / 2 + 4), 0.1);
  EXPECT_EQ(BLNKCM.gmstor(t.kwmutm / 2 + 4), 2.0);

  // The permanent tables of the first set of cards, from kblnkl = 1000.
  SetUp();
  // The same cards as in the first layout, now converted. The permanent order differs from the
  // card order: the down factors, for instance, come before the group limits.
  bias(kLowBias, {250, 200, 0.9, 2, 6});
  bias(1, {1, 0, 2, 3}, "PRINT");
  bias(kLowDown, {100, 1.2, 0, 2});
  bias(kWwFacto, {0.1, 0.5, 2, 4});
  blnset();
  const Addrcm& a = ADDRCM;
  // Positions count the words before a table, so the messages below print one more: 1003 for 1002.
  // Six regions of doubles take 12 words and end at 1014.
  EXPECT_EQ(a.knabgn, 1002);
  EXPECT_EQ(a.knalst, 1014);
  // The same start counted in doubles, 1002 / 2, ready as an offset into gmstor.
  EXPECT_EQ(LOWNEU.inabgn, 501);
  EXPECT_EQ(a.kdwbgn, 1016);
  EXPECT_EQ(a.kdwlst, 1028);
  EXPECT_EQ(a.kglbgn, 1028);
  EXPECT_EQ(a.kgdbgn, 1034);
  EXPECT_EQ(a.kgcbgn, 1040);
  EXPECT_EQ(a.kgclst, 1046);
  EXPECT_EQ(a.kihbgn, 1047);  // one word left free, any parity
  // The importances end at 1047 + 6 = 1053, which is rounded up to 1054, or 527 in doubles. The 36
  // counters that follow are six per region, so the block ends at 2 * (527 + 36) = 1126.
  EXPECT_EQ(RRCOUN.ichbgn, 527);  // the counters after the importances: 1053 is odd
  EXPECT_EQ(a.kihlst, 2 * (527 + 36));
  EXPECT_EQ(a.kwlbgn, 1128);
  EXPECT_EQ(a.kwllst, 1140);
  EXPECT_EQ(a.kwhbgn, 1142);  // two words free between the window tables
  EXPECT_EQ(a.kwhlst, 1154);
  EXPECT_EQ(a.kwmbgn, 1156);
  EXPECT_EQ(a.kwsbgn, 1170);
  EXPECT_EQ(a.kwslst, 1176);
  EXPECT_EQ(a.kblnkl, 1176);
  // After the conversion the temporary area is empty again and its start is back at the top of the
  // work area.
  EXPECT_EQ(a.ktmbgn, a.mblnmx);
  EXPECT_EQ(entry("hadron", 3), 20000);
  EXPECT_EQ(entry("down factor", 2), 1.2);
  EXPECT_EQ(entry("lower", 4), 0.1);
  EXPECT_EQ(entry("factor", 4), 2.0);
  // A message begins with a line break of its own. The extra one in front lets the first message
  // match the search for a blank line before it, like the others.
  const std::string out = "\n" + cap.out();
  for (const char* line : {" **** Non analog absorption factors start     at location    1003 and end at    1014 (I*4 addr.) ****",
                           " **** Cut-off group limits start        at location    1041 and end at    1046 (I*4 addr.) ****",
                           " **** Zqora  particle importances start at location    1048 and end at    1126 (I*4 addr.) ****",
                           " **** Lower Weight Window  limits start at location    1129 and end at    1140 (I*4 addr.) ****",
                           " **** Upper Weight Window  limits start at location    1143 and end at    1154 (I*4 addr.) ****",
                           " **** Multipl. factors for W.W.   start at location    1157 and end at    1168 (I*4 addr.) ****",
                           " **** W.W. Weight profile indeces start at location    1171 and end at    1176 (I*4 addr.) ****"})
    EXPECT_NE(out.find(std::string("\n\n") + line + "\n"), std::string::npos) << line << "\n" << out;
}

// The lower window limits are created even without cards, with -1 in the regions, while lwwndw
// stays false. They take the 12 words from 1002 to 1014.
TEST_F(BiasingCards, WithoutCardsOnlyTheLowerLimitsAndTheLowEnergyTables) {
  THRSCM.llownt = false;
  blnset();
  EXPECT_EQ(cap.out(), "\n **** Lower Weight Window  limits start at location    1003 and end at    1014 (I*4 addr.) ****\n");
  EXPECT_EQ(entry("lower", 6), -1.0);
  EXPECT_FALSE(WWINDW.lwwndw);
  EXPECT_EQ(ADDRCM.knabgn, 0);
  // Importances of families that are not transported: a warning, no table.
  SetUp();
  // Code 0 sets the importances of all three families, but two of them are switched off here.
  // Their flags must be cleared and no table placed, while the hadron importances are still
  // converted.
  EMFSWT.lemfon = false;
  THRSCM.llownt = false;
  bias(0, {0, 0, 2, 2});
  blnset();
  const std::string out = cap.out();
  EXPECT_NE(out.find("\n **** Warning: EMF neutron importances input, but no EMF option ****\n"), std::string::npos);
  EXPECT_NE(out.find("\n **** Warning: low energy neutron importances input, but no low energy neutron option ****\n"),
            std::string::npos);
  EXPECT_FALSE(EMFSWT.limpre);
  EXPECT_FALSE(LOWNEU.limprn);
  EXPECT_EQ(ADDRCM.kiebgn, 0);
  EXPECT_EQ(entry("hadron", 2), 20000);
}

TEST_F(BiasingCards, StopsOfTheReaderAndOfTheConversion) {
  struct Stop {
    const char* what;
    std::function<void()> run;
    // The exact end of the output, compared character by character, including the widths of the
    // number fields.
    std::string lines;
  };
  const std::string no_room =
      "\n **** Zqora stopped in Blnini: insufficient blank common dimension !!! ****\n"
      " ***** Increase the Nblnmx parameter in the Blnkcm include module ****\n";
  const std::vector<Stop> stops = {
      {"a region beyond the slots", [] { bias(1, {1, 0, 2, 3, 12}); },
       "\n **** Zqora stopped in Blnini: meaningless region number         3        12         1 ****\n"},
      {"a step beyond the slots", [] { bias(kLowBias, {1, 0, 0, 2, 3, -20}); },
       "\n **** Zqora stopped in Blnini: meaningless region number         2         3       -20 ****\n"},
      {"a temporary table reaching the permanent ones",
       [] {
         // A code 0 card without a roulette factor needs three importance tables of 11 words, 33
         // in all, so 30 free words are too few.
         ADDRCM.kblnkl = kWords - 30;
         bias(0, {0, 0, 2});
       },
       no_room},
      {"density factors beyond half the work area",
       [] {
         // The density factors take 44 words and must end within the first half of the work area,
         // where only 40 are left.
         ADDRCM.kblnkl = kWords / 2 - 40;
         bias(kBlniniFirstCall, {});
       },
       no_room},
      {"more regions than slots",
       [] {
         // One region more than the 11 slots of the temporary tables.
         ZQXMAT.nregs = 12;
         blnset();
       },
       "\n **** Zqora stopped in Blnset: insufficient allocated regions !!! ****\n"
       " ***** Increase the Nxxrgn variable in the Blntmp include module ****\n"},
      {"a listed table whose flag is off",
       [] {
         bias(1, {1, 0, 2});
         // The card has put kind 1 on the creation list, so clearing its flag afterwards makes
         // list and flag disagree.
         RRCOUN.limprh = false;
         blnset();
       },
       "\n **** Zqora stopped in Blnset: false logical flag for       1 kind of data ****\n"},
      {"an unknown kind in the creation list",
       [] {
         // Writes the list directly, without a card: one entry, at index 1, of a kind the
         // conversion does not accept.
         biasing_state().ntmpls = 1;
         biasing_state().itmpls[1] = 5;
         blnset();
       },
       "\n **** Zqora stopped in Blnset, index   1: false logical flag for       5 kind of data ****\n"},
      {"permanent tables beyond the work area",
       [] {
         // Only the lower limits remain to be placed, with low-energy neutrons off. They need 2
         // words of spacing and 12 of data, and 14 - 10 gives the 4 missing cells of the message.
         ADDRCM.kblnkl = kWords - 10;
         THRSCM.llownt = false;
         blnset();
       },
       "\n **** Zqora stopped in Blnset: insufficient blank common dimension,       4 cells missing ****\n"
       " ***** Increase the Nblnmx parameter in the Blnkcm include module ****\n"},
  };
  for (const Stop& s : stops) {
    SetUp();
    expect_stop(s.run);
    const std::string out = cap.out();
    // Only the tail is compared, as other messages may come first. The min keeps the start from
    // wrapping below zero when the output is shorter than the expected text.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), s.lines.size())), s.lines) << s.what << "\n" << out;
  }
  // A code the reader does not know is reported and stores nothing.
  SetUp();
  // Marks the output so far, so that only the text printed by this card is compared.
  const std::size_t before = cap.out().size();
  bias(12, {0, 0, 3});
  EXPECT_EQ(cap.out().substr(before), " **** Blnini: IARG out of range !!!      12 ****\n");
  EXPECT_EQ(biasing_state().ntmpls, 0);
}

TEST_F(BiasingCards, DensityFactorsOnTheFirstCall) {
  // An odd start is rounded up to 1002, because doubles must begin on an even word. The 22 factors
  // then end at 1046, and the first and the last are checked for the default 1.
  ADDRCM.kblnkl = 1001;
  bias(kBlniniFirstCall, {});
  EXPECT_EQ(ADDRCM.krfbgn, 1002);
  EXPECT_EQ(ADDRCM.krflst, 1002 + 44);
  EXPECT_EQ(ADDRCM.kblnkl, 1046);
  EXPECT_EQ(BLNKCM.gmstor(501 + 1), 1.0);
  EXPECT_EQ(BLNKCM.gmstor(501 + 22), 1.0);
  EXPECT_EQ(cap.out(), "\n **** Density scaling factors start at location    1003 and end at    1046 (I*4 addr.) ****\n");
}

// A BIASING card whose WHAT(1) is the code of the reader's first call is
// read as any other negative one: the density factors stay where they are.
TEST_F(BiasingCards, ABiasingCardNeverRepeatsTheFirstCall) {
  bias(kBlniniFirstCall, {});
  // A marker value: a second first-call set-up would put it back to 1 or move the table.
  BLNKCM.gmstor(ADDRCM.krfbgn / 2 + 3) = 0.5;  // a CORRFACT value
  // A copy, not a reference, so that the position before the card can be compared with the one
  // after it.
  const std::int32_t krfbgn = ADDRCM.krfbgn;
  CardIo io;
  io.what[1] = kBlniniFirstCall;
  io.what[2] = 0.5;
  io.what[3] = 8;
  // Goes through the card routine instead of calling blnini directly, since the test is about how
  // a WHAT(1) typed by the user is passed on. The card must act as a per-particle factor and set
  // extimp[8] to 0.5.
  biasing_card(io);
  EXPECT_EQ(ADDRCM.krfbgn, krfbgn);
  EXPECT_EQ(BLNKCM.gmstor(ADDRCM.krfbgn / 2 + 3), 0.5);
  EXPECT_EQ(RRCOUN.extimp[8], 0.5);
}

}  // namespace
}  // namespace zqtest
