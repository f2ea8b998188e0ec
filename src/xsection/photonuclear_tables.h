// Built-in tables of the photonuclear cross sections (written by
// tools/xstables/gen_photonuclear_tables.py): the Lorentzian sets of the
// giant dipole resonance, the Delta region, the high-energy part per bound
// nucleon and the free-nucleon photoabsorption cross sections.
#pragma once

namespace zqora {
namespace phtables {

struct Lorentzian {
  double energy;  // peak energy (MeV)
  double sigma;   // peak cross section (mb)
  double width;   // width (MeV)
};
// A run of consecutive Lorentzians: of element z (a = 0) or of nucleus (a, z).
struct LorentzianSet {
  int z, a, first, n;
};

extern const Lorentzian lorentzians[];
extern const LorentzianSet lorentzian_sets[];
extern const int n_lorentzian_sets;

// Delta region: 56 points, cross section per nucleon (mb) at energy (MeV).
extern const double delta_energy[56], delta_sigma[56];
// High-energy part per bound proton (100 points), per bound neutron (107)
// and the proton curve of the deuteron (103), mb at energy (MeV).
extern const double hp1_energy[100], hp1_sigma[100];
extern const double hin_energy[107], hin_sigma[107];
extern const double hip_energy[103], hip_sigma[103];
// Free proton and neutron (ub) at exp(ln 0.155 + (i - 1) 0.03825871211709027) GeV.
extern const double free_proton[96], free_neutron[96];

}  // namespace phtables
}  // namespace zqora
