// zqbme: test driver of the ion-ion (BME) model, built with the test
// suites only. It sets up a run (data files found as a run finds them,
// the generator seeded as the RANDOMIZ card seeds it, main output fort.11,
// error log fort.15), describes one projectile-target pair and writes its
// cross sections and multiplicity; with --composite it de-excites complete-
// fusion composites of the pair and writes what they emitted; with
// --events it has the event interface generate interactions of the pair as
// the interaction dispatcher does and writes what they produced. Standard
// output holds only "name value" lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bme_events.h"
#include "bme_pair.h"
#include "nuclear/structure.h"
#include "records/dtevt.h"
#include "records/outmer.h"
#include "records/parevt.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace {

using namespace zqora;

// Shown on standard error, with exit status 1, when parse refuses the command line. After a good
// parse the options stay in opt, which body and the routines it calls read directly instead of
// taking arguments.
constexpr const char* kUsage =
    "usage: zqbme --proj A,Z --targ A,Z --epn E [--composite N] [--events N [--deexcite]] [--seed S] "
    "[--print U1,U2]";

// A count of 0 for composites or events means that part was not requested, since parse refuses an
// explicit count below 1. epn is in MeV per nucleon.
struct Options {
  int ap = 0, zp = 0, at = 0, zt = 0;
  double epn = 0.0;
  long composites = 0;
  long events = 0;
  bool deexcite = false;
  int seed = 1;
  int u1 = 0, u2 = 0;
};
Options opt;

// Accepts a whole decimal integer within plus or minus 1e9, so the cast to int cannot overflow,
// and strtol's clamped overflow value is refused too. "12x" and an empty string fail, and v is
// left untouched on failure.
bool read_int(std::string_view s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol needs a terminated string, and the view may be a piece of an argument: in "12,6" the
  // first number is followed by the comma.
  const std::string t(s);
  const long x = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || x < -1000000000L || x > 1000000000L) return false;
  v = static_cast<int>(x);
  return true;
}

// Splits at the first comma, so "12,6" gives 12 and 6, while "12,6,1" fails because "6,1" is no
// integer. On failure a may already have been overwritten.
bool read_pair(std::string_view s, int& a, int& b) {
  const std::size_t c = s.find(',');
  return c != std::string_view::npos && read_int(s.substr(0, c), a) && read_int(s.substr(c + 1), b);
}

bool parse(int argc, char** argv) {
  bool proj = false, targ = false, epn = false;
  // Options come as key and value, hence the step of 2. When an option is repeated, the last value
  // stays.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view key = argv[i];
    if (key == "--deexcite") {
      opt.deexcite = true;
      // This flag has no value; taking one back here makes the loop's step of 2 advance by a
      // single argument.
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[i + 1];
    if (key == "--proj") {
      if (!read_pair(val, opt.ap, opt.zp)) return false;
      proj = true;
    } else if (key == "--targ") {
      if (!read_pair(val, opt.at, opt.zt)) return false;
      targ = true;
    } else if (key == "--epn") {
      char* end = nullptr;
      const std::string t(val);
      opt.epn = std::strtod(t.c_str(), &end);
      // strtod also accepts "inf" and "nan", so the finite test is needed besides the sign test.
      if (t.empty() || *end != '\0' || !std::isfinite(opt.epn) || opt.epn <= 0.0) return false;
      epn = true;
    } else if (key == "--composite") {
      int n = 0;
      if (!read_int(val, n) || n < 1) return false;
      opt.composites = n;
    } else if (key == "--events") {
      int n = 0;
      if (!read_int(val, n) || n < 1) return false;
      opt.events = n;
    } else if (key == "--seed") {
      if (!read_int(val, opt.seed)) return false;
    } else if (key == "--print") {
      if (!read_pair(val, opt.u1, opt.u2)) return false;
    } else {
      return false;
    }
  }
  // De-excitation is switched on only in events, so the flag without an event count is refused.
  return proj && targ && epn && (opt.events > 0 || !opt.deexcite);
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

// What the composites emitted, summed over all of them.
struct Totals {
  double n = 0, p = 0, d = 0, t = 0, he3 = 0, alpha = 0, residual_a = 0;
  // These two are the largest relative errors of a single composite, not sums.
  double energy_error = 0, momentum_error = 0;
  // Numbers of composites whose total A or Z is off, whatever the size of the difference.
  long baryon = 0, charge = 0;
};

// One composite's entries: the light particles, the residual last, the
// balance against the composite.
void tally(Totals& s) {
  const Dtevt1& e = DTEVT1;
  const Predee& d = PREDEE;
  double sum[4] = {0.0, 0.0, 0.0, 0.0};
  int a_sum = 0, z_sum = 0;
  for (int k = 1; k <= e.nhkk; ++k) {
    for (int c = 0; c < 4; ++c) sum[c] += e.phkk(c + 1, k);
    int a = e.jmohkk(1, k), z = e.jmohkk(2, k);
    // For entries of status 1 the mass and charge come from the particle code instead: 2212 is the
    // proton, and other codes count as a neutron.
    if (e.isthkk[k] == 1) a = 1, z = e.idhkk[k] == 2212 ? 1 : 0;
    a_sum += a;
    z_sum += z;
    // The last entry goes to the residual mass whatever its size, so a residual with A = 4 is not
    // counted as an alpha. Earlier entries with A above 4 enter only the balance.
    if (k == e.nhkk) {
      s.residual_a += a;
    } else if (a == 1) {
      (z == 0 ? s.n : s.p) += 1;
    } else if (a == 2) {
      s.d += 1;
    } else if (a == 3) {
      (z == 1 ? s.t : s.he3) += 1;
    } else if (a == 4) {
      s.alpha += 1;
    }
  }
  // Components 0 to 2 of sum are momentum and 3 is energy. Both errors are divided by the
  // composite's total energy.
  s.energy_error = std::max(s.energy_error, std::fabs(sum[3] - d.eetot0) / d.eetot0);
  const double dp = std::sqrt(std::pow(sum[0] - d.pxtot0, 2) + std::pow(sum[1] - d.pytot0, 2) +
                              std::pow(sum[2] - d.pztot0, 2));
  s.momentum_error = std::max(s.momentum_error, dp / d.eetot0);
  if (a_sum != opt.ap + opt.at) ++s.baryon;
  if (z_sum != opt.zp + opt.zt) ++s.charge;
}

void composites() {
  if (!zqbme::fusion_composite()) {
    write_free(15, {" RESAMPLING! MINIMA routine: ", "composite nucleus too heavy or not excited"});
    zqstop_error();
  }
  // Copied once the composite is set up and put back before each buffal call, so that every pass
  // starts from the same record. tally also takes its reference totals from PREDEE.
  const Predee hand_over = PREDEE;
  Totals s;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.composites; ++i) {
    zrbmcm();
    PREDEE = hand_over;
    buffal();
    tally(s);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(opt.composites);
  put("composites", n);
  put("mean_n", s.n / n);
  put("mean_p", s.p / n);
  put("mean_d", s.d / n);
  put("mean_t", s.t / n);
  put("mean_he3", s.he3 / n);
  put("mean_alpha", s.alpha / n);
  put("mean_residual_A", s.residual_a / n);
  put("max_energy_error", s.energy_error);
  put("max_momentum_error", s.momentum_error);
  put("baryon_violations", static_cast<double>(s.baryon));
  put("charge_violations", static_cast<double>(s.charge));
  std::fflush(stdout);
  // The rate depends on the clock, so it goes to standard error and leaves standard output free of
  // timing.
  std::fprintf(stderr, "composites_per_second %.10g\n", seconds > 0.0 ? n / seconds : 0.0);
}

// What the interactions produced, summed over all of them.
struct EventTotals {
  double resamplings = 0, fusion = 0, inelastic = 0, transfer = 0, incomplete = 0, three_body = 0, initial = 0;
  double secondaries = 0, fragments = 0, energy_error = 0, momentum_error = 0;
  long baryon = 0, charge = 0;
};

// The mechanism of the last event, from its flags.
void count_mechanism(EventTotals& s) {
  const Outmer& o = OUTMER;
  // The flags are tested independently, so an event with two of them set counts twice and the
  // printed fractions can add up to more than 1.
  if (o.lcfhap) s.fusion += 1;
  if (o.linesc) s.inelastic += 1;
  if (o.ltrans) s.transfer += 1;
  if (o.l3bifu) s.incomplete += 1;
  if (o.l3body) s.three_body += 1;
  // Counted only when none of the five flags is set.
  if (!(o.lcfhap || o.linesc || o.ltrans || o.l3bifu || o.l3body)) s.initial += 1;
}

// The final state of one interaction against projectile plus target: the
// secondaries and the fragments, whose excitation is recovered from their
// momentum; errors relative to the total energy.
void tally_event(EventTotals& s) {
  const zqbme::FinalState f = zqbme::final_state();
  const double e = f.e, px = f.px, py = f.py, pz = f.pz;
  const int a = f.a, z = f.z;
  const Cmblnc& b = CMBLNC;
  s.energy_error = std::max(s.energy_error, std::fabs(e - b.ettot) / b.ettot);
  const double dp = std::sqrt(std::pow(px - b.pxttot, 2) + std::pow(py - b.pyttot, 2) + std::pow(pz - b.pzttot, 2));
  s.momentum_error = std::max(s.momentum_error, dp / b.ettot);
  if (a != b.ibtot) ++s.baryon;
  if (z != b.ichtot) ++s.charge;
  s.secondaries += GENSTK.np - GENSTK.np0;
  s.fragments += FHEAVY.npheav;
}

void events() {
  const int code = zqbme::projectile_code(opt.ap, opt.zp);
  // The light-ion table starts at A = 2, so a projectile given as 1,1 has no code and ends here.
  if (code == 0) {
    write_free(15, {" ZQBME: no transport code for the projectile", opt.ap, opt.zp});
    zqstop_error();
  }
  PAREVT.levprt = opt.deexcite;
  if (opt.deexcite) incini();  // the de-excitation set-up a run makes at START
  EventTotals s;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < opt.events; ++i) {
    // Refilled for every event, so that each starts from the same balance and target; tally_event
    // then compares the final state with the totals in this record.
    zqbme::set_interaction(code, opt.at, opt.zt, opt.epn);
    const int n = zqbme::interaction(code);
    if (n < 0) {
      write_free(15, {" ZQBME: the interaction still asks for resampling after 1000 calls"});
      zqstop_error();
    }
    // Repeats are added up and printed as a total, unlike the fractions and means, which are
    // divided by the number of events.
    s.resamplings += n;
    count_mechanism(s);
    tally_event(s);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(opt.events);
  put("events", n);
  put("resamplings", s.resamplings);
  put("fusion_fraction", s.fusion / n);
  put("inelastic_fraction", s.inelastic / n);
  put("transfer_fraction", s.transfer / n);
  put("incomplete_fusion_fraction", s.incomplete / n);
  put("three_body_fraction", s.three_body / n);
  put("initial_state_fraction", s.initial / n);
  put("mean_secondaries", s.secondaries / n);
  put("mean_fragments", s.fragments / n);
  put("max_energy_error", s.energy_error);
  put("max_momentum_error", s.momentum_error);
  put("baryon_violations", static_cast<double>(s.baryon));
  put("charge_violations", static_cast<double>(s.charge));
  std::fflush(stdout);
  std::fprintf(stderr, "events_per_second %.10g\n", seconds > 0.0 ? n / seconds : 0.0);
}

void body() {
  cmsppr();
  ncdtrd();
  // Zero and negative seeds are all passed on as -1.
  zq64in(opt.seed > 0 ? opt.seed : -1, 0, 0, 0);
  Array<double, 1, 6> what{};
  what[1] = opt.u1;
  what[2] = opt.u2;
  evbmei(what, "");
  // The cross sections below take no pair as arguments; they work on the one described here, so
  // this call has to come first.
  zqbme::describe_pair(opt.ap, opt.zp, opt.at, opt.zt, opt.epn);
  put("sigma_reaction_mb", sigmrn(0, 0.0, 0.0));
  double lcrit = 0.0;
  put("sigma_fusion_mb", zqbme::fusion_cross_section(lcrit));
  put("critical_l", lcrit);
  double bmax = 0.0;
  dsrdbm(bmax);
  put("b_max_fm", bmax);
  double signn = 0.0, pauli = 0.0;
  sgpbme_last(signn, pauli);
  put("nn_cross_section_mb", signn);
  put("pauli_factor", pauli);
  zqbme::order_partners();
  double tomu = 0.0;
  totmul(tomu);
  put("total_multiplicity", tomu);
  // Puts the pair's values out before the generation, which can stop the run.
  std::fflush(stdout);
  if (opt.composites > 0) composites();
  if (opt.events > 0) events();
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  trapfpe();
  int status = run_program(body);
  // Units are closed even when the run ended with an error, and a failed close turns a successful
  // status into 1.
  if (!close_all_units()) status = 1;
  return status;
}
