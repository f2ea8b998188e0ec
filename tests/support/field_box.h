// Test support of the field decks: a vacuum box (region bending, with the
// field flag set) inside a vacuum without field and the black hole.
#pragma once

#include <string>

#include "input/deck_helpers.h"

namespace zqtest {

// The geometry and region assignments; `box` holds the six RPP limits.
inline std::string field_box_geometry(const std::string& box) {
  using cardtest::card;
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Field box\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "SPH void 0.0 0.0 0.0 50000.0\n"
         "RPP field " + box + "\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -field\n"
         "bending 5 +field\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "bending", "", "", "1.0"});
}

}  // namespace zqtest
