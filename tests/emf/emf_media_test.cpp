// The start-up reset of the shower records, the numbering of the media, the
// energy grids of the per-medium tables, and the limits and composition of
// the media.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "runtime/abort.h"
#include "runtime/chemsym.h"

namespace {

using namespace zqora;
using emftest::EmfSetup;

constexpr double kMass = 0.51099906;  // MeV

using EmfReset = EmfSetup;
using EmfMedia = EmfSetup;
using EmfLimits = EmfSetup;

TEST_F(EmfReset, StartValuesOfTheRecords) {
  EXPECT_EQ(EMFMAT.nmdemf, 1);
  EXPECT_EQ(EMFMCH.cmdemf(1, 1), "C");
  EXPECT_EQ(EMFMCH.cmdemf(2, 1), "U");
  EXPECT_EQ(EMFRGN.medemf(1, 1), 0);
  EXPECT_EQ(EMFSTK.upol[100], -2.0);
  EXPECT_DOUBLE_EQ(EMFBCM.pthlpb[20000], 1e27);
  EXPECT_EQ(EMFBCM.nlbemf(710, 2), 1);
  EXPECT_TRUE(EMFMAT.ltmin[702]);
  EXPECT_FALSE(MULTS.lmlrge[-1] || MULTS.lmlrge[0] || MULTS.lmlrge[1]);
  EXPECT_EQ(EMFAUX.srhemi, 1.0);
  EXPECT_TRUE(FLUOXR.lnwpex);
}

TEST_F(EmfReset, ScreeningConstantsOfTheElements) {
  const double e05 = std::exp(0.5);
  // Hydrogen from the built-in table, boron the first from the formulas.
  EXPECT_DOUBLE_EQ(ATFFAC.alradz[1], 5.31);
  EXPECT_NEAR(ATFFAC.ph10o4[1], std::log(122.8 * e05), 1e-13);
  EXPECT_NEAR(ATFFAC.ps10o4[4], std::log(571.4 * e05), 1e-13);
  EXPECT_DOUBLE_EQ(ATFFAC.alradz[5], std::log(184.15 / std::cbrt(5.0)));
  for (int z : {5, 26, 100}) {
    EXPECT_NEAR(ATFFAC.ph10o4[z], std::log(111.7 * e05), 1e-13) << z;
    EXPECT_NEAR(ATFFAC.ps10o4[z], std::log(724.2 * e05), 1e-13) << z;
  }
  // Stored squared: (A / (Z^(1/3) m))^2.
  EXPECT_DOUBLE_EQ(ATFFAC.aagelz[8], std::pow(111.7 / (2.0 * kMass), 2));
  EXPECT_DOUBLE_EQ(ATFFAC.apginz[8], std::pow(724.2 / (4.0 * kMass), 2));
}

TEST_F(EmfReset, FitCoefficientsAreTransformedOnce) {
  emftest::reset_record(ATFFAC);
  ATFFAC.asqzft[10] = 3.0;
  ATFFAC.bsqzft[10] = 4.0;
  ATFFAC.csqzft[10] = 5.0;
  ATFFAC.dsqzft[10] = 6.0;
  ATFFAC.asqzft[11] = 0.0;  // no fit: left as it is
  ATFFAC.bsqzft[11] = 4.0;
  zeremf();
  zeremf();
  EXPECT_EQ(ATFFAC.asqzft[10], 9.0);
  EXPECT_EQ(ATFFAC.bsqzft[10], 2.0);
  EXPECT_EQ(ATFFAC.csqzft[10], 25.0);
  EXPECT_EQ(ATFFAC.dsqzft[10], 3.0);
  EXPECT_EQ(ATFFAC.bsqzft[11], 4.0);
}

TEST(ChemicalSymbols, OneLetterSymbolsAreRightJustified) {
  struct Case {
    int z;
    const char* sym;
    int result;
  } cases[] = {{1, " H", 1}, {8, " O", 8}, {82, "Pb", 82}, {110, "Ds", 110}, {0, "??", -1}, {111, "??", -1}};
  for (const Case& c : cases) {
    FString<2> s;
    EXPECT_EQ(ichsyz(c.z, s), c.result) << c.z;
    EXPECT_EQ(s.view(), c.sym) << c.z;
  }
}

TEST_F(EmfMedia, RegionsNumberTheMediaInOrderOfFirstUse) {
  // Regions: black hole, lead, water with a decay material of its own,
  // vacuum, lead again with iron for decay, and iron (already a medium).
  regions({{1, 1}, {17, 17}, {26, 11}, {2, 2}, {17, 11}, {11, 11}});
  CHZQXM.matnam[26] = "WATER";
  emfmnb();
  EXPECT_EQ(EMFMAT.nmdemf, 3);
  EXPECT_EQ(EMFCMP.metozq[0], 2);
  EXPECT_EQ(EMFCMP.metozq[1], 17);
  EXPECT_EQ(EMFCMP.metozq[2], 26);
  EXPECT_EQ(EMFCMP.metozq[3], 11);
  const int prompt[] = {0, 1, 2, 0, 1, 3}, decay[] = {0, 1, 3, 0, 3, 3};
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(EMFRGN.medemf(r, 1), prompt[r - 1]) << r;
    EXPECT_EQ(EMFRGN.medemf(r, 2), decay[r - 1]) << r;
  }
  EXPECT_EQ(EMFRGN.nrgemf, 6);
  std::string name;
  for (int w = 1; w <= 24; ++w) name += EMFMCH.cmdemf(w, 2)(1);
  EXPECT_EQ(name, "WATER" + std::string(19, ' '));
  EXPECT_EQ(EMFMCH.cmdemf(2, 2).view(), "A   ");
}

TEST_F(EmfMedia, AlternateMaterialsComeRightAfterTheirMaterial) {
  // Material 26 has 27 as alternate, 11 has 26 (already a medium).
  DPDXCM.maltmt[26] = 27;
  DPDXCM.maltmt[11] = 26;
  regions({{26, 26}, {17, 17}, {11, 11}});
  emfmnb();
  EXPECT_EQ(EMFMAT.nmdemf, 4);
  EXPECT_EQ(EMFCMP.metozq[1], 26);
  EXPECT_EQ(EMFCMP.metozq[2], 27);
  EXPECT_EQ(EMFMAT.malemf[1], 2);
  EXPECT_EQ(EMFMAT.malemf[2], 0);
  EXPECT_EQ(EMFCMP.metozq[3], 17);
  EXPECT_EQ(EMFCMP.metozq[4], 11);
  EXPECT_EQ(EMFMAT.malemf[4], 1);
  EXPECT_EQ(EMFRGN.medemf(1, 1), 1);  // the region keeps its own medium
}

TEST_F(EmfMedia, SameNameAndAlternateShareAMediumInBothColumns) {
  CHZQXM.matnam[26] = "WATER";
  CHZQXM.matnam[27] = "WATER";
  regions({{26, 26}, {27, 11}});
  emfmnb();
  EXPECT_EQ(EMFMAT.nmdemf, 2);
  EXPECT_EQ(EMFRGN.medemf(2, 1), 1);
  EXPECT_EQ(EMFRGN.medemf(2, 2), 2);  // the decay column is mapped as well
  EXPECT_EQ(EMFCMP.metozq[2], 11);
}

TEST_F(EmfMedia, RayleighOptionByPromptMedium) {
  regions({{17, 17}, {11, 17}, {26, 26}});
  EMFRGN.iraylr[2] = 1;
  EMFRGN.iraylr[3] = -1;  // binding only: no Rayleigh scattering
  emfmnb();
  EXPECT_EQ(EMFMAT.iraylm[1], 0);
  EXPECT_EQ(EMFMAT.iraylm[2], 1);
  EXPECT_EQ(EMFMAT.iraylm[3], 0);
  EXPECT_EQ(out(), " Rayleigh option requested for medium number    2\n\n");
}

// Media set up from hand-made materials with real stopping powers: lead
// (17) and a second element (11).
struct EmfLimitsRun : emftest::EmfTables {
  void SetUp() override {
    EmfTables::SetUp();
    element(17, "LEAD", 82, 207.2, 11.35);
    element(11, "IRON", 26, 55.845, 7.874);
    BEAMCM.pbmmax = 100.0;
  }
  // Water (material w) as a compound of hydrogen (3) and oxygen (8) in
  // composition slots s and s + 1, oxygen's mass fraction given.
  static void water(int w, int s, double oxygen) {
    element(3, "HYDROGEN", 1, 1.00794, 8.37e-5);
    element(8, "OXYGEN", 8, 15.9994, 1.33e-3);
    CHZQXM.matnam[w] = "WATER";
    ZQXMAT.rho[w] = 1.0;
    ZQXMAT.icomp[w] = s;
    ZQXCMP.icompl[w] = 2;
    ZQXCMP.matnum[s] = 3;
    ZQXCMP.matnum[s + 1] = 8;
    ZQXCMP.contnt[s] = 0.111898;
    ZQXCMP.contnt[s + 1] = oxygen;
    for (int k : {s, s + 1}) {
      ZQXCMP.aocmbc[k] = ZQXCMP.contnt[k] * 0.60221367 / ZQXMAT.amss[ZQXCMP.matnum[k]];
      ZQXMAT.aocmbm[w] += ZQXCMP.aocmbc[k];
    }
  }
};
using EmfGrid = EmfLimitsRun;

double grid_energy(int i, double e0, double e1) { return std::exp((i - e0) / e1); }

// The grids of lead with the given lowest kinetic and photon energies and
// the highest momentum (GeV).
void lay_grids(double t0, double p0, double pmax) {
  EmfLimitsRun::regions_with_stopping({{17, 17}});
  EMFSWT.t0emfp[17] = t0;
  EMFSWT.p0emfp[17] = p0;
  BEAMCM.pbmmax = pmax;
  emfmnb();
  emfstp();
}

TEST_F(EmfGrid, WideRangeGrids) {
  lay_grids(1e-4, 1e-4, 100.0);
  EXPECT_EQ(EMFMAT.mxtbek[1], 474);
  const double e0 = ELEINP.eke0[1], e1 = ELEINP.eke1[1];
  // Point mxtbek - nphelp = 474 - 445 is twice the lowest energy; the top
  // point the highest.
  EXPECT_NEAR(grid_energy(29, e0, e1), 0.2, 1e-12);
  EXPECT_NEAR(grid_energy(474, e0, e1), 1e5, 1e-7);
  EXPECT_NEAR(std::exp(1.0 / e1), 1.0299, 1e-4);
  EXPECT_NEAR(grid_energy(0, e0, e1) / 0.1, 0.850, 1e-3);
  EXPECT_EQ(EMFMAT.mxtbge[1], 702);
  EXPECT_NEAR(grid_energy(0, PHOINP.ge0[1], PHOINP.ge1[1]), 0.1 / 1.061208, 1e-14);
  EXPECT_NEAR(grid_energy(702, PHOINP.ge0[1], PHOINP.ge1[1]), 1e5, 1e-7);
}

TEST_F(EmfGrid, NarrowRangeGetsThreeHundredIntervals) {
  lay_grids(1e-3, 1e-3, 0.01);
  EXPECT_NEAR(EMFTHR.eepmax[1] - kMass, 10.0, 1e-9);
  EXPECT_EQ(EMFMAT.mxtbek[1], 300);
  EXPECT_NEAR(std::exp(1.0 / ELEINP.eke1[1]), 1.0083, 1e-4);
  EXPECT_NEAR(grid_energy(0, ELEINP.eke0[1], ELEINP.eke1[1]), 0.84, 0.01);
  EXPECT_EQ(EMFMAT.mxtbge[1], 300);
}

TEST_F(EmfLimitsRun, DefaultLimitsAndRegionCuts) {
  regions_with_stopping({{17, 17}, {11, 11}, {11, 11}});
  EMFRGN.elethr[1] = 0.0008;   // total: lowers the lead limit
  EMFRGN.elethr[2] = -0.0001;  // a kinetic value here takes no part
  EMFRGN.phothr[3] = 5e-5;     // lowers the iron photon limit
  emfmnb();
  emfstp();
  EXPECT_NEAR(EMFTHR.eepmin[1] - kMass, 0.28900094, 1e-12);
  EXPECT_NEAR(EMFTHR.eepmin[2], 1.01099906, 1e-12);
  EXPECT_NEAR(EMFTHR.ephmin[1], 0.1, 1e-14);
  EXPECT_NEAR(EMFTHR.ephmin[2], 0.05, 1e-14);
  EXPECT_NEAR(EMFTHR.eepmax[1], kMass + 1e5, 1e-9);
  EXPECT_NEAR(EMFTHR.ephmax[1], 1e5, 1e-9);
  EXPECT_NEAR(EMFTHR.thmoll[2], 2.0 * 1.01099906 - kMass, 1e-12);
  EXPECT_NEAR(DPDXCM.tedpdx[11], 0.0005, 1e-18);
  EXPECT_NEAR(EMFBRM.thbrem[2], kMass + 0.05, 1e-14);
  EXPECT_EQ(EMFCMP.ic0emf[2], 1);
  EXPECT_EQ(EMFCMP.iclemf[2], 1);
  EXPECT_EQ(EMFCMP.sumzme[2], 1.0);
  EXPECT_NEAR(MULTS.ae1o3e[1], std::cbrt(207.2), 1e-14);
  EXPECT_NE(out().find("    Chem. sym. : Pb, Z = 82., A =   207.200, PZ =  1.00000E+00 , RHOZ =  1.13500E+01\n"),
            std::string::npos)
      << out();
  EXPECT_NE(out().find("\n ***** EMF   tabulations in blank common start at  location"), std::string::npos);
}

TEST_F(EmfLimitsRun, ThresholdsPresetLimitsAndTheMaterialThreshold) {
  regions_with_stopping({{17, 17}, {11, 11}});
  THRSCM.ethrij[3] = 0.002;
  THRSCM.ethrij[7] = 0.003;
  DPDXCM.t0dpdx[17] = 0.0015;      // smaller: taken; a third of it for photons
  EMFSWT.t0emfp[11] = 1e-8;        // preset: only the global minima apply
  EMFSWT.p0emfp[11] = 2e-8;
  emfmnb();
  emfstp();
  EXPECT_NEAR(EMFTHR.eepmin[1] - kMass, 1.5, 1e-12);
  EXPECT_NEAR(EMFTHR.ephmin[1], 0.5, 1e-12);
  EXPECT_NEAR(EMFSWT.t0emfp[11], 1e-6, 1e-20);  // 1e-6 GeV floor (tmnemf is 1.5e-7 GeV)
  EXPECT_NEAR(EMFSWT.p0emfp[11], 1e-7, 1e-20);  // pmnemf
}

TEST_F(EmfLimitsRun, AlternateMediumTakesTheLimitsOfItsMaster) {
  regions_with_stopping({{17, 17}, {11, 11}});
  regions({{17, 17}});
  DPDXCM.maltmt[17] = 11;
  EMFRGN.elethr[1] = 0.0008;
  emfmnb();
  emfstp();
  ASSERT_EQ(EMFMAT.nmdemf, 2);
  EXPECT_EQ(EMFTHR.eepmin[2], EMFTHR.eepmin[1]);
  EXPECT_EQ(EMFSWT.t0emfp[11], EMFSWT.t0emfp[17]);
  EXPECT_EQ(EMFMAT.mxtbek[2], EMFMAT.mxtbek[1]);
  EXPECT_EQ(ELEINP.eke1[2], ELEINP.eke1[1]);
  EXPECT_EQ(PHOINP.ge1[2], -1e30);
  EXPECT_EQ(EMFMAT.mxtbge[2], -2140000000);
  EXPECT_EQ(PHOINP.igsigt[2], -2140000000);
}

TEST_F(EmfLimitsRun, CompositionFaults) {
  // Water whose partial densities do not add up to its density.
  const int w = 26, s = 100;
  water(w, s, 0.888102 * (1.0 + 1e-14));
  regions({{w, w}});
  emfmnb();
  zqtest::expect_abort([] { emfstp(); }, "EMFSTP", "INVALID PARTIAL DENSITIES");
  // Too many elements for one medium: nothing is written.
  ZQXCMP.contnt[s + 1] = 0.888102;
  ZQXCMP.icompl[w] = 91;
  zqtest::expect_abort([] { emfstp(); }, "EMFSTP", "TOO MANY ELEMENTS IN MEDIUM");
  EXPECT_EQ(EMFCMP.zetemf[1], 0.0);
}

// The form factors of a run are tabulated on their grid only for the
// elements of its media: lead and water's hydrogen and oxygen here, not the
// iron defined beside them. Every element a medium holds (all the Rayleigh
// sampler can ask for) looks up, on its nodes and between them, the same
// values as after a read of the full table; iron's grid words are laid out
// (the table has the same size) but never written.
TEST_F(EmfLimitsRun, FormFactorsOfTheMediaElementsMatchTheFullTable) {
  const int w = 26, s = 100;
  water(w, s, 0.888102);
  MULHD.rldzqo[w] = 1.0;
  MULHD.elmcsf(w, 2) = 1.0;
  regions_with_stopping({{17, 17}, {w, w}});
  emfmnb();
  emfstp();
  ASSERT_EQ(EMFMAT.nmdemf, 2);

  const Atffac& a = ATFFAC;
  const double xx2qq = 2.479684880237295e-05 * EMFSWT.gv2emf;
  auto look_ups = [&](int z) {
    std::vector<double> f;
    auto at = [&](double t) { f.push_back(atelff(xx2qq * std::exp(t), z)); };
    for (int i = 0; i < a.nfqfzt[z]; ++i) {
      at(a.x0fqzt[z] + i * a.xrfqzt[z]);
      at(a.x0fqzt[z] + (i + 0.5) * a.xrfqzt[z]);
    }
    for (int j = 1; j <= 6; ++j) at(a.xifqzt(j, z) - 1e-3);
    return f;
  };
  std::vector<int> zs;
  std::vector<std::vector<double>> run;
  for (int k = 1; k <= EMFCMP.ic0emf[2] + EMFCMP.iclemf[2]; ++k) {
    zs.push_back(static_cast<int>(std::lround(EMFCMP.zetemf[k])));
    run.push_back(look_ups(zs.back()));
  }
  EXPECT_EQ(zs, (std::vector<int>{82, 8, 1}));
  const double* iron = BLNKCM.double_ptr(a.kfqfzt[26] + 1);
  for (int i = 1; i < a.nfqfzt[26]; ++i) ASSERT_EQ(iron[i], 0.0) << i;
  EXPECT_NE(iron[a.nfqfzt[26]], 0.0);  // the file's last points are stored
  const std::int32_t size = ADDRCM.kfflst - ADDRCM.kffbgn;

  rdatff();
  EXPECT_EQ(ADDRCM.kfflst - ADDRCM.kffbgn, size);
  EXPECT_NE(BLNKCM.double_ptr(a.kfqfzt[26] + 1)[1], 0.0);
  for (std::size_t e = 0; e < zs.size(); ++e) {
    const std::vector<double> full = look_ups(zs[e]);
    ASSERT_EQ(full.size(), run[e].size());
    for (std::size_t i = 0; i < full.size(); ++i) EXPECT_EQ(run[e][i], full[i]) << zs[e] << " " << i;
  }
}

TEST_F(EmfLimitsRun, MasterAfterItsAlternateIsRefused) {
  regions({{17, 17}, {11, 11}});
  emfmnb();
  EMFMAT.malemf[2] = 1;  // medium 1 would be the alternate of medium 2
  zqtest::expect_abort([] { emfstp(); }, "EMFSTP", "IMSTR>=I");
}

}  // namespace
