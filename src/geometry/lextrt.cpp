// Directives between the body cards: blocks that expand, translate or tie
// to a coordinate transformation every body defined inside them.
#include <cmath>
#include <string>

#include "geometry/geoinput.h"
#include "input/cardtext.h"
#include "input/names.h"
#include "input/parser.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/rotdefi.h"

namespace zqora {
namespace {

// The nine spellings of a directive keyword: prefix in three cases and the
// word in lower case, upper case or capitalised.
bool matches(std::string_view card, std::string_view prefix, std::string_view word, std::size_t ncol) {
  // Only the first ncol characters are compared, and callers pass the full keyword length:
  // "$Start_expansion" has 16, "$End_translat" 13. Text after the keyword therefore does not
  // affect the match, and a card shorter than the keyword is refused before substr is used.
  if (card.size() < ncol) return false;
  std::string pre[3], wrd[3];
  pre[0] = std::string(prefix);  // "Start" / "End"
  pre[1] = pre[0];
  pre[2] = pre[0];
  for (auto& c : pre[1]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (auto& c : pre[2]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  wrd[0] = std::string(word);
  wrd[1] = wrd[0];
  for (auto& c : wrd[1]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  wrd[2] = wrd[0];
  wrd[2][0] = static_cast<char>(std::toupper(static_cast<unsigned char>(wrd[2][0])));
  // Prefix and word vary independently, so "$START_expansion" matches while "$sTart_expansion"
  // does not.
  for (const auto& p : pre)
    for (const auto& w : wrd) {
      const std::string full = "$" + p + "_" + w;
      if (card.substr(0, ncol) == std::string_view(full).substr(0, ncol)) return true;
    }
  return false;
}

void write_three(int lougeo, std::string_view fmt, std::initializer_list<FItem> items) {
  write_fmt(lougeo, fmt, items);
  // Unit 11 is skipped when lougeo is already 11, which keeps the message from appearing there
  // twice.
  if (lougeo != 11) write_fmt(11, fmt, items);
  write_fmt(15, fmt, items);
}

// Reached when an End card arrives while the flag of its block is down. The word is passed twice
// because the format names it once after End_ and once after Start_.
[[noreturn]] void end_error(std::string_view word, int lougeo) {
  write_three(lougeo,
              "(' *** End_',A,' directive without corresponding',' Start_',A,', execution terminated *** ')",
              {word, word});
  zqstop_error("");
}

[[noreturn]] void bad_transform(std::string_view card, int lougeo) {
  write_three(lougeo,
              "(' *** Start_transform directive with ununderstandable',' name/numder, execution terminated *** ',/,A)",
              {ftext_trim(card)});
  zqstop_error("");
}

bool read_number(std::string_view text, double& v) {
  std::string s(text);
  return read_free(s, {v});
}

}  // namespace

// Called by lextrt when a Start card arrives while a block of the same kind is still open. It sits
// outside the unnamed namespace, unlike end_error, so it can be called from other source files
// too.
void directive_start_error(std::string_view word, int lougeo) {
  write_three(lougeo,
              "(' *** Start_',A,' directive without corresponding',' End_',A,', execution terminated *** ')",
              {word, word});
  zqstop_error("");
}

// Returns true when the card was a directive and has been consumed. The block state belongs to the
// caller: one flag and its values per kind, changed here through the references. Blocks of one
// kind cannot nest, but the three kinds have separate flags and may be open together. No body is
// altered here. A flag goes up only after its argument has passed the checks, and bad input ends
// the run.
bool lextrt(std::string_view acard, bool& lexfct, bool& ltrans, bool& lrottr, double& expfct, double& xtrans,
            double& ytrans, double& ztrans, int& irottr, int lougeo) {
  std::string card(acard);
  // Padding to 132 columns keeps the fixed-column substr calls below in range on short cards and
  // guarantees the 117 characters announced to parse.
  if (card.size() < 132) card.resize(132, ' ');
  if (matches(card, "Start", "expansion", 16)) {
    if (lexfct) directive_start_error("expansion", lougeo);
    ParseResult el;
    el.nelem = 1;
    // The factor is looked for in the 40 columns after the keyword. Elements of ParseResult are
    // counted from 1 here, so slot 1 is the first argument.
    el.txelem[1] = ftext_trim(std::string_view(card).substr(16, 40));
    {
      const std::string_view t = el.txelem[1].view();
      const std::size_t f = t.find_first_not_of(' ');
      el.txelem[1] = f == std::string_view::npos ? std::string_view() : t.substr(f);
    }
    el.length[1] = static_cast<int>(el.txelem[1].len_trim());
    ckdfvl(el, 1);
    // The limit is written as a negated <= so that a NaN, for which the comparison is false, is
    // refused as well. A negative factor such as -2 passes.
    double f = 0.0;
    // a factor of zero would collapse every body (and divide the quadric's coefficients by zero)
    if (!read_number(el.txelem[1].trimmed(), f) || f == 0.0 || !(std::fabs(f) <= 1e30)) {
      write_three(lougeo, "(' *** Start_expansion directive: the factor is not a number, is zero or is beyond 1e30',/,A)", {ftext_trim(card)});
      zqstop_error(" LEXTRT:INVALID-EXPANSION-FACTOR");
    }
    lexfct = true;
    expfct = f;
    return true;
  }
  if (matches(card, "Start", "transform", 16)) {
    if (lrottr) directive_start_error("transform", lougeo);
    std::string_view arg = ftext_trim(std::string_view(card).substr(16));
    const std::size_t f = arg.find_first_not_of(' ');
    arg = f == std::string_view::npos ? std::string_view() : arg.substr(f);
    // The argument ends at its first blank, so "  -rotA some remark" gives "-rotA". Without a
    // blank, find returns npos and substr keeps the whole text.
    arg = arg.substr(0, arg.find(' '));
    if (arg.empty()) bad_transform(card, lougeo);
    if (arg.size() > 40) zqabrt("LEXTRT", "LQ>40");
    ParseResult el;
    el.nelem = 1;
    el.txelem[1] = arg;
    el.length[1] = static_cast<int>(arg.size());
    ckvldf(el, 1);
    // The text is taken back from el after ckvldf, not from arg, so the tests below work on what
    // the element holds after that call.
    const std::string text(el.txelem[1].trimmed());
    // Numeric text is an index whose sign stays in idx: "-3" is checked and stored as -3. Zero is
    // refused because irottr uses it for "no transformation".
    if (cardtext::lnumst(text, static_cast<int>(text.size()))) {
      int idx = 0;
      if (!read_free(text, {idx}) || idx == 0) bad_transform(card, lougeo);
      // The index must be that of a transformation defined in the input:
      // any other would leave the bodies untransformed, or read beyond
      // the table.
      if (!rot_defined(idx)) bad_transform(card, lougeo);
      lrottr = true;
      irottr = idx;
      return true;
    }
    // A transformation name, with an optional sign in front.
    std::string_view name = text;
    int sign = 1;
    if (!name.empty() && (name[0] == '+' || name[0] == '-')) {
      if (name[0] == '-') sign = -1;
      name.remove_prefix(1);
    }
    int idx = 0;
    // The lookup is skipped for an empty name, one above 10 characters or a second minus sign as
    // in "--A". idx then stays 0 and the next line stops the run.
    if (!name.empty() && name.size() <= 10 && name[0] != '-') nm2rot(idx, name);
    if (idx == 0) bad_transform(card, lougeo);
    lrottr = true;
    // The sign removed from the name comes back on the index: "-rotA" with rotA at index 4 gives
    // irottr = -4, the same form as the numeric branch.
    irottr = sign * idx;
    return true;
  }
  if (matches(card, "Start", "translat", 15)) {
    if (ltrans) directive_start_error("translat", lougeo);
    ParseResult el;
    parse(std::string_view(card).substr(15), el, 132 - 15);
    ckdfvl(el, el.nelem);
    double v[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= 3; ++i) {
      // The test on nelem comes first so that a card with fewer than three values stops here
      // before a missing element is read. Elements past the third are ignored.
      if (i > el.nelem || !read_number(el.txelem[i].trimmed(), v[i - 1]) || !(std::fabs(v[i - 1]) <= 1e30)) {
        write_three(lougeo, "(' *** Start_translat directive: the vector cannot be read or is beyond 1e30',/,A)", {ftext_trim(card)});
        zqstop_error(" LEXTRT:INVALID-TRANSLATION");
      }
    }
    ltrans = true;
    xtrans = v[0];
    ytrans = v[1];
    ztrans = v[2];
    return true;
  }
  if (matches(card, "End", "expansion", 14)) {
    if (!lexfct) end_error("expansion", lougeo);
    // Closing a block also restores the neutral value: factor 1 here, index 0 and a zero vector in
    // the branches below.
    lexfct = false;
    expfct = 1.0;
    return true;
  }
  if (matches(card, "End", "transform", 14)) {
    if (!lrottr) end_error("transform", lougeo);
    lrottr = false;
    irottr = 0;
    return true;
  }
  if (matches(card, "End", "translat", 13)) {
    if (!ltrans) end_error("translat", lougeo);
    ltrans = false;
    xtrans = ytrans = ztrans = 0.0;
    return true;
  }
  // Not a directive: flags and values are untouched and the caller still has to deal with the
  // card.
  return false;
}

// Scales a body about the origin, in place. Positions and lengths are multiplied by f, while
// direction components and quadric coefficients need their own rules.
void bdexpn(int itype, double* b, int npar, double f) {
  // b[0..npar-1] in card order
  auto centre_pair = [f](double& lo, double& hi) {
    const double c = f * 0.5 * (lo + hi);
    const double d = f * (hi - lo);
    lo = c - 0.5 * d;
    hi = c + 0.5 * d;
  };
  switch (itype) {
    case 1:
      // Eight corners of three coordinates, whatever npar says.
      for (int i = 0; i < 24; ++i) b[i] *= f;
      return;
    case 15:
      // The point in b[3..5] scales; b[0..2] stay as they are, since scaling about the origin does
      // not turn a plane.
      for (int i = 3; i < 6; ++i) b[i] *= f;
      return;
    case 20:
      // Replacing x by x/f divides second-order terms by f*f and linear ones by f; the constant
      // b[9] stays. With f = 2, x²+y²+z²-1 becomes 0.25(x²+y²+z²)-1, a sphere of radius 2.
      for (int i = 0; i < 6; ++i) b[i] /= f * f;
      for (int i = 6; i < 9; ++i) b[i] /= f;
      return;
    default:
      break;
  }
  if (itype < 1 || itype > 20) {
    write_fmt(11, "('1',/,' *** RUN TIME ATTEMPT TO EXPAND A NON EXISTING BODY',' TYPE',I5,' RUN STOPPED ***')",
              {itype});
    zqstop_error(" STOP:BDEXPN-NON-EXISTING-BODY-TYPE");
  }
  if (itype == 3 || itype == 4 || itype == 5 || itype == 6) {
    // V and H (or F1 and F2) through their centre and difference
    for (int j = 0; j < 3; ++j) {
      const double p1 = b[j], p2 = b[3 + j];
      // Algebraically this is f*p1 and f*p2: for 1 and 3 with f = 2, c = 4 and d = 4 give 2 and 6.
      // Rounding can differ from a plain product, so a simpler form may change the last digits.
      const double c = f * 0.5 * (p1 + p2);
      const double d = f * (p2 - p1);
      b[j] = c - 0.5 * d;
      b[3 + j] = c + 0.5 * d;
    }
    for (int i = 6; i < npar; ++i) b[i] *= f;
    return;
  }
  if (itype == 9) {
    // The limits are stored in pairs per axis, low then high, hence the stride of 2.
    for (int j = 0; j < 3; ++j) centre_pair(b[2 * j], b[2 * j + 1]);
    return;
  }
  for (int i = 0; i < npar; ++i) b[i] *= f;
}

// Moves a body by (dx, dy, dz) in place. Only numbers that are positions change; radii, lengths
// and direction vectors are left alone.
void bdtran(int itype, double* b, int, double dx, double dy, double dz) {
  const double d[3] = {dx, dy, dz};
  switch (itype) {
    case 1:
      for (int v = 0; v < 8; ++v)
        for (int j = 0; j < 3; ++j) b[3 * v + j] += d[j];
      return;
    case 2: case 3: case 4: case 5: case 7: case 8:
      for (int j = 0; j < 3; ++j) b[j] += d[j];
      return;
    case 6:
      // Both triples are points here, unlike types 3 to 5, where b[3..5] is a vector and must not
      // move.
      for (int j = 0; j < 3; ++j) { b[j] += d[j]; b[3 + j] += d[j]; }
      return;
    case 9:
      for (int j = 0; j < 3; ++j) { b[2 * j] += d[j]; b[2 * j + 1] += d[j]; }
      return;
    case 10: case 11: b[0] += dx; b[1] += dy; return;
    case 16: case 17: b[0] += dy; b[1] += dz; return;
    // The pair is stored as z, x in this case, so b[0] takes dz and b[1] takes dx.
    case 18: case 19: b[0] += dz; b[1] += dx; return;
    case 12: b[0] += dz; return;
    case 13: b[0] += dy; return;
    case 14: b[0] += dx; return;
    case 15:
      for (int j = 0; j < 3; ++j) b[3 + j] += d[j];
      return;
    case 20: {
      // The old coefficients are copied first because b[9] needs the linear terms from before the
      // shift. Replacing x by x-dx leaves b[0..5] unchanged. For x²-1 with dx = 2, b[6] becomes -4
      // and b[9] becomes 3: x²-4x+3, with roots 1 and 3.
      const double axx = b[0], ayy = b[1], azz = b[2], axy = b[3], axz = b[4], ayz = b[5];
      const double ax = b[6], ay = b[7], az = b[8], a0 = b[9];
      b[6] = ax - 2 * axx * dx - axy * dy - axz * dz;
      b[7] = ay - 2 * ayy * dy - axy * dx - ayz * dz;
      b[8] = az - 2 * azz * dz - axz * dx - ayz * dy;
      b[9] = a0 + axx * dx * dx + ayy * dy * dy + azz * dz * dz + axy * dx * dy + axz * dx * dz + ayz * dy * dz -
             ax * dx - ay * dy - az * dz;
      return;
    }
    default:
      write_fmt(11, "('1',/,' *** RUN TIME ATTEMPT TO TRANSLATE A NON EXISTING BODY',' TYPE',I5,' RUN STOPPED ***')",
                {itype});
      zqstop_error(" STOP:BDTRAN-NON-EXISTING-BODY-TYPE");
  }
}

}  // namespace zqora
