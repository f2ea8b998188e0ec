// Whole runs of DOSE-EQ estimators: 1 GeV particles along an evacuated
// tube (radius 5 cm, 100 cm long) travel straight, so every estimator holds
// the conversion coefficient at 1 GeV times its own normalisation: the
// track length per volume of USRTRACK and of the USRBIN meshes, one
// crossing per unit area and solid angle of USRBDX and USRYIELD. The
// coefficients are the built-in table values at 1 GeV.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;
constexpr double kLength = 100.0, kArea = kPi * 25.0, kVolume = kArea * kLength;

std::string tube_deck(const char* particle, const std::string& estimators) {
  return card("TITLE") + "1 GeV particles along an evacuated tube\n" + card("GLOBAL") +
         card("BEAM", {"-1.0"}, particle) + card("BEAMPOS", {"0.0", "0.0", "-10.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Evacuated tube\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 500.0\n"
         "RCC pipe 0.0 0.0 0.0 0.0 0.0 100.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -pipe\n"
         "tube 5 +pipe\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"VACUUM", "tube"}) + estimators + card("START", {"10.0"}) + card("STOP");
}

// A USRTRACK estimator of DOSE-EQ in the tube, ten logarithmic bins from
// 0.1 to 10 GeV.
std::string track(const char* name) {
  return card("USRTRACK", {"-1.0", "DOSE-EQ", "-21.0", "tube", "7853.98163", "10.0"}, name) +
         card("USRTRACK", {"10.0", "0.1"}, "&");
}

// The records of a result file that hold n values.
std::vector<std::vector<float>> data_records(const std::filesystem::path& file, size_t n) {
  std::vector<std::vector<float>> out;
  for (const auto& r : usrdump::read_records(file.string()))
    if (r.size() == 4 * n) out.push_back(usrdump::reals(r));
  return out;
}

// The integral over ten logarithmic bins from 0.1 to 10 GeV.
double over_energy(const std::vector<float>& v) {
  double s = 0;
  for (int i = 0; i < 10; ++i) s += v[i] * 0.1 * (std::pow(10.0, 0.2 * (i + 1)) - std::pow(10.0, 0.2 * i));
  return s;
}

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (const std::string& l : lines_of(text)) n += l == line;
  return n;
}

TEST(DoseRun, MuonTrackLengthUnderThreeSets) {
  const std::string estimators = card("AUXSCORE", {"3.0", "", "", "2.0", "2.0"}, "EAP74") +
                                 card("AUXSCORE", {"3.0", "", "", "3.0", "3.0"}, "AMBGS") + track("default") +
                                 track("eap74") + track("ambgs");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("MUON+", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = data_records(dir / "fort.21", 10);
  ASSERT_EQ(recs.size(), 3u);
  // Under EAP74 a muon takes the anterior-posterior table of the
  // Pelliccioni weighting factors.
  const double expected[3] = {311.5, 332.5, 350.0};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(over_energy(recs[k]) * kVolume / kLength, expected[k], 0.005 * expected[k]);

  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with"), 2) << out;
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to effective dose requested with"), 1);
  for (const char* l : {"            - ICRP74 and Pelliccioni conversion factors", "            - GRS conversion factors",
                        "            - Pelliccioni radiation weighting factors Wr",
                        "            - anterior-posterior irradiation"})
    EXPECT_EQ(count(out, l), 1) << l;
}

TEST(DoseRun, NeutronTrackLengthUnderTheDefaultSet) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("NEUTRON", track("default")));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = data_records(dir / "fort.21", 10);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_NEAR(over_energy(recs[0]) * kVolume / kLength, 377.0, 0.005 * 377.0);
}

TEST(DoseRun, MeshCrossingAndYieldEstimatorsGiveTheSameCoefficient) {
  const std::string estimators =
      track("track") +
      // Cartesian, R-Phi-Z and region track-length meshes over the tube.
      card("USRBIN", {"10.0", "DOSE-EQ", "-22.0", "5.0", "5.0", "100.0"}, "cartesian") +
      card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "4.0"}, "&") +
      card("USRBIN", {"11.0", "DOSE-EQ", "-23.0", "5.0", "0.0", "100.0"}, "rphiz") +
      card("USRBIN", {"0.0", "0.0", "0.0", "2.0", "1.0", "5.0"}, "&") +
      card("USRBIN", {"12.0", "DOSE-EQ", "-24.0", "3.0", "3.0", "3.0"}, "region") +
      card("USRBIN", {"3.0", "3.0", "3.0", "1.0", "1.0", "1.0"}, "&") +
      // The fluence through the exit face, one angle bin of 2 pi.
      card("USRBDX", {"99.0", "DOSE-EQ", "-47.0", "tube", "vacuum", "78.5398163"}, "exit") +
      card("USRBDX", {"10.0", "0.1", "10.0", "0.0", "0.0", "1.0"}, "&") +
      // The yield of the crossing in kinetic energy, within 90 degrees.
      card("USRYIELD", {"1401.0", "DOSE-EQ", "-49.0", "tube", "vacuum", "1.0"}, "yield") +
      card("USRYIELD", {"10.0", "0.0", "100.0", "1.5708", "0.0", "3.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), tube_deck("MUON+", estimators));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const double c = 311.5, tol = 0.005 * c;

  EXPECT_NEAR(over_energy(data_records(dir / "fort.21", 10).at(0)) * kVolume / kLength, c, tol);
  // Mesh values are per cell volume: summed with the volumes, the track length.
  double cartesian = 0;
  const std::vector<float> xyz = data_records(dir / "fort.22", 4).at(0);
  for (float v : xyz) cartesian += v * 10.0 * 10.0 * 25.0;
  EXPECT_NEAR(cartesian / kLength, c, tol);
  double rphiz = 0;
  const std::vector<float> rz = data_records(dir / "fort.23", 10).at(0);
  for (int iz = 0; iz < 5; ++iz)
    for (int ir = 0; ir < 2; ++ir) rphiz += rz[ir + 2 * iz] * kPi * 2.5 * 2.5 * (2 * ir + 1) * 20.0;
  EXPECT_NEAR(rphiz / kLength, c, tol);
  EXPECT_EQ(rz[1] + rz[3] + rz[5] + rz[7] + rz[9], 0.0f) << "on the axis, inside the inner shell";
  EXPECT_NEAR(data_records(dir / "fort.24", 1).at(0)[0] / kLength, c, tol);
  EXPECT_NEAR(over_energy(data_records(dir / "fort.47", 10).at(0)) * 2 * kPi * kArea, c, tol);
  double yield = 0;
  // The yield's data record: 100 energy bins, then the low-energy neutron groups.
  const std::vector<float> yl = data_records(dir / "fort.49", 100 + 260).at(0);
  for (int i = 0; i < 100; ++i) yield += yl[i] * 0.1 * 2 * kPi * (1 - std::cos(1.5708));
  EXPECT_NEAR(yield, c, tol);

  const std::string out = slurp(dir / "fort.11");
  EXPECT_EQ(out.find("score nothing"), std::string::npos) << out;
  EXPECT_EQ(count(out, " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with"), 1);
}

TEST(DoseRun, AnUnknownConversionSetStopsTheRunAtItsFirstContribution) {
  TempDir dir;
  const ChildResult r =
      run_zqora(dir.path(), tube_deck("MUON+", card("AUXSCORE", {"3.0", "", "", "1.0", "1.0"}, "XYZ74") + track("bad")));
  EXPECT_EQ(r.status, 1);
  for (const char* f : {"fort.11", "fort.15"}) {
    const std::string text = "\n" + slurp(dir / f);
    EXPECT_NE(text.find("\n\n  *** Invalid fluence-to-dose conversion setXYZ74      ***\n  *** Run stopped *** \n"),
              std::string::npos)
        << f << text;
    EXPECT_NE(text.find("DEQ99C"), std::string::npos) << f;
    EXPECT_NE(text.find("INVALID CONV. COEFF."), std::string::npos) << f;
  }
}

}  // namespace
}  // namespace zqtest
