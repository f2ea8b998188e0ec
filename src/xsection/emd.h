// Electromagnetic dissociation: the cross sections of Weizsaecker-Williams
// equivalent photons absorbed by the projectile or a target nucleus.
#pragma once

namespace zqora {

// Mean dissociation cross section per target atom (mb) of particle kproj
// of momentum pproj in material mmat; sgmdis the macroscopic one (1/cm).
// Fills CMELDS for (kproj, pproj, mmat); 0 when off or neutral.
double xeldis(int kproj, double pproj, int mmat, double& sgmdis);
// Integrated cross section (mb) of one case: nucleus idiss dissociating in
// the field of nucleus iemit (one of them 0, the projectile); etxeld the
// same weighted with the photon energy (mb GeV). Builds the case's segments.
double xedbzr(int idiss, int iemit, double& etxeld);
// One dissociation event of particle jproj in material mmat (CMELDS as
// xeldis left it for this momentum): the emitter, an optional surviving
// copy of the projectile (biasing by biaine, a negative value returned as
// its absolute value) and the photonuclear products go to GENSTK and
// FHEAVY; lrejec true when no event was produced. lcheck asks for the
// rejection against the cross section at the present momentum.
void eldsev(int jproj, double pproj, double ekproj, double tix, double tiy, double tiz, double txxpol, double tyypol,
            double tzzpol, double wee, int mmat, double& biaine, bool lcheck, bool& lrejec);
// Correction factor of the equivalent-photon flux at eta = beta gamma.
double flux_correction(double eta);
// Test-only: forget the cached call of xeldis.
void reset_xeldis_cache();

}  // namespace zqora
