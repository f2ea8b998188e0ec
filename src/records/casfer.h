// CASFER: the last nucleon drawn by the struck-nucleon sampler.
#pragma once

namespace zqora {

struct Casfer {
  double pkfrmi = 0;  // Fermi momentum (GeV/c)
  double costh = 0;   // its cosine
  double pkin = 0;    // axial length used for the angle
};
inline Casfer CASFER;

}  // namespace zqora
