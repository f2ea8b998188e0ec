// Break-up of a deuteron travelling in the nucleus into a proton and a
// neutron: the two are placed a sampled distance apart around the
// collision point, get a relative momentum from the momentum distribution
// of the bound pair, have their energies fitted to the potentials where
// they stand and enter the particle list. No nucleon of the nucleus takes
// part: no hole is made.
#include <algorithm>
#include <cmath>

#include "cascade/absorption.h"
#include "cascade/cascade.h"
#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

using absorb::Boost;
using incoll::dot;
using incoll::norm;
using incoll::V3;

constexpr double kCoreShare = 0.1816901138162093;  // 1/2 - 1/pi: probability below the scale
constexpr double kTailShare = 0.8183098861837906;  // 1/2 + 1/pi
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kRmsdcn = 0.649519052838329;  // 3 sqrt(3)/8 fm per component of the separation
constexpr int kSamplings = 5;

bool single() { return NUCFLG.lpnncl[CURRPT.iptcur]; }

// The smallest bin whose outer radius lies beyond r; the outermost bin for
// a point beyond the nucleus.
int bin_of(double r) {
  if (single()) return 0;
  const int nb = NCSFTA.mcsfbn[CURRPT.iptcur];
  for (int i = 1; i <= nb; ++i)
    if (radtbb(i) > r) return i;
  return nb;
}

bool in_tables(int bin) { return !single() && bin >= 1 && bin <= NCSFTA.mvsfbn[CURRPT.iptcur]; }
double rho_p(int bin) { return in_tables(bin) ? rhotpr(bin) : 0.0; }
double rho_n(int bin) { return in_tables(bin) ? rhotne(bin) : 0.0; }
double coulomb(int bin) { return single() || bin < 1 ? 0.0 : vcoutb(bin); }
double well(int kind, double efab, double ekf, double vc, int bin) {
  if (single() || bin < 1) return 0.0;
  return vponuc(kind, efab, ekf, vc, absorb::radial_shape(bin, kind));
}

// The wells of the pair and their nuclear parts.
struct Wells {
  double potinc = 0, vprwll = 0, vtrwll = 0, vprncl = 0, vtrncl = 0;
};

// The two nucleons a truncated-Gaussian distance apart around
// the collision point, with their bins and densities.
int separate() {
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  double d[3];
  for (double& c : d) {
    double x = 0;
    do zqnrrn(x);
    while (std::abs(x) > 2);
    c = x * kRmsdcn;
  }
  const V3 at{g.ximptr, g.yimptr, g.zimptr}, half{0.5 * d[0], 0.5 * d[1], 0.5 * d[2]};
  const V3 pn = at + half, pp = at - half;
  n.ximpcj(1, ipt) = pn.x, n.yimpcj(1, ipt) = pn.y, n.zimpcj(1, ipt) = pn.z, n.rimpcj(1, ipt) = norm(pn);
  g.ximptr = pp.x, g.yimptr = pp.y, g.zimptr = pp.z, g.rimptr = norm(pp);
  const int bn = bin_of(n.rimpcj(1, ipt));
  n.isftaj(1, ipt) = bn;
  n.rhoncj(1, 1, ipt) = rho_p(bn), n.rhoncj(1, 2, ipt) = rho_n(bn);
  n.rhoimj(1, ipt) = n.rhoncj(1, 1, ipt) + n.rhoncj(1, 2, ipt);
  const int bp = bin_of(g.rimptr);
  NUCGE3.rhoipt = rho_p(bp), NUCGE3.rhoint = rho_n(bp);
  g.rhoimt = NUCGE3.rhoipt + NUCGE3.rhoint;
  return bp;
}

// The wells of both nucleons at the collision point.
Wells wells_at_collision(double b) {
  const int bin = NUCGE3.isfcol;
  const double efab = 0.5 * (NUCGE2.ekecon - b);
  const double vc = coulomb(bin);
  Wells w;
  const bool in = !single() && bin >= 1;
  w.vprwll = -well(1, efab, in ? fekfnc(bin, 1) : 0.0, vc, bin);
  w.vtrwll = -well(2, efab, in ? fekfnc(bin, 2) : 0.0, 0.0, bin);
  w.vprncl = w.vprwll + vc;
  w.vtrncl = w.vtrwll;
  w.potinc = w.vprncl + w.vtrncl;
  return w;
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "DEUSTR";
  p.flag = &Nucflg::ldeust;
  p.flag_reason = "DEUSTR-NOT-LDEUST";
  p.book_shell_levels = false;
  return p;
}();
BlockState s;

}  // namespace

double pincmp(double ebndng, double amcmps) {
  const double alpha = std::sqrt(ebndng * amcmps);
  const double u = zqrndm();
  double x = 0;
  if (u < kCoreShare) {
    double v = u / kCoreShare;
    for (;;) {
      x = std::cbrt(v);
      const double r = zqrndm(), f = 1.0 / ((1 + x * x) * (1 + x * x));
      if (r < f) break;
      v = (r - f) / (1 - f);
    }
  } else {
    double v = (u - kCoreShare) / kTailShare;
    for (;;) {
      x = std::tan((1 + v) * kQuarterPi);
      const double r = zqrndm(), f = x * x / (1 + x * x);
      if (r < f) break;
      v = (r - f) / (1 - f);
    }
  }
  return x * alpha;
}

void deustr(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  if (NUCGE3.kprin != -3) zqabrt("DEUSTR", "DEUSTR-NOT-A-DEUTERON!");
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  step01_entry(kPolicy, s, a);
  step03_channel_flag(kPolicy, s, a);
  Parnuc& p = PARNUC;
  const int npncld = s.frame.npncld, isfsav = s.frame.isfsav;
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  Resnuc& r = RESNUC;
  const int ipt = CURRPT.iptcur;
  const int isfcll = separate();
  erecmn = 0;
  NUCGE3.ipwell = 1;
  const double mp = PART.am[1], mn = PART.am[8];
  const double b = mp + mn - PART.am[-3], amhelp = 2 * mp * mn / (mp + mn);
  const Wells w0 = wells_at_collision(b);
  // The deuteron as the collision system, and the values at the nucleons'
  // own points.
  r.eres = g.ekewll + PART.am[-3];
  r.pxres = g.pxproj, r.pyres = g.pyproj, r.pzres = g.pzproj;
  const V3 ptot = absorb::system_momentum();
  r.ptres2 = dot(ptot, ptot), r.ptres = std::sqrt(r.ptres2);
  const int isftar = n.isftaj(1, ipt);
  const bool tables = !single();
  const double ekfprj = tables && isfcll >= 1 ? fekfnc(isfcll, 1) : 0.0;
  const double ekftrg = tables && isftar >= 1 ? fekfnc(isftar, 2) : 0.0;
  const double vcp = coulomb(isfcll);
  const int kp = npncld + 1, kn = npncld + 2;
  bool ok = absorb::room_for(2, 0);
  Wells w;
  V3 pstar;
  double ecmp = 0, ecmn = 0, efabpr = 0, efabtr = 0;
  Boost fr;
  for (int ninmsl = 1; ok && ninmsl <= kSamplings; ++ninmsl) {
    w = w0;
    p.npnuc = npncld;
    pstar = pincmp(b, amhelp) * absorb::isotropic();
    const double p2 = dot(pstar, pstar);
    ecmp = std::sqrt(mp * mp + p2), ecmn = std::sqrt(mn * mn + p2);
    const double m = ecmp + ecmn;
    fr.gam = std::sqrt(m * m + r.ptres2) / m, fr.eta = (1.0 / m) * ptot, fr.etaeta = r.ptres / m;
    absorb::new_product(kp, 1, krflin, fr.energy(ecmp, pstar));
    p.bstnuc[kp] = n.bnenrg(1, ipt);
    p.ennuc[kn] = fr.energy(ecmn, -pstar);
    // The wells take the energy balance of the break-up.
    const double tp = p.ennuc[kp] - mp, tn = p.ennuc[kn] - mn;
    const double delta = g.ekewll + b - tp - tn;
    w.potinc += delta;
    w.vprwll += 0.5 * delta, w.vtrwll += 0.5 * delta, w.vprncl += 0.5 * delta, w.vtrncl += 0.5 * delta;
    efabpr = tp - w.vprncl + vcp + n.bnenrg(1, ipt);
    efabtr = tn - w.vtrncl + n.bnenrg(2, ipt);
    if (efabpr > 0 && efabtr > 0) break;
    if (ninmsl == kSamplings) ok = false;
  }
  g.potinc = w.potinc, g.vprwll = w.vprwll;
  if (ok) {
    // The proton at its own point.
    absorb::set_momentum(kp, fr.momentum(ecmp, pstar));
    const double up = -well(1, efabpr, ekfprj, vcp, isfcll);
    p.ekfnuc[kp] = up - p.bstnuc[kp];
    g.potout = up + vcp;
    p.ennuc[kp] = mp + efabpr + up - p.bstnuc[kp];
    p.xstnuc[kp] = g.ximptr, p.ystnuc[kp] = g.yimptr, p.zstnuc[kp] = g.zimptr, p.rstnuc[kp] = g.rimptr;
    p.isfnuc[kp] = isfcll;
    p.rhnucl(kp, 1) = NUCGE3.rhoipt, p.rhnucl(kp, 2) = NUCGE3.rhoint;
    // The neutron at its own point.
    p.npnuc = kn;
    absorb::new_product(kn, 8, krflin, 0.0);
    p.bstnuc[kn] = n.bnenrg(2, ipt);
    absorb::set_momentum(kn, fr.momentum(ecmn, -pstar));
    const double un = -well(2, efabtr, ekftrg, 0.0, isftar);
    p.ekfnuc[kn] = un - p.bstnuc[kn];
    g.potout += un;
    p.ennuc[kn] = mn + efabtr + un - p.bstnuc[kn];
    absorb::start_at_partner(kn, 1);
    if (INCPOT.linvar) {
      for (const int k : {kp, kn}) {
        const double e = p.ennuc[k], m = k == kp ? mp : mn;
        absorb::scale_momentum(k, std::sqrt(std::max((e - m) * (e + m), 0.0)) / p.pnucl[k]);
      }
    } else {
      ok = absorb::resolve_pair(kp, kn, mp, mn);
    }
  }
  if (!ok) {
    block_refuse(s, a);
    return;
  }
  // The record of the break-up: no struck nucleon, no hole.
  Nucgii& h = NUCGII;
  const int c = ++h.nuscin[ipt];
  h.nncexi(c, ipt) = 0;
  h.isexin(1, c, ipt) = isfsav;
  h.xexpin(1, c, ipt) = n.ximpcj(1, ipt), h.yexpin(1, c, ipt) = n.yimpcj(1, ipt), h.zexpin(1, c, ipt) = n.zimpcj(1, ipt);
  h.agexin(c, ipt) = lbimpc || ikpmx < 1 ? NUCGE3.agepri : p.agenuc[ikpmx];
  h.isctyp(c, ipt) = NUCGE3.kprin * 100000000;
  if (c == 1) h.iprtyp = h.isctyp(1, ipt);
  ++h.ndeust;
  const bool proton = n.knucij(1, ipt) == 1;
  for (const int k : {kp, kn}) {
    p.xlcnuc[k] = p.xstnuc[k], p.ylcnuc[k] = p.ystnuc[k], p.zlcnuc[k] = p.zstnuc[k];
    p.slcnuc[k] = proton ? g.sigmap : g.sigman;
    p.agenuc[k] = h.agexin(c, ipt);
    p.crrpap[k] = p.crrpan[k] = 100;
    p.freepa[k] = 0, p.taufpa[k] = 0;
    p.ilinuc(k, ipt) = 0;
    p.latauf[k] = false;
  }
  step29_excitons(a);
  step30_configuration(kPolicy, s, a);
}

}  // namespace zqora
