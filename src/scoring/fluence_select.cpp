// Which particles a fluence estimator counts: its own code, a heavy
// fragment for HEAVYION, or a member of its generalised particle, weighted
// by the response factor of the response quantities.
#include "scoring/fluence_select.h"

#include "records/paprop.h"
#include "records/scohlp.h"
#include "run/user.h"
#include "scoring/filters.h"
#include "scoring/responses.h"

namespace zqora {

double ResponseCache::get(int id, int ij, double econtr, int ktruck) {
  double& f = id == 236 ? w1meve : id == 249 ? hehdeq : thneeq;
  if (f < -5e-16) {
    if (id == 236) f = fsidmw(ij, econtr, ktruck);
    else if (id == 249) f = fheheq(ij, econtr, ktruck);
    else f = fthneq(ij, econtr, ktruck);
  }
  return f;
}

bool fluence_particle(int ij, int id, int llo, double econtr, int ktruck, ResponseCache& responses, double& rulll) {
  if (ij == id || (ij < -6 && id == -2)) return true;
  if (id <= 200) return false;
  if (ij == 211) return id == 208;
  if (id == 210) return llo == 1;
  if (ij > 64) return false;
  switch (id) {
    case 208: return true;
    case 211: return lemtru(ij);
    case 237: return ltrue(ij, 37) ? econtr > 0.02 : (ij >= -6 && PAPROP.lhadro[ij]);
    case 236:
    case 249:
    case 250: {
      if (id != 236 && !ltrue(ij, id - 200)) return false;
      const double f = responses.get(id, ij, econtr, ktruck);
      if (!(f > 1e-30)) return false;
      rulll *= f;
      return true;
    }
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
