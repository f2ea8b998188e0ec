// The procedures shared by the reaction mechanisms and the inelastic
// scattering mechanism.
#include <cmath>

#include "bme_fixture.h"
#include "ionion/percol.h"

namespace zqtest {
namespace {

using namespace zqora;

// Tests the procedures of the mechanism stage one at a time, then whole events from bme_inelastic,
// percol and runbme. The procedures exchange data through shared structures such as IONPBM,
// DENOVE, EXCSHA and DTEVT1, so a test fills these, usually with zqbme::describe_pair, before it
// calls anything. Event tests then sum the record in record_closure, which compares it with
// whatever pair IONPBM holds at that moment. Hence the pair is put back before the sum wherever a
// hand-over may have reduced it. Checks on random draws use tolerances matched to their number of
// draws.
constexpr double kPi = 3.141592653589793;

// Mean of theta under the density sin(theta) exp(-k theta) on [0, pi/2].
double mean_polar(double k) {
  // Midpoint rule. The step width and the normalisation of the density cancel in num / den, so
  // neither is computed.
  double num = 0.0, den = 0.0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double t = (i + 0.5) * kPi / 2 / n;
    const double w = std::sin(t) * std::exp(-k * t);
    num += t * w;
    den += w;
  }
  return num / den;
}

TEST_F(BmeTest, PolarDrawFollowsItsDensity) {
  for (double k : {0.5, 3.0, 12.0}) {
    double sum = 0.0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
      const double t = bme_polar_draw(k);
      ASSERT_GE(t, 0.0);
      ASSERT_LE(t, kPi / 2);
      sum += t;
    }
    // At k = 12 the density is close to t exp(-12 t), whose mean over 40000 draws scatters by
    // about 0.35%. The 1% tolerance is therefore under three standard errors, and fewer draws
    // would make the test fail at random.
    EXPECT_NEAR(sum / n, mean_polar(k), 0.01 * mean_polar(k)) << k;
  }
}

TEST_F(BmeTest, TruncatedMomentumStaysInItsWindowInBothBranches) {
  // cut is a fraction of p0, so the window runs from cut * p0 to pmax. In units of sl below p0 and
  // sr above it, the first case reaches about 5 and 5, the second 1.11 and 0.25, the third 0.5 and
  // 0.05.
  struct Case {
    double p0, pmax, sl, sr, cut;
  };
  // uL + uR >= 2 (normal deviates) and < 2 (uniform with rejection).
  for (const Case& c : {Case{1.0, 2.0, 0.2, 0.2, 0.001}, Case{1.0, 1.2, 0.9, 0.8, 0.0}, Case{1.0, 1.1, 2.0, 2.0, 0.001}}) {
    double lo = 1e30, hi = -1e30;
    for (int i = 0; i < 20000; ++i) {
      const double p = bme_truncated_momentum(c.p0, c.pmax, c.sl, c.sr, c.cut);
      lo = std::min(lo, p), hi = std::max(hi, p);
    }
    EXPECT_GE(lo, c.cut * c.p0);
    EXPECT_LE(hi, c.pmax);
    // The bounds alone would also hold for a routine that returned p0 every time; these two checks
    // require draws on both sides of it.
    EXPECT_LT(lo, c.p0);
    EXPECT_GT(hi, c.p0);
  }
}

TEST_F(BmeTest, ChargeDrawIsHypergeometricWhenWeightsAreFlat) {
  zqbme::describe_pair(12, 6, 40, 20, 50.0);
  IONPBM.tlanmu = 1e9;  // every weight 1
  const int ax = 10, a0 = 40, z0 = 20, n = 40000;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += bme_charge_draw(ax, a0, z0);
  // The hypergeometric mean is 10 * 20 / 40 = 5. One draw scatters by about 1.39, so the mean of
  // 40000 scatters by 0.007 and 0.03 is a little over four standard errors.
  EXPECT_NEAR(sum / n, 5.0, 0.03);
  // At low energy per mass unit the weights favour the least mass excess:
  // two nucleons of a carbon nucleus are a deuteron far more often than a
  // dineutron or a diproton.
  IONPBM.tlanmu = 1e-4;
  // Flat weights would give one proton in 6 * 6 / 66 = 55% of the draws, about 1090 of 2000, so
  // the limit of 1900 can only be met through the mass weights.
  int d = 0;
  for (int i = 0; i < 2000; ++i) d += bme_charge_draw(2, 12, 6) == 1;
  EXPECT_GT(d, 1900);
}

TEST_F(BmeTest, MeanAngleAbove90DegreesIsReplacedAndLogged) {
  zqbme::describe_pair(12, 6, 12, 6, 50.0);
  // k0 = 1 with a one-nucleon spectator of 12 wants about 92 degrees.
  const double k = bme_angle_slope(1.0, 1, 12, BmeTag::TL);
  // This is 89 degrees in radians, the replacement angle named in the message. It must be checked
  // here, because the next bme_angle_slope call leaves its own angle in MECMAN.themea.
  EXPECT_DOUBLE_EQ(MECMAN.themea, 1.5533430342749535);
  EXPECT_NEAR(pangcm(k), 0.0, 1e-5);
  EXPECT_NE(cap.err().find("BME/PERCOL: THEMEA =   89. deg   (for TL)"), std::string::npos) << cap.err();
  // A wanted angle below 90 degrees is kept.
  const double k0 = bme_k0(7.4, 0.25);
  EXPECT_DOUBLE_EQ(k0, 7.4 * std::pow(50.0, 0.25) + 1.5);
  const double kpf = bme_angle_slope(k0, 11, 12, BmeTag::PF);
  // Mean of theta under sin(theta) exp(-k0 theta) on [0, pi], in closed form. The wanted angle
  // adds 30 degrees times the fraction of nucleons lost: 1/12 here gives 2.5 + 5.4 = 7.9 degrees,
  // while k0 = 1 with 11/12 lost gives 27.5 + 64.7, the 92 degrees above.
  const double f = kPi / (std::exp(kPi * k0) + 1) + 2 * k0 / (k0 * k0 + 1);
  EXPECT_NEAR(MECMAN.themea, 30.0 / 12 * kPi / 180 + f, 1e-12);
  EXPECT_NEAR(pangcm(kpf), 0.0, 1e-5);
}

TEST_F(BmeTest, LaboratoryConversionKeepsTheMassAndMarksBodiesAtRest) {
  BmeCm cm;
  BmeBody b;
  b.m0 = 11.0, b.exc = 0.02;
  bme_to_lab(b, cm);
  // A polar angle lies in [0, pi], so 2 pi cannot be mistaken for a direction.
  EXPECT_DOUBLE_EQ(b.thlab, 2 * kPi);
  b.p[0] = 0.1;
  bme_to_lab(b, cm);
  EXPECT_DOUBLE_EQ(b.thlab, kPi / 2);
  cm.betacm = 0.3, cm.gamcm = 1 / std::sqrt(1 - 0.09);
  // The body moves backwards in the centre of mass, but the boost adds about 0.314 * 11.03 = 3.47
  // to its z momentum against 0.52 lost, so it ends up going forward.
  b.p[1] = -0.2, b.p[2] = -0.5;
  bme_to_lab(b, cm);
  // The invariant mass has to come out as m0 + exc = 11.02; the kinetic energy is likewise counted
  // from the excited mass, not from m0.
  const double m2 = b.lab[3] * b.lab[3] - b.lab[0] * b.lab[0] - b.lab[1] * b.lab[1] - b.lab[2] * b.lab[2];
  EXPECT_NEAR(std::sqrt(m2), 11.02, 1e-9);
  EXPECT_NEAR(b.tlab, b.lab[3] - 11.02, 1e-12);
  EXPECT_LT(b.thlab, kPi / 2);  // carried forward by the centre of mass
}

TEST_F(BmeTest, RecordEntriesOfNucleonsAndFragments) {
  BmeBody n, p, f;
  // p and f have the same mass and charge numbers, so only the last argument decides between a
  // proton entry and a fragment entry with its numbers in DTEVT2.
  n.a = 1, n.z = 0, p.a = 1, p.z = 1, f.a = 1, f.z = 1;
  bme_write_entry(1, n, true);
  bme_write_entry(2, p, true);
  bme_write_entry(3, f, false);
  EXPECT_EQ(DTEVT1.isthkk[1], 1);
  EXPECT_EQ(DTEVT1.idhkk[1], 2112);
  EXPECT_EQ(DTEVT1.idhkk[2], 2212);
  EXPECT_EQ(DTEVT1.isthkk[3], 1001);
  EXPECT_EQ(DTEVT2.idres[3], 1);
  EXPECT_EQ(DTEVT2.idxres[3], 1);
}

// The rescaling loop runs out: fscal, number of rescalings and message by
// pair and energy.
TEST_F(BmeTest, RescalingLimitsAndMessages) {
  struct Case {
    int at, zt;
    double e;
    bool he4;
    double fscal;
    int n;
    const char* text;
  };
  // 0.95^45 = 0.0994 is the first power below 0.1, and 0.95^24 = 0.292 the first below 0.3. The
  // energies 19.9 and 20.0 lie on either side of the change of step for helium; the last row shows
  // that the flag matters too.
  const Case cases[] = {
      {12, 6, 19.9, true, 0.95, 45, " RESAMPLING! fscal < 0.1 (4He+12C at   19.9 MeV/n)"},
      {16, 8, 19.9, true, 0.95, 24, " RESAMPLING! fscal < 0.3 (4He+^{ 16} 8 at   19.9 MeV/n)"},
      {12, 6, 20.0, true, 0.995, 22, " RESAMPLING! fscal < 0.5"},
      {12, 6, 19.9, false, 0.995, 22, " RESAMPLING! fscal < 0.5"},
  };
  for (const Case& c : cases) {
    // A capture per case keeps the text search from matching a message printed by an earlier case.
    Capture local;
    zqbme::describe_pair(4, 2, c.at, c.zt, c.e);
    OUTMER.lprbme = true, OUTMER.lunbme = 11;
    BmeCm cm = bme_cm_kinematics();
    BmeBody b[2];
    b[0].m0 = IONPBM.fmproj, b[1].m0 = IONPBM.fmtarg;
    // Momenta far too large for the available energy, so that no excitation can close the balance
    // and the loop runs to its limit. p2firs must be the square of the same momentum.
    b[0].p[2] = 1000.0, b[1].p[2] = -1000.0;
    EXCSHA.iicase = 2, EXCSHA.eesha1 = 0.5;
    EXCSHA.fmfirs = b[0].m0, EXCSHA.fmseco = b[1].m0, EXCSHA.p2firs = 1e6;
    double exctot = 0.0;
    EXPECT_FALSE(bme_share_excitation(b, 2, c.he4, exctot));
    EXPECT_NEAR(b[0].p[2], 1000.0 * std::pow(c.fscal, c.n), 1e-9) << c.e;
    EXPECT_NE(local.out().find(c.text), std::string::npos) << local.out();
    (void)cm;
  }
}

TEST_F(BmeTest, SharingFindsTheExcitationThatClosesEnergy) {
  zqbme::describe_pair(12, 6, 12, 6, 50.0);
  const BmeCm cm = bme_cm_kinematics();
  BmeBody b[2];
  b[0].m0 = IONPBM.fmproj, b[1].m0 = IONPBM.fmtarg;
  // Half the entrance momentum leaves energy over for excitation. With iicase 2, enecon gives 1 -
  // eesha1 = 0.7 of it to the first body and 0.3 to the second, and uses p2firs for both.
  b[0].p[2] = 0.5 * cm.pipt, b[1].p[2] = -0.5 * cm.pipt;
  EXCSHA.iicase = 2, EXCSHA.eesha1 = 0.3;
  EXCSHA.fmfirs = b[0].m0, EXCSHA.fmseco = b[1].m0, EXCSHA.p2firs = 0.25 * cm.pipt * cm.pipt;
  double exctot = 0.0;
  ASSERT_TRUE(bme_share_excitation(b, 2, false, exctot));
  EXPECT_NEAR(enecon(exctot), 0.0, 1e-8);
  EXPECT_GT(exctot, 0.0);
}

// Sums of the record entries against projectile plus target.
struct Closure {
  double de = 0.0, dp = 0.0;
  int da = 0, dz = 0;
};

Closure record_closure() {
  const Ionpbm& p = IONPBM;
  const double t = 0.001 * p.elabpn * p.iapbme;
  // The sums start from minus the entrance channel and should end at zero. Energies are in GeV, so
  // carbon at 50 MeV/n has t = 0.6; the target is at rest and adds only its mass.
  double e = -(p.fmproj + t + p.fmtarg), px = 0.0, py = 0.0, pz = -std::sqrt(t * (t + 2 * p.fmproj));
  int a = -(p.iapbme + p.iatbme), z = -(p.izpbme + p.iztbme);
  for (int i = 1; i <= DTEVT1.nhkk; ++i) {
    e += DTEVT1.phkk(4, i), px += DTEVT1.phkk(1, i), py += DTEVT1.phkk(2, i), pz += DTEVT1.phkk(3, i);
    // Status 1 marks a free nucleon, whose charge follows from its particle code. Other entries
    // carry mass and charge numbers in the two mother fields.
    if (DTEVT1.isthkk[i] == 1) {
      a += 1, z += DTEVT1.idhkk[i] == 2212;
    } else {
      a += DTEVT1.jmohkk(1, i), z += DTEVT1.jmohkk(2, i);
    }
  }
  return {std::abs(e), std::sqrt(px * px + py * py + pz * pz), a, z};
}

TEST_F(BmeTest, InelasticScatteringConservesEnergyMomentumAndNucleons) {
  struct Case {
    int ap, zp, at, zt;
    double e;
  };
  for (const Case& c : {Case{12, 6, 12, 6, 50.0}, Case{4, 2, 12, 6, 19.9}, Case{16, 8, 197, 79, 30.0},
                        Case{12, 6, 12, 6, 10.0}}) {
    zqbme::describe_pair(c.ap, c.zp, c.at, c.zt, c.e);
    // Half a unit beyond the distance at which the two spheres touch, so they do not overlap.
    DENOVE.bimpar = DENOVE.gerpro + DENOVE.gertar + 0.5;
    const BmeCm cm = bme_cm_kinematics();
    int two = 0, three = 0, events = 0;
    for (int i = 0; i < 400; ++i) {
      bool lresampl = false;
      // Cleared before the call so that the check below shows this event set it.
      OUTMER.linesc = false;
      bme_inelastic(cm, lresampl);
      if (lresampl) continue;
      ++events;
      ASSERT_TRUE(OUTMER.linesc);
      const Closure cl = record_closure();
      ASSERT_LT(cl.de, 1e-6) << c.ap << " " << c.e;
      ASSERT_LT(cl.dp, 1e-6);
      ASSERT_EQ(cl.da, 0);
      ASSERT_EQ(cl.dz, 0);
      (DTEVT1.nhkk == 2 ? two : three) += 1;
      if (DTEVT1.nhkk == 3) {
        EXPECT_EQ(DTEVT1.isthkk[2], 1);
        EXPECT_EQ(DTEVT1.phkk(5, 2), bme_ground_mass(1, DTEVT1.idhkk[2] == 2212));
      }
    }
    // Resampled events are skipped unchecked, so a minimum count is needed; without it the loop
    // could pass having tested nothing.
    EXPECT_GT(events, 300) << c.ap << " " << c.e;
    // Far below 40 MeV/n the nucleon is nearly always absorbed.
    if (c.e <= 10.0) {
      EXPECT_GT(two, 0.9 * events);
    }
    if (c.e >= 50.0) {
      EXPECT_GT(three, 0);
    }
  }
}

// Peripheral collisions over the whole range of impact parameters, with and
// without the hand-over of the middle source: every event closes, and the
// mechanisms of the overlap all occur.
TEST_F(BmeTest, PeripheralCollisionsCloseInEveryMechanism) {
  struct Case {
    int ap, zp, at, zt;
    double e;
    bool lms2buf;
  };
  const Case cases[] = {{12, 6, 12, 6, 50.0, false}, {12, 6, 12, 6, 50.0, true}, {16, 8, 197, 79, 30.0, false},
                        {16, 8, 197, 79, 30.0, true}, {4, 2, 12, 6, 19.9, false}, {4, 2, 12, 6, 20.0, true}};
  for (const Case& c : cases) {
    zqbme::describe_pair(c.ap, c.zp, c.at, c.zt, c.e);
    const Ionpbm pair = IONPBM;
    const double bmax = DENOVE.gerpro + DENOVE.gertar;
    int events = 0, transfer = 0, fusion = 0, three = 0, handed = 0;
    for (int i = 0; i < 300; ++i) {
      IONPBM = pair;
      zrbmcm();
      DTEVT1.nhkk = 0;
      OUTMER.linesc = OUTMER.ltrans = OUTMER.l3bifu = OUTMER.l3body = false;
      // The square root makes b uniform over the disc of radius bmax, as for a real beam: a random
      // number of 0.25 gives bmax / 2.
      DENOVE.bimpar = bmax * std::sqrt(zqrndm());
      bool lresampl = false;
      percol(lresampl, c.lms2buf);
      // Keep what percol left in IONPBM for counting hand-overs, then restore the entrance pair,
      // which record_closure reads.
      const Ionpbm after = IONPBM;
      IONPBM = pair;
      if (lresampl) continue;
      ++events;
      transfer += OUTMER.ltrans, fusion += OUTMER.l3bifu, three += OUTMER.l3body;
      handed += after.iapbme != pair.iapbme || after.iatbme != pair.iatbme;
      const Closure cl = record_closure();
      ASSERT_LT(cl.de, 1e-6) << c.ap << " " << c.at << " " << c.e << " " << c.lms2buf;
      ASSERT_LT(cl.dp, 1e-6);
      ASSERT_EQ(cl.da, 0);
      ASSERT_EQ(cl.dz, 0);
    }
    EXPECT_GT(events, 200);
    EXPECT_GT(transfer + fusion + three, 0) << c.ap << " " << c.e;
    if (c.ap == 12 && c.lms2buf) {
      EXPECT_GT(handed, 0);
    }
  }
}

TEST_F(BmeTest, MiddleSourceOutsideTheHandOverWindowIsNotHandedOver) {
  zqbme::describe_pair(12, 6, 12, 6, 50.0);
  const Ionpbm pair = IONPBM;
  for (double elab : {11.99, 101.01}) {
    // bme_hand_over writes the equivalent energy to IONPBM.elabpn even when it refuses, so the
    // pair is reset for the second energy.
    IONPBM = pair;
    BmeBody ms;
    ms.a = 20, ms.z = 10;
    ms.m0 = bme_ground_mass(20, 10);
    // Laboratory total energy giving the wanted equivalent energy of the
    // virtual pair (12,6) on (8,4) after a projectile-side spectator of 4.
    const double fmvp = bme_ground_mass(8, 4);
    // Target at rest plus virtual projectile, less the mass of the middle source: at 11.99 MeV/n
    // the projectile brings 0.001 * 11.99 * 8 = 0.0959 GeV of kinetic energy.
    ms.tlab = fmvp + pair.fmtarg + 0.001 * elab * 8 - ms.m0;
    EXPECT_FALSE(bme_hand_over(ms, 4, 2, 0, 0, "a", "b")) << elab;
    EXPECT_NEAR(IONPBM.elabpn, elab, 1e-9);
  }
  // Reduced partners of 4 and 4 nucleons do not qualify.
  IONPBM = pair;
  BmeBody ms;
  EXPECT_FALSE(bme_hand_over(ms, 8, 4, 8, 4, "a", "b"));
}

// Turns MeV per nucleon into GeV per atomic mass unit, the unit runbme is given. Carbon-12 has no
// mass excess, so 5 MeV/n becomes exactly 0.005; other nuclei shift slightly.
double kinetic_per_mass_unit(int a, int z, double e) {
  return 0.001 * e * a * kBmeAmu / (a * kBmeAmu + 0.001 * zqbme::mass_excess(a, z));
}

// Whole events of the steering: the share of complete fusion, and closure
// of every event against projectile plus target.
TEST_F(BmeTest, SteeringChoosesFusionByItsCrossSectionAndCloses) {
  struct Case {
    int ap, zp, at, zt;
    double e, fusion_min, fusion_max;
    int n;
  };
  const Case cases[] = {
      {12, 6, 12, 6, 5.0, 0.85, 1.0, 200},   // sigma_CF / sigma_R = 0.97
      {12, 6, 12, 6, 120.0, 0.0, 0.0, 200},  // no fusion above 101 MeV/n
      {4, 2, 5, 3, 20.0, 0.0, 1.0, 10},      // the lightest pair beyond 4 on 4 proceeds
      {16, 8, 197, 79, 30.0, 0.0, 1.0, 200},
      {4, 2, 12, 6, 19.9, 0.0, 1.0, 200},
  };
  for (const Case& c : cases) {
    int fused = 0;
    const int n = c.n;
    for (int i = 0; i < n; ++i) {
      zrbmcm();
      DTEVT1.nhkk = 0;
      // Starts as true so that runbme has to clear it itself.
      bool rejected = true;
      runbme(kinetic_per_mass_unit(c.ap, c.zp, c.e), c.ap, c.zp, c.at, c.zt, rejected);
      ASSERT_FALSE(rejected);
      ASSERT_GT(DTEVT1.nhkk, 0);
      fused += OUTMER.lcfhap;
      // The mechanism stage may have reduced the pair for a hand-over.
      IONPBM.iapbme = c.ap, IONPBM.izpbme = c.zp, IONPBM.iatbme = c.at, IONPBM.iztbme = c.zt;
      IONPBM.elabpn = c.e;
      const Closure cl = record_closure();
      ASSERT_LT(cl.de, 1e-6) << c.ap << " " << c.at << " " << c.e;
      ASSERT_LT(cl.dp, 1e-6);
      ASSERT_EQ(cl.da, 0);
      ASSERT_EQ(cl.dz, 0);
    }
    // The limits are fractions of n: 0.85 of 200 asks for at least 170 fusions, and 0.0 for both
    // limits forbids even one.
    EXPECT_GE(fused, c.fusion_min * n) << c.ap << " " << c.e;
    EXPECT_LE(fused, c.fusion_max * n) << c.ap << " " << c.e;
  }
}

TEST_F(BmeTest, CompositeBeyond130ProtonsDoesNotFuse) {
  // 70 + 70 = 140 protons exceed the limit and give the refusal code 1; the carbon pair, with 12,
  // gives 0.
  zqbme::describe_pair(136, 70, 136, 70, 8.0);
  EXPECT_EQ(bme_fusion_composite(), 1);
  zqbme::describe_pair(12, 6, 12, 6, 8.0);
  EXPECT_EQ(bme_fusion_composite(), 0);
}

// The target-like angle follows the projectile-like one always below a
// middle-source share of 0.25, with probability 0.4 at 0.3, never from 1/3.
TEST_F(BmeTest, TargetLikeAngleCorrelationByMiddleSourceShare) {
  struct Case {
    double rewems, probability;
  };
  // Between 0.25 and 1/3 the probability falls linearly: (1/3 - 0.3) / (1/3 - 1/4) = 0.4. Both
  // ends of the range are tested exactly.
  for (const Case& c : {Case{0.2499, 1.0}, Case{0.25, 1.0}, Case{0.3, 0.4}, Case{1.0 / 3.0, 0.0}, Case{0.5, 0.0}}) {
    int n = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) n += bme_tl_correlated(c.rewems);
    EXPECT_NEAR(static_cast<double>(n) / draws, c.probability, 0.015) << c.rewems;
  }
}

TEST_F(BmeTest, InelasticPrintsItsHeaderAndTable) {
  zqbme::describe_pair(12, 6, 12, 6, 50.0);
  OUTMER.lprbme = true, OUTMER.lunbme = 11;
  DENOVE.bimpar = DENOVE.gerpro + DENOVE.gertar + 0.5;
  bool lresampl = false;
  bme_inelastic(bme_cm_kinematics(), lresampl);
  const std::string out = cap.out();
  // Title and impact parameter are searched as one string, so they must stand on consecutive
  // lines.
  EXPECT_NE(out.find(" INELASTIC SCATTERING\n  impact parameter [fm] "), std::string::npos) << out;
  EXPECT_NE(out.find(" A   Z      Estar           T           theta"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
