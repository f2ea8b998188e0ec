// Tabulated levels read from the level blocks of the work area, the level
// list of the residual nucleus, and the lowest excited levels of any
// nucleus.
#include <array>
#include <cmath>
#include <vector>

#include "nuclear/structure.h"
#include "nuclear_fixture.h"
#include "records/blnkcm.h"
#include "records/cmshpr.h"
#include "records/rsnclv.h"

namespace zqora {
namespace {

struct Level {
  double e;                                      // GeV
  int spin;                                      // spin-parity code
  double width;                                  // stored width word
  std::vector<std::pair<int, double>> gammas;    // (code, weight)
};

// A level block of its own for one nuclide, written after the last word
// in use; the nuclide's table entries come back afterwards.
class LevelBlock : public NuclearData {
 protected:
  static constexpr int kA = 100, kZ = 44;
  int s = 0, saved[4] = {};
  long base = 0;
  long words = 0;

  void SetUp() override {
    NuclearData::SetUp();
    s = slot(kA, kZ);
    const Isotop& t = ISOTOP;
    saved[0] = t.nexlev(kA, s), saved[1] = t.nmxclv(kA, s), saved[2] = t.nmxslv(kA, s), saved[3] = t.kdxnuc(kA, s);
    RSNCLV = Rsnclv{};
  }
  void TearDown() override {
    Isotop& t = ISOTOP;
    t.nexlev(kA, s) = saved[0], t.nmxclv(kA, s) = saved[1], t.nmxslv(kA, s) = saved[2], t.kdxnuc(kA, s) = saved[3];
    for (long i = 1; i <= words; ++i) BLNKCM.nstor(base + i) = 0;
    RSNCLV = Rsnclv{};
  }
  static long before(int j) {
    long p = 0;
    for (int i = 1; i < j; ++i) p += std::min(i, 51);
    return p;
  }
  void write(const std::vector<Level>& lv, int nmxclv, int nmxslv) {
    Isotop& t = ISOTOP;
    const int q = static_cast<int>(lv.size());
    const long tq = before(q + 1);
    base = ADDRCM.kblnkl + 10;
    words = 2 * (tq + q);
    t.nexlev(kA, s) = q, t.nmxclv(kA, s) = nmxclv, t.nmxslv(kA, s) = nmxslv, t.kdxnuc(kA, s) = static_cast<int>(base);
    for (int j = 1; j <= q; ++j) {
      const Level& l = lv[static_cast<std::size_t>(j - 1)];
      const long p = base + before(j) + 1;
      BLNKCM.siggtt(p) = static_cast<float>(l.e);
      for (std::size_t k = 0; k < l.gammas.size(); ++k) {
        BLNKCM.siggtt(p + 1 + static_cast<long>(k)) = static_cast<float>(l.gammas[k].second);
        BLNKCM.nstor(p + tq + q + 1 + static_cast<long>(k)) = l.gammas[k].first;
      }
      BLNKCM.siggtt(base + tq + j) = static_cast<float>(l.width);
      BLNKCM.nstor(base + 2 * tq + q + j) = l.spin;
    }
  }
  static std::vector<Level> ladder(int q) {
    std::vector<Level> lv;
    for (int j = 1; j <= q; ++j) {
      Level l{j == 1 ? 0.0 : 0.001 * j, 10000 * (j % 2 == 0 ? 2 : 0) + 100 * (j % 7) + j % 50, 0.0, {}};
      for (int k = 1; k < std::min(j, 51); ++k) l.gammas.push_back({k, 1.0});
      lv.push_back(l);
    }
    return lv;
  }
};

TEST_F(LevelBlock, LowestAndHighestLevels) {
  write(ladder(53), 5, 7);
  std::array<double, 60> e{};
  std::array<int, 120> jsp{};
  std::array<int, 60> ipr{};
  int n = 0, ncm = 0;
  struct Case {
    int icmplt, mx, expected;
  };
  for (const Case c : {Case{0, 60, 53}, Case{0, 3, 3}, Case{1, 60, 7}, Case{2, 60, 5}}) {
    gtexlv(kA, kZ, n, e, jsp, ipr, c.mx, ncm, c.icmplt);
    EXPECT_EQ(n, c.expected) << c.icmplt;
    EXPECT_EQ(ncm, 5);
  }
  gtexlv(kA, kZ, n, e, jsp, ipr, 60, ncm, 0);
  // Levels above 51 own 51 words: their energies are found all the same.
  for (int j : {2, 51, 52, 53}) EXPECT_FLOAT_EQ(e[static_cast<std::size_t>(j - 1)], 0.001f * j) << j;
  EXPECT_EQ(jsp[2 * 52 - 2], 52 % 50);
  EXPECT_EQ(jsp[2 * 52 - 1], 52 % 7);
  EXPECT_EQ(ipr[51], 1);
  EXPECT_EQ(ipr[52], -1);
  double emx = 0;
  int j1 = 0, j2 = 0, p = 0;
  gtmxlv(kA, kZ, emx, j1, j2, p);
  EXPECT_FLOAT_EQ(emx, 0.053f);
  EXPECT_EQ(j1, 3);
  EXPECT_EQ(j2, 53 % 7);
  EXPECT_EQ(p, -1);
  // Outside the tables: no levels.
  gtexlv(331, 100, n, e, jsp, ipr, 60, ncm, 0);
  EXPECT_EQ(n, 0);
  gtmxlv(331, 100, emx, j1, j2, p);
  EXPECT_EQ(emx, 0.0);
  EXPECT_EQ(j1, -1);
  EXPECT_EQ(j2, -1);
  EXPECT_EQ(p, 0);
  zqtest::expect_abort([&] { gtexlv(kA, kZ, n, e, jsp, ipr, 60, ncm, 3); }, "GTEXLV", "UNKNOWN ICMPLT OPTION");
}

TEST_F(LevelBlock, GammaTransitionsAndTheResidualLevelList) {
  std::vector<Level> lv = ladder(52);
  // Level 3: to the ground state with weight 0.7, to level 2 with weight 0
  // but a fraction 0.3 in its code, and one transition of no weight.
  lv[2].gammas = {{1, 0.7}, {2 + 300000000, 0.0}};
  lv[3].gammas = {{1, 0.0}, {2, 0.25}, {3, 0.25}};
  lv[2].width = -5e-31;
  lv[3].width = -2.0;
  write(lv, 52, 52);
  Array<double, 1, MXGMTR> ef{}, br{};
  Array<int, 1, MXGMTR> ifl{};
  double ec = 0;
  int n = 0;
  gtlvgm(kA, kZ, 3, ec, n, ef, br, ifl);
  EXPECT_FLOAT_EQ(ec, 0.003f);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ifl[1], 1);
  EXPECT_EQ(ef[1], 0.0);
  EXPECT_NEAR(br[1], 0.7, 1e-7);
  EXPECT_EQ(ifl[2], 2);
  EXPECT_FLOAT_EQ(ef[2], 0.002f);
  EXPECT_NEAR(br[2], 1.0, 1e-7);
  EXPECT_EQ(ifl[3], -1);
  EXPECT_EQ(br[3], -1.0);
  // The ground state has no transitions; level 52 has the 50 of its record.
  gtlvgm(kA, kZ, 1, ec, n, ef, br, ifl);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ifl[1], -1);
  EXPECT_EQ(ec, 0.0);
  gtlvgm(kA, kZ, 52, ec, n, ef, br, ifl);
  EXPECT_EQ(n, 50);
  EXPECT_NEAR(br[50], 50.0, 1e-12);
  gtlvgm(kA, kZ, 0, ec, n, ef, br, ifl);
  EXPECT_EQ(ec, -1.0);
  EXPECT_FALSE(RSNCLV.lrnclv);

  // The level list was loaded by the first call and is kept for the same
  // nucleus; widths of -1e-30 and above stand, lower ones are converted.
  gtlvgm(kA, kZ, 3, ec, n, ef, br, ifl);
  const Rsnclv& r = RSNCLV;
  EXPECT_TRUE(r.lrnclv);
  EXPECT_EQ(r.iarnlv, kA);
  EXPECT_EQ(r.nrnclv, 52);
  EXPECT_FLOAT_EQ(r.ernclv[52], 0.052f);
  EXPECT_EQ(r.wrnclv[3], static_cast<double>(-5e-31f));
  EXPECT_NEAR(r.wrnclv[4], (4.562379298919951e-12 / -2.0) / 1e13, 1e-30);
  EXPECT_EQ(r.jsrnlv(1, 4), 4);
  EXPECT_EQ(r.iprnlv[4], 1);
  BLNKCM.siggtt(base + before(52) + 1) = 9.0f;
  gtlvgm(kA, kZ, 2, ec, n, ef, br, ifl);
  EXPECT_FLOAT_EQ(r.ernclv[52], 0.052f);
  gtrnls(12, 6);
  EXPECT_EQ(r.nrnclv, 3);
  EXPECT_FLOAT_EQ(r.ernclv[2], 0.0044391f);
  gtlvgm(kA, kZ, 2, ec, n, ef, br, ifl);
  EXPECT_FLOAT_EQ(r.ernclv[52], 9.0f);
}

TEST_F(LevelBlock, LongSchemeCutAtTwoHundredLevels) {
  write(ladder(205), 203, 204);
  gtrnls(kA, kZ);
  EXPECT_EQ(RSNCLV.nrnclv, 200);
  EXPECT_EQ(RSNCLV.mxgrnl, 200);
  EXPECT_NE(cap.out().find(" *** Mxrnlv too small:  100 44 205 ***"), std::string::npos) << cap.out();
  EXPECT_NE(cap.err().find(" *** Mxrnlv too small:  100 44 205 ***"), std::string::npos);
}

// The three energies (MeV) and, for the single-hole form, the skipped level.
struct Lowest {
  double e1, e2, con, efor;
};

Lowest lowest(int a, int z, int nhole = -1, int iphol = 1) {
  double e1 = 0, e2 = 0, con = 0, efor = 0, w1 = 0, w2 = 0, w3 = 0;
  if (nhole < 0) {
    eexlvl(a, z, e1, e2, con);
  } else {
    eexlvh(a, z, e1, e2, efor, con, w1, w2, w3, nhole, iphol);
    EXPECT_EQ(w2, 0.5);
    EXPECT_EQ(w3, 0.5);
  }
  return {1000 * e1, 1000 * e2, 1000 * con, 1000 * efor};
}

TEST_F(NuclearData, LowestExcitedLevels) {
  const Evaflg keep = EVAFLG;
  ASSERT_EQ(EVAFLG.jmssfr, 406);
  const double d = 1000 * (FHEAVY.amnhea[1] + FHEAVY.amnhea[2] - FHEAVY.amnhea[3]) + 1e-3;
  const double p6 = [] {  // option 6 pairing of 90Zr and 228U (MeV)
    return 4.8 / std::cbrt(50.0) + 4.8 / std::cbrt(40.0);
  }();
  const double p228 = 4.8 / std::cbrt(136.0) + 4.8 / std::cbrt(92.0);
  const double c65 = 12 / std::sqrt(65.0);
  struct Case {
    const char* what;
    int a, z, nhole, iphol;
    Lowest expected;
  };
  const Case cases[] = {
      {"free nucleon", 1, 1, -1, 1, {2e18, 2e18, 2e18, 0}},
      {"A = 4, Z = 1", 4, 1, -1, 1, {0, 0, 0, 0}},
      {"A = 4, Z = 3", 4, 3, -1, 1, {0, 0, 0, 0}},
      {"deuteron", 2, 1, -1, 1, {d, d, d, 0}},
      {"carbon-12", 12, 6, -1, 1, {4.4391, 7.654, 7.654, 0}},
      {"carbon-12 with a hole", 12, 6, 1, 2, {4.4391, 12.71, 10.0, 7.654}},
      {"helium-6, two holes", 6, 2, 2, 1, {1.8, 1.8, 1.8, 0}},
      {"208Pb keeps its onset", 208, 82, -1, 1, {2.6146, 3.1977, 2.6146, 0}},
      {"90Zr blended", 90, 40, -1, 1, {1.7607, 2.1863, p6, 0}},
      {"228U blended", 228, 92, -1, 1, {0.059, 0.19, p228, 0}},
      {"209Pb proton hole", 209, 82, 1, 1, {12 / std::sqrt(209.0), 12 / std::sqrt(209.0), 12 / std::sqrt(209.0), 0.7788}},
      {"64Zn formula", 64, 30, -1, 1, {1.5, 4.8 / std::cbrt(34.0) + 4.8 / std::cbrt(30.0), 4.8 / std::cbrt(34.0) + 4.8 / std::cbrt(30.0), 0}},
      {"62Ga, N = Z odd-odd", 62, 31, -1, 1, {0, 0, 0, 0}},
      {"65Zn formula with a proton hole", 65, 30, 1, 1, {c65, c65, c65, c65 / 2}},
      {"5He formula", 5, 2, -1, 1, {0, std::max(12 / std::sqrt(5.0), 4.8 / std::cbrt(3.0)), 4.8 / std::cbrt(3.0), 0}},
  };
  for (const Case& c : cases) {
    const Lowest l = lowest(c.a, c.z, c.nhole, c.iphol);
    const double tol = 1e-9 * std::max(1.0, std::fabs(c.expected.e1));
    EXPECT_NEAR(l.e1, c.expected.e1, tol) << c.what;
    EXPECT_NEAR(l.e2, c.expected.e2, tol) << c.what;
    EXPECT_NEAR(l.con, c.expected.con, tol) << c.what;
    EXPECT_NEAR(l.efor, c.expected.efor, tol) << c.what;
  }
  // Helium-4: the larger triton-proton threshold of the two mass sets.
  const Fheavy& h = FHEAVY;
  const double he = 1000 * std::max(h.amheav[4] + h.amheav[2] - h.amheav[6], h.amnhea[4] + h.amnhea[2] - h.amnhea[6]);
  EXPECT_NEAR(lowest(4, 2).e1, he + 1e-3, 1e-9);
  EXPECT_NEAR(he, 19.81, 0.01);
  EXPECT_NEAR(d, 2.2256, 1e-3);
  // Weight of the two variants of lithium and beryllium 7.
  double e1, e2, ef, con, w1, w2, w3;
  eexlvh(7, 3, e1, e2, ef, con, w1, w2, w3, 1, 2);
  EXPECT_EQ(w1, 0.9);
  eexlvh(7, 3, e1, e2, ef, con, w1, w2, w3, 1, 1);
  EXPECT_EQ(w1, 0.5);
  EXPECT_NEAR(e1, 0.00047761, 1e-12);
  // Below 100 the table stands; option 0 is refused unless Z > 98.
  EVAFLG.jmssfr = 6;
  EXPECT_NEAR(lowest(90, 40).con, 2.1863, 1e-9);
  EVAFLG.jmssfr = 400;
  zqtest::expect_abort([] { lowest(64, 30); }, "EEXLVL", "UNKNOWN MASS FORMULA OPTION");
  EXPECT_NEAR(lowest(250, 100).con, CMSHPR.cmppae[100] + CMSHPR.cmnpae[150], 1e-9);
  EVAFLG = keep;
}

}  // namespace
}  // namespace zqora
