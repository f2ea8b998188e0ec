// Glauber configurations of one projectile on one nucleus, built in
// process for the test driver, the tests and the benchmark: the tables as
// a run sets them up, then per event a straight entry along +z at an
// impact parameter uniform over the disc of the nucleus tables, the first
// collision drawn from the total cross sections on protons and neutrons
// (the event is drawn again when that collision is not inelastic or the
// projectile passes without one), its partner given its level and Fermi
// momentum, and stglau called with the Glauber length left.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "cascade/glauber.h"
#include "cascade/medium.h"
#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "cascade/struck.h"
#include "common/chain_setup.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "nucmod/entrance.h"
#include "records/chnglb.h"
#include "records/comput.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "xsection/xsection.h"

namespace zqtools {

using namespace zqora;

struct GlauberProbe {
  int a = 208, z = 82, kproj = 13;
  double plab = 100.0;
  bool uniform = false;   // uniform proton and neutron densities inside the table radius
  double length = -1.0;   // Glauber length at entry (fm); negative: gllngt's
  // Set by glauber_nucleus.
  double ekin = 0, sigtp = 0, sigtn = 0, sigip = 0, sigin = 0;
  double bslohp = 0, bslohn = 0, gllngt0 = 0;
};

// The tables of the run: the nuclear data and de-excitation set-up (the
// nuclear data file read from the data folder dir unless it is empty),
// the particle properties, the chain generator and the option digits.
inline void glauber_tables(const std::string& dir) {
  if (!dir.empty()) {
    CHCMPT.hfldir = dir;
    COMPUT.kfldir = static_cast<int>(dir.size());
    ncdtrd();
  }
  incini();
  derive_paprop();
  chain_setup();
  dflgft();
}

// The nucleus stored and made current in table set 2 with the
// projectile's potential tables, its cross sections and Glauber length.
inline void glauber_nucleus(GlauberProbe& p) {
  int a = p.a, z = p.z, extension = 0;
  const int slot = isotope_slot(a, z, extension);
  NCSFTA.nextis = extension;
  wstoap(1, &a, &z, &slot, false, true, true, -15);
  enter_target(a, z, slot);
  const double m = PART.am[p.kproj];
  p.ekin = std::sqrt(p.plab * p.plab + m * m) - m;
  NUCGE2.ekecon = p.ekin, NUCGE2.pnucco = p.plab;
  NUCGE3.kprin = p.kproj;
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  const Array<double, 1, 2> sgrhfl{};
  setvpi(p.kproj, vbarmx, sgrhfl, lblwbr, lbrblw, PART.iptype[PART.kptoip[p.kproj]], true);
  const int nr = NCSFTA.mrsfbn[2];
  if (p.uniform) {
    const double r = radtbb(nr), v = 4.0 / 3.0 * 3.141592653589793 * r * r * r;
    for (int i = 1; i <= nr; ++i) NUCPOT.rhoeff(i, 1) = z / v, NUCPOT.rhoeff(i, 2) = (a - z) / v;
  }
  const int ip = PART.kptoip[p.kproj];
  p.sigtp = shptot(ip, p.plab), p.sigtn = shntot(ip, p.plab);
  p.sigip = shpine(ip, p.plab), p.sigin = shnine(ip, p.plab);
  double cp, rp, cn, rn;
  p.gllngt0 = gllngt(p.kproj, p.plab, p.bslohp, cp, rp, p.bslohn, cn, rn);
}

// The straight path through the bins from the current point, along the
// direction, for a length g at most: its integral of sp rho_p + sn rho_n
// (the bins the stepping of stglau visits).
inline double path_opacity(double x, double y, double zc, double u, double v, double w, int isf, double g, double sp,
                           double sn) {
  const int nr = NCSFTA.mrsfbn[CURRPT.iptcur];
  double sum = 0.0;
  while (isf < nr && g > 0.0) {
    const double r2 = x * x + y * y + zc * zc, s = x * u + y * v + zc * w;
    double d = 0.0;
    int next = isf + 1;
    const double ha = radtba(isf) * radtba(isf) - r2;
    if (s < 0.0 && s * s + ha > 0.0) {
      next = std::max(isf - 1, 1);
      d = -ha / (std::sqrt(s * s + ha) - s);
    } else {
      const double hb = radtbb(isf) * radtbb(isf) - r2, root = std::sqrt(std::max(s * s + hb, 0.0));
      d = s < 0.0 ? root - s : (s + root > 0.0 ? hb / (s + root) : 0.0);
    }
    const double step = std::min(d, g);
    sum += step * (sp * NUCPOT.rhoeff(isf, 1) + sn * NUCPOT.rhoeff(isf, 2));
    g -= d;
    x += d * u, y += d * v, zc += d * w;
    isf = next;
  }
  return sum;
}

// The radial bin of radius r.
inline int bin_of(double r) {
  const int nr = NCSFTA.mrsfbn[CURRPT.iptcur];
  int i = 1;
  while (i < nr && r > radtbb(i)) ++i;
  return i;
}

struct FirstCollision {
  double x = 0, y = 0, z = 0, r = 0, gllncr = 0;
  int isf = 0, kcode = 0;
};

// The first collision of one entry, false when the projectile passes
// without a collision or its first collision is not inelastic.
inline bool first_collision(const GlauberProbe& p, FirstCollision& f) {
  const int nr = NCSFTA.mrsfbn[CURRPT.iptcur];
  const double rmax = radtbb(nr);
  const double b = rmax * std::sqrt(zqrndm()), phi = 2.0 * 3.141592653589793 * zqrndm();
  double x = b * std::cos(phi), y = b * std::sin(phi), zc = -std::sqrt(std::max(rmax * rmax - b * b, 0.0));
  double gl = p.length >= 0.0 ? p.length : p.gllngt0;
  double tau = -std::log(1.0 - zqrndm());
  const double sp = 0.1 * p.sigtp, sn = 0.1 * p.sigtn;
  int isf = nr;
  // Walk in steps of a tenth of a bin width, the point of the opacity
  // found by linear interpolation inside the step.
  const double ds = 0.1 * (radtbb(nr) - radtba(nr));
  for (double s = 0.0; s < 2.0 * rmax + ds; s += ds) {
    const double r = std::sqrt(x * x + y * y + zc * zc);
    if (r > rmax && s > 0.0) return false;
    isf = bin_of(r);
    const double rate = sp * NUCPOT.rhoeff(isf, 1) + sn * NUCPOT.rhoeff(isf, 2);
    if (rate * ds >= tau) {
      const double dc = tau / rate;
      zc += dc;
      gl -= dc;
      f.x = x, f.y = y, f.z = zc, f.r = std::sqrt(x * x + y * y + zc * zc), f.isf = bin_of(f.r);
      const double pp = sp * NUCPOT.rhoeff(isf, 1), pn = sn * NUCPOT.rhoeff(isf, 2);
      const bool proton = pp > zqrndm() * (pp + pn);
      f.kcode = proton ? 1 : 8;
      const double inel = proton ? p.sigip / p.sigtp : p.sigin / p.sigtn;
      if (zqrndm() >= inel) return false;
      f.gllncr = std::max(gl, 0.0);
      return true;
    }
    tau -= rate * ds;
    zc += ds;
    gl -= ds;
  }
  return false;
}

// The first collision's partner in slot 1 and the state stglau expects;
// false when no shell level is left for it.
inline bool prepare_partner(const GlauberProbe& p, const FirstCollision& f) {
  const int ipt = CURRPT.iptcur, kind = f.kcode / 8 + 1;
  nclvin();
  NUCGII.nuscin[ipt] = 0;
  NUCLEV.nprnuc[ipt] = 0;
  Nucgeo& n = NUCGEO;
  n.ntargt[ipt] = 1;
  n.knucij(1, ipt) = f.kcode, n.isftaj(1, ipt) = f.isf;
  n.ximpcj(1, ipt) = f.x, n.yimpcj(1, ipt) = f.y, n.zimpcj(1, ipt) = f.z, n.rimpcj(1, ipt) = f.r;
  n.rhoncj(1, 1, ipt) = rhotpr(f.isf), n.rhoncj(1, 2, ipt) = rhotne(f.isf);
  n.rhoimj(1, ipt) = rhottt(f.isf);
  n.pfrimj(1, ipt) = fpfrnc(f.isf, kind), n.ekfimj(1, ipt) = fekfnc(f.isf, kind);
  n.pnfrmj(1, ipt) = pfnclv(kind, true);
  if (n.pnfrmj(1, ipt) < -100.0) return false;
  pfcscr(1);
  Nucsfx& s = NUCSFX;
  s.xcursf = f.x, s.ycursf = f.y, s.zcursf = f.z, s.rcursf = f.r;
  s.ucursf = 0.0, s.vcursf = 0.0, s.wcursf = 1.0;
  Nucge2& g2 = NUCGE2;
  g2.ximptr = f.x, g2.yimptr = f.y, g2.zimptr = f.z, g2.rimptr = f.r;
  g2.ekewll = p.ekin, g2.pprwll = p.plab;
  g2.pxproj = 0.0, g2.pyproj = 0.0, g2.pzproj = p.plab;
  Nucge3& g3 = NUCGE3;
  g3.isfcol = f.isf;
  g3.rhoipt = rhotpr(f.isf), g3.rhoint = rhotne(f.isf);
  g3.sigmpi() = p.sigip, g3.sigmni() = p.sigin;
  Resnuc& r = RESNUC;
  r.ibtar = p.a;
  const double m = PART.am[p.kproj];
  r.eres = p.ekin + m + n.ekferj(1, ipt) + PART.am[f.kcode];
  r.pxres = n.pxferj(1, ipt), r.pyres = n.pyferj(1, ipt), r.pzres = p.plab + n.pzferj(1, ipt);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  NUCFLG.linels = true;
  return true;
}

// One configuration: entries drawn until the first collision is inelastic
// and its partner placed; f returns that collision.
inline void glauber_event(const GlauberProbe& p, FirstCollision& f) {
  for (;;) {
    if (!first_collision(p, f) || !prepare_partner(p, f)) continue;
    const Array<double, 1, 2> sgunfl{{0.1 * p.sigip, 0.1 * p.sigin}};
    double gllncr = f.gllncr;
    stglau(p.kproj, p.ekin, p.plab, gllncr, p.bslohp, p.bslohn, sgunfl, f.isf);
    NUCFLG.linels = false;
    return;
  }
}

}  // namespace zqtools
