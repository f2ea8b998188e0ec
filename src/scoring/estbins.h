// Set-up steps shared by the energy binnings of the fluence-type
// estimators (USRTRACK/USRCOLL, USRBDX, USRYIELD).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace zqora {

// Code x is one of `set`.
inline bool code_in(int x, std::initializer_list<int> set) {
  for (int s : set)
    if (x == s) return true;
  return false;
}

// Complete an energy binning from its card values (GeV). Logarithmic: a
// lower limit of 0 or less becomes 0.001, an upper limit of 0 or less the
// larger of the beam momentum and twice the lower limit, and both become
// their log10. Linear (when `linear_limits`): an upper limit of 0 or less
// becomes the beam momentum, a negative lower limit 0. Fewer than 1 bin
// become `default_bins`; width = range / bins. Returns the lower limit in
// GeV, the estimator's threshold energy.
double complete_energy_binning(double& lo, double& hi, double& width, int& nb, bool logarithmic, int default_bins,
                               bool linear_limits = true);

// Remove the bins of a binning that lie below the upper energy of the
// low-energy neutron groups (ennmax): neutrons there are scored by group.
// lo, hi and width are the stored limits and width (log10 of them when
// `logarithmic`), nb the number of bins. The remaining range is re-divided
// into the remaining bins; when no bin remains both limits become ennmax.
void drop_bins_below_groups(double& lo, double& hi, double& width, int& nb, bool logarithmic);

// The neutron groups an estimator with lower energy limit `threshold` (GeV)
// scores: 0 when the limit is not below the top of group 1, else the first
// group whose lower edge is at or below it (the last group when none is).
int groups_scored(double threshold);

// The gmstor index of the first slot of an estimator whose words start
// after the running word `counter` (even after every complete estimator).
// An odd counter cannot hold 8-byte slots: the kind's alignment message
// ("... for <words> data", preceded by an empty line when asked) and the
// run stops.
int first_slot(std::int64_t counter, std::string_view words, bool blank_line_first);

// The integer part of a non-negative bin quotient, held below 1e9 so that
// a huge quotient never overflows the conversion.
inline int bin_index(double q) { return static_cast<int>(q < 1e9 ? q : 1e9); }

}  // namespace zqora
