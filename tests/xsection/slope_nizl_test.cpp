// The elastic slope and real part, and the general hadron-nucleus
// inelastic parametrisation.
#include <functional>

#include "records/corinc.h"
#include "records/difsct.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "xs_fixture.h"

namespace xstest {
namespace {

using namespace zqora;

class Slope : public XsTest {
 protected:
  // The generator set-up of other tests in the process leaves its
  // diffraction defaults (the peak curvature among them) in DIFSCT.
  void SetUp() override {
    XsTest::SetUp();
    CORINC = Corinc{};
    DIFSCT = Difsct{};
  }
  void TearDown() override {
    CORINC = Corinc{};
    DIFSCT = Difsct{};
  }
};

void expect_stop(const std::function<void()>& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no stop: " << text;
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), text);
    EXPECT_EQ(s.status(), 1);
  }
}

TEST_F(Slope, ProtonProtonForwardParameters) {
  double b, c, rho;
  bslcrv(1, 1, 100.0, b, c, rho);
  EXPECT_NEAR(b, 11.0, 1.5);
  EXPECT_LE(std::fabs(rho), 0.15);
  EXPECT_EQ(c, 0.0);
  // Near the lower end of the local fit the window moves up; rho stays finite.
  for (double p : {4.0, 6.0, 20.0}) {
    bslcrv(1, 8, p, b, c, rho);
    EXPECT_GT(b, 5.0) << p;
    EXPECT_LE(std::fabs(rho), 0.8) << p;
  }
}

TEST_F(Slope, SpecialProjectileAndCurvature) {
  CORINC.sivmdp = 20.0;
  CORINC.stvmdp = 25.0;
  double b, c, rho;
  bslcrv(30, 1, 10.0, b, c, rho);
  EXPECT_EQ(rho, 0.0);
  const double b0 = 25.0 * 25.0 / (5.0 * 19.57235639143533);
  EXPECT_NEAR(b, b0, 1e-12);
  DIFSCT.crvesc = 2.0;
  bslcrv(30, 1, 10.0, b, c, rho);
  EXPECT_EQ(c, 2.0);
  const double g = 2.0 / (b0 * b0), x = b0 / b;
  EXPECT_LT(x, 1.0);
  EXPECT_NEAR(1 - x - 2 * g * (1 + g) * x * x * x, 0.0, 1e-12);
  expect_stop([] { double u, v, w; bslcrv(1, 2, 10.0, u, v, w); }, " STOP:BSLCRV-UNKNOWN-TARGET");
  expect_stop([] { rhoapx(1, 2, 10.0, 4.0, 40.0); }, " STOP:RHOAPX-UNKNOWN-TARGET");
}

// With the peak curvature of the event generators, the sampled elastic
// distribution exp(-b t)(1 + c t^2/2)^2 keeps the optical theorem: its value
// at t = 0 over the elastic cross section, b / (1 + 2c/b^2 + 6c^2/b^4), is
// sigma_tot^2 (1 + rho^2) / (16 pi sigma_el) of the same cross sections.
TEST_F(Slope, CurvedPeakKeepsTheOpticalTheorem) {
  DIFSCT.crvesc = 7.0;
  struct Case {
    int kp, kt;
    double p;
  };
  for (const Case& k : {Case{1, 1, 20.0}, Case{1, 1, 100.0}, Case{1, 8, 1000.0}, Case{13, 1, 200.0}}) {
    double b, c, rho;
    bslcrv(k.kp, k.kt, k.p, b, c, rho);
    const double st = k.kt == 1 ? shptot(k.kp, k.p) : shntot(k.kp, k.p);
    const double sel = k.kt == 1 ? shpela(k.kp, k.p) : shnela(k.kp, k.p);
    const double forward = st * st * (1 + rho * rho) / (16 * 3.141592653589793 * 0.38937966 * sel);
    const double g = c / (b * b);
    EXPECT_NEAR(b / (1 + 2 * g + 6 * g * g) / forward, 1.0, 0.02) << k.kp << " " << k.p;
  }
}

struct Nizl {
  double si, zl;
};

Nizl nz(int it, double a, double p) {
  Nizl n;
  nizl(it, a, kinetic(it, p), p, n.si, n.zl);
  return n;
}

constexpr double kAvog = 0.00060221367;

TEST_F(Slope, NizlLowMomentumRules) {
  EXPECT_EQ(nz(1, 1.0, 0.7).si, 0.0);  // below pion production on a free nucleon
  EXPECT_EQ(nz(1, 1.0, 0.7).zl, 1e30);
  EXPECT_DOUBLE_EQ(nz(1, 1.0, 1.0).si, 4.0);
  EXPECT_DOUBLE_EQ(nz(1, 1.0, 1.0).zl, 1.0 / (4.0 * kAvog));
  // A pi+ at 0.2 GeV/c on A = 11: the low-momentum pion table, a power law
  // between Be and C, linear between 0.19 and 0.25 GeV/c.
  auto law = [](double be, double c) { return be * std::pow(11.0 / 9.01, std::log(c / be) / std::log(12.01 / 9.01)); };
  const double s2 = law(370, 435), s3 = law(310, 380);
  EXPECT_NEAR(nz(13, 11.0, 0.2).si, s3 + (0.2 - 0.25) * (s2 - s3) / (0.19 - 0.25), 1e-9);
  EXPECT_EQ(nz(13, 1.8, 0.2).si, 5e-16);
  EXPECT_EQ(nz(13, 1.4, 0.2).si, 0.0);
  // A K- at 1 GeV/c on carbon: the kaon-nucleon total scaled, and the K- factor.
  const double km = (51.7 + 36.6) / 2 * 1.27 * std::pow(12.01, 0.748) * (std::sqrt(1 + 0.244) + 1 - 0.494) / 2;
  EXPECT_NEAR(nz(16, 12.01, 1.0).si, km, 1e-9);
  // No value below 0.0499 GeV or for a particle without a family.
  EXPECT_EQ(nz(1, 12.0, 0.2).si, 1e-30);
  EXPECT_EQ(nz(3, 12.0, 5.0).si, 1e-30);
}

TEST_F(Slope, NizlTablesAndHighMomentum) {
  // A = 1.7 uses the hydrogen column and A = 1 for the length.
  const Nizl h = nz(14, 1.7, 5.0);
  EXPECT_DOUBLE_EQ(h.si, 23.0);
  EXPECT_DOUBLE_EQ(h.zl, 1.0 / (23.0 * kAvog));
  // Beyond 10000 GeV/c: linear in ln s with the slope of the last interval.
  const double m = PAPROP.am[1];
  auto lns = [m](double q) { return std::log(m * m + 0.8815688322258609 + 1.87783794 * (q + m * m / (2 * q))); };
  EXPECT_NEAR(nz(1, 207.2, 10000.0).si, 1945.0, 1e-9);
  const double want = 1884.0 + (1884.0 - 1945.0) / (lns(1000.0) - lns(10000.0)) * (lns(20000.0) - lns(1000.0));
  EXPECT_NEAR(nz(1, 207.2, 20000.0).si, want, 1e-9);
  // The neutral-kaon state is kept while no random number is drawn.
  const double first = nz(12, 12.01, 5.0).si;
  EXPECT_EQ(nz(12, 12.01, 5.0).si, first);
  EXPECT_EQ(nz(19, 12.01, 5.0).si, first);
  bool seen_both = false;
  for (int i = 0; i < 40 && !seen_both; ++i) {
    zqrndm();
    seen_both = nz(12, 12.01, 5.0).si != first;
  }
  EXPECT_TRUE(seen_both);  // after draws both states occur
}

}  // namespace
}  // namespace xstest
