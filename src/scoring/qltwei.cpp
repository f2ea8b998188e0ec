// Quality factor of energy deposits: Q of the linear energy transfer L in
// water of the particle behind each deposit (the current track, a shower
// deposit, a recoiling residual nucleus, or a local deposit of a
// low-energy neutron interaction), for the LET-weighted dose binnings.
#include <algorithm>
#include <cmath>

#include "emf/emflkp.h"
#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/qltwei_data.h"
#include "scoring/responses.h"

namespace zqora {

double qfrlet(double dedxxx, bool lkevum, int ifqlet) {
  const double lgev = lkevum ? dedxxx * 10000.0 * 1e-6 : dedxxx;
  const double lkev = lkevum ? dedxxx : dedxxx * 0.0001 * 1e6;
  if (ifqlet == 1) {
    if (lkev < 10.0) return 1.0;
    if (lkev < 100.0) return 0.32 * lkev - 2.2;
    return 300.0 / std::sqrt(lkev);
  }
  if (ifqlet != 0) zqabrt("QFRLET", "QUALITY FACTOR NOT IMPLEMENTED");
  if (!(lgev >= kQletL[0] && lgev <= kQletL[kQletPoints - 1])) return 0.0;
  // The first interval from the low end whose upper point is not below L.
  const int i = std::max(static_cast<int>(std::lower_bound(kQletL, kQletL + kQletPoints, lgev) - kQletL), 1) - 1;
  return kQletQ[i] + (kQletQ[i + 1] - kQletQ[i]) * (lgev - kQletL[i]) / (kQletL[i + 1] - kQletL[i]);
}

namespace {

constexpr double kAmu = 0.93149432;           // GeV per mass unit of a recoiling nucleus
constexpr double kProtonMass = 0.93827231;    // GeV
constexpr double kAlphaMass = 3.72738025692891;  // GeV
constexpr double kDeltaLimit = 0.00408799248;    // delta-ray limit of the restricted LET (GeV)
constexpr int kMaxRecords = 1000;                // diagnostic pairs written per run

// The LET material and a region filled with it at unit density, fixed at
// the first positive deposit.
bool first = true;
int matlet = -1, mrglet = -1;
long diagnostics = 0;  // out-of-range quality factors met so far

void fix_let_material() {
  first = false;
  if (ZQXMAT.matqlt > 0) {
    matlet = ZQXMAT.matqlt;
    mrglet = ZQXMAT.mrgqlt;
    return;
  }
  for (int m = 1; m <= ZQXMAT.nmat && matlet < 0; ++m)
    if (CHZQXM.matnam[m] == "WATER" && std::fabs(ZQXMAT.rho[m] - 1.0) < 5e-16) matlet = m;
  if (matlet < 0) zqabrt("QLTWEI", "NO SUITABLE LET MATERIAL FOUND");
  write_free(11, {" *** Material n.", matlet, " (", CHZQXM.matnam[matlet].str(), ") used for Q-LET relationship ***"});
  for (int r = 1; r <= ZQXMAT.nregs && mrglet < 0; ++r) {
    if (ZQXMAT.medzqx(r, 1) != matlet) continue;
    double sfrhio = 1.0, sfrhot = 1.0;
    gtrhsc(r, sfrhio, sfrhot);
    if (std::fabs(sfrhot - 1.0) < 5e-16) mrglet = r;
  }
  if (mrglet < 0) zqabrt("QLTWEI", "NO SUITABLE LET REGION FOUND");
}

// LET (keV/um) of the current track at mid-step: the track's energy at the
// end of the step plus half of what the step deposited (econtr over the
// scoring weight, whatever the deposit records hold).
double track_let(double econtr) {
  const Trackr& t = TRACKR;
  const int j = t.jtrack;
  const double mass = j < -6 ? FHEAVY.amnhea[-j] : PAPROP.am[j];
  const double half = t.wscrng != 0.0 ? 0.5 * econtr / t.wscrng : 0.0;
  const double ekin = t.etrack - mass + half;
  if (!(ekin > 0.0)) return 0.0;
  const double p = std::sqrt(ekin * (ekin + 2.0 * mass));
  const double limit = mass > 0.00102199812 ? kDeltaLimit : 0.00102199812;
  return getlet(j, ekin, p, limit, matlet);
}

// LET of a shower deposit: the electron or positron stopping power of the
// shower in the LET region at the particle's energy.
double shower_let() {
  Trackr& t = TRACKR;
  const int j = t.j0trck;
  const double tmev = (t.etrack - PAPROP.am[j]) * EMFSWT.gv2emf;
  const int iprodc = t.iprodc;
  t.iprodc = 1;
  const double l = emdedx(PAPROP.ichrge[j], mrglet, tmev) * EMFSWT.emf2gv * 100.0;
  t.iprodc = iprodc;
  return l;
}

// Mass of the residual nucleus (A, Z) of a recoil.
double recoil_mass(int a, int z) {
  if (a <= 1) return kProtonMass;
  if (a == 4 && z == 2) return kAlphaMass;
  return a * kAmu;
}

// LET of a proton at the speed of a singly charged nucleus of mass `mass`
// and kinetic energy ekin: the LET of that nucleus.
double proton_let_at_speed(double ekin, double mass) {
  const double p = std::sqrt(ekin * (ekin + 2.0 * mass));
  const double eta = p / mass;
  return getlet(1, ekin * PAPROP.am[1] / mass, eta * PAPROP.am[1], kDeltaLimit, matlet);
}

// LET of a recoiling residual nucleus of kinetic energy ekin: tabulated
// for the proton or the alpha at the same speed below 0.1 GeV per nucleon,
// from the range above.
double recoil_let(double ekin) {
  const int a = RESNUC.ibres, z = RESNUC.icres;
  const double mass = recoil_mass(a, z);
  const double p = std::sqrt(ekin * (ekin + 2.0 * mass));
  const double eta = p / mass;
  const double ztarg = ZQXMAT.ztar[matlet];
  const bool light = std::abs(z) <= 1;
  const double zeff = light ? 1.0 : zffctv(z, eta, ztarg);
  if (ekin >= 0.1 * a) {
    const double range = rangex(matlet, mass, p) / (zeff * zeff);
    return range > 0.0 ? ekin / range * 100.0 : 0.0;
  }
  if (ZQXMAT.icomp[matlet] < 1) zqabrt("QLTWEI", "ICOMP <= 0");
  if (DPDXCM.kwdpdx[matlet] != -1) zqabrt("QLTWEI", "IZFAKE!=-1");
  if (light) return proton_let_at_speed(ekin, mass);
  const double s = zeff / zffctv(2, eta, ztarg);
  return getlet(-6, ekin * kAlphaMass / mass, eta * kAlphaMass, kDeltaLimit, matlet) * s * s;
}

// Mass and charge of ij as the diagnostic shows them.
void diagnostic_particle(int ij, int icall, double& mass, int& charge) {
  const Trackr& t = TRACKR;
  mass = 0.0;
  charge = 0;
  int j = ij;
  if (ij < -6 && ij >= -30) {
    mass = FHEAVY.amnhea[-ij];
    charge = FHEAVY.icheav[-ij];
    return;
  }
  if (ij == 308) {
    mass = PAPROP.am[8];
    return;
  }
  if (ij == 208 && (icall == 51 || icall == 4030)) {
    mass = recoil_mass(RESNUC.ibres, RESNUC.icres);
    charge = RESNUC.icres;
    return;
  }
  if (ij == 208 || ij == 211) j = (ij == 211 && t.j0trck == 7) ? 3 : t.j0trck;
  if (j < -6 || j > 64) return;
  mass = PAPROP.am[j];
  charge = PAPROP.ichrge[j];
}

// A quality factor below 0.95 or above 500 on unit 88: the first
// kMaxRecords pairs of records, then one line, then only the count.
void diagnose(double q, int ij, double econtr, int mreg, int icall) {
  ++diagnostics;
  if (diagnostics > kMaxRecords) {
    if (diagnostics == kMaxRecords + 1)
      write_free(88, {" *** QLTWEI: further out-of-range quality factors are only counted ***"});
    return;
  }
  const Trackr& t = TRACKR;
  double mass;
  int charge;
  diagnostic_particle(ij, icall, mass, charge);
  write_free(88, {" QLTWEI,IJ,ECONTR,KTRACK,MTRACK,ETRACK,AMIJ,IZIJ,MREG,ICALL", q, ij, econtr, t.ktrack, t.mtrack,
                  t.etrack, mass, charge, mreg, icall});
  write_free(88, {" J0TRCK,JTRACK", t.j0trck, t.jtrack});
}

// Q of a point deposit of a low-energy neutron interaction: a recoiling
// hydrogen nucleus by its LET, any other target by the group table.
double neutron_deposit_q(double ekin) {
  if (RESNUC.ichtar == 1) {
    if (RESNUC.ibtar < 2) {
      const double p = std::sqrt(ekin * (ekin + 2.0 * kProtonMass));
      return qfrlet(getlet(1, ekin, p, kDeltaLimit, matlet), true, 1);
    }
    return qfrlet(proton_let_at_speed(ekin, RESNUC.ibtar * kAmu), true, 1);
  }
  const int g = TRACKR.ktrack;
  return g >= 1 && g <= kQgroups ? kQgroup[g - 1] : 1.0;
}

}  // namespace

double qltwei(int ij, double econtr, int mreg, int icall) {
  if (!(econtr > 0.0)) return 1.0;
  if (first) fix_let_material();
  if (scoring_material(mreg) <= 2) zqabrt("QLTWEI", "MMAT=<2");
  const double w = TRACKR.wscrng;
  const double ekin = w != 0.0 ? econtr / w : 0.0;
  double q;
  if (TRACKR.mtrack > 0)
    q = qfrlet(track_let(econtr), true, 1);
  else if (icall < 0)
    q = qfrlet(shower_let(), true, 1);
  else if (icall == 51 || icall == 4030)
    q = ekin > 0.0 ? qfrlet(recoil_let(ekin), true, 1) : 1.0;
  else if (icall >= 1001 && icall <= 1007)
    q = ekin > 0.0 ? neutron_deposit_q(ekin) : 1.0;
  else
    q = 1e30;
  if (q < 0.95 || q > 500.0) diagnose(q, ij, econtr, mreg, icall);
  if (q < 1.0 - 1e-15 || q > 500.0) q = 1.0;
  return q;
}

void qltend() {
  if (diagnostics > kMaxRecords)
    write_free(88, {" *** QLTWEI:", diagnostics, " out-of-range quality factors in all ***"});
}

void qltwei_reset() {
  first = true;
  matlet = mrglet = -1;
  diagnostics = 0;
}

}  // namespace zqora
