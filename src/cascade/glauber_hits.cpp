// The target hits of a collision on several nucleons of a Glauber
// configuration: their incoming state, the attribution of products, their
// rest frames and the even Coulomb share.
#include "cascade/glauber_hits.h"

#include <algorithm>
#include <cmath>

#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Proton (k = 1) or neutron density of radial bin isf, 0 outside the tables.
double bin_density(int isf, int k) {
  return isf >= 1 && isf <= NCSFTA.mrsfbn[CURRPT.iptcur] ? NUCPOT.rhoeff(isf, k) : 0.0;
}

// The production point of hit it moved by half the projectile's offset,
// pulled in to the last potential bin, its bin found counting down.
void moved_production_point(GlauberHits& h, int it, double xd, double yd, double zd, const char* routine) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  double x = n.ximpcj(it, ipt) + 0.5 * xd, y = n.yimpcj(it, ipt) + 0.5 * yd, z = n.zimpcj(it, ipt) + 0.5 * zd;
  double r = std::sqrt(x * x + y * y + z * z);
  const int mv = NCSFTA.mvsfbn[ipt];
  const double rout = radtbb(mv);
  int bin = 0;
  if (r >= rout) {
    // The factor just under one keeps rounding from leaving the point on or beyond rout; a point
    // exactly at rout is pulled in too. With rout = 8 and r = 10, (6, 8, 0) becomes very nearly
    // (4.8, 6.4, 0), and the last bin is taken without a search.
    const double pprdel = 0.999999999999999 * rout / r;
    x *= pprdel, y *= pprdel, z *= pprdel;
    r *= pprdel;
    bin = mv;
  } else {
    // The first bin from the outside whose radtba bound does not exceed r wins, and a nonzero bin
    // ends the loop.
    for (int i = mv; i >= 1 && bin == 0; --i)
      if (radtba(i) <= r) bin = i;
    if (bin == 0) zqabrt(routine, "1200");
  }
  h.ximprd[it] = x, h.yimprd[it] = y, h.zimprd[it] = z, h.rimprd[it] = r;
  h.isfprd[it] = bin;
  // Bins are accepted up to mvsfbn, but densities are read only up to mrsfbn, so a point beyond
  // that bin gets zero density.
  for (int k = 1; k <= 2; ++k) h.rhoprd(k, it) = bin_density(bin, k);
}

void own_production_point(GlauberHits& h, int it) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  h.ximprd[it] = n.ximpcj(it, ipt), h.yimprd[it] = n.yimpcj(it, ipt), h.zimprd[it] = n.zimpcj(it, ipt);
  h.rimprd[it] = n.rimpcj(it, ipt);
  h.isfprd[it] = n.isftaj(it, ipt);
  for (int k = 1; k <= 2; ++k) h.rhoprd(k, it) = n.rhoncj(it, k, ipt);
}

// The CHNGLB target entry of hit it.
void target_entry(int it) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  Chnglb& c = CHNGLB;
  const int k = n.knucij(it, ipt);
  c.ihttrg[it] = k;
  c.ehttrg[it] = PART.am[k] + n.ekferj(it, ipt);
  c.phtrgx[it] = n.pxferj(it, ipt), c.phtrgy[it] = n.pyferj(it, ipt), c.phtrgz[it] = n.pzferj(it, ipt);
  c.rhtrgp[it] = n.rhoncj(it, 1, ipt), c.rhtrgn[it] = n.rhoncj(it, 2, ipt);
}

}  // namespace

// CHNGLB.nhttrg and the nucleon tables must be filled first. The copies vtrwl0 and vtrnc0 are not
// set here.
void glauber_hits_incoming(GlauberHits& h, bool lsaloc, bool lrhfl, double xptdff, double yptdff, double zptdff,
                           HitSums& s, const char* routine) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  h.n = CHNGLB.nhttrg;
  for (int it = 1; it <= h.n; ++it) {
    const int k = n.knucij(it, ipt);
    s.iccu += PART.ich[k];
    s.ibbu += PART.ibar[k];
    // Integer division maps code 1 to kind 1 and code 8 to kind 2.
    const int kind = k / 8 + 1;
    h.itfrmi[it] = kind;
    s.bndinc += n.bnenrg(kind, ipt);
    const int bin = n.isftaj(it, ipt);
    const double vcoloc = vcoutb(bin);
    h.vctrgi[it] = kind == 1 ? -vcoloc : 0.0;
    h.vtrwll[it] = n.ekfexj(it, ipt) - vponuc(kind, NUCPOT.efabun(it, ipt), n.ekfimj(it, ipt), vcoloc,
                                              rtmdtb(bin, kind));
    h.vtrncl[it] = h.vtrwll[it] - h.vctrgi[it];
    // Both branches book the same total per hit: with vctrgi = -0.01 and vtrwll = 0.05, either
    // -0.01 goes to couinc and 0.06 to potinc, or the whole 0.05 goes to potinc. The second branch
    // also clears any Coulomb energy s.couinc already held.
    if (lsaloc) {
      s.couinc += h.vctrgi[it];
      s.potinc += h.vtrncl[it];
    } else {
      s.couinc = 0.0;
      s.potinc += h.vtrwll[it];
    }
    if (lrhfl) moved_production_point(h, it, xptdff, yptdff, zptdff, routine);
    else own_production_point(h, it);
    // glauber_hit_frame later reads the energy and momentum stored by this call.
    target_entry(it);
  }
}

// Both ends of a product range are inclusive, and the lowest matching hit is returned.
int glauber_product_hit(int i, const char* routine) {
  const Chnglb& c = CHNGLB;
  for (int it = 1; it <= c.nhttrg; ++it)
    if (c.nhtrpr(1, it, 1) <= i && i <= c.nhtrpr(2, it, 1)) return it;
  zqabrt(routine, "STOP:2400");
  return 0;
}

void glauber_hit_frame(GlauberHits& h, int it) {
  const Chnglb& c = CHNGLB;
  const double m = PART.am[NUCGEO.knucij(it, CURRPT.iptcur)];
  const double ex = c.phtrgx[it] / m, ey = c.phtrgy[it] / m, ez = c.phtrgz[it] / m;
  h.etxtrg[it] = ex, h.etytrg[it] = ey, h.etztrg[it] = ez;
  h.gamtrg[it] = c.ehttrg[it] / m;
  h.etatrg[it] = std::sqrt(ex * ex + ey * ey + ez * ez);
  // Subtracting the hit nucleon from the collision's four-momentum leaves the projectile's share.
  const double e = c.ehtcll[it] - c.ehttrg[it];
  const double px = c.phtclx[it] - c.phtrgx[it], py = c.phtcly[it] - c.phtrgy[it], pz = c.phtclz[it] - c.phtrgz[it];
  const double etapcm = ex * px + ey * py + ez * pz;
  // Boost into the hit's rest frame. For ez = 0.75, gamma = 1.25, e = 5 and pz = 3, etapcm is
  // 2.25, f is 4 and qz is 0: the share moves with the nucleon.
  const double f = e - etapcm / (1.0 + h.gamtrg[it]);
  const double qx = px - ex * f, qy = py - ey * f, qz = pz - ez * f;
  const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
  if (q > 0.0) {
    h.cxprtr[it] = qx / q, h.cyprtr[it] = qy / q, h.czprtr[it] = qz / q;
  } else {
    // A share at rest has no direction; the z axis keeps the cosines a unit vector.
    h.cxprtr[it] = 0.0, h.cyprtr[it] = 0.0, h.czprtr[it] = 1.0;
  }
}

void glauber_share_coulomb(GlauberHits& h, double dcou, double& vprncl) {
  // The projectile counts as one more sharer: 0.006 over two hits gives 0.002 each. Only the
  // nuclear potentials change, so for a nonzero share vtrncl no longer equals vtrwll - vctrgi
  // afterwards.
  const double hlphlp = dcou / (h.n + 1);
  vprncl -= hlphlp;
  for (int it = 1; it <= h.n; ++it) h.vtrncl[it] -= hlphlp;
}

}  // namespace zqora
