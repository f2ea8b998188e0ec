// Pion-nucleus total, reaction and elastic cross sections: tables on twenty
// reference nuclei from 0 to 1000 GeV kinetic energy, linear in energy and a
// power law in the mass number, with the Coulomb barrier of charged pions at
// the lowest energies, joined to nizl and sigelh between 2 and 50 GeV/c.
#include <array>
#include <cmath>

#include "records/paprop.h"
#include "xsection/family_interp.h"
#include "xsection/nucleus.h"
#include "xsection/nucleus_tables.h"

namespace zqora {

namespace {

constexpr int kNe = 45, kNn = 20;
constexpr double kLn50 = 3.91202300542815, kLn25 = 3.218875824868205;
constexpr double kE2 = 0.0014399651731164017;  // e^2 (GeV fm)
constexpr double kMovedBarrier = 2.0 / 3.0 * 0.01;  // GeV: from here the barrier replaces the 10 MeV point

constexpr std::array<double, kNe> kGrid = {
    0.0,  0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09, 0.1,   0.11,  0.12, 0.13, 0.14,
    0.15, 0.16, 0.17, 0.18, 0.19, 0.2,  0.22, 0.24, 0.26, 0.28, 0.3,   0.35,  0.4,  0.45, 0.5,
    0.55, 0.6,  0.7,  0.8,  0.9,  1.0,  2.0,  3.0,  5.0,  10.0, 20.0,  50.0,  100.0, 500.0, 1000.0};

struct Reference {
  const char* chtbpi;
  int iztbpi;
  double atbpia;
};
constexpr Reference kNuclei[kNn] = {
    {"He", 2, 4.0026},   {"Be", 4, 9.0122},   {"C", 6, 12.01},     {"N", 7, 14.007},    {"O", 8, 15.999},
    {"Na", 11, 22.9898}, {"Al", 13, 26.982},  {"S", 16, 32.06},    {"Ca", 20, 40.08},   {"Fe", 26, 55.85},
    {"Cu", 29, 63.55},   {"Br", 35, 79.904},  {"Mo", 42, 95.94},   {"Cd", 48, 112.41},  {"Sn", 50, 118.71},
    {"Ba", 56, 137.34},  {"Gd", 64, 157.25},  {"W", 74, 183.85},   {"Pb", 82, 207.2},   {"U", 92, 238.03}};

// The module's grid and tables: a call moves grid points 0 and 1 to the
// Coulomb barrier and clears positive-pion values at point 1, and puts them
// back before it returns.
struct Tables {
  std::array<double, kNe> etbpia = kGrid;
  double sgreac[2][kNn][kNe];
  double sgelas[2][kNn][kNe];
  double alnpia[kNn];
  Tables() {
    for (int c = 0; c < 2; ++c)
      for (int n = 0; n < kNn; ++n)
        for (int e = 0; e < kNe; ++e) {
          sgreac[c][n][e] = nuctables::pion_reac[c][n][e];
          sgelas[c][n][e] = nuctables::pion_elas[c][n][e];
        }
    for (int n = 0; n < kNn; ++n) alnpia[n] = std::log(kNuclei[n].atbpia);
  }
};
Tables tables;

// The barrier edits of one call, undone when the call leaves the scope
// whatever the path.
class BarrierEdit {
 public:
  BarrierEdit(int e, int q, double b, int i) {
    if (e == 0 && q != 0) {
      tables.etbpia[0] = b;
      return;
    }
    if (e != 1 || q <= 0 || b < kMovedBarrier) return;
    lrstr1_ = true;
    etbsav_ = tables.etbpia[1];
    tables.etbpia[1] = b;
    for (int k = 0; k < 2; ++k) {
      sgisav_[k] = tables.sgreac[0][i + k][1];
      sgesav_[k] = tables.sgelas[0][i + k][1];
      tables.sgreac[0][i + k][1] = tables.sgelas[0][i + k][1] = 0.0;
    }
    i_ = i;
  }
  ~BarrierEdit() {
    tables.etbpia[0] = 0.0;
    if (!lrstr1_) return;
    tables.etbpia[1] = etbsav_;
    for (int k = 0; k < 2; ++k) {
      tables.sgreac[0][i_ + k][1] = sgisav_[k];
      tables.sgelas[0][i_ + k][1] = sgesav_[k];
    }
  }
  BarrierEdit(const BarrierEdit&) = delete;
  BarrierEdit& operator=(const BarrierEdit&) = delete;
  bool moved() const { return lrstr1_; }

 private:
  bool lrstr1_ = false;
  double etbsav_ = 0.0, sgisav_[2] = {}, sgesav_[2] = {};
  int i_ = 0;
};

using family::Entry;

// Reference nucleus before the first one heavier than a (0-based, 0..18).
int nucleus_bracket(double a) {
  if (a < kNuclei[1].atbpia) return 0;
  for (int n = 1; n < kNn; ++n)
    if (kNuclei[n].atbpia > a) return n - 1;
  return kNn - 2;
}

// The last grid point at or below eke (0 below 0.01 GeV, 43 from 1000 GeV).
int energy_bracket(double eke) {
  if (eke < kGrid[1]) return 0;
  int e = 1;
  for (int k = 1; k < kNe; ++k)
    if (kGrid[k] <= eke) e = k;
  return e == kNe - 1 ? kNe - 2 : e;
}

// Table value of charge slot c (0 pi+, 1 pi-) at grid point e of nucleus n.
double value(Entry k, int c, int n, int e) {
  switch (k) {
    case Entry::Inelastic: return tables.sgreac[c][n][e];
    case Entry::Elastic: return tables.sgelas[c][n][e];
    case Entry::Total: break;
  }
  return tables.sgreac[c][n][e] + tables.sgelas[c][n][e];
}

// The kind j of ipio: 1 positive, 2 negative, 3 neutral (mean of both).
double at_nucleus(Entry k, int j, int n, int e, double u) {
  const auto v = [&](int c) { return (1.0 - u) * value(k, c, n, e) + u * value(k, c, n, e + 1); };
  if (j == 3) return 0.5 * (v(0) + v(1));
  return v(j - 1);
}

double pion(Entry k, int ip, double eke, double pla, double z, double a) {
  double w = 1.0, h = 0.0;
  if (pla > 2.0) {
    h = family::high_momentum(k, ip, eke, pla, z, a);
    if (pla >= 50.0) return h;
    w = (kLn50 - std::log(pla)) / kLn25;
  }
  const int q = (PAPROP.ichrge[ip] > 0) - (PAPROP.ichrge[ip] < 0);
  const int j = q < 0 ? 2 : q == 0 ? 3 : 1;
  const int i = nucleus_bracket(a);
  const double y = (std::log(a) - tables.alnpia[i]) / (tables.alnpia[i + 1] - tables.alnpia[i]);
  if (pla < 0.0) family::note_negative_momentum("Spitnw", pla, i + 1, kNuclei[i].iztbpi, kNuclei[i].chtbpi);
  const double b = q * z * kE2 / (1.12 * std::cbrt(a));
  int e = energy_bracket(eke);
  // A positive-pion barrier above two thirds of the first table energy
  // replaces that point below it too: the cross section rises along one
  // line from 0 at the barrier to the next point, without a step there.
  if (e == 0 && q > 0 && b >= kMovedBarrier) e = 1;
  const BarrierEdit edit(e, q, b, i);
  if (q > 0 && (e == 0 || edit.moved()) && eke <= b) return 0.0;
  const double u = (eke - tables.etbpia[e]) / (tables.etbpia[e + 1] - tables.etbpia[e]);
  const double s = family::power_law(at_nucleus(k, j, i, e, u), at_nucleus(k, j, i + 1, e, u), y);
  return w * s + (1.0 - w) * h;
}

}  // namespace

double spitnw(int ip, double eke, double pla, double z, double a) { return pion(Entry::Total, ip, eke, pla, z, a); }
double spiinw(int ip, double eke, double pla, double z, double a) {
  return pion(Entry::Inelastic, ip, eke, pla, z, a);
}
double spienw(int ip, double eke, double pla, double z, double a) {
  return pion(Entry::Elastic, ip, eke, pla, z, a);
}
double spiatt(int ip, double eke, double pla, double z, double a) { return spitnw(ip, eke, pla, z, a); }
double spiain(int ip, double eke, double pla, double z, double a) { return spiinw(ip, eke, pla, z, a); }
double spiael(int ip, double eke, double pla, double z, double a) { return spienw(ip, eke, pla, z, a); }

}  // namespace zqora
