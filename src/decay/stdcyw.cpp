// Cooling-time weights of one daughter of the nucleus decayed last: its
// activity at each cooling time per unit of its total branching, by which
// the scoring multiplies what the daughter's radiation scores.
#include "decay/raddecay.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"

namespace zqora {

namespace {

constexpr double kNoBranching = 5e-16;  // a total branching at or below this is none

}  // namespace

void stdcyw(int idaugh, int) {
  Rddgtr& t = RDDGTR;
  if (idaugh == t.idausv) return;
  Rdcycm& r = RDCYCM;
  const double br = t.brctot[idaugh];
  r.wbrdcy = br > kNoBranching ? br : 0.0;
  for (int id = 1; id <= r.ntrdcy; ++id) r.werdcy[id] = br > kNoBranching ? t.actxbm(id, idaugh) / br : 0.0;
  t.idausv = idaugh;
}

}  // namespace zqora
