// Total macroscopic cross section for stepping of hadrons, muons and ions:
// the sum of every process that ends a step plus the inverse decay length,
// or its upper bound over the coming step for sampling with a fictitious
// part. Also the energy grid shared by the stepping look-ups.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/dedxtab.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/cmelds.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "transport/kaskad_services.h"
#include "transport/sgtgrid.h"

namespace zqora {

namespace {

constexpr double kClight = 2.99792458e10;    // cm/s
constexpr double kStepPRatio = 1.2909944487358056;  // 1/sqrt(3/5): lowest momentum of a step

struct Section {
  int first, next;
  double ln0, lnr;
};
// The four sections; the last one's node count comes from the table builder.
constexpr Section kSections[4] = {
    {0, 40, -6.808139465726986, 0.09531017980432487},
    {40, 54, -2.995732273553991, 0.18232155679395462},
    {54, 67, -0.44323047843862623, 0.22314355131420976},
    {67, 67, 2.4576356886461004, 0.33647223662121295},
};

// Saved state between calls.
double sigmcr = -1e30;  // delta-ray cross section at the current energy
int ijemds = -100, mdemds = -100;
double ekemds = 1e30, amemds = 1e30, sigmcm = 0.0;

// Decay length (cm) of code d at momentum p, with its decay biasing.
double decay_length(int d, double p) {
  const Paprop& pp = PAPROP;
  double el = pp.am[d] > 0.0 ? pp.tmnlf[d] * kClight * p / pp.am[d] : 1e30;
  const double b = std::fabs(pp.biasdc[d]);
  if (pp.lbsdcy[d]) el = std::min(el, b);
  else if (b > 5e-16) el *= b;
  return el;
}

// The decay part 1 / (L sfrhot), with no division by a vanishing length.
double decay_part(double el, double sfrhot) {
  const double d = el * sfrhot;
  return d > 1e-300 ? 1.0 / d : 1e300;
}

bool charged(int ij) { return PAPROP.ichrge[ij] != 0; }

// Kinetic energy of mass m at momentum p, accurate at small p/m.
double kinetic(double p, double m) {
  if (m <= 0.0) return p;
  const double h = p * p / (2.0 * m * m);
  if (h < 0.001) return m * h * (1.0 - h / 2.0);
  return std::sqrt(p * p + m * m) - m;
}

// Explicit pair-production cross section (threshold 0) of material mmat,
// summed over the components of a compound.
double explicit_pairs(int ij, int mmat, double eke) {
  double dedxl = 0.0;
  if (ZQXMAT.icomp[mmat] < 1) return heapai(ij, mmat, eke, dedxl, 0.0, ZQXMAT.rho[mmat], 0);
  double s = 0.0;
  const int c0 = ZQXMAT.icomp[mmat];
  for (int c = c0; c < c0 + ZQXCMP.icompl[mmat]; ++c)
    s += heapai(ij, ZQXCMP.matnum[c], eke, dedxl, 0.0, ZQXCMP.contnt[c], 0);
  return s;
}

// Electromagnetic-dissociation part, cached while the energy stays within
// a third below the energy it was computed at.
double dissociation_part(int ij, double pla, double eke, int mmat, bool large0) {
  if (!CMELDS.leldss || !charged(ij)) return 0.0;
  const int key = ij == -2 ? -(100000 * PAPROP.ichrge[-2] + 100 * PAPROP.ibarch[-2]) : ij;
  if (key == ijemds && mmat == mdemds && large0 && std::fabs(amemds - PAPROP.am[ij]) <= 1e-6 &&
      0.67 * ekemds <= eke && eke <= ekemds)
    return sigmcm;
  ijemds = key;
  mdemds = mmat;
  amemds = PAPROP.am[ij];
  ekemds = eke;
  xeldis(ij, pla, mmat, sigmcm);
  return sigmcm;
}

void inconsistent_call(int ij) {
  for (int unit : {11, 15}) write_free(unit, {" *****  Sgttot inconsistently called, part. n.", ij});
}

bool is_neutrino(int ij) { return ij == 5 || ij == 6 || ij == 27 || ij == 28 || ij == 43 || ij == 44; }

// Particles without a total table: the heavy ion, the charmed hadrons and
// codes that should not be here.
double untabulated(int ij, double pla, double eke, double elke, int mmat, double sfrhio, double sfrhot,
                   bool large0) {
  const Paprop& pp = PAPROP;
  const double m = pp.am[ij];
  double sum = 0.0;
  if (ij == -2) {
    const int ia = std::max(std::abs(pp.ibarch[-2]), 1);
    double sinl = sgtinl(ij, eke, elke, mmat, false);
    const double sels = sgtels(ij, eke, elke, mmat, false);
    const double plow = pla / kStepPRatio;
    const double tlow = kinetic(plow, m);
    double tl = tlow, pl = plow;  // lower pair last used
    if (large0) {
      if (tlow > 0.0) sinl = std::max(sinl, sgtinl(ij, tlow, std::log(tlow), mmat, false));
      const double epn = eke / ia;
      if (epn > 0.01 && epn < 0.05) {
        tl = 0.5 * (tlow + eke);
        pl = std::sqrt(tl * (tl + 2.0 * m));
        sinl = std::max(sinl, sgtinl(ij, tl, std::log(tl), mmat, false));
      }
    }
    double sdel = 0.0;
    if (DPDXCM.ldelta[mmat] && charged(ij)) {
      sdel = deltas(ij, eke, pla, mmat);
      if (large0) sdel = 1.15 * std::max(sdel, deltas(ij, tl, pl, mmat));
    }
    double spai = 0.0;
    if (BRPRHV.lhpair[mmat] && BRPRHV.lhvipr) spai = explicit_pairs(ij, mmat, eke);
    sum = sinl + sels + sdel + spai;
  } else if (ij >= -6 && ij <= 64 && pp.lhadro[ij] && ij > 44) {
    double sdel = 0.0;
    if (DPDXCM.ldelta[mmat] && charged(ij)) {
      if (large0) {
        const double plow = pla / kStepPRatio;
        sdel = 1.15 * std::max(deltas(ij, eke, pla, mmat), deltas(ij, kinetic(plow, m), plow, mmat));
      } else {
        sdel = deltas(ij, eke, pla, mmat);
      }
      sdel *= sfrhio / sfrhot;
    }
    const double el = decay_length(ij, large0 ? pla / kStepPRatio : pla);
    sum = sdel + decay_part(el, sfrhot);
  } else if (!is_neutrino(ij)) {
    inconsistent_call(ij);
  }
  sum += dissociation_part(ij, pla, eke, mmat, large0);
  sigmcr = -1e30;
  return sum;
}

}  // namespace

void sgt_energy_per_nucleon(int ij, double eke, double& e, double& ln_a) {
  const int ia = std::abs(PAPROP.ibarch[ij]);
  if (ia < 2) {
    e = eke;
    ln_a = 0.0;
  } else {
    e = eke / ia;
    ln_a = std::log(static_cast<double>(ia));
  }
}

void sgt_grid_position(double e, double elke, double ln_a) {
  Sgtbcm& s = SGTBCM;
  int k = 3;
  if (e < 0.05) k = 0;
  else if (e < 0.641959232274432) k = 1;
  else if (e < 11.67717041015625) k = 2;
  s.npsgmn = kSections[k].first;
  s.npsgmx = k == 3 ? 67 + s.npsig3 : kSections[k].next;
  s.elke0 = kSections[k].ln0;
  s.elke1 = kSections[k].lnr;
  s.essgtb = (elke - s.elke0 - ln_a) / s.elke1;
  int m = static_cast<int>(s.essgtb);
  if (m >= s.npsgmx - s.npsgmn) m = s.npsgmx - s.npsgmn - 1;
  else if (m < 0) m = 0;
  s.iesgtb = s.npsgmn + m;
  s.desgtb = s.essgtb - m;
}

double sgt_node_energy(int n) {
  int k = 3;
  if (n < 40) k = 0;
  else if (n < 54) k = 1;
  else if (n < 67) k = 2;
  return std::exp(kSections[k].ln0 + (n - kSections[k].first) * kSections[k].lnr);
}

double sgt_interpolate(int k) {
  const Sgtbcm& s = SGTBCM;
  return (1.0 - s.desgtb) * BLNKCM.siggtt(k + s.iesgtb + 1) + s.desgtb * BLNKCM.siggtt(k + s.iesgtb + 2);
}

double sgttot(int ij, double pla, double eke, double elke, int mmat, double sfrhio, double sfrhot, bool large0,
              bool lenold) {
  Sgtbcm& s = SGTBCM;
  const Paprop& pp = PAPROP;
  double e = 0.0, ln_a = 0.0;
  sgt_energy_per_nucleon(ij, eke, e, ln_a);

  // Columns and the decaying code.
  int col = 0, idc = ij, xinl = 0, xels = 0;
  const bool kaon = s.lkaosl || s.lkaon0;
  if (s.lkaosl) {
    col = s.ijsigt[ij];
    const int kk = s.lk0bar ? 25 : 24;
    xinl = s.ijsigi[kk];
    xels = s.ijsige[kk];
  } else if (s.lkaon0) {
    xinl = s.ijsigi[ij];
    xels = s.ijsige[ij];
    idc = s.lkshrt ? 19 : 12;
    col = s.ijsigt[idc];
  } else {
    col = s.ijsigt[ij];
    if (ij == -2 && (pp.iparid[-2] / 100) * 100 != DPDXCM.iazmdp) col = 0;
  }
  if (col == 0) return untabulated(ij, pla, eke, elke, mmat, sfrhio, sfrhot, large0);

  const bool larger = large0 && charged(ij);
  const double m = pp.am[ij];

  if (e < kSgtLowestNode) {
    double sdcy = 0.0;
    if (ij > 7) sdcy = decay_part(decay_length(idc, larger ? pla / kStepPRatio : pla), sfrhot);
    double sdel = 0.0;
    if (DPDXCM.ldelta[mmat] && charged(ij)) {
      if (larger) {
        const double plow = pla / kStepPRatio;
        sdel = 1.15 * std::max(deltas(ij, eke, pla, mmat), deltas(ij, kinetic(plow, m), plow, mmat));
      } else {
        sdel = deltas(ij, eke, pla, mmat);
      }
      sdel *= sfrhio / sfrhot;
    }
    sigmcr = sdel;
    const double sinl = (kaon || ij == 9) ? sgtinl(ij, eke, elke, mmat, lenold) : 0.0;
    return sinl + sdel + sdcy;
  }

  double sdcy = 0.0;
  if (s.lexdcy) {
    if (ij >= 8) sdcy = decay_part(decay_length(idc, pla) * (larger ? 0.6 : 1.0), sfrhot);
  } else if (kaon) {
    sdcy = decay_part(decay_length(idc, pla), sfrhot);
  }

  if (!lenold) {
    sgt_grid_position(e, elke, ln_a);
    sigmcr = -1e30;
  }

  const int ib = s.ijsigb[ij];
  const int kt = s.ktsigt(col, mmat);
  const auto exact_delta = [&] {
    if (sigmcr < 0.0) sigmcr = deltas(ij, eke, pla, mmat);
    return sigmcr;
  };
  double u = 0.0;
  int best = -1;        // node of the upper bound
  double best_sd = -1;  // its delta-ray value (negative: none)
  if (!larger) {
    u = sgt_interpolate(kt);
    if (kaon) {
      if (xinl > 0) u += sgt_interpolate(s.kisigt(xinl, mmat));
      if (xels > 0) u += sgt_interpolate(s.kesigt(xels, mmat));
    }
    if (ib > 0) {
      const double d = s.desgtb;
      const int j = s.iesgtb + 1;
      const int kie = s.kdltie(mmat, ib), kix = s.kdltix(mmat, ib);
      bool hit = true;
      if (kix == j + 1) u -= (1.0 - d) * s.sgdljx(mmat, ib) + d * s.sgdlix(mmat, ib);
      else if (j == kie + 1 && j < kix - 1) u -= (1.0 - d) * s.sgdlke(mmat, ib) + d * s.sgdlme(mmat, ib);
      else if (j == kie && j < kix - 1) u -= (1.0 - d) * s.sgdlie(mmat, ib) + d * s.sgdlke(mmat, ib);
      else if (j == kie - 1) u -= (1.0 - d) * s.sgdlje(mmat, ib) + d * s.sgdlie(mmat, ib);
      else if (j == kie - 2) u -= d * s.sgdlje(mmat, ib);
      else hit = false;
      if (hit) u += exact_delta();
    }
  } else {
    // The window runs from the lowest energy the step can reach up to the
    // node above the current energy: the cross section at the step's start
    // lies between the two nodes around it, so a scan that stopped at the
    // node below would fall short of it wherever the cross section rises
    // with energy and the fictitious-event rejection would under-sample.
    int nw = static_cast<int>(0.5108256237659907 / s.elke1) + 2;
    if (s.iesgtb - nw + 1 < s.npsgmn) nw += 2;
    for (int n = std::max(s.iesgtb - nw + 1, 0); n <= s.iesgtb + 1; ++n) {
      double sv = BLNKCM.siggtt(kt + n + 1);
      double sd = -1.0;
      if (ib > 0) {
        const int j = n + 1;
        const int kie = s.kdltie(mmat, ib), kix = s.kdltix(mmat, ib);
        const double mx = s.sgdlmx(mmat, ib);
        if (j > kix) {
        } else if (j == kix - 1) {
          sv += mx - s.sgdljx(mmat, ib);
          sd = mx;
        } else if (j == kix) {
          sv += mx - s.sgdlix(mmat, ib);
          sd = mx;
        } else if (j == kie + 2) {
          sd = s.sgdlme(mmat, ib);
        } else if (j == kie + 1) {
          sv += s.sgdlme(mmat, ib) - s.sgdlke(mmat, ib);
          sd = s.sgdlme(mmat, ib);
        } else if (j == kie) {
          sv += s.sgdlke(mmat, ib) - s.sgdlie(mmat, ib);
          sd = s.sgdlke(mmat, ib);
        } else if (j == kie - 1) {
          sv += s.sgdlie(mmat, ib) - s.sgdlje(mmat, ib);
          sd = s.sgdlie(mmat, ib);
        }
      }
      if (sv > u) {
        u = sv;
        best = n;
        best_sd = sd;
      }
    }
  }

  if (std::fabs(sfrhio - sfrhot) > 2e-15 && charged(ij)) {
    double v = 0.0;
    if (larger && best >= 0) {
      if (best_sd > 0.0) {
        v = best_sd;
      } else {
        double t = sgt_node_energy(best);
        const int ia = std::abs(pp.ibarch[ij]);
        if (ia >= 2) t *= ia;
        v = deltas(ij, t, std::sqrt(t * (t + 2.0 * m)), mmat);
      }
    } else {
      v = exact_delta();
    }
    sigmcr = v;
    u = u - v + v * sfrhio / sfrhot;
  }

  return u + sdcy + dissociation_part(ij, pla, eke, mmat, large0);
}

}  // namespace zqora
