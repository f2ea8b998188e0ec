// Whole runs with the cosmic-ray source: the bundled power-law deck with
// the geomagnetic cut-off and a scoring window, the all-nucleon spectrum,
// a two-element ion run, and the source's stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

// The number after `label` on the last line holding it.
double last_value(const std::string& text, const std::string& label) {
  const auto at = text.rfind(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(text.substr(at + label.size()));
}
std::vector<double> values_after(const std::string& text, const std::string& label) {
  std::vector<double> v;
  for (auto at = text.find(label); at != std::string::npos; at = text.find(label, at + 1))
    v.push_back(std::stod(text.substr(at + label.size())));
  return v;
}

std::string example(const char* name) { return slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/" + name); }

TEST(CosmicSourceDeck, PowerLawWithCutOffAndWindow) {
  TempDir dir;
  std::filesystem::copy_file(std::string(ZQORA_SOURCE_DIR) + "/examples/LAT60W5.sur", dir / "LAT60W5.sur");
  const ChildResult r = run_zqora(dir.path(), example("cosmic_power_law.inp"));
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(out.find(" *** Gcrini initialization terminated ***"), std::string::npos);
  // (1 - 1000^-1.7)/1.7 before its inversion.
  EXPECT_NEAR(last_value(out, " *** Spnorm:"), (1 - std::pow(1000.0, -1.7)) / 1.7, 1e-6);
  EXPECT_NEAR(last_value(out, " *** Geomagnetic latitude : "), 60.0, 1e-6);
  EXPECT_NEAR(last_value(out, " *** Scoring range     +/-: "), 180.0, 1e-6);
  // B R c of the 3.12e-5 T dipole on the planet's surface, and a quarter of
  // it times cos^4 of the window's latitude.
  const double stormer = 3.12e-5 * 6.37814e8 * 0.00299792458;
  EXPECT_NEAR(last_value(out, " *** P: R_Earth=R_Stormer : "), stormer, 2e-3 * stormer);
  EXPECT_NEAR(stormer, 59.66, 0.01);
  EXPECT_NEAR(last_value(out, " *** Vertical rigidity    : "), 0.9322, 0.002 * 0.9322);
  // Rejected primaries keep their weight in the averages: the mean weight
  // of the 1/E law is 1 and the mean energy that of E^-2.7 over 1-1000 GeV.
  EXPECT_NEAR(last_value(out, "  <Weight> :"), 1.0, 0.06);
  const double g = 2.7, mean_e = ((1 - std::pow(1000.0, 2 - g)) / (g - 2)) / ((1 - std::pow(1000.0, 1 - g)) / (g - 1));
  EXPECT_NEAR(mean_e, 2.409, 0.001);
  EXPECT_NEAR(last_value(out, "  <E_k>    :"), mean_e, 0.03 * mean_e);
  // The cut-off rejected some: more primaries counted than histories run.
  EXPECT_GT(last_value(out, " for a weight of:"), 20000.0 * 1.05);
}

// The bundled power-law deck moved to a band of +/-0.5 degrees about the
// geomagnetic equator of the emission sphere (51 shells, the surfaces of
// the bundled description file), with the SPECSOUR card `source`.
std::string equator_band_deck(const TempDir& dir, const std::string& source, const std::string& beam = "PROTON") {
  const double rad = 0.017453292519943295, half_pi = 3.141592653589793 / 2;
  const double band = 0.5 * rad, full = 360.0 * rad;
  const double doscrn = (std::cos(std::max(half_pi - band, 0.0)) - std::cos(std::min(half_pi + band, 2 * half_pi))) * full;
  const double dosmpl = full * (std::cos(89.5 * rad) - std::cos(90.5 * rad));
  char head[1024];
  std::snprintf(head, sizeof head,
                "almgmg   0.0\nphmgmg   0.0\ndoscrn   %.17g\nalpscr   0.5\ndphscr   360.0\nbesmpl   90.0\n"
                "dosmpl   %.17g\ntmnsmp   89.5\ntmxsmp   90.5\npmnsmp   -180.0\npmxsmp   180.0\n",
                doscrn, dosmpl);
  const std::string lat60 = example("LAT60W5.sur");
  std::size_t at = 0;
  for (int line = 0; line < 11; ++line) at = lat60.find('\n', at) + 1;
  {
    std::ofstream f(dir / "EQUATOR.sur");
    f << head << lat60.substr(at);
  }
  std::string deck = example("cosmic_power_law.inp");
  const auto replace_line = [&deck](const std::string& start, const std::string& by) {
    const auto from = deck.find("\n" + start) + 1;
    EXPECT_NE(from, 0u) << start;
    deck.replace(from, deck.find('\n', from) + 1 - from, by);
  };
  replace_line("BEAM ", card("BEAM", {"-1.0"}, beam));
  replace_line("GCR-SPE ", card("GCR-SPE", {"51002.0"}, "EQUATOR"));
  replace_line("SPECSOUR         2.7", source);
  return deck;
}

// The east-west effect of the cut-off at the geomagnetic equator: protons
// of 29.0-29.1 GeV (30 GeV/c) start on a band of +/-0.5 degrees about the
// equator of the emission sphere, whose vertical cut-off is 14.8 GV and
// whose cut-off from the horizon in the east is 59.3 GV. Stormer's formula,
// with the direction's component along the west as the sine of its angle
// with the meridian plane, stops 3.91 % of the cosine-weighted inward
// directions (an independent integration over the flux); taking the
// azimuth of the direction alone, whatever its zenith angle, would stop
// 8.24 %. The histories run over the primaries counted give the fraction.
TEST(CosmicSourceDeck, CutOffAtTheEquatorByTheDirectionsWestComponent) {
  TempDir dir;
  std::string deck =
      equator_band_deck(dir, card("SPECSOUR", {"2.7", "6.4E+08", "29.0", "29.1", "0.0", "0.0"}, "GCR-ISOF"));
  const auto from = deck.find("\nSTART ") + 1;
  deck.replace(from, deck.find('\n', from) + 1 - from, card("START", {"4000.0"}));
  const ChildResult r = run_zqora(dir.path(), deck);
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NEAR(last_value(out, " *** Geomagnetic latitude : "), 0.0, 1e-9);
  const double counted = last_value(out, " for a weight of:");
  ASSERT_GT(counted, 4000.0);
  const double stopped = 1.0 - 4000.0 / counted;
  // Four standard deviations of the binomial count.
  EXPECT_NEAR(stopped, 0.0391, 4 * std::sqrt(0.0391 * 0.9609 / counted)) << counted;
}

// The cut-off over a spectrum and by the charge of the beam particle: 5 to
// 100 GeV of kinetic energy sampled as 1/E on the equatorial band (the
// deck's 20000 histories). Stormer's formula at the emission radius
// (14.81 GV vertical, 10.17 GV from the western horizon, 59.25 GV from the
// eastern one) integrated over the cosine-weighted inward directions and
// the band lets through 63.75 % of the protons counted and 42.64 % of the
// helium nuclei (twice the momentum for the same rigidity); neutrons all
// arrive. Counting every beam particle as a proton passed 63 % of the
// neutrons and 70 % of the helium nuclei.
TEST(CosmicSourceDeck, CutOffOverASpectrumByTheBeamParticlesCharge) {
  struct Case {
    const char* beam;
    double passed;
  } cases[] = {{"PROTON", 0.63748}, {"NEUTRON", 1.0}, {"4-HELIUM", 0.42644}};
  for (const Case& c : cases) {
    TempDir dir;
    const std::string deck =
        equator_band_deck(dir, card("SPECSOUR", {"2.7", "6.4E+08", "5.0", "100.0", "0.0", "0.0"}, "GCR-ISOF"), c.beam);
    const ChildResult r = run_zqora(dir.path(), deck);
    const std::string out = slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << c.beam << r.err << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    const double counted = last_value(out, " for a weight of:");
    ASSERT_GE(counted, 20000.0) << c.beam;
    // Four standard deviations of the binomial count.
    EXPECT_NEAR(20000.0 / counted, c.passed, 4 * std::sqrt(c.passed * (1 - c.passed) / counted) + 1e-12)
        << c.beam << " " << counted;
  }
}

std::string sphere_deck(const std::string& source, const std::string& more = "") {
  return card("TITLE") + "Cosmic-ray source in a small sphere\n" + card("BEAM", {"-1.0"}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 A sphere\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH s 0.0 0.0 0.0 200.0\nEND\n"
         "blkhole 5 +blkbody -s\nsreg 5 +s\nEND\nGEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "sreg"}) + more + source +
         card("START", {"200.0"}) + card("STOP");
}

TEST(CosmicSourceDeck, AllNucleonSpectrum) {
  TempDir dir;
  const ChildResult r =
      run_zqora(dir.path(), sphere_deck(card("SPECSOUR", {"1.0", "100.0", "100.0", "1000.0", "2.7", "0.0"}, "GCR-ALLF")));
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<double> checks = values_after(r.out, " SPCHCK:");
  ASSERT_EQ(checks.size(), 2u);
  for (double c : checks) EXPECT_NEAR(c, 1.0, 1e-3);
  // The generated average spectrum between 100 and 1000 GeV/n (the
  // unmodulated law gives 4.065e-4).
  const double spnorm = last_value(out, " *** Spnorm:");
  EXPECT_NEAR(spnorm, 4.037e-4, 0.01 * 4.037e-4);
  EXPECT_NEAR(last_value(out, " *** Fluxst:"), 4 * M_PI * spnorm, 1e-6 * spnorm);
  EXPECT_NEAR(last_value(out, " *** Flux:"), 4 / (4 * M_PI * 100.0 * 100.0), 1e-9);
  EXPECT_NE(out.find(" *** Average flux ***"), std::string::npos);
}

// Below 1 GeV/n, where the modulated spectrum turns over, the flux the
// source finds in its all-nucleon table is the generator's law,
// 1.8 E^-2.7 (E^2 - m^2)/((E + phi)^2 - m^2) with E the total energy per
// nucleon, integrated independently; the same at 100-1000 GeV/n.
TEST(CosmicSourceDeck, AllNucleonSpectrumAtLowEnergies) {
  struct Case {
    const char *selector, *emin, *emax;
    double flux;  // nucleons/(cm2 sr s)
  } cases[] = {
      {"1.0", "0.02", "0.06", 3.97292e-3}, {"1.0", "0.1", "0.2", 2.38182e-2}, {"1.0", "0.3", "1.0", 1.60272e-1},
      {"2.0", "0.1", "0.2", 3.61325e-2},   {"3.0", "0.1", "0.2", 1.10064e-2}, {"1.0", "100.0", "1000.0", 4.03664e-4},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const ChildResult r =
        run_zqora(dir.path(), sphere_deck(card("SPECSOUR", {c.selector, "100.0", c.emin, c.emax, "2.7", "0.0"}, "GCR-ALLF")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NEAR(last_value(slurp(dir / "fort.11"), " *** Spnorm:"), c.flux, 2e-3 * c.flux)
        << c.selector << " " << c.emin << "-" << c.emax;
  }
}

TEST(CosmicSourceDeck, TwoElementIonRunWithBiasedChoice) {
  TempDir dir;
  const std::string src = card("SPECSOUR", {"2.0", "100.0", "1.0", "100.0", "2.0", "0.0"}, "GCR-IONF") +
                          card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "1.0", "0.0"}, "&");
  const ChildResult r = run_zqora(dir.path(), sphere_deck(src));
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(r.out.find(" From Z =  1 To Z =  2"), std::string::npos) << r.out;
  const std::vector<double> checks = values_after(r.out, " SPCHCK:");
  ASSERT_EQ(checks.size(), 4u);
  for (double c : checks) EXPECT_NEAR(c, 1.0, 1e-3);
  EXPECT_NE(out.find(" *** Z:  1: Flux: "), std::string::npos);
  EXPECT_NE(out.find(" *** Z:  2: Flux: "), std::string::npos);
  EXPECT_NE(out.find(" *** NASA - O'Neill (Pinsky) flux ***"), std::string::npos);
}

// Iron of the 2003 solar event (scaled from oxygen) as real ions: one
// element, whose probability is 1 and mean charge 26.
TEST(CosmicSourceDeck, SolarEventIronAsIons) {
  TempDir dir;
  const std::string src = card("SPECSOUR", {"2626.0", "100.0", "0.01", "1.0", "0.0", "0.0"}, "SPE-2003") +
                          card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "0.0", "1.0"}, "&");
  const ChildResult r = run_zqora(dir.path(), sphere_deck(src));
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_NE(r.out.find(" From Z =  26 To Z =  26"), std::string::npos) << r.out;
  EXPECT_NE(out.find(" *** SAMPEX - SEP 28-Oct-2003 flux ***"), std::string::npos);
  EXPECT_NEAR(last_value(out, " *** <Z_ion>:"), 26.0, 1e-5);
  const std::vector<double> checks = values_after(r.out, " SPCHCK:");
  ASSERT_EQ(checks.size(), 2u);
  for (double c : checks) EXPECT_NEAR(c, 1.0, 1e-3);
  EXPECT_NE(out.find(" *** Z: 26: Flux: "), std::string::npos);
}

// A copy of the data file `name` in the run's folder (searched first) with
// `from` replaced by `to` once.
void damaged_copy(const TempDir& dir, const std::string& name, const std::string& from, const std::string& to) {
  std::string text = slurp(std::string(ZQORA_SOURCE_DIR) + "/data/" + name);
  const auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::FILE* f = std::fopen((dir / name).c_str(), "w");
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// The 2003 solar event extends a zero flux from the point before it; at the
// first record there is none, and the file is refused naming the record.
TEST(CosmicSourceDeck, SolarEventFileStartingWithAZeroFluxIsRefused) {
  TempDir dir;
  damaged_copy(dir, "sep28oct2003.spc", " 1.000000e-01 4.89231234e+05", " 1.000000e-01 0.0");
  const std::string src = card("SPECSOUR", {"2626.0", "100.0", "0.01", "1.0", "0.0", "0.0"}, "SPE-2003") +
                          card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "0.0", "1.0"}, "&");
  const ChildResult r = run_zqora(dir.path(), sphere_deck(src));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(slurp(dir / "fort.11").find(" *** Error reading the data file sep28oct2003.spc, data record 1: a value "
                                        "that must be positive is not ***"),
            std::string::npos);
}

// Iron of a solar event (its SDUM) as real ions, 10 MeV/n to 1 GeV/n.
std::string solar(const char* sdum) {
  return card("SPECSOUR", {"2626.0", "100.0", "0.01", "1.0", "0.0", "0.0"}, sdum) +
         card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "0.0", "1.0"}, "&");
}

// A damaged value in a spectrum file is refused where it is read: a
// subnormal value fell to a logarithm of zero, a huge one overflowed the
// flux integral, and so did fluxes of 1E+50, which the tables' range
// holds but no spectrum does (the run ended on a signal); an n/p ratio of
// 1E+50 changed the primaries (a mean energy of 191 GeV for 199.6) and a
// descending energy of the all-nucleon table (204 GeV read as 20.4) gave a
// flux 17 % low, both ending with status 0.
TEST(CosmicSourceDeck, SpectrumValuesBeyondTheTableRangeAreRefused) {
  const std::string ions = card("SPECSOUR", {"1.0", "100.0", "1.0", "100.0", "2.0", "0.0"}, "GCR-IONF") +
                           card("SPECSOUR", {"0.0", "0.0", "0.0", "0.0", "1.0", "0.0"}, "&");
  const std::string nucleons = card("SPECSOUR", {"1.0", "100.0", "100.0", "1000.0", "2.7", "0.0"}, "GCR-ALLF");
  // The record of the all-nucleon table at 204 GeV: E, E*I, n/p.
  const char* at204 = " 2.04030034e+02 2.12057771e-04 2.12473009e-04 2.10922122e-04 0.1100";
  struct Case {
    const char *file, *from, *to;
    std::string source;
    const char* said;  // after the file's name
  } cases[] = {
      {"010000000.spc", "2.30041698e-03", "1E-320", ions, "data record 1: a value is outside 1E-100 to 1E100"},
      {"sep28oct2003.spc", "1.19355527e+00", "1E300", solar("SPE-2003"),
       "data record 48: a value is outside 1E-100 to 1E100"},
      {"allnucok.dat", "3.66533506e+04", "1E-320", nucleons, "data record 65: a value is outside 1E-100 to 1E100"},
      {"010000000.spc", "4.16858418e-02", "4.16858418e+50", ions, "data record 35: a flux 4.16858e+50 is beyond 1E+04"},
      {"sep20jan2005.spc", "2.15612285e-02", "2.15612285e+50", solar("SPE-2005"),
       "data record 55: a flux 2.15612e+50 is beyond 1E+10"},
      {"allnucok.dat", at204, " 2.04030034e+02 2.12057771e+50 2.12473009e-04 2.10922122e-04 0.1100", nucleons,
       "data record 43: a flux 2.12058e+50 is beyond 1E+04"},
      {"allnucok.dat", at204, " 2.04030034e+02 2.12057771e-04 2.12473009e-04 2.10922122e-04 1.0E+50", nucleons,
       "data record 43: an n/p ratio 1e+50 is beyond 10"},
      {"allnucok.dat", at204, " 2.04030034e+01 2.12057771e-04 2.12473009e-04 2.10922122e-04 0.1100", nucleons,
       "data record 43: the energy does not ascend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    TempDir dir;
    damaged_copy(dir, c.file, c.from, c.to);
    const ChildResult r = run_zqora(dir.path(), sphere_deck(c.source));
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << c.file << r.err;
    EXPECT_NE(slurp(dir / "fort.11").find(std::string(" *** Error reading the data file ") + c.file + ", " + c.said +
                                          " ***"),
              std::string::npos)
        << c.file;
  }
}

// A solar flux extended from the last records, by the 2003 forms or by the
// last ratio of the 2005 file, is held to the same range: a last flux of
// 1E+10 (the most the file may hold) after one of 0.12, or a damaged last
// energy, overflowed the extension.
TEST(CosmicSourceDeck, SolarFluxesExtendedBeyondTheTableRangeAreRefused) {
  struct Case {
    const char *file, *from, *to, *sdum;
  } cases[] = {
      {"sep20jan2005.spc", " 1.000000e+03 1.02530118e-01", " 1.000000e+03 1.0E+10", "SPE-2005"},
      {"sep28oct2003.spc", " 1.000000e+03 1.23180138e-14", " 1.0E+90 0.0", "SPE-2003"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    damaged_copy(dir, c.file, c.from, c.to);
    const ChildResult r = run_zqora(dir.path(), sphere_deck(solar(c.sdum)));
    EXPECT_EQ(r.status, 1) << c.file << r.err;
    EXPECT_NE(slurp(dir / "fort.11").find(std::string(" *** Error reading the data file ") + c.file +
                                          ", data record 81: a value extended from this record is outside 1E-100 "
                                          "to 1E100 ***"),
              std::string::npos)
        << c.file;
  }
}

TEST(CosmicSourceDeck, Stops) {
  struct Case {
    std::string source, text;
  } cases[] = {
      {card("SPECSOUR", {"2.7", "100.0", "1.0", "10.0"}, "GCR-SPEC"), "STOP:UNKNOWN-SDUSOU"},
      {card("SPECSOUR", {"2.0", "100.0", "0.01", "0.01005"}, "SPE-2005"), "IONF FLUX SINGLE EN. RUN"},
      {card("SPECSOUR", {"0.0", "100.0", "1.0", "10.0"}, "GCR-IONF"), "EMPTY ELEMENT RANGE"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), sphere_deck(c.source));
    EXPECT_EQ(r.status, 1) << c.text;
    const std::string all = r.out + r.err + slurp(dir / "fort.11");
    EXPECT_NE(all.find(c.text), std::string::npos) << c.text;
  }
  // A scoring solid angle that disagrees with the window.
  TempDir dir;
  {
    std::string sur;
    const double v[11] = {0, 0, 6.0, 90, 360, 90, 12.566370614359172, 0, 180, -180, 180};
    for (double x : v) sur += "label    " + std::to_string(x) + "\n";
    for (int k = 1; k <= 51; ++k) sur += "shell    " + std::to_string(k) + " 1.0\n";
    std::FILE* f = std::fopen((dir / "BADDOS6.sur").c_str(), "w");
    std::fputs(sur.c_str(), f);
    std::fclose(f);
  }
  const ChildResult r = run_zqora(dir.path(), sphere_deck(card("SPECSOUR", {"2.7", "100.0", "1.0", "10.0"}, "GCR-ISOF"),
                                                          card("GCR-SPE", {"51000.0"}, "BADDOS6")));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE((r.err + r.out).find("STOP:GCRSPE-DOSCRN-DOCHCK"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zqtest
