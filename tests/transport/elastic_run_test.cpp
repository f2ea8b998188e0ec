// Elastic scattering in whole runs: 1 GeV protons in a metre of liquid
// hydrogen scatter elastically about once in ten (the elastic cross section
// of the tables times the target thickness), the recoil protons are
// transported, and the energy balance of the summary closes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

double summary_value(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return -1e30;
  return std::stod(out.substr(out.rfind('\n', at) + 1, 14));
}

int count_after(const std::string& out, const std::string& tag) {
  const std::size_t at = out.find(tag);
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + tag.size()));
}

// A cylinder of material `mat` (radius r, length l from z = 0) in vacuum,
// inside a black-hole sphere.
std::string cylinder_geometry(const std::string& mat, const std::string& r, const std::string& l) {
  return card("GEOBEGIN", {}, "COMBNAME") + "  0 0 target cylinder in vacuum\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 500.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 " + l + " " + r + "\n" +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -target\n"
         "target 5 +target\n"
         "END\n"
         "GEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {mat, "target"});
}

TEST(ElasticRun, ProtonsInLiquidHydrogen) {
  const std::string deck =
      card("TITLE") + "1 GeV protons in 100 cm of liquid hydrogen\n" + card("BEAM", {"-1.0"}, "PROTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("MATERIAL", {"1.0", "1.00794", "0.0708", "3.0"}, "HYDROGEN") +
      cylinder_geometry("HYDROGEN", "50.0", "100.0") + card("START", {"1000.0"}) +
      card("STOP");
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_EQ(out.find("NUCREL"), std::string::npos);
  // Primary elastic collisions: 1 - exp(-n sigma L) of the 7.08 g/cm2 with
  // sigma about 24 mb, less the inelastic attenuation; the scattered and
  // recoil protons add their own collisions.
  const int elastic = count_after(out, "Total number of elastic interactions:");
  EXPECT_GT(elastic, 80) << out;
  EXPECT_LT(elastic, 150);
  EXPECT_LT(std::fabs(summary_value(out, " GeV missing")), 0.01);
  // The recoils are transported: more protons stop or escape than there
  // were primaries without a star.
  EXPECT_GT(summary_value(out, " GeV particles escaping the system"), 0.0);
}

// A lead target with electromagnetic dissociation: protons (target
// dissociation only) and lead ions of 1 GeV per nucleon with target
// dissociation, whose cross section dwarfs the nuclear one; the virtual
// photon makes a photonuclear event on the dissociating nucleus, and the
// balance closes but for the binding energy the nuclear interactions spend.
std::string lead_deck(const std::string& beam, const std::string& emd, const std::string& primaries,
                      const std::string& thickness) {
  return card("TITLE") + "electromagnetic dissociation in lead\n" + beam + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         cylinder_geometry("LEAD", "50.0", thickness) + card("PHYSICS", {emd}, "EM-DISSO") + card("START", {primaries}) +
         card("STOP");
}

TEST(ElasticRun, ElectromagneticDissociationInLead) {
  struct Case {
    const char* what;
    std::string beam;
    bool events;  // dissociations certain to happen
  } cases[] = {
      {"protons", card("BEAM", {"-10.0"}, "PROTON"), false},
      {"lead ions", card("BEAM", {"-1.0"}, "HEAVYION") + card("HI-PROPE", {"82.0", "208.0"}), true},
  };
  for (const Case& c : cases) {
    zqtest::TempDir dir;
    // About two dissociations for each nuclear interaction of the ions.
    auto r = zqtest::run_zqora(dir.path(), c.events ? lead_deck(c.beam, "4.0", "30.0", "5.0")
                                                    : lead_deck(c.beam, "2.0", "50.0", "2.0"));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << c.what << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_LT(std::fabs(summary_value(out, " GeV missing")), 0.03 * summary_value(out, " GeV available per beam"))
        << c.what;
    EXPECT_EQ(out.find("PHNCEV"), std::string::npos) << c.what;
  }
}

}  // namespace
