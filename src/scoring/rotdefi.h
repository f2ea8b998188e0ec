// The table of coordinate transformations: its initialisation, the ROT-DEFI
// card reader, the printout and the look-ups between names and indices.
// The operations that apply a transformation are in geometry/transform.h.
#pragma once

#include <string_view>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo;

// Make every entry undefined: identity, zero offset, zero angles, blank name.
void rtmtxi();
// Read one ROT-DEFI card; sdum may receive the stored name of the entry.
void setrot(const Array<double, 1, 6>& what, FString<10>& sdum);
// The card dispatcher's entry for ROT-DEFI.
void setrot_card(CardIo& io);
// Print every defined entry on the main output (nothing when all are the identity).
void prnrot();
// The name of entry irot; blank outside 1..9999.
void rot2nm(int irot, FString<10>& name);
// The lowest index whose name is `name` (negative for a leading "-"); 0 if none.
void nm2rot(int& irot, std::string_view name);

// True when |irot| is the index of a transformation defined by a ROT-DEFI
// card (the sign only selects the inverse).
bool rot_defined(int irot);

}  // namespace zqora
