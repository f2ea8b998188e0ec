// Point-wise collision of a neutron with a free proton (the built-in
// hydrogen-1 medium): radiative capture into a deuteron and a photon, or
// elastic scattering, free-gas thermal inside the medium's thermal range
// and with the tabulated centre-of-mass angular distribution above it.
#include <cmath>

#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/h1pwxs.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"

namespace zqora {

using namespace pwkin;

namespace {

constexpr double kMnp = 1.87783794;  // neutron plus proton mass (GeV)

// The interval of the built-in grid holding energy e.
void search(double e, int& ieofst, int& ipofst) {
  const H1pwxs& h = H1PWXS;
  // ieofst ends as the sum of npoi1h over the intervals below ipofst. An energy under the second
  // edge gives interval 1 with offset 0, and one above the last edge stays in the last interval.
  ieofst = 0;
  if (h.nene1h < 2) {
    ipofst = h.nene1h;
    return;
  }
  int ip = 1;
  for (int i = 2; i <= h.nene1h; ++i) {
    if (e < h.ekei1h[i]) break;
    ieofst += h.npoi1h[i - 1];
    ip = i;
  }
  ipofst = ip;
}

// The coefficients a_1..a_n of interval ip (2 or 3) at ln E into a[1..n].
int coefficients(double elnneu, int ip, double* a) {
  const H1pwxs& h = H1PWXS;
  const int n = h.nlgi1h[ip];
  const double* tab = ip == 2 ? h.clg21h.data() : h.clg31h.data();
  e4aint(elnneu, a + 1, h.dlni1h[ip], h.elni1h[ip], tab, h.npoi1h[ip] + 1, n, 1, n);
  return n;
}

void capture_products(LowCollision& c, double w0, double& tkd, double& pd, Vec& dird) {
  const double md = PAPROP.am[-3];
  const double gamhyd = kMnp - md;
  Vec d;
  raco(d[0], d[1], d[2]);
  double tg;
  Vec dirg = d;
  // Above 1e-8 GeV (10 eV) the pair is made in the centre-of-mass frame and boosted; below it the
  // neutron's momentum is neglected and photon and deuteron leave back to back in the laboratory.
  if (c.ekneu > 1e-8) {
    Cmblnc& b = CMBLNC;
    const double e = c.ekneu + kMp + kMn;
    b.ettot = e;
    b.pttot = c.planeu;
    const double big = std::sqrt((e + c.planeu) * (e - c.planeu));
    const Frame fr(e, {c.planeu * c.u, c.planeu * c.v, c.planeu * c.w}, big);
    // Two-body momentum for a massless photon, (M^2 - md^2) / 2M, factorised so that two close
    // squares are not subtracted. It is also the photon's energy, which leaves big - ps for the
    // deuteron.
    const double ps = (big - md) * (big + md) / (2.0 * big);
    const Vec pstar{ps * d[0], ps * d[1], ps * d[2]};
    const Vec pl = fr.lab(pstar, ps);
    tg = norm(pl);
    dirg = unit(pl);
    const Vec pdv = fr.partner(pstar, big - ps);
    pd = norm(pdv);
    // For slow deuterons sqrt(md^2 + p^2) - md would lose most of its digits, so two terms of its
    // expansion in p/md are used instead.
    tkd = pd < 0.001 * md ? md * (pd / md) * (pd / md) / 2.0 * (1.0 - (pd / md) * (pd / md) / 4.0)
                          : std::sqrt(md * md + pd * pd) - md;
    dird = unit(pdv);
    const double echck = e - tg - tkd - md;
    if (std::fabs(echck) > 1e-10 * e) write_free(15, {" *** Ev1hpw: Echck, Ettot", echck, e});
  } else {
    const double t = c.ekneu + gamhyd;
    double eg = t;
    // Solves eg + eg^2 / (2 md) = t by iteration from eg = t. With t = 2.2246e-3 the recoil is
    // about 1.32e-6, and a pass shrinks the error by roughly eg/md, near 1e-3.
    for (int i = 0; i < 3; ++i) {
      tkd = eg * eg / (2.0 * md);
      eg = t - tkd;
    }
    tg = eg;
    pd = std::sqrt(tkd * (tkd + 2.0 * md));
    dird = {-d[0], -d[1], -d[2]};
  }
  put_secondary(7, tg, tg, dirg, w0, c.igsec);
}

void capture(LowCollision& c, double w0) {
  genstk_room(1, "Ev1hpw", " during gamma generation !!! **** ");
  double tkd = 0.0, pd = 0.0;
  Vec dird{};
  capture_products(c, w0, tkd, pd, dird);
  put_heavy(3, tkd, pd, dird, w0, "Ev1hpw");
  // Must follow capture_products, which still reads the neutron's energy, momentum and direction.
  // The index -1 and zero weight end the neutron.
  c.ig = -1;
  c.wate = c.ekneu = c.planeu = 0.0;
  c.lcnene = false;
  GENSTK.tv = 0.0;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
  r.ichbln = -1;
  c.wrsnc = 0.0;
  c.lrsncs = false;
}

// Turns the recoil into a secondary and empties the residual, so that the same energy and momentum
// are not carried twice.
void emit_proton(LowCollision& c, double tk, double p, const Vec& dir) {
  genstk_room(1, "Ev1hpw", " during proton (n,p) generation !!! **** ");
  put_secondary(1, tk, p, dir, c.wate, c.igsec);
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
  r.ichbln = -1;
  c.lrsncs = false;
}

void elastic(LowCollision& c, double elnneu, int& ieofst, int& ipofst, bool lrs0, double w0) {
  c.wninou = 0.0;
  c.lcnene = true;
  c.ig = 0;
  const double mu = cs1hpw(c.ekneu, elnneu, ieofst, ipofst);
  Resnuc& r = RESNUC;
  r.amntar = kMp;
  double ekp = 0.0, pp = 0.0, up = 0.0, vp = 0.0, wp = 0.0;
  elsckn(c.ekneu, c.planeu, c.u, c.v, c.w, kMn, ekp, pp, up, vp, wp, kMp, 1.0 - mu, true);
  // A recoil up to 5% of the proton threshold is deposited on the spot and kept as a residual of
  // mass and charge 1; a faster one becomes a secondary proton and leaves nothing to deposit.
  if (ekp <= 0.05 * THRSCM.ethrij[1]) {
    GENSTK.tv = ekp;
    r.ibres = r.icres = 1;
    r.amnres = kMp;
    r.ammres = amnama(r.amnres, 1, 1);
    r.ekres = ekp;
    r.ptres = pp;
    r.pxres = pp * up, r.pyres = pp * vp, r.pzres = pp * wp;
    c.lrsncs = lrs0;
    c.wrsnc = w0;
  } else {
    GENSTK.tv = 0.0;
    emit_proton(c, ekp, pp, {up, vp, wp});
  }
}

void thermal(LowCollision& c, double ekneu0) {
  c.wninou = 0.0;
  c.lcnene = true;
  c.ig = 0;
  Resnuc& r = RESNUC;
  r.ibtar = r.ichtar = 1;
  r.amntar = kMp;
  Cmblnc& b = CMBLNC;
  // These totals have to be set before nthrsc changes c, because the slow-recoil branch gets the
  // residual momentum by subtracting the new neutron momentum from them.
  b.ettot = c.ekneu + kMn + kMp;
  b.pttot = c.planeu;
  b.pxttot = c.planeu * c.u, b.pyttot = c.planeu * c.v, b.pzttot = c.planeu * c.w;
  b.umoini = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  double ekthrm = 0.0;
  nthrsc(c.ekneu, c.planeu, c.u, c.v, c.w, c.imed, LWNPWX.tmppwx[LOWNEU.icnmed[c.imed] / 1000], ekthrm);
  // Energy lost by the neutron, negative if thermal motion speeds it up. It includes the recoil's
  // share, so ekres is cleared or subtracted below.
  const double de = ekneu0 - c.ekneu;
  if (r.ekres <= 0.05 * THRSCM.ethrij[1]) {
    GENSTK.tv = de;
    r.ekres = 0.0;
    r.ibres = r.icres = 0;
    r.pxres = b.pxttot - c.planeu * c.u;
    r.pyres = b.pyttot - c.planeu * c.v;
    r.pzres = b.pzttot - c.planeu * c.w;
    r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
    c.wrsnc = 0.0;
    c.lrsncs = false;
  } else {
    GENSTK.tv = de - r.ekres;
    emit_proton(c, r.ekres, r.ptres, unit({r.pxres, r.pyres, r.pzres}));
  }
}

}  // namespace

double cs1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst) {
  // A zero pair means the interval is not known yet; it is then looked up and handed back to the
  // caller for reuse.
  if (ieofst + ipofst <= 0) search(ekeneu, ieofst, ipofst);
  double a[15] = {};
  a[0] = 0.5;
  if (ipofst == 1) return 2.0 * zqrndm() - 1.0;
  if (ipofst != 2 && ipofst != 3) zqabrt("CS1HPW", "IPOSFT<1 OR IPOSFT>3");
  const int n = coefficients(elnneu, ipofst, a);
  return cslgnd(n, a);
}

void lg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, int& nlgndr, double* coenow) {
  if (ieofst + ipofst <= 0) search(ekeneu, ieofst, ipofst);
  if (ipofst == 1) {
    nlgndr = 0;
    return;
  }
  if (ipofst != 2 && ipofst != 3) return;
  double a[15] = {};
  nlgndr = coefficients(elnneu, ipofst, a);
  for (int l = 1; l <= nlgndr; ++l) coenow[l - 1] = a[l];
}

void ev1hpw(LowCollision& c, double /*tempcr*/, int kpwxs) {
  Genstk& g = GENSTK;
  g.np = 0;
  g.tv = 0.0;
  FHEAVY.npheav = 0;
  c.tkniel = c.tkrnie = c.tkedpa = 0.0;
  c.wfiss = 0.0;
  c.lexplc = true;
  c.lfsslw = false;
  const double w0 = c.wate;
  const bool lrs0 = c.lrsncs;
  // Starts as the loss of the incoming neutron. The functions elastic and thermal reset it to 0
  // because the neutron goes on; capture leaves it.
  c.wninou = -c.wate;
  c.lrsncs = false;
  double elnneu;
  if (c.lcnene) {
    elnneu = std::log(c.ekneu);
  } else {
    // Energy falls with the index, so ig is the top edge and ig + 1 the bottom. The draw is
    // uniform in ln E: a group from 1e-9 to 4e-9 with a random number of 0.5 gives 2e-9.
    const double lo = std::log(BLNKCM.gmstor(LOWNEU.idxsec + c.ig + 1));
    const double hi = std::log(BLNKCM.gmstor(LOWNEU.idxsec + c.ig));
    elnneu = lo + zqrndm() * (hi - lo);
    c.ekneu = std::exp(elnneu);
    c.planeu = std::sqrt(c.ekneu * (c.ekneu + kTwoMn));
  }
  int ieofst = 0, ipofst = 0, ithflg = 1000;
  const double ekneu0 = c.ekneu;
  double tot = 0.0, el = 0.0, cap = 0.0;
  sg1hpw(c.ekneu, elnneu, ieofst, ipofst, tot, el, cap, ithflg, kpwxs);
  // Whatever is not capture scatters; ithflg = 1 from sg1hpw selects the thermal treatment.
  if (zqrndm() * tot < cap)
    capture(c, w0);
  else if (ithflg != 1)
    elastic(c, elnneu, ieofst, ipofst, lrs0, w0);
  else
    thermal(c, ekneu0);
  c.wcinou = RESNUC.ichbln * w0;
}

}  // namespace zqora
