// Natural atomic weight of an element material, from the standard atomic
// weights of ISOTOP (approximate values until the nuclear data are read).
#include <cmath>
#include <string>

#include "records/isotop.h"
#include "records/zqxmat.h"
#include "run/pending_services.h"
#include "runtime/abort.h"

namespace zqora {

double dfatwg(int mat) {
  const double z = ZQXMAT.ztar[mat];
  if (!(z >= 0.5 && z < 100.5)) zqabrt("DFATWG", "NO NATURAL ATOMIC WEIGHT FOR THE Z OF MATERIAL " + std::to_string(mat));
  return ISOTOP.amssst[static_cast<int>(std::lround(z))];
}

}  // namespace zqora
