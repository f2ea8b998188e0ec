// Electron and positron transport through the whole program: the track
// length of electrons slowing down in water against the CSDA ranges, the
// share of positrons annihilating in flight against Heitler's cross section
// along their slowing down, the step table printout, the multiple scattering of electrons through gold
// foils against the measured widths, the electrons leaving a thin foil
// counted at its two faces, a 1 GeV shower in lead against the
// shower-profile parametrisation, and the biasing options keeping the
// deposited energy unbiased.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "input/zqoram.h"
#include "runtime/abort.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/records.h"
#include "usdraw_counts.h"

namespace {

using cardtest::card;

constexpr double kPi = 3.141592653589793;

std::string sphere_geometry(const std::string& radius, const std::string& name) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 One sphere\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH inner 0.0 0.0 0.0 " + radius + "\n"
         "END\n" + name + " 5 +inner\n" +
         "blkhole 5 +blkbody -inner\n"
         "END\n" + card("GEOEND");
}

std::string water() {
  return card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
}

// "GeV missing" of the summary, as a fraction of the energy available.
double missing(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(([-0-9.E+]+) +\( *[-0-9.*]+ *%\) +GeV missing)"))) return 1e30;
  return std::stod(m[1]);
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// 10 MeV electrons inside a large water sphere, cuts of 5 MeV (e+/e-) and
// 10 MeV (photons): no delta ray and no photon is made, each electron runs
// from 10 to 5 MeV. `fix` is the EMFFIX card.
std::string water_deck(const std::string& fix, const std::string& primaries) {
  return card("TITLE") + "10 MeV electrons in water\n" + card("BEAM", {"-0.01"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + sphere_geometry("100.0", "sphere") + water() +
         card("ASSIGNMA", {"WATER", "sphere"}) + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("EMF") +
         card("EMFCUT", {"-0.005", "0.01", "1.0", "WATER", "WATER"}, "PROD-CUT") +
         card("EMFCUT", {"-0.005", "0.01", "0.0", "sphere", "sphere"}) + fix +
         card("USRTRACK", {"-1.0", "ELECTRON", "-31.0", "sphere", "1.0", "1.0"}, "tracks") +
         card("USRTRACK", {"0.01", "0.0001"}, "&") + card("START", {primaries}) + card("STOP");
}

// With the e+/e- loss fluctuations of the defaults as with them switched
// off (IONFLUCT): the fluctuations keep the mean loss, so the track length
// stays.
TEST(ElectronRun, TrackLengthInWaterIsTheDifferenceOfTheCsdaRanges) {
  for (const std::string fluct : {"", "off"}) {
    const std::string extra = fluct.empty() ? "" : card("IONFLUCT", {"0.0", "-1.0", "1.0", "WATER", "WATER"});
    zqtest::TempDir dir;
    const zqtest::ChildResult r =
        zqtest::run_zqora(dir.path(), water_deck(card("EMFFIX", {"WATER", "0.02"}, "PRINT") + extra, "1000.0"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.31"));
    ASSERT_EQ(recs.size(), 3u);
    // One energy bin of 9.9 MeV over a volume of 1 cm3: fluence per GeV.
    const double track = zqtest::reals_of(recs[2]).at(0) * 0.0099;
    // ESTAR CSDA ranges at I = 75 eV: 4.975 cm at 10 MeV, 2.550 cm at 5 MeV.
    EXPECT_NEAR(track, 4.975 - 2.550, 0.03 * 2.425) << fluct;
    EXPECT_NEAR(missing(out), 0.0, 1e-9) << fluct;
    EXPECT_EQ(out.find("dE/dx fluctuations not activated for this medium") == std::string::npos, fluct.empty());
  }
}

// 1 MeV positrons stop in a water sphere of 1 cm (their range is 0.44 cm).
// With a photon cut below the electron mass they annihilate at rest and
// nearly all of the two 511 keV photons leave the sphere; with a cut of
// 1 MeV they deposit their kinetic energy and both rest masses.
TEST(ElectronRun, PositronsAnnihilateAtRestUnlessPhotonsAreCut) {
  const struct {
    const char* photon_cut;  // GeV
    double escape_low, escape_high;  // GeV per positron
  } cases[] = {{"0.00001", 0.9e-3, 1.022e-3}, {"0.001", 0.0, 0.05e-3}};
  for (const auto& c : cases) {
    const std::string deck =
        card("TITLE") + "Positrons in water\n" + card("BEAM", {"-0.001"}, "POSITRON") +
        card("BEAMPOS", {"0.0", "0.0", "0.0"}) + sphere_geometry("1.0", "sphere") + water() +
        card("ASSIGNMA", {"WATER", "sphere"}) + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("EMF") +
        card("EMFCUT", {"-0.0001", c.photon_cut, "1.0", "WATER", "WATER"}, "PROD-CUT") +
        card("EMFCUT", {"-0.0001", c.photon_cut, "0.0", "sphere", "sphere"}) + card("START", {"1000.0"}) +
        card("STOP");
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    const double escaping = zqtest::balance_value(out, " GeV particles escaping the system");
    EXPECT_GT(escaping, c.escape_low) << c.photon_cut;
    EXPECT_LT(escaping, c.escape_high) << c.photon_cut;
    EXPECT_NEAR(escaping + zqtest::balance_value(out, " GeV electro-magnetic showers"), 1.0e-3 + 1.022e-3, 1e-7);
  }
}

// 10 MeV positrons slow down and stop in a water cylinder (5 cm radius, 8 cm
// long; their range is 4.9 cm), cuts of 100 keV (e+/e-) and 10 keV
// (photons). The chance of annihilating in flight is 1 - exp(-integral of
// n_e sigma(T) dT / S(T)) from the cut to 10 MeV, with sigma Heitler's
// two-photon cross section on free electrons and S the total stopping power
// of water for positrons (collision part from the Bethe formula for
// positrons with I = 75 eV and the density effect, radiative part from the
// standard electron tables): 0.135. Every other positron annihilates at rest
// (the few that backscatter out of the target do neither, and the pairs of
// the bremsstrahlung photons add a few more). The user dump counts the two
// kinds of event (codes 214 and 215).
TEST(ElectronRun, PositronsAnnihilateInFlightAsHeitlersCrossSectionAlongTheirSlowingDown) {
  const std::string deck =
      card("TITLE") + "Positrons stopping in water\n" + card("BEAM", {"-0.01"}, "POSITRON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Water cylinder\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 1000.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 8.0 5.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -target\n"
      "water 5 +target\n"
      "END\n" +
      card("GEOEND") + water() + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"WATER", "water"}) + card("EMF") +
      card("EMFCUT", {"-0.0001", "0.00001", "1.0", "WATER", "WATER"}, "PROD-CUT") +
      card("EMFCUT", {"-0.0001", "0.00001", "0.0", "water", "water"}) +
      card("USERDUMP", {"100.0", "18.0", "7.0", "1.0"}) + card("START", {"3000.0"}) + card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(
      dir.path(),
      [] {
        zqora::reset_input_state_for_tests();
        zqtest::use_data_directory();
        const int st = zqora::run_program([] { zqora::zqoram(0); });
        std::printf("%d %d\n", zqtest::usdraw_calls[214], zqtest::usdraw_calls[215]);
        std::fflush(stdout);
        return st;
      },
      deck);
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  std::istringstream in(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1));
  int in_flight = 0, at_rest = 0;
  in >> in_flight >> at_rest;
  const double annihilated = in_flight + at_rest;
  EXPECT_NEAR(annihilated / 3000.0, 1.0, 0.02);
  // Binomial error 0.006.
  EXPECT_NEAR(in_flight / annihilated, 0.135, 0.025) << in_flight << " in flight, " << at_rest << " at rest";
}

// The step table of EMFFIX "PRINT": its heading lines, one line per grid
// node with the energy and the two step limits, and the last node
// extrapolated from the two before it.
TEST(ElectronRun, StepTablePrintout) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r =
      zqtest::run_zqora(dir.path(), water_deck(card("EMFFIX", {"WATER", "0.7"}, "PRINT"), "1.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  for (const char* head : {" Ecutml:", "   Ecutm:", " Ethnsz:", " Minimum starting kinetic energy:"})
    EXPECT_EQ(count_of(out, head), 1) << head;
  EXPECT_EQ(count_of(out, "\n    Energy         Tmxs-el        Tmxs-po        dE/dx-el       dE/dx-po       Xr-el\n"), 1);
  EXPECT_EQ(count_of(out, "\n     (MeV)           (cm)           (cm)         (MeV/cm)       (MeV/cm)       (rad)\n"), 1);
  // The fraction 0.7 is used as 0.5.
  EXPECT_EQ(count_of(out, "**** Maximum energy loss per step set to 0.500 of the total energy"), 1);
  std::istringstream in(out.substr(out.find("(MeV/cm)       (rad)")));
  std::string line;
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<double> v;
    double x;
    while (l >> x) v.push_back(x);
    if (v.size() != 6) break;
    rows.push_back(v);
  }
  ASSERT_GT(rows.size(), 50u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i][0], rows[i - 1][0]);
  const std::size_t n = rows.size() - 1;
  for (int k : {1, 2}) EXPECT_NEAR(rows[n][k], 2 * rows[n - 1][k] - rows[n - 2][k], 1e-4 * rows[n][k]);
  // Steps grow with the energy and stay below the CSDA range.
  EXPECT_GT(rows[n - 1][1], rows[n / 2][1]);
}

// A pencil beam of 15.7 MeV electrons through a gold foil; the one-way
// current of the electrons that leave its back face, per unit solid angle
// in 60 bins up to 0.03 sr.
std::string foil_deck(double thickness) {
  const std::string t = std::to_string(thickness);
  return card("TITLE") + "Gold foil\n" + card("BEAM", {"-0.0157"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Foil\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "RPP void -500.0 500.0 -500.0 500.0 -500.0 500.0\n"
         "RPP foil -100.0 100.0 -100.0 100.0 0.0 " + t + "\n" +
         "RPP behind -100.0 100.0 -100.0 100.0 " + t + " 20.0\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -foil -behind\n"
         "gold 5 +foil\n"
         "empty 5 +behind\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"GOLD", "gold"}) + card("ASSIGNMA", {"VACUUM", "empty"}) + card("EMF") +
         card("USRBDX", {"-1.0", "ELECTRON", "-47.0", "gold", "empty", "1.0"}, "angles") +
         card("USRBDX", {"0.0161", "0.005", "1.0", "0.03", "0.0", "60.0"}, "&") + card("START", {"20000.0"}) +
         card("STOP");
}

struct Foil {
  double areal;  // mg/cm2
  double width;  // measured 1/e width (degrees)
};

class GoldFoil : public ::testing::TestWithParam<Foil> {};

TEST_P(GoldFoil, WidthAgreesWithTheMeasurement) {
  const Foil& f = GetParam();
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), foil_deck(f.areal * 1e-3 / 19.32));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.47"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> v = zqtest::reals_of(recs[2]);
  ASSERT_EQ(v.size(), 60u);
  // Gaussian core: ln f against theta^2 over the bins above f(0)/e^1.2.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  int n = 0;
  for (int k = 0; k < 60; ++k) {
    if (v[k] <= 0.0f || v[k] < v[0] * std::exp(-1.2)) continue;
    const double th = std::acos(1.0 - (k + 0.5) * 0.0005 / (2.0 * kPi));
    const double x = th * th, y = std::log(v[k]);
    sx += x, sy += y, sxx += x * x, sxy += x * y, ++n;
  }
  ASSERT_GE(n, 5);
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double width = std::sqrt(-1.0 / slope) * 180.0 / kPi;
  EXPECT_NEAR(width, f.width, 0.05 * f.width);
}

// Hanson et al. (1951), 15.7 MeV electrons on gold.
INSTANTIATE_TEST_SUITE_P(Hanson, GoldFoil, ::testing::Values(Foil{18.66, 2.58}, Foil{37.28, 3.76}));

// 1 MeV electrons on a 10 um gold foil (0.019 g/cm2, a fortieth of their
// range): every electron leaves the foil, about 5 % backwards. The electrons
// crossing each face are counted by one-way current estimators (one energy
// and one angle bin); with single scattering at boundaries (MULSOPT
// GLOBEMF) the exits from the foil end in a zero step, and they must be
// counted all the same.
TEST(ElectronRun, ExitsFromAFoilAreCountedWithSingleScatteringAtBoundaries) {
  const struct {
    const char* what;
    std::string card;
  } cases[] = {{"multiple scattering", ""},
               {"single scattering at boundaries", card("MULSOPT", {"0.0", "0.0", "0.0", "1.0"}, "GLOBEMF")}};
  for (const auto& c : cases) {
    const std::string deck =
        card("TITLE") + "Electrons through a gold foil\n" + card("BEAM", {"-0.001"}, "ELECTRON") +
        card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Gold foil\n" +
        "SPH blkbody 0.0 0.0 0.0 10000.0\n"
        "SPH void 0.0 0.0 0.0 1000.0\n"
        "RPP foil -100.0 100.0 -100.0 100.0 0.0 0.001\n"
        "XYP front 0.0\n"
        "END\n"
        "blkhole 5 +blkbody -void\n"
        "before 5 +void +front\n"
        "gold 5 +foil\n"
        "after 5 +void -front -foil\n"
        "END\n" +
        card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "before"}) +
        card("ASSIGNMA", {"GOLD", "gold"}) + card("ASSIGNMA", {"VACUUM", "after"}) + card("EMF") +
        card("EMFCUT", {"-0.00001", "0.000001", "1.0", "GOLD", "GOLD"}, "PROD-CUT") +
        card("EMFCUT", {"-0.00001", "0.000001", "0.0", "gold", "gold"}) + c.card +
        card("USRBDX", {"1.0", "ELECTRON", "-23.0", "gold", "after", "1.0"}, "forward") +
        card("USRBDX", {"0.00101", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") +
        card("USRBDX", {"1.0", "ELECTRON", "-23.0", "gold", "before", "1.0"}, "backward") +
        card("USRBDX", {"0.00101", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") + card("START", {"500.0"}) +
        card("STOP");
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.23"));
    ASSERT_EQ(recs.size(), 5u) << c.what;
    // Current per GeV and per unit solid angle: times the bin width and 2 pi.
    const double forward = zqtest::reals_of(recs[2]).at(0) * 0.00101 * 2.0 * kPi;
    const double backward = zqtest::reals_of(recs[4]).at(0) * 0.00101 * 2.0 * kPi;
    // The currents count the knock-on electrons leaving the foil as well
    // (forward and backward sum to 1.016 over 20,000 primaries, 0.98 of
    // them forward), so 500 primaries may send slightly more than one
    // electron forward each; a crossing counted twice would send nearly two.
    EXPECT_GT(forward, 0.9) << c.what;
    EXPECT_LT(forward, 1.03) << c.what;
    EXPECT_GT(backward, 0.02) << c.what;
    EXPECT_LT(backward, 0.1) << c.what;
    EXPECT_GT(forward + backward, 0.99) << c.what;
  }
}

// 2 MeV electrons through 0.5 cm of water with multiple scattering switched
// off (MULSOPT WHAT(3) = 3): every step is straight, so the energy left in
// the water is the collision loss along 0.5 cm less the delta rays that
// leave it, however the water is split into regions. The collision
// stopping power of water is 1.82-1.85 MeV cm2/g from 1 to 2 MeV, about
// 0.91-0.92 MeV over 0.5 cm. A straight step cut by a boundary used to be
// charged its whole proposed length: 0.966 MeV in one region (the exit
// step) and 1.115 MeV in 50 slabs.
TEST(ElectronRun, StraightStepsWithoutScatteringLoseTheEnergyOfThePathTravelled) {
  const auto deposit = [](int slabs) {
    std::string bodies, regions, vacuum = "vacuum 5 +void";
    for (int i = 0; i < slabs; ++i) {
      std::ostringstream body;
      body << "RPP s" << i << " -50.0 50.0 -50.0 50.0 " << 0.5 * i / slabs << " " << 0.5 * (i + 1) / slabs << "\n";
      bodies += body.str();
      regions += "r" + std::to_string(i) + " 5 +s" + std::to_string(i) + "\n";
      vacuum += (i % 10 == 9 ? "\n         -s" : " -s") + std::to_string(i);
    }
    const std::string last = "r" + std::to_string(slabs - 1);
    const std::string deck =
        card("TITLE") + "Straight electrons through water slabs\n" + card("BEAM", {"-0.002"}, "ELECTRON") +
        card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Water slabs\n" +
        "SPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n" + bodies + "END\n" +
        "blkhole 5 +blkbody -void\n" + vacuum + "\n" + regions + "END\n" + card("GEOEND") + water() +
        card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
        card("ASSIGNMA", {"WATER", "r0", last}) + card("EMF") +
        card("EMFCUT", {"-1.0E-5", "1.0E-6", "1.0", "WATER", "WATER"}, "PROD-CUT") +
        card("EMFCUT", {"-1.0E-5", "1.0E-6", "0.0", "r0", last}) +
        card("MULSOPT", {"", "", "3.0", "WATER", "WATER"}) + card("START", {"1000.0"}) + card("STOP");
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
    EXPECT_EQ(r.status, 0) << r.err;
    return zqtest::balance_value(zqtest::slurp(dir / "fort.11"), "GeV electro-magnetic showers");
  };
  const double one = deposit(1), split = deposit(25);
  EXPECT_GT(one, 0.00088);
  EXPECT_LT(one, 0.00094);
  EXPECT_NEAR(split, one, 0.01 * one);
}

// 1 GeV electrons through a lead foil of a hundredth of a radiation length
// (56 um, wide): the photons leaving it, in ten logarithmic bins per decade
// from 0.1 to 10 MeV. At a few MeV the spectrum is the completely screened
// one, k dN/dk = t (4/3 + (Z^2 + Z) / (9 (Z^2 (L_rad - f) + Z L'_rad)))
// = 1.366 t. Below 1 MeV the dielectric response of the medium cuts it by
// k^2 / (k^2 + k_p^2), k_p being gamma times the plasma energy of lead
// (61.1 eV from its electron density): 0.12 MeV at 1 GeV. Over the band
// from 0.2 to 0.5 MeV this leaves 0.864 of the photons of an equal band at
// 2 to 5 MeV; the LPM effect and the absorption in the foil take a further
// 2 to 4 %.
TEST(ElectronRun, SoftBremsstrahlungOfAThinLeadFoilFollowsTheDielectricSuppression) {
  const std::string deck =
      card("TITLE") + "1 GeV electrons through a thin lead foil\n" + card("BEAM", {"-1.0"}, "ELECTRON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Lead foil\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 1000.0\n"
      "RPP foil -100.0 100.0 -100.0 100.0 0.0 0.005612\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -foil\n"
      "foil 5 +foil\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"LEAD", "foil"}) + card("EMF") +
      card("EMFCUT", {"-0.001", "0.00005", "1.0", "LEAD", "LEAD"}, "PROD-CUT") +
      card("EMFCUT", {"-0.001", "0.00005", "0.0", "foil", "foil"}) +
      card("USRBDX", {"-1.0", "PHOTON", "-21.0", "foil", "vacuum", "1.0"}, "photons") +
      card("USRBDX", {"0.01", "0.0001", "20.0", "0.0", "0.0", "1.0"}, "&") + card("START", {"200000.0"}) +
      card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<float> v = zqtest::last_record_reals(zqtest::slurp(dir / "fort.21"));
  ASSERT_GE(v.size(), 20u);
  // Photons per electron in bins i .. i + 3 (a factor 2.51 in energy): the
  // current per GeV and per unit solid angle times the bin width and 2 pi.
  const auto band = [&](int i) {
    double n = 0;
    for (int j = i; j < i + 4; ++j) n += v[j] * 1e-4 * (std::pow(10.0, (j + 1) / 10.0) - std::pow(10.0, j / 10.0)) * 2 * kPi;
    return n;
  };
  const double soft = band(3), hard = band(13);  // 0.2 to 0.5 MeV, 2 to 5 MeV
  // 2,500 photons in the hard band: 2 % each, 3 % for the ratio.
  EXPECT_NEAR(hard / (0.01 * 1.366 * 0.4 * std::log(10.0)), 1.0, 0.06) << hard;
  const double kp = 1000.511 / 0.51099906 * 61.07e-6;  // MeV
  const double lo = 0.1 * std::pow(10.0, 0.3), hi = 0.1 * std::pow(10.0, 0.7);
  const double dielectric = 0.5 * std::log((hi * hi + kp * kp) / (lo * lo + kp * kp)) / std::log(hi / lo);
  EXPECT_NEAR(soft / hard, 0.97 * dielectric, 0.08) << "soft " << soft << ", hard " << hard;
}

// 1 GeV electrons on a lead cylinder, radius and length 20 cm; the
// deposited energy in R-Z bins of 0.4005 cm (a quarter Moliere radius) by
// 1 mm.
std::string lead_deck(const std::string& extra, const std::string& energy, const std::string& primaries) {
  return card("TITLE") + "Electrons on lead\n" + card("BEAM", {energy}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Lead cylinder\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 20.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -targ\n"
         "target 5 +targ\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"LEAD", "target"}) + card("EMF") +
         card("EMFCUT", {"-0.0001", "0.00001", "1.0", "LEAD", "LEAD"}, "PROD-CUT") +
         card("EMFCUT", {"-0.0001", "0.00001", "0.0", "target", "target"}) + extra +
         card("START", {primaries}) + card("STOP");
}

// A shower in lead with loss fluctuations of e+/e- closes its energy
// balance.
TEST(ElectronRun, ShowerInLeadWithFluctuationsKeepsItsEnergy) {
  zqtest::TempDir dir;
  const std::string fluct = card("IONFLUCT", {"0.0", "1.0", "1.0", "LEAD", "LEAD"});
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_deck(fluct, "-1.0", "10.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(out.find("dE/dx fluctuations not activated for this medium"), std::string::npos);
  EXPECT_NEAR(missing(out), 0.0, 1e-9);
  EXPECT_GT(zqtest::balance_value(out, " GeV electro-magnetic showers"), 0.5);
}

TEST(ElectronRun, LongRunningShowerProfileInLead) {
  const std::string bins = card("USRBIN", {"1.0", "EM-ENRGY", "-21.0", "20.025", "0.0", "20.0"}, "edep") +
                           card("USRBIN", {"0.0", "0.0", "0.0", "50.0", "1.0", "200.0"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_deck(bins, "-1.0", "100.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_NEAR(missing(out), 0.0, 1e-9);
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> v = zqtest::reals_of(recs[2]);
  ASSERT_EQ(v.size(), 50u * 200u);
  const double dr = 20.025 / 50, dz = 0.1, x0 = 0.5612;
  std::vector<double> radial(50, 0.0), depth(200, 0.0);
  double total = 0;
  for (int iz = 0; iz < 200; ++iz)
    for (int ir = 0; ir < 50; ++ir) {
      const double e = v[iz * 50 + ir] * kPi * ((ir + 1) * (ir + 1) - ir * ir) * dr * dr * dz;
      radial[ir] += e, depth[iz] += e, total += e;
    }
  double inside = 0;
  for (int ir = 0; ir < 14; ++ir) {
    inside += radial[ir];
    if (ir == 3) {
      EXPECT_NEAR(inside / total, 0.90, 0.04);  // one Moliere radius
    }
  }
  EXPECT_NEAR(inside / total, 0.99, 0.015);  // 3.5 Moliere radii
  // Gamma-function fit of the longitudinal profile: least squares over a
  // grid of the shape (a) and scale (b) parameters; t_max = (a - 1)/b.
  double best = 1e30, tmax = 0;
  for (int ia = 0; ia < 150; ++ia)
    for (int ib = 0; ib < 60; ++ib) {
      const double a = 2.0 + 0.02 * ia, b = 0.3 + 0.005 * ib, g = std::tgamma(a);
      double err = 0;
      for (int iz = 0; iz < 200; ++iz) {
        const double t = (iz + 0.5) * dz / x0;
        const double f = b * std::pow(b * t, a - 1) * std::exp(-b * t) / g * dz / x0;
        err += (depth[iz] / total - f) * (depth[iz] / total - f);
      }
      if (err < best) best = err, tmax = (a - 1) / b;
    }
  EXPECT_NEAR(tmax, 4.40, 1.0);
}

// The energy left in a 1 cm lead slab (1.8 radiation lengths) by 100 MeV
// electrons, per primary, from `runs` consecutive runs (each starts from
// the seeds the one before wrote): its mean and the standard error of the
// mean.
struct Deposit {
  double mean = 0, error = 0;
};

Deposit slab_deposit(const std::string& bias, int runs, bool roulette) {
  std::vector<double> d;
  std::string seeds;
  for (int k = 0; k < runs; ++k) {
    std::string deck = lead_deck(bias + (seeds.empty() ? "" : card("RANDOMIZ", {"1.0"})), "-0.1", "300.0");
    const std::size_t at = deck.find("RCC targ 0.0 0.0 0.0 0.0 0.0 20.0 20.0");
    deck.replace(at, 38, "RCC targ 0.0 0.0 0.0 0.0 0.0 1.0 20.0");
    zqtest::TempDir dir;
    if (!seeds.empty()) zqtest::spit(dir / "fort.1", seeds);
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    // A roulette keeps the energy on average only.
    if (!roulette) {
      EXPECT_NEAR(missing(out), 0.0, 1e-9);
    }
    d.push_back(zqtest::balance_value(out, " GeV electro-magnetic showers"));
    seeds = zqtest::slurp(dir / "fort.2");
  }
  Deposit s;
  for (double x : d) s.mean += x / runs;
  double var = 0;
  for (double x : d) var += (x - s.mean) * (x - s.mean) / (runs - 1);
  s.error = std::sqrt(var / runs);
  return s;
}

// One test per biasing, each against the same analogue runs (the same
// seeds give the same deposits), so that ctest runs the three side by side.
struct BiasCase {
  const char* name;
  const char* what;
  std::string card;
  bool roulette;
};

void PrintTo(const BiasCase& c, std::ostream* os) { *os << c.what; }

class BiasedDeposit : public ::testing::TestWithParam<BiasCase> {};

TEST_P(BiasedDeposit, LongRunningBiasingKeepsTheDepositedEnergy) {
  const BiasCase& c = GetParam();
  const Deposit plain = slab_deposit("", 6, false);
  const Deposit b = slab_deposit(c.card, 6, c.roulette);
  const double sigma = std::sqrt(plain.error * plain.error + b.error * b.error);
  EXPECT_LT(std::fabs(b.mean - plain.mean), 3.5 * sigma) << c.what << ": " << b.mean << " vs " << plain.mean;
}

INSTANTIATE_TEST_SUITE_P(
    ElectronRun, BiasedDeposit,
    ::testing::Values(
        BiasCase{"LeadingParticle", "leading particle",
                 card("EMF-BIAS", {"1022.0", "0.1", "0.1", "target", "target"}, "LPBEMF"), false},
        BiasCase{"BremsstrahlungEnhancement", "bremsstrahlung enhancement",
                 card("EMF-BIAS", {"0.25", "0.0", "1.0", "LEAD", "LEAD"}, "LAMBBREM"), false},
        BiasCase{"InteractionLengthWithRoulette", "interaction length with roulette",
                 card("EMF-BIAS", {"0.5", "0.0", "1.0", "LEAD", "LEAD"}, "LBRREMF"), true}),
    [](const ::testing::TestParamInfo<BiasCase>& info) { return std::string(info.param.name); });

}  // namespace
