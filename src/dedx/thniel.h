// Non-ionising energy loss of the particle being transported, per unit
// length, from the stopping-power tables or computed directly.
#pragma once

namespace zqora {

// NIEL, restricted NIEL and efficiency-weighted damage (GeV/cm, each <= 0)
// of particle ij at momentum p in material mmat (negative: electromagnetic
// medium -mmat). A momentum below the tables' floor is reset to the lowest
// grid momentum and written back into p.
void thniel(int ij, double& p, int mmat, double& dedxnl, double& dedxnr, double& dedxdp);

// Restricted stopping power of an electron (iemf <= 0) or positron in
// electromagnetic medium medcur at kinetic energy enkemf (shower units),
// with the NIEL, restricted NIEL and damage parts on request; lcutff tells
// that the energy was raised to the tables' lower limit.
double epdedx(int iemf, int medcur, double enkemf, bool luniel, bool lrniel, bool lredpa, bool& lcutff,
              double& dedxnc, double& dedxnr, double& dedxdp);

}  // namespace zqora
