// The per-isotope nuclear model: for each isotope of the list it computes,
// in a scratch table set, the density profiles, radii, binding energies
// and Coulomb potential (this file), the potential slots (wstoap_wells.cpp)
// and the radial bins, levels and stored block (wstoap_bins.cpp).
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "cascade/density.h"
#include "cascade/setup.h"
#include "cascade/wstoap_steps.h"
#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/pnldcm.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLn81 = 4.394449154672439;
constexpr double kRange = 69.07755278982137;  // ln 1e30
constexpr double kAmu = 0.93149432;
constexpr double kE2 = 0.0014399651731164017;

// The option values of the first call, which every isotope starts from.
struct SavedOptions {
  bool saved = false;
  PotKindSet spauni, spunrd, vpemax, vpsqmx, vpmxrd, vqmxrd, eaprad, ecprad, frmano;
  PotPair spa2nd, spapwr, spu2nd, spupwr;
  ByKindSet cparvp, aparvp;
  Array<double, 1, 2> bparvp;
  Array<int, 1, 2> iflgnp, kflgnp;
};
SavedOptions g_saved;

void save_options() {
  const Nucpot& p = NUCPOT;
  SavedOptions& s = g_saved;
  s = {true,     p.spauni,       p.spunrd,       p.vpemax,       p.vpsqmx,  p.vpmxrd, p.vqmxrd,
       p.eaprad, p.ecprad,       p.frmano,       p.spa2nd,       p.spapwr,  p.spu2nd, p.spupwr,
       NUCSFT.cparvp, NUCSFT.aparvp, NUCSFT.bparvp, INCPOT.iflgnp, INCPOT.kflgnp};
}

// The potential options of set ipt (or of both sets) from the saved values.
void restore_options(int ipt, bool both) {
  const SavedOptions& s = g_saved;
  Nucpot& p = NUCPOT;
  Nucsft& f = NUCSFT;
  for (int t = 1; t <= 2; ++t) {
    if (!both && t != ipt) continue;
    for (int k = 1; k <= 2; ++k) {
      p.spauni(k, t) = s.spauni(k, t), p.spunrd(k, t) = s.spunrd(k, t);
      p.vpemax(k, t) = s.vpemax(k, t), p.vpsqmx(k, t) = s.vpsqmx(k, t);
      p.vpmxrd(k, t) = s.vpmxrd(k, t), p.vqmxrd(k, t) = s.vqmxrd(k, t);
      p.eaprad(k, t) = s.eaprad(k, t), p.ecprad(k, t) = s.ecprad(k, t);
      p.frmano(k, t) = s.frmano(k, t);
      f.cparvp(k, t) = s.cparvp(k, t), f.aparvp(k, t) = s.aparvp(k, t);
    }
  }
  p.spa2nd = s.spa2nd, p.spapwr = s.spapwr, p.spu2nd = s.spu2nd, p.spupwr = s.spupwr;
  f.bparvp = s.bparvp;
  INCPOT.iflgnp = s.iflgnp;
  INCPOT.kflgnp = s.kflgnp;
}

constexpr int kRootCalls = 10000;  // the call limit of the root searches

// The root, and whether its search ended without running out of calls.
double root(NumFunc f, double lo, double hi, double eps, bool& converged) {
  double x = 0.0, change = 0.0;
  converged = dzerof_repeatable(lo, hi, x, change, eps, kRootCalls, f);
  return x;
}

double root(NumFunc f, double lo, double hi, double eps) {
  bool converged = false;
  return root(f, lo, hi, eps, converged);
}

double integral(NumFunc f, double lo, double hi) { return 1e-5 * zqgaus(f, lo, hi, 1e-10, 2, 0); }

// Atomic mass (GeV) of (a, z) from its mass excess.
double atomic_mass(int a, int z) {
  int izz0 = 0;
  return 0.001 * exmsaz(a, z, false, izz0) + kAmu * a;
}
double nuclear_mass_of(int a, int z) { return amaamn(atomic_mass(a, z), a, z); }

// --- Phase 1 ---
void set_up(WstIsotope& w, int ia, int iz) {
  const int ipt = w.ipt;
  restore_options(ipt, false);
  Incpot& p = INCPOT;
  for (int k = 1; k <= 2; ++k)
    if (p.lexpln(k, ipt)) {
      p.iflgnp[k] = std::abs(p.iflgnp[k]);
      p.kflgnp[k] = std::abs(p.kflgnp[k]);
    }
  if (iz < 1 || ia - iz < 1) zqabrt("WSTOAP", "NO PROTONS OR NO NEUTRONS");
  w.ia = ia, w.iz = iz, w.in = ia - iz;
  RESNUC.ibtar = ia;
  RESNUC.ichtar = iz;
  NUCFLG.lpntrg() = NUCFLG.lpnprj() = ia < 2;
  Nuclev& l = NUCLEV;
  l.leqsbl[ipt] = !l.lflvsl[ipt] && !l.lrlvsl[ipt];
  l.lunprl(1, ipt) = iz < l.nmnunp[1];
  l.lunprl(2, ipt) = w.in < l.nmnunp[2];
  w.unpaired_dgn[1] = iz < l.nmndgn[1];
  w.unpaired_dgn[2] = w.in < l.nmndgn[2];
  w.fermi_gas_levels = false;
  CMWS.abtar = ia;
  w.a13 = std::cbrt(static_cast<double>(ia));
}

// --- Phase 2 ---
double skin_of(int a) {
  if (a >= 20) return 2.4;
  if (a >= 17) return 1.9 + 0.125 * (a - 16);
  if (a >= 5) return 1.9;
  return 1.4;
}

// The central density, skin and diffuseness of the Woods-Saxon start and
// the integration range they give, which the later steps read.
void woods_saxon_constants(WstIsotope& w) {
  const int ipt = w.ipt;
  Nucgeo& g = NUCGEO;
  Cmws& c = CMWS;
  g.rhocen[ipt] = 0.16992501725201786;
  g.skindp[ipt] = skin_of(w.ia);
  c.aparws = g.skindp[ipt] / kLn81;
  c.r00 = c.aparws * kRange;
  NCDNVP.jrhodn = 1;
  w.r00 = c.r00;
}

// The Woods-Saxon shape holding the nucleons, unfolded with lrmsch.
void woods_saxon(WstIsotope& w, bool lrmsch) {
  const int ipt = w.ipt;
  Nucgeo& g = NUCGEO;
  Cmws& c = CMWS;
  g.cparws[ipt] = root(finrws, 0.336 * w.a13, 3.36 * w.a13, 1e-8);
  c.rhofws = g.rhocen[ipt] * (1.0 + std::exp(-g.cparws[ipt] / c.aparws));
  const bool print = w.lout > 0;
  if (print) {
    write_free(w.lout, {"     Unmodified Woods-Saxon parameters:"});
    write_free(w.lout, {"a_ws:", c.aparws, " c_ws:", g.cparws[ipt], " rhof_ws:", c.rhofws});
  }
  if (lrmsch) {
    c.rmswse = integral(frmsws, 0.0, c.r00) - 0.765625;
    if (std::fabs(setrms(0.0) - kPi) > 1e-10) zqabrt("WSTOAP", "SETRMS");
    root(finrms, 0.0, 0.9 * c.aparws, 1e-8);
    c.r00 = c.aparws * kRange;
    c.rhofws = w.ia * c.rhofws / integral(frrhws, 0.0, c.r00);
    if (print) {
      write_free(w.lout, {"     Unfolded Woods-Saxon parameters:"});
      write_free(w.lout, {"a_ws:", c.aparws, " c_ws:", g.cparws[ipt], " rhof_ws:", c.rhofws});
    }
  }
  NCDNVP.jrhodn = 1;
  c.rmswse = integral(frmsws, 0.0, c.r00);
  w.r00 = c.r00;
}

// The symmetrised Fermi shape of the Woods-Saxon mean-square radius.
void symmetrised_fermi(WstIsotope& w) {
  const int ipt = w.ipt;
  Nucsfx& x = NUCSFX;
  x.rcursf = x.rpcrsf = -1e30;
  root(finrsf, 0.1 * CMWS.aparws, 0.999999 * std::sqrt(5.0 / 3.0 * CMWS.rmswse), 1e-11);
  x.rcursf = x.rpcrsf = -1e30;
  const double c = x.cparsf[ipt], a = x.aparsf[ipt];
  const double e = std::exp(-c / a);
  x.rh0sfx[ipt] = NUCGEO.rhocen[ipt] * (1.0 + e) / (1.0 - e);
  x.expcoa = e;
  const double q = kPi * a / c;
  const double volume = 4.0 * kPi / 3.0 * x.rh0sfx[ipt] * c * c * c * (1.0 + q * q);
  if (std::fabs(volume - w.ia) > 1e-9 * w.ia)
    write_free(std::abs(w.lout), {" **** ABTAR, AITEST", static_cast<double>(w.ia), volume, " ****"});
  if (w.lout > 0) {
    write_free(w.lout, {"    Symmetrized Woods-Saxon parameters:"});
    write_free(w.lout, {"a_sf:", a, " c_sf:", c, " rhof_sf:", x.rh0sfx[ipt]});
  }
}

void density_fractions(WstIsotope& w, int i0rdfl) {
  Nucsft& f = NUCSFT;
  f.vpsfa0 = 0.9;
  f.vpsfa1 = 0.1;
  const int a = w.ia;
  if (i0rdfl != 0 && i0rdfl != 1) zqabrt("WSTOAP", "STOP:WSTOAP-UNIMPLEMENTED-I0RDFL-OPTION");
  if (a > 16) {
    w.vpsfa2 = w.vpsfpi = 0.01, w.vpsfv2 = 0.02;
  } else if (i0rdfl == 0) {
    w.vpsfa2 = w.vpsfpi = 0.002, w.vpsfv2 = 0.005;
  } else {
    w.vpsfa2 = w.vpsfpi = 0.01 + 0.001 * (16 - a), w.vpsfv2 = 2.0 * w.vpsfa2;
  }
  f.vpsfae = w.vpsfa2;
}

void densities(WstIsotope& w) {
  const int ipt = w.ipt;
  const int jnz[2] = {w.iz, w.in};
  const Incpot& p = INCPOT;
  const double folrms[4] = {NUCPOT.folrms[1], NUCPOT.folrms[2], NUCPOT.folrms[3], NUCPOT.folrms[4]};
  setrho(jnz, NUCFLG.lpnrho[ipt], p.lshmdl[ipt], p.lrhfl2[ipt], p.lrhfl3[ipt], p.irhfl1, NUCGEO.skindp[ipt],
         NUCGE3.fpnblc, NUCGE3.dpnblc, folrms, 0.875, w.vpsfa2, w.vpsfpi, w.lout);
  Ncdnvp& n = NCDNVP;
  n.jnrhvp = n.jrhodn = 1;
  NUCGEO.rhocen[ipt] = n.rhcesf(1, 1) + n.rhcesf(2, 1);
  NUCSFX.aparsf[ipt] = n.rhapsf(1, 1);
  NUCSFX.cparsf[ipt] = n.rhcpsf(1, 1);
  NUCSFX.rh0sfx[ipt] = n.rh0psf(1, 1);
  CMWS.rmswse = n.rrmssf(1, 1);
}

// --- Phase 3 ---
void binding_energies(WstIsotope& w) {
  const int ipt = w.ipt, a = w.ia, z = w.iz, n = w.in;
  Resnuc& r = RESNUC;
  const Nucdat& d = NUCDAT;
  Nucsft& f = NUCSFT;
  r.ammtar = atomic_mass(a, z);
  r.amntar = amaamn(r.ammtar, a, z);
  r.ammres = atomic_mass(a - 1, z);
  r.amnres = amaamn(r.ammres, a - 1, z);
  f.bnvpsf(2, ipt) = r.amnres + d.amnucl[2] - r.amntar;
  w.bcomp[2] = d.amnucl[2] + r.amntar - nuclear_mass_of(a + 1, z);
  w.bavg = (z * d.amnucl[1] + n * d.amnucl[2] - r.amntar) / a;
  r.icres = z - 1;
  r.ammres = atomic_mass(a - 1, z - 1);
  r.amnres = amaamn(r.ammres, a - 1, z - 1);
  f.bnvpsf(1, ipt) = r.amnres + d.amnucl[1] - r.amntar;
  w.bcomp[1] = d.amnucl[1] + r.amntar - nuclear_mass_of(a + 1, z + 1);
  if (w.lout > 0) {
    write_free(w.lout, {"     Neutron binding energy", f.bnvpsf(2, ipt)});
    write_free(w.lout, {"     Neutron Com. Nuc. B.E.", w.bcomp[2]});
    write_free(w.lout, {"     Proton  binding energy", f.bnvpsf(1, ipt)});
    write_free(w.lout, {"     Proton  Com. Nuc. B.E.", w.bcomp[1]});
  }
}

[[noreturn]] void inconsistent_options(int lout, const char* reason) {
  write_free(std::abs(lout), {" *** Inconsistent p/n pot. option ***"});
  zqabrt("WSTOAP", reason);
}

void adopted_binding(WstIsotope& w) {
  const int ipt = w.ipt;
  Nucsft& f = NUCSFT;
  const int o1 = std::abs(INCPOT.iflgnp[1]), o2 = std::abs(INCPOT.iflgnp[2]);
  if (o2 < 600) f.bnvpsf(2, ipt) = w.bavg;
  else if (o1 < 600) inconsistent_options(w.lout, "IFLGNP");
  else f.bnvpsf(2, ipt) = std::fmax(w.bcomp[2], 0.001);
  if (o1 < 600 || o1 > 699) f.bnvpsf(1, ipt) = w.bavg;
  else if (o2 < 600 || o2 > 699) inconsistent_options(w.lout, "IFLGNP");
  else f.bnvpsf(1, ipt) = std::fmax(w.bcomp[1], 0.001);
  if (w.lout > 0) {
    write_free(w.lout, {" Adopted neutron binding energy", f.bnvpsf(2, ipt)});
    write_free(w.lout, {" Adopted proton  binding energy", f.bnvpsf(1, ipt)});
  }
  for (int k = 1; k <= 2; ++k) NUCPOT.vpedge(k, ipt) = -(f.bnvpsf(k, ipt) + 0.03);
  f.v0ccou[ipt] = 0.0;
  w.abnd = std::pow(static_cast<double>(w.ia), NUCPOT.bndams);
  const double z = w.iz, n = w.in, a = w.ia;
  const double kappa = a * a / (z * z + n * n);
  NUCGEO.hhlp(1, ipt) = std::cbrt(z * kappa) / w.a13;
  NUCGEO.hhlp(2, ipt) = std::cbrt(n * kappa) / w.a13;
}

// --- Phase 4 ---
bool same_bits(double x, double y) { return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y); }

// The protons' search of the radius at one fraction of the central density
// (shell model): the neutrons' search is the same search when both kinds
// have one profile, one central density and the fraction is the same, and
// is shared when the protons' search ended by convergence (no message to
// skip).
struct FractionSearch {
  bool shareable = false;
  double fraction = 0.0, centre = 0.0, radius = 0.0;
};

// The radius of kind k where the density of definition 1 falls to the
// fraction f of its central value.
double fraction_radius(int k, double f, FractionSearch& protons) {
  Ncdnvp& n = NCDNVP;
  if (n.lshmdu) {
    if (std::fabs(setrsm(f * n.rhcesf(k, 1)) - kPi) > 1e-10) zqabrt("WSTOAP", "SETRSM");
    if (k == 2 && protons.shareable && same_bits(f, protons.fraction) && same_bits(n.rhcesf(2, 1), protons.centre) &&
        kinds_share_profile(1))
      return protons.radius;
    const double req = n.rreqsf(k, 1);
    bool converged = false;
    const double r = root(finrsm, 0.01 * req, std::fmin(10.0 * req, 34.538776394910684), 1e-8, converged);
    if (k == 1) protons = {converged, f, n.rhcesf(1, 1), r};
    return r;
  }
  const double c = n.rhcpsf(k, 1), a = n.rhapsf(k, 1);
  const double ch = std::cosh(c / a);
  return a * acosh((ch + 1.0) / f - ch);
}

// The radius of kind k outside which the density of definition j holds the
// target CMWS aihws (finrnc). The search of the neutrons is the protons'
// when everything finrnc reads is the same for both: one profile (as at
// N = Z in the shell model), one target and one upper bound; the protons'
// search must also have ended by convergence, so that sharing it skips no
// message.
struct ProtonSearch {
  bool shareable = false;
  double target = 0.0, r00 = 0.0;
};

double nucleon_radius(int k, int j, ProtonSearch& protons, double proton_radius) {
  Ncdnvp& n = NCDNVP;
  n.jrhodn = j;
  if (k == 2 && protons.shareable && same_bits(CMWS.aihws, protons.target) && same_bits(CMWS.r00, protons.r00) &&
      kinds_share_profile(j))
    return proton_radius;
  const double req = n.rreqsf(k, j);
  bool converged = false;
  const double r = root(finrnc, 0.01 * req, std::fmin(req / 0.02, 34.538776394910684), 1e-7, converged);
  if (k == 1) protons = {converged, CMWS.aihws, CMWS.r00};
  return r;
}

void radii(WstIsotope& w, int i1rdfl) {
  const int ipt = w.ipt;
  Nucgeo& g = NUCGEO;
  Ncdnvp& n = NCDNVP;
  if (i1rdfl != 0 && i1rdfl != 1) zqabrt("WSTOAP", "STOP:WSTOAP-UNIMPLEMENTED-I1RDFL-OPTION");
  g.radiu0[ipt] = 1e30;
  double r2 = 0.0;
  ProtonSearch point_search, mass_search;
  FractionSearch fraction_searches[4];
  // The point and mass radii cap the edge radii only under lnptun and
  // lnwrad; otherwise only the test print reads them, and their searches
  // are not made.
  const bool point_radii = INCPOT.lnptun || w.lout > 0;
  const bool mass_radii = NUCFLG.lnwrad || w.lout > 0;
  for (int k = 1; k <= 2; ++k) {
    const double nk = k == 1 ? w.iz : w.in;
    const double f = i1rdfl == 0 ? std::fmin(std::fmax(1.0 / nk, w.vpsfa2), std::fmax(2.0 * w.vpsfa2, 0.01))
                                 : 0.25 / nk;
    CMWS.r00 = CMWS.aparws * kRange;
    n.jnrhvp = k;
    CMWS.onehaf() = f * nk;
    if (point_radii) w.rpoint[k] = nucleon_radius(k, 5, point_search, w.rpoint[1]);
    if (mass_radii) w.rmass[k] = nucleon_radius(k, 1, mass_search, w.rmass[1]);
    n.jrhodn = 1;
    const double fractions[4] = {NUCSFT.vpsfa0, w.vpsfa2, w.vpsfv2, NUCSFT.vpsfa1};
    for (int i = 0; i < 4; ++i) {
      const double r = fraction_radius(k, fractions[i], fraction_searches[i]);
      if (i == 0) g.radiu0[ipt] = std::fmin(g.radiu0[ipt], r);
      if (i == 1) g.rdttnc(k, ipt) = r;
      if (i == 2) w.rv[k] = r;
      if (i == 3) r2 += r * nk / w.ia;
    }
    if (NUCFLG.lnwrad) g.rdttnc(k, ipt) = std::fmin(g.rdttnc(k, ipt), w.rmass[k]);
    if (INCPOT.lnptun) n.rhrdsf(k, 5) = std::fmin(n.rhrdsf(k, 5), w.rpoint[k]);
  }
  n.jnrhvp = 1;
  g.radiu1[ipt] = std::fmax(g.rdttnc(1, ipt), g.rdttnc(2, ipt));
  g.radtot[ipt] = g.radiu1[ipt];
  g.skindp[ipt] = r2 - g.radiu0[ipt];
  g.halodp[ipt] = g.radiu1[ipt] - r2;
  if (INCPOT.lunfrm) INCPOT.laprad[1] = INCPOT.laprad[2] = true;
  if (w.lout > 0) {
    write_free(w.lout, {"R_mass_proton", w.rmass[1], " R_mass_neutron", w.rmass[2]});
    write_free(w.lout, {"R_p_m_proton", w.rpoint[1], " R_p_m_neutron", w.rpoint[2]});
    write_free(w.lout, {"R_rho_proton", g.rdttnc(1, ipt), frhopn(g.rdttnc(1, ipt), 1), " R_rho_neutron",
                        g.rdttnc(2, ipt), frhopn(g.rdttnc(2, ipt), 2)});
    write_free(w.lout, {"R_0", g.radiu0[ipt], frhosf(g.radiu0[ipt]), " R_1", g.radiu1[ipt], frhosf(g.radiu1[ipt])});
  }
}

// --- Phase 5 ---
void coulomb(WstIsotope& w) {
  const int ipt = w.ipt;
  Nucsft& f = NUCSFT;
  Nucgeo& g = NUCGEO;
  f.zvpcou[ipt] = w.iz;
  NCDNVP.jnrhvp = NCDNVP.jrhodn = 1;
  const double v0 = fvcini(0.0);
  if (std::fabs(v0) > 1e30) write_free(std::abs(w.lout), {" VCOUL(0)", v0});
  g.vcoucn[ipt] = fvcoul(0.0);
  f.v0ccou[ipt] = fvcoul(g.radtot[ipt]);
  w.ravcou = kE2 * w.iz / std::fmax(0.05 * g.vcoucn[ipt], 0.0001);
  f.ravcou = w.ravcou;
  f.zbourd[ipt] = INCPOT.lbnzm1 ? (w.iz - 1.0) / w.iz : 1.0;
  if (INCPOT.lbnzm1) INCPOT.laprad[1] = true;
  f.v0ccou[ipt] *= f.zbourd[ipt];
  g.vcoucn[ipt] *= f.zbourd[ipt];
}

// The Woods-Saxon and symmetrised Fermi shapes: the density profiles
// replace both (their radius, diffuseness, central density and mean-square
// radius), so only the test print and the unfolding of lrmsch, which moves
// the diffuseness the later steps read, need them; otherwise their searches
// are not made.
void starting_shapes(WstIsotope& w, bool lrmsch) {
  if (w.lout <= 0 && !lrmsch) {
    NUCSFX.rcursf = NUCSFX.rpcrsf = -1e30;
    return;
  }
  woods_saxon(w, lrmsch);
  symmetrised_fermi(w);
}

void one_isotope(WstIsotope& w, int ia, int iz, int slot, bool lrmsch) {
  set_up(w, ia, iz);
  w.slot = slot;
  const int irdflg = NUCFLG.irdflg;
  const int i0rdfl = irdflg % 100, i1rdfl = irdflg / 100;
  if (w.lout > 0) write_free(w.lout, {"A:", ia, " Z:", iz});
  woods_saxon_constants(w);
  starting_shapes(w, lrmsch);
  density_fractions(w, i0rdfl);
  densities(w);
  binding_energies(w);
  adopted_binding(w);
  radii(w, i1rdfl);
  coulomb(w);
  wst_wells(w);
  wst_bins(w);
  wst_levels(w);
  wst_store(w);
}

void open_test_print(int lout, bool first) {
  OpenSpec o;
  o.status = FileStatus::Unknown;
  if (!first) o.access = FileAccess::Append;
  std::string why;
  if (!unit_open(lout, "wstoap.out", o, &why)) zqabrt("WSTOAP", "CANNOT OPEN wstoap.out: " + why);
}

void location_line(int unit, bool first, long start, long end) {
  write_fmt(unit, "(A,A,I8,A,I8,A,A)",
            {first ? " **** Isotope tabulation data start     at" : " **** Extra isotope tabulation data start at",
             " location ", start, " and end at ", end, " (I*4 addr.)", " ****"});
}

}  // namespace

[[noreturn]] void wst_not_implemented(int lout) {
  write_free(std::abs(lout), {" *** Not implemented Nuclear potential option ***"});
  zqstop_error();
}

namespace {

// The selection members of the set-up records, kept for the caller.
class Selections {
 public:
  Selections()
      : jnrhvp_(NCDNVP.jnrhvp), jbouvp_(NCDNVP.jbouvp), jrhodn_(NCDNVP.jrhodn), jrhofl_(NCDNVP.jrhofl),
        ipwell_(NUCGE3.ipwell) {}
  ~Selections() {
    NCDNVP.jnrhvp = jnrhvp_, NCDNVP.jbouvp = jbouvp_, NCDNVP.jrhodn = jrhodn_, NCDNVP.jrhofl = jrhofl_;
    NUCGE3.ipwell = ipwell_;
  }
  Selections(const Selections&) = delete;
  Selections& operator=(const Selections&) = delete;

 private:
  int jnrhvp_, jbouvp_, jrhodn_, jrhofl_, ipwell_;
};

}  // namespace

void wstoap(int niso, const int* iaiso, const int* iziso, const int* iiiso, bool lrmsch, bool lrdhlp, bool ltrasp,
            int lout) {
  const Selections keep;
  Addrcm& ad = ADDRCM;
  const bool first = ad.kisbgn < 1;
  WstIsotope w;
  w.lout = lout;
  long start = 0;
  if (!first) {
    w.ipt = 1;
    if (lout > 0) open_test_print(lout, false);
    start = ad.kblnkl + 1L;
  } else {
    w.ipt = 2;
    if (lout > 0) open_test_print(lout, true);
    ad.kisbgn = ad.kblnkl + 1;
    start = ad.kisbgn;
    wstpon(lout);
  }
  if (lout > 0) write_free(lout, {first ? " *** Kisbgn:" : " *** Kjsbgn:", start, " ***"});
  CURRPT.iptcur = w.ipt;
  Pnldcm& o = PNLDCM;
  o.ibtold = o.ictold = o.ibpold = o.icpold = 0;
  if (ltrasp) lrdhlp = true;
  CMWS.lrd1o2 = lrdhlp;
  if (first || !g_saved.saved) save_options();
  else restore_options(0, true);
  Incpot& p = INCPOT;
  for (int k = 1; k <= 2; ++k)
    if (p.lexpln(k, w.ipt)) p.lexpif(k, w.ipt) = p.lexpkf(k, w.ipt) = false;
  for (int i = 0; i < niso; ++i) {
    w.ltrasp = ltrasp;
    w.first_call = first;
    one_isotope(w, iaiso[i], iziso[i], iiiso[i], lrmsch);
  }
  p.iflgnp = g_saved.iflgnp;
  p.kflgnp = g_saved.kflgnp;
  const long end = ad.kblnkl;
  if (first) ad.kislst = ad.kblnkl;
  if (lout > 0) {
    location_line(lout, first, start, end);
    unit_close(lout);
  }
}

bool kinds_share_profile(int d) {
  const Ncdnvp& n = NCDNVP;
  return same_bits(n.rhapsf(1, d), n.rhapsf(2, d)) && same_bits(n.rhcpsf(1, d), n.rhcpsf(2, d)) &&
         same_bits(n.rh0psf(1, d), n.rh0psf(2, d)) && same_bits(n.rreqsf(1, d), n.rreqsf(2, d)) &&
         (!n.lshmdu || (same_bits(n.sshlnc[1], n.sshlnc[2]) && same_bits(n.pshlnc[1], n.pshlnc[2])));
}

}  // namespace zqora
