// Generator of the pion data file "sigmapi.bin" and of the five antikaon
// partial-wave text files that stand in for its antikaon section.
//
//   gensigmapi DIR     writes DIR/sigmapi.bin, DIR/kbnkbn0.dat, DIR/kbnpis0.dat,
//                      DIR/kbnkbn1.dat, DIR/kbnpis1.dat and DIR/kbnpil1.dat
//
// Everything it writes is an approximate model built from standard
// published values, not evaluated data:
//
// Pion-nucleon channels. Isospin 1/2 and 3/2 partial waves (l = 0..5) are
// products of S matrices of Breit-Wigner terms of the pion-nucleon
// resonances of the particle-data tables (mass, width, pion-nucleon
// branching; energy-dependent widths with Blatt-Weisskopf barriers of radius
// 0.8 fm, the inelastic width opening with the two-pion threshold) and of
// S-wave backgrounds from the scattering lengths. The elastic and
// charge-exchange channels and the inelastic (pion production) part follow
// from the isospin amplitudes. On top of them a smooth background, which
// opens above the two-pion threshold, fills the pi+ p and pi- p total and
// elastic cross sections up to the fits of the hadron-nucleon module (so
// that both join them at 3.8 GeV/c); its elastic part is a diffraction peak
// of slope 6.6 + 0.5 ln s GeV^-2. Above the resonance region the
// Breit-Wigner terms and the S-wave backgrounds fade out between W = 2.2
// and 2.6 GeV (the energy-dependent elastic widths would otherwise keep the
// resonances large far above their masses, spread over wide angles), and
// charge exchange fades over to a forward peak of its own: exp(b t) with
// b = 4 GeV^-2 and a cross section of 0.122 mb (p / 5.9 GeV/c)^-1.16, from
// the measured values at 6-18 GeV/c (the slope fitted to the measured
// forward value of about 0.37 mb/sr at 5.9 GeV/c; the forward turnover is
// not modelled); it is taken from the inelastic part, so that the totals
// stay those of the fits. The angular tables hold dsigma/dOmega at
// 1 - cos = 0, 0.1, ..., 2 and its trapezoidal integral, scaled to the
// channel cross section; from point 41 on the diffraction part is kept out
// of them, as the diffraction term with its slope.
//
// Antikaon-nucleon amplitudes. The S wave is the coupled-channel K-matrix of
// the cross-section module, continued above 1.48 GeV; the higher waves carry
// Breit-Wigner terms of the antikaon-nucleon resonances (Lambda(1520),
// Lambda(1690), Sigma(1670), Sigma(1775), Lambda(1820), Lambda(1830),
// Sigma(1915), Lambda(2100) and a few more) with their antikaon-nucleon,
// pion-sigma and pion-lambda branchings; every wave is damped by an
// absorptive grey-disc background above the antikaon-nucleon-pion threshold,
// whose strength in each isospin is fixed so that the K- p and K- n totals
// at 1.8 GeV/c are those of the fits.
//
// Kaon tables. Kaon-nucleon values from the totals and elastic cross
// sections of the hadron-nucleon module and the charge exchange of the kaon
// and antikaon models; kaon-nucleus inelastic values from the low-momentum scaling
// of the general hadron-nucleus parametrisation, elastic ones from the
// standard elastic-to-inelastic ratio model on nuclei.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/paprop.h"
#include "records/cmkbsg.h"
#include "records/cmpisg.h"
#include "records/kaxscm.h"
#include "records/part.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

using namespace zqora;
using cplx = std::complex<double>;

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kHbarc2 = 0.389379660;  // (hbar c)^2 in mb GeV^2
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 0.8 / kHbarc;  // barrier radius, GeV^-1

double two_body(double w, double m1, double m2) {
  const double a = (w * w - (m1 + m2) * (m1 + m2)) * (w * w - (m1 - m2) * (m1 - m2));
  return a > 0.0 ? std::sqrt(a) / (2 * w) : 0.0;
}

// Blatt-Weisskopf denominator of orbital momentum l at z = qR.
double barrier(int l, double z) {
  const double z2 = z * z;
  switch (l) {
    case 0: return 1.0;
    case 1: return 1 + z2;
    case 2: return 9 + z2 * (3 + z2);
    case 3: return 225 + z2 * (45 + z2 * (6 + z2));
    case 4: return 11025 + z2 * (1575 + z2 * (135 + z2 * (10 + z2)));
    default: return 893025 + z2 * (99225 + z2 * (6300 + z2 * (315 + z2 * (15 + z2))));
  }
}

// Partial width of a two-body channel of momentum q, l, at W, given its
// value g0 at the resonance mass where the momentum is q0.
double partial_width(double g0, int l, double q, double q0) {
  if (q <= 0.0 || q0 <= 0.0) return 0.0;
  return g0 * std::pow(q / q0, 2 * l + 1) * barrier(l, q0 * kRadius) / barrier(l, q * kRadius);
}

// --- Pion-nucleon model ------------------------------------------------------

constexpr double kMpi = 0.13956995, kMpi0 = 0.1349764, kMp = 0.93827231, kMn = 0.93956563;
constexpr double kMN = 0.5 * (kMp + kMn);
constexpr double kTwoPion = kMN + 2 * kMpi;  // threshold of pion production

struct PiRes {
  int iso2;      // twice the isospin
  int l, j2;     // orbital momentum and twice the spin
  double m, g, x;  // mass, width, pion-nucleon branching
};

constexpr PiRes kPiRes[] = {
    {3, 1, 3, 1.232, 0.117, 1.0},   {3, 0, 1, 1.610, 0.130, 0.25}, {3, 2, 3, 1.710, 0.300, 0.15},
    {3, 1, 3, 1.570, 0.250, 0.15},  {3, 3, 5, 1.880, 0.330, 0.12}, {3, 1, 1, 1.900, 0.300, 0.22},
    {3, 1, 3, 1.920, 0.300, 0.12},  {3, 2, 5, 1.950, 0.300, 0.08}, {3, 3, 7, 1.930, 0.285, 0.40},
    {3, 5, 11, 2.420, 0.450, 0.08}, {1, 1, 1, 1.440, 0.350, 0.65}, {1, 2, 3, 1.515, 0.110, 0.60},
    {1, 0, 1, 1.530, 0.150, 0.45},  {1, 0, 1, 1.650, 0.125, 0.60}, {1, 2, 5, 1.675, 0.145, 0.40},
    {1, 3, 5, 1.685, 0.120, 0.65},  {1, 1, 3, 1.720, 0.250, 0.11}, {1, 4, 7, 2.180, 0.400, 0.15},
    {1, 5, 9, 2.250, 0.400, 0.18},  {1, 4, 9, 2.280, 0.500, 0.10},
};

// Partial-wave amplitudes T = (S - 1)/2i of one isospin: index 2l for
// J = l - 1/2 (l >= 1), 2l + 1 for J = l + 1/2.
struct PiWaves {
  cplx t[12];
};

int wave_index(int l, int j2) { return j2 == 2 * l + 1 ? 2 * l + 1 : 2 * l; }

// Weight of the resonant terms at W: 1 in the resonance region, fading
// smoothly to 0 above it.
constexpr double kFadeLow = 2.2, kFadeHigh = 2.6;
double resonance_weight(double w) {
  if (w <= kFadeLow) return 1.0;
  if (w >= kFadeHigh) return 0.0;
  const double c = std::cos(0.5 * kPi * (w - kFadeLow) / (kFadeHigh - kFadeLow));
  return c * c;
}

// Forward charge-exchange peak of pi- p -> pi0 n at momentum p and W, where
// the resonances have faded: cross section (mb) and slope (GeV^-2).
constexpr double kCexSlope = 4.0;
double cex_forward(double p, double w) {
  const double fade = 1 - resonance_weight(w);
  return fade > 0.0 ? fade * 0.122 * std::pow(p / 5.9, -1.16) : 0.0;
}

PiWaves pion_waves(int iso2, double w) {
  const double q = two_body(w, kMpi, kMN);
  // Scaling a partial-wave amplitude or a phase by a weight in [0, 1] keeps
  // the wave inside the unitarity circle.
  const double weight = resonance_weight(w);
  cplx s[12];
  for (cplx& z : s) z = 1.0;
  // S-wave backgrounds from the scattering lengths (in 1/m_pi), flattening
  // at higher momenta and fading out with the resonances.
  const double a = iso2 == 1 ? 0.175 : -0.088, qc = iso2 == 1 ? 0.25 : 0.6;
  const double delta = weight * a * (q / kMpi) / (1 + (q / qc) * (q / qc));
  s[1] *= std::exp(cplx(0.0, 2 * delta));
  for (const PiRes& r : kPiRes) {
    if (r.iso2 != iso2 || weight == 0.0) continue;
    const double q0 = two_body(r.m, kMpi, kMN);
    const double gel = partial_width(r.g * r.x, r.l, q, q0);
    auto phase = [](double x) { return x > kTwoPion ? (1 - kTwoPion / x) * (1 - kTwoPion / x) : 0.0; };
    const double gin = r.x < 1.0 ? r.g * (1 - r.x) * phase(w) / phase(r.m) : 0.0;
    const cplx t = weight * 0.5 * gel / cplx(r.m - w, -0.5 * (gel + gin));
    s[wave_index(r.l, r.j2)] *= 1.0 + 2.0 * cplx(0.0, 1.0) * t;
  }
  PiWaves pw;
  for (int i = 0; i < 12; ++i) pw.t[i] = (s[i] - 1.0) / cplx(0.0, 2.0);
  return pw;
}

// (J + 1/2) of wave index i.
double jweight(int i) { return i == 1 ? 1.0 : (i % 2 == 1 ? (i + 1) / 2.0 : i / 2.0); }

// Cross-section sums (mb) of an amplitude set at momentum q: 4 pi/q^2 sum
// (J + 1/2) |T|^2 and the same of Im T.
double sum_norm(const cplx* t, double q) {
  double s = 0.0;
  for (int i = 1; i < 12; ++i) s += jweight(i) * std::norm(t[i]);
  return 4 * kPi * kHbarc2 / (q * q) * s;
}
double sum_imag(const cplx* t, double q) {
  double s = 0.0;
  for (int i = 1; i < 12; ++i) s += jweight(i) * t[i].imag();
  return 4 * kPi * kHbarc2 / (q * q) * s;
}

// dsigma/dOmega (mb/sr) of channel amplitudes t at cos x.
double pion_dsigma(const cplx* t, double q, double x) {
  double p[6], dp[6];
  p[0] = 1.0, p[1] = x, dp[0] = 0.0, dp[1] = 1.0;
  for (int l = 2; l <= 5; ++l) {
    p[l] = ((2 * l - 1) * x * p[l - 1] - (l - 1) * p[l - 2]) / l;
    dp[l] = dp[l - 2] + (2 * l - 1) * p[l - 1];
  }
  cplx f = t[1] * p[0], g = 0.0;
  for (int l = 1; l <= 5; ++l) {
    f += (static_cast<double>(l + 1) * t[2 * l + 1] + static_cast<double>(l) * t[2 * l]) * p[l];
    g += (t[2 * l + 1] - t[2 * l]) * dp[l];
  }
  return kHbarc2 / (q * q) * (std::norm(f) + (1 - x * x) * std::norm(g));
}

// The fits of the hadron-nucleon module that the tables join.
double row(double a, double b, double n, double c, double d, double p) {
  const double lp = std::log(p);
  return a + b * std::pow(p, n) + c * lp * lp + d * lp;
}
double fit_total(bool plus, double p) {
  return plus ? row(16.4, 19.3, -0.42, 0.19, 0, p) : row(33.0, 14.0, -1.36, 0.456, -4.03, p);
}
double fit_elastic(bool plus, double p) {
  return plus ? row(0, 11.4, -0.4, 0.079, 0, p) : row(1.76, 11.2, -0.64, 0.043, 0, p);
}

// Opening of the smooth background above the two-pion threshold.
double turn_on(double p) {
  const double p0 = 0.28;
  if (p <= p0) return 0.0;
  const double u = (p - p0) / 0.8;
  return 1 - std::exp(-u * u);
}

double slope(double s) { return 6.6 + 0.5 * std::log(s); }

// The ten channels: pion and nucleon masses in and out, the isospin
// combination of the amplitudes, and the charge state of the background.
struct PiChannel {
  double mpi_in, mn_in, mpi_out, mn_out;
  double c3, c1;  // amplitude = c3 T(3/2) + c1 T(1/2)
  int bg;         // background: 1 pi+ p, -1 pi- p, 0 their mean, 2 none
};

const double kR2 = std::sqrt(2.0) / 3.0;
const PiChannel kChannels[10] = {
    {kMpi, kMp, kMpi, kMp, 1.0, 0.0, 1},           {kMpi, kMp, kMpi, kMp, 1.0 / 3, 2.0 / 3, -1},
    {kMpi, kMp, kMpi0, kMn, kR2, -kR2, 2},         {kMpi0, kMp, kMpi0, kMp, 2.0 / 3, 1.0 / 3, 0},
    {kMpi0, kMp, kMpi, kMn, kR2, -kR2, 2},         {kMpi, kMn, kMpi, kMn, 1.0, 0.0, 1},
    {kMpi, kMn, kMpi, kMn, 1.0 / 3, 2.0 / 3, -1},  {kMpi, kMn, kMpi0, kMp, kR2, -kR2, 2},
    {kMpi0, kMn, kMpi0, kMn, 2.0 / 3, 1.0 / 3, 0}, {kMpi0, kMn, kMpi, kMp, kR2, -kR2, 2},
};

double cm_energy(double mpi, double mn, double p) {
  return std::sqrt(mpi * mpi + mn * mn + 2 * mn * std::sqrt(p * p + mpi * mpi));
}

// Resonant (coherent) part of pi+ p (plus) or pi- p at momentum p: total,
// elastic.
void coherent_pion(bool plus, double p, double& tot, double& el) {
  const double w = cm_energy(kMpi, kMp, p), q = two_body(w, kMpi, kMp);
  const PiWaves t3 = pion_waves(3, w), t1 = pion_waves(1, w);
  cplx a[12];
  const double c3 = plus ? 1.0 : 1.0 / 3, c1 = plus ? 0.0 : 2.0 / 3;
  for (int i = 0; i < 12; ++i) a[i] = c3 * t3.t[i] + c1 * t1.t[i];
  tot = c3 * sum_imag(t3.t, q) + c1 * sum_imag(t1.t, q);
  el = sum_norm(a, q);
}

// Smooth background of pi+ p (plus) or pi- p: total and elastic.
void background(bool plus, double p, double& tot, double& el) {
  double rt, re;
  coherent_pion(plus, p, rt, re);
  const double f = turn_on(p);
  tot = f * std::max(fit_total(plus, p) - rt, 0.0);
  el = std::min(f * std::max(fit_elastic(plus, p) - re, 0.0), 0.5 * tot);
}

struct PionPoint {
  double sigma[10];      // channel cross sections
  double diff[10];       // their diffraction part
  double dsig[10][21];   // dsigma/dOmega of the coherent part at 1 - cos = 0.1 j
  double dbg[10][21];    // of the diffraction part
  double inel[6];        // inelastic sets
  double slope[10];      // slope of the diffraction part (GeV^-2)
};

PionPoint pion_point(double p) {
  PionPoint pt{};
  double bgt[2], bge[2];
  background(true, p, bgt[0], bge[0]);
  background(false, p, bgt[1], bge[1]);
  for (int r = 0; r < 10; ++r) {
    const PiChannel& c = kChannels[r];
    const double w = cm_energy(c.mpi_in, c.mn_in, p);
    const double qin = two_body(w, c.mpi_in, c.mn_in), qout = two_body(w, c.mpi_out, c.mn_out);
    const double flux = qout / qin;
    const PiWaves t3 = pion_waves(3, w), t1 = pion_waves(1, w);
    cplx a[12];
    for (int i = 0; i < 12; ++i) a[i] = c.c3 * t3.t[i] + c.c1 * t1.t[i];
    pt.sigma[r] = sum_norm(a, qin) * flux;
    double bel = 0.0;
    if (c.bg == 1) bel = bge[0];
    if (c.bg == -1) bel = bge[1];
    if (c.bg == 0) bel = 0.5 * (bge[0] + bge[1]);
    if (c.bg == 2) bel = flux > 0.0 ? cex_forward(p, w) * flux : 0.0;
    pt.diff[r] = bel;
    pt.slope[r] = c.bg == 2 ? kCexSlope : slope(w * w);
    const double bq = 2 * pt.slope[r] * qin * qin;
    for (int j = 0; j <= 20; ++j) {
      const double omc = 0.1 * j;
      pt.dsig[r][j] = flux > 0.0 ? pion_dsigma(a, qin, 1 - omc) * flux : 0.0;
      pt.dbg[r][j] = bel * bq / (2 * kPi * (1 - std::exp(-2 * bq))) * std::exp(-bq * omc);
    }
  }
  // Inelastic sets: pi+ p, pi+ n, pi- p, pi- n, pi0 p, pi0 n.
  double in[2];
  for (int k = 0; k < 2; ++k) {
    const bool plus = k == 0;
    const double w = cm_energy(kMpi, kMp, p), q = two_body(w, kMpi, kMp);
    const PiWaves t3 = pion_waves(3, w), t1 = pion_waves(1, w);
    auto absorbed = [&](const PiWaves& t) { return sum_imag(t.t, q) - sum_norm(t.t, q); };
    const double c3 = plus ? 1.0 : 1.0 / 3, c1 = plus ? 0.0 : 2.0 / 3;
    in[k] = std::max(c3 * absorbed(t3) + c1 * absorbed(t1), 0.0) + (bgt[k] - bge[k]);
  }
  // The forward charge exchange of pi- p and pi0 p comes out of their
  // inelastic parts (that of pi0 p is the mean of pi+ p and pi- p).
  const double cex = cex_forward(p, cm_energy(kMpi, kMp, p));
  const double in0 = std::max(0.5 * (in[0] + in[1]) - cex, 0.0);
  in[1] = std::max(in[1] - cex, 0.0);
  pt.inel[0] = in[0], pt.inel[1] = in[1], pt.inel[2] = in[1], pt.inel[3] = in[0];
  pt.inel[4] = pt.inel[5] = in0;
  return pt;
}

// Threshold laboratory momentum of a channel.
double channel_threshold(const PiChannel& c) {
  const double wt = c.mpi_out + c.mn_out;
  if (wt <= c.mpi_in + c.mn_in) return 0.0;
  const double e = (wt * wt - c.mpi_in * c.mpi_in - c.mn_in * c.mn_in) / (2 * c.mn_in);
  return std::sqrt(e * e - c.mpi_in * c.mpi_in);
}

// Trapezoidal integral over the solid angle of 21 values at 1 - cos = 0.1 j.
void cumulate(const double* d, double* cu) {
  cu[0] = 0.0;
  for (int j = 1; j <= 20; ++j) cu[j] = cu[j - 1] + 2 * kPi * 0.1 * 0.5 * (d[j - 1] + d[j]);
}

void fill_pion_tables() {
  Cmpisg& c = CMPISG;
  c.pmnpis = 0.02;
  c.dppisg = 0.02;
  c.pmmpis = c.pmnpis + 20 * c.dppisg;
  c.pmxpis = 6.0;
  c.amnpis = std::log(c.pmnpis);
  c.ammpis = std::log(c.pmmpis);
  c.amxpis = std::log(c.pmxpis);
  c.arpisg = (c.amxpis - c.ammpis) / MXPILG;
  c.rtpisg = std::exp(c.arpisg);
  c.aispis = c.ammpis + 20 * c.arpisg;
  c.aexpis = c.ammpis + 21 * c.arpisg;
  c.pispis = std::exp(c.aispis);
  c.pexpis = std::exp(c.aexpis);
  c.npirvr = 1;
  for (int r = 1; r <= 10; ++r) {
    c.ppithr[r] = channel_threshold(kChannels[r - 1]);
    c.apithr[r] = std::log(std::max(c.ppithr[r], 1e-30));
    c.sgrtrs[r] = c.brrein[r] * c.brreou[r];
  }
  for (int i = 1; i <= MXPIGR; ++i) {
    const double p = i <= 21 ? c.pmnpis + (i - 1) * c.dppisg : std::exp(c.ammpis + (i - 21) * c.arpisg);
    const PionPoint pt = pion_point(p);
    for (int r = 1; r <= 10; ++r) {
      // The diffraction part is tabulated with the rest up to point 40.
      const bool separate = i >= MXPIIS;
      double d[21], cu[21];
      for (int j = 0; j <= 20; ++j) d[j] = pt.dsig[r - 1][j] + (separate ? 0.0 : pt.dbg[r - 1][j]);
      cumulate(d, cu);
      const double target = pt.sigma[r - 1] + (separate ? 0.0 : pt.diff[r - 1]);
      const double scale = cu[20] > 0.0 ? target / cu[20] : 0.0;
      for (int j = 0; j <= 20; ++j) {
        c.sgpidf(j, i, r) = d[j] * scale;
        c.sgpicu(j, i, r) = cu[j] * scale;
      }
      if (separate) c.sgpiis(i, r) = pt.diff[r - 1];
      if (i >= 21) {
        c.bpislo(i, r) = pt.slope[r - 1];
        c.cpislo(i, r) = 0.0;
        if (separate) c.spislo(i, r) = pt.diff[r - 1];
      }
    }
    if (i >= MXPIMN)
      for (int n = 1; n <= 6; ++n) c.sgpiin(i, n) = pt.inel[n - 1];
  }
}

// --- Antikaon-nucleon amplitudes ---------------------------------------------

constexpr double kMk = 0.5 * (0.493646 + 0.497671);
constexpr double kMsig = 1.19743, kMlam = 1.11563;
constexpr double kKbarPion = kMN + kMk + kMpi0;  // antikaon-nucleon-pion threshold
constexpr int kRows = MXKBEN;
constexpr double kW0 = 1.460, kDw = 0.005;

struct KbRes {
  int iso;      // isospin
  int wave;     // 1..10
  double m, g;  // mass and width
  double xk, xs, xl;  // branchings to antikaon-nucleon, pion-sigma, pion-lambda
};

constexpr KbRes kKbRes[] = {
    {0, 2, 1.810, 0.150, 0.35, 0.10, 0},  {0, 3, 1.890, 0.100, 0.30, 0.05, 0},
    {0, 4, 1.5195, 0.0156, 0.45, 0.42, 0}, {0, 4, 1.690, 0.060, 0.25, 0.30, 0},
    {0, 5, 1.830, 0.090, 0.06, 0.55, 0},  {0, 6, 1.820, 0.080, 0.60, 0.11, 0},
    {0, 8, 2.100, 0.200, 0.30, 0.05, 0},  {0, 10, 2.350, 0.150, 0.12, 0.10, 0},
    {1, 2, 1.660, 0.100, 0.10, 0.30, 0.10}, {1, 4, 1.670, 0.060, 0.10, 0.45, 0.10},
    {1, 4, 1.940, 0.220, 0.05, 0.10, 0.05}, {1, 5, 1.775, 0.120, 0.40, 0.04, 0.17},
    {1, 6, 1.915, 0.120, 0.10, 0.05, 0.05}, {1, 7, 2.030, 0.180, 0.20, 0.06, 0.17},
};
constexpr int kIll[11] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};

// Dimensionless amplitudes of one isospin at one energy: wave, channel.
struct KbRow {
  cplx t[11][3];
};

// Absorption strength of the grey-disc background at W (times a(I)).
double kbar_opening(double w) {
  if (w <= kKbarPion) return 0.0;
  const double u = (w - kKbarPion) / 0.15;
  return 1 - std::exp(-u * u);
}

KbRow kbar_row(int iso, double w, double absorb) {
  KbRow row{};
  const double k = two_body(w, kMk, kMN);
  if (k <= 0.0) return row;
  const double qs = two_body(w, kMsig, kMpi), ql = two_body(w, kMlam, kMpi);
  // S wave from the K-matrix (fm), made dimensionless.
  cplx t0[2], t1[3];
  const double kf = k / kHbarc, qsf = qs / kHbarc, qlf = ql / kHbarc;
  kbar_swave(kf, kf, qsf, qlf, t0, t1);
  if (iso == 0) {
    row.t[0][0] = kf * t0[0];
    row.t[0][1] = std::sqrt(kf * qsf) * t0[1];
  } else {
    row.t[0][0] = kf * t1[0];
    row.t[0][1] = std::sqrt(kf * qsf) * t1[1];
    row.t[0][2] = std::sqrt(kf * qlf) * t1[2];
  }
  for (const KbRes& r : kKbRes) {
    if (r.iso != iso) continue;
    const int l = kIll[r.wave - 1];
    const double k0 = two_body(r.m, kMk, kMN), s0 = two_body(r.m, kMsig, kMpi), l0 = two_body(r.m, kMlam, kMpi);
    const double gk = partial_width(r.g * r.xk, l, k, k0);
    const double gs = partial_width(r.g * r.xs, l, qs, s0), gl = partial_width(r.g * r.xl, l, ql, l0);
    const double gtot = gk + gs + gl + r.g * (1 - r.xk - r.xs - r.xl);
    const cplx den(r.m - w, -0.5 * gtot);
    // Resonances of one wave: the product of their elastic S factors, the
    // sum of their transition amplitudes.
    cplx* t = row.t[r.wave - 1];
    const cplx s = (1.0 + cplx(0.0, 2.0) * t[0]) * (1.0 + cplx(0.0, gk) / den);
    t[0] = (s - 1.0) / cplx(0.0, 2.0);
    t[1] += 0.5 * std::sqrt(gk * gs) / den;
    t[2] += 0.5 * std::sqrt(gk * gl) / den;
  }
  // Where overlapping resonances would take more flux into the transitions
  // than the elastic S factor leaves, they are scaled down to the bound.
  for (int wv = 1; wv < 10; ++wv) {
    cplx* t = row.t[wv];
    const double left = 1 - std::norm(1.0 + cplx(0.0, 2.0) * t[0]);
    const double taken = 4 * (std::norm(t[1]) + std::norm(t[2]));
    if (taken > left && taken > 0.0) {
      const double f = std::sqrt(std::max(left, 0.0) / taken);
      t[1] *= f;
      t[2] *= f;
    }
  }
  // Grey-disc absorption in every wave: 1 - eta^2 = a exp(-(l + 1/2)^2 / (kR)^2).
  const double kr = k / kHbarc * 0.9;
  for (int wv = 0; wv < 10; ++wv) {
    const double l = kIll[wv] + 0.5;
    const double loss = std::min(absorb * kbar_opening(w) * std::exp(-l * l / (kr * kr)), 1.0);
    const double eta = std::sqrt(1 - loss);
    const cplx s = 1.0 + cplx(0.0, 2.0) * row.t[wv][0];
    row.t[wv][0] = (eta * s - 1.0) / cplx(0.0, 2.0);
    row.t[wv][1] *= eta;
    row.t[wv][2] *= eta;
  }
  return row;
}

// Total cross section (mb) of one isospin at W from its amplitudes.
double kbar_total(int iso, double w, double absorb) {
  const KbRow row = kbar_row(iso, w, absorb);
  const double k = two_body(w, kMk, kMN);
  constexpr double kWeight[11] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
  double s = 0.0;
  for (int wv = 0; wv < 11; ++wv) s += kWeight[wv] * row.t[wv][0].imag();
  return 4 * kPi * kHbarc2 / (k * k) * s;
}

// The absorption strength of isospin iso that gives the total `target` at W.
double tune_absorption(int iso, double w, double target) {
  double lo = 0.0, hi = 1.0;
  for (int it = 0; it < 60; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (kbar_total(iso, w, mid) < target) lo = mid;
    else hi = mid;
  }
  return 0.5 * (lo + hi);
}

void fill_antikaon_tables(double absorb[2]) {
  // Centre-of-mass energy of K- p at 1.8 GeV/c, and the fit totals there:
  // K- p is the mean of the two isospins, K- n isospin 1 alone.
  const double e = std::sqrt(1.8 * 1.8 + 0.493646 * 0.493646);
  const double w18 = std::sqrt(0.493646 * 0.493646 + kMp * kMp + 2 * kMp * e);
  const double lp = std::log(1.8);
  const double kmp = 32.1 + 0.66 * lp * lp - 5.6 * lp, kmn = 25.2 + 0.38 * lp * lp - 2.9 * lp;
  absorb[1] = tune_absorption(1, w18, kmn);
  absorb[0] = tune_absorption(0, w18, 2 * kmp - kmn);
  Cmkbsg& t = CMKBSG;
  t.nekbtb = kRows;
  for (int ie = 1; ie <= kRows; ++ie) {
    const double w = kW0 + (ie - 1) * kDw;
    t.ekbtab[ie] = w;
    const KbRow r0 = kbar_row(0, w, absorb[0]), r1 = kbar_row(1, w, absorb[1]);
    for (int c = 1; c <= 3; ++c)
      for (int wv = 1; wv <= 11; ++wv) {
        t.re0kba(ie, wv, c) = r0.t[wv - 1][c - 1].real();
        t.aim0kb(ie, wv, c) = r0.t[wv - 1][c - 1].imag();
        t.re1kba(ie, wv, c) = r1.t[wv - 1][c - 1].real();
        t.aim1kb(ie, wv, c) = r1.t[wv - 1][c - 1].imag();
      }
  }
}

// --- Kaon tables -------------------------------------------------------------

double kinetic(int ip, double p) { return std::sqrt(p * p + PART.am[ip] * PART.am[ip]) - PART.am[ip]; }

// Kaon-nucleon elastic, inelastic and charge exchange: totals and elastic
// of the hadron-nucleon module, charge exchange of the partial-wave models
// within their range.
void kaon_nucleon(int ip, int target, double p, double& el, double& in, double& cx) {
  const bool kaon = ip == 15 || ip == 24;
  const double st = target == 1 ? shptot(ip, p) : shntot(ip, p);
  el = target == 1 ? shpela(ip, p) : shnela(ip, p);
  cx = 0.0;
  double t, si, se, s1, s2, s3, s4;
  if (kaon && p <= 1.5) sgkaon(ip, target, p, kinetic(ip, p), t, si, se, cx);
  if (!kaon && p <= 1.8) sgkbar(ip, target, p, kinetic(ip, p), t, si, se, cx, s1, s2, s3, s4);
  in = std::max(st - el - cx, 0.0);
}

// Kaon-nucleus inelastic and elastic cross sections.
void kaon_nucleus(int ip, double a, double p, double& el, double& in) {
  double zl = 0.0;
  nizl(ip, a, 1e30, p, in, zl);
  el = sigelh_high(ip, a, p);  // the elastic-to-inelastic ratio times in
}

void fill_kaon_tables() {
  Kaxscm& x = KAXSCM;
  const double pn[6] = {0.3, 0.5, 0.8, 1.0, 1.5, 2.0};
  const double pl[7] = {0.2, 0.3, 0.5, 0.8, 1.0, 1.5, 2.0};
  const double pc[10] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0};
  const double p0[11] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.5, 2.0};
  const double an[7] = {4.0026, 12.011, 26.982, 63.546, 112.41, 207.2, 238.03};
  for (int i = 1; i <= 6; ++i) x.pkpmnc[i] = pn[i - 1];
  for (int i = 1; i <= 7; ++i) x.pklonc[i] = pl[i - 1];
  for (int i = 1; i <= 10; ++i) x.pkpmax[i] = pc[i - 1];
  for (int i = 1; i <= 11; ++i) x.pkloax[i] = p0[i - 1];
  for (int i = 1; i <= 7; ++i) {
    x.akaxsc[i] = an[i - 1];
    x.a23kxs[i] = std::pow(an[i - 1], 2.0 / 3.0);
  }
  for (int t = 1; t <= 2; ++t) {
    const int target = t == 1 ? 1 : 8;
    double el, in, cx;
    for (int m = 1; m <= 6; ++m) {
      kaon_nucleon(15, target, pn[m - 1], el, in, cx);
      x.xskpnc(m, 1, t) = el, x.xskpnc(m, 2, t) = in;
      kaon_nucleon(16, target, pn[m - 1], el, in, cx);
      x.xskmnc(m, 1, t) = el, x.xskmnc(m, 2, t) = in;
    }
    for (int m = 1; m <= 7; ++m) {
      double el2, in2, cx2;
      kaon_nucleon(24, target, pl[m - 1], el, in, cx);
      kaon_nucleon(25, target, pl[m - 1], el2, in2, cx2);
      x.xsklnc(m, 1, t) = 0.5 * (el + el2), x.xsklnc(m, 2, t) = 0.5 * (in + in2), x.xsklnc(m, 3, t) = 0.5 * (cx + cx2);
    }
  }
  for (int n = 1; n <= 7; ++n) {
    double el, in, el2, in2;
    for (int m = 1; m <= 10; ++m) {
      kaon_nucleus(15, an[n - 1], pc[m - 1], el, in);
      x.xskpla(m, 1, n) = el, x.xskpla(m, 2, n) = in;
      kaon_nucleus(16, an[n - 1], pc[m - 1], el, in);
      x.xskmia(m, 1, n) = el, x.xskmia(m, 2, n) = in;
    }
    for (int m = 1; m <= 11; ++m) {
      kaon_nucleus(24, an[n - 1], p0[m - 1], el, in);
      kaon_nucleus(25, an[n - 1], p0[m - 1], el2, in2);
      x.xskloa(m, 1, n) = 0.5 * (el + el2), x.xskloa(m, 2, n) = 0.5 * (in + in2), x.xskloa(m, 3, n) = 0.0;
    }
  }
}

// --- Output --------------------------------------------------------------------

template <class T>
void put_reals(RecordWriter& w, const T& a) {
  const double* p = a.data();
  for (std::size_t i = 0; i < a.size(); ++i) w.r8(p[i]);
}
template <class T>
void put_ints(RecordWriter& w, const T& a) {
  const int* p = a.data();
  for (std::size_t i = 0; i < a.size(); ++i) w.i4(p[i]);
}

void write_binary(const std::string& path) {
  constexpr int kUnit = 1;
  OpenSpec how;
  how.status = FileStatus::Replace;
  how.form = FileForm::Unformatted;
  if (!unit_open(kUnit, path, how)) {
    std::fprintf(stderr, "gensigmapi: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  const Cmpisg& c = CMPISG;
  RecordWriter w;
  auto emit = [&]() {
    w.write(kUnit);
    w.clear();
  };
  for (int d : {MXPIGR, MXPILN, MXPILG, MXPIIS, MXPIEX, MXPICH, MXPIMN, MXPIRC}) w.i4(d);
  w.i4(c.npirvr);
  emit();
  for (double v : {c.pmnpis, c.pmmpis, c.pispis, c.pexpis, c.pmxpis, c.amnpis, c.ammpis, c.aispis, c.aexpis, c.amxpis,
                   c.dppisg, c.rtpisg, c.arpisg})
    w.r8(v);
  emit();
  put_reals(w, c.ppithr), put_reals(w, c.apithr), emit();
  put_reals(w, c.sgpicu), emit();
  put_reals(w, c.sgpidf), emit();
  put_reals(w, c.sgpiin), emit();
  put_reals(w, c.sgpiis), emit();
  put_reals(w, c.sgrtrs), emit();
  put_reals(w, c.brrein), put_reals(w, c.brreou), put_reals(w, c.brdeou), put_reals(w, c.brd3ou), emit();
  put_reals(w, c.bpislo), put_reals(w, c.cpislo), put_reals(w, c.spislo), emit();
  put_ints(w, c.kpiire), put_ints(w, c.kpiore), put_ints(w, c.ipirea), put_ints(w, c.ipiine);
  put_ints(w, c.jstokp), put_ints(w, c.kptojs), emit();
  for (int i = 1; i <= 10; ++i) w.chars(CHPISG.chpire[i].view(), 8);
  emit();
  Cmkbsg& k = CMKBSG;
  w.i4(k.nekbtb), emit();
  put_ints(w, k.kbnout), put_ints(w, k.ipkbar), emit();
  for (std::size_t i = 0; i < k.lcxkbr.size(); ++i) w.l4(k.lcxkbr.data()[i]);
  emit();
  for (int ie = 1; ie <= k.nekbtb; ++ie) {
    w.r8(k.ekbtab[ie]);
    for (int ch = 1; ch <= 3; ++ch)
      for (int wv = 1; wv <= 11; ++wv) {
        w.r8(k.re0kba(ie, wv, ch)), w.r8(k.re1kba(ie, wv, ch));
        w.r8(k.aim0kb(ie, wv, ch)), w.r8(k.aim1kb(ie, wv, ch));
      }
    emit();
  }
  const Kaxscm& x = KAXSCM;
  put_reals(w, x.xskpnc), put_reals(w, x.xskmnc), put_reals(w, x.xsklnc), emit();
  put_reals(w, x.pkpmnc), put_reals(w, x.pklonc), put_reals(w, x.pkpmax), put_reals(w, x.pkloax), emit();
  put_reals(w, x.xskpla), put_reals(w, x.xskmia), put_reals(w, x.xskloa), emit();
  put_reals(w, x.akaxsc), put_reals(w, x.a23kxs), emit();
  unit_close(kUnit);
}

void write_text(const std::string& dir, const double absorb[2]) {
  struct File {
    const char* name;
    const char* what;
    int iso, ch;
  } files[5] = {{"kbnkbn0.dat", "isospin 0, antikaon-nucleon elastic", 0, 1},
                {"kbnpis0.dat", "isospin 0, antikaon-nucleon to pion-sigma", 0, 2},
                {"kbnkbn1.dat", "isospin 1, antikaon-nucleon elastic", 1, 1},
                {"kbnpis1.dat", "isospin 1, antikaon-nucleon to pion-sigma", 1, 2},
                {"kbnpil1.dat", "isospin 1, antikaon-nucleon to pion-lambda", 1, 3}};
  Cmkbsg& k = CMKBSG;
  for (const File& f : files) {
    const std::string path = dir + "/" + f.name;
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
      std::fprintf(stderr, "gensigmapi: cannot write %s\n", path.c_str());
      std::exit(1);
    }
    std::fprintf(out, " Antikaon-nucleon partial-wave amplitudes: %s\n", f.what);
    std::fprintf(out, " Approximate model (K-matrix S wave, Breit-Wigner resonances, absorption %.6f)\n",
                 absorb[f.iso]);
    std::fprintf(out, " Columns: centre-of-mass energy (MeV), then Re and Im of the waves\n");
    std::fprintf(out, " S1/2 P1/2 P3/2 D3/2 D5/2 F5/2 F7/2 G7/2 G9/2 H9/2 (dimensionless)\n");
    for (int ie = 1; ie <= k.nekbtb; ++ie) {
      std::fprintf(out, "%10.3f", 1000.0 * k.ekbtab[ie]);
      for (int wv = 1; wv <= 10; ++wv) {
        const double re = f.iso == 0 ? k.re0kba(ie, wv, f.ch) : k.re1kba(ie, wv, f.ch);
        const double im = f.iso == 0 ? k.aim0kb(ie, wv, f.ch) : k.aim1kb(ie, wv, f.ch);
        std::fprintf(out, " %17.10e %17.10e", re, im);
      }
      std::fprintf(out, "\n");
    }
    std::fclose(out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gensigmapi DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  fill_pion_tables();
  double absorb[2];
  fill_antikaon_tables(absorb);
  fill_kaon_tables();
  write_binary(dir + "/sigmapi.bin");
  write_text(dir, absorb);
  return 0;
}
