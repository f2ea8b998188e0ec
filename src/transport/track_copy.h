// A new entry on top of the main stack that carries on the particle in
// transport (TRACKR): its direction, polarisation, age, generation, user
// flag and variables, decay-radiation flags and navigation-history slot,
// at a given place. The caller fills the code, energy, momentum, weight and
// the rest.
#pragma once

#include <algorithm>

#include "records/rdcycm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxstk.h"

namespace zqora {

// Index of the new top entry; region is stored as given (negative: the
// particle is inside it), dnear is its safety distance.
inline int push_track_copy(double x, double y, double z, double dnear, int region, int lattice) {
  Zqxstk& s = ZQXSTK;
  const Trackr& tk = TRACKR;
  const int n = ++s.npzqxa;
  s.nstmax = std::max(s.nstmax, s.npzqxa);
  s.numpar[n] = s.nparma;
  s.nevent[n] = SUMCOU.numdec + SUMCOU.ntstar + SUMCOU.neulow;
  s.xzqx[n] = x;
  s.yzqx[n] = y;
  s.zzqx[n] = z;
  s.dfnear[n] = dnear;
  s.agestk[n] = tk.atrack;
  s.raddly[n] = RDCYCM.dlrdcy;
  s.txzqx[n] = tk.cxtrck;
  s.tyzqx[n] = tk.cytrck;
  s.tzzqx[n] = tk.cztrck;
  s.txpol[n] = tk.cxtrpl;
  s.typol[n] = tk.cytrpl;
  s.tzpol[n] = tk.cztrpl;
  s.lozqx[n] = tk.ltrack;
  s.louse[n] = tk.llouse;
  s.lraddc[n] = RDCYCM.lrddcy;
  s.lfrphn[n] = false;
  s.nrgzqx[n] = region;
  s.nlattc[n] = lattice;
  s.nhspnt[n] = tk.ihspnt;
  for (int j = 1; j <= MKBMX1; ++j) s.sparek(j, n) = tk.spausr[j];
  for (int j = 1; j <= MKBMX2; ++j) s.ispark(j, n) = tk.ispusr[j];
  return n;
}

}  // namespace zqora
