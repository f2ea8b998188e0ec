// The Fermi break-up of light excited nuclei: the event and its kinematic
// and spin helpers (MeV, MeV/c). The tables they read are built by frbkin
// (deexcite/evaporation.h) into FRBKCM.
#pragma once

#include "records/array.h"

namespace zqora {

// Break-up of the compound (A, Z) of ground-state mass amresd, excitation
// excres and laboratory kinetic energy ekres and momentum p: light products
// go to the emission lists of EVAPRD, two or more heavy ones to HIGFIS, a
// single heavy one back into the arguments as the new residual (all zero
// when none is left). lokfbk tells whether the break-up handled the
// compound; istres on entry a level of the compound (> 0) or none. The
// hypernucleus data are not used. Sets lresmp of CMBLNC when HIGFIS is
// full.
void frmbrk(int& iares, int& izres, double& amresd, double& excres, double& ekres, double& pxres, double& pyres,
            double& pzres, double& ptres, int& istres, int& ismres, int ihyres, const Array<int, 1, 4>& khyres,
            const Array<double, 1, 4>& bhyres, bool& lokfbk);

// Raises the rest-frame energy etotex of npexpl particles (masses amexpl,
// energies etexpl, momenta summing to zero) by detcms, scaling every
// momentum by one common factor. Arrays from index 0.
void ecmsex(int npexpl, double etotex, double detcms, const double* amexpl, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl);

// Orbital angular momentum of channel ifb for a compound of spin jjsprs/2
// and parity iprres with kinetic energy ekavai: llmin twice the smallest L
// allowed, lorbmx the L used (-1: the channel is forbidden) and its weight
// wlorbi(lorbmx).
void frbkjp(int inres, int izres, int jjsprs, int iprres, int ifb, double ekavai, int& llmin, int& lorbmx,
            Array<double, 0, 36>& wlorbi);

// Whether a compound of in neutrons and iz protons without an open channel
// may still be broken up, from the nearest nuclei with levels.
bool lckfbk(int in, int iz);

}  // namespace zqora
