// Boundary normals at the crossing the tracker found last (NORLAT, PAREM
// nasc and lsurf): geonor for any client, lbxrfl/lgtnor with the normal
// cached once per crossing, zqxnrm per body type, zqnrfx the relocation
// used when the crossing body is not among the zones of the region left.
// The normal points out of the region entered.
#include <algorithm>
#include <cmath>

#include "geometry/nav_outside.h"
#include "geometry/navigation.h"
#include "geometry/transform.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// Works out the vector perpendicular to the surface a particle has just crossed. After a curved
// step geonor first re-tracks the last chord, so that the shared crossing records describe it. For
// the built-in geometry zqxnrm then finds the crossed body, takes the crossing point into the
// body's frame, has body_normal evaluate the surface there and turns the vector back. The result
// travels through NORMAL.un, and lbxrfl keeps a copy in MULBOU that lgtnor hands out. That path
// takes the point from the crossing records, not from geonor's arguments, so they must still
// belong to the crossing asked about.
inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
// A zero vector is left as it is, so no division by zero occurs.
inline void normalise(double* n) {
  const double l2 = dot(n, n);
  if (l2 > 0.0) {
    const double l = std::sqrt(l2);
    for (int i = 0; i < 3; ++i) n[i] /= l;
  }
}

// Face normal of a BOX or WED from two edges, checked for degenerate edges.
void face_normal(const double* a, const double* b, double* n, const double* xp) {
  cross(a, b, n);
  // This is the squared length of the cross product, so the limit on the length itself is 1e-6.
  if (dot(n, n) < 1e-12) {
    write_fmt(COMLIO.iout, "(' Rounding error in normal Nbo=',I5,' Lsurf=',I5,' Xp=',1P,3D12.5)",
              {PAREM.nbo, PAREM.lsurf, xp[0], xp[1], xp[2]});
    zqabrt("ZQXNRM", "BOX ROUNDING ERROR");
  }
  normalise(n);
}

// The normal of body record l at xp (in the body's frame), surface lsur.
void body_normal(IntTable ma, RealTable fpd, std::int32_t l, int lsur, const double* xp, double* n) {
  const int itype = ma[l + 2];
  const std::int32_t k = ma[l + 6];
  // Parameters count from 1, as on a body card: p(1) is the word at k + 2. The sign of the vector
  // does not matter in the cases below, since zqxnrm orients it afterwards.
  auto p = [&](int i) { return fpd[k + 1 + i]; };
  double x[3] = {xp[0], xp[1], xp[2]};
  n[0] = n[1] = n[2] = 0.0;
  switch (itype) {
    case 1: {
      // Each face takes four words, the first three being its normal, used as stored: face 3 reads
      // p(9) to p(11). Surface 0 reads face 1.
      const int f = std::max(lsur, 1);
      for (int i = 0; i < 3; ++i) n[i] = p(4 * (f - 1) + 1 + i);
      break;
    }
    case 2:
      for (int i = 0; i < 3; ++i) n[i] = (xp[i] - p(1 + i)) / p(4);
      break;
    case 3:
    case 4:
    case 5: {
      const double H[3] = {p(4), p(5), p(6)};
      for (int i = 0; i < 3; ++i) x[i] = xp[i] - p(1 + i);
      const double h2 = dot(H, H);
      // Surface 3 is the curved side; the others are the end planes, perpendicular to the axis H.
      if (lsur != 3) {
        for (int i = 0; i < 3; ++i) n[i] = H[i];
      } else if (itype == 3) {
        const double xh = dot(x, H) / h2;
        for (int i = 0; i < 3; ++i) n[i] = x[i] - xh * H[i];
      } else if (itype == 4) {
        const double R1[3] = {p(7), p(8), p(9)}, R2[3] = {p(10), p(11), p(12)};
        const double r1 = dot(R1, R1), r2 = dot(R2, R2);
        // The gradient of the ellipse equation, scaled by r1 * r2. With semi-axes (2,0,0) and
        // (0,1,0) and x = (1.2,0.8,0), a = 0.6 and b = 3.2 give (1.2,3.2,0), steeper than the
        // radius, as it should be.
        const double a = (r2 / r1) * dot(x, R1), b = (r1 / r2) * dot(x, R2);
        for (int i = 0; i < 3; ++i) n[i] = a * R1[i] + b * R2[i];
      } else {
        const double xh = dot(x, H);
        // The floor keeps rho above zero for a point on the axis. The next line tilts the radial
        // unit vector by the cone's slope: radii 4 and 2 over H = (0,0,10) add 0.2 along z.
        const double rho = std::sqrt(std::max(dot(x, x) - xh * xh / h2, 1e-300));
        for (int i = 0; i < 3; ++i) n[i] = (x[i] - xh / h2 * H[i]) / rho - (p(8) - p(7)) / h2 * H[i];
      }
      normalise(n);
      break;
    }
    case 6: {
      double h[3], d[3];
      for (int i = 0; i < 3; ++i) {
        h[i] = (p(4 + i) - p(1 + i)) / 2.0;
        d[i] = xp[i] - (p(1 + i) + p(4 + i)) / 2.0;
      }
      const double L = p(7), dh = dot(d, h);
      // For an ellipsoid given by its foci and major axis L, this is the gradient without the
      // division by the squared semi-axes. With foci at -3 and 3 on x and L = 10, the point
      // (5,0,0) gives 125 - 45 = 80 along x.
      for (int i = 0; i < 3; ++i) n[i] = L * L / 4.0 * d[i] - dh * h[i];
      if (dot(n, n) >= 1e-12) normalise(n);
      else for (int i = 0; i < 3; ++i) n[i] = d[i];  // a needle-thin ellipsoid: the radial direction
      normalise(n);
      break;
    }
    case 7:
    case 8: {
      const double H1[3] = {p(4), p(5), p(6)}, H2[3] = {p(7), p(8), p(9)}, H3[3] = {p(10), p(11), p(12)};
      // The slanted face of the wedge contains H3 and the line joining the ends of H1 and H2.
      if (itype == 8 && lsur == 2) {
        const double d[3] = {H1[0] - H2[0], H1[1] - H2[1], H1[2] - H2[2]};
        face_normal(H3, d, n, xp);
      } else if (lsur == 1 || lsur == 2) {
        face_normal(H3, H1, n, xp);
      } else if (lsur == 3 || lsur == 4) {
        face_normal(H2, H3, n, xp);
      } else {
        face_normal(H1, H2, n, xp);
      }
      break;
    }
    case 9:
      // The faces pair with the axes as for the box above: 3 and 4 with the first, 1 and 2 with
      // the second, 5 and 6 with the third.
      if (lsur == 3 || lsur == 4) n[0] = 1.0;
      else if (lsur == 5 || lsur == 6) n[2] = 1.0;
      else n[1] = 1.0;
      break;
    case 10:
      // Each offset is multiplied by the other axis's parameter, which is the gradient of
      // dx*dx/p(3) + dy*dy/p(4) up to a common factor.
      n[0] = (x[0] - p(1)) * p(4);
      n[1] = (x[1] - p(2)) * p(3);
      normalise(n);
      break;
    case 13:
      n[1] = (x[1] - p(1)) * p(4);
      n[2] = (x[2] - p(2)) * p(3);
      normalise(n);
      break;
    case 14:
      // The parameters run z first, then x, so p(2) is the x centre and p(1) the z centre.
      n[0] = (x[0] - p(2)) * p(3);
      n[2] = (x[2] - p(1)) * p(4);
      normalise(n);
      break;
    case 11: {
      const int axis = static_cast<int>(std::lround(p(2)));
      n[std::clamp(axis, 1, 3) - 1] = 1.0;
      break;
    }
    case 12:
      for (int i = 0; i < 3; ++i) n[i] = p(1 + i);
      break;
    case 15: {
      const double axx = p(1), ayy = p(2), azz = p(3), axy = p(4), axz = p(5), ayz = p(6);
      // The gradient of the general quadric; the constant term drops out.
      n[0] = 2 * axx * x[0] + axy * x[1] + axz * x[2] + p(7);
      n[1] = 2 * ayy * x[1] + axy * x[0] + ayz * x[2] + p(8);
      n[2] = 2 * azz * x[2] + axz * x[0] + ayz * x[1] + p(9);
      normalise(n);
      break;
    }
    default:
      zqabrt("ZQXNRM", "ZQXNRM_ITYPE");
  }
}

// The body record of nasc among zones z1..z2, or 0; zlast gets the last zone searched.
std::int32_t find_body(IntTable ma, IntTable locreg, IntTable numbod, int z1, int z2, int& zlast) {
  for (int z = z1; z <= z2; ++z) {
    zlast = z;
    for (int j = 0; j < numbod[z]; ++j) {
      // A zone's entries are four words each: the signed body number, then the place of its
      // record. The sign is ignored, and nasc = 0 matches nothing.
      const std::int32_t loc = locreg[z] + 1 + 4 * j;
      if (std::abs(ma[loc]) == PAREM.nasc && PAREM.nasc != 0) return ma[loc + 1];
    }
  }
  return 0;
}

}  // namespace

void zqxnrm(IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable ir1, IntTable ir2,
            IntTable irlt) {
  Parem& P = PAREM;
  for (int i = 1; i <= 3; ++i) P.xp[i] = NORLAT.xn[i] + NORLAT.distn * NORLAT.wn[i];
  int z1, z2;
  // A recorded zone narrows the search to itself; otherwise all zones of P.ir are searched.
  // Without a valid region the range 1..0 is empty and the relocation below takes over.
  if (NORLAT.irrnor >= 1) {
    z1 = z2 = NORLAT.irrnor;
  } else if (P.ir >= 1 && P.ir <= GOMLOC.irtru) {
    z1 = ir1[P.ir];
    z2 = ir2[P.ir];
  } else {
    z1 = 1;
    z2 = 0;
  }
  int zlast = 0;
  std::int32_t l = find_body(ma, locreg, numbod, z1, z2, zlast);
  if (l == 0) {
    FItems items{P.ir, NORLAT.irltno, P.nasc, NORLAT.irrnor, P.ir >= 1 && P.ir <= GOMLOC.irtru ? ir1[P.ir] : 0,
                 P.ir >= 1 && P.ir <= GOMLOC.irtru ? ir2[P.ir] : 0, P.xp[1], P.xp[2], P.xp[3]};
    if (zlast >= 1)
      for (int j = 0; j < numbod[zlast]; ++j) items.emplace_back(ma[locreg[zlast] + 1 + 4 * j]);
    const char* f =
        "('1Invalid region or body in Normal. IR=',I7,' LAT=',I7,' NASC=',I7,/,1X,'IRRNOR=',I7,' IR1(IR)=',I7,"
        "' IR2(IR)=',I7,/,1X,'X,Y,Z:',3(1P,G20.12),/,(10I7))";
    write_fmt(COMLIO.iout, f, items);
    write_fmt(15, f, items);
    // Cleared so that a region left from an earlier location cannot pass the comparison with
    // irnext below.
    ORGI.nmedg = -1;
    // The relocation works on the shared tracker state, so what later steps need is saved here and
    // put back after it.
    const double xb_s[3] = {P.xb[1], P.xb[2], P.xb[3]};
    const int ir_s = P.ir, irnext_s = P.irnext;
    const double distn_s = NORLAT.distn;
    const double pt[3] = {P.xb[1] + P.dist * P.wb[1], P.xb[2] + P.dist * P.wb[2], P.xb[3] + P.dist * P.wb[3]};
    zqnrfx(pt);
    P.dist = distn_s;
    P.irnext = irnext_s;
    P.ir = ir_s;
    for (int i = 1; i <= 3; ++i) P.xb[i] = xb_s[i - 1];
    // The relocation must confirm the region the tracker entered, whose zones are then searched
    // for the body.
    if (ORGI.nmedg != P.irnext) zqabrt("ZQXNRM", "UNKNOWN PROBLEM");
    write_free(COMLIO.iout, {" *** Zqxnrm problem solved ***"});
    write_free(15, {" *** Zqxnrm problem solved ***"});
    if (P.irnext >= 1 && P.irnext <= GOMLOC.irtru) l = find_body(ma, locreg, numbod, ir1[P.irnext], ir2[P.irnext], zlast);
    if (l == 0) zqabrt("ZQXNRM", "UNKNOWN PROBLEM");
  }
  const int lsur = std::abs(P.lsurf);
  double xp[3] = {P.xp[1], P.xp[2], P.xp[3]};
  const std::int32_t ntr = ma[l + 7];
  // The sign of ntr selects the direction of the transformation. The normal must later go through
  // the opposite one, with the rotation only, as a direction has no origin.
  if (ntr > 0) undotr(1, &xp[0], &xp[1], &xp[2], ntr);
  else if (ntr < 0) dotrsf(1, &xp[0], &xp[1], &xp[2], -ntr);
  double n[3];
  body_normal(ma, fpd, l, lsur, xp, n);
  if (ntr > 0) dortno(1, &n[0], &n[1], &n[2], ntr);
  else if (ntr < 0) undrto(1, &n[0], &n[1], &n[2], -ntr);
  const double wn[3] = {NORLAT.wn[1], NORLAT.wn[2], NORLAT.wn[3]};
  // Turned against the flight direction. This must come before the lattice step, while n and wn
  // are in the same frame.
  if (dot(n, wn) > 0.0)
    for (double& c : n) c = -c;
  // A crossing found in a lattice cell's prototype: the normal back into
  // the cell's frame.
  if (NORLAT.irltno > 0) latnor(n, NORLAT.irltno, irlt.p);
  for (int i = 1; i <= 3; ++i) NORMAL.un[i] = n[i - 1];
}

void zqnrfx(const double* xp) {
  const ZoneTables t = zone_tables();
  zqxlfx(xp[0], xp[1], xp[2], t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt);
}

void geonor(double xa, double ya, double za, double u, double v, double w, int nreg, int iolreg, int /*nsurf*/,
            double& unor, double& vnor, double& wnor) {
  // A chord needs two track points, hence ntrack of at least 1.
  if (MULBOU.lmgnmv && TRACKR.ntrack >= 1) {
    // Re-track the chord of the last curved segment to restore its crossing.
    const int n = TRACKR.ntrack;
    double x = TRACKR.xtrack[n - 1], y = TRACKR.ytrack[n - 1], z = TRACKR.ztrack[n - 1];
    double t[3] = {TRACKR.xtrack[n] - x, TRACKR.ytrack[n] - y, TRACKR.ztrack[n] - z};
    const double len = std::sqrt(dot(t, t));
    if (len > 0.0) {
      for (double& c : t) c /= len;
      if (outside_geometry()) {
        double un[3];
        int a = iolreg, b = nreg;
        nrmlwr(x, y, z, t[0], t[1], t[2], un, a, b, ORGI.nmedg);
      } else {
        // The outputs of this call are dropped; it is made for the crossing it leaves in the
        // shared records.
        int reg = iolreg, idisc = 0, newreg = 0, nsurf = 0, nfrom = -1;
        double ustep = len;
        geofar(x, y, z, t[0], t[1], t[2], reg, ustep, idisc, newreg, nsurf, nfrom);
      }
    }
  }
  if (outside_geometry()) {
    double un[3] = {0, 0, 0};
    int a = iolreg, b = nreg;
    nrmlwr(xa, ya, za, u, v, w, un, a, b, ORGI.nmedg);
    for (int i = 1; i <= 3; ++i) NORMAL.un[i] = un[i - 1];
  } else {
    const ZoneTables tb = zone_tables();
    zqxnrm(tb.ma, tb.fpd, tb.locreg, tb.numbod, tb.ir1, tb.ir2, tb.irlt);
  }
  // Cleared so that a second call for the same crossing does not track the chord again.
  MULBOU.lmgnmv = false;
  unor = NORMAL.un[1];
  vnor = NORMAL.un[2];
  wnor = NORMAL.un[3];
}

// Tells whether the direction now points back to the side the particle came from.
bool lbxrfl(int newreg, int nreg, double unow, double vnow, double wnow) {
  if (newreg == nreg) return false;
  Mulbou& M = MULBOU;
  // The normal is computed on the first query only. No function here clears lnorml, so it has to
  // be reset before a new crossing is queried.
  if (!M.lnorml) {
    const int n = TRACKR.ntrack;
    geonor(TRACKR.xtrack[n], TRACKR.ytrack[n], TRACKR.ztrack[n], unow, vnow, wnow, newreg, nreg, 0, M.unorml,
           M.vnorml, M.wnorml);
    M.lnorml = true;
  }
  // The normal opposes the crossing direction: after a crossing along +z it is (0,0,-1), so a
  // direction with wnow = -0.5 gives 0.5 and true.
  return unow * M.unorml + vnow * M.vnorml + wnow * M.wnorml > 0.0;
}

// The three values are copied even when no normal is cached, so they mean something only when the
// result is true.
bool lgtnor(double& unrml, double& vnrml, double& wnrml) {
  unrml = MULBOU.unorml;
  vnrml = MULBOU.vnorml;
  wnrml = MULBOU.wnorml;
  return MULBOU.lnorml;
}

}  // namespace zqora
