// The deck of the whole-run tests of the shower set-up: water and lead
// slabs in vacuum inside a black-hole sphere (regions blkhole, vacuum,
// water, lead).
#pragma once

#include <string>

#include "input/deck_helpers.h"

namespace emftest {

inline const char* kWaterLeadGeometry = R"(GEOBEGIN                                                              COMBNAME
  0 0 Water and lead
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RPP water -10.0 10.0 -10.0 10.0 0.0 10.0
RPP lead -10.0 10.0 -10.0 10.0 10.0 12.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -water -lead
water 5 +water
lead 5 +lead
END
GEOEND
)";

// Water (a compound) and lead slabs in vacuum, a proton beam of the given
// BEAM WHAT(1), the shower on; `cards` go before START (of `primaries`),
// `defaults` after the title.
inline std::string water_lead_deck(const std::string& beam, const std::string& cards,
                                   const std::string& defaults = "", const std::string& primaries = "10.0") {
  using cardtest::card;
  return card("TITLE") + "Water and lead slabs\n" + defaults + card("BEAM", {beam}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + kWaterLeadGeometry + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
         card("ASSIGNMA", {"LEAD", "lead"}) + card("EMF") + cards + card("START", {primaries}) + card("STOP");
}

}  // namespace emftest
