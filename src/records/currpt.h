// CURRPT: the nucleus the nuclear-medium routines work on. iptcur names the
// table set (1 projectile nucleus, 2 target nucleus); ibcur/ichcur (and
// abcur/zzcur as reals) are its mass number and charge, set by the caller
// before the nucleus is made current. -1 at load: the first target always
// differs from the "previous" one.
#pragma once

namespace zqora {

struct Currpt {
  int iptcur = 2;
  int ibcur = -1, ichcur = -1;
  double abcur = 0, zzcur = 0;
};
inline Currpt CURRPT;

}  // namespace zqora
