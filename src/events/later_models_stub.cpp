// Stand-ins of the hadron-nucleus models behind the dispatcher until they
// are built, each passing the projectile through with the target unchanged
// (the dispatcher closes the event as for the real model), and saying so
// once on the main output: the high-energy model (corevt + its event
// assembly) and the collision-number tables (nudisv). The neutrino
// generators have nothing to set up yet (nuevin).
#include <cmath>

#include "events/events.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/nucpar.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said_corevt = false;

// The projectile of corevt, kept for the assembly.
struct Pending {
  int ij = 0;
  double poo = 0.0, eke = 0.0;
} corevt_projectile;

}  // namespace

void corevt(double, double, int ij, double poo, double eke) { corevt_projectile = Pending{ij, poo, eke}; }

int nucevt_assembly(int, double, double) {
  standin_note(said_corevt,
               " *** COREVT: high-energy hadron-nucleus model not available yet: the projectile "
               "passes through ***");
  const Pending& q = corevt_projectile;
  const Part& pt = PART;
  Nucpar& n = NUCPAR;
  Cmblnc& b = CMBLNC;
  const double m = pt.am[q.ij];
  n.nrenu[1] = q.ij;
  n.amnu[1] = m;
  n.hepnu[1] = q.eke + m;
  n.pxnu[1] = b.pxprct, n.pynu[1] = b.pyprct, n.pznu[1] = b.pzprct;
  n.ichnu[1] = pt.ich[q.ij];
  n.ibarnu[1] = pt.ibar[q.ij];
  n.infonu[1] = 0;
  CHNCPR.annu[1] = CHPART.aname[q.ij];
  b.euz += n.hepnu[1];
  b.pux += n.pxnu[1], b.puy += n.pynu[1], b.puz += n.pznu[1];
  b.icu += n.ichnu[1];
  b.ibu += n.ibarnu[1];
  return 1;
}

int nudisv(double, int, double, double, double, double, double&, double&, double&) { return -1; }

void nuevin(int) {}

}  // namespace zqora
