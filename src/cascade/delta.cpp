// The Delta(1232) width and the Breit-Wigner factors built on it. One width
// and one mass, am(53), serve every charge state.
#include <cmath>

#include "cascade/inmedium.h"
#include "cascade/medium.h"
#include "records/cmpisg.h"
#include "records/part.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;          // GeV fm
constexpr double kQres = 0.22692611095;         // 1.15 fm^-1, GeV/c
constexpr double k80Pi = 251.32741228718345;    // 80 pi: (hbar c / q)^2 in fm2 to mb, spin 3/2

struct PiN {
  double w;  // invariant mass
  double q;  // pion momentum in the centre of mass
};

// A pion of code ip, momentum p and kinetic energy t on a nucleon of mass mn at rest.
PiN kinematics(int ip, double p, double t, double mn) {
  const double e = mn + PART.am[ip] + t;
  const double w = std::sqrt((e + p) * (e - p));
  return {w, mn * p / w};
}

// 80 pi (hbar c / q)^2 (M G)^2 / ((W^2 - M^2)^2 + (M G)^2).
double breit_wigner(const PiN& k, double amres, double gam) {
  const double lam = kHbarc / k.q;
  const double mg = amres * gam;
  const double d = k.w * k.w - amres * amres;
  return k80Pi * lam * lam * mg * mg / (d * d + mg * mg);
}

}  // namespace

// At the pion momentum k = 1.15 fm^-1 the denominator is 2.169509290161 and
// the width 0.112 GeV.
double fgamgn(double ppicms) {
  const double k = ppicms / kHbarc;  // fm^-1
  const double a = 0.83 * k, b = 0.62 * k;
  const double b2 = b * b;
  return 0.112 * 2.169509290161 * std::pow(k / 1.15, 3) / (1 + a * a + b2 * b2);
}

double fgampi(int ip, double pla, double ekin, double& vrsfrm) {
  const Cmpisg& c = CMPISG;
  const PiN k = kinematics(ip, pla, ekin, PART.am[c.ittrrs[c.kptojs[ip]]]);
  const double gam = fgamgn(k.q);
  const double dw = k.w - PART.am[53];
  const double g4 = gam * gam / 4.0;
  const double delfac = 1.0;
  vrsfrm = kQres / k.q * g4 / (dw * dw + g4) * delfac;
  return gam;
}

double fgamde(int /*ip*/, int /*it*/, double ppicms, double& delfac, double& amrsdl) {
  amrsdl = PART.am[53];
  delfac = 1.0;
  return fgamgn(ppicms);
}

double fpirbw(int ip, int it, double pla, double ekin, double brinou) {
  const PiN k = kinematics(ip, pla, ekin, PART.am[it]);
  double delfac = 1.0, amres = 0.0;
  const double gam = fgamde(ip, it, k.q, delfac, amres);
  return breit_wigner(k, amres, gam) * brinou * delfac;
}

// The width comes from fgampi's own kinematics (its partner nucleon), the
// wavelength and the invariant mass from the mean nucleon mass.
double fpires(int ip, double pla, double ekewll) {
  const PiN k = kinematics(ip, pla, ekewll, 0.5 * (PART.am[1] + PART.am[8]));
  double profile = 0.0;
  const double gam = fgampi(ip, pla, ekewll, profile);
  return breit_wigner(k, PART.am[53], gam);
}

}  // namespace zqora
