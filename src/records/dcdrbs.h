// DCDRBS: decay-direction biasing. The user's settings (strength, preferred
// laboratory direction, wished neutrinos, which parents and whether
// three-body decays may be biased) and the state of the decay in progress
// (whether it is biased, the position of the biased product, the strength
// and the rest-frame axis about which that product is emitted).
#pragma once

#include "records/array.h"

namespace zqora {

struct Dcdrbs {
  double aldcdr = 0.25;  // strength; <= 5e-16: the user routine udcdrl decides at every decay
  double udcdrb = 0.0;   // preferred laboratory direction (unit vector)
  double vdcdrb = 0.0;
  double wdcdrb = 1.0;
  double sdcdrb = 0.0;   // sqrt(udcdrb^2 + vdcdrb^2)
  double spdcdr = 0.0;   // sine and cosine of the azimuth of the preferred direction
  double cpdcdr = 1.0;
  double aldcdc = 0.0;   // strength of the current decay; 2 when it is not biased
  double sth0dc = 0.0;   // polar angle of the rest-frame axis of the current decay
  double cth0dc = 0.0;
  double sph0dc = 0.0;   // its azimuth
  double cph0dc = 0.0;
  int k12ddb = 0;        // wished neutrino codes k1 + 1000 k2 (transport codes)
  int kpdcdr = 0;        // position (2 or 3) of the biased product of the current decay
  Array<bool, -6, 64> ldcdrb{};  // decays of this parent may be biased
  bool ldcdbc = false;   // the current decay is biased
  bool l3bddb = false;   // three-body decays may be biased
};
inline Dcdrbs DCDRBS;

}  // namespace zqora
