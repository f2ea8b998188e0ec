// Test support of the ion-ion event interface, shared by the test driver
// zqbme, the test suites and the benchmark: one projectile-target pair set
// up as the interaction dispatcher hands it to evebme, and one interaction
// generated as the dispatcher generates it.
#pragma once

#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "run/run.h"
#include "runtime/abort.h"

namespace zqbme {

using namespace zqora;

// The projectile's transport code: a light-ion code for A <= 4, else the
// current heavy ion made from fragment kind `kind`; 0 for an A <= 4
// nucleus that has no code.
inline int projectile_code(int a, int z, int kind = 30) {
  const int light[4][3] = {{2, 1, -3}, {3, 1, -4}, {3, 2, -5}, {4, 2, -6}};
  if (a <= 4) {
    for (const auto& l : light)
      if (l[0] == a && l[1] == z) return l[2];
    return 0;
  }
  Fheavy& f = FHEAVY;
  f.amnhea[kind] = nuclear_mass(a, z);
  f.amheav[kind] = amnama(f.amnhea[kind], a, z);
  f.ibheav[kind] = a, f.icheav[kind] = z, f.imheav[kind] = f.ihheav[kind] = 0;
  int code = -kind;
  setion(code);
  return code;
}

// The balance record and the target as the dispatcher fills them for
// projectile `code` of e MeV per nucleon along +z on the target (at, zt).
inline void set_interaction(int code, int at, int zt, double e) {
  const int kp = PART.iptokp[code];
  const double m = PART.am[kp];
  const double t = 0.001 * e * PART.ibar[kp];
  Resnuc& r = RESNUC;
  r.ibtar = at, r.ichtar = zt;
  r.amntar = nuclear_mass(at, zt);
  r.ammtar = amnama(r.amntar, at, zt);
  Cmblnc& b = CMBLNC;
  b.ekprct = t;
  b.ptprct = std::sqrt(t * (t + 2.0 * m));
  b.pxprct = b.pyprct = 0.0, b.pzprct = b.ptprct;
  b.ettot = t + m + r.amntar;
  b.pxttot = b.pyttot = 0.0, b.pzttot = b.pttot = b.ptprct;
  b.umoini = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  b.ibtot = at + PART.ibar[kp];
  b.ichtot = zt + PART.ich[kp];
}

// What an interaction left: energy, momentum, baryon number and charge of
// the secondaries on GENSTK and the fragments on FHEAVY, a fragment's
// excitation recovered from its momentum.
struct FinalState {
  double e = 0, px = 0, py = 0, pz = 0;
  int a = 0, z = 0;
};

inline FinalState final_state() {
  const Genstk& g = GENSTK;
  const Fheavy& f = FHEAVY;
  const Part& pt = PART;
  FinalState s;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int kp = pt.iptokp[g.kpart[i]];
    s.e += g.tki[i] + pt.am[kp];
    s.px += g.plr[i] * g.cxr[i], s.py += g.plr[i] * g.cyr[i], s.pz += g.plr[i] * g.czr[i];
    s.a += pt.ibar[kp], s.z += pt.ich[kp];
  }
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    const double t = f.tkheav[i], p = f.pheavy[i];
    const double excitation = t > 0.0 ? std::max(0.5 * (p * p / t - t) - f.amnhea[k], 0.0) : 0.0;
    s.e += t + f.amnhea[k] + excitation;
    s.px += p * f.cxheav[i], s.py += p * f.cyheav[i], s.pz += p * f.czheav[i];
    s.a += f.ibheav[k], s.z += f.icheav[k];
  }
  return s;
}

// One interaction of projectile `code` through evebme, generated again
// while it asks for it, at most 1000 times; the number of repeats, or -1
// when the limit was reached.
inline int interaction(int code) {
  const Cmblnc& b = CMBLNC;
  for (int n = 0; n < 1000; ++n) {
    GENSTK.np = GENSTK.np0 = 0;
    FHEAVY.npheav = 0;
    CMBLNC.lresmp = false;
    evebme(code, b.ptprct, b.ekprct, 0.0, 0.0, 1.0, 1.0, 1);
    if (!b.lresmp) return n;
  }
  return -1;
}

}  // namespace zqbme
