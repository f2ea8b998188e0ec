// The whole program on the README's example deck with a USRBIN binning over
// its water cylinder: input, geometry, START with its set-up and event loop,
// STOP with the summary, and the binning's result file.
//
// What is checked is that the run gets through every stage and writes the
// file in its layout (header record, description record, one record of
// cells), with energy scored along the beam's path and none elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;
using zqtest::records_of;

std::int32_t int_at(const std::string& r, std::size_t off) {
  std::int32_t v = 0;
  std::memcpy(&v, r.data() + off, 4);
  return v;
}

float real_at(const std::string& r, std::size_t off) {
  float v = 0;
  std::memcpy(&v, r.data() + off, 4);
  return v;
}

TEST(WholeRun, ExampleDeckWithABinningOverTheCylinder) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  // R-Phi-Z binning of the energy deposited along the tracks in the
  // cylinder (radius 10 cm,
  // z from 0 to 30 cm): 10 radial bins, 1 in phi, 30 along z, unformatted on
  // unit 21.
  const std::string binning = card("USRBIN", {"11.", "ENERGY", "-21.", "10.", "0.", "30."}, "cyl") +
                              card("USRBIN", {"0.", "0.", "0.", "10.", "1.", "30."}, "&");
  const std::size_t at = deck.find("START");
  ASSERT_NE(at, std::string::npos);
  deck.insert(at, binning);

  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out;
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(out.find("\n All cases handled by Feeder.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Total number of primaries run:            100 for a weight of: 1.000000E+02"),
            std::string::npos)
      << out;
  // The initialisation printout describes the binning.
  EXPECT_NE(out.find(" ******* \"usrbin\" option:"), std::string::npos) << out;
  EXPECT_EQ(out.find("No user binning defined"), std::string::npos);

  auto recs = records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  // Header: title, date, total weight, primaries (units, billions), 1.
  const std::string& h = recs[0];
  ASSERT_EQ(h.size(), 128u);
  std::string title = "A first deck: 200 MeV protons on water";
  title.resize(80, ' ');
  EXPECT_EQ(h.substr(0, 80), title);
  EXPECT_EQ(real_at(h, 112), 100.0f);
  EXPECT_EQ(int_at(h, 116), 100);
  EXPECT_EQ(int_at(h, 120), 0);
  EXPECT_EQ(int_at(h, 124), 1);
  // Description: number, name, particle, the three axes as completed at set-up.
  const std::string& d = recs[1];
  ASSERT_EQ(d.size(), 86u);
  EXPECT_EQ(int_at(d, 0), 1);  // the file gives the mesh geometry (R-Phi-Z)
  EXPECT_EQ(d.substr(4, 10), "cyl       ");
  EXPECT_EQ(int_at(d, 18), 208);
  EXPECT_EQ(real_at(d, 22), 0.0f);
  EXPECT_EQ(real_at(d, 26), 10.0f);
  EXPECT_EQ(int_at(d, 30), 10);
  EXPECT_EQ(int_at(d, 46), 1);
  EXPECT_EQ(real_at(d, 54), 0.0f);
  EXPECT_EQ(real_at(d, 58), 30.0f);
  EXPECT_EQ(int_at(d, 62), 30);
  // The cells: 10 radial x 30 depth bins of 1 cm, radial index fastest.
  // The protons range out at about 26 cm: every depth bin short of that has
  // energy in its innermost shell, the last ones beyond the range none, and
  // no cell is negative.
  const std::string& c = recs[2];
  ASSERT_EQ(c.size(), 4u * 300u);
  for (std::size_t k = 0; k < 300; ++k) EXPECT_GE(real_at(c, 4 * k), 0.0f) << "cell " << k + 1;
  for (std::size_t iz = 0; iz < 25; ++iz) EXPECT_GT(real_at(c, 4 * (10 * iz)), 0.0f) << "depth bin " << iz + 1;
  for (std::size_t iz = 28; iz < 30; ++iz)
    for (std::size_t ir = 0; ir < 10; ++ir) EXPECT_EQ(real_at(c, 4 * (10 * iz + ir)), 0.0f) << "depth bin " << iz + 1;
}

}  // namespace
