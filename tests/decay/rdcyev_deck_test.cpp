// Whole runs of radioactive isotope beams in a vacuum sphere: the decay
// products per beam particle and the energy they carry off, in the
// "Radioactive decays" column of the run summary, and the activity of a
// nuclide after an irradiation at two cooling times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "../input/deck_helpers.h"

namespace {

using cardtest::card;

// An isotope beam (Z, A) decaying at the centre of a vacuum sphere, with
// electromagnetic transport on; `extra` adds cards before START.
std::string isotope_deck(const std::string& z, const std::string& a, const std::string& mode,
                         const std::string& primaries, const std::string& extra = "") {
  return "TITLE\nIsotope decays in vacuum\n" + card("BEAM", {"-0.001"}, "ISOTOPE") +
         card("HI-PROPE", {z, a, "0.0"}) + card("BEAMPOS", {"0.0", "0.0", "0.0"}) + cardtest::minimal_geometry() +
         card("EMF") + card("RADDECAY", {mode}) + extra + card("START", {primaries}) + card("STOP");
}

// The "Radioactive decays" value of the summary line ending in `tail`. (An
// isotope beam brings no beam energy: the balance leaves the percentages of
// its non-zero entries blank.)
double decay_column(const std::string& out, const std::string& tail) {
  const std::regex re(R"(\s+\S+\s+\(\s*[-0-9.]*%\)\s+(\S+)\s+\(\s*[-0-9.]*%\)\s*)" + tail + R"(\s*\n)");
  std::smatch m;
  if (!std::regex_search(out, m, re)) return -1.0;
  return std::strtod(m[1].str().c_str(), nullptr);
}

// The values of the first USRTRACK vector of the formatted file.
std::vector<double> track_vector(const std::string& file) {
  std::vector<double> v;
  const auto at = file.find("Data follow");
  if (at == std::string::npos) return v;
  std::istringstream in(file.substr(file.find('\n', at) + 1));
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

TEST(RadioactiveDeck, Cobalt60AnalogueDecays) {
  // A photon spectrum of the decay radiation in the vacuum, 50 bins of
  // 10 keV from 1.0 to 1.5 MeV.
  const std::string track = card("USRTRACK", {"1.0", "PHOTON", "21.0", "vacuum", "1.0", "50.0"}, "lines") +
                            card("USRTRACK", {"0.0015", "0.001"}, "&") +
                            card("DCYSCORE", {"-1.0", "", "", "lines"}, "USRTRACK");
  zqtest::TempDir dir;
  const auto res = zqtest::run_zqora(dir.path(), isotope_deck("27.0", "60.0", "2.0", "20000.", track));
  ASSERT_EQ(res.status, 0) << res.err;
  const std::string o = zqtest::slurp(dir / "fort.11");
  const std::vector<double> bins = track_vector(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(bins.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    if (i == 17 || i == 33) EXPECT_GT(bins[i], 0.0) << i;  // 1.17323 and 1.33249 MeV
    else EXPECT_EQ(bins[i], 0.0) << i;
  }
  EXPECT_NEAR(decay_column(o, "PHOTON"), 0.9985 + 0.999826, 0.02);
  EXPECT_NEAR(decay_column(o, "ELECTRON"), 1.0, 0.01);
  EXPECT_NEAR(decay_column(o, "ANEUTRIE"), 1.0, 0.01);
  EXPECT_EQ(decay_column(o, "POSITRON"), 0.0);
  // The antineutrinos take the endpoint less the mean beta energy of the
  // allowed shape with the Fermi function (95.8 keV of 317.9 keV).
  EXPECT_NEAR(decay_column(o, "GeV particles discarded"), 2.221e-4, 0.07e-4);
  const double em = decay_column(o, "GeV electro-magnetic showers") +
                    decay_column(o, "GeV particles escaping the system");
  EXPECT_NEAR(em, 2.601e-3, 0.01 * 2.601e-3);
  EXPECT_EQ(o.find("Radioactive decay not available"), std::string::npos);
}

TEST(RadioactiveDeck, Caesium137AndSodium22Products) {
  const auto cs = cardtest::run_deck(isotope_deck("55.0", "137.0", "2.0", "20000."));
  ASSERT_EQ(cs.status, 0) << cs.err;
  // 94.4 % of the decays feed the isomer, 90.1 % of which give the line.
  EXPECT_NEAR(decay_column(cs.main_out, "PHOTON"), 0.851, 0.015);
  const auto na = cardtest::run_deck(isotope_deck("11.0", "22.0", "2.0", "20000."));
  ASSERT_EQ(na.status, 0) << na.err;
  EXPECT_NEAR(decay_column(na.main_out, "POSITRON"), 0.903, 0.01);
  EXPECT_NEAR(decay_column(na.main_out, "NEUTRIE"), 0.903, 0.01);
}

// The single value of USRTRACK estimator `name` in the formatted file.
double track_value(const std::string& file, const std::string& name) {
  const std::regex re("\"" + name + R"(\s*\"[\s\S]*?format[^\n]*\n\s*\n\s*(\S+))");
  std::smatch m;
  if (!std::regex_search(file, m, re)) return -1.0;
  return std::strtod(m[1].str().c_str(), nullptr);
}

TEST(RadioactiveDeck, ActivityAfterOneHalfLifeOfCooling) {
  // One year at one nucleus per second; cooling times 0 and one half-life
  // of 60Co, each scored by its own photon track-length estimator.
  const std::string extra =
      card("IRRPROFI", {"31557600.", "1.0"}) + card("DCYTIMES", {"0.0", "166340000."}) +
      card("USRTRACK", {"1.0", "PHOTON", "21.0", "vacuum", "1.0", "1.0"}, "cool0") +
      card("USRTRACK", {"0.01", "0.001"}, "&") +
      card("USRTRACK", {"1.0", "PHOTON", "21.0", "vacuum", "1.0", "1.0"}, "cool1") +
      card("USRTRACK", {"0.01", "0.001"}, "&") + card("DCYSCORE", {"1.0", "", "", "cool0"}, "USRTRACK") +
      card("DCYSCORE", {"2.0", "", "", "cool1"}, "USRTRACK");
  zqtest::TempDir dir;
  const auto res = zqtest::run_zqora(dir.path(), isotope_deck("27.0", "60.0", "1.0", "2000.", extra));
  ASSERT_EQ(res.status, 0) << res.err;
  const std::string f = zqtest::slurp(dir / "fort.21");
  const double a0 = track_value(f, "cool0"), a1 = track_value(f, "cool1");
  ASSERT_GT(a0, 0.0) << f;
  EXPECT_NEAR(a1 / a0, 0.5, 0.01);
}

// The cell of (A, Z) in the matrix record of a RESNUCLE file written with
// Z up to nz and nm columns of N - Z from -4 (single precision values, Z
// fastest).
double residual_cell(const std::string& path, int ia, int iz, int nz = 30, int nm = 20) {
  const auto recs = usrdump::read_records(path);
  for (const auto& r : recs)
    if (r.size() == static_cast<std::size_t>(nz * nm * 4)) {
      float v = 0.0f;
      std::memcpy(&v, r.data() + 4 * ((iz - 1) + nz * (ia - 2 * iz + 4)), 4);
      return v;
    }
  return -1.0;
}

std::string residual_estimator(const std::string& cooling, int nz = 30, int nm = 20) {
  return card("RESNUCLE", {"3.0", "-22.0", std::to_string(nz) + ".0", std::to_string(nm) + ".0", "vacuum"}, "resid") +
         card("DCYSCORE", {cooling, "", "", "resid"}, "RESNUCLE");
}

TEST(RadioactiveDeck, DecayDaughtersReachTheResidualNucleiEstimator) {
  // Analogue: every 60Co decay leaves one 60Ni.
  zqtest::TempDir a;
  const auto ra = zqtest::run_zqora(a.path(), isotope_deck("27.0", "60.0", "2.0", "200.", residual_estimator("-1.0")));
  ASSERT_EQ(ra.status, 0) << ra.err;
  EXPECT_FLOAT_EQ(residual_cell((a / "fort.22").string(), 60, 28), 1.0f);
  EXPECT_EQ(residual_cell((a / "fort.22").string(), 60, 27), 0.0);
  // Activity: the 60Co activity at the end of one year at one nucleus per
  // second, 1 - 2^(-T / T1/2) with the half-life of the data file.
  zqtest::TempDir b;
  const std::string irr = card("IRRPROFI", {"31557600.", "1.0"}) + card("DCYTIMES", {"0.0"});
  const auto rb =
      zqtest::run_zqora(b.path(), isotope_deck("27.0", "60.0", "1.0", "200.", irr + residual_estimator("1.0")));
  ASSERT_EQ(rb.status, 0) << rb.err;
  EXPECT_NEAR(residual_cell((b / "fort.22").string(), 60, 27), 1.0 - std::exp2(-31557600.0 / 166257792.0), 1e-6);
}

// The values of the isomer record that follows the "ISOMERS:" record of a
// RESNUCLE file, in the order of the isomer table.
std::vector<float> isomer_cells(const std::string& path) {
  const auto recs = usrdump::read_records(path);
  for (std::size_t i = 0; i + 1 < recs.size(); ++i)
    if (recs[i].size() >= 8 && std::memcmp(recs[i].data(), "ISOMERS:", 8) == 0) {
      std::vector<float> v(recs[i + 1].size() / 4);
      std::memcpy(v.data(), recs[i + 1].data(), 4 * v.size());
      return v;
    }
  return {};
}

// A nuclide (head) and its radioactive daughter (da = 0 when none) with the
// half-lives of the standard decay tables.
struct ChainCase {
  const char *z, *a;
  int ia, iz;
  double t1;   // half-life of the head (s)
  int da, dz;  // radioactive daughter, 0 when none
  double t2;   // its half-life (s)
};

// Irradiation for tirr at one nucleus per second, then cooling for tcool:
// the head's activity is (1 - exp(-l1 T)) exp(-l1 t), a radioactive
// daughter's follows the two-member solution. A nucleus without a half-life
// would decay at once and leave no activity after the irradiation.
void expect_chain_activities(const ChainCase& c, double tirr, double tcool) {
  char times[64];
  std::snprintf(times, sizeof times, "%.6g", tirr);
  std::string irr = card("IRRPROFI", {times, "1.0"});
  std::snprintf(times, sizeof times, "%.6g", tcool);
  irr += card("DCYTIMES", {times});
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), isotope_deck(c.z, c.a, "1.0", "20.", irr + residual_estimator("1.0", 95, 70)));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = (dir / "fort.22").string();
  const double l1 = std::log(2.0) / c.t1;
  const double n1 = -std::expm1(-l1 * tirr) / l1;  // atoms at the end of the irradiation
  const double a1 = l1 * n1 * std::exp(-l1 * tcool);
  EXPECT_NEAR(residual_cell(file, c.ia, c.iz, 95, 70), a1, 1e-5 * a1) << c.ia << " " << c.iz;
  if (c.da == 0) return;
  const double l2 = std::log(2.0) / c.t2;
  const double n2 = -std::expm1(-l2 * tirr) / l2 - (std::expm1(-l1 * tirr) - std::expm1(-l2 * tirr)) / (l2 - l1);
  const double n2t = n2 * std::exp(-l2 * tcool) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * tcool) - std::exp(-l2 * tcool));
  EXPECT_NEAR(residual_cell(file, c.da, c.dz, 95, 70), l2 * n2t, 1e-5 * l2 * n2t) << c.da << " " << c.dz;
}

constexpr double kMinute = 60.0, kHour = 3600.0, kDay = 86400.0, kYear = 365.25 * kDay;

// Spallation products of iron and copper that neutron activation does not
// make keep their half-lives, and 65Zn has the standard one: ten days of
// irradiation, then 30 days of cooling.
TEST(RadioactiveDeck, SpallationProductsKeepTheirHalfLives) {
  const ChainCase cases[] = {
      {"27.0", "57.0", 57, 27, 271.74 * kDay, 0, 0, 0.0},
      {"4.0", "7.0", 7, 4, 53.22 * kDay, 0, 0, 0.0},
      {"30.0", "65.0", 65, 30, 243.93 * kDay, 0, 0, 0.0},
      {"28.0", "56.0", 56, 28, 6.075 * kDay, 56, 27, 77.236 * kDay},
      {"22.0", "44.0", 44, 22, 59.1 * kYear, 44, 21, 3.97 * kHour},
  };
  for (const ChainCase& c : cases) expect_chain_activities(c, 10.0 * kDay, 30.0 * kDay);
}

// Members of the natural decay series and products of heavy targets (ten
// days, 30 days of cooling), and short-lived light and medium products
// (seconds to minutes of irradiation and cooling).
TEST(RadioactiveDeck, NaturalSeriesAndHeavyTargetProductsKeepTheirHalfLives) {
  const ChainCase cases[] = {
      {"88.0", "228.0", 228, 88, 5.75 * kYear, 228, 89, 6.15 * kHour},
      {"88.0", "224.0", 224, 88, 3.6319 * kDay, 220, 86, 55.6},
      {"82.0", "210.0", 210, 82, 22.20 * kYear, 210, 83, 5.01 * kDay},
      {"90.0", "230.0", 230, 90, 7.538e4 * kYear, 0, 0, 0.0},
      {"83.0", "207.0", 207, 83, 31.55 * kYear, 0, 0, 0.0},
      {"79.0", "195.0", 195, 79, 186.01 * kDay, 0, 0, 0.0},
      {"71.0", "173.0", 173, 71, 1.37 * kYear, 0, 0, 0.0},
  };
  for (const ChainCase& c : cases) expect_chain_activities(c, 10.0 * kDay, 30.0 * kDay);
  const ChainCase short_lived[] = {
      {"17.0", "34.0", 34, 17, 1.5266, 0, 0, 0.0},
      {"6.0", "10.0", 10, 6, 19.29, 0, 0, 0.0},
      {"27.0", "63.0", 63, 27, 27.4, 63, 28, 3.1536e9},  // 63Ni: the activation table's 100 y
      {"84.0", "218.0", 218, 84, 3.098 * kMinute, 0, 0, 0.0},
      {"82.0", "214.0", 214, 82, 26.8 * kMinute, 214, 83, 19.9 * kMinute},
  };
  for (const ChainCase& c : short_lived) expect_chain_activities(c, 2.0 * c.t1, c.t1);
}

// 234Th of the uranium series feeds the 1.159 min isomer 234mPa, whose
// 0.16 % isomeric transition leaves the 6.70 h ground state: ten days of
// irradiation, 30 days of cooling. The isomer (fourth of the isomer table:
// 99mTc, 137mBa, 180mTa, 234mPa, 242mAm) follows the two-member solution;
// the ground state carries 0.16 % of it, raised by l_g / (l_g - l_Th).
TEST(RadioactiveDeck, Thorium234FeedsTheProtactinium234mIsomer) {
  const std::string irr = card("IRRPROFI", {"864000.", "1.0"}) + card("DCYTIMES", {"2592000."});
  zqtest::TempDir dir;
  const auto r =
      zqtest::run_zqora(dir.path(), isotope_deck("90.0", "234.0", "1.0", "20.", irr + residual_estimator("1.0", 95, 70)));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = (dir / "fort.22").string();
  const double tirr = 10.0 * kDay, tcool = 30.0 * kDay;
  const double l1 = std::log(2.0) / (24.10 * kDay), l2 = std::log(2.0) / (1.159 * kMinute);
  const double n1 = -std::expm1(-l1 * tirr) / l1;
  const double n2 = -std::expm1(-l2 * tirr) / l2 - (std::expm1(-l1 * tirr) - std::expm1(-l2 * tirr)) / (l2 - l1);
  const double n2t = n2 * std::exp(-l2 * tcool) + n1 * l1 / (l2 - l1) * (std::exp(-l1 * tcool) - std::exp(-l2 * tcool));
  EXPECT_NEAR(residual_cell(file, 234, 90, 95, 70), l1 * n1 * std::exp(-l1 * tcool), 1e-5 * l1 * n1);
  const std::vector<float> iso = isomer_cells(file);
  ASSERT_EQ(iso.size(), 5u);
  EXPECT_NEAR(iso[3], l2 * n2t, 1e-5 * l2 * n2t);
  const double lg = std::log(2.0) / (6.70 * kHour);
  EXPECT_NEAR(residual_cell(file, 234, 91, 95, 70) / iso[3], 0.0016 * lg / (lg - l1), 1e-3 * 0.0016);
}

// The activity at the end of an irradiation of length tirr at one nucleus
// per second of the head of a chain whose members have the decay constants
// l (distinct), of its last member along that path (branchings left to the
// caller): the Bateman solution with a constant source of the head.
double path_activity(const std::vector<double>& l, double tirr) {
  const std::size_t k = l.size();
  double sum = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    double term = -std::expm1(-l[i] * tirr) / l[i];
    for (std::size_t j = 0; j < k; ++j)
      if (j != i) term /= l[j] - l[i];
    sum += term;
  }
  for (std::size_t j = 0; j < k; ++j) sum *= l[j];
  return sum;
}

double lambda(double t12) { return std::log(2.0) / t12; }

// A run of an isotope beam for tirr at one nucleus per second, scored at the
// end of the irradiation by the residual nuclei estimator.
std::string irradiated(const char* z, const char* a, double tirr, zqtest::TempDir& dir) {
  char times[64];
  std::snprintf(times, sizeof times, "%.1f", tirr);  // fits the ten columns of a field
  const std::string irr = card("IRRPROFI", {times, "1.0"}) + card("DCYTIMES", {"0.0"});
  const auto r = zqtest::run_zqora(dir.path(), isotope_deck(z, a, "1.0", "20.", irr + residual_estimator("1.0", 95, 70)));
  EXPECT_EQ(r.status, 0) << r.err;
  return (dir / "fort.22").string();
}

// A year of 226Ra: 222Rn decays by alpha to 218Po (99.98 % alpha to 214Pb,
// 0.02 % beta- to 218At, which goes by alpha to 214Bi), 214Pb by beta- to
// 214Bi, 214Bi 99.979 % by beta- to 214Po.
TEST(RadioactiveDeck, Radium226ChainAgainstBateman) {
  const double tirr = kYear;
  zqtest::TempDir dir;
  const std::string file = irradiated("88.0", "226.0", tirr, dir);
  const double ra = lambda(1600.0 * kYear), rn = lambda(3.8235 * kDay), po8 = lambda(3.098 * kMinute),
               pb = lambda(26.8 * kMinute), bi = lambda(19.9 * kMinute), po4 = lambda(164.3e-6),
               at = lambda(1.5);
  const double a_po8 = path_activity({ra, rn, po8}, tirr);
  const double a_pb = 0.9998 * path_activity({ra, rn, po8, pb}, tirr);
  const double a_bi = 0.9998 * path_activity({ra, rn, po8, pb, bi}, tirr) +
                      0.0002 * 0.999 * path_activity({ra, rn, po8, at, bi}, tirr);
  const double a_po4 = 0.99979 * (0.9998 * path_activity({ra, rn, po8, pb, bi, po4}, tirr) +
                                  0.0002 * 0.999 * path_activity({ra, rn, po8, at, bi, po4}, tirr));
  const struct { int a, z; double want; } members[] = {
      {222, 86, path_activity({ra, rn}, tirr)}, {218, 84, a_po8}, {214, 82, a_pb}, {214, 83, a_bi}, {214, 84, a_po4}};
  for (const auto& m : members) EXPECT_NEAR(residual_cell(file, m.a, m.z, 95, 70), m.want, 1e-4 * m.want) << m.a << " " << m.z;
}

// Ten days of 225Ac: 221Fr and 217At decay by alpha, 213Bi 97.8 % by beta-
// to 213Po and 2.2 % by alpha to 209Tl, both of which feed 209Pb.
TEST(RadioactiveDeck, Actinium225ChainAgainstBateman) {
  const double tirr = 10.0 * kDay;
  zqtest::TempDir dir;
  const std::string file = irradiated("89.0", "225.0", tirr, dir);
  const double ac = lambda(10.0 * kDay), fr = lambda(4.9 * kMinute), at = lambda(32.3e-3),
               bi = lambda(45.59 * kMinute), po = lambda(3.72e-6), tl = lambda(2.161 * kMinute),
               pb = lambda(3.3 * kHour);
  const double a_pb = 0.978 * path_activity({ac, fr, at, bi, po, pb}, tirr) +
                      0.022 * path_activity({ac, fr, at, bi, tl, pb}, tirr);
  const struct { int a, z; double want; } members[] = {
      {221, 87, path_activity({ac, fr}, tirr)},
      {217, 85, path_activity({ac, fr, at}, tirr)},
      {213, 83, path_activity({ac, fr, at, bi}, tirr)},
      {213, 84, 0.978 * path_activity({ac, fr, at, bi, po}, tirr)},
      {209, 81, 0.022 * path_activity({ac, fr, at, bi, tl}, tirr)},
      {209, 82, a_pb}};
  for (const auto& m : members) EXPECT_NEAR(residual_cell(file, m.a, m.z, 95, 70), m.want, 1e-4 * m.want) << m.a << " " << m.z;
}

// 212Bi branches 64.06 % by beta- to 212Po and 35.94 % by alpha to 208Tl;
// 99Mo feeds 99mTc (first of the isomer table) in 87.6 % of its decays.
TEST(RadioactiveDeck, Bismuth212AndMolybdenum99Branchings) {
  const double bi = lambda(60.55 * kMinute), po = lambda(0.299e-6), tl = lambda(3.053 * kMinute);
  zqtest::TempDir dir;
  const std::string file = irradiated("83.0", "212.0", 2.0 * 60.55 * kMinute, dir);
  const double want_po = 0.6406 * path_activity({bi, po}, 2.0 * 60.55 * kMinute);
  const double want_tl = 0.3594 * path_activity({bi, tl}, 2.0 * 60.55 * kMinute);
  EXPECT_NEAR(residual_cell(file, 212, 84, 95, 70), want_po, 1e-4 * want_po);
  EXPECT_NEAR(residual_cell(file, 208, 81, 95, 70), want_tl, 1e-4 * want_tl);
  const double mo = lambda(65.976 * kHour), tc = lambda(6.0067 * kHour);
  zqtest::TempDir dmo;
  const std::string fmo = irradiated("42.0", "99.0", 2.0 * kDay, dmo);
  const std::vector<float> iso = isomer_cells(fmo);
  ASSERT_EQ(iso.size(), 5u);
  const double want_tc = 0.876 * path_activity({mo, tc}, 2.0 * kDay);
  EXPECT_NEAR(iso[0], want_tc, 1e-4 * want_tc);
}

}  // namespace
