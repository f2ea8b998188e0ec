// CHNCMM: the options of the chain models of the hadron-nucleon collisions.
// Declared here with the members of the low-mass chain treatment; the
// hadron-nucleon models add theirs.
#pragma once

namespace zqora {

struct Chncmm {
  double wdalwm = 0.2;  // width of the leading-baryon reflection of a low-mass chain (GeV)
  double wdblwm = 0.5;  // width of the leading-meson reflection of a low-mass chain (GeV)
  int ilwmjv = 500;     // low-mass chain option word
  bool llwmjv = true;   // low-mass chains become explicit break-ups
};
inline Chncmm CHNCMM;

}  // namespace zqora
