// The parton-density sets of the deep-inelastic generator: the analytic
// sets of three orders (lgrv94, hgrv94, dgrv94 with their functional forms),
// the parton grids read from the data folder (pgrv98) and the F2 grids
// (gr98f2), the statistical-model densities (bbspdf) and the small-x Regge
// form of F2 (fdlp94). Densities are the proton's x f(x, Q2).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "neutrino/dis_internal.h"
#include "neutrino/neutrino.h"
#include "records/intinip.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kNx = 68;   // x nodes; the file holds the first 67, x = 1 holds zeros
constexpr int kNq = 27;   // Q2 nodes of the parton grids
constexpr int kNqF2 = 21; // Q2 nodes of the F2 grids

constexpr double kQ2Nodes[kNq] = {0.8,    1.0,    1.3,    1.8,    2.7,    4.0,    6.4,   10.0,   16.0,
                                  25.0,   40.0,   64.0,   100.0,  180.0,  320.0,  570.0, 1000.0, 1800.0,
                                  3200.0, 5700.0, 1.0e4,  2.2e4,  4.6e4,  1.0e5,  2.2e5, 4.6e5,  1.0e6};

// The x nodes of both grids, ascending, the last one 1.
struct XNodes {
  double x[kNx];
  XNodes() {
    int n = 0;
    for (const double p : {1e-9, 1e-8, 1e-7})
      for (const double m : {1.0, 1.8, 3.2, 5.7}) x[n++] = m * p;
    for (const double p : {1e-6, 1e-5, 1e-4, 1e-3})
      for (const double m : {1.0, 1.4, 2.0, 3.0, 4.5, 6.7}) x[n++] = m * p;
    for (const double v : {0.01, 0.014, 0.02, 0.03, 0.045, 0.06, 0.08}) x[n++] = v;
    for (int i = 0; i <= 12; ++i) x[n++] = 0.1 + 0.025 * i;
    for (int i = 0; i <= 11; ++i) x[n++] = 0.45 + 0.05 * i;
  }
};
const XNodes kXNodes;

// One grid family: the node logarithms (x first, then Q2) and ncol tables
// of kNx x nq values, x fastest, each divided by its shape factor.
template <int Ncol, int Nq>
struct Grid {
  double nodes[kNx + Nq];
  double table[Ncol][kNx * Nq];
  Grid() {
    for (int i = 0; i < kNx; ++i) nodes[i] = std::log(kXNodes.x[i]);
    for (int j = 0; j < Nq; ++j) nodes[kNx + j] = std::log(kQ2Nodes[j]);
  }
  // The cell zq2int interpolates in for the point: the one whose nodes
  // bracket it, the first or last cell outside the nodes.
  struct Cell {
    int i, j;  // lower nodes, from 0
    double nodes[4];
  };
  Cell cell(double lx, double lq) const {
    const auto lower = [](const double* a, int n, double u) {
      const int k = static_cast<int>(std::lower_bound(a, a + n, u) - a);
      return std::clamp(k - 1, 0, n - 2);
    };
    Cell c{};
    c.i = lower(nodes, kNx, lx);
    c.j = lower(nodes + kNx, Nq, lq);
    c.nodes[0] = nodes[c.i], c.nodes[1] = nodes[c.i + 1];
    c.nodes[2] = nodes[kNx + c.j], c.nodes[3] = nodes[kNx + c.j + 1];
    return c;
  }
  // zq2int on the cell's four values: the same bilinear interpolation
  // (and extrapolation from the edge cells) as on the whole table, without
  // its search through the nodes.
  double at(int col, const Cell& c, double lx, double lq) const {
    static constexpr int counts[2] = {2, 2};
    const double point[2] = {lx, lq};
    const double* t = table[col];
    const int k = c.i + c.j * kNx;
    const double f[4] = {t[k], t[k + 1], t[k + kNx], t[k + kNx + 1]};
    return zq2int(2, point, counts, c.nodes, f);
  }
};

// Shape factors (1 - x)^p x^q of the stored columns.
struct Shape {
  int p;
  double q;
};
constexpr Shape kPartonShapes[6] = {{3, 0.5}, {4, 0.5}, {7, 0.5}, {7, -0.2}, {7, -0.2}, {5, -0.2}};
constexpr Shape kF2Shapes[3] = {{3, -0.2}, {7, -0.2}, {7, -0.2}};

double shape(const Shape& s, double x) { return std::pow(1.0 - x, s.p) * std::pow(x, s.q); }

// The shape factors of all columns at x, from one square root, one
// exponential and products (the interpolation's hot path).
template <int Ncol>
void shapes_at(const Shape (&shapes)[Ncol], double x, double lx, double* f) {
  const double x1 = 1.0 - x, x3 = x1 * x1 * x1, x4 = x3 * x1, x5 = x4 * x1, x7 = x5 * x1 * x1;
  const double sq = std::sqrt(x), xm02 = std::exp(-0.2 * lx);
  for (int k = 0; k < Ncol; ++k) {
    const double pw = shapes[k].p == 3 ? x3 : shapes[k].p == 4 ? x4 : shapes[k].p == 5 ? x5 : x7;
    f[k] = pw * (shapes[k].q > 0.0 ? sq : xm02);
  }
}

Grid<6, kNq> parton_grid;
Grid<3, kNqF2> f2_grid;
int f2_subset = 0;  // sub-set of the F2 grids loaded, 0 before the first read

// No density or structure function of a grid is beyond this in magnitude:
// the shipped grids hold at most 120 (the gluon at the smallest x), and
// the steepest gluons of real sets stay far below it at the smallest x and
// the highest Q2 of the nodes. A damaged exponent beyond it made the Q2
// sampling abort or never end.
constexpr double kGridMax = 1e8;

[[noreturn]] void grid_not_read(const char* routine) {
  unit_close(kUnit);
  zqabrt(routine, "GRID FILE NOT READ");
}

// A value `what` no grid holds at line `line` of the file: the line naming
// them, then the abort of the routine.
[[noreturn]] void grid_value_refused(const char* routine, const char* file, int line, const char* what, double v) {
  const char* why = std::fabs(v) <= kGridMax ? "is negative in a leading-order set" : "is beyond 1E+08 in magnitude";
  char text[160];
  std::snprintf(text, sizeof text, " *** Error reading the data file %s, line %d: %s %.6g %s ***", file, line, what, v,
                why);
  unit_write(11, text);
  grid_not_read(routine);
}

// Reads one grid file: the header line, then 67 x nq records of ncol
// fields of ten columns (x outer, Q2 inner), each value divided by its
// shape factor at the node; the node x = 1 holds zeros. The densities and
// structure functions of a leading-order set are never negative (but the
// column `signed_col`, a difference of two densities); at next-to-leading
// order they may be.
template <int Ncol, int Nq>
void read_grid(const char* routine, const char* file, const Shape (&shapes)[Ncol], Grid<Ncol, Nq>& g,
               bool leading_order, int signed_col, const char* what) {
  int ierr = 0;
  oauxfi(file, kUnit, "OLD FORMATTED", ierr);
  if (ierr != 0) zqabrt(routine, "GRID FILE NOT READ");
  std::string line;
  if (!unit_read(kUnit, line)) grid_not_read(routine);
  for (int i = 0; i < kNx - 1; ++i) {
    const double x = kXNodes.x[i];
    for (int j = 0; j < Nq; ++j) {
      if (!unit_read(kUnit, line)) grid_not_read(routine);
      line.resize(std::max<std::size_t>(line.size(), 10 * Ncol), ' ');
      for (int k = 0; k < Ncol; ++k) {
        const auto v = read_real_field(std::string_view(line).substr(10 * k, 10), 3);
        if (!v) grid_not_read(routine);
        if (!(std::fabs(*v) <= kGridMax) || (*v < 0.0 && leading_order && k != signed_col))
          grid_value_refused(routine, file, 2 + i * Nq + j, what, *v);
        g.table[k][i + j * kNx] = *v / shape(shapes[k], x);
      }
    }
  }
  unit_close(kUnit);
  for (int k = 0; k < Ncol; ++k)
    for (int j = 0; j < Nq; ++j) g.table[k][kNx - 1 + j * kNx] = 0.0;
}

// The stand-in densities of the analytic sets: scale independent, the same
// proton densities as the parton grids of the data folder. The valence
// shapes are the valence form itself; the sea, strange and gluon shapes are
// its pure power terms.
void standin_densities(double x) {
  Nuncom& nu = NUNCOM;
  const double x1 = 1.0 - x;
  nu.uvdnun = fvgr94(x, 2.2026, 0.5, 1.0, -0.062, 0.0, 0.0, 3.0);
  nu.dvdnun = fvgr94(x, 1.2825, 0.5, 1.0, -0.446, 0.0, 0.0, 4.0);
  nu.delnun = fvgr94(x, 0.185, 0.5, 1.0, 0.0, 0.0, 0.0, 7.0);
  nu.udbnun = 0.2917 * std::pow(x, -0.2) * std::pow(x1, 7);
  nu.sbdnun = 0.23 * nu.udbnun;
  nu.glunun = 1.902 * std::pow(x, -0.2) * std::pow(x1, 5);
}

// One analytic set: the scales, the evolution variable and the densities.
void analytic_set(double x, double mu2, double lam2, bool lo) {
  Nuncom& nu = NUNCOM;
  nu.q02isc = 0.0;
  nu.scamu2 = mu2;
  nu.sclam2 = lam2;
  // The stand-in densities do not evolve: s is computed as the published
  // forms need it, and they ignore it.
  static_cast<void>(grv94_evolution(NIKNCM.q2nikn, lo));
  standin_densities(x);
}

}  // namespace

// s = ln[ln(Q2/L2)/ln(mu2/L2)]. The leading-order set below 0.3 GeV2 (with
// Q2 left below the set's range) joins s(0.3) to 0 at Q2 = 0; the
// next-to-leading sets hold s at 0 below their input scale.
double grv94_evolution(double q2, bool lo) {
  const Grv94Scales sc = lo ? kGrv94Lo : kGrv94Nlo;
  const auto s_of = [&sc](double q) { return std::log(std::log(q / sc.lam2) / std::log(sc.mu2 / sc.lam2)); };
  if (lo) {
    if (NUNCOM.iq2exp == 1 && q2 <= 0.3) return s_of(0.3) * std::expm1(10.0 * q2) / std::expm1(3.0);
    return s_of(std::max(q2, sc.mu2));
  }
  return q2 <= sc.mu2 ? 0.0 : s_of(q2);
}

double fvgr94(double x, double n, double ak, double bk, double a, double b, double c, double d) {
  const double dx = std::sqrt(x);
  return n * std::pow(x, ak) * (1.0 + a * std::pow(x, bk) + x * (b + c * dx)) * std::pow(1.0 - x, d);
}

double fwgr94(double x, double s, double al, double be, double ak, double bk, double a, double b, double c,
              double d, double e, double es) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, ak) * (a + x * (b + x * c)) * std::pow(lx, bk) +
          std::pow(s, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

double fsgr94(double x, double s, double al, double be, double ak, double ag, double b, double d, double e,
              double es) {
  const double lx = std::log(1.0 / x);
  return std::pow(s, al) / std::pow(lx, ak) * (1.0 + ag * std::sqrt(x) + b * x) * std::pow(1.0 - x, d) *
         std::exp(-e + std::sqrt(es * std::pow(s, be) * lx));
}

void lgrv94(double x) { analytic_set(x, kGrv94Lo.mu2, kGrv94Lo.lam2, true); }
void hgrv94(double x) { analytic_set(x, kGrv94Nlo.mu2, kGrv94Nlo.lam2, false); }
void dgrv94(double x) { analytic_set(x, kGrv94Nlo.mu2, kGrv94Nlo.lam2, false); }

void pgrv98(double x) {
  Nuncom& nu = NUNCOM;
  if (INTINIP.iiinip == 0) {
    static const char* const files[3] = {"grv98lo.grid", "grv98nlm.grid", "grv98nld.grid"};
    if (nu.isetun < 1 || nu.isetun > 3) zqabrt("PGRV98", "NO OR INVALID PARTON SET CHOICE");
    read_grid("PGRV98", files[nu.isetun - 1], kPartonShapes, parton_grid, nu.isetun == 1, 2, "a parton density");
    INTINIP.iiinip = 1;
  }
  const double lx = std::log(x), lq = std::log(NIKNCM.q2nikn);
  double v[6];
  shapes_at(kPartonShapes, x, lx, v);
  const auto c = parton_grid.cell(lx, lq);
  for (int k = 0; k < 6; ++k) v[k] *= parton_grid.at(k, c, lx, lq);
  nu.uvdnun = v[0];
  nu.dvdnun = v[1];
  nu.sbdnun = v[4];
  nu.glunun = v[5];
  nu.ubdnun = 0.5 * (v[3] - v[2]);
  nu.dbdnun = 0.5 * (v[3] + v[2]);
  nu.q02isc = nu.scamu2 = nu.sclam2 = 0.0;
}

void gr98f2(double x, double& q2mild) {
  Nuncom& nu = NUNCOM;
  if (f2_subset == 0 || nu.isetun != f2_subset) {
    static const char* const files[2] = {"grv98lof.grid", "grv98nlf.grid"};
    if (nu.isetun < 1 || nu.isetun > 2) zqabrt("GR98F2", "NO OR INVALID STR.FCT. SET CHOICE");
    read_grid("GR98F2", files[nu.isetun - 1], kF2Shapes, f2_grid, nu.isetun == 1, -1, "a structure function");
    f2_subset = nu.isetun;
  }
  if (std::fabs(q2mild) < 1e-30) q2mild = NIKNCM.q2nikn;
  const double lx = std::log(x), lq = std::log(q2mild);
  double v[3];
  shapes_at(kF2Shapes, x, lx, v);
  const auto c = f2_grid.cell(lx, lq);
  nu.f2lg98 = v[0] * f2_grid.at(0, c, lx, lq);
  nu.f2cg98 = v[1] * f2_grid.at(1, c, lx, lq);
  nu.f2bg98 = v[2] * f2_grid.at(2, c, lx, lq);
  nu.f2sg98 = nu.f2nund = nu.f2lg98 + nu.f2cg98 + nu.f2bg98;
}

double fdlp94(double xx, double& q2mild) {
  if (std::fabs(q2mild) < 1e-30) q2mild = NIKNCM.q2nikn;
  const double q2 = q2mild;
  const double f2 = 27.0 * (0.324 * std::pow(xx, -0.0808) * std::pow(q2 / (q2 + 0.36), 1.0808) +
                            0.098 * std::pow(xx, 0.4525) * std::pow(q2 / (q2 + 0.85), 0.5475));
  NUNCOM.f2nund = f2;
  return f2;
}

void reset_parton_grids() {
  INTINIP.iiinip = 0;
  f2_subset = 0;
}

}  // namespace zqora
