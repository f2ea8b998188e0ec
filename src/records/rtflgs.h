// RTFLGS: how the last sampled ionisation loss was obtained.
#pragma once

namespace zqora {

struct Rtflgs {
  bool lrtcml = false;  // the cumulant road produced the loss
};
inline Rtflgs RTFLGS;

}  // namespace zqora
