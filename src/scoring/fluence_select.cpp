// Which particles a fluence estimator counts: its own code, a heavy
// fragment for HEAVYION, or a member of its generalised particle.
#include "scoring/fluence_select.h"

#include "records/paprop.h"
#include "records/scohlp.h"
#include "run/user.h"
#include "scoring/filters.h"
#include "scoring/responses.h"

namespace zqora {

bool fluence_particle(int ij, int id, int llo, double econtr, double& /*rulll*/) {
  if (ij == id || (ij < -6 && id == -2)) return true;
  if (id <= 200) return false;
  if (ij == 211) return id == 208;
  if (id == 210) return llo == 1;
  if (ij > 64) return false;
  switch (id) {
    case 208: return true;
    case 211: return lemtru(ij);
    case 237: return ltrue(ij, 37) ? econtr > 0.02 : (ij >= -6 && PAPROP.lhadro[ij]);
    // Response quantities: their factor would multiply the contribution.
    case 236: return !response_missing(id);
    case 249:
    case 250: return ltrue(ij, id - 200) && !response_missing(id);
    default: return ltrue(ij, id - 200);
  }
}

double fluence_user_weight(int ij, double ekin, double rull, double xa, double ya, double za, int mreg, int llo,
                           int icall) {
  SCOHLP.lsczer = false;
  double pla = -ekin;
  return zquscw(ij, pla, 0.0, 0.0, 0.0, rull, xa, ya, za, mreg, 0, llo, icall);
}

}  // namespace zqora
