// The hadronisation of a light chain as one break-up of the low-mass
// catalogue: the ends ordered as the low-mass fragmentation expects (the
// diquark, or the quark of a meson chain, at +z), the turn of the axis
// undone, then the bookkeeping and checks of every chain hadronisation.
#include "chain/lowmass.h"
#include "events/chain_checks.h"
#include "events/hadnuc.h"
#include "records/finpar.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

[[noreturn]] void fail(const char* reason) { zqabrt("CLLWMC", reason); }

struct Order {
  int iqrk[4] = {0, 0, 0, 0};
  int iturnj = 1;
};

// The tests of a diquark-antidiquark chain.
void check_pairs(int jqf1, int jqf2, int jqb1, int jqb2) {
  if (jqf1 * jqf2 < 0) fail("IQF1*IQF2<0");
  if (jqb1 * jqb2 < 0) fail("IQB1*IQB2<0");
  if (jqb1 == 0) fail("IQB1=0 && IQB2!=0");
  if (jqf1 == 0) fail("IQF1=0 && IQF2!=0");
}

// The meson chain: quark first.
Order meson_order(int jqf1, int jqf2, int jqb1, int jqb2) {
  Order o;
  if (jqf1 < 0 && jqb1 > 0) {
    if (jqf2 != 0) fail("AQ-Q && IQF2!=0");
    if (jqb2 != 0) fail("AQ-Q && IQB2!=0");
    o.iqrk[0] = jqb1, o.iqrk[1] = jqf1, o.iturnj = -1;
  } else if (jqf1 > 0 && jqb1 < 0) {
    if (jqf2 != 0) fail("Q-AQ && IQF2!=0");
    if (jqb2 != 0) fail("Q-AQ && IQB2!=0");
    o.iqrk[0] = jqf1, o.iqrk[1] = jqb1;
  } else {
    fail("??? QUARK COMBINATION ???");
  }
  return o;
}

// The end order of the low-mass fragmentation, with its consistency tests.
Order end_order(int jqf1, int jqf2, int jqb1, int jqb2) {
  Order o;
  if (jqf2 < 0 && jqb2 > 0) {
    check_pairs(jqf1, jqf2, jqb1, jqb2);
    o = {{jqb1, jqb2, jqf1, jqf2}, -1};
  } else if (jqf2 > 0 && jqb2 < 0) {
    check_pairs(jqf1, jqf2, jqb1, jqb2);
    o = {{jqf1, jqf2, jqb1, jqb2}, 1};
  } else if (jqf2 == 0 && jqb2 != 0) {
    if (jqf1 * jqb1 < 0) fail("IQF1*IQB1<0");
    if (jqf1 * jqb2 < 0) fail("IQF1*IQB2<0");
    if (jqb1 == 0) fail("IQB1=0 && IQB2!=0");
    o = {{jqb1, jqb2, jqf1, 0}, -1};
  } else if (jqb2 == 0 && jqf2 != 0) {
    if (jqf1 * jqb1 < 0) fail("IQF1*IQB1<0");
    if (jqf1 * jqf2 < 0) fail("IQF1*IQF2<0");
    if (jqf1 == 0) fail("IQF1=0 && IQF2!=0");
    o = {{jqf1, jqf2, jqb1, 0}, 1};
  } else {
    o = meson_order(jqf1, jqf2, jqb1, jqb2);
  }
  return o;
}

}  // namespace

void cllwmc(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2, bool lqvlb1, bool lqvlb2,
            double amchai, bool ltrdec, bool lptint, int& ichtau, double pxsrlt, double pysrlt, bool& loklmc) {
  loklmc = false;
  if ((jqb1 == 0 && jqb2 == 0) || (jqf1 == 0 && jqf2 == 0)) return;
  const Order o = end_order(jqf1, jqf2, jqb1, jqb2);
  int ihad = 0;
  lwmjev(ihad, o.iqrk[0], o.iqrk[1], o.iqrk[2], o.iqrk[3], lqvlf1, lqvlf2, lqvlb1, lqvlb2, amchai, pxsrlt, pysrlt,
         loklmc);
  if (!loklmc) return;
  Finpar& f = FINPAR;
  if (o.iturnj == -1)
    for (int i = 1; i <= ihad; ++i) f.pzf[i] = -f.pzf[i];
  ichtau = 0;
  if (!ltrdec) {
    nhad = ihad;
    return;
  }
  const int ends[4] = {jqf1, jqf2, jqb1, jqb2};
  chain_bookkeeping("Cllwmc", ihad, ends, amchai, o.iqrk[2] != 0, lptint, nhad, ichtau);
}

}  // namespace zqora
