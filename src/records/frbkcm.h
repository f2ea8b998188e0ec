// FRBKCM: Fermi break-up (members written by the default sets only).
#pragma once

namespace zqora {

struct Frbkcm {
  bool lfrmbk = false;  // Fermi break-up of light residual nuclei on
};
inline Frbkcm FRBKCM;

}  // namespace zqora
