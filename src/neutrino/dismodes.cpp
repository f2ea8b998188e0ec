// The envelope-building and test modes of the deep-inelastic generator:
// the Q2 scan (simulation type 82) and the (Q2, x) scan (type 44) fit the
// Lorentzian envelopes of the sampler at the collision's energy and write
// them on unit 3; type 45 compares d2sigma/dx dQ2 with the tabulated x
// envelope at the current Q2; nuntcs (type 8) integrates the cross section
// parton by parton; nunplo evaluates the distributions of the plotting
// option. None produces an event.
#include <algorithm>
#include <cmath>
#include <vector>

#include "neutrino/dis_internal.h"
#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr int kGrid = 200;        // steps of the Q2 and x grids of types 82 and 44
constexpr int kTestGrid = 400;    // x points of type 45
constexpr double kTiny = 1e-30;

EnvelopeScan last;

double lorentzian(double a, double b, double v) { return a / (1.0 + (v / b) * (v / b)); }

// The x limits at NIKNCM q2nikn; false when the range is empty.
bool x_range(double& xmin, double& xmax) {
  Nuncom& nu = NUNCOM;
  nu.xbjmax = xmax = fxbjma(0);
  xmin = fxbjmi(0);
  return xmin < xmax;
}

// dsigma/dQ2 at q2 (in the integrand's units times 1e-20).
double q2_distribution(double q2) {
  NIKNCM.q2nikn = q2;
  double xmin = 0.0, xmax = 0.0;
  if (!x_range(xmin, xmax)) return 0.0;
  return 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
}

// d2sigma/dx dQ2 at x and the current Q2; 0 where the point is unphysical
// or its y is outside the limits. W2 is set first: the cross section's
// transition weight reads it.
double x_distribution(double x) {
  Nuncom& nu = NUNCOM;
  int ixychk = 0;
  nunyin(0, x, ixychk);
  if (ixychk != 0 || nu.yinela < nu.yinmin || nu.yinela > nu.yinmax) return 0.0;
  NIKNCM.w2nikn = fw2nun(x);
  double xs = x;
  nunsel(0, xs);
  nundcs(0, x);
  return nu.d2sdxq;
}

// Height 1.15 times the maximum and the width through 1.1 times it there.
void fit(double fmax, double vmax, double& a, double& b) {
  a = 1.15 * fmax;
  b = fmax > 0.0 ? std::max(0.0, vmax / std::sqrt(a / (1.1 * fmax) - 1.0)) : 0.0;
}

void write_record(double a, double b, double fmax) {
  write_fmt(3, "(4(D12.5,1X))", {NIKNCM.eneink, a, b, fmax});
}

// One point of the Q2 verification: true when the envelope covers it.
bool q2_point_covered(int k, double s, double a, double b, double q2) {
  const double env = b > 0.0 ? lorentzian(a, b, q2) : 0.0;
  if (k == 0) return env >= 1.1 * s;
  const double ratio = s <= kTiny ? 2.0 : env / s;
  return ratio >= 1.1;
}

// --- Cross section per partonic channel (type 8) ---

constexpr double kCos2 = 0.94809169;                  // cos^2 of the Cabibbo angle
constexpr double kGf2 = 1.16637e-5 * 1.16637e-5;      // G_F^2 (GeV^-4)
constexpr double kHbarc2 = 0.389379e-27;               // (hbar c)^2 (GeV^2 cm^2)
constexpr double kUnit = 1e-38;                        // cm^2
constexpr int kChannels = 8;
// The parton positions of the channels: each flavour's quark, then its
// antiquark (u, ubar, d, dbar, s, sbar, c, cbar).
constexpr int kQuarkPosition[4] = {1, 2, 3, 15}, kAntiquarkPosition[4] = {4, 5, 6, 17};

int channel_position(int i) {
  const int flavour = (i - 1) / 2;
  switch (i % 2) {
    case 1: return kQuarkPosition[flavour];
    case 0: return kAntiquarkPosition[flavour];
    default: zqabrt("NUNTCS", "Error, MOD(I,2)/= 0,1");
  }
}

// The Cabibbo factor of a struck parton at position j: for a charged
// current the light flavour that changes (d of the proton, u of the proton
// positions for a neutron target) and the strange quarks share the
// transition to the final flavour, as the generator weighs them.
double cabibbo_factor(int j) {
  const Nikncm& n = NIKNCM;
  if (n.icnikn != 1 || NUNCOM.irdcid == 5) return 1.0;
  const bool proton = n.ktnikn == 1;
  const bool light = j == (proton ? 2 : 1) || j == (proton ? 5 : 4);
  const bool strange = j == 3 || j == 6;
  if (n.idnikn == 2 || n.idnikn == 3) return light ? kCos2 : strange ? 1.0 - kCos2 : 1.0;
  if (n.idnikn == 4) return light ? 1.0 - kCos2 : strange ? kCos2 : 1.0;
  return 1.0;
}

// Q2 times dsigma/dQ2: the integrand over ln Q2.
double q2_weighted_distribution(double lnq2) {
  const double q2 = std::exp(lnq2);
  return q2 * q2_distribution(q2);
}

}  // namespace

void nuntcs(int, int ialfre, double& sgtnun) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  sgtnun = 0.0;
  if (n.ktnikn != 1 && n.ktnikn != 8) zqabrt("NUNTCS", "Not allowed nucleon type");
  // A neutral current reaches Q2 = 0: it starts at 1e-12 GeV2.
  const double q2lo = n.q2mnnk > 0.0 ? n.q2mnnk : 1e-12, q2hi = n.q2mxnk;
  if (q2lo > q2hi) zqabrt("NUNTCS", "Q2min > Q2max, impossible!");
  nunpli(0);
  nunpck(0);
  if (nu.ibreak == 1 || q2lo == q2hi) return;
  const Array<int, 1, kNunPartons> allowed = nu.mfiprt;
  // The structure functions of type 8 leave the Cabibbo factors to the channels.
  const int isimid = nu.isimid;
  nu.isimid = 8;
  nu.lintpd = true;
  for (int i = 1; i <= kChannels; ++i) {
    if (ialfre > 0 && i != ialfre) continue;
    const int j = channel_position(i);
    if (allowed[j] != 1) continue;
    nu.mfiprt.fill(0);
    nu.mfiprt[j] = 1;
    const double s = zqgau2(q2_weighted_distribution, std::log(q2lo), std::log(q2hi), 1e-4, 2, 0);
    sgtnun += cabibbo_factor(j) * s * kGf2 * kHbarc2 / kUnit;
  }
  nu.lintpd = false;
  nu.isimid = isimid;
  nu.mfiprt = allowed;
}

const EnvelopeScan& envelope_scan() { return last; }

void scan_q2_envelope() {
  Nikncm& n = NIKNCM;
  NUNCOM.lintpd = true;
  const double q0 = n.q2mnnk, step = (std::log(n.q2mxnk) - std::log(n.q2mnnk)) / kGrid;
  std::vector<double> q2(kGrid + 1), s(kGrid + 1);
  double smax = 0.0, qmax = 0.0;
  for (int k = 0; k <= kGrid; ++k) {
    q2[k] = k == 0 ? q0 : q2[k - 1] * std::exp(step);
    s[k] = q2_distribution(q2[k]);
    if (s[k] > smax) smax = s[k], qmax = q2[k];
  }
  double a = 0.0, b = 0.0;
  fit(smax, qmax, a, b);
  for (int k = 0; k <= kGrid; ++k) {
    if (s[k] > smax) zqstop_error();
    if (q2_point_covered(k, s[k], a, b, q2[k])) continue;
    b *= 1.1;
    k = -1;
  }
  NUNCOM.lintpd = false;
  last = EnvelopeScan{true, smax, qmax, a, b};
  write_record(a, b, smax);
}

void scan_x_envelope(double& xbjork) {
  Nikncm& n = NIKNCM;
  NUNCOM.lintpd = true;
  const double lo = std::log(n.q2mnnk), step = (std::log(n.q2mxnk) - lo) / (kGrid - 1);
  // x and d2sigma/dx dQ2 at every point of the (Q2, x) grid; x <= 0: none.
  std::vector<double> xs((kGrid + 1) * kGrid, -1.0), d((kGrid + 1) * kGrid, 0.0);
  double dmax = 0.0, xmax_at = 0.0;
  for (int k = 0; k <= kGrid; ++k) {
    n.q2nikn = std::exp(lo + k * step);
    double xmin = 0.0, xmax = 0.0;
    if (!x_range(xmin, xmax)) continue;
    const double xl = std::log(xmin), xstep = (std::log(xmax) - xl) / (kGrid - 1);
    for (int j = 0; j < kGrid; ++j) {
      const int i = k * kGrid + j;
      xs[i] = std::exp(xl + j * xstep);
      d[i] = x_distribution(xs[i]);
      if (d[i] > dmax) dmax = d[i], xmax_at = xs[i];
    }
  }
  double a = 0.0, b = 0.0;
  fit(dmax, xmax_at, a, b);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (xs[i] <= 0.0) continue;
    dmax = std::max(dmax, d[i]);
    if (1.1 * d[i] <= (b > 0.0 ? lorentzian(a, b, xs[i]) : 0.0)) continue;
    b *= 1.1;
    i = static_cast<std::size_t>(-1);
  }
  NUNCOM.lintpd = false;
  last = EnvelopeScan{false, dmax, xmax_at, a, b};
  write_record(a, b, dmax);
  xbjork = 0.01;
}

void test_x_envelope(double a, double b) {
  double xmin = 0.0, xmax = 0.0;
  const double q2 = NIKNCM.q2nikn;
  if (!x_range(xmin, xmax)) zqabrt("NUNKI2", "xmin>xmax in test 45");
  NUNCOM.lintpd = true;
  const double xl = std::log(xmin), step = (std::log(xmax) - xl) / (kTestGrid - 1);
  double worst = 0.0;
  for (int j = 0; j < kTestGrid; ++j) {
    const double x = std::exp(xl + j * step);
    NIKNCM.q2nikn = q2;
    const double env = b > 0.0 ? lorentzian(a, b, x) : 0.0;
    const double f = x_distribution(x);
    if (env > 0.0) worst = std::max(worst, f / env);
  }
  NUNCOM.lintpd = false;
  last = EnvelopeScan{false, worst, 0.0, a, b};
}

void nunplo(int, double, int) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  if (nu.iq2sam < 0 || nu.iq2sam > 2) zqabrt("NUNPLO", "IQ2SAM > 1 not implemented yet");
  if (nu.irdcid == 3 || nu.irdcid == 5) n.idnikn = 3;
  else if (nu.irdcid == 4) n.idnikn = 4;
  constexpr int kPoints = 100;
  // The x integrand at three Q2 values.
  const double xl = std::log(std::min(0.8 * nu.xbjmin, 0.001)), xstep = (std::log(0.999) - xl) / (kPoints - 1);
  for (const double f : {0.5, 0.1, 0.9}) {
    for (int j = 0; j < kPoints; ++j) {
      n.q2nikn = f * (n.q2mnnk + n.q2mxnk);
      fqxnun(xl + j * xstep);
    }
  }
  // dsigma/dQ2 and its flat or linear envelope.
  const double ql = std::log(n.q2mnnk), qstep = (std::log(n.q2mxnk) - ql) / (kPoints - 1);
  for (int k = 0; k < kPoints; ++k) {
    const double q2 = std::exp(ql + k * qstep);
    q2_distribution(q2);
    if (nu.iq2sam < 2) fgqnun(q2);
  }
}

}  // namespace zqora
