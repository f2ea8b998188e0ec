// The Glauber configuration of a high-energy hadron whose first collision
// in the nucleus is inelastic: from the first collision point the projectile
// runs on a straight line through the radial bins, further collision points
// are drawn from the non-diffractive inelastic cross sections and the local
// densities, and a nucleon is placed near each under correlation and Pauli
// acceptance (this file); its light-cone momentum is then split into
// valence partons and one sea pair per further collision, and the
// collision clusters are built (stglau_partons.cpp).
#include "cascade/stglau_steps.h"

#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "cascade/unfold.h"
#include "events/hadnuc.h"
#include "records/blnkcm.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/difsct.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace glauber {

Call call;

int digit(int word, int n) {
  for (int i = 1; i < n; ++i) word /= 10;
  return std::abs(word) % 10;
}

double fresh_path() { return -std::log(1.0 - zqrndm()); }

}  // namespace glauber

namespace {

using glauber::call;

constexpr double kHbarc = 0.197327053;
constexpr double kMp = 0.93827231, kMn = 0.93956563;

// The option digits.
void decode_options() {
  glauber::Call& c = call;
  const Incpot& p = INCPOT;
  c.kunrhf = glauber::digit(p.iunrhf, 2);
  c.jrhfl1 = glauber::digit(p.irhfl1, 1);
  c.krhfl1 = glauber::digit(p.irhfl1, 2);
  c.mrhfl1 = glauber::digit(p.irhfl1, 3);
  c.jftflg = std::abs(NUCFLG.iftflg) % 100;
  if (c.jftflg > 3) c.jftflg = 0;
  const int w = CHNGLB.issmnm;
  c.jssmnm = glauber::digit(w, 1), c.kssmnm = glauber::digit(w, 2), c.lssmnm = glauber::digit(w, 3);
  c.mssmnm = glauber::digit(w, 4), c.nssmnm = glauber::digit(w, 5);
}

// The share of the inelastic cross section on nucleon code ktarg
// that is not diffractive.
double non_diffractive(int kproj, int ktarg, double mn, double ekesig, double pprsig) {
  const double m = PART.am[kproj];
  const double umo = std::sqrt((m + mn) * (m + mn) + 2.0 * ekesig * mn);
  double p = difpro(kproj, ktarg, pprsig, ekesig, umo);
  if (!DIFSCT.lmndft) {
    const Difsct& d = DIFSCT;
    p = std::min(p * (d.sdftot - d.sdfprt[2]) / std::max(d.sdftot, 5e-16), 1.0);
  }
  return 1.0 - p;
}

// The start state and the new stored group of hit nucleons.
void start(int isfstr) {
  glauber::Call& c = call;
  const int ipt = CURRPT.iptcur;
  const Nucsfx& s = NUCSFX;
  c.x = s.xcursf, c.y = s.ycursf, c.z = s.zcursf, c.r = s.rcursf;
  c.u = s.ucursf, c.v = s.vcursf, c.w = s.wcursf;
  c.isfcur = isfstr;
  c.isfnxt = isfstr;
  c.anmfp = glauber::fresh_path();
  c.sbbres = 0.0, c.dcures = 0.0;
  c.g = NUCGII.nuscin[ipt] + 1;
  if (c.g > MXCREC) zqabrt("STGLAU", "NUSCIN>260");
  Nucgii& gi = NUCGII;
  const Nucgeo& n = NUCGEO;
  gi.nncexi(c.g, ipt) = n.ntargt[ipt];
  for (int j = 1; j <= n.ntargt[ipt]; ++j) {
    gi.ncexpi(j, c.g, ipt) = n.knucij(j, ipt);
    gi.isexin(j, c.g, ipt) = n.isftaj(j, ipt);
    gi.xexpin(j, c.g, ipt) = n.ximpcj(j, ipt);
    gi.yexpin(j, c.g, ipt) = n.yimpcj(j, ipt);
    gi.zexpin(j, c.g, ipt) = n.zimpcj(j, ipt);
  }
  Chnglb& h = CHNGLB;
  h.nse0pr = h.nseapr = h.nse0tr = h.nseatr = h.nhtcll = 0;
  GlauberWork& wk = c.work;
  const Nucge2& g2 = NUCGE2;
  wk.xprjin[1] = g2.ximptr, wk.yprjin[1] = g2.yimptr, wk.zprjin[1] = g2.zimptr, wk.rprjin[1] = g2.rimptr;
  wk.iprjin[1] = NUCGE3.isfcol;
  wk.crndst[1] = 0.0;
  c.dltcrn = 0.0;
}

void advance(double d) {
  glauber::Call& c = call;
  c.x += d * c.u, c.y += d * c.v, c.z += d * c.w;
  c.r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
}

// The path d to the end of bin i (or what a collision in it left
// over) and its opacity.
void bin_path(int i, double& d, double& tau) {
  glauber::Call& c = call;
  if (c.sbbres >= 1e-30) {
    tau = c.sbbres, d = c.dcures;
    c.sbbres = c.dcures = 0.0;
    return;
  }
  const double s = c.x * c.u + c.y * c.v + c.z * c.w, r2 = c.r * c.r;
  bool outward = s >= 0.0;
  if (!outward) {
    const double ra = radtba(i), h = ra * ra - r2, delta = s * s + h;
    if (delta > 0.0) {
      c.isfnxt = std::max(i - 1, 1);
      d = -h / (std::sqrt(delta) - s);
    } else {
      outward = true;
    }
  }
  if (outward) {
    const double rb = radtbb(i), h = rb * rb - r2, root = std::sqrt(std::max(s * s + h, 0.0));
    c.isfnxt = i + 1;
    d = s < 0.0 ? root - s : (s + root > 0.0 ? h / (s + root) : 0.0);
  }
  tau = d * (c.sgcrpr * NUCPOT.rhoeff(i, 1) + c.sgcrnu * NUCPOT.rhoeff(i, 2));
}

// The straight-line stepping, with the placement of a nucleon at each collision point.
void step_path(int kproj, double& gllncr, double bslohp, double bslohn, const Array<double, 1, 2>& sgunfl) {
  glauber::Call& c = call;
  const int ipt = CURRPT.iptcur;
  for (;;) {
    if (c.isfcur >= NCSFTA.mrsfbn[ipt] || gllncr <= 0.0) return;
    if (NUCGEO.ntargt[ipt] >= MXGLCL) return;
    const int i = c.isfcur;
    const double rhop = NUCPOT.rhoeff(i, 1), rhon = NUCPOT.rhoeff(i, 2);
    double d, tau;
    bin_path(i, d, tau);
    if (c.anmfp >= tau) {
      gllncr -= d;
      c.anmfp -= tau;
      c.sbbres = c.dcures = 0.0;
      c.dltcrn += d * (rhop + rhon);
      advance(d);
      c.isfcur = c.isfnxt;
      continue;
    }
    const double dc = d * c.anmfp / tau;
    if (gllncr < dc) {
      gllncr = 0.0;
      return;
    }
    gllncr -= dc;
    c.dcures = d - dc;
    c.sbbres = tau - c.anmfp;
    c.anmfp = 0.0;
    ++CHNGLB.nse0pr;
    c.isfcll = i;
    c.dltcrn += dc * (rhop + rhon);
    advance(dc);
    const double pp = rhop * c.sgcrpr, pn = rhon * c.sgcrnu;
    const bool proton = pp > zqrndm() * (pp + pn);
    glauber::collision_point(kproj, proton ? 1 : 8, proton ? bslohp : bslohn, sgunfl);
  }
}

}  // namespace

const GlauberWork& stglau_work() { return call.work; }

void stglau(int kproj, double ekesig, double pprsig, double& gllncr, double bslohp, double bslohn,
            const Array<double, 1, 2>& sgunfl, int isfstr) {
  if (!NUCFLG.linels) zqabrt("STGLAU", "!= LINELS");
  glauber::Call& c = call;
  decode_options();
  c.almbro = kHbarc / pprsig;
  const bool lmndfs = DIFSCT.lmndfs;
  DIFSCT.lmndfs = true;
  c.sgcrpr = non_diffractive(kproj, 1, kMp, ekesig, pprsig) * NUCGE3.sigmpi() * 0.1;
  c.sgcrnu = non_diffractive(kproj, 8, kMn, ekesig, pprsig) * NUCGE3.sigmni() * 0.1;
  c.work.sgcrpr = c.sgcrpr, c.work.sgcrnu = c.sgcrnu;
  start(isfstr);
  step_path(kproj, gllncr, bslohp, bslohn, sgunfl);
  glauber::thickness_ahead();
  glauber::build_partons(kproj);
  DIFSCT.lmndfs = lmndfs;
  PAREVT.lmlccr = CHNGLB.nseapr > 0;
}

}  // namespace zqora
