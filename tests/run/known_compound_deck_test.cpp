// A material named by a known compound alone: the bundled first deck with
// its MATERIAL and COMPOUND cards removed and the target assigned to
// POLYSTYR. The name becomes a new material at the card, completed at START
// from the built-in table: polystyrene of density 1.06 g/cm3 with equal
// numbers of hydrogen and carbon atoms, whose partial densities follow from
// the standard atomic weights of the two elements.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/child.h"

namespace {

constexpr double kRho = 1.06;                // g/cm3, polystyrene
constexpr double kAh = 1.00794, kAc = 12.0107;  // g/mol

// The deck of examples/example.inp without its water, the target in `name`.
std::string deck_with_target(const std::string& name) {
  std::istringstream in(zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp"));
  std::string deck, line;
  while (std::getline(in, line)) {
    if (line.rfind("MATERIAL", 0) == 0 || line.rfind("COMPOUND", 0) == 0) continue;
    if (line.rfind("ASSIGNMA", 0) == 0 && line.find("target") != std::string::npos)
      line = "ASSIGNMA  " + std::string(10 - name.size(), ' ') + name + "    target";
    if (line.rfind("START", 0) == 0) line = "START          10.0";
    deck += line + "\n";
  }
  return deck;
}

// The two numbers after the element name and material number of a line of
// the composition table, e.g. "      HYDROGEN         3    0.50000   0.82068E-01".
bool composition(const std::string& out, const std::string& element, double& atoms, double& partial) {
  for (const std::string& l : zqtest::lines_of(out)) {
    std::istringstream s(l);
    std::string name;
    int mat = 0;
    if (s >> name >> mat >> atoms >> partial && name == element && l.find(element) == 6) return true;
  }
  return false;
}

TEST(KnownCompoundDeck, PolystyreneNamedOnlyByAssignma) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck_with_target("POLYSTYR"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(out.find("Unable to resolve"), std::string::npos);
  EXPECT_NE(out.find(" *** Material POLYSTYR (#     26 automatically guessed by ZQORA, please check its correctness ***"),
            std::string::npos);
  EXPECT_NE(out.find(" Number of elements =   2,  Density=    1.06000     (g/cm**3)"), std::string::npos);
  const double wh = kAh / (kAh + kAc);  // mass fraction of hydrogen in (CH)n
  double atoms = 0, partial = 0;
  ASSERT_TRUE(composition(out, "HYDROGEN", atoms, partial)) << out;
  EXPECT_DOUBLE_EQ(atoms, 0.5);
  EXPECT_NEAR(partial, kRho * wh, 2e-5);
  ASSERT_TRUE(composition(out, "CARBON", atoms, partial));
  EXPECT_DOUBLE_EQ(atoms, 0.5);
  EXPECT_NEAR(partial, kRho * (1.0 - wh), 2e-5);
  EXPECT_NE(out.find("     3  target      26  POLYSTYR  OFF"), std::string::npos);
}

TEST(KnownCompoundDeck, ANameNeitherMaterialNorKnownCompoundStillStops) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck_with_target("POLYSTYX"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" *** Unable to resolve name element POLYSTYX in card ***"),
            std::string::npos);
}

}  // namespace
