// Electromagnetic-dissociation cross sections: the projectile and every
// target nuclide of a material see each other's field as a flux of
// equivalent photons; each case (which nucleus breaks up, which emits) is
// the leading-logarithm integral of the photonuclear cross section over the
// photon energies between the dissociation threshold and the emitter's
// cut-off, integrated segment by segment on the Bezier tables of the
// nuclear data file. The last (projectile, momentum, material) is cached.
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmelds.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "xsection/emd.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr double kHbarc = 0.197327053;   // GeV fm
constexpr double kTwoAlpha = 0.01459470615834572;
constexpr double kPi = 3.14159265358979323846;
constexpr double kNever = 1.0e30;

// Cache of xeldis: projectile key, material, mass, momentum, results.
struct Cache {
  int key = 0, mat = 0;
  double mass = -1.0, p = -1.0, perAtom = 0.0, macro = 0.0;
};
Cache cache;

// The photonuclear segment table of nuclide (A, charge slot iz): count and
// the word before its first energy.
int segments(int a, int iz) {
  if (iz < 1 || a < 1 || a > MXNUCA || iz > MXNUCZ) return 0;
  return ISOTOP.ngxbzr(a, iz);
}
double table_word(int a, int iz, int i) { return BLNKCM.siggtt(ISOTOP.kgxbzr(a, iz) + i); }

// Lowest photon energy that dissociates (A, iz): the start of its table.
double threshold_of(int a, int iz) { return segments(a, iz) < 1 ? kNever : table_word(a, iz, 1); }

// Isotope slot and charge slot of a projectile nucleus (A, Z).
void projectile_slots(int a, int z) {
  Cmelds& c = CMELDS;
  const Isotop& t = ISOTOP;
  c.iselds[0] = 0;
  if (z <= 100) {
    for (int s = t.isondx(1, z); s >= 1 && s <= t.isondx(2, z); ++s)
      if (t.isomnm[s] == a) c.iselds[0] = s;
    if (c.iselds[0] == 0)
      for (int s = t.isqndx(1, z); s >= 1 && s <= t.isqndx(2, z); ++s)
        if (t.isqmnm[s] == a) c.iselds[0] = s + MXNATI;
  }
  if (c.iselds[0] > 0) {
    c.izweld[0] = t.is2zwa[c.iselds[0]];
  } else {
    int izz = 0;
    exmsaz(a, z, true, izz);
    c.izweld[0] = izz;
  }
}

// The projectile's kinematics, cut-off and threshold.
void projectile_kinematics(int kproj, double pproj) {
  Cmelds& c = CMELDS;
  const double m = PAPROP.am[kproj];
  const int a = std::abs(PAPROP.ibarch[kproj]);
  if (a > 1) {
    projectile_slots(a, c.izelds[0]);
    c.ppneld = pproj / (m / kAmu);
    c.etaeld = c.ppneld / kAmu;
  } else {
    c.ppneld = pproj;
    c.iselds[0] = 0;
    c.etaeld = pproj / m;
    c.izweld[0] = -1;
  }
  c.gameld = std::sqrt(c.etaeld * c.etaeld + 1.0);
  c.crreld = flux_correction(c.etaeld);
  const double t = (c.gameld - 1.0) * m;
  c.omedmn[0] = a > 1 ? threshold_of(a, c.izweld[0]) : kNever;
  const double radius = a > 1 ? 1.2 * std::cbrt(a) : 0.875;
  c.omedmx[0] = std::fmin(c.gameld * kHbarc / radius, t);
}

void add_nuclide(int z, int a, int slot, double mass, int izw, double density) {
  Cmelds& c = CMELDS;
  if (c.ntelds >= MXELDN) zqabrt("XELDIS", "TOO MANY NUCLIDES");
  const int k = ++c.ntelds;
  c.izelds[k] = z;
  c.iaelds[k] = a;
  c.iselds[k] = slot;
  c.amelds[k] = mass;
  c.izweld[k] = izw;
  c.anelds[k] = density;
}

// The nuclides of element material e at partial density rho.
void element_nuclides(int e, double rho) {
  const Zqxmat& m = ZQXMAT;
  const Isotop& t = ISOTOP;
  const int z = static_cast<int>(std::lround(m.ztar[e]));
  const double n = rho * 0.00060221367 / m.amss[e];
  if (m.mssnum[e] > 0) {
    const int a = m.mssnum[e], s = m.msindx[e];
    if (z == 1 && a == 1) {
      add_nuclide(z, a, s, 0.93827231, 2, n);
    } else if (s >= 1 && s <= MXNATI + MXLLIV) {
      add_nuclide(z, a, s, t.amnsti[s], t.is2zwa[s], n);
    } else {
      int izz = 0;
      const double ex = exmsaz(a, z, true, izz);
      add_nuclide(z, a, s, a * kAmu + 0.001 * ex, izz, n);
    }
    return;
  }
  for (int s = t.isondx(1, z); s >= 1 && s <= t.isondx(2, z); ++s)
    add_nuclide(z, t.isomnm[s], s, t.amnsti[s], t.is2zwa[s], t.abuiso[s] * n);
}

double target_nuclides(int mmat) {
  Cmelds& c = CMELDS;
  const Zqxmat& m = ZQXMAT;
  const Zqxcmp& x = ZQXCMP;
  c.ntelds = 0;
  if (m.icomp[mmat] > 0) {
    for (int i = m.icomp[mmat]; i < m.icomp[mmat] + x.icompl[mmat]; ++i) element_nuclides(x.matnum[i], x.contnt[i]);
  } else {
    element_nuclides(mmat, m.rho[mmat]);
  }
  double total = 0.0;
  for (int k = 1; k <= c.ntelds; ++k) total += c.anelds[k];
  return total;
}

// One nuclide: its threshold, cut-off and both cases.
void nuclide_cases(int k) {
  Cmelds& c = CMELDS;
  const int a = c.iaelds[k];
  if (a < 1) zqabrt("XELDIS", "IAELDS(I) <= 0");
  const double t = (c.gameld - 1.0) * c.amelds[k];
  if (a == 1) c.izweld[k] = c.izelds[k] == 1 ? 2 : 1;
  c.omedmn[k] = threshold_of(a, c.izweld[k]);
  c.omedmx[k] = std::fmin(c.gameld * kHbarc / (a >= 2 ? 1.2 * std::cbrt(a) : 0.875), t);
  double et = 0.0;
  c.xselds(0, k) = c.lpelds ? xedbzr(0, k, et) * c.anelds[k] : 0.0;
  c.xselds(k, 0) = c.ltelds ? xedbzr(k, 0, et) * c.anelds[k] : 0.0;
  c.xsteld[1] += c.xselds(0, k);
  c.xsteld[2] += c.xselds(k, 0);
}

// The photonuclear component weights, all 1 while the extension segment
// takes its cross section, and put back afterwards.
struct WeightsAtOne {
  double w[4];
  WeightsAtOne() {
    Phnccm& p = PHNCCM;
    w[0] = p.wgdrtt, w[1] = p.wgdelt, w[2] = p.wquade, w[3] = p.wgamhg;
    p.wgdrtt = p.wgdelt = p.wquade = p.wgamhg = 1.0;
  }
  ~WeightsAtOne() {
    Phnccm& p = PHNCCM;
    p.wgdrtt = w[0], p.wgdelt = w[1], p.wquade = w[2], p.wgamhg = w[3];
  }
};

}  // namespace

double flux_correction(double eta) {
  const double c = 1.0 + 2.0 / 3.0 * std::exp(-(eta - 1.02) * (eta - 1.02) * 0.5 / 0.16);
  if (eta >= 0.4) return c;
  const double c1 = 2.0 / 3.0 * c * eta / 0.4 + 1.0 / 3.0;
  if (eta >= 0.25) return c1;
  return 2.0 / 3.0 * c1 * 4.0 * eta + 1.0 / 3.0;
}

double xeldis(int kproj, double pproj, int mmat, double& sgmdis) {
  Cmelds& c = CMELDS;
  const int charge = PAPROP.ichrge[kproj];
  sgmdis = 0.0;
  if (!c.leldss || charge == 0) return 0.0;
  c.iaelds[0] = PAPROP.ibarch[kproj];
  c.amelds[0] = PAPROP.am[kproj];
  const int key = charge * 1000000 + PAPROP.ibarch[kproj] * 1000 + kproj;
  c.izelds[0] = std::abs(charge);
  if (key == cache.key && mmat == cache.mat && std::fabs(pproj - cache.p) < 1e-8 * cache.p &&
      std::fabs(c.amelds[0] - cache.mass) < 1e-6) {
    sgmdis = cache.macro;
    return cache.perAtom;
  }
  cache.key = key;
  cache.mat = mmat;
  cache.mass = c.amelds[0];
  cache.p = pproj;
  projectile_kinematics(kproj, pproj);
  const double atoms = target_nuclides(mmat);
  c.xsteld[1] = c.xsteld[2] = 0.0;
  for (int k = 1; k <= c.ntelds; ++k) nuclide_cases(k);
  cache.macro = c.xsteld[1] + c.xsteld[2];
  cache.perAtom = atoms > 0.0 ? cache.macro / atoms : 0.0;
  sgmdis = cache.macro;
  return cache.perAtom;
}

double xedbzr(int idiss, int iemit, double& etxeld) {
  Cmelds& c = CMELDS;
  etxeld = 0.0;
  if (!c.leldss) zqabrt("XEDBZR", ".NOT.LELDSS");
  const double wmin = c.omedmn[idiss], wmax = c.omedmx[iemit];
  if (wmin >= wmax) return 0.0;
  const int j = idiss != 0 ? idiss : 1 - iemit;
  const double ze = c.izelds[iemit];
  const double flux = ze * ze * kTwoAlpha / kPi * c.crreld;
  const int a = std::abs(c.iaelds[idiss]), iz = c.izweld[idiss];
  const int nseg = segments(a, iz);
  c.nbzeld[j] = 0;
  c.ebzeld(0, j) = table_word(a, iz, 1);
  double sum = 0.0;
  for (int s = 1; s <= nseg; ++s) {
    if (s > MXELDB) zqabrt("XEDBZR", "TOO MANY SEGMENTS");
    const int n = ++c.nbzeld[j];
    for (int i = 0; i <= 4; ++i) c.pbzeld(i, n, j) = flux * table_word(a, iz, 1 + 6 * (s - 1) + 1 + i);
    c.ebzeld(n, j) = table_word(a, iz, 1 + 6 * s);
    const double w0 = c.ebzeld(n - 1, j), w1 = c.ebzeld(n, j);
    const double* p = &c.pbzeld(0, n, j);
    c.xselbz(n, j) = 0.0;
    if (w1 > wmin) {
      const double w = std::fmin(wmax * 0.999999999999999, w1);
      c.xselbz(n, j) = bezlni(w, wmax, w1, w0, p, 0);
      etxeld += bezlni(w, wmax, w1, w0, p, 1);
      if (n == 1 && wmin - w0 > 2e-5) {
        c.xselbz(1, j) -= bezlni(wmin, wmax, w1, w0, p, 0);
        etxeld -= bezlni(wmin, wmax, w1, w0, p, 1);
      }
    }
    sum += c.xselbz(n, j);
    if (wmax <= w1) return sum;
  }
  // The table ends below the cut-off: a constant segment up to it.
  if (c.nbzeld[j] + 1 > MXELDB) zqabrt("XEDBZR", "TOO MANY SEGMENTS");
  const WeightsAtOne at_one;
  const int n = ++c.nbzeld[j];
  c.ebzeld(n, j) = wmax * 0.999999999999999;
  const double w0 = c.ebzeld(n - 1, j), w1 = c.ebzeld(n, j);
  const double sg = flux * xtgnuc(w1, c.iaelds[idiss], c.izelds[idiss]);
  for (int i = 0; i <= 3; ++i) c.pbzeld(i, n, j) = sg;
  c.pbzeld(4, n, j) = sg / w0;
  const double* p = &c.pbzeld(0, n, j);
  c.xselbz(n, j) = bezlni(w1, wmax, w1, w0, p, 0);
  etxeld += bezlni(w1, wmax, w1, w0, p, 1);
  return sum + c.xselbz(n, j);
}

void reset_xeldis_cache() { cache = Cache{}; }

}  // namespace zqora
