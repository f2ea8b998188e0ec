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
// Correction factor of the equivalent-photon flux at eta = beta gamma.
double flux_correction(double eta);
// Test-only: forget the cached call of xeldis.
void reset_xeldis_cache();

}  // namespace zqora
