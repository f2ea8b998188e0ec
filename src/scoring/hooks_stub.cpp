// Temporary no-op scoring hooks so that the transports link while the
// hooks are being written; replaced by their real definitions.
#include "scoring/hooks.h"

namespace zqora {

void geoden(int, double, double, double, int, double, int, int, double, int) {}
void geostr(int, double, double, double, int, double, int, int, double) {}
void geotrk(int, double, double, double, int, double, int, int, double) {}
void geobdx(int, double, double, double, double, double, double, int, int, double, int, int, double) {}
void geocll(int, double, double, double, int, double, int, int, double) {}
void geomom(int, double, double, double, int, double, int, int, double, int) {}
void georsn(int, double, double, double, int, double, int, int, double) {}
void geochr(int, double, double, double, int, double, int, int, double, int) {}

}  // namespace zqora
