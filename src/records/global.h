// GLOBAL / GLOBCH: run-wide switches set by the GLOBAL card and the main driver.
#pragma once

#include "records/fstring.h"

namespace zqora {

struct Global {
  bool lzqora = false;  // run driven by the main driver
  bool lgbias = false;  // fully biased run requested
  bool lgbana = true;   // fully analogue run
  bool lflgeo = true;   // the program's own geometry is used
  bool loflts = false;  // cleared at start-up; read nowhere
  bool lusrin = false;  // default user initialisation was called
  bool lusrgl = false;  // default user global routine was called
  bool lnmgeo = false;  // geometry read in name-based free format
  bool lnminp = true;   // name-based input in ordered passes
  bool lfrfmt = false;  // free-format input cards
  bool ldmpcr = false;  // an abort dumps core
  bool lldmvn = false;  // older annotation convention
  bool ldpbdy = false;  // deprecated body types accepted with a warning
  int kflgeo = 0;       // geometry kind
  int kfldnr = 0;       // step-safety option of the navigation, -2..1
};
inline Global GLOBAL;

struct Globch {
  FString<8> crvrfl{"ZQORA011"};  // input-version tag
};
inline Globch GLOBCH;

}  // namespace zqora
