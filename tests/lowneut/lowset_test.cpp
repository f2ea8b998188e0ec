// The low-energy neutron set-up on records laid out by hand, with the
// installed library or a patched copy of it: linking materials to media,
// matching the media of the file, the shared copy of one data set, the
// special targets, the transport cut-off, the thermal groups and the
// refusals of a damaged library.
#include <gtest/gtest.h>

#include <fenv.h>

#include <cmath>
#include <string>
#include <vector>

#include "lowneut/lowneut_fixture.h"
#include "lowneut/xsread_steps.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;
using namespace lowtest;

class Lowset : public LowneutTest {
 protected:
  // The run ends in a stop of status 1; the main output is returned.
  std::string stopped() {
    try {
      lowset();
      ADD_FAILURE() << "no stop";
    } catch (const RunAborted&) {
      ADD_FAILURE() << "aborted";
    } catch (const RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
    }
    return cap.out();
  }
  void aborts(const char* reason) { zqtest::expect_abort([] { lowset(); }, "XSREAD", reason); }
};

TEST_F(Lowset, WaterAndIronAreLinkedAndReadInReadingOrder) {
  define_water();
  regions({kWater, kIron, kWater});
  lowset();
  // Every region's material gets a medium, the black hole and the vacuum
  // too (1 and 2); water is taken element by element, so hydrogen, oxygen
  // and iron get 3 to 5; then the black hole and the vacuum move to media
  // of their own after them.
  EXPECT_EQ(LOWNEU.neumed[kWater], 0);
  EXPECT_TRUE(LOWNEU.lcompn[kWater]);
  EXPECT_EQ(LOWNEU.neumed[kHydrogen], 3);
  EXPECT_EQ(LOWNEU.neumed[kOxygen], 4);
  EXPECT_EQ(LOWNEU.neumed[kIron], 5);
  EXPECT_EQ(LOWNEU.neumed[1], 6);
  EXPECT_EQ(LOWNEU.neumed[2], 7);
  EXPECT_EQ(CHLWNT.titlow[6], "BLCKHOLE");
  EXPECT_EQ(LOWNEU.iclmed, 5);
  EXPECT_EQ(LOWNPT.nxsmed, 3);
  for (int d = 3; d <= 5; ++d) EXPECT_EQ(LOWNEU.imd2nr[d], d - 2);
  EXPECT_EQ(LOWNEU.imd2nr[1], 0) << "not read";
  EXPECT_EQ(LOWNEU.imd2nr[6], 0);
  EXPECT_EQ(LOWNEU.imd2nr[7], 1000);
  // The first hydrogen of the file is the one bound in water.
  EXPECT_EQ(LOWNEU.id2med[3], 1);
  EXPECT_EQ(LOWNEU.id3med[3], 296);
  EXPECT_EQ(CHLWNT.titlow[5], "IRON      ");
  EXPECT_TRUE(LOWNEU.lrecpr[1]);
  EXPECT_EQ(LOWNEU.ichcpt[1], 0);
  EXPECT_EQ(LOWNEU.atolow[5], 0.084911);
  EXPECT_EQ(LOWNEU.atolow[3], 0.0) << "an element of a compound keeps no density";
  // Every medium carries the residual nuclei of its captures (hydrogen's
  // deuterium too), laid out in reading order; the library has fission
  // data, which these media leave empty.
  EXPECT_GT(LOWNEU.klnrnc[3], 0);
  EXPECT_GT(LOWNEU.klnrnc[4], LOWNEU.klnrnc[3]);
  EXPECT_GT(LOWNEU.klnrnc[5], LOWNEU.klnrnc[4]);
  for (int d = 3; d <= 5; ++d) EXPECT_EQ(LOWNPT.jnnuch[d], -1000000000);
  EXPECT_TRUE(LOWNEU.lexkrp);
  EXPECT_TRUE(LOWNEU.lexnnu);
  EXPECT_EQ(LOWNEU.nnuchi, 5);
  EXPECT_EQ(LOWNEU.npkerm, 19);
  EXPECT_EQ(LOWNEU.npxsec, 6);
  EXPECT_EQ(LOWNPT.nupsc, 30);
  EXPECT_EQ(LOWNPT.nansct, 3);
  EXPECT_EQ(LOWNPT.ngrpg, 42);
  // Layout: the group structure at the first even word, the tables by
  // reading order after it, the media, and nothing beyond the last word.
  EXPECT_EQ(LOWNEU.i0xsec % 2, 0);
  EXPECT_EQ(ADDRCM.kxsbgn, LOWNEU.i0xsec);
  EXPECT_EQ(LOWNEU.ikrbgn, LOWNEU.i0xsec + 6 * 260 + 2 * 302 + 4);
  EXPECT_EQ(LOWNEU.ipxbgn, LOWNEU.ikrbgn + 3 * 260);
  EXPECT_EQ(LOWNEU.ikpbgn, LOWNEU.ipxbgn + 6 * 3 * 260);
  EXPECT_EQ(ADDRCM.kblnkl, ADDRCM.kxslst);
  EXPECT_EQ(ADDRCM.kpwbgn, ADDRCM.kblnkl);
  EXPECT_GT(LOWNEU.klnrnc[5], LOWNPT.jxffst[5] + LOWNPT.jxstlc[5]);
  // Thermal groups: the last 31, cut-off below the bottom.
  EXPECT_EQ(LOWNEU.igrthn, 230);
  EXPECT_EQ(LOWNEU.ngctff, 261);
  EXPECT_EQ(LOWNEU.igtmrt[kIron], 261);
  // The library's top edge and momenta.
  EXPECT_EQ(edge(1), 0.02);
  const double e1 = BLNKCM.gmstor(LOWNEU.isenav + 1);
  EXPECT_NEAR(BLNKCM.gmstor(LOWNEU.ispnav + 1), std::sqrt(e1 * (e1 + 2 * kNeutronMass)), 1e-15);
}

TEST_F(Lowset, MediaMatchByNameAndNonZeroIdentifiers) {
  // Iron asked by its atomic number alone (blank name), oxygen by its name
  // alone, and a hydrogen by name with the free-atom identifier -5.
  regions({kIron, kOxygen, kHydrogen});
  LOWNEU.iclmed = 3;
  LOWNEU.neumed[kIron] = 1;
  LOWNEU.id1med[1] = 26;
  LOWNEU.neumed[kOxygen] = 2;
  CHLWNT.titlow[2] = "OXYGEN";
  LOWNEU.neumed[kHydrogen] = 3;
  CHLWNT.titlow[3] = "HYDROGEN";
  LOWNEU.id2med[3] = -5;
  lowset();
  EXPECT_EQ(CHLWNT.titlow[1], "IRON      ");
  EXPECT_EQ(LOWNEU.id2med[1], -2);
  EXPECT_EQ(LOWNEU.id1med[2], 8);
  EXPECT_EQ(LOWNEU.id2med[3], -5);
  // Reading order is the order of the file: free hydrogen, oxygen, iron.
  EXPECT_EQ(LOWNEU.imd2nr[3], 1);
  EXPECT_EQ(LOWNEU.imd2nr[2], 2);
  EXPECT_EQ(LOWNEU.imd2nr[1], 3);
}

TEST_F(Lowset, TwoMediaOfOneDataSetShareOneCopy) {
  // Material 27 is a second iron with a medium of its own named IRON.
  ZQXMAT.nmat = 27;
  CHZQXM.matnam[27] = "STEEL";
  ZQXMAT.aocmbm[27] = 0.08;
  regions({kIron, 27});
  LOWNEU.iclmed = 2;
  LOWNEU.neumed[kIron] = 1;
  LOWNEU.neumed[27] = 2;
  CHLWNT.titlow[1] = CHLWNT.titlow[2] = "IRON";
  lowset();
  EXPECT_EQ(LOWNEU.imd2nr[1], 1);
  EXPECT_EQ(LOWNEU.imd2nr[2], 2);
  EXPECT_EQ(LOWNPT.jxffst[1], LOWNPT.jxffst[2]);
  EXPECT_EQ(LOWNPT.jndwg[1], LOWNPT.jndwg[2]);
  EXPECT_EQ(LOWNEU.klnrnc[1], LOWNEU.klnrnc[2]);
  // Each has its own kerma row, with the same values.
  for (int g : {1, 100, 260})
    EXPECT_EQ(BLNKCM.siggtt(LOWNEU.ikrbgn + g), BLNKCM.siggtt(LOWNEU.ikrbgn + 260 + g)) << g;
  // One copy: the storage ends where the residual nuclei of that copy end.
  const int k = LOWNEU.klnrnc[1];
  const int nres = BLNKCM.nstor(k + 2), kazgrp = k + 2 + 2 * nres;
  EXPECT_EQ(ADDRCM.kblnkl, kazgrp + 260 + BLNKCM.nstor(kazgrp + 260));
}

TEST_F(Lowset, AMediumOfUnusedMaterialsIsDropped) {
  regions({kIron});
  LOWNEU.iclmed = 1;
  LOWNEU.neumed[kOxygen] = 1;
  CHLWNT.titlow[1] = "OXYGEN";
  lowset();
  EXPECT_EQ(LOWNEU.neumed[kOxygen], 0);
  EXPECT_EQ(LOWNPT.nxsmed, 1);
  EXPECT_NE(cap.out().find(" *** Low energy xsec requested for an unused medium OXYGEN   ***"), std::string::npos)
      << cap.out();
}

TEST(HydrogenBoundState, FirstRowOfTheTableThatFits) {
  struct Case {
    int id2, id3, code;
  } cases[] = {{-5, 296, 0}, {31, 296, 0}, {-2, 87, 0}, {1, 87, 0}, {-2, 296, 1},
               {-3, 296, 2}, {1, 296, 1},  {11, 296, 2}};
  for (const Case& c : cases) EXPECT_EQ(hydrogen_bound_state(c.id2, c.id3), c.code) << c.id2 << " " << c.id3;
  LOWNEU.nmgp = 72;
  EXPECT_EQ(hydrogen_bound_state(21, 296), 0);
  LOWNEU.nmgp = 260;
  zqtest::expect_abort([] { hydrogen_bound_state(21, 296); }, "XSREAD", "UNKNOWN HYDR");
}

TEST_F(Lowset, HydrogenOfCode21HasRecoilProtonsButNoKnownBoundState) {
  // The second identifier of the first medium (bytes 14 to 17 of its
  // identification record) set to 21.
  auto code21 = [](std::vector<std::string>& recs) {
    const std::int32_t v = 21;
    recs[header_record(1) + 2].replace(14, 4, reinterpret_cast<const char*>(&v), 4);
  };
  patched_library(code21);
  define_water();
  regions({kWater});
  lowset();
  EXPECT_TRUE(LOWNEU.lrecpr[1]);
  EXPECT_EQ(LOWNEU.id2med[3], 21);
  // With point-wise data asked for, its bound state is unknown.
  SetUp();
  patched_library(code21);
  define_water();
  regions({kWater});
  LOWNEU.lpwxsc = true;
  aborts("UNKNOWN HYDR");
}

TEST_F(Lowset, PointwiseRequestOfHydrogenGetsTheBuiltInSet) {
  define_water();
  regions({kWater});
  CHZQXM.matnam[kHydrogen] = "HYDROGEN";
  ZQXMAT.amss[kHydrogen] = 1.00794;
  LOWNEU.lpwxsc = true;
  lowset();
  EXPECT_EQ(LOWNEU.icnmed[LOWNEU.neumed[kHydrogen]], 1001);  // set 1, hydrogen-1
  EXPECT_EQ(LWNPWX.nmpwxs, 1);
  EXPECT_NE(cap.out().find(" *** Pointwise cross sections activated for Xsec mat. #    1 HYDROGEN   ***\n"
                           " *** from  3.05902E-09 GeV to  2.00000E-02 GeV ***"),
            std::string::npos);
}

TEST_F(Lowset, NitrogenGetsItsNpProtons) {
  regions({7});
  lowset();
  EXPECT_EQ(LOWNEU.ichcpt[1], 1);
  EXPECT_NE(cap.out().find(" *** (n,p)  proton production activated for Xsec mat. #    1 ***"), std::string::npos);
}

TEST_F(Lowset, TheCutOffGoesOnAGroupBoundary) {
  regions({kIron});
  lowset();
  const double e100 = edge(100), bottom = edge(261), top = edge(1);
  struct Case {
    const char* what;
    double ethr;
    int group;
    double after;
  } cases[] = {{"on the edge of group 100", e100, 100, e100},
               {"just below it", e100 * (1 - 1e-12), 101, edge(101)},
               {"above the top", 0.03, 1, 0.03},
               {"below the bottom", 1e-15, 261, bottom}};
  for (const Case& c : cases) {
    SetUp();
    regions({kIron});
    THRSCM.ethrij[8] = c.ethr;
    lowset();
    EXPECT_EQ(LOWNEU.ngctff, c.group) << c.what;
    EXPECT_EQ(THRSCM.ethrij[8], c.after) << c.what;
    EXPECT_NEAR(THRSCM.pthrij[8], c.group == 1 ? 0.0 : std::sqrt(c.after * (c.after + 2 * kNeutronMass)), 1e-15)
        << c.what;
  }
  EXPECT_EQ(top, 0.02);
}

TEST_F(Lowset, NthsetRaisesTheThresholdToTheTopOfTheGroups) {
  regions({kIron});
  THRSCM.ethrij[8] = 1e-6;
  lowset();
  const int ngctff = LOWNEU.ngctff;
  nthset();
  EXPECT_EQ(THRSCM.ethrij[8], 0.02);
  EXPECT_EQ(THRSCM.pthneu, THRSCM.pthrij[8]);
  EXPECT_NEAR(THRSCM.pthneu, std::sqrt(0.02 * (0.02 + 2 * kNeutronMass)), 1e-15);
  EXPECT_EQ(LOWNEU.ngctff, ngctff);
  // Without low-energy neutrons lowset changes nothing; nthset still raises.
  SetUp();
  THRSCM.llownt = false;
  THRSCM.ethrij[8] = 1e-6;
  const std::size_t written = cap.out().size();
  lowset();
  EXPECT_EQ(LOWNEU.idxsec, 0);
  EXPECT_EQ(LOWNEU.neumed[kIron], 0);
  EXPECT_EQ(cap.out().size(), written);
  nthset();
  EXPECT_EQ(THRSCM.ethrij[8], 0.02);
}

TEST_F(Lowset, ThermalVelocitiesAtTheLibraryAndTheMaterialTemperature) {
  regions({kIron});
  LOWNEU.tmnmln[kIron] = 600.0;  // data set given at 600 K: velocities at 600 K, no rescaling
  lowset();
  const double c = 29979245800.0;
  for (int g = 240; g <= 245; ++g) {
    const int t = g - 229;
    // Mean speed of the group's neutrons by quadrature of the Maxwellian
    // over the group's speeds, in cm/s.
    auto mean_speed = [&](double temp) {
      const double v0 = std::sqrt(2 * 8.617385e-14 * temp / kNeutronMass);
      const double a = std::sqrt(2 * edge(g + 1) / kNeutronMass), b = std::sqrt(2 * edge(g) / kNeutronMass);
      double n = 0, nv = 0;
      for (int i = 0; i < 20000; ++i) {
        const double v = a + (b - a) * (i + 0.5) / 20000, d = v * v * std::exp(-v * v / (v0 * v0));
        n += d;
        nv += d * v;
      }
      return c * nv / n;
    };
    EXPECT_NEAR(LOWNEU.vllnth(t, 0), mean_speed(296.0), 1e-6 * LOWNEU.vllnth(t, 0)) << g;
    EXPECT_NEAR(LOWNEU.vllnth(t, kIron), mean_speed(600.0), 1e-6 * LOWNEU.vllnth(t, kIron)) << g;
  }
  // The top thermal groups hold nothing of the Maxwellian: library values.
  EXPECT_EQ(LOWNEU.vllnth(1, 0), BLNKCM.gmstor(LOWNEU.isveln + 230));
  EXPECT_EQ(LOWNEU.enlnth[1], BLNKCM.gmstor(LOWNEU.isenav + 230));
  EXPECT_EQ(LOWNEU.tmnmln[kIron], 600.0);
}

TEST_F(Lowset, ACompoundTakesTheAtomWeightedTemperatureOfItsElements) {
  define_water();
  regions({kWater});
  LOWNEU.tmnmln[kOxygen] = 400.0;
  lowset();
  // (2 x 296 + 1 x 400) / 3, with the inconsistency noted for oxygen.
  EXPECT_NEAR(LOWNEU.tmnmln[kWater], (2 * 296.0 + 400.0) / 3, 1e-9);
  EXPECT_NE(cap.out().find(" **** Lowset Inconsistent T for constituents of ZQORA medium #   26  WATER    ***"),
            std::string::npos);
}

TEST_F(Lowset, ZeroKelvinKeepsLibraryVelocitiesAndFactorsOne) {
  regions({kIron});
  LOWNEU.tmnmln[kIron] = 0.0;
  LOWNEU.tmrtln[kIron] = 2.0;
  LOWNEU.igtmrt[kIron] = 5;
  lowset();
  EXPECT_EQ(LOWNEU.igtmrt[kIron], 256);
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(LOWNEU.ablnth(j, kIron), 1.0);
    EXPECT_EQ(LOWNEU.stlnth(j, kIron), 1.0);
  }
  EXPECT_EQ(LOWNEU.vllnth(20, kIron), BLNKCM.gmstor(LOWNEU.isveln + 249));
  EXPECT_NE(cap.out().find(" *** Lowset: ZQORA material #   11 (IRON    ) at 0 K: library velocities, no temperature"
                           " rescaling ***"),
            std::string::npos);
}

TEST_F(Lowset, AGroupWithoutCrossSectionIsNotRescaled) {
  // Iron's total cross section of group 241 set to zero in the file (the
  // table follows the 604 words of the data block, totals first).
  patched_library([](std::vector<std::string>& recs) {
    const std::string& h = recs[header_record(13)];
    set_word(recs[header_record(13) + 3], word(h, 0) - word(h, 9) - 604 + 240, 0);
  });
  regions({kIron});
  LOWNEU.tmrtln[kIron] = 1.5;
  LOWNEU.igtmrt[kIron] = 31;
  lowset();
  EXPECT_EQ(LOWNEU.ablnth(12, kIron), 1.0);
  EXPECT_EQ(LOWNEU.stlnth(12, kIron), 1.0);
  EXPECT_LT(LOWNEU.ablnth(11, kIron), 1.0) << "hotter: less absorption";
  EXPECT_NE(cap.out().find("   Group #  241 of ZQORA material #   11 (IRON    ) not rescaled: zero total cross section"),
            std::string::npos)
      << cap.out();
}

// The set-up with the traps of a run on: extreme temperatures and
// thresholds of the input raise none.
TEST_F(Lowset, ExtremeTemperaturesAndThresholdsRaiseNoTrap) {
  struct Traps {
    Traps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
    ~Traps() { fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
  };
  struct Case {
    double tmnmln, tmrtln;
  } cases[] = {{1e300, 1e300}, {5e-16, 5e-16}, {296.0, 1e300}, {1e300, 5e-16}};
  for (const Case& c : cases) {
    SetUp();
    regions({kIron});
    LOWNEU.tmnmln[kIron] = c.tmnmln;
    LOWNEU.tmrtln[kIron] = c.tmrtln;
    LOWNEU.igtmrt[kIron] = 31;
    THRSCM.ethrij[8] = 1e300;
    {
      Traps traps;
      lowset();
      nthset();
    }
    EXPECT_EQ(LOWNEU.ngctff, 1);
    EXPECT_TRUE(std::isfinite(THRSCM.pthneu));
    for (int j = 1; j <= 31; ++j) EXPECT_TRUE(std::isfinite(LOWNEU.ablnth(j, kIron))) << c.tmnmln << " " << j;
  }
}

TEST_F(Lowset, MoreMediaThanTheTablesHoldStop) {
  regions({kIron});
  LOWNEU.iclmed = 709;
  EXPECT_NE(stopped().find(" **** Zqora stopped in Lowset: more than  710 low energy neutron media"), std::string::npos);
}

TEST_F(Lowset, ACompoundWithoutDensityForItsOwnMediumStops) {
  define_water();
  regions({kWater});
  LOWNEU.iclmed = 1;
  LOWNEU.neumed[kWater] = 1;
  EXPECT_NE(stopped().find(" **** Zqora stopped in Lowset: undefined atomic density for the low en. xsec mat. "
                           "corresponding to the Zqora comp. mat. n.    26 ****"),
            std::string::npos);
}

TEST_F(Lowset, AnotherCountOfPartialProbabilitiesIsWarnedAbout) {
  // Five partial probabilities per group in every header: the printout
  // warns and still shows six.
  patched_library([](std::vector<std::string>& recs) {
    for (int m = 1; m <= 15; ++m) set_word(recs[header_record(m)], 19, 5);
  });
  regions({kIron});
  LOWNEU.kprlow = 1;
  lowset();
  EXPECT_EQ(LOWNEU.npxsec, 5);
  const std::string out = cap.out();
  EXPECT_NE(out.find("\n\n  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n  !!! Inconsistent number of partial Xsec  !!!\n"),
            std::string::npos)
      << out.substr(0, 2000);
  EXPECT_NE(out.find("  !!!        cross section data file       !!!\n  !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n  260 "), std::string::npos) << "the table is printed";
}

TEST_F(Lowset, TheOutsideCodeLinkAborts) {
  regions({kIron});
  THRSCM.llmcnp = true;
  zqtest::expect_abort([] { lowset(); }, "LOWSET", "LINK TO AN OUTSIDE CODE NOT IMPLEMENTED");
}

TEST_F(Lowset, AnotherGroupTreatmentLimitAborts) {
  regions({kIron});
  THRSCM.ennmax = 0.0196;
  zqtest::expect_abort([] { lowset(); }, "LOWSET", "IMPROPER N GROUP TREATMENT LIMIT");
}

// Damaged copies of the library, each refused with its reason.
TEST_F(Lowset, DamagedLibrariesAreRefused) {
  struct Case {
    const char* reason;
    void (*edit)(std::vector<std::string>&);
  } cases[] = {
      {"!LNWFMT || !LINFMT", [](std::vector<std::string>& r) { r[0].replace(r[0].find("Indep"), 5, "Index"); }},
      {"UNRECOGNIZED N XSEC FORMAT", [](std::vector<std::string>& r) { r[0].resize(40); }},
      {"PREMATURE END OF XSEC FILE", [](std::vector<std::string>& r) { r.resize(header_record(2)); }},
      {"XSEC FILE RECORD TOO SHORT", [](std::vector<std::string>& r) { r[2].resize(100); }},
      {"NMGP != NGRPN", [](std::vector<std::string>& r) { set_word(r[header_record(1)], 10, 259); }},
      {"LEXKRP != NPKERM > 0", [](std::vector<std::string>& r) { set_word(r[header_record(1)], 28, 0); }},
      {"LEXKRP && NPKERM != MPKERM", [](std::vector<std::string>& r) { set_word(r[header_record(1)], 28, 18); }},
      {"NGRPG DIFFERS FROM THE FIRST MEDIUM", [](std::vector<std::string>& r) { set_word(r[header_record(2)], 12, 41); }},
      {"NUPSC DIFFERS FROM THE FIRST MEDIUM", [](std::vector<std::string>& r) { set_word(r[header_record(2)], 24, 29); }},
      {"IXSTLC OUTSIDE THE MEDIUM STORAGE",
       [](std::vector<std::string>& r) { set_word(r[header_record(1)], 0, word(r[header_record(1)], 0) + 1000000); }},
      {"INDWG OUTSIDE THE DATA BLOCK",
       [](std::vector<std::string>& r) { set_word(r[header_record(1)], 27, word(r[header_record(1)], 27) - 5); }},
      {"ITPN2G OUTSIDE THE CROSS-SECTION TABLE",
       [](std::vector<std::string>& r) { set_word(r[header_record(1)], 3, word(r[header_record(1)], 3) + 10); }},
      {"INDWG OUTSIDE THE MEDIUM STORAGE",
       [](std::vector<std::string>& r) { set_word(r[header_record(1)], 9, -2147483000); }},
      {"DOWNSCATTER COUNTS OUTSIDE THE TABLE", [](std::vector<std::string>& r) { set_word(r[header_record(1) + 1], 0, 1000); }},
      {"DOWNSCATTER COUNTS OUTSIDE THE TABLE", [](std::vector<std::string>& r) { set_word(r[header_record(1) + 1], 259, 40); }},
      {"DOWNSCATTER COUNTS OUTSIDE THE TABLE",
       [](std::vector<std::string>& r) { set_word(r[header_record(1) + 1], 260 + 5, -1); }},
  };
  for (const Case& c : cases) {
    SetUp();
    patched_library(c.edit);
    define_water();
    regions({kWater, kIron});
    aborts(c.reason);
  }
}

TEST_F(Lowset, AMissingLibraryAborts) {
  CHCMPT.hfldir = "/nonexistent/";
  COMPUT.kfldir = 13;
  regions({kIron});
  aborts("ERROR OPENING XSEC FILE");
}

}  // namespace
