// The tabulated levels of a nucleus, read from its level block in the work
// area: the lowest levels, the highest one, one level's gamma transitions,
// and the level list of the current residual nucleus (RSNCLV).
//
// Level block of a nuclide with Q levels, after the word kdxnuc: level j
// owns n(j) = min(j, 51) words in each of two regions, T(Q) = sum of n(j);
// P(j) = sum of n(i) for i < j. Reals: energy at P(j)+1 followed by the
// gamma weights of its transitions, then the widths at T+j. Integers: a
// flag word at T+Q+P(j)+1 followed by the transition codes, then the
// spin-parity codes at 2T+Q+j.
#include <algorithm>

#include "nuclear/structure.h"
#include "records/blnkcm.h"
#include "records/isotop.h"
#include "records/rsnclv.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// A nuclide's level block; valid is false outside the tables or without a
// block.
struct Block {
  bool in_tables = false, present = false;
  int q = 0, nmxclv = 0, nmxslv = 0;
  long base = 0, t = 0;
};

long words_before(int j) {
  const int k = j - 1;
  return ISOTOP.nsum1n[std::min(k, 50)] + 51L * std::max(0, j - 51);
}

Block find_block(int ia, int iz) {
  Block b;
  if (ia < 1 || ia > MXNUCA) return b;
  const Isotop& t = ISOTOP;
  const int s = iz - t.inwaps[ia] + 1;
  if (s < 1 || s > MXNUCZ) return b;
  b.in_tables = true;
  b.q = t.nexlev(ia, s);
  b.nmxclv = t.nmxclv(ia, s);
  b.nmxslv = t.nmxslv(ia, s);
  b.base = t.kdxnuc(ia, s);
  b.present = b.base >= ADDRCM.klvbgn;
  b.t = words_before(b.q + 1);
  return b;
}

double energy(const Block& b, int j) { return BLNKCM.siggtt(b.base + words_before(j) + 1); }

double width_word(const Block& b, int j) { return BLNKCM.siggtt(b.base + b.t + j); }

int spin_code(const Block& b, int j) { return BLNKCM.nstor(b.base + 2 * b.t + b.q + j); }

void decode_spin(int code, int& j1, int& j2, int& parity) {
  j1 = code % 100;
  j2 = (code / 100) % 100;
  parity = code / 10000 - 1;
}

}  // namespace

void gtexlv(int ia, int iz, int& nlevel, std::span<double> elevel, std::span<int> jsplev, std::span<int> iprlev,
            int mxlevl, int& nlevcm, int icmplt) {
  const Block b = find_block(ia, iz);
  nlevel = 0;
  if (!b.in_tables) return;
  nlevel = b.q;
  nlevcm = b.nmxclv;
  if (b.q <= 0) return;
  if (!b.present) {
    nlevel = 0;
    return;
  }
  int l = 0;
  switch (icmplt) {
    case 0: l = std::min(mxlevl, b.q); break;
    case 1: l = std::min({mxlevl, b.q, std::max(b.nmxclv, b.nmxslv)}); break;
    case 2: l = std::min({mxlevl, b.q, b.nmxclv}); break;
    default: nlevel = 0; zqabrt("GTEXLV", "UNKNOWN ICMPLT OPTION");
  }
  for (int j = 1; j <= l; ++j) {
    elevel[static_cast<std::size_t>(j - 1)] = energy(b, j);
    decode_spin(spin_code(b, j), jsplev[static_cast<std::size_t>(2 * j - 2)],
                jsplev[static_cast<std::size_t>(2 * j - 1)], iprlev[static_cast<std::size_t>(j - 1)]);
  }
  nlevel = l;
}

void gtmxlv(int ia, int iz, double& emxlev, int& jsp1lx, int& jsp2lx, int& iprlmx) {
  const Block b = find_block(ia, iz);
  if (!b.in_tables || b.q <= 0 || !b.present) {
    emxlev = 0.0;
    jsp1lx = jsp2lx = -1;
    iprlmx = 0;
    return;
  }
  emxlev = energy(b, b.q);
  decode_spin(spin_code(b, b.q), jsp1lx, jsp2lx, iprlmx);
}

void gtlvgm(int ia, int iz, int ilevel, double& ecrlev, int& nfinlv, Array<double, 1, MXGMTR>& efinlv,
            Array<double, 1, MXGMTR>& brgmlv, Array<int, 1, MXGMTR>& ifinlv) {
  Rsnclv& r = RSNCLV;
  nfinlv = 0;
  brgmlv[1] = -1.0;
  ifinlv[1] = -1;
  r.lrnclv = false;
  const Block b = find_block(ia, iz);
  if (!b.in_tables || ilevel <= 0 || !b.present) {
    ecrlev = -1.0;
    return;
  }
  ecrlev = energy(b, ilevel);
  const long first = b.base + words_before(ilevel) + 1;
  const long codes = first + b.t + b.q;
  const int n = std::min(ilevel, 51);
  double sum = 0.0;
  for (int k = 1; k <= n - 1; ++k) {
    const int c = BLNKCM.nstor(codes + k);
    const int f = c % 10000;
    const double w = std::max(static_cast<double>(BLNKCM.siggtt(first + k)), (c - f) / 1e9);
    if (w <= 1e-30) continue;
    sum += w;
    ++nfinlv;
    ifinlv[nfinlv] = f;
    efinlv[nfinlv] = f < 2 ? 0.0 : energy(b, f);
    brgmlv[nfinlv] = sum;
  }
  if (nfinlv < MXGMTR) {
    efinlv[nfinlv + 1] = -1.0;
    brgmlv[nfinlv + 1] = -1.0;
    ifinlv[nfinlv + 1] = -1;
  }
  if (r.iarnlv == ia && r.izrnlv == iz) {
    r.lrnclv = true;
    return;
  }
  gtrnls(ia, iz);
}

void gtrnls(int ia, int iz) {
  Rsnclv& r = RSNCLV;
  r.lrnclv = true;
  if (r.iarnlv == ia && r.izrnlv == iz) return;
  r.iarnlv = ia;
  r.izrnlv = iz;
  r.mxgrnl = r.mxsrnl = 0;
  r.ernclv[1] = 0.0;
  const Block b = find_block(ia, iz);
  if (!b.in_tables) {
    r.nrnclv = 0;
    return;
  }
  r.nrnclv = std::min(b.q, MXRNLV);
  if (b.nmxclv > MXRNLV) {
    for (int u : {11, 15}) write_free(u, {" *** Mxrnlv too small: ", ia, iz, b.q, " ***"});
  }
  r.mxgrnl = std::min(b.nmxclv, MXRNLV);
  r.mxsrnl = std::min(b.nmxslv, MXRNLV);
  if (!b.present) {
    r.nrnclv = 0;
    return;
  }
  for (int j = 1; j <= r.nrnclv; ++j) {
    r.ernclv[j] = j == 1 ? 0.0 : energy(b, j);
    const double x = width_word(b, j);
    r.wrnclv[j] = x >= -1e-30 ? x : (4.562379298919951e-12 / x) / 1e13;
    decode_spin(spin_code(b, j), r.jsrnlv(1, j), r.jsrnlv(2, j), r.iprnlv[j]);
  }
}

}  // namespace zqora
