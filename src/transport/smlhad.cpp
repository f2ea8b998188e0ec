// Single Coulomb scattering of charged hadrons, muons and ions on screened
// nuclei: the macroscopic coefficient (or an upper bound for sampling
// distances), one trial against that bound, one accepted scattering, and the
// nuclear form factor shared with the multiple scattering.
#include <cmath>

#include "emf/emfmcs.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/mulhd.h"
#include "records/multmp.h"
#include "records/paprop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "run/user.h"
#include "runtime/random.h"
#include "transport/mulhad.h"

namespace zqora {
namespace {

// Builds the screened Coulomb parameters at the given energy in common(), then samples the polar
// angle by rejection against a screened Rutherford shape. stepop takes an enlarged coefficient
// from smlhad and draws the distance with it; hmsnsc must get that same coefficient back to
// discard the surplus events. hmsnbk repeats trials until one is accepted, and acts only when its
// caller passes loksct as true. The entry points also leave their screening constant in MULTMP,
// where stepop and omegah read it.
constexpr double kExp1m2g = 0.8569023337737541;  // exp(1 - 2 gamma_Euler)
constexpr double kMe = 0.00051099906;            // electron mass, GeV
// Hard limit on the trials of one accepted scattering.
constexpr int kMaxTrials = 1000000;

struct Common {
  int icproj, k;
  double chrge2, efblcc, sighlp, srcrmx, beta;
  bool lcorr;
};

// Besides filling the result this overwrites efblcc and fanouc in MULTMP and sets lmltmp, which
// makes omegah reuse them instead of computing its own. The divisions by beta2 need it above zero.
Common common(const char* label, int ipartj, double zeffct, int medium, double e, double beta2) {
  Common c{};
  const Mulhd& mh = MULHD;
  const double m = PAPROP.am[ipartj];
  c.icproj = PAPROP.ichrge[ipartj];
  c.chrge2 = zeffct * zeffct;
  const double blccc = c.chrge2 * mh.blcc[medium], blccrc = c.chrge2 * mh.blccra[medium];
  const double s = mh.lmlrgh ? 1.0 : std::sqrt(std::max(0.0, 1.0 - m / e));
  c.efblcc = blccc / (1.0 + blccrc / beta2 * s);
  double fanouc = 1.0;
  if (mh.lhfano[medium] && m > 0.0 && mh.zdfano[medium] > 0.0) {
    const double r = kMe / m, gamma = e / m;
    const double tau0 = DPDXCM.t0dpdx[medium] * 0.5 / kMe;
    const double taumax = std::min(tau0, beta2 * gamma * gamma / (r * r + 2.0 * gamma * r + 1.0));
    if (taumax > 0.0) {
      fanouc = std::exp((std::log(taumax) + mh.fanolc[medium] - beta2 / 2.0) / mh.zdfano[medium]);
      if (fanouc < 1.0 && taumax > 0.01) write_free(15, {label, fanouc, e, taumax, medium, ipartj});
    }
    // The Fano factor may only raise the screening constant; smaller values are reported above and
    // then replaced by 1.
    fanouc = std::max(fanouc, 1.0);
    c.efblcc *= fanouc;
  }
  MULTMP.efblcc = c.efblcc;
  MULTMP.fanouc = fanouc;
  MULTMP.lmltmp = true;
  c.sighlp = c.efblcc / beta2 / kExp1m2g;
  // The remainder keeps the sign of a negative spin code, hence the abs: k is 0 or 1 and picks the
  // alpztl column.
  c.k = std::abs(PAPROP.jspinp[ipartj] % 2);
  c.beta = std::sqrt(beta2);
  c.srcrmx = 1.0;
  c.lcorr = mh.lsrcrh[medium];
  if (c.lcorr) {
    const double alp = mh.alpztl(medium, c.k);
    // For a non-positive charge the spin correction in trial() can exceed 1, so its maximum over
    // nu is needed as the bound. With beta = 1, alp = 0.5 and charge -1, anusrm is 1/6 and srcrmx
    // 1.0417. Charge 0 divides to infinity, giving anusrm 0 and srcrmx 1. For positive charges the
    // correction stays at or below 1.
    if (c.icproj <= 0 && alp >= 5e-16) {
      const double anusrm = 0.5 / (1.0 - c.beta / alp / c.icproj);
      c.srcrmx = 1.0 - anusrm * c.beta * alp * c.icproj / 2.0;
    }
  }
  return c;
}

double screening_angle2(const Common& c, int medium, double e, double beta2) {
  const double x = MULHD.xcc[medium];
  return x * x * c.chrge2 * kExp1m2g / c.efblcc / beta2 / (e * e);
}

// One angle trial from the uniform t: the acceptance weight and tan^2(theta/2).
double trial(const Common& c, int ipartj, int medium, double e, double beta2, double xcaa2, double t,
             double& tan2) {
  // Inverts the cumulative distribution of 1/(4 s + xcaa2)^2 in s = sin^2(theta/2), which runs
  // from 0 to 1 with t. For xcaa2 = 4 and t = 0.5, tan2 is 0.5 and s is 1/3. t must stay below 1.
  tan2 = t * xcaa2 / (xcaa2 + 4.0) / (1.0 - t);
  const double nu = std::sqrt(tan2 / (tan2 + 1.0));
  const double fsrcr =
      c.lcorr ? (1.0 - nu * nu * beta2 - (1.0 - nu) * nu * c.icproj * MULHD.alpztl(medium, c.k) * c.beta) / c.srcrmx
              : 1.0;
  // In a compound formfh draws a random number, so this energy test also changes the random
  // sequence.
  const double fnscr = e > MULHD.hthnsz(medium, ipartj) ? formfh(ipartj, medium, e, beta2, nu) : 1.0;
  double freje = fnscr * fsrcr;
  if (freje < 0.0) freje = 0.0;
  if (freje > 1.0) write_free(15, {" *** HMSNSC: fsrcr, fnscr", fsrcr, fnscr});
  return freje;
}

void turn(double tan2, double& uu, double& vv, double& ww) {
  const double costh = (1.0 - tan2) / (1.0 + tan2), sinth = 2.0 * std::sqrt(tan2) / (1.0 + tan2);
  double cph, sph;
  sample_azimuth(cph, sph);
  turn_direction(costh, sinth, cph, sph, uu, vv, ww);
}

}  // namespace

void smlhad(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& sigmlr,
            bool lextra) {
  const Common c = common(" *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj", ipartj, zeffct, medium, eusplc, beta2);
  if (lextra) {
    // The margin leaves room for the coefficient to rise along the step. With landfl set and beta2
    // = 0.25 the next factor is 1.333, so the total is 1.667 times srcrmx * sighlp.
    sigmlr = 1.25 * c.srcrmx * c.sighlp;
    if (ENLSSF.landfl[medium]) sigmlr *= 3.0 / (beta2 + 2.0);
  } else {
    sigmlr = c.sighlp / (1.0 + screening_angle2(c, medium, eusplc, beta2) / 4.0);
  }
}

void hmsnsc(int ipartj, double zeffct, int medium, double eusplc, double beta2, double sigmlr,
            double& uu, double& vv, double& ww, double& cossct, bool& loksct) {
  cossct = 1.0;
  loksct = false;
  if (beta2 < 1e-7) return;
  const Common c = common(" *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj", ipartj, zeffct, medium, eusplc, beta2);
  const double xcaa2 = screening_angle2(c, medium, eusplc, beta2);
  const double sighlp = c.sighlp / (1.0 + xcaa2 / 4.0);
  double t = zqrndm();
  // Ratio of the present bound to the one used for the distance; above 1 the distance was sampled
  // with too small a coefficient.
  const double freje = sigmlr > 0.0 ? c.srcrmx * sighlp / sigmlr : 2.0;
  if (freje > 1.0) write_free(15, {" *** Hmsnsc: sighlp,sigmlr", sighlp, sigmlr});
  if (t >= freje) return;  // fictitious event
  // Given t < freje, the quotient is again uniform, which saves a draw: 0.4 with freje 0.8 becomes
  // 0.5.
  t /= freje;
  double tan2;
  const double w = trial(c, ipartj, medium, eusplc, beta2, xcaa2, t, tan2);
  if (!(w > zqrndm())) return;
  loksct = true;
  MULHD.hmsngl += 1.0;
  turn(tan2, uu, vv, ww);
  cossct = (1.0 - tan2) / (1.0 + tan2);
}

void hmsnbk(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& uu, double& vv,
            double& ww, bool loksct) {
  if (beta2 < 1e-7 || !loksct) return;
  const Common c = common(" *** Hmsnsc: fanouc,eusplc,taumax,medium,ipartj", ipartj, zeffct, medium, eusplc, beta2);
  const double xcaa2 = screening_angle2(c, medium, eusplc, beta2);
  zqrndm();  // the trial number of the common part; a fresh one replaces it
  for (int it = 0;; ++it) {
    const double t = zqrndm();
    double tan2;
    const double w = trial(c, ipartj, medium, eusplc, beta2, xcaa2, t, tan2);
    if (w > zqrndm()) {
      turn(tan2, uu, vv, ww);
      return;
    }
    // When the trials run out the direction stays unchanged and only a message is written.
    if (it >= kMaxTrials) {
      write_free(15, {" *** Hmsnbk: no accepted trial, medium, eusplc", medium, eusplc});
      return;
    }
  }
}

double formfh(int ipartj, int mediu, double e, double beta2, double anu, bool wanted) {
  int mat = mediu;
  double a23;
  const int ic0 = ZQXMAT.icomp[mediu];
  if (ic0 > 0) {
    const int n = ZQXCMP.icompl[mediu];
    const double rnd = zqrndm();
    // Starts at the last component, so a draw that no cumulative sum exceeds still selects a valid
    // slot.
    int slot = ic0 + n - 1;
    bool found = false;
    for (int k = ic0; k < ic0 + n; ++k) {
      if (ZQXCMP.sumzmf[k] > rnd) {
        slot = k;
        found = true;
        break;
      }
    }
    if (!found) {
      write_free(11, {" ****Formfh:mediu,rndfor,sumzmf", mediu, rnd, ZQXCMP.sumzmf[slot]});
      write_free(15, {" ****Formfh:mediu,rndfor,sumzmf", mediu, rnd, ZQXCMP.sumzmf[slot]});
    }
    mat = ZQXCMP.matnum[slot];
    a23 = ZQXCMP.cona13[slot] * ZQXCMP.cona13[slot];
  } else {
    a23 = MULHD.ae1o3[mediu] * MULHD.ae1o3[mediu];
  }
  const double z = ZQXMAT.ztar[mat], a = ZQXMAT.amss[mat];
  const double q2 = 102.72750291719062 * anu * anu * beta2 * e * e;
  // The user's form factor sees every evaluation, wanted or not.
  const double fu = formfu(ipartj, q2, z, a);
  // Returning only here keeps the component draw and the formfu call in place for unwanted
  // evaluations too.
  if (!wanted) return 1.0;
  const double fproj = PAPROP.lhadro[ipartj] ? std::exp(-0.21333333333333337 * q2) : 1.0;
  // A negative value from formfu selects the built-in form factor; the tolerance lets a rounded
  // zero still count as the user's answer.
  if (fu >= -5e-16) return fu * fproj;
  double res, fr, fc = 1.0;
  if (a > 1.2) {
    fc = 1.0 / (1.0 + 0.24 * a23 * q2);
    const double r = 0.197327053 / a / 0.93149432;
    fr = 1.0 + q2 / 2.0 * r * r;
    res = fproj * fc * fc * fr;
  } else {
    fr = 1.0 + q2 / 2.0 * 0.04422984937090106;
    const double ftarg = PAPROP.lhadro[ipartj] ? fproj : std::exp(-0.21333333333333337 * q2);
    res = fproj * fr * ftarg;
  }
  if (res > 1.0)
    write_free(15, {" *** Formfh,Qu2,Mediu,Zmediu,Amediu,Ar2to3,Frecl,Fcohe", res, q2, mediu, z, a, a23, fr, fc});
  return res;
}

}  // namespace zqora
