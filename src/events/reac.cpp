// The exit-channel tables of the resonance model and their routines: the
// set-up of thresholds, cross-section scales and cumulative weights
// (rchanv), the grid of one reaction in the actual masses (calumv), the
// grid search (iefun), the interpolated cross-section scale (sigint) and
// the spin and isospin codes of the mass sampler (rsprpr).
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "events/hadnuc.h"
#include "records/hadflg.h"
#include "records/reac.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

struct Pair {
  int a, b;
};

// The channels of reactions 1..16 in order.
constexpr Pair kChannels[MXRCHN] = {
    // reaction 1
    {13, 1}, {15, 21}, {81, 0}, {13, 54}, {23, 53}, {13, 63}, {13, 58}, {23, 57}, {13, 65}, {1, 32},
    {53, 31}, {54, 32}, {53, 33}, {53, 35}, {63, 32},
    // reaction 2
    {13, 8}, {23, 1}, {17, 15}, {21, 24}, {22, 15}, {82, 0}, {61, 0}, {13, 55}, {23, 54}, {14, 53},
    {13, 64}, {23, 63}, {13, 59}, {23, 58}, {14, 57}, {13, 66}, {23, 65}, {1, 31}, {8, 32}, {1, 33},
    {1, 35}, {54, 31}, {55, 32}, {54, 33}, {53, 34}, {54, 35},
    // reaction 3
    {14, 1}, {23, 8}, {17, 24}, {20, 15}, {22, 24}, {83, 0}, {62, 0}, {14, 54}, {23, 55}, {13, 56},
    {14, 63}, {23, 64}, {14, 58}, {23, 59}, {13, 60}, {14, 65}, {23, 66}, {8, 31}, {1, 34}, {8, 33},
    {8, 35}, {55, 31}, {54, 34}, {55, 33}, {56, 32}, {55, 35},
    // reaction 4
    {14, 8}, {24, 20}, {84, 0}, {14, 55}, {23, 56}, {14, 64}, {14, 59}, {23, 60}, {14, 66}, {8, 34},
    {56, 31}, {55, 34}, {56, 33}, {56, 35}, {64, 34},
    // reaction 5
    {15, 1}, {89, 0}, {24, 53}, {15, 54}, {1, 36}, {1, 40}, {1, 44}, {36, 63}, {15, 63}, {45, 53},
    {44, 54},
    // reaction 6
    {15, 8}, {24, 1}, {91, 0}, {24, 54}, {15, 55}, {8, 36}, {1, 37}, {8, 40}, {1, 41}, {8, 44}, {1, 45},
    {36, 64}, {37, 63}, {15, 64}, {24, 63}, {45, 54}, {44, 55},
    // reaction 7
    {16, 1}, {25, 8}, {17, 23}, {21, 14}, {20, 13}, {22, 23}, {90, 0}, {38, 1}, {39, 8}, {16, 54},
    {25, 55}, {1, 42}, {8, 43}, {16, 63}, {25, 64}, {39, 64}, {38, 63}, {46, 54}, {47, 55}, {8, 47},
    {1, 46}, {52, 0}, {51, 0},
    // reaction 8
    {16, 8}, {17, 14}, {20, 23}, {22, 14}, {92, 0}, {8, 38}, {16, 55}, {25, 56}, {8, 42}, {16, 64},
    {38, 64}, {46, 55}, {47, 56}, {8, 46}, {94, 0},
    // reaction 9
    {1, 1}, {85, 0}, {8, 53}, {1, 54}, {1, 63}, {8, 57}, {1, 58}, {54, 54}, {53, 55}, {63, 54}, {64, 53},
    // reaction 10
    {1, 8}, {86, 0}, {8, 54}, {1, 55}, {8, 63}, {1, 64}, {8, 58}, {1, 59}, {64, 54}, {63, 55}, {54, 55},
    {53, 56}, {77, 0},
    // reaction 11
    {8, 8}, {95, 0}, {1, 56}, {8, 55}, {8, 64}, {1, 60}, {8, 59}, {55, 55}, {54, 56}, {64, 55}, {63, 56},
    // reaction 12
    {1, 2}, {17, 18}, {15, 16}, {8, 9}, {13, 14}, {99, 0}, {87, 0}, {1, 68}, {8, 69}, {2, 54}, {9, 55},
    {102, 0}, {2, 63}, {9, 64}, {1, 75}, {8, 76}, {53, 67}, {54, 68}, {55, 69}, {56, 70}, {63, 68},
    {64, 69}, {75, 54}, {76, 55},
    // reaction 13
    {2, 8}, {18, 20}, {16, 24}, {14, 23}, {101, 0}, {88, 0}, {2, 55}, {9, 56}, {1, 67}, {8, 68}, {2, 64},
    {8, 75}, {2, 59}, {8, 72}, {68, 55}, {67, 54}, {69, 56},
    // reaction 14
    {1, 9}, {18, 21}, {15, 25}, {13, 23}, {100, 0}, {96, 0}, {2, 53}, {9, 54}, {1, 69}, {8, 70}, {1, 76},
    {9, 63}, {1, 73}, {9, 58}, {55, 70}, {53, 68}, {54, 69},
    // reaction 15
    {24, 8}, {106, 0}, {15, 56}, {24, 55}, {37, 8}, {41, 8}, {45, 8}, {37, 64}, {24, 64}, {44, 56},
    {45, 55},
    // reaction 16
    {25, 1}, {17, 13}, {21, 23}, {22, 13}, {107, 0}, {39, 1}, {25, 54}, {16, 53}, {43, 1}, {25, 63},
    {39, 63}, {47, 54}, {46, 53}, {47, 1}, {103, 0}, {93, 0},
};

constexpr int kIrii[NREACT + 1] = {0,    315,  965,  1615, 1930, 2117, 2406, 2797, 3052,
                                   3195, 3364, 3507, 4011, 4368, 4725, 4912, 5184};
constexpr int kIkii[NREACT + 1] = {0, 15, 41, 67, 82, 93, 110, 133, 148, 159, 172, 183, 207, 224, 241, 252, 268};
constexpr int kIeii[NREACT + 1] = {0, 21, 46, 71, 92, 109, 126, 143, 160, 173, 186, 199, 220, 241, 262, 279, 296};

// The five momentum grids (GeV/c).
constexpr double kGridPiN1[21] = {0,   0.3, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 1,   1.15, 1.3,
                                  1.5, 1.6, 1.8, 2,   2.3, 2.5, 2.8, 3,    3.5, 4};
constexpr double kGridPiN2[25] = {0,   0.285, 0.4, 0.45, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 1,  1.15,
                                  1.3, 1.5,   1.6, 1.8,  2,   2.3, 2.5, 2.8,  3,   3.5,  4,   4.5};
constexpr double kGridKN[17] = {0,    0.58, 0.8,  1.01, 1.23, 1.45, 1.68, 1.94, 2.18,
                                2.42, 2.68, 2.96, 3.24, 3.51, 3.84, 4.16, 4.49};
constexpr double kGridNN[13] = {0, 1.06, 1.34, 1.63, 1.92, 2.2, 2.5, 2.8, 3.1, 3.43, 3.75, 4.07, 4.43};
constexpr double kGridNbarN[21] = {0,    0.001, 0.1, 0.2, 0.3, 0.4,  0.5,  0.6,  0.74, 1.06, 1.34,
                                   1.63, 1.92,  2.2, 2.5, 2.8, 3.1, 3.43, 3.75, 4.07, 4.43};

// The pairs of each reaction (projectile, target; the second pair (0, 0)
// when absent) and the charge-exchange channel of the first pair.
constexpr int kPairs[NREACT][4] = {{13, 1, 0, 0}, {13, 8, 23, 1}, {14, 1, 23, 8}, {14, 8, 0, 0},
                                   {15, 1, 0, 0}, {15, 8, 24, 1}, {16, 1, 25, 8}, {16, 8, 0, 0},
                                   {1, 1, 0, 0},  {1, 8, 8, 1},   {8, 8, 0, 0},   {2, 1, 9, 8},
                                   {2, 8, 0, 0},  {9, 1, 0, 0},   {24, 8, 0, 0},  {25, 1, 0, 0}};
constexpr int kIkchxg[NREACT] = {0, 2, 2, 0, 0, 2, 2, 0, 0, 0, 0, 4, 0, 0, 0, 0};

// Reaction of projectile n on a proton and on a neutron.
struct NureRow {
  int n, proton, neutron;
};
constexpr NureRow kNure[] = {{1, 9, 10},  {2, 12, 13}, {8, 10, 11}, {9, 14, 12}, {13, 1, 2},  {14, 3, 4},
                             {15, 5, 6},  {16, 7, 8},  {23, 2, 3},  {24, 6, 15}, {25, 16, 7}};

// Nominal masses of the first pair of each reaction, for the data values
// of umo (calumv rebuilds them in the masses of the particle table).
constexpr double kMassP = 0.93827231, kMassN = 0.93956563, kMassPi = 0.13956995, kMassPi0 = 0.1349764;
constexpr double kMassK = 0.493677, kMassK0 = 0.497672;

double mass_of(int k) {
  switch (k) {
    case 1: case 2: return kMassP;
    case 8: case 9: return kMassN;
    case 13: case 14: return kMassPi;
    case 23: return kMassPi0;
    case 15: case 16: return kMassK;
    default: return kMassK0;
  }
}

double sqrt_s(double mp, double mt, double plab) {
  return std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(mp * mp + plab * plab));
}

constexpr double kTiny = 5e-16;

int grid_size(int r) { return REDVER.ieii[r + 1] - REDVER.ieii[r]; }

// The lowest sum of (am - f ga) over the products of the decay channels of
// resonance a (channels without products are closed), not below am(a) - 5 ga(a) (0 for a particle without width)
// and not below the reaction's lowest grid energy umo1.
double resonance_threshold(int a, double f, double umo1) {
  const Abltis& t = ABLTIS;
  const Spltcm& s = SPLTCM;
  double ams = 5.0;
  for (int ic = t.k1[a]; ic <= t.k2[a]; ++ic) {
    if (s.nzk(ic, 1) == 0) continue;  // a closed channel
    double sum = 0.0;
    for (int j = 1; j <= 3; ++j) {
      const int p = s.nzk(ic, j);
      if (p != 0) sum += t.am[p] - f * t.ga[p];
    }
    ams = std::min(ams, sum);
  }
  ams = std::max(ams, t.ga[a] > kTiny ? t.am[a] - 5.0 * t.ga[a] : 0.0);
  return std::max(ams, umo1);
}

// The thresholds of reaction r's channels.
void channel_thresholds(int r) {
  const Redver& v = REDVER;
  const double umo1 = REAC.umo[v.ieii[r] + 1];
  for (int k = v.ikii[r] + 1; k <= v.ikii[r + 1]; ++k) {
    const int a = REAC.nrk(1, k), b = REAC.nrk(2, k);
    REDVER.thresh[k] = b > 0 ? ABLTIS.am[a] + ABLTIS.am[b] : resonance_threshold(a, 2.0, umo1);
  }
}

// The open channels' weights at every grid point of r as running sums,
// their sum as the cross-section scale.
void cumulative_weights(int r) {
  const Redver& v = REDVER;
  Reac& re = REAC;
  const int g = grid_size(r), nch = v.ikii[r + 1] - v.ikii[r];
  for (int i = 1; i <= g; ++i) {
    const int ig = v.ieii[r] + i;
    const double p = re.plabf[ig];
    double s = 0.0;
    for (int pair = 0; pair < 2; ++pair) {
      const int np = HADFLG.innure(1, pair + 1, r), nt = HADFLG.innure(2, pair + 1, r);
      if (pair == 1 && np <= 0) continue;
      const double mp = ABLTIS.am[np], mt = ABLTIS.am[nt];
      const double e = std::sqrt(p * p + mp * mp) + mt;
      s = std::max(s, e * e - p * p);
    }
    double sum = 5e-17;
    for (int k = 1; k <= nch; ++k) {
      double& w = re.wk[v.irii[r] + (k - 1) * g + i];
      const double th = v.thresh[v.ikii[r] + k];
      if (s >= th * th) sum += w;
      else w = 0.0;
    }
    re.siin[ig] = sum;
    const bool none = sum <= kTiny;
    const double div = none ? 1.0 : sum;
    double run = none ? 1.0 : 0.0;
    for (int k = 1; k <= nch; ++k) {
      double& w = re.wk[v.irii[r] + (k - 1) * g + i];
      run += w / div;
      w = run;
    }
  }
}

// The resonance-model decay weights as running sums over each particle.
void cumulative_decay_weights() {
  Spltcm& s = SPLTCM;
  for (int ia = KPLOW; ia <= IAHIGH; ++ia) {
    const int k1 = ABLTIS.k1[ia], k2 = ABLTIS.k2[ia];
    if (k1 <= 0 || k2 < k1) continue;
    double run = 0.0;
    for (int ic = k1; ic <= k2; ++ic) {
      run += s.wt[ic];
      s.wt[ic] = run;
    }
    if (std::fabs(run - 1.0) > 1e-14)
      for (int unit : {11, 15})
        write_fmt(unit, "(1X,' Error in Hwt because of false use of rchanw',1P,G22.15)", {run});
  }
}

}  // namespace

Reac::Reac() {
  for (int k = 0; k < MXRCHN; ++k) nrk(1, k + 1) = kChannels[k].a, nrk(2, k + 1) = kChannels[k].b;
  for (const NureRow& row : kNure) nure(row.n, 1) = row.proton, nure(row.n, 2) = row.neutron;
  for (int i = 0; i < MXRWK; ++i) wk[i + 1] = kReacWeights[i];
  const auto grid = [&](int r, const double* pl, double umo1) {
    const double mp = mass_of(kPairs[r - 1][0]), mt = mass_of(kPairs[r - 1][1]);
    for (int i = 0; i < kIeii[r] - kIeii[r - 1]; ++i) {
      plabf[kIeii[r - 1] + 1 + i] = pl[i];
      umo[kIeii[r - 1] + 1 + i] = i == 0 ? umo1 : sqrt_s(mp, mt, pl[i]);
    }
  };
  for (int r : {1, 4}) grid(r, kGridPiN1, 1.08);
  for (int r : {2, 3}) grid(r, kGridPiN2, 1.08);
  for (int r : {5, 6, 7, 8, 15, 16}) grid(r, kGridKN, 1.44);
  for (int r : {9, 10, 11}) grid(r, kGridNN, 1.88);
  for (int r : {12, 13, 14}) grid(r, kGridNbarN, 1.877);
}

Redver::Redver() {
  for (int r = 0; r <= NREACT; ++r) irii[r + 1] = kIrii[r], ikii[r + 1] = kIkii[r], ieii[r + 1] = kIeii[r];
}

Hadflg::Hadflg() {
  for (int r = 1; r <= NREACT; ++r) {
    for (int j = 0; j < 4; ++j) innure(1 + j % 2, 1 + j / 2, r) = kPairs[r - 1][j];
    ikchxg[r] = kIkchxg[r - 1];
  }
}

void rchanv() {
  for (int r = 1; r <= NREACT; ++r) {
    channel_thresholds(r);
    cumulative_weights(r);
  }
  cumulative_decay_weights();
  Hadflg& h = HADFLG;
  h.ielflg = -1, h.icxflg = -1, h.istflg = 0, h.ianflg = 0;
}

void calumv(int n, int itta) {
  const Redver& v = REDVER;
  Reac& re = REAC;
  const int r = re.nure(n, 1 + itta / 8);
  const double mn = ABLTIS.am[n], mt = ABLTIS.am[itta];
  for (int i = v.ieii[r] + 1; i <= v.ieii[r + 1]; ++i) re.umo[i] = sqrt_s(mn, mt, re.plabf[i]);
  const double umo1 = re.umo[v.ieii[r] + 1];
  for (int k = v.ikii[r] + 1; k <= v.ikii[r + 1]; ++k)
    if (re.nrk(2, k) == 0) REDVER.thresh[k] = resonance_threshold(re.nrk(1, k), 1.0, umo1);
}

int iefun(double p, int ire) {
  const Redver& v = REDVER;
  const Reac& re = REAC;
  for (int i = v.ieii[ire] + 2; i <= v.ieii[ire + 1]; ++i)
    if (p >= 0.0 ? p <= re.plabf[i] : -p <= re.umo[i]) return i;
  return v.ieii[ire + 1];
}

namespace {

// The threshold of reaction ire: that of its first channel, a pair of
// particles taken in the masses of the particle table as they stand. The
// intermediate-energy model lowers the baryon masses for a slow antinucleon
// (its pseudo-masses) so that the pair can still annihilate; the threshold
// kept from the true masses would refuse every such collision.
double reaction_threshold(int ire) {
  const int k = REDVER.ikii[ire] + 1;
  const int a = REAC.nrk(1, k), b = REAC.nrk(2, k);
  const double th = REDVER.thresh[k];
  if (b <= 0) return th;
  return std::min(th, ABLTIS.am[a] + ABLTIS.am[b]);
}

}  // namespace

void sigint(int ire, double plab, int n, int& ie, double& amt, double& amn, double& sqrss, double& si, int itta) {
  const Redver& v = REDVER;
  const Reac& re = REAC;
  amt = ABLTIS.am[itta];
  amn = ABLTIS.am[n];
  const double p = (n == 2 || n == 9) && plab < 1e-5 ? std::sqrt(2e-14 * amn) : plab;
  sqrss = sqrt_s(amn, amt, p);
  ie = std::max(iefun(plab, ire), v.ieii[ire] + 1);
  const double th = reaction_threshold(ire);
  if (sqrss < th) {
    si = kTiny;
    return;
  }
  if (sqrss > re.umo[ie]) {
    si = re.siin[ie];
    return;
  }
  double d = re.umo[ie] - re.umo[ie - 1];
  if (iefun(-th, ire) >= ie && sqrss > th && sqrss < re.umo[ie]) d = re.umo[ie] - th + 1e-16;
  si = re.siin[ie] - (re.umo[ie] - sqrss) * (re.siin[ie] - re.siin[ie - 1]) / d;
  si = std::max(si, kTiny);
}

void rsprpr(int it, int& jsrsn, int& itrsn) {
  const auto in = [it](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), it) != l.end(); };
  jsrsn = itrsn = -1;
  if (it == 1 || it == 8) jsrsn = 1, itrsn = 1;
  else if (in({13, 14, 23})) jsrsn = 0, itrsn = 1;
  else if ((it >= 53 && it <= 60) || (it >= 67 && it <= 74)) jsrsn = 3, itrsn = 3;
  else if (in({61, 62, 104, 105, 108, 109, 110, 111})) jsrsn = 1, itrsn = 1;
  else if (in({63, 64, 65, 66, 75, 76})) jsrsn = 3, itrsn = 1;
  else if (in({78, 79, 80})) jsrsn = 0, itrsn = 1;
  else if (it == 31 || it == 112) jsrsn = 0, itrsn = 0;
  else if (in({32, 33, 34})) jsrsn = 1, itrsn = 1;
  else if (it == 35) jsrsn = 1, itrsn = 0;
}

}  // namespace zqora
