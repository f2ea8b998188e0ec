// Boundary-crossing scoring of the USRBDX estimators: one crossing from
// region mreg into nwreg, with the direction (txx, tyy, tzz) at the
// boundary, the weight wtsc and the kinetic energy econtr (GeV).
#pragma once

namespace zqora {

void usrscx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg, int nwreg,
            double wtsc, int icall, int llo, double econtr);

}  // namespace zqora
