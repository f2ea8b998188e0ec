// The bremsstrahlung of electrons and positrons during the set-up: the
// spectrum of the medium mdpmf at one energy (for the particle lposit of
// CMPEMF), its integrals, and the steps of the sampling tables.
#pragma once

namespace zqora {

// Prepare the spectrum for total energy e; the result is bremft(k) (bremdt)
// or brmsft(k) (brmsdt).
double bremdt(double e, double k);
// Forgets the kept preparations: the scaled cross sections are rewritten.
void bremdt_forget();
// Whether an integral replays the photon points of the other charge's
// integral over the same limits or records its own for it (on by
// default): off where the two charges' integrals do not follow each other.
void bremdt_points(bool on);
// Whether the spectrum of the charge in hand is prepared for total energy e
// and kept (its preparation wrote no line).
bool bremdt_kept(double e);
// Whether the electron and the positron data that the preparation for
// total energy e reads are the same values (then so are their spectra).
bool bremdt_charges_agree(double e);
// Lines the spectrum functions have written so far.
long bremdt_lines();
double brmsdt(double e, double k);
// d(sigma)/dk (per radiation length per MeV) and k d(sigma)/dk (per
// radiation length) at photon energy k for the prepared energy, suppression
// included.
double bremft(double k);
double brmsft(double k);
// The integral over k0..k1 of k^n d(sigma)/dk of the prepared spectrum
// (tolerance 1e-6).
double bremdt_integral(double k0, double k1, int n);

// Integrals over k0..k1 at total energy e, per radiation length: of
// k^n d(sigma)/dk, of d(sigma)/dk, of k d(sigma)/dk.
double brmnrm(double e, double k0, double k1, int n);
double bremrm(double e, double k0, double k1);
double brmsrm(double e, double k0, double k1);
// Radiative loss below the photon cut per radiation length (iq -1 e-, +1 e+).
double brmksg(int iq, double e);

// The scratch sampling tables of the medium for both particles.
void brmfin();
// Exponent eta of one bin (jk its lower node) at kinetic energy t, from
// its edge values siga (lower) and sigb (upper) and the block total; the bin
// integral sigpar may be replaced by the integral of the power-law model.
void etacal(double t, int jk, int jkm1, double siga, double sigb, double sigtot, double& sigpar, double& eta);
// The residual of the exponent equation (state in ETALOC).
double fetabr(double eta);

}  // namespace zqora
