// Class code of the current collision from its channel flag.
#include <cstdlib>

#include "cascade/cascade.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// The channel class of the first flag set, 0 for none.
int channel_class(const Nucflg& f) {
  if (f.lelstc) return 1;
  if (f.lchexc) return 2;
  if (f.lstexc) return 3;
  if (f.linels) return 10;
  if (f.lannhl) return 20;
  if (f.labrst) return 100;
  if (f.labsrp) return 200;
  if (f.labsth) return 300;
  if (f.lprabs) return 400;
  if (f.lrsdcy || f.lrs2nn) return 1000;
  if (f.ldeust) return 10000;
  if (f.lncdcy) return 100000;
  if (f.lnusct || f.llpsct) return 1000000;
  return 0;
}

}  // namespace

bool channel_selected() { return channel_class(NUCFLG) != 0; }

int iclssf() {
  const int c = channel_class(NUCFLG);
  if (c == 0) zqabrt("ICLSSF", "NO CHANNEL SELECTED");
  return c + 10000000 * std::abs(NUCGE3.kprin);
}

}  // namespace zqora
