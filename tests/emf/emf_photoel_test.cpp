// The photoelectric effect and the atomic relaxation: the built-in Sauter
// table against its reference values, randig against the Sauter
// distribution, zqdeex's energy balance and the K fluorescence yield of
// lead, the shell choice of photfl against the library's K share, the
// products of photfl and photo on the stack with the deposit, charge and
// recoil of the atom.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emf/emfprod.h"
#include "photon_media.h"
#include "records/fluoxr.h"
#include "records/photel.h"
#include "records/resnuc.h"

namespace {

using namespace zqora;
using emftest::kMe;

// The Sauter density at beta^2 b2 (unnormalised).
double sauter(double b2, double mu) {
  const double b = std::sqrt(b2), g = 1.0 / std::sqrt(1.0 - b2), x = 1.0 - b * mu;
  return (1.0 - mu * mu) / (x * x * x * x) * (1.0 + 0.5 * g * (g - 1.0) * (g - 2.0) * x);
}

TEST(Photel, TableReproducesTheReferenceValues) {
  const Photel& t = PHOTEL;
  EXPECT_NEAR(t.umuphe(1, 1), -0.781039492906333, 1e-12);
  EXPECT_NEAR(t.umuphe(15, 1), 0.0, 1e-12);
  EXPECT_NEAR(t.dumphe(15, 1), 0.0444444444444444, 1e-12);
  EXPECT_NEAR(t.umuphe(1, 15), 0.726296054930662, 1e-12);
  EXPECT_NEAR(t.umuphe(15, 15), 0.981724712018029, 1e-12);
  for (int j = 1; j <= 15; ++j) {
    EXPECT_EQ(t.umuphe(0, j), -1.0);
    EXPECT_EQ(t.umuphe(30, j), 1.0);
    EXPECT_EQ(t.dumphe(0, j), 1e32);
    EXPECT_EQ(t.dumphe(30, j), 1e32);
  }
}

// randig passes through the nodes and between them stays close to the
// Sauter distribution of its column: the exact cumulative distribution at
// the value it gives for the probability xi is xi, within the accuracy of
// a 30-bin interpolation (worst near beta^2 = 0.98, where the distribution
// is sharply forward).
TEST(Photel, RandigFollowsTheSauterDistribution) {
  Photel& t = PHOTEL;
  for (int j = 1; j <= 15; ++j) {
    double g0 = 1.0, g1 = 1.0;
    for (int k = 0; k < 30; ++k)
      EXPECT_NEAR(randig(k / 30.0, &t.umuphe(0, j), &t.dumphe(0, j), g0, g1, 30), t.umuphe(k, j), 1e-14) << k;
    const double b2 = 0.07 * (j - 1);
    const int m = 20000;
    std::vector<double> cdf(m + 1, 0.0);
    for (int i = 1; i <= m; ++i) {
      const double a = -1.0 + 2.0 * (i - 1) / m, b = -1.0 + 2.0 * i / m;
      cdf[i] = cdf[i - 1] + (sauter(b2, a) + 4.0 * sauter(b2, 0.5 * (a + b)) + sauter(b2, b)) * (b - a) / 6.0;
    }
    double worst = 0.0;
    for (int i = 0; i < 1000; ++i) {
      const double xi = (i + 0.5) / 1000.0;
      const double mu = randig(xi, &t.umuphe(0, j), &t.dumphe(0, j), g0, g1, 30);
      const double pos = (mu + 1.0) / 2.0 * m;
      const int k = std::clamp(static_cast<int>(pos), 0, m - 1);
      worst = std::max(worst, std::abs((cdf[k] + (cdf[k + 1] - cdf[k]) * (pos - k)) / cdf[m] - xi));
    }
    EXPECT_LT(worst, j <= 2 ? 3e-4 : 7e-3) << j;
  }
}

struct Photoel : emftest::PhotonMedia {
  static double edge(int z, int id) {
    const double q = FLUOXR.ziedge[FLUOXR.nflndx(3, z - 1) + id];
    return q * q * FLUOXR.ehydro;
  }
};

// Energy balance of every relaxation of a lead K vacancy, and the share of
// them that emit a K X-ray (the first photon, above the L1 edge).
TEST_F(Photoel, RelaxationConservesEnergyAndGivesTheKYield) {
  const double ek = edge(82, 1), el1 = edge(82, 2);
  double energ[8];
  const int n = 100000;
  int kx = 0;
  for (int i = 0; i < n; ++i) {
    double eresid;
    int nx, na;
    zqdeex(82, 1, 1e-3, kMe + 1e-3, energ, eresid, nx, na, 8);
    double sum = eresid;
    for (int j = 0; j < nx; ++j) sum += energ[j];
    for (int j = nx; j < nx + na; ++j) sum += energ[j] - kMe;
    ASSERT_NEAR(sum, ek, 1e-15);  // rounding of the electron mass only
    ASSERT_LE(na, 1);
    if (nx > 0 && energ[0] > el1) ++kx;
  }
  const double y = FLUOXR.flyldk[82], f = static_cast<double>(kx) / n;
  EXPECT_NEAR(y, 0.96, 0.01);
  EXPECT_NEAR(f, y, 4.0 * std::sqrt(y * (1.0 - y) / n));
}

TEST_F(Photoel, RelaxationEdgeCases) {
  double energ[8] = {};
  double eresid;
  int nx = -1, na = -1;
  // Binding energy below both cuts: all of it stays.
  const double e5 = edge(82, 5);
  zqdeex(82, 5, 1.0, kMe + 1.0, energ, eresid, nx, na, 8);
  EXPECT_EQ(eresid, e5);
  EXPECT_EQ(nx, 0);
  EXPECT_EQ(na, 0);
  // An M vacancy goes straight to the Auger step: no photon.
  for (int i = 0; i < 200; ++i) {
    zqdeex(82, 5, 1e-6, kMe + 1e-6, energ, eresid, nx, na, 8);
    EXPECT_EQ(nx, 0);
  }
  // No room for the products: the stack message, status 1.
  int stops = 0;
  for (int i = 0; i < 50; ++i) {
    try {
      zqdeex(82, 1, 1e-3, kMe + 1e-3, energ, eresid, nx, na, 0);
    } catch (const RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
      ++stops;
    }
  }
  EXPECT_GT(stops, 40);
  EXPECT_NE(out().find("EMF stack too small! Stop in Zqdeex"), std::string::npos);
}

// photfl in lead at 100 keV: the K shell with the library's share, and the
// balance of energy, charge and momentum of every event.
TEST_F(Photoel, ShellChoiceAndBalance) {
  const double e = 0.1, ek = edge(82, 1);
  const double total = sigpho(e, 82), kshare = FLUOXR.sgphpa[FLUOXR.nflndx(1, 81) + 1] / total;
  EXPECT_NEAR(kshare, 0.79, 0.02);
  const int n = 40000;
  int kcount = 0;
  for (int i = 0; i < n; ++i) {
    photon(e, 0.0, 0.6, -0.8);
    double sg = 0.0;
    int iblobe = -1;
    photfl(false, sg, kMe + 1e-3, 1e-3, 1, iblobe);
    ASSERT_EQ(iblobe, 0);
    const Emfstk& st = EMFSTK;
    ASSERT_EQ(st.ichemf[1], -1);
    const double t1 = st.etemf[1] - kMe;
    if (std::abs(t1 - (e - ek)) < 1e-12) ++kcount;
    double sum = EMFTRN.edep + t1, px = RESNUC.pxres + st.pmemf[1] * st.uemf[1];
    double pz = RESNUC.pzres + st.pmemf[1] * st.wemf[1];
    int nel = 0;
    for (int j = 2; j <= st.npemf; ++j) {
      sum += st.etemf[j] - (st.ichemf[j] == -1 ? kMe : 0.0);
      px += st.pmemf[j] * st.uemf[j];
      pz += st.pmemf[j] * st.wemf[j];
      if (st.ichemf[j] == -1) ++nel;
      EXPECT_EQ(st.wtemf[j], 0.5);
      EXPECT_EQ(st.upol[j], -2.0);
      if (j > 2 && st.ichemf[j] == 0) {
        EXPECT_EQ(st.ichemf[j - 1], 0);  // photons first
      }
    }
    ASSERT_NEAR(sum, e, 2e-15);
    EXPECT_NEAR(px, 0.0, 1e-15);
    EXPECT_NEAR(pz, -0.8 * e, 1e-15);
    EXPECT_EQ(RESNUC.ichbln, 1 + nel);
    EXPECT_EQ(st.lloemf[1], 4);
  }
  const double f = static_cast<double>(kcount) / n;
  EXPECT_NEAR(f, kshare, 4.0 * std::sqrt(kshare * (1.0 - kshare) / n));
}

TEST_F(Photoel, PhotoUsesTheMeanKEdge) {
  int iblobe = -1;
  photon(0.05, 0.0, 0.0, 1.0);
  photo(1, kMe + 1e-3, iblobe);
  EXPECT_EQ(iblobe, 1);
  EXPECT_EQ(EMFTRN.edep, 0.05);
  EXPECT_EQ(EMFSTK.etemf[1], 0.0);
  EXPECT_EQ(RESNUC.ichbln, 0);
  EXPECT_EQ(RESNUC.pzres, 0.05);
  photon(0.5, 0.0, 0.0, -1.0);
  photo(1, kMe + 1e-3, iblobe);
  EXPECT_EQ(iblobe, 0);
  EXPECT_EQ(EMFSTK.npemf, 1);
  EXPECT_EQ(EMFTRN.edep, 0.088);
  EXPECT_NEAR(EMFSTK.etemf[1] - kMe, 0.5 - 0.088, 1e-15);
  EXPECT_EQ(RESNUC.ichbln, 1);
  const double w = EMFSTK.wemf[1];
  EXPECT_NE(w, -1.0);
  EXPECT_NEAR(RESNUC.pzres, -0.5 - EMFSTK.pmemf[1] * w, 1e-15);
  // A photoelectron below the electron cut keeps the photon's direction.
  photon(0.5, 0.0, 0.6, 0.8, 1.0, 0.0, 0.0);
  photo(1, 1.0, iblobe);
  EXPECT_EQ(EMFSTK.vemf[1], 0.6);
  EXPECT_EQ(EMFSTK.wemf[1], 0.8);
  EXPECT_EQ(EMFSTK.upol[1], -2.0);
}

// The photoelectron of a polarised photon prefers the polarisation
// direction at low energy (the cos^2 phi part), and leaves unpolarised.
TEST_F(Photoel, PolarisedPhotonSetsTheAzimuth) {
  double along = 0.0, across = 0.0;
  for (int i = 0; i < 20000; ++i) {
    photon(0.12, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0);
    int iblobe;
    photo(1, kMe, iblobe);
    const Emfstk& st = EMFSTK;
    along += st.uemf[1] * st.uemf[1];
    across += st.vemf[1] * st.vemf[1];
    ASSERT_NEAR(st.uemf[1] * st.uemf[1] + st.vemf[1] * st.vemf[1] + st.wemf[1] * st.wemf[1], 1.0, 2e-15);
    ASSERT_EQ(st.upol[1], -2.0);
  }
  EXPECT_GT(along, 2.0 * across);
}

}  // namespace
