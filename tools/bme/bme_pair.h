// Test support of the ion-ion model, shared by the test driver zqbme and
// the test suites: a projectile-target pair given by its energy per
// nucleon, described and fused by the event steering's own routines.
#pragma once

#include <cmath>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqbme {

using namespace zqora;

inline double mass_excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// The pair (ap, zp) on (at, zt) at e MeV per nucleon described as the
// event steering does it.
inline void describe_pair(int ap, int zp, int at, int zt, double e) {
  Ionpbm& p = IONPBM;
  p.aapbme = ap, p.zzpbme = zp, p.aatbme = at, p.zztbme = zt;
  const double fmproj = ap * kBmeAmu + 0.001 * mass_excess(ap, zp);
  p.tlanmu = 0.001 * e * ap * kBmeAmu / fmproj;  // kinetic energy per mass unit
  bme_describe_pair();
  p.elabpn = e;
}

inline double fusion_cross_section(double& lcrit) { return bme_fusion_cross_section(lcrit); }

// The light and heavy partner of the pair.
inline void order_partners() { bme_order_partners(IONPBM.fmproj > IONPBM.fmtarg); }

// The complete-fusion composite of the pair handed over in PREDEE; false
// when the composite is too heavy or not excited.
inline bool fusion_composite() { return bme_fusion_composite() == 0; }

}  // namespace zqbme
