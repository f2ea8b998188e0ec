// The installed group library itself: every transfer row is a probability
// distribution, the thermal block obeys detailed balance with the
// Maxwellian, and the committed files are what their generators write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "lowneut/lowneut_fixture.h"
#include "support/child.h"
#include "support/records.h"
#include "support/python.h"

namespace {

using lowtest::header_record;
using lowtest::word;

constexpr int kGroups = 260, kGammaGroups = 42, kMedia = 52, kUpscatters = 30, kFirstThermal = 230;

struct MediumView {
  std::string header, block, table;
  float at(int address) const {  // single precision word at the file's own address
    float f;
    std::memcpy(&f, table.data() + 4 * (address - word(header, 0) - 1), 4);
    return f;
  }
  int ptr(int i) const { return word(header, i); }
  int count(int g) const { return word(block, g - 1); }
  int offset(int g) const { return word(block, kGroups + g - 1); }
  float down(int g, int d) const { return at(ptr(4) + offset(g) + d); }
};

const std::vector<std::string>& records() {
  static const std::vector<std::string> r = zqtest::records_of(lowtest::installed_library());
  return r;
}

MediumView medium(int m) {
  const auto& r = records();
  return {r[header_record(m)], r[header_record(m) + 1], r[header_record(m) + 3]};
}

TEST(LibraryData, HoldsFiftyTwoMediaOf260And42Groups) {
  const auto& r = records();
  ASSERT_EQ(r.size(), static_cast<std::size_t>(lowtest::kLeading + lowtest::kPerMedium * kMedia));
  EXPECT_EQ(word(r[1], 0), kMedia * 977 * 977 + kGroups * 977 + kGroups + kGammaGroups);
  EXPECT_NE(r[0].find("Indep"), std::string::npos);
  EXPECT_NE(r[0].find("pKermas"), std::string::npos);
  EXPECT_NE(r[0].find("nuInfo"), std::string::npos);
  const std::vector<float> limits = zqtest::reals_of(r[2]);
  EXPECT_EQ(limits.front(), 0.02f);
  EXPECT_EQ(limits.back(), 1e-14f);
  EXPECT_NEAR(limits[kFirstThermal - 1], 3.059023e-9, 1e-15);
}

TEST(LibraryData, EveryTransferRowIsAProbabilityDistribution) {
  for (int m = 1; m <= kMedia; ++m) {
    const MediumView v = medium(m);
    for (int g = 1; g <= kGroups; ++g) {
      double down = 0, gamma = 0;
      for (int d = 1; d <= v.count(g); ++d) {
        const float p = v.down(g, d);
        ASSERT_GE(p, 0.0f);
        if (g - kUpscatters + d - 1 < 1) {
          ASSERT_EQ(p, 0.0f) << "no entry above group 1";
        }
        if (g < kFirstThermal && d <= kUpscatters) {
          ASSERT_EQ(p, 0.0f) << "upscatter only in the thermal groups";
        }
        // The angles: cumulative probabilities ending at 1, cosines in [-1, 1].
        const int j = 3 * (v.offset(g) + d - 1);
        ASSERT_EQ(v.at(v.ptr(7) + j + 3), 1.0f);
        for (int a = 1; a <= 3; ++a) ASSERT_LE(std::fabs(v.at(v.ptr(5) + j + a)), 1.0f);
        down += p;
      }
      for (int k = 1; k <= kGammaGroups; ++k) gamma += v.at(v.ptr(3) + (g - 1) * kGammaGroups + k);
      EXPECT_NEAR(down, 1.0, 1e-5) << "medium " << m << " group " << g;
      EXPECT_NEAR(gamma, 1.0, 1e-5) << "medium " << m << " group " << g;
    }
  }
}

TEST(LibraryData, ThermalTransfersObeyDetailedBalance) {
  // Below 5 kT (groups 250 and lower in energy) the weighting flux is the
  // Maxwellian: phi_g sigma_g P(g->h) = phi_h sigma_h P(h->g).
  const std::vector<float> limits = zqtest::reals_of(records()[2]);
  const double kt = 8.617385e-14 * 296.0;
  auto phi = [&](int g) {  // Maxwellian flux share of group g
    auto f = [kt](double e) { return (1 + e / kt) * std::exp(-e / kt); };
    return f(limits[g]) - f(limits[g - 1]);
  };
  for (int m : {1, 5, 13, 15}) {
    const MediumView v = medium(m);
    auto p = [&](int g, int h) { return v.down(g, h - g + kUpscatters + 1); };
    for (int g = 250; g <= kGroups; ++g)
      for (int h = g + 1; h <= std::min(kGroups, g + 4); ++h) {
        const double lhs = phi(g) * v.at(v.ptr(22) + g) * p(g, h), rhs = phi(h) * v.at(v.ptr(22) + h) * p(h, g);
        EXPECT_NEAR(lhs, rhs, 1e-5 * lhs) << "medium " << m << " groups " << g << ", " << h;
      }
  }
}

TEST(LibraryData, ThermalDataAreThoseOfThePeriodicTablePackage) {
  ZQTEST_PYTHON(py, "periodictable");
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR, out = (dir / "thermal_data.h").string();
  ASSERT_EQ(std::system((py.command() + src + "/tools/neutlib/thermal_data.py > " + out).c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(src + "/tools/neutlib/thermal_data.h"));
}

TEST(LibraryData, LongRunningGeneratorWritesTheCommittedLibrary) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(ZQORA_GENNEUTLIB, "genneutlib", dir.path().c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(zqtest::slurp(dir / "neuxsc.bin") == lowtest::installed_library());
  EXPECT_NE(r.out.find("water: diffusion coefficient 0.159"), std::string::npos) << r.out;
}

}  // namespace
