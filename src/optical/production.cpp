// Production of optical photons along the step of a charged particle:
// the entry propph, the Cherenkov generator crnkvp and the scintillation
// generator scntlp. Both walk along the step in TRACKR as a Poisson process
// in path length (energy, momentum and age followed point by point), push
// their photons on the optical-photon stack and have the transport empty
// it when it is about to overflow. The walk ends where the particle's age
// reaches its time cut-off: the particle does not shine beyond it.
#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "optical/optical.h"
#include "records/cmmdnr.h"
#include "records/fheavy.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kYield = 369810071977.6781;  // alpha/(hbar c): Cherenkov photons per GeV per cm
constexpr double kTiny = 1e-30;

double exp_path() { return -std::log(1.0 - zqrndm()); }

int material_of(int mreg) { return ZQXMAT.medzqx(mreg, TRACKR.iprodc == 2 ? 2 : 1); }

// Mass and charge of the particle of the step.
void particle_mass_charge(double& mass, double& charge) {
  const int j = TRACKR.jtrack;
  if (j < -6 && j >= -30) {
    mass = FHEAVY.amnhea[-j];
    charge = FHEAVY.icheav[-j];
  } else if (j >= -6 && j <= 64) {
    mass = PAPROP.am[j];
    charge = PAPROP.ichrge[j];
  } else {
    mass = charge = 0.0;
  }
}

double momentum(double e, double mass) { return std::sqrt(std::max(0.0, (e - mass) * (e + mass))); }

// The boundary normal at the end of the charged step is cached before the
// photons of the stack reuse the step record; then they are transported.
void flush(int mreg, int newreg) {
  lbxrfl(newreg, mreg, 0.0, 0.0, 1.0);
  kasoph(1);
}

// The optical photon count, carried into billions.
void count_photon(double wee) {
  Sumcou& s = SUMCOU;
  if (s.numoph >= 1000000000) {
    s.numoph = 1;
    ++s.mumoph;
  } else {
    ++s.numoph;
  }
  s.woptph += wee;
}

// The walk along the step, shared by both generators.
struct Walk {
  int mreg = 0, newreg = 0;
  double mass = 0.0, charge = 0.0;
  bool equal_counts = false;  // one deposit per segment
  double deposit = 0.0;       // the deposits of the step
  double crvcrr = 1.0;        // curved over straight length
  int ntrkcr = 1, ntrkld = 0;
  double trnrsd = 0.0, dedxcr = 0.0, trused = 0.0, trintr = 0.0;
  double etrkcr = 0.0, ptrkcr = 0.0, etintr = 0.0, ptintr = 0.0, atrkcr = 0.0;
  double tlimit = 1e30;  // the particle's time cut-off
  int latccr = 0, irltcr = 0;
  double u = 0.0, v = 0.0, w = 1.0, tuvwcr = 0.0;  // chord of segment ntrkld
  bool along_z = true;
  double cost0 = 1.0, sint0 = 0.0, cosp0 = 1.0, sinp0 = 0.0;
  double x = 0.0, y = 0.0, z = 0.0;  // the last emission point

  // Sums over the step; false when it has no length.
  bool measure() {
    const Trackr& t = TRACKR;
    equal_counts = t.mtrack == t.ntrack;
    deposit = 0.0;
    for (int i = 1; i <= t.mtrack; ++i) deposit += t.dtrack[i];
    double len = 0.0;
    for (int i = 1; i <= t.ntrack; ++i) len += t.ttrack[i];
    if (t.ntrack < 1 || len <= 0.0 || t.ctrack <= 0.0) return false;
    crvcrr = t.ctrack / len;
    return true;
  }

  void start() {
    const Trackr& t = TRACKR;
    atrkcr = t.atrack;
    tlimit = CMTIME.tcutof;
    trused = trintr = 0.0;
    latccr = MULBOU.multtc[0];
    irltcr = 0;
    etrkcr = etintr = t.etrack;
    ptrkcr = ptintr = t.ptrack;
    ntrkcr = 1;
    ntrkld = 0;
    trnrsd = crvcrr * t.ttrack[1];
    dedxcr = equal_counts && trnrsd > 0.0 ? t.dtrack[1] / trnrsd : deposit / t.ctrack;
    x = t.xtrack[0], y = t.ytrack[0], z = t.ztrack[0];
  }

  // Enter the next segment; false at the end of the step.
  bool next_segment() {
    const Trackr& t = TRACKR;
    if (ntrkcr >= t.ntrack) return false;
    ++ntrkcr;
    trnrsd = crvcrr * t.ttrack[ntrkcr];
    if (equal_counts) dedxcr = trnrsd > 0.0 ? t.dtrack[ntrkcr] / trnrsd : 0.0;
    return true;
  }

  // Consume the rest of the current segment.
  void finish_segment() {
    etrkcr -= dedxcr * trnrsd;
    trintr += trnrsd;
  }

  // Move d within the current segment, then the age since the last point.
  void advance_within(double d) {
    trnrsd -= d;
    etrkcr -= dedxcr * d;
    ptrkcr = momentum(etrkcr, mass);
    const double l = trintr + d;
    double delta;
    if (etintr - etrkcr > 2e-15 * etrkcr) delta = (ptintr - ptrkcr) / ((etintr - etrkcr) / l);
    else delta = ptrkcr > 0.0 ? l * etrkcr / ptrkcr : 0.0;
    atrkcr += delta / OP_CLIGHT;
    ptintr = ptrkcr;
    etintr = etrkcr;
    trintr = 0.0;
  }

  // The particle's time ran out before the point reached: the step the
  // transport keeps ends there, and so does the light.
  bool out_of_time() const { return atrkcr > tlimit; }

  // The emission point on segment ntrkcr, with the segment's chord cached.
  void emission_point() {
    const Trackr& t = TRACKR;
    const int n = ntrkcr;
    if (n != ntrkld) {
      ntrkld = n;
      const double dx = t.xtrack[n] - t.xtrack[n - 1], dy = t.ytrack[n] - t.ytrack[n - 1],
                   dz = t.ztrack[n] - t.ztrack[n - 1];
      tuvwcr = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (tuvwcr > 0.0) u = dx / tuvwcr, v = dy / tuvwcr, w = dz / tuvwcr;
      else u = v = 0.0, w = 1.0;
      cost0 = w;
      along_z = u * u + v * v < 2.5e-31;
      if (!along_z) {
        sint0 = std::sqrt(u * u + v * v);
        cosp0 = u / sint0;
        sinp0 = v / sint0;
      }
    }
    const double seg = t.ttrack[n];
    const double rest = seg > 0.0 ? tuvwcr * trnrsd / crvcrr / seg : 0.0;
    x = t.xtrack[n] - rest * u;
    y = t.ytrack[n] - rest * v;
    z = t.ztrack[n] - rest * w;
  }

  // The lattice cell at the emission point.
  int lattice_cell() {
    const Mulbou& m = MULBOU;
    if (m.nulttc <= 0) return latccr;
    const double tt = trused / crvcrr;
    if (tt <= m.tslttc[irltcr]) return latccr = m.multtc[irltcr];
    for (int l = irltcr + 1; l <= m.nulttc; ++l) {
      if (tt <= m.tslttc[l]) {
        irltcr = l;
        return latccr = m.multtc[l];
      }
    }
    return latccr;
  }

  // Turn a direction given about the segment's chord into the global frame.
  void to_global(double up, double vp, double wp, double& tx, double& ty, double& tz) const {
    if (along_z) {
      tx = up, ty = vp, tz = wp * cost0;
      return;
    }
    tx = up * cosp0 * cost0 - vp * sinp0 + wp * cosp0 * sint0;
    ty = up * sinp0 * cost0 + vp * cosp0 + wp * sinp0 * sint0;
    tz = wp * cost0 - up * sint0;
  }
};

// The fields of a new stack entry every producer fills alike; returns its
// index.
int push_common(double e, double donear, double x, double y, double z, int mreg, int lat, double age,
                double parent_age, double mass) {
  Opphst& s = OPPHST;
  const Trackr& t = TRACKR;
  const int i = ++s.lstopp;
  s.lmxopp = std::max(s.lmxopp, i);
  count_photon(t.wtrack);
  s.poptph[i] = e;
  s.donear[i] = donear;
  s.xoptph[i] = x, s.yoptph[i] = y, s.zoptph[i] = z;
  s.nregop[i] = mreg;
  s.nlatop[i] = lat;
  s.wtopph[i] = t.wtrack;
  s.agopph[i] = age;
  s.cmpopp[i] = 0.0;
  s.loopph[i] = t.ltrack + 1;
  s.louopp[i] = t.llouse;
  for (int k = 1; k <= 11; ++k) {
    s.sparok(k, i) = t.spausr[k];
    s.ispork(k, i) = t.ispusr[k];
  }
  s.tpropp[i] = t.etrack - mass;
  s.apropp[i] = parent_age;
  s.lpropp[i] = t.ltrack;
  s.ipropp[i] = t.jtrack;
  s.npropp[i] = 0;
  return i;
}

// --- Cherenkov -----------------------------------------------------------------

struct Cherenkov {
  Walk walk;
  int m = 0;
  bool lemagn = false;
  double ddnear = 0.0;
  double sinmax = 0.0;  // the largest sin^2 theta still possible
  double sigma = 0.0;   // the proposal rate (photons per cm)
  double dedxck = 0.0;
  int nprod = 0;

  double beta_n() const { return walk.ptrkcr / walk.etrkcr * OPPHCM.rmxcer[m]; }
  static double sin2(double bn) { return (bn * bn - 1.0) / (bn * bn); }

  // Stack one photon of energy e at the emission point; false when the
  // photon falls outside the step in a field.
  bool emit(double e, double betap) {
    Walk& k = walk;
    k.emission_point();
    const int lat = k.lattice_cell();
    if (lemagn && k.ntrkcr == TRACKR.ntrack && k.newreg != k.mreg) {
      const Ltclcm saved = LTCLCM;
      double x = k.x, y = k.y, z = k.z, tx = k.u, ty = k.v, tz = k.w;
      int nreg = k.newreg, nrold = k.newreg, idisc = 0;
      geomag(x, y, z, tx, ty, tz, nreg, nrold, idisc);
      LTCLCM = saved;
      if (nreg == k.newreg) return false;
    }
    const Trackr& t = TRACKR;
    const double donear = lemagn ? 0.0 : std::max(0.0, ddnear - t.ctrack + k.trused);
    const int i = push_common(e, donear, k.x, k.y, k.z, k.mreg, lat, k.atrkcr, k.atrkcr, k.mass);
    Opphst& s = OPPHST;
    const double cost = 1.0 / betap;
    const double sint = std::sqrt((1.0 - cost) * (1.0 + cost));
    double sfe, cfe;
    sfecfe(sfe, cfe);
    double tx, ty, tz;
    k.to_global(sint * cfe, sint * sfe, cost, tx, ty, tz);
    s.txopph[i] = tx, s.tyopph[i] = ty, s.tzopph[i] = tz;
    const double px = (k.u - cost * tx) / sint, py = (k.v - cost * ty) / sint, pz = (k.w - cost * tz) / sint;
    s.txpopp[i] = px, s.typopp[i] = py, s.tzpopp[i] = pz;
    const double dot = px * tx + py * ty + pz * tz;
    if (dot > 2e-13) write_fmt(15, "(A,1PG23.15,A)", {" *** Crnkvp: bad polarization", dot, " ***"});
    double pxcr = e * tx, pycr = e * ty, pzcr = e * tz, ephsmp = e, x = k.x, y = k.y, z = k.z, age = k.atrkcr;
    double pox = px, poy = py, poz = pz, wee = t.wtrack;
    pshckp(pxcr, pycr, pzcr, ephsmp, x, y, z, age, pox, poy, poz, wee, t.llouse);
    ++nprod;
    return true;
  }

  void finish() { ustckv(nprod, walk.mreg, walk.x, walk.y, walk.z); }

  // Thinning at the new point: false when the particle fell below threshold.
  bool rescale(double& q) {
    const double bn = beta_n();
    if (bn <= 1.0) return false;
    const double s = sin2(bn);
    q = s / sinmax;
    sigma *= q;
    sinmax = s;
    return true;
  }

  // One candidate; false when the walk ends.
  bool candidate() {
    Walk& k = walk;
    const Opphcm& o = OPPHCM;
    double d = exp_path() / sigma;
    k.trused += d;
    if (k.trused >= TRACKR.ctrack) return false;
    while (k.trnrsd < d) {
      k.finish_segment();
      d -= k.trnrsd;
      if (!k.next_segment()) return false;
    }
    k.advance_within(d);
    if (k.out_of_time()) return false;
    double q;
    if (!rescale(q)) return false;
    const double xi = zqrndm();
    if (xi >= q) return true;
    const double e = o.emncer[m] + (xi / q) * (o.emxcer[m] - o.emncer[m]);
    const double om = e * OP_EOMEGA, lam = OP_TWOPIC / om;
    const double n = foptpr(1, lam, om, m);
    const double betap = n * k.ptrkcr / k.etrkcr;
    if (betap <= 1.0) return true;
    const double s2 = (betap + 1.0) * (betap - 1.0) / (betap * betap);
    const double acc = foptsn(lam, om) * (s2 / sinmax) / o.opsnmx;
    if (zqrndm() >= acc) return true;
    if (!emit(e, betap)) return false;
    k.etrkcr -= e;
    k.etintr = k.etrkcr;
    dedxck += e;
    k.trintr = 0.0;
    k.ptrkcr = k.ptintr = momentum(k.etrkcr, k.mass);
    return rescale(q);
  }
};

// --- Scintillation -------------------------------------------------------------

// The sensitivity of line k of material m, computed at first use.
double line_sensitivity(int k, int m) {
  Opphcm& o = OPPHCM;
  if (o.sscint(k, m) < -0.5) {
    if (o.fscint(k, m) > 0.0 && o.escint(k, m) > 0.0) {
      const double om = o.escint(k, m) * OP_EOMEGA;
      o.sscint(k, m) = foptsn(OP_TWOPIC / om, om);
    } else {
      o.sscint(k, m) = 0.0;
    }
  }
  return o.sscint(k, m);
}

bool line_active(int k, int m) { return OPPHCM.fscint(k, m) * line_sensitivity(k, m) > 0.0; }

double line_delay(int k, int m) {
  const Opphcm& o = OPPHCM;
  return o.ltscnt(k, m) ? exp_path() * o.tscint(k, m) : 0.0;
}

void push_scintillation(double e, double donear, double x, double y, double z, int mreg, int lat, double age,
                        double parent_age, double mass) {
  const int i = push_common(e, donear, x, y, z, mreg, lat, age, parent_age, mass);
  Opphst& s = OPPHST;
  double tx, ty, tz;
  raco(tx, ty, tz);
  s.txopph[i] = tx, s.tyopph[i] = ty, s.tzopph[i] = tz;
  s.txpopp[i] = -2.0, s.typopp[i] = s.tzpopp[i] = 0.0;
}

void point_deposit(int mreg, int newreg, double ddnear, int m, double mass, double& dedxsc, double& avddsc) {
  const Opphcm& o = OPPHCM;
  const Trackr& t = TRACKR;
  const double d = t.dtrack[1];
  avddsc = 0.0;
  if (d < kTiny) return;
  double sigmsq = 0.0, enemin = 0.0, enesmp = 0.0;
  int nempho[4] = {0, 0, 0, 0}, nempht = 0;
  for (int k = 1; k <= 3; ++k) {
    if (!line_active(k, m)) continue;
    const double ek = o.escint(k, m);
    // The light expected of the line, as along a track: the count below is
    // corrected towards it, so it carries the sensitivity the count was
    // drawn with.
    avddsc += o.sscint(k, m) * o.fscint(k, m) * d;
    const double mu = o.sscint(k, m) * o.fscint(k, m) * d / ek;
    nempho[k] = ipoids(mu);
    nempht += nempho[k];
    sigmsq += mu * ek * ek;
    enesmp += ek * nempho[k];
    enemin = ek * (mu + std::max(std::sqrt(mu), 2.0));
  }
  double deltae = std::min(2.0 * std::sqrt(sigmsq), d - avddsc);
  deltae = std::max(deltae, enemin);
  deltae = std::min(deltae, 0.999999999999999 * (d - avddsc));
  double r = -1.0;
  if (avddsc - deltae >= enesmp && enesmp > 0.0) r = (avddsc - deltae) / enesmp;
  else if (enesmp >= avddsc + deltae) r = (avddsc + deltae) / enesmp;
  if (r >= 0.0) {
    for (int k = 1; k <= 3; ++k) nempho[k] = static_cast<int>(nempho[k] * r);
  }
  if (OPPHST.lstopp > MXOPPH - nempht) flush(mreg, newreg);
  for (int k = 1; k <= 3; ++k) {
    for (int j = 0; j < nempho[k]; ++j) {
      if (OPPHST.lstopp >= MXOPPH) flush(mreg, newreg);
      const double delay = line_delay(k, m);
      if (mreg != newreg) zqabrt("SCNTLP", "STOP:REGION-CHANGE");
      push_scintillation(o.escint(k, m), ddnear, t.xtrack[0], t.ytrack[0], t.ztrack[0], mreg, LTCLCM.mlattc,
                         t.atrack + delay, t.atrack, mass);
      dedxsc += o.escint(k, m);
    }
  }
  if (d >= deltae + avddsc) avddsc = dedxsc;
}

struct Scintillation {
  Walk walk;
  int m = 0;
  double ddnear = 0.0;
  double sigmsc[4] = {0.0, 0.0, 0.0, 0.0};
  double sigma = 0.0;
  double dedxsc = 0.0;

  void rates() {
    const Opphcm& o = OPPHCM;
    sigma = 0.0;
    for (int k = 1; k <= 3; ++k) {
      sigmsc[k] = line_active(k, m) ? o.sscint(k, m) * o.fscint(k, m) * walk.dedxcr / o.escint(k, m) : 0.0;
      sigma += sigmsc[k];
    }
  }

  int choose_line() const {
    const double r = zqrndm() * sigma;
    if (sigmsc[1] > r) return 1;
    if (sigmsc[2] > r - sigmsc[1]) return 2;
    if (sigmsc[3] > r - sigmsc[1] - sigmsc[2]) return 3;
    zqabrt("SCNTLP", "NO SC. PHOTON ENERGY SELECTED");
  }

  // One photon; false when the walk ends.
  bool candidate() {
    Walk& k = walk;
    const double ctrack = TRACKR.ctrack;
    double d = exp_path() / std::max(sigma, kTiny);
    while (k.trnrsd < d) {
      k.finish_segment();
      k.trused += k.trnrsd;
      d -= k.trnrsd;
      if (!k.next_segment()) return false;
      const double old = std::max(sigma, kTiny);  // the rate the distance was drawn with
      rates();
      d *= old / std::max(sigma, kTiny);
      if (k.trused + d >= ctrack) return false;
    }
    if (k.trused + d >= ctrack) return false;
    k.trused += d;
    k.advance_within(d);
    if (k.out_of_time()) return false;
    const int line = choose_line();
    const Opphcm& o = OPPHCM;
    const double e = o.escint(line, m);
    const double delay = line_delay(line, m);
    k.emission_point();
    const int lat = k.lattice_cell();
    const double donear = std::max(0.0, ddnear - ctrack + k.trused);
    push_scintillation(e, donear, k.x, k.y, k.z, k.mreg, lat, k.atrkcr + delay, k.atrkcr, k.mass);
    dedxsc += e;
    k.trintr = 0.0;
    k.ptintr = k.ptrkcr;
    k.etintr = k.etrkcr;
    return true;
  }
};

void track_step(Scintillation& sc, double& avddsc) {
  Walk& k = sc.walk;
  const Opphcm& o = OPPHCM;
  if (!k.measure() || k.deposit < kTiny) {
    avddsc = 0.0;
    return;
  }
  avddsc = 0.0;
  for (int j = 1; j <= 3; ++j) {
    if (!line_active(j, sc.m)) continue;
    avddsc += o.sscint(j, sc.m) * o.fscint(j, sc.m) * k.deposit;
  }
  k.start();
  sc.rates();
  const double cs = TRACKR.ctrack * sc.sigma;
  const long n = std::lround(cs) + 3 * std::lround(std::sqrt(cs)) + 15;
  if (OPPHST.lstopp > MXOPPH - n) flush(k.mreg, k.newreg);
  for (;;) {
    if (OPPHST.lstopp >= MXOPPH) flush(k.mreg, k.newreg);
    if (!sc.candidate()) return;
  }
}

}  // namespace

void crnkvp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxck) {
  dedxck = 0.0;
  Opphcm& o = OPPHCM;
  const Trackr& t = TRACKR;
  const int m = material_of(mreg);
  if (o.rmxcer[m] < 0.0) o.rmxcer[m] = rfndmx(m);
  if (t.etrack <= 0.0) return;
  const double bn = t.ptrack / t.etrack * o.rmxcer[m];
  if (bn <= 1.0) return;
  Cherenkov c;
  c.m = m;
  c.lemagn = lemagn;
  c.ddnear = ddnear;
  Walk& k = c.walk;
  k.mreg = mreg, k.newreg = newreg;
  particle_mass_charge(k.mass, k.charge);
  if (!k.measure()) return;
  c.sinmax = Cherenkov::sin2(bn);
  c.sigma = c.sinmax * k.charge * k.charge * kYield * o.opsnmx * (o.emxcer[m] - o.emncer[m]);
  if (!(c.sigma > 0.0)) return;
  const double cs = t.ctrack * c.sigma;
  const long n = std::min(2000L, std::lround(cs) + 3 * std::lround(std::sqrt(cs)) + 10);
  if (OPPHST.lstopp > MXOPPH - n) flush(mreg, newreg);
  k.start();
  if (OPPHST.lstopp >= MXOPPH) flush(mreg, newreg);
  while (c.candidate()) {
    if (OPPHST.lstopp >= MXOPPH) flush(mreg, newreg);
  }
  c.finish();
  dedxck = c.dedxck;
}

void scntlp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxsc, double& avddsc) {
  if (lemagn) zqabrt("SCNTLP", " STOP:LEMAGN-NOT-YET-IMPLEMENTED");
  const Trackr& t = TRACKR;
  if (t.lt1trk != t.lt2trk) zqabrt("SCNTLP", " STOP:LT1TRK.NE.LT2TRK-NOT-YET-IMPLEMENTED");
  dedxsc = 0.0;
  const int m = material_of(mreg);
  double mass, charge;
  particle_mass_charge(mass, charge);
  if (t.ntrack < 1) {
    point_deposit(mreg, newreg, ddnear, m, mass, dedxsc, avddsc);
    return;
  }
  Scintillation sc;
  sc.m = m;
  sc.ddnear = ddnear;
  sc.walk.mreg = mreg, sc.walk.newreg = newreg;
  sc.walk.mass = mass, sc.walk.charge = charge;
  track_step(sc, avddsc);
  dedxsc = sc.dedxsc;
}

void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc, double& avddsc,
            int istppn, double xpos, double ypos, double zpos) {
  const int m = material_of(mreg);
  // The photons start with the safety the caller knows at the end of its
  // step (the shower engine keeps its own, not the one in CMMDNR).
  const double ddnear = dnnear;
  const double kept = CMMDNR.ddnear;
  const Opphcm& o = OPPHCM;
  if (o.lcrnkv[m] && istppn < 1) crnkvp(mreg, newreg, ddnear, lemagn, dedxck);
  else dedxck = 0.0;
  if (!o.lscntl[m]) {
    dedxsc = avddsc = 0.0;
    CMMDNR.ddnear = kept;
    return;
  }
  Trackr& t = TRACKR;
  if (istppn > 1) {
    const double d1 = t.dtrack[1], wt = t.wtrack, x0 = t.xtrack[0], y0 = t.ytrack[0], z0 = t.ztrack[0];
    const int nt = t.ntrack;
    t.ntrack = 0;
    t.dtrack[1] = dedxsc;
    t.wtrack = t.wscrng;
    t.xtrack[0] = xpos, t.ytrack[0] = ypos, t.ztrack[0] = zpos;
    scntlp(mreg, newreg, ddnear, lemagn, dedxsc, avddsc);
    t.dtrack[1] = d1, t.wtrack = wt, t.xtrack[0] = x0, t.ytrack[0] = y0, t.ztrack[0] = z0;
    t.ntrack = nt;
  } else {
    scntlp(mreg, newreg, ddnear, lemagn, dedxsc, avddsc);
  }
  CMMDNR.ddnear = kept;
}

}  // namespace zqora
