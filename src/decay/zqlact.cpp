// Activity evolution of a decay chain over the irradiation profile and the
// cooling times, by the analytic solution of the chain equations for a
// production of one head nucleus per second during one interval at a time.
// The chain tree is explored breadth first; every entry (one decay path)
// adds its activity at every cooling time to the daughter of its nuclide.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "decay/raddecay.h"
#include "records/cmdaug.h"
#include "records/rdcycm.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int MXANIR = 105000;           // atoms per interval, entry and block
constexpr double kStable = 1e30;         // half-lives from here on are stable
constexpr double kNegligible = 2e-15;    // largest activity per mean intensity of a kept daughter
constexpr double kSameLambda = 1e-9;     // relative closeness of two decay constants taken as equal
constexpr double kRescaleAbove = 1e38;   // a denominator above this is rescaled ...
constexpr double kRescaleBy = 1e-15;     // ... by this factor, with its numerator

// Private tables, rebuilt at every call.
struct Work {
  Array2<double, 1, MXDPTH, 1, MXDPTH> coef{};  // COEF(L, I): member L-1 to member d through term I-1
  Array<int, 0, MXDSAV> iwhere{};               // daughter of each entry; -1 for none
  Array<double, 0, MXANIR> anirr{};             // atoms at the end of each interval, per block
  Array<int, 0, MXTRDC> iofanr{};               // first index of each block of anirr
  Array<int, 1, MXTRDC> negid{};                // the k-th negative cooling time's index
  Array2<double, 0, MXDPTH - 1, 1, MXTRDC> ecool{};  // exp(-lambda_i t) at each cooling time of block 0
  int ntrdng = 0;                               // negative cooling times
};
Work W;

// One path of the tree being evolved: its entry, depth, daughter, the decay
// constants of its members and the entry standing for each member (the
// entry itself for the last).
struct Path {
  int isav = 0, d = 0, nd = 0;
  double lam[MXDPTH] = {};
  int anc[MXDPTH] = {};
};

// Daughter nd's activities for every interval and cooling time set to 0.
void clear_daughter(const ActivView& activ, int nd) {
  const Rdcycm& r = RDCYCM;
  if (r.nirrdt < 1) return;
  for (int id = 1; id <= r.ntrdcy; ++id) std::fill_n(&activ(1, id, nd), r.nirrdt, 0.0);
}

struct DaughterList {
  int& ndaugh;
  Array<int, 1, MXRDAU>& iad;
  Array<int, 1, MXRDAU>& izd;
  Array<int, 1, MXRDAU>& isd;
  Array<double, 1, MXRDAU>& brctot;
  const ActivView& activ;
  int limit;  // daughters that fit in the tables

  // The daughter of nuclide (a, z, s), appended when new.
  int find_or_add(int a, int z, int s) {
    for (int nd = 1; nd <= ndaugh; ++nd)
      if (iad[nd] == a && izd[nd] == z && isd[nd] == s) return nd;
    if (ndaugh + 1 > limit) zqabrt("ZQLACT", "ACTIV TOO SMALL");
    const int nd = ++ndaugh;
    iad[nd] = a;
    izd[nd] = z;
    isd[nd] = s;
    brctot[nd] = 0.0;
    clear_daughter(activ, nd);
    return nd;
  }
};

// Steps of the tree walk: every radioactive entry becomes (or joins) a
// daughter and is expanded in turn; the others are left out.
void build_daughters(DaughterList& dl, int& ndcsav) {
  Cmdaug& c = CMDAUG;
  W.iwhere[0] = 1;
  for (int isav = 1; isav <= ndcsav; ++isav) {
    if (c.kasav[isav] <= 0 || c.t12sav[isav] >= kStable) {
      W.iwhere[isav] = -1;
      continue;
    }
    W.iwhere[isav] = dl.find_or_add(c.kasav[isav], c.kzsav[isav], c.ismsav[isav]);
    double t12 = 0.0, unused = 0.0;
    zqldau(c.brdsav[isav], t12, unused, 0, c.kasav[isav], c.kzsav[isav], c.ismsav[isav], isav, ndcsav,
           c.idasav[isav]);
  }
}

// The blocks of the atom table: block 0 for the cooling times of 0 or
// more, one block per negative cooling time.
void lay_out_blocks(int ndcsav) {
  const Rdcycm& r = RDCYCM;
  W.ntrdng = 0;
  for (int id = 1; id <= r.ntrdcy; ++id)
    if (r.tirdcy[id] < 0.0) W.negid[++W.ntrdng] = id;
  const std::int64_t need = static_cast<std::int64_t>(ndcsav + 1) * (W.ntrdng + 1) * r.nirrdt;
  if (need > MXANIR) zqabrt("ZQLACT", "ANIRR TOO SMALL");
  W.iofanr[0] = 0;
  for (int k = 1; k <= W.ntrdng; ++k) W.iofanr[k] = W.iofanr[k - 1] + r.nirrdt * (ndcsav + 1);
}

// The path of entry isav. Two members whose decay constants agree within
// a relative 1e-9 would make a denominator vanish: the later one is raised
// by that amount until it differs from every earlier one (the solution is
// continuous there).
Path path_of(int isav) {
  const Cmdaug& c = CMDAUG;
  Path p;
  p.isav = isav;
  p.d = c.idasav[isav];
  p.nd = W.iwhere[isav];
  for (int j = 0; j <= p.d; ++j) p.lam[j] = c.alisav(j, isav);
  for (int j = 1; j <= p.d; ++j) {
    for (int k = 0; k < j && p.lam[j] > 0.0; ++k) {
      if (std::fabs(p.lam[j] - p.lam[k]) > kSameLambda * std::fmax(p.lam[j], p.lam[k])) continue;
      p.lam[j] *= 1.0 + kSameLambda;
      k = -1;
    }
  }
  for (int j = 0; j < p.d; ++j) p.anc[j] = c.iprsav(j, isav);
  p.anc[p.d] = isav;
  return p;
}

// Coefficients of the chain solution: one atom of member L-1 at time 0
// leaves sum over I = L..d+1 of COEF(L, I) exp(-lambda(I-1) t) atoms of
// member d at time t.
void bateman_coefficients(const Path& p) {
  const Cmdaug& c = CMDAUG;
  const int d = p.d;
  W.coef(d + 1, d + 1) = 1.0;
  double pnum = 1.0;
  for (int l = d; l >= 1; --l) {
    pnum *= p.lam[l - 1] * c.bbrsav(l - 1, p.isav);
    for (int i = l; i <= d + 1; ++i) {
      double num = pnum, den = 1.0;
      for (int k = l; k <= d + 1; ++k) {
        if (k == i) continue;
        if (std::fabs(den) > kRescaleAbove) {
          den *= kRescaleBy;
          num *= kRescaleBy;
        }
        den *= p.lam[k - 1] - p.lam[i - 1];
      }
      W.coef(l, i) = num / den;
    }
  }
}

// Atoms of the path's last member after production at unit rate for ti.
double atoms_after(const Path& p, double ti) {
  double a = 0.0;
  for (int i = 1; i <= p.d + 1; ++i) a += W.coef(1, i) * (-std::expm1(-p.lam[i - 1] * ti)) / p.lam[i - 1];
  return a;
}

// Stores the path's own atoms for interval length ti at row `base` of the
// atom table and returns in g[I-1] the weight of exp(-lambda(I-1) t) in the
// atoms of the last member a time t later, from the atoms of every member.
void term_weights(const Path& p, int base, double ti, double* g) {
  W.anirr[base + p.isav] = atoms_after(p, ti);
  for (int i = 1; i <= p.d + 1; ++i) {
    double s = 0.0;
    for (int l = 1; l <= i; ++l) s += W.coef(l, i) * W.anirr[base + p.anc[l - 1]];
    g[i - 1] = s;
  }
}

// Activity of the path's last member from the decay factors e and the
// weights g of its terms.
double activity_of(const Path& p, const double* e, const double* g) {
  double s = 0.0;
  for (int i = 0; i <= p.d; ++i) s += e[i] * g[i];
  return p.lam[p.d] * s;
}

// Cooling times of 0 or more (block 0): each interval's production followed
// through the rest of the irradiation and the cooling time; the decay
// factor over that time is the product of the factors over the two.
void evolve_after_irradiation(const Path& p, int ndcsav, const ActivView& activ) {
  const Rdcycm& r = RDCYCM;
  const double tend = r.tirrdt[r.nirrdt];
  for (int id = 1; id <= r.ntrdcy; ++id) {
    if (r.tirdcy[id] < 0.0) continue;
    for (int i = 0; i <= p.d; ++i) W.ecool(i, id) = std::exp(-p.lam[i] * r.tirdcy[id]);
  }
  double g[MXDPTH];
  for (int ir = 1; ir <= r.nirrdt; ++ir) {
    term_weights(p, (ir - 1) * (ndcsav + 1), r.tirrdt[ir] - r.tirrdt[ir - 1], g);
    for (int i = 0; i <= p.d; ++i) g[i] *= std::exp(-p.lam[i] * (tend - r.tirrdt[ir]));
    for (int id = 1; id <= r.ntrdcy; ++id)
      if (r.tirdcy[id] >= 0.0) activ(ir, id, p.nd) += activity_of(p, W.ecool.column(id), g);
  }
}

// Negative cooling times (block k for the k-th): the intervals up to that
// moment, the one it falls in cut short there; later ones hold no atoms.
void evolve_during_irradiation(const Path& p, int ndcsav, const ActivView& activ) {
  const Rdcycm& r = RDCYCM;
  double g[MXDPTH], e[MXDPTH];
  for (int k = 1; k <= W.ntrdng; ++k) {
    const int id = W.negid[k];
    const double ta = r.tirdcy[id] + r.tirrdt[r.nirrdt];
    for (int ir = 1; ir <= r.nirrdt; ++ir) {
      const int base = W.iofanr[k] + (ir - 1) * (ndcsav + 1);
      if (r.tirrdt[ir - 1] > ta) {
        W.anirr[base + p.isav] = 0.0;
        continue;
      }
      const bool past = ta > r.tirrdt[ir];
      const double ti = past ? r.tirrdt[ir] - r.tirrdt[ir - 1] : ta - r.tirrdt[ir - 1];
      const double td = past ? ta - r.tirrdt[ir] : 0.0;
      term_weights(p, base, ti, g);
      for (int i = 0; i <= p.d; ++i) e[i] = std::exp(-p.lam[i] * td);
      activ(ir, id, p.nd) += activity_of(p, e, g);
    }
  }
}

// Daughters whose largest activity for the whole profile stays at or below
// 2e-15 per unit of mean intensity lose their identity (they keep their
// place, branching and activities). Without a mean intensity (no interval,
// no particles) every daughter is kept.
void drop_negligible(DaughterList& dl) {
  const Rdcycm& r = RDCYCM;
  if (r.nirrdt < 1 || !(r.tirrdt[r.nirrdt] > 0.0) || !(r.cirrdt[r.nirrdt] > 0.0)) return;
  const double mean = r.cirrdt[r.nirrdt] / r.tirrdt[r.nirrdt];
  for (int nd = 1; nd <= dl.ndaugh; ++nd) {
    double amax = 0.0;
    for (int id = 1; id <= r.ntrdcy; ++id) {
      double a = 0.0;
      for (int ir = 1; ir <= r.nirrdt; ++ir) a += r.birrdt[ir] * dl.activ(ir, id, nd);
      amax = std::fmax(amax, a);
    }
    if (amax / mean <= kNegligible) dl.iad[nd] = dl.izd[nd] = dl.isd[nd] = -1;
  }
}

}  // namespace

void zqlact(int ia, int iz, int isomer, int& ndaugh, Array<int, 1, MXRDAU>& iad, Array<int, 1, MXRDAU>& izd,
            Array<int, 1, MXRDAU>& isd, const ActivView& activ, Array<double, 1, MXRDAU>& brctot, int mxidau) {
  int ndcsav = 0;
  double t12 = 0.0, lam0 = 0.0;
  zqldau(1.0, t12, lam0, 0, ia, iz, isomer, 0, ndcsav, 0);
  ndaugh = 0;
  if (t12 >= kStable) return;
  const int limit = std::min({activ.nda, mxidau, MXRDAU});
  DaughterList dl{ndaugh, iad, izd, isd, brctot, activ, limit};
  dl.find_or_add(ia, iz, isomer);
  build_daughters(dl, ndcsav);
  lay_out_blocks(ndcsav);
  const Cmdaug& c = CMDAUG;
  for (int isav = 0; isav <= ndcsav; ++isav) {
    if (W.iwhere[isav] < 0) continue;
    const Path p = path_of(isav);
    brctot[p.nd] = isav == 0 ? 1.0 : brctot[p.nd] + c.brdsav[isav];
    bateman_coefficients(p);
    evolve_after_irradiation(p, ndcsav, activ);
    evolve_during_irradiation(p, ndcsav, activ);
  }
  drop_negligible(dl);
}

}  // namespace zqora
