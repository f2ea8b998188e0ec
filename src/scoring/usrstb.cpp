// Track-length mesh scoring. For every track-length binning that selects
// the step, the step's points are copied, moved into the binning's frame
// (transformation, axis of an R-Phi-Z mesh, mirroring of the symmetric
// kinds) and each segment is shared over the cells by the walkers, in
// proportion to the length inside each cell; region and user-defined
// meshes take the whole length into one cell.
#include "scoring/usrstb.h"

#include "geometry/transform.h"
#include "records/paprop.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/zqgsco.h"
#include "runtime/fortfmt.h"
#include "scoring/filters.h"
#include "scoring/fluence_select.h"
#include "scoring/meshsco.h"

namespace zqora {
namespace {

// Whether track-length binning nb counts particle ij; the response factor
// of a response quantity multiplies rulll.
bool track_selected(int nb, int ij, int llo, double econtr, ResponseCache& responses, double& rulll) {
  const int id = USRBN.idusbn[nb];
  if (ij == id || (ij < -6 && id == -2)) return true;
  if (id <= 200) return false;
  if (id == 210) return llo == 1;
  if (ij > 64 || !ltrue(ij, id - 200)) return id == 237 && ij <= 64 && ij >= -6 && PAPROP.lhadro[ij];
  switch (id) {
    case 237: return econtr > 0.02;
    case 236:
    case 249:
    case 250: {
      const double f = responses.get(id, ij, econtr, TRACKR.ktrack);
      rulll *= f;
      return f > 1e-30;
    }
    default: return true;
  }
}

}  // namespace

void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  if (!(rul0 > 0.0)) {
    if (rul0 < 0.0)
      for (int unit : {11, 15})
        write_free(unit, {" *** Usrsco: neg. en. dep.", static_cast<float>(rul0), " icall #", icall, " ***"});
    return;
  }
  MeshCaches caches;
  ResponseCache responses;
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    if (!USRBN.ltrkbn[nb]) continue;
    MeshItem it;
    it.nb = nb, it.ij = ij, it.mreg = kreg, it.icall = icall, it.llo = llo;
    it.xa = xb, it.ya = yb, it.za = zb;
    it.rull = rul0, it.econtr = ekcont, it.track = true;
    it.rulll = rul0 * USRBN.clusbn[nb];
    SCOHLP.jscrng = nb;
    SCOHLP.iscrng = 2;
    if (ZQGSCO.lufzqo) {
      it.rulll *= fluence_user_weight(ij, ekcont, rul0, it.xa, it.ya, it.za, kreg, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    bool lscore = track_selected(nb, ij, llo, ekcont, responses, it.rulll);
    // Track-length binnings carry no Birks coefficients (the set-up clears them).
    lscore = lscore && TRACKR.atrack < USRBN.tcusbn[nb];
    if (!lscore || !ldcyok(USRBN.kdcyub[nb], it.rulll)) continue;
    it.ldlyuw = ZQGSCO.lufflo;
    it.ldequw = USRBN.idusbn[nb] == 240;
    const int krot = USRBN.krtnbn[nb];
    if (krot > 0) dotrsf(1, &it.xa, &it.ya, &it.za, krot);
    if (krot < 0) undotr(1, &it.xa, &it.ya, &it.za, -krot);
    switch (USRBN.itusbn[nb]) {
      case 12: score_region_mesh(it, caches); break;
      case 18: score_user_mesh(it, caches); break;
      case 10: case 11: case 13: case 14: case 15: case 16: case 17: score_along_track(it, caches, true, 0); break;
      default: break;
    }
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace zqora
