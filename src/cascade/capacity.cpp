// Capacities of the in-nucleus records. The collision routines take their
// slots through these allocators; a refusal marks the event, which the
// driver then gives back for resampling after the collision routine.
#include "cascade/cascade.h"
#include "records/ioprcm.h"
#include "records/nucgii.h"
#include "records/parnuc.h"

namespace zqora {

namespace {

const char* refused = nullptr;

bool allow(bool ok, const char* record) {
  if (!ok && refused == nullptr) refused = record;
  return ok;
}

}  // namespace

int parnuc_slot() {
  Parnuc& p = PARNUC;
  if (!allow(p.npnuc + 1 < MXPNUC, "PARNUC")) return 0;
  return ++p.npnuc;
}

int resonance_slot() {
  const Parnuc& p = PARNUC;
  for (int k = 1; k <= MXRSNC; ++k)
    if (p.krsdcy(1, k) == 0) return k;
  allow(false, "PARNUC resonance slots");
  return 0;
}

bool collision_record_room(int ipt) { return allow(NUCGII.nuscin[ipt] < MXCREC, "NUCGII collision records"); }

bool participant_room(int n) { return allow(n <= MXCPRT, "NUCGII participants"); }

bool record_room(bool ok, const char* record) { return allow(ok, record); }

bool hole_room(int n) { return allow(n <= MXHOLE, "NUCGII holes"); }

bool ion_nucleon_room(int n) { return allow(n <= MXIONN, "IOPRCM"); }

const char* capacity_refused() { return refused; }

void clear_capacity() { refused = nullptr; }

}  // namespace zqora
