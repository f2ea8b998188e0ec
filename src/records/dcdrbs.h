// DCDRBS: decay-direction biasing. The user settings (strength, preferred
// laboratory direction, neutrino codes, per-parent switches) come from the
// LAM-BIAS card; the rest is the state of the decay in progress.
#pragma once

#include "records/array.h"

namespace zqora {

struct Dcdrbs {
  double aldcdr = 0.25;  // biasing strength; <= 5e-16: the user routine udcdrl decides at every decay
  double udcdrb = 0.0, vdcdrb = 0.0, wdcdrb = 1.0;  // preferred laboratory direction (unit vector)
  double sdcdrb = 0.0;                // sqrt(udcdrb**2 + vdcdrb**2)
  double spdcdr = 0.0, cpdcdr = 1.0;  // sine and cosine of its azimuth
  double aldcdc = 0.0;                // strength of the current decay (2 when it is not biased)
  double sth0dc = 0.0, cth0dc = 0.0;  // polar angle of the rest-frame biasing axis of the current decay
  double sph0dc = 0.0, cph0dc = 0.0;  // its azimuth
  int k12ddb = 0;                     // wished neutrino codes, k1 + 1000 k2
  int kpdcdr = 0;                     // position (2 or 3) of the biased product in the current decay
  Array<bool, -6, 64> ldcdrb{};       // decays of this parent may be biased
  bool ldcdbc = false;                // the current decay is biased
  bool l3bddb = false;                // three-body decays may be biased
};
inline Dcdrbs DCDRBS;

}  // namespace zqora
