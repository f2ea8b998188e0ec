// Rescaling of centre-of-mass momenta to an invariant mass: the closure that
// the event generators share to make the total energy of their products
// equal the invariant mass of the initial state.
#pragma once

namespace zqora {

// nttprt particles of total energies etcms, masses amcms and momenta
// (pxcms, pycms, pzcms), adding up to zero, whose energies add up to uma:
// the momenta and energies are rescaled in place so that the total energy
// becomes umo (uma returns it); the masses stay, except that of the last of
// two particles heavier together than umo.
void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int nttprt, double& uma,
            double umo);

}  // namespace zqora
