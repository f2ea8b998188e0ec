// The Delta of a neutrino resonance event decayed at once inside the
// nucleus, and the resonance record of the lepton collisions (see
// lepton_steps.h). HADFLG and PARNUC are not seen together.
#include <cmath>

#include "cascade/lepton_steps.h"
#include "decay/decay.h"
#include "records/hadflg.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nucflg.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

// Zeroing the two codes and counts is enough to mark the record empty; energies, momenta and
// masses of the slots keep their old values.
void clear_resonances() {
  Hadflg& h = HADFLG;
  h.jresoj[1] = h.jresoj[2] = 0;
  h.nreso1 = h.nreso2 = 0;
}

// r is a uniform number in [0, 1). The isospin weights 2/3 and 1/3 choose the charge state: for
// code 54, r = 0.5 gives {1, 23} and r = 0.7 gives {8, 13}. Codes 53 and 56 have one channel, so r
// plays no part there.
DeltaChannel delta_channel(int kdelta, double r) {
  const bool high = r >= 2.0 / 3.0;
  switch (kdelta) {
    case 53: return {1, 13};
    case 54: return high ? DeltaChannel{8, 13} : DeltaChannel{1, 23};
    case 55: return high ? DeltaChannel{1, 14} : DeltaChannel{8, 23};
    case 56: return {8, 14};
    default: zqabrt("NUNCLN", "UNKNOWN DELTA");
  }
  return {0, 0};
}

void decay_delta() {
  Ndnicm& d = NDNICM;
  if (NIKNCM.idnikn != 2 || d.ncdcsc != 2) return;
  const int kd = d.kncdcs[2];
  if (!((kd >= 53 && kd <= 56) || (kd >= 67 && kd <= 70)) || NUCFLG.lrsrei) return;
  Hadflg& h = HADFLG;
  const double en = d.etndni[2], px = d.pxndni[2], py = d.pyndni[2], pz = d.pzndni[2];
  const double ptres1 = std::sqrt(px * px + py * py + pz * pz);
  // The invariant mass comes from (E + p)(E - p), which loses less precision than E*E - p*p when
  // the momentum is large. The Delta's values are copied out first because the decay overwrites
  // slot 2.
  const double areso1 = std::sqrt((en + ptres1) * (en - ptres1));
  h.jresoj[1] = kd;
  h.gresoj[1] = PART.ga[kd];
  h.eresoj[1] = en;
  h.pxresj[1] = px, h.pyresj[1] = py, h.pzresj[1] = pz;
  h.cmszrj[1] = -2.0;
  h.aresoj[1] = areso1;
  h.presoj[1] = ptres1;
  h.nreso1 = 2;
  h.jresoj[2] = 0;
  h.nreso2 = 0;
  const double ekres1 = en - areso1;
  double tx = 0, ty = 0, tz = 1;
  if (ptres1 > 0) tx = px / ptres1, ty = py / ptres1, tz = pz / ptres1;
  const DeltaChannel c = delta_channel(kd, zqrndm());
  const int codes[2] = {c.nucleon, c.pion};
  const double masses[2] = {PART.am[c.nucleon], PART.am[c.pion]};
  double momenta[2] = {0, 0};
  gnbdcy(areso1, ptres1, ekres1, tx, ty, tz, 2, masses, &d.etndni[2], momenta, &d.pxndni[2], &d.pyndni[2],
         &d.pzndni[2], false);
  // Slot 3 is new, so it takes the mother entry of the Delta's slot.
  d.irndni[3] = d.irndni[2];
  for (int j = 0; j < 2; ++j) {
    const int k = 2 + j;
    d.kncdcs[k] = codes[j];
    d.amndni[k] = masses[j];
    // gnbdcy leaves kinetic energies and direction cosines in the slots; adding the mass and
    // multiplying by the momentum turns them into total energies and momentum components.
    d.etndni[k] += masses[j];
    d.pxndni[k] *= momenta[j], d.pyndni[k] *= momenta[j], d.pzndni[k] *= momenta[j];
  }
  // Three products make classify_final_state treat the event as a resonance one.
  d.ncdcsc = 3;
}

}  // namespace zqora
