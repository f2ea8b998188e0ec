// Stand-in of the in-medium nucleon-nucleon cross section until the
// in-medium collision physics is built: the free cross sections at the
// given momentum, like pairs from the proton-proton, unlike pairs from the
// proton-neutron total, whatever the densities. The main output says so
// once.
#include "cascade/cascade.h"
#include "transport/kaskad_standin_note.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {
bool said = false;
}

double sgnnim(int kp, int kt, double /*ekin*/, double pla, double /*rhopro*/, double /*rhoneu*/, bool /*lpreqc*/) {
  standin_note(said, " *** SGNNIM: in-medium nucleon-nucleon cross sections not available yet: free ones used ***");
  return kp == kt ? shptot(1, pla) : shntot(1, pla);
}

}  // namespace zqora
