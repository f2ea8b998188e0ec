// The interaction samplers of the shower: each acts on the particle at the
// top of the shower stack EMFSTK and leaves its products there (the
// photon's Compton, Rayleigh, photoelectric, e+e- and mu+mu- interactions,
// the atomic relaxation after a photoabsorption; the bremsstrahlung,
// Moller, Bhabha and annihilation of electrons and positrons), with the helpers they
// share with the set-up: the pair-production cross section and its
// screening functions, and the Landau-Pomeranchuk-Migdal and dielectric
// suppression functions.
#pragma once

namespace zqora {

// Trials of a rejection loop after which the sampler writes a warning on
// the error log and takes the last candidate.
constexpr long kMaxEmfTrials = 1000000;
void emf_trial_warning(const char* routine);

// --- Compton scattering on a free electron at rest ------------------------
// With lsqzif the event is accepted with the incoherent scattering function
// of one element of medium mmat (a free atom of Z = -mmat when mmat < 0);
// lrejec true: rejected, the stack is unchanged.
void comptn(bool lsqzif, bool& lrejec, int mmat);
// The incoherent scattering function S(q, Z)/Z at squared momentum
// transfer qqsq (shower unit squared).
double fsqzhf(double qqsq, int iz);

// --- Compton scattering on a bound electron ---------------------------------
// The electron of a shell of an atom of medium mmat, moving with a momentum
// from the shell's Compton profile; its vacancy relaxes through zqdeex with
// the cuts flpcut (photons) and flecut (electrons, total energy) when
// lfluor, else its binding energy is deposited (EMFTRN edep). lrejec true:
// the electron could not be freed, the stack is unchanged.
void compdp(bool lfluor, double flpcut, double flecut, bool& lrejec, int mmat);
// The shell and momentum of the struck electron of element iz: pel its
// momentum (m_e c), enshll the shell's binding and ekhole the electron's
// kinetic energy (m_e c^2), isash the shell index of the fluorescence data.
void cmpdop(int iz, double* pel, double& enshll, double& ekhole, int& isash);
// The target atom of material mmat in RESNUC: charge, mass number (an
// isotope by natural abundance unless the material is one isotope), masses.
void slctti(int mmat);
// Momentum magnitude (atomic units) of an electron of profile shell ishell
// of element iz, from the density -2 p J'(p) of the shell's fit.
double oepsmp(int iz, int ishell, bool lpdist);
// Normalisation of one shell's profile fit (costft: nine coefficients,
// normalised in place) into the component factors funccs and the
// negative-density fractions ganegi; pmax the highest physical momentum.
void cmpdpi(double* costft, double* funccs, double* ganegi, int ncsfit, int ninfit, int nnegin, double pmax,
            int nshelc, int ishell, int iz);

// --- Coherent (Rayleigh) scattering off the atoms of medium mmat ----------
void raylgh(int mmat);

// --- Photoelectric absorption ----------------------------------------------
// With fluorescence: the shell from the partial cross sections (sgphea the
// medium's photoelectric cross section, already evaluated with sigpho when
// lsgphe), the vacancy relaxed by zqdeex; flecut the electron production
// cut as total energy, flpcut the photon cut. iblobe 1: the photon was
// absorbed with no photoelectron (its entry left with zero energy).
void photfl(bool lsgphe, double& sgphea, double flecut, double flpcut, int mmat, int& iblobe);
// Without fluorescence: the binding energy is the medium's mean K edge.
void photo(int mmat, double flecut, int& iblobe);
// The value at probability rnprob of an inverse cumulative distribution
// tabulated at k/nbin (xindis, with the slopes dxinds; a slope of 1e30 or
// more is infinite), elements 0..nbin.
double randig(double rnprob, const double* xindis, const double* dxinds, double& gamma0, double& gamma1,
              int nbin);

// --- Atomic relaxation after an inner-shell vacancy -------------------------
// Vacancy in shell id0 of element izeta: the energies of the X-rays above
// flpcut and of the Auger electron (total energy) above flecut in
// energ[0..nxray + nauger - 1], photons first; eresid the energy left in
// the atom. nenerg entries of energ may be written: a product beyond them
// stops the run with the shower-stack message.
void zqdeex(int izeta, int id0, double flpcut, double flecut, double* energ, double& eresid, int& nxray,
            int& nauger, int nenerg);

// --- Pair production --------------------------------------------------------
// e+e- pair in the field of a nucleus (iprflg 1) or of an atomic electron
// (2) in medium mmat; lrejec true: suppressed by the LPM effect, nothing
// produced.
void pair(int mmat, int iprflg, bool& lrejec);
// mu+mu- pair: the muons go to the main stack through pmupev.
void pairmu(int mmat, int iprflg, bool& lrejec);
// d(sigma)/du (mb) of a positron taking the fraction ufrac of a photon of
// ephot on element iz; iflg 0 both fields, 1 nucleus, 2 electrons; lzinit
// recomputes the threshold terms of iz first.
double prdsdu(double ephot, double ufrac, double deltai, int iz, bool lzinit, int iflg);
// Minimum momentum transfer k - p1 - p2 of the sharing ufrac.
double prdlmn(double ephot, double ufrac);
// Low-energy correction of d(sigma)/du (mb).
double prsuex(double ephot, double ufrac, int iz, double uu);
// A sampled t = tan^2(theta/2) of a lepton of Lorentz factor gammth and
// velocity 1 - ombeta, the uniform number restricted to [rndmin, rndmax]
// and theta below tmsthe/gammth.
double paitsq(double gammth, double opbeta, double ombeta, double rndmin, double rndmax, double tmsthe);
// Screening functions of the nuclear (ph) and atomic-electron (ps) fields at
// momentum transfer delta (MeV): from the form factors (scr) and from the
// Thomas-Fermi-Moliere fits (tfm), first and second kind.
double ph1scr(double delta, int iz);
double ph2scr(double delta, int iz);
double ps1scr(double delta, int iz);
double ps2scr(double delta, int iz);
double ph1tfm(double delta, int iz);
double ph2tfm(double delta, int iz);
double ps1tfm(double delta, int iz);
double ps2tfm(double delta, int iz);

// --- Interactions of electrons and positrons -------------------------------
// Bremsstrahlung in medium mmat from its sampling tables (EMFAUX eke and
// elke hold the particle's kinetic energy and its logarithm).
void bremnw(int mmat);
// Moller (electron) and Bhabha (positron) scattering on an atomic electron
// of medium imat, the knock-on electron above the medium's threshold.
void moller(int imat);
void bhabha(int imat);
// Positron annihilation in flight (mmat is not read) and at rest.
void annflg(int mmat);
void annrst();

// --- LPM and dielectric suppression (medium mdpmf of CMPEMF) ---------------
double philpm(double s);
double psilpm(double s);
double xsilpm(double s);
double xslpms(double q);
// Migdal variable of bremsstrahlung of a photon k by an e+/e- of total
// energy e; gamma the dielectric factor.
double essbrm(double e, double k, double& gamma);
// Migdal variable of a pair lepton of total energy e from a photon k.
double esspai(double e, double k);
double fcmig1(double e, double k);
double fcmig2(double e, double k);
// fcmig1(e, k) * fcmig2(e, k), the same value: the spectra's suppression,
// quicker where the Migdal variable is so large that nothing but the
// dielectric factor suppresses.
double fcmig(double e, double k);
// The number of warning lines the Migdal fixed point has written so far.
long migdal_warning_lines();
double fcmigp(double e, double k);

}  // namespace zqora
