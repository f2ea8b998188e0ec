// Hadron-nucleon total and elastic cross sections: standard values at
// 10-100 GeV/c, the joins of the regimes, the rules of the low-momentum
// models and fits, the mapping of other hadrons, the messages, and the
// switches of the high-momentum treatment.
#include <cstdio>
#include <functional>

#include "records/part.h"
#include "support/child.h"
#include "xs_fixture.h"

namespace xstest {
namespace {

using namespace zqora;

using Entry = double (*)(int, double);

constexpr double kMp = 0.93827231;

double regge(double x, double eps, double y, double eta, double s) {
  return x * std::pow(s, eps) + y * std::pow(s, eta);
}

double s_on_proton(int ip, double p) {
  const double m = PAPROP.am[ip];
  return kMp * kMp + m * m + 2 * kMp * std::sqrt(p * p + m * m);
}

class HadronNucleon : public XsTest {};

TEST_F(HadronNucleon, StandardValuesAtHighMomentum) {
  double st, sel, sr, sx, sn, sa;
  sapnpn(2, 1, 10.0, st, sel, sr, sx, sn, sa);
  struct Case {
    const char* what;
    double got, want, tol;
  } cases[] = {
      {"pp total 10", shptot(1, 10.0), 40.0, 0.05},   {"pp total 30", shptot(1, 30.0), 39.0, 0.05},
      {"pp total 100", shptot(1, 100.0), 38.5, 0.05}, {"pp elastic 10", shpela(1, 10.0), 10.0, 0.10},
      {"pp inelastic 10", shpine(1, 10.0), 30.0, 0.10}, {"pi+ p 10", shptot(13, 10.0), 24.5, 0.05},
      {"pi- p 10", shptot(14, 10.0), 26.0, 0.05},     {"K+ p 10", shptot(15, 10.0), 17.3, 0.05},
      {"pbar p 10 (sapnpn)", st, 54.0, 0.05},          {"pbar p 10", shptot(2, 10.0), 54.0, 0.05},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, c.tol * c.want) << c.what;
}

TEST_F(HadronNucleon, RegimesJoinWithoutAStep) {
  struct Case {
    const char* what;
    Entry f;
    int ip;
    double p;
  } cases[] = {
      {"p p total", shptot, 1, 3.5},        {"n p total", shptot, 8, 3.5},       {"p n total", shntot, 1, 3.5},
      {"n n total", shntot, 8, 3.5},        {"p p elastic", shpela, 1, 3.5},     {"n p elastic", shpela, 8, 5.0},
      {"n n elastic", shnela, 8, 3.5},      {"p n elastic", shnela, 1, 5.0},     {"pi+ p total", shptot, 13, 3.8},
      {"pi- p total", shptot, 14, 3.8},     {"pi0 p total", shptot, 23, 3.8},    {"pi+ n total", shntot, 13, 3.8},
      {"pi- n total", shntot, 14, 3.8},     {"pi+ p elastic", shpela, 13, 3.8},  {"pi- p elastic", shpela, 14, 3.8},
      {"K+ p total", shptot, 15, 1.5},      {"K0 p total", shptot, 24, 1.5},     {"K+ n total", shntot, 15, 1.5},
      {"K+ p fit", shptot, 15, 2.0},        {"K+ p elastic", shpela, 15, 1.5},   {"K0 p elastic fit", shpela, 24, 2.5},
      {"K- p total", shptot, 16, 1.8},      {"K- n total", shntot, 16, 1.8},     {"aK0 p total", shptot, 25, 1.8},
      {"K- p fit", shptot, 16, 2.2},        {"K- p elastic", shpela, 16, 1.8},   {"pbar p total", shptot, 2, 35.0},
      {"nbar p total", shptot, 9, 35.0},    {"pbar n total", shntot, 2, 35.0},   {"pbar p elastic", shpela, 2, 35.0},
      {"pp Regge start", shptot, 1, 151.2}, {"pp Regge end", shptot, 1, 622.2},  {"pi- p Regge end", shptot, 14, 193.2},
  };
  for (const Case& c : cases) {
    const double below = c.f(c.ip, c.p * (1 - 1e-7)), above = c.f(c.ip, c.p * (1 + 1e-7));
    EXPECT_GT(below, 0.0) << c.what;
    EXPECT_NEAR(below, above, 0.05 * above) << c.what << " at " << c.p;
  }
  EXPECT_EQ(cap.out(), "");
}

TEST_F(HadronNucleon, ModelBelowAndFitAboveTheSwitch) {
  const double t = kinetic(1, 3.5);
  double sel = 0.0;
  sinnel(1, t, 3.5, sel);
  EXPECT_DOUBLE_EQ(shptot(1, 3.5), sel + sppine(t));
  EXPECT_DOUBLE_EQ(shptot(1, 3.50001), fit_row(48.0, 0, 0, 0.522, -4.51, 3.50001));
  double pr[7];
  EXPECT_DOUBLE_EQ(shptot(13, 3.8), pincsg(13, 1, 3.8, std::log(3.8), pr));
  EXPECT_DOUBLE_EQ(shptot(13, 3.80001), fit_row(16.4, 19.3, -0.42, 0.19, 0, 3.80001));
  double st, se, sr, sx, sn, sa;
  sapnpn(2, 1, 3.0, st, se, sr, sx, sn, sa);
  EXPECT_DOUBLE_EQ(shptot(2, 3.0), st);
  EXPECT_DOUBLE_EQ(shptot(2, 40.0), fit_row(38.4, 77.6, -0.64, 0.26, -1.2, 40.0));
  // An anti-lambda below the antinucleon fit: log-log between 0.7 (124 mb) and 1.0 (117 mb).
  const double want = std::exp(std::log(124.0) + (std::log(0.85) - std::log(0.7)) * (std::log(117.0) - std::log(124.0)) /
                                                       (std::log(1.0) - std::log(0.7)));
  EXPECT_NEAR(shptot(18, 0.85), want, 1e-12 * want);
}

TEST_F(HadronNucleon, NeutralKaonMixture) {
  // Below 2.2 GeV/c neither of the K0 and anti-K0 fits holds: 0 with the
  // low-energy message; the elastic has its own tables up to 2 GeV/c.
  EXPECT_EQ(shptot(12, 1.0), 0.0);
  double sin = 0.0, zl = 0.0;
  const double sel = shpela(12, 1.0);
  nizl(12, 1.0, 1e30, 1.0, sin, zl);  // no number drawn since: the same neutral-kaon state
  EXPECT_NEAR(sel, 0.5 * 6.3 + 0.5 * std::max(40.0 - sin, 0.0), 1e-12);
  EXPECT_EQ(shpela(12, 2.5), 0.0);  // the anti-K0 elastic fit on a proton starts at 3 GeV/c
  const double row21 = fit_row(5.0, 8.1, -1.8, 0.16, -1.3, 2.5), row29 = fit_row(7.24, 46.0, -4.71, 0.279, -2.35, 2.5);
  EXPECT_NEAR(shnela(12, 2.5), 0.5 * row21 + 0.5 * row29, 1e-12);
  EXPECT_EQ(count(cap.out(), " *** Shptot called at low energy"), 1);
  EXPECT_EQ(count(cap.err(), " *** Shptot called at low energy"), 1);
  EXPECT_EQ(count(cap.out(), " *** Shpela called at low energy"), 1);
}

TEST_F(HadronNucleon, MappedProjectilesAndMessages) {
  EXPECT_EQ(shdela(1, 10.0), 0.0);
  EXPECT_EQ(shdela(13, 0.3), 0.0);
  for (double p : {1.0, 10.0}) EXPECT_EQ(shptot(26, p), shptot(23, p)) << p;
  EXPECT_EQ(shptot(3, 1.0), 0.0);    // an electron
  EXPECT_EQ(shntot(7, 10.0), 0.0);   // a photon on a neutron has no fit
  EXPECT_EQ(shdtot(17, 10.0), 0.0);  // a lambda on a deuteron
  EXPECT_EQ(shdtot(26, 5.0), 0.0);   // a meson that maps to no deuteron reaction
  const std::string out = cap.out(), err = cap.err();
  EXPECT_EQ(count(out, " *** Shptot inconsistently called 3  1."), 1) << out;
  EXPECT_EQ(count(err, " *** Shptot inconsistently called 3  1."), 1);
  EXPECT_EQ(count(err, " *** Shntot: Ip,Pla,Jreac,Jntrea(ip) 7  10. 0 0"), 1) << err;
  EXPECT_EQ(count(err, " *** Shdtot: Ip,Pla,Jreac,Jdtrea(ip) 17  10. 0 0"), 1);
  EXPECT_EQ(count(err, " *** Shdtot: Ip,Pla,Jreac,Jdtrea(ip) 26  5. 0 0"), 1);
  EXPECT_EQ(count(out, " *** Sh"), 1);  // message 2 goes to the error log only
  // A hyperon on a proton: the hyperon fit; a baryon code above 38 is not a hadron of the tables.
  EXPECT_DOUBLE_EQ(shptot(17, 5.0), fit_row(18.0, 0.121, -3.92, 0, 0, 5.0));
}

TEST_F(HadronNucleon, ReggeContinuationAboveTheFits) {
  // Row 12 (pp, up to 2100 GeV/c): the blend runs from 151.2 to 622.2 GeV/c.
  EXPECT_DOUBLE_EQ(shptot(1, 151.0), fit_row(48.0, 0, 0, 0.522, -4.51, 151.0));
  EXPECT_NEAR(shptot(1, 623.0), regge(22.0, 0.079, 56.1, -0.46, s_on_proton(1, 623.0)), 1e-11);
  // Row 4 (pi- p, up to 370 GeV/c): from 67.8 to 193.2 GeV/c.
  EXPECT_DOUBLE_EQ(shptot(14, 67.5), fit_row(33.0, 14.0, -1.36, 0.456, -4.03, 67.5));
  EXPECT_NEAR(shptot(14, 194.0), regge(13.7, 0.079, 35.9, -0.45, s_on_proton(14, 194.0)), 1e-11);
  const double mid = shptot(1, 400.0);
  const double f = fit_row(48.0, 0, 0, 0.522, -4.51, 400.0), r = regge(22.0, 0.079, 56.1, -0.46, s_on_proton(1, 400.0));
  EXPECT_GT(mid, std::min(f, r));
  EXPECT_LT(mid, std::max(f, r));
}

// The switches change module state for the rest of the process: each runs
// in a child, which reports the two values it compares.
std::pair<double, double> in_child(const std::function<std::pair<double, double>()>& f) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [&] {
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    shxini(1);
    const auto v = f();
    std::printf("%.17g %.17g\n", v.first, v.second);
    return 0;
  });
  double a = 0, b = 0;
  EXPECT_EQ(std::sscanf(r.out.c_str(), "%lf %lf", &a, &b), 2) << r.err;
  return {a, b};
}

TEST(HighMomentumSwitches, WithoutReggeTheAntinucleonFitTakesOver) {
  auto [got, want] = in_child([] {
    shslft(1);
    return std::make_pair(shptot(1, 5000.0), fit_row(38.4, 77.6, -0.64, 0.26, -1.2, 5000.0));
  });
  EXPECT_DOUBLE_EQ(got, want);
}

TEST(HighMomentumSwitches, CappedFitsHandOverToRegge) {
  // The pi+ p fit capped at 20 GeV/c, fixed blend factors: Regge from 22 GeV/c.
  auto [got, want] = in_child([] {
    shslft(2);
    return std::make_pair(shptot(13, 25.0), regge(13.7, 0.079, 27.8, -0.45, s_on_proton(13, 25.0)));
  });
  EXPECT_NEAR(got, want, 1e-12);
}

}  // namespace
}  // namespace xstest
