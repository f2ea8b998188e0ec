// zqnu: test driver of the neutrino and charged-lepton collisions, built
// with the test suites only. It sets up a run (data files found as a run
// finds them, the generator seeded as the RANDOMIZ card seeds it, main
// output fort.11, error log fort.15), describes one collision and writes its
// limits and cross sections; with --events it generates collisions and
// writes their averages; it evaluates the deep-inelastic structure
// functions, the valence sum rules and the deep-inelastic cross section,
// and generates deep-inelastic or charm events with their hadrons (the
// chain generator set up as a run sets it up) and checks their balance; it
// writes the eight channel cross sections on both nucleons and runs the
// collision driver, counting its channels, Delta codes, balance failures
// and the charged lepton's polarisation. The neutrino generators are
// started as a run starts them (their options and the tables file).
// Standard output holds only "name value" lines;
// rates go to standard error.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../common/chain_setup.h"
#include "disxs.h"
#include "events/events.h"
#include "neutrino/collision_internal.h"
#include "neutrino/neutrino.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/likncm.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nuinfo.h"
#include "records/nuncom.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqnu qe --proj K --targ 1|8 --energy E [--current cc|nc] [--events N] [--seed S]"
    " | zqnu lepton --proj K --targ 1|8 --ekin T [--events N] [--seed S]"
    " | zqnu sf --proj K --targ 1|8 --x X --q2 Q [--current cc|nc] [--type 3|4]"
    " | zqnu sumrules [--q2 Q]"
    " | zqnu disxs --proj K --targ 1|8 --energy E [--current cc|nc] [--type 3|4]"
    " | zqnu disgen --proj K --targ 1|8 --energy E [--current cc|nc] [--type 3|4] --events N [--seed S]"
    " | zqnu xs --proj K --energy E"
    " | zqnu collide --proj K --targ 1|8 --energy E --events N [--seed S]";

enum class Command { Qe, Lepton, Sf, Sumrules, Disxs, Disgen, Xs, Collide };
constexpr int kMaxResamples = 1000;

struct Options {
  Command cmd = Command::Qe;
  int proj = 0, targ = 0, current = 1, seed = 1, type = 3;
  long events = 0;
  double energy = 0.0, x = 0.0, q2 = 10.0;
};
Options opt;

bool read_int(std::string_view s, long lo, long hi, long& v) {
  if (s.empty()) return false;
  const std::string t(s);
  char* end = nullptr;
  const long x = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || x < lo || x > hi) return false;
  v = x;
  return true;
}

bool read_positive(std::string_view s, double& v) {
  if (s.empty()) return false;
  const std::string t(s);
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(v) && v > 0.0;
}

bool read_command(std::string_view cmd) {
  if (cmd == "qe") opt.cmd = Command::Qe;
  else if (cmd == "lepton") opt.cmd = Command::Lepton;
  else if (cmd == "sf") opt.cmd = Command::Sf;
  else if (cmd == "sumrules") opt.cmd = Command::Sumrules;
  else if (cmd == "disxs") opt.cmd = Command::Disxs;
  else if (cmd == "disgen") opt.cmd = Command::Disgen;
  else if (cmd == "xs") opt.cmd = Command::Xs;
  else if (cmd == "collide") opt.cmd = Command::Collide;
  else return false;
  return true;
}

// The options each command takes, as a string of their names.
std::string_view allowed_options() {
  switch (opt.cmd) {
    case Command::Qe: return "--proj --targ --energy --current --events --seed";
    case Command::Lepton: return "--proj --targ --ekin --events --seed";
    case Command::Sf: return "--proj --targ --x --q2 --current --type";
    case Command::Sumrules: return "--q2";
    case Command::Disxs: return "--proj --targ --energy --current --type";
    case Command::Disgen: return "--proj --targ --energy --current --type --events --seed";
    case Command::Xs: return "--proj --energy";
    case Command::Collide: return "--proj --targ --energy --events --seed";
  }
  return "";
}

bool takes(std::string_view key) {
  const std::string_view all = allowed_options();
  for (std::size_t i = 0; i < all.size();) {
    const std::size_t j = std::min(all.find(' ', i), all.size());
    if (all.substr(i, j - i) == key) return true;
    i = j + 1;
  }
  return false;
}

bool read_option(std::string_view key, std::string_view val, int& seen) {
  long v = 0;
  if (key == "--proj") {
    if (!read_int(val, IPLOW, IPHIGH, v)) return false;
    opt.proj = static_cast<int>(v);
    seen |= 1;
  } else if (key == "--targ") {
    if (val != "1" && val != "8") return false;
    opt.targ = val == "1" ? 1 : 8;
    seen |= 2;
  } else if (key == "--energy" || key == "--ekin") {
    if (!read_positive(val, opt.energy)) return false;
    seen |= 4;
  } else if (key == "--x") {
    if (!read_positive(val, opt.x) || opt.x > 1.0) return false;
    seen |= 8;
  } else if (key == "--q2") {
    if (!read_positive(val, opt.q2)) return false;
    seen |= 16;
  } else if (key == "--current") {
    if (val != "cc" && val != "nc") return false;
    opt.current = val == "cc" ? 1 : 0;
  } else if (key == "--type") {
    if (val != "3" && val != "4") return false;
    opt.type = val == "3" ? 3 : 4;
  } else if (key == "--events") {
    if (!read_int(val, 0, 100000000L, opt.events)) return false;
    seen |= 32;
  } else if (key == "--seed") {
    if (!read_int(val, -1000000000L, 1000000000L, v)) return false;
    opt.seed = static_cast<int>(v);
  }
  return true;
}

bool parse(int argc, char** argv) {
  if (argc < 2 || !read_command(argv[1])) return false;
  int seen = 0;
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string_view key = argv[i], val = argv[i + 1];
    if (!takes(key) || !read_option(key, val, seen)) return false;
  }
  switch (opt.cmd) {
    case Command::Qe:
    case Command::Lepton:
    case Command::Disxs: return (seen & 7) == 7;
    case Command::Sf: return (seen & 27) == 27;
    case Command::Disgen:
    case Command::Collide: return (seen & 39) == 39 && opt.events > 0;
    case Command::Xs: return (seen & 5) == 5;
    case Command::Sumrules: return true;
  }
  return false;
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

void rate(const char* name, double n, std::chrono::steady_clock::time_point start) {
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fflush(stdout);
  std::fprintf(stderr, "%s %.10g\n", name, s > 0.0 ? n / s : 0.0);
}

// Boost of (e, p) by gamma and eta = gamma * velocity.
void boost(double gam, const double* eta, double& e, double* p) {
  const double ep = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  const double h = e + ep / (gam + 1.0);
  e = gam * e + ep;
  for (int j = 0; j < 3; ++j) p[j] += eta[j] * h;
}

// The charged lepton of a quasi-elastic event in the laboratory, the
// neutrino along +z: the centre-of-mass two-body state boosted and put on
// its mass shell.
void lepton_in_lab(double& el, double* pl) {
  const Nikncm& n = NIKNCM;
  const double cth = 1.0 - n.omcsnk;
  const double sth = std::sqrt(std::max(n.omcsnk * (2.0 - n.omcsnk), 0.0));
  double sfe = 0.0, cfe = 0.0;
  sfecfe(sfe, cfe);
  el = n.ecmlnk;
  pl[0] = n.pcmonk * sth * cfe, pl[1] = n.pcmonk * sth * sfe, pl[2] = n.pcmonk * cth;
  const double gam = (n.eneink + n.amtnik) / n.umnikn;
  const double eta[3] = {0.0, 0.0, n.eneink / n.umnikn};
  boost(gam, eta, el, pl);
  const double m = n.amlnik;
  const double pm = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  const double ps = std::sqrt(std::max((el - m) * (el + m), 0.0));
  if (pm > 0.0) {
    for (int j = 0; j < 3; ++j) pl[j] *= ps / pm;
  }
}

// The lepton's polarisation as the collision driver builds it: neutrino and
// target to the lepton rest frame, qeccpl, the length limited to 1, back to
// the laboratory; returns the longitudinal component, |P| before the limit
// in pabs.
double helicity(double el, const double* pl, double& pabs) {
  const Nikncm& n = NIKNCM;
  const double m = n.amlnik;
  const double gl = el / m;
  const double eta[3] = {pl[0] / m, pl[1] / m, pl[2] / m};
  const double k[3] = {0.0, 0.0, n.eneink};
  const double ek = eta[2] * k[2];
  double kr[3], tr[3];
  for (int j = 0; j < 3; ++j) {
    kr[j] = k[j] - eta[j] * (n.eneink - ek / (gl + 1.0));
    tr[j] = -eta[j] * n.amtnik;
  }
  double pol[3], pmod = 0.0;
  qeccpl(n.q2nikn, tr, kr, pol, pmod);
  pabs = std::sqrt(pmod);
  if (pabs > 1.0) {
    for (double& c : pol) c /= pabs;
  }
  const double ep = pol[0] * eta[0] + pol[1] * eta[1] + pol[2] * eta[2];
  const double plen = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  double prl = 0.0;
  for (int j = 0; j < 3; ++j) {
    const double s = pol[j] + eta[j] * ep / (gl + 1.0);
    prl += pl[j] * (s - ep * pl[j] / (el + m));
  }
  return plen > 0.0 ? prl / plen : 0.0;
}

void qe_events(int kp) {
  const bool cc = opt.current == 1;
  double q2sum = 0.0, trials = 0.0, helsum = 0.0, pmax = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.events; ++i) {
    bool below = false;
    niknst(kp, opt.targ, opt.current, 1, opt.energy, true, below);
    int ismpln = 0;
    doqenc(ismpln);
    q2sum += NIKNCM.q2nikn;
    trials += ismpln;
    if (!cc) continue;
    double el = 0.0, pl[3], pabs = 0.0;
    lepton_in_lab(el, pl);
    helsum += helicity(el, pl, pabs);
    pmax = std::max(pmax, pabs);
  }
  const double n = static_cast<double>(opt.events);
  put("events", n);
  put("mean_q2", q2sum / n);
  put("trials_per_event", trials / n);
  if (cc) {
    put("mean_helicity", helsum / n);
    put("max_polarisation", pmax);
  }
  rate("events_per_second", n, start);
}

void quasi_elastic() {
  const int kp = PART.iptokp[opt.proj];
  bool below = false;
  niknst(kp, opt.targ, opt.current, 1, opt.energy, true, below);
  put("threshold", below ? 1.0 : 0.0);
  if (below) return;
  const Nikncm& n = NIKNCM;
  const double q1 = n.q2mnnk, q2 = n.q2mxnk;
  put("q2_min", q1);
  put("q2_max", q2);
  const bool cc = opt.current == 1;
  put("sigma_1e38", 1e11 * (cc ? qeccin(q1, q2) : qencin(q1, q2)));
  // The integrand in 1e-38 cm2/GeV2, so that the quadrature's tolerance,
  // relative to 1 + |integral|, is a relative one.
  const auto f38 = [cc](double q) { return 1e11 * (cc ? qeccds(q) : qencds(q)); };
  put("sigma_numeric_1e38", zqgaus(f38, q1, q2, 1e-8, 2, 0));
  if (opt.events > 0) qe_events(kp);
}

void lepton_events(int kp, double ekin, double plab) {
  long rejected = 0;
  double q2sum = 0.0, q2frac = 0.0, eerr = 0.0, perr = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.events; ++i) {
    bool rej = false;
    lpncsc(kp, opt.targ, ekin, plab, 0.0, 0.0, 1.0, true, false, rej);
    const Ndnicm& d = NDNICM;
    if (rej || d.ncdcsc == 0) {
      ++rejected;
      continue;
    }
    const Likncm& l = LIKNCM;
    q2sum += l.q2likn;
    q2frac = std::max(q2frac, l.q2likn / l.q2mxlk);
    double e = -(l.eneilk + l.amtlik), p[3] = {0.0, 0.0, -l.plbilk};
    for (int k = 1; k <= d.ncdcsc; ++k) {
      e += d.etndni[k];
      p[0] += d.pxndni[k], p[1] += d.pyndni[k], p[2] += d.pzndni[k];
    }
    eerr = std::max(eerr, std::fabs(e) / (l.eneilk + l.amtlik));
    perr = std::max(perr, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / l.plbilk);
  }
  const double n = static_cast<double>(opt.events);
  const double accepted = n - static_cast<double>(rejected);
  put("events", n);
  put("rejected", static_cast<double>(rejected));
  put("mean_q2", accepted > 0.0 ? q2sum / accepted : 0.0);
  put("max_q2_fraction", q2frac);
  put("max_energy_error", eerr);
  put("max_momentum_error", perr);
  rate("events_per_second", n, start);
}

void lepton() {
  const int kp = PART.iptokp[opt.proj];
  const double m = PART.am[kp], t = opt.energy;
  const double plab = std::sqrt(t * (t + 2.0 * m));
  bool below = false;
  liknst(kp, opt.targ, 1, t, plab, true, below);
  put("threshold", below ? 1.0 : 0.0);
  if (below) return;
  put("sigma_mb", 10.0 * xslept(0.0));
  put("q2_max", LIKNCM.q2mxlk);
  if (opt.events > 0) lepton_events(kp, t, plab);
}

// niknst, the set's ranges and the partons the lepton may strike; false
// when the collision is below its threshold or cannot be generated.
bool dis_setup(int kp, int targ, int current, int type, double energy) {
  bool below = false;
  niknst(kp, targ, current, type, energy, true, below);
  if (below) return false;
  nunpli(0);
  nunpck(0);
  return NUNCOM.ibreak == 0;
}

void structure_functions() {
  const int kp = PART.iptokp[opt.proj];
  if (!dis_setup(kp, opt.targ, opt.current, opt.type, 100.0)) {
    put("threshold", 1.0);
    return;
  }
  NIKNCM.q2nikn = opt.q2;
  double x = opt.x;
  nunsel(0, x);
  const Nuncom& nu = NUNCOM;
  for (int j = 1; j <= kNunPartons; ++j) put(("pdf_" + std::to_string(j)).c_str(), nu.pdfval[j]);
  const double f[5] = {nu.f1nund, nu.f2nund, nu.f3nund, nu.f4nund, nu.f5nund};
  for (int k = 0; k < 5; ++k) put((std::string("F") += std::to_string(k + 1)).c_str(), f[k]);
}

// The number of u and d valence quarks: the valence densities integrated
// over ln x across the set's x range.
void sum_rules() {
  dis_setup(PART.iptokp[27], 1, 1, 3, 100.0);
  Nuncom& nu = NUNCOM;
  const double lo = std::log(nu.pxbmin), hi = std::log(nu.pxbmax);
  double number[2];
  for (int k = 0; k < 2; ++k) {
    NIKNCM.q2nikn = opt.q2;
    nu.lintpe = k == 0;
    nu.lintpf = k == 1;
    number[k] = 1e-20 * zqgaus(fqxnun, lo, hi, 1e-6, 2, 0);
  }
  nu.lintpe = nu.lintpf = false;
  put("uv_number", number[0]);
  put("dv_number", number[1]);
}

// sigma/E of the deep-inelastic (or charm) channel in 1e-38 cm2/GeV.
void dis_cross_section() {
  constexpr double kGf2 = 1.16637e-5 * 1.16637e-5;  // G_F^2 (GeV^-4)
  constexpr double kHbarc2 = 0.389379e-27;          // (hbar c)^2 (cm2 GeV2)
  const bool ok = dis_setup(PART.iptokp[opt.proj], opt.targ, opt.current, opt.type, opt.energy);
  const double sigma = ok ? zqnu_dis::total_integral() * kGf2 * kHbarc2 / opt.energy / 1e-38 : 0.0;
  put("sigma_over_e_1e38", sigma);
  put("q2_min", NIKNCM.q2mnnk);
  put("q2_max", NIKNCM.q2mxnk);
}

bool too_many_resamples = false;

// Totals of the generated events.
struct DisTotals {
  long resamplings = 0, valence = 0, charge = 0, baryon = 0;
  double x = 0, y = 0, q2 = 0, w2 = 0, hadrons = 0, eerr = 0, perr = 0;
};

// The balance of the products in NDNICM against sqrt(s) at rest and the
// charge and baryon number of the lepton and nucleon.
void balance(int kp, DisTotals& t) {
  const Ndnicm& d = NDNICM;
  const double rs = NIKNCM.umnikn;
  double e = 0.0, p[3] = {0.0, 0.0, 0.0};
  int q = -PART.ich[kp] - PART.ich[opt.targ], b = -PART.ibar[opt.targ];
  for (int k = 1; k <= d.ncdcsc; ++k) {
    e += d.etndni[k];
    p[0] += d.pxndni[k], p[1] += d.pyndni[k], p[2] += d.pzndni[k];
    q += PART.ich[d.kncdcs[k]];
    b += PART.ibar[d.kncdcs[k]];
  }
  t.eerr = std::max(t.eerr, std::fabs(e - rs) / rs);
  t.perr = std::max(t.perr, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / rs);
  if (q != 0) ++t.charge;
  if (b != 0) ++t.baryon;
}

// One event, made again while it asks to be; false after too many in a row.
bool dis_event(int kp, DisTotals& t) {
  for (int row = 0; row <= kMaxResamples; ++row) {
    bool below = false;
    niknst(kp, opt.targ, opt.current, opt.type, opt.energy, true, below);
    if (below) zqstop_error("zqnu: the collision is below its threshold");
    NDNICM.ncdcsc = 0;
    CMBLNC.lresmp = false;
    int ismpln = 0;
    if (opt.type == 4) dochnc(ismpln);
    else dodsnc(ismpln);
    if (!CMBLNC.lresmp) return true;
    ++t.resamplings;
  }
  return false;
}

// The event's Bjorken x and inelasticity from its Q2 and W2.
void kinematics(DisTotals& t) {
  const Nikncm& n = NIKNCM;
  const double nu2m = n.w2nikn - n.amtnik * n.amtnik + n.q2nikn;
  t.x += n.q2nikn / nu2m;
  t.y += nu2m / (2.0 * n.amtnik * n.eneink);
  t.q2 += n.q2nikn;
  t.w2 += n.w2nikn;
}

void dis_events() {
  const int kp = PART.iptokp[opt.proj];
  zqtools::chain_setup();
  NUNCOM.nevtmx = static_cast<int>(opt.events);
  DisTotals t;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.events; ++i) {
    if (!dis_event(kp, t)) {
      std::fflush(stdout);
      std::fprintf(stderr, "zqnu: event %ld resampled more than %d times\n", i + 1, kMaxResamples);
      too_many_resamples = true;
      return;
    }
    kinematics(t);
    t.hadrons += NDNICM.ncdcsc - 1;
    if (NIKNCM.lvcknk) ++t.valence;
    balance(kp, t);
  }
  const double n = static_cast<double>(opt.events);
  put("events", n);
  put("resamplings", static_cast<double>(t.resamplings));
  put("mean_x", t.x / n);
  put("mean_y", t.y / n);
  put("mean_q2", t.q2 / n);
  put("mean_w2", t.w2 / n);
  put("mean_hadrons", t.hadrons / n);
  put("valence_fraction", static_cast<double>(t.valence) / n);
  put("max_energy_error", t.eerr);
  put("max_momentum_error", t.perr);
  put("charge_violations", static_cast<double>(t.charge));
  put("baryon_violations", static_cast<double>(t.baryon));
  rate("events_per_second", n, start);
}

// Every channel switched on, as a run with all neutrino channels has them.
void all_channels_on() {
  Nuinfo& u = NUINFO;
  u.lqelcc = u.lqelnc = u.lrescc = u.lresnc = true;
  u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = true;
}

constexpr const char* kChannelNames[8] = {"qe_cc", "qe_nc", "res_cc", "res_nc",
                                          "dis_cc", "dis_nc", "charm_cc", "charm_nc"};

// The eight channel cross sections and their total on the proton and the
// neutron (1e-38 cm2).
void channel_cross_sections() {
  all_channels_on();
  double sg[2] = {0.0, 0.0};
  nixsst(PART.iptokp[opt.proj], -1, -1, -1, opt.energy, true, sg);
  const Nuinfo& u = NUINFO;
  for (int t = 1; t <= 2; ++t) {
    const double v[8] = {u.sgqecc[t], u.sgqenc[t], u.sgrscc[t], u.sgrsnc[t],
                         u.sgdscc[t], u.sgdsnc[t], u.sgchcc[t], u.sgchnc[t]};
    const std::string suffix = t == 1 ? "_p" : "_n";
    for (int k = 0; k < 8; ++k) put((kChannelNames[k] + suffix).c_str(), v[k]);
    put(("total" + suffix).c_str(), sg[t - 1]);
  }
}

// Collisions of the driver along +z in the laboratory, each made again
// while its generator asks to be.
void collisions() {
  const int kp = PART.iptokp[opt.proj];
  zqtools::chain_setup();
  all_channels_on();
  NUNCOM.nevtmx = static_cast<int>(opt.events);
  long count[8] = {0, 0, 0, 0, 0, 0, 0, 0}, resamplings = 0;
  bool delta_seen[4] = {false, false, false, false};
  double pmax = 0.0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.events; ++i) {
    for (int row = 0;; ++row) {
      CMBLNC.lresmp = false;
      nuncsc(kp, opt.targ, opt.energy, 0.0, 0.0, 1.0, true, false);
      if (!CMBLNC.lresmp) break;
      ++resamplings;
      if (row == kMaxResamples) {
        std::fflush(stdout);
        std::fprintf(stderr, "zqnu: event %ld resampled more than %d times\n", i + 1, kMaxResamples);
        too_many_resamples = true;
        return;
      }
    }
    const NuncscTrace& t = nuncsc_trace();
    if (t.channel < 0) continue;
    ++count[t.channel];
    if (t.channel == 2 || t.channel == 3) {
      const int code = NDNICM.kncdcs[2];
      if (code >= 53 && code <= 56) delta_seen[code - 53] = true;
    }
    pmax = std::max(pmax, t.polarisation);
  }
  const double n = static_cast<double>(opt.events);
  put("events", n);
  for (int k = 0; k < 8; ++k) put((std::string(kChannelNames[k]) + "_fraction").c_str(), count[k] / n);
  std::string codes;
  for (int k = 0; k < 4; ++k) {
    if (!delta_seen[k]) continue;
    if (!codes.empty()) codes += ',';
    codes += std::to_string(53 + k);
  }
  std::printf("delta_codes %s\n", codes.empty() ? "none" : codes.c_str());
  put("balance_failures", static_cast<double>(nuncsc_trace().failures));
  put("max_polarisation", pmax);
  put("resamplings", static_cast<double>(resamplings));
  rate("events_per_second", n, start);
}

void body() {
  cmsppr();
  ncdtrd();
  zq64in(opt.seed > 0 ? opt.seed : -1, 0, 0, 0);
  nuevin(1);
  switch (opt.cmd) {
    case Command::Qe: quasi_elastic(); break;
    case Command::Lepton: lepton(); break;
    case Command::Sf: structure_functions(); break;
    case Command::Sumrules: sum_rules(); break;
    case Command::Disxs: dis_cross_section(); break;
    case Command::Disgen: dis_events(); break;
    case Command::Xs: channel_cross_sections(); break;
    case Command::Collide: collisions(); break;
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  trapfpe();
  int status = run_program(body);
  if (!close_all_units()) status = 1;
  if (too_many_resamples) status = 1;
  return status;
}
