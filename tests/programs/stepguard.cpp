// User routines of a test build of the program whose shower transport
// abandons an electron or positron after 1000 steps in place of 1e8, so that
// a run reaches that guard within a second (a step in a field costs about
// 2 microseconds: 1e8 steps would take minutes) and the rest of the
// program acts on it as in any run.
#include "emf/electr_state.h"
#include "run/user.h"

namespace zqora {

void usrein() { estate().most_steps = 1000; }

}  // namespace zqora
