// The Glauber path length of an entering high-energy hadron: the stretch
// of its path over which it interacts coherently, from the elastic slopes
// of its amplitudes on protons and neutrons, and the lengthening that makes
// the count start at the nucleus.
#include <algorithm>
#include <cmath>

#include "cascade/glauber.h"
#include "cascade/rhohar.h"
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

constexpr double kHbarc = 0.197327053;
// 16 pi (hbar c)^2 in GeV^2 mb.
constexpr double kOptical = 19.57235639143533;

// The hadron whose amplitudes stand for kproj (a transport code), 0 when
// kproj has no Glauber length.
int amplitude_hadron(int kproj) {
  if (kproj == 7) return 23;
  const int ip = PART.kptoip[kproj];
  const int b = ip >= IPLOW && ip <= IPHIGH ? PART.iptype[ip] : 0;
  if (b == 0 || b > 10) return 0;
  if (b >= 6) return PART.ibar[kproj] < 0 ? 2 : 1;
  return ip;
}

// Elastic slope from the optical theorem.
double optical_slope(double sigt, double sigi, double rho) {
  const double sige = sigt - sigi;
  return sige > 0.0 ? sigt * sigt * (1.0 + rho * rho) / sige / kOptical : 0.0;
}

}  // namespace

double gllngt(int kproj, double pproj, double& bslohp, double& curvhp, double& rhofhp, double& bslohn,
              double& curvhn, double& rhofhn) {
  if (pproj < 1.0) return 0.0;
  const double smthfc = pproj < 2.5 ? (std::sin((pproj - 1.0 - 0.75) * 3.141592653589793 / 1.5) + 1.0) / 2.0 : 1.0;
  const int ip = amplitude_hadron(kproj);
  if (ip == 0) return 0.0;
  bslcrv(ip, 1, pproj, bslohp, curvhp, rhofhp);
  const double bp = optical_slope(shptot(ip, pproj), shpine(ip, pproj), rhofhp);
  bslcrv(ip, 8, pproj, bslohn, curvhn, rhofhn);
  const double bn = optical_slope(shntot(ip, pproj), shnine(ip, pproj), rhofhn);
  double length = (bp + bn) * std::abs(CHNGLB.fcglau) * smthfc * kHbarc * pproj / 2.0;
  if (CHNGLB.fcglau < 0.0) {
    double g;
    zqnrrn(g);
    length *= 1.0 + std::abs(g);
  }
  return length;
}

void glaadj(double& gllncr) {
  const Nucsfx& s = NUCSFX;
  const double uscaxc = s.xcursf * s.ucursf + s.ycursf * s.vcursf + s.zcursf * s.wcursf;
  if (uscaxc >= 0.0) zqabrt("GLAADJ", "OUTGOING");
  const double rtargt = std::min(s.rcursf, radtbb(NCSFTA.mrsfbn[CURRPT.iptcur]));
  const double helpsq = rtargt * rtargt - s.rcursf * s.rcursf;
  const double deltsq = helpsq + uscaxc * uscaxc;
  gllncr += deltsq > 0.0 ? -helpsq / (std::sqrt(deltsq) - uscaxc) : -uscaxc;
}

}  // namespace zqora
