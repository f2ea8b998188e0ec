// Residual-nuclei scoring of the RESNUCLE estimators: the nuclei of the
// current interaction (RSNCCM) produced in region mreg with weight wtsc.
#pragma once

namespace zqora {

void usrsrn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo, double econtr);

}  // namespace zqora
