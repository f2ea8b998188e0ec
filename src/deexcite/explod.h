// N-body phase space: a system at rest of given total energy split into 2 to
// 12 particles of given masses, momenta distributed by N-body phase space.
#pragma once

namespace zqora {

constexpr int MXEXPL = 12;  // most particles of one explosion

// Splits the invariant mass etotex into npexpl particles of masses
// amexpl[0 .. npexpl-1] and returns, in the rest frame of the system, the
// total energy etexpl and momentum components pxexpl, pyexpl, pzexpl of each
// particle (index 0 is particle 1). One unit for all energies, masses and
// momenta (every tolerance is relative). Stops the run when the energy is
// below the mass sum, or for more than 12 particles.
void explod(int npexpl, const double* amexpl, double etotex, double* etexpl, double* pxexpl, double* pyexpl,
            double* pzexpl);

}  // namespace zqora
