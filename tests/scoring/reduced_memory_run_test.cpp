// A reduced-memory binning whose list runs full stops the run; the results
// of the primaries completed are written all the same, and the binning must
// list only the cells really scored.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

// 200 MeV protons in water over an R-Z mesh of 50 x 300 cells, of which
// 30 per mille (480 pairs) are reserved: the third primary fills the list.
std::string full_list_deck() {
  return card("TITLE") + "Reduced-memory binning that runs full\n" + card("GLOBAL") +
         card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         cardtest::target_geometry("water cylinder", "RCC targ 0.0 0.0 0.0 0.0 0.0 30.0 10.0", "WATER") +
         card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("USRBIN", {"11.0", "ENERGY", "21.0", "10.0", "0.0", "30.0"}, "depthdos") +
         card("USRBIN", {"0.0", "0.0", "0.0", "50.0", "1.0", "300.0"}, "&") +
         card("ROTPRBIN", {"3000.0", "0.0", "0.0", "depthdos"}) + card("START", {"20.0"}) + card("STOP");
}

TEST(ReducedMemoryRun, FullListStopsTheRunAndWritesOnlyTheCellsScored) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), full_list_deck());
  EXPECT_EQ(r.status, 1);
  const std::string listing = zqtest::slurp(dir / "fort.11");
  ASSERT_NE(listing.find(" *** Maximum allocated bins exceeded for binning n.     1      480"), std::string::npos);
  ASSERT_NE(listing.find(" **** Run cut short by the abort: results of the 2 primaries completed"), std::string::npos);
  EXPECT_EQ(listing.find("Problem with reduced memory binning"), std::string::npos);
  const std::string mesh = zqtest::slurp(dir / "fort.21");
  const std::string tag = "Number of cells printed:";
  const auto at = mesh.find(tag);
  ASSERT_NE(at, std::string::npos) << mesh;
  std::istringstream in(mesh.substr(at + tag.size()));
  int n = 0;
  in >> n;
  EXPECT_EQ(n, 480);
  for (int i = 0; i < n; ++i) {
    long cell = 0;
    double value = 0.0;
    ASSERT_TRUE(in >> cell >> value) << i;
    EXPECT_GE(cell, 1) << i;
    EXPECT_LE(cell, 15000) << i;
    EXPECT_GT(value, 0.0) << i;
  }
}

}  // namespace
