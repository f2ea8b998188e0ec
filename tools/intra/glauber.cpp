// zqintra glauber: Glauber configurations of one projectile on one nucleus
// (tools/intra/glauber_probe.h), summarised as "name value" lines.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "intra/glauber_probe.h"
#include "records/chnglb.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

struct Args {
  zqtools::GlauberProbe probe;
  int events = 1000, seed = 1;
};
// Held at file scope because run takes no arguments: parse fills it, and glauber_nucleus then adds
// the cross sections and lengths it derives to the same probe.
Args g_args;

// Accumulated over all events: max_hit and x_error keep the largest value seen, the other members
// add up.
struct Sums {
  double hit = 0, points = 0, expected = 0, pairs = 0;
  int max_hit = 0, strange = 0, charm = 0, removed = 0, valence = 0, counts = 0, masses = 0;
  double x_error = 0;
};

void put(const char* name, double v) {
  std::printf("%s %.15g\n", name, v);
  std::fflush(stdout);
}

// The checks of one configuration.
void tally(Sums& s, const zqtools::FirstCollision& f) {
  const Chnglb& g = CHNGLB;
  const GlauberWork& w = stglau_work();
  const int ipt = CURRPT.iptcur;
  s.hit += g.nhttrg;
  s.max_hit = std::max(s.max_hit, g.nhttrg);
  s.points += g.nse0pr;
  // The mean number of points to expect for this event: the opacity from the collision point along
  // +z over the Glauber length left, to set against the nse0pr actually drawn.
  s.expected += zqtools::path_opacity(f.x, f.y, f.z, 0.0, 0.0, 1.0, f.isf, f.gllncr, w.sgcrpr, w.sgcrnu);
  s.pairs += g.nseapr;
  // The momentum fractions of the valence ends and of both ends of each sea pair should add up to
  // 1; x_error keeps the worst deviation.
  double x = g.xqkprj[1] + g.xdqprj[1];
  for (int j = 1; j <= g.nseapr; ++j) {
    x += g.xseprj(j, 1) + g.xasprj(j, 1);
    s.strange += g.iqsprj(j, 1) == 3;
    s.charm += g.iqsprj(j, 1) == 4;
  }
  s.x_error = std::max(s.x_error, std::fabs(x - 1.0));
  s.removed += w.nremov;
  s.valence += w.lvalth;
  const int nt = NUCGEO.ntargt[ipt];
  // Adds at most 1 per event, however many of the four relations fail. With 3 sea pairs, for
  // example, ntargt must be 4 and lmlccr set.
  s.counts += nt != NUCLEV.nprnuc[ipt] || nt != g.nseapr + 1 || g.nhttrg != g.nhtcll || PAREVT.lmlccr != (g.nseapr > 0);
  for (int ll = 2; ll <= g.nhtcll; ++ll) s.masses += g.shtcll[ll] < 0.9 * g.smnhtc[ll];
}

// The order matters: the nucleus needs the tables, and each event reads the cross sections and
// lengths that glauber_nucleus stores in the probe.
void run() {
  int inseed = 1;
  rninit(inseed, g_args.seed, 0, 0);
  zqtools::GlauberProbe& p = g_args.probe;
  zqtools::glauber_tables(ZQINTRA_DATA_DIR);
  zqtools::glauber_nucleus(p);
  Sums s;
  zqtools::FirstCollision f;
  for (int e = 0; e < g_args.events; ++e) {
    zqtools::glauber_event(p, f);
    tally(s, f);
  }
  // Entries that glauber_event rejects and redraws are not counted, so the means are per accepted
  // configuration.
  const double n = g_args.events;
  put("events", n);
  put("glauber_length_fm", p.length >= 0.0 ? p.length : p.gllngt0);
  put("mean_hit_nucleons", s.hit / n);
  put("max_hit_nucleons", s.max_hit);
  put("mean_points", s.points / n);
  put("expected_points", s.expected / n);
  put("mean_sea_pairs", s.pairs / n);
  put("strange_pair_fraction", s.pairs > 0 ? s.strange / s.pairs : 0.0);
  put("charm_pair_fraction", s.pairs > 0 ? s.charm / s.pairs : 0.0);
  put("removed_clusters", s.removed);
  put("valence_threshold_messages", s.valence);
  put("max_x_sum_error", s.x_error);
  put("count_violations", s.counts);
  put("cluster_mass_violations", s.masses);
}

// The whole text must be a number: "12x" leaves end short of the terminator, and "1e999" overflows
// to infinity, so both fail. Empty text is refused first, since strtod would consume nothing and
// still pass the end test. v may be overwritten even on failure.
bool read_number(std::string_view text, double lo, double hi, double& v) {
  if (text.empty() || text.size() > 24) return false;
  const std::string t(text);
  char* end = nullptr;
  v = std::strtod(t.c_str(), &end);
  return *end == '\0' && std::isfinite(v) && v >= lo && v <= hi;
}

// Reads through a double, so "1e3" gives 1000 while "2.5" is refused; v changes only on success.
bool read_int(std::string_view text, int lo, int hi, int& v) {
  double d;
  if (!read_number(text, lo, hi, d) || d != std::floor(d)) return false;
  v = static_cast<int>(d);
  return true;
}

bool parse(int argc, char** argv) {
  zqtools::GlauberProbe& p = g_args.probe;
  bool a = false, z = false, code = false, plab = false, events = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view key = argv[i];
    // Takes no value, so it must be handled before the next argument is consumed as one.
    if (key == "--uniform") {
      p.uniform = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[++i];
    bool ok;
    if (key == "--A") {
      ok = a = read_int(val, 4, 260, p.a);
    } else if (key == "--Z") {
      ok = z = read_int(val, 1, 110, p.z);
    } else if (key == "--code") {
      // The range check runs first and keeps the table index within bounds; the code must then map
      // to itself in kptoip.
      ok = code = read_int(val, 1, IPHIGH, p.kproj) && PART.kptoip[p.kproj] == p.kproj;
    } else if (key == "--plab") {
      ok = plab = read_number(val, 1.0, 1e7, p.plab);
    } else if (key == "--events") {
      ok = events = read_int(val, 1, 100000000, g_args.events);
    } else if (key == "--length") {
      ok = read_number(val, 0.0, 1000.0, p.length);
    } else if (key == "--seed") {
      ok = read_int(val, 1, 900000000, g_args.seed);
    } else {
      ok = false;
    }
    if (!ok) return false;
  }
  // Z is compared with A only here, because the options may come in any order; Z = A is refused,
  // so at least one neutron remains.
  return a && z && code && plab && events && p.z < p.a;
}

}  // namespace

// The arguments after "glauber".
int glauber_command(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fputs(
        "usage: zqintra glauber --A A --Z Z --code KP --plab P --events N [--uniform] [--length L] [--seed S]\n",
        stderr);
    return 1;
  }
  const int status = run_program(run);
  std::fflush(stdout);
  return status;
}
