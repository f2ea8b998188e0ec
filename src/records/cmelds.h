// CMELDS: electromagnetic dissociation. The switches of the PHYSICS card;
// the nucleus list of the last (projectile, momentum, material) evaluated
// (index 0 the projectile, 1..ntelds the target nuclides); the partial
// cross sections of every case; per case the photon-energy segments with
// their integrated cross sections and Bezier control values. A case j is
// k >= 1 when target nuclide k dissociates in the projectile's field and
// 1 - k when the projectile dissociates in the field of nuclide k.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXELDN = 270;  // target nuclides of a material
constexpr int MXELDB = 50;   // photon-energy segments of a case

struct Cmelds {
  using BySegCase = BulkArray2<double, 0, MXELDB, -MXELDN, MXELDN>;
  BySegCase xselbz;                                             // integrated cross section of segment n (mb)
  BulkArray2<double, 0, MXELDN, 0, MXELDN> xselds;              // partial macroscopic cross section (1/cm)
  Array<double, 1, 2> xsteld{};                                 // projectile, target dissociation totals
  BySegCase ebzeld;                                             // segment boundaries (GeV)
  BulkArray3<double, 0, 4, 0, MXELDB, -MXELDN, MXELDN> pbzeld;  // Bezier values and the bound of sigma/omega
  double epheld = 0.0;  // photon energy of the current event (GeV)
  double ppheld = 0.0;  // momentum the photon carries (GeV/c)
  double ppneld = 0.0;  // projectile momentum per mass unit (GeV/c)
  double etaeld = 0.0;  // beta gamma of the projectile
  double gameld = 0.0;  // gamma
  double qu2eld = 0.0;  // Q^2 of the current event's photon (GeV^2)
  double crreld = 1.0;  // correction factor of the equivalent-photon flux
  Array<double, 0, MXELDN> amelds{};  // nuclear mass (GeV)
  Array<double, 0, MXELDN> anelds{};  // atom density (10^27 per cm3)
  Array<double, 0, MXELDN> omedmx{};  // highest photon energy the nucleus emits (GeV)
  Array<double, 0, MXELDN> omedmn{};  // lowest photon energy that dissociates it (GeV); 1e30: never
  Array<int, 0, MXELDN> izelds{};     // charge
  Array<int, 0, MXELDN> iaelds{};     // mass number (signed baryon number of the projectile)
  Array<int, 0, MXELDN> iselds{};     // isotope slot, 0 when not listed
  Array<int, 0, MXELDN> izweld{};     // charge slot in the nuclide tables; < 1: no photonuclear table
  Array<int, -MXELDN, MXELDN> nbzeld{};  // segments of case j
  int ntelds = 0;       // target nuclides of the current material
  int jeelds = 0;       // emitting nucleus of the current event
  int jdelds = 0;       // dissociating nucleus of the current event
  bool leldss = false;  // electromagnetic dissociation simulated
  bool lpelds = false;  // projectile dissociation on
  bool ltelds = false;  // target dissociation on
  bool lemdev = false;  // the photonuclear generator runs for a dissociation
  bool lemdsw = false;
};
inline Cmelds CMELDS;

}  // namespace zqora
