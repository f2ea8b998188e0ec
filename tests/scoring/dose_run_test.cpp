// Whole runs of DOSE-EQ estimators: 1 GeV particles along an evacuated
// tube (radius 5 cm, 100 cm long) travel straight, so every estimator holds
// the conversion coefficient at 1 GeV times its own normalisation: the
// track length per volume of USRTRACK and of the USRBIN meshes, one
// crossing per unit area and solid angle of USRBDX and USRYIELD. The
// coefficients are the built-in table values at 1 GeV. Beams of other
// energies, between the rows of the tables and beyond their ends, are
// scored by each estimator kind both as the fluence of the beam particle
// and as a response quantity, whose ratio is the response at the beam's
// energy. Neutrons slowing down in water give the ambient dose equivalent
// of their fluence spectrum and of their photons' under the ICRP 74
// coefficients.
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

// ICRP Publication 74 ambient dose equivalent H*(10) per fluence (pSv cm2)
// of neutrons, 1e-9 to 201 MeV, and of photons, 10 keV to 10 MeV; energies
// in MeV.
constexpr double kNeutronAmbient[][2] = {
    {1e-9, 6.6},  {1e-8, 9.0},  {2.53e-8, 10.6}, {1e-7, 12.9}, {2e-7, 13.5}, {5e-7, 13.6}, {1e-6, 13.3}, {2e-6, 12.9},
    {5e-6, 12.0}, {1e-5, 11.3}, {2e-5, 10.6},    {5e-5, 9.9},  {1e-4, 9.4},  {2e-4, 8.9},  {5e-4, 8.3},  {1e-3, 7.9},
    {2e-3, 7.7},  {5e-3, 8.0},  {1e-2, 10.5},    {2e-2, 16.6}, {3e-2, 23.7}, {5e-2, 41.1}, {7e-2, 60.0}, {0.1, 88.0},
    {0.15, 132},  {0.2, 170},   {0.3, 233},      {0.5, 322},   {0.7, 375},   {0.9, 400},   {1.0, 416},   {1.2, 425},
    {2.0, 420},   {3.0, 412},   {4.0, 408},      {5.0, 405},   {6.0, 400},   {7.0, 405},   {8.0, 409},   {9.0, 420},
    {10.0, 440},  {12.0, 480},  {14.0, 520},     {15.0, 540},  {16.0, 555},  {18.0, 570},  {20.0, 600},  {30.0, 515},
    {50.0, 400},  {75.0, 330},  {100.0, 285},    {125.0, 260}, {150.0, 245}, {175.0, 250}, {201.0, 260}};
constexpr double kPhotonAmbient[][2] = {
    {0.01, 0.061}, {0.015, 0.83}, {0.02, 1.05}, {0.03, 0.81}, {0.04, 0.64}, {0.05, 0.55}, {0.06, 0.51},
    {0.08, 0.53},  {0.1, 0.61},   {0.15, 0.89}, {0.2, 1.20},  {0.3, 1.80},  {0.4, 2.38},  {0.5, 2.93},
    {0.6, 3.44},   {0.8, 4.38},   {1.0, 5.20},  {1.5, 6.90},  {2.0, 8.60},  {3.0, 11.1},  {4.0, 13.4},
    {5.0, 15.5},   {6.0, 17.6},   {8.0, 21.6},  {10.0, 25.6}};

// Log-log interpolation in such a table, its end values beyond it.
template <size_t N>
double icrp(const double (&t)[N][2], double mev) {
  if (mev <= t[0][0]) return t[0][1];
  for (size_t k = 1; k < N; ++k)
    if (mev <= t[k][0])
      return t[k - 1][1] * std::pow(t[k][1] / t[k - 1][1], std::log(mev / t[k - 1][0]) / std::log(t[k][0] / t[k - 1][0]));
  return t[N - 1][1];
}

// The mean of the coefficient over [lo, hi] GeV, uniform in ln E.
template <size_t N>
double bin_mean(const double (&t)[N][2], double lo, double hi) {
  constexpr int n = 50;
  double s = 0;
  for (int i = 0; i < n; ++i) s += icrp(t, 1e3 * lo * std::pow(hi / lo, (i + 0.5) / n));
  return s / n;
}

// 50 MeV neutrons start at the centre of a water sphere (radius 30 cm) and
// slow down to thermal energies. The neutrons and their secondary photons
// are scored in the sphere, each kind as a fluence spectrum and as DOSE-EQ
// (AMB74, with an AUXSCORE filter of that kind). The ambient dose
// equivalent per primary equals the fluence spectrum times the ICRP 74
// coefficients, bin by bin above the group limit and group by group below.
TEST(DoseRun, NeutronsSlowingDownInWaterScoreTheirFluenceTimesTheIcrpCoefficients) {
  const double volume = 4.0 / 3.0 * kPi * 27000.0;
  const std::string vol = number(volume);
  auto pair = [&](const char* particle, const char* code, const char* unit, const char* lo, const char* hi,
                  const char* bins) {
    const std::string flu = std::string(particle).substr(0, 3), dose = flu + "dose";
    return card("USRTRACK", {"-1.0", particle, unit, "water", vol, bins}, flu) + card("USRTRACK", {hi, lo}, "&") +
           card("USRTRACK", {"-1.0", "DOSE-EQ", unit, "water", vol, bins}, dose) + card("USRTRACK", {hi, lo}, "&") +
           card("AUXSCORE", {"3.0", code, "", dose, dose}, "AMB74");
  };
  const std::string deck =
      card("TITLE") + "Neutrons slowing down in water\n" + card("GLOBAL") + card("BEAM", {"-0.05"}, "NEUTRON") +
      card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Water sphere\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 500.0\n"
      "SPH ball 0.0 0.0 0.0 30.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -ball\n"
      "water 5 +ball\n"
      "END\n" +
      card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
      card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
      card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
      // Neutrons: 1,000 bins from 1e-14 GeV, of which those above the group
      // limit of 0.02 GeV remain, then every group.
      pair("NEUTRON", "8.0", "-21.0", "1.0E-14", "0.05", "1000.0") +
      // Photons over the range of the ICRP 74 table.
      pair("PHOTON", "7.0", "-22.0", "1.0E-5", "0.01", "100.0") + card("START", {"2000.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  // Fluence and dose over the bins of the estimator pair of a file. Each
  // estimator writes its definition record, the edges of the groups it
  // scores (a count, then the edges) when it scores any, then its values:
  // the bins from lo to hi, then the groups. A photon fluence estimator
  // scores no groups; its DOSE-EQ partner has them, empty.
  struct Totals {
    double fluence = 0, dose = 0, expected = 0;
  };
  auto totals = [](const std::filesystem::path& file, double lo, double hi, auto coefficient) {
    std::vector<std::vector<float>> values;
    std::vector<float> edges;
    const auto recs = usrdump::read_records(file.string());
    for (size_t i = 1; i < recs.size(); ++i) {
      if (recs[i].size() == 50) continue;
      if (i + 1 < recs.size() && recs[i + 1].size() != 50) {
        const std::vector<float> v = usrdump::reals(recs[i]);
        edges.assign(v.begin() + 1, v.end());
        continue;
      }
      values.push_back(usrdump::reals(recs[i]));
    }
    Totals t;
    EXPECT_EQ(values.size(), 2u);
    if (values.size() != 2) return t;
    const size_t groups = edges.empty() ? 0 : edges.size() - 1, bins = values[1].size() - groups;
    auto add = [&](size_t i, double a, double b) {
      const double flu = values[0].size() > i ? values[0][i] * (b - a) : 0.0;
      t.fluence += flu;
      t.dose += values[1][i] * (b - a);
      t.expected += flu * coefficient(a, b);
    };
    for (size_t k = 0; k < bins; ++k)
      add(k, lo * std::pow(hi / lo, double(k) / bins), lo * std::pow(hi / lo, (k + 1.0) / bins));
    for (size_t g = 0; g < groups; ++g) add(bins + g, edges[g + 1], edges[g]);
    return t;
  };
  const Totals n =
      totals(dir / "fort.21", 0.02, 0.05, [](double a, double b) { return bin_mean(kNeutronAmbient, a, b); });
  const Totals g =
      totals(dir / "fort.22", 1e-5, 0.01, [](double a, double b) { return bin_mean(kPhotonAmbient, a, b); });
  EXPECT_GT(n.fluence, 0.0);
  EXPECT_GT(g.fluence, 0.0);
  // Within the error of averaging the coefficients over a bin (less than
  // 0.2 % in either sum).
  EXPECT_NEAR(n.dose, n.expected, 0.01 * n.expected);
  EXPECT_NEAR(g.dose, g.expected, 0.01 * g.expected);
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
