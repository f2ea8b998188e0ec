// EMFCUT and EMF-BIAS name regions or materials in WHAT(4) to WHAT(6)
// according to their SDUM: a name is looked up as that kind only. Looked up
// as a region and then as a material, a region name on a material card gave
// the cuts to the material of the region's number (target, region 3, is
// hydrogen), and a material name on a region card to the region of the
// material's number (IRON, 11, is no region here).
#include <gtest/gtest.h>

#include <string>

#include "deck_helpers.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// An iron sphere (region 3, "target") in vacuum, one 200 MeV proton.
std::string deck(const std::string& cards) {
  return card("TITLE") + "names in EMF ranges\n" + card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS") +
         cardtest::iron_sphere_geometry() + card("EMF") + cards + card("START", {"1.0"}) + card("STOP");
}

TEST(EmfRangeNames, EachSdumNamesOneKind) {
  // Cuts of 5 MeV kinetic for electrons (5.511 MeV total) and 4 MeV for
  // photons; the defaults in iron are 1.511 and 0.333 MeV.
  const char* prod = "      Ae =    5.51100     MeV    Ue =    4881.91     MeV";
  const char* prod_photon = "      Ap =    4.00000     MeV    Up =    4881.40     MeV";
  const char* transport = "     Ecut =  5.5110E+00 MeV,    Pcut =  4.0000E+00 MeV,    BIAS = F,   Ray. = F,   "
                          "S(q,Z) = T,  Pz(q,Z) = F";
  struct Case {
    const char* name;
    std::string cards;
    const char* refused;  // the name refused, or null when the run goes on
    const char* listed;   // a line the listing then shows
  } cases[] = {
      {"production cuts of a material", card("EMFCUT", {"-0.005", "0.004", "-1.0", "IRON"}, "PROD-CUT"), nullptr,
       prod},
      {"production cuts naming a region", card("EMFCUT", {"-0.005", "0.004", "-1.0", "target"}, "PROD-CUT"),
       "target", nullptr},
      {"process thresholds naming a region", card("EMFCUT", {"0.01", "", "", "target"}, "PHOT-THR"), "target",
       nullptr},
      {"transport cuts of a region", card("EMFCUT", {"-0.005", "0.004", "", "target"}), nullptr, transport},
      {"transport cuts naming a material", card("EMFCUT", {"-0.005", "0.004", "", "IRON"}), "IRON", nullptr},
      {"leading particle biasing naming a material", card("EMF-BIAS", {"1022.0", "0.001", "0.002", "IRON"}),
       "IRON", nullptr},
      {"interaction length biasing naming a region", card("EMF-BIAS", {"0.5", "", "1.0", "target"}, "LAMBBREM"),
       "target", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(deck(c.cards));
    if (c.refused) {
      EXPECT_NE(r.status, 0);
      EXPECT_TRUE(r.has_line(std::string(" *** Unable to resolve name element ") + c.refused + " in card ***"))
          << r.main_out.substr(r.main_out.size() > 3000 ? r.main_out.size() - 3000 : 0);
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err_log;
    EXPECT_TRUE(r.has_line(c.listed));
    if (c.listed == prod) {
      EXPECT_TRUE(r.has_line(prod_photon));
    }
  }
}

}  // namespace
