// Temporary definitions of the driver's services so that the driver links
// while they are being written; each is replaced by its real definition.
#include "transport/kaskad_services.h"

namespace zqora {

void dohimb(int, double, int, int, double, double, double, double, double, double, double&) {}
void zqnwst(int, int, int, bool, double, double, double, double, double) {}
void eventx(int, double, double, double, double, double, double, double, double, double, int, double&) {}
void dcayev(int, double, double, double, double, double, double, double, double, double, double) {}

}  // namespace zqora
