// Step integrals of an electron or positron step: the mean stopping power
// over the path tustep of EMFAUX, and the largest total cross section met
// while the particle slows down over it (which may shorten the step to the
// distance of the next interaction at that cross section).
#include <algorithm>
#include <cmath>
#include <limits>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kFarAway = 1000001378000000.1;  // distance with no interaction in reach (cm)
constexpr int kMostRetries = 50;                 // shortenings of one step below the grid

struct Step {
  int m;
  bool positron;
  double ratio;  // srhemi / srhemo - 1 when the density correction applies, else 0
  double xlbmed;

  double dedx(double aloge) const {
    return (positron ? pdedxt(aloge, m) : ededxt(aloge, m)) * EMFAUX.srhemi;
  }
  double sigma(double aloge) const {
    double s = positron ? psigtb(aloge, m) : esigtb(aloge, m);
    if (ratio != 0.0) s += ratio * (positron ? pinstb(aloge, m) : einstb(aloge, m));
    return xlbmed * s;
  }
};

double node_log(int m, int k) { return (k - ELEINP.eke0[m]) / ELEINP.eke1[m]; }

// The energy exp(lk) of a grid node: the walk down the grid meets the same
// nodes step after step, so the last energy of each slot is kept with the
// logarithm it came from (a different logarithm takes exp again).
struct NodeEnergy {
  double lk = std::numeric_limits<double>::quiet_NaN(), e = 0.0;
};
NodeEnergy node_energies[4096];

double node_energy(int m, int k, double lk) {
  NodeEnergy& n = node_energies[(static_cast<unsigned>(m) * 509u + static_cast<unsigned>(k)) & 4095u];
  if (!(n.lk == lk)) n = {lk, std::exp(lk)};
  return n.e;
}

// The last end energy whose logarithm the step took: the loss over the
// same step often starts from that very energy.
struct EndLog {
  double e = std::numeric_limits<double>::quiet_NaN(), log = 0.0;
};
EndLog end_log;

// Raises the bounding cross section to s; true when it grew.
bool raise_bound(double s, double& sig0, double& sig, double demfp) {
  if (s <= sig0) return false;
  sig0 = s;
  sig = s * EMFAUX.srhemo;
  EMFAUX.tstep = sig >= 5e-16 ? demfp / sig : kFarAway;
  return true;
}

// Outcome of the long path: false when the grid ran out below node 1.
bool long_path(const Step& st, int lelke, double dedx0, double& dedxem, double& sig0, double& sig, double demfp) {
  Emfaux& a = EMFAUX;
  // The interval being walked: its start energy, stopping powers at its two
  // ends and the path it takes; the previous interval's start.
  double ea = a.eke, da = dedx0, d1 = dedx0, u = 0.0, eprev = a.eke;
  double s = sig0, r = a.tustep;
  for (int k = lelke;; --k) {
    if (k <= 0) return false;
    const double lk = node_log(st.m, k);
    s = std::max(s, st.sigma(lk));
    if (raise_bound(s, sig0, sig, demfp) && a.tstep < a.tustep) {
      r += a.tstep - a.tustep;
      a.tustep = a.tstep;
      if (r < 0.0) {
        // The shortened step ends inside the previous interval.
        r += u;
        ea = eprev;
        break;
      }
    }
    const double en = node_energy(st.m, k, lk);
    da = d1;
    d1 = st.dedx(lk);
    u = (da + d1) * 0.5 / (da * d1) * (ea - en);
    if (u > r) break;
    r -= u;
    eprev = ea;
    ea = en;
  }
  const double eend = u > 0.0 ? ea - r * (da + (d1 - da) * 0.5 * r / u) : ea - r * da;
  dedxem = (a.eke - eend) / a.tustep;
  return true;
}

}  // namespace

double end_energy_log(double e) { return e == end_log.e ? end_log.log : std::log(e); }

void sgdedx(int mmat, int lelec, int lelke, double dedx0, double& dedxem, double& sig0, double& sig, double demfp,
            double xlbmed) {
  Emfaux& a = EMFAUX;
  const Eleinp& g = ELEINP;
  const double r = a.srhemi / a.srhemo - 1.0;
  const Step st{mmat, lelec >= 0, std::fabs(r) > 2e-15 ? r : 0.0, xlbmed};
  const double l1 = node_log(mmat, 1);
  for (int retry = 0;; ++retry) {
    const double eend = a.eke - a.tustep * dedxem;
    double lend = l1;
    if (eend > 0.0) {
      end_log = {eend, std::log(eend)};
      lend = std::max(end_log.log, l1);
    }
    const int lelken = std::max(static_cast<int>(g.eke1[mmat] * lend + g.eke0[mmat]), 1);
    const double dend = st.dedx(lend);
    if (std::fabs(dend - dedx0) <= 0.1 * dedx0) {
      double s = st.sigma(lend);
      for (int i = lelke; i >= lelken + 1; --i) s = std::max(s, st.sigma(node_log(mmat, i)));
      if (!raise_bound(s, sig0, sig, demfp)) return;
      if (a.tstep < a.tustep) {
        dedxem = dedx0 + 0.5 * (a.tstep / a.tustep) * (dend - dedx0);
        a.tustep = a.tstep;
      } else {
        dedxem = (dend + dedx0) / 2.0;
      }
      return;
    }
    if (long_path(st, lelke, dedx0, dedxem, sig0, sig, demfp)) return;
    const char* tag = st.positron ? " *** Sgdedx e+???? ***" : " *** Sgdedx e-???? ***";
    write_free(11, {tag, " EKE", a.eke});
    write_free(15, {tag, " EKE,LELKE,LELKEN", a.eke, lelke, lelken});
    const double de = a.eke - std::exp(l1) - 1e-6;
    const double f = st.positron ? fpdedx(lelke, mmat, a.eke, dedx0, de, a.srhemi)
                                 : fededx(lelke, mmat, a.eke, dedx0, de, a.srhemi);
    write_free(15, {st.positron ? "     MMAT,TSTEP,TUSTEP,FPDEDX" : "     MMAT,TSTEP,TUSTEP,FEDEDX", mmat, a.tstep,
                    a.tustep, f});
    if (f > a.tustep) zqabrt("SGDEDX", st.positron ? "FPDEDX>TUSTEP" : "FEDEDX>TUSTEP");
    if (retry >= kMostRetries) {
      for (int u : {11, 15}) write_free(u, {" *** Sgdedx: step still below the grid after", retry, "shortenings"});
      dedxem = dedx0;
      return;
    }
    a.tustep = 0.999 * f;
  }
}

}  // namespace zqora
