// SGTBCM: the neutral-kaon state of the particle in transport.
#pragma once

namespace zqora {

struct Sgtbcm {
  double ageka0 = 0.0;  // age at which the state was last set (s)
  double akaon0 = 0.0;  // K0 amplitude of the state
  double ak0bar = 0.0;  // anti-K0 amplitude of the state
  bool lkaon0 = false;  // a K0 or anti-K0 followed as a state
  bool lkaosl = false;  // a K-long or K-short
  bool lkshrt = false;  // the state is followed with the short mean life
  bool lk0bar = false;  // K-long/K-short: anti-K0 strangeness drawn for an interaction
};
inline Sgtbcm SGTBCM;

}  // namespace zqora
