// Whole runs of the USERWEIG switches. 200 MeV protons in water with one
// estimator of each kind; a build of the program whose user routines weigh
// every fluence-like contribution 2, every density-like one 3 and every
// residual nucleus 5 shows which estimators each switch reaches: each
// estimator scores its result of a run without the card times the weight
// of the routine that its switch calls, and nothing else changes. The
// program with the default routines scores the same whatever the switches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace zqtest {
namespace {

using cardtest::card;

// One estimator of each kind, each on a unit of its own: 21 energy
// (region), 22 dose (region), 23 stars (region), 24 energy along the tracks
// (R-Z), 25 fluence (Cartesian), 26 track length, 27 collisions, 28
// boundary crossings, 29 yield, 30 residual nuclei.
std::string deck(const std::string& userweig) {
  auto region = [](const char* q, const char* unit, const char* name) {
    return card("USRBIN", {"2.0", q, unit, "back", "0.0", "0.0"}, name) +
           card("USRBIN", {"front", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  };
  return card("TITLE") + "200 MeV protons in water\n" + card("GLOBAL") + card("BEAM", {"-0.2"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::two_water_cylinders_cards({"Water cylinder", "10.0", "10.0", "20.0", "200.0"}) +
         region("ENERGY", "-21.0", "energy") + region("DOSE", "-22.0", "dose") + region("PROTON", "-23.0", "stars") +
         card("USRBIN", {"11.0", "ENERGY", "-24.0", "10.0", "0.0", "30.0"}, "rz") +
         card("USRBIN", {"0.0", "0.0", "0.0", "2.0", "1.0", "30.0"}, "&") +
         card("USRBIN", {"10.0", "ALL-PART", "-25.0", "10.0", "10.0", "30.0"}, "fluence") +
         card("USRBIN", {"-10.0", "-10.0", "0.0", "2.0", "2.0", "30.0"}, "&") +
         card("USRTRACK", {"1.0", "ALL-PART", "-26.0", "back", "6283.19", "10.0"}, "track") +
         card("USRTRACK", {"0.2", "0.0"}, "&") +
         card("USRCOLL", {"1.0", "NEUTRON", "-27.0", "back", "6283.19", "10.0"}, "coll") +
         card("USRCOLL", {"0.2", "0.0"}, "&") +
         card("USRBDX", {"1.0", "ALL-PART", "-28.0", "front", "back", "314.159"}, "bdx") +
         card("USRBDX", {"0.2", "0.0", "10.0", "", "", "1.0"}, "&") +
         card("USRYIELD", {"1.0", "ALL-PART", "-29.0", "back", "vacuum", "1.0"}, "yield") +
         card("USRYIELD", {"0.2", "0.0", "10.0", "3.1416", "0.0", "3.0"}, "&") +
         card("RESNUCLE", {"3.0", "-30.0", "10.0", "5.0", "back", "1.0"}, "resid") + userweig +
         card("START", {"50.0"}) + card("STOP");
}

constexpr int kUnits = 10;
enum Kind { Fluence, Density, Residual };
constexpr Kind kKinds[kUnits] = {Density, Density, Density, Density, Fluence,
                                 Fluence, Fluence, Fluence, Fluence, Residual};

// The values of each estimator: the last record of its file.
std::vector<std::vector<float>> results(const std::filesystem::path& dir) {
  std::vector<std::vector<float>> out;
  for (int u = 21; u < 21 + kUnits; ++u) {
    const auto recs = usrdump::read_records((dir / ("fort." + std::to_string(u))).string());
    out.push_back(recs.empty() ? std::vector<float>{} : usrdump::reals(recs.back()));
  }
  return out;
}

struct Switches {
  const char* name;
  const char* what3;
  const char* what5;
  const char* what6;
  double factor[3];  // fluence-like, density-like, residual nuclei
};

TEST(UserWeightRun, EachSwitchReachesItsEstimators) {
  TempDir base_dir;
  const ChildResult base = run_zqora(base_dir.path(), deck(""), {}, ZQORA_WEIGHTS_BIN);
  ASSERT_EQ(base.status, 0) << base.out << base.err;
  const auto plain = results(base_dir.path());
  for (int u = 0; u < kUnits; ++u) {
    double s = 0;
    for (float v : plain[u]) s += v;
    EXPECT_GT(s, 0.0) << "unit " << 21 + u << " scores nothing";
  }
  const Switches cases[] = {
      {"fluence before selection", "1.0", "", "", {2, 1, 1}},
      {"fluence after selection", "3.0", "", "", {2, 1, 1}},
      {"fluence with the segment hook", "4.0", "", "", {2, 1, 1}},
      {"density before selection", "", "", "1.0", {1, 3, 3}},
      {"density after selection", "", "", "3.0", {1, 3, 3}},
      {"density with the segment hook", "", "", "2.0", {1, 3, 3}},
      {"residual nuclei", "", "1.0", "", {1, 1, 5}},
      {"all", "1.0", "1.0", "3.0", {2, 3, 15}},
      {"all off", "-1.0", "-1.0", "-1.0", {1, 1, 1}},
  };
  for (const Switches& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string userweig = card("USERWEIG", {"", "", c.what3, "", c.what5, c.what6});
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck(userweig), {}, ZQORA_WEIGHTS_BIN);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto weighted = results(dir.path());
    for (int u = 0; u < kUnits; ++u) {
      SCOPED_TRACE(21 + u);
      ASSERT_EQ(weighted[u].size(), plain[u].size());
      const double f = c.factor[kKinds[u]];
      for (std::size_t k = 0; k < plain[u].size(); ++k)
        EXPECT_NEAR(weighted[u][k], f * plain[u][k], 1e-6 * f * std::fabs(plain[u][k])) << k;
    }
    // The default routines weigh nothing.
    TempDir ddir;
    const ChildResult d = run_zqora(ddir.path(), deck(userweig));
    ASSERT_EQ(d.status, 0) << d.out << d.err;
    EXPECT_EQ(results(ddir.path()), plain);
  }
}

}  // namespace
}  // namespace zqtest
