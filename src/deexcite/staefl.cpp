// The per-event model variants of the evaporation, from where the event
// comes from and the coalescence and heavy-fragment switches.
#include "deexcite/deexcite.h"
#include "records/clsccm.h"
#include "records/evaflg.h"
#include "records/higfis.h"
#include "records/nucflg.h"
#include "records/parevt.h"

namespace zqora {

void staefl() {
  const Parevt& p = PAREVT;
  const Evaflg& e = EVAFLG;
  const bool coalescence = CLSCCM.lclscn;
  const bool from_models = p.lviknu || p.levbme;
  Higfis& h = HIGFIS;
  h.lagoes = !from_models;
  h.lfprdc = from_models && coalescence && !(e.lhvevp && e.itmcrr % 100 == 1);
  h.iafflg = e.lhvevp ? (coalescence ? 0 : 1) : (coalescence ? 2 : 3);
  if (NUCFLG.iexctf > 5) h.iafflg += 10;
}

}  // namespace zqora
