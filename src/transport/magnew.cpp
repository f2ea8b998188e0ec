// The field step that may cross a boundary: the helix sub-steps of mageas,
// with the chord of every sub-step tested against the geometry. A chord
// that leaves the region has its sub-step shortened again and again until
// the crossing is located within a precision that tightens as the search
// goes on; the step then ends just beyond the boundary, in the region
// entered. The step also ends at a black hole, reports tracking artefacts
// to the caller and may stop at a sense point.
#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/geowrk.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "transport/field.h"
#include "transport/field_substep.h"

namespace zqora {

namespace {

using fieldstep::kTiny;
using fieldstep::Motion;
using fieldstep::Substep;

constexpr const char* kCaller = " MAGNEW,";
constexpr int kMaxReductions = 200;                 // reductions of one sub-step
constexpr double kCrossed = 0.999999999999999;      // a crossing step reports at most this much of the request
constexpr double kShortened = 5.000000000000001e-15;  // relative shortfall of a chord that met a boundary

bool black_hole(int reg) {
  if (reg < 1 || reg > ZQXMAT.nregs) return false;
  return ZQXMAT.medzqx(reg, TRACKR.iprodc == 2 ? 2 : 1) == 1;
}

// The state of one call.
struct Search {
  Motion m{};
  double request = 0.0;   // the step asked for
  double dlfldc = 0.0;    // target precision
  double del001 = 0.0;    // finest precision
  double delnow = 0.0;    // current precision
  bool sense_leg = false;  // the first leg ends at the sense point
  int sense_ihspnt = -1, sense_idisc = 0;  // saved there
  double sense_denelf = 0.0;  // the electric field's energy up to there
  int nsurf = 0;          // surface of the last chord
  int nfrom = 0;
  // The lattice state before a chord is tracked.
  int lat = 0, nul = 0;
  double tsl = 0.0;
  // Start of the lattice track lengths still to be scaled arc over chord.
  int scale_index = 0;
  double scale_value = 0.0;
};

// How a sub-step ended.
enum class End {
  next,     // accepted inside the region: the search goes on
  located,  // accepted at a boundary crossing or a shortened chord: the call is done
  leave,    // the call returns at once (failure, black hole, artefact)
};

// --- diagnostics ----------------------------------------------------------------

bool diagnostics_on() { return GEODEB.igprfl >= 1 && GEODEB.igprfl < GEODEB.linegm; }

void entry_printout(const Search& q, double x, double y, double z, double tx, double ty, double tz, double step,
                    int nreg, int idisc, int newreg) {
  Geodeb& g = GEODEB;
  if (g.igprfl <= 0) return;
  if (g.linegm < 1) g.linegm = 0;
  g.linegm += 11;
  if (g.igprfl >= g.linegm) return;
  const Mulbou& mb = MULBOU;
  write_free(11, {"  MAGNEW-LINE:", g.linegm});
  write_fmt(11,
            "(1X,'Called from KASKAD ',I4,' (Id. ',I3,' Etot',1P,E10.3,' GeV    Ntrack',I5,')',/,1X,1P,3E18.10,/,"
            "1X,5E16.8,/,1X,0P,I5,I10,1P,E15.7,0P,2I5,I10,I5)",
            {q.nfrom, TRACKR.jtrack, TRACKR.etrack, TRACKR.ntrack, x, y, z, tx, ty, tz, std::sqrt(x * x + y * y + z * z),
             std::sqrt(x * x + y * y), nreg, LTCLCM.mlattc, step, idisc, newreg, LTCLCM.newlat, q.nsurf});
  write_fmt(11, "(A,6(1X,L1))",
            {"        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF", mb.lsense, mb.tsense > 0.0, mb.llda, mb.lagain,
             mb.lstnew, mb.lartef});
}

void exit_printout(const Search& q, double x, double y, double z, double step, int nreg, int idisc, int newreg) {
  if (!diagnostics_on()) return;
  write_fmt(11,
            "(' MAGNEW-EXIT',1X,I5,I10,E15.7,2I5,I10,I5,' Lmgnor: ',L3,/,1X,'  Ntrack:',I5,' Final pos.:',"
            "3(1X,1P,E16.8),/,/)",
            {nreg, LTCLCM.mlatld, step, idisc, newreg, LTCLCM.newlat, q.nsurf, MULBOU.lmgnor, TRACKR.ntrack, x, y, z});
}

// --- set-up -------------------------------------------------------------------------

// A step that repeats after a tracking artefact is cut to a fifth.
void artefact_follow_up(double x, double y, double z, double tx, double ty, double tz, double& step, int nreg) {
  Mulbou& mb = MULBOU;
  if (!mb.lartef) return;
  mb.lartef = false;
  if (mb.lagain) {
    step *= 0.2;
    if (mb.lsense) {
      for (int unit : {11, 15}) write_free(unit, {" *** Magnew:Lsense,Lagain", mb.lsense, mb.lagain, " ***"});
    }
  } else if (!mb.lstnew) {
    write_free(15, {" *** Lartef_magnew: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,", "Uold,Vold,Wold", mb.lagain, mb.lstnew,
                    x, y, z, tx, ty, tz, nreg, mb.uold, mb.vold, mb.wold});
    write_free(15, {"  Jtrack,Etrack", TRACKR.jtrack, TRACKR.etrack});
  }
}

// The precision values of the call from the region's STEPSIZE minimum.
void precision_values(Search& q, int nreg) {
  const Cmemfl& f = CMEMFL;
  const double smin = fieldstep::step_minimum(nreg);
  Motion& m = q.m;
  m.missctl = true;
  if (smin < -kTiny) {
    q.dlfldc = m.miss = -smin;
    q.del001 = 0.05 * q.dlfldc;
  } else {
    q.dlfldc = f.delfld;
    q.del001 = f.del000;
    m.miss = std::max(f.delfld, smin);
  }
  q.delnow = q.dlfldc;
  CMMDNR.ddnear = 0.0;
}

// --- the lattice state around a chord --------------------------------------------

void save_lattice(Search& q) {
  const Mulbou& mb = MULBOU;
  q.lat = LTCLCM.mlattc;
  q.nul = mb.nulttc;
  q.tsl = mb.tslttc[mb.nulttc];
}

void restore_lattice(const Search& q) {
  Mulbou& mb = MULBOU;
  LTCLCM.mlattc = q.lat;
  mb.nulttc = q.nul;
  mb.tslttc[mb.nulttc] = q.tsl;
}

// The lattice track lengths of the accepted sub-step, from chord to arc.
// The chord's own length goes to the current cell when the tracker did
// not record it.
void scale_lattice_lengths(Search& q, bool tracked, double chord, double len) {
  Mulbou& mb = MULBOU;
  if (!tracked || (mb.nulttc == q.nul && mb.tslttc[mb.nulttc] == q.tsl)) mb.tslttc[mb.nulttc] += chord;
  const double c = chord > 0.0 ? len / chord : 1.0;
  for (int i = q.scale_index; i <= mb.nulttc; ++i) mb.tslttc[i] = q.scale_value + c * (mb.tslttc[i] - q.scale_value);
  q.scale_index = mb.nulttc;
  q.scale_value = mb.tslttc[mb.nulttc];
}

// --- one sub-step -------------------------------------------------------------------

// The chord of the planned sub-step from (x, y, z).
struct Chord {
  double len = 0.0;  // ustep
  double u = 0.0, v = 0.0, w = 0.0;
};

Chord chord_of(const Substep& s, double x, double y, double z, double tx, double ty, double tz) {
  Chord c;
  const double dx = s.x1 - x, dy = s.y1 - y, dz = s.z1 - z;
  c.len = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (c.len > 0.0) {
    c.u = dx / c.len;
    c.v = dy / c.len;
    c.w = dz / c.len;
  } else {
    c.u = tx;
    c.v = ty;
    c.w = tz;
  }
  return c;
}

// The precision relaxes after a sub-step that met no boundary.
void relax(Search& q) {
  if (q.dlfldc > q.delnow) q.delnow = std::min(2.0 * q.delnow, q.dlfldc);
}

// The region of the end point when the location near the boundary is
// final: from geomag, or point location when it could not tell.
int end_region(const Substep& s, int found, bool& located) {
  located = false;
  if (found >= 1) return found;
  int reg = 0, idisc = 0;
  georeg(s.x1, s.y1, s.z1, reg, idisc);
  located = true;
  return reg;
}

// The failure returns of a chord: the step is cut to a tenth and the
// caller is told of the artefact.
End tracking_failure(Search& q, double& step, int nreg, int& newreg, double tx, double ty, double tz) {
  Mulbou& mb = MULBOU;
  restore_lattice(q);
  mb.lartef = true;
  step *= 0.1;
  if (mb.lsense) step = std::min(step, 0.1 * mb.tsense);
  newreg = nreg;
  TRACKR.cxtrck = tx;
  TRACKR.cytrck = ty;
  TRACKR.cztrck = tz;
  TRACKR.ihspnt = -1;
  return End::leave;
}

// A zero-length chord from the geometry: reported once a track has begun.
void zero_chord_report(int nreg, int newreg) {
  const Trackr& t = TRACKR;
  write_free(11, {" *** Magnew,Ustep=0: Ntrack,Nreg,Newreg,Jtrack", t.ntrack, nreg, newreg, t.jtrack});
  FItems items{" *** Magnew,Ustep=0: Ntrack,Nreg,Newreg,Jtrack", t.ntrack, nreg, newreg, t.jtrack,
               "                    (TTRACK(JJJ),JJJ=1,NTRACK)"};
  for (int j = 1; j <= t.ntrack; ++j) items.emplace_back(t.ttrack[j]);
  write_free(15, items);
}

// Halving of the sub-step after a retry or a zero chord: the helix (or the
// integration) again for the half length, or a straight half.
void halve(const Search& q, Substep& s, double x, double y, double z, double tx, double ty, double tz) {
  const double len = 0.5 * s.len;
  const double floor = kTiny * CMEMFL.dstpmg;
  bool curved = len > floor && s.kind != Substep::line;
  if (s.kind == Substep::helix) curved = curved && s.b >= kTiny && std::fabs(s.thet0) > kTiny;
  fieldstep::replan(q.m, x, y, z, tx, ty, tz, len, !curved, s);
}

// Reduction towards the crossing: 20 % to 80 % of the sub-step is kept.
void reduce(const Search& q, Substep& s, double got, double ustep, double x, double y, double z, double tx, double ty,
            double tz) {
  const double factor = std::clamp(0.9 * (got / ustep), 0.2, 0.8);
  restore_lattice(q);
  fieldstep::replan(q.m, x, y, z, tx, ty, tz, s.len * factor, false, s);
}

// Where the chord's test leaves the sub-step.
enum class Test { accept, accept_located, retry, leave };

// The chord tested against the geometry and the sub-step adjusted until
// it can be accepted.
struct ChordTest {
  Search& q;
  Substep& s;
  double x, y, z, tx, ty, tz;
  double& step;
  int nreg;
  int& idisc;
  int& newreg;
  Chord chord;
  double got = 0.0;
  bool tracked = false;

  Test run();
  Test same_region(bool shortened);
  Test other_region();
};

Test ChordTest::run() {
  Mulbou& mb = MULBOU;
  chord = chord_of(s, x, y, z, tx, ty, tz);
  got = chord.len;
  tracked = false;
  if (chord.len < CMMDNR.ddnear) {
    relax(q);
    return Test::accept;
  }
  idisc = 0;
  newreg = nreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  save_lattice(q);
  double gx = x, gy = y, gz = z, gu = chord.u, gv = chord.v, gw = chord.w;
  int nn = nreg, iflag = TRACKR.ntrack, nfrom = q.nfrom;
  geomtr(gx, gy, gz, gu, gv, gw, nn, got, idisc, newreg, q.nsurf, nfrom, iflag);
  tracked = true;
  if (iflag >= 2) {
    tracking_failure(q, step, nreg, newreg, tx, ty, tz);
    return Test::leave;
  }
  if (iflag == 1) {
    restore_lattice(q);
    halve(q, s, x, y, z, tx, ty, tz);
    return Test::retry;
  }
  if (got <= 0.0) {
    restore_lattice(q);
    if (mb.lsense) LTCLCM.mltsen = LTCLCM.mltsm1 = LTCLCM.newlat;
    if (TRACKR.ntrack == 0) {
      step = 0.0;
      TRACKR.ihspnt = -1;
      return Test::leave;
    }
    zero_chord_report(nreg, newreg);
    // A sub-step already below the finest precision that still meets a
    // boundary at zero distance starts on it: the crossing is located as
    // any other. Halving on would only leave chords within the safety
    // distance, which far from the origin move a point by nothing.
    if (newreg != nreg && s.len < q.del001) return other_region();
    halve(q, s, x, y, z, tx, ty, tz);
    return Test::retry;
  }
  if (mb.lartef) {
    step = std::min(got, 0.1 * (mb.lsense ? mb.tsense : q.m.target));
    const int lat = q.lat;
    restore_lattice(q);
    if (mb.lsense) {
      LTCLCM.mltsen = LTCLCM.mltsm1 = lat;
    } else {
      LTCLCM.mlattc = LTCLCM.newlat = lat;
    }
    TRACKR.cxtrck = tx;
    TRACKR.cytrck = ty;
    TRACKR.cztrck = tz;
    TRACKR.ihspnt = -1;
    if (TRACKR.ntrack > 0) {
      for (int unit : {11, 15})
        write_free(unit, {" *** Magnew,Lartef: Ntrack,Nreg,Newreg", TRACKR.ntrack, nreg, newreg});
    }
    return Test::leave;
  }
  const bool shortened = got < chord.len - kShortened * chord.len;
  if (newreg == nreg) return same_region(shortened);
  return other_region();
}

// The chord stayed in the region: accepted, unless it was shortened (it
// grazed the boundary) and its end point is elsewhere.
Test ChordTest::same_region(bool shortened) {
  if (!shortened) {
    relax(q);
    return Test::accept;
  }
  int found = nreg, nrold = nreg, gidisc = 0;
  double ex = s.x1, ey = s.y1, ez = s.z1, eu = s.u1, ev = s.v1, ew = s.w1;
  geomag(ex, ey, ez, eu, ev, ew, found, nrold, gidisc);
  CMMDNR.ddnear = 0.0;
  if (gidisc == 1) idisc = 1;
  if (found == nreg || idisc == 1) return Test::accept_located;
  if (s.len < q.del001) {
    bool located = false;
    newreg = end_region(s, found, located);
    idisc = black_hole(newreg) ? -1 : 0;
    return Test::accept_located;
  }
  q.delnow *= 0.5;
  reduce(q, s, got, chord.len, x, y, z, tx, ty, tz);
  return Test::retry;
}

// The chord left the region: the sub-step is reduced until it is shorter
// than the precision, and then accepted when its end point lies in the
// region entered.
Test ChordTest::other_region() {
  if (s.len >= q.delnow) {
    reduce(q, s, got, chord.len, x, y, z, tx, ty, tz);
    return Test::retry;
  }
  int found = newreg, nrold = newreg, gidisc = 0;
  double ex = s.x1, ey = s.y1, ez = s.z1, eu = s.u1, ev = s.v1, ew = s.w1;
  geomag(ex, ey, ez, eu, ev, ew, found, nrold, gidisc);
  CMMDNR.ddnear = 0.0;
  if (gidisc == 1) {
    idisc = 1;
    return Test::accept_located;
  }
  if (found == newreg && (q.m.done + s.len > 2.0 * q.delnow || s.len < q.del001)) {
    MULBOU.lmgnor = chord.len - got < MULBOU.dsmall;
    return Test::accept_located;
  }
  if (s.len >= q.del001) {
    q.delnow *= 0.5;
    reduce(q, s, got, chord.len, x, y, z, tx, ty, tz);
    return Test::retry;
  }
  bool located = false;
  newreg = end_region(s, found, located);
  if (located) MULBOU.lmgnmv = true;
  idisc = black_hole(newreg) ? -1 : 0;
  return newreg != nreg ? Test::accept_located : Test::accept;
}

// The direction and auxiliary vectors at the sense point.
void sense_point_reached(Search& q, double& tx, double& ty, double& tz, int idisc) {
  Mulbou& mb = MULBOU;
  mb.ddsens = q.m.target * fieldstep::kLegEnd + CMMDNR.ddnear;
  q.m.target = q.m.full;
  mb.nssens = TRACKR.ntrack;
  LTCLCM.mltsen = LTCLCM.mlattc;
  LTCLCM.mltsm1 = LTCLCM.mlatm1;
  q.sense_ihspnt = TRACKR.ihspnt;
  q.sense_idisc = idisc;
  q.sense_denelf = CMEMFL.denelf;
  mgcsnr(tx, ty, tz, kCaller, "TXYZ_STD");
  mb.usense = tx;
  mb.vsense = ty;
  mb.wsense = tz;
  q.m.aux.renormalise(kCaller);
  q.m.aux = fieldstep::Auxiliary{};
  q.sense_leg = false;
}

// After a crossing was located: the path length and the sense point.
void after_located(Search& q, double tx, double ty, double tz, int idisc) {
  Mulbou& mb = MULBOU;
  CMMDNR.ddnear = 0.0;
  q.m.done = std::min(q.m.done, q.request);
  if (!mb.lsense || mb.nssens >= 0) return;
  LTCLCM.mltsen = LTCLCM.mlattc;
  LTCLCM.mltsm1 = LTCLCM.mlatm1;
  if (q.m.done >= mb.tsense * fieldstep::kLegEnd) {
    mb.nssens = TRACKR.ntrack;
    mb.ddsens = mb.tsense * fieldstep::kLegEnd;
    q.sense_ihspnt = -1;
    q.sense_idisc = idisc;
    q.sense_denelf = CMEMFL.denelf;
    mb.usense = tx;
    mb.vsense = ty;
    mb.wsense = tz;
  }
}

// One sub-step: planned, tested and accepted (or the call left).
End substep(Search& q, double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            int& idisc, int& newreg) {
  Motion& m = q.m;
  fieldstep::bound_reached(m, "MAGNEW");
  const double r = m.target - m.done;
  q.delnow = std::max(q.del001, std::min(q.delnow, 0.999 * r));
  Substep s{};
  fieldstep::plan(m, x, y, z, tx, ty, tz, r, s);
  ChordTest t{q, s, x, y, z, tx, ty, tz, step, nreg, idisc, newreg, {}};
  Test result = Test::retry;
  for (int n = 0; result == Test::retry; ++n) {
    if (n > kMaxReductions) {
      write_free(15, {" *** Magnew: sub-step reduced more than", kMaxReductions, "times, step cut to a tenth: code, "
                      "region, position", TRACKR.jtrack, nreg, x, y, z, "***"});
      tracking_failure(q, step, nreg, newreg, tx, ty, tz);
      return End::leave;
    }
    result = t.run();
  }
  if (result == Test::leave) return End::leave;
  if (idisc == 1) return End::leave;
  scale_lattice_lengths(q, t.tracked, t.chord.len, s.len);
  CMMDNR.ddnear = std::max(0.0, CMMDNR.ddnear - t.chord.len);
  x = s.x1;
  y = s.y1;
  z = s.z1;
  fieldstep::account(m, s, tx, ty, tz, kCaller, fieldstep::buffer_warnings(1));
  return result == Test::accept_located ? End::located : End::next;
}

// Sub-steps until the call is done; false when it returned early.
bool search(Search& q, double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            int& idisc, int& newreg) {
  Motion& m = q.m;
  for (;;) {
    const End e = substep(q, x, y, z, tx, ty, tz, step, nreg, idisc, newreg);
    if (e == End::leave) return false;
    if (e == End::located) {
      after_located(q, tx, ty, tz, idisc);
      return true;
    }
    if (m.done < m.target * fieldstep::kLegEnd) continue;
    if (q.sense_leg) {
      sense_point_reached(q, tx, ty, tz, idisc);
      continue;
    }
    CMMDNR.ddnear += m.target * fieldstep::kLegEnd;
    m.done = m.target;
    return true;
  }
}

}  // namespace

void magnew(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            int& idisc, int& newreg, double p0, double dpdx, double zchrge, int nfrom) {
  Cmemfl& f = CMEMFL;
  if (f.lfmgel) fieldstep::derived_values(true);
  Ltclcm& c = LTCLCM;
  Mulbou& mb = MULBOU;
  newreg = nreg;
  c.newlat = c.mlatm1 = c.mltsen = c.mltsm1 = c.mlattc;
  f.denelf = 0.0;
  if (!(step > 0.0)) return;
  Search q;
  q.request = step;
  q.nfrom = nfrom;
  entry_printout(q, x, y, z, tx, ty, tz, step, nreg, idisc, newreg);
  mb.lmagea = false;
  artefact_follow_up(x, y, z, tx, ty, tz, step, nreg);
  if (black_hole(nreg)) {
    idisc = 1;
    return;
  }
  mb.umag = tx;
  mb.vmag = ty;
  mb.wmag = tz;
  if (mb.llda && mb.lnorml) {
    mb.lartef = tx * mb.unorml + ty * mb.vnorml + tz * mb.wnorml > 0.0;
    if (mb.lartef) {
      step = 0.02 * (mb.lsense ? mb.tsense : step);
      return;
    }
  }
  mb.lnorml = false;
  q.m.aux.select();
  fieldstep::start_motion(q.m, nreg, p0, dpdx, zchrge, step);
  q.sense_leg = mb.lsense && mb.tsense < step;
  if (mb.lsense) {
    mb.nssens = -1;
    c.mltsen = -1;
  }
  q.m.target = q.sense_leg ? mb.tsense : step;
  q.scale_index = mb.nulttc;
  q.scale_value = mb.tslttc[mb.nulttc];
  precision_values(q, nreg);
  if (!search(q, x, y, z, tx, ty, tz, step, nreg, idisc, newreg)) return;
  step = newreg == nreg ? q.m.done : std::min(q.m.done, kCrossed * q.request);
  mgcsnr(tx, ty, tz, kCaller, "TXYZ_FIN");
  q.m.aux.renormalise(kCaller);
  TRACKR.cxtrck = tx;
  TRACKR.cytrck = ty;
  TRACKR.cztrck = tz;
  if (mb.lsense && mb.nssens >= 0) {
    // The caller ends its step at the sense point: the energy the electric
    // field gave is that of the path up to there.
    TRACKR.ihspnt = q.sense_ihspnt;
    idisc = q.sense_idisc;
    f.denelf = q.sense_denelf;
  } else {
    TRACKR.ihspnt = -1;
  }
  exit_printout(q, x, y, z, step, nreg, idisc, newreg);
}

}  // namespace zqora
