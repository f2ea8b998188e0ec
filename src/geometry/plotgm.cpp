// The PLOTGEOM card and the plot driver: the card and its description, the
// window's axes, the plot files, the scan tables in the free words of the
// work area, the two scans, the magnetic-field grid and the name tables.
//
// The plot is made as soon as the card is read, with the geometry and the
// region-to-material map in force at that moment; nothing of it survives
// except its files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "geometry/geoinput.h"
#include "geometry/navigation.h"
#include "geometry/plotgeom.h"
#include "input/inputfiles.h"
#include "input/runctl_util.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/fstring.h"
#include "records/global.h"
#include "records/ltclcm.h"
#include "records/pgmrec.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

constexpr int kScratch = 3;   // "PLOTGEOM.BINARY"
constexpr int kPlot = 4;      // "PLOTGEOM.STORE"
constexpr int kListing = 7;   // "plotgeom.out"
constexpr int kDefaultLines = 2000;
constexpr int kMaxLines = 100000;  // more would let a line outgrow its slot
constexpr int kMaxSlots = 700;
constexpr int kMinSlots = 4;       // the three output arrays of a scan take three slots
// Stands in for material 1 during both scans; plotgm takes it out again before the field grid, so
// the grid lists such regions with material 1.
constexpr int kPlotBlackHole = 999999;  // black-hole material while the plot runs
constexpr int kMaxGrid = 1000;
// A window side below this fraction of the diagonal is taken as zero: when the
// diagonal lies along the given axis, rounding leaves a width of about 1e-8
// of the diagonal.
constexpr double kThinWindow = 1e-7;

constexpr const char* kMarker = " ***COMPRESSED***COMPRESSED***";

// The title and description come from the file "plg.gfxindat" rather than
// from the lines after the card.
bool description_from_file = false;

// Ends the run, so callers need no error return, and plotgm has no kflgeo or material map to
// restore on this path.
[[noreturn]] void refuse(std::initializer_list<std::string_view> lines) {
  write_main_and_log(lines);
  zqstop_error();
}

// plotgm adds 1000 to the kind for the scans and 2000 for the field grid, then puts the saved kind
// back. kflgeo % 1000 still yields the kind itself: 1001 and 2001 both give 1.
void set_geometry_kind(int k) {
  GLOBAL.kflgeo = k;
  if (!GLOBAL.lflgeo) zqgfwr(k);
}

// --- the card and the description --------------------------------------------

void decode_card(const Array<double, 1, 6>& what, std::string_view sdum, int luinpt) {
  PGMZQX.lpgmop = nint(what[2]) != 0;
  const int nlines = nint(what[4]);
  // The sign of WHAT(4) asks for the compressed file and its size gives the number of lines: -500
  // sets lpgshr and 500 lines, 0 means 2000 lines without compression.
  PGMOUT.lpgshr = nlines < 0;
  PGMAXS.lwmhol = nlines == 0 ? kDefaultLines : std::abs(nlines);
  PGMOUT.lpgprn = nint(what[5]) != 0;
  description_from_file = nint(what[6]) > 0;
  PGMOUT.lunpgi = description_from_file ? nint(what[6]) : luinpt;
  PGMOUT.lpgunf = !(FString<8>(sdum) == "FORMAT");
  // first_scan divides by lwmhol - 1, which a single line would make zero.
  if (PGMAXS.lwmhol < 2) refuse({" *** PLOTGEOM: at least 2 scan lines are needed ***"});
  if (PGMAXS.lwmhol > kMaxLines) refuse({" *** PLOTGEOM: more than 100000 scan lines ***"});
}

void open_description() {
  if (!description_from_file) return;
  const int n = PGMOUT.lunpgi;
  const std::string unit = std::to_string(n);
  // Units 3, 4 and 7 are opened only later, by open_plot_files, so unit_is_open alone would not
  // catch a clash with them.
  if (n == kScratch || n == kPlot || n == kListing || n > kMaxUnit || unit_is_open(n))
    refuse({" *** PLOTGEOM: unit " + unit + " cannot take the description file plg.gfxindat: it is in use ***"});
  OpenSpec how;
  how.status = FileStatus::Old;
  how.readonly = true;
  if (!unit_open(n, "plg.gfxindat", how))
    refuse({" *** PLOTGEOM: the description file plg.gfxindat cannot be opened ***"});
}

bool read_line(std::string& line) {
  line.clear();
  if (description_from_file) return unit_read(PGMOUT.lunpgi, line);
  return input_read(PGMOUT.lunpgi, line);
}

std::string source_name() {
  return description_from_file ? "the description file plg.gfxindat" : "the input";
}

FString<80> read_title() {
  std::string line;
  // The title is the very next line, even if it starts with "*"; only the description lines after
  // it skip such lines.
  if (!read_line(line)) refuse({" *** PLOTGEOM: " + source_name() + " ends before the plot title ***"});
  return FString<80>(line);
}

// Description line n (1 to 3), "*" lines skipped, read with its format.
void read_description_line(int n, int count, double* v) {
  std::string line;
  do {
    if (!read_line(line))
      refuse({" *** PLOTGEOM: " + source_name() + " ends before description line " + std::to_string(n) + " ***"});
  } while (!line.empty() && line[0] == '*');
  // Padding to 80 columns keeps every substr start inside the text when the line is short; six
  // fields reach column 60.
  const std::string card = FString<80>(line).str();
  for (int k = 0; k < count; ++k) {
    // Fields are cut by column, ten wide, and not at blanks, so a number that crosses a column
    // edge is split between two fields.
    const std::optional<double> x = read_real_field(std::string_view(card).substr(10 * k, 10), 5);
    if (!x || !std::isfinite(*x))
      refuse({" *** PLOTGEOM: description line " + std::to_string(n) + " cannot be read with (" +
                  std::to_string(count) + "E10.5) ***",
              " " + card});
    v[k] = *x;
  }
}

// A grid of 0 by 0 makes plotgm skip plotfd. One bad side is enough: 5 by 0.3 rounds to 5 by 0 and
// becomes 0 by 0.
void round_field_grid(double pfimxx, double pfimxy) {
  Plfdat& F = PLFDAT;
  F.imxpfx = nint(pfimxx);
  F.imxpfy = nint(pfimxy);
  if (F.imxpfx < 1 || F.imxpfy < 1) F.imxpfx = F.imxpfy = 0;
  F.imxpfx = std::min(F.imxpfx, kMaxGrid);
  F.imxpfy = std::min(F.imxpfy, kMaxGrid);
}

// The smaller factor becomes 1 and the ratio is kept: 2 and 5 turn into 1 and 2.5. A factor under
// 0.1, zero and negative included, resets both to 1. Both therefore end at 1 or more, and
// scan_steps and plotfd can divide by them.
void normalise_stretch() {
  Pgmaxs& A = PGMAXS;
  if (A.expanx < 0.1 || A.expany < 0.1) {
    A.expanx = A.expany = 1.0;
  } else if (A.expanx <= A.expany) {
    A.expany /= A.expanx;
    A.expanx = 1.0;
  } else {
    A.expanx /= A.expany;
    A.expany = 1.0;
  }
}

// False means the zero vector, left as it was; build_axes takes that as an axis not given.
bool normalise(double& x, double& y, double& z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  if (n <= 0.0) return false;
  x /= n;
  y /= n;
  z /= n;
  return true;
}

void open_listing() {
  OpenSpec how;
  how.status = FileStatus::Replace;
  if (!unit_open(kListing, "plotgeom.out", how))
    refuse({" *** PLOTGEOM: the listing plotgeom.out cannot be opened ***"});
}

[[noreturn]] void axes_missing() {
  const char* f = "('0Direction vectors of plot axes missing ***** STOP')";
  write_fmt(kStdOut, f);
  write_fmt(11, f);
  // pgmpds runs before open_plot_files, so the listing has to be opened here to take the message.
  if (PGMOUT.lpgprn) {
    open_listing();
    write_fmt(kListing, f);
  }
  zqstop_error();
}

// The axis (ox, oy, oz) perpendicular to the given unit axis g in the plane
// of the diagonal D, and the window's sides along both: along = D . g.
void complete_axes(const double* dvec, double d, const double* g, double& along, double& across, double& ox,
                   double& oy, double& oz) {
  along = dvec[0] * g[0] + dvec[1] * g[1] + dvec[2] * g[2];
  // The product form of d*d - along*along loses fewer digits when the diagonal runs almost along
  // g. For D = (3, 4, 0) and g = (0, 1, 0): d = 5, along = 4, w2 = 1 * 9, so across = 3 and the
  // other axis is (1, 0, 0).
  const double w2 = (d - along) * (d + along);
  const double thin = kThinWindow * d;
  // Has to come before the square root and the divisions, since rounding can make w2 zero or
  // slightly negative. Equal corner points, d = 0, end here too.
  if (d <= 0.0 || std::fabs(along) <= thin || w2 <= thin * thin)
    refuse({" *** PLOTGEOM: plot window of zero width or height ***"});
  across = std::sqrt(w2);
  ox = (dvec[0] - along * g[0]) / across;
  oy = (dvec[1] - along * g[1]) / across;
  oz = (dvec[2] - along * g[2]) / across;
  normalise(ox, oy, oz);
}

void build_axes() {
  Pgmaxs& A = PGMAXS;
  const double dvec[3] = {A.x1pict - A.x0pict, A.y1pict - A.y0pict, A.z1pict - A.z0pict};
  const double d = std::sqrt(dvec[0] * dvec[0] + dvec[1] * dvec[1] + dvec[2] * dvec[2]);
  // The vertical axis wins when both are given: the horizontal one is then recomputed from the
  // diagonal, overwriting the values read. A horizontal axis from the description counts only when
  // the vertical one is zero.
  if (normalise(A.tyx, A.tyy, A.tyz)) {
    const double ty[3] = {A.tyx, A.tyy, A.tyz};
    complete_axes(dvec, d, ty, A.yaxlen, A.xaxlen, A.txx, A.txy, A.txz);
  } else if (normalise(A.txx, A.txy, A.txz)) {
    const double tx[3] = {A.txx, A.txy, A.txz};
    complete_axes(dvec, d, tx, A.xaxlen, A.yaxlen, A.tyx, A.tyy, A.tyz);
  } else {
    axes_missing();
  }
}

void write_scale_parameters() {
  const Pgmaxs& A = PGMAXS;
  if (PGMOUT.lpgprn)
    write_fmt(kListing,
              "('0Scale Parameters Used',/,/,'  X0PICT=',E14.5,'  Y0PICT=',E14.5,'  Z0PICT=',E14.5,/,'  X1PICT=',"
              "E14.5,'  Y1PICT=',E14.5,'  Z1PICT=',E14.5,/,'  TYX=',E14.5,' TYY=',E14.5,' TYZ=',E14.5,/,'  TXX=',"
              "E14.5,' TXY=',E14.5,' TXZ=',E14.5,/,'  EXPANX=',E14.5,' EXPANY=',E14.5)",
              {A.x0pict, A.y0pict, A.z0pict, A.x1pict, A.y1pict, A.z1pict, A.tyx, A.tyy, A.tyz, A.txx, A.txy, A.txz,
               A.expanx, A.expany});
  // The order is that of the labels in the format below as well as of the unformatted record.
  // Unlike the listing, the plot file gets the side lengths in place of the stretch factors.
  const double v[14] = {A.x0pict, A.y0pict, A.z0pict, A.x1pict, A.y1pict, A.z1pict, A.tyx,
                        A.tyy,    A.tyz,    A.txx,    A.txy,    A.txz,    A.xaxlen, A.yaxlen};
  if (PGMOUT.lpgunf) {
    RecordWriter r;
    for (double x : v) r.r4(static_cast<float>(x));
    r.write(kPlot);
    return;
  }
  write_fmt(kPlot,
            "(' Origin and axis parameters',/,'  X0PICT=',E14.5,'  Y0PICT=',E14.5,'  Z0PICT=',E14.5,/,'  X1PICT=',"
            "E14.5,'  Y1PICT=',E14.5,'  Z1PICT=',E14.5,/,'  TYX=',E14.5,' TYY=',E14.5,' TYZ=',E14.5,/,'  TXX=',E14.5,"
            "' TXY=',E14.5,' TXZ=',E14.5,/,'  XAXLEN=',E14.5,' YAXLEN=',E14.5)",
            {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]});
}

// --- files ---------------------------------------------------------------------

void open_plot_files() {
  // Runs only after the description has been accepted: Replace discards older files of these
  // names, and a refused description leaves an old PLOTGEOM.STORE as it was.
  if (PGMOUT.lpgprn) open_listing();
  OpenSpec scratch;
  scratch.status = FileStatus::Replace;
  scratch.form = FileForm::Unformatted;
  if (!unit_open(kScratch, "PLOTGEOM.BINARY", scratch))
    refuse({" *** PLOTGEOM: the scratch file PLOTGEOM.BINARY cannot be opened ***"});
  OpenSpec plot;
  plot.status = FileStatus::Replace;
  plot.form = PGMOUT.lpgunf ? FileForm::Unformatted : FileForm::Formatted;
  if (!unit_open(kPlot, "PLOTGEOM.STORE", plot))
    refuse({" *** PLOTGEOM: the plot file PLOTGEOM.STORE cannot be opened ***"});
}

void write_marker_and_title(const FString<80>& title) {
  if (PGMOUT.lpgshr) {
    const FString<80> marker(kMarker);
    if (PGMOUT.lpgunf) RecordWriter().chars(marker.view(), 80).write(kPlot);
    else write_fmt(kPlot, "(A)", {marker.view()});
  }
  if (PGMOUT.lpgprn) write_fmt(kListing, "('1PLOTGEOM**',A80)", {title.view()});
  if (PGMOUT.lpgunf) RecordWriter().chars(title.view(), 80).write(kPlot);
  else write_fmt(kPlot, "('1PLOTGEOM**',A80)", {title.view()});
}

void close_plot_files() {
  unit_close(kScratch, true);
  if (PGMOUT.lpgprn) unit_close(kListing);
  unit_close(kPlot);
  // When the description came with the card, lunpgi is the input unit itself and must stay open
  // for the cards that follow.
  if (description_from_file) unit_close(PGMOUT.lunpgi);
}

// Black-hole regions take material `to` (from `from`) in the prompt column.
void swap_material(int from, int to) {
  // The region table itself is changed. Swapping back alters each region that holds `from`, so no
  // region may carry 999999 of its own before the plot.
  for (int r = 1; r <= std::min(ZQXMAT.nregs, MXXRGN); ++r)
    if (ZQXMAT.medzqx(r, 1) == from) ZQXMAT.medzqx(r, 1) = to;
}

// --- the work area ---------------------------------------------------------------

PgmTables carve_tables() {
  const int lw = PGMAXS.lwmhol;
  // Double i covers words 2i - 1 and 2i, and the tables begin at word kpgbeg + 1, so kpgbeg must
  // be even. With kblnkl = 1001 it goes from 1005 to 1006, and c starts at word 1007, which is
  // double 504.
  std::int64_t kpgbeg = static_cast<std::int64_t>(ADDRCM.kblnkl) + 4;
  if (kpgbeg % 2 != 0) ++kpgbeg;  // the first double-precision table starts on an odd word
  std::int64_t kavail = static_cast<std::int64_t>(ADDRCM.ktmbgn) - kpgbeg - 6;
  // A slot costs lwmhol + 11 words: 4 in the two double tables, 4 in the integer tables of the two
  // lines, lwmhol points and 3 per-slot entries. Dividing by lwmhol + 20 holds back at least 9
  // words a slot for the finished-line tables, or about 3 finished lines per slot.
  std::int64_t nwmhol = static_cast<std::int64_t>(static_cast<double>(kavail) / (lw + 20));
  nwmhol = std::min<std::int64_t>(nwmhol, kMaxSlots);
  if (nwmhol % 2 != 0) --nwmhol;
  write_free(kStdOut, {" NWMHOL", nwmhol});
  if (nwmhol < kMinSlots) refuse({" *** PLOTGEOM: work area too small for the scan tables ***"});
  kavail -= nwmhol * (lw + 11) + 10;
  std::int64_t nfreez = kavail / 3;
  if (nfreez % 2 != 0) --nfreez;
  write_free(kStdOut, {" NFREEZ", nfreez});
  const std::int64_t kpglst = kpgbeg + nwmhol * (lw + 11) + 3 * nfreez;
  // Checks that the tables end below ktmbgn and inside the work area before any pointer is formed.
  if (kpglst >= ADDRCM.ktmbgn || kpglst > BLNKCM.words()) zqstop_error("KPGLST-KTMBGN");

  PgmTables t;
  t.lwmhol = lw;
  t.nwmhol = static_cast<int>(nwmhol);
  t.nfreez = static_cast<int>(nfreez);
  std::int64_t w = kpgbeg + 1;
  // w is the next free word; each call hands out n entries and moves it on, so the order of the
  // calls below is the layout in memory. The double tables come first, while w is odd, and take 2n
  // words each, which keeps it odd.
  const auto doubles = [&](std::int64_t n) {
    WorkTable<double> v{BLNKCM.double_ptr((w + 1) / 2), n};
    w += 2 * n;
    return v;
  };
  const auto words = [&](std::int64_t n) {
    WorkTable<std::int32_t> v{BLNKCM.word_ptr(w), n};
    w += n;
    return v;
  };
  t.c = doubles(nwmhol);
  t.clast = doubles(nwmhol);
  t.wormc = words(nwmhol);
  t.nhnew = words(nwmhol);
  t.wormcl = words(nwmhol);
  t.nhlast = words(nwmhol);
  t.wmhole = WorkTable<float>{&BLNKCM.siggtt(w), lw * nwmhol};
  w += lw * nwmhol;
  t.ocupid = words(nwmhol);
  t.lhole = words(nwmhol);
  t.ihead = words(nwmhol);
  t.kstohd = words(nfreez);
  t.kstotl = words(nfreez);
  t.lworm = words(nfreez);
  return t;
}

// --- the scans ---------------------------------------------------------------------

// Scan lines start at P0 and step by eps / stretch cm along (ax, ay, az).
void scan_steps(double ax, double ay, double az, double eps, double stretch) {
  Pgmcur& P = PGMCUR;
  P.xscan0 = PGMAXS.x0pict;
  P.yscan0 = PGMAXS.y0pict;
  P.zscan0 = PGMAXS.z0pict;
  // eps is measured in the stretched plot, and dividing by the stretch gives the distance in
  // space: a spacing of 2 at a stretch of 4 moves the start point by 0.5 cm.
  P.xstep = ax * eps / stretch;
  P.ystep = ay * eps / stretch;
  P.zstep = az * eps / stretch;
}

// Scan lines across a side of `side` cm at the spacing eps (stretched by
// `stretch`): the last line lies just inside the far edge. The count never
// exceeds lwmhol, so that a traced line fits in its slot.
int scan_lines(double side, double stretch, double eps) {
  // The side and the stretch cancel against those in eps. For 2000 lines the quotient is 1999 /
  // 0.99999 = 1999.02, which gives 2000 lines. At the limit of 100000 it is 99999 / 0.99999 =
  // 100000, and the cap takes off the extra line.
  return std::min(static_cast<int>(side * stretch / eps) + 1, PGMAXS.lwmhol);
}

// tx, ty and tz are copies because pgmscn takes references, so the axes in PGMAXS stay as they
// are. pgmufz works in the first three columns of wmhole and so has to follow the scan that uses
// the slots.
void run_scan(const PgmTables& t, double tx, double ty, double tz) {
  pgmscn(tx, ty, tz, t);
  pgmufz(t.column(1), t.column(2), t.column(3), t);
}

// Lines run along the horizontal axis and step up the vertical one. The factor 0.99999 keeps the
// last line off the window edge: 101 lines over 100 cm at stretch 1 are 0.99999 cm apart, and the
// last lies at 99.999 cm.
void first_scan(const PgmTables& t) {
  const Pgmaxs& A = PGMAXS;
  Pgmcur& P = PGMCUR;
  P.ient = 0;
  P.epsy = A.yaxlen * 0.99999 * A.expany / (A.lwmhol - 1);
  P.epsx = A.xaxlen * 0.99999 * A.expanx / (A.lwmhol - 1);
  P.apgeom = A.xaxlen;
  P.imax = scan_lines(A.yaxlen, A.expany, P.epsy);
  scan_steps(A.tyx, A.tyy, A.tyz, P.epsy, A.expany);
  P.expand = A.expanx;
  run_scan(t, A.txx, A.txy, A.txz);
}

// Uses epsx as first_scan left it, so the two must run in this order, and plotfd, which overwrites
// epsx and epsy, only after both.
void second_scan(const PgmTables& t) {
  const Pgmaxs& A = PGMAXS;
  Pgmcur& P = PGMCUR;
  P.lpgscx = false;
  scan_steps(A.txx, A.txy, A.txz, P.epsx, A.expanx);
  P.apgeom = A.yaxlen;
  P.expand = A.expany;
  P.imax = scan_lines(A.xaxlen, A.expanx, P.epsx);
  run_scan(t, A.tyx, A.tyy, A.tyz);
}

// --- the field grid ------------------------------------------------------------------

FString<8> region_name(int nreg) {
  FString<8> nm;
  int ierr = 0;
  geor2n(nreg, nm, ierr);
  return nm;
}

// Guards the index into matnam; material 0, which grid_point gives to an unknown region, gets an
// empty name.
FString<8> material_name(int mat) { return mat >= 1 && mat <= MXXMDF ? CHZQXM.matnam[mat] : FString<8>(); }

void write_grid_point(int nreg, int mat, int mlattc, float bh, float bv, float b) {
  if (PGMOUT.lpgunf) {
    RecordWriter().i4(nreg).i4(mat).i4(mlattc).r4(bh).r4(bv).r4(b).write(kPlot);
    return;
  }
  write_fmt(kPlot, "(3I5,3E12.5,1X,A8,1X,A8)",
            {nreg, mat, mlattc, bh, bv, b, region_name(nreg).view(), material_name(mat).view()});
}

void grid_point(double x, double y, double z) {
  const Pgmaxs& A = PGMAXS;
  int nreg = 0, idisc = 0;
  georeg(x, y, z, nreg, idisc);
  // The region number indexes lmgfon and medzqx, so its range is checked first. A point with no
  // valid region is still written, with material 0 and zero field, and the grid keeps its full
  // count of points.
  const bool known = nreg >= 1 && nreg <= std::min(ZQXMAT.nregs, MXXRGN);
  double btx = 0.0, bty = 0.0, btz = 0.0, b = 0.0;
  if (known && CMEMFL.lmgfon(nreg, 1)) {
    int id = 0;
    magfld(x, y, z, btx, bty, btz, b, nreg, id);
  }
  double bh = 0.0, bv = 0.0;
  // The field's direction times its strength is projected on the window axes: strength 2 along the
  // vertical axis gives bh = 0 and bv = 2. Below the limit both components stay zero.
  if (b > 1e-10) {
    bh = b * (btx * A.txx + bty * A.txy + btz * A.txz);
    bv = b * (btx * A.tyx + bty * A.tyy + btz * A.tyz);
  }
  // The remainder takes off the 2000 that plotgm added. For kind 0 mlattc is written as it stands
  // after georeg.
  if (GLOBAL.kflgeo % 1000 > 0) LTCLCM.mlattc = 0;
  write_grid_point(nreg, known ? ZQXMAT.medzqx(nreg, 1) : 0, LTCLCM.mlattc, static_cast<float>(bh),
                   static_cast<float>(bv), static_cast<float>(b));
}

void write_name_tables() {
  write_fmt(kPlot, "(A80)", {FString<80>(" ***MATERIAL***NAMES***").view()});
  for (int m = 1; m <= std::min(ZQXMAT.nmat, MXXMDF); ++m) write_fmt(kPlot, "(I7,1X,A8)", {m, CHZQXM.matnam[m].view()});
  write_fmt(kPlot, "(A80)", {FString<80>(" ***REGION***NAMES***").view()});
  for (int r = 1; r <= ZQXMAT.nregs; ++r) write_fmt(kPlot, "(I7,1X,A8)", {r, region_name(r).view()});
}

}  // namespace

void pgmini(const Array<double, 1, 6>& what, std::string_view sdum, int luinpt) {
  // Returns before the title and description lines are read.
  if (GLOBAL.kflgeo == -1) return;
  const int iprsav = TRACKR.iprodc;
  TRACKR.iprodc = 1;
  plotgm(what, sdum, luinpt);
  TRACKR.iprodc = iprsav;
}

void plotgm(const Array<double, 1, 6>& what, std::string_view sdum, int luinpt) {
  const int kflsav = GLOBAL.kflgeo;
  set_geometry_kind(kflsav + 1000);
  decode_card(what, sdum, luinpt);
  open_description();
  const FString<80> title = read_title();
  pgmpds();
  open_plot_files();
  write_marker_and_title(title);
  swap_material(1, kPlotBlackHole);
  write_scale_parameters();
  PGMCUR.lpgscx = true;
  write_free(kStdOut, {" KBLNKL", ADDRCM.kblnkl});
  const PgmTables t = carve_tables();
  // The scans start from zeroed tables. The second call, at the end, hands the free words back as
  // zeros for whatever uses them next.
  pgmclr(t);
  first_scan(t);
  second_scan(t);
  swap_material(kPlotBlackHole, 1);
  set_geometry_kind(kflsav + 2000);
  if (PLFDAT.imxpfx > 0 && PLFDAT.imxpfy > 0) plotfd();
  set_geometry_kind(kflsav);
  close_plot_files();
  pgmclr(t);
}

void pgmpds() {
  Pgmaxs& A = PGMAXS;
  double v1[6], v2[6], v3[4];
  read_description_line(1, 6, v1);
  read_description_line(2, 6, v2);
  read_description_line(3, 4, v3);
  A.x0pict = v1[0];
  A.y0pict = v1[1];
  A.z0pict = v1[2];
  A.x1pict = v1[3];
  A.y1pict = v1[4];
  A.z1pict = v1[5];
  A.tyx = v2[0];
  A.tyy = v2[1];
  A.tyz = v2[2];
  A.txx = v2[3];
  A.txy = v2[4];
  A.txz = v2[5];
  // The third line holds the vertical stretch before the horizontal one, while the two grid counts
  // behind them come horizontal first.
  A.expany = v3[0];
  A.expanx = v3[1];
  round_field_grid(v3[2], v3[3]);
  normalise_stretch();
  build_axes();
}

void plotfd() {
  const Pgmaxs& A = PGMAXS;
  Pgmcur& P = PGMCUR;
  const Plfdat& F = PLFDAT;
  if (PGMOUT.lpgunf) {
    RecordWriter().i4(-1).i4(-1).write(kPlot);
    RecordWriter().i4(F.imxpfx).i4(F.imxpfy).write(kPlot);
  } else {
    write_fmt(kPlot, "(A80)", {FString<80>(" ***MATERIAL***FIELD***").view()});
    write_fmt(kPlot, "('#Grid: ',I5,1X,I5)", {F.imxpfx, F.imxpfy});
  }
  // Dividing by the count plus one puts the points inside the window: 4 points over 10 cm lie
  // 1.99998 cm apart, from about 2 to 8 cm. The stretch cancels in hx and hy, so it does not
  // change where the field is sampled.
  P.epsx = A.xaxlen * 0.99999 * A.expanx / (F.imxpfx + 1);
  P.epsy = A.yaxlen * 0.99999 * A.expany / (F.imxpfy + 1);
  const double hx = P.epsx / A.expanx, hy = P.epsy / A.expany;
  // The horizontal index runs fastest. The records hold no coordinates, so this order is what ties
  // a value to its place.
  for (int j = 1; j <= F.imxpfy; ++j)
    for (int i = 1; i <= F.imxpfx; ++i)
      grid_point(A.x0pict + i * A.txx * hx + j * A.tyx * hy, A.y0pict + i * A.txy * hx + j * A.tyy * hy,
                 A.z0pict + i * A.txz * hx + j * A.tyz * hy);
  if (!PGMOUT.lpgunf) write_name_tables();
}

}  // namespace zqora
