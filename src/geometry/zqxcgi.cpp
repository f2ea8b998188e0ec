// The combinatorial-geometry reader: the title card, the bodies and the
// regions are read in fixed columns or in name-based free format, checked,
// counted and copied in one normalised layout to the scratch unit; the
// geometry block is laid out in the work area and filled by the body and
// region passes, then the volumes, lattice cells, safety-distance modes and
// the name check follow.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "input/cardtext.h"
#include "input/ckexpr.h"
#include "input/inputfiles.h"
#include "input/names.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/ctitle.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/strings.h"
#include "runtime/units.h"

namespace zqora {
namespace {

constexpr int kScratch = 16;
constexpr int kMaxHeldDirectives = 10;
constexpr int kMaxHeldComments = 20;
const Token kMarker("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f");

std::string pad(std::string s, std::size_t n = 132) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

// Fixed-point field of a body parameter, its decimals chosen by magnitude.
std::string param_field(double v, bool wide) {
  const double a = std::fabs(v);
  const char* f;
  if (a >= 0.001 && a <= 9.9999) f = wide ? "(F22.19)" : "(F20.17)";
  else if (a <= 999.99) f = wide ? "(F22.17)" : "(F20.15)";
  else if (a <= 99999.0) f = wide ? "(F22.15)" : "(F20.13)";
  else if (a <= 9999900.0) f = wide ? "(F22.13)" : "(F20.11)";
  else if (a <= 9.9999e8) f = wide ? "(F22.11)" : "(F20.9)";
  else if (a <= 9.9999e10) f = wide ? "(F22.9)" : "(F20.7)";
  else f = wide ? "(1PD22.15)" : "(1PD20.13)";
  return format_fmt(f, {v})[0];
}

// The reader's card source: preprocessor lines, inactive cards and the end
// of included files are handled here.
struct Cards {
  int& lin;
  bool active = true;
  std::string previous;  // the card before the last one read
  std::string last;

  // `whole_line`: the card's elements may stand anywhere on the line (the
  // name-based body and region cards), so text beyond the card columns is
  // refused rather than lost.
  void read(std::string& card, const char* label, bool whole_line = false) {
    for (;;) {
      if (!input_read(lin, card)) {
        if (lflpri("", lin)) continue;
        write_fmt(11, "(/,' *** End of the geometry input reached (',A,'), the geometry is incomplete ***')",
                  {label});
        zqabrt("ZQXCGI", std::string(label) + ": EOF");
      }
      card = pad(card);
      if (card[0] == '#') {
        active = lflprp(card, lin);
        continue;
      }
      if (!active) continue;
      if (whole_line && card[0] != '*' && card[0] != '!' && text_beyond_card(card))
        stop_on_overlong_line(card);
      previous = last;
      last = card;
      return;
    }
  }
};

bool is_comment(const std::string& c) { return c[0] == '*' || c[0] == '!'; }
bool blank(std::string_view s) { return ftext_len(s) == 0; }

void scratch(std::string_view line) { unit_write(kScratch, ftext_trim(line)); }
void scratch_comment(const std::string& card) { scratch(std::string_view(card).substr(0, 80)); }

void itype_error(std::string_view type, int lougeo) {
  std::vector<FItem> items{type};
  for (int i = 1; i <= 21; ++i) items.emplace_back(kBodyTypes[i]);
  write_fmt(lougeo, "(' ITYPE = ',A3,'  does not equal any of the following:',/,2X,21(A3,2X))", items);
  zqstop_error();
}

[[noreturn]] void no_space(const char* what, std::int64_t needed, std::int64_t available) {
  write_fmt(11, "(/,1X,'***** Insufficient space for geometry ','allocation in the blank common *****',/,1X,I12,"
                "' cells needed ',I12,' available',/,1X,A)",
            {static_cast<long long>(needed), static_cast<long long>(available), what});
  zqstop_error(" ZQXCGI:INSUFFICIENT-SPACE");
}


struct HeldBody {
  bool held = false;
  FString<3> type;
  FString<8> name;
  int number = 0;
  int it = 0;
  double p[31] = {};
  int np = 0;
  bool after_parameters = false;  // a parameter continuation card was read
  std::vector<std::string> directives;
};

}  // namespace

std::string body_parameter_line(const double* p, int n, bool wide, std::string lead) {
  for (int i = 0; i < 6; ++i) lead += param_field(i < n ? p[i] : 0.0, wide);
  return lead;
}

namespace {

// --- the reader's state -------------------------------------------------------------

// What the sections of one geometry share: the card source, the body
// directives in force and the counts that size the geometry block.
struct Reader {
  int lin;     // input unit (the preprocessor's includes switch it)
  int lougeo;  // geometry output unit
  Cards cards;
  bool named = false;  // name-based free format
  std::string card;    // the card just read
  // Body directives ($start_expansion, $start_translat, $start_transform).
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xt = 0.0, yt = 0.0, zt = 0.0;
  int irottr = 0;
  // From the title card.
  int ivlflg = 0;     // how the region volumes are given
  bool high = false;  // fixed-format bodies in high accuracy (a negative IDBG)
  // Counted by the body and region passes for the layout of the block.
  std::int64_t nma = 1;   // words of ma
  std::int64_t nfpd = 4;  // words of fpd
  int nbody = 0;
  int irtru = 0;          // regions
  int numr = 0;           // zones
  std::int64_t nazt = 0;  // sum of the regions' |NAZ|
  int icread = 0;
  RegionTables tables;  // the region tables, once laid out
  // The bodies' names as written (name-based), in body order: a name holds
  // 8 characters, so a longer one written in a region must be checked
  // against these.
  std::vector<std::string> body_names;
  // The regions' names as written (name-based), in region order.
  std::vector<std::string> region_names;

  Reader(int lingeo, int lougeo_) : lin(lingeo), lougeo(lougeo_), cards{lin, true, {}, {}} {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
};

// A body directive ($start_..., $end_...) on the card just read, taken into
// the reader's state.
bool directive(Reader& r) {
  return r.card[0] == '$' &&
         lextrt(r.card, r.lexfct, r.ltrans, r.lrottr, r.expfct, r.xt, r.yt, r.zt, r.irottr, r.lougeo);
}

void open_scratch() {
  unit_close(kScratch);
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  if (!unit_open(kScratch, "", opts)) zqabrt("ZQXCGI", "CANNOT OPEN THE GEOMETRY SCRATCH UNIT");
}

// --- title ------------------------------------------------------------------------------

// The title card (after comments, and blank cards in name-based format):
// the volume option, the debug and accuracy options and the title.
void read_title(Reader& r) {
  std::string& card = r.card;
  for (;;) {
    r.cards.read(card, r.named ? "1000" : "1400");
    if (is_comment(card)) {
      ckexpr(card);
      scratch_comment(card);
      continue;
    }
    if (r.named && blank(card)) continue;
    break;
  }
  int ivlflg = 0, idbg = 0;
  FString<60> title;
  if (r.named) {
    ParseResult el;
    parse(card, el, 132);
    if (el.nelem >= 1) read_free(std::string(el.txelem[1].trimmed()), {ivlflg});
    if (el.nelem >= 2) read_free(std::string(el.txelem[2].trimmed()), {idbg});
    if (el.nelem >= 3) {
      // The title runs from the third element to the end of the card.
      std::size_t pos = 0;
      for (int e = 1; e <= 3; ++e) {
        pos = card.find(std::string(el.txelem[e].trimmed()), pos);
        if (pos == std::string::npos) break;
        if (e < 3) pos += el.txelem[e].len_trim();
      }
      if (pos != std::string::npos) title = std::string_view(card).substr(pos, 60);
    }
  } else {
    ivlflg = static_cast<int>(read_int_field(card.substr(0, 5)).value_or(0));
    idbg = static_cast<int>(read_int_field(card.substr(5, 5)).value_or(0));
    title = std::string_view(card).substr(20, 60);
  }
  CTITLE.rungeo = title;
  r.ivlflg = ivlflg;
  r.high = idbg < 0;
  CI7FRM.li7frm = std::abs(idbg) > 99;
  PAREM.idbg = std::abs(idbg) % 10;
  write_fmt(r.lougeo, "('1',/,/,10X,A60,/,/,20X,'IVLFLG=',I2,10X,'IDBG =',I2,/)", {title.view(), ivlflg, PAREM.idbg});
}

// --- bodies in fixed format ---------------------------------------------------------

// Parameters k0 .. k0 + count - 1 of a fixed-format body card, in fields of
// 10 columns (22 in high accuracy) from column 11.
void read_body_fields(const Reader& r, const std::string& c, double* p, int k0, int count) {
  const int width = r.high ? 22 : 10;
  for (int i = 0; i < count; ++i) {
    auto v = read_real_field(
        std::string_view(c).substr(static_cast<std::size_t>(10 + width * i), static_cast<std::size_t>(width)),
        r.high ? 15 : 3);
    if (!v) {
      write_fmt(r.lougeo, "(/,' *** Body parameter that is not a number:',/,1X,A)", {ftext_trim(c)});
      if (r.lougeo != 11) write_fmt(11, "(/,' *** Body parameter that is not a number:',/,1X,A)", {ftext_trim(c)});
      zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
    }
    p[k0 + i] = *v;
  }
}

// The rest of a fixed-format body whose first card gave p[0..]: the second
// card of high accuracy, the copy to the scratch unit and the cards of the
// parameters beyond six.
void finish_fixed_body(Reader& r, int it, const std::string& type, int number, double* p) {
  const int nfield = r.high ? 3 : 6;
  const int npar = 6 + kBodyExtra[it];
  if (r.high && npar >= 4) {
    r.cards.read(r.card, "5200");
    read_body_fields(r, r.card, p, 3, 3);
  }
  scratch(body_parameter_line(p, 6, false, "  " + type + format_fmt("(I5)", {number})[0]));
  r.nma += 8;
  if (kBodyExtra[it] > 0) {
    r.nfpd += kBodyExtra[it];
    int got = 6;
    while (got < npar) {
      r.cards.read(r.card, "5500");
      if (is_comment(r.card)) {
        scratch_comment(r.card);
        continue;
      }
      if (directive(r)) {
        scratch(r.card);
        continue;
      }
      const int n = std::min(nfield, npar - got);
      read_body_fields(r, r.card, p, got, n);
      got += n;
    }
    for (int k = 6; k < npar; k += 6)
      scratch(body_parameter_line(p + k, std::min(6, npar - k), false, std::string(10, ' ')));
  }
  r.nfpd += 4;
}

// Bodies in fixed format up to the END card.
void read_fixed_bodies(Reader& r) {
  std::string& card = r.card;
  for (;;) {
    r.cards.read(card, "4900");
    if (is_comment(card)) {
      scratch_comment(card);
      continue;
    }
    if (directive(r)) {
      scratch(card);
      continue;
    }
    if (blank(card)) continue;
    ++r.nbody;
    r.nfpd += 6;
    std::string type = card.substr(2, 3);
    if (type == "RAW") type = "WED";
    auto num = read_int_field(card.substr(5, 5));
    if (!num) itype_error(type, r.lougeo);
    int number = static_cast<int>(*num);
    double p[31] = {};
    const int it = body_type_index(type);
    if (it == 0) itype_error(type, r.lougeo);
    read_body_fields(r, card, p, 0, r.high ? 3 : 6);
    if (it == 21) {
      if (VXLGCM.lvxlgm) vxlbdy(r.nma, r.nbody, r.nfpd, kScratch);
      if (number < 1) number = r.nbody;
      write_fmt(kScratch, "(2X,A3,I5,1P,6D20.13)", {"END", number, p[0], p[1], p[2], p[3], p[4], p[5]});
      return;
    }
    if (number < 1) number = r.nbody;
    finish_fixed_body(r, it, type, number, p);
  }
}

// --- bodies in name-based format ------------------------------------------------------

// The held body is complete: its parameter count is checked and it is
// copied to the scratch unit, followed by the directives read after it.
void write_held_body(Reader& r, HeldBody& hb) {
  if (!hb.held) return;
  const int npar = 6 + kBodyExtra[hb.it];
  if (hb.np != npar) {
    write_fmt(r.lougeo,
              "(' For the body = ',A8,1X,' type = ',A3,2X,I2,' numeric parameters were given',' instead of ',I2)",
              {hb.name.view(), hb.type.view(), hb.np, npar});
    zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
  }
  write_fmt(kScratch, "(2X,A3,1X,A8,1X,I9)", {hb.type.view(), hb.name.view(), hb.number});
  for (int k = 0; k < std::max(6, npar); k += 6)
    scratch(body_parameter_line(hb.p + k, std::min(6, npar - k), true, ""));
  r.nma += 8;
  if (kBodyExtra[hb.it] > 0) r.nfpd += kBodyExtra[hb.it];
  r.nfpd += 4;
  for (const auto& d : hb.directives) scratch(d);
  hb = HeldBody{};
}

// The numeric parameters of the held body from element `from` of a card on.
void add_body_parameters(const Reader& r, HeldBody& hb, const ParseResult& el, int from) {
  for (int e = from; e <= el.nelem; ++e) {
    if (hb.np >= 30) {
      write_fmt(r.lougeo, "(' For the body = ',A8,1X,' type = ',A3,2X,I2,' numeric parameters were given (max: 30)')",
                {hb.name.view(), hb.type.view(), hb.np + 1});
      zqstop_error();
    }
    double v = 0.0;
    if (!read_free(std::string(el.txelem[e].trimmed()), {v})) {
      write_fmt(r.lougeo, "(/,' *** Parameter of the body ',A8,' that is not a number: ',A)",
                {hb.name.view(), el.txelem[e].trimmed()});
      zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
    }
    hb.p[hb.np++] = v;
  }
}

// A directive met while a body is held waits for the body's copy (it may
// still be followed by parameters of that body); otherwise it is copied at
// once.
void hold_directive(Reader& r, HeldBody& hb) {
  if (!hb.held) {
    scratch(r.card);
    return;
  }
  if (static_cast<int>(hb.directives.size()) >= kMaxHeldDirectives) {
    write_fmt(r.lougeo, "(/,' *** More than',I3,' directive cards after the body ',A8,', execution terminated ***')",
              {kMaxHeldDirectives, hb.name.view()});
    zqstop_error(" ZQXCGI:TOO-MANY-DIRECTIVES");
  }
  hb.directives.push_back(r.card);
}

// A body card of type `it`: the body is held for the parameter cards that
// may follow.
void start_held_body(Reader& r, HeldBody& hb, ParseResult& el, const std::string& type, int it) {
  ckdfvl(el, el.nelem);
  hb.held = true;
  hb.type = type;
  hb.it = it;
  hb.number = r.nbody;
  if (el.nelem >= 2) hb.name = el.txelem[2].view().substr(0, 8);
  r.body_names.emplace_back(el.nelem >= 2 ? el.txelem[2].trimmed() : std::string_view());
  if (hb.name.blank()) {
    write_fmt(15, "(/,1X,'Null body name for type: ',A,/,1X,A131)", {type, std::string_view(r.card).substr(0, 131)});
    write_fmt(15, "(/,1X,'Previous card:',/,1X,A131)", {std::string_view(pad(r.cards.previous)).substr(0, 131)});
    zqstop_error(" ZQXCGI:NULL BODY NAME");
  }
  add_body_parameters(r, hb, el, 3);
}

// Bodies in name-based format up to the END card: a body card starts with
// its type and name, and cards that start with a number continue its
// parameters.
void read_named_bodies(Reader& r) {
  std::string& card = r.card;
  HeldBody hb;
  for (;;) {
    r.cards.read(card, hb.held ? (hb.after_parameters ? "4000" : "4400") : "3600", true);
    if (is_comment(card)) {
      ckexpr(card);
      scratch_comment(card);
      continue;
    }
    if (blank(card)) continue;
    if (directive(r)) {
      hold_directive(r, hb);
      continue;
    }
    ParseResult el;
    parse(card, el, 132);
    if (el.nelem < 1) continue;
    std::string first(el.txelem[1].trimmed());
    if (first == "RAW") first = "WED";
    const int it = body_type_index(first);
    if (it == 0) {
      // Further parameters of the held body: the directives held so far
      // came before them.
      if (!lalnum(first[0]) || !hb.held) itype_error(first, r.lougeo);
      for (const auto& d : hb.directives) scratch(d);
      hb.directives.clear();
      hb.after_parameters = true;
      add_body_parameters(r, hb, el, 1);
      continue;
    }
    write_held_body(r, hb);
    ++r.nbody;
    r.nfpd += 6;
    if (it == 21) {
      if (VXLGCM.lvxlgm) vxlbdy(r.nma, r.nbody, r.nfpd, kScratch);
      write_fmt(kScratch, "(2X,A3,1X,A8,1X,I9,/,6D22.15)", {"END", "        ", r.nbody, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
      return;
    }
    start_held_body(r, hb, el, first, it);
  }
}

// The bodies in the geometry's format; a directive still open at their END
// stops the run.
void read_bodies(Reader& r) {
  if (r.named) read_named_bodies(r);
  else read_fixed_bodies(r);
  if (r.lexfct) directive_start_error("expansion", r.lougeo);
  if (r.ltrans) directive_start_error("translat", r.lougeo);
  if (r.lrottr) directive_start_error("transform", r.lougeo);
}

// --- body tables -------------------------------------------------------------------------

// The body part of the geometry block after word N: fpd (on an odd word)
// and ma sized by the body pass, filled by bodygn from the scratch copy.
void build_body_tables(Reader& r, std::int32_t N) {
  Gomloc& g = GOMLOC;
  g.numb = static_cast<std::int32_t>(r.nma / 8);
  g.lfpd = static_cast<std::int32_t>(r.nfpd);
  g.kfpd = (N % 2 != 0) ? N + 2 : N + 1;
  g.kma = g.kfpd + 2 * g.lfpd;
  g.ldata = g.ltma = static_cast<std::int32_t>(r.nma);
  if (g.kfpd % 2 == 0) zqabrt("ZQXCGI", "INVALID FPD ARRAY ALIGNMENT");
  geometry_space_check(N, static_cast<std::int64_t>(g.kma) + g.ltma, "(bodies)");
  std::int32_t n = 0, lfpdck = 0;
  const std::int32_t ltmabd = g.ltma;
  bodygn(geometry_ma(), geometry_fpd(), n, r.icread, r.lin, r.lougeo, kScratch, lfpdck);
  if (g.ltma != ltmabd) zqabrt("ZQXCGI", " LTMA.NE.LTMABD");
  if (lfpdck != g.lfpd) zqabrt("ZQXCGI", " LFPD.NE.LFPDCK");
  index_body_names();
}

// --- regions in fixed format -----------------------------------------------------------

// The zones and words of ma of one fixed-format region card: a named card
// starts a region (of 5 zones' worth of NAZ when none is given), each OR
// starts a zone, each body takes four words.
void count_fixed_region_card(Reader& r, const std::string& label, int naz, const std::string* fld, const int* body,
                             int npair) {
  int k0 = 0;
  if (label != "   ") {
    ++r.irtru;
    if (naz == 0) naz = 5;
    r.nazt += std::abs(naz);
    ++r.numr;
    r.nma += 5;
    k0 = 1;
  }
  for (int k = k0; k < npair; ++k) {
    if (fld[k] == "OR") {
      ++r.numr;
      r.nma += 5;
      continue;
    }
    if (body[k] == 0) break;
    r.nma += 4;
  }
}

// Regions in fixed format up to the END card: each card is checked, copied
// to the scratch unit and counted.
void read_fixed_regions(Reader& r) {
  std::string& card = r.card;
  const bool wide = CI7FRM.li7frm;
  const int npair = wide ? 7 : 9;
  const int nw = wide ? 7 : 5;
  for (;;) {
    r.cards.read(card, "7200");
    if (is_comment(card)) {
      scratch_comment(card);
      continue;
    }
    if (blank(std::string_view(card).substr(0, 73))) continue;
    const std::string label = card.substr(2, 3);
    auto nazv = read_int_field(card.substr(5, 5));
    std::string fld[9];
    int body[9] = {};
    bool good = nazv.has_value();
    for (int k = 0; k < npair; ++k) {
      const std::size_t p = 10 + static_cast<std::size_t>(k) * (2 + nw);
      fld[k] = card.substr(p, 2);
      auto b = read_int_field(card.substr(p + 2, nw));
      good = good && b.has_value();
      body[k] = b ? static_cast<int>(*b) : 0;
    }
    if (!good) {
      write_fmt(r.lougeo, "(/,' *** Region card with a field that is not a number:',/,1X,A)", {ftext_trim(card)});
      zqstop_error("IOR-GEOMETRY-ERROR");
    }
    const int naz = static_cast<int>(*nazv);
    std::vector<FItem> items{label, naz};
    for (int k = 0; k < npair; ++k) {
      items.emplace_back(fld[k]);
      items.emplace_back(body[k]);
    }
    if (label == "END" && VXLGCM.lvxlgm) vxlrgn(r.numr, r.nazt, r.nma, r.irtru, kScratch);
    write_fmt(kScratch, wide ? "(2X,A3,I5,7(A2,I7))" : "(2X,A3,I5,9(A2,I5))", items);
    if (label == "END") return;
    count_fixed_region_card(r, label, naz, fld, body, npair);
  }
}

// --- regions in name-based format --------------------------------------------------------

// The name-based region pass: the region being read as tokens tx[1..ntx]
// (its name, its NAZ, then its expression), and the comment cards met
// inside it, written after its records.
struct NamedRegions {
  Reader& r;
  TokenBuf& tx;
  TokenBuf& txnew;
  int ntx = 0;
  bool in_region = false;
  std::vector<std::string> comments;
};

Token& at(TokenBuf& b, int i) { return b[static_cast<std::size_t>(i)]; }

bool is_integer(const Token& t) { return !t.blank() && cardtext::lnumch(t.trimmed()); }

bool is_operator(std::string_view t) { return t.find_first_of(")(+-|") != std::string_view::npos; }

FString<8> body_name(std::string_view t) { return FString<8>(t.substr(0, std::min<std::size_t>(8, t.size()))); }

// A body name written in a region with more than the 8 characters a name
// holds is looked up by its first 8: these must then be the name of the
// body written that way, not of another body whose name only starts alike
// (bodies target_a and a region naming target_b, never defined, would
// take target_a in its place).
void refuse_cut_body_names(const Reader& r, std::string_view region, const std::vector<std::string>& el, int from,
                           int nel) {
  for (int e = from; e < nel; ++e) {
    const std::string& written = el[static_cast<std::size_t>(e)];
    if (written.size() <= 8 || is_operator(written)) continue;
    FString<8> bn = body_name(written);
    int kb = 0, ierr = 0;
    nm2bdy(bn, kb, ierr);
    if (ierr != 0) continue;  // no body of that name: refused as an unknown body
    const std::size_t k = static_cast<std::size_t>(kb - 1);
    const std::string defined = k < r.body_names.size() ? r.body_names[k] : std::string(ftext_trim(bn.view()));
    if (defined == written) continue;
    const char* f = "(/,' *** Region ',A,': the body name ',A,' holds more than 8 characters; cut to ',A,"
                    "' it is the name of body ',A,' ***')";
    const std::string rname(ftext_trim(region)), cut(ftext_trim(bn.view()));
    const std::vector<FItem> items{rname, written, cut, defined};
    write_fmt(r.lougeo, f, items);
    if (r.lougeo != 11) write_fmt(11, f, items);
    write_fmt(15, "(' Invalid body name: ',A)", {written});
    zqabrt("ZQXCGI", "UNKNOWN BODY NAME");
  }
}

void write_held_comments(NamedRegions& nr) {
  for (const auto& c : nr.comments) scratch_comment(c);
  nr.comments.clear();
}

// Blanks dropped, the name and the NAZ taken off the front of the tokens.
void take_name_and_naz(NamedRegions& nr, Token& rname, Token& naztext) {
  TokenBuf& tx = nr.tx;
  int m = 0;
  for (int i = 1; i <= nr.ntx; ++i)
    if (!at(tx, i).blank()) at(tx, ++m) = at(tx, i);
  rname = at(tx, 1);
  naztext = at(tx, 2);
  const int nexpr = m - 2;
  for (int i = 1; i <= nexpr; ++i) at(tx, i) = at(tx, i + 2);
  for (int i = nexpr + 1; i <= m; ++i) at(tx, i) = kMarker;
  nr.ntx = nexpr;
}

// Every body of the expression must be known; true when the expression
// holds parentheses.
bool check_body_names(NamedRegions& nr) {
  bool parens = false;
  for (int i = 1; i <= nr.ntx; ++i) {
    const std::string_view t = at(nr.tx, i).trimmed();
    if (!is_operator(t)) {
      FString<8> bn = body_name(t);
      int kb = 0, ierr = 0;
      const FString<8> keep = bn;
      nm2bdy(bn, kb, ierr);
      if (ierr != 0) {
        write_fmt(15, "(' Invalid body name: ',A8)", {keep.view()});
        zqabrt("ZQXCGI", "UNKNOWN BODY NAME");
      }
    } else if (t.find_first_of("()") != std::string_view::npos) {
      parens = true;
    }
  }
  return parens;
}

// The zone-optimisation level for the expansion: bodies under different
// transformations allow at most level 1 (and set lpropt); the thousands
// of the option are kept.
int expansion_option(NamedRegions& nr, int saved) {
  COMEPS.lpropt = false;
  int J = saved % 1000;
  bool firstb = true;
  int prev = 0;
  for (int i = 1; i <= nr.ntx; ++i) {
    const std::string_view t = at(nr.tx, i).trimmed();
    if (is_operator(t)) continue;
    FString<8> bn = body_name(t);
    int kb = 0, ierr = 0;
    nm2bdy(bn, kb, ierr);
    const int tr = geometry_ma()[8 * kb];
    if (!firstb && tr != prev) {
      J = std::min(J, 1);
      COMEPS.lpropt = true;
    }
    firstb = false;
    prev = tr;
  }
  return J + (saved > 999 ? 1000 : 0);
}

// The expression expanded into a union of zones in txnew (through the
// reverse-Polish form); returns the number of tokens.
int expand_expression(NamedRegions& nr) {
  const int saved = COMEPS.ipropt;
  COMEPS.ipropt = expansion_option(nr, saved);
  exp2rp(nr.ntx, nr.tx, MXEXEL);
  rpnorm(nr.ntx, nr.tx, MXEXEL);
  if (nr.ntx < 0) {
    COMEPS.ipropt = saved;
    const char* f = "(' *** Too many terms in parenthesis expansion ***',/,' *** Execution terminated ***')";
    write_fmt(15, f);
    write_fmt(11, f);
    zqstop_error();
  }
  if (nr.ntx == 0) {
    COMEPS.ipropt = saved;
    zqabrt("RP2EXP", "After geometrical optimisation region ### is empty.");
  }
  int ntxnew = 0;
  rp2exp(nr.ntx, nr.tx, ntxnew, nr.txnew, MXEXEL);
  COMEPS.ipropt = saved;
  return ntxnew;
}

// The name and the NAZ put back before the zone list of txnew.
void put_back_name_and_naz(NamedRegions& nr, const Token& rname, const Token& naztext, int ntxnew) {
  TokenBuf& tx = nr.tx;
  at(tx, 1) = rname;
  at(tx, 2) = naztext;
  for (int i = 1; i <= ntxnew; ++i) at(tx, i + 2) = at(nr.txnew, i);
  nr.ntx = ntxnew + 2;
  for (int i = 1; i <= nr.ntx; ++i) {
    if (at(tx, i) == kMarker) zqabrt("ZQXCGI", "7100: TX = JUNK");
    if (at(tx, i)(1) == ' ') zqabrt("ZQXCGI", "7100: TX = BLANK");
  }
}

// Zones and words of ma of the zone list: each "|" after the first starts
// a zone, each body takes four words.
void count_zone_words(NamedRegions& nr) {
  for (int i = 3; i <= nr.ntx; ++i) {
    const Token& t = at(nr.tx, i);
    if (t == "+" || t == "-") continue;
    if (t == "|") {
      if (i > 3) {
        ++nr.r.numr;
        nr.r.nma += 1;
      }
      continue;
    }
    nr.r.nma += 4;
  }
}

// The region's records on the scratch unit, after its held comments: name,
// NAZ and seven tokens, then nine tokens a record.
void write_region_records(NamedRegions& nr, const Token& rname, const Token& naztext) {
  write_held_comments(nr);
  int naz = 0;
  read_free(std::string(naztext.trimmed()), {naz});
  std::string rec = std::string(FString<8>(rname.view()).view()) + format_fmt("(I5)", {naz})[0];
  int i = 3;
  for (int k = 0; k < 7 && i <= nr.ntx; ++k, ++i) rec += blank_led(at(nr.tx, i).view().substr(0, 8));
  scratch(rec);
  while (i <= nr.ntx) {
    rec.clear();
    for (int k = 0; k < 9 && i <= nr.ntx; ++k, ++i) {
      if (k > 0) rec += " ";
      rec += std::string(at(nr.tx, i).view().substr(0, 8));
    }
    scratch(rec);
  }
}

// The region being read is complete: its bodies are checked, its expression
// is expanded into zones where it needs it, counted and written.
void finish_region(NamedRegions& nr) {
  if (!nr.in_region) return;
  Token rname, naztext;
  take_name_and_naz(nr, rname, naztext);
  const bool parens = check_body_names(nr);
  int ntxnew = 0;
  if (parens || COMEPS.ipropt > 999) {
    ntxnew = expand_expression(nr);
  } else {
    for (int i = 1; i <= nr.ntx; ++i) at(nr.txnew, i) = at(nr.tx, i);
    ntxnew = nr.ntx;
  }
  put_back_name_and_naz(nr, rname, naztext, ntxnew);
  count_zone_words(nr);
  write_region_records(nr, rname, naztext);
  nr.in_region = false;
  std::fill(nr.tx.begin(), nr.tx.begin() + std::min<std::size_t>(nr.tx.size(), static_cast<std::size_t>(nr.ntx) + 3),
            kMarker);
  nr.ntx = 0;
}

// A comment card inside a region is held to be written after its records
// (at most kMaxHeldComments, then the held ones are written first).
void hold_region_comment(NamedRegions& nr, const std::string& card) {
  if (static_cast<int>(nr.comments.size()) >= kMaxHeldComments) write_held_comments(nr);
  nr.comments.push_back(card);
}

// A card that starts a region: its name and NAZ, then the first tokens of
// its expression.
void start_region(NamedRegions& nr, const std::vector<std::string>& el, int nel, bool opstart) {
  Reader& r = nr.r;
  if (nel < 2 || opstart || !cardtext::lnumch(el[1])) {
    write_fmt(r.lougeo, "(/,' *** A region card must start with the region name and NAZ:',/,1X,A)",
              {ftext_trim(r.card)});
    if (r.lougeo != 11)
      write_fmt(11, "(/,' *** A region card must start with the region name and NAZ:',/,1X,A)", {ftext_trim(r.card)});
    zqstop_error(" ZQXCGI:REGION-NAME-EXPECTED");
  }
  if (nel > MXEXEL) zqstop_error("More than MXEXEL elements in the zone");
  int naz = 0;
  read_free(el[1], {naz});
  if (naz == 0) naz = 5;
  ++r.irtru;
  ++r.numr;
  r.nma += 1;
  r.nazt += std::abs(naz);
  refuse_cut_body_names(r, el[0], el, 2, nel);
  r.region_names.push_back(el[0]);
  nr.in_region = true;
  nr.ntx = 0;
  for (int e = 0; e < nel; ++e) at(nr.tx, ++nr.ntx) = std::string_view(el[static_cast<std::size_t>(e)]).substr(0, 8);
}

// Two signs that meet across the end of a card make one: "- +" and "+ -"
// are "-", "- -" and "+ +" are "+", "+ #" and "# +" are "#"; "- #", "# -"
// and "# #" are errors.
char merged_sign(char a, char b) {
  if (a == '-' && b == '#') zqabrt("ZQXCGI", " NONSENSE - # SEQUENCE");
  if (a == '#' && b == '-') zqabrt("ZQXCGI", " NONSENSE # - SEQUENCE");
  if (a == '#' && b == '#') zqabrt("ZQXCGI", " NONSENSE # # SEQUENCE");
  if (a == '-' && b == '+') return '-';
  if (a == '-' && b == '-') return '+';
  if (a == '+' && b == '-') return '-';
  if (a == '+' && b == '+') return '+';
  return '#';
}

bool is_sign(char c) { return c == '-' || c == '+' || c == '#'; }

// A card that continues the expression of the region being read.
void continue_region(NamedRegions& nr, std::vector<std::string>& el, int nel) {
  if (el[0].size() == 1 && nr.ntx >= 1) {
    const Token last = at(nr.tx, nr.ntx);
    const char a = last(1), b = el[0][0];
    if (!is_integer(last) && is_sign(a) && ftext_len(last.view()) == 1 && is_sign(b)) {
      const char m = merged_sign(a, b);
      --nr.ntx;
      el[0] = std::string(1, m);
    }
  }
  if (nr.ntx + nel > MXEXEL) zqstop_error(" Zqxcgi: more than MXEXEL elements in the zone");
  refuse_cut_body_names(nr.r, at(nr.tx, 1).view(), el, 0, nel);
  for (int e = 0; e < nel; ++e) at(nr.tx, ++nr.ntx) = std::string_view(el[static_cast<std::size_t>(e)]).substr(0, 8);
}

// Regions in name-based format up to the END card: a card that starts with
// a name and a number starts a region, any other continues its expression.
void read_named_regions(Reader& r) {
  static TokenBuf tx, txnew;
  tx.assign(MXEXEL + 2, kMarker);
  txnew.assign(MXEXEL + 2, kMarker);
  NamedRegions nr{r, tx, txnew, 0, false, {}};
  std::string& card = r.card;
  std::vector<std::string> el;
  std::vector<int> len;
  int nel = 0;
  for (;;) {
    r.cards.read(card, nr.in_region ? "6500" : "6100", true);
    if (is_comment(card)) {
      ckexpr(card);
      if (nr.in_region) hold_region_comment(nr, card);
      else scratch_comment(card);
      continue;
    }
    if (blank(card)) continue;
    rparse(card, el, nel, len, kMaxElements, 132);
    if (nel < 1) continue;
    if (el[0] == "END") {
      finish_region(nr);
      write_held_comments(nr);
      if (VXLGCM.lvxlgm) vxlrgn(r.numr, r.nazt, r.nma, r.irtru, kScratch);
      scratch("  END");
      return;
    }
    const char c0 = el[0][0];
    const bool opstart = c0 == '#' || c0 == '(' || c0 == ')' || c0 == '+' || c0 == '-' || c0 == '|';
    if (!nr.in_region || (nel >= 2 && !opstart && cardtext::lnumch(el[1]))) {
      finish_region(nr);
      start_region(nr, el, nel, opstart);
    } else {
      continue_region(nr, el, nel);
    }
  }
}

void read_regions(Reader& r) {
  if (r.named) read_named_regions(r);
  else read_fixed_regions(r);
}

// --- region tables ----------------------------------------------------------------------

// The region part of the geometry block after ma: the per-zone and
// per-region tables, the volumes and the names (each on an odd word where
// it holds doubles), then the lattice tables; filled by regngn from the
// scratch copy.
void build_region_tables(Reader& r, std::int32_t N) {
  vxlchk();
  Gomloc& g = GOMLOC;
  const int numr = r.numr, irtru = r.irtru;
  g.ldata = static_cast<std::int32_t>(r.nma);
  g.numr = numr;
  g.irtru = irtru;
  // The NAZ room of many regions can add up beyond what a word index
  // holds: it is checked against the work area before it is stored.
  const std::int64_t ltma = r.nma + 2 * r.nazt;
  geometry_space_check(N, g.kma + ltma, "(regions)");
  g.ltma = static_cast<std::int32_t>(ltma);
  g.klcr = g.kma + g.ltma;
  g.knbd = g.klcr + numr;
  g.kior = g.knbd + numr;
  g.kriz = g.kior + numr;
  g.krcz = g.kriz + irtru;
  g.kmiz = g.krcz + numr;
  g.kmcz = g.kmiz + irtru;
  g.kkr1 = g.kmcz + numr;
  g.kkr2 = g.kkr1 + irtru;
  g.krdn = g.kkr2 + irtru;
  g.knsr = g.krdn + irtru;
  g.kvol = g.knsr + numr;
  if (g.kvol % 2 == 0) ++g.kvol;
  g.krnm = g.kvol + 2 * irtru;
  if (g.krnm % 2 == 0) ++g.krnm;
  GLTLOC.klat = g.krnm + 4 * irtru + 2;
  geometry_space_check(N, GLTLOC.klat + 1, "(regions)");
  for (int reg = 1; reg <= irtru; ++reg) {
    BLNKCM.nstor(g.kriz + reg - 1) = reg;
    BLNKCM.nstor(g.kmiz + reg - 1) = reg;
  }
  const std::int32_t ltmasv = g.ltma;
  r.tables = region_tables();
  std::int32_t nz = 8 * g.numb + 1;
  regngn(r.tables, 8 * g.numb + 1 - 1, nz, r.icread, r.lin, r.lougeo, kScratch);
  if (g.ltma != ltmasv) zqabrt("ZQXCGI", " LTMA.NE.LTMASV");
  index_region_names();
  vxlchk();
}

// --- volumes and lattice cells -------------------------------------------------------------

// The number of distinct regions of the zone-to-region table.
int distinct_regions() {
  const Gomloc& g = GOMLOC;
  std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(g.irtru, 0)));
  for (int reg = 1; reg <= g.irtru; ++reg) values[static_cast<std::size_t>(reg - 1)] = BLNKCM.nstor(g.kriz + reg - 1);
  std::sort(values.begin(), values.end());
  return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}

// The region volumes (as the title card's option says) after the zone
// flags are cleared.
void read_volumes(Reader& r) {
  Gomloc& g = GOMLOC;
  g.nir = distinct_regions();
  for (int z = 1; z <= g.numr; ++z) BLNKCM.nstor(g.knsr + z - 1) = 0;
  zqgvli(g.nir, r.ivlflg, WorkTable<double>{BLNKCM.double_ptr((g.kvol + 1) / 2), g.irtru}, r.lin, r.lougeo);
}

// The lattice cells: every region starts as a plain region, the lattice
// cards are read and the cell tables set up.
void read_lattices(Reader& r) {
  GLTLOC.kljump = 1;
  for (int reg = 1; reg <= GOMLOC.irtru; ++reg) lttcni(reg, FString<8>());
  GLTLOC.ltnmwr.assign(static_cast<std::size_t>(std::max(GOMLOC.irtru, 0)), std::string());
  latinp(r.lin, r.lougeo);
  GLTLOC.nltcll = 0;
  GLTLOC.kltcl0 = 0;
  latset();
}

}  // namespace

void geometry_space_check(std::int64_t first, std::int64_t last, const char* what) {
  const std::int64_t limit = std::min<std::int64_t>(ADDRCM.ktmbgn, BLNKCM.words());
  if (last > limit) no_space(what, last - first + 1, limit - first + 1);
}

// The reader: title, bodies, regions, volumes and lattice cells in turn.
// nadd comes in as the work-area word the geometry block is laid out after
// and goes out as the number of words the block takes.
void zqxcgi(std::int32_t& nadd, int lingeo, int lougeo) {
  COMLIO.iout = lougeo;
  GOMLOC.naad = nadd;
  GOMLOC.bdyidx = Gomloc::NameIndex{};
  GOMLOC.rgnidx = Gomloc::NameIndex{};
  Reader r(lingeo, lougeo);
  // The scratch unit is open before the voxel input, whose messages it
  // receives too.
  open_scratch();
  bool voxels_ok = false;
  vxlinp(GOMLOC.naad, r.lin, lougeo, voxels_ok);
  // A voxel geometry takes its tables first: the block starts after them
  // and its length counts them.
  const std::int32_t N = GOMLOC.naad;
  r.cards.active = lflprs("", r.lin);
  r.named = GLOBAL.lnmgeo;
  read_title(r);
  read_bodies(r);
  build_body_tables(r, N);
  read_regions(r);
  GOMLOC.rgnmwr = std::move(r.region_names);
  build_region_tables(r, N);
  read_volumes(r);
  read_lattices(r);
  dnrset(r.tables, lougeo);
  nadd = GLTLOC.klat + GLTLOC.nltcll - nadd;
  GOMLOC.naad = nadd;
  cmgchk();
  vxlchk();
  COMLIO.iout = 11;
}

}  // namespace zqora
