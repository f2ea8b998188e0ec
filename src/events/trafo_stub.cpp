// Stand-in until the hadron-nucleon models bring their own transformation,
// which the generator decays share: the rotation of a decay product's
// rest-frame direction onto its parent's direction and the boost with the
// parent's motion. It does all the decays need, so it says nothing on the
// main output.
#include <cmath>

#include "decay/decay_kinematics.h"
#include "events/hnmodels.h"

namespace zqora {

void trafo(double gam, double bgam, double cx, double cy, double cz, double cod, double cof, double sif, double pcm,
           double ecm, double& pl, double& px, double& py, double& pz, double& el) {
  const double sid = std::sqrt(std::fmax(0.0, (1.0 - cod) * (1.0 + cod)));
  const double plong = pcm * cod, ptran = pcm * sid;
  el = gam * ecm + bgam * plong;
  double x = ptran * cof, y = ptran * sif, z = gam * plong + bgam * ecm;
  // The parent's z axis onto its direction.
  const double st = std::sqrt(cx * cx + cy * cy);
  if (st > 0.0)
    rotate(st, cz, cy / st, cx / st, x, y, z);
  else
    rotate(0.0, cz < 0.0 ? -1.0 : 1.0, 0.0, 1.0, x, y, z);
  pl = std::sqrt(x * x + y * y + z * z);
  if (pl > 0.0) {
    px = x / pl;
    py = y / pl;
    pz = z / pl;
  } else {
    px = py = 0.0;
    pz = 1.0;
  }
}

}  // namespace zqora
