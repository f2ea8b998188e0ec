// Curved paths through the radial bins: the chord stepping, the trajectory
// limits with their corrections of the stepwise potential, the trajectory
// plane and the entry of the projectile, on a made-up nucleus of bins 1 fm
// wide (bins 1..10 inside, 11..20 outside at potential 0).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "cascade/intra_services.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/potart.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

constexpr int kInside = 10, kAll = 20;
constexpr double kT = 0.1;  // kinetic energy outside, GeV

struct CurvedPath : ::testing::Test {
  std::vector<double> radii;
  double m = 0;
  void SetUp() override {
    LBRCTR = Lbrctr{};
    POTART = Potart{};
    NUCSFX = Nucsfx{};
    NUCSFT = Nucsft{};
    NUCPOT = Nucpot{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    CURRPT = Currpt{};
    reset_soft_bin_state();
    NUCGE3.kprin = 8;
    m = PART.am[8];
    radii.resize(kAll + 1);
    for (int k = 0; k <= kAll; ++k) radii[k] = k;
    for (int k = 1; k <= kAll; ++k) NUCPOT.rdbnmd[k] = k - 0.5;
    for (int k = 1; k <= kInside; ++k) NUCPOT.rhoeff(k, 1) = 0.07, NUCPOT.rhoeff(k, 2) = 0.09;
    well(-0.04);
    NUCSFT.ibsfmn = 0;
    NUCSFT.ibsfmx = kAll + 1;
  }
  // Potential u in bins 0..kInside, 0 beyond.
  static void well(double u) {
    for (int k = 0; k <= 50; ++k) NUCPOT.vptbpr[k] = k <= kInside ? u : 0.0;
  }
  // Total energy plus potential of the particle of kT outside.
  double e_total() const { return m + kT; }
  double p2_in(int k) const {
    const double e = e_total() - NUCPOT.vptbpr[k];
    return (e - m) * (e + m);
  }
  // The given point at radius r of bin k on the plane's x axis with radial
  // and tangential momentum pr, pt (the bin's momentum when p is 0).
  void place(int k, double r, double pr, double pt) {
    Lbrctr& b = LBRCTR;
    b.vgiven = NUCPOT.vptbpr[k];
    b.egiven = e_total() - b.vgiven;
    b.pgiven = std::sqrt(p2_in(k));
    b.rgiven = r;
    b.pprgvn = pr, b.pphgvn = pt;
    b.angmom = r * pt;
    b.cosgvn = 1.0, b.singvn = 0.0;
    b.cspgvn = pr / b.pgiven, b.snpgvn = pt / b.pgiven;
    NUCSFT.isfint = k;
    NUCSFX.lingng = pr < 0.0;
    POTART.angact = b.angmom;
    POTART.angasq = b.angmom * b.angmom;
  }
  // The same with the radial momentum the bin's momentum leaves (sign s).
  void place_tangential(int k, double r, double pt, double s) {
    place(k, r, s * std::sqrt(p2_in(k) - pt * pt), pt);
  }
  double cal() {
    const int nr = kInside, nc = kAll;
    return bimcal(nr, nr, nc, radii.data(), radii.data(), radii.data());
  }
  double str() {
    const int nr = kInside, nc = kAll;
    return bimstr(nr, nr, nc, radii.data(), radii.data(), radii.data());
  }
  struct Chord {
    double dcurbn = 0, sbbin = 0, sdbin = 0;
  };
  Chord step(bool lstrtr = false, double sigp = 0.0, double sign = 0.0, double sigdc = 0.0) {
    Chord c;
    const int nr = kInside, nc = kAll, nh = 2;
    const double* r = radii.data();
    sbcomp(c.dcurbn, c.sbbin, c.sdbin, nr, nr, nc, nh, sigp, sign, sigdc, r, r, r, r, r, lstrtr);
    return c;
  }
  // Chords until the path moves outwards beyond the inside bins; the path
  // length inside.
  double walk(bool lstrtr = false) {
    double path = 0;
    for (int i = 0; i < 1000 && (NUCSFX.lingng || NUCSFT.isfint <= kInside); ++i) {
      const Chord c = step(lstrtr);
      if (NUCGE3.isfcol <= kInside) path += c.dcurbn;
    }
    return path;
  }
};

// --- bimcal and bimstr, inward -----------------------------------------------

TEST_F(CurvedPath, HeadOnPathTurnsAtTheCentreAndCrossesIt) {
  place(kInside + 1, kInside, -std::sqrt(p2_in(kInside + 1)), 0.0);
  EXPECT_EQ(cal(), 0.0);
  EXPECT_EQ(NUCSFT.ibsfmn, 1);
  EXPECT_FALSE(POTART.lbimmn);
  EXPECT_NEAR(walk(), 2.0 * kInside, 1e-12);
  fscomp(1, false);
  EXPECT_NEAR(NUCSFX.xcursf, -kInside, 1e-12);
  EXPECT_NEAR(NUCSFX.ucursf, -1.0, 1e-15);
}

TEST_F(CurvedPath, ClosedBinReflectsLikeAnImpactParameterBeyondIt) {
  // Bins 1..5 the particle cannot exist in, or a step that refracts the
  // path's impact parameter beyond R(5): both reflect at R(5).
  struct Case {
    double u_core, pt_fraction;
  } cases[] = {{1.0, 0.1}, {0.02, 0.75}};
  for (const Case& c : cases) {
    SetUp();
    for (int k = 0; k <= 5; ++k) NUCPOT.vptbpr[k] = c.u_core;
    const double p6 = std::sqrt(p2_in(6));
    place_tangential(kInside, kInside, c.pt_fraction * p6 * 5.5 / kInside, -1.0);
    EXPECT_EQ(cal(), 5.0) << c.u_core;
    EXPECT_EQ(NUCSFT.ibsfmn, 6) << c.u_core;
    EXPECT_NEAR(NUCGE2.vprbim, 0.04, 1e-15);
    // In to R(5) and back out again, the turning radius b' of bins 6..10.
    const double b_in = LBRCTR.angmom / p6;
    EXPECT_NEAR(walk(), 2.0 * (std::sqrt(100.0 - b_in * b_in) - std::sqrt(25.0 - b_in * b_in)), 1e-12);
    EXPECT_NEAR(LBRCTR.egiven + LBRCTR.vgiven, e_total(), 1e-15);
    EXPECT_GE(LBRCTR.rgiven, kInside);
  }
}

TEST_F(CurvedPath, TurningRadiusInsideABin) {
  const double p = std::sqrt(p2_in(kInside));
  place_tangential(kInside, kInside, p * 7.5 / kInside, -1.0);
  EXPECT_NEAR(cal(), 7.5, 1e-12);
  EXPECT_EQ(NUCSFT.ibsfmn, 8);
  EXPECT_NEAR(walk(), 2.0 * std::sqrt(100.0 - 7.5 * 7.5), 1e-12);
  // Straight: the same figures from bimstr, no correction.
  SetUp();
  place_tangential(kInside, kInside, p * 7.5 / kInside, -1.0);
  EXPECT_NEAR(str(), 7.5, 1e-12);
  EXPECT_EQ(NUCSFT.ibsfmn, 8);
}

// A path reflected at R(5) by a small step: grazing (radial momentum 16 %
// of the momentum at the step, the squared momentum inside 0.5 % short of
// letting it in) it is let into bin 5 with its own angular
// momentum and gets the old one back on leaving; steep, nothing changes.
TEST_F(CurvedPath, GrazingReflectionEntersTheClosedBin) {
  struct Case {
    double tangential_share;
    bool corrected;
  } cases[] = {{0.975, true}, {0.5, false}};
  for (const Case& c : cases) {
    SetUp();
    const double po2 = p2_in(6);
    const double e5 = std::sqrt(0.995 * c.tangential_share * po2 + m * m);
    for (int k = 0; k <= 5; ++k) NUCPOT.vptbpr[k] = e_total() - e5;
    const double l = 5.0 * std::sqrt(c.tangential_share * po2);
    place_tangential(kInside, kInside, l / kInside, -1.0);
    const double result = cal();
    EXPECT_EQ(POTART.lbimmn, c.corrected);
    if (!c.corrected) {
      EXPECT_EQ(result, 5.0);
      EXPECT_EQ(NUCSFT.ibsfmn, 6);
      continue;
    }
    EXPECT_EQ(NUCSFT.ibsfmn, 5);
    EXPECT_EQ(POTART.anbimn[2], l);
    EXPECT_LT(POTART.anbimn[1], l);
    EXPECT_GE(result, 4.0);
    EXPECT_LE(result, 5.0);
    walk();
    EXPECT_EQ(LBRCTR.angmom, l);  // restored on leaving bin 5
    EXPECT_NEAR(LBRCTR.rgiven * LBRCTR.pphgvn, l, 1e-12 * l);
  }
}

// --- bimcal outward ----------------------------------------------------------

TEST_F(CurvedPath, OutwardWithoutBarrierEscapes) {
  place_tangential(3, 2.9, 0.05, 1.0);
  EXPECT_EQ(cal(), 1e30);
  EXPECT_EQ(NUCSFT.ibsfmx, kAll + 1);
  EXPECT_NEAR(NUCGE2.vprbim, 0.04, 1e-15);
  EXPECT_FALSE(POTART.lpoart);
  EXPECT_FALSE(POTART.lrlbar);
  // Straight: turned back where the squared momentum vanishes.
  SetUp();
  for (int k = 8; k <= 50; ++k) NUCPOT.vptbpr[k] = kT + 0.001;
  place_tangential(3, 2.9, 0.05, 1.0);
  EXPECT_EQ(str(), 7.0);
  EXPECT_EQ(NUCSFT.ibsfmx, 7);
}

// A potential rising linearly through the mid-points; a particle starting
// just inside R(7) with an angular momentum between what the step to bin 8
// admits and what the interpolated potential at R(7) admits.
struct RisingPotential : CurvedPath {
  double px2 = 0, p82 = 0;
  void rise() {
    for (int k = 0; k <= 50; ++k) NUCPOT.vptbpr[k] = -0.05 + 0.005 * NUCPOT.rdbnmd[k];
    NUCPOT.vptbpr[0] = NUCPOT.vptbpr[1];
    const double ex = e_total() - (-0.05 + 0.005 * 7.0);
    px2 = (ex - m) * (ex + m);
    p82 = p2_in(8);
  }
  void start(double l2, double rdvvpo) {
    place_tangential(7, 6.99, std::sqrt(l2) / 6.99, 1.0);
    POTART.rdvvpo = rdvvpo;
  }
};

TEST_F(RisingPotential, StepClosingThatTheSmoothPotentialOpensGetsACorrectionEntry) {
  rise();
  const double l2 = 49.0 * (px2 + p82) / 2.0;
  start(l2, 6.99);
  EXPECT_EQ(cal(), 1e30);
  ASSERT_EQ(POTART.nsfart, 1);
  EXPECT_TRUE(POTART.lpoart);
  EXPECT_EQ(POTART.isfart(1, 1), 7);
  EXPECT_EQ(POTART.isfart(2, 1), 8);
  EXPECT_NEAR(POTART.vpxart[1], -0.015, 1e-15);
  EXPECT_NEAR(POTART.anmxar[1], std::sqrt(l2 * p82 / px2), 1e-14);
  // The chord stepping crosses the boundary with the entry's angular momentum.
  const Chord c = step();
  EXPECT_GT(c.dcurbn, 0.0);
  EXPECT_EQ(NUCSFT.isfint, 8);
  EXPECT_EQ(LBRCTR.angmom, POTART.anmxar[1]);
  EXPECT_FALSE(NUCSFX.lingng);
}

TEST_F(RisingPotential, AbortsOfTheOutwardCorrections) {
  rise();
  struct Case {
    double l2_over_49px2;
    double rdvvpo;
    int preset_entries;
    const char* reason;
  } cases[] = {
      {(1.0 + p82 / px2) / 2.0, 6.99, MXSFAR, "NSFART>20"},
      {1.01, 7.4, 0, "BIMCAL_ANGASQ"},
  };
  for (const Case& c : cases) {
    start(49.0 * px2 * c.l2_over_49px2, c.rdvvpo);
    POTART.nsfart = c.preset_entries;
    zqtest::expect_abort([&] { cal(); }, "BIMCAL", c.reason);
  }
}

// --- the aborts of the limits and of the stepping ----------------------------

TEST_F(CurvedPath, AbortsOfTheLimitsAndTheStepping) {
  zqtest::Capture cap;
  struct Case {
    const char* routine;
    const char* reason;
    std::function<void(CurvedPath&)> run;
  };
  const double big = 100.0;
  const auto close_core = [](int upto) {
    for (int k = 0; k <= upto; ++k) NUCPOT.vptbpr[k] = 1.0;
  };
  const auto entry = [](int k, double l) {
    POTART.lpoart = true;
    POTART.nsfart = 1;
    POTART.isfart(1, 1) = k - 1, POTART.isfart(2, 1) = k;
    POTART.anmxar[1] = l;
  };
  const Case cases[] = {
      {"BIMCAL", "BIMCAL-100", [](CurvedPath& f) { f.place(1, 0.5, -0.1, 0.0), NUCSFT.isfint = 0, f.cal(); }},
      {"BIMSTR", "BIMSTR-100", [](CurvedPath& f) { f.place(1, 0.5, -0.1, 0.0), NUCSFT.isfint = 0, f.str(); }},
      {"BIMCAL", "BIN>50", [](CurvedPath& f) { f.place(1, 0.5, -0.1, 0.01), NUCSFT.isfint = 51, f.cal(); }},
      {"BIMCAL", "BIMCAL_VFPOTA",
       [](CurvedPath& f) {
         f.place(7, 7.0, 0.0, std::sqrt(f.p2_in(7)));
         LBRCTR.angmom *= 1.0 + 1e-9;
         f.cal();
       }},
      {"SBCOMP", "SBCOMP:LPOART_1000",
       [&](CurvedPath& f) { close_core(5), entry(5, big), f.place_tangential(6, 5.0, 0.1, -1.0), f.step(); }},
      {"SBCOMP", "SBCOMP_1500", [&](CurvedPath& f) {
         close_core(5), entry(3, big), f.place_tangential(6, 5.5, 0.1, -1.0), f.step();
       }},
      {"SBCOMP", "SBCOMP:LPOART_2000",
       [&](CurvedPath& f) { close_core(5), entry(5, big), f.place_tangential(6, 5.5, 0.1, -1.0), f.step(); }},
      {"SBCOMP", "SBCOMP:LPOART_3000",
       [&](CurvedPath& f) {
         NUCPOT.vptbpr[7] = 1.0, entry(7, big), f.place_tangential(6, 6.0, 0.1, 1.0), f.step();
       }},
      {"SBCOMP", "SBCOMP_3550", [&](CurvedPath& f) {
         NUCPOT.vptbpr[7] = 1.0, entry(3, big), f.place_tangential(6, 5.5, 0.1, 1.0), f.step();
       }},
      {"SBCOMP", "SBCOMP:LPOART_4000",
       [&](CurvedPath& f) {
         NUCPOT.vptbpr[7] = 1.0, entry(7, big), f.place_tangential(6, 5.5, 0.1, 1.0), f.step();
       }},
      {"RSCOMP", "RSCOMP:SBUSED<0", [](CurvedPath&) { NUCGE2.sbused = -1e-300, rscomp(1.0, 1.0); }},
      {"RSCOMP", "RSCOMP:SBUSED>SBBIN", [](CurvedPath&) { NUCGE2.sbused = 1.5, rscomp(1.0, 1.0); }},
  };
  for (const Case& c : cases) {
    SetUp();
    zqtest::expect_abort([&] { c.run(*this); }, c.routine, c.reason);
  }
}

// --- sbcomp ------------------------------------------------------------------

TEST_F(CurvedPath, ChordFromTheOuterSphereThatMissesTheInnerOne) {
  place_tangential(5, 5.0, 0.9 * std::sqrt(p2_in(5)), -1.0);
  const double r = LBRCTR.rgiven, a = LBRCTR.pprgvn / LBRCTR.pgiven;
  const Chord c = step(false, 2.0, 3.0, 0.25);
  EXPECT_NEAR(c.dcurbn, -2.0 * r * a, 1e-14);
  EXPECT_NEAR(LBRCTR.rgiven, 5.0, 1e-14);
  EXPECT_EQ(NUCGE3.isfcol, 5);
  EXPECT_NEAR(c.sbbin, c.dcurbn * (2.0 * 0.07 + 3.0 * 0.09 + 0.25), 1e-14);
  EXPECT_NEAR(c.sdbin, 0.25 * c.dcurbn, 1e-15);
  EXPECT_EQ(NUCSFT.isfint, 6);  // refracted outwards into the next bin
  EXPECT_FALSE(NUCSFX.lingng);
}

TEST_F(CurvedPath, InnermostBinReflectsAtItsInnerSphere) {
  NUCSFT.ibsfmn = 4;
  place_tangential(4, 3.9, 0.02, -1.0);
  const double e = LBRCTR.egiven, p = LBRCTR.pgiven;
  const Chord c = step();
  EXPECT_NEAR(LBRCTR.rgiven, 3.0, 1e-14);
  EXPECT_GT(c.dcurbn, 0.0);
  EXPECT_EQ(NUCSFT.isfint, 4);
  EXPECT_GT(LBRCTR.pprgvn, 0.0);
  EXPECT_FALSE(NUCSFX.lingng);
  EXPECT_EQ(LBRCTR.egiven, e);
  EXPECT_EQ(LBRCTR.pgiven, p);
}

TEST_F(CurvedPath, BeyondTheDensityBinsOnlyDecayCounts) {
  place_tangential(12, 11.5, 0.1, 1.0);
  const Chord c = step(false, 2.0, 3.0, 0.25);
  EXPECT_EQ(NUCGE3.isfcol, 12);
  EXPECT_GT(c.dcurbn, 0.0);
  EXPECT_EQ(c.sbbin, 0.25 * c.dcurbn);
  EXPECT_EQ(c.sdbin, c.sbbin);
}

TEST_F(CurvedPath, StraightModeKeepsTheDirection) {
  well(-0.04);
  for (int k = 1; k <= 5; ++k) NUCPOT.vptbpr[k] = -0.08;
  const double p = std::sqrt(p2_in(kInside + 1));
  place(kInside + 1, kInside, -0.8 * p, 0.6 * p);
  fscomp(1, false);
  const double u = NUCSFX.ucursf, v = NUCSFX.vcursf;
  EXPECT_NEAR(walk(true), 2.0 * std::sqrt(100.0 - 36.0), 1e-12);
  fscomp(1, false);
  EXPECT_NEAR(NUCSFX.ucursf, u, 1e-14);
  EXPECT_NEAR(NUCSFX.vcursf, v, 1e-14);
  EXPECT_NEAR(LBRCTR.angmom / LBRCTR.pgiven, 6.0, 1e-12);  // rescaled with the momentum
}

TEST_F(CurvedPath, InterpolatedClosingReflectsAtTheOuterBoundary) {
  POTART.ltrart = true;
  NUCSFT.ibsfmx = 6;
  // On the boundary: reflected at once, no chord.
  place_tangential(6, 6.0, 0.1, 1.0);
  const Chord c0 = step();
  EXPECT_EQ(c0.dcurbn, 0.0);
  EXPECT_TRUE(NUCSFX.lingng);
  EXPECT_LT(LBRCTR.pprgvn, 0.0);
  // Inside: the chord ends on the boundary and turns back.
  SetUp();
  POTART.ltrart = true;
  NUCSFT.ibsfmx = 6;
  place_tangential(6, 5.5, 0.1, 1.0);
  const Chord c1 = step();
  EXPECT_GT(c1.dcurbn, 0.0);
  EXPECT_NEAR(LBRCTR.rgiven, 6.0, 1e-14);
  EXPECT_EQ(NUCSFT.isfint, 6);
  EXPECT_TRUE(NUCSFX.lingng);
}

TEST_F(CurvedPath, OutwardReflectionWithNoRadialMomentumLeftWarns) {
  zqtest::Capture cap;
  // Leaving the innermost bin restores an angular momentum the particle
  // cannot carry at the bin's edge: reflected with radial momentum 0.
  POTART.lbimmn = true;
  NUCSFT.ibsfmn = 6;
  NUCPOT.vptbpr[7] = 1.0;
  place_tangential(6, 5.5, 0.1, 1.0);
  POTART.anbimn[2] = 10.0 * LBRCTR.angmom;
  step();
  EXPECT_EQ(LBRCTR.pprgvn, 0.0);
  EXPECT_EQ(NUCSFT.ibsfmx, 6);
  EXPECT_TRUE(NUCSFX.lingng);
  const std::string out = cap.out(), err = cap.err();
  const std::size_t at = out.find(" *** Sbcomp: prnwsq,pgiven,pphgvn,isfint,isfold,rgiven,rnew");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(err.substr(0, out.size()), out);
  const std::string first = out.substr(0, out.find('\n'));
  const std::string second = out.substr(first.size() + 1, out.find('\n', first.size() + 1) - first.size() - 1);
  EXPECT_EQ(first.size(), 12u + 47u + 3u * 24u);
  EXPECT_EQ(second.size(), 2u * 10u + 2u * 24u);
  EXPECT_EQ(second.substr(0, 20), "         7         6");
  EXPECT_NE(second.find("0.550000000000000E+01"), std::string::npos) << second;
  EXPECT_NE(second.find("0.600000000000000E+01"), std::string::npos) << second;
}

// A slow particle on a path that escapes (no barrier up to the last bin)
// whose tangential momentum at the last bin's outer radius exceeds its
// momentum outside, where the tables cut the potential to 0: it leaves along
// the edge with no radial momentum and the momentum of the outside, whether
// or not the track has correction entries elsewhere (with one, the missing
// entry for the edge used to stop the run; without, the step alone turned
// the particle back for ever).
TEST_F(CurvedPath, SlowParticleLeavesAtTheEdgeOfTheTables) {
  for (const bool other_entry : {false, true}) {
    SCOPED_TRACE(other_entry ? "with a correction entry elsewhere" : "without correction entries");
    SetUp();
    for (int k = 0; k <= 50; ++k) NUCPOT.vptbpr[k] = k <= kAll ? -0.5 : 0.0;
    const double p_out = std::sqrt(kT * (kT + 2 * m));
    const double l = 1.1 * p_out * kAll;  // held by the edge step alone
    place_tangential(kAll, kAll - 0.5, l / (kAll - 0.5), 1.0);
    EXPECT_EQ(cal(), 1e30);
    ASSERT_EQ(NUCSFT.ibsfmx, kAll + 1);
    if (other_entry) {
      POTART.lpoart = true, POTART.nsfart = 1;
      POTART.isfart(1, 1) = 5, POTART.isfart(2, 1) = 6, POTART.anmxar[1] = l;
    }
    const Chord c = step();
    EXPECT_GT(c.dcurbn, 0.0);
    EXPECT_EQ(NUCSFT.isfint, kAll + 1);
    EXPECT_FALSE(NUCSFX.lingng);
    EXPECT_EQ(LBRCTR.pprgvn, 0.0);
    EXPECT_NEAR(LBRCTR.pgiven, p_out, 1e-14);
    EXPECT_NEAR(LBRCTR.pphgvn, p_out, 1e-14);
    EXPECT_NEAR(LBRCTR.egiven, m + kT, 1e-14);  // energy conserved
    EXPECT_NEAR(LBRCTR.rgiven, kAll, 1e-12);
  }
}

TEST_F(CurvedPath, InteractionPointRunsFromTheChordsStartToItsEnd) {
  place_tangential(5, 4.5, 0.1, -1.0);
  fscomp(1, false);
  const double x0 = NUCSFX.xcursf, y0 = NUCSFX.ycursf;
  const Chord c = step(false, 2.0, 3.0, 0.0);
  fscomp(1, false);
  const double x1 = NUCSFX.xcursf, y1 = NUCSFX.ycursf;
  NUCGE2.sbused = 0.0;
  rscomp(c.sbbin, c.dcurbn);
  EXPECT_NEAR(NUCGE2.ximptr, x0, 1e-14);
  EXPECT_NEAR(NUCGE2.yimptr, y0, 1e-14);
  EXPECT_NEAR(NUCGE2.rimptr, 4.5, 1e-14);
  EXPECT_EQ(NUCGE3.isfcol, 5);
  NUCGE2.sbused = c.sbbin;
  rscomp(c.sbbin, c.dcurbn);
  EXPECT_NEAR(NUCGE2.ximptr, x1, 1e-13);
  EXPECT_NEAR(NUCGE2.yimptr, y1, 1e-13);
  EXPECT_EQ(NUCSFX.xcursf, NUCGE2.ximptr);
  EXPECT_EQ(NUCSFX.pcursf, std::sqrt(p2_in(5)));
  // The final hand-over fills the slot.
  fscomp(7, true);
  EXPECT_EQ(PARNUC.xstnuc[7], NUCSFX.xcursf);
  EXPECT_EQ(PARNUC.pnucl[7], LBRCTR.pgiven);
  EXPECT_EQ(PARNUC.isfnuc[7], NUCSFT.isfint);
  EXPECT_NEAR(std::hypot(PARNUC.pxnucl[7], PARNUC.pynucl[7], PARNUC.pznucl[7]), LBRCTR.pgiven, 1e-15);
}

// --- rcfset, couset, couini --------------------------------------------------

double determinant(const Lbrctr& b) {
  return b.rrlf11 * (b.rrlf22 * b.rrlf33 - b.rrlf23 * b.rrlf32) -
         b.rrlf12 * (b.rrlf21 * b.rrlf33 - b.rrlf23 * b.rrlf31) +
         b.rrlf13 * (b.rrlf21 * b.rrlf32 - b.rrlf22 * b.rrlf31);
}

void expect_proper_rotation(const Lbrctr& b, const char* what) {
  EXPECT_NEAR(determinant(b), 1.0, 1e-14) << what;
  EXPECT_NEAR(b.rrlf13, b.uangmo, 1e-15) << what;
  EXPECT_NEAR(b.rrlf23, b.vangmo, 1e-15) << what;
  EXPECT_NEAR(b.rrlf33, b.wangmo, 1e-15) << what;
  const double cols[3][3] = {{b.rrlf11, b.rrlf21, b.rrlf31}, {b.rrlf12, b.rrlf22, b.rrlf32}, {b.rrlf13, b.rrlf23, b.rrlf33}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(cols[i][0] * cols[j][0] + cols[i][1] * cols[j][1] + cols[i][2] * cols[j][2], i == j ? 1.0 : 0.0,
                  1e-14)
          << what;
}

struct EntryFixture : CurvedPath {
  void SetUp() override {
    CurvedPath::SetUp();
    NUCSFT.ravpot[2] = kInside;
    NUCGEO.radtot[2] = kInside;
    NCSFTA.mvsfbn[2] = kInside;
    NUCFLG = Nucflg{};
    NUCFLG.lpnncl[1] = true;
    NUCPOT.vprnuc = -0.04;
    PARNUC = Parnuc{};
  }
  void aim(int code, double tx, double ty, double tz, double ux, double uy, double uz, double b) {
    NUCGE3.kprin = code;
    const double mm = PART.am[code];
    NUCGE2.ekecon = kT;
    NUCGE2.pnucco = std::sqrt(kT * (kT + 2.0 * mm));
    NUCGE2.cximpc = tx, NUCGE2.cyimpc = ty, NUCGE2.czimpc = tz;
    NUCGE3.ubimpc = ux, NUCGE3.vbimpc = uy, NUCGE3.wbimpc = uz;
    LBRCTR.biat00 = b;
  }
};

TEST_F(EntryFixture, EveryTrajectoryPlaneRotationIsProper) {
  const double s = std::sqrt(0.5);
  struct Case {
    double t[3], u[3];
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}},   // normal -z
      {{0, 1, 0}, {1, 0, 0}},   // normal +z
      {{0, 0, 1}, {1, 0, 0}},   // normal -y
      {{s, 0, s}, {0, 1, 0}},   // oblique
      {{0, s, -s}, {0, s, s}},  // normal along x
  };
  double bfcmax = 0;
  for (const Case& c : cases) {
    aim(8, c.t[0], c.t[1], c.t[2], c.u[0], c.u[1], c.u[2], 2.0);
    rcfset(true, false, 0, bfcmax);
    expect_proper_rotation(LBRCTR, "projectile");
  }
  // Slots: a general one, one at the centre, one moving radially.
  int seed = 1;
  rninit(seed, 1, 0, 0);
  struct Slot {
    double x[3], p[3];
  } slots[] = {{{1, 2, -0.5}, {0.1, -0.2, 0.3}}, {{0, 0, 0}, {0.1, 0.2, 0.3}}, {{1, 1, 1}, {0.2, 0.2, 0.2}}};
  for (const Slot& sl : slots) {
    Parnuc& n = PARNUC;
    n.xstnuc[3] = sl.x[0], n.ystnuc[3] = sl.x[1], n.zstnuc[3] = sl.x[2];
    n.rstnuc[3] = std::hypot(sl.x[0], sl.x[1], sl.x[2]);
    n.pxnucl[3] = sl.p[0], n.pynucl[3] = sl.p[1], n.pznucl[3] = sl.p[2];
    n.pnucl[3] = std::hypot(sl.p[0], sl.p[1], sl.p[2]);
    rcfset(false, false, 3, bfcmax);
    expect_proper_rotation(LBRCTR, "slot");
    const double along = LBRCTR.uangmo * sl.x[0] + LBRCTR.vangmo * sl.x[1] + LBRCTR.wangmo * sl.x[2];
    EXPECT_NEAR(along, 0.0, 1e-12);  // the plane holds the position
  }
}

TEST_F(EntryFixture, StartInsideTakesTheSlotIntoThePlane) {
  Parnuc& n = PARNUC;
  struct Case {
    double x[3], p[3];
    bool lingng;
  } cases[] = {
      {{3, 0, 0}, {0, 0.3, 0}, false},     // tangential
      {{2, 1, 0}, {-0.2, 0.1, 0.2}, true},  // inwards
      {{1, 2, 2}, {0.1, 0.1, 0.1}, false},
  };
  double bfcmax = 0;
  for (const Case& c : cases) {
    n.xstnuc[2] = c.x[0], n.ystnuc[2] = c.x[1], n.zstnuc[2] = c.x[2];
    n.rstnuc[2] = std::hypot(c.x[0], c.x[1], c.x[2]);
    n.pxnucl[2] = c.p[0], n.pynucl[2] = c.p[1], n.pznucl[2] = c.p[2];
    n.pnucl[2] = std::hypot(c.p[0], c.p[1], c.p[2]);
    n.isfnuc[2] = 4, n.bstnuc[2] = 0.0;
    NUCGE2.ekecon = 0.05;
    NUCGE2.cximpc = c.p[0] / n.pnucl[2], NUCGE2.cyimpc = c.p[1] / n.pnucl[2], NUCGE2.czimpc = c.p[2] / n.pnucl[2];
    NUCSFX.vpcrsf = -0.04;
    rcfset(false, false, 2, bfcmax);
    const double l_slot = LBRCTR.angmom;
    couset(2);
    const Lbrctr& b = LBRCTR;
    EXPECT_EQ(NUCSFX.lingng, c.lingng);
    EXPECT_EQ(NUCSFT.isfint, 4);
    EXPECT_NEAR(b.egiven, m + 0.05 + 0.04, 1e-15);
    EXPECT_NEAR(b.angmom / l_slot, b.pgiven / n.pnucl[2], 1e-14);
    EXPECT_NEAR(b.rgiven * b.pphgvn, b.angmom, 1e-13);
    EXPECT_NEAR(b.pprgvn * b.pprgvn + b.pphgvn * b.pphgvn, b.pgiven * b.pgiven, 1e-14);
    // Back in the laboratory: the slot's position and direction.
    fscomp(2, false);
    EXPECT_NEAR(NUCSFX.xcursf, c.x[0], 1e-13);
    EXPECT_NEAR(NUCSFX.zcursf, c.x[2], 1e-13);
    EXPECT_NEAR(NUCSFX.vcursf, NUCGE2.cyimpc, 1e-14);
  }
  // No kinetic energy left in the bin: the momentum floor.
  NUCGE2.ekecon = -0.05;
  couset(2);
  EXPECT_EQ(LBRCTR.pgiven, 1e-5);
  EXPECT_NEAR(LBRCTR.egiven, std::sqrt(m * m + 1e-10), 1e-16);
}

TEST_F(EntryFixture, StartInsideRepairsDriftingUnitVectors) {
  zqtest::Capture cap;
  Parnuc& n = PARNUC;
  n.xstnuc[2] = 2.0, n.ystnuc[2] = 1.0, n.zstnuc[2] = 0.0;
  n.pxnucl[2] = 0.1, n.pynucl[2] = 0.2, n.pznucl[2] = 0.0;
  n.pnucl[2] = std::hypot(0.1, 0.2);
  n.isfnuc[2] = 3;
  NUCGE2.ekecon = 0.05;
  double bfcmax = 0;
  struct Case {
    double position_drift, direction_drift;
    const char* line;
  } cases[] = {{1e-15, 1e-15, nullptr}, {1e-10, 0.0, " COUSET, TXYZ:"}, {0.0, 1e-10, " COUSET, TXYZ2:"}};
  for (const Case& c : cases) {
    const std::size_t before = cap.err().size();
    n.rstnuc[2] = std::sqrt(5.0) / std::sqrt(1.0 + c.position_drift);
    const double f = 1.0 / n.pnucl[2] * std::sqrt(1.0 + c.direction_drift);
    NUCGE2.cximpc = 0.1 * f, NUCGE2.cyimpc = 0.2 * f, NUCGE2.czimpc = 0.0;
    rcfset(false, false, 2, bfcmax);
    couset(2);
    const Lbrctr& b = LBRCTR;
    const std::string added = cap.err().substr(before);
    if (!c.line) {
      EXPECT_EQ(added, "");
      EXPECT_NEAR(b.cosgvn * b.cosgvn + b.singvn * b.singvn, 1.0 + c.position_drift, 1e-15);
      continue;
    }
    EXPECT_NEAR(b.cosgvn * b.cosgvn + b.singvn * b.singvn, 1.0, 1e-15);
    EXPECT_NEAR(b.cspgvn * b.cspgvn + b.snpgvn * b.snpgvn, 1.0, 1e-15);
    EXPECT_NE(added.find(c.line), std::string::npos) << added;
  }
  // The position line: the text, then three 23-character exponent fields.
  const std::string err = cap.err();
  const std::size_t at = err.find(" COUSET, TXYZ:");
  const std::string line = err.substr(at, err.find('\n', at) - at);
  EXPECT_EQ(line.size(), 14u + 3u * 23u) << line;
  EXPECT_EQ(line.substr(14, 23), "  0.100000000005000E+01") << line;
}

TEST_F(EntryFixture, NeutralProjectileBeyondTheRadiusEntersAtTheTangentPoint) {
  aim(8, 1, 0, 0, 0, 1, 0, 12.0);
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  EXPECT_EQ(bfcmax, 1.0);
  EXPECT_EQ(LBRCTR.rgiven, 12.0);
  EXPECT_EQ(NUCSFX.xcursf, 0.0);  // the impact point itself
  EXPECT_EQ(NUCSFX.ycursf, 12.0);
  EXPECT_NEAR(LBRCTR.pprgvn, 0.0, 1e-16);
  EXPECT_EQ(NUCSFT.isfint, kInside + 1);
  EXPECT_TRUE(NUCSFX.lingng);
  EXPECT_GT(NUCPWI.bimmax, kInside);
}

TEST_F(EntryFixture, ChargedProjectileHeadOnAndBelowTheBarrier) {
  zqtest::Capture cap;
  NUCSFT.zvpcou[2] = 82.0;
  NUCSFT.vcoumx[2] = 1.0;  // a barrier no projectile here clears: no impact parameter
  NUCGE2.radpro = NUCGE3.debrlm = 0.0;
  // Head-on above the barrier: no azimuth swept, straight in along -x.
  aim(1, 1, 0, 0, 0, 1, 0, 0.0);
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  EXPECT_EQ(LBRCTR.phigvn, LBRCTR.phia00);
  EXPECT_NEAR(NUCSFX.xcursf, -kInside, 1e-12);
  EXPECT_NEAR(LBRCTR.pprgvn, -LBRCTR.pgiven, 1e-15);
  // Off-centre at 5 MeV: turned before the entry radius, moving tangentially.
  aim(1, 1, 0, 0, 0, 1, 0, 3.0);
  NUCGE2.ekecon = 0.005;
  NUCGE2.pnucco = std::sqrt(0.005 * (0.005 + 2.0 * PART.am[1]));
  rcfset(true, false, 0, bfcmax);
  couini();
  EXPECT_GT(LBRCTR.rgiven, kInside);
  EXPECT_EQ(LBRCTR.pprgvn, 0.0);
  EXPECT_NEAR(LBRCTR.rgiven * LBRCTR.pphgvn, LBRCTR.angmom, 1e-14);
  const double radial = NUCSFX.xcursf * NUCSFX.ucursf + NUCSFX.ycursf * NUCSFX.vcursf + NUCSFX.zcursf * NUCSFX.wcursf;
  EXPECT_NEAR(radial, 0.0, 1e-12);
  EXPECT_EQ(bfcmax, 0.0);
  EXPECT_EQ(NUCPWI.bimmax, 0.0);
  EXPECT_NE(cap.err().find(" ***RCFSET:EPAT00,VCOUMX,AM(KPRIN),KPRIN"), std::string::npos);
  EXPECT_NE(cap.out().find(" *** Rcfset:kprin,bfcmax,epat00,ppat00,ravpot"), std::string::npos);
}

}  // namespace
}  // namespace zqora
