// Coulomb scattering pieces of the shower engine that the hadron transport
// shares: Moliere sampling and density, turning a direction by the stored
// deflection, the chord midpoint of a displaced step, and the electron and
// positron single scattering with its nuclear form factor.
#pragma once

#include "runtime/variates.h"  // sample_azimuth, the azimuth of a deflection

namespace zqora {

// Polar angle sampled from the Moliere distribution with parameter buc and
// angular scale xr (xr2 = xr^2); sinthe receives its sine. lsamp false
// reuses the random numbers of the previous sample; lbethc applies the
// Bethe large-angle correction.
double themol(bool lsamp, int icproj, double eusplc, double beta2, double buc, double xr,
              double xr2, double& sinthe, bool lbethc);
// Moliere density f0 + f1/B + f2/B^2 at reduced angle x, with its terms.
double fmolie(double x, double buc, double& f0mol, double& f1mol, double& f2mol);
double fmolie(double x, double buc);
// The stored deflection of MCSHLP applied to the start direction (mcsfan)
// or to the given direction (mcsfam; field-aware form with llda).
void mcsfan(bool llda, double& uu, double& vv, double& ww);
void mcsfam(bool llda, double& uu, double& vv, double& ww);
// Two straight legs of a displaced step through the chord midpoint (MULBOU).
void splgnl(double ttstep, double pstep, double sstep, double txx, double tyy, double tzz);

// Electron and positron single scattering (energies in the shower unit).
void smlemf(int icproj, int medium, double eusplc, double beta2, double& sigmlr, bool lextra);
void emsnsc(int icproj, int medium, double eusplc, double beta2, double sigmlr, double& uu,
            double& vv, double& ww, double& cossct, bool& loksct);
void emsnbk(int icproj, int medium, double eusplc, double beta2, double& dtosnc, double& uu,
            double& vv, double& ww, bool loksct);
double formfe(int mediu, double e, double beta2, double anu);

// Turn (uu, vv, ww) by polar angle (costh, sinth) and azimuth (cosph,
// sinph) in the frame of the direction itself; the azimuth's cosine changes
// sign for a backward direction, as every scattering routine does.
void turn_direction(double costh, double sinth, double cosph, double sinph, double& uu,
                    double& vv, double& ww);

}  // namespace zqora
