// Group-based products of a point-wise collision from the multigroup data
// of the medium: the outgoing neutrons with their downscatter groups and
// discrete angles (grngen), and the photons drawn from the photon-
// production row of the neutron group, by count or by mean multiplicity
// (grggen).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

double sg(std::int64_t k) { return BLNKCM.siggtt(k); }

// The downscatter data of group g of medium imed.
struct Transfers {
  int ndsk = 0, ndwsum = 0;
  std::int64_t igsc = 0;
  Transfers(int imed, int g) {
    const Lownpt& p = LOWNPT;
    ndsk = BLNKCM.nstor(static_cast<std::int64_t>(p.jndwg[imed]) + g);
    // ndwsum is the offset of group g within the medium's transfers: its probabilities sit at igsc
    // + 1 to igsc + ndsk, and direction uses the same offset for the angle tables.
    ndwsum = BLNKCM.nstor(static_cast<std::int64_t>(p.jsdwv[imed]) + g);
    igsc = static_cast<std::int64_t>(p.jxffst[imed]) + p.jpdwpm[imed] + ndwsum;
  }
  // The transfer d (1..ndsk), single-precision sums.
  int choose(int gin) const {
    const float xi = static_cast<float>(zqrndm());
    float cum = 0.0f;
    // The stored values are plain probabilities, summed here: 0.5, 0.3, 0.2 with xi = 0.6 gives d
    // = 2.
    for (int d = 1; d <= ndsk; ++d) {
      cum += static_cast<float>(sg(igsc + d));
      if (xi <= cum) return d;
    }
    // Rounding can leave the sum just below xi; the case is reported and the last transfer is
    // taken, or 1 if there are none.
    for (int u : {11, 15})
      write_free(u, {" *** Grngen: no downsc. group selected", ", cusngl, rsngl, igpr ***", static_cast<double>(cum),
                     static_cast<double>(xi), gin});
    return std::max(ndsk, 1);
  }
};

// The incoming direction's frame for the discrete angles.
struct Frame3 {
  Vec in{};
  double s = 0.0, cphi = 1.0, sphi = 0.0;
  explicit Frame3(const Vec& d) : in(d) {
    // The polar axis is x, so s is the sine of the angle to it. For a direction along x the
    // defaults cphi = 1 and sphi = 0 stay, which avoids dividing by zero and still gives a full
    // frame.
    const double s2 = d[1] * d[1] + d[2] * d[2];
    if (s2 >= 2.5e-31) {
      s = std::sqrt(s2);
      cphi = d[1] / s;
      sphi = d[2] / s;
    }
  }
  Vec turn(double cpsi, double spsi, double seta, double ceta) const {
    const double u = in[0] * cpsi - ceta * spsi * s;
    const double v = cphi * in[0] * ceta * spsi + in[1] * cpsi - sphi * spsi * seta;
    const double w = in[2] * cpsi + sphi * in[0] * ceta * spsi + cphi * spsi * seta;
    return {u, v, w};
  }
};

Vec normalised(Vec d, int gin, int g) {
  const double tau = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - 1.0;
  if (std::fabs(tau) <= 2e-15) return d;
  if (std::fabs(tau) > 1e-11)
    write_free(15, {" GRNGEN:", " TXYZ:", 1.0 + tau, " IGOLD, IG:", gin, g, " U,V,W", d[0], d[1], d[2]});
  // Series of 1 / sqrt(1 + tau), accurate enough for the small tau that rounding leaves.
  const double f = 1.0 - tau / 2.0 + 3.0 * tau * tau / 8.0;
  return {d[0] * f, d[1] * f, d[2] * f};
}

// The direction of a neutron of transfer d out of group gin into g.
Vec direction(const Transfers& t, const Frame3& fr, int imed, int gin, int g, int d) {
  const Lownpt& p = LOWNPT;
  Vec out;
  if (p.nansct < 1) {
    raco(out[0], out[1], out[2]);
    return out;
  }
  const std::int64_t j0 = static_cast<std::int64_t>(d + t.ndwsum - 1) * p.nansct;
  const std::int64_t pr = static_cast<std::int64_t>(p.jxffst[imed]) + p.jangpr[imed] + j0;
  const std::int64_t co = static_cast<std::int64_t>(p.jxffst[imed]) + p.janmtx[imed] + j0;
  // A negative first probability marks an isotropic transfer.
  if (sg(pr + 1) < 0.0) {
    raco(out[0], out[1], out[2]);
    return out;
  }
  const double xi = zqrndm();
  int j = 0;
  // These probabilities are cumulative, unlike those in choose: 0.3, 0.7, 1.0 with xi = 0.5 gives
  // j = 2.
  for (int k = 1; k <= p.nansct && j == 0; ++k)
    if (xi <= sg(pr + k)) j = k;
  if (j == 0) {
    for (int u : {11, 15})
      write_fmt(u, "(1X,'In grp=',I3,4X,'Out grp=',I3,4X,'J=',I3,4X,'Prob=',F9.6,9X,'Rndm=',F9.6)",
                {gin, g, p.nansct, sg(pr + p.nansct), xi});
    j = 1;
  }
  const double cpsi = sg(co + j);
  const double spsi = std::sqrt(std::max(0.0, (1.0 + cpsi) * (1.0 - cpsi)));
  double seta, ceta;
  sfecfe(seta, ceta);
  return normalised(fr.turn(cpsi, spsi, seta, ceta), gin, g);
}

double uniform_in_group(int g) {
  const double hi = BLNKCM.gmstor(LOWNEU.idxsec + g), lo = BLNKCM.gmstor(LOWNEU.idxsec + g + 1);
  return lo + zqrndm() * (hi - lo);
}

// Photon group i of the row chosen by the running single-precision sum.
int photon_group(std::int64_t row) {
  const int ng = LOWNPT.ngrpg;
  const float xi = static_cast<float>(zqrndm());
  float cum = 0.0f;
  for (int i = 1; i <= ng; ++i) {
    cum += static_cast<float>(sg(row + i));
    if (cum - xi >= 0.0f) return i;
  }
  return ng;
}

void emit_photon(int i, double wgout, int* igsec) {
  const int off = LOWNEU.idxsec + LOWNPT.ngrpn;
  // The photon edges follow the ngrpn + 1 neutron edges in falling energy, so group i runs from
  // the edge at off + i + 1 down to the one at off + i + 2.
  const double lo = BLNKCM.gmstor(off + i + 2), hi = BLNKCM.gmstor(off + i + 1);
  Vec d;
  raco(d[0], d[1], d[2]);
  const double e = lo + zqrndm() * (hi - lo);
  put_secondary(7, e, e, d, wgout, igsec);
}

constexpr int kMaxPhotonGroups = 300;
constexpr int kMaxPhotons = 50;

// The multiplicity mode's tables.
struct Multiplicity {
  // prbori holds the photons still expected per group, prbgen the distribution of the next photon,
  // prbuse the expectation weighted by the chance of being reachable, igmuse the first group
  // allowed after a given choice, egmgen the group mid-energies and igmgen the photons picked.
  double egmgen[kMaxPhotonGroups + 1] = {}, prbori[kMaxPhotonGroups + 1] = {}, prbgen[kMaxPhotonGroups + 1] = {};
  double prbuse[kMaxPhotonGroups + 1] = {};
  int igmuse[kMaxPhotonGroups + 1] = {};
  int igmgen[kMaxPhotons + 1] = {};
  int nmin = 0, nmax = 0, kge1 = 0;

  // prbgen from prbori over [from, nmax], highest energy first, total 1 at
  // most; prbori keeps what is left; returns the total of prbori before.
  double first_photon(int from) {
    // With prbori 0.6, 0.7, 0.4, prbgen becomes 0.6, 0.4, 0, kge1 is the second group, prbori
    // keeps 0, 0.3, 0.4 and 1.7 is returned.
    double total = 0.0, sum = 0.0;
    kge1 = nmax;
    bool reached = false;
    for (int i = from; i <= nmax; ++i) {
      total += prbori[i];
      if (reached) {
        prbgen[i] = 0.0;
      } else if (sum + prbori[i] < 1.0) {
        prbgen[i] = prbori[i];
        sum += prbori[i];
      } else {
        prbgen[i] = 1.0 - sum;
        kge1 = i;
        reached = true;
      }
    }
    for (int i = from; i <= nmax; ++i) prbori[i] -= prbgen[i];
    return total;
  }
};
Multiplicity mt;

// The photons of the multiplicity mode into mt.igmgen.
int multiplicity_photons(double& amggam, double eexp) {
  int n = 0, from = mt.nmin;
  for (;;) {
    // For each possible next photon vg, find the groups wg whose mid-energy still fits in what
    // would be left of eexp. An igmuse of nmax + 1 means that nothing can follow vg.
    for (int vg = from; vg <= mt.kge1; ++vg) {
      mt.igmuse[vg] = mt.nmax + 1;
      const double rest = eexp - mt.egmgen[vg];
      if (rest <= 0.0) continue;
      for (int wg = std::max(mt.kge1, from); wg <= mt.nmax; ++wg) {
        if (mt.prbori[wg] <= 1e-30) continue;
        if (mt.egmgen[wg] <= rest || (vg == mt.kge1 && wg == mt.nmax)) {
          mt.igmuse[vg] = std::min(mt.igmuse[vg], wg);
          mt.prbuse[wg] += mt.prbori[wg] * mt.prbgen[vg];
        }
      }
    }
    double xi = zqrndm();
    int chosen = 0;
    for (int i = from; i <= mt.kge1 && chosen == 0; ++i) {
      xi -= mt.prbgen[i];
      if (xi <= 0.0) chosen = i;
    }
    if (chosen == 0) zqabrt("GRGGEN", "2500");
    if (n >= kMaxPhotons) zqabrt("GRGGEN", "MORE THAN 50 PHOTONS");
    mt.igmgen[++n] = chosen;
    eexp -= mt.egmgen[chosen];
    if (eexp <= 0.0) {
      amggam = 0.0;
      return n;
    }
    from = mt.igmuse[chosen];
    if (from > mt.nmax) {
      amggam -= 1.0;
      return n;
    }
    for (int i = from; i <= mt.nmax; ++i) {
      // Dividing by the chance of being reachable keeps the mean count: 0.3 expected with chance
      // 0.5 has prbuse 0.15 and becomes 0.6 in the half of the cases where it can occur.
      mt.prbori[i] = mt.prbuse[i] > 1e-30 ? mt.prbori[i] * mt.prbori[i] / mt.prbuse[i] : 0.0;
      mt.prbuse[i] = 0.0;
    }
    for (int i = mt.nmin; i < from; ++i) mt.prbuse[i] = 0.0;
    // The distribution of the next photon over the reachable groups.
    const double total = mt.first_photon(from);
    amggam = total;
    if (total >= 0.999998) continue;
    // A last, fractional photon with probability equal to the total (below
    // 1, so prbgen holds the whole remaining expectation).
    const double xl = zqrndm();
    if (xl < total) {
      // Given xl < total, xl / total is itself uniform from 0 to 1, so it can select the group
      // without another draw.
      double r = xl / total;
      int last = 0;
      for (int i = from; i <= mt.nmax && last == 0; ++i) {
        r -= mt.prbgen[i] / total;
        if (r <= 0.0) last = i;
      }
      if (last == 0) zqabrt("GRGGEN", "3000");
      if (n >= kMaxPhotons) zqabrt("GRGGEN", "MORE THAN 50 PHOTONS");
      mt.igmgen[++n] = last;
    }
    return n;
  }
}

void photon_overflow(int n) {
  genstk_room(n, "Grggen", " during gamma generation !!! **** ");
}

}  // namespace

void grngen(int& ig, double& u, double& v, double& w, double& ekneu, double& planeu, double wate, double& wninou,
            int imed, int imat, int* igsec, int noutgo, bool& lcnene) {
  const Lowneu& l = LOWNEU;
  lcnene = false;
  const int gin = ig;
  // Built before u, v and w are overwritten, since the extra neutrons are also turned from the
  // incoming direction.
  const Frame3 fr({u, v, w});
  const int tin = gin - l.igtmrt[imat] + 1;
  genstk_room(noutgo, "Grngen", " during neutron generation !!! **** ");
  const Transfers t(imed, gin);
  int d = t.choose(gin);
  // d = 1 lies nupsc groups up in energy: from group 10 with nupsc = 2, d = 1 gives 8 and d = 3
  // stays in 10.
  int g = gin + d - 1 - LOWNPT.nupsc;
  ig = g;
  // A neutron crossing from before group igtmrt into it or beyond gets an exact energy drawn in
  // the new group; otherwise the stored group values are used further down.
  if (tin < 1 && g >= l.igtmrt[imat]) {
    ekneu = uniform_in_group(g);
    planeu = std::sqrt((2.0 * PAPROP.am[8] + ekneu) * ekneu);
    lcnene = true;
  }
  wninou += wate;
  const Vec d1 = direction(t, fr, imed, gin, g, d);
  u = d1[0], v = d1[1], w = d1[2];
  // The first outgoing neutron goes on as the particle itself. These others go to the stack, with
  // their group set here because put_secondary is given no array.
  for (int k = 2; k <= noutgo; ++k) {
    d = t.choose(gin);
    const int gk = gin + d - 1 - LOWNPT.nupsc;
    double tk, pk;
    if (tin < 1 && gk >= l.igtmrt[imat]) {
      tk = uniform_in_group(gk);
      pk = std::sqrt((tk + kTwoMn) * tk);
    } else {
      tk = BLNKCM.gmstor(l.isenav + gk);
      pk = BLNKCM.gmstor(l.ispnav + gk);
    }
    const Vec dk = direction(t, fr, imed, gin, gk, d);
    const int n = put_secondary(8, tk, pk, dk, wate, nullptr);
    igsec[n] = gk;
    wninou += wate;
  }
  // Comes last, as a zero weight overrides whatever group and energy were drawn.
  if (wate <= 1e-30) {
    ekneu = planeu = 0.0;
    ig = -1;
    lcnene = false;
  } else if (!lcnene) {
    ekneu = BLNKCM.gmstor(l.isenav + ig);
    planeu = BLNKCM.gmstor(l.ispnav + ig);
  }
}

void grggen(int ig, double wgout, int imed, int* igsec, int& mggam, double& amggam) {
  const Lownpt& p = LOWNPT;
  if (p.ngrpg > kMaxPhotonGroups) zqabrt("GRGGEN", "MORE THAN 300 PHOTON GROUPS");
  const std::int64_t row = static_cast<std::int64_t>(p.jtpn2g[imed]) + p.jxffst[imed] +
                           static_cast<std::int64_t>(p.ngrpg) * (ig - 1);
  if (mggam > 0) {
    photon_overflow(mggam);
    int groups[kMaxPhotons];
    if (mggam > kMaxPhotons) zqabrt("GRGGEN", "MORE THAN 50 PHOTONS");
    // The groups are drawn before the photons are made; merging the two loops would change the
    // order in which random numbers are used.
    for (int k = 0; k < mggam; ++k) groups[k] = photon_group(row);
    for (int k = 0; k < mggam; ++k) emit_photon(groups[k], wgout, igsec);
    return;
  }
  const double a = amggam;
  mggam = 0;
  if (a <= 1e-30) return;
  // A mean up to 1 gives one photon with probability a, so 0.3 yields a photon in 30% of the
  // cases.
  if (a - 1.0 < 2e-6) {
    amggam = 0.0;
    if (zqrndm() < a) {
      photon_overflow(1);
      emit_photon(photon_group(row), wgout, igsec);
      mggam = 1;
    }
    return;
  }
  const int off = LOWNEU.idxsec + p.ngrpn;
  mt.nmin = p.ngrpg + 1;
  mt.nmax = 0;
  for (int i = 1; i <= p.ngrpg; ++i) {
    mt.egmgen[i] = 0.5 * (BLNKCM.gmstor(off + i + 1) + BLNKCM.gmstor(off + i + 2));
    // Turns the row into expected photons per group; nmin and nmax then bound the groups with a
    // yield.
    mt.prbori[i] = a * sg(row + i);
    mt.prbuse[i] = 0.0;
    if (mt.prbori[i] > 1e-30) {
      mt.nmin = std::min(mt.nmin, i);
      mt.nmax = i;
    }
  }
  if (mt.nmax == 0) return;
  // The energy budget is the mean total photon energy by group midpoints. The emitted energies are
  // drawn anew within the groups, so their sum can differ from it.
  double eexp = 0.0;
  for (int i = mt.nmin; i <= mt.nmax; ++i) eexp += mt.prbori[i] * mt.egmgen[i];
  amggam = mt.first_photon(mt.nmin);
  const int n = multiplicity_photons(amggam, eexp);
  photon_overflow(n);
  for (int k = 1; k <= n; ++k) emit_photon(mt.igmgen[k], wgout, igsec);
  mggam = n;
}

}  // namespace zqora
