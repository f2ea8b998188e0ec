// Multiple scattering of 200 MeV protons through 1 cm of lead, run by the
// real program with nuclear interactions switched off: the protons lose 27
// MeV in the slab, and the nuclear form factor cuts the single-scattering
// tail at angles of the order of the width itself. The projected angle and
// the lateral displacement at the far face must not depend on how the
// slab is cut into steps: the default steps, ten regions of the same
// material, a 100 um maximum step and 1 % energy loss per step.
//
// The reference values were worked out independently of the program: the
// projected angle by the exact small-angle transport of the screened
// Rutherford law (Moliere's screening angle with the Coulomb correction),
// integrated over the slab with the Bethe mean energy loss (I = 823 eV,
// 200 to 172.8 MeV) and the nuclear form factor of a uniform sphere of
// 5.50 fm rms radius times the dipole form factor of the proton: the
// Gaussian fitted to its central 98 % has a width of 0.0556 rad (0.0592
// rad without the form factor). The lateral width is the Fermi-Eyges value
// for a scattering power following 1/(p beta)^2: 0.5579 times the angular
// width times the thickness, 0.03102 cm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/scattering.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

// A slab of lead 0 < z < 1 cm made of `regions` layers, in vacuum; a
// pencil beam of 200 MeV protons along z and the dump of every source
// particle and trajectory.
std::string lead_deck(int regions, const std::string& extra) {
  std::string bodies, layers;
  for (int i = 0; i < regions; ++i) {
    const std::string n = std::to_string(i);
    bodies += "RPP s" + n + " -500.0 500.0 -500.0 500.0 " + std::to_string(static_cast<double>(i) / regions) + " " +
              std::to_string(static_cast<double>(i + 1) / regions) + "\n";
    layers += "lead" + n + " 5 +s" + n + "\n";
  }
  std::string deck = card("TITLE") + "Protons through a lead slab\n" + card("GLOBAL") + card("BEAM", {"-0.2"}, "PROTON") +
                     card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 lead slab\n" +
                     "SPH blkbody 0.0 0.0 0.0 100000.0\n"
                     "SPH void 0.0 0.0 0.0 1000.0\n"
                     "RPP slab -500.0 500.0 -500.0 500.0 0.0 1.0\n" +
                     bodies +
                     "END\n"
                     "blkhole 5 +blkbody -void\n"
                     "vacuum 5 +void -slab\n" +
                     layers + "END\n" + card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                     card("ASSIGNMA", {"VACUUM", "vacuum"});
  for (int i = 0; i < regions; ++i) deck += card("ASSIGNMA", {"LEAD", "lead" + std::to_string(i)});
  // No elastic or inelastic nuclear interactions below 100 TeV.
  return deck + card("THRESHOL", {"", "", "1.0E5", "1.0E5"}) + extra + card("USERDUMP", {"100.0", "", "4.0"}, "dump") +
         card("START", {"3000.0"}) + card("STOP");
}

TEST(McsThickSlabRun, AngleAndDisplacementOfProtonsInLeadDoNotDependOnTheSteps) {
  const struct {
    const char* what;
    int regions;
    std::string extra;
  } cases[] = {
      {"default steps", 1, ""},
      {"ten regions", 10, ""},
      {"100 um maximum step", 1, card("STEPSIZE", {"0.0", "0.01", "3.0", "3.0"})},
      {"1 % energy loss per step", 1, card("ZQORAFIX", {"0.01", "", "", "LEAD"})},
  };
  const double moliere = 0.0556, fermi_eyges = 0.03102;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_deck(c.regions, c.extra));
    ASSERT_EQ(r.status, 0) << r.err;
    const zqtest::Exits e = zqtest::far_face_exits(zqtest::slurp(dir / "dump"), 1, 1.0);
    ASSERT_EQ(e.angles.size(), 6000u);
    const double w = zqtest::central_width(e.angles), y = zqtest::central_width(e.positions);
    EXPECT_NEAR(w / moliere, 1.0, 0.035) << "angle width " << w << " rad, Moliere " << moliere << " rad";
    EXPECT_NEAR(y / fermi_eyges, 1.0, 0.035) << "lateral width " << y << " cm, Fermi-Eyges " << fermi_eyges << " cm";
  }
}

}  // namespace
