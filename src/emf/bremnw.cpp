// Bremsstrahlung of the electron or positron at the top of the shower
// stack: the photon energy from the medium's sampling tables, interpolated
// in ln T between the two table energies around the particle's, and the
// emission angle from a screened, Coulomb-corrected distribution.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "records/atffac.h"
#include "records/blnkcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

bool lzzero = false;  // the last interaction found no cross section

// The three tables of the work area, as doubles.
double brmbrr(int i) { return BLNKCM.gmstor(i); }
double brmexp(int i) { return BLNKCM.gmstor(i); }
double brmsig(int i) { return BLNKCM.gmstor(i); }

// (rho^eta - 1) / eta, with its limit ln rho at eta = 0.
double power_rise(double rho, double eta, double rhoeta) {
  return std::fabs(eta) > 1e-12 ? (rhoeta - 1.0) / eta : std::log(rho);
}

// One table energy: its block starts, kinetic energy and beta^2.
struct Node {
  int i = 0, j = 0, l = 0;
  double t = 0.0, beta2 = 0.0;
};

// A bin of a node: its lower reduced photon energy, exponent and rho^eta,
// the linear density in xi (b at xi = 0, a at xi = 1) and the lower bound
// of xi.
struct Bin {
  double klo = 1.0, eta = 1.0, rhoeta = 1.0, a = 0.0, b = 0.0, xis = 0.0;
};

Node node(int k, int il, int m) {
  const Emfbrm& e = EMFBRM;
  Node nd;
  nd.i = e.ind0br(il, m) + e.indsum[k];
  nd.j = e.jnd0br(il, m) + e.jndsum(k);
  nd.l = e.lnd0br(il, m) + e.indsum[k];
  nd.t = std::exp(e.althbr[m] - e.alktld[k]);
  const double r = EMFSWT.ameemf / (EMFSWT.ameemf + nd.t);
  nd.beta2 = (1.0 - r) * (1.0 + r);
  return nd;
}

// Bin ik of a node (the bin between aktild(ik) and aktild(ik - 1)).
Bin bin_of(const Node& nd, int ik) {
  const auto& a = EMFBRM.aktild;
  Bin b;
  b.klo = a[ik];
  b.eta = brmexp(nd.l + ik);
  const double rho = a[ik - 1] / a[ik];
  b.rhoeta = std::pow(rho, b.eta);
  const double h = a[ik] * nd.t * power_rise(rho, b.eta, b.rhoeta);
  b.a = rho * h * brmsig(nd.j + 1 + ik - 1) / b.rhoeta;
  b.b = h * brmsig(nd.j + 1 + ik);
  return b;
}

// The integral of the linear density of b from xi to 1.
double upper_integral(const Bin& b, double xi) { return (b.a + b.b + xi * xi * (b.b - b.a)) / 2.0 - xi * b.b; }

// The part of bin n+1 of a node above the primary's reduced threshold.
Bin partial_piece(const Node& nd, int n, double akctff) {
  Bin b = bin_of(nd, n + 1);
  const double cf = std::pow(akctff / b.klo, b.eta);
  b.xis = std::fabs(b.eta) > 1e-12 ? (cf - 1.0) / (b.rhoeta - 1.0)
                                   : std::log(akctff / b.klo) / std::log(EMFBRM.aktild[n] / b.klo);
  return b;
}

// xi in [xis, 1] at which the integral of the linear density from xis
// reaches s.
double solve_xi(const Bin& b, double s) {
  const double a = b.a - b.b, c = -2.0 * (b.xis * b.b + s) - a * b.xis * b.xis;
  if (std::fabs(a) <= 5e-16 * b.b) return -c / (2.0 * b.b);
  return (std::sqrt(b.b * b.b - a * c) - b.b) / a;
}

// The reduced photon energy for residual s of the chosen node: in the
// partial piece, else in the bins walked upward in photon energy; 1 when
// every bin is passed.
double reduced_photon_energy(const Node& nd, int n, const Bin& piece, double sigpa0, double s) {
  if (s < sigpa0) {
    const double xi = solve_xi(piece, s);
    return piece.klo * std::pow(1.0 + (piece.rhoeta - 1.0) * xi, 1.0 / piece.eta);
  }
  s -= sigpa0;
  for (int ik = n; ik >= 1; --ik) {
    const double integral = brmbrr(nd.i + 1 + ik);
    if (s >= integral) {
      s -= integral;
      continue;
    }
    const Bin b = bin_of(nd, ik);
    const double xi = solve_xi(b, s);
    return b.klo * std::pow(1.0 + (b.rhoeta - 1.0) * xi, 1.0 / b.eta);
  }
  return 1.0;
}

// The lower node: the last table energy below the particle's (or on it).
int lower_node(double akctff, int m) {
  const Emfbrm& e = EMFBRM;
  if (akctff < e.aktild[14])
    return 14 + static_cast<int>((e.alktld[14] - e.althbr[m] + EMFAUX.elke) / e.abrmrt[m] * 0.999999999999999);
  const int n = 15 - static_cast<int>(akctff / 0.1 * 0.999999999999999);
  if (n > 6) return n;
  for (int i = 6; i >= 1; --i)
    if (e.aktild[i] > akctff) return i;
  return 0;
}

// The photon of zero energy of a vanishing cross section.
void zero_cross_section(int npold) {
  for (int unit : {11, 15}) {
    write_free(unit, {" *** Warning: rounding caused an e-/e+ to undergo       ***"});
    write_free(unit, {" ***          bremsstrahlung when cross section is zero ***"});
  }
  Emfstk& s = EMFSTK;
  emf_unpolarise(npold);
  const int np = npold + 1;
  s.npemf = np;
  emf_copy_parent(npold, np);
  s.etemf[np] = s.pmemf[np] = 0.0;
  s.ichemf[np] = 0;
  s.cmpemf[np] = 0.0;
  s.uemf[np] = s.uemf[npold];
  s.vemf[np] = s.vemf[npold];
  s.wemf[np] = s.wemf[npold];
  emf_unpolarise(np);
  --s.lloemf[npold];
}

// The target element of the emission angle.
int target_element(int m) {
  const Emfcmp& c = EMFCMP;
  const int s0 = c.ic0emf[m] + 1, n = c.iclemf[m];
  if (n < 2) return static_cast<int>(std::lround(c.zetemf[s0]));
  double cum[MXEMEL];
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    const int z = static_cast<int>(std::lround(c.zetemf[s0 + k]));
    sum += c.pzemf[s0 + k] * z * (z + ATFFAC.xsielz[z]);
    cum[k] = sum;
  }
  const double r = zqrndm() * sum;
  for (int k = 0; k < n; ++k)
    if (cum[k] >= r) return static_cast<int>(std::lround(c.zetemf[s0 + k]));
  return static_cast<int>(std::lround(c.zetemf[s0 + n - 1]));
}

// The screening function of the angular distribution.
double screening(double y) {
  const Breang& g = BREANG;
  if (y >= g.yphimx) return g.phib00 / (y * y);
  if (y <= 0.1) return std::log(y) + g.phic0 + g.phid0 * y * y;
  const double t = (std::log(y) - g.alymin) / g.alyrat + 1.0;
  const int l = static_cast<int>(t);
  return g.phiytb[l] + (t - l) * (g.phiytb[l + 1] - g.phiytb[l]);
}

// The emission angle of photon k from a particle of total energy e leaving
// with e1, on element z.
class EmissionAngle {
 public:
  EmissionAngle(double e, double e1, double k, int z) : e_(e), z_(z) {
    const double m = EMFSWT.ameemf;
    delta_ = k * m / (2.0 * e * e1);
    ldelta_ = std::log(delta_);
    p0_ = std::sqrt((e - m) * (e + m));
    const double p1 = std::sqrt((e1 - m) * (e1 + m));
    const double beta0 = p0_ / e, beta1sq = (1.0 + m / e1) * (1.0 - m / e1);
    const double x = (m / e) * (m / e);
    epmnsp_ = x < 0.001 ? (e * x / 2.0) * (1.0 + (x / 4.0) * (1.0 + (x / 2.0) * (1.0 + 0.625 * x))) : e - p0_;
    ximin_ = epmnsp_ / (e + p0_);
    eps_ = e1 / e;
    coef0_ = 1.5 * eps_ * eps_ + 1.5 - eps_;
    coef1_ = (eps_ * eps_ + 1.0) / coef0_;
    coef2_ = (eps_ * eps_ + 1.0 - eps_) / coef0_;
    const double g = (0.1 * e1 / m) * (0.1 * e1 / m);
    f_ = ATFFAC.fclmbz[z] * g / (g + 1.0);
    if (beta1sq < 0.81 * beta0 * beta0) {
      const double c = -0.04585062164836062 * z, beta1 = p1 / e1;
      if (beta1sq > 1e-4) {
        f_ -= std::max(0.0, ((1.0 - std::exp(c / beta0)) - (1.0 - std::exp(c / beta1)) * beta1 / beta0) * 0.75 / coef0_);
      } else {
        f_ = -(0.75 / coef0_) * (1.0 - std::exp(c / beta0));
      }
    }
    majorant();
  }

  // xi of the accepted sample (1 - xi (E + p0) ... as in cos(theta)).
  double sample() {
    double xi = ximin_;
    for (long trial = 1;; ++trial) {
      const double r = zqrndm();
      double major = v_;
      if (r < proba_) {
        xi = ximin_ + deltaa_ * r / proba_;
      } else {
        xi = xitr_ + deltab_ * (r - proba_) / (1.0 - proba_);
        major = p2_;
      }
      const double y = delta_ / (xi * ATFFAC.gmoliz[z_]);
      const double acc =
          (((eps_ * eps_ + 1.0 - 4.0 * eps_ * xi * (1.0 - xi)) / coef0_) * (screening(y) + gamma_) + 1.0) / major;
      if (trial >= kMaxEmfTrials) {
        emf_trial_warning("BREMNW");
        return xi;
      }
      if (acc < 0.0) {
        ++iprmx_;
        f_ = lowered_f();
        if (iprmx_ < 3) majorant();
        continue;
      }
      if (zqrndm() <= acc) return xi;
    }
  }

  double cos_theta(double xi, double& sinth) const {
    const double c = (e_ - epmnsp_ / xi) / p0_;
    if (c > 0.9999) {
      const double r = e_ / p0_;
      const double s2 = ((1.0 - xi) / (xi * xi)) * (r - 1.0) * (xi * (r + 1.0) - (r - 1.0));
      sinth = std::sqrt(std::max(0.0, s2));
      return std::sqrt(std::max(0.0, 1.0 - s2));
    }
    sinth = std::sqrt((1.0 - c) * (1.0 + c));
    return c;
  }

 private:
  double lowered_f() const { return std::max(0.01, 0.9 * (-0.5 - ldelta_ - EMFSWT.ameemf / e_)); }
  double v_of_gamma() const { return 1.0 + (gamma_ >= 0.0 ? coef1_ : coef2_) * gamma_; }

  // The two-piece majorant of the distribution in xi.
  void majorant() {
    gamma_ = -2.0 - f_ - ldelta_;
    v_ = v_of_gamma();
    while (v_ < 0.0 && iprmx_ < 3) {
      ++iprmx_;
      f_ = lowered_f();
      if (iprmx_ <= 2) {
        gamma_ = -2.0 - f_ - ldelta_;
        v_ = v_of_gamma();
      }
    }
    const double gbar = BREANG.phic0 + ldelta_ + gamma_ - ATFFAC.algmlz[z_];
    const double b = gbar >= 0.0 ? coef1_ * (gbar + 0.5) + 1.0 : coef2_ * gbar + 1.0 + 0.5 * coef1_;
    const double xit = std::max(delta_ / ATFFAC.gmoliz[z_], (b - ximin_ * v_) / (b + v_));
    if (xit >= 1.0) {
      proba_ = 1.0;
      deltaa_ = 1.0 - ximin_;
      return;
    }
    xitr_ = std::max(ximin_, xit);
    p2_ = gbar >= 0.0 ? coef1_ * (gbar - std::log(xitr_)) + 1.0 : coef2_ * gbar + 1.0 - coef1_ * std::log(xitr_);
    deltab_ = 1.0 - xitr_;
    if (ximin_ < xitr_) {
      deltaa_ = xitr_ - ximin_;
      proba_ = 1.0 / (p2_ * deltab_ / (deltaa_ * v_) + 1.0);
    } else {
      proba_ = 0.0;
      deltaa_ = 0.0;
    }
  }

  double e_, delta_ = 0, ldelta_ = 0, p0_ = 0, epmnsp_ = 0, ximin_ = 0, eps_ = 0;
  double coef0_ = 0, coef1_ = 0, coef2_ = 0, f_ = 0, gamma_ = 0, v_ = 0;
  double proba_ = 1, deltaa_ = 0, deltab_ = 0, xitr_ = 0, p2_ = 0;
  int z_, iprmx_ = 0;
};

// The photon and the degraded particle on the stack, the lower energy on
// top; the charged particle keeps its direction.
void store_products(int npold, double esg, double ese, const Vec3& dir, double p0, const Vec3& d0) {
  Emfstk& s = EMFSTK;
  const int np = npold + 1;
  const double m = EMFSWT.ameemf, p1 = std::sqrt(std::max(0.0, (ese - m) * (ese + m)));
  emf_copy_parent(npold, np);
  emf_unpolarise(npold);
  emf_unpolarise(np);
  const int photon = ese >= esg ? np : npold, charged = ese >= esg ? npold : np;
  if (charged == np) {
    s.ichemf[np] = s.ichemf[npold];
    s.cmpemf[np] = s.cmpemf[npold];
  }
  s.etemf[charged] = ese;
  s.pmemf[charged] = p1;
  s.uemf[charged] = d0.x;
  s.vemf[charged] = d0.y;
  s.wemf[charged] = d0.z;
  s.ichemf[photon] = 0;
  s.cmpemf[photon] = 0.0;
  s.etemf[photon] = s.pmemf[photon] = esg;
  s.uemf[photon] = dir.x;
  s.vemf[photon] = dir.y;
  s.wemf[photon] = dir.z;
  RESNUC.ichbln = 0;
  RESNUC.pxres = (p0 - p1) * d0.x - esg * dir.x;
  RESNUC.pyres = (p0 - p1) * d0.y - esg * dir.y;
  RESNUC.pzres = (p0 - p1) * d0.z - esg * dir.z;
}

}  // namespace

void bremnw(int mmat) {
  Emfstk& s = EMFSTK;
  const int npold = s.npemf;
  ++s.lloemf[npold];
  RESNUC.ichbln = 0;
  const Emfbrm& eb = EMFBRM;
  if (!eb.lnwbrm[mmat]) zqabrt("BREMNW", "OLD PEGS/PEMF DATA NO LONGER SUPPORTED");
  emf_stack_room("Bremnw");
  const double e = s.etemf[npold], p0 = s.pmemf[npold], m = EMFSWT.ameemf;
  const Vec3 d0{s.uemf[npold], s.vemf[npold], s.wemf[npold]};
  const int il = (s.ichemf[npold] + 3) / 2;
  const double beta02 = (1.0 - m / e) * (1.0 + m / e);
  RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
  s.npemf = npold + 1;
  const double t = EMFAUX.eke, akctff = (eb.thbrem[mmat] - m) / t;
  if (akctff >= 1.0) {
    zero_cross_section(npold);
    return;
  }
  const int n = lower_node(akctff, mmat);
  const Node lo = node(n, il, mmat), hi = node(n + 1, il, mmat);
  if (!(brmbrr(hi.i + 1) > 0.0) && !(brmsig(hi.j + 1 + n + 1) > 0.0) && !(brmsig(hi.j + 1 + n + 2) > 0.0)) {
    for (int unit : {11, 15}) write_free(unit, {" *** BREMNW:LZZERO,ICHEMF,EPRIM", s.ichemf[npold], e});
    lzzero = true;
    s.npemf = npold;
    return;
  }
  // The partial pieces of bin n+1 above the primary's reduced threshold.
  const Bin p1 = partial_piece(lo, n, akctff);
  const double sigpa1 = upper_integral(p1, p1.xis), sigtot1 = brmbrr(lo.i + 1) + sigpa1;
  const Bin p2 = partial_piece(hi, n, akctff);
  const double d = brmbrr(hi.i + 1 + n + 1);
  const double c = std::min(p2.xis * (p2.b + p2.xis * (p2.a - p2.b) / 2.0), d);
  const double sigtot2 = brmbrr(hi.i + 1) - c, sigpa2 = d - c;
  double w1 = (eb.althbr[mmat] - EMFAUX.elke - eb.alktld[n + 1]) / (eb.alktld[n] - eb.alktld[n + 1]), w2 = 0.0;
  if (w1 < 1e-15) {
    w1 = 0.0;
    w2 = 1.0;
  } else {
    w2 = 1.0 - w1;
    if (w2 < 1e-15) {
      w1 = 1.0;
      w2 = 0.0;
    }
  }
  const double sigave = (w1 * lo.beta2 * sigtot1 + w2 * hi.beta2 * sigtot2) / beta02;
  if (sigave <= 1e-30) {
    zero_cross_section(npold);
    return;
  }
  const double r = zqrndm(), q1 = lo.beta2 * w1 * sigtot1 / (sigave * beta02);
  const double kappa = r < q1 ? reduced_photon_energy(lo, n, p1, sigpa1, sigtot1 * r / q1)
                              : reduced_photon_energy(hi, n, p2, sigpa2, (r - q1) / (1.0 - q1) * sigtot2);
  const double esg = kappa * t, ese = e - esg;
  const int z = target_element(mmat);
  EmissionAngle angle(e, ese, esg, z);
  const double xi = angle.sample();
  double sinth = 0.0;
  const double costh = angle.cos_theta(xi, sinth);
  double cphi = 0.0, sphi = 0.0;
  sample_azimuth(cphi, sphi);
  const Vec3 dir = emf_rotate(sinth, costh, cphi, sphi, d0.x, d0.y, d0.z);
  store_products(npold, esg, ese, dir, p0, d0);
}

}  // namespace zqora
