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

// The cross section per partonic channel (type 8): every struck parton of
// the channel integrated alone with its Cabibbo factor adds up to the whole
// deep-inelastic cross section as the sampler weighs it (the structure
// functions are linear in the densities), the channels one by one add up to
// all of them, and muon neutrinos on an isoscalar nucleon at 50 GeV give
// somewhat less than the measured total charged-current sigma/E of
// 0.68e-38 cm2/GeV (the deep-inelastic part alone, above the resonance
// region, with leading-order densities).
double whole_cross_section() {
  Nikncm& n = NIKNCM;
  NUNCOM.lintpd = true;
  const auto f = [](double lnq2) {
    const double q2 = std::exp(lnq2);
    NIKNCM.q2nikn = q2;
    const double xmin = fxbjmi(0), xmax = fxbjma(0);
    if (!(xmin < xmax)) return 0.0;
    return q2 * 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
  };
  const double q2lo = n.q2mnnk > 0.0 ? n.q2mnnk : 1e-12;
  const double v = zqgau2(f, std::log(q2lo), std::log(n.q2mxnk), 1e-5, 2, 0);
  NUNCOM.lintpd = false;
  return v * 1.16637e-5 * 1.16637e-5 * 0.389379e-27 / 1e-38;
}

TEST_F(ModesTest, CrossSectionPerPartonicChannel) {
  struct Case {
    int kp, kt, ic, id;
  };
  double isoscalar = 0.0;
  for (const Case c : {Case{kNuMu, kProton, 1, 3}, Case{kNuMu, kNeutron, 1, 3}, Case{kNuMuBar, kProton, 1, 3},
                       Case{kNuMu, kProton, 1, 4}, Case{kNuMu, kNeutron, 0, 3}}) {
    SCOPED_TRACE(std::to_string(c.kp) + " on " + std::to_string(c.kt) + " current " + std::to_string(c.ic) +
                 " type " + std::to_string(c.id));
    NUNCOM.isimid = 8;
    ASSERT_FALSE(setup(c.kp, c.kt, c.ic, c.id, 50.0));
    double all = 0.0;
    nuntcs(0, 0, all);
    EXPECT_GT(all, 0.0);
    if (c.kt == kProton && c.ic == 1 && c.id == 3 && c.kp == kNuMu) {
      double sum = 0.0;
      for (int i = 1; i <= 8; ++i) {
        double one = 0.0;
        nuntcs(0, i, one);
        EXPECT_GE(one, 0.0) << i;
        sum += one;
      }
      EXPECT_NEAR(sum / all, 1.0, 1e-12);
    }
    // The generator's own weighting, Cabibbo factors in the structure functions.
    NUNCOM.isimid = 1;
    dis(c.kp, c.kt, c.ic, c.id, 50.0);
    EXPECT_NEAR(all / whole_cross_section(), 1.0, 2e-3);
    if (c.kp == kNuMu && c.ic == 1 && c.id == 3) isoscalar += 0.5 * all / 50.0;
  }
  EXPECT_GT(isoscalar, 0.45) << isoscalar;
  EXPECT_LT(isoscalar, 0.75) << isoscalar;
}

TEST_F(ModesTest, CrossSectionPerChannelStops) {
  NUNCOM.isimid = 8;
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  NIKNCM.ktnikn = 2;
  double s = 0.0;
  EXPECT_EQ(stop_of([&] { nuntcs(0, 0, s); }).first, "ABORT NUNTCS Not allowed nucleon type");
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  NIKNCM.q2mnnk = 2.0 * NIKNCM.q2mxnk;
  EXPECT_EQ(stop_of([&] { nuntcs(0, 0, s); }).first, "ABORT NUNTCS Q2min > Q2max, impossible!");
  // Through the event entry: no event, no notice of a stand-in.
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 50.0));
  int ismpln = 0, nunevt = 0;
  double x = 0.2;
  nundis(ismpln, nunevt, x);
  EXPECT_EQ(cap.out().find("not available"), std::string::npos);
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
