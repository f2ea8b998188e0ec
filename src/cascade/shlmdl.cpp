// The two starting models of the density set-up: harmonic-oscillator
// shell-model point densities of light nuclei and droplet-model sharp
// radii and central densities of protons and neutrons.
#include <algorithm>
#include <cmath>

#include "cascade/density.h"
#include "records/ncdnvp.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kPim32 = 0.17958712212516656;
constexpr double kFourPi3 = 4.1887902047863905;

// Point s and p shell widths (fm) by the nucleon number of a kind.
constexpr double kAsshmd[9] = {1.55, 1.55, 1.18, 1.66, 1.66, 1.57, 1.64, 1.67, 1.76};
// Indices 0 to 2 are zero because up to two nucleons of a kind fill only the s shell. Both tables
// end at index 8, so jz and jn must lie in 0 to 8.
constexpr double kApshmd[9] = {0, 0, 0, 1.66, 1.66, 1.57, 1.64, 1.67, 1.76};

// Widths that replace the table values for one exact pair of z and n; index 0 of s and p is for
// protons, index 1 for neutrons.
struct Special {
  int z, n;
  double s[2], p[2];
};
constexpr Special kSpecial[4] = {
    {1, 1, {1.55, 1.55}, {0, 0}},
    {2, 1, {1.36, 1.22}, {0, 0}},
    {1, 2, {1.22, 1.36}, {0, 0}},
    {3, 3, {1.56, 1.56}, {2.0, 2.0}},
};

// Narrows a value for printing only; the records keep the double.
float sp(double x) { return static_cast<float>(x); }

void header(int lout, const char* title, int a, int z, int n) {
  if (lout <= 0) return;
  write_free(lout, {});
  write_free(lout, {title});
  write_free(lout, {" ***   A: ", a, ",  Z:", z, ",  N:", n, " ***"});
  write_free(lout, {});
}

// The charge-distribution report of one kind of the oscillator table.
void report_kind(int lout, int j, int nj, int a, double as, double ap) {
  // The squared widths shrink by (a - 1) / a before the constant is added. For a = 4 and as =
  // 1.18, 0.75 * 1.3924 + 0.5104 = 1.5547, so bs is about 1.247 fm.
  const double fa = double(a - 1) / a;
  const double bs = std::sqrt(fa * as * as + 0.5104166666666666);
  double bp = 0.0, alpha = 0.0;
  if (nj > 2) {
    const double alpdv0 = (nj - 2) / 3.0;
    bp = std::sqrt(fa * ap * ap + 0.5104166666666666);
    alpha = alpdv0 * ap * ap / (1.0 + 1.5 * alpdv0 * (bp * bp - ap * ap));
  }
  // For one or two nucleons the max makes the p-shell term vanish and leaves 1.5 * bs * bs. The
  // division needs nj > 0, which shlmpr checks before calling.
  const double msr = 1.5 * bs * bs + (std::max(nj - 2, 0) / double(nj)) * (1.5 * (bp * bp - bs * bs) + as * as);
  write_free(lout, {j == 1 ? " Shell model p parameters (tabulated):" : " Shell model n parameters (tabulated):"});
  write_fmt(lout, "(2(A,1P,G10.4))", {"     a_s_0 ", sp(as), " fm,   a_s ", sp(bs)});
  write_fmt(lout, "(3(A,1P,G10.4))", {"     a_p_0 ", sp(ap), " fm,   a_p ", sp(bp), " fm, alpha ", sp(alpha)});
  write_fmt(lout, "(A,1P,G10.4,A)", {"     R_rms ", sp(std::sqrt(msr)), " fm"});
}

}  // namespace

void shlmpr(int jn, int jz, double asshsm[2], double apshsm[2], int lout) {
  asshsm[0] = kAsshmd[jz];
  apshsm[0] = kApshmd[jz];
  asshsm[1] = kAsshmd[jn];
  apshsm[1] = kApshmd[jn];
  // Runs after the table lookup so that a listed nucleus overrides both kinds at once.
  for (const Special& s : kSpecial)
    if (s.z == jz && s.n == jn)
      for (int j = 0; j < 2; ++j) {
        asshsm[j] = s.s[j];
        apshsm[j] = s.p[j];
      }
  if (lout <= 0) return;
  const int a = jn + jz;
  write_free(lout, {});
  for (int j = 1; j <= 2; ++j)
    if ((j == 1 ? jz : jn) > 0) report_kind(lout, j, j == 1 ? jz : jn, a, asshsm[j - 1], apshsm[j - 1]);
  write_free(lout, {});
}

void shlmdl(int jn, int jz, bool lpnrho, int lout) {
  Ncdnvp& n = NCDNVP;
  // Results go to column k of NCDNVP, protons in row 1 and neutrons in row 2.
  const int k = n.jrhodn, a = jn + jz;
  header(lout, " ***             Shell model calculations for:           ***", a, jz, jn);
  const int nk[3] = {0, jz, jn};
  // The first two nucleons fill the s shell and the rest count as p shell: jz = 6 gives 2 and 4.
  n.sshlnc[1] = std::min(jz, 2);
  n.pshlnc[1] = jz - std::min(jz, 2);
  double as[2], ap[2];
  shlmpr(jn, jz, as, ap, lout);
  if (lpnrho) {
    n.sshlnc[2] = std::min(jn, 2);
    n.pshlnc[2] = jn - std::min(jn, 2);
  } else {
    // Without lpnrho the neutrons copy the proton shape, scaled to jn nucleons; this needs jz > 0.
    // With jz = 3 and jn = 6 the proton counts 2 and 1 become 4 and 2, which still add up to jn.
    n.sshlnc[2] = n.sshlnc[1] * jn / jz;
    n.pshlnc[2] = jn * n.pshlnc[1] / jz;
    as[1] = as[0];
    ap[1] = ap[0];
  }
  for (int i = 1; i <= 2; ++i) {
    if (nk[i] == 0) {  // a kind without nucleons has no density
      n.rhapsf(i, k) = n.rhcpsf(i, k) = n.rh0psf(i, k) = 0.0;
      n.rhcesf(i, k) = n.rreqsf(i, k) = n.rrmssf(i, k) = 0.0;
      continue;
    }
    const double bs = as[i - 1], bp = ap[i - 1];
    n.rhapsf(i, k) = bs;
    n.rhcpsf(i, k) = bp;
    n.rh0psf(i, k) = bp;
    // Only the s shell counts at the centre, where the p-shell density is zero; the rest is the
    // peak of a normalised Gaussian. Two nucleons with bs = 1.18 give 2 * 0.17959 / 1.6430 =
    // 0.2186 per fm^3.
    n.rhcesf(i, k) = n.sshlnc[i] * kPim32 / (bs * bs * bs);
    // Radius of a uniform sphere of that central density holding all nk nucleons; continuing the
    // example, about 1.30 fm.
    n.rreqsf(i, k) = std::cbrt(nk[i] / (kFourPi3 * n.rhcesf(i, k)));
    n.rrmssf(i, k) = sm_msr(bs, bp, bp, n.pshlnc[i], nk[i]);
  }
  if (lout <= 0) return;
  write_free(lout, {});
  write_free(lout, {" Shell model p sharp radius:", sp(n.rreqsf(1, k)), " fm,  Cen. dens.:", sp(n.rhcesf(1, k)),
                    " fm^-3"});
  write_free(lout, {" Shell model n sharp radius:", sp(n.rreqsf(2, k)), " fm,  Cen. dens.:", sp(n.rhcesf(2, k)),
                    " fm^-3"});
  write_free(lout, {});
}

// The constant 0 makes all three shape factors in droplt equal to 1 and ends its loop after the
// first pass.
double adrpmd(int, int, double, double, double, int) { return 0.0; }

void droplt(int jn, int jz, double blcrhp, double& blcrhn, double fpnblc, double dpnblc, int lout) {
  Ncdnvp& n = NCDNVP;
  const int k = n.jrhodn;
  const double a = jn + jz, ai = (jn - jz) / a, a13 = std::cbrt(a), a23 = a13 * a13;
  header(lout, " ***            Droplet model calculations for:          ***", jn + jz, jz, jn);
  // A first value for the adrpmd call; each pass of the loop replaces it once t is known.
  blcrhn = blcrhp * fpnblc;
  double r = 0.0, t = 0.0;
  for (;;) {
    const double alpha = adrpmd(jn, jz, a13, blcrhp, blcrhn, lout);
    const double a2 = alpha * alpha, a3 = a2 * alpha;
    const double bs = 1.0 - 0.4 * a2 - (4.0 / 105) * a3;
    const double bv = 1.0 - a2 / 5 - (2.0 / 105) * a3;
    const double bc = 1.0 - a2 / 5 - (4.0 / 105) * a3;
    if (lout > 0) write_free(lout, {" Def. param. alpha:", sp(alpha)});
    // Set against ai, the relative neutron excess: where delta exceeds ai, t turns negative and
    // the protons reach further out than the neutrons. With jn = jz this happens, since ai is 0
    // and the jz term keeps delta positive.
    const double delta = (ai + 0.00807557736667972 * bv * jz / a23) / (1.0 + 4.870588235294117 * bs / a13);
    const double za = jz / a23;
    const double eps = (0.732185681245628 * bc * za * za - 41.38 * bs / a13 + 100.0 * delta * delta) / 240.0;
    r = 1.18 * a13 * (1.0 + eps);
    t = (2.0 / 3.0) * r * (ai - delta);
    blcrhn = blcrhp * (fpnblc + dpnblc * t / (r - t * jn / a));
    // With dpnblc zero the neutron value does not depend on t, so another pass would change
    // nothing.
    if (std::fabs(alpha) <= 5e-16 || std::fabs(dpnblc) <= 5e-16) break;
  }
  // The two shifts differ by exactly t, so t is the neutron radius minus the proton radius.
  const double rp = r - t * jn / a, rn = r + t * jz / a;
  n.rreqsf(1, k) = rp;
  // Sharp-sphere density, so that density times volume returns the number of nucleons.
  n.rhcesf(1, k) = jz / (kFourPi3 * rp * rp * rp);
  n.rreqsf(2, k) = rn;
  n.rhcesf(2, k) = jn / (kFourPi3 * rn * rn * rn);
  if (lout <= 0) return;
  write_free(lout, {});
  write_free(lout, {" Droplet p sharp radius:", sp(rp), " fm,  Cen. dens.:", sp(n.rhcesf(1, k)), " fm^-3"});
  write_free(lout, {" Droplet n sharp radius:", sp(rn), " fm,  Cen. dens.:", sp(n.rhcesf(2, k)), " fm^-3"});
  write_free(lout, {});
}

}  // namespace zqora
