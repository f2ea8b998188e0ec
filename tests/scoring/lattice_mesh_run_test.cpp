// Whole runs of a region x lattice-cell binning over a row of three lattice
// cells, 2 cm of water each, that replicate one prototype water box placed
// elsewhere. A beam along the row crosses all three cells inside the one
// prototype region, so the geometry does not stop a step at the faces
// between cells. The binning must give each cell what a Cartesian mesh of
// one bin per cell, walked step by step in the global coordinates, gives
// the same cell in the same run: the energy deposited and the track length.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/binning_file.h"
#include "support/child.h"

namespace zqtest {
namespace {

using zqtest::binning_data;

using cardtest::card;

constexpr double kCellVolume = 10.0 * 10.0 * 2.0;  // cm3, one bin of the Cartesian mesh

// The beam and the particle whose fluence is scored; the deposit is ENERGY.
std::string row_deck(const std::string& energy, const std::string& beam) {
  std::string d = card("TITLE") + "a row of three lattice cells of one water prototype\n" + card("GLOBAL") +
                  card("BEAM", {energy}, beam) + card("BEAMPOS", {"0.0", "0.0", "-1.0"});
  const char* shift[3] = {"0.0", "-2.0", "-4.0"};
  for (int k = 0; k < 3; ++k)
    d += card("ROT-DEFI", {"0.0", "0.0", "0.0", "50.0", "0.0", shift[k]}, "to" + std::to_string(k));
  d += card("GEOBEGIN", {}, "COMBNAME") +
       "  0 0 three cells along z and their prototype\n"
       "SPH blkbody 0.0 0.0 0.0 1000.0\n"
       "SPH void 0.0 0.0 0.0 100.0\n"
       "RPP box0 -5.0 5.0 -5.0 5.0 0.0 2.0\n"
       "RPP box1 -5.0 5.0 -5.0 5.0 2.0 4.0\n"
       "RPP box2 -5.0 5.0 -5.0 5.0 4.0 6.0\n"
       "RPP protobox 45.0 55.0 -5.0 5.0 0.0 2.0\n"
       "END\n"
       "blkhole 5 +blkbody -void\n"
       "vacuum 5 +void -box0 -box1 -box2 -protobox\n"
       "cell0 5 +box0\n"
       "cell1 5 +box1\n"
       "cell2 5 +box2\n"
       "water 5 +protobox\n"
       "END\n";
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    d += card("LATTICE", {"cell" + n, "", "", "Lat" + n}, "to" + n);
  }
  d += card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
       card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"});
  for (int k = 0; k < 3; ++k) d += card("ASSIGNMA", {"VACUUM", "cell" + std::to_string(k)});
  // Region water x cells Lat0..Lat2 x one user bin; the Cartesian meshes
  // cover the cells with one bin each along z.
  const std::vector<std::pair<std::string, std::string>> binnings = {
      {"8.0", "ENERGY"}, {"18.0", beam}, {"10.0", "ENERGY"}, {"10.0", beam}};
  for (const auto& [type, what] : binnings) {
    if (type == "10.0") {
      d += card("USRBIN", {type, what, "-22.0", "5.0", "5.0", "6.0"}, "mesh") +
           card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "3.0"}, "&");
    } else {
      d += card("USRBIN", {type, what, "-21.0", "water", "Lat2", "1.0"}, "cells") +
           card("USRBIN", {"water", "Lat0", "0.0", "1.0", "1.0", "1.0"}, "&");
    }
  }
  return d + card("START", {"200.0"}) + card("STOP");
}

struct Beam {
  const char* energy;
  const char* particle;
};

TEST(LatticeMeshRun, EachCellGetsWhatTheCartesianMeshGivesIt) {
  const Beam beams[] = {
      {"-0.1", "PROTON"},   // charged steps run over cell faces, deposits along them
      {"-0.02", "PHOTON"},  // a photon flies through all three cells in one step
      {"-0.01", "NEUTRON"},  // group neutrons; their recoils range out below threshold
  };
  for (const Beam& b : beams) {
    SCOPED_TRACE(b.particle);
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), row_deck(b.energy, b.particle));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto cells = binning_data(dir / "fort.21"), mesh = binning_data(dir / "fort.22");
    ASSERT_EQ(cells.size(), 2u);
    ASSERT_EQ(mesh.size(), 2u);
    // The mesh walks the points a step recorded, the cells share the step
    // along the line the geometry tracked: for charged steps the two part
    // by a little.
    const double tolerance[2] = {2e-3, 1e-3};
    for (int q = 0; q < 2; ++q) {
      SCOPED_TRACE(q == 0 ? "energy" : "track length");
      ASSERT_EQ(cells[q].size(), 3u);
      ASSERT_EQ(mesh[q].size(), 3u);
      for (int c = 0; c < 3; ++c) {
        const double expected = mesh[q][c] * kCellVolume;
        EXPECT_GT(expected, 0.0) << "cell " << c;
        EXPECT_NEAR(cells[q][c], expected, tolerance[q] * expected) << "cell " << c;
      }
    }
  }
}

}  // namespace
}  // namespace zqtest
