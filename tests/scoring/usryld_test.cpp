// The USRYIELD estimators: the variable and normalisation decodings of the
// set-up, the solid angles of the writer, and the scoring of one particle:
// its kinematic variables in the laboratory and centre-of-mass frames
// (worked out here by an explicit Lorentz boost), the neutral-kaon half
// weight, projectiles and secondaries of interactions, factors and
// invariant-yield Jacobians, and the stops of unusable definitions.
#include <cmath>
#include <functional>
#include <numbers>

#include "estim_fixture.h"
#include "input/paprop.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/usryl.h"
#include "scoring/usrscy.h"
#include "support/nuclear_load.h"
#include "xsection/nucleus.h"

namespace zqtest {
namespace {

using namespace zqora;
constexpr double kPi = std::numbers::pi;

class UsryldTest : public EstimTest {
 protected:
  void SetUp() override {
    EstimTest::SetUp();
    derive_paprop();
    BEAMCM.ijbeam = 1;
    BEAMCM.ubeam = BEAMCM.vbeam = 0.0;
    BEAMCM.wbeam = 1.0;
    TRACKR.ktrack = 0;
    RESNUC = Resnuc{};
  }
  // An estimator counting `id` from region 3 into 4 in first variable kind
  // k1 (one bin over [lo, hi]) with second kind k2 over [alo, ahi), scoring
  // code ixusyl.
  void define(int k1, int k2, int ixusyl, int id = 1, double lo = -1e3, double hi = 1e3, double alo = 0,
              double ahi = 1e30, int bins = 1) {
    usryld(W(k1 + 100 * k2, id, 0, 3, 4), "y");
    usryld(W(hi, lo, bins, ahi, alo, ixusyl), "&");
  }
  double slot(int n, int i = 1) { return BLNKCM.gmstor(USRYL.kbusyl[n] + i); }
  // A proton of 2 GeV/c at 0.3 rad to the beam axis crossing from 3 into 4.
  void cross_proton(int ij = 1, double w = 1.0) {
    const double p = 2.0, m = PAPROP.am[1];
    usrscy(ij, 0, 0, 0, std::sin(0.3), 0, std::cos(0.3), 3, 4, w, 201, 1, std::hypot(p, m) - m, p);
  }
};

TEST_F(UsryldTest, VariableCodesAndDefaultBinnings) {
  usryld(W(2324), "degrees");  // laboratory angle in degrees, second variable the LET
  usryld(W(90, 45, 5, 30, 10), "&");
  usryld(W(-1), "log");
  usryld(W(1), "lin");
  // The LET material (3) as if a region held it: its stopping-power table.
  const int table = DPDXCM.kdpdxt(1, 3);
  DPDXCM.kdpdxt(1, 3) = 1;
  usyset();
  DPDXCM.kdpdxt(1, 3) = table;
  usypro();
  EXPECT_EQ(USRYL.itusyl[1], 2314);
  EXPECT_EQ(USRYL.ieusyl[1], 14);
  EXPECT_EQ(USRYL.iausyl[1], 23);
  EXPECT_DOUBLE_EQ(USRYL.eylhgh[1], kPi / 2);
  EXPECT_DOUBLE_EQ(USRYL.eyllow[1], kPi / 4);
  EXPECT_EQ(USRYL.ixusyl[1], 1);  // the continuation's WHAT(6) of 0
  const std::string out = cap.out();
  for (const char* line :
       {"      logar. 1st variable binning from  1.0000E-03 to  2.0000E+02    10 bins (ratio : 3.3892E+00)",
        "      linear 1st variable binning from   0.0000E+00 to  2.0000E+02    50 bins ( 4.0000E+00 wide)",
        "      1st variable is: Laboratory Angle (radians)   ", "      2nd variable is: Particle LET                 ",
        "   Yield n.   2  \"log       \" , generalized particle n.  201, from region n.    -1 to region n.    -2"})
    EXPECT_NE(out.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << out;
}

TEST_F(UsryldTest, CrossSectionAndMaterialFromTheScoringCode) {
  // The inelastic cross section of the reference projectile in the scoring
  // code's material; codes 3 to 52 normalise to 1.
  load_nuclear_data();
  struct Row {
    int ixusyl, material;
    bool unit;
  } rows[] = {{1, 3, false}, {10, 3, true}, {53, 3, false}, {1201, 12, false}};
  for (const Row& r : rows) define(1, 14, r.ixusyl);
  usyset();
  const double p = USRYL.pusryl, m = PAPROP.am[USRYL.ijusyl];
  for (int n = 1; n <= 4; ++n) {
    const Row& r = rows[n - 1];
    double sine = 0.0, ainl = 0.0;
    siginm(USRYL.ijusyl, r.material, std::hypot(p, m) - m, p, sine, ainl);
    EXPECT_EQ(USRYL.jmtuyl[n], r.material) << r.ixusyl;
    EXPECT_EQ(USRYL.sgusyl[n], r.unit ? 1.0 : sine) << r.ixusyl;
    EXPECT_GT(USRYL.sgusyl[n], 1e-30) << r.ixusyl;
  }
  EXPECT_EQ(cap.out().find("the adopted cross section is 0"), std::string::npos);
}

TEST_F(UsryldTest, SolidAnglesOfTheWriter) {
  // Second variable an angle from 0 to 0.5 rad (tangent form) and 0 to 1
  // rad (cosine form); a first variable that is an angle gives solid-angle
  // bins as well.
  define(1, 14, 3, 1, 0, 1, 0, 0.5);
  define(1, 14, 3, 1, 0, 1, 0, 1.0);
  define(14, 1, 3, 1, 0.2, 0.6, 0, 1, 2);
  usyset();
  for (int n = 1; n <= 3; ++n)
    for (int i = 1; i <= USRYL.neylbn[n]; ++i) BLNKCM.gmstor(USRYL.kbusyl[n] + i) = 1.0;
  SUMCOU.weipri = 1.0;
  USRYL.ipusyl[1] = USRYL.ipusyl[2] = USRYL.ipusyl[3] = -21;
  usyend();
  EXPECT_EQ(record_sizes("fort.21"), (std::vector<size_t>{128, 28, 70, 4, 70, 4, 70, 8}));
  auto recs = usrdump::read_records((cap.dir.path() / "fort.21").string());
  auto value = [&](size_t rec, int k) {
    usrdump::Fields f(recs[rec]);
    float v = 0;
    for (int i = 0; i <= k; ++i) v = f.r4();
    return v;
  };
  const double omega05 = 2 * kPi * (1 - std::cos(0.5)), omega1 = 2 * kPi * (1 - std::cos(1.0));
  EXPECT_NEAR(value(3, 0), 1 / omega05, 1e-6 / omega05);
  EXPECT_NEAR(value(5, 0), 1 / omega1, 1e-6 / omega1);
  EXPECT_NEAR(value(7, 0), 1 / (2 * kPi * (std::cos(0.2) - std::cos(0.4))), 1e-5);
  EXPECT_NEAR(value(7, 1), 1 / (2 * kPi * (std::cos(0.4) - std::cos(0.6))), 1e-5);
}

TEST_F(UsryldTest, KinematicVariablesOfAProton) {
  // Reference: 10 GeV/c protons on protons along z. Each estimator scores
  // its first variable (K = 5: x1 times the weight) in one wide bin.
  usryld(W(1, 1, 10.0, 0, 0, 1), "BEAMDEF");
  const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 22, 26, 27, 28, 29, 30, 31, 32, 33};
  for (int k : kinds) define(k, 1, 5);
  usyset();
  RESNUC.amntar = 0.93;
  TRACKR.atrack = 2.5e-9;
  cross_proton();

  const double m = PAPROP.am[1], p = 2.0, th = 0.3;
  const double e = std::hypot(p, m), pt = p * std::sin(th), pl = p * std::cos(th), mt = std::hypot(pt, m);
  const double p0 = 10.0, e0 = std::hypot(p0, m);
  const double rs = std::sqrt(2 * m * m + 2 * m * e0), beta = p0 / (e0 + m), gamma = (e0 + m) / rs;
  const double es = gamma * (e - beta * pl), pls = gamma * (pl - beta * e), ths = std::atan2(pt, pls);
  const double pcm = gamma * (p0 - beta * e0);
  const double ex2 = std::pow(e0 + 0.93 - e, 2) - (pt * pt + std::pow(p0 - pl, 2));
  const double t = -(std::pow(e - e0, 2) - (pt * pt + std::pow(pl - p0, 2)));
  const double mx2 = std::pow(rs - es, 2) - (pt * pt + pls * pls);
  const double want[] = {e - m,
                         p,
                         0.5 * std::log((e + pl) / (e - pl)),
                         0.5 * std::log((es + pls) / (es - pls)),
                         -std::log(std::tan(th / 2)),
                         -std::log(std::tan(ths / 2)),
                         e / e0,
                         2 * pls / rs,
                         pt,
                         mt,
                         pl,
                         pls,
                         e,
                         th,
                         ths,
                         pt * pt,
                         p / p0,
                         mt - m,
                         std::sqrt(ex2) - 0.93,
                         1,
                         e - m,
                         p,
                         1,
                         t,
                         pls / pcm,
                         mx2,
                         mx2 / (rs * rs),
                         2.5e-9};
  for (size_t i = 0; i < std::size(kinds); ++i)
    EXPECT_NEAR(slot(static_cast<int>(i) + 1), want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << "kind " << kinds[i];
}

TEST_F(UsryldTest, NeutralKaonsCountHalfForTheLongAndShortLived) {
  define(1, 1, 3, 19);  // KAONSHRT
  define(1, 1, 3, 24);  // KAONZERO
  usyset();
  usrscy(24, 0, 0, 0, 0, 0, 1, 3, 4, 1.0, 201, 1, 1.0, 1.4);
  EXPECT_EQ(slot(1), 0.5);
  EXPECT_EQ(slot(2), 1.0);
}

TEST_F(UsryldTest, ProjectilesAndSecondariesOfInteractions) {
  usryld(W(1401, -101), "projectile");  // regions left out: interactions
  usryld(W(100, 0, 10, 3.2, 0, 3), "&");
  usryld(W(1401, 1), "secondary");
  usryld(W(100, 0, 10, 3.2, 0, 3), "&");
  usyset();
  EXPECT_TRUE(USRYL.lscuyl);
  usrscy(-101, 0, 0, 0, 0, 0, 1, -1, -2, 1.0, 401, 1, 20.0, 20.9);  // the projectile proton
  usrscy(1, 0, 0, 0, 0, 0, 1, -1, -2, 2.0, 401, 1, 20.0, 20.9);     // a secondary proton
  auto total = [&](int n) {
    double s = 0;
    for (int i = 1; i <= USRYL.neylbn[n]; ++i) s += slot(n, i);
    return s;
  };
  EXPECT_EQ(total(1), 1.0);
  EXPECT_EQ(total(2), 2.0);
}

TEST_F(UsryldTest, FactorsAndJacobians) {
  usryld(W(1, 1, 10.0, 0, 0, 1), "BEAMDEF");
  define(9, 3, 2);    // invariant yield over pT and rapidity: 1/(2 pi pT)
  define(14, 1, 2);   // over the angle and the kinetic energy: 1/p
  define(16, 3, 2);   // over pT squared and rapidity: 1/pi
  define(7, 16, 2);   // over x = E/E0 and pT squared: pL/(pi E0)
  define(17, 1, 0);   // weighted angle: 1/(2 pi sin theta)
  define(1, 14, 9);   // 1/x2
  define(1, 14, 7);   // x2 squared
  usyset();
  cross_proton(1, 3.0);
  const double m = PAPROP.am[1], p = 2.0, pt = p * std::sin(0.3), pl = p * std::cos(0.3), e0 = std::hypot(10.0, m);
  const double want[] = {1 / (2 * kPi * pt), 1 / p, 1 / kPi, pl / (kPi * e0), 1 / (2 * kPi * std::sin(0.3)), 1 / 0.3, 0.09};
  for (int n = 1; n <= 7; ++n) EXPECT_NEAR(slot(n), 3.0 * want[n - 1], 1e-12) << n;
  // Along the beam axis pT is 0: its Jacobian takes 1e-30 in its place.
  reset();
  define(9, 3, 2);
  usyset();
  usrscy(1, 0, 0, 0, 0, 0, 1, 3, 4, 1.0, 201, 1, 1.0, 1.7);
  EXPECT_NEAR(slot(1), 1 / (2 * kPi * 1e-30), 1e17);
}

TEST_F(UsryldTest, UnusableDefinitionsStopAtTheFirstContribution) {
  struct Row {
    int k1, k2, ixusyl;
    const char* reason;
  } rows[] = {{5, 9, 2, "USRSCO-YIELD-JACOBIAN"}, {34, 1, 3, "USRSCO-IEHLP"}, {1, 34, 3, "USRSCO-IAHLP"}};
  for (const Row& r : rows) {
    reset();
    define(r.k1, r.k2, r.ixusyl);
    usyset();
    expect_abort([] { usrscy(1, 0, 0, 0, 0.1, 0, std::sqrt(0.99), 3, 4, 1.0, 201, 1, 1.0, 1.7); }, "USRSCO", r.reason);
  }
  const std::string line = " *** Jacobian not available for Ed3s/d3p for this combination *** \n";
  EXPECT_NE(cap.out().find(line), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(line), std::string::npos);
}

TEST_F(UsryldTest, RefusalsEndTheRunWithStatusOne) {
  auto status = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const RunStopped& e) {
      return e.status();
    }
    return -1;
  };
  EXPECT_EQ(status([] { usryld(W(1, 234), "act"); }), 1);
  EXPECT_NE(cap.out().find(" *** cannot be yield estimators!!! ***\n"), std::string::npos);
  // A BEAMDEF target that is not a particle code (it has no mass).
  reset();
  usryld(W(1, 201, 10.0), "BEAMDEF");
  define(1, 14, 3);
  EXPECT_EQ(status([] { usyset(); }), 1);
  EXPECT_NE(cap.out().find(" *** USRYIELD BEAMDEF: target code         201 is not a particle code (-6 to 64) ***"),
            std::string::npos)
      << cap.out();
}

TEST_F(UsryldTest, NoWidthIsWrittenAsZeros) {
  define(1, 14, 3, 1, 2, 1);  // upper limit below the lower one
  usyset();
  cross_proton();
  EXPECT_EQ(slot(1), 0.0) << "nothing scores into a bin of negative width";
  BLNKCM.gmstor(USRYL.kbusyl[1] + 1) = 1.0;
  SUMCOU.weipri = 1.0;
  USRYL.ipusyl[1] = -21;
  usyend();
  EXPECT_NE(cap.out().find(" *** Zero bin width for yield n.    1: results written as zeros ***"), std::string::npos);
}

TEST_F(UsryldTest, BeamRecordAfterTheHeaderAndTheTextBlock) {
  usryld(W(1, 14, 10.0, 0, 0, 1), "BEAMDEF");
  define(1, 14, 3);
  define(1, 14, 3);
  USRYL.ipusyl[1] = -21;
  USRYL.ipusyl[2] = 22;
  usyset();
  SUMCOU.weipri = 1.0;
  usyend();
  EXPECT_EQ(record_sizes("fort.21"), (std::vector<size_t>{128, 28, 70, 4}));
  auto recs = usrdump::read_records((cap.dir.path() / "fort.21").string());
  usrdump::Fields f(recs[1]);
  EXPECT_EQ(f.i4(), 1);
  EXPECT_EQ(f.i4(), 14);
  EXPECT_FLOAT_EQ(f.r4(), 10.0f);
  const std::string text = file("fort.22");
  EXPECT_NE(text.find("\n1\n\n   Yield n.   2  \"y         \" , generalized particle n.    1, from region n.     3 to "
                      "region n.     4\n      user normalization:  1.0000E+00, adopted cross section (if any):  "
                      "1.0000E+00 mb\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("      Data follow in a vector A(ie), format (1(5x,1p,10(1x,e11.4)))\n\n       0.0000E+00\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace zqtest
