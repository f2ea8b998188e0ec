// The slope rescaling tables: the shipped file is its generator's output and
// is read at START without a message; the tables are the law of the
// fixed-momentum transverse-momentum mode; the draw and its inverse agree;
// a damaged header or a short record stops the run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>

#include "chain_fixture.h"
#include "records/bptecm.h"
#include "runtime/recread.h"
#include "runtime/units.h"
#include "support/child.h"

namespace chaintest {
namespace {

const std::string kShipped = ZQORA_SOURCE_DIR "/data/elasct.bin";
// The slope tables follow the nine records of the elastic amplitude tables:
// the header (84 bytes), the parameters (512), twice the three grids of a
// family (152, 153, 152 doubles) and the three constants (24), 8 bytes of
// framing each.
constexpr std::size_t kAmplitudeBytes = 84 + 512 + 2 * (2 * 152 + 153) * 8 + 24 + 9 * 8;

void read_tables() {
  static bool done = false;
  if (done) return;
  OpenSpec o;
  o.form = FileForm::Unformatted;
  o.status = FileStatus::Old;
  o.readonly = true;
  ASSERT_TRUE(unit_open(1, kShipped, o));
  DataFileReader amplitudes(1, "elasct.bin");
  for (int i = 0; i < 9; ++i) amplitudes.next();
  bptdrd();
  unit_close(1);
  done = true;
}

struct Tables : ChainTest {
  void SetUp() override {
    ChainTest::SetUp();
    read_tables();
  }
};

double node_alpha(double ia) { return std::exp(BPTECM.alnal0 + ia * BPTECM.dlnalp); }
double node_beta(double ib) { return std::exp(BPTECM.alnbe0 + ib * BPTECM.dlnbet); }

TEST(ElasctFile, ShippedFileIsTheGeneratorOutput) {
  zqtest::TempDir dir;
  const std::string out = (dir / "elasct.bin").string();
  ASSERT_EQ(std::system((std::string(ZQORA_GENELASCT) + " " + out + " > /dev/null").c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(kShipped));
}

// Kolmogorov statistic of the cumulative probabilities of eps drawn from the
// fixed-momentum mode with b = 1, p = alpha, m = beta.
double kolmogorov(double alpha, double beta, int n) {
  std::vector<double> u(n);
  const double e = std::hypot(alpha, beta);
  for (int k = 0; k < n; ++k) {
    double ptmin = 0.0, ptmax = alpha, plong = 0.0;
    ptintr(1.0, 0.0, beta, e, ptmin, ptmax, plong, 3);
    u[k] = rnbptd(1.0 - plong / alpha, alpha, beta);
  }
  std::sort(u.begin(), u.end());
  double d = 0.0;
  for (int k = 0; k < n; ++k) d = std::max({d, std::fabs(u[k] - double(k) / n), std::fabs(u[k] - double(k + 1) / n)});
  return d;
}

TEST_F(Tables, AtTheNodesTheTablesAreTheSamplersLaw) {
  const int n = 10000;
  const double critical = 1.628 / std::sqrt(double(n));  // 1 %
  for (const auto& [ia, ib] : {std::pair{12, 6}, {3, 20}, {20, 5}}) {
    EXPECT_LT(kolmogorov(node_alpha(ia), node_beta(ib), n), critical) << ia << " " << ib;
  }
}

// Between the nodes the bilinear interpolation in ln alpha and ln beta is
// approximate; the largest Kolmogorov distance found is recorded.
TEST_F(Tables, BetweenTheNodesTheInterpolationDeviatesByAFewPerCent) {
  double worst = 0.0;
  for (const auto& [ia, ib] : {std::pair{12.5, 6.5}, {3.5, 20.5}, {20.5, 5.5}, {8.5, 12.5}, {23.5, 1.5}}) {
    const double d = kolmogorov(node_alpha(ia), node_beta(ib), 10000);
    worst = std::max(worst, d);
    EXPECT_LT(d, 0.1) << ia << " " << ib;
  }
  RecordProperty("largest_kolmogorov_distance_between_nodes", std::to_string(worst));
  std::printf("largest Kolmogorov distance between nodes: %.4f\n", worst);
}

TEST_F(Tables, DrawAndLookUpAreInverses) {
  const double rs[] = {0.0,  0.003, 0.37,     0.5,        0.99,         0.9904,      0.995,
                       0.9995, 0.99999, 0.99999999, 0.999999995, 0.9999999993, 0.99999999999};
  double worst = 0.0;
  for (double a : {0.005, 0.01, 0.3, 7.0, 150.0, 1e4, 3e4}) {
    for (double b : {0.01, 0.05, 0.2, 1.3, 17.0, 50.0, 90.0}) {
      for (double r : rs) {
        const double eps = epsbpt(r, a, b);
        ASSERT_TRUE(eps >= 0.0 && eps <= 2.0 * std::max(1.0, std::pow(1e4 / a, 2))) << a << " " << b << " " << r;
        worst = std::max(worst, std::fabs(rnbptd(eps, a, b) - r));
      }
    }
  }
  EXPECT_LT(worst, 1e-9);
}

TEST_F(Tables, EdgeCasesOfTheDraw) {
  const double a = node_alpha(12), b = node_beta(6);
  // At a node r = 0.99 is the table's percentile 99.
  EXPECT_NEAR(epsbpt(0.99, a, b), BPTECM.epsper(99, 12, 6), 1e-13);
  EXPECT_NEAR(epsbpt(0.555, a, b), 0.5 * (BPTECM.epsper(55, 12, 6) + BPTECM.epsper(56, 12, 6)), 1e-12);
  // Above the grid every value is scaled by (alpha_max / alpha)^2; below it node 0 serves.
  for (double r : {0.2, 0.995, 0.9999999995}) {
    EXPECT_NEAR(epsbpt(r, 4e4, b), epsbpt(r, 1e4, b) / 16.0, 1e-15) << r;
    EXPECT_EQ(epsbpt(r, 1e-3, b), epsbpt(r, 0.01, b)) << r;
  }
  // From the probability of eps = 1 the value rises linearly to 2.
  const double rd = BPTECM.prchpi(0, 0);
  const double r = rd + 0.5 * (1.0 - rd);
  EXPECT_NEAR(epsbpt(r, 0.01, 0.05), 1.5, 1e-12);
  EXPECT_DOUBLE_EQ(rnbptd(1.0, a, b), BPTECM.prchpi(12, 6));
  EXPECT_DOUBLE_EQ(rnbptd(2.0, a, b), 1.0);
  // A value on a percentile node is that percentile.
  EXPECT_NEAR(rnbptd(BPTECM.epsper(37, 12, 6), a, b), 0.37, 1e-15);
}

// Two equal neighbouring percentiles: the look-up takes the upper node
// rather than dividing by their zero difference.
TEST_F(Tables, EqualNeighbouringPercentilesTakeTheUpperNode) {
  const double keep = BPTECM.epsper(1, 0, 0);
  BPTECM.epsper(1, 0, 0) = 0.0;
  EXPECT_EQ(rnbptd(0.0, 0.001, 0.01), 0.01);  // below both grids: node (0, 0) alone
  BPTECM.epsper(1, 0, 0) = keep;
  EXPECT_EQ(rnbptd(0.0, 0.001, 0.01), 0.0);
}

TEST(Azimuth, EdgeCases) {
  const double pi = std::acos(-1.0);
  // Correlated, no previous momentum: uniform over (-pi, pi).
  EXPECT_NEAR(crptal(0.3, 0.0, 1.0, 0.2, 0.0, 0.5, true, 0), 0.5 * pi, 1e-15);
  EXPECT_NEAR(crptal(0.3, 0.0, 1.0, 0.2, 0.0, -0.25, true, 0), -0.25 * pi, 1e-15);
  // Uncorrelated with the new momentum at least the previous one: rndphi * pi.
  EXPECT_NEAR(crptal(0.5, 0.4, 1.0, 0.0, 0.0, 0.3, false, 0), 0.3 * pi, 1e-15);
  // Otherwise opposite the previous momentum, within arcsin of their ratio.
  const double phi = crptal(0.2, 0.4, 1.0, 0.0, 0.0, 0.5, false, 0);
  EXPECT_NEAR(phi, pi + 0.5 * std::asin(0.5) - 2 * pi, 1e-15);
}

// The tables in a whole run: read at START without a message; a damaged
// header or a short record ends the run with status 1.
std::string short_deck() {
  std::string d = zqtest::slurp(ZQORA_SOURCE_DIR "/examples/example.inp");
  d.replace(d.find("100.0", d.find("START")), 5, "  2.0");
  return d;
}

TEST(ElasctFile, ReadAtStartAndRefusedWhenDamaged) {
  const std::string file = zqtest::slurp(kShipped);
  {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), short_deck());
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(out.find("B_slope"), std::string::npos);
    EXPECT_EQ(out.find("elasct"), std::string::npos);
  }
  {
    // Record 4 (dpsepi) starts after three records of 16, 24 and 24 bytes.
    std::string bad = file;
    const double dpsepi = 1.0000001e-9;
    std::memcpy(bad.data() + kAmplitudeBytes + (8 + 16) + (8 + 24) * 2 + 4, &dpsepi, 8);
    zqtest::TempDir dir;
    zqtest::spit(dir / "elasct.bin", bad);
    const auto r = zqtest::run_zqora(dir.path(), short_deck());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" **** Inconsistent parameters in the p_t B_slope rescaling file ****"),
              std::string::npos);
  }
  {
    zqtest::TempDir dir;
    zqtest::spit(dir / "elasct.bin", file.substr(0, 200000));
    const auto r = zqtest::run_zqora(dir.path(), short_deck());
    EXPECT_EQ(r.status, 1);
    // The frames of the whole file are checked where it is opened: record
    // 14 of the file (record 5 of the rescaling block) is cut short.
    EXPECT_NE(zqtest::slurp(dir / "fort.11").find("elasct.bin, record 14: the file is cut short"), std::string::npos);
  }
}

}  // namespace
}  // namespace chaintest
