// Steering of one ion-ion event: the pair described, its reaction and
// complete-fusion cross sections, then at most five choices between
// complete fusion (the composite handed to de-excitation) and a peripheral
// collision at an impact parameter above the fusion one; the unchanged
// projectile and target when no choice gives an event.
#include <cmath>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/dtevt.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

double excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// Radius parameter, half-density and sharp radii, surface thickness and
// central density of mass number a.
double geometry(double a, double& hdr, double& ger, double& sst, double& rho) {
  // The sharp radius is q times the half-density radius, which grows with the cube root of a: a =
  // 64 gives hdr = 4 r0.
  double r0 = 0.0, q = 0.0, rho0 = 0.0, t = 0.0;
  readr0(bme_nint(a), r0, q, rho0, t);
  hdr = std::cbrt(a) * r0;
  ger = hdr * q;
  sst = t;
  rho = rho0;
  return r0;
}

// The message goes to the model's print unit when printing is on, and to unit 6 in any case; -1
// marks a unit to skip.
void lightest_system_stop() {
  const Ionpbm& p = IONPBM;
  const Outmer& o = OUTMER;
  for (int u : {o.lprbme ? o.lunbme : -1, 6}) {
    if (u < 0) continue;
    write_free(u, {" A = ", p.iapbme, " + A = ", p.iatbme});
    write_free(u, {" alpha + A=6 is the lightest system accepted by BME"});
  }
  zqstop_error();
}

// DTEVT1 and DTEVT2 share the index i and must be filled together; the nucleus moves along z only.
void nucleus_entry(int i, int a, int z, double pz, double e, double m) {
  Dtevt1& d = DTEVT1;
  d.isthkk[i] = 1001;
  d.jmohkk(1, i) = a, d.jmohkk(2, i) = z;
  DTEVT2.idres[i] = a, DTEVT2.idxres[i] = z;
  d.phkk(1, i) = 0.0, d.phkk(2, i) = 0.0, d.phkk(3, i) = pz, d.phkk(4, i) = e, d.phkk(5, i) = m;
}

void initial_state() {
  const Ionpbm& p = IONPBM;
  // tlanmu is an energy per mass unit, not per nucleon, hence the division by kBmeAmu: a
  // projectile of 12 units at 0.1 GeV has t = 1.2 GeV.
  const double t = p.fmproj * p.tlanmu / kBmeAmu;
  DTEVT1.nhkk = 2;
  nucleus_entry(1, p.iapbme, p.izpbme, std::sqrt(t * (2.0 * p.fmproj + t)), p.fmproj + t, p.fmproj);
  nucleus_entry(2, p.iatbme, p.iztbme, 0.0, p.fmtarg, p.fmtarg);
}

void resampling_lines(const char* print_text, const char* log_text) {
  const Outmer& o = OUTMER;
  if (o.lprbme) write_free(o.lunbme, {" RESAMPLING! ", print_text});
  write_free(15, {" RESAMPLING! MINIMA routine: ", log_text});
}

// Complete fusion; false when the composite does not qualify (next choice).
bool complete_fusion() {
  const Outmer& o = OUTMER;
  if (o.lprbme) write_free(o.lunbme, {" COMPLETE FUSION"});
  switch (bme_fusion_composite()) {
    case 1:
      resampling_lines("Composite nucleus too heavy", "composite nucleus too heavy");
      return false;
    case 2:
      resampling_lines("Composite nucleus excitation energy <= 0", "composite nucleus excitation energy <= 0");
      return false;
    default:
      break;
  }
  // The entry count is cleared only once the composite qualifies, so a refused one leaves the
  // record untouched.
  DTEVT1.nhkk = 0;
  buffal();
  return true;
}

double differential(double b) {
  double s = 0.0;
  dsirdb(b, s);
  return s;
}

// The impact parameter above the fusion one, by rejection under the
// largest differential cross section.
double impact_parameter() {
  // Draws b evenly between bcf and twice bmax and accepts it with probability differential(b) /
  // pbmax, so pbmax must bound the curve over that range.
  double bmax = 0.0;
  dsrdbm(bmax);
  double pbmax = differential(bmax);
  double bcf = 0.001;
  // The root search is skipped when the innermost 0.001 fm already holds the fusion cross section;
  // bcf then stays at 0.001.
  if (sigmrn(1, 0.0, 0.001) < KAWIXS.cofucs) {
    double resid = 0.0;
    dzerof(0.001, 2.0 * bmax, bcf, resid, 1e-4, 10000, gbrecf);
    // The peak now lies below the sampled range, so the value at bcf replaces it as the bound;
    // keeping the old one would waste draws.
    if (bcf > bmax) pbmax = differential(bcf);
  }
  for (int irej = 0;; ++irej) {
    if (irej > 500) zqabrt("BME/MINIMA", "rejected impact parameters >100");
    const double b = bcf + zqrndm() * (2.0 * bmax - bcf);
    const double p = differential(b);
    if (zqrndm() <= p / pbmax) return b;
  }
}

}  // namespace

// Needs A, Z and tlanmu set in IONPBM. The real-valued numbers are rounded here to the integers
// the other routines use.
void bme_describe_pair() {
  Ionpbm& p = IONPBM;
  Denove& d = DENOVE;
  const double dp = excess(p.aapbme, p.zzpbme), dt = excess(p.aatbme, p.zztbme);
  p.fmproj = p.aapbme * kBmeAmu + 0.001 * dp;
  p.fmtarg = p.aatbme * kBmeAmu + 0.001 * dt;
  // This is the kinetic energy per nucleon in MeV, tlanmu corrected by the true mass, so elabpn *
  // A * 0.001 equals t of initial_state.
  p.elabpn = (0.001 * dp / p.aapbme / kBmeAmu + 1.0) * p.tlanmu * 1000.0;
  p.izpbme = bme_nint(p.zzpbme), p.iztbme = bme_nint(p.zztbme), p.iapbme = bme_nint(p.aapbme);
  p.r0proj = geometry(p.aapbme, d.hdrpro, d.gerpro, d.sstpro, d.rho0pr);
  p.iatbme = bme_nint(p.aatbme);
  if (p.iapbme <= 4 && p.iatbme <= 4) lightest_system_stop();
  p.r0targ = geometry(p.aatbme, d.hdrtar, d.gertar, d.ssttar, d.rho0tg);
  // A tlanmu of a tenth of kBmeAmu gives gamma = 1.1 and betala = 0.417.
  const double gamma = p.tlanmu / kBmeAmu + 1.0;
  p.betala = std::sqrt(1.0 - 1.0 / (gamma * gamma));
  sgpbme();
}

double bme_fusion_cross_section(double& lcrit) {
  critlw(lcrit);
  double l = lcrit, sigma = 0.0;
  // With no critical angular momentum, or above 101 MeV per nucleon, sigma stays 0 and minima
  // never chooses fusion. The copy l keeps sigmcf from changing the caller's lcrit.
  if (lcrit >= 0.0 && IONPBM.elabpn <= 101.0) sigmcf(0, l, sigma);
  KAWIXS.cofucs = sigma;
  return sigma;
}

void bme_order_partners(bool linvpt) {
  Ionpbm& p = IONPBM;
  p.linvpt = linvpt;
  if (linvpt) {
    p.ialigh = p.iatbme, p.izligh = p.iztbme, p.iaheav = p.iapbme, p.izheav = p.izpbme;
  } else {
    p.ialigh = p.iapbme, p.izligh = p.izpbme, p.iaheav = p.iatbme, p.izheav = p.iztbme;
  }
}

int bme_fusion_composite() {
  Ionpbm& p = IONPBM;
  Predee& d = PREDEE;
  // At equal masses the target counts as the heavy partner.
  bme_order_partners(p.fmproj > p.fmtarg);
  const double t = p.elabpn * p.aapbme * 0.001;
  d.pxtot0 = d.pytot0 = 0.0;
  d.pztot0 = std::sqrt(t * (t + 2.0 * p.fmproj));
  d.eetot0 = p.fmproj + t + p.fmtarg;
  const int ac = p.ialigh + p.iaheav, zc = p.izligh + p.izheav;
  // More than 200 neutrons or 130 protons is refused before the mass excess is looked up.
  if (ac - zc > 200 || zc > 130) return 1;
  const double m0 = ac * kBmeAmu + 0.001 * excess(ac, zc);
  // Invariant mass less ground-state mass; the product form loses less precision than the
  // difference of two squares. The negated test below also refuses a NaN.
  d.eexccn = std::sqrt((d.eetot0 + d.pztot0) * (d.eetot0 - d.pztot0)) - m0;
  if (!(d.eexccn > 5e-16)) return 2;
  d.thlacn = d.phlacn = 0.0;
  d.ajs0ms = -1.0;
  d.mseqcn = 0;
  return 0;
}

void minima() {
  Outmer& o = OUTMER;
  // The flags are raised only by some mechanisms, so those of the previous event must be cleared.
  o.lcfhap = o.l3body = o.linesc = o.ltrans = o.l3bifu = false;
  bme_describe_pair();
  const double reaccs = sigmrn(0, 0.0, 0.0);
  // This return also protects the division by reaccs in the loop.
  if (reaccs <= 5e-16) {
    if (o.lprbme) write_free(o.lunbme, {" zero reaction cross section ", "for BME!!  Initial state returned"});
    write_free(15, {" zero reaction cross section for BME!! ", "no interaction performed"});
    initial_state();
    return;
  }
  double lcrit = 0.0;
  const double cofucs = bme_fusion_cross_section(lcrit);
  for (int iresam = 0;; ++iresam) {
    if (iresam > 4) {
      write_free(15, {" BME resampling too much!! ", "no interaction performed"});
      initial_state();
      return;
    }
    // Fusion is chosen with its share of the reaction cross section: 300 of 1500 mb gives 0.2. A
    // refused composite uses up one of the five choices, and the next may be peripheral.
    if (zqrndm() < cofucs / reaccs) {
      if (complete_fusion()) return;
      continue;
    }
    // The value must be in DENOVE before percol, which takes its impact parameter from there.
    DENOVE.bimpar = impact_parameter();
    bool lresampl = false;
    percol(lresampl, true);
    if (!lresampl) return;
  }
}

// The pair and energy must be stored first, because minima takes no arguments and reads them from
// IONPBM.
void runbme(double epernu, int iap, int izp, int iat, int izt, bool& lbmerj) {
  lbmerj = false;
  Ionpbm& p = IONPBM;
  p.aapbme = iap, p.zzpbme = izp, p.aatbme = iat, p.zztbme = izt;
  p.tlanmu = epernu;
  minima();
}

}  // namespace zqora
