// Step control of the electron and positron transport: the maximum-step
// tables of a medium and the limits they are built from, the multiple
// Coulomb scattering of a step, the step fraction near a boundary and the
// nuclear-size threshold.
#pragma once

namespace zqora {

// Maximum steps at kinetic energy e (el = ln e) for a loss of at most de
// and the grid ratio er: sme, smp for electrons and positrons; tmine, tminp
// their minimum Moliere steps (in: the positron start value in tminp);
// lbethe whether the Moliere criteria apply. lprint prints Ecopt.
void tmxmol(int mediu, int lel, double e, double el, double& sme, double& tmine, double& smp, double& tminp, double de,
            double er, bool& lbethe, bool lprint);
// Largest step before the spin-relativistic correction matters, at total
// energy e for charge iq (1e30 when the correction is off, 1e20 no limit).
double tmxsre(int mediu, double e, double beta2, int iq);
// Largest step before the nuclear size matters (1e30 when no limit applies).
double tmxnse(int mediu, double e, double beta2, int iq);
// Total energy above which nuclear-size effects count in medium mediu.
double thnsze(int mediu);

// Fraction of the step ttstep to take approaching a boundary, for kinetic
// energy eke and stopping power dedxem, so that the step keeps about
// omemnm collisions.
double omegae(double eke, double ttstep, double dedxem, int medium, double rhof);

// Multiple Coulomb scattering of a step of an electron (iesgn < 0) or
// positron: mode 1 prepares the step of path ttstep (geometric step in
// pstep, chord data in sstep), mode 4 adapts it to a shortened step, modes
// 2 (no field) and 3 (field) turn the direction (uu, vv, ww) at the end
// (sstep returns the deflection's cosine). eusplc and beta2 may be changed
// by mode 4.
void mulemf(int mode, double& eusplc, double& beta2, int mmat, int iesgn, double& uu, double& vv, double& ww,
            double& ttstep, double& pstep, double& sstep, double rhof, double dedx, bool& lmscat, bool& llda,
            bool& lagain, bool& lstnew, bool lemagn, int nldrgn, int nnwrgn);
// Modes 1 and 2/3 of mulemf with only the arguments they use: the step's
// preparation, and the turn of the direction at its end (field: mode 3).
void mulemf_prepare(double eusplc, double beta2, int mmat, int iesgn, double& uu, double& vv, double& ww,
                    double ttstep, double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda,
                    bool lstnew, bool straight = false);
void mulemf_turn(bool field, bool llda, double& uu, double& vv, double& ww, double& sstep, bool& lagain,
                 bool& lstnew);

}  // namespace zqora
