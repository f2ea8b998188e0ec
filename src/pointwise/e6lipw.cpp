// Point-wise collision of a neutron with lithium-6: capture (with the
// 478 keV level of lithium-7), (n,t)alpha and (n,p)helium-6 exclusive and
// energy-exact; every other collision from the multigroup data of the
// medium through the group-based neutron and photon generators.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/h1pwxs.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

// Stands in for the square of kMp in proton_helium6; the two must agree, or ep and the momentum
// taken from it no longer match.
constexpr double kMp2 = 0.880354927712736;
constexpr double kLi7Level = 0.00047761;

// Filled once per collision by e6lipw and only read by the channels. Masses are in GeV, and fr
// carries centre-of-mass vectors to the laboratory.
struct Li6Event {
  double amnli6 = 0, amnli7 = 0, amnhe6 = 0;
  double mass = 0;  // invariant mass of neutron + lithium-6
  Frame fr;
};

double mass_of(int a, int z, double base) {
  int izz0 = 0;
  return 0.001 * exmsaz(a, z, true, izz0) + base;
}

// Makes room for n entries before a channel stores anything: with np at MXP - 1, a request for 2
// aborts the run.
void overflow(int n, const char* step, const char* reason) {
  if (GENSTK.np + n <= MXP) return;
  for (int u : {11, 15}) write_free(u, {" **** E6lipw: overflow of Genstk common", step});
  zqabrt("E6LIPW", reason);
}

// The end of an exclusive channel: no residual, the neutron gone.
void absorbed(LowCollision& c) {
  // Has to come last in a channel: it zeroes c.wate, which the secondaries are stored with. The
  // starting weight survives in c.wrsnc.
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
  GENSTK.tv = 0.0;
  c.ig = -1;
  c.ekneu = c.planeu = c.wate = 0.0;
  c.lcnene = false;
}

Vec isotropic(double p) {
  Vec d;
  raco(d[0], d[1], d[2]);
  return {p * d[0], p * d[1], p * d[2]};
}

// rho is uniform in 0 to 1 within the capture share, so it also picks the level without another
// random number. The photon is massless, hence its energy and momentum are both ps.
void capture(LowCollision& c, const Li6Event& ev, double rho) {
  overflow(2, " during gamma generation !!! **** ", "GENSTK OVERFLOW (N,G)");
  const double m = ev.mass;
  const bool excited = rho < LI6PWX.bli671;
  const double mstar = ev.amnli7 + (excited ? kLi7Level : 0.0);
  const double ps = (m - mstar) * (m + mstar) / (2.0 * m);
  const Vec pstar = isotropic(ps);
  const Vec pg = ev.fr.lab(pstar, ps);
  put_secondary(7, norm(pg), norm(pg), unit(pg), c.wate, c.igsec);
  // The ground-state mass serves both cases, since an excited nucleus has emitted its second
  // photon before it is stored. Kind 7 of put_heavy is this nucleus, whereas 7 in put_secondary is
  // the photon.
  set_kind7(7, 3, ev.amnli7, amnama(ev.amnli7, 7, 3));
  const Vec pl = ev.fr.partner(pstar, m - ps);
  double tk = ev.fr.partner_energy(pstar, m - ps) - mstar;
  Vec dir = unit(pl);
  if (excited) {
    const double pli = std::sqrt(tk * (tk + 2.0 * mstar));
    // The second photon is emitted in the rest frame of the recoiling excited nucleus, so its
    // laboratory energy carries the Doppler shift of that recoil.
    const Frame f2(mstar + tk, {pli * dir[0], pli * dir[1], pli * dir[2]}, mstar);
    const double ps2 = (mstar - ev.amnli7) * (mstar + ev.amnli7) / (2.0 * mstar);
    const Vec pstar2 = isotropic(ps2);
    const Vec pg2 = f2.lab(pstar2, ps2);
    put_secondary(7, norm(pg2), norm(pg2), unit(pg2), c.wate, c.igsec);
    tk = f2.partner_energy(pstar2, mstar - ps2) - ev.amnli7;
    dir = unit(f2.partner(pstar2, mstar - ps2));
    put_heavy(7, tk, std::sqrt(tk * (tk + 2.0 * ev.amnli7)), dir, c.wate, "E6lipw");
  } else {
    put_heavy(7, tk, std::sqrt(tk * (tk + 2.0 * mstar)), dir, c.wate, "E6lipw");
  }
  absorbed(c);
}

void triton_alpha(LowCollision& c, const Li6Event& ev) {
  overflow(3, " during (n,t) generation !!! **** ", "GENSTK OVERFLOW (N,T)");
  const double m = ev.mass, mt = PAPROP.am[-4], ma = PAPROP.am[-6];
  // Two-body kinematics fix the triton's total energy in the centre of mass; the alpha takes the
  // remaining m - et. For a very slow neutron about 4.78 MeV is shared, some 2.73 to the triton
  // and 2.05 to the alpha.
  const double et = (mt * mt + m * m - ma * ma) / (2.0 * m);
  const Vec pstar = isotropic(std::sqrt((et - mt) * (et + mt)));
  const double tt = ev.fr.lab_energy(pstar, et) - mt;
  put_secondary(-4, tt, std::sqrt(tt * (tt + 2.0 * mt)), unit(ev.fr.lab(pstar, et)), c.wate, c.igsec);
  const double ta = ev.fr.partner_energy(pstar, m - et) - ma;
  put_secondary(-6, ta, std::sqrt(ta * (ta + 2.0 * ma)), unit(ev.fr.partner(pstar, m - et)), c.wate, c.igsec);
  absorbed(c);
}

void proton_helium6(LowCollision& c, const Li6Event& ev) {
  overflow(1, " during (n,p) generation !!! **** ", "GENSTK OVERFLOW (N,P)");
  const double m = ev.mass, mh = ev.amnhe6;
  // Needs m of at least kMp + mh; below that threshold the momentum would be the root of a
  // negative number. The channel therefore relies on np being zero there.
  const double ep = ((m + mh) * (m - mh) + kMp2) / (2.0 * m);
  const Vec pstar = isotropic(std::sqrt((ep - kMp) * (ep + kMp)));
  const double tp = ev.fr.lab_energy(pstar, ep) - kMp;
  put_secondary(1, tp, std::sqrt(tp * (tp + 2.0 * kMp)), unit(ev.fr.lab(pstar, ep)), c.wate, c.igsec);
  set_kind7(6, 2, mh, amnama(mh, 6, 2));
  const double th = ev.fr.partner_energy(pstar, m - ep) - mh;
  put_heavy(7, th, std::sqrt(th * (th + 2.0 * mh)), unit(ev.fr.partner(pstar, m - ep)), c.wate, "E6lipw");
  absorbed(c);
}

// Elastic, inelastic or break-up from the group data.
void group_branch(LowCollision& c, const Li6Event& ev) {
  const Lowneu& l = LOWNEU;
  const Lownpt& lp = LOWNPT;
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  c.lexplc = false;
  const int ig = c.ig, med = l.imd2nr[c.imed];
  const std::int64_t igoff = static_cast<std::int64_t>(lp.jxffst[c.imed]) + ig;
  // Zero-based row of this medium and group in the tables: with 260 groups, medium 2 and group 5
  // give row 264.
  const std::int64_t rowi = static_cast<std::int64_t>(med - 1) * lp.ngrpn + ig - 1;
  auto sg = [](std::int64_t k) { return static_cast<double>(BLNKCM.siggtt(k)); };
  const double s = sg(lp.jnvctg[c.imed] + igoff);
  const int igthrm = ig - l.igtmrt[c.imat] + 1;
  const double f = igthrm >= 1 ? l.ablnth(igthrm, c.imat) : 1.0;
  // Equals 1 - f * (1 - s), so f scales only the departure from 1: s = 0.9 and f = 0.5 give 0.95.
  const double pnab = igthrm >= 1 ? s * f + 1.0 - f : s;
  const std::int64_t ipx0 = l.ipxbgn + l.npxsec * rowi;
  const double pnel = f * sg(ipx0 + 1), pxn = f * sg(ipx0 + 2);
  double proels = 1.0, proine = 0.0, pro2na = 0.0;
  // At or below this energy only elastic scattering is left. Above it, pnab = 1.1, pnel = 0.3 and
  // pxn = 0.25 give nu = 1.6, hence proels 0.7, pro2na 0.15 and proine 0.10.
  if (c.ekneu > 0.0017515) {
    proels = 1.0 - pnel;
    // Without (n,xn) probability no extra neutrons.
    const double nu = pxn > 0.0 ? (pnab - 1.0 + pnel) / pxn : 1.0;
    pro2na = pxn * std::max(nu - 1.0, 0.0);
    proine = pxn - pro2na;
  }
  // Scaled by the sum, which need not be 1 (0.95 in the example above), because absorption was
  // already decided in e6lipw.
  const double rho = zqrndm() * (proels + proine + pro2na);
  const std::int64_t k0 = l.ikpbgn + l.npkerm * rowi;
  auto kw = [&](int j) { return sg(k0 + j); };
  int noutgo = 1;
  // The incoming momentum is kept here because grngen is handed the fields of c themselves, and
  // the balance at the end needs the old values.
  const double pin = c.planeu;
  const Vec dirin{c.u, c.v, c.w};
  if (rho < proels) {
    if (l.lexkrp) {
      g.tv = kw(2) / proels;
      c.tkniel = c.tkrnie = c.tkedpa = kw(17) / proels;
    } else {
      // Mean recoil energy for isotropic scattering in the centre of mass: roughly 12/49 of the
      // neutron energy, or 0.245 MeV at 1 MeV.
      const double pc = ev.amnli6 * c.planeu / (ev.amnli6 + kMn);
      g.tv = pc * pc / ev.amnli6;
    }
    r.ichbln += r.ichtar;
    r.ibres = r.icres = 0;
    r.ekres = 0.0;
    c.lrsncs = false;
  } else if (rho < proels + proine) {
    int mggam = 1;
    double amggam = 0.0;
    // Photons come before the neutron: the estimate below subtracts the energies on the stack from
    // ekneu, and at this point they must be photons only.
    grggen(ig, c.wate, c.imed, c.igsec, mggam, amggam);
    if (l.lexkrp) {
      g.tv = f * kw(4) / proine;
      c.tkniel = c.tkrnie = c.tkedpa = f * kw(18) / proine;
    } else {
      double eout = c.ekneu;
      for (int i = 1; i <= g.np; ++i) eout -= g.tki[i];
      eout = std::max(eout, 0.0);
      const double pr = c.planeu - std::sqrt(eout * (eout + kTwoMn));
      g.tv = pr * pr / (2.0 * ev.amnli6);
    }
    r.ibres = 6;
    r.icres = 3;
    r.ekres = g.tv;
  } else {
    r.ievpro = 1;
    r.ievalp = 1;
    r.ievaph = r.ievdeu + r.ievtri + r.ievhe3 + 1;
    // Proton and alpha carry off the three target charges, which cancels the -3 set at entry.
    r.ichbln += 3;
    if (l.lexkrp) {
      g.tv = std::max(f * (kw(3) - kw(11) - kw(4)) / pro2na, 0.0);
      c.tkniel = c.tkrnie = c.tkedpa = std::max(f * (kw(16) - kw(17) - kw(19) - kw(18)) / pro2na, 0.0);
    } else {
      const double ma = PAPROP.am[-6];
      const double q = std::max(ev.amnli6 + c.ekneu - kMn - ma - kMp, 0.0);
      // Shares q as if all four products had the same momentum squared p2; tv takes the alpha and
      // proton terms, about 39% of q, and the neutrons the rest.
      const double p2 = q / (0.5 / ma + 1.0643216057190172 + 0.5328943364000586);
      g.tv = (0.5 / ma + 0.5328943364000586) * p2;
    }
    r.ibres = r.icres = 0;
    r.ekres = 0.0;
    noutgo = 2;
  }
  grngen(c.ig, c.u, c.v, c.w, c.ekneu, c.planeu, c.wate, c.wninou, c.imed, c.imat, c.igsec, noutgo, c.lcnene);
  // Must follow grngen, so that photons and neutrons alike are subtracted from the incoming
  // momentum.
  Vec pres{pin * dirin[0], pin * dirin[1], pin * dirin[2]};
  for (int i = 1; i <= g.np; ++i) {
    pres[0] -= g.plr[i] * g.cxr[i];
    pres[1] -= g.plr[i] * g.cyr[i];
    pres[2] -= g.plr[i] * g.czr[i];
  }
  r.pxres = pres[0], r.pyres = pres[1], r.pzres = pres[2];
  r.ptres = norm(pres);
}

}  // namespace

void e6lipw(LowCollision& c, double tempcr, int /*kpwxs*/) {
  GENSTK.np = 0;
  FHEAVY.npheav = 0;
  Resnuc& r = RESNUC;
  r.ichtar = 3;
  r.ibtar = 6;
  r.ichbln = -3;
  c.lexplc = true;
  c.lfsslw = false;
  c.wrsnc = c.wate;
  c.wninou = -c.wate;
  c.wfiss = c.tkniel = c.tkrnie = c.tkedpa = 0.0;
  c.lrsncs = true;
  double elnneu;
  if (c.lcnene) {
    elnneu = std::log(c.ekneu);
  } else {
    // Without an energy of its own the neutron gets one from its group, and the momentum must be
    // renewed with it.
    c.ekneu = pwxs_group_energy(c.ig, tempcr);
    c.planeu = std::sqrt(c.ekneu * (c.ekneu + kTwoMn));
    elnneu = std::log(c.ekneu);
  }
  int ieofst = 0, ipofst = 0;
  double tot, el, abs, nt, np;
  s6lipw(c.ekneu, elnneu, ieofst, ipofst, tot, el, abs, nt, np, 0);
  Li6Event ev;
  ev.amnli6 = mass_of(6, 3, 5.5874334416172715);
  ev.amnli7 = mass_of(7, 3, 6.518672348553483);
  ev.amnhe6 = mass_of(6, 2, 5.5874334416172715);
  const double etot = ev.amnli6 + c.ekneu + kMn, p = c.planeu;
  ev.mass = std::sqrt((etot + p) * (etot - p));
  ev.fr = Frame(etot, {p * c.u, p * c.v, p * c.w}, ev.mass);
  // Cumulative choice: with tot = 10, abs = 1, nt = 4 and np = 1, rr = 0.5 is capture with rho =
  // 0.5, rr = 3 gives a triton, and rr = 7 goes to the group data. A zero abs is never divided by,
  // as rr < abs then fails.
  const double rr = zqrndm() * tot;
  if (rr < abs)
    capture(c, ev, rr / abs);
  else if (rr < abs + nt)
    triton_alpha(c, ev);
  else if (rr < abs + nt + np)
    proton_helium6(c, ev);
  else
    group_branch(c, ev);
  c.wcinou = (r.icres + r.ichbln) * c.wrsnc;
}

}  // namespace zqora
