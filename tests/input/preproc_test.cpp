// The input preprocessor: conditional sections, definitions, includes, errors.
#include <gtest/gtest.h>

#include "deck_helpers.h"
#include "input/inputfiles.h"
#include "input/preproc.h"
#include "runtime/abort.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// Which of the cards BEAM, BEAMPOS, BEAMAXES, POLARIZA (all pass 1) survived.
std::vector<std::string> beams(const cardtest::DeckRun& r) {
  std::vector<std::string> v;
  for (const auto& k : r.echoed())
    if (k != "STOP" && k != "START") v.push_back(k);
  return v;
}

TEST(Preprocessor, ExactlyOneBranchOfASection) {
  struct Case {
    std::string defines;
    std::vector<std::string> expect;
  };
  const std::string section = "#if A\n" + card("BEAM") + "#elif B\n" + card("BEAMPOS") + "#else\n" +
                              card("BEAMAXES") + "#endif\n" + card("POLARIZA");
  const Case cases[] = {
      {"#define A\n", {"BEAM", "POLARIZA"}},
      {"#define B\n", {"BEAMPOS", "POLARIZA"}},
      {"#define A\n#define B\n", {"BEAM", "POLARIZA"}},
      {"", {"BEAMAXES", "POLARIZA"}},
      {"#define a\n", {"BEAMAXES", "POLARIZA"}},  // names are case sensitive
      {"#DEFINE B\n", {"BEAMPOS", "POLARIZA"}},   // directive words are not
  };
  for (const auto& c : cases) {
    auto r = run_deck(c.defines + section + card("STOP"));
    EXPECT_EQ(r.status, 0) << c.defines << r.main_out;
    EXPECT_EQ(beams(r), c.expect) << c.defines;
  }
}

TEST(Preprocessor, NestedSectionsAndInactiveDirectives) {
  std::string deck = "#define OUTER\n#ifdef OUTER\n#if INNER\n" + card("BEAM") + "#else\n" + card("BEAMPOS") +
                     "#define INNER\n#endif\n#if INNER\n" + card("BEAMAXES") + "#endif\n#else\n#define X\n#endif\n" +
                     "#if X\n" + card("POLARIZA") + "#endif\n" + card("STOP");
  auto r = run_deck(deck);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(beams(r), (std::vector<std::string>{"BEAMPOS", "BEAMAXES"}));
  // An #undef inside the branch takes effect at the next directive.
  auto u = run_deck("#define A\n#if A\n#undef A\n" + card("BEAM") + "#define Z\n" + card("BEAMPOS") + "#endif\n" +
                    card("STOP"));
  EXPECT_EQ(beams(u), (std::vector<std::string>{"BEAM"}));
}

TEST(Preprocessor, Errors) {
  struct Case {
    std::string deck;
    std::string reason;
  };
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "#if A\n";
  const Case cases[] = {
      {eleven, "MAX NESTING LEVEL EXCEEDED"},
      {"#if A\n#else\n#elif B\n#endif\n", "MISPLACED ELIF"},
      {"#if A\n#else\n#else\n#endif\n", "MISPLACED ELSE"},
      {"#endif\n", "ENDIF IN 1ST POSITION"},
      {"#elif A\n", "ELIF IN 1ST POSITION"},
      {"#else\n", "ELSE IN 1ST POSITION"},
      {"#ifndef A\n#endif\n", "#ifndef not implemented"},
      {"#pragma once\n", "UNKNOWN DIRECTIVE"},
      {"#include nosuchfile.inp\n", "Included file not found"},
      {card("BEAM") + "#if A\n", "UNCLOSED PREPROCESSOR DIRECTIVE"},
  };
  for (const auto& c : cases) {
    auto r = run_deck(c.deck + card("STOP"));
    EXPECT_EQ(r.status, 1) << c.reason;
    EXPECT_TRUE(r.contains("reason " + c.reason + " Run stopped!")) << c.reason << "\n" << r.main_out;
  }
  std::string many;
  for (int i = 1; i <= 501; ++i) many += "#define N" + std::to_string(i) + "\n";
  auto r = run_deck(many + card("STOP"));
  EXPECT_TRUE(r.contains("reason TOO MANY CODEWORDS INVOLVED")) << r.main_out;
}

TEST(Preprocessor, DirectivesWithATabOrTextBeyondTheCardColumnsAreRefused) {
  // A TAB is no separator: "#define DEBUG<TAB>" defined the name "DEBUG<TAB>"
  // and "#if DEBUG" then hid its cards. A directive is read from its first
  // 132 columns: "#if" with its name beyond them tested the empty name, and a
  // value across column 132 was cut ("1.2345" gave 1.23).
  const std::string tab = "  *** There is a TAB inside the following input line, please remove it !!! ***";
  const std::string longline =
      "  *** The following input line has text beyond column 132, please shorten it or split it !!! ***";
  struct Case {
    std::string deck;
    std::string message;
  };
  const Case cases[] = {
      {"#define DEBUG\t\n#if DEBUG\n" + card("BEAM") + "#endif\n", tab},
      {"#define E\t5.0\n" + card("BEAM", {"$E"}), tab},
      {"#define A\n#if" + std::string(130, ' ') + "A\n" + card("BEAM") + "#endif\n", longline},
      {"#define E" + std::string(119, ' ') + "1.2345\n" + card("BEAM", {"$E"}), longline},
      // the geometry reader hands its directives to the same preprocessor
      {card("GEOBEGIN", {}, "COMBNAME") + "  0 0 g\n#if\tBIG\n#endif\nEND\n", tab},
  };
  for (const auto& c : cases) {
    auto r = run_deck(c.deck + card("STOP"));
    EXPECT_EQ(r.status, 1) << c.deck;
    EXPECT_TRUE(r.has_line(c.message)) << c.deck << "\n" << r.main_out;
    EXPECT_NE(r.err_log.find(c.message), std::string::npos) << c.deck;
    EXPECT_FALSE(r.contains("Next control card *****   BEAM")) << c.deck;
  }
  // An annotation may run beyond the card columns: it is no part of the directive.
  auto ok = run_deck("#define E 3.0 ! the beam energy" + std::string(120, '.') + "\n" + card("BEAM", {"$E"}) +
                     card("STOP"));
  EXPECT_EQ(ok.status, 0) << ok.main_out;
  EXPECT_TRUE(ok.contains("   BEAM       3.000  ")) << ok.main_out;
}

TEST(Preprocessor, SectionLeftOpenAtTheEndOfTheInput) {
  // With name-based input off the input is read in one pass, so no new pass
  // finds the section left open: its end must. (It ran the assumed START,
  // 5000 primaries, in place of the hidden START of 10.)
  std::string deck = card("GLOBAL", {"", "", "", "4."}) + card("GEOBEGIN", {}, "COMBNAME") +
                     "  0 0 minimal geometry\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\nEND\n"
                     "blkhole 5 +blkbody -void\nvacuum 5 +void\nEND\nGEOEND\n" +
                     card("ASSIGNMA", {"1.", "1."}) + card("ASSIGNMA", {"2.", "2."}) + card("BEAM", {"1."});
  auto open = run_deck(deck + "#if NEVER\n" + card("START", {"10."}) + card("STOP"));
  EXPECT_EQ(open.status, 1);
  EXPECT_TRUE(open.contains("Abort called from LFLPRR reason UNCLOSED PREPROCESSOR DIRECTIVE Run stopped!"))
      << open.main_out;
  EXPECT_FALSE(open.contains("START assumed")) << open.main_out;
  auto closed = run_deck(deck + "#if NEVER\n" + card("START", {"10000."}) + "#else\n" + card("START", {"10."}) +
                         "#endif\n" + card("STOP"));
  EXPECT_EQ(closed.status, 0) << closed.main_out;
  EXPECT_TRUE(closed.contains(" Total number of primaries run:             10 ")) << closed.main_out;
}

TEST(Preprocessor, IncludesUpToFiveLevels) {
  // inc1 includes inc2 ... up to inc5; each contributes one pass-1 card.
  const char* kws[] = {"BEAM", "BEAMPOS", "BEAMAXES", "POLARIZA", "EVENTYPE", "HI-PROPE"};
  cardtest::Files files;
  for (int i = 1; i <= 5; ++i) {
    std::string body = card(kws[i]);
    if (i < 5) body += "#include inc" + std::to_string(i + 1) + ".inp ! next level\n";
    files.push_back({"inc" + std::to_string(i) + ".inp", body});
  }
  auto r = run_deck(card("BEAM") + "#include inc1.inp\n" + card("EMF") + card("STOP"), files);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(beams(r),
            (std::vector<std::string>{"BEAM", "BEAMPOS", "BEAMAXES", "POLARIZA", "EVENTYPE", "HI-PROPE", "EMF"}));
  // A sixth level is refused.
  files[4].second += "#include inc6.inp\n";
  files.push_back({"inc6.inp", card("BEAM")});
  auto six = run_deck("#include inc1.inp\n" + card("STOP"), files);
  EXPECT_EQ(six.status, 1);
  EXPECT_TRUE(six.contains("reason Too many nested #include cards")) << six.main_out;
  // Definitions made in an included file serve the cards after the include.
  auto d = run_deck("#include defs.inp\n" + card("BEAM", {"$E0"}) + card("STOP"), {{"defs.inp", "#define E0 7.5\n"}});
  EXPECT_TRUE(d.contains("   BEAM       7.500  ")) << d.main_out;
}

TEST(Preprocessor, LinesOfACardStayInTheCardsFile) {
  // A TITLE card that ends an included file has a blank title in every pass:
  // the BEAM card after the include is never taken for its title line.
  auto r = run_deck("#include t.inp\n" + card("BEAM") + card("STOP"), {{"t.inp", card("TITLE")}});
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_EQ(beams(r), (std::vector<std::string>{"TITLE", "BEAM"}));
  // With its title line in the same file, the title is read and nothing is lost.
  auto t = run_deck("#include t.inp\n" + card("BEAM") + card("STOP"), {{"t.inp", card("TITLE") + "A title\n"}});
  EXPECT_EQ(beams(t), (std::vector<std::string>{"TITLE", "BEAM"}));
  EXPECT_TRUE(t.contains("\n     A title ")) << t.main_out;
}

TEST(Preprocessor, ValuesSeenThroughLdf2cw) {
  zqora::preproc_reset();
  int lu = 5;
  for (const char* line : {"#define NUM 3", "#define TXT 'abc'", "#define QNUM \"12\"", "#define LONG abcdefghijklmn",
                           "#define NOVAL", "#undef GONE"})
    zqora::lflprp(line, lu);
  struct Case {
    std::string name;
    bool number;
    std::string text;
  };
  const Case cases[] = {
      {"NUM", true, "3.00000000000000"}, {"TXT", false, "abc"},     {"QNUM", true, "12"},
      {"LONG", false, "abcdefghij"},     {"NOVAL", false, "NOVAL"}, {"GONE", false, "GONE"},
      {"NEVER", false, "NEVER"},
  };
  for (const auto& c : cases) {
    std::string t = c.name;
    int n = static_cast<int>(t.size());
    t.resize(60, ' ');
    EXPECT_EQ(zqora::ldf2cw(t, n), c.number) << c.name;
    std::string got = t.substr(0, static_cast<std::size_t>(n));
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, c.text) << c.name;
  }
  zqora::preproc_reset();
}

}  // namespace

namespace {

TEST(Preprocessor, InputLevelsOfTheGeometryReaders) {
  zqtest::TempDir dir;
  zqtest::spit(dir / "geo.inp", "line 1\nline 2\n");
  auto r = zqtest::run_child(dir.path(), [] {
    return zqora::run_program([] {
      zqora::preproc_reset();
      int lu = 5;
      zqora::lflprp("#define A", lu);  // builds the state of a pass
      int unit = lu;
      // A formatted file on a unit of the caller's choice, made the baseline.
      int geo = 40;
      zqora::lflpro("geo.inp ! the geometry file", geo);
      zqora::lflprb("", geo);
      std::string line, got;
      while (zqora::input_read(geo, line)) got += line + ";";
      bool popped_at_baseline = zqora::lflpri("", geo);
      // Back to the card input: baseline at the unit of level 0, then pop.
      int back = -5;
      zqora::lflprb("", back);
      bool popped = zqora::lflpri("", geo);
      zqtest::spit("result.txt", got + (popped_at_baseline ? "1" : "0") + (popped ? "1" : "0") +
                                     std::to_string(geo) + std::to_string(unit));
      int bad = -77;
      zqora::lflprb("", bad);  // no level reads unit 77
    });
  });
  EXPECT_EQ(zqtest::slurp(dir / "result.txt"), "line 1;line 2;0155");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find("reason Requested baseline I/O not found"), std::string::npos);
}

}  // namespace
