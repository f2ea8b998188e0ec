// The table by which the cascade driver chooses the collision routine.
#include "cascade/collision_choice.h"

#include "cascade/cascade.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"

namespace zqora {

namespace {

// One struck nucleon or several.
CollisionRoutine hit_list() { return NUCGEO.ntargt[CURRPT.iptcur] < 2 ? hdncin : hdncgl; }

// The abort reason goes into none before the flags are tested and stays there when a routine is
// found, so a caller has to look at routine, not at none.
CollisionChoice hadron_row(int family) {
  const Nucflg& f = NUCFLG;
  const bool el = f.lelstc, ex = f.lelstc || f.lchexc;
  CollisionChoice c;
  switch (family) {
    case 1: c.none = "Nuc_Int_kind", c.routine = el ? nucnuc : nullptr; break;
    case 2: c.none = "AntiNucleon_Int_kind", c.routine = ex ? ancnuc : f.lannhl ? anncan : nullptr; break;
    case 3:
      c.none = "Pion_Int_kind";
      c.routine = f.labrst || f.labsrp ? pioabs : ex ? pionuc : f.labsth ? piabth : nullptr;
      break;
    case 4: c.none = "Kaon_Int_kind", c.routine = ex ? kaonuc : nullptr; break;
    case 5: c.none = "KaonBar_Int_kind", c.routine = ex ? kbanuc : f.lstexc ? kbsnuc : nullptr; break;
    default: c.none = "Reson_Int_kind", c.routine = ex ? rsnnuc : nullptr; break;
  }
  // The hit list fills in for a null routine, so a channel from the switch wins over linels: a
  // pion with both lchexc and linels set gets pionuc.
  if (c.routine == nullptr && f.linels) c.routine = hit_list();
  return c;
}

// Order decides here. A family below -29 ends the chain even with ldeust unset, so lnusct and
// llpsct are then not looked at. The neutrino row leaves routine null and is told from a failure
// by neutrino alone.
CollisionChoice other_row(int family, int kproj) {
  const Nucflg& f = NUCFLG;
  CollisionChoice c;
  if (kproj == 11 && f.labrst) c.routine = muoabs;
  else if (f.lncdcy) c.routine = nucdcy;
  else if (family < -29) c.none = "Heavy_Int_kind", c.routine = f.ldeust ? deustr : nullptr;
  else if (f.lnusct) c.neutrino = true;
  else if (f.llpsct) c.routine = lpncln;
  return c;
}

bool is_hadron_row(int family) { return (family >= 1 && family <= 5) || family == 25; }

}  // namespace

CollisionChoice choose_collision(int family, int kproj) {
  return is_hadron_row(family) ? hadron_row(family) : other_row(family, kproj);
}

}  // namespace zqora
