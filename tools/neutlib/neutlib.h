// Generator of the multigroup neutron library: shared definitions.
//
// The library has 260 neutron groups (equal lethargy from 0.02 GeV down to
// 3.059023e-9 GeV, and again from there to 1e-14 GeV for the 31 thermal
// groups) and 42 gamma groups (equal lethargy from 0.02 to 1e-6 GeV). All
// group averages and transfers are taken with one weighting flux: 1/E,
// joined continuously at 5 kT to the Maxwellian flux of 296 K.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "thermal_data.h"

namespace neutlib {

constexpr int kGroups = 260;         // neutron groups
constexpr int kGammaGroups = 42;     // gamma groups
constexpr int kFirstThermal = 230;   // first of the 31 thermal groups
constexpr int kUpscatters = kGroups - kFirstThermal;  // entries before the within-group one
constexpr int kAngles = 3;           // discrete angles per transfer entry
constexpr int kPartials = 6;         // partial probabilities per group
constexpr int kPartialKermas = 19;   // partial kermas per group
constexpr int kThermalGroups = kGroups - kFirstThermal + 1;
constexpr int kKernelNodes = 16 * kThermalGroups;  // integration nodes of the thermal groups

constexpr double kTop = 0.02;              // GeV
constexpr double kThermalTop = 3.059023e-9;
constexpr double kBottom = 1e-14;
constexpr double kGammaBottom = 1e-6;
constexpr double kNeutronMassGeV = 0.93956563;
constexpr double kBoltzmann = 8.617385e-14;  // GeV/K
constexpr double kTemperature = 296.0;
constexpr double kT = kBoltzmann * kTemperature;  // GeV
constexpr double kLightSpeed = 29979245800.0;     // cm/s
constexpr double kAmuGeV = 0.93149410242;
constexpr double kPi = 3.14159265358979323846;

// Group edges, decreasing, as the file stores them (single precision).
struct Groups {
  std::array<double, kGroups + 1> n{};       // neutron edges, n[0] = top of group 1
  std::array<double, kGammaGroups + 1> g{};  // gamma edges
  // Group of a neutron energy (1..kGroups; the last group takes everything below).
  int neutron_group(double e) const;
  int gamma_group(double e) const;
};
Groups make_groups();

// Weighting flux (per unit energy) and the Maxwellian flux of 296 K.
double weight_flux(double e);
double maxwell_flux(double e);

// Gauss-Legendre nodes and weights on [-1, 1].
struct Gauss {
  std::vector<double> x, w;
};
Gauss gauss_legendre(int n);

// One transfer entry of a group: probability and the mean cosines of the
// three equal-probability thirds of its angular distribution.
struct Entry {
  double p = 0;
  std::array<double, kAngles> mu{-2.0 / 3.0, 0.0, 2.0 / 3.0};
};

// Thermal scattering kernel of an element bound in a solid or liquid
// (tools/neutlib/thermal_kernels.h): its scattering cross section per atom
// (b) at the 16 integration nodes of every thermal group, and per thermal
// group the damage energy per collision (GeV) and the transfers to the
// thermal groups (index (g - kFirstThermal) kThermalGroups + h - kFirstThermal).
struct ThermalKernel {
  const char* key;
  double energy[kKernelNodes];
  double sigma[kKernelNodes];
  double damage[kThermalGroups];
  Entry to[kThermalGroups * kThermalGroups];
};
// The kernel of that key, null when there is none.
const ThermalKernel* find_kernel(const char* key);

// One medium's point cross sections (barn) and kinematic constants.
struct Medium {
  const ThermalData* d = nullptr;
  const ThermalKernel* kernel = nullptr;  // thermal groups from a kernel, else a free gas
  double a = 1;            // target mass in neutron masses
  double a_thermal = 1;    // mass of the free gas of the thermal groups
  double sigma_free = 0;   // free-atom scattering of the thermal free gas, b
  double el(double e) const;           // elastic above the thermal groups
  double el_thermal(double e) const;   // scattering in the thermal groups (kernel or free gas)
  double capture(double e) const;      // (n,gamma), 1/v
  double np(double e) const;           // (n,p), 1/v
  double na(double e) const;           // (n,alpha), 1/v
  double fission(double e) const;      // (n,f): 1/v, or a threshold rise to a plateau
};

// Fission data of a fissionable medium (z, mass number): neutrons per
// fission at the lowest energy (rising by kNuSlope per MeV), delayed
// neutrons per fission, the fission threshold (MeV, fertile isotopes
// only) and the fast plateau (b), the Watt parameters of its spectrum (1/GeV) and the
// kinetic energy of the fragments (GeV). Null for any other medium.
struct FissionData {
  int z, a;
  double nu0, delayed, threshold, plateau, watt_a, watt_b, fragments;
};
constexpr double kNuSlope = 0.13;  // per MeV
const FissionData* fission_data(int z, int a);
Medium make_medium(const ThermalData& d);

// Free-gas scattering: sigma(E) / sigma_free for a gas of mass a at 296 K.
double free_gas_factor(double e, double a);
// Mean laboratory cosine of free-gas scattering at energy e (deterministic quadrature).
double free_gas_mean_cosine(double e, double a);

// Damage energy (GeV) of a recoil of kinetic energy t (GeV), charge z and
// mass number am in a lattice of (zl, al), by the Lindhard partition
// (Robinson's fit); the call operator interpolates a table of it.
class Lindhard {
 public:
  Lindhard(double z, double am, double zl, double al, bool table = false);
  double exact(double t) const;
  double operator()(double t) const;

 private:
  static constexpr int kPoints = 400;
  static constexpr double kLow = 1e-14, kHigh = 0.1;  // GeV
  double el_ = 1, fl_ = 0;
  bool table_;
  std::array<double, kPoints> ratio_{};
};

// Elastic transfer of one group: entries by target group (1..kGroups), the
// group's collision-weighted elastic damage per elastic collision.
struct Transfer {
  std::vector<Entry> to;  // index = target group
  double damage = 0;      // GeV per elastic collision
};

// Elastic transfers of every group of a medium (index 1..kGroups), with
// the thermal block made to obey detailed balance with the Maxwellian.
std::vector<Transfer> elastic_transfers(const Medium& m, const Groups& gr, const std::vector<double>& sigma_el);

// Integration of a function of energy over group g with the weighting flux:
// the nodes and their flux weights.
struct GroupNodes {
  std::vector<double> e, f;
};
GroupNodes group_nodes(const Groups& gr, int g, int n = 16);

}  // namespace neutlib
