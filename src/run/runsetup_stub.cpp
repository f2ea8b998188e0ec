// Stand-ins of the run set-up and summary entries of the event loop and the
// estimator output, until those subsystems exist.
#include <string_view>

#include "records/genflg.h"
#include "run/pending_services.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

void zqinit(bool) {
  unit_write(11, " *** The initialisation of the transport subsystems is not supported yet ***");
}

// The generator choice is checked as the real set-up will check it.
void evxini(const Array<double, 1, 6>&, std::string_view) {
  if (!GENFLG.laltgn && !GENFLG.levpgn) zqabrt("EVXINI", "UNKNOWN GENERATOR");
}

void genout() {}
void newplo() {}

void zqxend() { unit_write(11, " *** The end-of-run summary is not supported yet ***"); }

void ftelos() {}

}  // namespace zqora

namespace zqora {

int iltcwr(int) { return 0; }

}  // namespace zqora
