// Weak stand-ins of the set-up routines of subsystems not yet built; each
// says on the main output which set-up is missing. The real routines
// replace them at link time.
#include <string>
#include <string_view>

#include "run/setup_services.h"
#include "runtime/units.h"

#define ZQ_WEAK __attribute__((weak))

namespace zqora {

namespace {

void missing(std::string_view name, std::string_view what) {
  unit_write(11, " *** " + std::string(name) + ": set-up of the " + std::string(what) + " not available yet ***");
}

}  // namespace

ZQ_WEAK void thrini() { missing("THRINI", "transport thresholds"); }
ZQ_WEAK void mtprin() { missing("MTPRIN", "material data"); }
ZQ_WEAK void emfmnb() { missing("EMFMNB", "electromagnetic media of the materials"); }
ZQ_WEAK void setitb() { missing("SETITB", "nuclear-model tables of the isotopes"); }
ZQ_WEAK void rddcyi() { missing("RDDCYI", "radioactive-decay options"); }
ZQ_WEAK void blnset() { missing("BLNSET", "per-region biasing tables"); }
ZQ_WEAK void lowset() { missing("LOWSET", "low-energy neutron library"); }
ZQ_WEAK void fuflin() { missing("FUFLIN", "per-material transport tables"); }
ZQ_WEAK void emfini() { missing("EMFINI", "electromagnetic media tables"); }
ZQ_WEAK void usxset() { missing("USXSET", "USRBDX storage"); }
ZQ_WEAK void usyset() { missing("USYSET", "USRYIELD storage"); }
ZQ_WEAK void rsnset() { missing("RSNSET", "RESNUCLE storage"); }
ZQ_WEAK void detset() { missing("DETSET", "DETECT storage"); }
ZQ_WEAK void nthset() { missing("NTHSET", "low-energy neutron energy limit"); }
ZQ_WEAK void sidain() { missing("SIDAIN", "silicon-damage functions"); }
ZQ_WEAK void evvini(const Array<double, 1, 6>&, std::string_view) { missing("EVVINI", "built-in event generators"); }

}  // namespace zqora
