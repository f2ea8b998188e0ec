// The residual nucleus of the last interaction put on the heavy-fragment
// list as a fragment kind of its own, so that the transport follows it as
// an ion. Only the primary source's call (icall <= 0) stacks a real nucleus.
#include <cmath>
#include <string>

#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "transport/kaskad_event_services.h"

namespace zqora {

namespace {

bool lokstk = false;  // the residual of the last call was taken

// The kind name "Resid AZ" is the text itself; the nucleus is in the
// kind's A and Z.
constexpr const char* kResidName = "Resid AZ";

void new_fragment(int kind, double we) {
  Fheavy& f = FHEAVY;
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int i = f.npheav + 1;
  if (r.ptres > 0.0) {
    f.cxheav[i] = r.pxres / r.ptres, f.cyheav[i] = r.pyres / r.ptres, f.czheav[i] = r.pzres / r.ptres;
  } else if (b.pttot > 0.0) {
    f.cxheav[i] = b.pxttot / b.pttot, f.cyheav[i] = b.pyttot / b.pttot, f.czheav[i] = b.pzttot / b.pttot;
  } else {
    f.cxheav[i] = 0.0, f.cyheav[i] = 0.0, f.czheav[i] = 1.0;
  }
  f.tkheav[i] = r.ekres;
  f.kheavy[i] = kind;
  f.amnhea[kind] = r.amnres;
  f.amheav[kind] = r.ammres;
  FHEAVC.anheav[kind] = kResidName;
  f.icheav[kind] = r.icres;
  f.ibheav[kind] = r.ibres;
  f.ihheav[kind] = r.ihyres;
  f.imheav[kind] = r.ismres;
  f.pheavy[i] = std::sqrt(f.tkheav[i] * (f.tkheav[i] + 2.0 * (r.amnres + GENSTK.tvcms)));
  f.wheavy[i] = we;
  f.agheav[i] = 0.0;
  f.npheav = i;
}

}  // namespace

void stckrs(int icall, double we) {
  Resnuc& r = RESNUC;
  // 1.-3. Only the primary source's residual, with ion transport on and
  // enough energy per nucleon.
  if (icall > 0 && r.ibres <= 100000) return;
  if (!THRSCM.liontr) {
    lokstk = false;
    return;
  }
  if (r.ibres <= 0 || r.ekres / r.ibres <= 0.25 * THRSCM.ethrij[-6] / 10.0) return;
  // Kinds above 6 in use, numbered without gaps.
  const Fheavy& f = FHEAVY;
  int n = 0, kmax = 6;
  for (int i = 1; i <= f.npheav; ++i) {
    if (f.kheavy[i] > 6) ++n;
    kmax = std::max(kmax, f.kheavy[i]);
  }
  if (n > 23) {
    write_free(15, {" *** Stckrs: too many heavy ions types ***"});
    return;
  }
  if (f.npheav > 99) {
    write_free(15, {" *** Stckrs: too many heavy secondaries ***"});
    return;
  }
  if (kmax != n + 6) zqabrt("STCKRS", " MXCTR NCTR MISMATCH");
  // 5., 6. The new fragment, and the residual cleared.
  new_fragment(n + 7, we);
  lokstk = true;
  r.ibres = r.icres = r.ihyres = r.ismres = 0;
  r.ekres = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  GENSTK.tvrecl = 0.0;
}

}  // namespace zqora
