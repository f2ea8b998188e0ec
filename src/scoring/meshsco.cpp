// Mesh scoring steps shared by track lengths and deposits: deferred
// factors, storage of a share, region and user-defined cell searches, and
// the sharing of a step over the cells of a Cartesian or R-Phi-Z mesh.
#include "scoring/meshsco.h"

#include <algorithm>
#include <cmath>

#include "geometry/transform.h"
#include "records/blnkcm.h"
#include "records/mulbou.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/zqgsco.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "scoring/filters.h"
#include "scoring/fluence_select.h"
#include "scoring/responses.h"
#include "scoring/ubrmsm.h"

namespace zqora {

bool deferred_factors(MeshItem& it, MeshCaches& caches, double& factor) {
  factor = 1.0;
  if (it.ldlyuw) {
    it.ldlyuw = false;
    SCOHLP.lsczer = false;
    factor *= it.track ? fluence_user_weight(it.ij, it.econtr, it.rull, it.xa, it.ya, it.za, it.mreg, it.llo, it.icall)
                       : comscw(it.ij, it.xa, it.ya, it.za, it.mreg, it.rull, it.llo, it.icall);
    if (SCOHLP.lsczer) return false;
  }
  if (it.ldequw) {
    it.ldequw = false;
    factor *= caches.dose.get(it.ij, -it.econtr, it.llo, USRCH.dequsb[it.nb]);
    if (it.rulll * factor < 1e-60) return false;
  }
  if (it.lqltuw) {
    it.lqltuw = false;
    if (caches.doseql < -5e-16) caches.doseql = qltwei(it.ij, it.econtr, it.mreg, it.icall);
    factor *= caches.doseql;
    if (it.rulll * factor < 1e-60) return false;
  }
  return true;
}

void BinSink::add(long element, double amount) {
  if (pending_) {
    pending_ = false;
    if (it_.ldlyuw || it_.ldequw || it_.lqltuw) dropped_ = !deferred_factors(it_, caches_, factor_);
  }
  if (dropped_) return;
  const int nb = it_.nb;
  const int j = static_cast<int>(element);
  const long first = USRBN.kbusbn[nb];
  if (j < first || j > first + static_cast<long>(USRBN.nxbin[nb]) * USRBN.nybin[nb] * USRBN.nzbin[nb] - 1)
    ubchck(nb, j);  // stops the run
  add_to_binning(nb, element, amount * factor_);
}

void add_to_binning(int nb, long element, double amount) {
  if (USRBN.lrmabn[nb])
    ubrmsm(nb, static_cast<int>(element), amount);
  else if (USRBN.lsngbn[nb])
    BLNKCM.siggtt(element) = real4(BLNKCM.siggtt(element) + amount);
  else
    BLNKCM.gmstor(element) += amount;
}

long nearest(double v) { return static_cast<long>(v >= 0.0 ? v + 0.5 : v - 0.5); }

namespace {

// The index of v on an integer axis from lo towards hi in steps of `step`
// (each taken to the nearest integer), or -1 when v lies off it. The axis
// has the cells lo, lo + step, ... that the set-up counted: a negative step
// walks down from lo to hi, and a step against the direction of the set
// leaves lo alone.
long set_index(long v, double lo, double hi, double step) {
  const long l = nearest(lo), h = nearest(hi), s = nearest(step);
  if (s == 0 || (v - l) % s != 0) return -1;
  const long k = (v - l) / s;
  if (k < 0 || k > std::max(0L, (h - l) / s)) return -1;
  return k;
}

}  // namespace

long region_cell(int nb, int mreg) {
  long cell = set_index(mreg, USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.dxusbn[nb]);
  if (cell < 0) cell = set_index(mreg, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.dyusbn[nb]);
  if (cell < 0) cell = set_index(mreg, USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.dzusbn[nb]);
  return cell;
}

double point_quench(const MeshItem& it) {
  const Trackr& t = TRACKR;
  if (!it.lbirks || !(t.wscrng != 0.0)) return 1.0;
  const double e = std::fabs(it.rull) / t.wscrng;
  double dedxbk = -e;
  if (t.mtrack > 0) {
    if (!(t.ctrack > 0.0)) return 1.0;
    dedxbk = e / t.ctrack;
  }
  return fkbirk(t.jtrack, dedxbk, it.mreg, it.icall, USRBN.bkusbn[it.nb], USRBN.b2usbn[it.nb]);
}

namespace {

bool passes_filter(const MeshItem& it) {
  const int j = USRBN.jdusbn[it.nb];
  return j == 0 || lauxid(it.ij, it.llo, j);
}

}  // namespace

void score_region_mesh(MeshItem& it, MeshCaches& caches) {
  const long cell = region_cell(it.nb, it.mreg);
  if (cell < 0 || !passes_filter(it)) return;
  BinSink sink(it, caches);
  sink.add(USRBN.kbusbn[it.nb] + cell, point_quench(it) * it.rulll);
}

namespace {

// The user-variable bin of binning nb for u, or -1 when u lies outside the
// binning's range.
int user_bin(int nb, double u) {
  if (!(USRBN.zlow[nb] <= u && u < USRBN.zhigh[nb])) return -1;
  int inusr = static_cast<int>((u - USRBN.zlow[nb]) / USRBN.dzusbn[nb]);
  if (inusr >= USRBN.nzbin[nb]) {
    write_free(15, {" Usrsco: iu, nz, u", inusr, USRBN.nzbin[nb], u});
    inusr = USRBN.nzbin[nb] - 1;
  }
  return inusr;
}

long user_element(int nb, long inreg, long inlat, int inusr) {
  return USRBN.kbusbn[nb] + inreg + static_cast<long>(USRBN.nxbin[nb]) * (inlat + USRBN.nybin[nb] * static_cast<long>(inusr));
}

// The straight length the step's segments add up to.
double recorded_length() {
  const Trackr& t = TRACKR;
  double g = 0.0;
  for (int i = 1; i <= t.ntrack; ++i) g += t.ttrack[i];
  return g;
}

// A step whose list of lattice cells (MULBOU) holds more than one entry:
// each cell receives the part of the amount that its stretch of the path
// holds. The list may run past the step's end when the step was shortened
// after the geometry call, so it is cut at the length the step recorded.
// False when the list cannot share the step (no length), so that the
// caller falls back on the cells at its two ends.
bool score_over_cell_list(MeshItem& it, MeshCaches& caches, long inreg) {
  const Mulbou& mb = MULBOU;
  const int nb = it.nb;
  const double listed = mb.tslttc[mb.nulttc];
  const double g = recorded_length();
  const double length = g > 0.0 ? std::min(listed, g) : listed;
  if (!(length > 0.0)) return false;
  const double pcontr = -it.econtr;
  BinSink sink(it, caches);
  bool ready = false;
  int inusr = 0;
  double amount = 0.0;
  double before = 0.0;
  for (int i = 0; i <= mb.nulttc && before < length; ++i) {
    const double end = std::min(mb.tslttc[i], length);
    const double part = end - before;
    before = std::max(before, end);
    if (!(part > 0.0)) continue;
    const int l = lusrbl(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, mb.multtc[i], it.icall);
    const long inlat = set_index(l, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.dyusbn[nb]);
    if (inlat < 0) continue;
    if (!ready) {
      // The user variable and the filter, once a cell of the step lies in the mesh.
      ready = true;
      inusr = user_bin(nb, fusrbv(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, it.icall));
      if (inusr < 0 || !passes_filter(it)) return true;
      amount = point_quench(it) * it.rulll / length;
    }
    sink.add(user_element(nb, inreg, inlat, inusr), amount * part);
  }
  return true;
}

}  // namespace

void score_user_mesh(MeshItem& it, MeshCaches& caches, bool along_step) {
  const int nb = it.nb;
  const Trackr& t = TRACKR;
  const double pcontr = -it.econtr;
  const int r = musrbr(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, t.lt1trk, it.icall);
  const long inreg = set_index(r, USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.dxusbn[nb]);
  if (inreg < 0) return;
  // A step (a track length, or a deposit spread along it) that ran through
  // several lattice cells is shared among them by the length in each.
  const bool step = along_step && (it.track || t.mtrack > 0);
  if (step && MULBOU.nulttc > 0 && score_over_cell_list(it, caches, inreg)) return;
  // Otherwise a step that ends in another lattice cell is seen in both halves.
  const bool two = along_step && t.mtrack > 0 && t.lt1trk != t.lt2trk && !MULBOU.lbndrx;
  long inlat[2] = {-1000, -1000};
  const int l1 = lusrbl(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, t.lt1trk, it.icall);
  inlat[0] = set_index(l1, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.dyusbn[nb]);
  if (inlat[0] < 0 && !two) return;
  if (two) {
    const int l2 = lusrbl(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, t.lt2trk, it.icall);
    inlat[1] = set_index(l2, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.dyusbn[nb]);
    if (inlat[1] < 0 && inlat[0] < 0) return;
  }
  const int inusr = user_bin(nb, fusrbv(it.ij, pcontr, it.xa, it.ya, it.za, it.mreg, it.icall));
  if (inusr < 0) return;
  if (!passes_filter(it)) return;
  const double share = point_quench(it) * (two ? 0.5 : 1.0) * it.rulll;
  BinSink sink(it, caches);
  for (int l = 0; l < (two ? 2 : 1); ++l) {
    if (inlat[l] < 0) continue;
    sink.add(user_element(nb, inreg, inlat[l], inusr), share);
  }
}

namespace {

// The binning's own copy of the step's points.
Array<double, 0, MXTRCK> xtruck, ytruck, ztruck;

// Per-segment quenching: the stopping power of segment i is dedadj times
// its deposit over its length.
struct SegmentQuench {
  bool on = false;
  double dedadj = 0.0;
  const MeshItem* it = nullptr;

  // The factor of segment i; below 1e-30 the segment is dropped.
  double factor(int i) const {
    const double len = TRACKR.ttrack[i];
    if (!on || !(len > 0.0)) return 1.0;
    const int nb = it->nb;
    return fkbirk(TRACKR.jtrack, dedadj * TRACKR.dtrack[i] / len, it->mreg, it->icall, USRBN.bkusbn[nb],
                  USRBN.b2usbn[nb]);
  }
};

// Share the prepared copy of the step over the cells of binning nb: by
// length (ldadj), or each segment's own deposit (idmom 1..3 selects a
// momentum component's deposits instead of the energy's).
void distribute(int nb, bool rphiz, bool lphibn, double facadj, bool ldadj, const SegmentQuench& quench,
                MeshSink& sink, int idmom, const double* xs, const double* ys, const double* zs) {
  const MeshAxes m = {{USRBN.xlow[nb], USRBN.ylow[nb], USRBN.zlow[nb]},
                      {USRBN.xhigh[nb], USRBN.yhigh[nb], USRBN.zhigh[nb]},
                      {USRBN.dxusbn[nb], USRBN.dyusbn[nb], USRBN.dzusbn[nb]},
                      {USRBN.nxbin[nb], USRBN.nybin[nb], USRBN.nzbin[nb]},
                      USRBN.kbusbn[nb]};
  for (int i = 1; i <= TRACKR.ntrack; ++i) {
    const double k = quench.factor(i);
    if (k < 1e-30) continue;
    const double p0[3] = {xs[i - 1], ys[i - 1], zs[i - 1]}, p1[3] = {xs[i], ys[i], zs[i]};
    const double own = idmom > 0 ? TRACKR.dptrck(idmom, i) : TRACKR.dtrack[i];
    const double amount = k * (ldadj ? facadj * TRACKR.ttrack[i] : facadj * own * TRACKR.wscrng);
    if (rphiz)
      walk_rphiz(m, lphibn, p0, p1, amount, sink);
    else
      walk_cartesian(m, p0, p1, amount, sink);
  }
}

// Whether the user's segment hook may move the points of a Cartesian mesh.
bool user_moves_points(const MeshItem& it, bool rphiz) {
  return !rphiz && ((it.track && ZQGSCO.luffld) || (!it.track && SCEXFL.lufded));
}

// The copy of the step's points in the binning's frame: the user's segment
// hook (Cartesian meshes), the transformation.
void copy_points(const MeshItem& it, bool rphiz) {
  const int n = TRACKR.ntrack;
  for (int i = 0; i <= n; ++i) {
    xtruck[i] = TRACKR.xtrack[i];
    ytruck[i] = TRACKR.ytrack[i];
    ztruck[i] = TRACKR.ztrack[i];
  }
  if (!rphiz && it.track && ZQGSCO.luffld)
    zqdscp(it.ij, it.econtr, 0.0, 0.0, 0.0, n, xtruck.data(), ytruck.data(), ztruck.data(), it.mreg, 0, it.llo,
           it.icall);
  if (!rphiz && !it.track && SCEXFL.lufded)
    endscp(it.ij, n, xtruck.data(), ytruck.data(), ztruck.data(), it.mreg, it.llo, it.icall);
  const int krot = USRBN.krtnbn[it.nb];
  if (krot > 0) dotrsf(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), krot);
  if (krot < 0) undotr(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), -krot);
}

// The whole step's quenching factor when the deposit is shared by length:
// one stopping power, the step's deposit over its curved length.
double step_quench(const MeshItem& it) {
  const Trackr& t = TRACKR;
  if (!(t.wscrng != 0.0) || !(t.ctrack > 0.0)) return 1.0;
  return fkbirk(t.jtrack, std::fabs(it.rull) / t.wscrng / t.ctrack, it.mreg, it.icall, USRBN.bkusbn[it.nb],
                USRBN.b2usbn[it.nb]);
}

// Per-segment quenching when each segment carries its own deposit: the
// scale that turns a segment's deposit over its length into its stopping
// power, whether the records hold weighted or unweighted deposits (the
// call's deposit rull is weighted).
SegmentQuench segment_quench(const MeshItem& it, double strack) {
  const Trackr& t = TRACKR;
  SegmentQuench q;
  q.it = &it;
  double d = 0.0;
  for (int i = 1; i <= t.mtrack; ++i) d += t.dtrack[i];
  if (!(t.wscrng != 0.0) || !(t.ctrack > 0.0) || !(d != 0.0)) return q;
  q.on = true;
  q.dedadj = strack / t.ctrack * std::fabs(it.rull) / (t.wscrng * std::fabs(d));
  return q;
}

}  // namespace

void score_along_track(MeshItem& it, MeshCaches& caches, bool ldadj, int idmom) {
  const int nb = it.nb, kind = USRBN.itusbn[nb];
  const bool rphiz = kind == 11 || kind == 17;
  const int n = TRACKR.ntrack;
  if (n <= 0) zqabrt("USRSCO", rphiz ? "RZ-NTRACK" : "NTRACK=<0");
  const bool shifted = rphiz && std::fabs(USRBN.xaxusb[nb]) + std::fabs(USRBN.yaxusb[nb]) > 5e-16;
  // Mirrored kinds score the mirrored copy, then the track as transported.
  const bool mx = kind == 13 || kind == 16, my = kind == 14 || kind == 16, mz = kind == 15 || kind == 16 || kind == 17;
  const int passes = mx || my || mz ? 2 : 1;
  // The step's own points serve as they are unless something moves them
  // (or a user weight routine, called while scoring, might).
  const bool copied =
      shifted || passes == 2 || USRBN.krtnbn[nb] != 0 || it.ldlyuw || user_moves_points(it, rphiz);
  if (copied) copy_points(it, rphiz);
  const bool lphibn = rphiz && (USRBN.nybin[nb] >= 2 || USRBN.yhigh[nb] - USRBN.ylow[nb] - 2 * 3.141592653589793 > 2e-15);
  double strack = 0.0;
  for (int i = 1; i <= n; ++i) strack += TRACKR.ttrack[i];
  if (ldadj && !(strack > 0.0)) return;
  if (!ldadj && it.rull == 0.0) return;
  double facadj = ldadj ? it.rulll / strack : it.rulll / it.rull;
  if (shifted)
    for (int i = 0; i <= n; ++i) {
      xtruck[i] -= USRBN.xaxusb[nb];
      ytruck[i] -= USRBN.yaxusb[nb];
    }
  SegmentQuench quench;
  if (it.lbirks && ldadj) {
    const double akbirk = step_quench(it);
    if (akbirk < 1e-30) return;
    facadj *= akbirk;
  } else if (it.lbirks) {
    quench = segment_quench(it, strack);
  }
  if (!passes_filter(it)) return;
  BinSink sink(it, caches);
  const double* xs = copied ? xtruck.data() : TRACKR.xtrack.data();
  const double* ys = copied ? ytruck.data() : TRACKR.ytrack.data();
  const double* zs = copied ? ztruck.data() : TRACKR.ztrack.data();
  for (int pass = 0; pass < passes; ++pass) {
    if (passes == 2)
      for (int i = 0; i <= n; ++i) {
        if (mx) xtruck[i] = -xtruck[i];
        if (my) ytruck[i] = -ytruck[i];
        if (mz) ztruck[i] = -ztruck[i];
      }
    distribute(nb, rphiz, lphibn, facadj, ldadj, quench, sink, idmom, xs, ys, zs);
  }
}

}  // namespace zqora
