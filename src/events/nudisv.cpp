// Collision-number distributions of a high-energy hadron in a nucleus:
// nudisv draws the number of projectile-nucleon collisions nu for a mean
// nubar from 13 tabulated distributions of nu = 1..30 (five of them derived
// at the first call by stretching their neighbours), interpolated linearly
// between the two columns around nubar, or from a Poisson law beyond the
// last one; fpower is the family of shape functions of the grey-nucleon
// multiplicity power.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/hadron_nucleus.h"
#include "records/array.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kNu = 30;    // largest collision number of a column
constexpr int kCols = 13;  // number of columns

// The tables, built at the first call. cldis holds the probabilities of
// each column, then their cumulative sums.
struct Tables {
  Array2<double, 1, kNu, 1, kCols> cldis{};
  Array<double, 1, kCols> anub{{1.0, 1.1, 1.25, 1.45, 1.65, 1.74, 2.09, 2.66, 3.0, 3.1, 3.75, 4.875, 6.0}};
  Array<double, 1, kCols> cltdis{}, ansesq{}, anpowr{};
  Array<int, 1, kCols> nulast{};
  Array<double, 0, kNu> dist{};
  int ipower = 0;
  bool lfirst = true;
} tab;

// The built-in columns (columns 2, 3, 4, 12 and 13 are derived).
struct Column {
  int j;
  double p[13];  // nu = 1, 2, ...; zeros beyond
};
const Column kColumns[] = {
    {1, {1.0}},
    {5, {0.5771, 0.2565, 0.1159, 0.0397, 0.0095, 0.0013, 0.0001}},
    {6, {0.5457, 0.2548, 0.1303, 0.0515, 0.0146, 0.0028, 0.0003}},
    {7, {0.4462, 0.2445, 0.1599, 0.0919, 0.0406, 0.0132, 0.0032, 0.0005, 0.0001}},
    {8, {0.3387, 0.2105, 0.167, 0.1291, 0.0849, 0.0441, 0.018, 0.0059, 0.0014, 0.0003, 0.0001}},
    {9, {0.2959, 0.1885, 0.1673, 0.1344, 0.1044, 0.0653, 0.0336, 0.0144, 0.0046, 0.0012, 0.0003}},
    {10, {0.2835, 0.1818, 0.1572, 0.1357, 0.1082, 0.0715, 0.038, 0.0161, 0.0057, 0.0018, 0.0004, 0.0001}},
    {11, {0.2247, 0.1481, 0.1342, 0.1328, 0.1211, 0.0984, 0.07, 0.0394, 0.0198, 0.0077, 0.0028, 0.0008, 0.0002}},
};

// (reference 1, derived column, reference 2), in the order of derivation.
constexpr int kTriples[][3] = {{1, 3, 6}, {1, 2, 3}, {2, 4, 5}, {10, 12, 11}, {11, 13, 12}};

double column_sum(int j) {
  double s = 0.0;
  for (int nu = 1; nu <= kNu; ++nu) s += tab.cldis(nu, j);
  return s;
}

// Every non-empty column normalised, with its mean.
void normalise_columns() {
  for (int j = 1; j <= kCols; ++j) {
    tab.cltdis[j] = column_sum(j);
    if (tab.cltdis[j] <= 0.0) continue;
    double mean = 0.0;
    for (int nu = 1; nu <= kNu; ++nu) {
      tab.cldis(nu, j) /= tab.cltdis[j];
      mean += nu * tab.cldis(nu, j);
    }
    tab.anub[j] = mean;
  }
}

// Reference column r stretched in nu by the ratio of the means and added
// into column j.
void stretch_into(int r, int j) {
  const double a = r == 1 ? 0.0 : 0.5;
  const double ratio = tab.anub[j] / tab.anub[r];
  double b = 0.0;
  for (int nu = 1; nu <= kNu; ++nu) {
    const double e = (a + nu) * ratio;
    const double c = tab.cldis(nu, r);
    if (c > 0.0) {
      const int last = std::min(static_cast<int>(std::lround(e)), kNu);
      for (int n = std::max(static_cast<int>(b), 1); n <= last; ++n) {
        const double lo = n == 1 ? 0.0 : n - 0.5;
        const double share = c * std::max(0.0, (std::min(n + 0.5, e) - std::max(lo, b)) / (e - b));
        tab.cldis(n, j) += share;
        tab.cltdis[j] += share;
      }
    }
    b = e;
  }
}

void derive_columns() {
  for (const auto& t : kTriples) {
    const int j = t[1];
    tab.cltdis[j] = 0.0;
    for (int nu = 1; nu <= kNu; ++nu) tab.cldis(nu, j) = 0.0;
    stretch_into(t[0], j);
    stretch_into(t[2], j);
    for (int nu = 1; nu <= kNu; ++nu) tab.cldis(nu, j) /= tab.cltdis[j];
  }
}

// The grey-multiplicity power k(nu) of a column of mean m.
double power_of(int nu, double m, double dpower) {
  const int ip = tab.ipower;
  if (ip < 7) {
    if (nu == 1) return 1.0;
    return dpower > 0.0 ? std::pow(nu, dpower) : std::pow(nu, fpower(ip, nu, m));
  }
  if (ip <= 10) return nu * fpower(ip, nu, m);
  if (nu == 1) return fpower(ip, 1, m);
  return std::pow(nu, fpower(ip, nu, m));
}

// Last non-empty bin, cumulative sums and moments of every column.
void cumulate_columns(double dpower) {
  for (int j = 1; j <= kCols; ++j) {
    tab.cltdis[j] = column_sum(j);
    tab.nulast[j] = kNu;
    for (int nu = 1; nu <= kNu; ++nu) {
      if (tab.cldis(nu, j) <= 0.0) {
        tab.nulast[j] = nu - 1;
        break;
      }
    }
    double mean = 0.0, sesq = 0.0;
    for (int nu = 1; nu <= kNu; ++nu) {
      const double p = tab.cldis(nu, j) / tab.cltdis[j];
      mean += nu * p;
      sesq += (nu - 1.0) * (nu - 1.0) * p;
    }
    tab.anub[j] = mean;
    tab.ansesq[j] = sesq;
    double pw = 0.0, cum = 0.0;
    for (int nu = 1; nu <= kNu; ++nu) {
      const double p = tab.cldis(nu, j) / tab.cltdis[j];
      if (p > 0.0) pw += power_of(nu, mean, dpower) * p;
      cum += p;
      tab.cldis(nu, j) = cum;
    }
    tab.anpowr[j] = pw;
  }
}

void build_tables(double dpower) {
  tab.ipower = static_cast<int>(std::lround(-dpower));
  for (const Column& c : kColumns) {
    for (int nu = 1; nu <= 13; ++nu) tab.cldis(nu, c.j) = c.p[nu - 1];
  }
  normalise_columns();
  derive_columns();
  cumulate_columns(dpower);
  tab.lfirst = false;
}

// The Fermi-momentum reduction parameter from the first two bins.
double fermi_factor(double frmrdc) {
  if (frmrdc >= 0.999999999999999) return 0.0;
  const double eps = 1.0 - frmrdc;
  const double p1 = tab.dist[1], p2 = tab.dist[2], d = p2 - p1;
  const double s = d * d + eps * eps + 2.0 * eps * d + 4.0 * p1 * d - 4.0 * eps * p1 + 4.0 * p1 * p1;
  const double big_d = std::max(p1 + p2 - 3.0 * eps, eps);
  return 4.0 * eps / (std::sqrt(std::max(s, 0.0)) + big_d);
}

double kappa(double a) { return 4.2019 / std::pow(a, 2.2835973); }

// n^L(kappa, p) = kappa n^p.
double lpow(double k, double p, double n) { return std::log(k) / std::log(n) + p; }

// The shape of selectors 24 to 27 for n >= 2.
double saturating(double a, double n) { return 1.0 + (a - 1.0) / (((n - 1.0) / a) * ((n - 1.0) / a) + 1.0); }

double kappa0(double a) { return a < 2.0 ? 3.51293999834315 - 0.6624832 * a * a : kappa(a); }

// Selectors 30 and 31.
double fpower_30(double a, double n) {
  const double k0 = kappa0(a);
  double r;
  if (n < 2.0) {
    r = 0.5 * k0;
  } else {
    const double f = (n - 1.0) / ((a + n - 1.0) * std::sqrt(a));
    r = lpow(f + k0 * (1.0 - f), a / (a + 1.0) + a / n, n);
    r *= a > n ? 1.0 + 0.1 * (a - n - 2.0) : 1.0 + std::max(0.1 * (n - a - 2.0), 0.2);
  }
  if (n >= std::max(0.7 * a * a, 1.9)) r *= std::max(std::pow(0.8, n - 0.7 * a * a), 0.6);
  return r;
}

double fpower_13(double a, double n) {
  if (n < 2.0) return 1.0;
  const double q = a > 3.2 ? 1.0 / (a - 2.2) : 1.0;
  const double ln = std::log(n);
  const double t = std::min(1.0, a / (std::pow(n, q) * (1.0 + ln / ((a - 0.5) * (a - 0.5)))));
  return 2.0 + std::log(t) / ln;
}

// Selectors 17 to 20: kappa k mixed in with weight 1 - f.
double mixed(double k, double f, double a, double n) { return lpow(f + k * (1.0 - f), a / n + 1.0, n); }

}  // namespace

void nudisv_reset() { tab = Tables{}; }

double fpower(int ipower, int nu, double a) {
  const double n = nu;
  const bool one = nu < 2;
  switch (ipower) {
    case 1: return 1.0 / n + 1.0;
    case 2: return (a / n) * (a / n) + 1.0;
    case 3: return a / n + 1.0;
    case 4: return a / (n * n) + 1.0;
    case 5: return 1.0 / a + 1.0 / n;
    case 6: return 2.0 / ((n / a) * (n / a) + 1.0) + 1.0;
    case 7: return 2.0 / a;
    case 8: return kappa(a);
    case 9: return one ? kappa(a) : 1.0;
    case 11: {
      const double k = 1.5 / std::sqrt(a);
      return one ? k : lpow(k, 1.0 / std::sqrt(a) + a / (n - 1.0), n);
    }
    case 12: return one ? kappa(a) : lpow(kappa(a), a / n + 1.0 / std::sqrt(a), n);
    case 13: return fpower_13(a, n);
    case 14: return one ? kappa(a) : lpow(kappa(a), a / n + 1.0 / a, n);
    case 15: return one ? kappa(a) : lpow(kappa(a), a / n + 1.0, n);
    case 16: return one ? kappa(a) : lpow(kappa(a), a / n, n);
    case 17: return one ? kappa(a) : mixed(kappa(a), (n - 1.0) / (n + a - 1.0), a, n);
    case 18: return one ? 4.0 / (a * a) : mixed(4.0 / (a * a), std::sqrt((n - 1.0) / (a + n - 1.0)), a, n);
    case 19: return one ? 4.0 / (a * a) : mixed(4.0 / (a * a), (n - 1.0) / (a + n - 1.0), a, n);
    case 20: {
      const double k0 = 4.0 / (a * a) + 1.0 / (a * n);
      return one ? k0 : mixed(k0, (n - 1.0) / (a + n - 1.0), a, n);
    }
    case 21: return one ? 1.0 / a : lpow((n - 1.0 + 1.0 / a) / n, a / n + 1.0, n);
    case 22: return one ? 1.0 / (a * a) : lpow((n - 1.0 + 1.0 / (a * a)) / n, a / n + 1.0, n);
    case 23: return one ? 1.0 / a : lpow((n - 1.0 + 1.0 / a) / n, a / (n - 1.0) + 1.0, n);
    case 24: return one ? 1.0 : saturating(a, n);
    case 25: return one ? 5.0 : lpow(5.0, saturating(a, n), n);
    case 26: return one ? 0.2 : lpow(0.2, saturating(a, n), n);
    case 27: return one ? 1.0 / a : lpow((n - 2.0 + 1.0 / a) / ((n - 2.0) / a + 1.0), saturating(a, n), n);
    case 28: return one ? 1.0 / a : std::log(n - 1.0 + 1.0 / a);
    case 29: return one ? (1.8 - a) / (a - 0.7) + 1.0 : 1.0 / n + 1.0;
    case 30:
    case 31: return fpower_30(a, n);
    case 32: {
      const double k0 = kappa0(a);
      if (one) return k0;
      const double f = (n - 1.0) / ((a + n - 1.0) * std::sqrt(a));
      return lpow(f + k0 * (1.0 - f), a / n + a / (a + 1.0), n);
    }
    default: return 2.0;
  }
}

int nudisv(double anu, int, double expanu, double& aseasq, double& apower, double& przero, double& rndbim,
           double frmrdc, double& frmfct) {
  if (tab.lfirst) {
    build_tables(apower);
    return -1;
  }
  int j = 0;
  for (int k = 1; k <= kCols; ++k) j += tab.anub[k] <= anu ? 1 : 0;
  if (j >= kCols) {
    // The distribution of nu - 1 is Poisson; nu is kept to the 30
    // collisions the event records hold.
    const int nu = std::min(1 + kpoids(anu - 1.0), kNu);
    aseasq = apower = -1.0;
    przero = expanu;
    rndbim = zqrndm();
    frmfct = 0.0;
    write_free(15, {" *** Nudisv called with <nu> >= 8 !!", static_cast<float>(anu), " ***"});
    return nu;
  }
  j = std::max(j, 1);
  const double span = tab.anub[j + 1] - tab.anub[j];
  const double w1 = (anu - tab.anub[j]) / span, w2 = (tab.anub[j + 1] - anu) / span;
  aseasq = w1 * tab.ansesq[j + 1] + w2 * tab.ansesq[j];
  apower = w1 * tab.anpowr[j + 1] + w2 * tab.anpowr[j];
  const int last = tab.nulast[j + 1];
  for (int nu = 1; nu <= last; ++nu) tab.dist[nu] = w2 * tab.cldis(nu, j) + w1 * tab.cldis(nu, j + 1);
  przero = tab.dist[1];
  rndbim = zqrndm();
  int nu = last;
  for (int k = 1; k <= last; ++k) {
    if (rndbim <= tab.dist[k]) {
      nu = k;
      break;
    }
  }
  frmfct = fermi_factor(frmrdc);
  return nu;
}

}  // namespace zqora
