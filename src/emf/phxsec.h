// The photon attenuation of a region as the ray-tracing pseudo-particle
// reports it: the total photon cross section of the region's shower medium
// and the medium's inverse radiation length, at nominal density.
#pragma once

namespace zqora {

// Total macroscopic photon cross section (1/cm) in region mreg at egev
// (GeV), with the exact photoelectric sum below the medium's edge index;
// rdnlng receives 1 / radiation length (1/cm). Both 0 in vacuum.
double phxsec(int mreg, double egev, double& rdnlng);

}  // namespace zqora
