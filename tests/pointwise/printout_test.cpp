// Printout of a point-wise set read from a file: 87 energies from 1 keV to
// 20 MeV, each with its elastic cross section and 81 lines of the angular
// distribution from the forward to the backward direction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"

namespace {

using namespace zqora;

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  const char* p = line.c_str();
  char* end;
  for (double x = std::strtod(p, &end); end != p; x = std::strtod(p, &end)) v.push_back(x), p = end;
  return v;
}

TEST(Pwxspr, ConstantElasticIsotropicSet) {
  zqtest::Capture cap;
  pwtest::fresh_records();
  pwtest::Block b;
  b.za = 180400;
  b.reactions = {{2, {1e-8f, 2.5f, 0.1f, 2.5f}}};
  pwtest::write_file("180400-293.pwx", {b});
  int k = 0;
  pwxsrd(180400, 293, 3, k);
  ASSERT_EQ(k, 1000);
  pwxspr(1);
  const std::vector<std::string> lines = zqtest::lines_of(cap.out());
  int energies = 0, angles = 0;
  std::vector<double> first, last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind(" Energy", 0) == 0) {
      ++energies;
      EXPECT_EQ(l.substr(l.find(" keV, sigma")), " keV, sigma  2.5000E+00 b");
      EXPECT_EQ(lines[i + 1], "    cos(theta)   T_rec (keV)    dP/dcos(theta) dP/dT_rec");
      if (energies == 1) {
        EXPECT_EQ(l, " Energy  1.0000E+00 keV, sigma  2.5000E+00 b");
      } else if (energies == 87) {
        EXPECT_EQ(l, " Energy  1.9953E+04 keV, sigma  2.5000E+00 b");
      }
      first = numbers(lines[i + 2]);
      last = numbers(lines[i + 82]);
    } else if (numbers(l).size() == 4) {
      ++angles;
      EXPECT_EQ(numbers(l)[2], 0.5);
    }
  }
  EXPECT_EQ(energies, 87);
  EXPECT_EQ(angles, 87 * 81);
  // The last energy: forward line mu = 1, T = 0; backward mu = -1, T = 2 p*^2 / M.
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], 1.0);
  EXPECT_EQ(first[1], 0.0);
  EXPECT_EQ(last[0], -1.0);
  const double e = std::pow(10.0, -6.0 + 0.05 * 86), m = 40 * 0.9312389069362119 - 0.001 * 35.0398;
  const double p = std::sqrt(e * (e + 1.87913126)), w = e + m + 0.93956563;
  const double pcm = m * p / std::sqrt((w - p) * (w + p));
  EXPECT_NEAR(last[1], 2 * pcm * pcm / m * 1e6, 1e-3 * last[1]);  // M to the electrons of the mass excess
  EXPECT_NEAR(last[3], 0.5 * m / (pcm * pcm), 1e-3 * last[3]);
  zqtest::expect_abort([] { pwxspr(2); }, "PWXSPR", "KPWXS=<0 OR >NMPWXS");
}

}  // namespace
