// The field step inside a region (mageas): helix sub-steps against the
// analytic circle and helix, the length limits (miss distance, angle,
// near-resonance shift, field-free sub-steps), the track-point buffer, the
// sense point, the renormalisation of directions, and the sub-steps of an
// electric field with the energy they give.
#include <gtest/gtest.h>

#include <cmath>

#include "cosmic/cosmic.h"
#include "field_fixture.h"
#include "records/csmcry.h"

namespace {

using namespace fieldtest;

// Path of the step through mageas from the origin along +z in region 2.
struct Walk {
  V x{0.0, 0.0, 0.0}, u{0.0, 0.0, 1.0};
  double step;
};

Walk walk(double step, double p = 1.0, double charge = 1.0, V u = {0.0, 0.0, 1.0}, double dpdx = 0.0) {
  Walk w{{0.0, 0.0, 0.0}, u, step};
  mageas(w.x.x, w.x.y, w.x.z, w.u.x, w.u.y, w.u.z, w.step, 2, p, dpdx, charge);
  return w;
}

using FieldStep = FieldTest;

// A proton of 1 GeV/c in 1 T circles with R = p / (0.299792458 B) m: after
// 2 pi R it is back where it started, and every track point lies on the
// circle.
TEST_F(FieldStep, LoopComesBackAfterTwoPiR) {
  magnetic(1.0, {1.0, 0.0, 0.0});
  const double R = radius(1.0, 1.0);
  EXPECT_NEAR(R, 333.564095, 1e-6);
  const Walk w = walk(2.0 * kPi * R);
  EXPECT_DOUBLE_EQ(w.step, 2.0 * kPi * R);
  EXPECT_LT(dist(w.x, {0.0, 0.0, 0.0}), CMEMFL.delfld);
  EXPECT_NEAR(w.u.z, 1.0, 1e-9);
  const Trackr& t = TRACKR;
  ASSERT_GT(t.ntrack, 10);
  double s = 0.0;
  for (int i = 1; i <= t.ntrack; ++i) {
    s += t.ttrack[i];
    const V want = on_circle(R, s);
    EXPECT_LT(dist({t.xtrack[i], t.ytrack[i], t.ztrack[i]}, want), 1e-8) << i;
  }
  EXPECT_NEAR(s, 2.0 * kPi * R, 1e-9);
  EXPECT_DOUBLE_EQ(t.cztrck, w.u.z);
  EXPECT_TRUE(MULBOU.lmagea);
}

// Motion at 60 degrees to the field: a helix whose pitch is the motion along
// the field.
TEST_F(FieldStep, HelixAdvancesAlongTheField) {
  magnetic(2.0, {0.0, 0.0, 1.0});
  const double c = 0.5, s = std::sqrt(0.75);
  const double R = radius(1.0, 2.0);
  const double L = 150.0;
  const Walk w = walk(L, 1.0, 1.0, {s, 0.0, c});
  EXPECT_NEAR(w.x.z, c * L, 1e-9);
  // Across the field: a circle of radius R sin through the origin, turning
  // from +x towards -y (x x z = -y) by the angle L / R.
  const double a = L / R, r = R * s;
  EXPECT_NEAR(w.x.x, r * std::sin(a), 1e-8);
  EXPECT_NEAR(w.x.y, -r * (1.0 - std::cos(a)), 1e-8);
  EXPECT_NEAR(w.u.x, s * std::cos(a), 1e-10);
  EXPECT_NEAR(w.u.y, -s * std::sin(a), 1e-10);
  EXPECT_NEAR(w.u.z, c, 1e-12);
}

struct EdgeCase {
  const char* what;
  double step, charge;
  V dir;
  V x_end;  // expected end point
  int ntrack;
};

// Steps that do not bend: a step of zero or less moves nothing; along the
// field the particle goes straight; a vanishing curvature gives straight
// sub-steps of at most dstpmg.
TEST_F(FieldStep, StepsThatDoNotBend) {
  const EdgeCase cases[] = {
      {"zero step", 0.0, 1.0, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, 0},
      {"negative step", -1.0, 1.0, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}, 0},
      {"along the field", 10.0, 1.0, {1.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, -1},
      {"tiny charge", 1.0, 1e-20, {0.0, 0.0, 1.0}, {0.0, 0.0, 1.0}, 10},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    magnetic(1.0, {1.0, 0.0, 0.0});
    const Walk w = walk(c.step, 1.0, c.charge, c.dir);
    EXPECT_EQ(w.step, c.step);
    EXPECT_LT(dist(w.x, c.x_end), 1e-12);
    EXPECT_EQ(w.u.x, c.dir.x);
    EXPECT_EQ(w.u.y, c.dir.y);
    EXPECT_EQ(w.u.z, c.dir.z);
    if (c.ntrack >= 0) {
      EXPECT_EQ(TRACKR.ntrack, c.ntrack);
    }
    if (c.charge < 1.0) {
      for (int i = 1; i <= TRACKR.ntrack; ++i) EXPECT_LE(TRACKR.ttrack[i], CMEMFL.dstpmg * (1.0 + 1e-12)) << i;
    }
  }
}

// Without miss-distance control (the geometry gives safety distances) a
// sub-step of one radius of curvature (the 1 rad turn) would be a whole
// number of radii: it is shortened by (|code| + 11) x 3 / 8191 of the
// radius, 36/8191 for a proton.
TEST_F(FieldStep, NearResonanceShiftOfAProton) {
  GLOBAL.kfldnr = 1;
  magnetic(1.0, {1.0, 0.0, 0.0});
  const double R = radius(1.0, 1.0);
  walk(3.0 * R);
  ASSERT_GE(TRACKR.ntrack, 3);
  EXPECT_NEAR(TRACKR.ttrack[1], R * (1.0 - 36.0 / 8191.0), 1e-9);
  TRACKR.jtrack = 14;  // a negative pion: (14 + 11) x 3 = 75
  TRACKR.ntrack = 0;
  walk(3.0 * R, 1.0, -1.0);
  EXPECT_NEAR(TRACKR.ttrack[1], R * (1.0 - 75.0 / 8191.0), 1e-9);
}

// In a region without safety distances a STEPSIZE minimum of -0.01 makes
// every arc deviate from its chord by at most 0.01 cm.
TEST_F(FieldStep, SagittaHeldToTheMissDistance) {
  step_minimum(2, -0.01);
  magnetic(1.0, {1.0, 0.0, 0.0});
  const double R = radius(1.0, 1.0);
  walk(100.0);
  const Trackr& t = TRACKR;
  ASSERT_GT(t.ntrack, 5);
  double largest = 0.0;
  for (int i = 1; i <= t.ntrack; ++i) {
    const double sag = R * (1.0 - std::cos(0.5 * t.ttrack[i] / R));
    EXPECT_LE(sag, 0.01 * (1.0 + 1e-9)) << i;
    largest = std::max(largest, sag);
  }
  EXPECT_NEAR(largest, 0.01, 1e-9);
  // With the default precision the sub-steps are longer.
  SetUp();
  magnetic(1.0, {1.0, 0.0, 0.0});
  walk(100.0);
  EXPECT_NEAR(R * (1.0 - std::cos(0.5 * TRACKR.ttrack[1] / R)), CMEMFL.delfld, 1e-9);
}

// The 2,501st sub-step no longer adds a point: the last one is moved on and
// its segment lengthened, with the warning on both units at most ten times
// per run.
TEST_F(FieldStep, FullTrackBufferMergesIntoTheLastPoint) {
  magnetic(1.0, {1.0, 0.0, 0.0});
  GLOBAL.kfldnr = 1;
  CMEMFL.anglmg = 1e-4;  // sub-steps of dstpmg = 0.1 cm
  const double L = 300.0, R = radius(1.0, 1.0);
  const Walk w = walk(L);
  const Trackr& t = TRACKR;
  EXPECT_EQ(t.ntrack, MXTRCK);
  double s = 0.0;
  for (int i = 1; i <= t.ntrack; ++i) s += t.ttrack[i];
  EXPECT_NEAR(s, L, 1e-9);
  EXPECT_EQ(t.ttrack[1], 0.1);
  EXPECT_NEAR(t.ttrack[MXTRCK], L - 0.1 * (MXTRCK - 1), 1e-9);
  EXPECT_LT(dist({t.xtrack[MXTRCK], t.ytrack[MXTRCK], t.ztrack[MXTRCK]}, w.x), 1e-12);
  EXPECT_LT(dist(w.x, on_circle(R, L)), 1e-8);
  walk(L);
  EXPECT_EQ(count(cap.out(), "Trackr common is full!!"), 10);
  EXPECT_EQ(count(cap.err(), "Trackr common is full!!"), 10);
  EXPECT_NE(cap.err().find(" the Trackr include module!! ****"), std::string::npos);
}

// A call is bounded at 1,000,000 sub-steps: 2,000,000 sub-steps of 1e-5 cm
// asked for (the largest turn made tiny) follow the circle for 10 cm and go
// straight along the tangent for the rest, with one warning on unit 15.
TEST_F(FieldStep, SubStepBoundGoesStraight) {
  GLOBAL.kfldnr = 1;
  magnetic(1.0, {1.0, 0.0, 0.0});
  CMEMFL.anglmg = 1e-12;
  CMEMFL.dstpmg = 1e-5;
  const double R = radius(1.0, 1.0);
  const Walk w = walk(20.0);
  const V bend = on_circle(R, 10.0);
  const double a = 10.0 / R;
  EXPECT_NEAR(w.u.y, std::sin(a), 1e-9);
  EXPECT_NEAR(w.x.y, bend.y + 10.0 * std::sin(a), 1e-6);
  EXPECT_NEAR(w.x.z, bend.z + 10.0 * std::cos(a), 1e-6);
  EXPECT_EQ(count(cap.err(), "sub-steps in one step, the rest goes straight"), 1);
}

// A sense point at half the step: its direction and track point are kept,
// and the multiple-scattering direction turned with the particle keeps the
// value it had there.
TEST_F(FieldStep, SensePointDirection) {
  magnetic(1.0, {1.0, 0.0, 0.0});
  const double R = radius(1.0, 1.0), L = 40.0;
  Mulbou& mb = MULBOU;
  mb.lsense = true;
  mb.tsense = 0.5 * L;
  EMGTRN.lmcsmg = true;
  EMGTRN.umcsmg = 0.0;
  EMGTRN.vmcsmg = 0.0;
  EMGTRN.wmcsmg = 1.0;
  const Walk w = walk(L);
  const double a = 0.5 * L / R;
  EXPECT_NEAR(mb.usense, 0.0, 1e-15);
  EXPECT_NEAR(mb.vsense, std::sin(a), 1e-12);
  EXPECT_NEAR(mb.wsense, std::cos(a), 1e-12);
  EXPECT_NEAR(EMGTRN.vmcsmg, std::sin(a), 1e-12);
  EXPECT_NEAR(EMGTRN.wmcsmg, std::cos(a), 1e-12);
  ASSERT_GE(mb.nssens, 1);
  const Trackr& t = TRACKR;
  EXPECT_LT(dist({t.xtrack[mb.nssens], t.ytrack[mb.nssens], t.ztrack[mb.nssens]}, on_circle(R, 0.5 * L)), 1e-9);
  EXPECT_LT(dist(w.x, on_circle(R, L)), 1e-9);
  EXPECT_NEAR(w.u.y, std::sin(2.0 * a), 1e-12);
}

// A direction far off unit length is reported with the caller and the
// vector's tag, then corrected; a slightly off one is corrected silently.
TEST_F(FieldStep, Renormalisation) {
  double u = 0.0, v = 0.6, w = 0.8000001;
  mgcsnr(u, v, w, " MAGEAS,", "TXYZ_NTR");
  EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-13);
  EXPECT_NE(cap.err().find(" MAGEAS,TXYZ_NTR:   1.0000001600000"), std::string::npos) << cap.err();
  EXPECT_NE(cap.err().find("\n U,V,W"), std::string::npos) << cap.err();
  double a = 0.0, b = 0.6, c = 0.8 + 2e-15;
  const std::string before = cap.err();
  mgcsnr(a, b, c, " MAGNEW,", "TXYZ_FIN");
  EXPECT_EQ(cap.err(), before);
  EXPECT_NEAR(a * a + b * b + c * c, 1.0, 1e-15);
}

// The momentum falls along the step by dpdx (never below half of it): the
// radius of curvature shrinks as the particle slows down.
TEST_F(FieldStep, MomentumLossTightensTheTurn) {
  magnetic(1.0, {1.0, 0.0, 0.0});
  step_minimum(2, -0.001);  // short sub-steps: the momentum is taken at the start of each
  const Walk straight_loss = walk(50.0, 1.0, 1.0, {0.0, 0.0, 1.0}, 0.0);
  const Walk with_loss = walk(50.0, 1.0, 1.0, {0.0, 0.0, 1.0}, 0.005);
  EXPECT_GT(with_loss.u.y, straight_loss.u.y);
  // The turn is the integral of 0.003 B / p(s) with p(s) = 1 - 0.005 s.
  const double turn = kCurv * (-std::log(1.0 - 0.005 * 50.0) / 0.005);
  EXPECT_NEAR(std::asin(with_loss.u.y), turn, 1e-2 * turn);
}

// A field given point by point (here the planet's dipole through magfld)
// is taken at the start of each sub-step: a step of one sub-step ends
// exactly where the same field given uniformly ends it. A point-wise
// strength of zero gives straight sub-steps of at most dstpmg; a negative
// one switches the field off and the rest goes straight at once.
TEST_F(FieldStep, FieldGivenPointByPoint) {
  const Csmcry keep_csmcry = CSMCRY;
  const Atnucm keep_atnucm = ATNUCM;
  CSMCRY.lgmfld = true;
  ATNUCM.imgflg = 0;
  ATNUCM.eardip = 3.12e-5 * std::pow(6.37814e8, 3);
  ATNUCM.udipol = ATNUCM.vdipol = 0.0;
  ATNUCM.wdipol = -1.0;
  const V start{6.4e8, 1.0e5, 2.0e7}, dir{0.6, 0.0, 0.8};
  auto step_from = [&](double len) {
    Walk w{start, dir, len};
    mageas(w.x.x, w.x.y, w.x.z, w.u.x, w.u.y, w.u.z, w.step, 2, 1.0, 1e-3, 1.0);
    return w;
  };
  CMEMFL.lmgfon(2, 1) = true;
  const Walk mapped = step_from(10.0);
  EXPECT_TRUE(CMEMFL.lmgmap);
  EXPECT_EQ(TRACKR.ntrack, 1);
  double bx, by, bz, b;
  int idisc = 0;
  geofld(start.x, start.y, start.z, bx, by, bz, b, 2, idisc);
  CSMCRY = keep_csmcry;
  ATNUCM = keep_atnucm;
  SetUp();
  magnetic(b, {bx, by, bz});
  const Walk uniform = step_from(10.0);
  EXPECT_FALSE(CMEMFL.lmgmap);
  EXPECT_NE(uniform.u.y, 0.0);  // it turned
  EXPECT_EQ(mapped.x.x, uniform.x.x);
  EXPECT_EQ(mapped.x.y, uniform.x.y);
  EXPECT_EQ(mapped.x.z, uniform.x.z);
  EXPECT_EQ(mapped.u.x, uniform.u.x);
  EXPECT_EQ(mapped.u.y, uniform.u.y);
  EXPECT_EQ(mapped.u.z, uniform.u.z);

  struct Case {
    const char* what;
    double strength;  // of magfld's uniform answer, with the field given point by point
    int ntrack;
  };
  const Case cases[] = {{"no field here", 0.0, 10}, {"field switched off here", -1.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    magnetic(c.strength, {1.0, 0.0, 0.0});
    const Walk w = step_from(1.0);
    EXPECT_TRUE(CMEMFL.lmgmap);
    EXPECT_EQ(TRACKR.ntrack, c.ntrack);
    EXPECT_EQ(w.step, 1.0);
    EXPECT_LT(dist(w.x, {start.x + 0.6, start.y, start.z + 0.8}), 1e-6);
    EXPECT_EQ(w.u.x, dir.x);
    EXPECT_EQ(w.u.z, dir.z);
  }
}

// --- electric fields -------------------------------------------------------------------

// A proton of 100 MeV along a field of 1 MV/cm gains q E L over 100 cm of
// vacuum, and moves straight.
TEST_F(FieldStep, ElectricFieldAlongTheMotionGivesQEL) {
  electric(1e-3, {0.0, 0.0, 1.0});
  const double m = PAPROP.am[1], ek = 0.1, p = std::sqrt(ek * (ek + 2.0 * m));
  const Walk w = walk(100.0, p);
  EXPECT_NEAR(CMEMFL.denelf, 0.1, 1e-7);
  EXPECT_LT(dist(w.x, {0.0, 0.0, 100.0}), 1e-9);
  EXPECT_DOUBLE_EQ(w.u.z, 1.0);
  // Against the motion the particle loses the same.
  walk(10.0, p, -1.0);
  EXPECT_NEAR(CMEMFL.denelf, -0.01, 1e-8);
  // Sub-steps are at most delfrk long.
  for (int i = 1; i <= TRACKR.ntrack; ++i) EXPECT_LE(TRACKR.ttrack[i], CMEMFL.delfrk * (1.0 + 1e-12));
}

// Integrated sub-steps of a pure magnetic field (the numerical method asked
// for everywhere) follow the exact helix and give no energy.
TEST_F(FieldStep, IntegratedSubStepsFollowTheHelix) {
  magnetic(1.0, {1.0, 0.0, 0.0});
  CMEMFL.lrkuti = true;
  const double R = radius(1.0, 1.0), L = 60.0;
  const Walk w = walk(L);
  EXPECT_LT(dist(w.x, on_circle(R, L)), 1e-7);
  EXPECT_NEAR(w.u.y, std::sin(L / R), 1e-9);
  EXPECT_NEAR(CMEMFL.denelf, 0.0, 1e-15);
  for (int i = 1; i <= TRACKR.ntrack; ++i) EXPECT_LE(TRACKR.ttrack[i], CMEMFL.delfrk * (1.0 + 1e-12));
}

// A transverse electric field bends the proton towards it and gives it the
// energy q E times the distance moved along the field.
TEST_F(FieldStep, TransverseElectricFieldBendsAndAccelerates) {
  electric(1e-3, {0.0, 1.0, 0.0});
  const double m = PAPROP.am[1], ek = 0.1, p = std::sqrt(ek * (ek + 2.0 * m));
  const Walk w = walk(10.0, p);
  EXPECT_GT(w.x.y, 0.0);
  EXPECT_NEAR(CMEMFL.denelf, 1e-3 * w.x.y, 1e-15);
  // Small deflection: y = q E L^2 / (2 p v), with p v = p^2 / E.
  const double e = ek + m, pv = p * p / e;
  EXPECT_NEAR(w.x.y, 1e-3 * 100.0 / (2.0 * pv), 0.02 * w.x.y);
}

// The default electric field routine, asked when ELCFIELD gave no uniform
// field: 1 GV/cm along z.
TEST_F(FieldStep, DefaultElectricFieldRoutine) {
  CMEMFL.lelfon(2, 1) = true;
  const double m = PAPROP.am[1], ek = 10.0, p = std::sqrt(ek * (ek + 2.0 * m));
  walk(1.0, p);
  EXPECT_NEAR(CMEMFL.denelf, 1.0, 1e-9);
}

}  // namespace
