// Steps of the low-energy neutron set-up shared between its source files.
#pragma once

namespace zqora {

// Energies and velocities of the thermal groups at the library temperature.
void thermal_groups_at_library_temperature();
// Temperature, thermal velocities and temperature rescaling of material m
// (m >= 3); `in_use`: a region uses it (or a compound containing it).
void material_thermal_groups(int m, bool in_use);

}  // namespace zqora
