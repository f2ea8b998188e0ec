// Photons at the giant-resonance peak on lead-208 with PHOTONUC on: the
// photon's inelastic length in the material table of the START printout is
// 1/(n sigma) with the resonance cross section of 208Pb, and the shower
// hands photons over to the hadron side for their photonuclear events,
// which emit photoneutrons.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace zqtest {
namespace {

// A lead block of the given thickness (cm) from z = 0 in vacuum, with the
// cards that assign the outside regions.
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
