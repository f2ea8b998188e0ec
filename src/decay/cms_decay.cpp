// Two- and three-body decays of a system at rest for the resonance model:
// the energies, momenta and directions of the products in the system's rest
// frame, or a closed channel.
#include <cmath>

#include "decay/generator_decay.h"
#include "deexcite/explod.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Energy, momentum, polar cosine and sine and azimuth of a product of
// mass m with energy e and momentum vector (x, y, z).
void product_angles(double e, double m, double x, double y, double z, double& ecm, double& pcm, double& cod,
                    double& sid, double& cof, double& sif) {
  ecm = e;
  pcm = std::sqrt(std::fmax(0.0, (e - m) * (e + m)));
  double ux = 0.0, uy = 0.0, uz = 1.0;
  if (pcm > 0.0) {
    ux = x / pcm;
    uy = y / pcm;
    uz = z / pcm;
  }
  cod = uz;
  const double s2 = ux * ux + uy * uy;
  if (s2 >= 2.5e-31) {
    sid = std::sqrt(s2);
    cof = ux / sid;
    sif = uy / sid;
  } else {
    sid = std::sqrt(std::fmax(0.0, (1.0 - uz) * (1.0 + uz)));
    sfecfe(sif, cof);
  }
}

}  // namespace

void cms2dc(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1, double& cof1,
            double& sif1, double& cod2, double& cof2, double& sif2, double am1, double am2, bool& lfailr) {
  // Below the threshold the channel is closed, also where the squared
  // momentum would come out positive (a mass difference above umo).
  lfailr = !(umo > 0.0) || umo < am1 + am2;
  if (lfailr) return;
  const double e1 = (umo * umo + am1 * am1 - am2 * am2) / (2.0 * umo);
  const double p2 = (e1 - am1) * (e1 + am1);
  lfailr = p2 < 0.0;
  if (lfailr) return;
  ecm1 = e1;
  ecm2 = umo - e1;
  pcm1 = pcm2 = std::sqrt(p2);
  sfecfe(sif1, cof1);
  cod1 = 2.0 * zqrndm() - 1.0;
  cod2 = -cod1;
  cof2 = -cof1;
  sif2 = -sif1;
}

void cms3dc(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2, double& pcm3,
            double& cod1, double& sid1, double& cof1, double& sif1, double& cod2, double& sid2, double& cof2,
            double& sif2, double& cod3, double& sid3, double& cof3, double& sif3, double am1, double am2, double am3,
            bool& lfailr) {
  lfailr = am1 + am2 + am3 >= umo;
  if (lfailr) return;
  const double am[3] = {am1, am2, am3};
  double et[3], px[3], py[3], pz[3];
  explod(3, am, umo, et, px, py, pz);
  product_angles(et[0], am1, px[0], py[0], pz[0], ecm1, pcm1, cod1, sid1, cof1, sif1);
  product_angles(et[1], am2, px[1], py[1], pz[1], ecm2, pcm2, cod2, sid2, cof2, sif2);
  product_angles(et[2], am3, px[2], py[2], pz[2], ecm3, pcm3, cod3, sid3, cof3, sif3);
}

}  // namespace zqora
