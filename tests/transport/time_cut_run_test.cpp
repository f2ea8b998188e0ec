// Whole runs with a time cut-off: a particle whose time runs out within a
// step travels, and is scored, only up to the point where the cut-off is
// reached. In vacuum that is v t_cut along the beam, whatever the step
// the transport would have taken (here the 10 m to the first boundary);
// the track-length estimators (USRTRACK per region, the track-length
// USRBIN along the beam) and the boundary-crossing one must all see the
// particle stop there, for every transport that follows a particle with a
// time cut (hadrons, muons, heavy fragments, photons, electrons, low-energy
// neutrons).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kClight = 29.9792458;  // cm/ns
constexpr int kCells = 40;              // 1 m cells along the beam, 0 to 40 m
constexpr double kCellVolume = 3.14159265358979 * 100.0 * 100.0 * 100.0;
constexpr double kEmax = 20.0, kEmin = 1e-5;  // the one energy bin of the USRTRACKs (GeV)

// Beam along z from the origin: a vacuum tube to 10 m ("first"), a second
// part to 30 m of the given material ("second"), vacuum to 40 m ("third").
std::string deck(const std::string& particle, const std::string& energy, const std::string& cut_ns,
                 const std::string& second, const std::string& primaries, const std::string& first_code = "-6.0",
                 const std::string& last_code = "64.0", const std::string& extra = "") {
  std::string d = card("TITLE") + "Time cut-off within a step\n" + card("GLOBAL") + card("BEAM", {energy}, particle) +
                  card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
                  "  0 0 Three parts of a tube\n"
                  "SPH blkbody 0.0 0.0 0.0 100000.0\n"
                  "RCC first 0.0 0.0 0.0 0.0 0.0 1000.0 100.0\n"
                  "RCC second 0.0 0.0 1000.0 0.0 0.0 2000.0 100.0\n"
                  "RCC third 0.0 0.0 3000.0 0.0 0.0 1000.0 100.0\n"
                  "END\n"
                  "blkhole 5 +blkbody -first -second -third\n"
                  "first 5 +first\n"
                  "second 5 +second\n"
                  "third 5 +third\n"
                  "END\n" +
                  card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                  card("ASSIGNMA", {"VACUUM", "first"}) + card("ASSIGNMA", {second, "second"}) +
                  card("ASSIGNMA", {"VACUUM", "third"}) + extra +
                  card("TIME-CUT", {cut_ns, "", "", first_code, last_code});
  for (const char* reg : {"first", "second"}) {
    d += card("USRTRACK", {"-1.0", particle, "21.0", reg, "1.0", "1.0"}, std::string("trk") + reg) +
         card("USRTRACK", {"20.0", "1E-5"}, "&");
  }
  d += card("USRBIN", {"11.0", particle, "22.0", "100.0", "0.0", "4000.0"}, "beam") +
       card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "40.0"}, "&") +
       card("USRBIN", {"11.0", "ALL-PART", "23.0", "100.0", "0.0", "4000.0"}, "all") +
       card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "40.0"}, "&") +
       card("USRBDX", {"99.0", particle, "24.0", "second", "third", "1.0"}, "out") +
       card("USRBDX", {"20.0", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") + card("START", {primaries}) + card("STOP");
  return d;
}

// The numbers after each line that contains marker, n of them each time.
std::vector<std::vector<double>> blocks_after(const std::string& text, const std::string& marker, size_t n) {
  std::vector<std::vector<double>> out;
  for (size_t p = text.find(marker); p != std::string::npos; p = text.find(marker, p + 1)) {
    size_t q = text.find('\n', p);
    std::istringstream in(text.substr(q + 1));
    std::vector<double> v;
    double x = 0;
    while (v.size() < n && in >> x) v.push_back(x);
    out.push_back(v);
  }
  return out;
}

struct TimeCutRun {
  int status = -1;
  std::string err;
  std::vector<double> usrtrack;  // track length per primary in "first" and "second" (cm)
  std::vector<double> beam;      // track length of the beam particle per primary in each cell (cm)
  std::vector<double> all;       // the same for every particle
  double crossing_out = -1;      // crossings second -> third per primary
  double killed = -1;            // weight killed by the time cut-off per primary
};

TimeCutRun run(const std::string& text) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), text);
  TimeCutRun t;
  t.status = r.status;
  t.err = r.err + slurp(dir / "fort.15");
  for (const auto& b : blocks_after(slurp(dir / "fort.21"), "Data follow", 1))
    if (b.size() == 1) t.usrtrack.push_back(b[0] * (kEmax - kEmin));
  auto mesh = [&](const char* file) {
    std::vector<double> v;
    const auto b = blocks_after(slurp(dir / file), "this is a track-length binning", kCells);
    if (!b.empty())
      for (double x : b[0]) v.push_back(x * kCellVolume);
    return v;
  };
  t.beam = mesh("fort.22");
  t.all = mesh("fort.23");
  const auto x = blocks_after(slurp(dir / "fort.24"), "Data follow", 1);
  if (!x.empty() && x[0].size() == 1) t.crossing_out = x[0][0] * (20.0 - 0.0);
  const std::string listing = slurp(dir / "fort.11");
  const size_t k = listing.find("Number of particles killed for time cut-off per beam particle:");
  const auto killed = blocks_after(listing.substr(k == std::string::npos ? listing.size() : k), "Prompt radiation", 1);
  if (!killed.empty() && killed[0].size() == 1) t.killed = killed[0][0];
  return t;
}

double sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

// Speed of a particle of kinetic energy ek and mass m (GeV), in cm/ns.
double speed(double ek, double m) {
  const double gamma = 1.0 + ek / m;
  return kClight * std::sqrt(1.0 - 1.0 / (gamma * gamma));
}

struct Case {
  const char* what;
  const char* particle;
  double ek, mass;  // kinetic energy and mass (GeV)
  double cut_ns;
  const char* second;  // material after the first 10 m
  const char* primaries;
  double tolerance;  // relative, on the path travelled
  bool usrtrack;     // whether the per-region USRTRACK sees the particle (not as a low-energy neutron)
};

TEST(TimeCutRun, TheStepCrossingTheCutOffEndsWhereTheTimeIsReached) {
  const Case cases[] = {
      {"proton (charged hadron)", "PROTON", 1.0, 0.93827208, 20.0, "VACUUM", "5.0", 1e-5, true},
      {"neutron above the group limit (neutral hadron)", "NEUTRON", 1.0, 0.93956542, 20.0, "VACUUM", "5.0", 1e-5,
       true},
      {"alpha (heavy fragment)", "4-HELIUM", 1.0, 3.72737937, 20.0, "VACUUM", "5.0", 1e-5, true},
      {"photon (shower)", "PHOTON", 1.0, 0.0, 20.0, "VACUUM", "5.0", 1e-5, true},
      {"electron (shower)", "ELECTRON", 1.0, 0.00051099895, 20.0, "VACUUM", "5.0", 1e-5, true},
      // Below the group limit the neutron goes to the group transport.
      {"1 MeV neutron (low-energy groups)", "NEUTRON", 1e-3, 0.93956542, 200.0, "VACUUM", "5.0", 1e-3, false},
      // The cut-off falls 5 m into the air: charged steps in matter; the
      // loss there (about 1 MeV) leaves the speed as it was.
      {"10 GeV muon into air", "MUON+", 10.0, 0.1056583755, 50.0, "AIR", "100.0", 1e-3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double path = c.mass > 0.0 ? speed(c.ek, c.mass) * c.cut_ns : kClight * c.cut_ns;
    const std::string energy = std::to_string(-c.ek);
    const TimeCutRun t = run(deck(c.particle, energy, std::to_string(c.cut_ns), c.second, c.primaries));
    ASSERT_EQ(t.status, 0) << t.err;
    ASSERT_EQ(t.beam.size(), static_cast<size_t>(kCells));
    ASSERT_EQ(t.all.size(), static_cast<size_t>(kCells));
    EXPECT_NEAR(sum(t.beam), path, c.tolerance * path);
    if (c.usrtrack) {
      ASSERT_EQ(t.usrtrack.size(), 2u);
      const double in_first = std::min(path, 1000.0);
      EXPECT_NEAR(t.usrtrack[0], in_first, 1e-4 * in_first + 1e-3);
      EXPECT_NEAR(t.usrtrack[1], path - in_first, c.tolerance * path + 1e-3);
    }
    // Nothing at all moves beyond the light travel of the cut-off time.
    for (int k = 0; k < kCells; ++k) {
      if (100.0 * k > kClight * c.cut_ns) {
        EXPECT_EQ(t.all[k], 0.0) << "cell " << k;
      }
    }
    EXPECT_EQ(t.crossing_out, 0.0);
  }
}

// 1 GeV/c positive pions in vacuum with a 100 ns cut-off: each travels to
// its decay point or to v t_cut, whichever comes first, so the mean path is
// L (1 - exp(-v t_cut / L)) with the decay length L = c tau p / m, and the
// share killed by the cut-off is exp(-v t_cut / L). Both track-length
// estimators give the same path.
TEST(TimeCutRun, DecayingPionsTravelUntilTheirDecayOrTheCutOff) {
  const double p = 1.0, m = 0.13957039, tau = 26.033;  // GeV/c, GeV, ns
  const double e = std::sqrt(p * p + m * m);
  const double v = kClight * p / e, decay_length = kClight * tau * p / m;
  const double d = v * 100.0;
  const double mean = decay_length * (1.0 - std::exp(-d / decay_length));  // about 2304 cm
  const int primaries = 10000;
  // The beam card gives the momentum here; the cut-off is the pions' only.
  const TimeCutRun t = run(deck("PION+", "1.0", "100.0", "VACUUM", std::to_string(primaries) + ".0", "PION+", ""));
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.usrtrack.size(), 2u);
  // Standard deviation of min(decay, d) over the primaries, about 11 cm.
  const double x = d / decay_length;
  const double second_moment = 2.0 * decay_length * decay_length * (1.0 - std::exp(-x) * (1.0 + x));
  const double sigma = std::sqrt((second_moment - mean * mean) / primaries);
  EXPECT_NEAR(t.usrtrack[0] + t.usrtrack[1], mean, 4.0 * sigma);
  EXPECT_NEAR(sum(t.beam), t.usrtrack[0] + t.usrtrack[1], 1e-3 * mean);
  for (int k = 0; k < kCells; ++k) {
    if (100.0 * k > d) {
      EXPECT_EQ(t.beam[k], 0.0) << "cell " << k;
    }
  }
  const double alive = std::exp(-x);  // about 0.588
  EXPECT_NEAR(t.killed, alive, 4.0 * std::sqrt(alive * (1.0 - alive) / primaries));
}

// A 50 MeV proton below its 60 MeV transport threshold ranges out, here
// in one step over the whole 20 m of air (its residual range is about
// 21 m). With a 150 ns cut-off it has 43.8 ns left when it enters the air
// after the 10 m of vacuum: it travels less than v0 t (412 cm at its
// entrance speed), and not much less, since it loses only about 5 MeV on
// the way (the speed falls by 5%).
TEST(TimeCutRun, ARangingOutProtonStopsWhereItsTimeRunsOut) {
  const double v0 = speed(0.05, 0.93827208);
  const double left = 150.0 - 1000.0 / v0;
  const TimeCutRun t = run(deck("PROTON", "-0.05", "150.0", "AIR", "5.0", "-6.0", "64.0",
                                card("PART-THR", {"-0.06", "PROTON"})));
  ASSERT_EQ(t.status, 0) << t.err;
  ASSERT_EQ(t.usrtrack.size(), 2u);
  EXPECT_NEAR(t.usrtrack[0], 1000.0, 0.1);
  EXPECT_LT(t.usrtrack[1], v0 * left);
  EXPECT_GT(t.usrtrack[1], 0.94 * v0 * left);
  EXPECT_NEAR(sum(t.beam), t.usrtrack[0] + t.usrtrack[1], 1e-3 * sum(t.beam));
}

// Path of a 50 MeV proton in water after the time t (ns), from its
// stopping power (Bethe's formula with I = 75 eV and Z/A = 0.55508, no
// density effect at these speeds): the flight time integrated down the
// energy in steps of 1 keV.
double proton_path_in_water(double t) {
  const double me = 0.51099895, m = 938.27208, k = 0.307075 * 0.55508, ipot = 75e-6;  // MeV
  double ek = 50.0, path = 0.0, time = 0.0;
  const double de = 0.001;
  while (ek > 1.0) {
    const double mid = ek - de / 2.0, g = 1.0 + mid / m, b2 = 1.0 - 1.0 / (g * g), bg2 = b2 * g * g;
    const double tmax = 2.0 * me * bg2 / (1.0 + 2.0 * g * me / m + (me / m) * (me / m));
    const double dedx = k / b2 * (0.5 * std::log(2.0 * me * bg2 * tmax / (ipot * ipot)) - b2);
    const double ds = de / dedx, dt = ds / (kClight * std::sqrt(b2));
    if (time + dt >= t) return path + ds * (t - time) / dt;
    path += ds;
    time += dt;
    ek -= de;
  }
  return path;
}

// 50 MeV protons in water (no nuclear interactions) with a time cut-off
// that falls within their first step, over which they lose close to a
// fifth of their energy: they go as far as the stopping power takes them
// in that time, 0.0936 cm in 0.01 ns, 0.457 cm in 0.05 ns. Before, the
// cut point was placed as if the speed were constant over the step, the
// mean speed of the whole step: 4.6 % and 2.4 % short.
TEST(TimeCutRun, ASlowingProtonGoesAsFarAsItsTimeOfFlightTakesIt) {
  for (const char* cut : {"0.01", "0.05"}) {
    SCOPED_TRACE(cut);
    const std::string d =
        card("TITLE") + "Protons slowing down in water with a time cut-off\n" + card("GLOBAL") +
        card("BEAM", {"-0.05"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
        "  0 0 water\n"
        "SPH blkbody 0.0 0.0 0.0 1000.0\n"
        "RCC target 0.0 0.0 -5.0 0.0 0.0 20.0 50.0\n"
        "END\n"
        "blkhole 5 +blkbody -target\n"
        "target 5 +target\n"
        "END\n" +
        card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
        card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
        card("ASSIGNMA", {"WATER", "target"}) + card("THRESHOL", {"0.0", "0.0", "1.0E+5", "1.0E+5"}) +
        card("TIME-CUT", {cut, "", "", "1.0", "1.0"}) +
        card("USRTRACK", {"-1.0", "PROTON", "21.0", "target", "1.0", "1.0"}, "trk") +
        card("USRTRACK", {"0.06", "0.001"}, "&") + card("START", {"200.0"}) + card("STOP");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), d);
    ASSERT_EQ(r.status, 0) << r.err << slurp(dir / "fort.15");
    const auto b = blocks_after(slurp(dir / "fort.21"), "Data follow", 1);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(b[0].size(), 1u);
    const double path = b[0][0] * (0.06 - 0.001), expected = proton_path_in_water(std::stod(cut));
    EXPECT_NEAR(expected, std::stod(cut) == 0.01 ? 0.0936 : 0.457, 1e-3);
    EXPECT_NEAR(path, expected, 0.005 * expected);
  }
}

}  // namespace
}  // namespace zqtest
