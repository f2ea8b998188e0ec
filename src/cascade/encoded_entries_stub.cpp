// Stand-ins of the special entries of the intranuclear cascade: no decay
// inside a nucleus is ever encoded yet, and there is no outside neutrino
// source; reaching either stops the run.
#include "cascade/encoded_entries.h"
#include "runtime/abort.h"

namespace zqora {

void ncdcyi(int&, int, int) { zqabrt("NCDCYI", "NOT AVAILABLE"); }

void ncdcyr() {}

void nuscti(int&, int, double&, int, bool&) { zqabrt("NUSCTI", "NO EXTERNAL NEUTRINO SOURCE"); }

}  // namespace zqora
