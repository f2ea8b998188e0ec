// The nucleon potential: energy-dependence factor, point potential and
// local Fermi energy, and the radial tables of nucvpi with the builder frame.
#include <cmath>
#include <vector>

#include "cascade/medium_fixture.h"
#include "cascade/potframe.h"
#include "records/part.h"

namespace zqtest {
namespace {

class Potential : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    CURRPT.iptcur = 2;
    for (int k = 1; k <= 2; ++k) {
      NUCSFT.bnvpsf(k, 2) = 0.008;
      NUCSFT.v0cesf(k, 2) = -0.045;
      NUCPOT.vpedge(k, 2) = -0.038;
      NUCGEO.bnenrg(k, 2) = 0.006;
    }
  }
};

TEST_F(Potential, FactorIsOneAtTheFermiSurface) {
  // The rational form reaches 1 there when its cap does not apply (h > 0).
  for (int k = 1; k <= 2; ++k) NUCPOT.vpsqmx(k, 2) = NUCPOT.vqmxrd(k, 2) = 0.1;
  struct Form {
    bool lexpif, lexpln;
  };
  for (const Form form : {Form{true, false}, Form{false, true}, Form{false, false}})
    for (int n = 0; n <= 4; ++n)
      for (int inc = 1; inc <= 2; ++inc) {
        INCPOT.lexpif(inc, 2) = form.lexpif;
        INCPOT.lexpln(inc, 2) = form.lexpln;
        INCPOT.ieptrd[inc] = INCPOT.keptrd[inc] = n;
        EXPECT_DOUBLE_EQ(fednuc(inc, 0.0, 0.03, 0.01), 1.0) << form.lexpif << form.lexpln << " " << n;
      }
}

TEST_F(Potential, FactorForms) {
  const double e = std::exp(-1.0);
  struct Case {
    double eabfer;
    bool lexpif, lexpkf, lexpln;
    double f;
  };
  const Case cases[] = {
      {0.16, false, false, true, -0.1 + 1.1 * e},  // exponential above
      {-0.03, false, false, true, 1 + 1.1 * 0.03 / 0.16},  // its tangent below
      {-0.16, true, false, false, -0.1 + 1.1 / e},  // exponential below
      {0.16, false, true, false, -0.1 + 1.1 * e},
      // Rational: a = 0.16, b = -0.1, h = -1.6, capped at x = 0.5/h = -0.3125.
      {0.16, false, false, false, (0.16 + 0.3125 - 1.6 * 0.3125 * 0.3125) / (0.16 + 0.008 - 1.6 * 0.008 * 0.008)},
  };
  for (const Case& c : cases) {
    INCPOT.lexpif(2, 2) = c.lexpif;
    INCPOT.lexpkf(2, 2) = c.lexpkf;
    INCPOT.lexpln(2, 2) = c.lexpln;
    EXPECT_NEAR(fednuc(2, c.eabfer, 0.03, 0), c.f, 1e-14) << c.eabfer;
  }
  // Density dependence: form 3 is V0/d above the Fermi level, d/V0 below.
  for (int k = 1; k <= 2; ++k) INCPOT.ieptrd[k] = INCPOT.keptrd[k] = 3;
  const double d = -0.03 - 0.008;
  EXPECT_DOUBLE_EQ(vecdrd(2, 0.1, 0.03, 0), -0.045 / d);
  EXPECT_DOUBLE_EQ(vecdrd(2, -0.1, 0.03, 0), d / -0.045);
  EXPECT_DOUBLE_EQ(vecdrd(1, -0.1, 0.03, 0.01), (d - 0.01) / -0.045);
}

TEST_F(Potential, RationalFormIsNeverNegative) {
  INCPOT.lexpln(1, 2) = INCPOT.lexpln(2, 2) = false;
  for (const double q : {-0.1, 0.1, 0.5})
    for (int k = 1; k <= 2; ++k) {
      NUCPOT.vpsqmx(k, 2) = NUCPOT.vqmxrd(k, 2) = q;
      for (double e = -1.0; e <= 3.0; e += 0.01) EXPECT_GE(fednuc(k, e, 0.03, 0.01), 0.0) << q << " " << e;
    }
}

TEST_F(Potential, FermiSurface) {
  // Inside the nucleus at the Fermi surface the total energy is -bnenrg.
  NUCGEO.bnenrg(2, 2) = 0.008;
  EXPECT_DOUBLE_EQ(vponuc(2, 0, 0.035, 0, 1), -0.043);
  EXPECT_DOUBLE_EQ(ekfrnc(2, 0, 0.035, 0, 1), 0.035);
  NUCSFT.zbourd[2] = 0.9;
  EXPECT_DOUBLE_EQ(vponuc(1, 0, 0.035, 0.012, 0.3), -(0.035 + 0.006));
  EXPECT_DOUBLE_EQ(ekfrnc(1, 0, 0.035, 0.012, 0.3), 0.035);
}

TEST_F(Potential, BoundProtonsFeelTheReducedCoulombEnergy) {
  NUCSFT.zbourd[2] = 0.9;
  const double bs = 0.008 - 0.006, vcoulc = 0.015, ekfloc = 0.035;  // inside: the edge is at 0.03
  for (const double e : {-0.01, 0.0, 0.01, 0.2}) {
    const double vc = e <= 0 ? 0.9 * vcoulc : vcoulc;
    // etmrad is negative: no reduction at or below the Fermi level.
    const double rtm = e > 0 ? e * e / (e * e + 0.0004) : 0.0, rtmact = 1 - rtm + rtm * 0.7;
    const double fk = fednuc(1, e, ekfloc, vcoulc);
    EXPECT_NEAR(vponuc(1, e, ekfloc, vcoulc, 0.7), vc - rtmact * fk * (ekfloc + 0.008 + vc) + bs, 1e-15) << e;
  }
}

TEST_F(Potential, ContinuousAtTheEdgeFermiEnergy) {
  const double ekfedg = 0.038 - 0.008, bs = 0.008 - 0.006;
  for (const double e : {-0.02, 0.0, 0.05, 0.3}) {
    const double fk = fednuc(2, e, ekfedg, 0);
    const double edge = -0.038 * fk + bs;
    EXPECT_NEAR(vponuc(2, e, ekfedg, 0, 1), edge, 1e-15) << e;
    EXPECT_NEAR(vponuc(2, e, ekfedg - 1e-12, 0, 1), edge, 1e-11) << e;
    // Beyond the edge the whole value falls with the depth.
    const double depth = 0.5 * (ekfedg + 0.008);
    EXPECT_NEAR(vponuc(2, e, depth - 0.008, 0, 1), 0.5 * edge, 1e-15) << e;
  }
}

TEST_F(Potential, SingleNucleonSetHasNoPotential) {
  NUCFLG.lpnncl[2] = true;
  EXPECT_EQ(vponuc(1, 0.1, 0.03, 0.01, 0.5), 0.0);
  EXPECT_EQ(ekfrnc(2, -0.02, 0.03, 0, 0.5), 0.0);
  CURRPT.iptcur = 1;
  EXPECT_NE(vponuc(1, 0.1, 0.03, 0.01, 0.5), 0.0);
}

TEST_F(Potential, EdgeWithoutPotentialKeepsTheCoulombTerm) {
  NUCPOT.vpedge(1, 2) = 0;
  NUCSFT.v0ccou[2] = 0.02;
  // ekfedg = -0.008 - 0.02: beyond it only for a negative ekfloc.
  EXPECT_DOUBLE_EQ(vponuc(1, 0.1, -0.05, 0.01, 1), 0.01);
}

// The frame applied to the tables of a stored nucleus.
class Tables : public Potential {
 protected:
  void SetUp() override {
    Potential::SetUp();
    write_block(1, 40, 20);
    load(2, 1, 40, 20);
    NUCGE2.ekecon = 0.1;
    NUCGE2.radpro = 0.875;
    NUCGE3.bndnuc = NUCGE3.bndpot = 0.008;
  }
  void build(int kprin, const Array<double, 1, 2>& sgrhfl) {
    NUCGE3.kprin = kprin;
    const BuilderTables t = builder_tables();
    nucvpi(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.vposft, t.vpesft, t.rhosft, t.radsft, sgrhfl);
  }
  // Share of the reduction at 0.1 GeV above the binding (eabfer = 0.108).
  static double rtmact() {
    const double e = 0.108, r = e * e / (e * e + 0.0004);
    return 1 - r + 0.5 * r;
  }
  static double fk() { return -0.1 + 1.1 * std::exp(-0.108 / 0.16); }
};

TEST_F(Tables, NucleonTablesWithoutFolding) {
  INCPOT.lrhfl2[2] = false;
  const Array<double, 1, 2> none{};
  build(8, none);
  const Nucpot& p = NUCPOT;
  const double f = rtmact() * fk();
  for (int i = 1; i <= 16; ++i) EXPECT_NEAR(p.vptbpr[i], -0.045 * f, 1e-15) << i;
  for (int i = 17; i <= 22; ++i) EXPECT_NEAR(p.vptbpr[i], -0.0225 * f, 1e-15) << i;
  for (int i = 23; i <= 33; ++i) EXPECT_EQ(p.vptbpr[i], 0.0) << i;
  EXPECT_EQ(p.vptbpr[0], p.vptbpr[1]);
  EXPECT_EQ(NUCSFT.ivcomx[2], 32);
  EXPECT_EQ(NUCSFT.vcoumx[2], 0.0);
  EXPECT_EQ(INCPOT.mesfbn, 16);
  EXPECT_NEAR(p.vprnuc, -0.038 * fk() * (1 - (1 - rtmact()) * 2), 1e-15);
  EXPECT_DOUBLE_EQ(p.rhoeff(5, 2), rhotne(5));
  const double ek = 0.1 + 0.045 * f;
  EXPECT_NEAR(p.ppreff[3], ek * (ek + 2 * PART.am[8]), 1e-14);

  build(1, none);
  for (int i = 1; i <= 16; ++i) EXPECT_NEAR(p.vptbpr[i], -0.04 * f + vcoutb(i), 1e-15) << i;
  for (int i = 17; i <= 22; ++i) EXPECT_NEAR(p.vptbpr[i], -0.02 * f + vcoutb(i), 1e-15) << i;
  for (int i = 23; i <= 32; ++i) EXPECT_DOUBLE_EQ(p.vptbpr[i], vcoutb(i)) << i;
  EXPECT_EQ(p.vptbpr[33], 0.0);
  // The barrier: the Coulomb region's first bin stands above the tapered
  // potential region.
  EXPECT_EQ(NUCSFT.ivcomx[2], 23);
  EXPECT_DOUBLE_EQ(NUCSFT.vcoumx[2], vcoutb(23));
}

TEST_F(Tables, FoldedDensitiesHoldTheNucleons) {
  const Array<double, 1, 2> sigma{{0.4, 0.3}};
  build(1, sigma);
  const Nucpot& p = NUCPOT;
  double z = 0, n = 0;
  std::vector<double> scale;
  for (int i = 1; i <= 22; ++i) {
    const double r1 = radtbb(i), r0 = radtba(i);
    const double vol = 4.1887902047863905 * (r1 - r0) * (r1 * r1 + r1 * r0 + r0 * r0);
    z += p.rhoeff(i, 1) * vol;
    n += p.rhoeff(i, 2) * vol;
    // The stored definitions d carry 0.01 d per bin: the folding width
    // picks the pair of definitions around it.
    const double rms = p.rmseff[i];
    EXPECT_GT(rms, 0.875) << i;
    EXPECT_LE(rms, 1.75) << i;
    const Array<double, 1, 4>& w = p.folrms;
    const int lo = rms <= w[3] ? 2 : 3;
    const double x = (w[lo + 1] - rms) / (w[lo + 1] - w[lo]);
    const double unscaled = x * (0.01 * lo) + (1 - x) * (0.01 * (lo + 1)) + 0.001 * i + 0.0001;
    scale.push_back(p.rhoeff(i, 1) / unscaled);
  }
  EXPECT_NEAR(z, 20, 1e-10);
  EXPECT_NEAR(n, 20, 1e-10);
  for (const double s : scale) EXPECT_NEAR(s, scale.front(), 1e-12);
  EXPECT_EQ(INCPOT.mesfbn, 22);
  EXPECT_NEAR(p.vprnuc, p.vptbpr[22] - vcoutb(22), 1e-15);
  EXPECT_DOUBLE_EQ(p.radeff, radtbb(22));
}

TEST_F(Tables, OtherParticlesOnlyCloseTheTable) {
  NUCPOT.vptbpr.fill(7.0);
  NUCPOT.vptbpr[1] = 3.0;
  const Array<double, 1, 2> none{};
  build(13, none);
  EXPECT_EQ(NUCPOT.vptbpr[0], 3.0);
  EXPECT_EQ(NUCPOT.vptbpr[33], 0.0);
  for (int i = 2; i <= 50; ++i) {
    if (i == 33) continue;
    EXPECT_EQ(NUCPOT.vptbpr[i], 7.0) << i;
  }
}

TEST_F(Tables, EmptyTablesFoldToNothing) {
  // The zero tables of a single nucleon: no folding cross section, and
  // nothing to renormalise.
  wstpon(-15);
  Ncsfta& s = NCSFTA;
  for (BySet* m : {&s.isfrat, &s.isfrpt, &s.isfrnt, &s.isfvpt, &s.isfcot, &s.isfvet}) (*m)[2] = s.isfpon - 1;
  s.nsfrht[2] = 1;
  CURRPT.ibcur = CURRPT.ichcur = 1;
  CURRPT.abcur = CURRPT.zzcur = 1;
  const Array<double, 1, 2> sigma{{0.4, 0.3}};
  INCPOT.lrhfl2[2] = false;
  build(1, sigma);
  for (int i = 0; i <= 4; ++i) EXPECT_TRUE(std::isfinite(NUCPOT.vptbpr[i])) << i;
  EXPECT_EQ(NUCPOT.rhoeff(1, 1), 0.0);
}

TEST(DeltaWidth, AtTheResonanceMomentum) {
  EXPECT_NEAR(fgamgn(1.15 * 0.197327053), 0.112, 1e-12);
  EXPECT_EQ(fgamgn(0.0), 0.0);
}

}  // namespace
}  // namespace zqtest
