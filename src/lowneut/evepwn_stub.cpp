// Stand-in of the point-wise collision of low-energy neutrons (the
// point-wise subsystem is not built yet): no collision is made, and the
// group collision takes the medium. Said once on the main output where
// reached (by a medium with point-wise data).
#include "lowneut/lowneut.h"
#include "runtime/units.h"

namespace zqora {

void evepwn(LowCollision& c) {
  static bool said = false;
  if (!said) {
    said = true;
    unit_write(11, " *** EVEPWN: point-wise neutron collisions not available yet: group data are used ***");
  }
  c.lcnint = false;
}

}  // namespace zqora
