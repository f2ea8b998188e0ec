// Stand-in of the mass sampling of the hadron-nucleon models: every particle
// is produced with its table mass, and the N(1440) table says that the
// nucleon-pion channels of the N*+14 keep their table share at every mass
// over the whole arctangent range. Says once on the main output, at the
// first resonance, that resonance masses are not sampled.
#include <numbers>

#include "events/hnmodels.h"
#include "records/part.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kNstar1440 = 208;  // N*+14
bool announced = false;

// The share of the two nucleon-pion channels of the N*+14, whether the
// weights are still single or already cumulative.
void fill_n1440(Part& p) {
  const Decayc& d = DECAYC;
  const int k1 = p.k1[kNstar1440], k2 = p.k2[kNstar1440];
  const double share = d.wt[k2] >= 0.999999999999998 ? d.wt[k1 + 1] : d.wt[k1] + d.wt[k1 + 1];
  for (int i = -10; i <= 10; ++i) p.rnrn14[i] = share;
  p.atmn14 = -0.5 * std::numbers::pi;
  p.atxn14 = 0.5 * std::numbers::pi;
}

}  // namespace

double ampart(int kp, int) {
  Part& p = PART;
  // The table is filled while PART holds none (at load, or after a reset).
  if (!(p.atxn14 > p.atmn14)) fill_n1440(p);
  if (!announced && p.ga[kp] >= 5e-16) {
    announced = true;
    unit_write(11, " *** Resonance masses not sampled yet: every resonance takes its table mass ***");
  }
  return p.am[kp];
}

}  // namespace zqora
