// Stand-in of the intranuclear transport until it is built. On a single
// nucleon the projectile meets the nucleon at the centre, at rest, in an
// inelastic collision at once. On a nucleus the nucleus is a uniform sphere
// of radius 1.16 A^(1/3) fm whose protons and neutrons are Fermi gases:
// paths are straight lines, every nucleon still active has a cross section
// of 40 mb for hadrons (leptons and photons cross it freely), collision
// points follow the exponential law along the path, the
// partner is a proton or a neutron in proportion to the active ones, with
// a momentum drawn uniformly in its Fermi sphere. A particle that reaches
// the sphere leaves with the energy it has. The main output says so once.
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/intra_standin.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucpwi.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

constexpr double kR0 = 1.16;       // fm
constexpr double kSigma = 4.0;     // fm^2 (40 mb)
constexpr double kHbarc = 0.1973269804;  // GeV fm
constexpr double kPi = 3.14159265358979323846;
constexpr int kTrials = 10000;

bool said = false, said_nucleus = false;
int last_slot = 0;         // the slot of the last path
int refusals = 0;          // refused entrance collisions in a row
double last_ethres = 0.0;  // and its Coulomb escape threshold
StandinNucleus sphere;
int sphere_a = -1, sphere_z = -1;

void make_sphere() {
  const Resnuc& r = RESNUC;
  if (r.ibtar == sphere_a && r.ichtar == sphere_z) return;
  sphere_a = r.ibtar, sphere_z = r.ichtar;
  StandinNucleus& s = sphere;
  s.radius = kR0 * std::cbrt(static_cast<double>(r.ibtar));
  const double v = 4.0 / 3.0 * kPi * s.radius * s.radius * s.radius;
  s.rhop = r.ichtar / v, s.rhon = (r.ibtar - r.ichtar) / v;
  s.pfp = kHbarc * std::cbrt(3.0 * kPi * kPi * s.rhop);
  s.pfn = kHbarc * std::cbrt(3.0 * kPi * kPi * s.rhon);
  const double mp = PART.am[1], mn = PART.am[8];
  s.efp = std::sqrt(s.pfp * s.pfp + mp * mp) - mp;
  s.efn = std::sqrt(s.pfn * s.pfn + mn * mn) - mn;
}

// The sphere as the cascade reads the nucleus geometry of table set 2.
void publish_sphere() {
  make_sphere();
  const StandinNucleus& s = sphere;
  const Resnuc& r = RESNUC;
  const int ipt = CURRPT.iptcur;
  Nucgeo& g = NUCGEO;
  g.radtot[ipt] = s.radius;
  g.rhoave[ipt] = s.rhop + s.rhon;
  g.ekfave[ipt] = r.ibtar > 0 ? (r.ichtar * s.efp + (r.ibtar - r.ichtar) * s.efn) / r.ibtar : 0.0;
  g.pfrave[ipt] = r.ibtar > 0 ? (r.ichtar * s.pfp + (r.ibtar - r.ichtar) * s.pfn) / r.ibtar : 0.0;
  g.rhocen[ipt] = g.rhoave[ipt];
  g.ekfcen(1, ipt) = s.efp, g.ekfcen(2, ipt) = s.efn;
  g.pfrcen(1, ipt) = s.pfp, g.pfrcen(2, ipt) = s.pfn;
  g.ekfpro[ipt] = g.ekfave[ipt], g.pfrpro[ipt] = g.pfrave[ipt];
  NUCSFT.ravpot[ipt] = s.radius;
  NUCSFT.zvpcou[ipt] = r.ichtar;
  NUCSFT.vcousv[ipt] = 0.0014399651731164017 * r.ichtar / s.radius;
  NUCPOT.radeff = s.radius;
  Nuclev& l = NUCLEV;
  l.nacnuc(1, ipt) = r.ichtar;
  l.nacnuc(2, ipt) = r.ibtar - r.ichtar;
}

int active(int kind) { return NUCLEV.nacnuc(kind, CURRPT.iptcur); }

// Distance from (x, y, z) along the unit vector u to the sphere.
double chord(const double x[3], const double u[3], double r) {
  const double xu = x[0] * u[0] + x[1] * u[1] + x[2] * u[2];
  const double x2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  return -xu + std::sqrt(std::max(xu * xu + r * r - x2, 0.0));
}

// Distance to the next collision along the path, or a value beyond the
// path when the particle does not collide.
double free_path() {
  const int n = active(1) + active(2);
  if (n <= 0) return 1e30;
  const double v = 4.0 / 3.0 * kPi * sphere.radius * sphere.radius * sphere.radius;
  return -std::log(std::max(zqrndm(), 1e-300)) * v / (n * kSigma);
}

// The partner of a collision at point x: its kind and Fermi momentum.
void partner_at(const double x[3]) {
  const int ipt = CURRPT.iptcur;
  Nucge2& g = NUCGE2;
  g.ximptr = x[0], g.yimptr = x[1], g.zimptr = x[2];
  g.rimptr = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  g.bimpct = g.rimptr;
  Nucgeo& n = NUCGEO;
  n.ntargt[ipt] = 1;
  const bool proton = zqrndm() * (active(1) + active(2)) < active(1);
  n.knucij(1, ipt) = proton ? 1 : 8;
  n.ximpcj(1, ipt) = x[0], n.yimpcj(1, ipt) = x[1], n.zimpcj(1, ipt) = x[2];
  n.rimpcj(1, ipt) = g.rimptr;
  const double pf = (proton ? sphere.pfp : sphere.pfn) * std::cbrt(zqrndm());
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  n.pxferj(1, ipt) = pf * ux, n.pyferj(1, ipt) = pf * uy, n.pzferj(1, ipt) = pf * uz;
  const double m = PART.am[proton ? 1 : 8];
  n.ekferj(1, ipt) = std::sqrt(pf * pf + m * m) - m;
  n.ekfexj(1, ipt) = 0.0;
  n.pnfrmj(1, ipt) = pf;
  n.ekfimj(1, ipt) = proton ? sphere.efp : sphere.efn;
  n.rhoncj(1, 1, ipt) = sphere.rhop;
  n.rhoncj(1, 2, ipt) = sphere.rhon;
  NUCGE3.rhonct[1] = sphere.rhop;
  NUCGE3.rhoint = sphere.rhon;
  // One radial bin, where the nucleus has bins at all.
  NUCGE3.isfcol = NCSFTA.mcsfbn[ipt] >= 1 ? 1 : 0;
  NUCFLG.clear_channels();
  // Ions and leptons collide through their own channels (a negative muon
  // is absorbed), every hadron elastically.
  const int kp = NUCGE3.kprin, family = PART.iptype[PART.kptoip[kp]];
  if (family < -29) NUCFLG.ldeust = true;
  else if (family == 0 && kp == 11) NUCFLG.labrst = true;
  else if (family == 0) NUCFLG.llpsct = true;
  else NUCFLG.lelstc = true;
}

// The surface point reached from x along u.
void at_surface(const double x[3], const double u[3], double s) {
  Nucsfx& f = NUCSFX;
  f.xcursf = x[0] + s * u[0], f.ycursf = x[1] + s * u[1], f.zcursf = x[2] + s * u[2];
  f.rcursf = sphere.radius;
  NUCSFT.isfint = 1;
  NUCGE2.bimpct = sphere.radius + 0.001;
}

// The entrance: impact parameters until the projectile collides.
void enter(double tx, double ty, double tz) {
  const double u[3] = {tx, ty, tz};
  // Two unit vectors perpendicular to u.
  double ax = 1, ay = 0, az = 0;
  if (std::abs(tx) > 0.9) ax = 0, ay = 1;
  double e1[3] = {ay * tz - az * ty, az * tx - ax * tz, ax * ty - ay * tx};
  const double n1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  for (double& c : e1) c /= n1;
  const double e2[3] = {u[1] * e1[2] - u[2] * e1[1], u[2] * e1[0] - u[0] * e1[2], u[0] * e1[1] - u[1] * e1[0]};
  const double r = sphere.radius;
  for (int trial = 1; trial <= kTrials; ++trial) {
    const double b = r * std::sqrt(zqrndm());
    const double phi = 2.0 * kPi * zqrndm();
    const double half = std::sqrt(r * r - b * b);
    double x[3];
    for (int i = 0; i < 3; ++i) x[i] = b * (std::cos(phi) * e1[i] + std::sin(phi) * e2[i]) - half * u[i];
    const double s = free_path();
    if (s >= 2.0 * half) continue;
    for (int i = 0; i < 3; ++i) x[i] += s * u[i];
    partner_at(x);
    NUCGE2.bimpct = b;
    NUCGE2.bimptr = NUCGE2.bimmem = b;
    NUCGE2.opacty = 1.0 / trial;
    return;
  }
  CMBLNC.lresmp = true;
}

void single_nucleon_entrance(double tx, double ty, double tz) {
  standin_note(said, " *** INTRANUCLEAR TRANSPORT: not available yet: single-nucleon targets only ***");
  Nucge2& g = NUCGE2;
  g.ximptr = g.yimptr = g.zimptr = g.rimptr = 0.0;
  g.bimpct = g.bimptr = g.bimmem = 0.0;
  g.opacty = 1.0;
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  n.ntargt[ipt] = 1;
  n.knucij(1, ipt) = RESNUC.ichtar > 0 ? 1 : 8;
  n.ximpcj(1, ipt) = n.yimpcj(1, ipt) = n.zimpcj(1, ipt) = n.rimpcj(1, ipt) = 0.0;
  n.pxferj(1, ipt) = n.pyferj(1, ipt) = n.pzferj(1, ipt) = 0.0;
  n.ekferj(1, ipt) = n.ekfexj(1, ipt) = n.pnfrmj(1, ipt) = 0.0;
  NUCFLG.linels = true;
  (void)tx, (void)ty, (void)tz;
}

// Slot k at the surface: it leaves with the energy it has (LBRCTR egiven)
// and the momentum of that energy outside; true when that energy is below
// the mass plus the Coulomb escape threshold (trapped).
bool leave_with_energy(int k, const double u[3], double ethres) {
  Parnuc& p = PARNUC;
  const double m = NUCGE3.akprin;
  LBRCTR.egiven = p.ennuc[k];
  if (LBRCTR.egiven < m + ethres) return true;
  const double pn = std::sqrt(std::max((LBRCTR.egiven - m) * (LBRCTR.egiven + m), 0.0));
  p.pxnucl[k] = pn * u[0], p.pynucl[k] = pn * u[1], p.pznucl[k] = pn * u[2];
  p.pnucl[k] = pn;
  return false;
}

}  // namespace

const StandinNucleus& standin_nucleus() {
  make_sphere();
  return sphere;
}

void bimsel(int kproj, double tx, double ty, double tz, bool& /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  TMPNUC.nsavin = false;
  Nucge2& g = NUCGE2;
  g.cximpc = tx, g.cyimpc = ty, g.czimpc = tz;
  g.pxproj = g.pnucco * tx, g.pyproj = g.pnucco * ty, g.pzproj = g.pnucco * tz;
  NUCGE3.opnopa = 1.0;
  NUCGE3.isfcol = 1;
  last_slot = 0;
  refusals = 0;
  LBRCTR.angmom = 0.0;
  NUCPWI.lllact = 0;
  if (NUCFLG.lpntrg()) {
    single_nucleon_entrance(tx, ty, tz);
    return;
  }
  standin_note(said_nucleus,
               " *** INTRANUCLEAR TRANSPORT: not available yet: straight paths, constant cross sections ***");
  publish_sphere();
  // The projectile's well: the binding of its kind in the target.
  const int kind = kproj == 1 ? 1 : kproj == 8 ? 2 : 3;
  NUCGE3.bndnuc = NUCGE3.bndpot = NUCGEO.bnenrg(kind, CURRPT.iptcur);
  NUCGE2.wllred = 1.0;
  if (kproj != 0 && PART.ich[kproj] > 0 && PARNUC.ekori < NUCGE3.clmbbr) {
    lblwbr = true;
    return;
  }
  enter(tx, ty, tz);
}

void bimnxt(bool& /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  if (NUCFLG.lpntrg()) {
    NUCGE2.bimpct = 1e30;
    return;
  }
  // The projectile's refused collision: a new entrance path, at most 1000
  // times in a row (then the event is given back).
  if (++refusals > 1000) {
    CMBLNC.lresmp = true;
    return;
  }
  const Nucge2& g = NUCGE2;
  enter(g.cximpc, g.cyimpc, g.czimpc);
}

void nwisel(int ikpnwi, bool& /*lbchck*/, bool& ltrppd, double ethres) {
  const Parnuc& p = PARNUC;
  const int k = ikpnwi < 0 ? -ikpnwi : ikpnwi;
  const double x[3] = {p.xstnuc[k], p.ystnuc[k], p.zstnuc[k]};
  double u[3] = {0, 0, 1};
  if (p.pnucl[k] > 0.0) u[0] = p.pxnucl[k] / p.pnucl[k], u[1] = p.pynucl[k] / p.pnucl[k], u[2] = p.pznucl[k] / p.pnucl[k];
  NUCGE2.cximpc = u[0], NUCGE2.cyimpc = u[1], NUCGE2.czimpc = u[2];
  const double l = chord(x, u, sphere.radius);
  last_slot = k, last_ethres = ethres;
  // Leptons and photons cross the nucleus without collisions.
  const bool hadron = PART.iptype[PART.kptoip[NUCGE3.kprin]] != 0;
  double s = ikpnwi > 0 && hadron ? free_path() : 1e30;
  // A trapped particle cannot leave: while nucleons are active it collides
  // somewhere along its path.
  if (ltrppd && ikpnwi > 0 && hadron && s >= l && active(1) + active(2) > 0) s = l * zqrndm();
  if (s < l) {
    ltrppd = false;
    const double y[3] = {x[0] + s * u[0], x[1] + s * u[1], x[2] + s * u[2]};
    partner_at(y);
    return;
  }
  at_surface(x, u, l);
  ltrppd = leave_with_energy(k, u, ethres);
}

void nwinxt(bool& /*lbchck*/, bool& ltrhlp) {
  ltrhlp = false;
  if (NUCFLG.lpntrg()) {
    NUCGE2.bimpct = 1e30;
    return;
  }
  Nucge2& g = NUCGE2;
  const double x[3] = {g.ximptr, g.yimptr, g.zimptr};
  const double u[3] = {g.cximpc, g.cyimpc, g.czimpc};
  const double l = chord(x, u, sphere.radius);
  const double s = free_path();
  if (s < l) {
    const double y[3] = {x[0] + s * u[0], x[1] + s * u[1], x[2] + s * u[2]};
    partner_at(y);
    return;
  }
  at_surface(x, u, l);
  if (last_slot > 0) ltrhlp = leave_with_energy(last_slot, u, last_ethres);
}

}  // namespace zqora
