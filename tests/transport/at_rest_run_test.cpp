// What particles do at the end of their range, run by the real program:
// a stopped proton is a hydrogen nucleus brought to rest in its region
// (and not the residual of whatever interaction came before), the last
// range-out step splits its non-ionising loss at the momentum it starts
// with, a negative kaon at rest is absorbed by a nucleus, and stopped
// muons and pions are captured or decay in the proportions their rates give.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "support/balance.h"
#include "support/child.h"
#include "support/residuals.h"
#include "support/water_cylinder.h"

namespace {

using cardtest::card;
using cardtest::target_geometry;

struct DeckOutput {
  int status = -1;
  std::string out, log;  // main output, error log
  std::string file25;    // the formatted RESNUCLE file
};

DeckOutput run(const std::string& deck) {
  zqtest::TempDir dir;
  DeckOutput r;
  r.status = zqtest::run_zqora(dir.path(), deck).status;
  r.out = zqtest::slurp(dir / "fort.11");
  r.log = zqtest::slurp(dir / "fort.15");
  r.file25 = zqtest::slurp(dir / "fort.25");
  return r;
}

std::string header(const std::string& title, const std::string& energy, const std::string& particle) {
  return card("TITLE") + title + "\n" + card("GLOBAL") + card("BEAM", {energy}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"});
}

// Nuclear interactions and delta rays off: the protons only lose energy.
std::string no_interactions() {
  return card("THRESHOL", {"0.0", "0.0", "1.0E+5", "1.0E+5", "0.0", "0.0"}) +
         card("DELTARAY", {"-1.0", "0.0", "0.0", "WATER", "WATER"});
}

// 50 MeV protons that cannot interact all stop in the water: one 1H per
// primary, and nothing else, in the water's residual nuclei.
TEST(AtRestRun, StoppedProtonsAreHydrogenNuclei) {
  const DeckOutput r = run(header("Stopped protons", "-0.05", "PROTON") + zqtest::water_cylinder_cards() +
                    no_interactions() + card("RESNUCLE", {"3.0", "25.0", "", "", "3.0"}, "water") +
                    card("START", {"100.0"}) + card("STOP"));
  ASSERT_EQ(r.status, 0);
  const zqtest::Residuals w = zqtest::residuals_of(r.file25, "water");
  ASSERT_TRUE(w.found);
  EXPECT_DOUBLE_EQ(w.of(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(w.total, 1.0);
}

// 200 MeV protons through 10 cm of water stop in the lead behind it. The
// residuals of their interactions in the water stay in the water's list;
// the lead's list holds the protons stopped in it (1H) and the residuals
// of the lead's own interactions, nothing like oxygen or nitrogen.
TEST(AtRestRun, ResidualsStayInTheRegionOfTheirInteraction) {
  const std::string geometry = card("GEOBEGIN", {}, "COMBNAME") +
                               "  0 0 water in front of lead\n"
                               "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                               "SPH void 0.0 0.0 0.0 100.0\n"
                               "RPP wat -10.0 10.0 -10.0 10.0 0.0 10.0\n"
                               "RPP pb -10.0 10.0 -10.0 10.0 10.0 20.0\n"
                               "END\n"
                               "blkhole 5 +blkbody -void\n"
                               "vacuum 5 +void -pb -wat\n"
                               "water 5 +wat\n"
                               "lead 5 +pb\n"
                               "END\n" +
                               card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
                               card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
                               card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
                               card("ASSIGNMA", {"WATER", "water"}) + card("ASSIGNMA", {"LEAD", "lead"});
  const DeckOutput r = run(header("Water then lead", "-0.2", "PROTON") + geometry +
                           card("RESNUCLE", {"3.0", "25.0", "", "", "3.0"}, "water") +
                           card("RESNUCLE", {"3.0", "25.0", "", "", "4.0"}, "lead") + card("START", {"200.0"}) +
                           card("STOP"));
  ASSERT_EQ(r.status, 0);
  const zqtest::Residuals w = zqtest::residuals_of(r.file25, "water");
  const zqtest::Residuals pb = zqtest::residuals_of(r.file25, "lead");
  ASSERT_TRUE(w.found);
  ASSERT_TRUE(pb.found);
  EXPECT_LE(w.highest_z(), 8);
  for (const auto& [az, v] : pb.by_az) EXPECT_FALSE(az.second >= 5 && az.second <= 10) << az.first << " " << az.second;
  // Most primaries reach the lead and stop there.
  EXPECT_GT(pb.of(1, 1), 0.7);
}

// The range-out steps of protons stopping in water with NIEL and damage
// scoring: no step reaches the non-ionising tables without momentum.
TEST(AtRestRun, RangeOutNielAtTheMomentumOfTheStep) {
  const DeckOutput r = run(header("NIEL of stopping protons", "-0.05", "PROTON") + zqtest::water_cylinder_cards() +
                    card("USRBIN", {"11.0", "NIEL-DEP", "-21.0", "10.0", "0.0", "30.0"}, "niel") +
                    card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") +
                    card("USRBIN", {"11.0", "DPA-SCO", "-22.0", "10.0", "0.0", "30.0"}, "dpa") +
                    card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") + card("START", {"50.0"}) +
                    card("STOP"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find("THNIEL"), std::string::npos);
  EXPECT_EQ(r.log.find("THNIEL"), std::string::npos);
}

// 5 MeV negative kaons stop in carbon at once and are absorbed: a star per
// kaon, and the energy carried off by neutrinos (discarded) is a few per
// cent, not the third of a decay at rest.
TEST(AtRestRun, StoppedNegativeKaonsAreAbsorbedInCarbon) {
  const std::string geometry = card("GEOBEGIN", {}, "COMBNAME") +
                               "  0 0 carbon block\n"
                               "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                               "SPH void 0.0 0.0 0.0 100.0\n"
                               "RPP blk -20.0 20.0 -20.0 20.0 0.0 40.0\n"
                               "END\n"
                               "blkhole 5 +blkbody -void\n"
                               "vacuum 5 +void -blk\n"
                               "target 5 +blk\n"
                               "END\n" +
                               card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                               card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"CARBON", "target"});
  const DeckOutput r = run(header("Stopped negative kaons", "-0.005", "KAON-") + geometry + card("START", {"200.0"}) +
                    card("STOP"));
  ASSERT_EQ(r.status, 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(Total number of inelastic interactions \(stars\): *(\d+))")));
  EXPECT_GE(std::stoi(m[1]), 180);
  const double available = zqtest::balance_value(r.out, "GeV available per beam particle divided into");
  const double discarded = zqtest::balance_value(r.out, "GeV particles discarded");
  ASSERT_GT(available, 0.49);
  EXPECT_LT(discarded, 0.05 * available);
}

// 2 MeV negative kaons stop in uranium. Below about 0.2 MeV the stopping
// formula gives a negative kaon no loss there (the Bethe logarithm is itself
// negative at such velocities and the Barkas term of a negative charge
// outweighs the rest); the kaons used to stop the run there ("dp/dx=<0").
// They end their tracks as below threshold: every kaon stops and is
// absorbed. The kaons start inside the uranium: of those entering through
// its face a few per cent scatter back out at the end of their range.
TEST(AtRestRun, NegativeKaonsSlowedToNoLossInUraniumStopAndAreAbsorbed) {
  const std::string geometry = card("GEOBEGIN", {}, "COMBNAME") +
                               "  0 0 uranium slab\n"
                               "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                               "SPH void 0.0 0.0 0.0 100.0\n"
                               "RCC target 0.0 0.0 0.0 0.0 0.0 1.0 10.0\n"
                               "END\n"
                               "blkhole 5 +blkbody -void\n"
                               "vacuum 5 +void -target\n"
                               "target 5 +target\n"
                               "END\n" +
                               card("GEOEND") + card("MATERIAL", {"92.0", "238.03", "18.95"}, "URANIUM") +
                               card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
                               card("ASSIGNMA", {"URANIUM", "target"});
  // The precision defaults: transport down to 0.1 MeV.
  const std::string head = card("TITLE") + "Negative kaons in uranium\n" + card("GLOBAL") +
                           card("DEFAULTS", {}, "PRECISIO") + card("BEAM", {"-0.002"}, "KAON-") +
                           card("BEAMPOS", {"0.0", "0.0", "0.5"});
  const DeckOutput r = run(head + geometry + card("START", {"20.0"}) + card("STOP"));
  ASSERT_EQ(r.status, 0) << r.log.substr(r.log.size() > 2000 ? r.log.size() - 2000 : 0);
  EXPECT_EQ(r.out.find("dp/dx=<0"), std::string::npos);
  const std::size_t table = r.out.find("Number of stopping particles per beam particle:");
  ASSERT_NE(table, std::string::npos);
  std::smatch m;
  const std::string rest = r.out.substr(table);
  ASSERT_TRUE(std::regex_search(rest, m, std::regex(R"(\n +(\S+) \(\s*[\d.]+%\) +\S+ \(\s*[\d.]+%\) KAON- )")));
  EXPECT_DOUBLE_EQ(std::stod(m[1]), 1.0);
}

// The per-primary value of `name` in the run summary's table headed
// `title`; 0 when the table is not printed (nothing of its kind happened).
double per_primary(const std::string& out, const std::string& title, const std::string& name) {
  const std::size_t table = out.find(title);
  if (table == std::string::npos) return 0.0;
  const std::size_t end = out.find("\n\n", table + title.size() + 1);
  const std::string body = out.substr(table, end == std::string::npos ? std::string::npos : end - table);
  std::smatch m;
  const std::regex row("\\n +(\\S+) \\([^\\n]*[ )]" + std::regex_replace(name, std::regex(R"([+\-])"), R"(\$&)") +
                       " *(?=\\n|$)");
  return std::regex_search(body, m, row) ? std::stod(m[1]) : -1.0;
}

// Muons and pions that start at rest in a grain of material (1 um): a
// negative muon is captured with the probability Lc / (Lc + H / tau) of its
// capture rate and the Huff-reduced decay rate, else it decays; a negative
// pion is always absorbed and never decays; positive ones always decay.
// The capture rates are worked out from the Goulard-Primakoff formula with
// the effective charges 5.72 (C) and 19.59 (Fe) over the natural isotopes:
// 4.18e4/s for carbon, 4.185e6/s for iron (Huff factor 0.975), against
// 1/2.19703e-6 s for the free decay: 0.0840 and 0.9041.
TEST(AtRestRun, StoppedMuonsAndPionsAreCapturedOrDecayByTheirRates) {
  struct Case {
    const char *particle, *material, *primaries;
    double captured, tolerance;
  };
  const std::vector<Case> cases = {
      {"MUON-", "CARBON", "2000.0", 0.0840, 0.025}, {"MUON-", "IRON", "1000.0", 0.9041, 0.04},
      {"PION-", "CARBON", "100.0", 1.0, 0.0},       {"PION+", "CARBON", "200.0", 0.0, 0.0},
      {"MUON+", "CARBON", "200.0", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const std::string geometry = target_geometry("a grain in vacuum", "SPH targ 0.0 0.0 0.0 1.0E-4", c.material);
    const std::string head = card("TITLE") + "Stopped " + c.particle + "\n" + card("GLOBAL") +
                             card("BEAM", {"-1.0E-9"}, c.particle) + card("BEAMPOS", {"0.0", "0.0", "0.0"});
    const DeckOutput r = run(head + geometry + card("START", {c.primaries}) + card("STOP"));
    const std::string what = std::string(c.particle) + " in " + c.material;
    ASSERT_EQ(r.status, 0) << what;
    const double stars =
        per_primary(r.out, "Number of stars generated per beam particle:", std::string("generated by ") + c.particle);
    const double decays = per_primary(r.out, "Number of particles decayed per beam particle:", c.particle);
    EXPECT_NEAR(stars, c.captured, c.tolerance) << what;
    EXPECT_NEAR(stars + decays, 1.0, 1e-9) << what;
  }
}

// Proper time (ns) a particle of mass m (MeV) takes to stop in water from
// the kinetic energy t0 (MeV): Bethe's formula with I = 75 eV and
// Z/A = 0.55508, no density effect or shell terms, integrated down the
// energy in steps of 1 keV.
double proper_time_to_stop_in_water(double m, double t0) {
  const double me = 0.51099895, k = 0.307075 * 0.55508, ipot = 75e-6, c = 29.9792458;
  double tau = 0.0;
  for (double ek = t0; ek > 0.05; ek -= 0.001) {
    const double mid = ek - 0.0005, g = 1.0 + mid / m, b2 = 1.0 - 1.0 / (g * g), bg2 = b2 * g * g;
    const double tmax = 2.0 * me * bg2 / (1.0 + 2.0 * g * me / m + (me / m) * (me / m));
    const double dedx = k / b2 * (0.5 * std::log(2.0 * me * bg2 * tmax / (ipot * ipot)) - b2);
    tau += 0.001 / dedx / (std::sqrt(bg2) * c);
  }
  return tau;
}

// Negative kaons and pions of 40 MeV start in water below a transport
// threshold raised to 40 MeV: they range out to rest in one step, and
// their decay clock runs over it. Those whose clock runs out on the way
// decay and are not absorbed at rest: 1 - exp(-tau/tau0) of them, 0.0225
// for the kaon (0.282 ns to stop against its mean life of 12.38 ns) and
// 0.0145 for the pion (0.379 ns, 26.03 ns). The range-out step takes the
// mean of its start and end speeds for its time of flight, which makes the
// time to stop from 40 MeV some 45 % longer, hence the upper bound. Every
// primary is absorbed or decays, and only the absorbed ones are counted as
// stopped. Before, every one was absorbed: the clock ran out in the last
// (here the only) step of the range-out, and the particle at rest was
// absorbed all the same.
TEST(AtRestRun, NegativeHadronsWhoseDecayFallsDueInTheRangeOutDecay) {
  struct Case {
    const char* particle;
    double mass, mean_life;  // MeV, ns
  };
  for (const Case& c : {Case{"KAON-", 493.677, 12.38}, Case{"PION-", 139.57, 26.03}}) {
    const double expected = 1.0 - std::exp(-proper_time_to_stop_in_water(c.mass, 40.0) / c.mean_life);
    const std::string head = card("TITLE") + "Range-out of " + c.particle + "\n" + card("GLOBAL") +
                             card("BEAM", {"-0.04"}, c.particle) + card("BEAMPOS", {"0.0", "0.0", "10.0"}) +
                             card("PART-THR", {"-0.04", c.particle, c.particle});
    const DeckOutput r = run(head + zqtest::water_cylinder_cards() + card("START", {"6000.0"}) + card("STOP"));
    ASSERT_EQ(r.status, 0) << c.particle;
    const double stars =
        per_primary(r.out, "Number of stars generated per beam particle:", std::string("generated by ") + c.particle);
    const double decays = per_primary(r.out, "Number of particles decayed per beam particle:", c.particle);
    const double stopped = per_primary(r.out, "Number of stopping particles per beam particle:", c.particle);
    EXPECT_GT(decays, 0.8 * expected) << c.particle << " " << expected;
    EXPECT_LT(decays, 1.8 * expected) << c.particle << " " << expected;
    EXPECT_NEAR(stars + decays, 1.0, 5e-5) << c.particle;  // 5 digits printed; 1 event is 1.7e-4
    EXPECT_NEAR(stopped, stars, 5e-5) << c.particle;
  }
}

// Antiprotons annihilate on a carbon nucleus, at rest in a grain (1 um)
// and in flight at 0.1 GeV in a thick block, both through the cascade (the
// default set) and through the intermediate-energy model (the "NEUTRONS"
// set, with THRESHOL opening the interactions in flight). A free
// antiproton-proton annihilation at rest gives 4.98 +- 0.35 pions, 3.05 of
// them charged; on carbon a part of them is absorbed, so fewer escape. The
// intermediate-energy model used to leave every slow antiproton as it came
// (its lowered pair masses fell below the elastic threshold of the pair in
// the true masses): no pion, the antiproton re-emitted, and a conservation
// failure and resampling of the interaction each time.
TEST(AtRestRun, AntiprotonsAnnihilateOnCarbon) {
  struct Case {
    const char *defaults, *energy;
    bool grain;
  };
  const std::vector<Case> cases = {
      {"", "-1.0E-9", true}, {"NEUTRONS", "-1.0E-9", true}, {"NEUTRONS", "-0.1", false}};
  for (const Case& c : cases) {
    const std::string body = c.grain ? "SPH targ 0.0 0.0 0.0 1.0E-4" : "RPP targ -20.0 20.0 -20.0 20.0 0.0 40.0";
    const std::string geometry = target_geometry("carbon target in vacuum", body, "CARBON");
    std::string head = card("TITLE") + "Antiprotons on carbon\n" + card("GLOBAL");
    if (*c.defaults)
      head += card("DEFAULTS", {}, c.defaults) + card("THRESHOL", {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0"});
    head += card("BEAM", {c.energy}, "APROTON") +
            card("BEAMPOS", {"0.0", "0.0", c.grain ? "0.0" : "-1.0"});
    const DeckOutput r = run(head + geometry + card("START", {"500.0"}) + card("STOP"));
    const std::string what = std::string(*c.defaults ? c.defaults : "default set") + " at " + c.energy + " GeV";
    ASSERT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.log.find("single particle emission not possible"), std::string::npos) << what;
    EXPECT_EQ(r.log.find("conservation failure with Voskel"), std::string::npos) << what;
    const std::string made = "Number of secondaries generated in inelastic interactions per beam particle:";
    const double charged = per_primary(r.out, made, "PION+") + per_primary(r.out, made, "PION-");
    const double pions = charged + per_primary(r.out, made, "PIZERO");
    EXPECT_LT(per_primary(r.out, made, "APROTON"), 0.01) << what;
    EXPECT_GT(charged, 2.2) << what;
    if (!c.grain) continue;
    // In the grain nothing interacts again: one star and its pions.
    EXPECT_DOUBLE_EQ(per_primary(r.out, "Number of stars generated per beam particle:", "generated by APROTON"), 1.0)
        << what;
    EXPECT_LT(charged, 3.05) << what;
    EXPECT_GT(pions, 3.5) << what;
    EXPECT_LT(pions, 4.98) << what;
  }
}

}  // namespace
