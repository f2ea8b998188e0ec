// EMFSWT: switches of the electromagnetic shower transport (members written
// by the input layer only).
#pragma once

namespace zqora {

struct Emfswt {
  bool lemfon = false;  // the electromagnetic shower engine is on
};
inline Emfswt EMFSWT;

}  // namespace zqora
