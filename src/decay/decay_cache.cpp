// The decay-matrix cache: the activity tables (daughters, total branchings,
// activities at every cooling time) of up to 50 nuclides, kept in entries of
// the blank work area reserved at set-up, so that the activity evolution
// runs once per nuclide while its entry survives. The least used entry is
// overwritten when the cache is full.
//
// Entry IX occupies the words after kactxb(IX): the activities as doubles,
// daughter after daughter (ntrdcy values each, room for 110 daughters), then
// the 110 total branchings as doubles, then 110 integer identities
// A + 1000 Z + 1000000 isomer.
#include <cstdint>

#include "decay/raddecay.h"
#include "records/blnkcm.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/rddgxb.h"

namespace zqora {

namespace {

constexpr double kEqualWeight = 0.999999999999999;  // weights within 1e-15 count as equal

int key_of(int ia, int iz, int is) { return ia + 1000 * iz + 1000000 * is; }

// The words of entry ix.
struct Entry {
  long dbase;  // double number before the entry's first double
  long ibase;  // word before the first identity
  int ntrdcy;

  explicit Entry(int ix) : ntrdcy(RDCYCM.ntrdcy) {
    const long k = RDDGXB.kactxb[ix];
    dbase = k / 2;
    ibase = k + 220L * ntrdcy + 2L * MXRDAU;
  }
  double& activity(int id, int nd) const { return BLNKCM.gmstor(dbase + static_cast<long>(nd - 1) * ntrdcy + id); }
  double& branching(int nd) const { return BLNKCM.gmstor(dbase + static_cast<long>(MXRDAU) * ntrdcy + nd); }
  std::int32_t& identity(int nd) const { return BLNKCM.nstor(ibase + nd); }
};

void load_entry(int ix) {
  Rddgtr& t = RDDGTR;
  const Entry e(ix);
  t.ndcact = RDDGXB.ndactx[ix];
  for (int nd = 1; nd <= t.ndcact; ++nd) {
    const int code = e.identity(nd);
    t.iadgtr[nd] = code % 1000;
    t.izdgtr[nd] = code % 1000000 / 1000;
    t.isdgtr[nd] = code / 1000000;
    t.brctot[nd] = e.branching(nd);
    for (int id = 1; id <= e.ntrdcy; ++id) t.actxbm(id, nd) = e.activity(id, nd);
  }
}

void store_entry(int ix) {
  const Rddgtr& t = RDDGTR;
  const Entry e(ix);
  for (int nd = 1; nd <= t.ndaugh; ++nd) {
    e.identity(nd) = key_of(t.iadgtr[nd], t.izdgtr[nd], t.isdgtr[nd]);
    e.branching(nd) = t.brctot[nd];
    for (int id = 1; id <= e.ntrdcy; ++id) e.activity(id, nd) = t.actxbm(id, nd);
  }
}

}  // namespace

bool ldcmtx(int iacurr, int izcurr, int iscurr) {
  Rddgxb& x = RDDGXB;
  x.wactmn = 1e30;
  x.iactmn = 0;
  const int key = key_of(iacurr, izcurr, iscurr);
  for (int ix = 1; ix <= x.nactxb; ++ix) {
    if (x.iiactx[ix] == key) {
      Rddgtr& t = RDDGTR;
      t.iacact = iacurr;
      t.izcact = izcurr;
      t.iscact = iscurr;
      load_entry(ix);
      x.wactxb[ix] += 1.0;
      return false;
    }
    if (x.wactxb[ix] < kEqualWeight * x.wactmn) {
      x.wactmn = x.wactxb[ix];
      x.iactmn = ix;
    }
  }
  return true;
}

void svdmtx(int iacurr, int izcurr, int iscurr) {
  Rddgxb& x = RDDGXB;
  // Without reserved entries (or without a lookup that named a candidate)
  // there is nowhere to store.
  int ix = 0;
  if (x.nactxb < x.mactxb) {
    ix = ++x.nactxb;
    x.wactxb[ix] = 1.0;
  } else {
    ix = x.iactmn;
    if (x.mactxb <= 0 || ix < 1) return;
    x.wactxb[ix] += 0.5;
  }
  x.iiactx[ix] = key_of(iacurr, izcurr, iscurr);
  x.ndactx[ix] = RDDGTR.ndaugh;
  store_entry(ix);
}

}  // namespace zqora
