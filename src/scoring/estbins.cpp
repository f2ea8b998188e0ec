// Energy-binning steps shared by the fluence-type estimators.
#include "scoring/estbins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "records/beamcm.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/usrtrk.h"

namespace zqora {

double complete_energy_binning(double& lo, double& hi, double& width, int& nb, bool logarithmic, int default_bins,
                               bool linear_limits) {
  double threshold = lo;
  // The lower limit is settled first because the default upper limit depends on it. With lo = 0,
  // hi = 0 and a beam momentum of 0.0005, lo becomes 0.001 and hi 0.002, so the range is never
  // empty by default.
  if (logarithmic) {
    if (lo <= 0.0) lo = 0.001;
    // Taken before lo turns into a log10, so the caller gets GeV.
    threshold = lo;
    if (hi <= 0.0) hi = std::max(BEAMCM.pbeam, 2.0 * lo);
    lo = std::log10(lo);
    hi = std::log10(hi);
  } else if (linear_limits) {
    if (hi <= 0.0) hi = BEAMCM.pbeam;
    if (lo < 0.0) lo = 0.0;
    threshold = lo;
  }
  if (nb < 1) nb = default_bins;
  width = (hi - lo) / nb;
  return threshold;
}

void drop_bins_below_groups(double& lo, double& hi, double& width, int& nb, bool logarithmic) {
  // The cut stays in GeV for the comparisons, while ev is the same cut on the scale of the stored
  // limits.
  const double e = THRSCM.ennmax;
  if (!(e > 0.0)) return;
  const double ev = logarithmic ? std::log10(e) : e;
  const double lo_e = logarithmic ? std::pow(10.0, lo) : lo;
  const double hi_e = logarithmic ? std::pow(10.0, hi) : hi;
  int removed = 0;
  if (lo_e >= e * 0.999999999999999) {
    removed = 0;
  } else if (hi_e <= e * 1.000000000000001) {
    removed = nb;
  } else {
    // A partly covered bin is not counted: ten bins from 0 to 0.1 with the cut at 0.025 lose 2,
    // and the other 8 share 0.025 to 0.1, each 0.009375 wide.
    removed = bin_index(std::max(ev - lo, 0.0) / width + 5e-16);
  }
  removed = std::min(removed, nb);
  nb -= removed;
  if (removed > 0) lo = ev;
  if (nb < 1) {
    // Every bin dropped (also by rounding): no energy range is left.
    nb = 0;
    lo = hi = ev;
    return;
  }
  if (hi > lo)
    width = (hi - lo) / nb;
  else
    hi = lo + nb * width;
}

int first_slot(std::int64_t counter, std::string_view words, bool blank_line_first) {
  if (counter % 2 == 1) {
    std::string f = blank_line_first ? "(/,1X," : "(1X,";
    f += "'***** not correct real*8 alignment in blank common for ',A,' data ',I6,' *****')";
    write_fmt(11, f, {words, static_cast<long long>(counter + 1)});
    zqstop_error();
  }
  // The counter is in 4-byte words: after 10 words, 5 slots are full and the next is 6.
  return static_cast<int>(counter / 2 + 1);
}

int groups_scored(double threshold) {
  int ng = 0;
  const double* edge = neutron_group_edges(ng);
  if (!(threshold < edge[0] * 0.999999999999999)) return 0;
  // Edges run downwards in energy, edge[g] being the lower edge of group g.
  int g = 1;
  while (g < ng && edge[g] > threshold) ++g;
  return g;
}

}  // namespace zqora
