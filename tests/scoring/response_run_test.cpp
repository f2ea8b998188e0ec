// Whole runs of the response quantities. 200 MeV protons stop in a water
// cylinder (two regions, nuclear interactions off, protons followed down to
// 10 keV): the dose integrates to the beam energy, Birks quenching and the
// LET quality factor follow from the stopping powers of ICRU Report 49
// over the slowing-down, the high-energy hadron equivalent is the proton
// track above 20 MeV, and a user-defined mesh with the default hooks
// scores like a region mesh. 100 MeV protons in iron give NIEL and
// displacement deposits that agree with each other. 100 MeV alphas in a
// plastic scintillator are quenched to first and second order by the
// stopping power that their own deposits show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/water_cylinder.h"

namespace zqtest {
namespace {

using cardtest::card;

// A region binning of quantity q over the region "iron" on unit `unit`.
std::string iron_region(const char* q, const char* unit, const char* name) {
  return card("USRBIN", {"2.0", q, unit, "iron", "0.0", "0.0"}, name) +
         card("USRBIN", {"iron", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
}

// An iron cylinder (region "iron", 10 cm long along z from z = 0, radius
// 5 cm) in vacuum inside a black hole.
std::string iron_cylinder() {
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Iron cylinder\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 200.0\n"
         "RCC cyl 0.0 0.0 0.0 0.0 0.0 10.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -cyl\n"
         "iron 5 +cyl\n"
         "END\n" +
         card("GEOEND");
}

constexpr double kPi = 3.14159265358979324;
constexpr double kBirks = 0.0126;  // g/(MeV cm2)

// Electronic stopping power of protons in water (MeV cm2/g) by ICRU
// Report 49, at energies in MeV.
constexpr double kIcru49[][2] = {
    {0.01, 499.6}, {0.02, 612.0}, {0.05, 760.0}, {0.08, 817.0}, {0.1, 816.0}, {0.15, 785.0}, {0.2, 726.0},
    {0.3, 600.0},  {0.4, 500.0},  {0.5, 419.0},  {0.7, 330.0},  {1.0, 260.8}, {1.5, 194.5}, {2.0, 162.4},
    {3.0, 117.2},  {4.0, 93.3},   {5.0, 79.11},  {7.0, 59.7},   {10.0, 45.67}, {15.0, 32.92}, {20.0, 26.07},
    {30.0, 18.76}, {40.0, 14.88}, {50.0, 12.45}, {70.0, 9.559}, {100.0, 7.289}, {150.0, 5.445}, {200.0, 4.492}};

// Log-log interpolation in the table, as 1/sqrt(E) below it.
double stopping(double e) {
  constexpr int n = sizeof kIcru49 / sizeof kIcru49[0];
  if (e <= kIcru49[0][0]) return kIcru49[0][1] * std::sqrt(kIcru49[0][0] / e);
  for (int i = 1; i < n; ++i)
    if (e <= kIcru49[i][0]) {
      const double t = std::log(e / kIcru49[i - 1][0]) / std::log(kIcru49[i][0] / kIcru49[i - 1][0]);
      return kIcru49[i - 1][1] * std::pow(kIcru49[i][1] / kIcru49[i - 1][1], t);
    }
  return kIcru49[n - 1][1];
}

// The mean over the slowing-down from 200 MeV of Birks' factor, per unit
// of deposited energy.
double mean_quench() {
  const int n = 20000;
  double s = 0;
  for (int i = 0; i < n; ++i) s += 1.0 / (1.0 + kBirks * stopping((i + 0.5) * 200.0 / n));
  return s / n;
}

// The same over the slowing-down of a 100 MeV alpha particle, with the
// coefficients kb in g/(MeV cm2) and c in their square: four times the
// stopping power of a proton of the same speed. The mass stopping powers
// of water and of a plastic scintillator differ by a few per cent at most.
double mean_alpha_quench(double kb, double c) {
  const int n = 20000;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const double sa = 4.0 * stopping((i + 0.5) * 100.0 / n * 0.93827231 / 3.72738025692891);
    s += 1.0 / (1.0 + kb * sa + c * sa * sa);
  }
  return s / n;
}

std::string water_deck() {
  return card("TITLE") + "200 MeV protons stopping in water\n" + card("GLOBAL") +
         card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         zqtest::two_water_cylinders_cards({"Water cylinder", "20.0", "10.0", "30.0", "200.0"}) +
         card("THRESHOL", {"", "", "1.0", "1.0"}) +
         card("PART-THR", {"-1.0E-5", "PROTON"}) +
         // R-Z dose in 1 cm shells and 1 mm slabs; energy, quenched energy and
         // LET-weighted dose in 1 mm slabs of the whole cylinder.
         card("USRBIN", {"11.0", "DOSE", "-21.0", "20.0", "0.0", "40.0"}, "dose") +
         card("USRBIN", {"0.0", "0.0", "0.0", "20.0", "1.0", "400.0"}, "&") +
         card("USRBIN", {"11.0", "ENERGY", "-22.0", "20.0", "0.0", "40.0"}, "energy") +
         card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "400.0"}, "&") +
         card("USRBIN", {"11.0", "ENERGY", "-23.0", "20.0", "0.0", "40.0"}, "quenched") +
         card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "400.0"}, "&") +
         card("TCQUENCH", {"0.0", "0.0126", "0.0", "quenched"}) +
         card("USRBIN", {"11.0", "DOSEQLET", "-24.0", "20.0", "0.0", "40.0"}, "doseqlet") +
         card("USRBIN", {"0.0", "0.0", "0.0", "1.0", "1.0", "400.0"}, "&") +
         // The hadron equivalent in both regions, one bin to 0.3 GeV.
         card("USRTRACK", {"1.0", "HEHAD-EQ", "-25.0", "front", "12566.37", "1.0"}, "hehad1") +
         card("USRTRACK", {"0.3", "0.0"}, "&") +
         card("USRTRACK", {"1.0", "HEHAD-EQ", "-25.0", "back", "37699.11", "1.0"}, "hehad2") +
         card("USRTRACK", {"0.3", "0.0"}, "&") +
         // The energy by region, in a region mesh and a user-defined one.
         card("USRBIN", {"2.0", "ENERGY", "-26.0", "back", "0.0", "0.0"}, "regions") +
         card("USRBIN", {"front", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") +
         card("USRBIN", {"8.0", "ENERGY", "-27.0", "back", "0.0", "1.0"}, "user") +
         card("USRBIN", {"front", "0.0", "-1.0", "1.0", "1.0", "1.0"}, "&") + card("START", {"200.0"}) +
         card("STOP");
}

// The records of a result file that hold n values.
std::vector<std::vector<float>> data_records(const std::filesystem::path& file, size_t n) {
  std::vector<std::vector<float>> out;
  for (const auto& r : usrdump::read_records(file.string()))
    if (r.size() == 4 * n) out.push_back(usrdump::reals(r));
  return out;
}

// Per-volume values of 400 slabs of 1 mm of the whole cylinder, per slab.
std::vector<double> slabs(const std::filesystem::path& file) {
  std::vector<double> v;
  const std::vector<float> cells = data_records(file, 400).at(0);
  for (float x : cells) v.push_back(x * kPi * 400.0 * 0.1);
  return v;
}

double sum(const std::vector<double>& v, size_t n) {
  double s = 0;
  for (size_t i = 0; i < n && i < v.size(); ++i) s += v[i];
  return s;
}

TEST(ResponseRun, ProtonsStoppingInWater) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), water_deck());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(out.find("score nothing"), std::string::npos);

  // The dose times the mass of each cell adds up to the 0.2 GeV of a proton.
  const std::vector<float> dose = data_records(dir / "fort.21", 8000).at(0);
  double deposited = 0;
  for (int iz = 0; iz < 400; ++iz)
    for (int ir = 0; ir < 20; ++ir) deposited += dose[ir + 20 * iz] * kPi * (2 * ir + 1) * 0.1;
  EXPECT_NEAR(deposited, 0.2, 0.005 * 0.2);

  const std::vector<double> energy = slabs(dir / "fort.22"), quenched = slabs(dir / "fort.23");
  // Over the first 2 cm, at the stopping power of 200 MeV protons.
  const double entrance = 1.0 / (1.0 + kBirks * 4.49);
  EXPECT_NEAR(sum(quenched, 20) / sum(energy, 20), entrance, 0.015 * entrance);
  const double whole = mean_quench();
  EXPECT_NEAR(whole, 0.87, 0.01);
  EXPECT_NEAR(sum(quenched, 400) / sum(energy, 400), whole, 0.02 * whole);

  // Dose equivalent over dose: Q(L) of ICRP 60 over the slowing-down.
  EXPECT_NEAR(sum(slabs(dir / "fort.24"), 400) / sum(energy, 400), 1.09, 0.05 * 1.09);

  // The proton track above 20 MeV: the CSDA ranges of 200 and 20 MeV
  // protons in water, 25.96 - 0.43 cm.
  const auto hehad = data_records(dir / "fort.25", 1 + 260);
  ASSERT_EQ(hehad.size(), 2u);
  const double track = hehad[0][0] * 12566.37 * 0.3 + hehad[1][0] * 37699.11 * 0.3;
  EXPECT_NEAR(track, 25.53, 0.015 * 25.53);

  const auto regions = data_records(dir / "fort.26", 2), user = data_records(dir / "fort.27", 2);
  ASSERT_EQ(regions.size(), 1u);
  ASSERT_EQ(user.size(), 1u);
  EXPECT_EQ(regions[0], user[0]);
  EXPECT_NEAR(regions[0][0] + regions[0][1], 0.2, 1e-6);
}

TEST(ResponseRun, NielAndDisplacementsInIron) {
  const std::string deck =
      card("TITLE") + "100 MeV protons in iron\n" + card("GLOBAL") + card("BEAM", {"-0.1"}, "PROTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + iron_cylinder() +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"IRON", "iron"}) + card("MAT-PROP", {"40.0", "", "", "IRON"}, "DPA-ENER") +
      iron_region("NIEL-DEP", "-21.0", "niel") + iron_region("RES-NIEL", "-22.0", "resniel") +
      iron_region("DPA-SCO", "-23.0", "dpa") + card("START", {"50.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(slurp(dir / "fort.11").find("score nothing"), std::string::npos);
  const double niel = data_records(dir / "fort.21", 1).at(0)[0];
  const double restricted = data_records(dir / "fort.22", 1).at(0)[0];
  const double dpa = data_records(dir / "fort.23", 1).at(0)[0];
  EXPECT_GT(niel, 1e-6);
  EXPECT_LT(niel, 1e-3);
  EXPECT_GT(restricted, 0.0);
  EXPECT_LE(restricted, niel);
  // Back from displacements to the damage energy (NRT, E_d = 40 eV, the
  // atoms of iron per cm3): part of the NIEL.
  const double atoms = 7.874 / 55.845 * 6.0221367e23;
  const double damage = dpa * atoms * 2.0 * 40e-9 / 0.8;
  EXPECT_GT(damage, 0.1 * niel);
  EXPECT_LE(damage, niel * (1 + 1e-6));
}

// Displacements per atom in a region whose density is scaled by 0.7
// (CORRFACT) and in iron of density 0.7 x 7.874 g/cm3 (its density effect
// that of solid iron, so that both lose energy alike): the same atoms per
// gram receive the same damage, so the displacements per unit of NIEL are
// the same. 1,000 protons of 100 MeV, nuclear interactions on.
TEST(ResponseRun, DisplacementsInAScaledRegionAsInTheLighterMaterial) {
  auto per_niel = [&](const char* material, const std::string& extra) {
    const std::string deck =
        card("TITLE") + "100 MeV protons in light iron\n" + card("GLOBAL") + card("BEAM", {"-0.1"}, "PROTON") +
        card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + iron_cylinder() +
        card("MATERIAL", {"26.0", "", "5.5118"}, "LIRON") +
        card("MAT-PROP", {"", "1.42857143", "", "LIRON"}) + card("LOW-MAT", {"LIRON", "26.0", "-2.0", "296.0"}, "IRON") +
        card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
        card("ASSIGNMA", {material, "iron"}) + extra + iron_region("NIEL-DEP", "-21.0", "niel") +
        iron_region("DPA-SCO", "-23.0", "dpa") + card("START", {"1000.0"}) + card("STOP");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const double niel = data_records(dir / "fort.21", 1).at(0)[0];
    const double dpa = data_records(dir / "fort.23", 1).at(0)[0];
    EXPECT_GT(niel, 1e-6);
    return dpa / niel;
  };
  const double light = per_niel("LIRON", "");
  const double scaled = per_niel("IRON", card("CORRFACT", {"0.7", "0.7", "", "iron"}));
  EXPECT_NEAR(scaled / light, 1.0, 0.03);
}

// One 100 MeV alpha stops in a plastic scintillator within 7 mm (nuclear
// interactions off), scored in slabs of 20 um. A slab's deposit over its
// mass thickness is the stopping power of the steps that cross it, so its
// quenched deposit is the deposit times Birks' factor at that stopping
// power, with the card's coefficients in g/(MeV cm2) and their square.
TEST(ResponseRun, AlphasQuenchedToSecondOrderInAScintillator) {
  constexpr int kSlabs = 350;
  constexpr double kB = 0.0126, kC = 1e-4, kRho = 1.032, kDz = 0.7 / kSlabs;
  auto slabs = [](const char* q, const char* unit, const char* name) {
    return card("USRBIN", {"10.0", q, unit, "5.0", "5.0", "0.7"}, name) +
           card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "350.0"}, "&");
  };
  const std::string deck =
      card("TITLE") + "100 MeV alphas stopping in a plastic scintillator\n" + card("GLOBAL") +
      card("BEAM", {"-0.1"}, "4-HELIUM") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Scintillator\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 100.0\n"
      "RCC scint 0.0 0.0 0.0 0.0 0.0 0.7 5.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -scint\n"
      "scint 5 +scint\n"
      "END\n" +
      card("GEOEND") + card("MATERIAL", {"", "", "1.032"}, "PLASCINT") +
      card("COMPOUND", {"0.52538", "HYDROGEN", "0.47462", "CARBON"}, "PLASCINT") +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"PLASCINT", "scint"}) + card("THRESHOL", {"", "", "1.0", "1.0"}) +
      card("PART-THR", {"-1.0E-5", "4-HELIUM"}) + slabs("ENERGY", "-21.0", "energy") +
      slabs("ENERGY", "-22.0", "birks") + slabs("ENERGY", "-23.0", "birks2") +
      card("TCQUENCH", {"0.0", "0.0126", "0.0", "birks"}) + card("TCQUENCH", {"0.0", "0.0126", "1.0E-4", "birks2"}) +
      card("START", {"1.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find("      Birk law quenching factors:  1.26E+01 g/(GeV cmq), 1.00E+02 [g/(GeV cmq)]^2"),
            std::string::npos)
      << out;

  // Deposits per slab in GeV.
  std::vector<double> e, q1, q2;
  const std::pair<int, std::vector<double>*> files[] = {{21, &e}, {22, &q1}, {23, &q2}};
  for (auto [unit, v] : files) {
    const auto recs = data_records(dir / ("fort." + std::to_string(unit)), kSlabs);
    ASSERT_EQ(recs.size(), 1u) << unit;
    for (float x : recs[0]) v->push_back(x * 100.0 * kDz);
  }
  EXPECT_NEAR(sum(e, kSlabs), 0.1, 1e-6);
  // Slab by slab over the first 4 mm, above about 60 MeV (deeper the
  // stopping power changes within a step): the largest relative deviation
  // of each order and its slab.
  double f1 = 0, f2 = 0, worst1 = 0, worst2 = 0;
  int n = 0, at1 = -1, at2 = -1;
  for (int i = 0; i < kSlabs; ++i) {
    if (!(e[i] > 0)) continue;
    const double s = e[i] * 1000.0 / (kRho * kDz);  // MeV cm2/g
    const double k1 = 1.0 / (1.0 + kB * s), k2 = 1.0 / (1.0 + kB * s + kC * s * s);
    f1 += e[i] * k1;
    f2 += e[i] * k2;
    if (i >= 200) continue;
    ++n;
    const double d1 = std::fabs(q1[i] / e[i] / k1 - 1.0), d2 = std::fabs(q2[i] / e[i] / k2 - 1.0);
    if (d1 > worst1) worst1 = d1, at1 = i;
    if (d2 > worst2) worst2 = d2, at2 = i;
  }
  EXPECT_EQ(n, 200);
  EXPECT_LT(worst1, 0.005) << "slab " << at1;
  EXPECT_LT(worst2, 0.005) << "slab " << at2;
  // Over the whole range, through the Bragg peak where the second order
  // dominates; and as the slowing-down of an alpha particle of the
  // stopping powers of ICRU Report 49 gives it (about 0.317 and 0.184).
  EXPECT_NEAR(sum(q1, kSlabs), f1, 0.005 * f1);
  EXPECT_NEAR(sum(q2, kSlabs), f2, 0.005 * f2);
  const double m1 = mean_alpha_quench(kB, 0.0), m2 = mean_alpha_quench(kB, kC);
  EXPECT_NEAR(sum(q1, kSlabs) / 0.1, m1, 0.03 * m1);
  EXPECT_NEAR(sum(q2, kSlabs) / 0.1, m2, 0.03 * m2);
}

}  // namespace
}  // namespace zqtest
