// Density profiles of one nucleus: kernels, shell-model and symmetrised
// Fermi profiles against their closed forms and independent integrals,
// the Coulomb table against Gauss's law, and the density test driver.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cascade/density.h"
#include "cascade/medium_fixture.h"
#include "cascade/nucmod_driver.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/resnuc.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "support/child.h"

namespace zqtest {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE2 = 0.0014399651731164017;

class Density : public ::testing::Test {
 protected:
  KeptMediumRecords kept_medium_;
  void SetUp() override {
    reset_medium_records();
    STRHCM = Strhcm{};
    CMWS = Cmws{};
  }
  // setrho with the options of the per-isotope set-up; warnings on unit 77.
  void run(int z, int n, bool lpnrho, bool lshmdl = true, bool folds = true) {
    const int jnz[2] = {z, n};
    const double folrms[4] = {0, 0.875, 1.3125, 1.75};
    const int a = z + n;
    const double skin = a <= 4 ? 1.4 : a <= 16 ? 1.9 : a <= 19 ? 1.9 + 0.125 * (a - 16) : 2.4;
    const double frac = a <= 16 ? 0.002 : 0.01;
    setrho(jnz, lpnrho, lshmdl, folds, folds, folds ? 1 : 0, skin, 1.0, 0.0, folrms, 0.875, frac, frac, -77);
  }
  // Nucleons of kind i in definition d, integrated here.
  static double nucleons(int i, int d) {
    NCDNVP.jrhodn = d;
    const double r = 70.0 * std::fmax(NCDNVP.rhapsf(i, d), 1.0);
    const double v = dgausf([i](double x) { return 4 * kPi * x * x * frhopn(x, i); }, 0.0, r, 1e-12);
    NCDNVP.jrhodn = 1;
    return v;
  }
  // Calcium-40 with a tapered potential of made-up edges for both kinds:
  // the density edge at 5.5 fm, the taper to 7.0-7.5 fm.
  void tapered_calcium() {
    run(20, 20, true);
    RESNUC.ichtar = 20;
    fvcini(0.0);
    const int t = CURRPT.iptcur;
    for (int k = 1; k <= 2; ++k) {
      NUCSFT.pvsfmx(k, t) = 0.25 + 0.01 * k, NUCPOT.pvrdmx(k, t) = 0.27;
      NUCSFT.ravpsf(k, t) = 7.0, NUCPOT.ravprd[k] = 7.5;
      NUCGEO.rdttnc(k, t) = 5.5, NUCSFT.bnvpsf(k, t) = 0.008 * k;
      NUCSFT.vparvp[k] = NUCPOT.veprad[k] = -0.05, NUCSFT.expvca[k] = 0.004;
    }
  }
  static double msr(int i, int d) {
    NCDNVP.jrhodn = d;
    const double r = 70.0 * std::fmax(NCDNVP.rhapsf(i, d), 1.0);
    const double v = dgausf([i](double x) { return 4 * kPi * x * x * x * x * frhopn(x, i); }, 0.0, r, 1e-12);
    NCDNVP.jrhodn = 1;
    return v / nucleons(i, d);
  }
};

TEST(FoldingKernels, UnitNormAndSecondMoment) {
  for (const double s : {0.5, 0.875, 1.75}) {
    const auto m = [&](auto f) { return dgausf(f, 0.0, 80.0 * s, 1e-13); };
    EXPECT_NEAR(m([s](double r) { return 4 * kPi * r * r * fparff(r, s); }), 1.0, 1e-10);
    EXPECT_NEAR(m([s](double r) { return 4 * kPi * r * r * r * r * fparff(r, s); }), s * s, 1e-10 * s * s);
    EXPECT_NEAR(m([s](double r) { return 4 * kPi * r * frvyuk(r, s); }), 1.0, 1e-10);
    EXPECT_NEAR(m([s](double r) { return 4 * kPi * r * r * r * frvyuk(r, s); }), s * s, 1e-10 * s * s);
  }
}

// The hyperbolic cosine of the symmetrised Fermi density is cosh(x) to
// within two ulps from the centre through the tails (its reciprocal
// exponential and the cut at x = 20 lose nothing), and beyond the cut it is
// exactly what the full sum would round to.
TEST(SymmetrisedFermi, DensityCoshIsTheHyperbolicCosine) {
  const auto ulps = [](double got, double want) { return std::fabs(got - want) / (want * 0x1p-52); };
  for (double x = 0.0; x < 700.0; x += x < 30.0 ? 0.0137 : 1.37)
    ASSERT_LE(ulps(density_cosh(x), std::cosh(x)), 2.0) << "x " << x;
  for (const double x : {std::nextafter(20.0, 30.0), 20.5, 37.0, 69.0, 700.0}) {
    const double e = std::exp(x);
    EXPECT_EQ(density_cosh(x), 0.5 * (e + std::exp(-x))) << "x " << x;
  }
}

// Shell-model point densities: widths, shell counts, mean-square radii.
TEST_F(Density, ShellModelCases) {
  struct Case {
    int z, n;
    bool lpnrho;
    double bs[2], bp[2], ns2, np2;
  } cases[] = {
      {2, 2, true, {1.18, 1.18}, {0, 0}, 2, 0},
      {3, 3, true, {1.56, 1.56}, {2.0, 2.0}, 2, 1},
      {6, 6, true, {1.64, 1.64}, {1.64, 1.64}, 2, 4},
      {3, 4, false, {1.66, 1.66}, {1.66, 1.66}, 2.0 * 4 / 3, 4.0 / 3},
      {8, 8, true, {1.76, 1.76}, {1.76, 1.76}, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z * 100 + c.n);
    run(c.z, c.n, c.lpnrho);
    const Ncdnvp& n = NCDNVP;
    EXPECT_TRUE(n.lshmdu);
    EXPECT_DOUBLE_EQ(n.sshlnc[2], c.ns2);
    EXPECT_NEAR(n.pshlnc[2], c.np2, 1e-15);
    const int cnt[3] = {0, c.z, c.n};
    for (int i = 1; i <= 2; ++i) {
      EXPECT_DOUBLE_EQ(n.rhapsf(i, 5), c.bs[i - 1]);
      EXPECT_DOUBLE_EQ(n.rhcpsf(i, 5), c.bp[i - 1]);
      const double bs2 = c.bs[i - 1] * c.bs[i - 1], bp2 = c.bp[i - 1] * c.bp[i - 1];
      const double want = 1.5 * bs2 + n.pshlnc[i] / cnt[i] * (bp2 + 1.5 * (bp2 - bs2));
      EXPECT_NEAR(n.rrmssf(i, 5), want, 1e-12);
      EXPECT_NEAR(n.rrmssf(i, 1), want + 0.765625, 1e-12);
      for (int d : {1, 2, 5, 6}) {
        EXPECT_NEAR(nucleons(i, d), cnt[i], 1e-9 * cnt[i]) << d;
        EXPECT_NEAR(msr(i, d), n.rrmssf(i, d), 1e-9 * n.rrmssf(i, d)) << d;
      }
    }
  }
  EXPECT_EQ(NCDNVP.jnrhvp, 1);
  EXPECT_EQ(NCDNVP.jrhodn, 1);
}

// Z = 8, N = 9 leaves the shell model; the plain start gives the neutrons
// the proton shape; each definition holds its nucleons and the moments.
TEST_F(Density, FermiBranchPlainStart) {
  run(8, 9, false);
  const Ncdnvp& n = NCDNVP;
  EXPECT_FALSE(n.lshmdu);
  for (int k : {1, 5}) {
    EXPECT_DOUBLE_EQ(n.rreqsf(2, k), n.rreqsf(1, k));
    EXPECT_NEAR(n.rhcesf(2, k) / n.rhcesf(1, k), 9.0 / 8.0, 1e-14);
    EXPECT_DOUBLE_EQ(n.rhcpsf(2, k), n.rhcpsf(1, k));
  }
  EXPECT_NEAR(n.rrmssf(1, 5), n.rrmssf(1, 1) - 0.765625, 1e-12);
  const int cnt[3] = {0, 8, 9};
  for (int i = 1; i <= 2; ++i)
    for (int d : {1, 2, 3, 4, 5, 6}) {
      EXPECT_NEAR(nucleons(i, d), cnt[i], 1e-8 * cnt[i]) << i << d;
      EXPECT_NEAR(msr(i, d), n.rrmssf(i, d), 1e-8 * n.rrmssf(i, d)) << i << d;
    }
  // A fold adds the kernel's mean-square radius.
  EXPECT_NEAR(n.rrmssf(1, 3), n.rrmssf(1, 1) + 1.3125 * 1.3125, 1e-8);
  // The edge radius holds the fraction of the central density.
  NCDNVP.jrhodn = 1;
  EXPECT_NEAR(frhopn(n.rhrdsf(1, 1), 1) / frhopn(0.0, 1), 0.01, 1e-10);
}

// Without folds only definitions 1 and 5 change; Z = 8, N = 8 without the
// shell model and A = 16 with separate shapes take the plain start.
TEST_F(Density, OnlyRequestedDefinitionsChange) {
  NCDNVP.rhcpsf(1, 3) = 7.0;
  run(8, 8, true, false, false);
  EXPECT_FALSE(NCDNVP.lshmdu);
  EXPECT_EQ(NCDNVP.rhcpsf(1, 3), 7.0);
  EXPECT_DOUBLE_EQ(NCDNVP.rhcpsf(2, 1), NCDNVP.rhcpsf(1, 1));
}

TEST_F(Density, DerivativesAndCentralLaplacian) {
  for (bool shell : {true, false}) {
    SCOPED_TRACE(shell);
    if (shell)
      run(5, 6, true);
    else
      run(20, 20, false);
    NCDNVP.jrhodn = 1;
    for (double r : {0.7, 1.9, 3.4}) {
      const double h = 1e-4;
      const double d1 = (frhopn(r + h, 1) - frhopn(r - h, 1)) / (2 * h);
      const double d2 = (frhopn(r + h, 1) - 2 * frhopn(r, 1) + frhopn(r - h, 1)) / (h * h);
      EXPECT_NEAR(frhppn(r, 1), d1, 1e-7);
      EXPECT_NEAR(frhspn(r, 1), d2, 1e-5);
    }
    EXPECT_NEAR(flappn(0.0, 1), 3 * frhspn(0.0, 1), 1e-12);
    EXPECT_NEAR(flappn(1e-6, 1), 3 * frhspn(0.0, 1), 1e-7);
  }
  // The p shell without nucleons leaves the s-shell Gaussian.
  run(2, 2, true);
  NCDNVP.jrhodn = 5;
  const double b = 1.18;
  EXPECT_NEAR(frhopn(1.0, 1), 2 * std::pow(kPi, -1.5) / (b * b * b) * std::exp(-1 / (b * b)), 1e-15);
}

TEST_F(Density, FinrmsTwiceWithOneShiftLeavesTheRecord) {
  CURRPT.iptcur = 2;
  CMWS.aparws = 0.55;
  NUCGEO.cparws[2] = 4.0;
  CMWS.rhofws = 0.17;
  CMWS.rmswse = 12.0;
  EXPECT_EQ(setrms(0.0), kPi);
  finrms(0.05);
  const double a = CMWS.aparws, c = NUCGEO.cparws[2], ab = CMWS.abtar;
  EXPECT_NEAR(a, 0.5, 1e-15);
  finrms(0.05);
  EXPECT_EQ(CMWS.aparws, a);
  EXPECT_EQ(NUCGEO.cparws[2], c);
  EXPECT_EQ(CMWS.abtar, ab);
}

// The Coulomb table against Gauss's law: V(r) = e^2 (Q(r)/r + integral of
// 4 pi r' rho(r') beyond r), integrated here.
TEST_F(Density, CoulombTableFollowsGaussLaw) {
  run(20, 20, true);
  RESNUC.ichtar = 20;
  const double v0 = fvcini(0.0);
  NCDNVP.jrhodn = 1;
  const double top = 70 * NCDNVP.rhapsf(1, 1);
  const auto exact = [&](double r) {
    const double q = r > 0 ? dgausf([](double x) { return 4 * kPi * x * x * frhopn(x, 1); }, 0.0, r, 1e-12) : 0.0;
    const double out = dgausf([](double x) { return 4 * kPi * x * frhopn(x, 1); }, r, top, 1e-12);
    return kE2 * ((r > 0 ? q / r : 0.0) + out);
  };
  EXPECT_NEAR(v0, exact(0.0), 1e-5 * v0);
  for (double r : {0.5, 2.0, 3.6, 5.0, 9.0}) EXPECT_NEAR(fvcoul(r), exact(r), 1e-5 * v0) << r;
  const double rmax = NCDNVP.rhcpsf(1, 1) + 30 * NCDNVP.rhapsf(1, 1);
  EXPECT_NEAR(fvcoul(rmax) * rmax, 20 * kE2, 1e-12);
  EXPECT_NEAR(fvcoul(3 * rmax) * 3 * rmax, 20 * kE2, 1e-12);
  NCDNVP.rhapsf(1, 1) *= 1.01;
  try {
    fvcoul(1.0);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "FVCOUL");
  }
}

// --- The test driver ---

// Electron-scattering rms charge radii and the closed forms of the model.
TEST(DensityDriver, ChargeRadiiAndClosedForms) {
  struct Case {
    int z, n;
    double rms, tol;
    const char* banner;
    bool fermi;
  } cases[] = {
      {82, 126, 5.50, 0.02, " *** Point dist. with droplet sharp radii and central dens. ***", true},
      {26, 30, 3.74, 0.02, " *** Point dist. with droplet sharp radii and central dens. ***", true},
      {20, 20, 3.48, 0.03, " *** Point dist. with droplet sharp radii and central dens. ***", true},
      {6, 6, 2.47, 0.05, " *** Point distribution with shell model ***", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    TempDir dir;
    const ChildResult r = driver(dir, "density --z " + std::to_string(c.z) + " --n " + std::to_string(c.n));
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = values_of(r.out);
    EXPECT_NEAR(v["rms_charge_p"], c.rms, c.tol * c.rms);
    EXPECT_NEAR(v["nucleons_p"], c.z, 1e-6);
    EXPECT_NEAR(v["nucleons_n"], c.n, 1e-6);
    EXPECT_EQ(v["aitest_warnings"], 0);
    EXPECT_NEAR(v["coulomb_ratio_far"], 1.0, 1e-9);
    EXPECT_EQ(v["shell_model"], c.fermi ? 0 : 1);
    const std::string report = file_text(dir.path() / "fort.16");
    EXPECT_NE(report.find(c.banner), std::string::npos);
    if (!c.fermi) continue;
    const double pp = v["rms_point_p"], pc = v["rms_charge_p"];
    EXPECT_NEAR(pp * pp, pc * pc - 0.765625, 1e-8 * pp * pp);
    const double cc = v["c_charge_p"], a = v["a_charge_p"], p2a2 = kPi * kPi * a * a;
    const double vc = 1.5 * c.z * kE2 * (cc * cc + p2a2 / 3) / (cc * cc * cc + p2a2 * cc);
    EXPECT_NEAR(v["coulomb_centre_GeV"], vc, 1e-3 * vc);
    // The charge-like surface width reproduces the wanted one.
    for (const std::string& line : lines_of(report)) {
      if (line.find("Blcrsf:") == std::string::npos) continue;
      std::istringstream s(line.substr(line.find(':') + 1));
      double b1 = 0, b2 = 0;
      std::string word;
      s >> b1 >> word >> b2;
      EXPECT_NEAR(b1, b2, 1e-5 * b2) << line;
    }
  }
}

// Central depths of Fermi energy plus separation energy (plus the central
// Coulomb energy for protons), worked out here from the density command's
// central densities; the slot-1 potentials meet them at the centre.
TEST(DensityDriver, PotentialMeetsTheDepthsOfTheMasses) {
  constexpr double kHbarc = 0.197327053, kMass[2] = {0.93827231, 0.93956563};
  struct Case {
    int z, n, option;
    double rnn, sp, sn;  // separation energies of the mass evaluation (GeV)
    bool singular;
    bool no_fit;  // strengths nearly cancel: the potential is no well
  } cases[] = {
      {20, 20, 632, 1.0, 0.008328, 0.015641, false, false},
      {20, 20, 732, 1.0, 0.008328, 0.015641, false, true},
      {82, 126, 632, 1.2, 0.008004, 0.007368, false, false},
      {82, 126, 732, 1.0, 0.008004, 0.007368, false, true},
      {6, 6, 732, 1.0, 0.015957, 0.018722, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z * 1000 + c.option);
    TempDir dir;
    const std::string nucleus = " --z " + std::to_string(c.z) + " --n " + std::to_string(c.n);
    const ChildResult d = driver(dir, "density" + nucleus);
    ASSERT_EQ(d.status, 0) << d.err;
    auto dv = values_of(d.out);
    std::string args = "potential" + nucleus + " --option " + std::to_string(c.option);
    if (c.rnn != 1.0) args += " --rnn 1.2";
    const ChildResult r = driver(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = values_of(r.out);
    EXPECT_NEAR(v["separation_p"], c.sp, 1e-5);
    EXPECT_NEAR(v["separation_n"], c.sn, 1e-5);
    const auto fermi = [&](int k, double rho) {
      const double p = kHbarc * std::cbrt(3 * kPi * kPi * rho);
      return std::sqrt(p * p + kMass[k] * kMass[k]) - kMass[k];
    };
    const double dp = fermi(0, dv["rho_cen_p"]) + v["separation_p"] + dv["coulomb_centre_GeV"];
    const double dn = fermi(1, dv["rho_cen_n"]) + v["separation_n"];
    EXPECT_NEAR(v["depth_p"], dp, 1e-12);
    EXPECT_NEAR(v["depth_n"], dn, 1e-12);
    const double wp = c.singular ? (dp + dn) / 2 : dp, wn = c.singular ? (dp + dn) / 2 : dn;
    EXPECT_NEAR(v["v0_p"], -wp, 1e-9 * wp);
    EXPECT_NEAR(v["v0_n"], -wn, 1e-9 * wn);
    EXPECT_EQ(v["rnn"], c.rnn);
    const std::string report = file_text(dir.path() / "fort.16");
    const bool line = report.find(" **** SETFLV: singular strength equations, exchange term set to 0") != std::string::npos;
    EXPECT_EQ(line, c.singular);
    // Where no symmetrised Fermi shape has the potential's moments, the
    // report says so for both kinds and prints no NaN.
    const bool no_fit = report.find(" **** SETFLV: no SWS fit to the potential, kind 2") != std::string::npos;
    EXPECT_EQ(no_fit, c.no_fit);
    EXPECT_EQ(report.find("NaN"), std::string::npos);
  }
}

TEST(DensityDriver, PotentialRefusesBadArguments) {
  for (const char* args : {"potential --z 20 --n 20", "potential --z 20 --n 20 --option 599",
                           "potential --z 20 --n 20 --option 632 --rnn 0", "potential --z 0 --n 20 --option 632",
                           "density --z 20 --n 20 --option 632"}) {
    TempDir dir;
    const ChildResult r = driver(dir, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "");
  }
}

TEST(DensityDriver, RefusesNucleiWithoutOneKind) {
  for (const char* args : {"density --z 0 --n 4", "density --z 3 --n 0", "density --z 3", "density --z 3 --n 4 --unit 6"}) {
    TempDir dir;
    const ChildResult r = driver(dir, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// After setflv the slot potentials at the centre are minus the two depths;
// with equal proton and neutron densities the equations are singular and
// both kinds get the mean depth.
TEST_F(Density, FoldedPotentialMeetsTheCentralDepths) {
  struct Case {
    int z, n;
    int slot;
    bool singular;
    double dp, dn;
  } cases[] = {{20, 20, 1, false, 0.05, 0.0502},
               {20, 28, 2, false, 0.052, 0.05},
               {6, 6, 1, true, 0.046, 0.052}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z * 100 + c.n);
    SetUp();
    run(c.z, c.n, true);
    INCPOT.iflgnp[1] = INCPOT.iflgnp[2] = INCPOT.kflgnp[1] = INCPOT.kflgnp[2] = 732;
    NCDNVP.jbouvp = c.slot;
    const int jnz[2] = {c.z, c.n};
    const double dp = c.dp, dn = c.dn;
    setflv(jnz, dp, dn, 1.0, 1, -78);
    EXPECT_EQ(NCDNVP.jnrhvp, 1);
    EXPECT_EQ(NCDNVP.jrhodn, 1);
    const auto v = [&](int i) { return c.slot == 1 ? fvposf(0.0, i) : fvpesf(0.0, i); };
    const double wp = c.singular ? (dp + dn) / 2 : dp, wn = c.singular ? (dp + dn) / 2 : dn;
    EXPECT_NEAR(v(1), -wp, 1e-10 * wp);
    EXPECT_NEAR(v(2), -wn, 1e-10 * wn);
    EXPECT_NEAR(NCDNVP.rrmssf(1, c.slot + 6), NCDNVP.rrmssf(1, 5) + 1.0, NCDNVP.lshmdu ? 1e-12 : 1e-3);
  }
  const std::string log = [] {
    unit_close(78);
    std::ifstream f("fort.78");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }();
  EXPECT_NE(log.find(" **** SETFLV: singular strength equations, exchange term set to 0"), std::string::npos);
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// Fixed r_NN: each kind's potential reaches its central depth at the
// centre and its edge depth at its edge radius.
TEST_F(Density, ShapeConsistentPotentialMeetsItsDepths) {
  run(20, 20, true);
  INCPOT.iflgnp[1] = INCPOT.iflgnp[2] = 632;
  NCDNVP.jbouvp = 1;
  NCDNVP.jrhodn = 1;
  double rnn = 1.0;
  sscncp(0.055, 0.052, 0.009, 0.016, NCDNVP.rhrdsf(1, 1), NCDNVP.rhrdsf(2, 1), rnn, 1, -78);
  EXPECT_EQ(NCDNVP.jrhodn, 1);
  EXPECT_NEAR(fvposf(0.0, 1), -0.055, 1e-10 * 0.055);
  EXPECT_NEAR(fvposf(0.0, 2), -0.052, 1e-10 * 0.052);
  EXPECT_NEAR(fvposf(NCDNVP.rhrdsf(1, 1), 1), -0.009 * 1.000001, 1e-9);
  EXPECT_NEAR(fvposf(NCDNVP.rhrdsf(2, 1), 2), -0.016 * 1.000001, 1e-9);
}

// The r_NN search on calcium-48 with these depths: every acceptable trial
// from 0.1 to 10 fm leaves the two strengths on one side, so there is no
// upper end and the run stops.
TEST_F(Density, SearchedRangeWithoutSignChangeStops) {
  run(20, 28, true);
  INCPOT.iflgnp[1] = INCPOT.iflgnp[2] = 632;
  NCDNVP.jbouvp = 1;
  NCDNVP.jrhodn = 1;
  double rnn = 0.0;
  std::string stop;
  try {
    sscncp(0.055, 0.048, 0.009, 0.016, NCDNVP.rhrdsf(1, 1), NCDNVP.rhrdsf(2, 1), rnn, 0, -78);
  } catch (const RunStopped& s) {
    stop = s.text();
  }
  EXPECT_EQ(stop, "FINVRM-RB");
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// The r_NN search on calcium-48 with depths that admit a root: the two
// strengths agree there, both potentials meet their central and edge depths, and the
// report shows the fitted equivalent radii and diffusenesses.
TEST_F(Density, SearchedRangeNucleonRangeIsARoot) {
  const double dp = 0.055, dn = 0.050, ep = 0.016, en = 0.009;
  run(20, 28, true);
  INCPOT.iflgnp[1] = INCPOT.iflgnp[2] = 632;
  NCDNVP.jbouvp = 1;
  NCDNVP.jrhodn = 1;
  const double rp = NCDNVP.rhrdsf(1, 1), rn = NCDNVP.rhrdsf(2, 1);
  double rnn = 0.0;
  sscncp(dp, dn, ep, en, rp, rn, rnn, 0, 78);
  EXPECT_GT(rnn, 0.1);
  EXPECT_LT(rnn, 10.0);
  EXPECT_EQ(NCDNVP.jrhodn, 1);
  const double vbar = NCDNVP.vbarnn[1];
  EXPECT_GT(vbar, 0.0);
  EXPECT_NEAR(fvposf(0.0, 1), -dp, 1e-10 * dp);
  EXPECT_NEAR(fvposf(0.0, 2), -dn, 1e-10 * dn);
  EXPECT_NEAR(fvposf(rp, 1), -ep, 1e-9);
  EXPECT_NEAR(fvposf(rn, 2), -en, 1e-9);
  double req[3], av[3];
  for (int i = 1; i <= 2; ++i) {
    req[i] = NCDNVP.vreqsf(i, 1);
    av[i] = NCDNVP.vpapsf(i, 1);
  }
  // The report: r_NN, then R_eq_V and a_V of protons and of neutrons.
  unit_close(78);
  std::vector<double> eq, a;
  double reported_rnn = 0.0;
  for (const std::string& line : lines_of(file_text("fort.78"))) {
    const auto after = [&line](const char* key) {
      return std::stod(line.substr(line.find(key) + std::string(key).size()));
    };
    if (line.find("r_rms_NN:") != std::string::npos) reported_rnn = after("r_rms_NN:");
    if (line.find("R_eq_V :") == std::string::npos) continue;
    eq.push_back(after("R_eq_V :"));
    a.push_back(after("a_V :"));
  }
  EXPECT_NEAR(reported_rnn, rnn, 1e-6 * rnn);
  ASSERT_EQ(eq.size(), 2u);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_NEAR(eq[i - 1], req[i], 1e-6 * req[i]) << i;
    EXPECT_NEAR(a[i - 1], av[i], 1e-6 * av[i]) << i;
  }
  // At the returned range the strengths of the two kinds agree, and the
  // residual evaluation leaves the same strength behind.
  EXPECT_NEAR(finvrm(rnn), 0.0, 1e-8 * vbar);
  EXPECT_NEAR(NCDNVP.vbarnn[1], vbar, 1e-12 * vbar);
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// The potential option of both nucleon kinds, and whether the bin means are
// per unit length.
void potential_option(int option, bool per_length) {
  INCPOT.iflgnp[1] = INCPOT.iflgnp[2] = option;
  INCPOT.kflgnp[1] = INCPOT.kflgnp[2] = -option;
  CMWS.lexphl = per_length;
}

// The callables of the bin means give the point integrands' values bit for
// bit: inside the density edge, at it, on the taper, beyond the outer
// radius, for both kinds and slots, per volume and per length, for the
// tapered family they read once (432) and for one they leave to the
// integrands (532); the Coulomb table inside and beyond its last point.
TEST_F(Density, BinMeanCallablesGiveTheIntegrandValues) {
  tapered_calcium();
  const double radii[] = {0.0, 0.3, 2.0, 5.4999, 5.5, 6.0, 6.99, 7.0, 7.4, 9.0};
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (const int option : {432, 532})
    for (const bool per_length : {false, true}) {
      potential_option(option, per_length);
      for (int k = 1; k <= 2; ++k) {
        NUCGE3.ipwell = k;
        const WeightedPotential s1(1, k), s2(2, k);
        for (const double r : radii) {
          SCOPED_TRACE(testing::Message() << option << " " << per_length << " kind " << k << " r " << r);
          EXPECT_EQ(bits(s1(r)), bits(fvvpsf(r)));
          EXPECT_EQ(bits(s2(r)), bits(fvvesf(r)));
        }
      }
      // The weight of the mean is the type's; fvvcou reads the switch.
      const auto same_as_fvvcou = [&](const auto& coulomb) {
        const double rmax = NCDNVP.rhcpsf(1, 1) + 30.0 * NCDNVP.rhapsf(1, 1);
        for (const double r : {0.0, 1.0, 3.3, 0.999 * rmax, rmax, 2.0 * rmax})
          EXPECT_EQ(bits(coulomb(r)), bits(fvvcou(r))) << per_length << " " << r;
      };
      if (per_length) same_as_fvvcou(WeightedCoulomb<true>());
      else same_as_fvvcou(WeightedCoulomb<false>());
    }
  CMWS.lexphl = false;
  // A table of another shape stops the mean as it stops fvvcou.
  NCDNVP.rhapsf(1, 1) *= 1.01;
  try {
    const CoulombLookup stale;
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "FVCOUL");
  }
}

// The look-up of the Coulomb table reads each interval's lower edge and rise
// from tables built with it: its values are the interpolation of the node
// values formed afresh, in the first and last intervals and inside, for the
// second nucleus of two (a rise left from the first would show).
TEST_F(Density, CoulombLookUpInterpolatesTheNodesOfTheCurrentTable) {
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  run(20, 20, true);
  RESNUC.ichtar = 20;
  fvcini(0.0);
  run(26, 30, true);
  RESNUC.ichtar = 26;
  fvcini(0.0);
  const double rmax = NCDNVP.rhcpsf(1, 1) + 30.0 * NCDNVP.rhapsf(1, 1), dr = rmax / 1000;
  // A node's table value: fvcoul at k dr when that radius falls in interval
  // k (no fraction of the rise is added); the last node from its formula.
  const auto node = [&](int k, double& v) {
    if (k == 1000) {
      v = 26 * kE2 / rmax;
      return true;
    }
    const double r = k * dr;
    if (static_cast<int>(r / dr) != k) return false;
    v = fvcoul(r);
    return true;
  };
  const CoulombLookup coulomb;
  int intervals = 0;
  for (const int k : {0, 1, 2, 3, 417, 500, 997, 998, 999}) {
    double lo, hi;
    if (!node(k, lo) || !node(k + 1, hi)) continue;
    ++intervals;
    for (const double f : {0.0, 0.125, 0.5, 0.9}) {
      const double r = (k + f) * dr;
      const int kk = std::min(static_cast<int>(r / dr), 999);
      if (kk != k) continue;
      const double expected = lo + ((r - k * dr) / dr) * (hi - lo);
      EXPECT_EQ(bits(fvcoul(r)), bits(expected)) << k << " " << f;
      EXPECT_EQ(bits(coulomb.potential(r)), bits(expected)) << k << " " << f;
    }
  }
  EXPECT_GE(intervals, 5);
  // Just below the table's end, the last interval.
  const double r = std::nextafter(rmax, 0.0);
  double lo, hi;
  if (!node(999, lo) || !node(1000, hi)) return;
  const double expected = lo + ((r - 999 * dr) / dr) * (hi - lo);
  EXPECT_EQ(bits(fvcoul(r)), bits(expected));
  EXPECT_EQ(bits(coulomb.potential(r)), bits(expected));
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// The density callables of the quadratures give the point integrands'
// values bit for bit: shell-model (2, 2: s only; 6, 6: s and p) and
// symmetrised Fermi (20, 28) shapes, both kinds, definitions 1, 5 and a
// fold, radii from the centre through x = r/a = 20 (where cosh drops its
// second exponential) to the tail; and a callable made after the shape
// changed follows the new shape. The Woods-Saxon integrands likewise.
TEST_F(Density, DensityCallablesGiveTheIntegrandValues) {
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  const auto check_all = [&](const char* what) {
    Ncdnvp& n = NCDNVP;
    for (int k = 1; k <= 2; ++k)
      for (const int d : {1, 5}) {
        n.jnrhvp = k, n.jrhodn = d, n.jrhofl = d == 1 ? 5 : 1;
        const double a = n.rhapsf(k, d);
        const DensityShape rho(k, d);
        const WeightedDensity weighted;
        const MomentDensity moment;
        const FoldedDensity folded;
        for (const double x : {0.0, 0.01, 1.0, 7.5, 19.999999, 20.0, 20.000001, 35.0, 69.0}) {
          const double r = x * a;
          SCOPED_TRACE(testing::Message() << what << " kind " << k << " def " << d << " r " << r);
          EXPECT_EQ(bits(rho(r)), bits(frhopn(r, k)));
          EXPECT_EQ(bits(weighted(r)), bits(frrhpn(r)));
          EXPECT_EQ(bits(moment(r)), bits(frhrpn(r)));
          EXPECT_EQ(bits(folded(r)), bits(frhflr(r)));
        }
      }
    n.jnrhvp = n.jrhodn = n.jrhofl = 1;
  };
  run(2, 2, true);
  ASSERT_TRUE(NCDNVP.lshmdu);
  check_all("s shell");
  run(6, 6, true);
  ASSERT_TRUE(NCDNVP.lshmdu);
  check_all("s and p shells");
  run(20, 28, true);
  ASSERT_FALSE(NCDNVP.lshmdu);
  check_all("fermi");
  NCDNVP.rhcpsf(1, 1) *= 1.05;
  NCDNVP.rhapsf(2, 5) *= 0.95;
  check_all("changed");
  CMWS.rhofws = 0.17, CMWS.aparws = 0.55, CMWS.abtar = 48.0;
  NUCGEO.cparws[CURRPT.iptcur] = 4.1;
  const WsDensity ws;
  const WsMoment ws2;
  for (const double r : {0.0, 1.0, 4.1, 9.0, 38.0}) {
    EXPECT_EQ(bits(ws(r)), bits(frrhws(r))) << r;
    EXPECT_EQ(bits(ws2(r)), bits(frmsws(r))) << r;
  }
}

// The pairs of points the quadratures evaluate together (m + d and m - d
// of a piece with midpoint m and half-width h, from e^(m/a) e^(+-d/a) and
// the kernel's e^(-m/r0) e^(-+d/r0)) agree with the values at the points
// to a few ulps plus the roundings of the exponents carried through the
// exponentials: e^y moves by y ulps of its own for a rounding of y, and
// the exponents m/a and d/a of a pair, or x/a of a point, round apart, so
// that the two forms may differ by up to about 2 (|m| + d)(1/a + 1/r0)
// ulps.
// Pieces at the centre, across x = r/a = 20, in the tail out to 69 a, over
// the whole range and near 300 a; pieces reaching beyond 300 a, and the
// shell model's shape, take the values of the points bit for bit. The
// tapered potential's pairs likewise, inside the cut, across it, on the
// taper and beyond.
double ulps_apart(double got, double want) {
  if (got == want) return 0.0;
  return std::fabs(got - want) / (std::nextafter(std::fabs(want), INFINITY) - std::fabs(want));
}

// The largest distance of the pairs from the points over the nodes of a
// piece, in units of the allowance 4 + 2 exponent(|m| + d) ulps (with
// exponent 0: in ulps).
template <class F, class Exponent>
double worst_pair(const F& f, double m, double h, const Exponent& exponent) {
  double worst = 0.0;
  for (const double t : {0.0, 0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363, 1.0}) {
    const double d = h * t, xp = m + d, xm = m - d;
    const auto v = f.pair(f.about(m, h), d, xp, xm);
    const double allowance = 4.0 + 2.0 * exponent(std::fabs(m) + d);
    worst = std::fmax(worst, std::fmax(ulps_apart(v.plus, f(xp)), ulps_apart(v.minus, f(xm))) / allowance);
  }
  return worst;
}
template <class F>
double worst_pair_ulps(const F& f, double m, double h) {
  return 4.0 * worst_pair(f, m, h, [](double) { return 0.0; });
}

TEST_F(Density, PairedDensityValuesLieWithinUlpsOfThePoints) {
  struct Piece {
    double m, h;  // in units of the diffuseness
  } pieces[] = {{34.5, 34.5}, {1.0, 1.0}, {3.0, 0.25}, {20.0, 0.5}, {60.0, 9.0}, {295.0, 5.0}, {400.0, 10.0}};
  const auto check = [&](const char* what, bool fermi) {
    Ncdnvp& n = NCDNVP;
    for (int k = 1; k <= 2; ++k) {
      n.jnrhvp = k, n.jrhodn = 1, n.jrhofl = 5;
      // The shell model's scale: its Gaussian width.
      const double a = fermi ? n.rhapsf(k, 1) : n.rhapsf(k, 1) > 0.0 ? n.rhapsf(k, 1) : 1.0;
      const double r0 = std::sqrt(std::fabs(n.rrmssf(k, 1) - n.rrmssf(k, 5))) / std::sqrt(12.0);
      const DensityShape rho(k, 1);
      const WeightedDensity weighted;
      const MomentDensity moment;
      const FoldedDensity folded;
      const auto shape = [&](double x) { return std::fabs(x) / a; };
      const auto kernel = [&](double x) { return std::fabs(x) / r0; };
      const auto both = [&](double x) { return (fermi ? shape(x) : 0.0) + kernel(x); };
      for (const Piece& p : pieces) {
        SCOPED_TRACE(testing::Message() << what << " kind " << k << " m " << p.m << " h " << p.h);
        const double m = p.m * a, h = p.h * a;
        if (fermi && p.m + p.h <= 300.0) {
          EXPECT_LE(worst_pair(rho, m, h, shape), 1.0);
          EXPECT_LE(worst_pair(weighted, m, h, shape), 1.0);
          EXPECT_LE(worst_pair(moment, m, h, shape), 1.0);
        } else {
          EXPECT_EQ(worst_pair_ulps(rho, m, h), 0.0);
          EXPECT_EQ(worst_pair_ulps(weighted, m, h), 0.0);
          EXPECT_EQ(worst_pair_ulps(moment, m, h), 0.0);
        }
        if ((std::fabs(m) + h) / r0 <= 300.0 || (fermi && p.m + p.h <= 300.0)) {
          EXPECT_LE(worst_pair(folded, m, h, both), 1.0);
        } else {
          EXPECT_EQ(worst_pair_ulps(folded, m, h), 0.0);
        }
      }
    }
    n.jnrhvp = n.jrhodn = n.jrhofl = 1;
  };
  run(6, 6, true);
  ASSERT_TRUE(NCDNVP.lshmdu);
  check("s and p shells", false);
  run(20, 28, true);
  ASSERT_FALSE(NCDNVP.lshmdu);
  check("fermi", true);
  // The quadratures of the pairs and of the points: the same integrals to
  // far below their tolerance.
  NCDNVP.jrhofl = 5;
  const double a = NCDNVP.rhapsf(1, 1);
  const WeightedDensity weighted;
  const FoldedDensity folded;
  const auto points = [](const auto& f) { return [&f](double r) { return f(r); }; };
  for (const double tolerance : {1e-10, 1e-13}) {
    const double w = zqgaus_of(weighted, 0.0, 69.0 * a, tolerance, 2, 0);
    EXPECT_NEAR(w, zqgaus_of(points(weighted), 0.0, 69.0 * a, tolerance, 2, 0), 1e-13 * w);
    const double f = zqgaus_of(folded, 0.0, 69.0 * a, tolerance, 2, 0);
    EXPECT_NEAR(f, zqgaus_of(points(folded), 0.0, 69.0 * a, tolerance, 2, 0), 1e-13 * f);
  }
  NCDNVP.jrhofl = 1;
}

TEST_F(Density, PairedPotentialValuesLieWithinUlpsOfThePoints) {
  tapered_calcium();
  struct Piece {
    double m, h;  // fm: inside the cut, across it, on the taper, beyond the outer radius
  } pieces[] = {{2.75, 2.75}, {1.0, 0.3}, {5.4, 0.2}, {6.2, 0.6}, {6.5, 1.0}, {9.0, 1.0}};
  for (const int option : {432, 532})
    for (const bool per_length : {false, true}) {
      potential_option(option, per_length);
      for (int k = 1; k <= 2; ++k) {
        NUCGE3.ipwell = k;
        const double a = NCDNVP.rhapsf(k, 1);
        const auto shape = [&](double x) { return std::fabs(x) / a; };
        const WeightedPotential s1(1, k), s2(2, k);
        for (const Piece& p : pieces) {
          SCOPED_TRACE(testing::Message() << option << " " << per_length << " kind " << k << " m " << p.m);
          if (option == 432) {
            EXPECT_LE(worst_pair(s1, p.m, p.h, shape), 1.0);
            EXPECT_LE(worst_pair(s2, p.m, p.h, shape), 1.0);
          } else {  // not prepared: the integrands' values
            EXPECT_EQ(worst_pair_ulps(s1, p.m, p.h), 0.0);
            EXPECT_EQ(worst_pair_ulps(s2, p.m, p.h), 0.0);
          }
        }
      }
    }
  CMWS.lexphl = false;
}

}  // namespace
}  // namespace zqtest
