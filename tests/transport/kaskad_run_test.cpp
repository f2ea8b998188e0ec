// The transport driver run by the real program on small decks: the energy
// balance of the run summary, black-hole regions, straight steps in vacuum
// and the length of charged steps, read back from the user dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "support/balance.h"

#include "../input/deck_helpers.h"

namespace {

using cardtest::card;
using cardtest::DeckRun;

// A vacuum sphere of radius 100 around the origin, water cylinder r=10 from
// z=0 to z=30 inside it, all in a black-hole sphere.
std::string water_geometry() {
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 water cylinder in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 30.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\n"
         "target 5 +target\n"
         "END\n"
         "GEOEND\n" +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "target"});
}

std::string beam(const std::string& energy, const std::string& particle, const std::string& z) {
  return card("BEAM", {energy}, particle) + card("BEAMPOS", {"0.0", "0.0", z});
}

// Values of one line of the energy balance of the summary (prompt column).
double balance(const DeckRun& r, const std::string& label) {
  for (const std::string& l : r.lines()) {
    if (l.size() > label.size() && l.compare(l.size() - label.size(), label.size(), label) == 0) {
      return std::stod(l.substr(0, 14));
    }
  }
  ADD_FAILURE() << "no line ending in " << label;
  return -1.0;
}

// The trajectory records of the user dump: code, total energy and step
// length of every step.
struct Step {
  int ntrack, jtrack;
  double etrack, ctrack;
};

std::vector<Step> dump_steps(const std::string& bytes) {
  std::vector<std::vector<char>> recs;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t len;
    std::memcpy(&len, bytes.data() + at, 4);
    recs.emplace_back(bytes.begin() + at + 4, bytes.begin() + at + 4 + len);
    at += 8 + len;
  }
  std::vector<Step> steps;
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    const std::vector<char>& h = recs[i];
    std::int32_t ntrack, mtrack, jtrack;
    float etrack;
    std::memcpy(&ntrack, h.data(), 4);
    std::memcpy(&mtrack, h.data() + 4, 4);
    std::memcpy(&jtrack, h.data() + 8, 4);
    std::memcpy(&etrack, h.data() + 12, 4);
    if (ntrack <= 0) continue;  // source or deposit record
    float ctrack;
    std::memcpy(&ctrack, recs[i + 1].data() + recs[i + 1].size() - 4, 4);
    steps.push_back({ntrack, jtrack, etrack, ctrack});
  }
  return steps;
}

DeckRun run_with_dump(const std::string& deck, std::vector<Step>& steps) {
  zqtest::TempDir dir;
  zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  DeckRun d;
  d.status = r.status;
  d.main_out = zqtest::slurp(dir / "fort.11");
  d.err_log = zqtest::slurp(dir / "fort.15");
  steps = dump_steps(zqtest::slurp(dir / "steps"));
  return d;
}

TEST(KaskadRun, ProtonsInWaterCloseTheEnergyBalance) {
  const std::string deck = card("TITLE") + "200 MeV protons in a water cylinder\n" +
                           beam("-0.2", "PROTON", "-10.0") + water_geometry() + card("START", {"20.0"}) +
                           card("STOP");
  std::vector<Step> steps;
  DeckRun r = run_with_dump(deck, steps);
  ASSERT_EQ(r.status, 0) << r.main_out.substr(r.main_out.size() > 3000 ? r.main_out.size() - 3000 : 0);
  EXPECT_TRUE(r.contains("   2.0000E-01  (100.%) GeV available per beam particle divided into"));
  const double dedx = balance(r, "GeV hadron and muon dE/dx");
  const double below = balance(r, "GeV particles below threshold");
  const double esc = balance(r, "GeV particles escaping the system");
  const double late = balance(r, "GeV particles out of time limit");
  const double local = balance(r, "GeV nuclear recoils and heavy fragments");
  const double excited = std::max(balance(r, "GeV residual excitation energy"), 0.0);
  const double neutrons = std::max(balance(r, "GeV low energy neutrons"), 0.0);
  const double missing = balance(r, "GeV missing");
  // The de-excitation photons of the nuclear interactions make showers.
  const double showers = std::max(balance(r, "GeV electro-magnetic showers"), 0.0);
  EXPECT_NEAR(dedx + below + esc + late + local + excited + neutrons + missing + showers, 0.2, 2e-5);
  // The range of 200 MeV protons (about 26 cm) is inside the 30 cm of water:
  // what is not lost by dE/dx went to the nuclear interactions on the way,
  // which spend a little binding energy (missing) and send out neutrons.
  EXPECT_GT(dedx + below + local + excited + esc, 0.19);
  EXPECT_LT(std::fabs(missing), zqtest::kBindingShare * 0.2);
}

// Electrons and photons cross the vacuum to the water and go to the shower:
// both are transported there, and the energy they do not leave in the water
// escapes.
TEST(KaskadRun, ElectromagneticParticlesEnterTheShowerAtTheWater) {
  for (const char* particle : {"PHOTON", "ELECTRON"}) {
    const std::string deck = card("TITLE") + "electromagnetic particles on water\n" +
                             beam("-0.5", particle, "-10.0") + water_geometry() + card("START", {"30.0"}) +
                             card("STOP");
    std::vector<Step> steps;
    DeckRun r = run_with_dump(deck, steps);
    ASSERT_EQ(r.status, 0) << particle;
    const double em = balance(r, "GeV electro-magnetic showers");
    const double out = balance(r, "GeV particles escaping the system");
    // The summary prints five digits.
    EXPECT_NEAR(em + out, 0.5, 1e-5) << particle;
    EXPECT_GT(out, 0.0) << particle;
    EXPECT_GT(em, 0.01) << particle;
  }
}

TEST(KaskadRun, BlackHoleMessagesStopAfterEleven) {
  const std::string deck = card("TITLE") + "protons born in the black hole\n" + beam("-1.0", "PROTON", "500.0") +
                           cardtest::minimal_geometry() + card("START", {"12.0"}) + card("STOP");
  std::vector<Step> steps;
  DeckRun r = run_with_dump(deck, steps);
  ASSERT_EQ(r.status, 0);
  int n = 0;
  for (const std::string& l : r.lines()) {
    if (l.find("**** Stack particle in the black hole!! Type") != std::string::npos) {
      ++n;
      EXPECT_TRUE(std::regex_search(l, std::regex(R"(Type 1 Position +0\. +0\. +500\. \*\*\*\*$)"))) << l;
    }
  }
  EXPECT_EQ(n, 11);
  EXPECT_NEAR(balance(r, "GeV particles escaping the system"), 1.0, 1e-4);
}

// In vacuum a neutral particle goes to the boundary in one step, a charged
// one in steps of the region's step limit.
TEST(KaskadRun, VacuumStepsOfNeutralAndChargedParticles) {
  struct Case {
    const char* particle;
    bool charged;
  } cases[] = {{"NEUTRON", false}, {"PROTON", true}};
  for (const Case& c : cases) {
    const std::string deck = card("TITLE") + "steps in vacuum\n" + beam("-1.0", c.particle, "0.5") +
                             cardtest::minimal_geometry() + card("STEPSIZE", {"0.0", "1.0", "2.0", "2.0"}) +
                             card("USERDUMP", {"100.0", "49.0", "2.0"}, "steps") + card("START", {"1.0"}) +
                             card("STOP");
    std::vector<Step> steps;
    DeckRun r = run_with_dump(deck, steps);
    ASSERT_EQ(r.status, 0) << c.particle;
    ASSERT_FALSE(steps.empty()) << c.particle;
    double sum = 0.0;
    for (const Step& s : steps) sum += s.ctrack;
    EXPECT_NEAR(sum, 99.5, 1e-3) << c.particle;  // from z = 0.5 to the sphere at 100
    if (!c.charged) {
      EXPECT_EQ(steps.size(), 1u);
      continue;
    }
    const double len = steps.front().ctrack;
    EXPECT_LE(len, 1.0 + 1e-6);
    EXPECT_GT(len, 0.99);
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(std::ceil(99.5 / len - 1e-6)));
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_NEAR(steps[i].ctrack, len, 1e-5) << i;
  }
}

// Charged steps in matter never exceed 1.5 times the region's step limit.
TEST(KaskadRun, ChargedStepsInWaterStayWithinTheStepLimit) {
  const std::string deck = card("TITLE") + "step limit in water\n" + beam("-0.2", "PROTON", "-10.0") +
                           water_geometry() + card("STEPSIZE", {"0.0", "0.5", "2.0", "3.0"}) +
                           card("USERDUMP", {"100.0", "49.0", "2.0"}, "steps") + card("START", {"5.0"}) +
                           card("STOP");
  std::vector<Step> steps;
  DeckRun r = run_with_dump(deck, steps);
  ASSERT_EQ(r.status, 0);
  int in_water = 0;
  for (const Step& s : steps) {
    if (s.jtrack != 1) continue;
    EXPECT_LE(s.ctrack, 0.75 + 1e-5);
    if (s.ctrack > 0.0 && s.ctrack < 0.75) ++in_water;
  }
  EXPECT_GT(in_water, 26 / 0.75);
}

// The example deck of ion splitting: 800 MeV alphas become two protons and
// two neutrons of 200 MeV at the water entrance, so the ionisation loss in
// 1 cm of water is that of two 200 MeV protons (twice 4.49 MeV cm2/g, a
// little more as they slow), not the about 18 MeV of an alpha.
TEST(KaskadRun, AlphasSplitIntoNucleonsAtTheWaterEntrance) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/ion_split.inp");
  const std::size_t at = deck.find("\nSTART ") + 1;
  ASSERT_GT(at, 0u);
  std::vector<Step> steps;
  DeckRun r = run_with_dump(deck.substr(0, at) + card("USERDUMP", {"100.0", "49.0", "2.0"}, "steps") + deck.substr(at),
                            steps);
  ASSERT_EQ(r.status, 0) << r.main_out.substr(r.main_out.size() > 3000 ? r.main_out.size() - 3000 : 0);
  const double dedx = balance(r, "GeV hadron and muon dE/dx");
  EXPECT_NEAR(dedx, 9.05e-3, 0.05 * 9.05e-3);
  EXPECT_GT(dedx, 2 * 4.49e-3);
  EXPECT_NEAR(balance(r, "GeV particles escaping the system"), 0.8 - dedx, 1e-5);
  EXPECT_NEAR(balance(r, "GeV particles escaping the system"), 0.791, 0.001);
  EXPECT_LT(std::fabs(balance(r, "GeV missing")), 1e-6);
  // Protons and neutrons step, from 200 MeV down; the alpha only in vacuum.
  int protons = 0, neutrons = 0;
  for (const Step& s : steps) {
    if (s.jtrack == 1) {
      ++protons;
      EXPECT_LE(s.etrack, 0.2 + 0.93827231 + 1e-6);
      EXPECT_GT(s.etrack, 0.18 + 0.93827231);
    }
    if (s.jtrack == 8) {
      ++neutrons;
      EXPECT_NEAR(s.etrack, 0.2 + 0.93956563, 1e-6);
    }
  }
  EXPECT_GE(protons, 2 * 1000);
  EXPECT_GE(neutrons, 2 * 1000);

  // Unsplit, the alpha loses about twice as much.
  const std::size_t phys = deck.find("\nPHYSICS ") + 1;
  ASSERT_GT(phys, 0u);
  deck.erase(phys, deck.find('\n', phys) - phys + 1);
  DeckRun whole = run_with_dump(deck, steps);
  ASSERT_EQ(whole.status, 0);
  EXPECT_NEAR(balance(whole, "GeV hadron and muon dE/dx"), 18e-3, 1e-3);
}

}  // namespace
