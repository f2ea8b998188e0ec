// The mass formulae: liquid drop (1), droplet with four shell and pairing
// sets (2 to 5), Thomas-Fermi type (6); atomic mass excesses in MeV.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/nucdat.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Hydrogen and neutron excesses and the deuteron binding of formula 1, set
// by its first call.
struct LiquidDrop {
  // Stays false until enrg has taken its set-up call. Until then the excesses below are zero and
  // stand for no real masses.
  bool ready = false;
  double exhydr = 0, exneut = 0, bndeut = 0;
};
LiquidDrop drop;

// Nearest integer, halves away from zero (inline: the mass service is hot).
int nint(double x) { return static_cast<int>(x < 0.0 ? x - 0.5 : x + 0.5); }

// The table is read only for i from 1 to 400, so a zero Z or N, or a mass number above 400, ends
// the run here. The routine name serves only the abort message.
double cube_root(int i, const char* routine) {
  if (i < 1 || i > 400) zqabrt(routine, "ARGUMENT OUTSIDE THE A**(1/3) TABLE");
  return EVAPIX.a21o3[i];
}

// An index past the end of a table keeps its parity at the end.
int clamp_parity(int i, int top) { return i <= top ? i : (i % 2 == top % 2 ? top : top - 1); }

// Holds references into the shared CMSHPR record, so building a set copies no table. The lengths
// 98 and 150 are the limits droplet clamps to.
struct DropletSet {
  const Array<double, 1, 98>& sz;
  const Array<double, 1, 150>& sn;
  const Array<double, 1, 98>& pz;
  const Array<double, 1, 150>& pn;
};

// Smooth terms use a and z as given, while the tables are read at the rounded Z and N. Pure
// protons return Z hydrogen excesses, but Z < 1 with neutrons present aborts, whereas enrg and
// enrgms return neutron excesses for it.
double droplet(double a, double z, const DropletSet& set) {
  const int ia = nint(a);
  int iz = nint(z), in = nint(a - z);
  if (in < 1) return z * 7.288989059999931;
  if (iz < 1) zqabrt("ENRGCE", "Z < 1 IN THE DROPLET FORMULA");
  // Clamping touches only the table indices and keeps odd-even pairing right: Z = 100 reads entry
  // 98, Z = 101 reads 97, and N = 151 reads 149.
  iz = clamp_parity(iz, 98);
  in = clamp_parity(in, 150);
  const double r = cube_root(ia, "ENRGCE");
  const double t = 1.3275806190244692 / r, t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const double i = (a - 2.0 * z) / a;
  const double q = 1.0 - t2 / 3.0;
  // Volume and surface share one factor: the part divided by r grows as A^(2/3). The asymmetry
  // enters through the exponential, which is 1 at N = Z.
  const double evs = a * (-16.95381) * (1.0 - q * q * 1.4861166899947564 / r) * std::exp(-2.0575970828975905 * i * i);
  const double ecoul = 0.85466 * z * z / 1.11078 / r *
                       (1.0 - 0.8333333333333334 * t2 + 0.5 * t3 + 0.4444444444444444 * t4 - 0.35714285714285715 * t5);
  const double eexc = -0.63264 * std::pow(z, 4.0 / 3.0) / 1.11078 / r *
                      (1.0 - t + (4.0 / 3.0) * t2 - 0.8666666666666667 * t3 + 1.1111111111111112 * t4 - 0.6 * t5);
  // Pairing is subtracted and shell corrections are added, so the two kinds of table carry
  // opposite sign conventions. The free neutron and hydrogen excesses turn the energy into an
  // atomic mass excess.
  return evs + (a - z) * 8.07131000000004 + z * 7.288989059999931 + ecoul + eexc - set.pz[iz] - set.pn[in] +
         set.sz[iz] + set.sn[in];
}

}  // namespace

// Reads the option on each call, so a change of imssfr takes effect at once. An option outside 1
// to 6 aborts.
double enrgxx(double a, double z) {
  switch (EVAFLG.imssfr) {
    case 1: return enrg(a, z);
    case 2: return enrgce(a, z);
    case 3: return enrgck(a, z);
    case 4: return enrgnw(a, z);
    case 5: return enrgex(a, z);
    case 6: return enrgms(a, z);
    default: zqabrt("ENRGXX", "UNKNOWN MASS FORMULA");
  }
}

// The first call is a set-up, not an evaluation: a carries the hydrogen excess and z the neutron
// excess, in MeV, and -1e30 comes back. Later calls take mass number and charge.
double enrg(double a, double z) {
  if (!drop.ready) {
    drop = {true, a, z, a + z - 13.1357};
    return -1e30;
  }
  const int ia = nint(a), iz = nint(z), in = nint(a - z);
  if (iz < 1) return drop.exneut * a;
  if (in < 1) return z * drop.exhydr;
  // Unlike the other formulae, this one does not clamp to the table ends: Z above 130 or N above
  // 200 aborts.
  if (iz > 130 || in > 200) zqabrt("ENRG", "Z OR N OUTSIDE THE SHELL TABLES");
  const double i2 = ((a - 2.0 * z) / a) * ((a - 2.0 * z) / a);
  const double r = cube_root(ia, "ENRG"), r2 = r * r, r3 = r2 * r, r4 = r3 * r;
  const double ev = -17.0354 * (1.0 - 1.84619 * i2) * a;
  const double es = 25.8357 * (1.0 - 1.712185 * i2) * (r2 - 0.62025) * (1.0 - 0.62025 / r2);
  const double ec = 0.799 * z * (z - 1.0) / r * (1.0 - 1.5849 / r2 + 1.2273 / r3 + 1.5772 / r4);
  const double eex = -0.4323 * std::pow(z, 1.3333333) / r * (1.0 - 0.57811 / r - 0.14518 / r2 + 0.49597 / r3);
  const Cmshpr& c = CMSHPR;
  // A total mass is built first and A mass units are then taken off. Two large numbers nearly
  // cancel, so the constants need all their digits: at A = 200 a relative change of 1e-6 in one of
  // them moves the result by about 0.19 MeV.
  double m = (a * 931.145 + ec + (8.367 * a - 0.783 * z) + ev + es + eex + c.cmpspp[iz] + c.cmnspp[in]) *
                 1.0000571983955238 -
             a * 931.5775473776818;
  // Caps the excess at that of the separate hydrogen atoms and neutrons, so the formula never
  // predicts a nucleus heavier than its free constituents.
  m = std::min(m, drop.exhydr * z + drop.exneut * (a - z));
  // Must precede the two tests below, which replace the formula for a lone neutron or proton only
  // from A = 5 up.
  if (iz + in <= 4) return m;
  if (in == 1) return (iz - 2) * drop.exhydr + 14.9312 + 0.5 * drop.bndeut;
  if (iz == 1) return (in - 2) * drop.exneut + 14.9498 + 0.5 * drop.bndeut;
  return m;
}

namespace {

// The four droplet options differ only in their shell and pairing set.
DropletSet droplet_set(int option) {
  const Cmshpr& c = CMSHPR;
  // The numbers are those of enrgxx. The four callers pass only 2 to 5, so the default stands for
  // 5.
  switch (option) {
    case 2: return {c.szgica, c.sngica, c.pzgica, c.pngica};
    case 3: return {c.szcook, c.sncook, c.pzcook, c.pncook};
    case 4: return {c.szginw, c.snginw, c.pzginw, c.pnginw};
    default: return {c.szgiex, c.sngiex, c.pzgiex, c.pngiex};
  }
}

}  // namespace

double enrgce(double a, double z) { return droplet(a, z, droplet_set(2)); }
double enrgck(double a, double z) { return droplet(a, z, droplet_set(3)); }
double enrgnw(double a, double z) { return droplet(a, z, droplet_set(4)); }
double enrgex(double a, double z) { return droplet(a, z, droplet_set(5)); }

double enrgms(double a, double z) {
  const int ia = nint(a), iz = nint(z), in = nint(a - z);
  if (iz < 1) return 8.07131000000004 * a;
  if (in < 1) return z * 7.288989059999931;
  // Only the shell tables use the clamped indices; the pairing and cube-root terms below keep the
  // true Z and N.
  const int jz = clamp_parity(iz, 130), jn = clamp_parity(in, 200);
  constexpr double c = 0.863979103869841, r0 = 1.14938;
  const double cx = -1.25 * c * std::pow(0.477464829275686, 2.0 / 3.0);
  const double r = cube_root(ia, "ENRGMS");
  const double x = 0.59 / r;
  const double b1 = 1.0 - 3.0 * x * x + (1.0 + 1.0 / x) * (2.0 + 3.0 * x + 3.0 * x * x) * std::exp(-2.0 / x);
  const double y = 0.6 / r;
  const double b3 = 1.0 - 5.0 * y * y *
                              ((1.0 - 1.875 * y + 2.625 * y * y * y) -
                               0.75 * (1.0 + 4.5 * y + 7.0 * y * y + 3.5 * y * y * y) * std::exp(-2.0 / y));
  // Relative neutron excess, capped at 0.5. For 238U it is (146 - 92) / 238 = 0.227.
  const double d = std::min(std::abs(in - iz) / static_cast<double>(ia), 0.5);
  const double kf = r0 * std::pow(2.25 * z / a, 1.0 / 3.0);
  const double q = (0.8 * kf) * (0.8 * kf);
  const double terms =
      -15.97288 * (1.0 - 1.89429 * d * d) * a + 18.96362 * (1.0 - 2.5755 * d * d) * b1 * r * r + 15.35912 * r -
      13.7039758863 + c * z * z / (r0 * r) * b3 + cx * std::pow(z, 4.0 / 3.0) / r -
      0.07586667799944058 * z * z / a * (3.0208333333333335 - 0.11354166666666667 * q + 0.0012624007936507936 * q * q) -
      1.433e-05 * std::pow(static_cast<double>(iz), 2.39) - 10.83189 * std::exp(-3.877439671193116 * d);
  // Even-even nuclei are the zero of this scale and odd nucleons raise the mass. For 14N, with N =
  // Z = 7, it gives 2.51 + 2.51 - 1.14 + 30 / 14, about 6.03 MeV.
  const bool zodd = iz % 2 == 1, nodd = in % 2 == 1;
  double pairing = 0.0;
  if (zodd && nodd) {
    pairing = 4.8 / cube_root(in, "ENRGMS") + 4.8 / cube_root(iz, "ENRGMS") - 6.6 / (r * r);
    if (iz == in) pairing += 30.0 / a;
  } else if (zodd) {
    pairing = 4.8 / cube_root(iz, "ENRGMS");
  } else if (nodd) {
    pairing = 4.8 / cube_root(in, "ENRGMS");
  }
  // This is (A/2)^(2/3), so the shell values are weighted by (N/(A/2))^(2/3) and (Z/(A/2))^(2/3).
  // Both weights are 1 at N = Z; for 238U they are about 1.15 and 0.84.
  const double h = r * r / 1.5874010519681996;
  const double rz = cube_root(iz, "ENRGMS"), rn = cube_root(in, "ENRGMS");
  const double shell = CMSHPR.snmysw[jn] * rn * rn / h + CMSHPR.szmysw[jz] * rz * rz / h;
  return (a - z) * 8.07131000000004 + z * 7.288989059999931 + terms + pairing + shell;
}

double enknow(double a, double z, int& izz0) {
  const int ia = nint(a), iz = nint(z);
  // Takes the nuclear excess and undoes the unit shift and electron masses that aetone applied;
  // the electron binding is removed below, which leaves the atomic excess.
  const double e = exmsaz(a, z, true, izz0) - a * 0.2554130637881215 + z * 0.51099906;
  if (iz < 0 || iz > 130) zqabrt("ENERGY", "Z OUTSIDE THE ELECTRON-BINDING TABLE");
  // With no neutrons exmsaz returns Z free protons, so the binding taken off is that of Z separate
  // hydrogen atoms, not of one atom of charge Z. The factor 1000 turns GeV into MeV.
  if (ia <= iz) return e - iz * 1000.0 * NUCDAT.elbnde[1];
  return e - 1000.0 * NUCDAT.elbnde[iz];
}

double energy(double a, double z) {
  int izz0 = 0;
  return enknow(a, z, izz0);
}

// After this the next enrg call is again taken as the set-up, so it must pass the two excesses
// before any evaluation.
void reset_liquid_drop() { drop = LiquidDrop{}; }

}  // namespace zqora
