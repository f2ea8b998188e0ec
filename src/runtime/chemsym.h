// Chemical symbols of the elements Z = 1 to 110.
#pragma once

#include "records/fstring.h"

namespace zqora {

// The standard (mixed-case) symbol of atomic number iz, two characters with
// a one-letter symbol right-justified (" H"); returns iz. Outside 1..110 the
// symbol is "??" and the result -1.
int ichsyz(int iz, FString<2>& chsym);

}  // namespace zqora
