// Residuals of the per-isotope set-up: each returns the value computed
// with the trial argument minus its target, and several leave the trial
// value in the records so that the records hold the root's parameters.
#include <cmath>

#include "cascade/density.h"
#include "cascade/medium.h"
#include "records/currpt.h"
#include "records/ncdnvp.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/ncsfta.h"
#include "records/nucsfx.h"
#include "records/nucsft.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPi3 = 4.1887902047863905;
constexpr double kRange = 69.07755278982137;

double g_shift = 0.0;       // last shift of finrms
double g_target_rho = 0.0;  // target density of finrsm

// Central Coulomb potential of the kind of the well (protons only).
double central_coulomb() { return (2 - NUCGE3.ipwell) * NUCGEO.vcoucn[CURRPT.iptcur]; }

// Volume integral of a symmetrised Fermi shape minus abtar, the shape from
// c and the target mean-square radius with central density rhoc.
double sf_volume_residual(double c, double rhoc, double& a, double& e, double& rho0) {
  a = std::sqrt((5.0 * CMWS.rmswse - 3.0 * c * c) / 7.0) / kPi;
  e = std::exp(-c / a);
  rho0 = rhoc * (1.0 + e) / (1.0 - e);
  const double x = kPi * a / c;
  return rho0 * kFourPi3 * c * c * c * (1.0 + x * x) - CMWS.abtar;
}

// (1 + cosh(c/a)) / (cosh(R/a) + cosh(c/a)) - ekrat1.
double edge_ratio(double c, double a) {
  const double ch = zcosh(c / a);
  return (1.0 + ch) / (zcosh(NUCGEO.radtot[CURRPT.iptcur] / a) + ch) - CVPSF.ekrat1;
}

// The Fermi-energy residual of kind k with the central energy ef.
double fermi_residual(int k, double ef, double scale) {
  const int t = CURRPT.iptcur;
  const double vc = central_coulomb();
  NUCSFT.v0cesf(k, t) = -ef - NUCSFT.bnvpsf(k, t) - vc;
  return ekfrnc(k, -CVPSF.ekrat0 * scale, ef, vc, 1.0) - CVPSF.ekrat1 * scale - CVPSF.ekrat0 * scale;
}

}  // namespace

double setrms(double d) {
  g_shift = d;
  return kPi;
}

double finrms(double d) {
  const int t = CURRPT.iptcur;
  CMWS.aparws += g_shift - d;
  NUCGEO.cparws[t] += g_shift - d;
  g_shift = d;
  CMWS.r00 = kRange * CMWS.aparws;
  CMWS.abtar = 1e-5 * dgausf_of(WsDensity(), 0.0, CMWS.r00, 1e-10);
  return 1e-5 * dgausf_of(WsMoment(), 0.0, CMWS.r00, 1e-10) - CMWS.rmswse;
}

double setrsm(double rho) {
  g_target_rho = rho;
  return kPi;
}

double finrsm(double r) { return frhopn(r, NCDNVP.jnrhvp) - g_target_rho; }

double finrws(double c) {
  const int t = CURRPT.iptcur;
  NUCGEO.cparws[t] = c;
  CMWS.rhofws = (1.0 + std::exp(-c / CMWS.aparws)) * NUCGEO.rhocen[t];
  return 1e-5 * dgausf_of(WsDensity(), 0.0, CMWS.r00, 1e-10) - CMWS.abtar;
}

double finrsf(double c) {
  const int t = CURRPT.iptcur;
  double a, e, rho0;
  const double res = sf_volume_residual(c, NUCGEO.rhocen[t], a, e, rho0);
  NUCSFX.cparsf[t] = c;
  NUCSFX.aparsf[t] = a;
  NUCSFX.expcoa = e;
  NUCSFX.rh0sfx[t] = rho0;
  return res;
}

double finrvp(double c) {
  double a, e, rho0;
  if (CMWS.lexphl) return sf_volume_residual(c, CMWS.rhofws, a, e, rho0);
  rho0 = CMWS.rhofws;
  for (int it = 0; it < 15; ++it) {
    a = (c / kPi) * std::sqrt(0.238732414637843 * CMWS.abtar / (rho0 * c * c * c) - 1.0);
    e = std::exp(-c / a);
    rho0 = CMWS.rhofws * (1.0 + e) / (1.0 - e);
  }
  const double f = std::exp(CMWS.r00 / a);
  return rho0 * (1.0 - e * e) / ((1.0 + e * f) * (1.0 + e / f)) - CMWS.aihws;
}

double finrnc(double r) {
  const WeightedDensity rho;
  return 1e-5 * dgausf_of(rho, r, CMWS.r00, 1e-8) - CMWS.aihws;
}

double fincpv(double c) { return edge_ratio(c, NUCSFT.aparvp(NUCGE3.ipwell, CURRPT.iptcur)); }
double fincrd(double c) { return edge_ratio(c, NUCPOT.eaprad(NUCGE3.ipwell, CURRPT.iptcur)); }

double finvpo(double v) {
  const int k = NUCGE3.ipwell, t = CURRPT.iptcur;
  NUCPOT.vpemax(k, t) = v;
  if (CVPSF.lvphlp) NUCPOT.vpsqmx(k, t) = 2.0 * v * v;
  return fermi_residual(k, NUCSFT.evsfmx(k, t), 1.0);
}

double finvpe(double v) {
  const int k = NUCGE3.ipwell, t = CURRPT.iptcur;
  NUCPOT.vpmxrd(k, t) = v;
  if (CVPSF.lvphlp) NUCPOT.vqmxrd(k, t) = 2.0 * v * v;
  const double v0 = NUCSFT.v0cesf(k, t), em = NUCPOT.vpemax(k, t), eq = NUCPOT.vpsqmx(k, t);
  NUCPOT.vpemax(k, t) = v;
  NUCPOT.vpsqmx(k, t) = NUCPOT.vqmxrd(k, t);
  const double res = fermi_residual(k, NUCPOT.evrdmx(k, t), 1.0);
  NUCSFT.v0cesf(k, t) = v0;
  NUCPOT.vpemax(k, t) = em;
  NUCPOT.vpsqmx(k, t) = eq;
  return res;
}

double finspa(double s) {
  const int k = NUCGE3.ipwell, t = CURRPT.iptcur;
  NUCPOT.spauni(k, t) = s;
  return fermi_residual(k, NUCSFT.evsfmx(k, t), s);
}

double finspe(double s) {
  // Evaluated with the slot-2 energy-dependence coefficients, as finvpe.
  const int k = NUCGE3.ipwell, t = CURRPT.iptcur;
  NUCPOT.spunrd(k, t) = s;
  const double v0 = NUCSFT.v0cesf(k, t), em = NUCPOT.vpemax(k, t), eq = NUCPOT.vpsqmx(k, t);
  NUCPOT.vpemax(k, t) = NUCPOT.vpmxrd(k, t);
  NUCPOT.vpsqmx(k, t) = NUCPOT.vqmxrd(k, t);
  const double res = fermi_residual(k, NUCPOT.evrdmx(k, t), s);
  NUCSFT.v0cesf(k, t) = v0;
  NUCPOT.vpemax(k, t) = em;
  NUCPOT.vpsqmx(k, t) = eq;
  return res;
}

double frdpft(double ekcjnc, int inc, const double* radsft, const double* vposft, const double* vcosft,
              const double* vpesft) {
  // Tables as laid out by the caller: radsft(0:100), vposft(100, 2),
  // vcosft(100), vpesft(100, 2), Fortran order.
  const int t = CURRPT.iptcur;
  for (int isft = NCSFTA.mrsfbn[t]; isft >= 1; --isft) {
    const double vc = inc == 1 ? vcosft[isft - 1] : 0.0;
    const double ekfloc = -vposft[isft - 1 + 100 * (inc - 1)] - NUCSFT.bnvpsf(inc, t) - vc * NUCSFT.zbourd[t];
    if (ekfrnc(inc, ekcjnc, ekfloc, vc, vpesft[isft - 1 + 100 * (inc - 1)]) + ekcjnc > 0.0) return radsft[isft];
  }
  write_free(11, {" **** Problem in Frdpft !!!! ****"});
  zqstop_error("Frdpft");
}

}  // namespace zqora
