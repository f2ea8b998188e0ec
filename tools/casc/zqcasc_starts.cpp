// The starts inside the nucleus of the cascade test driver.
//
//   zqcasc --nutape --nu K --material NAME [--events N] [--seed S]
//     N full calls of the neutrino event source with code K x 10000 - 1
//     (events from outside), "nu-tape" read from the working directory.
//     Each stored event is checked against the neutrino as the file gives
//     its direction (six significant digits, as the event storer reads the
//     file's single-precision words), read here by a reader of its own: the products' energy
//     against the neutrino energy plus the nucleon at rest, their momentum
//     against the neutrino momentum, and the tau decay products in the tau
//     rest frame against the tau mass.
//   zqcasc --ncdcy CODE --material NAME
//     one decay of a bound nucleon: the nucleon, the products, the
//     placeholder's charge and baryon number, the target; then the restore.
//
// NAME is a predefined material, or WATER (two hydrogen atoms and one
// oxygen atom, 1 g/cm3).
#include "casc/starts.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cascade/encoded_entries.h"
#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqcasc --nutape --nu K --material NAME [--events N] [--seed S]\n"
    "       zqcasc --ncdcy CODE --material NAME";

struct Options {
  bool nutape = false, ncdcy = false;
  long code = 0;
  std::string material;
  int events = 1000, seed = 1;
  int mat = 0;
};
Options opt;

bool read_long(const char* s, long& v) {
  char* end = nullptr;
  v = std::strtol(s, &end, 10);
  return *s != '\0' && *end == '\0';
}

bool parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view k = argv[i];
    const bool has = i + 1 < argc;
    long v = 0;
    if (k == "--nutape") {
      opt.nutape = true;
    } else if (k == "--ncdcy" && has) {
      opt.ncdcy = true;
      if (!read_long(argv[++i], opt.code)) return false;
    } else if (k == "--nu" && has) {
      if (!read_long(argv[++i], opt.code)) return false;
    } else if (k == "--material" && has) {
      opt.material = argv[++i];
    } else if (k == "--events" && has && read_long(argv[++i], v) && v >= 1 && v <= 100000000) {
      opt.events = static_cast<int>(v);
    } else if (k == "--seed" && has && read_long(argv[++i], v)) {
      opt.seed = static_cast<int>(v);
    } else {
      return false;
    }
  }
  if (opt.nutape == opt.ncdcy || opt.material.empty()) return false;
  if (opt.nutape) return opt.code >= IPLOW && opt.code <= IPHIGH;
  return opt.code >= 0 && opt.code <= 2147483647L;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The material of the name: a predefined one, or water made as a compound.
int material(const std::string& name) {
  for (int m = 1; m <= NMPRDF; ++m)
    if (trimmed(CHZQXM.matnam[m].view()) == name) return m;
  if (name != "WATER") return 0;
  const int m = NMPRDF + 1, slot = NMPRDF + 1;
  Zqxmat& x = ZQXMAT;
  Zqxcmp& c = ZQXCMP;
  x.nmat = m;
  x.rho[m] = 1.0;
  x.icomp[m] = slot;
  c.icompl[m] = 2;
  c.matnum[slot] = 3, c.matnum[slot + 1] = 8;  // hydrogen, oxygen
  const double h = 2.0 * x.amss[3], o = x.amss[8];
  c.contnt[slot] = h / (h + o), c.contnt[slot + 1] = o / (h + o);
  return m;
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

// ---- The file as this driver reads it ----

struct Tape {
  std::vector<unsigned char> bytes;
  int j = 2;
  std::int32_t word(long rec, int w) const {
    const std::size_t at = static_cast<std::size_t>(rec - 1) * 24000 + 4 * static_cast<std::size_t>(w);
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= std::uint32_t(bytes.at(at + k)) << (8 * k);
    return static_cast<std::int32_t>(u);
  }
  float real(long rec, int w) const {
    const std::int32_t i = word(rec, w);
    float f;
    std::memcpy(&f, &i, 4);
    return f;
  }
  // Table entry j: record 1 holds 0..5995, record r >= 2 from 5996 (r - 1).
  int mult(int e) const { return e < 5996 ? word(1, 4 + e) : word(e / 5996 + 1, 4 + e % 5996); }
  long record_of(int position) const { return (position - 1) / 1500 + j + 1; }
  int slot_of(int position) const { return (position - 1) % 1500; }
};

bool load(Tape& t) {
  std::ifstream f("nu-tape", std::ios::binary);
  t.bytes.assign(std::istreambuf_iterator<char>(f), {});
  if (t.bytes.size() < 2 * 24000) return false;
  const int r2 = t.word(2, 2);
  t.j = r2 == t.word(1, 2) ? 2 : r2;
  return true;
}

// The neutrino direction of event e as the file lists it.
bool neutrino_direction(const Tape& t, int e, double n[3]) {
  for (int p = t.mult(e - 1) + 1; p <= t.mult(e); ++p) {
    const long r = t.record_of(p);
    const int s = t.slot_of(p);
    const int c = t.word(r, s);
    if (c >= 0 || c <= -50000 || PART.ibar[PART.iptokp[-c]] != 0) continue;
    const double x = wrea8(t.real(r, 1500 + s)), y = wrea8(t.real(r, 3000 + s)), z = wrea8(t.real(r, 4500 + s));
    const double l = std::sqrt(x * x + y * y + z * z);
    n[0] = x / l, n[1] = y / l, n[2] = z / l;
    return true;
  }
  return false;
}

struct Tally {
  long stored = 0, tau = 0, not_lepton = 0, off_shell = 0, record_changes = 0;
  double energy = 0, momentum = 0, decay = 0;
  std::map<std::pair<int, int>, long> targets;
  long held = 0;
};

void check_event(const Tape& t, Tally& y) {
  const Ndnicm& d = NDNICM;
  double e = 0, p[3] = {0, 0, 0};
  for (int k = 1; k <= d.ncdcsc; ++k) {
    const double m = PART.am[d.kncdcs[k]];
    const double px = d.pxndni[k], py = d.pyndni[k], pz = d.pzndni[k];
    e += d.etndni[k], p[0] += px, p[1] += py, p[2] += pz;
    if (std::fabs(d.etndni[k] - std::sqrt(px * px + py * py + pz * pz + m * m)) > 1e-9 * d.etndni[k]) ++y.off_shell;
  }
  const double enu = e - PART.am[d.ndnitr];
  double n[3] = {0, 0, 0};
  if (!neutrino_direction(t, d.jntpcl, n)) zqabrt("ZQCASC", "EVENT WITHOUT A NEUTRINO");
  const double plen = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  y.energy = std::max(y.energy, std::fabs(enu - plen) / enu);
  const double dx = p[0] - enu * n[0], dy = p[1] - enu * n[1], dz = p[2] - enu * n[2];
  y.momentum = std::max(y.momentum, std::sqrt(dx * dx + dy * dy + dz * dz) / enu);
  if (PART.iptype[PART.kptoip[d.kncdcs[1]]] != 0) ++y.not_lepton;
  if (d.lnitdc) {
    ++y.tau;
    const double mt = PART.am[d.kncdcs[1]];
    double et = 0, q[3] = {0, 0, 0};
    for (int k = 1; k <= d.nnitdc; ++k) et += d.etnitd[k], q[0] += d.pxnitd[k], q[1] += d.pynitd[k], q[2] += d.pznitd[k];
    const double qlen = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    y.decay = std::max(y.decay, std::max(std::fabs(et - mt), qlen) / mt);
  }
  const long r1 = t.record_of(t.mult(d.jntpcl - 1) + 1), r2 = t.record_of(t.mult(d.jntpcl));
  y.record_changes += (r1 != y.held) + (r2 != r1);
  y.held = r2;
  ++y.targets[{RESNUC.ichtar, RESNUC.ibtar}];
}

void run_nutape() {
  Tape t;
  Tally y;
  const bool have_file = load(t);
  const int ijij = static_cast<int>(opt.code) * 10000 - 1;
  for (int ev = 0; ev < opt.events; ++ev) {
    int ij = 0;
    double eke = 1.0;
    bool lnupau = false;
    nuscti(ij, ijij, eke, opt.mat, lnupau);
    if (!have_file) zqabrt("ZQCASC", "EVENT STORED WITHOUT A FILE");
    ++y.stored;
    check_event(t, y);
  }
  put("events_stored", static_cast<double>(y.stored));
  put("rejected", static_cast<double>(nuscti_rejected()));
  put("tau_events", static_cast<double>(y.tau));
  put("max_energy_error", y.energy);
  put("max_momentum_error", y.momentum);
  put("max_tau_decay_error", y.decay);
  put("records_read", static_cast<double>(nutape_records_read()));
  put("record_changes", static_cast<double>(y.record_changes));
  put("first_not_lepton", static_cast<double>(y.not_lepton));
  put("off_shell", static_cast<double>(y.off_shell));
  for (const auto& [za, count] : y.targets) {
    const std::string name = "target_" + std::to_string(za.first) + "_" + std::to_string(za.second);
    put(name.c_str(), static_cast<double>(count) / y.stored);
  }
}

// Code 30 and flavour 7 as the particle table has them.
std::vector<double> placeholder_entry() {
  const Qquark& q = QQUARK;
  return {PART.am[30], PART.ga[30], double(PART.ich[30]), double(PART.ibar[30]), double(q.mquark(1, 30)),
          double(q.mquark(2, 30)), double(q.mquark(3, 30)), double(q.iqechr[7]), double(q.iqbchr[7]),
          double(q.iqichr[7]), double(q.iqschr[7]), double(q.iqcchr[7]), double(q.iquchr[7]), double(q.iqtchr[7])};
}

void run_ncdcy() {
  const std::vector<double> before = placeholder_entry();
  int ij = 0, imat = opt.mat;
  ncdcyi(ij, static_cast<int>(opt.code), imat);
  const Ndnicm& d = NDNICM;
  put("nucleon", d.ndnitr);
  put("products", d.ncdcsc);
  for (int k = 1; k <= d.ncdcsc; ++k) put(("product_" + std::to_string(k)).c_str(), d.kncdcs[k]);
  put("placeholder_charge", PART.ich[30]);
  put("placeholder_baryon", PART.ibar[30]);
  put("target_A", RESNUC.ibtar);
  put("target_Z", RESNUC.ichtar);
  ncdcyr();
  if (placeholder_entry() == before) put("restored", 1);
}

void body() {
  cmsppr();
  ncdtrd();
  incini();
  int inseed = 1;
  rninit(inseed, opt.seed > 0 ? opt.seed : -1, 0, 0);
  opt.mat = material(opt.material);
  if (opt.mat == 0) {
    std::fprintf(stderr, "zqcasc: unknown material %s\n", opt.material.c_str());
    zqstop_error();
  }
  if (opt.nutape) run_nutape();
  else run_ncdcy();
}

}  // namespace

bool starts_named(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--nutape" || std::string_view(argv[i]) == "--ncdcy") return true;
  return false;
}

bool starts_parse(int argc, char** argv) { return parse(argc, argv); }

void starts_body() { body(); }

const char* starts_usage() { return kUsage; }
