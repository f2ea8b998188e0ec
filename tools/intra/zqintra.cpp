// Test driver of the services of the intranuclear transport: runs them on
// set values and prints what they give, one "name value" line each (15
// significant digits), for the test suites to compare with figures worked
// out by hand. Not a program feature: built with the test suites only,
// never installed.
//
//   zqintra funcs [--seed S]
//       the generator started from seed S (1) as the RANDOMIZ card starts
//       it, the particle table and the option digits as at a run's first
//       event; the Fermi-gas correlation at 0 and at the first zero of j1,
//       the n-p Pauli share of the full and of an empty window (0.1 GeV),
//       the correlation length of the initial options, the mean formation
//       length of 1e5 pi+ of 1 GeV/c with a generator time of 2 fm/c, and
//       the mean absorption cosines of 1e5 pi+ and pi0 of 0.1 GeV on a
//       proton-neutron pair (first outgoing nucleon a proton).
//
//   zqintra path --A A --Z Z --code KP --ekin T --b B [--uniform] [--v0 V]
//                [--straight] [--seed S]
//       the run's nuclear set-up and the isotope (A, Z) made current in
//       table set 2 with the potential tables of particle KP of T GeV;
//       --uniform replaces them by a sharp sphere of radius 1.12 A^(1/3) fm
//       (20 equal bins, 20 more of potential 0 out to twice the radius,
//       0.16 nucleons/fm^3, potential minus Fermi energy minus 0.008 GeV,
//       or V with --v0, no Coulomb). The projectile along +x with impact
//       parameter B along +y enters as the projectile entry brings it in
//       and is stepped chord by chord (straight with --straight) until it
//       moves outwards beyond the potential bins: path, turning radius,
//       deflection and the drifts of E + V and of the angular momentum.
//
//   zqintra coulomb --A A --Z Z --code KP --ekin T --b B [--seed S]
//       the same set-up; the projectile along +z with impact parameter B
//       along +x brought to its entry point; the Coulomb strength, entry
//       radius, focusing factor, largest impact parameter and how well the
//       entry point lies on the orbit.
//
//   zqintra glauber --A A --Z Z --code KP --plab P --events N [--uniform]
//                   [--length L] [--seed S]
//       N Glauber configurations of projectile KP (a transport code) of
//       momentum P GeV/c on the nucleus (A, Z), as tools/intra/glauber_probe.h
//       builds them (--uniform: uniform proton and neutron densities inside
//       the table radius; --length: the Glauber length at entry, L fm, in
//       place of the projectile's own): the means of the hit nucleons, of
//       the collision points found and of their expected number along the
//       straight path, the sea pairs and their flavours, the clusters
//       removed, the valence clusters short of mass, and the counts of
//       configurations that break the x sum, the list counts or the
//       cluster thresholds.
//
//   zqintra entry --A A --Z Z --code KP --ekin T --events N [--locate]
//                 [--sigma S] [--seed S]
//       the run's data and the nucleus (A, Z) (A = 1: a free nucleon);
//       N interactions of projectile KP of T GeV along +z, one bimsel each
//       (--locate: locate-only mode; --sigma: every cross section S mb
//       elastic on both kinds): the partial-wave radius and geometric
//       cross section, the reaction cross section 10 siggeo N / sum of the
//       trial weights 1/opacty, the mean trials, the share of trials that
//       miss the density, the Pauli rejections of the locate-only test, the
//       proton share of the partners against its expected value at the
//       collision bins, the events below the barrier, the absorptions and
//       the mean unsmeared impact parameter of the trials.
//
//   zqintra rest --A A --Z Z --code KP --events N [--seed S]
//       N particles KP at rest in (A, Z), each through bimsel: the shares
//       of starts on one nucleon, on a pair, of radiative pi- capture and
//       of single-proton mu- capture, of strangeness exchange and of
//       annihilation, the mean radius of the start, whether every motion is
//       exactly opposite to the start's direction, and the restarts.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <algorithm>
#include <numbers>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/intra_services.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "cascade/medium.h"
#include "common/chain_setup.h"
#include "input/paprop.h"
#include "intra/collision_point.h"
#include "intra/projectile.h"
#include "nucmod/entrance.h"
#include "records/blnkcm.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/paprop.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/potart.h"
#include "records/nucgii.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/variates.h"
#include "runtime/abort.h"
#include "runtime/random.h"

using namespace zqora;

namespace {

int g_seed = 1;
constexpr int kSamples = 100000;

void put(const std::string& name, double v) {
  std::printf("%s %.15g\n", name.c_str(), v);
  std::fflush(stdout);
}

// Mean absorption cosine of pion kp with 0.1 GeV in the pair's rest frame.
double mean_cstabs(int kp) {
  const double m = PAPROP.am[kp];
  const double md = PAPROP.am[1] + PAPROP.am[8];
  const double umo = std::sqrt(m * m + md * md + 2.0 * md * (m + 0.1));
  double s = 0.0;
  for (int i = 0; i < kSamples; ++i) s += cstabs(kp, 1, 8, 1, umo, md);
  return s / kSamples;
}

double mean_rtaufr() {
  NUCGE2.pcmsbg = -1e30;
  const double m = PAPROP.am[13];
  double s = 0.0;
  for (int i = 0; i < kSamples; ++i) s += rtaufr(13, m, 0.16, 1.0, PARNUC.taufor, 2.0, 0.0, 0.0, false);
  return s / kSamples;
}

void funcs() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  derive_paprop();
  dflgft();
  put("fpauco_0", fpauco(0.0));
  put("fpauco_j1zero", fpauco(4.493409457909064));
  put("paufnp_full", paufnp(0.1, -1.0, 1.0));
  put("paufnp_zero", paufnp(0.1, 0.3, 0.3));
  put("rnccrr_default_fm", rnccrr(1, 0.16, 0.16, 0.0, false));
  put("rtaufr_mean_fm", mean_rtaufr());
  put("cstabs_mean_piplus", mean_cstabs(13));
  put("cstabs_mean_pizero", mean_cstabs(23));
}

// --- path and coulomb -------------------------------------------------------

struct Options {
  int a = 0, z = 0, code = 0;
  double ekin = -1, b = -1, v0 = 0;
  bool uniform = false, straight = false, have_v0 = false;
  // track
  int events = 0;
  double sigma = -1;
  bool rest = false, random_start = false, refuse = false;
  // entry
  bool locate = false;
};
Options opt;

constexpr double kHbarc = 0.197327053;  // GeV fm

// The bin radii the stepping is handed: the stored table of set 2, or the
// sharp sphere of --uniform.
std::vector<double> g_radii;

// A run's nuclear set-up up to the isotope tables, then (A, Z) stored and
// made current in table set 2 with the potential tables of the projectile.
void set_up_nucleus_at(double t_kin) {
  build_target(opt.a, opt.z);
  dflgft();
  projectile_tables(opt.code, t_kin);
  const int nc = NCSFTA.mcsfbn[2];
  const double* r = &BLNKCM.gmstor(NCSFTA.isfrat[2]);
  g_radii.assign(r, r + nc + 1);
}
void set_up_nucleus() { set_up_nucleus_at(opt.ekin); }

// --uniform: a sharp sphere of radius 1.12 A^(1/3) fm in 20 equal bins,
// 20 more bins of potential 0 out to twice the radius.
void make_uniform() {
  constexpr int kInside = 20, kAll = 40;
  constexpr double kRho = 0.16, kBinding = 0.008;
  const double big_r = 1.12 * std::cbrt(static_cast<double>(opt.a));
  Ncsfta& t = NCSFTA;
  t.mrsfbn[2] = t.mvsfbn[2] = kInside;
  t.mcsfbn[2] = kAll;
  g_radii.assign(kAll + 1, 0.0);
  for (int k = 0; k <= kAll; ++k) g_radii[k] = big_r * k / kInside;
  for (int k = 0; k <= kAll; ++k) BLNKCM.gmstor(t.isfrat[2] + k) = g_radii[k];
  const int kind = PART.iich[opt.code] > 0 ? 1 : 2;
  const double share[2] = {static_cast<double>(opt.z) / opt.a, static_cast<double>(opt.a - opt.z) / opt.a};
  const double pf = kHbarc * std::cbrt(3.0 * std::numbers::pi * std::numbers::pi * kRho * share[kind - 1]);
  const double m = PART.am[opt.code];
  const double tf = std::sqrt(pf * pf + m * m) - m;
  const double u = opt.have_v0 ? opt.v0 : -(tf + kBinding);
  Nucpot& p = NUCPOT;
  p.rhoeff = {};
  p.vptbpr = {};
  p.rdbnmd = {};
  for (int k = 1; k <= kInside; ++k) {
    p.vptbpr[k] = u;
    p.rhoeff(k, 1) = kRho * share[0];
    p.rhoeff(k, 2) = kRho * share[1];
  }
  p.vptbpr[0] = u;
  for (int k = 1; k <= kAll; ++k) p.rdbnmd[k] = 0.5 * (g_radii[k - 1] + g_radii[k]);
  p.vprnuc = u, p.bnddff = 0.0, p.radeff = big_r;
  Nucsft& f = NUCSFT;
  f.ravpot[2] = big_r;
  f.zvpcou[2] = f.vcoumx[2] = f.v0ccou[2] = 0.0;
  NUCGEO.radtot[2] = big_r;
  for (int k = 1; k <= 2; ++k) {
    NUCLEV.rusnuc(k, 2) = big_r;
    f.bnvpsf(k, 2) = NUCGEO.bnenrg(k, 2) = kBinding;
  }
  NUCGEO.bnenrg(3, 2) = kBinding;
}

double angle_deg(const double (&u)[3], const double (&v)[3]) {
  const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2], cz = u[0] * v[1] - u[1] * v[0];
  return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) * 180.0 /
         std::numbers::pi;
}

// The figures of one path, gathered chord by chord.
struct PathFigures {
  int chords = 0, reflections = 0;
  double path = 0, closest = 1e30, energy_drift = 0, angmom_drift = 0;
};

// One sbcomp call and what it tells of the path.
void step(PathFigures& f, double e0) {
  const Ncsfta& t = NCSFTA;
  const Lbrctr& b = LBRCTR;
  const int bin = NUCSFT.isfint;
  const bool inward = NUCSFX.lingng;
  const double l_before = b.angmom;
  double dcurbn = 0, sbbin = 0, sdbin = 0;
  const double zero = 0.0;
  const bool lstrtr = opt.straight;
  const double* r = g_radii.data();
  sbcomp(dcurbn, sbbin, sdbin, t.mrsfbn[2], t.mvsfbn[2], t.mcsfbn[2], t.nsfrht[2], zero, zero, zero, r, r, r, r, r,
         lstrtr);
  if (NUCSFT.isfint == bin) ++f.reflections;
  f.closest = std::min(f.closest, b.rgiven);
  if (dcurbn > 0.0) {
    ++f.chords;
    if (NUCGE3.isfcol <= t.mvsfbn[2]) f.path += dcurbn;
    if (inward && !NUCSFX.lingng && NUCSFT.isfint != bin) f.closest = std::min(f.closest, b.angmom / NUCSFX.pcursf);
  }
  f.energy_drift = std::max(f.energy_drift, std::abs(b.egiven + b.vgiven - e0) / e0);
  if (b.angmom > 0.0 && b.angmom == l_before)
    f.angmom_drift = std::max(f.angmom_drift, std::abs(b.rgiven * b.pphgvn - b.angmom) / b.angmom);
}

void path() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  set_up_nucleus();
  if (opt.uniform) make_uniform();
  aim_projectile({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, opt.b);
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  reset_track_corrections();
  const Ncsfta& t = NCSFTA;
  const double* r = g_radii.data();
  if (opt.straight)
    NUCGE2.bimptr = bimstr(t.mrsfbn[2], t.mvsfbn[2], t.mcsfbn[2], r, r, r);
  else
    NUCGE2.bimptr = bimcal(t.mrsfbn[2], t.mvsfbn[2], t.mcsfbn[2], r, r, r);
  const Lbrctr& b = LBRCTR;
  const double e0 = b.egiven + b.vgiven;
  const double m = PART.am[opt.code];
  const double u0[3] = {NUCSFX.ucursf, NUCSFX.vcursf, NUCSFX.wcursf};
  PathFigures f;
  f.closest = b.rgiven;
  constexpr int kMostCalls = 100000;
  int calls = 0;
  do {
    step(f, e0);
    if (++calls > kMostCalls) zqabrt("ZQINTR", "PATH DOES NOT LEAVE");
  } while (NUCSFX.lingng || NUCSFT.isfint <= t.mvsfbn[2]);
  fscomp(1, false);
  const double u1[3] = {NUCSFX.ucursf, NUCSFX.vcursf, NUCSFX.wcursf};
  const double e1 = e0 - NUCPOT.vptbpr[1];
  put("radius_fm", g_radii[t.mvsfbn[2]]);
  put("b_fm", opt.b);
  put("p_out_GeV", b.ppat00);
  put("p_in_GeV", std::sqrt(std::max((e1 - m) * (e1 + m), 0.0)));
  put("chords", f.chords);
  put("reflections", f.reflections);
  put("path_fm", f.path);
  put("closest_approach_fm", f.closest);
  put("deflection_deg", angle_deg(u0, u1));
  put("max_energy_drift", f.energy_drift);
  put("max_angmom_drift", f.angmom_drift);
}

void coulomb() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  set_up_nucleus();
  aim_projectile({0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, opt.b);
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  const Lbrctr& b = LBRCTR;
  const Nucsfx& x = NUCSFX;
  const double p2 = b.pgiven * b.pgiven;
  const double rx = x.xcursf, ry = x.ycursf, rz = x.zcursf;
  const double px = x.pcursf * x.ucursf, py = x.pcursf * x.vcursf, pz = x.pcursf * x.wcursf;
  const double lx = ry * pz - rz * py - b.angmom * b.uangmo;
  const double ly = rz * px - rx * pz - b.angmom * b.vangmo;
  const double lz = rx * py - ry * px - b.angmom * b.wangmo;
  put("coulpt_GeVfm", b.coulpt);
  put("rgiven_fm", b.rgiven);
  put("bfcmax", bfcmax);
  put("bimmax_fm", NUCPWI.bimmax);
  const double orbit = std::abs(b.pprgvn * b.pprgvn + b.pphgvn * b.pphgvn - p2);
  put("orbit_error", p2 > 0.0 ? orbit / p2 : orbit);
  put("angmom_error", b.angmom > 0.0 ? std::sqrt(lx * lx + ly * ly + lz * lz) / b.angmom : 0.0);
}


// --- track ------------------------------------------------------------------

// A fresh nucleus for the next event: no collision recorded yet.
void fresh_nucleus() {
  nclvin();
  Nucgii& h = NUCGII;
  h.nuscin[2] = 0;
  h.nncexi(0, 2) = h.nncexi(1, 2) = 0;
  h.agexin(0, 2) = h.agexin(1, 2) = 0.0;
  NUCFLG.clear_channels();
  NUCGEO.ntargt[2] = 0;
  TMPNUC.nsavin = 0;
}

// A point drawn from the nucleon density of the tables.
double density_radius() {
  const int n = NCSFTA.mrsfbn[2];
  const double target = zqrndm() * rhittb(n);
  for (int i = 1; i <= n; ++i)
    if (target < rhittb(i)) {
      const double lo = i > 1 ? rhittb(i - 1) : 0.0;
      return radtba(i) + (radtbb(i) - radtba(i)) * (target - lo) / (rhittb(i) - lo);
    }
  return radtbb(n);
}

// Slot 1 filled with the particle at its start.
void place_particle(double t_kin) {
  const int k = 1;
  Parnuc& s = PARNUC;
  const double m = PART.am[opt.code];
  double ux = 0, uy = 0, uz = 0, dx = 0, dy = 0, dz = 0;
  raco(ux, uy, uz);
  const double r = opt.random_start ? density_radius() : 0.01;
  s.xstnuc[k] = r * ux, s.ystnuc[k] = r * uy, s.zstnuc[k] = r * uz, s.rstnuc[k] = r;
  int bin = 1;
  while (bin < NCSFTA.mcsfbn[2] && radtbb(bin) < r) ++bin;
  s.isfnuc[k] = bin;
  raco(dx, dy, dz);
  const double p = t_kin > 0.0 ? std::sqrt(t_kin * (t_kin + 2.0 * m)) : 0.0;
  s.pnucl[k] = p;
  s.pxnucl[k] = p * dx, s.pynucl[k] = p * dy, s.pznucl[k] = p * dz;
  s.ennuc[k] = m + t_kin;
  s.kpnucl[k] = opt.code;
  s.freepa[k] = s.taufpa[k] = 0.0;
  s.crrpap[k] = s.crrpan[k] = 100.0;
  s.agenuc[k] = 0.0;
  s.latauf[k] = false;
  s.ilinuc(k, 2) = 0;
  s.bstnuc[k] = NUCGE3.bndpot;
  s.npnuc = 1;
  NUCGE3.kprin = opt.code;
  NUCGE2.ekecon = t_kin;
  NUCGE2.pnucco = p;
  NUCGE2.wllred = 1.0;
  if (p <= 0.0) NUCGE2.cximpc = dx, NUCGE2.cyimpc = dy, NUCGE2.czimpc = dz;
}

struct Tally {
  long collisions = 0, left = 0, trapped = 0, captured = 0, decays = 0;
  long first_collisions = 0, pip_abs = 0, pip_neutron_first = 0;
  long two_nucleon = 0, three_nucleon = 0, one_nucleon = 0, strangeness_exchange = 0, annihilation = 0;
  double path_sum = 0;
  bool exit_outside = true;
};

void one_event(Tally& y, double t_kin) {
  fresh_nucleus();
  place_particle(t_kin);
  NwiselDiagnostics& d = nwisel_diagnostics();
  const long left0 = d.leaves, capt0 = d.captures;
  bool lbchck = false, ltrppd = opt.rest;
  nwisel(1, lbchck, ltrppd, 0.0);
  if (opt.refuse && !ltrppd && d.leaves == left0 && NUCGEO.ntargt[2] >= 0) {
    NUCFLG.clear_channels();
    nwinxt(lbchck, ltrppd);
  }
  if (d.first_path >= 0.0) {
    y.path_sum += d.first_path;
    ++y.first_collisions;
  } else {
    y.path_sum += d.matter_path;
  }
  if (ltrppd) {
    ++y.trapped;
  } else if (d.leaves > left0) {
    ++y.left;
    if (!(NUCGE2.bimpct > NUCPOT.radeff)) y.exit_outside = false;
  } else if (d.captures > capt0) {
    ++y.captured;
  } else if (NUCFLG.lrsdcy) {
    ++y.decays;
  } else {
    ++y.collisions;
  }
  const int n = NUCGEO.ntargt[2];
  if (!ltrppd && d.leaves == left0) {
    y.one_nucleon += n == 1, y.two_nucleon += n == 2, y.three_nucleon += n == 3;
    y.strangeness_exchange += NUCFLG.lstexc, y.annihilation += NUCFLG.lannhl;
  }
  if (opt.code == 13 && NUCFLG.lprabs && NUCGEO.ntargt[2] >= 2) {
    ++y.pip_abs;
    if (NUCGEO.knucij(1, 2) == 8) ++y.pip_neutron_first;
  }
}

void track() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  const double t_kin = opt.rest ? -0.2 : opt.ekin;
  set_up_nucleus_at(opt.rest ? 0.0 : t_kin);
  if (opt.uniform) make_uniform();
  nwisel_fixed_sigma(opt.sigma >= 0.0 ? opt.sigma * 0.1 : -1.0);
  NwiselDiagnostics& d = nwisel_diagnostics();
  d = NwiselDiagnostics{};
  Tally y;
  for (int e = 0; e < opt.events; ++e) one_event(y, t_kin);
  put("events", opt.events);
  put("collisions", y.collisions);
  put("left", y.left);
  put("trapped", y.trapped);
  put("captured", y.captured);
  put("decays", y.decays);
  put("mean_free_path_fm", y.first_collisions > 0 ? y.path_sum / y.first_collisions : 0.0);
  const double rho = NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2);
  put("expected_free_path_fm", opt.uniform && opt.sigma > 0.0 ? 1.0 / (rho * opt.sigma * 0.1) : 0.0);
  put("max_energy_drift", d.max_energy_drift);
  put("exit_outside", y.exit_outside ? 1 : 0);
  put("bound_hits", d.bound_hits);
  put("partner_neutron_first", y.pip_abs > 0 ? static_cast<double>(y.pip_neutron_first) / y.pip_abs : 0.0);
  put("proton_free_capture_bins", d.proton_free_capture_bins);
  put("one_nucleon", y.one_nucleon);
  put("two_nucleon", y.two_nucleon);
  put("three_nucleon", y.three_nucleon);
  put("strangeness_exchange", y.strangeness_exchange);
  put("annihilation", y.annihilation);
  put("refusals", d.refusals);
  put("max_sigmar", d.max_sigmar);
}

// --- entry and rest ------------------------------------------------------------

// The data of a run and the nucleus (A, Z) as the projectile entry finds
// them: stored, with the driver's flags of a hadron projectile.
void set_up_entry() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  build_target(opt.a, opt.z);
  zqtools::chain_setup();  // the sea partons of a Glauber configuration
  dflgft();
  RESNUC.ibtar = opt.a, RESNUC.ichtar = opt.z;
  NUCFLG.lpnncl[1] = true;
  NUCFLG.lpnncl[2] = opt.a == 1;
  NUCFLG.lftcur = NUCFLG.lftcmp;
  bimsel_fixed_sigma(opt.sigma);
  bimsel_diagnostics() = BimselDiagnostics{};
}

// The projectile of one interaction at kinetic energy t_kin.
void entry_projectile(double t_kin) {
  if (opt.a >= 2) fresh_nucleus();
  NUCFLG.clear_channels();
  NUCFLG.lftcur = NUCFLG.lftcmp;  // as the driver sets it after every collision
  NUCGEO.ntargt[2] = 0;
  const double m = PART.am[opt.code];
  NUCGE3.kprin = opt.code;
  NUCGE3.akprin = m;
  NUCGE2.ekecon = t_kin;
  NUCGE2.pnucco = std::sqrt(t_kin * (t_kin + 2.0 * m));
  NUCGE2.wllred = 1.0;
}

void entry() {
  set_up_entry();
  long below = 0, entered = 0, collided = 0, protons = 0, absorbed = 0;
  double wsum = 0, expected = 0;
  BimselDiagnostics& d = bimsel_diagnostics();
  for (int ev = 0; ev < opt.events; ++ev) {
    entry_projectile(opt.ekin);
    bool lbchck = opt.locate, lblwbr = false;
    bimsel(opt.code, 0.0, 0.0, 1.0, lbchck, lblwbr);
    if (lblwbr) {
      ++below;
      continue;
    }
    ++entered;
    wsum += 1.0 / NUCGE2.opacty;
    if (NUCGEO.ntargt[2] >= 1) {
      ++collided;
      protons += NUCGEO.knucij(1, 2) == 1;
      absorbed += NUCFLG.lprabs;
      if (opt.a >= 2) expected += d.last_prcolp;
      else expected += opt.z;
    }
  }
  auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
  put("events", opt.events);
  put("radsig_fm", NUCGE2.radsig);
  put("siggeo_fm2", NUCGE2.siggeo);
  put("sigma_reac_mb", ratio(10.0 * NUCGE2.siggeo * entered, wsum));
  put("mean_trials", ratio(d.trials, entered));
  put("miss_fraction", ratio(d.misses, d.trials));
  put("pauli_rejected_fraction", ratio(d.pauli_rejections, d.pauli_tests));
  put("proton_partner_fraction", ratio(protons, collided));
  put("expected_proton_partner_fraction", ratio(expected, collided));
  put("below_barrier", below);
  put("absorption_fraction", ratio(absorbed, collided));
  put("mean_trial_b_fm", ratio(d.b_sum, d.trials));
}

void rest() {
  set_up_entry();
  long single = 0, pair = 0, radiative = 0, mu_single = 0, stexc = 0, annihil = 0;
  double rsum = 0;
  bool opposite = true;
  for (int ev = 0; ev < opt.events; ++ev) {
    entry_projectile(0.0);
    bool lbchck = false, lblwbr = false;
    bimsel(opt.code, 0.0, 0.0, 1.0, lbchck, lblwbr);
    const int n = NUCGEO.ntargt[2];
    single += n == 1, pair += n == 2;
    radiative += NUCGII.iprtyp == -14001, mu_single += NUCGII.iprtyp == -11001;
    stexc += NUCFLG.lstexc, annihil += NUCFLG.lannhl;
    const Nucge2& g = NUCGE2;
    rsum += g.rimptr;
    const double du = g.cximpc + NUCGE3.ubimpc, dv = g.cyimpc + NUCGE3.vbimpc, dw = g.czimpc + NUCGE3.wbimpc;
    if (std::abs(du) > 1e-12 || std::abs(dv) > 1e-12 || std::abs(dw) > 1e-12) opposite = false;
  }
  const double n = opt.events;
  put("events", opt.events);
  put("single_fraction", single / n);
  put("pair_fraction", pair / n);
  put("radiative_fraction", radiative / n);
  put("mu_single_fraction", mu_single / n);
  put("strangeness_exchange_fraction", stexc / n);
  put("annihilation_fraction", annihil / n);
  put("mean_radius_fm", rsum / n);
  put("opposite_direction", opposite ? 1 : 0);
  put("restarts", bimsel_diagnostics().rest_restarts);
}

constexpr const char* kUsage =
    "usage: zqintra funcs [--seed S]\n"
    "       zqintra path --A A --Z Z --code KP --ekin T --b B [--uniform] [--v0 V] [--straight] [--seed S]\n"
    "       zqintra coulomb --A A --Z Z --code KP --ekin T --b B [--seed S]\n"
    "       zqintra glauber --A A --Z Z --code KP --plab P --events N [--uniform] [--length L] [--seed S]\n"
    "       zqintra track --A A --Z Z --code KP (--ekin T | --rest) --events N [--uniform] [--sigma S]\n"
    "                     [--start centre|random] [--refuse] [--seed S]\n"
    "       zqintra entry --A A --Z Z --code KP --ekin T --events N [--locate] [--sigma S] [--seed S]\n"
    "       zqintra rest --A A --Z Z --code KP --events N [--seed S]\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 1;
}

bool parse_seed(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  char* end = nullptr;
  const std::string s(text);
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 900000000) return false;
  g_seed = static_cast<int>(v);
  return true;
}

bool parse_int(std::string_view text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 9) return false;
  const std::string s(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

bool parse_real(std::string_view text, double lo, double hi, double& out) {
  if (text.empty() || text.size() > 40) return false;
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The options path, coulomb and track share: true when key is one of
// them, with ok telling whether its value was good.
bool parse_nucleus_option(std::string_view key, std::string_view val, bool& ok) {
  if (key == "--A") ok = parse_int(val, 2, 300, opt.a);
  else if (key == "--Z") ok = parse_int(val, 1, 120, opt.z);
  else if (key == "--code") ok = parse_int(val, -6, 64, opt.code);
  else if (key == "--ekin") ok = parse_real(val, 1e-6, 1e4, opt.ekin);
  else if (key == "--seed") ok = parse_seed(val);
  else return false;
  return true;
}

// The options of path (coulomb: no --uniform, --v0, --straight).
bool parse_track(int argc, char** argv, bool is_path) {
  for (int i = 2; i < argc; ++i) {
    const std::string_view key = argv[i];
    if (is_path && key == "--uniform") {
      opt.uniform = true;
      continue;
    }
    if (is_path && key == "--straight") {
      opt.straight = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[++i];
    bool ok = false;
    if (parse_nucleus_option(key, val, ok)) {
    } else if (key == "--b") ok = parse_real(val, 0.0, 1e3, opt.b);
    else if (is_path && key == "--v0") ok = opt.have_v0 = parse_real(val, -1.0, 1.0, opt.v0);
    if (!ok) return false;
  }
  const bool known = opt.code == 1 || opt.code == 8 || opt.code == 13 || opt.code == 14 || opt.code == 23;
  return opt.a > 0 && opt.z > 0 && opt.z < opt.a && known && opt.ekin > 0 && opt.b >= 0;
}

bool parse_track_command(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    const std::string_view key = argv[i];
    if (key == "--uniform" || key == "--rest" || key == "--refuse") {
      (key == "--uniform" ? opt.uniform : key == "--rest" ? opt.rest : opt.refuse) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[++i];
    bool ok = false;
    if (parse_nucleus_option(key, val, ok)) {
    } else if (key == "--events") ok = parse_int(val, 1, 100000000, opt.events);
    else if (key == "--sigma") ok = parse_real(val, 0.0, 1e5, opt.sigma);
    else if (key == "--start") ok = val == "centre" || val == "random", opt.random_start = val == "random";
    if (!ok) return false;
  }
  const bool energy = opt.rest != (opt.ekin > 0.0);
  return opt.a > 0 && opt.z > 0 && opt.z < opt.a && opt.code >= 1 && opt.events > 0 && energy;
}

// The options of entry (with_energy) and rest.
bool parse_entry_command(int argc, char** argv, bool with_energy) {
  for (int i = 2; i < argc; ++i) {
    const std::string_view key = argv[i];
    if (with_energy && key == "--locate") {
      opt.locate = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string_view val = argv[++i];
    bool ok = false;
    if (key == "--A") ok = parse_int(val, 1, 300, opt.a);
    else if (key == "--ekin") ok = with_energy && parse_real(val, 1e-6, 1e4, opt.ekin);
    else if (parse_nucleus_option(key, val, ok)) {
    } else if (key == "--events") ok = parse_int(val, 1, 100000000, opt.events);
    else if (with_energy && key == "--sigma") ok = parse_real(val, 0.0, 1e5, opt.sigma);
    if (!ok) return false;
  }
  const bool energy = !with_energy || opt.ekin > 0.0;
  return opt.a > 0 && opt.z >= 0 && opt.z <= opt.a && opt.code >= 1 && opt.events > 0 && energy;
}

}  // namespace

int glauber_command(int argc, char** argv);

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "glauber") return glauber_command(argc - 2, argv + 2);
  if (argc < 2) return usage();
  const std::string_view cmd = argv[1];
  void (*run)() = nullptr;
  if (cmd == "funcs") {
    run = funcs;
    if (argc == 4 && std::string_view(argv[2]) == "--seed") {
      if (!parse_seed(argv[3])) return usage();
    } else if (argc != 2) {
      return usage();
    }
  } else if (cmd == "path" || cmd == "coulomb") {
    if (!parse_track(argc, argv, cmd == "path")) return usage();
    run = cmd == "path" ? path : coulomb;
  } else if (cmd == "entry" || cmd == "rest") {
    if (!parse_entry_command(argc, argv, cmd == "entry")) return usage();
    run = cmd == "entry" ? entry : rest;
  } else if (cmd == "track") {
    if (!parse_track_command(argc, argv)) return usage();
    run = track;
  } else {
    return usage();
  }
  const int status = run_program(run);
  std::fflush(stdout);
  return status;
}
