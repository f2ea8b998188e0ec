// Energy loss over a step: the mean loss from the tables, with sub-steps
// where the stopping power changes too much and a floor at 0.9 of the
// transport threshold, or, with fluctuations on, a sampled loss per
// sub-step with the explicit deposits placed along the track.
#include <algorithm>
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/alldlt.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.93149432;

// Rates of the three non-ionising quantities at one point.
struct Rates {
  double n = 0, r = 0, d = 0;
};

// True when none of the three rates is asked for (the input fixes the
// switches): they then stay 0, as dedx would leave them.
bool no_rates() {
  const Zqgsco& s = ZQGSCO;
  return !s.luniel && !s.lrniel && !s.lredpa;
}

// A momentum asked for once in the step (once) is not looked up among the
// step's earlier requests nor kept for later ones.
double dedx_at(int ij, double p, int imat, bool lean, Rates& g, bool once = false) {
  if (lean) return once ? dedx_ionisation_once(ij, p, imat) : dedx_ionisation(ij, p, imat);
  const Zqgsco& s = ZQGSCO;
  return dedx(ij, p, imat, s.luniel, s.lrniel, s.lredpa, g.n, g.r, g.d);
}

void add_mean(double len, const Rates& a, const Rates& b, double& deniel, double& denire, double& derdpa) {
  deniel -= len * (a.n + b.n) / 2.0;
  denire -= len * (a.r + b.r) / 2.0;
  derdpa -= len * (a.d + b.d) / 2.0;
}

// Energy lost between momenta p0 and p of a particle of mass m.
double energy_lost(double p0, double p, double m, double e0, double eke) {
  if (p > 1e4 * m) return (p0 - p) * (1.0 - m * m / (2.0 * p0 * p));
  if (p > 1e-3 * m) return e0 - std::sqrt(p * p + m * m);
  const double q = p * p / (m * m);
  return eke - m * (q / 2.0 - q * q / 8.0);
}

// Cumulative segment lengths of the current step for the deposit positions.
Array<double, 0, MXTRCK> cumttr{};
int nstart = 1;
double crvcrr = 1.0;
double rndbuf[MXALLD];
int rndidx[MXALLD];

// The sampled loss of a step with fluctuations (enionf's steps), for a
// charged particle: the caller has set the non-ionising parts to 0.
[[gnu::always_inline]] inline double sampled_loss(int ij, double zeff, double& pla, double eke, double step, int imat,
                                                  double& deniel, double& denire, double& derdpa);

}  // namespace

void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke, double& deniel,
           double& denire, double& derdpa) {
  deke = deniel = denire = derdpa = 0.0;
  if (PAPROP.ichrge[ij] == 0) return;
  if (ENLSSF.landfl[imat]) {
    deke = sampled_loss(ij, zeff, pla, eke, step, imat, deniel, denire, derdpa);
    return;
  }
  // Mean-loss road.
  ALLDLT.nalldl = 0;
  ALLDLT.lalldl = false;
  const double m = PAPROP.am[ij];
  const double e0 = m + eke, p0 = pla;
  const bool lean = no_rates();
  Rates g0, g1;
  const double dpdx0 = dedx_at(ij, p0, imat, lean, g0);
  const double pthr = 0.9 * THRSCM.pthrij[ij];
  double pel = p0 + dpdx0 * step;
  if (pthr > pel) pel = pthr - 0.00002;
  double dpdx1 = dedx_at(ij, pel, imat, lean, g1);
  const double defrac = MULHD.estepf[imat];
  // The tables never give 0 for a charged particle; a zero start rate is
  // treated as no change along the step.
  const double dededx = dpdx0 != 0.0 ? -std::fabs(dpdx1 - dpdx0) / dpdx0 : 0.0;
  const bool lniels = ZQGSCO.lniels;
  if (dededx <= defrac) {
    const double dpdxj = (dpdx0 + dpdx1) / 2.0;
    const double pn = p0 + dpdxj * step;
    if (pn < pthr) {
      const double s = (p0 - pthr) / (-dpdxj);
      if (0.999999 * step > s) step = s;
      pla = pthr;
    } else {
      pla = pn;
    }
    if (lniels) add_mean(step, g0, g1, deniel, denire, derdpa);
  } else {
    // Sub-steps, each at the mean of the rates at its start and at its end
    // as the start rate predicts it (the rule of the undivided step). The
    // rate at a sub-step's predicted end serves as the next one's start
    // rate. Sub-steps at their start rate alone lose too little wherever
    // the stopping power grows along the step: 100 MeV protons went 2 %
    // beyond their range in water.
    const int ndtest = static_cast<int>(std::lround(dededx / defrac)) + 3;
    const double sstep = step / ndtest;
    double pprev = p0, dpdxk = dpdx0;
    Rates gk = g0;
    bool floor = false;
    for (int i = 1; i <= ndtest && !floor; ++i) {
      const double pe = pprev + dpdxk * sstep;
      Rates ge;
      const double dpdxe = pe < pthr ? 0.0 : dedx_at(ij, pe, imat, lean, ge);
      const double pi = pprev + (dpdxk + dpdxe) / 2.0 * sstep;
      if (pe < pthr || pi < pthr) {
        Rates gf;
        const double dpdxf = dedx_at(ij, pthr, imat, lean, gf);
        const double dpdxj = (dpdxk + dpdxf) / 2.0;
        const double s = (pprev - pthr) / (-dpdxj);
        const double last = s >= sstep ? sstep : s;
        step = (i - 1) * sstep + last;
        pla = pthr;
        if (lniels) add_mean(last, gk, gf, deniel, denire, derdpa);
        floor = true;
      } else {
        if (lniels) add_mean(sstep, gk, ge, deniel, denire, derdpa);
        pprev = pi;
        dpdxk = dpdxe;
        gk = ge;
      }
    }
    if (!floor) pla = pprev;
  }
  deke = energy_lost(p0, pla, m, e0, eke);
}

namespace {

double sampled_loss(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
                    double& denire, double& derdpa) {
  ALLDLT.nalldl = 0;
  ALLDLT.lalldl = false;
  Dpdxcm& d = DPDXCM;
  const double m = PAPROP.am[ij];
  const double p0 = pla, eke0 = eke, e0 = m + eke;
  const bool lean = no_rates();
  Rates gc, gn;
  const double dpdx0 = dedx_at(ij, p0, imat, lean, gc);
  double dpdxcr = dpdx0, pcurr = p0, ekcurr = eke, etcurr = e0;
  const double dptot = dpdx0 * step;
  const double dpfrac = std::min(MULHD.estepf[imat], 0.07 * ekcurr * e0 / (p0 * p0));
  int idstep = 1;
  if (std::fabs(dptot) > dpfrac * p0) idstep = static_cast<int>(round_count(1.2 * std::fabs(dptot) / (dpfrac * p0))) + 1;
  const double stepid = step / idstep;
  int ifldst = d.msdpdx[imat] % 10;
  double elosst = 0.0, steptt = 0.0;
  const bool lniels = ZQGSCO.lniels;
  auto stop = [&]() {
    pla = 0.0;
    if (lniels) {
      const double nfull = fmniel(m / kAmu, PAPROP.ichrge[ij], imat, eke0);
      deniel = nfull;
      // With no NIEL rate at the current point the ratios are undefined:
      // the restricted NIEL and the damage energy are then taken as 0.
      denire = gc.n != 0.0 ? nfull * gc.r / gc.n : 0.0;
      derdpa = gc.n != 0.0 ? nfull * gc.d / gc.n : 0.0;
    }
    return eke0;
  };
  for (int i = 1; i <= idstep; ++i) {
    const double deltap = stepid * dpdxcr;
    double pendst = pcurr + deltap;
    if (pendst <= 0.0) return stop();
    // Only a single sub-step's end can be the momentum the step's plan asked for.
    const double dpdxen = dedx_at(ij, pendst, imat, lean, gn, idstep > 1);
    // 1/(dp/dx) linear in p between the two points.
    const double bcoff = (dpdxcr - dpdxen) / (dpdxcr * dpdxen * deltap);
    const double ahelp = 2.0 * stepid * dpdxcr;
    const double deltsq = 1.0 + ahelp * dpdxcr * bcoff;
    if (deltsq < 0.0) return stop();
    const double dlt = ahelp / (1.0 + std::sqrt(deltsq));
    pendst = pcurr + dlt;
    double deltae;
    if (0.01 * pcurr > -dlt) {
      deltae = -(dlt / etcurr) * (pcurr + (dlt / 2.0) * (m / etcurr) * (m / etcurr) * (1.0 - pcurr * dlt / (etcurr * etcurr)));
    } else if (pcurr > 1e4 * m) {
      deltae = -dlt * (1.0 - m * m / (2.0 * pcurr * pendst));
    } else if (pcurr > 1e-3 * m) {
      deltae = etcurr - std::sqrt(pendst * pendst + m * m);
    } else {
      const double q = pendst * pendst / (m * m);
      deltae = ekcurr - m * q * (0.5 - q / 8.0);
    }
    // A sub-step losing less than three mean excitation energies is sampled
    // as primary ionisation for this sub-step only.
    bool temporary = false;
    if (ifldst < 1 && deltae < 3e-9 * d.avionp[imat]) {
      d.msdpdx[imat] += 1;
      d.anpicm[imat] = deltae / stepid / 1e-7;
      if (d.gaspfl[imat] > 1e-30) d.anpicm[imat] /= d.gaspfl[imat];
      temporary = true;
    }
    const int nalld0 = ALLDLT.nalldl;
    bool ldextr = false;
    dedxfl(ij, zeff, ekcurr, deltae, stepid, imat, ENLSSF.ilvlfl, ENLSSF.nerzqx, ENLSSF.nkdgfl, ldextr);
    if (ALLDLT.lalldl) {
      if (d.liopos[imat]) cmpips(nalld0, stepid, steptt, step);
      if (d.lsecio[imat]) cmscio(nalld0, imat);
    }
    if (temporary) {
      d.msdpdx[imat] -= 1;
      d.anpicm[imat] = 0.0;
      ifldst = 0;
    }
    elosst += deltae;
    steptt += stepid;
    if (ldextr) return stop();
    etcurr -= deltae;
    ekcurr -= deltae;
    pcurr = std::sqrt(ekcurr * (ekcurr + 2.0 * m));
    if (i < idstep) dpdxcr = dedx_at(ij, pcurr, imat, lean, gn, true);
    if (lniels) {
      add_mean(stepid, gn, gc, deniel, denire, derdpa);
      gc = gn;
    }
  }
  pla = pcurr;
  return elosst;
}

}  // namespace

double enionf(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
              double& denire, double& derdpa) {
  deniel = denire = derdpa = 0.0;
  if (PAPROP.ichrge[ij] == 0) {
    ALLDLT.nalldl = 0;
    ALLDLT.lalldl = false;
    return 0.0;
  }
  return sampled_loss(ij, zeff, pla, eke, step, imat, deniel, denire, derdpa);
}

void cmpips(int nalld0, double stepid, double steptt, double step) {
  const Trackr& t = TRACKR;
  if (steptt < 1e-30) {
    nstart = 1;
    cumttr[0] = 0.0;
    for (int j = 1; j <= t.ntrack; ++j) cumttr[j] = cumttr[j - 1] + t.ttrack[j];
    crvcrr = cumttr[t.ntrack] > 0.0 ? step / cumttr[t.ntrack] : 1.0;
  }
  const int nrngen = std::min(ALLDLT.nalldl, MXALLD) - nalld0;
  if (nrngen <= 0) return;
  zqrnlp(rndbuf, nrngen);
  rordin(rndbuf, rndidx, nrngen);
  Alldlt& a = ALLDLT;
  for (int k = 1; k <= nrngen; ++k) {
    const double ttracr = (stepid * rndbuf[k - 1] + steptt) / crvcrr;
    int j = nstart;
    while (j <= t.ntrack && !(ttracr < cumttr[j])) ++j;
    if (j > t.ntrack) zqabrt("CMPIPS", "3000-CONTINUE");
    nstart = j;
    const double reduc = (ttracr - cumttr[j - 1]) / t.ttrack[j];
    if (reduc < 0.0 || reduc > 1.0) zqabrt("CMPIPS", "INVALID REDUC");
    const int n = nalld0 + k;
    a.xalldl[n] = t.xtrack[j - 1] + reduc * (t.xtrack[j] - t.xtrack[j - 1]);
    a.yalldl[n] = t.ytrack[j - 1] + reduc * (t.ytrack[j] - t.ytrack[j - 1]);
    a.zalldl[n] = t.ztrack[j - 1] + reduc * (t.ztrack[j] - t.ztrack[j - 1]);
  }
}

void cmscio(int /*nalld0*/, int /*imat*/) {}

}  // namespace zqora
