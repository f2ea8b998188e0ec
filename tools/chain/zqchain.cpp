// Test driver of the chain fragmentation, for checks of what no deck can
// show yet. It sets up as a run does (the fragmentation parameters with the
// input-version tag, the flavour tables, the first production-mass call, the
// slope rescaling tables found as the program finds its data files, the
// generator seeded as the RANDOMIZ card seeds it; the main output goes to
// fort.11 here), fragments one chain type many times and writes its figures
// on standard output as "name value" lines. Equal arguments give equal lines.
// With --route the catalogue of low-mass break-ups is built at set-up and
// every chain the low-mass test accepts is made one break-up (its ends
// ordered and the turn undone as the chain hadronisation does); the others,
// and those it gives back, are fragmented by string breaking.
//
//   zqchain --type T --codes a,b[,c[,d]] --mass M [--chains N] [--seed S] [--decay] [--route]
//
// Built with the test suites only; not installed.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chain/chain.h"
#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "decay/generator_decay.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/finpar.h"
#include "records/global.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/elastic.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqchain --type T --codes a,b[,c[,d]] --mass M [--chains N] [--seed S] [--decay] [--route]";

struct Options {
  int type = 0, chains = 1000, seed = 1, ncodes = 0;
  std::array<int, 4> codes{};
  double mass = 0.0;
  bool decay = false, route = false;
};
Options opt;

bool parse_int(std::string_view s, int& v) {
  const std::string t(s);
  char* end = nullptr;
  const long x = std::strtol(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0' || x < -1000000000L || x > 1000000000L) return false;
  v = static_cast<int>(x);
  return true;
}

bool parse_codes(std::string_view s) {
  opt.ncodes = 0;
  while (!s.empty()) {
    if (opt.ncodes == 4) return false;
    const auto comma = s.find(',');
    if (!parse_int(s.substr(0, comma), opt.codes[opt.ncodes++])) return false;
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
    if (s.empty()) return false;
  }
  return opt.ncodes >= 2;
}

bool quark(int k) { return k >= 1 && k <= 4; }
bool antiquark(int k) { return k >= 7 && k <= 10; }

// Codes that make a chain of the type: u, d, s, c and their antiquarks.
bool codes_fit() {
  const auto& c = opt.codes;
  switch (opt.type) {
    case 3: return opt.ncodes == 2 && quark(c[0]) && antiquark(c[1]);
    case 4:
      return opt.ncodes == 3 && ((quark(c[0]) && quark(c[1]) && quark(c[2])) ||
                                 (antiquark(c[0]) && antiquark(c[1]) && antiquark(c[2])));
    case 5: return opt.ncodes == 4 && quark(c[0]) && quark(c[1]) && antiquark(c[2]) && antiquark(c[3]);
    default: return false;
  }
}

bool parse(int argc, char** argv) {
  bool type = false, codes = false, mass = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view key = argv[i];
    if (key == "--decay" || key == "--route") {
      (key == "--decay" ? opt.decay : opt.route) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* val = argv[++i];
    bool ok;
    if (key == "--type") ok = type = parse_int(val, opt.type);
    else if (key == "--codes") ok = codes = parse_codes(val);
    else if (key == "--mass") {
      char* end = nullptr;
      opt.mass = std::strtod(val, &end);
      ok = mass = end != val && *end == '\0' && std::isfinite(opt.mass) && opt.mass > 0.0 && opt.mass <= 1e5;
    } else if (key == "--chains") ok = parse_int(val, opt.chains) && opt.chains >= 1;
    else if (key == "--seed") ok = parse_int(val, opt.seed);
    else ok = false;
    if (!ok) return false;
  }
  return type && codes && mass && codes_fit();
}

// Quantum numbers of the chain ends: 3 x charge, 3 x baryon number, strangeness.
struct Charges {
  int q3 = 0, b3 = 0, s = 0;
};
Charges of_code(int k) {
  const Qquark& q = QQUARK;
  const int f = k <= 6 ? k : -(k - 6);
  return {q.iqechr[f], q.iqbchr[f], q.iqschr[f]};
}
// Strangeness of the generator particles the chain can form, from the
// flavour content of the meson and baryon tables (a state and its partner
// of equal flavours alike); kUnknown for any other code.
constexpr int kUnknown = -99;
Array<int, KPLOW, KPHIGH> strangeness;

void mark(int k, int s) {
  if (k >= KPLOW && k <= KPHIGH && k != 0) strangeness[k] = s;
}

void strangeness_table() {
  strangeness.fill(kUnknown);
  const Inpdat& d = INPDAT;
  for (int a = 1; a <= 6; ++a)
    for (int q = 1; q <= 6; ++q) {
      const int s = (a == 3) - (q == 3);  // antiquark a, quark q
      mark(d.imps(a, q), s), mark(d.imve(a, q), s);
    }
  for (int q = 1; q <= 6; ++q)
    for (int a = 1; a <= 6; ++a)
      for (int b = a; b <= 6; ++b) {
        int ind = 0;
        index2(a, b, ind);
        const int n = (q == 3) + (a == 3) + (b == 3);
        mark(d.ib08(q, ind), -n), mark(d.ib10(q, ind), -n), mark(d.ia08(q, ind), n), mark(d.ia10(q, ind), n);
      }
  // Partners of equal flavour content (the N(1440) of the low-mass break-ups among them).
  static constexpr int kPartners[][2] = {{33, 35}, {23, 31}, {23, 95}, {22, 17}, {100, 18}, {137, 141},
                                         {138, 143}, {139, 144}, {149, 153}, {150, 155}, {151, 156},
                                         {105, 211}, {111, 212}, {1, 208}, {8, 209}, {2, 184}, {9, 185}};
  for (const auto& p : kPartners) mark(p[1], strangeness[p[0]]);
}

struct Tally {
  double hadrons = 0, charged = 0, pt_sum = 0, pt_n = 0, e_err = 0, p_err = 0;
  long charge = 0, baryon = 0, strange = 0, empty = 0, low_mass = 0;
};

void line(const char* name, double v) { std::printf("%s %.10g\n", name, v); }
void line(const char* name, long v) { std::printf("%s %ld\n", name, v); }

void check_chain(Tally& t, int ihad, const Charges& ends) {
  const Finpar& f = FINPAR;
  double e = 0, px = 0, py = 0, pz = 0;
  Charges c;
  for (int i = 1; i <= ihad; ++i) {
    e += f.hef[i], px += f.pxf[i], py += f.pyf[i], pz += f.pzf[i];
    const int k = f.nref[i];
    c.q3 += 3 * PART.ich[k], c.b3 += 3 * PART.ibar[k];
    c.s += k >= KPLOW && k <= KPHIGH ? strangeness[k] : kUnknown;
  }
  t.e_err = std::max(t.e_err, std::fabs(e - opt.mass) / opt.mass);
  t.p_err = std::max(t.p_err, std::sqrt(px * px + py * py + pz * pz) / opt.mass);
  t.charge += c.q3 != ends.q3;
  t.baryon += c.b3 != ends.b3;
  t.strange += c.s != ends.s;
}

void count_final(Tally& t, int ihad) {
  const Finpar& f = FINPAR;
  for (int i = 1; i <= ihad; ++i) {
    if (f.ichf[i] != 0) t.charged += 1;
    if (f.nref[i] == 13 || f.nref[i] == 14) t.pt_sum += std::hypot(f.pxf[i], f.pyf[i]), t.pt_n += 1;
  }
}

void set_up() {
  cmsppr();
  chanwt();
  hdrinp(Array<double, 1, 6>{}, GLOBCH.crvrfl.view());
  hdrini();
  ampart(1, 1);
  // The slope tables sit behind the elastic amplitude records of the file.
  elsgrd();
  int inseed = 1;
  rninit(inseed, opt.seed > 0 ? opt.seed : -1, 0, 0);
  strangeness_table();
  if (opt.route) {
    derive_paprop();
    lmchin();
  }
}

// Signed flavour of a chain-end code: positive quark, negative antiquark.
int signed_flavour(int k) { return k == 0 ? 0 : k <= 6 ? k : -(k - 6); }

// The low-mass treatment of the chain when the test accepts it: the ends in
// the order lwmjev expects (diquark or quark first at +z), and the turn of
// the axis undone. False when the chain is left to string breaking.
bool low_mass_chain(int& ihad) {
  const auto& c = opt.codes;
  int f[4] = {};
  for (int k = 0; k < opt.ncodes; ++k) f[k] = signed_flavour(c[k]);
  int jqf1 = f[0], jqf2 = 0, jqb1 = f[1], jqb2 = 0;
  if (opt.type == 4) jqb2 = f[2];
  if (opt.type == 5) jqf2 = f[1], jqb1 = f[2], jqb2 = f[3];
  if (!llwchn(jqf1, jqf2, jqb1, jqb2, opt.mass)) return false;
  int q[4] = {jqf1, jqf2, jqb1, jqb2}, turn = 1;
  if (jqf2 < 0 && jqb2 > 0) q[0] = jqb1, q[1] = jqb2, q[2] = jqf1, q[3] = jqf2, turn = -1;
  else if (jqf2 == 0 && jqb2 != 0) q[0] = jqb1, q[1] = jqb2, q[2] = jqf1, q[3] = 0, turn = -1;
  else if (jqf2 == 0 && jqb2 == 0) {
    q[2] = 0;
    if (jqf1 < 0) q[0] = jqb1, q[1] = jqf1, turn = -1;
    else q[1] = jqb1;
  }
  bool ok = false;
  lwmjev(ihad, q[0], q[1], q[2], q[3], true, true, true, true, opt.mass, 0.0, 0.0, ok);
  if (!ok) return false;
  if (turn < 0)
    for (int i = 1; i <= ihad; ++i) FINPAR.pzf[i] = -FINPAR.pzf[i];
  return true;
}

void body() {
  set_up();
  Charges ends;
  for (int k = 0; k < opt.ncodes; ++k) {
    const Charges c = of_code(opt.codes[k]);
    ends.q3 += c.q3, ends.b3 += c.b3, ends.s += c.s;
  }
  Tally t;
  for (int n = 0; n < opt.chains; ++n) {
    int ihad = 0, k1 = opt.codes[0], k2 = opt.codes[1], k3 = opt.codes[2], k4 = opt.codes[3];
    bool l1 = true, l2 = true, l3 = opt.ncodes > 2, l4 = opt.ncodes > 3;
    double ae0 = opt.mass, px = 0.0, py = 0.0;
    int iopt = opt.type;
    if (opt.route && low_mass_chain(ihad)) ++t.low_mass;
    else sorlev(ihad, k1, k2, k3, k4, l1, l2, l3, l4, ae0, iopt, px, py);
    if (ihad == 0) {
      ++t.empty;
      continue;
    }
    t.hadrons += ihad;
    check_chain(t, ihad, ends);
    if (opt.decay) decay(ihad, 2);
    count_final(t, ihad);
  }
  const double n = opt.chains;
  line("chains", static_cast<long>(opt.chains));
  line("hadrons_per_chain", t.hadrons / n);
  line("charged_per_chain", t.charged / n);
  line("mean_pt_charged_pions_GeV", t.pt_n > 0 ? t.pt_sum / t.pt_n : 0.0);
  line("max_energy_error", t.e_err);
  line("max_momentum_error", t.p_err);
  line("charge_violations", t.charge);
  line("baryon_violations", t.baryon);
  line("strangeness_violations", t.strange);
  line("chains_given_up", t.empty);
  line("low_mass_fraction", t.low_mass / n);
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  trapfpe();
  f_setsig();
  int status = run_program(body);
  std::fflush(stdout);
  if (!zqora::close_all_units()) status = 1;
  return status;
}
