// The ends of a hadron, muon or ion and its events: whole runs of the real
// program whose energy balance and decay table are read back, and the
// branches called in-process with the records set up by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "../../tools/usrdump/usrdump_core.h"
#include "../dedx/dpdxtab_setup.h"
#include "../input/deck_helpers.h"
#include "input/zqoram.h"
#include "records/cmmdnr.h"
#include "records/genstk.h"
#include "records/mgddcm.h"
#include "records/resnuc.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "support/balance.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "transport/kaskad_state.h"

namespace zqora {
void reset_kaskad_stop_counts();
}

namespace {
// What this program's deposit dump saw: the code and the step record's
// momentum deposit of the last call; over a run the local deposits at
// events (10, 11) and the photons, electrons and positrons left on the spot
// without the shower engine (12), and those of each whose record did not
// hold the momentum left there.
struct EndrawSeen {
  int icode = 0;
  double dp[3] = {};
  int events = 0, stale = 0, em = 0, em_stale = 0;
};
EndrawSeen endraw_seen;
}  // namespace

namespace {

using namespace zqora;
using cardtest::card;

constexpr double kClight = 2.99792458e10;

// --- whole runs ---------------------------------------------------------------

// First number of the energy-balance line that ends with `label`.
double balance(const cardtest::DeckRun& r, const std::string& label) {
  for (const auto& l : r.lines())
    if (l.size() >= label.size() && l.compare(l.size() - label.size(), label.size(), label) == 0)
      return std::stod(l.substr(0, 13));
  ADD_FAILURE() << "no line " << label;
  return -1.0;
}

// 200 MeV protons from the vacuum into a water cylinder, with extra cards
// before START.
std::string water_deck(const std::string& extra, const std::string& beam = "PROTON", int primaries = 20,
                       const std::string& energy = "-0.2", const std::string& length = "30.0") {
  return "TITLE\nProtons on water\nGLOBAL\n" + card("BEAM", {energy}, beam) +
         card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 water\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 " + length + " 10.0\nEND\nblkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\ntarget 5 +target\nEND\nGEOEND\n" +
         card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "target"}) + extra + card("START", {std::to_string(primaries) + ".0"}) +
         card("STOP");
}

struct BalanceCase {
  const char* what;
  std::string beam;
  std::string extra;  // cards before START
  const char* line;   // the balance line that takes the whole beam energy
  const char* also;   // a second line that shares it, or nullptr
};

// Wherever the protons end, the balance closes on one line: in the water
// (the stopped ones by dE/dx, and those that interact on the way share
// theirs with the nucleons the star gives back, with the neutrons that
// escape and with the binding energy the star spends), below
// a threshold raised above 0.1 GeV per nucleon (deposited on the spot, no
// range-out), out of time (a 0.1 ns cut kills them in the 10 cm of vacuum,
// which takes them 0.59 ns). Neutrons with a high threshold cross the
// vacuum first and are deposited in the water, the first 21 of the run with
// a message.
TEST(KaskadEnds, EnergyBalanceClosesOnOneLine) {
  const char* stars = "GeV nuclear recoils and heavy fragments";
  const BalanceCase cases[] = {
      {"stopping in water", "PROTON", "", "GeV hadron and muon dE/dx", stars},
      {"threshold of 1 GeV", "PROTON", card("PART-THR", {"-1.0", "PROTON"}), "GeV particles below threshold",
       nullptr},
      {"time cut of 0.1 ns", "PROTON", card("TIME-CUT", {"0.1", "", "", "PROTON"}),
       "GeV particles out of time limit", nullptr},
      {"neutrons, threshold of 1 GeV", "NEUTRON", card("PART-THR", {"-1.0", "NEUTRON"}),
       "GeV particles below threshold", nullptr},
  };
  const char* all[] = {"GeV hadron and muon dE/dx", "GeV particles below threshold",
                       "GeV particles escaping the system", "GeV particles out of time limit", stars};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = cardtest::run_deck(water_deck(c.extra, c.beam, 25));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.main_out);
    int messages = 0;
    for (std::string l; std::getline(in, l);)
      if (l.find("Neutron stopped because of high threshold") != std::string::npos) ++messages;
    EXPECT_EQ(messages, c.beam == "NEUTRON" ? 21 : 0);
    const double shared = c.also ? balance(r, c.also) : 0.0;
    if (c.also) {
      EXPECT_GT(shared, 0.0) << "some of the 25 protons interact in 26 cm of water";
    }
    if (c.also) {
      const double rest = balance(r, "GeV particles escaping the system") + balance(r, "GeV missing") +
                          std::max(balance(r, "GeV residual excitation energy"), 0.0) +
                          std::max(balance(r, "GeV low energy neutrons"), 0.0) +
                          std::max(balance(r, "GeV electro-magnetic showers"), 0.0);  // de-excitation photons
      EXPECT_NEAR(balance(r, c.line) + shared + rest, 0.2, 5e-6);  // rounded lines
      EXPECT_LT(std::fabs(balance(r, "GeV missing")), zqtest::kBindingShare * 0.2);
      EXPECT_NEAR(balance(r, "GeV particles below threshold"), 0.0, 1e-9);
      EXPECT_NEAR(balance(r, "GeV particles out of time limit"), 0.0, 1e-9);
      continue;
    }
    EXPECT_NEAR(balance(r, c.line), 0.2, 1e-6);
    for (const char* l : all)
      if (std::string(l) != c.line) {
        EXPECT_NEAR(balance(r, l), 0.0, 1e-9) << l;
      }
    EXPECT_LT(std::fabs(balance(r, "GeV missing")), 1e-9);
  }
}

// A neutron threshold of 50 MeV, above the 20 MeV of the low-energy
// neutron treatment, switches that treatment off: the neutrons of the
// protons' stars that fall below it are deposited where they stop being
// transported, and the run ends normally with its balance closed (what is
// not on a line is the binding energy the stars spend).
TEST(KaskadEnds, NeutronsBelowAThresholdAboveTheGroupLimitAreDeposited) {
  const auto r = cardtest::run_deck(water_deck(card("PART-THR", {"-0.05", "NEUTRON"}), "PROTON", 25));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.main_out.find("WHY HERE"), std::string::npos);
  EXPECT_EQ(r.main_out.find("Neutron stopped because of high threshold"), std::string::npos);
  EXPECT_NE(r.main_out.find("Cut-off kinetic energy for NEUTRON  transport:  5.0000E-02 GeV"), std::string::npos);
  EXPECT_GT(balance(r, "GeV particles below threshold"), 0.0);
  double lines = 0.0;
  for (const char* l : {"GeV hadron and muon dE/dx", "GeV electro-magnetic showers",
                        "GeV nuclear recoils and heavy fragments", "GeV particles below threshold",
                        "GeV particles escaping the system", "GeV particles discarded", "GeV particles out of time limit"})
    lines += balance(r, l);
  EXPECT_NEAR(lines + balance(r, "GeV missing"), 0.2, 5e-6);  // rounded lines
  EXPECT_GT(balance(r, "GeV missing"), 0.0);
  EXPECT_LT(balance(r, "GeV missing"), zqtest::kBindingShare * 0.2);
}

TEST(KaskadEnds, TimeCutCountsTheKilledParticles) {
  const auto r = cardtest::run_deck(water_deck(card("TIME-CUT", {"0.1", "", "", "PROTON"})));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto v = r.lines();
  bool seen = false;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i].find("Number of particles killed for time cut-off per beam particle:") == std::string::npos) continue;
    for (std::size_t j = i + 1; j < v.size() && j < i + 80; ++j)
      if (v[j].find("PROTON") != std::string::npos && v[j].find("APROTON") == std::string::npos) {
        EXPECT_NEAR(std::stod(v[j].substr(0, 13)), 1.0, 1e-6) << v[j];
        seen = true;
        break;
      }
  }
  EXPECT_TRUE(seen);
}

// A 99.9 MeV proton under a 99.9 MeV threshold ranges out from the face of
// the water in one step of its whole range (no step limit), R = 7.704
// g/cm2 (the tabulated CSDA range at 100 MeV less 0.1 MeV over the
// stopping power there): through 5 cm it leaves with the energy whose range
// is the 2.704 g/cm2 left, 55.7 MeV by the tabulated ranges (2.227 g/cm2 at
// 50 MeV, 3.101 at 60); 10 cm stop it, counted as stopping.
TEST(KaskadEnds, RangeOutThroughAndIntoWater) {
  struct Case {
    const char* length;
    double escaping;
  } cases[] = {{"5.0", 0.0557}, {"10.0", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const auto r =
        cardtest::run_deck(water_deck(card("PART-THR", {"-0.0999", "PROTON"}), "PROTON", 10, "-0.0999", c.length));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.contains("dp/dx : material number")) << "the set-up built no stopping-power tables";
    EXPECT_NEAR(balance(r, "GeV particles escaping the system"), c.escaping, 1.5e-3);
    EXPECT_NEAR(balance(r, "GeV hadron and muon dE/dx") + balance(r, "GeV particles escaping the system"), 0.0999,
                1e-9);
    const auto v = r.lines();
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i].find("Number of stopping particles per beam particle:") == std::string::npos) continue;
      for (std::size_t j = i + 1; j < v.size() && j < i + 80; ++j)
        if (v[j].size() > 8 && v[j].compare(v[j].size() - 8, 8, "PROTON  ") == 0) {
          EXPECT_NEAR(std::stod(v[j].substr(0, 13)), c.escaping > 0.0 ? 0.0 : 1.0, 1e-9) << v[j];
          break;
        }
    }
  }
}

// The energy of that one-step range-out is spread by the binning along the
// step's track: an R-Z energy binning of the 10 cm of water in 1 cm slices
// holds 0.0999 GeV / R per cm up to R = 7.704 cm and nothing beyond.
TEST(KaskadEnds, RangeOutDepositsAlongItsRange) {
  std::string extra = card("PART-THR", {"-0.0999", "PROTON"}) +
                      card("USRBIN", {"11.0", "ENERGY", "-21.0", "10.0", "0.0", "10.0"}, "slices") +
                      card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "10.0"}, "&");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), water_deck(extra, "PROTON", 10, "-0.0999", "10.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(zqtest::slurp(dir / "fort.11").find("dp/dx : material number"), std::string::npos)
      << "the set-up built no stopping-power tables";
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  ASSERT_FALSE(recs.empty());
  ASSERT_EQ(recs.back().size(), 4u * 10);
  usrdump::Fields f(recs.back());
  const double slice = 3.14159265358979324 * 10.0 * 10.0 * 1.0;  // cm3
  const double range = 7.704;
  for (int iz = 0; iz < 10; ++iz) {
    const double inside = std::clamp(range - iz, 0.0, 1.0);  // length of the track in the slice
    EXPECT_NEAR(f.r4() * slice, 0.0999 / range * inside, iz == 7 ? 1e-3 : 3e-4) << "slice " << iz;
  }
}

// Without the shower engine a 10 MeV photon entering the water is left on
// the spot with its momentum: a Z-momentum binning of the water holds
// 0.01 GeV/c per photon (before, nothing: the scoring found the step record
// empty and dropped the deposit).
TEST(KaskadEnds, PhotonOnTheSpotLeavesItsMomentum) {
  const std::string extra = card("EMF", {}, "EMF-OFF") +
                            card("USRBIN", {"11.0", "Z-MOMENT", "-21.0", "10.0", "0.0", "30.0"}, "zmom") +
                            card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), water_deck(extra, "PHOTON", 10, "-0.01"));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  ASSERT_FALSE(recs.empty());
  ASSERT_EQ(recs.back().size(), 4u);
  usrdump::Fields f(recs.back());
  const double volume = 3.14159265358979324 * 10.0 * 10.0 * 30.0;  // cm3
  EXPECT_NEAR(f.r4() * volume, 0.01, 1e-8);
}

// Charged pions at beta*gamma = 1 in a 10 m vacuum tube: 1 - exp(-1000/780)
// of them decay, and the decay table's <c x tau> (path times m/p summed
// over every pion, over the number of decays) estimates c tau = 780.45 cm.
TEST(KaskadEvents, ChargedPionsDecayWithTheirMeanLife) {
  const std::string deck = "TITLE\nPions in vacuum\nGLOBAL\n" + card("BEAM", {"0.13957"}, "PION+") +
                           card("BEAMPOS", {"0.0", "0.0", "0.001"}) + card("GEOBEGIN", {}, "COMBNAME") +
                           "  0 0 tube\nSPH blkbody 0.0 0.0 0.0 5000.0\nRCC tube 0.0 0.0 0.0 0.0 0.0 1000.0 100.0\n"
                           "END\nblkhole 5 +blkbody -tube\nvacuum 5 +tube\nEND\nGEOEND\n" +
                           card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
                           card("START", {"4000.0"}) + card("STOP");
  const auto r = cardtest::run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.err;
  bool seen = false, muons = false;
  for (const auto& l : r.lines()) {
    if (l.find("<c x tau>") == std::string::npos) continue;
    if (l.find("MUON+") != std::string::npos) muons = std::stod(l.substr(0, 13)) > 0.0;
    if (l.find("PION+") == std::string::npos) continue;
    const double decayed = std::stod(l.substr(0, 13));
    const double ctau = std::stod(l.substr(l.find('=') + 1));
    EXPECT_NEAR(decayed, 1.0 - std::exp(-1000.0 / 780.45), 0.03) << l;
    EXPECT_NEAR(ctau, 780.45, 0.07 * 780.45) << l;
    seen = true;
  }
  EXPECT_TRUE(seen);
  // The muons of the decays are followed: some decay in the tube too, the
  // rest leave it; the neutrinos are discarded.
  EXPECT_TRUE(muons);
  EXPECT_GT(balance(r, "GeV particles escaping the system"), 0.0);
  EXPECT_GT(balance(r, "GeV particles discarded"), 0.0);
}

// --- in-process --------------------------------------------------------------

// Water tables of the stopping-power set-up; a proton in region 1 (water)
// far from any boundary.
class KaskadInProcess : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  KaskadState s;

  void SetUp() override {
    dpdxtab_setup::set_up();
    dpdx();
    SUMCOU = Sumcou{};
    TRACKR = Trackr{};
    GENSTK = Genstk{};
    RESNUC = Resnuc{};
    MGDDCM = Mgddcm{};
    ZQGSCO = Zqgsco{};
    EVTFLG = Evtflg{};
    CMMDNR.ddnear = 1e30;
    reset_kaskad_stop_counts();
    particle(1, 0.001);
  }

  void particle(int ij, double ekin) {
    s = KaskadState{};
    s.ij = s.ijdc = ij;
    s.mass = PAPROP.am[ij];
    s.izproj = PAPROP.ichrge[ij];
    s.ekin = ekin;
    s.pla = std::sqrt(ekin * (ekin + 2.0 * s.mass));
    s.ttmnlf = PAPROP.tmnlf[ij];
    s.mreg = 1;
    s.mmat = s.miat = dpdxtab_setup::kWater;
    s.stepmx = 1e30;
  }

  double range() const { return rangex(dpdxtab_setup::kWater, s.mass, s.pla); }
};

// A proton below its threshold ranges out in one step when the region
// allows it: the whole energy along the range, the time of flight at the
// mean energy (mass + 0, the energy left at the end), at rest counted.
TEST_F(KaskadInProcess, ProtonRangesOutInOneStep) {
  THRSCM.ethrij[1] = 0.002;
  const double r0 = range(), p0 = s.pla;
  ASSERT_GT(r0, 1e-4);
  EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::pop);
  EXPECT_DOUBLE_EQ(SUMCOU.edpsco(1, 1), 0.001);
  EXPECT_EQ(s.ekin, 0.0);
  EXPECT_NEAR(s.zz, r0, 1e-12 * r0);
  EXPECT_NEAR(TRACKR.atrack, r0 * 2.0 * s.mass / (p0 * kClight), 1e-9 * TRACKR.atrack);
  EXPECT_EQ(SUMCOU.westop(1, 1), 1.0);
}

// With a step limit the range is walked in several steps; the energy
// still adds up exactly, and a time cut reached on the way takes the rest.
TEST_F(KaskadInProcess, RangeOutStepsAndTimeCut) {
  THRSCM.ethrij[1] = 0.002;
  const double r0 = range();
  s.stepmx = r0 / 5.0;
  EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::pop);
  EXPECT_NEAR(SUMCOU.edpsco(1, 1), 0.001, 1e-15);
  // Each step takes the energy fraction step/range, more than the range
  // would lose over it: the particle stops short of its initial range, but
  // after more than one step.
  EXPECT_GT(s.zz, 1.5 * s.stepmx);
  EXPECT_LT(s.zz, 5.0 * s.stepmx);

  SetUp();
  THRSCM.ethrij[1] = 0.002;
  s.stepmx = range() / 5.0;
  s.tcutof = 1e-15;  // passed after the first step
  EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::pop);
  EXPECT_GT(SUMCOU.edpsco(1, 1), 0.0);
  EXPECT_GT(SUMCOU.edpsco(9, 1), 0.0);
  EXPECT_NEAR(SUMCOU.edpsco(1, 1) + SUMCOU.edpsco(9, 1), 0.001, 1e-15);
  EXPECT_EQ(SUMCOU.wekill(1, 1), 1.0);
  EXPECT_EQ(SUMCOU.westop(1, 1), 0.0);
}

// What comes to rest: a positive pion and a negative muon decay (the muon
// after its capture-or-decay time), a negative pion is absorbed by a
// nucleus; each counted as stopped.
TEST_F(KaskadInProcess, ParticlesAtRest) {
  struct Case {
    int ij;
    bool star;  // inelastic (absorption) rather than decay
  } cases[] = {{13, false}, {11, false}, {14, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ij);
    SetUp();
    particle(c.ij, 0.0005);
    THRSCM.ethrij[c.ij] = 0.001;
    EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::load);
    EXPECT_NEAR(SUMCOU.edpsco(1, 1), 0.0005, 1e-15);
    EXPECT_EQ(SUMCOU.westop(c.ij, 1), 1.0);
    EXPECT_EQ(SUMCOU.ntstar, c.star ? 1 : 0);
    EXPECT_EQ(SUMCOU.numdec, c.star ? 0 : 1);
    EXPECT_EQ(SUMCOU.wdecct(c.ij, 1), 0.0);  // decays at rest are not in flight
    if (c.star) {
      EXPECT_DOUBLE_EQ(s.ekin, 1e-6);
    }
  }
}

// A count that has reached 999,999,999 goes on to 10^9 exactly: the units
// restart at 0 as the billions part takes the carry, for the stars of an
// absorption at rest as for the decays, and every count after it follows.
TEST_F(KaskadInProcess, StarAndDecayCountsCarryIntoTheBillionsExactly) {
  struct Case {
    int ij;
    bool star;
  } cases[] = {{14, true}, {13, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ij);
    SetUp();
    SUMCOU.ntstar = SUMCOU.numdec = 999999999;
    SUMCOU.mtstar = SUMCOU.mumdec = 2;
    THRSCM.ethrij[c.ij] = 0.001;
    particle(c.ij, 0.0005);
    EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::load);
    particle(c.ij, 0.0005);
    EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::load);
    const long long stars = SUMCOU.ntstar + 1000000000LL * SUMCOU.mtstar;
    const long long decays = SUMCOU.numdec + 1000000000LL * SUMCOU.mumdec;
    EXPECT_EQ(stars, c.star ? 3000000001LL : 2999999999LL);
    EXPECT_EQ(decays, c.star ? 2999999999LL : 3000000001LL);
    EXPECT_EQ(c.star ? SUMCOU.ntstar : SUMCOU.numdec, 1);
  }
}

// Neutral particles below threshold are not at rest: an antineutron goes
// straight on to its annihilation (a forced interaction), a K-long in
// vacuum to a forced decay; the event test at the end of that path
// performs it.
TEST_F(KaskadInProcess, NeutralsBelowThresholdTakeAForcedPath) {
  struct Case {
    int ij;
    int mmat;
    bool star;
  } cases[] = {{9, dpdxtab_setup::kWater, true}, {12, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ij);
    SetUp();
    particle(c.ij, 0.01);
    s.mmat = s.miat = c.mmat;
    THRSCM.ethrij[c.ij] = 0.02;
    EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::straight_step);
    EXPECT_EQ(s.lforin, c.star);
    EXPECT_EQ(s.lfordc, !c.star);
    EXPECT_GE(s.amfprs, 0.0);
    if (!c.star) {
      // The decay length at 10 MeV sets the stepping cross section.
      EXPECT_NEAR(s.sigmct, 1.0 / kaskad_decay_length(s), 1e-12 * s.sigmct);
    }
    s.amfprs = 0.0;  // the driver moved it to the end of the path
    EXPECT_EQ(kaskad_event_test(s), KaskadNext::load);
    EXPECT_EQ(SUMCOU.ntstar, c.star ? 1 : 0);
    EXPECT_EQ(SUMCOU.numdec, c.star ? 0 : 1);
    EXPECT_FALSE(s.lforin || s.lfordc);
  }
}

// A charged particle without an event keeps its step block while its
// energy stays above 0.775 of the block's start; below, the cross section
// is recomputed and a new block starts there. A used-up block at high
// energy gets the distance amfprs / sigma / density factor, capped by the
// step limit, and keeps its start energy.
TEST_F(KaskadInProcess, ContinuationWithoutEvent) {
  struct Case {
    const char* what;
    double rcmres, ekin;
    bool new_block;  // the block starts again at the present energy
  } cases[] = {{"block left, energy kept", 5.0, 0.9, false},
               {"block left, energy fell", 5.0, 0.7, true},
               {"block used, energy kept", 0.0, 0.9, false},
               {"block used, energy fell", 0.0, 0.7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    particle(1, c.ekin);
    s.ekin0 = 1.0;
    s.pla0 = 1.7;
    s.rcmres = c.rcmres;
    s.rcmeps = 5e-15 * c.rcmres;
    s.amfprs = 2.0;
    s.sigmct = 0.5;
    s.sfrhot = 2.0;
    s.stepmx = 10.0;
    EXPECT_EQ(kaskad_event_test(s), KaskadNext::next_step);
    EXPECT_EQ(s.ekin0, c.new_block ? c.ekin : 1.0);
    EXPECT_EQ(s.pla0, c.new_block ? s.pla : 1.7);
    EXPECT_EQ(s.amfprs, 2.0);
    if (c.new_block) {
      EXPECT_LE(s.rcmres, 15.0);
    } else {
      EXPECT_DOUBLE_EQ(s.rcmres, c.rcmres > 0.0 ? 5.0 : 2.0 / 0.5 / 2.0);
    }
    EXPECT_DOUBLE_EQ(s.rcmeps, 5e-15 * s.rcmres);
  }
}

// A charged particle without momentum in vacuum cannot drift: it is at
// rest there. An unstable one decays (after the two messages), a stable one
// ends without an abort and without going back to a set-up that would
// return it here.
TEST_F(KaskadInProcess, ZeroMomentumInVacuum) {
  struct Case {
    int ij;
    KaskadNext next;
    int decays;
  } cases[] = {{13, KaskadNext::load, 1}, {1, KaskadNext::pop, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ij);
    SetUp();
    particle(c.ij, 0.0);
    s.mmat = s.miat = 2;
    EXPECT_EQ(kaskad_below_threshold(s), c.next);
    EXPECT_EQ(SUMCOU.numdec, c.decays);
  }
  const std::string out = cap.out();
  EXPECT_NE(out.find(" *** Unstable particle stopping in vacuum 13"), std::string::npos) << out;
  EXPECT_NE(out.find(" *** Vacuum stopping: Ij, Pla, Ekin 13"), std::string::npos) << out;
  EXPECT_EQ(out.find("stopping in vacuum 1 "), std::string::npos) << out;  // a proton is stable: no message
}

// A threshold above 0.1 GeV per nucleon leaves the particle on the spot;
// the neutron message stops after 21 neutrons of the run.
TEST_F(KaskadInProcess, HighThresholdDepositsOnTheSpot) {
  particle(8, 0.5);
  THRSCM.ethrij[8] = 1.0;
  for (int i = 0; i < 25; ++i) {
    s.ekin = 0.5;
    EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::load);
  }
  EXPECT_NEAR(SUMCOU.edpsco(4, 1), 25 * 0.5, 1e-12);
  EXPECT_EQ(SUMCOU.edpsco(1, 1), 0.0);
  std::istringstream in(cap.out());
  int n = 0;
  for (std::string l; std::getline(in, l);)
    if (l == " *** Neutron stopped because of high threshold:  are you sure it is sensible?? ***") ++n;
  EXPECT_EQ(n, 21);
}

// The high-threshold limit is 0.1 GeV per nucleon: 0.3 GeV is high for a
// proton (deposited on the spot) but normal for an alpha particle (0.075
// GeV per nucleon: it ranges out).
TEST_F(KaskadInProcess, HighThresholdIsPerNucleon) {
  struct Case {
    int ij;
    double amuprj;
    int slot;  // energy-balance slot that takes the 0.2 GeV
  } cases[] = {{1, 1.0, 4}, {-6, 4.0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ij);
    SetUp();
    particle(c.ij, 0.2);
    s.amuprj = c.amuprj;
    THRSCM.ethrij[c.ij] = 0.3;
    kaskad_below_threshold(s);
    EXPECT_NEAR(SUMCOU.edpsco(c.slot, 1), 0.2, 1e-12);
    EXPECT_NEAR(SUMCOU.edpsco(1, 1) + SUMCOU.edpsco(4, 1), 0.2, 1e-12);
  }
}

// A neutron below a normal threshold (up to 3 x 0.02 GeV) without the
// low-energy neutron transport neither ranges out nor comes to rest: it is
// deposited on the spot, without the high-threshold message.
TEST_F(KaskadInProcess, NeutronWithoutItsOwnTransportIsDepositedOnTheSpot) {
  particle(8, 0.01);
  THRSCM.llownt = false;
  THRSCM.ennmax = 0.02;  // 3 x 0.02 GeV: a 0.05 GeV threshold counts as normal
  THRSCM.ethrij[8] = 0.05;
  EXPECT_EQ(kaskad_below_threshold(s), KaskadNext::load);
  EXPECT_NEAR(SUMCOU.edpsco(4, 1), 0.01, 1e-15);
  EXPECT_EQ(SUMCOU.westop(8, 1), 0.0);
  EXPECT_EQ(cap.out().find("high threshold"), std::string::npos);
}

// A residual nucleus that moves while nothing is deposited locally cannot
// have its non-ionising loss scored.
TEST_F(KaskadInProcess, ResidualWithoutDepositAborts) {
  particle(1, 0.1);
  ZQGSCO.lniels = true;
  RESNUC.ibres = 15;
  RESNUC.icres = 7;
  RESNUC.ekres = 0.002;
  zqtest::expect_abort([&] { kaskad_inelastic(s); }, "KASKAD", "ENGW =< 0 && EKRES > 0");
}

// Escape and time kill book the particle with its discard energy (an
// antiproton's annihilation energy goes with it).
TEST_F(KaskadInProcess, EscapeAndTimeKillBooking) {
  particle(2, 0.3);
  s.wee = 0.5;
  EXPECT_EQ(kaskad_escape(s), KaskadNext::pop);
  EXPECT_NEAR(SUMCOU.edpsco(5, 1), 0.5 * (0.3 + PAPROP.amdisc[2]), 1e-15);
  s.iprodc = 2;
  EXPECT_EQ(kaskad_time_kill(s), KaskadNext::pop);
  EXPECT_NEAR(SUMCOU.edpsco(9, 2), 0.5 * (0.3 + PAPROP.amdisc[2]), 1e-15);
  EXPECT_EQ(SUMCOU.wekill(2, 2), 0.5);
}

// A hadron that escapes (14), is killed by the time cut (15) or is left on
// the spot by a high threshold (12) hands its whole momentum to the medium:
// the user's deposit dump finds it in the step record, with or without
// momentum scoring (before, escape and time kill showed the deposit of the
// earlier step, 0.7 -0.4 0.2 here, and so did the on-spot end without
// momentum scoring).
TEST_F(KaskadInProcess, DepositDumpSeesTheMomentumLeft) {
  struct Case {
    int icode;
    bool lumomb;
  } cases[] = {{14, false}, {14, true}, {15, false}, {15, true}, {12, false}, {12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.icode << " momentum scoring " << c.lumomb);
    particle(1, 0.3);
    s.txx = 0.6, s.tyy = 0.0, s.tzz = 0.8;
    s.wee = 0.5;
    s.newreg = 1;
    MGDDCM.ledraw = true;
    ZQGSCO.lumomb = c.lumomb;
    THRSCM.ethrij[1] = 0.5;
    TRACKR.dptrck(1, 1) = 0.7, TRACKR.dptrck(2, 1) = -0.4, TRACKR.dptrck(3, 1) = 0.2;
    endraw_seen = EndrawSeen{};
    if (c.icode == 14) kaskad_escape(s);
    if (c.icode == 15) kaskad_time_kill(s);
    if (c.icode == 12) kaskad_below_threshold(s);
    ASSERT_EQ(endraw_seen.icode, c.icode);
    const double p = std::sqrt(0.3 * (0.3 + 2.0 * PAPROP.am[1]));
    EXPECT_NEAR(endraw_seen.dp[0], 0.6 * p, 1e-14);
    EXPECT_EQ(endraw_seen.dp[1], 0.0);
    EXPECT_NEAR(endraw_seen.dp[2], 0.8 * p, 1e-14);
  }
  THRSCM.ethrij[1] = 0.0;
}

// 200 MeV protons in water without the shower engine: at every elastic
// recoil (10) and star deposit (11) the user's deposit dump finds the
// residual's recoil momentum in the step record, and at every photon left
// on the spot (12) the photon's momentum (before, the record still held the
// momentum lost in an earlier step: 107 of 107 events and 28 of 28 photons
// of 200 protons).
TEST(KaskadEvents, DepositDumpSeesTheMomentumLeftAtEvents) {
  zqtest::TempDir dir;
  const zqtest::ChildResult c = zqtest::run_child(dir.path(), [] {
    reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = run_program([] { zqoram(0); });
    const EndrawSeen& e = endraw_seen;
    std::printf("events %d stale %d em %d stale %d\n", e.events, e.stale, e.em, e.em_stale);
    return st;
  }, water_deck(card("EMF", {}, "EMF-OFF") + card("USERDUMP", {"100.0", "49.0", "3.0"}, "dump"), "PROTON", 200));
  ASSERT_EQ(c.status, 0) << c.err;
  int events = -1, stale = -1, em = -1, em_stale = -1;
  ASSERT_EQ(std::sscanf(c.out.c_str(), "events %d stale %d em %d stale %d", &events, &stale, &em, &em_stale), 4)
      << c.out;
  EXPECT_GT(events, 5);
  EXPECT_EQ(stale, 0) << "of " << events;
  EXPECT_GT(em, 0);
  EXPECT_EQ(em_stale, 0) << "of " << em;
}

// Decay biasing by a largest decay length: longer than the true one the
// decay is analogue; shorter, the decay carries the ratio as weight.
TEST_F(KaskadInProcess, DecayBiasingByLargestLength) {
  particle(13, 1.0);
  const double dtrue = s.ttmnlf * kClight * s.pla / s.mass;
  struct Case {
    double bmax, weight;
  } cases[] = {{2.0 * dtrue, 1.0}, {0.25 * dtrue, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bmax);
    SUMCOU = Sumcou{};
    particle(13, 1.0);
    PAPROP.lbsdcy[13] = true;
    PAPROP.biasdc[13] = c.bmax;
    EXPECT_EQ(kaskad_decay(s, true), KaskadNext::load);
    EXPECT_NEAR(SUMCOU.wedecy(13, 1), c.weight, 1e-12);
    EXPECT_NEAR(SUMCOU.wdecct(13, 1), c.weight, 1e-12);
    EXPECT_NEAR(s.biadec, c.weight == 1.0 ? 0.0 : 0.25, 1e-12);
    EXPECT_TRUE(EVTFLG.ldecay);
    // The products wait for loading and are counted by their codes.
    EXPECT_EQ(s.npsecn, GENSTK.np);
    EXPECT_EQ(s.npprmr, GENSTK.np0);
    ASSERT_GE(GENSTK.np, 2);
    double products = 0.0;
    for (int n = GENSTK.np0 + 1; n <= GENSTK.np; ++n) products += GENSTK.wei[n];
    EXPECT_NEAR(SUMCOU.wedaug(10, 1) + SUMCOU.wedaug(27, 1), products, 1e-12);
  }
}

// A decay biasing factor below zero is handed to the decay, which plays
// Russian roulette with the parent and hands it back as its absolute value;
// the parent's polarisation reaches the decay (a surviving copy keeps it).
TEST_F(KaskadInProcess, DecayRouletteAndPolarisation) {
  int kept = 0;
  for (int k = 0; k < 200; ++k) {
    particle(10, 0.05);
    s.txxpol = 0.0;
    s.tyypol = 0.6;
    s.tzzpol = 0.8;
    PAPROP.lbsdcy[10] = false;
    PAPROP.biasdc[10] = -0.3;
    EXPECT_EQ(kaskad_decay(s, true), KaskadNext::load);
    EXPECT_EQ(s.biadec, 0.3);
    const Genstk& g = GENSTK;
    ASSERT_EQ(g.np, g.np0 + 3);
    EXPECT_DOUBLE_EQ(g.wei[g.np], 0.3);
    if (g.np0 == 1) {
      ++kept;
      EXPECT_EQ(g.kpart[1], 10);
      EXPECT_EQ(g.wei[1], 1.0);
      EXPECT_EQ(g.cyrpol[1], 0.6);
      EXPECT_EQ(g.czrpol[1], 0.8);
    }
  }
  PAPROP.biasdc[10] = 0.0;
  EXPECT_GT(kept, 100);
  EXPECT_LT(kept, 180);
}

}  // namespace

namespace zqora {
// The deposit dump of this test program: the code and the step record's
// momentum deposit at the call, checked at an event's local deposit
// against the recoil of the event's residual nucleus (none without one)
// and at a photon, electron or positron left on the spot against its own
// momentum.
void endraw(int icode, int, double, double, double, double) {
  EndrawSeen& e = endraw_seen;
  e.icode = icode;
  for (int k = 0; k < 3; ++k) e.dp[k] = TRACKR.dptrck(k + 1, 1);
  const Trackr& t = TRACKR;
  const auto differs = [&](const double (&want)[3]) {
    for (int k = 0; k < 3; ++k)
      if (std::fabs(e.dp[k] - want[k]) > 1e-12 * (1.0 + std::fabs(want[k]))) return true;
    return false;
  };
  if (icode == 12 && (t.jtrack == 3 || t.jtrack == 4 || t.jtrack == 7)) {
    const double left[3] = {t.ptrack * t.cxtrck, t.ptrack * t.cytrck, t.ptrack * t.cztrck};
    ++e.em;
    if (differs(left)) ++e.em_stale;
    return;
  }
  if (icode != 10 && icode != 11) return;
  const Resnuc& r = RESNUC;
  const bool residual = r.ibres >= 1;
  const double recoil[3] = {residual ? r.pxres : 0.0, residual ? r.pyres : 0.0, residual ? r.pzres : 0.0};
  ++e.events;
  if (differs(recoil)) ++e.stale;
}
}  // namespace zqora
