// Photons at the giant-resonance peak on lead-208 with PHOTONUC on: the
// photon's inelastic length in the material table of the START printout is
// 1/(n sigma) with the resonance cross section of 208Pb, and the shower
// hands photons over to the hadron side for their photonuclear events,
// which emit photoneutrons.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace zqtest {
namespace {

// A block of the given thickness (cm) from z = 0 in vacuum (region
// "target"), with the cards that assign the outside regions.
std::string lead_block(const std::string& thickness) {
  return "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 Lead block\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP blk -10.0 10.0 -10.0 10.0 0.0 " + thickness + "\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -blk\n"
         "target 5 +blk\n"
         "END\n"
         "GEOEND\n"
         "ASSIGNMA    BLCKHOLE   blkhole\n"
         "ASSIGNMA      VACUUM    vacuum\n";
}

// The listing's count of inelastic interactions (stars), -1 if it is missing.
int star_count(const std::string& listing) {
  const auto at = listing.find("Total number of inelastic interactions (stars):");
  return at == std::string::npos ? -1 : std::stoi(listing.substr(at + 48));
}

const std::string kDeck = R"(TITLE
Giant-resonance photons on lead-208
BEAM         -0.0135                                                  PHOTON
BEAMPOS          0.0       0.0      -1.0
)" + lead_block("20.0") + R"(MATERIAL        82.0 207.97665     11.35      26.0               208.0LEAD208
LOW-MAT      LEAD208      82.0      -2.0     296.0                    LEAD
ASSIGNMA     LEAD208    target
EMF
PHOTONUC         1.0                       LEAD208   LEAD208
START         1000.0
STOP
)";

TEST(PhotonuclearDeck, LeadInelasticLengthAtTheGiantResonance) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), kDeck);
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err;
  // The material table's row of LEAD208: Z, A, density, inelastic length.
  const auto at = out.find("   26 LEAD208 ");
  ASSERT_NE(at, std::string::npos);
  std::istringstream row(out.substr(at, out.find('\n', at) - at));
  int index = 0;
  std::string name;
  double z = 0, a = 0, rho = 0, inelastic = 0;
  row >> index >> name >> z >> a >> rho >> inelastic;
  // 640 mb at the peak (the photoneutron atlas), n = rho N_A / A.
  const double n = 11.35 * 6.0221367e23 / 207.97665;
  const double expected = 1.0 / (n * 640e-27);
  EXPECT_NEAR(expected, 47.5, 0.1);
  EXPECT_NEAR(inelastic, expected, 0.15 * expected);
  EXPECT_NE(out.find(" ***** Gamma Photo-nuclear int. activated for media #    26 with code 1111 ****"),
            std::string::npos);
  // A few per cent of the photons interact photonuclearly (1/47.6 cm of
  // about 0.6 per cm in all, some 36 of the 1000 and the secondaries'):
  // handed to the hadron side, they are the stars (three spreads of a
  // Poisson count of 36 below, 65 above).
  const int nstars = star_count(out);
  EXPECT_GT(nstars, 18);
  EXPECT_LT(nstars, 65);
  // Below the two-neutron threshold (14.1 MeV) each star emits one
  // neutron, which takes the neutron separation energy of 208Pb, 7.37 MeV,
  // out of the balance.
  const auto missing = out.find("GeV missing");
  ASSERT_NE(missing, std::string::npos);
  const auto line = out.rfind('\n', missing) + 1;
  const double binding = nstars * 0.00737 / 1000.0;
  EXPECT_NEAR(std::stod(out.substr(line, missing - line)), binding, 0.15 * binding);
}

// The row of material `index` in the material table of the START printout:
// Z, A, density and the inelastic (here photonuclear) length of the beam.
struct MaterialRow {
  double z = 0, a = 0, rho = 0, inelastic = 0;
};
bool material_row(const std::string& listing, int index, const std::string& name, MaterialRow& row) {
  std::string head = std::to_string(index);
  head = "\n" + std::string(5 - head.size(), ' ') + head + " " + name + " ";
  const auto at = listing.find(head);
  if (at == std::string::npos) return false;
  std::istringstream line(listing.substr(at + head.size(), listing.find('\n', at + 1) - at - head.size()));
  line >> row.z >> row.a >> row.rho >> row.inelastic;
  return true;
}

// Single-isotope materials of the tests below, with the low-energy-neutron
// media the set-up asks for.
const std::string kCopper63 = cardtest::card("MATERIAL", {"29.", "62.9296", "8.96", "26.", "", "63."}, "CU63") +
                              cardtest::card("LOW-MAT", {"CU63", "29.", "-2.", "296."}, "COPPER");
const std::string kOxygen16 = cardtest::card("MATERIAL", {"8.", "15.9949", "1.0", "26.", "", "16."}, "OXY16") +
                              cardtest::card("LOW-MAT", {"OXY16", "8.", "-2.", "296."}, "OXYGEN");
const std::string kDeuterium = cardtest::card("MATERIAL", {"1.", "2.0141", "0.162", "26.", "", "2."}, "DEUT") +
                               cardtest::card("LOW-MAT", {"DEUT", "1.", "-5.", "296."}, "HYDROGEN");
const std::string kLead208 = cardtest::card("MATERIAL", {"82.", "207.97665", "11.35", "26.", "", "208."}, "LEAD208") +
                             cardtest::card("LOW-MAT", {"LEAD208", "82.", "-2.", "296."}, "LEAD");

// Photons of one energy on a block of a material with all four photonuclear
// components on; `extra` adds cards before START.
std::string photon_deck(const std::string& energy, const std::string& materials, const std::string& name,
                        const std::string& thickness, const std::string& primaries, const std::string& extra = "") {
  return "TITLE\nPhotons on " + name + "\n" + cardtest::card("BEAM", {"-" + energy}, "PHOTON") +
         cardtest::card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + lead_block(thickness) + materials +
         cardtest::card("ASSIGNMA", {name, "target"}) + "EMF\n" + cardtest::card("PHOTONUC", {"1.0", "", "", name, name}) +
         extra + cardtest::card("START", {primaries}) + "STOP\n";
}

// The photon's photonuclear cross section that the START printout gives
// as its inelastic length, 1/(n sigma), in each region of the cross
// section: the giant resonance of lead-208 (its own Lorentzian, 640 mb at
// 13.43 MeV, 4.05 MeV wide) on its threshold ramp (rising from the (gamma,n)
// threshold, 7.37 MeV plus a margin of 20 keV, over half that energy), the
// giant resonance of the systematics (copper-63, oxygen-16 and the other
// lead isotopes of natural lead), deuteron photodisintegration (62.4
// (E - 2.2259)^1.5 / E^3 mb, which rises from the binding energy without a
// ramp), the quasi-deuteron region (Levinger's 6.5 NZ/A times the
// deuteron's cross section, damped), the Delta region (208 x 0.3636 mb at 329.6 MeV) and the
// shadowed nucleon cross sections at 1 GeV (0.23 mb for bound protons,
// 0.1488 mb for neutrons, shadowing 208^-0.0147). The values were worked
// out with those formulas independently of the program.
TEST(PhotonuclearDeck, CrossSectionsOfTheStartPrintoutInEachRegion) {
  struct Case {
    const char* what;
    std::string materials;
    const char* name;
    int index;
    const char* energy;  // GeV
    double sigma;        // mb
  };
  // The ramp at 10 MeV: 1 - u^2, u = (E - E_th - d)/d, d = E_th/2.
  const double eth = 7.3679 + 0.020, d = 0.5 * eth, u = (10.0 - eth - d) / d;
  const std::vector<Case> cases = {
      {"208Pb threshold ramp", kLead208, "LEAD208", 26, "0.010", 129.620 * (1.0 - u * u)},
      {"natural lead resonance", "", "LEAD", 17, "0.0134", 519.36},
      {"63Cu resonance, systematics", kCopper63, "CU63", 26, "0.018", 75.050},
      {"16O resonance, systematics", kOxygen16, "OXY16", 26, "0.025", 9.3035},
      {"deuteron photodisintegration", kDeuterium, "DEUT", 26, "0.010", 1.3533},
      // Near its threshold the deuteron keeps its own (E - B)^1.5 rise.
      {"deuteron at 2.754 MeV", kDeuterium, "DEUT", 26, "0.002754", 1.14701},
      {"deuteron at 4 MeV", kDeuterium, "DEUT", 26, "0.004", 2.30449},
      {"208Pb quasi-deuteron", kLead208, "LEAD208", 26, "0.100", 13.248 + 208 * 0.001998},
      {"208Pb Delta", kLead208, "LEAD208", 26, "0.330", 3.2256 + 208 * 0.3636},
      {"208Pb high energy", kLead208, "LEAD208", 26, "1.0", 0.92443 * (82 * 0.23 + 126 * 0.1488)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), photon_deck(c.energy, c.materials, c.name, "1.0", "1."));
    ASSERT_EQ(r.status, 0) << r.err;
    MaterialRow row;
    ASSERT_TRUE(material_row(slurp(dir / "fort.11"), c.index, c.name, row));
    const double n = row.rho * 6.0221367e23 / row.a;
    // The length is printed with four digits.
    EXPECT_NEAR(1e27 / (n * row.inelastic), c.sigma, 0.002 * c.sigma);
  }
}

// The photonuclear interactions of photons in a thin target, their length
// shortened by LAM-BIAS: their weighted number per photon is t/lambda with
// the length of the START printout, less the photons' electromagnetic
// attenuation (mass attenuation coefficients 0.0514 cm2/g for lead at
// 13.4 MeV, 0.0318 cm2/g for copper at 10.5 MeV, 0.0183 cm2/g for oxygen
// at 15 MeV), within four standard deviations of the count; and what each
// absorption emits follows from the separation energies: lead-208 at 13.4
// MeV, above S(n) = 7.37 MeV and below S(2n) = 14.11 MeV, emits exactly
// one neutron; copper-63 at 10.5 MeV, above S(p) = 6.12 MeV and below
// S(n) = 10.85 MeV, one proton and no neutron; oxygen-16 at 15 MeV, below
// S(n) = 15.66 MeV, no neutron.
TEST(PhotonuclearDeck, ThinTargetYieldsFollowTheCrossSectionAndTheSeparationEnergies) {
  struct Case {
    const char* what;
    std::string materials;
    const char* name;
    const char* energy;
    const char* thickness;
    const char* bias;
    double mu;  // 1/cm
    double neutrons, protons;  // per absorption (protons not checked when negative)
  };
  const std::vector<Case> cases = {
      {"208Pb below (gamma,2n)", kLead208, "LEAD208", "0.0134", "0.1", "0.01", 0.0514 * 11.35, 1.0, 0.0},
      {"63Cu below (gamma,n)", kCopper63, "CU63", "0.0105", "0.1", "0.0002", 0.0318 * 8.96, 0.0, 1.0},
      {"16O below (gamma,n)", kOxygen16, "OXY16", "0.015", "1.0", "0.0002", 0.0183 * 1.0, 0.0, -1.0},  // alphas mostly
  };
  constexpr double kPrimaries = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string bias = cardtest::card("LAM-BIAS", {"0.0", c.bias, c.name, "PHOTON", "PHOTON"});
    const ChildResult r = run_zqora(dir.path(), photon_deck(c.energy, c.materials, c.name, c.thickness, "20000.", bias));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = slurp(dir / "fort.11");
    MaterialRow row;
    ASSERT_TRUE(material_row(out, 26, c.name, row));
    const double t = std::stod(c.thickness), mut = c.mu * t;
    const double expected = t / row.inelastic * (1.0 - std::exp(-mut)) / mut;
    const int count = star_count(out);
    ASSERT_GT(count, 1000);
    const std::string label = "Total weight of the inelastic interactions (stars):";
    const auto at = out.find(label);
    ASSERT_NE(at, std::string::npos);
    const double absorbed = std::stod(out.substr(at + label.size())) / kPrimaries;
    EXPECT_NEAR(absorbed, expected, 4.0 * expected / std::sqrt(count));
    const auto yields = out.substr(out.find("Number of secondaries generated in inelastic interactions per beam particle:"));
    EXPECT_NEAR(balance_value(yields, ") NEUTRON "), c.neutrons * absorbed, 1e-3 * absorbed);
    if (c.protons >= 0.0) {
      EXPECT_NEAR(balance_value(yields, ") PROTON "), c.protons * absorbed, 1e-3 * absorbed);
    }
  }
}

// 10 GeV photons on 5 mm of lead with only the high-energy photonuclear
// component on, its interaction length shortened a thousandfold: the
// photons become vector mesons; those produced coherently decay (rho0 and
// omega into pi+ pi- and pi0, phi into K+ K-), so charged pions come
// mostly in pairs of opposite charge.
TEST(PhotonuclearDeck, HighEnergyPhotonsOnLeadMakeVectorMesons) {
  const std::string deck = R"(TITLE
Vector mesons from 10 GeV photons on lead
BEAM          -10.0                                                   PHOTON
BEAMPOS          0.0       0.0      -1.0
)" + lead_block("0.5") + R"(ASSIGNMA        LEAD    target
EMF
PHOTONUC         2.0                          LEAD      LEAD
LAM-BIAS         0.0     0.001      LEAD    PHOTON    PHOTON
START         2000.0
STOP
)";
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  const std::string out = slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(out.find("activated for media #    17 with code    1 ****"), std::string::npos);
  EXPECT_GT(star_count(out), 20);
  const auto at = out.find("Number of secondaries generated in inelastic interactions per beam particle:");
  ASSERT_NE(at, std::string::npos);
  const std::string yields = out.substr(at);
  const double pip = balance_value(yields, ") PION+ "), pim = balance_value(yields, ") PION- ");
  EXPECT_GT(pip, 0.0);
  // Mostly in pairs from the decays; the hadronic events of the mesons on
  // the nucleus add unpaired ones (single diffraction of the struck proton
  // into an N*+ gives a pi+ without partner; the cascade in the
  // neutron-rich lead favours pi-: 9 % more pi- than pi+ in all). 2000
  // photons give some 750 charged pions; 200 gave under a hundred, whose
  // fluctuations alone reached the window.
  EXPECT_GT(pim, 0.0);
  EXPECT_NEAR(pip, pim, 0.3 * (pip + pim) / 2.0);
  EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), 1e-3 * balance_value(out, "GeV available per beam"));
}

// Muons with photonuclear interactions in a lead block whose PHOTONUC card
// keeps one component only for the photons (high energy, Delta or giant
// resonance): the virtual photon of a muon interaction is not bound by
// that choice, its energy has left the muon and goes into an event on a
// nucleus. Photon energies below 0.465 GeV (high energy), above 0.72 GeV
// (Delta) or above the giant resonance are frequent among the hundred
// muon interactions the shortened length gives, and the run ends normally.
TEST(PhotonuclearDeck, MuonVirtualPhotonsIgnoreThePhotonComponentChoice) {
  for (const char* code : {"2.0", "3.0", "5.0"}) {
    SCOPED_TRACE(code);
    const std::string deck = R"(TITLE
Muon photonuclear interactions in lead
BEAM          -100.0                                                  MUON+
BEAMPOS          0.0       0.0      -1.0
)" + lead_block("5.0") + R"(ASSIGNMA        LEAD    target
EMF
MUPHOTON         1.0                          LEAD      LEAD
PHOTONUC  )" + std::string(10 - std::string(code).size(), ' ') + code +
                             R"(                          LEAD      LEAD
LAM-BIAS         0.0     0.001      LEAD     MUON+     MUON+
START          100.0
STOP
)";
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck);
    const std::string out = slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << slurp(dir / "fort.15");
    EXPECT_EQ(slurp(dir / "fort.15").find("PHNCEV"), std::string::npos);
    EXPECT_GT(star_count(out), 30);
    EXPECT_LT(std::fabs(balance_value(out, "GeV missing")), 1e-3 * balance_value(out, "GeV available per beam"));
  }
}

}  // namespace
}  // namespace zqtest
