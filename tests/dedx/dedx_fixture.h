// Shared set-up of the stopping-power tests: particle properties and a few
// materials written straight into the records (the card readers that
// normally fill them come later).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dedx/dedx.h"
#include "support/nuclear_tables.h"
#include "records/atffac.h"
#include "records/dpdxcm.h"
#include "records/isotop.h"
#include "records/knwncm.h"
#include "records/mttbjk.h"
#include "records/paprop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"

namespace zqora::test {

// Predefined materials of the fixture, and water as a compound of two of
// them (air is built from the known-compound table).
constexpr int kHyd = 3, kOxy = 8, kIron = 11, kLead = 17, kWater = 26;

inline void set_particles() {
  PAPROP = Paprop{};
  auto set = [](int ij, double m, int q, int spin) {
    PAPROP.am[ij] = m;
    PAPROP.ichrge[ij] = q;
    PAPROP.jspinp[ij] = spin;
  };
  set(1, 0.93827231, 1, 1);     // proton
  set(2, 0.93827231, -1, 1);    // antiproton
  set(3, 0.00051099906, -1, 1); // electron
  set(4, 0.00051099906, 1, 1);  // positron
  set(10, 0.105658389, 1, 1);   // positive muon
  set(11, 0.105658389, -1, 1);  // negative muon
  set(13, 0.13956995, 1, 0);    // positive pion
  set(-3, 1.875613, 1, 2);      // deuteron
  set(-5, 2.80923, 2, 1);       // helium-3
  set(-6, 3.72738025692891, 2, 0);  // alpha
}

inline void element(int m, double z, double a, double rho, std::string name, bool gas) {
  ZQXMAT.ztar[m] = z;
  ZQXMAT.amss[m] = a;
  ZQXMAT.rho[m] = rho;
  ZQXMAT.icomp[m] = 0;
  ZQXMAT.aocmbm[m] = rho / a * 6.0221367e23 * 1e-24;
  ZQXMAT.dmgene[m] = 3.0e-8;
  CHZQXM.matnam[m] = std::string_view(name).substr(0, 8);
  DPDXCM.gaspfl[m] = gas ? 1.0 : 0.0;
}

// Water from hydrogen and oxygen by atom content 2:1 at density rho.
inline void water(int m, double rho, int first_slot = 1) {
  const double ah = ZQXMAT.amss[kHyd], ao = ZQXMAT.amss[kOxy];
  const double mol = 2 * ah + ao;
  ZQXMAT.icomp[m] = first_slot;
  ZQXCMP.icompl[m] = 2;
  ZQXMAT.rho[m] = rho;
  ZQXMAT.amss[m] = mol / 3.0;
  ZQXMAT.ztar[m] = 10.0 / 3.0;
  ZQXMAT.dmgene[m] = 3.0e-8;
  CHZQXM.matnam[m] = "WATER";
  const int mats[2] = {kHyd, kOxy};
  const double frac[2] = {2 * ah / mol, ao / mol};
  double run = 0;
  for (int k = 0; k < 2; ++k) {
    const int i = first_slot + k;
    ZQXCMP.matnum[i] = mats[k];
    ZQXCMP.contnt[i] = frac[k] * rho;
    ZQXCMP.aocmbc[i] = ZQXCMP.contnt[i] / ZQXMAT.amss[mats[k]] * 6.0221367e23 * 1e-24;
    run += ZQXCMP.contnt[i] / ZQXMAT.amss[mats[k]];
    ZQXCMP.sumacn[i] = run;
  }
  for (int k = 0; k < 2; ++k) ZQXCMP.sumacn[first_slot + k] /= run;
}

class DedxFixture : public ::testing::Test {
 protected:
  int air = 0;
  void SetUp() override {
    set_particles();
    ZQXMAT = Zqxmat{};
    CHZQXM = Chzqxm{};
    ZQXCMP = Zqxcmp{};
    DPDXCM = Dpdxcm{};
    KNWNCM = Knwncm{};
    STNHCM = Stnhcm{};
    nuclear_file_tables();
    atffac_screening_startup();
    // The predefined elements as start-up leaves them: atom densities,
    // damage threshold and the gas flag of the light gases.
    for (int m = 3; m <= ZQXMAT.nmat; ++m)
      element(m, ZQXMAT.ztar[m], ZQXMAT.amss[m], ZQXMAT.rho[m], std::string(CHZQXM.matnam[m].c, 8), ZQXMAT.rho[m] <= 0.01);
    ZQXMAT.nmat = kWater;
    water(kWater, 1.0);
    air = istkwc("AIR", 0);
    for (int m = 3; m <= ZQXMAT.nmat; ++m) dpdx_material_constants(m);
  }
};

// Mass stopping power in MeV cm2/g (positive) of particle ij at kinetic energy t (GeV).
inline double msp(int ij, double t, int m) { return -1000.0 * dpdxio(ij, t, m, true); }

}  // namespace zqora::test
