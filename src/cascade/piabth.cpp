// Absorption of a pion on three nucleons of the nucleus: the three leave
// with momenta from three-body phase space in the rest frame of the pion
// and its partners, the pion's charge given to the first. Each nucleon
// gets its potential and the Pauli test; a blocked configuration is drawn
// again up to ten more times. Momenta are always rescaled to the energies
// after the potentials.
#include <algorithm>
#include <cmath>

#include "cascade/absorption.h"
#include "cascade/cascade.h"
#include "decay/generator_decay.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

using absorb::Boost;
using incoll::V3;

// Working data of one absorption: roles fills it, absorb_three and place read it, and absorb_three
// adds the boost and the collision record. The arrays run over nucleons 1 to 3, with element 0
// unused, so an index matches the partner slot.
struct Trio {
  int kind[4] = {};         // outgoing kinds 1..3
  double m[4] = {}, well[4] = {}, share[4] = {}, defr[4] = {}, bnd[4] = {};
  double ekfout = 0;
  int itfrmi = 1;
  Boost frame;
  RecordEntry record;
};

// Averages, roles, depths, wells and the pion's potential.
void roles(Trio& t, bool lbimpc) {
  Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  // The means run over the pion's point and the three partner slots, hence the division by 4. A
  // negative Fermi energy at the pion's point counts as zero.
  if (lbimpc) {
    g.rhomem = (g.rhoimt + n.rhoimj(1, ipt) + n.rhoimj(2, ipt) + n.rhoimj(3, ipt)) / 4;
    g.ekfmem = (std::max(n.ekfpro[ipt], 0.0) + n.ekfimj(1, ipt) + n.ekfimj(2, ipt) + n.ekfimj(3, ipt)) / 4;
  }
  const absorb::FirstRole r = absorb::first_role();
  t.itfrmi = r.itfrmi, t.ekfout = r.ekfout;
  t.kind[1] = r.iofrmi;
  // Code 1 gives kind 1 and code 8 gives kind 2; 7 * kind - 6 turns the kind back into the code.
  // Only the first nucleon may leave with another kind than it had.
  for (int i = 2; i <= 3; ++i) t.kind[i] = n.knucij(i, ipt) / 8 + 1;
  for (int i = 1; i <= 3; ++i) {
    t.m[i] = NUCDAT.amnucl[t.kind[i]];
    t.defr[i] = n.defnuc(t.kind[i], ipt);
    t.bnd[i] = n.bnenrg(t.kind[i], ipt);
    t.well[i] = absorb::partner_well(i);
  }
  const double sum = t.well[1] + t.well[2] + t.well[3];
  // Either the pion's well depth leaves the system energy here, with no shares, or each nucleon
  // carries a third of it. This must come before absorb_three, which forms the invariant mass from
  // eres.
  if (INCPOT.labvpr) {
    RESNUC.eres -= g.vprwll;
    g.potinc = sum;
    t.share[1] = t.share[2] = t.share[3] = 0;
  } else {
    g.potinc = g.vprwll + sum;
    t.share[1] = t.share[2] = t.share[3] = g.vprwll / 3;
  }
}

// Nucleon i of the accepted configuration placed with its
// potential at energy efabt above the Fermi level.
void place(const Trio& t, int i, int k, V3 p, double efabt) {
  Parnuc& pn = PARNUC;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  // Nucleons are placed in the order 1, 2, 3, so the stack count ends at the third one.
  pn.npnuc = k;
  pn.kpnucl[k] = 7 * t.kind[i] - 6, pn.krsnce[k] = 0, pn.kionpr[k] = 0;
  absorb::set_momentum(k, p);
  absorb::start_at_partner(k, i);
  pn.bstnuc[k] = t.bnd[i];
  const double ekf = i == 1 ? t.ekfout : n.ekfimj(i, ipt);
  const double v = absorb::potential(t.kind[i], efabt, ekf, n.isftaj(i, ipt));
  pn.ekfnuc[k] = -v - t.bnd[i];
  // The first nucleon restarts the sum and the next two add to it, so a different order would lose
  // terms.
  NUCGE2.potout = (i == 1 ? 0.0 : NUCGE2.potout) - v;
  const double e = t.m[i] + efabt - v - t.bnd[i];
  pn.ennuc[k] = e;
  // The direction from the boost is kept and only the length changes, to put the nucleon on its
  // mass shell at energy e. The max catches a slightly negative product.
  absorb::scale_momentum(k, std::sqrt(std::max((e - t.m[i]) * (e + t.m[i]), 0.0)) / pn.pnucl[k]);
}

// The three-nucleon absorption with its draws and Pauli tests; false when refused.
bool absorb_three(Trio& t, int krflin) {
  Resnuc& r = RESNUC;
  Parnuc& p = PARNUC;
  Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  r.ptres = std::sqrt(r.ptres2);
  const double msq = (r.eres - r.ptres) * (r.eres + r.ptres);
  if (msq <= 0 || std::sqrt(msq) <= t.m[1] + t.m[2] + t.m[3]) return false;
  const double m = std::sqrt(msq);
  t.frame = absorb::boost_of(r.eres, absorb::system_momentum(), m);
  const int k0 = p.npnuc;
  double ecm[4], efabt[4];
  V3 q[4];
  // Leaves by break with an unblocked triple, or returns false at the eleventh blocked one, when
  // ipauli reaches 11.
  for (int ipauli = 0;;) {
    double pcm[4], cod[4], sid[4], cof[4], sif[4];
    bool fail = false;
    cms3dc(m, ecm[1], ecm[2], ecm[3], pcm[1], pcm[2], pcm[3], cod[1], sid[1], cof[1], sif[1], cod[2], sid[2],
           cof[2], sif[2], cod[3], sid[3], cof[3], sif[3], t.m[1], t.m[2], t.m[3], fail);
    double e[4], eke = 0;
    for (int i = 1; i <= 3; ++i) {
      q[i] = pcm[i] * V3{sid[i] * cof[i], sid[i] * sif[i], cod[i]};
      e[i] = t.frame.energy(ecm[i], q[i]);
      // Provisional energy, before the potentials; place overwrites it.
      p.ennuc[k0 + i] = e[i];
      eke += e[i] - t.m[i];
    }
    absorb::new_product(k0 + 1, 7 * t.kind[1] - 6, krflin, e[1]);
    const double h = (t.share[1] + NUCGE2.potinc + t.share[2] + t.share[3]) / eke;
    bool blocked = false;
    for (int i = 1; i <= 3; ++i) {
      // With lncedp all three lose the same fraction h of their kinetic energy: at h = 0.25, 0.08
      // GeV becomes 0.06 before the binding energy is added. Otherwise each pays its own well and
      // share.
      efabt[i] = INCPOT.lncedp ? (e[i] - t.m[i]) * (1 - h) + t.bnd[i]
                               : e[i] - t.m[i] - t.well[i] - t.share[i] + t.bnd[i];
      // One nucleon below its threshold defr rejects the whole triple, since redrawing it alone
      // would break momentum conservation.
      blocked = blocked || efabt[i] < t.defr[i];
    }
    if (!blocked) break;
    // Drops the blocked products, so the next try fills the same slots from k0 + 1.
    p.npnuc = k0;
    if (++ipauli > 10) return false;
  }
  for (int i = 1; i <= 3; ++i) {
    p.krfnuc[k0 + i] = krflin + 1;
    place(t, i, k0 + i, t.frame.momentum(ecm[i], q[i]), efabt[i]);
  }
  const int kprin = NUCGE3.kprin, k1 = n.knucij(1, ipt), k2 = n.knucij(2, ipt), k3 = n.knucij(3, ipt);
  double made = 0;
  for (int i = 1; i <= 3; ++i) made += PART.am[p.kpnucl[k0 + i]];
  t.record.nstruck = 3;
  // Packs the codes into one negative number: kprin 13 on partners 1, 8, 1 gives -13000 - 100 - 80
  // - 1 = -13181.
  t.record.isctyp = -1000 * kprin - 100 * k1 - 10 * k2 - k3;
  // Mass made minus mass consumed. The two binding terms cancel when the first nucleon leaves as
  // kind itfrmi.
  t.record.damcrea =
      made - PART.am[k1] - PART.am[k2] - PART.am[k3] - PART.am[kprin] - t.bnd[1] + n.bnenrg(t.itfrmi, ipt);
  return true;
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "PIABTH";
  p.formation_time = absorb::formation_path;
  return p;
}();
BlockState s;

}  // namespace

void piabth(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  step01_entry(kPolicy, s, a);
  Nucflg& f = NUCFLG;
  if (!f.labsth) zqstop_error(" STOP:PIABTH-NOT-LABSTH");
  // The flag is used up here, so it is down on the refused path too.
  f.labsth = false;
  erecmn = 0;
  Trio t;
  // The short circuit keeps roles from touching the shared energies when charge or room already
  // rules the absorption out.
  bool ok = absorb::pion_charge_allowed(3) && absorb::room_for(3, 3);
  if (ok) {
    roles(t, lbimpc);
    ok = absorb_three(t, krflin);
  }
  if (!ok) {
    block_refuse(s, a);
    return;
  }
  // Reached only after absorb_three has placed all three nucleons and filled the record.
  absorb::record_and_attributes(kPolicy, s, a, t.record, 3, absorb::correlation_switch(1, 3),
                                absorb::correlation_switch(8, 3), t.frame.eta);
  absorb::finish(kPolicy, s, a, NUCFLG.dftabs);
}

}  // namespace zqora
