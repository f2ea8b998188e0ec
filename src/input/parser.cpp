#include "input/parser.h"

#include <cmath>

#include "input/cardtext.h"
#include "input/inputfiles.h"
#include "input/estregions.h"
#include "input/names.h"
#include "input/preproc.h"
#include "records/cdwrcm.h"
#include "records/global.h"
#include "records/iprscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kWhatText = 40;  // capacity of a WHAT text

// Work fields kept between calls.
struct ParserWork {
  std::string chwhat[7];
  int lnwhat[7] = {0, 0, 0, 0, 0, 0, 0};
  ParseResult el;
};
ParserWork& work() {
  static ParserWork* w = new ParserWork();
  return *w;
}

bool is_separator(char c) {
  for (char s : IPRSCM.separ.view())
    if (c == s) return true;
  return false;
}

std::string padded(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

std::string first80(std::string_view card) { return padded(card, 80); }

void write_banner(std::string_view text) {
  unit_write(11, "  *" + std::string(44, '-') + std::string(text));
  unit_write(11, " " + std::string(49, '-') + "*");
}

// The ambiguity message of a fixed-format field, then the error stop.
[[noreturn]] void stop_ambiguous(int j, std::string_view field, std::string_view card) {
  write_out_err(" *** The " + std::to_string(j) + "th field " + padded(field, 10) +
                " of the following input card ***");
  write_out_err(" " + first80(card));
  write_out_err(" *** does not contain a valid fixed-format real number ***");
  write_out_err(" *** it is ambiguous: a left-aligned number needs a decimal point and no exponent ***");
  write_out_err(" *** and may be read differently where blanks inside a number count as zeros ***");
  zqstop_error();
}

// The message of a fixed-format card with text in columns 9 and 10, which
// lie between the keyword and WHAT(1) and are not read: a value or a sign
// that starts there would be cut and the rest of it read as the field.
[[noreturn]] void stop_columns_9_10(std::string_view card) {
  write_out_err(" *** Columns 9 and 10 of the following input card are not blank ***");
  write_out_err(" " + first80(card));
  write_out_err(" *** they are not read: the keyword stands in columns 1 to 8 and WHAT(1) in columns 11 to 20 ***");
  zqstop_error();
}

// The message of a field that holds neither a number nor a usable name.
[[noreturn]] void stop_not_number(int j, std::string_view text, std::string_view card) {
  std::string t(text.substr(0, std::min<std::size_t>(10, text.size())));
  if (t.size() < 10) t = std::string(10 - t.size(), ' ') + t;
  write_out_err(" *** The " + std::to_string(j) + "th field " + t + " of the following input card ***");
  write_out_err(" " + first80(card));
  write_out_err(" *** does not contain a valid fixed-format real number ***");
  write_out_err(" *** when one is expected ***");
  zqstop_error();
}

// A field text read as a number: fixed-format rules for a text of at most
// 10 characters in fixed format, free-form otherwise. Empty when the reader
// cannot convert it or the value is not finite.
std::optional<double> read_number(std::string_view text, int len) {
  std::string_view t = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(len, 0))));
  std::optional<double> v;
  if (!GLOBAL.lfrfmt && len <= 10) {
    v = read_real_field(t, 0);
  } else {
    double d = 0.0;
    std::string_view tt = ftext_trim(t);
    std::size_t f = tt.find_first_not_of(' ');
    if (f != std::string_view::npos && read_free(tt.substr(f), {FTarget(d)})) v = d;
  }
  if (v && !std::isfinite(*v)) v.reset();
  return v;
}

// Read the next line of the current unit into `line`; an end of file pops an
// included file. False at the end of the base input.
bool read_following(int& luinpt, std::string& line) {
  for (;;) {
    if (input_read(luinpt, line)) return true;
    if (!lflpri("", luinpt)) return false;
  }
}

[[noreturn]] void stop_eof_in_card(std::string_view keyword) {
  write_out_err("");
  write_out_err(" *** Unexpected end of input while reading the lines that follow the " +
                std::string(ftext_trim(keyword)) + " card ***");
  zqstop_error();
}

// Skip the n lines that follow a card of another pass, taken as the card's
// reader takes them in its own pass, so that every pass agrees on which
// lines belong to the card: the first is the very next line, whatever it
// holds (a title may be blank, indented, or begin with "*" or "#"); the
// later ones, PLOTGEOM's description lines, pass over "*" lines. The lines
// are read from the card's own file: an included file that ends first does
// not lend it the lines after the include, which are cards of their own in
// every pass.
void skip_following_lines(int isw, int n, int ipass, int& ncskip, int& ncread, int luinpt) {
  std::string bcard;
  for (int i = 1; i <= n; ++i) {
    for (;;) {
      bcard.clear();
      if (!input_read(luinpt, bcard)) {
        // A title card as the last line of its file has a blank title.
        if (isw == kw::TITLE) return;
        stop_eof_in_card(CDWRCH.contcd[isw].view());
      }
      ++ncread;
      if (i == 1 || bcard.empty() || bcard[0] != '*') break;
    }
    if (ipass < CDWRCM.kpsscd(isw, 1)) ++ncskip;
  }
}

}  // namespace

void write_out_err(std::string_view line) {
  unit_write(11, line);
  unit_write(15, line);
}

void stop_on_tab(std::string_view card) {
  write_out_err("  *** There is a TAB inside the following input line, please remove it !!! ***");
  write_out_err(first80(card));
  zqstop_error();
}

bool text_beyond_card(std::string_view line) {
  const std::size_t end = std::min(line.size(), line.find('!'));
  if (end <= static_cast<std::size_t>(kCardColumns)) return false;
  return ftext_len(line.substr(kCardColumns, end - kCardColumns)) > 0;
}

bool free_card_cut(std::string_view line) {
  if (!text_beyond_card(line)) return false;
  const std::string_view full = line.substr(0, std::min(line.size(), line.find('!')));
  ParseResult whole, cut;
  parse(full, whole, static_cast<int>(full.size()));
  parse(full.substr(0, kCardColumns), cut, kCardColumns);
  constexpr int kCardElements = 8;  // keyword, six WHATs, SDUM
  const int n = std::min(whole.nelem, kCardElements);
  if (std::min(cut.nelem, kCardElements) != n) return true;
  for (int e = 1; e <= n; ++e)
    if (whole.length[e] != cut.length[e] || whole.txelem[e].view() != cut.txelem[e].view()) return true;
  return false;
}

void stop_on_overlong_line(std::string_view line) {
  write_out_err("  *** The following input line has text beyond column " + std::to_string(kCardColumns) +
                ", please shorten it or split it !!! ***");
  write_out_err(first80(line));
  zqstop_error();
}

void frfxfm(std::string_view card, bool& lnxcrd, bool lprint) {
  std::size_t l = ftext_len(card);
  if (card.substr(0, std::min<std::size_t>(4, card.size())) == "FREE" && l <= 4) {
    if (lprint) write_banner("    Free-Format Input   ");
    GLOBAL.lfrfmt = true;
    lnxcrd = true;
  } else if (card.substr(0, std::min<std::size_t>(5, card.size())) == "FIXED" && l <= 5) {
    if (lprint) write_banner("    Fixed-Format Input  ");
    GLOBAL.lfrfmt = false;
    lnxcrd = true;
  } else if (l == 0) {
    lnxcrd = true;
  } else if (card.find('\t') != std::string_view::npos) {
    stop_on_tab(card);
  } else {
    lnxcrd = false;
  }
}

void parse(std::string_view txline, ParseResult& out, int lrcl) {
  int n = std::min<int>(lrcl, static_cast<int>(txline.size()));
  if (n < 0) n = 0;
  auto ch = [&](int i) { return txline[static_cast<std::size_t>(i - 1)]; };
  int nel = 0;
  bool last_separator = false;
  auto store = [&](int from, int to) {  // positions from..to inclusive; to < from: empty
    if (nel >= kMaxElements) return;
    ++nel;
    if (to < from) {
      out.txelem[nel].clear();
      out.length[nel] = 0;
    } else {
      out.txelem[nel] = txline.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
      out.length[nel] = to - from + 1;
    }
  };
  int i = 1;
  for (;;) {
    while (i <= n && ch(i) == ' ') ++i;
    if (i > n) break;
    if (is_separator(ch(i))) {
      store(i, i - 1);
      last_separator = true;
      ++i;
      continue;
    }
    int start = i;
    while (i <= n && ch(i) != ' ' && !is_separator(ch(i))) ++i;
    store(start, i - 1);
    last_separator = false;
    if (i <= n && is_separator(ch(i))) {
      last_separator = true;
      ++i;
      continue;
    }
    int k = i;
    while (k <= n && ch(k) == ' ') ++k;
    if (k <= n && is_separator(ch(k))) {
      last_separator = true;
      i = k + 1;
    } else {
      i = k;
    }
  }
  if (last_separator || nel == 0) store(1, 0);
  out.nelem = nel;
}

void rparse(std::string_view txline, std::vector<std::string>& txelem, int& nelem, std::vector<int>& lenel,
            int mxelem, int lenrec) {
  auto is_op = [](char c) { return c == '#' || c == '(' || c == ')' || c == '+' || c == '-' || c == '|'; };
  int n = std::min<int>(std::min(lenrec, kCardColumns), static_cast<int>(txline.size()));
  std::vector<std::string> el;
  std::vector<int> len;
  for (int i = 0; i < n;) {
    char c = txline[static_cast<std::size_t>(i)];
    if (c == ' ') {
      ++i;
    } else if (is_op(c)) {
      el.emplace_back(1, c);
      len.push_back(1);
      ++i;
    } else {
      int s = i;
      while (i < n && txline[static_cast<std::size_t>(i)] != ' ' && !is_op(txline[static_cast<std::size_t>(i)])) ++i;
      el.emplace_back(txline.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(std::min(i - s, 60))));
      len.push_back(i - s);
    }
  }
  auto operand = [&](std::size_t k) { return !(el[k].size() == 1 && is_op(el[k][0])); };
  if (!el.empty()) {
    if (el.size() == 1) {
      if (el[0] == "END" || el[0] == ")") {
      } else if (!operand(0)) {
        zqabrt("RPARSE", " NELEM=1, IMPOSSIBLE IC1!!");
      } else {
        el.insert(el.begin(), "+");
        len.insert(len.begin(), 1);
      }
    } else {
      bool new_region = false;
      if (operand(0)) {
        if ((el[1] == "+" || el[1] == "-") && el.size() >= 3 && cardtext::lnumch(el[2])) {
          el[1] += el[2];
          len[1] += len[2];
          el.erase(el.begin() + 2);
          len.erase(len.begin() + 2);
          new_region = true;
        } else {
          new_region = cardtext::lnumch(el[1]);
        }
      }
      std::size_t k = new_region ? 2 : 0;
      for (; k < el.size(); ++k) {
        if (!operand(k)) continue;
        bool after_op = k > 0 && (el[k - 1] == "#" || el[k - 1] == "+" || el[k - 1] == "-");
        if (!after_op) {
          el.insert(el.begin() + static_cast<long>(k), "+");
          len.insert(len.begin() + static_cast<long>(k), 1);
          ++k;
        }
      }
    }
  }
  if (static_cast<int>(el.size()) > mxelem) zqabrt("RPARSE", "TOO MANY ELEMENTS");
  txelem = el;
  lenel = len;
  nelem = static_cast<int>(el.size());
}

void cncprs(std::string_view acard_in, int ipass, FString<8>& cntcrd, Array<double, 1, 6>& what,
            FString<10>& sdum10, int& isw, bool& lskip, int& ncskip, int& ncread, int& luinpt) {
  ParserWork& w = work();
  const std::string acard = padded(acard_in, kCardColumns);
  lskip = false;

  // Keyword and field texts.
  bool freefm = GLOBAL.lfrfmt;
  if (freefm) {
    w.el = ParseResult{};
    parse(acard, w.el, kCardColumns);
    cntcrd = w.el.txelem[1].view().substr(0, 8);
  } else {
    cntcrd = std::string_view(acard).substr(0, 8);
  }
  if (acard.find('\t') != std::string::npos) stop_on_tab(acard);

  // Keyword look-up, then the synonyms.
  isw = 0;
  for (int k = 1; k <= MXCDWR && isw == 0; ++k)
    if (CDWRCH.contcd[k].view() == cntcrd.view()) isw = k;
  if (isw == 0) {
    for (int s = 1; s <= MXCDSY && isw == 0; ++s) {
      if (CDWRCH.codsyn[s].blank() || CDWRCM.icodsy[s] < 1 || CDWRCM.icodsy[s] > MXCDWR) continue;
      if (CDWRCH.codsyn[s].view() == cntcrd.view()) {
        isw = CDWRCM.icodsy[s];
        unit_write(11, std::string(" ******** !!!!!!!") + " OBSOLETE CODEWORD" + "    !!!!!!! ********");
        unit_write(11, std::string(" ******** !!!!!!!") + " USE " + CDWRCH.contcd[isw].str() +
                           " INSTEAD !!!!!!! ********");
      }
    }
  }
  if (isw == 0) {
    write_out_err("");
    write_out_err(" *** Unknown control code: " + cntcrd.str() + ", ignored *** ");
    write_out_err("");
    return;
  }

  const int kpass = CDWRCM.kpsscd(isw, 1);
  const int follow = CDWRCM.kpsscd(isw, 2);
  if (follow >= -99 && follow <= -2 && isw != kw::DETECT) zqabrt("CNCPRS", "-100 < ISKIP < -1");
  if (follow <= -100 && isw != kw::GEOBEGIN && isw != kw::OPEN && isw != kw::COMMENT)
    zqabrt("CNCPRS", "UNKNOWN SKIP CARD");

  // Texts of WHAT(1..6) as written (fixed columns or free-format elements 2..7).
  auto field_texts = [&]() {
    for (int j = 1; j <= 6; ++j) {
      if (freefm) {
        int e = j + 1;
        if (e <= w.el.nelem && w.el.length[e] > 0) {
          w.chwhat[j] = std::string(w.el.txelem[e].view().substr(0, static_cast<std::size_t>(std::min(w.el.length[e], 60))));
          w.lnwhat[j] = w.el.length[e];
        } else {
          w.chwhat[j] = "0.0";
          w.lnwhat[j] = 3;
        }
      } else {
        w.chwhat[j] = acard.substr(static_cast<std::size_t>(10 * j), 10);
        w.lnwhat[j] = 10;
      }
    }
  };

  // Pass decision.
  bool skip = (GLOBAL.lnminp && ipass != kpass) || (CDWRCM.kpsscd(isw, 3) == 0 && GLOBAL.kflgeo == -1);
  if (skip) {
    lskip = true;
    if (ipass < kpass) ++ncskip;
    // GEOBEGIN (whose geometry the card loop skips) and PLOTGEOM (whose plot
    // description is on a file when WHAT(6) > 0) need their WHATs, read as
    // plain numbers.
    if (isw == kw::GEOBEGIN || isw == kw::PLOTGEOM) {
      field_texts();
      for (int j = 1; j <= 6; ++j) {
        std::optional<double> v;
        if (cardtext::lunust(w.chwhat[j], w.lnwhat[j])) v = read_number(w.chwhat[j], w.lnwhat[j]);
        what[j] = v ? *v : 0.0;
      }
    }
    if (follow >= 1) {
      const bool description_on_file = isw == kw::PLOTGEOM && cardtext::nint_what(what[6]) > 0;
      if (!description_on_file) skip_following_lines(isw, follow, ipass, ncskip, ncread, luinpt);
    } else if (follow <= -100 && isw == kw::OPEN) {
      if (std::string_view(acard).substr(0, 80).find("SCRATCH") == std::string_view::npos) {
        std::string line;
        if (!read_following(luinpt, line)) stop_eof_in_card(cntcrd.view());
        ++ncread;
        if (ipass < kpass) ++ncskip;
      }
    }
    return;
  }

  // Field texts and SDUM of a processed card.
  field_texts();
  if (freefm) {
    if (w.el.nelem >= 8) sdum10 = w.el.txelem[8].view().substr(0, 10);
    else sdum10.clear();
  } else {
    sdum10 = std::string_view(acard).substr(70, 10);
    if (isw == kw::TITLE || isw == kw::COMMENT || isw == kw::DEFAULTS || isw == kw::STOP) {
      for (int j = 1; j <= 6; ++j) w.chwhat[j] = std::string(10, ' ');
    } else {
      if (ftext_len(std::string_view(acard).substr(8, 2)) > 0) stop_columns_9_10(acard);
      for (int j = 1; j <= 6; ++j) {
        const std::string& f = w.chwhat[j];
        if (ftext_len(f) == 0 || f[9] != ' ' || !cardtext::lnumst(f, 10)) continue;
        int d = static_cast<int>(f.find('.') == std::string::npos ? 0 : f.find('.') + 1);
        int s = d;
        for (char e : std::string_view("EeDdGg")) {
          std::size_t p = f.find(e);
          if (p != std::string::npos) s += static_cast<int>(p) + 1;
        }
        if (s < 1 || s > d) stop_ambiguous(j, f, acard);
      }
    }
  }

  // Values, in order: a later field may depend on an earlier one.
  Array<FString<8>, 1, 6> names;          // fields written as names
  Array<FString<8>, 1, 6> lattice_names;  // fields written as lattice-cell names
  for (int j = 1; j <= 6; ++j) {
    std::string text = w.chwhat[j];
    int len = w.lnwhat[j];
    if (len > kWhatText) stop_not_number(j, text, acard);
    if (cardtext::lnumst(text, len)) {
      std::optional<double> v = read_number(text, len);
      if (!v) stop_not_number(j, text, acard);
      refuse_number_that_names(isw, j, std::string_view(text).substr(0, static_cast<std::size_t>(std::max(len, 0))),
                               *v, sdum10.view(), what, acard);
      what[j] = *v;
      continue;
    }
    if (substitute_field_value(text, len)) {
      std::optional<double> v = read_number(text, len);
      if (!v) stop_not_number(j, text, acard);
      what[j] = *v;
      continue;
    }
    double value = 0.0;
    if (!resolve_field_name(isw, j, text.substr(0, static_cast<std::size_t>(std::max(len, 0))), sdum10.view(),
                            what, acard, value, lattice_names[j]))
      stop_not_number(j, w.chwhat[j].substr(0, static_cast<std::size_t>(std::max(w.lnwhat[j], 0))), acard);
    what[j] = value;
    const std::string name = text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
    names[j] = FString<8>(ftext_trim(name.substr(std::min(name.find_first_not_of(' '), name.size()))));
  }
  check_region_fields(isw, what, sdum10, names, lattice_names, acard);
  if (GLOBAL.lnminp && isw == kw::STERNHEI) resolve_sternhei_sdum(sdum10);
}

void stop_overlong_what(int j, std::string_view text, std::string_view card) { stop_not_number(j, text, card); }

}  // namespace zqora
