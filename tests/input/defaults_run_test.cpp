// Each named set of defaults in a whole run: the listing shows the
// thresholds, switches and options the set gives, after the START-time
// set-up has had its say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck_helpers.h"

using cardtest::card;
using cardtest::run_deck;

namespace {

// One iron sphere in vacuum, one 200 MeV proton.
std::string deck(const std::string& set) {
  std::string d = card("TITLE") + "defaults " + set + "\n";
  // An empty set writes no DEFAULTS card, so the run falls back on the program's own choice, which
  // is the first row of the table below. The card stands ahead of BEAM because its place matters:
  // dispatch_test.cpp expects EM-CASCA to leave llownt at 0 before the first counted card, but at
  // 1 after one.
  if (!set.empty()) d += card("DEFAULTS", {}, set);
  d += card("BEAM", {"-0.2"}, "PROTON") + card("BEAMPOS") + cardtest::iron_sphere_geometry() +
       card("START", {"1.0"}) + card("STOP");
  return d;
}

std::string cutoff(const char* particle, const char* value) {
  std::string name = particle;
  // The listing prints the name in a column of eight characters: "MUON-" gets three blanks, while
  // "ANEUTRON" fills the column as it stands. A longer name would be cut here.
  name.resize(8, ' ');
  return std::string("   Cut-off kinetic energy for ") + name + " transport:  " + value + " GeV";
}

TEST(DefaultSets, ListingShowsEachSet) {
  // The values follow the table of sets applied to the load values (global
  // cut-off 0.05 GeV, no EMF, no delta rays, fluctuations, pair production,
  // bremsstrahlung or muon photonuclear interactions). CALORIME scales the
  // hadron cut-offs with the mass: 0.001 x m / m_p, so 1.1261e-4 GeV for a
  // muon of 0.1056584 GeV.
  struct Row {
    const char* set;
    // Cut-offs are kept as the text the listing prints, not as numbers, so "1.0E-2" in place of
    // "1.0000E-02" would fail the row.
    const char *global, *proton, *muon, *aneutron;
    bool emf;
    const char* delta;  // "" when off
    // Unlike delta, these two hold a whole line in every row, because the listing has a line for
    // the switched-off case as well.
    const char *pair, *brems;
    // The rows fill the fields by position, so a new one must go into each row at the same place.
    // The row without a set ends true, false, true, false, true, true: fluctuations on, hadron
    // interactions kept, low-energy neutrons on, Rayleigh off, break-up and muon photonuclear on.
    bool fluct, no_hadrons, low_neutrons, rayleigh, breakup, muon_photonuclear;
  };
  const char* exp_pair = "   ***** Exp. pair production activated above  0.0000E+00 GeV *****";
  const char* avg_pair = "   ***** Average pair production energy loss added         *****";
  const char* no_pair = "   ***** Pair production energy loss not computed for this medium *****";
  const char* avg_brems = "   ***** Average bremsstrahlung energy loss added          *****";
  const char* no_brems = "   ***** Bremsstrahlung  energy loss not computed for this medium *****";
  const char* brems_3e4 = "   ***** Exp. bremsstrahlung activated above   3.0000E-04 GeV *****";
  const char* brems_1e3 = "   ***** Exp. bremsstrahlung activated above   1.0000E-03 GeV *****";
  // EET-TRAN and EET/TRAN carry equal values: both spellings must select the same set.
  const Row rows[] = {
      {"", "1.0000E-02", "1.0000E-02", "1.0000E-02", "1.0000E-05", true, "1.0000E-03", exp_pair, brems_1e3, true,
       false, true, false, true, true},
      {"ICARUS", "1.0000E-04", "1.0000E-04", "1.0000E-04", "1.0000E-05", true, "1.0000E-04", exp_pair, brems_3e4,
       true, false, true, true, true, true},
      {"CALORIME", "1.0000E-04", "1.0000E-03", "1.1261E-04", "1.0000E-05", true, "1.0000E-04", exp_pair, brems_3e4,
       true, false, true, true, true, true},
      {"PRECISIO", "1.0000E-04", "1.0000E-04", "1.0000E-04", "1.0000E-05", true, "1.0000E-04", exp_pair, brems_3e4,
       true, false, true, true, true, true},
      {"HADROTHE", "1.0000E-04", "1.0000E-04", "1.0000E-04", "1.0000E-05", true, "1.0000E-04", avg_pair, avg_brems,
       true, false, true, true, true, false},
      {"EM-CASCA", "5.0000E-02", "5.0000E-02", "5.0000E-02", "5.0000E-02", true, "", no_pair, no_brems, false, true,
       false, true, false, false},
      {"SHIELDIN", "1.0000E-02", "1.0000E-02", "1.0000E-02", "1.0000E-05", false, "", no_pair, no_brems, false, false,
       true, false, true, false},
      {"NEUTRONS", "5.0000E-02", "5.0000E-02", "5.0000E-02", "5.0000E-02", false, "", no_pair, no_brems, false, true,
       true, false, false, false},
      {"EET-TRAN", "1.0000E-03", "1.0000E-03", "1.0000E-03", "1.0000E-05", false, "", no_pair, no_brems, true, false,
       true, false, true, false},
      {"EET/TRAN", "1.0000E-03", "1.0000E-03", "1.0000E-03", "1.0000E-05", false, "", no_pair, no_brems, true, false,
       true, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(*row.set ? row.set : "no DEFAULTS card");
    const cardtest::DeckRun r = run_deck(deck(row.set));
    // A failed run ends the whole test here, so the remaining sets are not tried; the checks below
    // only record a mismatch and go on to the next one.
    ASSERT_EQ(r.status, 0) << r.main_out;
    EXPECT_TRUE(r.has_line(std::string(" Global cut-off kinetic energy for particle transport:  ") + row.global + " GeV"));
    EXPECT_TRUE(r.has_line(cutoff("PROTON", row.proton)));
    EXPECT_TRUE(r.has_line(cutoff("MUON-", row.muon)));
    EXPECT_TRUE(r.has_line(cutoff("ANEUTRON", row.aneutron)));
    // Comparing with the flag checks both ways: the line must be there when the set turns the
    // option on and absent when it does not.
    EXPECT_EQ(r.has_line(" Electron, positron and photon showers are transported by the EMF code"), row.emf);
    if (*row.delta)
      EXPECT_TRUE(r.has_line(std::string("   ***** Delta ray production activated above  ") + row.delta + " GeV *****"));
    else
      EXPECT_FALSE(r.contains("Delta ray production activated"));
    EXPECT_TRUE(r.has_line(row.pair));
    EXPECT_TRUE(r.has_line(row.brems));
    EXPECT_EQ(r.has_line("   ***** dE/dx fluctuations activated for this medium, level  1 *****"), row.fluct);
    // Switched-off hadron interactions show up as a threshold of 1E30 GeV, far above the 0.2 GeV
    // of the beam, and not as a line of their own.
    EXPECT_EQ(r.has_line("  Threshold kinetic energy for inelastic interactions: 1.000E+30GeV"), row.no_hadrons);
    EXPECT_EQ(r.has_line("  *** Zqora low energy group transport threshold:  261"), row.low_neutrons);
    EXPECT_EQ(r.has_line(" Rayleigh option requested for medium number    1"), row.rayleigh);
    EXPECT_EQ(r.contains("**** Fermi Break Up        requested & activated ****"), row.breakup);
    EXPECT_EQ(r.has_line(" *****  Muon photonuclear interac. requested       *****"), row.muon_photonuclear);
  }
}

}  // namespace
