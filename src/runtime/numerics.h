// The numerical library: machine constants, special functions, sorting,
// Gaussian quadrature, zero finders and polynomial roots, table
// interpolation and kinematics.
//
// Tables passed as pointers are the system's 1-based tables: the pointer
// addresses element 1 (element 0 where a routine's table starts at 0, as
// the Legendre and Laguerre values and the Bezier control values do).
// Everything is double precision; nothing here allocates.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "records/array.h"

namespace zqora {

// A function of one double handed to the integrators and zero finders: a
// plain function or any callable object, referred to without copying or
// allocating. The callable must outlive the call it is passed to.
class NumFunc {
 public:
  NumFunc(double (*f)(double)) : call_(&call_plain) { target_.fn = f; }
  template <class F, class = std::enable_if_t<!std::is_pointer_v<std::decay_t<F>> &&
                                              !std::is_same_v<std::decay_t<F>, NumFunc> &&
                                              std::is_invocable_r_v<double, F&, double>>>
  NumFunc(F&& f) : call_(&call_object<std::remove_reference_t<F>>) {
    target_.obj = const_cast<void*>(static_cast<const void*>(&f));
  }
  double operator()(double x) const { return call_(target_, x); }

 private:
  union Target {
    void* obj;
    double (*fn)(double);
  };
  static double call_plain(Target t, double x) { return t.fn(x); }
  template <class F>
  static double call_object(Target t, double x) { return (*static_cast<F*>(t.obj))(x); }
  Target target_;
  double (*call_)(Target, double);
};

// --- Machine constants ------------------------------------------------------
// Arithmetic parameter selected by the first letter (either case): B base,
// E eps, L emax, M emin, N digits, O overflow threshold, P eps*base,
// R rounding flag, S safe minimum, U underflow threshold. Another letter
// returns the previous call's value.
double dblpri(std::string_view cmach);
// 1 underflow threshold, 2 overflow threshold, 3 eps, 4 eps*base, 5 log10(base).
double d1mach(int i);
void dblpr1(int& beta, int& t, bool& rnd, bool& ieee1);
void dblpr2(int& beta, int& t, bool& rnd, double& eps, int& emin, double& rmin, int& emax, double& rmax);
// c = a + b, rounded to double through memory.
void dblpr3(double a, double b, double& c);
void dblpr4(int& emin, double start, int base);
void dblpr5(int beta, int t, int emin, bool ieee, int& emax, double& rmax);

// --- Smaller and larger of two ------------------------------------------------
// std::fmin and std::fmax without the library call, for hot loops: the same
// result for every pair of arguments (of two equal ones the second, as the
// library gives it; of a number and a NaN, the number).
inline double fmin_inline(double x, double y) { return y != y ? x : (x < y ? x : y); }
inline double fmax_inline(double x, double y) { return y != y ? x : (x > y ? x : y); }

// --- Special functions ------------------------------------------------------
// Chebyshev series c0/2 + sum c(k) T_k(x) of n terms, cs(1..n).
double chbyev(double x, const double* cs, int n);
// Number of terms of os(1..nos) needed for accuracy eta.
int inchby(const double* os, int nos, float eta);
double asinh(double x);
double acosh(double x);
double erffun(double x);
double erfcfn(double x);
double dawsni(double x);
double besi0d(double x);
double besi1d(double x);
double ebsi0d(double x);
double ebsi1d(double x);
double besk0d(double x);
double besk1d(double x);
double ebsk0d(double x);
double ebsk1d(double x);
double gamfun(double x);
void gmfnlm(double& xmin, double& xmax);
double crlggm(double x);
// Complete elliptic integrals K and E of modulus k.
void celkef(double k, double& ck, double& ce);
// Integral of w^(n-1) ln(omemax/w) dw from omega0 to omega.
double dlgomn(double omega, double omemax, double omega0, int n);
// Legendre polynomials P0..Pl at x into p[0..l]; returns Pl(x).
double zqgndr(double x, int l, double* p);
// exp(-x/2) x^(a/2) sum c(k) L_k^(a)(x), k = 0..n, c[0..n].
double zqgexp(double x, int n, double a, const double* c);
double pllg2h(double x);
double pllog2(double x);
double pllog3(double x);

// --- Sorting and array indexing ---------------------------------------------
void iordin(int* ivect, int* icorr, int n);
void rordin(double* rvect, int* icorr, int n);
void arrndx(int jindx, int nindx, const int* ndim, int* idim);

// --- Gaussian quadrature ----------------------------------------------------
// Adaptive: rule pairs iopt 1 (6/12 points), 2 (8/16), 3 (10/20); the
// integrand is multiplied by x^nxexp. Copy 1 and copy 2 for nested use.
double zqgaus(NumFunc finteg, double xa, double xb, double epseps, int iopt, int nxexp);
double zqgau2(NumFunc finteg, double xa, double xb, double epseps, int iopt, int nxexp);
// One Gauss-Legendre rule of order iorder over the whole interval.
double zqgafx(NumFunc finteg, double xa, double xb, int iorder, int nxexp);
double zqgaf2(NumFunc finteg, double xa, double xb, int iorder, int nxexp);
double dgausf(NumFunc finteg, double xa, double xb, double epseps);
double dgaufx(NumFunc finteg, double xa, double xb);
double dgaus2(NumFunc finteg, double xa, double xb, double epseps);
double dgauf2(NumFunc finteg, double xa, double xb);
// Points xgssqd(1..n) mapped onto [xa, xb] and the weights wgssqd(1..n) of [-1, 1].
void zqgsqd(int ngssqd, double* xgssqd, double* wgssqd, double xa, double xb);
// Generalised Laguerre polynomials of degrees 0..n into plag[0..n]; returns plag[n].
double zqagrr(double x, int n, double a, double* plag);

// --- Zero finders and polynomial roots --------------------------------------
// Each returns false when the search ran out of calls, after writing so.
bool dzerof(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func);
// dzerof for a residual whose second call at one argument gives the value
// of the first and leaves the records as the first left them: the search's
// last call is at the root it returns, so the closing call there, which
// would repeat it, is left out (after too many calls the new point is still
// evaluated).
bool dzerof_repeatable(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall,
                       NumFunc func);
bool dzero2(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func);
bool dzerop(double xstrt, double xend, double& x0, double& resid, double epseps, int mxcall, NumFunc func);
void parabo(double& aa, double& bb, double& cc, double x1, double x2, double x3, double y1, double y2,
            double y3);
constexpr double xnot = -1.0e30;  // filler of radcub's slots that hold no root
void radcub(double aa0, double aa1, double aa2, double aa3, Array<double, 1, 3>& x, double& x0, int& nrad);

// --- Table interpolation ----------------------------------------------------
void e4intp(double xx, double& tintp, double xh, double x0, const double* tab, int np);
void e4aint(double xx, double* tintp, double xh, double x0, const double* tab, int np, int nar, int na0,
            int na1);
void d4intp(double xx, double& tintp, const double* xi, const double* tab, int np);
void u4intp(double xx, double& tintp, const double* xi, const double* tab, int np);
double yd2int(double x, const double* xtab, const double* ytab, int np);
double ye2int(double x, double xh, double x0, const double* ytab, int np);
// ye2int in two steps, for several tables on one abscissa grid: the place of
// x (the table interval and the weight), then the value of each table there.
struct EqualStepPlace {
  int k;     // the interval ends at points k - 1 and k (1-based)
  double u;  // the weight of point k
};
EqualStepPlace ye2int_place(double x, double xh, double x0, int np);
inline double ye2int_at(const EqualStepPlace& p, const double* ytab) {
  return ytab[p.k - 2] + p.u * (ytab[p.k - 1] - ytab[p.k - 2]);
}
double yinter(double xvalue, const double* xarray, const double* yarray, int idimen);
double zq2int(int ndim, const double* xintp, const int* nmx, const double* x, const double* f);
void inpwdt(double ecurr, const double* fmatrx, const double* ematrx, int nxbin, int nebin, const int* intlaw,
            const int* nendlw, int nintlw, double* sigpwx);
// Point-wise interpolation of nxbin quantities on an energy grid by the
// packed law jntlaw (law + 100 intlow + 10000 inthgh).
void inpwxs(double ekeneu, const double* fmatrx, const double* ematrx, int nxbin, int nebin, int jntlaw,
            double* sigpwx);
double fd0int(double epscrr, double epshl0, double epshl1, double fnhlp0, double fnhlp1);
double fid0in(double rndbpt, double epshl0, double epshl1, double fnhlp0, double fnhlp1);
double fbezie(double x, const double* pbezie);
double bezlni(double omega, double omemax, double omega1, double omega0, const double* pbezie, int nomega);

// --- Interpolation with exponential fits (records in records/expexp.h) -----
void finter(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0);
// finter on a table interpolated many times between changes: the parabola,
// end-cubic and exponential-fit coefficients of its intervals are kept from
// their first use (same results, and the same switches of EXPEXP, as finter). A new table (other arrays or number of
// points) starts afresh; forget() after the values of the same arrays change.
class FinterCache {
 public:
  static constexpr int kMaxPoints = 32;
  void forget();
  void interpolate(double xx, double& tintp, const double* xi, const double* tab, int np, int& np0);

 private:
  static constexpr int kBuckets = 512;  // buckets of [0, 1) for the interval search
  // The first interval worth trying for xx (the table in hand).
  int first_candidate(double xx);
  void find_starts();
  const double* xi_ = nullptr;
  const double* tab_ = nullptr;
  int np_ = 0;
  double parabola_[kMaxPoints][3][3] = {};
  bool parabola_set_[kMaxPoints][3] = {};
  double cubic_[2][2] = {};
  bool cubic_set_[2] = {};
  double fit_[2][4] = {};
  bool fit_set_[2] = {};
  std::uint8_t start_[kBuckets] = {};
  bool start_set_ = false;
  double start_x_[kMaxPoints] = {};  // the points the starts were found from
  int start_np_ = 0;
};
double fzero(double xx2, double xx3, double f1, double f2, double f3);
double fexpon(double xlamb);
double fexpo0(double xlamb);

// --- Kinematics and rotations -----------------------------------------------
void ttrans(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe, double& x,
            double& y, double& z);
void trans(double xo, double yo, double zo, double de, double sfe, double cfe, double& x, double& y,
           double& z);
// Four-vectors (px, py, pz, E); pout may be the same storage as pin.
void lrnitr(const double* p4syst, const double* pin, double* pout);
void lrndtr(const double* p4syst, const double* pin, double* pout);
double pslamd(double a, double b, double c);
// Kinetic energy of a particle of mass m >= 0 and momentum p, sqrt(p^2 + m^2)
// - m written as p^2 / (sqrt(p^2 + m^2) + m): the difference loses every
// digit once p^2 / m^2 nears the rounding of m (a 1E-14 GeV neutron came out
// 0.08 % low, one of 1E-18 GeV at rest).
inline double kinetic_from_momentum(double p, double m) {
  const double e = std::hypot(p, m);
  return e > 0.0 ? p / (e + m) * p : 0.0;
}
double ps2bdy(double sqrts, double am1prt, double am2prt);

}  // namespace zqora
