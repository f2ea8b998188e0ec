// Names on the cards whose fields mean regions, materials, particles or
// plain numbers according to the SDUM or WHAT(1): a name is looked up as the
// kind the card gives the field there, and a field that holds a number there
// takes no name. Tried as every kind the keyword allows, a name of another
// kind was read as the number of an object of this kind.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "deck_helpers.h"
#include "optical/optical.h"
#include "support/child.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// An iron sphere (region 3, "target") in vacuum, one 200 MeV proton.
std::string deck(const std::string& cards) {
  return card("TITLE") + "names of one kind\n" + card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS") +
         cardtest::iron_sphere_geometry() + cards + card("START", {"1.0"}) + card("STOP");
}

std::string tail(const cardtest::DeckRun& r) {
  return r.main_out.substr(r.main_out.size() > 3000 ? r.main_out.size() - 3000 : 0);
}

const char* const kUnresolved = "unresolved";
const char* const kNoNumber = "no number";

struct Case {
  const char* name;
  std::string cards;
  const char* stop;   // kUnresolved, kNoNumber, or null when the run goes on
  const char* field;  // the text refused
};

void run_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const cardtest::DeckRun r = run_deck(deck(c->cards));
    if (!c->stop) {
      EXPECT_EQ(r.status, 0) << tail(r);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    if (c->stop == kUnresolved) {
      EXPECT_TRUE(r.has_line(std::string(" *** Unable to resolve name element ") + c->field + " in card ***"))
          << tail(r);
    } else {
      std::string f = c->field;
      f = std::string(10 - f.size(), ' ') + f;
      EXPECT_TRUE(r.contains(" field " + f + " of the following input card ***")) << tail(r);
      EXPECT_TRUE(r.has_line(" *** when one is expected ***")) << tail(r);
    }
  }
}

TEST(FieldKindNames, OptPropNamesMaterialsOrBoundaryRegionsByItsSdum) {
  const std::string boundaries(zqora::kSpecialBoundaries);
  const Case cases[] = {
      {"a material range", card("OPT-PROP", {"1.33", "", "", "IRON", "IRON"}), nullptr, nullptr},
      // Region 3: the range of materials 11 to 3 was empty.
      {"a material range ending on a region", card("OPT-PROP", {"1.33", "", "", "IRON", "target"}), kUnresolved,
       "target"},
      // The step of the range took the region's number.
      {"a region as the step of a material range", card("OPT-PROP", {"1.33", "", "", "IRON", "IRON", "target"}),
       kNoNumber, "target"},
      {"a region as a property", card("OPT-PROP", {"4.0E-5", "target", "7.0E-5", "IRON"}, "WV-LIMIT"), kNoNumber,
       "target"},
      {"two boundary pairs", card("OPT-PROP", {"1.0", "target", "vacuum", "1.0", "vacuum", "target"}, boundaries),
       nullptr, nullptr},
      // Material 11 was stored as the region of the second pair.
      {"a material in a boundary pair", card("OPT-PROP", {"", "", "", "1.0", "IRON", "target"}, boundaries),
       kUnresolved, "IRON"},
      // The add-or-remove switch of the second pair took material 11.
      {"a material as the switch of a boundary pair", card("OPT-PROP", {"", "", "", "IRON", "vacuum", "target"}, boundaries),
       kNoNumber, "IRON"},
      {"a region in the sensitivity", card("OPT-PROP", {"0.5", "", "", "", "target"}, "SENSITIV"), kNoNumber,
       "target"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

TEST(FieldKindNames, BiasingNamesParticlesOrRegionsByTheSignOfWhat1) {
  const Case cases[] = {
      {"importance of a region", card("BIASING", {"0.0", "", "2.0", "target"}), nullptr, nullptr},
      // No region NEUTRON: the importance went to region 8 (the neutron's
      // particle code), which does not exist.
      {"importance of a particle", card("BIASING", {"0.0", "", "2.0", "NEUTRON"}), kUnresolved, "NEUTRON"},
      // The importance itself took the particle code 1.
      {"a particle as the importance", card("BIASING", {"0.0", "", "PROTON", "target"}), kNoNumber, "PROTON"},
      {"factors of particles", card("BIASING", {"-1.0", "0.5", "PROTON", "NEUTRON"}), nullptr, nullptr},
      // The particle range ended on code 3, the region's number.
      {"factors ending on a region", card("BIASING", {"-1.0", "0.5", "PROTON", "target"}), kUnresolved, "target"},
      // The step of the particle range took the region's number.
      {"a region as the step of the particles",
       card("BIASING", {"-1.0", "0.5", "PROTON", "NEUTRON", "target"}), kNoNumber, "target"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// The Cherenkov example with its water region named WATER, like its
// material, and the optical properties given for the material range WATER
// to WATER: the end of the range was read as the region WATER (region 3),
// which left the range empty, the water without optical properties and the
// muons without Cherenkov light.
TEST(FieldKindNames, OpticalRangeEndingOnAMaterialNamedLikeARegion) {
  std::string text = zqtest::slurp(ZQORA_SOURCE_DIR "/examples/cherenkov_water.inp");
  const std::pair<const char*, const char*> edits[] = {
      {"^target 5 \\+water$", "WATER 5 +water"},
      {"^ASSIGNMA       WATER    target$", "ASSIGNMA       WATER     WATER"},
      {"^OPT-PROP        1.33       0.0       0.0     WATER$", "OPT-PROP        1.33       0.0       0.0     WATER     WATER"},
      {"^(OPT-PROP      4.0E-5    5.5E-5    7.0E-5     WATER)          ", "$1     WATER"},
      {"^START .*$", "START            2.0"},
  };
  for (const auto& [pattern, replacement] : edits) {
    const std::string before = text;
    text = std::regex_replace(text, std::regex(pattern, std::regex::multiline), replacement);
    ASSERT_NE(text, before) << pattern;
  }
  const cardtest::DeckRun r = run_deck(text);
  ASSERT_EQ(r.status, 0) << tail(r);
  const std::string label = "Total number of optical photons generated:";
  const std::size_t at = r.main_out.find(label);
  ASSERT_NE(at, std::string::npos) << tail(r);
  // Frank-Tamm: 213.5 photons per muon and cm of water between 400 and
  // 700 nm for n = 1.33; two muons through 10 cm.
  EXPECT_NEAR(std::stod(r.main_out.substr(at + label.size(), 30)), 2 * 10 * 213.5, 0.05 * 2 * 10 * 213.5);
}

// A region name longer than the 8 characters a region name holds: a card
// name cut to 8 must then be the name written for that region in the
// geometry, not one that only starts alike.
std::string long_names_deck(const std::string& region, const std::string& cards) {
  return "TITLE\nlong region names\nFREE\nBEAM -0.2 0 0 0 0 0 PROTON\nBEAMPOS\n"
         "GEOBEGIN 0 0 0 0 0 0 COMBNAME\n"
         "  0 0 long region names\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "SPH targ 0.0 0.0 0.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -targ\n" +
         region + " 5 +targ\n" +
         "END\n"
         "GEOEND\n"
         "ASSIGNMA BLCKHOLE blkhole\nASSIGNMA VACUUM vacuum\n" +
         cards + "START 1.0\nSTOP\n";
}

TEST(FieldKindNames, LongRegionNameMustBeTheOneWrittenInTheGeometry) {
  struct LongCase {
    const char* name;
    const char* region;  // the name written in the geometry
    std::string cards;
    const char* refused;  // the card name refused, or null
  } cases[] = {
      {"the name as written", "target_front", "ASSIGNMA LEAD target_front\n", nullptr},
      {"the 8 characters kept", "target_front", "ASSIGNMA LEAD target_f\n", nullptr},
      {"an 8-character name", "target_f", "ASSIGNMA LEAD target_f\n", nullptr},
      // Cut to target_f, the name filled target_front.
      {"another name that starts alike", "target_front", "ASSIGNMA LEAD target_fXYZW\n", "target_fXYZW"},
      {"a longer name of an 8-character region", "target_f", "ASSIGNMA LEAD target_front\n", "target_front"},
      {"a long name in a range", "target_front", "ASSIGNMA LEAD vacuum target_frame\n", "target_frame"},
      {"a long name on an estimator", "target_front",
       "ASSIGNMA LEAD target_front\nUSRTRACK -1 208 -21 target_frame 1000 10 trk\nUSRTRACK 10 0.001\n",
       "target_frame"},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(long_names_deck(c.region, c.cards));
    if (!c.refused) {
      EXPECT_EQ(r.status, 0) << tail(r);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_line(std::string(" *** Unable to resolve name element ") + c.refused + " in card ***"))
        << tail(r);
    EXPECT_TRUE(r.has_line(" *** cut to 8 characters it is the name of region n. 3, written " +
                           std::string(c.region) + " in the geometry ***"))
        << tail(r);
  }
}

}  // namespace

namespace {

// An estimator on a region number beyond the geometry's regions scored
// nothing, without a word.
TEST(FieldKindNames, EstimatorRegionBeyondTheGeometry) {
  struct BeyondCase {
    const char* name;
    std::string cards;
    const char* refused;  // the line refused, or null
  } cases[] = {
      {"track length in the target",
       card("USRTRACK", {"-1.0", "208.0", "-21.0", "3.0", "1000.0", "10.0"}, "trk") +
           card("USRTRACK", {"10.0", "0.001"}, "&"),
       nullptr},
      {"track length in region 50",
       card("USRTRACK", {"-1.0", "208.0", "-21.0", "50.0", "1000.0", "10.0"}, "trk") +
           card("USRTRACK", {"10.0", "0.001"}, "&"),
       " *** Region n. 50 in WHAT(4) is beyond the 3 regions of the geometry in card ***"},
      {"a boundary to region 4",
       card("USRBDX", {"1.0", "208.0", "-22.0", "3.0", "4.0", "100.0"}, "bdx") +
           card("USRBDX", {"10.0", "0.0", "10.0"}, "&"),
       " *** Region n. 4 in WHAT(5) is beyond the 3 regions of the geometry in card ***"},
      {"residual nuclei in region 7", card("RESNUCLE", {"3.0", "-23.0", "", "", "7.0"}, "res"),
       " *** Region n. 7 in WHAT(5) is beyond the 3 regions of the geometry in card ***"},
  };
  for (const BeyondCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(deck(c.cards));
    if (!c.refused) {
      EXPECT_EQ(r.status, 0) << tail(r);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_line(c.refused)) << tail(r);
    EXPECT_TRUE(r.has_line(" *** the estimator would score nothing there ***")) << tail(r);
  }
}

}  // namespace

namespace {

// The options of LAM-BIAS, PHYSICS, MULSOPT and MUPHOTON that take numbers
// in the fields where the card's other options name materials or
// particles: a name there gave the object's number as the value.
TEST(FieldKindNames, OptionWordsThatTakeNumbersWhereOtherOptionsTakeNames) {
  const Case cases[] = {
      {"interaction biasing of protons in iron", card("LAM-BIAS", {"0.0", "0.5", "IRON", "PROTON", "PROTON"}),
       nullptr, nullptr},
      {"a decay direction", card("LAM-BIAS", {"0.0", "0.0", "1.0", "0.5"}, "DCY-DIRE"), nullptr, nullptr},
      // The black hole (material 1) made the direction (0, 0, 1).
      {"a material as a direction cosine", card("LAM-BIAS", {"0.0", "0.0", "BLCKHOLE", "0.5"}, "DCY-DIRE"),
       kNoNumber, "BLCKHOLE"},
      // The strength of the decay-direction biasing took the code 1.
      {"a particle as the strength", card("LAM-BIAS", {"0.0", "0.0", "1.0", "PROTON"}, "DCY-DIRE"), kNoNumber,
       "PROTON"},
      {"direction-biased pion decays", card("LAM-BIAS", {"1.0", "", "", "PION+", "PION-"}, "DCDRBIAS"), nullptr,
       nullptr},
      // Material 11 switched the three-body decays on.
      {"a material as the three-body switch", card("LAM-BIAS", {"1.0", "", "IRON", "PION+", "PION-"}, "DCDRBIAS"),
       kNoNumber, "IRON"},
      {"decays of charged pions", card("PHYSICS", {"1.0", "", "", "PION+", "PION-"}, "DECAYS"), nullptr, nullptr},
      // The neutron's code 8 set the charm channel digit to 3.
      {"a particle as a neutrino channel", card("PHYSICS", {"1.0", "1.0", "1.0", "NEUTRON"}, "NEUTRINO"), kNoNumber,
       "NEUTRON"},
      // The proton's code 1 became the smallest mass number 2 of the split.
      {"a particle as a mass number", card("PHYSICS", {"1.0", "", "", "PROTON"}, "IONSPLIT"), kNoNumber, "PROTON"},
      {"a particle as a cascade threshold", card("PHYSICS", {"", "", "", "", "PROTON"}, "VIKTHRES"), kNoNumber,
       "PROTON"},
      {"multiple scattering options of iron", card("MULSOPT", {"", "1.0", "1.0", "IRON", "IRON"}), nullptr, nullptr},
      {"run-wide single scattering", card("MULSOPT", {"", "", "", "1.0", "1.0"}, "GLOBHAD"), nullptr, nullptr},
      // Material 11 switched single scattering at boundaries on.
      {"a material as a run-wide switch", card("MULSOPT", {"", "", "", "IRON"}, "GLOBAL"), kNoNumber, "IRON"},
      {"muon photonuclear interactions in iron", card("MUPHOTON", {"1.0", "", "", "IRON"}), nullptr, nullptr},
      // Material 11 was clamped to a factor of 1.
      {"a material as a weighting factor", card("MUPHOTON", {"1.0", "1.0", "0.5", "IRON"}, "SIGIFACT"), kNoNumber,
       "IRON"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// The bounds of a binning name regions only in region binnings (and the
// region and cell bounds of region x lattice x U binnings); the
// continuation cards of the other estimators hold energy and angle limits,
// and a yield estimator card the code of its variables in WHAT(1). A region
// or particle there gave its number as a coordinate, a limit or a code.
// A yield of protons from the target into the vacuum, with its variable
// code in WHAT(1).
std::string yield_estimator(const std::string& variables) {
  return card("USRYIELD", {variables, "PROTON", "-21.0", "target", "vacuum", "1.0"}, "yld") +
         card("USRYIELD", {"0.2", "0.0", "10.0", "3.1", "0.0", "3.0"}, "&");
}

TEST(FieldKindNames, EstimatorFieldsThatTakeNumbersByTypeOrContinuation) {
  const std::string region_binning = card("USRBIN", {"12.0", "ENERGY", "-21.0", "target", "target", "target"}, "regs") +
                                     card("USRBIN", {"vacuum", "vacuum", "vacuum", "1.0", "1.0", "1.0"}, "&");
  const Case cases[] = {
      {"a region binning", region_binning, nullptr, nullptr},
      {"a Cartesian mesh",
       card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "10.0"}, "mesh") +
           card("USRBIN", {"-10.0", "-10.0", "-10.0", "10.0", "10.0", "10.0"}, "&"),
       nullptr, nullptr},
      // The mesh ended at x = 3 cm, the region's number.
      {"a region as a mesh bound",
       card("USRBIN", {"10.0", "ENERGY", "-21.0", "target", "10.0", "10.0"}, "mesh") +
           card("USRBIN", {"-10.0", "-10.0", "-10.0", "10.0", "10.0", "10.0"}, "&"),
       kNoNumber, "target"},
      {"a region as a lower mesh bound",
       card("USRBIN", {"10.0", "ENERGY", "-21.0", "10.0", "10.0", "10.0"}, "mesh") +
           card("USRBIN", {"target", "-10.0", "-10.0", "10.0", "10.0", "10.0"}, "&"),
       kNoNumber, "target"},
      {"boundary crossing limits",
       card("USRBDX", {"1.0", "PROTON", "-22.0", "target", "vacuum", "100.0"}, "bdx") +
           card("USRBDX", {"0.2", "0.0", "10.0", "6.2832", "0.0", "1.0"}, "&"),
       nullptr, nullptr},
      // The largest solid angle took the region's number.
      {"a region as an angle limit",
       card("USRBDX", {"1.0", "PROTON", "-22.0", "target", "vacuum", "100.0"}, "bdx") +
           card("USRBDX", {"0.2", "0.0", "10.0", "target", "0.0", "1.0"}, "&"),
       kNoNumber, "target"},
      // The lowest energy took the proton's code.
      {"a particle as an energy limit",
       card("USRTRACK", {"-1.0", "PROTON", "-21.0", "target", "1000.0", "10.0"}, "trk") +
           card("USRTRACK", {"0.2", "PROTON"}, "&"),
       kNoNumber, "PROTON"},
      {"a region as a beam direction cosine", card("USRYIELD", {"PROTON", "", "0.2", "0.0", "target", "1.0"}, "BEAMDEF"),
       kNoNumber, "target"},
      {"a reference beam of named particles",
       card("USRYIELD", {"PROTON", "NEUTRON", "0.2"}, "BEAMDEF") + yield_estimator("24.0"), nullptr, nullptr},
      // The neutron's code 8 made the first variable the centre-of-mass
      // Feynman x.
      {"a particle as the yield variables", yield_estimator("NEUTRON"), kNoNumber, "NEUTRON"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// A lattice cell named on its LATTICE card with more than the 8 characters
// a name holds: a card name cut to 8 must then be the cell's name as
// written, not one that only starts alike; and a LATTICE card naming a
// region by a long name must name it as the geometry writes it.
std::string lattice_names_deck(const std::string& region, const std::string& lattice_region, const std::string& cell,
                               const std::string& cards) {
  return "TITLE\nlong lattice-cell names\nFREE\nBEAM -0.2 0 0 0 0 0 PROTON\nBEAMPOS 0 0 -1\n"
         "ROT-DEFI 0.0 0.0 0.0 50.0 0.0 0.0 to0\n"
         "GEOBEGIN 0 0 0 0 0 0 COMBNAME\n"
         "  0 0 long lattice-cell names\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP box0 -5.0 5.0 -5.0 5.0 0.0 2.0\n"
         "RPP protobox 45.0 55.0 -5.0 5.0 0.0 2.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -box0 -protobox\n" +
         region + " 5 +box0\n" +
         "water 5 +protobox\n"
         "END\n"
         "LATTICE " + lattice_region + " " + lattice_region + " 1 " + cell + " " + cell + " 1 to0\n" +
         "GEOEND\n"
         "ASSIGNMA BLCKHOLE blkhole\nASSIGNMA VACUUM vacuum\nASSIGNMA IRON water\nASSIGNMA VACUUM " + region + "\n" +
         cards + "START 1.0\nSTOP\n";
}

std::string cell_binning(const std::string& cell) {
  return "USRBIN 8 ENERGY -21 water " + cell + " 1 cells\nUSRBIN water " + cell + " 0 1 1 1 &\n";
}

TEST(FieldKindNames, LongLatticeCellNameMustBeTheOneWrittenOnItsCard) {
  struct LatticeCase {
    const char* name;
    std::string deck;
    std::string refused;  // the line of the refusal, or empty
  } cases[] = {
      {"the cell name as written",
       lattice_names_deck("cellreg", "cellreg", "cell_front_row", cell_binning("cell_front_row")), ""},
      {"the 8 characters kept", lattice_names_deck("cellreg", "cellreg", "cell_front_row", cell_binning("cell_fro")),
       ""},
      // Cut to cell_fro, the name binned cell_front_row.
      {"another cell name that starts alike",
       lattice_names_deck("cellreg", "cellreg", "cell_front_row", cell_binning("cell_front_col")),
       " *** cut to 8 characters it is the name of lattice cell n. 1, written cell_front_row in the geometry ***"},
      {"a region named as written on the LATTICE card",
       lattice_names_deck("cellregion_a", "cellregion_a", "cell0", cell_binning("cell0")), ""},
      // Cut to cellregi, the card made cellregion_a the cell.
      {"a region name on the LATTICE card that starts alike",
       lattice_names_deck("cellregion_a", "cellregion_b", "cell0", cell_binning("cell0")),
       " *** LATTICE: the region name cellregion_b cut to 8 characters is the name of region n. 3, written "
       "cellregion_a in the geometry ***"},
      // The user-variable range ended at the region's number.
      {"a region as the user-variable bound",
       lattice_names_deck("cellreg", "cellreg", "cell0",
                          "USRBIN 8 ENERGY -21 water cell0 water cells\nUSRBIN water cell0 0 1 1 1 &\n"),
       " field      water of the following input card ***"},
  };
  for (const LatticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(c.deck);
    if (c.refused.empty()) {
      EXPECT_EQ(r.status, 0) << tail(r);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.contains(c.refused)) << tail(r);
  }
}

// A material named on its MATERIAL card with more than the 8 characters a
// name holds (CONCRETE1, kept as CONCRETE): a card naming CONCRETE2 filled
// CONCRETE1, and a COMPOUND card on CONCRETE2 gave CONCRETE1 its
// composition. A material written in 8 characters or fewer is still found
// by the first 8 of a longer name.
TEST(FieldKindNames, LongMaterialNameMustBeTheOneWrittenOnItsCard) {
  const std::string concrete1 = card("MATERIAL", {"", "", "2.3"}, "CONCRETE1") +
                                card("COMPOUND", {"1.0", "OXYGEN", "1.0", "SILICON"}, "CONCRETE1");
  const std::string cut_message =
      " *** cut to 8 characters it is the name of material n. 26, written CONCRETE1 on its MATERIAL card ***";
  struct MaterialCase {
    const char* name;
    std::string cards;
    const char* refused;  // the card name refused, or null
    std::string line;     // the line of the refusal
  } cases[] = {
      {"the name as written", concrete1 + card("ASSIGNMA", {"CONCRETE1", "target"}), nullptr, ""},
      {"the 8 characters kept", concrete1 + card("ASSIGNMA", {"CONCRETE", "target"}), nullptr, ""},
      {"a longer name of an 8-character material", card("ASSIGNMA", {"ALUMINUM2", "target"}), nullptr, ""},
      {"another name that starts alike", concrete1 + card("ASSIGNMA", {"CONCRETE2", "target"}), "CONCRETE2",
       cut_message},
      {"a long name in a compound", concrete1 + card("MATERIAL", {"", "", "2.0"}, "MIXTURE01") +
                                        card("COMPOUND", {"1.0", "CONCRETE2"}, "MIXTURE01") +
                                        card("ASSIGNMA", {"MIXTURE01", "target"}),
       "CONCRETE2", cut_message},
      {"a compound named alike", concrete1 + card("COMPOUND", {"1.0", "CARBON"}, "CONCRETE2"), nullptr,
       " *** COMPOUND: the name CONCRETE2 holds more than 8 characters; cut to CONCRETE it is the name of material "
       "n. 26, written CONCRETE1 ***"},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(deck(c.cards));
    if (c.line.empty()) {
      EXPECT_EQ(r.status, 0) << tail(r);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    if (c.refused) {
      EXPECT_TRUE(r.has_line(std::string(" *** Unable to resolve name element ") + c.refused + " in card ***"))
          << tail(r);
    }
    EXPECT_TRUE(r.has_line(c.line)) << tail(r);
  }
}

}  // namespace
