// The installed group library itself: every transfer row is a probability
// distribution, the thermal block obeys detailed balance with the
// Maxwellian, the capture photons carry the capture energy, water scatters
// as its kernel, and the committed files are what their generators write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "lowneut/lowneut_fixture.h"
#include "neutlib/thermal_data.h"
#include "support/child.h"
#include "support/records.h"
#include "support/python.h"

namespace {

using lowtest::header_record;
using lowtest::word;

constexpr int kGroups = 260, kGammaGroups = 42, kUpscatters = 30, kFirstThermal = 230;
constexpr int kMedia = static_cast<int>(std::size(neutlib::kMedia));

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

TEST(LibraryData, HoldsTheMediaOfTheThermalDataIn260And42Groups) {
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
  // Every medium in the order of the thermal data, and a medium for every
  // natural element up to uranium but the six without stable isotopes
  // (technetium, promethium, polonium to actinium).
  std::set<int> elements;
  for (int m = 1; m <= kMedia; ++m) {
    const std::string& id = r[header_record(m) + 2];
    const neutlib::ThermalData& d = neutlib::kMedia[m - 1];
    EXPECT_EQ(id.substr(0, 8), (std::string(d.name) + "        ").substr(0, 8)) << "medium " << m;
    EXPECT_EQ(word(id.substr(10), 0), d.z) << d.name;
    EXPECT_EQ(word(id.substr(10), 1), d.id2) << d.name;
    EXPECT_EQ(word(id.substr(10), 2), 296) << d.name;
    if (d.id2 < 0) elements.insert(d.z);
  }
  for (int z = 1; z <= 92; ++z) {
    if (z != 43 && z != 61 && (z < 84 || z > 89)) {
      EXPECT_EQ(elements.count(z), 1u) << "element " << z;
    }
  }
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
      // A group that makes no photons (helium) has an empty gamma row.
      EXPECT_NEAR(gamma, v.at(v.ptr(1) + g) > 0.0f ? 1.0 : 0.0, 1e-5) << "medium " << m << " group " << g;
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

// The transport draws a capture photon's energy uniformly within its gamma
// group (and the lithium-7 line of boron-10 at its own energy): in every
// thermal group the photons of the capture and (n,alpha) channels carry on
// average the capture Q value and the lithium-7 level of boron.
TEST(LibraryData, CapturePhotonsCarryTheCaptureEnergy) {
  const std::vector<float> edges = zqtest::reals_of(records()[3]);
  for (int m = 1; m <= kMedia; ++m) {
    const neutlib::ThermalData& d = neutlib::kMedia[m - 1];
    if (d.z == 5 && d.id2 == 10) continue;
    const MediumView v = medium(m);
    const std::vector<float> partials = zqtest::reals_of(records()[header_record(m) + 5]);
    for (int g = kFirstThermal; g <= kGroups; ++g) {
      const double pcap = partials[6 * (g - 1) + 3], pna = partials[6 * (g - 1) + 5];
      const double expected = 1e-3 * (pcap * d.qcap + (d.z == 5 ? pna * neutlib::kLi7Branch * neutlib::kLi7Level : 0.0));
      double mean = 0;
      for (int k = 1; k <= kGammaGroups; ++k)
        mean += v.at(v.ptr(3) + (g - 1) * kGammaGroups + k) * 0.5 * (edges[k - 1] + edges[k]);
      EXPECT_NEAR(v.at(v.ptr(1) + g) * mean, expected, 1e-3 * expected) << d.name << " " << d.id2 << " group " << g;
    }
  }
}

// The capture Q value of a natural element is that of the isotope that
// makes its captures: oxygen captures on oxygen-16 (16O(n,gamma) 4.143 MeV;
// oxygen-17 absorbs through (n,alpha), which emits no capture photon and
// leaves no oxygen-18), iron mostly on iron-56 (7.646 MeV, raised to 7.78
// by iron-54 and iron-57), hydrogen on the proton (2.2246 MeV).
TEST(LibraryData, CaptureQValueAndResidualsAreThoseOfTheCapturingIsotope) {
  struct Case {
    const char* name;
    double q, tolerance;  // MeV
    int residual_a;       // leading residual nucleus of capture (0: none listed)
    double min_share;
  };
  const Case cases[] = {
      {"HYDROGEN", 2.2246, 0.001, 0, 0.0},
      {"OXYGEN", 4.143, 0.02, 17, 0.99},
      {"IRON", 7.78, 0.05, 57, 0.90},
  };
  for (const Case& c : cases) {
    const neutlib::ThermalData* d = nullptr;
    for (const neutlib::ThermalData& m : neutlib::kMedia)
      if (std::string(m.name) == c.name) d = &m;
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_NEAR(d->qcap, c.q, c.tolerance) << c.name;
    if (c.residual_a == 0) continue;
    ASSERT_GT(d->nres, 0) << c.name;
    const neutlib::Residual* lead = &d->res[0];
    for (int i = 1; i < d->nres; ++i)
      if (d->res[i].share > lead->share) lead = &d->res[i];
    EXPECT_EQ(lead->a, c.residual_a) << c.name;
    EXPECT_GT(lead->share, c.min_share) << c.name;
  }
}

// Helium absorbs through 3He(n,p)3H (Q 0.764 MeV): a 0.57 MeV proton and a
// 0.19 MeV triton, light ions that lose almost all of it to the electrons.
// Their damage energy (Lindhard partition in helium) is about 2 keV per
// reaction; a carbon-14 partner would take 18.5 keV of it.
TEST(LibraryData, DamageOfHeliumAbsorptionIsThatOfItsProtonAndTriton) {
  int m = 1;
  while (m <= kMedia && std::string(neutlib::kMedia[m - 1].name) != "HELIUM") ++m;
  ASSERT_LE(m, kMedia);
  const std::vector<float> partials = zqtest::reals_of(records()[header_record(m) + 5]);
  const std::vector<float> kermas = zqtest::reals_of(records()[header_record(m) + 8]);
  double low = 1.0, high = 0.0;  // GeV per reaction over the thermal groups
  for (int g = kFirstThermal; g <= kGroups; ++g) {
    const double pnp = partials[6 * (g - 1) + 4];
    ASSERT_GT(pnp, 0.0) << "group " << g;
    const double damage = kermas[19 * (g - 1) + 18] / pnp;
    low = std::min(low, damage);
    high = std::max(high, damage);
  }
  EXPECT_GT(low, 1.5e-6);
  EXPECT_LT(high, 2.5e-6);
}

// Water's scattering cross section (two hydrogen atoms of the water kernel
// and a free-gas oxygen, b per molecule) in the group that holds 0.0253 eV,
// against the liquid-water kernel of the NCrystal library at the group's
// mean energy (28.8 meV: 102.8 b per molecule; the group spans 23.0 to
// 34.6 meV, and the kernel gives 107.8 b at 25.3 meV).
TEST(LibraryData, WaterScattersInTheThermalPeakAsItsKernel) {
  const std::vector<float> limits = zqtest::reals_of(records()[2]), mean = zqtest::reals_of(records()[4]);
  int g = 1;
  while (limits[g] >= 2.53e-11f) ++g;
  ASSERT_EQ(g, 241);
  EXPECT_NEAR(mean[g - 1], 2.876e-11, 0.001e-11);
  auto sigst = [&](int m) { return medium(m).at(medium(m).ptr(22) + g); };
  EXPECT_NEAR(2.0 * sigst(1) + sigst(5), 102.8, 0.03 * 102.8);
}

TEST(LibraryData, ThermalKernelsAreThoseOfTheNCrystalLibrary) {
#ifndef ZQORA_GENKERNELS
  GTEST_SKIP() << "libncrystal-dev is not installed";
#else
  zqtest::TempDir dir;
  const std::string out = (dir / "thermal_kernels.h").string();
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(ZQORA_GENKERNELS, "genkernels", out.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/tools/neutlib/thermal_kernels.h"));
#endif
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
  EXPECT_NE(r.out.find("water: diffusion coefficient 0.148"), std::string::npos) << r.out;
}

}  // namespace
