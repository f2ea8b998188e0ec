// Stand-in of the interaction dispatcher until the hadron-nucleus models
// exist: no products.
#include "transport/interaction_services.h"
#include "transport/nuclear_note.h"

namespace zqora {

void eventv(int, double, double, double, double, double, double, int) { note_nuclear_unavailable(); }

}  // namespace zqora
