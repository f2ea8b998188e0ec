// INPDAT, HRSCCM, VALITA: the parameters of the chain fragmentation (the
// splitting, slope, suppression and quark-mass parameters, the flavour
// tables of the mesons and baryons, the option words), the hard-scattering
// option of the chain model, and the switch of the excited meson candidate.
// They are zero at load; hdrinp (the SORLEN card, or the generator defaults)
// stores the built-in values and hdrini the flavour tables.
#pragma once

#include "records/array.h"

namespace zqora {

struct Inpdat {
  double a1vbvx = 0, a1vmvx = 0, a1obvx = 0, a1omvx = 0;
  double a1bsrl = 0, a1msrl = 0, amesrz = 0, avbsrl = 0;
  double avmsrl = 0, aobsrl = 0, aomsrl = 0, anbsrl = 0;
  double anmsrl = 0, bvbsrl = 0, bvmsrl = 0, bobsrl = 0;
  double bomsrl = 0, bzbsrl = 0, bzmsrl = 0, epcsrl = 0;
  double b1sorl = 0, b2sorl = 0, c1sorl = 0, c2sorl = 0;
  double d12srl = 0, b1ssrl = 0, b2ssrl = 0, b1dsrl = 0;
  double b2dsrl = 0, b3sorl = 0, c3sorl = 0, d3sorl = 0;
  double e3sorl = 0, f3sorl = 0, q3sorl = 0, t3sorl = 0;
  double p3sorl = 0, r3sorl = 0, s3sorl = 0, w3sorl = 0;
  double y3sorl = 0, z3sorl = 0, betmvx = 0, betbvx = 0;
  double betmch = 0, betbch = 0, betmbt = 0, betbbt = 0;
  double betmtp = 0, betbtp = 0, assorl = 0, b8sorl = 0;
  double p1sorl = 0, p2sorl = 0, e2sorl = 0, estsrl = 0;
  double diqsrl = 0, popsrl = 0, polwvx = 0, popevx = 0;
  double popsvx = 0, psssrl = 0, dsssrl = 0, pccsrl = 0;
  double dccsrl = 0, pvcsrl = 0, uqmsrl = 0, dqmsrl = 0;
  double cqmsrl = 0, sqmsrl = 0, bqmsrl = 0, tqmsrl = 0;
  Array<double, 0, 6> qrkmss{};  // quark masses by flavour (0, u, d, s, c, b, t), GeV
  double dm0srl = 0, fm0srl = 0, rm0srl = 0, sm0srl = 0;
  double bm0srl = 0, em0srl = 0, tm0srl = 0, ur0srl = 0;
  double dr0srl = 0, sr0srl = 0, uuusrl = 0, suusrl = 0;
  double ssusrl = 0, ssssrl = 0, b0chvx = 0, bpchvx = 0;
  double c0chvx = 0, cpchvx = 0, ch3srl = 0, betpch = 0;
  // Flavour tables: mesons by (antiquark, quark), baryons by (quark, diquark index).
  Array2<int, 1, 6, 1, 6> imps{};    // pseudoscalar mesons
  Array2<int, 1, 6, 1, 6> imve{};    // vector mesons
  Array2<int, 1, 6, 1, 21> ib08{};   // octet baryons
  Array2<int, 1, 6, 1, 21> ib10{};   // decuplet baryons
  Array2<int, 1, 6, 1, 21> ia08{};   // octet antibaryons
  Array2<int, 1, 6, 1, 21> ia10{};   // decuplet antibaryons
  int ltsorl = 0, lesorl = 0, isusrz = 0, iptsrl = 0, i3sorl = 0;
  int ie0srl = 0, iudsrl = 0, ikmsrl = 0, ippsrl = 0, ifrsrl = 0;
  int im0srl = 0, ivlsrl = 0, iqqsrl = 0, itchvx = 0, ichsrl = 0;
  bool lhdinc = false;  // the fragmentation defaults have been applied
};
inline Inpdat INPDAT;

struct Hrsccm {
  double pahrsc = 0, pjhrsc = 0, pghrsc = 0, xehrsc = 0;
  int ifhrsc = 0;
};
inline Hrsccm HRSCCM;

struct Valita {
  bool lswtch = false;  // add the excited meson candidate (codes 181..183)
};
inline Valita VALITA;

}  // namespace zqora
