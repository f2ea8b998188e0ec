// Stand-ins of the photonuclear interactions of muons and of photons forced
// by the shower engine, and of neutrino interactions, until the models
// exist: the event has no products. The virtual photon of an
// electromagnetic dissociation (material -mmat - 1000000000) leaves its
// energy on the spot (as the recoil energy of a residual that is not
// stacked, which the transport deposits at the event) and no residual, and
// the event is kept.
#include "records/genstk.h"
#include "records/resnuc.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said_mu = false, said_ph = false, said_nu = false;

void no_products() {
  GENSTK.np0 = 0;
  GENSTK.np = 0;
}

}  // namespace

void phnvev(int, double, double, double, double, double, double, double, double, double, int, double, double) {
  standin_note(said_mu, " *** PHNVEV: muon photonuclear interactions not available yet: no products ***");
  no_products();
}

void phncev(int, double, double ekin, double, double, double, double, double, double, double, int mat) {
  standin_note(said_ph, " *** PHNCEV: photonuclear interactions not available yet: no products ***");
  if (mat <= -1000000000) {
    GENSTK.tvrecl = ekin;
    RESNUC.ibres = 0;
    return;
  }
  no_products();
}

void nutrev(int, double, double, double, double, double, double, double, double, double) {
  standin_note(said_nu, " *** NUTREV: neutrino interactions not available yet: no products ***");
  no_products();
}

}  // namespace zqora
