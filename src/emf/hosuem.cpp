// Atomic-shell oscillators of every shower medium for the e+/e- loss
// fluctuations: one K-shell oscillator per element heavier than helium, at
// most nkdgem of them (the weakest merged into the rest), and one
// outer-electron oscillator that keeps the strength-weighted mean
// logarithm of the oscillator energies at ln I. A medium without
// fluctuations, or made of hydrogen and helium only, gets one oscillator
// at I.
#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "emf/emfset.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kSqrtE = 1.6487212707001282;

// Squared effective level of an oscillator of energy e and strength f.
double level(double e, double f, int m) { return std::pow(kSqrtE * e / EMFCMP.pliemf[m] + 2.0 / 3.0 * f, 2); }

void set_slot(int k, double e, double f, double z, double a, double eli) {
  Emfcmp& c = EMFCMP;
  c.ehoemf[k] = e;
  c.elnhem[k] = std::log(e);
  c.fosemf[k] = f;
  c.zhoemf[k] = z;
  c.ahoemf[k] = a;
  c.eliemf[k] = eli;
}

void single_oscillator(int m, int j0, double ai) {
  EMFCMP.jc0emf[m] = j0;
  EMFCMP.jchemf[m] = 1;
  set_slot(j0 + 1, ai, 1.0, -1.0, -1.0, -1.0e30);
}

// K-shell oscillators of the elements of medium m from slot j0 + 1 on;
// returns their number and sets the plasma energy of the medium.
int inner_shells(int m, int j0) {
  Emfcmp& c = EMFCMP;
  double nz = 0.0, na = 0.0;
  int nk = 0;
  for (int e = c.ic0emf[m] + 1; e <= c.ic0emf[m] + c.iclemf[m]; ++e) {
    const int z = static_cast<int>(std::lround(c.zetemf[e]));
    nz += c.aocmbe[e] * c.zetemf[e];
    na += c.aocmbe[e] * c.atwemf[e];
    const double edge = FLUOXR.eiedge[FLUOXR.nflndx(2, z - 1) + 1];
    // Hydrogen and helium have no inner shell: their slot is reused.
    set_slot(j0 + nk + 1, edge, z >= 3 ? 2.0 * c.aocmbe[e] : 0.0, c.zetemf[e], c.atwemf[e], 0.0);
    if (z >= 3) ++nk;
  }
  const double ep = na > 0.0 ? 28.816 * std::sqrt(EMFMAT.rhoemf[m] * nz / na) : 0.0;
  c.pliemf[m] = ep * 1.0e-9 * EMFSWT.gv2emf;
  for (int k = j0 + 1; k <= j0 + nk; ++k) {
    c.fosemf[k] /= nz;
    c.eliemf[k] = level(c.ehoemf[k], c.fosemf[k], m);
  }
  return nk;
}

// Removes the weakest inner-shell oscillators (smallest strength times
// energy, the first in slot order) until nkdgem remain; returns their
// strengths added to the outer share x.
int keep_strongest(int j0, int nk, double& x) {
  Emfcmp& c = EMFCMP;
  while (nk > EMFMAT.nkdgem) {
    int ib = j0 + 1;
    for (int k = j0 + 2; k <= j0 + nk; ++k)
      if (c.fosemf[k] * c.ehoemf[k] < c.fosemf[ib] * c.ehoemf[ib]) ib = k;
    x += c.fosemf[ib];
    for (auto* a : {&c.ehoemf, &c.elnhem, &c.fosemf, &c.zhoemf, &c.ahoemf, &c.eliemf})
      for (int k = ib; k < j0 + nk; ++k) (*a)[k] = (*a)[k + 1];
    --nk;
  }
  return nk;
}

void oscillators(int m, int j0, double ai, bool& lxflfi) {
  Emfcmp& c = EMFCMP;
  if (lxflfi) {
    lxflfi = false;
    fluoin();
  }
  c.jc0emf[m] = j0;
  if (j0 + c.iclemf[m] + 1 > MXEMSH) {
    write_free(11, {" *** Zqora stopped in Hosuem, increase the ICHMAX parameter ***"});
    zqstop_error();
  }
  int nk = inner_shells(m, j0);
  double x = 1.0;
  for (int k = j0 + 1; k <= j0 + nk; ++k) x -= c.fosemf[k];
  nk = keep_strongest(j0, nk, x);
  if (nk == 0) return single_oscillator(m, j0, ai);
  double sl = 0.0;
  for (int k = j0 + 1; k <= j0 + nk; ++k) sl += c.fosemf[k] * c.elnhem[k];
  const double u = std::exp((std::log(ai) - sl) / x);
  set_slot(j0 + nk + 1, u, x, -1.0, -1.0, std::pow(2.0 / 3.0 * x + kSqrtE * u / c.pliemf[m], 2));
  c.jchemf[m] = nk + 1;
}

}  // namespace

void hosuem(bool& lxflfi) {
  int nrun = 0;
  for (int m = 1; m <= EMFMAT.nmdemf; ++m) {
    const double ai = EMFMAT.aipemf[m] * 1.0e-9 * EMFSWT.gv2emf;
    if (!EMFMAT.lemfla[m] || EMFMAT.nkdgem <= 0) single_oscillator(m, nrun, ai);
    else oscillators(m, nrun, ai, lxflfi);
    nrun = EMFCMP.jc0emf[m] + EMFCMP.jchemf[m];
  }
}

}  // namespace zqora
