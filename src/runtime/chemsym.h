// Chemical symbols of the elements Z = 1 to 110.
#pragma once

#include <string_view>

#include "records/fstring.h"

namespace zqora {

// The standard (mixed-case) symbol of atomic number iz, two characters with
// a one-letter symbol right-justified (" H"); returns iz. Outside 1..110 the
// symbol is "??" and the result -1.
int ichsyz(int iz, FString<2>& chsym);

// Atomic number 1..110 of a two-character chemical symbol in upper case
// ("FE"), lower case ("fe") or the standard mixed case ("Fe"); a one-letter
// symbol may stand left- or right-justified ("C " or " C"). Any other mixture
// of cases, or an unknown symbol, gives -1.
int iztnum(std::string_view so);

}  // namespace zqora
