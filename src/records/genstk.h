// GENSTK: the secondaries of the last interaction or decay, filled by the
// event generators and drained by the transport driver's loading pass, with
// the energy sums of the event.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXP = 60000;  // capacity of the secondary list

struct Genstk {
  // Only the polarisation's load value is not zero; the other lists have
  // no initialiser, so that the program's instance is not written at
  // start-up beyond it (see BulkArray). Genstk{} is the load state as well.
  using Real = BulkArray<double, 1, MXP>;
  static Real filled(double v) {
    Real a;
    a.fill(v);
    return a;
  }
  Real cxr, cyr, czr;                  // direction
  Real cxrpol = filled(-2.0);          // polarisation; x -2: none
  Real cyrpol, czrpol;
  Real tki;                            // kinetic energy (GeV)
  Real plr;                            // momentum (GeV/c)
  Real wei;                            // weight
  Real agesec;                         // age relative to the event (s); <0 none
  BulkArray<int, 1, MXP> kpart;        // particle code
  BulkArray<int, 1, MXP> infext;       // extra information of the generator
  double tv = 0.0;      // recoil energy of an elastic event (GeV)
  double tvcms = 0.0;   // excitation energy left in the centre-of-mass frame (GeV)
  double tvrecl = 0.0;  // recoil energy of the residual nucleus (GeV)
  double tvheav = 0.0;  // kinetic energy of the heavy fragments (GeV)
  double tvbind = 0.0;  // binding energy spent (GeV)
  int np0 = 0;          // leading secondaries that continue the projectile
  int np = 0;           // secondaries on the list

  // GENSTK2: the same storage under the names some generators use.
  Real& cxrn() { return cxr; }
  Real& cyrn() { return cyr; }
  Real& czrn() { return czr; }
  Real& elr() { return tki; }
  BulkArray<int, 1, MXP>& itrn() { return kpart; }
  int& irn() { return np; }
};
inline Genstk GENSTK;

}  // namespace zqora
