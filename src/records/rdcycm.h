// RDCYCM: radioactive decay of residual nuclei: mode, irradiation profile
// and cooling times.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXIRRD = 2500;  // irradiation intervals
constexpr int MXTRDC = 1500;  // cooling times

struct Rdcycm {
  bool ldordc = false;  // decay of radioactive products requested
  bool lardcy = false;  // semi-analogue decays
  bool lismpt = false;  // isomer production handed to the nuclear models
  int nrpdcy = 0;       // samplings of each decay
  int nirrdt = 0;       // irradiation intervals
  Array<double, 0, MXIRRD> tirrdt{};  // end of each interval from the start of the irradiation (s)
  Array<double, 1, MXIRRD> birrdt{};  // beam intensity in the interval (primaries/s)
  Array<double, 0, MXIRRD> cirrdt{};  // primaries delivered up to the end of the interval
  int ntrdcy = 0;                     // cooling times
  Array<double, 1, MXTRDC> tirdcy{};  // cooling times after the irradiation (s)
  bool lrddcy = false;                // the particle transported is decay radiation
  Array<double, 1, MXTRDC> werdcy{};  // weight of each cooling time
  double dlrdcy = 0.0;                // decay delay of the particle transported (s)
};
inline Rdcycm RDCYCM;

}  // namespace zqora
