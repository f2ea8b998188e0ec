// The work records of the nuclear model set-up, which computes one nucleus
// at a time and hands most of its parameters to the integrands and residual
// functions it passes to the root finders and quadratures:
//   NCDNVP  density and potential-shape parameters of the current nucleus
//   STRHCM  two values of the density fit
//   CMWS    Woods-Saxon and normalisation work values
//   CVPSF   parameters of the potential-shape residuals
// Index i is the nucleon kind (1 proton, 2 neutron), k the density
// definition 1..8, j the potential slot 1..2. Lengths in fm, densities in
// fm^-3, mean-square radii in fm^2, strengths in GeV fm^3.
#pragma once

#include "records/array.h"

namespace zqora {

using ByKindDef = Array2<double, 1, 2, 1, 8>;
using ByKindSlot = Array2<double, 1, 2, 1, 2>;

struct Ncdnvp {
  ByKindDef rhcpsf{};  // symmetrised Fermi radius c; shell model: p shell width (0 when empty)
  ByKindDef rhapsf{};  // diffuseness a; shell model: s shell width
  ByKindDef rh0psf{};  // strength rho0; shell model: p shell parameter
  ByKindDef rhcesf{};  // central density rho(0)
  ByKindDef rhrdsf{};  // radius where rho(r)/rho(0) equals rhfrsf
  ByKindDef rhfrsf{};  // the fraction of rhrdsf
  ByKindDef rrmssf{};  // mean-square radius <r^2>
  ByKindDef rreqsf{};  // equivalent sharp radius
  ByKindSlot vpcpsf{};  // radius c of the potential shape of slot j
  ByKindSlot vpapsf{};  // its diffuseness
  ByKindSlot vp0psf{};  // its strength factor
  ByKindSlot vpdpsf{};  // central depth of the potential
  ByKindSlot vpedsf{};  // depth required at the edge radius vprdsf
  ByKindSlot vprdsf{};  // edge radius of the potential
  ByKindSlot vrmssf{};  // mean-square radius of the potential shape
  ByKindSlot vreqsf{};  // equivalent sharp radius of the potential
  ByKindSlot vpbpsf{};  // reserved
  ByKindSlot rcvpsf{};  // saturation volumes of the same-kind and other-kind terms of slot j
  Array<double, 1, 2> pcvpsf{{2.0 / 3, 2.0 / 3}};  // power of the density of the density-dependent term
  Array<double, 1, 2> vbarnn{};  // strength of the folded term of slot j
  Array<double, 1, 2> vpexsf{};  // strength of the unfolded term of slot j
  Array<double, 1, 2> sshlnc{};  // shell model: nucleons of kind i in the s shell
  Array<double, 1, 2> pshlnc{};  // shell model: nucleons of kind i in the p shell
  double akvppp = 0.25, akvppn = 0.75;  // weights of the same- and other-kind folded terms
  double bkvppp = 0.25, bkvppn = 0.75;  // weights of the same- and other-kind unfolded terms
  Array<int, 1, 2> jrhdnf{};  // base density definition of potential slot j
  int jnrhvp = 0;             // selection: nucleon kind the integrands evaluate
  int jbouvp = 0;             // selection: potential slot
  int jrhodn = 0;             // selection: density definition of frhopn
  int jrhofl = 0;             // selection: second density definition of the folding functions
  bool lshmdu = false;        // the current nucleus has shell-model densities
  bool lunfru = false;        // reserved
};
inline Ncdnvp NCDNVP;

struct Strhcm {
  double blcrho = 0;  // surface width the charge-like density must have (fm)
  double rmsaux = 0;  // rms radius of the folding from the droplet point density (fm)
};
inline Strhcm STRHCM;

struct Cmws {
  double aparws = 0;  // Woods-Saxon diffuseness (fm)
  double rhofws = 0;  // Woods-Saxon strength (fm^-3)
  double abtar = 0;   // nucleons a profile must hold; divisor of the averaging integrands
  double aicws = 0;   // reserved
  double aisws = 0;   // reserved
  double aihws = 0;   // target value of finrnc and of finrvp's second mode
  double r00 = 0;     // upper bound of the Woods-Saxon integrals; test radius of finrvp
  double rmswse = 0;  // target mean-square radius (fm^2)
  bool lrd1o2 = false;  // set from the driver's lrdhlp; not read
  bool lexphl = false;  // integrands without the volume weight 4 pi r^2; mode of finrvp

  // The per-isotope driver's names of the fourth to sixth words.
  double& cd01o2() { return aicws; }
  double& cd1200() { return aisws; }
  double& onehaf() { return aihws; }
};
inline Cmws CMWS;

struct Cvpsf {
  double ekrat0 = 0, ekrat1 = 0;  // target values of the potential-shape residuals
  double coshca = 0;              // cosh(c/a) left by finapv
  bool lvphlp = false;            // finvpo and finvpe also set the quadratic strength
};
inline Cvpsf CVPSF;

}  // namespace zqora
