// The target hits of a collision on several nucleons of a Glauber
// configuration: their incoming state, the attribution of products, their
// rest frames, the even Coulomb share and the collision record.
#include "cascade/glauber_hits.h"

#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpar.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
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
void moved_production_point(GlauberHits& h, int it, double xd, double yd, double zd) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  double x = n.ximpcj(it, ipt) + 0.5 * xd, y = n.yimpcj(it, ipt) + 0.5 * yd, z = n.zimpcj(it, ipt) + 0.5 * zd;
  double r = std::sqrt(x * x + y * y + z * z);
  const int mv = NCSFTA.mvsfbn[ipt];
  const double rout = radtbb(mv);
  int bin = 0;
  if (r >= rout) {
    const double pprdel = 0.999999999999999 * rout / r;
    x *= pprdel, y *= pprdel, z *= pprdel;
    r *= pprdel;
    bin = mv;
  } else {
    for (int i = mv; i >= 1 && bin == 0; --i)
      if (radtba(i) <= r) bin = i;
    if (bin == 0) zqabrt("HDNCGL", "1200");
  }
  h.ximprd[it] = x, h.yimprd[it] = y, h.zimprd[it] = z, h.rimprd[it] = r;
  h.isfprd[it] = bin;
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

void glauber_hits_incoming(GlauberHits& h, bool lsaloc, bool lrhfl, double xptdff, double yptdff, double zptdff,
                           HitSums& s, const char* /*routine*/) {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  h.n = CHNGLB.nhttrg;
  for (int it = 1; it <= h.n; ++it) {
    const int k = n.knucij(it, ipt);
    s.iccu += PART.ich[k];
    s.ibbu += PART.ibar[k];
    const int kind = k / 8 + 1;
    h.itfrmi[it] = kind;
    s.bndinc += n.bnenrg(kind, ipt);
    const int bin = n.isftaj(it, ipt);
    const double vcoloc = vcoutb(bin);
    h.vctrgi[it] = kind == 1 ? -vcoloc : 0.0;
    h.vtrwll[it] = n.ekfexj(it, ipt) - vponuc(kind, NUCPOT.efabun(it, ipt), n.ekfimj(it, ipt), vcoloc,
                                              rtmdtb(bin, kind));
    h.vtrncl[it] = h.vtrwll[it] - h.vctrgi[it];
    if (lsaloc) {
      s.couinc += h.vctrgi[it];
      s.potinc += h.vtrncl[it];
    } else {
      s.couinc = 0.0;
      s.potinc += h.vtrwll[it];
    }
    if (lrhfl) moved_production_point(h, it, xptdff, yptdff, zptdff);
    else own_production_point(h, it);
    target_entry(it);
  }
}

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
  const double e = c.ehtcll[it] - c.ehttrg[it];
  const double px = c.phtclx[it] - c.phtrgx[it], py = c.phtcly[it] - c.phtrgy[it], pz = c.phtclz[it] - c.phtrgz[it];
  const double etapcm = ex * px + ey * py + ez * pz;
  const double f = e - etapcm / (1.0 + h.gamtrg[it]);
  const double qx = px - ex * f, qy = py - ey * f, qz = pz - ez * f;
  const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
  if (q > 0.0) {
    h.cxprtr[it] = qx / q, h.cyprtr[it] = qy / q, h.czprtr[it] = qz / q;
  } else {
    h.cxprtr[it] = 0.0, h.cyprtr[it] = 0.0, h.czprtr[it] = 1.0;
  }
}

double glauber_hit_ptrans(const GlauberHits& h, int it, double e, double px, double py, double pz) {
  const double ex = h.etxtrg[it], ey = h.etytrg[it], ez = h.etztrg[it];
  const double etapcm = ex * px + ey * py + ez * pz;
  const double f = e - etapcm / (1.0 + h.gamtrg[it]);
  const double qx = px - ex * f, qy = py - ey * f, qz = pz - ez * f;
  const double along = qx * h.cxprtr[it] + qy * h.cyprtr[it] + qz * h.czprtr[it];
  return std::sqrt(std::max(qx * qx + qy * qy + qz * qz - along * along, 0.0));
}

void glauber_share_coulomb(GlauberHits& h, double dcou, double& vprncl) {
  const double hlphlp = dcou / (h.n + 1);
  vprncl -= hlphlp;
  for (int it = 1; it <= h.n; ++it) h.vtrncl[it] -= hlphlp;
}

void glauber_record(double age, int& icycl, int& nhole, double amoutg) {
  const int ipt = CURRPT.iptcur;
  Nucgii& g = NUCGII;
  Nucgeo& n = NUCGEO;
  const int nt = n.ntargt[ipt];
  if (!collision_record_room(ipt) || !participant_room(nt) || !hole_room(g.nhlexp[ipt] + nt)) return;
  const int c = ++g.nuscin[ipt];
  g.nncexi(c, ipt) = nt;
  for (int isc = 1; isc <= nt; ++isc) {
    g.ncexpi(isc, c, ipt) = n.knucij(isc, ipt);
    g.isexin(isc, c, ipt) = n.isftaj(isc, ipt);
    g.xexpin(isc, c, ipt) = n.ximpcj(isc, ipt);
    g.yexpin(isc, c, ipt) = n.yimpcj(isc, ipt);
    g.zexpin(isc, c, ipt) = n.zimpcj(isc, ipt);
  }
  g.agexin(c, ipt) = age;
  ++icycl;
  const int kprin = NUCGE3.kprin;
  g.isctyp(c, ipt) = -(1000 * kprin + n.knucij(1, ipt));
  if (c == 1) g.iprtyp = g.isctyp(1, ipt);
  --n.iabcou[ipt];
  double rhhlp1 = bin_density(NUCGE3.isfcol, 1), rhhlp2 = bin_density(NUCGE3.isfcol, 2);
  double ekfhlp = std::max(n.ekfpro[ipt], 0.0), amtncl = 0.0;
  for (int it = 1; it <= nt; ++it) {
    ++nhole;
    ++n.iabcou[ipt];
    const int nh = ++g.nhlexp[ipt];
    g.holexp(nh, ipt) = -NUCPOT.efabun(it, ipt);
    rhhlp1 += bin_density(n.isftaj(it, ipt), 1);
    rhhlp2 += bin_density(n.isftaj(it, ipt), 2);
    ekfhlp += n.ekfimj(it, ipt);
    amtncl += PART.am[n.knucij(it, ipt)];
  }
  const double w = static_cast<double>(nt) / (nt + 1);
  g.rhoexp(1, ipt) += rhhlp1 * w;
  g.rhoexp(2, ipt) += rhhlp2 * w;
  g.ekfexp[ipt] += ekfhlp * w;
  n.amcrea[ipt] += amoutg - amtncl - PART.am[kprin];
}

}  // namespace zqora
