// The plane scans of a geometry plot: every scan line is followed through
// the navigation from boundary to boundary (pgmcrs, pgmpth), crossings of
// neighbouring lines that lie within one line spacing of each other are
// chained into boundary lines (pgmscn), and the finished lines are turned
// into plot coordinates, optionally reduced (pgshrn) and written to the plot
// file (pgmufz).
//
// A traced line holds one point per scan line, kept as single-precision
// positions along the lines in a slot of wmhole; a finished line goes as
// one record to the scratch file on unit 3 until the scan is over.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "geometry/navigation.h"
#include "geometry/plotgeom.h"
#include "records/geowrk.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/pgmrec.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

constexpr int kScratch = 3;  // finished lines of the current scan
constexpr int kPlot = 4;     // the plot file
constexpr int kListing = 7;  // the listing
constexpr int kGeofarPlotter = 999999;  // the plotter's caller code for geofar
// Tracking steps one scan line may take without reaching its end: a tracker
// that keeps returning zero steps would otherwise hang the plot.
constexpr int kMaxStepsPerLine = 100000;

// Steps taken on the current scan line, and whether the line was abandoned.
int steps_on_line = 0;
bool line_abandoned = false;

// Slots used and finished-line entries written since the plot started: the
// words beyond them were never written and are still zero.
int slots_used = 0;
int entries_used = 0;

// The reference line of the polyline reduction.
struct RefLine {
  double emme = 0.0;  // slope; 1e31 for a vertical line
  double qu = 0.0;    // intercept
  double uq = 0.0;    // abscissa of a vertical line
};

bool listing() { return PGMOUT.lpgprn; }

void list_points(const float* p, int n, const char* format) {
  FItems items;
  items.reserve(static_cast<std::size_t>(n));
  for (int l = 0; l < n; ++l) items.emplace_back(p[l]);
  write_fmt(kListing, format, items);
}

// --- chaining ---------------------------------------------------------------

// The words of wmhole and of the finished-line tables that the plot wrote.
void clear_used_words(const PgmTables& t) {
  const int columns = std::min(t.nwmhol, std::max(slots_used, 3));
  std::fill_n(&t.point(1, 1), static_cast<std::size_t>(columns) * t.lwmhol, 0.0f);
  for (int w = 1; w <= std::min(entries_used, t.nfreez); ++w) t.kstohd[w] = t.kstotl[w] = t.lworm[w] = 0;
}

void clear_scan_tables(const PgmTables& t) {
  for (int s = 1; s <= t.nwmhol; ++s) {
    t.clast[s] = 0.0;
    t.wormcl[s] = 0;
    t.nhlast[s] = 0;
    t.ocupid[s] = 0;
    t.ihead[s] = 0;
    t.lhole[s] = 0;
  }
  clear_used_words(t);
}

// Store the line of slot s, whose last point is `tail`, as finished on scan
// line e; `reason` says where it ended, for the overflow message.
void store_line(const PgmTables& t, int s, float tail, int e, const char* reason) {
  Pgmcst& K = PGMCST;
  ++K.nfrzr;
  if (K.nfrzr > t.nfreez) {
    write_free(kStdOut, {" Cold storage dimensions exceeded", reason});
    if (listing()) write_free(kListing, {" Cold storage dimensions exceeded", reason});
    zqstop_error();
  }
  const int n = t.lhole[s] + 1;
  t.point(n, s) = tail;
  t.kstohd[K.nfrzr] = t.ihead[s];
  t.kstotl[K.nfrzr] = e;
  unit_write_record(kScratch, &t.point(1, s), sizeof(float) * static_cast<std::size_t>(n));
  K.lfrzr += n;
  t.lworm[K.nfrzr] = n;
  t.ocupid[s] = 0;
  entries_used = std::max(entries_used, K.nfrzr);
  if (listing()) {
    write_fmt(kListing, "(' Worm no ',I5,' starts at ',I5,' ends at ',I5,' and has length ',I5)",
              {K.nfrzr, t.kstohd[K.nfrzr], e, n});
    list_points(&t.point(1, s), n, "(5(2X,E12.5))");
  }
}

// A new line through crossing k of the previous line (line i - 1), going on
// with crossing j of line i; false when every slot is taken.
bool start_line(const PgmTables& t, int i, int k, int j) {
  int s = 1;
  while (s <= t.nwmhol && t.ocupid[s]) ++s;
  if (s > t.nwmhol) return false;
  t.nhnew[j] = s;
  t.lhole[s] = 1;
  t.point(1, s) = static_cast<float>(t.clast[k]);
  t.ihead[s] = i - 1;
  t.ocupid[s] = 1;
  slots_used = std::max(slots_used, s);
  if (listing())
    write_fmt(kListing, "(' Worm started in hole number',I5,' on scan no ',I5,' using crossing number ',I5)",
              {s, t.ihead[s], k});
  return true;
}

// Match the jclast crossings of line i - 1 with the jc crossings of line i.
void chain_crossings(const PgmTables& t, int i, int jc, int jclast, double eps1) {
  for (int k = 1; k <= jclast; ++k) {
    int j = 1;
    while (j <= jc && (t.wormc[j] || t.c[j] < t.clast[k] - eps1 || t.c[j] > t.clast[k] + eps1)) ++j;
    const bool found = j <= jc;
    if (found && t.wormcl[k]) {
      t.wormc[j] = 1;
      const int s = t.nhlast[k];
      t.nhnew[j] = s;
      ++t.lhole[s];
      t.point(t.lhole[s], s) = static_cast<float>(t.clast[k]);
    } else if (found) {
      t.wormc[j] = 1;
      if (!start_line(t, i, k, j)) t.wormc[j] = 0;
    } else if (t.wormcl[k]) {
      t.wormcl[k] = 0;
      store_line(t, t.nhlast[k], static_cast<float>(t.clast[k]), i - 1, " when checking the last scan point");
    }
  }
  for (int j = 1; j <= jc; ++j) {
    t.clast[j] = t.c[j];
    t.wormcl[j] = t.wormc[j];
    t.nhlast[j] = t.nhnew[j];
  }
}

// --- reduction ----------------------------------------------------------------

void set_reference(RefLine& r, double ua, double va, double ub, double vb) {
  const double du = ub - ua, dv = vb - va;
  if (std::fabs(dv) * 1e-6 >= std::fabs(du)) {
    r.uq = ua;
    r.emme = 1e31;
    return;
  }
  r.emme = std::fabs(dv) <= std::fabs(du) * 1e-6 ? 0.0 : dv / du;
  r.qu = va - ua * r.emme;
}

double distance_from(const RefLine& r, double u, double v) {
  if (std::fabs(r.emme) > 1e30) return std::fabs(u - r.uq);
  if (std::fabs(r.emme) < 1e-30) return std::fabs(v - r.qu);
  return std::fabs(u * r.emme + r.qu - v) / std::sqrt(r.emme * r.emme + 1.0);
}

}  // namespace

void pgmclr(const PgmTables& t) {
  for (int s = 1; s <= t.nwmhol; ++s) {
    t.c[s] = t.clast[s] = 0.0;
    t.wormc[s] = t.nhnew[s] = t.wormcl[s] = t.nhlast[s] = 0;
    t.ocupid[s] = t.lhole[s] = t.ihead[s] = 0;
  }
  clear_used_words(t);
  slots_used = entries_used = 0;
}

void pgmscn(double& tx, double& ty, double& tz, const PgmTables& t) {
  const Pgmcur& P = PGMCUR;
  unit_rewind(kScratch);
  PGMCST = Pgmcst{};
  clear_scan_tables(t);
  const double eps1 = 1.00001 * (P.lpgscx ? P.epsy : P.epsx);
  int jclast = 0;
  // Entries of the current line beyond the crossings of the line before are
  // still clear: clearing those is enough to clear the whole line.
  int jcused = t.nwmhol;
  for (int i = 1; i <= P.imax; ++i) {
    for (int j = 1; j <= jcused; ++j) {
      t.c[j] = 0.0;
      t.wormc[j] = 0;
      t.nhnew[j] = 0;
    }
    int jc = 0;
    pgmcrs(P.xscan0 + (i - 1) * P.xstep, P.yscan0 + (i - 1) * P.ystep, P.zscan0 + (i - 1) * P.zstep, tx, ty, tz,
           t.c, jc, t.nwmhol);
    jcused = jc;
    for (int j = 1; j <= jc; ++j) t.c[j] *= P.expand;
    if (jc > 0 && jclast > 0) {
      chain_crossings(t, i, jc, jclast, eps1);
    } else if (jc > 0) {
      for (int j = 1; j <= jc; ++j) {
        t.clast[j] = t.c[j];
        t.wormcl[j] = 0;
        t.nhlast[j] = 0;
      }
    }
    if (jc > 0) {
      jclast = jc;
      if (i == P.imax) {
        for (int j = 1; j <= jc; ++j) {
          if (!t.wormc[j]) continue;
          t.wormc[j] = 0;
          store_line(t, t.nhnew[j], static_cast<float>(t.clast[j]), i, " when storing the live worms");
        }
      }
    } else {
      for (int k = 1; k <= jclast; ++k) {
        if (!t.wormcl[k]) continue;
        t.wormcl[k] = 0;
        store_line(t, t.nhlast[k], static_cast<float>(t.clast[k]), i - 1,
                   " when putting tails to all existing worms");
      }
      jclast = 0;
    }
  }
  if (listing()) {
    write_fmt(kListing, "(/,/,' Subroutine CROSS was entered',I5,' times')", {P.ient});
    write_fmt(kListing, "(/,1X,I5,' worms stored on this PLSCAN',/,' Total length of cold storage = ',I8)",
              {PGMCST.nfrzr, PGMCST.lfrzr});
  }
}

void pgmcrs(double xb, double yb, double zb, double& tx, double& ty, double& tz, WorkTable<double> c, int& jc,
            int nwmhol) {
  Pgmcur& P = PGMCUR;
  ++P.ient;
  double xp = xb, yp = yb, zp = zb;
  jc = 0;
  PGMZQX.nreg = 0;
  steps_on_line = 0;
  line_abandoned = false;
  double path = 0.0, rest = P.apgeom;
  geocrs(tx, ty, tz);
  int idisc = 0;
  georeg(xp, yp, zp, PGMZQX.nreg, idisc);
  const double epsrst = std::max({std::fabs(P.xstep), std::fabs(P.ystep), std::fabs(P.zstep)});
  if (listing()) {
    write_fmt(kListing, "(' NREG at start after GEOREG call is ',I5)", {PGMZQX.nreg});
    write_fmt(kListing, "(/,' START * X=',E14.5,', Y=',E14.5,', Z=',E14.5,', AL=',E14.5)", {xp, yp, zp, P.apgeom});
  }
  // A start point in no region cannot be followed (georeg has said so).
  if (PGMZQX.nreg < 1) return;
  for (;;) {
    double xpdel = 0.0;
    int ix = 0;
    pgmpth(xp, yp, zp, tx, ty, tz, rest, xpdel, ix);
    path += xpdel;
    rest -= xpdel;
    if (listing()) write_fmt(kListing, "('IX = ',I5)", {ix});
    if (ix == 1) return;
    if (listing()) write_fmt(kListing, "(' CROSS * X=',E14.5,', Y=',E14.5,', Z=',E14.5)", {xp, yp, zp});
    if (jc == nwmhol) {
      const char* f = "(' OVERFLOW OF NUMBER OF INTERSECTIONS IN XP=',E14.5,', YP= ',E14.5,', ZP=',E14.5)";
      write_fmt(kStdOut, f, {xp, yp, zp});
      if (listing()) write_fmt(kListing, f, {xp, yp, zp});
      return;
    }
    ++jc;
    c[jc] = path;
    if (rest < 0.1 * epsrst) return;
  }
}

void pgmpth(double& xp, double& yp, double& zp, double& tx, double& ty, double& tz, double xrest, double& xpdel,
            int& ix) {
  Pgmzqx& Z = PGMZQX;
  MULBOU.tslttc[0] = 0.0;
  MULBOU.multtc[0] = LTCLCM.mlattc;
  MULBOU.nulttc = 0;
  GEODEB.igprfl = 0;
  Z.nsurf = 0;
  double covered = 0.0;
  int nfrom = kGeofarPlotter;
  const auto end_of_line = [&]() {
    xpdel = xrest;
    ix = 1;
  };
  for (;;) {
    if (line_abandoned) return end_of_line();
    if (++steps_on_line > kMaxStepsPerLine) {
      line_abandoned = true;
      write_fmt(15, "(' *** PLOTGEOM: scan line',I7,' given up after',I7,' tracking steps ***')",
                {PGMCUR.ient, kMaxStepsPerLine});
      return end_of_line();
    }
    double step = xrest - covered;
    const double x0 = xp, y0 = yp, z0 = zp;
    int idisc = 0, newreg = 0;
    geofar(xp, yp, zp, tx, ty, tz, Z.nreg, step, idisc, newreg, Z.nsurf, nfrom);
    if (listing())
      write_fmt(kListing, "(' XP,YP,ZP = ',3G15.5,/,' TX,TY,TZ = ',3G15.5)", {x0, y0, z0, tx, ty, tz});
    xp += step * tx;
    yp += step * ty;
    zp += step * tz;
    const int nsurfn = std::abs(ORGI.markg - 1);
    if (listing())
      write_fmt(kListing, "(' USTEPs before /after GEOFAR are ',2G15.5,/,' NREG, NEWREG, NSURFN = ',3I5)",
                {xrest, step, Z.nreg, newreg, nsurfn});
    LTCLCM.mlattc = LTCLCM.newlat;
    if (nsurfn == 0 || step >= 0.999999999999999 * xrest) return end_of_line();
    covered += step;
    xpdel = covered;
    const bool same = Z.lpgmop ? ZQXMAT.medzqx(newreg, 1) == ZQXMAT.medzqx(Z.nreg, 1) : newreg == Z.nreg;
    // The tracker is told the region the point is in now, also when the
    // boundary between two regions of one material is passed over.
    Z.nreg = newreg;
    if (!same) {
      ix = 0;
      return;
    }
  }
}

void pgmufz(WorkTable<float> cstore, WorkTable<float> plotx, WorkTable<float> ploty, const PgmTables& t) {
  const Pgmcst& K = PGMCST;
  const Pgmcur& P = PGMCUR;
  const char* total = "(' Cold storage contains ',I5,' worms of total length ',I5)";
  if (listing()) write_fmt(kListing, total, {K.nfrzr, K.lfrzr});
  if (PGMOUT.lpgunf) RecordWriter().i4(K.nfrzr).i4(K.lfrzr).write(kPlot);
  else write_fmt(kPlot, total, {K.nfrzr, K.lfrzr});
  unit_rewind(kScratch);
  std::vector<unsigned char> rec;
  for (int w = 1; w <= K.nfrzr; ++w) {
    const int h = t.kstohd[w];
    int n = t.lworm[w];
    const char* head = "(' Worm no ',I5,' starts at ',I5,' and has length ',I5)";
    if (listing()) write_fmt(kListing, head, {w, h, n});
    if (!unit_read_record(kScratch, rec) || rec.size() != sizeof(float) * static_cast<std::size_t>(n))
      zqabrt("PGMUFZ", "PLOTGEOM.BINARY RECORD");
    std::copy_n(reinterpret_cast<const float*>(rec.data()), n, &cstore[1]);
    for (int l = 1; l <= n; ++l) {
      const float along = cstore[l];
      if (P.lpgscx) {
        plotx[l] = along;
        ploty[l] = static_cast<float>(P.epsy * (l + h - 2));
      } else {
        ploty[l] = along;
        plotx[l] = static_cast<float>(P.epsx * (l + h - 2));
      }
      if (listing()) write_fmt(kListing, "(2(2X,E12.5))", {plotx[l], ploty[l]});
    }
    if (PGMOUT.lpgshr) pgshrn(plotx, ploty, n, 0.13 * P.epsx, 0.13 * P.epsy);
    if (PGMOUT.lpgunf) {
      RecordWriter().i4(w).i4(h).i4(n).write(kPlot);
      RecordWriter pts;
      for (int l = 1; l <= n; ++l) pts.r4(plotx[l]).r4(ploty[l]);
      pts.write(kPlot);
    } else {
      write_fmt(kPlot, head, {w, h, n});
      for (int l = 1; l <= n; ++l) write_fmt(kPlot, "(2(2X,E12.5))", {plotx[l], ploty[l]});
    }
  }
}

void pgshrn(WorkTable<float> xx, WorkTable<float> yy, int& npoint, double dxeps, double dyeps) {
  if (npoint <= 3) return;
  const double sq2 = std::sqrt(2.0);
  const auto u = [&](int i) { return xx[i] / dxeps; };
  const auto v = [&](int i) { return yy[i] / dyeps; };
  RefLine ref;
  int p = 1;      // points kept, at the front of the arrays
  int last = 1;   // index of the last kept point among the original points
  const auto keep = [&](int at, float x, float y) {
    xx[at] = x;
    yy[at] = y;
  };
  for (int q = 2; q <= npoint - 1; ++q) {
    const float xq = xx[q], yq = yy[q];
    const double du = std::fabs(xq / dxeps - u(p)), dv = std::fabs(yq / dyeps - v(p));
    const bool moved = du >= 1.0 || dv >= 1.0;
    if (p == 1) {
      // Until the first reference line is set, a point within one unit of
      // point 1 is dropped.
      if (moved) {
        set_reference(ref, u(1), v(1), xq / dxeps, yq / dyeps);
        p = 2;
        keep(p, xq, yq);
        last = q;
      }
      continue;
    }
    const double d = distance_from(ref, xq / dxeps, yq / dyeps);
    if (d < sq2) {
      if (moved) {
        keep(p, xq, yq);
        last = q;
      }
      continue;
    }
    if (q - 1 != last) {
      ++p;
      keep(p, xx[q - 1], yy[q - 1]);
    }
    ++p;
    keep(p, xq, yq);
    set_reference(ref, u(p - 1), v(p - 1), u(p), v(p));
    last = q;
  }
  keep(p + 1, xx[npoint], yy[npoint]);
  npoint = p + 1;
}

}  // namespace zqora
