// POTART: potential flags of the intranuclear transport.
#pragma once

namespace zqora {

struct Potart {
  double fbrpen = 1.0;
  int iflgpn = 1;
};
inline Potart POTART;

}  // namespace zqora
