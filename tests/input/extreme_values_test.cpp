// Extreme lengths, momenta and bin counts on the beam and binning cards:
// the reader refuses them with its message and status 1 before the set-up
// could overflow; values at the bound run to the summary with the traps on.
#include <cstring>
#include <filesystem>
#include <limits>

#include "deck_helpers.h"

namespace {

using cardtest::card;
using cardtest::run_deck;

// The example deck (200 MeV protons on a water cylinder) with `cards` before
// its START card and two primaries.
std::string example_with(const std::string& cards) {
  std::string deck = zqtest::slurp(std::filesystem::path(ZQORA_SOURCE_DIR) / "examples" / "example.inp");
  const std::size_t start = deck.find("START ");
  deck.replace(start, deck.find('\n', start) - start + 1, cards + card("START", {"2.0"}));
  return deck;
}

struct Refused {
  const char* name;
  std::string cards;
  std::string line;  // the reader's message
};

TEST(ExtremeValues, ReadersRefuseThemWithTheirMessage) {
  const Refused cases[] = {
      {"beam energy", card("BEAM", {"-1E308"}, "PROTON"),
       " *** BEAM: WHAT(1) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"beam spot", card("BEAM", {"-0.2", "", "", "1.5E31"}, "PROTON"),
       " *** BEAM: WHAT(4) = 1.5000E+31 is beyond 1.0E+30 in magnitude ***"},
      {"beam position", card("BEAMPOS", {"1E308", "1E308", "-1E308"}),
       " *** BEAMPOS: WHAT(1) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"beam frame", card("BEAMAXES", {"1.0", "", "", "", "", "-1E308"}),
       " *** BEAMAXES: WHAT(6) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"binning limits",
       card("USRBIN", {"10.0", "208.0", "-21.0", "1E308", "10.0", "30.0"}, "dose") +
           card("USRBIN", {"-1E308", "-10.0", "0.0", "10.0", "10.0", "10.0"}, "&"),
       " *** USRBIN: WHAT(4) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"binning lower limit",
       card("EVENTBIN", {"10.0", "208.0", "-21.0", "10.0", "10.0", "30.0"}, "dose") +
           card("EVENTBIN", {"-1E308", "-10.0", "0.0", "10.0", "10.0", "10.0"}, "&"),
       " *** EVENTBIN: WHAT(1) = -1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"1E20 cells",
       card("USRBIN", {"10.0", "208.0", "-21.0", "10.0", "10.0", "30.0"}, "dose") +
           card("USRBIN", {"-10.0", "-10.0", "0.0", "1E5", "1E5", "1E10"}, "&"),
       " *** USRBIN: binning n. 1 has 1.0000E+20 cells, more than the work area of 170000000 words holds ***"},
      {"region numbers far apart",  // counted at set-up, past the signed range of a difference
       card("USRBIN", {"2.0", "208.0", "-21.0", "2E9", "1.0", "1.0"}, "regions") +
           card("USRBIN", {"-2E9", "1.0", "1.0", "1.0", "1.0", "1.0"}, "&"),
       " *** USRBIN: binning n. 1 has 4.0000E+09 cells, more than the work area of 170000000 words holds ***"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(example_with(c.cards));
    EXPECT_EQ(r.status, 1) << r.main_out;
    EXPECT_TRUE(r.has_line(c.line)) << r.main_out;
    EXPECT_TRUE(r.has_line(" *** Execution terminated ***"));
    EXPECT_NE(r.err_log.find(c.line), std::string::npos) << r.err_log;
  }
}

// Values each reader cannot hold for what its field means, refused where
// the card is read (or, for the beam and the sources, at START, before the
// set-up): the limits of the result records, counts and codes that are
// rounded to integers, steps, densities and energies that the set-up
// squares or divides, logical units beyond those the system hands out,
// beams above the energies the interaction models cover.
TEST(ExtremeValues, EachFieldIsRefusedBeyondWhatItCanHold) {
  const std::string volume = " in magnitude (the detector volume in cm**3, a 4-byte real of the result record) ***";
  const std::string unit = " is outside -99 to 99 (the logical unit of the results) ***";
  const std::string beam = " GeV per nucleon with its momentum spread, above 9.0000E+09 GeV, the highest energy the "
                           "interaction models cover ***";
  const std::string mesh = card("USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&");
  const Refused cases[] = {
      {"track volume 1E-300 (divides the results)",
       card("USRTRACK", {"1.0", "PROTON", "-22.0", "target", "1E-300", "20.0"}, "tr") + card("USRTRACK", {"0.2", "0.0"}, "&"),
       " *** USRTRACK: WHAT(5) = 1.0000E-300 is neither 0 nor within 1.1755E-38 to 3.4028E+38" + volume},
      {"collision volume 1E-320", card("USRCOLL", {"1.0", "PROTON", "-22.0", "target", "1E-320", "20.0"}, "co"),
       " *** USRCOLL: WHAT(5) = 9.9999E-321 is neither 0 nor within 1.1755E-38 to 3.4028E+38" + volume},
      {"track energy limits", card("USRTRACK", {"1.0", "PROTON", "-22.0", "target", "1.0", "20.0"}, "tr") +
                                  card("USRTRACK", {"1E308", "-1E308"}, "&"),
       " *** USRTRACK: WHAT(1) = 1.0000E+308 is neither 0 nor within 1.1755E-38 to 3.4028E+38 in magnitude (the "
       "upper energy limit in GeV, a 4-byte real of the result record) ***"},
      {"crossing area", card("USRBDX", {"1.0", "ALL-PART", "-22.0", "vacuum", "target", "-1E308"}, "bx"),
       " *** USRBDX: WHAT(6) = -1.0000E+308 is neither 0 nor within 1.1755E-38 to 3.4028E+38 in magnitude (the "
       "detector area in cm**2, a 4-byte real of the result record) ***"},
      {"crossing angles", card("USRBDX", {"2.0", "ALL-PART", "-22.0", "vacuum", "target", "1.0"}, "bx") +
                              card("USRBDX", {"0.2", "0.0", "10.0", "1E308", "-1E308", "3.0"}, "&"),
       " *** USRBDX: WHAT(4) = 1.0000E+308 is neither 0 nor within 1.1755E-38 to 3.4028E+38 in magnitude (the "
       "upper angular limit in sr, a 4-byte real of the result record) ***"},
      {"yield normalisation", card("USRYIELD", {"24.0", "PROTON", "-21.0", "target", "vacuum", "1E-320"}, "y"),
       " *** USRYIELD: WHAT(6) = 9.9999E-321 is neither 0 nor within 1.1755E-38 to 3.4028E+38 in magnitude (the "
       "user normalisation, a 4-byte real of the result record) ***"},
      {"yield limits", card("USRYIELD", {"24.0", "PROTON", "-21.0", "target", "vacuum", "1.0"}, "y") +
                           card("USRYIELD", {"1E308", "-1E308", "10.0", "3.1", "0.0", "3.0"}, "&"),
       " *** USRYIELD: WHAT(1) = 1.0000E+308 is neither 0 nor within 1.1755E-38 to 3.4028E+38 in magnitude (the "
       "upper limit of the first variable, a 4-byte real of the result record) ***"},
      {"threshold (squared at START)", card("PART-THR", {"1E308", "NEUTRON", "NEUTRON"}),
       " *** PART-THR: WHAT(1) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"maximum step", card("STEPSIZE", {"0.1", "-1E308", "target"}),
       " *** STEPSIZE: WHAT(2) = -1.0000E+308 is neither 0 nor within 1.0000E-30 to 1.0000E+30 in magnitude (the "
       "maximum step in cm) ***"},
      {"maximum step that would stop every particle", card("STEPSIZE", {"0.1", "1E-320", "target"}),
       " *** STEPSIZE: WHAT(2) = 9.9999E-321 is neither 0 nor within 1.0000E-30 to 1.0000E+30 in magnitude (the "
       "maximum step in cm) ***"},
      {"density", card("MATERIAL", {"6.0", "12.0", "1E308"}, "DENSE"),
       " *** MATERIAL: WHAT(3) = 1.0000E+308 is beyond 1.0E+30 in magnitude ***"},
      {"neutron groups", card("LOW-NEUT", {"1E308"}),
       " *** LOW-NEUT: WHAT(1) = 1.0000E+308 is outside -1.0000E+30 to 300 (a number of neutron groups) ***"},
      {"decay direction (the cosines are summed)", card("LAM-BIAS", {"1E308", "1E308", "1E308", "0.25"}, "DCY-DIRE"),
       "  *** LAM-BIAS: badly normalized cosines for decay biasing ***"},
      {"colliding beams", card("SPECSOUR", {"-1E308", "-1E308", "1E308", "1E-320"}, "PPSOURCE"),
       " *** SPECSOUR: WHAT(1) = -1.0000E+308 is outside -9000000000 to 9000000000 (a momentum component in GeV/c) ***"},
      {"atmosphere code inside 1E30", card("GCR-SPE", {"-1E30"}),
       " *** GCR-SPE: WHAT(1) = -1.0000E+30 is outside -2147483647 to 2147483647 (the shells and field option) ***"},
      {"spectral index inside 1E30", card("SPECSOUR", {"1E30", "1E-300"}, "GCR-ISOF"),
       " *** SPECSOUR: WHAT(1) = 1.0000E+30 is outside -10 to 10 (the spectral index) ***"},
      {"solar spectrum without energies", card("SPECSOUR", {"1.0", "1.0"}, "SPE-SPEC"),
       " *** SPECSOUR: WHAT(3) = 0.0000E+00 is outside 1.0000E-09 to 9000000000 (the lowest energy of the spectrum in "
       "GeV) ***"},
      {"beam of 1E20 GeV", card("EMF", {}, "EMF-OFF") + card("BEAM", {"-1E20"}, "PROTON"),
       " *** BEAM: the beam reaches a kinetic energy of 1.0000E+20" + beam},
      {"momentum spread of 1E29", card("EMF", {}, "EMF-OFF") + card("BEAM", {"-0.2", "1E29"}, "PROTON"),
       " *** BEAM: the beam reaches a kinetic energy of 1.0000E+29" + beam},
      // A heavy-ion beam is given per unit of atomic mass, momentum and spread alike.
      {"heavy-ion momentum of 2E10 per amu",
       card("EMF", {}, "EMF-OFF") + card("BEAM", {"2E10"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"}),
       " *** BEAM: the beam reaches a kinetic energy of 2.0000E+10" + beam},
      {"heavy-ion spread of 8E9 per amu",
       card("EMF", {}, "EMF-OFF") + card("BEAM", {"-5E9", "8E9"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"}),
       " *** BEAM: the beam reaches a kinetic energy of 1.3000E+10" + beam},
      {"binning on unit 101", card("USRBIN", {"10.0", "ENERGY", "101.0", "10.0", "10.0", "30.0"}, "b") + mesh,
       " *** USRBIN: WHAT(3) = 1.0100E+02" + unit},
      {"binning on unit 100", card("USRBIN", {"10.0", "ENERGY", "100.0", "10.0", "10.0", "30.0"}, "b") + mesh,
       " *** USRBIN: WHAT(3) = 1.0000E+02" + unit},
      {"binning on unit -100", card("USRBIN", {"10.0", "ENERGY", "-100.0", "10.0", "10.0", "30.0"}, "b") + mesh,
       " *** USRBIN: WHAT(3) = -1.0000E+02" + unit},
      {"crossing on unit -100", card("USRBDX", {"99.0", "ALL-PART", "-100.0", "vacuum", "target"}, "bx"),
       " *** USRBDX: WHAT(3) = -1.0000E+02" + unit},
      {"track on unit 150", card("USRTRACK", {"1.0", "PROTON", "150.0", "target", "1.0", "20.0"}, "tr"),
       " *** USRTRACK: WHAT(3) = 1.5000E+02" + unit},
      {"residual nuclei on unit -100", card("RESNUCLE", {"3.0", "-100.0", "0.0", "0.0", "target"}, "r"),
       " *** RESNUCLE: WHAT(2) = -1.0000E+02" + unit},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const cardtest::DeckRun r = run_deck(example_with(c.cards));
    EXPECT_EQ(r.status, 1) << r.main_out;
    EXPECT_TRUE(r.has_line(c.line)) << r.main_out;
    EXPECT_EQ(r.main_out.find("NUMBER OF BEAM"), std::string::npos);  // no primary ran
  }
}

TEST(ExtremeValues, UnitNinetyNineKeepsItsResults) {
  // The highest unit an estimator card may name: the results are written.
  const std::string cards = card("USRBIN", {"10.0", "ENERGY", "99.0", "10.0", "10.0", "30.0"}, "b") +
                            card("USRBIN", {"-10.0", "-10.0", "0.0", "10.0", "10.0", "30.0"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), example_with(cards));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(zqtest::slurp(dir / "fort.99").find("Data follow in a matrix"), std::string::npos);
}

TEST(ExtremeValues, ValuesAtTheBoundRunToTheSummary) {
  // Protons at the highest energy the models cover, with Gaussian spreads of
  // 1E30 in divergence and spot, a beam frame and a position at 1E30 cm,
  // binned in a mesh of limits 1E30: the set-up and the transport stay
  // finite. The shower is off: its bremsstrahlung tables do not reach such
  // energies.
  const std::string cards = card("EMF", {}, "EMF-OFF") +
                            card("BEAM", {"-9E9", "", "-1E30", "-1E30", "-1E30"}, "PROTON") +
                            card("BEAMPOS", {"1E30", "1E30", "-1E30"}) +
                            card("BEAMAXES", {"1E30", "", "", "", "", "1E30"}) +
                            card("USRBIN", {"10.0", "208.0", "-21.0", "1E30", "1E30", "1E30"}, "wide") +
                            card("USRBIN", {"-1E30", "-1E30", "-1E30", "2.0", "2.0", "2.0"}, "&");
  const cardtest::DeckRun r = run_deck(example_with(cards));
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains("Total number of primaries run:")) << r.main_out;
}

TEST(ExtremeValues, ResultsBeyondTheRecordRangeAreHeldAtItsLargestReal) {
  // A detector volume of 2E-38 cm**3 is a 4-byte real, but the fluence it
  // divides is not: the record holds the largest 4-byte real, the listing
  // says so, and nothing traps.
  const std::string cards = card("USRTRACK", {"-1.0", "PROTON", "-22.0", "target", "2E-38", "10.0"}, "tiny") +
                            card("USRTRACK", {"0.3", "0.01"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), example_with(cards));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string listing = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(listing.find("results beyond the range of 4-byte reals written as +-3.4028E+38 on unit   22 ***"),
            std::string::npos);
  // The last record of the file: the ten bins, the fluence of the protons
  // of 0.01 to 0.2 GeV held at the largest 4-byte real.
  const std::string f = zqtest::slurp(dir / "fort.22");
  std::size_t at = 0, last = 0;
  std::uint32_t len = 0;
  while (at + 4 <= f.size()) {
    std::memcpy(&len, f.data() + at, 4);
    last = at;
    at += 8 + len;
  }
  std::memcpy(&len, f.data() + last, 4);
  ASSERT_EQ(len, 40u);
  float v[10];
  std::memcpy(v, f.data() + last + 4, 40);
  EXPECT_EQ(v[0], std::numeric_limits<float>::max());
}

}  // namespace
