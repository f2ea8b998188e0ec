// The exciton pre-equilibrium stage: the detailed-balance ingredients of its
// emission rate (single-particle level densities, inverse cross sections)
// and the sampling of the energy left to a configuration after one exciton
// leaves it. Energies in GeV, cross sections in mb.
#pragma once

#include "records/array.h"

namespace zqora {

// Single-particle level density g (1/GeV) of the emitting nucleus for a
// neutron (jp 1) or a proton (jp 2): jz, jn its proton and neutron numbers,
// eps the particle's energy, ekfcen the Fermi energy of the energy
// dependence, bndgen the binding energy, ekfpro/ekfneu the Fermi energies of
// protons and neutrons, nodeg the option (its last digit, 1..7), modea the
// systematics of the level-density parameter, icall 1 for the bound of an
// emission attempt (no energy dependence where the option has one), 0 for a
// candidate. Remembers the parameter of the last call for modea 3.
double fgsnlv(int jp, int jz, int jn, double eps, double ekfcen, double bndgen, double ekfpro, double ekfneu,
              int nodeg, int modea, int icall);
// Forget the remembered level-density parameter and result (a new run).
void reset_fgsnlv();

// Inverse (capture) cross section (mb) of a neutron of kinetic energy e on
// the residual (ztar, atar); bbetaa the Dostrovsky beta (GeV) of the form
// alpha (1 + beta/e) used below the fit's matching energy. eex is unused.
double xinneu(double e, double ztar, double atar, double eex, double bbetaa);
// Inverse cross section (mb) of a proton; vcoul the Coulomb barrier (GeV),
// or <= 0 for the fit's own. A negative fit value is kept (xinpro_negxse)
// and 0 is returned.
double xinpro(double e, double ztar, double atar, double eex, double vcoul);
// The last negative fit value of xinpro (0 before any).
double xinpro_negxse();

// Energy left to the configuration after an exciton of kind jemiss (1
// neutron, 2 proton) leaves it: set-up with iflag 0 (case isampl, trial
// number ntent, envelope flammx, uumax lowered where the hole depth limits
// it; iflag -1 or -2 on return mark an expected trial number above the
// particle count or no excitation), then sampling with iflag = 1, 2, ...
// (uurnd the energy; iflag negative when the trial is rejected).
void prusmp(int& iflag, int& ntent, int& isampl, double& uurnd, int nhole, const Array<int, 1, 2>& npart,
            int nextot, int jemiss, bool& lsprej, const Array<double, 1, 2>& erncm,
            const Array<double, 1, 2>& amnaft, double& flammx,
            double aefref, double tveff, double ekfcnn, double& uumax, double uumin);

// The exciton pre-equilibrium stage of one cascade event, on the residual
// nucleus of RESNUC with nneut excited neutrons, nprot excited protons and
// nhole holes (nneu0, npro0 the particle numbers at the start of the
// current configuration). Emits neutrons and protons onto GENSTK with
// weight wee and leaves the lighter, cooler residual in RESNUC (excitation
// in GENSTK tvcms); nhole and icycl come back as the final hole number and
// cycle count. ncrhl is not used.
void prepre(double& wee, int& nneut, int& nprot, int& nhole, int& ncrhl, int& nneu0, int& npro0, int& icycl);

}  // namespace zqora
