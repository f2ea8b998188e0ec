// Klein-Nishina scattering of a photon on an electron at rest, shared by the
// free-electron Compton sampler (laboratory frame) and the bound-electron
// one (rest frame of the struck electron): energy and polar angle, the
// element of the medium, the azimuth and new polarisation, and the
// direction of the recoil electron.
#pragma once

#include "emf/emfprod.h"

namespace zqora {

struct ComptonScatter {
  double e0 = 0.0, e1 = 0.0;        // photon energy before and after
  double cth = 1.0, sth = 0.0;      // polar angle of the photon
  Vec3 u0;                          // old direction
  Vec3 u1;                          // new photon direction
  Vec3 pol{-2.0, 0.0, 0.0};         // new photon polarisation
  double cphi = 1.0, sphi = 0.0;    // azimuth (unpolarised case)
  bool polarised = false;
};

// Energy and polar angle of a photon of e0 (already in s.e0) on an electron
// of mass m at rest: Kahn's method up to k = 1 + sqrt 3, the exact
// composition above.
void compton_energy_angle(ComptonScatter& s, double m);

// The element slot of medium mmat (1..702) whose electron is struck, chosen
// by its share of the medium's electrons (no number drawn for a single
// element).
int compton_slot(int mmat);

// The new direction by a uniform azimuth about s.u0 (unpolarised photon).
void compton_turn_unpolarised(ComptonScatter& s);
// The final polarisation state, azimuth, direction and polarisation of a
// photon linearly polarised along e (perpendicular to s.u0); with quiet the
// renormalisations write no message.
void compton_turn_polarised(ComptonScatter& s, const Vec3& e, bool quiet);
// Direction of the recoil electron of total energy ee and squared momentum
// pe2 (momentum balance when polarised, else opposite azimuth).
Vec3 compton_electron_direction(const ComptonScatter& s, double ee, double pe2);

// Charge, energy, momentum and direction of stack entry i.
void compton_place(int i, int charge, double e, double p, const Vec3& d);

}  // namespace zqora
