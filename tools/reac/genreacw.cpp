// Generator of the resonance model's channel weights, tools/reac/weights.csv
// (reaction, channel, grid point, weight), from which gen_reac_data.py
// writes src/events/reac_data.cpp. Run it in a directory that holds
// "sigmapi.bin" (data/).
//
// The measured rows (below) are kept as they are; between two measured rows
// of a reaction the row-normalised weights are interpolated linearly in
// plab and scaled by the interpolated row sum. Every other row is an
// approximation: the elastic channel takes the elastic share of the pair's
// cross sections, the other open channels the inelastic share in
// proportion to (2J1+1)(2J2+1) x squared isospin coupling x p*/s, a
// one-resonance channel (2J+1) x coupling x a Breit-Wigner of its mass and
// width in sqrt(s); a channel below its threshold, or one that does not
// keep the pair's charge and baryon number in the particle table, gets 0.
// Reactions 4 and 11 are the isospin mirrors of 1 and 9 (same channel
// order); 13 and 14 take the measured p-bar p row at 0.001 GeV/c without
// its charge exchange; reaction 7 (K- p) has its first row above threshold
// from the capture at rest (kminus_p_first_row). Every first grid point is 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "events/hadnuc.h"
#include "input/paprop.h"
#include "records/hadflg.h"
#include "records/reac.h"
#include "xsection/xsection.h"

using namespace zqora;

namespace {

struct Row {
  int r;
  double plab;
  std::vector<double> w;
};

const Row kMeasured[] = {
    {1, 0.3, {300, 0, 0.033, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, 1.5, {20, 0.7, 0, 1.8, 2.7, 9.9, 0.55, 0.85, 0, 5.2, 1.4, 0, 0, 0, 0}},
    {1, 4.0, {6.7, 0.07, 0, 0, 0, 0, 0.35, 0.8, 1.2, 5.2, 0.45, 0, 0.4, 0.55, 1.75}},
    {9, 1.34, {25, 1.7, 8.7, 2.8, 0, 0, 0, 0, 0, 0, 0}},
    {9, 4.43, {13, 0, 3.5, 1.1, 3.5, 9, 3, 0.6, 1.2, 1.7, 5.2}},
    {12, 0.001, {176, 0, 1, 55, 3.3, 215, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {13, 0.001, {176, 0, 1, 3.3, 215, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {14, 0.001, {176, 0, 1, 3.3, 215, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Twice the spin, twice the isospin and twice its third component; a
// system without a defined isospin has i2 = -1 (coupling 1).
struct Quantum {
  int j2, i2, m2;
};

Quantum quantum(int k) {
  static const std::map<int, Quantum> table = {
      {1, {1, 1, 1}},    {8, {1, 1, -1}},   {2, {1, 1, -1}},   {9, {1, 1, 1}},    {13, {0, 2, 2}},
      {14, {0, 2, -2}},  {23, {0, 2, 0}},   {15, {0, 1, 1}},   {24, {0, 1, -1}},  {16, {0, 1, -1}},
      {25, {0, 1, 1}},   {17, {1, 0, 0}},   {18, {1, 0, 0}},   {20, {1, 2, -2}},  {21, {1, 2, 2}},
      {22, {1, 2, 0}},   {31, {0, 0, 0}},   {32, {2, 2, 2}},   {33, {2, 2, 0}},   {34, {2, 2, -2}},
      {35, {2, 0, 0}},   {36, {2, 1, 1}},   {37, {2, 1, -1}},  {38, {2, 1, -1}},  {39, {2, 1, 1}},
      {40, {2, 1, 1}},   {41, {2, 1, -1}},  {42, {2, 1, -1}},  {43, {2, 1, 1}},   {44, {4, 1, 1}},
      {45, {4, 1, -1}},  {46, {4, 1, -1}},  {47, {4, 1, 1}},   {51, {5, 0, 0}},   {52, {7, 0, 0}},
      {53, {3, 3, 3}},   {54, {3, 3, 1}},   {55, {3, 3, -1}},  {56, {3, 3, -3}},  {57, {3, 3, 3}},
      {58, {3, 3, 1}},   {59, {3, 3, -1}},  {60, {3, 3, -3}},  {61, {1, 1, 1}},   {62, {1, 1, -1}},
      {63, {3, 1, 1}},   {64, {3, 1, -1}},  {65, {5, 1, 1}},   {66, {5, 1, -1}},  {67, {3, 3, -3}},
      {68, {3, 3, -1}},  {69, {3, 3, 1}},   {70, {3, 3, 3}},   {72, {3, 3, -1}},  {73, {3, 3, 1}},
      {75, {3, 1, -1}},  {76, {3, 1, 1}}};
  const auto it = table.find(k);
  return it != table.end() ? it->second : Quantum{1, -1, 0};
}

double fact(int n) { return std::tgamma(n + 1.0); }

// Clebsch-Gordan coefficient <j1 m1 j2 m2 | J M>, all arguments doubled.
double clebsch(int j1, int m1, int j2, int m2, int j, int m) {
  if (m1 + m2 != m || j < std::abs(j1 - j2) || j > j1 + j2 || std::abs(m) > j) return 0.0;
  if (((j1 + j2 + j) & 1) || ((j1 + m1) & 1) || ((j2 + m2) & 1) || ((j + m) & 1)) return 0.0;
  const int a = (j1 + j2 - j) / 2, b = (j1 - j2 + j) / 2, c = (-j1 + j2 + j) / 2;
  double pre = std::sqrt((j + 1) * fact(a) * fact(b) * fact(c) / fact((j1 + j2 + j) / 2 + 1));
  pre *= std::sqrt(fact((j1 + m1) / 2) * fact((j1 - m1) / 2) * fact((j2 + m2) / 2) * fact((j2 - m2) / 2) *
                   fact((j + m) / 2) * fact((j - m) / 2));
  double sum = 0.0;
  for (int k = 0; k <= 100; ++k) {
    const int d[5] = {a - k, (j1 - m1) / 2 - k, (j2 + m2) / 2 - k, (j - j2 + m1) / 2 + k, (j - j1 - m2) / 2 + k};
    if (d[0] < 0 || d[1] < 0 || d[2] < 0) break;
    if (d[3] < 0 || d[4] < 0) continue;
    sum += (k & 1 ? -1.0 : 1.0) / (fact(k) * fact(d[0]) * fact(d[1]) * fact(d[2]) * fact(d[3]) * fact(d[4]));
  }
  return pre * sum;
}

// Squared isospin coupling of the pair (p, t) to the channel (a, b), b = 0
// for one resonance.
double coupling(int p, int t, int a, int b) {
  const Quantum qp = quantum(p), qt = quantum(t), qa = quantum(a);
  if (qa.i2 < 0 || (b > 0 && quantum(b).i2 < 0)) return 1.0;
  const int m = qp.m2 + qt.m2;
  if (b == 0) return std::pow(clebsch(qp.i2, qp.m2, qt.i2, qt.m2, qa.i2, qa.m2), 2);
  const Quantum qb = quantum(b);
  double c = 0.0;
  for (int i = std::abs(m); i <= qp.i2 + qt.i2; i += 2)
    c += std::pow(clebsch(qp.i2, qp.m2, qt.i2, qt.m2, i, m), 2) * std::pow(clebsch(qa.i2, qa.m2, qb.i2, qb.m2, i, m), 2);
  return c;
}

// The lightest sum of nominal product masses of resonance a's decays.
double lightest_decay(int a) {
  double low = 1e30;
  for (int ic = ABLTIS.k1[a]; ic <= ABLTIS.k2[a]; ++ic) {
    if (SPLTCM.nzk(ic, 1) == 0) continue;  // a closed channel
    double s = 0.0;
    for (int j = 1; j <= 3; ++j)
      if (SPLTCM.nzk(ic, j) != 0) s += ABLTIS.am[SPLTCM.nzk(ic, j)];
    low = std::min(low, s);
  }
  return low < 1e29 ? low : ABLTIS.am[a];
}

double elastic_share(int p, int t, double plab) {
  const double tot = t == 1 ? shptot(p, plab) : shntot(p, plab);
  const double el = t == 1 ? shpela(p, plab) : shnela(p, plab);
  return tot > 0.0 ? std::clamp(el / tot, 0.0, 1.0) : 1.0;
}

// Whether the channel (a, b) keeps the charge and baryon number of the pair
// (p, t) in the model's particle table.
bool conserving(int p, int t, int a, int b) {
  const Abltis& x = ABLTIS;
  const int q = x.ich[a] + (b > 0 ? x.ich[b] : 0), n = x.ibar[a] + (b > 0 ? x.ibar[b] : 0);
  return q == x.ich[p] + x.ich[t] && n == x.ibar[p] + x.ibar[t];
}

// Whether channel k of reaction r leaves no baryon: a pair of mesons or one
// of the nucleon-antinucleon annihilation states.
bool annihilation_channel(int r, int k) {
  const int a = REAC.nrk(1, REDVER.ikii[r] + k), b = REAC.nrk(2, REDVER.ikii[r] + k);
  if (b == 0) return a == 99 || a == 100 || a == 101;
  return ABLTIS.ibar[a] == 0 && ABLTIS.ibar[b] == 0;
}

// An antinucleon-nucleon row: the phase-space and Breit-Wigner weights say
// nothing of how often the pair annihilates, and the Breit-Wigner of the
// annihilation state, centred near threshold, all but closes it above
// 1 GeV/c. The row is shared instead as the pair's fitted cross sections
// share the total: the annihilation channels together take the annihilation
// part (the two-meson channels keep their weights, the annihilation state
// takes the rest of it), the charge-exchange channel its part, and the other
// open channels the remaining inelastic part in their relative weights.
void share_annihilation(int r, int p, int t, double plab, std::vector<double>& row) {
  double st = 0, sel = 0, sr = 0, scx = 0, sine = 0, san = 0;
  sapnpn(p, t, plab, st, sel, sr, scx, sine, san);
  if (!(st > 0.0)) return;
  const int kcx = HADFLG.ikchxg[r];
  const double left = 1.0 - row[0];
  const double ann = std::clamp(san / st, 0.0, left);
  const double cx = kcx > 0 && row[kcx - 1] > 0.0 ? std::clamp(scx / st, 0.0, left - ann) : 0.0;
  const auto two_meson = [r](int k) { return REAC.nrk(2, REDVER.ikii[r] + k) > 0; };
  double meson = 0.0, state = 0.0, other = 0.0;
  for (int k = 2; k <= static_cast<int>(row.size()); ++k) {
    if (k == kcx) continue;
    if (!annihilation_channel(r, k)) other += row[k - 1];
    else if (two_meson(k)) meson += row[k - 1];
    else state += row[k - 1];
  }
  if (!(state > 0.0)) return;
  const double fmeson = meson > ann ? ann / meson : 1.0;
  const double fstate = std::max(ann - meson, 0.0) / state;
  const double rest = left - ann - cx;
  const double fother = other > 0.0 ? rest / other : 0.0;
  if (kcx > 0 && row[kcx - 1] > 0.0) row[kcx - 1] = other > 0.0 ? cx : cx + rest;
  for (int k = 2; k <= static_cast<int>(row.size()); ++k) {
    if (k == kcx) continue;
    if (!annihilation_channel(r, k)) row[k - 1] *= fother;
    else row[k - 1] *= two_meson(k) ? fmeson : fstate;
  }
}

std::vector<double> model_row(int r, double plab) {
  const int p = HADFLG.innure(1, 1, r), t = HADFLG.innure(2, 1, r);
  const double mp = ABLTIS.am[p], mt = ABLTIS.am[t];
  const double w = std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(mp * mp + plab * plab));
  const int k0 = REDVER.ikii[r], nch = REDVER.ikii[r + 1] - k0;
  std::vector<double> f(nch, 0.0);
  double sum = 0.0;
  for (int k = 2; k <= nch; ++k) {
    const int a = REAC.nrk(1, k0 + k), b = REAC.nrk(2, k0 + k);
    if (!conserving(p, t, a, b)) continue;
    const double c = coupling(p, t, a, b);
    if (b > 0) {
      const double ma = ABLTIS.am[a], mb = ABLTIS.am[b];
      if (w <= ma + mb) continue;
      const double pst = std::sqrt((w * w - (ma + mb) * (ma + mb)) * (w * w - (ma - mb) * (ma - mb))) / (2.0 * w);
      f[k - 1] = (quantum(a).j2 + 1) * (quantum(b).j2 + 1) * c * pst / (w * w);
    } else {
      if (w <= lightest_decay(a)) continue;
      const double m = ABLTIS.am[a], g = std::max(ABLTIS.ga[a], 1e-3);
      f[k - 1] = (quantum(a).j2 + 1) * c * (g / (2.0 * M_PI)) / ((w - m) * (w - m) + g * g / 4.0);
    }
    sum += f[k - 1];
  }
  const double el = elastic_share(p, t, plab);
  std::vector<double> row(nch, 0.0);
  row[0] = sum > 0.0 ? el : 1.0;
  for (int k = 2; k <= nch; ++k) row[k - 1] = sum > 0.0 ? (1.0 - el) * f[k - 1] / sum : 0.0;
  if (ABLTIS.ibar[p] < 0 && ABLTIS.ibar[t] > 0 && sum > 0.0) share_annihilation(r, p, t, plab, row);
  return row;
}

double total(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v) s += x;
  return s;
}

// K- p below 0.58 GeV/c, capture at rest included, takes the first row above
// threshold unchanged, so that row carries the measured branching of the
// capture at rest: Sigma- pi+ / Sigma+ pi- = 2.36, the charged share 0.664
// of all captures and the Lambda share 0.189 of the neutral ones. The
// elastic and charge-exchange weights stay those of the approximation; the
// rest of the row goes to the four hyperon-pion channels (3 Lambda pi0,
// 4 Sigma+ pi-, 5 Sigma- pi+, 6 Sigma0 pi0). Nothing else is open at rest.
std::vector<double> kminus_p_first_row(double plab) {
  std::vector<double> row = model_row(7, plab);
  const double gamma = 2.36, rc = 0.664, rn = 0.189;
  const double share[4] = {rn * (1.0 - rc), rc / (1.0 + gamma), rc * gamma / (1.0 + gamma), (1.0 - rn) * (1.0 - rc)};
  const double rest = total(row) - row[0] - row[1];
  for (size_t k = 2; k < row.size(); ++k) row[k] = k < 6 ? rest * share[k - 2] : 0.0;
  return row;
}

std::vector<double> row_of(int r, double plab) {
  if (r == 7 && std::fabs(plab - REAC.plabf[REDVER.ieii[7] + 2]) < 1e-9) return kminus_p_first_row(plab);
  const Row* lo = nullptr;
  const Row* hi = nullptr;
  for (const Row& m : kMeasured) {
    if (m.r != r) continue;
    if (std::fabs(m.plab - plab) < 1e-9) return m.w;
    if (m.plab < plab && (!lo || m.plab > lo->plab)) lo = &m;
    if (m.plab > plab && (!hi || m.plab < hi->plab)) hi = &m;
  }
  if (!lo || !hi) return model_row(r, plab);
  const double x = (plab - lo->plab) / (hi->plab - lo->plab);
  const double slo = total(lo->w), shi = total(hi->w), s = slo + x * (shi - slo);
  std::vector<double> row(lo->w.size());
  for (size_t k = 0; k < row.size(); ++k) row[k] = s * ((1 - x) * lo->w[k] / slo + x * hi->w[k] / shi);
  return row;
}

}  // namespace

int main() {
  hadden();
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  pisgrd();
  std::printf("# reaction,channel,grid point,weight\n");
  for (int r = 1; r <= NREACT; ++r) {
    const int src = r == 4 ? 1 : r == 11 ? 9 : r;
    const int g = REDVER.ieii[r + 1] - REDVER.ieii[r], nch = REDVER.ikii[r + 1] - REDVER.ikii[r];
    for (int i = 1; i <= g; ++i) {
      const double plab = REAC.plabf[REDVER.ieii[r] + i];
      const std::vector<double> row = i == 1 ? std::vector<double>(nch, 0.0) : row_of(src, plab);
      for (int k = 1; k <= nch; ++k) std::printf("%d,%d,%d,%.6g\n", r, k, i, row[k - 1]);
    }
  }
  return 0;
}
