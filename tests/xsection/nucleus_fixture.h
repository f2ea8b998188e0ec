// Test set-up of the hadron-nucleus and nucleus-nucleus cross sections: the
// hadron-nucleon set-up and pion data file of XsTest, the committed nuclear
// data file (isotopes, abundances, the low-energy coefficients, thresholds)
// and the default materials.
#pragma once

#include "run/setup_services.h"
#include "records/isotop.h"
#include "records/nucflg.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "support/nuclear_load.h"
#include "xs_fixture.h"
#include "xsection/nucleus.h"

namespace xstest {

struct NucleusTest : XsTest {
  void SetUp() override {
    XsTest::SetUp();
    // The nuclear data and the model set-up (thresholds of the nuclides),
    // once per process.
    static bool loaded = false;
    if (!loaded) {
      zqora::load_nuclear_data();
      zqora::evvini(zqora::Array<double, 1, 6>{}, "        ");
      loaded = true;
    }
    zqora::ZQXMAT = zqora::Zqxmat{};
    zqora::ZQXCMP = zqora::Zqxcmp{};
    zqora::CHZQXM = zqora::Chzqxm{};
    zqora::NUCFLG = zqora::Nucflg{};
  }
  // Index of natural isotope (A, Z), 0 when it is none.
  static int natural(int a, int z) {
    const zqora::Isotop& t = zqora::ISOTOP;
    for (int k = t.isondx(1, z); k <= t.isondx(2, z); ++k)
      if (t.isomnm[k] == a) return k;
    return 0;
  }
  // Material m made a compound of the element materials els at partial
  // densities rhos (g/cm3), in the composition slots from `slot`.
  static void compound(int m, std::initializer_list<int> els, std::initializer_list<double> rhos, int slot = 1) {
    zqora::ZQXMAT.icomp[m] = slot;
    zqora::ZQXCMP.icompl[m] = static_cast<int>(els.size());
    double rho = 0.0;
    auto r = rhos.begin();
    for (int e : els) {
      zqora::ZQXCMP.matnum[slot] = e;
      zqora::ZQXCMP.contnt[slot++] = *r;
      rho += *r++;
    }
    zqora::ZQXMAT.rho[m] = rho;
  }
};

// Kinetic energy (GeV) of a nucleon of momentum p, and the reverse.
inline double nucleon_momentum(double t) { return std::sqrt(t * (t + 2 * zqora::PAPROP.am[1])); }
inline double momentum_of(int ip, double t) { return std::sqrt(t * (t + 2 * zqora::PAPROP.am[ip])); }

// Default materials.
constexpr int kHydrogen = 3, kCarbon = 6, kOxygen = 8, kIron = 11, kLead = 17;

}  // namespace xstest
