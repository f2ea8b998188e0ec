// Leptonic decay of a muon or a tau into its channel's three products: the
// rest-frame sampling (in the frame of the polarisation when the parent is
// polarised), the optional biasing of a neutrino's direction, the products
// on GENSTK with the neutrinos' helicities.
#include "decay/leptonic_decay.h"

#include <cmath>

#include "decay/decay.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/paprop.h"

namespace zqora {

void leptonic_decay(int ij, const LeptonicChannel& c, double ekin, double txx, double tyy, double tzz,
                    double& txxpol, double& tyypol, double& tzzpol, double we, const char* troubles) {
  Genstk& g = GENSTK;
  const int slot = g.np0 + 1;
  g.np = g.np0 + 3;
  const int codes[3] = {c.l, c.b, c.n};
  for (int j = 0; j < 3; ++j) g.kpart[slot + j] = codes[j];
  const Paprop& pp = PAPROP;
  const double m = pp.am[ij], ml = pp.am[c.l], mb = pp.am[c.b], mn = pp.am[c.n];
  const DecayMotion mo = decay_motion(ekin, m, txx, tyy, tzz);

  Dcdrbs& d = DCDRBS;
  d.ldcdbc = false;
  double wcrrtn = 1.0;
  const bool bias = d.ldcdrb[ij] && d.l3bddb;
  DecayProducts p;
  if (std::fabs(txxpol) > 1.0) {
    if (bias) stdcdb(ij, c.l, c.b, c.n, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
    lepdcy(m, ml, mb, mn, p, wcrrtn);
  } else {
    const PolarisationFrame f = polarisation_frame(troubles, txxpol, tyypol, tzzpol);
    if (bias) {
      stdcdb(ij, c.l, c.b, c.n, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
      axis_into_polarisation_frame(f);
    }
    lepdcp(m, ml, mb, mn, c.spin, p, wcrrtn);
    turn_to_laboratory(f, p);
  }

  const double masses[3] = {ml, mb, mn};
  for (int j = 0; j < 3; ++j) complete_product(slot + j, p, j, masses[j], wcrrtn * we, mo);
  set_unpolarised(slot);
  set_helicity(slot + 1, c.helicity_b);
  set_helicity(slot + 2, c.helicity_n);
}

}  // namespace zqora
