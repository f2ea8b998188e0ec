// The continuous pair-production and bremsstrahlung loss of muons in a
// compound (water, from its hydrogen and oxygen) and in standard rock
// (Z = 11, A = 22), and of charged hadrons (protons, positive pions) in
// iron, over 1 m of each. Without fluctuations, delta rays, photonuclear
// and hadronic interactions the loss is deterministic: switching pairs and
// bremsstrahlung on adds b E X to the ionisation, E the mean total energy
// along the path. The coefficients b come from a numerical integration of
// the published formulas, independent of the program: pair production by
// Kelner, Kokoulin and Petrukhin (the muon and electron screening terms,
// radiation constant 184.15), bremsstrahlung on the screened nucleus with
// the Kelner nuclear size factor (m_mu/M)^0.81 / (1.54 A^0.27), the Coulomb
// correction and the atomic-electron term, summed over the elements by mass
// fraction for water.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace {

using cardtest::card;

struct Case {
  const char* particle;
  double mass, kinetic;  // GeV
  const char* material;
  double density;
  double b;  // pair plus bremsstrahlung, cm2/g, at the beam energy
};

// GeV of "hadron and muon dE/dx" per primary over 100 cm of the material,
// with the radiative losses on (pairbrem 3) or off (-3). The PAIRBREM and
// MUPHOTON ranges start at material 3 so that they also cover the elements
// of the compound, which share its thresholds and switches.
double loss(const Case& c, const char* pairbrem) {
  const std::string mat = c.material;
  std::string materials;
  if (mat == "WATER")
    materials = card("MATERIAL", {"", "", "1.0"}, "WATER") +
                card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
  if (mat == "ROCK")
    materials = card("MATERIAL", {"11.0", "22.0", "2.65"}, "ROCK") +
                card("LOW-MAT", {"ROCK", "11.0", "-2.0", "296.0"}, "SODIUM");
  const std::string deck =
      card("TITLE") + "Radiative losses over 1 m\n" + card("GLOBAL") +
      card("BEAM", {"-" + cardtest::number(c.kinetic)}, c.particle) + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 slab\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 5000.0\n"
      "RPP slab -1000.0 1000.0 -1000.0 1000.0 0.0 100.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -slab\n"
      "target 5 +slab\n"
      "END\n" +
      card("GEOEND") + materials + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {mat, "target"}) + card("IONFLUCT", {"-1.0", "", "", mat}) +
      card("DELTARAY", {"-1.0", "", "", mat}) + card("PAIRBREM", {pairbrem, "-1.0", "-1.0", "3.0", mat}) +
      card("MUPHOTON", {"-1.0", "", "", "3.0", mat}) +
      card("THRESHOL", {"0.0", "0.0", "1.0E+7", "1.0E+7", "0.0", "0.0"}) + card("START", {"2.0"}) + card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(zqtest::balance_value(out, "GeV electro-magnetic showers"), 0.0);
  return zqtest::balance_value(out, "GeV hadron and muon dE/dx");
}

TEST(RadiativeCoefficientsRun, CompoundRockAndHadronsFollowThePublishedFormulas) {
  const Case cases[] = {
      // Muons: water at 1 TeV (pairs 1.502, bremsstrahlung 1.062) and rock
      // at 10 TeV (2.283 and 1.632), in units of 1e-6 cm2/g.
      {"MUON+", 0.105658389, 1000.0, "WATER", 1.0, 2.564e-6},
      {"MUON+", 0.105658389, 10000.0, "ROCK", 2.65, 3.914e-6},
      // 1 TeV hadrons in iron: protons lose to pairs (0.382) and hardly to
      // bremsstrahlung (0.021); pions to both (3.141 and 1.584).
      {"PROTON", 0.93827231, 1000.0, "IRON", 7.874, 0.4036e-6},
      {"PION+", 0.13956995, 1000.0, "IRON", 7.874, 4.725e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " " + c.material);
    const double ion = loss(c, "-3.0"), all = loss(c, "3.0");
    const double mean_energy = c.kinetic + c.mass - 0.5 * all;
    const double b = (all - ion) / (100.0 * c.density * mean_energy);
    EXPECT_NEAR(b, c.b, 0.015 * c.b) << all << " " << ion;
  }
}

}  // namespace
