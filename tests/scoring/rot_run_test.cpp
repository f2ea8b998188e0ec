// The whole program with ROT-DEFI cards: the second card for an entry
// prints it first, and the initialisation printout lists the table.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

// Runs the program on the example deck with two cards for entry 3: a quarter turn with a z offset,
// then a shift along x.
TEST(RotRun, CardsComposeAndArePrinted) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  const std::string rot = card("ROT-DEFI", {"3.", "0.", "90.", "0.", "0.", "10."}) +
                          card("ROT-DEFI", {"3.", "0.", "0.", "1.", "0.", "0."});
  const std::size_t at = deck.find("GEOBEGIN");
  // Inserting at npos would throw, so the test stops here if the deck has no geometry.
  ASSERT_NE(at, std::string::npos);
  deck.insert(at, rot);
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out;
  EXPECT_EQ(out.find("ROT-DEFI card is not supported"), std::string::npos) << out;
  const auto before = out.find(" * Rotation #      3 (ROT00003  ) just before input * ");
  ASSERT_NE(before, std::string::npos) << out;
  // The search starts beyond the heading found above, so the table listing must follow it.
  const auto printed = out.find(" *** Transformation #     3 (ROT00003  ): rotation around the 3 axis", before + 60);
  ASSERT_NE(printed, std::string::npos) << out;
  // The second card's x shift appears as 1 in y, carried back through the quarter turn, so this
  // offset can only come from the composed entry.
  EXPECT_NE(out.find(" *** with origin offset of (  0.000000E+00  1.000000E+00  1.000000E+01)", printed), std::string::npos)
      << out;
}

}  // namespace
