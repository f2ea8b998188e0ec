// Stand-in of the chains of the high-energy hadron-nucleus event (nucevv)
// until they are built: the nucleons of the sea collisions go back to the
// nucleus, and the leftover projectile makes one collision on the valence
// nucleon with the hadron-nucleon model, the system taking all the energy
// and momentum the grey stage left, less the residual nucleus, which keeps
// the excitation the set-up and the grey stage booked and the momentum the
// grey cascade gave it. Says so once on the main output.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/hadnuc.h"
#include "events/hadron_nucleus.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/corinc.h"
#include "records/hadpar.h"
#include "records/nucpar.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

// The nucleons of the sea collisions given back to the nucleus.
void give_back_sea() {
  Corinc& ci = CORINC;
  Resnuc& r = RESNUC;
  const int valence = ci.ijtarg[ci.nsea + 1];
  for (int k = 1; k <= ci.nsea; ++k) {
    if (ci.ijtarg[k] == 1) r.ktarp -= 1, r.znow += 1.0;
    else r.ktarn -= 1;
    r.anow += 1.0;
  }
  ci.nsea = 0;
  ci.ijtarg[1] = valence;
}

// The products of HADPAR appended to NUCPAR with their sums.
void collect(int nhad, int& nnhad) {
  const Hadpar& h = HADPAR;
  Nucpar& u = NUCPAR;
  Cmblnc& b = CMBLNC;
  for (int i = 1; i <= nhad; ++i) {
    const int j = ++nnhad;
    u.pxnu[j] = h.pxh[i], u.pynu[j] = h.pyh[i], u.pznu[j] = h.pzh[i];
    u.hepnu[j] = h.heph[i];
    u.amnu[j] = h.amh[i];
    u.ichnu[j] = h.ichh[i];
    u.ibarnu[j] = h.ibarh[i];
    u.nrenu[j] = h.nreh[i];
    u.infonu[j] = h.infoh[i];
    for (int k = 1; k <= 3; ++k) u.ichnnu(k, j) = h.ichnh(k, i);
    CHNCPR.annu[j] = CHHDPR.anh[i];
    b.euz += u.hepnu[j];
    b.pux += u.pxnu[j], b.puy += u.pynu[j], b.puz += u.pznu[j];
    b.icu += u.ichnu[j];
    b.ibu += u.ibarnu[j];
  }
}

}  // namespace

void nucevv(int& nnhad, int kproj, double ppproj, double& ekproj, double txi, double tyi, double tzi) {
  standin_note(said, " *** NUCEVV: high-energy chains not available yet: one collision on the valence nucleon ***");
  nnhad = 0;
  CMSRES.nres = CMSRES.nres0 = 0;
  give_back_sea();
  Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const int ktarg = CORINC.ijtarg[1];
  const int ares = static_cast<int>(std::lround(r.anow)), zres = static_cast<int>(std::lround(r.znow));
  // The residual keeps the momentum the grey cascade gave the nucleus and
  // the excitation booked for it; the projectile's momentum goes to the
  // collision.
  double rx = 0.0, ry = 0.0, rz = 0.0, eres = 0.0;
  if (ares >= 1) {
    rx = b.pxttot - b.pxintr - ppproj * txi, ry = b.pyttot - b.pyintr - ppproj * tyi;
    rz = b.pzttot - b.pzintr - ppproj * tzi;
    const double mres = nuclear_mass(ares, zres) + std::max(b.tvgre0 + b.tvgrey, 0.0);
    eres = std::sqrt(mres * mres + rx * rx + ry * ry + rz * rz);
  }
  const double e = b.ettot - b.eintr - eres;
  const double px = b.pxttot - b.pxintr - rx, py = b.pyttot - b.pyintr - ry, pz = b.pzttot - b.pzintr - rz;
  const double p = std::sqrt(px * px + py * py + pz * pz);
  const double w2 = e * e - p * p;
  const double m = PART.am[kproj];
  if (w2 <= 0.0 || std::sqrt(w2) < m + PART.am[ktarg]) {
    b.lresmp = true;
    return;
  }
  const double w = std::sqrt(w2);
  const double p4t[4] = {px - ppproj * txi, py - ppproj * tyi, pz - ppproj * tzi, e - m - ekproj};
  int nhad = 0;
  hhflev(nhad, kproj, ktarg, p, e, px, py, pz, w, 0.0, true, p4t);
  if (b.lresmp) return;
  collect(nhad, nnhad);
}

}  // namespace zqora
