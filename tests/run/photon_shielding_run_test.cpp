// Whole photon runs of shielding and dosimetry, checked against values worked
// out independently:
// - a point isotropic source of 1 MeV photons in a large water sphere: the
//   exposure buildup factor (the photon fluence spectrum scored in thin
//   spherical shells, folded with E mu_en/rho of air, over the uncollided
//   value) at 1, 2 and 4 mean free paths is 2.07, 3.59 and 7.60, the values
//   of a separate straight-ahead calculation (Klein-Nishina scattering and
//   photoelectric absorption of the standard tables, 10^6 histories, to
//   0.3 %); the older tables give 2.13, 3.71 and 7.68. The fluence at the
//   source energy is exp(-mu r) / (4 pi r^2) with mu = 0.07068 cm-1 (no
//   coherent scattering, which is off by default);
// - 1 MeV photons on a thick water and iron wall: the number and energy
//   albedo through the front face (0.285 and 0.0457 for water, 0.134 and
//   0.0293 for iron, from the same separate calculation) and the peak of the
//   backscattered spectrum just above the 180-degree Compton energy of
//   203.5 keV;
// - 1.25 MeV photons in a thick water slab: beyond the electron range the
//   absorbed dose equals the collision kerma (fluence x E x mu_en/rho of
//   water), the same with electrons followed down to 100 keV or deposited
//   where they are made; the cut changes only the build-up at the surface,
//   and the energy balance of the listing stays the same.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using cardtest::number;

constexpr double kPi = 3.14159265358979324;

// Mass energy-absorption coefficients (cm2/g) of dry air and of water, from
// the standard tables, on a grid of photon energies in MeV.
struct MuEn {
  double e, air, water;
};
constexpr MuEn kMuEn[] = {
    {0.010, 4.742, 4.944},     {0.015, 1.334, 1.374},     {0.020, 0.5389, 0.5503},  {0.030, 0.1537, 0.1557},
    {0.040, 0.06833, 0.06947}, {0.050, 0.04098, 0.04223}, {0.060, 0.03041, 0.03190}, {0.080, 0.02407, 0.02597},
    {0.100, 0.02325, 0.02546}, {0.150, 0.02496, 0.02764}, {0.200, 0.02672, 0.02967}, {0.300, 0.02872, 0.03192},
    {0.400, 0.02949, 0.03279}, {0.500, 0.02966, 0.03299}, {0.600, 0.02953, 0.03284}, {0.800, 0.02882, 0.03206},
    {1.000, 0.02789, 0.03103}, {1.250, 0.02666, 0.02965}, {1.500, 0.02547, 0.02833},
};

// Log-log interpolation in the table (clamped at its ends); e in GeV.
double mu_en(double e_gev, bool air) {
  const double e = e_gev * 1000.0;
  const int n = sizeof kMuEn / sizeof kMuEn[0];
  auto v = [&](int i) { return air ? kMuEn[i].air : kMuEn[i].water; };
  if (e <= kMuEn[0].e) return v(0);
  for (int i = 1; i < n; ++i) {
    if (e > kMuEn[i].e) continue;
    const double f = std::log(e / kMuEn[i - 1].e) / std::log(kMuEn[i].e / kMuEn[i - 1].e);
    return std::exp(std::log(v(i - 1)) + f * std::log(v(i) / v(i - 1)));
  }
  return v(n - 1);
}

// The data records of an unformatted result file that hold n values.
std::vector<std::vector<float>> data_records(const std::filesystem::path& file, size_t n) {
  std::vector<std::vector<float>> out;
  for (const auto& r : usrdump::read_records(file.string()))
    if (r.size() == 4 * n) out.push_back(usrdump::reals(r));
  return out;
}

// The first number of the energy-balance line of the listing that ends with
// `what` (for example "GeV electro-magnetic showers").
double balance(const std::string& listing, const std::string& what) {
  std::istringstream in(listing);
  std::string line;
  bool in_balance = false;
  while (std::getline(in, line)) {
    if (line.find("GeV available per beam particle") != std::string::npos) in_balance = true;
    if (in_balance && line.find(what) != std::string::npos) return std::stod(line);
  }
  return NAN;
}

// Linear spectra of nb bins from 0 to 1.002 E0: the source energy falls in
// the last bin and scattered photons below it.
constexpr int kBins = 500;
double bin_width(double e0) { return 1.002 * e0 / kBins; }
double bin_centre(double e0, int i) { return (i + 0.5) * bin_width(e0); }

// ---------------------------------------------------------------------------
// Point isotropic source in water.

constexpr double kMuWater1MeV = 0.07068;  // cm-1, without coherent scattering
constexpr double kShellHalf = 0.1;        // half thickness of a shell, in mean free paths
constexpr int kMfp[] = {1, 2, 4};

double shell_edge(int k, int side) { return (kMfp[k] + (side ? kShellHalf : -kShellHalf)) / kMuWater1MeV; }

std::string point_source_deck() {
  std::string geo = "  0 0 Water shells\nSPH blkbody 0.0 0.0 0.0 100000.0\n";
  const double outer = 7.0 / kMuWater1MeV;
  std::string regions = "END\nblkhole 5 +blkbody -s6\nr0 5 +s0\n";
  for (int k = 0; k < 3; ++k)
    for (int side = 0; side < 2; ++side)
      geo += "SPH s" + std::to_string(2 * k + side) + " 0.0 0.0 0.0 " + number(shell_edge(k, side)) + "\n";
  geo += "SPH s6 0.0 0.0 0.0 " + number(outer) + "\n";
  for (int i = 1; i <= 6; ++i)
    regions += "r" + std::to_string(i) + " 5 +s" + std::to_string(i) + " -s" + std::to_string(i - 1) + "\n";
  std::string estimators;
  for (int k = 0; k < 3; ++k) {
    const double r1 = shell_edge(k, 0), r2 = shell_edge(k, 1);
    const double volume = 4.0 / 3.0 * kPi * (r2 * r2 * r2 - r1 * r1 * r1);
    estimators += card("USRTRACK", {"1.0", "PHOTON", "-21.0", "r" + std::to_string(2 * k + 1), number(volume), "500.0"},
                       "shell" + std::to_string(k)) +
                  card("USRTRACK", {"0.001002", "0.0"}, "&");
  }
  // Electrons are not followed (their energy stays where they are made):
  // the photon fluence is all that is scored.
  return card("TITLE") + "Point isotropic 1 MeV photon source in water\n" +
         card("BEAM", {"-0.001", "", "10000.0"}, "PHOTON") + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") + geo + regions + "END\n" + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"WATER", "r0", "r6"}) + card("EMF") +
         card("EMFCUT", {"-0.05", "1.0E-5", "", "r0", "r6"}) + estimators + card("START", {"100000.0"}) +
         card("STOP");
}

TEST(PhotonShieldingRun, PointSourceBuildupInWater) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), point_source_deck());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto spectra = data_records(dir / "fort.21", kBins);
  ASSERT_EQ(spectra.size(), 3u);
  const double e0 = 0.001, de = bin_width(e0);
  const double expected_buildup[] = {2.07, 3.59, 7.60};
  for (int k = 0; k < 3; ++k) {
    const double r1 = shell_edge(k, 0), r2 = shell_edge(k, 1);
    const double volume = 4.0 / 3.0 * kPi * (r2 * r2 * r2 - r1 * r1 * r1);
    // Volume average of exp(-mu r) / (4 pi r^2) over the shell.
    const double uncollided = (std::exp(-kMuWater1MeV * r1) - std::exp(-kMuWater1MeV * r2)) / (kMuWater1MeV * volume);
    const std::vector<float>& s = spectra[k];
    EXPECT_NEAR(s[kBins - 1] * de / uncollided, 1.0, 0.03) << kMfp[k] << " mfp";
    double exposure = 0;
    for (int i = 0; i < kBins; ++i) exposure += s[i] * de * bin_centre(e0, i) * mu_en(bin_centre(e0, i), true);
    const double buildup = exposure / (uncollided * e0 * mu_en(e0, true));
    EXPECT_NEAR(buildup, expected_buildup[k], 0.03 * expected_buildup[k]) << kMfp[k] << " mfp";
  }
}

// ---------------------------------------------------------------------------
// Albedo of a thick wall.

struct WallCase {
  const char* material;
  double thickness;  // cm, several mean free paths
  double number_albedo, energy_albedo;
};

std::string wall_deck(const WallCase& c) {
  return card("TITLE") + "1 MeV photons on a thick wall\n" + card("BEAM", {"-0.001"}, "PHOTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Wall\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP wall -100.0 100.0 -100.0 100.0 0.0 " +
         number(c.thickness) +
         "\n"
         "RPP front -150.0 150.0 -150.0 150.0 -50.0 0.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -wall -front\n"
         "front 5 +front\n"
         "wall 5 +wall\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "front"}) + card("ASSIGNMA", {c.material, "wall"}) + card("EMF") +
         card("EMFCUT", {"-0.05", "1.0E-5", "", "wall"}) +
         // One-way current from the wall into the region in front of it, per
         // unit area 1 cm2: the whole backscattered spectrum per primary.
         card("USRBDX", {"1.0", "PHOTON", "-21.0", "wall", "front", "1.0"}, "albedo") +
         card("USRBDX", {"0.001002", "0.0", "500.0", "", "", "1.0"}, "&") + card("START", {"40000.0"}) +
         card("STOP");
}

TEST(PhotonShieldingRun, AlbedoOfThickWalls) {
  const WallCase cases[] = {{"WATER", 60.0, 0.285, 0.0457}, {"IRON", 20.0, 0.134, 0.0293}};
  for (const WallCase& c : cases) {
    SCOPED_TRACE(c.material);
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), wall_deck(c));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto recs = data_records(dir / "fort.21", kBins);
    ASSERT_EQ(recs.size(), 1u);
    const double e0 = 0.001, de = bin_width(e0);
    double number = 0, energy = 0;
    std::vector<double> per_10kev(101, 0.0);
    for (int i = 0; i < kBins; ++i) {
      const double n = recs[0][i] * de * 2.0 * kPi;
      number += n;
      energy += n * bin_centre(e0, i) / e0;
      per_10kev[static_cast<int>(bin_centre(e0, i) * 1e5)] += n;
    }
    EXPECT_NEAR(number, c.number_albedo, 0.06 * c.number_albedo);
    EXPECT_NEAR(energy, c.energy_albedo, 0.06 * c.energy_albedo);
    int peak = 1;
    for (int j = 1; j < 100; ++j)
      if (per_10kev[j] > per_10kev[peak]) peak = j;
    EXPECT_TRUE(peak == 20 || peak == 21) << "peak of the backscattered spectrum at " << 10 * peak << " keV";
  }
}

// ---------------------------------------------------------------------------
// Dose and collision kerma in a water slab.

// A pencil beam of 1.25 MeV photons into a water slab 200 x 200 x 30 cm; the
// layer from 5 to 10 cm is a region of its own, where the photon fluence
// spectrum is scored. Energy deposited: in the layer, in the first 0.1 cm
// and from 1 to 2 cm.
std::string slab_deck(const char* electron_cut) {
  return card("TITLE") + "1.25 MeV photons in a water slab\n" + card("BEAM", {"-0.00125"}, "PHOTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Slab\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -100.0 100.0 -100.0 100.0 0.0 30.0\n"
         "RPP layer -100.0 100.0 -100.0 100.0 5.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "water 5 +slab -layer\n"
         "layer 5 +layer\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"WATER", "water", "layer"}) + card("EMF") +
         card("EMFCUT", {electron_cut, "1.0E-5", "1.0", "WATER", "WATER"}, "PROD-CUT") +
         card("EMFCUT", {electron_cut, "1.0E-5", "", "water", "layer"}) +
         card("USRBIN", {"10.0", "ENERGY", "-22.0", "100.0", "100.0", "10.0"}, "layer") +
         card("USRBIN", {"-100.0", "-100.0", "5.0", "1.0", "1.0", "1.0"}, "&") +
         card("USRBIN", {"10.0", "ENERGY", "-22.0", "100.0", "100.0", "0.1"}, "surface") +
         card("USRBIN", {"-100.0", "-100.0", "0.0", "1.0", "1.0", "1.0"}, "&") +
         card("USRBIN", {"10.0", "ENERGY", "-22.0", "100.0", "100.0", "2.0"}, "maximum") +
         card("USRBIN", {"-100.0", "-100.0", "1.0", "1.0", "1.0", "1.0"}, "&") +
         card("USRTRACK", {"1.0", "PHOTON", "-21.0", "layer", "200000.0", "500.0"}, "layer") +
         card("USRTRACK", {"0.0012525", "0.0"}, "&") + card("START", {"50000.0"}) + card("STOP");
}

struct SlabRun {
  double dose_over_kerma;         // in the layer from 5 to 10 cm
  double surface_over_maximum;    // energy per cm: first 0.1 cm over 1 to 2 cm
  double showers, escaping;       // listing balance, GeV per primary
};

SlabRun run_slab(const char* electron_cut) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), slab_deck(electron_cut));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  SlabRun out{NAN, NAN, NAN, NAN};
  const auto deposits = data_records(dir / "fort.22", 1);
  const auto spectrum = data_records(dir / "fort.21", kBins);
  if (deposits.size() != 3 || spectrum.size() != 1) {
    ADD_FAILURE() << "result files of " << electron_cut;
    return out;
  }
  // Energy per cm of depth, over the whole width of the slab (GeV/cm).
  const double area = 200.0 * 200.0;
  const double layer = deposits[0][0] * area, surface = deposits[1][0] * area, maximum = deposits[2][0] * area;
  const double e0 = 0.00125, de = bin_width(e0);
  double kerma = 0;  // GeV per cm3 and primary, density 1 g/cm3
  for (int i = 0; i < kBins; ++i) kerma += spectrum[0][i] * de * bin_centre(e0, i) * mu_en(bin_centre(e0, i), false);
  out.dose_over_kerma = layer / (kerma * area);
  out.surface_over_maximum = surface / maximum;
  const std::string listing = slurp(dir / "fort.11");
  out.showers = balance(listing, "GeV electro-magnetic showers");
  out.escaping = balance(listing, "GeV particles escaping the system");
  return out;
}

TEST(PhotonShieldingRun, DoseEqualsCollisionKermaWhateverTheElectronCut) {
  const SlabRun followed = run_slab("-1.0E-4");  // electrons followed down to 100 keV
  const SlabRun local = run_slab("-0.002");      // every electron stops where it is made
  // Transient equilibrium: the dose exceeds the kerma by a few parts per
  // thousand at these depths.
  EXPECT_NEAR(followed.dose_over_kerma, 1.0, 0.03);
  EXPECT_NEAR(local.dose_over_kerma, 1.0, 0.03);
  // The build-up near the surface is there only when electrons are followed.
  EXPECT_LT(followed.surface_over_maximum, 0.6);
  EXPECT_GT(local.surface_over_maximum, 0.85);
  // The balance: what the cut removes stays in the showers.
  EXPECT_NEAR(followed.showers + followed.escaping, 0.00125, 1e-8);
  EXPECT_NEAR(local.showers + local.escaping, 0.00125, 1e-8);
  EXPECT_NEAR(followed.escaping, local.escaping, 0.005 * 0.00125);
}

}  // namespace
}  // namespace zqtest
