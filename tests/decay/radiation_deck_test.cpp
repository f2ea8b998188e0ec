// Whole runs of radioactive isotope beams: the energy the decay radiation
// carries per decay against the emission tables and allowed beta spectra
// worked out independently, the same for the common activation products
// absorbed in water, the annihilation of decay positrons in matter,
// the radiation of a chain's daughters scored at cooling times against
// the two-member Bateman solution, the times of analogue decays against
// the half-life, and the energy each decay of an isomer leaves in a thick
// absorber.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

// A vacuum sphere of 1000 cm inside a black hole; with `bead` the centre
// holds a sphere of that radius, region "matter", of `material`.
std::string geometry(const std::string& bead = "", const std::string& material = "WATER") {
  std::string g = card("GEOBEGIN", {}, "COMBNAME") + "  0 0 decay sphere\n" +
                  "SPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n";
  if (!bead.empty()) g += "SPH bead 0.0 0.0 0.0 " + bead + "\n";
  g += "END\nblkhole 5 +blkbody -void\n";
  g += bead.empty() ? "vacuum 5 +void\n" : "vacuum 5 +void -bead\nmatter 5 +bead\n";
  g += "END\nGEOEND\n" + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"});
  if (!bead.empty()) g += card("ASSIGNMA", {material, "matter"});
  return g;
}

// An isotope beam (Z, A, isomer as a negative WHAT(3)) at the centre;
// electromagnetic transport down to 10 keV.
std::string isotope_deck(const std::string& z, const std::string& a, const std::string& isomer,
                         const std::string& mode, const std::string& primaries, const std::string& extra,
                         const std::string& bead = "", const std::string& material = "WATER") {
  return "TITLE\nDecay radiation\n" + card("BEAM", {"-0.001"}, "ISOTOPE") + card("HI-PROPE", {z, a, isomer}) +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + geometry(bead, material) + card("EMF") +
         card("EMFCUT", {"-1E-5", "1E-5", "", "vacuum", bead.empty() ? "" : "matter"}) + card("RADDECAY", {mode}) +
         extra + card("START", {primaries}) + card("STOP");
}

// A one-way current estimator of `particle` from the vacuum into the black
// hole on `unit`, `bins` linear bins from 0 to emax GeV, scoring the
// decay radiation at cooling-time index `cooling` (-1: analogue decays).
std::string crossing(const std::string& particle, const std::string& unit, const std::string& emax,
                     const std::string& bins, const std::string& cooling, const std::string& name) {
  return card("USRBDX", {"1.0", particle, unit, "vacuum", "blkhole", "1.0"}, name) +
         card("USRBDX", {emax, "0.0", bins, "0.0", "0.0", "1.0"}, "&") +
         card("DCYSCORE", {cooling, "", "", name}, "USRBDX");
}

// Particles and energy (MeV) per primary crossing into the black hole, from
// the formatted file of one estimator of `bins` bins up to emax GeV: the
// current per GeV, sr and cm2 times the bin width and 2 pi sr; and the sum
// of the squared energies (MeV2) per primary.
struct Crossed {
  double n = 0.0, e = 0.0, e2 = 0.0;
};
Crossed crossed(const std::string& file, double emax, int bins) {
  Crossed c;
  const auto at = file.find("Data follow");
  if (at == std::string::npos) return {-1.0, -1.0};
  std::istringstream in(file.substr(file.find('\n', at) + 1));
  const double de = emax / bins;
  double v;
  for (int i = 0; i < bins && in >> v; ++i) {
    c.n += v * de * 2.0 * std::numbers::pi;
    c.e += v * de * 2.0 * std::numbers::pi * (i + 0.5) * de * 1000.0;
    c.e2 += v * de * 2.0 * std::numbers::pi * std::pow((i + 0.5) * de * 1000.0, 2);
  }
  return c;
}

// A number for a 10-column field.
std::string num(double x) {
  char b[16];
  std::snprintf(b, sizeof b, "%.6g", x);
  return b;
}

// The "Radioactive decays" value of the summary line ending in `tail`.
double decay_column(const std::string& out, const std::string& tail) {
  const std::regex re(R"(\s+\S+\s+\(\s*[-0-9.]*%\)\s+(\S+)\s+\(\s*[-0-9.]*%\)\s*)" + tail + R"(\s*\n)");
  std::smatch m;
  if (!std::regex_search(out, m, re)) return -1.0;
  return std::strtod(m[1].str().c_str(), nullptr);
}

// Energies per decay (MeV) from the emission tables of the data file
// (branchings, endpoints, lines) and the mean energies of the allowed
// spectra with the relativistic point-charge Fermi function and screening,
// integrated numerically on their own:
//   14C  49.476 keV; 22Na (beta+) 215.746; 90Y 929.586; 131I 191.844,
//   96.664, 69.371 (endpoints 606.3, 333.8, 247.9); 137Cs 157.890, 417.381
//   (endpoints 514.0, 1175.6).
// The lepton column holds electrons (betas and conversion electrons) or
// positrons; an analogue 137Cs chain includes the 137mBa decay fed in
// 94.4 % of the decays. The total is what the decay radiation carries off:
// the endpoints (the neutrino takes the rest of each), the lines, and for
// a positron the 2 x 0.511 MeV the run summary books with it.
struct EmitterCase {
  const char *z, *a, *isomer, *lepton;
  double emax;  // upper edge of the spectra (GeV)
  double lepton_mev, photon_mev, total_mev;
};

TEST(DecayRadiationDeck, EnergyPerDecayOfTheEmitters) {
  const EmitterCase cases[] = {
      {"6.0", "14.0", "0.0", "ELECTRON", 0.0003, 0.049476, 0.0, 0.156476},
      // 0.903 positrons of 215.746 keV; the 1274.537 keV line in 99.94 %.
      {"11.0", "22.0", "0.0", "POSITRON", 0.003, 0.903 * 0.215746, 0.9994 * 1.274537,
       0.903 * (0.5457 + 1.02199812) + 0.9994 * 1.274537},
      {"39.0", "90.0", "0.0", "ELECTRON", 0.003, 0.99983 * 0.929586, 0.0, 0.99983 * 2.2801},
      // Betas 0.896, 0.0723, 0.0208; conversion electrons of 45.623 and
      // 329.921 keV in 3.54 and 1.55 %; five gamma lines.
      {"53.0", "131.0", "0.0", "ELECTRON", 0.003,
       0.896 * 0.191844 + 0.0723 * 0.096664 + 0.0208 * 0.069371 + 0.0354 * 0.045623 + 0.0155 * 0.329921,
       0.815 * 0.364490 + 0.0716 * 0.636989 + 0.0612 * 0.284305 + 0.0262 * 0.080185 + 0.0177 * 0.722911,
       0.896 * 0.6063 + 0.0723 * 0.3338 + 0.0208 * 0.2479 + 0.0354 * 0.045623 + 0.0155 * 0.329921 + 0.815 * 0.364490 +
           0.0716 * 0.636989 + 0.0612 * 0.284305 + 0.0262 * 0.080185 + 0.0177 * 0.722911},
      // 137mBa: the 661.657 keV line in 90.1 %, conversion electrons of
      // 624.2 and 655.7 keV in 8.3 and 1.5 %.
      {"55.0", "137.0", "0.0", "ELECTRON", 0.003,
       0.944 * 0.157890 + 0.056 * 0.417381 + 0.944 * (0.083 * 0.6242 + 0.015 * 0.6557), 0.944 * 0.901 * 0.661657,
       0.944 * 0.5140 + 0.056 * 1.1756 + 0.944 * (0.083 * 0.6242 + 0.015 * 0.6557 + 0.901 * 0.661657)},
      // 99mTc: the 140.511 keV line in 89.06 %, conversion electrons of
      // 119.467 and 137.470 keV in 8.84 and 1.07 %.
      {"43.0", "99.0", "-1.0", "ELECTRON", 0.0003, 0.0884 * 0.119467 + 0.0107 * 0.137470, 0.8906 * 0.140511,
       0.0884 * 0.119467 + 0.0107 * 0.137470 + 0.8906 * 0.140511},
  };
  for (const EmitterCase& c : cases) {
    SCOPED_TRACE(std::string(c.z) + " " + c.a);
    const std::string emax = num(c.emax);
    const std::string extra =
        crossing(c.lepton, "21.0", emax, "600.0", "-1.0", "lepton") + crossing("PHOTON", "22.0", emax, "600.0", "-1.0", "photon");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), isotope_deck(c.z, c.a, c.isomer, "2.0", "100000.", extra));
    ASSERT_EQ(r.status, 0) << r.err;
    const Crossed lep = crossed(zqtest::slurp(dir / "fort.21"), c.emax, 600);
    const Crossed pho = crossed(zqtest::slurp(dir / "fort.22"), c.emax, 600);
    // Half a bin of 0.5 or 5 keV on every line is the binning's own error;
    // with it four standard deviations of the mean over the decays, which
    // for the rare conversion electrons of 99mTc alone come to about 4 %.
    const double spread = 4.0 * std::sqrt(std::max(lep.e2 - lep.e * lep.e, 0.0) / 100000.0);
    EXPECT_NEAR(lep.e, c.lepton_mev, std::hypot(0.01 * c.lepton_mev, spread));
    EXPECT_NEAR(pho.e, c.photon_mev, 0.01 * c.photon_mev + 1e-9);
    const std::string o = zqtest::slurp(dir / "fort.11");
    const double carried = decay_column(o, "GeV particles escaping the system") +
                           decay_column(o, "GeV particles discarded");
    EXPECT_NEAR(carried * 1000.0, c.total_mev, 0.005 * c.total_mev);
  }
}

// Activation products at the centre of a water sphere of 900 cm, which
// absorbs all their radiation but the neutrinos. From the emission tables
// of the data file: what the showers receive per decay is the mean beta
// energy of each branch, the lines, and 2 x 0.511 MeV per positron; with
// the neutrinos (discarded) the endpoints replace the mean energies. The
// tolerance is four standard deviations of the mean over the decays with
// 0.5 % for the allowed spectra's means against the tables' ones.
struct ActivationProductCase {
  const char *z, *a, *primaries;
  double showers_mev, total_mev, tolerance;
};

TEST(DecayRadiationDeck, EnergyPerDecayOfTheActivationProducts) {
  constexpr double kPair = 1.02199812;
  const ActivationProductCase cases[] = {
      // 15O: positrons in 99.885 %, mean 735.3 keV, endpoint 1732.0 keV.
      {"8.0", "15.0", "5000.", 0.99885 * (0.7353 + kPair), 0.99885 * (1.7320 + kPair), 0.02},
      // 24Na: 553.9 keV (endpoint 1392.6 keV) in 99.855 %, lines of
      // 1368.626 and 2754.007 keV in 99.994 and 99.855 %.
      {"11.0", "24.0", "5000.", 0.99855 * 0.5539 + 0.99994 * 1.368626 + 0.99855 * 2.754007,
       0.99855 * 1.3926 + 0.99994 * 1.368626 + 0.99855 * 2.754007, 0.01},
      // 7Be: electron capture, the 477.603 keV line in 10.44 %.
      {"4.0", "7.0", "100000.", 0.1044 * 0.477603, 0.1044 * 0.477603, 0.04},
      // 48V: positrons of 290 keV (endpoint 696.5 keV) in 49.9 %, four lines.
      {"23.0", "48.0", "5000.",
       0.499 * (0.290 + kPair) + 0.9998 * 0.983525 + 0.982 * 1.312106 + 0.0787 * 0.944130 + 0.0241 * 2.240396,
       0.499 * (0.6965 + kPair) + 0.9998 * 0.983525 + 0.982 * 1.312106 + 0.0787 * 0.944130 + 0.0241 * 2.240396, 0.02},
      // 57Co: electron capture, the lines of 14.413, 122.0614 and 136.4743
      // keV in 9.16, 85.6 and 10.68 %.
      {"27.0", "57.0", "20000.", 0.0916 * 0.014413 + 0.856 * 0.1220614 + 0.1068 * 0.1364743,
       0.0916 * 0.014413 + 0.856 * 0.1220614 + 0.1068 * 0.1364743, 0.015},
      // 64Cu: electrons of 190.2 keV (endpoint 579.4 keV) in 38.5 %,
      // positrons of 278.2 keV (endpoint 653.0 keV) in 17.52 %.
      {"29.0", "64.0", "40000.", 0.385 * 0.1902 + 0.1752 * (0.2782 + kPair),
       0.385 * 0.5794 + 0.1752 * (0.6530 + kPair), 0.04},
  };
  for (const ActivationProductCase& c : cases) {
    SCOPED_TRACE(std::string(c.z) + " " + c.a);
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), isotope_deck(c.z, c.a, "0.0", "2.0", c.primaries, "", "900.0"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string o = zqtest::slurp(dir / "fort.11");
    const double showers = decay_column(o, "GeV electro-magnetic showers") * 1000.0;
    const double escaping = decay_column(o, "GeV particles escaping the system") * 1000.0;
    const double discarded = decay_column(o, "GeV particles discarded") * 1000.0;
    EXPECT_NEAR(showers + escaping, c.showers_mev, c.tolerance * c.showers_mev);
    EXPECT_NEAR(showers + escaping + discarded, c.total_mev, c.tolerance * c.total_mev);
  }
}

// Particles per primary in each bin of one estimator of `bins` bins up to
// emax GeV (as in `crossed`).
std::vector<double> crossed_bins(const std::string& file, double emax, int bins) {
  std::vector<double> n;
  const auto at = file.find("Data follow");
  if (at == std::string::npos) return n;
  std::istringstream in(file.substr(file.find('\n', at) + 1));
  double v;
  for (int i = 0; i < bins && in >> v; ++i) n.push_back(v * emax / bins * 2.0 * std::numbers::pi);
  return n;
}

// Analogue 60Co decays: each nucleus decays at an age drawn from its
// half-life (166257792 s in the data file), and its radiation carries that
// age. With a time cut-off of f half-lives on electrons, positrons,
// neutrinos and photons only the radiation of the decays before it leaves
// the sphere: the share 1 - 2^-f of the betas (one per decay) and of the
// 1.1732 and 1.3325 MeV lines (0.9985 and 0.999826 per decay, which the run
// without a cut-off gives in full). Within 4 standard deviations of 100,000
// decays. Times drawn from the mean life in place of the half-life would
// give 0.632 in place of 0.5 at one half-life.
TEST(DecayRadiationDeck, AnalogueDecayTimesFollowTheHalfLife) {
  struct Case {
    const char* cut;  // TIME-CUT WHAT(1) (ns), blank: none
    double f;         // in half-lives
  };
  const Case cases[] = {{"", 0.0}, {"1.66258E16", 0.1}, {"1.66258E17", 1.0}};
  const double primaries = 100000.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    std::string extra = crossing("ELECTRON", "21.0", "0.0016", "1.0", "-1.0", "beta") +
                        crossing("PHOTON", "22.0", "0.0015", "150.0", "-1.0", "lines");
    if (*c.cut) extra += card("TIME-CUT", {c.cut, "", "", "3.0", "7.0"});
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), isotope_deck("27.0", "60.0", "0.0", "2.0", "100000.", extra));
    ASSERT_EQ(r.status, 0) << r.err;
    const double share = *c.cut ? -std::expm1(-c.f * std::log(2.0)) : 1.0;
    const std::vector<double> beta = crossed_bins(zqtest::slurp(dir / "fort.21"), 0.0016, 1);
    const std::vector<double> lines = crossed_bins(zqtest::slurp(dir / "fort.22"), 0.0015, 150);
    ASSERT_EQ(beta.size(), 1u);
    ASSERT_EQ(lines.size(), 150u);
    const struct {
      double seen, per_decay;
    } got[] = {{beta[0], 1.0}, {lines[117], 0.9985}, {lines[133], 0.999826}};
    for (const auto& g : got) {
      const double p = share * g.per_decay;
      EXPECT_NEAR(g.seen, p, 4.0 * std::sqrt(p * (1.0 - p) / primaries) + 1e-5) << g.per_decay;
    }
  }
}

// 22Na at the centre of a water bead of 0.25 cm, beyond the range of its
// 545.7 keV positrons: each of the 0.903 positrons per decay annihilates
// into two photons. Photons that leave the bead per decay: the 1274.5 keV
// line (0.9994) and 2 x 0.903 annihilation photons, of which about 97 %
// (exp(-0.0966 x 0.25) for 511 keV in water, and a few in-flight
// annihilations) leave at 0.511 MeV.
TEST(DecayRadiationDeck, DecayPositronsAnnihilateIntoTwoPhotons) {
  const std::string extra = crossing("PHOTON", "21.0", "0.002", "2000.0", "-1.0", "photon");
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), isotope_deck("11.0", "22.0", "0.0", "2.0", "10000.", extra, "0.25"));
  ASSERT_EQ(r.status, 0) << r.err;
  const Crossed all = crossed(zqtest::slurp(dir / "fort.21"), 0.002, 2000);
  EXPECT_NEAR(all.n, 0.9994 + 2.0 * 0.903, 0.02);
  // The bins from 0.510 to 0.512 MeV.
  const std::string file = zqtest::slurp(dir / "fort.21");
  std::istringstream in(file.substr(file.find('\n', file.find("Data follow")) + 1));
  double v, peak = 0.0;
  for (int i = 0; i < 512 && in >> v; ++i)
    if (i >= 510) peak += v * 1e-6 * 2.0 * std::numbers::pi;
  EXPECT_NEAR(peak, 2.0 * 0.903 * 0.97, 0.03);
}

// Activity mode: one day at one nucleus per second, then the radiation of
// each member of the chain scored at the cooling times with its activity
// there (Bateman, with the half-lives of the data file) times what it
// emits per decay. 137Cs feeds 137mBa (156 s) in 94.4 % of its decays,
// which emits 0.901 photons and 0.098 conversion electrons; 90Sr feeds
// 90Y (64.1 h), whose ingrowth the electrons follow.
struct ChainRadiationCase {
  const char *z, *a;
  double t1, t2, branch;     // half-lives (s), branching to the daughter
  double e1, e2, g2;         // electrons per decay of each, photons per daughter decay
  std::vector<double> cool;  // cooling times (s), negative during the irradiation
};

TEST(DecayRadiationDeck, DaughterRadiationAtCoolingTimesFollowsBateman) {
  const ChainRadiationCase cases[] = {
      {"55.0", "137.0", 9.5144112e8, 156.0, 0.944, 1.0, 0.098, 0.901, {0.0, 600.0, -3600.0}},
      {"38.0", "90.0", 9.14544e8, 230760.0, 1.0, 1.0, 0.99983, 0.0, {0.0, 86400.0, 864000.0}},
  };
  const double tirr = 86400.0;
  for (const ChainRadiationCase& c : cases) {
    SCOPED_TRACE(std::string(c.z) + " " + c.a);
    std::string extra = card("IRRPROFI", {"86400.", "1.0"});
    std::vector<std::string> times;
    for (double t : c.cool) times.push_back(num(t));
    extra += card("DCYTIMES", times);
    for (std::size_t k = 0; k < c.cool.size(); ++k) {
      const std::string idx = std::to_string(k + 1) + ".0";
      extra += crossing("ELECTRON", std::to_string(21 + 2 * k) + ".0", "0.003", "1.0", idx, "e" + idx.substr(0, 1)) +
               crossing("PHOTON", std::to_string(22 + 2 * k) + ".0", "0.003", "1.0", idx, "g" + idx.substr(0, 1));
    }
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), isotope_deck(c.z, c.a, "0.0", "1.0", "20000.", extra));
    ASSERT_EQ(r.status, 0) << r.err;
    const double l1 = std::log(2.0) / c.t1, l2 = std::log(2.0) / c.t2;
    for (std::size_t k = 0; k < c.cool.size(); ++k) {
      // A cooling time before the end of the irradiation is a shorter one.
      const double t = std::max(c.cool[k], 0.0), tp = tirr + std::min(c.cool[k], 0.0);
      const double a1 = -std::expm1(-l1 * tp) * std::exp(-l1 * t);
      const double n2 = c.branch * l1 / (l2 - l1) *
                        (-std::expm1(-l1 * tp) / l1 * std::exp(-l1 * t) + std::expm1(-l2 * tp) / l2 * std::exp(-l2 * t));
      const double a2 = l2 * n2;
      const Crossed e = crossed(zqtest::slurp(dir / ("fort." + std::to_string(21 + 2 * k))), 0.003, 1);
      const Crossed g = crossed(zqtest::slurp(dir / ("fort." + std::to_string(22 + 2 * k))), 0.003, 1);
      const double we = a1 * c.e1 + a2 * c.e2, wg = a2 * c.g2;
      EXPECT_NEAR(e.n, we, 0.01 * we) << "cooling time " << c.cool[k];
      EXPECT_NEAR(g.n, wg, 0.01 * wg) << "cooling time " << c.cool[k];
    }
  }
}

// The energy each decay leaves in a lead sphere of 30 cm, which absorbs all
// of it, from the event-by-event histogram of 1024 channels up to `emax`.
// An isomer decays through one transition: a gamma ray or, in its place, a
// K or an L conversion electron (whose shell's binding energy, with no
// x-rays or Auger electrons made, is not emitted), so every decay leaves
// one of the three energies, or nothing in the share the tables leave out.
// A gamma ray together with its own conversion electrons would fill the
// sums (1286 and 1942 keV for 137mBa) and leave as many decays empty.
struct TransitionCase {
  const char *z, *a;
  double emax;            // upper edge of the histogram (GeV)
  double gamma, ek, el;   // energies (MeV) of the line, the K and the L electron
  double pgamma, pk, pl;  // their intensities per decay
};

TEST(DecayRadiationDeck, ConversionElectronsReplaceTheirGammaRay) {
  const TransitionCase cases[] = {
      {"56.0", "137.0", 0.002048, 0.661657, 0.6242, 0.6557, 0.901, 0.083, 0.015},
      {"43.0", "99.0", 0.000512, 0.140511, 0.119467, 0.13747, 0.8906, 0.0884, 0.0107},
  };
  const double primaries = 20000.0;
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(std::string(c.z) + " " + c.a);
    const std::string extra = card("DETECT", {"0.0", "0.0", num(c.emax), "", "", "matter"}, "pulse");
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), isotope_deck(c.z, c.a, "-1.0", "2.0", "20000.", extra, "30.0", "LEAD"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto recs = usrdump::read_records((dir / "fort.17").string());
    ASSERT_EQ(recs.size(), 3u);
    ASSERT_EQ(recs[2].size(), 4096u);
    std::vector<std::int32_t> n(1024);
    std::memcpy(n.data(), recs[2].data(), 4096);
    const double width = c.emax * 1000.0 / 1024.0;  // MeV
    auto share = [&](double e) { return n[static_cast<int>(e / width)] / primaries; };
    const struct {
      double seen, p;
    } got[] = {{share(c.gamma), c.pgamma},
               {share(c.ek), c.pk},
               {share(c.el), c.pl},
               {n[0] / primaries, 1.0 - c.pgamma - c.pk - c.pl}};
    for (const auto& g : got) EXPECT_NEAR(g.seen, g.p, 4.0 * std::sqrt(g.p * (1.0 - g.p) / primaries) + 1e-4) << g.p;
    int above = 0;
    for (int i = static_cast<int>(c.gamma / width) + 1; i < 1024; ++i) above += n[i];
    EXPECT_EQ(above, 0) << "decays leaving more than the transition energy";
  }
}

}  // namespace
