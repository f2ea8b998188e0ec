// Charged-lepton-nucleon collisions inside a nucleus: the set-up liknst
// (LIKNCM), the quasi-elastic (elastic lepton-proton) cross section xslept
// with a dipole form factor, the Q2 sampler doqelp, the generators of the
// channels that have no model (they reject), and one collision lpncsc whose
// products go to the start buffer NDNICM.
#include <algorithm>
#include <cmath>

#include "neutrino/frames.h"
#include "neutrino/neutrino.h"
#include "records/likncm.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kKappa = 25.68187572929765;      // 1/(hbar c)^2, GeV-2 fm-2
constexpr double kC0 = 0.0006691763501353084;     // 4 pi alpha^2
constexpr long kMaxTrials = 1000000;
constexpr int kPi0 = 23, kLambdaC = 137;

// The cross sections of the last computation: quasi-elastic per target,
// and the four channels per target (1 proton, 2 neutron).
double sigqe[2] = {0.0, 0.0};
double sigch[2][4] = {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}};

// Products of one collision: the lepton and the recoil nucleon back to
// back in the centre of mass.
void store_two_body() {
  const Likncm& l = LIKNCM;
  back_to_back(l.kllikn, PART.am[l.kllikn], l.ecmlik, l.kblikn, PART.am[l.kblikn], l.umlikn - l.ecmlik, l.pcmolk,
               l.omcslk);
}

// From the frame with z along the lepton to the caller's frame.
void rotate_products(double txi, double tyi, double tzi) {
  Ndnicm& d = NDNICM;
  for (int k = 1; k <= d.ncdcsc; ++k) rotate_to_direction(txi, tyi, tzi, d.pxndni[k], d.pyndni[k], d.pzndni[k]);
}

// Products to the target rest frame (when llabfr), the incoming lepton in
// entry 0, and the balance of energy, momentum, charge and baryon number.
void balance(int kproj, int ktarg, double txi, double tyi, double tzi, bool llabfr) {
  const Likncm& l = LIKNCM;
  Ndnicm& d = NDNICM;
  const double t[3] = {txi, tyi, tzi};
  const double am = l.amtlik, sq = l.umlikn;
  const double gam = (l.eneilk + am) / sq;
  const double eta[3] = {l.plbilk * txi / sq, l.plbilk * tyi / sq, l.plbilk * tzi / sq};
  int icchck = -PART.ich[kproj] - PART.ich[ktarg];
  int ibchck = -PART.ibar[kproj] - PART.ibar[ktarg];
  double sum[3], etchck = 0.0, tole = 0.0, tolp = 0.0;
  if (llabfr) {
    for (int j = 0; j < 3; ++j) sum[j] = -l.plbilk * t[j];
    etchck = -(l.eneilk + am);
    tole = 1e-10 * (l.eneilk + am);
    tolp = 1e-10 * std::max(l.eneilk, sq);
  } else {
    sum[0] = sum[1] = sum[2] = 0.0;
    etchck = -sq;
    tole = tolp = 1e-10 * sq;
  }
  for (int k = 1; k <= d.ncdcsc; ++k) {
    double e = d.etndni[k];
    double p[3] = {d.pxndni[k], d.pyndni[k], d.pzndni[k]};
    if (llabfr) {
      lorentz_boost(gam, eta, e, p[0], p[1], p[2]);
      onto_mass_shell(e, d.amndni[k], p[0], p[1], p[2]);
      d.etndni[k] = e;
      d.pxndni[k] = p[0], d.pyndni[k] = p[1], d.pzndni[k] = p[2];
    }
    etchck += e;
    for (int j = 0; j < 3; ++j) sum[j] += p[j];
    icchck += PART.ich[d.kncdcs[k]];
    ibchck += PART.ibar[d.kncdcs[k]];
  }
  d.amndni[0] = PART.am[l.kllikn];
  if (llabfr) {
    d.etndni[0] = l.eneilk;
    d.pxndni[0] = l.plbilk * txi, d.pyndni[0] = l.plbilk * tyi, d.pzndni[0] = l.plbilk * tzi;
  } else {
    double e = l.ecmilk;
    double p[3] = {l.pcmilk * txi, l.pcmilk * tyi, l.pcmilk * tzi};
    lorentz_boost(gam, eta, e, p[0], p[1], p[2]);
    d.etndni[0] = e;
    d.pxndni[0] = p[0], d.pyndni[0] = p[1], d.pzndni[0] = p[2];
  }
  const bool bad = std::fabs(sum[0]) >= tolp || std::fabs(sum[1]) >= tolp || std::fabs(sum[2]) >= tolp ||
                   std::fabs(etchck) >= tole || icchck != 0 || ibchck != 0;
  if (!bad) return;
  write_free(15, {" *** Lpncsc: failure!!!: NCDCSC, KPROJ, KTARG, UMLIKN: ", d.ncdcsc, kproj, ktarg, sq});
  write_free(15, {"  ICCHCK, IBCHCK: ", icchck, ibchck});
  write_free(15, {"  PXCHCK, PYCHCK, PZCHCK: ", sum[0], sum[1], sum[2]});
  write_free(15, {"  ETCHCK: ", etchck});
}

}  // namespace

void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool llabfr, bool& lblwth) {
  Likncm& l = LIKNCM;
  lblwth = false;
  l.kplikn = kproj;
  l.ktlikn = ktarg;
  l.idlikn = idint;
  l.iplikn = PART.kptoip[kproj];
  l.amplik = PART.am[kproj];
  l.amtlik = PART.am[ktarg];
  const double am = l.amtlik, mp = l.amplik;
  if (llabfr) {
    l.eneilk = ehelp + mp;
    l.plbilk = phelp;
    l.umlksq = 2.0 * am * l.eneilk + am * am + mp * mp;
    l.umlikn = std::sqrt(l.umlksq);
    l.pcmilk = l.plbilk * am / l.umlikn;
    l.ecmilk = std::sqrt(l.pcmilk * l.pcmilk + mp * mp);
  } else {
    l.umlikn = ehelp;
    l.umlksq = ehelp * ehelp;
    l.eneilk = (l.umlksq - am * am - mp * mp) / (2.0 * am);
    l.ecmilk = (l.umlksq + mp * mp - am * am) / (2.0 * l.umlikn);
    l.pcmilk = std::sqrt((l.ecmilk - mp) * (l.ecmilk + mp));
    l.plbilk = l.pcmilk * l.umlikn / am;
  }
  l.betlik = l.plbilk / l.eneilk;
  l.kllikn = kproj;
  l.kblikn = ktarg;
  l.amllik = PART.am[kproj];
  switch (idint) {
    case 1: l.amblik = am; break;
    case 2:
    case 3: l.amblik = PART.am[kPi0] + am + 0.02; break;
    case 4: l.amblik = PART.am[kLambdaC] + 0.06; break;
    default:
      write_free(11, {" *** Unknown lepton interaction ***"});
      zqabrt("LIKNST", " STOP:LIKNST-UNKNOWN-LEPTON-INTERACTION");
  }
  const double s = l.umlksq;
  if ((l.amllik + l.amblik) * (l.amllik + l.amblik) >= s) {
    lblwth = true;
    return;
  }
  if (idint == 1) {
    l.ecmlik = l.ecmilk;
    l.pcmolk = l.pcmilk;
    l.q2mnlk = 0.0;
    l.q2mxlk = 4.0 * l.pcmilk * l.pcmilk;
    l.w2mnlk = l.w2mxlk = l.amblik * l.amblik;
    return;
  }
  l.ecmlik = (s - l.amblik * l.amblik + l.amllik * l.amllik) / (2.0 * l.umlikn);
  l.pcmolk = std::sqrt((l.ecmlik - l.amllik) * (l.ecmlik + l.amllik));
  l.q2mnlk = 2.0 * (l.ecmilk * l.ecmlik - l.pcmilk * l.pcmolk) - mp * mp - l.amllik * l.amllik;
  l.q2mxlk = l.q2mnlk + 4.0 * l.pcmilk * l.pcmolk;
  l.w2mnlk = l.amblik * l.amblik;
  l.w2mxlk = (l.umlikn - l.amllik) * (l.umlikn - l.amllik);
}

double xslept(double /*qsmax*/) {
  const Likncm& l = LIKNCM;
  const double umax = kKappa * l.q2mxlk, umin = kKappa * l.q2mnlk, b2 = l.betlik * l.betlik;
  if (!(umax > 0.0)) return 0.0;
  return (kC0 / b2) * ((1.0 + b2 / umax) * (umax - umin) / ((1.0 + umax) * (1.0 + umin)) -
                       (b2 / umax) * std::log((1.0 + umax) / (1.0 + umin)));
}

void doqelp(int& ismpln, bool& llprej) {
  Likncm& l = LIKNCM;
  llprej = false;
  const double umax = kKappa * l.q2mxlk, umin = kKappa * l.q2mnlk, b2 = l.betlik * l.betlik;
  double q2 = 0.0;
  for (ismpln = 1;; ++ismpln) {
    if (ismpln > kMaxTrials) zqabrt("DOQELP", "TOO MANY TRIALS");
    const double r = zqrndm();
    const double u = (1.0 + umax) * (1.0 + umin) / ((1.0 + umax) - (umax - umin) * r) - 1.0;
    q2 = u / kKappa;
    const double f = 1.0 - b2 * q2 / l.q2mxlk;
    if (zqrndm() < f) break;
  }
  l.q2likn = q2;
  l.omcslk = (q2 - l.q2mnlk) / (2.0 * l.pcmilk * l.pcmolk);
}

void dorslp(int& ismpln, bool& llprej) {
  ismpln = 0;
  llprej = true;
}

void dodslp(int& ismpln, bool& llprej) {
  ismpln = 0;
  llprej = true;
}

void dochlp(int& ismpln, bool& llprej) {
  ismpln = 0;
  llprej = true;
}

void lpncsc(int kproj, int ktarg, double eleptn, double pleptn, double txi, double tyi, double tzi, bool llabfr,
            bool lxsini, bool& llprej) {
  Ndnicm& d = NDNICM;
  d.ncdcsc = 0;
  d.ndnitr = ktarg;
  const int it = ktarg / 8;  // 0 proton, 1 neutron
  llprej = false;
  if (!lxsini) {
    // The quasi-elastic cross section of this pair: its kinematics first
    // (a pair below the threshold has none).
    bool below = false;
    liknst(kproj, 1, 1, eleptn, pleptn, llabfr, below);
    sigqe[0] = below ? 0.0 : 10.0 * xslept(0.0);
    sigqe[1] = 0.0;
  }
  sigch[it][0] = sigqe[it];
  sigch[it][1] = sigch[it][2] = sigch[it][3] = 0.0;
  const double total = sigch[it][0] + sigch[it][1] + sigch[it][2] + sigch[it][3];
  if (!(total > 0.0)) {
    // No channel has a cross section (a neutron): nothing to generate.
    llprej = true;
    return;
  }
  const double rho = zqrndm() * total;
  int ich = 0;
  double cum = sigch[it][0];
  while (ich < 3 && !(cum > rho)) cum += sigch[it][++ich];
  bool lblwth = false;
  int ismpln = 0;
  static constexpr const char* kBelow[4] = {" STOP:LPNCSC-QE-BELOW-THRESHOLD", " STOP:LPNCSC-RES-BELOW-THRESHOLD",
                                           " STOP:LPNCSC-DIS-BELOW-THRESHOLD", " STOP:LPNCSC-CHA-BELOW-THRESHOLD"};
  liknst(kproj, ktarg, ich + 1, eleptn, pleptn, llabfr, lblwth);
  if (lblwth) zqstop_error(kBelow[ich]);
  switch (ich) {
    case 0: doqelp(ismpln, llprej); break;
    case 1: dorslp(ismpln, llprej); return;
    case 2: dodslp(ismpln, llprej); return;
    default: dochlp(ismpln, llprej); return;
  }
  if (llprej) return;
  store_two_body();
  rotate_products(txi, tyi, tzi);
  balance(kproj, ktarg, txi, tyi, tzi, llabfr);
}

}  // namespace zqora
