// GENSTK: the secondaries of the last interaction or decay, filled by the
// event generators and drained by the transport driver's loading pass, with
// the energy sums of the event.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXP = 60000;  // capacity of the secondary list

struct Genstk {
  static Array<double, 1, MXP> filled(double v) {
    Array<double, 1, MXP> a;
    a.fill(v);
    return a;
  }
  Array<double, 1, MXP> cxr{}, cyr{}, czr{};         // direction
  Array<double, 1, MXP> cxrpol = filled(-2.0);       // polarisation; x -2: none
  Array<double, 1, MXP> cyrpol{}, czrpol{};
  Array<double, 1, MXP> tki{};                       // kinetic energy (GeV)
  Array<double, 1, MXP> plr{};                       // momentum (GeV/c)
  Array<double, 1, MXP> wei{};                       // weight
  Array<double, 1, MXP> agesec{};                    // age relative to the event (s); <0 none
  Array<int, 1, MXP> kpart{};                        // particle code
  Array<int, 1, MXP> infext{};                       // extra information of the generator
  double tv = 0.0;      // recoil energy of an elastic event (GeV)
  double tvcms = 0.0;   // excitation energy left in the centre-of-mass frame (GeV)
  double tvrecl = 0.0;  // recoil energy of the residual nucleus (GeV)
  double tvheav = 0.0;  // kinetic energy of the heavy fragments (GeV)
  double tvbind = 0.0;  // binding energy spent (GeV)
  int np0 = 0;          // leading secondaries that continue the projectile
  int np = 0;           // secondaries on the list
};
inline Genstk GENSTK;

}  // namespace zqora
