// Test driver of the nuclear medium: runs its routines on made-up tables
// and prints what they give, one "name value" line each (15 significant
// digits), for the test suites to compare with figures worked out by hand.
// Not a program feature: built with the test suites only, never installed.
//
//   zqnucmod store --kb KB
//       writes the block of (A, Z) = (208, 82) behind word KB of the work
//       area, loads it into table set 1, then set 2, and evaluates the
//       local Fermi quantities, bin mid-points and nucleon potential on
//       set 2.
//
//   zqnucmod density --z Z --n N [--unit U]
//       the density profiles of the nucleus (Z, N) as the per-isotope
//       set-up computes them with the load values of the options, the
//       report on unit U (16 by default); radii, central densities,
//       volume integrals, the Coulomb table and the warnings.
//
//   zqnucmod potential --z Z --n N --option O [--rnn R] [--unit U]
//       the same densities, then slot 1 of both nucleon potentials with
//       option O (600-699 shape-consistent, 700 and up folded) from central
//       depths of Fermi energy plus separation energy (plus the central
//       Coulomb energy for protons) and, for 600-699, edge depths at the
//       edge radii; the depths, the central potentials and r_NN.
//
//   zqnucmod isotopes A:Z[,A:Z...] [--unit U]
//       the initialisation that precedes the isotope tables of a run
//       (nuclear data, de-excitation set-up), then the per-isotope model
//       on the list as the first call of the run with its test print on
//       unit U (16 by default, file "wstoap.out"); then each stored block
//       made current in table set 2 and its values printed, isotope by
//       isotope, and the first and last word of the tables.
//
//   zqnucmod medium --a A --z Z --proj CODE --ekin E [--collisions N] [--seed S]
//       the generator started from seed S (1) as the RANDOMIZ card starts
//       it; the nucleus (A, Z), 2H and 4He built by the per-isotope set-up
//       and (A, Z) made current in table set 2 as the transport's entrance
//       does; the potential tables of the projectile CODE entering at E GeV
//       and its barrier test; N (1000) events of one collision each at a
//       point of the nucleon distribution: the partner's level, momentum and
//       hole, and its position unfolded around the point (exponential
//       kernel, 1 fm); then worked values of the antinucleon and kaon
//       potentials, a second proton of 2H after the first was struck, and
//       the momentum balance of the last nucleon of 4He.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cascade/density.h"
#include "cascade/potentials.h"
#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "cascade/struck.h"
#include "cascade/unfold.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "input/paprop.h"
#include "nucmod/entrance.h"
#include "nucmod/setvalues.h"
#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/currpt.h"
#include "records/nucpot.h"
#include "records/incpot.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nuclev.h"
#include "records/nucsft.h"
#include "records/ncdnvp.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "runtime/units.h"

using namespace zqora;

namespace {

long g_kb = 0;

// One result line; flushed, so that an abort's own lines follow it.
void put(const std::string& name, double v) {
  std::printf("%s %.15g\n", name.c_str(), v);
  std::fflush(stdout);
}

// The tables of the store test: radius edges 0.5 k fm, Fermi momenta
// 0.2 + 0.001 k (protons) and 0.25 + 0.001 k GeV/c (neutrons) in bin k,
// every other word its own GMSTOR index.
void fill_tables(const IsotopeBlock& b, const SfStarts& s, IsotopeTables& t) {
  const int nr = b.mrsfbn, nv = b.mvsfbn, nc = b.mcsfbn, nh = static_cast<int>(s.nsfrht);
  for (int k = 0; k <= nc; ++k) t.radsft[k] = 0.5 * k;
  for (int kind = 1; kind <= 2; ++kind) {
    const long base = kind == 1 ? s.isfrpt : s.isfrnt;
    for (int m = 1; m <= nh; ++m)
      for (int is = 1; is <= nv; ++is) t.rhosfj(is, density_definition(nh, m), kind) = base + (m - 1) * nv + is;
    for (int is = 1; is <= nv; ++is) {
      t.vposft(is, kind) = s.isfvpt + (kind - 1) * nv + is;
      t.rlpsft(is, kind) = s.isflpt + (kind - 1) * nv + is;
      t.vpesft(is, kind) = s.isfvet + (kind - 1) * nv + is;
    }
    for (int is = 1; is <= nr; ++is) t.pfrsft(is, kind) = (kind == 1 ? 0.2 : 0.25) + 0.001 * is;
  }
  for (int is = 0; is <= nr; ++is) t.rhinsd[is] = s.isfrit + is;
  for (int is = 1; is <= nc; ++is) t.vcosft[is] = s.isfcot + is;
  const int levels[2] = {(b.iz + 1) / 2, (b.ia - b.iz + 1) / 2};
  int n = 0;
  for (int kind = 1; kind <= 2; ++kind)
    for (int j = 1; j <= levels[kind - 1]; ++j) {
      ++n;
      t.elvsft(j, kind) = s.isflvt + n;
      t.rlvsft(j, kind) = s.isfrlt + n;
      t.rexsft(j, kind) = s.isfret + n;
      t.eexsft(j, kind) = s.isfeet + n;
    }
}

void load(int ipt) {
  CURRPT.iptcur = ipt;
  rtwstp(208, 82);
}

void store() {
  const int ipt = 2, slot = 1;
  ADDRCM.kblnkl = static_cast<std::int32_t>(g_kb);
  for (int k = 1; k <= 2; ++k) {
    NUCSFT.bnvpsf(k, ipt) = 0.008;
    NUCPOT.vpedge(k, ipt) = -0.038;
  }
  const IsotopeBlock b{slot, 208, 82, ipt, 16, 22, 32, false, 0};
  auto t = std::make_unique<IsotopeTables>();
  fill_tables(b, wstblk_layout(b, g_kb), *t);
  wstblk(b, *t);
  const Ncsfta& s = NCSFTA;
  const int k0 = s.kasftb[slot];
  put("k0", k0);
  const char* names[] = {"isfaut", "isfrat", "isfrpt", "isfrnt", "nsfrht", "isfrit", "isfvpt", "isfcot",
                         "isfpft", "isflvt", "isfrlt", "isfret", "isfeet", "isflpt", "isfvet"};
  for (int i = 0; i < 15; ++i) put(names[i], BLNKCM.nstor(k0 + kHdIsfaut + i));
  put("kblnkl", ADDRCM.kblnkl);

  CURRPT.ibcur = 208;
  CURRPT.ichcur = 82;
  CURRPT.abcur = 208;
  CURRPT.zzcur = 82;
  NCSFTA.icriso[1] = NCSFTA.icriso[2] = slot;
  load(1);
  const std::vector<double> set1 = table_set_values(1);
  load(2);
  put("isfrpc", s.isfrpc[2]);
  put("isfrpp", s.isfrpp[2]);
  put("radiu1", NUCGEO.radiu1[2]);
  put("itncmx", NUCGEO.itncmx[2]);
  for (int i = 3; i <= 5; ++i) put("rhpicr_" + std::to_string(i), CMPISG.rhpicr(i, 2));
  put("set1_unchanged", table_set_values(1) == set1 ? 1 : 0);

  for (int k = 1; k <= 2; ++k) NUCGEO.bnenrg(k, 2) = 0.008;
  put("fekfnc_100001", fekfnc(100001, 1));
  const double edges[] = {0, 3, 4, 5};
  setrbm(edges, 3);
  for (int i = 0; i <= 4; ++i) put("setrbm_" + std::to_string(i), NUCPOT.rdbnmd[i]);
  put("fednuc_above", fednuc(2, 0.16, 0.035, 0));
  put("fednuc_below", fednuc(2, -0.03, 0.035, 0));
  put("vponuc_fermi", vponuc(2, 0, 0.035, 0, 1));
  put("ekfrnc_fermi", ekfrnc(2, 0, 0.035, 0, 1));
  const std::array<int, 5> f = dflgft_fields(-695);
  for (int i = 1; i <= 5; ++i) put("split_m695_" + std::to_string(i), f[i - 1]);
}

int g_z = 0, g_n = 0, g_unit = 16;

// Lines of unit U that hold one of the two warnings.
int count_warnings(int unit) {
  unit_close(unit);
  const std::string name = "fort." + std::to_string(unit);
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (f == nullptr) return 0;
  int count = 0;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f) != nullptr) {
    const std::string_view l(buf);
    if (l.find("**** JNZ, AITEST") != l.npos || l.find("**** RRMSSF, RRMSTS") != l.npos) ++count;
  }
  std::fclose(f);
  return count;
}

// What the per-isotope set-up sets before its density call, for A = Z + N
// in table set 2: the skin thickness by A, the density fractions of the
// default radius option, the options at their load values.
void run_setrho() {
  const int ipt = 2, a = g_z + g_n;
  CURRPT.iptcur = ipt;
  double skin = 2.4;
  if (a <= 4)
    skin = 1.4;
  else if (a <= 16)
    skin = 1.9;
  else if (a <= 19)
    skin = 1.9 + 0.125 * (a - 16);
  NUCGEO.skindp[ipt] = skin;
  const double frac = a <= 16 ? 0.002 : 0.01;
  const int jnz[2] = {g_z, g_n};
  const double folrms[4] = {NUCPOT.folrms[1], NUCPOT.folrms[2], NUCPOT.folrms[3], NUCPOT.folrms[4]};
  setrho(jnz, NUCFLG.lpnrho[ipt], INCPOT.lshmdl[ipt], INCPOT.lrhfl2[ipt], INCPOT.lrhfl3[ipt], INCPOT.irhfl1, skin,
         NUCGE3.fpnblc, NUCGE3.dpnblc, folrms, 0.875, frac, frac, g_unit);
}

void density() {
  run_setrho();
  const Ncdnvp& n = NCDNVP;
  put("shell_model", n.lshmdu ? 1 : 0);
  put("droplet", !n.lshmdu && NUCFLG.lpnrho[2] && g_z + g_n > 16 ? 1 : 0);
  put("rms_charge_p", std::sqrt(n.rrmssf(1, 1)));
  put("rms_charge_n", std::sqrt(n.rrmssf(2, 1)));
  put("c_charge_p", n.rhcpsf(1, 1));
  put("a_charge_p", n.rhapsf(1, 1));
  put("rms_point_p", std::sqrt(n.rrmssf(1, 5)));
  put("rms_point_n", std::sqrt(n.rrmssf(2, 5)));
  put("rms_pion_p", std::sqrt(n.rrmssf(1, 6)));
  put("rho_cen_p", n.rhcesf(1, 1));
  put("rho_cen_n", n.rhcesf(2, 1));
  NCDNVP.jrhodn = 5;
  const double range = 69.08 * std::fmax(n.rhapsf(1, 5), n.rhapsf(2, 5));
  for (int i = 1; i <= 2; ++i) {
    NCDNVP.jnrhvp = i;
    put(i == 1 ? "nucleons_p" : "nucleons_n", 1e-5 * dgausf(frrhpn, 0.0, range, 1e-12));
  }
  NCDNVP.jnrhvp = 1;
  NCDNVP.jrhodn = 1;
  RESNUC.ichtar = g_z;
  put("coulomb_centre_GeV", fvcini(0.0));
  const double rfar = 2.0 * (n.rhcpsf(1, 1) + 30.0 * n.rhapsf(1, 1));
  put("coulomb_ratio_far", fvcoul(rfar) * rfar / (g_z * 0.0014399651731164017));
  put("aitest_warnings", count_warnings(g_unit));
}

int g_option = 0;
double g_rnn = 1.0;

// Separation energies (GeV) of the proton and the neutron of (Z, N), from
// the atomic mass excesses: S = excess(A-1, Z-k) + excess(nucleon) - excess(A, Z).
void separation_energies(double& sp, double& sn) {
  const std::string dir = ZQNUCMOD_DATA_DIR;
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  ncdtrd();
  const int a = g_z + g_n;
  int izz0 = 0;
  const double whole = exmsaz(a, g_z, false, izz0);
  sp = 1e-3 * (exmsaz(a - 1, g_z - 1, false, izz0) + exmsaz(1, 1, false, izz0) - whole);
  sn = 1e-3 * (exmsaz(a - 1, g_z, false, izz0) + exmsaz(1, 0, false, izz0) - whole);
}

// Fermi kinetic energy (GeV) at the central density of definition 1 of kind k.
double central_fermi_energy(int k) {
  constexpr double kPi = 3.141592653589793, kHbarc = 0.197327053;
  constexpr double kMass[3] = {0.0, 0.93827231, 0.93956563};
  const double p = kHbarc * std::cbrt(3.0 * kPi * kPi * NCDNVP.rhcesf(k, 1));
  return std::sqrt(p * p + kMass[k] * kMass[k]) - kMass[k];
}

void potential() {
  double sp = 0.0, sn = 0.0;
  separation_energies(sp, sn);
  run_setrho();
  Ncdnvp& n = NCDNVP;
  n.jnrhvp = 1;
  n.jrhodn = 1;
  RESNUC.ichtar = g_z;
  const double vcou = fvcini(0.0);
  NUCGEO.vcoucn[2] = vcou;
  const double dp = central_fermi_energy(1) + sp + vcou, dn = central_fermi_energy(2) + sn;
  put("separation_p", sp);
  put("separation_n", sn);
  put("depth_p", dp);
  put("depth_n", dn);
  for (int k = 1; k <= 2; ++k) INCPOT.iflgnp[k] = INCPOT.kflgnp[k] = g_option;
  n.jbouvp = 1;
  double rnn = g_rnn;
  if (g_option < 700) {
    const double rp = n.rhrdsf(1, 1), rn = n.rhrdsf(2, 1);
    sscncp(dp, dn, sp + fvcoul(rp), sn, rp, rn, rnn, INCPOT.ivpsws[1], g_unit);
  } else {
    const int jnz[2] = {g_z, g_n};
    setflv(jnz, dp, dn, rnn, 5, g_unit);
  }
  put("v0_p", fvposf(0.0, 1));
  put("v0_n", fvposf(0.0, 2));
  put("rnn", rnn);
}

std::vector<int> g_ia, g_iz;

int slot_of(int a, int z, int& extension) { return isotope_slot(a, z, extension); }

// 1 when the stored level radii of both kinds do not decrease and lie on
// bin edges (the last level of a kind may lie inside the last bin).
int level_radii_sorted(int np, int nn) {
  const Ncsfta& s = NCSFTA;
  const int nr = s.mrsfbn[2];
  const auto on_edge = [&](double r) {
    for (int i = 0; i <= nr; ++i)
      if (std::fabs(r - radtbb(i)) <= 1e-12 * (1.0 + r)) return true;
    return false;
  };
  int first = 1;
  for (const int levels : {np, nn}) {
    for (int j = 1; j <= levels; ++j) {
      const double r = BLNKCM.gmstor(s.isfrlt[2] + first + j - 1);
      if (j > 1 && r < BLNKCM.gmstor(s.isfrlt[2] + first + j - 2)) return 0;
      if (j < levels && !on_edge(r)) return 0;
      if (r > radtbb(nr) * (1.0 + 1e-12)) return 0;
    }
    first += levels;
  }
  return 1;
}

void isotopes() {
  const std::string dir = ZQNUCMOD_DATA_DIR;
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  ncdtrd();
  incini();
  const int n = static_cast<int>(g_ia.size());
  std::vector<int> slots(n);
  int extension = 0;
  for (int i = 0; i < n; ++i) slots[i] = slot_of(g_ia[i], g_iz[i], extension);
  NCSFTA.nextis = extension;
  wstoap(n, g_ia.data(), g_iz.data(), slots.data(), false, true, true, g_unit);
  for (int i = 0; i < n; ++i) {
    const int a = g_ia[i], z = g_iz[i];
    CURRPT.iptcur = 2;
    NCSFTA.icriso[2] = slots[i];
    CURRPT.ibcur = a, CURRPT.ichcur = z;
    CURRPT.abcur = a, CURRPT.zzcur = z;
    rtwstp(a, z);
    put("A", a);
    put("Z", z);
    put("slot", slots[i]);
    put("binding_adopted_p_GeV", NUCSFT.bnvpsf(1, 2));
    put("binding_adopted_n_GeV", NUCSFT.bnvpsf(2, 2));
    put("radtot", NUCGEO.radtot[2]);
    put("nucleons_inside", rhittb(NCSFTA.mrsfbn[2]));
    put("pf_centre_p", NUCGEO.pfrcen(1, 2));
    put("pf_centre_n", NUCGEO.pfrcen(2, 2));
    put("vcoumx", NUCSFT.vcoumx[2]);
    const int np = NUCLEV.lunprl(1, 2) ? z : (z + 1) / 2;
    const int nn = NUCLEV.lunprl(2, 2) ? a - z : (a - z + 1) / 2;
    put("levels_p", np);
    put("levels_n", nn);
    put("level_radii_sorted", level_radii_sorted(np, nn));
  }
  put("kisbgn", ADDRCM.kisbgn);
  put("kislst", ADDRCM.kislst);
}

bool parse_int(std::string_view text, int lo, int hi, int& out);

int g_proj = 1, g_collisions = 1000, g_seed = 1;
double g_ekin = 0;

// The nucleus asked for, then 2H and 4He for the worked values of the
// shell-level scheme, built in one call of the per-isotope set-up.
std::vector<int> g_slots;

void build_isotopes() {
  const std::string dir = ZQNUCMOD_DATA_DIR;
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  ncdtrd();
  incini();
  derive_paprop();
  for (const auto& [a, z] : {std::pair{2, 1}, std::pair{4, 2}}) {
    if (a == g_ia[0] && z == g_iz[0]) continue;
    g_ia.push_back(a);
    g_iz.push_back(z);
  }
  int extension = 0;
  g_slots.clear();
  for (std::size_t i = 0; i < g_ia.size(); ++i) g_slots.push_back(slot_of(g_ia[i], g_iz[i], extension));
  NCSFTA.nextis = extension;
  wstoap(static_cast<int>(g_ia.size()), g_ia.data(), g_iz.data(), g_slots.data(), false, true, true, -g_unit);
}

// The stored nucleus (a, z) made current in table set 2 as the entrance
// of the intranuclear transport does.
void make_current(int a, int z) {
  std::size_t i = 0;
  while (g_ia[i] != a || g_iz[i] != z) ++i;
  enter_target(a, z, g_slots[i]);
}

// vptbpr(1), less charge times the Coulomb potential of bin 1, of the kaon
// kprin on copies of the tables whose first Coulomb bin lies 0.004 GeV
// above the first bin beyond the potential region, with bnddff -0.002.
double kaon_worked_bin(int kprin, double charge) {
  BuilderTables t = builder_tables();
  std::vector<double> coulomb(t.vcosft, t.vcosft + t.mcsfbn);
  coulomb[0] = coulomb[t.mvsfbn] + 0.004;
  t.vcosft = coulomb.data();
  NUCGE3.kprin = kprin;
  NUCGE3.bndpot = NUCGE3.bndnuc = NUCGEO.bnenrg(3, 2) + 0.002;
  kaovpi(t, {});
  return NUCPOT.vptbpr[1] - charge * coulomb[0];
}

// Struck nucleon 1 of a new collision list sits in bin isf: its local
// Fermi energy and momentum for kind k.
void place_nucleon(int isf, int k) {
  NUCGEO.isftaj(1, 2) = isf;
  NUCGEO.ekfimj(1, 2) = fekfnc(isf, k);
  NUCGEO.pfrimj(1, 2) = fpfrnc(isf, k);
}

// A partner of kind k for a new collision in bin isf, its momentum vector
// and its hole booked; the momentum pfnclv returned.
double strike(int isf, int k) {
  place_nucleon(isf, k);
  const double p = pfnclv(k, true);
  NUCGEO.pnfrmj(1, 2) = p;
  if (p < -100) return p;
  pfcscr(1);
  fxnclv();
  return p;
}

// strike, a refused choice retried up to 1000 times.
double strike_retried(int isf, int k) {
  double p = -1e30;
  for (int tries = 0; tries < 1000 && p < -100; ++tries) p = strike(isf, k);
  return p;
}

// A point of the stored nucleon distribution: its bin by the bin's share
// of the nucleons, uniform in volume inside the bin, isotropic.
struct Point {
  int bin;
  double x, y, z, r;
};
Point nucleon_point() {
  const int nr = NCSFTA.mrsfbn[2];
  const double u = zqrndm() * rhittb(nr);
  int bin = 1;
  while (bin < nr && u >= rhittb(bin)) ++bin;
  const double ra = radtba(bin), rb = radtbb(bin);
  const double r = std::cbrt(ra * ra * ra + zqrndm() * (rb * rb * rb - ra * ra * ra));
  Point p{bin, 0, 0, 0, r};
  raco(p.x, p.y, p.z);
  p.x *= r, p.y *= r, p.z *= r;
  return p;
}

// N events of one collision each on the nucleus asked for: the partner's
// level and momentum, its hole, and its position unfolded around the point.
void collisions() {
  const int nr = NCSFTA.mrsfbn[2];
  const double* radsft = &BLNKCM.gmstor(NCSFTA.isfrat[2]);
  const double big_r = radsft[nr];
  const double share_z = CURRPT.zzcur / CURRPT.abcur;
  int partners = 0;
  double sum_p = 0, sum_p2 = 0, max_r = 0, sum_shift = 0;
  for (int e = 0; e < g_collisions; ++e) {
    nclvin();
    const Point c = nucleon_point();
    const int k = zqrndm() < share_z ? 1 : 2;
    const double p = strike(c.bin, k);
    if (p >= -100) {
      ++partners;
      sum_p += NUCGEO.pnfrmj(1, 2);
      sum_p2 += NUCGEO.pnfrmj(1, 2) * NUCGEO.pnfrmj(1, 2);
    }
    const double* rho = &BLNKCM.gmstor((k == 1 ? NCSFTA.isfrpt[2] : NCSFTA.isfrnt[2]) + 1);
    int isfnew = 0;
    double x, y, z, r;
    unfldg(c.bin, isfnew, c.x, c.y, c.z, c.r, x, y, z, r, 1.0, nr, radsft, NUCSFT.dradsf[2], rho, 0.0, 0.0, 1);
    max_r = std::fmax(max_r, r / big_r);
    sum_shift += std::hypot(x - c.x, y - c.y, z - c.z);
  }
  const double n = std::max(1, partners);
  put("partner_fraction", g_collisions > 0 ? static_cast<double>(partners) / g_collisions : 0.0);
  put("pf_mean", sum_p / n);
  put("pf_rms", std::sqrt(sum_p2 / n));
  put("unfold_max_r", max_r);
  put("unfold_mean_shift", g_collisions > 0 ? sum_shift / g_collisions : 0.0);
}

// 2H: a second proton of the event after one struck and booked.
double proton_exhausted() {
  make_current(2, 1);
  strike_retried(1, 1);
  place_nucleon(1, 1);
  return pfnclv(1, true);
}

// 4He: two protons then two neutrons struck in one event; the fourth
// carries the opposite of the momentum removed before it.
double last_nucleon_balance() {
  make_current(4, 2);
  for (const int k : {1, 1, 2}) strike_retried(1, k);
  double p = -1e30;
  for (int tries = 0; tries < 1000 && p < -100; ++tries) {
    place_nucleon(1, 2);
    p = NUCGEO.pnfrmj(1, 2) = pfnclv(2, true);
  }
  if (p < -100) return -1;
  pfcscr(1);
  const Nucgeo& g = NUCGEO;
  return std::hypot(g.pxferj(1, 2) + g.pxfevt[2], g.pyferj(1, 2) + g.pyfevt[2], g.pzferj(1, 2) + g.pzfevt[2]);
}

void medium() {
  int inseed = 1;
  rninit(inseed, g_seed, 0, 0);
  build_isotopes();
  make_current(g_ia[0], g_iz[0]);
  NUCGE3.kprin = g_proj;
  NUCGE2.ekecon = g_ekin;
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  const int jptype = PART.iptype[PART.kptoip[g_proj]];
  setvpi(g_proj, vbarmx, {}, lblwbr, lbrblw, jptype, true);
  const int nc = NCSFTA.mcsfbn[2];
  put("below_barrier", lblwbr || lbrblw ? 1 : 0);
  put("vcoumx", NUCSFT.vcoumx[2]);
  put("vptbpr_1", NUCPOT.vptbpr[1]);
  put("vptbpr_last", NUCPOT.vptbpr[nc + 1]);
  put("mesfbn", INCPOT.mesfbn);
  collisions();
  put("vpoanc_nbar", vpoanc(9, 0.1, 0.08, 0.09, 0.012, 0, 0));
  put("vpoanc_pbar", vpoanc(2, 0.1, 0.08, 0.09, 0.012, 0, 0));
  put("k0_worked", kaon_worked_bin(24, 0));
  put("kplus_worked_minus_coulomb", kaon_worked_bin(15, 1));
  put("proton_exhausted", proton_exhausted());
  put("last_nucleon_balance", last_nucleon_balance());
}

// --a A --z Z --proj CODE --ekin E [--collisions N] [--seed S].
bool parse_medium(int argc, char** argv) {
  int a = 0, z = 0;
  bool ekin = false;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view key(argv[i]);
    bool ok = false;
    if (key == "--a") ok = parse_int(argv[i + 1], 2, 260, a);
    else if (key == "--z") ok = parse_int(argv[i + 1], 1, 259, z);
    else if (key == "--proj") ok = parse_int(argv[i + 1], 1, 390, g_proj);
    else if (key == "--collisions") ok = parse_int(argv[i + 1], 0, 100000000, g_collisions);
    else if (key == "--seed") ok = parse_int(argv[i + 1], 1, 900000000, g_seed);
    else if (key == "--ekin") {
      char* end = nullptr;
      g_ekin = std::strtod(argv[i + 1], &end);
      ok = ekin = *end == '\0' && g_ekin >= 0 && g_ekin <= 1000;
    }
    if (!ok) return false;
  }
  if (argc % 2 != 0 || a == 0 || z == 0 || z >= a || !ekin) return false;
  g_ia.assign(1, a);
  g_iz.assign(1, z);
  return true;
}

// A:Z[,A:Z...], 2 <= A <= 260, 1 <= Z < A.
bool parse_list(std::string_view text) {
  g_ia.clear();
  g_iz.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t colon = item.find(':');
    int a = 0, z = 0;
    if (colon == item.npos || !parse_int(item.substr(0, colon), 2, 260, a) ||
        !parse_int(item.substr(colon + 1), 1, 120, z) || z >= a || g_ia.size() >= 100)
      return false;
    g_ia.push_back(a);
    g_iz.push_back(z);
    if (comma == text.npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;
  }
  return !g_ia.empty();
}

int usage() {
  std::fputs("usage: zqnucmod store --kb KB\n"
             "       zqnucmod density --z Z --n N [--unit U]\n"
             "       zqnucmod potential --z Z --n N --option O [--rnn R] [--unit U]\n"
             "       zqnucmod isotopes A:Z[,A:Z...] [--unit U]\n"
             "       zqnucmod medium --a A --z Z --proj CODE --ekin E [--collisions N] [--seed S]\n",
             stderr);
  return 1;
}

bool parse_int(std::string_view text, int lo, int hi, int& out) {
  if (text.empty() || text.size() > 9) return false;
  char* end = nullptr;
  const std::string s(text);
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// A positive length (fm) of at most 10 fm.
bool parse_length(std::string_view text, double& out) {
  if (text.empty() || text.size() > 24) return false;
  char* end = nullptr;
  const std::string s(text);
  const double v = std::strtod(s.c_str(), &end);
  if (*end != '\0' || !(v > 0.0 && v <= 10.0)) return false;
  out = v;
  return true;
}

// --z Z --n N [--unit U] in any order, with --option O [--rnn R] for the
// potential; both kinds must have nucleons.
bool parse_nucleus(int argc, char** argv, bool with_option = false) {
  bool z = false, n = false, o = !with_option;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view key(argv[i]);
    if (key == "--z")
      z = parse_int(argv[i + 1], 1, 120, g_z);
    else if (key == "--n")
      n = parse_int(argv[i + 1], 1, 200, g_n);
    else if (key == "--unit") {
      if (!parse_int(argv[i + 1], 1, 99, g_unit) || g_unit == 5 || g_unit == 6) return false;
    } else if (with_option && key == "--option")
      o = parse_int(argv[i + 1], 600, 799, g_option);
    else if (with_option && key == "--rnn") {
      if (!parse_length(argv[i + 1], g_rnn)) return false;
    } else
      return false;
  }
  return argc % 2 == 0 && z && n && o;
}

// A non-negative word number that fits a work-area word counter.
bool parse_kb(std::string_view text, long& kb) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const std::string s(text);
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > 2000000000L) return false;
  kb = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string_view(argv[1]) == "density") {
    if (!parse_nucleus(argc, argv)) return usage();
    const int status = run_program(density);
    std::fflush(stdout);
    return status;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "potential") {
    if (!parse_nucleus(argc, argv, true)) return usage();
    const int status = run_program(potential);
    std::fflush(stdout);
    return status;
  }
  if (argc >= 2 && std::string_view(argv[1]) == "medium") {
    if (!parse_medium(argc, argv)) return usage();
    const int status = run_program(medium);
    std::fflush(stdout);
    return status;
  }
  if (argc >= 3 && std::string_view(argv[1]) == "isotopes") {
    if (!parse_list(argv[2])) return usage();
    if (argc == 5 && std::string_view(argv[3]) == "--unit") {
      if (!parse_int(argv[4], 1, 99, g_unit) || g_unit == 5 || g_unit == 6) return usage();
    } else if (argc != 3) {
      return usage();
    }
    const int status = run_program(isotopes);
    std::fflush(stdout);
    return status;
  }
  if (argc != 4 || std::string_view(argv[1]) != "store" || std::string_view(argv[2]) != "--kb" ||
      !parse_kb(argv[3], g_kb))
    return usage();
  const int status = run_program(store);
  std::fflush(stdout);
  return status;
}
