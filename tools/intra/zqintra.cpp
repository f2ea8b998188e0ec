// Test driver of the services of the intranuclear transport: runs them on
// set values and prints what they give, one "name value" line each (15
// significant digits), for the test suites to compare with figures worked
// out by hand. Not a program feature: built with the test suites only,
// never installed.
//
//   zqintra funcs [--seed S]
//       the generator started from seed S (1) as the RANDOMIZ card starts
//       it, the particle table and the option digits as at a run's first
//       event; the Fermi-gas correlation at 0 and at the first zero of j1,
//       the n-p Pauli share of the full and of an empty window (0.1 GeV),
//       the correlation length of the initial options, the mean formation
//       length of 1e5 pi+ of 1 GeV/c with a generator time of 2 fm/c, and
//       the mean absorption cosines of 1e5 pi+ and pi0 of 0.1 GeV on a
//       proton-neutron pair (first outgoing nucleon a proton).
//
//   zqintra glauber --A A --Z Z --code KP --plab P --events N [--uniform]
//                   [--length L] [--seed S]
//       N Glauber configurations of projectile KP (a transport code) of
//       momentum P GeV/c on the nucleus (A, Z), as tools/intra/glauber_probe.h
//       builds them (--uniform: uniform proton and neutron densities inside
//       the table radius; --length: the Glauber length at entry, L fm, in
//       place of the projectile's own): the means of the hit nucleons, of
//       the collision points found and of their expected number along the
//       straight path, the sea pairs and their flavours, the clusters
//       removed, the valence clusters short of mass, and the counts of
//       configurations that break the x sum, the list counts or the
//       cluster thresholds.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "input/paprop.h"
#include "records/nucge.h"
#include "records/paprop.h"
#include "records/parnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"

using namespace zqora;

namespace {

int g_seed = 1;
constexpr int kSamples = 100000;

void put(const std::string& name, double v) {
  std::printf("%s %.15g\n", name.c_str(), v);
  std::fflush(stdout);
}

// Mean absorption cosine of pion kp with 0.1 GeV in the pair's rest frame.
double mean_cstabs(int kp) {
  const double m = PAPROP.am[kp];
  const double md = PAPROP.am[1] + PAPROP.am[8];
  const double umo = std::sqrt(m * m + md * md + 2.0 * md * (m + 0.1));
  double s = 0.0;
  for (int i = 0; i < kSamples; ++i) s += cstabs(kp, 1, 8, 1, umo, md);
  return s / kSamples;
}

double mean_rtaufr() {
  NUCGE2.pcmsbg = -1e30;
  const double m = PAPROP.am[13];
  double s = 0.0;
  for (int i = 0; i < kSamples; ++i) s += rtaufr(13, m, 0.16, 1.0, PARNUC.taufor, 2.0, 0.0, 0.0, false);
  return s / kSamples;
}

void funcs() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  derive_paprop();
  dflgft();
  put("fpauco_0", fpauco(0.0));
  put("fpauco_j1zero", fpauco(4.493409457909064));
  put("paufnp_full", paufnp(0.1, -1.0, 1.0));
  put("paufnp_zero", paufnp(0.1, 0.3, 0.3));
  put("rnccrr_default_fm", rnccrr(1, 0.16, 0.16, 0.0, false));
  put("rtaufr_mean_fm", mean_rtaufr());
  put("cstabs_mean_piplus", mean_cstabs(13));
  put("cstabs_mean_pizero", mean_cstabs(23));
}

int usage() {
  std::fputs("usage: zqintra funcs [--seed S] | zqintra glauber ...\n", stderr);
  return 1;
}

bool parse_seed(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  char* end = nullptr;
  const std::string s(text);
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 900000000) return false;
  g_seed = static_cast<int>(v);
  return true;
}

}  // namespace

int glauber_command(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "glauber") return glauber_command(argc - 2, argv + 2);
  if (argc < 2 || std::string_view(argv[1]) != "funcs") return usage();
  if (argc == 4 && std::string_view(argv[2]) == "--seed") {
    if (!parse_seed(argv[3])) return usage();
  } else if (argc != 2) {
    return usage();
  }
  const int status = run_program(funcs);
  std::fflush(stdout);
  return status;
}
