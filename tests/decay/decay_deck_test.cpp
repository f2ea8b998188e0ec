// Whole runs of beams that decay at rest in a vacuum sphere: the energy the
// neutrinos carry away from muon decays, the muon spectrum of pion decays,
// the decay table of kaon decays and the hadronic decays of taus; and
// particles that decay in flight on their way out of the sphere: muons in
// vacuum and slowing down in a gas, pions on a helix in a field; and the
// energy spectra of the charged decay products at rest and in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"
#include "records/part.h"

namespace {

using cardtest::card;

// A beam of BEAM WHAT(1) `what1` from the centre of a sphere of the given
// radius (region "vacuum", its ASSIGNMA card `inner`) with the BEAMPOS
// card `beampos`, inside a black hole, with extra cards.
std::string sphere_deck(const std::string& beam, const std::string& what1, int primaries, const std::string& radius,
                        const std::string& beampos, const std::string& inner, const std::string& extra) {
  return "TITLE\nDecays at rest\nGLOBAL\n" + card("BEAM", {what1}, beam) + beampos +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 vacuum sphere\nSPH blkbody 0.0 0.0 0.0 1.0E8\nSPH void 0.0 0.0 0.0 " +
         radius + "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void\nEND\nGEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + inner + extra + card("START", {std::to_string(primaries) + ".0"}) +
         card("STOP");
}

// A beam of 1e-9 GeV (below every threshold: it drifts and decays), or of
// the given BEAM WHAT(1), at the centre of a vacuum sphere of the given
// radius, with extra cards.
std::string vacuum_deck(const std::string& beam, int primaries, const std::string& radius,
                        const std::string& extra = "", const std::string& what1 = "-1.0E-9") {
  return sphere_deck(beam, what1, primaries, radius, card("BEAMPOS", {"0.0", "0.0", "0.0"}),
                     card("ASSIGNMA", {"VACUUM", "vacuum"}), extra);
}

// First number of the summary line that ends with `label`.
double first_number(const cardtest::DeckRun& r, const std::string& label) {
  for (const auto& l : r.lines())
    if (l.size() >= label.size() && l.compare(l.size() - label.size(), label.size(), label) == 0)
      return std::stod(l.substr(0, 13));
  ADD_FAILURE() << "no line " << label;
  return -1.0;
}

// The value of row `name` of the summary table that starts with `title`.
double table_row(const cardtest::DeckRun& r, const std::string& title, const std::string& name) {
  const auto v = r.lines();
  std::size_t at = 0;
  while (at < v.size() && v[at].find(title) == std::string::npos) ++at;
  for (std::size_t j = at + 1; j < v.size() && j < at + 80; ++j) {
    if (v[j].size() < 8) continue;
    std::string tail = v[j].substr(v[j].size() - 8);
    if (tail == (name + "        ").substr(0, 8)) return std::stod(v[j].substr(0, 13));
  }
  ADD_FAILURE() << "no row " << name << " under " << title;
  return -1.0;
}

// The mean c tau (cm) that the row `name` of the decay table prints for
// prompt radiation.
double decay_ctau(const cardtest::DeckRun& r, const std::string& name) {
  const auto v = r.lines();
  std::size_t at = 0;
  while (at < v.size() && v[at].find("Number of particles decayed per beam particle") == std::string::npos) ++at;
  const std::string key = "(<c x tau> =";
  for (std::size_t j = at + 1; j < v.size() && j < at + 80; ++j) {
    if (v[j].size() < 8 || v[j].substr(v[j].size() - 8) != (name + "        ").substr(0, 8)) continue;
    const std::size_t k = v[j].find(key);
    if (k != std::string::npos) return std::stod(v[j].substr(k + key.size()));
  }
  ADD_FAILURE() << "no decay row " << name;
  return -1.0;
}

bool balance_closes(const cardtest::DeckRun& r) {
  return r.contains("(-0.0%)                      GeV missing") || r.contains("( 0.0%)                      GeV missing");
}

// Muons at rest: the neutrinos take M - <E_e> = 0.65 M = 0.06868 GeV per
// decay (plain phase space would give 0.0704), discarded; the rest goes to
// the positron, and the balance closes.
TEST(DecayDecks, MuonDecayAtRest) {
  const auto r = cardtest::run_deck(vacuum_deck("MUON+", 20000, "1000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(first_number(r, "GeV particles discarded"), 0.06868, 0.0004);
  EXPECT_NEAR(first_number(r, "GeV missing"), 0.0, 1e-9);
  EXPECT_TRUE(balance_closes(r));
}

// Muons of momentum p start at the centre of a vacuum sphere of radius R;
// the fraction that decays before leaving it is 1 - exp(-R m / (p c tau)),
// with c tau = 65864 cm (tau = 2.19698e-6 s) and R m / (p c tau) = 0.8021
// in both cases, so 0.5516 of them decay, within 0.0045 (4 standard
// deviations of 200,000 muons). The decay table's mean c tau (path times
// m / p over the decays) estimates 65864 cm within 1.2 % (4 standard
// deviations of 110,000 decays).
TEST(DecayDecks, MuonsDecayInFlightWithTheirMeanLife) {
  struct Case {
    const char* beam;
    const char* momentum;
    const char* radius;
  } cases[] = {{"MUON-", "1.0", "5.0E5"}, {"MUON+", "10.0", "5.0E6"}};
  const double ctau = 2.99792458e10 * 2.19698e-6;
  for (const Case& c : cases) {
    const auto r = cardtest::run_deck(vacuum_deck(c.beam, 200000, c.radius, "", c.momentum));
    ASSERT_EQ(r.status, 0) << r.err;
    const double x = std::stod(c.radius) * 0.1056584 / (std::stod(c.momentum) * ctau);
    EXPECT_NEAR(table_row(r, "Number of particles decayed per beam particle", c.beam), 1.0 - std::exp(-x), 0.0045)
        << c.beam;
    EXPECT_NEAR(decay_ctau(r, c.beam), ctau, 0.012 * ctau) << c.beam;
  }
}

// 1 GeV/c hyperons, anti-hyperons and neutral kaons leave the centre of a
// vacuum sphere of radius R about one mean decay length: 1 - exp(-R m / (p
// c tau)) of them decay inside, with the published masses and mean lives
// (lambda 2.632e-10 s, sigma+ 0.8018e-10 s, sigma- 1.479e-10 s, xi0
// 2.90e-10 s, xi- 1.639e-10 s, omega- 0.821e-10 s, K-short 0.8954e-10 s,
// K-long 5.116e-8 s). A K0 or anti-K0 decays half as a K-short and half as
// a K-long: in a sphere of 100 cm, about 19 K-short decay lengths and 1/31
// of a K-long one, 0.5 (1 - exp(-18.5)) + 0.5 (1 - exp(-0.0324)) = 0.5160
// of them decay, counted under the strangeness each state shows when it
// decays. Within 0.014 (4 standard deviations of 20,000 beam particles).
TEST(DecayDecks, HyperonsAndNeutralKaonsDecayInFlightWithTheirMeanLives) {
  struct Case {
    const char* beam;
    double mass;
    double tau_short;  // s
    double tau_long;   // s; the same for a single state
    const char* radius;
  } cases[] = {
      {"LAMBDA", 1.115683, 2.632e-10, 2.632e-10, "7.0"},    {"ALAMBDA", 1.115683, 2.632e-10, 2.632e-10, "7.0"},
      {"SIGMA+", 1.18937, 0.8018e-10, 0.8018e-10, "2.0"},   {"ASIGMA-", 1.18937, 0.8018e-10, 0.8018e-10, "2.0"},
      {"SIGMA-", 1.197449, 1.479e-10, 1.479e-10, "3.5"},    {"XSIZERO", 1.31486, 2.90e-10, 2.90e-10, "6.5"},
      {"XSI-", 1.32171, 1.639e-10, 1.639e-10, "3.5"},       {"AOMEGA+", 1.67245, 0.821e-10, 0.821e-10, "1.5"},
      {"KAONSHRT", 0.497611, 0.8954e-10, 0.8954e-10, "5.0"}, {"KAONLONG", 0.497611, 5.116e-8, 5.116e-8, "3000.0"},
      {"KAONZERO", 0.497611, 0.8954e-10, 5.116e-8, "100.0"}, {"AKAONZER", 0.497611, 0.8954e-10, 5.116e-8, "100.0"},
  };
  const std::string decayed = "Number of particles decayed per beam particle";
  for (const Case& c : cases) {
    const auto r = cardtest::run_deck(vacuum_deck(c.beam, 20000, c.radius, "", "1.0"));
    ASSERT_EQ(r.status, 0) << r.err;
    const double reach = std::stod(c.radius) * c.mass / 2.99792458e10;  // R m / (p c), p = 1 GeV/c
    const double expected = 0.5 * (2.0 - std::exp(-reach / c.tau_short) - std::exp(-reach / c.tau_long));
    const bool mixed = std::string(c.beam) == "KAONZERO" || std::string(c.beam) == "AKAONZER";
    const double found =
        mixed ? table_row(r, decayed, "KAONZERO") + table_row(r, decayed, "AKAONZER") : table_row(r, decayed, c.beam);
    EXPECT_NEAR(found, expected, 0.014) << c.beam;
    EXPECT_NEAR(first_number(r, "GeV missing"), 0.0, 2e-3) << c.beam;
  }
}

// Mass stopping power (GeV cm2/g) of hydrogen gas for muons of kinetic
// energy t, by the Bethe formula with the exact largest energy transfer
// (I = 19.2 eV; below the density-effect onset of the gas, x0 = 1.86).
double hydrogen_muon_stopping(double t) {
  const double m = 0.1056584, me = 0.51099895e-3, g = (t + m) / m, b2 = 1.0 - 1.0 / (g * g), bg2 = b2 * g * g;
  const double tmax = 2.0 * me * bg2 / (1.0 + 2.0 * g * me / m + (me / m) * (me / m));
  return 0.307075e-3 / 1.00794 / b2 * (0.5 * std::log(2.0 * me * bg2 * tmax / (19.2e-9 * 19.2e-9)) - b2);
}

// 0.2 GeV/c muons from the centre of a sphere of hydrogen gas (8.370e-5
// g/cm3) of radius 1 km lose 38.7 of their 120.5 MeV on the way out, so the
// chance to decay inside, 1 - exp(-(m / c tau) int ds / p(s)), is 0.5957
// with the momentum falling along the path (from the Bethe formula, by
// fourth-order Runge-Kutta steps of 1 m) against 0.5516 at the starting
// momentum; within 0.0100 (4 standard deviations of 40,000 muons).
TEST(DecayDecks, MuonsSlowingDownInGasDecayAtTheirFallingMomentum) {
  const double m = 0.1056584, ctau = 2.99792458e10 * 2.19698e-6, rho = 8.370e-5, radius = 1.0e5;
  const auto loss = [&](double t) { return -hydrogen_muon_stopping(t) * rho; };
  const auto rate = [&](double t) { return m / (ctau * std::sqrt(t * (t + 2.0 * m))); };
  double t = std::sqrt(0.2 * 0.2 + m * m) - m, x = 0.0;
  const double h = 100.0;
  for (double s = 0.0; s < radius - 1e-6; s += h) {
    const double k1 = loss(t), k2 = loss(t + 0.5 * h * k1), k3 = loss(t + 0.5 * h * k2), k4 = loss(t + h * k3);
    x += h / 6.0 * (rate(t) + 2.0 * rate(t + 0.5 * h * k1) + 2.0 * rate(t + 0.5 * h * k2) + rate(t + h * k3));
    t += h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
  }
  EXPECT_NEAR(1.0 - std::exp(-x), 0.5957, 0.0005);
  const auto r = cardtest::run_deck(sphere_deck("MUON+", "0.2", 40000, "1.0E5", card("BEAMPOS", {"0.0", "0.0", "0.0"}),
                                                card("ASSIGNMA", {"HYDROGEN", "vacuum"}), ""));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(table_row(r, "Number of particles decayed per beam particle", "MUON+"), 1.0 - std::exp(-x), 0.0100);
}

// 1 GeV/c pions leave the centre of a 10 m vacuum sphere at 45 degrees to
// a 1 T field: on their helix of radius p sin(45) / (0.2998 B) = 2.359 m
// they travel 12.65 m before they leave it (the root of R^2 = (2 r
// sin(s sin(45) / 2 r))^2 + (s cos(45))^2), so 1 - exp(-s m / (p c tau)) =
// 0.2025 of them decay inside (0.1638 on a straight line), within 0.0072 (4
// standard deviations of 50,000 pions); the decay table's mean c tau (path
// times m / p over the decays) is 780.4 cm within 4 % (4 standard
// deviations of 10,000 decays).
TEST(DecayDecks, PionsDecayAlongTheirHelixInAField) {
  const double m = 0.13956995, ctau = 2.99792458e10 * 2.6033e-8, p = 1.0, radius = 1000.0;
  const double sn = std::sqrt(0.5), r = 100.0 * p * sn / 0.299792458;
  const auto excess = [&](double s) {
    const double chord = 2.0 * r * std::sin(s * sn / (2.0 * r));
    return chord * chord + s * sn * s * sn - radius * radius;
  };
  double lo = radius, hi = 2.0 * radius;
  for (int k = 0; k < 100; ++k) (excess(0.5 * (lo + hi)) < 0.0 ? lo : hi) = 0.5 * (lo + hi);
  const double path = 0.5 * (lo + hi), expected = 1.0 - std::exp(-path * m / (p * ctau));
  EXPECT_NEAR(path, 1265.1, 0.1);
  const auto run = cardtest::run_deck(sphere_deck("PION+", "1.0", 50000, "1000.0",
                                                  card("BEAMPOS", {"0.0", "0.0", "0.0", "0.70710678", "0.0"}),
                                                  card("ASSIGNMA", {"VACUUM", "vacuum", "", "", "1.0"}),
                                                  card("MGNFIELD", {"", "", "", "0.0", "0.0", "1.0"})));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NEAR(table_row(run, "Number of particles decayed per beam particle", "PION+"), expected, 0.0072);
  EXPECT_NEAR(decay_ctau(run, "PION+"), ctau, 0.04 * ctau);
}

// Pions at rest: every muon has 4.119 MeV, so a USRTRACK spectrum of muons
// in the vacuum in 0.1 MeV bins up to 10 MeV has all its track length in the
// bin from 4.1 to 4.2 MeV.
TEST(DecayDecks, PionDecayGivesMonoenergeticMuons) {
  const std::string track = card("USRTRACK", {"1.0", "MUON+", "-22.0", "vacuum", "1.0", "100.0"}, "muons") +
                            card("USRTRACK", {"0.01", "0.0"}, "&");
  zqtest::TempDir dir;
  const auto run = zqtest::run_zqora(dir.path(), vacuum_deck("PION+", 200, "1000.0", track));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto recs = usrdump::read_records((dir / "fort.22").string());
  ASSERT_GE(recs.size(), 3u);
  const auto& cells = recs.back();
  ASSERT_EQ(cells.size(), 4u * 100);
  usrdump::Fields f(cells);
  std::vector<float> v;
  for (int i = 0; i < 100; ++i) v.push_back(f.r4());
  for (int i = 0; i < 100; ++i) {
    if (i == 41) {
      EXPECT_GT(v[i], 0.0f);
    } else {
      EXPECT_EQ(v[i], 0.0f) << "bin " << i;
    }
  }
}

// Particles per primary in each energy bin of the first USRBDX estimator
// of a formatted file (one angular bin of 2 pi sr, unit area): the current
// per GeV, sr and cm2 times the bin width and 2 pi.
std::vector<double> crossing_counts(const std::string& file, double de) {
  std::vector<double> v;
  const auto at = file.find("Data follow");
  if (at == std::string::npos) return v;
  std::istringstream in(file.substr(file.find('\n', at) + 1));
  double x;
  while (in >> x) v.push_back(x * de * 2.0 * 3.14159265358979323846);
  return v;
}

// Simpson's rule with n (even) intervals.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return s * h / 3.0;
}

// Masses of the particle table (GeV).
constexpr double kMmu = 0.1056584, kMe = 0.51099906e-3, kMpi = 0.13956995;

// Kinetic-energy density of the charged lepton of an unpolarised muon decay
// at rest, V-A with massless neutrinos and the lepton's own mass: the
// neutrino pair integrated out leaves p [q^2 (P.p) + 2 (P.q)(p.q)], q = P - p.
double michel_density(double t) {
  const double e = t + kMe, emax = (kMmu * kMmu + kMe * kMe) / (2.0 * kMmu);
  if (e >= emax) return 0.0;
  const double p = std::sqrt(t * (t + 2.0 * kMe));
  return p * ((kMmu * kMmu + kMe * kMe - 2.0 * kMmu * e) * kMmu * e +
              2.0 * (kMmu * kMmu - kMmu * e) * (kMmu * e - kMe * kMe));
}

// Share of each of `bins` bins of width de from 0 when a product of mass m
// has the rest-frame kinetic-energy density `rest` up to tmax and its parent
// moves with gamma g: an isotropic emission spreads each rest energy E
// evenly over g E -+ g beta p in the laboratory (g = 1: at rest).
std::vector<double> lab_shares(const std::function<double(double)>& rest, double tmax, double m, double g, int bins,
                               double de) {
  std::vector<double> share(bins, 0.0);
  const double bg = std::sqrt(g * g - 1.0);
  const int n = 4000;
  double total = 0.0;
  for (int k = 0; k < n; ++k) {
    const double t0 = tmax * k / n, t1 = tmax * (k + 1) / n, w = simpson(rest, t0, t1, 8);
    total += w;
    const double t = 0.5 * (t0 + t1), e = t + m, p = std::sqrt(t * (t + 2.0 * m));
    const double lo = bg > 0.0 ? g * e - bg * p - m : t0, hi = bg > 0.0 ? g * e + bg * p - m : t1;
    for (int i = std::max(0, static_cast<int>(lo / de)); i < bins && i * de < hi; ++i)
      share[i] += w * std::max(0.0, std::min(hi, (i + 1) * de) - std::max(lo, i * de)) / (hi - lo);
  }
  for (double& s : share) s /= total;
  return share;
}

// Share of each of `bins` bins of width de from 0 when a product of mass m
// and rest-frame energy e leaves a parent moving with gamma g: isotropic
// emission spreads it evenly between g e -+ g beta p in the laboratory.
std::vector<double> two_body_shares(double e, double m, double g, int bins, double de) {
  const double p = std::sqrt(e * e - m * m), bg = std::sqrt(g * g - 1.0);
  const double lo = g * e - bg * p - m, hi = g * e + bg * p - m;
  std::vector<double> share(bins, 0.0);
  for (int i = 0; i < bins; ++i) share[i] = std::max(0.0, std::min(hi, (i + 1) * de) - std::max(lo, i * de)) / (hi - lo);
  return share;
}

// Energy spectra of decay products crossing out of the vacuum sphere, bin
// by bin against the spectra worked out above: the positrons of muons at
// rest (Michel, endpoint 52.32 MeV kinetic, mean 36.47 MeV) and of muons of
// 0.3 GeV/c (the Michel spectrum carried along with the muon, up to 308.5
// MeV), and the muons of pions of 1 GeV/c (flat between the two-body
// limits, 475.1 and 902.0 MeV). The chi-square over the bins of at least 5
// expected entries stays within 4 standard deviations of its degrees of
// freedom, and no entry lies beyond the kinematic limit. Plain three-body
// phase space, or a product left in its parent's rest frame, fails by far.
TEST(DecayDecks, SpectraOfTheChargedProductsAtRestAndInFlight) {
  const double emichel = (kMmu * kMmu + kMe * kMe) / (2.0 * kMmu), tmichel = emichel - kMe;
  EXPECT_NEAR(tmichel, 0.052319, 1e-6);
  EXPECT_NEAR(1000.0 * simpson([](double t) { return t * michel_density(t); }, 0.0, tmichel, 20000) /
                  simpson(michel_density, 0.0, tmichel, 20000),
              36.473, 0.001);
  const double gmu = std::hypot(0.3, kMmu) / kMmu, gpi = std::hypot(1.0, kMpi) / kMpi;
  const double emu = (kMpi * kMpi + kMmu * kMmu) / (2.0 * kMpi);  // muon energy in the pion's frame
  const auto lab_limit = [](double e, double m, double g) {
    return g * e + std::sqrt(g * g - 1.0) * std::sqrt(e * e - m * m) - m;
  };
  struct Case {
    const char *beam, *what1, *radius, *product;
    const char* emax;  // upper edge of the estimator (GeV), `bins` bins from 0
    int bins;
    double limit;  // kinematic limit in the laboratory (GeV)
    std::vector<double> share;
  };
  const Case cases[] = {
      {"MUON+", "-1.0E-9", "1000.0", "POSITRON", "0.055", 110, tmichel,
       lab_shares(michel_density, tmichel, kMe, 1.0, 110, 0.055 / 110)},
      {"MUON+", "0.3", "1.0E7", "POSITRON", "0.32", 160, lab_limit(emichel, kMe, gmu),
       lab_shares(michel_density, tmichel, kMe, gmu, 160, 0.32 / 160)},
      {"PION+", "1.0", "1000.0", "MUON+", "1.0", 100, lab_limit(emu, kMmu, gpi),
       two_body_shares(emu, kMmu, gpi, 100, 0.01)},
  };
  EXPECT_NEAR(cases[1].limit, 0.30852, 1e-5);
  EXPECT_NEAR(cases[2].limit, 0.90197, 1e-5);
  const int primaries = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beam) + " " + c.what1);
    const std::string est = card("USRBDX", {"1.0", c.product, "21.0", "vacuum", "blkhole", "1.0"}, "spectrum") +
                            card("USRBDX", {c.emax, "0.0", std::to_string(c.bins) + ".0", "0.0", "0.0", "1.0"}, "&");
    zqtest::TempDir dir;
    const auto run = zqtest::run_zqora(dir.path(), vacuum_deck(c.beam, primaries, c.radius, card("EMF") + est, c.what1));
    ASSERT_EQ(run.status, 0) << run.err;
    const double de = std::stod(c.emax) / c.bins;
    const std::vector<double> got = crossing_counts(zqtest::slurp(dir / "fort.21"), de);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(c.bins));
    double n = 0.0;
    for (double x : got) n += x * primaries;
    double chi2 = 0.0;
    int dof = -1;
    for (int i = 0; i < c.bins; ++i) {
      if (i * de >= c.limit) {
        EXPECT_EQ(got[i], 0.0) << "bin " << i << " beyond " << c.limit;
      }
      const double expected = c.share[i] * n, seen = got[i] * primaries;
      if (expected < 5.0) continue;
      chi2 += (seen - expected) * (seen - expected) / expected;
      ++dof;
    }
    ASSERT_GT(dof, 30);
    EXPECT_LT(chi2, dof + 4.0 * std::sqrt(2.0 * dof)) << dof << " degrees of freedom";
  }
}

// Mean kinetic energy (GeV) of the positrons of the muons of 0.3 GeV/c
// pions that decay in flight along a vacuum pipe of length `length` (cm),
// with the muons' spin as the pion decay leaves it or, for comparison,
// without. In the pion's frame the muon is emitted isotropically with its
// spin against its momentum (helicity -1, the neutrino's); the spin
// four-vector boosted to the laboratory gives each muon's longitudinal
// polarisation P in its own rest frame, and the positron's mean energy
// there is 36.984 MeV (the Michel spectrum with the electron's mass) and
// its mean momentum along the spin m/2 x 0.1 = 5.283 MeV, so that the mean
// in the laboratory is gamma (36.984 + beta P 5.283) MeV - m_e. Each muon
// counts with its chance to decay before the end of the pipe, from a pion
// decay point distributed exponentially along it (midpoint rule over 4000
// emission angles).
double pion_muon_positron_energy(double length, bool polarised) {
  const double ppi = 0.3, epi = std::hypot(ppi, kMpi), g = epi / kMpi, bg = ppi / kMpi;
  const double c = 2.99792458e10, lpi = bg * c * 2.6033e-8;
  const double ps = (kMpi * kMpi - kMmu * kMmu) / (2.0 * kMpi), es = (kMpi * kMpi + kMmu * kMmu) / (2.0 * kMpi);
  const double emean = 0.036984, pspin = kMmu / 2.0 * 0.1;
  double num = 0.0, den = 0.0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    const double ct = -1.0 + 2.0 * (i + 0.5) / n, st = std::sqrt(1.0 - ct * ct);
    const double e = g * es + bg * ps * ct, pz = bg * es + g * ps * ct, pt = ps * st, p = std::hypot(pz, pt);
    // Spin four-vector of helicity -1 in the pion's frame, boosted along z.
    const double s0 = -ps / kMmu, sz = -es / kMmu * ct, sperp = -es / kMmu * st;
    const double lab0 = g * s0 + bg * sz, labz = bg * s0 + g * sz;
    const double along = (labz * pz + sperp * pt) / p;
    const double pol = polarised ? e / kMmu * (along - p / e * lab0) : 0.0;
    // Chance to decay within the pipe: the muon starts at an exponentially
    // distributed depth and flies at pz / p to the axis.
    const double lmu = p / kMmu * c * 2.19698e-6 * (pz / p);
    const double k = 1.0 / lmu - 1.0 / lpi;
    const double w = (1.0 - std::exp(-length / lpi)) - std::exp(-length / lmu) * std::expm1(length * k) / (lpi * k);
    num += w * (e / kMmu * (emean + p / e * pol * pspin) - kMe);
    den += w;
  }
  return num / den;
}

// Positive pions of 0.3 GeV/c decay along a 200 m vacuum pipe that ends in
// a black hole; 0.1203 muons per pion decay before its end. Their
// positrons carry a mean kinetic energy of 86.04 MeV when the muons keep
// the spin the pion decay gives them, 88.44 MeV if they were unpolarised;
// the program's mean, from the energy spectrum of the positrons that leave
// the pipe, is within 1 MeV (4 standard deviations of 400,000 pions).
TEST(DecayDecks, MuonsOfPionDecaysInFlightKeepTheirSpin) {
  const double polarised = pion_muon_positron_energy(20000.0, true);
  EXPECT_NEAR(polarised, 0.08604, 0.00002);
  EXPECT_NEAR(pion_muon_positron_energy(20000.0, false), 0.08844, 0.00002);
  const int primaries = 400000, bins = 700;
  const double emax = 0.35, de = emax / bins;
  const std::string deck =
      "TITLE\nPion decays along a vacuum pipe\nGLOBAL\n" + card("BEAM", {"0.3"}, "PION+") +
      card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 vacuum pipe\nSPH blkbody 0.0 0.0 0.0 1.0E8\nRCC pipe 0.0 0.0 0.0 0.0 0.0 20000.0 1.0E5\n"
      "END\nblkhole 5 +blkbody -pipe\nvacuum 5 +pipe\nEND\nGEOEND\n" +
      card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("USRBDX", {"1.0", "POSITRON", "21.0", "vacuum", "blkhole", "1.0"}, "positron") +
      card("USRBDX", {"0.35", "0.0", std::to_string(bins) + ".0", "0.0", "0.0", "1.0"}, "&") +
      card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
  zqtest::TempDir dir;
  const auto run = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<double> got = crossing_counts(zqtest::slurp(dir / "fort.21"), de);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(bins));
  double n = 0.0, sum = 0.0;
  for (int i = 0; i < bins; ++i) {
    n += got[i];
    sum += got[i] * (i + 0.5) * de;
  }
  ASSERT_GT(n, 0.0);
  EXPECT_NEAR(sum / n, polarised, 0.001);
  cardtest::DeckRun listing;
  listing.main_out = zqtest::slurp(dir / "fort.11");
  EXPECT_NEAR(table_row(listing, "Number of particles decayed per beam particle", "MUON+"), 0.1203, 0.002);
}

// Kaons at rest, in a sphere large enough for every pion to decay: every
// kaon decays, and the positive pions per kaon are (0.2113 + 2 x 0.0576 +
// 0.0173) / 1.0019155 = 0.343.
TEST(DecayDecks, KaonDecayTable) {
  const auto r = cardtest::run_deck(vacuum_deck("KAON+", 10000, "1.0E6"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string decayed = "Number of particles decayed per beam particle:";
  EXPECT_NEAR(table_row(r, decayed, "PION+"), 0.343, 0.015);
  EXPECT_NEAR(table_row(r, decayed, "KAON+"), 1.0, 1e-9);
}

// Kaons per hadronic decay of generator particle kp in the stable set of the
// tau decays (every hadron down to the kaons and pions), from the weights
// of the channels with no charged lepton that are open at table masses.
double kaons_per_decay(int kp) {
  using namespace zqora;
  const Part& p = PART;
  const Decayc raw;
  const auto kaon = [](int c) { return c == 12 || c == 15 || c == 16 || c == 19 || c == 24 || c == 25; };
  const auto lepton = [](int c) { return c == 3 || c == 4 || c == 10 || c == 11 || c == 131 || c == 132; };
  const auto stable = [](int c) { return (c >= 1 && c <= 29) || (c >= 97 && c <= 103) || c == 109 || c == 115 ||
                                         (c >= 133 && c <= 136); };
  if (stable(kp)) return kaon(kp) ? 1.0 : 0.0;
  double wsum = 0.0, ksum = 0.0;
  for (int j = p.k1[kp]; j <= p.k2[kp]; ++j) {
    double m = 0.0, k = 0.0;
    bool vetoed = false;
    for (int i = 1; i <= 6; ++i) {
      const int c = decay_product(j, i);
      if (c == 0) continue;
      vetoed = vetoed || lepton(c);
      m += p.am[c];
      k += kaons_per_decay(c);
    }
    if (vetoed || m >= p.am[kp]) continue;
    wsum += raw.wt[j];
    ksum += raw.wt[j] * k;
  }
  return ksum / wsum;
}

// Taus at rest decaying hadronically only (PHYSICS, DECAYS): every tau
// decays, its kaons come at the share of the decay table (about 0.06 per
// tau), and the energy balance closes.
TEST(DecayDecks, HadronicTauDecays) {
  const auto r = cardtest::run_deck(
      vacuum_deck("TAU+", 5000, "1.0E6", card("PHYSICS", {"201.0", "", "", "TAU+", "TAU+"}, "DECAYS")));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(table_row(r, "Number of particles decayed per beam particle:", "TAU+"), 1.0, 1e-9);
  const std::string products = "Number of decay products produced per beam particle:";
  double kaons = 0.0;
  for (const char* name : {"KAON+", "KAON-", "KAONSHRT", "KAONLONG", "KAONZERO", "AKAONZER"})
    kaons += table_row(r, products, name);
  const double expected = kaons_per_decay(131);
  EXPECT_NEAR(expected, 0.06, 0.01);
  EXPECT_NEAR(kaons, expected, 0.012);
  EXPECT_TRUE(balance_closes(r));
}

// Decay-length biasing of LAM-BIAS on 1 GeV/c pions from the centre of a
// 10 m vacuum sphere. Unbiased, 1 - exp(-R m / (p c tau)) = 0.16377 of them
// decay inside (R m / (p c tau) = 0.17885) and the rest, 0.83623, cross
// into the black hole. Biased, the pion decays at a shorter length L' (a
// tenth of its own, or at most 500 cm) and the decay products carry L'/L of
// its weight while a copy of the pion goes on with the rest (or, in the
// roulette form, survives with probability 1 - L'/L with its whole
// weight): the weighted decays, the weighted muons they produce and the
// weighted pions crossing out of the sphere keep their unbiased values.
// Within 4 standard deviations of 20,000 pions (spreads measured over
// independent seeds: 0.0008 and 0.0010 for the two weighted forms, 0.0011
// on the decays and 0.0032 on the crossing pions for the roulette).
TEST(DecayDecks, BiasedDecayLengthsKeepTheWeightOfDecaysAndSurvivors) {
  const double m = 0.13956995, ctau = 2.99792458e10 * 2.6033e-8, p = 1.0, radius = 1000.0;
  const double decayed = 1.0 - std::exp(-radius * m / (p * ctau));
  EXPECT_NEAR(decayed, 0.16377, 5e-5);
  struct Case {
    const char* what;
    std::string bias;
    std::string line;  // the START printout of the biasing
    double decays, crossing;  // tolerances
  };
  const Case cases[] = {
      {"a tenth of the decay length", card("LAM-BIAS", {"0.1", "0.0", "0.0", "PION+", "PION+"}),
       " ***Biased decay: PION+    mean life reduced  by a factor 1.0000E-01 ***", 0.0033, 0.0033},
      {"a decay length of at most 500 cm", card("LAM-BIAS", {"500.0", "0.0", "0.0", "PION+", "PION+"}, "GDECAY"),
       " ***Biased decay: PION+    maximum decay length set to 5.0000E+02 CM ***", 0.0040, 0.0040},
      {"a tenth of the decay length with roulette", card("LAM-BIAS", {"-0.1", "0.0", "0.0", "PION+", "PION+"}),
       " Biased decay: russian roulette played  for PION+   ", 0.0045, 0.013},
  };
  const std::string est = card("USRBDX", {"1.0", "PION+", "21.0", "vacuum", "blkhole", "1.0"}, "pions") +
                          card("USRBDX", {"2.0", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const auto run = zqtest::run_zqora(dir.path(), vacuum_deck("PION+", 20000, "1000.0", est + c.bias, "1.0"));
    ASSERT_EQ(run.status, 0) << run.err;
    cardtest::DeckRun r;
    r.main_out = zqtest::slurp(dir / "fort.11");
    EXPECT_TRUE(r.has_line(c.line)) << r.main_out;
    EXPECT_NEAR(table_row(r, "Number of particles decayed per beam particle", "PION+"), decayed, c.decays);
    EXPECT_NEAR(table_row(r, "Number of decay products produced per beam particle", "MUON+"), decayed, c.decays);
    // One energy bin of 2 GeV, one angular bin of 2 pi sr.
    const std::vector<double> crossing = crossing_counts(zqtest::slurp(dir / "fort.21"), 2.0);
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_NEAR(crossing[0], 1.0 - decayed, c.crossing);
  }
}

}  // namespace
