// Generator of the multigroup neutron library: the tally of the scatterings
// of one incident group, by target group, with the angular distribution of
// each target group reduced to the mean cosines of its three thirds.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "neutlib.h"

namespace neutlib {

constexpr int kBins = 400;            // cosine bins of the angular distributions

// Angular distributions (cosine histograms: weight and weighted cosine per
// bin) and weights by target group of one incident group.
struct Tally {
  std::vector<double> weight;
  std::vector<std::vector<double>> bins;  // 2 kBins values per target, empty until hit
  double damage = 0;
  Tally() : weight(kGroups + 1, 0.0), bins(kGroups + 1) {}
  void add(int g, double mu, double w) {
    weight[g] += w;
    std::vector<double>& b = bins[g];
    if (b.empty()) b.assign(2 * kBins, 0.0);
    const int k = std::clamp(static_cast<int>((mu + 1.0) * 0.5 * kBins), 0, kBins - 1);
    b[2 * k] += w;
    b[2 * k + 1] += w * mu;
  }
};

// Mean cosines of the three equal-probability thirds of a histogram; a
// bin split between two thirds gives each its share at the bin's mean.
inline std::array<double, kAngles> thirds(const std::vector<double>& b) {
  std::array<double, kAngles> out{-2.0 / 3.0, 0.0, 2.0 / 3.0};
  double total = 0;
  for (int k = 0; k < static_cast<int>(b.size()) / 2; ++k) total += b[2 * k];
  if (total <= 0) return out;
  const double part = total / kAngles;
  std::array<double, kAngles> sum{};
  int third = 0;
  double room = part;
  for (int k = 0; k < kBins; ++k) {
    double w = b[2 * k];
    if (w <= 0) continue;
    const double mean = b[2 * k + 1] / w;
    while (w > 0) {
      const double take = third == kAngles - 1 ? w : std::min(w, room);
      sum[third] += take * mean;
      w -= take;
      room -= take;
      if (room <= 0 && third < kAngles - 1) {
        ++third;
        room = part;
      }
    }
  }
  for (int i = 0; i < kAngles; ++i) out[i] = std::clamp(sum[i] / part, -1.0, 1.0);
  return out;
}

}  // namespace neutlib
