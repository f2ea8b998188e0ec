// Nuclear structure services: shell and pairing terms, the level-density
// parameter, tabulated and lowest levels, Coulomb barriers, reaction
// thresholds, and the de-excitation set-up. Energies in MeV where the
// routine works with the evaporation's units (shell, pairing, level
// density), in GeV elsewhere.
#pragma once

#include <span>

#include "records/array.h"

namespace zqora {

// Shell correction (MeV) of (jz, jn) by option mode; pairus in/out: above
// -100 the pairing energy to use, else returned with that of the set;
// lmssdr tells whether the value came from the nucleus's mass.
double shlltr(int jz, int jn, double& pairus, int mode, bool& lmssdr);
// Pairing energy (MeV) by option |mode|.
double pairng(int jz, int jn, int mode);
// Pairing shift (MeV) at the fission saddle, option memode of EVAFLG.
double pai4fs(int jz, int jn, double delpai);

// Level-density parameter (1/MeV) at excitation u: of the nucleus, at the
// fission saddle, and the single-particle density 6a/pi^2. aogumx returns
// the asymptotic value, aogumn the low-energy one.
using LevelDensityMode = Array<int, 1, 2>;
double geta(double u, int jz, int jn, const LevelDensityMode& mode, int is, double& aogumx, double& aogumn);
double getaf(double u, int jz, int jn, double acncur, double acninf, const LevelDensityMode& mode, int is,
             double& aogumx, double& aogumn);
double getg(double u, int jz, int jn, const LevelDensityMode& mode, int is, double& aogumx, double& aogumn);

// Tabulated levels. jsplev holds two spin numbers per level.
void gtexlv(int ia, int iz, int& nlevel, std::span<double> elevel, std::span<int> jsplev, std::span<int> iprlev,
            int mxlevl, int& nlevcm, int icmplt);
void gtmxlv(int ia, int iz, double& emxlev, int& jsp1lx, int& jsp2lx, int& iprlmx);
constexpr int MXGMTR = 50;  // gamma transitions of one level
void gtlvgm(int ia, int iz, int ilevel, double& ecrlev, int& nfinlv, Array<double, 1, MXGMTR>& efinlv,
            Array<double, 1, MXGMTR>& brgmlv, Array<int, 1, MXGMTR>& ifinlv);
void gtrnls(int ia, int iz);

// First and second excited levels and continuum onset (GeV) of (ja, jz);
// the single-hole form adds the skipped level and three weights.
void eexlvl(int ja, int jz, double& eex1st, double& eex2nd, double& eexcon);
void eexlvh(int ja, int jz, double& eex1st, double& eex2nd, double& eexfor, double& eexcon, double& wgsvs1,
            double& w1vs2n, double& wfrvso, int nhole, int iphol);

// Coulomb-barrier penetration factor and inverse cross-section correction
// (type 1 proton-like, 2 alpha-like) at residual charge z; the barrier
// (GeV) of particle (izp, iap) on nucleus (izt, iat).
double bpdost(int i, double z);
double cedost(int i, double z);
double cbrdst(int izp, int iap, int izt, int iat, bool lpnbar);

// Photon, neutron and proton reaction thresholds of every nuclide.
void cmpnth();
// The de-excitation set-up and its summary.
void incini();

}  // namespace zqora
