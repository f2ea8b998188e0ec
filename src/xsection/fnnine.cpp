// Exclusive nucleon-nucleon reaction channels (single and double pion
// production, deuteron + pion, lambda kaon): the square of an expansion in
// generalised Laguerre polynomials of ln(E / E_threshold).
#include <algorithm>
#include <cmath>

#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kMp = 0.93827231;
constexpr double kMn = 0.93956563;

struct Channel {
  int products[6];  // particle indices, 0 ends the list
  double ekthrs;    // threshold kinetic energy, GeV
  int nlagrr;       // order of the expansion
  double cklagr;    // scale of the logarithm
  double acoeff[11];
};

constexpr double kAlpha = 2.0;  // Laguerre index of every channel

// Entrance set 1: p p.
constexpr Channel kPp[12] = {
    {{1, 1, 23}, 0.27963, 6, 1, {203.19, -538.55, 906.9, -980.89, 665.17, -258.19, 43.649}},
    {{1, 8, 13}, 0.29231, 7, 1, {-1200.306, 3738.87, -7497.98, 10083.99, -9097.45, 5311.75, -1822.62, 280.042}},
    {{-3, 13}, 0.287371, 10, 10,
     {1.903, -1.202, 0.51314, -0.047538, 0.031542, -0.048732, -0.012537, 0.034186, -0.02383, 0.038689, -0.016152}},
    {{1, 1, 13, 14}, 0.5998, 4, 1, {0.87175, 2.7436, -3.7286, 2.788, -1.043}},
    {{-3, 13, 23}, 0.75, 4, 1, {488.92, -685.05, 527.61, -208.78, 32.373}},
    {{-3, 13, 13, 14}, 0.9284, 1, 1, {-0.42278, 0.4163}},
    {{1, 1, 13, 14, 23}, 0.91958, 4, 1, {26.062, -44.8, 46.699, -26.354, 6.1392}},
    {{8, 1, 13, 14, 23}, 0.93402, 4, 1, {19.68, -32.449, 33.329, -18.319, 4.0347}},
    {{1, 1, 23, 23}, 0.9, 3, 1, {50.553, -64.103, 42.32, -11.306}},
    {{8, 8, 13, 13}, 0.60578, 2, 1, {0.95935, 0.94904, -0.76062}},
    {{8, 1, 13, 23}, 0.8, 3, 1, {50.282, -63.216, 43.103, -12.031}},
    {{1, 17, 15}, 2.0, 2, 1, {4.7719, -2.3903, 0.5797}},
};

// Entrance set 2: n p.
constexpr Channel kNp[10] = {
    {{8, 1, 23}, 0.2798, 3, 1, {8.4438, -8.7429, 8.5462, -3.3312}},
    {{1, 1, 14}, 0.2869, 3, 1, {3.2048, -2.0695, 2.2426, -1.0246}},
    {{8, 1, 13, 14}, 0.6002, 5, 2, {2.5273, 2.1099, -5.5603, 6.2285, -4.3318, 1.3471}},
    {{1, 1, 14, 23}, 0.5866, 3, 1, {0.057113, 2.285, -1.4654, 0.16617}},
    {{-3, 13, 14}, 0.5949, 3, 1, {52.893, -69.448, 46.201, -12.265}},
    {{8, 8, 13}, 0.2869, 2, 1, {1.2549, 1.7578, -0.97854}},
    {{8, 1, 13, 13, 14, 14}, 1.2834, 3, 1, {-23.043, 32.027, -21.12, 5.4137}},
    {{8, 1, 13, 14, 23}, 0.9202, 3, 1, {12.779, -14.55, 12.366, -4.1614}},
    {{1, 1, 13, 14, 14}, 0.9282, 2, 1, {6.1323, -4.4074, 1.434}},
    {{-3, 23}, 0.275073, 10, 10,
     {1.3456, -0.84994, 0.36284, -0.033614, 0.022304, -0.034459, -0.008865, 0.024173, -0.01685, 0.027357, -0.011421}},
};

constexpr int kNreact[2] = {12, 10};

// Kinetic energy on a proton at which the product masses can just be made.
double threshold_of(double sum, double mh) { return (sum * sum - (mh + kMp) * (mh + kMp)) / (2 * kMp); }

// Threshold of a channel whose products are the isospin partners of the
// tabulated ones.
double reflected_threshold(const Channel& c, double mh) {
  double m = 0.0, mr = 0.0;
  for (int k : c.products) {
    if (k == 0) break;
    m += PART.am[k];
    mr += PART.am[PART.isosym[k]];
  }
  const double t0 = threshold_of(m, mh), t0r = threshold_of(mr, mh);
  if (std::fabs(c.ekthrs - t0) < 0.0006 * t0) return t0r * c.ekthrs / t0;
  return std::max(std::max(t0, c.ekthrs), t0r);
}

}  // namespace

double fnnine(double e, int ip, int it, int ir, bool lisfrc) {
  int jp = ip;
  double energy = e;
  bool reflected = false;
  double mh = kMp;
  if (it != 1) {
    const double mproj = ip == 1 ? kMp : kMn;
    reflected = ip != 1;
    jp = ip == 1 ? 2 : 1;
    mh = ip == 1 ? kMn : kMp;
    const double s = (kMn + mproj) * (kMn + mproj) + 2 * mproj * e;
    energy = (s - (mh + kMp) * (mh + kMp)) / (2 * kMp);
  }
  if (ir <= 0 || ir > kNreact[jp - 1]) zqstop(" STOP:FNNINE-INVALID-IR", 1);
  const Channel& c = jp == 1 ? kPp[ir - 1] : kNp[ir - 1];
  const double eth = reflected ? reflected_threshold(c, mh) : c.ekthrs;
  if (energy <= eth) return 0.0;
  const double x = c.cklagr * std::log(energy / eth);
  const double f = zqgexp(x, c.nlagrr, kAlpha, c.acoeff);
  if (lisfrc && jp == 2 && ir == 1) return f * f - snpidf(energy);
  return f * f;
}

}  // namespace zqora
