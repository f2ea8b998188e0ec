// Kaon-nucleon cross sections (K+ and K0 on protons and neutrons) from a
// partial-wave model of five waves (S1/2, P1/2, P3/2, D3/2, D5/2) and two
// isospins, and the Legendre coefficients of the elastic and
// charge-exchange angular distributions.
#include <algorithm>
#include <cmath>
#include <complex>

#include "records/part.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

using cplx = std::complex<double>;

constexpr int kWaves = 5;
constexpr int kIll[kWaves] = {0, 1, 1, 2, 2};
constexpr double kWeight[kWaves] = {1, 1, 2, 2, 3};
// Inelastic thresholds in s (GeV^2) by l, stored from single precision.
constexpr double kSthres[3] = {2.4800000190734863, 2.7200000286102295, 2.880000114440918};
// Phase-shift (1-3) and inelasticity (4-5) coefficients by wave, isospin 0 and 1.
constexpr double kCoef0[kWaves][5] = {{-0.0296, -0.0118, 0.000694, 11.2, -24.8},
                                      {0.0587, -0.00407, 0.000105, -14.7, 78.6},
                                      {-0.011, 0.00112, -2.51e-05, 0.0219, -8.74},
                                      {0.00146, -0.000118, 2.41e-06, -8.11, -29.6},
                                      {-3.99e-05, 2.58e-06, -9.85e-08, 0.217, -0.865}};
constexpr double kCoef1[kWaves][5] = {{-0.221, 0.00392, -0.00011, -5.28, 8.53},
                                      {-0.019, 0.00122, -2.5e-05, 0, 0},
                                      {0.00916, -0.000234, -5.14e-06, 8.69, -11.6},
                                      {1.45e-05, -1.28e-05, 4.53e-07, 0, 0},
                                      {-0.000589, 5.35e-05, -1.24e-06, 8.75, -16.5}};
constexpr double kFlux = 0.4893089097858833;      // 4 pi (hbar c)^2 in mb GeV^2
constexpr double kFluxIn = 0.12232722744647083;   // its quarter
constexpr double kFluxDf = 0.38937965845664807;   // (hbar c)^2 in mb GeV^2

// The partial-wave state of one call.
struct KaonWaves {
  bool mixed;            // K+ n or K0 p: both isospins, with charge exchange
  double s, k, k2, h, h2, q;
  cplx f0[kWaves], f1[kWaves];
  double eta1[kWaves], eta0[kWaves];
};

cplx wave(const double* c, int l, double kappa, double s, double& eta) {
  const double k2 = kappa * kappa;
  double kpow = kappa;  // kappa^(2l+1)
  for (int i = 0; i < l; ++i) kpow *= k2;
  const double delta = kpow * (c[0] + c[1] * k2 + c[2] * k2 * k2);
  eta = 1.0;
  if (s >= kSthres[l]) {
    const double x = (s - kSthres[l]) / s;
    const double y = x * std::sqrt(x) * (c[3] + c[4] * x);
    eta = 1.0 / (1.0 + y * y);
  }
  return {eta * std::sin(2 * delta) / 2, (1 - eta * std::cos(2 * delta)) / 2};
}

// False when the reference momentum vanishes (no cross section).
bool kaon_waves(int kproj, int ktarg, double ekin, KaonWaves& w) {
  const double mt = PART.am[ktarg], mk = PART.am[kproj];
  const double mkp = PART.am[15], mk0 = PART.am[24], mp = PART.am[1], mn = PART.am[8];
  w.s = (mt + mk) * (mt + mk) + 2 * mt * ekin;
  const double rs = std::sqrt(w.s);
  w.mixed = (kproj == 15) != (ktarg == 1);
  const double estar = (mkp * mkp + w.s - (w.mixed ? mn * mn : mp * mp)) / (2 * rs);
  w.k = std::sqrt(std::max(estar * estar - mkp * mkp, 0.0));
  if (w.k <= 5e-16) return false;
  const double ea = (mk * mk + w.s - mt * mt) / (2 * rs);
  w.h = ea * (rs - ea) / (estar * (rs - estar));
  w.k2 = 0.0;
  w.h2 = 0.0;
  if (w.mixed) {
    const double e2 = (mk0 * mk0 + w.s - mp * mp) / (2 * rs);
    if (e2 > mk0) {
      w.k2 = std::sqrt(e2 * e2 - mk0 * mk0);
      w.h2 = e2 * (rs - e2) / (estar * (rs - estar));
    }
  }
  w.q = 0.0;
  if (w.k2 > 5e-16) w.q = kproj == 15 ? w.k2 / w.k : w.k / w.k2;
  const double kappa = w.k / PART.am[13];
  for (int i = 0; i < kWaves; ++i) {
    w.f0[i] = wave(kCoef0[i], kIll[i], kappa, w.s, w.eta0[i]);
    w.f1[i] = wave(kCoef1[i], kIll[i], kappa, w.s, w.eta1[i]);
  }
  return true;
}

// Channel amplitude of wave i: the pure case is isospin 1; the mixed case
// has (f1 + f0)/2 elastic and (f1 - f0)/2 charge exchange.
cplx channel(const KaonWaves& w, int i, bool cx) {
  if (!w.mixed) return w.f1[i];
  return cx ? (w.f1[i] - w.f0[i]) / 2.0 : (w.f1[i] + w.f0[i]) / 2.0;
}

}  // namespace

void sgkaon(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel, double& selas,
            double& scx) {
  (void)pla;
  stotal = sinel = selas = scx = 0.0;
  KaonWaves w;
  if (!kaon_waves(kproj, ktarg, ekin, w)) return;
  double sel = 0.0, sx = 0.0, s0 = 0.0, s1 = 0.0;
  for (int i = 0; i < kWaves; ++i) {
    sel += kWeight[i] * std::norm(channel(w, i, false));
    if (w.mixed) sx += kWeight[i] * std::norm(channel(w, i, true));
    s0 += kWeight[i] * (1 - w.eta0[i] * w.eta0[i]);
    s1 += kWeight[i] * (1 - w.eta1[i] * w.eta1[i]);
  }
  const double kk = w.k * w.k;
  selas = 10.0 * (kFlux / kk) * w.h * w.h * sel;
  if (w.mixed) scx = 10.0 * (kFlux / kk) * w.h2 * sx * w.q;
  if (w.s >= kSthres[0]) sinel = 10.0 * (kFluxIn / kk) * (w.mixed ? (s0 + s1) / 2 : s1);
  stotal = selas + sinel + scx;
}

void sgkadf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc) {
  (void)pla;
  for (int n = 0; n < 5; ++n) cflgnd[n] = 0.0;
  KaonWaves w;
  if (!kaon_waves(kproj, ktarg, ekin, w)) return;
  const bool cx = lchexc && w.mixed;
  cplx f[kWaves];
  for (int i = 0; i < kWaves; ++i) f[i] = channel(w, i, cx);
  // Non-flip a_l and spin-flip b_l of l = 0, 1, 2.
  const cplx a0 = f[0], a1 = 2.0 * f[2] + f[1], a2 = 3.0 * f[4] + 2.0 * f[3];
  const cplx b1 = f[2] - f[1], b2 = f[4] - f[3];
  auto re = [](cplx x, cplx y) { return (x * std::conj(y)).real(); };
  double c[5];
  c[0] = std::norm(a0) + std::norm(a1) / 3 + std::norm(a2) / 5 + (2.0 / 3) * std::norm(b1) + 1.2 * std::norm(b2);
  c[1] = 2 * re(a0, a1) + 0.8 * re(a1, a2) + 2.4 * re(b1, b2);
  c[2] = 2 * re(a0, a2) + (2.0 / 3) * std::norm(a1) + (2.0 / 7) * std::norm(a2) + (6.0 / 7) * std::norm(b2) -
         (2.0 / 3) * std::norm(b1);
  c[3] = 1.2 * re(a1, a2) - 2.4 * re(b1, b2);
  c[4] = (18.0 / 35) * std::norm(a2) - (72.0 / 35) * std::norm(b2);
  const double scale = kFluxDf / (w.k * w.k) * (lchexc ? w.h2 * w.q : w.h * w.h);
  for (int n = 0; n < 5; ++n) cflgnd[n] = c[n] * scale;
}

}  // namespace zqora
