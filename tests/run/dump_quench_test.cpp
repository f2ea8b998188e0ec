// The user dump in whole runs with quenched deposits: the track pairs of a
// RAY (code 6 callers: particle 0, two points, no deposit, so no quench
// record), and in a proton run the quench record after every track with
// deposits and after every point deposit, equal to the Birks factor times
// the deposit, also for particles whose weight is not 1 (the step record
// holds unweighted deposits, so the stopping power does not depend on the
// weight).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"
#include "support/records.h"

namespace {

using cardtest::card;
using zqtest::records_of;

using zqtest::int_word;
using zqtest::real_word;

// Geometry: black-hole sphere, vacuum, a water cylinder (r 10, z 0..30).
std::string water_deck(const std::string& beam, const std::string& cards) {
  return "TITLE\nDump with quenching\nGLOBAL\n" + beam + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::water_cylinder_cards() +
         card("USERDUMP", {"100.0", "", "0.0"}, "dump") +
         // Set 1: kB = 0.0126 g/cm2/MeV; set 2: a coefficient too small to quench.
         card("USERDUMP", {"0.0126", "0.0", "1e-15", "0.0"}, "UDQUENCH") + cards + "STOP\n";
}

TEST(DumpQuench, RayTracksHaveNoQuenchRecord) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), water_deck(card("BEAM", {"-1.0"}, "RAY"),
                                                          card("EMF", {}, "EMF-OFF") + card("START", {"1.0"})));
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  const auto recs = records_of(zqtest::slurp(dir / "dump"));
  // The source pair, then one track pair per straight step: vacuum to the
  // water, through it, vacuum to the black hole.
  ASSERT_EQ(recs.size(), 8u);
  EXPECT_EQ(int_word(recs[0], 0), -1);
  const float z[4] = {-1.0f, 0.0f, 30.0f, 100.0f};
  for (int k = 0; k < 3; ++k) {
    const std::string& h = recs[2 + 2 * k];
    const std::string& p = recs[3 + 2 * k];
    EXPECT_EQ(int_word(h, 0), 1);  // ntrack
    EXPECT_EQ(int_word(h, 1), 0);  // mtrack
    EXPECT_EQ(int_word(h, 2), 0);  // the RAY's code
    ASSERT_EQ(p.size(), 28u);    // two points and the step length
    EXPECT_NEAR(real_word(p, 2), z[k], 1e-4);
    EXPECT_NEAR(real_word(p, 5), z[k + 1], 1e-4);
    EXPECT_NEAR(real_word(p, 6), z[k + 1] - z[k], 1e-4);
  }
}

TEST(DumpQuench, QuenchRecordsFollowTracksAndDeposits) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), water_deck(card("BEAM", {"-0.2"}, "PROTON"),
                                                          card("THRESHOL", {"", "", "10.0", "10.0"}) +
                                                              card("START", {"3.0"})));
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  const auto recs = records_of(zqtest::slurp(dir / "dump"));
  std::size_t i = 0, tracks = 0, deposits = 0, checked = 0;
  while (i < recs.size()) {
    const std::string& h = recs[i];
    ASSERT_EQ(h.size(), 20u) << "record " << i;
    const int first = int_word(h, 0);
    ASSERT_LT(i + 1, recs.size());
    const std::string& body = recs[i + 1];
    if (first < 0) {  // source
      i += 2;
      continue;
    }
    if (first == 0) {  // point deposit: x, y, z, deposit; then 2 quenched values
      ++deposits;
      ASSERT_LT(i + 2, recs.size());
      const std::string& q = recs[i + 2];
      ASSERT_EQ(q.size(), 8u) << "record " << i + 2;
      const float d = real_word(body, 3);
      EXPECT_NEAR(real_word(q, 1), d, 1e-6 * std::fabs(d) + 1e-12);
      EXPECT_LE(std::fabs(real_word(q, 0)), std::fabs(d) * 1.000001 + 1e-12);
      i += 3;
      continue;
    }
    const int n = first, m = int_word(h, 1);
    ASSERT_EQ(body.size(), 12u * (n + 1) + 4u * m + 4u);
    ++tracks;
    if (m < 1) {
      i += 2;
      continue;
    }
    ASSERT_LT(i + 2, recs.size());
    const std::string& q = recs[i + 2];
    ASSERT_EQ(q.size(), 8u * m) << "record " << i + 2;
    for (int k = 1; k <= m; ++k) {
      const float d = real_word(body, 3 * (n + 1) + k - 1);
      EXPECT_NEAR(real_word(q, m + k - 1), d, 1e-6 * d + 1e-12);  // set 2 does not quench
      if (m == n && d > 0.0f) {
        // Set 1: 1 / (1 + kB S), S the deposit per g/cm2 of the segment.
        const std::size_t a = 3 * (k - 1), b = 3 * k;
        const double dx = real_word(body, b) - real_word(body, a), dy = real_word(body, b + 1) - real_word(body, a + 1),
                     dz = real_word(body, b + 2) - real_word(body, a + 2);
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (len < 1e-3) continue;
        const double f = 1.0 / (1.0 + 12.6 * d / len);
        EXPECT_NEAR(real_word(q, k - 1) / d, f, 0.01 * f);
        ++checked;
      }
    }
    i += 3;
  }
  EXPECT_GT(tracks, 10u);
  EXPECT_GT(deposits, 0u);
  EXPECT_GT(checked, 10u);
}

// Protons split in four (weight 0.25) where they enter the back half of a
// water slab of importance 4: their tracks are quenched with the stopping
// power of their own unweighted deposits, as the unit-weight tracks of the
// front half are.
TEST(DumpQuench, WeightedTracksAreQuenchedByTheirOwnStoppingPower) {
  zqtest::TempDir dir;
  const std::string deck =
      "TITLE\nDump with quenching of split protons\nGLOBAL\n" + card("BEAM", {"-0.2"}, "PROTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      zqtest::two_water_cylinders_cards({"water slab in two halves", "10.0", "2.0", "2.0"}) +
      card("BIASING", {"1.0", "0.0", "4.0", "back"}) + card("THRESHOL", {"", "", "10.0", "10.0"}) +
      card("EMF", {}, "EMF-OFF") + card("USERDUMP", {"100.0", "", "2.0"}, "dump") +
      card("USERDUMP", {"0.0126", "0.0"}, "UDQUENCH") + card("START", {"5.0"}) + "STOP\n";
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  const auto recs = records_of(zqtest::slurp(dir / "dump"));
  // Per class (unit weight, weight 0.25): segments checked and the largest
  // relative departure of the quenched fraction from Birks' factor.
  std::size_t i = 0, checked[2] = {0, 0};
  double worst[2] = {0.0, 0.0};
  while (i + 1 < recs.size()) {
    const std::string& h = recs[i];
    ASSERT_EQ(h.size(), 20u) << "record " << i;
    const int n = int_word(h, 0), m = int_word(h, 1), code = int_word(h, 2);
    const float w = real_word(h, 4);
    ASSERT_GT(n, 0) << "the dump holds the tracks only";
    const std::string& body = recs[i + 1];
    if (m < 1) {
      i += 2;
      continue;
    }
    ASSERT_LT(i + 2, recs.size());
    const std::string& q = recs[i + 2];
    ASSERT_EQ(q.size(), 4u * m) << "record " << i + 2;
    if (code == 1 && m == n) {
      for (int k = 1; k <= m; ++k) {
        const float d = real_word(body, 3 * (n + 1) + k - 1);
        const std::size_t a = 3 * (k - 1), b = 3 * k;
        const double dx = real_word(body, b) - real_word(body, a), dy = real_word(body, b + 1) - real_word(body, a + 1),
                     dz = real_word(body, b + 2) - real_word(body, a + 2);
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (len < 1e-2 || !(d > 0.0f)) continue;
        // 1 / (1 + kB S): kB = 12.6 g/(cm2 GeV), S the deposit per g/cm2.
        const double f = 1.0 / (1.0 + 12.6 * d / len);
        const int c = std::fabs(w - 0.25f) < 1e-6f ? 1 : 0;
        ASSERT_TRUE(c == 1 || w == 1.0f) << "weight " << w;
        worst[c] = std::max(worst[c], std::fabs(real_word(q, k - 1) / d / f - 1.0));
        ++checked[c];
      }
    }
    i += 3;
  }
  EXPECT_GT(checked[0], 10u) << "unit-weight proton segments";
  EXPECT_GT(checked[1], 10u) << "segments of the protons split in the back half";
  EXPECT_LT(worst[0], 0.01) << "unit-weight proton segments";
  EXPECT_LT(worst[1], 0.01) << "segments of the protons split in the back half";
}

}  // namespace
