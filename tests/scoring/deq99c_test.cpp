// The fluence-to-dose conversion function: the cases of particles, energies
// and set names, requests by number, the look-up on every built-in table
// (exact at the grid points, between the neighbours elsewhere), values
// against the publications, and the generator that writes the tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/paprop.h"
#include "records/paprop.h"
#include "records/scohlp.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "scoring/deq99c.h"
#include "scoring/deq99c_data.h"
#include "support/capture.h"
#include "support/python.h"

namespace zqtest {
namespace {

using namespace zqora;
namespace d = zqora::deqdat;

const char* const kNames[16] = {"EAP74", "eap74", "ERT74", "ert74", "EWT74", "ewt74", "EAPMP", "eapmp",
                                "ERTMP", "ertmp", "EWTMP", "ewtmp", "AMB74", "amb74", "AMBGS", "ambgs"};

class Deq99cTest : public ::testing::Test {
 protected:
  Capture cap;
  void SetUp() override {
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
  }
  // The coefficient of particle ij for a USRTRACK estimator of set `name`.
  double by_name(const char* name, int ij, double pla) {
    USTCH.dequtc[1] = name;
    SCOHLP.iscrng = 3;
    SCOHLP.jscrng = 1;
    int llo = 1;
    const double v = deq99c(ij, pla, llo);
    EXPECT_EQ(llo, 1) << "an ordinary call leaves llo alone";
    return v;
  }
  double by_number(int set, int code, double pla, int& llo) {
    llo = 99;
    return deq99c(-(10000 * set + code), pla, llo);
  }
};

TEST_F(Deq99cTest, ParticlesEnergiesAndSetNames) {
  struct Case {
    const char* name;
    int ij;
    double pla;
    double expected;
  } cases[] = {
      {"EAP74", 8, -1e-14, 5.2},                  // below the neutron grid: the first value
      {"EAP74", 8, -0.001, 282.0},                // pla = minus the kinetic energy
      {"EAP74", 1, -0.001, 0.0},                  // below the proton grid
      {"EAP74", 7, -200.0, d::photon[0][80]},     // above the photon grid: the last value
      {"EWT74", 10, -1.0, d::muon[2][30]},        // a muon takes the EWTMP table
      {"ewt74", 11, -1.0, d::muon[2][30]},
      {"AMBGS", 3, -1.0, 0.0},                    // no electrons in AMBGS
      {"eapmp", 7, -0.001, 4.67},                 // a photon takes the EAP74 table
      {"ERTmp", 7, -0.001, d::photon[1][30]},     // MP or mp becomes 74
      {"ERTmP", 7, -0.001, 0.0},                  // a mixed spelling names no set
      {"AMB74", 8, -1.0, 377.0},
      {"AMB74  xyz", 8, -1.0, 377.0},             // only five characters count
      {"AMBGS", 10, -1.0, 350.0},
      {"AMBGS", 8, -1e4, 0.0},                    // beyond the last bin
      {"AMBGS", 8, -1.5e-11, d::gs_neutron[1]},   // bin 2
      {"AMBGS", 1, -0.01, 0.0},                   // the first 95 proton bins are 0
      {"AMBGS", 13, -1.0, d::gs_pion[110]},       // one pion histogram for both kinds
      {"AMBGS", 14, -1.0, d::gs_pion[110]},
      {"ambgs", 10, -1e-5, d::gs_muon[0]},        // below the muon grid: the first value
      {"AMB74", 3, -1e-4, d::electron_amb[0]},    // below: the first ambient electron value
      {"EAP74", 3, -1e-4, 0.0},                   // but 0 for effective dose
      {"AMB74", 1, -0.1, 1520.0},
      {"EAP74", 1, -0.1, 6820.0},
      {"ERT74", 1, -0.1, 3642.5},
      {"EAPMP", 1, -0.1, 2728.0},
      {"EAP  ", 8, -1.0, 0.0},                    // a prefix without a set
      {"EAP74", 8, 0.0, 0.0},                     // pla = 0
      {"EAP74", -3, -1.0, 0.0},                   // deuteron
      {"EAP74", -20, -1.0, 0.0},                  // heavy fragment
      {"EAP74", 0, -1.0, 0.0},
      {"EAP74", 41, -1.0, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(by_name(c.name, c.ij, c.pla), c.expected, 1e-12 * c.expected) << c.name << " " << c.ij;

  // A momentum gives the kinetic energy through the mass.
  const double m = PAPROP.am[8], p = std::sqrt(1.0 + 2.0 * m);
  EXPECT_NEAR(by_name("AMB74", 8, p), 377.0, 1e-9);
  EXPECT_NEAR(by_name("EAP74", 7, 0.001), 4.67, 1e-12);

  // Particles without coefficients give 0 under every set.
  for (const char* name : kNames)
    for (int ij : {5, 6, 12, 19, 22, 23, 24, 27, 28, 40}) EXPECT_EQ(by_name(name, ij, -1.0), 0.0) << name << ij;
}

TEST_F(Deq99cTest, EstimatorKindsAnnouncementAndUnknownSets) {
  SCOHLP.lsczer = true;
  SCOHLP.iscrng = 0;
  int llo = 1;
  EXPECT_EQ(deq99c(8, -1.0, llo), 1.0) << "outside an estimator";
  EXPECT_FALSE(SCOHLP.lsczer);

  // Every estimator kind reads its own set name.
  USXCH.dequsx[2] = "EAP74";
  USRCH.dequsb[3] = "ERT74";
  USTCH.dequtc[4] = "EWT74";
  USYCH.dequyl[5] = "AMB74";
  const std::pair<int, int> kinds[] = {{1, 2}, {2, 3}, {4, 4}, {5, 5}};
  const double expected[] = {282.0, 154.0, 282.0, 416.0};
  for (int k = 0; k < 4; ++k) {
    SCOHLP.iscrng = kinds[k].first, SCOHLP.jscrng = kinds[k].second;
    EXPECT_NEAR(deq99c(8, -0.001, llo), expected[k], 1e-12 * expected[k]) << k;
  }
  // A set is announced once, the first time it is used.
  by_name("EWTMP", 8, -1.0);
  const size_t before = cap.out().size();
  by_name("EWTMP", 8, -1.0);
  EXPECT_EQ(cap.out().size(), before) << cap.out();

  USTCH.dequtc[1] = "XYZ74";
  SCOHLP.iscrng = 3, SCOHLP.jscrng = 1;
  expect_abort([&] { deq99c(23, -1.0, llo); }, "DEQ99C", "INVALID CONV. COEFF.");
  const std::string lines = "\n\n  *** Invalid fluence-to-dose conversion setXYZ74      ***\n  *** Run stopped *** \n";
  EXPECT_NE(cap.out().find(lines), std::string::npos) << cap.out();
  EXPECT_EQ(("\n" + cap.err()).find(lines), 0u) << cap.err();
}

TEST_F(Deq99cTest, RequestsByNumber) {
  int llo = 0;
  EXPECT_NEAR(by_number(7, 8, -1.0, llo), 377.0, 1e-9);
  EXPECT_EQ(llo, 8);
  by_number(1, 13, -1.0, llo);
  EXPECT_EQ(llo, 13);
  const int stands_for[41] = {0, 1, 1, 3, 3, 0, 0, 7, 8, 8, 10, 10, 0, 13, 14, 13, 14, 8, 8, 0, 14, 13};
  for (int c = 1; c <= 40; ++c) {
    by_number(3, c, -1.0, llo);
    EXPECT_EQ(llo, stands_for[c]) << c;
  }
  for (auto [s, c] : {std::pair{9, 8}, {12, 1}, {1, 41}, {7, 9999}}) {
    EXPECT_EQ(by_number(s, c, -1.0, llo), 0.0);
    EXPECT_EQ(llo, -1) << s << " " << c;
  }
  // Kinds that use another set's tables, by number.
  EXPECT_NEAR(by_number(1, 10, -1.0, llo), 332.5, 1e-9);
  EXPECT_NEAR(by_number(4, 7, -0.001, llo), 4.67, 1e-12);
  EXPECT_NEAR(by_number(6, 7, -0.001, llo), d::photon[2][30], 1e-12);
  EXPECT_EQ(by_number(8, 7, -0.001, llo), 0.0);
  EXPECT_EQ(by_number(7, 8, 0.0, llo), 0.0);
  EXPECT_EQ(cap.out(), "") << "no announcement for requests by number";
}

// One built-in table: its set, a code of its kind, its grid and values.
struct Tab {
  int set, code, n;
  const double* e;
  const double* v;
  const char* what;
};

std::vector<Tab> all_tables() {
  std::vector<Tab> t;
  for (int s = 1; s <= 7; ++s) {
    t.push_back({s, 8, 81, d::e_neutron, d::neutron[s - 1], "neutron"});
    t.push_back({s, 13, 71, d::e_pion, d::pion_pos[s - 1], "pion+"});
    t.push_back({s, 14, 71, d::e_pion, d::pion_neg[s - 1], "pion-"});
  }
  for (int s = 1; s <= 6; ++s) t.push_back({s, 1, 64, d::e_proton, d::proton[s - 1], "proton"});
  t.push_back({7, 1, 61, d::e_proton_amb, d::proton_amb, "proton"});
  for (int s = 4; s <= 7; ++s) t.push_back({s, 10, 71, d::e_pion, d::muon[s - 4], "muon"});
  t.push_back({8, 10, 16, d::e_muon_gs, d::gs_muon, "muon"});
  const int photon_sets[4] = {1, 2, 3, 7};
  for (int i = 0; i < 4; ++i) t.push_back({photon_sets[i], 7, 81, d::e_photon, d::photon[i], "photon"});
  for (int s = 1; s <= 3; ++s) t.push_back({s, 3, 41, d::e_electron, d::electron[s - 1], "electron"});
  t.push_back({7, 3, 81, d::e_electron_amb, d::electron_amb, "electron"});
  return t;
}

TEST_F(Deq99cTest, LookUpIsExactAtTheGridPointsAndMonotoneBetween) {
  int llo = 0;
  for (const Tab& t : all_tables()) {
    for (int k = 0; k < t.n; ++k) {
      const double got = by_number(t.set, t.code, -t.e[k], llo);
      const double want = t.v[k] > 0 ? t.v[k] : 5e-16;
      EXPECT_NEAR(got, want, 1e-12 * want) << t.what << " set " << t.set << " point " << k + 1;
      if (k + 1 == t.n) break;
      for (double f : {0.01, 0.3, 0.5, 0.99}) {
        const double e = t.e[k] * std::pow(t.e[k + 1] / t.e[k], f);
        const double v = by_number(t.set, t.code, -e, llo);
        const double lo = std::min(t.v[k], t.v[k + 1]), hi = std::max(t.v[k], t.v[k + 1]);
        EXPECT_TRUE(v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12) + 1e-15)
            << t.what << " set " << t.set << " at " << e << ": " << v;
      }
    }
  }
  // The histograms are read bin by bin, without interpolation.
  for (int k = 1; k <= 150; ++k) {
    const double u = -11 + (k - 0.5) / 10;
    EXPECT_EQ(by_number(8, 8, -std::pow(10.0, u), llo), d::gs_neutron[k - 1]) << k;
    EXPECT_EQ(by_number(8, 1, -std::pow(10.0, u), llo), d::gs_proton[k - 1]) << k;
  }
  EXPECT_EQ(by_number(8, 8, -1e-12, llo), 0.0);
}

TEST_F(Deq99cTest, ValuesOfThePublications) {
  int llo = 0;
  // ICRP 74 neutron H*(10), to the table's last row at 201 MeV (taken at
  // 200 MeV), and photon anterior-posterior effective dose; the photon
  // value at 1 MeV is the built-in one (ICRP 74: 4.49).
  const std::pair<double, double> ambient_neutron[] = {{1e-5, 10.5}, {1e-4, 88.0}, {1e-3, 416.0}, {0.01, 440.0},
                                                       {0.02, 600.0}, {0.03, 515.0}, {0.05, 400.0}, {0.075, 330.0},
                                                       {0.1, 285.0},  {0.15, 245.0}, {0.2, 260.0}};
  for (auto [e, v] : ambient_neutron) EXPECT_NEAR(by_number(7, 8, -e, llo), v, 1e-12 * v) << e;
  const std::pair<double, double> photon_ap[] = {{1e-4, 0.517}, {1e-3, 4.67}, {0.01, 20.5}};
  for (auto [e, v] : photon_ap) EXPECT_NEAR(by_number(1, 7, -e, llo), v, 1e-12 * v) << e;
  // ICRP 74 photon rotational effective dose at its energies (MeV), most of
  // them between the points of the photon grid (10 per decade): within the
  // error of the log-log interpolation between those points.
  const std::pair<double, double> photon_rot[] = {
      {0.01, 0.0337}, {0.015, 0.0664}, {0.02, 0.0986}, {0.03, 0.158}, {0.04, 0.199}, {0.05, 0.226}, {0.06, 0.248},
      {0.08, 0.297},  {0.1, 0.355},    {0.15, 0.528},  {0.2, 0.721},  {0.3, 1.12},   {0.4, 1.52},   {0.5, 1.92},
      {0.6, 2.30},    {0.8, 3.04},     {1.0, 3.72},    {1.5, 5.10},   {2.0, 6.37},   {3.0, 8.47},   {4.0, 10.4},
      {5.0, 12.1},    {6.0, 13.8},     {8.0, 16.8},    {10.0, 19.8}};
  for (auto [e, v] : photon_rot) EXPECT_NEAR(by_number(2, 7, -1e-3 * e, llo), v, 0.02 * v) << e << " MeV";
  // Telling values of every set at the thermal neutron energy and at 10 TeV.
  const double thermal[7] = {7.6, 4.4, 7.6, 7.6, 4.4, 7.6, 10.6};
  const double top[4] = {11500, 23900, 33100, 4600};
  for (int s = 1; s <= 7; ++s) EXPECT_NEAR(by_number(s, 8, -2.53e-11, llo), thermal[s - 1], 1e-9) << s;
  for (int s = 1; s <= 4; ++s) EXPECT_NEAR(by_number(s, 8, -1e4, llo), top[s - 1], 1e-9) << s;
  EXPECT_EQ(by_number(7, 8, -1e4, llo), 1160.0) << "the last value itself";
  EXPECT_EQ(by_number(1, 8, -1e-14, llo), 5.2) << "the first value itself";
  for (int k = 0; k < 6; ++k) EXPECT_EQ(d::proton_amb[k], 0.0);
  for (int k = 0; k < 95; ++k) EXPECT_EQ(d::gs_proton[k] + d::gs_pion[k], 0.0);
}

TEST(Deq99cData, TheGeneratorWritesTheCommittedTables) {
  ZQTEST_PYTHON(py);
  TempDir dir;
  const std::string script = std::string(ZQORA_SOURCE_DIR) + "/tools/deq99c/gen_deq99c.py";
  auto r = run_child(dir.path(), [&] {
    execl(py.path.c_str(), "python3", script.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == slurp(std::string(ZQORA_SOURCE_DIR) + "/src/scoring/deq99c_data.cpp"));
}

}  // namespace
}  // namespace zqtest
