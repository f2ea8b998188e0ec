// Capture-gamma cascades: the level schemes of the xenon compounds and of
// cadmium-114, and the emission step they share (two-body decay of the
// emitting nucleus with recoil, photon appended to GENSTK).
#pragma once

#include <string>
#include <vector>

namespace zqora {

// A level scheme: level 1 the ground state, level n the capture state.
// Energies in keV as tabulated (GeV after capgam_prepare); per level i,
// `cols` columns of branches: final level fin(j, i) and cumulative
// probability cum(j, i); after the last used column one with level -1 and
// probability 0.
struct LevelScheme {
  int n = 0, cols = 0;
  std::vector<double> e;
  std::vector<int> fin;
  std::vector<double> cum;
  int& f(int j, int i) { return fin[static_cast<std::size_t>((i - 1) * cols + (j - 1))]; }
  double& b(int j, int i) { return cum[static_cast<std::size_t>((i - 1) * cols + (j - 1))]; }
  int f(int j, int i) const { return fin[static_cast<std::size_t>((i - 1) * cols + (j - 1))]; }
  double b(int j, int i) const { return cum[static_cast<std::size_t>((i - 1) * cols + (j - 1))]; }
};

// The tabulated schemes, energies in keV: the compound of xenon target
// `target` (124, 126, 128, 129, 130, 131, 132, 134, 136) and cadmium-114.
// Null for any other target.
const LevelScheme* xenon_scheme_table(int target);
const LevelScheme& cd114_scheme_table();
// Cumulative distribution of the level the cadmium two-photon step reaches,
// as tabulated (before the shift by the capture state's branches).
const std::vector<double>& cd114_continuum_table();

// The emitting nucleus of a cascade in the laboratory: total energy, momentum
// and invariant mass (GeV).
struct Emitter {
  double e = 0, p[3] = {0, 0, 0}, u = 0;
};
// Start state: target of mass mtarget captures a neutron of kinetic energy
// ekn and momentum pln along (tx, ty, tz).
Emitter capture_state(double mtarget, double ekn, double pln, double tx, double ty, double tz);
// One photon: the emitter decays to a nucleus of mass mfinal; the photon is
// appended to GENSTK with weight wgout and igsec 0 (overflow: the line with
// `who` and a stop), the emitter becomes the recoil.
void emit_photon(Emitter& s, double mfinal, double wgout, int* igsec, const char* who);

// Test-only: forget the first-call preparation of the cadmium cascade.
void reset_cd113a();

}  // namespace zqora
