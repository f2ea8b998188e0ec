// Cosmic-ray environment: the GCR-SPE card and its set-up, and the
// geomagnetic field that the user field routine returns when the set-up
// chooses one.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// GCR-SPE card: SDUM "NO-NORM " clears and "NORMALIZ" sets the rescaling
// of the estimators to unit flux; then the set-up.
void gcrcrd(const Array<double, 1, 6>& what, std::string_view sdum);
// Set-up from the card's numbers (or from the source when no card came):
// windows, shells, planet, dipole, description file "<stem>.sur".
void gcrini(const Array<double, 1, 6>& what, std::string_view sdum);
// At START: refuse the SPECSOUR values of the cosmic-ray source that its
// first call could not use (energies above emax GeV or not positive, an
// emission radius of 0, spectral indices and codes beyond what the set-up
// raises to powers or rounds) with the card's message and status 1.
void gcrspe_check(double emax);
// Boundary radius i (1 the top) of the built-in atmosphere of 51, 101 or
// 201 shells on a planet of radius 6.37814e8 cm; 0 outside the tables.
double atmosphere_shell_radius(int natmsh, int i);

// Geomagnetic field at (x, y, z) cm by the field option of the set-up:
// direction cosines and strength (tesla); idisc is set to 0.
void geofld(double x, double y, double z, double& btx, double& bty, double& btz, double& b, int nreg, int& idisc);
// Field of the set-up's dipole.
void dplfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b);
// Reference field of 1999 (geographic frame).
void earfld(double xf, double yf, double zf, double& btx, double& bty, double& btz, double& b);
// Integer Gauss coefficients g, h (nT) of degrees 1-6 for a year from 1945 on.
void igrfdt(int iyr, Array2<int, 1, 6, 0, 6>& igi, Array2<int, 1, 6, 0, 6>& ihi);
// Spherical-harmonic synthesis to degree mdg at r reference radii of the
// coefficients (6371.2 km), colatitude theta and east longitude phi
// (degrees; theta is clamped off the poles and written back): Cartesian
// and spherical components in nT.
void figrf(int mdg, const Array2<int, 1, 6, 0, 6>& ig, const Array2<int, 1, 6, 0, 6>& ih, double r, double& theta,
           double phi, double& bx, double& by, double& bz, double& br, double& btheta, double& bphi);

// Coefficients of the reference field tables: ten epochs 1945, 1950, ..,
// 1990 of integer g(n, m) and h(n, m) in nT, and the secular variation
// after 1990 in nT per year.
struct IgrfTables {
  int iyear[10];
  int g[10][7][7];  // [epoch][n][m], n, m from 0; n = 0 unused
  int h[10][7][7];
  double dg[7][7];
  double dh[7][7];
};
const IgrfTables& igrf_tables();

}  // namespace zqora
