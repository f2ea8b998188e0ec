// Nucleon-nucleon cross sections below a few GeV: the nucleon-proton
// elastic forms and table, the inelastic tables and their continuation,
// and the exclusive channels.
#include "records/part.h"
#include "runtime/abort.h"
#include "xs_fixture.h"

namespace xstest {
namespace {

using namespace zqora;

class Nucleon : public XsTest {};

double sinnel_of(int ip, double t) {
  double s = -1.0;
  sinnel(ip, t, std::sqrt(t * (t + 2 * PAPROP.am[ip == 8 ? 8 : 1])), s);
  return s;
}

TEST_F(Nucleon, ElasticNearThresholdAndInTheTable) {
  // Effective-range form: one third of it for p p below 20 MeV.
  const double t = 0.01, b = 130.6 * t * t + 94.15 * t - 1.86, c = 130 * t + 0.4223;
  const double s0 = 3000 * M_PI / (1206 * t + b * b) + 1000 * M_PI / (1206 * t + c * c);
  EXPECT_NEAR(sinnel_of(1, 0.01), s0 / 3, 1e-9);
  // n p at 50 MeV: the polynomial in 1/beta.
  const double p = std::sqrt(0.05 * (0.05 + 2 * PAPROP.am[8])), beta = p / (0.05 + PAPROP.am[8]);
  EXPECT_NEAR(sinnel_of(8, 0.05), 34.1 / (beta * beta) - 82.2 / beta + 82.2, 1e-9);
  // Table points and the linear interpolation between them.
  EXPECT_DOUBLE_EQ(sinnel_of(1, 0.06), 44.2);
  EXPECT_DOUBLE_EQ(sinnel_of(8, 1.0), 25.99);
  EXPECT_NEAR(sinnel_of(1, 4.5), 0.5 * (13.4 + 12.2), 1e-12);
  EXPECT_DOUBLE_EQ(sinnel_of(1, 10.0), 9.95);
}

TEST_F(Nucleon, ElasticOutsideItsRangeAborts) {
  zqtest::expect_abort([] { sinnel_of(1, 15.0); }, "SINNEL", "EK > 10 GeV");
  zqtest::expect_abort([] { sinnel_of(8, 25.0); }, "SINNEL", "EK > 20 GeV");
  zqtest::expect_abort([] { sinnel_of(13, 1.0); }, "SINNEL", "??? PROJECTILE");
  EXPECT_EQ(count(cap.out(), " *** Sinnel improperly called "), 2);
}

TEST_F(Nucleon, InelasticTablesAndTheirContinuation) {
  EXPECT_EQ(sppine(0.28), 0.0);
  EXPECT_NEAR(sppine(0.30), 0.082, 1e-12);  // a node of the first table
  EXPECT_NEAR(sppine(10.0), 29.89, 1e-12);  // the last node
  const double p = std::sqrt(10.01 * (10.01 + 2 * PAPROP.am[1]));
  EXPECT_DOUBLE_EQ(sppine(10.01), shptot(1, p) - shpela(1, p));
  EXPECT_NEAR(snpine(4.2), 29.85, 1e-12);
  const double pn = std::sqrt(4.21 * (4.21 + 2 * PAPROP.am[8]));
  EXPECT_DOUBLE_EQ(snpine(4.21), shptot(8, pn) - shpela(8, pn));
  for (double t : {0.5, 1.0, 2.5}) EXPECT_DOUBLE_EQ(spnine(t), snpine(t * PAPROP.am[1] / PAPROP.am[8])) << t;
  EXPECT_EQ(snpidf(0.3), 0.0);
  EXPECT_EQ(snpidf(4.21), 0.0);
  EXPECT_NEAR(snpidf(0.6), 6.48 - 5.712, 1e-12);
  // n n at the proton energy of the same centre-of-mass energy.
  const double mn = PAPROP.am[8], mp = PAPROP.am[1];
  EXPECT_DOUBLE_EQ(snnine(1.0), sppine((2 * mn * 1.0 + 4 * mn * mn - 4 * mp * mp) / (2 * mp)));
}

// An energy or momentum that is not a number stops the run at the
// inelastic tables, which would otherwise hand it back and forth with the
// nucleon-nucleon totals until the stack overflows.
TEST_F(Nucleon, InelasticOfNotANumberStops) {
  const double nan = std::nan("");
  zqtest::expect_abort([&] { sppine(nan); }, "SPPINE", "EKIN IS NOT A NUMBER");
  zqtest::expect_abort([&] { snpine(nan); }, "SNPINE", "EKIN IS NOT A NUMBER");
  zqtest::expect_abort([&] { spnine(nan); }, "SPNINE", "EKIN IS NOT A NUMBER");
  zqtest::expect_abort([&] { snnine(nan); }, "SNNINE", "EKIN IS NOT A NUMBER");
  zqtest::expect_abort([&] { shptot(1, nan); }, "SPPINE", "EKIN IS NOT A NUMBER");
  zqtest::expect_abort([&] { shntot(8, nan); }, "SNNINE", "EKIN IS NOT A NUMBER");
}

TEST_F(Nucleon, ExclusiveChannels) {
  EXPECT_EQ(fnnine(0.2, 1, 1, 1, false), 0.0);  // below the p p pi0 threshold
  const double dpi = fnnine(0.6, 1, 1, 3, true);  // p p -> d pi+
  EXPECT_GT(dpi, 0.5);
  EXPECT_LT(dpi, 5.0);
  // n n -> d pi- by isospin reflection: the same set, a threshold with the partners' masses.
  const double nn = fnnine(0.6, 2, 2, 3, true);
  EXPECT_GT(nn, 0.0);
  EXPECT_NE(nn, dpi);
  // n p -> n p pi0 with the share the previous n p table counted taken off.
  EXPECT_DOUBLE_EQ(fnnine(0.6, 2, 1, 1, true), fnnine(0.6, 2, 1, 1, false) - snpidf(0.6));
  try {
    fnnine(1.0, 1, 1, 13, false);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), " STOP:FNNINE-INVALID-IR");
    EXPECT_EQ(s.status(), 1);
  }
}

}  // namespace
}  // namespace xstest
