// zqincoll collide for pions and for the antikaon strangeness exchange:
// conservation on a free proton, the outgoing pairs, the Delta share at the
// resonance peak and above it in carbon, and the stops.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

std::map<std::string, double> figures(const std::string& out) { return values_of(out.substr(0, out.find("channel "))); }

TEST(IncollPions, FreeProtonConservesEveryPairExactly) {
  TempDir dir;
  const struct {
    int proj;
    const char* channel;
    const char* extra;
    const char* pair;
  } rows[] = {{13, "el", "", "channel 13 1 1\n"},   {14, "el", "", "channel 14 1 1\n"},
              {14, "cx", "", "channel 23 8 1\n"},   {23, "el", "", "channel 23 1 1\n"},
              {23, "cx", "", "channel 13 8 1\n"},   {16, "stx", " --sigsx 0,0,1,0", "channel 23 17 1\n"},
              {16, "stx", " --sigsx 1,0,0,0", "channel 14 21 1\n"}, {25, "stx", " --sigsx 0,1,0,0", "channel 13 22 1\n"}};
  for (const auto& r : rows) {
    const std::string args = "--A 1 --Z 1 --seed 5 collide --proj " + std::to_string(r.proj) +
                             " --targ 1 --ekin 0.6 --channel " + r.channel + r.extra + " --events 5000";
    const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir, args);
    ASSERT_EQ(c.status, 0) << args << "\n" << c.err;
    EXPECT_NE(c.out.find(r.pair), std::string::npos) << args << "\n" << c.out;
    const auto v = figures(c.out);
    EXPECT_EQ(v.at("accepted_fraction"), 1) << args;
    EXPECT_LE(v.at("max_energy_error"), 1e-9) << args;
    EXPECT_LE(v.at("max_momentum_error"), 1e-9) << args;
    EXPECT_EQ(v.at("charge_violations"), 0) << args;
    EXPECT_EQ(v.at("baryon_violations"), 0) << args;
    EXPECT_EQ(v.at("strangeness_violations"), 0) << args;
    EXPECT_EQ(v.at("outcome_faults"), 0) << args;
    if (r.proj != 16 && r.proj != 25) {
      EXPECT_EQ(v.at("delta_fraction"), 0) << args;  // no Delta on one nucleon
    }
  }
}

// pi+ p at the Delta peak goes almost only through the Delta; above
// 1.2 GeV/c equivalent momentum the Delta channel is closed, and only the
// Fermi motion of the partner brings some collisions below it.
TEST(IncollPions, DeltaShareInCarbon) {
  TempDir dir;
  const auto peak = figures(
      run_tool(ZQORA_ZQINCOLL, dir, "--radius 1.5 collide --proj 13 --targ 1 --ekin 0.19 --channel el --events 20000").out);
  EXPECT_GE(peak.at("delta_fraction"), 0.7);
  EXPECT_LE(peak.at("attempts_max"), 30);
  EXPECT_GT(peak.at("mean_delta_decay_length_fm"), 0.2);
  EXPECT_LT(peak.at("mean_delta_decay_length_fm"), 2.0);
  EXPECT_EQ(peak.at("outcome_faults"), 0);
  EXPECT_GT(peak.at("accepted_fraction"), 0.3);
  const auto high = figures(
      run_tool(ZQORA_ZQINCOLL, dir, "--radius 1.5 collide --proj 13 --targ 1 --ekin 1.2 --channel el --events 20000").out);
  EXPECT_LT(high.at("delta_fraction"), 0.1);
  EXPECT_EQ(high.at("outcome_faults"), 0);
  const auto far = figures(
      run_tool(ZQORA_ZQINCOLL, dir, "--radius 1.5 collide --proj 13 --targ 1 --ekin 2.0 --channel el --events 5000").out);
  EXPECT_EQ(far.at("delta_fraction"), 0);  // above 1.2 GeV/c whatever the Fermi motion
  EXPECT_GT(far.at("accepted_fraction"), 0.3);
}

// The other medium options: no re-evaluation at the decay point (the pair
// re-decayed at fixed energies), the Delta mass in the medium, the shared
// potential energy; the antikaon's momentum refit and energy sharing.
TEST(IncollPions, MediumOptions) {
  TempDir dir;
  for (const char* set : {"linvpi=0", "lsrmss=1", "lpiedp=1"}) {
    const auto v = figures(run_tool(ZQORA_ZQINCOLL, dir,
                                    std::string("--set ") + set +
                                        " --radius 1.5 collide --proj 13 --targ 1 --ekin 0.19 --channel el --events 4000")
                               .out);
    EXPECT_GT(v.at("accepted_fraction"), 0.3) << set;
    EXPECT_GE(v.at("delta_fraction"), 0.7) << set;
    EXPECT_EQ(v.at("outcome_faults"), 0) << set;
    EXPECT_EQ(v.at("charge_violations"), 0) << set;
  }
  for (const char* set : {"linvka=0", "lkaedp=1"}) {
    const auto v = figures(run_tool(ZQORA_ZQINCOLL, dir,
                                    std::string("--set ") + set +
                                        " --radius 1.5 collide --proj 16 --targ 1 --ekin 0.8 --channel stx --events 4000")
                               .out);
    EXPECT_GT(v.at("accepted_fraction"), 0.3) << set;
    EXPECT_EQ(v.at("outcome_faults"), 0) << set;
    EXPECT_EQ(v.at("strangeness_violations"), 0) << set;
  }
}

TEST(IncollPions, ChargeExchangeInCarbonAndTheDeferral) {
  TempDir dir;
  const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir,
                                 "--radius 2 collide --proj 14 --targ 1 --ekin 0.3 --channel cx --events 3000 --lftcur");
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("channel 23 8 1\n"), std::string::npos) << c.out;
  const auto v = figures(c.out);
  EXPECT_GT(v.at("deferred_fraction"), 0);  // kept aside by the formation zone, then restored the same
  EXPECT_EQ(v.at("outcome_faults"), 0);
  EXPECT_EQ(v.at("charge_violations"), 0);
  const ChildResult k = run_tool(ZQORA_ZQINCOLL, dir, "--radius 2 collide --proj 16 --targ 8 --ekin 0.4 --channel stx --events 3000 --lftcur");
  ASSERT_EQ(k.status, 0) << k.err;
  const auto kv = figures(k.out);
  EXPECT_GT(kv.at("accepted_fraction"), 0.3);
  EXPECT_GT(kv.at("deferred_fraction"), 0);
  EXPECT_EQ(kv.at("outcome_faults"), 0);
  EXPECT_EQ(kv.at("strangeness_violations"), 0);
  EXPECT_EQ(k.out.find("channel 23 22"), std::string::npos) << "K- n has no pi0 Sigma0 channel\n" << k.out;
}

// Slow pions collide at the centre of carbon (the driver's collision point)
// and form Deltas without angular momentum. A Delta turned back at the
// edge of its first bin took its radial momentum from the start, where
// there is no radius, and so lost its whole momentum: the next chord
// divided 0 by 0 (a floating-point exception within 500 collisions of
// each of these rows). It is turned back along its radius.
TEST(IncollPions, DeltaFromTheCentreTurnsBackAlongItsRadius) {
  TempDir dir;
  const char* rows[] = {"--proj 13 --targ 1 --ekin 0.02 --channel el", "--proj 13 --targ 8 --ekin 0.02 --channel cx",
                        "--proj 14 --targ 1 --ekin 0.02 --channel cx", "--proj 14 --targ 8 --ekin 0.05 --channel el"};
  for (const char* r : rows) {
    const std::string args = std::string("--A 12 --Z 6 --seed 3 collide ") + r + " --events 500";
    const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir, args);
    ASSERT_EQ(c.status, 0) << args << "\n" << c.err;
    const auto v = figures(c.out);
    EXPECT_GT(v.at("delta_fraction"), 0.1) << args;
    EXPECT_EQ(v.at("outcome_faults"), 0) << args;
  }
}

TEST(IncollPions, Stops) {
  TempDir dir;
  const struct {
    const char* args;
    const char* text;
  } rows[] = {{"--A 12 --Z 6 collide --proj 13 --targ 1 --ekin 0.3 --channel cx --events 5", "IREACT_CHX"},
              {"--A 1 --Z 0 collide --proj 14 --targ 8 --ekin 0.3 --channel cx --events 5", "IREACT_CHX"},
              {"--A 1 --Z 1 collide --proj 16 --targ 1 --ekin 0.5 --channel stx --sigsx 0,0,0,0 --events 5",
               "NO CHANNEL SELECTED"}};
  for (const auto& r : rows) {
    const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir, r.args);
    EXPECT_EQ(c.status, 1) << r.args;
    EXPECT_NE((c.out + c.err).find(r.text), std::string::npos) << r.args << "\n" << c.out << c.err;
  }
}

}  // namespace
}  // namespace zqtest
