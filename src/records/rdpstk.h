// RDPSTK: the stack of radioactive products waiting for decay (members used
// so far).
#pragma once

namespace zqora {

struct Rdpstk {
  int nprdpr = 0;  // products waiting
};
inline Rdpstk RDPSTK;

}  // namespace zqora
