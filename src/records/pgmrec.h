// The records of the geometry plot: the window and its axes (PGMAXS), the
// scan in progress (PGMCUR), the output choices (PGMOUT), the state of the
// trace handed to the navigation (PGMZQX), the field-grid size (PLFDAT) and
// the finished lines of the current scan (PGMCST).
#pragma once

namespace zqora {

struct Pgmaxs {
  double x0pict = 0.0, y0pict = 0.0, z0pict = 0.0;  // corner P0 (lower left), cm
  double tyx = 0.0, tyy = 0.0, tyz = 0.0;           // unit vector of the vertical axis
  double txx = 0.0, txy = 0.0, txz = 0.0;           // unit vector of the horizontal axis
  double xaxlen = 0.0, yaxlen = 0.0;                // window width and height, cm
  double expanx = 1.0, expany = 1.0;                // stretch factors (the smaller is 1)
  double x1pict = 0.0, y1pict = 0.0, z1pict = 0.0;  // corner P1 (upper right), cm
  int lwmhol = 0;                                   // scan lines per scan, longest line kept
};
inline Pgmaxs PGMAXS;

struct Pgmcur {
  double xscan0 = 0.0, yscan0 = 0.0, zscan0 = 0.0;  // start of the first scan line
  double apgeom = 0.0;                              // length of each scan line, cm
  double epsy = 0.0, epsx = 0.0;  // line spacings of the two scans (stretched units); field-grid spacings
  double xstep = 0.0, ystep = 0.0, zstep = 0.0;     // from one scan line to the next, cm
  double expand = 1.0;                              // stretch factor along the scan lines
  bool lpgscx = true;                               // first scan (lines along the horizontal axis)
  int ient = 0;                                     // scan lines traced since the plot started
  int imax = 0;                                     // scan lines of the current scan
};
inline Pgmcur PGMCUR;

struct Pgmout {
  int lunpgi = 5;       // unit of the title and the description
  bool lpgprn = false;  // listing "plotgeom.out" wanted
  bool lpgunf = true;   // plot file unformatted
  bool lpgshr = false;  // boundary lines reduced before they are written
};
inline Pgmout PGMOUT;

struct Pgmzqx {
  int nsurf = 0;         // surface argument handed to geofar
  int nreg = 0;          // region at the current point of the trace
  bool lpgmop = false;   // trace boundaries between different materials only
};
inline Pgmzqx PGMZQX;

struct Plfdat {
  int imxpfx = 0, imxpfy = 0;  // field-grid columns and rows, 0 to 1000
};
inline Plfdat PLFDAT;

struct Pgmcst {
  int nfrzr = 0;  // finished lines of the current scan
  int lfrzr = 0;  // their total number of points
};
inline Pgmcst PGMCST;

}  // namespace zqora
