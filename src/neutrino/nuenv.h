// Layout of the envelope tables of the deep-inelastic generator, shared by
// the table functions and their generator tools/nuenv.
#pragma once

namespace zqora {

inline constexpr int kNuEnvNodes = 140;       // energy nodes of a Lorentzian table
inline constexpr int kNuEnvCombos = 24;       // current x six neutrinos x two targets
inline constexpr int kNuEnvCharmCombos = 12;  // charged current only
inline constexpr int kNuEnvGLightNodes = 33;  // G nodes of the electron and muon neutrinos
inline constexpr int kNuEnvGTauNodes = 35;    // G nodes of the tau neutrinos

// Energy nodes (GeV), heights A and widths B of one combination.
struct NuEnvTable {
  double e[kNuEnvNodes];
  double a[kNuEnvNodes];
  double b[kNuEnvNodes];
};

inline constexpr double kNuEnvGLight[kNuEnvGLightNodes] = {
    0.1, 0.2, 0.3, 0.35, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 3.0,
    4.0, 5.0, 7.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5};
inline constexpr double kNuEnvGTau[kNuEnvGTauNodes] = {
    3.9, 3.91, 3.92, 3.93, 3.94, 3.95, 3.96, 3.97, 3.98, 3.99, 4.0, 4.2, 4.4, 4.6, 4.8, 5.0, 5.5, 6.0,
    6.5, 7.0, 8.0, 9.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1e3, 2e3, 5e3, 1e4, 2e4, 5e4, 1e5};

// Position of a combination: current 0 neutral, 1 charged; slot of the
// neutrino (5, 6, 27, 28, 43, 44 in this order); target 0 proton, 1 neutron.
// The charm tables hold the charged current only.
int nuenv_index(int current, int slot, int target, bool charm);

// The working copies of the table functions are emptied.
void reset_envelope_tables();

}  // namespace zqora
