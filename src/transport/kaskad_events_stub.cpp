// Stand-ins of the transport driver's event channels and particle ends
// until they are written: escapes, time kills and particles below threshold
// are booked in the energy balance; an interaction or decay deposits the
// particle's energy on the spot. Each stand-in says so at its first call.
#include "records/paprop.h"
#include "records/sumcou.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/kaskad_state.h"

#include <algorithm>
#include <cmath>

namespace zqora {

namespace {

bool said_event = false, said_end = false;

double discard_energy(int ij) { return (ij >= -6 && ij <= 64) ? PAPROP.amdisc[ij] : 0.0; }

void book(KaskadState& s, int slot) {
  SUMCOU.edpsco(slot, s.iprodc) += s.wee * (s.ekin + discard_energy(s.ij));
}

void say_events() {
  if (!said_event) {
    said_event = true;
    unit_write(11, " *** Interactions and decays of hadrons not available yet: the particle's energy is deposited on the spot ***");
  }
}

}  // namespace

KaskadNext kaskad_event_test(KaskadState& s) {
  if (s.amfprs < 5e-14) {
    say_events();
    book(s, 3);
    return KaskadNext::pop;
  }
  if (s.lephad == 1 && s.izproj != 0 && s.mmat > 2 && s.rcmres <= s.rcmeps) {
    s.rcmres = std::min(s.rcmevt, (zqrndm() + 0.5) * s.stepmx);
    s.rcmeps = 5e-15 * s.rcmres;
    s.ekin0 = s.ekin;
    s.pla0 = s.pla;
  }
  return KaskadNext::next_step;
}

KaskadNext kaskad_inelastic(KaskadState& s) {
  say_events();
  book(s, 3);
  return KaskadNext::pop;
}

KaskadNext kaskad_decay(KaskadState& s, bool) {
  say_events();
  book(s, 3);
  return KaskadNext::pop;
}

KaskadNext kaskad_below_threshold(KaskadState& s) {
  if (!said_end) {
    said_end = true;
    unit_write(11, " *** Range-out and rest of stopping particles not available yet: their energy is booked below threshold ***");
  }
  book(s, 4);
  return KaskadNext::pop;
}

KaskadNext kaskad_escape(KaskadState& s) {
  book(s, 5);
  return KaskadNext::pop;
}

KaskadNext kaskad_time_kill(KaskadState& s) {
  book(s, 9);
  SUMCOU.wekill(s.ij >= -6 && s.ij <= 64 ? s.ij : -6, s.iprodc) += s.wee;
  return KaskadNext::pop;
}

}  // namespace zqora
