// Birks quenching: the light output of a scintillator grows more slowly
// than the deposited energy where the ionisation density is high, by
// 1 / (1 + kB S + C S^2) with S the mass stopping power of the deposit.
#include <algorithm>
#include <cmath>

#include "emf/emflkp.h"
#include "dedx/dedxtab.h"
#include "records/emfswt.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "scoring/responses.h"

namespace zqora {
namespace {

constexpr double kAmu = 0.93149432;  // GeV per mass unit of a recoiling nucleus

// Mass stopping power (GeV cm2/g) in material m of a recoiling nucleus of
// kinetic energy t, from its range: the residual nucleus of RESNUC, or a
// proton when it is lighter than A = 2. 0 when no finite value exists.
double recoil_stopping(int m, double t, int icall) {
  Resnuc& r = RESNUC;
  double mass;
  int z;
  if (r.ibres >= 2) {
    mass = r.ibres * kAmu;
    z = r.icres;
  } else {
    mass = PAPROP.am[1];
    z = std::max(r.icres, 1);
    if ((icall >= 1001 && icall <= 1007) || icall == 4030) r.icres = z;
  }
  if (z == 0 || !(t > 0.0)) return 0.0;
  const double p = std::sqrt(t * (2.0 * mass + t));
  const double range = rangex(m, mass, p) / (static_cast<double>(z) * z);
  if (!(range > 0.0)) return 0.0;
  return t / range / ZQXMAT.rho[m];
}

// The stopping power of a particle of kinetic energy t that deposits all of
// it on the spot, by the call code of the deposit.
double stopping_of_kind(int m, double t, int icall) {
  if (icall == 51 || icall == 4030 || (icall >= 1001 && icall <= 1007)) return recoil_stopping(m, t, icall);
  if ((icall >= 403 && icall <= 407) || (icall >= 608 && icall <= 612)) return 100.0;
  return 0.0;
}

// The electron or positron stopping power of the shower at the current
// energy of the particle, already per unit density.
double shower_stopping(int ij, int mreg) {
  const int j = ij == 211 ? 3 : ij;
  const double tmev = EMFSWT.gv2emf * (TRACKR.etrack - PAPROP.am[j]);
  return emdedx(PAPROP.ichrge[j], mreg, tmev) * EMFSWT.emf2gv;
}

double quench(double s, double birkln, double birksq) {
  if (birksq < -5e-16) s = std::min(s, -0.5 * birkln / birksq);
  return 1.0 / (s * (birkln + birksq * s) + 1.0);
}

}  // namespace

double fkbirk(int ij, double dedxbk, int mreg, int icall, double birkln, double birksq) {
  const int m = scoring_material(mreg);
  if (m <= 2) return 0.0;
  const double rho = ZQXMAT.rho[m];
  double s = 0.0;
  if (dedxbk >= 0.0)
    s = rho > 0.0 ? dedxbk / rho : 0.0;
  else if (icall < 0)
    s = shower_stopping(ij, mreg);
  else if (rho > 0.0)
    s = stopping_of_kind(m, -dedxbk, icall);
  return quench(s, birkln, birksq);
}

namespace {

// Per-segment factor of a track step: the deposit d over the curved length
// of the segment; 1 where no finite stopping power exists. The step record
// holds unweighted deposits, so d is the particle's own energy loss and is
// not divided by the weight again.
double segment_factor(double d, double seglen, double curv, int mreg, int code, int j) {
  if (!(seglen > 0.0) || !(curv > 0.0)) return 1.0;
  const double s = d / (curv * seglen);
  return fkbirk(TRACKR.jtrack, s, mreg, code, QUEMGD.brkmg1[j], QUEMGD.brkmg2[j]);
}

void quench_track(int mreg, Dtquen& dtquen) {
  const Trackr& t = TRACKR;
  const int code = (t.jtrack == 3 || t.jtrack == 4) ? -2 : (t.jtrack < 0 ? 10131 : 131);
  double length = 0.0;
  for (int i = 1; i <= t.ntrack; ++i) length += t.ttrack[i];
  const double curv = length > 0.0 ? t.ctrack / length : 0.0;
  if (t.mtrack == t.ntrack) {
    for (int j = 1; j <= QUEMGD.nqemgd; ++j)
      for (int i = 1; i <= t.ntrack; ++i)
        dtquen(i, j) = segment_factor(t.dtrack[i], t.ttrack[i], curv, mreg, code, j) * t.dtrack[i];
    return;
  }
  if (t.mtrack < 1) zqabrt("QUENMG", "MTRACK = 0");
  // The total is spread by length, so every segment has the same stopping
  // power, that of the whole step: one factor per set serves them all.
  double total = 0.0;
  for (int i = 1; i <= t.mtrack; ++i) total += t.dtrack[i];
  for (int j = 1; j <= QUEMGD.nqemgd; ++j) {
    const double f = segment_factor(total, length, curv, mreg, code, j);
    for (int i = 1; i <= t.mtrack; ++i) dtquen(i, j) = f * t.dtrack[i];
  }
}

// The call code under which a point deposit of the user dump is quenched:
// recoils by their range, shower deposits by the shower's stopping power,
// 0 for the deposits that are not quenched.
int point_code(int icode) {
  switch (icode) {
    case 10: case 11: case 30: return 51;
    case 12: case 20: case 21: case 22: case 50: return -2;
    default: return 0;
  }
}

}  // namespace

void quenmg(int icode, int mreg, double rull, Dtquen& dtquen) {
  if (icode >= 100) zqabrt("QUENMG", "ICODE >= 100");
  if (icode <= 9) {
    quench_track(mreg, dtquen);
    return;
  }
  const int code = point_code(icode);
  const double w = TRACKR.wscrng;
  for (int j = 1; j <= QUEMGD.nqemgd; ++j) {
    double f = 1.0;
    if (code != 0 && w != 0.0) f = fkbirk(TRACKR.jtrack, -rull / w, mreg, code, QUEMGD.brkmg1[j], QUEMGD.brkmg2[j]);
    dtquen(1, j) = f * rull;
  }
}

}  // namespace zqora
