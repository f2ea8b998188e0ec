// The residual nuclei of an interaction: the list RSNCCM that the
// residual-nuclei and activity scoring read, the choice of isomeric states,
// and the decay stack RDPSTK of the radioactive ones.
#pragma once

namespace zqora {

// List the nuclei left by the interaction at (xx, yy, zz) in region mreg,
// of weight wernc0, from RESNUC (and for a negative caller code icall the
// evaporated light nuclei and the fragments of HIGFIS); with radioactive
// decay on, push the radioactive ones onto the decay stack.
void stprnc(double xx, double yy, double zz, int mreg, double wernc0, int icall);

// Test-only: the once-per-run warnings may be written again.
void stprnc_reset();

}  // namespace zqora
