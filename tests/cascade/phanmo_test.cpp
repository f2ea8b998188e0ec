// The photon absorption point: the radial distribution of the points over
// lead-like Woods-Saxon densities for both weightings (chi-square against
// the bin weights worked out here), the geometry at the point, the single
// nucleon and the refusal of any other particle.
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/medium_fixture.h"
#include "records/cmblnc.h"
#include "records/lbrctr.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace {

using namespace zqtest;

constexpr int kBins = 40;
constexpr double kDr = 0.25;  // fm

double rho(double r, double c, double a, double rho0) { return rho0 / (1.0 + std::exp((r - c) / a)); }

class Phanmo : public MediumTest {
 protected:
  void SetUp() override {
    MediumTest::SetUp();
    CURRPT.iptcur = 2;
    Ncsfta& t = NCSFTA;
    t.mrsfbn[2] = t.mvsfbn[2] = kBins;
    t.isfrat[2] = 1000, t.isfrpt[2] = 2000, t.isfrnt[2] = 3000;
    t.isfpft[2] = 4000, t.isfvpt[2] = 5000, t.isfcot[2] = 6000;
    for (int k = 0; k <= kBins; ++k) BLNKCM.gmstor(1000 + k) = kDr * k;
    for (int k = 1; k <= kBins; ++k) {
      const double r = kDr * (k - 0.5);
      BLNKCM.gmstor(2000 + k) = rho(r, 6.6, 0.45, 0.064);  // protons
      BLNKCM.gmstor(3000 + k) = rho(r, 6.8, 0.55, 0.096);  // neutrons
      BLNKCM.gmstor(4000 + k) = 0.2 + 0.001 * k;
      BLNKCM.gmstor(4000 + kBins + k) = 0.25 + 0.001 * k;
    }
    NUCGEO.itncmx[2] = 2;
    NUCGEO.bnenrg(2, 2) = 0.0074;
    NUCGE3.kprin = 7;
    NUCGE2.ekecon = NUCGE2.pnucco = 0.1;
    NUCGE2.cximpc = NUCGE2.cyimpc = 0.0, NUCGE2.czimpc = 1.0;
    int seed = 1;
    rninit(seed, 1, 0, 0);
  }
};

// Chi-square per degree of freedom of the chosen bins against the weights
// rho_p^pw rho_n^pw per shell volume.
double chi2_per_dof(double pw) {
  constexpr int n = 100000;
  int count[kBins + 1] = {};
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    phanmo(1.0, pw, 1.0, pw);
    const int b = NUCGE3.isfcol;
    ++count[b];
    // The radius lies inside its bin.
    EXPECT_GE(NUCGE2.rimptr, kDr * (b - 1));
    EXPECT_LE(NUCGE2.rimptr, kDr * b);
  }
  double w[kBins + 1] = {};
  for (int k = 1; k <= kBins; ++k) {
    const double rin = kDr * (k - 1), rout = kDr * k;
    w[k] = std::pow(BLNKCM.gmstor(2000 + k) * BLNKCM.gmstor(3000 + k), pw) * (rout * rout * rout - rin * rin * rin);
    sum += w[k];
  }
  double chi2 = 0.0;
  int dof = -1;
  for (int k = 1; k <= kBins; ++k) {
    const double expect = n * w[k] / sum;
    if (expect < 5.0) continue;
    chi2 += (count[k] - expect) * (count[k] - expect) / expect;
    ++dof;
  }
  return chi2 / dof;
}

TEST_F(Phanmo, RadiiFollowTheWeightedDensities) {
  EXPECT_LT(chi2_per_dof(1.0), 1.5);
  EXPECT_LT(chi2_per_dof(0.5), 1.5);
}

TEST_F(Phanmo, GeometryAndLocalQuantitiesAtThePoint) {
  phanmo(1.0, 1.0, 1.0, 1.0);
  const Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  const int b = g3.isfcol;
  EXPECT_EQ(NUCGEO.ntargt[2], 1);
  EXPECT_EQ(NUCGEO.knucij(1, 2), 1);
  EXPECT_EQ(g3.ipwell, 2);
  EXPECT_DOUBLE_EQ(g3.bndnuc, 0.0074);
  EXPECT_NEAR(std::hypot(g.ximptr, g.yimptr, g.zimptr), g.rimptr, 1e-12);
  // The impact parameter is the point's distance from the photon axis (z).
  EXPECT_NEAR(g.bimpct, std::hypot(g.ximptr, g.yimptr), 1e-12);
  EXPECT_DOUBLE_EQ(g.zbimpc, 0.0);
  EXPECT_DOUBLE_EQ(g3.rhoipt, BLNKCM.gmstor(2000 + b));
  EXPECT_DOUBLE_EQ(g.rhoimt, BLNKCM.gmstor(2000 + b) + BLNKCM.gmstor(3000 + b));
  EXPECT_DOUBLE_EQ(NUCGEO.pfrpro[2], 0.25 + 0.001 * b);  // the neutron well
  EXPECT_DOUBLE_EQ(NUCGEO.pfrimj(1, 2), 0.2 + 0.001 * b);
  EXPECT_DOUBLE_EQ(g.pzproj, 0.1);
  // L = x x p with p = 0.1 along z.
  EXPECT_NEAR(RESNUC.anxres, 0.1 * g.yimptr, 1e-15);
  EXPECT_NEAR(RESNUC.anyres, -0.1 * g.ximptr, 1e-15);
  EXPECT_NEAR(LBRCTR.angmom, 0.1 * g.bimpct, 1e-15);
  EXPECT_DOUBLE_EQ(CMBLNC.axprct, RESNUC.anxres);
}

TEST_F(Phanmo, SingleNucleonAtTheCentre) {
  NUCFLG.lpnncl[2] = true;
  double uz[2] = {};
  for (int i = 0; i < 2; ++i) {
    phanmo(1.0, 1.0, 1.0, 1.0);
    EXPECT_EQ(NUCGE3.isfcol, 1);
    EXPECT_EQ(NUCGE2.rimptr, 0.0);
    EXPECT_EQ(NUCGE2.bimpct, 0.0);
    EXPECT_EQ(NUCGE3.ubimpc, 0.0);
    EXPECT_EQ(NUCGE2.rhoimt, 0.0);
    EXPECT_EQ(NUCGEO.pfrpro[2], 0.0);
    EXPECT_EQ(LBRCTR.angmom, 0.0);
    EXPECT_NEAR(std::hypot(LBRCTR.uangmo, LBRCTR.vangmo, LBRCTR.wangmo), 1.0, 1e-12);
    uz[i] = LBRCTR.wangmo;
  }
  EXPECT_NE(uz[0], uz[1]);  // a random direction each time
}

TEST_F(Phanmo, OnlyPhotons) {
  NUCGE3.kprin = 1;
  EXPECT_EQ(abort_reason([] { phanmo(1.0, 1.0, 1.0, 1.0); }), "KPRIN!=7");
}

}  // namespace
