// Test driver of the intranuclear cascade, for checks of what no deck can
// show yet. It sets up as a run does (the particle tables, the nuclear data
// file and the de-excitation set-up found as the program finds them, the
// generator seeded as the RANDOMIZ card seeds it; the main output goes to
// fort.11 of the working directory), runs many interactions of one
// projectile along +z on one target nucleus through virnak, generating an
// event again while the cascade asks for it, checks every event's energy,
// momentum, charge and baryon number against the initial state, and writes
// its figures on standard output as "name value" lines. Equal arguments
// give equal lines.
//
//   zqcasc --target A,Z --proj KP --ekin E [--events N] [--seed S] [--coalesce] [--photonuclear]
//   zqcasc --preeq --residual A,Z --excitation E --excitons NN,NP,NH [--events N] [--seed S]
//
// --photonuclear (with --proj 7) hands the photon to the photonuclear event
// routine phncev instead, with all four components of the target's
// photonuclear cross section, as the transport hands a shower photon over;
// the balance is then checked against the photon and the target at rest.
// --coalesce switches coalescence on as PHYSICS COALESCE does; the light
// clusters per event (deuterons, tritons, helium-3, alphas) are counted on
// GENSTK and FHEAVY either way.
// The second form hands a residual at rest with excitation E (GeV) and
// NN excited neutrons, NP excited protons and NH holes straight to the
// exciton stage (preeq_mode.cpp); the starts inside the nucleus are the
// modes of zqcasc_starts.cpp (--nutape, --ncdcy).
//
// Built with the test suites only; not installed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "cascade/cascade.h"
#include "casc/preeq_mode.h"
#include "casc/preeq_setup.h"
#include "casc/starts.h"
#include "events/events.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "run/setup_services.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genflg.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/ioprcm.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "transport/kaskad_event_services.h"
#include "xsection/photonuclear.h"
#include "runtime/abort.h"
#include "xsection/xsection.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace {

using namespace zqora;

constexpr const char* kUsage =
    "usage: zqcasc --target A,Z --proj KP --ekin E [--events N] [--seed S] [--coalesce] [--photonuclear]\n"
    "       zqcasc --preeq --residual A,Z --excitation E --excitons NN,NP,NH [--events N] [--seed S]";
constexpr int kMaxResamples = 1000;

struct Options {
  int a = 0, z = 0, proj = 0;
  double ekin = 0.0;
  int events = 1000, seed = 1;
  bool coalesce = false;
  bool photonuclear = false;
};
Options opt;
bool preeq = false;
PreeqOptions popt;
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

bool read_target(std::string_view s) {
  const std::size_t c = s.find(',');
  if (c == std::string_view::npos) return false;
  if (!read_int(s.substr(0, c), opt.a) || !read_int(s.substr(c + 1), opt.z)) return false;
  return opt.a >= 1 && opt.a <= 260 && opt.z >= 0 && opt.z <= opt.a && (opt.a > 1 || opt.z == 1 || opt.z == 0);
}

// A projectile: an entry of the particle table with a transport code.
bool read_projectile(std::string_view s) {
  return read_int(s, opt.proj) && opt.proj >= KPLOW && opt.proj <= KPHIGH && opt.proj != 0 &&
         PART.kptoip[opt.proj] != 0;
}

// "a,b" or "a,b,c" into the given integers.
bool read_ints(std::string_view s, std::initializer_list<int*> out) {
  std::size_t k = 0;
  for (int* v : out) {
    const std::size_t c = ++k < out.size() ? s.find(',') : std::string_view::npos;
    if (k < out.size() && c == std::string_view::npos) return false;
    if (!read_int(s.substr(0, c), *v)) return false;
    s = c == std::string_view::npos ? std::string_view{} : s.substr(c + 1);
  }
  return true;
}

bool read_real(std::string_view s, double& v) {
  char* end = nullptr;
  const std::string t(s);
  v = std::strtod(t.c_str(), &end);
  return !t.empty() && *end == '\0' && std::isfinite(v) && v >= 0.0;
}

bool parse_preeq(int argc, char** argv) {
  bool residual = false, excitation = false, excitons = false;
  PreeqOptions& p = popt;
  for (int i = 2; i < argc; i += 2) {
    const std::string_view key = argv[i];
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[i + 1];
    if (key == "--residual") {
      residual = read_ints(val, {&p.a, &p.z}) && p.a >= 1 && p.a <= 260 && p.z >= 0 && p.z <= p.a;
      if (!residual) return false;
    } else if (key == "--excitation") {
      excitation = read_real(val, p.excitation) && p.excitation <= 1.0;
      if (!excitation) return false;
    } else if (key == "--excitons") {
      excitons = read_ints(val, {&p.nn, &p.np, &p.nh}) && p.nn >= 0 && p.np >= 0 && p.nh >= 0 &&
                 p.nn + p.np + p.nh <= 100;
      if (!excitons) return false;
    } else if (key == "--events") {
      if (!read_int(val, p.events) || p.events < 1) return false;
    } else if (key == "--seed") {
      if (!read_int(val, opt.seed)) return false;
    } else {
      return false;
    }
  }
  return residual && excitation && excitons;
}

bool parse(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "--preeq") return preeq = parse_preeq(argc, argv);
  bool target = false, proj = false, ekin = false;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view key = argv[i];
    if (key == "--coalesce" || key == "--photonuclear") {
      (key == "--coalesce" ? opt.coalesce : opt.photonuclear) = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[i + 1];
    if (key == "--target") {
      if (!read_target(val)) return false;
      target = true;
    } else if (key == "--proj") {
      if (!read_projectile(val)) return false;
      proj = true;
    } else if (key == "--ekin") {
      char* end = nullptr;
      const std::string t(val);
      opt.ekin = std::strtod(t.c_str(), &end);
      if (t.empty() || *end != '\0' || !std::isfinite(opt.ekin) || opt.ekin < 0.0) return false;
      ekin = true;
    } else if (key == "--events") {
      if (!read_int(val, opt.events) || opt.events < 1) return false;
    } else if (key == "--seed") {
      if (!read_int(val, opt.seed)) return false;
    } else {
      return false;
    }
  }
  if (opt.photonuclear && opt.proj != 7) return false;
  return target && proj && ekin;
}

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

void set_up() {
  cmsppr();
  ncdtrd();
  pisgrd();
  incini();
  derive_paprop();
  event_model_tables();
  int inseed = 1;
  rninit(inseed, opt.seed > 0 ? opt.seed : -1, 0, 0);
  if (opt.coalesce) {
    // As the PHYSICS card with SDUM COALESCE sets it.
    CLSCCM.lclscn = CLSCCM.laclsc = true;
    CLSCCM.ndclsc = 1;
  }
  // The target's tables stored as a run stores those of its materials.
  if (!preeq) pisgrd();
  if (!preeq && opt.a > 1) build_nucleus(opt.a, opt.z);
}

// The target and the initial state of one interaction, as the interaction
// dispatcher sets them: projectile along +z on the target at rest.
void initial_state() {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  Genstk& g = GENSTK;
  const double m = PART.am[opt.proj];
  const double p = opt.ekin > 0.0 ? std::sqrt(opt.ekin * (opt.ekin + 2.0 * m)) : 0.0;
  r = Resnuc{};
  r.ibtar = opt.a, r.ichtar = opt.z;
  r.amntar = nuclear_mass(opt.a, opt.z);
  r.ammtar = amnama(r.amntar, opt.a, opt.z);
  r.anow = opt.a, r.znow = opt.z;
  b = Cmblnc{};
  b.pttot = b.pzttot = p;
  b.ettot = opt.ekin + m + r.amntar;
  b.umoini = std::sqrt((b.ettot - p) * (b.ettot + p));
  b.eotest = b.ettot;
  b.ichtot = opt.z + PART.ich[opt.proj];
  b.ibtot = opt.a + PART.ibar[opt.proj];
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
  FHEAVY.npheav = 0;
  // A light-ion projectile's A and Z, as the interaction dispatcher gives
  // them to the cascade.
  if (std::abs(PART.ibar[opt.proj]) >= 2) {
    IOPRCM.ibion = PART.ibar[opt.proj];
    IOPRCM.ichion = PART.ich[opt.proj];
  }
}

double projectile_momentum() {
  const double m = PART.am[opt.proj];
  return opt.ekin > 0.0 ? std::sqrt(opt.ekin * (opt.ekin + 2.0 * m)) : 0.0;
}

struct Tally {
  long resamplings = 0, charge = 0, baryon = 0;
  long neutrons = 0, protons = 0, pions = 0, others = 0, fragments = 0;
  long clusters[4] = {};  // deuterons, tritons, helium-3, alphas
  long photons = 0;
  double energy_error = 0, momentum_error = 0, residual_a = 0, residual_z = 0, excitation = 0;
  double neutron_ekin = 0, proton_ekin = 0, photon_energy = 0;
  std::map<std::pair<int, int>, long> residuals;  // (A, Z) of the residual -> events
};

// Mass of a GENSTK entry of transport code ip and of FHEAVY kind k.
double entry_mass(int ip) { return PART.am[PART.iptokp[ip]]; }
double fragment_mass(int k) { return FRBKCM.lncmss ? FHEAVY.amnhea[k] : FHEAVY.amheav[k]; }

// The products of one event (GENSTK from entry 1, FHEAVY, the residual)
// against the initial state.
void score(Tally& t, int ichtot, int ibtot) {
  const Genstk& g = GENSTK;
  const Fheavy& f = FHEAVY;
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  double e = 0, px = 0, py = 0, pz = 0;
  long q = 0, a = 0;
  for (int i = 1; i <= g.np; ++i) {
    const int ip = g.kpart[i], kp = PART.iptokp[ip];
    e += g.tki[i] + entry_mass(ip);
    px += g.plr[i] * g.cxr[i], py += g.plr[i] * g.cyr[i], pz += g.plr[i] * g.czr[i];
    q += PART.ich[kp], a += PART.ibar[kp];
    if (ip == 8) ++t.neutrons, t.neutron_ekin += g.tki[i];
    else if (ip == 1) ++t.protons, t.proton_ekin += g.tki[i];
    else if (ip == 13 || ip == 14 || ip == 23) ++t.pions;
    else ++t.others;
    if (ip == 7) ++t.photons, t.photon_energy += g.tki[i];
    if (ip >= -6 && ip <= -3) ++t.clusters[-3 - ip];
  }
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    e += f.tkheav[i] + fragment_mass(k);
    px += f.pheavy[i] * f.cxheav[i], py += f.pheavy[i] * f.cyheav[i], pz += f.pheavy[i] * f.czheav[i];
    q += f.icheav[k], a += f.ibheav[k];
    if (k >= 3 && k <= 6) ++t.clusters[k - 3];
  }
  t.fragments += f.npheav;
  if (r.ibres >= 1) {
    e += (FRBKCM.lncmss ? r.amnres : r.ammres) + g.tvcms + r.ekres;
    px += r.pxres, py += r.pyres, pz += r.pzres;
    q += r.icres, a += r.ibres;
    t.residual_a += r.ibres, t.residual_z += r.icres, t.excitation += g.tvcms;
    ++t.residuals[{r.ibres, r.icres}];
  }
  const double dx = px - b.pxttot, dy = py - b.pyttot, dz = pz - b.pzttot;
  t.energy_error = std::max(t.energy_error, std::fabs(e - b.ettot) / b.ettot);
  t.momentum_error = std::max(t.momentum_error, std::sqrt(dx * dx + dy * dy + dz * dz) / b.ettot);
  t.charge += q != ichtot;
  t.baryon += a != ibtot;
}

void report(const Tally& t) {
  const double n = opt.events;
  put("events", n);
  put("resamplings", static_cast<double>(t.resamplings));
  put("max_energy_error", t.energy_error);
  put("max_momentum_error", t.momentum_error);
  put("charge_violations", static_cast<double>(t.charge));
  put("baryon_violations", static_cast<double>(t.baryon));
  put("neutrons_per_event", t.neutrons / n);
  put("protons_per_event", t.protons / n);
  put("pions_per_event", t.pions / n);
  put("others_per_event", t.others / n);
  put("fragments_per_event", t.fragments / n);
  put("mean_residual_A", t.residual_a / n);
  put("mean_residual_Z", t.residual_z / n);
  put("mean_excitation_GeV", t.excitation / n);
  put("deuterons_per_event", t.clusters[0] / n);
  put("tritons_per_event", t.clusters[1] / n);
  put("helium3_per_event", t.clusters[2] / n);
  put("alphas_per_event", t.clusters[3] / n);
  // The tracking inside the nucleus: trackings ended by the bound on their
  // steps, and the most refused collision candidates of one tracking.
  const NwiselDiagnostics& d = nwisel_diagnostics();
  put("tracking_step_bounds", static_cast<double>(d.bound_hits));
  put("max_refusals_per_tracking", static_cast<double>(d.max_call_refusals));
}

// The material of the photonuclear mode: the target nucleus alone.
constexpr int kMaterial = 3;

// One photonuclear event of the photon along +z on the target, the target
// preset with its partial cross sections as the shower's hand-over leaves
// them; the initial state in CMBLNC for the balance of score().
void photonuclear_event() {
  Resnuc& r = RESNUC;
  r = Resnuc{};
  r.ibtar = opt.a, r.ichtar = opt.z;
  xtgnuc(opt.ekin, opt.a, opt.z);
  GENSTK.np = GENSTK.np0 = 0;
  FHEAVY.npheav = 0;
  phncev(7, opt.ekin, opt.ekin, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, 1000000000 + kMaterial);
  Cmblnc& b = CMBLNC;
  b.pxttot = b.pyttot = 0.0, b.pzttot = b.pttot = opt.ekin;
  b.ettot = opt.ekin + r.amntar;
}

void photonuclear_body(Tally& t) {
  Zqxmat& m = ZQXMAT;
  m.ztar[kMaterial] = opt.z, m.mssnum[kMaterial] = opt.a, m.amss[kMaterial] = opt.a;
  m.rho[kMaterial] = 1.0;
  GENFLG.levpgn = true, GENFLG.laltgn = false;
  PAREVT.levfin = false;
  for (int ev = 0; ev < opt.events; ++ev) {
    photonuclear_event();
    score(t, opt.z, opt.a);
  }
}

// The figures of the photonuclear mode that follow the others: photons per
// event, mean kinetic energies of the neutrons and protons, mean photon
// energy, and the residual nuclei as "residual_A_Z share" lines.
void report_photonuclear(const Tally& t) {
  const double n = opt.events;
  put("photons_per_event", t.photons / n);
  put("neutron_mean_ekin_GeV", t.neutrons > 0 ? t.neutron_ekin / t.neutrons : 0.0);
  put("proton_mean_ekin_GeV", t.protons > 0 ? t.proton_ekin / t.protons : 0.0);
  put("photon_mean_energy_GeV", t.photons > 0 ? t.photon_energy / t.photons : 0.0);
  for (const auto& [az, count] : t.residuals) {
    const std::string name = "residual_" + std::to_string(az.first) + "_" + std::to_string(az.second);
    put(name.c_str(), count / n);
  }
}

void body() {
  set_up();
  if (preeq) {
    run_preeq(popt);
    return;
  }
  Tally t;
  if (opt.photonuclear) {
    photonuclear_body(t);
    report(t);
    report_photonuclear(t);
    return;
  }
  const double p = projectile_momentum();
  for (int ev = 0; ev < opt.events; ++ev) {
    int tries = 0;
    for (;;) {
      initial_state();
      const int ichtot = CMBLNC.ichtot, ibtot = CMBLNC.ibtot;
      virnak(opt.proj, opt.ekin, p, 0.0, 0.0, 1.0, 1.0);
      if (!CMBLNC.lresmp) {
        score(t, ichtot, ibtot);
        break;
      }
      ++t.resamplings;
      if (++tries > kMaxResamples) {
        std::fflush(stdout);
        std::fprintf(stderr, "zqcasc: event %d resampled more than %d times\n", ev + 1, kMaxResamples);
        too_many_resamples = true;
        return;
      }
    }
  }
  report(t);
}

}  // namespace

int main(int argc, char** argv) {
  const bool starts = starts_named(argc, argv);
  if (!(starts ? starts_parse(argc, argv) : parse(argc, argv))) {
    std::fprintf(stderr, "%s\n", starts ? starts_usage() : kUsage);
    return 1;
  }
  trapfpe();
  f_setsig();
  int status = run_program(starts ? starts_body : body);
  std::fflush(stdout);
  if (!zqora::close_all_units()) status = 1;
  if (too_many_resamples) status = 1;
  return status;
}
