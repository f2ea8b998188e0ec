// The inelastic cross section of one hadron on one nucleus or on a free
// nucleon: each projectile family goes to its own parametrisation (the
// hadron-nucleon inelastic cross sections on hydrogen, the nucleon-nucleus
// reaction cross sections, the pion, kaon and antinucleon tables, nizl for
// the antihyperons).
#include "records/nucflg.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kAvog = 0.00060221367;

// Family by particle code -6..64: 1 proton-like, 2 neutron-like, 3 pi+ and
// pi0, 4 pi-, 5 K-, 6 K+, 7 antiproton-like, 8 antineutron-like, 9 anti-K0,
// 10 neutral kaons; 0 none, -1 light ions, -2 heavy ion.
constexpr int kItt[71] = {-1, -1, -1, -1, -2, 0, 0,          // -6..0
                          1,  7,  0,  0,  0,  0, 0, 2, 8, 0,  // 1..10
                          0,  10, 3,  4,  6,  5, 2, 8, 10, 2,  // 11..20
                          1,  2,  3,  10, 9,  3, 0, 0, 0, 0,   // 21..30
                          8,  8,  7,  2,  8,  2, 8, 2, 8, 0,   // 31..40
                          0,  0,  0,  0,  0,  0, 0, 0, 0, 0,   // 41..50
                          0,  0,  0,  0,  0,  0, 0, 0, 0, 0,   // 51..60
                          0,  0,  0,  0};                      // 61..64

bool neutral_kaon_mix(int it) { return it == 12 || it == 19; }

void result(double sigma, double aah, double& si, double& zl) {
  if (sigma > 0.0) {
    si = sigma;
    zl = aah / (sigma * kAvog);
  } else {
    si = 0.0;
    zl = 1e30;
  }
}

double free_nucleon(int it, double zzh, double po) {
  const bool proton = zzh > 5e-16;
  const auto one = [&](int code) { return proton ? shpine(code, po) : shnine(code, po); };
  if (neutral_kaon_mix(it)) return 0.5 * (one(24) + one(25));
  return one(it);
}

double kaon(int it, double eke, double po, double zzh, double aah) {
  if (neutral_kaon_mix(it)) return 0.5 * (sknain(24, eke, po, zzh, aah) + sknain(25, eke, po, zzh, aah));
  return sknain(it, eke, po, zzh, aah);
}

}  // namespace

int nizlnw_family(int it) { return it >= -6 && it <= 64 ? kItt[it + 6] : 0; }

void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl) {
  si = 1e-30;
  zl = 1e30;
  const int f = nizlnw_family(it);
  if (f <= 0) return;
  if (aah <= 1.2) return result(free_nucleon(it, zzh, po), aah, si, zl);
  if (f == 1) return result(xsepro(eke, po, zzh, aah), aah, si, zl);
  if (f == 2) return result(xseneu(eke, po, zzh, aah), aah, si, zl);
  const bool low_cut = !NUCFLG.lpreeq && eke < 0.05;
  if (f == 7 || f == 8) {
    if (it != 2 && it != 9) return nizl(it, aah, eke, po, si, zl);  // antihyperons
    return result(low_cut ? 0.0 : sancai(it, eke, po, zzh, aah), aah, si, zl);
  }
  const double sigma = f <= 4 ? spiain(it, eke, po, zzh, aah) : kaon(it, eke, po, zzh, aah);
  result(sigma < 5e-16 || low_cut ? 0.0 : sigma, aah, si, zl);
}

}  // namespace zqora
