// The PDG numbers of the particle-properties printout and of the beam
// printout. The bundled first deck is run for two primaries with its beam
// made of Omega- (transport code 38, whose generator code is 109): the
// listing's table of transportable particles must give every particle its
// own PDG number, those whose generator code differs from the transport
// code (31 on) included, and the beam line the beam's.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "support/child.h"

namespace {

// The first deck with an Omega- beam of 10 GeV/c and two primaries.
std::string omega_deck() {
  std::istringstream in(zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp"));
  std::string deck, line;
  while (std::getline(in, line)) {
    if (line.rfind("BEAM ", 0) == 0)
      line = "BEAM          10.0                                                    OMEGA-";
    if (line.rfind("START", 0) == 0) line = "START           2.0";
    deck += line + "\n";
  }
  return deck;
}

// Transport code -> PDG number, from the lines of the table of transportable
// particles: name, code, mass, mean life, charge, baryon number, discard and
// decay flags, PDG number.
std::map<int, int> table_pdg(const std::string& out) {
  std::map<int, int> pdg;
  const std::size_t from = out.find("=== Transportable Zqora particles: ===");
  const std::size_t to = out.find("=== Generalised particles", from);
  if (from == std::string::npos || to == std::string::npos) return pdg;
  for (const std::string& l : zqtest::lines_of(out.substr(from, to - from))) {
    std::istringstream s(l);
    std::string name, life;
    int code = 0, charge = 0, baryon = 0, discard = 0, decay = 0, id = 0;
    double mass = 0;
    if (s >> name >> code >> mass >> life >> charge >> baryon >> discard >> decay >> id) pdg[code] = id;
  }
  return pdg;
}

TEST(ParticleTablePrintout, EveryTransportCodeCarriesItsOwnPdgNumber) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), omega_deck());
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const std::map<int, int> pdg = table_pdg(out);
  ASSERT_EQ(pdg.size(), 71u) << "one line per transport code -6..64";
  // The standard PDG numbering of the particles.
  const struct {
    int code;
    const char* name;
    int pdg;
  } cases[] = {
      {1, "PROTON", 2212},     {8, "NEUTRON", 2112},    {14, "PION-", -211},     {23, "PIZERO", 111},
      {31, "ASIGMA-", -3222},  {32, "ASIGMAZE", -3212}, {33, "ASIGMA+", -3112},  {34, "XSIZERO", 3322},
      {36, "XSI-", 3312},      {38, "OMEGA-", 3334},    {39, "AOMEGA+", -3334},  {40, "WWLOWNEU", 2112},
      {41, "TAU+", -15},       {42, "TAU-", 15},        {43, "NEUTRIT", 16},     {44, "ANEUTRIT", -16},
      {45, "D+", 411},         {48, "D0BAR", -421},     {50, "DS-", -431},       {51, "LAMBDAC+", 4122},
      {56, "OMEGAC0", 4332},   {57, "ALAMBDC-", -4122}, {62, "AOMEGAC0", -4332},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(pdg.count(c.code), 1u) << c.name;
    EXPECT_EQ(pdg.at(c.code), c.pdg) << c.name << " (transport code " << c.code << ")";
  }
  EXPECT_NE(out.find("Beam particle: OMEGA-     Id:   38 (Zqora)        3334 (PDG)"), std::string::npos)
      << out.substr(out.find("Zqora incident beam properties"), 400);
}

}  // namespace
