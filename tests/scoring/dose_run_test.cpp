// Whole runs of DOSE-EQ estimators: 1 GeV particles along an evacuated
// tube (radius 5 cm, 100 cm long) travel straight, so every estimator holds
// the conversion coefficient at 1 GeV times its own normalisation: the
// track length per volume of USRTRACK and of the USRBIN meshes, one
// crossing per unit area and solid angle of USRBDX and USRYIELD. The
// coefficients are the built-in table values at 1 GeV. Beams of other
// energies, between the rows of the tables and beyond their ends, are
// scored by each estimator kind both as the fluence of the beam particle
// and as a response quantity, whose ratio is the response at the beam's
// energy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "scoring/deq99c_data.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using cardtest::number;

constexpr double kPi = 3.14159265358979324;
constexpr double kLength = 100.0, kArea = kPi * 25.0, kVolume = kArea * kLength;

std::string tube_deck(const char* particle, const std::string& estimators, const std::string& energy = "-1.0") {
  return card("TITLE") + "Particles along an evacuated tube\n" + card("GLOBAL") +
         card("BEAM", {energy}, particle) + card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Evacuated tube\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 500.0\n"
         "RCC pipe 0.0 0.0 0.0 0.0 0.0 100.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -pipe\n"
         "tube 5 +pipe\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "tube"}) + estimators + card("START", {"10.0"}) + card("STOP");
}

// A USRTRACK estimator of DOSE-EQ in the tube, ten logarithmic bins from
// 0.1 to 10 GeV.
std::string track(const char* name) {
  return card("USRTRACK", {"-1.0", "DOSE-EQ", "-21.0", "tube", "7853.98163", "10.0"}, name) +
         card("USRTRACK", {"10.0", "0.1"}, "&");
}

// The records of a result file that hold n values.
std::vector<std::vector<float>> data_records(const std::filesystem::path& file, size_t n) {
  std::vector<std::vector<float>> out;
  for (const auto& r : usrdump::read_records(file.string()))
    if (r.size() == 4 * n) out.push_back(usrdump::reals(r));
  return out;
}

// The integral over ten logarithmic bins from 0.1 to 10 GeV.
double over_energy(const std::vector<float>& v) {
  double s = 0;
  for (int i = 0; i < 10; ++i) s += v[i] * 0.1 * (std::pow(10.0, 0.2 * (i + 1)) - std::pow(10.0, 0.2 * i));
  return s;
}

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines_of(text)) n += l == line;
  return n;
}

TEST(DoseRun, MuonTrackLengthUnderThreeSets) {
  const std::string estimators = card("AUXSCORE", {"3.0", "", "", "2.0", "2.0"}, "EAP74") +
                                 card("AUXSCORE", {"3.0", "", "", "3.0", "3.0"}, "AMBGS") + track("default") +
                                 track("eap74") + track("ambgs");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("MUON+", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = data_records(dir / "fort.21", 10);
  ASSERT_EQ(recs.size(), 3u);
  // Under EAP74 a muon takes the anterior-posterior table of the
  // Pelliccioni weighting factors.
  const double expected[3] = {311.5, 332.5, 350.0};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(over_energy(recs[k]) * kVolume / kLength, expected[k], 0.005 * expected[k]);

  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with"), 2) << out;
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to effective dose requested with"), 1);
  for (const char* l : {"            - ICRP74 and Pelliccioni conversion factors", "            - GRS conversion factors",
                        "            - Pelliccioni radiation weighting factors Wr",
                        "            - anterior-posterior irradiation"})
    EXPECT_EQ(count(out, l), 1) << l;
}

TEST(DoseRun, NeutronTrackLengthUnderTheDefaultSet) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("NEUTRON", track("default")));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = data_records(dir / "fort.21", 10);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_NEAR(over_energy(recs[0]) * kVolume / kLength, 377.0, 0.005 * 377.0);
}

TEST(DoseRun, MeshCrossingAndYieldEstimatorsGiveTheSameCoefficient) {
  const std::string estimators =
      track("track") +
      // Cartesian, R-Phi-Z and region track-length meshes over the tube.
      card("USRBIN", {"10.0", "DOSE-EQ", "-22.0", "5.0", "5.0", "100.0"}, "cartesian") +
      card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "4.0"}, "&") +
      card("USRBIN", {"11.0", "DOSE-EQ", "-23.0", "5.0", "0.0", "100.0"}, "rphiz") +
      card("USRBIN", {"0.0", "0.0", "0.0", "2.0", "1.0", "5.0"}, "&") +
      card("USRBIN", {"12.0", "DOSE-EQ", "-24.0", "3.0", "3.0", "3.0"}, "region") +
      card("USRBIN", {"3.0", "3.0", "3.0", "1.0", "1.0", "1.0"}, "&") +
      // The fluence through the exit face, one angle bin of 2 pi.
      card("USRBDX", {"99.0", "DOSE-EQ", "-47.0", "tube", "vacuum", "78.5398163"}, "exit") +
      card("USRBDX", {"10.0", "0.1", "10.0", "0.0", "0.0", "1.0"}, "&") +
      // The yield of the crossing in kinetic energy, within 90 degrees.
      card("USRYIELD", {"1401.0", "DOSE-EQ", "-49.0", "tube", "vacuum", "1.0"}, "yield") +
      card("USRYIELD", {"10.0", "0.0", "100.0", "1.5708", "0.0", "3.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("MUON+", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double c = 311.5, tol = 0.005 * c;

  EXPECT_NEAR(over_energy(data_records(dir / "fort.21", 10).at(0)) * kVolume / kLength, c, tol);
  // Mesh values are per cell volume: summed with the volumes, the track length.
  double cartesian = 0;
  const std::vector<float> xyz = data_records(dir / "fort.22", 4).at(0);
  for (float v : xyz) cartesian += v * 10.0 * 10.0 * 25.0;
  EXPECT_NEAR(cartesian / kLength, c, tol);
  double rphiz = 0;
  const std::vector<float> rz = data_records(dir / "fort.23", 10).at(0);
  for (int iz = 0; iz < 5; ++iz)
    for (int ir = 0; ir < 2; ++ir) rphiz += rz[ir + 2 * iz] * kPi * 2.5 * 2.5 * (2 * ir + 1) * 20.0;
  EXPECT_NEAR(rphiz / kLength, c, tol);
  EXPECT_EQ(rz[1] + rz[3] + rz[5] + rz[7] + rz[9], 0.0f) << "on the axis, inside the inner shell";
  EXPECT_NEAR(data_records(dir / "fort.24", 1).at(0)[0] / kLength, c, tol);
  EXPECT_NEAR(over_energy(data_records(dir / "fort.47", 10).at(0)) * 2 * kPi * kArea, c, tol);
  double yield = 0;
  // The yield's data record: 100 energy bins, then the low-energy neutron groups.
  const std::vector<float> yl = data_records(dir / "fort.49", 100 + 260).at(0);
  for (int i = 0; i < 100; ++i) yield += yl[i] * 0.1 * 2 * kPi * (1 - std::cos(1.5708));
  EXPECT_NEAR(yield, c, tol);

  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(out.find("score nothing"), std::string::npos) << out;
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with"), 1);
}

// Log-log interpolation in a row of a table on its grid; `below` under the
// grid, the last value above it.
template <int N>
double log_log(const double (&e)[N], const double (&v)[N], double t, double below) {
  if (t < e[0]) return below;
  for (int k = 0; k + 1 < N; ++k)
    if (t < e[k + 1]) {
      const double f = std::log(t / e[k]) / std::log(e[k + 1] / e[k]);
      return v[k] * std::pow(v[k + 1] / v[k], f);
    }
  return v[N - 1];
}

// The 100 weights of a damage function as the listing prints them, each
// line an energy and a weight.
std::vector<double> listed_damage(const std::string& out, const std::string& title) {
  std::vector<double> w;
  const size_t at = out.find(" *** " + title + " Damage function ***");
  if (at == std::string::npos) return w;
  std::istringstream s(out.substr(at));
  std::string line;
  std::getline(s, line);
  for (double e, v; w.size() < 100 && s >> e >> v;) w.push_back(v);
  return w;
}

// The four-point interpolation of the damage weights on their equally
// spaced grid from lo in steps of h: the cubic through the four nearest
// points inside, the parabola through three in the first and last
// intervals, and the end values outside the grid.
double four_point(const std::vector<double>& y, double lo, double h, double x) {
  const int n = static_cast<int>(y.size());
  if (n < 4) return -1.0;
  if (x <= lo) return y[0];
  if (x >= lo + (n - 1) * h) return y[n - 1];
  const int k = static_cast<int>((x - lo) / h);
  const double f = (x - lo) / h - k;
  if (k == 0) {
    const double g = 1.0 - f;
    return y[1] + g * g * (0.5 * (y[0] + y[2]) - y[1]) + g * 0.5 * (y[0] - y[2]);
  }
  if (k == n - 2) return y[k] + f * f * (0.5 * (y[k - 1] + y[k + 1]) - y[k]) + f * 0.5 * (y[k + 1] - y[k - 1]);
  const double f2 = f * f, f3 = f2 * f;
  return (f2 - 0.5 * (f + f3)) * y[k - 1] + (1.0 - 2.5 * f2 + 1.5 * f3) * y[k] + (0.5 * f + 2.0 * f2 - 1.5 * f3) * y[k + 1] +
         0.5 * (f3 - f2) * y[k + 2];
}

// The sum of the data record (the file's last) of an estimator file.
double total(const std::filesystem::path& file) {
  const auto recs = usrdump::read_records(file.string());
  double s = 0;
  if (recs.size() > 2)
    for (float v : usrdump::reals(recs.back())) s += v;
  return s;
}

TEST(DoseRun, ResponsesBetweenTableRowsAndBeyondTheirEnds) {
  namespace d = zqora::deqdat;
  using Listing = const std::string&;
  struct Response {
    const char* quantity;
    std::function<double(Listing)> expected;
  };
  struct Beam {
    const char* particle;
    double energy;
    const char* set;
    std::vector<Response> responses;
  };
  // The silicon damage: protons on log10 E from -2.98, electrons from
  // -3.98, neutrons above the groups and pions on E from 0.015 GeV.
  auto damage = [](const char* title, double lo, double h, double x) {
    return [=](Listing out) { return four_point(listed_damage(out, title), lo, h, x); };
  };
  auto value = [](double v) { return [v](Listing) { return v; }; };
  const double kT = 5e-4, hehad = 1.0 - std::exp(-std::pow((kT - 0.0002) / 0.00924658, 3.01541));
  const Beam beams[] = {
      {"PROTON", 0.057, "EAP74",
       {{"DOSE-EQ", value(log_log(d::e_proton, d::proton[0], 0.057, 0.0))},
        {"SI1MEVNE", damage("Proton", -2.98, 0.04, std::log10(0.057))},
        {"HEHAD-EQ", value(1.0)}}},
      // Protons below the first row of the effective-dose grid and below
      // 20 MeV.
      {"PROTON", 0.003, "EAP74",
       {{"DOSE-EQ", value(0.0)}, {"HEHAD-EQ", value(0.0)}, {"SI1MEVNE", damage("Proton", -2.98, 0.04, std::log10(0.003))}}},
      // Above the last rows.
      {"NEUTRON", 2e4, "ERT74",
       {{"DOSE-EQ", value(d::neutron[1][80])}, {"SI1MEVNE", damage("Neutron (High Energy)", 0.015, 0.01, 2e4)}}},
      // Photons below the first row take its value.
      {"PHOTON", 5e-7, "EAP74", {{"DOSE-EQ", value(d::photon[0][0])}}},
      {"ELECTRON", 0.007, "AMB74",
       {{"DOSE-EQ", value(log_log(d::e_electron_amb, d::electron_amb, 0.007, 0.0))},
        {"SI1MEVNE", damage("Electron", -3.98, 0.04, std::log10(0.007))}}},
      {"MUON-", 3.0, "AMBGS", {{"DOSE-EQ", value(log_log(d::e_muon_gs, d::gs_muon, 3.0, 0.0))}}},
      // A low-energy neutron, scored in its group, takes the responses at
      // its own energy.
      {"NEUTRON", kT, "AMB74",
       {{"DOSE-EQ", value(log_log(d::e_neutron, d::neutron[6], kT, 0.0))},
        {"THNEU-EQ", value(std::sqrt(2.53e-11 / kT))},
        {"HEHAD-EQ", value(hehad)}}},
      {"PION+", 0.2, "", {{"SI1MEVNE", damage("Pions", 0.015, 0.01, 0.2)}}},
  };
  EXPECT_NEAR(d::neutron[6][27], 322.0, 1e-9) << "the ambient dose equivalent of 0.5 MeV neutrons";
  for (const Beam& b : beams) {
    SCOPED_TRACE(std::string(b.particle) + " " + number(b.energy));
    const std::string lo = number(0.9 * b.energy), hi = number(1.1 * b.energy);
    // Estimator k of each kind scores the beam particle (k = 0) or
    // response k on units 30 + k (USRTRACK), 40 + k (USRBDX), 50 + k
    // (track-length mesh) and 60 + k (USRYIELD, DOSE-EQ only).
    std::vector<std::string> quantities = {b.particle};
    for (const Response& r : b.responses) quantities.push_back(r.quantity);
    std::string est;
    int yields = 0;
    for (size_t k = 0; k < quantities.size(); ++k) {
      const std::string q = quantities[k], u = std::to_string(k), name = "e" + u;
      est += card("USRTRACK", {"1.0", q, "-3" + u + ".0", "tube", "7853.98", "1.0"}, name) + card("USRTRACK", {hi, lo}, "&");
      est += card("USRBDX", {"99.0", q, "-4" + u + ".0", "tube", "vacuum", "78.5398"}, name) +
             card("USRBDX", {hi, lo, "1.0", "0.0", "0.0", "1.0"}, "&");
      est += card("USRBIN", {"10.0", q, "-5" + u + ".0", "5.0", "5.0", "100.0"}, name) +
             card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "4.0"}, "&");
      if (k == 0 || q == "DOSE-EQ") {
        ++yields;
        est += card("USRYIELD", {"1401.0", q, "-6" + u + ".0", "tube", "vacuum", "1.0"}, name) +
               card("USRYIELD", {hi, lo, "1.0", "1.5708", "0.0", "3.0"}, "&");
      }
    }
    const std::string n = number(static_cast<double>(quantities.size()));
    if (*b.set)
      for (const char* kind : {"1.0", "2.0", "3.0"}) est += card("AUXSCORE", {kind, "", "", "1.0", n}, b.set);
    if (*b.set && yields > 1) est += card("AUXSCORE", {"5.0", "", "", "1.0", number(yields)}, b.set);
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), tube_deck(b.particle, est, number(-b.energy)));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string out = slurp(dir / "fort.11");
    for (size_t k = 1; k < quantities.size(); ++k) {
      const double want = b.responses[k - 1].expected(out);
      ASSERT_GE(want, 0.0) << quantities[k] << ": no damage function in the listing";
      for (int kind : {3, 4, 5, 6}) {
        const std::string u = std::to_string(kind);
        if (kind == 6 && quantities[k] != "DOSE-EQ") continue;
        const double flu = total(dir / ("fort." + u + "0")), got = total(dir / ("fort." + u + std::to_string(k)));
        ASSERT_GT(flu, 0.0) << "unit " << u << "0";
        EXPECT_NEAR(got / flu, want, 1e-5 * want + (quantities[k] == std::string("SI1MEVNE") ? 2e-5 : 0.0))
            << quantities[k] << " on unit " << u << k;
      }
    }
  }
}

TEST(DoseRun, AnUnknownConversionSetStopsTheRunAtItsFirstContribution) {
  TempDir dir;
  const ChildResult r =
      run_zqora(dir.path(), tube_deck("MUON+", card("AUXSCORE", {"3.0", "", "", "1.0", "1.0"}, "XYZ74") + track("bad")));
  EXPECT_EQ(r.status, 1);
  for (const char* f : {"fort.11", "fort.15"}) {
    const std::string text = "\n" + slurp(dir / f);
    EXPECT_NE(text.find("\n\n  *** Invalid fluence-to-dose conversion setXYZ74      ***\n  *** Run stopped *** \n"),
              std::string::npos)
        << f << text;
    EXPECT_NE(text.find("DEQ99C"), std::string::npos) << f;
    EXPECT_NE(text.find("INVALID CONV. COEFF."), std::string::npos) << f;
  }
}

}  // namespace
}  // namespace zqtest
