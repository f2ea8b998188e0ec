// INTINIP: whether the parton grids of the deep-inelastic generator have
// been read (0 until the first read).
#pragma once

namespace zqora {

struct Intinip {
  int iiinip = 0;
};
inline Intinip INTINIP;

}  // namespace zqora
