// Consistency checks of the input at START.
#pragma once

namespace zqora {

// Repairs or refuses the combinations of materials, regions and per-material
// options that the card readers accepted one by one, stores every region's
// density factors and applies the alternate materials of the stopping power.
void cnschk();

}  // namespace zqora
