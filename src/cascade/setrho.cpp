// setrho: the proton and neutron density profiles of one nucleus (charge-
// like, point, folded with the projectile size, pion potential), stored as
// shape parameters in NCDNVP.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "cascade/density.h"
#include "records/cmpisg.h"
#include "records/ncdnvp.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;
constexpr double kFourPi3 = 4.1887902047863905;
constexpr double kPim32 = 0.17958712212516656;
constexpr double kP23 = 0.11972474808344435;
constexpr double kRange = 69.07755278982137;
constexpr double kGammaMax = 34.538776394910684;
constexpr double kTiny = 5e-16;

float sp(double x) { return static_cast<float>(x); }

// The inputs of one call.
struct Input {
  int n[3];  // n[1] = Z, n[2] = N
  int a;
  double a13;
  bool lpnrho, lrhfl2, lrhfl3;
  int irhfl1;
  double skindp, fpnblc, dpnblc;
  const double* folrms;  // folrms[k - 1], k = 1..4
  double rmsprt, vpsfa2, vpsfpi;
  int lout, lwarn;
  bool folded() const { return lrhfl2 || irhfl1 > 0; }
  bool any_fold() const { return folded() || lrhfl3; }
};

void blank(const Input& in) {
  if (in.lout > 0) write_free(in.lout, {});
}
void line(const Input& in, std::initializer_list<FItem> items) {
  if (in.lout > 0) write_free(in.lout, items);
}

// The root, and whether its search ended without running out of calls.
double root(double lo, double hi, double eps, NumFunc f, bool& converged) {
  double x = 0.0, resid = 0.0;
  converged = dzerof_repeatable(lo, hi, x, resid, eps, 10000, f);
  return x;
}

double root(double lo, double hi, double eps, NumFunc f) {
  bool converged = false;
  return root(lo, hi, eps, f, converged);
}

void check_msr(const Input& in, int i, int k, double rrmsts) {
  const double v = NCDNVP.rrmssf(i, k);
  if (std::fabs(rrmsts - v) > 1e-9 * rrmsts)
    write_free(in.lwarn, {" **** RRMSSF, RRMSTS", v, rrmsts, " ****"});
}

// The normalisation steps of a symmetrised Fermi definition k, with the
// radius comparison when rrmsts is positive.
void normalise(const Input& in, int i, int k, double rrmsts, double frac) {
  Ncdnvp& n = NCDNVP;
  const double c = n.rhcpsf(i, k), a = n.rhapsf(i, k), x = kPi * a / c;
  const double aitest = kFourPi3 * n.rh0psf(i, k) * c * c * c * (1.0 + x * x);
  const double ni = in.n[i];
  if (std::fabs(ni - aitest) > 1e-9 * ni) write_free(in.lwarn, {" **** JNZ, AITEST", in.n[i], aitest, " ****"});
  if (rrmsts > 0.0) check_msr(in, i, k, rrmsts);
  n.rhcesf(i, k) *= ni / aitest;
  n.rh0psf(i, k) *= ni / aitest;
  n.rreqsf(i, k) = std::cbrt(ni / (kFourPi3 * n.rhcesf(i, k)));
  const double g = c / a, ch = zcosh(g);
  n.rhrdsf(i, k) = a * acosh((ch + 1.0) / frac - ch);
  n.rhfrsf(i, k) = frac;
}

void print_asf(const Input& in, int i, int k) {
  const Ncdnvp& n = NCDNVP;
  line(in, {"      a_sf:", sp(n.rhapsf(i, k)), "    c_sf:", sp(n.rhcpsf(i, k)), " rhof_sf:", sp(n.rh0psf(i, k))});
}

// c of a profile with a given mean-square radius and central density
// holding the nucleons of definition f (finfpn), with a and rho0 stored.
void fit_same_nucleons(int i, int k, int f, double alo) {
  Ncdnvp& n = NCDNVP;
  n.jrhodn = k;
  n.jrhofl = f;
  const double c = root(0.1 * alo, 0.99 * std::sqrt(5.0 / 3.0 * n.rrmssf(i, k)), 1e-11, finfpn);
  finfpn(c);
  n.rrmssf(i, k) = sf_msr(n.rhcpsf(i, k), n.rhapsf(i, k));
}

void print_rms_lines(const Input& in, int i, double rmspio) {
  const Ncdnvp& n = NCDNVP;
  line(in, {" *** R_rms_rho_nuc:", sp(std::sqrt(n.rrmssf(i, 1)))});
  line(in, {" *** R_rms_rho_pot:", sp(std::sqrt(n.rrmssf(i, 6)))});
  line(in, {" *** R_rms_pio_int:", sp(std::sqrt(rmspio))});
  blank(in);
}

// The pion-range mean-square radius of kind i.
double pion_msr(const Input& in, int i, double scale) {
  const double yukawa = CMPISG.lnwykw ? 0.22 * in.a13 - 0.277 : 6.0;
  const double y = yukawa * 2.0446316869179166 * scale;
  if (CMPISG.lnwykw) return y;
  const double rmshlp = y - in.rmsprt * in.rmsprt, m = NCDNVP.rrmssf(i, 5);
  return in.rmsprt * in.rmsprt + m * m * rmshlp / (m * m + rmshlp * rmshlp);
}

// --- Symmetrised Fermi branch ---

// Droplet start: point sharp radii and central densities from the droplet
// model, the charge-like shapes from fincac. Returns the neutron width.
double droplet_start(const Input& in, double b) {
  Ncdnvp& n = NCDNVP;
  double blcrhn = 0.0;
  n.jrhodn = 5;
  droplt(in.n[2], in.n[1], b, blcrhn, in.fpnblc, in.dpnblc, in.lout);
  blank(in);
  line(in, {" *** Point dist. with droplet sharp radii and central dens. ***"});
  STRHCM.rmsaux = in.rmsprt;
  for (int i = 1; i <= 2; ++i) {
    STRHCM.blcrho = i == 1 ? b : blcrhn;
    n.jnrhvp = i;
    n.jrhofl = 1;
    const double rhoc = n.rhcesf(i, 5);
    n.rhcesf(i, 5) = n.rhcesf(i, 1) = 1.0;
    const double r = n.rreqsf(i, 5);
    // The zero finder's last call of fincac is at the root it returns, and
    // fincac writes only values of gamma and of members it does not write,
    // so the shapes of the root are in NCDNVP already.
    root(0.5 * r, std::min(10.0 * r, kGammaMax), 1e-8, fincac);
    n.rhcesf(i, 5) = rhoc;
    const double r1 = n.rreqsf(i, 1);
    n.rhcesf(i, 1) = in.n[i] / (kFourPi3 * r1 * r1 * r1);
  }
  return blcrhn;
}

// Charge-like and point density of kind i.
void charge_and_point(const Input& in, int i, bool droplet, double blcrho) {
  Ncdnvp& n = NCDNVP;
  line(in, {droplet ? (i == 1 ? "  Protons: " : "  Neutrons: ") : "  Protons/Neutrons: "});
  STRHCM.blcrho = blcrho;
  n.jnrhvp = i;
  n.jrhodn = 1;
  const double rhoc = n.rhcesf(i, 1);
  n.rhcesf(i, 1) = 1.0;
  const double r = n.rreqsf(i, 1);
  const double gamma = droplet ? n.rhcpsf(i, 1) / n.rhapsf(i, 1)
                               : root(0.5 * r, std::min(10.0 * r, kGammaMax), 1e-8, fincoa);
  const double c = sf_radius_from_sharp(r, gamma), a = c / gamma;
  const double ch = zcosh(gamma), sh = zsinh(gamma);
  n.rhcpsf(i, 1) = c;
  n.rhapsf(i, 1) = a;
  n.rhcesf(i, 1) = 1.0;
  n.rh0psf(i, 1) = (ch + 1.0) / sh;
  const double cc = a * std::log((sh + ch + 1.0) / (ch + 1.0 - sh)) * n.rh0psf(i, 1);
  const MomentDensity moment_density;
  const double moment = 1e-5 * zqgaus_of(moment_density, 0.0, kRange * a, 1e-10, 2, 0);
  line(in, {"    Blcrsf:", sp(std::sqrt(2.0 * moment - cc * cc)), "   Blcrho:", sp(blcrho)});
  n.rhcesf(i, 1) = rhoc;
  n.rh0psf(i, 1) *= rhoc;
  n.rrmssf(i, 1) = sf_msr(c, a);
  normalise(in, i, 1, 0.0, in.vpsfa2);
  blank(in);
  line(in, {"    Symmetrized Woods-Saxon parameters for (charge) distr.:"});
  print_asf(in, i, 1);
  line(in, {"   b_lepto:", sp(blcrho), " C_lepto:", sp(cc), " rho_cen:", sp(n.rhcesf(i, 1))});
  line(in, {"     R_rms:", sp(std::sqrt(n.rrmssf(i, 1))), " R_sp_eq:", sp(n.rreqsf(i, 1))});

  n.jrhodn = 5;
  const double rrmsts = n.rrmssf(i, 1) - in.rmsprt * in.rmsprt;
  n.rrmssf(i, 5) = rrmsts;
  double c5 = n.rhcpsf(i, 5), a5 = n.rhapsf(i, 5);
  if (!droplet) {
    n.jrhofl = 1;
    c5 = root(0.1 * a, 0.99 * std::sqrt(5.0 / 3.0 * rrmsts), 1e-11, finupn);
    a5 = std::sqrt((5.0 * rrmsts - 3.0 * c5 * c5) / 7.0) / kPi;
    n.rhcpsf(i, 5) = c5;
    n.rhapsf(i, 5) = a5;
  }
  const double g5 = c5 / a5;
  n.rreqsf(i, 5) = c5 / sf_radius_from_sharp(1.0, g5);
  const double q = n.rreqsf(i, 5) / c5;
  n.rh0psf(i, 5) = q * q * q * n.rhcesf(i, 5) / (1.0 + kPi2 / (g5 * g5));
  n.rhcesf(i, 5) = zsinh(g5) * n.rh0psf(i, 5) / (zcosh(g5) + 1.0);
  n.rrmssf(i, 5) = sf_msr(c5, a5);
  normalise(in, i, 5, rrmsts, in.vpsfa2);
  line(in, {"    Symmetrized Woods-Saxon parameters for (point) distr.:"});
  print_asf(in, i, 5);
}

// Neutrons after the plain start: the proton shape with N nucleons.
void copy_proton_shape(const Input& in) {
  Ncdnvp& n = NCDNVP;
  for (int k : {1, 5}) {
    n.rreqsf(2, k) = n.rreqsf(1, k);
    const double r = n.rreqsf(2, k);
    n.rhcesf(2, k) = in.n[2] / (kFourPi3 * r * r * r);
    n.rh0psf(2, k) = n.rhcesf(2, k) * n.rh0psf(1, k) / n.rhcesf(1, k);
    n.rhcpsf(2, k) = n.rhcpsf(1, k);
    n.rhapsf(2, k) = n.rhapsf(1, k);
    n.rrmssf(2, k) = n.rrmssf(1, k);
    n.rhrdsf(2, k) = n.rhrdsf(1, k);
    n.rhfrsf(2, k) = n.rhfrsf(1, k);
  }
}

// A folded definition k of kind i: central density by the fold at r = 0
// (the exponential kernel, frhflr, or the Yukawa kernel, frhfly, with the
// base definition and its diffuseness), then the shape.
void sf_folded(const Input& in, int i, int k, int base, bool yukawa, double frac) {
  Ncdnvp& n = NCDNVP;
  const double rrmsts = n.rrmssf(i, k);
  n.jrhofl = k;
  n.jrhodn = base;
  const double upper = kRange * n.rhapsf(i, base);
  n.rhcesf(i, k) = 1e-5 * (yukawa ? zqgaus(frhfly, 0.0, upper, 1e-12, 2, 0)
                                  : zqgaus_of(FoldedDensity(), 0.0, upper, 1e-12, 2, 0));
  n.rreqsf(i, k) = std::cbrt(in.n[i] / (kFourPi3 * n.rhcesf(i, k)));
  fit_same_nucleons(i, k, base, n.rhapsf(i, base));
  normalise(in, i, k, rrmsts, frac);
}

void sf_folds(const Input& in, int i) {
  Ncdnvp& n = NCDNVP;
  n.jnrhvp = i;
  blank(in);
  if (!in.any_fold()) return;
  line(in, {i == 1 ? "  Protons: " : "  Neutrons: "});
  if (in.folded())
    for (int k = 2; k <= 4; ++k) {
      n.rrmssf(i, k) = in.folrms[k - 1] * in.folrms[k - 1] + n.rrmssf(i, 1);
      sf_folded(in, i, k, 1, false, in.vpsfa2);
      blank(in);
      line(in, {"    Symmetrized Woods-Saxon par. for rms_proj:", sp(in.folrms[k - 1])});
      print_asf(in, i, k);
    }
  if (!in.lrhfl3) return;
  const double rmspio = pion_msr(in, i, 1.0);
  n.rrmssf(i, 6) = rmspio + n.rrmssf(i, 5);
  sf_folded(in, i, 6, 5, true, in.vpsfpi);
  line(in, {"    Symmetrized Woods-Saxon par. for pion pot. dens. distr."});
  print_asf(in, i, 6);
  blank(in);
  print_rms_lines(in, i, rmspio);
}

void fermi_branch(const Input& in) {
  Ncdnvp& n = NCDNVP;
  n.lshmdu = false;
  n.jnrhvp = 1;
  const double b = in.skindp * (kPi / std::sqrt(3.0)) / (4.0 * std::log(3.0));
  const bool droplet = in.lpnrho && in.a > 16;
  double blcrhn = b;
  int ipmx = 1;
  if (droplet) {
    blcrhn = droplet_start(in, b);
    ipmx = 2;
  } else {
    n.jrhodn = 1;
    n.rreqsf(1, 1) = 1.128 * in.a13;
    const double r = n.rreqsf(1, 1);
    n.rhcesf(1, 1) = in.n[1] / (kFourPi3 * r * r * r);
  }
  n.jrhodn = 1;
  blank(in);
  for (int i = 1; i <= ipmx; ++i) charge_and_point(in, i, droplet, i == 1 ? b : blcrhn);
  if (!droplet) copy_proton_shape(in);
  for (int i = 1; i <= 2; ++i) sf_folds(in, i);
}

// --- Shell-model branch ---

// Shell widths of definition k of kind i: the point shells widened by a
// Gaussian of mean-square radius 1.5 aprosq; central density, sharp radius.
void sm_widen(const Input& in, int i, int k, double aprosq) {
  Ncdnvp& n = NCDNVP;
  const bool p = n.pshlnc[i] > kTiny;
  const double bs = std::sqrt(n.rhapsf(i, 5) * n.rhapsf(i, 5) + aprosq);
  const double bp = p ? std::sqrt(n.rhcpsf(i, 5) * n.rhcpsf(i, 5) + aprosq) : 0.0;
  n.rhapsf(i, k) = bs;
  n.rhcpsf(i, k) = bp;
  n.rh0psf(i, k) = n.rh0psf(i, 5);
  double rhoc = n.sshlnc[i] * kPim32 / (bs * bs * bs);
  if (p) rhoc += 1.5 * aprosq * n.pshlnc[i] * kP23 / std::pow(bp, 5);
  n.rhcesf(i, k) = rhoc;
  n.rreqsf(i, k) = std::cbrt(in.n[i] / (kFourPi3 * rhoc));
}

void sm_check(const Input& in, int i, int k) {
  const Ncdnvp& n = NCDNVP;
  check_msr(in, i, k, sm_msr(n.rhapsf(i, k), n.rhcpsf(i, k), n.rh0psf(i, k), n.pshlnc[i], in.n[i]));
}

// Everything the search of an edge radius of kind i reads: the shell
// profile of the density definition in use, the bounds (the sharp radius
// of definition k), the central density and the fraction.
struct EdgeKey {
  std::uint64_t v[10] = {};
  bool operator==(const EdgeKey&) const = default;
};

EdgeKey edge_key(int i, int k, double frac) {
  const Ncdnvp& n = NCDNVP;
  const int d = n.jrhodn;
  const auto b = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  return {{b(n.rhapsf(i, d)), b(n.rhcpsf(i, d)), b(n.rh0psf(i, d)), b(n.sshlnc[i]), b(n.pshlnc[i]), b(n.rreqsf(i, k)),
           b(n.rhcesf(i, k)), b(frac), static_cast<std::uint64_t>(d), static_cast<std::uint64_t>(k)}};
}

// The protons' edge searches by definition: the neutrons' search with the
// same key is the same search (N = Z), and is taken from the protons' when
// theirs ended by convergence, so that no message is skipped.
struct EdgeSearch {
  bool shareable = false;
  EdgeKey key;
  double radius = 0.0;
};
using EdgeSearches = std::array<EdgeSearch, 7>;

// Edge radius of the current definition k at fraction frac of rho(0).
void sm_edge(int i, int k, double frac, EdgeSearches& protons) {
  Ncdnvp& n = NCDNVP;
  setrsm(frac * n.rhcesf(i, k));
  n.rhfrsf(i, k) = frac;
  const EdgeKey key = edge_key(i, k, frac);
  EdgeSearch& p = protons[static_cast<std::size_t>(k)];
  if (i == 2 && p.shareable && p.key == key) {
    n.rhrdsf(i, k) = p.radius;
    return;
  }
  const double r = n.rreqsf(i, k);
  bool converged = false;
  n.rhrdsf(i, k) = root(0.01 * r, std::min(10.0 * r, kGammaMax), 1e-8, finrsm, converged);
  if (i == 1) p = {converged, key, n.rhrdsf(i, k)};
}

void sm_print(const Input& in, int i, int k, const char* title, bool with_fold) {
  const Ncdnvp& n = NCDNVP;
  if (with_fold)
    line(in, {title, sp(in.folrms[k - 1])});
  else
    line(in, {title});
  line(in, {"    b_s_sm:", sp(n.rhapsf(i, k)), "  b_p_sm:", sp(n.rhcpsf(i, k)), "  a_p_sm:", sp(n.rh0psf(i, k))});
  line(in, {"   rho_cen:", sp(n.rhcesf(i, k)), "   R_rms:", sp(std::sqrt(n.rrmssf(i, k))), " R_sp_eq:",
            sp(n.rreqsf(i, k))});
}

void sm_charge_and_point(const Input& in, int i, EdgeSearches& edges) {
  Ncdnvp& n = NCDNVP;
  n.jnrhvp = i;
  n.jrhofl = 1;
  n.jrhodn = 5;
  sm_widen(in, i, 1, (2.0 / 3.0) * in.rmsprt * in.rmsprt);
  n.rrmssf(i, 1) = n.rrmssf(i, 5) + in.rmsprt * in.rmsprt;
  sm_check(in, i, 1);
  blank(in);
  line(in, {i == 1 ? "  Protons: " : "  Neutrons: "});
  n.jrhodn = 1;
  sm_edge(i, 1, in.vpsfa2, edges);
  sm_print(in, i, 1, "    Shell model parameters for (charge) distr.:", false);
  n.jrhodn = 5;
  sm_edge(i, 5, in.vpsfa2, edges);
  sm_print(in, i, 5, "    Shell model parameters for (point) distr.:", false);
}

void sm_folds(const Input& in, int i, EdgeSearches& edges) {
  Ncdnvp& n = NCDNVP;
  n.jnrhvp = i;
  if (!in.any_fold()) return;
  blank(in);
  line(in, {i == 1 ? "  Protons: " : "  Neutrons: "});
  if (in.folded())
    for (int k = 2; k <= 4; ++k) {
      n.jrhodn = 5;
      n.jrhofl = k;
      const double fk = in.folrms[k - 1];
      n.rrmssf(i, k) = fk * fk + n.rrmssf(i, 1);
      sm_widen(in, i, k, (2.0 / 3.0) * (in.rmsprt * in.rmsprt + fk * fk));
      sm_check(in, i, k);
      n.jrhodn = k;
      sm_print(in, i, k, "    Shell model parameters for rms_proj:", true);
      sm_edge(i, k, in.vpsfa2, edges);
    }
  if (!in.lrhfl3) return;
  const double rc = n.rhcesf(i, 5);
  const double rmspio = pion_msr(in, i, rc > 0.09 ? (rc / 0.09) * (rc / 0.09) : 1.0);
  n.jrhofl = 6;
  n.jrhodn = 5;
  n.rrmssf(i, 6) = rmspio + n.rrmssf(i, 5);
  sm_widen(in, i, 6, (2.0 / 3.0) * rmspio);
  sm_check(in, i, 6);
  n.jrhodn = 6;
  sm_print(in, i, 6, "    Shell model parameters for pion pot. dens.:", false);
  sm_edge(i, 6, in.vpsfpi, edges);
  print_rms_lines(in, i, rmspio);
}

void shell_branch(const Input& in) {
  Ncdnvp& n = NCDNVP;
  n.lshmdu = true;
  n.jnrhvp = 1;
  n.jrhodn = 5;
  shlmdl(in.n[2], in.n[1], in.lpnrho, in.lout);
  blank(in);
  line(in, {" *** Point distribution with shell model ***"});
  EdgeSearches edges;
  for (int i = 1; i <= 2; ++i)
    if (in.n[i] > 0) sm_charge_and_point(in, i, edges);
  for (int i = 1; i <= 2; ++i)
    if (in.n[i] > 0) sm_folds(in, i, edges);
}

}  // namespace

void setrho(const int jnz[2], bool lpnrho, bool lshmdl, bool lrhfl2, bool lrhfl3, int irhfl1, double skindp,
            double fpnblc, double dpnblc, const double folrms[4], double rmsprt, double vpsfa2, double vpsfpi,
            int lout) {
  Input in{{0, jnz[0], jnz[1]}, jnz[0] + jnz[1], std::cbrt(double(jnz[0] + jnz[1])), lpnrho, lrhfl2, lrhfl3,
           irhfl1, skindp, fpnblc, dpnblc, folrms, rmsprt, vpsfa2, vpsfpi, lout, std::abs(lout)};
  if (in.n[1] <= 8 && in.n[2] <= 8 && lshmdl)
    shell_branch(in);
  else
    fermi_branch(in);
  NCDNVP.jnrhvp = 1;
  NCDNVP.jrhodn = 1;
}

}  // namespace zqora
