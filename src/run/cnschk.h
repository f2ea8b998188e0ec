// Consistency checks of the input at START, and the region factor table
// accessors they use.
#pragma once

namespace zqora {

// Repairs or refuses the combinations of materials, regions and per-material
// options that the card readers accepted one by one, stores every region's
// density factors and applies the alternate materials of the stopping power.
void cnschk();

// The density factors of region mreg: ionisation energy loss and all other
// processes.
void gtrhsc(int mreg, double& sfrhio, double& sfrhot);
void strhsc(int mreg, double sfrhio, double sfrhot);

}  // namespace zqora
