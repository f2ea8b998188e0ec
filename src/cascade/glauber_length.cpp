// The Glauber path length of a high-energy projectile: the stretch of its
// path over which it interacts coherently with the nucleons it passes,
// from the elastic slopes of its amplitudes on protons and neutrons
// (gllngt), and the lengthening of what is left of it by the straight
// distance from the entry point to the edge of the nucleus (glaadj).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/intra_services.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucsfx.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/variates.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;              // GeV fm
constexpr double kSlopeUnit = 19.57235639143533;     // 16 pi (hbar c)^2 in mb GeV^-2
constexpr int kProton = 1, kAntiproton = 2, kNeutron = 8, kPhoton = 7, kPi0 = 23;

// Rises from 0 at 1 GeV/c to 1 at 2.5 GeV/c, so that the coherent length
// sets in smoothly.
double smoothing(double pproj) {
  if (pproj >= 2.5) return 1.0;
  return (std::sin((pproj - 1.0 - 0.75) * std::numbers::pi / 1.5) + 1.0) / 2.0;
}

// The hadron whose amplitudes stand for the projectile; 0 when none does.
int amplitude_hadron(int kproj) {
  if (kproj == kPhoton) return kPi0;  // vector-meson picture of the photon
  const int family = PART.iptype[PART.kptoip[kproj]];
  if (family == 0 || family > 10) return 0;
  if (family >= 6) return PART.ibar[kproj] < 0 ? kAntiproton : kProton;
  return PART.kptoip[kproj];
}

// Elastic slope (GeV^-2) from the optical theorem: sigma_tot^2 (1 + rho^2)
// over 16 pi (hbar c)^2 sigma_el.
double elastic_slope(double sigtot, double sigine, double rho) {
  return sigtot * sigtot * (1.0 + rho * rho) / (sigtot - sigine) / kSlopeUnit;
}

}  // namespace

double gllngt(int kproj, double pproj, double& bslohp, double& curvhp, double& rhofhp, double& bslohn,
              double& curvhn, double& rhofhn) {
  if (pproj < 1.0) return 0.0;
  const double smthfc = smoothing(pproj);
  const int ip = amplitude_hadron(kproj);
  if (ip == 0) return 0.0;
  bslcrv(ip, kProton, pproj, bslohp, curvhp, rhofhp);
  const double bslehp = elastic_slope(shptot(ip, pproj), shpine(ip, pproj), rhofhp);
  bslcrv(ip, kNeutron, pproj, bslohn, curvhn, rhofhn);
  const double bslehn = elastic_slope(shntot(ip, pproj), shnine(ip, pproj), rhofhn);
  double length = (bslehp + bslehn) * std::abs(CHNGLB.fcglau) * smthfc * kHbarc * pproj / 2.0;
  if (CHNGLB.fcglau < 0.0) {
    double g = 0.0;
    zqnrrn(g);
    length *= 1.0 + std::abs(g);
  }
  return length;
}

void glaadj(double& gllncr) {
  const Nucsfx& x = NUCSFX;
  const double uscaxc = x.xcursf * x.ucursf + x.ycursf * x.vcursf + x.zcursf * x.wcursf;
  if (uscaxc >= 0.0) zqabrt("GLAADJ", "OUTGOING");
  const int ipt = CURRPT.iptcur;
  const double redge = BLNKCM.gmstor(NCSFTA.isfrat[ipt] + NCSFTA.mrsfbn[ipt]);
  const double r = x.rcursf;
  const double rtargt = std::min(r, redge);
  const double helpsq = rtargt * rtargt - r * r;
  const double deltsq = helpsq + uscaxc * uscaxc;
  // Distance along the direction to the sphere of radius rtargt, or to the
  // closest approach when the straight line misses it.
  const double d = deltsq > 0.0 ? -helpsq / (std::sqrt(deltsq) - uscaxc) : -uscaxc;
  gllncr += d;
}

}  // namespace zqora
