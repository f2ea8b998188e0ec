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

// The net charge per primary that a one-cell NET-CHRG mesh over a 10 m
// water cube finds for primaries started at its centre.
double net_charge(const ChargeCase& c) {
  const std::string deck =
      card("TITLE") + "Net charge in a water block\n" + card("DEFAULTS", {}, "PRECISIO") +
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
      card("USRBIN", {"-500.0", "-500.0", "-500.0", "1.0", "1.0", "1.0"}, "&") + card("START", {c.primaries}) +
      card("STOP");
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

}  // namespace
}  // namespace zqtest
