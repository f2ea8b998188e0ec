// The geometry section of the input, GEOBEGIN to GEOEND: on the first pass
// the options are applied, the geometry input and listing units chosen, the
// reader run inside a block of the work area, the per-region arrays
// reserved and the closing card read; every later pass skips the section.
#include <cmath>
#include <string>

#include "geometry/geoinput.h"
#include "geometry/navigation.h"
#include "input/cardtext.h"
#include "input/inputfiles.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/scexfl.h"
#include "records/stepsz.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// Longer cards keep their full length. Padding a short one guarantees that card[0] and the fixed
// columns up to 80 exist, since substr throws when its start lies past the end of the text.
std::string pad80(std::string s) {
  if (s.size() < 80) s.resize(80, ' ');
  return s;
}

// Next active card of the input (preprocessor lines applied, inactive cards
// passed over); comments and format switches are passed over when asked.
bool next_card(int& lu, std::string& card, bool skip_comments, bool skip_switches, const char* routine,
               bool abort_at_eof = true) {
  // The preprocessor state may already be inactive on entry, so it is asked for before the first
  // card is read.
  bool active = lflprs("", lu);
  for (;;) {
    if (!input_read(lu, card)) {
      // At the end of a unit, a true lflpri means reading goes on from the unit it leaves in lu.
      // When it is false the input is exhausted, which a caller looking for an optional card
      // accepts by passing abort_at_eof false.
      if (lflpri("", lu)) continue;
      if (!abort_at_eof) return false;
      zqabrt(routine, "EOF WHILE READING INPUT");
    }
    // Preprocessor lines are handled before the active test: inside an inactive stretch they are
    // what can switch reading on again.
    if (!card.empty() && card[0] == '#') {
      active = lflprp(card, lu);
      continue;
    }
    if (!active) continue;
    card = pad80(card);
    if (skip_comments && card[0] == '*') continue;
    if (skip_switches) {
      bool lnxcrd = false;
      frfxfm(card, lnxcrd, false);
      if (lnxcrd) continue;
    }
    return true;
  }
}

// A keyword card read in free or fixed format.
void keyword_card(const std::string& card, FString<8>& key, Array<double, 1, 6>& what, FString<8>& sdum,
                  const char* routine) {
  what = Array<double, 1, 6>{};
  sdum.clear();
  if (GLOBAL.lfrfmt) {
    ParseResult el;
    parse(card, el, 132);
    // In free format, element 1 is the keyword, elements 2 to 7 are WHAT(1) to WHAT(6) and element
    // 8 is SDUM. A card with no elements gives a blank keyword, which the callers then refuse as
    // unknown.
    key = el.nelem >= 1 ? el.txelem[1].view() : std::string_view();
    for (int i = 1; i <= 6; ++i) {
      // Absent or blank elements leave the WHAT at the zero set above.
      if (i + 1 > el.nelem || el.txelem[i + 1].blank()) continue;
      double v = 0.0;
      if (!read_free(std::string(el.txelem[i + 1].trimmed()), {v})) {
        write_free(11, {" Invalid value on GEOEND card WHAT=", i, " Value= ", el.txelem[i + 1].trimmed()});
        write_free(15, {" Invalid value on GEOEND card WHAT=", i, " Value= ", el.txelem[i + 1].trimmed()});
        zqabrt(routine, "Invalid WHAT value.");
      }
      what[i] = v;
    }
    if (el.nelem >= 8) sdum = el.txelem[8].view();
  } else {
    // Fixed format: keyword in columns 1-8, WHAT(i) in the ten columns from offset 10*i (WHAT(1)
    // in 11-20, WHAT(6) in 61-70), SDUM in 71-78. The card must be padded beforehand, or the later
    // substr calls would throw.
    key = std::string_view(card).substr(0, 8);
    for (int i = 1; i <= 6; ++i) {
      auto v = read_real_field(std::string_view(card).substr(static_cast<std::size_t>(10 * i), 10), 0);
      if (!v) {
        write_free(11, {" Invalid value on GEOEND card WHAT=", i, " Value= ", std::string_view(card).substr(static_cast<std::size_t>(10 * i), 10)});
        write_free(15, {" Invalid value on GEOEND card WHAT=", i, " Value= ", std::string_view(card).substr(static_cast<std::size_t>(10 * i), 10)});
        zqabrt(routine, "Invalid WHAT value.");
      }
      what[i] = *v;
    }
    sdum = std::string_view(card).substr(70, 8);
  }
}

// Units a geometry file may not take over. choose_units tests for the current input unit and for
// 11 first, so naming one of those is accepted and simply means no separate file.
bool system_unit(long u) { return u == 1 || u == 2 || u == 5 || u == 6 || u == 11 || u == 15 || u == 16 || u >= 95; }

[[noreturn]] void refuse_unit(const char* which, long u) {
  const char* f = "(/,' *** Geometry ',A,' unit',I12,' is reserved by the program or out of range,',"
                  "' execution terminated ***')";
  write_fmt(11, f, {which, static_cast<long long>(u)});
  write_fmt(15, f, {which, static_cast<long long>(u)});
  zqstop_error(" GEOINP:RESERVED-GEOMETRY-UNIT");
}

// Geometry input and output units of a GEOBEGIN card: whether a file-name
// card follows for each.
struct Units {
  int lingeo, lougeo;
  bool infile, outfile;
};

// Zero, negative or unchanged WHATs keep the defaults, the current input unit and listing unit 11.
// For example, with luinpt 5, WHAT(3)=25 gives lingeo 25 and a name card to read, while WHAT(3)=5
// changes nothing.
Units choose_units(const Array<double, 1, 6>& what, int luinpt) {
  Units u{luinpt, 11, false, false};
  const long i3 = cardtext::nint_what(what[3]);
  if (i3 > 0 && i3 != luinpt) {
    if (system_unit(i3)) refuse_unit("input", i3);
    u.lingeo = static_cast<int>(i3);
    u.infile = true;
  }
  const long i4 = cardtext::nint_what(what[4]);
  if (i4 > 0 && i4 != 11) {
    if (system_unit(i4)) refuse_unit("output", i4);
    u.lougeo = static_cast<int>(i4);
    u.outfile = true;
  }
  return u;
}

// The file name of a name card (blank when none).
std::string card_name(const std::string& card) { return std::string(ftext_trim(std::string_view(card).substr(0, 80))); }

// Opens the file and makes it the baseline level of the input. Callers must set the baseline back
// to the starting unit before they leave the file through lflpri.
void open_geometry_file(const std::string& name, int lingeo, int& luinpt, const char* routine) {
  std::string c = name;
  int lu = lingeo;
  if (!lflpro(c, lu)) zqabrt(routine, "IMPOSSIBLE TO OPEN GEOMETRY INPUT FILE");
  luinpt = lu;
  if (!lflprb("", lu)) zqabrt(routine, "IMPOSSIBLE TO SET BASELINE I/O");
}

// Takes len 4-byte words after the last used word kblnkl, zeroes them and advances kblnkl, so
// successive calls stack their arrays and the order of calls fixes the layout. bgn is the word
// before the first usable one: the array occupies bgn+1 to lst.
void reserve(const char* what, std::int32_t& bgn, std::int32_t& lst, std::int64_t len, const char* message) {
  const std::int32_t k = ADDRCM.kblnkl;
  // bgn is forced even so that callers can halve it exactly into an offset in 8-byte units. With
  // kblnkl 101, "Comsco " gets 102 and the other arrays 104; with 100, both rules give 102. The
  // label is compared with its trailing blank, so editing it for the message would also change the
  // alignment.
  bgn = (k + 1) % 2 == 0 ? k + 1 : k + 2;
  if (std::string_view(what) != "Comsco ") bgn = (k + 2) % 2 == 0 ? k + 2 : k + 3;
  // The end is computed in 64 bits and narrowed after the checks, so a huge region count is
  // reported as lack of space instead of wrapping round.
  const std::int64_t last = bgn + len;
  if (last >= ADDRCM.ktmbgn || last > BLNKCM.words()) {
    write_fmt(11, "(/,1X,'***** Insufficient space for ',A,'allocation in the blank common *****',/,1X,I5,"
                  "' cells needed ',I5,' available')",
              {what, static_cast<long long>(last - bgn + 1), static_cast<long long>(ADDRCM.ktmbgn - bgn)});
    zqstop_error();
  }
  lst = static_cast<std::int32_t>(last);
  write_fmt(11, message, {bgn + 1, lst});
  for (std::int32_t w = bgn + 1; w <= lst; ++w) BLNKCM.nstor(w) = 0;
  ADDRCM.kblnkl = lst;
}

}  // namespace

// luinpt may move to the geometry file and back during the call, but must equal its starting value
// at the end. The file-name cards, the closing card and its continuation are read through
// next_card, the geometry itself by zqxcgi.
void geoinp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg) {
  const FString<8> sd(sdum);
  if (sd == "COMBNAME") GLOBAL.lnmgeo = true;
  if (sd == "ZQOGG") GLOBAL.kflgeo = 3;
  lflprs("", luinpt);
  const int lustart = luinpt;
  COMEPS.dsmamx = what[2];
  // Written as a negated comparison so that a NaN, for which every comparison is false, is refused
  // too.
  if (!(std::fabs(what[2]) <= 1e20)) {
    // the tracking scales derived from it would overflow
    write_fmt(11, "(/,' *** GEOBEGIN accuracy parameter',1P,G12.4,' out of range, execution terminated ***')", {what[2]});
    zqstop_error(" GEOINP:ACCURACY-OUT-OF-RANGE");
  }
  {
    const long w5 = cardtext::nint_what(what[5]);
    if (w5 < 1) {
      COMEPS.ipropt = 3;
    } else {
      // The last three digits must be 1, 2 or 3, otherwise they are replaced by 3 and the
      // thousands kept: 1002 stays 1002, 1007 and 1000 both become 1003, and 5 becomes 3.
      const long low = w5 % 1000;
      COMEPS.ipropt = static_cast<std::int32_t>((low >= 1 && low <= 3) ? w5 : w5 - low + 3);
    }
  }
  Units u = choose_units(what, luinpt);
  std::string card, geofile;
  // Both name cards are read from the starting unit, input name first and output name second,
  // which is why the geometry file is opened after them.
  if (u.infile) {
    next_card(luinpt, card, false, false, "GEOINP");
    geofile = card_name(card);
    if (!geofile.empty()) {
      write_fmt(11, "(/,1X,80('*'),/,1X,'*** Geometry input  unit #',I4,' file:',1X,A80,/,1X,80('*'),/)",
                {u.lingeo, pad80(geofile)});
    } else {
      // A blank name means the geometry follows in the current input.
      u.lingeo = luinpt;
    }
  }
  if (u.outfile) {
    // Running out of input here is not fatal: the listing falls back to unit 11, as it does when
    // the named file cannot be opened.
    if (!next_card(luinpt, card, false, false, "GEOINP", false)) {
      u.lougeo = 11;
    } else {
      const std::string name = card_name(card);
      if (!name.empty()) {
        OpenSpec opts;
        opts.status = FileStatus::New;
        if (!unit_open(u.lougeo, name, opts)) u.lougeo = 11;
      }
      if (u.lougeo != 11)
        write_fmt(11, "(/,1X,80('*'),/,1X,'*** Geometry output unit #',I4,' file:',1X,A80,/,1X,80('*'),/)",
                  {u.lougeo, pad80(name)});
    }
  }
  if (!geofile.empty()) open_geometry_file(geofile, u.lingeo, luinpt, "GEOINP");
  ADDRCM.kgmbgn = ADDRCM.kblnkl + 2;
  BLNKCM.nstor(ADDRCM.kgmbgn) = ADDRCM.kgmbgn;
  GEODEB.igprfl = static_cast<std::int32_t>(cardtext::nint_what(what[6]));
  nregs = 0;
  // zqxcgi receives the start of the block in length; what it leaves there is added to kgmbgn
  // below to give the last word.
  std::int32_t length = ADDRCM.kgmbgn;
  if (GLOBAL.lflgeo) {
    int lin = luinpt;
    zqxcgi(length, lin, u.lougeo);
    if (!geofile.empty()) {
      // The baseline returns to the starting unit, passed with a minus sign, before any level is
      // closed. The loop then closes levels until the starting unit is current again, and a level
      // that will not close aborts the run.
      int lu = -lustart;
      if (!lflprb("", lu)) zqabrt("GEOINP", "ERROR SETTING BACK THE BASELINE LEVEL");
      luinpt = lin;
      while (luinpt != lustart) {
        if (!lflpri("", luinpt)) zqabrt("GEOINP", "ERROR CLOSING THE GEOMETRY INPUT FILE");
      }
    } else {
      luinpt = lin;
    }
  }
  ADDRCM.kgmlst = ADDRCM.kgmbgn + length;
  if (ADDRCM.kgmlst > ADDRCM.ktmbgn) {
    write_fmt(11, "(/,1X,'***** Insufficient space for geometry ','allocation in the blank common *****',/,1X,I5,"
                  "' cells needed ',I5,' available')",
              {ADDRCM.kgmlst - ADDRCM.kgmbgn + 1, ADDRCM.ktmbgn - ADDRCM.kgmbgn});
    zqstop_error();
  }
  write_fmt(11, "('0NGEOM=',I10,',   NGLAST=',I10)", {ADDRCM.kgmbgn, ADDRCM.kgmlst});
  // This must precede the reserve calls, which allocate from kblnkl upwards. A block ending at
  // 1000 sets 1001, so the first array gets bgn 1002.
  ADDRCM.kblnkl = ADDRCM.kgmlst + 1;
  nregs = nregcg = GOMLOC.irtru;
  // Eight words per region, that is four 8-byte values. The two step-size arrays below take one
  // such value per region plus two more.
  reserve("Comsco ", ADDRCM.kcmbgn, ADDRCM.kcmlst, 8LL * GOMLOC.irtru,
          "(/,' **** Stars/Energy accumulation arrays start at',' location ',I8,' and end at ',I8,' (I*4 addr.)',' ****')");
  SCEXFL.icmbgn = ADDRCM.kcmbgn / 2;
  reserve("Stepmn ", ADDRCM.ksmbgn, ADDRCM.ksmlst, 2LL * GOMLOC.irtru + 4,
          "(/,' **** Minimum step size array start at',' location ',I8,' and end at ',I8,' (I*4 addr.)',' ****')");
  STEPSZ.ismbgn = ADDRCM.ksmbgn / 2;
  reserve("Stepmx ", ADDRCM.ksxbgn, ADDRCM.ksxlst, 2LL * GOMLOC.irtru + 4,
          "(/,' **** Maximum step size array start at',' location ',I8,' and end at ',I8,' (I*4 addr.)',' ****')");
  STEPSZ.isxbgn = ADDRCM.ksxbgn / 2;
  {
    // Repeated here because the reset above is made only when a geometry file was opened.
    int lu = -lustart;
    if (!lflprb("", lu)) zqabrt("GEOINP", "ERROR SETTING BACK THE STARTING BASELINE LEVEL");
  }
  // The closing GEOEND card.
  next_card(luinpt, card, true, true, "GEOINP");
  FString<8> key, sd2;
  Array<double, 1, 6> w{};
  keyword_card(card, key, w, sd2, "GEOINP");
  write_fmt(11, "(A80)", {std::string_view(card).substr(0, 80)});
  if (!(key == "GEOEND")) {
    write_free(11, {" *** Geoinp: unknown input card ", key.trimmed(), " ***"});
    write_free(15, {" *** Geoinp: unknown input card ", key.trimmed(), " ***"});
    zqstop_error();
  }
  // DEBUG is recognised anywhere within the eight characters of SDUM.
  if (sd2.view().find("DEBUG") != std::string_view::npos) {
    // The scan box from this card; intervals and error allowance from the
    // optional "&" continuation (below 1: 20 intervals, 500 errors).
    int nx = 20, ny = 20, nz = 20, mxerlm = 500;
    if (next_card(luinpt, card, true, true, "GEOINP", false)) {
      FString<8> k2, s3;
      Array<double, 1, 6> w2{};
      keyword_card(card, k2, w2, s3, "GEOINP");
      if (k2 == "GEOEND" && s3.view().find('&') != std::string_view::npos) {
        write_fmt(11, "(A80)", {std::string_view(card).substr(0, 80)});
        // Values are rounded and capped at a million, which keeps the conversion to int in range:
        // 0.5 gives the default, 12.6 gives 13, 5e7 gives 1000000.
        auto count = [](double x, int dflt) { return x < 1.0 ? dflt : (x > 1e6 ? 1000000 : static_cast<int>(std::lround(x))); };
        nx = count(w2[1], 20);
        ny = count(w2[2], 20);
        nz = count(w2[3], 20);
        mxerlm = count(w2[4], 500);
      } else {
        // The card belongs to whatever comes after the geometry, so it is put back for the next
        // reader. Without this a card would be lost after each DEBUG that has no continuation.
        input_backspace(luinpt);
      }
    }
    // WHAT(4) to WHAT(6) are passed ahead of WHAT(1) to WHAT(3); keep this order.
    geodbg(w[4], w[5], w[6], w[1], w[2], w[3], nx, ny, nz, mxerlm);
  }
  {
    int lu = 0;
    if (!lflprb("", lu)) zqabrt("GEOINP", "ERROR RESETTING THE I/O BASELINE LEVEL");
  }
  // A GEOEND card read from a unit other than the one holding GEOBEGIN ends the run here.
  if (luinpt != lustart) zqabrt("GEOINP", "MISMATCH BETWEEN INITIAL AND FINAL I/O UNIT");
}

// Passes over the section without storing geometry, leaving the input just after GEOEND and its
// optional continuation. The last card read by the loop stays in card and is decoded again below
// for its SDUM.
void geoskp(const Array<double, 1, 6>& what, std::string_view, int& luinpt) {
  lflprs("", luinpt);
  const int lustart = luinpt;
  Units u = choose_units(what, luinpt);
  std::string card, geofile;
  if (u.infile && GLOBAL.lflgeo) {
    next_card(luinpt, card, true, false, "GEOSKP");
    geofile = card_name(card);
    if (geofile.empty()) u.lingeo = luinpt;
  }
  // Read merely to step past it: the output file is not opened on this pass.
  if (u.outfile) next_card(luinpt, card, false, false, "GEOSKP", false);
  if (!geofile.empty()) open_geometry_file(geofile, u.lingeo, luinpt, "GEOSKP");
  // In fixed format, columns 7 and 8 must be blank, so a longer keyword starting with GEOEND does
  // not match. The free-format test looks at the first element wherever it stands on the card.
  auto is_geoend = [](const std::string& c) { return c.compare(0, 8, "GEOEND  ") == 0; };
  auto is_geoend_free = [](const std::string& c) {
    ParseResult el;
    parse(c, el, 132);
    return el.nelem >= 1 && el.txelem[1] == "GEOEND";
  };
  bool found = false;
  bool file_done = false;  // the geometry file has ended: the next data card must be GEOEND
  if (GLOBAL.lflgeo || GLOBAL.kflgeo == 2) {
    bool active = lflprs("", luinpt);
    while (!found) {
      if (!input_read(luinpt, card)) {
        // At the end of the geometry file the baseline goes back to the starting unit first, then
        // lflpri leaves the file, and the unit reached must be the starting one. Reading then goes
        // on there to find GEOEND.
        if (!geofile.empty() && !file_done && luinpt != lustart) {
          int lu = -lustart;
          if (!lflprb("", lu)) zqabrt("GEOSKP", "IMPOSSIBLE TO SET STARTING I/O");
          if (!lflpri("", luinpt)) zqabrt("GEOSKP", "2700: LUINPT!=LINGEO");
          if (luinpt != lustart) zqabrt("GEOSKP", "4000: LUINPT!=LINGEO");
          file_done = true;
          continue;
        }
        if (lflpri("", luinpt)) continue;
        zqabrt("GEOSKP", "EOF WHILE LOOKING FOR GEOEND");
      }
      if (!card.empty() && card[0] == '#') {
        active = lflprp(card, luinpt);
        continue;
      }
      if (!active) continue;
      card = pad80(card);
      if (card[0] == '*') continue;
      // Geometry cards are passed over without being offered to frfxfm; format switches are looked
      // for only between the end of the geometry file and GEOEND.
      if (file_done) {
        bool lnxcrd = false;
        frfxfm(card, lnxcrd, false);
        if (lnxcrd) continue;
      }
      // Before the geometry file has ended, or when the geometry is inline, other cards are simply
      // dropped. A GEOEND found inside the separate file ends the loop but fails the unit check
      // that follows.
      if (is_geoend(card) || (GLOBAL.lfrfmt && is_geoend_free(card))) found = true;
      else if (file_done) zqabrt("GEOSKP", "UNEXPECTED INPUT CARD");
    }
  }
  if (luinpt != lustart) zqabrt("GEOSKP", "MISMATCH BETWEEN INITIAL AND FINAL I/O UNIT");
  {
    int lu = 0;
    if (!lflprb("", lu)) zqabrt("GEOSKP", "ERROR RESETTING THE I/O BASELINE LEVEL");
  }
  FString<8> key, sd2;
  Array<double, 1, 6> w{};
  keyword_card(card, key, w, sd2, "GEOSKP");
  if (!(key == "GEOEND")) {
    write_free(11, {" *** Geoskp: unknown input card ", key.trimmed(), " ***"});
    write_free(15, {" *** Geoskp: unknown input card ", key.trimmed(), " ***"});
    zqstop_error();
  }
  // Same look-ahead as in geoinp, so that both passes leave the input at the same card: a
  // continuation is consumed, anything else put back. The scan itself is not run again.
  if (sd2.view().find("DEBUG") != std::string_view::npos) {
    if (next_card(luinpt, card, true, true, "GEOSKP", false)) {
      FString<8> k2, s3;
      Array<double, 1, 6> w2{};
      keyword_card(card, k2, w2, s3, "GEOSKP");
      if (!(k2 == "GEOEND" && s3.view().find('&') != std::string_view::npos)) input_backspace(luinpt);
    }
  }
}

}  // namespace zqora
