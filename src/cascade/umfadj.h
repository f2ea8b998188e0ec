// The rescaling of the centre-of-mass momenta of a set of particles so that
// their energies add up to a requested invariant mass.
#pragma once

namespace zqora {

// etcms, amcms, pxcms, pycms, pzcms hold n particles at indices 1..n
// (index 0 is not used), whose momenta add up to zero; uma is their energy sum on entry
// and the sum reached on return, umo the requested one. The masses must add
// up to less than umo and n must be at least 2 (at most 60000).
void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int n, double& uma,
            double umo);

}  // namespace zqora
