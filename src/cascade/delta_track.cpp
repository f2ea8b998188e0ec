// The Delta of a pion-nucleon collision followed bin by bin over its decay
// length. In each radial bin it moves on a straight chord; at an edge its
// energy (with the potential of the new bin) and its angular momentum about
// the centre fix the new radial momentum: refraction, or reflection back
// into the bin it leaves when the radial momentum would be imaginary. The
// first time it fails to leave its starting bin, the potential at the
// start is re-evaluated once between the bin's value and the neighbour's,
// by where in the bin the collision was.
#include <cmath>

#include "cascade/delta_track.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucgeo.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

using incoll::V3;
using incoll::dot;
using incoll::norm;

int irflct = 0;  // reflections since the start of the run

V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The working state of one tracking.
struct Track {
  const DeltaStart* s = nullptr;
  V3 x, p, l;
  double rcur = 0, delpoo = 0, delmss = 0, decuse = 0, pprdel = 0, angdsq = 0;
  int isf = 0, isfold = 0, isfori = 0;
  double rimp = 0;
};

// The chord to the next edge: its length, and the next bin.
double chord(Track& t, int& next) {
  const double eh = t.pprdel / t.delpoo * t.rcur;
  const double rin = radtba(t.isf), rout = radtbb(t.isf);
  if (t.pprdel < 0) {
    const double d = eh * eh - (t.rcur * t.rcur - rin * rin);
    if (d > 0 && t.isf != 1) {
      next = t.isf - 1;
      return -eh - std::sqrt(d);
    }
    next = t.isf + 1;
    if (rout - t.rcur < 5e-16) {
      t.pprdel = -t.pprdel;
      return -2 * eh;
    }
    return std::sqrt(std::max(eh * eh - (t.rcur * t.rcur - rout * rout), 0.0)) - eh;
  }
  next = t.isf + 1;
  double d = eh * eh - (t.rcur * t.rcur - rout * rout);
  if (d < 0) {
    write_free(11, {" *** Pionuc:", " DELTSQ,RNEW,RCUR,ISF,PPRDEL,DELPOO,ISFOLD,IRFLCT", d, rout, t.rcur, next,
                    t.pprdel, t.delpoo, t.isfold, irflct});
    // Beyond the bin's outer edge (an inconsistent state) it is taken as
    // touching the edge, like a small rounding error.
    d = 0;
  }
  return std::sqrt(d) - eh;
}

// The one-time re-evaluation of the start potential; p_r^2 of the
// new bin when it gives a positive one (L is then scaled to the mid-radius).
void reevaluate_start(Track& t, double pnew2, double& pr2) {
  const DeltaStart& s = *t.s;
  const double rin = radtba(t.isfold), rout = radtbb(t.isfold), rm = 0.5 * (rin + rout);
  const double vb = 0.5 * (s.vdlwll + delta_potential(t.isf, s.kind, s.charge));
  const double f = t.isf > t.isfold ? (t.rimp - rm) / (rout - rm) : (rm - t.rimp) / (rm - rin);
  const double vs = vb * f + s.vdlwll * (1 - f);
  const double es = s.edelta + vs - s.vdlwll;
  const double ps2 = es * es - t.delmss * t.delmss;
  if (ps2 <= 5e-16) return;
  const V3 ps = (std::sqrt(ps2) / t.delpoo) * t.p;
  const V3 ls = cross(s.x, ps);
  const double rmn = 0.5 * (radtba(t.isf) + radtbb(t.isf));
  const double pr2s = pnew2 - dot(ls, ls) / (rmn * rmn);
  if (pr2s > 0) {
    pr2 = pr2s;
    t.l = (t.rcur / rmn) * ls;
    t.angdsq = dot(t.l, t.l);
  }
  t.isfori = -1000;
}

// The Delta at a new bin; false when it has left the nucleus.
bool cross_edge(Track& t) {
  const DeltaStart& s = *t.s;
  if (t.isf > NCSFTA.mvsfbn[CURRPT.iptcur]) return false;
  const double enew = s.edelta + delta_potential(t.isf, s.kind, s.charge) - s.vdlwll;
  const double pnew2 = enew * enew - t.delmss * t.delmss;
  double pr2 = pnew2 - t.angdsq / (t.rcur * t.rcur);
  if (t.isfold == t.isfori && pr2 <= 0) reevaluate_start(t, pnew2, pr2);
  if (pr2 <= 0) {
    const bool outwards = t.isf > t.isfold;
    t.isf = t.isfold;
    // A Delta without angular momentum moves along a radius: started at the
    // centre, its radial momentum was never taken from the start (there is
    // no radius there) and is its whole momentum.
    const double pr = t.pprdel == 0.0 && t.angdsq == 0.0 ? t.delpoo : std::abs(t.pprdel);
    t.pprdel = outwards ? -pr : pr;
    ++irflct;
  } else {
    t.pprdel = std::sqrt(pr2) * (t.isf - t.isfold);
  }
  t.p = (t.pprdel / t.rcur) * t.x + (1.0 / (t.rcur * t.rcur)) * cross(t.l, t.x);
  t.delpoo = norm(t.p);
  return true;
}

}  // namespace

double delta_potential(int is, int kind, int charge) {
  const Nucgeo& n = NUCGEO;
  const int v = CURRPT.iptcur;
  const double b = n.bnenrg(kind, v);
  return (fekfnc(is, kind) + b) * 0.035 / (b + n.ekfcen(kind, v)) - charge * vcoutb(is) + n.ekfexj(1, v);
}

int delta_reflections() { return irflct; }

DeltaEnd track_delta(const DeltaStart& s) {
  Track t;
  t.s = &s;
  t.x = s.x;
  t.rcur = t.rimp = std::max(norm(s.x), 5e-16);
  t.isf = t.isfori = s.bin;
  t.p = s.p;
  t.delpoo = norm(s.p);
  t.delmss = std::sqrt(std::max(s.edelta * s.edelta - t.delpoo * t.delpoo, 0.0));
  t.decuse = s.declen;
  t.pprdel = dot(t.x, t.p) / t.rcur;
  t.l = cross(t.x, t.p);
  t.angdsq = dot(t.l, t.l);
  DeltaEnd e;
  for (int k = 0; k < kDeltaTrackSteps && t.decuse > 5e-16; ++k) {
    t.isfold = t.isf;
    int next = 0;
    const double step = chord(t, next);
    if (step >= t.decuse) {
      t.x = t.x + (t.decuse / t.delpoo) * t.p;
      t.rcur = std::max(norm(t.x), 5e-16);
      e.pfsum += fpfrnc(t.isfold, s.kind) * t.decuse;
      t.decuse = 0;
      break;
    }
    t.x = t.x + (step / t.delpoo) * t.p;
    t.rcur = std::max(next < t.isf ? radtba(t.isf) : radtbb(t.isf), 5e-16);
    t.decuse -= step;
    t.isf = next;
    e.pfsum += fpfrnc(t.isfold, s.kind) * step;
    if (!cross_edge(t)) {
      e.left = true;
      break;
    }
  }
  e.x = t.x, e.r = t.rcur, e.bin = t.isf;
  e.p = t.p, e.delpoo = t.delpoo;
  return e;
}

}  // namespace zqora
