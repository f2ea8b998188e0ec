// Transport of the optical photons waiting on their stack: each is taken
// off the top and followed through the geometry in straight flights
// between interaction points (absorption, with wavelength shifting into new
// photons, or diffusion), with reflection or refraction at every boundary,
// until it is absorbed, leaves into the black hole or is killed by the time
// cut. The charged particle's view of the step records is kept and given
// back at the end.
#include <algorithm>
#include <cmath>

#include "dedx/dedxtab.h"
#include "geometry/nav_recovery.h"
#include "geometry/navigation.h"
#include "optical/optical.h"
#include "records/cmmdnr.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/rdcycm.h"
#include "records/rrcoun.h"
#include "records/sgtbcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "scoring/hooks.h"

namespace zqora {

namespace {

constexpr double kNoPath = 1000001378000000.1;  // flight length in a medium without interactions
constexpr long kMaxSteps = 10000000;           // steps of one photon
constexpr int kMaxZeroSteps = 1000;            // consecutive steps without length
constexpr int kMaxDiffusionTries = 1000;
constexpr int kMxwsph = 10;  // photons of one wavelength shift

int nblack = 0;    // black-hole messages written
int ntrapped = 0;  // messages on photons stopped after kMaxSteps

// What the transport keeps of the charged particle's view.
struct Saved {
  Trackr trackr;
  Mulbou mulbou;
  TrackerPosition line;  // the tracker's line of the charged step
  Ltclcm ltclcm;
  double ddnear = 0.0;
  bool lkaon0 = false, lkaosl = false;
};
Saved saved;

void save_state() {
  saved.line = TrackerPosition::save();
  saved.trackr = TRACKR;
  saved.mulbou = MULBOU;
  saved.ltclcm = LTCLCM;
  saved.ddnear = CMMDNR.ddnear;
  saved.lkaon0 = SGTBCM.lkaon0;
  saved.lkaosl = SGTBCM.lkaosl;
}

void restore_state() {
  TRACKR = saved.trackr;
  MULBOU = saved.mulbou;
  LTCLCM = saved.ltclcm;
  CMMDNR.ddnear = saved.ddnear;
  SGTBCM.lkaon0 = saved.lkaon0;
  SGTBCM.lkaosl = saved.lkaosl;
  TRACKR.j0trck = 0;
  // The photons' lines leave the tracker's cached intersections stale.
  advance_line_counter();
  saved.line.restore();
}

// One photon in transport.
struct Photon {
  double e = 0.0, om = 0.0, lam = 0.0, wee = 0.0;
  double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0, w = 1.0;
  double px = -2.0, py = 0.0, pz = 0.0;
  double age = 0.0, path = 0.0;
  int llo = 0, louse = 0, npro = 0;
  int mreg = 0, mmat = 0, nsurf = 0;
  int idisc = 0;  // discard flag of the last geometry step
  double sfrhot = 1.0;
  OpticalSide prop;
  Array<double, 1, 11> spar{};
  Array<int, 1, 11> ispa{};
  double tlimit = 0.0;
  long steps = 0;
  int zero_steps = 0;
};

int ph_index() { return TRACKR.iprodc == 2 ? 2 : 1; }

void set_energy(Photon& g, double e) {
  g.e = e;
  g.om = e * OP_EOMEGA;
  g.lam = OP_TWOPIC / g.om;
}

Photon pop() {
  Opphst& s = OPPHST;
  const int i = s.lstopp;
  s.lmxopp = std::max(s.lmxopp, i);
  Photon g;
  set_energy(g, s.poptph[i]);
  g.x = s.xoptph[i], g.y = s.yoptph[i], g.z = s.zoptph[i];
  g.u = s.txopph[i], g.v = s.tyopph[i], g.w = s.tzopph[i];
  g.px = s.txpopp[i], g.py = s.typopp[i], g.pz = s.tzpopp[i];
  g.age = s.agopph[i];
  CMMDNR.ddnear = s.donear[i];
  g.wee = s.wtopph[i];
  g.path = s.cmpopp[i];
  g.llo = s.loopph[i];
  g.louse = s.louopp[i];
  for (int k = 1; k <= 11; ++k) g.spar[k] = s.sparok(k, i), g.ispa[k] = s.ispork(k, i);
  g.npro = s.npropp[i];
  g.mreg = s.nregop[i];
  LTCLCM.mlattc = LTCLCM.newlat = s.nlatop[i];
  s.lstopp = i - 1;
  if (std::fabs(g.px) <= 1.0) {
    const double d = g.px * g.u + g.py * g.v + g.pz * g.w;
    if (d > 2e-13) write_fmt(15, "(A,1PG23.15,A)", {" *** Kasoph: bad original polarization", d, " ***"});
  }
  return g;
}

void enter_region(Photon& g, int mreg) {
  g.mreg = mreg;
  g.mmat = ZQXMAT.medzqx(mreg, ph_index());
  double sfrhio;
  gtrhsc(mreg, sfrhio, g.sfrhot);
  MULBOU.nrgbef = MULBOU.nrgaft = mreg;
}

// The photon as the scoring and the user routines see it.
void describe(const Photon& g) {
  Trackr& t = TRACKR;
  t.jtrack = -1;
  t.etrack = t.ptrack = g.e;
  t.wtrack = t.wscrng = g.wee;
  t.cxtrck = g.u, t.cytrck = g.v, t.cztrck = g.w;
  t.cxtrpl = g.px, t.cytrpl = g.py, t.cztrpl = g.pz;
  t.atrack = g.age;
  t.ltrack = g.llo;
  t.llouse = g.louse;
  t.spausr = g.spar;
  t.ispusr = g.ispa;
  t.cmtrck = g.path;
  t.akshrt = -2.0;
  t.ktrack = 0;
}

// The step record restarts at the photon's point.
void open_step(const Photon& g) {
  Trackr& t = TRACKR;
  t.ntrack = 0;
  t.mtrack = 0;
  t.xtrack[0] = g.x, t.ytrack[0] = g.y, t.ztrack[0] = g.z;
  MULBOU.uold = g.u, MULBOU.vold = g.v, MULBOU.wold = g.w;
  MULBOU.nulttc = 0;
  MULBOU.tslttc[0] = 0.0;
  MULBOU.multtc[0] = LTCLCM.mlattc;
}

void escaped(const Photon& g, int newreg, bool from_geofar) {
  Sumcou& s = SUMCOU;
  const int ip = ph_index();
  const double ew = g.e * g.wee;
  s.wophsc(3, ip) += g.wee;
  s.edpsco(5, ip) += ew;
  if (from_geofar) MULBOU.lnorml = false;
  geoden(211, g.x, g.y, g.z, newreg, ew, 20701, g.llo, ew, 1);
  if (MGDDCM.ledraw) endraw(51, newreg, ew, g.x, g.y, g.z);
}

void time_killed(const Photon& g) {
  Sumcou& s = SUMCOU;
  const int ip = ph_index();
  const double ew = g.e * g.wee;
  s.wophsc(4, ip) += g.wee;
  s.edpsco(9, ip) += ew;
  s.wekill(-1, ip) += g.wee;
  if (MGDDCM.ledraw) endraw(52, g.mreg, ew, g.x, g.y, g.z);
}

void deposit(const Photon& g, double e) {
  const int ip = ph_index();
  const double ew = e * g.wee;
  EVTFLG.loppsc = true;
  SUMCOU.edpsco(2, ip) += ew;
  if (ew > 0.0) geoden(211, g.x, g.y, g.z, g.mreg, ew, 20131, g.llo, ew, 0);
  if (MGDDCM.ledraw) endraw(50, g.mreg, ew, g.x, g.y, g.z);
}

// The photons a wavelength shift makes of the absorbed one; returns the
// energy left unassigned.
double shift_wavelength(const Photon& g) {
  int nw = 0;
  double wv[kMxwsph + 1] = {}, dt[kMxwsph + 1] = {};
  wvlnsh(g.e, g.lam, g.mreg, g.mmat, nw, wv, dt, kMxwsph);
  double left = g.e;
  if (nw < 1) return left;
  nw = std::min(nw, kMxwsph);
  Opphst& s = OPPHST;
  if (s.lstopp + nw > MXOPPH) {
    for (int unit : {11, 15}) {
      write_fmt(unit, "(/,A,I8,A,/)",
                {" *** Optical photon stack overflow in absorption by ", MXOPPH - s.lstopp - nw,
                 ", execution terminated ***"});
    }
    zqstop("", 1);
  }
  for (int j = 0; j < nw; ++j) {
    const int i = ++s.lstopp;
    Sumcou& c = SUMCOU;
    if (c.numoph >= 1000000000) c.numoph = 1, ++c.mumoph;
    else ++c.numoph;
    c.woptph += g.wee;
    const double e = wv[j] > 0.0 ? wv[j] : OP_HC / std::max(std::fabs(wv[j]), 1e-300);
    s.poptph[i] = e;
    s.wtopph[i] = g.wee;
    s.xoptph[i] = g.x, s.yoptph[i] = g.y, s.zoptph[i] = g.z;
    s.nregop[i] = g.mreg;
    s.nlatop[i] = LTCLCM.mlattc;
    s.donear[i] = CMMDNR.ddnear;
    double tx, ty, tz;
    raco(tx, ty, tz);
    s.txopph[i] = tx, s.tyopph[i] = ty, s.tzopph[i] = tz;
    s.txpopp[i] = -2.0, s.typopp[i] = s.tzpopp[i] = 0.0;
    s.agopph[i] = g.age + dt[j];
    s.cmpopp[i] = 0.0;
    s.loopph[i] = g.llo + 1;
    s.louopp[i] = g.louse;
    for (int k = 1; k <= 11; ++k) s.sparok(k, i) = g.spar[k], s.ispork(k, i) = g.ispa[k];
    s.tpropp[i] = left;
    s.apropp[i] = g.age;
    s.lpropp[i] = g.llo;
    s.ipropp[i] = -1;
    s.npropp[i] = g.npro;
    left -= e;
    s.lmxopp = std::max(s.lmxopp, s.lstopp);
  }
  if (left < 0.0) zqabrt("KASOPH", "SECONDARY E > INITIAL E");
  return left;
}

void absorbed(Photon& g) {
  SUMCOU.wophsc(1, ph_index()) += g.wee;
  open_step(g);
  deposit(g, shift_wavelength(g));
}

// Diffusion: a new direction with the (1 + cos^2)/2 distribution about the
// old one, unpolarised.
void diffused(Photon& g) {
  SUMCOU.wophsc(2, ph_index()) += g.wee;
  open_step(g);
  double tx = 0.0, ty = 0.0, tz = 1.0;
  for (int i = 0; i < kMaxDiffusionTries; ++i) {
    raco(tx, ty, tz);
    const double c = tx * g.u + ty * g.v + tz * g.w;
    if (zqrndm() < 0.5 * (1.0 + c * c)) break;
  }
  g.u = tx, g.v = ty, g.w = tz;
  g.px = -2.0, g.py = g.pz = 0.0;
  g.nsurf = 0;
}

// How one flight ended.
enum class End { absorbed, diffused, boundary, escaped, escaped_geo, time_cut, repaired, trapped };

void negative_step_report(const Photon& g, double step) {
  if (step >= -1e-4) return;
  write_fmt(15, "(A,G20.10)", {" Negative tustep=", step});
  write_fmt(15, "(A,A,2I5,5X,A,E15.5)", {" Kasoph: negative tustep!!:", " IJ,MREG=", 1, g.mreg, "E=", g.e});
  write_fmt(15, "(A,3E15.5,A,3E15.5)", {"     Position = ", g.x, g.y, g.z, " Direction = ", g.u, g.v, g.w});
}

// Scores of a step of length `step` ending at the photon's point.
void score_step(const Photon& g, double step) {
  Trackr& t = TRACKR;
  t.mtrack = 1;
  t.dtrack[1] = 0.0;
  t.ctrack = t.ttrack[1] = step;
  if (ZQGSCO.ltrflx) {
    const double xm = 0.5 * (t.xtrack[0] + g.x), ym = 0.5 * (t.ytrack[0] + g.y), zm = 0.5 * (t.ztrack[0] + g.z);
    geotrk(-1, xm, ym, zm, g.mreg, step * g.wee, 20120, g.llo, g.e);
  }
  if (MGDDCM.lddraw) mgdraw(5, g.mreg);
}

// The photon's time runs out within the step: the step ends where the time
// limit is reached, in the region it started in, short of the boundary or
// interaction point it was heading for.
void flight_to_time_limit(Photon& g, double age0, double& step, int& newreg) {
  Trackr& t = TRACKR;
  const double share = time_cut_share(age0, g.age, g.tlimit);
  shorten_step_record(share, g.x, g.y, g.z);
  t.cmtrck -= (1.0 - share) * step;
  step *= share;
  g.age = g.tlimit;
  newreg = g.mreg;
  g.idisc = 0;
  MULBOU.lbndrx = false;
  LTCLCM.newlat = cell_at_length(step);
}

// One flight in the current medium until an interaction, a boundary or an
// end; newreg is the region entered at a boundary.
End flight(Photon& g, int& newreg) {
  const double sigt = g.prop.sigmab + g.prop.sigmdf;
  const bool free = g.mmat == 2 || sigt <= 1e-30 || !(g.sfrhot > 0.0);  // a zero density factor: no interaction
  double amfprs = free ? 1e30 : -std::log(1.0 - zqrndm());
  double rcmres = free ? kNoPath : amfprs / sigt / g.sfrhot;
  double rcmeps = 5.000000000000001e-15 * rcmres;
  EVTFLG.loppsc = false;
  describe(g);
  for (;;) {
    if (++g.steps > kMaxSteps) return End::trapped;
    open_step(g);
    Trackr& t = TRACKR;
    t.cmtrck = g.path;
    double step = rcmres;
    int& idisc = g.idisc;
    idisc = 0;
    newreg = g.mreg;
    LTCLCM.newlat = LTCLCM.mlattc;
    const double x0 = g.x, y0 = g.y, z0 = g.z;
    if (rcmres >= CMMDNR.ddnear) {
      int nfrom = 1;
      geofar(g.x, g.y, g.z, g.u, g.v, g.w, g.mreg, step, idisc, newreg, g.nsurf, nfrom);
      if (idisc > 0) return End::escaped_geo;
    } else {
      g.nsurf = 0;
      MULBOU.tslttc[MULBOU.nulttc] += step;
    }
    prtstp(g.x, g.y, g.z, g.u, g.v, g.w, step, true, false);
    if (step <= 0.0) {
      negative_step_report(g, step);
      g.x = x0, g.y = y0, g.z = z0;
      g.u = MULBOU.uold, g.v = MULBOU.vold, g.w = MULBOU.wold;
      CMMDNR.ddnear = 0.0;
      g.nsurf = 0;
      if (++g.zero_steps > kMaxZeroSteps) {
        write_fmt(15, "(A,I5,A,1P,3E15.5)",
                  {" *** Kasoph: optical photon escaped after", kMaxZeroSteps, " steps without length at", g.x, g.y,
                   g.z});
        return End::escaped;
      }
      return End::repaired;
    }
    g.zero_steps = 0;
    CMMDNR.ddnear -= step;
    MULBOU.lbndrx = newreg != g.mreg;
    const double age0 = g.age;
    g.age += step / g.prop.vgroup;
    if (g.age > g.tlimit) flight_to_time_limit(g, age0, step, newreg);
    g.path += step;
    t.atrack = g.age;
    score_step(g, step);
    if (newreg != g.mreg) return End::boundary;
    if (g.age >= g.tlimit) return End::time_cut;
    if (idisc < 0) return End::escaped;
    amfprs -= g.sfrhot * step * sigt;
    rcmres -= step;
    if (amfprs < 5e-14) return zqrndm() * sigt < g.prop.sigmab ? End::absorbed : End::diffused;
    if (rcmres <= rcmeps) {
      rcmres = free ? kNoPath : amfprs / sigt / g.sfrhot;
      rcmeps = 5.000000000000001e-15 * rcmres;
    }
  }
}

// The user routine of a material with the user-call flag; false when it
// dropped the photon.
bool user_medium(Photon& g) {
  if (!RRCOUN.lmducl[g.mmat]) return true;
  const double u = g.u, v = g.v, w = g.w;
  usrmed(-1, g.e, g.e, g.wee, g.mreg, g.mreg, g.x, g.y, g.z, g.u, g.v, g.w);
  if (u != g.u || v != g.v || w != g.w) g.nsurf = 0;
  return g.wee >= 1e-30;
}

// The photon at a boundary; true when it goes on.
bool at_boundary(Photon& g, int newreg) {
  if (lbxrfl(newreg, g.mreg, g.u, g.v, g.w)) zqabrt("KASOPH", " STOP:KASOPH-LDUMMY");
  const double u = g.u, v = g.v, w = g.w;
  const BoundaryResult r = opbndx(g.u, g.v, g.w, g.px, g.py, g.pz, g.om, g.lam, g.mreg, newreg, g.mmat, g.prop);
  if (r.lphkll) {
    SUMCOU.wophsc(1, ph_index()) += g.wee;
    SUMCOU.edpsco(2, ph_index()) += g.e * g.wee;
    return false;
  }
  if (u != g.u || v != g.v || w != g.w) g.nsurf = 0;  // a new line starts
  if (!r.cross) {
    LTCLCM.mlattc = LTCLCM.mlatm1;
    return true;
  }
  if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(59, g.mreg, newreg, g.x, g.y, g.z);
  if (ZQGSCO.lbxflx) geobdx(-1, g.x, g.y, g.z, g.u, g.v, g.w, g.mreg, newreg, g.wee, 20201, g.llo, g.e);
  if (g.idisc == -1) {
    escaped(g, newreg, false);
    return false;
  }
  if (g.age >= g.tlimit) {
    time_killed(g);
    return false;
  }
  enter_region(g, newreg);
  g.prop = r.beyond;
  if (!user_medium(g)) return false;
  if (g.mmat == 1) {
    escaped(g, newreg, false);
    return false;
  }
  return true;
}

void trapped_photon(Photon& g) {
  if (ntrapped < 10) {
    ++ntrapped;
    write_fmt(15, "(A,I9,A,1P,3E15.5)",
              {" *** Kasoph: optical photon stopped after", static_cast<int>(kMaxSteps),
               " steps, absorbed at", g.x, g.y, g.z});
  }
  absorbed(g);
}

// Follow one photon from its current region to its end.
void follow(Photon& g) {
  bool fresh = true;  // the medium's properties are to be computed
  for (;;) {
    if (fresh) cmoppr(g.om, g.lam, g.mmat, g.prop.sigmab, g.prop.sigmdf, g.prop.rfindx, g.prop.vgroup);
    fresh = true;
    int newreg = g.mreg;
    switch (flight(g, newreg)) {
      case End::absorbed: absorbed(g); return;
      case End::trapped: trapped_photon(g); return;
      case End::diffused: diffused(g); break;
      case End::escaped: escaped(g, newreg, false); return;
      case End::escaped_geo: escaped(g, newreg, true); return;
      case End::time_cut: time_killed(g); return;
      case End::repaired:
        enter_region(g, newreg);
        if (g.mmat == 1) {
          escaped(g, newreg, false);
          return;
        }
        break;
      case End::boundary:
        if (!at_boundary(g, newreg)) return;
        fresh = false;
        break;
    }
  }
}

// One photon from the top of the stack.
void transport_one() {
  Photon g = pop();
  const Cmtime& c = CMTIME;
  g.tlimit = c.tctffp[7] + c.tstart + c.tdelap[7];
  enter_region(g, g.mreg);
  if (!user_medium(g)) return;
  if (g.e <= 5e-16) return;
  if (g.mmat == 1) {
    if (nblack < 11) {
      ++nblack;
      write_free(11);
      write_free(11, {" **** Optical photon in the black hole!!", "     Position", static_cast<float>(g.x),
                      static_cast<float>(g.y), static_cast<float>(g.z), " ****"});
    }
    escaped(g, g.mreg, false);
    return;
  }
  if (g.age >= g.tlimit) {
    time_killed(g);
    return;
  }
  follow(g);
}

}  // namespace

void kasoph(int lsvall) {
  (void)lsvall;  // the whole step record is kept either way
  if (OPPHST.lstopp < 1) return;
  rsevfl();
  save_state();
  SGTBCM.lkaon0 = SGTBCM.lkaosl = false;
  Trackr& t = TRACKR;
  t.ktrack = 0;
  t.zfftrk = t.zfrttk = 0.0;
  t.lfsssc = false;
  Mulbou& m = MULBOU;
  m.llda = m.lagain = m.lstnew = m.lsense = m.lsnsct = m.lplgnl = m.lmgnmv = false;
  t.iprodc = RDCYCM.lrddcy ? 2 : 1;
  while (OPPHST.lstopp > 0) transport_one();
  restore_state();
}

}  // namespace zqora
