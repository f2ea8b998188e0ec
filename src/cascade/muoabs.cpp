// Capture of a stopped negative muon by the nucleus: mu- p -> nu_mu n on
// one proton (two-body, back to back in the muon-proton frame) or on a
// proton with a second nucleon sharing the energy (three-body phase
// space). The muon's 1s atomic binding is taken from the system first and
// comes out, after an accepted capture, as one photon from the surface.
#include <algorithm>
#include <cmath>

#include "cascade/absorption.h"
#include "cascade/cascade.h"
#include "cascade/rhohar.h"
#include "deexcite/explod.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

using absorb::Boost;
using incoll::dot;
using incoll::V3;

constexpr double kE2 = 0.0014399651731164017;     // e^2, GeV fm
constexpr double kBohr = 52917.72545476467;       // Bohr radius of hydrogen, fm
constexpr double kElectronMass = 0.00051099906;   // GeV
constexpr double kMassUnit = 0.9312389069362119;  // GeV per nucleon

struct Capture {
  double qcaptr = 0, eatm1s = 0, vtrwll = 0;
  Boost frame;
  RecordEntry record;
};

// The nucleus' mass change and the atomic binding taken
// from the system; the muon's kinetic energy in the well after it.
void binding(Capture& c) {
  Resnuc& r = RESNUC;
  const int a = r.ibres, z = r.icres + 1;
  int izz0 = 0;
  const double amnori = a * kMassUnit + 0.001 * exmsaz(a, z, true, izz0);
  c.qcaptr = amnori - r.amnres;
  const double zp = r.znow, mmu = PART.am[NUCGE3.kprin];
  c.eatm1s = 0.5 * zp * zp * kE2 / (kBohr * kElectronMass / mmu);
  r.eres += c.qcaptr - c.eatm1s;
  NUCGE2.ekewll = NUCGE2.ekecon + NUCGE2.vprwll - c.eatm1s;
}

// The muon's momentum to its new kinetic energy, the system's
// momentum changed by the same amount.
void rescale_muon() {
  Nucge2& g = NUCGE2;
  Resnuc& r = RESNUC;
  const double m = PART.am[NUCGE3.kprin];
  const double pnew = std::sqrt(g.ekewll * (g.ekewll + 2 * m));
  const double pold = g.pprwll;
  const V3 old{g.pxproj, g.pyproj, g.pzproj};
  // A muon with no momentum yet has no direction of its own: take one.
  const V3 now = pold > 0 ? (pnew / pold) * old : pnew * absorb::isotropic();
  g.pprwll = pnew;
  g.pxproj = now.x, g.pyproj = now.y, g.pzproj = now.z;
  r.pxres += now.x - old.x, r.pyres += now.y - old.y, r.pzres += now.z - old.z;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

// Capture on a proton and a second nucleon; false when refused.
bool capture_on_pair(Capture& c, int krflin, bool lbimpc, bool in_flight) {
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  Resnuc& r = RESNUC;
  Parnuc& p = PARNUC;
  const int ipt = CURRPT.iptcur;
  if (lbimpc) {
    g.rhomem = (g.rhoimt + n.rhoimj(1, ipt) + n.rhoimj(2, ipt)) / 3;
    g.ekfmem = (std::max(n.ekfpro[ipt], 0.0) + n.ekfimj(1, ipt) + n.ekfimj(2, ipt)) / 3;
  }
  const int k2code = n.knucij(2, ipt), iofrm2 = k2code / 8 + 1;
  const double ekfout = absorb::fermi_energy(n.isftaj(1, ipt), 2);
  const double defrpr = n.defnuc(2, ipt), defrnu = n.defnuc(iofrm2, ipt);
  const double vtrwl2 = absorb::partner_well(2);
  if (INCPOT.labvpr) {
    g.potinc = c.vtrwll + vtrwl2;
    r.eres -= g.vprwll;
  } else {
    g.potinc = g.vprwll + c.vtrwll + vtrwl2;
  }
  r.ptres = std::sqrt(r.ptres2);
  const double m1 = NUCDAT.amnucl[2], m2 = NUCDAT.amnucl[iofrm2];
  const double msq = (r.eres - r.ptres) * (r.eres + r.ptres);
  if (msq <= 0 || std::sqrt(msq) < m1 + m2) return false;
  const double m = std::sqrt(msq);
  c.frame = absorb::boost_of(r.eres, absorb::system_momentum(), m);
  const Boost& f = c.frame;
  const double am[3] = {PART.am[27], PART.am[8], PART.am[k2code]};
  const int k0 = p.npnuc, kv = k0 + 1, k1 = k0 + 2, k2 = k0 + 3;
  const double b1 = n.bnenrg(2, ipt), b2 = n.bnenrg(iofrm2, ipt);
  for (int ipauli = 0;;) {
    double e[3], px[3], py[3], pz[3];
    explod(3, am, m, e, px, py, pz);
    const V3 q[3] = {{px[0], py[0], pz[0]}, {px[1], py[1], pz[1]}, {px[2], py[2], pz[2]}};
    const double ev = f.energy(e[0], q[0]);
    absorb::new_product(kv, 27, krflin, ev);
    const V3 pv = f.momentum(e[0], q[0]);
    absorb::set_momentum(kv, pv);
    double ermvph = 0, ermvnc = 0, ermvn2 = 0;
    if (!INCPOT.labvpr) {
      const double eusefl = r.eres - m1 - m2;
      ermvph = g.vprwll * ev / eusefl;
      ermvnc = ermvn2 = 0.5 * (g.vprwll - ermvph);
    }
    const double rtpnuc = (ev - ermvph) / ev;
    const Cmblnc& t = CMBLNC;
    const V3 prest = V3{t.pxttot, t.pyttot, t.pzttot} - pv;
    const double erest = t.ettot - ev + ermvph;
    if (erest * erest - dot(prest, prest) * rtpnuc * rtpnuc - r.amnres * r.amnres < 0) return false;
    p.ekfnuc[kv] = -1e30, p.pnucl[kv] = ev, p.bstnuc[kv] = 0;
    p.xstnuc[kv] = g.ximptr, p.ystnuc[kv] = g.yimptr, p.zstnuc[kv] = g.zimptr;
    p.rstnuc[kv] = std::abs(g.rimptr);
    p.isfnuc[kv] = NUCGE3.isfcol;
    p.rhnucl(kv, 1) = NUCGE3.rhoipt, p.rhnucl(kv, 2) = NUCGE3.rhoint;
    const double e1 = f.energy(e[1], q[1]), e2 = f.energy(e[2], q[2]);
    absorb::new_product(k1, 8, krflin, e1);
    p.ennuc[k2] = e2;
    double efabt1 = 0, efabt2 = 0;
    if (INCPOT.lncedp) {
      const double t1 = e1 - m1, t2 = e2 - m2;
      const double h = (ermvnc + g.potinc + ermvn2 + c.qcaptr - ermvph) / (t1 + t2);
      efabt1 = t1 * (1 - h) + b1, efabt2 = t2 * (1 - h) + b2;
    } else {
      efabt1 = e1 - m1 - c.vtrwll - ermvnc + b1 - c.qcaptr;
      efabt2 = e2 - m2 - vtrwl2 - ermvn2 + b2;
    }
    if (efabt1 >= defrpr && efabt2 >= defrnu) {
      // Accepted: both nucleons placed, the second one's potential first.
      absorb::set_momentum(k1, f.momentum(e[1], q[1]));
      absorb::start_at_partner(k1, 1);
      p.bstnuc[k1] = b1;
      absorb::new_product(k2, k2code, krflin, e2);
      absorb::set_momentum(k2, f.momentum(e[2], q[2]));
      absorb::start_at_partner(k2, 2);
      p.bstnuc[k2] = b2;
      p.npnuc = k2;
      p.ennuc[kv] = ev - ermvph;
      const double v2 = absorb::potential(iofrm2, efabt2, n.ekfimj(2, ipt), n.isftaj(2, ipt));
      p.ekfnuc[k2] = -v2 - b2;
      g.potout = -v2;
      p.ennuc[k2] = m2 + efabt2 - v2 - b2;
      const double v1 = absorb::potential(2, efabt1, ekfout, n.isftaj(1, ipt));
      p.ekfnuc[k1] = -v1 - b1;
      g.potout -= v1;
      p.ennuc[k1] = m1 + efabt1 - v1 - b1;
      absorb::scale_momentum(kv, rtpnuc);
      for (const int k : {k1, k2}) {
        const double ek = p.ennuc[k], mk = k == k1 ? m1 : m2;
        absorb::scale_momentum(k, std::sqrt(std::max((ek - mk) * (ek + mk), 0.0)) / p.pnucl[k]);
      }
      break;
    }
    p.npnuc = k0;
    if (++ipauli > 9 || !in_flight) return false;
  }
  const int kprin = NUCGE3.kprin, kt1 = n.knucij(1, ipt);
  c.record.nstruck = 2;
  c.record.isctyp = -1000 * kprin - 10 * kt1 - k2code;
  // The second nucleon keeps its kind: only the proton becomes a neutron.
  c.record.damcrea = PART.am[8] - PART.am[kt1] - PART.am[kprin] - b1 + n.bnenrg(1, ipt);
  return true;
}

// The photon of the atomic transition, from the surface outwards.
void atomic_photon(const Capture& c, double age, int krflin, double crrpap, double crrpan) {
  Parnuc& p = PARNUC;
  const int ipt = CURRPT.iptcur;
  const int k = ++p.npnuc;
  absorb::new_product(k, 7, krflin, c.eatm1s);
  p.pnucl[k] = c.eatm1s;
  p.ekfnuc[k] = -1e30;
  p.bstnuc[k] = 0;
  const V3 u = absorb::isotropic();
  absorb::set_momentum(k, c.eatm1s * u);
  const int outer = NCSFTA.mcsfbn[ipt];
  p.isfnuc[k] = outer;
  p.rstnuc[k] = NUCFLG.lpnncl[ipt] || outer < 1 ? 0.0 : 0.999999999999999 * radtbb(outer);
  p.xstnuc[k] = p.rstnuc[k] * u.x, p.ystnuc[k] = p.rstnuc[k] * u.y, p.zstnuc[k] = p.rstnuc[k] * u.z;
  p.xlcnuc[k] = p.xstnuc[k], p.ylcnuc[k] = p.ystnuc[k], p.zlcnuc[k] = p.zstnuc[k];
  p.rhnucl(k, 1) = p.rhnucl(k, 2) = 0;
  p.crrpap[k] = crrpap, p.crrpan[k] = crrpan;
  p.freepa[k] = 1e30;
  p.taufpa[k] = 0;
  p.agenuc[k] = age;
  p.ilinuc(k, ipt) = NUCGII.nuscin[ipt];
  p.latauf[k] = false;
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "MUOABS";
  p.formation_time = absorb::formation_path;
  return p;
}();
BlockState s;

}  // namespace

void muoabs(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  step01_entry(kPolicy, s, a);
  Capture c;
  binding(c);
  Nucflg& f = NUCFLG;
  if (!f.labrst) zqabrt("MUOABS", " STOP:MUOABS-NOT-LABRST");
  const bool in_flight = f.labsrp;
  const int ipt = CURRPT.iptcur;
  const int mode = NUCGEO.ntargt[ipt];
  erecmn = 0;
  bool ok = NUCGE2.ekewll > 0;
  if (ok) {
    c.vtrwll = absorb::partner_well(1);
    if (mode == 1) zqrndm();  // ordinary capture has probability 1
    rescale_muon();
    if (mode != 1 && mode != 2) {
      f.labrst = f.labsrp = false;
      zqabrt("MUOABS", "STOP:MUON-RMC");
    }
    ok = absorb::room_for(mode + 2, mode);
  }
  if (ok && mode == 1) {
    absorb::ProtonCapture k;
    k.light = 27;
    k.recoil_share = 1;
    k.qcaptr = c.qcaptr;
    k.vtrwll = c.vtrwll;
    f.labrst = f.labsrp = false;
    ok = absorb::capture_on_proton(k, krflin, lbimpc, c.frame);
    c.record.nstruck = 1;
    c.record.isctyp = -100 * NUCGE3.kprin - NUCGEO.knucij(1, ipt);
    c.record.damcrea = absorb::capture_mass_change();
  } else if (ok) {
    ok = capture_on_pair(c, krflin, lbimpc, in_flight);
  }
  f.labrst = f.labsrp = false;
  if (!ok) {
    block_refuse(s, a);
    return;
  }
  // The densities of the first partner only, in both modes.
  const double crrpan = mode == 2 && NUCGEO.knucij(2, ipt) == 8 ? 0.0 : 100.0;
  absorb::record_and_attributes(kPolicy, s, a, c.record, 1, 0.0, crrpan, c.frame.eta);
  atomic_photon(c, s.agexin, krflin, 0.0, crrpan);
  absorb::finish(kPolicy, s, a, mode == 2 ? NUCFLG.dftabs : 0.0);
}

}  // namespace zqora
