// Test driver of the de-excitation stages, for checks of what no deck can
// show yet. It sets up as a run does (data files found as the program
// finds them, the de-excitation set-up, the generator seeded as the
// RANDOMIZ card seeds it; the main output goes to fort.11 here), runs one
// stage on a nucleus at rest event after event and writes its tallies on
// standard output as "name value" lines. Equal arguments give equal lines,
// the last (the speed) excepted.
//
//   zqevap --stage breakup --A A --Z Z --U U [--events N] [--seed S]
//   zqevap --stage barrier --A A --Z Z --U U [--seed S]
//   zqevap --stage density --A A --Z Z --U U
//   zqevap --stage chain --A A --Z Z --U U [--J2 2J] [--events N] [--seed S]
//   zqevap --stage gamma --A A --Z Z --U U [--line E] [--events N] [--seed S]
//   zqevap --stage full --A A --Z Z --U U [--events N] [--seed S]
//   zqevap --stage coalesce --A A --Z Z --U U --protons P --neutrons N [--T T]
//          [--radius R] [--final 0|1] [--events N] [--seed S]
//   zqevap --print-tables
//
// With --line E (MeV) the gamma stage also counts the photons within 1 keV
// of E, per event. Built with the test suites only; not installed.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deexcite/breakup.h"
#include "coalesce_event.h"
#include "deexcite/deexcite.h"
#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "events/events.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/evaprd.h"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/higfis.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqevap --stage breakup|barrier|density|chain|gamma|full|coalesce --A A --Z Z --U U [--J2 2J] [--protons P --neutrons N "
    "[--T T] [--radius R] [--final 0|1]] [--line E] [--events N] [--seed S] | zqevap --print-tables";

struct Options {
  bool tables = false, barrier = false, density = false, chain = false, gamma = false, full = false, coalesce = false;
  int a = 0, z = 0, events = 10000, seed = 1, j2 = -1;
  double u = 0.0;
  int protons = -1, neutrons = -1, final = 1;
  double temperature = 10.0, radius = -1.0;
  double line_mev = -1.0;  // gamma stage: photon line counted, MeV (none when negative)
};
Options opt;

bool parse_int(const char* s, int& v) {
  char* end = nullptr;
  const long x = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || x < -1000000000L || x > 1000000000L) return false;
  v = static_cast<int>(x);
  return true;
}

bool parse_real(const char* s, double& v) {
  char* end = nullptr;
  v = std::strtod(s, &end);
  return end != s && *end == '\0' && std::isfinite(v);
}

bool parse(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--print-tables") return opt.tables = true;
  bool stage = false, a = false, z = false, u = false;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string_view key = argv[i];
    const char* val = argv[i + 1];
    bool ok;
    if (key == "--stage") {
      opt.barrier = std::string_view(val) == "barrier";
      opt.density = std::string_view(val) == "density";
      opt.chain = std::string_view(val) == "chain";
      opt.gamma = std::string_view(val) == "gamma";
      opt.full = std::string_view(val) == "full";
      opt.coalesce = std::string_view(val) == "coalesce";
      ok = stage = opt.barrier || opt.density || opt.chain || opt.gamma || opt.full || opt.coalesce || std::string_view(val) == "breakup";
    }
    else if (key == "--A") ok = a = parse_int(val, opt.a);
    else if (key == "--Z") ok = z = parse_int(val, opt.z);
    else if (key == "--U") ok = u = parse_real(val, opt.u);
    else if (key == "--events") ok = parse_int(val, opt.events) && opt.events >= 1;
    else if (key == "--seed") ok = parse_int(val, opt.seed);
    else if (key == "--J2") ok = parse_int(val, opt.j2) && opt.j2 >= 0 && opt.j2 <= 400;
    else if (key == "--protons") ok = parse_int(val, opt.protons) && opt.protons >= 0 && opt.protons <= 60;
    else if (key == "--neutrons") ok = parse_int(val, opt.neutrons) && opt.neutrons >= 0 && opt.neutrons <= 60;
    else if (key == "--T") ok = parse_real(val, opt.temperature) && opt.temperature > 0.0;
    else if (key == "--radius") ok = parse_real(val, opt.radius) && opt.radius > 0.0;
    else if (key == "--final") ok = parse_int(val, opt.final) && (opt.final == 0 || opt.final == 1);
    else if (key == "--line") ok = parse_real(val, opt.line_mev) && opt.line_mev > 0.0;
    else ok = false;
    if (!ok) return false;
  }
  if (opt.coalesce && (opt.protons < 0 || opt.neutrons < 0)) return false;
  return stage && a && z && u;
}

void print_tables() {
  ncdtrd();
  frbkin(FRBKCM.lncmss, true);
}

// Tallies of the break-up stage.
struct Tally {
  long events = 0, resamplings = 0, unbroken = 0, heavy = 0, charge = 0, baryon = 0;
  long kinds[7] = {};
  double kinetic = 0.0, energy_error = 0.0, momentum_error = 0.0;
};

// Sums of energy, momentum, kinetic energy, baryon number and charge of the
// products of one event.
struct Balance {
  double e = 0.0, sx = 0.0, sy = 0.0, sz = 0.0, kin = 0.0;
  long a = 0, z = 0;

  // Emission j of kind k with the given mass, A and Z.
  void emission(int j, int k, double mass, int ka, int kz) {
    const Evaprd& ev = EVAPRD;
    const double p = ev.pprtev(j, k), t = ev.eprtev(j, k);
    e += mass + t, kin += t;
    sx += p * ev.cosevp(1, j, k), sy += p * ev.cosevp(2, j, k), sz += p * ev.cosevp(3, j, k);
    a += ka, z += kz;
  }
  void fragments() {
    const Higfis& h = HIGFIS;
    for (int j = 1; j <= h.nfiss; ++j) {
      e += h.amfis[j] + h.ufiss[j] + h.ekfis[j];
      kin += h.ekfis[j];
      sx += h.ppfis[j] * h.coslff(1, j), sy += h.ppfis[j] * h.coslff(2, j), sz += h.ppfis[j] * h.coslff(3, j);
      a += std::lround(h.afiss[j]), z += std::lround(h.zfiss[j]);
    }
  }
  void residual(int ia, int iz, double mass, double u, double ek, double px, double py, double pz) {
    if (ia < 1) return;
    e += mass + u + ek, kin += ek;
    sx += px, sy += py, sz += pz;
    a += ia, z += iz;
  }
  // The largest errors so far (relative to U) and the violations.
  void judge(double e_in, double& energy_error, double& momentum_error, long& charge, long& baryon) const {
    const double scale = opt.u > 0.0 ? opt.u : 1.0;
    energy_error = std::max(energy_error, std::fabs(e - e_in) / scale);
    momentum_error = std::max(momentum_error, std::sqrt(sx * sx + sy * sy + sz * sz) / scale);
    charge += z != opt.z;
    baryon += a != opt.a;
  }
};

// The products of one event against the nucleus that broke up.
void check_event(Tally& t, double e_in, int ia, int iz, double amresd, double excres, double ekres, double px,
                 double py, double pz, bool lokfbk) {
  static constexpr int kA[7] = {0, 1, 1, 2, 3, 3, 4}, kZ[7] = {0, 0, 1, 1, 1, 2, 2};
  const Evaprd& ev = EVAPRD;
  const Higfis& h = HIGFIS;
  Balance b;
  for (int k = 1; k <= 6; ++k) {
    t.kinds[k] += ev.nprtev[k];
    for (int j = 1; j <= ev.nprtev[k]; ++j) b.emission(j, k, FRBKCM.amfrbk[k], kA[k], kZ[k]);
  }
  b.fragments();
  const bool broken = lokfbk && (ev.npevap > 0 || h.nfiss > 0);
  b.residual(ia, iz, amresd, excres, ekres, px, py, pz);
  t.heavy += h.nfiss + (broken && ia >= 1 ? 1 : 0);
  t.unbroken += broken ? 0 : 1;
  t.kinetic += broken ? b.kin : 0.0;
  b.judge(e_in, t.energy_error, t.momentum_error, t.charge, t.baryon);
}

void clear_event() {
  Evaprd& ev = EVAPRD;
  ev.npevap = 0;
  ev.nprtev.fill(0);
  ev.smevpe.fill(0.0);
  ev.hevsum = 0.0;
  HIGFIS.nfiss = 0;
  HIGFIS.lfrgmn = false;
  CMBLNC.lresmp = false;
}

void line(const char* name, double v) { std::printf("%s %.10g\n", name, v); }
void line(const char* name, long v) { std::printf("%s %ld\n", name, v); }

// The set-up of a stage as a run makes it, the generator seeded; returns
// the ground-state mass of the nucleus asked for (0 for a nonsense one).
double set_up_stage() {
  ncdtrd();
  incini();
  int inseed = 1;
  rninit(inseed, opt.seed > 0 ? opt.seed : -1, 0, 0);
  if (opt.a < 1 || opt.z < 0 || opt.a < opt.z) return 0.0;
  int izz0 = 0;
  return exmsaz(opt.a, opt.z, FRBKCM.lncmss, izz0) + opt.a * FRBKCM.amufbk;
}

// The lines every event stage ends with.
void closing_lines(long resamplings, double energy_error, double momentum_error, long charge, long baryon, double n,
                   double seconds) {
  line("resamplings", resamplings);
  line("max_energy_error", energy_error);
  line("max_momentum_error", momentum_error);
  line("charge_violations", charge);
  line("baryon_violations", baryon);
  line("events_per_second", seconds > 0.0 ? n / seconds : 0.0);
}

void breakup_stage() {
  const double m0 = set_up_stage();
  Tally t;
  const auto start = std::chrono::steady_clock::now();
  for (int ev = 1; ev <= opt.events; ++ev) {
    for (;;) {
      clear_event();
      int ia = opt.a, iz = opt.z, ist = 0, ism = 0;
      double am = m0, u = opt.u, ek = 0.0, px = 0.0, py = 0.0, pz = 0.0, pt = 0.0;
      bool lok = false;
      frmbrk(ia, iz, am, u, ek, px, py, pz, pt, ist, ism, 0, Array<int, 1, 4>{}, Array<double, 1, 4>{}, lok);
      if (CMBLNC.lresmp) {
        ++t.resamplings;
        continue;
      }
      check_event(t, m0 + opt.u, ia, iz, am, u, ek, px, py, pz, lok);
      break;
    }
    ++t.events;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(t.events);
  static constexpr const char* kNames[7] = {nullptr, "neutrons", "protons", "deuterons", "tritons", "helium3", "alphas"};
  line("events", t.events);
  for (int k = 1; k <= 6; ++k) line(kNames[k], t.kinds[k] / n);
  line("heavy_per_event", t.heavy / n);
  line("unbroken_fraction", t.unbroken / n);
  line("kinetic_MeV", t.kinetic / n);
  closing_lines(t.resamplings, t.energy_error, t.momentum_error, t.charge, t.baryon, n, seconds);
}

// The fission side of the evaporation for one nucleus: its barrier and
// hump difference, the transmission at U through that barrier, the
// fission probability at U, and its ground-state spin and parity.
void barrier_stage() {
  set_up_stage();
  const double a = opt.a, z = opt.z;
  double db = 0.0;
  const double b = fssbrr(z, a, 0.0, db, FRBKCM.lncmss);
  const double t = fsbrtr(opt.a, opt.z, b, db, opt.u);
  const double p = fprob(z, a, opt.u, FRBKCM.lncmss, evprtn_state().ilvflg);
  int jj = 0, par = 0;
  jspipr(opt.z, opt.a, -1, jj, par);
  line("barrier_MeV", b);
  line("hump_MeV", db);
  line("transmission", t);
  line("fission_probability", p);
  line("ground_2J", static_cast<long>(jj));
  line("ground_parity", static_cast<long>(par));
}

// The level density of one nucleus as the evaporation asks for it: the
// shell correction and pairing energy behind it, its neutron separation
// energy, and the level-density parameter (with its low-energy and
// asymptotic values) at U and at the separation energy, both counted from
// the ground state.
void density_stage() {
  set_up_stage();
  if (opt.z < 1 || opt.a - opt.z < 2) zqabrt("ZQEVAP", "NO SUCH NUCLEUS");
  const int jz = opt.z, jn = opt.a - opt.z;
  const int w = std::abs(evprtn_state().ilvflg[1]);
  const int mpmode = w % 10000 / 100, msmode = w % 1000000 / 10000, mumode = w % 10000000 / 1000000;
  double pairus = mumode > 0 ? pairng(jz, jn, mpmode) : -1000.0;
  bool lmssdr = false;
  const double shell = shlltr(jz, jn, pairus, msmode, lmssdr);
  int izz0 = 0;
  const double sn = exmsaz(opt.a - 1, opt.z, FRBKCM.lncmss, izz0) + EVAPRD.exmsev[1] -
                    exmsaz(opt.a, opt.z, FRBKCM.lncmss, izz0);
  line("shell_MeV", shell);
  line("pairing_MeV", pairus);
  line("mass_derived", static_cast<long>(lmssdr));
  line("separation_MeV", sn);
  const double us[2] = {opt.u, sn};
  const char* names[2][3] = {{"a_U", "a_U_low", "a_U_asymptotic"}, {"a_Sn", "a_Sn_low", "a_Sn_asymptotic"}};
  for (int k = 0; k < 2; ++k) {
    double mx = 0.0, mn = 0.0;
    const double a = geta(us[k], jz, jn, evprtn_state().ilvflg, 0, mx, mn);
    line(names[k][0], a);
    line(names[k][1], mn);
    line(names[k][2], mx);
  }
}

// --- The evaporation chain ---------------------------------------------------

// Tallies of the chain stage.
struct ChainTally {
  long events = 0, resamplings = 0, unbroken = 0, heavy = 0, charge = 0, baryon = 0, fissions = 0;
  long kinds[8] = {};
  double kinetic = 0.0, energy_error = 0.0, momentum_error = 0.0;
  double fission_a = 0.0, fission_tke = 0.0, residual_a = 0.0, residual_u = 0.0;
  double neutron_sum = 0.0;
  long neutron_count = 0;
  long bins[18] = {};  // neutron energies of 1 to 10 MeV in 0.5-MeV bins
};

// One chain's products: the emissions (row masses), the fragments and the
// residual against the nucleus at rest.
void check_chain(ChainTally& t, double e_in, int ia, int iz, double am, double u, double ek, double px, double py,
                 double pz) {
  const Evaprd& ev = EVAPRD;
  const Higfis& h = HIGFIS;
  Balance b;
  for (int k = 0; k <= 7; ++k) {
    t.kinds[k] += ev.nprtev[k];
    if (k == 7) continue;  // counted with the fragments of HIGFIS
    for (int j = 1; j <= ev.nprtev[k]; ++j) {
      b.emission(j, k, ev.amevpr[k], ev.iaevpr[k], ev.izevpr[k]);
      if (k != 1) continue;
      const double tk = ev.eprtev(j, k);
      t.neutron_sum += tk, ++t.neutron_count;
      const int bin = static_cast<int>(std::floor((tk - 1.0) / 0.5));
      if (tk >= 1.0 && bin >= 0 && bin < 18) ++t.bins[bin];
    }
  }
  b.fragments();
  if (h.lhefss && h.nfiss >= 2) {
    ++t.fissions;
    t.fission_a += h.afiss[h.nfiss - 1];
    t.fission_tke += h.ekfis[h.nfiss - 1] + h.ekfis[h.nfiss];
  }
  b.residual(ia, iz, am, u, ek, px, py, pz);
  if (ia >= 1) t.residual_a += ia, t.residual_u += u;
  t.heavy += h.nfiss;
  t.unbroken += ev.npevap == 0 && h.nfiss == 0 ? 1 : 0;
  t.kinetic += b.kin;
  b.judge(e_in, t.energy_error, t.momentum_error, t.charge, t.baryon);
}

// Inverse slope T of ln(n_i / E_i) against E_i over the bins of at least
// ten counts (exact for a spectrum E exp(-E/T)); 0 with fewer than two.
double neutron_slope(const ChainTally& t) {
  double s = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int b = 0; b < 18; ++b) {
    if (t.bins[b] < 10) continue;
    const double x = 1.25 + 0.5 * b, y = std::log(t.bins[b] / x);
    s += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double d = s * sxx - sx * sx;
  if (s < 2 || d <= 0.0) return 0.0;
  const double slope = (s * sxy - sx * sy) / d;
  return slope < 0.0 ? -1.0 / slope : 0.0;
}

void chain_lines(const ChainTally& t, double seconds) {
  const double n = static_cast<double>(t.events), nf = t.fissions > 0 ? double(t.fissions) : 1.0;
  static constexpr const char* kNames[7] = {"photons", "neutrons", "protons", "deuterons", "tritons", "helium3",
                                            "alphas"};
  line("events", t.events);
  for (int k = 0; k <= 6; ++k) line(kNames[k], t.kinds[k] / n);
  line("heavy_fragments", t.kinds[7] / n);
  line("heavy_per_event", t.heavy / n);
  line("unbroken_fraction", t.unbroken / n);
  line("kinetic_MeV", t.kinetic / n);
  line("fission_fraction", t.fissions / n);
  line("fission_heavy_A", t.fission_a / nf);
  line("fission_tke_MeV", t.fission_tke / nf);
  line("residual_A", t.residual_a / n);
  line("residual_U_MeV", t.residual_u / n);
  line("neutron_mean_MeV", t.neutron_count > 0 ? t.neutron_sum / t.neutron_count : 0.0);
  line("neutron_slope_MeV", neutron_slope(t));
  closing_lines(t.resamplings, t.energy_error, t.momentum_error, t.charge, t.baryon, n, seconds);
}

// One chain of the nucleus at rest in its ground-state mass plus U, with
// the angular momentum of --J2 along z.
void one_chain(ChainTally& t, double m0) {
  for (;;) {
    clear_event();
    HIGFIS.lhefss = false;
    int ia = opt.a, iz = opt.z, ist = 0, ism = 0, ihy = 0;
    double am = m0, u = opt.u, ek = 0.0, p = 0.0, px = 0.0, py = 0.0, pz = 0.0;
    double an = 0.0, ax = 0.0, ay = 0.0, az = 0.0;
    if (opt.j2 >= 0) az = an = 98.6635265 * std::sqrt(opt.j2 * (opt.j2 + 2.0));
    Array<int, 1, 5> khy{};
    Array<double, 1, 5> bhy{};
    evprtn(ia, iz, am, u, ek, p, px, py, pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, opt.a, opt.z, 0, 1,
           opt.j2 >= 0 ? 0 : -1);
    if (CMBLNC.lresmp) {
      ++t.resamplings;
      continue;
    }
    check_chain(t, m0 + opt.u, ia, iz, am, u, ek, px, py, pz);
    return;
  }
}

void chain_stage() {
  const double m0 = set_up_stage();
  ChainTally t;
  const auto start = std::chrono::steady_clock::now();
  for (int ev = 1; ev <= opt.events; ++ev, ++t.events) one_chain(t, m0);
  chain_lines(t, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

// --- Gamma de-excitation -----------------------------------------------------

// The nucleus of the options at rest in RESNUC (both mass conventions, in
// GeV) with the excitation U (MeV) in tvcms; GENSTK emptied.
void nucleus_at_rest(double m0) {
  Resnuc& r = RESNUC;
  r = Resnuc{};
  r.ibres = r.ibtar = opt.a;
  r.icres = r.ichtar = opt.z;
  const double m = m0 * 0.001;
  r.amnres = FRBKCM.lncmss ? m : amaamn(m, opt.a, opt.z);
  r.ammres = FRBKCM.lncmss ? amnama(m, opt.a, opt.z) : m;
  GENSTK.np = GENSTK.np0 = 0;
  GENSTK.tvcms = opt.u * 0.001;
  GENSTK.tvrecl = GENSTK.tvheav = 0.0;
  r.eres = m + GENSTK.tvcms;
}

struct GammaTally {
  long events = 0, photons = 0, empty = 0, in_line = 0;
  double energy = 0.0, recoil = 0.0, error = 0.0;
};

// The photons of one call: their energy and momentum against the
// residual's recoil.
void gamma_event(GammaTally& t, double m0) {
  nucleus_at_rest(m0);
  const double e_in = RESNUC.eres;
  evdeex(1.0);
  const Genstk& g = GENSTK;
  double e = 0.0;
  for (int i = 1; i <= g.np; ++i) {
    e += g.tki[i];
    t.in_line += std::fabs(g.tki[i] * 1000.0 - opt.line_mev) < 1e-3;
  }
  const Resnuc& r = RESNUC;
  const double m = FRBKCM.lncmss ? r.amnres : r.ammres;
  t.photons += g.np;
  t.empty += g.np == 0;
  t.energy += e * 1000.0;
  t.recoil += r.ekres * 1000.0;
  t.error = std::max(t.error, std::fabs(e + r.ekres + m + g.tvcms - e_in) * 1000.0 / opt.u);
  ++t.events;
}

void gamma_stage() {
  const double m0 = set_up_stage();
  if (m0 <= 0.0) zqabrt("ZQEVAP", "NO SUCH NUCLEUS");
  GammaTally t;
  for (int ev = 1; ev <= opt.events; ++ev) gamma_event(t, m0);
  const double n = static_cast<double>(t.events);
  line("events", t.events);
  line("gamma_multiplicity", t.photons / n);
  line("events_without_photon", t.empty);
  line("gamma_energy_MeV", t.energy / n);
  line("recoil_MeV", t.recoil / n);
  line("max_energy_error", t.error);
  if (opt.line_mev > 0.0) line("line_photons_per_event", t.in_line / n);
}

// --- The whole de-excitation -------------------------------------------------

struct FullTally {
  long events = 0, resamplings = 0, charge = 0, baryon = 0, fissions = 0, fission_kinds = 0;
  long photons = 0, kinds[7] = {}, heavy = 0;
  double gamma = 0.0, residual_a = 0.0, residual_u = 0.0, kinetic = 0.0;
  double energy_error = 0.0, momentum_error = 0.0;
};

// Mass of FHEAVY kind k in the convention the driver uses.
double driver_mass(int k) { return FRBKCM.lncmss ? FHEAVY.amnhea[k] : FHEAVY.amheav[k]; }

// GENSTK, FHEAVY and the residual against the nucleus at rest (GeV).
void check_full(FullTally& t, double e_in) {
  const Genstk& g = GENSTK;
  const Fheavy& f = FHEAVY;
  const Resnuc& r = RESNUC;
  double e = 0.0, sx = 0.0, sy = 0.0, sz = 0.0, gam = 0.0, kin = 0.0;
  long a = 0, z = 0;
  for (int i = 1; i <= g.np; ++i) {
    const int k = g.kpart[i] == 7 ? 0 : g.kpart[i] == 8 ? 1 : 2;
    e += g.tki[i] + (k == 0 ? 0.0 : driver_mass(k));
    sx += g.plr[i] * g.cxr[i], sy += g.plr[i] * g.cyr[i], sz += g.plr[i] * g.czr[i];
    a += k > 0, z += k == 2;
    if (k == 0) ++t.photons, gam += g.tki[i];
    else ++t.kinds[k], kin += g.tki[i];
  }
  long fragments = 0;
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    e += f.tkheav[i] + driver_mass(k);
    sx += f.pheavy[i] * f.cxheav[i], sy += f.pheavy[i] * f.cyheav[i], sz += f.pheavy[i] * f.czheav[i];
    a += f.ibheav[k], z += f.icheav[k];
    kin += f.tkheav[i];
    if (k <= 6) ++t.kinds[k];
    else ++fragments;
  }
  if (r.ibres >= 1) {
    e += (FRBKCM.lncmss ? r.amnres : r.ammres) + r.ekres + g.tvcms;
    sx += r.pxres, sy += r.pyres, sz += r.pzres;
    a += r.ibres, z += r.icres;
    kin += r.ekres;
    t.residual_a += r.ibres;
    t.residual_u += g.tvcms * 1000.0;
  }
  t.heavy += fragments;
  if (r.lrnfss) ++t.fissions, t.fission_kinds += fragments;
  t.gamma += gam * 1000.0;
  t.kinetic += kin * 1000.0;
  t.energy_error = std::max(t.energy_error, std::fabs(e - e_in) * 1000.0 / opt.u);
  t.momentum_error = std::max(t.momentum_error, std::sqrt(sx * sx + sy * sy + sz * sz) * 1000.0 / opt.u);
  t.charge += z != opt.z;
  t.baryon += a != opt.a;
}

// One de-excitation of the nucleus at rest, as an interaction hands it over.
void full_event(FullTally& t, double m0) {
  for (;;) {
    nucleus_at_rest(m0);
    FHEAVY.npheav = 0;
    CMBLNC.kpprct = 0;
    CMBLNC.llprct = -1;
    CMBLNC.lresmp = false;
    const double e_in = (FRBKCM.lncmss ? RESNUC.amnres : RESNUC.ammres) + GENSTK.tvcms;
    evevap(1.0);
    if (CMBLNC.lresmp) {
      ++t.resamplings;
      continue;
    }
    check_full(t, e_in);
    ++t.events;
    return;
  }
}

void full_stage() {
  const double m0 = set_up_stage();
  if (m0 <= 0.0) zqabrt("ZQEVAP", "NO SUCH NUCLEUS");
  Parevt& p = PAREVT;
  p.levprt = p.ldeexg = p.lheavy = true;
  FullTally t;
  const auto start = std::chrono::steady_clock::now();
  for (int ev = 1; ev <= opt.events; ++ev) full_event(t, m0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(t.events);
  static constexpr const char* kNames[7] = {nullptr, "neutrons", "protons", "deuterons", "tritons", "helium3",
                                            "alphas"};
  line("events", t.events);
  line("photons", t.photons / n);
  for (int k = 1; k <= 6; ++k) line(kNames[k], t.kinds[k] / n);
  line("heavy_fragments", t.heavy / n);
  line("kinetic_MeV", t.kinetic / n);
  line("fission_fraction", t.fissions / n);
  line("heavy_kinds_per_fission", t.fissions > 0 ? double(t.fission_kinds) / t.fissions : 0.0);
  line("residual_A", t.residual_a / n);
  line("gamma_energy_MeV", t.gamma / n);
  line("residual_excitation_MeV", t.residual_u / n);
  closing_lines(t.resamplings, t.energy_error, t.momentum_error, t.charge, t.baryon, n, seconds);
}

// The coalescence stage: a proton on (A, Z) left P protons and N neutrons
// on GENSTK and a residual of excitation U at rest; clscst then runs on
// them and its result is checked against the totals.
struct CoalTally {
  long events = 0, resamplings = 0, like = 0, charge = 0, baryon = 0;
  long kinds[4] = {};  // deuterons, tritons, helium-3, alphas
  double energy_error = 0.0, momentum_error = 0.0;
};

// GENSTK plus the residual against the totals of the event.
void check_coalesce(CoalTally& t) {
  const Cmblnc& b = CMBLNC;
  const CoalesceSums s = stack_and_residual();
  for (int kp = 1; kp <= GENSTK.np; ++kp) {
    const int k = PART.iptokp[GENSTK.kpart[kp]];
    if (k <= -3 && k >= -6) ++t.kinds[-3 - k];
    if (k == -1 || k == -2) ++t.like;
  }
  t.energy_error = std::max(t.energy_error, std::fabs(s.e - b.ettot) / b.ettot);
  const double dp = std::sqrt((s.px - b.pxttot) * (s.px - b.pxttot) + (s.py - b.pyttot) * (s.py - b.pyttot) +
                              (s.pz - b.pzttot) * (s.pz - b.pzttot));
  t.momentum_error = std::max(t.momentum_error, dp / b.ettot);
  t.charge += s.z != opt.z + 1;
  t.baryon += s.a != opt.a + 1;
}

void coalesce_stage() {
  set_up_stage();
  if (opt.a < 1 || opt.z < 0 || opt.a + 1 - opt.protons - opt.neutrons < 1 || opt.z + 1 - opt.protons < 0)
    zqabrt("ZQEVAP", "NO SUCH NUCLEUS");
  Clsccm& c = CLSCCM;
  c.lclscn = c.laclsc = true;
  c.ndclsc = 1;
  PARNUC.kpori = 1, PARNUC.ibori = 1;
  CURRPT.iptcur = 2, CURRPT.ichcur = opt.z;
  const double radius = opt.radius > 0.0 ? opt.radius : 1.12 * std::cbrt(static_cast<double>(opt.a));
  CoalTally t;
  const auto start = std::chrono::steady_clock::now();
  for (int ev = 1; ev <= opt.events; ++ev) {
    for (;;) {
      coalesce_event({opt.a, opt.z, opt.protons, opt.neutrons, opt.u, opt.temperature, radius});
      clscst(1.0, opt.final);
      if (!CMBLNC.lresmp) break;
      ++t.resamplings;
    }
    check_coalesce(t);
    ++t.events;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double n = static_cast<double>(t.events);
  line("events", t.events);
  line("deuterons", t.kinds[0] / n);
  line("tritons", t.kinds[1] / n);
  line("helium3", t.kinds[2] / n);
  line("alphas", t.kinds[3] / n);
  line("like_nucleon_clusters", t.like);
  closing_lines(t.resamplings, t.energy_error, t.momentum_error, t.charge, t.baryon, n, seconds);
}

void body() {
  cmsppr();
  if (opt.tables) print_tables();
  else if (opt.barrier) barrier_stage();
  else if (opt.density) density_stage();
  else if (opt.chain) chain_stage();
  else if (opt.gamma) gamma_stage();
  else if (opt.full) full_stage();
  else if (opt.coalesce) coalesce_stage();
  else breakup_stage();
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
