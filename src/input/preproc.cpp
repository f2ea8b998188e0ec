/*
 * Keeps one shared state record with the name table, the stack of open conditions and the stack of
 * input units, so the answer for a card depends on the directives handled before it. lflprp
 * updates the condition stack, tests it against the names, and only then lets #define, #undef or
 * #include act. lflpro pushes onto the same unit stack as #include and lflpri pops it, both
 * handing the unit to read next back through luinpt. ldf2cw looks values up in the name table.
 * lflprr ends a pass by setting lfirst, which makes the next directive rebuild the record.
 */
#include "input/preproc.h"

#include <algorithm>
#include <cmath>

#include "input/cardtext.h"
#include "input/inputfiles.h"
#include "input/parser.h"
#include "records/array.h"
#include "records/fstring.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kMaxNames = 500;
constexpr int kMaxNest = 10;
constexpr int kMaxLevels = 5;

struct PreprocState {
  bool lfirst = true;
  bool lcurrn = true;
  // table of names
  int ndefin = 0;
  Array<FString<60>, 1, kMaxNames> cwdefi;
  Array<int, 1, kMaxNames> lengcw{};
  // A name can be in the table yet undefined, because #if and #elif enter names they have not met.
  Array<bool, 1, kMaxNames> ldefnd{};
  // At most one of ldefvl and ldefch is set for a name; both are false when it was defined without
  // a value.
  Array<bool, 1, kMaxNames> ldefvl{};
  Array<double, 1, kMaxNames> valcwd{};
  Array<bool, 1, kMaxNames> ldefch{};
  Array<FString<10>, 1, kMaxNames> cwdchr;
  // nesting stack
  int ncnest = 0;
  // Last directive of each level: 0 closed, 1 #if, 2 #elif, 3 #else.
  Array<int, 1, kMaxNest> istnst{};
  Array<int, 1, kMaxNest> ndfnst{};
  // Signed indices into the name table: a positive entry needs the name defined, a negative one
  // needs it undefined.
  Array2<int, 1, kMaxNames, 1, kMaxNest> idfnst{};
  // input-unit stack
  int ncurio = 0;
  // Level at which lflpri stops popping and reports the end of input.
  int nbslio = 0;
  Array<int, 0, kMaxLevels> luntio{};
  Array<bool, 0, kMaxLevels> lunfio{};  // level read as an unformatted file
  Array<FString<80>, 1, kMaxLevels> chioun;
  PreprocState() { luntio[0] = 5; }
};

PreprocState* st_ptr = nullptr;
PreprocState& st() {
  if (!st_ptr) st_ptr = new PreprocState();
  return *st_ptr;
}

// Assigns into the existing object, so references already taken from st() stay valid.
void reinitialise(int& luinpt) {
  PreprocState& s = st();
  // Close any file level still connected before the state is rebuilt.
  for (int l = 1; l <= kMaxLevels; ++l) {
    if (s.luntio[l] != 0) {
      if (s.lunfio[l]) unit_close(s.luntio[l]); else input_close(s.luntio[l]);
    }
  }
  *st_ptr = PreprocState();
  // A fresh state has lfirst true; left so, the next directive would wipe what this one defines.
  st_ptr->lfirst = false;
  luinpt = 5;
}

// Index of the name in the table (over its stored length), or 0.
int find_name(std::string_view name) {
  PreprocState& s = st();
  std::string_view n = ftext_trim(name);
  for (int i = 1; i <= s.ndefin; ++i)
    if (ftext_equal(s.cwdefi[i].view().substr(0, static_cast<std::size_t>(s.lengcw[i])), n)) return i;
  return 0;
}

// Enters an unknown name as undefined, so that a condition has an index to refer to before any
// #define.
int find_or_add(std::string_view name, int len) {
  PreprocState& s = st();
  int i = find_name(name.substr(0, static_cast<std::size_t>(len)));
  if (i > 0) return i;
  if (s.ndefin >= kMaxNames) zqabrt("LFLPRP", "TOO MANY CODEWORDS INVOLVED");
  ++s.ndefin;
  s.cwdefi[s.ndefin] = name.substr(0, static_cast<std::size_t>(len));
  s.lengcw[s.ndefin] = std::min(len, 60);
  s.ldefnd[s.ndefin] = false;
  s.ldefvl[s.ndefin] = false;
  s.valcwd[s.ndefin] = 0.0;
  s.ldefch[s.ndefin] = false;
  s.cwdchr[s.ndefin].clear();
  return s.ndefin;
}

void append_condition(const std::string& elem, int len) {
  PreprocState& s = st();
  int idx = find_or_add(elem, len);
  int lv = s.ncnest;
  if (s.ndfnst[lv] >= kMaxNames) zqabrt("LFLPRP", "TOO MANY CODEWORDS INVOLVED");
  ++s.ndfnst[lv];
  s.idfnst(s.ndfnst[lv], lv) = idx;
}

// The file name of an include or open line: from `from` on, cut to 80
// characters, with the text from the first "!" and then from the first "*"
// blanked, up to its last non-blank character.
std::string file_name_of(std::string_view card, std::size_t from) {
  std::string_view rest = from < card.size() ? card.substr(from) : std::string_view{};
  std::size_t f = rest.find_first_not_of(' ');
  std::string name = f == std::string_view::npos ? std::string() : std::string(rest.substr(f, 80));
  // For example, "beam.inp ! main * old" gives "beam.inp". An empty result makes both callers stop
  // with a file-not-found message.
  if (auto p = name.find('!'); p != std::string::npos) name.erase(p);
  if (auto p = name.find('*'); p != std::string::npos) name.erase(p);
  return std::string(ftext_trim(name));
}

}  // namespace

void preproc_reset() {
  if (st_ptr) {
    for (int l = 1; l <= kMaxLevels; ++l)
      if (st_ptr->luntio[l] != 0) {
        if (st_ptr->lunfio[l]) unit_close(st_ptr->luntio[l]); else input_close(st_ptr->luntio[l]);
      }
  }
  // The units had to be closed first, since their numbers are kept only in this record.
  delete st_ptr;
  st_ptr = nullptr;
}

// Conditionals change the stack even inside an inactive section, which keeps #if and #endif
// matched; the other directives are only noted in action and are dropped if the section proves
// inactive.
bool lflprp(std::string_view card, int& luinpt) {
  // A TAB separates nothing here, so it would become part of a name or a
  // value; and a directive is read from its card columns only, so text
  // beyond them (other than an annotation) would be lost unseen.
  if (card.find('\t') != std::string_view::npos) stop_on_tab(card);
  if (text_beyond_card(card)) stop_on_overlong_line(card);
  PreprocState& s = st();
  if (s.lfirst) reinitialise(luinpt);
  PreprocState& t = st();

  std::string cardhl(kCardColumns, ' ');
  cardhl.replace(0, std::min(card.size(), cardhl.size()), card.substr(0, std::min(card.size(), cardhl.size())));

  // Split the directive into at most five elements; further elements are ignored.
  ParseResult pr;
  parse(cardhl, pr, kCardColumns);
  if (pr.nelem <= 0 || (pr.nelem == 1 && pr.length[1] == 0)) zqabrt("LFLPRP", "PARSE:NELEM=0");
  std::string chelp[6];
  int lqhelp[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= 5 && i <= pr.nelem; ++i) {
    chelp[i] = std::string(ftext_trim(pr.txelem[i].view()));
    lqhelp[i] = std::min(pr.length[i], 60);
  }
  std::string word = chelp[1];
  // Only the directive word is lowered; the names that follow keep their case.
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');

  enum { kNone, kDefine, kUndef, kInclude } action = kNone;
  if (word == "#if" || word == "#ifdef") {
    if (t.ncnest + 1 > kMaxNest) zqabrt("LFLPRP", "MAX NESTING LEVEL EXCEEDED");
    ++t.ncnest;
    // #endif clears its level, so anything left here means the stack is corrupt.
    if (t.ndfnst[t.ncnest] != 0) zqabrt("LFLPRP", "NONSENSE NDFNST");
    if (t.istnst[t.ncnest] != 0) zqabrt("LFLPRP", "NONSENSE ISTNST");
    t.istnst[t.ncnest] = 1;
    append_condition(chelp[2], lqhelp[2]);
  } else if (word == "#elif" || word == "#else") {
    bool elif = word == "#elif";
    if (t.ncnest == 0) zqabrt("LFLPRP", elif ? "ELIF IN 1ST POSITION" : "ELSE IN 1ST POSITION");
    int lv = t.ncnest;
    int n = t.ndfnst[lv];
    // State 3 is refused, so nothing but #endif can follow #else. The newest entry must still be
    // positive, as it is negated just below.
    if (n < 1 || (t.istnst[lv] != 1 && t.istnst[lv] != 2) || t.idfnst(n, lv) <= 0)
      zqabrt("LFLPRP", elif ? "MISPLACED ELIF" : "MISPLACED ELSE");
    t.istnst[lv] = elif ? 2 : 3;
    // Negating the newest condition makes each branch require that the earlier ones failed. For
    // #if A, #elif B, #else the list runs +A, then -A +B, then -A -B.
    t.idfnst(n, lv) = -t.idfnst(n, lv);
    if (elif) append_condition(chelp[2], lqhelp[2]);
  } else if (word == "#endif") {
    if (t.ncnest == 0) zqabrt("LFLPRP", "ENDIF IN 1ST POSITION");
    int lv = t.ncnest;
    for (int k = 1; k <= kMaxNames; ++k) t.idfnst(k, lv) = 0;
    t.ndfnst[lv] = 0;
    t.istnst[lv] = 0;
    --t.ncnest;
  } else if (word == "#define") {
    action = kDefine;
  } else if (word == "#undef") {
    action = kUndef;
  } else if (word == "#include") {
    action = kInclude;
  } else if (word == "#ifndef") {
    zqabrt("LFLPRP", "#ifndef not implemented");
  } else {
    zqabrt("LFLPRP", "UNKNOWN DIRECTIVE");
  }

  // Activity from the current definitions, before the directive acts.
  for (int lv = t.ncnest; lv >= 1; --lv) {
    // #if always adds a condition, so an open level cannot be empty.
    if (t.ndfnst[lv] <= 0) zqabrt("LFLPRP", "NDFNST(IN)=<0");
    for (int k = 1; k <= t.ndfnst[lv]; ++k) {
      int idx = t.idfnst(k, lv);
      int a = idx < 0 ? -idx : idx;
      if (a < 1 || a > t.ndefin) zqabrt("LFLPRP", "IDCUR NONSENSE");
      bool defined = t.ldefnd[a];
      // One failed condition at any level is enough, so a section nested in an inactive one is
      // inactive too.
      if ((idx > 0 && !defined) || (idx < 0 && defined)) {
        t.lcurrn = false;
        return false;
      }
    }
  }
  t.lcurrn = true;

  if (action == kDefine || action == kUndef) {
    int i = find_or_add(chelp[2], lqhelp[2]);
    t.ldefnd[i] = action == kDefine;
    std::string_view v = chelp[3];
    // The old value is dropped first, so a repeated #define without a value leaves the name with
    // none.
    t.ldefvl[i] = false;
    t.ldefch[i] = false;
    t.valcwd[i] = 0.0;
    t.cwdchr[i].clear();
    if (action == kDefine && !v.empty()) {
      std::size_t n = v.size();
      // The length test keeps a lone quote mark from counting as both the opening and the closing
      // one.
      bool quoted = n > 1 && ((v.front() == '\'' && v.back() == '\'') || (v.front() == '"' && v.back() == '"'));
      if (quoted) {
        t.cwdchr[i] = v.substr(1, n - 2);
        t.ldefch[i] = true;
      } else if (cardtext::lunust(v, static_cast<int>(n))) {
        std::optional<double> x;
        double d = 0.0;
        // A value that reads as infinite or NaN is not accepted as a number and falls through to
        // the text form.
        if (read_free(v, {FTarget(d)}) && std::isfinite(d)) x = d;
        if (x) {
          t.valcwd[i] = *x;
          t.ldefvl[i] = true;
        } else {
          // A number the reader cannot convert is kept as a text value.
          t.cwdchr[i] = v;
          t.ldefch[i] = true;
        }
      } else {
        t.cwdchr[i] = v;
        t.ldefch[i] = true;
      }
    }
  } else if (action == kInclude) {
    if (t.ncurio + 1 > kMaxLevels) zqabrt("LFLPRP", "Too many nested #include cards");
    ++t.ncurio;
    // Skips the eight characters of "#include" and takes the name from the card text, not from the
    // parsed elements.
    std::string name = file_name_of(cardhl, 8);
    t.chioun[t.ncurio] = name;
    // Levels 1 to 5 get units 99 down to 95.
    int unit = 100 - t.ncurio;
    t.luntio[t.ncurio] = unit;
    t.lunfio[t.ncurio] = false;
    luinpt = unit;
    if (name.empty() || !input_open(unit, name)) zqabrt("LFLPRP", "Included file not found");
  }
  return t.lcurrn;
}

bool lflprr(std::string_view, int&) {
  PreprocState& s = st();
  // The checks run only if a directive has been handled since the last call.
  if (!s.lfirst) {
    if (s.ncnest > 0) zqabrt("LFLPRR", "UNCLOSED PREPROCESSOR DIRECTIVE");
    if (s.ncurio > 0) zqabrt("LFLPRR", "UNCLOSED INCLUDED FILE");
    if (s.nbslio > 0) zqabrt("LFLPRR", "I/O BASELINE > 0");
  }
  // Names stay in the table, and ldf2cw still finds them, until the next directive rebuilds the
  // state.
  s.lfirst = true;
  return true;
}

bool lflprs(std::string_view, int&) {
  PreprocState& s = st();
  // While lfirst is set, lcurrn is left over from the previous pass and must not switch cards off.
  return s.lcurrn || s.lfirst;
}

bool lflpri(std::string_view, int& luinpt) {
  PreprocState& s = st();
  // With baseline 0 and one include open on unit 99, this closes 99 and returns to luntio[0], unit
  // 5; the next call returns false.
  if (s.nbslio < s.ncurio) {
    if (luinpt != s.luntio[s.ncurio]) zqabrt("LFLPRI", "INPUT FILE UNIT MISMATCH");
    if (s.lunfio[s.ncurio]) unit_close(luinpt); else input_close(luinpt);
    s.luntio[s.ncurio] = 0;
    s.lunfio[s.ncurio] = false;
    --s.ncurio;
    luinpt = s.luntio[s.ncurio];
    return true;
  }
  return false;
}

bool lflpro(std::string_view card, int& luinpt) {
  PreprocState& s = st();
  if (s.ncurio + 1 > kMaxLevels) zqabrt("LFLPRO", "Already too many I/O levels");
  ++s.ncurio;
  std::string name = file_name_of(card, 0);
  s.chioun[s.ncurio] = name;
  // The sign of luinpt selects the mode: 42 opens a card file on unit 42, -42 an unformatted file
  // on 42, and 0 an unformatted file on a unit derived from the level, 99 for the first.
  int unit = luinpt > 0 ? luinpt : (luinpt < 0 ? -luinpt : 100 - s.ncurio);
  bool unformatted = luinpt <= 0;
  s.luntio[s.ncurio] = unit;
  s.lunfio[s.ncurio] = unformatted;
  bool ok;
  if (unformatted) {
    // Starts as a failure so that an empty name, which skips the open, is reported as not found.
    int ierr = 1;
    if (!name.empty()) oauxfi(name, unit, "UNFORMATTED OLD", ierr);
    ok = ierr == 0;
  } else {
    ok = !name.empty() && input_open(unit, name);
  }
  if (!ok) zqabrt("LFLPRO", "New I/O file not found");
  luinpt = unit;
  return true;
}

// Zero resets the baseline, a positive unit must be the current one, and a negative one names any
// open level by its unit: -5 finds level 0 unless a higher level also uses unit 5.
bool lflprb(std::string_view, int& luinpt) {
  PreprocState& s = st();
  if (luinpt == 0) {
    s.nbslio = 0;
  } else if (luinpt > 0) {
    if (luinpt != s.luntio[s.ncurio]) zqabrt("LFLPRB", "Baseline I/O unit mismatch");
    s.nbslio = s.ncurio;
  } else {
    int found = -1;
    // Searches from the top, so the most recently opened level wins if a unit appears twice.
    for (int l = s.ncurio; l >= 0; --l)
      if (s.luntio[l] == -luinpt) {
        found = l;
        break;
      }
    if (found < 0) zqabrt("LFLPRB", "Requested baseline I/O not found");
    s.nbslio = found;
  }
  return true;
}

bool ldf2cw(std::string& chcdwd, int& lncdwd) {
  PreprocState& s = st();
  // This padding remains even when the name is not found; lncdwd is then unchanged.
  chcdwd.resize(60, ' ');
  int n = std::clamp(lncdwd, 0, 60);
  std::string_view given = ftext_trim(std::string_view(chcdwd).substr(0, static_cast<std::size_t>(n)));
  int found = 0;
  for (int i = 1; i <= s.ndefin && !found; ++i) {
    std::string_view stored = s.cwdefi[i].view().substr(0, static_cast<std::size_t>(s.lengcw[i]));
    // Unlike find_name, the comparison skips leading blanks in the stored name.
    std::size_t f = stored.find_first_not_of(' ');
    stored = f == std::string_view::npos ? std::string_view{} : stored.substr(f);
    if (ftext_equal(stored, given)) found = i;
  }
  if (!found) return false;
  auto strip_leading = [&](std::string text, int len) {
    int lead = 0;
    while (lead < len && text[static_cast<std::size_t>(lead)] == ' ') ++lead;
    text = text.substr(static_cast<std::size_t>(lead));
    text.resize(60, ' ');
    chcdwd = text;
    // The new length runs from the first non-blank character to the end of the field, so blanks
    // after a number are counted.
    lncdwd = len - lead;
  };
  if (s.ldefvl[found]) {
    std::vector<std::string> rec = format_fmt("(1P,G25.15)", {s.valcwd[found]});
    std::string text = rec.empty() ? std::string() : rec[0];
    text.resize(25, ' ');
    strip_leading(text, 25);
    return true;
  }
  if (s.ldefch[found]) {
    std::string text = s.cwdchr[found].str();
    int len = static_cast<int>(ftext_len(text));
    strip_leading(text, len);
    // The text has replaced the name by now, even if the answer is false.
    return cardtext::lnumst(chcdwd, lncdwd);
  }
  return false;
}

}  // namespace zqora
