// Products of the point-wise channels with relativistic two-body
// kinematics: an inelastic level or the continuum (nipwxs), one light
// charged product (xypwxs), a neutron plus a second product (yzpwxs); the
// outgoing energy from an emission table (espwxs) and the two-body event of
// a given laboratory energy (el2cms).
#include <algorithm>
#include <cmath>

#include "pointwise/intpwx.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/isotop.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

// Builds the light products of a neutron reaction and leaves the recoiling nucleus in RESNUC for
// the gamma cascade. A discrete level or a lone charged product is a two-body decay of the system
// in RESNUC; a continuum neutron takes its laboratory energy from an emission table, and el2cms
// then looks for an angle and recoil mass that fit it. The outgoing neutron passes through the top
// of GENSTK and is popped into the projectile arguments before photons are stacked. With two
// products, the second comes from the decay of the recoil left by the first.
constexpr int kMaxTries = 1000;

// Energy (GeV) of level i of the triangular table counted at word k.
double level_energy(int k, int i) { return BLNKCM.siggtt(k + ISOTOP.nsum1n[i - 1] + 1); }

// The residual system of RESNUC decays isotropically into a product of
// mass m and a residual of mass mr: the product goes to GENSTK (code kpart,
// weight wei), the residual's energy and momentum stay in RESNUC.
void two_body(int kpart, double m, double mr, double wei, int* igsec) {
  Resnuc& r = RESNUC;
  const double big = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres));
  const Frame fr(r.eres, {r.pxres, r.pyres, r.pzres}, big);
  // This is (big^2 + m^2 - mr^2) / (2 big) with the squares factored to limit cancellation: big =
  // 10, m = 3, mr = 5 give e1 = 4.2 and er = 5.8, both with ps^2 = 8.64.
  const double e1 = ((m - mr) * (m + mr) / big + big) / 2.0;
  const double er = big - e1;
  const double ps = std::sqrt(std::max(0.0, (e1 - m) * (e1 + m)));
  Vec d;
  raco(d[0], d[1], d[2]);
  const Vec pstar{ps * d[0], ps * d[1], ps * d[2]};
  const Vec pl = fr.lab(pstar, e1);
  const double t = std::max(0.0, fr.lab_energy(pstar, e1) - m);
  put_secondary(kpart, t, std::sqrt(t * (t + 2.0 * m)), unit(pl), wei, igsec);
  r.eres = fr.partner_energy(pstar, er);
  const Vec pr = fr.partner(pstar, er);
  r.pxres = pr[0], r.pyres = pr[1], r.pzres = pr[2];
  r.ptres2 = dot(pr, pr);
  r.ptres = std::sqrt(r.ptres2);
}

// The last GENSTK entry taken back as the continuing projectile.
void take_back(double& ek, double& p, double& u, double& v, double& w) {
  // Must directly follow the put: once a photon is stacked, the top entry is no longer the
  // neutron. The weight is not copied, since the caller still holds it.
  Genstk& g = GENSTK;
  const int k = g.np;
  u = g.cxr[k], v = g.cyr[k], w = g.czr[k];
  p = g.plr[k];
  ek = g.tki[k];
  g.np -= 1;
}

// A product of laboratory kinetic energy drawn from a table and the
// recoiling system of least mass mleast, retried until kinematically
// possible; its momentum in pl.
double drawn_product(double ekproj, double m, double mleast, int ne, int nd, int desc, int k, const char* routine,
                     Vec& pl) {
  // A failed el2cms leaves RESNUC unchanged, so the next try can simply draw a new energy.
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const double t = espwxs(ekproj, ne, nd, desc, k);
    double e1 = t + m, amprt2 = mleast, pcms, pcx, pcy, pcz;
    int ierr = 0;
    el2cms(e1, m, pl[0], pl[1], pl[2], pcms, pcx, pcy, pcz, amprt2, ierr);
    if (ierr == 0) return t;
  }
  zqabrt(routine, "NO KINEMATIC SOLUTION");
}

// The momentum is rebuilt from t to stay on the mass shell; pl gives just the direction. The
// caller tests the GENSTK room.
void put_drawn(int kpart, double t, double m, const Vec& pl, double wei, int* igsec) {
  put_secondary(kpart, t, std::sqrt(t * (t + 2.0 * m)), unit(pl), wei, igsec);
}

}  // namespace

void nipwxs(double& ekneu, double& planeu, double& u, double& v, double& w, double& wnout, double& wgout,
            int* igsec, int& icurlv, int kpwxs, bool& lrejec) {
  const Lwnpwx& p = LWNPWX;
  Resnuc& r = RESNUC;
  genstk_room(1, "Nipwxs", " during neutron generation !!! ****");
  const int k = p.kinpwx[kpwxs];
  if (icurlv == 42) {
    lrejec = false;
    icurlv = p.ninlev[kpwxs];
    // The recoil must reach at least the top tabulated level, where the cascade starts; the first
    // photon also carries off any mass above that level. With no levels icurlv is 0 and the
    // cascade emits one photon to the ground state.
    const double least = r.amnres + (icurlv >= 1 ? level_energy(k, icurlv) : 0.0);
    Vec pl;
    const double t = drawn_product(ekneu, kMn, least, p.nincen[kpwxs], p.ninden[kpwxs], p.knincd[kpwxs],
                                   p.kicpwx[kpwxs], "NIPWXS", pl);
    put_drawn(8, t, kMn, pl, wnout, igsec);
  } else {
    if (icurlv > p.ninlev[kpwxs]) zqabrt("NIPWXS", "LEVEL NOT IN THE LEVEL TABLE");
    const double mr = r.amnres + level_energy(k, icurlv);
    const double big = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres));
    // At or below threshold the return comes before GENSTK or RESNUC is changed.
    if (big <= kMn + mr) {
      lrejec = true;
      return;
    }
    lrejec = false;
    two_body(8, kMn, mr, wnout, igsec);
  }
  take_back(ekneu, planeu, u, v, w);
  xxgmma(wgout, igsec, icurlv, k);
}

void xypwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int /*idin*/, int idout,
            double& wnout, double& wgout, int* igsec, int /*kpwxs*/) {
  Resnuc& r = RESNUC;
  const Isotop& t = ISOTOP;
  int k = -1;
  if (r.ibres >= 1 && r.ibres <= MXNUCA) {
    const int z0 = t.inwaps[r.ibres];
    if (z0 <= r.icres && r.icres < z0 + MXNUCZ) {
      // Columns count from charge z0: z0 = 20 and icres = 22 read column 3. If no address
      // qualifies, k stays -1 and the excitation is 0.
      const int base = t.kdxnuc(r.ibres, r.icres - z0 + 1);
      if (base >= ADDRCM.klvbgn && base > 0) k = base;
    }
  }
  const double ex = k >= 0 ? BLNKCM.siggtt(k + 1) : 0.0;
  genstk_room(1, "Xypwxs", " during Y generation !!! ****");
  two_body(idout, PAPROP.am[idout], r.amnres + ex, wnout, igsec);
  // From level 1 the cascade emits no photon and does not read k, so -1 may be passed; the call
  // moves the residual to FHEAVY.
  xxgmma(wgout, igsec, 1, k);
  ekproj = pproj = 0.0;
  wnout = 0.0;
  (void)u, (void)v, (void)w;
}

void yzpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout, int idout2,
            double& wnout, double& wgout, int* igsec, int kpwxs, int irslct) {
  const Lwnpwx& p = LWNPWX;
  // These zeros remain for kpwxs below 1 or an unlisted irslct, and make espwxs return a tenth of
  // the projectile energy.
  int ne = 0, nd = 0, desc = 0, k = 0;
  if (kpwxs >= 1) {
    const int n = kpwxs;
    switch (irslct) {
      case 4: ne = p.n2nenr[n], nd = p.n2nden[n], desc = p.kn2ndt[n], k = p.k2npwx[n]; break;
      case 49: ne = p.nnaenr[n], nd = p.nnaden[n], desc = p.knnadt[n], k = p.knapwx[n]; break;
      case 53: ne = p.nnpenr[n], nd = p.nnpden[n], desc = p.knnpdt[n], k = p.knppwx[n]; break;
      case 56: ne = p.nndenr[n], nd = p.nndden[n], desc = p.knnddt[n], k = p.kndpwx[n]; break;
      case 57: ne = p.nntenr[n], nd = p.nntden[n], desc = p.knntdt[n], k = p.kntpwx[n]; break;
      case 58: ne = p.nn3enr[n], nd = p.nn3den[n], desc = p.knn3dt[n], k = p.kn3pwx[n]; break;
      default: break;
    }
  }
  const double m = PAPROP.am[idout];
  Vec pl;
  // The least recoil mass includes idout2, because xypwxs then splits this recoil into that
  // product and the nucleus.
  const double t =
      drawn_product(ekproj, m, PAPROP.am[idout2] + RESNUC.amnres, ne, nd, desc, k, "YZPWXS", pl);
  genstk_room(1, "Yzpwxs", " during neutron generation !!! ****");
  put_drawn(idout, t, m, pl, wnout, igsec);
  take_back(ekproj, pproj, u, v, w);
  // xypwxs zeroes its projectile energy, momentum and neutron weight, so it gets copies and the
  // first product's values survive for the caller.
  double ek2 = 0.0, p2 = 0.0, u2 = 0.0, v2 = 0.0, w2 = 0.0, wcopy = wnout;
  xypwxs(ek2, p2, u2, v2, w2, idin, idout2, wcopy, wgout, igsec, kpwxs);
}

double espwxs(double ekproj, int nyzenr, int nyzden, int knyzdt, int kyzpwx) {
  if (nyzenr < 1 || nyzden < 3) return ekproj / 10.0;
  // Decimal digits of knyzdt are packed fields: 30000244 gives nextre = 4, nxcum = 24 and inlaw =
  // 3 - 1 = 2.
  const int nextre = knyzdt % 10;
  const int nxcum = (knyzdt % 1000) / 10;
  const int inlaw = (knyzdt % 100000000) / 10000000 - 1;
  double h[64] = {};
  const int nval = std::min(nyzden - 1, 64);
  // intpwx writes nyzden - 1 values into h, so this test has to come first.
  if (nyzden - 1 > 64) zqabrt("ESPWXS", "TOO MANY VALUES PER ROW");
  intpwx(ekproj, &BLNKCM.siggtt(kyzpwx + 1), nyzden, nyzenr, inlaw, h);
  const double lo = h[0], hi = h[1];
  if (nxcum <= 12) return lo + zqrndm() * (hi - lo);
  if (nextre < 1 || nextre + 5 > nval) zqabrt("ESPWXS", "MOMENTS OUTSIDE THE ROW");
  const double* mo = &h[nextre - 1];
  const double a = mo[0], s2 = mo[1], s = std::sqrt(s2);
  Array<double, 1, 6> c{};
  c[3] = mo[2] / (s * s2);
  c[4] = mo[3] / (s2 * s2);
  c[5] = mo[4] / (s * s2 * s2);
  c[6] = mo[5] / (s2 * s2 * s2);
  double zeta;
  do zqnrrn(zeta);
  while (std::fabs(zeta) > 4.5);
  const double y = xsitox(zeta, c, 4);
  const double x = std::exp(y * s + a);
  // Maps any real y * s + a into the interval between lo and hi, as the logarithm of (E - lo) /
  // (hi - E). For x = 3, eps is 0.5, and lo = 1, hi = 5 give 4.
  const double eps = (x - 1.0) / (x + 1.0);
  return (hi + lo + eps * (hi - lo)) / 2.0;
}

void el2cms(double& elab1, double amprt1, double& pxlab1, double& pylab1, double& pzlab1, double& pcms,
            double& pcmsx, double& pcmsy, double& pcmsz, double& amprt2, int& ierr) {
  const Cmblnc& b = CMBLNC;
  const double rs = b.umoini, m1 = amprt1, e1 = elab1;
  const double mmin = std::max(amprt2, RESNUC.amnres);
  const Frame fr(b.ettot, {b.pxttot, b.pyttot, b.pzttot}, rs);
  const double gam = fr.gamma, aeta = b.pttot / rs;
  // Largest centre-of-mass energy of the product, reached when the recoil has its least mass.
  const double esmax = (rs + (m1 * m1 - mmin * mmin) / rs) / 2.0;
  ierr = 1;
  if (esmax <= m1 || aeta <= 0.0) return;
  const double psmax = std::sqrt(esmax * esmax - m1 * m1);
  const double dd = e1 * e1 - (m1 * gam) * (m1 * gam);
  // A product at rest in the centre of mass has laboratory energy m1 * gam. Less than that needs
  // backward emission, where two momenta can give the same e1; chi is the cosine at which they
  // merge.
  const bool two_roots = e1 < m1 * gam;
  double clo = -1.0, chi = 1.0;
  if (two_roots) {
    chi = -std::sqrt(-dd) / (aeta * m1);
  } else {
    // At this cosine the largest momentum psmax just gives e1; smaller cosines would need more. A
    // bound of 1 or above means e1 is out of reach.
    clo = std::max(-1.0, ((e1 - gam * esmax) / aeta) / psmax);
    if (clo >= 1.0) return;
  }
  // The momentum equation was squared, so a root is checked against the unsquared energy relation.
  auto consistent = [&](double p, double c) {
    const double es = std::sqrt(p * p + m1 * m1);
    return p >= 0.0 && std::fabs((e1 - aeta * c * p) / gam - es) <= 1e-10 * es;
  };
  for (int tries = 0; tries < kMaxTries; ++tries) {
    const double c = clo + zqrndm() * (chi - clo);
    const double g2 = gam * gam - (aeta * c) * (aeta * c);
    const double h2 = e1 * e1 - g2 * m1 * m1;
    if (h2 < 0.0 || g2 <= 0.0) continue;
    const double h = std::sqrt(h2);
    double p;
    if (two_roots) {
      const double q = gam * h - e1 * aeta * c;
      // The product of the roots is -dd / g2, so the second follows from the first without a
      // cancelling subtraction.
      const double pp = q / g2, pm = q != 0.0 ? -dd / q : -1.0;
      if (consistent(pp, c)) {
        p = pp;
        if (consistent(pm, c) && zqrndm() < 0.5) p = pm;
      } else {
        p = pm;
      }
    } else {
      // Both forms are the same root; the sign of c picks the one whose terms add.
      p = aeta * c < 0.0 ? (h * gam - e1 * aeta * c) / g2 : dd / (gam * h + e1 * aeta * c);
    }
    const double es1 = std::sqrt(p * p + m1 * m1);
    const double esr = rs - es1;
    // Squared mass of the recoil; the negated test below also rejects a NaN.
    const double m2sq = (esr - p) * (esr + p);
    if (!(m2sq >= mmin * mmin) || esr <= 0.0) continue;
    amprt2 = std::sqrt(m2sq);
    double sf, cf;
    sfecfe(sf, cf);
    // Division by aeta makes the axis a unit vector, which rotate requires; the early return
    // excluded aeta = 0.
    const Vec axis{fr.eta[0] / aeta, fr.eta[1] / aeta, fr.eta[2] / aeta};
    const Vec dir = rotate(axis, c, cf, sf);
    const Vec ps{p * dir[0], p * dir[1], p * dir[2]};
    pcms = p;
    pcmsx = ps[0], pcmsy = ps[1], pcmsz = ps[2];
    const Vec pl = fr.lab(ps, es1);
    pxlab1 = pl[0], pylab1 = pl[1], pzlab1 = pl[2];
    elab1 = fr.lab_energy(ps, es1);
    Resnuc& r = RESNUC;
    r.eres = fr.partner_energy(ps, esr);
    const Vec pr = fr.partner(ps, esr);
    r.pxres = pr[0], r.pyres = pr[1], r.pzres = pr[2];
    r.ptres2 = dot(pr, pr);
    r.ekres = r.eres - amprt2;
    r.ptres = std::sqrt(r.ptres2);
    ierr = 0;
    return;
  }
}

}  // namespace zqora
