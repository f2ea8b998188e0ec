// Centre-of-mass cosine of the first outgoing nucleon of pion absorption on
// a nucleon pair, from Legendre expansions fitted in the pion kinetic energy
// in the pair's rest frame.
#include <cmath>
#include <string>

#include "cascade/medium.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kPiPlus = 13, kPiMinus = 14, kPiZero = 23;

// Same-kind outgoing nucleon: fourth order, even terms only.
void fourth_order(double t, double* a) {
  const double a2 = std::exp(-4.29261 / t) * (1.0 - 0.0003615744 * t + 4.816534e-05 * t * t) /
                    (1.0 - 0.005648556 * t + 8.332091e-05 * t * t);
  const double a4 = (0.001278065 - 1.42897e-05 * t) * t * t /
                    (1.0 + 3.428446 * t - 0.03232367 * t * t + 0.0001109683 * t * t * t);
  a[0] = 0.5, a[1] = 0.0, a[2] = 0.5 * a2, a[3] = 0.0, a[4] = 0.5 * a4;
}

// Other kind: second order, the odd term signed by the pion charge and the
// kind of the first outgoing nucleon.
void second_order(int kp, int ko1, double t, double* a) {
  a[0] = 0.5;
  a[1] = 0.0;
  if (kp != kPiZero) {
    const double a1 = std::exp(-1.0004403762 / t) * (1.0 + 1.583565e-10 * t * t) / (1.0 + 2.83579e-05 * t * t);
    double s = kp == kPiPlus ? 1.0 : -1.0;
    if (ko1 != 1) s = -s;
    a[1] = 0.5 * a1 * s;
  }
  const double a2 = std::exp(-1.00000500021 / t) * (1.0 + 0.3386752 * t * t) / (1.0 + 0.2177982 * t * t);
  a[2] = 0.5 * a2;
}

[[noreturn]] void unknown_particle(int kp) {
  const std::string name = kp >= -6 && kp <= 64 ? std::string(CHPPRP.prname[kp].view()) : std::string(8, ' ');
  for (int unit : {11, 15}) {
    unit_write(unit, std::string(" *** Two body absorption angular distribution") + " not yet implementd ***");
    unit_write(unit, " *** for particle " + name + " ***");
  }
  zqabrt("CSTABS", " STOP:CSTABS-UNKNOWN-PARTICLE");
}

}  // namespace

double cstabs(int kp, int /*kt1*/, int kt2, int ko1, double umo, double amtwob) {
  const double m = kp >= -6 && kp <= 64 ? PAPROP.am[kp] : 0.0;
  const double ekesam = (umo * umo - m * m - amtwob * amtwob) / (2.0 * amtwob) - m;
  if (ekesam < 5e-16) return 2.0 * zqrndm() - 1.0;
  if (kp != kPiPlus && kp != kPiMinus && kp != kPiZero) unknown_particle(kp);
  const double emev = 1000.0 * ekesam;
  double acoleg[6] = {};
  int nlgndr = 2;
  if (ko1 == kt2) {
    nlgndr = 4;
    fourth_order(emev, acoleg);
  } else {
    second_order(kp, ko1, emev, acoleg);
  }
  return cslgnd(nlgndr, acoleg);
}

}  // namespace zqora
