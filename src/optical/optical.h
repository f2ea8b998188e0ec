// Optical photons: the OPT-PROP and OPT-PROD cards and the start-up check,
// the optical properties of a material, the production of Cherenkov and
// scintillation photons along charged steps, and the transport of the
// photons on their stack with reflection and refraction at boundaries.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// --- Cards and set-up ---------------------------------------------------------
// The OPT-PROP option word of the special boundaries, as users write it in
// the card's SDUM: an input keyword (special boundaries), kept as written.
inline constexpr std::string_view kSpecialBoundaries = "SPEC-BDX";
void rdoppr(Array<double, 1, 6>& what, std::string_view sdum);
// What WHAT(2) to WHAT(6) of an OPT-PROP card with this SDUM stand for: two
// region pairs (the special boundaries), or a range of materials in WHAT(4)
// and WHAT(5); the sensitivity cards hold numbers only.
bool rdoppr_names_regions(std::string_view sdum);
bool rdoppr_names_materials(std::string_view sdum);
void rdcrtr(Array<double, 1, 6>& what, std::string_view sdum);
void stopph();

// --- Properties of a material ----------------------------------------------------
// iprpty 1 index, 2 absorption (1/cm), 3 diffusion (1/cm; for a metal the
// probability to pass into it).
double foptpr(int iprpty, double wvlngt, double omgpho, int mmat);
void cmoppr(double omgpho, double wvlngt, int mmat, double& sigmab, double& sigmdf, double& rfindx,
            double& vgroup);
double foptsn(double wvlngt, double omgpho);
double foptvg(double wvlngt, double omgpho, int mmat);
double rfndmx(int mmat);

// --- Production -------------------------------------------------------------------
// The photons of the charged step in TRACKR (istppn 0, 1) or of a point
// deposit dedxsc at (xpos, ypos, zpos) (istppn 2).
void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc, double& avddsc,
            int istppn, double xpos, double ypos, double zpos);
void crnkvp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxck);
void scntlp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxsc, double& avddsc);

// --- Transport ----------------------------------------------------------------------
// Every photon of the stack; lsvall non-zero also keeps the charged step's
// arrays of TRACKR.
void kasoph(int lsvall);

// The boundary treatment of one photon: in the direction, polarisation,
// photon frequency and wavelength, the regions and the properties on the
// photon's side; out the new direction and polarisation, the properties
// behind the boundary, whether the photon was killed by a special boundary
// and whether it crosses.
struct OpticalSide {
  double sigmab = 0.0, sigmdf = 0.0, rfindx = 1.0, vgroup = 2.99792458e10;
};
struct BoundaryResult {
  OpticalSide beyond;
  bool lphkll = false;  // killed by the user routine of a special boundary
  bool cross = false;   // the photon enters newreg
  bool lrflct = false, lswapn = false, lparpl = false;
  int passes = 0;       // passes made on the surface
};
BoundaryResult opbndx(double& txx, double& tyy, double& tzz, double& txpol, double& typol, double& tzpol,
                      double omgpho, double wvlngt, int mreg, int newreg, int mmat, const OpticalSide& here);
void srfrgh(double txx, double tyy, double tzz, double& uxsrfc, double& uysrfc, double& uzsrfc, int mreg, int newreg,
            int mmat, int mmatnw, bool& lrghns);

}  // namespace zqora
