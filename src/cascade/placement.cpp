// The shared pieces of product placement after an inelastic collision in
// the nucleus: potential-option decoding, light residual masses, product
// families and the neutral-kaon pairing.
#include "cascade/placement.h"

#include <cstdlib>

#include "nuclear/nuclear.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

PotentialMode decode_potential_mode(int iinvin, const char* routine) {
  const int v = std::abs(iinvin) / 1000000;
  PotentialMode m{v / 1000, v % 100};
  if (m.kitedv >= 1 && m.kitedv <= 98) zqabrt(routine, "LITEDV NOT IMPLEMENTED");
  return m;
}

double light_residual_mass(int ia, int iz) {
  const auto& am = PART.am;
  if (iz > ia) return ia * 0.93827231 + (iz - ia) * (am[13] + 0.001);
  if (iz < 0) return ia * 0.93956563 + (-iz) * (am[14] + 0.001);
  int izz0 = 0;
  return ia * 0.9312389069362119 + exmsaz(ia, iz, true, izz0) * 0.001;
}

ProductFamily product_family(int kp, const char* routine) {
  const int f = PART.iptype[PART.kptoip[kp]];
  switch (f) {
    case 0: return ProductFamily::Lepton;
    case 1: return ProductFamily::Nucleon;
    case 2: return ProductFamily::Antinucleon;
    case 3: return ProductFamily::Pion;
    case 4: return ProductFamily::Kaon;
    case 5:
    case -5: return ProductFamily::Antikaon;
    case 9:
    case 10:
    case 11: return ProductFamily::Antihyperon;
    default: break;
  }
  if (f > 22) zqabrt(routine, "UNKNOWN JPTYPE");
  if (f >= 12) return ProductFamily::Charmed;
  return ProductFamily::Hyperon;  // 6-8, and light nuclei kept whole
}

int NeutralKaonPairing::next() {
  ++seen;
  if (seen % 2 == 1) {
    r = zqrndm();
    return r < 0.5 ? 24 : 25;
  }
  return 1.0 - r < 0.5 ? 24 : 25;
}

}  // namespace zqora
