// LOW-NEUT and LOW-MAT on the records they write.
#include <cmath>

#include "input/lowncards.h"
#include "optcards_fixture.h"
#include "records/paprop.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

// In GeV; the test stores it in PAPROP.am[8] and uses it again for the expected momentum.
constexpr double kNeutronMass = 0.93956563;
constexpr double kE1 = 3.059023E-09;

// One LOW-NEUT card, the state it meets, and the group counts, upper energy and neutron threshold
// expected afterwards.
struct GroupCase {
  const char* why;
  std::vector<double> w;
  double ethr_before;  // neutron threshold given before the card
  bool llmcnp;
  int nmgp, nmtg, igrthn;
  double ennmax, ethr_after;
};

TEST_F(OptCards, LowNeutGroupsEnergyAndThreshold) {
  const GroupCase cases[] = {
      {"all blank: 260 groups, 42 gammas", {}, 0, false, 260, 302, 31, 0.02, 1e-14},
      {"72 groups always have 22 gammas", {72, 30}, 0, false, 72, 94, 1, 0.0196, 1e-14},
      {"a threshold at the top of 72 groups moves down", {72}, 0.0196, false, 72, 94, 1, 0.0196, 1e-14},
      {"a threshold elsewhere stays", {72}, 0.001, false, 72, 94, 1, 0.0196, 0.001},
      {"37 groups default to 22 gammas", {37}, 0, false, 37, 59, 1, 0.0196, 1e-14},
      {"37 groups with 10 gammas", {37, 10}, 0, false, 37, 47, 1, 0.0196, 1e-14},
      {"260 groups with 30 gammas", {0, 30}, 0, false, 260, 290, 31, 0.02, 1e-14},
      {"other group counts add the gammas given", {100, -4, 0, 2}, 0, false, 100, 100, 1, 0.0196, 1e-14},
      {"thermal groups are capped at 35", {0, 0, 0, 0, 40}, 0, false, 260, 302, 35, 0.02, 1e-14},
      {"upper energy as given", {72, 0, 0.05}, 0, false, 72, 94, 1, 0.05, 1e-14},
      {"alternative library mode uses 0.02", {72}, 0, true, 72, 94, 1, 0.02, 1e-14},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.why);
    reset_records();
    // Has to be in place before the reader runs, because the threshold momentum is computed from
    // it, and reset_records does not set it.
    PAPROP.am[8] = kNeutronMass;  // filled at start-up from the particle table
    // Must follow reset_records, which would overwrite both THRSCM values.
    THRSCM.ethrij[8] = c.ethr_before;
    THRSCM.llmcnp = c.llmcnp;
    run(lwncrd, "LOW-NEUT", c.w);
    EXPECT_EQ(LOWNEU.nmgp, c.nmgp);
    // nmtg counts neutron and gamma groups together: 260 + 42 = 302 for a blank card, 72 + 22 = 94
    // even when 30 gammas are asked for, and 100 + 0 when the number given is negative.
    EXPECT_EQ(LOWNEU.nmtg, c.nmtg);
    EXPECT_EQ(LOWNEU.igrthn, c.igrthn);
    EXPECT_DOUBLE_EQ(THRSCM.ennmax, c.ennmax);
    // A threshold of 0, or one equal to the upper energy 0.0196 of 72 groups, ends at 1e-14; 0.001
    // is kept.
    EXPECT_DOUBLE_EQ(THRSCM.ethrij[8], c.ethr_after);
    const double e = c.ethr_after;
    // Relativistic momentum from kinetic energy e and mass m: p squared is e * (e + 2m).
    EXPECT_DOUBLE_EQ(THRSCM.pthrij[8], std::sqrt(e * (e + 2 * kNeutronMass)));
    EXPECT_TRUE(THRSCM.llownt && GENFLG.levpgn && PAREVT.levprt);
    EXPECT_FALSE(GENFLG.laltgn);
  }
}

// A card made of WHAT(1) and WHAT(6), with the point-wise switch before and after it. Where the
// card should leave the switch alone, on_before equals on.
struct PointwiseCase {
  const char* why;
  double w1, w6;
  bool on_before;
  bool on, lnfcrt;
  double emnsab, emnfrg;  // -1: left at the load values 3.059023e-9 and 1e-14 GeV
};

TEST_F(OptCards, LowNeutPointwiseDigits) {
  const PointwiseCase cases[] = {
      {"units 2", 0, 2, false, true, false, kE1, 1e-14},
      {"units 3 and tens 1", 0, 13, false, true, true, kE1, kE1},
      {"units 4", 0, 4, false, true, false, 1e-14, 1e-14},
      {"negative: off, both limits set", 0, -1, true, false, false, kE1, 1e-14},
      {"E1 with other groups", 72, -1, true, false, false, 4.14E-10, 1e-14},
      {"tens only: point-wise left alone", 0, 10, true, true, true, -1, -1},
      {"units 0 with 72 groups lowers emnsab", 72, 0, false, false, false, 1e-14, -1},
      // The digits are those of the value as written: 15 is units 5 (on,
      // limits left) and tens 1, and -5 is units -5 (off) with tens 0.
      {"15: units 5, tens 1", 0, 15, false, true, true, -1, -1},
      {"-5: units -5", 0, -5, true, false, false, kE1, 1e-14},
      {"-13: off and second option off", 0, -13, true, false, false, kE1, 1e-14},
  };
  for (const PointwiseCase& c : cases) {
    SCOPED_TRACE(c.why);
    reset_records();
    LOWNEU.lpwxsc = c.on_before;
    LOWNEU.lnfcrt = c.w6 == -13;  // so that the clearing shows
    // The units digit of WHAT(6) drives the point-wise switch and the limits, the tens digit
    // drives lnfcrt. For 13, units 3 moves both limits to E1 and tens 1 turns lnfcrt on; -13 turns
    // both switches off.
    run(lwncrd, "LOW-NEUT", {c.w1, 0, 0, 0, 0, c.w6});
    EXPECT_EQ(LOWNEU.lpwxsc, c.on);
    EXPECT_EQ(LOWNEU.lnfcrt, c.lnfcrt);
    // Real limits are positive, so a negative entry in the table can stand for the load value.
    EXPECT_DOUBLE_EQ(LWNPWX.emnsab, c.emnsab < 0 ? 3.059023e-9 : c.emnsab);
    EXPECT_DOUBLE_EQ(LWNPWX.emnfrg, c.emnfrg < 0 ? 1e-14 : c.emnfrg);
  }
}

TEST_F(OptCards, LowNeutBiasingGroupLimitFollowsThermalGroups) {
  // That is -30. The offset counts back from the number of thermal groups, so it has to move when
  // a card changes that number.
  LOWNEU.ngnaof = 1 - 31;  // counted from the 31 thermal groups at load
  run(lwncrd, "LOW-NEUT", {72});
  EXPECT_EQ(LOWNEU.ngnaof, 0);  // 1 - 1 thermal group
  // With one thermal group now set, the matching offset would be 0, so -5 is taken as a value of
  // its own.
  LOWNEU.ngnaof = -5;           // not counted from the thermal groups: stays
  run(lwncrd, "LOW-NEUT", {260});
  EXPECT_EQ(LOWNEU.ngnaof, -5);
}

TEST_F(OptCards, LowMatLinksMedia) {
  run(lwmcrd, "LOW-MAT", {0, 26, 56, 296, 1, 0.08}, "IRON");
  EXPECT_EQ(LOWNEU.iclmed, 0);  // no material: no effect
  // Media are numbered in the order of the cards: material 5 gets medium 1 and material 7 medium
  // 2. neumed and lcompn are indexed by material, the identifiers, atolow and the titles by
  // medium.
  run(lwmcrd, "LOW-MAT", {5, 4, -2, 296, 0, 0.1}, "BERYLLIU");
  run(lwmcrd, "LOW-MAT", {7, 8, 16, 87, 1, 0.2}, "OXYGEN");
  EXPECT_EQ(LOWNEU.neumed[5], 1);
  EXPECT_EQ(LOWNEU.neumed[7], 2);
  EXPECT_EQ(LOWNEU.id2med[1], -2);
  EXPECT_EQ(LOWNEU.id3med[2], 87);
  EXPECT_FALSE(LOWNEU.lcompn[5]);
  EXPECT_TRUE(LOWNEU.lcompn[7]);
  EXPECT_DOUBLE_EQ(LOWNEU.atolow[2], 0.2);
  // Titles are fixed at ten characters and padded with blanks.
  EXPECT_EQ(CHLWNT.titlow[1].str(), "BERYLLIU  ");
  // A second card for material 5 rewrites its medium.
  run(lwmcrd, "LOW-MAT", {5, 0, 9, 300}, "BE-ALT");
  EXPECT_EQ(LOWNEU.iclmed, 2);
  EXPECT_EQ(LOWNEU.id1med[1], 0);
  EXPECT_EQ(LOWNEU.id3med[1], 300);
  EXPECT_EQ(CHLWNT.titlow[1].str(), "BE-ALT    ");
  EXPECT_EQ(main_out(), "");
}

TEST_F(OptCards, LowMatWithoutZOrNameStops) {
  // Neither Z nor a name is given, so nothing identifies the neutron set. The message goes to both
  // the main output and the error log.
  expect_error_stop([] { run(lwmcrd, "LOW-MAT", {5, 0, 1, 296}); });
  const std::string expected =
      "\n"
      " *** Nonsense LOW-MAT card assigning to the Zqora material     5 (BERYLLIU) a low ***\n"
      " *** energy neutron set with undefined Z  0 and name          ***\n"
      " *** execution terminated ***\n";
  EXPECT_EQ(main_out(), expected);
  EXPECT_EQ(err_log(), expected);
}

TEST_F(OptCards, LowMatBeyondTheTablesIsRefused) {
  expect_error_stop([] { run(lwmcrd, "LOW-MAT", {711, 26}, "IRON"); });
  EXPECT_NE(main_out().find(" *** LOW-MAT: material number 711 beyond 710 ***"), std::string::npos);
  reset_records();
  // Setting the count marks the table as full without running 710 cards.
  LOWNEU.iclmed = 710;
  expect_error_stop([] { run(lwmcrd, "LOW-MAT", {3, 1}, "H"); });
  // The refusal comes before the link is written, so material 3 does not point to a medium beyond
  // the table.
  EXPECT_EQ(LOWNEU.neumed[3], 0);
  EXPECT_NE(err_log().find("more than 710 low-energy neutron media"), std::string::npos);
}

}  // namespace
