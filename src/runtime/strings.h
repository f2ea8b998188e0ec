// Text utilities on fixed-length, blank-padded fields: case conversion in
// place and the first and last non-blank positions. Only the space counts as
// a blank; positions count from 1.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zqora {

// Every lower-case letter a..z of the field becomes its upper-case twin (the
// whole declared length, trailing blanks included); other bytes stay.
void go2ucs(std::span<char> card);
// Every upper-case letter A..Z of the field becomes its lower-case twin.
void go2lcs(std::span<char> card);

// Position of the first non-blank character; length + 1 when the field is
// all blank (1 for an empty field).
int ifnbln(std::string_view card);
// Position of the last non-blank character; 0 when all blank or empty.
int lstnbl(std::string_view card);

// A blank followed by text, the start of a listing line. Built by appending:
// a literal put in front of a temporary string draws a false overlap
// warning from the optimiser of GCC 12.
inline std::string blank_led(std::string_view text) {
  std::string line(1, ' ');
  line.append(text);
  return line;
}

}  // namespace zqora
