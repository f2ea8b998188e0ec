// Working state of one call of the interaction dispatcher, shared by its
// steps (eventv.cpp) and by the product transfer and residual closure
// (eventv_close.cpp).
#pragma once

namespace zqora {

struct EventvCall {
  // Arguments.
  int ijij = 0;
  double pooo = 0, ekee = 0, txx = 0, tyy = 0, tzz = 0, we = 0;
  int imat = 0;
  // Working copies.
  int ij = 0, ijji = 0, kproj = 0;
  double eke = 0, poo = 0, txi = 0, tyi = 0, tzi = 0, dmass0 = 0;
  double eke0 = 0, poo0 = 0, tx0 = 0, ty0 = 0, tz0 = 0;  // the projectile before substitutions
  double bbtar = 0, zztar = 0, elab = 0;
  int itta = 0;
  bool lptswp = false, lchtyp = false, lxx2vp = false, lmumcp = false;
  // The projectile stands for the photon of a photonuclear interaction: a
  // photon, or a neutral pion handed on with the target preset.
  bool lphotn = false;
  double gswap = 1, eswap[3] = {0, 0, 0};  // the ion's frame after an exchange
};

// The outcome of a collection step: the event is accepted or generated again.
enum class Closing { accepted, resample };

// Part of the product transfer: one step per model family.
Closing close_hydrogen_resonance(EventvCall& c);
Closing close_hydrogen_chain(EventvCall& c);
Closing close_voskev(EventvCall& c);
Closing close_nucevv(EventvCall& c, int n);

// The high-energy event assembly after corevt (nucevt_assembly.cpp): the
// grey nucleons, then n products of the chains in NUCPAR, or the complete
// event of the last-nucleon collision, or a fall-back to the
// intermediate-energy path, or a resampling.
enum class AssemblyEnd { chains, last_nucleon, fallback, resample };
AssemblyEnd nucevt_assembly(const EventvCall& c, int& n);
// Where a leftover projectile of momentum q goes after the grey stage of an
// interaction of momentum poo (transport code ijji): to the chains, back to
// the intermediate-energy path, or to a resampling.
enum class LeftoverRoad { chains, intermediate, resample };
LeftoverRoad leftover_road(double q, double poo, int ijji);

}  // namespace zqora
