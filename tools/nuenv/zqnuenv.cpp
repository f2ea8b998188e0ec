// zqnuenv: generator of the sampling-envelope tables of the deep-inelastic
// generator (src/neutrino/nuenv_tables.inc). One run builds one combination
// of channel kind (d deep-inelastic, e deep-inelastic and charm together,
// c charm), current, neutrino and target: on 140 energy nodes, logarithmic
// from the reaction threshold to 1e6 GeV and rounded to three significant
// digits, it scans dsigma/dQ2 on a Q2 grid and d2sigma/dx dQ2 on a (Q2, x)
// grid, fits the Lorentzian envelopes (height 1.15 times the maximum, width
// widened by factors 1.1 until the envelope is 1.1 times the distribution
// everywhere on the grid), then checks the interpolated envelopes against a
// fresh scan at three energies inside every pair of nodes (a quarter, a
// half and three quarters of the logarithmic step) and just above the
// energies at which the parton choice lets in another struck flavour, and
// raises the heights of the two neighbouring nodes by factors 1.1 until
// they cover.
// For kind d it also writes G of the 1/x envelope on its fixed nodes. Not
// run by CI; generate.sh runs every combination and writes the table file.
//
// Output lines: "E <e> <a_q2> <b_q2> <a_x> <b_x>" per node, "G <g...>".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "neutrino/neutrino.h"
#include "neutrino/nuenv.h"
#include "nuclear/nuclear.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/system.h"

namespace {

using namespace zqora;

constexpr int kGrid = 200;
constexpr int kProjectiles[6] = {5, 6, 27, 28, 43, 44};
constexpr double kLorentzWidth = 0.21320071635561041;  // sqrt(1.15/1.1 - 1)

struct Combo {
  char kind = 'd';
  int current = 1, slot = 2, targ = 1;
};
Combo combo;

double round3(double v) {
  if (v <= 0.0) return v;
  const double p = std::pow(10.0, std::floor(std::log10(v)) - 2.0);
  return std::round(v / p) * p;
}

// niknst and the parton set-up at energy e; false below the threshold.
bool setup(double e) {
  Nuncom& nu = NUNCOM;
  nu.ipdfid = 4, nu.isimid = 82, nu.iq2sam = 2, nu.iq2exp = 2, nu.ixcorr = 0, nu.if1cor = 0;
  nu.irdcid = combo.kind == 'e' ? 5 : 0;
  nu.ibreak = 0;
  bool below = false;
  const int kp = PART.iptokp[kProjectiles[combo.slot]];
  niknst(kp, combo.targ, combo.current, combo.kind == 'c' ? 4 : 3, e, true, below);
  if (below) return false;
  nunpli(0);
  nunpck(0);
  if (nu.ibreak != 0) return false;
  Nikncm& n = NIKNCM;
  if (combo.current == 0 && n.q2mnnk == 0.0) n.q2mnnk = 1e-15;
  return n.q2mnnk < n.q2mxnk;
}

// The distributions of one energy: S on the Q2 grid, d2sigma/dx dQ2 on the
// (Q2, x) grid with its x values.
struct Scan {
  std::vector<double> q2, s;      // 201 points
  std::vector<double> x, d;       // up to 201 x 200 points (x <= 0: no point)
  double max_xd = 0.0;            // largest x d2sigma/dx dQ2
  bool valid = false;
};

double q2_distribution(double q2) {
  Nikncm& n = NIKNCM;
  n.q2nikn = q2;
  NUNCOM.xbjmax = 1.0;
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (!(xmin < xmax)) return 0.0;
  n.q2nikn = q2;
  return 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
}

void scan_x(Scan& sc) {
  Nikncm& n = NIKNCM;
  Nuncom& nu = NUNCOM;
  const double lo = std::log(n.q2mnnk), step = (std::log(n.q2mxnk) - lo) / (kGrid - 1);
  for (int k = 0; k <= kGrid; ++k) {
    const double q2 = std::exp(lo + k * step);
    n.q2nikn = q2;
    nu.xbjmax = 1.0;
    const double xmin = fxbjmi(0), xmax = fxbjma(0);
    const bool ok = xmin < xmax;
    const double xl = ok ? std::log(xmin) : 0.0, xs = ok ? (std::log(xmax) - xl) / (kGrid - 1) : 0.0;
    for (int j = 0; j < kGrid; ++j) {
      double x = -1.0, d = 0.0;
      if (ok) {
        x = std::exp(xl + j * xs);
        n.q2nikn = q2;
        int ixychk = 0;
        nunyin(0, x, ixychk);
        // W2 of the point as the x sampler sets it: the cross section's
        // transition weight reads it, and points outside its limits are void.
        n.w2nikn = fw2nun(x);
        const bool w2_ok = n.w2nikn >= n.w2mnnk && n.w2nikn <= n.w2mxnk;
        if (ixychk == 0 && w2_ok && nu.yinela >= nu.yinmin && nu.yinela <= nu.yinmax) {
          double xs2 = x;
          nunsel(0, xs2);
          nundcs(0, x);
          d = nu.d2sdxq;
        }
      }
      sc.x.push_back(x);
      sc.d.push_back(d);
      if (x > 0.0) sc.max_xd = std::max(sc.max_xd, x * d);
    }
  }
}

Scan scan(double e, bool with_q2 = true) {
  Scan sc;
  if (!setup(e)) return sc;
  Nikncm& n = NIKNCM;
  NUNCOM.lintpd = true;
  const double lo = std::log(n.q2mnnk), step = (std::log(n.q2mxnk) - lo) / kGrid;
  for (int k = 0; with_q2 && k <= kGrid; ++k) {
    const double q2 = std::exp(lo + k * step);
    sc.q2.push_back(q2);
    sc.s.push_back(q2_distribution(q2));
  }
  scan_x(sc);
  NUNCOM.lintpd = false;
  sc.valid = true;
  return sc;
}

double envelope(double a, double b, double v) { return b > 0.0 ? a / (1.0 + (v / b) * (v / b)) : 0.0; }

// Height 1.15 max and width through 1.1 max at the maximum, widened until
// the envelope is 1.1 times the distribution at every point.
void fit(const std::vector<double>& v, const std::vector<double>& f, double& a, double& b) {
  double fmax = 0.0, vmax = 0.0;
  for (size_t k = 0; k < f.size(); ++k) {
    if (v[k] > 0.0 && f[k] > fmax) fmax = f[k], vmax = v[k];
  }
  a = 1.15 * fmax;
  b = vmax / kLorentzWidth;
  if (fmax <= 0.0) return;
  for (size_t k = 0; k < f.size(); ++k) {
    if (v[k] <= 0.0) continue;
    while (envelope(a, b, v[k]) < 1.1 * f[k]) b *= 1.1;
  }
}

bool covers(double a, double b, const std::vector<double>& v, const std::vector<double>& f) {
  for (size_t k = 0; k < f.size(); ++k) {
    if (v[k] > 0.0 && envelope(a, b, v[k]) < f[k]) return false;
  }
  return true;
}

// The table functions' interpolation at e.
double interpolate(const std::vector<double>& en, const std::vector<double>& y, double e) {
  if (e < en[2]) return yinter(e, en.data(), y.data(), kNuEnvNodes);
  double v = 0.0;
  d4intp(e, v, en.data(), y.data(), kNuEnvNodes);
  return v;
}

double threshold_energy() {
  // Bisection between an energy below and one above the channel's threshold.
  double lo = 0.01, hi = 1e6;
  for (int k = 0; k < 80; ++k) {
    const double mid = std::sqrt(lo * hi);
    (setup(mid) ? hi : lo) = mid;
  }
  return hi;
}

void envelope_tables() {
  const double e0 = threshold_energy();
  setup(e0);
  // The first node is the threshold the table functions put there.
  const Nikncm& n = NIKNCM;
  const double mb = n.ambnik, m = n.amtnik;
  const double s = combo.current == 1 ? n.amlnik + mb : mb;
  const double e1 = std::max(e0, (s * s - m * m) / (2.0 * m));
  std::vector<double> en(kNuEnvNodes), aq(kNuEnvNodes), bq(kNuEnvNodes), ax(kNuEnvNodes), bx(kNuEnvNodes);
  const double r = std::log(1e6 / e1) / (kNuEnvNodes - 1);
  for (int k = 0; k < kNuEnvNodes; ++k) en[k] = round3(e1 * std::exp(k * r));
  en[0] = e1;
  for (int k = kNuEnvNodes - 1; k >= 0; --k) {
    const Scan sc = scan(en[k]);
    if (sc.valid) {
      fit(sc.q2, sc.s, aq[k], bq[k]);
      fit(sc.x, sc.d, ax[k], bx[k]);
    }
    // At the threshold no phase space is left: the Q2 height is 0 and
    // the x envelope keeps the next node's.
    if (k == 0 || !sc.valid || aq[k] <= 0.0) {
      if (k + 1 < kNuEnvNodes) ax[k] = ax[k + 1], bx[k] = bx[k + 1], bq[k] = bq[k + 1];
      if (k == 0 || !sc.valid) aq[k] = 0.0;
    }
  }
  // The checks: three energies inside each pair of nodes (near the
  // reaction threshold the distribution grows steeply with the energy, and
  // the four-point interpolation of the heights can fall below it away
  // from the midpoint), and just above each threshold of the parton choice,
  // where a struck flavour is let in and the distribution steps up.
  constexpr int kChecks = 3;
  std::vector<double> echeck;
  std::vector<int> interval;
  for (int k = 0; k + 1 < kNuEnvNodes; ++k) {
    for (int j = 0; j < kChecks; ++j) {
      echeck.push_back(en[k] * std::pow(en[k + 1] / en[k], (j + 1.0) / (kChecks + 1.0)));
      interval.push_back(k);
    }
  }
  setup(en[kNuEnvNodes - 1]);
  for (const double t : {NUNCOM.enetpf, NUNCOM.enetp1}) {
    for (const double e : {t * (1.0 + 1e-9), t * 1.001}) {
      const int k = static_cast<int>(std::upper_bound(en.begin(), en.end(), e) - en.begin()) - 1;
      if (k < 0 || k + 1 >= kNuEnvNodes) continue;
      echeck.push_back(e);
      interval.push_back(k);
    }
  }
  std::vector<Scan> checks(echeck.size());
  for (size_t i = 0; i < echeck.size(); ++i) checks[i] = scan(echeck[i]);
  for (bool clean = false; !clean;) {
    clean = true;
    for (size_t i = 0; i < checks.size(); ++i) {
      const Scan& sc = checks[i];
      if (!sc.valid) continue;
      const int k = interval[i];
      const double e = echeck[i];
      while (!covers(interpolate(en, aq, e), interpolate(en, bq, e), sc.q2, sc.s)) {
        aq[k] *= 1.1, aq[k + 1] *= 1.1, clean = false;
        if (aq[k + 1] == 0.0) break;
      }
      while (!covers(interpolate(en, ax, e), interpolate(en, bx, e), sc.x, sc.d)) {
        ax[k] *= 1.1, ax[k + 1] *= 1.1, clean = false;
        if (ax[k + 1] == 0.0) break;
      }
    }
  }
  for (int k = 0; k < kNuEnvNodes; ++k) {
    std::printf("E %.17g %.17g %.17g %.17g %.17g\n", en[k], aq[k], bq[k], ax[k], bx[k]);
  }
}

// G on the fixed nodes: 1/(1.2 max x d2sigma/dx dQ2); nodes below the
// threshold take the G of the first node above it.
void g_table() {
  const bool tau = combo.slot >= 4;
  const double* grid = tau ? kNuEnvGTau : kNuEnvGLight;
  const int np = tau ? kNuEnvGTauNodes : kNuEnvGLightNodes;
  std::vector<double> g(np, 0.0);
  for (int k = np - 1; k >= 0; --k) {
    const Scan sc = scan(grid[k], false);
    if (sc.valid && sc.max_xd > 0.0) {
      g[k] = 1.0 / (1.2 * sc.max_xd);
    } else if (k + 1 < np) {
      g[k] = g[k + 1];
    }
  }
  std::printf("G");
  for (double v : g) std::printf(" %.17g", v);
  std::printf("\n");
}

void body() {
  cmsppr();
  ncdtrd();
  zq64in(-1, 0, 0, 0);
  envelope_tables();
  if (combo.kind == 'd') g_table();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: zqnuenv d|e|c CURRENT(0|1) SLOT(0..5) TARGET(1|8)\n");
    return 1;
  }
  combo.kind = argv[1][0];
  combo.current = std::atoi(argv[2]);
  combo.slot = std::atoi(argv[3]);
  combo.targ = std::atoi(argv[4]);
  return run_program(body);
}
