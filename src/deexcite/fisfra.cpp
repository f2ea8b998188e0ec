// Fission of an excited nucleus into two fragments: the mass of the heavy
// fragment from the symmetric or the asymmetric mode, the charges, the
// total kinetic energy with the rest of the energy shared as excitation in
// proportion to the masses, and the two-body decay boosted into the
// laboratory. Both fragments go to HIGFIS, the heavy one first.
#include <algorithm>
#include <cmath>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/higfis.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kE2 = 1.4399651731164018;  // e^2, MeV fm
constexpr int kTries = 15;
constexpr int kSamples = 11;

struct Modes {
  int ismode, iamode, izmode, ikmode;
};

// Each mode is a pair of decimal digits of mrmode, with the lowest two digits ignored: 203000100
// gives ismode 1, iamode 0, izmode 3, ikmode 2. iamode is not checked here but in fisfra, once an
// asymmetric split is drawn.
Modes decode_modes() {
  const int m = EVAFLG.mrmode;
  Modes d{m % 10000 / 100, m % 1000000 / 10000, m % 100000000 / 1000000, m / 100000000};
  if (d.ismode != 0 && d.ismode != 1 && d.ismode != 2 && d.ismode != 10 && d.ismode != 11)
    zqabrt("FISFRA", "ISMODE NOT YET IMPLEMENTED");
  if (d.izmode < 0 || d.izmode > 5) zqabrt("FISFRA", "IZMODE NOT YET IMPLEMENTED");
  if (d.ikmode < 0 || d.ikmode > 3) zqabrt("FISFRA", "IKMODE NOT YET IMPLEMENTED");
  return d;
}

double gauss() {
  double g = 0;
  zqnrrn(g);
  return g;
}

double cube_root(int a) { return a >= 1 && a <= 400 ? EVAPIX.a21o3[a] : std::cbrt(double(a)); }

// The barrier by parity class of the heaviest or most fissile nuclei.
double class_barrier(int a, int z, double x) {
  const bool oz = z % 2 == 1, on = (a - z) % 2 == 1;
  // Odd-odd nuclei get 18.8, even-even 18.5, odd A 18.1. For Z = 92, A = 236, x is 35.86 and the
  // barrier 18.5 - 12.91 = 5.59 MeV.
  const double b = oz && on ? 18.8 : !oz && !on ? 18.5 : 18.1;
  return b - 0.36 * x;
}

double symmetric_width(int ismode, double u, double eps) {
  switch (ismode) {
    case 0: case 10: {
      // The parabola e (1 - 0.005 e) peaks at e = 100, so the cap keeps the width from shrinking
      // again at higher energies.
      const double e = std::min(eps, 100.0);
      return 0.425 * (e * (1.0 - 0.005 * e) + (ismode == 0 ? 9.35 : 6.35));
    }
    case 1: return std::exp(0.00553 * std::min(eps, 420.0) + 2.1386);
    case 2: return std::exp(0.00553 * std::min(u, 420.0) + 2.1386);
    // Mode 11 alone gets here. It measures from the stored barrier, whereas eps may rest on
    // class_barrier.
    default: return std::exp(0.00753 * std::min(u - HIGFIS.ebfiss, 300.0) + 2.2);
  }
}

// Charge of the heavy fragment before its smearing.
double heavy_charge(int izmode, int a, int z, int a1, int a2) {
  if (izmode <= 1) {
    auto zz = [](double m) { return 65.5 * m / (std::pow(m, 2.0 / 3.0) + 131.0); };
    // The charge left over by the two zz values is split equally, so the same formula applied to
    // the partner would add up to z.
    return zz(a1) + (z - zz(a1) - zz(a2)) / 2.0;
  }
  if (izmode <= 3) {
    auto zz = [](double m) { return m * (1.0 + 0.003 * m) / (2.0 + 0.01 * m); };
    return (z + zz(a1) - zz(a2)) / 2.0;
  }
  const double half = a / 2.0;
  // The shift grows linearly from 0 at symmetry to -0.45 at mass 134. With a = 236, a1 = 126 gives
  // -0.45 * 8 / 16 = -0.225. For a = 268 the first case catches every heavy fragment, so the
  // division by zero is not reached.
  double d = a1 >= 134 ? -0.45 : a1 <= a - 134 ? 0.45 : -0.45 * (a1 - half) / (134.0 - half);
  return double(z) * a1 / a + d;
}

// Mean total kinetic energy and its width.
void kinetic_mean(int ikmode, bool asym, int a, int z, double u, int a1, int z1, int a2, int z2, double eav,
                  double& tbar, double& sig) {
  const double c = cube_root(a1) + cube_root(a2);
  if (ikmode == 0) {
    // This mean depends on the parent alone and is not capped by eav; share_energy discards draws
    // that exceed it. Z = 92, A = 236 gives about 171 MeV with a width of 14.4.
    tbar = 0.13323 * double(z) * z / cube_root(a) - 11.4;
    sig = 0.084 * tbar;
    return;
  }
  double r;
  if (ikmode == 1) {
    r = asym ? 1.06 + 1.71 * c : 1.84 * c;
  } else {
    const double n = u / 30.0;
    const double d = n + 1.0 + (n + 3.0) * std::sqrt(n * (n + 4.0)) / (n + 4.0);
    r = (asym ? 1.55 : 2.63) + 0.002 * u * d + 1.16 * 1.4166666666666665 * c;
  }
  // Coulomb energy of the two charges at distance r in fm. The cap at 95% of eav leaves draws a
  // fair chance of staying below the available energy.
  tbar = std::min(kE2 * z1 * z2 / r, 0.95 * eav);
  sig = ikmode == 3 ? (asym ? 8.0 : 10.0) : 0.06369913502160143 * tbar;
}

// One try's fragments.
struct Split {
  int a1 = 0, z1 = 0, a2 = 0, z2 = 0;
  double m1 = 0, m2 = 0, x1 = 0, x2 = 0;
};

// The kinetic energy and the excitations; false when every sample failed.
bool share_energy(double eav, double tbar, double sig, int a, Split& s) {
  for (int k = 0; k < kSamples; ++k) {
    double t = tbar + sig * gauss();
    if (t > eav) continue;
    if (std::fabs(t - eav) <= 0.003) t = eav;
    const double per = (eav - t) / a;
    s.x1 = per * s.a1, s.x2 = per * s.a2;
    // A tiny excitation moves to the partner instead of being dropped, which preserves the energy
    // sum.
    if (s.x1 <= 0.001) s.x2 += s.x1, s.x1 = 0.0;
    if (s.x2 <= 0.001) s.x1 += s.x2, s.x2 = 0.0;
    if (t >= 0.0) return true;
  }
  // This draw is discarded, but it advances the random sequence; removing it would change every
  // later sample.
  gauss();
  return false;
}

// Two-body decay in the rest frame of mass umo, then a boost along the direction held in slot 0 of
// coslff. Excited masses enter the kinematics, while ground-state masses and excitations are
// recorded separately. The caller must have checked that two slots are free.
void store(const Split& s, double umo, double gamcm, double etacm) {
  Higfis& h = HIGFIS;
  const double mm1 = s.m1 + s.x1, mm2 = s.m2 + s.x2;
  h.amdiff = umo - mm1 - mm2;
  const double e1 = (umo * umo + (mm1 + mm2) * (mm1 - mm2)) / (2.0 * umo);
  const double e2 = (umo * umo + (mm1 + mm2) * (mm2 - mm1)) / (2.0 * umo);
  // Rounding at threshold can make the product slightly negative, hence the floor at zero.
  const double p = std::sqrt(std::max((e1 + mm1) * (e1 - mm1), 0.0));
  double nx = 0, ny = 0, nz = 0;
  raco(nx, ny, nz);
  const double ex = etacm * h.coslff(1, 0), ey = etacm * h.coslff(2, 0), ez = etacm * h.coslff(3, 0);
  const double ep = (ex * nx + ey * ny + ez * nz) * p;
  // The fragments carry opposite momenta, so ep changes sign between them and the boosted momenta
  // add up to umo times the boost vector.
  const double h1 = e1 + ep / (gamcm + 1.0), h2 = e2 - ep / (gamcm + 1.0);
  const double p1[3] = {p * nx + ex * h1, p * ny + ey * h1, p * nz + ez * h1};
  const double p2[3] = {ex * h2 - p * nx, ey * h2 - p * ny, ez * h2 - p * nz};
  const double t1 = gamcm * e1 + ep - mm1, t2 = gamcm * e2 - ep - mm2;
  const double* mom[2] = {p1, p2};
  const double kin[2] = {t1, t2}, mass[2] = {s.m1, s.m2}, exc[2] = {s.x1, s.x2};
  const int aa[2] = {s.a1, s.a2}, zz[2] = {s.z1, s.z2};
  for (int f = 0; f < 2; ++f) {
    const int j = h.nfiss + 1 + f;
    const double* q = mom[f];
    const double pp = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    h.afiss[j] = aa[f], h.zfiss[j] = zz[f], h.ufiss[j] = exc[f], h.amfis[j] = mass[f];
    h.ekfis[j] = kin[f], h.ppfis[j] = pp;
    // A fragment at rest has no direction, so it gets the unit vector along z to avoid dividing by
    // zero.
    for (int c = 0; c < 3; ++c) h.coslff(c + 1, j) = pp > 0.0 ? q[c] / pp : (c == 2 ? 1.0 : 0.0);
    h.istfis[j] = -1, h.ismfis[j] = 0, h.ihyfis[j] = 0;
  }
  h.nfiss += 2;
}

void failure(int ja, int jz, double u, double ekrs, const Split& s) {
  write_fmt(15, "(a,i5,a,i5,/,a,e10.3,a,e10.3,/,2a,2e10.3,/,2a,2e10.3)",
            {" --> Fission failed: JA=", ja, "  JZ=", jz, "-       U=", u, "      EKRS=", ekrs, "    ZFIS1=",
             "     AFIS1=", double(s.z1), double(s.a1), "    ZFIS2=", "     AFIS2=", double(s.z2), double(s.a2)});
  HIGFIS.lhefss = false;
}

}  // namespace

// Needs lhefss set, and ebfiss and the slot 0 direction filled in HIGFIS. Each try redraws mode,
// masses, charges and energies. Failure is reported by clearing lhefss, not by a return value.
void fisfra(int ja, int jz, double u, double ekrs, double umo, double gamcm, double etacm, double amumev,
            bool lncmss, int, const Array<int, 1, 5>&, const Array<double, 1, 5>&) {
  Higfis& h = HIGFIS;
  if (!h.lhefss) {
    for (int unit : {11, 15})
      write_fmt(unit, "(//,2a,2i10,2f10.5)",
                {"  Logic error in fisfra: called with Lhefss flag", " false.", ja, jz, u, ekrs});
    return;
  }
  if (h.nfiss + 2 > MXFISS) {
    CMBLNC.lresmp = true;
    h.lhefss = false;
    unit_write(15, " *** Evprtn: too many fragments, event to be generated again");
    return;
  }
  const Modes md = decode_modes();
  const int a = ja, z = jz;
  const double x = double(z) * z / a;
  Split s;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    double bu = h.ebfiss;
    bool asym = false;
    if (x > 35.0 && u <= 62.0) {
      const double p = 4870.0 * std::exp(-0.36 * u);
      // The asymmetric share falls with excitation: about 0.78 at u = 20, one half near 23.6 and
      // 0.09 at 30.
      asym = zqrndm() < p / (1.0 + p);
    }
    if (z > 88 || x > 35.0) bu = class_barrier(a, z, x);
    if (asym && md.iamode != 0) zqabrt("FISFRA", "IAMODE NOT YET IMPLEMENTED");
    double m = asym ? 140.0 + 6.5 * gauss() : a / 2.0 + symmetric_width(md.ismode, u, u - bu) * gauss();
    // Reflection about a / 2 makes fragment 1 the heavy one: for a = 236, a draw of 110 becomes
    // 126.
    if (m < a / 2.0) m = a - m;
    s.a1 = std::clamp(static_cast<int>(std::lround(m)), 5, a - 5);
    s.a2 = a - s.a1;
    const double sz = md.izmode % 2 == 1 ? 0.6 : 0.77;
    s.z1 = static_cast<int>(std::lround(heavy_charge(md.izmode, a, z, s.a1, s.a2) + sz * gauss()));
    s.z2 = z - s.z1;
    // Each fragment needs at least one proton and one neutron; otherwise the try is spent and
    // everything is drawn anew.
    if (s.z1 >= s.a1 || s.z2 >= s.a2 || s.z1 < 0.999999999999999 || s.z2 < 0.999999999999999) continue;
    int c = 0;
    s.m1 = exmsaz(s.a1, s.z1, lncmss, c) + s.a1 * amumev;
    s.m2 = exmsaz(s.a2, s.z2, lncmss, c) + s.a2 * amumev;
    const double eav = umo - s.m1 - s.m2;
    double tbar = 0, sig = 0;
    kinetic_mean(md.ikmode, asym, a, z, u, s.a1, s.z1, s.a2, s.z2, eav, tbar, sig);
    if (!share_energy(eav, tbar, sig, a, s)) continue;
    // The parent is recorded while the fragment list is empty, so a later fission adding to the
    // list leaves the first parent in place.
    if (h.nfiss == 0) h.abefis = a, h.zbefis = z, h.erbfis = ekrs, h.ubefis = u;
    store(s, umo, gamcm, etacm);
    return;
  }
  failure(ja, jz, u, ekrs, s);
}

}  // namespace zqora
