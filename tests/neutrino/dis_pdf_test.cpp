// The parton-density sets: the grid files read back against the stand-in
// formulas they were written from, interpolation at and beyond the nodes,
// the F2 grids, the statistical-model charm at its input scale, the
// functional forms and evolution variable of the analytic sets, a grid
// file that cannot be read, and the generator of the grid files.
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "nu_fixture.h"
#include "records/intinip.h"
#include "support/python.h"

namespace zqtest {
namespace {

using namespace zqora;

// The stand-in proton densities: x u_v, x d_v, x(dbar - ubar), x(ubar + dbar), x s, x g.
void standin(double x, double v[6]) {
  const double x1 = 1.0 - x;
  v[0] = 2.2026 * std::sqrt(x) * std::pow(x1, 3) * (1.0 - 0.062 * x);
  v[1] = 1.2825 * std::sqrt(x) * std::pow(x1, 4) * (1.0 - 0.446 * x);
  v[2] = 0.185 * std::sqrt(x) * std::pow(x1, 7);
  v[3] = 0.2917 * std::pow(x, -0.2) * std::pow(x1, 7);
  v[4] = 0.23 * v[3];
  v[5] = 1.902 * std::pow(x, -0.2) * std::pow(x1, 5);
}

double light_f2(double x) {
  double v[6];
  standin(x, v);
  const double ub = 0.5 * (v[3] - v[2]), db = 0.5 * (v[3] + v[2]);
  return 4.0 / 9.0 * (v[0] + 2.0 * ub) + (v[1] + 2.0 * db + 2.0 * v[4]) / 9.0;
}

// The grid values of pgrv98 in the order of the file's columns.
void grid_values(double x, double g[6]) {
  pgrv98(x);
  const Nuncom& nu = NUNCOM;
  g[0] = nu.uvdnun, g[1] = nu.dvdnun, g[2] = nu.dbdnun - nu.ubdnun, g[3] = nu.ubdnun + nu.dbdnun;
  g[4] = nu.sbdnun, g[5] = nu.glunun;
}

TEST_F(DisTest, PartonGridsReadBackAsTheFormulasAtTheNodes) {
  NUNCOM.isetun = 1;
  const double xs[] = {1e-9, 5.7e-7, 1e-4, 0.03, 0.1, 0.375, 0.6, 0.95};
  for (const double q2 : {0.8, 10.0, 1e6}) {
    NIKNCM.q2nikn = q2;
    for (const double x : xs) {
      double f[6], g[6];
      standin(x, f);
      grid_values(x, g);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(g[k], f[k], 1e-3 * f[k]) << "x " << x << " Q2 " << q2 << " col " << k;
    }
  }
  EXPECT_EQ(INTINIP.iiinip, 1);
  EXPECT_EQ(NUNCOM.q02isc + NUNCOM.scamu2 + NUNCOM.sclam2, 0.0);
}

TEST_F(DisTest, PartonGridsAtANodeAtXOneAndBelowTheFirstQ2Node) {
  // Record of x node 52 (0.3), Q2 node 8 (10 GeV2) of the file as written,
  // after the header.
  std::ifstream f(std::string(kDataDir) + "grv98nld.grid");
  std::string line;
  for (int i = 0; i <= 1 + 51 * 27 + 7; ++i) std::getline(f, line);
  const double uv = std::stod(line.substr(0, 10)), glu = std::stod(line.substr(50, 10));
  NUNCOM.isetun = 3;
  NIKNCM.q2nikn = 10.0;
  pgrv98(0.3);
  EXPECT_NEAR(NUNCOM.uvdnun, uv, 1e-13 * uv);
  EXPECT_NEAR(NUNCOM.glunun, glu, 1e-13 * glu);
  // Below the first node: the first cell's line, here flat in ln Q2.
  NIKNCM.q2nikn = 0.799;
  pgrv98(0.3);
  EXPECT_NEAR(NUNCOM.uvdnun, uv, 1e-12 * uv);
  pgrv98(1.0);
  EXPECT_EQ(NUNCOM.uvdnun, 0.0);
  EXPECT_EQ(NUNCOM.dbdnun, 0.0);
  EXPECT_EQ(NUNCOM.glunun, 0.0);
}

TEST_F(DisTest, F2GridsReadBackAndTakeQ2FromTheCollision) {
  NIKNCM.q2nikn = 25.0;
  for (const int set : {1, 2}) {
    NUNCOM.isetun = set;
    for (const double x : {1e-8, 0.02, 0.45}) {
      double q2 = 0.0;
      gr98f2(x, q2);
      EXPECT_EQ(q2, 25.0);
      EXPECT_NEAR(NUNCOM.f2lg98, light_f2(x), 1e-3 * light_f2(x)) << set << " " << x;
      EXPECT_EQ(NUNCOM.f2cg98, 0.0);
      EXPECT_EQ(NUNCOM.f2sg98, NUNCOM.f2lg98);
      EXPECT_EQ(NUNCOM.f2nund, NUNCOM.f2lg98);
    }
  }
  NUNCOM.isetun = 3;
  double q2 = 1.0;
  expect_abort([&] { gr98f2(0.1, q2); }, "GR98F2", "NO OR INVALID STR.FCT. SET CHOICE");
}

TEST_F(DisTest, PartonGridExtrapolatesBelowItsFirstQ2NodeFromTheFirstCell) {
  // A grid in the working directory (found first) whose values are minus
  // the Q2-node number, fields touching without blanks: a next-to-leading
  // set, whose densities may be negative.
  {
    std::ofstream f("grv98nlm.grid");
    f << std::string(80, '-') << "\n";
    for (int i = 1; i <= 67; ++i) {
      for (int j = 1; j <= 27; ++j) {
        char field[16];
        std::snprintf(field, sizeof field, "%10.3E", -1.0 * j);
        for (int k = 0; k < 6; ++k) f << field;
        f << "\n";
      }
    }
  }
  NUNCOM.isetun = 2;
  NIKNCM.q2nikn = 0.799;
  const double x = 0.1;  // a node: the x weight is exact
  pgrv98(x);
  std::remove("grv98nlm.grid");
  const double want = -(1.0 + std::log(0.799 / 0.8) / std::log(1.0 / 0.8));
  EXPECT_NEAR(NUNCOM.glunun, want, 1e-12);
  NIKNCM.q2nikn = 6.4;  // node 7
  pgrv98(x);
  EXPECT_NEAR(NUNCOM.glunun, -7.0, 1e-12);
  EXPECT_NEAR(NUNCOM.ubdnun, 0.0, 1e-12);
  EXPECT_NEAR(NUNCOM.dbdnun, -7.0, 1e-12);
}

TEST_F(DisTest, AGridFileThatCannotBeReadEndsTheRun) {
  // A file in the working directory is found first: one cut short, one
  // with a field that is no number.
  NUNCOM.isetun = 1;
  NIKNCM.q2nikn = 10.0;
  {
    std::ofstream f("grv98lo.grid");
    f << "header\n";
    for (int i = 0; i < 100; ++i) f << " 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00\n";
  }
  expect_abort([] { pgrv98(0.1); }, "PGRV98", "GRID FILE NOT READ");
  {
    std::ofstream f("grv98lof.grid");
    f << "header\n";
    for (int i = 0; i < 67 * 21; ++i) f << (i == 40 ? " 1.000E+00 xx.000E+00 0.000E+00\n" : " 1.000E+00 0.000E+00 0.000E+00\n");
  }
  double q2 = 0.0;
  expect_abort([&] { gr98f2(0.1, q2); }, "GR98F2", "GRID FILE NOT READ");
  std::remove("grv98lo.grid");
  std::remove("grv98lof.grid");
  NUNCOM.isetun = 4;
  expect_abort([] { pgrv98(0.1); }, "PGRV98", "NO OR INVALID PARTON SET CHOICE");
}

TEST_F(DisTest, AGridValueBeyondTheRangeOfARealEndsTheRunWithTheTrapsOn) {
  // The shipped grid with one value of the x = 0.95 row (the 67th x node,
  // 27 Q2 nodes each) made 1E+300: divided by its shape factor
  // (0.05^7 sqrt(0.95)) it overflowed, which the run's traps end on a
  // signal; it is refused as the file's other damage is.
  std::ifstream in(std::string(kDataDir) + "grv98lo.grid");
  std::string text, line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n == 1 + 66 * 27) line.replace(20, 10, "1.000E+300");
    text += line + "\n";
  }
  {
    std::ofstream f("grv98lo.grid");
    f << text;
  }
  NUNCOM.isetun = 1;
  NIKNCM.q2nikn = 10.0;
  {
    const int old = fegetexcept();
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    expect_abort([] { pgrv98(0.1); }, "PGRV98", "GRID FILE NOT READ");
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(old);
  }
  std::remove("grv98lo.grid");
}

TEST_F(DisTest, StatisticalCharmVanishesAtTheInputScale) {
  NIKNCM.q2nikn = 4.0;
  NUNCOM.jbbspd = 15;
  for (const double x : {1e-3, 0.1, 0.7}) EXPECT_EQ(bbspdf(x), 0.0);
  EXPECT_EQ(NUNCOM.q02isc, 4.0);
  EXPECT_EQ(NUNCOM.sclam2, 0.09);
  // u at Q0^2: the two Fermi-Dirac terms of its row plus F(X_u-).
  NUNCOM.jbbspd = 1;
  const double x = 0.2, t = 0.09907;
  const double want = 0.80695 * std::pow(x, 0.40962) / (std::exp((x - 0.46128) / t) + 1.0) +
                      0.16636 * std::pow(x, -0.25347) / (std::exp(x / t) + 1.0) +
                      1.74938 * 0.29766 * std::pow(x, 0.40962) / (std::exp((x - 0.29766) / t) + 1.0);
  EXPECT_NEAR(bbspdf(x), want, 1e-14);
  // The gluon is Bose-Einstein; a kind with an empty row gives nothing.
  NUNCOM.jbbspd = 7;
  EXPECT_NEAR(bbspdf(x), 14.275 * std::pow(x, 0.74653) / (std::exp(x / t) - 1.0), 1e-12);
  NUNCOM.jbbspd = 16;
  EXPECT_EQ(bbspdf(x), 0.0);
}

TEST_F(DisTest, AnalyticFormsAndTheirEvolutionVariable) {
  const double x = 0.3, s = 0.7, l = std::log(1.0 / x);
  EXPECT_NEAR(fvgr94(x, 2.0, 0.5, 1.5, 0.3, 0.2, 0.1, 3.0),
              2.0 * std::sqrt(x) * (1.0 + 0.3 * std::pow(x, 1.5) + x * (0.2 + 0.1 * std::sqrt(x))) * std::pow(0.7, 3),
              1e-14);
  EXPECT_NEAR(fwgr94(x, s, 1.1, 0.9, -0.2, 0.5, 1.0, 2.0, 3.0, 5.0, 2.0, 4.0),
              (std::pow(x, -0.2) * (1.0 + x * (2.0 + 3.0 * x)) * std::pow(l, 0.5) +
               std::pow(s, 1.1) * std::exp(-2.0 + std::sqrt(4.0 * std::pow(s, 0.9) * l))) *
                  std::pow(0.7, 5),
              1e-13);
  EXPECT_NEAR(fsgr94(x, s, 1.1, 0.9, 0.5, 0.3, 0.2, 6.0, 2.0, 4.0),
              std::pow(s, 1.1) / std::sqrt(l) * (1.0 + 0.3 * std::sqrt(x) + 0.2 * x) * std::pow(0.7, 6) *
                  std::exp(-2.0 + std::sqrt(4.0 * std::pow(s, 0.9) * l)),
              1e-13);
  // Leading order with Q2 left below the range: 0 at Q2 = 0, joins s at 0.3.
  NUNCOM.iq2exp = 1;
  EXPECT_EQ(grv94_evolution(0.0, true), 0.0);
  EXPECT_NEAR(grv94_evolution(0.3, true), grv94_evolution(0.3000001, true), 1e-6);
  // Next-to-leading order below its input scale: held at 0.
  EXPECT_EQ(grv94_evolution(0.2, false), 0.0);
  NUNCOM.iq2exp = 2;
  EXPECT_NEAR(grv94_evolution(10.0, false), std::log(std::log(10.0 / 0.061504) / std::log(0.34 / 0.061504)), 1e-14);
  // The stand-in densities of the analytic sets are those of the grids.
  NIKNCM.q2nikn = 10.0;
  hgrv94(0.25);
  double f[6];
  standin(0.25, f);
  EXPECT_NEAR(NUNCOM.uvdnun, f[0], 1e-14);
  EXPECT_NEAR(NUNCOM.delnun, f[2], 1e-14);
  EXPECT_NEAR(NUNCOM.udbnun, f[3], 1e-14);
  EXPECT_EQ(NUNCOM.scamu2, 0.34);
  EXPECT_EQ(NUNCOM.sclam2, 0.061504);
}

TEST_F(DisTest, SmallXReggeF2) {
  double q2 = 0.0;
  NIKNCM.q2nikn = 5.0;
  const double x = 1e-3;
  const double want = 27.0 * (0.324 * std::pow(x, -0.0808) * std::pow(5.0 / 5.36, 1.0808) +
                              0.098 * std::pow(x, 0.4525) * std::pow(5.0 / 5.85, 0.5475));
  EXPECT_NEAR(fdlp94(x, q2), want, 1e-12);
  EXPECT_EQ(q2, 5.0);
  EXPECT_EQ(NUNCOM.f2nund, fdlp94(x, q2));
}

TEST(PdfGridGenerator, CommittedFilesAreTheGeneratorOutput) {
  ZQTEST_PYTHON(py);
  TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string cmd = py.command() + src + "/tools/pdfgrid/genpdfgrid.py " + dir.path().string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* name : {"grv98lo.grid", "grv98nlm.grid", "grv98nld.grid", "grv98lof.grid", "grv98nlf.grid"})
    EXPECT_TRUE(slurp(dir / name) == slurp(src + "/data/" + name)) << name;
}

}  // namespace
}  // namespace zqtest
