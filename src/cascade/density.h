// Density profiles of one nucleus: the point functions of the stored
// profiles, the folding kernels, the integrands handed to the quadratures,
// the residuals handed to the zero finders, the shell-model and droplet
// starts and setrho, which fills the density members of NCDNVP.
//
// Integrands and residuals take one double argument and read every other
// input from NCDNVP (kind jnrhvp, definition jrhodn, second definition
// jrhofl), STRHCM and CMWS. Integrands return 1e5 times their value.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/numerics/cube_root.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

// --- Point functions of the stored profiles (definition NCDNVP jrhodn) ---
double frhopn(double r, int j);   // density of kind j
double frhopn_centre(int j);      // frhopn(0, j), kept while the shape stays
double frhosf(double r);          // both kinds
double frhppn(double r, int j);   // first radial derivative
double frhspn(double r, int j);   // second radial derivative
double flappn(double r, int j);   // Laplacian
double flapsf(double r);
double flpspn(double r, int j);   // Laplacian of rho_j (rho_1 + rho_2)
double flpssf(double r);          // Laplacian of (rho_1 + rho_2)^2
double frhonc(double r);          // density truncated per kind at rdttnc
double frhinc(double r);          // nucleons of the truncated density inside r

// cosh(x) of the symmetrised Fermi density at x = r/a. The quadratures of
// the nuclear tables evaluate it millions of times per run, so e^-x is
// taken as the reciprocal of e^x rather than as a second exponential: a
// division in place of a libm call, the same value to within an ulp. The
// tails of the quadratures (out to 69 a) evaluate it far beyond x = 20,
// where e^-x < 2.1e-9 lies below half an ulp of e^x > 4.8e8 (2^-25 =
// 3.0e-8), so that the sum rounds to e^x itself and the division is skipped.
inline double density_cosh(double x) {
  const double e = std::exp(x);
  return 0.5 * (x > 20.0 ? e : e + 1.0 / e);
}

// frhopn of kind j under definition d as one callable for the quadratures,
// which evaluate it thousands of times while the shape stays: the members
// of the symmetrised Fermi shape and its hyperbolics, or the widths and
// factors of the shell-model density, are read once, and the values are
// those of frhopn.
//
// The quadratures evaluate it at the two points m + d and m - d of each node
// of a piece with midpoint m: about(m, h) and pair(about, d, m + d, m - d)
// give both values from e^(m/a), taken once for the piece, and e^(d/a),
// e^((m +- d)/a) being e^(m/a) e^(d/a) and e^(m/a) / e^(d/a): one
// exponential for each node pair in place of two. The products differ from
// the exponentials of the points by a few ulps and the roundings of the
// exponents (e^y moves by y ulps for a rounding of y, y up to (|m| + h)/a).
// The shell model, and pieces reaching beyond 300 a, where the factors could
// leave the range of a double, take the values of the points.
using gauss_adaptive::NodePair;
class DensityShape {
 public:
  DensityShape(int j, int d);
  double operator()(double r) const {
    if (shell_) [[unlikely]]
      return shell_value(r);
    return scale_ / (density_cosh(r / a_) + ch_);
  }
  struct About {
    bool shared = false;  // e^(m/a) in em
    double em = 0.0;
  };
  About about(double m, double h) const {
    About about;
    if (shell_) return about;  // no diffuseness: a_ is 0
    const double span = (std::fabs(m) + h) / a_;
    if (!(span >= 0.0 && span <= 300.0)) return about;
    about.shared = true;
    about.em = std::exp(m / a_);
    return about;
  }
  NodePair pair(const About& about, double d, double xp, double xm) const {
    if (!about.shared) return {(*this)(xp), (*this)(xm)};
    const double ed = std::exp(d / a_);
    return {of_exponential(xp, about.em * ed), of_exponential(xm, about.em / ed)};
  }

 private:
  // The symmetrised Fermi shape at r from e = e^(r/a), as density_cosh
  // forms the hyperbolic cosine.
  double of_exponential(double r, double e) const {
    const double x = r / a_;
    return scale_ / (0.5 * (x > 20.0 ? e : e + 1.0 / e) + ch_);
  }
  double shell_value(double r) const;
  bool shell_;
  double a_ = 0.0, scale_ = 0.0, ch_ = 0.0;  // a, rho0 sinh(c/a), cosh(c/a)
  // Shell model: the s width and factor; the p width, its square, the p
  // parameter a_p, the factor and the constant of the p polynomial.
  double bs_ = 0.0, s_factor_ = 0.0;
  bool p_shell_ = false;
  double bp_ = 0.0, bp2_ = 0.0, ap_ = 0.0, p_factor_ = 0.0, p_const_ = 0.0;
  bool same_width_ = false;  // p width equal to the s width: one Gaussian serves both
};

// Symmetrised Fermi helpers: hyperbolics as (e^x +- e^-x)/2, and the same
// with the overflow guard above gamma = 69.07755278982137.
double zcosh(double x);
double zsinh(double x);
void guarded_cosh_sinh(double gamma, double& ch, double& sh);
// c of the profile with sharp radius R and gamma = c/a.
double sf_radius_from_sharp(double rsharp, double gamma);
// Mean-square radius of a symmetrised Fermi shape.
inline double sf_msr(double c, double a) {
  const double x = 3.141592653589793 * a / c;
  return 0.6 * c * c * (1.0 + (7.0 / 3.0) * x * x);
}
// Shell-model mean-square radius.
double sm_msr(double bs, double bp, double ap, double np, double n);

// --- Kernels ---
double fparff(double r, double s);  // exponential kernel of rms s
double frvyuk(double r, double s);  // r times the Yukawa kernel of rms s

// --- Integrands ---
double frrhws(double r);
double frmsws(double r);
double frrhsf(double r);
double frrhpn(double r);
double frrhnc(double r);
double fcolsf(double r);
double frhave(double r);
double fpfrav(double r);
double fekfav(double r);
double fpfcav(double r);
double fefcav(double r);
double fllppn(double r);
double fllspn(double r);
double frhrpn(double r);
double frhflr(double r);
double frhfly(double r);

// frrhpn, frhrpn and frhflr of kind NCDNVP jnrhvp under definition jrhodn
// as callables for the quadratures: the shape (and for the fold the kernel
// range of jrhodn and jrhofl) is read once, the values are the integrands'.
// The quadratures take them a node pair at a time (pair, from the shared
// exponentials of DensityShape::pair).
class WeightedDensity {  // frrhpn: 4 pi 1e5 r^2 rho
 public:
  WeightedDensity();
  double operator()(double r) const { return 1256637.0614359172 * r * r * rho_(r); }
  DensityShape::About about(double m, double h) const { return rho_.about(m, h); }
  NodePair pair(const DensityShape::About& about, double d, double xp, double xm) const {
    const NodePair rho = rho_.pair(about, d, xp, xm);
    return {1256637.0614359172 * xp * xp * rho.plus, 1256637.0614359172 * xm * xm * rho.minus};
  }

 private:
  DensityShape rho_;
};
class MomentDensity {  // frhrpn: 1e5 r rho
 public:
  MomentDensity();
  double operator()(double r) const { return 1e5 * r * rho_(r); }
  DensityShape::About about(double m, double h) const { return rho_.about(m, h); }
  NodePair pair(const DensityShape::About& about, double d, double xp, double xm) const {
    const NodePair rho = rho_.pair(about, d, xp, xm);
    return {1e5 * xp * rho.plus, 1e5 * xm * rho.minus};
  }

 private:
  DensityShape rho_;
};
class FoldedDensity {  // frhflr: 4 pi 1e5 r^2 rho times the exponential kernel
 public:
  FoldedDensity();
  double operator()(double r) const {
    return 1256637.0614359172 * r * r * rho_(r) * (std::exp(-r / r0_) / norm_);
  }
  // The pairs of points share e^(-m/r0) of the kernel as the shape shares
  // e^(m/a), within the same 300 ranges.
  struct About {
    DensityShape::About rho;
    bool shared = false;  // e^(-m/r0) in km
    double km = 0.0;
  };
  About about(double m, double h) const {
    About about{rho_.about(m, h)};
    const double span = (std::fabs(m) + h) / r0_;
    if (!(span >= 0.0 && span <= 300.0)) return about;
    about.shared = true;
    about.km = std::exp(-m / r0_);
    return about;
  }
  NodePair pair(const About& about, double d, double xp, double xm) const {
    const NodePair rho = rho_.pair(about.rho, d, xp, xm);
    double kp, km;
    if (about.shared) {
      const double kd = std::exp(d / r0_);
      kp = about.km / kd, km = about.km * kd;
    } else {
      kp = std::exp(-xp / r0_), km = std::exp(-xm / r0_);
    }
    return {1256637.0614359172 * xp * xp * rho.plus * (kp / norm_),
            1256637.0614359172 * xm * xm * rho.minus * (km / norm_)};
  }

 private:
  DensityShape rho_;
  double r0_, norm_;  // the kernel's range and 8 pi r0^3 (fparff)
};
// frrhws and frmsws as callables: the Woods-Saxon members (and the
// nucleon count of frmsws) are read once.
class WsDensity {  // frrhws: 4 pi 1e5 r^2 rho_ws
 public:
  WsDensity();
  double operator()(double r) const { return 1256637.0614359172 * r * r * value(r); }
  double value(double r) const { return rho0_ / (1.0 + std::exp((r - c_) / a_)); }

 private:
  double rho0_, c_, a_;
};
class WsMoment {  // frmsws: 4 pi 1e5 r^4 rho_ws / A
 public:
  WsMoment();
  double operator()(double r) const { return 1256637.0614359172 * r * r * r * r * rho_.value(r) / abtar_; }

 private:
  WsDensity rho_;
  double abtar_;
};

// --- Residuals of the set-up of one nucleus ---
double setrms(double d);
double finrms(double d);
double setrsm(double rho);
double finrsm(double r);
double finrws(double c);
double finrsf(double c);
double finrvp(double c);
double finrnc(double r);
double fincpv(double c);
double fincrd(double c);
double finvpo(double v);
double finvpe(double v);
double finspa(double s);
double finspe(double s);

// --- Density finders ---
double fincac(double gamma);
double fincoa(double gamma);
double finfpn(double c);
double finupn(double c);

// --- Starts and the density set-up ---
void shlmpr(int jn, int jz, double asshsm[2], double apshsm[2], int lout);
void shlmdl(int jn, int jz, bool lpnrho, int lout);
double adrpmd(int jn, int jz, double ar1o3, double blcrhp, double blcrhn, int lout);
void droplt(int jn, int jz, double blcrhp, double& blcrhn, double fpnblc, double dpnblc, int lout);
void setrho(const int jnz[2], bool lpnrho, bool lshmdl, bool lrhfl2, bool lrhfl3, int irhfl1, double skindp,
            double fpnblc, double dpnblc, const double folrms[4], double rmsprt, double vpsfa2, double vpsfpi,
            int lout);

// Radial edge of the outermost bin where the local Fermi energy of kind
// inc plus ekcjnc is positive.
double frdpft(double ekcjnc, int inc, const double* radsft, const double* vposft, const double* vcosft,
              const double* vpesft);

}  // namespace zqora

namespace zqora {

// The Coulomb table of the current nucleus (RESNUC ichtar protons, proton
// density of definition 1); returns the potential energy of a unit
// positive charge at the centre (GeV).
double fvcini(double dummy);
// That potential at r (fm), from the table of the last fvcini.
double fvcoul(double r);
double fvvcou(double r);

// One interval k of the Coulomb table: its lower edge k dr, the table value
// there and table[k + 1] - table[k], as the look-up forms them, side by
// side so that one look-up reads one place.
struct CoulombNode {
  double edge = 0.0, value = 0.0, rise = 0.0;
};

// fvcoul as one object for the quadratures, which look the table up
// thousands of times per bin: the table is checked against the proton
// shape once (the shape stays while it is integrated) and the values are
// those of fvcoul.
class CoulombLookup {
 public:
  CoulombLookup();
  // fvcoul(r).
  double potential(double r) const {
    if (r >= rmax_) return outer_ / r;
    const int k = std::min(static_cast<int>(r / dr_), last_);
    const CoulombNode& n = nodes_[k];
    const double x = (r - n.edge) / dr_;
    return n.value + x * n.rise;
  }

 private:
  const CoulombNode* nodes_ = nullptr;
  double rmax_ = 0.0, dr_ = 0.0, outer_ = 0.0;
  int last_ = 0;  // the last interval of the table
};

// fvvcou as one callable for the quadratures of the bin means, per length
// (CMWS lexphl) or per volume as a type, so that the weight is chosen once
// per mean and not at every point.
template <bool PerLength>
class WeightedCoulomb : public CoulombLookup {
 public:
  double operator()(double r) const { return potential(r) * (PerLength ? 1e5 : 1256637.0614359172 * r * r); }
};

}  // namespace zqora

namespace zqora {

// The saturation function (1 - e^-x)/x.
double fsatpn(double x);
// The symmetrised Fermi potential shape of kind i of slot NCDNVP jbouvp.
double fscsws(double r, int i);
// The potential (GeV) of kind i at r of slot 1 and slot 2.
double fvposf(double r, int i);
double fvpesf(double r, int i);
// Whether the slot-2 potential of kind i is the slot-1 potential at every
// radius (same family and members, same density definition).
bool slots_agree(int i);
// Ratio of the slot-2 to the slot-1 potential of kind ip.
double ftmrad(double r, int ip);
double fttmrd(double r);
// Integrands of the potentials of kind NUCGE3 ipwell.
double fvvpsf(double r);
double fvvesf(double r);
double fvqpsf(double r);
double fvqesf(double r);

// fvvpsf (slot 1) or fvvesf (slot 2) of kind i as one callable for the
// quadratures of the bin means, which evaluate it thousands of times per
// bin with the records unchanged: the tapered family of options 400 to 499
// reads the members it needs (the density's shape, the central density and
// for protons the Coulomb table, which must be current) once, and gives the
// same values as the integrands; every other family goes through them. The
// quadratures take the tapered family a node pair at a time (pair).
class WeightedPotential {
 public:
  WeightedPotential(int slot, int i);
  double operator()(double r) const {
    if (!prepared_) return through_integrand(r);
    return weighted(r, [&] { return rho_(r); });
  }
  // The pairs of points of the tapered family share the exponentials of
  // the density's shape (DensityShape::pair); the other families take the
  // values of the points.
  DensityShape::About about(double m, double h) const {
    return prepared_ ? rho_.about(m, h) : DensityShape::About{};
  }
  NodePair pair(const DensityShape::About& about, double d, double xp, double xm) const {
    if (!prepared_) return {through_integrand(xp), through_integrand(xm)};
    const NodePair rho = rho_.pair(about, d, xp, xm);
    return {weighted(xp, [&] { return rho.plus; }), weighted(xm, [&] { return rho.minus; })};
  }

 private:
  double through_integrand(double r) const;
  // The weighted tapered potential at r, rho() giving the density there.
  template <class Rho>
  double weighted(double r, const Rho& rho) const {
    return (per_length_ ? 1e5 : 1256637.0614359172 * r * r) * tapered(r, rho);
  }
  // tapered of model 400; its value at the cut is a value of the shape.
  template <class Rho>
  double tapered(double r, const Rho& rho) const {
    if (r < rcut_) return inner(r, rho());
    if (r >= rout_) return 0.0;
    if (!edge_set_) {
      edge_ = inner(rcut_, rho_(rcut_));
      edge_set_ = true;
    }
    return edge_ * (rout_ - r) / (rout_ - rcut_);
  }
  // tapered_inner of model 400, term by term, with the density rho at r.
  double inner(double r, double rho) const {
    const double pf = pmax_ * cube_root(rho / centre_);
    const double ef = std::sqrt(pf * pf + mass_sq_) - mass_;
    return -ef - b_ - (i_ == 1 ? coulomb_->potential(r) : 0.0);
  }
  int slot_, i_;
  DensityShape rho_;  // the density of kind i under the definition in use
  std::optional<CoulombLookup> coulomb_;  // protons of the tapered family
  bool prepared_ = false, per_length_ = false;  // per_length_: CMWS lexphl
  double pmax_ = 0.0, centre_ = 0.0, b_ = 0.0, mass_ = 0.0, mass_sq_ = 0.0;
  double rcut_ = 0.0, rout_ = 0.0;
  mutable bool edge_set_ = false;
  mutable double edge_ = 0.0;  // the inner form at rcut
};

}  // namespace zqora

namespace zqora {

void setipw(int kind, bool flag);
void shoipw(int& kind, bool& flag);
double fincvp(double c);
double finvpc(double c);
// The folded potential of slot NCDNVP jbouvp from the central depths vp,
// vn (GeV, positive attracts), the nucleon-nucleon rms range rnn and the
// base definition (1, or 5 when ibase is non-zero).
void setflv(const int jnz[2], double vp, double vn, double rnn, int ibase, int lout);

}  // namespace zqora

namespace zqora {

// The shape-consistent potential of slot NCDNVP jbouvp (base definition
// jrhodn) from the central depths, the edge depths at the edge radii and
// r_NN (mode > 0: given; mode <= 0: searched and returned).
void sscncp(double dp, double dn, double ep, double en, double rp, double rn, double& rnn, int mode, int lout);
void setvrm(int mode, double rnn);
// The symmetrised Fermi shape (vpcpsf, vpapsf, vp0psf, vrmssf, vreqsf of
// kind i, slot j) of the base definition d folded with the Yukawa range
// rnn, and the folded central density into definition j + 6. Under a
// search (nested, with dzero2) a shape equation without a sign change in
// its interval gives false; otherwise the zero finder's abort ends the run.
bool fit_folded_shape(int i, int j, int d, double rnn, bool nested);
double finvrm(double rnn);

}  // namespace zqora
