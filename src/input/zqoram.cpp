// The main driver and its card loop.
//
// The input is read in ordered passes: in pass n only the cards whose
// keyword belongs to pass n are processed, the others are skipped and
// counted; the input is re-read while cards of later passes remain. Every
// processed card is echoed and handed to the reader of its keyword.
#include "input/zqoram.h"

#include <cmath>
#include <memory>
#include <string>

#include "biasing/biasing.h"
#include "input/cardtext.h"
#include "input/ckexpr.h"
#include "geometry/geoinput.h"
#include "input/globdef.h"
#include "input/inputfiles.h"
#include "input/paprop.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/clsccm.h"
#include "records/beamcm.h"
#include "records/brprhv.h"
#include "records/cmelds.h"
#include "records/cmemfl.h"
#include "records/csmcry.h"
#include "records/fheavy.h"
#include "records/usplc.h"
#include "records/cdwrcm.h"
#include "records/chrtdf.h"
#include "records/cmphnu.h"
#include "records/ctitle.h"
#include "records/dcdrbs.h"
#include "records/dpdxcm.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/frbkcm.h"
#include "records/genflg.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/lowneu.h"
#include "records/mulhd.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "records/wwindw.h"
#include "records/opphcm.h"
#include "records/zqxmat.h"
#include "input/startstop.h"
#include "input/zeroin.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "runtime/workarea.h"

namespace zqora {

// A value in w columns with d significant digits: fixed point (and four
// trailing blanks) for magnitudes from 0.1 up to below `upper`, otherwise
// scientific notation with one digit before the point. A value that rounds
// up to `upper` is written in scientific notation too.
std::string fixed_or_scientific(double x, int w, int d, double upper) {
  const std::string g = "(G" + std::to_string(w) + "." + std::to_string(d) + ")";
  const std::string e = "(1P,E" + std::to_string(w) + "." + std::to_string(d) + ")";
  double a = std::fabs(x);
  std::vector<std::string> r;
  if (a >= 0.1 && a < upper) {
    r = format_fmt(g, {x});
    if (!r.empty() && r[0].find('E') == std::string::npos) return r[0];
  }
  r = format_fmt(e, {x});
  return r.empty() ? std::string(static_cast<std::size_t>(w), ' ') : r[0];
}

namespace {

DispatchHook dispatch_hook = nullptr;
StartHook start_hook = nullptr;

constexpr long kStopSkipLines = 10000000;

// State of the card loop, kept for the whole run.
struct LoopState {
  int ipass = 0;
  int ncskip = 0;
  int ncread = 0;
  int luinpt = 5;
  bool lokinp = true, lokins = true;
  bool lfrfsv = false, lfrfms = false;
  bool lcrfvx = true;
  int nvxlcr = 0;
  int iexccd = 0;
  bool lnwdef = false;
  bool lstart = false;
  bool lseedi = false;
  bool lfanal = false;  // forced-analogue flag of the GLOBAL card
  int ieof = 0;
  bool force_end = false;  // the rest of the pass was dropped after a STOP card
  Array<double, 1, 6> what{};
  FString<10> sdum10;
  FString<8> cntcrd;
};

const Array<double, 1, 6> whatdm{};

// One WHAT of the echo: magnitudes from 0.1 up to below 10,000 in
// fixed-point with 4 significant digits and four trailing blanks, all others
// in scientific notation with one digit before the point and four after.
std::string echo_value(double x) { return fixed_or_scientific(x, 11, 4, 10000.0); }

// The echo of a card: keyword, six WHATs and the SDUM.
void echo_card(const FString<8>& cntcrd, const Array<double, 1, 6>& what, const FString<10>& sdum10) {
  std::string line = " ***** Next control card *****   ";
  line += cntcrd.str();
  for (int j = 1; j <= 6; ++j) {
    line += ' ';
    line += echo_value(what[j]);
  }
  line += "  ";
  line += sdum10.str();
  unit_write(11, "");
  unit_write(11, line);
  unit_write(11, "");
}

// The START card: checks, set-up and the event loop. Returns false when
// the run must stop.
bool start_card(LoopState& s) {
  if (start_hook) start_hook(s.what);
  StartState st{s.lstart, s.lseedi, s.lfanal};
  bool go = zqoram_start(s.what, st);
  s.lstart = st.lstart;
  return go;
}

// Drop the lines after a skipped STOP card up to the end of the base input.
void skip_after_stop(LoopState& s) {
  std::string line;
  for (long n = 0; n < kStopSkipLines; ++n) {
    line.clear();
    if (!input_read(s.luinpt, line)) {
      if (lflpri("", s.luinpt)) continue;
      return;
    }
    ++s.ncread;
    if (!line.empty() && line[0] == '#') s.lokinp = lflprp(line, s.luinpt);
  }
}

// What a card's reader and the dispatch hook are handed of the card.
CardIo card_io_of(const LoopState& s, int isw, std::string_view acard) {
  CardIo io;
  io.keyword = s.cntcrd;
  io.isw = isw;
  io.what = s.what;
  io.sdum10 = s.sdum10;
  io.acard = acard;
  return io;
}

void report_dispatch(const LoopState& s, int isw, std::string_view acard) {
  if (!dispatch_hook) return;
  dispatch_hook(card_io_of(s, isw, acard));
}

// The start of the run before the first card.
void prologue(int kflgeo, LoopState& s) {
  zqoram_start_up(kflgeo);
  s.lfrfsv = s.lfrfms = GLOBAL.lfrfmt;
  s.lokinp = s.lokins = lflprr("", s.luinpt);
}

}  // namespace

// The low-energy neutron records as loaded. They are large (the thermal
// tables), so they are copied from one static copy rather than from
// temporaries, which unoptimised builds keep on the stack.
void reset_low_energy_neutron_records() {
  static const Lowneu lowneu{};
  static const Chlwnt chlwnt{};
  static const Lownpt lownpt{};
  LOWNEU = lowneu;
  CHLWNT = chlwnt;
  LOWNPT = lownpt;
}

void set_dispatch_hook(DispatchHook hook) { dispatch_hook = hook; }
void set_start_hook(StartHook hook) { start_hook = hook; }

void reset_input_state_for_tests() {
  GLOBAL = Global{};
  GLOBCH = Globch{};
  CTITLE = Ctitle{};
  GENFLG = Genflg{};
  CHGNFL = Chgnfl{};
  BLNTMP = Blntmp{};
  RRCOUN = Rrcoun{};
  WWINDW = Wwindw{};
  DCDRBS = Dcdrbs{};
  reset_biasing_for_tests();
  THRSCM = Thrscm{};
  EMFSWT = Emfswt{};
  EMFRGN = Emfrgn{};
  MULHD = Mulhd{};
  DPDXCM = Dpdxcm{};
  ENLSSF = Enlssf{};
  BRPRHV = Brprhv{};
  CMPHNU = Cmphnu{};
  PAREVT = Parevt{};
  NUCFLG = Nucflg{};
  CMELDS = Cmelds{};
  CMEMFL = Cmemfl{};
  USPLC = Usplc{};
  FHEAVY = Fheavy{};
  BEAMCM = Beamcm{};
  std::construct_at(&FRBKCM);  // in place: its channel tables are megabytes
  reset_low_energy_neutron_records();
  USRBN = Usrbn{};
  USRBX = Usrbx{};
  USRTC = Usrtc{};
  USRYL = Usryl{};
  USRSNC = Usrsnc{};
  ZQXMAT = Zqxmat{};
  GOMLOC = Gomloc{};  // the geometry's places in the work area, reset below
  {
    static const Opphcm fresh{};  // a temporary of this size would sit on the stack
    OPPHCM = fresh;
  }
  CSMCRY = Csmcry{};
  {
    static const Clsccm fresh{};  // its GENSTK maps are too large for a temporary
    CLSCCM = fresh;
  }
  ATNUCM = Atnucm{};
  ATNUCH = Atnuch{};
  // A fresh, zero-filled work area: every run places its tables from the
  // bottom again, the density factors first.
  blnk_reset(ADDRCM.mblnmx);
  reset_random_generator();
  preproc_reset();
  input_reset();
  reset_units();
}

namespace {

// What the loop does after a step.
enum class Next { card, next, leave };

// The next card image: from the voxel file's own cards while they last,
// else from the input. False at the end of the input.
bool read_card(LoopState& s, std::string& raw, std::string& acard, bool& from_voxel, bool& again) {
  if (s.lcrfvx) {
    std::string vcard;
    vxlcrr(vcard, s.nvxlcr);
    if (s.nvxlcr < 1) {
      s.nvxlcr = 0;
      s.lcrfvx = false;
      GLOBAL.lfrfmt = s.lfrfms;
      s.lokinp = s.lokins;
      again = true;
      return true;
    }
    if (s.nvxlcr == 1) {
      s.lfrfms = GLOBAL.lfrfmt;
      GLOBAL.lfrfmt = false;
      s.lokins = s.lokinp;
      s.lokinp = true;
    }
    acard = vcard;
    from_voxel = true;
    return true;
  }
  raw.clear();
  if (!input_read(s.luinpt, raw)) return false;
  acard = raw;
  return true;
}

// End of the input: back to an including file, or a new pass over the
// input when cards were skipped, or START (or STOP after a START) assumed.
Next end_of_input_reached(LoopState& s) {
  if (s.ieof != 1 && lflpri("", s.luinpt)) return Next::next;
  if (s.ieof != 1 && s.ncskip >= 1) {
    ++s.ipass;
    s.ncread = 0;
    GLOBAL.lfrfmt = s.lfrfsv;
    s.ncskip = 0;
    s.lokinp = s.lokins = lflprr("", s.luinpt);
    s.lfrfms = GLOBAL.lfrfmt;
    s.nvxlcr = 0;
    s.lcrfvx = true;
    s.luinpt = 5;
    input_rewind(5);
    return Next::next;
  }
  // The input is exhausted: a conditional section or an included file still
  // open is refused here as at the start of every pass, rather than running
  // without the cards it hid.
  if (s.ieof != 1) lflprr("", s.luinpt);
  s.what = whatdm;
  s.sdum10.clear();
  s.ieof = 1;
  unit_write(11, "");
  unit_write(11, "");
  if (s.lstart) {
    unit_write(11, " Unexpected end of input: STOP assumed");
    unit_write(11, "");
    s.cntcrd = "STOP";
    report_dispatch(s, kw::STOP, "");
    zqoram_stop();
    return Next::leave;
  }
  unit_write(11, " Unexpected end of input: START assumed");
  unit_write(11, "");
  s.cntcrd = "START";
  bool go_on = start_card(s);
  report_dispatch(s, kw::START, "");
  return go_on ? Next::next : Next::leave;
}

// Preprocessor directives, cards the preprocessor leaves out, comments,
// annotations and format switches: Next::next when the line is no card.
Next screen_line(LoopState& s, std::string& acard, bool from_voxel) {
  ++s.ncread;
  // Preprocessor directive, handed over whole: the preprocessor refuses
  // what stands beyond the card columns.
  if (!acard.empty() && acard[0] == '#') {
    if (from_voxel) zqabrt("ZQORAM", "PREPROCESSOR CARD FROM VOXEL FILE");
    s.lokinp = lflprp(acard, s.luinpt);
    return Next::next;
  }
  const bool overlong = GLOBAL.lfrfmt && free_card_cut(acard);
  if (acard.size() > static_cast<std::size_t>(kCardColumns)) acard.resize(kCardColumns);
  acard.resize(kCardColumns, ' ');

  if (!s.lokinp) {
    if (from_voxel) zqabrt("ZQORAM", "VOXEL FILE CARD PREPROCESSOR INHIBITED");
    return Next::next;
  }
  // A free-format card is read from its first 132 columns only: a card
  // that would lose a field to that cut is refused.
  if (overlong && acard[0] != '*') stop_on_overlong_line(acard);
  // Comment.
  if (acard[0] == '*' || ftext_len(acard) == 0) {
    if (from_voxel) zqabrt("ZQORAM", "COMMENT CARD FROM VOXEL FILE");
    if (s.ipass == 0)
      unit_write(11, " *----------------   " + acard.substr(1, 79) + "   ----------------*");
    return Next::next;
  }
  // Annotations.
  if (std::size_t k = acard.find('!'); k != std::string::npos) {
    if (from_voxel) zqabrt("ZQORAM", "INLINE COMMENT FROM VOXEL FILE");
    if (k == 0) ckexpr(acard);
    else if (ftext_len(std::string_view(acard).substr(0, k)) == 0) ckexpr(std::string_view(acard).substr(k));
    std::fill(acard.begin() + static_cast<long>(k), acard.end(), ' ');
  }
  if (std::size_t k = acard.find('*'); k != std::string::npos) {
    if (from_voxel) zqabrt("ZQORAM", "INLINE COMMENT FROM VOXEL FILE");
    if (ftext_len(std::string_view(acard).substr(0, k)) == 0) ckexpr(std::string_view(acard).substr(k));
  }
  // Format switch or blank line.
  bool lnxcrd = false;
  frfxfm(acard, lnxcrd, true);
  return lnxcrd ? Next::next : Next::card;
}

// A card skipped in this pass: a skipped geometry is passed over, and
// everything after a skipped STOP card is dropped.
void skip_card(LoopState& s, int isw) {
  if (isw == kw::GEOBEGIN) {
    geoskp(s.what, s.sdum10.view().substr(0, 8), s.luinpt);
    s.lokinp = lflprs("", s.luinpt);
  } else if (isw == kw::STOP) {
    skip_after_stop(s);
    s.force_end = true;
  }
}

// A keyword with no reader: an obsolete card is ignored (Next::next), an
// unknown one stops the run.
Next unknown_card(const LoopState& s) {
  bool obsolete = false;
  for (int o = 1; o <= MXCDOB; ++o)
    if (CDWRCH.codobs[o].view() == s.cntcrd.view()) obsolete = true;
  if (obsolete) {
    unit_write(11, " **** Obsolete Input card: ignored !!!!!!!!! ****");
    return Next::next;
  }
  unit_write(11, "  **** Unknown Input card !!!!!!!!! ****");
  zqstop_error();
}

// Order rules and the defaults before the first counted card.
void order_and_defaults(LoopState& s, int isw) {
  ++s.iexccd;
  if (isw == kw::TITLE || isw == kw::COMMENT || isw == kw::GLOBAL) --s.iexccd;
  if (isw == kw::GLOBAL && s.iexccd > 0) {
    unit_write(11, " **** Option out of order !!!! ****");
    zqabrt("ZQORAM", "MAIN:GLOBAL OUT OF ORDER");
  }
  if (isw != kw::TITLE && isw != kw::DEFAULTS && isw != kw::COMMENT && isw != kw::GLOBAL) {
    if (ADDRCM.krflst < 1) blnini(kBlniniFirstCall, s.what, s.sdum10.view().substr(0, 8));
    if (!s.lnwdef) {
      s.lnwdef = true;
      deflts(whatdm, "NEW-DEFA");
    }
  }
}

// The card's reader, with the loop state it may change.
void read_with_reader(LoopState& s, int isw, const std::string& acard) {
  CardIo io = card_io_of(s, isw, acard);
  io.luinpt = s.luinpt;
  io.lokinp = s.lokinp;
  io.lfanal = s.lfanal;
  io.lseedi = s.lseedi;
  card_reader(isw)(io);
  report_dispatch(s, isw, acard);
  s.what = io.what;
  s.sdum10 = io.sdum10;
  s.luinpt = io.luinpt;
  s.lokinp = io.lokinp;
  s.lfanal = io.lfanal;
  s.lseedi = io.lseedi;
  if (isw == kw::GLOBAL) s.lfrfsv = GLOBAL.lfrfmt;
  // A refused COMPOUND card ends the run unfinished.
  if (io.lexit) zqstop_error();
}

// One card: decoded, skipped or echoed, checked, and handed to START, STOP
// or its reader.
Next process_card(LoopState& s, const std::string& acard) {
  int isw = 0;
  bool lskip = false;
  cncprs(acard, s.ipass, s.cntcrd, s.what, s.sdum10, isw, lskip, s.ncskip, s.ncread, s.luinpt);
  if (lskip) {
    skip_card(s, isw);
    return Next::next;
  }
  echo_card(s.cntcrd, s.what, s.sdum10);
  if (isw < 1 || isw > MXCDWR) return unknown_card(s);
  order_and_defaults(s, isw);
  if (isw == kw::START) {
    bool go_on = start_card(s);
    report_dispatch(s, isw, acard);
    return go_on ? Next::next : Next::leave;
  }
  if (isw == kw::STOP) {
    // The run summary belongs to the event loop; a geometry-only run
    // returns without it in any case.
    report_dispatch(s, isw, acard);
    zqoram_stop();
    return Next::leave;
  }
  if (isw == kw::DEFAULTS) s.lnwdef = true;
  read_with_reader(s, isw, acard);
  return Next::next;
}

}  // namespace

void zqoram(int kflgeo) {
  LoopState s;
  prologue(kflgeo, s);
  std::string raw;
  for (;;) {
    bool end_of_input = s.ieof == 1 || s.force_end;
    s.force_end = false;
    std::string acard;
    bool from_voxel = false, again = false;
    if (!end_of_input && !read_card(s, raw, acard, from_voxel, again)) end_of_input = true;
    if (again) continue;
    Next next = end_of_input ? end_of_input_reached(s) : screen_line(s, acard, from_voxel);
    if (next == Next::card) next = process_card(s, acard);
    if (next == Next::leave) return;
  }
}

}  // namespace zqora
