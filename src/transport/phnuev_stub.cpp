// Stand-ins of the photon-nucleus events and of neutrino interactions until
// the models exist. A photon handed over for a photonuclear event (the
// virtual photon of a muon interaction or of an electromagnetic
// dissociation, or a real photon) leaves its energy on the spot, as the
// recoil energy of a residual that is not stacked, which the transport
// deposits at the event: the products already on GENSTK (the scattered
// muon) stay, nothing is appended, and the event is kept. A neutrino
// interaction has no products.
#include "records/genstk.h"
#include "records/resnuc.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said_ph = false, said_nu = false;

}  // namespace

void phncev(int, double, double ekin, double, double, double, double, double, double, double, int) {
  standin_note(said_ph,
               " *** PHNCEV: photonuclear interactions not available yet: the photon's energy is deposited on the spot ***");
  Genstk& g = GENSTK;
  g.tvrecl = ekin;
  g.np = g.np0;
  RESNUC.ibres = 0;
}

void nutrev(int, double, double, double, double, double, double, double, double, double) {
  standin_note(said_nu, " *** NUTREV: neutrino interactions not available yet: no products ***");
  GENSTK.np0 = 0;
  GENSTK.np = 0;
}

}  // namespace zqora
