// The boundary tracker: along the current line (PAREM xb, wb) from the
// position dist, the distance to the first boundary of region ir within the
// look-ahead dist0, the region beyond it and the surface crossed.
//
// Regions are unions of zones; the tracker finds a zone of the region that
// holds the point, takes the nearest exit of that zone and finds the zone
// that holds the line just beyond it. A zone of the same region continues
// the search, so internal zone faces are never reported. Every body
// intersection is cached under the line counter; the zones found beyond a
// body's surface are learned into neighbour lists kept in the free words of
// ma; the boundary tolerance MULBOU dsmall adapts from call to call.
//
// Inside a lattice cell the line runs in the frame of the cell's prototype
// (COMLAT sb, ub, mapped by the user routine lattic): the prototype's zones
// are searched there, while the cell's own boundary exists only in the
// global frame, as the zones of the cell's region. Every boundary found in a
// prototype is therefore checked against the cell's boundary; entering a
// cell maps the line into its prototype; the cells crossed within one call
// make up the chain (COMLAT jrltgg, sltchn). Where rounding makes the two
// boundaries disagree, the crossing point is moved onto the cell boundary
// (with a message on the error log).
//
// In a voxel geometry the boxes of the voxel regions are moved onto the
// voxel the line is in when a line starts in the voxel cage, and onto the
// voxel it enters at every crossing: the zone beyond a voxel face is found
// by that look-up (setvxl) before any list or scan.
#include <algorithm>
#include <cmath>

#include "geometry/bodies.h"
#include "geometry/geoinput.h"
#include "geometry/navigation.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/mulbou.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// Tolerance factor per internal body type.
constexpr double epstms[16] = {0, 10, 2, 50, 100, 100, 100, 5, 10, 1, 2, 1, 1, 2, 2, 100};

// Rounding corrections at lattice-cell boundaries allowed in one call; a
// call that needs more gives up (the navigation's recovery takes over).
constexpr int kMaxCorrections = 100;

// State kept between calls.
double xdsmlt = 1.0;     // frame multiplier of the standard tolerance
double xdsmxb = 1.0;     // size multiplier
double dsmold = 5e-16;   // a tolerance known to be safe from the last step
bool ist = false;        // the full-neighbour-space message has been written
int nermsg = 0;          // reports of a region not found beyond a boundary
int irltld = 0;          // cell whose frame the previous call ended in (-1 after a failure)
Array<std::int32_t, 0, kMaxChainLink> chain_zone{};  // zone of each chain link

inline double epsbdy(IntTable ma, std::int32_t locat) {
  const int t = std::clamp(ma[locat + 2], 0, 15);
  return ma[locat + 7] == 0 ? epstms[t] : std::max(2.0 * epstms[t] + 30.0, 50.0);
}

// Index in fpd of the cached distance PAREM.rin (entry) or PAREM.rout of the
// body just evaluated, allowing for a quadric whose pair was inverted.
inline std::int32_t cached_index(IntTable ma, std::int32_t locat, bool entry, bool inverted) {
  const std::int32_t k = ma[locat + 6];
  return (entry != inverted) ? k : k + 1;
}

// The exit-candidate rule: the distance d (PAREM rin when entry, else rout,
// of body locat just evaluated) is taken unless it lies beyond best by more
// than the relative precision; one slightly nearer than best is snapped onto
// it, in the cache and in PAREM, so that every later comparison along the
// line sees the two boundaries as one. Near ties go to the later entry.
bool take_exit(double& best, double d, IntTable ma, RealTable fpd, std::int32_t locat, bool entry,
               bool inverted) {
  const double r = d - best;
  const double tol = COMEPS.epscgm * best;
  if (r > tol) return false;
  if (r < 0.0 && -r < tol) {
    fpd[cached_index(ma, locat, entry, inverted)] = best;
    (entry ? PAREM.rin : PAREM.rout) = best;
    d = best;
  }
  best = d;
  return true;
}

// One body entry of a zone intersected with the line in use: its word in
// ma, its body record, whether the zone lies outside the body (after any
// inversion by the intersection), whether a quadric's pair was inverted,
// and where the body's stretch starts and ends relative to PAREM dist.
struct Hit {
  std::int32_t loc = 0, locat = 0;
  bool excluded = false, inverted = false;
  double a = 0.0, b = 0.0;
  // Does the entry rule the point out at tolerance t?
  bool fails(double t) const { return excluded ? (b > t && a <= t) : (a > t || b <= t); }
  // Do both tests of the entry come out alike at tolerances t and u?
  bool alike(double t, double u) const {
    return excluded ? (b > t) == (b > u) && (a <= t) == (a <= u) : (a > t) == (a > u) && (b <= t) == (b <= u);
  }
  // The distance at which the line leaves the zone through this body.
  double exit() const { return excluded ? PAREM.rin : PAREM.rout; }
};

// Entry j of zone z through zqxagg; false for an entry that is ignored.
[[gnu::always_inline]] inline bool intersect(int z, int j, IntTable ma, RealTable fpd, IntTable locreg, Hit& h) {
  h.loc = locreg[z] + 1 + 4 * j;
  const std::int32_t ref = ma[h.loc];
  if (ref == 0) return false;
  h.locat = ma[h.loc + 1];
  PAREM.nbo = PAREM.mbo = ref;
  zqxagg(h.locat, ma, fpd);
  h.excluded = PAREM.nbo < 0;
  h.inverted = (PAREM.nbo > 0) != (ref > 0);
  h.a = PAREM.rin - PAREM.dist;
  h.b = PAREM.rout - PAREM.dist;
  return true;
}

void dump_tables(int unit, IntTable ma, RealTable fpd, const char* head_fmt, const char* fpd_fmt) {
  write_fmt(unit, head_fmt, {"MA "});
  for (std::int32_t i = 1; i <= GOMLOC.ldata; i += 7) {
    std::vector<FItem> items{i};
    for (std::int32_t j = i; j < i + 7; ++j) items.emplace_back(j <= ma.n ? ma[j] : 0);
    items.emplace_back(i + 6);
    write_fmt(unit, "(I10,7I9,I10)", items);
  }
  write_fmt(unit, head_fmt, {"FPD"});
  for (std::int32_t i = 1; i <= fpd.n; i += 5) {
    std::vector<FItem> items{i};
    for (std::int32_t j = i; j < i + 5; ++j) items.emplace_back(j <= fpd.n ? fpd[j] : 0.0);
    items.emplace_back(i + 4);
    write_fmt(unit, fpd_fmt, items);
  }
}

// The neighbour list has run out of ma: report its state and stop.
[[noreturn]] void corrupt_list(IntTable ma, IntTable locreg, IntTable numbod, int isave, int inex, int inext) {
  PAREM.irp = NORLAT.irrnor;
  const int irp = PAREM.irp;
  write_free(15, {" ISAVE, INEX, INEXT, IRP, LTMA, LDATA", isave, inex, inext, irp, GOMLOC.ltma, GOMLOC.ldata});
  if (inex > 1 && inex < GOMLOC.ltma) write_free(15, {" MA(INEX), MA(INEX-1)", ma[inex], ma[inex - 1]});
  auto entries = [&](int z) {
    for (int j = 0; j < numbod[z]; ++j) {
      const int i = locreg[z] + 1 + 4 * j;
      write_free(15, {" I, NBO, LOCAT, IRPAD, INEXT", i, ma[i], ma[i + 1], ma[i + 2], ma[i + 3]});
      int nx = ma[i + 3], guard = 0;
      while (nx > 0 && nx + 1 <= ma.n && guard++ < GOMLOC.ltma) {
        write_free(15, {" IRPAD, INEXT", ma[nx], ma[nx + 1]});
        nx = ma[nx + 1];
      }
    }
  };
  if (irp >= 1 && irp <= GOMLOC.numr) entries(irp);
  for (int z = 1; z <= GOMLOC.numr; ++z) {
    write_free(15, {" IRR, N, NUM", z, locreg[z] + 1, locreg[z] + 4 * numbod[z]});
    entries(z);
  }
  zqabrt("ZQXAG1", "INEXT-OUT-OF-RANGE");
}

// The line counter advanced by kljump, which is kept: a frame left for a
// moment can take its counter back.
void advance_keeping_jump() {
  const std::int32_t jump = GLTLOC.kljump;
  advance_line_counter();
  GLTLOC.kljump = jump;
}

// What the pending lattice checks decide after a zone of an ordinary
// region was accepted beyond a crossing.
enum class Verdict { stands, check_cell_again, search_again, given_up };

// One call of the tracker: its tables, the working values its steps share
// and the lattice branch's state.
struct Tracker {
  double& s;
  const ZoneTables& tab;  // held whole: copying its tables costs more than reaching them
  // Each member starts from its own initialiser (not a zero fill of the
  // whole record first).
  Tracker(double& s_, const ZoneTables& t_) : s(s_), tab(t_) {}
  // The records, named directly (not through members the call would fill).
  static constexpr Parem& P = PAREM;
  static constexpr Comlat& L = COMLAT;
  static constexpr double& dsmall = MULBOU.dsmall;
  // Set with the geometry, read where they are kept.
  static constexpr const double& pinf = PAREM.pinf;
  static constexpr const double& dsmstd = COMEPS.dsmstd;
  static constexpr const int& numr = GOMLOC.numr;
  static constexpr const bool& voxels = VXLGCM.lvxlgm;
  // The call's own.
  const double dist0 = ORGI.dist0;
  const int ir = PAREM.ir;

  // The call.
  bool new_line = false;
  int ictry = 0;
  double epscrr = 1.0, epscur = 1.0;
  double dsmsup = 0.0, dsmhlp = 0.0, dsmini = 0.0, dsmasa = 0.0;
  double sp = 0.0;          // path accumulated within the call
  double dsnear_run = 0.0;  // running safety distance
  bool single = false, single_first = false;  // examination of the remembered zone alone

  // The zone evaluated last and its exit.
  double smin = 0.0, dsnear_z = 0.0, dsmusd = 0.0;
  std::int32_t isave = 0, loctsv = 0;
  int nasc_z = 0, lsurf_z = 0;

  // The next-region search.
  std::int32_t cursor = 0;        // neighbour-list word in use (0: no list to walk)
  std::int32_t crossing_list = 0;  // list head of the entry crossed
  std::int32_t search_start = 0;  // where the current search began
  std::int32_t prev_next = 0;     // the next-word of the last node walked
  std::int32_t recorded = 0;      // zone word this search wrote (0: none)
  bool voxel_tried = false;  // the voxel look-up of this search was made
  int voxel_zone = 0;        // the zone it named, when that was accepted

  // The lattice branch.
  int ircell = 0, jr1cll = 0, jr2cll = 0;  // region and zones of the cell being checked
  double sltmin = 0.0;   // distance to the cell's own boundary ahead
  double snbmin = 0.0;   // exit of the zone just accepted, while a check is pending
  double dsmltt = 0.0;   // tolerance of the cell-boundary check
  double dsmori = 1e30;  // tolerance before the first correction
  bool ldsmlt = false, lchklt = false, lchkbd = false, lnewlt = false;
  int irnxsv = 0, ilnwsv = 0;
  int ncorrections = 0;
  bool gave_up = false;

  void run();

 private:
  void set_up();
  void start_line();
  void map_into_cell(int cell, int iflag);
  void call_tolerances();
  bool evaluate(int z);
  int examine();
  bool exit_found(int z);
  void crossing_tolerance(double e);
  bool cross();
  int next_region_search();
  int voxel_lookup(int region);
  bool voxel_candidate(int region);
  bool passed_over_in_prototype(int z) const { return lnewlt && z >= 1 && z <= numr && iltcll(tab.iror[z]) > 0; }
  bool candidate(int z);
  bool zone_holds(int z, bool collect);
  void learn(int accepted);
  void not_found_report();
  void internal_face(int accepted);
  void enter_cell(int cell, int accepted);
  double getsmn(int z);
  void cell_boundary_check();
  bool cell_zone_holds(int z);
  void rounding_correction(double d);
  bool correction_allowed();
  void correction_near_cell_boundary(int which, double d);
  Verdict pending_checks();
  void fail(int code);
  void succeed();
};

void Tracker::run() {
  set_up();
  start_line();
  call_tolerances();
  if (ir < 1 || ir > GOMLOC.irtru) {
    fail(-3);
    return;
  }
  if (P.irp < 1 || P.irp > numr) P.irp = tab.ir1[ir];
  // Examination ranges: the remembered zone alone, or the whole region (a
  // remembered zone of another region is never taken as this region's).
  single = tab.iror[P.irp] == ir;
  single_first = single && new_line;  // on a new line the whole region follows a failed single zone
  for (;;) {  // restarts at an internal zone boundary
    const int z = examine();
    if (z == 0) {
      fail(-3);
      return;
    }
    if (!exit_found(z)) return;
    if (!cross()) return;
  }
}

// Per-call set-up: the chain is opened in the cell of the starting point.
void Tracker::set_up() {
  dsmsup = std::max(1e-9 * COMEPS.dsmamx, 0.01 * (dist0 - P.dist));
  L.nrltgg = 0;
  L.jrltgg[0] = L.irlttc;
  L.sltchn[0] = 0.0;
  L.irltgg = L.irlttc;
  chain_zone[0] = P.irp;
  cursor = GOMLOC.ltma;
  s = 0.0;
  new_line = P.nasc < 1;
}

// The frame of cell `cell` (the global frame for 0) for the line xb, wb.
void Tracker::map_into_cell(int cell, int iflag) {
  if (cell > 0) {
    lattic(&P.xb[1], &P.wb[1], P.dist, &L.sb[1], &L.ub[1], P.ir, cell, tab.irlt.p, iflag);
    return;
  }
  for (int i = 1; i <= 3; ++i) {
    L.sb[i] = P.xb[i];
    L.ub[i] = P.wb[i];
  }
}

// Start of the line: a new line in a cell runs in its prototype's frame
// with the tolerance tripled; a continuation keeps every intersection of
// the previous call unless it now starts in another cell.
void Tracker::start_line() {
  if (new_line) {
    advance_line_counter();
    P.dist = 0.0;
    CMNEAR.ldnear = true;
    dsnear_run = pinf;
    map_into_cell(L.irlttc, 0);
    xdsmlt = L.irlttc != 0 ? 3.0 : 1.0;
    if (voxels && ir >= VXLGCM.nr0vxl) {
      // The boxes of the line's starting voxel.
      VXLGCM.dstvxl = 0.0;
      int nrnw = -1, nbdnw = -1;
      setvxl(&L.sb[1], &L.ub[1], ir, 0, nrnw, nbdnw);
    }
    return;
  }
  CMNEAR.ldnear = false;
  dsnear_run = 0.0;
  if (L.irlttc != irltld) {
    map_into_cell(L.irlttc, 1);
    advance_line_counter();
  }
  if (voxels) VXLGCM.dstvxl = P.dist;
}

void Tracker::call_tolerances() {
  COMEPS.dxbabs = std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3]) + std::fabs(L.sb[1]) +
                  std::fabs(L.sb[2]) + std::fabs(L.sb[3]);
  dsmhlp = 4e-15 * COMEPS.dxbabs;
  if (new_line) {
    xdsmxb = COMEPS.dsmamx == 1e-4 ? std::max(1.0, std::sqrt(COMEPS.dxbabs / 2000.0)) : 1.0;
    dsmall = std::max(dsmall, xdsmxb * xdsmlt * dsmstd);
    dsmsup = std::max(dsmsup, dsmhlp);
    dsmall = std::min(dsmall, dsmsup);
    dsmall = std::max(dsmall, dsmhlp);
    dsmold = std::max(dsmhlp / 3.0, std::min(dsmall, dsmold));
  } else {
    dsmall = std::max(dsmall, dsmhlp);
    dsmsup = std::max(dsmsup, dsmhlp);
    dsmold = std::max(dsmhlp / 3.0, dsmold);
  }
  dsmini = std::min(dsmstd, dsmall);
  dsmasa = dsmall;
}

// Evaluate one zone; true when it holds the point and gives an exit.
bool Tracker::evaluate(int z) {
  dsmusd = dsmall;
  isave = 0;
  smin = pinf;
  dsnear_z = dsnear_run;
  Hit h;
  for (int j = 0; j < tab.numbod[z]; ++j) {
    if (!intersect(z, j, tab.ma, tab.fpd, tab.locreg, h)) continue;
    epscur = std::max(epscur, epsbdy(tab.ma, h.locat));
    if (h.excluded && P.rout - P.rin < dsmall && P.rout > 0.0) {
      // Crossed over less than the tolerance: no obstacle.
      P.rin = pinf;
      P.rout = -pinf;
      h.a = P.rin - P.dist;
      h.b = P.rout - P.dist;
    }
    if (h.fails(dsmall)) return false;
    // The smaller tolerance decides this entry otherwise: it cannot stand in.
    if (dsmini < dsmall && !h.alike(dsmini, dsmall)) dsmini = dsmall;
    dsnear_z = std::min(dsnear_z, CMNEAR.bnnear);
    if (h.excluded && !(h.b > dsmall)) continue;
    if (!take_exit(smin, h.exit(), tab.ma, tab.fpd, h.locat, h.excluded, h.inverted)) continue;
    nasc_z = h.excluded ? -P.nbo : P.nbo;
    lsurf_z = h.excluded ? P.lri : -P.lro;
    isave = h.loc;
    loctsv = h.locat;
  }
  return isave != 0;
}

// Examine the zones, with the tolerance retries; the zone found, or 0.
int Tracker::examine() {
  nasc_z = P.nasc;
  lsurf_z = P.lsurf;
  for (;;) {
    int zfound = 0;
    if (single) {
      if (evaluate(P.irp)) zfound = P.irp;
      else epscrr = epscur;
    }
    if (!zfound && (!single || single_first)) {
      for (int z = tab.ir1[ir]; z <= tab.ir2[ir]; ++z) {
        if (evaluate(z)) {
          zfound = z;
          break;
        }
        epscrr = epscur;
      }
      if (single_first) single = false;
    }
    if (zfound) return zfound;
    if (ictry == 0) {
      if (single) {  // a continuation tried its zone alone: widen to the region
        single = false;
        single_first = false;
        continue;
      }
      if (dsmall > dsmold) {
        dsmall = dsmold;
        ictry = 1;
        continue;
      }
      if (dsmall > dsmhlp / 2.0) {
        dsmall = std::max(0.1 * dsmall, dsmhlp / 2.0);
        ictry = 1;
        continue;
      }
      ictry = 2;
    } else if (ictry <= 1 && dsmall > dsmhlp / 2.0) {
      dsmall = std::max(0.1 * dsmall, dsmhlp / 2.0);
      ++ictry;
      continue;
    }
    if (ictry > 2) return 0;
    // Enlarge the tolerance.
    epscrr = std::max(epscrr, 10.0);
    double t = std::max(dsmasa, COMEPS.epsx10 * dist0) * epscrr;
    t = std::min(t, std::max(dsmasa, dist0 / 1e4));
    t = std::min(t, 1000.0 * dsmasa);
    t = std::min(t, 1000.0 * xdsmxb * dsmstd);
    t = std::max(t, 100.0 * dsmhlp);
    t = std::max(t, 10.0 * xdsmxb * xdsmlt * dsmstd);
    dsmall = t;
    ++ictry;
  }
}

// The exit of zone z found: the chain's last link ends there. False when no
// boundary lies within the step (the call is over).
bool Tracker::exit_found(int z) {
  P.nasc = nasc_z;
  P.lsurf = lsurf_z;
  dsmusd = std::min(dsmini, dsmall);
  epscrr = std::max(epscrr, epsbdy(tab.ma, loctsv));
  dsnear_run = dsnear_z;
  CMNEAR.dsnear = dsnear_z;
  const double v = smin - P.dist + sp;
  if (voxels) VXLGCM.dstvxl = smin;
  crossing_list = cursor = isave + 2;
  if (L.jrltgg[L.nrltgg] != L.irltgg) {
    if (L.nrltgg >= kMaxChainLink) zqabrt("ZQXAG1", "NRLTGG > 2000");
    ++L.nrltgg;
    L.jrltgg[L.nrltgg] = L.irltgg;
  }
  L.sltchn[L.nrltgg] = v;
  chain_zone[L.nrltgg] = z;
  const double dsmchk = std::max(0.15 * dsmasa, 2e-15 * dist0);
  double e;
  if (smin >= dist0 + dsmchk) {
    // No boundary within the step.
    P.irp = z;
    s = dist0 - P.dist + sp;
    L.sltchn[L.nrltgg] = s;
    dsmold = (smin - dist0) / 2.0;
    L.irltnw = L.irltgg;
    P.irnext = ir;
    P.dist = dist0;
    ORGI.markg = 1;
    CMNEAR.dsnear = std::max(0.0, CMNEAR.dsnear - 3.0 * dsmall);
    succeed();
    return false;
  } else if (smin >= dist0) {
    // Just in front of a boundary: cross it a little before the end.
    e = std::max(0.99999999999999 * dist0, smin - dsmchk);
    P.dist = e;
    s = v - (smin - e);
    L.sltchn[L.nrltgg] = s;
  } else {
    e = smin;
    P.dist = smin;
    s = v;
  }
  ORGI.markg = 0;
  crossing_tolerance(e);
  for (int i = 1; i <= 3; ++i) {
    NORLAT.xn[i] = L.sb[i];
    NORLAT.wn[i] = L.ub[i];
  }
  NORLAT.distn = e;
  NORLAT.irltno = L.irltgg;
  NORLAT.irrnor = z;
  return true;
}

// The tolerance for what follows a crossing at e and for the next call.
void Tracker::crossing_tolerance(double e) {
  if (xdsmlt > 1.000000000000001 && xdsmlt < 3.0000000000000036) xdsmlt *= 1.0 + 3.0 / epscrr;
  dsmall = std::max(std::min(std::min(std::max({COMEPS.epscgm * e, xdsmxb * xdsmlt * dsmstd, dsmusd,
                                                epscrr * 2e-15 * std::max(e, COMEPS.dxbabs)}),
                                      COMEPS.dsmamx),
                             dsmsup),
                    dsmhlp);
}

// The crossing: the region beyond it, through any number of lattice-cell
// entries and rounding corrections. True when the step goes on through an
// internal zone face; false when the call is over.
bool Tracker::cross() {
  if (L.irltgg > 0) cell_boundary_check();
  for (;;) {
    if (gave_up) {
      fail(-33);
      return false;
    }
    const int accepted = next_region_search();
    if (accepted == 0) {
      fail(-33);
      not_found_report();
      return false;
    }
    P.irp = accepted;
    P.irnext = tab.iror[accepted];
    if (P.irnext == ir) {
      internal_face(accepted);
      return true;
    }
    const int cell = iltcll(P.irnext);
    if (cell > 0) {
      enter_cell(cell, accepted);
      continue;
    }
    switch (pending_checks()) {
      case Verdict::stands: break;
      case Verdict::check_cell_again: cell_boundary_check(); continue;
      case Verdict::search_again: continue;
      case Verdict::given_up: continue;
    }
    L.irltnw = L.irltgg;
    CMNEAR.dsnear = 0.0;
    succeed();
    return false;
  }
}

// Next-region search at the crossing point: the learned neighbours from the
// list cursor on, then every zone. The zone accepted, or 0.
int Tracker::next_region_search() {
  search_start = cursor;
  recorded = 0;
  prev_next = 0;
  voxel_tried = false;
  voxel_zone = 0;
  int accepted = 0;
  while (cursor > 0) {
    if (cursor >= GOMLOC.ltma) corrupt_list(tab.ma, tab.locreg, tab.numbod, isave, prev_next, cursor);
    const int cand = tab.ma[cursor];
    if (cand == 0) break;
    if (voxels && !voxel_tried && !passed_over_in_prototype(cand) && voxel_candidate(ir)) return voxel_zone;
    if (candidate(cand)) {
      accepted = cand;
      break;
    }
    prev_next = cursor + 1;
    const std::int32_t nx = tab.ma[cursor + 1];
    if (nx == 0) {
      cursor = GOMLOC.ldata;
      break;
    }
    cursor = nx;
  }
  for (int z = 1; z <= numr && !accepted; ++z) {
    if (voxels && !voxel_tried && !passed_over_in_prototype(z) && voxel_candidate(tab.iror[z])) return voxel_zone;
    if (candidate(z)) accepted = z;
  }
  if (accepted) learn(accepted);
  return accepted;
}

// The voxel look-up at the crossing point, once per search: the zone of
// the voxel region the line enters (the box it holds), or 0.
int Tracker::voxel_lookup(int region) {
  if (!voxels || voxel_tried) return 0;
  voxel_tried = true;
  int rv = -1, nz = -1;
  setvxl(&L.sb[1], &L.ub[1], region, P.nasc, rv, nz);
  if (rv < 1 || rv > GOMLOC.irtru || nz < 1) return 0;
  const int z = tab.ir1[rv] + nz - 1;
  return z <= tab.ir2[rv] ? z : 0;
}

// Does the zone of the voxel look-up hold the line beyond the crossing? It
// is then accepted in place of the candidate it came before, and not
// learned: the boxes move on.
bool Tracker::voxel_candidate(int region) {
  const int z = voxel_lookup(region);
  if (z == 0 || !candidate(z)) return false;
  voxel_zone = z;
  return true;
}

// Rules of a candidate zone beyond a crossing: not the zone just left in
// the same frame; in a prototype's frame no zone of a lattice cell (nor of
// the cell being crossed); then the test at the crossing point.
bool Tracker::candidate(int z) {
  if (z < 1 || z > numr) return false;
  if (z == NORLAT.irrnor && NORLAT.irltno == L.irltgg) return false;
  if (lnewlt && ((z >= jr1cll && z <= jr2cll) || iltcll(tab.iror[z]) > 0)) return false;
  return zone_holds(z, lchklt || lchkbd);
}

// Does zone z hold the line just beyond the crossing (tolerance dsmall)?
// With `collect`, the zone's own exit goes into snbmin and the tolerances
// follow the body giving it.
bool Tracker::zone_holds(int z, bool collect) {
  double exit = pinf;
  std::int32_t exit_body = 0;
  Hit h;
  for (int j = 0; j < tab.numbod[z]; ++j) {
    if (!intersect(z, j, tab.ma, tab.fpd, tab.locreg, h)) continue;
    if (h.fails(dsmall)) return false;
    if (!collect || (h.excluded && !(h.b > dsmall))) continue;
    if (take_exit(exit, h.exit(), tab.ma, tab.fpd, h.locat, h.excluded, h.inverted)) exit_body = h.locat;
  }
  if (collect) {
    snbmin = exit;
    if (exit_body) {
      epscrr = std::max(epscrr, epsbdy(tab.ma, exit_body));
      dsmall = std::max(dsmall, std::max(P.dist, COMEPS.dxbabs) * epscrr * 2e-15);
      dsmltt = std::max({dsmall, dsmltt, dsmusd, dsmasa});
    }
  }
  return true;
}

// Learn the zone found beyond this surface: into the empty word the walk
// stopped at, or a node appended at ldata.
void Tracker::learn(int accepted) {
  if (cursor <= 0) return;
  if (cursor != GOMLOC.ldata) {
    if (tab.ma[cursor] != accepted) {
      tab.ma[cursor] = accepted;
      recorded = cursor;
    }
  } else if (GOMLOC.ldata < GOMLOC.ltma - 2) {
    if (prev_next > 0) tab.ma[prev_next] = GOMLOC.ldata;
    tab.ma[GOMLOC.ldata] = accepted;
    tab.ma[GOMLOC.ldata + 1] = 0;
    recorded = GOMLOC.ldata;
    GOMLOC.ldata += 2;
  } else if (!ist) {
    ist = true;
    write_fmt(15,
              "(40X,'****************************************',/,47X,'GEOMETRY SEARCH ARRAY FULL',/,40X,"
              "'****************************************')",
              {});
  }
}

void Tracker::not_found_report() {
  if (!GEODEB.ljomes) return;
  ++nermsg;
  const double nlines = static_cast<double>(P.kmloop) * 2e9 + P.kloop;
  if (nermsg > std::min(0.01 * std::max(nlines, 10000.0), 300000.0)) zqabrt("ZQXAG1", "TOO MANY ERRORS IN GEOMETRY");
  const int iout = COMLIO.iout;
  write_fmt(iout, "(1X,'IR=',I4,1X,'XB=',3D15.8,1X,'WB=',3D15.8,1X,'DIST=',D15.8)",
            {ir, P.xb[1], P.xb[2], P.xb[3], P.wb[1], P.wb[2], P.wb[3], P.dist});
  write_fmt(iout, "(1X,'IRLTGG=',I4,1X,'SB=',3D15.8,1X,'UB=',3D15.8)",
            {L.irltgg, L.sb[1], L.sb[2], L.sb[3], L.ub[1], L.ub[2], L.ub[3]});
  if (nermsg <= 50) {
    dump_tables(iout, tab.ma, tab.fpd, "(/,/,50X,A3,' ARRAY',/,/)", "(I10,1P,5D22.14,0P,I10)");
    write_fmt(iout, "(/,' Exit being called from ZQXAG1, next region not found.')", {});
  }
}

// An internal zone face: the step goes on through the next zone of the
// region, with a chain link of its own.
void Tracker::internal_face(int accepted) {
  if (iltcll(P.irnext) > 0) {
    write_free(COMLIO.iout,
               {" *** ZQXAG1:Ir,Irnext,Irltld,Irltgg,Ilthlp", ir, P.irnext, irltld, L.irltgg, iltcll(P.irnext)});
    zqabrt("ZQXAG1", "ILTHLP>0&&NEW ZONE IN START. REGION");
  }
  sp = s;
  if (L.nrltgg >= kMaxChainLink) {
    if (L.jrltgg[L.nrltgg] == L.irltgg && tab.iror[chain_zone[L.nrltgg]] == ir) {
      L.sltchn[L.nrltgg] = s;
      chain_zone[L.nrltgg] = accepted;
    } else {
      zqabrt("ZQXAG1", "3RD: NRLTGG > 2000");
    }
  } else {
    ++L.nrltgg;
    L.jrltgg[L.nrltgg] = L.irltgg;
    L.sltchn[L.nrltgg] = s;
    chain_zone[L.nrltgg] = accepted;
  }
  single = true;
  single_first = false;
  ictry = 0;
}

// The line enters lattice cell `cell` through zone `accepted` of its
// region: it is mapped into the prototype's frame, a chain link opens, and
// the search runs again at the same point among the prototype's zones.
void Tracker::enter_cell(int cell, int accepted) {
  L.irltnw = L.irltgg = cell;
  lnewlt = true;
  if (!lchklt && !lchkbd) snbmin = getsmn(accepted);
  lchklt = false;
  lchkbd = true;
  int iflag = -1;
  lattic(&P.xb[1], &P.wb[1], P.dist, &L.sb[1], &L.ub[1], P.ir, cell, tab.irlt.p, iflag);
  sp = s;
  if (L.nrltgg >= kMaxChainLink) zqabrt("ZQXAG1", "2ND: NRLTGG > 2000");
  ++L.nrltgg;
  L.jrltgg[L.nrltgg] = cell;
  L.sltchn[L.nrltgg] = s;
  chain_zone[L.nrltgg] = accepted;
  advance_line_counter();
  ircell = tab.iror[accepted];
  jr1cll = tab.ir1[ircell];
  jr2cll = tab.ir2[ircell];
  sltmin = snbmin;
  if (xdsmlt <= 1.000000000000001) {
    xdsmlt = 3.0 * (1.0 + 3.0 / epscrr);
    dsmall = std::max(dsmall, xdsmxb * xdsmlt * dsmstd);
  }
  dsmall = std::max(dsmall, std::max(P.dist, COMEPS.dxbabs) * epscrr * 2e-15);
  dsmltt = std::max({dsmall, dsmltt, dsmusd, dsmasa});
  cursor = tab.numbod[accepted] > 0 ? tab.locreg[accepted] + 1 + 4 * (tab.numbod[accepted] - 1) + 2 : 0;
}

// Where the line leaves zone z, from the intersections already cached for
// the line: the nearest exit ahead of the crossing point.
double Tracker::getsmn(int z) {
  double exit = pinf;
  Hit h;
  for (int j = 0; j < tab.numbod[z]; ++j) {
    if (!intersect(z, j, tab.ma, tab.fpd, tab.locreg, h)) continue;  // cached: the zone was just tested on this line
    if (h.fails(dsmall)) zqabrt("GETSMN", "IRP APPARENTLY NOT VALID");
    if (h.excluded && !(h.b > dsmall)) continue;
    if (take_exit(exit, h.exit(), tab.ma, tab.fpd, h.locat, h.excluded, h.inverted))
      epscrr = std::max(epscrr, epsbdy(tab.ma, h.locat));
  }
  return exit;
}

// A boundary found inside a prototype: is the crossing point still inside
// the cell (its region's zones in the global frame)? Then the search goes on
// in the prototype; otherwise the line has reached the cell's own boundary
// and the search runs in the global frame.
void Tracker::cell_boundary_check() {
  for (int i = 1; i <= 3; ++i) {
    L.sb[i] = P.xb[i];
    L.ub[i] = P.wb[i];
  }
  advance_keeping_jump();
  const int entry = L.irltgg - GLTLOC.kltcl0 + 1;
  ircell = entry >= 1 && entry <= tab.irlt.n ? tab.irlt[entry] : 0;
  if (ircell < 1 || ircell > GOMLOC.irtru) zqabrt("ZQXAG1", "LATTICE CELL WITHOUT REGION");
  jr1cll = tab.ir1[ircell];
  jr2cll = tab.ir2[ircell];
  dsmltt = std::max({dsmall, dsmusd, 0.1 * dsmasa});
  ldsmlt = false;
  bool inside = false;
  for (int z = jr1cll; z <= jr2cll && !inside && !gave_up; ++z) inside = cell_zone_holds(z);
  if (inside) {
    // The prototype's caches become valid again; the next advance skips the
    // counter used in the global frame.
    P.kloop -= GLTLOC.kljump;
    ++GLTLOC.kljump;
    for (int i = 1; i <= 3; ++i) {
      L.sb[i] = NORLAT.xn[i];
      L.ub[i] = NORLAT.wn[i];
    }
    lchklt = L.irltgg == L.irlttc;
    if (lchklt) {
      irnxsv = P.irnext;
      ilnwsv = L.irltnw;
    }
    lnewlt = true;
    cursor = crossing_list;
    return;
  }
  if (ldsmlt) {
    dsmall = dsmltt;
    dsmhlp = std::max(dsmhlp, dsmltt);
  }
  L.irltgg = 0;
  lnewlt = false;
  lchklt = false;
  const int last = jr2cll;
  cursor = tab.numbod[last] > 0 ? tab.locreg[last] + 1 + 4 * (tab.numbod[last] - 1) + 2 : 0;
}

// Does zone z of the cell's region hold the crossing point (global frame,
// tolerance dsmltt)? In the cell the line started in, the cell's boundary
// ahead is collected into sltmin; a cell boundary within four tolerances of
// the crossing moves the crossing onto it (and the zone counts as left).
bool Tracker::cell_zone_holds(int z) {
  const bool starting_cell = L.irltgg == L.irlttc;
  if (starting_cell) sltmin = pinf;
  Hit h;
  for (int j = 0; j < tab.numbod[z]; ++j) {
    if (!intersect(z, j, tab.ma, tab.fpd, tab.locreg, h)) continue;
    if (h.fails(dsmltt)) {
      if (h.excluded && !h.fails(dsmall)) ldsmlt = true;
      return false;
    }
    if (!starting_cell) continue;
    const double near = 4.0 * dsmltt;
    if (h.excluded) {
      if (h.b <= near) continue;
      if (h.a <= near) {
        sltmin = P.rin;
        correction_near_cell_boundary(1, P.rin - smin);
        return false;
      }
    } else if (h.a > near || h.b <= near) {
      sltmin = P.rout;
      const bool from_dist = P.nasc >= 1 && P.rout <= smin && smin - P.dist < near;
      correction_near_cell_boundary(2, P.rout - (from_dist ? P.dist : smin));
      return false;
    }
    take_exit(sltmin, h.exit(), tab.ma, tab.fpd, h.locat, h.excluded, h.inverted);
  }
  return true;
}

// Each correction counts; beyond the allowance the call gives up.
bool Tracker::correction_allowed() {
  if (++ncorrections <= kMaxCorrections) return true;
  if (!gave_up)
    write_fmt(15, "(A,I4,A)",
              {" *** Zqxag1: more than", kMaxCorrections,
               " lattice rounding corrections in one step, the region beyond is not found ***"});
  gave_up = true;
  return false;
}

// The crossing point moves by d along the line; the tolerances grow with it.
void Tracker::rounding_correction(double d) {
  s += d;
  P.dist += d;
  L.sltchn[L.nrltgg] += d;
  dsmori = std::min(dsmori, dsmall);
  dsmall += 1.2 * d;
  dsmltt += 1.2 * d;
}

// Corrections 1 (an excluded body of the cell ahead) and 2 (a required body
// of the cell ending ahead): the cell boundary lies within four tolerances
// of the crossing found in the prototype.
void Tracker::correction_near_cell_boundary(int which, double d) {
  if (!correction_allowed()) return;
  write_fmt(15, "(A,4I8,/,2X,1P,3G22.15)",
            {which == 1 ? " !!! Possible lattice rounding issue-1 " : " !!! Possible lattice rounding issue-2 ", ir,
             L.irltgg, ircell, P.nbo, smin, sltmin, dsmltt});
  rounding_correction(d);
  ldsmlt = dsmltt < dsmall;
}

// The checks pending when the search accepted a zone of an ordinary region:
// after a crossing inside the starting cell, whether the cell boundary lies
// just beyond it while the zone found reaches well beyond the cell (the
// major correction); after entering a cell, whether the first zone found
// ends within four tolerances while the cell goes on (the new-entry
// correction).
Verdict Tracker::pending_checks() {
  if (lchklt) {
    const double d1 = snbmin - sltmin, d2 = sltmin - smin;
    lchklt = false;
    if (!(d1 > 4.0 * dsmltt && d2 < 100.0 * dsmltt && d1 > 100.0 * dsmltt)) return Verdict::stands;
    if (!correction_allowed()) return Verdict::given_up;
    write_fmt(15, "(A,2I8,1P,2G24.16,/,2X,2G24.16)",
              {" !!! Possible major lattice rounding issue ", ir, L.irltgg, smin, sltmin, snbmin, dsmltt});
    rounding_correction(d2);
    P.irnext = irnxsv;
    L.irltnw = ilnwsv;
    return Verdict::check_cell_again;
  }
  if (lchkbd) {
    const double d3 = sltmin - snbmin, d4 = snbmin - P.dist;
    if (d3 <= 100.0 * dsmltt || d4 >= 4.0 * dsmltt) {
      lchkbd = false;
      return Verdict::stands;
    }
    if (!correction_allowed()) return Verdict::given_up;
    write_fmt(15, "(A,/,A,2I8,2(/,2X,1P,2G24.16))",
              {" !!! Possible new lattice rounding issue ", " IRNEXT, IRLTGG, SNBMIN, SLTMIN, SNBDIF, DSMLTT",
               P.irnext, L.irltgg, snbmin, sltmin, d4, dsmltt});
    rounding_correction(d4);
    L.irltnw = 0;
    if (recorded) tab.ma[recorded] = 0;
    cursor = search_start;
    return Verdict::search_again;
  }
  return Verdict::stands;
}

void Tracker::fail(int code) {
  P.irnext = code;
  L.irltnw = -1;
  CMNEAR.dsnear = 0.0;
  irltld = -1;
}

void Tracker::succeed() {
  if (dsmori < 5e29) dsmall = dsmori;
  irltld = L.irltgg;
}

}  // namespace

void advance_line_counter() {
  if (PAREM.kloop <= 2000000000) {
    PAREM.kloop += GLTLOC.kljump;
  } else {
    PAREM.kloop = -2000000000;
    PAREM.kmloop += PAREM.kmloop < 1 ? 1 : 2;
  }
  GLTLOC.kljump = 1;
}

void g1rst() {
  MULBOU.dsmall = 5e-16;
  dsmold = COMEPS.dsmamx;
}

void g1pos(double& xu, double& yu, double& zu, double& distu) {
  xu = PAREM.xb[1] + PAREM.dist * PAREM.wb[1];
  yu = PAREM.xb[2] + PAREM.dist * PAREM.wb[2];
  zu = PAREM.xb[3] + PAREM.dist * PAREM.wb[3];
  distu = PAREM.dist;
}

void zqxag1(double& s, const ZoneTables& t) {
  Tracker tracker(s, t);
  tracker.run();
}

}  // namespace zqora
