// Mesh estimators of the USRBIN and EVENTBIN cards: reading, set-up,
// printout, the per-event output of EVENTBIN binnings and the end-of-run
// output of USRBIN binnings.
#include "scoring/usrbin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/usrbn.h"
#include "records/zqgsco.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estout.h"
#include "scoring/rotdefi.h"
#include "scoring/ubrmsm.h"

namespace zqora {

namespace {

// Card values between -5e-16 and 5e-16 count as zero where the sign of a field selects an action.
// It is also the tolerance within which a calibration factor equals 1 and a binning axis lies at
// the origin.
constexpr double kTiny = 5e-16;
constexpr double kPi = std::numbers::pi;

bool lfirst = true;   // the records still need their first initialisation
// Set by a first card and cleared by the next continuation card, accepted or not, so a binning
// takes one continuation at most. A first card refused for lack of room clears it too.
int nblast = 0;       // binning a continuation card completes (0 none)
bool levten = false;  // the card being read is an EVENTBIN
// Filled by usevst and read by usevpr and usbend. A binning left at 0 is skipped when an event is
// written.
Array<int, 1, MXUSBN> loutpt{};  // unit of each EVENTBIN binning (0: none)
// The EVENTBIN binning's unit was opened or taken over at the start of the
// run, so its file is the binnings' own: the end of the run closes it. A
// unit written without being taken over (the main output, the error log)
// stays open.
Array<bool, 1, MXUSBN> lowned{};
// usevpr subtracts it from the running sum of primary weights to get the weight of the event just
// finished; usevst sets it back to 0 so that the first event gets its full weight.
double weipr0 = 0.0;             // weipri when the previous event was written

// Rounds to the nearest integer, halves away from zero, and saturates at 2000000000 in size so
// that the conversion to int cannot overflow: 2.5 gives 3, -2.5 gives -3, 1e12 gives 2000000000.
// The negated comparison also catches a NaN, which ends as +2000000000.
int nint(double x) {
  if (!(std::fabs(x) < 2.0e9)) return x < 0 ? -2000000000 : 2000000000;
  return static_cast<int>(std::lround(x));
}

// The counts must be final: before usbset they may still be zero, or hold the step of a region
// set. usbset bounds the product through checked_cells, so later callers can use it as a loop
// limit.
long ncells(int nb) { return static_cast<long>(USRBN.nxbin[nb]) * USRBN.nybin[nb] * USRBN.nzbin[nb]; }

// The largest Birks constant of a card: far above any scintillator's, so
// that the quenched deposit stays finite at any stopping power.
constexpr double kMaxBirks = 1.0e10;

const char* card_name(int nb) { return USRBN.levtbn[nb] ? "EVENTBIN" : "USRBIN"; }

// A binning with more cells than the work area has words can never be
// stored: the run stops with the card's refusal.
[[noreturn]] void refuse_cells(int nb, double cells) {
  // The count comes in as a double because the product of three card values may exceed what an
  // integer holds, and it still has to be printed.
  opt::refuse(card_name(nb), "binning n. " + std::to_string(nb) + " has " + opt::number_text(cells) +
                                 " cells, more than the work area of " + std::to_string(ADDRCM.mblnmx) + " words holds");
}

// The cells of the counts given on a continuation card, each at least 1,
// against the capacity of the work area. Region sets (their counts come
// from the region numbers) and the region and lattice steps of a
// region x lattice x U binning are counted at set-up.
void check_cells_given(int nb, const Array<double, 1, 6>& what) {
  // Runs on the raw card values, before they are cut to int. The product is formed in double, so
  // 100000 x 100000 x 100000 gives 1e15 and is refused instead of wrapping round. For kind 8 the
  // loop starts at the sixth value, as the fourth and fifth are steps and not counts.
  const int t = USRBN.itusbn[nb] % 10;
  if (t == 2) return;
  double cells = 1.0;
  for (int k = t == 8 ? 6 : 4; k <= 6; ++k) cells *= std::max(1.0, std::round(what[k]));
  if (cells > ADDRCM.mblnmx) refuse_cells(nb, cells);
}

// The number of cells of a binning whose counts are set, in 64 bits and
// never above the capacity of the work area.
long checked_cells(int nb) {
  // The limit is tested after each factor, not once at the end, so the running product is within
  // the capacity before the next multiplication and three large counts cannot overflow it.
  std::int64_t cells = 1;
  for (std::int64_t n : {USRBN.nxbin[nb], USRBN.nybin[nb], USRBN.nzbin[nb]}) {
    cells *= std::max<std::int64_t>(n, 1);
    if (cells > ADDRCM.mblnmx) refuse_cells(nb, static_cast<double>(cells));
  }
  return static_cast<long>(cells);
}

// Bins of a region or lattice set from first to last in steps of `step`:
// 1 for a step against the direction of the set. The numbers may lie far
// apart, so the count is taken in 64 bits and checked before it is stored.
int set_count(int nb, int first, int last, int step) {
  // The step must not be 0, and both callers replace 0 by 1 first. From 3 to 10 in steps of 2 the
  // span is 7, so 7 / 2 + 1 = 4 bins: 3, 5, 7 and 9. From 10 to 3 in steps of 2 the product is
  // negative and one bin remains.
  const std::int64_t span = static_cast<std::int64_t>(last) - first;
  const std::int64_t n = step * span < 0 ? 1 : span / step + 1;
  if (n > ADDRCM.mblnmx) refuse_cells(nb, static_cast<double>(n));
  return static_cast<int>(n);
}

// Wipes the definitions made so far, so the card readers call it only while lfirst is set. A time
// cut of 1e30 stands for no cut, and a calibration factor of 1 leaves the scores as they are.
void initialise_records() {
  lfirst = false;
  static const Usrbn fresh_usrbn{};
  static const Usrch fresh_usrch{};
  USRBN = fresh_usrbn;
  USRCH = fresh_usrch;
  USRBN.tcusbn.fill(1e30);
  USRBN.clusbn.fill(1.0);
  nblast = 0;
}

bool in(int x, std::initializer_list<int> set) {
  for (int s : set)
    if (x == s) return true;
  return false;
}

// A binning takes two cards. The first gives kind, quantity, unit, upper limits and name; the
// second, marked by an ampersand anywhere in SDUM, gives lower limits and counts. The values are
// stored nearly as read, and usbset later fills in defaults, orders the limits and derives the
// widths.
void read_card(const Array<double, 1, 6>& what, const FString<10>& card2, bool eventbin) {
  if (lfirst) initialise_records();
  if (card2.view().substr(0, 8) == "INI-ONLY") return;
  opt::check_what_range(eventbin ? "EVENTBIN" : "USRBIN", what);
  levten = eventbin;
  if (card2.view().find('&') != std::string_view::npos) {
    // A continuation must be of the same card type as the binning it completes: an EVENTBIN
    // continuation after a USRBIN card is reported and dropped, leaving that binning with the
    // lower limits and counts it had.
    if (nblast >= 1 && USRBN.levtbn[nblast] == levten) {
      check_cells_given(nblast, what);
      USRBN.xlow[nblast] = what[1];
      USRBN.ylow[nblast] = what[2];
      USRBN.zlow[nblast] = what[3];
      USRBN.nxbin[nblast] = nint(what[4]);
      USRBN.nybin[nblast] = nint(what[5]);
      USRBN.nzbin[nblast] = nint(what[6]);
    } else {
      write_fmt(11, "(1X,'*** No user defined binning card to be continued',' or previous binning incompatible, card ignored!!!')");
    }
    // Cleared in both cases, so a second continuation card cannot overwrite the limits just
    // stored.
    nblast = 0;
    return;
  }
  opt::check_what_unit(eventbin ? "EVENTBIN" : "USRBIN", what, 3);
  USRBN.lusbin = true;
  // Beyond the table size the card is reported and dropped, and the run goes on. Clearing nblast
  // makes its continuation card be dropped as well; otherwise that card would overwrite the limits
  // of the last binning accepted.
  if (USRBN.nusrbn >= MXUSBN) {
    write_fmt(11, "(1X,'*** The maximum number of binnings is ',I4,', card ignored!!!')", {MXUSBN});
    nblast = 0;
    return;
  }
  const int nb = ++USRBN.nusrbn;
  nblast = nb;
  USRBN.levtbn[nb] = levten;
  USRBN.lusevt = USRBN.lusevt || levten;
  // Type: the last digit is the mesh kind; a 9 is read as R-Z, 20 or more as Cartesian.
  if (levten && what[1] < -kTiny) USRBN.lntzer[nb] = true;
  // The sign was used above and is dropped here. An EVENTBIN value of -12 asks for non-zero cells
  // only and gives 12: kind 2, a region binning, with the tens digit asking for deposition along
  // the track. A value of 25 becomes 0, a plain Cartesian mesh.
  int it = nint(std::fabs(what[1]));
  if (it % 10 == 9) it = 1;
  if (it >= 20) it = 0;
  USRBN.itusbn[nb] = it;
  int id = nint(what[2]);
  if (id == 0) id = 208;
  USRBN.idusbn[nb] = id;
  if (id == 234 || id == 235) USRBN.lusact = true;
  if (id == 242) USRBN.luschr = true;
  if (id == 243) USRBN.lusqlt = true;
  if (id == 246 || id == 247) zqabrt("USRBIN", id == 246 ? "GEN. PART. 246 NOT ALLOWED" : "GEN. PART. 247 NOT ALLOWED");
  // The tens digit makes a binning track-length only for quantities outside this list. For those
  // in the list itusbn keeps the digit while ltrkbn stays false, so later code must test ltrkbn,
  // not the kind, to know whether a binning is track-length.
  if (it >= 10 && !in(id, {208, 211, 228, 238, 239, 241, 242, 243, 244})) {
    USRBN.ltrkbn[nb] = true;
    USRBN.lustkb = true;
  } else {
    if (id == 219 || id == 221) PAPROP.lsclwf = true;
    if (id == 222) PAPROP.lscnbl = true;
  }
  // The three momentum transfer quantities are not scored by track length, so the flag set just
  // above for a kind of 10 or more is taken back. The conditional picks the flag of the component
  // and the assignment sets it.
  if (id >= 231 && id <= 233) {
    USRBN.lmombn[nb] = true;
    USRBN.ltrkbn[nb] = false;
    ZQGSCO.lumomb = true;
    (id == 231 ? USRBN.lusmxb : id == 232 ? USRBN.lusmyb : USRBN.lusmzb) = true;
  }
  int iu = nint(what[3]);
  // The sign chooses the form of the output: 1 or more is a text file, a negative number an
  // unformatted one. A zero means the main output, unit 11.
  USRBN.ipusbn[nb] = iu == 0 ? 11 : iu;
  USRBN.xhigh[nb] = what[4];
  USRBN.yhigh[nb] = what[5];
  USRBN.zhigh[nb] = what[6];
  USRCH.titusb[nb] = card2;
  // A dose-equivalent binning starts with the default conversion set; AUXSCORE may replace it.
  if (id == 240 && USRCH.dequsb[nb].blank()) USRCH.dequsb[nb] = "AMB74";
  // These two checks come after ltrkbn has its final value. The first group of quantities cannot
  // be scored along a track; the second can be scored in no other way, so a kind below 10 stops
  // the run for it.
  if (USRBN.ltrkbn[nb] && in(id, {219, 220, 221, 222, 234, 235})) {
    for (int unit : {11, 15})
      write_fmt(unit, "(1X,'*** Activity/fission/neutron balance binnings',' cannot be track-length!!!')");
    zqstop_error();
  }
  if (!USRBN.ltrkbn[nb] && in(id, {236, 237, 240, 249, 250})) {
    for (int unit : {11, 15})
      write_fmt(unit, "(1X,'*** Si 1 MeV n eq. or hadrons > 20 MeV binnings',' must be track-length!!!')");
    zqstop_error();
  }
  if (id == 238 || id == 239 || id == 244) {
    ZQGSCO.lniels = true;
    ZQGSCO.luniel = true;
    if (id == 239) ZQGSCO.lredpa = true;
    if (id == 244) ZQGSCO.lrniel = true;
  }
}

// --- Set-up checks -------------------------------------------------------

void stop_8230(int nb) {
  write_fmt(11,
            "(/,/,1X,'******* Zqora stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,1X,"
            "'******* Inconsistent X/Y/Z or R limit ','with the requested symmetry option ******')",
            {nb});
  zqabrt("USRBIN", "USRBIN-SYMMETRY");
}

// The test also catches a negative width, not just zero. The name should have three characters, to
// fill the A3 field of the message.
void check_width(int nb, double width, const char* name) {
  if (width < 1e-30) {
    for (int unit : {11, 15})
      write_fmt(unit,
                "(/,/,1X,'******* Zqora stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,1X,"
                "'******* with zero width ',1P,G11.4,0P,' for axis ',A3,1X,'******')",
                {nb, width, name});
    zqstop_error();
  }
}

// Swap limits given the wrong way round; stop on a zero width.
void check_axis(int nb, double& lo, double& hi, int n, double& width, const char* name) {
  // The negated comparison is also true for equal limits. Swapping them changes nothing, the width
  // comes out as 0 and check_width stops the run. With limits 10 and -10 and 20 bins the limits
  // are swapped and the width is 20 / 20 = 1. The count must be at least 1 here, so the caller
  // sets its defaults first.
  if (!(hi > lo)) {
    for (int unit : {11, 15})
      write_fmt(unit,
                "(/,/,1X,'Usr/eventbin n. ',I4,' has max ',1P,G11.4,' smaller than min ',G11.4,0P,/,1X,"
                "'for axis: ',A3,' -> max and min swapped')",
                {nb, hi, lo, name});
    std::swap(lo, hi);
  }
  width = (hi - lo) / n;
  check_width(nb, width, name);
}

// Region set: first region, last region, step in the count member.
void region_set(int nb, double& lo, double hi, int& n, double& step) {
  // On entry n holds the step from the card and on return the number of bins; the step moves to
  // the width member. Limits 0 and 5 with step 0 become region 5 alone, step 1, one bin. A set
  // left at zeros also counts one bin, so it cannot beat a longer set. A second call on the same
  // binning would take the count for a step.
  int first = nint(lo), last = nint(hi), istep = n;
  if (first == 0) first = last;
  if (istep == 0) istep = 1;
  lo = first;
  step = istep;
  n = set_count(nb, first, last, istep);
}

void momentum_warning(int nb, const char* what) {
  for (int unit : {15, 11}) {
    unit_write(unit, "");
    unit_write(unit, " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    write_free(unit, {what, " for momentum transfer binnings ", nb});
    unit_write(unit, " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  }
}

// --- Descriptions --------------------------------------------------------

// The name part of every heading line.
constexpr const char* kName = "I3,'  \"',A10,'\" , generalized particle n. ',I4";

// The piece consumes four items in this order: lower limit, upper limit, number of bins, bin
// width. The opening parenthesis before the width is closed by wide_word, so that text must end
// with one.
std::string axis_line(const char* label, const char* unit_word, const char* wide_word) {
  return std::string("6X,'") + label + " coordinate: from ',1P,E11.4,' to ',E11.4,'" + unit_word +
         "',0P,I5,' bins (',1P,E11.4,'" + wide_word + "'";
}

// Heading block of binning nb; `head` opens it ("'1',/," or "/,"), `tail`
// closes it, `tail_items` are its items.
void write_block(int unit, int nb, const std::string& head, const std::string& tail, const FItems& tail_items) {
  // The format and its items are built side by side and must agree in number, order and type; the
  // first three items belong to kName. The tail comes last with its own items, which lets one
  // block serve both the printout and the result files. The widths must already be set by usbset.
  const int t = USRBN.itusbn[nb] % 10;
  const std::string name = USRCH.titusb[nb].str();
  FItems it{nb, name, USRBN.idusbn[nb]};
  std::string f = "(" + head + "3X,";
  auto add = [&](std::initializer_list<FItem> l) { it.insert(it.end(), l); };
  if (t == 2) {
    f += std::string("'Region    binning n. ',") + kName +
         ",/,6X,I5,' bins corresponding to the region sets:',/,"
         "6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, or',/,"
         "6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, or',/,"
         "6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions'";
    // usbset sets the counts of the two shorter sets to 1, so the largest of the three is the
    // number of bins. The limits and steps of the sets are held as doubles and are rounded back
    // for the integer fields.
    add({std::max({USRBN.nxbin[nb], USRBN.nybin[nb], USRBN.nzbin[nb]}), nint(USRBN.xlow[nb]), nint(USRBN.xhigh[nb]),
         nint(USRBN.dxusbn[nb]), nint(USRBN.ylow[nb]), nint(USRBN.yhigh[nb]), nint(USRBN.dyusbn[nb]),
         nint(USRBN.zlow[nb]), nint(USRBN.zhigh[nb]), nint(USRBN.dzusbn[nb])});
  } else if (t == 8) {
    f += std::string("'Reg/Lat/U binning n. ',") + kName +
         ",/,6X,I5,' bins corresponding to the region-related set:',/,"
         "6X,'from region ',I5,' to region ',I5,' in step of ',I5,' regions, and',/,"
         "6X,I5,' bins corresponding to the lattice-related set:',/,"
         "6X,'from lattice',I5,' to lattice',I5,' in step of ',I5,' lattices, and',/," +
         axis_line("U", " ux, ", " ux wide)");
    add({USRBN.nxbin[nb], nint(USRBN.xlow[nb]), nint(USRBN.xhigh[nb]), nint(USRBN.dxusbn[nb]), USRBN.nybin[nb],
         nint(USRBN.ylow[nb]), nint(USRBN.yhigh[nb]), nint(USRBN.dyusbn[nb]), USRBN.zlow[nb], USRBN.zhigh[nb],
         USRBN.nzbin[nb], USRBN.dzusbn[nb]});
  } else if ((t == 1 || t == 7) && USRBN.nybin[nb] < 2) {
    // With a single Phi bin the angle carries no information, so the heading drops its line and
    // calls the mesh R-Z. data_follow_text makes the same test, and the two must stay in step.
    f += std::string("'R - Z     binning n. ',") + kName + ",/," + axis_line("R", " cm, ", " cm wide)") + ",/," +
         axis_line("Z", " cm, ", " cm wide)") + ",/,6X,'axis coordinates: X =',1P,E11.4,', Y = ',1P,E11.4,' cm'";
    add({USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb], USRBN.zlow[nb], USRBN.zhigh[nb],
         USRBN.nzbin[nb], USRBN.dzusbn[nb], USRBN.xaxusb[nb], USRBN.yaxusb[nb]});
  } else if (t == 1 || t == 7) {
    f += std::string("'R-Phi-Z   binning n. ',") + kName + ",/," + axis_line("R", "  cm, ", " cm  wide)") + ",/," +
         axis_line("P", " rad, ", " rad wide)") + ",/," + axis_line("Z", "  cm, ", " cm  wide)") +
         ",/,6X,'axis coordinates: X =',1P,E11.4,', Y = ',1P,E11.4,' cm'";
    add({USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb], USRBN.ylow[nb], USRBN.yhigh[nb],
         USRBN.nybin[nb], USRBN.dyusbn[nb], USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.nzbin[nb], USRBN.dzusbn[nb],
         USRBN.xaxusb[nb], USRBN.yaxusb[nb]});
  } else {
    f += std::string("'Cartesian binning n. ',") + kName + ",/," + axis_line("X", " cm, ", " cm wide)") + ",/," +
         axis_line("Y", " cm, ", " cm wide)") + ",/," + axis_line("Z", " cm, ", " cm wide)");
    add({USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb], USRBN.ylow[nb], USRBN.yhigh[nb],
         USRBN.nybin[nb], USRBN.dyusbn[nb], USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.nzbin[nb], USRBN.dzusbn[nb]});
  }
  f += "," + tail + ")";
  it.insert(it.end(), tail_items.begin(), tail_items.end());
  write_fmt(unit, f, it);
}

// The indices are named in storage order with the first running fastest, which is the order in
// which the cells are written and the one cell_divisor relies on.
const char* data_follow_text(int nb) {
  const int t = USRBN.itusbn[nb] % 10;
  if (t == 2) return "Data follow in an array A(ir), format ";
  if (t == 8) return "Data follow in an array A(ir,il,iu), format ";
  if ((t == 1 || t == 7) && USRBN.nybin[nb] < 2) return "Data follow in a matrix A(ir,iz), format ";
  if (t == 1 || t == 7) return "Data follow in a matrix A(ir,ip,iz), format ";
  return "Data follow in a matrix A(ix,iy,iz), format ";
}

void symmetry_lines(int unit, int nb) {
  const int t = USRBN.itusbn[nb] % 10;
  if (t == 3) write_fmt(unit, "(6X,'+/- X symmetry requested and implemented')");
  if (t == 4) write_fmt(unit, "(6X,'+/- Y symmetry requested and implemented')");
  if (t == 5 || t == 7) write_fmt(unit, "(6X,'+/- Z symmetry requested and implemented')");
  if (USRBN.itusbn[nb] >= 10) write_fmt(unit, "(6X,'accurate deposition along the tracks requested')");
}

// narmbn must already be the number of reserved cells, which it is only after usbset; before that
// it is the share from the card. With 130 cells reserved out of 25000 the line shows 0.52 %.
void option_lines(int unit, int nb, bool strict_rotation) {
  if (USRBN.lntzer[nb]) write_fmt(unit, "(6X,'only non-zero cells will be printed')");
  if (USRBN.lrmabn[nb])
    write_fmt(unit, "(6X,'Reduced memory allocation (',F6.2,' %)')",
              {100.0 * USRBN.narmbn[nb] / static_cast<double>(ncells(nb))});
  if (std::fabs(USRBN.clusbn[nb] - 1.0) > kTiny)
    write_fmt(unit, "(6X,'Calibration factor: ',1P,E9.2,' a.u./GeV or au cm^2')", {USRBN.clusbn[nb]});
  if (USRBN.bkusbn[nb] > 0.0)
    write_fmt(unit, "(6X,'Birk law quenching factors: ',1P,E9.2,' g/(GeV cmq)',',',E9.2,' [g/(GeV cmq)]^2')",
              {USRBN.bkusbn[nb], USRBN.b2usbn[nb]});
  if (USRBN.tcusbn[nb] < 1e30) write_fmt(unit, "(6X,'Time cut off set at:',1P,E9.2,' s')", {USRBN.tcusbn[nb]});
  if (strict_rotation ? USRBN.krtnbn[nb] >= 1 : USRBN.krtnbn[nb] > 0)
    write_fmt(unit, "(6X,'Coordinate transformation #',I4,' applied to this binning')", {USRBN.krtnbn[nb]});
  if (USRBN.lsngbn[nb]) write_fmt(unit, "(6X,'Single precision storage requested for this binning')");
}

// The description of a result file: block, then the optional lines.
void result_description(int unit, int nb, bool end_of_run) {
  // A kind 8 block starts with a blank line, the others with the page control character 1. The
  // line announcing the data comes before the symmetry and option lines, so the values themselves
  // follow after those.
  const int t = USRBN.itusbn[nb] % 10;
  write_block(unit, nb, t == 8 ? "/," : "'1',/,", "/,6X,A,'(1(5x,1p,10(1x,e11.4)))',/", {data_follow_text(nb)});
  symmetry_lines(unit, nb);
  if (end_of_run && USRBN.ltrkbn[nb]) write_fmt(unit, "(6X,'this is a track-length binning')");
  option_lines(unit, nb, false);
}

// The kind code of the result files: the symmetric variants as plain meshes.
int kind_code(int nb) {
  // Keeps the tens digit and maps the last one: 3, 4 and 5 become 0, and 7 becomes 1. A kind of 17
  // is therefore written as 11, and 4 as 0. The symmetry itself is not recorded in the unformatted
  // description, although cell_divisor still accounts for it.
  const int it = USRBN.itusbn[nb];
  const int d = it % 10;
  const int base = (d == 0 || d == 1 || d == 2 || d == 8) ? d : (d == 7 ? 1 : 0);
  return 10 * (it / 10) + base;
}

// One unformatted record describes the binning. Its order and item sizes are the layout a reading
// program depends on, so a change here breaks the reading of existing files. The limits lose
// precision, being stored as 4-byte reals.
void description_record(int unit, int nb) {
  RecordWriter r;
  r.i4(nb).chars(USRCH.titusb[nb].view(), 10).i4(kind_code(nb)).i4(USRBN.idusbn[nb]);
  r.r4(real4(USRBN.xlow[nb])).r4(real4(USRBN.xhigh[nb])).i4(USRBN.nxbin[nb]);
  r.r4(real4(USRBN.dxusbn[nb]));
  r.r4(real4(USRBN.ylow[nb])).r4(real4(USRBN.yhigh[nb])).i4(USRBN.nybin[nb]);
  r.r4(real4(USRBN.dyusbn[nb]));
  r.r4(real4(USRBN.zlow[nb])).r4(real4(USRBN.zhigh[nb])).i4(USRBN.nzbin[nb]);
  r.r4(real4(USRBN.dzusbn[nb]));
  r.l4(USRBN.lntzer[nb]).r4(real4(USRBN.bkusbn[nb])).r4(real4(USRBN.b2usbn[nb]));
  r.r4(real4(USRBN.tcusbn[nb]));
  r.write(unit);
}

// --- Normalisation -------------------------------------------------------

// Primary weight times the volume of cell `cell` (1-based) of binning nb;
// region kinds by the primary weight only; mirrored meshes doubled.
double cell_divisor(int nb, long cell) {
  // Depends on the widths from usbset and, at the end of the run, on the total primary weight. The
  // result can be 0, for instance with no primary weight, so callers must test it before dividing.
  const double w = SUMCOU.weipri;
  const int t = USRBN.itusbn[nb] % 10;
  if (t == 2 || t == 8) return w;
  if (t == 1 || t == 7) {
    const double dr = USRBN.dxusbn[nb];
    // The radial index runs fastest, so the remainder of the cell number gives the ring. Its cross
    // section is pi dr^2 (2 ir - 1 + 2 rmin / dr): with rmin 0, dr 2 and ring 3 the radii are 4
    // and 6, and pi x 4 x 5 = 20 pi equals pi (36 - 16). The Phi width over 2 pi then takes the
    // share of one sector, which is 1 for a single Phi bin.
    const long ir = (cell - 1) % USRBN.nxbin[nb] + 1;
    double v = kPi * dr * dr * USRBN.dzusbn[nb] * (USRBN.dyusbn[nb] / (2.0 * kPi)) * w *
               (2.0 * ir - 1.0 + 2.0 * USRBN.xlow[nb] / dr);
    return t == 7 ? 2.0 * v : v;
  }
  // A mirrored mesh collects both halves in the cells of one, hence the doubled volume. Kind 6
  // needs no case, since usbset stops the run for it.
  double v = USRBN.dxusbn[nb] * USRBN.dyusbn[nb] * USRBN.dzusbn[nb] * w;
  return (t == 3 || t == 4 || t == 5) ? 2.0 * v : v;
}

void report_zero(int nb) {
  note_zero_normalisation(SUMCOU.weipri == 0.0 ? "Zero primary weight" : "Zero volume", "binning n.", nb);
}

// Normalise the cells of a full binning in place.
void normalise_full(int nb) {
  // Divides in place, so it must run once per binning. A cell with a zero divisor is set to 0,
  // which keeps infinities and NaNs out of the result file, and the flag gives one note per
  // binning rather than one per cell.
  const long n = ncells(nb);
  bool zero = false;
  for (long c = 1; c <= n; ++c) {
    const double d = cell_divisor(nb, c);
    if (d != 0.0) {
      set_mesh_value(nb, c - 1, mesh_value(nb, c - 1) / d);
    } else {
      set_mesh_value(nb, c - 1, 0.0);
      zero = true;
    }
  }
  if (zero) report_zero(nb);
}

// --- Per-event helpers -----------------------------------------------------

// Zero-skip selection: every cell different from 0 is taken, its number
// stored in the free words after kblnkl and its value moved to the front.
// Returns the count and the former position of the last one taken.
long select_nonzero(int nb, long& last_taken) {
  // Cells 0, 5, 0, 7 give the count 2, numbers 2 and 4, and last_taken 4. The values then stand as
  // 5, 7, 0, 7: old ones remain behind the front, so the caller must clear up to last_taken and
  // not just the count. The front position never passes the cell being read, so no unread value is
  // overwritten.
  const long n = ncells(nb);
  long nh = 0;
  last_taken = 0;
  for (long c = 1; c <= n; ++c) {
    const double v = mesh_value(nb, c - 1);
    if (v == 0.0) continue;
    // The room is tested before the number is stored. The words after kblnkl are scratch space
    // that the next binning's selection uses again, so a list must be written out before another
    // one is made.
    if (static_cast<long long>(ADDRCM.kblnkl) + nh + 1 > ADDRCM.mblnmx) zqabrt("USRBIN", " USRBIN-NHITCL");
    ++nh;
    BLNKCM.nstor(ADDRCM.kblnkl + nh) = static_cast<std::int32_t>(c);
    set_mesh_value(nb, nh - 1, v);
    last_taken = c;
  }
  return nh;
}

void write_event_heading(int unit, int nb, double w) {
  // ncase and mcase together form the event number, in 64 bits: mcase 2 and ncase 5 give
  // 2000000005.
  long long e = CASLIM.ncase + 1000000000LL * CASLIM.mcase;
  write_fmt(unit, "(/,3X,'Binning n:',I5,', \"',A10,'\",  Event #:',A14,', Primary(s) weight ',1P,E11.4)",
            {nb, USRCH.titusb[nb].str(), count_text14(e), w});
}

// The pairs of a list-form event output: cell numbers from `cellword`.
template <class CellOf>
void write_pairs(int unit, int nb, long nh, bool formatted, double w, bool with_mcase, CellOf cell_of) {
  // The values must already stand at the front of the binning, in the order of cell_of, which
  // takes a position counted from 1. The unformatted form is a heading record and one record with
  // the count and the pairs, written even for no hits. mcase is in the heading just for
  // reduced-memory lists, so the two list forms differ in length.
  if (!formatted) {
    RecordWriter h;
    h.i4(nb).i4(CASLIM.ncase).r4(real4(w));
    if (with_mcase) h.i4(CASLIM.mcase);
    h.write(unit);
    RecordWriter r;
    r.i4(static_cast<std::int32_t>(nh));
    for (long k = 1; k <= nh; ++k) r.i4(cell_of(k)).r4(real4(mesh_value(nb, k - 1)));
    r.write(unit);
  } else {
    write_event_heading(unit, nb, w);
    write_free(unit, {"   Number of hit cells:", static_cast<long>(nh)});
    FItems items;
    items.reserve(2 * nh);
    for (long k = 1; k <= nh; ++k) {
      items.emplace_back(cell_of(k));
      items.emplace_back(real4(mesh_value(nb, k - 1)));
    }
    // An event without hits still gets its heading and a count of 0 in the text form, but no line
    // of pairs.
    if (nh > 0) write_free(unit, items);
  }
}

}  // namespace

// --- Card readers ------------------------------------------------------------

void usrbin(const Array<double, 1, 6>& what, const FString<10>& card2) { read_card(what, card2, false); }

int usrbin_continued(bool eventbin) {
  // Returns the number of the binning still waiting for its continuation card of this type, or 0
  // if there is none.
  if (lfirst || nblast < 1 || USRBN.levtbn[nblast] != eventbin) return 0;
  return nblast;
}

void evtbin(const Array<double, 1, 6>& what, const FString<10>& card2) { read_card(what, card2, true); }

namespace {

// ROTPRBIN WHAT(2): the index of a transformation that a ROT-DEFI card
// defined (negative for its inverse). Any other would leave the binning
// untransformed without a word, or be read from beyond the table.
void refuse_undefined_transformation(const Array<double, 1, 6>& what) {
  const int j = nint(what[2]);
  // Zero leaves the transformation as it is and a size above 100000 removes it, as extpar does
  // below, so neither refers to a defined one and both pass.
  if (j == 0 || std::abs(j) > 100000 || rot_defined(j)) return;
  for (int unit : {11, 15})
    write_fmt(unit, "(/,1X,'*** ROTPRBIN: transformation n. ',I6,' is not defined by a ROT-DEFI card ***')", {j});
  zqstop_error();
}

}  // namespace

void extpar(int iprflg, const Array<double, 1, 6>& what, const FString<10>& card2) {
  // Without this, a TCQUENCH or ROTPRBIN card read before the first binning card would lose its
  // settings when that card initialises the records. read_card leaves the time cut, calibration,
  // quenching and storage settings alone, so these cards may come first.
  if (lfirst) initialise_records();
  if (iprflg == 2) refuse_undefined_transformation(what);
  if (iprflg == 1) {
    // A time cut (the reset value is 1E30) and the two Birks constants,
    // scaled to the units of the scoring and stored as 4-byte reals.
    const char* card = "TCQUENCH";
    opt::check_what_range(card, what, 1, 1);
    opt::check_what_between(card, what, 2, -opt::kMaxCardValue, kMaxBirks, "the first Birks constant in g/(cm**2 MeV)");
    opt::check_what_between(card, what, 3, -opt::kMaxCardValue, kMaxBirks,
                            "the second Birks constant in (g/(cm**2 MeV))**2");
  }
  // WHAT(4) to WHAT(6) give first binning, last binning and step; a missing last means the first
  // alone. From 2 to 8 in steps of 3, (8 - 2 + 3) / 3 = 3 passes reach 2, 5 and 8. A step against
  // the direction gives a count of zero or less and changes nothing. The 64-bit type keeps sums of
  // saturated values from overflowing.
  long long f = nint(what[4]), l = nint(what[5]), s = nint(what[6]);
  if (f < 1) f = 1;
  if (l < 1) l = f;
  if (s == 0) s = 1;
  const long long times = (l - f + s) / s;
  for (long long i = 0; i < times; ++i) {
    const long long nb = f + i * s;
    if ((s > 0 && nb > MXUSBN) || (s < 0 && nb < 1)) break;  // no later binning can exist
    // Skipped rather than ended, because with a negative step the numbers may start above the
    // table and come down into it.
    if (nb < 1 || nb > MXUSBN) continue;
    if (iprflg == 1) {
      // The same card sets either the calibration factor or the time cut, depending on SDUM. A
      // positive value is stored, a negative one restores the reset value, and zero leaves the
      // binning as it was.
      double& target = card2.view().substr(0, 8) == "CALIBRAT" ? USRBN.clusbn[nb] : USRBN.tcusbn[nb];
      const double reset = card2.view().substr(0, 8) == "CALIBRAT" ? 1.0 : 1e30;
      if (what[1] < -kTiny)
        target = reset;
      else if (what[1] > kTiny)
        target = what[1];
      // The first Birks constant decides for both: negative clears the pair, zero leaves it, and
      // the second constant is read only when the first is positive.
      if (what[2] < -kTiny) {
        USRBN.bkusbn[nb] = 0.0;
        USRBN.b2usbn[nb] = 0.0;
      } else if (what[2] > kTiny) {
        // From 1/MeV to 1/GeV is a factor of 1000, and its square for the second constant: 0.01
        // and 0.00001 on the card both become 10.
        USRBN.bkusbn[nb] = what[2] * 1000.0;
        USRBN.b2usbn[nb] = what[3] * 1000000.0;
      }
    } else {
      const int k = nint(what[1]);
      if (k < 0) {
        USRBN.lsngbn[nb] = false;
        USRBN.lrmabn[nb] = false;
      } else {
        // The last two digits ask for single precision and the hundreds give the memory share in
        // thousandths. A value of 501 sets both, with a share of 5. narmbn holds this share until
        // usbset replaces it by a number of cells. Reduced storage is a list of hit cells, so it
        // implies printing non-zero cells only.
        if (k % 100 >= 1) USRBN.lsngbn[nb] = true;
        if (k / 100 >= 1) {
          USRBN.lrmabn[nb] = true;
          USRBN.narmbn[nb] = k / 100;
          USRBN.lntzer[nb] = true;
        }
      }
      const int j = nint(what[2]);
      // A negative index is kept as it is, meaning the inverse transformation.
      if (std::abs(j) > 100000)
        USRBN.krtnbn[nb] = 0;
      else if (j != 0)
        USRBN.krtnbn[nb] = j;
    }
  }
}

void usrbin_reader(CardIo& io) { usrbin(io.what, io.sdum10); }
void evtbin_reader(CardIo& io) { evtbin(io.what, io.sdum10); }
void tcquench_reader(CardIo& io) { extpar(1, io.what, io.sdum10); }
void rotprbin_reader(CardIo& io) { extpar(2, io.what, io.sdum10); }

void usrbin_reset() {
  // The records themselves are not touched here; the next card finds lfirst set and initialises
  // them before storing anything.
  lfirst = true;
  nblast = 0;
  levten = false;
  loutpt = {};
  lowned = {};
  weipr0 = 0.0;
  ubrmsm_reset();
}

// --- Set-up --------------------------------------------------------------

void usbset() {
  // Turns the card values into final meshes and lays the accumulators one after the other in the
  // work area. It must run once, after the last card and before scoring or printing: it overwrites
  // its own input, such as the axis position of R-Z meshes and the steps of region sets.
  if (!USRBN.lusbin || USRBN.nusrbn < 1) return;
  const std::int32_t kubbgn = blnk_next_start();
  // The first word holds the number of binnings. It is written only if it lies inside the work
  // area, which earlier users may have filled already.
  if (kubbgn <= ADDRCM.mblnmx && kubbgn <= BLNKCM.words()) BLNKCM.nstor(kubbgn) = USRBN.nusrbn;
  std::int64_t p = kubbgn + 1;  // last word in use
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    const int t = USRBN.itusbn[nb] % 10;
    if (t == 0 || (t >= 3 && t <= 6)) {
      const bool sx = t == 3 || t == 6, sy = t == 4 || t == 6, sz = t == 5 || t == 6;
      // A mirrored mesh describes the positive half alone, so its lower limit on the mirrored axis
      // may not be negative.
      if ((sx && USRBN.xlow[nb] < -kTiny) || (sy && USRBN.ylow[nb] < -kTiny) || (sz && USRBN.zlow[nb] < -kTiny))
        stop_8230(nb);
      if (t == 6) {
        write_fmt(11,
                  "(/,/,1X,'******* Zqora stopped in Usrbin: \"usr/eventbin\" ','n. ',I4,' *******',/,1X,"
                  "'******* Combined X/Y/Z symmetries ','inihibited due to a bug ******')",
                  {nb});
        zqabrt("USRBIN", "USRBIN-SYMMETRY-NOT-YET-IMPLEMENTED");
      }
      // Missing counts take their defaults before check_axis divides by them.
      if (USRBN.nxbin[nb] < 1) USRBN.nxbin[nb] = 30;
      if (USRBN.nybin[nb] < 1) USRBN.nybin[nb] = 30;
      if (USRBN.nzbin[nb] < 1) USRBN.nzbin[nb] = 10;
      check_axis(nb, USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb], " X ");
      check_axis(nb, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.nybin[nb], USRBN.dyusbn[nb], " Y ");
      check_axis(nb, USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.nzbin[nb], USRBN.dzusbn[nb], " Z ");
    } else if (t == 1 || t == 7) {
      if (t == 7 && USRBN.zlow[nb] < -kTiny) stop_8230(nb);
      if (USRBN.nxbin[nb] < 1) USRBN.nxbin[nb] = 50;
      if (USRBN.nybin[nb] < 1) USRBN.nybin[nb] = 1;
      if (USRBN.nzbin[nb] < 1) USRBN.nzbin[nb] = 50;
      check_axis(nb, USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb], " R ");
      check_axis(nb, USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.nzbin[nb], USRBN.dzusbn[nb], " Z ");
      // On the card of a cylindrical mesh the two Y limits carry the X and Y of the axis. They are
      // saved before the same members take the Phi range from -pi to pi; in the other order the
      // axis would be lost.
      USRBN.xaxusb[nb] = USRBN.ylow[nb];
      USRBN.yaxusb[nb] = USRBN.yhigh[nb];
      USRBN.ylow[nb] = -kPi;
      USRBN.yhigh[nb] = kPi;
      USRBN.dyusbn[nb] = 2.0 * kPi / USRBN.nybin[nb];
      check_width(nb, USRBN.dyusbn[nb], "Phi");
    } else if (t == 2) {
      region_set(nb, USRBN.xlow[nb], USRBN.xhigh[nb], USRBN.nxbin[nb], USRBN.dxusbn[nb]);
      region_set(nb, USRBN.ylow[nb], USRBN.yhigh[nb], USRBN.nybin[nb], USRBN.dyusbn[nb]);
      region_set(nb, USRBN.zlow[nb], USRBN.zhigh[nb], USRBN.nzbin[nb], USRBN.dzusbn[nb]);
      // One bin per region of the longest set; the other sets run in parallel.
      const int nx = USRBN.nxbin[nb], ny = USRBN.nybin[nb], nz = USRBN.nzbin[nb];
      // On a tie the earlier set gives the count. Sets of 4, 2 and 3 regions leave 4 x 1 x 1, so
      // the product of the counts is the number of bins.
      if (nx >= ny && nx >= nz) {
        USRBN.nybin[nb] = USRBN.nzbin[nb] = 1;
      } else if (ny >= nz) {
        USRBN.nxbin[nb] = USRBN.nzbin[nb] = 1;
      } else {
        USRBN.nxbin[nb] = USRBN.nybin[nb] = 1;
      }
    } else if (t == 8) {
      // A region x lattice x U binning takes no coordinate transformation, so one given by
      // ROTPRBIN is dropped. Reversed region or lattice limits shrink to the upper one alone,
      // while reversed U limits end with zero width and stop the run at check_width.
      USRBN.krtnbn[nb] = 0;
      if (nint(USRBN.xhigh[nb]) < nint(USRBN.xlow[nb])) USRBN.xlow[nb] = USRBN.xhigh[nb];
      if (nint(USRBN.yhigh[nb]) < nint(USRBN.ylow[nb])) USRBN.ylow[nb] = USRBN.yhigh[nb];
      if (USRBN.zlow[nb] > USRBN.zhigh[nb]) USRBN.zlow[nb] = USRBN.zhigh[nb];
      for (int* n : {&USRBN.nxbin[nb], &USRBN.nybin[nb], &USRBN.nzbin[nb]})
        if (*n == 0) *n = 1;
      // Up to here the first two counts are steps from the card. They are saved in the width
      // members before set_count replaces them by numbers of bins. From region 1 to 9 in steps of
      // 4 this leaves width 4 and 3 bins.
      USRBN.dxusbn[nb] = USRBN.nxbin[nb];
      USRBN.dyusbn[nb] = USRBN.nybin[nb];
      USRBN.dzusbn[nb] = (USRBN.zhigh[nb] - USRBN.zlow[nb]) / USRBN.nzbin[nb];
      check_width(nb, USRBN.dzusbn[nb], " Z ");
      USRBN.nxbin[nb] = set_count(nb, nint(USRBN.xlow[nb]), nint(USRBN.xhigh[nb]), USRBN.nxbin[nb]);
      USRBN.nybin[nb] = set_count(nb, nint(USRBN.ylow[nb]), nint(USRBN.yhigh[nb]), USRBN.nybin[nb]);
    }
    // Options that every kind shares.
    if (USRBN.ipusbn[nb] == 0) USRBN.ipusbn[nb] = 11;
    // A USRBIN binning writes its whole mesh unless its memory is reduced, so the request for
    // non-zero cells only is dropped for the rest.
    if (!USRBN.levtbn[nb] && !USRBN.lrmabn[nb]) USRBN.lntzer[nb] = false;
    if (!in(USRBN.idusbn[nb], {208, 211, 228, 241})) {
      USRBN.bkusbn[nb] = 0.0;
      USRBN.b2usbn[nb] = 0.0;
    }
    // Reduced memory goes first. ROTPRBIN sets the non-zero flag together with it, so such a
    // momentum binning loses both and prints two warnings.
    if (USRBN.lmombn[nb] && USRBN.lrmabn[nb]) {
      USRBN.lrmabn[nb] = false;
      momentum_warning(nb, " Reduced memory not yet implemented ");
    }
    if (USRBN.lmombn[nb] && USRBN.lntzer[nb]) {
      USRBN.lntzer[nb] = false;
      momentum_warning(nb, " Non-zero cells only not yet implemented ");
    }
    // Storage.
    const long n = checked_cells(nb);
    long nvalues = n;
    if (USRBN.lrmabn[nb]) {
      // The share is applied per started thousand cells: 5 thousandths of 25000 cells give 5 x (25
      // + 1) = 130. The cap at n keeps a large share from reserving more than the full mesh.
      const long long reserved = static_cast<long long>(USRBN.narmbn[nb]) * (n / 1000 + 1);
      USRBN.narmbn[nb] = static_cast<int>(reserved < n ? reserved : n);
      nvalues = USRBN.narmbn[nb];
    }
    // Single precision values are addressed in 4-byte words. After an odd number of them one word
    // is left unused, so that p is even again for the next binning.
    if (USRBN.lsngbn[nb]) {
      USRBN.kbusbn[nb] = static_cast<int>(p + 1);
      p += nvalues;
      if (p % 2 == 1) ++p;
    } else {
      // Double precision values are addressed in 8-byte words, which needs an even p: with 10
      // words in use the next value takes words 11 and 12, the 8-byte word 10 / 2 + 1 = 6.
      if (p % 2 == 1) {
        write_fmt(11, "(/,1X,'***** not correct real*8 alignment in blank ','common for binning data ',I6,' *****')", {nb});
        zqstop_error();
      }
      USRBN.kbusbn[nb] = static_cast<int>(p / 2 + 1);
      p += 2 * nvalues;
    }
    // A reduced binning also needs one integer word per reserved cell for the cell numbers, placed
    // right behind its values.
    if (USRBN.lrmabn[nb]) {
      USRBN.kausbn[nb] = static_cast<int>(p + 1);
      p += USRBN.narmbn[nb];
      if (p % 2 == 1) ++p;
    }
    USRBN.nusdbn[nb] = 0;
    ADDRCM.kublst = static_cast<std::int32_t>(std::min<std::int64_t>(p + 1, INT32_MAX));
    // A binning that does not fit is not cleared, since that would write beyond the area. The loop
    // goes on adding up, so that blnk_claim below is handed the space that all binnings together
    // need.
    if (p + 1 > ADDRCM.mblnmx || p + 1 > BLNKCM.words()) continue;
    for (long k = 0; k < nvalues; ++k) set_mesh_value(nb, k, 0.0);
    if (USRBN.lrmabn[nb])
      for (long k = 0; k < USRBN.narmbn[nb]; ++k) BLNKCM.nstor(USRBN.kausbn[nb] + k) = 0;
  }
  static constexpr BlnkKind kind{"usrbin", "binning"};
  blnk_claim(kind, kubbgn, p + 1, ADDRCM.mblnmx, ADDRCM.kubbgn, ADDRCM.kublst);
  if (USRBN.luschr) ZQGSCO.lntchr = true;
}

// --- Printout ------------------------------------------------------------

void usbpro() {
  // Prints the meshes as usbset left them, with defaults, ordered limits and widths, so it belongs
  // after the set-up.
  write_fmt(11, "(/,/,1X,'******* ','\"usrbin\"',' option:')");
  if (USRBN.nusrbn < 1) {
    write_fmt(11, "(/,/,1X,'No user binning defined')");
    return;
  }
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    const int t = USRBN.itusbn[nb] % 10;
    write_block(11, nb, "/,", "/,6X,'data will be printed on unit ',I4,' (unformatted ','if < 0)'", {USRBN.ipusbn[nb]});
    if ((t == 1 || t == 7) && std::fabs(USRBN.xaxusb[nb]) + std::fabs(USRBN.yaxusb[nb]) > kTiny)
      write_fmt(11, "(6X,'Binning axis set at X=',1P,E11.4,', Y=',E11.4,' cm')", {USRBN.xaxusb[nb], USRBN.yaxusb[nb]});
    if (!USRCH.dequsb[nb].blank() && USRBN.idusbn[nb] == 240)
      write_fmt(11, "(6X,'Fluence-to-dose-equivalent conversion set:',A10)", {USRCH.dequsb[nb].str()});
    if (USRBN.jdusbn[nb] != 0)
      write_fmt(11, "(6X,'Secondary selection criterium: ','generalized particle n. ',I12,' (',A15,')')",
                {USRBN.jdusbn[nb], filter_description(USRBN.jdusbn[nb])});
    symmetry_lines(11, nb);
    if (USRBN.levtbn[nb])
      write_fmt(11, "(6X,'unnormalized data will be printed event by event')");
    else
      write_fmt(11, "(6X,'normalized (per unit volume) data will be printed',' at the end of the run')");
    if (USRBN.ltrkbn[nb]) write_fmt(11, "(6X,'this is a track-length binning')");
    option_lines(11, nb, true);
  }
}

// --- EVENTBIN output -------------------------------------------------------

void usevst() {
  if (!USRBN.lusevt) return;
  // Unformatted units are handled first, then text ones, each in its own pass over the binnings.
  // usbend uses the same split.
  for (bool formatted : {false, true}) {
    UnitPass pass(kUsrbinWords, formatted ? FileForm::Formatted : FileForm::Unformatted);
    for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
      if (!USRBN.levtbn[nb] || (USRBN.ipusbn[nb] >= 1) != formatted) continue;
      auto found = pass.search(nb, USRBN.ipusbn[nb]);
      if (!found) continue;
      const int unit = found->unit;
      // The file header is asked for by the search and comes before the first description on the
      // unit; binnings sharing a unit add their descriptions behind it.
      if (found->header) {
        if (formatted)
          write_text_header(unit, true);
        else
          write_unf_title(unit);
      }
      loutpt[nb] = unit;
      lowned[nb] = std::find(pass.units().begin(), pass.units().end(), unit) != pass.units().end();
      // Each description goes out once, at the start of the run; the events written later by
      // usevpr carry just the binning number and a short heading.
      if (formatted)
        result_description(unit, nb, false);
      else
        description_record(unit, nb);
    }
  }
  weipr0 = 0.0;
}

bool eventbin_holds_unit(int unit) {
  // A unit already closed no longer counts as held, even though loutpt still has its number.
  if (!USRBN.lusevt || !unit_is_open(unit)) return false;
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb)
    if (USRBN.levtbn[nb] && lowned[nb] && loutpt[nb] == unit) return true;
  return false;
}

void usevpr() {
  if (!USRBN.lusevt) return;
  // weipri is a running sum, so the event's own weight is the growth since the last call: from 7
  // to 7.5 gives 0.5. Call this once at the end of each event; the cells are written unnormalised
  // and then cleared.
  const double w = SUMCOU.weipri - weipr0;
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    if (!USRBN.levtbn[nb] || loutpt[nb] == 0) continue;
    const int unit = loutpt[nb];
    const bool formatted = USRBN.ipusbn[nb] >= 1;
    // Three storage forms are treated apart: a reduced list with its own cell numbers, a full mesh
    // of which the non-zero cells are picked out, and a full mesh written whole. The first two
    // write pairs, the last bare values in cell order.
    if (USRBN.lrmabn[nb]) {
      const long nh = reduced_list_merge(nb, MergeCaller::EventEnd);
      write_pairs(unit, nb, nh, formatted, w, true, [&](long k) { return BLNKCM.nstor(USRBN.kausbn[nb] + k - 1); });
      for (long k = 0; k < nh; ++k) {
        set_mesh_value(nb, k, 0.0);
        BLNKCM.nstor(USRBN.kausbn[nb] + k) = 0;
      }
      // The list is empty again for the next event.
      USRBN.nusdbn[nb] = 0;
    } else if (USRBN.lntzer[nb]) {
      long last = 0;
      const long nh = select_nonzero(nb, last);
      write_pairs(unit, nb, nh, formatted, w, false, [&](long k) { return BLNKCM.nstor(ADDRCM.kblnkl + k); });
      // Clears up to the last cell taken, not just nh cells, because select_nonzero leaves old
      // values behind the front.
      for (long k = 0; k < last; ++k) set_mesh_value(nb, k, 0.0);
    } else {
      const long n = ncells(nb);
      if (!formatted) {
        RecordWriter h;
        h.i4(nb).i4(CASLIM.ncase).r4(real4(w)).i4(CASLIM.mcase);
        h.write(unit);
        RecordWriter r;
        for (long k = 0; k < n; ++k) r.r4(real4(mesh_value(nb, k)));
        r.write(unit);
      } else {
        write_event_heading(unit, nb, w);
        write_values_10(unit, n, [&](long k) { return mesh_value(nb, k); });
      }
      for (long k = 0; k < n; ++k) set_mesh_value(nb, k, 0.0);
    }
  }
  // Updated after the loop, so that the binnings of one event share the same weight.
  weipr0 = SUMCOU.weipri;
}

// --- End of run ------------------------------------------------------------

void usbend() {
  if (!USRBN.lusbin) return;
  // Reduced lists are merged and normalised before either pass.
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    // The merge is handed cell_divisor because an entry's place in the list says nothing about its
    // volume; that follows from the cell number stored with it.
    if (USRBN.levtbn[nb] || !USRBN.lrmabn[nb]) continue;
    bool zero = false;
    reduced_list_merge(nb, MergeCaller::RunEnd, [nb](int cell) { return cell_divisor(nb, cell); }, &zero);
    if (zero) report_zero(nb);
  }
  for (bool formatted : {false, true}) {
    UnitPass pass(kUsrbinWords, formatted ? FileForm::Formatted : FileForm::Unformatted);
    for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
      if (USRBN.levtbn[nb] || (USRBN.ipusbn[nb] >= 1) != formatted) continue;
      auto found = pass.search(nb, USRBN.ipusbn[nb]);
      if (!found) continue;
      const int unit = found->unit;
      if (found->header) {
        if (formatted)
          write_text_header(unit, false);
        else
          write_unf_header(unit);
      }
      // A binning matches one of the two passes, so its mesh is divided once. Reduced lists were
      // normalised above and must not be divided again.
      if (!USRBN.lrmabn[nb]) normalise_full(nb);
      const long n = ncells(nb);
      const long nh = USRBN.nusdbn[nb];
      auto cell_of = [nb](long k) { return BLNKCM.nstor(USRBN.kausbn[nb] + k - 1); };
      if (!formatted) {
        description_record(unit, nb);
        RecordWriter r;
        // A reduced binning has one record more than a full one: the number of pairs, which a
        // reader needs to size the record that follows.
        if (USRBN.lrmabn[nb]) {
          r.i4(static_cast<std::int32_t>(nh)).write(unit);
          r.clear();
          for (long k = 1; k <= nh; ++k) r.i4(cell_of(k)).r4(real4(mesh_value(nb, k - 1)));
        } else {
          for (long k = 0; k < n; ++k) r.r4(real4(mesh_value(nb, k)));
        }
        r.write(unit);
      } else {
        result_description(unit, nb, true);
        if (USRBN.lrmabn[nb]) {
          write_fmt(unit, "(6X,'Number of cells printed:',I9)", {static_cast<long>(nh)});
          FItems items;
          // Five pairs fill a line, so 12 cells take lines of 5, 5 and 2. An empty list prints its
          // count of 0 and no pairs.
          for (long k = 1; k <= nh; k += 5) {
            items.clear();
            for (long m = k; m <= nh && m < k + 5; ++m) {
              items.emplace_back(cell_of(m));
              items.emplace_back(static_cast<double>(real4(mesh_value(nb, m - 1))));
            }
            write_fmt(unit, "(5X,5(I11,1X,1P,E11.4))", items);
          }
        } else {
          write_values_10(unit, n, [&](long k) { return mesh_value(nb, k); });
        }
      }
    }
    // The units of this pass are closed before the next pass opens its own.
    pass.close_all();
  }
  // Every EVENTBIN unit opened or taken over, once; the main output and
  // the error log never.
  std::vector<int> closed{11};
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    if (!USRBN.levtbn[nb] || loutpt[nb] == 0 || !lowned[nb]) continue;
    // Several EVENTBIN binnings may share a unit, so its number is remembered at the first
    // closing. Starting the list with 11 keeps the main output open.
    if (std::find(closed.begin(), closed.end(), loutpt[nb]) != closed.end()) continue;
    closed.push_back(loutpt[nb]);
    unit_close(loutpt[nb]);
  }
}

}  // namespace zqora
