// Whole runs through uniform magnetic fields given on MGNFIELD and switched
// on region by region with ASSIGNMA WHAT(5): the bundled deck of 1 GeV/c
// protons bent over 100 cm of vacuum by 1 T before a water slab, whose
// deposition must be centred where the analytic circle puts it, a proton
// ranging out at the boundary of a water region with a field, the work of
// a uniform electric field on protons, antiprotons, electrons and
// positrons, electrons and positrons it holds back or stops, muons that
// decay beyond the field and the decays in flight of pions and muons the
// field accelerates, and electrons and positrons on closed orbits in a
// vacuum field box.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/depth_dose.h"
#include "support/records.h"

namespace {

using zqtest::balance_value;

// A gap 0 < z < 100 cm, 10 m wide, of vacuum or of the given material in
// steps of at most 10 cm, with a uniform electric field (ex, 0, ez) GV/cm;
// the beam of kinetic energy ekin starts at z = -1 cm along +z; ten
// primaries.
std::string electric_gap_deck(const char* particle, double ekin, double ex, double ez,
                              const std::string& material = "VACUUM") {
  using cardtest::card;
  using cardtest::number;
  const std::string steps = material == "VACUUM" ? "" : card("STEPSIZE", {"", "10.0", "gap"});
  return card("TITLE") + "Work of a uniform electric field\n" + card("GLOBAL") +
         card("BEAM", {number(-ekin)}, particle) + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 gap\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "SPH void 0.0 0.0 0.0 50000.0\n"
         "RPP gap -500.0 500.0 -500.0 500.0 0.0 100.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -gap\n"
         "gap 5 +gap\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "gap", "", "", "2.0"}) + steps +
         card("ELCFIELD", {"", "", "", number(ex), "0.0", number(ez)}) + card("START", {"10.0"}) + card("STOP");
}

// The circle of a 1 GeV/c proton in 1 T: R = p / (0.299792458 B) m; after
// L = 100 cm along z it is at y = R - sqrt(R^2 - L^2) with the slope
// L / sqrt(R^2 - L^2); straight on through the 1 cm slab, the deposit is
// centred half a centimetre further.
TEST(FieldDeck, BendingMatchesTheHelixRadius) {
  const double R = 1.0 / 0.00299792458, L = 100.0;
  const double h = std::sqrt(R * R - L * L);
  const double y_slab = R - h, slope = L / h;
  ASSERT_NEAR(R, 333.56, 0.005);
  ASSERT_NEAR(y_slab, 15.34, 0.005);
  ASSERT_NEAR(slope, 0.314, 0.0005);
  const double y_centre = y_slab + 0.5 * slope;

  const std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/magnetic_bend.inp");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_EQ(out.find("magnetic or electric field is not available"), std::string::npos);

  // 200 y bins of 0.005 cm from 15 to 16 cm, 10 cm wide in x, 1 cm deep.
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> dose = zqtest::reals_of(recs[2]);
  ASSERT_EQ(dose.size(), 200u);
  const double dy = 0.005, volume = 10.0 * dy * 1.0;
  double sum = 0.0, moment = 0.0, lo = 99.0, hi = 0.0;
  for (std::size_t i = 0; i < dose.size(); ++i) {
    const double y = 15.0 + (i + 0.5) * dy, e = dose[i] * volume;
    sum += e;
    moment += e * y;
    if (e > 0.0) {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  }
  ASSERT_GT(sum, 0.0);
  EXPECT_NEAR(moment / sum, y_centre, 0.06);
  EXPECT_NEAR(moment / sum, 15.50, 0.06);
  // The tracks enter the slab at y_slab and leave it a slope further on:
  // the edges of the deposit, leaving out the last two per cent on either
  // side (a proton scattered in the slab and the secondaries of its nuclear
  // interactions, de-excitation photons among them, stray beyond them).
  double below = 0.0, edge_lo = 99.0, edge_hi = 0.0;
  for (std::size_t i = 0; i < dose.size(); ++i) {
    const double y = 15.0 + (i + 0.5) * dy;
    below += dose[i] * volume;
    if (below > 0.02 * sum) edge_lo = std::min(edge_lo, y);
    if (below < 0.98 * sum) edge_hi = y;
  }
  EXPECT_LE(lo, edge_lo);
  EXPECT_GE(hi, edge_hi);
  EXPECT_NEAR(edge_lo, y_slab, 0.03);
  EXPECT_NEAR(edge_hi, y_slab + slope, 0.03);

  // The energy balance closes and the binning holds nearly all that was
  // deposited: the nucleons and photons of nuclear interactions of the slab
  // carry some of it beyond its 1 cm window in y. With 1000 primaries that
  // share is a matter of a few interactions (a single secondary stopping in
  // the slab outside the window can take a few per cent of the whole
  // deposit): over eight random sequences it ranges from 0.1 % to 8.7 %.
  const double deposited = zqtest::deposited_in_matter(out);
  EXPECT_NEAR(sum, deposited, 0.12 * deposited);
  EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), zqtest::kBindingShare * balance_value(out, "GeV available per beam"));
}

// 8 MeV protons (below the 10 MeV threshold: they range out at once) enter
// a water slab with a 1 T field whose far side lies short of their range
// (0.0828 cm) by less than the boundary precision of the field step. The
// range-out step crosses into the vacuum with almost nothing left: its end
// point is pulled back into the water and the protons stop there, so all
// their energy is deposited in the slab and nothing leaves. A binning of
// two 0.082 cm depth bins (the slab, and the vacuum beyond it) shows it.
TEST(FieldDeck, RangeOutAtTheFieldRegionsBoundary) {
  const std::string deck =
      "TITLE\n"
      "Range-out at a field region's boundary\n"
      "GLOBAL\n"
      "BEAM        -0.008                                                    PROTON\n"
      "BEAMPOS         0.0       0.0      -1.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 slab\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 500.0\n"
      "RPP slab -50.0 50.0 -50.0 50.0 0.0 0.082\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -slab\n"
      "water 5 +slab\n"
      "END\n"
      "GEOEND\n"
      "MATERIAL                             1.0                              WATER\n"
      "COMPOUND         2.0  HYDROGEN       1.0    OXYGEN                    WATER\n"
      "ASSIGNMA    BLCKHOLE   blkhole\n"
      "ASSIGNMA      VACUUM    vacuum\n"
      "ASSIGNMA       WATER     water                           1.0\n"
      "MGNFIELD         0.0       0.0       0.0       1.0       0.0       0.0\n"
      "USRBIN          10.0    ENERGY     -21.0      50.0      50.0     0.164depth\n"
      "USRBIN         -50.0     -50.0       0.0       1.0       1.0       2.0&\n"
      "START         100.0\n"
      "STOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_NEAR(balance_value(out, "GeV hadron and muon dE/dx"), 0.008, 1e-9);
  EXPECT_EQ(balance_value(out, "GeV particles escaping the system"), 0.0);
  EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), 1e-9);
  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> depth = zqtest::reals_of(recs[2]);
  ASSERT_EQ(depth.size(), 2u);
  EXPECT_NEAR(depth[0] * 100.0 * 100.0 * 0.082, 0.008, 1e-6);
  EXPECT_EQ(depth[1], 0.0f);
  // Without the field the slab is simply too thin and the protons leave it.
  const std::string plain = zqtest::with_line(deck, "ASSIGNMA       WATER", "ASSIGNMA       WATER     water");
  zqtest::TempDir dir2;
  ASSERT_EQ(zqtest::run_zqora(dir2.path(), plain).status, 0);
  EXPECT_GT(balance_value(zqtest::slurp(dir2 / "fort.11"), "GeV particles escaping the system"), 1e-5);
}

// 100 MeV protons cross 100 cm of vacuum in a uniform electric field of
// 1 MV/cm (1e-3 GV/cm) along their motion (ELCFIELD, ASSIGNMA WHAT(5) = 2):
// they leave the geometry with q E L = 0.1 GeV more kinetic energy, which
// the energy balance shows as escaping beyond what the beam brought.
TEST(FieldDeck, ElectricFieldAlongTheMotionGivesQEL) {
  const std::string deck =
      "TITLE\n"
      "Protons accelerated by a uniform electric field\n"
      "GLOBAL\n"
      "BEAM          -0.1                                                    PROTON\n"
      "BEAMPOS         0.0       0.0      -1.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 gap\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 500.0\n"
      "RPP gap -50.0 50.0 -50.0 50.0 0.0 100.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -gap\n"
      "gap 5 +gap\n"
      "END\n"
      "GEOEND\n"
      "ASSIGNMA    BLCKHOLE   blkhole\n"
      "ASSIGNMA      VACUUM    vacuum\n"
      "ASSIGNMA      VACUUM       gap                           2.0\n"
      "ELCFIELD         0.0       0.0       0.0       0.0       0.0     0.001\n"
      "START          20.0\n"
      "STOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  const double beam = balance_value(out, "GeV available per beam particle divided into");
  const double escaping = balance_value(out, "GeV particles escaping the system");
  EXPECT_NEAR(beam, 0.1, 1e-9);
  EXPECT_NEAR(escaping - beam, 0.1, 1e-7);
}

// The work of a uniform electric field (ELCFIELD, ASSIGNMA WHAT(5) = 2)
// over 100 cm of vacuum or of hydrogen gas, on shower particles and on a
// negative hadron. The energy balance does not book what the field gives,
// so "GeV missing" is minus the work (in the gas the 0.04 MeV of
// ionisation is deposited and booked). Along the field it is q E L:
// 0.1 GeV for an electron or a positron pushed by 1 MV/cm, -0.02 GeV for an
// electron held back by 0.2 MV/cm, -0.05 GeV for an antiproton held back
// by 0.5 MV/cm. Across the field (along x) the
// particle keeps p_z = p0 and gains p_x = q E t: at z = L it has gained
// W0 (cosh(q E L / p0) - 1), 0.0040120 GeV for a 50 MeV electron in
// 0.2 MV/cm. The shower works in MeV, the field movers in GeV: the
// electron's gain must not come out a thousand times too small. In the gas
// the shower ends each step at the point its multiple scattering chose,
// short of the path the field mover looked ahead along: the work is that
// of the path kept, not up to three times more.
TEST(FieldDeck, ElectricFieldWorkOnShowerParticlesAndHadrons) {
  struct Case {
    const char* particle;
    double ekin;       // GeV
    double available;  // the beam's energy in the balance: kinetic, and both rest masses of an antiparticle
    double ex, ez;     // field, GV/cm
    double work;       // GeV
    const char* material;
  };
  const double me = 0.00051099906, mp = 0.93827231;
  const double w0 = 0.05 + me, p0 = std::sqrt(0.05 * (0.05 + 2.0 * me));
  const double across = w0 * (std::cosh(0.0002 * 100.0 / p0) - 1.0);
  ASSERT_NEAR(across, 0.0040120, 1e-7);
  const std::vector<Case> cases = {
      {"ELECTRON", 0.05, 0.05, 0.0, -0.001, 0.1, "VACUUM"},
      {"POSITRON", 0.05, 0.05 + 2.0 * me, 0.0, 0.001, 0.1, "VACUUM"},
      {"ELECTRON", 0.05, 0.05, 0.0002, 0.0, across, "VACUUM"},
      {"APROTON", 0.1, 0.1 + 2.0 * mp, 0.0, 0.0005, -0.05, "VACUUM"},
      {"POSITRON", 0.05, 0.05 + 2.0 * me, 0.0, 0.001, 0.1, "HYDROGEN"},
      {"ELECTRON", 0.05, 0.05, 0.0, 0.0002, -0.02, "HYDROGEN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " in " + c.material + ", E = (" + cardtest::number(c.ex) + ", 0, " +
                 cardtest::number(c.ez) + ")");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), electric_gap_deck(c.particle, c.ekin, c.ex, c.ez, c.material));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    // A region with a field, electric only, takes steps of 10 cm at most
    // (times sin(89.01 degrees)), as STEPSIZE asks for in the gas.
    const auto lines = zqtest::lines_of(out);
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.rfind("     3  gap ", 0) == 0 && l.find("0.00000E+00     9.99852E+00") != std::string::npos;
              }),
              lines.end());
    const double beam = balance_value(out, "GeV available per beam particle divided into");
    EXPECT_NEAR(beam, c.available, 1e-4);
    // Printed to five significant figures.
    EXPECT_NEAR(balance_value(out, "GeV missing"), -c.work, 5e-5);
  }
}

// Protons of 5 and 55 MeV against 1 MV/cm: the field stops them within a
// step (5 cm in, and 55 cm in, a step of the whole gap). A step that ends
// with no kinetic energy left ends the track; it used to divide by the
// momentum it no longer has.
TEST(FieldDeck, ProtonBroughtToRestByTheField) {
  for (const double ekin : {0.005, 0.055}) {
    SCOPED_TRACE(ekin);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), electric_gap_deck("PROTON", ekin, 0.0, -0.001));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.signal, 0);
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NEAR(balance_value(out, "GeV available per beam particle divided into"), ekin, 1e-9);
    const double missing = balance_value(out, "GeV missing");
    EXPECT_GE(missing, -1e-9);
    EXPECT_LE(missing, ekin + 1e-9);
  }
}

// Electrons and positrons held back by a uniform electric field along z
// (0.2 MV/cm over 100 cm of vacuum, 1 MV/cm in hydrogen gas). At 50 MeV
// they lose q E L = 20 MeV and leave the gap with 30 MeV (a positron with
// both rest masses besides). At 5 MeV the field takes all the kinetic
// energy within a step (of 10 cm, which would end 25 cm in, or 5 cm in the
// gas): the particle stops at the end of the step and nothing passes. An
// electron ends there with nothing left; a positron in vacuum deposits its
// two rest masses, in the gas it annihilates at rest into photons that
// leave. The field's work is not booked, so "GeV missing" is minus it,
// less the little the gas holds (the ionisation of the 10 cm step, a few
// keV). Vacuum used to apply only a gain, so these particles crossed
// unslowed; in the gas a step that took more than the kinetic energy left
// the particle below its rest energy and the run ended on a floating-point
// trap.
TEST(FieldDeck, ElectricFieldHoldsBackAndStopsShowerParticles) {
  struct Case {
    const char* particle;
    double ekin;  // GeV
    double ez;    // field, GV/cm
    const char* material;
    double escaping;   // GeV per primary
    double deposited;  // electro-magnetic showers
    double missing;    // minus the field's work, less the deposit in the gas
    double tol;        // printed to five significant figures; the gas's few keV
  };
  const double me = 0.00051099906;
  const std::vector<Case> cases = {
      {"ELECTRON", 0.05, 0.0002, "VACUUM", 0.03, 0.0, 0.02, 1e-6},
      {"POSITRON", 0.05, -0.0002, "VACUUM", 0.03 + 2.0 * me, 0.0, 0.02, 1e-6},
      {"ELECTRON", 0.005, 0.0002, "VACUUM", 0.0, 0.0, 0.005, 1e-8},
      {"POSITRON", 0.005, -0.0002, "VACUUM", 0.0, 2.0 * me, 0.005, 1e-8},
      {"ELECTRON", 0.005, 0.001, "HYDROGEN", 0.0, 0.0, 0.005, 1e-5},
      {"POSITRON", 0.005, -0.001, "HYDROGEN", 2.0 * me, 0.0, 0.005, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " of " + cardtest::number(c.ekin) + " GeV in " + c.material);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), electric_gap_deck(c.particle, c.ekin, 0.0, c.ez, c.material));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.signal, 0);
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_NEAR(balance_value(out, "GeV particles escaping the system"), c.escaping, c.tol);
    EXPECT_NEAR(balance_value(out, "GeV missing"), c.missing, c.tol);
    // Nothing is booked negative: the gas holds a small positive deposit.
    const double shower = balance_value(out, "GeV electro-magnetic showers");
    EXPECT_GE(shower, c.deposited);
    EXPECT_LE(shower, c.deposited + c.tol);
    EXPECT_EQ(balance_value(out, "GeV particles below threshold"), 0.0);
  }
}

// Electrons and positrons started across a 1 T field in a vacuum box of
// 20 cm: at 5 MeV kinetic energy (p = 5.4873 MeV/c) they turn on a circle of
// R = p / (0.299792458 B) = 1.830 cm that never leaves the box, and nothing
// else ends them. The shower transport abandons a particle after a fixed
// number of steps (1e8; 1000 in the test build run here, whose user routine
// sets the count), says so on the listing and the error log, books its
// energy (kinetic, and both rest masses for a positron) as below threshold
// and goes on with the next primary. At 500 MeV (R = 167 cm) the circle
// leaves the box and the particle escapes as before.
TEST(FieldDeck, ClosedOrbitsInVacuumAreAbandoned) {
  struct Case {
    const char* particle;
    const char* energy;  // BEAM WHAT(1), GeV (negative: kinetic)
    int code;
    double booked;  // per primary, GeV
    bool trapped;
  };
  const double me = 0.00051099906;
  const std::vector<Case> cases = {
      {"ELECTRON", "-0.005", 3, 0.005, true},
      {"POSITRON", "-0.005", 4, 0.005 + 2.0 * me, true},
      {"ELECTRON", "-0.5", 3, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " " + c.energy);
    std::string beam(70, ' ');
    beam.replace(0, 4, "BEAM");
    const std::string e = c.energy;
    beam.replace(20 - e.size(), e.size(), e);
    beam += std::string(c.particle) + "\n";
    const std::string deck = "TITLE\n"
                             "Closed orbits in a vacuum field box\n"
                             "GLOBAL\n" +
                             beam +
                             "BEAMPOS         0.0       0.0       0.0\n"
                             "GEOBEGIN                                                              COMBNAME\n"
                             "  0 0 box\n"
                             "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                             "SPH void 0.0 0.0 0.0 500.0\n"
                             "RPP field -10.0 10.0 -10.0 10.0 -10.0 10.0\n"
                             "END\n"
                             "blkhole 5 +blkbody -void\n"
                             "vacuum 5 +void -field\n"
                             "bending 5 +field\n"
                             "END\n"
                             "GEOEND\n"
                             "ASSIGNMA    BLCKHOLE   blkhole\n"
                             "ASSIGNMA      VACUUM    vacuum\n"
                             "ASSIGNMA      VACUUM   bending                           1.0\n"
                             "MGNFIELD         0.0       0.0       0.0       1.0       0.0       0.0\n"
                             "START           2.0\n"
                             "STOP\n";
    zqtest::TempDir dir;
    const auto r = zqtest::run_child(dir.path(), [&]() -> int {
      setenv("ZQOPRO", ZQORA_SOURCE_DIR "/data/", 1);
      // Kept across the exec: a particle that is never abandoned ends the run here.
      const rlimit cpu{30, 31};
      setrlimit(RLIMIT_CPU, &cpu);
      execl(ZQORA_STEPGUARD_BIN, "zqora", static_cast<char*>(nullptr));
      return 127;
    }, deck);
    const std::string out = zqtest::slurp(dir / "fort.11"), err = zqtest::slurp(dir / "fort.15");
    ASSERT_EQ(r.signal, 0);
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    const std::string said = " *** Electr: particle abandoned after too many steps: code, region, energy";
    std::size_t n = 0;
    for (std::size_t at = out.find(said); at != std::string::npos; at = out.find(said, at + 1)) {
      ++n;
      std::istringstream rest(out.substr(at + said.size()));
      int code = 0, region = 0;
      double ekin = 0.0;
      rest >> code >> region >> ekin;
      EXPECT_EQ(code, c.code);
      EXPECT_EQ(region, 3);
      EXPECT_NEAR(ekin, 0.005, 1e-12);
    }
    EXPECT_EQ(n, c.trapped ? 2u : 0u);
    EXPECT_EQ(err.find(said) != std::string::npos, c.trapped);
    // Both primaries ran; the energy balance closes.
    EXPECT_NE(out.find("Total number of primaries run:              2 for a weight of: 2.000000E+00"),
              std::string::npos);
    const double beam_energy = balance_value(out, "GeV available per beam particle divided into");
    EXPECT_NEAR(balance_value(out, "GeV particles below threshold"), c.booked, 1e-7);  // printed to 5 digits
    EXPECT_NEAR(balance_value(out, "GeV particles escaping the system"), c.trapped ? 0.0 : beam_energy, 1e-9);
    EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), 1e-9);
  }
}

// A gap 0 < z < length cm, 1 m wide, of vacuum with a uniform electric field
// ez GV/cm along +z (steps of at most `step` cm), in a vacuum box that ends
// `beyond` cm past the gap inside a sphere of 500 m; the beam of kinetic
// energy ekin starts at z = -1 cm along +z.
std::string decay_gap_deck(const char* particle, double ekin, double ez, double length, double step, double beyond,
                           int primaries) {
  using cardtest::card;
  using cardtest::number;
  return card("TITLE") + "Decays in flight through a uniform electric field\n" + card("GLOBAL") +
         card("BEAM", {number(-ekin)}, particle) + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 gap\n" +
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "RPP void -60.0 60.0 -60.0 60.0 -2.0 " + number(length + beyond) + "\n" +
         "RPP gap -50.0 50.0 -50.0 50.0 0.0 " + number(length) + "\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -gap\n"
         "gap 5 +gap\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "gap", "", "", "2.0"}) + card("STEPSIZE", {"", number(step), "gap"}) +
         card("ELCFIELD", {"", "", "", "0.0", "0.0", number(ez)}) +
         card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
}

// Of the table of decays per beam particle, the row of `name`: the decays
// per primary, and the mean c tau (proper path over the decays, cm).
std::pair<double, double> decays_of(const std::string& out, const std::string& name) {
  const auto lines = zqtest::lines_of(out);
  auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Number of particles decayed per beam particle") != std::string::npos;
  });
  const std::string key = "(<c x tau> =", tail = (name + "        ").substr(0, 8);
  for (int k = 0; at != lines.end() && k < 80; ++at, ++k) {
    if (at->size() < 8 || at->substr(at->size() - 8) != tail) continue;
    const std::size_t c = at->find(key);
    if (c != std::string::npos) return {std::stod(at->substr(0, 13)), std::stod(at->substr(c + key.size()))};
  }
  ADD_FAILURE() << "no decay row " << name;
  return {-1.0, -1.0};
}

// 0.2 GeV muons gain 0.1 GeV over 100 cm of 1 MV/cm and then cross 499 m of
// vacuum without a field, where 0.1848 of them decay: the proper path is
// (m / qE)(acosh(E1 / m) - acosh(E0 / m)) = 31.4 cm in the field and
// 49900 m / p1 = 13462 cm beyond, against c tau = 65865 cm. The neutrinos
// of a decay take 13/20 of the muon's energy E1 = 0.40566 GeV on average
// and are discarded: 0.0487 GeV per primary. What escapes then exceeds the
// beam's energy by the field's work less the neutrinos' share, 0.0513 GeV
// (a few hundredths either way with ten primaries, one decay taking up to
// 0.04 GeV per primary); escaping and discarded together exceed it by the
// whole work, and "GeV missing" is minus the work. The tolerances are four
// standard deviations of 2000 primaries (the neutrinos' one bounded by
// their energy never exceeding the muon's).
TEST(FieldDeck, MuonsDecayingBeyondTheElectricFieldKeepItsWork) {
  const double m = 0.105658389, ctau = 2.99792458e10 * 2.19703e-6;
  const double e0 = 0.2 + m, e1 = e0 + 0.1, p1 = std::sqrt(e1 * e1 - m * m);
  const double in_field = m / 0.001 * (std::acosh(e1 / m) - std::acosh(e0 / m));
  const double decayed = std::exp(-in_field / ctau) * (1.0 - std::exp(-49900.0 / p1 * m / ctau));
  ASSERT_NEAR(in_field, 31.37, 0.01);
  ASSERT_NEAR(decayed, 0.1848, 0.0001);
  const double neutrinos = decayed * 0.65 * e1;
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), decay_gap_deck("MUON+", 0.2, 0.001, 100.0, 10.0, 49900.0, 2000));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  const double beam = balance_value(out, "GeV available per beam particle divided into");
  const double escaping = balance_value(out, "GeV particles escaping the system");
  const double discarded = balance_value(out, "GeV particles discarded");
  EXPECT_NEAR(beam, 0.2 + m + 0.00051099906, 1e-4);
  EXPECT_NEAR(escaping + discarded - beam, 0.1, 2e-4);
  EXPECT_NEAR(balance_value(out, "GeV missing"), -0.1, 5e-5);
  EXPECT_NEAR(decays_of(out, "MUON+").first, decayed, 0.035);
  EXPECT_NEAR(discarded, neutrinos, 0.015);
  EXPECT_NEAR(escaping - beam, 0.1 - neutrinos, 0.015);
}

// Unstable particles in vacuum decay at the momentum the field gives them
// along the way, not at the one they entered the field region with. Pions
// of 20 MeV (the lifetime-scaled stand-in for muons, whose decays need a
// gap of 100 m) gain 0.1 GeV over 100 cm of 1 MV/cm: their proper path
// through the field, (m / qE)(acosh(E1 / m) - acosh(E0 / m)), is 98.1 cm
// against c tau = 780.4 cm, so 0.1181 of them decay in it; at the entry
// momentum all along it would be 0.2064, and the decay table's mean c tau
// would come out near half the true one. The box ends with the gap: they
// leave into the black hole. Within four standard deviations of 4000
// pions; the decay table takes the proper path of each step at the
// momentum it ends with, 6 % short here, within the 20 % of four standard
// deviations of some 470 decays.
TEST(FieldDeck, DecaysInFlightFollowTheMomentumTheFieldGives) {
  const double m = 0.13956995, ctau = 2.99792458e10 * 2.603e-8, e0 = 0.02 + m, e1 = e0 + 0.1;
  const double proper = m / 0.001 * (std::acosh(e1 / m) - std::acosh(e0 / m));
  const double expected = 1.0 - std::exp(-proper / ctau), primaries = 4000.0;
  ASSERT_NEAR(proper, 98.09, 0.01);
  ASSERT_NEAR(expected, 0.1181, 0.0001);
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), decay_gap_deck("PION+", 0.02, 0.001, 100.0, 10.0, 0.0, 4000));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  const auto [decays, mean_ctau] = decays_of(out, "PION+");
  EXPECT_NEAR(decays, expected, 4.0 * std::sqrt(expected * (1.0 - expected) / primaries));
  EXPECT_NEAR(mean_ctau, ctau, 0.2 * ctau);
}

}  // namespace
