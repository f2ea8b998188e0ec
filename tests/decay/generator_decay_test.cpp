// The generator decays: the decay table and its accessors, the decay of a
// final-state list down to the stable set of each mode, the two- and
// three-body decays at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "decay/generator_decay.h"
#include "decay_fixture.h"
#include "events/hnmodels.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/part.h"

namespace {

using namespace zqora;
using decaytest::DecayTest;

struct GeneratorDecay : DecayTest {
  // FINPAR entry i: particle kp with momentum p along (ux, uy, uz) (a unit
  // vector) and its table mass.
  static void put(int i, int kp, double p = 0.0, double ux = 0.0, double uy = 0.0, double uz = 1.0) {
    Finpar& f = FINPAR;
    const double m = PART.am[kp];
    f.nref[i] = kp;
    f.amf[i] = m;
    f.hef[i] = std::hypot(p, m);
    f.pxf[i] = p * ux;
    f.pyf[i] = p * uy;
    f.pzf[i] = p * uz;
    f.ichf[i] = PART.ich[kp];
    f.ibarf[i] = PART.ibar[kp];
    CHFNPR.anf[i] = CHPART.aname[kp];
    for (int k = 1; k <= 3; ++k) f.ichnf(k, i) = 0;
  }
  // Decays kp alone (at rest unless p is given) and returns the count.
  static int decay_one(int kp, int istab, double p = 0.0) {
    put(1, kp, p, 0.36, -0.48, 0.8);
    int n = 1;
    decay(n, istab);
    return n;
  }
  static int count(int n, int kp) {
    int c = 0;
    for (int i = 1; i <= n; ++i) c += FINPAR.nref[i] == kp;
    return c;
  }
};

// The shipped table passes the conversion; the rows that other data refer to
// hold their names, products and weights.
TEST_F(GeneratorDecay, ShippedTableAndItsTellingRows) {
  DECAYC = Decayc{};
  EXPECT_DOUBLE_EQ(rgdcyc(915, 1), 0.44);
  chanwt();
  EXPECT_DOUBLE_EQ(rgdcyc(915, 1), 0.66);
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
    if (PART.k1[kp] == 0) continue;
    EXPECT_EQ(DECAYC.wt[PART.k2[kp]], 1.0) << kp;
    for (int j = PART.k1[kp]; j < PART.k2[kp]; ++j) EXPECT_LE(DECAYC.wt[j], DECAYC.wt[j + 1]) << j;
  }
  EXPECT_EQ(cgdcyc(12, 1), "3PI0    ");
  EXPECT_EQ(std::string(cgdcyc(12, 1).view()), "3PI0    ");
  EXPECT_EQ(igdcyc(397, 1), 14004);
  EXPECT_EQ(cgdcyc(397, 1), "E+NUAP");
  EXPECT_EQ(igdcyc(397, 3), 25);

  const Decayc raw;
  struct Row {
    int j;
    const char* name;
    double wt;
    int nzk[3];
  } rows[] = {{8, "PE-NUE", 1, {1, 3, 6}},           {12, "3PI0", 0.21, {23, 23, 23}},
              {13, "PI+-0", 0.12, {13, 14, 23}},     {14, "PIMUNU", 0.27, {13, 11, 28}},
              {15, "PIE-NU", 0.4, {13, 3, 6}},       {44, "GAGA", 0.99, {7, 7, 0}},
              {45, "GAE+E-", 0.01, {7, 4, 3}},       {149, "K0S", 0.5, {19, 0, 0}},
              {150, "K0L", 0.5, {12, 0, 0}},         {397, "E+NUAP", 0.002, {14004, 5, 25}},
              {914, "N*PPI0", 0.22, {1, 23, 0}},     {915, "N*NPI+", 0.44, {8, 13, 0}},
              {916, "N*P2P0", 0.0266666666666667, {1, 23, 23}},
              {917, "N*PP+-", 0.0533333333333333, {1, 13, 14}},
              {918, "N*D+P0", 0.0866666666666667, {54, 23, 0}},
              {919, "N*D0P+", 0.0433333333333333, {55, 13, 0}},
              {920, "ND++P-", 0.13, {53, 14, 0}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.j);
    EXPECT_EQ(DCYCCH.zkname[r.j], r.name);
    EXPECT_EQ(raw.wt[r.j], r.wt);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(raw.nzk(r.j, k), r.nzk[k - 1]);
  }
  EXPECT_EQ(PART.k1[12], 12);
  EXPECT_EQ(PART.k2[12], 15);
  EXPECT_EQ(PART.k1[24], 149);
  EXPECT_EQ(PART.k1[208], 914);
  EXPECT_EQ(PART.k2[208], 920);
}

TEST_F(GeneratorDecay, WritersStoreAndAnswer) {
  EXPECT_EQ(csdcyc(12, 1, "NEWNAME"), "OK      ");
  EXPECT_EQ(cgdcyc(12, 1), "NEWNAME ");
  EXPECT_EQ(isdcyc(12, 3, 7007), 1);
  EXPECT_EQ(igdcyc(12, 3), 7007);
  EXPECT_EQ(rsdcyc(12, 1, 0.125), 1.0);
  EXPECT_EQ(rgdcyc(12, 1), 0.125);
}

// A component outside its range stops the run under the module's name.
TEST_F(GeneratorDecay, WrongComponentStopsTheRun) {
  struct Case {
    std::function<void()> call;
    const char* routine;
  } cases[] = {{[] { cgdcyc(12, 2); }, "CGDCYC"},     {[] { csdcyc(12, 0, "X"); }, "CGDCYC"},
               {[] { igdcyc(12, 4); }, "IGDCYC"},     {[] { isdcyc(12, 0, 1); }, "IGDCYC"},
               {[] { rgdcyc(12, 2); }, "RGDCYC"},     {[] { rsdcyc(12, -1, 1.0); }, "RGDCYC"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    try {
      c.call();
      ADD_FAILURE() << "no stop";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), c.routine);
      EXPECT_EQ(e.reason(), "INVALID USE");
      EXPECT_EQ(e.status(), 1);
    }
  }
  EXPECT_NE(cap.out().find("\n STOP INVALID USE\n"), std::string::npos) << cap.out();
}

// Weights that do not add up to 1 are reported on the error log and normalised.
TEST_F(GeneratorDecay, ConversionReportsWeightsThatDoNotAddUp) {
  DECAYC = Decayc{};
  DECAYC.wt[13] += 0.01;
  chanwt();
  EXPECT_NE(cap.err().find(" DECAY SUM ERROR ="), std::string::npos) << cap.err();
  for (int kp = KPLOW; kp <= KPHIGH; ++kp)
    if (PART.k1[kp] != 0 && PART.k2[kp] != 0) EXPECT_EQ(DECAYC.wt[PART.k2[kp]], 1.0) << kp;
}

// Stable particles come back as they were, in reverse order.
TEST_F(GeneratorDecay, StableListComesBackReversed) {
  const int kps[] = {1, 7, 3, 5};
  for (int i = 1; i <= 4; ++i) {
    put(i, kps[i - 1], 0.5 * i, 0.6, 0.0, 0.8);
    FINPAR.ichnf(2, i) = 100 + i;
  }
  const Finpar in = FINPAR;
  int n = 4;
  decay(n, 1);
  ASSERT_EQ(n, 4);
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    const int k = 5 - i;
    EXPECT_EQ(FINPAR.nref[i], in.nref[k]);
    EXPECT_EQ(FINPAR.hef[i], in.hef[k]);
    EXPECT_EQ(FINPAR.amf[i], in.amf[k]);
    EXPECT_DOUBLE_EQ(FINPAR.pxf[i], in.pxf[k]);
    EXPECT_DOUBLE_EQ(FINPAR.pzf[i], in.pzf[k]);
    EXPECT_EQ(FINPAR.pyf[i], 0.0);
    EXPECT_EQ(FINPAR.ichnf(2, i), 100 + k);
    EXPECT_EQ(FINPAR.ichf[i], PART.ich[in.nref[k]]);
    EXPECT_EQ(CHFNPR.anf[i], CHPART.aname[in.nref[k]]);
  }
}

// A K0 converts into a K0S or a K0L with equal probability, which then
// decays on down to the stable set of mode 1: the history mark of the
// products records the first decayed code (a conversion is no decay) and
// ten for each decay along the way.
TEST_F(GeneratorDecay, NeutralKaonConvertsHalfAndHalf) {
  int shorts = 0;
  for (int k = 0; k < 5000; ++k) {
    const int n = decay_one(24, 1, 2.0);
    ASSERT_GE(n, 2);
    const int first = FINPAR.ichnf(2, 1) / 1000;
    ASSERT_TRUE(first == 19 || first == 12) << FINPAR.ichnf(2, 1);
    shorts += first == 19;
    for (int i = 1; i <= n; ++i) {
      const int kp = FINPAR.nref[i];
      ASSERT_TRUE((kp >= 1 && kp <= 7) || kp == 27 || kp == 28) << kp;
      ASSERT_EQ(FINPAR.ichnf(2, i) / 1000, first);
      ASSERT_GE(FINPAR.ichnf(2, i) % 1000, 10);
    }
  }
  EXPECT_NEAR(shorts / 5000.0, 0.5, 0.02);
}

TEST_F(GeneratorDecay, NeutralPionStaysOrGoesToPhotonsAndPairs) {
  ASSERT_EQ(decay_one(23, 3, 1.0), 1);
  EXPECT_EQ(FINPAR.nref[1], 23);
  EXPECT_DOUBLE_EQ(FINPAR.pxf[1], 0.36);
  EXPECT_EQ(FINPAR.ichnf(2, 1), 0);

  int dalitz = 0;
  for (int k = 0; k < 20000; ++k) {
    const int n = decay_one(23, 1);
    if (n == 2) {
      ASSERT_EQ(count(n, 7), 2);
      // massless: momentum = energy
      EXPECT_DOUBLE_EQ(std::hypot(FINPAR.pxf[1], FINPAR.pyf[1], FINPAR.pzf[1]), FINPAR.hef[1]);
    } else {
      ASSERT_EQ(n, 3);
      ASSERT_EQ(count(n, 7) + count(n, 3) + count(n, 4), 3);
      ++dalitz;
    }
    ASSERT_EQ(FINPAR.ichnf(2, 1), 23010);
  }
  EXPECT_NEAR(dalitz / 20000.0, 0.01, 0.003);
}

// A negative mode never takes a channel with a charged lepton; the positive
// one takes the semileptonic channels of the D0 at their share.
TEST_F(GeneratorDecay, NegativeModeVetoesChargedLeptons) {
  int leptonic = 0;
  for (int k = 0; k < 4000; ++k) {
    const int n = decay_one(116, -3);
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(FINPAR.nref[i] != 4 && FINPAR.nref[i] != 10) << FINPAR.nref[i];
    const int m = decay_one(116, 3);
    leptonic += count(m, 4) > 0 || count(m, 10) > 0;
  }
  // the channels with a positron or a positive muon: 0.145 of the D0 decays
  double share = 0.0;
  const Decayc raw;
  for (int j = PART.k1[116]; j <= PART.k2[116]; ++j)
    for (int k = 1; k <= 6; ++k)
      if (decay_product(j, k) == 4 || decay_product(j, k) == 10) {
        share += raw.wt[j];
        break;
      }
  EXPECT_NEAR(leptonic / 4000.0, share, 0.015);
}

// The share of the nucleon-pion channels of the N(1440) follows the table
// of ampart; the other channels share the rest in their table ratio.
TEST_F(GeneratorDecay, Nstar1440ShareFollowsItsTable) {
  for (double share : {0.66, 0.9}) {
    for (int i = -10; i <= 10; ++i) PART.rnrn14[i] = share;
    int npi = 0, neutrons = 0;
    const int trials = 10000;
    for (int k = 0; k < trials; ++k) {
      const int n = decay_one(208, 3);
      // one decay into two products: a nucleon and a pion
      if (n == 2 && FINPAR.ichnf(2, 1) == 208010) {
        ++npi;
        neutrons += count(n, 8);
      }
    }
    EXPECT_NEAR(npi / double(trials), share, 0.015) << share;
    EXPECT_NEAR(neutrons / double(npi), 2.0 / 3.0, 0.02) << share;
  }
}

// Below every threshold but that of the nucleon-pion channels an N(1440)
// still decays: a draw of the other class is replaced every 8th attempt.
TEST_F(GeneratorDecay, Nstar1440BelowThePionPairThresholdDecays) {
  for (int i = -10; i <= 10; ++i) PART.rnrn14[i] = 0.05;
  for (int k = 0; k < 300; ++k) {
    put(1, 208);
    FINPAR.amf[1] = FINPAR.hef[1] = 1.1;
    int n = 1;
    decay(n, 3);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(FINPAR.ichnf(2, 1), 208010);
  }
}

// Every decayed list keeps its energy, momentum, charge and baryon number,
// holds only particles of the stable set, each on its mass shell.
TEST_F(GeneratorDecay, DecayedListsConserveEnergyAndMomentum) {
  struct Case {
    int kp, istab;
  } cases[] = {{116, 1}, {117, 1},  {120, 3},  {137, 1},  {139, 3}, {145, 4}, {132, 3},
               {131, 1}, {31, 1},   {33, 1},   {100, 1},  {129, 3}, {208, 1}, {253, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kp);
    const double p = 5.0, m = PART.am[c.kp];
    for (int k = 0; k < 1000; ++k) {
      const int n = decay_one(c.kp, c.istab, p);
      ASSERT_GE(n, 2);
      double e = 0.0, px = 0.0, py = 0.0, pz = 0.0;
      int q = 0, b = 0;
      for (int i = 1; i <= n; ++i) {
        const Finpar& f = FINPAR;
        e += f.hef[i];
        px += f.pxf[i];
        py += f.pyf[i];
        pz += f.pzf[i];
        q += f.ichf[i];
        b += f.ibarf[i];
        const double p2 = f.pxf[i] * f.pxf[i] + f.pyf[i] * f.pyf[i] + f.pzf[i] * f.pzf[i];
        ASSERT_NEAR(std::sqrt(p2 + f.amf[i] * f.amf[i]), f.hef[i], 1e-12 * (1.0 + f.hef[i]));
        ASSERT_EQ(f.amf[i], PART.am[f.nref[i]]);
      }
      ASSERT_NEAR(e, std::hypot(p, m), 1e-10);
      ASSERT_NEAR(px, 0.36 * p, 1e-10);
      ASSERT_NEAR(py, -0.48 * p, 1e-10);
      ASSERT_NEAR(pz, 0.8 * p, 1e-10);
      ASSERT_EQ(q, PART.ich[c.kp]);
      ASSERT_EQ(b, PART.ibar[c.kp]);
      // a second pass finds nothing left to decay
      const Finpar out = FINPAR;
      int again = n;
      decay(again, c.istab);
      ASSERT_EQ(again, n);
      for (int i = 1; i <= n; ++i) ASSERT_EQ(FINPAR.nref[i], out.nref[n + 1 - i]);
    }
  }
}

// A particle that cannot be resolved, a list that outgrows its records and
// a product code outside the table stop the run.
TEST_F(GeneratorDecay, UnresolvableParticlesAndOverflowsStopTheRun) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* reason;
  } cases[] = {
      {"self channel", [] { decay_one(408, 1); }, "NO OPEN DECAY CHANNEL"},
      {"every channel vetoed", [] { decay_one(10, -1); }, "NO OPEN DECAY CHANNEL"},
      {"below every threshold",
       [] {
         put(1, 42);
         FINPAR.amf[1] = FINPAR.hef[1] = 0.3;
         int n = 1;
         decay(n, 1);
       },
       "NO OPEN DECAY CHANNEL"},
      {"output beyond 800",
       [] {
         for (int i = 1; i <= MXFINP; ++i) put(i, 23);
         int n = MXFINP;
         decay(n, 1);
       },
       "TOO MANY DECAY PRODUCTS"},
      {"stack beyond 800",
       [] {
         for (int i = 1; i < MXFINP; ++i) put(i, 1);
         put(MXFINP, 31);
         int n = MXFINP;
         decay(n, 3);
       },
       "TOO MANY DECAY PRODUCTS"},
      {"product code 460",
       [] {
         DECAYC.nzk(PART.k1[33], 2) += 460000;
         decay_one(33, 1);
       },
       "INVALID PRODUCT CODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::expect_abort(c.call, "DECAY", c.reason);
  }
}

// The hadron list loses its chain-less entries' decays to the final-state
// list and back; the auxiliary list carries its chain indices both ways.
TEST_F(GeneratorDecay, HadronAndAuxiliaryListsDecayThroughTheFinalStateList) {
  Hadpar& h = HADPAR;
  h.nreh[1] = 1;
  h.amh[1] = h.heph[1] = PART.am[1];
  h.pxh[1] = h.pyh[1] = h.pzh[1] = 0.0;
  h.nreh[2] = 31;
  h.amh[2] = PART.am[31];
  h.pzh[2] = 1.0;
  h.pxh[2] = h.pyh[2] = 0.0;
  h.heph[2] = std::hypot(1.0, PART.am[31]);
  int n = 2;
  dechad(n, 3);
  ASSERT_GE(n, 3);
  double e = 0.0, pz = 0.0;
  for (int i = 1; i <= n; ++i) {
    e += h.heph[i];
    pz += h.pzh[i];
    EXPECT_EQ(CHHDPR.anh[i], CHPART.aname[h.nreh[i]]);
    EXPECT_EQ(h.ichh[i], PART.ich[h.nreh[i]]);
  }
  EXPECT_EQ(h.nreh[n], 1);
  EXPECT_NEAR(e, PART.am[1] + std::hypot(1.0, PART.am[31]), 1e-12);
  EXPECT_NEAR(pz, 1.0, 1e-12);

  Auxpar& a = AUXPAR;
  a.nrea[1] = 31;
  a.ama[1] = a.hepa[1] = PART.am[31];
  a.pxa[1] = a.pya[1] = a.pza[1] = 0.0;
  a.ichnfa(1, 1) = 7;
  a.ichnfa(2, 1) = 2;
  a.ichnfa(3, 1) = 9;
  n = 1;
  decaux(n, 3);
  ASSERT_GE(n, 2);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(a.ichnfa(1, i), 7);
    EXPECT_EQ(a.ichnfa(2, i), 2 + 10 + 31000);
    EXPECT_EQ(a.ichnfa(3, i), 9);
    EXPECT_EQ(CHAXPR.ana[i], CHPART.aname[a.nrea[i]]);
  }
}

TEST_F(GeneratorDecay, TwoBodyDecayAtRest) {
  double e1, e2, p1, p2, c1, f1, s1, c2, f2, s2;
  bool fail = true;
  cms2dc(1.0, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, 0.3, 0.5, fail);
  ASSERT_FALSE(fail);
  const double ex = (1.0 + 0.09 - 0.25) / 2.0;
  EXPECT_DOUBLE_EQ(e1, ex);
  EXPECT_DOUBLE_EQ(e2, 1.0 - ex);
  EXPECT_DOUBLE_EQ(p1, std::sqrt(ex * ex - 0.09));
  EXPECT_EQ(p2, p1);
  EXPECT_NEAR(std::sqrt(e2 * e2 - p2 * p2), 0.5, 1e-14);
  EXPECT_NEAR(f1 * f1 + s1 * s1, 1.0, 1e-14);
  EXPECT_LE(std::fabs(c1), 1.0);
  EXPECT_EQ(c2, -c1);
  EXPECT_EQ(f2, -f1);
  EXPECT_EQ(s2, -s1);

  // Closed channels, also below the mass difference (where the squared
  // momentum comes out positive): nothing but the flag is set.
  for (double umo : {0.7, 0.1, 0.0}) {
    SCOPED_TRACE(umo);
    double v[10];
    for (double& x : v) x = 42.0;
    cms2dc(umo, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], 0.3, 0.5, fail);
    EXPECT_TRUE(fail);
    for (double x : v) EXPECT_EQ(x, 42.0);
    cms2dc(umo, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], 0.0, 0.5 + umo, fail);
    EXPECT_TRUE(fail);
  }
}

// Three-body phase space at rest: energies adding up to the mass, momenta
// to zero; with the masses adding up exactly to it the channel is closed.
TEST_F(GeneratorDecay, ThreeBodyDecayAtRest) {
  const double am[3] = {0.25, 0.5, 0.125};
  double e[3], p[3], a[3][4];  // a: polar cosine, polar sine, azimuth cosine, azimuth sine
  auto call = [&](double umo, bool& fail) {
    cms3dc(umo, e[0], e[1], e[2], p[0], p[1], p[2], a[0][0], a[0][1], a[0][2], a[0][3], a[1][0], a[1][1], a[1][2],
           a[1][3], a[2][0], a[2][1], a[2][2], a[2][3], am[0], am[1], am[2], fail);
  };
  for (int k = 0; k < 200; ++k) {
    bool fail = true;
    call(1.5, fail);
    ASSERT_FALSE(fail);
    double esum = 0.0, px = 0.0, py = 0.0, pz = 0.0;
    for (int i = 0; i < 3; ++i) {
      esum += e[i];
      EXPECT_NEAR(e[i] * e[i] - p[i] * p[i], am[i] * am[i], 1e-12);
      EXPECT_NEAR(a[i][0] * a[i][0] + a[i][1] * a[i][1], 1.0, 1e-12);
      EXPECT_NEAR(a[i][2] * a[i][2] + a[i][3] * a[i][3], 1.0, 1e-12);
      EXPECT_GE(a[i][1], 0.0);
      px += p[i] * a[i][1] * a[i][2];
      py += p[i] * a[i][1] * a[i][3];
      pz += p[i] * a[i][0];
    }
    EXPECT_NEAR(esum, 1.5, 1e-12);
    EXPECT_NEAR(px, 0.0, 1e-12);
    EXPECT_NEAR(py, 0.0, 1e-12);
    EXPECT_NEAR(pz, 0.0, 1e-12);
  }
  for (double& x : e) x = 42.0;
  bool fail = false;
  call(am[0] + am[1] + am[2], fail);
  EXPECT_TRUE(fail);
  for (double x : e) EXPECT_EQ(x, 42.0);
}

}  // namespace
