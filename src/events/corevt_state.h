// Working state of one call of the high-energy hadron-nucleus set-up,
// shared by its steps (corevt.cpp) and by its grey-nucleon treatment
// (corevt_grey.cpp).
#pragma once

namespace zqora {

struct CorevtCall {
  // The projectile: generator and transport codes, mass, baryon number.
  int kproj = 0, ij = 0, ibar = 0;
  double m = 0, pproj = 0, eke = 0, ekeff = 0;
  // The target.
  double a = 0, z = 0;
  // Grey-particle reduction factor.
  double frac = 0;
  // Cross sections (mb): nucleus, proton, neutron and their diffractive parts.
  double sighA = 0, sigp = 0, sign = 0, sigdp = 0, sigdn = 0;
  // Collision-number results: nubar, nu and the moments of its distribution.
  double anubar = 1;
  int nu = 1;
  double apower = 1, przero = 1, rndbim = 0, frmfct = 0;
  bool multiple = false;  // drawn from the distributions (not a single collision)
  // Mean grey numbers and the removal energy of the struck nucleons.
  double avnp = 0, avnn = 0, trem = 0;
};

// The grey nucleons: their mixing, spectra, counts and budgets.
void corevt_grey_nucleons(CorevtCall& c);
// 11, off: the grey treatment switched off.
void corevt_no_grey(CorevtCall& c);
// The holes the grey nucleons leave and the final grey counts.
void corevt_excitation(const CorevtCall& c);

}  // namespace zqora
