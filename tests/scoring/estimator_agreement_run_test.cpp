// Whole runs in which two estimators measure the same quantity in
// different ways, so that each checks the other:
// - the collision estimator of fluence (weight over the macroscopic total
//   cross section at each collision) against the track-length one, for
//   thermal neutrons in iron, where absorption is a sixth of the total
//   cross section (2.56 b against 11.6 b of scattering): a collision
//   fluence built on the scattering alone, or without the density, would
//   be off by far more than the statistics;
// - the per-event sums of an EVENTBIN against the USRBIN of the same mesh,
//   which holds their total over the run per unit volume and primary.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace zqtest {
namespace {

using cardtest::card;

// The numbers that follow the first line containing `marker` at or after
// `from`, up to n of them (blank lines skipped).
std::vector<double> numbers_after(const std::string& text, const std::string& marker, size_t n, size_t from = 0,
                                  size_t* end = nullptr) {
  std::vector<double> v;
  size_t p = text.find(marker, from);
  if (p == std::string::npos) return v;
  p = text.find('\n', p);
  std::istringstream in(text.substr(p + 1));
  double x = 0;
  while (v.size() < n && in >> x) v.push_back(x);
  if (end) *end = p + 1;
  return v;
}

double total(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

std::string sphere_deck(const std::string& beam, const std::string& material, const std::string& estimators,
                        const std::string& primaries) {
  return card("TITLE") + "Two estimators of one quantity\n" + card("GLOBAL") + card("BEAM", {beam}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A sphere in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "SPH ball 0.0 0.0 0.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -ball\n"
         "ball 5 +ball\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "ball"}) + estimators + card("START", {primaries}) + card("STOP");
}

TEST(EstimatorAgreementRun, CollisionAndTrackLengthFluenceOfThermalNeutronsInIron) {
  const std::string estimators = card("USRTRACK", {"-1.0", "NEUTRON", "21.0", "ball", "4188.790", "10.0"}, "track") +
                                 card("USRTRACK", {"0.02", "1E-14"}, "&") +
                                 card("USRCOLL", {"-1.0", "NEUTRON", "22.0", "ball", "4188.790", "10.0"}, "coll") +
                                 card("USRCOLL", {"0.02", "1E-14"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), sphere_deck("-2.53E-11", "IRON", estimators, "5000.0"));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Both files hold the group fluences per unit energy on the same groups.
  const std::string marker = "Low energy neutron data from group 1 to group   260";
  const std::vector<double> track = numbers_after(slurp(dir / "fort.21"), marker, 260);
  const std::vector<double> coll = numbers_after(slurp(dir / "fort.22"), marker, 260);
  ASSERT_EQ(track.size(), 260u);
  ASSERT_EQ(coll.size(), 260u);
  ASSERT_GT(total(track), 0.0);
  EXPECT_NEAR(total(coll) / total(track), 1.0, 0.02);
}

TEST(EstimatorAgreementRun, EventSumsOfAnEventbinMakeTheUsrbinOfTheSameMesh) {
  constexpr int kPrimaries = 50, kCells = 12;
  constexpr double kCellVolume = 20.0 * 20.0 * 1.0;
  // 100 MeV protons stop in 7.7 cm of water: twelve 1 cm slabs.
  const std::string mesh = card("USRBIN", {"-10.0", "-10.0", "0.0", "1.0", "1.0", "12.0"}, "&");
  const std::string deck =
      card("TITLE") + "Per-event and run deposits of protons in water\n" + card("GLOBAL") +
      card("BEAM", {"-0.1"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + water_cylinder_cards() +
      card("USRBIN", {"10.0", "ENERGY", "21.0", "10.0", "10.0", "12.0"}, "run") + mesh +
      card("EVENTBIN", {"10.0", "ENERGY", "22.0", "10.0", "10.0", "12.0"}, "events") +
      card("EVENTBIN", {"-10.0", "-10.0", "0.0", "1.0", "1.0", "12.0"}, "&") +
      card("START", {std::to_string(kPrimaries) + ".0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const std::vector<double> run = numbers_after(slurp(dir / "fort.21"), "accurate deposition", kCells);
  ASSERT_EQ(run.size(), static_cast<size_t>(kCells));
  const std::string events = slurp(dir / "fort.22");
  std::vector<double> sum(kCells, 0.0);
  int count = 0;
  for (size_t at = events.find("Event #:"); at != std::string::npos; at = events.find("Event #:", at)) {
    const size_t eol = events.find('\n', at);
    EXPECT_NE(events.substr(at, eol - at).find("Primary(s) weight  1.0000E+00"), std::string::npos);
    const std::vector<double> cells = numbers_after(events, "Event #:", kCells, at, &at);
    ASSERT_EQ(cells.size(), static_cast<size_t>(kCells));
    // Raw energies of one proton: at most its 0.1 GeV, most of it here.
    EXPECT_LE(total(cells), 0.1 * (1 + 1e-4));
    for (int k = 0; k < kCells; ++k) sum[k] += cells[k];
    ++count;
  }
  EXPECT_EQ(count, kPrimaries);
  EXPECT_GT(total(sum) / kPrimaries, 0.08);
  for (int k = 0; k < kCells; ++k)
    EXPECT_NEAR(sum[k] / (kPrimaries * kCellVolume), run[k], 1e-3 * run[k] + 1e-12) << "slab " << k;
}

}  // namespace
}  // namespace zqtest
