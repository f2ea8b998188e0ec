// Procedures shared by the specialised decay generators: the motion of the
// parent, the rotations between a polarisation frame and the laboratory
// axes, the rigid re-orientation of a decay onto a sampled direction and the
// completion of the products on GENSTK.
#pragma once

#include "deexcite/explod.h"

namespace zqora {

// The momentum components of n products, kept in arrays of their owner
// (index 0 is product 1).
struct MomentumView {
  int n;
  double *px, *py, *pz;
};

// Rest-frame energies and momentum components of the products of one decay
// (index 0 is product 1), as explod returns them.
struct DecayProducts {
  int n = 0;
  double et[MXEXPL] = {}, px[MXEXPL] = {}, py[MXEXPL] = {}, pz[MXEXPL] = {};
  // Phase space of the n masses am at total energy ama.
  void explode(int nprod, const double* am, double ama) {
    n = nprod;
    explod(n, am, ama, et, px, py, pz);
  }
  MomentumView momenta() { return {n, px, py, pz}; }
};

// The parent's motion: at rest (kinetic energy below 5e-16), or its Lorentz
// factor and its momentum over mass, as a number and as a vector.
struct DecayMotion {
  bool ldcrst = true;
  double gamcms = 1.0, etacms = 0.0;
  double etax = 0.0, etay = 0.0, etaz = 0.0;
};
DecayMotion decay_motion(double ekin, double mass, double txx, double tyy, double tzz);

// R(theta, phi) turns the z axis into (sin t cos p, sin t sin p, cos t);
// rotate_back applies its inverse.
void rotate(double st, double ct, double sp, double cp, double& x, double& y, double& z);
void rotate_back(double st, double ct, double sp, double cp, double& x, double& y, double& z);

// The frame of a polarisation: its polar angle and azimuth, or the flag that
// it lies along the z axis (pointing as the sign of tzzpol).
struct PolarisationFrame {
  bool lsmpan = false;
  double sinth0 = 0.0, costh0 = 1.0, sinph0 = 0.0, cosph0 = 1.0;
  double tzzpol = 1.0;
};
// Normalises the polarisation in place to second order (reporting on the
// error log, with the routine's text, one whose squared length is off by
// more than 2e-13) and returns its frame.
PolarisationFrame polarisation_frame(const char* troubles, double& txxpol, double& tyypol, double& tzzpol);
// Expresses the biasing axis of DCDRBS in the polarisation frame.
void axis_into_polarisation_frame(const PolarisationFrame& f);
// Turns the products from the polarisation frame into the laboratory axes.
void turn_to_laboratory(const PolarisationFrame& f, MomentumView p);
inline void turn_to_laboratory(const PolarisationFrame& f, DecayProducts& p) { turn_to_laboratory(f, p.momenta()); }

// Turns the whole decay rigidly so that product k (1-based) points along the
// unit direction (dx, dy, dz); the energies are unchanged.
void reorient_products(MomentumView p, int k, double dx, double dy, double dz);
inline void reorient_products(DecayProducts& p, int k, double dx, double dy, double dz) {
  reorient_products(p.momenta(), k, dx, dy, dz);
}

// Laboratory kinetic energy, momentum and direction of a product of mass m
// with rest-frame energy e and momentum (x, y, z).
void to_laboratory(const DecayMotion& mo, double e, double x, double y, double z, double m, double& tki,
                   double& plr, double& cx, double& cy, double& cz);

// Product j (0-based) of p as GENSTK entry `slot` with mass m and weight:
// kinetic energy, momentum, direction and weight (the code and the
// polarisation are the caller's).
void complete_product(int slot, const DecayProducts& p, int j, double m, double weight, const DecayMotion& mo);
// Polarisation of entry `slot`: sign times its direction, or none.
void set_helicity(int slot, double sign);
void set_unpolarised(int slot);

// The four-vector product E1 E2 - p1 . p2 of products i and j (0-based).
double dot4(const DecayProducts& p, int i, int j);

}  // namespace zqora
