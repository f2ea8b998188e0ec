// The reference-system distributions, the multiplicity and emission
// probabilities, the pre-equilibrium emission steps and the de-excitation of
// a composite into the event record.
#include <cmath>
#include <set>

#include "bme_fixture.h"
#include "records/prepar.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kPi = 3.141592653589793;

// Only the pair and the energy change here. The reference system already drawn stays in force
// until ANENSA.lsysid is raised, so tests that want a new draw set that flag before angdis.
void set_pair(int al, int zl, int ah, int zh, double e) {
  IONPBM.ialigh = al, IONPBM.izligh = zl, IONPBM.iaheav = ah, IONPBM.izheav = zh;
  IONPBM.elabpn = e;
}

// The committed files' cumulative angular probability at 2 degrees for E.
double cumulative_at_2_degrees(double e) {
  // The ratio is the integral of exp(a cos t) sin t from 0 to 2 degrees over that from 0 to 180
  // degrees; the factor 1/a cancels. At 12 MeV a is 0.5 and the result about 4.8e-4.
  const double a = 0.5 + 0.03 * (e - 12);
  return (std::exp(a) - std::exp(a * std::cos(2 * kPi / 180))) / (std::exp(a) - std::exp(-a));
}

TEST(BmeLocate, CountsTheEntriesStrictlyBelow) {
  const double xx[5] = {1, 2, 2, 2, 3};
  struct Case {
    double x;
    int j;
  };
  // An equal entry is not counted: 2 has only the 1 below it and gives 1, while 2.5 passes all
  // three 2s and gives 4. A value above the last entry gives the length, 5.
  for (const Case c : {Case{0.5, 0}, {1, 0}, {1.5, 1}, {2, 1}, {2.5, 4}, {3, 4}, {4, 5}}) {
    int j = -1;
    locate(xx, 5, c.x, j);
    EXPECT_EQ(j, c.j) << c.x;
  }
  int j = -1;
  locate(MULPRO.enpenp.data(), 5, 30.0, j);
  EXPECT_EQ(j, 1);
}

struct SystemCase {
  int al, zl, ah, zh;
  std::set<std::string> names;
};

TEST_F(BmeTest, ReferenceSystemIsTheSameOrTheNearestInAsymmetry) {
  // The names are the systems equally near to the pair. 40 on 40 has no asymmetry, and OO and CC
  // tie for it, so each should get about 300 of the 600 draws.
  for (const SystemCase& c : {SystemCase{12, 6, 16, 8, {"CO"}}, {16, 8, 32, 16, {"Li8O", "B8O"}},
                              {40, 20, 40, 20, {"OO", "CC"}}, {12, 6, 18, 9, {"MgO", "B8C", "Li8C"}},
                              {12, 6, 228, 90, {"OAu"}}}) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 600; ++i) {
      set_pair(c.al, c.zl, c.ah, c.zh, 30.0);
      ANENSA.lsysid = true;
      angdis(4);
      ++seen[std::string(AESCH2.chosys.trimmed())];
      EXPECT_EQ(ANENSA.isyste, static_cast<int>(AESCH2.chosys.len_trim()));
    }
    // The equal sizes together with the membership check below make the two sets identical: no
    // system is missing and none is extra.
    EXPECT_EQ(seen.size(), c.names.size()) << c.ah;
    for (const auto& [name, count] : seen) {
      EXPECT_TRUE(c.names.count(name)) << name;
      EXPECT_NEAR(count, 600.0 / c.names.size(), 60.0) << name;
    }
  }
  // The system stays chosen until the next emitter.
  set_pair(12, 6, 16, 8, 30.0);
  // The flag is not raised here, so 12 on 16, which drew CO in the first case, still reports the
  // OAu of the last one. This check therefore depends on the order of the cases above.
  angdis(1);
  EXPECT_EQ(AESCH2.chosys.trimmed(), "OAu");
  EXPECT_EQ(AESCH2.partty.trimmed(), "neu");
}

TEST_F(BmeTest, EnergyLineIsTheNearerTabulatedEnergyAtRandom) {
  struct Case {
    double e, lower, upper, share;  // share of the lower line
  };
  // The nearer line is the likelier one: 13.5 lies 0.5 below 14 on a spacing of 2, so the line at
  // 12 gets 0.5 / 2 = 0.25. Beyond the last line, at 100.5, there is no draw.
  for (const Case c : {Case{12, 12, 12, 1.0}, {13, 12, 14, 0.5}, {13.5, 12, 14, 0.25}, {100.5, 100, 100, 1.0}}) {
    int lower = 0;
    for (int i = 0; i < 800; ++i) {
      set_pair(16, 8, 16, 8, c.e);
      ANENSA.lsysid = true;
      angdis(1);
      const double f = ANENSA.fthfth[1];
      // The lines at 12 and 14 MeV differ by about 2.5e-5 at this angle, so a tolerance of 1e-7
      // tells which one was taken.
      const bool low = std::fabs(f - cumulative_at_2_degrees(c.lower)) < 1e-7;
      EXPECT_TRUE(low || std::fabs(f - cumulative_at_2_degrees(c.upper)) < 1e-7) << c.e;
      lower += low;
    }
    EXPECT_NEAR(lower / 800.0, c.share, 0.06) << c.e;
  }
}

TEST_F(BmeTest, SpectrumParametersAtTheNearerTabulatedAngle) {
  set_pair(16, 8, 16, 8, 12.0);
  ANENSA.lsysid = true;
  // ddspec receives nothing but an angle, so the system, energy and particle must be settled by
  // this call first. The energy of 12 sits on a tabulated line, which leaves the angle as the only
  // random choice.
  angdis(2);
  auto slope = [](double deg) { return 1.0 / (5.2 * (1 - 0.4 * deg / 180)); };
  struct Case {
    double angle, lower, upper, share;
  };
  for (const Case c : {Case{0.5, 2, 2, 1.0}, {1.9, 2, 2, 1.0}, {3.0, 2, 4, 0.5}, {179.0, 178, 178, 1.0}}) {
    int lower = 0;
    for (int i = 0; i < 800; ++i) {
      ddspec(c.angle);
      EXPECT_EQ(ANENSA.p0p0p0, 1.0);
      // Neighbouring angles differ little, 0.19317 at 2 degrees against 0.19403 at 4, but that is
      // still 0.4 %, far above the tolerance.
      const bool low = std::fabs(ANENSA.p2p2p2 / slope(c.lower) - 1) < 1e-6;
      EXPECT_TRUE(low || std::fabs(ANENSA.p2p2p2 / slope(c.upper) - 1) < 1e-6) << c.angle;
      lower += low;
    }
    EXPECT_NEAR(lower / 800.0, c.share, 0.06) << c.angle;
  }
}

TEST_F(BmeTest, MultiplicityOfAReferenceSystemComesFromItsFit) {
  set_pair(16, 8, 16, 8, 50.0);
  double tomu = 0.0;
  totmul(tomu);
  EXPECT_NEAR(tomu, 7.087, 1e-12);
  // A separation energy still at 0 tells that the fit was used and not the formula for other
  // pairs, which needs it.
  EXPECT_EQ(PREPAR.seneut, 0.0);
  set_pair(12, 6, 40, 20, 50.0);
  totmul(tomu);
  EXPECT_NEAR(tomu, 0.191481 * 50 - 0.540574 - 0.000599459 * 2500, 1e-12);
  set_pair(16, 8, 16, 8, 11.9);
  totmul(tomu);
  EXPECT_EQ(tomu, 0.0);
  // The fits of the emission probabilities, by data index.
  set_pair(16, 8, 16, 8, 50.0);
  const double e = 50.0;
  const double expected[7] = {0,
                              0.2603 + 0.0005111 * e,
                              0.3546 + 0.1519 * std::exp(-0.06112 * e),
                              0.1176 * (1 - std::exp(-0.08685 * e)),
                              0.1646 + 0.0008026 * e - 4.451e-5 * e * e + 2.797e-7 * e * e * e,
                              0.06619 * (1 - std::exp(-0.04434 * e)),
                              0.06757 * (1 - std::exp(-0.0345 * e))};
  for (int ip = 1; ip <= 6; ++ip) EXPECT_NEAR(parpro(ip), expected[ip], 1e-14) << ip;
  EXPECT_EQ(parpro(7), 0.0);
}

// Carbon on neon (no reference system): the multiplicity formula in the
// separation energies of sulphur-32, at and between the tabulated energies.
TEST_F(BmeTest, MultiplicityOfOtherPairsIsInterpolatedInTheTable) {
  const Mulpro& m = MULPRO;
  const double mu = 12.0 * 20 / 32;
  struct Case {
    double e;
    int lo, hi;
    double f;  // share of the upper column
  };
  // 30 is itself the second tabulated energy, but locate counts only one entry below it, so the
  // interval is 1 to 2 with full weight on the upper column. 40 lies halfway between columns 2 and
  // 3; from 100 upwards the fifth column is used alone.
  for (const Case c : {Case{12, 1, 1, 0}, {30, 1, 2, 1}, {40, 2, 3, 0.5}, {100, 5, 5, 0}, {120, 5, 5, 0}}) {
    set_pair(12, 6, 20, 10, c.e);
    double tomu = 0.0;
    totmul(tomu);
    const double ssum = PREPAR.seneut + PREPAR.seprot;
    ASSERT_GT(ssum, 10.0);
    ASSERT_LT(ssum, 29.0);
    auto t = [&](int k) { return m.aaaatm[k] + m.bbbbtm[k] * mu + m.cccctm[k] * ssum * 0.5 * 16; };
    EXPECT_NEAR(tomu, t(c.lo) + c.f * (t(c.hi) - t(c.lo)), 1e-12) << c.e;
    EXPECT_GT(tomu, 0.0);
  }
  // Separation energies of sulphur-32 from the mass table.
  EXPECT_NEAR(PREPAR.seneut, 15.04, 0.05);
  EXPECT_NEAR(PREPAR.seprot, 8.86, 0.05);
  // mu = 15 exactly is outside the range of the formula.
  set_pair(24, 12, 40, 20, 50.0);
  // Starting from 1 proves that totmul writes the 0 itself.
  double tomu = 1.0;
  totmul(tomu);
  EXPECT_EQ(tomu, 0.0);
}

TEST(BmeSteps, MultiplicityIsSplitIntoStepsOfOneFifth) {
  struct Case {
    double tomu;
    int ntot;
    double last;
  };
  PREDEE.dmulti = 0.2;
  // The count is rounded up and the last step takes the rest: 1.07 is five steps of 0.2 and one of
  // 0.07. An exact multiple such as 0.4 gets no empty extra step, and 0 gives no step with the
  // remainder left at 0.2.
  for (const Case c : {Case{0.0, 0, 0.2}, {0.4, 2, 0.2}, {0.5, 3, 0.1}, {1.07, 6, 0.07}, {7.087, 36, 0.087}}) {
    EXPECT_EQ(buffal_steps(c.tomu), c.ntot) << c.tomu;
    EXPECT_NEAR(PREDEE.rmulti, c.last, 1e-12) << c.tomu;
  }
  expect_abort([] { buffal_steps(300.2); }, "BUFFAL", "TOO MANY EMISSION STEPS");
}

TEST_F(BmeTest, SpinOfAFusionNucleusHasDensityTwoJPlusOne) {
  comfus(0.0);
  EXPECT_EQ(PREDEE.ajsajs, 0.0);
  comfus(-3.0);
  EXPECT_EQ(PREDEE.ajsajs, 0.0);
  double sum = 0.0;
  for (int i = 0; i < 4000; ++i) {
    comfus(10.0);
    ASSERT_GE(PREDEE.ajsajs, 0.0);
    ASSERT_LE(PREDEE.ajsajs, 10.0);
    sum += PREDEE.ajsajs;
  }
  // The mean of J under 2J + 1 from 0 to 10 is (2 * 1000 / 3 + 50) / (100 + 10) = 6.52; a flat
  // density would give 5 and fail.
  EXPECT_NEAR(sum / 4000, (2000.0 / 3 + 50) / 110, 0.15);
}

// Oxygen on oxygen fused at e MeV per nucleon, handed to buffal.
void fuse_oxygen(double e) {
  zqbme::describe_pair(16, 8, 16, 8, e);
  double l = 0.0;
  zqbme::fusion_cross_section(l);
  // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
  ASSERT_TRUE(zqbme::fusion_composite());
}

TEST_F(BmeTest, CompositeBelowTwelveMevPerNucleonIsOneResidual) {
  fuse_oxygen(8.0);
  // Copied first because buffal works on PREDEE itself, and the checks need the values handed
  // over.
  const Predee before = PREDEE;
  buffal();
  const Dtevt1& e = DTEVT1;
  ASSERT_EQ(e.nhkk, 1);
  EXPECT_EQ(e.isthkk[1], 1001);
  EXPECT_EQ(e.jmohkk(1, 1), 32);
  EXPECT_EQ(e.jmohkk(2, 1), 16);
  EXPECT_EQ(DTEVT2.idres[1], 32);
  // The mass excess is in MeV and the rest in GeV, hence the factor 0.001.
  EXPECT_NEAR(e.phkk(5, 1), 32 * kBmeAmu + 0.001 * zqbme::mass_excess(32, 16) + before.eexccn, 1e-12);
  EXPECT_NEAR(e.phkk(3, 1), before.pztot0, 1e-12);
  EXPECT_NEAR(e.phkk(4, 1), before.eetot0, 1e-12);
  EXPECT_TRUE(OUTMER.lcfhap);
}

TEST_F(BmeTest, MiddleSourceKeepsItsSpinAndIsNoFusion) {
  fuse_oxygen(8.0);
  PREDEE.mseqcn = 1;
  PREDEE.ajs0ms = 3.5;
  buffal();
  EXPECT_EQ(PREDEE.ajsajs, 3.5);
  EXPECT_FALSE(OUTMER.lcfhap);
}

TEST_F(BmeTest, EmittedParticlesAreGroupedByKindBeforeTheResidual) {
  fuse_oxygen(50.0);
  const Predee hand_over = PREDEE;
  const Dtevt1& e = DTEVT1;
  int emitted = 0;
  for (int n = 0; n < 200; ++n) {
    zrbmcm();
    // Each composite must start from the same emitter. Restoring after zrbmcm also undoes anything
    // that call may have written to PREDEE.
    PREDEE = hand_over;
    buffal();
    int previous = 0;
    double esum = 0.0, pzsum = 0.0;
    for (int k = 1; k <= e.nhkk; ++k) {
      esum += e.phkk(4, k);
      pzsum += e.phkk(3, k);
      if (k == e.nhkk) {
        EXPECT_EQ(e.isthkk[k], 1001);
        EXPECT_GT(e.jmohkk(1, k), 4);
        continue;
      }
      ++emitted;
      // List index from the kind: t, 3He, alpha, d, p, n.
      int a = e.jmohkk(1, k), z = e.jmohkk(2, k), index = 0;
      // Nucleons are known by their particle code and carry no mass number here. Nuclei are sorted
      // by A, and A = 3 by charge: z = 2 gives index 2, z = 1 gives 1. This is not the index of
      // angdis, where 1 is the neutron.
      if (e.isthkk[k] == 1) {
        EXPECT_TRUE(e.idhkk[k] == 2112 || e.idhkk[k] == 2212);
        EXPECT_EQ(a, 0);
        index = e.idhkk[k] == 2212 ? 5 : 6;
      } else {
        EXPECT_EQ(e.isthkk[k], 1001);
        EXPECT_EQ(DTEVT2.idres[k], a);
        EXPECT_EQ(DTEVT2.idxres[k], z);
        index = a == 2 ? 4 : a == 4 ? 3 : z == 2 ? 2 : 1;
      }
      EXPECT_GE(index, previous);
      previous = index;
    }
    EXPECT_NEAR(esum, hand_over.eetot0, 1e-9 * hand_over.eetot0);
    EXPECT_NEAR(pzsum, hand_over.pztot0, 1e-9 * hand_over.eetot0);
  }
  EXPECT_GT(emitted, 200 * 6);
}

// Mean polar angle (emitter frame) of the emissions of 100 composites.
double mean_emission_angle() {
  const Predee hand_over = PREDEE;
  double sum = 0.0;
  int n = 0;
  for (int c = 0; c < 100; ++c) {
    zrbmcm();
    PREDEE = hand_over;
    buffal();
    // A step that emitted nothing has memopt 0 and is left out of the mean.
    for (int it = 1; it <= 36; ++it)
      if (PREDEE.memopt[it] > 0) sum += PREDEE.fmemcm(it, 2), ++n;
  }
  return sum / n;
}

TEST_F(BmeTest, InverseKinematicsTurnsThePolarAngles) {
  zqbme::describe_pair(16, 8, 20, 10, 50.0);
  ASSERT_TRUE(zqbme::fusion_composite());
  EXPECT_FALSE(IONPBM.linvpt);
  // The bounds are 72 and 108 degrees, mirror images about 90: with the heavier nucleus as
  // projectile, forward emission becomes backward.
  EXPECT_LT(mean_emission_angle(), 0.4 * kPi);
  zqbme::describe_pair(20, 10, 16, 8, 50.0);
  ASSERT_TRUE(zqbme::fusion_composite());
  EXPECT_TRUE(IONPBM.linvpt);
  EXPECT_GT(mean_emission_angle(), 0.6 * kPi);
}

// Carbon on neon (no reference system) with emission probabilities of 0,
// or all negative: the unnormalised sums never pass a draw, nothing leaves.
TEST_F(BmeTest, NoEmissionWhenNoProbabilityIsPositive) {
  for (double value : {0.0, -0.5}) {
    Mulpro& m = MULPRO;
    for (Mulpro::Row* r : {&m.fnepr0, &m.propr0, &m.deupr0, &m.tripr0, &m.he3pr0, &m.alppr0, &m.fnepr1,
                           &m.propr1, &m.deupr1, &m.tripr1, &m.he3pr1, &m.alppr1}) {
      r->fill(value);
    }
    zqbme::describe_pair(12, 6, 20, 10, 50.0);
    double l = 0.0;
    zqbme::fusion_cross_section(l);
    ASSERT_TRUE(zqbme::fusion_composite());
    zrbmcm();
    buffal();
    // The multiplicity coefficients were left alone, so emission steps did take place and it is
    // the probabilities that stopped every particle.
    EXPECT_GT(PREDEE.rmulti, 0.0);
    EXPECT_EQ(DTEVT1.nhkk, 1) << value;
    EXPECT_EQ(DTEVT1.jmohkk(1, 1), 32) << value;
  }
  // The table is global to the process; without this, later tests would read the overwritten rows.
  MULPRO = Mulpro{};
}

// An emitter left with 3 protons emits only neutrons, and keeps 3 of them.
TEST_F(BmeTest, EmitterWithThreeProtonsEmitsOnlyNeutrons) {
  fuse_oxygen(50.0);
  const Predee hand_over = PREDEE;
  buffal();  // the particle list and its masses
  for (int n = 0; n < 50; ++n) {
    PREDEE = hand_over;
    PREDEE.dmulti = 0.2;
    // A full last step makes all 36 steps equal, so neutrons get every chance to run down to the
    // limit.
    PREDEE.rmulti = 0.2;
    PREDEE.pxresl = PREDEE.pyresl = 0.0;
    PREDEE.pzresl = hand_over.pztot0 * kBmeReduced;
    PREPAR.innucl[1] = 8, PREPAR.innucl[2] = 3;
    PREPAR.nenucl[1] = PREPAR.nenucl[2] = 0;
    double exc = PREDEE.eexccn;
    preequ(36, exc);
    for (int it = 1; it <= 36; ++it) EXPECT_TRUE(PREDEE.memopt[it] == 0 || PREDEE.memopt[it] == 6) << it;
    EXPECT_EQ(PREPAR.innucl[2], 3);
    // From 8 neutrons at most 5 can leave.
    EXPECT_GE(PREPAR.innucl[1], 3);
  }
}

}  // namespace
}  // namespace zqtest
