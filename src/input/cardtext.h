// Text tests on card fields: first and last non-blank, number and integer
// tests of the card grammar. Kept with the input layer until the run-wide
// string utilities provide them.
#pragma once

#include <string_view>

namespace zqora::cardtext {

// Position of the first non-blank character; length + 1 when all blank.
int lfnbln(std::string_view s);
// Position of the last non-blank character; 0 when all blank or empty.
int lnnbln(std::string_view s);
// The first n characters form a number of the card grammar, or (lnumst only)
// they are all blank while fixed-format input is in force.
bool lnumst(std::string_view s, int n);
bool lunust(std::string_view s, int n);
// The non-blank part is an integer (digits, optionally led by one sign) or all blank.
bool lnumch(std::string_view s);

// A WHAT taken as an integer: rounded to the nearest, halves away from zero;
// values beyond the integer range are held at its ends (never a trap).
long nint_what(double x);

}  // namespace zqora::cardtext
