// Bodies given back in their input form, their axis-aligned bounding boxes,
// and the pruning of a zone by those boxes: a zone whose "+" boxes do not
// overlap is empty, and a "-" body whose box misses the zone is dropped.
#include <algorithm>
#include <cmath>

#include "geometry/geoinput.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// Marks an open side. The value is stored as it stands and compared exactly at the end of bdybbx,
// so an open side must hold this very number and not a computed one.
constexpr double kInf = 1e30;

// Boxes are six words in the order lower, upper for x, y and z: b[2 * j] is the lower and b[2 * j
// + 1] the upper limit along axis j. Here every side is open.
void initial_box(double* b) {
  for (int j = 0; j < 3; ++j) {
    b[2 * j] = -kInf;
    b[2 * j + 1] = kInf;
  }
}

// Empty box to be widened point by point.
void empty_box(double* b) {
  // The limits start inverted, so the first point given to bbxpoi sets both of them.
  for (int j = 0; j < 3; ++j) {
    b[2 * j] = kInf;
    b[2 * j + 1] = -kInf;
  }
}

// Two unit vectors perpendicular to the unit axis v.
void perpendicular_pair(const double* v, double e[2][3]) {
  // s is the length of v's projection on the xy plane. It becomes the divisor below, so an axis
  // along z takes the x and y unit vectors instead.
  const double s = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  if (s < 2e-15) {
    e[0][0] = 1; e[0][1] = 0; e[0][2] = 0;
    e[1][0] = 0; e[1][1] = 1; e[1][2] = 0;
    return;
  }
  // e1 = (-vy, vx, 0)/s, e2 = v x e1
  e[0][0] = -v[1] / s; e[0][1] = v[0] / s; e[0][2] = 0.0;
  e[1][0] = v[1] * e[0][2] - v[2] * e[0][1];
  e[1][1] = v[2] * e[0][0] - v[0] * e[0][2];
  e[1][2] = v[0] * e[0][1] - v[1] * e[0][0];
}

}  // namespace

void lstbdy(int ibody, int& jtype, FString<3>& chtype, double* bdyfea, int& nbdyfe, WorkTable<std::int32_t> ma,
            WorkTable<double> fpd) {
  // Each body has eight words in ma, counted from 1: body 1 starts at word 1, body 2 at word 9.
  const std::int32_t l = 8 * ibody - 7;
  const int code = ma[l + 2];
  const std::int32_t k = ma[l + 6];
  // bodygn stores the parameters from fpd word l1 and keeps k = l1 - 2, so P[1] = fpd[k + 2] is
  // the first parameter.
  const double* P = &fpd[k + 1];  // P[n] is parameter n
  auto copy = [&](int t, int n) {
    jtype = t;
    nbdyfe = n;
    for (int i = 1; i <= n; ++i) bdyfea[i - 1] = P[i];
  };
  switch (code) {
    // For an ARB the stored words are what arbver left there: face planes in words 1 to 24, not
    // the vertices of the card.
    case 1: copy(1, 30); break;
    // The fifth stored word, the squared radius, is derived and is not given back.
    case 2: copy(2, 4); break;
    case 3: copy(3, 7); break;
    case 4: copy(4, 12); break;
    case 5: copy(5, 8); break;
    case 6: copy(6, 7); break;
    case 7: copy(7, 12); break;
    case 8: copy(8, 12); break;
    case 9: copy(9, 6); break;
    case 10:
    case 13:
    case 14: {
      // P[5] and P[6] are the larger and the smaller semi-axis. If they agree to within rounding,
      // the body is given back as the circular type, whichever type it was entered as.
      const bool ellip = std::fabs(P[5] - P[6]) > 2e-15 * P[5];
      const int circ = code == 10 ? 10 : (code == 13 ? 16 : 18);
      // The elliptic type follows its circular one in the type list: code 13 with semi-axes 2 and
      // 3 gives 16 + 1 = 17 and four parameters.
      jtype = ellip ? circ + 1 : circ;
      nbdyfe = ellip ? 4 : 3;
      bdyfea[0] = P[1];
      bdyfea[1] = P[2];
      // Words 3 and 4 keep the squares in card order, while P[5] and P[6] are sorted by size, so
      // the semi-axes have to come from the roots. The fourth value is written for a circular
      // cylinder too, so bdyfea needs room for it.
      bdyfea[2] = std::sqrt(P[3]);
      bdyfea[3] = std::sqrt(P[4]);
      break;
    }
    case 11: {
      const int a = static_cast<int>(std::lround(P[2]));
      // Undoes the axis number written by store_form: 3, 2, 1 turn back into types 12, 13, 14.
      jtype = 15 - a;
      nbdyfe = 1;
      bdyfea[0] = P[1];
      break;
    }
    case 12: {
      jtype = 15;
      nbdyfe = 6;
      for (int i = 1; i <= 3; ++i) bdyfea[i - 1] = P[i];
      // The stored plane keeps its offset but not the point it was given through, so a point on
      // one coordinate axis is made up. Taking the axis m of the largest normal component keeps
      // the divisor away from zero, as a unit vector has a component of at least 0.577 in size.
      const int m = (std::fabs(P[1]) > std::fabs(P[2]) && std::fabs(P[1]) > std::fabs(P[3])) ? 1
                    : (std::fabs(P[2]) > std::fabs(P[3]))                                      ? 2
                                                                                               : 3;
      bdyfea[3] = bdyfea[4] = bdyfea[5] = 0.0;
      // Solves P[m] * x + P[4] = 0 for coordinate m of the point. The normal (0, 0, 1) through (5,
      // 5, 7) is stored with P[4] = -7 and comes back with the point (0, 0, 7).
      bdyfea[2 + m] = -P[4] / P[m];
      break;
    }
    case 15: copy(20, 10); break;
    default:
      write_fmt(11, "('1',/,' *** Run time attempt to list a non existing body type',I5,' run stopped ***')", {code});
      zqstop_error(" STOP:LSTBDY-NON-EXISTING-BODY-TYPE");
  }
  chtype = kBodyTypes[jtype];
}

void getbdy(int ibody, int& jtype, FString<3>& chtype, double* bdyfea, int& nbdyfe) {
  // A number outside the table is no error here: type 0 and a count of 0 are returned and bdyfea
  // is left as it was. In bdybbx type 0 then ends in the default case, which aborts.
  if (ibody < 1 || ibody > GOMLOC.numb) {
    nbdyfe = 0;
    chtype.clear();
    jtype = 0;
    return;
  }
  lstbdy(ibody, jtype, chtype, bdyfea, nbdyfe, geometry_ma(), geometry_fpd());
}

void bbxpoi(double* bounds, double xx, double yy, double zz) {
  const double p[3] = {xx, yy, zz};
  for (int j = 0; j < 3; ++j) {
    bounds[2 * j] = std::min(bounds[2 * j], p[j]);
    bounds[2 * j + 1] = std::max(bounds[2 * j + 1], p[j]);
  }
}

// Widens the box by an ellipse with centre (xx, yy, zz), unit axes ellrot and semi-axes ra, rb.
// Along coordinate j its points are c * a + s * b with c * c + s * s = 1, which is extreme where
// (c, s) is parallel to (a, b). With a = 3 and b = 4 this gives s = 0.8, c = 0.6 and a reach of 5.
void bbxell(double* bounds, const double ellrot[2][3], double xx, double yy, double zz, double ra, double rb) {
  for (int j = 0; j < 3; ++j) {
    const double a = ra * ellrot[0][j];
    const double b = rb * ellrot[1][j];
    // The ellipse is flat along this coordinate and the division below would fail. Nothing is
    // lost, because bdybbx puts the centre into the box first.
    if (a * a + b * b < 5e-16) continue;
    const double s = std::sqrt(b * b / (a * a + b * b));
    // s is taken positive and c gets the sign of a / b. This may select the lowest point instead
    // of the highest, which does not matter because the opposite point is added as well.
    const double c = std::fabs(s) > 5e-16 ? s * a / b : 1.0;
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = c * ra * ellrot[0][i] + s * rb * ellrot[1][i];
    bbxpoi(bounds, xx + d[0], yy + d[1], zz + d[2]);
    bbxpoi(bounds, xx - d[0], yy - d[1], zz - d[2]);
  }
}

void bdybbx(int ibody, double* bounds) {
  int jtype = 0, n = 0;
  FString<3> chtype;
  // Sized for the longest parameter list, the 30 words of an ARB.
  double f[30];
  getbdy(ibody, jtype, chtype, f, n);
  initial_box(bounds);
  switch (jtype) {
    // These types keep the box of all space, so they never cut a zone and are not dropped for
    // missing it by a finite box.
    case 1:
    case 15:
    case 20:
      break;
    case 2:
      for (int j = 0; j < 3; ++j) {
        bounds[2 * j] = f[j] - f[3];
        bounds[2 * j + 1] = f[j] + f[3];
      }
      break;
    case 3:
    case 5: {
      // The box of a cylinder or cone is that of its two end discs, since the solid is their
      // convex hull.
      empty_box(bounds);
      bbxpoi(bounds, f[0], f[1], f[2]);
      bbxpoi(bounds, f[0] + f[3], f[1] + f[4], f[2] + f[5]);
      const double h = std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5]);
      // With zero height there is no direction to normalise, so z is taken as the axis.
      const double v[3] = {h > 0 ? f[3] / h : 0.0, h > 0 ? f[4] / h : 0.0, h > 0 ? f[5] / h : 1.0};
      double e[2][3];
      perpendicular_pair(v, e);
      const double rb = f[6];
      const double rt = jtype == 5 ? f[7] : f[6];
      bbxell(bounds, e, f[0], f[1], f[2], rb, rb);
      bbxell(bounds, e, f[0] + f[3], f[1] + f[4], f[2] + f[5], rt, rt);
      break;
    }
    case 4: {
      empty_box(bounds);
      bbxpoi(bounds, f[0], f[1], f[2]);
      bbxpoi(bounds, f[0] + f[3], f[1] + f[4], f[2] + f[5]);
      const double r1 = std::sqrt(f[6] * f[6] + f[7] * f[7] + f[8] * f[8]);
      const double r2 = std::sqrt(f[9] * f[9] + f[10] * f[10] + f[11] * f[11]);
      if (r1 > 0 && r2 > 0) {
        const double e[2][3] = {{f[6] / r1, f[7] / r1, f[8] / r1}, {f[9] / r2, f[10] / r2, f[11] / r2}};
        bbxell(bounds, e, f[0], f[1], f[2], r1, r2);
        bbxell(bounds, e, f[0] + f[3], f[1] + f[4], f[2] + f[5], r1, r2);
      }
      break;
    }
    case 6:
      for (int j = 0; j < 3; ++j) {
        // A cube about the midpoint of the foci, whatever the direction of the axis. It is looser
        // than the ellipsoid needs, which can make optbbx keep a body but not drop one wrongly.
        const double c = 0.5 * (f[j] + f[3 + j]);
        bounds[2 * j] = c - f[6];
        bounds[2 * j + 1] = c + f[6];
      }
      break;
    case 7:
    case 8:
      empty_box(bounds);
      // Bit h of m adds edge vector h to the corner: m = 5 adds the first and the third. A wedge
      // gets the box of the full parallelepiped that contains it.
      for (int m = 0; m < 8; ++m) {
        double p[3] = {f[0], f[1], f[2]};
        for (int h = 0; h < 3; ++h)
          if (m & (1 << h))
            for (int j = 0; j < 3; ++j) p[j] += f[3 + 3 * h + j];
        bbxpoi(bounds, p[0], p[1], p[2]);
      }
      break;
    case 9:
      for (int j = 0; j < 6; ++j) bounds[j] = f[j];
      break;
    case 10:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19: {
      // the two crossing axes of the cylinder, in the cyclic order
      const int a1 = (jtype <= 11) ? 0 : (jtype <= 17 ? 1 : 2);
      // For types 18 and 19 a1 = 2 and a2 = 0, so f[0] is the z and f[1] the x of the centre. The
      // third axis, here y, stays open.
      const int a2 = (a1 + 1) % 3;
      const double ra = f[2];
      const double rb = (jtype == 11 || jtype == 17 || jtype == 19) ? f[3] : f[2];
      bounds[2 * a1] = f[0] - ra;
      bounds[2 * a1 + 1] = f[0] + ra;
      bounds[2 * a2] = f[1] - rb;
      bounds[2 * a2 + 1] = f[1] + rb;
      break;
    }
    // An axis plane stands for the half-space below it, so just the upper limit of its axis is
    // set.
    case 12: bounds[5] = f[0]; break;
    case 13: bounds[3] = f[0]; break;
    case 14: bounds[1] = f[0]; break;
    default:
      zqabrt("BDYBBX", "Invalid type found!");
  }
  // The margin is a multiple of the tracking accuracy, so bodies that merely touch still overlap.
  // dsmamx must therefore be set, which choose_accuracy does at the end of the body pass.
  const double grow = 100.0 * COMEPS.dsmamx;
  for (int j = 0; j < 3; ++j) {
    if (bounds[2 * j] != -kInf) bounds[2 * j] -= grow;
    if (bounds[2 * j + 1] != kInf) bounds[2 * j + 1] += grow;
  }
}

// Both token lists count from 1 and may hold blanks. The "+" loop has to finish first, because the
// "-" bodies are compared with the intersection it leaves in zone.
void optbbx(int& nplus, Token* plus, int& nminus, Token* minus) {
  double zone[6], body[6];
  initial_box(zone);
  for (int i = 1; i <= nplus; ++i) {
    if (plus[i].blank()) continue;
    FString<8> name(plus[i].view().substr(0, 8));
    int ibody = 0, ierr = 0;
    nm2bdy(name, ibody, ierr);
    bdybbx(ibody, body);
    for (int j = 0; j < 3; ++j) {
      zone[2 * j] = std::max(zone[2 * j], body[2 * j]);
      zone[2 * j + 1] = std::min(zone[2 * j + 1], body[2 * j + 1]);
      // Limits 0 to 5 and 6 to 9 along one axis leave 6 to 5, so no point can be in both bodies.
      // Zeroing both counts is how the caller learns that the zone is empty.
      if (zone[2 * j] >= zone[2 * j + 1]) {
        nplus = 0;
        nminus = 0;
        return;
      }
    }
  }
  for (int i = 1; i <= nminus; ++i) {
    if (minus[i].blank()) continue;
    FString<8> name(minus[i].view().substr(0, 8));
    int ibody = 0, ierr = 0;
    nm2bdy(name, ibody, ierr);
    bdybbx(ibody, body);
    for (int j = 0; j < 3; ++j) {
      // One axis without overlap is enough to separate the boxes, and subtracting a body that lies
      // outside changes nothing. The token is blanked in place and nminus stays, so readers of the
      // list must skip blanks.
      if (std::max(zone[2 * j], body[2 * j]) >= std::min(zone[2 * j + 1], body[2 * j + 1])) {
        minus[i].clear();
        break;
      }
    }
  }
}

}  // namespace zqora
