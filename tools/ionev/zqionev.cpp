// Test driver of ion projectiles through the interaction dispatcher, for
// checks of what a deck shows only in sums. It sets up the event models as
// the test suites do (the committed nuclear data file, the transport
// particle table, the hadron-nucleon cross sections, the chain-model and
// resonance-model tables, the de-excitation constants), makes the heavy-ion
// slot the nucleus asked for, runs many collisions of the ion on one target
// nucleus at rest through eventv, and writes on standard output, as "name
// value" lines, the collisions that no model takes (the ion passes
// through), the largest departures from energy and momentum balance (GeV)
// of the others, those whose charge or baryon number does not close, and
// the share of events leaving each heavy remnant of A >= 5 (named
// remnant_share_Z_A). Equal arguments give equal lines.
//
//   zqionev --ion Z,A --tn T --targ Z,A [--events N] [--seed S] [--cascade on|off]
//
// T is the kinetic energy per nucleon (GeV). An ion of A <= 4 takes its own
// transport code. Built with the test suites only; not installed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "support/event_models.h"
#include "support/nuclear_load.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/nucflg.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/interaction_services.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqionev --ion Z,A --tn T --targ Z,A [--events N] [--seed S] [--cascade on|off]";

struct Options {
  int zp = 0, ap = 0, zt = 0, at = 0;
  double tn = 0.0;
  int events = 1000, seed = 1234567;
  bool cascade = true;
};

bool read_int(const std::string& s, int& v, long lo, long hi) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long x = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || x < lo || x > hi) return false;
  v = static_cast<int>(x);
  return true;
}

// "Z,A" with 0 <= Z <= A and 1 <= A <= 300.
bool read_nucleus(std::string_view s, int& z, int& a) {
  const std::size_t c = s.find(',');
  if (c == std::string_view::npos) return false;
  return read_int(std::string(s.substr(0, c)), z, 0, 300) && read_int(std::string(s.substr(c + 1)), a, 1, 300) &&
         z <= a;
}

bool parse(int argc, char** argv, Options& o) {
  bool ion = false, tn = false, targ = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view key = argv[i];
    const std::string val = argv[i + 1];
    if (key == "--ion") {
      ion = read_nucleus(val, o.zp, o.ap) && o.ap >= 2;
      if (!ion) return false;
    } else if (key == "--targ") {
      targ = read_nucleus(val, o.zt, o.at);
      if (!targ) return false;
    } else if (key == "--tn") {
      char* end = nullptr;
      o.tn = std::strtod(val.c_str(), &end);
      tn = !val.empty() && *end == '\0' && std::isfinite(o.tn) && o.tn > 0.0;
      if (!tn) return false;
    } else if (key == "--events") {
      if (!read_int(val, o.events, 1, 100000000)) return false;
    } else if (key == "--seed") {
      if (!read_int(val, o.seed, 1, 900000000)) return false;
    } else if (key == "--cascade") {
      if (val != "on" && val != "off") return false;
      o.cascade = val == "on";
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && ion && tn && targ;
}

// The transport code of the ion: its own for the light ions, else the
// heavy-ion slot made that nucleus.
int ion_code(int z, int a) {
  if (a == 2 && z == 1) return -3;
  if (a == 3 && z == 1) return -4;
  if (a == 3 && z == 2) return -5;
  if (a == 4 && z == 2) return -6;
  const int k = PART.iptokp[-2];
  PART.am[k] = PART.amdisc[k] = nuclear_mass(a, z);
  PART.ich[k] = z;
  PART.ibar[k] = a;
  prtopp(k);
  return -2;
}

struct Tally {
  double max_de = 0.0, max_dp = 0.0;
  int bad_charge = 0, bad_baryons = 0, passed = 0;
  std::map<std::pair<int, int>, int> remnants;  // (Z, A) -> events
};

// What one accepted event left: its energy, momentum, charge, baryons.
void account(const Options& o, double e0, double p0, Tally& t) {
  const Genstk& g = GENSTK;
  const Fheavy& f = FHEAVY;
  const Resnuc& r = RESNUC;
  double e = 0.0, px = 0.0, py = 0.0, pz = 0.0;
  int q = 0, b = 0;
  std::map<std::pair<int, int>, int> seen;
  for (int i = 1; i <= g.np; ++i) {
    const int k = PART.iptokp[g.kpart[i]];
    e += g.tki[i] + PART.am[k];
    px += g.plr[i] * g.cxr[i], py += g.plr[i] * g.cyr[i], pz += g.plr[i] * g.czr[i];
    q += PART.ich[k], b += PART.ibar[k];
  }
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    e += f.tkheav[i] + f.amnhea[k];
    px += f.pheavy[i] * f.cxheav[i], py += f.pheavy[i] * f.cyheav[i], pz += f.pheavy[i] * f.czheav[i];
    q += f.icheav[k], b += f.ibheav[k];
    if (f.ibheav[k] >= 5) seen[{f.icheav[k], f.ibheav[k]}] = 1;
  }
  if (r.ibres > 0) {
    e += r.amnres + r.ekres + g.tvcms;
    px += r.pxres, py += r.pyres, pz += r.pzres;
    q += r.icres, b += r.ibres;
    if (r.ibres >= 5) seen[{r.icres, r.ibres}] = 1;
  }
  t.max_de = std::max(t.max_de, std::fabs(e - e0));
  t.max_dp = std::max(t.max_dp, std::fabs(pz - p0) + std::hypot(px, py));
  t.bad_charge += q != o.zp + o.zt;
  t.bad_baryons += b != o.ap + o.at;
  for (const auto& [key, one] : seen) t.remnants[key] += one;
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
  }
  unit_open(11, "fort.11", OpenSpec{});
  unit_open(15, "/dev/null", OpenSpec{});
  load_nuclear_data();
  prepare_event_models();
  zq64in(o.seed, 0, 0, 0);
  NUCFLG = Nucflg{};
  NUCFLG.lpreeq = o.cascade;
  GENTHR = Genthr{};
  GENTHR.bmeiot = 0.001;  // as the ion-ion model's set-up leaves it
  PAREVT = Parevt{};
  const int code = ion_code(o.zp, o.ap);
  const double m = PART.am[PART.iptokp[code]];
  const double eke = o.tn * o.ap;
  const double mt = o.at == 1 ? PART.am[8 - 7 * o.zt] : nuclear_mass(o.at, o.zt);
  const double p0 = std::sqrt(eke * (eke + 2.0 * m));
  Tally t;
  for (int ev = 0; ev < o.events; ++ev) {
    PAREVT.levfin = false;  // as the transport does before every interaction
    interact_on_nucleus(code, eke, o.at, o.zt);
    // No model for this ion here: it left as it came, with no event.
    if (PAREVT.lnoevt) ++t.passed;
    else account(o, m + eke + mt, p0, t);
  }
  put("events", o.events);
  put("passed_through", t.passed);
  put("max_energy_imbalance", t.max_de);
  put("max_momentum_imbalance", t.max_dp);
  put("charge_not_closed", t.bad_charge);
  put("baryons_not_closed", t.bad_baryons);
  for (const auto& [key, n] : t.remnants)
    std::printf("remnant_share_%d_%d %.6f\n", key.first, key.second, n / static_cast<double>(o.events));
  return 0;
}
