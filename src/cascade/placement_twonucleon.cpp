// The two-nucleon potential mode of the placement block: which collisions
// keep it, the potentials handed to the outgoing nucleons and pions, and
// the four-pass iteration of the energy-dependent nucleon-pair potential
// that shares it between the two leading nucleons.
#include <algorithm>
#include <cmath>

#include "cascade/collision.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "events/hadnuc.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

// Clears the shares of the mode; -1e30 marks the two energies as not set.
void step22_off(BlockState& s) {
  s.kitedv = 0;
  s.vncrpr = s.vncrtr = s.vexfpr = s.vexftr = 0;
  s.efabpr = s.efabtr = -1e30;
}

namespace {

// Drops only the energy-dependent part, so the mode can go on with the plain wells.
void energy_dependence_off(BlockState& s) {
  s.kitedv = 0;
  s.vexfrm = s.vexfpr = s.vexftr = 0;
}

// The survival draws of the mode and of its energy dependence.
void survival(BlockState& s) {
  // Requires that two products are not pions, or one if a pion came in: three products with one
  // pion pass when ipibef is 0. At least one nucleon is needed, which also protects the division
  // below.
  s.lsppot = s.lsppot && s.npprod + s.ipibef - 2 == s.ipiopr && s.inclpr >= 1;
  if (!s.lsppot) return;
  const double t = s.ekencl[s.inclpr] / s.inclpr;
  const double g = std::exp(-0.5 * (t / 1.5) * (t / 1.5));
  // One draw serves both tests, since r / g is again uniform once r < g. At t = 1.5, g is 0.607; r
  // = 0.3 keeps the mode, but r / g = 0.49 exceeds 0.325 and ends the energy dependence.
  const double r = zqrndm();
  if (r >= g) {
    s.lsppot = false;
    energy_dependence_off(s);
  } else if (s.kitedv >= 1 && r / g >= std::exp(-0.5 * t * t)) {
    energy_dependence_off(s);
  }
}

// Coulomb energy of the product nucleon in slot k (0 for a neutron or no slot).
double coulomb_of(const BlockState& s, int k) {
  if (!s.lsaloc || k <= 0 || PARNUC.kpnucl[k] != 1) return 0.0;
  return s.vcousc[k - s.frame.npncld];
}

// Works with the sum and difference of the two nucleon energies, efabtr - efabpr being efabdf.
// dffvex and dffvnc remember the potential differences already contained in efabdf, and a1 and a2
// are the two parts of s.
struct Iteration {
  double efabsm = 0, efabdf = 0, dffvex = 0, dffvnc = 0, s = 0, a1 = 0, a2 = 0, x = 0;
};

// Passes a to e of the iteration; flag1/flag2 the vexfnn target flags.
void pass(BlockState& s, Iteration& it, bool one_resonance, bool ltrrs2) {
  s.efabpr = 0.5 * (it.efabsm - it.efabdf);
  s.efabtr = 0.5 * (it.efabsm + it.efabdf);
  const bool f1 = one_resonance ? s.efabpr <= s.efabtr : !ltrrs2;
  s.vexfpr = vexfnn(f1, s.nitedv, s.efabpr, s.efabpi, s.efabti, s.vexfrm, s.vexmns);
  it.x = vexfnn(!f1, s.nitedv, s.efabtr, s.efabpi, s.efabti, s.vexfrm, s.vexmns);
  const double sum = s.vexfpr + it.x;
  if (std::abs(sum) > 1e-30) {
    // Scales the two potentials to add up to vexfrm: 0.03 and 0.01 with vexfrm = 0.02 become 0.015
    // and 0.005.
    const double scale = s.vexfrm / sum;
    s.vexfpr *= scale;
    it.x *= scale;
  }
  s.vexftr = it.x;
  const double ep = s.vexfpr + it.efabdf - s.vexftr + it.dffvex;
  it.dffvex = s.vexftr - s.vexfpr;
  const double w1 = s.weitrg + s.dwdebf * (0.5 * (it.efabsm - ep) - s.efabti);
  const double w2 = s.weitrg + s.dwdebf * (0.5 * (it.efabsm + ep) - s.efabti);
  // Normalises the weights so that a1 + a2 equals s.
  const double eratio = 1 / (w1 + w2);
  it.a1 = w1 * eratio * it.s;
  it.a2 = w2 * eratio * it.s;
  it.efabdf = it.a1 + ep - it.a2 + it.dffvnc;
  it.dffvnc = it.a2 - it.a1;
}

void iterate(BlockState& s, Iteration& it, bool one_resonance, bool ltrrs2) {
  for (int niter = 1; niter <= 4; ++niter) {
    pass(s, it, one_resonance, ltrrs2);
    // The last pass leaves its shares in it, and the callers store them with vnat00 added.
    if (niter < 4) s.vncrpr = it.a1, s.vncrtr = it.a2;
  }
}

void two_resonances(BlockState& s, bool ltrrs2) {
  const int ipt = CURRPT.iptcur;
  const double bt = NUCGEO.bnenrg(s.itfrmi, ipt);
  Iteration it;
  s.vncrpr = s.vncre1 - s.vnat00;
  s.vncrtr = s.vncre2 - s.vnat00;
  it.dffvnc = s.vncrtr - s.vncrpr;
  it.efabsm = s.bnprin + s.ekencl[s.inclpr] - s.vncre1 - s.vncre2 - s.vexfrm + bt;
  it.efabdf = bt + s.ekencl[s.inclpr] - 2 * s.ekencl[1] - it.dffvnc - s.bnprin;
  const double c1 = coulomb_of(s, s.npncpr[1]), c2 = coulomb_of(s, s.npncpr[2]);
  // Together with the next line this charges each nucleon its own Coulomb energy: efabpr falls by
  // c1 and efabtr by c2.
  it.efabsm -= c1 + c2;
  it.efabdf += c1 - c2;
  it.s = s.vncre1 + s.vncre2 - 2 * s.vnat00;
  iterate(s, it, false, ltrrs2);
  s.vncrpr = s.vnat00 + it.a1;
  s.vncrtr = s.vnat00 + it.a2;
  // Repeated because the last pass changed efabdf after it had set these two.
  s.efabpr = 0.5 * (it.efabsm - it.efabdf);
  s.efabtr = 0.5 * (it.efabsm + it.efabdf);
}

void one_resonance(BlockState& s) {
  const int ipt = CURRPT.iptcur;
  const double bt = NUCGEO.bnenrg(s.itfrmi, ipt);
  // ekencl is a running sum, so element 1 is the first nucleon alone. With 0.1 out of 0.3, the
  // second nucleon leads with 0.2.
  const bool lead1 = s.ekencl[1] > 0.5 * s.ekencl[s.inclpr];
  const int jppr = lead1 ? 1 : 2, jptr = lead1 ? 2 : 1;
  const double ekenpr = lead1 ? s.ekencl[1] : s.ekencl[s.inclpr] - s.ekencl[1];
  Iteration it;
  it.efabdf = bt + s.ekencl[s.inclpr] - 2 * ekenpr - s.bnprin;
  it.efabsm = s.ekencl[s.inclpr] - s.vncre1 - s.vexfrm + s.bnprin + bt;
  const double cl = coulomb_of(s, s.npncpr[jppr]), co = coulomb_of(s, s.npncpr[jptr]);
  it.efabsm -= cl + co;
  it.efabdf += cl - co;
  s.vncrpr = s.vncrtr = 0.5 * s.vncre1 - s.vnat00;
  it.s = s.vncre1 - 2 * s.vnat00;
  iterate(s, it, true, false);
  if (jppr == 1) {
    s.vncrpr = s.vnat00 + it.a1;
    s.vncrtr = s.vnat00 + it.a2;
    s.vexftr = it.x;
    s.efabpr = 0.5 * (it.efabsm - it.efabdf);
    s.efabtr = 0.5 * (it.efabsm + it.efabdf);
    return;
  }
  // The iteration ran with the leader as pr. If that is the second nucleon the results are
  // exchanged, because two_nucleon_energy gives the pr values to the first nucleon's slot.
  s.efabpr = 0.5 * (it.efabsm + it.efabdf);
  s.efabtr = 0.5 * (it.efabsm - it.efabdf);
  s.vexftr = s.vexfpr;
  s.vexfpr = it.x;
  s.vncrtr = s.vnat00 + it.a1;
  s.vncrpr = s.vnat00 + it.a2;
}

}  // namespace

void step22_two_nucleon_mode(const BlockPolicy& p, BlockState& s) {
  if (!p.energy_dependent) {
    s.lsppot = false;
    step22_off(s);
    return;
  }
  survival(s);
  if (!s.lsppot) {
    step22_off(s);
    return;
  }
  const double up = s.lsaloc ? s.vprncl : NUCGE2.vprwll, ut = s.lsaloc ? s.vtrncl : s.vtrwll;
  // The projectile well goes to the nucleons, or to the pions if a pion came in.
  s.vncre1 = s.ipibef == 0 ? up : 0.0;
  s.vpire1 = s.ipibef == 0 ? 0.0 : up;
  bool ltrrs2 = false;
  if (s.jreso2 != 0) {
    s.vncre2 = ut - s.vexfrm;
    const bool baryon2 = ibablt(s.jreso2) > 0;
    const BlockResonances h = block_resonances();
    ltrrs2 = s.ldeutr || (h.cmszr[2] < -5e-16 && baryon2) || (PART.ibar[NUCGE3.kprin] <= 0 && baryon2);
  } else {
    // With one group both wells go into vncre1; vexfrm is taken out because it is shared
    // separately.
    s.vncre1 += ut - s.vexfrm;
    s.vncre2 = 0;
  }
  if (s.kitedv < 1) {
    s.vncrpr = s.vncre1, s.vncrtr = s.vncre2;
    s.efabpr = s.efabtr = -1e30;
    s.vexfpr = s.vexftr = 0;
    return;
  }
  if (s.ipibef != 0) {
    // An incoming pion has no nucleon share, so the target side gets the whole pair potential.
    s.vexftr = s.vexfrm;
    s.vncrtr = s.jreso2 != 0 ? s.vncre2 : s.vncre1;
    s.vncrpr = s.vexfpr = 0;
    s.efabpr = s.efabtr = -1e30;
    return;
  }
  if (s.jreso2 != 0) two_resonances(s, ltrrs2);
  else one_resonance(s);
}

double two_nucleon_energy(const BlockPolicy& p, BlockState& s, int kp, int jp, bool nucleon) {
  const Parnuc& pn = PARNUC;
  const int ipt = CURRPT.iptcur;
  const int code = pn.kpnucl[kp];
  const double m = PART.am[code];
  double e = pn.ennuc[kp];
  if (!nucleon) {
    const bool first = s.jreso2 == 0 || jp <= s.nreso1;
    if (!first || std::abs(s.vpire1) <= 5e-16) return e;
    // Kinetic energy of the first group without its nucleons. Each pion pays vpire1 by its part of
    // it: 0.1 out of 0.2 with vpire1 = 0.04 costs 0.02.
    const double d = s.ekesum[s.nreso1] - s.ekencl[s.incpr1];
    return d > 0 ? e - s.vpire1 * (e - m) / d : e;
  }
  const double bown = NUCGEO.bnenrg(code / 8 + 1, ipt);
  if (s.jreso2 != 0 && jp > s.nreso1) {
    e += -s.vncrtr - s.vexftr + NUCGEO.bnenrg(s.itfrmi, ipt) - bown;
    // Cleared once used, so a further nucleon of the group does not pay it again.
    s.vexftr = 0;
    return e;
  }
  if (s.jreso2 != 0) {
    e += -s.vncrpr - s.vexfpr + s.bnprin - bown;
    s.vexfpr = 0;
    return e;
  }
  if (s.kitedv < 1) {
    s.weight = s.ekencl[s.inclpr] > 0 ? (e - m) / s.ekencl[s.inclpr] : 0.0;
    s.vncrcr = s.weight * s.vncre1;
    s.vexfcr = 0;
  } else {
    // The last stored nucleon is tested first, so a lone nucleon takes the target share.
    if (kp == s.npncpr[std::min(s.inclpr, 4)]) {
      s.vncrcr = s.vncrtr, s.vexfcr = s.vexftr, s.vexftr = 0;
    } else if (kp == s.npncpr[1]) {
      s.vncrcr = s.vncrpr, s.vexfcr = s.vexfpr, s.vexfpr = 0;
    } else {
      zqabrt(p.routine, "KP ???");
    }
    s.weight = std::abs(s.vncre1) > 1e-6 ? s.vncrcr / s.vncre1 : 0.5;
  }
  return e - s.vncrcr - s.vexfcr - s.weight * s.bnddec;
}

}  // namespace zqora
