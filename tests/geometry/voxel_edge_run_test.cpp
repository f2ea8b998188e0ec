// Whole runs of a pencil beam on a face or an edge of voxels: a 10 x 10 x 20
// block of 1 cm water voxels from (-5, -5, 0) in a water sleeve. Every
// particle made or scattered there leaves its voxel at once; it must cross
// into the voxel (or the sleeve) its direction enters with no geometry
// error reported, and the run must give, within statistics, the energy
// balance of the same deck with the beam moved 1e-6 cm off the boundary
// (all sides are water, so the placement is not ambiguous).
//
// The cases that failed: photons on the edge of four voxel regions (the
// pairs made on the edge were each reported as causing trouble, 144 in
// 2,000 photons, and 123 in a field, most of them on field chords), and a
// beam along the outer edge of the grid, which ran the 20 cm through the
// empty cage region as vacuum (protons deposited nothing in place of 59 %
// of their energy).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/voxel_file.h"

namespace zqtest {
namespace {

using cardtest::card;

// Voxel files of the block: the two halves x < 0 and x > 0 as voxel
// regions 1 and 2, or the four quadrants (x > 0, y > 0 first, then
// anticlockwise) as voxel regions 1 to 4.
std::vector<std::string> organs(bool quadrants) {
  if (!quadrants) return {"--organs", "slabs:x:1*5,2*5", "--regions", "0,1"};
  std::string list = "list:";
  for (int iz = 0; iz < 20; ++iz)
    for (int iy = 0; iy < 10; ++iy)
      for (int ix = 0; ix < 10; ++ix) {
        const int q = ix >= 5 ? (iy >= 5 ? 1 : 4) : (iy >= 5 ? 2 : 3);
        list += (list.size() > 5 ? "," : "") + std::to_string(q);
      }
  return {"--organs", list, "--regions", "0,1,2,3"};
}

std::string deck(const std::string& particle, const std::string& energy, const std::string& x,
                 const std::string& y, bool quadrants, bool field) {
  const std::string f = field ? "1.0" : "";
  const std::string geo =
      "  0 0 voxel block in a sleeve\nSPH blk 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n"
      "RPP sleeve -10.0 10.0 -10.0 10.0 0.0 20.0\nEND\n"
      "blkhole 5 +blk -void\nvacuum 5 +void -sleeve\nsleeve 5 +sleeve -VOXEL\nEND\n";
  std::string d = card("TITLE") + "beam on a voxel face or edge\n" + card("BEAM", {"-" + energy}, particle) +
                  card("BEAMPOS", {x, y, "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
                  card("VOXELS", {"-5.0", "-5.0", "0.0"}, "blk") + geo + card("GEOEND") +
                  card("MATERIAL", {"", "", "1.0"}, "WATER") +
                  card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
                  card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum", "", "", f}) +
                  card("ASSIGNMA", {"WATER", "sleeve", "", "", f}) +
                  card("ASSIGNMA", {"WATER", "VOXEL001", quadrants ? "VOXEL004" : "VOXEL002", "", f});
  if (field) d += card("MGNFIELD", {"", "", "", "1.0", "0.0", "0.0"});
  return d + card("START", {"2000.0"}) + card("STOP");
}

struct VoxelRun {
  int status = -1;
  std::string main_out, err_log;
};

VoxelRun run(const std::string& text, bool quadrants) {
  TempDir dir;
  std::vector<std::string> args = {"--grid", "10", "10", "20", "--size", "1", "1", "1"};
  for (const std::string& a : organs(quadrants)) args.push_back(a);
  args.push_back("-o");
  args.push_back((dir / "blk.vxl").string());
  VoxelRun r;
  if (make_voxel_file(args) != 0) return r;
  r.status = run_zqora(dir.path(), text).status;
  r.main_out = slurp(dir / "fort.11");
  r.err_log = slurp(dir / "fort.15");
  return r;
}

struct Case {
  const char* name;
  const char* particle;
  const char* energy;  // GeV
  const char *x, *y;   // the beam on the boundary
  const char *xoff, *yoff;
  bool quadrants, field;
};

TEST(VoxelEdgeRun, ABeamOnAVoxelEdgeRunsAsBesideIt) {
  const Case cases[] = {
      {"100 MeV photons on the edge of four voxel regions", "PHOTON", "0.1", "0.0", "0.0", "1.0E-6", "1.0E-6", true,
       false},
      {"100 MeV photons on the edge of four voxel regions, in a field", "PHOTON", "0.1", "0.0", "0.0", "1.0E-6",
       "1.0E-6", true, true},
      {"200 MeV protons along the outer edge of the grid", "PROTON", "0.2", "5.0", "5.0", "4.999999", "4.999999",
       false, false},
      {"100 MeV electrons along the outer edge of the grid", "ELECTRON", "0.1", "5.0", "5.0", "4.999999",
       "4.999999", false, false},
      {"100 MeV photons along the outer edge of the grid", "PHOTON", "0.1", "5.0", "5.0", "4.999999", "4.999999",
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VoxelRun on = run(deck(c.particle, c.energy, c.x, c.y, c.quadrants, c.field), c.quadrants);
    const VoxelRun off = run(deck(c.particle, c.energy, c.xoff, c.yoff, c.quadrants, c.field), c.quadrants);
    ASSERT_EQ(on.status, 0) << on.err_log.substr(0, 3000);
    ASSERT_EQ(off.status, 0) << off.err_log.substr(0, 3000);
    for (const VoxelRun* r : {&on, &off}) {
      EXPECT_EQ(r->err_log.find("causing trouble"), std::string::npos) << r->err_log.substr(0, 3000);
      EXPECT_EQ(r->err_log.find("saving the particle"), std::string::npos);
    }
    // Shares of the beam energy deposited and escaping; their statistical
    // errors at 2,000 primaries are below 0.007.
    const double e = std::stod(c.energy);
    const double dep_on = deposited_in_matter(on.main_out) / e, dep_off = deposited_in_matter(off.main_out) / e;
    const double esc_on = balance_value(on.main_out, " GeV particles escaping the system") / e;
    const double esc_off = balance_value(off.main_out, " GeV particles escaping the system") / e;
    ASSERT_GT(dep_off, 0.05);
    EXPECT_NEAR(dep_on, dep_off, 0.02);
    EXPECT_NEAR(esc_on, esc_off, 0.02);
  }
}

}  // namespace
}  // namespace zqtest
