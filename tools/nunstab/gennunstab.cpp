// Generator of "nunstab.data", the resonance, deep-inelastic and charm
// cross-section tables of the neutrino generators, in the layout the
// start-up reader takes. For each of 161 energies from 0.1 GeV to
// 2.5e5 GeV (decimal-logarithm step 0.04), each target nucleon and each
// projectile it computes sigma/E in 1e-38 cm2/GeV with the program's own
// routines and settings (the generators' start-up defaults):
//   resonance:      the integral of d2sigma/dW dQ2 over the W range the
//                   resonance sampler uses and the Q2 limits at each W;
//   deep-inelastic: the integral of the deep-inelastic differential cross
//   and charm:      section over x and Q2 (types 3 and 4, the
//                   resonance-to-deep-inelastic transition weight included),
//                   times G_F^2 (hbar c)^2.
// The neutral-current columns use the muon neutrino and antineutrino.
// Values not above 5e-16 are written as 0. The tables are approximate: the
// parton densities behind them are the program's stand-in densities.
//
// usage: gennunstab OUTPUT-FILE GENERATION-DATE [FIRST LAST]
// (run where the data files are found, as a run finds them: ZQOPRO).
// With FIRST and LAST only the records of points FIRST..LAST are written
// (the header too when FIRST is 0), so that parts made at the same time
// can be joined in order into the whole file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../neutrino/disxs.h"
#include "events/events.h"
#include "neutrino/neutrino.h"
#include "nuclear/nuclear.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace {

using namespace zqora;

constexpr double kA0 = -1.0, kDa = 0.04;
constexpr int kPoints = 161;
constexpr double kGf2 = 1.16637e-5 * 1.16637e-5;  // G_F^2 (GeV^-4)
constexpr double kHbarc2 = 0.389379e-27;          // (hbar c)^2 (cm2 GeV2)

std::string out_file, gen_date;
int first_point = 0, last_point = kPoints - 1;

// Transport codes of the eight columns: CC nu_e, nu_mu, nu_tau, CC
// anti-nu_e, anti-nu_mu, anti-nu_tau, NC nu, NC anti-nu.
constexpr int kProj[8] = {5, 27, 43, 6, 28, 44, 27, 28};
constexpr int kCurrent[8] = {1, 1, 1, 1, 1, 1, 0, 0};

// The resonance double integral: energy and W of the inner integral.
double res_e = 0.0, res_w = 0.0;

double res_q2(double q2) {
  double f = 0.0;
  nudlds(res_e, res_w, q2, f);
  return f;
}

// The Q2 integral at W between the limits of the resonance sampler.
double res_w_integrand(double w) {
  const Nikncm& n = NIKNCM;
  const double m = n.amlnik, el = (m * m + n.umnksq - w * w) / (2.0 * n.umnikn);
  const double pl2 = (el - m) * (el + m);
  if (!(pl2 > 0.0)) return 0.0;
  const double pl = std::sqrt(pl2), p = n.pcmink;
  const double lo = 2.0 * p * (el - pl) - m * m, hi = 2.0 * p * (el + pl) - m * m;
  if (!(lo < hi)) return 0.0;
  res_w = w;
  return zqgaus(res_q2, lo, hi, 1e-6, 2, 0);
}

double resonance(double e) {
  const Nikncm& n = NIKNCM;
  const double wlo = std::sqrt(n.w2mnnk), whi = std::min(n.umnikn - n.amlnik, n.swrsds);
  if (!(wlo < whi)) return 0.0;
  res_e = e;
  return zqgau2(res_w_integrand, wlo, whi, 1e-6, 2, 0) / e;
}

double deep_inelastic(double e) {
  nunpli(0);
  nunpck(0);
  if (NUNCOM.ibreak != 0) return 0.0;
  return zqnu_dis::total_integral() * kGf2 * kHbarc2 / e / 1e-38;
}

// sigma/E of channel type (2, 3, 4) for column j on target kt.
double value(int type, int j, int kt, double e) {
  bool below = false;
  niknst(PART.iptokp[kProj[j]], kt, kCurrent[j], type, e, true, below);
  if (below) return 0.0;
  const double v = type == 2 ? resonance(e) : deep_inelastic(e);
  return v > 5e-16 ? v : 0.0;
}

void point_record(std::FILE* f, int type, int kt, double e) {
  std::fprintf(f, " %.6E %d %d", e, type, kt);
  for (int j = 0; j < 8; ++j) std::fprintf(f, " %.6E", value(type, j, kt, e));
  std::fprintf(f, "\n");
}

void header(std::FILE* f) {
  std::fprintf(f, "GENERATED APPROXIMATE XSEC TABLE (gennunstab; stand-in parton densities)\n");
  std::fprintf(f, "%s\n", gen_date.c_str());
  std::fprintf(f, "* deep-inelastic options: ipdfid iq2sam ixcorr if1cor iq2exp\n");
  const Nuncom& nu = NUNCOM;
  std::fprintf(f, " %d %d %d %d %d\n", nu.ipdfid, nu.iq2sam, nu.ixcorr, nu.if1cor, nu.iq2exp);
  std::fprintf(f, "* transition: wrsdsl swrsds frsenh iwrsds\n");
  const Nikncm& n = NIKNCM;
  std::fprintf(f, " %.1f %.1f %.1f %d\n", n.wrsdsl, n.swrsds, 1.0, n.iwrsds);
  std::fprintf(f, " %.1f %.2f\n", kA0, kDa);
  std::fprintf(f, "* per point: E, channel, target, sigma/E (1e-38 cm2/GeV): CC nue numu nutau,"
                  " CC anue anumu anutau, NC nu, NC anu\n");
}

void body() {
  cmsppr();
  ncdtrd();
  nuevin(0);
  std::FILE* f = std::fopen(out_file.c_str(), "w");
  if (f == nullptr) zqabrt("GENNUNSTAB", "CANNOT WRITE " + out_file);
  if (first_point == 0) header(f);
  for (int i = first_point; i <= last_point; ++i) {
    const double e = std::pow(10.0, kA0 + kDa * i);
    std::fprintf(f, "* point %d\n", i);
    std::fprintf(f, "* E = %.6E GeV\n", e);
    std::fprintf(f, "* resonance: proton, neutron\n");
    point_record(f, 2, 1, e);
    point_record(f, 2, 8, e);
    std::fprintf(f, "* deep-inelastic: proton, neutron\n");
    point_record(f, 3, 1, e);
    point_record(f, 3, 8, e);
    std::fprintf(f, "* charm: proton, neutron\n");
    point_record(f, 4, 1, e);
    point_record(f, 4, 8, e);
    std::fprintf(f, "* end of point %d\n", i);
    std::fflush(f);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: gennunstab OUTPUT-FILE GENERATION-DATE [FIRST LAST]\n");
    return 1;
  }
  out_file = argv[1];
  gen_date = argv[2];
  if (argc == 5) {
    first_point = std::atoi(argv[3]);
    last_point = std::atoi(argv[4]);
    if (first_point < 0 || last_point >= kPoints || first_point > last_point) {
      std::fprintf(stderr, "gennunstab: points must satisfy 0 <= FIRST <= LAST <= %d\n", kPoints - 1);
      return 1;
    }
  }
  int status = run_program(body);
  if (!close_all_units()) status = 1;
  return status;
}
