// Yield scoring of the USRYIELD estimators: one boundary crossing as for
// usrscx, with the particle's momentum pcontr (GeV/c).
#pragma once

namespace zqora {

void usrscy(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg, int nwreg,
            double wtsc, int icall, int llo, double econtr, double pcontr);

}  // namespace zqora
