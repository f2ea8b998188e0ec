// Test support of the ion-ion model, shared by the test driver zqbme and
// the test suites: the description of the projectile-target pair and the
// hand-over of a complete-fusion composite, as the event steering makes
// them. Not a program feature; the steering replaces it.
#pragma once

#include <cmath>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqbme {

using namespace zqora;

inline double mass_excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// Geometry of mass number a from the radius table: r0 and the DENOVE members.
inline double nucleus_geometry(int a, double& hdr, double& ger, double& sst, double& rho) {
  double r0 = 0.0, q = 0.0, rho0 = 0.0, t = 0.0;
  readr0(a, r0, q, rho0, t);
  hdr = std::cbrt(static_cast<double>(a)) * r0;
  ger = hdr * q;
  sst = t;
  rho = rho0;
  return r0;
}

// The pair (ap, zp) on (at, zt) at e MeV per nucleon: IONPBM and DENOVE
// completed and the cross-section parameters computed.
inline void describe_pair(int ap, int zp, int at, int zt, double e) {
  Ionpbm& p = IONPBM;
  Denove& d = DENOVE;
  p.aapbme = ap, p.zzpbme = zp, p.aatbme = at, p.zztbme = zt;
  p.iapbme = ap, p.izpbme = zp, p.iatbme = at, p.iztbme = zt;
  p.fmproj = ap * kBmeAmu + 0.001 * mass_excess(ap, zp);
  p.fmtarg = at * kBmeAmu + 0.001 * mass_excess(at, zt);
  p.elabpn = e;
  p.tlanmu = 0.001 * e * ap * kBmeAmu / p.fmproj;  // kinetic energy per mass unit
  p.r0proj = nucleus_geometry(ap, d.hdrpro, d.gerpro, d.sstpro, d.rho0pr);
  if (ap <= 4 && at <= 4) {
    const Outmer& o = OUTMER;
    for (int u : {o.lprbme ? o.lunbme : -1, 6}) {
      if (u < 0) continue;
      write_free(u, {" A = ", ap, " + A = ", at});
      write_free(u, {" alpha + A=6 is the lightest system accepted by BME"});
    }
    zqstop_error();
  }
  p.r0targ = nucleus_geometry(at, d.hdrtar, d.gertar, d.ssttar, d.rho0tg);
  const double gamma = p.tlanmu / kBmeAmu + 1.0;
  p.betala = std::sqrt(1.0 - 1.0 / (gamma * gamma));
  sgpbme();
}

// Complete-fusion cross section of the pair (mb) into KAWIXS.
inline double fusion_cross_section(double& lcrit) {
  critlw(lcrit);
  double l = lcrit, sigma = 0.0;
  if (lcrit >= 0.0 && IONPBM.elabpn <= 101.0) sigmcf(0, l, sigma);
  KAWIXS.cofucs = sigma;
  return sigma;
}

// The light and heavy partner of the pair.
inline void order_partners() {
  Ionpbm& p = IONPBM;
  p.linvpt = p.fmproj > p.fmtarg;
  if (p.linvpt) {
    p.ialigh = p.iatbme, p.izligh = p.iztbme, p.iaheav = p.iapbme, p.izheav = p.izpbme;
  } else {
    p.ialigh = p.iapbme, p.izligh = p.izpbme, p.iaheav = p.iatbme, p.izheav = p.iztbme;
  }
}

// The complete-fusion composite of the pair handed over in PREDEE; false
// when the composite is too heavy or not excited.
inline bool fusion_composite() {
  const Ionpbm& p = IONPBM;
  Predee& d = PREDEE;
  order_partners();
  const double t = p.elabpn * p.aapbme * 0.001;
  d.pxtot0 = d.pytot0 = 0.0;
  d.pztot0 = std::sqrt(t * (t + 2.0 * p.fmproj));
  d.eetot0 = p.fmproj + t + p.fmtarg;
  const int ac = p.ialigh + p.iaheav, zc = p.izligh + p.izheav;
  if (ac - zc > 200 || zc > 130) return false;
  const double m0 = ac * kBmeAmu + 0.001 * mass_excess(ac, zc);
  const double m = std::sqrt((d.eetot0 + d.pztot0) * (d.eetot0 - d.pztot0));
  d.eexccn = m - m0;
  if (d.eexccn <= 5e-16) return false;
  d.thlacn = d.phlacn = 0.0;
  d.ajs0ms = -1.0;
  d.mseqcn = 0;
  return true;
}

}  // namespace zqbme
