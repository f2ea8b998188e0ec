// zqincoll collide: nucleon-nucleon elastic collisions, each in a fresh
// event, on a free proton and in carbon, against free kinematics, published
// slopes, the free Fermi-gas blocking and the formation-zone deferral.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

// A failed status is recorded without ending the test, so the map may then lack keys and a later
// at() throws. The caller owns the directory, which lets it run several times in one place and
// read the files left there.
std::map<std::string, double> collide(const TempDir& dir, const std::string& args) {
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return values_of(r.out);
}

void expect_sound(const std::map<std::string, double>& v) {
  EXPECT_EQ(v.at("charge_violations"), 0);
  EXPECT_EQ(v.at("baryon_violations"), 0);
  EXPECT_EQ(v.at("outcome_faults"), 0);
}

// Fermi kinetic energy of momentum pf.
double fermi_energy(double pf) {
  // Masses and momenta are in GeV, and the one mass serves for either nucleon. For pf = 0.25 the
  // result is sqrt(0.0625 + 0.8804) - 0.9383, about 0.033.
  const double m = 0.93827231;
  return std::sqrt(pf * pf + m * m) - m;
}

TEST(IncollCollide, FreeProtonProtonKeepsFourMomentum) {
  TempDir dir;
  const std::string run = "--A 1 --Z 1 --seed 1 collide --proj 1 --targ 1 --ekin 1.0 --holes --channel el --events 20000";
  auto v = collide(dir, run);
  expect_sound(v);
  EXPECT_EQ(v.at("rejected_fraction"), 0);
  EXPECT_LE(v.at("max_energy_error"), 1e-9);
  // The tool can report -1 for an error, as the carbon test expects, and that would pass the upper
  // bound alone.
  EXPECT_GE(v.at("max_energy_error"), 0);
  EXPECT_LE(v.at("max_momentum_error"), 1e-9);
  EXPECT_GE(v.at("max_momentum_error"), 0);
  EXPECT_EQ(v.at("products_per_event"), 2);
  // p p elastic at 1.7 GeV/c: forward slopes of 4-6.5 GeV^-2.
  EXPECT_NEAR(v.at("elastic_slope_GeV-2"), 5.0, 1.5);
  EXPECT_EQ(v.at("exchange_fraction"), 0);
  // The extra setting goes in front because it has to precede the collide subcommand.
  auto x = collide(dir, "--set lfpshf=1 " + run);
  EXPECT_NEAR(x.at("exchange_fraction"), 0.5, 0.02);
}

// A free Fermi gas with isotropic scattering keeps the share 1 - 7E_F/5E.
TEST(IncollCollide, PauliBlockingInCarbon) {
  TempDir dir;
  for (const double t : {0.15, 0.3}) {
    const std::string run = "--A 12 --Z 6 --radius 0 --seed 1 collide --proj 1 --targ 1 --ekin " +
                            std::to_string(t) + " --holes --channel el --events 20000";
    auto v = collide(dir, run);
    expect_sound(v);
    const double ef = fermi_energy(v.at("local_fermi_momentum_GeV"));
    // Keeps the blocking check meaningful: at t = 0.15 even ef = 0.02 predicts a share of 0.187,
    // so a run that rejects nothing misses the 0.10 tolerance.
    EXPECT_GT(ef, 0.02);
    EXPECT_NEAR(v.at("rejected_fraction"), 7 * ef / (5 * t), 0.10) << t;
    EXPECT_EQ(v.at("max_energy_error"), -1);
    EXPECT_EQ(v.at("max_momentum_error"), -1);
    // With both settings at zero the momentum error is reported instead of -1, so momentum balance
    // can be tested in carbon too.
    auto h = collide(dir, "--set linvar=0 --set iinvar=0 " + run);
    expect_sound(h);
    EXPECT_NEAR(h.at("rejected_fraction"), 7 * ef / (5 * t), 0.10) << t;
    EXPECT_LE(h.at("max_momentum_error"), 1e-9);
    EXPECT_GE(h.at("max_momentum_error"), 0);
    EXPECT_EQ(h.at("holes_per_accepted"), 1);
    EXPECT_EQ(h.at("cycles_per_accepted"), 1);
  }
}

TEST(IncollCollide, DeferralRestoresTheSameProducts) {
  TempDir dir;
  auto v = collide(dir,
                   "--A 12 --Z 6 --radius 1 --seed 3 collide --proj 8 --targ 1 --ekin 0.3 --holes --channel el "
                   "--events 10000 --lftcur --iftflg 1000100");
  expect_sound(v);
  EXPECT_GT(v.at("deferred_fraction"), 0);
  // Equal fractions mean as many deferrals as accepted collisions; the check above stops two zeros
  // from passing.
  EXPECT_EQ(v.at("deferred_fraction"), v.at("accepted_fraction"));
}

TEST(IncollCollide, UnknownOptionsStop) {
  TempDir dir;
  struct Case {
    const char* set;
    // Matched literally, including spelling and leading blank. The texts differ, so output left by
    // an earlier case in the shared directory cannot satisfy a later one.
    const char* text;
  } cases[] = {{"--set lrmncn=1 --set irmncn=7", " UNKNOWN IRMNCN"},
               {"--set lfpshf=1 --set ifpshf=5", " UKNOWN IFPSHF"},
               {"--set iinvar=2010000000", "UNKNOWN KITEDV"}};
  for (const Case& c : cases) {
    const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir,
                                   std::string("--A 12 --Z 6 ") + c.set +
                                       " collide --proj 8 --targ 1 --ekin 0.3 --channel el --events 50");
    EXPECT_EQ(r.status, 1) << c.set;
    EXPECT_NE(slurp(dir.path() / "fort.11").find(std::string("NUCNUC reason ") + c.text), std::string::npos)
        << c.set;
  }
}

}  // namespace
}  // namespace zqtest
