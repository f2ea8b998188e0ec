// Whole runs of the net-charge scoring: a primary stopped with all its
// secondaries in a large block of water leaves its own charge there, since
// every charge set in motion (a delta ray, a recoil) is taken from the
// atoms of the block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

struct ChargeCase {
  const char* particle;
  const char* energy;  // kinetic energy, GeV, as typed on the BEAM card
  const char* primaries;
  double charge;     // net charge per primary left in the block
  double tolerance;  // rare events of nuclear models may lose a unit
};

// Primaries started at the centre of a 10 m water cube in vacuum, with a
// one-cell NET-CHRG mesh over the cube on unit 71 and the cards `extra`.
std::string water_block_deck(const ChargeCase& c, const std::string& extra = "") {
  return card("TITLE") + "Net charge in a water block\n" + card("DEFAULTS", {}, "PRECISIO") +
      card("BEAM", {c.energy}, c.particle) + card("BEAMPOS", {"0.0", "0.0", "0.0"}) +
      card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Water block\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 5000.0\n"
      "RPP a -500.0 500.0 -500.0 500.0 -500.0 500.0\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -a\n"
      "wat 5 +a\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"WATER", "wat"}) + card("USRBIN", {"10.0", "NET-CHRG", "-71.0", "500.0", "500.0", "500.0"}, "q") +
      card("USRBIN", {"-500.0", "-500.0", "-500.0", "1.0", "1.0", "1.0"}, "&") + extra + card("START", {c.primaries}) +
      card("STOP");
}

// The net charge per primary that the mesh over the cube finds.
double net_charge(const ChargeCase& c) {
  const std::string deck = water_block_deck(c);
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Header, description and the one cell, per cm3: the block holds 1e9 cm3.
  const auto recs = usrdump::read_records((dir / "fort.71").string());
  if (recs.size() != 3u) {
    ADD_FAILURE() << recs.size() << " records";
    return 1e30;
  }
  const std::vector<float> v = usrdump::reals(recs[2]);
  return v.size() == 1u ? v[0] * 1e9 : 1e30;
}

// Positive muons make delta rays all along their range: each leaves its
// atom charged (before the fix 200 MeV muons left -162 per primary).
TEST(ChargeRun, APrimaryStoppedInABlockLeavesItsOwnCharge) {
  const std::vector<ChargeCase> cases = {
      {"MUON+", "-0.2", "20.0", 1.0, 1e-6},
      {"ELECTRON", "-0.01", "50.0", -1.0, 1e-6},
      {"PHOTON", "-0.01", "50.0", 0.0, 1e-6},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE(c.particle);
    EXPECT_NEAR(net_charge(c), c.charge, c.tolerance);
  }
}

// An elastic collision that sets a nucleon or a nucleus of the target in
// motion takes it from its atom, which keeps the opposite charge (before
// the fix 50 MeV neutrons left +0.82 per primary, 200 MeV protons -92.6).
TEST(ChargeRun, ElasticRecoilsLeaveTheirAtomsCharged) {
  const std::vector<ChargeCase> cases = {
      {"NEUTRON", "-0.05", "50.0", 0.0, 0.1},
      {"PROTON", "-0.2", "30.0", 1.0, 0.1},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE(c.particle);
    EXPECT_NEAR(net_charge(c), c.charge, c.tolerance);
  }
}

// Net charge per primary of a region mesh over the vacuum around the cube
// and the cube (unit 72) and of the mesh over the cube: {vacuum, water, mesh}.
std::vector<double> charge_by_region(const ChargeCase& c) {
  const std::string deck =
      water_block_deck(c, card("USRBIN", {"2.0", "NET-CHRG", "-72.0", "wat", "0.0", "0.0"}, "regions") +
                              card("USRBIN", {"vacuum", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&"));
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto regions = usrdump::read_records((dir / "fort.72").string());
  const auto cube = usrdump::read_records((dir / "fort.71").string());
  if (regions.size() != 3u || cube.size() != 3u) {
    ADD_FAILURE() << regions.size() << " and " << cube.size() << " records";
    return {};
  }
  const std::vector<float> v = usrdump::reals(regions[2]), w = usrdump::reals(cube[2]);
  if (v.size() != 2u || w.size() != 1u) {
    ADD_FAILURE() << v.size() << " and " << w.size() << " values";
    return {};
  }
  return {v[0], v[1], w[0] * 1e9};
}

// In a GeV shower the charge of an electron or positron absorbed below its
// cut is scored where the particle is. No charged particle stops in vacuum
// (it loses nothing there), so the vacuum around the block holds no charge
// at all; a few electrons of the shower's tail leave the cube through its
// 5 m of water, so the cube holds the primary's charge only to within them
// (about 0.06 per primary, which spreads by 0.06 over runs of 20 primaries:
// 80 keep the tolerance four spreads away).
// Before the fix such charges went to the place of a photon that had
// interacted or left long before, often where it reached the black hole:
// 3 GeV electrons left -0.45 per primary in the vacuum and -0.60 in the
// cube, 3 GeV photons -0.30 and +0.30.
TEST(ChargeRun, ShowerChargeIsScoredWhereItsParticlesStop) {
  const std::vector<ChargeCase> cases = {
      {"ELECTRON", "-3.0", "80.0", -1.0, 0.2},
      {"PHOTON", "-3.0", "80.0", 0.0, 0.2},
  };
  for (const ChargeCase& c : cases) {
    SCOPED_TRACE(c.particle);
    const std::vector<double> q = charge_by_region(c);
    if (q.size() != 3u) continue;
    EXPECT_EQ(q[0], 0.0) << "vacuum";
    EXPECT_NEAR(q[1], q[2], 1e-5) << "water region and the mesh over it";
    EXPECT_NEAR(q[1], c.charge, c.tolerance) << "water";
  }
}

}  // namespace
}  // namespace zqtest
