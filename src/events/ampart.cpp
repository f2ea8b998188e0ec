// The mass with which a particle is produced: the table mass without a
// width, for a resonance a Breit-Wigner sample (uniform in the arctangent of
// the reduced variable z = (M^2 - Mr^2)/(Mr Gr)) cut below at 95 % of the
// distance to its lowest important decay threshold and at |z| <= iopt/2.
// The first call derives those lower limits of every resonance and the
// mass-dependent two-body share of the N(1440).
#include <algorithm>
#include <cmath>

#include "events/hnmodels.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kNstar1440 = 208;  // N*+14
constexpr int kPasses = 5;       // passes that let light thresholds propagate through the products

Array<double, 1, 6> atnmn{}, atnmx{};  // arctangent caps of the options 1..6

// Weight of channel ic of a particle whose channels run k1..k2.
double channel_share(int ic, int k1, int k2) {
  const Decayc& d = DECAYC;
  if (ic == k1 || d.wt[k2] < 0.999999999999999) return d.wt[ic];
  return d.wt[ic] - d.wt[ic - 1];
}

// The smallest mass sum of the channels with at least 5 % weight.
double lowest_threshold(const Part& p, int kp) {
  double amnij = p.am[kp];
  for (int ic = p.k1[kp]; ic <= p.k2[kp]; ++ic) {
    if (channel_share(ic, p.k1[kp], p.k2[kp]) < 0.05) continue;
    double sum = 0.0;
    for (int j = 1; j <= 6; ++j) {
      const int q = decay_product(ic, j);
      if (q <= 0) continue;
      // A product wider than a third of its mass may reach down to zero.
      const double low = p.am[q] * (p.am[q] - 3.0 * p.ga[q]);
      sum += std::max(p.zmnabs[q], std::sqrt(std::max(low, 0.0)));
    }
    amnij = std::min(amnij, sum);
  }
  return amnij;
}

void lower_limits(Part& p) {
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) p.zmnabs[kp] = 0.0;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
      if (p.ga[kp] <= kTiny) p.zmnabs[kp] = p.am[kp];
      else if (p.k1[kp] > 0) p.zmnabs[kp] = lowest_threshold(p, kp);
    }
  }
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
    if (p.ga[kp] <= kTiny) {
      p.zmnabs[kp] = p.atnmna[kp] = 0.0;
      continue;
    }
    const double z = (p.zmnabs[kp] - p.am[kp]) * (p.zmnabs[kp] + p.am[kp]) / p.ga[kp] / p.am[kp];
    p.zmnabs[kp] = 0.95 * std::fabs(z);
    p.atnmna[kp] = std::atan(p.zmnabs[kp]);
  }
}

// The probability that an N(1440) of each grid mass decays into its two-body
// channels, normalised so that its average over the grid is the table share.
void n1440_table(Part& p) {
  const Decayc& d = DECAYC;
  const double mr = p.am[kNstar1440], gr = p.ga[kNstar1440];
  const double an143b = 2.0 * p.am[23] + 0.93956563;
  p.atmn14 = std::max(-p.atnmna[kNstar1440], -std::atan(3.0));
  p.atxn14 = std::min(std::atan(3.0), -1.5 * p.atmn14);
  const int k1 = p.k1[kNstar1440], k2 = p.k2[kNstar1440];
  const double brncpi = d.wt[k2] >= 0.999999999999998 ? d.wt[k1 + 1] : d.wt[k1] + d.wt[k1 + 1];
  const double span = p.atxn14 - p.atmn14, drndm = span / 20.0;
  double brn142 = 0.0;
  for (int iz = -10; iz <= 10; ++iz) {
    const double angle = p.atmn14 + span * (iz + 10) / 20.0;
    const double mass = std::sqrt(mr * (mr + std::tan(angle) * gr));
    const double eextra = std::max(mass - an143b, 0.0);
    const double str3bd = eextra > 0.0 ? 1.0 - std::exp(-2.0 * eextra / gr) : 0.0;
    p.rnrn14[iz] = str3bd * (1.0 - brncpi);
    const double end_weight = (iz == -10 || iz == 10) ? 0.5 : 1.0;
    brn142 += end_weight * (brncpi + (1.0 - brncpi) * (1.0 - str3bd)) * drndm;
  }
  brn142 /= span;
  if (brn142 > 1.000000000000001) zqabrt("AMPART", "BRN142>1");
  if (brncpi > brn142) zqabrt("AMPART", "BRN142<BRNCPI");
  // No three-body share anywhere on the grid leaves the two-body channels alone.
  const double renorm = brn142 < 1.0 ? (1.0 - brncpi) / (1.0 - brn142) : 0.0;
  for (int iz = -10; iz <= 10; ++iz) p.rnrn14[iz] = 1.0 - renorm * p.rnrn14[iz];
}

void first_call(Part& p) {
  for (int i = 1; i <= 6; ++i) atnmn[i] = atnmx[i] = std::atan(i / 2.0);
  lower_limits(p);
  n1440_table(p);
}

}  // namespace

double ampart(int kp, int iopt) {
  Part& p = PART;
  // The derivation runs while PART holds none (at load, or after a reset).
  if (!(p.atxn14 > p.atmn14)) first_call(p);
  if (p.ga[kp] < kTiny) return p.am[kp];
  const double rndgam = zqrndm();
  const double lo = std::min(p.atnmna[kp], atnmn[iopt]);
  const double hi = std::min(1.5 * lo, atnmx[iopt]);
  const double z = std::tan(rndgam * (lo + hi) - lo);
  return std::sqrt(p.am[kp] * (p.am[kp] + z * p.ga[kp]));
}

}  // namespace zqora
