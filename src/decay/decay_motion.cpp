// The parent's motion and the completion of decay products on GENSTK: the
// boost of each rest-frame product into the laboratory, its weight and its
// polarisation.
#include <algorithm>
#include <cmath>

#include "decay/decay_kinematics.h"
#include "records/genstk.h"

namespace zqora {

namespace {

// Unit vector along (x, y, z); +z for a null vector, which has no direction.
void unit(double x, double y, double z, double& cx, double& cy, double& cz) {
  const double r = std::sqrt(x * x + y * y + z * z);
  if (!(r > 0.0)) {
    cx = cy = 0.0;
    cz = 1.0;
    return;
  }
  cx = x / r;
  cy = y / r;
  cz = z / r;
}

}  // namespace

DecayMotion decay_motion(double ekin, double mass, double txx, double tyy, double tzz) {
  DecayMotion mo;
  if (ekin < 5e-16) return mo;
  mo.ldcrst = false;
  mo.gamcms = (ekin + mass) / mass;
  mo.etacms = std::sqrt(ekin * (ekin + 2.0 * mass)) / mass;
  mo.etax = mo.etacms * txx;
  mo.etay = mo.etacms * tyy;
  mo.etaz = mo.etacms * tzz;
  return mo;
}

void to_laboratory(const DecayMotion& mo, double e, double x, double y, double z, double m, double& tki,
                   double& plr, double& cx, double& cy, double& cz) {
  if (mo.ldcrst) {
    tki = e - m;
    plr = std::sqrt(x * x + y * y + z * z);
    unit(x, y, z, cx, cy, cz);
    return;
  }
  const double q = mo.etax * x + mo.etay * y + mo.etaz * z;
  tki = mo.gamcms * e + q - m;
  const double a = e + q / (mo.gamcms + 1.0);
  plr = std::sqrt(std::max(0.0, tki * (tki + 2.0 * m)));
  unit(x + mo.etax * a, y + mo.etay * a, z + mo.etaz * a, cx, cy, cz);
}

void complete_product(int slot, const DecayProducts& p, int j, double m, double weight, const DecayMotion& mo) {
  Genstk& g = GENSTK;
  g.wei[slot] = weight;
  to_laboratory(mo, p.et[j], p.px[j], p.py[j], p.pz[j], m, g.tki[slot], g.plr[slot], g.cxr[slot], g.cyr[slot],
                g.czr[slot]);
}

void set_helicity(int slot, double sign) {
  Genstk& g = GENSTK;
  g.cxrpol[slot] = sign * g.cxr[slot];
  g.cyrpol[slot] = sign * g.cyr[slot];
  g.czrpol[slot] = sign * g.czr[slot];
}

void set_unpolarised(int slot) {
  Genstk& g = GENSTK;
  g.cxrpol[slot] = -2.0;
  g.cyrpol[slot] = g.czrpol[slot] = 0.0;
}

double dot4(const DecayProducts& p, int i, int j) {
  return p.et[i] * p.et[j] - (p.px[i] * p.px[j] + p.py[i] * p.py[j] + p.pz[i] * p.pz[j]);
}

}  // namespace zqora
