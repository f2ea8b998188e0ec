// Photonuclear macroscopic cross section of a material and the choice of
// the target isotope of a photonuclear interaction. Both entries rebuild
// the list of the material's isotopes on every call, sum their cross
// sections above threshold, and on request draw the target in proportion
// to its share.
#include <algorithm>
#include <cmath>

#include "emf/shower.h"
#include "nuclear/nuclear.h"
#include "records/array.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr int kMaxTargets = 270;
constexpr double kExtra = 2e-5;  // margin added to every threshold (GeV)
constexpr double kNeutron = 0.93956563, kProton = 0.93827231, kElectron = 0.00051099906;
constexpr double kAmu = 0.9312389069362119;
constexpr double kAvogadroMb = 0.00060221367;  // mb mol/cm3 to 1/cm

// The isotopes of the material, rebuilt on every call.
struct Targets {
  int n = 0;
  Array<int, 1, kMaxTargets> izsigm{}, iasigm{}, isindx{};
  Array<double, 1, kMaxTargets> rmphnc{};    // atom density over Avogadro's number (mol/cm3)
  Array<double, 0, kMaxTargets> phsigm{};    // running sum of sigma * rmphnc (mb mol/cm3)
};
Targets targets;

int nint(double x) { return static_cast<int>(std::lround(x)); }

// Component weights from the PHOTONUC digits of material mmat.
void set_weights(int mmat) {
  Phnccm& c = PHNCCM;
  const int j = c.ifphnc[mmat];
  if (j < 1) {
    c.wgdrtt = c.wquade = c.wgdelt = c.wgamhg = 1.0;
    return;
  }
  c.wgdrtt = j / 1000 >= 1 ? 1.0 : 0.0;
  c.wquade = j / 100 % 10 >= 1 ? 1.0 : 0.0;
  c.wgdelt = j / 10 % 10 >= 1 ? 1.0 : 0.0;
  c.wgamhg = j % 10 >= 1 ? 1.0 : 0.0;
}

void add_entry(int iz, int ia, int index, double rm) {
  Targets& t = targets;
  if (t.n >= kMaxTargets) zqabrt("PPHCHO", "MORE THAN 270 ISOTOPES IN THE MATERIAL");
  ++t.n;
  t.izsigm[t.n] = iz;
  t.iasigm[t.n] = ia;
  t.isindx[t.n] = index;
  t.rmphnc[t.n] = rm;
}

// The isotopes of element material m at ratio (mol/cm3 of its atoms).
void add_element(int m, double ratio) {
  const Zqxmat& zm = ZQXMAT;
  const Isotop& iso = ISOTOP;
  const int iz = nint(zm.ztar[m]);
  if (zm.mssnum[m] >= 1) {
    add_entry(iz, zm.mssnum[m], zm.msindx[m], ratio);
    return;
  }
  if (iz < 1 || iz > 100) return;
  for (int k = iso.isondx(1, iz); k >= 1 && k <= iso.isondx(2, iz); ++k)
    add_entry(iz, iso.isomnm[k], k, ratio * iso.abuiso[k]);
}

void build_targets(int mmat) {
  const Zqxmat& zm = ZQXMAT;
  const Zqxcmp& zc = ZQXCMP;
  targets.n = 0;
  if (zm.icomp[mmat] < 1) {
    add_element(mmat, zm.rho[mmat] / zm.amss[mmat]);
    return;
  }
  const int first = zm.icomp[mmat], last = first + zc.icompl[mmat] - 1;
  for (int slot = first; slot <= last; ++slot) {
    const int m = zc.matnum[slot];
    add_element(m, zc.contnt[slot] / zm.amss[m]);
  }
}

double nuclear_mass(int ia, int iz, int& slot) { return ia * kAmu + 0.001 * exmsaz(ia, iz, true, slot); }

// Neutral-pion production on the free nucleons of (A, Z).
double pion_threshold(int ia, int iz) {
  const double m = PAPROP.am[23] + 5.0 * kExtra;
  const double mn = (ia - iz) * kNeutron + iz * kProton;
  return m * (2.0 * mn + m) / (2.0 * mn);
}

// Cross section (mb) of a tabulated nucleus at slot of its mass number.
double tabulated_sigma(double ekin, int ia, int iz, int slot) {
  const double eth = (ia == iz || iz == 0) ? pion_threshold(ia, iz)
                                           : std::max(0.0, ISOTOP.thrnci(0, ia, slot)) + kExtra;
  if (ekin <= eth) return 0.0;
  double sig = xtgnuc(ekin, ia, iz);
  // The deuteron's photodisintegration cross section already rises from
  // its binding energy as (E - B)^1.5: a ramp on top would count the
  // threshold twice (a factor 0.24 at 2.754 MeV).
  const bool deuteron = ia == 2 && iz == 1;
  if (ekin < 2.0 * eth && !deuteron) {
    // A negative mark names a Lorentzian set, which has no threshold of its own.
    const int k = GDRDCM.igdrmt % 100000;
    const double e0 = k > 0 ? 0.001 * GDRDCM.egdrth[k] : 0.0;
    if (e0 < eth) sig *= xtgthr(ekin, eth, e0, ia);
  }
  return sig;
}

// Cross section (mb) of a nucleus the tables do not hold: the threshold by
// the invariant mass of the lightest final state.
double untabulated_sigma(double ekin, int ia, int iz, double mnuc) {
  Resnuc& r = RESNUC;
  const bool atomic = PAREVT.latmss;
  r.ammtar = amnama(mnuc, ia, iz);
  const double m = atomic ? r.ammtar : mnuc;
  const double s = m * m + 2.0 * m * ekin;
  double f;
  if (ia <= iz) {
    f = (ia - iz) * kNeutron + iz * kProton + PAPROP.am[23] + 5.0 * kExtra;
  } else {
    int slot = 0;
    const double m1 = nuclear_mass(ia - 1, iz, slot);
    const double a1 = amnama(m1, ia - 1, iz);
    f = (atomic ? a1 : a1 - iz * kElectron + NUCDAT.elbnde[iz]) + PAPROP.am[8] + kExtra;
  }
  if (s <= f * f) return 0.0;
  return xtgnuc(ekin, ia, iz);
}

double isotope_sigma(double ekin, int i) {
  const Targets& t = targets;
  const int ia = t.iasigm[i], iz = t.izsigm[i];
  int slot = -1;
  RESNUC.amntar = nuclear_mass(ia, iz, slot);
  return slot > 0 ? tabulated_sigma(ekin, ia, iz, slot) : untabulated_sigma(ekin, ia, iz, RESNUC.amntar);
}

void choose_target(double ekin) {
  const Targets& t = targets;
  const double r = zqrndm() * t.phsigm[t.n];
  int i = 1;
  while (i <= t.n && !(r < t.phsigm[i])) ++i;
  if (i > t.n) zqabrt("PPHCHO", "PPHCHO_5000");
  Resnuc& res = RESNUC;
  res.ibtar = t.iasigm[i];
  res.ichtar = t.izsigm[i];
  NCSFTA.icriso[1] = t.isindx[i];
  if (i == t.n) return;
  // The partial cross sections left in PHNCCM belong to the chosen target.
  const double x = xtgnuc(ekin, t.iasigm[i], t.izsigm[i]);
  if (x < 0.0) write_free(15, {" *** Pphcho: Xdummy", x});
}

}  // namespace

void pphcho(double ekin, int mmat, double& pphnsg, bool lpphch) {
  set_weights(mmat);
  build_targets(mmat);
  Targets& t = targets;
  t.phsigm[0] = 0.0;
  for (int i = 1; i <= t.n; ++i) t.phsigm[i] = t.phsigm[i - 1] + isotope_sigma(ekin, i) * t.rmphnc[i];
  pphnsg = t.phsigm[t.n] * kAvogadroMb;
  if (!lpphch || pphnsg < 5e-16) return;
  choose_target(ekin);
}

void pphemf(double ekin, int mmat, double& pphnsg, bool lpphch, double& biaemf, bool& libemf) {
  libemf = ZQXMAT.libsnm[mmat];
  biaemf = std::fabs(PAPROP.biasin[7]);
  pphcho(ekin, mmat, pphnsg, lpphch);
}

}  // namespace zqora
