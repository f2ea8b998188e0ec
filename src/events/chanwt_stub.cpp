// Stand-in of the weight conversion of the resonance-model set-up, until
// that set-up exists (the set-up stand-in that calls it says so on the main
// output): every generator particle's channel weights must add up to 1
// (within 1e-6) and become cumulative sums, the last channel of each range
// exactly 1. Ranges shared by two codes (the second neutral pion, the
// second eta, the empty codes) are converted once, and so is the table of a
// run started twice: a range that is already cumulative (non-decreasing,
// ending at exactly 1) is left as it is, which changes nothing for valid
// single weights either (those end at 1 only when all before are 0).
#include <cmath>

#include "events/hnmodels.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

bool cumulative(const Decayc& d, int k1, int k2) {
  if (d.wt[k2] != 1.0) return false;
  for (int j = k1; j < k2; ++j)
    if (!(d.wt[j] >= 0.0 && d.wt[j] <= d.wt[j + 1])) return false;
  return true;
}

}  // namespace

void chanwt() {
  Decayc& d = DECAYC;
  const Part& p = PART;
  Array<bool, -6, MXCHAN> done{};
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
    const int k1 = p.k1[kp], k2 = p.k2[kp];
    if (k1 == 0 || k2 == 0 || done[k1] || cumulative(d, k1, k2)) continue;
    double sum = 0.0;
    for (int j = k1; j <= k2; ++j) {
      if (d.wt[j] < 0.0) zqabrt("CHANWT", "NEGATIVE DECAY WEIGHT");
      sum += d.wt[j];
    }
    if (std::fabs(sum - 1.0) > 1e-6) zqabrt("CHANWT", "DECAY WEIGHTS DO NOT ADD UP TO 1");
    double c = 0.0;
    for (int j = k1; j <= k2; ++j) {
      c += d.wt[j];
      d.wt[j] = c / sum;
      done[j] = true;
    }
    d.wt[k2] = 1.0;
  }
}

}  // namespace zqora
