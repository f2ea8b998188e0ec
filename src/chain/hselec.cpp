// The hadron a quark forms with an antiquark, a diquark or an antidiquark,
// and the numbering of the 21 unordered diquark flavour pairs.
#include <cstdlib>

#include "chain/chain.h"
#include "records/inpdat.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kRho0 = 33, kOmega = 35, kPi0 = 23, kEta = 31, kEtaPrime = 95;

// The states a baryon (or antibaryon) selection may replace: the uds octet
// state and its isospin-0 partner, the charmed octet states and their
// partners, and the second excited choices of the nucleons.
struct BaryonCodes {
  int sigma0, lambda;
  int charm[3], charm_partner[3];
  int nstar_q6, nstar_q9;
};
constexpr BaryonCodes kBaryon = {22, 17, {137, 138, 139}, {141, 143, 144}, 208, 209};
constexpr BaryonCodes kAntibaryon = {100, 18, {149, 150, 151}, {153, 155, 156}, 184, 185};

// Quark i with the diquark (j, k) (antiquarks: their absolute values).
void baryon(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  const bool anti = k < 0;
  const BaryonCodes& c = anti ? kAntibaryon : kBaryon;
  const Inpdat& d = INPDAT;
  const int ti = anti ? std::abs(i) : i;
  int ind = 0;
  index2(anti ? std::abs(j) : j, anti ? std::abs(k) : k, ind);
  i8 = anti ? d.ia08(ti, ind) : d.ib08(ti, ind);
  i10 = anti ? d.ia10(ti, ind) : d.ib10(ti, ind);
  const int q = i * i + j * j + k * k;
  i2nd8 = q == 6 ? c.nstar_q6 : q == 9 ? c.nstar_q9 : i10;
  if (i8 <= 0) {
    i8 = i10;
    return;
  }
  if (lmnmss) {
    if (i8 == c.sigma0) i8 = c.lambda;
    return;
  }
  const double z = zqrndm();
  if (i8 == c.sigma0) {
    if (z <= d.p1sorl) i8 = c.lambda;
    return;
  }
  if (z > 1.0 - d.p1sorl) return;
  for (int n = 0; n < 3; ++n)
    if (i8 == c.charm[n]) i8 = c.charm_partner[n];
}

void meson(int i, int j, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  const Inpdat& d = INPDAT;
  const int ai = std::abs(i), aj = std::abs(j);
  i8 = d.imps(ai, aj), i10 = d.imve(ai, aj);
  if (!lmnmss) {
    const double z = zqrndm();
    if (i10 == kRho0 && z <= d.p2sorl) i10 = kOmega;
  }
  const int s = 10 * i + j;
  i2nd8 = s == 12 ? 186 : (s == 11 || s == 22) ? 187 : s == 21 ? 188 : i10;
  if (i8 <= 0) {
    i8 = i10;
    return;
  }
  if (lmnmss) return;
  const double z = zqrndm();
  if (i8 == kPi0) {
    if (z <= d.p2sorl * d.e2sorl * d.estsrl) i8 = kEtaPrime;
    else if (z <= d.p2sorl * d.e2sorl) i8 = kEta;
  } else if (i8 == kEta && z <= 1.0 / 3.0) {
    i8 = kEtaPrime;
  }
}

}  // namespace

void index2(int ka, int kb, int& ind) {
  // By product and sum of the flavours: the position of the pair in
  // uu, ud, us, uc, ub, ut, dd, ds, ..., tt.
  const int p = ka * kb, s = ka + kb;
  switch (p) {
    case 1: ind = 1; return;
    case 2: ind = 2; return;
    case 3: ind = 3; return;
    case 4: if (s == 5 || s == 4) { ind = s == 5 ? 4 : 7; return; } break;
    case 5: ind = 5; return;
    case 6: if (s == 7 || s == 5) { ind = s == 7 ? 6 : 8; return; } break;
    case 8: ind = 9; return;
    case 9: ind = 12; return;
    case 10: ind = 10; return;
    case 12: if (s == 8 || s == 7) { ind = s == 8 ? 11 : 13; return; } break;
    case 15: ind = 14; return;
    case 16: ind = 16; return;
    case 18: ind = 15; return;
    case 20: ind = 17; return;
    case 24: ind = 18; return;
    case 25: ind = 19; return;
    case 30: ind = 20; return;
    case 36: ind = 21; return;
    default: break;
  }
  ind = -1;
  zqabrt("INDEX2", "NO RECOGNIZED DIQUARK COMBINATION");
}

void hselec(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  if (k != 0) baryon(i, j, k, i8, i10, i2nd8, lmnmss);
  else meson(i, j, i8, i10, i2nd8, lmnmss);
}

}  // namespace zqora
