// The working state of one stglau call and the steps its files share
// (stglau.cpp: options, cross sections and the straight-line stepping;
// stglau_place.cpp: the placement and acceptance of a hit nucleon;
// stglau_partons.cpp: the projectile's partons, the lists and the clusters).
#pragma once

#include "cascade/glauber.h"
#include "records/array.h"

namespace zqora::glauber {

struct Call {
  GlauberWork work;                // per-collision arrays
  Array<double, 1, MXGLCL> harcrr{};  // correlation lengths of the nucleons of one stored group
  GlauberPath xcutvc{};            // per-parton x cuts
  // Option digits.
  int kunrhf = 0, jrhfl1 = 0, krhfl1 = 0, mrhfl1 = 0, jftflg = 0;
  int jssmnm = 0, kssmnm = 0, lssmnm = 0, mssmnm = 0, nssmnm = 0;
  double almbro = 0;            // reduced wavelength of the projectile (fm)
  double sgcrpr = 0, sgcrnu = 0;  // non-diffractive inelastic cross sections (fm^2)
  // The straight-line stepping.
  double x = 0, y = 0, z = 0, r = 0, u = 0, v = 0, w = 0;
  int isfcur = 0, isfnxt = 0, isfcll = 0, g = 0;
  double anmfp = 0, sbbres = 0, dcures = 0, dltcrn = 0;
  int itusel = 0, itksel = 0;
  // The projectile's kinematics and x cuts.
  double epswll = 0, umoref = 0, ekxlab = 0, pkxlab = 0, dltppx = 0;
  double xctadj = 0, xcutff = 0, xcutfs = 0, xminim = 0, xmtrmn = 0;
  double gam = 0, uno = 0, rndswa = 0, xsoft = 0;
  int ibproj = 0;
};
extern Call call;

// Decimal digit n (1 = units) of |word|.
int digit(int word, int n);
// -ln(1 - xi): a fresh number of mean free paths.
double fresh_path();

// Nucleon code kcode (slope b) placed near the current
// collision point until it is accepted or the point is given up.
void collision_point(int kproj, int kcode, double b, const Array<double, 1, 2>& sgunfl);
// The nucleon thickness ahead of every collision.
void thickness_ahead();
// The projectile's partons, the hit lists and the clusters.
void build_partons(int kproj);

}  // namespace zqora::glauber
