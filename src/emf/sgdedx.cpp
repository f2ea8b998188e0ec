// Step integrals of an electron or positron step: the mean stopping power
// over the path tustep of EMFAUX, and the largest total cross section met
// while the particle slows down over it (which may shorten the step to the
// distance of the next interaction at that cross section).
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kFarAway = 1000001378000000.1;  // distance with no interaction in reach (cm)
constexpr int kMostRetries = 50;                 // shortenings of one step below the grid

double node_log(int m, int k) { return (k - ELEINP.eke0[m]) / ELEINP.eke1[m]; }

// The values at a grid node that a step reads while it walks down the grid:
// the node's energy, and the stopping power, total cross section and
// Moller or Bhabha cross section of one particle there, each interpolated
// at the node's logarithm exactly as a look-up during the step would.
struct NodeValues {
  double e, dedx, sig, ins;
};

// The node values of one medium for electrons and positrons, with the grid
// and table pointers they were taken from: a medium whose grid or tables
// are no longer those is looked up in its tables again.
struct NodeTable {
  int mx = 0;
  double eke0 = 0.0, eke1 = 0.0;
  int pointers[6] = {};
  std::vector<NodeValues> ele, pos;
};
std::vector<NodeTable> node_tables;

void table_pointers(int m, int (&p)[6]) {
  const Eleinp& g = ELEINP;
  const int q[6] = {g.ieddxt[m], g.ipddxt[m], g.iesigt[m], g.ipsigt[m], g.ieinst[m], g.ipinst[m]};
  for (int i = 0; i < 6; ++i) p[i] = q[i];
}

bool tables_present(int m) {
  int p[6];
  table_pointers(m, p);
  for (int q : p)
    if (q <= 0) return false;
  return EMFMAT.mxtbek[m] > 0;
}

void build_node_table(int m, NodeTable& t) {
  t.mx = EMFMAT.mxtbek[m];
  t.eke0 = ELEINP.eke0[m];
  t.eke1 = ELEINP.eke1[m];
  table_pointers(m, t.pointers);
  t.ele.resize(t.mx + 1);
  t.pos.resize(t.mx + 1);
  for (int k = 0; k <= t.mx; ++k) {
    const double lk = node_log(m, k), e = std::exp(lk);
    t.ele[k] = {e, ededxt(lk, m), esigtb(lk, m), einstb(lk, m)};
    t.pos[k] = {e, pdedxt(lk, m), psigtb(lk, m), pinstb(lk, m)};
  }
}

// The node values of medium m for one particle from node 0 to node lelke,
// or nullptr when they were not taken from the medium's present grid and
// tables (or the grid ends below lelke).
const NodeValues* node_values(int m, bool positron, int lelke) {
  if (m < 0 || static_cast<std::size_t>(m) >= node_tables.size()) return nullptr;
  const NodeTable& t = node_tables[m];
  if (lelke > t.mx || t.mx != EMFMAT.mxtbek[m] || !(t.eke0 == ELEINP.eke0[m]) || !(t.eke1 == ELEINP.eke1[m]))
    return nullptr;
  const Eleinp& g = ELEINP;
  const int* p = t.pointers;
  if (positron ? g.ipddxt[m] != p[1] || g.ipsigt[m] != p[3] || g.ipinst[m] != p[5]
               : g.ieddxt[m] != p[0] || g.iesigt[m] != p[2] || g.ieinst[m] != p[4])
    return nullptr;
  return positron ? t.pos.data() : t.ele.data();
}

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

// The grid nodes a walk down the grid meets, from the medium's node values
// when they are there (nodes 0 to the walk's first node), else from the
// tables at each node's logarithm.
struct Walk {
  const Step& st;
  const NodeValues* nodes;

  double energy(int k) const { return nodes ? nodes[k].e : node_energy(st.m, k, node_log(st.m, k)); }
  double dedx(int k) const { return nodes ? nodes[k].dedx * EMFAUX.srhemi : st.dedx(node_log(st.m, k)); }
  double sigma(int k) const {
    if (!nodes) return st.sigma(node_log(st.m, k));
    double s = nodes[k].sig;
    if (st.ratio != 0.0) s += st.ratio * nodes[k].ins;
    return st.xlbmed * s;
  }
};

// Raises the bounding cross section to s; true when it grew.
bool raise_bound(double s, double& sig0, double& sig, double demfp) {
  if (s <= sig0) return false;
  sig0 = s;
  sig = s * EMFAUX.srhemo;
  EMFAUX.tstep = sig >= 5e-16 ? demfp / sig : kFarAway;
  return true;
}

// Outcome of the long path: false when the grid ran out below node 1. Kept
// out of line: most steps take the short path, which it would only slow.
[[gnu::noinline]] bool long_path(const Step& st, int lelke, double dedx0, double& dedxem, double& sig0, double& sig,
                                 double demfp) {
  Emfaux& a = EMFAUX;
  // The interval being walked: its start energy, stopping powers at its two
  // ends and the path it takes; the previous interval's start.
  double ea = a.eke, da = dedx0, d1 = dedx0, u = 0.0, eprev = a.eke;
  double s = sig0, r = a.tustep;
  const Walk w{st, node_values(st.m, st.positron, lelke)};
  for (int k = lelke;; --k) {
    if (k <= 0) return false;
    s = std::max(s, w.sigma(k));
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
    const double en = w.energy(k);
    da = d1;
    d1 = w.dedx(k);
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

void sgdedx_node_tables() {
  node_tables.assign(EMFMAT.nmdemf + 1, NodeTable{});
  for (int m = 1; m <= EMFMAT.nmdemf; ++m)
    if (tables_present(m)) build_node_table(m, node_tables[m]);
}

void sgdedx_node_tables_clear() { node_tables.clear(); }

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
