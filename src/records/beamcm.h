// BEAMCM: the beam of primary particles; IOIOCM: the heavy-ion projectile.
#pragma once

#include "records/array.h"

namespace zqora {

// 1/sqrt(pi): radius of a disc of unit area.
constexpr double kDefaultFloodRadius = 0.5641895835477563;

struct Beamcm {
  double pbeam = 200.0;   // beam momentum (GeV/c); negative: minus the kinetic energy
  double dpbeam = 0.0;    // momentum spread (FWHM when ldpgss, full width otherwise)
  double pbmmax = 0.0;    // highest momentum the tables must cover
  double divbm = 0.0;     // angular divergence (rad)
  double xspot = 0.0;     // spot width along x (outer radius of an annulus)
  double yspot = 0.0;     // spot width along y (inner radius of an annulus)
  double xbeam = 0.0, ybeam = 0.0, zbeam = 0.0;  // beam position (cm)
  double ubeam = 0.0, vbeam = 0.0, wbeam = 1.0;  // direction cosines, beam frame
  double ubmpol = -2.0, vbmpol = 0.0, wbmpol = 0.0;  // polarisation; ubmpol -2: none
  double polfra = 1.0;    // polarised fraction
  double beawei = 1.0;    // weight of each primary
  // Beam frame: columns x, y, z axes in the geometry frame.
  Array2<double, 1, 3, 1, 3> bmaxis{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  double rflood = kDefaultFloodRadius;   // flood sphere radius (cm)
  double rvlmin = 0.0, rvlmax = 1.0;     // radii of the spherical/cylindrical volume source
  double dxvlmn = 0.0, dxvlmx = 1.0;     // x sides of the box volume source
  double dyvlmn = 0.0, dyvlmx = 1.0;     // y sides
  double dzvlmn = 0.0, dzvlmx = 1.0;     // z sides, cylinder heights
  int ijbeam = 1;         // beam particle code (-2 heavy ion or isotope)
  int ijhion = 6012;      // ion identifier m*100000 + Z*1000 + A
  int nucdbm = 3333;      // neutrino interaction selection
  int isourc = 0;         // 0 user source, 1 special source, 2 cosmic rays
  bool ldpgss = false, ldvgss = false, ldxgss = false, ldygss = false;  // Gaussian shapes
  bool lbeamc = false;    // annular spot
  bool lpperp = false;    // polarisation made perpendicular to the direction
  bool lpfrac = false;    // unpolarised fraction polarised along the normal
  bool lbaxis = false;    // a beam frame was given
  bool lflood = false;    // flood source
  bool lvlcar = false, lvlcyl = false, lvlsph = false;  // volume sources
  bool lsourc = false;    // primaries from a source routine
  bool lrdbea = false;    // radioactive isotope beam at rest
  bool lnufin = true;     // neutrino primaries forced to interact
};
inline Beamcm BEAMCM;

struct Ioiocm {
  double eknion = 0.0;   // kinetic energy per amu (GeV)
  double etnion = 0.0;   // total energy per amu (GeV)
  double plnion = 0.0;   // momentum per amu (GeV/c)
  double eexion = 0.0;   // excitation energy (GeV)
  double t12ion = 1e38;  // half-life of an isotope beam (s)
  Array<int, 1, 710> matprj{};  // materials with projectile tables
  int nmatpr = 0;
  int iproa = 12, iproz = 6, iprom = 0;  // mass number, atomic number, isomer
};
inline Ioiocm IOIOCM;

}  // namespace zqora
