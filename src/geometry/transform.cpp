// The four operations that move points and directions between the old and
// the new frame of a coordinate transformation of RTDFCM. An index outside
// 1..9999 leaves the arrays untouched (callers pass 0 for "none").
#include "geometry/transform.h"

#include "records/chrtdf.h"

namespace zqora {

// Adds the offset first and then applies rtmtrx; undotr has to take the steps in the opposite
// order. With an identity matrix and offset 1 in x, x = 2 becomes 3.
void dotrsf(int n, double* x, double* y, double* z, int irot) {
  if (irot < 1 || irot > MXROTR) return;
  const auto& R = RTDFCM.rtmtrx;
  const double o1 = RTDFCM.rtofst(1, irot), o2 = RTDFCM.rtofst(2, irot), o3 = RTDFCM.rtofst(3, irot);
  for (int i = 0; i < n; ++i) {
    // All three coordinates are copied before x[i] is overwritten, since the later rows still need
    // the old values.
    const double a = x[i] + o1, b = y[i] + o2, c = z[i] + o3;
    x[i] = a * R(1, 1, irot) + b * R(1, 2, irot) + c * R(1, 3, irot);
    y[i] = a * R(2, 1, irot) + b * R(2, 2, irot) + c * R(2, 3, irot);
    z[i] = a * R(3, 1, irot) + b * R(3, 2, irot) + c * R(3, 3, irot);
  }
}

// Applies rimtrx and then subtracts the offset, which reverses dotrsf as long as rimtrx is the
// inverse of rtmtrx. In the example above, 3 goes back to 2.
void undotr(int n, double* x, double* y, double* z, int irot) {
  if (irot < 1 || irot > MXROTR) return;
  const auto& Q = RTDFCM.rimtrx;
  const double o1 = RTDFCM.rtofst(1, irot), o2 = RTDFCM.rtofst(2, irot), o3 = RTDFCM.rtofst(3, irot);
  for (int i = 0; i < n; ++i) {
    const double a = x[i], b = y[i], c = z[i];
    x[i] = a * Q(1, 1, irot) + b * Q(1, 2, irot) + c * Q(1, 3, irot) - o1;
    y[i] = a * Q(2, 1, irot) + b * Q(2, 2, irot) + c * Q(2, 3, irot) - o2;
    z[i] = a * Q(3, 1, irot) + b * Q(3, 2, irot) + c * Q(3, 3, irot) - o3;
  }
}

// Directions take the matrix of dotrsf without the offset, because a shift of origin does not turn
// a vector. The result is not renormalised.
void dortno(int n, double* x, double* y, double* z, int irot) {
  if (irot < 1 || irot > MXROTR) return;
  const auto& R = RTDFCM.rtmtrx;
  for (int i = 0; i < n; ++i) {
    const double a = x[i], b = y[i], c = z[i];
    x[i] = a * R(1, 1, irot) + b * R(1, 2, irot) + c * R(1, 3, irot);
    y[i] = a * R(2, 1, irot) + b * R(2, 2, irot) + c * R(2, 3, irot);
    z[i] = a * R(3, 1, irot) + b * R(3, 2, irot) + c * R(3, 3, irot);
  }
}

// Direction counterpart of undotr: a point and its direction must go through the same pair with
// the same irot.
void undrto(int n, double* x, double* y, double* z, int irot) {
  if (irot < 1 || irot > MXROTR) return;
  const auto& Q = RTDFCM.rimtrx;
  for (int i = 0; i < n; ++i) {
    const double a = x[i], b = y[i], c = z[i];
    x[i] = a * Q(1, 1, irot) + b * Q(1, 2, irot) + c * Q(1, 3, irot);
    y[i] = a * Q(2, 1, irot) + b * Q(2, 2, irot) + c * Q(2, 3, irot);
    z[i] = a * Q(3, 1, irot) + b * Q(3, 2, irot) + c * Q(3, 3, irot);
  }
}

}  // namespace zqora
