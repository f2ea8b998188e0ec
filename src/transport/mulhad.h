// Multiple and single Coulomb scattering of charged hadrons, muons and ions:
// the per-material set-up, the condensed-history step deflection, the single
// scattering and the nuclear form factor.
#pragma once

namespace zqora {

// Set-up at START for every material a region uses.
void mulini();
void mulmix(int mediu);
double thnszh(int mediu, int kpart);
// Test-only: forget which materials were set up and the first call.
void mcs_setup_reset();

// One transport step: iarg 1 start, 2 end of a straight step, 3 end of a
// field step, 4 shortened step.
void mulhad(int iarg, double& eusplc, int medium, int ipartj, double& uu, double& vv, double& ww,
            double zpffct, double& ttstep, double& pstep, double& sstep, double rhof, double dedx,
            bool& lmscat, bool& llda, bool& lagain, bool& lstnew, bool lemagn, int nldrgn, int nnwrgn);
// The start of the step alone (iarg 1): mulhad's sample of the step with
// the arguments it reads.
void mulhad_start(double eusplc, int medium, int ipartj, double& uu, double& vv, double& ww, double zpffct,
                  double ttstep, double& pstep, double& sstep, double rhof, bool& lmscat, bool& llda, bool lstnew);
// The end of the step alone (iarg 2, or 3 with lemagn): mulhad's turn of
// the direction, its repeat flags and sstep, without the arguments the
// turn does not read.
void mulhad_turn(bool lemagn, bool llda, double& uu, double& vv, double& ww, double& sstep, bool& lagain,
                 bool& lstnew);

// Single Coulomb scattering.
void smlhad(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& sigmlr,
            bool lextra);
void hmsnsc(int ipartj, double zeffct, int medium, double eusplc, double beta2, double sigmlr,
            double& uu, double& vv, double& ww, double& cossct, bool& loksct);
void hmsnbk(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& uu,
            double& vv, double& ww, bool loksct);
// The nuclear form factor at the half-angle sine anu; in a compound the
// target element is drawn first. Not wanted: the element is drawn and the
// user's form factor asked all the same (the random sequence and the user
// routine see every evaluation), and 1 comes back.
double formfh(int ipartj, int mediu, double e, double beta2, double anu, bool wanted = true);

}  // namespace zqora
