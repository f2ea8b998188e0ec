// The material table printed at START with the hadronic cross sections:
// the whole program on a deck of 10 GeV/c protons, its inelastic and
// elastic scattering lengths turned back into cross sections and compared
// with published nuclear cross sections; slow protons, which meet no
// inelastic channel on deuterium below its break-up; and the nuclear elastic
// scattering of slow protons on light nuclei and on hydrogen.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "support/child.h"

namespace {

const char* kDeck = R"(TITLE
10 GeV/c protons: the material table
GLOBAL
BEAM          10.0                                                    PROTON
BEAMPOS         0.0       0.0     -10.0
GEOBEGIN                                                              COMBNAME
  0 0 A carbon cylinder in vacuum
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RCC target 0.0 0.0 0.0 0.0 0.0 30.0 10.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -target
target 5 +target
END
GEOEND
ASSIGNMA    BLCKHOLE   blkhole
ASSIGNMA      VACUUM    vacuum
ASSIGNMA      CARBON    target
START           1.0
STOP
)";

struct Row {
  double a = 0, rho = 0, inl = 0, el = 0;
  bool found = false;
};

// The row of `name` in the material table (other set-up tables list materials too).
Row row_of(const std::string& listing, const std::string& name) {
  const auto table = listing.find(" === Material compositions: ===");
  std::istringstream in(table == std::string::npos ? std::string() : listing.substr(table));
  std::string line;
  Row r;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    int n = 0;
    std::string nm;
    double z = 0;
    if (!(f >> n >> nm >> z >> r.a >> r.rho >> r.inl >> r.el) || nm != name) continue;
    r.found = true;
    break;
  }
  return r;
}

// mb from a length (cm): A / (N_A rho lambda).
double sigma(const Row& r, double length) { return r.a / (0.60221367e-3 * r.rho * length); }

TEST(MaterialTable, ProtonCrossSectionsAtTenGeV) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), kDeck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_NE(out.find(" === Material compositions: ==="), std::string::npos);
  // Published nuclear inelastic cross sections (mb), within 12 %; the
  // parametrisation's own values within 1 %.
  struct Case {
    const char* name;
    double published, own, tolerance;
  } inel[] = {{"CARBON", 231, 244, 0.12}, {"IRON", 703, 756, 0.12}, {"LEAD", 1726, 1880, 0.12},
              {"HYDROGEN", 30, 30, 0.10}};
  for (const Case& c : inel) {
    const Row row = row_of(out, c.name);
    ASSERT_TRUE(row.found) << c.name;
    EXPECT_NEAR(sigma(row, row.inl), c.published, c.tolerance * c.published) << c.name;
    EXPECT_NEAR(sigma(row, row.inl), c.own, 0.01 * c.own) << c.name;
  }
  // Elastic: total minus inelastic of the same table, within 20 %.
  struct Elastic {
    const char* name;
    double published;
  } el[] = {{"IRON", 431}, {"LEAD", 1235}};
  for (const Elastic& c : el) {
    const Row row = row_of(out, c.name);
    EXPECT_NEAR(sigma(row, row.el), c.published, 0.2 * c.published) << c.name;
  }
}

// Protons of a few MeV on deuterium: its first inelastic channel is the
// break-up p + d -> p + p + n, open from 3.3387 MeV in the laboratory
// (binding 2.2246 MeV), so the table must show no inelastic cross section
// below it, for deuterium and for natural hydrogen (hydrogen-1 has none at
// these energies: its share is deuterium's), and one above it.
TEST(MaterialTable, NoInelasticProtonCrossSectionOnDeuteriumBelowItsBreakUp) {
  const std::string deck = std::regex_replace(kDeck, std::regex("ASSIGNMA      CARBON    target"),
                                        "MATERIAL         1.0     2.014     0.169                           2.0DEUTERIU\n"
                                        "ASSIGNMA    DEUTERIU    target");
  struct Case {
    const char* beam;  // kinetic energy, GeV
    bool open;
  } cases[] = {{"-0.002", false}, {"-0.0033", false}, {"-0.0034", true}, {"-0.005", true}};
  for (const Case& c : cases) {
    zqtest::TempDir dir;
    const std::string e = c.beam;
    const std::string beam = "BEAM      " + std::string(10 - e.size(), ' ') + e + std::string(50, ' ') + "PROTON";
    const std::string d = std::regex_replace(deck, std::regex("BEAM .*PROTON"), beam);
    const auto r = zqtest::run_zqora(dir.path(), d);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    for (const char* name : {"DEUTERIU", "HYDROGEN"}) {
      const Row row = row_of(out, name);
      ASSERT_TRUE(row.found) << name;
      // No value prints as 1e30 g/cm2 over the density.
      const double mb = sigma(row, row.inl);
      if (c.open)
        EXPECT_GT(mb, 1e-6) << name << " at " << c.beam;
      else
        EXPECT_LT(mb, 1e-20) << name << " at " << c.beam;
    }
  }
}

// Nuclear elastic scattering of protons of a few MeV in heavy water. On a
// nucleus (deuterium, helium, carbon, oxygen) the model has none below
// 10 MeV, where Coulomb scattering dominates; on hydrogen-1 the proton-proton
// elastic cross section holds at every energy: below 20 MeV one third of the
// neutron-proton effective-range value. Above 10 MeV every nucleus scatters,
// and the compound's elastic length sums its elements by partial density.
TEST(MaterialTable, ElasticScatteringOfSlowProtonsOnLightNuclei) {
  const std::string deck = std::regex_replace(
      kDeck, std::regex("ASSIGNMA      CARBON    target"),
      "MATERIAL         1.0     2.014     0.169                           2.0DEUTERIU\n"
      "MATERIAL                           1.107                              HEAVYWAT\n"
      "COMPOUND         2.0  DEUTERIU       1.0    OXYGEN                    HEAVYWAT\n"
      "ASSIGNMA    HEAVYWAT    target");
  const auto run = [&](const std::string& e, std::string& out) {
    zqtest::TempDir dir;
    const std::string beam = "BEAM      " + std::string(10 - e.size(), ' ') + e + std::string(50, ' ') + "PROTON";
    const auto r = zqtest::run_zqora(dir.path(), std::regex_replace(deck, std::regex("BEAM .*PROTON"), beam));
    out = zqtest::slurp(dir / "fort.11");
    return r.status;
  };
  std::string slow, fast;
  ASSERT_EQ(run("-0.005", slow), 0);
  ASSERT_EQ(run("-0.015", fast), 0);
  // Effective-range neutron-proton elastic cross section (mb) at 5 MeV.
  const double t = 0.005, b = 130.6 * t * t + 94.15 * t - 1.86, c = 130 * t + 0.4223;
  const double np = 3000 * M_PI / (1206 * t + b * b) + 1000 * M_PI / (1206 * t + c * c);
  const Row h = row_of(slow, "HYDROGEN");
  ASSERT_TRUE(h.found);
  EXPECT_NEAR(sigma(h, h.el), np / 3, 1e-3 * np / 3);
  for (const char* name : {"DEUTERIU", "HELIUM", "CARBON", "OXYGEN", "HEAVYWAT"}) {
    const Row row = row_of(slow, name);
    ASSERT_TRUE(row.found) << name;
    EXPECT_LT(sigma(row, row.el), 1e-20) << name << " at 5 MeV";
  }
  for (const char* name : {"DEUTERIU", "HELIUM", "CARBON", "OXYGEN"}) {
    const Row row = row_of(fast, name);
    EXPECT_GT(sigma(row, row.el), 300.0) << name << " at 15 MeV";
    EXPECT_LT(sigma(row, row.el), 2000.0) << name << " at 15 MeV";
  }
  const Row d = row_of(fast, "DEUTERIU"), o = row_of(fast, "OXYGEN"), w = row_of(fast, "HEAVYWAT");
  ASSERT_TRUE(w.found);
  const double wd = 2 * 2.014 / (2 * 2.014 + 15.999);
  const double sum = w.rho * (wd / (d.rho * d.el) + (1 - wd) / (o.rho * o.el));
  EXPECT_NEAR(1 / w.el, sum, 3e-3 * sum);
}

}  // namespace
