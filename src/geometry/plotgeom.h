// Geometry plotting: the PLOTGEOM card draws nothing itself; it writes the
// lines where a plane cuts the region (or material) boundaries, as polylines
// in plot coordinates, together with the window's axes, an optional grid of
// magnetic-field values and the name tables, into "PLOTGEOM.STORE" for an
// outside drawing program, and optionally a listing "plotgeom.out".
//
// Two scans cross the window with equally spaced lines, the first along the
// horizontal axis, the second along the vertical one; crossings of
// neighbouring lines that lie close together are chained into boundary
// lines. The geometry is reached only through georeg, geocrs and geofar.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/array.h"
#include "records/gomloc.h"

namespace zqora {

// The scan tables, carved from the free words of the work area above kblnkl
// for the time of one plot (1-based views of the work area).
struct PgmTables {
  WorkTable<double> c, clast;                        // crossings of the current and the previous line
  WorkTable<std::int32_t> wormc, nhnew;              // current line: on a traced line, and its slot
  WorkTable<std::int32_t> wormcl, nhlast;            // the same for the previous line
  WorkTable<float> wmhole;                           // lwmhol points per slot, one column per slot
  WorkTable<std::int32_t> ocupid, lhole, ihead;      // per slot: in use, points stored, first scan line
  WorkTable<std::int32_t> kstohd, kstotl, lworm;     // per finished line: first and last scan line, points
  int lwmhol = 0, nwmhol = 0, nfreez = 0;
  // Point l of slot s.
  float& point(int l, int s) const { return wmhole[static_cast<std::int64_t>(s - 1) * lwmhol + l]; }
  // Column s of wmhole as a table of lwmhol reals.
  WorkTable<float> column(int s) const { return {&point(1, s), lwmhol}; }
};

// --- the card and the plot driver ----------------------------------------
// The PLOTGEOM card's reader: the plot with the prompt column of the
// region-to-material map. luinpt is the input unit the card came from; the
// title and description follow it there unless WHAT(6) names a unit.
void pgmini(const Array<double, 1, 6>& what, std::string_view sdum, int luinpt = 5);
void plotgm(const Array<double, 1, 6>& what, std::string_view sdum, int luinpt);
// Read the three description lines, round the field grid, normalise the
// stretch factors and build the axes (PGMAXS, PLFDAT).
void pgmpds();
// The field grid and the name tables on the plot file.
void plotfd();

// --- the scans -------------------------------------------------------------
// Set the words of the tables back to zero. Only the slots and finished-line
// entries that plots wrote since the last call are cleared: the free words of
// the work area are zero until something writes them, so this clears every
// word from the first table to the last, as cheaply as the plot used them.
void pgmclr(const PgmTables& t);
// One scan along (tx, ty, tz), its geometry taken from PGMCUR.
void pgmscn(double& tx, double& ty, double& tz, const PgmTables& t);
// The crossings of the line from (xb, yb, zb) along (tx, ty, tz): jc
// positions in c (cm from the start, ascending), at most nwmhol.
void pgmcrs(double xb, double yb, double zb, double& tx, double& ty, double& tz, WorkTable<double> c, int& jc,
            int nwmhol);
// From (xp, yp, zp), with at most xrest cm left on the line, to the next
// reported boundary: ix = 0 there (PGMZQX.nreg is the region beyond), 1 at
// the end of the line; xpdel the distance covered.
void pgmpth(double& xp, double& yp, double& zp, double& tx, double& ty, double& tz, double xrest, double& xpdel,
            int& ix);
// The finished lines of the scan just made, in plot coordinates, on the plot file.
void pgmufz(WorkTable<float> cstore, WorkTable<float> plotx, WorkTable<float> ploty, const PgmTables& t);
// Reduce the polyline (xx, yy) of npoint points in place.
void pgshrn(WorkTable<float> xx, WorkTable<float> yy, int& npoint, double dxeps, double dyeps);

}  // namespace zqora
