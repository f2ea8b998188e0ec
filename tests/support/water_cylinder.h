// Test support: water cylinders of the run tests as cards, in a vacuum
// sphere inside a black-hole sphere.
#pragma once

#include <string>

#include "input/deck_helpers.h"

namespace zqtest {

// The geometry of one target cylinder along z from 0 to `length` of
// `radius` in a vacuum sphere of `void_radius` inside a black-hole sphere of
// `hole_radius`, the values as written on the body cards; regions 1
// blkhole, 2 vacuum, 3 target.
inline std::string target_cylinder_geometry(const std::string& title, const std::string& length,
                                            const std::string& radius, const std::string& void_radius,
                                            const std::string& hole_radius) {
  using cardtest::card;
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 " + title + "\n" +
         "SPH blkbody 0.0 0.0 0.0 " + hole_radius + "\n" +
         "SPH void 0.0 0.0 0.0 " + void_radius + "\n" +
         "RCC target 0.0 0.0 0.0 0.0 0.0 " + length + " " + radius + "\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\n"
         "target 5 +target\n"
         "END\n" +
         card("GEOEND");
}

// One cylinder of radius 10 cm, z from 0 to 30 cm, in a vacuum sphere of
// radius 100 cm; regions 1 blkhole, 2 vacuum, 3 target (water).
inline std::string water_cylinder_cards() {
  using cardtest::card;
  return target_cylinder_geometry("water cylinder", "30.0", "10.0", "100.0", "1000.0") +
         card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "target"});
}

// Two water cylinders of one radius along z, "front" from 0 to front_len and
// "back" from front_len to front_len + back_len, in a vacuum sphere of radius
// void_radius; regions 1 blkhole, 2 vacuum, 3 front, 4 back. The lengths are
// card fields as written ("2.0").
struct TwoWaterCylinders {
  std::string title;
  std::string radius;
  std::string front_len;
  std::string back_len;
  std::string void_radius = "100.0";
};

inline std::string two_water_cylinders_cards(const TwoWaterCylinders& g) {
  using cardtest::card;
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 " + g.title + "\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 " + g.void_radius + "\n" +
         "RCC front 0.0 0.0 0.0 0.0 0.0 " + g.front_len + " " + g.radius + "\n" +
         "RCC back 0.0 0.0 " + g.front_len + " 0.0 0.0 " + g.back_len + " " + g.radius + "\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -front -back\n"
         "front 5 +front\n"
         "back 5 +back\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "front", "back"});
}

}  // namespace zqtest
