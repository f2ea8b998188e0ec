// Stand-ins of the set-up routines of subsystems not yet built; each says
// on the main output which set-up is missing. The subsystem that builds a
// routine deletes its line here.
#include <string>
#include <string_view>

#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/nucdat.h"
#include "run/setup_services.h"
#include "runtime/units.h"


namespace zqora {

namespace {

void missing(std::string_view name, std::string_view what) {
  unit_write(11, " *** " + std::string(name) + ": set-up of the " + std::string(what) + " not available yet ***");
}

}  // namespace

void emfmnb() { missing("EMFMNB", "electromagnetic media of the materials"); }
void setitb() { missing("SETITB", "nuclear-model tables of the isotopes"); }
void rddcyi() { missing("RDDCYI", "radioactive-decay options"); }
void blnset() { missing("BLNSET", "per-region biasing tables"); }
void lowset() { missing("LOWSET", "low-energy neutron library"); }
void emfini() { missing("EMFINI", "electromagnetic media tables"); }
void usxset() { missing("USXSET", "USRBDX storage"); }
void usyset() { missing("USYSET", "USRYIELD storage"); }
void rsnset() { missing("RSNSET", "RESNUCLE storage"); }
void detset() { missing("DETSET", "DETECT storage"); }
void nthset() { missing("NTHSET", "low-energy neutron energy limit"); }
void sidain() { missing("SIDAIN", "silicon-damage functions"); }
// The model set-up reads the nuclear data (if the compound set-up has not)
// and sets what the mass conversions need: the electron binding energies and
// the atomic and nuclear masses of the six light ejectiles.
void evvini(const Array<double, 1, 6>&, std::string_view) {
  missing("EVVINI", "built-in event generators");
  ncdtrd();
  for (int z = 0; z <= 130; ++z) NUCDAT.elbnde[z] = electron_binding(z);
  constexpr int kA[7] = {0, 1, 1, 2, 3, 3, 4}, kZ[7] = {0, 0, 1, 1, 1, 2, 2};
  Fheavy& h = FHEAVY;
  for (int k = 1; k <= 6; ++k) {
    int slot = 0;
    h.amheav[k] = exmsaz(kA[k], kZ[k], false, slot) * 0.001 + kA[k] * 0.93149432;
    h.amnhea[k] = h.amheav[k] - kZ[k] * 0.00051099906 + NUCDAT.elbnde[kZ[k]];
  }
  h.amnhea[1] = 0.93956563;
  h.amnhea[2] = 0.93827231;
}

}  // namespace zqora
