// Two-body leptonic decay of a charged pion or kaon. The charged lepton
// goes isotropically (or opposite to the biased neutrino) in the parent's
// rest frame, with the full polarisation that the neutrino's helicity
// imposes: built in the lepton's rest frame, carried as a spin four-vector
// through the parent's rest frame into the laboratory, and expressed again
// in the rest frame the lepton reaches from the laboratory by a pure boost.
#include <cmath>

#include "decay/decay.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

struct Vec {
  double x = 0.0, y = 0.0, z = 0.0;
};

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec add(const Vec& a, const Vec& b, double s) { return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}; }
Vec scaled(const Vec& a, double s) { return {s * a.x, s * a.y, s * a.z}; }

// The lepton's rest-frame direction: opposite to the biased neutrino when
// the decay is biased, isotropic otherwise; sets the weight correction.
Vec lepton_direction(int ij, int kp1, int kp2, const DecayMotion& mo, double& wcrrtn) {
  Dcdrbs& d = DCDRBS;
  wcrrtn = 1.0;
  Vec u;
  if (!d.ldcdrb[ij]) {
    d.ldcdbc = false;
  } else {
    stdcdb(ij, kp1, kp2, 0, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
    if (d.ldcdbc) {
      dodcdb(u.x, u.y, u.z, wcrrtn);
      return scaled(u, -1.0);
    }
  }
  raco(u.x, u.y, u.z);
  return u;
}

// Laboratory polarisation of the lepton of GENSTK entry `slot` from its
// spin four-vector (s0, s) in the parent's rest frame.
void lepton_polarisation(int slot, double s0, const Vec& s, double ml, const DecayMotion& mo) {
  Genstk& g = GENSTK;
  const Vec eta{mo.etax, mo.etay, mo.etaz};
  // Into the laboratory.
  const double q3 = dot(eta, s);
  const Vec sl = add(s, eta, s0 + q3 / (mo.gamcms + 1.0));
  double s0l = mo.gamcms * s0 + q3;
  // The squared norm should be -1: repair a small deviation.
  const double dev = 1.0 + (s0l * s0l - dot(sl, sl));
  if (std::fabs(dev) > 2e-12 && std::fabs(dev) < 0.01 * s0l * s0l) s0l *= std::sqrt(1.0 - dev / (s0l * s0l));
  // Into the lepton's rest frame.
  const double gam = (ml + g.tki[slot]) / ml;
  const Vec etal = scaled(Vec{g.cxr[slot], g.cyr[slot], g.czr[slot]}, g.plr[slot] / ml);
  const double q4 = dot(etal, sl);
  const Vec sp = add(sl, etal, -(s0l - q4 / (gam + 1.0)));
  const double r = std::sqrt(dot(sp, sp));
  g.cxrpol[slot] = sp.x / r;
  g.cyrpol[slot] = sp.y / r;
  g.czrpol[slot] = sp.z / r;
}

}  // namespace

void pikdcy(int ij, double, double ekin, double txx, double tyy, double tzz, double we, int kp1, int kp2) {
  Genstk& g = GENSTK;
  const int il = g.np0 + 1, in = g.np0 + 2;
  g.np = g.np0 + 2;
  // Helicity of the neutrino: left-handed with a positive lepton.
  const double signpo = ij == 13 || ij == 15 ? -1.0 : 1.0;
  g.kpart[il] = kp1;
  g.kpart[in] = kp2;
  const double m = PAPROP.am[ij], ml = PAPROP.am[kp1], mn = PAPROP.am[kp2];
  const DecayMotion mo = decay_motion(ekin, m, txx, tyy, tzz);

  // Rest-frame kinematics.
  const double en = ((m - ml) * (m + ml) + mn * mn) * 0.5 / m, el = m - en;
  const double pstar = std::sqrt((en - mn) * (en + mn));
  double wcrrtn;
  const Vec u = lepton_direction(ij, kp1, kp2, mo, wcrrtn);
  const Vec pl = scaled(u, pstar);
  const double gaml = el / ml;
  const Vec etal = scaled(pl, 1.0 / ml);

  // The neutrino seen from the lepton's rest frame fixes both helicities.
  const double q = -dot(etal, pl), h = en - q / (gaml + 1.0);
  const Vec k = add(scaled(pl, -1.0), etal, -h);
  const Vec khat = scaled(k, 1.0 / std::sqrt(dot(k, k)));
  const Vec pol = scaled(khat, -signpo);
  // Spin four-vector of the lepton in the parent's rest frame.
  const bool formed = std::fabs(pol.x) < 1.000000000000001;
  const double s0 = formed ? dot(etal, pol) : 0.0;
  const Vec s = formed ? add(pol, etal, s0 / (gaml + 1.0)) : Vec{};

  DecayProducts p;
  p.n = 2;
  p.et[0] = el;
  p.et[1] = en;
  p.px[0] = pl.x;
  p.py[0] = pl.y;
  p.pz[0] = pl.z;
  p.px[1] = -pl.x;
  p.py[1] = -pl.y;
  p.pz[1] = -pl.z;
  complete_product(il, p, 0, ml, wcrrtn * we, mo);
  complete_product(in, p, 1, mn, wcrrtn * we, mo);
  if (mo.ldcrst) {
    g.plr[il] = g.plr[in] = pstar;
  }
  g.cxrpol[in] = signpo * khat.x;
  g.cyrpol[in] = signpo * khat.y;
  g.czrpol[in] = signpo * khat.z;
  if (mo.ldcrst || !formed) {
    g.cxrpol[il] = pol.x;
    g.cyrpol[il] = pol.y;
    g.czrpol[il] = pol.z;
    return;
  }
  lepton_polarisation(il, s0, s, ml, mo);
}

}  // namespace zqora
