// Whole runs of the estimator filters and of the time cut of a binning.
// 200 MeV protons stop in water with nuclear interactions on, so that the
// deposits and track lengths come from protons, neutrons, photons,
// electrons and light fragments. A filtered estimator must score what the
// same estimator of that particle alone scores, a filter that takes every
// particle must change nothing, and filters that split the particles
// between them must add up to the whole.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace zqtest {
namespace {

using cardtest::card;

std::string water_head(const std::string& physics) {
  return card("TITLE") + "200 MeV protons in water\n" + card("GLOBAL") + card("BEAM", {"-0.2"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::two_water_cylinders_cards({"Water cylinder", "10.0", "10.0", "20.0", "200.0"}) + physics;
}

// The value lists of a result file as the dump tool prints them: the cells
// of each binning, or the values of each track-length estimator, in the
// order of the estimators.
std::vector<std::vector<double>> listed(const std::filesystem::path& file, const std::string& tag) {
  std::vector<std::vector<double>> out;
  std::istringstream text(usrdump::dump_file(file.string()));
  std::string line;
  while (std::getline(text, line)) {
    if (line.rfind(tag + " ", 0) != 0) continue;
    std::istringstream values(line.substr(line.find(':') + 1));
    std::vector<double> v;
    for (double x; values >> x;) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

double total(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// A region binning of the energy deposited in both cylinders.
std::string energy_bin(const std::string& name) {
  return card("USRBIN", {"2.0", "ENERGY", "-21.0", "back", "0.0", "0.0"}, name) +
         card("USRBIN", {"front", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
}

std::string track(const char* particle, const std::string& name) {
  return card("USRTRACK", {"1.0", particle, "-22.0", "back", "6283.19", "10.0"}, name) +
         card("USRTRACK", {"0.2", "0.0"}, "&");
}

TEST(FilterRun, FilteredEstimatorsAgainstTheWholeAndTheParticleAlone) {
  // Energy binnings: no filter, then each filter of the table. The
  // isotope filters are -(A 100000 + Z 100): 3He, 4He and any Z = 2.
  const std::vector<std::string> energy_filters = {"ALL-PART", "ALL-CHAR", "ALL-NEUT", "PROTON", "NEUTRON",
                                                   "-300200",  "-400200",  "-200"};
  // Track lengths of all particles under a filter, against the estimator
  // of that particle or family.
  const std::vector<const char*> track_filters = {"PROTON", "NEUTRON", "PHOTON", "ALL-CHAR", "ALL-NEUT", "HEAVYION"};
  std::string deck = water_head("") + energy_bin("whole");
  for (std::size_t i = 0; i < energy_filters.size(); ++i) {
    const std::string name = "e" + std::to_string(i);
    deck += energy_bin(name) + card("AUXSCORE", {"2.0", energy_filters[i], "", name, name});
  }
  deck += track("ALL-PART", "whole");
  for (std::size_t i = 0; i < track_filters.size(); ++i) {
    const std::string name = "t" + std::to_string(i);
    deck += track("ALL-PART", name) + card("AUXSCORE", {"3.0", track_filters[i], "", name, name}) +
            track(track_filters[i], "p" + std::to_string(i));
  }
  // Stars of all particles under a filter (unit 23) against the stars of
  // that particle (unit 24).
  for (const char* p : {"PROTON", "NEUTRON"})
    deck += card("USRBIN", {"2.0", "ALL-PART", "-23.0", "back", "0.0", "0.0"}, std::string("s") + p) +
            card("USRBIN", {"front", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") +
            card("AUXSCORE", {"2.0", p, "", std::string("s") + p, std::string("s") + p}) +
            card("USRBIN", {"2.0", p, "-24.0", "back", "0.0", "0.0"}, std::string("q") + p) +
            card("USRBIN", {"front", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  // Crossings, yields and collisions of all particles under a filter
  // (units 25, 27, 29), each against its estimator of that particle (26,
  // 28, 30). The AUXSCORE kinds: 1 crossings, 5 yields, 4 collisions.
  const auto estimator = [](const std::string& kind, const char* p, int unit, const std::string& name) {
    const std::string u = "-" + std::to_string(unit) + ".0";
    if (kind == "USRBDX")
      return card("USRBDX", {"1.0", p, u, "front", "back", "314.159"}, name) +
             card("USRBDX", {"0.2", "0.0", "10.0", "", "", "1.0"}, "&");
    if (kind == "USRYIELD")
      return card("USRYIELD", {"1.0", p, u, "back", "vacuum", "1.0"}, name) +
             card("USRYIELD", {"0.2", "0.0", "10.0", "3.1416", "0.0", "3.0"}, "&");
    return card("USRCOLL", {"1.0", p, u, "back", "6283.19", "10.0"}, name) + card("USRCOLL", {"0.2", "0.0"}, "&");
  };
  const char* pairs[][3] = {{"USRBDX", "PROTON", "1.0"}, {"USRYIELD", "NEUTRON", "5.0"}, {"USRCOLL", "NEUTRON", "4.0"}};
  for (int i = 0; i < 3; ++i) {
    const std::string f = "cf" + std::to_string(i);
    deck += estimator(pairs[i][0], "ALL-PART", 25 + 2 * i, f) + card("AUXSCORE", {pairs[i][2], pairs[i][1], "", f, f}) +
            estimator(pairs[i][0], pairs[i][1], 26 + 2 * i, "cp" + std::to_string(i));
  }
  deck += card("START", {"200.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const auto bins = listed(dir / "fort.21", "cells");
  ASSERT_EQ(bins.size(), 1 + energy_filters.size());
  const auto e = [&](const char* f) {
    for (std::size_t i = 0; i < energy_filters.size(); ++i)
      if (energy_filters[i] == f) return total(bins[1 + i]);
    return -1.0;
  };
  const double whole = total(bins[0]);
  ASSERT_GT(whole, 0.18);
  // Every deposit has a particle that carries it, the recoils of the
  // nuclear interactions included: a filter on all particles keeps them all.
  EXPECT_NEAR(e("ALL-PART"), whole, 1e-6 * whole);
  EXPECT_NEAR(e("ALL-CHAR") + e("ALL-NEUT"), whole, 1e-6 * whole);
  EXPECT_GT(e("NEUTRON"), 0.0);
  EXPECT_NEAR(e("-300200") + e("-400200"), e("-200"), 1e-6 * e("-200"));
  EXPECT_GT(e("-400200"), 0.0);

  const auto tracks = listed(dir / "fort.22", "values");
  ASSERT_EQ(tracks.size(), 1 + 2 * track_filters.size());
  for (std::size_t i = 0; i < track_filters.size(); ++i) {
    SCOPED_TRACE(track_filters[i]);
    const std::vector<double>& filtered = tracks[1 + 2 * i];
    const std::vector<double>& alone = tracks[2 + 2 * i];
    ASSERT_GE(filtered.size(), alone.size());
    for (std::size_t k = 0; k < filtered.size(); ++k)
      EXPECT_EQ(filtered[k], k < alone.size() ? alone[k] : 0.0) << k;
  }
  // Charged and neutral particles (filters 3 and 4) make up all of them.
  const std::vector<double>&all = tracks[0], &charged = tracks[1 + 2 * 3], &neutral = tracks[1 + 2 * 4];
  ASSERT_EQ(charged.size(), all.size());
  ASSERT_EQ(neutral.size(), all.size());
  ASSERT_GT(total(all), 0.0);
  for (std::size_t k = 0; k < all.size(); ++k) EXPECT_NEAR(charged[k] + neutral[k], all[k], 1e-6 * all[k] + 1e-12) << k;

  const auto stars = listed(dir / "fort.23", "cells"), alone = listed(dir / "fort.24", "cells");
  ASSERT_EQ(stars.size(), 2u);
  ASSERT_EQ(alone.size(), 2u);
  EXPECT_EQ(stars, alone);
  EXPECT_GT(total(stars[0]), 0.0);
  EXPECT_GT(total(stars[1]), 0.0);
  for (int u = 25; u < 31; u += 2) {
    SCOPED_TRACE(u);
    const auto f = usrdump::read_records((dir / ("fort." + std::to_string(u))).string());
    const auto a = usrdump::read_records((dir / ("fort." + std::to_string(u + 1))).string());
    ASSERT_FALSE(f.empty());
    ASSERT_FALSE(a.empty());
    const std::vector<float> filtered = usrdump::reals(f.back()), particle = usrdump::reals(a.back());
    ASSERT_GE(filtered.size(), particle.size());
    ASSERT_GT(total(std::vector<double>(particle.begin(), particle.end())), 0.0);
    for (std::size_t k = 0; k < filtered.size(); ++k)
      EXPECT_EQ(filtered[k], k < particle.size() ? particle[k] : 0.0f) << k;
  }
}

// 10 GeV protons (nuclear interactions off) run 1 cm through vacuum, then
// along the axis of the water cylinders at 0.99631 c, so that they reach
// depth z at the age (z + 1 cm) / (0.99631 c) and never earlier. A binning
// with a time cut of 0.5 ns (0.5 ns reaches 13.934 cm) scores nothing
// deeper; its twin without the cut, and every other estimator of the run,
// score as in a run without the cut. The cut acts on the age at the end of
// each step, so a step that ends past the cut drops out whole.
std::string cut_deck(bool cut) {
  std::string d = water_head(card("THRESHOL", {"", "", "20000.0", "20000.0"}));
  for (const char* name : {"depth", "depthcut"})
    d += card("USRBIN", {"11.0", "ENERGY", "-21.0", "20.0", "0.0", "30.0"}, name) +
         card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "300.0"}, "&");
  for (const char* name : {"fluence", "fluencut"})
    d += card("USRBIN", {"10.0", "PROTON", "-21.0", "10.0", "10.0", "30.0"}, name) +
         card("USRBIN", {"-10.0", "-10.0", "0.0", "1.0", "1.0", "300.0"}, "&");
  d += track("PROTON", "track");
  if (cut) d += card("TCQUENCH", {"5.0E-10", "", "", "depthcut"}) + card("TCQUENCH", {"5.0E-10", "", "", "fluencut"});
  return d + card("START", {"50.0"}) + card("STOP");
}

TEST(TimeCutRun, LateDepositsLeaveOnlyTheirBinning) {
  TempDir plain, with_cut;
  const ChildResult a = run_zqora(plain.path(), cut_deck(false));
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  const ChildResult b = run_zqora(with_cut.path(), cut_deck(true));
  ASSERT_EQ(b.status, 0) << b.out << b.err;
  const auto before = listed(plain.path() / "fort.21", "cells"), after = listed(with_cut.path() / "fort.21", "cells");
  ASSERT_EQ(before.size(), 4u);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(listed(with_cut.path() / "fort.22", "values"), listed(plain.path() / "fort.22", "values"));
  const double reach = 0.5e-9 * 2.99792458e10 * 0.99631 - 1.0;  // cm
  for (int k : {0, 2}) {
    SCOPED_TRACE(k);
    const std::vector<double>&whole = after[k], &cut = after[k + 1];
    ASSERT_EQ(whole.size(), 300u);
    ASSERT_EQ(cut.size(), 300u);
    double kept = 0.0, late = 0.0;
    for (int i = 0; i < 300; ++i) {
      EXPECT_LE(cut[i], whole[i]) << i;
      if (0.1 * i >= reach) late += cut[i];
      kept += cut[i];
    }
    EXPECT_EQ(late, 0.0);
    EXPECT_GT(kept, 0.1 * total(whole));
  }
}

}  // namespace
}  // namespace zqtest
