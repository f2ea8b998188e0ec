// The kinematic services of the two-chain event: the mass order of three
// candidates, the light-cone fractions of two chains under every option
// and switch, the hadrons of a chain from its rest frame into the collision
// frame with and without a turn, and one hadron standing in for a chain.
#include <gtest/gtest.h>

#include <cmath>

#include "chain/chainkin.h"
#include "chain_fixture.h"
#include "events/hadnuc.h"
#include "records/hadpar.h"

namespace chaintest {
namespace {

using Chainkin = ChainTest;

// The masses and their codes go in by reference and come back permuted together, so a code must
// follow its mass through each exchange.
TEST_F(Chainkin, MordinSortsByMassKeepingEqualOnesInOrder) {
  struct Case {
    double m[3];
    int i[3];
    double want_m[3];
    int want_i[3];
  };
  // Two equal masses trail a heavier one here. Codes 2 and 3 must come out in that order, which a
  // plain exchange of the first and last entries would break by giving 3, 2, 1.
  const Case cases[] = {{{0.5, 0.2, 0.2}, {1, 2, 3}, {0.2, 0.2, 0.5}, {2, 3, 1}},
                        {{0.1, 0.2, 0.3}, {7, 8, 9}, {0.1, 0.2, 0.3}, {7, 8, 9}},
                        {{0.3, 0.2, 0.1}, {7, 8, 9}, {0.1, 0.2, 0.3}, {9, 8, 7}}};
  for (const Case& c : cases) {
    double a = c.m[0], b = c.m[1], d = c.m[2];
    int ia = c.i[0], ib = c.i[1], id = c.i[2];
    mordin(a, b, d, ia, ib, id);
    EXPECT_EQ(a, c.want_m[0]);
    EXPECT_EQ(b, c.want_m[1]);
    EXPECT_EQ(d, c.want_m[2]);
    EXPECT_EQ(ia, c.want_i[0]);
    EXPECT_EQ(ib, c.want_i[1]);
    EXPECT_EQ(id, c.want_i[2]);
  }
}

// With option 2, xxsq is the reduced mass of the chain with fractions xp and xt, and xsq that of
// the chain with xxp and xxt. Since each side sums to 1, the two products fix xxp + xxt = 1 +
// xsq^2 - xxsq^2. The first case gives 0.93, hence fractions of about 0.820 and 0.110.
TEST_F(Chainkin, ExactShareGivesBothReducedMasses) {
  struct Case {
    double xsq, xxsq, xxp, xxt;
  };
  const Case cases[] = {{0.3, 0.4, 0.7, 0.2}, {0.1, 0.05, 0.1, 0.6}, {0.45, 0.5, 0.3, 0.35}};
  for (const Case& c : cases) {
    double xp = 0, xt = 0, xxp = c.xxp, xxt = c.xxt, xsq = c.xsq;
    xchkin(xp, xt, xxp, xxt, c.xxsq, xsq, 2, false, false, false, false);
    EXPECT_NEAR(xxp * xxt, c.xsq * c.xsq, 1e-14);
    EXPECT_NEAR(std::sqrt(xp * xt), c.xxsq, 1e-14);
    // Both assignments of the two roots satisfy the mass conditions, so the incoming xxp and xxt
    // decide which side gets the larger one.
    EXPECT_EQ(xxp > xxt, c.xxp > c.xxt);  // the other chain keeps its ordering
    EXPECT_EQ(xp + xxp, 1.0);
    EXPECT_EQ(xt + xxt, 1.0);
  }
  // Exactly at the threshold xsq + xxsq = 1 the rounding guard gives equal fractions.
  double xp = 0, xt = 0, xxp = 0.6, xxt = 0.4, xsq = 0.4;
  // The sum is 1 + 0.16 - 0.36 = 0.8 and the discriminant 0.64 - 4 * 0.16 vanishes. Rounding of
  // order 1e-16 under the root shows up as 1e-8 in the fractions, hence the wide tolerance below.
  xchkin(xp, xt, xxp, xxt, 0.6, xsq, 2, false, false, false, false);
  EXPECT_NEAR(xxp, 0.4, 1e-7);
  EXPECT_NEAR(xxt, 0.4, 1e-7);
}

TEST_F(Chainkin, FirstChainMassFixedBySwitchInOrder) {
  struct Case {
    const char* what;
    bool lxflip, lmnxch, lmcons, lpcons;
  };
  // Each row also sets the switches of lower priority, so a row passes only if the earliest one
  // set wins: lxflip, lmnxch, lmcons, then lpcons.
  const Case cases[] = {{"lmnxch keeps xp/xt", false, true, true, true},
                        {"lmcons keeps the other mass", false, false, true, true},
                        {"lpcons keeps xp - xt", false, false, false, true},
                        {"none keeps xp + xt", false, false, false, false},
                        {"lxflip keeps one side", true, true, true, true}};
  // The starting product 0.5 * 0.3 has to shrink to 0.25^2 = 0.0625. xsq0 differs on purpose from
  // sqrt(0.5 * 0.7), about 0.59, so lmcons must honour the mass passed in, not the one implied by
  // the fractions.
  const double xp0 = 0.5, xt0 = 0.3, xxsq = 0.25, xsq0 = 0.45;
  for (const Case& c : cases) {
    double xp = xp0, xt = xt0, xxp = 1 - xp0, xxt = 1 - xt0, xsq = xsq0;
    xchkin(xp, xt, xxp, xxt, xxsq, xsq, 1, c.lxflip, c.lmnxch, c.lmcons, c.lpcons);
    EXPECT_NEAR(std::sqrt(xp * xt), xxsq, 1e-14) << c.what;
    EXPECT_NEAR(xp + xxp, 1.0, 1e-15) << c.what;
    EXPECT_NEAR(xt + xxt, 1.0, 1e-15) << c.what;
    EXPECT_NEAR(xsq, std::sqrt(xxp * xxt), 1e-15) << c.what;
    // Exact equality, because the kept side must not be recomputed. Keeping xt = 0.3 would give xp
    // = 0.208 and reverse the order, so here xp stays at 0.5 and xt becomes 0.125.
    if (c.lxflip) EXPECT_TRUE(xt == xt0 || xp == xp0) << c.what;
    else if (c.lmnxch) EXPECT_NEAR(xp / xt, xp0 / xt0, 1e-14) << c.what;
    else if (c.lmcons) EXPECT_NEAR(xsq, xsq0, 1e-14) << c.what;
    else if (c.lpcons) EXPECT_NEAR(xp - xt, xp0 - xt0, 1e-14) << c.what;
    else EXPECT_NEAR(xp + xt, xp0 + xt0, 1e-14) << c.what;
    EXPECT_GT(xp, xt) << c.what;  // the sign of xp - xt is kept
  }
}

// Two back-to-back hadrons along the chain axis, and one at rest.
void chain_hadrons() {
  Finpar& f = FINPAR;
  const double m = 0.14, p = 0.8, e = std::sqrt(p * p + m * m);
  const double pz[3] = {p, -p, 0.0};
  for (int i = 1; i <= 3; ++i) {
    // Energies are put on the mass shell, since the tests later check the invariant mass after the
    // boost.
    f.amf[i] = m, f.pxf[i] = f.pyf[i] = 0.0, f.pzf[i] = pz[i - 1], f.hef[i] = i == 3 ? m : e;
    // Codes and tags depend on the index so that a hadron copied to the wrong slot is noticed.
    f.nref[i] = 12 + i, f.ichf[i] = i, f.ibarf[i] = 0;
    f.ichnf(1, i) = 100 + i, f.ichnf(2, i) = 2, f.ichnf(3, i) = 0;
  }
}

TEST_F(Chainkin, LrbschCarriesTheChainFourMomentum) {
  struct Case {
    const char* what;
    double end1[3];
  };
  const double m = 3.0, px = 0.4, py = -0.3, pz = 12.0;
  // Half the chain momentum for the first end leaves the other half for the second, so their
  // difference defines no axis to turn to.
  const Case cases[] = {{"no relative end momentum: boosts only", {px / 2, py / 2, pz / 2}},
                        {"first end forward and tilted", {0.9, 0.2, 10.0}},
                        {"first end backward", {0.1, -0.5, 1.0}}};
  const double echain = std::sqrt(m * m + px * px + py * py + pz * pz);
  for (const Case& c : cases) {
    chain_hadrons();
    // Three hadrons are written from slot 5 on: hadron i lands in slot i + 4, the one at rest in
    // slot 7.
    lrbsch(3, 5, m, px, py, pz, c.end1[0], c.end1[1], c.end1[2]);
    const Auxpar& a = AUXPAR;
    // The hadron at rest moves with the chain.
    EXPECT_NEAR(a.hepa[7], 0.14 * echain / m, 1e-12) << c.what;
    EXPECT_NEAR(a.pxa[7], 0.14 * px / m, 1e-12) << c.what;
    EXPECT_NEAR(a.pza[7], 0.14 * pz / m, 1e-12) << c.what;
    double e = 0, x = 0, y = 0, z = 0;
    for (int j = 5; j <= 6; ++j) e += a.hepa[j], x += a.pxa[j], y += a.pya[j], z += a.pza[j];
    // The back-to-back pair has no net momentum in the rest frame, so a turn cannot change its
    // sum. After the boost it carries the fraction ep, about 0.54, of the chain's energy and of
    // each momentum component.
    const double ep = 2.0 * std::sqrt(0.8 * 0.8 + 0.14 * 0.14) / m;
    EXPECT_NEAR(e, ep * echain, 1e-11) << c.what;
    EXPECT_NEAR(x, ep * px, 1e-11) << c.what;
    EXPECT_NEAR(y, ep * py, 1e-11) << c.what;
    EXPECT_NEAR(z, ep * pz, 1e-11) << c.what;
    for (int j = 5; j <= 7; ++j) {
      EXPECT_NEAR(a.hepa[j] * a.hepa[j] - a.pxa[j] * a.pxa[j] - a.pya[j] * a.pya[j] - a.pza[j] * a.pza[j],
                  0.14 * 0.14, 1e-10);
      EXPECT_EQ(a.nrea[j], j + 8);
      EXPECT_EQ(a.ichnfa(1, j), 96 + j);
    }
    // Without a turn the +z hadron stays along the chain's momentum side.
    if (c.end1[0] == px / 2) {
      EXPECT_GT(a.pza[5], a.pza[6]);
    }
  }
}

TEST_F(Chainkin, LortraIsTheForwardLorentzTransformation) {
  chain_hadrons();
  // The three components are velocity times gamma, so gamma has to be sqrt(1 + u^2) for the
  // transformation to keep masses.
  const double gam = std::sqrt(1.0 + 0.5 * 0.5 + 2.0 * 2.0);
  lortra(3, 1, gam, 0.5, 0.0, 2.0);
  for (int i = 1; i <= 3; ++i) {
    double po, x, y, z, e;
    lorntz(gam, 0.5, 0.0, 2.0, FINPAR.pxf[i], FINPAR.pyf[i], FINPAR.pzf[i], FINPAR.hef[i], po, x, y, z, e, true);
    EXPECT_EQ(AUXPAR.hepa[i], e);
    EXPECT_EQ(AUXPAR.pza[i], z);
    EXPECT_EQ(AUXPAR.pxa[i], x);
  }
}

TEST_F(Chainkin, ParjetStandsOneHadronInForTheChain) {
  struct Case {
    int kp, noqrk;
  };
  for (const Case c : {Case{13, 2}, Case{1, 3}, Case{2, 3}}) {
    int ihad = 0;
    parjet(ihad, c.kp, 2.5);
    EXPECT_EQ(ihad, 1);
    const Finpar& f = FINPAR;
    EXPECT_EQ(f.hef[1], 2.5);
    EXPECT_EQ(f.amf[1], 2.5);
    EXPECT_EQ(f.pzf[1], 0.0);
    EXPECT_EQ(f.nref[1], c.kp);
    EXPECT_EQ(f.ichf[1], PART.ich[c.kp]);
    EXPECT_EQ(f.noqrk[1], c.noqrk);
    EXPECT_EQ(f.ichnf(1, 1), -10);
    EXPECT_EQ(f.ichnf(2, 1), c.noqrk);
    EXPECT_EQ(f.ichnf(3, 1), 0);
    EXPECT_EQ(CHFNPR.anf[1], CHPART.aname[c.kp]);
  }
}

}  // namespace
}  // namespace chaintest
