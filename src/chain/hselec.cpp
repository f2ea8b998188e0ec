// The hadron a quark forms with an antiquark, a diquark or an antidiquark,
// and the numbering of the 21 unordered diquark flavour pairs.
#include "chain/chain.h"
#include "records/inpdat.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kSigm0 = 22, kLam = 17, kAsig0 = 100, kAlam = 18;
constexpr int kRho0 = 33, kOmega = 35, kPi0 = 23, kEta = 31, kEtaPrime = 95;

void baryon(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  int ind = 0;
  index2(j, k, ind);
  const Inpdat& d = INPDAT;
  i8 = d.ib08(i, ind), i10 = d.ib10(i, ind);
  const int q = i * i + j * j + k * k;
  i2nd8 = q == 6 ? 208 : q == 9 ? 209 : i10;
  if (i8 <= 0) {
    i8 = i10;
    return;
  }
  if (lmnmss) {
    if (i8 == kSigm0) i8 = kLam;
    return;
  }
  const double z = zqrndm();
  if (i8 == kSigm0 && z <= d.p1sorl) i8 = kLam;
  else if (z <= 1.0 - d.p1sorl) {
    if (i8 == 137) i8 = 141;
    else if (i8 == 138) i8 = 143;
    else if (i8 == 139) i8 = 144;
  }
}

void antibaryon(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  const int ai = i < 0 ? -i : i, aj = j < 0 ? -j : j, ak = k < 0 ? -k : k;
  int ind = 0;
  index2(aj, ak, ind);
  const Inpdat& d = INPDAT;
  i8 = d.ia08(ai, ind), i10 = d.ia10(ai, ind);
  const int q = i * i + j * j + k * k;
  i2nd8 = q == 6 ? 184 : q == 9 ? 185 : i10;
  if (i8 <= 0) {
    i8 = i10;
    return;
  }
  if (lmnmss) {
    if (i8 == kAsig0) i8 = kAlam;
    return;
  }
  const double z = zqrndm();
  if (i8 == kAsig0 && z <= d.p1sorl) i8 = kAlam;
  else if (z <= 1.0 - d.p1sorl) {
    if (i8 == 149) i8 = 153;
    else if (i8 == 150) i8 = 155;
    else if (i8 == 151) i8 = 156;
  }
}

void meson(int i, int j, int& i8, int& i10, int& i2nd8, bool lmnmss) {
  const Inpdat& d = INPDAT;
  const int ai = i < 0 ? -i : i, aj = j < 0 ? -j : j;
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
  if (k > 0) baryon(i, j, k, i8, i10, i2nd8, lmnmss);
  else if (k < 0) antibaryon(i, j, k, i8, i10, i2nd8, lmnmss);
  else meson(i, j, i8, i10, i2nd8, lmnmss);
}

}  // namespace zqora
