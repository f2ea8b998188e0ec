// Test support: the water cylinder of the run tests as cards: radius 10 cm,
// z from 0 to 30 cm, in a vacuum sphere of radius 100 cm inside a
// black-hole sphere; regions 1 blkhole, 2 vacuum, 3 target (water).
#pragma once

#include <string>

#include "input/deck_helpers.h"

namespace zqtest {

inline std::string water_cylinder_cards() {
  using cardtest::card;
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 water cylinder\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 30.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\n"
         "target 5 +target\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "target"});
}

}  // namespace zqtest
