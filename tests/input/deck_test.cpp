// The card loop on whole decks, run through the real program.
#include <gtest/gtest.h>
#include <filesystem>

#include "deck_helpers.h"
#include "input/zqoram.h"

using cardtest::card;
using cardtest::minimal_geometry;
using cardtest::run_deck;

namespace {

TEST(CardLoop, ExampleDeckRunsToItsEnd) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  auto r = run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"TITLE", "GLOBAL", "BEAM", "BEAMPOS", "GEOBEGIN", "MATERIAL",
                                                  "COMPOUND", "ASSIGNMA", "ASSIGNMA", "ASSIGNMA", "START", "STOP"}));
  EXPECT_TRUE(r.has_line(" ***** Next control card *****   BEAM     -0.2000      0.0000E+00  0.0000E+00"
                         "  0.0000E+00  0.0000E+00  0.0000E+00  PROTON    "))
      << r.main_out;
  EXPECT_TRUE(r.contains("     A first deck: 200 MeV protons on water"));
  EXPECT_FALSE(r.contains("BEAM card is not supported"));  // BEAM has its reader
  EXPECT_TRUE(r.contains("\n\n\n Total time used for input reading: ")) << r.main_out;
  // START runs the set-up, the event loop and, at STOP, the run summary.
  EXPECT_TRUE(r.contains(" Total time used for initialization: ")) << r.main_out;
  EXPECT_TRUE(r.has_line(" All cases handled by Feeder.")) << r.main_out;
  EXPECT_TRUE(r.contains(" Total number of primaries run:            100 for a weight of: 1.000000E+02"))
      << r.main_out;
}

TEST(CardLoop, StartRefusesAnIncompleteProblem) {
  // No geometry: the region counts of the geometry and the material table differ.
  auto n = run_deck(card("BEAM", {"1."}) + card("START", {"10."}) + card("STOP"));
  EXPECT_EQ(n.status, 1);
  EXPECT_TRUE(n.contains(" Abort called from PRCHCK reason NREGS!=NREGCG")) << n.main_out;
  EXPECT_FALSE(n.contains("All cases handled by Feeder."));
  // A region without a material is named in the message.
  std::string geometry = minimal_geometry();
  geometry.erase(geometry.rfind("ASSIGNMA"));
  auto m = run_deck(geometry + card("BEAM", {"1."}) + card("START", {"10."}) + card("STOP"));
  EXPECT_EQ(m.status, 1);
  EXPECT_TRUE(m.has_line(" **** Region n.        2 (vacuum  ) has no assigned material, run stopped ****"))
      << m.main_out;
  EXPECT_TRUE(m.err_log.find("reason NO MATERIAL ASSIGNED TO A REGION") != std::string::npos) << m.err_log;
}

TEST(CardLoop, StartChecksTheCoolingTimeIndices) {
  // DCYTIMES gives two cooling times (10 s and the 0 of its blank fields);
  // DCYSCORE may name either of them, not a third, and START checks that.
  auto deck = [](const std::string& index) {
    return minimal_geometry() + card("BEAM", {"1."}) + card("DCYTIMES", {"10."}) +
           card("DCYSCORE", {index, "", "", "1.", "1."}, "USRBIN") + card("START", {"10."}) + card("STOP");
  };
  auto ok = run_deck(deck("2."));
  EXPECT_EQ(ok.status, 0) << ok.main_out;
  EXPECT_TRUE(ok.has_line(" All cases handled by Feeder.")) << ok.main_out;
  auto bad = run_deck(deck("3."));
  EXPECT_EQ(bad.status, 1);
  const std::string why =
      " *** DCYSCORE: cooling-time index 3 of USRBIN/EVENTBIN estimator 1 exceeds the number of cooling times 2 ***";
  EXPECT_TRUE(bad.has_line(why)) << bad.main_out;
  EXPECT_NE(bad.err_log.find(why), std::string::npos);
  EXPECT_FALSE(bad.contains("All cases handled by Feeder."));
}

TEST(CardLoop, EchoLayoutOfTheWhats) {
  // 4 significant digits in fixed point from 0.1 up to below 10,000, else scientific.
  auto r = run_deck(card("BEAM", {"0.1", "9999.", "0.05", "1.5E4", "-123.456", "<1.0"}, "SD") + card("STOP"));
  EXPECT_TRUE(r.has_line(" ***** Next control card *****   BEAM      0.1000       9999.      5.0000E-02  1.5000E+04"
                         "  -123.5       1.000      SD        "))
      << r.main_out;
}

TEST(CardLoop, MissingStartAndStopAreAssumed) {
  auto r = run_deck(minimal_geometry() + card("BEAM", {"1.0"}));
  EXPECT_EQ(r.status, 0) << r.main_out;
  auto v = r.lines();
  auto at = std::find(v.begin(), v.end(), " Unexpected end of input: START assumed");
  ASSERT_NE(at, v.end()) << r.main_out;
  EXPECT_EQ(*(at - 1), "");
  EXPECT_EQ(*(at - 2), "");
  EXPECT_EQ(*(at + 1), "");
  auto stop = std::find(at, v.end(), " Unexpected end of input: STOP assumed");
  EXPECT_NE(stop, v.end());
  // The assumed START runs the event loop (5000 primaries by default) and the
  // assumed STOP the run summary.
  EXPECT_NE(std::find(at, stop, " All cases handled by Feeder."), stop) << r.main_out;
  EXPECT_TRUE(r.contains(" Total number of primaries run:           5000 ")) << r.main_out;
  auto r2 = run_deck(card("START") + minimal_geometry() + card("BEAM", {"1.0"}));
  EXPECT_EQ(r2.status, 0) << r2.main_out;
  EXPECT_FALSE(r2.contains("START assumed"));
  EXPECT_TRUE(r2.has_line(" Unexpected end of input: STOP assumed"));
}

TEST(CardLoop, PassesFixTheOrderAndStopHidesTheRest) {
  std::string deck = "* first comment\n" + card("START", {"10."}) + minimal_geometry() +
                     card("MATERIAL", {"", "", "1.0"}, "MYMAT") +
                     card("COMPOUND", {"1.0", "HYDROGEN"}, "MYMAT") + card("BEAM", {"1.0"}) + "* second comment\n" + card("GLOBAL") +
                     card("ASSIGNMA", {"<LEAD", "", "", "", "", ""}) + card("STOP") + card("BEAMPOS") +
                     card("FOOBAR");
  auto r = run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  // Pass 0 GLOBAL, 1 GEOBEGIN and BEAM, 2 MATERIAL, 3 COMPOUND, 4 ASSIGNMA
  // (the geometry's two first), 9 START, 10 STOP; nothing after STOP is seen,
  // not even the unknown keyword.
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"GLOBAL", "GEOBEGIN", "BEAM", "MATERIAL", "COMPOUND", "ASSIGNMA",
                                                  "ASSIGNMA", "ASSIGNMA", "START", "STOP"}));
  // Comments are echoed once, in pass 0.
  auto v = r.lines();
  EXPECT_EQ(std::count(v.begin(), v.end(),
                       " *----------------    first comment" + std::string(65, ' ') + "   ----------------*"),
            1);
}

TEST(CardLoop, FixedFieldAlignment) {
  struct Case {
    std::string field;
    bool accepted;
    const char* why;
  };
  const Case cases[] = {
      {"<10.0", true, "left-aligned with a decimal point"},
      {"<10", false, "left-aligned integer is ambiguous"},
      {"10", true, "right-aligned integer"},
      {"<1.E2", false, "left-aligned exponent letter"},
      {"1.E2", true, "right-aligned exponent"},
      {"<1.5+3", false, "a sign inside the mantissa is no number"},
  };
  for (const auto& c : cases) {
    auto r = run_deck(card("BEAM", {c.field}) + card("STOP"));
    EXPECT_EQ(r.status, c.accepted ? 0 : 1) << c.why << "\n" << r.main_out;
    if (!c.accepted) {
      EXPECT_TRUE(r.err_log.find("1th field ") != std::string::npos) << c.why;
    }
  }
  auto r = run_deck(card("BEAM", {"<10"}) + card("STOP"));
  EXPECT_TRUE(r.has_line(" *** The 1th field 10         of the following input card ***")) << r.main_out;
  // The fields of DEFAULTS are not read at all.
  auto d = run_deck(card("DEFAULTS", {"<junk", "<10"}, "PRECISIO") + card("STOP"));
  EXPECT_EQ(d.status, 0) << d.main_out;
}

TEST(CardLoop, TextInColumns9And10IsRefused) {
  // Columns 9 and 10 lie between the keyword and WHAT(1) and are not read:
  // a sign or the first digits written there would be dropped and the rest
  // read as the field ("BEAM     -0.2" ran a beam of 0.2 GeV/c momentum in
  // place of 0.2 GeV kinetic energy).
  const std::string message = " *** Columns 9 and 10 of the following input card are not blank ***";
  const std::string beam = "BEAM     -0.2" + std::string(57, ' ') + "PROTON\n";
  const std::string cases[] = {
      beam,                                     // the sign in column 10
      "BEAMPOS -200.0\n",                       // "-2" in columns 9 and 10, "00.0" in the field
      "ASSIGNMAT        1.0       2.0\n",        // a keyword of nine letters
  };
  for (const auto& c : cases) {
    auto r = run_deck(c + card("STOP"));
    EXPECT_EQ(r.status, 1) << c;
    EXPECT_TRUE(r.has_line(message)) << c << r.main_out;
    EXPECT_TRUE(r.err_log.find(message) != std::string::npos) << c;
    EXPECT_TRUE(r.echoed().empty()) << c << r.main_out;
  }
  // Written from column 11 the value is read whole, and the fields of the
  // cards that read none of them (TITLE, COMMENT, DEFAULTS, STOP) are free.
  auto ok = run_deck(card("BEAM", {"-0.2"}, "PROTON") + card("DEFAULTS", {}, "PRECISIO").replace(8, 2, "xx") +
                     "STOP      x\n");
  EXPECT_EQ(ok.status, 0) << ok.main_out;
  EXPECT_TRUE(ok.contains("BEAM     -0.2000      0.0000E+00")) << ok.main_out;
}

TEST(CardLoop, RightAlignedIntegerReadsAsItsValue) {
  auto r = run_deck(card("BEAM", {"10", "1.5+3", " 1 2"}) + card("STOP"));
  EXPECT_EQ(r.status, 1);  // "1.5+3" is no number of the card grammar and BEAM takes no names
  auto r2 = run_deck(card("BEAM", {"10", "1 2", "2d-3"}) + card("STOP"));
  EXPECT_TRUE(r2.contains("BEAM       10.00       12.00      2.0000E-03")) << r2.main_out;
}

TEST(CardLoop, TabUnknownAndObsoleteKeywords) {
  auto t = run_deck("BEAM\t1.0\n" + card("STOP"));
  EXPECT_EQ(t.status, 1);
  EXPECT_TRUE(t.has_line("  *** There is a TAB inside the following input line, please remove it !!! ***"));
  EXPECT_TRUE(t.err_log.find("There is a TAB") != std::string::npos);

  auto u = run_deck(card("GLOBAL") + card("beam", {"1."}) + card("STOP"));
  EXPECT_EQ(u.status, 1);
  EXPECT_TRUE(u.has_line(" *** Unknown control code: beam    , ignored *** "));
  EXPECT_TRUE(u.has_line("  **** Unknown Input card !!!!!!!!! ****"));
  EXPECT_EQ(u.echoed().back(), "beam");

  auto o = run_deck(card("ACCURACY") + card("STOP"));
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(o.has_line(" **** Obsolete Input card: ignored !!!!!!!!! ****"));
}

TEST(CardLoop, OrderOfGlobal) {
  auto ok = run_deck(card("TITLE") + "t\n" + card("GLOBAL") + card("GLOBAL") + card("STOP"));
  EXPECT_EQ(ok.status, 0) << ok.main_out;
  for (std::string before : {card("DEFAULTS", {}, "PRECISIO"), card("ROT-DEFI"), card("USRGCALL")}) {
    auto bad = run_deck(before + card("GLOBAL") + card("STOP"));
    EXPECT_EQ(bad.status, 1) << before;
    EXPECT_TRUE(bad.has_line(" **** Option out of order !!!! ****"));
    EXPECT_TRUE(bad.contains("Abort called from ZQORAM reason MAIN:GLOBAL OUT OF ORDER"));
  }
}

TEST(CardLoop, CommentCrystalAndGeneratorCards) {
  auto c = run_deck(card("COMMENT") + card("STOP"));
  EXPECT_EQ(c.status, 1);
  EXPECT_TRUE(c.has_line("  The COMMENT card is obsolete "));
  EXPECT_TRUE(c.err_log.find("  The COMMENT card is obsolete ") != std::string::npos);
  auto x = run_deck(card("CRYSTAL") + card("STOP"));
  EXPECT_EQ(x.status, 1);
  EXPECT_TRUE(x.contains("Abort called from ZQOMA reason UNSUPPORTED CARD"));
  auto g = run_deck(card("VORTAN", {"1."}) + card("EVXTEST") + card("STOP"));
  EXPECT_EQ(g.status, 0);
  EXPECT_FALSE(g.contains("not supported yet: it was read"));  // both are real: copied or ignored
}

TEST(CardLoop, LinesThatBelongToACard) {
  // PLOTGEOM of pass 9 takes its four lines in every pass (the plot reads
  // them in its own); OPEN its file name.
  const std::string plot_lines = "L1\n      -1.0      -1.0       0.0       1.0       1.0       0.0\n"
                                 "       0.0       1.0       0.0\n       1.0       1.0\n";
  std::string deck = card("PLOTGEOM", {"", "", "", "2."}) + plot_lines + card("OPEN", {"21."}) + "myfile.txt\n" +
                     card("OPEN", {"22."}, "SCRATCH") + card("BEAM", {"1."}) + card("STOP");
  auto r = run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"OPEN", "OPEN", "BEAM", "PLOTGEOM", "STOP"}));
}

TEST(CardLoop, LinesOfACardOfAnotherPassAreTheLinesItsReaderTakes) {
  // The title is the line after TITLE whatever it holds; in the other passes
  // that same line goes with the card, so the card after it is read in its
  // own pass. (A title that began with "*", stood after 20 blank columns or
  // was blank was passed over there and the next card dropped in its place.)
  for (const std::string& title : {std::string("*** proton run ***"), std::string(22, ' ') + "centred title", std::string(),
                                  std::string("#define X")}) {
    auto t = run_deck(card("TITLE") + title + "\n" + card("BEAM", {"1."}) + card("STOP"));
    EXPECT_EQ(t.status, 0) << title << "\n" << t.main_out;
    EXPECT_EQ(t.echoed(), (std::vector<std::string>{"TITLE", "BEAM", "STOP"})) << title;
    EXPECT_TRUE(t.contains("\n     " + title + std::string(80 - title.size(), ' ') + "\n")) << title;
  }
  // PLOTGEOM: a blank plot title is its first line; with its description on
  // a file (WHAT(6) > 0) no input line belongs to it.
  const std::string description = "      -1.0      -1.0       0.0       1.0       1.0       0.0\n"
                                  "       0.0       1.0       0.0\n       1.0       1.0\n";
  auto p = run_deck(card("PLOTGEOM", {"", "", "", "2."}) + "\n" + description + card("BEAM", {"1."}) + card("STOP"));
  EXPECT_EQ(p.status, 0) << p.main_out;
  EXPECT_EQ(p.echoed(), (std::vector<std::string>{"BEAM", "PLOTGEOM", "STOP"}));
  auto f = run_deck(card("PLOTGEOM", {"", "", "", "2.", "", "30."}) + card("BEAM", {"1."}) + card("BEAMPOS") +
                        card("BEAMAXES") + card("POLARIZA") + card("STOP"),
                    {{"plg.gfxindat", "file title\n" + description}});
  EXPECT_EQ(f.status, 0) << f.main_out;
  EXPECT_EQ(f.echoed(), (std::vector<std::string>{"BEAM", "BEAMPOS", "BEAMAXES", "POLARIZA", "PLOTGEOM", "STOP"}));
}

TEST(CardLoop, GeometrySectionIsSkipped) {
  std::string deck = card("GEOBEGIN", {}, "XYZ") +
                     "    0    0          geometry title\n  SPH    1       0.0       0.0       0.0      10.0\n"
                     "  END\n  REG    5     +1\n  END\nGEOEND\n" +
                     card("BEAM", {"1."}) + card("STOP");
  auto r = run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"GEOBEGIN", "BEAM", "STOP"}));
  EXPECT_TRUE(r.has_line(" Unknown geometry requested - Default combinatorial geometry assumed."));
  EXPECT_TRUE(r.contains("Body data"));
  EXPECT_TRUE(r.contains(" Total time used for geometry initialization: "));
  auto e = run_deck(card("GEOBEGIN") + "SPH S1 0 0 0 10\n");
  EXPECT_EQ(e.status, 1);
  EXPECT_TRUE(e.contains("Abort called from GEOSKP reason EOF WHILE LOOKING FOR GEOEND"));
}

TEST(CardLoop, Annotations) {
  // A line with only an annotation is consumed as blank; a card keeps its card part.
  auto r = run_deck("   ! a note\n" + card("BEAM", {"1."}).substr(0, 30) + " ! note\n" + card("STOP"));
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"BEAM", "STOP"}));
  auto old = run_deck("!point 1 2 3\n" + card("STOP"));
  EXPECT_EQ(old.status, 1);
  EXPECT_TRUE(old.has_line(" **** Old Movan Point format no longer supported ****"));
  EXPECT_TRUE(old.contains("reason OLD POINT FORMAT NO LONGER SUPPORTED"));
  auto allowed = run_deck(card("GLOBAL", {}, "OLDMOVAN") + "!point 1 2 3\n" + card("STOP"));
  EXPECT_EQ(allowed.status, 0) << allowed.main_out;
  EXPECT_TRUE(allowed.has_line(" **** remove as soon as possible, temporary support ****"));
}

TEST(CardLoop, UnknownDefaultsSetStops) {
  auto r = run_deck(card("DEFAULTS", {}, "NONSENSE") + card("STOP"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.has_line(" **** No/unknown default specified, run stopped ****"));
  EXPECT_NE(r.err.find("STOP  NO/UNKNOWN DEFAULT statement executed"), std::string::npos) << r.err;
  auto blank = run_deck(card("DEFAULTS") + card("STOP"));
  EXPECT_EQ(blank.status, 1);
}

}  // namespace

namespace {

TEST(CardLoop, ExampleAndTestDecksRunCleanly) {
  namespace fs = std::filesystem;
  // The voxel and atmosphere description files of the example decks lie
  // beside them.
  cardtest::Files voxel_files;
  for (const auto& e : fs::directory_iterator(fs::path(ZQORA_SOURCE_DIR) / "examples"))
    if (e.path().extension() == ".vxl" || e.path().extension() == ".sur") voxel_files.emplace_back(e.path().filename().string(), zqtest::slurp(e.path()));
  int decks = 0;
  for (const auto& dir : {fs::path(ZQORA_SOURCE_DIR) / "examples", fs::path(ZQORA_TEST_INPUTS)})
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().extension() != ".inp") continue;
      ++decks;
      auto r = run_deck(zqtest::slurp(e.path()), voxel_files);
      if (e.path().filename() == "extremes.inp") {
        // Its extreme values pass every reader untrapped; START refuses 1E300
        // primaries with its own message, an error stop.
        EXPECT_EQ(r.status, 1) << r.main_out;
        EXPECT_TRUE(r.has_line(" *** START: number of primary histories too large ***")) << r.main_out;
        EXPECT_EQ(r.echoed().back(), "START");
        continue;
      }
      if (e.path().filename() == "huge_beam.inp") {
        // Its beam of 1E30 GeV passes the reader; START refuses it, above
        // the energies the interaction models cover, before the set-up.
        EXPECT_EQ(r.status, 1) << r.main_out;
        EXPECT_TRUE(r.contains(" *** BEAM: the beam reaches a kinetic energy of 1.0000E+30 GeV per nucleon"))
            << r.main_out;
        EXPECT_EQ(r.echoed().back(), "START");
        continue;
      }
      EXPECT_EQ(r.status, 0) << e.path() << "\n" << r.main_out;
      EXPECT_EQ(r.echoed().back(), "STOP") << e.path();
    }
  EXPECT_GE(decks, 3);
  auto s = run_deck(zqtest::slurp(fs::path(ZQORA_TEST_INPUTS) / "scrambled.inp"));
  EXPECT_EQ(s.echoed(), (std::vector<std::string>{"GLOBAL", "TITLE", "GEOBEGIN", "BEAM", "MATERIAL", "ASSIGNMA",
                                                  "ASSIGNMA", "START", "STOP"}));
  auto p = run_deck(zqtest::slurp(fs::path(ZQORA_TEST_INPUTS) / "preproc.inp"));
  EXPECT_EQ(p.echoed(), (std::vector<std::string>{"BEAMPOS", "STOP"}));
  EXPECT_TRUE(p.contains("BEAMPOS    2.500 "));
}

}  // namespace

namespace {

TEST(CardLoop, EndOfInputInsideTheLinesOfACard) {
  // A title card as the last line: blank title, in its own pass and when skipped.
  auto t = run_deck(minimal_geometry() + card("BEAM", {"1."}) + card("TITLE"));
  EXPECT_EQ(t.status, 0) << t.main_out;
  EXPECT_EQ(t.echoed(), (std::vector<std::string>{"TITLE", "GEOBEGIN", "BEAM", "ASSIGNMA", "ASSIGNMA"}));
  EXPECT_TRUE(t.has_line(" Unexpected end of input: STOP assumed"));
  // PLOTGEOM without its four lines cannot be skipped.
  auto p = run_deck(card("BEAM", {"1."}) + card("PLOTGEOM") + "only one line\n");
  EXPECT_EQ(p.status, 1);
  EXPECT_TRUE(p.contains(" *** Unexpected end of input while reading the lines that follow the PLOTGEOM card ***"))
      << p.main_out;
}

}  // namespace

namespace {

TEST(CardLoop, RandomizReachesTheGeneratorsReader) {
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), card("RANDOMIZ", {"1.", "54217137."}) + card("STOP"));
  std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(out.find("RANDOMIZ card is not supported"), std::string::npos) << out;
  // Without a seed file on unit 1 the reader refuses to go on.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(out.find("No Random file available"), std::string::npos) << out;
}

TEST(CardLoop, RandomizSeedsBeyondTheGeneratorsAreRefused) {
  // A seed file that is not accepted (its check word is positive) makes the
  // generator start afresh from the requested seed and write it on unit 1.
  // Seeds above 2147483647 cannot be told apart by the generator: they are
  // refused, never run as that largest seed.
  struct Case {
    const char* seed;
    bool accepted;
    const char* line1;  // fort.1 line 1 from the seeds (first, second)
  };
  const Case cases[] = {
      {"2147483647", true, "       0       0   146BF      49FF8F55A1"},
      {"2147483648", false, ""},
      {"3.0E9", false, ""},
      {"1.0E12", false, ""},
  };
  for (const auto& c : cases) {
    zqtest::TempDir dir;
    zqtest::spit(dir / "fort.3", "       0       0   181CD    3039       1\n");
    auto r = zqtest::run_zqora(dir.path(), card("RANDOMIZ", {"3.", c.seed}) + card("STOP"));
    std::string out = zqtest::slurp(dir / "fort.11");
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << out;
      std::string seeds = zqtest::slurp(dir / "fort.1");
      EXPECT_EQ(seeds.substr(0, seeds.find('\n')), c.line1) << c.seed;
    } else {
      EXPECT_EQ(r.status, 1) << c.seed;
      EXPECT_NE(out.find(" *** RANDOMIZ: WHAT(2) = "), std::string::npos) << out;
      EXPECT_NE(out.find(" is outside 0 to 2147483647 (the seed of the random-number generator) ***"),
                std::string::npos)
          << out;
      EXPECT_FALSE(std::filesystem::exists(dir / "fort.1")) << c.seed;
    }
  }
}

}  // namespace

namespace {

TEST(CardLoop, FixedOrScientificLayout) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "  0.1000    "}, {9999.0, "   9999.    "}, {9999.95, "  1.0000E+04"}, {0.0999, "  9.9900E-02"},
      {0.0, "  0.0000E+00"}, {-2.5, "  -2.500    "},   {1e-300, "  1.0000-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(" " + zqora::fixed_or_scientific(c.x, 11, 4, 10000.0), c.text) << c.x;
  EXPECT_EQ(zqora::fixed_or_scientific(12.34, 10, 3, 1000.0), "  12.3    ");
  EXPECT_EQ(zqora::fixed_or_scientific(1234.0, 10, 3, 1000.0), " 1.234E+03");
}

}  // namespace

namespace {

TEST(CardLoop, FormatSwitchLines) {
  auto r = run_deck("FREE\nBEAM 1.0\nFIXED ! back to columns\n" + card("BEAMPOS", {"2."}) + card("STOP"));
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.has_line("  *" + std::string(44, '-') + "    Free-Format Input   "));
  EXPECT_TRUE(r.has_line("  *" + std::string(44, '-') + "    Fixed-Format Input  "));
  EXPECT_TRUE(r.has_line(" " + std::string(49, '-') + "*"));
  // Only "FREE" and "FIXED" alone from column 1 switch: the others are cards.
  for (const char* line : {" FREE", "free", "FREE X"}) {
    auto u = run_deck(std::string(line) + "\n" + card("STOP"));
    EXPECT_EQ(u.status, 1) << line;
    EXPECT_TRUE(u.contains("*** Unknown control code: ")) << line;
  }
}

TEST(CardLoop, TextBeyondColumn132IsRefusedWhereItWouldBeLost) {
  const std::string refused = "  *** The following input line has text beyond column 132, please shorten it or split it !!! ***";
  const std::string pad(130, ' ');
  // A free-format card whose values stand past column 132 would run with
  // its defaults.
  auto f = run_deck("FREE\nBEAM" + pad + "-0.2 0 0 0 0 0 PROTON\nFIXED\n" + card("STOP"));
  EXPECT_EQ(f.status, 1);
  EXPECT_TRUE(f.has_line(refused)) << f.main_out;
  EXPECT_TRUE(f.err_log.find(refused) != std::string::npos);
  EXPECT_TRUE(f.echoed().empty()) << f.main_out;
  // An annotation may run on, so may the words after the SDUM (which a
  // free-format card ignores), and a fixed-format card ignores every
  // column past 80 anyway.
  std::string beampos = card("BEAMPOS", {"2."});
  beampos.pop_back();
  auto a = run_deck("FREE\nBEAM -0.2 0 0 0 0 0 PROTON ! " + pad + "note\nBEAMAXES 0 1 0 0 0 1 x" + pad +
                    "words\nFIXED\n" + beampos + pad + "x\n" + card("STOP"));
  EXPECT_EQ(a.status, 0) << a.main_out;
  EXPECT_FALSE(a.has_line(refused));
  EXPECT_EQ(a.echoed(), (std::vector<std::string>{"BEAM", "BEAMAXES", "BEAMPOS", "STOP"}));
  // A name-based region card cut at column 132 would silently lose the
  // bodies it subtracts.
  std::string geometry = minimal_geometry();
  geometry.replace(geometry.find("blkhole 5 +blkbody -void"), 24, "blkhole 5 +blkbody" + pad + "-void");
  auto g = run_deck(geometry + card("BEAM", {"1."}) + card("START", {"1."}) + card("STOP"));
  EXPECT_EQ(g.status, 1);
  EXPECT_TRUE(g.has_line(refused)) << g.main_out;
  EXPECT_FALSE(g.contains("All cases handled by Feeder."));
}

}  // namespace
