// The atomic form factors: the committed file against the hydrogen form
// factor and the Rayleigh majorants, the incoherent-scattering fit rows
// against the file's scattering function, the table layout and the look-up
// on a small file, and the refusals of bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "library_files.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;
using emftest::FormFactorGroup;
using emftest::RecordFile;

constexpr double kXx2qq = 2.479684880237295e-05 * 1000.0;  // MeV/c per 1/angstrom

struct FormFactors : emftest::EmfSetup {
  void TearDown() override {
    std::filesystem::remove("cohff.bin");
    EmfSetup::TearDown();
  }
};

TEST_F(FormFactors, CommittedFileGivesTheHydrogenFormFactor) {
  rdatff();
  // Hydrogen: F = 1 / (1 + (2 pi a0 x)^2)^2.
  for (double x : {0.1, 0.5, 1.0, 3.0}) {
    const double a = 2.0 * M_PI * 0.529177 * x, f = 1.0 / ((1.0 + a * a) * (1.0 + a * a));
    EXPECT_NEAR(atelff(kXx2qq * x, 1), f, 3e-3 * f) << x;
  }
  for (int z : {1, 26, 82, 100}) {
    EXPECT_EQ(atelff(0.0, z), z);
    EXPECT_EQ(atelff(1e-31 * kXx2qq, z), z);
    EXPECT_DOUBLE_EQ(atelff(1e-3 * kXx2qq, z), z);  // the end of the constant range
    EXPECT_EQ(atelff(2e3 * kXx2qq, z), 0.0);        // beyond the file's table
  }
  const std::string o = out();
  EXPECT_NE(o.find("\n ***** Form Fact. tabulations in blank common start at location       1 *****\n"
                   " ***** end at location"),
            std::string::npos)
      << o;
  EXPECT_EQ(ADDRCM.kffbgn, 1);
  EXPECT_EQ(ADDRCM.kfflst, ADDRCM.kblnkl);
}

// Both majorants of the Rayleigh sampler, 1.06 Z^2 / (1 + a0 q^2) and
// 1.06 Z^2 / (1 + (a1 q^2)^2), stay above F^2 at every node of every
// element's table (between the nodes F^2 is log-linear and the majorants
// log-concave), the given reference rows included.
TEST_F(FormFactors, MajorantsStayAboveTheSquaredFormFactor) {
  rdatff();
  const Atffac& a = ATFFAC;
  for (int z = 1; z <= 100; ++z) {
    std::vector<double> lx;
    for (int i = 1; i <= a.nfqfzt[z]; ++i) lx.push_back(a.x0fqzt[z] + (i - 1) * a.xrfqzt[z]);
    for (int j = 2; j <= 6; ++j) lx.push_back(a.xifqzt(j, z));
    double worst0 = 0.0, worst1 = 0.0;
    for (double t : lx) {
      const double q = kXx2qq * std::exp(t), q2 = q * q, f = atelff(q, z);
      worst0 = std::max(worst0, f * f * (1.0 + a.a0fqzt[z] * q2) / (1.06 * z * z));
      worst1 = std::max(worst1, f * f * (1.0 + a.a1fqzt[z] * q2 * a.a1fqzt[z] * q2) / (1.06 * z * z));
    }
    EXPECT_LE(worst0, 1.0 + 1e-9) << z;
    EXPECT_LE(worst1, 1.0 + 1e-9) << z;
  }
  // The reference rows are kept.
  EXPECT_EQ(a.a0fqzt[82], 11281.7);
  EXPECT_EQ(a.a1fqzt[100], 189.27);
  EXPECT_EQ(a.a0fqzt[1], 96324.2);
}

// The file's second group: S(x) of element z (x, S).
std::vector<std::pair<double, double>> scattering_function(int z) {
  const std::string f = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/data/cohff.bin");
  std::size_t p = 0;
  auto record = [&]() {
    std::int32_t n;
    std::memcpy(&n, f.data() + p, 4);
    const std::string r = f.substr(p + 4, n);
    p += 8 + n;
    return r;
  };
  for (int iz = 1; iz <= z; ++iz) {
    record();
    for (int g = 1; g <= 3; ++g) {
      record();
      const std::string d = record();
      if (iz < z || g != 2) continue;
      std::vector<std::pair<double, double>> v;
      for (std::size_t i = 0; i + 12 <= d.size(); i += 12) {
        float x;
        double s;
        std::memcpy(&x, d.data() + i, 4);
        std::memcpy(&s, d.data() + i + 4, 8);
        v.emplace_back(x, s);
      }
      return v;
    }
  }
  return {};
}

// S/Z from the built-in fit, as the Compton sampler forms it from the
// coefficients the start-up squared and halved.
double fitted(int z, double q) {
  const Atffac& a = ATFFAC;
  const double q2 = q * q, aa = std::pow(a.asqzft[z] * q2, a.bsqzft[z]), b = a.csqzft[z] * q2;
  return aa / (1.0 + aa) * std::pow(b, a.dsqzft[z]) / std::pow(1.0 + std::pow(b, a.dsqzft[z] / a.esqzft[z]), a.esqzft[z]);
}

TEST_F(FormFactors, FitRowsFollowTheScatteringFunction) {
  for (int z : {1, 3, 8, 14, 29, 47, 64, 79, 92, 98}) {
    double worst = 0.0;
    for (const auto& [x, s] : scattering_function(z))
      if (x >= 1e-2 && x <= 1e2) worst = std::max(worst, std::fabs(fitted(z, kXx2qq * x) - s / z));
    EXPECT_LT(worst, 0.03) << z;
  }
}

// A file of 100 elements whose first group is the given one (its value
// scaled by Z), the other two one point each.
void write_file(const FormFactorGroup& g, int bad_header_at = 0) {
  RecordFile f;
  for (int z = 1; z <= 100; ++z) {
    f.add(emftest::Rec().i4(z == bad_header_at ? z + 1 : z));
    FormFactorGroup gz = g;
    for (auto& p : gz.points) p.second *= z;
    emftest::add_group(f, gz);
    FormFactorGroup one{{{1, 2}}, {{1.0f, 1.0}}};
    emftest::add_group(f, one);
    emftest::add_group(f, one);
  }
  f.save("cohff.bin");
}

// x from 1e-4, constant to 1e-3, then a decade per point to 1e3 (point
// npff - 5), and four more points: F = 1 up to 1e-3, falling tenfold per
// decade.
FormFactorGroup decade_table() {
  FormFactorGroup g{{{2, 1}, {13, 5}}, {}};
  const float x[13] = {1e-4f, 1e-3f, 1e-2f, 1e-1f, 1.0f, 10.0f, 100.0f, 1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f,
                       6000.0f};
  for (int i = 0; i < 13; ++i) {
    const double f = i < 2 ? 1.0 : (i < 8 ? std::pow(10.0, -(i - 1)) : 1e-6 * std::pow(1000.0 / x[i], 2));
    g.points.emplace_back(x[i], f);
  }
  return g;
}

TEST_F(FormFactors, TableLayoutAndLookUp) {
  write_file(decade_table());
  rdatff();
  const Atffac& a = ATFFAC;
  // n = INT(6 ln 10 / ln 1.06) + 1 = 238; the element takes 243 doubles.
  EXPECT_EQ(a.nfqfzt[1], 238);
  EXPECT_EQ(a.kfqfzt[2] - a.kfqfzt[1], 243);
  EXPECT_DOUBLE_EQ(a.x0fqzt[1], std::log(1e-3));
  EXPECT_DOUBLE_EQ(a.xifqzt(2, 1), std::log(2000.0));
  const int z = 7;
  // On the grid: log-log between the decade points.
  const double xg = 1e-3 * std::pow(1.06, 10);
  EXPECT_NEAR(atelff(kXx2qq * xg, z), z * 1e-3 / xg, 1e-9 * z);
  EXPECT_DOUBLE_EQ(atelff(kXx2qq * 5e-4, z), z);
  // Between the last grid point and the first tail point (2000): the
  // point at 1000 takes no part.
  const double xn = std::exp(a.xifqzt(1, z)), fn = z * 1e-3 / xn;
  const double w = std::log(1500.0 / xn) / std::log(2000.0 / xn);
  EXPECT_NEAR(atelff(kXx2qq * 1500.0, z), std::exp((1 - w) * std::log(fn) + w * std::log(z * 0.25e-6)), 1e-12 * z);
  EXPECT_NEAR(atelff(kXx2qq * 5500.0, z), z * 1e-6 / 5.5 / 5.5, 2e-3 * z * 1e-6 / 30.25);
  EXPECT_EQ(atelff(kXx2qq * 6001.0, z), 0.0);
}

TEST_F(FormFactors, BadFilesAbort) {
  struct Case {
    const char* name;
    void (*change)(FormFactorGroup&);
    const char* reason;
  } cases[] = {
      {"law 2 not constant", [](FormFactorGroup& g) { g.ranges[0].second = 2, g.points[1].second = 1.000003; },
       "NO INI.CONST.RANGE"},
      {"law 3", [](FormFactorGroup& g) { g.ranges[0].second = 3; }, "NO INI.CONST.LAW"},
      {"three ranges", [](FormFactorGroup& g) { g.ranges = {{2, 1}, {5, 5}, {13, 5}}; }, "NRFF>2"},
      {"a zero value", [](FormFactorGroup& g) { g.points[6].second = 0.0; }, "INVALID FORM FACTOR"},
      {"no grid step", [](FormFactorGroup& g) { g.points.resize(7); g.ranges[1].first = 7; }, "INVALID FORM FACTOR"},
      {"701 points", [](FormFactorGroup& g) { g.npff = 701; }, "TOO MANY POINTS"},
      {"8 ranges", [](FormFactorGroup& g) { g.ranges.assign(8, {13, 5}); }, "TOO MANY RANGES"},
  };
  for (const Case& c : cases) {
    FormFactorGroup g = decade_table();
    c.change(g);
    write_file(g);
    zqtest::expect_abort([] { rdatff(); }, "RDATFF", c.reason);
  }
  // Law 2 within 2e-6 is a constant range.
  FormFactorGroup g = decade_table();
  g.ranges[0].second = 2;
  g.points[1].second = 1.000001;
  write_file(g);
  rdatff();
  write_file(decade_table(), 3);
  zqtest::expect_abort([] { rdatff(); }, "RDATFF", "JZ!=IZ");
}

TEST_F(FormFactors, WorkAreaTooSmallStops) {
  write_file(decade_table());
  blnk_reset(3000);  // room for 5 elements of 486 words
  try {
    rdatff();
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(out().find("\n ***** Insufficient residual storage in blank common for Form Fact. tabulations  *****\n"
                       " ***** Zqora stopped in Rdatff for Z:   7 *****\n"
                       " *****    3000 I*4 locations available,    3402 locations needed  *****\n"),
            std::string::npos)
      << out();
}

}  // namespace
