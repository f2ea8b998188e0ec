// Stand-in of the projectile entry of the intranuclear transport until it
// is built. On a single nucleon the projectile meets the nucleon at the
// centre, at rest, in an inelastic collision at once. On a nucleus the
// target's stored tables are made current and the projectile's potential
// tables set up as the entry does, but the projectile comes in on a
// straight line at an impact parameter drawn uniformly over the disk of the
// density region, without Coulomb deflection or refraction, and every
// nucleon has a cross section of 40 mb: the first collision point follows
// the exponential law over the binned densities, the partner is a proton or
// a neutron in proportion to the local densities and gets its level and
// Fermi momentum from the shell-level scheme; a hadron's channel is drawn
// from the in-medium cross sections at that point. A refused collision
// continues the same line with a fresh sample; a line that leaves the
// nucleus is replaced by a new impact parameter, and after 2000 lines the
// event is given back. The main output says so once.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/cascade.h"
#include "cascade/inmedium.h"
#include "cascade/medium.h"
#include "cascade/potentials.h"
#include "cascade/potframe.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "cascade/track_plane.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/isotop.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "cascade/setup.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

constexpr double kSigma = 4.0;  // fm^2 (40 mb) on every nucleon
constexpr int kTrials = 2000;   // entry lines before the barrier is raised

bool said = false, said_nucleus = false;

// The entry line kept from bimsel through the following bimnxt calls.
struct Entry {
  double u[3] = {0, 0, 1};           // direction
  double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};  // the impact-parameter plane
  double x0[3] = {0, 0, 0};          // where the line enters the density region
  double length = 0;                 // chord through the density region
  double s = 0;                      // path run so far along the chord
  int trials = 0;
  bool capture = false;              // a pion, antikaon or antinucleon captured at rest
};
Entry line;

int ipt() { return CURRPT.iptcur; }
int mrs() { return NCSFTA.mrsfbn[ipt()]; }
double outer_radius() { return radtbb(mrs()); }
double rho(int bin, int kind) { return bin >= 1 && bin <= mrs() ? NUCPOT.rhoeff(bin, kind) : 0.0; }

// The bin holding radius r (the outermost density bin beyond it).
int bin_at(double r) {
  int b = 1;
  while (b < mrs() && radtbb(b) <= r) ++b;
  return b;
}

// True when slot s holds the stored tables of (a, z).
bool holds(int s, int a, int z) {
  if (s < 1 || s > MXSFTB) return false;
  const int k0 = NCSFTA.kasftb[s];
  return k0 >= 0 && BLNKCM.nstor(k0 + 1) == a && BLNKCM.nstor(k0 + 2) == z;
}

// The slot of the target's tables: the one the caller chose, else the
// isotope's own or an extension slot that holds them; otherwise the tables
// are computed now into the isotope's own slot or a new extension slot.
int target_slot(int a, int z) {
  Ncsfta& t = NCSFTA;
  if (holds(t.icriso[2], a, z)) return t.icriso[2];
  const Isotop& i = ISOTOP;
  int own = 0;
  if (z >= 1 && z <= 100) {
    for (int k = i.isondx(1, z); k >= 1 && k <= i.isondx(2, z); ++k)
      if (i.isomnm[k] == a) own = k;
    for (int k = i.isqndx(1, z); k >= 1 && k <= i.isqndx(2, z); ++k)
      if (i.isqmnm[k] == a) own = MXNATI + k;
  }
  if (holds(own, a, z)) return own;
  for (int k = 351; k <= 350 + t.nextis; ++k)
    if (holds(k, a, z)) return k;
  int slot = own;
  if (slot == 0) {
    if (350 + t.nextis + 1 > MXSFTB) zqabrt("BIMSEL", "NO SLOT FOR THE TARGET TABLES");
    slot = 350 + ++t.nextis;
  }
  // The model writes the nucleus it computes into RESNUC and works in the
  // particle records; the interaction keeps its own target and projectile.
  const Resnuc keep = RESNUC;
  const Nucge2 keep2 = NUCGE2;
  const Nucge3 keep3 = NUCGE3;
  wstoap(1, &a, &z, &slot, false, true, true, -15);
  RESNUC = keep;
  NUCGE2 = keep2;
  NUCGE3 = keep3;
  return slot;
}

// The target's stored tables made current in table set 2, its shell levels
// built and a new event begun on them.
void make_target_current() {
  const Resnuc& r = RESNUC;
  NCSFTA.icriso[2] = target_slot(r.ibtar, r.ichtar);
  CURRPT.iptcur = 2;
  CURRPT.ibcur = r.ibtar, CURRPT.ichcur = r.ichtar;
  CURRPT.abcur = r.ibtar, CURRPT.zzcur = r.ichtar;
  rtwstp(r.ibtar, r.ichtar);
  nclvst(r.ibtar, r.ichtar);
  const BuilderTables t = builder_tables();
  setrbm(t.radsft, t.mcsfbn);
  nclvin();
  Nucgeo& g = NUCGEO;
  for (int k = 1; k <= 2; ++k) g.bnenrg(k, 2) = NUCSFT.bnvpsf(k, 2);
  g.bnenrg(3, 2) = (g.bnenrg(1, 2) + g.bnenrg(2, 2)) / 2;
}

// Two unit vectors perpendicular to the direction.
void impact_plane() {
  const double* u = line.u;
  double a[3] = {1, 0, 0};
  if (std::abs(u[0]) > 0.9) a[0] = 0, a[1] = 1;
  double* e1 = line.e1;
  e1[0] = a[1] * u[2] - a[2] * u[1], e1[1] = a[2] * u[0] - a[0] * u[2], e1[2] = a[0] * u[1] - a[1] * u[0];
  const double n = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (int i = 0; i < 3; ++i) e1[i] /= n;
  double* e2 = line.e2;
  e2[0] = u[1] * e1[2] - u[2] * e1[1], e2[1] = u[2] * e1[0] - u[0] * e1[2], e2[2] = u[0] * e1[1] - u[1] * e1[0];
}

// A new line: b^2 uniform over the disk of the density region.
void new_line() {
  ++line.trials;
  const double big_r = outer_radius();
  const double b = big_r * std::sqrt(zqrndm());
  const double phi = 2.0 * std::numbers::pi * zqrndm();
  const double half = std::sqrt(std::max(big_r * big_r - b * b, 0.0));
  for (int i = 0; i < 3; ++i)
    line.x0[i] = b * (std::cos(phi) * line.e1[i] + std::sin(phi) * line.e2[i]) - half * line.u[i];
  line.length = 2.0 * half;
  line.s = 0.0;
  NUCGE2.bimpct = NUCGE2.bimptr = NUCGE2.bimmem = b;
  LBRCTR.biat00 = b;
}

double radius_at(double s) {
  double r2 = 0;
  for (int i = 0; i < 3; ++i) {
    const double x = line.x0[i] + s * line.u[i];
    r2 += x * x;
  }
  return std::sqrt(r2);
}

// The next radial boundary the line crosses beyond s (the chord's end when
// none is left).
double next_boundary(double s) {
  const double mid = 0.5 * line.length;
  const double r_mid = radius_at(mid);
  double next = line.length;
  for (int i = 0; i < mrs(); ++i) {
    const double r = radtbb(i);
    if (r <= r_mid) continue;
    const double d = std::sqrt(r * r - r_mid * r_mid);
    for (const double c : {mid - d, mid + d})
      if (c > s + 1e-12 && c < next) next = c;
  }
  return next;
}

// The line walked bin segment by bin segment with a fresh exponential
// sample from s on; true with s at the collision point, false when the
// line leaves the density region first.
bool walk() {
  double depth = -std::log(std::max(1.0 - zqrndm(), 1e-300));
  while (line.s < line.length) {
    const double end = next_boundary(line.s);
    const int b = bin_at(radius_at(0.5 * (line.s + end)));
    const double mu = kSigma * (rho(b, 1) + rho(b, 2));
    const double seg = end - line.s;
    if (mu * seg > depth) {
      line.s += depth / mu;
      return true;
    }
    depth -= mu * seg;
    line.s = end;
  }
  return false;
}

// The in-medium cross sections of the pair (a proton partner when
// `proton`) at bin b, which the collision routines read too.
void pair_cross_sections(bool proton, int b) {
  const Resnuc& r = RESNUC;
  const double m = track_mass(), mp = PART.am[proton ? 1 : 8];
  const double eke = std::max((r.umo2 - m * m - mp * mp) / (2.0 * mp) - m, 0.0);
  const double pp = std::sqrt(eke * (eke + 2.0 * m));
  const double* rho_p = &BLNKCM.gmstor(NCSFTA.isfrpt[ipt()] + 1);
  const double* rho_n = &BLNKCM.gmstor(NCSFTA.isfrnt[ipt()] + 1);
  sigfer(PART.kptoip[NUCGE3.kprin], eke, pp, false, rho_p, rho_n, b, b, true, false);
}

// The channel of a hadron on its partner (proton when `proton`), drawn
// from the pair's cross sections: elastic, charge exchange, strangeness
// exchange, annihilation or inelastic.
void hadron_channel(bool proton) {
  const Nucge3& g3 = NUCGE3;
  const double tot = proton ? 10.0 * NUCGE2.sigmap - g3.sigmpr[4] : 10.0 * NUCGE2.sigman - g3.sigmnu[4];
  const Array<double, 1, 6>& c = proton ? g3.sigmpr : g3.sigmnu;
  Nucflg& f = NUCFLG;
  double x = zqrndm() * tot;
  if (tot <= 0.0 || (x -= c[1]) < 0.0) f.lelstc = true;
  else if ((x -= c[2]) < 0.0) f.lchexc = true;
  else if ((x -= c[5]) < 0.0) f.lstexc = true;
  else if ((x -= c[6]) < 0.0) f.lannhl = true;
  else f.linels = true;
}

// The projectile's channel: a projectile captured at rest by its capture
// channel, ions and leptons through their own channels (a negative muon is
// absorbed), hadrons from their cross sections.
void channel(bool proton, int b) {
  Nucflg& f = NUCFLG;
  f.clear_channels();
  const int kp = NUCGE3.kprin, family = PART.iptype[PART.kptoip[kp]];
  if (family < -29) {
    f.ldeust = true;
  } else if (family == 0) {
    (kp == 11 ? f.labrst : f.llpsct) = true;
  } else {
    pair_cross_sections(proton, b);
    if (line.capture) (family == 3 ? f.labrst : family == 5 ? f.lstexc : f.lannhl) = true;
    else hadron_channel(proton);
  }
}

// The medium at the collision point in bin b for the projectile and its
// partner of kind `kind`: densities, Fermi values, the projectile's energy
// and momentum in the well.
void medium_at(int b, int kind) {
  const int ip = ipt();
  Nucgeo& g = NUCGEO;
  g.isftaj(1, ip) = b;
  g.rhoncj(1, 1, ip) = rhotpr(b);
  g.rhoncj(1, 2, ip) = rhotne(b);
  g.rhoimj(1, ip) = g.rhoncj(1, 1, ip) + g.rhoncj(1, 2, ip);
  g.pfrimj(1, ip) = fpfrnc(b, kind);
  g.ekfimj(1, ip) = fekfnc(b, kind);
  Nucge3& g3 = NUCGE3;
  Nucge2& g2 = NUCGE2;
  g3.isfcol = b;
  g3.rhonct[1] = rho(b, 1);
  g3.rhoint = rho(b, 2);
  g2.rhoimt = g3.rhonct[1] + g3.rhoint;
  const int well = std::max(1, g3.ipwell);
  g.pfrpro[ip] = fpfrnc(b, well);
  g.ekfpro[ip] = fekfnc(b, well);
  Nucsfx& x = NUCSFX;
  x.vpcrsf = bin_potential("BIMSEL", b);
  x.ucursf = line.u[0], x.vcursf = line.u[1], x.wcursf = line.u[2];
  g2.vprwll = g2.wllred * (g3.bndnuc - g3.bndpot) - x.vpcrsf;
  g2.ekewll = g2.vprwll + g2.ekecon;
  const double m = track_mass();
  g2.pprwll = g2.ekewll >= 0.0 ? std::sqrt(g2.ekewll * (g2.ekewll + 2.0 * m)) : 0.0;
  g2.pxproj = g2.pprwll * x.ucursf, g2.pyproj = g2.pprwll * x.vcursf, g2.pzproj = g2.pprwll * x.wcursf;
}

// The pair's kinematics for the collision routine.
void pair_kinematics() {
  const int ip = ipt();
  const Nucgeo& g = NUCGEO;
  const Nucge2& g2 = NUCGE2;
  Resnuc& r = RESNUC;
  const double m = track_mass(), mp = PART.am[g.knucij(1, ip)];
  r.pxres = g.pxferj(1, ip) + g2.pxproj, r.pyres = g.pyferj(1, ip) + g2.pyproj;
  r.pzres = g.pzferj(1, ip) + g2.pzproj;
  r.eres = m + g2.ekewll + mp + g.ekferj(1, ip);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.umo2 = r.eres * r.eres - r.ptres2;
}

// The collision at the current point of the line; false when no partner
// of the chosen kind is in reach (the walk goes on).
bool collide_here() {
  const int ip = ipt();
  double x[3];
  for (int i = 0; i < 3; ++i) x[i] = line.x0[i] + line.s * line.u[i];
  const double r = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  const int b = bin_at(r);
  const bool proton = zqrndm() * (rho(b, 1) + rho(b, 2)) < rho(b, 1);
  const int kind = proton ? 1 : 2;
  Nucgeo& g = NUCGEO;
  g.ntargt[ip] = 1;
  g.knucij(1, ip) = proton ? 1 : 8;
  g.ximpcj(1, ip) = x[0], g.yimpcj(1, ip) = x[1], g.zimpcj(1, ip) = x[2];
  g.rimpcj(1, ip) = r;
  Nucge2& g2 = NUCGE2;
  g2.ximptr = x[0], g2.yimptr = x[1], g2.zimptr = x[2], g2.rimptr = r;
  medium_at(b, kind);
  g.pnfrmj(1, ip) = pfnclv(kind, true);
  if (g.pnfrmj(1, ip) < -100.0) return false;
  pfcscr(1);
  pair_kinematics();
  channel(proton, b);
  g2.opacty = 1.0 / line.trials;
  return true;
}

// The search along the line and, when it leaves, on new lines; the event
// is given back when the lines are used up.
void search() {
  for (;;) {
    while (walk())
      if (collide_here()) return;
    if (NUCFLG.lftcac) {
      NUCGEO.ntargt[ipt()] = -1000;
      return;
    }
    if (line.trials >= kTrials) {
      unit_write(15, " *** BIMSEL: no entrance collision on 2000 lines, event resampled");
      CMBLNC.lresmp = true;
      return;
    }
    new_line();
  }
}

void single_nucleon_entrance() {
  standin_note(said, " *** INTRANUCLEAR TRANSPORT: not available yet: single-nucleon targets only ***");
  Nucge2& g = NUCGE2;
  g.ximptr = g.yimptr = g.zimptr = g.rimptr = 0.0;
  g.bimpct = g.bimptr = g.bimmem = 0.0;
  g.opacty = 1.0;
  const int ip = ipt();
  Nucgeo& n = NUCGEO;
  n.ntargt[ip] = 1;
  n.knucij(1, ip) = RESNUC.ichtar > 0 ? 1 : 8;
  n.ximpcj(1, ip) = n.yimpcj(1, ip) = n.zimpcj(1, ip) = n.rimpcj(1, ip) = 0.0;
  n.pxferj(1, ip) = n.pyferj(1, ip) = n.pzferj(1, ip) = 0.0;
  n.ekferj(1, ip) = n.ekfexj(1, ip) = n.pnfrmj(1, ip) = 0.0;
  NUCFLG.linels = true;
}

}  // namespace

void bimsel(int kproj, double tx, double ty, double tz, bool& /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  TMPNUC.nsavin = false;
  Nucge2& g = NUCGE2;
  g.cximpc = tx, g.cyimpc = ty, g.czimpc = tz;
  g.pxproj = g.pnucco * tx, g.pyproj = g.pnucco * ty, g.pzproj = g.pnucco * tz;
  NUCGE3.opnopa = 1.0;
  NUCGE3.isfcol = 1;
  LBRCTR.angmom = 0.0;
  NUCPWI.lllact = 0;
  if (NUCFLG.lpntrg()) {
    single_nucleon_entrance();
    return;
  }
  standin_note(said_nucleus,
               " *** INTRANUCLEAR TRANSPORT: not available yet: straight entry paths, constant entry cross sections ***");
  make_target_current();
  if (kproj == 0) return;
  double vbarmx = 0;
  bool lbrblw = false;
  const int jptype = PART.iptype[PART.kptoip[kproj]];
  // An ion enters in the potential tables of a proton.
  if (jptype < -29) setvpi(1, vbarmx, {}, lblwbr, lbrblw, 1, true);
  else setvpi(kproj, vbarmx, {}, lblwbr, lbrblw, jptype, true);
  g.wllred = 1.0;
  if (PART.ich[kproj] > 0 && PARNUC.ekori < NUCGE3.clmbbr) lblwbr = true;
  line = Entry{};
  // A pion, antikaon or antinucleon at rest or held off by the barrier is
  // captured where the line first meets a nucleon.
  if ((lblwbr || g.ekecon < 2e-6) && (jptype == 3 || jptype == 5 || jptype == 2)) {
    lblwbr = false;
    line.capture = true;
  }
  if (lblwbr) return;
  line.u[0] = tx, line.u[1] = ty, line.u[2] = tz;
  impact_plane();
  new_line();
  search();
}

void bimnxt(bool& /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  if (NUCFLG.lpntrg()) {
    NUCGE2.bimpct = 1e30;
    return;
  }
  search();
}

}  // namespace zqora
