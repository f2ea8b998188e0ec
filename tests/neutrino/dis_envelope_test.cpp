// The sampling envelopes of the deep-inelastic generator: the refusals and
// their order, the threshold node, the sets that share the tables, the 1/x
// envelope, and the tables bounding the distributions they serve.
#include <cmath>

#include "neutrino/nuenv.h"
#include "nu_fixture.h"
#include "runtime/numerics.h"

namespace zqtest {
namespace {

using namespace zqora;

using TableFn = double (*)(int);
struct Named {
  TableFn f;
  const char* name;
  bool charm;
};
const Named kFunctions[] = {{fgq2mc, "FGQ2MC", true},  {fgq2md, "FGQ2MD", false}, {fgq2me, "FGQ2ME", false},
                            {fgxbmc, "FGXBMC", true},  {fgxbmd, "FGXBMD", false}, {fgxbme, "FGXBME", false}};

class EnvelopeTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    reset_envelope_tables();
  }
  void TearDown() override {
    reset_envelope_tables();
    DisTest::TearDown();
  }
  static void at(int kp, int kt, int ic, int id, double e) { ASSERT_FALSE(setup(kp, kt, ic, id, e)); }
};

std::string abort_of(TableFn f, int nabfac) {
  return stop_of([&] { f(nabfac); }).first;
}

TEST_F(EnvelopeTest, HeightIsZeroAtTheReactionThreshold) {
  for (const auto& [f, id] : {std::pair<TableFn, int>{fgq2md, 3}, {fgq2mc, 4}, {fgq2me, 3}}) {
    at(kNuMu, kProton, 1, id, 50.0);
    const Nikncm& n = NIKNCM;
    const double s = n.amlnik + n.ambnik;
    NIKNCM.eneink = (s * s - n.amtnik * n.amtnik) / (2.0 * n.amtnik);
    EXPECT_EQ(f(1), 0.0) << id;
    EXPECT_GT(f(2), 0.0) << id;
    NIKNCM.eneink *= 0.999;  // below the threshold
    EXPECT_EQ(f(1), 0.0) << id;
  }
  // The x envelope keeps a height at the threshold.
  at(kNuMu, kProton, 1, 3, 50.0);
  NIKNCM.eneink = (std::pow(NIKNCM.amlnik + NIKNCM.ambnik, 2) - std::pow(NIKNCM.amtnik, 2)) /
                  (2.0 * NIKNCM.amtnik);
  EXPECT_GT(fgxbmd(1), 0.0);
}

TEST_F(EnvelopeTest, RefusalsInTheirOrder) {
  // nabfac first, before the combination is looked at.
  at(kNuMu, kProton, 1, 3, 50.0);
  NIKNCM.ktnikn = 2;
  for (const Named& fn : kFunctions) {
    EXPECT_EQ(abort_of(fn.f, 3), std::string("ABORT ") + fn.name + " NABFAC not 1 or 2, why?");
    EXPECT_EQ(abort_of(fn.f, 1), std::string("ABORT ") + fn.name + " Not allowed nu-N combination");
  }
  struct Case {
    int set;
    const char* nc_charm;  // neutral-current charm
    const char* cc_proton;  // charged current on a proton, set without tables
  };
  const Case cases[] = {{1, "No NC charm for GRV94-LO", "GRV94-LO not available yet"},
                        {2, "No NC charm for GRV94-NLO", "GRV94-NLO not available yet"},
                        {3, "No NC charm for GRV94-NLO", "GRV94-NLO not available yet"},
                        {4, "No NC charm for GRV98-LO", nullptr},
                        {5, "No NC charm for GRV98-NLO", "GRV98-NLO not available yet"},
                        {6, "No NC charm for GRV98-NLO", nullptr},
                        {7, "Selected PDFset not available", "Selected PDFset not available"},
                        {9, "BBS-NLO not available yet", "BBS-NLO not available yet"}};
  for (const Case& c : cases) {
    NUNCOM.ipdfid = c.set;
    at(kNuMu, kProton, 0, 4, 50.0);
    EXPECT_EQ(abort_of(fgq2mc, 1), std::string("ABORT FGQ2MC ") + c.nc_charm) << c.set;
    EXPECT_EQ(abort_of(fgxbmc, 2), std::string("ABORT FGXBMC ") + c.nc_charm) << c.set;
    at(kNuMu, kProton, 1, 3, 50.0);
    const std::string got = abort_of(fgq2md, 1);
    EXPECT_EQ(got, c.cc_proton ? std::string("ABORT FGQ2MD ") + c.cc_proton : "") << c.set;
  }
}

TEST_F(EnvelopeTest, SetsWithoutTablesKeepAnEarlierSelection) {
  // Before any selection nothing exists to keep.
  NUNCOM.ipdfid = 1;
  at(kNuMu, kNeutron, 1, 3, 50.0);
  EXPECT_EQ(abort_of(fgq2md, 1), "ABORT FGQ2MD Selected PDFset not available");
  NUNCOM.ipdfid = 4;
  const double a = fgq2md(1), b = fgq2md(2);
  for (const int set : {1, 2, 3, 5, 9}) {
    NUNCOM.ipdfid = set;
    EXPECT_EQ(fgq2md(1), a) << set;
    EXPECT_EQ(fgq2md(2), b) << set;
  }
  NUNCOM.ipdfid = 8;
  EXPECT_EQ(abort_of(fgq2md, 1), "ABORT FGQ2MD Selected PDFset not available");
}

TEST_F(EnvelopeTest, TheSecondGridSetSharesTheTables) {
  for (const double e : {5.0, 50.0, 5000.0}) {
    for (const int kt : {kProton, kNeutron}) {
      for (const Named& fn : kFunctions) {
        at(kNuMuBar, kt, 1, fn.charm ? 4 : 3, e);
        double v[2][2];
        for (const int set : {4, 6}) {
          NUNCOM.ipdfid = set;
          v[set == 6][0] = fn.f(1), v[set == 6][1] = fn.f(2);
        }
        EXPECT_EQ(v[0][0], v[1][0]) << fn.name << e;
        EXPECT_EQ(v[0][1], v[1][1]) << fn.name << e;
        EXPECT_GT(v[0][0], 0.0) << fn.name << e;
      }
    }
  }
}

TEST_F(EnvelopeTest, OneOverXEnvelope) {
  at(kNuMu, kProton, 1, 3, 10.0);
  // No G looked up yet with a set that has none: no envelope.
  NUNCOM.ipdfid = 1;
  EXPECT_EQ(stop_of([] { fgxnun(0.1); }).first, "ABORT FGXNUN Selected PDFset not available");
  NUNCOM.ipdfid = 4;
  const double v = fgxnun(0.1);
  const double g = NUNCOM.gxfact;
  ASSERT_GT(g, 0.0);
  EXPECT_NEAR(v, 1.0 / (0.1 * g), 1e-12 * v);
  NUNCOM.lgprim = true;
  EXPECT_NEAR(fgxnun(0.1), std::log(0.1) / g, 1e-12);
  NUNCOM.lgprim = false;
  // Type 44 keeps the G of the previous look-up at another energy.
  NUNCOM.isimid = 44;
  NIKNCM.eneink = 1000.0;
  EXPECT_EQ(NUNCOM.gxfact, g);
  fgxnun(0.2);
  EXPECT_EQ(NUNCOM.gxfact, g);
  // Set 9: -1e30 whatever the type, once the combination is allowed.
  NUNCOM.ipdfid = 9;
  for (const int type : {1, 44}) {
    NUNCOM.isimid = type;
    EXPECT_EQ(fgxnun(0.3), -1e30);
  }
  NUNCOM.isimid = 1;
  NIKNCM.ktnikn = 2;
  EXPECT_EQ(stop_of([] { fgxnun(0.3); }).first, "ABORT FGXNUN No allowed nu-N combination");
  NIKNCM.ktnikn = kProton;
  NUNCOM.ipdfid = 7;
  EXPECT_EQ(stop_of([] { fgxnun(0.3); }).first, "ABORT FGXNUN Selected PDFset not available");
}

// dsigma/dQ2 at Q2 as the Q2 sampler evaluates it.
double q2_distribution(double q2) {
  NIKNCM.q2nikn = q2;
  NUNCOM.xbjmax = 1.0;
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (!(xmin < xmax)) return 0.0;
  NIKNCM.q2nikn = q2;
  return 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
}

// Between the nodes, at energies the generator never scanned, the envelopes
// bound the distributions they serve.
TEST_F(EnvelopeTest, EnvelopesBoundTheirDistributions) {
  struct Case {
    int kp, kt, ic, id;
    double e;
  };
  // Low energies, where much of the x distribution lies in the transition
  // from the resonance region, are the hard cases.
  const Case cases[] = {{kNuMuBar, kNeutron, 1, 3, 37.0}, {kNuE, kProton, 0, 3, 444.0}, {kNuMu, kProton, 1, 4, 77.0},
                        {kNuMu, kProton, 1, 3, 1.7},      {kNuTau, kNeutron, 1, 3, 12.3}, {kNuMu, kProton, 0, 3, 10.0}};
  for (const Case& c : cases) {
    dis(c.kp, c.kt, c.ic, c.id, c.e);
    Nikncm& n = NIKNCM;
    if (n.q2mnnk == 0.0) n.q2mnnk = 1e-12;
    const TableFn fq = c.id == 4 ? fgq2mc : fgq2md, fx = c.id == 4 ? fgxbmc : fgxbmd;
    const double aq = fq(1), bq = fq(2), ax = fx(1), bx = fx(2);
    const double q2lo = n.q2mnnk, q2hi = n.q2mxnk;
    NUNCOM.lintpd = true;
    for (int k = 0; k <= 40; ++k) {
      const double q2 = q2lo * std::pow(q2hi / q2lo, k / 40.0);
      EXPECT_LE(q2_distribution(q2), aq / (1.0 + q2 * q2 / (bq * bq))) << c.e << " Q2 " << q2;
      const double xmin = fxbjmi(0), xmax = fxbjma(0);
      for (int j = 0; j <= 20 && xmin < xmax; ++j) {
        const double x = xmin * std::pow(xmax / xmin, j / 20.0);
        n.q2nikn = q2;
        int ixychk = 0;
        nunyin(0, x, ixychk);
        if (ixychk == 1 || NUNCOM.yinela < NUNCOM.yinmin || NUNCOM.yinela > NUNCOM.yinmax) continue;
        n.w2nikn = fw2nun(x);  // as the x sampler sets it before the cross section
        double xs = x;
        nunsel(0, xs);
        nundcs(0, x);
        EXPECT_LE(NUNCOM.d2sdxq, ax / (1.0 + x * x / (bx * bx))) << c.e << " Q2 " << q2 << " x " << x;
      }
    }
    NUNCOM.lintpd = false;
  }
}


// Just above the charm threshold the charm distributions grow steeply with
// the energy; between the table's nodes the interpolated envelopes still
// bound them, for every neutrino on both nucleons (a 4.2 GeV muon neutrino
// on a proton, met inside a nucleus by a 3.2 GeV beam, stopped the run with
// "REJFRA > 1 in atan Q2-sampling" while the Q2 envelope there was a third
// too low).
TEST_F(EnvelopeTest, CharmEnvelopesBoundTheirDistributionsAboveTheThreshold) {
  for (const int kp : {kNuE, 6, kNuMu, kNuMuBar, kNuTau, kNuTauBar}) {
    for (const int kt : {kProton, kNeutron}) {
      at(kp, kt, 1, 4, 50.0);
      const double s = NIKNCM.amlnik + NIKNCM.ambnik, m = NIKNCM.amtnik;
      const double threshold = (s * s - m * m) / (2.0 * m);
      for (int k = 1; k <= 24; ++k) {
        const double e = threshold * std::pow(1.02, k);
        dis(kp, kt, 1, 4, e);
        Nikncm& n = NIKNCM;
        const double aq = fgq2mc(1), bq = fgq2mc(2), ax = fgxbmc(1), bx = fgxbmc(2);
        const double q2lo = n.q2mnnk, q2hi = n.q2mxnk;
        NUNCOM.lintpd = true;
        for (int i = 0; i <= 40; ++i) {
          const double q2 = q2lo * std::pow(q2hi / q2lo, i / 40.0);
          EXPECT_LE(q2_distribution(q2), aq / (1.0 + q2 * q2 / (bq * bq)))
              << kp << " " << kt << " " << e << " Q2 " << q2;
          const double xmin = fxbjmi(0), xmax = fxbjma(0);
          for (int j = 0; i % 4 == 0 && j <= 10 && xmin < xmax; ++j) {
            const double x = xmin * std::pow(xmax / xmin, j / 10.0);
            n.q2nikn = q2;
            int ixychk = 0;
            nunyin(0, x, ixychk);
            if (ixychk == 1 || NUNCOM.yinela < NUNCOM.yinmin || NUNCOM.yinela > NUNCOM.yinmax) continue;
            n.w2nikn = fw2nun(x);
            if (n.w2nikn < n.w2mnnk || n.w2nikn > n.w2mxnk) continue;
            double xs = x;
            nunsel(0, xs);
            nundcs(0, x);
            EXPECT_LE(NUNCOM.d2sdxq, ax / (1.0 + x * x / (bx * bx))) << kp << " " << kt << " " << e << " Q2 " << q2
                                                                     << " x " << x;
          }
        }
        NUNCOM.lintpd = false;
      }
    }
  }
}

}  // namespace
}  // namespace zqtest
