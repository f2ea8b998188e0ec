// Neutrino-nucleon and charged-lepton-nucleon interactions: the collision
// set-up, the quasi-elastic cross sections and their sampling, the
// polarisation of the outgoing charged lepton and the quasi-elastic
// charged-lepton collisions inside a nucleus.
#pragma once

namespace zqora {

// --- Collision set-up (NIKNCM) ---------------------------------------------
// Describes one neutrino-nucleon collision; ehelp is the laboratory energy
// when llabfr, otherwise sqrt(s). lblwth: below threshold or impossible.
void niknst(int kproj, int ktarg, int icccur, int idint, double ehelp, bool llabfr, bool& lblwth);
// Transition weight at W2: icall 1 deep-inelastic side, 2 resonance side.
double fw2thr(double w2, int icall);

// --- Quasi-elastic cross sections (mb, GeV) ---------------------------------
double fmfct4(double qsquar);
double fmfcta(double qsquar);
double fmfcte(double qsquar);
double fmfctp(double qsquar);
double esmenu(double qsquar);
double qeatr0(double qsquar);
double qeatr1(double qsquar);
double qeatr2(double qsquar);
double qeatr3(double qsquar);
double qeatrm(double qsquar);
double qebtrm(double qsquar);
double qectr0(double qsquar);
double qectr1(double qsquar);
double qectr2(double qsquar);
double qectr3(double qsquar);
double qectrm(double qsquar);
double qeccds(double qsquar);
double qencds(double qsquar);
double qeait0(double qlimit, double delta);
double qeait1(double qlimit, double delta);
double qeait2(double qlimit, double delta);
double qeait3(double qlimit, double delta);
double qebit1(double qlimit, double delta);
double qecit0(double qlimit, double delta);
double qecit1(double qlimit, double delta);
double qecit2(double qlimit, double delta);
double qecit3(double qlimit, double delta);
double qeaint(double qsmin, double qsmax, double delta);
double qebint(double qsmin, double qsmax, double delta);
double qecint(double qsmin, double qsmax, double delta);
double qeccin(double qsmin, double qsmax);
double qencin(double qsmin, double qsmax);

// --- Quasi-elastic sampling -------------------------------------------------
void apqenc(double& q2qemx, double& fqemax, bool& lq2flt, double& ovrlnr, double& ovrmsq,
            double& qsqmsq, double& sftyqe);
void doqenc(int& ismpln);

// --- Polarisation of the charged lepton (lepton rest frame) ----------------
void qeccpl(double qsquar, const double* vectrp, const double* vectrk, double* polarx, double& pmodul);
void dsccpl(double qsquar, double wsquar, const double* vectrp, const double* vectrk, double* polarx,
            double& pmodul);

// --- Charged-lepton-nucleon collisions (LIKNCM, NDNICM) --------------------
void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool llabfr, bool& lblwth);
double xslept(double qsmax);
void doqelp(int& ismpln, bool& llprej);
void dorslp(int& ismpln, bool& llprej);
void dodslp(int& ismpln, bool& llprej);
void dochlp(int& ismpln, bool& llprej);
void lpncsc(int kproj, int ktarg, double eleptn, double pleptn, double txi, double tyi, double tzi,
            bool llabfr, bool lxsini, bool& llprej);

}  // namespace zqora
