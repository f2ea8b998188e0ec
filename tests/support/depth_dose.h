// Test support of the depth-dose decks: a run of the real program that
// scores a depth-dose curve in one binning on unit 21, a deck with one line
// replaced, and the distal 80 % point and the integral of the curve.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/records.h"

namespace zqtest {

struct DepthDose {
  int status = -1;
  std::string out;          // the main output
  std::vector<float> dose;  // the cells of the binning (GeV/cm3 per primary)
};

// Run the deck in `dir` (which may hold the files it reads).
inline DepthDose run_depth_dose(const TempDir& dir, const std::string& deck) {
  const auto r = run_zqora(dir.path(), deck);
  DepthDose d;
  d.status = r.status;
  d.out = slurp(dir / "fort.11");
  const auto recs = records_of(slurp(dir / "fort.21"));
  if (recs.size() == 3) d.dose = reals_of(recs[2]);
  return d;
}

// The deck with the line that starts with `start` replaced by `line` (or
// removed, for an empty replacement).
inline std::string with_line(std::string deck, const std::string& start, const std::string& line) {
  const std::size_t at = deck.find("\n" + start);
  EXPECT_NE(at, std::string::npos) << start;
  if (at == std::string::npos) return deck;
  const std::size_t end = deck.find('\n', at + 1);
  deck.replace(at + 1, end - at, line.empty() ? "" : line + "\n");
  return deck;
}

// The depth where the dose of bins of width dz has fallen to 80 % of its
// maximum beyond it, interpolated between bin centres; -1 when it does not.
inline double distal_80(const std::vector<float>& dose, double dz) {
  std::size_t imax = 0;
  for (std::size_t i = 0; i < dose.size(); ++i)
    if (dose[i] > dose[imax]) imax = i;
  const double level = 0.8 * dose[imax];
  for (std::size_t i = imax + 1; i < dose.size(); ++i)
    if (dose[i] < level) return (i - 0.5 + (dose[i - 1] - level) / (dose[i - 1] - dose[i])) * dz;
  return -1.0;
}

// The energy of the curve: every bin's dose times its volume.
inline double dose_integral(const std::vector<float>& dose, double bin_volume) {
  double sum = 0.0;
  for (float v : dose) sum += v * bin_volume;
  return sum;
}

}  // namespace zqtest
