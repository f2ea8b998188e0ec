// RDCYCM: radioactive decay of residual nuclei: mode, irradiation profile,
// cooling times, the cooling-time weights of the daughter being scored and
// the nucleus the transport driver is decaying.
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
  double wbrdcy = 1e30;               // total branching of the daughter whose weights are loaded
  double xprdcy = 0.0, yprdcy = 0.0, zprdcy = 0.0;  // position of the nucleus being decayed (cm)
  int iardcy = 0, izrdcy = 0, isrdcy = 0;           // its mass number, atomic number, isomer state
  int mrrdcy = 0, mlrdcy = 0;                       // its region and lattice cell
  int nxidau = 0;       // capacity of the activity work array, in daughters
  bool lbrdcy = false;  // reserved
  bool lbspcr = true;   // full beta-spectrum sampling of the decay radiation
};
inline Rdcycm RDCYCM;

}  // namespace zqora
