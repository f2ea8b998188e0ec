// The conversion of the generator decay table at set-up: the channel
// weights of every particle become normalised cumulative probabilities (the
// last channel 1). A range two particles share is converted once: while
// converting, the new values are stored negative, which the second owner
// recognises on its first channel; at the end every mark is removed. Sums
// that are off are reported on the error log and normalised; weights that
// contradict the marks stop the run.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "events/hnmodels.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kErrorLog = 15;
constexpr double kTolerance = 2e-15;
constexpr int kMaxChannels = 100;  // channels of one particle

void report(const char* text, double value, const char* labels, std::initializer_list<int> fields) {
  std::vector<FItem> items{text, value, labels};
  for (int f : fields) items.emplace_back(f);
  const char* format = fields.size() == 3 ? "(2X,A,F20.16,A,3I5)" : "(2X,A,F20.16,A,4I5)";
  write_fmt(kErrorLog, format, items);
}

// The channels of kp: converted here (stored negative) or found
// converted by an earlier owner of the range.
void convert_range(Decayc& d, int kp, int k1, int k2) {
  if (k2 - k1 + 1 > kMaxChannels) zqabrt("CHANWT", "TOO MANY CHANNELS");
  double cum[kMaxChannels];
  double cumsum = 0.0;
  bool done = false;
  for (int ic = k1; ic <= k2; ++ic) {
    if (done) {
      if (d.wt[ic] > 0.0) zqabrt("CHANWT", "WT>0,LCHDON");
      continue;
    }
    if (d.wt[ic] < 0.0) {
      if (ic != k1) zqabrt("CHANWT", "WT<0,IK>IK1");
      done = true;
      continue;
    }
    cumsum += d.wt[ic];
    cum[ic - k1] = cumsum;
    if (cumsum > 1.000000000000001) report(" DECAY WT  ERROR =", cumsum, " IK,KP,K1=", {ic, kp, k1});
  }
  if (done) {
    if (std::fabs(d.wt[k2] + 1.0) > kTolerance) report(" DECAY WTF ERROR =", -d.wt[k2], " KP,K1,K2=", {kp, k1, k2});
    return;
  }
  if (std::fabs(cumsum - 1.0) > kTolerance) report(" DECAY SUM ERROR =", cumsum, " KP,K1,K2=", {kp, k1, k2});
  for (int ic = k1; ic <= k2; ++ic) d.wt[ic] = -cum[ic - k1] / cumsum;
}

}  // namespace

void chanwt() {
  Decayc& d = DECAYC;
  const Part& p = PART;
  Array<int, -6, MXCHAN> owner{};
  Array<bool, -6, MXCHAN> owned{};
  for (int kp = KPLOW; kp <= KPHIGH; ++kp) {
    const int k1 = p.k1[kp], k2 = p.k2[kp];
    if (k1 == 0 || k2 == 0) continue;
    convert_range(d, kp, k1, k2);
    for (int ic = k1; ic <= k2; ++ic)
      if (!owned[ic]) owned[ic] = true, owner[ic] = kp;
  }
  // The marks removed; a channel never converted is reported for its owner.
  for (int ic = -6; ic <= MXCHAN; ++ic) {
    if (d.wt[ic] < 0.0) {
      d.wt[ic] = -d.wt[ic];
    } else if (d.wt[ic] > 0.0 && owned[ic]) {
      const int kp = owner[ic];
      report(" DECAY WT>0 @ END=", d.wt[ic], " IK,KP,K1,K2=", {ic, kp, p.k1[kp], p.k2[kp]});
    }
  }
}

}  // namespace zqora
