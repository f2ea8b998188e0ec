// The elastic amplitude data file "elasct.bin" (grid header, the J0 and J1
// integral families on three grids, the damping constant; then the
// slope-rescaling block of the chain fragmentation), the integrands of the
// amplitude integrals, and the completion of a two-body elastic event from
// its centre-of-mass angle.
#include <cmath>
#include <cstdint>

#include "chain/chain.h"
#include "records/elssct.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kMaxTries = 1000;  // azimuth draws before the fixed azimuth is taken

// One grid of the header: its point count, step and limits.
struct Grid {
  std::int32_t n = 0;
  double step = 0, lo = 0, hi = 0;
};

// v equals the reference r within a relative 1e-15 (r = 0 exactly).
bool same_limit(double v, double r) { return v * (1.0 - 1e-15) <= r && r <= v * (1.0 + 1e-15); }

// Point counts must match exactly and limits to rounding; the step takes no part. Neighbouring
// grids overlap slightly: the first ends at 0.75, the second starts at 0.7485.
bool header_matches(const Grid* g) {
  constexpr std::int32_t n[3] = {MXELG0, MXELG1, MXELG2};
  constexpr double lo[3] = {0.0, 0.7485, 0.974834}, hi[3] = {0.75, 0.975, 0.9999};
  for (int i = 0; i < 3; ++i)
    if (g[i].n != n[i] || !same_limit(g[i].lo, lo[i]) || !same_limit(g[i].hi, hi[i])) return false;
  return true;
}

// A record of exactly one table.
template <class A>
void read_table(DataFileReader& f, A& a) {
  f.next();
  f.expect_bytes(8 * static_cast<std::size_t>(A::count));
  f.r8s(&a[1], A::count);
}

}  // namespace

// Returns the cosine and sine of a uniform azimuth without trigonometric calls: a point drawn
// uniformly in the unit disc has polar angle phi, and the double-angle formulas give those of 2
// phi. For r1 = 0.6, r2 = 0.3, s is 0.45 and the pair is (0.6, 0.8).
void disc_azimuth(double& cfe, double& sfe, const char* warning) {
  for (int n = 0; n < kMaxTries; ++n) {
    const double r1 = 2.0 * zqrndm() - 1.0, r2 = 2.0 * zqrndm() - 1.0;
    const double s = r1 * r1 + r2 * r2;
    // Points outside the disc would favour the corners of the square, and s = 0 would divide by
    // zero.
    if (s <= 1.0 && s > 0.0) {
      cfe = (r1 * r1 - r2 * r2) / s;
      sfe = 2.0 * r1 * r2 / s;
      return;
    }
  }
  for (int u : {11, 15}) write_free(u, {warning});
  cfe = 1.0;
  sfe = 0.0;
}

void elsgrd() {
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("elasct.bin", kUnit, "UNFORMATTED OLD", ierr);
  if (ierr != 0) zqstop("", 1);
  DataFileReader f(kUnit, "elasct.bin");
  f.check_frames();
  f.next();
  // Each grid takes 28 bytes, a 4-byte integer and three doubles without padding, so the fields
  // are read singly.
  f.expect_bytes(3 * 28);
  Grid g[3];
  for (Grid& x : g) {
    x.n = f.i4();
    x.step = f.r8();
    x.lo = f.r8();
    x.hi = f.r8();
  }
  if (!header_matches(g)) {
    f.report("the grids do not match the program's");
    write_free(11, {" **** Inconsistent parameters in the elastic", " scattering file ****"});
    unit_close(kUnit);
    zqstop("", 1);
  }
  Elssct& e = ELSSCT;
  // The reads from here on follow the record order of the file and cannot be rearranged.
  read_table(f, e.r0elsc);
  read_table(f, e.xelj10);
  read_table(f, e.xelj11);
  read_table(f, e.xelj12);
  f.next();
  f.expect_bytes(24);
  e.anrmj0 = f.r8();
  e.aj0dmp = f.r8();
  e.xj0max = f.r8();
  read_table(f, e.xelj00);
  read_table(f, e.xelj01);
  read_table(f, e.xelj02);
  bptdrd();
  unit_close(kUnit);
}

double fj0dmp(double x) { return std::exp(-x * ELSSCT.aj0dmp); }

double funej0(double x, double xtosin, double almdbr) {
  // The clamp keeps asin in its domain; beyond y = 1 the angle stays at pi and the cosine factor
  // practically vanishes.
  const double y = xtosin * x, theta = 2.0 * std::asin(std::fmin(y, 1.0)), z = (2.0 * y / almdbr) * (2.0 * y / almdbr);
  const double c = std::cos(theta / 2.0);
  return fj0dmp(x) * c * c * std::exp(-ELSCRT.almj0 * ELSCRT.almj0 * z);
}

double funej1(double x, double xtosin, double almdbr) {
  const double y = xtosin * x, z = (2.0 * y / almdbr) * (2.0 * y / almdbr);
  const double a = ELSCRT.almj1;
  // Squaring alone would lose the sign of almj1: a negative value makes the exponential grow with
  // z.
  return std::exp(-z * std::copysign(1.0, a) * a * a);
}

// Energies, momenta and directions are updated in place. With llabfr the target starts at rest;
// otherwise both momenta are equal and opposite, and only the directions turn.
void elsckn(double& ekproj, double& pproj, double& u, double& v, double& w, double amproj, double& ektarg,
            double& ptarg, double& utarg, double& vtarg, double& wtarg, double amtarg, double omcost, bool llabfr) {
  const double cst = 1.0 - omcost;
  double p1 = pproj, cth = cst, sth = 0.0, ptot[3] = {0, 0, 0};
  if (llabfr) {
    const double etot = amproj + ekproj + amtarg;
    // Taken before pproj and the direction are overwritten, since the target's recoil follows from
    // it.
    for (int i = 0; i < 3; ++i) ptot[i] = pproj * (i == 0 ? u : i == 1 ? v : w);
    const double wcm = std::sqrt((amtarg + amproj) * (amtarg + amproj) + 2.0 * amtarg * ekproj);
    const double pst = amtarg * pproj / wcm;
    // The recoil energy is -t / (2 amtarg). For equal masses and omcost = 2 it equals ekproj, and
    // the cap stops rounding from making t1 negative.
    const double t2 = std::fmin(pst * pst * omcost / amtarg, ekproj), t1 = ekproj - t2;
    p1 = std::sqrt(t1 * (t1 + 2.0 * amproj));
    ptarg = std::sqrt(t2 * (t2 + 2.0 * amtarg));
    ektarg = t2;
    const double gam = etot / wcm, eta = pproj / wcm, e1 = std::sqrt(pst * pst + amproj * amproj);
    // Only the sign of the boosted longitudinal momentum is used, to tell forward from backward;
    // the size of the cosine comes from the sine.
    const double pl = std::fmin(e1 * eta + pst * gam * cst, p1);
    const double pt = pst * std::sqrt(std::fmax((1.0 + cst) * omcost, 0.0));
    if (p1 > 5e-16) {
      sth = std::fmin(pt / p1, 1.0);
      cth = std::copysign(std::sqrt(std::fmax(1.0 - sth * sth, 0.0)), pl);
    } else {
      // A stopped projectile has no direction, so a transverse one is set instead of dividing by
      // p1.
      sth = 1.0;
      cth = 0.0;
    }
    ekproj = t1;
    pproj = p1;
  } else {
    ptarg = pproj;
    ektarg = std::sqrt(amtarg * amtarg + pproj * pproj) - amtarg;
    sth = std::sqrt(std::fmax((2.0 - omcost) * omcost, 0.0));
  }
  double cfe = 1.0, sfe = 0.0;
  disc_azimuth(cfe, sfe, " *** Elsckn: no azimuth drawn, azimuth 0 taken ***");
  const double u0 = u, v0 = v, w0 = w, st2 = u0 * u0 + v0 * v0;
  double d[3];
  ttrans(u0, v0, w0, cth, sth, sfe, cfe, d[0], d[1], d[2]);
  const double t = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - 1.0;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > 1e-11)
      write_free(15, {" ELSCKN:", " TXYZ:", t + 1.0, " COSTHE,SINT02", cth, st2, " U,V,W", d[0], d[1], d[2]});
    // Series for 1 / sqrt(1 + t), restoring unit length: t = 0.001 gives 0.999500375.
    const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
    for (double& x : d) x *= f;
  }
  u = d[0];
  v = d[1];
  w = d[2];
  // Momentum conservation gives the target's direction; ptot is zero in the centre-of-mass case,
  // which makes it opposite to the projectile.
  const double pt[3] = {ptot[0] - p1 * d[0], ptot[1] - p1 * d[1], ptot[2] - p1 * d[2]};
  const double a = std::sqrt(pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2]);
  if (a >= 5e-16) {
    utarg = pt[0] / a;
    vtarg = pt[1] / a;
    wtarg = pt[2] / a;
  } else {
    utarg = -d[0];
    vtarg = -d[1];
    wtarg = -d[2];
  }
}

}  // namespace zqora
