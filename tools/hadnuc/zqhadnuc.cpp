// Test driver of the hadron-nucleon event models, for checks of what no
// deck can show yet. It sets up as a run does (the particle and decay
// tables, the transport particle table and the hadron-nucleon cross
// sections, the chain-model and fragmentation defaults, the resonance-model
// tables, the catalogue of low-mass break-ups, the slope rescaling tables
// found as the program finds its data files, the first production-mass
// call, the generator seeded as the
// RANDOMIZ card seeds it; the main output goes to fort.11 of the working
// directory), makes many collisions of one projectile on one target at
// rest, through the high-energy driver hhflev or the resonance model hadriv,
// and writes its figures on standard output as "name value" lines. Equal
// arguments give equal lines.
//
//   zqhadnuc --proj KP --targ KT --plab P [--events N] [--seed S] [--entry hhflev|hadriv] [--flags EL,CX,ST,AN]
//
// Built with the test suites only; not installed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../common/chain_setup.h"
#include "events/chnini.h"
#include "input/paprop.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "chain/chain.h"
#include "chain/lowmass.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/corinc.h"
#include "records/finlsp.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/elastic.h"
#include "xsection/xsection.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqhadnuc --proj KP --targ KT --plab P [--events N] [--seed S] [--entry hhflev|hadriv] "
    "[--flags EL,CX,ST,AN]";
constexpr int kMaxResamples = 1000;

struct Options {
  int proj = 0, targ = 0;
  double plab = 0.0;
  int events = 1000, seed = 1;
  bool hadriv = false;
  int flags[4] = {-1, -1, 0, 0};
};
Options opt;
bool too_many_resamples = false;

bool read_int(std::string_view s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const std::string t(s);
  const long x = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || x < -1000000000L || x > 1000000000L) return false;
  v = static_cast<int>(x);
  return true;
}

bool read_code(std::string_view s, int& v) { return read_int(s, v) && v >= KPLOW && v <= KPHIGH; }

bool read_flags(std::string_view s) {
  for (int k = 0; k < 4; ++k) {
    const std::size_t c = s.find(',');
    if ((k < 3) != (c != std::string_view::npos)) return false;
    if (!read_int(s.substr(0, c), opt.flags[k])) return false;
    if (k < 3) s = s.substr(c + 1);
  }
  return true;
}

bool parse(int argc, char** argv) {
  bool proj = false, targ = false, plab = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view key = argv[i];
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[i + 1];
    if (key == "--proj") {
      if (!read_code(val, opt.proj)) return false;
      proj = true;
    } else if (key == "--targ") {
      if (!read_code(val, opt.targ)) return false;
      targ = true;
    } else if (key == "--plab") {
      char* end = nullptr;
      const std::string t(val);
      opt.plab = std::strtod(t.c_str(), &end);
      if (t.empty() || *end != '\0' || !std::isfinite(opt.plab) || opt.plab <= 0.0) return false;
      plab = true;
    } else if (key == "--events") {
      if (!read_int(val, opt.events) || opt.events < 1) return false;
    } else if (key == "--seed") {
      if (!read_int(val, opt.seed)) return false;
    } else if (key == "--entry") {
      if (val != "hhflev" && val != "hadriv") return false;
      opt.hadriv = val == "hadriv";
    } else if (key == "--flags") {
      if (!read_flags(val)) return false;
    } else {
      return false;
    }
  }
  return proj && targ && plab;
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

void set_up() {
  cmsppr();
  // The transport particle table and the hadron-nucleon cross sections with
  // the pion tables, which the resonance model reads.
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  pisgrd();
  zqtools::chain_setup();
  int inseed = 1;
  rninit(inseed, opt.seed > 0 ? opt.seed : -1, 0, 0);
}

// The collision on the target at rest and its centre-of-mass frame.
struct Collision {
  double elab = 0, sqrts = 0, gam = 1, eta = 0;  // boost from the target rest frame (along z)
};

Collision collision() {
  Collision c;
  const Part& p = PART;
  const double mp = p.am[opt.proj], mt = p.am[opt.targ];
  c.elab = std::sqrt(opt.plab * opt.plab + mp * mp);
  c.sqrts = std::sqrt((c.elab + mt - opt.plab) * (c.elab + mt + opt.plab));
  c.gam = (c.elab + mt) / c.sqrts;
  c.eta = -opt.plab / c.sqrts;
  return c;
}

// One hadron of the final state in the centre-of-mass frame.
struct Hadron {
  int kp;
  double e, px, py, pz;
};

// One collision by hhflev with the projectile along +z in the centre-of-mass frame.
void by_hhflev(const Collision& c, std::vector<Hadron>& out) {
  const double none[4] = {0.0, 0.0, 0.0, 0.0};
  int nhad = 0;
  hhflev(nhad, opt.proj, opt.targ, 0.0, c.sqrts, 0.0, 0.0, 1.0, c.sqrts, 0.0, false, none);
  const Hadpar& h = HADPAR;
  for (int i = 1; i <= nhad; ++i) out.push_back({h.nreh[i], h.heph[i], h.pxh[i], h.pyh[i], h.pzh[i]});
}

// One collision by hadriv on the target at rest, taken to the centre-of-mass frame.
void by_hadriv(const Collision& c, std::vector<Hadron>& out) {
  Hadflg& g = HADFLG;
  g.ielflg = opt.flags[0], g.icxflg = opt.flags[1], g.istflg = opt.flags[2], g.ianflg = opt.flags[3];
  hadriv(opt.proj, opt.plab, c.elab, 0.0, 0.0, 1.0, opt.targ);
  const Finlsp& f = FINLSP;
  const auto add = [&](int kp, double e, double px, double py, double pz) {
    out.push_back({kp, c.gam * e + c.eta * pz, px, py, c.eta * e + c.gam * pz});
  };
  for (int i = 1; i <= f.ir; ++i)
    add(f.itr[i], f.elr[i], f.plr[i] * f.cxr[i], f.plr[i] * f.cyr[i], f.plr[i] * f.czr[i]);
  if (f.ir < 2) add(opt.targ, PART.am[opt.targ], 0.0, 0.0, 0.0);
}

int strangeness(int kp) {
  const int ip = PART.kptoip[kp];
  int s = 0;
  for (int k = 1; k <= 3; ++k) s += QQUARK.iqschr[QQUARK.mquark(k, ip)];
  return s;
}

bool transportable(int kp) {
  const int ip = PART.kptoip[kp];
  return ip >= 1 && ip <= 64;
}

bool same_pair(int a, int b) {
  return (a == opt.proj && b == opt.targ) || (a == opt.targ && b == opt.proj);
}

struct Tally {
  long resamplings = 0, hadrons = 0, charged = 0, diffractive = 0, projectile_excited = 0, single_chain = 0;
  long elastic = 0, xf_events = 0, charge = 0, baryon = 0, strange = 0, no_baryon = 0;
  double xf = 0, energy_error = 0, momentum_error = 0;
  std::map<std::pair<int, int>, long> channels;
};

void score(const Collision& c, const std::vector<Hadron>& had, Tally& t) {
  const Part& p = PART;
  const Cmblnc& b = CMBLNC;
  double e = 0, px = 0, py = 0, pz = 0, xf = -2.0;
  int q = 0, bar = 0, s = 0;
  bool all_transported = true, baryon_free = true;
  for (const Hadron& h : had) {
    e += h.e, px += h.px, py += h.py, pz += h.pz;
    q += p.ich[h.kp], bar += p.ibar[h.kp];
    if (p.ibar[h.kp] != 0) baryon_free = false;
    if (p.ich[h.kp] != 0) ++t.charged;
    if (p.ibar[h.kp] == p.ibar[opt.proj]) xf = std::max(xf, 2.0 * h.pz / c.sqrts);
    if (transportable(h.kp)) s += strangeness(h.kp);
    else all_transported = false;
  }
  t.hadrons += static_cast<long>(had.size());
  t.energy_error = std::max(t.energy_error, std::fabs(e - c.sqrts) / c.sqrts);
  t.momentum_error = std::max(t.momentum_error, std::sqrt(px * px + py * py + pz * pz) / c.sqrts);
  if (q != p.ich[opt.proj] + p.ich[opt.targ]) ++t.charge;
  if (bar != p.ibar[opt.proj] + p.ibar[opt.targ]) ++t.baryon;
  if (baryon_free) ++t.no_baryon;
  // A charmed hadron decays weakly and may change the strangeness: as in the
  // generators' own check, events whose chains decayed one are not tested.
  const bool charm_decayed = !opt.hadriv && PAREVT.lchdcr;
  if (all_transported && !charm_decayed && s != strangeness(opt.proj) + strangeness(opt.targ)) ++t.strange;
  if (xf > -2.0) t.xf += xf, ++t.xf_events;
  if (b.levdif) ++t.diffractive, t.projectile_excited += b.lprdif ? 0 : 1;
  if (b.lschai) ++t.single_chain;
  if (opt.hadriv) {
    const Hadflg& g = HADFLG;
    ++t.channels[{g.jresoj[1], g.jresoj[2]}];
    if (same_pair(g.jresoj[1], g.jresoj[2])) ++t.elastic;
  } else if (had.size() == 2 && same_pair(had[0].kp, had[1].kp)) {
    ++t.elastic;
  }
}

void report(const Collision& c, const Tally& t) {
  const double n = opt.events;
  put("sqrts_GeV", c.sqrts);
  put("resamplings", static_cast<double>(t.resamplings));
  put("hadrons_per_event", t.hadrons / n);
  put("charged_per_event", t.charged / n);
  put("diffractive_fraction", t.diffractive / n);
  put("projectile_excited_fraction",
      t.diffractive > 0 ? static_cast<double>(t.projectile_excited) / static_cast<double>(t.diffractive) : -1.0);
  put("single_chain_fraction", t.single_chain / n);
  put("elastic_fraction", t.elastic / n);
  put("no_baryon_fraction", t.no_baryon / n);
  const bool meson = PART.ibar[opt.proj] == 0;
  put("mean_leading_baryon_xf", meson || t.xf_events == 0 ? -1.0 : t.xf / static_cast<double>(t.xf_events));
  put("max_energy_error", t.energy_error);
  put("max_momentum_error", t.momentum_error);
  put("charge_violations", static_cast<double>(t.charge));
  put("baryon_violations", static_cast<double>(t.baryon));
  put("strangeness_violations", static_cast<double>(t.strange));
  if (!opt.hadriv) return;
  std::vector<std::pair<std::pair<int, int>, long>> order(t.channels.begin(), t.channels.end());
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [pair, count] : order) {
    const std::string name = "channel_" + std::to_string(pair.first) + "_" + std::to_string(pair.second);
    put(name.c_str(), count / n);
  }
}

void body() {
  set_up();
  const Collision c = collision();
  Tally t;
  std::vector<Hadron> had;
  for (int ev = 0; ev < opt.events; ++ev) {
    int tries = 0;
    for (;;) {
      CMSRES.nres = CMSRES.nvrres = 0;
      CORINC.nsea = 0;
      CMBLNC.lresmp = false;
      had.clear();
      if (opt.hadriv) by_hadriv(c, had);
      else by_hhflev(c, had);
      if (!CMBLNC.lresmp) break;
      ++t.resamplings;
      if (++tries > kMaxResamples) {
        std::fflush(stdout);
        std::fprintf(stderr, "zqhadnuc: collision %d resampled more than %d times\n", ev + 1, kMaxResamples);
        too_many_resamples = true;
        return;
      }
    }
    score(c, had, t);
  }
  report(c, t);
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  trapfpe();
  int status = run_program(body);
  std::fflush(stdout);
  if (!zqora::close_all_units()) status = 1;
  if (too_many_resamples) status = 1;
  return status;
}
