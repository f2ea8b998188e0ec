// The folded density-dependent potential of one slot (setflv), the
// shape-consistent potential (sscncp with setvrm and finvrm), the shape
// residuals of both, and the integrand switches setipw/shoipw.
#include <algorithm>
#include <cmath>

#include "cascade/density.h"
#include "records/ncdnvp.h"
#include "records/nucge.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Rounded double constants: kPim32 is pi^(-3/2), kP23 is two thirds of it, and kFourPi3 is the
// volume of a unit sphere.
constexpr double kPi = 3.141592653589793;
constexpr double kPim32 = 0.17958712212516656;
constexpr double kP23 = 0.11972474808344435;
constexpr double kFourPi3 = 4.1887902047863905;
constexpr double kTiny = 5e-16;

// Narrows values for the report lines only; the calculation itself stays in double.
float sp(double x) { return static_cast<float>(x); }

// (1 + (pi/gamma)^2) c^3 times the unit factor, cube root.
double equivalent_radius(double c, double a, double factor) {
  // For a symmetrised Fermi shape the volume integral is 4 pi/3 c^3 (1 + (pi a/c)^2) times its
  // amplitude, so this is the radius of the uniform sphere with the same integral and unit depth.
  // c must not be zero.
  const double x = kPi * a / c;
  return std::cbrt((1.0 + x * x) * c * c * c * factor);
}

double root(NumFunc f, double lo, double hi, double eps) {
  double x = 0.0, resid = 0.0;
  dzerof(lo, hi, x, resid, eps, 10000, f);
  return x;
}

// --- setflv steps ---

struct Flv {
  // Indexed by kind, 1 for protons and 2 for neutrons; element 0 is unused.
  int n[3];
  // j is the potential slot, d the density column folded from and f the column that receives the
  // folded density. lout >= 1 prints the full report on that unit, while warnings go to unit
  // |lout| whatever its sign.
  int j, d, f, lout;
  double rnn;
};

// Folds the harmonic-oscillator density with a Gaussian of mean-square radius rnn^2. Gaussian
// widths add in quadrature, so the folded density keeps an analytic form.
void sm_fold(const Flv& s, int i) {
  Ncdnvp& n = NCDNVP;
  // A Gaussian exp(-r^2/beta^2) has mean-square radius 1.5 beta^2; rnn = 1.5 gives beta2 = 1.5.
  const double beta2 = (2.0 / 3.0) * s.rnn * s.rnn;
  const bool p = n.pshlnc[i] > kTiny;
  const double bs = std::sqrt(n.rhapsf(i, s.d) * n.rhapsf(i, s.d) + beta2);
  const double bp = p ? std::sqrt(n.rhcpsf(i, s.d) * n.rhcpsf(i, s.d) + beta2) : 0.0;
  const double ap = n.rh0psf(i, s.d);
  n.rhapsf(i, s.f) = bs;
  n.rhcpsf(i, s.f) = bp;
  n.rh0psf(i, s.f) = ap;
  // A p shell has zero density at the centre until folding moves some of it there, which is why
  // its term is proportional to beta2.
  n.rhcesf(i, s.f) = n.sshlnc[i] * kPim32 / (bs * bs * bs) + (p ? n.pshlnc[i] * 1.5 * kP23 * beta2 / std::pow(bp, 5) : 0.0);
  n.rreqsf(i, s.f) = std::cbrt(s.n[i] / (kFourPi3 * n.rhcesf(i, s.f)));
  // Despite the name, rrmssf holds the mean square, not its root; mean squares add under folding.
  n.rrmssf(i, s.f) = s.rnn * s.rnn + n.rrmssf(i, s.d);
  const double rrmsts = sm_msr(bs, bp, ap, n.pshlnc[i], s.n[i]);
  // The sum above is compared with the value from the folded parameters; a mismatch only warns and
  // changes nothing.
  if (std::fabs(rrmsts - n.rrmssf(i, s.f)) > 1e-9 * rrmsts)
    write_free(std::abs(s.lout), {" **** RRMSSF, RRMSTS", n.rrmssf(i, s.f), rrmsts, " ****"});
  // With the shell model the slot's a and c fields hold the s and p widths; sf_fold puts a
  // diffuseness and a radius in the same fields.
  n.vpapsf(i, s.j) = bs;
  n.vpcpsf(i, s.j) = bp;
  n.vp0psf(i, s.j) = ap;
  n.vrmssf(i, s.j) = n.rrmssf(i, s.f);
  n.vreqsf(i, s.j) = n.rreqsf(i, s.f);
  if (s.lout < 1) return;
  write_free(s.lout, {});
  write_free(s.lout, {i == 1 ? "  Protons: " : "  Neutrons: "});
  write_free(s.lout, {"    Shell model parameters for V_NN folded distr.:"});
  write_free(s.lout, {"    b_s_sm:", sp(bs), "  b_p_sm:", sp(bp), "  a_p_sm:", sp(ap)});
  write_free(s.lout, {"   rho_cen:", sp(n.rhcesf(i, s.f)), "   R_rms:", sp(std::sqrt(rrmsts)), " R_sp_eq:",
                      sp(n.vreqsf(i, s.j))});
}

void sf_fold(const Flv& s, int i) {
  Ncdnvp& n = NCDNVP;
  fit_folded_shape(i, s.j, s.d, s.rnn, false);
  n.jrhodn = s.d;
  const double c = n.vpcpsf(i, s.j), a = n.vpapsf(i, s.j), x = kPi * a / c;
  // Central parameter that normalises the Fermi shape to s.n[i] nucleons, by the volume integral
  // used in equivalent_radius.
  n.vp0psf(i, s.j) = s.n[i] / kFourPi3 / (c * c * c) / (1.0 + x * x);
  n.rhapsf(i, s.f) = a;
  n.rhcpsf(i, s.f) = c;
  n.rrmssf(i, s.f) = n.vrmssf(i, s.j);
  n.rreqsf(i, s.f) = n.vreqsf(i, s.j);
  n.rh0psf(i, s.f) = n.vp0psf(i, s.j);
  if (s.lout < 1) return;
  write_free(s.lout, {});
  write_free(s.lout, {i == 1 ? "  Protons: " : "  Neutrons: "});
  write_free(s.lout, {"    SWS parameters for V_NN folded distr.:"});
  write_free(s.lout, {"     a_sws:", sp(a), "   c_sws:", sp(c), "  r0_sws:", sp(n.vp0psf(i, s.j))});
  write_free(s.lout, {"   rho_cen:", sp(n.rhcesf(i, s.f)), "   R_rms:", sp(std::sqrt(n.vrmssf(i, s.j))), " R_sp_eq:",
                      sp(n.vreqsf(i, s.j))});
}

// The two strengths from the central depths vp, vn.
void strengths(const Flv& s, double vp, double vn) {
  // Solves two linear equations, the sum and the difference of the proton and neutron depths, for
  // the direct strength vbarnn and the exchange strength vpexsf. The direct terms use the folded
  // densities at the centre, the exchange terms the unfolded ones, hence the two settings of
  // jrhodn. It is left on the folded column, which setflv resets at its end.
  Ncdnvp& n = NCDNVP;
  const int j = s.j;
  n.jrhodn = s.d;
  const double rp0 = frhopn(0.0, 1), rn0 = frhopn(0.0, 2);
  n.jrhodn = s.f;
  const double fp = frhopn(0.0, 1), fn = frhopn(0.0, 2);
  const double kp = n.pcvpsf[j], mpp = n.rcvpsf(1, j), mpn = n.rcvpsf(2, j);
  const double fppsat = fsatpn(std::pow(fp * mpp, kp)), fnnsat = fsatpn(std::pow(fn * mpp, kp));
  const double fnpsat = fsatpn(std::pow(fp * mpn, kp)), fpnsat = fsatpn(std::pow(fn * mpn, kp));
  const double sumrgh = n.akvppp * (fp * fppsat + fn * fnnsat) + n.akvppn * (fn * fpnsat + fp * fnpsat);
  const double sumlft = n.akvppp * (fp * fppsat - fn * fnnsat) + n.akvppn * (fn * fpnsat - fp * fnpsat);
  const double cexsum = (n.bkvppp + n.bkvppn) * (rp0 + rn0), cexdif = (n.bkvppp - n.bkvppn) * (rp0 - rn0);
  if (sumrgh == 0.0) {
    n.vpexsf[j] = 0.0;
    n.vbarnn[j] = 0.0;
    write_free(std::abs(s.lout), {" **** SETFLV: singular strength equations, exchange term set to 0"});
    return;
  }
  // vbarnn is eliminated by dividing the difference equation's direct coefficient by that of the
  // sum, leaving den as the coefficient of the exchange strength.
  const double sdleft = sumlft / sumrgh, den = cexdif - sdleft * cexsum;
  // With equal proton and neutron densities, sumlft and cexdif are both 0, so den is 0 and the
  // exchange strength is undetermined. The test is relative, and <= also catches 0 against 0. The
  // direct strength then follows from the sum of the depths alone.
  if (std::fabs(den) <= 1e-12 * (std::fabs(cexdif) + std::fabs(sdleft * cexsum))) {
    n.vpexsf[j] = 0.0;
    n.vbarnn[j] = (vp + vn) / sumrgh;
    write_free(std::abs(s.lout), {" **** SETFLV: singular strength equations, exchange term set to 0"});
    return;
  }
  n.vpexsf[j] = ((vp - vn) - (vp + vn) * sdleft) / den;
  n.vbarnn[j] = ((vp + vn) - cexsum * n.vpexsf[j]) / sumrgh;
}

// The moments of kind i: volume integral, mean-square radius, equivalent
// radius and the fitted shape of the potential.
struct Moments {
  // c and a stay 0 when no shape is fitted, and the report prints them so.
  double vol = 0, msr = 0, c = 0, a = 0;
};
// The fitted shape only serves the report. When the two strengths
// nearly cancel (proton and neutron densities almost alike with unequal
// depths), the potential is no well: its mean-square radius is not positive
// or no symmetrised Fermi shape has it. The fit is then skipped with a
// warning (c = a = 0), rather than running the root search on NaN or
// ending the run over a report line.
bool shape_fits(const Flv& s, int i, double msr) {
  Ncdnvp& n = NCDNVP;
  bool fits = std::isfinite(msr) && msr > 0.0;
  if (fits) {
    // The same bracket as the root search in potential_moments. Above sqrt(5/3 msr) the square
    // root in fincvp turns negative, and the factor 0.999999 keeps a above 0; msr = 9 puts the
    // limit at 3.873. A zero needs finite ends of opposite sign.
    const double lo = fincvp(0.1 * n.rhapsf(i, s.f)), hi = fincvp(0.999999 * std::sqrt(5.0 / 3.0 * msr));
    fits = std::isfinite(lo) && std::isfinite(hi) && lo * hi <= 0.0;
  }
  if (!fits)
    write_free(std::abs(s.lout), {" **** SETFLV: no SWS fit to the potential, kind", i, " <r^2>", sp(msr)});
  return fits;
}

// Integrates the potential once its strengths are set. The fit borrows the slot's shape fields as
// fincvp's workspace, so they are saved and put back; vreqsf alone keeps its new value.
Moments potential_moments(const Flv& s, int i) {
  Ncdnvp& n = NCDNVP;
  const int j = s.j;
  // Taken before vreqsf is overwritten below, so the integration range rests on the folded
  // density's equivalent radius.
  const double rb = 5.0 * n.vreqsf(i, j);
  setipw(i, false);
  Moments m;
  m.vol = 1e-5 * dgausf(j == 1 ? NumFunc(fvvpsf) : NumFunc(fvvesf), 0.0, rb, 1e-8);
  m.msr = 1e-5 * dgausf(j == 1 ? NumFunc(fvqpsf) : NumFunc(fvqesf), 0.0, rb, 1e-8) / m.vol;
  const double v0 = j == 1 ? fvposf(0.0, i) : fvpesf(0.0, i);
  // From here vreqsf describes the potential: the sphere of depth v0 with the same volume
  // integral. fincvp also takes it as its target.
  n.vreqsf(i, j) = std::cbrt(m.vol / kFourPi3 / v0);
  // Below six nucleons of this kind no shape is fitted.
  if (s.n[i] < 6) return m;
  const double p0 = n.vp0psf(i, j), pa = n.vpapsf(i, j), pc = n.vpcpsf(i, j), pm = n.vrmssf(i, j);
  // fincvp reads its mean-square radius from this field and its kind from jnrhvp, so both must be
  // set before shape_fits.
  n.vrmssf(i, j) = m.msr;
  n.jnrhvp = i;
  if (shape_fits(s, i, m.msr)) {
    const double c = root(fincvp, 0.1 * n.rhapsf(i, s.f), 0.999999 * std::sqrt(5.0 / 3.0 * m.msr), 1e-8);
    n.vpcpsf(i, j) = c;
    // Called for its side effect: it leaves in vpapsf the diffuseness belonging to the accepted c,
    // whichever point the search tried last.
    fincvp(c);
    m.c = c;
    m.a = n.vpapsf(i, j);
  }
  n.vp0psf(i, j) = p0;
  n.vpapsf(i, j) = pa;
  n.vpcpsf(i, j) = pc;
  n.vrmssf(i, j) = pm;
  return m;
}

void flv_report(const Flv& s, const Moments m[3]) {
  const Ncdnvp& n = NCDNVP;
  const int j = s.j, u = s.lout;
  const char* nine = "         ";
  write_free(u, {});
  write_free(u, {"    <V_p>/Z:", sp(m[1].vol / s.n[1]), " GeV fm^3", "    <V_n>/N:", sp(m[2].vol / s.n[2]), " GeV fm^3"});
  write_free(u, {"    <V_NN> :", sp(n.vbarnn[j]), " GeV fm^3", "   r_rms_NN:", sp(s.rnn), " fm"});
  write_free(u, {"   alpha_pp:", sp(n.akvppp), nine, "   alpha_pn:", sp(n.akvppn)});
  write_free(u, {"    1/mu_pp:", sp(1.0 / n.rcvpsf(1, j)), " fm^-3   ", "    1/mu_pn:", sp(1.0 / n.rcvpsf(2, j)),
                 " fm^-3   ", "      k_pow:", sp(n.pcvpsf[j])});
  write_free(u, {"    <V_ex> :", sp(n.vpexsf[j]), " GeV fm^3"});
  write_free(u, {"    beta_pp:", sp(n.bkvppp), nine, "    beta_pn:", sp(n.bkvppn)});
  for (int i = 1; i <= 2; ++i) {
    write_free(u, {i == 1 ? "   Protons:" : "   Neutrons:"});
    // A potential that is no well can have a negative mean square, which is printed as 0.
    write_free(u, {"    R_eq_V :", sp(n.vreqsf(i, j)), " fm      ", "   R_rms_V :", sp(std::sqrt(std::max(m[i].msr, 0.0))), " fm"});
    write_free(u, {"    c_eq_V :", sp(m[i].c), " fm      ", "    a_eq_V :", sp(m[i].a), " fm"});
  }
  write_free(u, {});
}

}  // namespace

// Together with shoipw this lets a caller save the integrand switches, change them and put them
// back, as setflv does around the moments.
void setipw(int kind, bool flag) {
  NUCGE3.ipwell = kind;
  CMWS.lexphl = flag;
}

void shoipw(int& kind, bool& flag) {
  kind = NUCGE3.ipwell;
  flag = CMWS.lexphl;
}

// Root function for the radius c at fixed mean-square radius and equivalent radius. It overwrites
// the c, a and amplitude of slot jbouvp, kind jnrhvp, on each call, and needs 3 c^2 below 5 times
// the mean square.
double fincvp(double c) {
  Ncdnvp& n = NCDNVP;
  const int i = n.jnrhvp, j = n.jbouvp;
  n.vpcpsf(i, j) = c;
  // Inverts <r^2> = (3 c^2 + 7 pi^2 a^2)/5; c = 3 with <r^2> = 9 gives a = 0.510.
  const double a = std::sqrt((5.0 * n.vrmssf(i, j) - 3.0 * c * c) / 7.0) / kPi;
  n.vpapsf(i, j) = a;
  double ch, sh;
  guarded_cosh_sinh(c / a, ch, sh);
  // The amplitude that makes the shape exactly 1 at r = 0.
  n.vp0psf(i, j) = (1.0 + ch) / sh;
  return equivalent_radius(c, a, n.vp0psf(i, j)) - n.vreqsf(i, j);
}

// Root function for c at fixed diffuseness: the depth at the centre is held at vpdpsf, and the
// zero is where the potential at radius vprdsf equals vpedsf.
double finvpc(double c) {
  Ncdnvp& n = NCDNVP;
  const int i = n.jnrhvp, j = n.jbouvp;
  n.vpcpsf(i, j) = c;
  const double a = n.vpapsf(i, j);
  double ch, sh;
  guarded_cosh_sinh(c / a, ch, sh);
  n.vp0psf(i, j) = (ch + 1.0) / sh * n.vpdpsf(i, j);
  return n.vpedsf(i, j) - n.vp0psf(i, j) * sh / (ch + zcosh(n.vprdsf(i, j) / a));
}

// Fills slot jbouvp in a fixed order: both densities are folded first, since strengths needs
// protons and neutrons together, and the moments need the strengths. jnrhvp, jrhodn and the
// integrand switches are restored at the end, while jrhofl and jrhdnf[j] keep their new values.
void setflv(const int jnz[2], double vp, double vn, double rnn, int ibase, int lout) {
  Ncdnvp& n = NCDNVP;
  const int j = n.jbouvp, d = ibase != 0 ? 5 : 1;
  // jnz counts from 0 and n from 1. Folded columns start after the first six, so slot 2 writes
  // column 8.
  const Flv s{{0, jnz[0], jnz[1]}, j, d, j + 6, lout, rnn};
  const int jnsave = n.jnrhvp, jdsave = n.jrhodn;
  n.rcvpsf(1, j) = n.rcvpsf(2, j) = 300.0 / 17.0;
  n.vpexsf[j] = 0.0;
  n.jrhodn = d;
  n.jrhdnf[j] = d;
  n.jrhofl = s.f;
  if (std::abs(lout) >= 1) write_free(std::abs(lout), {});
  if (lout >= 1)
    write_free(lout, {n.lshmdu ? " *** Folded potential distribution with shell model ***"
                               : " *** Folded potential distribution with SWS ***"});
  for (int i = 1; i <= 2; ++i) {
    n.jnrhvp = i;
    if (n.lshmdu)
      sm_fold(s, i);
    else
      sf_fold(s, i);
  }
  strengths(s, vp, vn);
  int ipsave;
  bool lxsave;
  shoipw(ipsave, lxsave);
  Moments m[3];
  for (int i = 1; i <= 2; ++i) {
    n.jnrhvp = i;
    m[i] = potential_moments(s, i);
  }
  setipw(ipsave, lxsave);
  n.jrhodn = s.f;
  if (lout >= 1) flv_report(s, m);
  n.jnrhvp = jnsave;
  n.jrhodn = jdsave;
}

}  // namespace zqora
