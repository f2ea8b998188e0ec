// Look-ups of the input layer in the tables of other subsystems: particle
// names and masses, materials, the region count, known compounds, and the
// per-material fluorescence flag. Kept behind this small interface so that
// the name resolution and the default sets do not depend on the layout of
// the owners' records.
#pragma once

#include <string>
#include <string_view>

namespace zqora {

// First transport code -6..64 whose 8-character name equals name8.
bool lookup_prname(std::string_view name8, int& code);
// First generalised particle 1..60 whose name equals name8.
bool lookup_gnname(std::string_view name8, int& pos);
// First material 1..nmat whose name equals name8.
bool lookup_matnam(std::string_view name8, int& mat);
// The name of material mat as written on its MATERIAL card, which may hold
// more than the 8 characters of its name; the 8-character name (without
// trailing blanks) where no card wrote a longer one.
std::string lookup_matnam_written(int mat);
// Number of regions of the geometry (nregs).
int lookup_nregs();
// Mass of transport code -6..64 (GeV).
double lookup_particle_mass(int code);
// The material number of a known compound of this name, made a material when
// needed; 0 when the name is no known compound.
int lookup_known_compound(std::string_view name8);
// Switch the fluorescence bit of a material on.
void set_material_fluorescence(int mat);

}  // namespace zqora
