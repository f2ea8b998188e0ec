// DETCT / DETCH / DETLOC: the DETECT energy-deposition detectors. Detector d
// sums the deposits of its regions over one event (kdtreg(slot, d) > 0;
// negative slots are its trigger regions) and counts the event in one of
// 1,024 channels of width edtbin from edtmin. Combinations are stored only.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXDTRG = 20000;  // region slots of the detector map
constexpr int MXDTDT = 10;     // detectors, combinations, slots of each
constexpr int NDTCHN = 1024;   // channels of a detector

struct Detct {
  bool ldtctr = false;               // some detector is defined
  Array<int, 1, MXDTRG> idtreg{};    // detector slots that refer to the region (either sign)
  Array<double, 1, MXDTDT> edtmin{};  // lower limit of the channels (GeV)
  Array<double, 1, MXDTDT> edtbin{};  // channel width (GeV)
  Array<double, 1, MXDTDT> edtcut{};  // trigger cut-off (GeV), 0 without trigger regions
  Array2<int, 1, MXDTDT, 1, MXDTDT> kdtreg{};  // regions of each detector, input order; 0 ends the list
  Array2<int, 1, MXDTDT, 1, MXDTDT> kdtdet{};  // detectors of each combination, negative in anti-coincidence
  Array<int, 1, MXDTDT> kdtscd{};    // coincidence members of each combination
  int ndtsco = 0;                    // combinations defined
  int ndtdet = 0;                    // detectors defined
};
inline Detct DETCT;

struct Detch {
  Array<FString<10>, 1, MXDTDT> titdet;  // detector names
  Array<FString<10>, 1, MXDTDT> titsco;  // combination names
};
inline Detch DETCH;

struct Detloc {
  Array<double, 1, MXDTDT> accump{};  // deposit in the summed regions during the event (GeV)
  Array<double, 1, MXDTDT> accumn{};  // deposit in the trigger regions during the event (GeV)
  Array<int, 1, MXDTDT> icoinc{};     // +1 coincidence, -1 anti-coincidence, 0 no trigger
};
inline Detloc DETLOC;

}  // namespace zqora
