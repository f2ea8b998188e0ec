// Geometry plots made by the real program from decks: the example deck of a
// water sphere, the two forms of the plot file, a second card, a refused
// card, and the run going on to START after the plot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "geometry/plot_files.h"
#include "support/child.h"

using namespace plottest;

namespace {

// Runs the program on construction and reads both logs at once. Each object has its own directory,
// so two decks run in one test do not overwrite each other's plot files.
struct DeckPlot {
  zqtest::TempDir dir;
  zqtest::ChildResult run;
  std::string main_out, err_log;
  explicit DeckPlot(const std::string& deck) {
    run = zqtest::run_zqora(dir.path(), deck);
    main_out = zqtest::slurp(dir / "fort.11");
    err_log = zqtest::slurp(dir / "fort.15");
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir / name); }
  std::string file(const std::string& name) const { return zqtest::slurp(dir / name); }
};

// Read from the source tree at run time, so a change to the example's title, window or card layout
// also affects the tests below.
std::string example() { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/plotgeom.inp"); }

// The example deck with its PLOTGEOM card replaced.
std::string with_card(const std::string& card) {
  // The leading newline ties the match to the start of a line, and adding 1 steps over it to the
  // card itself. The replacement stops before the card's own newline, leaving the description
  // lines in place.
  std::string deck = example();
  const std::size_t at = deck.find("\nPLOTGEOM ") + 1;
  deck.replace(at, deck.find('\n', at) - at, card);
  return deck;
}

TEST(PlotDeck, TheExampleTracesTheSphereInBothScans) {
  DeckPlot d(example());
  ASSERT_EQ(d.run.status, 0) << d.main_out;
  EXPECT_NE(d.main_out.find(" Total number of primaries run:             10"), std::string::npos);
  EXPECT_TRUE(d.exists("plotgeom.out"));
  EXPECT_FALSE(d.exists("PLOTGEOM.BINARY"));
  const PlotFile f = read_formatted(d.file("PLOTGEOM.STORE"));
  ASSERT_TRUE(f.ok);
  EXPECT_FALSE(f.compressed);
  EXPECT_EQ(f.title.substr(0, 54), "A water sphere of radius 10 cm, cut by the plane z = 0");
  ASSERT_EQ(f.axes.size(), 14u);
  const float axes[14] = {-20, -20, 0, 20, 20, 0, 0, 1, 0, 1, 0, 0, 40, 40};
  for (int k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(f.axes[k], axes[k]) << k;
  int quadrant[4] = {};
  for (const Scan& s : f.scan) {
    EXPECT_GE(s.worms.size(), 2u);
    for (const Worm& w : s.worms)
      for (int p = 0; p < w.n; ++p) {
        // Plot coordinates start at the window's corner (-20, -20), so the sphere's centre is at
        // (20, 20).
        const double x = w.x[p] - 20, y = w.y[p] - 20;
        EXPECT_NEAR(std::hypot(x, y), 10, 0.01) << x << " " << y;
        // The index adds 1 for negative x and 2 for negative y: (-7, -7) counts in 3. The radius
        // check alone would also pass if just part of the circle were traced.
        ++quadrant[(x < 0) + 2 * (y < 0)];
      }
  }
  for (int q = 0; q < 4; ++q) EXPECT_GT(quadrant[q], 0) << q;
}

TEST(PlotDeck, BothFormsCarryTheSameNumbers) {
  const std::string card = "PLOTGEOM         0.0       0.0       0.0     -60.0       0.0";
  DeckPlot u(with_card(card));
  // The card is 60 characters long; ten blanks bring `FORMAT` to column 71, where the card's text
  // field starts.
  DeckPlot t(with_card(card + std::string(70 - card.size(), ' ') + "FORMAT"));
  ASSERT_EQ(u.run.status, 0);
  ASSERT_EQ(t.run.status, 0);
  const PlotFile a = read_unformatted(u.file("PLOTGEOM.STORE"));
  const PlotFile b = read_formatted(t.file("PLOTGEOM.STORE"));
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(b.ok);
  EXPECT_TRUE(a.compressed);
  EXPECT_TRUE(b.compressed);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.axes, b.axes);
  // Record by record: marker and title of 80 characters, 14 reals, then per
  // scan two integers and, per line, three integers and its points.
  std::vector<std::size_t> want = {80, 80, 56};
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(a.scan[s].count, b.scan[s].count);
    EXPECT_EQ(a.scan[s].total, b.scan[s].total);
    EXPECT_GE(a.scan[s].count, 2);
    want.push_back(8);
    for (int w = 0; w < a.scan[s].count; ++w) {
      const Worm &x = a.scan[s].worms[w], &y = b.scan[s].worms[w];
      EXPECT_EQ(x.no, w + 1);
      EXPECT_EQ(x.no, y.no);
      EXPECT_EQ(x.head, y.head);
      ASSERT_EQ(x.n, y.n);
      for (int p = 0; p < x.n; ++p) {
        // The tolerance allows for the rounding of five significant digits in the text form. It is
        // relative, so a coordinate of 0 has to match exactly.
        EXPECT_NEAR(x.x[p], y.x[p], 5e-5 * std::fabs(x.x[p]));
        EXPECT_NEAR(x.y[p], y.y[p], 5e-5 * std::fabs(x.y[p]));
      }
      want.push_back(12);
      want.push_back(8 * static_cast<std::size_t>(x.n));
    }
  }
  EXPECT_EQ(a.record_lengths, want);
}

TEST(PlotDeck, ASecondCardReplacesTheFilesOfTheFirst) {
  std::string deck = example();
  const std::size_t at = deck.find("START");
  // Inserted before START, so both plots are made ahead of the transport run. The new title tells
  // the two plots apart.
  deck.insert(at, "PLOTGEOM         0.0       0.0       0.0      20.0       1.0          FORMAT\n"
                  "The second plot\n"
                  "     -20.0     -20.0       0.0      20.0      20.0       0.0\n"
                  "       0.0       1.0       0.0\n"
                  "       1.0       1.0\n");
  DeckPlot d(deck);
  ASSERT_EQ(d.run.status, 0) << d.main_out;
  const std::string store = d.file("PLOTGEOM.STORE");
  // `rfind` with position 0 tests whether the text begins with the string. The search from
  // position 1 then shows that no second heading was appended.
  EXPECT_EQ(store.rfind("1PLOTGEOM**The second plot", 0), 0u);
  EXPECT_EQ(store.find("1PLOTGEOM**", 1), std::string::npos);
  const std::string listing = d.file("plotgeom.out");
  EXPECT_EQ(listing.rfind("1PLOTGEOM**The second plot", 0), 0u);
  EXPECT_EQ(listing.find("A water sphere"), std::string::npos);
  EXPECT_TRUE(read_formatted(store).ok);
}

TEST(PlotDeck, ARefusedCardEndsTheRunWithStatusOne) {
  std::string deck = example();
  const std::size_t at = deck.find("       0.0       1.0       0.0\n");
  // Three fields of ten characters are replaced and the newline is kept. The window's diagonal
  // (40, 40) is now parallel to (1, 1), which leaves no width.
  deck.replace(at, 30, "       1.0       1.0       0.0");  // the diagonal along the vertical axis
  DeckPlot d(deck);
  EXPECT_EQ(d.run.status, 1);
  EXPECT_NE(d.main_out.find("\n *** PLOTGEOM: plot window of zero width or height ***\n"), std::string::npos);
  EXPECT_NE(d.err_log.find(" *** PLOTGEOM: plot window of zero width or height ***\n"), std::string::npos);
  EXPECT_FALSE(d.exists("PLOTGEOM.STORE"));
  // The summary is missing because the refusal ends the run before any primaries are reported.
  EXPECT_EQ(d.main_out.find("Total number of primaries run"), std::string::npos);
}

}  // namespace
