// Stand-in of the photon-nucleus events until the model exists. A photon
// handed over for a photonuclear event (the virtual photon of a muon interaction or of an electromagnetic
// dissociation, or a real photon) leaves its energy on the spot, as the
// recoil energy of a residual that is not stacked, which the transport
// deposits at the event: the products already on GENSTK (the scattered
// muon) stay, nothing is appended, and the event is kept.
#include "records/genstk.h"
#include "records/resnuc.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said_ph = false;

}  // namespace

void phncev(int, double, double ekin, double, double, double, double, double, double, double, int) {
  standin_note(said_ph,
               " *** PHNCEV: photonuclear interactions not available yet: the photon's energy is deposited on the spot ***");
  Genstk& g = GENSTK;
  g.tvrecl = ekin;
  g.np = g.np0;
  RESNUC.ibres = 0;
}

}  // namespace zqora
