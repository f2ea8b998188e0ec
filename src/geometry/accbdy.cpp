// Run-time replacement of a body's parameters: convert the new parameters
// to the stored form of the body's type, write them over the old ones and
// invalidate the cached intersections, of every body (accbdy: the line
// counter moves on) or of this body only (chabdy).
#include <algorithm>
#include <cmath>

#include "geometry/bodies.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

void move_body(int ibody, int jtype, const double* b1, WorkTable<std::int32_t> ma, WorkTable<double> fpd,
               bool all) {
  if (ibody < 1 || ibody > GOMLOC.numb) {
    write_fmt(11, "('1',/,' *** RUN TIME MOVE: BODY NUMBER',I10,' NOT BETWEEN 1 AND',I10,' RUN STOPPED ***')",
              {ibody, GOMLOC.numb});
    zqabrt("ACCBDY", " STOP:ACCBDY-BODY-NUMBER-OUT-OF-RANGE");
  }
  const std::int32_t l = 8 * ibody - 7;
  PAREM.loop = ma[l + 1];
  PAREM.itype = ma[l + 2];
  const int itype = PAREM.itype;
  if (itype != jtype) {
    write_fmt(11, "('1',/,' *** RUN TIME MOVE: BODY TYPE MISMATCH',I5,I5,' RUN STOPPED ***')", {itype, jtype});
    zqabrt("ACCBDY", " STOP:ACCBDY-JTYPE-NE-ITYPE");
  }
  const std::int32_t k = ma[l + 6];
  if (all) PAREM.kloop += 2;
  else ma[l + 1] -= 2;
  PAREM.lri = -1000;
  PAREM.lro = 1000;
  PAREM.rin = PAREM.pinf;
  PAREM.rout = -PAREM.pinf;

  // The new parameters, b[n] the n-th given and P[n] the n-th stored.
  const double* b = b1 - 1;
  double* P = &fpd[k + 1];
  switch (itype) {
    case 2:  // SPH
      for (int n = 1; n <= 4; ++n) P[n] = b[n];
      P[5] = b[4] * b[4];
      break;
    case 3:  // RCC: the top radius is the base radius and is not stored
      for (int n = 1; n <= 7; ++n) P[n] = b[n];
      break;
    case 5:  // TRC
      for (int n = 1; n <= 8; ++n) P[n] = b[n];
      break;
    case 4:  // REC
    case 7:  // BOX
      for (int n = 1; n <= 12; ++n) P[n] = b[n];
      break;
    case 6:  // ELL
      for (int n = 1; n <= 7; ++n) P[n] = b[n];
      break;
    case 9:  // RPP
      for (int n = 1; n <= 6; ++n) P[n] = b[n];
      break;
    case 10:
    case 13:
    case 14:  // infinite cylinders: centre, A^2, B^2, max(A, B), min(A, B)
      P[1] = b[1];
      P[2] = b[2];
      P[3] = b[3] * b[3];
      if (std::fabs(b[4]) > 2e-15) {
        P[4] = b[4] * b[4];
        P[5] = std::max(b[3], b[4]);
        P[6] = std::min(b[3], b[4]);
      } else {
        P[4] = b[3] * b[3];
        P[5] = b[3];
        P[6] = b[3];
      }
      break;
    case 11:  // axis planes: the position; the axis stays
      P[1] = b[1];
      break;
    case 12: {  // PLA: unit normal and offset through the given point
      const double h = std::sqrt(b[1] * b[1] + b[2] * b[2] + b[3] * b[3]);
      if (!(h > 0.0)) zqabrt("ACCBDY", " STOP:ACCBDY-PLA-NORMAL-OF-ZERO-LENGTH");
      P[1] = b[1] / h;
      P[2] = b[2] / h;
      P[3] = b[3] / h;
      P[4] = -(P[1] * b[4] + P[2] * b[5] + P[3] * b[6]);
      P[5] = 0.0;
      P[6] = 0.0;
      break;
    }
    case 15: {  // QUA: coefficients divided by the root of the sum of their squares
      double s = 0.0;
      for (int n = 1; n <= 10; ++n) s += b[n] * b[n];
      s = std::sqrt(s);
      if (!(s > 0.0)) zqabrt("ACCBDY", " STOP:ACCBDY-QUA-COEFFICIENTS-ALL-ZERO");
      for (int n = 1; n <= 10; ++n) P[n] = b[n] / s;
      break;
    }
    case 1:
    case 8:
      write_fmt(11, "('1',/,' *** RUN-TIME ATTEMPT TO MOVE A NON MOVABLE  BODY TYPE',I5,' RUN STOPPED ***')",
                {itype});
      zqstop_error(" STOP:ACCBDY-NON-MOVABLE-BODY-TYPE");
    default:
      write_fmt(11, "('1',/,' *** RUN TIME ATTEMPT TO MOVE A NON EXISTING BODY TYPE',I5,' RUN STOPPED ***')",
                {itype});
      zqstop_error(" STOP:ACCBDY-NON-EXISTING-BODY-TYPE");
  }

  // The body's cache now holds nothing a line can match.
  ma[l + 1] = PAREM.kloop - 4;
  ma[l + 3] = PAREM.lri;
  ma[l + 4] = PAREM.lro;
  fpd[k - 1] = 0.0;
  fpd[k] = PAREM.pinf;
  fpd[k + 1] = -PAREM.pinf;
}

}  // namespace

void accbdy(int ibody, int jtype, const double* bdyfea, int, WorkTable<std::int32_t> ma,
            WorkTable<double> fpd) {
  move_body(ibody, jtype, bdyfea, ma, fpd, true);
}

void chabdy(int ibody, int jtype, const double* bdyfea, int, WorkTable<std::int32_t> ma,
            WorkTable<double> fpd) {
  move_body(ibody, jtype, bdyfea, ma, fpd, false);
}

}  // namespace zqora
