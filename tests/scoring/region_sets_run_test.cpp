// Region binnings whose set runs down (a negative step) or against its own
// step: the set-up counts the cells lo, lo + step, ... of each set, and the
// scoring must fill those same cells. A set from region 7 down to region 3
// was counted as five cells, printed as such, and then never scored: every
// cell of it stayed 0 however much energy the five slabs received.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../input/deck_helpers.h"
#include "../support/child.h"

namespace {

using cardtest::card;

// Five iron slabs 1 cm thick (regions 3 to 7, "reg3" .. "reg7", 400 cm3
// each) along the beam of 200 MeV protons, in vacuum.
std::string deck(const std::string& binnings) {
  std::string g = card("GEOBEGIN", {}, "COMBNAME") + "  0 0 five slabs\n" +
                  "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                  "SPH void 0.0 0.0 0.0 100.0\n";
  for (int i = 1; i <= 5; ++i)
    g += "RPP s" + std::to_string(i) + " -10.0 10.0 -10.0 10.0 " + std::to_string(i - 1) + ".0 " +
         std::to_string(i) + ".0\n";
  g += "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -s1 -s2 -s3 -s4 -s5\n";
  for (int i = 1; i <= 5; ++i) g += "reg" + std::to_string(i + 2) + " 5 +s" + std::to_string(i) + "\n";
  g += "END\n" + card("GEOEND");
  return card("TITLE") + "region sets\n" + card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
         g + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "reg3", "reg7"}) + binnings + card("START", {"20.0"}) + card("STOP");
}

// A region binning of energy on formatted unit 21: the last regions of the
// three sets on the first card, their first regions and steps on the
// continuation.
std::string binning(const std::string& name, const std::string& first, const std::string& last,
                    const std::string& step) {
  return card("USRBIN", {"2.0", "ENERGY", "21.0", last, "", ""}, name) +
         card("USRBIN", {first, "", "", step, "", ""}, "&");
}

// The data values of each binning in a formatted result file, in order.
std::vector<std::vector<double>> binning_values(const std::string& text) {
  std::vector<std::vector<double>> all;
  bool data = false;
  for (const std::string& l : zqtest::lines_of(text)) {
    if (l.find("binning n.") != std::string::npos) {
      all.emplace_back();
      data = false;
    } else if (l.find("Data follow") != std::string::npos) {
      data = true;
    } else if (data && !all.empty() && l.find('E') != std::string::npos) {  // not the page break "1"
      std::istringstream s(l);
      for (double v; s >> v;) all.back().push_back(v);
    }
  }
  return all;
}

TEST(RegionSetsRun, EverySetScoresTheRegionsItCounts) {
  zqtest::TempDir dir;
  const std::string cards = binning("up", "reg3", "reg7", "1.0") + binning("down", "reg7", "reg3", "-1.0") +
                            binning("down2", "reg7", "reg3", "-2.0") + binning("against", "reg7", "reg3", "1.0");
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck(cards));
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.15");
  const std::string listing = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(listing.find("          5 bins corresponding to the region sets:\n"
                         "      from region     7 to region     3 in step of    -1 regions, or"),
            std::string::npos);
  const auto v = binning_values(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(v.size(), 4u);
  const std::vector<double>& up = v[0];  // regions 3, 4, 5, 6, 7
  ASSERT_EQ(up.size(), 5u);
  for (double x : up) EXPECT_GT(x, 0.0);  // every slab is crossed by the beam
  // Regions 7, 6, 5, 4, 3.
  EXPECT_EQ(v[1], (std::vector<double>{up[4], up[3], up[2], up[1], up[0]}));
  // Regions 7, 5, 3.
  EXPECT_EQ(v[2], (std::vector<double>{up[4], up[2], up[0]}));
  // A step against the direction of the set leaves one cell, its first region.
  EXPECT_EQ(v[3], (std::vector<double>{up[4]}));
}

}  // namespace
