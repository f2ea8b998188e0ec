// The envelope-building and test modes of the deep-inelastic generator:
// the record of the Q2 scan (type 82) and of the (Q2, x) scan (type 44) on
// unit 3, its fit against the distribution's maximum found independently
// and against the committed tables, and the stop of the x test (type 45).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "neutrino/nuenv.h"
#include "nu_fixture.h"
#include "records/cmblnc.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqtest {
namespace {

using namespace zqora;

class ModesTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    reset_envelope_tables();
    unit_open(3, (cap.dir.path() / "u3").string(), OpenSpec{});
  }
  void TearDown() override {
    reset_envelope_tables();
    DisTest::TearDown();
  }
  // The mode `type` at the collision; the record it wrote (four values).
  std::vector<double> run(int type, double& x) {
    NUNCOM.isimid = type;
    EXPECT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
    int ismpln = 0, nunevt = 0;
    nundis(ismpln, nunevt, x);
    flush_all_units();
    std::string line = slurp(cap.dir.path() / "u3");
    EXPECT_EQ(line.size(), 4u * 13u) << line;  // the last blank is not written
    for (char& c : line)
      if (c == 'D') c = 'E';
    std::istringstream in(line);
    std::vector<double> v(4);
    for (double& d : v) in >> d;
    return v;
  }
};

// dsigma/dQ2 as a fine search finds its maximum, independently of the grid.
double largest_q2_distribution(double& at) {
  Nikncm& n = NIKNCM;
  NUNCOM.lintpd = true;
  double best = 0.0;
  const double lo = std::log(n.q2mnnk), hi = std::log(n.q2mxnk);
  for (int k = 0; k <= 1000; ++k) {
    n.q2nikn = std::exp(lo + (hi - lo) * k / 1000.0);
    const double xmax = fxbjma(0), xmin = fxbjmi(0);
    if (!(xmin < xmax)) continue;
    const double s = 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
    if (s > best) best = s, at = n.q2nikn;
  }
  NUNCOM.lintpd = false;
  return best;
}

TEST_F(ModesTest, Q2ScanWritesItsEnvelope) {
  double x = 0.3;
  const std::vector<double> r = run(82, x);
  const EnvelopeScan& s = envelope_scan();
  ASSERT_TRUE(s.q2);
  EXPECT_DOUBLE_EQ(r[0], 50.0);
  EXPECT_NEAR(r[1] / s.a, 1.0, 5e-5);
  EXPECT_NEAR(r[2] / s.b, 1.0, 5e-5);
  EXPECT_NEAR(r[3] / s.fmax, 1.0, 5e-5);
  EXPECT_NEAR(s.a, 1.15 * s.fmax, 1e-12 * s.a);
  // The width passes through at least 1.1 times the maximum there.
  EXPECT_GE(s.a / (1.0 + (s.vmax / s.b) * (s.vmax / s.b)), 1.1 * s.fmax * (1.0 - 1e-12));
  double at = 0.0;
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  nunpli(0);
  nunpck(0);
  const double fine = largest_q2_distribution(at);
  EXPECT_NEAR(s.fmax / fine, 1.0, 0.02);
  // The committed table at this energy covers the same maximum, not far above.
  const double table = fgq2md(1);
  EXPECT_GE(table, 0.99 * s.a);
  EXPECT_LT(table, 2.0 * s.a);
}

TEST_F(ModesTest, XScanWritesItsEnvelopeAndLeavesXAtOneHundredth) {
  double x = 0.3;
  const std::vector<double> r = run(44, x);
  const EnvelopeScan& s = envelope_scan();
  ASSERT_FALSE(s.q2);
  EXPECT_EQ(x, 0.01);
  EXPECT_DOUBLE_EQ(r[0], 50.0);
  EXPECT_NEAR(r[1] / s.a, 1.0, 5e-5);
  EXPECT_NEAR(r[2] / s.b, 1.0, 5e-5);
  EXPECT_GT(s.fmax, 0.0);
  EXPECT_GT(s.vmax, 0.0);
  EXPECT_LT(s.vmax, 1.0);
  // The height of the committed x table, built from the same scan, is close.
  const double table = fgxbmd(1);
  EXPECT_GE(table, 0.99 * s.a);
  EXPECT_LT(table, 2.0 * s.a);
}

TEST_F(ModesTest, XTestComparesWithTheTableAndStopsOnAnEmptyRange) {
  NUNCOM.isimid = 45;
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  NIKNCM.q2nikn = 10.0;
  int ismpln = 0, nunevt = 0;
  double x = 0.1;
  nundis(ismpln, nunevt, x);
  EXPECT_GT(envelope_scan().fmax, 0.0);
  EXPECT_LT(envelope_scan().fmax, 1.0 / 1.1 + 1e-9);
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  NIKNCM.q2nikn = 1e-9;
  const auto s = stop_of([&] { nundis(ismpln, nunevt, x); });
  EXPECT_EQ(s.first, "ABORT NUNKI2 xmin>xmax in test 45");
}

// The plotting option ends the run at the first event without a message,
// the channel kind taken from irdcid; an unknown Q2 envelope stops it.
TEST_F(ModesTest, PlottingOptionEndsTheRun) {
  struct Case {
    int id, irdcid, iq2sam, idnikn;
    const char* stop;
  };
  // irdcid 5: a charm collision is evaluated as deep-inelastic.
  for (const Case c : {Case{4, 4, 2, 4, ""}, Case{4, 5, 0, 3, ""}, Case{3, 0, 1, 3, ""},
                       Case{3, 0, 5, 3, "ABORT NUNPLO IQ2SAM > 1 not implemented yet"}}) {
    ASSERT_FALSE(setup(kNuMu, kProton, 1, c.id, 50.0));
    NUNCOM.nunsil = 1, NUNCOM.irdcid = c.irdcid, NUNCOM.iq2sam = c.iq2sam;
    int ismpln = 0, nunevt = 0;
    double x = 0.1;
    const auto s = stop_of([&] { nundis(ismpln, nunevt, x); });
    EXPECT_EQ(s.first, c.stop) << c.irdcid;
    if (*c.stop == '\0') {
      EXPECT_EQ(s.second, 0);
      EXPECT_EQ(NIKNCM.idnikn, c.idnikn) << c.irdcid;
    }
  }
}

}  // namespace
}  // namespace zqtest
