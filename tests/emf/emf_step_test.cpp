// Step control of electrons and positrons on small hand-made tables: the
// step integrals of stopping power and cross section, the boundary
// fraction, and the spin-relativistic and nuclear-size step limits.
#include <gtest/gtest.h>

#include <cmath>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "emf/emfstep.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/usplc.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "emf_setup_fixture.h"

namespace {

using namespace zqora;

constexpr int kNodes = 40;      // last node
constexpr double kRatio = 1.1;  // node j at T = 1.1^j MeV

double node_energy(int j) { return std::pow(kRatio, j); }

// Medium 1: stopping power, total and Moller/Bhabha tables on the grid
// above, each set per test from a function of T.
struct Step : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    emftest::reset_em_records();
    blnk_reset(20000);
    EMFMAT.mxtbek[1] = kNodes;
    ELEINP.eke1[1] = 1.0 / std::log(kRatio);
    ELEINP.eke0[1] = 0.0;
    ELEINP.ekrat[1] = kRatio;
    ELEINP.ieddxt[1] = 1000, ELEINP.ipddxt[1] = 2000;
    ELEINP.iesigt[1] = 3000, ELEINP.ipsigt[1] = 4000;
    ELEINP.ieinst[1] = 5000, ELEINP.ipinst[1] = 6000;
    table(1000, [](double) { return 2.0; });
    table(2000, [](double) { return 2.0; });
    table(3000, [](double) { return 0.1; });
    table(4000, [](double) { return 0.1; });
    table(5000, [](double) { return 0.05; });
    table(6000, [](double) { return 0.05; });
    EMFAUX = Emfaux{};
  }
  void TearDown() override {
    sgdedx_node_tables_clear();
    emftest::reset_em_records();
    EMFAUX = Emfaux{};
    blnk_reset(kBlnkWords);
  }
  template <class F>
  static void table(int p, F f) {
    for (int j = 0; j <= kNodes; ++j) BLNKCM.gmstor(p + j) = f(node_energy(j));
  }
  // A step from kinetic energy eke over tustep with tstep to the next
  // interaction.
  static void particle(double eke, double tustep, double tstep) {
    EMFAUX.eke = eke;
    EMFAUX.elke = std::log(eke);
    EMFAUX.tustep = tustep;
    EMFAUX.tstep = tstep;
  }
  static int bin(double eke) { return static_cast<int>(std::log(eke) * ELEINP.eke1[1] + ELEINP.eke0[1]); }
};

TEST_F(Step, ShortPathKeepsTheEstimateWhenTheCrossSectionFalls) {
  // The cross section falls with the energy: nothing grows, nothing changes.
  table(3000, [](double t) { return 0.01 * t; });
  const double eke = node_energy(30) * 1.02;
  particle(eke, 0.5, 10.0);
  double dedxem = 2.0, sig0 = 0.01 * eke, sig = sig0;
  sgdedx(1, -1, bin(eke), 2.0, dedxem, sig0, sig, 1.0, 1.0);
  EXPECT_EQ(dedxem, 2.0);
  EXPECT_EQ(sig0, 0.01 * eke);
  EXPECT_EQ(EMFAUX.tustep, 0.5);
  EXPECT_EQ(EMFAUX.tstep, 10.0);
}

TEST_F(Step, ShortPathShortensTheStepToTheInteraction) {
  // A cross section rising as the energy falls: the bound grows over the
  // step, and the distance at the bound is shorter than the step.
  table(3000, [](double t) { return 10.0 / t; });
  const double eke = node_energy(30) * 1.02;
  particle(eke, 2.0, 100.0);
  double dedxem = 2.0, sig0 = 10.0 / eke, sig = sig0;
  const double demfp = 0.05;
  sgdedx(1, -1, bin(eke), 2.0, dedxem, sig0, sig, demfp, 1.0);
  EXPECT_GT(sig0, 10.0 / eke);
  EXPECT_DOUBLE_EQ(sig, sig0);  // srhemo 1
  EXPECT_DOUBLE_EQ(EMFAUX.tstep, demfp / sig);
  EXPECT_DOUBLE_EQ(EMFAUX.tustep, EMFAUX.tstep);
  EXPECT_DOUBLE_EQ(dedxem, 2.0);  // constant stopping power
}

TEST_F(Step, LongPathIntegratesTheStoppingPower) {
  // Stopping power proportional to 1/T: T^2 falls linearly with the path,
  // T(s) = sqrt(T0^2 - 2 k s) with S = k/T.
  const double k = 20.0;
  table(1000, [k](double t) { return k / t; });
  const double eke = node_energy(30) * 1.02;
  const double s0 = k / eke, path = 0.3 * eke / s0;
  particle(eke, path, 1e10);
  double dedxem = s0, sig0 = 1.0, sig = 1.0;
  sgdedx(1, -1, bin(eke), s0, dedxem, sig0, sig, 1.0, 1.0);
  const double end = std::sqrt(eke * eke - 2.0 * k * path);
  EXPECT_NEAR(dedxem * path, eke - end, 0.01 * (eke - end));
  EXPECT_EQ(EMFAUX.tustep, path);
}

TEST_F(Step, StoppingPowerAtTheStepEndAsWithoutTheKeptLogarithm) {
  // The step integrals keep the logarithm of the end energy for the
  // stopping power there: every value is epdedx's, whether the energy is
  // the last end, next to it, an older end or below the tables.
  table(1000, [](double t) { return 2.0 + 0.001 * t; });
  table(7000, [](double t) { return 1e-3 * t * t; });
  ELEINP.iednxt[1] = 7000;
  EMFTHR.eepmin[1] = EMFSWT.ameemf + kRatio * kRatio * node_energy(2);  // lowest energy: node 2
  auto step_end = [](double eke, double path) {
    particle(eke, path, 1e10);
    const double s0 = 2.0 + 0.001 * eke;
    double dedxem = s0, sig0 = 1.0, sig = 1.0;
    sgdedx(1, -1, bin(eke), s0, dedxem, sig0, sig, 1.0, 1.0);
    return eke - path * s0;
  };
  const double older = step_end(node_energy(30) * 1.02, 0.5);
  const double last = step_end(node_energy(20) * 1.03, 0.25);
  for (double e : {last, std::nextafter(last, 0.0), older, 0.5 * node_energy(2)}) {
    bool cut = false, cut_kept = true;
    double nc = 0.0, nr = 0.0, dp = 0.0, nc_kept = 1.0, nr_kept = 1.0, dp_kept = 1.0;
    const double plain = epdedx(-1, 1, e, true, false, false, cut, nc, nr, dp);
    const double kept = epdedx_step_end(-1, 1, e, true, false, false, cut_kept, nc_kept, nr_kept, dp_kept);
    EXPECT_EQ(kept, plain) << e;
    EXPECT_EQ(cut_kept, cut) << e;
    EXPECT_EQ(nc_kept, nc) << e;
    EXPECT_EQ(end_energy_log(e), std::log(e)) << e;
  }
}

TEST_F(Step, KeptNodeValuesGiveTheStepOfTheTables) {
  // Every table varies with the energy and differs between the particles;
  // the cross section rises as the energy falls, so the bound grows and may
  // shorten the step, and a density ratio brings in the Moller/Bhabha
  // table. Each step comes out to the bit as from the tables themselves,
  // also once a table has moved since the node values were taken.
  table(1000, [](double t) { return 20.0 / t + 0.3; });
  table(2000, [](double t) { return 25.0 / t + 0.2; });
  table(3000, [](double t) { return 4.0 / t; });
  table(4000, [](double t) { return 6.0 / t + 0.01; });
  table(5000, [](double t) { return 1.0 / t; });
  table(6000, [](double t) { return 2.0 / std::sqrt(t); });
  table(7000, [](double t) { return 9.0 / t; });
  EMFMAT.nmdemf = 1;
  struct Out {
    double dedxem, sig0, sig, tstep, tustep;
  };
  auto step = [](int lelec, double eke, double path) {
    particle(eke, path, 1e10);
    EMFAUX.srhemi = 1.3, EMFAUX.srhemo = 1.1;
    const double s0 = BLNKCM.gmstor((lelec < 0 ? 1000 : 2000) + bin(eke)) * EMFAUX.srhemi;
    Out o{s0, 0.05, 0.05 * 1.1, 0.0, 0.0};
    sgdedx(1, lelec, bin(eke), s0, o.dedxem, o.sig0, o.sig, 1.0, 0.7);
    o.tstep = EMFAUX.tstep, o.tustep = EMFAUX.tustep;
    return o;
  };
  auto same_steps = [&](const char* what) {
    for (int lelec : {-1, 1})
      for (double frac : {0.01, 0.2, 0.6, 0.95}) {
        const double eke = node_energy(30) * 1.04, path = frac * eke / (25.0 / eke);
        sgdedx_node_tables_clear();
        const Out plain = step(lelec, eke, path);
        sgdedx_node_tables();
        const Out kept = step(lelec, eke, path);
        const std::string where = std::string(what) + " lelec " + std::to_string(lelec) + " frac " + std::to_string(frac);
        EXPECT_EQ(kept.dedxem, plain.dedxem) << where;
        EXPECT_EQ(kept.sig0, plain.sig0) << where;
        EXPECT_EQ(kept.sig, plain.sig) << where;
        EXPECT_EQ(kept.tstep, plain.tstep) << where;
        EXPECT_EQ(kept.tustep, plain.tustep) << where;
      }
  };
  same_steps("built");
  sgdedx_node_tables();
  ELEINP.iesigt[1] = 7000;  // the electron total moves after the node values were taken
  for (double frac : {0.2, 0.6}) {
    const double eke = node_energy(30) * 1.04, path = frac * eke / (25.0 / eke);
    const Out kept = step(-1, eke, path);
    sgdedx_node_tables_clear();
    const Out plain = step(-1, eke, path);
    sgdedx_node_tables();
    EXPECT_EQ(kept.sig0, plain.sig0) << frac;
    EXPECT_EQ(kept.tustep, plain.tustep) << frac;
  }
}

TEST_F(Step, BelowTheGridTheStepIsCutOnce) {
  // A step far longer than the range down to node 1: the messages once,
  // then the step is 0.999 of the path down to node 1.
  table(1000, [](double t) { return 2.0 * t; });
  const double eke = node_energy(5) * 1.01;
  particle(eke, 50.0, 1e10);
  double dedxem = 2.0 * eke, sig0 = 1.0, sig = 1.0;
  sgdedx(1, -1, bin(eke), 2.0 * eke, dedxem, sig0, sig, 1.0, 1.0);
  const std::string out = cap.out(), log = cap.err();
  EXPECT_NE(out.find(" *** Sgdedx e-???? ***"), std::string::npos) << out;
  EXPECT_EQ(out.find(" *** Sgdedx e-???? ***"), out.rfind(" *** Sgdedx e-???? ***"));
  EXPECT_NE(log.find("MMAT,TSTEP,TUSTEP,FEDEDX"), std::string::npos) << log;
  const double f = fededx(bin(eke), 1, eke, 2.0 * eke, eke - node_energy(1) - 1e-6, 1.0);
  EXPECT_NEAR(EMFAUX.tustep, 0.999 * f, 1e-12 * f);
  EXPECT_GT(eke - dedxem * EMFAUX.tustep, node_energy(1));
}

TEST_F(Step, BoundaryFraction) {
  ELEINP.blcce[1] = 7.3e4;
  ELEINP.blccre[1] = 0.12;
  const double omemnm = USPLC.omemnm;
  // Omega0 of a step at 10 MeV: t rho beff / beta2.
  const double e = 10.0 + EMFSWT.ameemf, b2 = 1.0 - std::pow(EMFSWT.ameemf / e, 2);
  const double beff = 7.3e4 / (0.12 / b2 * std::sqrt(1.0 - EMFSWT.ameemf / e) + 1.0);
  const double at_min = omemnm * b2 / beff;  // the step with omemnm collisions
  EXPECT_EQ(omegae(10.0, at_min, 2.0, 1, 1.0), 1.0);
  EXPECT_EQ(omegae(10.0, 0.5 * at_min, 2.0, 1, 1.0), 1.0);
  const double f = omegae(10.0, 10.0 * at_min, 2.0, 1, 1.0);
  EXPECT_GT(f, 0.09);
  EXPECT_LT(f, 0.11);
  for (double t : {1e3 * at_min, 1e6 * at_min}) EXPECT_EQ(omegae(10.0, t, 0.0, 1, 1.0), 1.0 / 96.0) << t;
}

TEST_F(Step, StepLimitsWithoutTheirCorrections) {
  MULTS.lsrcre[1] = false;
  MULTS.lnscre[1] = true;
  MULTS.ae1o3e[1] = std::cbrt(63.546);
  EMFTHR.ethnsz[1] = 50.0;
  EXPECT_EQ(tmxsre(1, 20.0, 0.999, -1), 1.0e30);
  EXPECT_EQ(tmxnse(1, 20.0, 0.999, -1), 1.0e30);  // below the threshold
  MULTS.lnscre[1] = false;
  EXPECT_EQ(tmxnse(1, 100.0, 0.999, -1), 1.0e30);  // switched off
  // The threshold: sqrt(p^2 + m^2), p = hbar c 0.2739 / (sin(pi/4) 1.12 A^1/3).
  const double p = 197.327053 * 0.273861278752583 / (std::sin(0.7853981633974483) * 1.12 * std::cbrt(63.546));
  EXPECT_DOUBLE_EQ(thnsze(1), std::sqrt(p * p + EMFSWT.ameemf * EMFSWT.ameemf));
}

}  // namespace
