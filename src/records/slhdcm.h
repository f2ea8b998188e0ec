// SLHDCM: slopes (GeV^-2) of the exponential momentum-transfer law of a
// general two-body channel of the resonance model, by the mass bin k of
// its reference particle (reference mass 0.8 + 0.05 (k - 1) GeV).
#pragma once

#include "records/array.h"

namespace zqora {

struct Slhdcm {
  Array<double, 1, 25> smashd{{0.8,  0.85, 0.9,  0.95, 1.0,  1.05, 1.1,  1.15, 1.2,  1.25, 1.3,  1.35, 1.4,
                               1.45, 1.5,  1.55, 1.6,  1.65, 1.7,  1.75, 1.8,  1.85, 1.9,  1.95, 2.0}};
  Array<double, 1, 25> bbmhad{{15.6, 14.95, 14.3, 13.65, 13.0, 12.35, 11.7, 10.85, 10.0, 9.15, 8.3, 7.8, 7.3,
                               7.25, 7.2,   6.95, 6.7,   6.6,  6.5,   6.3,  6.1,   5.85, 5.6,  5.35, 5.1}};  // mesons
  Array<double, 1, 25> bbbhad{{15.0, 15.0, 15.0, 15.0, 15.0, 15.0, 15.0, 14.2, 13.4, 12.6, 11.8, 11.2, 10.6,
                               9.8,  9.0,  8.25, 7.5,  6.25, 5.0,  4.5,  4.0,  4.0,  4.0,  4.0,  4.0}};  // baryons
};
inline Slhdcm SLHDCM;

}  // namespace zqora
