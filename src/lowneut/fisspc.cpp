// Fission channel of a group collision: the split of the group's local
// energy between elastic, fission, (n,xn) and other non-elastic collisions
// with the delayed neutrons per fission (stfspr), and the Watt spectrum of
// the fission neutrons (fisspc chooses and stores it, fisdum draws again
// from the stored one).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.93149432;  // GeV
constexpr double kLow = 1e-30;       // a share at or below this has no per-collision value

// Watt parameters a and b (1/GeV) of thorium-232, uranium-233, -235, -238
// and plutonium-239, identified by the last digits of Z and A, at the
// incident energies 4.14e-10 GeV, 1 MeV and 14 MeV.
constexpr int kIdentifiers[5] = {2, 23, 25, 28, 49};
constexpr int kUranium238 = 3;  // set index of the default
constexpr double kA[5][3] = {{918.44, 901.23, 854.7},
                             {1023.54, 1023.54, 996.41},
                             {1012.15, 1012.15, 972.76},
                             {1134.93, 1117.24, 1035.9},
                             {1035.2, 1035.2, 947.87}};
constexpr double kB[5][3] = {{1687.1, 1631.6, 1461.0},
                             {2546.0, 2546.0, 2637.7},
                             {2249.0, 2249.0, 2084.0},
                             {3400.5, 3295.3, 2833.0},
                             {2842.0, 2842.0, 2383.0}};
const double kLogEnergies[3] = {std::log(4.14e-10), std::log(1e-3), std::log(0.014)};

// The stored spectrum: its parameters and the sampling constants.
struct Watt {
  double a = 0, b = 0, k = 0, l = 0, m = 0;
};
Watt watt;

int watt_set(int iz, int ia) {
  if (ia <= 0) return kUranium238;
  const int id = ia % 10 + 10 * (iz % 10);
  for (int s = 0; s < 5; ++s)
    if (kIdentifiers[s] == id) return s;
  return kUranium238;
}

// Linear interpolation in the logarithm of the incident energy, the end
// columns outside the table.
void watt_parameters(double e, int s, double& a, double& b) {
  const double l = std::log(e);
  if (l <= kLogEnergies[0]) {
    a = kA[s][0], b = kB[s][0];
    return;
  }
  if (l >= kLogEnergies[2]) {
    a = kA[s][2], b = kB[s][2];
    return;
  }
  const int i = l < kLogEnergies[1] ? 1 : 2;
  const double c = (kLogEnergies[i] - l) / (kLogEnergies[i] - kLogEnergies[i - 1]);
  a = c * kA[s][i - 1] + (1.0 - c) * kA[s][i];
  b = c * kB[s][i - 1] + (1.0 - c) * kB[s][i];
}

double ratio_or_zero(double x, double y) { return y > kLow ? x / y : 0.0; }

}  // namespace

void stfspr(int ig, double, double planeu, bool, int iatrgt, int iztrgt, int imed, double trsclf, double& probel,
            double pronel, double probxn, double profis, double tv, double tvelsc, double& tvfiss, double& tvnxn,
            double& tvoine, double, double& anudly, double*, int& ncsdly) {
  const Lowneu& l = LOWNEU;
  Blnkcm& blk = BLNKCM;
  const int n = l.imd2nr[imed];
  const int jn = LOWNPT.jnnuch[imed];
  anudly = l.lexnnu && jn > 0 ? blk.siggtt(static_cast<std::int64_t>(jn) + l.nnuchi * (ig - 1) + 2) : 0.0;
  ncsdly = 0;
  const double pronon = pronel - probxn;
  const double mass = iatrgt * kAmu;
  if (l.lexkrp) {
    const std::int64_t w = l.ikpbgn + static_cast<std::int64_t>(l.npkerm) * ((n - 1) * static_cast<std::int64_t>(LOWNPT.ngrpn) + ig - 1);
    tvfiss = ratio_or_zero(trsclf * blk.siggtt(w + 6), profis);
    tvoine = ratio_or_zero(trsclf * blk.siggtt(w + 11), pronon);
    tvnxn = probxn > 5e-16 ? std::max(0.0, tv - profis * tvfiss - pronon * tvoine - probel * tvelsc) / probxn : 0.0;
  } else {
    tvnxn = mass > 0 ? planeu * planeu * 0.125 / mass : 0.0;
    tvoine = mass > 0 ? (planeu + 0.008) * (planeu + 0.008) * 0.5 / mass : 0.0;
    probel = 1.0 - profis - pronel;
    tvfiss = ratio_or_zero(tv - probel * tvelsc - probxn * tvnxn - pronon * tvoine, profis);
  }
  if (tvfiss >= 0.11 && tvfiss <= 0.23) return;
  write_free(15, {" *** Unphysical Tvfiss: ", tvfiss, iatrgt, iztrgt, ig, " ***"});
  tvfiss = 0.168 + 0.004 * (iztrgt - 92);
  double x = ratio_or_zero(tv - tvelsc * probel - tvfiss * profis, pronel);
  x = std::max(x, 5e-16);
  x = std::min(x, tvfiss / 10.0);
  tvnxn = tvoine = x;
}

double fisspc(double e, int iz, int ia) {
  const int s = watt_set(iz, ia);
  Watt& w = watt;
  watt_parameters(e, s, w.a, w.b);
  w.k = 1.0 + w.b / (8.0 * w.a);
  const double root = std::sqrt((w.k + 1.0) * (w.k - 1.0));
  w.l = (w.k + root) / w.a;
  w.m = w.k + root - 1.0;
  return fisdum(e);
}

double fisdum(double) {
  const Watt& w = watt;
  // The rejection loop ends with probability one; a thousand failures in a
  // row would mean a broken generator, and the spectrum's mean is returned.
  for (int tries = 0; tries < 1000; ++tries) {
    const double x = -std::log(1.0 - zqrndm());
    const double y = -std::log(1.0 - zqrndm());
    const double d = y - w.m * (x + 1.0);
    if (d * d <= w.b * w.l * x) return w.l * x;
  }
  for (int u : {15, 11}) write_free(u, {" *** Fisdum: Watt sampling failed 1000 times, the mean energy is used ***"});
  return 1.5 / w.a + w.b / (4.0 * w.a * w.a);
}

}  // namespace zqora
