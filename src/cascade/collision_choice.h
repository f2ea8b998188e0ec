// The choice of the collision routine for the current cascade particle:
// its family and the channel flag the transport set in NUCFLG, the first
// matching row of the table winning.
#pragma once

namespace zqora {

using CollisionRoutine = void (*)(int&, int&, double&, double&, bool&, int&, int&, int&, int&, int&, int&, bool&);

// The routine chosen; nullptr with the abort reason (routine "VIRNAK") in
// none when no row applies, and neutrino set when the row is the neutrino
// collision (which takes one argument more).
struct CollisionChoice {
  CollisionRoutine routine = nullptr;
  const char* none = "Int_kind";
  bool neutrino = false;
};

// family: iptype(kptoip(kprin)) of the colliding particle; kproj: the
// cascade's projectile (generator code).
CollisionChoice choose_collision(int family, int kproj);

}  // namespace zqora
