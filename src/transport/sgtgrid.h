// The common energy grid of the stepping cross-section tables: four
// geometric sections in kinetic energy per nucleon, the position on it that
// every look-up shares (in SGTBCM), and the interpolation of one table.
#pragma once

namespace zqora {

// Lowest node of every table (GeV per nucleon).
constexpr double kSgtLowestNode = 0.0011047464076089997;

// Energy per nucleon and ln A of particle ij at kinetic energy eke.
void sgt_energy_per_nucleon(int ij, double eke, double& e, double& ln_a);
// Set the grid position in SGTBCM for energy per nucleon e, ln(eke) and ln A.
void sgt_grid_position(double e, double elke, double ln_a);
// Energy per nucleon of grid node n.
double sgt_node_energy(int n);
// Table value interpolated at the stored grid position (pointer k).
double sgt_interpolate(int k);

}  // namespace zqora
