// Coherent photoproduction of a vector meson on the whole target: photon +
// target -> meson + target, with the momentum transfer drawn from
// exp(-b |t|). The meson (generator code 30, filled by the photonuclear
// event) is decayed; the recoiling target leaves as a nucleon, a heavy
// fragment or the residual nucleus.
#include <cmath>

#include "decay/generator_decay.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxSlopeDraws = 1000;  // then |t| is taken uniform below 4 pcms^2

struct Frame {
  double gam, eta[3];
};

// The four-momentum (e, p) of the centre-of-mass frame boosted to the
// laboratory.
void to_lab(const Frame& f, double& e, double* p) {
  const double ep = f.eta[0] * p[0] + f.eta[1] * p[1] + f.eta[2] * p[2];
  const double h = e + ep / (f.gam + 1.0);
  for (int i = 0; i < 3; ++i) p[i] += f.eta[i] * h;
  e = f.gam * e + ep;
}

// 3. 1 - cos(theta) of the momentum transfer.
double one_minus_cos(double bslope, double pcms) {
  const double p2 = 2.0 * pcms * pcms;
  for (int n = 0; n < kMaxSlopeDraws; ++n) {
    const double x = -std::log(1.0 - zqrndm()) / bslope / p2;
    if (x < 2.0) return x;
  }
  return 2.0 * zqrndm();
}

void hadron_entry(int n, int kp, double e, const double* p) {
  Hadpar& h = HADPAR;
  h.pxh[n] = p[0], h.pyh[n] = p[1], h.pzh[n] = p[2];
  h.heph[n] = e;
  h.amh[n] = PART.am[kp];
  h.ichh[n] = PART.ich[kp];
  h.ibarh[n] = PART.ibar[kp];
  h.nreh[n] = kp;
  CHHDPR.anh[n] = CHPART.aname[kp];
}

void clear_residual(Resnuc& r) {
  r.ibres = r.icres = 0;
  r.ekres = r.eres = r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0.0;
}

// A recoiling nucleus: a heavy fragment above a quarter of the proton
// threshold (per nucleon), the residual below.
void nucleus_recoil(double et, const double* pt, double wee) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  Fheavy& f = FHEAVY;
  r.ekres = et - r.amntar;
  const double ptot = std::sqrt(pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2]);
  if (PAREVT.lheavy && r.ekres * PART.am[1] / r.amntar > 0.25 * THRSCM.ethrij[1]) {
    int kind = 7;
    for (int k = 3; k <= 6 && kind == 7; ++k)
      if (f.ibheav[k] == r.ibtar && f.icheav[k] == r.ichtar) kind = k;
    if (kind == 7) {
      f.ibheav[7] = r.ibtar, f.icheav[7] = r.ichtar, f.imheav[7] = f.ihheav[7] = 0;
      f.amnhea[7] = r.amntar, f.amheav[7] = r.ammtar;
    }
    f.npheav = 1;
    f.kheavy[1] = kind;
    f.tkheav[1] = r.ekres;
    f.pheavy[1] = ptot;
    f.cxheav[1] = pt[0] / ptot, f.cyheav[1] = pt[1] / ptot, f.czheav[1] = pt[2] / ptot;
    f.wheavy[1] = wee;
    f.agheav[1] = 0.0;
    g.tvheav = r.ekres;
    clear_residual(r);
    r.ichbln = -f.icheav[kind];
    return;
  }
  r.eres = et;
  g.tvrecl = r.ekres;
  r.pxres = pt[0], r.pyres = pt[1], r.pzres = pt[2];
  r.ptres = ptot;
  r.ptres2 = ptot * ptot;
  r.amnres = r.amntar, r.ammres = r.ammtar;
  r.ibres = r.ibtar, r.icres = r.ichtar;
}

// The hadron list to GENSTK.
void to_genstk(int nhad, double wee, double* balance) {
  const Hadpar& h = HADPAR;
  Genstk& g = GENSTK;
  for (int n = 1; n <= nhad; ++n) {
    if (g.np >= MXP) genstk_overflow();
    const int i = ++g.np;
    const double m = h.amh[n];
    g.kpart[i] = PART.kptoip[h.nreh[n]];
    g.wei[i] = wee;
    g.tki[i] = h.heph[n] - m;
    g.plr[i] = std::sqrt(std::max(g.tki[i] * (g.tki[i] + 2.0 * m), 0.0));
    const double p = std::sqrt(h.pxh[n] * h.pxh[n] + h.pyh[n] * h.pyh[n] + h.pzh[n] * h.pzh[n]);
    if (p > 0.0) g.cxr[i] = h.pxh[n] / p, g.cyr[i] = h.pyh[n] / p, g.czr[i] = h.pzh[n] / p;
    else g.cxr[i] = 0.0, g.cyr[i] = 0.0, g.czr[i] = 1.0;
    g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
    g.agesec[i] = 0.0;
    balance[0] -= h.heph[n];
    balance[1] -= h.pxh[n], balance[2] -= h.pyh[n], balance[3] -= h.pzh[n];
  }
}

}  // namespace

void bselsc(int ij, double bslope, double wee) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  g.tvcms = g.tvbind = 0.0;
  r.ichbln = 0;
  r.lrnfss = r.lfragm = false;
  FHEAVY.npheav = 0;
  // Centre-of-mass frame and two-body kinematics.
  const double w = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  const Frame fr{b.ettot / w, {b.pxttot / w, b.pyttot / w, b.pzttot / w}};
  const double m = PART.am[ij], mt = r.amntar;
  const double ecmstr = (w * w + mt * mt - m * m) / (2.0 * w);
  const double ecmsij = w - ecmstr;
  const double pcms = std::sqrt((ecmsij - m) * (ecmsij + m));
  // Momentum transfer and the new direction.
  const double omc = one_minus_cos(bslope, pcms);
  const double cth = 1.0 - omc, sth = std::sqrt(omc * (1.0 + cth));
  double sfe = 0.0, cfe = 0.0;
  sfecfe(sfe, cfe);
  double u = 0.0, v = 0.0, z = 0.0;
  ttrans(b.pxttot / b.pttot, b.pyttot / b.pttot, b.pzttot / b.pttot, cth, sth, sfe, cfe, u, v, z);
  // The meson, decayed.
  double pm[3] = {pcms * u, pcms * v, pcms * z}, em = ecmsij;
  to_lab(fr, em, pm);
  hadron_entry(1, ij, em, pm);
  int nhad = 1;
  dechad(nhad, PAREVT.lchdcy ? 3 : 2);
  // Target recoil.
  double pt[3] = {-pcms * u, -pcms * v, -pcms * z}, et = ecmstr;
  to_lab(fr, et, pt);
  double balance[4] = {b.ettot, b.pxttot, b.pyttot, b.pzttot};
  if (r.ibtar < 2) {
    if (r.ibtar != 1 || r.ichtar < 0 || r.ichtar > 1) zqabrt("BSELSC", "STOP:BSELSC-IBTAR-ICHTAR");
    const int kn = 8 - 7 * r.ichtar;
    hadron_entry(++nhad, kn, et, pt);
    clear_residual(r);
    r.ichbln = -PART.ich[kn];
  } else {
    nucleus_recoil(et, pt, wee);
    balance[0] -= et;
    balance[1] -= pt[0], balance[2] -= pt[1], balance[3] -= pt[2];
  }
  // Products to GENSTK and the balance check.
  to_genstk(nhad, wee, balance);
  const double epseps = 1e-12 * b.ettot;
  for (double d : balance)
    if (std::abs(d) > epseps) {
      write_free(15, {" *** Bselsc failure: ", balance[0], balance[1], balance[2], balance[3]});
      break;
    }
}

}  // namespace zqora
