// Formatted output by edit descriptors, free-form output, field input.
//
// A format text is parsed once into a flat list of edit items (groups are
// an opening and a closing item that point at each other) and kept in a
// small per-thread cache keyed by the text, so that the many lines of the
// listing cost one hash look-up each. Numbers are converted with the C
// library's correctly rounded conversions (round half to even on the exact
// binary value), which is what the reference Fortran runtime does too.
#include "runtime/fortfmt.h"

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// --- Parsed formats ----------------------------------------------------------

enum class Op : std::uint8_t {
  Lit,    // literal text
  X,      // n blanks (moves the position)
  T,      // to column n
  TL,     // n columns left
  TR,     // n columns right
  Slash,  // end of record (n times)
  Colon,  // stop here when no items remain
  Scale,  // kP
  Open,   // n( ... : `match` is the closing item
  Close,  // ... ): `match` is the opening item
  I, F, E, ES, D, G, Z, L, A,
};

struct Item {
  Op op;
  int n = 1;       // repeat count, or the count/column/scale of X, T, TL, TR, /, P
  int w = -1;      // field width (-1: not given)
  int d = -1;      // decimals (or minimum digits m of I and Z; -1: not given)
  int e = -1;      // exponent digits (-1: not given)
  int lit = 0;     // literal: offset in the literal pool
  int len = 0;     // literal: length
  int match = 0;   // group: index of the matching parenthesis item
};

struct ParsedFormat {
  std::vector<Item> items;
  std::string lits;
  int revert = 0;         // where reversion restarts: last top-level group, or 0
  bool has_data = false;  // at least one item that takes a value
};

[[noreturn]] void bad_format(std::string_view text, std::string_view why) {
  std::string reason = "INVALID FORMAT ";
  reason.append(text).append(": ").append(why);
  zqabrt("FORTFMT", reason);
}

constexpr int kMaxDecimals = 100;  // d of a real field
constexpr int kMaxExpDigits = 9;   // e of Ew.dEe

class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : t_(text) {}

  ParsedFormat parse() {
    // Outer parentheses are optional: strip them when they enclose the whole text.
    std::size_t b = 0, e = t_.size();
    while (b < e && t_[b] == ' ') ++b;
    while (e > b && t_[e - 1] == ' ') --e;
    if (b < e && t_[b] == '(' && t_[e - 1] == ')' && matching_close(b) == e - 1) {
      ++b;
      --e;
    }
    p_ = b;
    end_ = e;
    std::vector<int> open;
    while (true) {
      skip_separators();
      if (p_ >= end_) break;
      int sign = 1;
      bool have_num = false, has_sign = false;
      if (t_[p_] == '-' || t_[p_] == '+') {
        has_sign = true;
        sign = t_[p_] == '-' ? -1 : 1;
        ++p_;
        skip_blanks();
        if (!digit_here()) fail("sign without a scale factor");
      }
      int num = 1;
      if (digit_here()) {
        num = number();
        have_num = true;
      }
      num *= sign;
      skip_blanks();
      if (p_ >= end_) fail("count without an edit descriptor");
      char c = upper(t_[p_]);
      if (has_sign && c != 'P') fail("sign without a scale factor");
      if (c != 'P' && have_num && num < 1) fail("count below 1");
      Item it{};
      if (c == '(') {
        ++p_;
        it.op = Op::Open;
        it.n = num;
        if (num < 1) fail("group repeat count below 1");
        if (open.empty()) f_.revert = static_cast<int>(f_.items.size());
        open.push_back(static_cast<int>(f_.items.size()));
        f_.items.push_back(it);
        continue;
      }
      if (c == ')') {
        ++p_;
        if (open.empty()) fail("unbalanced parenthesis");
        it.op = Op::Close;
        it.match = open.back();
        f_.items[open.back()].match = static_cast<int>(f_.items.size());
        open.pop_back();
        f_.items.push_back(it);
        continue;
      }
      if (c == '\'' || c == '"') {
        literal(t_[p_]);
        continue;
      }
      ++p_;
      switch (c) {
        case 'P':
          if (!have_num) fail("P without a scale factor");
          if (num > kMaxDecimals || num < -kMaxDecimals) fail("scale factor out of range");
          it.op = Op::Scale;
          it.n = num;
          f_.items.push_back(it);
          continue;
        case 'X':
          it.op = Op::X;
          it.n = num;
          f_.items.push_back(it);
          continue;
        case '/':
          it.op = Op::Slash;
          it.n = num;
          f_.items.push_back(it);
          continue;
        case ':':
          it.op = Op::Colon;
          f_.items.push_back(it);
          continue;
        case 'T': {
          skip_blanks();
          it.op = Op::T;
          if (p_ < end_ && upper(t_[p_]) == 'L') {
            it.op = Op::TL;
            ++p_;
          } else if (p_ < end_ && upper(t_[p_]) == 'R') {
            it.op = Op::TR;
            ++p_;
          }
          skip_blanks();
          if (!digit_here()) fail("T without a column");
          it.n = number();
          if (it.n < 1) fail("column below 1");
          f_.items.push_back(it);
          continue;
        }
        case 'D':
          skip_blanks();
          if (p_ < end_ && upper(t_[p_]) == 'Q') {
            // dq: one double-quote character
            ++p_;
            add_literal("\"");
            continue;
          }
          it.op = Op::D;
          break;
        case 'E':
          skip_blanks();
          if (p_ < end_ && upper(t_[p_]) == 'S') {
            ++p_;
            it.op = Op::ES;
          } else {
            it.op = Op::E;
          }
          break;
        case 'I': it.op = Op::I; break;
        case 'F': it.op = Op::F; break;
        case 'G': it.op = Op::G; break;
        case 'Z': it.op = Op::Z; break;
        case 'L': it.op = Op::L; break;
        case 'A': it.op = Op::A; break;
        default:
          fail("unknown edit descriptor");
      }
      if (num < 1) fail("repeat count below 1");
      it.n = num;
      data_fields(it);
      f_.has_data = true;
      f_.items.push_back(it);
    }
    if (!open.empty()) fail("unbalanced parenthesis");
    return std::move(f_);
  }

 private:
  static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
  bool digit_here() const { return p_ < end_ && t_[p_] >= '0' && t_[p_] <= '9'; }
  void skip_blanks() {
    while (p_ < end_ && t_[p_] == ' ') ++p_;
  }
  void skip_separators() {
    while (p_ < end_ && (t_[p_] == ' ' || t_[p_] == ',')) ++p_;
  }
  // An unsigned integer; blanks between its digits are ignored.
  int number() {
    long v = 0;
    while (true) {
      skip_blanks();
      if (!digit_here()) break;
      v = v * 10 + (t_[p_] - '0');
      if (v > 1000000) fail("number too large");
      ++p_;
    }
    return static_cast<int>(v);
  }
  std::size_t matching_close(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < t_.size(); ++i) {
      char c = t_[i];
      if (quote) {
        if (c == quote) quote = 0;  // a doubled quote reopens at once
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return i;
      }
    }
    return std::string_view::npos;
  }
  void add_literal(std::string_view s) {
    Item it{};
    it.op = Op::Lit;
    it.lit = static_cast<int>(f_.lits.size());
    it.len = static_cast<int>(s.size());
    f_.lits.append(s);
    f_.items.push_back(it);
  }
  void literal(char quote) {
    ++p_;
    std::string s;
    while (true) {
      if (p_ >= end_) fail("unterminated literal");
      char c = t_[p_++];
      if (c == quote) {
        if (p_ < end_ && t_[p_] == quote) {
          s.push_back(quote);
          ++p_;
          continue;
        }
        break;
      }
      s.push_back(c);
    }
    add_literal(s);
  }
  // w, .d or .m, and Ee of a data edit descriptor.
  void data_fields(Item& it) {
    skip_blanks();
    if (digit_here()) it.w = number();
    skip_blanks();
    if (p_ < end_ && t_[p_] == '.') {
      ++p_;
      skip_blanks();
      if (!digit_here()) fail("missing digits after the point");
      it.d = number();
      skip_blanks();
      if ((it.op == Op::E || it.op == Op::ES || it.op == Op::G || it.op == Op::D) && p_ < end_ &&
          upper(t_[p_]) == 'E') {
        ++p_;
        skip_blanks();
        if (!digit_here()) fail("missing exponent digits");
        it.e = number();
        if (it.e < 1 || it.e > kMaxExpDigits) fail("exponent width out of range");
      }
    }
    switch (it.op) {
      case Op::F:
      case Op::E:
      case Op::ES:
      case Op::D:
      case Op::G:
        if (it.w < 0 || it.d < 0) fail("real descriptor needs w.d");
        if (it.w == 0 && it.op != Op::F) fail("zero width");
        if (it.d > kMaxDecimals) fail("too many decimals");
        break;
      case Op::I:
      case Op::Z:
        if (it.w < 0) it.w = 0;  // minimal width
        break;
      default:
        break;
    }
  }
  [[noreturn]] void fail(std::string_view why) { bad_format(t_, why); }

  std::string_view t_;
  std::size_t p_ = 0, end_ = 0;
  ParsedFormat f_;
};

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct TextEq {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

constexpr std::size_t kMaxCachedFormats = 4096;

// The parsed form of a format text. The cache only grows (up to its limit),
// so a reference stays valid for the whole write even if a nested write
// (an abort report from the unit layer) parses another format meanwhile.
const ParsedFormat& parsed(std::string_view text, ParsedFormat& scratch) {
  thread_local std::unordered_map<std::string, ParsedFormat, TextHash, TextEq> cache;
  auto it = cache.find(text);
  if (it != cache.end()) return it->second;
  ParsedFormat f = FormatParser(text).parse();
  if (cache.size() >= kMaxCachedFormats) {
    scratch = std::move(f);
    return scratch;
  }
  return cache.emplace(std::string(text), std::move(f)).first->second;
}

// --- Fields --------------------------------------------------------------------

void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w), '*'); }

// Right-justify `s` in `w` columns (w = 0: as it stands); asterisks when it does not fit.
void put_right(std::string& out, std::string_view s, int w) {
  if (w == 0) {
    out.append(s);
  } else if (static_cast<int>(s.size()) > w) {
    stars(out, w);
  } else {
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  }
}

void field_int(std::string& out, std::int64_t v, int w, int m) {
  char buf[48];
  std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  int n = 0;
  char digs[24];
  while (u > 0) {
    digs[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  }
  int k = 0;
  if (v < 0) buf[k++] = '-';
  int want = m < 0 ? 1 : m;  // Iw writes at least one digit, Iw.0 none for zero
  if (m > 40) m = want = 40;
  for (int z = n; z < want; ++z) buf[k++] = '0';
  while (n > 0) buf[k++] = digs[--n];
  put_right(out, std::string_view(buf, static_cast<std::size_t>(k)), w);
}

void field_hex(std::string& out, std::uint64_t bits, int w, int m) {
  static const char hex[] = "0123456789ABCDEF";
  char digs[20];
  int n = 0;
  while (bits > 0) {
    digs[n++] = hex[bits & 15u];
    bits >>= 4;
  }
  char buf[64];
  int k = 0;
  int want = m < 0 ? 1 : (m > 40 ? 40 : m);
  for (int z = n; z < want; ++z) buf[k++] = '0';
  while (n > 0) buf[k++] = digs[--n];
  put_right(out, std::string_view(buf, static_cast<std::size_t>(k)), w);
}

// Infinity and NaN in a numeric field of width w.
void field_infnan(std::string& out, double x, int w) {
  if (std::isnan(x)) {
    if (w == 0) w = 3;
    if (w < 3) return stars(out, w);
    return put_right(out, "NaN", w);
  }
  bool neg = std::signbit(x);
  if (w == 0) w = neg ? 4 : 3;
  if (w < 3 || (w == 3 && neg)) return stars(out, w);
  if (w > 8 && !(neg && w == 8)) {
    if (neg && w > 8) return put_right(out, "-Infinity", w);
    return put_right(out, "Infinity", w);
  }
  put_right(out, neg ? "-Inf" : "Inf", w);
}

// Decimal digits of ax > 0 rounded to `nsig` significant digits (nsig >= 1):
// digits into `digs` (exactly nsig of them) and the exponent q with
// ax ~ 0.d1d2d3... x 10^q.
constexpr int kMaxDigits = kMaxDecimals + 2;  // room for the digits of any real field

int sig_digits(double ax, int nsig, char* digs) {
  // The exact decimal expansion, correctly rounded, as printf's %.*e writes it.
  char buf[kMaxDigits + 16];
  const auto r = std::to_chars(buf, buf + sizeof buf - 1, ax, std::chars_format::scientific, nsig - 1);
  *r.ptr = '\0';
  int k = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digs[k++] = *p;
  int ex = std::atoi(p + 1);
  return ex + 1;
}

// The significand written for E, D, ES and G in E form, with its exponent.
// `nsig` significant digits, `before` of them before the point (0: a zero
// or nothing before the point and `lead0` zeros after it).
void field_exp(std::string& out, double x, int w, int d, int e, int k, Op op) {
  if (!std::isfinite(x)) return field_infnan(out, x, w);
  bool neg = std::signbit(x);
  double ax = std::fabs(x);
  int nsig, before, lead0 = 0;
  if (op == Op::ES) {
    nsig = d + 1;
    before = 1;
  } else if (k <= 0) {
    if (k <= -d) return stars(out, w);  // scale factor out of range for this field
    nsig = d + k;
    before = 0;
    lead0 = -k;
  } else {
    if (k >= d + 2) return stars(out, w);
    nsig = d + 1;
    before = k;
  }
  char digs[kMaxDigits];
  int q = 0;
  if (ax == 0.0) {
    for (int i = 0; i < nsig; ++i) digs[i] = '0';
    q = op == Op::ES ? 1 : k;  // writes an exponent of 0
  } else {
    q = sig_digits(ax, nsig, digs);
  }
  int expo = op == Op::ES ? q - 1 : q - k;
  // Exponent part.
  char ebuf[16];
  int ek = 0;
  char letter = op == Op::D ? 'D' : 'E';
  int aexp = expo < 0 ? -expo : expo;
  if (e > 0) {
    long lim = 1;
    for (int i = 0; i < e; ++i) lim *= 10;
    if (aexp >= lim) return stars(out, w);
    ebuf[ek++] = letter;
    ebuf[ek++] = expo < 0 ? '-' : '+';
    for (int i = e - 1; i >= 0; --i) {
      ebuf[ek + i] = static_cast<char>('0' + aexp % 10);
      aexp /= 10;
    }
    ek += e;
  } else if (aexp <= 99) {
    ebuf[ek++] = letter;
    ebuf[ek++] = expo < 0 ? '-' : '+';
    ebuf[ek++] = static_cast<char>('0' + aexp / 10);
    ebuf[ek++] = static_cast<char>('0' + aexp % 10);
  } else if (aexp <= 999) {
    ebuf[ek++] = expo < 0 ? '-' : '+';
    ebuf[ek++] = static_cast<char>('0' + aexp / 100);
    ebuf[ek++] = static_cast<char>('0' + aexp / 10 % 10);
    ebuf[ek++] = static_cast<char>('0' + aexp % 10);
  } else {
    return stars(out, w);
  }
  // Significand: sign, digits before the point (or an optional zero), point, fraction.
  int after = lead0 + nsig - before;
  int need = (neg ? 1 : 0) + before + 1 + after + ek;
  bool zero_lead = false;
  if (before == 0 && need + 1 <= w) {
    zero_lead = true;
    ++need;
  }
  if (need > w) return stars(out, w);
  out.append(static_cast<std::size_t>(w - need), ' ');
  if (neg) out.push_back('-');
  if (zero_lead) out.push_back('0');
  out.append(digs, static_cast<std::size_t>(before));
  out.push_back('.');
  out.append(static_cast<std::size_t>(lead0), '0');
  out.append(digs + before, static_cast<std::size_t>(nsig - before));
  out.append(ebuf, static_cast<std::size_t>(ek));
}

// Fixed point: x times 10^k with d decimals in w columns (w = 0: as narrow as possible).
void field_fixed(std::string& out, double x, int w, int d, int k) {
  if (!std::isfinite(x)) return field_infnan(out, x, w);
  bool neg = std::signbit(x);
  double ax = std::fabs(x);
  // A value of 10^w or more cannot fit: leave before converting huge numbers digit by digit.
  if (w > 0 && ax > 0.0 && std::log10(ax) + k >= w) return stars(out, w);
  // The digits with the point removed; `at` digits stand before the point.
  thread_local std::string buf;
  auto print = [](double v, int prec) {
    // The exact decimal expansion, correctly rounded, as printf's %.*f writes it.
    char small[128];
    const auto r = std::to_chars(small, small + sizeof small, v, std::chars_format::fixed, prec);
    if (r.ec == std::errc()) {
      buf.assign(small, r.ptr);
    } else {
      const int len = std::snprintf(nullptr, 0, "%.*f", prec, v);
      buf.resize(static_cast<std::size_t>(len) + 1);
      std::snprintf(buf.data(), buf.size(), "%.*f", prec, v);
      buf.resize(static_cast<std::size_t>(len));
    }
    std::size_t dot = buf.find('.');
    if (dot == std::string::npos) return buf.size();
    buf.erase(dot, 1);
    return dot;
  };
  long at;
  if (d + k >= 0) {
    // Round at 10^-(d+k) and move the point k places: exact for any scale.
    at = static_cast<long>(print(ax, d + k)) + k;
    if (at < 0) {
      buf.insert(0, static_cast<std::size_t>(-at), '0');
      at = 0;
    }
  } else {
    // Rounding to the left of the units digit (a negative scale beyond d).
    at = static_cast<long>(print(ax * std::pow(10.0, k), d));
  }
  std::string_view intpart = std::string_view(buf).substr(0, static_cast<std::size_t>(at));
  std::string_view frac = std::string_view(buf).substr(static_cast<std::size_t>(at));
  while (!intpart.empty() && intpart.front() == '0') intpart.remove_prefix(1);
  int need = (neg ? 1 : 0) + static_cast<int>(intpart.size()) + 1 + static_cast<int>(frac.size());
  bool zero_lead = false;
  if (intpart.empty() && w > 0 && need + 1 <= w) {
    zero_lead = true;
    ++need;
  }
  if (w > 0 && need > w) return stars(out, w);
  if (w > need) out.append(static_cast<std::size_t>(w - need), ' ');
  if (neg) out.push_back('-');
  if (zero_lead) out.push_back('0');
  out.append(intpart);
  out.push_back('.');
  out.append(frac);
}

void field_general(std::string& out, double x, int w, int d, int e, int k) {
  if (!std::isfinite(x)) return field_infnan(out, x, w);
  double ax = std::fabs(x);
  int nblank = e > 0 ? e + 2 : 4;
  if (ax == 0.0) {
    if (d == 0) return field_exp(out, x, w, d, e, k, Op::E);
    if (w - nblank < 1) return stars(out, w);
    field_fixed(out, x, w - nblank, d - 1, 0);
    out.append(static_cast<std::size_t>(nblank), ' ');
    return;
  }
  // The decimal exponent after rounding to d significant digits decides the form.
  char digs[kMaxDigits];
  int q = sig_digits(ax, d < 1 ? 1 : d, digs);
  if (d == 0 || q < 0 || q > d) return field_exp(out, x, w, d, e, k, Op::E);
  if (w - nblank < 1) return stars(out, w);
  std::size_t at = out.size();
  field_fixed(out, x, w - nblank, d - q, 0);
  if (out[at] == '*') {
    out.resize(at);
    return stars(out, w);
  }
  out.append(static_cast<std::size_t>(nblank), ' ');
}

void field_text(std::string& out, std::string_view s, int w) {
  if (w < 0) {
    out.append(s);
  } else if (static_cast<int>(s.size()) >= w) {
    out.append(s.substr(0, static_cast<std::size_t>(w)));
  } else {
    out.append(static_cast<std::size_t>(w) - s.size(), ' ');
    out.append(s);
  }
}

// The bits an integer is written with by Z: a value that fits 32 bits as its
// 32-bit two's complement, a wider one as 64 bits.
std::uint64_t hex_bits(std::int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
  return static_cast<std::uint64_t>(v);
}

// One data edit descriptor applied to one value.
void write_field(std::string& out, const Item& it, const FItem& v, int scale) {
  int w = it.w;
  switch (it.op) {
    case Op::I:
      if (v.kind == FItem::Int) return field_int(out, v.i, w, it.d);
      if (v.kind == FItem::Real && std::isfinite(v.d) && std::fabs(v.d) < 9.2e18)
        return field_int(out, static_cast<std::int64_t>(v.d), w, it.d);
      break;
    case Op::Z:
      if (v.kind == FItem::Int) return field_hex(out, hex_bits(v.i), w, it.d);
      if (v.kind == FItem::Real) {
        std::uint64_t bits;
        std::memcpy(&bits, &v.d, sizeof bits);
        return field_hex(out, bits, w, it.d);
      }
      break;
    case Op::F:
    case Op::E:
    case Op::ES:
    case Op::D:
    case Op::G: {
      if (it.op == Op::G && v.kind == FItem::Int) return field_int(out, v.i, w, -1);
      if (it.op == Op::G && v.kind == FItem::Logical) {
        out.append(static_cast<std::size_t>(w > 1 ? w - 1 : 0), ' ');
        out.push_back(v.l ? 'T' : 'F');
        return;
      }
      if (it.op == Op::G && v.kind == FItem::Text) return field_text(out, v.s, w);
      if (v.kind != FItem::Real && v.kind != FItem::Int) break;
      double x = v.kind == FItem::Real ? v.d : static_cast<double>(v.i);
      if (it.op == Op::F) return field_fixed(out, x, w, it.d, scale);
      if (it.op == Op::G) return field_general(out, x, w, it.d, it.e, scale);
      return field_exp(out, x, w, it.d, it.e, scale, it.op);
    }
    case Op::L:
      if (v.kind == FItem::Logical) {
        if (w < 0) w = 2;
        out.append(static_cast<std::size_t>(w > 1 ? w - 1 : 0), ' ');
        out.push_back(v.l ? 'T' : 'F');
        return;
      }
      break;
    case Op::A:
      if (v.kind == FItem::Text) return field_text(out, v.s, w);
      break;
    default:
      return;
  }
  // A value of a kind the descriptor cannot write: mark the field.
  stars(out, w > 0 ? w : 1);
}

// --- Writing records -----------------------------------------------------------

// The current record with its position; positions beyond the end are filled
// with blanks only when something is written there.
class Record {
 public:
  explicit Record(std::string& buf) : s_(buf) { s_.clear(); }
  void put(std::string_view t) {
    if (pos_ > s_.size()) s_.append(pos_ - s_.size(), ' ');
    if (pos_ == s_.size()) {
      s_.append(t);
    } else {
      std::size_t over = std::min(t.size(), s_.size() - pos_);
      s_.replace(pos_, over, t.substr(0, over));
      s_.append(t.substr(over));
    }
    pos_ += t.size();
  }
  void move_to(std::size_t p) { pos_ = p; }
  std::size_t pos() const { return pos_; }
  std::string_view text() const { return s_; }
  void clear() {
    s_.clear();
    pos_ = 0;
  }

 private:
  std::string& s_;
  std::size_t pos_ = 0;
};

// Runs a format over the items; `emit` receives each finished record.
template <class Emit>
void run_format(const ParsedFormat& f, std::span<const FItem> items, std::string& recbuf, std::string& field,
                Emit&& emit) {
  Record rec(recbuf);
  struct Frame {
    int open;
    int left;
  };
  Frame stack[64];
  int depth = 0;
  std::size_t next = 0;
  int scale = 0;
  int i = 0;
  const int n = static_cast<int>(f.items.size());
  std::size_t used_at_revert = 0;
  while (true) {
    if (i >= n) {
      // End of the format: done, or start a new record and use it again.
      if (next >= items.size() || !f.has_data) break;
      if (next == used_at_revert && used_at_revert != 0) break;  // reverted part takes no values
      used_at_revert = next;
      emit(rec.text());
      rec.clear();
      i = f.revert;
      depth = 0;
      continue;
    }
    const Item& it = f.items[i];
    switch (it.op) {
      case Op::Open:
        if (depth >= 64) bad_format("(...)", "groups nested too deeply");
        stack[depth++] = Frame{i, it.n};
        ++i;
        break;
      case Op::Close:
        if (depth > 0 && --stack[depth - 1].left > 0) {
          i = stack[depth - 1].open + 1;
        } else {
          if (depth > 0) --depth;
          ++i;
        }
        break;
      case Op::Lit:
        rec.put(std::string_view(f.lits).substr(static_cast<std::size_t>(it.lit), static_cast<std::size_t>(it.len)));
        ++i;
        break;
      case Op::X:
      case Op::TR:
        rec.move_to(rec.pos() + static_cast<std::size_t>(it.n));
        ++i;
        break;
      case Op::T:
        rec.move_to(it.n > 0 ? static_cast<std::size_t>(it.n - 1) : 0);
        ++i;
        break;
      case Op::TL:
        rec.move_to(rec.pos() > static_cast<std::size_t>(it.n) ? rec.pos() - static_cast<std::size_t>(it.n) : 0);
        ++i;
        break;
      case Op::Slash:
        for (int r = 0; r < it.n; ++r) {
          emit(rec.text());
          rec.clear();
        }
        ++i;
        break;
      case Op::Colon:
        if (next >= items.size()) goto done;
        ++i;
        break;
      case Op::Scale:
        scale = it.n;
        ++i;
        break;
      default:
        for (int r = 0; r < it.n; ++r) {
          if (next >= items.size()) goto done;
          field.clear();
          write_field(field, it, items[next++], scale);
          rec.put(field);
        }
        ++i;
        break;
    }
  }
done:
  emit(rec.text());
}

// Buffers for the records of one write, one set per nesting level so that a
// write made while another is under way (an abort report) does not disturb it.
struct WriteBuffers {
  std::string rec, field;
};
constexpr int kBufferLevels = 4;
thread_local WriteBuffers g_buffers[kBufferLevels];
thread_local int g_level = 0;

class BufferLease {
 public:
  BufferLease() : level_(g_level++) {}
  ~BufferLease() { --g_level; }
  WriteBuffers& get() { return level_ < kBufferLevels ? g_buffers[level_] : own_; }

 private:
  int level_;
  WriteBuffers own_;
};

// --- Free-form output ----------------------------------------------------------

// A real of free-form output: 9 significant digits, plain between 1e-4 and 1e9.
void free_real(std::string& out, double x) {
  out.push_back(' ');
  if (std::isnan(x)) {
    out.append(" NaN");
    return;
  }
  out.push_back(x < 0 ? '-' : ' ');
  double ax = std::fabs(x);
  if (std::isinf(ax)) {
    out.append("Infinity");
    return;
  }
  if (ax == 0.0) {
    out.append("0.");
    return;
  }
  char digs[16];
  int q = sig_digits(ax, 9, digs);  // ax ~ 0.digs x 10^q
  int ex = q - 1;                   // decimal exponent of the leading digit
  int nd = 9;
  if (ex >= -4 && ex <= 8) {
    int intd = ex + 1;  // digits before the point (0 or fewer: none)
    while (nd > intd && nd > 0 && digs[nd - 1] == '0') --nd;
    if (intd > 0) {
      out.append(digs, static_cast<std::size_t>(intd));
      out.push_back('.');
      out.append(digs + intd, static_cast<std::size_t>(nd - intd));
    } else {
      out.append("0.");
      out.append(static_cast<std::size_t>(-intd), '0');
      out.append(digs, static_cast<std::size_t>(nd));
    }
    return;
  }
  while (nd > 1 && digs[nd - 1] == '0') --nd;
  out.push_back(digs[0]);
  out.push_back('.');
  out.append(digs + 1, static_cast<std::size_t>(nd - 1));
  out.push_back('E');
  out.push_back(ex < 0 ? '-' : '+');
  int aex = ex < 0 ? -ex : ex;
  char eb[8];
  int k = 0;
  do {
    eb[k++] = static_cast<char>('0' + aex % 10);
    aex /= 10;
  } while (aex > 0);
  if (k < 2) eb[k++] = '0';
  while (k > 0) out.push_back(eb[--k]);
}

constexpr std::size_t kFreeLineEnd = 80;  // an item may not reach this column

template <class Emit>
void run_free(std::span<const FItem> items, std::string& line, std::string& field, Emit&& emit) {
  line.clear();
  for (const FItem& v : items) {
    field.clear();
    switch (v.kind) {
      case FItem::Int: {
        char b[32];
        int k = std::snprintf(b, sizeof b, " %lld", static_cast<long long>(v.i));
        field.append(b, static_cast<std::size_t>(k));
        break;
      }
      case FItem::Real:
        free_real(field, v.d);
        break;
      case FItem::Text:
        field.append(v.s);
        break;
      case FItem::Logical:
        field.append(v.l ? " T" : " F");
        break;
    }
    if (!line.empty() && line.size() + field.size() >= kFreeLineEnd) {
      emit(std::string_view(line));
      line.clear();
    }
    if (line.empty() && v.kind == FItem::Text) line.push_back(' ');
    line.append(field);
  }
  emit(std::string_view(line));
}

// --- Field input ---------------------------------------------------------------

// Copy of a field without its blanks, into a bounded buffer; false when too long.
bool squeeze(std::string_view field, char* buf, std::size_t cap, std::size_t& n) {
  n = 0;
  for (char c : field) {
    if (c == ' ' || c == '\t') continue;
    if (n + 1 >= cap) return false;
    buf[n++] = c;
  }
  buf[n] = '\0';
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a real number as written: its sign, mantissa (digits and an
// optional point, from `digits` for `mantissa_len` characters), its decimal
// exponent with the implied decimals taken off, and the mantissa's value as
// an integer with the power of ten that scales it, while that integer has
// at most 19 significant digits.
struct WrittenReal {
  bool neg = false;
  const char* digits = nullptr;
  std::size_t mantissa_len = 0;
  long exponent = 0;
  std::uint64_t whole = 0;  // the significant digits as an integer
  int significant = 0;      // their number, leading zeros not counted
  long scale = 0;           // value = whole x 10^scale (while significant <= 19)
};

// A real number in the notation of formatted input, without blanks: sign,
// digits with an optional point, an optional exponent (E, D or Q in either
// case, or just a sign). Without a point, `d` decimals are implied. False
// when the text is not such a number.
bool scan_real(const char* s, std::size_t n, int d, WrittenReal& r) {
  std::size_t p = 0;
  if (p < n && (s[p] == '+' || s[p] == '-')) r.neg = s[p++] == '-';
  r.digits = s + p;
  bool any = false, has_point = false;
  long after_point = 0;
  for (; p < n; ++p) {
    const char c = s[p];
    if (is_digit(c)) {
      any = true;
      if (has_point) ++after_point;
      if (r.significant > 0 || c != '0') {
        if (++r.significant <= 19) r.whole = r.whole * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  r.mantissa_len = static_cast<std::size_t>(s + p - r.digits);
  long e = 0;
  if (p < n) {
    const char c = s[p];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++p;
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool eneg = false;
    if (p < n && (s[p] == '+' || s[p] == '-')) eneg = s[p++] == '-';
    if (p >= n) return false;
    for (; p < n; ++p) {
      if (!is_digit(s[p])) return false;
      if (e < 100000) e = e * 10 + (s[p] - '0');
    }
    if (eneg) e = -e;
  }
  if (!has_point) e -= d;
  r.exponent = e;
  r.scale = e - after_point;
  return true;
}

// The value of a number whose significant digits form an integer below 2^53
// and whose power of ten is at most 22 in size: both are exact doubles, and
// one multiplication or division rounds their exact product or quotient
// correctly, which is the double strtod gives for the same text.
bool exact_value(const WrittenReal& r, double& v) {
  constexpr std::uint64_t kExactInteger = std::uint64_t{1} << 53;
  static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (r.significant > 19 || r.whole > kExactInteger || r.scale < -22 || r.scale > 22) return false;
  const double w = static_cast<double>(r.whole);
  const double signed_whole = r.neg ? -w : w;
  v = r.scale >= 0 ? signed_whole * kPowers[r.scale] : signed_whole / kPowers[-r.scale];
  return true;
}

std::optional<double> parse_real(const char* s, std::size_t n, int d) {
  WrittenReal r;
  if (!scan_real(s, n, d, r)) return std::nullopt;
  double v = 0.0;
  if (exact_value(r, v)) return v;
  // Otherwise the mantissa as written, then the decimal exponent, for
  // strtod to round.
  thread_local std::string m;
  m.clear();
  m.push_back(r.neg ? '-' : '+');
  m.append(r.digits, r.mantissa_len);
  m.push_back('e');
  m.append(std::to_string(r.exponent));
  fenv_t env;
  feholdexcept(&env);  // an out-of-range value must not trip the traps
  char* endp = nullptr;
  v = std::strtod(m.c_str(), &endp);
  std::fesetenv(&env);
  if (endp == nullptr || *endp != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int64_t> parse_int(const char* s, std::size_t n) {
  std::size_t p = 0;
  bool neg = false;
  if (p < n && (s[p] == '+' || s[p] == '-')) neg = s[p++] == '-';
  if (p >= n) return std::nullopt;
  std::uint64_t v = 0;
  for (; p < n; ++p) {
    if (!is_digit(s[p])) return std::nullopt;
    std::uint64_t dgt = static_cast<std::uint64_t>(s[p] - '0');
    if (v > (static_cast<std::uint64_t>(INT64_MAX) + 1 - dgt) / 10) return std::nullopt;
    v = v * 10 + dgt;
  }
  if (!neg && v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
  return neg ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
}

// --- Free-form input -------------------------------------------------------------

// The separators of list-directed values, by character code.
constexpr auto kSeparators = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {' ', ',', '\t', '\n', '\r', '/'}) t[c] = true;
  return t;
}();
bool is_sep(char c) { return kSeparators[static_cast<unsigned char>(c)]; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Scanner of list-directed values: each call yields the next value (or a
// null value), with its repeat count.
class FreeScanner {
 public:
  explicit FreeScanner(std::string_view t) : t_(t) {}
  enum Result { Value, Null, Slash, End, Error };

  // The next value: `text` its characters (quotes removed), `count` its repeat.
  Result next(std::string& text, long& count) {
    count = 1;
    text.clear();
    // A value follows a separator: blanks, at most one comma, blanks.
    while (p_ < t_.size() && is_blank(t_[p_])) ++p_;
    if (p_ >= t_.size()) return End;
    if (t_[p_] == ',') {
      if (need_comma_) {
        // the comma that ends the previous value
        ++p_;
        need_comma_ = false;
        while (p_ < t_.size() && is_blank(t_[p_])) ++p_;
        if (p_ >= t_.size()) return End;
        if (t_[p_] == ',') {
          ++p_;
          need_comma_ = false;
          return Null;
        }
      } else {
        ++p_;
        return Null;
      }
    }
    need_comma_ = true;
    if (t_[p_] == '/') return Slash;
    // Repeat count r* ?
    std::size_t q = p_;
    while (q < t_.size() && is_digit(t_[q])) ++q;
    if (q > p_ && q < t_.size() && t_[q] == '*') {
      long r = 0;
      for (std::size_t k = p_; k < q; ++k) {
        r = r * 10 + (t_[k] - '0');
        if (r > 100000000) return Error;
      }
      if (r < 1) return Error;
      count = r;
      p_ = q + 1;
      if (p_ >= t_.size() || is_sep(t_[p_])) return Null;  // r* alone: r null values
    }
    if (t_[p_] == '\'' || t_[p_] == '"') {
      char quote = t_[p_++];
      while (true) {
        if (p_ >= t_.size()) return Error;
        char c = t_[p_++];
        if (c == quote) {
          if (p_ < t_.size() && t_[p_] == quote) {
            text.push_back(quote);
            ++p_;
            continue;
          }
          break;
        }
        text.push_back(c);
      }
      if (p_ < t_.size() && !is_sep(t_[p_])) return Error;
      return Value;
    }
    const std::size_t start = p_;
    while (p_ < t_.size() && !is_sep(t_[p_])) ++p_;
    text.assign(t_.data() + start, p_ - start);
    return Value;
  }

 private:
  std::string_view t_;
  std::size_t p_ = 0;
  bool need_comma_ = false;  // a comma now would close the value just read
};

bool store_free(const FTarget& tg, const std::string& text) {
  switch (tg.kind) {
    case FTarget::Int: {
      auto v = parse_int(text.data(), text.size());
      if (!v || *v < INT32_MIN || *v > INT32_MAX) return false;
      *static_cast<int*>(tg.p) = static_cast<int>(*v);
      return true;
    }
    case FTarget::Real: {
      auto v = parse_real(text.data(), text.size(), 0);
      if (!v) return false;
      *static_cast<double*>(tg.p) = *v;
      return true;
    }
    case FTarget::Text:
      *static_cast<std::string*>(tg.p) = text;
      return true;
  }
  return false;
}

}  // namespace

// --- Interface -------------------------------------------------------------------

std::vector<std::string> format_fmt(std::string_view format, std::span<const FItem> items) {
  ParsedFormat scratch;
  const ParsedFormat& f = parsed(format, scratch);
  BufferLease lease;
  WriteBuffers& b = lease.get();
  std::vector<std::string> out;
  run_format(f, items, b.rec, b.field, [&](std::string_view r) { out.emplace_back(r); });
  return out;
}

std::string format_fmt_text(std::string_view format, std::span<const FItem> items) {
  ParsedFormat scratch;
  const ParsedFormat& f = parsed(format, scratch);
  BufferLease lease;
  WriteBuffers& b = lease.get();
  std::string out;
  run_format(f, items, b.rec, b.field, [&](std::string_view r) {
    out.append(r);
    out.push_back('\n');
  });
  return out;
}

void write_fmt(int unit, std::string_view format, std::span<const FItem> items) {
  ParsedFormat scratch;
  const ParsedFormat& f = parsed(format, scratch);
  BufferLease lease;
  WriteBuffers& b = lease.get();
  run_format(f, items, b.rec, b.field, [&](std::string_view r) { unit_write(unit, r); });
}

void write_fmt_units(std::span<const int> units, std::string_view format, std::span<const FItem> items) {
  ParsedFormat scratch;
  const ParsedFormat& f = parsed(format, scratch);
  BufferLease lease;
  WriteBuffers& b = lease.get();
  run_format(f, items, b.rec, b.field, [&](std::string_view r) {
    for (const int unit : units) unit_write(unit, r);
  });
}

std::vector<std::string> format_free(std::span<const FItem> items) {
  BufferLease lease;
  WriteBuffers& b = lease.get();
  std::vector<std::string> out;
  run_free(items, b.rec, b.field, [&](std::string_view r) { out.emplace_back(r); });
  return out;
}

void write_free(int unit, std::span<const FItem> items) {
  BufferLease lease;
  WriteBuffers& b = lease.get();
  run_free(items, b.rec, b.field, [&](std::string_view r) { unit_write(unit, r); });
}

std::optional<double> read_real_field(std::string_view field, int d) {
  char buf[256];
  std::size_t n;
  if (!squeeze(field, buf, sizeof buf, n)) return std::nullopt;
  if (n == 0) return 0.0;
  return parse_real(buf, n, d < 0 ? 0 : d);
}

std::optional<std::int64_t> read_int_field(std::string_view field) {
  char buf[256];
  std::size_t n;
  if (!squeeze(field, buf, sizeof buf, n)) return std::nullopt;
  if (n == 0) return 0;
  return parse_int(buf, n);
}

std::optional<std::int32_t> read_hex_field(std::string_view field) {
  std::uint32_t v = 0;
  for (char c : field) {
    if (c == ' ' || c == '\t') continue;
    unsigned h;
    if (c >= '0' && c <= '9') {
      h = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      h = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      h = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    v = (v << 4) | h;  // only the low 32 bits are kept
  }
  return static_cast<std::int32_t>(v);
}

bool read_free(std::string_view text, std::span<const FTarget> targets) {
  FreeScanner sc(text);
  std::string value;
  std::size_t k = 0;
  while (k < targets.size()) {
    long count = 1;
    switch (sc.next(value, count)) {
      case FreeScanner::End:
      case FreeScanner::Error:
        return false;
      case FreeScanner::Slash:
        return true;
      case FreeScanner::Null:
        k += static_cast<std::size_t>(count) < targets.size() - k ? static_cast<std::size_t>(count) : targets.size() - k;
        break;
      case FreeScanner::Value:
        for (long r = 0; r < count && k < targets.size(); ++r, ++k)
          if (!store_free(targets[k], value)) return false;
        break;
    }
  }
  return true;
}

}  // namespace zqora
