// The RESNUCLE estimators: the card rules, the default matrix sizes from
// the region materials, the layout in the work area with its isomer cells,
// the printout, and the normalised result files (prompt and cooling-time
// headers, the isomer records, the text layout with its isomer list).
#include <cstring>

#include "estim_fixture.h"
#include "records/isotop.h"
#include "records/rdcycm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr int kHydrogen = 3, kOxygen = 8, kIron = 11, kLead = 17;

// The isomer table replaced for a test: three isomers, two of A = 10
// (Z = 5 twice) and one of A = 12 (Z = 6).
struct IsomerTable {
  Array<int, 0, MXNUCA> inwism = ISOTOP.inwism;
  Array<int, 1, MXISOM> izwism = ISOTOP.izwism;
  IsomerTable() {
    for (int a = 0; a <= MXNUCA; ++a) ISOTOP.inwism[a] = a < 10 ? 0 : a < 12 ? 2 : 3;
    ISOTOP.izwism[1] = ISOTOP.izwism[2] = 5;
    ISOTOP.izwism[3] = 6;
  }
  ~IsomerTable() {
    ISOTOP.inwism = inwism;
    ISOTOP.izwism = izwism;
  }
};

class ResnucleTest : public EstimTest {
 protected:
  int saved_nregs = 0, saved_media[3] = {};
  void SetUp() override {
    EstimTest::SetUp();
    saved_nregs = ZQXMAT.nregs;
    for (int r = 1; r <= 3; ++r) saved_media[r - 1] = ZQXMAT.medzqx(r, 1);
    ZQXMAT.nregs = 3;
    set_media(kIron, kIron, kIron);
    RDCYCM = Rdcycm{};
    SUMCOU.weipri = 1.0;
  }
  void TearDown() override {
    ZQXMAT.nregs = saved_nregs;
    for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = saved_media[r - 1];
    EstimTest::TearDown();
  }
  void set_media(int m1, int m2, int m3) {
    ZQXMAT.medzqx(1, 1) = m1, ZQXMAT.medzqx(2, 1) = m2, ZQXMAT.medzqx(3, 1) = m3;
  }
  // How the run ends inside f: "none", "abort" or the stop's status.
  std::string ending(const std::function<void()>& f) {
    try {
      f();
    } catch (const RunAborted&) {
      return "abort";
    } catch (const RunStopped& e) {
      return "stop " + std::to_string(e.status()) + " " + e.text();
    }
    return "none";
  }
  double& cell(int n, int z, int j) { return BLNKCM.gmstor(USRSNC.kbursn[n] + z + USRSNC.izrhgh[n] * (j - 1)); }
  double& isomer(int n, int k) {
    return BLNKCM.gmstor(USRSNC.kbursn[n] + USRSNC.izrhgh[n] * USRSNC.imrhgh[n] + k);
  }
  std::vector<float> floats(const usrdump::Record& r) {
    std::vector<float> v;
    usrdump::Fields f(r);
    for (size_t k = 0; k < r.size() / 4; ++k) v.push_back(f.r4());
    return v;
  }
};

TEST_F(ResnucleTest, CardValuesAndTheirDefaults) {
  struct Row {
    Array<double, 1, 6> what;
    int kind, unit, region;
    double volume;
  } rows[] = {{W(0), 1, 11, 1, 1.0},
              {W(-3, -25, 5, 6, -1, -2), 1, -25, -1, 1.0},
              {W(2, 30, 0, 0, 2, 4.5e-16), 2, 30, 2, 1.0},
              {W(2.5, 0, 0, 0, 0, 12.5), 3, 11, 1, 12.5}};
  for (const Row& r : rows) rsncli(r.what, "resid");
  ASSERT_EQ(USRSNC.nursnc, 4);
  EXPECT_TRUE(USRSNC.lursnc);
  for (int n = 1; n <= 4; ++n) {
    const Row& r = rows[n - 1];
    EXPECT_EQ(USRSNC.itursn[n], r.kind) << n;
    EXPECT_EQ(USRSNC.ipursn[n], r.unit) << n;
    EXPECT_EQ(USRSNC.nrursn[n], r.region) << n;
    EXPECT_EQ(USRSNC.vursnc[n], r.volume) << n;
  }
  EXPECT_EQ(USRSNC.izrhgh[2], 5);
  EXPECT_EQ(USRSNC.imrhgh[2], 6);
  EXPECT_EQ(USRSCH.tiursn[1].str(), "resid     ");

  // The 401st card is ignored with its message.
  for (int n = 5; n <= 401; ++n) rsncli(W(1), "more");
  EXPECT_EQ(USRSNC.nursnc, 400);
  EXPECT_EQ(cap.out(), " *** The maximum number of res. nuclei estimators is  400, card ignored!!!\n");
}

TEST_F(ResnucleTest, CardsThatEndTheRun) {
  EXPECT_EQ(ending([] { rsncli(W(4), "bad"); }), "stop 1 RSNCLI-ITURSN");
  EXPECT_EQ(stop_line("RSNCLI-ITURSN"), "STOP RSNCLI-ITURSN statement executed");
  // A volume the result record cannot hold, and a unit beyond 99.
  EXPECT_EQ(ending([] { rsncli(W(1, 0, 0, 0, 1, 1e300), "vast"); }), "stop 1 ");
  EXPECT_NE(cap.out().find(" *** RESNUCLE: WHAT(6) = 1.0000E+300 is outside -1.0000E+30 to 3.4028E+38 (the detector "
                           "volume in cm**3, a 4-byte real of the result record) ***"),
            std::string::npos)
      << cap.out();
  EXPECT_EQ(ending([] { rsncli(W(1, 100), "far"); }), "stop 1 ");
  EXPECT_NE(cap.out().find(" *** RESNUCLE: WHAT(2) = 1.0000E+02 is outside -99 to 99 (the logical unit of the results) ***"),
            std::string::npos);
}

TEST_F(ResnucleTest, DefaultSizesFromTheMaterialsOfTheRegions) {
  // Region 3 is a compound of hydrogen and oxygen (water) in slots 5, 6.
  constexpr int kWater = 30;
  const int saved_icomp = ZQXMAT.icomp[kWater], saved_icompl = ZQXCMP.icompl[kWater];
  ZQXMAT.icomp[kWater] = 5;
  ZQXCMP.icompl[kWater] = 2;
  ZQXCMP.matnum[5] = kHydrogen;
  ZQXCMP.matnum[6] = kOxygen;
  set_media(kIron, kLead, kWater);
  rsncli(W(1, 0, 0, 0, 1), "iron");    // iron: Z + 4 = 30 rows, NINT(55.845 - 52) + 11 = 15 columns
  rsncli(W(1, 0, 0, 0, 3), "water");   // oxygen gives 12 rows and 11 columns
  rsncli(W(1, 0, 0, 0, -1), "all");    // lead: 86 rows, NINT(207.2 - 164) + 11 = 54 columns
  rsncli(W(1, 0, 7, 0, 1), "given");   // a given size stays
  rsnset();
  const int rows[] = {30, 12, 86, 7}, cols[] = {15, 11, 54, 15};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(USRSNC.izrhgh[n], rows[n - 1]) << n;
    EXPECT_EQ(USRSNC.imrhgh[n], cols[n - 1]) << n;
    EXPECT_EQ(USRSNC.nismrs[n], 0) << n;
  }
  ZQXMAT.icomp[kWater] = saved_icomp;
  ZQXCMP.icompl[kWater] = saved_icompl;
}

TEST_F(ResnucleTest, LayoutInTheWorkArea) {
  IsomerTable isomers;
  PAREVT.lismrs = true;
  ADDRCM.kblnkl = 100;
  rsncli(W(1, 0, 0, 0, 1), "iron");  // 30 x 15; A max = 60 + 15 - 5 = 70: three isomers
  rsncli(W(1, 0, 3, 2, 1), "small");  // 3 x 2; A max = 3: none
  for (long k = 1; k <= 1000; ++k) BLNKCM.gmstor(k) = 7.0;
  rsnset();
  // Start word 102 is even: 103, holding the count; the cells follow from
  // the even pointer 104.
  EXPECT_EQ(BLNKCM.nstor(103), 2);
  EXPECT_EQ(ADDRCM.krnbgn, 102);
  EXPECT_EQ(USRSNC.kbursn[1], 52);
  EXPECT_EQ(USRSNC.nismrs[1], 3);
  EXPECT_EQ(USRSNC.kbursn[2], 52 + 450 + 3);
  EXPECT_EQ(USRSNC.nismrs[2], 0);
  EXPECT_EQ(ADDRCM.krnlst, 104 + 2 * (453 + 6) + 1);
  EXPECT_EQ(ADDRCM.kblnkl, ADDRCM.krnlst);  // odd
  for (long k = 53; k <= 52 + 459; ++k) ASSERT_EQ(BLNKCM.gmstor(k), 0.0) << k;
  EXPECT_EQ(BLNKCM.gmstor(52 + 460), 7.0);
  EXPECT_EQ(cap.out(),
            "\n Starting location in blank common of res. nuclei data:     103\n"
            " Last location in blank common of res. nuclei data:        1023\n");
}

TEST_F(ResnucleTest, SetUpRefusals) {
  // No room: the overflow lines, and the run ends.
  blnk_reset(500);
  rsncli(W(1, 0, 20, 20, 1), "big");
  EXPECT_EQ(ending(rsnset), "stop 1 ");
  EXPECT_EQ(cap.out(),
            " ******* Stopped in Rsncli: insufficient space for allocation in blank common *******\n\n"
            " *******      498 I*4 memory position available when      803 needed *******\n");
  // Sizes whose product exceeds 32 bits fail the capacity test, nothing else.
  reset();
  rsncli(W(1, 0, 2e9, 2e9, 1), "huge");
  EXPECT_EQ(ending(rsnset), "stop 1 ");
  EXPECT_NE(cap.out().find("Stopped in Rsncli"), std::string::npos);
  // With isomers, a matrix reaching beyond A = 330 is refused.
  reset();
  PAREVT.lismrs = true;
  rsncli(W(1, 0, 160, 20, 1), "heavy");
  EXPECT_EQ(ending(rsnset), "stop 1 ");
  EXPECT_NE(cap.out().find(" *** RESNUCLE: estimator 1 with isomers reaches mass number 335, outside the isomer table "
                           "of 0 to 330 ***"),
            std::string::npos)
      << cap.out();
}

TEST_F(ResnucleTest, Printout) {
  rsnpro();
  EXPECT_EQ(cap.out(), "\n\n ******* \"RESNUCLEI\" option:\n\n\n No residual nuclei estimator defined\n");
  reset();
  rsncli(W(1, -25, 0, 0, 1, 1000), "high");
  rsncli(W(2, 0, 0, 0, 2), "low");
  rsncli(W(3, 0, 0, 0, -1), "all");
  rsnset();
  const std::size_t start = cap.out().size();
  rsnpro();
  EXPECT_EQ(cap.out().substr(start),
            "\n\n ******* \"RESNUCLEI\" option:\n"
            "\n   Res. nuclei n.   1  \"high      \" , \"high\" energy products, region n.     1\n"
            "      detector volume:  1.0000E+03 cm**3\n"
            "      Max. Z:  30, Max. N-Z:  10 Min. N-Z: -4\n"
            "      data will be printed on unit  -25 (unformatted if < 0)\n"
            "\n   Res. nuclei n.   2  \"low       \" , \"low\"  energy products, region n.     2\n"
            "      detector volume:  1.0000E+00 cm**3\n"
            "      Max. Z:  30, Max. N-Z:  10 Min. N-Z: -4\n"
            "      data will be printed on unit   11 (unformatted if < 0)\n"
            "\n   Res. nuclei n.   3  \"all       \" ,  all         products, region n.    -1\n"
            "      detector volume:  1.0000E+00 cm**3\n"
            "      Max. Z:  30, Max. N-Z:  10 Min. N-Z: -4\n"
            "      data will be printed on unit   11 (unformatted if < 0)\n");
}

// Two unformatted estimators on one unit, the first prompt, the second at
// a cooling time: one common header; with the cooling-time estimator first
// the header carries the primaries negated and the irradiation profile.
TEST_F(ResnucleTest, UnformattedRecordsAndHeaders) {
  CASLIM.ncase = 40;
  SUMCOU.weipri = 40.0;
  RDCYCM.nirrdt = 2;
  RDCYCM.birrdt[1] = 1e10, RDCYCM.tirrdt[1] = 3600;
  RDCYCM.birrdt[2] = 0, RDCYCM.tirrdt[2] = 7200;
  RDCYCM.ntrdcy = 1;
  RDCYCM.tirdcy[1] = 60.0;
  for (bool cooling_first : {false, true}) {
    reset();
    CASLIM.ncase = 40;
    SUMCOU.weipri = 40.0;
    const int unit = cooling_first ? 32 : 31;
    rsncli(W(1, -unit, 3, 2, 1, 2.0), "prompt");
    rsncli(W(1, -unit, 3, 2, 1, 1.0), "cooled");
    USRSNC.kdcyur[cooling_first ? 1 : 2] = 1;
    rsnset();
    cell(1, 2, 1) = 8.0;  // Z = 2, N - Z = -4: per cm3 and primary, 8 / 2 / 40
    cell(2, 3, 2) = 4.0;
    rsnend();
    const auto recs = usrdump::read_records((cap.dir.path() / ("fort." + std::to_string(unit))).string());
    std::vector<size_t> sizes;
    for (const auto& r : recs) sizes.push_back(r.size());
    const int first_cooling = cooling_first ? 1 : 0;
    std::vector<size_t> want = {128};
    if (cooling_first) want.push_back(4 + 8 * 2);
    want.insert(want.end(), {38});
    if (cooling_first) want.push_back(4);
    want.insert(want.end(), {24, 38});
    if (!cooling_first) want.push_back(4);
    want.push_back(24);
    ASSERT_EQ(sizes, want);
    usrdump::Fields h(recs[0]);
    h.chars(112);
    EXPECT_EQ(h.r4(), 40.0f);
    EXPECT_EQ(h.i4(), cooling_first ? -40 : 40);
    EXPECT_EQ(h.i4(), 0);
    EXPECT_EQ(h.i4(), 1);
    if (cooling_first) {
      usrdump::Fields ir(recs[1]);
      EXPECT_EQ(ir.i4(), 2);
      EXPECT_EQ(ir.r4(), 1e10f);
      EXPECT_EQ(ir.r4(), 3600.0f);
      EXPECT_EQ(ir.r4(), 0.0f);
      EXPECT_EQ(ir.r4(), 7200.0f);
    }
    usrdump::Fields d(recs[1 + first_cooling]);
    EXPECT_EQ(d.i4(), 1);
    EXPECT_EQ(d.chars(10), "prompt");
    EXPECT_EQ(d.i4(), 1);  // kind
    EXPECT_EQ(d.i4(), 1);  // region
    EXPECT_EQ(d.r4(), 2.0f);
    EXPECT_EQ(d.i4(), 2);  // N - Z columns
    EXPECT_EQ(d.i4(), 3);  // Z rows
    EXPECT_EQ(d.i4(), -5);
    const std::vector<float> m1 = floats(recs[cooling_first ? 4 : 2]);
    EXPECT_EQ(m1, (std::vector<float>{0, 0.1f, 0, 0, 0, 0}));
    const std::vector<float> m2 = floats(recs.back());
    EXPECT_EQ(m2, (std::vector<float>{0, 0, 0, 0, 0, 0.1f}));
    usrdump::Fields t(recs[cooling_first ? 3 : 4]);
    EXPECT_EQ(t.r4(), 60.0f);
  }
}

// With isomer scoring the matrix is followed by the isomer head record
// (the count) and the isomer record, empty when there are no isomers up to
// the highest mass number.
TEST_F(ResnucleTest, IsomerRecords) {
  IsomerTable isomers;
  PAREVT.lismrs = true;
  rsncli(W(1, -32, 4, 4, 1), "isomers");  // A max = 8 + 4 - 5 = 7: none
  rsncli(W(1, -32, 6, 3, 1), "withiso");  // A max = 10: two
  rsnset();
  isomer(2, 2) = 0.5;
  rsnend();
  const auto recs = usrdump::read_records((cap.dir.path() / "fort.32").string());
  std::vector<size_t> sizes;
  for (const auto& r : recs) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{128, 38, 64, 14, 0, 38, 72, 14, 8}));
  usrdump::Fields h(recs[3]);
  EXPECT_EQ(h.chars(10), "ISOMERS:");
  EXPECT_EQ(h.i4(), 0);
  usrdump::Fields h2(recs[7]);
  EXPECT_EQ(h2.chars(10), "ISOMERS:");
  EXPECT_EQ(h2.i4(), 2);
  EXPECT_EQ(floats(recs[8]), (std::vector<float>{0, 0.5f}));
}

TEST_F(ResnucleTest, TextBlockWithItsIsomerList) {
  IsomerTable isomers;
  PAREVT.lismrs = true;
  CASLIM.ncase = 10;
  SUMCOU.weipri = 10.0;
  rsncli(W(1, 41, 7, 1, 1, 0.5), "text");  // A max = 14 + 1 - 5 = 10: isomers 1 and 2
  rsnset();
  for (int z = 1; z <= 7; ++z) cell(1, z, 1) = z;
  isomer(1, 1) = 1.0;
  isomer(1, 2) = 2e-15;  // normalised below 5e-16: left out
  rsnend();
  const std::string text = file("fort.41");
  const std::string block =
      "1\n"
      "\n   Res. nuclei n.   1  \"text      \" , \"high\" energy products, region n.     1\n"
      "      detector volume:  5.0000E-01 cm**3\n"
      "      Max. Z:   7, Max. N-Z:  -4 Min. N-Z: -4\n"
      "      Data follow in a matrix A(z,n-z-k), k: -5 format (1(5x,1p,10(1x,e11.4)))\n\n"
      "       2.0000E-01  4.0000E-01  6.0000E-01  8.0000E-01  1.0000E+00  1.2000E+00  1.4000E+00\n"
      "\n      Isomeric data follow, as A, Z, mth, data\n"
      "       10    5    1   2.0000E-01\n";
  ASSERT_GT(text.size(), block.size());
  EXPECT_EQ(text.substr(text.size() - block.size()), block) << text;
  EXPECT_NE(text.find("Total number of particles followed             10, for a total weight of  1.0000E+01"),
            std::string::npos);

  // An isomer count that no longer agrees with the table aborts the text
  // pass.
  reset();
  PAREVT.lismrs = true;
  rsncli(W(1, 42, 4, 3, 1), "text");
  rsnset();
  USRSNC.nismrs[1] = 1;
  expect_abort(rsnend, "RSNCLI", "INWISM(IAMXMM) != NISMRS");
}

TEST_F(ResnucleTest, NoPrimaryWeightWritesZeros) {
  SUMCOU.weipri = 0.0;
  rsncli(W(1, -33, 2, 2, 1), "zero");
  rsnset();
  cell(1, 1, 1) = 3.0;
  rsnend();
  const auto recs = usrdump::read_records((cap.dir.path() / "fort.33").string());
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(floats(recs[2]), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_NE(cap.out().find(" *** Zero primary weight for res. nuclei n.    1: results written as zeros ***"),
            std::string::npos)
      << cap.out();
}

}  // namespace
}  // namespace zqtest
