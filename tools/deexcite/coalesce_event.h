// The event of the coalescence stage of the test drivers: a proton on (A,
// Z) left P protons and N neutrons on GENSTK and a residual of excitation U
// at rest. Each nucleon has a kinetic energy from E exp(-E/T), an isotropic
// direction, a position uniform in the sphere of the given radius and an
// age uniform in 1..20 fm/c; it is in the balance sums and registered as a
// coalescence candidate (without in-nucleus slot). The totals of CMBLNC are
// the sum of the nucleons and the residual.
#pragma once

#include <cmath>

#include "deexcite/deexcite.h"
#include "nuclear/nuclear.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/genstk.h"
#include "records/nucge.h"
#include "records/nucgii.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::coalesce_event_detail {

inline void emit_nucleon(int k, double temperature_mev, double radius) {
  Genstk& g = GENSTK;
  const int n = ++g.np;
  const double t = 0.001 * temperature_mev;
  const double ek = -t * std::log((1.0 - zqrndm()) * (1.0 - zqrndm()));
  const double m = PART.am[k];
  const double p = std::sqrt(ek * (ek + 2.0 * m));
  double cx = 0, cy = 0, cz = 0;
  raco(cx, cy, cz);
  double x = 0, y = 0, z = 0;
  raco(x, y, z);
  const double r = radius * std::cbrt(zqrndm());
  g.kpart[n] = PART.kptoip[k];
  g.cxr[n] = cx, g.cyr[n] = cy, g.czr[n] = cz;
  g.cxrpol[n] = -2.0, g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.tki[n] = ek, g.plr[n] = p, g.wei[n] = 1.0, g.agesec[n] = 0.0;
  Cmblnc& b = CMBLNC;
  b.eintr += ek + m, b.pxintr += p * cx, b.pyintr += p * cy, b.pzintr += p * cz;
  b.ibintr += 1, b.icintr += PART.ich[k];
  ClsCandidate c;
  c.kpp = n, c.code = k, c.origin = 1;
  c.px = p * cx, c.py = p * cy, c.pz = p * cz, c.e = ek + m;
  c.x = r * x, c.y = r * y, c.z = r * z;
  c.age = 1.0 + 19.0 * zqrndm();
  register_candidate(c);
}

}  // namespace zqora::coalesce_event_detail

namespace zqora {

struct CoalesceEvent {
  int a, z, protons, neutrons;
  double u_mev, temperature_mev, radius;
};

inline void coalesce_event(const CoalesceEvent& ev) {
  Genstk& g = GENSTK;
  g.np0 = g.np = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
  Cmblnc& b = CMBLNC;
  b = Cmblnc{};
  Resnuc& r = RESNUC;
  r.ibtar = ev.a, r.ichtar = ev.z;
  r.igreyp = ev.protons, r.igreyn = ev.neutrons;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  Clsccm& c = CLSCCM;
  c.astkcl = -1e30;
  c.n0clsc = c.npclsc = 0;
  c.nsclsc = 1;
  c.icycls = 0;
  for (int j = 1; j <= ev.protons; ++j) {
    coalesce_event_detail::emit_nucleon(1, ev.temperature_mev, ev.radius);
    CMCYCL.npcycl(j, 2) = 1;
  }
  for (int j = 1; j <= ev.neutrons; ++j) {
    coalesce_event_detail::emit_nucleon(8, ev.temperature_mev, ev.radius);
    CMCYCL.npcycl(j, 1) = 1;
  }
  NUCGII.nexpem[2] = g.np;
  NUCGE3.npumfn = 0;
  r.ibres = ev.a + 1 - ev.protons - ev.neutrons;
  r.icres = ev.z + 1 - ev.protons;
  int izz0 = 0;
  r.amnres = r.ibres * 0.9312389069362119 + 0.001 * exmsaz(r.ibres, r.icres, true, izz0);
  r.ammres = amnama(r.amnres, r.ibres, r.icres);
  r.anow = r.ibres, r.znow = r.icres;
  r.eres = r.amnres + 0.001 * ev.u_mev;
  r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0.0;
  b.ettot = b.eintr + r.eres;
  b.pxttot = b.pxintr, b.pyttot = b.pyintr, b.pzttot = b.pzintr;
  b.pttot = std::sqrt(b.pxttot * b.pxttot + b.pyttot * b.pyttot + b.pzttot * b.pzttot);
}

// The sums over GENSTK and the residual, against which an event's totals
// are checked.
struct CoalesceSums {
  double e = 0, px = 0, py = 0, pz = 0;
  int a = 0, z = 0;
};

inline CoalesceSums stack_and_residual() {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  CoalesceSums s;
  if (r.ibres > 0) s.e = r.eres, s.px = r.pxres, s.py = r.pyres, s.pz = r.pzres;
  s.a = r.ibres, s.z = r.icres;
  for (int kp = 1; kp <= g.np; ++kp) {
    const int k = PART.iptokp[g.kpart[kp]];
    s.e += g.tki[kp] + PART.am[k];
    s.px += g.plr[kp] * g.cxr[kp], s.py += g.plr[kp] * g.cyr[kp], s.pz += g.plr[kp] * g.czr[kp];
    s.a += PART.ibar[k], s.z += PART.ich[k];
  }
  return s;
}

}  // namespace zqora
