// The interaction dispatcher of the hadron-nucleus models: one inelastic
// interaction of particle ij in material imat with products of weight we
// appended to GENSTK after entry np0.
#pragma once

namespace zqora {

void eventv(int ij, double poo, double eke, double txi, double tyi, double tzi, double we, int imat);
// Copies the properties of generator particle idpart into the transport
// particle table (also for the heavy-ion slot).
void prtopp(int idpart);

}  // namespace zqora
