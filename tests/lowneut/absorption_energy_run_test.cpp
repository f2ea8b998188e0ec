// The energy that thermal neutrons release when they are absorbed, through
// the whole program: the local kerma of a thin lithium foil against the
// foil's group fluence and the kerma factors of the library, and the
// photons of captures against the capture Q values of the thermal data.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "usrtrack_groups.h"
#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

// The short table of the first library medium printed at level 1: by
// group, SIGT, SIGST, PNUP, PNABS, GAMGEN, NU*FIS, EDEP and the six partial
// probabilities.
std::map<int, std::vector<double>> short_table(const std::string& out) {
  std::map<int, std::vector<double>> t;
  const std::vector<std::string> lines = lines_of(out);
  std::size_t k = 0;
  while (k < lines.size() && lines[k] != "1                     Cross sections for media     1") ++k;
  for (k += 1; k < lines.size() && t.size() < 260; ++k) {
    std::istringstream in(lines[k]);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    if (v.size() == 14 && in.eof()) t[static_cast<int>(v[0])] = std::vector<double>(v.begin() + 1, v.end());
  }
  return t;
}

// Thermal neutrons (0.0253 eV) onto 1 mm of natural lithium, 20 m wide, in
// vacuum. Its absorption, 70.46 b of 6Li(n,t)4He against 0.045 b of
// capture, leaves the 4.7829 MeV of the reaction on the spot: the kerma
// factor (EDEP, GeV per collision) of the beam's group is its (n,alpha)
// share (PNA) times that. The neutrons that cross the foil unscattered
// travel (1 - exp(-Sigma d))/Sigma in it, which the track-length fluence
// of the beam's group must give; and the energy the low-energy neutrons
// deposit is the foil's fluence times Sigma_t times the kerma factor,
// summed over the groups (about 27,000 collisions: 0.6 %).
TEST(AbsorptionEnergyRun, ThinLithiumFoilDepositsItsFluenceTimesTheKermaFactor) {
  const double thickness = 0.1, volume = 2000.0 * 2000.0 * thickness;
  const double atoms = 0.534 * 0.602214076 / 6.941;  // per cm barn
  const std::string deck =
      card("TITLE") + "Thermal neutrons onto a lithium foil\n" + card("DEFAULTS", {}, "PRECISIO") +
      card("BEAM", {"-2.53E-11"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 foil\nSPH blkbody 0.0 0.0 0.0 100000.0\nSPH void 0.0 0.0 0.0 10000.0\n"
      "RPP foil -1000.0 1000.0 -1000.0 1000.0 0.0 0.1\n"
      "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -foil\nfoil 5 +foil\nEND\n" +
      card("GEOEND") + card("MATERIAL", {"3.0", "6.941", "0.534"}, "LITHIUM") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"LITHIUM", "foil"}) + card("LOW-NEUT", {"", "", "", "1.0"}) +
      card("USRTRACK", {"-1.0", "NEUTRON", "-21.0", "foil", "400000.0", "10.0"}, "fluence") +
      card("USRTRACK", {"0.02", "1.0E-14"}, "&") + card("START", {"100000.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(dir / "fort.11");
  const std::map<int, std::vector<double>> table = short_table(out);
  ASSERT_EQ(table.size(), 260u);

  const GroupSpectrum spectrum = group_spectrum(usrdump::read_records((dir / "fort.21").string()));
  ASSERT_EQ(spectrum.values.size(), 260u);
  const int ng = 260;
  const std::vector<float>& edges = spectrum.edges;
  const std::vector<float>& fluence = spectrum.values;

  double deposit = 0.0;
  int beam = 0;
  for (int g = 1; g <= ng; ++g) {
    const std::vector<double>& x = table.at(g);
    const double track = fluence[g - 1] * (static_cast<double>(edges[g - 1]) - edges[g]) * volume;
    deposit += track * atoms * x[0] * x[6];
    if (edges[g] < 2.53e-11 && 2.53e-11 <= edges[g - 1]) beam = g;
  }
  ASSERT_GT(beam, 0);
  const std::vector<double>& b = table.at(beam);
  EXPECT_NEAR(b[6], b[12] * (4.7829e-3 + 2.53e-11), 0.002 * b[6]);
  const double sigma = atoms * b[0];
  const double track = fluence[beam - 1] * (static_cast<double>(edges[beam - 1]) - edges[beam]) * volume;
  EXPECT_NEAR(track, (1.0 - std::exp(-sigma * thickness)) / sigma, 0.01 * track);
  EXPECT_NEAR(balance_value(out, "GeV low energy neutrons"), deposit, 0.03 * deposit);
}

// Thermal neutrons all absorbed in a sphere (its photons may leave it):
// the run summary's missing energy is, with its sign changed, what the
// captures release, the capture Q value of the element (hydrogen of water
// with one photon of exact energy and 0.03 % of captures on oxygen;
// iron's three photons and uranium-238's two, each drawn from the
// medium's photon spectrum, spread the energy of a capture by about a
// fifth, 0.5 % on the mean of 2000).
TEST(AbsorptionEnergyRun, CapturesReleaseTheirQValue) {
  struct Case {
    const char* material;
    std::string definition;
    const char* radius;
    double q, tolerance;  // GeV
  };
  const Case cases[] = {
      {"WATER", card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER"),
       "50.0", 2.2251e-3, 0.002e-3},
      {"IRON", "", "20.0", 7.7784e-3, 0.15e-3},
      {"U-238", card("MATERIAL", {"92.0", "238.05", "19.1"}, "U-238"), "30.0", 4.8062e-3, 0.1e-3},
  };
  for (const Case& c : cases) {
    const std::string deck =
        card("TITLE") + "Thermal neutrons captured in a sphere\n" + card("DEFAULTS", {}, "PRECISIO") +
        card("BEAM", {"-2.53E-11"}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
        card("GEOBEGIN", {}, "COMBNAME") + "  0 0 sphere\nSPH blkbody 0.0 0.0 0.0 100000.0\nSPH target 0.0 0.0 0.0 " +
        c.radius + "\nEND\nblkhole 5 +blkbody -target\ntarget 5 +target\nEND\n" + card("GEOEND") + c.definition +
        card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {c.material, "target"}) + card("START", {"2000.0"}) +
        card("STOP");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << c.material << r.err;
    const std::string out = slurp(dir / "fort.11");
    EXPECT_NEAR(-balance_value(out, "GeV missing"), c.q, c.tolerance) << c.material;
  }
}

}  // namespace
}  // namespace zqtest
