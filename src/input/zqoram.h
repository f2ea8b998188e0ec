// The main driver: start-up, the card loop and the run.
#pragma once

namespace zqora {

// Drive the whole run; `kflgeo` is the geometry kind (0 for the program's own geometry).
void zqoram(int kflgeo);

}  // namespace zqora
