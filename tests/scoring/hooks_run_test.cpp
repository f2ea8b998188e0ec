// A whole run through the scoring hooks: 200 MeV protons in a water block
// scored by an R-Z energy binning of 30 radial shells that encloses the
// block and the vacuum before it. The energy the binning holds, integrated
// over its cells with each shell's own volume, is the energy the run summary
// books as left in the matter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "../../tools/usrdump/usrdump_core.h"
#include "support/child.h"

namespace zqtest {
namespace {

// One fixed-format card: keyword, six numbers in 10 columns each, name.
std::string card(const char* kw, std::initializer_list<const char*> what = {}, const char* sdum = "") {
  char line[128];
  std::string s = kw;
  s.resize(10, ' ');
  for (const char* w : what) {
    std::snprintf(line, sizeof line, "%10s", w);
    s += line;
  }
  if (*sdum) {
    s.resize(70, ' ');
    s += sdum;
  }
  return s + "\n";
}

// The two columns (prompt and decay radiation) of the energy-balance line
// with the given label, summed; 0 when the layout has no such line.
double balance(const std::string& out, const std::string& label) {
  for (const std::string& l : lines_of(out)) {
    if (l.size() < label.size() || l.compare(l.size() - label.size(), label.size(), label) != 0) continue;
    double prompt = 0, decay = 0;
    if (std::sscanf(l.c_str(), " %lf (%*[^)]) %lf", &prompt, &decay) < 1) ADD_FAILURE() << l;
    return prompt + decay;
  }
  return 0;
}

TEST(HooksRun, MeshIntegralIsTheDepositedEnergy) {
  const double rmax = 30, zmin = -1, zmax = 41;
  const int nr = 30, nz = 42;
  const std::string deck =
      card("TITLE") + "200 MeV protons in water, energy in an R-Z mesh\n" + card("GLOBAL") +
      card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") + "  0 0 Water target\n" +
      "SPH blkbody 0.0 0.0 0.0 1000.0\n"
      "SPH void 0.0 0.0 0.0 200.0\n"
      "RPP target -20.0 20.0 -20.0 20.0 0.0 40.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -target\n"
      "water 5 +target\n"
      "END\n" +
      card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
      card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
      card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
      card("USRBIN", {"11.0", "ENERGY", "-21.0", "30.0", "0.0", "41.0"}, "dose") +
      card("USRBIN", {"0.0", "0.0", "-1.0", "30.0", "1.0", "42.0"}, "&") + card("START", {"50.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = slurp(dir / "fort.11");

  // The data record of the binning: GeV/cm3 per unit primary weight.
  const auto recs = usrdump::read_records((dir / "fort.21").string());
  ASSERT_FALSE(recs.empty());
  const usrdump::Record& data = recs.back();
  ASSERT_EQ(data.size(), 4u * nr * nz);
  usrdump::Fields f(data);
  const double dr = rmax / nr, dz = (zmax - zmin) / nz, pi = 3.14159265358979324;
  double integral = 0;
  for (int iz = 0; iz < nz; ++iz)
    for (int ir = 0; ir < nr; ++ir) {
      const double r1 = ir * dr, r2 = r1 + dr;
      integral += f.r4() * pi * (r2 * r2 - r1 * r1) * dz;
    }

  // Energy left in the matter per beam particle (the summary has a short
  // and a long layout, with their own labels).
  ASSERT_NE(out.find(" GeV hadron and muon dE/dx"), std::string::npos);
  double deposited = 0;
  for (const char* label : {" GeV hadron and muon dE/dx", " GeV electro-magnetic showers", " GeV electromagnetic showers",
                            " GeV nuclear recoils and heavy fragments", " GeV nuclear excitation",
                            " GeV particles below threshold", " GeV low energy neutrons"})
    deposited += balance(out, label);
  ASSERT_GT(deposited, 0.1) << "most of the 0.2 GeV stays in 40 cm of water";
  EXPECT_NEAR(integral, deposited, 1e-3 * deposited);
}

}  // namespace
}  // namespace zqtest
