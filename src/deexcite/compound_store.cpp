// A nucleus that did not come out of the residual bookkeeping, stored as a
// heavy fragment of a kind of its own.
#include "deexcite/compound_store.h"

#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// The event cannot keep the nucleus: the two lines, then regeneration.
int full(const char* what) {
  unit_write(15, what);
  unit_write(15, "      should ignore this event");
  CMBLNC.lresmp = true;
  return 0;
}

}  // namespace

void ground_state_masses(int a, int z, double& amn, double& amm) {
  amn = nuclear_mass(a, z);
  amm = amnama(amn, a, z);
}

int store_compound(double we, const char* name, const char* routine) {
  Fheavy& f = FHEAVY;
  Resnuc& r = RESNUC;
  int n = 0, kmax = 6;
  for (int i = 1; i <= f.npheav; ++i) {
    if (f.kheavy[i] > 6) ++n;
    kmax = std::max(kmax, f.kheavy[i]);
  }
  if (n > 23) return full(" ---> too many heavy ions FHEAVY");
  if (f.npheav > 99) return full(" ---> too many secondaries FHEAVY");
  if (n + 6 != kmax) zqabrt(routine, " MXCTR NCTR MISMATCH");
  const int i = f.npheav + 1, k = n + 7;
  if (r.ptres > 5e-16) {
    f.cxheav[i] = r.pxres / r.ptres, f.cyheav[i] = r.pyres / r.ptres, f.czheav[i] = r.pzres / r.ptres;
  } else {
    f.cxheav[i] = 0.0, f.cyheav[i] = 0.0, f.czheav[i] = 1.0;
  }
  const double t = r.ekres;
  f.kheavy[i] = k;
  f.tkheav[i] = t;
  f.amnhea[k] = r.amnres;
  f.amheav[k] = r.ammres;
  // A remaining excitation counts in the fragment's mass.
  f.pheavy[i] = std::sqrt(t * (t + 2.0 * (r.amnres + GENSTK.tvcms)));
  f.wheavy[i] = we;
  f.agheav[i] = 0.0;
  FHEAVC.anheav[k] = name;
  f.icheav[k] = r.icres, f.ibheav[k] = r.ibres, f.ihheav[k] = r.ihyres, f.imheav[k] = r.ismres;
  f.npheav = i;
  return k;
}

}  // namespace zqora
