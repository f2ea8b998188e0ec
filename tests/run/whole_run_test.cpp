// The whole program on the README's example deck with a USRBIN binning over
// its water cylinder: input, geometry, START with its set-up and event loop,
// STOP with the summary, and the binning's result file.
//
// What is checked is that the run gets through every stage and writes the
// file in its layout (header record, description record, one record of
// cells), with energy scored along the beam's path and none elsewhere.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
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

// The summary's energy of one balance line, per beam particle.
double balance(const std::string& out, const std::string& label) {
  const std::size_t p = out.find(label);
  if (p == std::string::npos) return -1.0;
  const std::size_t b = out.rfind('\n', p) + 1;
  return std::stod(out.substr(b, 13));
}

// The README's example deck with `cards` before its START card.
std::string example_deck_with(const std::string& cards) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  const std::size_t at = deck.find("START");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) deck.insert(at, cards);
  return deck;
}

TEST(WholeRun, ExampleDeckWithABinningOverTheCylinder) {
  // R-Phi-Z binning of the energy deposited along the tracks in the
  // cylinder (radius 10 cm,
  // z from 0 to 30 cm): 10 radial bins, 1 in phi, 30 along z, unformatted on
  // unit 21.
  const std::string deck = example_deck_with(card("USRBIN", {"11.", "ENERGY", "-21.", "10.", "0.", "30."}, "cyl") +
                                              card("USRBIN", {"0.", "0.", "0.", "10.", "1.", "30."}, "&"));
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out;
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(out.find("\n All cases handled by Feeder.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Total number of primaries run:            100 for a weight of: 1.000000E+02"),
            std::string::npos)
      << out;
  // Every proton either stops, the whole of its table of stopped particles
  // (100 % in the four columns of the percentage), or interacts on the way
  // and leaves its energy at the star: stops and stars make the 100
  // primaries, dE/dx and the local deposits the beam's energy.
  const std::string tag = "Total number of inelastic interactions (stars):";
  const std::size_t at = out.find(tag);
  ASSERT_NE(at, std::string::npos) << out;
  const int stars = std::stoi(out.substr(at + tag.size()));
  EXPECT_GT(stars, 5);
  EXPECT_LT(stars, 40);
  // An elastic collision on hydrogen adds a recoil proton, which stops or
  // makes a star itself, and a star gives back at most two nucleons: the
  // stopped protons are those of the primaries without a star and up to
  // one more per elastic collision and two more per star.
  const std::string etag = "Total number of elastic interactions:";
  ASSERT_NE(out.find(etag), std::string::npos);
  const int elastic = std::stoi(out.substr(out.find(etag) + etag.size()));
  const std::string stops = "\n Number of stopping particles per beam particle:\n Prompt radiation      Radioactive decays\n";
  const std::size_t table = out.find(stops);
  ASSERT_NE(table, std::string::npos);
  const std::size_t proton = out.find(" PROTON  \n", table);
  ASSERT_NE(proton, std::string::npos);
  const double stopped = 100.0 * std::stod(out.substr(out.rfind('\n', proton) + 1, 13));
  EXPECT_GE(stopped, 100 - stars - 1e-6);
  EXPECT_LE(stopped, 100 + stars + elastic + 1e-6);
  // What the interactions leave in the water, less the binding energy
  // they spend and what escapes (neutrons), is the beam energy.
  EXPECT_NEAR(zqtest::deposited_in_matter(out) + balance(out, " GeV missing") +
                  balance(out, " GeV particles escaping the system"),
              0.2, 1e-4);
  EXPECT_LT(std::fabs(balance(out, " GeV missing")), zqtest::kBindingShare * 0.2);
  EXPECT_EQ(out.find("****%"), std::string::npos);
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
  // energy in its innermost shell, the last ones beyond the range only what
  // the knocked-out neutrons leave there, and no cell is negative.
  const std::string& c = recs[2];
  ASSERT_EQ(c.size(), 4u * 300u);
  for (std::size_t k = 0; k < 300; ++k) EXPECT_GE(real_at(c, 4 * k), 0.0f) << "cell " << k + 1;
  for (std::size_t iz = 0; iz < 25; ++iz) EXPECT_GT(real_at(c, 4 * (10 * iz)), 0.0f) << "depth bin " << iz + 1;
  for (std::size_t iz = 28; iz < 30; ++iz)
    for (std::size_t ir = 0; ir < 10; ++ir) EXPECT_LT(real_at(c, 4 * (10 * iz + ir)), 1e-5f) << "depth bin " << iz + 1;
}

}  // namespace

namespace {


// A dose map of the example's water cylinder, made 1.25 times denser by a
// CORRFACT card (so the protons stop inside): each cell of an R-Z binning
// that covers the cylinder exactly holds GeV per gram per primary, so the
// dose times the cell's mass (density 1 g/cm3 times 1.25 times the ring's
// volume) summed over the cells is the energy deposited per primary, which
// the summary gives. A DOSE-EM binning of the same mesh stays nearly empty:
// only the de-excitation photons of the stars deposit electromagnetic energy.
TEST(WholeRun, DoseTimesMassIsTheDepositedEnergy) {
  const std::string mesh = card("USRBIN", {"0.", "0.", "0.", "10.", "1.", "30."}, "&");
  const std::string deck =
      example_deck_with(card("USRBIN", {"11.", "DOSE", "-21.", "10.", "0.", "30."}, "dose") + mesh +
                        card("USRBIN", {"11.", "DOSE-EM", "-22.", "10.", "0.", "30."}, "dose-em") + mesh +
                        card("CORRFACT", {"1.25", "1.25", "", "target"}));
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_EQ(out.find(" *** Mesh binnings"), std::string::npos) << "a binning scored nothing";
  const double deposited = zqtest::deposited_in_matter(out);
  // What escapes comes from the stars: the fast neutrons of the cascade,
  // the de-excitation photons and the odd cascade proton through the side:
  // 3.3 % of the beam's energy on average (1000 primaries). These 100 make
  // some 27 stars, each taking a very different share away, so the sum
  // spreads by about a third: 6 % at most.
  EXPECT_LT(balance(out, " GeV particles escaping the system"), 0.06 * 0.2);
  EXPECT_GT(deposited, 0.18);

  const double pi = 3.14159265358979324;
  auto recs = records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  ASSERT_EQ(recs[2].size(), 4u * 300u);
  double energy = 0.0;
  for (int iz = 0; iz < 30; ++iz)
    for (int ir = 0; ir < 10; ++ir) {
      const double mass = 1.0 * 1.25 * pi * ((ir + 1) * (ir + 1) - ir * ir) * 1.0;  // g
      energy += real_at(recs[2], 4 * (10 * iz + ir)) * mass;
    }
  EXPECT_NEAR(energy, deposited, 1e-3 * deposited);

  recs = records_of(zqtest::slurp(dir / "fort.22"));
  ASSERT_EQ(recs.size(), 3u);
  ASSERT_EQ(recs[2].size(), 4u * 300u);
  double em = 0.0;
  for (int iz = 0; iz < 30; ++iz)
    for (int ir = 0; ir < 10; ++ir) {
      const double dose_em = real_at(recs[2], 4 * (10 * iz + ir));
      EXPECT_GE(dose_em, 0.0f) << "cell " << 10 * iz + ir + 1;
      em += dose_em * 1.0 * 1.25 * pi * ((ir + 1) * (ir + 1) - ir * ir);
    }
  EXPECT_LT(em, 0.01 * deposited);
}

}  // namespace

namespace {

// Protons split in two on entering the water (importance 2 against 1 in the
// vacuum) carry weight 1/2 each: an R-Z energy binning along their tracks
// still sums to the deposited energy of the summary, once weighted.
TEST(WholeRun, SplitTracksScoreTheirDepositsOnceWeighted) {
  const std::string deck = example_deck_with(
      card("USRBIN", {"11.", "ENERGY", "-21.", "10.", "0.", "30."}, "cyl") +
      card("USRBIN", {"0.", "0.", "0.", "10.", "1.", "30."}, "&") + card("BIASING", {"1.0", "0.0", "1.0", "vacuum"}) +
      card("BIASING", {"1.0", "0.0", "2.0", "target"}));
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  const double deposited = zqtest::deposited_in_matter(out);
  EXPECT_GT(deposited, 0.18);
  auto recs = records_of(zqtest::slurp(dir / "fort.21"));
  ASSERT_EQ(recs.size(), 3u);
  ASSERT_EQ(recs[2].size(), 4u * 300u);
  const double pi = 3.14159265358979324;
  double energy = 0.0;
  for (int iz = 0; iz < 30; ++iz)
    for (int ir = 0; ir < 10; ++ir) energy += real_at(recs[2], 4 * (10 * iz + ir)) * pi * (2 * ir + 1);
  EXPECT_NEAR(energy, deposited, 1e-3 * deposited);
}

}  // namespace
