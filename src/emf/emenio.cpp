// Energy loss of an electron or positron over one step with fluctuations:
// the step is cut into sub-steps of bounded fractional loss, the mean loss
// of each is solved with the inverse stopping power linear in the energy
// lost, each is handed to the fluctuation sampler, its explicit deposits are
// placed along the step, and the non-ionising parts are integrated by the
// trapezoid rule.
#include <algorithm>
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "records/alldlt.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/zqgsco.h"

namespace zqora {

namespace {

constexpr double kElectronAmu = 0.0005485798990164535;  // electron mass (amu)

double natural_log(double x) { return std::log(x); }

// The carried state of the step: current energy, the stopping power and
// non-ionising stopping powers at its start, and the sums.
struct Step {
  int iq, medium, mmat;
  double eke;
  double e, s0, n0, r0, p0;
  double loss = 0.0, done = 0.0;
  double niel = 0.0, rniel = 0.0, dpa = 0.0;
  bool raised = false;
};

void undo_raise(Step& st) {
  if (!st.raised) return;
  --DPDXCM.msdpdx[st.mmat];
  DPDXCM.anpicm[st.mmat] = 0.0;
  st.raised = false;
}

// Accumulates the non-ionising parts of a sub-step of length s ending with
// the stopping powers n1, r1, p1, and carries those on.
void add_niel(Step& st, double s, double n1, double r1, double p1) {
  if (!ZQGSCO.lniels) return;
  st.niel += s * 0.5 * (st.n0 + n1);
  st.rniel += s * 0.5 * (st.r0 + r1);
  st.dpa += s * 0.5 * (st.p0 + p1);
  st.n0 = n1, st.r0 = r1, st.p0 = p1;
}

// The particle cannot finish the step: it loses all of its kinetic energy
// (less a relative 1e-15), the non-ionising share from the whole energy.
double stop_particle(Step& st, double& deniel, double& denire, double& derdpa) {
  if (ZQGSCO.lniels) {
    deniel = fmniel(kElectronAmu, st.iq, st.mmat, st.eke * EMFSWT.emf2gv) * EMFSWT.gv2emf;
    // Below the displacement threshold the carried NIEL is 0 and so are its
    // restricted and damage shares.
    denire = st.n0 != 0.0 ? deniel * st.r0 / st.n0 : 0.0;
    derdpa = st.n0 != 0.0 ? deniel * st.p0 / st.n0 : 0.0;
  }
  undo_raise(st);
  return st.eke * 0.999999999999999;
}

// Raises the material's fluctuation setting for a sub-step of mean loss l
// over s when the material has none and the loss is below 3 I.
void raise_for_small_loss(Step& st, double l, double s, int& ifldst) {
  const double ai = EMFMAT.aipemf[st.medium] * 1.0e-9 * EMFSWT.gv2emf;
  if (ifldst > 0 || l >= 3.0 * ai) return;
  Dpdxcm& d = DPDXCM;
  ++d.msdpdx[st.mmat];
  d.anpicm[st.mmat] = l * EMFSWT.emf2gv / s / 1.0e-7;
  if (d.gaspfl[st.mmat] > 1.0e-30) d.anpicm[st.mmat] /= d.gaspfl[st.mmat];
  st.raised = true;
  ifldst = 1;
}

}  // namespace

double emenio(int iq, double eke, double rcm, double dedx0, double& deniel, double& denire, double& derdpa,
              int medium) {
  ALLDLT.nalldl = 0;
  ALLDLT.lalldl = false;
  if (iq == 0) return 0.0;
  const double f = std::min(EMFMAT.estepe[medium], 0.07);
  const double de = rcm * dedx0;
  const int n = de > f * eke ? static_cast<int>(std::lround(1.2 * de / (f * eke))) + 1 : 1;
  const double s = rcm / n;
  const int mmat = EMFCMP.metozq[medium];
  const int ifld0 = DPDXCM.msdpdx[mmat] % 10;
  Step st{iq, medium, mmat, eke, eke, dedx0, deniel, denire, derdpa};
  const bool lu = ZQGSCO.luniel, lr = ZQGSCO.lrniel, lp = ZQGSCO.lredpa;
  deniel = denire = derdpa = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double e1 = st.e - s * st.s0;
    if (e1 <= 0.0) return stop_particle(st, deniel, denire, derdpa);
    bool lcutff = false;
    double n1 = 0.0, r1 = 0.0, p1 = 0.0;
    // The first sub-step often ends where the step integrals put the end.
    const double s1 = i == 1 ? stopping_powers(iq, medium, e1, lu, lr, lp, lcutff, n1, r1, p1, end_energy_log)
                             : stopping_powers(iq, medium, e1, lu, lr, lp, lcutff, n1, r1, p1, natural_log);
    const double b = (1.0 / s1 - 1.0 / st.s0) / (st.e - e1);
    const double q = 1.0 + 2.0 * b * s * st.s0 * st.s0;
    if (q < 0.0) return stop_particle(st, deniel, denire, derdpa);
    double l = 2.0 * s * st.s0 / (1.0 + std::sqrt(q));
    if (l >= st.e) return stop_particle(st, deniel, denire, derdpa);
    int ifldst = ifld0;
    raise_for_small_loss(st, l, s, ifldst);
    if (EMFMAT.lemfla[medium] && !lcutff) {
      const int nalld0 = ALLDLT.nalldl;
      bool ldextr = false;
      // iq is not 0 here: positive is a positron.
      sample_ionisation_loss(iq > 0, st.e, l, s, medium, EMFMAT.ilvlem, EMFMAT.neremf, EMFMAT.nkdgem, ldextr);
      if (ALLDLT.lalldl) {
        if (DPDXCM.liopos[mmat]) cmpips(nalld0, s, st.done, rcm);
        if (DPDXCM.lsecio[mmat]) cmscio(nalld0, mmat);
      }
      undo_raise(st);
      st.loss += l;
      st.done += s;
      if (ldextr) return stop_particle(st, deniel, denire, derdpa);
      st.e -= l;
      if (i < n) st.s0 = stopping_powers(iq, medium, st.e, lu, lr, lp, lcutff, n1, r1, p1, natural_log);
      add_niel(st, s, n1, r1, p1);
      continue;
    }
    if (l >= st.e) return stop_particle(st, deniel, denire, derdpa);
    st.e -= l;
    st.loss += l;
    st.done += s;
    st.s0 = s1;
    add_niel(st, s, n1, r1, p1);
    undo_raise(st);
  }
  deniel = st.niel, denire = st.rniel, derdpa = st.dpa;
  return st.loss;
}

}  // namespace zqora
