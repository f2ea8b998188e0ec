// Histories of 10 GeV protons on iron, each started from the seed file left
// just before it by a long run, that once stopped the run; each must now
// end normally, with the run's status 0. A later change of any model that
// draws random numbers moves these histories, so they no longer need to
// meet the faults: the cascade driver's iron test and the curved-path
// table-edge test hold the faults themselves.
//
// iron_reflected_pion_1..3 (default seeds, seeds 117 and 127): a negative
// pion of almost no kinetic energy leaves the nucleus on a path whose turning
// radii say it escapes, and the stepwise Coulomb potential turns it back at
// a bin boundary. It used to cross the nucleus without colliding until its
// age made the tracking call it trapped, which stops the run ("ANOMALOUS
// PION TRAPPING": a pion among many active nucleons must be absorbed).
// Turned back, its path is set up again and it is absorbed or captured.
//
// iron_table_edge (seed 117): a slow negative pion on an escaping path
// reaches the outer edge of the Coulomb bins with more tangential momentum
// than it has outside, where the tables cut the potential to zero; the
// track had a correction entry elsewhere, and the missing entry for the
// edge stopped the run ("SBCOMP_3550"). It now leaves along the edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child.h"

namespace {

namespace fs = std::filesystem;

std::string one_primary_from_seed_file() {
  std::string deck = zqtest::slurp(fs::path(ZQORA_SOURCE_DIR) / "bench" / "proton_iron.inp");
  deck.replace(deck.find("START        5000.0"), 19, "START           1.0");
  return "RANDOMIZ         1.0\n" + deck;
}

TEST(IronHistory, HistoriesThatStoppedLongRunsEndNormally) {
  for (const char* seed : {"iron_reflected_pion_1.seed", "iron_reflected_pion_2.seed", "iron_reflected_pion_3.seed",
                           "iron_table_edge.seed"}) {
    SCOPED_TRACE(seed);
    zqtest::TempDir dir;
    fs::copy_file(fs::path(ZQORA_SOURCE_DIR) / "tests" / "inputs" / "seeds" / seed, dir / "fort.1");
    const auto r = zqtest::run_zqora(dir.path(), one_primary_from_seed_file());
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(out.find("Abort called from"), std::string::npos);
    EXPECT_NE(out.find("Total number of primaries run:              1 for"), std::string::npos);
  }
}

}  // namespace
