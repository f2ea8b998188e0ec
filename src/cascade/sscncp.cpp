// The shape-consistent potential of one slot: symmetrised Fermi shapes of
// the base densities folded with a Yukawa range r_NN, either with r_NN
// given (setvrm) or with r_NN searched until one density-dependent
// potential meets the central and edge depths of both kinds (finvrm).
#include <cmath>

#include "cascade/density.h"
#include "records/ncdnvp.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPi3 = 4.1887902047863905;
// Equals 30 ln 10, so a tail falling as exp(-r/a) is down to 1e-30 at r = kRange * a, where the
// folding integral is cut.
constexpr double kRange = 69.07755278982137;

float sp(double x) { return static_cast<float>(x); }

}  // namespace

// The indices go through NCDNVP because fincvp receives only the trial c. False comes back only
// from a nested fit whose bracket shows no sign change.
bool fit_folded_shape(int i, int j, int d, double rnn, bool nested) {
  Ncdnvp& n = NCDNVP;
  const int f = j + 6;
  n.jnrhvp = i;
  n.jrhofl = f;
  n.jrhodn = d;
  // Mean square radii add in a folding: r_NN = 0.6 fm and 9.0 fm^2 give 9.36 fm^2.
  const double rrmsts = rnn * rnn + n.rrmssf(i, d);
  n.rrmssf(i, f) = rrmsts;
  n.rhcesf(i, f) = 1e-5 * dgausf(frhfly, 0.0, kRange * n.rhapsf(i, d), 1e-12);
  const double omega = n.rhcesf(i, f) / n.rhcesf(i, d);
  n.vrmssf(i, j) = rrmsts;
  // A centre lowered by omega keeps its volume integral if the radius grows by 1/cbrt(omega),
  // 1.010 for omega = 0.97. Both provisional values are replaced once c is known.
  n.vreqsf(i, j) = n.rreqsf(i, d) / std::cbrt(omega);
  double c = 0.0, resid = 0.0;
  // A uniform sphere has 3/5 R^2 and a diffuse edge only adds to it, so c must stay below sqrt(5/3
  // rrmsts), 3.95 fm for 9.36 fm^2.
  const double lo = 0.1 * n.rhapsf(i, d), hi = 0.999999 * std::sqrt(5.0 / 3.0 * rrmsts);
  // finvrm itself runs inside a dzerof search, so its inner search goes through dzero2.
  if (nested) {
    if ((fincvp(lo) > 0.0) == (fincvp(hi) > 0.0)) return false;
    dzero2(lo, hi, c, resid, 1e-12, 10000, fincvp);
  } else
    dzerof(lo, hi, c, resid, 1e-12, 10000, fincvp);
  n.vpcpsf(i, j) = c;
  // Evaluated again at the root for its effect on the record, since the last trial point need not
  // be c.
  fincvp(c);
  const double a = n.vpapsf(i, j), x = kPi * a / c;
  n.vrmssf(i, j) = sf_msr(c, a);
  n.vreqsf(i, j) = std::cbrt(c * c * c * n.vp0psf(i, j) * (1.0 + x * x));
  return true;
}

namespace {

// The slot and base definition of the current call of sscncp.
int g_mode_d = 1;

}  // namespace

void setvrm(int, double rnn) {
  Ncdnvp& n = NCDNVP;
  const int j = n.jbouvp, d = g_mode_d;
  for (int i = 1; i <= 2; ++i) fit_folded_shape(i, j, d, rnn, false);
  for (int i = 1; i <= 2; ++i) {
    n.jnrhvp = i;
    double c = 0.0, resid = 0.0;
    dzerof(0.1 * n.vpapsf(i, j), 3.0 * n.vpcpsf(i, j), c, resid, 1e-12, 10000, finvpc);
    finvpc(c);
    n.vpcpsf(i, j) = c;
    const double a = n.vpapsf(i, j), g = c / a, x = kPi / g;
    double ch, sh;
    guarded_cosh_sinh(g, ch, sh);
    n.vrmssf(i, j) = sf_msr(c, a);
    // (ch + 1) / sh is the inverse of the symmetrised shape at r = 0, so the radius refers to a
    // shape of central value 1.
    n.vreqsf(i, j) = std::cbrt(c * c * c * (1.0 + x * x) * (ch + 1.0) / sh);
  }
  n.rcvpsf(1, j) = n.rcvpsf(2, j) = 0.0;
  const double zd = kFourPi3 * n.rhcesf(1, d) * std::pow(n.rreqsf(1, d), 3);
  const double nd = kFourPi3 * n.rhcesf(2, d) * std::pow(n.rreqsf(2, d), 3);
  // Volume integrals weighted by the nucleon numbers, over A^2: 20 protons and 20 neutrons with
  // depth 0.05 GeV and radius 4 fm give 0.335 GeV fm^3.
  n.vbarnn[j] = kFourPi3 * (zd * n.vpdpsf(1, j) * std::pow(n.vreqsf(1, j), 3) +
                            nd * n.vpdpsf(2, j) * std::pow(n.vreqsf(2, j), 3)) / ((zd + nd) * (zd + nd));
}

// The residual is the difference of two values of the mean strength, so its root is the range at
// which one strength meets all four depths. 1e30 with vbarnn = 0 marks a range without a solution.
double finvrm(double rnn) {
  Ncdnvp& n = NCDNVP;
  const int j = n.jbouvp, d = g_mode_d, f = j + 6;
  for (int i = 1; i <= 2; ++i)
    if (!fit_folded_shape(i, j, d, rnn, true)) {
      n.jrhodn = d;
      n.vbarnn[j] = 0.0;
      return 1e30;
    }
  double om[3], r0[3];
  for (int i = 1; i <= 2; ++i) {
    om[i] = n.rreqsf(i, d) / n.vreqsf(i, j);
    r0[i] = n.rhcesf(i, d);
    n.rhcesf(i, f) = n.rhcesf(i, d);
    n.rh0psf(i, f) = n.rh0psf(i, d);
    n.rhapsf(i, f) = n.rhapsf(i, d);
    n.rhcpsf(i, f) = n.rhcpsf(i, d);
    n.rreqsf(i, f) = -2.0;
  }
  // Slot f now holds a copy of the base shape and stays selected for the density calls below,
  // until jrhodn returns to d.
  n.jrhodn = f;
  const double kk = n.pcvpsf[j], app = n.akvppp, apn = n.akvppn;
  const double rp = n.vprdsf(1, j), rn = n.vprdsf(2, j);
  const double dp = n.vpdpsf(1, j), dn = n.vpdpsf(2, j), ep = n.vpedsf(1, j), en = n.vpedsf(2, j);
  const auto tt = [kk](double r) { return std::pow(frhosf(r), kk); };
  const double fvpprp = fscsws(rp, 1), fvpnrp = fscsws(rp, 2), fvpprn = fscsws(rn, 1), fvpnrn = fscsws(rn, 2);
  const double cpp = app * r0[1] * om[1] * fvpprp, cnn = app * r0[2] * om[2] * fvpnrn;
  const double cpn = apn * r0[2] * om[2] * fvpnrp, cnp = apn * r0[1] * om[1] * fvpprn;
  const double rpp = frhopn(rp, 1) * tt(rp) / (om[1] * r0[1] * fvpprp);
  const double rpn = frhopn(rp, 2) * tt(rp) / (om[2] * r0[2] * fvpnrp);
  const double rnn_ = frhopn(rn, 2) * tt(rn) / (om[2] * r0[2] * fvpnrn);
  const double rnp = frhopn(rn, 1) * tt(rn) / (om[1] * r0[1] * fvpprn);
  const double t0 = tt(0.0), spp = t0 / om[1], snn = t0 / om[2], ap = om[1] * r0[1], an = om[2] * r0[2];
  n.jrhodn = d;
  // With strength V and the two alphas a1, a2, the edge conditions are V(cpp(1 - a1 rpp) + cpn(1 -
  // a2 rpn)) = ep and V(cnn(1 - a1 rnn_) + cnp(1 - a2 rnp)) = en; qq is their determinant.
  const double qq = cpp * rpp * cnp * rnp - cpn * rpn * cnn * rnn_;
  const double opp = cnp * rnp * (cpp + cpn) - cpn * rpn * (cnn + cnp), ppp = en * cpn * rpn - ep * cnp * rnp;
  const double opn = cpp * rpp * (cnn + cnp) - cnn * rnn_ * (cpp + cpn), ppn = ep * cnn * rnn_ - en * cpp * rpp;
  // The central depths give two more linear conditions; eliminating one alpha leaves the other as
  // (epp + fpp / V) / (app gg), or the same with epn, fpn and apn.
  const double gg = (an * snn) * (an * snn) - (ap * spp) * (ap * spp);
  const double epp = app * (an * an * snn - ap * ap * spp) + apn * an * ap * (snn - spp);
  const double epn = apn * (an * an * snn - ap * ap * spp) + app * an * ap * (snn - spp);
  const double fpp = dp * ap * spp - dn * an * snn, fpn = dn * ap * spp - dp * an * snn;
  const double dpp = epp * qq - app * gg * opp, dpn = epn * qq - apn * gg * opn;
  // Equal proton and neutron profiles end here: gg, epp and epn vanish, and with them dpp and dpn.
  if (qq == 0.0 || dpp == 0.0 || dpn == 0.0) {  // no defined residual: the search skips it
    n.vbarnn[j] = 0.0;
    return 1e30;
  }
  // Equating the edge and central forms of each alpha gives V twice, once per alpha.
  const double vbnnpp = (app * gg * ppp - fpp * qq) / dpp, vbnnpn = (apn * gg * ppn - fpn * qq) / dpn;
  n.rcvpsf(1, j) = (opp * vbnnpp + ppp) / qq / vbnnpp;
  n.rcvpsf(2, j) = (opn * vbnnpn + ppn) / qq / vbnnpn;
  n.vbarnn[j] = vbnnpp;
  for (int i = 1; i <= 2; ++i) n.vp0psf(i, j) = om[i] * r0[i] * vbnnpp * n.vp0psf(i, j);
  return vbnnpp - vbnnpn;
}

void sscncp(double dp, double dn, double ep, double en, double rp, double rn, double& rnn, int mode, int lout) {
  Ncdnvp& n = NCDNVP;
  const int j = n.jbouvp;
  g_mode_d = n.jrhodn;
  n.vpexsf[j] = 0.0;
  n.vpdpsf(1, j) = dp;
  n.vpdpsf(2, j) = dn;
  n.vpedsf(1, j) = ep;
  n.vpedsf(2, j) = en;
  n.vprdsf(1, j) = rp;
  n.vprdsf(2, j) = rn;
  if (mode > 0) {
    n.vpedsf(1, j) *= 1.000001;
    n.vpedsf(2, j) *= 1.000001;
    setvrm(mode, rnn);
  } else {
    // Steps of about 8 percent: the first scan climbs from 0.1 to 8.58 fm, the second descends
    // from 10 to 0.117 fm and ignores ranges below ra.
    const double q = std::pow(100.0, 1.0 / 60.0);
    double ra = 0.0, fa = 0.0;
    bool found = false;
    for (int k = 0; k <= 58 && !found; ++k) {
      const double r = 0.1 * std::pow(q, k), v = finvrm(r);
      if (std::fabs(v) < 5e29 && n.vbarnn[j] > 0.0) {
        ra = r;
        fa = v;
        found = true;
      }
    }
    if (!found) zqstop_error("FINVRM-RA");
    double rb = 0.0;
    found = false;
    for (int k = 0; k <= 58 && !found; ++k) {
      const double r = 10.0 * std::pow(q, -k);
      if (r < ra) continue;
      const double v = finvrm(r);
      if (std::fabs(v) < 5e29 && n.vbarnn[j] > 0.0 && (v > 0.0) != (fa > 0.0)) {
        rb = r;
        found = true;
      }
    }
    if (!found) zqstop_error("FINVRM-RB");
    double resid = 0.0;
    dzerof(ra, rb, rnn, resid, 1e-12, 10000, finvrm);
    // Leaves the record at the root found, not at the last trial range.
    finvrm(rnn);
  }
  n.jrhodn = g_mode_d;
  if (lout < 1) return;
  write_free(lout, {});
  write_free(lout, {"    <V_NN> :", sp(n.vbarnn[j]), " GeV fm^3", "   r_rms_NN:", sp(rnn), " fm"});
  write_free(lout, {"   alpha_pp:", sp(n.rcvpsf(1, j)), "         ", "   alpha_pn:", sp(n.rcvpsf(2, j))});
  for (int i = 1; i <= 2; ++i) {
    write_free(lout, {i == 1 ? "   Protons:" : "   Neutrons:"});
    write_free(lout, {"    R_eq_V :", sp(n.vreqsf(i, j)), " fm      ", "       a_V :", sp(n.vpapsf(i, j)), " fm"});
  }
  write_free(lout, {});
}

}  // namespace zqora
