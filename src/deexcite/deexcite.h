// Gamma de-excitation of the residual nucleus of RESNUC: the excitation
// tvcms of GENSTK is carried away by photons appended to GENSTK, each in an
// exact two-body decay of the moving nucleus.
#pragma once

namespace zqora {

// The photons get the weight wee; ideexg of RESNUC returns their number.
void evdeex(double wee);

}  // namespace zqora
