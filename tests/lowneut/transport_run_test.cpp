// Whole runs of the multigroup neutron transport against values worked out
// apart from it: the number of collisions that slow a neutron down in free
// hydrogen, the energy balance of the run summary, the thermal peak of the
// track-length spectrum in water and the thermal diffusion length of water
// from a fluence mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;

// Neutrons of energy e (GeV) from the centre of a sphere of radius r (cm)
// of `material` (with its own definition cards) in a black hole, with the
// extra cards before START.
std::string sphere_deck(const std::string& e, const std::string& r, const std::string& material,
                        const std::string& definition, const std::string& extra, const std::string& primaries) {
  return card("TITLE") + "Neutrons from the centre of a sphere\n" + card("DEFAULTS", {}, "PRECISIO") +
         card("BEAM", {e}, "NEUTRON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 sphere\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "SPH target 0.0 0.0 0.0 " +
         r +
         "\n"
         "END\n"
         "blkhole 5 +blkbody -target\n"
         "target 5 +target\n"
         "END\n" +
         card("GEOEND") + definition + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {material, "target"}) + extra + card("START", {primaries}) + card("STOP");
}

std::string water() {
  return card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
}

// The number after `label` on the first line of the listing holding it.
double listed(const std::string& out, const std::string& label) {
  const std::size_t p = out.find(label);
  if (p == std::string::npos) return NAN;
  return std::stod(out.substr(p + label.size()));
}

// The first number of the summary line that ends with `tail`.
double summary_value(const std::string& out, const std::string& tail) {
  for (const std::string& l : lines_of(out))
    if (l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) return std::stod(l);
  return NAN;
}

struct DeckResult {
  ChildResult r;
  std::string out;
  std::vector<usrdump::Record> recs;
};

DeckResult run(const std::string& deck, const char* result = nullptr) {
  TempDir dir;
  DeckResult x{run_zqora(dir.path(), deck), "", {}};
  x.out = slurp(dir / "fort.11");
  if (result) x.recs = usrdump::read_records((dir / result).string());
  return x;
}

// In free hydrogen every elastic collision leaves the neutron a fraction of
// its energy uniform in [0, 1], so ln E falls by 1 on average per collision
// (xi = 1) and a neutron of E0 needs 1 + ln(E0/Ec) collisions on average to
// fall below Ec.
TEST(NeutronTransportRun, SlowingDownInFreeHydrogenTakesOnePlusTheLogOfTheEnergyRatioCollisions) {
  const std::string h = card("MATERIAL", {"1.0", "1.0079", "0.0708"}, "LH2") +
                        card("LOW-MAT", {"LH2", "1.0", "-5.0", "296.0"}, "HYDROGEN");
  const DeckResult x = run(sphere_deck("-0.002", "5000.0", "LH2", h, card("PART-THR", {"-1.0E-8", "NEUTRON"}), "2000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double ec = listed(x.out, "corresponding to an energy threshold of:");
  const double n = listed(x.out, "Total number of low energy neutron interactions:") / 2000.0;
  const double expected = 1.0 + std::log(0.002 / ec);
  EXPECT_NEAR(ec, 1e-8, 0.05e-8);
  EXPECT_NEAR(n, expected, 0.05 * expected) << x.out;
  // Nothing leaves the sphere: the slowed-down neutrons stop at the cut-off.
  EXPECT_NEAR(summary_value(x.out, "GeV particles escaping the system"), 0.0, 1e-12);
}

// Without thermal captures (the neutrons stop at 1 keV) the energy given to
// the recoil protons, the local kerma and the stopped neutrons adds up to
// the beam energy: the library conserves energy on average per group only.
TEST(NeutronTransportRun, EnergyBalanceInWaterClosesAboveOneKeV) {
  const DeckResult x = run(sphere_deck("-0.002", "100.0", "WATER", water(), card("PART-THR", {"-1.0E-6", "NEUTRON"}), "1000.0"));
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const double missing = summary_value(x.out, "GeV missing");
  EXPECT_LT(std::fabs(missing), 0.02 * 0.002) << x.out;
  EXPECT_GT(summary_value(x.out, "GeV hadron and muon dE/dx"), 0.8 * 0.002);
  EXPECT_GT(summary_value(x.out, "GeV low energy neutrons"), 0.0);
}

// Values of a data record of n reals, and the groups' edges from the
// group record (its count, then the edges from the top).
std::vector<float> record_of(const std::vector<usrdump::Record>& recs, std::size_t n) {
  for (const auto& r : recs)
    if (r.size() == 4 * n) return usrdump::reals(r);
  return {};
}

// The slowed-down neutrons come to equilibrium with the water at 296 K:
// the track-length spectrum dPhi/dE of a Maxwellian flux peaks at E = kT.
TEST(NeutronTransportRun, WaterSpectrumPeaksInTheGroupOfKT) {
  const std::string track = card("USRTRACK", {"-1.0", "NEUTRON", "-21.0", "target", "4188790.2", "10.0"}, "spectrum") +
                            card("USRTRACK", {"0.002", "1.0E-14"}, "&");
  const DeckResult x = run(sphere_deck("-0.002", "100.0", "WATER", water(), track, "200.0"), "fort.21");
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  ASSERT_GE(x.recs.size(), 4u);
  // Record B: the number of groups, then their edges; record C: the bins
  // above the groups (none here), then the groups.
  const usrdump::Record& b = x.recs[2];
  std::int32_t ng = 0;
  std::memcpy(&ng, b.data(), 4);
  ASSERT_EQ(ng, 260);
  std::vector<float> edges(ng + 1);
  std::memcpy(edges.data(), b.data() + 4, 4 * edges.size());
  const std::vector<float> v = usrdump::reals(x.recs[3]);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(ng));
  int best = 0;
  for (int g = 1; g < ng; ++g)
    if (v[g] > v[best]) best = g;
  const double centre = std::sqrt(static_cast<double>(edges[best]) * edges[best + 1]);
  EXPECT_GT(centre, 0.015e-9);
  EXPECT_LT(centre, 0.05e-9);
}

// A point source of thermal neutrons in water: in diffusion theory the
// fluence is exp(-r/L)/r and its r^2-weighted mean is 6 L^2, with the
// published L = 2.85 cm of water at 20 C. An R-Z mesh of the fluence gives
// the mean; the track length in the whole mesh is 1/Sigma_a.
TEST(NeutronTransportRun, ThermalDiffusionLengthOfWater) {
  const std::string mesh = card("USRBIN", {"11.0", "NEUTRON", "-31.0", "40.0", "0.0", "40.0"}, "radial") +
                           card("USRBIN", {"0.0", "0.0", "-40.0", "80.0", "1.0", "80.0"}, "&");
  const DeckResult x = run(sphere_deck("-2.53E-11", "200.0", "WATER", water(), mesh, "1000.0"), "fort.31");
  ASSERT_EQ(x.r.status, 0) << x.r.err;
  const int nr = 80, nz = 80;
  const std::vector<float> v = record_of(x.recs, nr * nz);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(nr * nz));
  double s0 = 0, s2 = 0;
  for (int iz = 0; iz < nz; ++iz) {
    const double c = -40.0 + iz, d = c + 1.0;
    for (int ir = 0; ir < nr; ++ir) {
      const double a = 0.5 * ir, b = a + 0.5;
      const double track = v[ir + nr * iz] * kPi * (b * b - a * a);
      s0 += track;
      // Mean of rho^2 over the annulus and of z^2 over the slice.
      s2 += track * ((a * a + b * b) / 2.0 + (c * c + c * d + d * d) / 3.0);
    }
  }
  const double six_l2 = 6.0 * 2.85 * 2.85;
  EXPECT_NEAR(s2 / s0, six_l2, 0.15 * six_l2);
  EXPECT_NEAR(1.0 / s0, 0.0197, 0.15 * 0.0197);
}

}  // namespace
}  // namespace zqtest
