// The RAY pseudo-particle in whole runs: a straight line through a vacuum
// gap, 10 cm of water and vacuum again into the black hole, its records on
// unit 10 compared with what the geometry and the material tables imply.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;
using zqtest::records_of;

constexpr double kC = 2.99792458e10;

using zqtest::int_word;
using zqtest::real_word;

// A vacuum gap from z = -5 to 0 (the ray's start), a water slab from z = 0
// to 10 cm, vacuum again to the black-hole sphere of radius 100 cm.
// Regions: 1 black hole, 2 vacuum, 3 water.
std::string slab_deck(const std::string& cards, const std::string& beam = card("BEAM", {"-1.0"}, "RAY")) {
  return "TITLE\nA ray through 10 cm of water\nGLOBAL\n" + beam + card("BEAMPOS", {"0.0", "0.0", "-5.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 slab\n"
         "SPH blkbody 0.0 0.0 0.0 100.0\n"
         "SPH void 0.0 0.0 0.0 90.0\n"
         "RPP slab -50.0 50.0 -50.0 50.0 0.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "water 5 +slab\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) + cards;
}

std::string open_unit10() { return card("OPEN", {"-10.0"}, "NEW") + "rays.dat\n"; }
std::string emf_off() { return card("EMF", {}, "EMF-OFF"); }

TEST(Ray, RecordsThroughAWaterSlab) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), slab_deck(emf_off() + open_unit10() + card("START", {"2.0"})) + "STOP\n");
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_EQ(out.find("RAY pseudo-particle tracing not available"), std::string::npos);
  // A ray deposits nothing and brings nothing to the energy balance: no
  // energy available, none missing (it was 1 GeV, 100 %, missing).
  EXPECT_NE(out.find("\n   0.0000E+00  (100.%) GeV available per beam particle divided into\n"), std::string::npos);
  EXPECT_NE(out.find("\n   0.0000E+00  ( 0.0%)                      GeV missing\n"), std::string::npos) << out;
  const auto recs = records_of(zqtest::slurp(dir / "rays.dat"));
  // Per ray R1-R3 and R4-R7 at three crossings: vacuum-water, water-vacuum,
  // vacuum-black hole.
  ASSERT_EQ(recs.size(), 30u);
  for (int ray = 0; ray < 2; ++ray) {
    const std::size_t b = 15 * ray;
    const std::string& r1 = recs[b];
    ASSERT_EQ(r1.size(), 20u);
    EXPECT_EQ(int_word(r1, 0), ray + 1);
    EXPECT_EQ(int_word(r1, 1), 2);  // starts in the vacuum region
    EXPECT_EQ(int_word(r1, 3), 2);  // material VACUUM
    EXPECT_EQ(real_word(r1, 4), 1.0f);
    const std::string& r2 = recs[b + 1];
    ASSERT_EQ(r2.size(), 28u);
    EXPECT_EQ(real_word(r2, 2), -5.0f);
    EXPECT_EQ(real_word(r2, 4), 5.0f);
    EXPECT_NEAR(real_word(r2, 5), M_PI, 1e-6);  // position straight behind the origin
    const std::string& r3 = recs[b + 2];
    ASSERT_EQ(r3.size(), 24u);
    EXPECT_EQ(real_word(r3, 2), 1.0f);
    EXPECT_EQ(real_word(r3, 3), 0.0f);
    EXPECT_EQ(real_word(r3, 5), 1e30f);  // along the beam axis
  }
  const double path[3] = {5.0, 10.0, 80.0};
  const int left[3] = {2, 3, 2};
  const double zx[3] = {0.0, 10.0, 90.0};
  double total = 0.0;
  for (int k = 0; k < 3; ++k) {
    const std::string& r4 = recs[3 + 4 * k];
    const std::string& r5 = recs[4 + 4 * k];
    const std::string& r6 = recs[5 + 4 * k];
    const std::string& r7 = recs[6 + 4 * k];
    ASSERT_EQ(r4.size(), 24u);
    ASSERT_EQ(r6.size(), 36u);
    ASSERT_EQ(r7.size(), 36u);
    EXPECT_EQ(int_word(r4, 0), left[k]);
    EXPECT_EQ(r4.substr(12, 8), left[k] == 3 ? "WATER   " : "VACUUM  ");
    EXPECT_EQ(int_word(r4, 5), k == 2 ? -1 : 0);  // the last crossing enters the black hole
    EXPECT_NEAR(real_word(r5, 2), zx[k], 1e-4);
    EXPECT_NEAR(real_word(r6, 0), path[k], 1e-4);
    EXPECT_NEAR(real_word(r6, 8), path[k] / kC, 1e-16);
    total += path[k];
    EXPECT_NEAR(real_word(r7, 0), total, 1e-4);
    EXPECT_NEAR(real_word(r7, 8), total / kC, 1e-16);
    if (left[k] == 2) {
      for (int c = 1; c <= 7; ++c) EXPECT_EQ(real_word(r6, c), 0.0f) << "vacuum column " << c;
    }
  }
  // The water: 10 g/cm2, X0 = 36.08 g/cm2, minimum ionisation 1.992 MeV cm2/g.
  const std::string& w6 = recs[9];
  EXPECT_NEAR(real_word(w6, 7), 10.0, 1e-5);
  EXPECT_NEAR(real_word(w6, 5), 10.0 / 36.08, 0.015 * 10.0 / 36.08);
  EXPECT_NEAR(real_word(w6, 6), 0.01992, 0.02 * 0.01992);
  EXPECT_EQ(real_word(w6, 4), 0.0f);  // no photon column with the shower off
  // Interaction lengths of 1 GeV neutrons and pions, and of 0.2 GeV
  // neutrons, in 10 cm of water: of the order of a tenth.
  for (int c = 1; c <= 3; ++c) {
    EXPECT_GT(real_word(w6, c), 0.05) << "column " << c;
    EXPECT_LT(real_word(w6, c), 0.2) << "column " << c;
  }
  // The running totals carry the water's products to the end.
  const std::string& last7 = recs[14];
  for (int c = 1; c <= 7; ++c) EXPECT_FLOAT_EQ(real_word(last7, c), real_word(w6, c)) << "total " << c;
}

// With the shower on, the photon column is the smallest attenuation of
// 5-200 MeV photons (0.01674 cm2/g for water near 50 MeV in the standard
// tables) and the radiation length that of the shower medium.
TEST(Ray, PhotonColumnWithTheShowerOn) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), slab_deck(open_unit10() + card("START", {"1.0"})) + "STOP\n");
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  const auto recs = records_of(zqtest::slurp(dir / "rays.dat"));
  ASSERT_EQ(recs.size(), 15u);
  const std::string& w6 = recs[9];
  EXPECT_NEAR(real_word(w6, 4), 0.1674, 0.002);
  EXPECT_NEAR(real_word(w6, 5), 10.0 / 36.08, 0.015 * 10.0 / 36.08);
}

// Two rays above a proton on the stack: one call takes both and leaves the
// proton where it was.
TEST(Ray, TwoRaysAboveAProtonInOneCall) {
  zqtest::TempDir dir;
  const std::string deck = slab_deck(emf_off() + open_unit10() + card("SOURCE") + card("START", {"1.0"})) + "STOP\n";
  const auto r = zqtest::run_zqora(dir.path(), deck, {}, ZQORA_RAYSTACK_BIN);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find(" usreou: stack  1 top  1"), std::string::npos) << out;
  const auto recs = records_of(zqtest::slurp(dir / "rays.dat"));
  // The first ray (along -z) crosses only into the black hole; the second
  // crosses the slab as the beam ray does.
  ASSERT_EQ(recs.size(), 3u + 4u + 15u);
  EXPECT_EQ(int_word(recs[0], 0), 1);
  EXPECT_EQ(real_word(recs[2], 2), -1.0f);
  EXPECT_EQ(int_word(recs[3], 5), -1);
  EXPECT_EQ(int_word(recs[7], 0), 2);
  EXPECT_EQ(real_word(recs[9], 2), 1.0f);
}

// Without an OPEN card the records go to fort.10; unit 10 opened
// formatted is refused at the first ray.
TEST(Ray, UnitTenDefaultAndFormattedRefusal) {
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), slab_deck(emf_off() + card("START", {"1.0"})) + "STOP\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(records_of(zqtest::slurp(dir / "fort.10")).size(), 15u);
  }
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(
        dir.path(), slab_deck(emf_off() + card("OPEN", {"10.0"}, "NEW") + "rays.txt\n" + card("START", {"1.0"})) +
                        "STOP\n");
    EXPECT_EQ(r.status, 1);
    const std::string msg = " *** KASRAY: unit 10 must be opened unformatted (OPEN with a negative unit) ***";
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find(msg), std::string::npos);
    EXPECT_NE(zqtest::slurp(dir / "fort.15").find(msg), std::string::npos);
  }
}

// Another output asked on unit 10 keeps its own file: the event data of a
// RAY beam move to the next free unit, formatted or not (they were written
// among the ray records, or the formatted unit stopped the run); a user
// dump on unit 10 stops the run at the first ray (the ray records went
// into the dump).
TEST(Ray, OtherOutputsOnUnitTenKeepOffTheRecords) {
  struct Case {
    const char* what;
    std::string cards;
    int status;
    std::string line;
    const char* other_file;  // the other output's file, without ray records
  };
  const Case cases[] = {
      {"unformatted event data", card("EVENTDAT", {"-10.0"}), 0,
       " *** EVENTDAT: unit   10 takes the RAY records, event data written on unit   12 ***", "fort.12"},
      {"formatted event data", card("EVENTDAT", {"10.0"}), 0,
       " *** EVENTDAT: unit   10 takes the RAY records, event data written on unit   12 ***", "fort.12"},
      {"a user dump", card("USERDUMP", {"100.0", "10.0", "0.0"}, "dump"), 1,
       " *** KASRAY: unit 10 takes the user dump, the RAY records need a unit 10 of their own ***", "dump"},
  };
  zqtest::TempDir plain;
  ASSERT_EQ(zqtest::run_zqora(plain.path(), slab_deck(emf_off() + card("START", {"1.0"})) + "STOP\n").status, 0);
  const std::string rays = zqtest::slurp(plain / "fort.10");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), slab_deck(emf_off() + c.cards + card("START", {"1.0"})) + "STOP\n");
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(r.status, c.status) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_NE(out.find(c.line), std::string::npos);
    const std::string other = zqtest::slurp(dir / c.other_file);
    EXPECT_FALSE(other.empty());
    EXPECT_EQ(other.find(rays.substr(0, 40)), std::string::npos);  // no ray record among its own
    if (c.status == 0) {
      EXPECT_EQ(zqtest::slurp(dir / "fort.10"), rays);
    }
  }
}

// A ray at 90 degrees to the beam axis has pseudorapidity 0; a ray that
// starts in the black hole writes nothing and, for the first 11 of the
// run, says so.
TEST(Ray, SidewaysAndBlackHoleStarts) {
  {
    zqtest::TempDir dir;
    const std::string deck =
        slab_deck(emf_off() + open_unit10() + card("BEAMAXES", {"0.0", "0.0", "1.0", "1.0", "0.0", "0.0"}) +
                      card("BEAMPOS", {"5.0", "0.0", "5.0"}) + card("START", {"1.0"}),
                  card("BEAM", {"-1.0"}, "RAY")) +
        "STOP\n";
    const auto r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
    const auto recs = records_of(zqtest::slurp(dir / "rays.dat"));
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(int_word(recs[0], 1), 3);  // starts in the water
    EXPECT_NEAR(std::fabs(real_word(recs[2], 0)), 1.0, 1e-6);
    EXPECT_NEAR(real_word(recs[2], 5), 0.0, 1e-6);
  }
  {
    zqtest::TempDir dir;
    const std::string deck = slab_deck(emf_off() + open_unit10() + card("BEAMPOS", {"0.0", "0.0", "95.0"}) +
                                       card("START", {"14.0"})) +
                             "STOP\n";
    const auto r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0);
    const std::string out = zqtest::slurp(dir / "fort.11");
    std::size_t n = 0;
    for (std::size_t p = out.find("Stack particle in the black hole!!"); p != std::string::npos;
         p = out.find("Stack particle in the black hole!!", p + 1))
      ++n;
    EXPECT_EQ(n, 11u);
    EXPECT_TRUE(records_of(zqtest::slurp(dir / "rays.dat")).empty());
  }
}

}  // namespace

namespace {

// A cone pointed upwards (base r = 5 at z = -5, tip at z = 5) and one
// pointed downwards (tip at z = 15, base r = 5 at z = 25), in vacuum.
// Regions: 1 black hole, 2 vacuum, 3 up, 4 down.
std::string cone_deck(const std::string& beampos) {
  return "TITLE\nRays through the tips of two cones\nGLOBAL\n" + card("BEAM", {"-1.0"}, "RAY") + beampos +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 cones\n"
         "SPH blkbody 0.0 0.0 0.0 100.0\n"
         "SPH void 0.0 0.0 0.0 90.0\n"
         "TRC up 0.0 0.0 -5.0 0.0 0.0 10.0 5.0 0.0\n"
         "TRC down 0.0 0.0 15.0 0.0 0.0 10.0 0.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -up -down\n"
         "up 5 +up\n"
         "down 5 +down\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "up"}) + card("ASSIGNMA", {"VACUUM", "down"}) + emf_off() + open_unit10() +
         card("START", {"1.0"}) + "STOP\n";
}

// The start region and the path in each region of the one ray of a run.
struct RayPath {
  int start = 0;
  double path[5] = {};
};

RayPath trace(const std::string& beampos) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), cone_deck(beampos));
  EXPECT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  const auto recs = records_of(zqtest::slurp(dir / "rays.dat"));
  RayPath p;
  if (recs.empty()) return p;
  p.start = int_word(recs[0], 1);
  for (std::size_t k = 3; k + 3 < recs.size(); k += 4) {
    const int left = int_word(recs[k], 0);
    if (left >= 1 && left <= 4) p.path[left] += real_word(recs[k + 2], 8) * kC;
  }
  return p;
}

}  // namespace

// Lines through the tip of a cone: a line less steep than the cone's side
// touches it at the tip only; a steeper one runs inside from the base to
// the tip. Before, rounding put the two roots of a shallow line on either
// side of the tip and the cone took in the whole stretch from its base
// plane to the tip (14.14 cm for the first ray, 7.07 cm for the third,
// started outside the cone but located in it).
TEST(Ray, LinesThroughAConeTip) {
  struct Case {
    const char* why;
    std::vector<std::string> beampos;
    int start;
    double up, down;  // path in each cone, cm
  } cases[] = {
      {"shallow line at 45 degrees to the tip of the upward cone", {"-20.0", "0.0", "-15.0", "0.70710678"}, 2, 0, 0},
      {"shallow line at 45 degrees to the tip of the downward cone", {"-20.0", "0.0", "-5.0", "0.70710678"}, 2, 0, 0},
      {"started outside on a shallow line to the tip", {"-5.0", "0.0", "0.0", "0.70710678"}, 2, 0, 0},
      // x = (z - 5) / 20: inside the upward cone from its base to the tip,
      // inside the downward one from z = 145/9 to its base
      {"steep line through the tip", {"-1.0", "0.0", "-15.0", "0.04993762"}, 2, std::sqrt(401.0) / 2.0,
       4.0 * std::sqrt(401.0) / 9.0},
  };
  for (const Case& c : cases) {
    const RayPath p = trace(card("BEAMPOS", {c.beampos[0], c.beampos[1], c.beampos[2], c.beampos[3]}));
    EXPECT_EQ(p.start, c.start) << c.why;
    EXPECT_NEAR(p.path[3], c.up, 1e-4) << c.why;
    EXPECT_NEAR(p.path[4], c.down, 1e-4) << c.why;
  }
}
