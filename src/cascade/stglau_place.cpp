// A hit nucleon of a Glauber configuration placed near its collision point
// (around the point by the elastic slope, by the density, or at the point)
// and accepted under the correlation with the nucleons hit before and the
// Pauli factor of like nucleons, then given its shell level and Fermi
// momentum.
#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/rhohar.h"
#include "cascade/stglau_steps.h"
#include "cascade/struck.h"
#include "cascade/unfold.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "runtime/random.h"

namespace zqora::glauber {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double kPi = 3.141592653589793;

// One unfolding of nucleon k around (x, y, z; radius r, bin isf) over the
// density table that starts at word table.
void unfold(int k, int isf, double x, double y, double z, double r, double lambda, int table, int mode) {
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  const double* radsft = &BLNKCM.gmstor(NCSFTA.isfrat[ipt]);
  const double* rhosft = &BLNKCM.gmstor(table + 1);
  unfldg(isf, n.isftaj(k, ipt), x, y, z, r, n.ximpcj(k, ipt), n.yimpcj(k, ipt), n.zimpcj(k, ipt), n.rimpcj(k, ipt),
         lambda, NCSFTA.mrsfbn[ipt], radsft, NUCSFT.dradsf[ipt], rhosft, 0.0, call.almbro, mode);
}

// The smearing length and density table of a density-weighted placement.
void density_weighted(int k, int kind, int isf, double x, double y, double z, double r, int mode,
                      const Array<double, 1, 2>& sgunfl) {
  const int ipt = CURRPT.iptcur;
  double lambda = std::sqrt(0.06272);
  if (call.jrhfl1 != 0) {
    double sigma;
    if (call.mrhfl1 == 0) {
      sigma = sgunfl[kind];
    } else {
      const double s = kind == 1 ? NUCGE2.sigmap : NUCGE2.sigman, f = NUCGE2.fexnuc[kind];
      sigma = f > 0.0 ? s / f : 10.0;
    }
    lambda = std::sqrt(std::min(sigma, 10.0) / (2.0 * kPi) + 0.06272);
  }
  const Ncsfta& t = NCSFTA;
  const int table = call.krhfl1 == 0 ? (kind == 1 ? t.isfrpt[ipt] : t.isfrnt[ipt])
                                     : (kind == 1 ? t.isfrpc[ipt] : t.isfrnc[ipt]);
  unfold(k, isf, x, y, z, r, lambda, table, mode);
}

// One placement of nucleon k.
void place(int k, int kind, double b, const Array<double, 1, 2>& sgunfl) {
  Call& c = call;
  const int ipt = CURRPT.iptcur;
  ++c.itusel;
  const bool lrhfl1 = INCPOT.lrhfl1[ipt], lrhfl2 = INCPOT.lrhfl2[ipt];
  if (lrhfl2 || b > 5e-16) {
    double rms = std::sqrt(b) * 0.27906259457571453;
    if (lrhfl2) rms = std::max(rms, NUCPOT.rmseff[c.isfcll]);
    const int table = kind == 1 ? NCSFTA.isfrpt[ipt] : NCSFTA.isfrnt[ipt];
    unfold(k, c.isfcll, c.x, c.y, c.z, c.r, rms / 3.4641016151377544, table, c.kunrhf);
    if (!lrhfl1) return;
    const Nucgeo& n = NUCGEO;
    density_weighted(k, kind, n.isftaj(k, ipt), n.ximpcj(k, ipt), n.yimpcj(k, ipt), n.zimpcj(k, ipt),
                     n.rimpcj(k, ipt), 0, sgunfl);
    return;
  }
  if (lrhfl1) {
    density_weighted(k, kind, c.isfcll, c.x, c.y, c.z, c.r, c.kunrhf, sgunfl);
    return;
  }
  Nucgeo& n = NUCGEO;
  n.isftaj(k, ipt) = c.isfcll;
  n.ximpcj(k, ipt) = c.x, n.yimpcj(k, ipt) = c.y, n.zimpcj(k, ipt) = c.z, n.rimpcj(k, ipt) = c.r;
  c.itusel = 1000000;
}

// The radial walk of the correlation weight from the bin of a stored nucleon (radius rj)
// to that of nucleon k: the mean Fermi momentum of kind along it, and the
// correlation length harcrr rescaled with the density when asked.
struct Walk {
  int from, to, step;
  double ra, rb;
};

double mean_fermi(const Walk& w, int kind, int kbin) {
  const double span = w.rb - w.ra;
  if (span <= 1e-12) return fpfrnc(kbin, kind);
  double s = 0.0;
  for (int b = w.from;; b += w.step) {
    const double dr = std::min(w.rb, radtbb(b)) - std::max(w.ra, radtba(b));
    if (dr > 0.0) s += fpfrnc(b, kind) * dr;
    if (b == w.to) break;
  }
  return s / span;
}

double rescaled_length(const Walk& w, double harcrr, double dist, double rhoj, double rhomin) {
  const double span = w.rb - w.ra;
  const double c = span > 1e-12 ? dist / span : 0.0;
  double l = harcrr, h = 0.0, q = 1.0, rhold = rhoj;
  for (int b = w.from;; b += w.step) {
    const double dl = std::max(0.0, std::min(w.rb, radtbb(b)) - std::max(w.ra, radtba(b))) * c;
    if (dl < q * l) {
      l = q * l - dl;
      h += dl;
      if (b == w.to) {
        h += l;
        break;
      }
      const double rhnew = std::max(rhohar(b + w.step, 0), rhomin);
      q = std::cbrt(rhold / rhnew);
      rhold = rhnew;
    } else {
      h += q * l;
      l = 0.0;
      break;
    }
  }
  return h;
}

bool skip_pauli(int grp) { return grp == 0 && call.jftflg == 2; }
bool skip_core(int grp) { return grp == 0 && call.jftflg == 3; }

// The cluster test of the correlation weight on stored group grp of n >= 2 nucleons.
bool inside_cluster(int grp, int n, int k) {
  const int ipt = CURRPT.iptcur;
  const Nucgii& gi = NUCGII;
  double bx = 0, by = 0, bz = 0;
  for (int j = 1; j <= n; ++j) bx += gi.xexpin(j, grp, ipt), by += gi.yexpin(j, grp, ipt), bz += gi.zexpin(j, grp, ipt);
  bx /= n, by /= n, bz /= n;
  double volume = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double dx = gi.xexpin(j, grp, ipt) - bx, dy = gi.yexpin(j, grp, ipt) - by, dz = gi.zexpin(j, grp, ipt) - bz;
    const double h = call.harcrr[j];
    if (dx * dx + dy * dy + dz * dz >= h * h) return false;
    volume += h * h * h;
  }
  const Nucgeo& g = NUCGEO;
  const double dx = g.ximpcj(k, ipt) - bx, dy = g.yimpcj(k, ipt) - by, dz = g.zimpcj(k, ipt) - bz;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return d * d * d <= volume;
}

// The correlation and Pauli weight of nucleon k (kind kind).
double weight(int kproj, int k, int kind) {
  Call& c = call;
  const int ipt = CURRPT.iptcur;
  const Nucgii& gi = NUCGII;
  const Nucgeo& g = NUCGEO;
  const int g0 = NUCFLG.lftcac && c.jftflg >= 1 ? 0 : 1;
  const double rhoc = NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2), rhomin = 0.005 * rhoc;
  const double xk = g.ximpcj(k, ipt), yk = g.yimpcj(k, ipt), zk = g.zimpcj(k, ipt), rk = g.rimpcj(k, ipt);
  const int kbin = g.isftaj(k, ipt);
  double frejet = 1.0;
  for (int grp = g0; grp <= c.g; ++grp) {
    const int n = gi.nncexi(grp, ipt);
    for (int j = 1; j <= n; ++j) {
      const int jbin = gi.isexin(j, grp, ipt);
      double rhoj = rhohar(jbin, 0);
      c.harcrr[j] = rnccrr(kproj, rhoj, rhoc, 0.0, false);
      rhoj = std::max(rhoj, rhomin);
      const double xj = gi.xexpin(j, grp, ipt), yj = gi.yexpin(j, grp, ipt), zj = gi.zexpin(j, grp, ipt);
      const double d2 = (xk - xj) * (xk - xj) + (yk - yj) * (yk - yj) + (zk - zj) * (zk - zj), d = std::sqrt(d2);
      const double rj = std::sqrt(xj * xj + yj * yj + zj * zj);
      const Walk w{jbin, kbin, kbin < jbin ? -1 : 1, std::min(rk, rj), std::max(rk, rj)};
      if (gi.ncexpi(j, grp, ipt) == g.knucij(k, ipt) && !skip_pauli(grp))
        frejet *= fpauco(d / kHbarc * mean_fermi(w, kind, kbin));
      if (INCPOT.iflgnc >= 1) c.harcrr[j] = rescaled_length(w, c.harcrr[j], d, rhoj, rhomin);
      if (c.harcrr[j] * c.harcrr[j] >= d2 && !skip_core(grp)) return 0.0;
    }
    if (grp <= NUCGII.nuscin[ipt] && n >= 2 && !skip_core(grp) && inside_cluster(grp, n, k)) return 0.0;
  }
  return frejet;
}

// Nucleon k registered in the new group.
void register_nucleon(int k) {
  const int ipt = CURRPT.iptcur;
  Nucgii& gi = NUCGII;
  const Nucgeo& n = NUCGEO;
  const int g = call.g;
  gi.nncexi(g, ipt) = k;
  gi.ncexpi(k, g, ipt) = n.knucij(k, ipt);
  gi.isexin(k, g, ipt) = n.isftaj(k, ipt);
  gi.xexpin(k, g, ipt) = n.ximpcj(k, ipt), gi.yexpin(k, g, ipt) = n.yimpcj(k, ipt), gi.zexpin(k, g, ipt) = n.zimpcj(k, ipt);
}

// The local quantities of slot k at its bin and its level momentum.
void local_values(int k, int kind) {
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  const int isf = n.isftaj(k, ipt);
  n.rhoncj(k, 1, ipt) = rhotpr(isf), n.rhoncj(k, 2, ipt) = rhotne(isf);
  n.rhoimj(k, ipt) = n.rhoncj(k, 1, ipt) + n.rhoncj(k, 2, ipt);
  n.pfrimj(k, ipt) = fpfrnc(isf, kind);
  n.ekfimj(k, ipt) = fekfnc(isf, kind);
  ++call.itksel;
  n.pnfrmj(k, ipt) = pfnclv(kind, false);
}

// The nucleon stays: its Fermi momentum, the thickness since the last
// collision, the collision point.
void keep(int k) {
  Call& c = call;
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  pfcscr(k);
  c.work.crndst[k - 1] = c.dltcrn;
  c.dltcrn = 0.0;
  n.ntargt[ipt] = k;
  n.ekfimj(k, ipt) = std::max(n.ekfimj(k, ipt), n.ekferj(k, ipt) - n.ekfexj(k, ipt));
  GlauberWork& w = c.work;
  w.xprjin[k] = c.x, w.yprjin[k] = c.y, w.zprjin[k] = c.z, w.rprjin[k] = c.r;
  w.iprjin[k] = c.isfcll;
}

}  // namespace

void collision_point(int kproj, int kcode, double b, const Array<double, 1, 2>& sgunfl) {
  Call& c = call;
  const int ipt = CURRPT.iptcur;
  const int kind = kcode / 8 + 1;
  const int k = NUCGEO.ntargt[ipt] + 1;
  NUCGEO.knucij(k, ipt) = kcode;
  c.itusel = 0, c.itksel = 0;
  for (;;) {
    place(k, kind, b, sgunfl);
    const double frejet = weight(kproj, k, kind);
    if (zqrndm() >= frejet) {
      c.anmfp = fresh_path();
      NUCGII.nncexi(c.g, ipt) = NUCGEO.ntargt[ipt];
      if (++c.itusel > 5) return;
      continue;
    }
    register_nucleon(k);
    local_values(k, kind);
    const double pn = NUCGEO.pnfrmj(k, ipt);
    if (pn < -300.0 || (pn < -100.0 && c.itksel > 3)) {
      NUCGII.nncexi(c.g, ipt) = NUCGEO.ntargt[ipt];
      if (c.itusel > 5 || c.itksel > 3) {
        c.anmfp = fresh_path();
        return;
      }
      continue;
    }
    if (pn < -100.0) {
      NUCGII.nncexi(c.g, ipt) = NUCGEO.ntargt[ipt];
      continue;
    }
    keep(k);
    c.anmfp = fresh_path();
    return;
  }
}

}  // namespace zqora::glauber
