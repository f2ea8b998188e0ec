// The sampling envelopes of the deep-inelastic generator: the Lorentzian
// heights A and widths B of dsigma/dQ2 and d2sigma/dx dQ2 tabulated against
// the projectile energy (fgq2mc, fgq2md, fgq2me, fgxbmc, fgxbmd, fgxbme) and
// the factor G of the 1/x envelope (fgxnun). The tables belong to the
// leading-order grid set 4 and serve the grid set 6 as well; they are
// written by tools/nuenv from this program's own parton densities.
#include <array>
#include <cmath>

#include "neutrino/neutrino.h"
#include "neutrino/nuenv.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

#include "neutrino/nuenv_tables.inc"

// The working copy of the last selection of one table function.
struct Working {
  std::array<double, kNuEnvNodes> e{}, a{}, b{};
  bool filled = false;
};
Working work_q2c, work_q2d, work_q2e, work_xbc, work_xbd, work_xbe;

// Position of a neutrino among the six tabulated ones, -1 for any other.
int neutrino_slot(int ipnikn) {
  switch (ipnikn) {
    case 5: return 0;
    case 6: return 1;
    case 27: return 2;
    case 28: return 3;
    case 43: return 4;
    case 44: return 5;
    default: return -1;
  }
}

const char* no_nc_charm(int set) {
  switch (set) {
    case 1: return "No NC charm for GRV94-LO";
    case 2: case 3: return "No NC charm for GRV94-NLO";
    case 4: return "No NC charm for GRV98-LO";
    case 5: case 6: return "No NC charm for GRV98-NLO";
    case 9: return "BBS-NLO not available yet";
    default: return "Selected PDFset not available";
  }
}

const char* set_not_available(int set) {
  switch (set) {
    case 1: return "GRV94-LO not available yet";
    case 2: case 3: return "GRV94-NLO not available yet";
    case 5: return "GRV98-NLO not available yet";
    case 9: return "BBS-NLO not available yet";
    default: return "Selected PDFset not available";
  }
}

// Copies the tables of the current combination into the working arrays,
// or keeps them, or stops, as the set and the combination decide.
void select_tables(const char* name, const NuEnvTable* tables, bool charm, Working& w) {
  const Nikncm& n = NIKNCM;
  const int set = NUNCOM.ipdfid;
  if ((n.icnikn != 0 && n.icnikn != 1) || (n.ktnikn != 1 && n.ktnikn != 8)) {
    zqabrt(name, "Not allowed nu-N combination");
  }
  if (charm && n.icnikn == 0) zqabrt(name, no_nc_charm(set));
  const int slot = neutrino_slot(n.ipnikn);
  if (set == 4 || set == 6) {
    if (slot < 0) return;
    const int idx = nuenv_index(n.icnikn, slot, n.ktnikn == 8 ? 1 : 0, charm);
    const NuEnvTable& t = tables[idx];
    for (int k = 0; k < kNuEnvNodes; ++k) w.e[k] = t.e[k], w.a[k] = t.a[k], w.b[k] = t.b[k];
    w.filled = true;
    return;
  }
  if (n.icnikn == 1 && n.ktnikn == 1) zqabrt(name, set_not_available(set));
  if (set != 1 && set != 2 && set != 3 && set != 5 && set != 9) zqabrt(name, "Selected PDFset not available");
}

// The first node moved to the threshold of the current reaction.
double reaction_threshold() {
  const Nikncm& n = NIKNCM;
  const double m = n.amtnik, mb = n.ambnik;
  if (n.icnikn == 1) {
    const double s = n.amlnik + mb;
    return (s * s - m * m) / (2.0 * m);
  }
  return (mb * mb - m * m) / (2.0 * m);
}

double table_function(const char* name, int nabfac, const NuEnvTable* tables, bool charm, Working& w) {
  if (nabfac != 1 && nabfac != 2) zqabrt(name, "NABFAC not 1 or 2, why?");
  select_tables(name, tables, charm, w);
  // Working arrays never filled (a set without tables before any
  // selection): no envelope exists, which the set's message says.
  if (!w.filled) zqabrt(name, "Selected PDFset not available");
  w.e[0] = reaction_threshold();
  const double* y = nabfac == 1 ? w.a.data() : w.b.data();
  const double e = NIKNCM.eneink;
  if (e < w.e[2]) return yinter(e, w.e.data(), y, kNuEnvNodes);
  double v = 0.0;
  d4intp(e, v, w.e.data(), y, kNuEnvNodes);
  return v;
}

}  // namespace

int nuenv_index(int current, int slot, int target, bool charm) {
  return charm ? slot * 2 + target : (current * 6 + slot) * 2 + target;
}

double fgq2mc(int nabfac) { return table_function("FGQ2MC", nabfac, kNuEnvQ2c, true, work_q2c); }
double fgq2md(int nabfac) { return table_function("FGQ2MD", nabfac, kNuEnvQ2d, false, work_q2d); }
double fgq2me(int nabfac) { return table_function("FGQ2ME", nabfac, kNuEnvQ2e, false, work_q2e); }
double fgxbmc(int nabfac) { return table_function("FGXBMC", nabfac, kNuEnvXbc, true, work_xbc); }
double fgxbmd(int nabfac) { return table_function("FGXBMD", nabfac, kNuEnvXbd, false, work_xbd); }
double fgxbme(int nabfac) { return table_function("FGXBME", nabfac, kNuEnvXbe, false, work_xbe); }

double fgxnun(double xgfunc) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  if (nu.isimid != 44) {
    if ((n.icnikn != 0 && n.icnikn != 1) || (n.ktnikn != 1 && n.ktnikn != 8)) {
      zqabrt("FGXNUN", "No allowed nu-N combination");
    }
    const int set = nu.ipdfid;
    const int slot = neutrino_slot(n.ipnikn);
    if (set == 4) {
      if (slot >= 0) {
        const int idx = nuenv_index(n.icnikn, slot, n.ktnikn == 8 ? 1 : 0, false);
        const bool tau = slot >= 4;
        const double* grid = tau ? kNuEnvGTau : kNuEnvGLight;
        d4intp(n.eneink, nu.gxfact, grid, kNuEnvG[idx], tau ? kNuEnvGTauNodes : kNuEnvGLightNodes);
      }
    } else if (set != 1 && set != 2 && set != 3 && set != 5 && set != 6 && set != 9) {
      zqabrt("FGXNUN", "Selected PDFset not available");
    }
  }
  if (nu.ipdfid == 9) return -1e30;
  // G never looked up: no 1/x envelope exists for this run.
  if (nu.gxfact == 0.0) zqabrt("FGXNUN", "Selected PDFset not available");
  if (nu.lgprim) return std::log(xgfunc) / nu.gxfact;
  return 1.0 / (xgfunc * nu.gxfact);
}

void reset_envelope_tables() {
  work_q2c = work_q2d = work_q2e = work_xbc = work_xbd = work_xbe = Working{};
}

}  // namespace zqora
