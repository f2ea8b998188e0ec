// Formatted and free-form text I/O in the system's edit-descriptor notation.
//
// Every layout of the listing, of the messages and of the formatted result
// files is given as a format in edit-descriptor notation (I, F, E, D, G, Z,
// L, A, X, T, /, kP, repeat counts, quoted literals, format reversion).
// These routines write exactly what such a format writes, so that columns,
// exponents and asterisk-filled overflows come out right everywhere.
//
// A format may be given with or without its outer parentheses, and literals
// may be quoted with apostrophes or double quotes:
//     write_fmt(11, "(1X,'Starting location:',I8)", {kubbgn});
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zqora {

// One value handed to a format or a free-form write.
struct FItem {
  enum Kind { Int, Real, Text, Logical } kind;
  std::int64_t i = 0;
  double d = 0.0;
  std::string_view s;
  bool l = false;

  FItem(int v) : kind(Int), i(v) {}
  FItem(long v) : kind(Int), i(v) {}
  FItem(long long v) : kind(Int), i(v) {}
  FItem(unsigned v) : kind(Int), i(v) {}
  FItem(unsigned long v) : kind(Int), i(static_cast<std::int64_t>(v)) {}
  FItem(double v) : kind(Real), d(v) {}
  FItem(float v) : kind(Real), d(v) {}
  FItem(const char* v) : kind(Text), s(v) {}
  FItem(std::string_view v) : kind(Text), s(v) {}
  FItem(const std::string& v) : kind(Text), s(v) {}
  FItem(bool v) : kind(Logical), l(v) {}
};
using FItems = std::vector<FItem>;

// The records (lines) that `format` writes for `items`.
std::vector<std::string> format_fmt(std::string_view format, std::span<const FItem> items);
inline std::vector<std::string> format_fmt(std::string_view format, std::initializer_list<FItem> items) {
  return format_fmt(format, std::span<const FItem>(items.begin(), items.size()));
}
// The same, joined into one string with a line end after each record.
std::string format_fmt_text(std::string_view format, std::span<const FItem> items);

// Write the records of `format` on a unit.
void write_fmt(int unit, std::string_view format, std::span<const FItem> items);
inline void write_fmt(int unit, std::string_view format, std::initializer_list<FItem> items = {}) {
  write_fmt(unit, format, std::span<const FItem>(items.begin(), items.size()));
}

// The records of `format`, formatted once, each written on every unit of
// `units` in turn.
void write_fmt_units(std::span<const int> units, std::string_view format, std::span<const FItem> items);
inline void write_fmt_units(std::span<const int> units, std::string_view format, std::initializer_list<FItem> items) {
  write_fmt_units(units, format, std::span<const FItem>(items.begin(), items.size()));
}

// Free-form output: texts unchanged (a blank before one that starts a line),
// integers as a blank, a sign when negative and their digits, reals as a
// blank, a blank or minus sign and 9 significant digits (plain notation for
// decimal exponents -4..8, trailing zeros dropped, "0." for zero); an item
// that would reach column 80 starts a new line; no items gives an empty line.
std::vector<std::string> format_free(std::span<const FItem> items);
void write_free(int unit, std::span<const FItem> items);
inline void write_free(int unit, std::initializer_list<FItem> items = {}) {
  write_free(unit, std::span<const FItem>(items.begin(), items.size()));
}

// The Z8 field of one 32-bit word, as "(Z8)" writes it: upper-case
// hexadecimal digits right-justified in at[0] .. at[7], leading zeros as
// blanks, zero as a single 0. For the lines of words written at every
// progress line, which need none of the format machinery: the eight
// characters are made at once in the bytes of one 64-bit word, the first
// character in its lowest byte (the byte order of the x86-64). Returns at + 8.
inline char* put_z8(char* at, std::uint32_t word) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEach = 0x0101010101010101u;  // 1 in every byte
  // Digit k (nibble k of the word, from the least significant) into byte k.
  std::uint64_t v = word;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFu;
  v = (v | (v << 8)) & 0x00FF00FF00FF00FFu;
  v = (v | (v << 4)) & (15 * kEach);
  // '0' + d, and 7 more for the digits A to F (those with d + 6 above 15).
  const std::uint64_t letters = ((v + 6 * kEach) >> 4) & kEach;
  v += '0' * kEach + 7 * letters;
  // The most significant digit first, then the leading zeros as blanks
  // (all but the last digit of zero).
  v = __builtin_bswap64(v);
  if (word < 0x10000000u) {  // a word of fewer than 8 digits
    const int blanks = std::min(std::countl_zero(word) / 4, 7);
    const std::uint64_t lead = (std::uint64_t{1} << (8 * blanks)) - 1;  // the first `blanks` characters
    v = (v & ~lead) | (' ' * kEach & lead);
  }
  std::memcpy(at, &v, sizeof v);
  return at + 8;
}

// --- Formatted input -------------------------------------------------------
// A real field read by Fw.d, Ew.d or Dw.d: blanks anywhere are ignored, an
// all-blank field is 0, a number without a decimal point has d implied
// decimals, the exponent letter may be left out before a signed exponent
// ("1.5+3" is 1500). Empty optional when the field is not a number.
std::optional<double> read_real_field(std::string_view field, int d = 0);
// An integer field read by Iw: blanks ignored, all blank is 0.
std::optional<std::int64_t> read_int_field(std::string_view field);
// A hexadecimal field read by Zw: blanks ignored, all blank is 0; the value
// is the low 32 bits (a leading 8..F digit in 8 columns gives a negative word).
std::optional<std::int32_t> read_hex_field(std::string_view field);

// One target of a free-form read.
struct FTarget {
  enum Kind { Int, Real, Text } kind;
  void* p;
  FTarget(int& v) : kind(Int), p(&v) {}
  FTarget(double& v) : kind(Real), p(&v) {}
  FTarget(std::string& v) : kind(Text), p(&v) {}
};
// Free-form (list-directed) input of values separated by blanks or commas,
// with r*value repeats and "/" ending the list (the remaining targets keep
// their values). False when a value cannot be read or the text runs out.
bool read_free(std::string_view text, std::span<const FTarget> targets);
inline bool read_free(std::string_view text, std::initializer_list<FTarget> targets) {
  return read_free(text, std::span<const FTarget>(targets.begin(), targets.size()));
}

}  // namespace zqora
