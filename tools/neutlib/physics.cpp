// Generator of the multigroup neutron library: group structure, weighting
// flux, point cross sections and the damage-energy partition.
#include <algorithm>
#include <cmath>

#include "neutlib.h"

namespace neutlib {

namespace {

constexpr double kHbarC = 0.1973269804;     // GeV fm
constexpr double kProtonMass = 0.93827231;  // GeV
constexpr double k2200 = 2.53e-11;          // GeV, energy of the 2200 m/s values

// n-p scattering lengths and effective ranges, fm.
constexpr double kTripletA = 5.424, kTripletR = 1.759;
constexpr double kSingletA = -23.74, kSingletR = 2.75;

double round_single(double x) { return static_cast<double>(static_cast<float>(x)); }

// n-p elastic cross section (b) from the effective-range expansion of the
// triplet and singlet phase shifts (s waves only).
double np_elastic(double e) {
  const double mu = kNeutronMassGeV * kProtonMass / (kNeutronMassGeV + kProtonMass);
  const double ecm = e * kProtonMass / (kNeutronMassGeV + kProtonMass);
  const double k2 = 2.0 * mu * ecm / (kHbarC * kHbarC);  // fm^-2
  auto wave = [k2](double a, double r) {
    const double kcot = -1.0 / a + 0.5 * r * k2;
    return 1.0 / (k2 + kcot * kcot);
  };
  const double fm2 = 3.0 * kPi * wave(kTripletA, kTripletR) + kPi * wave(kSingletA, kSingletR);
  return fm2 / 100.0;
}

}  // namespace

Groups make_groups() {
  Groups gr;
  const int fast = kFirstThermal - 1;  // groups above the thermal ones
  for (int k = 0; k <= kGroups; ++k) {
    double e;
    if (k <= fast)
      e = kTop * std::pow(kThermalTop / kTop, static_cast<double>(k) / fast);
    else
      e = kThermalTop * std::pow(kBottom / kThermalTop, static_cast<double>(k - fast) / (kGroups - fast));
    gr.n[k] = round_single(e);
  }
  for (int k = 0; k <= kGammaGroups; ++k)
    gr.g[k] = round_single(kTop * std::pow(kGammaBottom / kTop, static_cast<double>(k) / kGammaGroups));
  return gr;
}

namespace {

template <std::size_t N>
int find_group(const std::array<double, N>& edges, double e) {
  // Edges decrease; group g spans (edges[g], edges[g-1]], the upper edge included.
  const int last = static_cast<int>(N) - 1;
  if (e > edges[0]) return 1;
  if (e <= edges[last]) return last;
  int lo = 0, hi = last;  // edges[lo] >= e > edges[hi]
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (edges[mid] >= e) lo = mid;
    else hi = mid;
  }
  return hi;
}

}  // namespace

int Groups::neutron_group(double e) const { return find_group(n, e); }
int Groups::gamma_group(double e) const { return find_group(g, e); }

double weight_flux(double e) {
  if (e >= 5.0 * kT) return 1.0 / e;
  const double c = std::exp(5.0) / (25.0 * kT * kT);
  return c * e * std::exp(-e / kT);
}

double maxwell_flux(double e) { return e * std::exp(-e / kT) / (kT * kT); }

Gauss gauss_legendre(int n) {
  Gauss g;
  g.x.resize(n);
  g.w.resize(n);
  for (int i = 0; i < n; ++i) {
    double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
    double dp = 0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1, p1 = x;
      for (int k = 2; k <= n; ++k) {
        const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
        p0 = p1;
        p1 = p2;
      }
      dp = n * (x * p1 - p0) / (x * x - 1);
      const double dx = p1 / dp;
      x -= dx;
      if (std::fabs(dx) < 1e-15) break;
    }
    g.x[i] = x;
    g.w[i] = 2.0 / ((1 - x * x) * dp * dp);
  }
  return g;
}

GroupNodes group_nodes(const Groups& gr, int g, int n) {
  static const Gauss q16 = gauss_legendre(16);
  const Gauss q = n == 16 ? q16 : gauss_legendre(n);
  const double a = std::log(gr.n[g]), b = std::log(gr.n[g - 1]);
  GroupNodes nd;
  for (int i = 0; i < n; ++i) {
    const double e = std::exp(0.5 * (a + b) + 0.5 * (b - a) * q.x[i]);
    nd.e.push_back(e);
    nd.f.push_back(q.w[i] * 0.5 * (b - a) * e * weight_flux(e));
  }
  return nd;
}

Medium make_medium(const ThermalData& d) {
  Medium m;
  m.d = &d;
  m.a = d.mass / kNeutronMass;
  m.a_thermal = m.a;
  if (d.kind == 2)
    m.sigma_free = np_elastic(0.0);
  else
    m.sigma_free = d.scatter * std::pow(m.a / (m.a + 1.0), 2);
  return m;
}

double Medium::el(double e) const {
  if (d->kind != 0) return np_elastic(e);
  // Free-atom scattering at low energy, tending smoothly to the black-disk
  // value 2 pi (R + 1/k)^2 where that becomes the smaller one.
  const double pcm = std::sqrt(e * (e + 2.0 * kNeutronMassGeV)) * a / (a + 1.0);
  const double lambda = kHbarC / pcm;  // fm
  const double radius = 1.25 * std::cbrt(d->mass);
  const double disk = 2.0 * kPi * (radius + lambda) * (radius + lambda) / 100.0;
  const double free = d->scatter * std::pow(a / (a + 1.0), 2);
  return std::pow(std::pow(free, -4.0) + std::pow(disk, -4.0), -0.25);
}

// Scattering in the thermal groups: the kernel's cross section interpolated
// in ln E between its nodes (exact at a node), or the free gas.
double Medium::el_thermal(double e) const {
  if (kernel == nullptr) return sigma_free * free_gas_factor(e, a_thermal);
  const double* x = kernel->energy;
  const double* end = x + kKernelNodes;
  const double* hi = std::lower_bound(x, end, e);
  if (hi == end) return kernel->sigma[kKernelNodes - 1];
  if (*hi == e || hi == x) return kernel->sigma[hi - x];
  const double* lo = hi - 1;
  const double f = std::log(e / *lo) / std::log(*hi / *lo);
  return kernel->sigma[lo - x] * (1.0 - f) + kernel->sigma[hi - x] * f;
}
double Medium::capture(double e) const { return d->capture * std::sqrt(k2200 / e); }
double Medium::np(double e) const { return d->np * std::sqrt(k2200 / e); }
double Medium::na(double e) const { return d->na * std::sqrt(k2200 / e); }

namespace {

// Standard evaluated values, rounded: nu-bar at thermal energy, delayed
// neutrons per fission, the Watt parameters of thermal (uranium-238: fast)
// fission, the fragments' kinetic energy; the fast-fission plateau (the
// floor under the 1/v values of the fissile isotopes) and the uranium-238
// threshold.
constexpr FissionData kFission[] = {
    {92, 235, 2.43, 0.0158, 0.0, 1.2, 1012.15, 2249.0, 0.1690},
    {92, 238, 2.49, 0.0440, 1.0, 0.55, 1134.93, 3400.5, 0.1690},
    {94, 239, 2.87, 0.0063, 0.0, 1.75, 1035.2, 2842.0, 0.1752},
    // Natural uranium: the neutron data of uranium-235, whose fission
    // dominates at low energy (its cross section is that of its isotopes).
    {92, -2, 2.43, 0.0158, 0.0, 0.0, 1012.15, 2249.0, 0.1690},
};

// Atom fractions of uranium-235 and uranium-238 in natural uranium (the
// periodictable package's abundances).
constexpr double kU235Share = 0.0072, kU238Share = 0.992745;

// Fission cross section (b) of one isotope at e: of a fertile isotope a
// smooth rise from its threshold to the plateau over about 1 MeV; of a
// fissile one 1/v from its thermal value down to the plateau.
double isotope_fission(const FissionData& f, double thermal, double e) {
  if (f.threshold <= 0) return std::max(thermal * std::sqrt(k2200 / e), f.plateau);
  const double over = e / 1e-3 - f.threshold;  // MeV
  return over > 0 ? f.plateau * (1.0 - std::exp(-over)) : 0.0;
}

}  // namespace

const FissionData* fission_data(int z, int a) {
  for (const FissionData& f : kFission)
    if (f.z == z && f.a == a) return &f;
  return nullptr;
}

double Medium::fission(double e) const {
  const FissionData* f = fission_data(d->z, d->id2);
  if (f == nullptr) return 0.0;
  if (f->a > 0) return isotope_fission(*f, d->fission, e);
  return kU235Share * isotope_fission(*fission_data(92, 235), d->fission / kU235Share, e) +
         kU238Share * isotope_fission(*fission_data(92, 238), 0.0, e);
}

double free_gas_factor(double e, double a) {
  const double b2 = a * e / kT, b = std::sqrt(b2);
  return ((b2 + 0.5) * std::erf(b) + b * std::exp(-b2) / std::sqrt(kPi)) / b2;
}

double free_gas_mean_cosine(double e, double a) {
  // Velocities in units where E = v^2: the target's speed distribution is
  // s^2 exp(-s^2/s0^2) with s0^2 = kT/a. For a centre-of-mass velocity c
  // and an outgoing speed r in the centre of mass, the mean laboratory unit
  // vector over isotropic directions is c/|c| (1 - r^2/(3c^2)) for r <= |c|
  // and c/|c| 2|c|/(3r) beyond.
  static const Gauss qs = gauss_legendre(32), qc = gauss_legendre(24);
  const double v = std::sqrt(e), s0 = std::sqrt(kT / a), smax = 6.0 * s0;
  double sum = 0, sum_mu = 0;
  for (int i = 0; i < 32; ++i) {
    const double s = 0.5 * smax * (qs.x[i] + 1.0);
    const double ws = qs.w[i] * s * s * std::exp(-s * s / (s0 * s0));
    for (int j = 0; j < 24; ++j) {
      const double ct = qc.x[j], st = std::sqrt(1.0 - ct * ct);
      const double rx = -s * st, rz = v - s * ct;
      const double rel = std::hypot(rx, rz);
      const double cx = a * s * st / (a + 1.0), cz = (v + a * s * ct) / (a + 1.0);
      const double cn = std::hypot(cx, cz), r = a * rel / (a + 1.0);
      const double w = ws * qc.w[j] * rel;
      sum += w;
      if (cn <= 0) continue;
      const double f = r <= cn ? 1.0 - r * r / (3.0 * cn * cn) : 2.0 * cn / (3.0 * r);
      sum_mu += w * cz / cn * f;
    }
  }
  return sum > 0 ? sum_mu / sum : 0.0;
}

Lindhard::Lindhard(double z, double am, double zl, double al, bool table) : table_(table) {
  const double z23 = std::pow(z, 2.0 / 3.0), zl23 = std::pow(zl, 2.0 / 3.0);
  el_ = 30.724e-9 * z * zl * std::sqrt(z23 + zl23) * (am + al) / al;  // GeV
  fl_ = 0.0793 * z23 * std::sqrt(zl) * std::pow(am + al, 1.5) /
        (std::pow(z23 + zl23, 0.75) * std::pow(am, 1.5) * std::sqrt(al));
  for (int i = 0; table && i < kPoints; ++i) {
    const double t = kLow * std::pow(kHigh / kLow, static_cast<double>(i) / (kPoints - 1));
    ratio_[i] = exact(t) / t;
  }
}

double Lindhard::exact(double t) const {
  if (t <= 0) return 0;
  const double eps = t / el_;
  const double g = eps + 0.40244 * std::pow(eps, 0.75) + 3.4008 * std::pow(eps, 1.0 / 6.0);
  return t / (1.0 + fl_ * g);
}

// The ratio of damage to recoil energy, interpolated in ln T.
double Lindhard::operator()(double t) const {
  if (!table_ || t <= kLow || t >= kHigh) return exact(t);
  const double u = std::log(t / kLow) * ((kPoints - 1) / std::log(kHigh / kLow));
  const int i = std::min(static_cast<int>(u), kPoints - 2);
  const double f = u - i;
  return t * ((1 - f) * ratio_[i] + f * ratio_[i + 1]);
}



}  // namespace neutlib
