// Test driver of the in-medium cross sections of the intranuclear cascade:
// sets up as a run does (data files as the program finds them, main output
// fort.11), builds the tables of one isotope and makes them current in
// table set 2, sets at the bin of the collision radius what the transport
// would, and prints one "name value" line per figure. Equal arguments give
// equal lines. Not a program feature: built with the test suites only,
// never installed.
//
//   zqincoll [--A A --Z Z] [--radius R] [--seed S] [--set NAME=VALUE ...] SUB
//     --A 1 is one free nucleon (a proton unless --Z 0); the default is 12 6.
//     --set gives an INCPOT or NUCFLG switch (0/1) or option word after
//     the set-up.
//   SUB:
//     xs --code KP --ekin T [--fermi] [--calls N]
//         sigfer for transport code KP (N calls, the last one printed); for
//         a pion in direct mode also the absorption shares of the kind of
//         the first struck nucleon (a proton when Z > 0).
//     pin --code IP --targ IT (--ekin T | --scan T0,T1,DT) [--rho RP,RN] [--fermi]
//         pinusg at the collision bin's densities (or RP, RN) and the free
//         pincsg total; with --scan the peaks of the total and of fpirbw.
//     nn --proj KP --targ KT --ekin T
//         sgnnim in the cascade and in the pre-equilibrium form.
//     collide --proj KP --targ KT --ekin T --channel el|cx|stx|inel [--events N] [--holes]
//             [--eexany E] [--lftcur --iftflg W] [--sigsx S1,S2,S3,S4]
//         N attempts of the collision routine the family table selects, each
//         in a fresh event, the partner of code KT at the collision bin, the
//         projectile of kinetic energy T inside the well along +z; --holes
//         books one earlier collision, --lftcur takes the light save before
//         each attempt and checks every deferral and its restore; stx is the
//         antikaon strangeness exchange, its four channel cross sections
//         (mb, on either nucleon) S1..S4 or else the in-medium ones. For a
//         pion also the share through a Delta, its mean decay length, the
//         most decay attempts of one collision and the Delta reflections.
//         inel: the inelastic collision on the one nucleon (nucleon, pion,
//         kaon, antikaon and antinucleon projectiles), with the mean
//         products, pions and nucleons per accepted collision, the
//         resamplings per attempt, the refused fraction and the
//         conservation messages.
//     collide --proj KP --ekin T --channel inel --hits N [--events N]
//         the inelastic collision on the N target hits of a Glauber
//         configuration (drawn again until it holds N hits), with the
//         holes, iabcou and dropped hits per collision.
//     collide --proj 2|9 --targ KT --ekin T --channel ann [--events N]
//         the annihilation of an antinucleon on the partner KT, with the
//         pions per annihilation and the events that keep a baryon.
//     collide --channel dcy --ncdcy CODE [--events N]
//         the decay of a bound nucleon (request code CODE) started inside
//         the nucleus, with the secondary decays and the signs of the
//         formation-time codes.
//     collide --proj KP --targ K1[,K2[,K3]] --ekin T --channel abrst|absrp|absth|deust ...
//         the absorption channels: a pion (13, 14, 23) at rest on one
//         partner (radiative capture) or two, in flight on two, on three;
//         a stopped negative muon (11) on one or two; a deuteron (-3)
//         broken up. The figures add the mean product photon and neutrino
//         energies (-1 when none) and the type code of the last record.
//     collide --proj KP --targ KT --ekin T --channel nu|lep [--events N] [--tape [--off-axis]]
//         the neutrino (nuncln) or charged-lepton (lpncln) collision of the
//         lepton KP of kinetic energy T inside the nucleus along +z; --tape
//         hands over a file event made on a nucleon at rest (--off-axis:
//         made for a direction 1e-6 rad away).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cascade/inmedium.h"
#include "common/chain_setup.h"
#include "incoll/absorb.h"
#include "incoll/collide.h"
#include "incoll/collide_multi.h"
#include "incoll/collide_lepton.h"
#include "intra/collision_point.h"
#include "records/cmpisg.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nuinfo.h"
#include "records/spcsmp.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

using namespace zqora;

namespace {

constexpr const char* kUsage =
    "usage: zqincoll [--A A --Z Z] [--radius R] [--seed S] [--set NAME=VALUE ...]\n"
    "                xs --code KP --ekin T [--fermi] [--calls N]\n"
    "              | pin --code IP --targ IT (--ekin T | --scan T0,T1,DT) [--rho RP,RN] [--fermi]\n"
    "              | nn --proj KP --targ KT --ekin T\n"
    "              | collide --proj KP --targ KT --ekin T --channel el|cx|stx|inel [--events N] [--holes]\n"
    "                        [--eexany E] [--lftcur --iftflg W] [--sigsx S1,S2,S3,S4]\n"
    "              | collide --proj KP --ekin T --channel inel --hits N [--events N]\n"
    "              | collide --proj 2|9 --targ KT --ekin T --channel ann [--events N]\n"
    "              | collide --channel dcy --ncdcy CODE [--events N]\n"
    "              | collide --proj KP --targ K1[,K2[,K3]] --ekin T --channel abrst|absrp|absth|deust\n"
    "                        [--events N] [--holes] [--lftcur]\n"
    "              | collide --proj KP --targ KT --ekin T --channel nu|lep [--events N] [--tape [--off-axis]]";

struct Setting {
  std::string name;
  int value;
};

struct Options {
  int a = 12, z = 6, seed = 1;
  bool z_given = false;
  double radius = 0;
  std::vector<Setting> settings;
  std::string sub;
  int code = 0, targ = 0, calls = 1;
  double ekin = -1;
  bool fermi = false, have_rho = false, have_scan = false;
  double rhop = 0, rhon = 0;
  double t0 = 0, t1 = 0, dt = 0;
  incoll_probe::CollideOptions collide;
  incoll_probe::MultiOptions multi;
  incoll_probe::AbsorbOptions absorb;
  bool channel = false;
};
Options opt;

void put(const std::string& name, double v) {
  std::printf("%s %.15g\n", name.c_str(), v);
  std::fflush(stdout);
}

// --- Switches that --set may give ---------------------------------------------

struct Switch {
  const char* name;
  bool* flag;
  int* word;
};

const std::vector<Switch>& switches() {
  Incpot& p = INCPOT;
  Nucflg& f = NUCFLG;
  Nuinfo& u = NUINFO;
  static const std::vector<Switch> list = {
      {"lunrnf", &p.lunrnf, nullptr}, {"lftail", &p.lftail, nullptr},   {"lpreen", &p.lpreen, nullptr},
      {"lncptf", &p.lncptf, nullptr}, {"lrhfla", &p.lrhfla, nullptr},   {"iflgnc", nullptr, &p.iflgnc},
      {"nflgnc", nullptr, &p.nflgnc}, {"iflgft", nullptr, &p.iflgft},   {"nflgft", nullptr, &p.nflgft},
      {"lrsrei", &f.lrsrei, nullptr}, {"lftcac", &f.lftcac, nullptr},   {"lftcur", &f.lftcur, nullptr},
      {"lpreeq", &f.lpreeq, nullptr}, {"lqenly", &f.lqenly, nullptr},   {"iftflg", nullptr, &f.iftflg},
      {"iftctf", nullptr, &f.iftctf}, {"irsrei", nullptr, &f.irsrei},   {"ialflg", nullptr, &f.ialflg},
      {"lfpshf", &p.lfpshf, nullptr}, {"linvar", &p.linvar, nullptr},   {"lrmncn", &p.lrmncn, nullptr},
      {"lncedp", &p.lncedp, nullptr}, {"lsacou", &p.lsacou, nullptr},   {"iinvar", nullptr, &p.iinvar},
      {"ifpshf", nullptr, &p.ifpshf}, {"irmncn", nullptr, &p.irmncn},   {"linvpi", &p.linvpi, nullptr},
      {"lsrmss", &p.lsrmss, nullptr}, {"lpiedp", &p.lpiedp, nullptr},   {"linvka", &p.linvka, nullptr},
      {"lkaedp", &p.lkaedp, nullptr}, {"labvpr", &p.labvpr, nullptr},
      {"lrmlpn", &p.lrmlpn, nullptr},   {"lqelcc", &u.lqelcc, nullptr},
      {"lqelnc", &u.lqelnc, nullptr}, {"lrescc", &u.lrescc, nullptr},   {"lresnc", &u.lresnc, nullptr},
      {"ldiscc", &u.ldiscc, nullptr}, {"ldisnc", &u.ldisnc, nullptr},   {"lchacc", &u.lchacc, nullptr},
      {"lchanc", &u.lchanc, nullptr}, {"lspcsm", &SPCSMP.lspcsm, nullptr}};
  return list;
}

const Switch* find_switch(const std::string& name) {
  for (const Switch& w : switches())
    if (name == w.name) return &w;
  return nullptr;
}

void apply_settings() {
  for (const Setting& s : opt.settings) {
    const Switch* w = find_switch(s.name);
    if (w->flag) *w->flag = s.value == 1;
    else *w->word = s.value;
  }
}

// --- Sub-commands -----------------------------------------------------------------

double momentum(int kp, double t) {
  const double m = PAPROP.am[kp];
  return std::sqrt(t * (t + 2 * m));
}

void xs() {
  if (opt.code < -6 || opt.code > 64) {
    const double none[1] = {0.0};
    sigfer(opt.code, opt.ekin, 0.0, opt.fermi, none, none, 1, 1, false, false);
    return;
  }
  const CollisionPoint c = set_collision_point(opt.code, opt.ekin, opt.radius);
  const double p = momentum(opt.code, opt.ekin);
  const int bin = c.bin > 0 ? c.bin : 1;
  for (int i = 0; i < opt.calls; ++i)
    sigfer(opt.code, opt.ekin, p, opt.fermi, c.rhop.data(), c.rhon.data(), bin, bin, false, false);
  Nucge2& g2 = NUCGE2;
  Nucge3& g3 = NUCGE3;
  put("sigmap_fm2", g2.sigmap);
  put("sigman_fm2", g2.sigman);
  static const char* names[12] = {"sigmpe", "sigmpc", "sigmpi", "sigmpa", "sigmps", "sigmph",
                                  "sigmne", "sigmnc", "sigmni", "sigmna", "sigmns", "sigmnh"};
  for (int i = 1; i <= 6; ++i) put(std::string(names[i - 1]) + "_mb", g3.sigmpr[i]);
  for (int i = 1; i <= 6; ++i) put(std::string(names[i + 5]) + "_mb", g3.sigmnu[i]);
  for (int i = 1; i <= 4; ++i) put("sigsxp" + std::to_string(i) + "_mb", g3.sigsxp[i]);
  for (int i = 1; i <= 4; ++i) put("sigsxn" + std::to_string(i) + "_mb", g3.sigsxn[i]);
  put("sigmdc_fm-1", g3.sigmdc);
  put("fexnuc1", g2.fexnuc[1]);
  put("fexnuc2", g2.fexnuc[2]);
  const SigferWindow w = sigfer_window();
  put("ekemin_GeV", w.ekemin);
  put("ekemax_GeV", w.ekemax);
  put("pprmin_GeV", w.pprmin);
  put("pprmax_GeV", w.pprmax);
  const bool pion = opt.code == 13 || opt.code == 14 || opt.code == 23 || opt.code == 26;
  if (!pion || opt.fermi) return;
  const int j = CURRPT.ichcur > 0 ? 1 : 2;
  int n = 0;
  for (int l = 1; l <= 4; ++l)
    for (int k = 1; k <= 2; ++k) put("sgabsr" + std::to_string(++n), CMPISG.sgabsr(j, k, l));
}

double free_total(double p) {
  double parts[6];
  const double al = p >= CMPISG.pmmpis ? std::log(p) : 0.0;
  return pincsg(opt.code, opt.targ, p, al, parts);
}

double pin_at(double t, double rp, double rn, double* parts) {
  return pinusg(opt.code, opt.targ, momentum(opt.code, t), t, t, rp, rn, 0.085, parts, 0.0, 0.0, opt.fermi);
}

void pin() {
  const CollisionPoint c = set_collision_point(opt.code, opt.ekin > 0 ? opt.ekin : opt.t0, opt.radius);
  double rp = opt.rhop, rn = opt.rhon;
  if (!opt.have_rho) {
    rp = c.bin > 0 ? c.rhop[c.bin - 1] : 0.0;
    rn = c.bin > 0 ? c.rhon[c.bin - 1] : 0.0;
  }
  double parts[6];
  if (opt.ekin >= 0) {
    const double total = pin_at(opt.ekin, rp, rn, parts);
    put("elastic_mb", parts[0]);
    put("cx_mb", parts[1]);
    put("inel_mb", parts[2]);
    put("abs_mb", parts[3]);
    put("total_mb", total);
    put("free_total_mb", free_total(momentum(opt.code, opt.ekin)));
  }
  if (!opt.have_scan) return;
  double peak_t = 0, peak = -1, bw_t = 0, bw = -1;
  const int steps = static_cast<int>(std::floor((opt.t1 - opt.t0) / opt.dt + 1e-9));
  for (int i = 0; i <= steps; ++i) {
    const double t = opt.t0 + i * opt.dt;
    const double s = pin_at(t, rp, rn, parts);
    const double b = fpirbw(opt.code, opt.targ, momentum(opt.code, t), t, 1.0);
    if (s > peak) peak = s, peak_t = t;
    if (b > bw) bw = b, bw_t = t;
  }
  put("peak_ekin_GeV", peak_t);
  put("peak_total_mb", peak);
  put("fpirbw_peak_ekin_GeV", bw_t);
  put("fpirbw_peak_mb", bw);
}

void nn() {
  const double p = momentum(opt.code, opt.ekin);
  put("sigma_mb", sgnnim(opt.code, opt.targ, opt.ekin, p, 0.0, 0.0, false));
  put("sigma_preeq_mb", sgnnim(opt.code, opt.targ, opt.ekin, p, 0.0, 0.0, true));
}

void body() {
  int inseed = 1;
  rninit(inseed, opt.seed, 0, 0);
  build_target(opt.a, opt.z);
  if (opt.collide.lepton) incoll_probe::lepton_setup();
  apply_settings();
  if (opt.sub == "xs") xs();
  else if (opt.sub == "pin") pin();
  else if (opt.sub == "collide" && opt.multi.kind != incoll_probe::MultiOptions::Kind::None) {
    opt.collide.radius = opt.radius;
    zqtools::chain_setup();
    dflgft();
    incoll_probe::collide_multi(opt.collide, opt.multi, opt.a, opt.z, [](const char* name, double v) { put(name, v); });
  } else if (opt.sub == "collide") {
    opt.collide.radius = opt.radius;
    auto out = [](const char* name, double v) { put(name, v); };
    if (opt.collide.inelastic) event_model_tables();
    if (opt.absorb.channel != incoll_probe::AbsorbChannel::none) incoll_probe::absorb(opt.collide, opt.absorb, out);
    else if (opt.collide.lepton) incoll_probe::collide_lepton(opt.collide, out);
    else incoll_probe::collide(opt.collide, out);
  } else nn();
}

// --- Arguments ----------------------------------------------------------------------

bool read_int(std::string_view s, long lo, long hi, int& v) {
  if (s.empty() || s.size() > 11) return false;
  char* end = nullptr;
  const std::string t(s);
  const long x = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || x < lo || x > hi) return false;
  v = static_cast<int>(x);
  return true;
}

bool read_real(std::string_view s, double lo, double hi, double& v) {
  if (s.empty() || s.size() > 32) return false;
  char* end = nullptr;
  const std::string t(s);
  v = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(v) && v >= lo && v <= hi;
}

// "X,Y", "X,Y,Z" or more reals.
bool read_list(std::string_view s, double* out, int n) {
  for (int i = 0; i < n; ++i) {
    const std::size_t c = s.find(',');
    if ((i + 1 < n) == (c == std::string_view::npos)) return false;
    if (!read_real(s.substr(0, c), -1e6, 1e6, out[i])) return false;
    if (c != std::string_view::npos) s.remove_prefix(c + 1);
  }
  return true;
}

bool read_setting(std::string_view s) {
  const std::size_t e = s.find('=');
  if (e == std::string_view::npos || e == 0) return false;
  Setting set{std::string(s.substr(0, e)), 0};
  if (!read_int(s.substr(e + 1), -2147483647L, 2147483647L, set.value)) return false;
  const Switch* w = find_switch(set.name);
  if (!w || (w->flag && set.value != 0 && set.value != 1)) return false;
  opt.settings.push_back(set);
  return true;
}

bool global_option(std::string_view key, std::string_view val) {
  if (key == "--A") return read_int(val, 1, 260, opt.a);
  if (key == "--Z") return opt.z_given = read_int(val, 0, 120, opt.z);
  if (key == "--radius") return read_real(val, 0.0, 50.0, opt.radius);
  if (key == "--seed") return read_int(val, 1, 900000000, opt.seed);
  if (key == "--set") return read_setting(val);
  return false;
}

// "K1[,K2[,K3]]" of nucleon codes (1 proton, 8 neutron).
bool read_targets(std::string_view s) {
  incoll_probe::AbsorbOptions& a = opt.absorb;
  a.ntarg = 0;
  for (;;) {
    const std::size_t c = s.find(',');
    if (a.ntarg == 3 || !read_int(s.substr(0, c), 1, 8, a.targ[a.ntarg])) return false;
    if (a.targ[a.ntarg] != 1 && a.targ[a.ntarg] != 8) return false;
    ++a.ntarg;
    if (c == std::string_view::npos) break;
    s.remove_prefix(c + 1);
  }
  opt.collide.targ = a.targ[0];
  return true;
}

// The absorption channels: which projectile, how many partners, the energy.
bool absorption_valid() {
  using incoll_probe::AbsorbChannel;
  const incoll_probe::CollideOptions& c = opt.collide;
  const incoll_probe::AbsorbOptions& a = opt.absorb;
  const bool pion = c.proj == 13 || c.proj == 14 || c.proj == 23;
  int protons = 0;
  for (int j = 0; j < a.ntarg; ++j) protons += a.targ[j] == 1;
  const bool partners_exist = opt.a > 1 ? a.ntarg < opt.a && protons <= opt.z && a.ntarg - protons <= opt.a - opt.z
                                        : a.ntarg == 1 && (a.targ[0] == 1) == (opt.z == 1);
  if (c.iftflg_given || !partners_exist) return false;
  switch (a.channel) {
    case AbsorbChannel::abrst: return (pion || c.proj == 11) && a.ntarg <= 2 && c.ekin >= 0;
    case AbsorbChannel::absrp: return pion && a.ntarg == 2 && c.ekin > 0;
    case AbsorbChannel::absth: return pion && a.ntarg == 3 && c.ekin >= 0;
    case AbsorbChannel::deust: return c.proj == -3 && a.ntarg == 1 && opt.a > 1 && c.ekin > 0;
    default: return false;
  }
}

bool collide_option(std::string_view key, std::string_view val) {
  incoll_probe::CollideOptions& c = opt.collide;
  if (key == "--proj") return read_int(val, -3, 64, c.proj);
  if (key == "--targ") return read_targets(val);
  if (key == "--ekin") return read_real(val, 0.0, 1e4, c.ekin);
  if (key == "--events") return read_int(val, 1, 10000000, c.events);
  if (key == "--eexany") return read_real(val, 0.0, 1.0, c.eexany);
  if (key == "--iftflg") return c.iftflg_given = read_int(val, -2147483647L, 2147483647L, c.iftflg);
  using Kind = incoll_probe::MultiOptions::Kind;
  incoll_probe::MultiOptions& m = opt.multi;
  if (key == "--hits") return read_int(val, 1, MXGLCL, m.hits);
  if (key == "--ncdcy") return read_int(val, 312500000, 943749999, m.ncdcy);
  if (key == "--channel") {
    c.exchange = val == "cx";
    c.inelastic = val == "inel";
    c.strangeness = val == "stx";
    m.kind = val == "ann" ? Kind::Annihilation : val == "dcy" ? Kind::Decay : Kind::None;
    c.lepton = val == "nu" ? 1 : val == "lep" ? 2 : 0;
    using incoll_probe::AbsorbChannel;
    AbsorbChannel& a = opt.absorb.channel;
    a = val == "abrst" ? AbsorbChannel::abrst
        : val == "absrp" ? AbsorbChannel::absrp
        : val == "absth" ? AbsorbChannel::absth
        : val == "deust" ? AbsorbChannel::deust
                         : AbsorbChannel::none;
    return opt.channel = val == "el" || val == "cx" || val == "stx" || c.inelastic || m.kind != Kind::None ||
                         a != AbsorbChannel::none || c.lepton > 0;
  }
  if (key == "--sigsx") {
    c.sigsx_given = read_list(val, c.sigsx, 4);
    for (double x : c.sigsx) c.sigsx_given = c.sigsx_given && x >= 0;
    return c.sigsx_given;
  }
  return false;
}

bool sub_option(std::string_view key, std::string_view val) {
  const std::string& s = opt.sub;
  if (s == "collide") return collide_option(key, val);
  if (key == "--ekin") return read_real(val, 0.0, 1e5, opt.ekin);
  if (key == "--code" && s != "nn") return read_int(val, -1000, 1000, opt.code);
  if (key == "--proj" && s == "nn") return read_int(val, 1, 8, opt.code);
  if (key == "--targ" && s != "xs") return read_int(val, 1, 8, opt.targ);
  if (key == "--calls" && s == "xs") return read_int(val, 1, 100000, opt.calls);
  if (key == "--rho" && s == "pin") {
    double r[2];
    opt.have_rho = read_list(val, r, 2) && r[0] >= 0 && r[1] >= 0;
    opt.rhop = r[0], opt.rhon = r[1];
    return opt.have_rho;
  }
  if (key == "--scan" && s == "pin") {
    double r[3];
    opt.have_scan = read_list(val, r, 3) && r[0] > 0 && r[1] >= r[0] && r[2] > 0 && (r[1] - r[0]) / r[2] < 1e6;
    opt.t0 = r[0], opt.t1 = r[1], opt.dt = r[2];
    return opt.have_scan;
  }
  return false;
}

// The product-making channels: inel on a nucleus with hits and a hadron
// projectile; ann an antinucleon on a nucleon; dcy a request code alone.
bool valid_multi() {
  using Kind = incoll_probe::MultiOptions::Kind;
  const incoll_probe::MultiOptions& m = opt.multi;
  const incoll_probe::CollideOptions& c = opt.collide;
  const bool nucleon_targ = c.targ == 1 || c.targ == 8;
  const bool partner_exists = opt.a > 1 || (c.targ == 1) == (opt.z == 1);
  if (c.lftcur || c.iftflg_given || c.holes || c.sigsx_given) return false;
  switch (m.kind) {
    case Kind::Hits: return m.hits >= 1 && m.ncdcy == 0 && opt.a > 1 && c.ekin > 0 && PART.kptoip[c.proj] == c.proj;
    case Kind::Annihilation:
      return m.hits == 0 && m.ncdcy == 0 && (c.proj == 2 || c.proj == 9) && nucleon_targ && partner_exists && c.ekin > 0;
    case Kind::Decay: return m.hits == 0 && m.ncdcy > 0 && opt.a > 1;
    default: return false;
  }
}

bool valid() {
  if (opt.a == 1 && !opt.z_given) opt.z = 1;
  if (opt.z > opt.a || (opt.a == 1 && opt.z > 1) || (opt.a > 1 && opt.z < 1)) return false;
  const bool nucleon_targ = opt.targ == 1 || opt.targ == 8;
  if (opt.sub == "xs") return opt.ekin >= 0;
  if (opt.sub == "nn") return opt.ekin > 0 && (opt.code == 1 || opt.code == 8) && nucleon_targ;
  // inel with --hits: the collision on the hits of a Glauber configuration.
  if (opt.sub == "collide" && opt.collide.inelastic && opt.multi.hits > 0) {
    opt.collide.inelastic = false;
    opt.multi.kind = incoll_probe::MultiOptions::Kind::Hits;
  }
  if (opt.sub == "collide" && opt.multi.kind != incoll_probe::MultiOptions::Kind::None) return valid_multi();
  if (opt.sub == "collide" && opt.absorb.channel != incoll_probe::AbsorbChannel::none) return absorption_valid();
  if (opt.sub == "collide") {
    if (opt.absorb.ntarg != 1) return false;
    const incoll_probe::CollideOptions& c = opt.collide;
    const bool nucleon_proj = c.proj == 1 || c.proj == 8;
    // Antinucleons, pions, kaons and antikaons besides the nucleons; the
    // strangeness exchange for the antikaons only.
    const bool antikaon = c.proj == 16 || c.proj == 25;
    const bool pion = c.proj == 13 || c.proj == 14 || c.proj == 23;
    const bool other = c.proj == 2 || c.proj == 9 || c.proj == 15 || c.proj == 24 || antikaon || pion;
    const bool neutrino = c.proj == 5 || c.proj == 6 || c.proj == 27 || c.proj == 28;
    const bool charged = c.proj == 3 || c.proj == 4 || c.proj == 10 || c.proj == 11;
    if (c.lepton > 0 || c.tape)
      return (c.lepton == 1 ? neutrino : c.lepton == 2 && charged && !c.tape) && (c.targ == 1 || c.targ == 8) &&
             (opt.a > 1 || (c.targ == 1) == (opt.z == 1)) && c.ekin > 0 && !c.lftcur && !c.iftflg_given &&
             (c.tape || !c.off_axis) && !c.sigsx_given;
    const bool served = c.strangeness ? antikaon : c.inelastic ? nucleon_proj || other : nucleon_proj ? !c.exchange : other;
    if (c.sigsx_given && !c.strangeness) return false;
    const bool partner_exists = opt.a > 1 || (c.targ == 1) == (opt.z == 1);
    return served && (c.targ == 1 || c.targ == 8) && partner_exists && c.ekin > 0 && opt.channel && (c.lftcur || !c.iftflg_given);
  }
  const bool pion = opt.code == 13 || opt.code == 14 || opt.code == 23;
  return pion && nucleon_targ && (opt.ekin > 0 || opt.have_scan);
}

bool parse(int argc, char** argv) {
  int i = 1;
  for (; i < argc && std::string_view(argv[i]).starts_with("--"); i += 2)
    if (i + 1 >= argc || !global_option(argv[i], argv[i + 1])) return false;
  if (i >= argc) return false;
  opt.sub = argv[i++];
  if (opt.sub != "xs" && opt.sub != "pin" && opt.sub != "nn" && opt.sub != "collide") return false;
  for (; i < argc; ++i) {
    const std::string_view key = argv[i];
    if (opt.sub == "collide" && (key == "--holes" || key == "--lftcur")) {
      (key == "--holes" ? opt.collide.holes : opt.collide.lftcur) = true;
      continue;
    }
    if (opt.sub == "collide" && (key == "--tape" || key == "--off-axis")) {
      (key == "--tape" ? opt.collide.tape : opt.collide.off_axis) = true;
      continue;
    }
    if (key == "--fermi" && opt.sub != "nn") {
      opt.fermi = true;
      continue;
    }
    if (i + 1 >= argc || !sub_option(key, argv[i + 1])) return false;
    ++i;
  }
  return valid();
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  int status = run_program(body);
  std::fflush(stdout);
  if (!close_all_units()) status = 1;
  return status;
}
