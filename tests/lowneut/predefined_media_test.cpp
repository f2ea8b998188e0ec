// Every predefined material finds its medium in the installed neutron
// library: a run with low-energy neutrons (the default) in a slab of it
// passes START and ends normally.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"

namespace {

using cardtest::card;

std::string slab_deck(const std::string& material) {
  // The deck holds no MATERIAL card, so the name must be one that the program predefines. The slab
  // is 1 cm thick, from z = 0 to 1, and the beam starts at z = -10 in the vacuum region, which
  // subtracts the slab so that the two do not overlap.
  return card("TITLE") + "A slab of " + material + "\n" + card("BEAM", {"-0.01"}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 One slab\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP slab -10.0 10.0 -10.0 10.0 0.0 1.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "slab 5 +slab\n"
         "END\n"
         "GEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "slab"}) + card("START", {"3.0"}) + card("STOP");
}

class PredefinedMedium : public testing::TestWithParam<const char*> {};

TEST_P(PredefinedMedium, RunsWithLowEnergyNeutrons) {
  const cardtest::DeckRun r = cardtest::run_deck(slab_deck(GetParam()));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // A medium that is not found also ends the run with a non-zero status, so this check tells that
  // cause from other failures.
  EXPECT_FALSE(r.contains("Low energy neutron xsec not found")) << GetParam();
}

// Each name becomes a test of its own, so one failure does not hide the rest. Names are cut to
// eight characters: beryllium is BERYLLIU.
INSTANTIATE_TEST_SUITE_P(Library, PredefinedMedium,
                         testing::Values("HYDROGEN", "HELIUM", "BERYLLIU", "CARBON", "NITROGEN", "OXYGEN",
                                         "MAGNESIU", "ALUMINUM", "IRON", "COPPER", "SILVER", "SILICON", "GOLD",
                                         "MERCURY", "LEAD", "TANTALUM", "SODIUM", "ARGON", "CALCIUM", "TIN",
                                         "TUNGSTEN", "TITANIUM", "NICKEL"));

}  // namespace
